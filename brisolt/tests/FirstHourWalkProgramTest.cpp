// A new user's first hour of the real program, walked from outside as a user walks it: an X
// server of its own with openbox, the keyboard and mouse through xdotool, the controls found by
// their accessible names through AT-SPI (data/firsthour_walk.py). Each case is one run with the
// demo partner modules it needs: the game port held by another program, a game port that never
// answers, a second login after Close Session, the news of level 2, the quote grid of level 3, the
// memory a closed session leaves behind and the names every control and window reads at levels 3
// and 5.
// Without an X server, xdotool or the accessibility bus the cases are skipped and say which tool is
// missing.
#include "driver/ProgramFolder.h"
#include "common_data/tests/support/WindowWalk.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <unistd.h>

namespace {

using driver::standIn;
using driver::Library;

class FirstHourWalk : public testsupport::WalkTest {
protected:
    // Prepares the folder with the libraries, runs the scenario and answers what the walk saw;
    // skipped is set when the X server did not start.
    QMap<QString, QString> Walk(const char* scenario, const std::vector<Library>& libraries, int heldPort = 0,
                                const QMap<QString, QString>& extraEnv = {})
    {
        QString failed;
        std::vector<Library> all = {{QStringLiteral(QUILL_BRISOLT_LIBRARY), "libBrisolt.so"}};
        all.insert(all.end(), libraries.begin(), libraries.end());
        EXPECT_TRUE(folder.Prepare(all, &failed)) << failed.toStdString();
        folder.Write("prices.txt", "EURUSD 1.3000\nGBPUSD 1.5500\n");
        folder.Write("accounts.json", R"({"accounts": [{"name": "demo", "password": "demo", "id": 1, "level": )"
                                          + QByteArray::number(accountLevel) + "}]}");
        folder.Write("GMData.rgm", QByteArray("\0\0\0\1", 4));
        if (heldPort)
            testsupport::writeGameConfig(folder, heldPort);

        QProcessEnvironment env = testsupport::walkEnvironment(folder);
        testsupport::typeEveryMessage(env);
        env.insert(QStringLiteral("QUILL_STANDIN_PRICES"), folder.Path("prices.txt"));
        env.insert(QStringLiteral("QUILL_STANDIN_DEALING_ACCOUNTS"), folder.Path("accounts.json"));
        env.insert(QStringLiteral("QUILL_STANDIN_DEALING_REQUESTS"), folder.Path("requests.txt"));
        if (heldPort)
            env.insert(QStringLiteral("QUILL_WALK_HOLD_PORT"), QString::number(heldPort));
        for (auto it = extraEnv.begin(); it != extraEnv.end(); ++it)
            env.insert(it.key(), it.value());

        return RunWalk(folder, env, QStringLiteral(QUILL_FIRSTHOUR_WALK),
                                                              {QLatin1String(scenario)}, timeoutMs, QStringLiteral("firsthour_"));
    }

    void ExpectTipsApart(const char* screen);

