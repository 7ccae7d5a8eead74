// The chart tab in the program as a user runs it: a fresh folder with the program, libBrisolt.so,
// libLindbrae.so, the dealing, news, quotes and tables stand-ins and the chart driver, HOME inside
// it, the account "demo" at trader level 2, a price file with EURUSD. The driver logs in, reads the
// instrument strip, appends a higher EURUSD price and waits for the up arrow, opens
// the news viewer from the chart's corner, picks the second instrument and exits.
#include "driver/ProgramFolder.h"
#include "common_data/tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>

namespace {

class ChartProgramTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        QString failed;
        ASSERT_TRUE(folder.Prepare({
            {QStringLiteral(QUILL_BRISOLT_LIBRARY), "libBrisolt.so"},
            {QStringLiteral(QUILL_LINDBRAE_LIBRARY), "libLindbrae.so"},
            {QStringLiteral(QUILL_CHART_DRIVER_LIBRARY), "libChartDriver.so"},
            {QStringLiteral(QUILL_STAND_IN_DIR "/libStandInDealing.so"), "libStandInDealing.so"},
            {QStringLiteral(QUILL_STAND_IN_DIR "/libStandInNews.so"), "libStandInNews.so"},
            {QStringLiteral(QUILL_STAND_IN_DIR "/libStandInQuotes.so"), "libStandInQuotes.so"},
            {QStringLiteral(QUILL_STAND_IN_DIR "/libStandInTables.so"), "libStandInTables.so"},
        }, &failed)) << failed.toStdString();
        QFile accounts(Path("accounts.json"));
        ASSERT_TRUE(accounts.open(QIODevice::WriteOnly));
        QFile prices(Path("prices.txt"));
        ASSERT_TRUE(prices.open(QIODevice::WriteOnly));
        prices.write("EURUSD 1.3000\n");
        accounts.write(R"({"accounts": [{"name": "demo", "password": "demo", "id": 7, "level": 2,
                          "serviceLevel": 1, "nextServiceLevel": 1, "kind": 0}]})");
    }

    QString Path(const char* name) const { return folder.Path(name); }

    QStringList Lines(const char* name) const { return folder.Lines(name); }

    driver::ProgramFolder folder;
};

TEST_F(ChartProgramTest, TheStripShowsTheInstrumentsAndTheNewsViewerFollowsTheChart)
{
    QProcessEnvironment env = folder.Environment();
    env.insert(QStringLiteral("QUILL_LOGIN_USER"), QStringLiteral("demo"));
    env.insert(QStringLiteral("QUILL_LOGIN_PASSWORD"), QStringLiteral("demo"));
    env.insert(QStringLiteral("QUILL_CHART_INFO"), Path("info.txt"));
    env.insert(QStringLiteral("QUILL_STANDIN_DEALING_ACCOUNTS"), Path("accounts.json"));
    env.insert(QStringLiteral("QUILL_STANDIN_NEWS_JSON"), QStringLiteral(QUILL_NEWS_FEED));
    env.insert(QStringLiteral("QUILL_STANDIN_NEWS_LOG"), Path("news.txt"));
    env.insert(QStringLiteral("QUILL_STANDIN_FRAMES_LOG"), Path("frames.txt"));
    env.insert(QStringLiteral("QUILL_STANDIN_PRICES"), Path("prices.txt"));
    const driver::ProgramFolder::Result run = folder.Run(env, 120000);
    const QString& out = run.out;
    ASSERT_EQ(run.status, QProcess::NormalExit) << out.toStdString();
    EXPECT_EQ(run.code, 0) << out.toStdString();

    EXPECT_EQ(Lines("info.txt"), (QStringList {"in=1", "buttons=EUR/USD|GBP/USD|USD/JPY", "arrow=up", "news=1", "follows=1"}))
        << out.toStdString();
    // The corner's "News" asked the main window to show the news, which it did.
    EXPECT_EQ(Lines("news.txt").filter(QStringLiteral("3575 ")), QStringList {QStringLiteral("3575 1 0")});
    // Each chart was handed its instrument with the period of a chart item.
    const QStringList frames = Lines("frames.txt");
    for (const char* name : {"EURUSD", "GBPUSD", "USDJPY"})
        EXPECT_EQ(frames.filter(QRegularExpression(QStringLiteral("^Graphics Modern 5007 \\d+ \\d+ %1 I 0 0$").arg(QLatin1String(name)))).size(), 1)
            << name << frames.join('|').toStdString();

    QStringList desktops;
    for (QDirIterator it(folder.Root(), {QStringLiteral("userdesktop.xml")}, QDir::Files, QDirIterator::Subdirectories); it.hasNext();)
        desktops << it.next();
    ASSERT_EQ(desktops.size(), 1);
    const auto count = [&](const QString& path) { return testsupport::xpath(desktops[0], path); };
    EXPECT_EQ(count(QStringLiteral("count(//GraphWithNewsFrameWidget)")), QStringLiteral("1"));
    EXPECT_EQ(count(QStringLiteral("count(//GraphWithNewsFrameWidget/Component[@Instrument])")), QStringLiteral("3"));
    EXPECT_EQ(count(QStringLiteral("count(//GraphWithNewsFrameWidget/Component[@FName='Lindbrae'])")), QStringLiteral("1"));
}

} // namespace
