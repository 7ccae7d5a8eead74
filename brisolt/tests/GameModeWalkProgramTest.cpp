// Game mode walked from outside (data/gamemode_walk.py): an X server of its own with openbox, the
// controls found by their accessible names through AT-SPI and pressed as a user presses them.
// "For experienced" opens level 5, whose work sheet has no dealing panel: every trading step still
// answers where the user sees it, the box of the answers takes the keys a user presses for it and
// ends with its session, and the trade table closes the positions. "For beginning" shows the panel: after three trades, a close and
// the report, every row of the report is on the screen with its amounts. Without an X server,
// xdotool or the accessibility bus the cases are skipped and say which tool is missing.
#include "driver/ProgramFolder.h"
#include "common_data/tests/support/WindowWalk.h"

#include <QRegularExpression>
#include <QStringList>

#include <gtest/gtest.h>

namespace {

using driver::standIn;
using driver::Library;

class GameModeWalk : public testsupport::WalkTest {
protected:
    QMap<QString, QString> Walk(const char* scenario)
    {
        QString failed;
        const std::vector<Library> libraries = {
            {QStringLiteral(QUILL_BRISOLT_LIBRARY), "libBrisolt.so"}, {QStringLiteral(QUILL_TAMVELD_LIBRARY), "libTamveld.so"},
            standIn("libStandInDealing.so"),                           standIn("libStandInGameServer.so"),
            standIn("libStandInQuotes.so"),                            standIn("libStandInTables.so")};
        EXPECT_TRUE(folder.Prepare(libraries, &failed)) << failed.toStdString();
        const int port = driver::bindLoopback(0);
        EXPECT_NE(port, 0);
        EXPECT_TRUE(testsupport::writeGameConfig(folder, port));
        folder.Write("prices.txt", "EUR 1.3000\nGBP 1.5500\nXAGUSD 25.50\n");
        QProcessEnvironment env = testsupport::walkEnvironment(folder);
        env.insert(QStringLiteral("QUILL_STANDIN_PRICES"), folder.Path("prices.txt"));
        env.insert(QStringLiteral("QUILL_STANDIN_DEALING_REQUESTS"), folder.Path("requests.txt"));
        env.insert(QStringLiteral("QUILL_WALK_SUPPORT_DIR"), QStringLiteral(QUILL_WALK_SUPPORT_DIR));
        return RunWalk(folder, env, QStringLiteral(QUILL_GAMEMODE_WALK),
                                                              {QLatin1String(scenario)}, 400000, QStringLiteral("gamemode_"));
    }