    driver::ProgramFolder folder;
    int timeoutMs = 200000;
    int accountLevel = 1; // the trader level of "demo"
};

// The game port is held by another program: after the port box the login form is usable again.
TEST_F(FirstHourWalk, AGamePortHeldElsewhereLeavesTheFormUsable)
{
    const int port = driver::bindLoopback(0);
    ASSERT_NE(port, 0);
    const auto seen = Walk("gameport", {{QStringLiteral(QUILL_TAMVELD_LIBRARY), "libTamveld.so"}, standIn("libStandInDealing.so"),
                                        standIn("libStandInGameServer.so"), standIn("libStandInQuotes.so")},
                           port);
    if (displayFailed)
        GTEST_SKIP() << "the X server did not start";
    EXPECT_EQ(seen.value(QStringLiteral("beginning")), QStringLiteral("1")) << context;
    // The game server's port box reads its title and its text as a screen reader reads them.
    EXPECT_EQ(seen.value(QStringLiteral("port_box")), QStringLiteral("1")) << context;
    EXPECT_EQ(seen.value(QStringLiteral("port_box_title")), QStringLiteral("Error")) << context;
    EXPECT_EQ(seen.value(QStringLiteral("port_box_text")),
              QStringLiteral("Port %1 is occupied by some other application. Maybe one more instance of trading platform is "
                             "running in GameMode.")
                  .arg(port))
        << context;
    EXPECT_EQ(seen.value(QStringLiteral("waiting_after")), QStringLiteral("0")) << context;
    EXPECT_EQ(seen.value(QStringLiteral("back")), QStringLiteral("1")) << context;
    EXPECT_EQ(seen.value(QStringLiteral("beginning_again")), QStringLiteral("1")) << context;
    EXPECT_EQ(seen.value(QStringLiteral("login_page")), QStringLiteral("1")) << context;
}

// A game port that takes the connection and never answers: the form waits, Exit stays enabled,
// and "Cancel" ends the wait.
TEST_F(FirstHourWalk, CancelEndsAGameLoginThatNeverAnswers)
{
    const int port = driver::bindLoopback(0);
    ASSERT_NE(port, 0);
    const auto seen = Walk("silentserver", {standIn("libStandInDealing.so"), standIn("libStandInGameServer.so"),
                                            standIn("libStandInQuotes.so")},
                           port);
    if (displayFailed)
        GTEST_SKIP() << "the X server did not start";
    // "Cancel" is the page's link only while the login waits.
    EXPECT_NE(seen.value(QStringLiteral("exit_enabled")), QStringLiteral("0")) << context;
    EXPECT_EQ(seen.value(QStringLiteral("cancel")), QStringLiteral("1")) << context;
    EXPECT_EQ(seen.value(QStringLiteral("wait_ended")), QStringLiteral("1")) << context;
    EXPECT_EQ(seen.value(QStringLiteral("back")), QStringLiteral("1")) << context;
    EXPECT_TRUE(folder.Lines("requests.txt").join(QLatin1Char('\n')).contains(QLatin1String("16062 CancelLogin"))) << context;
}

// Close Session by the keyboard and a second login: the status bar reads the servers' state again.
TEST_F(FirstHourWalk, ASecondLoginReadsConnectedToServer)
{
    const auto seen = Walk("relogin", {standIn("libStandInDealing.so"), standIn("libStandInTransport.so"), standIn("libStandInQuotes.so")},
                           0, {{QStringLiteral("QUILL_STANDIN_TRANSPORT"), QStringLiteral(QUILL_TRANSPORT_STATES)}});
    if (displayFailed)
        GTEST_SKIP() << "the X server did not start";
    EXPECT_EQ(seen.value(QStringLiteral("status_first")), QStringLiteral("Connected to server")) << context;
    EXPECT_EQ(seen.value(QStringLiteral("f10_menu")), QStringLiteral("1")) << context;
    EXPECT_EQ(seen.value(QStringLiteral("closed")), QStringLiteral("1")) << context;
    EXPECT_EQ(seen.value(QStringLiteral("status_second")), QStringLiteral("Connected to server")) << context;
    // The exit question reads its text, the open positions' notes first.
    EXPECT_EQ(seen.value(QStringLiteral("exit_question")),
              QStringLiteral("All open positions and outstanding orders remain active even after you exit the platform.\\n"
                             "The system will automatically execute all active orders if the market reaches pre-set price "
                             "levels.\\nWould you still like to exit Velmora?"))
        << context;
}

// The keyboard alone, with a screen reader's focus request for the password: Tab walks the login
// page's fields and links and the level choice's choices and link; the password field
// reads enabled and takes the typed password; Tab reaches "Level", Space opens its menu, Down and
// Return choose level 2; Shift+Tab leaves the quote table for the tool bar; the level-5 warning
// reads its title and text, and Escape keeps the level.
TEST_F(FirstHourWalk, FromTheLoginToLevelTwoByTheKeyboardAlone)
{
    const auto seen = Walk("keyboard", {standIn("libStandInDealing.so"), standIn("libStandInQuotes.so"), standIn("libStandInTables.so"),
                                        standIn("libStandInTransport.so")});
    if (displayFailed)
        GTEST_SKIP() << "the X server did not start";
    auto value = [&](const char* key) { return seen.value(QLatin1String(key)); };
    // The login page: the password and "Remember login", then links (the greyed Enter button
    // skipped).
    EXPECT_EQ(value("login_tab_order"), QStringLiteral("password text:Password|check box:Remember login|link:Restore|"
                                                       "link:Open practice account|link:Enter the platform without registering"))
        << context;
    // A screen reader hears the password field's focus from the password field its parent lists.
    EXPECT_EQ(value("password_heard"), QStringLiteral("password text:Password:1")) << context;
    EXPECT_EQ(value("choice_focus"), QStringLiteral("push button:For beginning")) << context;
    // The level page's heading and question read as texts.
    EXPECT_EQ(value("choice_texts"), QStringLiteral("label:Program level selection|label:Please, choose the option suitable for you."))
        << context;
    EXPECT_EQ(value("back_focus"), QStringLiteral("1")) << context;
    EXPECT_EQ(value("login_focus_again"), QStringLiteral("1")) << context;
    ASSERT_EQ(value("password_field"), QStringLiteral("1")) << context;
    EXPECT_EQ(value("password_enabled"), QStringLiteral("1")) << context;
    EXPECT_EQ(value("password_grab"), QStringLiteral("1")) << context;
    EXPECT_EQ(value("password_focused"), QStringLiteral("1")) << context;
    EXPECT_EQ(value("password_grab_heard"), QStringLiteral("password text:Password:1")) << context;
    ASSERT_EQ(value("logged_in"), QStringLiteral("1")) << context;
    EXPECT_NE(value("tabs_to_level"), QStringLiteral("none")) << context;
    EXPECT_EQ(value("level_menu"), QStringLiteral("1")) << context;
    EXPECT_EQ(value("menu_row"), QStringLiteral("menu item:2 Level")) << context;
    // The row reads what its level brings.
    EXPECT_EQ(value("menu_row_description"),
              QStringLiteral("Level 2 will introduce you to line studies, additional timeframes, and a news feed."))
        << context;
    EXPECT_EQ(value("level_after"), QStringLiteral("2")) << context;
    EXPECT_EQ(value("table_focused"), QStringLiteral("1")) << context;
    EXPECT_NE(value("back_tabs_to_level"), QStringLiteral("none")) << context;
    EXPECT_EQ(value("level5_title"), QStringLiteral("Warning")) << context;
    EXPECT_EQ(value("level5_text"), QStringLiteral("Level 5 is available in alpha-testing mode. Some functions won't be enabled"))
        << context;
    EXPECT_EQ(value("level_kept"), QStringLiteral("2")) << context;
    // The exit's question opens with the keys on "Yes": Return ends the program at once.
    EXPECT_EQ(value("exit_keys_on"), QStringLiteral("push button:Yes")) << context;
    EXPECT_EQ(value("exit"), QStringLiteral("0")) << context;
}

// The tips of the level-2 desktop on a screen of the given size: three tips, none of whose frames
// lies over another's text or close button, all on the screen.
void FirstHourWalk::ExpectTipsApart(const char* screen)
{
    const auto seen = Walk("tips", {standIn("libStandInDealing.so"), standIn("libStandInNews.so"), standIn("libStandInQuotes.so"),
                                    standIn("libStandInTables.so"), {QStringLiteral(QUILL_QUORVEX_LIBRARY), "libQuorvex.so"}},
                           0, {{QStringLiteral("QUILL_WALK_SCREEN"), QLatin1String(screen)}});
    if (displayFailed)
        GTEST_SKIP() << "the X server did not start";
    EXPECT_EQ(seen.value(QStringLiteral("tips")), QStringLiteral("3")) << context;
    EXPECT_EQ(seen.value(QStringLiteral("covered")), QStringLiteral("none")) << context;
    EXPECT_EQ(seen.value(QStringLiteral("outside")), QStringLiteral("none")) << context;
}

// The work sheet tab's context menu at level 5, opened with the mouse: a screen reader finds it
// under the sheets' tab bar as a menu with its name and its three entries. The frames' titles and
// the Add Component menu read the components' names, not their identifiers.
TEST_F(FirstHourWalk, TheSheetMenuIsReadAsAMenuAndComponentsByTheirNames)
{
    const auto seen = Walk("sheetmenu", {standIn("libStandInDealing.so"), standIn("libStandInNews.so"), standIn("libStandInQuotes.so"),
                                         standIn("libStandInTables.so")});
    if (displayFailed)
        GTEST_SKIP() << "the X server did not start";
    ASSERT_NE(seen.value(QStringLiteral("sheet_tab")), QStringLiteral("none")) << context;
    EXPECT_EQ(seen.value(QStringLiteral("sheet_menu")), QStringLiteral("1")) << context;
    EXPECT_EQ(seen.value(QStringLiteral("sheet_menu_name")), QStringLiteral("Sheet menu")) << context;
    EXPECT_EQ(seen.value(QStringLiteral("sheet_menu_items")), QStringLiteral("Create new sheet|Close|Rename")) << context;
    // The frame's title and the Add Component menu read the names the components give.
    EXPECT_EQ(seen.value(QStringLiteral("frame_titles")), QStringLiteral("Quotes table")) << context;
    QStringList entries = seen.value(QStringLiteral("add_entries")).split(QLatin1Char('|'));
    entries.sort();
    EXPECT_EQ(entries, (QStringList {QStringLiteral("Chart"), QStringLiteral("News"), QStringLiteral("Quotes table"),
                                     QStringLiteral("Trade table"), QStringLiteral("Trading panel")}))
        << context;
}

TEST_F(FirstHourWalk, TheTipsOfANewDesktopNeverCoverEachOtherAt1280x1024)
{
    ExpectTipsApart("1280x1024");
}

TEST_F(FirstHourWalk, TheTipsOfANewDesktopNeverCoverEachOtherAt1366x768)
{
    ExpectTipsApart("1366x768");
}

// What a screen reader, or any program on the session's accessibility bus, reads of secrets and
// greyed controls: a password typed into the login form and the proxy password in Settings never
// read back (the fields read as password fields with the mask only); "Remember password" without
// "Remember login" and "Save and Close" with the proxy on and no port read neither enabled nor
// sensitive; the About form's module table reads row by row with its cells named.
TEST_F(FirstHourWalk, SecretsNeverReadBackAndGreyedControlsReadDisabled)
{
    const auto seen = Walk("secrets", {standIn("libStandInDealing.so"), standIn("libStandInTransport.so"), standIn("libStandInQuotes.so")},
                           0, {{QStringLiteral("QUILL_STANDIN_TRANSPORT"), QStringLiteral(QUILL_TRANSPORT_STATES)}});
    if (displayFailed)
        GTEST_SKIP() << "the X server did not start";
    auto value = [&](const char* key) { return seen.value(QLatin1String(key)); };
    ASSERT_EQ(value("form"), QStringLiteral("1")) << context;
    EXPECT_EQ(value("login_password_field"), QStringLiteral("1")) << context;
    EXPECT_EQ(value("login_password_name"), QStringLiteral("Password")) << context;
    EXPECT_EQ(value("login_password_text"), QString(9, QChar(0x25CF))) << context;
    EXPECT_EQ(value("login_password_readers"), QStringLiteral("none")) << context;
    EXPECT_EQ(value("login_password_heard"), QStringLiteral("password text:Password:1")) << context;
    ASSERT_EQ(value("logged_in"), QStringLiteral("1")) << context;

    ASSERT_EQ(value("remember_boxes"), QStringLiteral("1")) << context;
    EXPECT_EQ(value("remember_login_checked"), QStringLiteral("0")) << context;
    EXPECT_EQ(value("remember_password_off"), QStringLiteral("0")) << context;
    EXPECT_EQ(value("remember_password_on"), QStringLiteral("1")) << context;

    ASSERT_EQ(value("proxy_page"), QStringLiteral("1")) << context;
    EXPECT_EQ(value("save_before"), QStringLiteral("1")) << context;
    EXPECT_EQ(value("save_no_port"), QStringLiteral("0")) << context;
    EXPECT_EQ(value("proxy_password_field"), QStringLiteral("1")) << context;
    EXPECT_EQ(value("proxy_password_text"), QString(10, QChar(0x25CF))) << context;
    EXPECT_EQ(value("proxy_password_readers"), QStringLiteral("none")) << context;
    EXPECT_EQ(value("proxy_password_heard"), QStringLiteral("password text:Password:1")) << context;
    // The sound file: its name whole, its full path read after it.
    EXPECT_EQ(value("sound_file_text"), QStringLiteral("startModern.wav")) << context;
    EXPECT_TRUE(value("sound_file_path").endsWith(QLatin1String("/Localization/Sound/startModern.wav"))) << context;

    ASSERT_EQ(value("about_table"), QStringLiteral("1")) << context;
    const QStringList rows = value("about_rows").split(QLatin1Char('|'));
    ASSERT_GE(rows.size(), 4) << context;
    EXPECT_EQ(rows[0], QStringLiteral("Name;Version;Build;Core version;Module description")) << context;
    EXPECT_TRUE(rows[1].startsWith(QLatin1String("DiZo.Core;2.5.5;"))) << context;
    EXPECT_TRUE(value("about_rows").contains(QLatin1String("Stand-in.Dealing;2.5.5;1;"))) << context;
}

// The first run's demo at level 1, the level menu to 2 and the chart's "News": the sample titles of
// today, each read as a screen reader reads a list item; a title opens its story, in the viewer and
// on the News tab, by the mouse and by the keys alone; the terminal gets no debugging output.
TEST_F(FirstHourWalk, LevelTwoAndTheChartsNewsShowTheSampleTitles)
{
    const auto seen = Walk("news",
                           {{QStringLiteral(QUILL_LINDBRAE_LIBRARY), "libLindbrae.so"}, standIn("libStandInDealing.so"),
                            standIn("libStandInNews.so"), standIn("libStandInQuotes.so"), standIn("libStandInTables.so"),
                            standIn("libStandInTransport.so")},
                           0,
                           {{QStringLiteral("QUILL_STANDIN_NEWS_JSON"), QStringLiteral(QUILL_NEWS_FEED)},
                            {QStringLiteral("QUILL_STANDIN_NEWS_AUTO"), QStringLiteral("1")},
                            {QStringLiteral("QUILL_STANDIN_TRANSPORT"), QStringLiteral(QUILL_TRANSPORT_STATES)}});
    if (displayFailed)
        GTEST_SKIP() << "the X server did not start";
    EXPECT_EQ(seen.value(QStringLiteral("level_after")), QStringLiteral("2")) << context;
    EXPECT_EQ(seen.value(QStringLiteral("news_button")), QStringLiteral("1")) << context;
    const QStringList titles = seen.value(QStringLiteral("titles")).split(QLatin1Char('|'), Qt::SkipEmptyParts);
    ASSERT_EQ(titles.size(), 3) << context;
    // Newest first, the markup gone.
    EXPECT_TRUE(titles[0].startsWith(QLatin1String("A. Calendar of the week: details, "))) << context;
    EXPECT_TRUE(titles[1].startsWith(QLatin1String("B. EUR/USD steady in early trade, "))) << context;
    EXPECT_TRUE(titles[2].startsWith(QLatin1String("C. Markets open the year quietly, "))) << context;
    // The sample news are of today (or of yesterday, shortly after midnight), never of 2010.
    const QDateTime now = QDateTime::currentDateTimeUtc();
    const QStringList days {now.toString(QStringLiteral("dd.MM")), now.addDays(-1).toString(QStringLiteral("dd.MM"))};
    for (const QString& title : titles)
        EXPECT_TRUE(days.contains(title.right(5))) << title.toStdString() << "\n" << context;
    EXPECT_EQ(seen.value(QStringLiteral("no_news_line")), QStringLiteral("0")) << context;

    // Opened by a double click and by Return, in the viewer and on the News tab: the story box reads
    // the title, its time and its whole text, holds the keys, and closes by Return and by Escape
    // for good (the key that closes it opens nothing).
    EXPECT_EQ(seen.value(QStringLiteral("news_tab")), QStringLiteral("1")) << context;
    for (const char* key : {"story_click", "story_return", "tab_story_click", "tab_story_return"}) {
        SCOPED_TRACE(key);
        const QString story = seen.value(QLatin1String(key));
        EXPECT_TRUE(story.startsWith(QLatin1String("stand-in: Markets open the year quietly, "))) << context;
        EXPECT_TRUE(story.endsWith(QLatin1String("to keep to narrow ranges until the first data of the week."))) << context;
        EXPECT_FALSE(story.contains(QLatin1String("2010"))) << context;
        EXPECT_TRUE(seen.value(QLatin1String(key) + QStringLiteral("_focus")).contains(QLatin1String("push button:OK"))) << context;
        EXPECT_EQ(seen.value(QLatin1String(key) + QStringLiteral("_closed")), QStringLiteral("1")) << context;
        EXPECT_EQ(seen.value(QLatin1String(key) + QStringLiteral("_stays")), QStringLiteral("1")) << context;
    }
    // By the keys alone: Tab reaches the list, which opens nothing; Down, Down selects the second
    // title, and a screen reader hears it from the row its list lists as it takes the keys; Return
    // opens its story, Escape closes it, and the keys are back on the title.
    EXPECT_NE(seen.value(QStringLiteral("keys_reached")), QStringLiteral("none")) << context;
    EXPECT_NE(seen.value(QStringLiteral("keys_left")), QStringLiteral("0")) << context;
    EXPECT_EQ(seen.value(QStringLiteral("keys_nothing_open")), QStringLiteral("1")) << context;
    const QString heard = seen.value(QStringLiteral("keys_heard"));
    EXPECT_TRUE(heard.contains(QLatin1String("list item:B. EUR/USD steady in early trade, "))) << context;
    const QStringList heardB = heard.split(QLatin1Char('|')).filter(QLatin1String("list item:B. "));
    ASSERT_EQ(heardB.size(), 1) << context;
    EXPECT_TRUE(heardB[0].endsWith(QLatin1String(":1"))) << context;
    EXPECT_TRUE(seen.value(QStringLiteral("keys_focus")).contains(QLatin1String("list item:B. EUR/USD steady in early trade, ")))
        << context;
    EXPECT_TRUE(seen.value(QStringLiteral("keys_selected")).startsWith(QLatin1String("B. EUR/USD steady in early trade, "))) << context;
    EXPECT_FALSE(seen.value(QStringLiteral("keys_selected")).contains(QLatin1Char('|'))) << context;
    EXPECT_FALSE(seen.value(QStringLiteral("keys_focus")).contains(QLatin1String("A. "))) << context;
    EXPECT_TRUE(seen.value(QStringLiteral("story_keys")).startsWith(QLatin1String("stand-in: EUR/USD steady in early trade, "))) << context;
    EXPECT_TRUE(seen.value(QStringLiteral("story_keys_focus")).contains(QLatin1String("push button:OK"))) << context;
    EXPECT_EQ(seen.value(QStringLiteral("story_keys_closed")), QStringLiteral("1")) << context;
    EXPECT_EQ(seen.value(QStringLiteral("story_keys_stays")), QStringLiteral("1")) << context;
    EXPECT_TRUE(seen.value(QStringLiteral("keys_back")).contains(QLatin1String("list item:B. "))) << context;

    // The terminal the program was started from got no debugging output on the way: not the
    // modules loaded, the files probed or the news indicator's handles.
    EXPECT_EQ(testsupport::debugMessages(folder.Lines("program.out")), QStringList()) << context;
}

// Levels 3 (with the news viewer open) and 5 as a screen reader meets them: no control that takes
// the keyboard, none that Tab lands on while going round the window and no window reads as
// nothing; the About form neither, and Tab reaches its "Close".
TEST_F(FirstHourWalk, EveryControlTheKeyboardReachesAndEveryWindowReadsAName)
{
    accountLevel = 3;
    timeoutMs = 500000;
    const auto seen = Walk("names",
                           {{QStringLiteral(QUILL_LINDBRAE_LIBRARY), "libLindbrae.so"},
                            {QStringLiteral(QUILL_QUORVEX_LIBRARY), "libQuorvex.so"}, standIn("libStandInDealing.so"),
                            standIn("libStandInNews.so"), standIn("libStandInQuotes.so"), standIn("libStandInTables.so"),
                            standIn("libStandInTransport.so")},
                           0,
                           {{QStringLiteral("QUILL_STANDIN_NEWS_JSON"), QStringLiteral(QUILL_NEWS_FEED)},
                            {QStringLiteral("QUILL_STANDIN_NEWS_AUTO"), QStringLiteral("1")},
                            {QStringLiteral("QUILL_STANDIN_TRANSPORT"), QStringLiteral(QUILL_TRANSPORT_STATES)}});
    if (displayFailed)
        GTEST_SKIP() << "the X server did not start";
    auto value = [&](const char* key) { return seen.value(QLatin1String(key)); };
    ASSERT_EQ(value("level_first"), QStringLiteral("3")) << context;
    EXPECT_EQ(value("news_viewer"), QStringLiteral("1")) << context;
    EXPECT_EQ(value("level_after"), QStringLiteral("5")) << context;
    for (const char* level : {"level3", "level5"}) {
        SCOPED_TRACE(level);
        const QString key = QLatin1String(level);
        EXPECT_EQ(seen.value(QStringLiteral("unnamed_") + key), QStringLiteral("none")) << context;
        EXPECT_EQ(seen.value(QStringLiteral("unnamed_windows_") + key), QStringLiteral("none")) << context;
        EXPECT_EQ(seen.value(QStringLiteral("tab_unnamed_") + key), QStringLiteral("none")) << context;
        // Tab went round the window: the main tabs, the toolbar's level button and the status bar's
        // help link.
        const QStringList met = seen.value(QStringLiteral("tab_met_") + key).split(QLatin1Char('|'));
        EXPECT_TRUE(met.contains(QStringLiteral("page tab list:Home"))) << context;
        EXPECT_TRUE(met.contains(QStringLiteral("push button:Level"))) << context;
        EXPECT_TRUE(met.contains(QStringLiteral("link:Help F1"))) << context;
    }
    ASSERT_EQ(value("about"), QStringLiteral("1")) << context;
    EXPECT_EQ(value("unnamed_about"), QStringLiteral("none")) << context;
    // No scroll bar (or any other part) of About is listed as a window of its own.
    EXPECT_EQ(value("about_app_children"), QStringLiteral("dialog|frame")) << context;
    // The company's texts read as texts: product line, version, product, contacts, the notice.
    const QStringList texts = value("about_texts").split(QLatin1Char('|'));
    const QString contacts = QStringLiteral("Quillmar Ltd./+44 20 0000 0000/support@quillmar.example/https://www.quillmar.example/en");
    for (const QString& text : {QStringLiteral("Quillmar Ltd."), QStringLiteral("2.5.5"), QStringLiteral("Velmora trading terminal"),
                                contacts, QStringLiteral("This software is provided as is, without warranty of any kind.")})
        EXPECT_TRUE(texts.contains(text)) << text.toStdString() << "\n" << context;
    // Tab: the contact text, its two links, the module table, Close.
    EXPECT_EQ(value("about_tab_order"), QStringLiteral("label:") + contacts
                                            + QStringLiteral("|link:support@quillmar.example|link:https://www.quillmar.example/en"
                                                             "|table:List of modules|push button:Close"))
        << context;
    EXPECT_GT(value("about_rows_scrolled_in").toInt(), 0) << context;
}

// Level 3 by the level menu, then the Quotes header's toggle: "Show Quote Grid" turns the frame to
// the tables stand-in's grid, "Show Quote List" back to its list.
TEST_F(FirstHourWalk, TheQuoteGridToggleTurnsTheTablesFrame)
{
    const auto seen = Walk("grid", {standIn("libStandInDealing.so"), standIn("libStandInQuotes.so"), standIn("libStandInTables.so"),
                                    standIn("libStandInTransport.so")});
    if (displayFailed)
        GTEST_SKIP() << "the X server did not start";
    EXPECT_EQ(seen.value(QStringLiteral("level_after")), QStringLiteral("3")) << context;
    EXPECT_EQ(seen.value(QStringLiteral("list_before")), QStringLiteral("1")) << context;
    EXPECT_EQ(seen.value(QStringLiteral("row_name")), QStringLiteral("1")) << context;
    EXPECT_EQ(seen.value(QStringLiteral("tile_before")), QStringLiteral("0")) << context;
    // A double click on the row trades EUR/USD: the dealing stand-in is asked (16015 naming it) and
    // answers with its box.
    EXPECT_EQ(seen.value(QStringLiteral("row_trade_box")), QStringLiteral("1")) << context;
    EXPECT_TRUE(QString::fromStdString(context).contains(QLatin1String("16015"))) << context;
    ASSERT_EQ(seen.value(QStringLiteral("grid_button")), QStringLiteral("1")) << context;
    EXPECT_EQ(seen.value(QStringLiteral("tile_after")), QStringLiteral("1")) << context;
    // Never squeezed below its two lines (about 35 x 25 pixels was too small to read).
    const QStringList size = seen.value(QStringLiteral("tile_size")).split(QLatin1Char('x'));
    ASSERT_EQ(size.size(), 2) << context;
    EXPECT_GE(size[0].toInt(), 60) << context;
    EXPECT_GE(size[1].toInt(), 36) << context;
    EXPECT_EQ(seen.value(QStringLiteral("list_after")), QStringLiteral("0")) << context;
    EXPECT_EQ(seen.value(QStringLiteral("list_again")), QStringLiteral("1")) << context;
    EXPECT_EQ(seen.value(QStringLiteral("tile_again")), QStringLiteral("0")) << context;
}


// Level 5 with every work sheet closed, File > Exit and the next login: the same empty sheet area
// as in the session that closed them, "+" usable, and none of the lower levels' components (the
// quote table, the dealing frame, the chart) below it.
TEST_F(FirstHourWalk, ALevelFiveLoginAfterEverySheetWasClosedShowsTheEmptySheetArea)
{
    accountLevel = 5;
    const auto seen = Walk("emptysheets", {standIn("libStandInDealing.so"), standIn("libStandInQuotes.so"),
                                           standIn("libStandInTables.so"), standIn("libStandInTransport.so")});
    if (displayFailed)
        GTEST_SKIP() << "the X server did not start";
    auto value = [&](const char* key) { return seen.value(QLatin1String(key)).toStdString(); };
    ASSERT_EQ(value("form"), "1") << context;
    EXPECT_EQ(value("level_first"), "5") << context;
    EXPECT_EQ(value("sheets_first"), "Velmora") << context;
    // The default sheet holds the quote table: the check below would see it.
    EXPECT_EQ(value("components_first"), "Quotes") << context;
    EXPECT_EQ(value("closed"), "1") << context;
    EXPECT_EQ(value("sheets_closed"), "none") << context;
    EXPECT_EQ(value("components_closed"), "none") << context;
    EXPECT_EQ(value("exit_first"), "0") << context;

    ASSERT_EQ(value("form_again"), "1") << context;
    EXPECT_EQ(value("level_again"), "5") << context;
    EXPECT_EQ(value("sheets_again"), "none") << context;
    EXPECT_EQ(value("components_again"), "none") << context;
    EXPECT_EQ(value("plus_again"), "1") << context;
    EXPECT_EQ(value("sheets_added"), "Sheet 1") << context;
    EXPECT_EQ(value("components_added"), "none") << context;
    EXPECT_EQ(value("exit"), "0") << context;
}

// Level 5 by the keys alone: Tab reaches "Add Component" and Return opens its menu (read under the
// button) with the first component selected; Return starts placing it with the keys on "Place at
// the left of the sheet", Tab goes round the sheet's edges and the marked frame's sides, and
// Return on "Place at the right of the sheet" places it, the new frame taking the keys. Tab to the
// new frame's "Close", Return, and Return on the question close it; a frame's "Expand" takes Space
// both ways; Shift+F10 on the sheet tab opens its menu on "Create new sheet"; the level menu is
// read under "Level".
TEST_F(FirstHourWalk, LevelFivePlacesAndClosesAComponentByTheKeysAlone)
{
    accountLevel = 5;
    timeoutMs = 500000;
    const auto seen = Walk("placekeys", {standIn("libStandInDealing.so"), standIn("libStandInQuotes.so"),
                                         standIn("libStandInTables.so"), standIn("libStandInTransport.so")});
    if (displayFailed)
        GTEST_SKIP() << "the X server did not start";
    auto value = [&](const char* key) { return seen.value(QLatin1String(key)); };
    ASSERT_EQ(value("form"), QStringLiteral("1")) << context;
    EXPECT_EQ(value("level_first"), QStringLiteral("5")) << context;
    ASSERT_NE(value("tabs_to_add"), QStringLiteral("none")) << context;
    ASSERT_EQ(value("add_menu"), QStringLiteral("1")) << context;
    EXPECT_EQ(value("add_menu_parent"), QStringLiteral("push button:Add Component")) << context;
    const QString component = value("add_menu_first");
    ASSERT_NE(component, QStringLiteral("none")) << context;
    EXPECT_EQ(value("add_menu_selected"), QStringLiteral("menu item:") + component) << context;

    ASSERT_EQ(value("targets_shown"), QStringLiteral("1")) << context;
    const QStringList met = value("targets_met").split(QLatin1Char(';'));
    const QStringList round {QStringLiteral("Place at the left of the sheet"),  QStringLiteral("Place at the top of the sheet"),
                             QStringLiteral("Place at the right of the sheet"), QStringLiteral("Place at the bottom of the sheet"),
                             QStringLiteral("Place at the left of the frame"),  QStringLiteral("Place at the top of the frame"),
                             QStringLiteral("Place at the right of the frame"), QStringLiteral("Place at the bottom of the frame")};
    EXPECT_EQ(met.mid(0, round.size()), round) << context;
    ASSERT_EQ(value("right_focus"), QStringLiteral("1")) << context;
    ASSERT_EQ(value("placed"), QStringLiteral("1")) << context;
    EXPECT_EQ(value("targets_after"), QStringLiteral("0")) << context;
    // The new frame has the keys: its first control (the component's own, here the stand-in's).
    EXPECT_EQ(value("keys_in_new_frame"), QStringLiteral("1")) << context;

    ASSERT_EQ(value("close_focus"), QStringLiteral("1")) << context;
    EXPECT_EQ(value("close_question"), QStringLiteral("1")) << context;
    EXPECT_EQ(value("closed"), QStringLiteral("1")) << context;
    EXPECT_NE(value("focus_after_closing"), QStringLiteral("none")) << context;

    ASSERT_EQ(value("expand_focus"), QStringLiteral("1")) << context;
    EXPECT_TRUE(value("expanded").endsWith(QStringLiteral(":Hide"))) << context;
    EXPECT_TRUE(value("restored").endsWith(QStringLiteral(":Expand"))) << context;

    ASSERT_EQ(value("sheet_tab_focus"), QStringLiteral("1")) << context;
    EXPECT_EQ(value("sheet_menu"), QStringLiteral("1")) << context;
    EXPECT_EQ(value("sheet_menu_selected"), QStringLiteral("menu item:Create new sheet")) << context;
    EXPECT_EQ(value("level_menu_parent"), QStringLiteral("push button:Level")) << context;
    EXPECT_EQ(value("exit"), QStringLiteral("0")) << context;
}

// Level 1 as a screen reader hears the keys go round the window: Tab into the status bar tells of
// its help link alone, never of the bar after it; the tables frame, with nothing for the keys at
// this level, is no Tab stop; Return presses "Trade" and "Report" (the dealing stand-in's box).
TEST_F(FirstHourWalk, AReaderHearsTheControlTheKeysReachAndReturnPressesTheToolbar)
{
    const auto seen = Walk("focusreads", {standIn("libStandInDealing.so"), standIn("libStandInQuotes.so"),
                                          standIn("libStandInTables.so"), standIn("libStandInTransport.so")});
    if (displayFailed)
        GTEST_SKIP() << "the X server did not start";
    auto value = [&](const char* key) { return seen.value(QLatin1String(key)); };
    ASSERT_EQ(value("form"), QStringLiteral("1")) << context;
    EXPECT_EQ(value("level_first"), QStringLiteral("1")) << context;
    EXPECT_EQ(value("help_told"), QStringLiteral("link:Help F1")) << context;
    const QStringList met = value("tab_met").split(QLatin1Char('|'));
    EXPECT_TRUE(met.contains(QStringLiteral("link:Help F1"))) << context;
    for (const QString& stop : met)
        EXPECT_FALSE(stop.endsWith(QStringLiteral(":Tables"))) << context;
    EXPECT_EQ(value("trade_by_return"), QStringLiteral("1")) << context;
    EXPECT_EQ(value("report_by_return"), QStringLiteral("1")) << context;
    EXPECT_EQ(value("exit"), QStringLiteral("0")) << context;
}

// Six sessions that each go to level 2 and open the news viewer, About, Settings, the information
// page's web tab (Qt WebEngine) and the message list, then close the session. The first session
// loads what stays for the process's life (WebEngine above all); the five after it must leave
// next to nothing behind: a closed session's windows, views and components are released.
TEST_F(FirstHourWalk, SessionsAfterTheFirstLeaveNoMemoryBehind)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "AddressSanitizer keeps freed memory in quarantine: the resident size says nothing about what a session keeps";
#endif
    QDir().mkpath(folder.Path("Plugins"));
    ASSERT_TRUE(QFile::copy(QStringLiteral(QUILL_WEBVIEW_PLUGIN), folder.Path("Plugins/libQuillWebView.so")));
    QMap<QString, QString> env {{QStringLiteral("QUILL_STANDIN_NEWS_JSON"), QStringLiteral(QUILL_NEWS_FEED)},
                                {QStringLiteral("QUILL_STANDIN_NEWS_AUTO"), QStringLiteral("1")},
                                {QStringLiteral("QUILL_STANDIN_TRANSPORT"), QStringLiteral(QUILL_TRANSPORT_STATES)},
                                {QStringLiteral("QUILL_WALK_SESSIONS"), QStringLiteral("6")}};
    // Chromium's sandbox refuses root.
    if (::geteuid() == 0)
        env.insert(QStringLiteral("QTWEBENGINE_DISABLE_SANDBOX"), QStringLiteral("1"));
    timeoutMs = 840000;
    const auto seen = Walk("memory",
                           {{QStringLiteral(QUILL_LINDBRAE_LIBRARY), "libLindbrae.so"},
                            {QStringLiteral(QUILL_QUORVEX_LIBRARY), "libQuorvex.so"}, standIn("libStandInDealing.so"),
                            standIn("libStandInNews.so"), standIn("libStandInQuotes.so"), standIn("libStandInTables.so"),
                            standIn("libStandInTransport.so")},
                           0, env);
    if (displayFailed)
        GTEST_SKIP() << "the X server did not start";
    // Every session opened every window and closed.
    for (int session = 1; session <= 6; ++session)
        ASSERT_EQ(seen.value(QStringLiteral("windows_session%1").arg(session)), QStringLiteral("news,about,settings,webtab,messages"))
            << "session " << session << "\n" << context;
    const qint64 first = seen.value(QStringLiteral("rss_session1")).toLongLong();
    const qint64 last = seen.value(QStringLiteral("rss_session6")).toLongLong();
    ASSERT_GT(first, 0) << context;
    ASSERT_GT(last, 0) << context;
    RecordProperty("rss_login_kb", seen.value(QStringLiteral("rss_login")).toStdString());
    RecordProperty("rss_session1_kb", std::to_string(first));
    RecordProperty("rss_session6_kb", std::to_string(last));
    // Less than 20 MB over five sessions, as a user would expect of a terminal left running for
    // a day; a session that kept its windows would add tens of MB each.
    EXPECT_LT(last - first, 20 * 1024) << "kB after session 1: " << first << ", after session 6: " << last << "\n" << context;
}

} // namespace
