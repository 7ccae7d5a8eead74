// A new user's first run of the real program, walked from outside as a user walks it: an X server
// of its own with a window manager, the keyboard and mouse through xdotool, the controls found by
// their accessible names through AT-SPI (data/firstrun_walk.py). Nothing of the test runs inside
// the program; what the walk saw, the dealing component's request log, the exit code and the
// game port tell whether the first run works. Without an X server, xdotool or the accessibility
// bus the test is skipped and says which tool is missing.
#include "driver/ProgramFolder.h"
#include "common_data/tests/support/WindowWalk.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#include <gtest/gtest.h>

namespace {

class FirstRunWalk : public testsupport::WalkTest {};

TEST_F(FirstRunWalk, RefusedLoginDemoTradeGameModeForBeginningTradeReportCloseAndExitAsAUser)
{
    driver::ProgramFolder folder;
    QString failed;
    ASSERT_TRUE(folder.Prepare({{QStringLiteral(QUILL_BRISOLT_LIBRARY), "libBrisolt.so"},
                                {QStringLiteral(QUILL_TAMVELD_LIBRARY), "libTamveld.so"},
                                {QStringLiteral(QUILL_QUORVEX_LIBRARY), "libQuorvex.so"},
                                {QStringLiteral(QUILL_STAND_IN_DIR "/libStandInDealing.so"), "libStandInDealing.so"},
                                {QStringLiteral(QUILL_STAND_IN_DIR "/libStandInGameServer.so"), "libStandInGameServer.so"},
                                {QStringLiteral(QUILL_STAND_IN_DIR "/libStandInQuotes.so"), "libStandInQuotes.so"}},
                               &failed))
        << failed.toStdString();
    const int port = driver::bindLoopback(0);
    ASSERT_NE(port, 0);
    ASSERT_TRUE(testsupport::writeGameConfig(folder, port));
    ASSERT_TRUE(folder.Write("prices.txt", "EUR 1.3000\nGBP 1.5500\n"));
    ASSERT_TRUE(folder.Write("accounts.json", R"({"accounts": [{"name": "demo", "password": "demo", "id": 1, "level": 1}]})"));

    QProcessEnvironment env = testsupport::walkEnvironment(folder);
    env.insert(QStringLiteral("QUILL_STANDIN_PRICES"), folder.Path("prices.txt"));
    env.insert(QStringLiteral("QUILL_STANDIN_DEALING_ACCOUNTS"), folder.Path("accounts.json"));
    env.insert(QStringLiteral("QUILL_STANDIN_DEALING_REQUESTS"), folder.Path("requests.txt"));

    const testsupport::WalkRun run = testsupport::runWalk(folder, env, QStringLiteral(QUILL_FIRSTRUN_WALK), {}, 200000,
                                                          QStringLiteral("firstrun_walk_"));
    const std::string& context = run.context;
    ASSERT_TRUE(run.normalExit) << context;
    const QMap<QString, QString>& seen = run.seen;
    if (run.displayFailed)
        GTEST_SKIP() << "the X server did not start";
    ASSERT_EQ(run.exitCode, 0) << context;

    // What the user saw: the form, the refusal box by its title, the game account's window titled
    // for game mode, the status bar connected, level 1 on the tool bar, and the exit.
    const QString log = folder.Lines("requests.txt").join(QLatin1Char('\n'));
    EXPECT_EQ(seen.value(QStringLiteral("form")), QStringLiteral("1")) << context;
    EXPECT_EQ(seen.value(QStringLiteral("title_login")), QStringLiteral("Velmora")) << context;
    EXPECT_EQ(seen.value(QStringLiteral("refused")), QStringLiteral("1")) << context;
    // One Return, one login, one box; then the right password, and the way into game mode logs
    // nobody in.
    EXPECT_EQ(seen.value(QStringLiteral("refused_boxes")), QStringLiteral("1")) << context;
    EXPECT_EQ(seen.value(QStringLiteral("refused_again")), QStringLiteral("0")) << context;
    EXPECT_EQ(seen.value(QStringLiteral("logins_at_game")), QStringLiteral("2")) << context;
    // "demo" deals nowhere: Trade answers with a box that says how to trade in the demo, and the
    // dealing panel says it too; Close Session leads back to the login form.
    EXPECT_EQ(seen.value(QStringLiteral("demo_in")), QStringLiteral("1")) << context;
    EXPECT_EQ(seen.value(QStringLiteral("demo_box")), QStringLiteral("1")) << context;
    const QString demoText = seen.value(QStringLiteral("demo_box_text"));
    EXPECT_TRUE(demoText.startsWith(QLatin1String("Trade: the account \"demo\" books no deals. In the demo, trades are made in game mode.")))
        << context;
    EXPECT_TRUE(demoText.contains(QLatin1String("Close Session, then \"Enter the platform without registering\""))) << context;
    EXPECT_EQ(seen.value(QStringLiteral("demo_panel_answer")), QStringLiteral("Trade: not booked (trades are made in game mode)"))
        << context;
    EXPECT_EQ(seen.value(QStringLiteral("demo_box_closed")), QStringLiteral("1")) << context;
    EXPECT_EQ(seen.value(QStringLiteral("demo_closed")), QStringLiteral("1")) << context;
    EXPECT_EQ(seen.value(QStringLiteral("beginning")), QStringLiteral("1")) << context;
    EXPECT_EQ(seen.value(QStringLiteral("game")), QStringLiteral("1")) << context;
    EXPECT_EQ(seen.value(QStringLiteral("title_game")), QStringLiteral("Velmora - Game Mode")) << context;
    EXPECT_EQ(seen.value(QStringLiteral("status")), QStringLiteral("Connected to server")) << context;
    EXPECT_EQ(seen.value(QStringLiteral("level")), QStringLiteral("1")) << context;
    EXPECT_EQ(seen.value(QStringLiteral("close_enabled")), QStringLiteral("1")) << context;
    EXPECT_EQ(seen.value(QStringLiteral("confirm")), QStringLiteral("1")) << context;
    EXPECT_EQ(seen.value(QStringLiteral("exit")), QStringLiteral("0")) << context;
    // The dealing window's frame tells the same: the game account at level 1, its position after
    // the trade and none after the close, the server's last answer, the deposit of the report.
    EXPECT_TRUE(seen.value(QStringLiteral("panel_account")).startsWith(QLatin1String("game"))) << context;
    EXPECT_TRUE(seen.value(QStringLiteral("panel_account")).endsWith(QLatin1String(" (game mode, level 1)"))) << context;
    EXPECT_EQ(seen.value(QStringLiteral("panel_positions")), QStringLiteral("1")) << context;
    // The server's answers in words, and the report as rows: deal, instrument, lots, price, profit.
    EXPECT_EQ(seen.value(QStringLiteral("panel_answer")), QStringLiteral("Position opened: EUR/USD 0.1 lot at 1.3000")) << context;
    EXPECT_EQ(seen.value(QStringLiteral("panel_report_answer")), QStringLiteral("Report received: 1 line, deposit 4999.60"))
        << context;
    // The row with the commission it cost, its profit and the deposit after it.
    EXPECT_EQ(seen.value(QStringLiteral("panel_report_rows")), QStringLiteral("New trade EUR/USD 0.1 1.3000 -0.40 0.00 4999.60"))
        << context;
    EXPECT_EQ(seen.value(QStringLiteral("panel_deposit")), QStringLiteral("4999.60")) << context;
    EXPECT_EQ(seen.value(QStringLiteral("panel_positions_closed")), QStringLiteral("0")) << context;
    EXPECT_TRUE(seen.value(QStringLiteral("panel_close_answer")).startsWith(QLatin1String("Position closed: EUR/USD 0.1 lot at 1.3000, profit ")))
        << context;

    // What the dealing component did on the game server: the refusal, the game account at level
    // 1, the price and the deal of 0.1 lot, the report with the deposit less the commission, the
    // close and the connection's end.
    for (const char* expected : {"16062 Login demo", "16062 LoginWithoutRegistration 1", "3578 1", "3188 0 outcome 0", " level 1 deposit 5000",
                                 "16015 open", "151 price instrument 1", "191 deal instrument 1 lot 0.1",
                                 "16050 5 report", "198 report 3 initial deposit 5000 deposit 4999.6", "16015 close",
                                 "3578 0"})
        EXPECT_TRUE(log.contains(QLatin1String(expected))) << expected << "\n" << context;
    // The game server let its port go.
    EXPECT_EQ(driver::bindLoopback(port, true), port);

    // Account data is its user's alone: after the login, the game session and the exit, no file of
    // it, and no folder holding one, is open to other users.
    const QStringList accountData = {"properties.rdd", "properties.xml", "logins.rdd", "userdesktop.xml", "maindesktop.xml",
                                     "shownHints.xml", "HighlightProperties.rdd", "loadedMessages.xml", "Quorvex.xml"};
    const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup
        | QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
    QStringList accountFiles;
    QStringList open;
    QDirIterator files(folder.Root(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QFileInfo file(files.next());
        if (!accountData.contains(file.fileName()) && !file.path().contains(QLatin1String("/Messages/")))
            continue;
        accountFiles << file.fileName();
        if (file.permissions() & others)
            open << file.filePath();
        if (QFileInfo(file.path()).permissions() & others)
            open << file.path() + QLatin1Char('/');
    }
    // The message store's policies of the game account are among them, written by Quorvex at the
    // exit: the check sees a real file.
    EXPECT_TRUE(accountFiles.contains(QLatin1String("userdesktop.xml"))) << accountFiles.join(QLatin1Char(' ')).toStdString();
    EXPECT_TRUE(accountFiles.contains(QLatin1String("Quorvex.xml"))) << accountFiles.join(QLatin1Char(' ')).toStdString();
    EXPECT_TRUE(open.isEmpty()) << open.join(QLatin1Char('\n')).toStdString();
    // The pictures of the steps were taken (kept in the temporary folder for a look).
    for (const char* name : {"step2_demo_trade.png", "step2_game.png", "step3_trade.png", "step3_report.png", "step4_closed.png"})
        EXPECT_TRUE(QFile::exists(folder.Path("shots") + QLatin1Char('/') + QLatin1String(name))) << name;
}

} // namespace
