/*
 * Builds the font managers that serve as a module's font service. A Manager maps element codes to
 * a Font and answers a fallback Font for any other code. Both Windows managers fill the map from
 * one static table and differ only in the fallback family given to the base constructor.
 * CreateManagerForLanguage picks the Chinese or default class by exact language name, with the
 * platform fixed at compile time, and CreateManager supplies the core's current language.
 * GetFontManager and CModule::GetFontManager look the service up and downcast it.
 */
#include "common_data/fonts/FontManager.h"

#include "common_data/GuiControls/CoreQueries.h"
#include "common_data/fonts/FontModel.h"

namespace font {

Manager::Manager(const Font& defaultFont)
    : m_default(defaultFont)
{
}

// try_emplace builds a Font from (family, size, bold) only when the code is new. A duplicate code
// leaves the first entry as it is, so the first AddFont wins.
void Manager::AddFont(int code, const QString& family, int size, bool bold)
{
    m_table.try_emplace(code, family, size, bold);
}

// Returns a reference into the map or to m_default. Either one stays valid while the manager
// lives, because std::map insertions do not move existing entries.
const Font& Manager::FindFont(int code) const
{
    auto it = m_table.find(code);
    return it == m_table.end() ? m_default : it->second;
}

namespace {

// A plain aggregate, so kTable can be a static array of literals. The family stays a char pointer
// until FillTable converts it.
struct TableEntry {
    int code;
    const char* family;
    int size;
    bool bold;
};

using E = Model::FontModel::ElementCode;

// In ascending code order; the codes without an entry answer the manager's default font.
const TableEntry kTable[] = {
        {E::GRAPH_AREA, "Segoe UI", 10, false},
        {E::GRAPH_GLOBAL, "Arial", 10, false},
        {E::LS_GLOBAL, "Arial", 10, false},
        {E::FontTitleForm, "Segoe UI", 18, false},
        {E::FontStandartLabel, "Segoe UI", 12, false},
        {E::FontSemiboldStandartLabel, "Segoe UI Semibold", 12, false},
        {E::FontWarningLabel, "Segoe UI Semibold", 13, false},
        {E::FontStandartLinkLabel, "Segoe UI Semibold", 12, false},
        {E::FontLargeLinkLabel, "Segoe UI", 15, false},
        {E::FontStandartButton, "Segoe UI Semibold", 11, false},
        {E::FontInstrumentChartButton, "Segoe UI", 10, false},
        {E::FontRadioButton, "Segoe UI Semibold", 12, false},
        {E::FontDealTypeRadioButton, "Segoe UI", 10, false},
        {E::FontTitleGroupBox, "Segoe UI Semibold", 12, false},
        {E::FontStandartTextInput, "Segoe UI", 11, false},
        {E::FontTitleTab, "Segoe UI", 11, false},
        {E::FontTableHeading, "Segoe UI", 11, false},
        {E::FontCheckBox, "Segoe UI Semibold", 12, false},
        {E::FontComboButton, "Segoe UI Semibold", 11, false},
        {E::FontEditableComboBox, "Segoe UI", 11, false},
        {E::FontHeaderTable, "Segoe UI", 11, false},
        {E::FontBodyTable, "Segoe UI", 10, false},
        {E::FontProgressBarColorLine, "Segoe UI Semibold", 11, false},
        {E::FontProgressBarRectangles, "Segoe UI Semibold", 11, false},
        {E::FontTradeTableMessageLabel, "Segoe UI Semibold", 10, false},
        {E::FontTradeTableQuestionLabel, "Segoe UI Semibold", 15, false},
        {E::FontTradeTableDescLabel, "Segoe UI Semibold", 13, false},
        {E::FontTradeTableLabel, "Segoe UI Semibold", 11, false},
        {E::FontValuePriceTradeButton, "Segoe UI Semibold", 12, false},
        {E::FontLargeValuePriceTradeButton, "Segoe UI Semibold", 23, false},
        {E::FontTypeDealTradeButton, "Segoe UI Semibold", 11, false},
        {E::FontTableDescLabel, "Segoe UI Semibold", 11, false},
        {E::FontTableQuoteLabel, "Segoe UI Semibold", 12, false},
        {E::FontNewsMarkButton, "Segoe UI Semibold", 13, false},
        {E::FontNewsStandartLabel, "Segoe UI Semibold", 12, false},
        {E::FontNewsReduceLabel, "Segoe UI Semibold", 11, false},
        {E::FontNewsTitleBodyLabel, "Segoe UI Semibold", 13, false},
        {E::FontNewsBody, "Courier New", 11, false},
        {E::FontNewsFVTitleLabel, "Segoe UI Semibold", 20, false},
        {E::FontNewsFVStandartLabel, "Segoe UI Semibold", 11, false},
        {E::FontNewsFVIconLabel, "Segoe UI", 11, false},
        {E::FontMSStandartLabel, "Segoe UI Semibold", 11, false},
        {E::FontMSDateLabel, "Segoe UI Semibold", 10, false},
        {E::FontMSHintLabel, "Segoe UI Semibold", 12, false},
        {E::FontMSTitleHintLabel, "Segoe UI Semibold", 21, false},
        {E::FontMSMessageText, "Segoe UI", 12, false},
        {E::FontMSMessageLabel, "Segoe UI Semibold", 12, false},
        {E::FontMSMessageFooterLabel, "Segoe UI", 12, false},
        {E::FontMainNumberLevelLabel, "Segoe UI", 30, true},
        {E::FontMainLevelComboBoxItemNumber, "Segoe UI Semibold", 23, false},
        {E::FontMainLevelComboBoxItemLabel, "Segoe UI Semibold", 12, false},
        {E::FontMainMiddleStandartLabel, "Segoe UI Semibold", 12, false},
        {E::FontMainAboutPlatformLabel, "Segoe UI Semibold", 13, false},
        {E::FontMainVersionInformationLabel, "Segoe UI", 13, false},
        {E::FontMainWarrantyInformationLabel, "Segoe UI", 10, false},
        {E::FontMainStandartLabel, "Segoe UI Semibold", 11, false},
        {E::FontMainTitleSettingtLabel, "Segoe UI Semibold", 15, false},
        {E::FontMainTitleTablesLabel, "Segoe UI Semibold", 20, false},
        {E::FontMainTestProxyLabel, "Segoe UI Semibold", 13, false},
        {E::FontMainCheckableButton, "Segoe UI", 11, false},
        {E::FontMainSettingsLabel, "Segoe UI Semibold", 12, false},
        {E::FontMainRadioButton, "Segoe UI", 11, false},
        {E::FontMainSelectLanguageLabel, "Segoe UI", 12, false},
        {E::FontMainComboButton, "Segoe UI Semibold", 12, false},
        {E::FontMainTableHeaderLable, "Segoe UI", 11, false},
        {E::FontMainTableRowLable, "Segoe UI", 11, false},
        {E::FontMainTableRowDiminishLable, "Segoe UI", 10, false},
        {E::FontMainTitleAnalyticLabel, "Segoe UI", 20, false},
        {E::FontMainRiskProgramLabel, "Segoe UI", 11, false},
        {E::FontMainAboutPlatformWidgetLabel, "Segoe UI", 13, false},
        {E::FontMainAnalyticsTabPageTitleLabel, "Segoe UI", 26, false},
        {E::FontMainAnalyticsGroupTitleLabel, "Segoe UI", 20, false},
        {E::FontMainAnalyticsGroupBodyLabel, "Segoe UI Semibold", 12, false},
        {E::FontMainButtonLabel, "Segoe UI", 12, false},
        {E::FontMainTabBarButtonLabel, "Segoe UI Semibold", 11, false},
        {E::FontMainAcademyTabPageLabel, "Segoe UI", 12, false},
        {E::FontMainServiceLevelGroupTitleLabel, "Segoe UI", 26, false},
        {E::FontMainServiceLevelGroupPanelLabel, "Segoe UI", 12, true},
        {E::FontMainEmptyCamomileLabel, "Segoe UI", 13, false},
        {E::FontCamomileToolBarLabel, "Segoe UI Semibold", 13, false},
        {E::FontLSStandartLabel, "Segoe UI Semibold", 11, false},
        {E::FontLSSElementCaptionLabel, "Segoe UI Semibold", 13, false},
        {E::FontIndicatorsStandartLabel, "Segoe UI Semibold", 11, false},
        {E::FontIndicatorsElementCaptionLabel, "Segoe UI Semibold", 13, false},
        {E::FontGraphGUIStandartLabel, "Segoe UI Semibold", 11, false},
        {E::FontGraphGUINameInstrumentLabel, "Segoe UI Semibold", 20, false},
        {E::FontGraphGUINameTimeHorizonLabel, "Segoe UI Semibold", 10, false},
        {E::FontGraphGUIMessageTitleLabel, "Segoe UI Semibold", 13, false},
        {E::FontGraphGUIMessageBodyLabel, "Segoe UI", 11, false},
        {E::FontGraphGUIMessageLinkLabel, "Segoe UI", 11, false},
        {E::FontGraphGUILabel, "Segoe UI", 7, false},
        {E::FontGraphGUIPLLabel, "Segoe UI", 10, false},
        {E::FontGraphNewsLetter, "Segoe UI", 10, false},
        {E::FontGraphTimeScale, "Segoe UI", 10, false},
        {E::FontGraphTradePosition, "Segoe UI", 11, false},
        {E::FontGraphPointScale, "Segoe UI", 11, false},
        {E::FontIdsStandartLabel, "Segoe UI Semibold", 11, false},
        {E::FontIdsMinorStandartLabel, "Segoe UI Semibold", 10, false},
        {E::FontIdsMiddleStandartLabel, "Segoe UI Semibold", 12, false},
        {E::FontIdsIncreaseStandartLabel, "Segoe UI Semibold", 13, false},
        {E::FontIdsLogoLabel, "Segoe UI Semibold", 29, false},
        {E::FontIdsNumberVersionLabel, "Segoe UI", 11, false},
        {E::FontIdsMinimumValueLabel, "Segoe UI Semibold", 9, false},
        {E::FontIdsLimitRangeInput, "Segoe UI", 11, false},
        {E::FontIdsTableRowLable, "Segoe UI Semibold", 10, false},
        {E::FontIdsLink, "Segoe UI Semibold", 12, false},
        {E::FontIdsWaitingProcessLabel, "Segoe UI", 11, false},
        {E::FontIdsCurrencyLabel, "Segoe UI", 11, false},
        {E::FontIdsIncreaseCurrencyLabel, "Segoe UI", 14, false},
        {E::FontIdsRadioButtonLabel, "Segoe UI", 11, false},
        {E::FontIdsLimitWizardTitleLabel, "Segoe UI", 12, false},
        {E::FontIdsCurrencyPairLabel, "Segoe UI Semibold", 14, false},
        {E::FontIdsLeftPriceLabel, "Segoe UI Semibold", 14, false},
        {E::FontIdsRightPriceLabel, "Segoe UI Semibold", 16, false},
        {E::FontIdsDealTypeButtonLabel, "Segoe UI Semibold", 13, false},
        {E::FontIdsCaptionTextFieldLabel, "Segoe UI Semibold", 12, false},
        {E::FontIdsStarTextFieldLabel, "Segoe UI Semibold", 16, false},
        {E::FontIdsWarningTextField, "Segoe UI", 12, false},
        {E::FontIdsLotValueLable, "Segoe UI", 13, false},
        {E::FontIdsRezultLable, "Segoe UI", 13, false},
        {E::FontIdsRezultValueLable, "Segoe UI Semibold", 15, false},
        {E::FontIdsResultTraderDollarsLabel, "Segoe UI", 15, false},
        {E::FontIdsTablePositionTitleLable, "Segoe UI Semibold", 20, false},
        {E::FontIdsDealWizardFinalStepLable, "Segoe UI", 17, false},
        {E::FontIdsDealDetailedDescriptionLable, "Segoe UI", 9, false},
        {E::FontIdsSliderWizardLable, "Segoe UI", 10, false},
        {E::FontIdsQmlTextEdit, "Segoe UI", 11, false},
        {E::FontIdsTitleLable, "Segoe UI Semibold", 15, false},
        {E::FontIdsDescriptionTitleLable, "Segoe UI", 12, false},
        {E::FontIdsPanelInformationLable, "Segoe UI", 11, false},
        {E::FontIdsMinorTextInDealPageLable, "Segoe UI", 11, false},
        {E::FontIdsPanelInformationTitleLable, "Segoe UI Semibold", 20, false},
        {E::FontIdsDivisionsLabel, "Segoe UI Semibold", 8, false},
        {E::FontIdsReportTableLabel, "Segoe UI Semibold", 11, false},
        {E::FontIdsPositionsTableLabel, "Segoe UI", 10, false},
        {151 /* no name in the enum */, "Segoe UI Semibold", 12, false},
};

// Adds the kTable entries in order, converting families with fromLatin1 because the literals are
// ASCII. Because AddFont keeps first entries, codes a manager already holds keep their fonts, and
// a repeated code in kTable would lose its later row.
void FillTable(Manager& manager)
{
    for (const TableEntry& entry : kTable)
        manager.AddFont(entry.code, QString::fromLatin1(entry.family), entry.size, entry.bold);
}

} // namespace

namespace Private::Windows {

// The fallback is set before the table is filled and answers every code without a kTable row.
DefaultManager::DefaultManager()
    : Manager(Font(QStringLiteral("Segoe UI"), 10, false))
{
    FillTable(*this);
}

// Uses the same table as the default manager. Only codes missing from kTable see the different
// fallback family.
ChinaManager::ChinaManager()
    : Manager(Font(QStringLiteral("SimSun"), 10, false))
{
    FillTable(*this);
}

} // namespace Private::Windows

// The alias picks the class pair at compile time. Both namespaces use the same class names, so one
// body serves both platforms.
std::shared_ptr<BaseModuleProvider> CreateManagerForLanguage(const QString& language)
{
#ifdef Q_OS_MACOS
    namespace Tables = Private::MacOS;
#else
    namespace Tables = Private::Windows;
#endif
    // The comparison is exact and case-sensitive: "chinese (simplified)", for example, gets the
    // default manager.
    if (language == QLatin1String(CHINESE_SIMPLIFIED))
        return std::make_shared<Tables::ChinaManager>();
    return std::make_shared<Tables::DefaultManager>();
}

std::shared_ptr<BaseModuleProvider> CreateManager()
{
    // The language is read when this is called. The returned manager's fallback and table are
    // fixed from then on.
    return CreateManagerForLanguage(Gui::QueryCurrentLanguage(getModuleInstance()));
}

std::shared_ptr<Manager> GetFontManager(const CModule* module)
{
    // A null module answers an empty pointer instead of being dereferenced.
    if (!module)
        return nullptr;
    // dynamic_pointer_cast yields an empty pointer when the service is missing or belongs to
    // another provider class. Otherwise the result shares ownership with the module's service.
    return std::dynamic_pointer_cast<Manager>(module->FindService(SERVICE_FONTS));
}

} // namespace font

// Forwards to the free function with this module, so callers holding a CModule need not pass it.
std::shared_ptr<font::Manager> CModule::GetFontManager() const
{
    return font::GetFontManager(this);
}