    driver::ProgramFolder folder;
};

// Level 5 starts without the dealing panel: Trade, a double click on a quote and Report answer in
// the dealing component's box, and "Launch application" says which application would start.
TEST_F(GameModeWalk, ForExperiencedEveryTradeAnswersWithoutThePanel)
{
    const auto seen = Walk("experienced");
    if (displayFailed)
        GTEST_SKIP() << "the X server did not start";
    auto value = [&](const char* key) { return seen.value(QLatin1String(key)); };
    ASSERT_EQ(value("game"), QStringLiteral("1")) << context;
    EXPECT_EQ(value("level"), QStringLiteral("5")) << context;
    EXPECT_EQ(value("panel"), QStringLiteral("0")) << context;
    // The session's first box says where level 5 closes positions, naming the trade table.
    EXPECT_TRUE(value("trade").startsWith(QStringLiteral("Position opened: EUR/USD 0.1 lot at 1.3000 /  / At this level Close "
                                                         "Position is off: positions are closed in the trade table. Choose "
                                                         "Add Component, then \"")))
        << context;
    EXPECT_EQ(value("row_trade"), QStringLiteral("Position opened: GBP/USD 0.1 lot at 1.5500")) << context;
    // The report in words, then its two lines, newest first.
    EXPECT_TRUE(value("report").startsWith(QStringLiteral("Report received: 2 lines, deposit "))) << context;
    EXPECT_TRUE(value("report").contains(QStringLiteral(" / New trade, GBP/USD, 0.1 lot at 1.5500, commission -")))
        << context;
    EXPECT_EQ(value("report_lines"), QStringLiteral("2")) << context;
    ASSERT_EQ(value("analytics"), QStringLiteral("1")) << context;
    ASSERT_EQ(value("launch_buttons"), QStringLiteral("2")) << context;
    EXPECT_TRUE(value("launch0").startsWith(QStringLiteral("Trading Central|The dealing stand-in has no Trading Central")))
        << context;
    EXPECT_TRUE(value("launch1").startsWith(QStringLiteral("Mood Indicator|The dealing stand-in has no Mood Indicator")))
        << context;
    const QStringList requests = folder.Lines("requests.txt");
    EXPECT_TRUE(requests.contains(QStringLiteral("16047 0"))) << context;
    EXPECT_TRUE(requests.contains(QStringLiteral("16047 2"))) << context;
}

// Two double clicks on two quote rows, the second while the box of the first is up, then Return:
// each answer gave the box the keys, so the Return closed it and booked no third trade; Escape
// closes it too.
TEST_F(GameModeWalk, ReturnOnTheBoxClosesItAndTradesNothing)
{
    const auto seen = Walk("keys");
    if (displayFailed)
        GTEST_SKIP() << "the X server did not start";
    auto value = [&](const char* key) { return seen.value(QLatin1String(key)); };
    ASSERT_EQ(value("game"), QStringLiteral("1")) << context;
    EXPECT_EQ(value("level"), QStringLiteral("5")) << context;
    EXPECT_TRUE(value("first").startsWith(QStringLiteral("Position opened: GBP/USD 0.1 lot at 1.5500 /  / At this level"))) << context;
    EXPECT_EQ(value("second"), QStringLiteral("Position opened: EUR/USD 0.1 lot at 1.3000")) << context;
    EXPECT_EQ(value("first_keys"), QStringLiteral("1")) << context;
    EXPECT_EQ(value("second_keys"), QStringLiteral("1")) << context;
    EXPECT_EQ(value("closed_by_return"), QStringLiteral("1")) << context;
    EXPECT_EQ(value("box_after_return"), QStringLiteral("0")) << context;
    // Two deals in the report, and two trades asked for in all.
    EXPECT_TRUE(value("report").startsWith(QStringLiteral("Report received: 2 lines, deposit "))) << context;
    EXPECT_EQ(value("report_keys"), QStringLiteral("1")) << context;
    EXPECT_EQ(value("closed_by_escape"), QStringLiteral("1")) << context;
    EXPECT_EQ(folder.Lines("requests.txt").filter(QRegularExpression(QStringLiteral("^16015 open"))).size(), 2) << context;
}

// At level 5 the trade table is where positions close: placed on the sheet by the name the first
// box gives, it lists the position; a double click closes it, and Return on a row the next one.
TEST_F(GameModeWalk, ForExperiencedClosesAPositionFromTheTradeTable)
{
    const auto seen = Walk("close");
    if (displayFailed)
        GTEST_SKIP() << "the X server did not start";
    auto value = [&](const char* key) { return seen.value(QLatin1String(key)); };
    ASSERT_EQ(value("game"), QStringLiteral("1")) << context;
    EXPECT_EQ(value("level"), QStringLiteral("5")) << context;
    EXPECT_NE(value("table_name"), QStringLiteral("none")) << context;
    ASSERT_EQ(value("placed"), QStringLiteral("placed")) << context;
    EXPECT_EQ(value("positions"), QStringLiteral("GBP/USD")) << context;
    EXPECT_TRUE(value("closed").startsWith(QStringLiteral("Position closed: GBP/USD 0.1 lot at 1.5500, profit "))) << context;
    EXPECT_EQ(value("positions_after"), QStringLiteral("none")) << context;
    EXPECT_TRUE(value("closed_by_return").startsWith(QStringLiteral("Position closed: EUR/USD 0.1 lot at 1.3000, profit ")))
        << context;
    EXPECT_EQ(value("positions_end"), QStringLiteral("none")) << context;
    const QStringList requests = folder.Lines("requests.txt");
    EXPECT_TRUE(requests.contains(QStringLiteral("16015 close GBP/USD"))) << context;
    EXPECT_TRUE(requests.contains(QStringLiteral("16015 close EUR/USD"))) << context;
}

// The box of a game session ends with it: after Close Session and a login as "demo" none is left.
// "demo" keeps the level it was switched to through Close Session and the next login.
TEST_F(GameModeWalk, TheBoxEndsWithTheSessionAndDemoKeepsItsLevel)
{
    const auto seen = Walk("session");
    if (displayFailed)
        GTEST_SKIP() << "the X server did not start";
    auto value = [&](const char* key) { return seen.value(QLatin1String(key)); };
    ASSERT_EQ(value("game"), QStringLiteral("1")) << context;
    ASSERT_TRUE(value("trade").startsWith(QStringLiteral("Position opened: GBP/USD"))) << context;
    EXPECT_EQ(value("close_session"), QStringLiteral("1")) << context;
    EXPECT_EQ(value("form"), QStringLiteral("1")) << context;
    EXPECT_EQ(value("box_at_form"), QStringLiteral("0")) << context;
    ASSERT_EQ(value("demo"), QStringLiteral("1")) << context;
    EXPECT_EQ(value("box_demo"), QStringLiteral("0")) << context;
    EXPECT_EQ(value("level_first"), QStringLiteral("1")) << context;
    EXPECT_EQ(value("level_switched"), QStringLiteral("3")) << context;
    EXPECT_EQ(value("demo_again"), QStringLiteral("1")) << context;
    EXPECT_EQ(value("level_again"), QStringLiteral("3")) << context;
}

// Three trades, a close and the report at level 1: every row of the panel's report is on the
// screen, newest first, its columns side by side, each row with what it did to the deposit. The
// quote table names the instruments as the game server's list does.
TEST_F(GameModeWalk, TheReportShowsEveryRowWithItsAmounts)
{
    const auto seen = Walk("report");
    if (displayFailed)
        GTEST_SKIP() << "the X server did not start";
    auto value = [&](const char* key) { return seen.value(QLatin1String(key)); };
    ASSERT_EQ(value("game"), QStringLiteral("1")) << context;
    EXPECT_EQ(value("level"), QStringLiteral("1")) << context;
    // Silver reads "Silver" in the quote table as on the chart's strip: the game server's list
    // names it so.
    EXPECT_EQ(value("quote_names"), QStringLiteral("EUR/USD|GBP/USD|Silver")) << context;
    ASSERT_EQ(value("panel"), QStringLiteral("1")) << context;
    // Three trades of EUR/USD make one position of 0.3 lot, which the close closes whole.
    EXPECT_EQ(value("positions"), QStringLiteral("1")) << context;
    EXPECT_EQ(value("deposit_traded"), QStringLiteral("4998.80")) << context;
    EXPECT_TRUE(value("close_answer").startsWith(QStringLiteral("Position closed: EUR/USD 0.3 lot at 1.3000"))) << context;
    EXPECT_EQ(value("answer_boxes"), QStringLiteral("0")) << context;
    ASSERT_EQ(value("table"), QStringLiteral("1")) << context;
    EXPECT_EQ(value("headers"), QStringLiteral("Deal|Instrument|Lots|Price|Commission|Profit|Deposit")) << context;
    const int rows = value("rows").toInt();
    EXPECT_GE(rows, 6) << context;
    EXPECT_EQ(value("rows_shown"), value("rows")) << context;
    EXPECT_EQ(value("report_answer"), QStringLiteral("Report received: %1 lines, deposit %2").arg(rows).arg(value("deposit")))
        << context;
    // Each row ends with the deposit after it; the newest row's is the account's deposit now. The
    // openings show their commissions, the close at the opening price pays them back.
    const QStringList lines = value("report_rows").split(QLatin1Char('|'));
    ASSERT_EQ(lines.size(), rows) << context;
    EXPECT_TRUE(lines.front().endsWith(QLatin1Char(' ') + value("deposit"))) << context;
    EXPECT_EQ(lines.front(), QStringLiteral("Commission payback EUR/USD 0.3 1.3000 1.20 0.00 5000.00")) << context;
    EXPECT_EQ(lines.back(), QStringLiteral("New trade EUR/USD 0.1 1.3000 -0.40 0.00 4999.60")) << context;
    EXPECT_EQ(lines.filter(QStringLiteral(" -0.40 0.00 ")).size(), 3) << context;
    // The columns sit together, each as wide as its texts: the last takes no room it does not need.
    const QStringList widths = value("column_widths").split(QLatin1Char(','), Qt::SkipEmptyParts);
    ASSERT_EQ(widths.size(), 7) << context;
    for (const QString& width : widths) {
        EXPECT_GT(width.toInt(), 0) << context;
        EXPECT_LE(width.toInt(), 200) << context;
    }
}

} // namespace
