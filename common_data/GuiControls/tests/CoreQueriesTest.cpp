// What the controls ask of the core: the current language and the main window's title.
#include "common_data/GuiControls/CoreQueries.h"
#include "common_data/QmlControls/tests/support/GuiTestSupport.h"

namespace {

class CoreQueriesTest : public GuiTest::GuiFixture { };

// The result is the language at index currentLanguage. An index of -1 or a null module falls back
// to English.
TEST_F(CoreQueriesTest, CurrentLanguageIsTheFlaggedRecordOrEnglish)
{
    auto& core = GuiTest::Module().core;
    core.languages = {QStringLiteral("English"), QStringLiteral("Deutsch")};
    core.currentLanguage = 1;
    EXPECT_EQ(Gui::QueryCurrentLanguage(&GuiTest::Module()), QStringLiteral("Deutsch"));
    core.currentLanguage = -1;
    EXPECT_EQ(Gui::QueryCurrentLanguage(&GuiTest::Module()), QStringLiteral("English"));
    EXPECT_EQ(Gui::QueryCurrentLanguage(nullptr), QStringLiteral("English"));
}

// With a main window in game mode, the title gains the game-mode text in parentheses. When the
// core does not answer the product, a fixed name without the suffix is used.
TEST_F(CoreQueriesTest, WindowTitleCarriesTheGameModeSuffix)
{
    auto& core = GuiTest::Module().core;
    EXPECT_EQ(Gui::QueryWindowTitle(&GuiTest::Module()), QStringLiteral("Quillmar Trader"));
    core.hasMainWindow = true;
    core.gameMode = true;
    core.gameModeTitle = QStringLiteral("Game mode");
    EXPECT_EQ(Gui::QueryWindowTitle(&GuiTest::Module()), QStringLiteral("Quillmar Trader (Game mode)"));
    core.answersProduct = false;
    EXPECT_EQ(Gui::QueryWindowTitle(&GuiTest::Module()), QStringLiteral("QuillmarTerminal"));
}

} // namespace
