// The font table as QML sees it: the context property "fontModel" of every form, and the
// uncreatable QML type "FontModel" (FxComponent 1.0) that names the element codes.
#pragma once

#include "common_data/Module.h"

#include <QFont>
#include <QObject>
#include <QString>

#include <memory>

namespace Model {

// Derives from QObject for the meta-object that carries Q_ENUM and the slots to QML. Every query
// is static, so an instance holds no font data of its own.
class FontModel : public QObject, public BaseModuleProvider {
    Q_OBJECT
public:
    // Fixed underlying type: codes outside the names (151, -1) pass through safely.
    enum ElementCode : int {
        // The values are fixed: the font tables are keyed by these ints, and the tests name codes
        // by number (for example 6, 29, 151), so renumbering would change which entry answers.
        GRAPH_AREA = 0,
        GRAPH_GLOBAL = 1,
        LS_GLOBAL = 2,
        // Its entry is 18 pixels high in both the Windows and the macOS table, as the tests
        // expect.
        FontTitleForm = 3,
        // On Windows the fallback font answers this code, so its family tells which manager is in
        // use (Segoe UI for the default manager, SimSun for the Chinese one).
        FontStandartLabel = 4,
        // The macOS tables have no row for this code, so there the manager's default font answers.
        FontSemiboldStandartLabel = 5,
        // Despite the name, the Windows default table answers this code as not bold, while the
        // macOS table marks it bold.
        FontStandartBoldLabel = 6,
        FontWarningLabel = 7,
        FontStandartLinkLabel = 8,
        FontLargeLinkLabel = 9,
        FontStandartButton = 10,
        FontInstrumentChartButton = 11,
        FontRadioButton = 12,
        FontDealTypeRadioButton = 13,
        FontTitleGroupBox = 14,
        FontStandartTextInput = 15,
        FontTitleTab = 16,
        FontTableHeading = 17,
        FontCheckBox = 18,
        FontComboButton = 19,
        FontEditableComboBox = 20,
        FontHeaderTable = 21,
        FontBodyTable = 22,
        FontProgressBarColorLine = 23,
        FontProgressBarRectangles = 24,
        FontTradeTableMessageLabel = 25,
        FontTradeTableQuestionLabel = 26,
        FontTradeTableDescLabel = 27,
        FontTradeTableLabel = 28,
        FontTradeTableSpreadLabel = 29,
        FontValuePriceTradeButton = 30,
        FontLargeValuePriceTradeButton = 31,
        FontTypeDealTradeButton = 32,
        FontTableDescLabel = 33,
        FontTableQuoteLabel = 34,
        FontNewsMarkButton = 35,
        FontNewsStandartLabel = 36,
        FontNewsLabel = 37,
        FontNewsReduceLabel = 38,
        FontNewsTitleBodyLabel = 39,
        // Courier New in both the Windows and the macOS tables, the only family of its own in the
        // macOS table.
        FontNewsBody = 40,
        FontNewsHeaderTableLabel = 41,
        FontNewsFVTitleLabel = 42,
        FontNewsFVStandartLabel = 43,
        FontNewsFVIconLabel = 44,
        FontMSStandartLabel = 45,
        FontMSDateLabel = 46,
        FontMSHintLabel = 47,
        // The macOS Chinese manager replaces this row with size 21 in place of 20.
        FontMSTitleHintLabel = 48,
        // Like code 5, it has no row in the macOS tables.
        FontMSMessageText = 49,
        FontMSMessageLabel = 50,
        FontMSMessageFooterLabel = 51,
        // Bold in the Windows table and not in the macOS one; the tests use it to check that
        // GetFont takes the bold flag only on request.
        FontMainNumberLevelLabel = 52,
        FontMainLevelComboBoxItemNumber = 53,
        FontMainLevelComboBoxItemLabel = 54,
        FontMainMiddleStandartLabel = 55,
        FontMainIncreaseMiddleStandartLabel = 56,
        FontMainMiddleBoldStandartLabel = 57,
        FontMainAboutPlatformLabel = 58,
        FontMainVersionInformationLabel = 59,
        FontMainWarrantyInformationLabel = 60,
        FontMainStandartLabel = 61,
        FontMainTitleSettingtLabel = 62,
        FontMainTitleTablesLabel = 63,
        FontMainTestProxyLabel = 64,
        FontMainCheckableButton = 65,
        FontMainSettingsLabel = 66,
        FontMainRadioButton = 67,
        FontMainSelectLanguageLabel = 68,
        FontMainComboButton = 69,
        FontMainTableHeaderLable = 70,
        FontMainTableRowLable = 71,
        FontMainTableRowDiminishLable = 72,
        FontMainTitleAnalyticLabel = 73,
        FontMainRiskProgramLabel = 74,
        FontMainAboutPlatformWidgetLabel = 75,
        FontMainMessageTitleLabel = 76,
        FontMainMessageBodyLabel = 77,
        FontMainMessageLinkLabel = 78,
        FontMainAnalyticsTabPageTitleLabel = 79,
        FontMainAnalyticsGroupTitleLabel = 80,
        FontMainAnalyticsGroupBodyLabel = 81,
        // The macOS Chinese manager leaves this code out, so its SimSun default answers there.
        FontMainButtonLabel = 82,
        FontMainTabBarButtonLabel = 83,
        FontMainAcademyTabPageLabel = 84,
        FontMainServiceLevelGroupTitleLabel = 85,
        FontMainServiceLevelGroupPanelLabel = 86,
        FontMainEmptyCamomileLabel = 87,
        FontCamomileToolBarLabel = 88,
        FontLSStandartLabel = 89,
        FontLSSElementCaptionLabel = 90,
        FontIndicatorsStandartLabel = 91,
        FontIndicatorsElementCaptionLabel = 92,
        FontGraphGUIStandartLabel = 93,
        FontGraphGUINameInstrumentLabel = 94,
        FontGraphGUINameTimeHorizonLabel = 95,
        FontGraphGUIMessageTitleLabel = 96,
        FontGraphGUIMessageBodyLabel = 97,
        FontGraphGUIMessageLinkLabel = 98,
        FontGraphGUILabel = 99,
        FontGraphGUIPLLabel = 100,
        FontGraphNewsLetter = 101,
        FontGraphTimeScale = 102,
        FontGraphTradePosition = 103,
        FontGraphPointScale = 104,
        FontIdsStandartLabel = 105,
        FontIdsMinorStandartLabel = 106,
        FontIdsMiddleStandartLabel = 107,
        FontIdsMiddleBoldStandartLabel = 108,
        FontIdsIncreaseStandartLabel = 109,
        FontIdsIncreaseBoldStandartLabel = 110,
        // The Windows table answers this with Segoe UI Semibold, size 29.
        FontIdsLogoLabel = 111,
        FontIdsNumberVersionLabel = 112,
        FontIdsMinimumValueLabel = 113,
        FontIdsLimitRangeInput = 114,
        FontIdsTableRowLable = 115,
        FontIdsLink = 116,
        FontIdsWaitingProcessLabel = 117,
        FontIdsCurrencyLabel = 118,
        FontIdsIncreaseCurrencyLabel = 119,
        FontIdsRadioButtonLabel = 120,
        FontIdsLimitWizardTitleLabel = 121,
        FontIdsCurrencyPairLabel = 122,
        FontIdsLeftPriceLabel = 123,
        FontIdsRightPriceLabel = 124,
        FontIdsDealTypeButtonLabel = 125,
        FontIdsCaptionTextFieldLabel = 126,
        FontIdsStarTextFieldLabel = 127,
        FontIdsWarningTextField = 128,
        FontIdsLotValueLable = 129,
        FontIdsRezultLable = 130,
        FontIdsRezultValueLable = 131,
        FontIdsResultTraderDollarsLabel = 132,
        FontIdsTablePositionTitleLable = 133,
        FontIdsDealWizardFinalStepLable = 134,
        FontIdsDealDetailedDescriptionLable = 135,
        FontIdsSliderWizardLable = 136,
        FontIdsQmlTextEdit = 137,
        FontIdsTitleLable = 138,
        FontIdsDescriptionTitleLable = 139,
        FontIdsPanelInformationLable = 140,
        FontIdsMinorTextInDealPageLable = 141,
        FontIdsPanelInformationTitleLable = 142,
        FontIdslotQuickSelectionLable = 143,
        FontIdsLotMultiplierLable = 144,
        FontIdsCommissionLabel = 145,
        FontIdsDivisionsLabel = 146,
        FontIdsPanelInformationUrl = 147,
        FontIdsReportTableLabel = 148,
        FontIdsPositionsTableLabel = 149,
        // This is the highest named code; the tables also hold a row for 151, which can only be
        // reached by number, and codes beyond that, or negative ones, get the manager's default
        // font.
        FontIdsExecutedOrdersTableLabel = 150,
    };
    // Makes the names readable from QML as FontModel.<name> once the type is registered, as in
    // FontModel.FontTitleForm.
    Q_ENUM(ElementCode)

    explicit FontModel(QObject* parent = nullptr);
    // Owns nothing, since every query is static.
    ~FontModel() override = default;

    // Registers the uncreatable type "FontModel" under "FxComponent" 1.0 once per process.
    static void RegisterQmlType();

public slots:
    // Each query goes to the module's current font manager (service 5).
    static QString GetFamily(Model::FontModel::ElementCode code);
    // The pixel size that GetFont passes to setPixelSize.
    static int GetSize(Model::FontModel::ElementCode code);
    // The table's bold flag; GetFont applies it only when setBoldFromModel is true.
    static bool IsBold(Model::FontModel::ElementCode code);
    // Family, pixel size, italic and underline off; bold from the table when setBoldFromModel.
    static QFont GetFont(Model::FontModel::ElementCode code, bool setBoldFromModel);
    // Same as GetFont(code, true), so the table's bold flag is applied.
    static QFont GetFont(Model::FontModel::ElementCode code);
};

// Service 6 of a module as a font model; empty when absent or of another class.
std::shared_ptr<FontModel> GetFontModel(const CModule* module);

} // namespace Model

// The font of an element code without the table's bold flag; a default QFont without a font model.
QFont fontForId(int code);
