// The font tables of macOS builds: "Lucida Grande" throughout (the news body in "Courier New"),
// in sizes of their own. They are data as they stand, not derived from the Windows tables.
#include "common_data/fonts/FontManager.h"

#include "common_data/fonts/FontModel.h"

#include <iterator>

namespace font {

namespace {

// One row of a macOS table, stored as a plain aggregate so that the table can be a constant array;
// the family is converted to a QString only when the row is added.
struct TableEntry {
    // The element code as an int, so the table can hold 151, which has no enum name.
    int code;
    // Latin-1 text, read with QString::fromLatin1 in FillMacTable.
    const char* family;
    // A pixel size, because FontModel::GetFont passes it to setPixelSize.
    int size;
    // Passed to AddFont, where it becomes the IsBold answer for this code.
    bool bold;
};

using E = Model::FontModel::ElementCode;

// In ascending code order; no entry for FontSemiboldStandartLabel (5) and FontMSMessageText (49),
// which so answer the default font.
const TableEntry kMacTable[] = {
    {E::GRAPH_AREA, "Lucida Grande", 10, false},
    {E::GRAPH_GLOBAL, "Lucida Grande", 10, false},
    {E::LS_GLOBAL, "Lucida Grande", 10, false},
    {E::FontTitleForm, "Lucida Grande", 18, false},
    {E::FontStandartLabel, "Lucida Grande", 12, false},
    {E::FontStandartBoldLabel, "Lucida Grande", 12, true},
    {E::FontWarningLabel, "Lucida Grande", 12, false},
    {E::FontStandartLinkLabel, "Lucida Grande", 12, false},
    {E::FontLargeLinkLabel, "Lucida Grande", 15, false},
    {E::FontStandartButton, "Lucida Grande", 12, false},
    {E::FontInstrumentChartButton, "Lucida Grande", 10, false},
    {E::FontRadioButton, "Lucida Grande", 12, false},
    {E::FontDealTypeRadioButton, "Lucida Grande", 10, false},
    {E::FontTitleGroupBox, "Lucida Grande", 12, false},
    {E::FontStandartTextInput, "Lucida Grande", 12, false},
    {E::FontTitleTab, "Lucida Grande", 11, true},
    {E::FontTableHeading, "Lucida Grande", 10, true},
    {E::FontCheckBox, "Lucida Grande", 12, false},
    {E::FontComboButton, "Lucida Grande", 11, false},
    {E::FontEditableComboBox, "Lucida Grande", 11, false},
    {E::FontHeaderTable, "Lucida Grande", 10, true},
    {E::FontBodyTable, "Lucida Grande", 12, false},
    {E::FontProgressBarColorLine, "Lucida Grande", 11, false},
    {E::FontProgressBarRectangles, "Lucida Grande", 11, false},
    {E::FontTradeTableMessageLabel, "Lucida Grande", 10, false},
    {E::FontTradeTableQuestionLabel, "Lucida Grande", 15, false},
    {E::FontTradeTableDescLabel, "Lucida Grande", 12, false},
    {E::FontTradeTableLabel, "Lucida Grande", 11, false},
    {E::FontTradeTableSpreadLabel, "Lucida Grande", 9, false},
    {E::FontValuePriceTradeButton, "Lucida Grande", 12, false},
    {E::FontLargeValuePriceTradeButton, "Lucida Grande", 23, false},
    {E::FontTypeDealTradeButton, "Lucida Grande", 10, true},
    {E::FontTableDescLabel, "Lucida Grande", 11, false},
    {E::FontTableQuoteLabel, "Lucida Grande", 12, false},
    {E::FontNewsMarkButton, "Lucida Grande", 13, false},
    {E::FontNewsStandartLabel, "Lucida Grande", 12, false},
    {E::FontNewsLabel, "Lucida Grande", 11, true},
    {E::FontNewsReduceLabel, "Lucida Grande", 11, false},
    {E::FontNewsTitleBodyLabel, "Lucida Grande", 13, false},
    {E::FontNewsBody, "Courier New", 11, false},
    {E::FontNewsHeaderTableLabel, "Lucida Grande", 10, false},
    {E::FontNewsFVTitleLabel, "Lucida Grande", 20, false},
    {E::FontNewsFVStandartLabel, "Lucida Grande", 11, false},
    {E::FontNewsFVIconLabel, "Lucida Grande", 10, true},
    {E::FontMSStandartLabel, "Lucida Grande", 11, false},
    {E::FontMSDateLabel, "Lucida Grande", 10, false},
    {E::FontMSHintLabel, "Lucida Grande", 12, false},
    {E::FontMSTitleHintLabel, "Lucida Grande", 20, false},
    {E::FontMSMessageLabel, "Lucida Grande", 12, false},
    {E::FontMSMessageFooterLabel, "Lucida Grande", 12, false},
    {E::FontMainNumberLevelLabel, "Lucida Grande", 30, false},
    {E::FontMainLevelComboBoxItemNumber, "Lucida Grande", 14, false},
    {E::FontMainLevelComboBoxItemLabel, "Lucida Grande", 14, false},
    {E::FontMainMiddleStandartLabel, "Lucida Grande", 11, false},
    {E::FontMainIncreaseMiddleStandartLabel, "Lucida Grande", 12, false},
    {E::FontMainMiddleBoldStandartLabel, "Lucida Grande", 11, false},
    {E::FontMainAboutPlatformLabel, "Lucida Grande", 12, false},
    {E::FontMainVersionInformationLabel, "Lucida Grande", 12, false},
    {E::FontMainWarrantyInformationLabel, "Lucida Grande", 10, false},
    {E::FontMainStandartLabel, "Lucida Grande", 12, false},
    {E::FontMainTitleSettingtLabel, "Lucida Grande", 15, false},
    {E::FontMainTitleTablesLabel, "Lucida Grande", 20, false},
    {E::FontMainTestProxyLabel, "Lucida Grande", 12, false},
    {E::FontMainCheckableButton, "Lucida Grande", 11, true},
    {E::FontMainSettingsLabel, "Lucida Grande", 12, false},
    {E::FontMainRadioButton, "Lucida Grande", 12, false},
    {E::FontMainSelectLanguageLabel, "Lucida Grande", 12, false},
    {E::FontMainComboButton, "Lucida Grande", 12, false},
    {E::FontMainTableHeaderLable, "Lucida Grande", 11, false},
    {E::FontMainTableRowLable, "Lucida Grande", 11, false},
    {E::FontMainTableRowDiminishLable, "Lucida Grande", 10, false},
    {E::FontMainTitleAnalyticLabel, "Lucida Grande", 20, false},
    {E::FontMainRiskProgramLabel, "Lucida Grande", 11, false},
    {E::FontMainAboutPlatformWidgetLabel, "Lucida Grande", 12, false},
    {E::FontMainMessageTitleLabel, "Lucida Grande", 12, true},
    {E::FontMainMessageBodyLabel, "Lucida Grande", 12, false},
    {E::FontMainMessageLinkLabel, "Lucida Grande", 12, false},
    {E::FontMainAnalyticsTabPageTitleLabel, "Lucida Grande", 20, false},
    {E::FontMainAnalyticsGroupTitleLabel, "Lucida Grande", 18, false},
    {E::FontMainAnalyticsGroupBodyLabel, "Lucida Grande", 11, false},
    {E::FontMainButtonLabel, "Lucida Grande", 10, false},
    {E::FontMainTabBarButtonLabel, "Lucida Grande", 11, true},
    {E::FontMainAcademyTabPageLabel, "Lucida Grande", 11, false},
    {E::FontMainServiceLevelGroupTitleLabel, "Lucida Grande", 18, false},
    {E::FontMainServiceLevelGroupPanelLabel, "Lucida Grande", 11, false},
    {E::FontMainEmptyCamomileLabel, "Lucida Grande", 13, false},
    {E::FontCamomileToolBarLabel, "Lucida Grande", 12, false},
    {E::FontLSStandartLabel, "Lucida Grande", 11, false},
    {E::FontLSSElementCaptionLabel, "Lucida Grande", 13, false},
    {E::FontIndicatorsStandartLabel, "Lucida Grande", 11, false},
    {E::FontIndicatorsElementCaptionLabel, "Lucida Grande", 13, false},
    {E::FontGraphGUIStandartLabel, "Lucida Grande", 11, false},
    {E::FontGraphGUINameInstrumentLabel, "Lucida Grande", 20, false},
    {E::FontGraphGUINameTimeHorizonLabel, "Lucida Grande", 10, false},
    {E::FontGraphGUIMessageTitleLabel, "Lucida Grande", 12, true},
    {E::FontGraphGUIMessageBodyLabel, "Lucida Grande", 12, false},
    {E::FontGraphGUIMessageLinkLabel, "Lucida Grande", 12, false},
    {E::FontGraphGUILabel, "Lucida Grande", 7, false},
    {E::FontGraphGUIPLLabel, "Lucida Grande", 10, false},
    {E::FontGraphNewsLetter, "Lucida Grande", 10, false},
    {E::FontGraphTimeScale, "Lucida Grande", 9, false},
    {E::FontGraphTradePosition, "Lucida Grande", 11, false},
    {E::FontGraphPointScale, "Lucida Grande", 10, false},
    {E::FontIdsStandartLabel, "Lucida Grande", 12, false},
    {E::FontIdsMinorStandartLabel, "Lucida Grande", 10, false},
    {E::FontIdsMiddleStandartLabel, "Lucida Grande", 12, false},
    {E::FontIdsMiddleBoldStandartLabel, "Lucida Grande", 12, true},
    {E::FontIdsIncreaseStandartLabel, "Lucida Grande", 13, false},
    {E::FontIdsIncreaseBoldStandartLabel, "Lucida Grande", 13, true},
    {E::FontIdsLogoLabel, "Lucida Grande", 29, false},
    {E::FontIdsNumberVersionLabel, "Lucida Grande", 11, false},
    {E::FontIdsMinimumValueLabel, "Lucida Grande", 10, false},
    {E::FontIdsLimitRangeInput, "Lucida Grande", 12, false},
    {E::FontIdsTableRowLable, "Lucida Grande", 10, false},
    {E::FontIdsLink, "Lucida Grande", 12, false},
    {E::FontIdsWaitingProcessLabel, "Lucida Grande", 12, false},
    {E::FontIdsCurrencyLabel, "Lucida Grande", 11, false},
    {E::FontIdsIncreaseCurrencyLabel, "Lucida Grande", 14, false},
    {E::FontIdsRadioButtonLabel, "Lucida Grande", 11, false},
    {E::FontIdsLimitWizardTitleLabel, "Lucida Grande", 12, false},
    {E::FontIdsCurrencyPairLabel, "Lucida Grande", 14, false},
    {E::FontIdsLeftPriceLabel, "Lucida Grande", 12, false},
    {E::FontIdsRightPriceLabel, "Lucida Grande", 18, false},
    {E::FontIdsDealTypeButtonLabel, "Lucida Grande", 12, false},
    {E::FontIdsCaptionTextFieldLabel, "Lucida Grande", 12, false},
    {E::FontIdsStarTextFieldLabel, "Lucida Grande", 16, false},
    {E::FontIdsWarningTextField, "Lucida Grande", 12, false},
    {E::FontIdsLotValueLable, "Lucida Grande", 13, false},
    {E::FontIdsRezultLable, "Lucida Grande", 13, false},
    {E::FontIdsRezultValueLable, "Lucida Grande", 15, false},
    {E::FontIdsResultTraderDollarsLabel, "Lucida Grande", 15, true},
    {E::FontIdsTablePositionTitleLable, "Lucida Grande", 18, false},
    {E::FontIdsDealWizardFinalStepLable, "Lucida Grande", 17, true},
    {E::FontIdsDealDetailedDescriptionLable, "Lucida Grande", 9, false},
    {E::FontIdsSliderWizardLable, "Lucida Grande", 11, false},
    {E::FontIdsQmlTextEdit, "Lucida Grande", 12, false},
    {E::FontIdsTitleLable, "Lucida Grande", 15, false},
    {E::FontIdsDescriptionTitleLable, "Lucida Grande", 12, false},
    {E::FontIdsPanelInformationLable, "Lucida Grande", 10, false},
    {E::FontIdsMinorTextInDealPageLable, "Lucida Grande", 12, false},
    {E::FontIdsPanelInformationTitleLable, "Lucida Grande", 18, false},
    {E::FontIdslotQuickSelectionLable, "Lucida Grande", 11, false},
    {E::FontIdsLotMultiplierLable, "Lucida Grande", 10, false},
    {E::FontIdsCommissionLabel, "Lucida Grande", 9, false},
    {E::FontIdsDivisionsLabel, "Lucida Grande", 8, false},
    {E::FontIdsPanelInformationUrl, "Lucida Grande", 11, false},
    {E::FontIdsReportTableLabel, "Lucida Grande", 11, false},
    {E::FontIdsPositionsTableLabel, "Lucida Grande", 11, false},
    {E::FontIdsExecutedOrdersTableLabel, "Lucida Grande", 11, true},
    {151 /* no name in the enum */, "Lucida Grande", 12, false},
};

// Adds every row of kMacTable to the manager in table order, except the row whose code equals
// leftOut. Where replacements holds a row with the same code, that row is added in its place. The
// scan does not break on a match, so if replacements lists a code twice, the later row wins.
// Substitution has to happen here, before AddFont: a second AddFont for the same code leaves the
// first in force, as the tests check. For example, ChinaManager turns row 48 into size 21 and
// leaves out row 82, which gives 149 entries in place of 150.
void FillMacTable(Manager& manager, const TableEntry* replacements, size_t replacementCount, int leftOut)
{
    for (const TableEntry& entry : kMacTable) {
        // A leftOut of -1 matches no row, since all codes in the table are 0 or greater.
        if (entry.code == leftOut)
            continue;
        const TableEntry* chosen = &entry;
        // A linear scan is enough, because the replacement lists are tiny; a replacementCount of 0
        // with a null pointer never touches the array.
        for (size_t i = 0; i < replacementCount; ++i)
            if (replacements[i].code == entry.code)
                chosen = &replacements[i];
        manager.AddFont(chosen->code, QString::fromLatin1(chosen->family), chosen->size, chosen->bold);
    }
}

} // namespace

namespace Private::MacOS {

// Lucida Grande 10, not bold, answers codes without a row: 5, 49, 152 and up, and negative codes.
DefaultManager::DefaultManager()
    : Manager(Font(QStringLiteral("Lucida Grande"), 10, false))
{
    // No replacements and nothing left out, so all 150 rows of the table are added.
    FillMacTable(*this, nullptr, 0, -1);
}

// SimSun 10, not bold, becomes the answer for codes 5, 49 and 82, and for codes outside the table.
ChinaManager::ChinaManager()
    : Manager(Font(QStringLiteral("SimSun"), 10, false))
{
    // The default table but a larger hint title, and no entry for the main button label.
    static const TableEntry replacements[] = {
        {E::FontMSTitleHintLabel, "Lucida Grande", 21, false},
    };
    // std::size gives 1 here; leaving out code 82 lets the SimSun default answer it.
    FillMacTable(*this, replacements, std::size(replacements), E::FontMainButtonLabel);
}

} // namespace Private::MacOS

} // namespace font
