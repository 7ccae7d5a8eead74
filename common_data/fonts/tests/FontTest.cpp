// The font table, the choice of manager by language, and the font model as widgets and QML see it.
#include "common_data/QmlControls/tests/support/GuiTestSupport.h"
#include "common_data/fonts/FontManager.h"
#include "common_data/fonts/FontModel.h"

#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>

#include <set>

using GuiTest::GuiFixture;
using E = Model::FontModel::ElementCode;

namespace {

// One expected answer: the code is an int, so codes beyond the enum, such as 151, 152 and -1, can
// be listed.
struct FontCase {
    int code;
    const char* family;
    int size;
    bool bold;
};

class FontTable : public GuiFixture { };

// The test dereferences the result directly, so this relies on the factory returning a
// font::Manager for each language used.
std::shared_ptr<font::Manager> ManagerFor(const QString& language)
{
    return std::dynamic_pointer_cast<font::Manager>(font::CreateManagerForLanguage(language));
}

void ExpectFonts(const font::Manager& manager, std::initializer_list<FontCase> cases)
{
    for (const FontCase& c : cases) {
        // Tags each failing expectation with its code, since one call checks many codes.
        SCOPED_TRACE(c.code);
        EXPECT_EQ(manager.GetFamily(c.code), QString::fromLatin1(c.family));
        EXPECT_EQ(manager.GetSize(c.code), c.size);
        EXPECT_EQ(manager.IsBold(c.code), c.bold);
    }
}

TEST_F(FontTable, DefaultManagerAnswersTheTable)
{
    // "English" selects the default Windows manager. Code 151 has its own row, while 152 and -1
    // fall to the Segoe UI 10 default.
    ExpectFonts(*ManagerFor(QStringLiteral("English")), {
        {E::FontStandartBoldLabel, "Segoe UI", 10, false},
        {E::FontTitleForm, "Segoe UI", 18, false},
        {E::FontMainNumberLevelLabel, "Segoe UI", 30, true},
        {E::FontMainServiceLevelGroupPanelLabel, "Segoe UI", 12, true},
        {E::GRAPH_GLOBAL, "Arial", 10, false},
        {E::FontNewsBody, "Courier New", 11, false},
        {E::FontGraphGUILabel, "Segoe UI", 7, false},
        {E::FontIdsDivisionsLabel, "Segoe UI Semibold", 8, false},
        {E::FontIdsLogoLabel, "Segoe UI Semibold", 29, false},
        {E::FontHeaderTable, "Segoe UI", 11, false},
        {E::FontBodyTable, "Segoe UI", 10, false},
        {E::FontTitleTab, "Segoe UI", 11, false},
        {E::FontIdsExecutedOrdersTableLabel, "Segoe UI", 10, false},
        {151, "Segoe UI Semibold", 12, false},
        {152, "Segoe UI", 10, false},
        {-1, "Segoe UI", 10, false},
    });
}

TEST_F(FontTable, ChineseManagerDiffersOnlyInItsFallback)
{
    // Only codes with no row in the table show the SimSun default. Code 3 has a row and still
    // answers Segoe UI.
    ExpectFonts(*ManagerFor(QStringLiteral("Chinese (Simplified)")), {
        {E::FontStandartBoldLabel, "SimSun", 10, false},
        {E::FontTitleForm, "Segoe UI", 18, false},
        {E::FontMainNumberLevelLabel, "Segoe UI", 30, true},
        {151, "Segoe UI Semibold", 12, false},
        {152, "SimSun", 10, false},
        {-1, "SimSun", 10, false},
    });
    // The codes that answer differently are exactly the sixteen without an entry.
    auto chinese = ManagerFor(QStringLiteral("Chinese (Simplified)"));
    auto other = ManagerFor(QStringLiteral("English"));
    std::set<int> differing;
    // The loop covers codes 0 through 151, the whole table. For codes without a row, both defaults
    // are size 10 and not bold, so only the family may differ.
    for (int code = 0; code <= 151; ++code) {
        if (chinese->GetFamily(code) != other->GetFamily(code))
            differing.insert(code);
        EXPECT_EQ(chinese->GetSize(code), other->GetSize(code));
        EXPECT_EQ(chinese->IsBold(code), other->IsBold(code));
    }
    EXPECT_EQ(differing, (std::set<int> {6, 29, 37, 41, 56, 57, 76, 77, 78, 108, 110, 143, 144, 145, 147, 150}));
}

TEST_F(FontTable, MacTablesAnswerTheirOwnEntries)
{
    const font::Private::MacOS::DefaultManager mac;
    const font::Private::MacOS::ChinaManager macChinese;
    // The table covers codes 0 to 151, which is 152 codes; without the rows for 5 and 49, that
    // leaves 150.
    EXPECT_EQ(mac.EntryCount(), 150u);
    // One fewer than the default table, because code 82 is left out.
    EXPECT_EQ(macChinese.EntryCount(), 149u);
    ExpectFonts(mac, {
        {E::FontSemiboldStandartLabel, "Lucida Grande", 10, false}, // no entry: the default
        {E::FontMSMessageText, "Lucida Grande", 10, false},         // no entry: the default
        {E::FontNewsBody, "Courier New", 11, false},
        {E::FontMainNumberLevelLabel, "Lucida Grande", 30, false},
        {E::FontIdsPositionsTableLabel, "Lucida Grande", 11, false},
        {E::FontIdsExecutedOrdersTableLabel, "Lucida Grande", 11, true},
        {E::FontMSTitleHintLabel, "Lucida Grande", 20, false},
        {E::FontMainButtonLabel, "Lucida Grande", 10, false},
        {E::FontGraphGUILabel, "Lucida Grande", 7, false},
        {E::FontIdsDealWizardFinalStepLable, "Lucida Grande", 17, true},
        {151, "Lucida Grande", 12, false},
        {152, "Lucida Grande", 10, false},
    });
    ExpectFonts(macChinese, {
        {E::FontMainButtonLabel, "SimSun", 10, false}, // no entry: the default
        {E::FontMSTitleHintLabel, "Lucida Grande", 21, false},
        {E::FontSemiboldStandartLabel, "SimSun", 10, false},
        {E::FontNewsBody, "Courier New", 11, false},
        {E::FontMainNumberLevelLabel, "Lucida Grande", 30, false},
        {151, "Lucida Grande", 12, false},
    });
    // Apart from those two codes the Chinese table is the default one.
    for (int code = 0; code <= 152; ++code) {
        // These are skipped because the two tables answer them differently: 82 is missing from the
        // Chinese table, 48 is replaced, and 5, 49 and 152 fall to defaults whose families differ.
        if (code == E::FontMainButtonLabel || code == E::FontMSTitleHintLabel || code == E::FontSemiboldStandartLabel
            || code == E::FontMSMessageText || code == 152)
            continue;
        SCOPED_TRACE(code);
        EXPECT_EQ(macChinese.GetFamily(code), mac.GetFamily(code));
        EXPECT_EQ(macChinese.GetSize(code), mac.GetSize(code));
        EXPECT_EQ(macChinese.IsBold(code), mac.IsBold(code));
    }
#ifndef Q_OS_MACOS
    // Elsewhere the language rule picks the Windows pair.
    EXPECT_EQ(ManagerFor(QStringLiteral("English"))->DefaultFont().family, QStringLiteral("Segoe UI"));
    EXPECT_EQ(ManagerFor(QStringLiteral("Chinese (Simplified)"))->EntryCount(), 136u);
#endif
}

TEST_F(FontTable, ManagerFollowsTheCoresCurrentLanguageExactly)
{
    // Each case sets the core's language list and the index of the current language. The match is
    // exact and case-sensitive, so "chinese (simplified)" and "Chinese (Traditional)" both give
    // the default manager, and an index of -1 counts as English.
    const struct {
        QStringList languages;
        int current;
        const char* fallback;
    } cases[] = {
        {{"English", "Chinese (Simplified)"}, 1, "SimSun"},
        {{"Chinese (Traditional)"}, 0, "Segoe UI"},
        {{"chinese (simplified)"}, 0, "Segoe UI"},
        {{"Chinese (Simplified)"}, -1, "Segoe UI"}, // no current language: English
        {{}, -1, "Segoe UI"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.languages.join(',').toStdString());
        // These lines change the shared test module before CreateManager reads it, so each case
        // sees only its own settings.
        GuiTest::Module().core.languages = c.languages;
        GuiTest::Module().core.currentLanguage = c.current;
        auto manager = std::dynamic_pointer_cast<font::Manager>(font::CreateManager());
        ASSERT_TRUE(manager);
        EXPECT_EQ(manager->GetFamily(E::FontStandartBoldLabel), QString::fromLatin1(c.fallback));
    }
}

TEST_F(FontTable, SecondEntryForACodeLeavesTheFirstInForce)
{
    font::Manager manager(font::Font(QStringLiteral("Segoe UI"), 10, false));
    // Both AddFont calls use code 3. The first one stays in force, and code 4, which has no row,
    // gets the constructor's default font.
    manager.AddFont(3, QStringLiteral("Arial"), 18, false);
    manager.AddFont(3, QStringLiteral("Courier New"), 9, true);
    ExpectFonts(manager, {{3, "Arial", 18, false}, {4, "Segoe UI", 10, false}});
}

TEST_F(FontTable, GetFontUsesPixelSizesAndTheBoldFlagOnRequest)
{
    const QFont bold = Model::FontModel::GetFont(E::FontMainNumberLevelLabel);
    EXPECT_EQ(bold.family(), QStringLiteral("Segoe UI"));
    EXPECT_EQ(bold.pixelSize(), 30);
    // A font whose size was set in pixels reports -1 as its point size.
    EXPECT_EQ(bold.pointSize(), -1);
    EXPECT_TRUE(bold.bold());
    EXPECT_FALSE(Model::FontModel::GetFont(E::FontMainNumberLevelLabel, false).bold());
    for (E code : {E::FontTitleForm, E::FontIdsDivisionsLabel, E::GRAPH_GLOBAL}) {
        const QFont font = Model::FontModel::GetFont(code);
        EXPECT_EQ(font.pixelSize(), Model::FontModel::GetSize(code));
        EXPECT_FALSE(font.italic());
        EXPECT_FALSE(font.underline());
    }
    // fontForId never takes the bold flag.
    EXPECT_FALSE(fontForId(E::FontMainNumberLevelLabel).bold());
    EXPECT_EQ(fontForId(E::FontMainNumberLevelLabel).pixelSize(), 30);
}

TEST_F(FontTable, FontModelAsksTheModulesCurrentManager)
{
    // The replacement manager answers at once, because FontModel looks up the service on every
    // call and keeps no copy.
    GuiTest::Module().RegisterService(SERVICE_FONTS, font::CreateManagerForLanguage(QStringLiteral("Chinese (Simplified)")));
    EXPECT_EQ(Model::FontModel::GetFamily(E::FontNewsLabel), QStringLiteral("SimSun"));
    // Without a manager the default table answers.
    GuiTest::Module().UnregisterService(SERVICE_FONTS);
    EXPECT_EQ(Model::FontModel::GetFamily(E::FontNewsLabel), QStringLiteral("Segoe UI"));
    EXPECT_EQ(Model::FontModel::GetSize(E::FontTitleForm), 18);
    // Without a font model fontForId gives a default font.
    GuiTest::Module().UnregisterService(SERVICE_FONT_MODEL);
    EXPECT_EQ(fontForId(E::FontTitleForm), QFont());
}

TEST_F(FontTable, QmlNamesElementCodesButCannotCreateTheModel)
{
    QQmlEngine engine;
    // The context property holds a raw pointer; the module's service keeps the object alive while
    // the engine uses it.
    engine.rootContext()->setContextProperty(QStringLiteral("fontModel"),
                                             Model::GetFontModel(&GuiTest::Module()).get());
    QQmlComponent reads(&engine);
    reads.setData("import QtQuick\nimport FxComponent 1.0\nItem {\n"
                  "  property int size: fontModel.GetSize(FontModel.FontTitleForm)\n"
                  "  property string family: fontModel.GetFamily(FontModel.FontIdsLogoLabel)\n"
                  "  property bool bold: fontModel.IsBold(FontModel.FontMainNumberLevelLabel)\n}",
                  QUrl());
    // The unique_ptr owns the created item, so it is deleted at the end of the test.
    std::unique_ptr<QObject> item(reads.create());
    ASSERT_TRUE(item) << reads.errorString().toStdString();
    EXPECT_EQ(item->property("size").toInt(), 18);
    EXPECT_EQ(item->property("family").toString(), QStringLiteral("Segoe UI Semibold"));
    EXPECT_TRUE(item->property("bold").toBool());

    QQmlComponent creates(&engine);
    // This checks that the type is registered as uncreatable: the component fails with the message
    // given at registration.
    creates.setData("import QtQuick\nimport FxComponent 1.0\nFontModel {}", QUrl());
    EXPECT_TRUE(creates.isError());
    EXPECT_TRUE(creates.errorString().contains(QStringLiteral("Object of class 'FontModel' can not be created.")))
        << creates.errorString().toStdString();
}

} // namespace
