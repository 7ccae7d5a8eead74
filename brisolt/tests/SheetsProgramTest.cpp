// The level-5 work sheets in the program as a user meets them: a fresh folder with the program,
// libBrisolt.so, the dealing, news and tables stand-ins and the sheets driver, HOME inside it, the
// account "demo" at trader level 5. The first run adds a sheet, places a chart in the default
// sheet's empty frame, renames the new sheet, goes to level 4 and back and exits; the second run
// finds the sheets again.
#include "driver/ProgramFolder.h"
#include "common_data/tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>

namespace {

class SheetsProgramTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        QString failed;
        ASSERT_TRUE(folder.Prepare({
            {QStringLiteral(QUILL_BRISOLT_LIBRARY), "libBrisolt.so"},
            {QStringLiteral(QUILL_SHEETS_DRIVER_LIBRARY), "libSheetsDriver.so"},
            {QStringLiteral(QUILL_STAND_IN_DIR "/libStandInDealing.so"), "libStandInDealing.so"},
            {QStringLiteral(QUILL_STAND_IN_DIR "/libStandInNews.so"), "libStandInNews.so"},
            {QStringLiteral(QUILL_STAND_IN_DIR "/libStandInTables.so"), "libStandInTables.so"},
        }, &failed)) << failed.toStdString();
        ASSERT_TRUE(folder.Write("accounts.json", R"({"accounts": [{"name": "demo", "password": "demo", "id": 7,
            "level": 5, "serviceLevel": 1, "nextServiceLevel": 1, "kind": 0}]})"));
    }

    driver::ProgramFolder::Result Run(const char* step)
    {
        QProcessEnvironment env = folder.Environment();
        env.insert(QStringLiteral("QUILL_LOGIN_USER"), QStringLiteral("demo"));
        env.insert(QStringLiteral("QUILL_LOGIN_PASSWORD"), QStringLiteral("demo"));
        env.insert(QStringLiteral("QUILL_SHEETS_STEP"), QLatin1String(step));
        env.insert(QStringLiteral("QUILL_SHEETS_INFO"), folder.Path(step));
        env.insert(QStringLiteral("QUILL_STANDIN_DEALING_ACCOUNTS"), folder.Path("accounts.json"));
        env.insert(QStringLiteral("QUILL_STANDIN_FRAMES_LOG"), folder.Path("frames.txt"));
        return folder.Run(env, 120000);
    }

    // xmllint's answer to the XPath expression on the account's desktop.
    QString Query(const QString& path) const
    {
        QStringList desktops;
        for (QDirIterator it(folder.Root(), {QStringLiteral("userdesktop.xml")}, QDir::Files, QDirIterator::Subdirectories);
             it.hasNext();)
            desktops << it.next();
        if (desktops.size() != 1)
            return QStringLiteral("desktops: %1").arg(desktops.size());
        return testsupport::xpath(desktops[0], path);
    }

    driver::ProgramFolder folder;
};

TEST_F(SheetsProgramTest, SheetsSurviveTheLevelChangeAndTheNextLogin)
{
    const driver::ProgramFolder::Result built = Run("build");
    ASSERT_EQ(built.status, QProcess::NormalExit) << built.out.toStdString();
    EXPECT_EQ(built.code, 0) << built.out.toStdString();
    EXPECT_EQ(folder.Lines("build").join(QLatin1Char(';')).toStdString(),
              "in=1;tabs=Velmora|Sheet 1;current=1;placed=1;renamed=1;back=1 Velmora|Mine;chart=1")
        << built.out.toStdString();
    // The central button made a window of the chart component for the new frame.
    EXPECT_FALSE(folder.Lines("frames.txt").filter(QRegularExpression(QStringLiteral("^Graphics Modern 5003 \\d+$"))).isEmpty());

    const struct {
        const char* query;
        const char* answer;
    } queries[] = {
        {"count(/MainWindow/Level5Desktop/RootCamomile)", "2"},
        {"count(/MainWindow/Level5Desktop/RootCamomile[@TabName='Mine'])", "1"},
        {"string(/MainWindow/Level5Desktop/@ActivePage)", "1"},
        {"count(/MainWindow/Level5Desktop/RootCamomile[1]//Component[contains(@FName,'Graphics')])", "1"},
        {"count(/MainWindow/Level5Desktop/RootCamomile[1]//Component[@FName='QuoteModernTable'])", "1"},
    };
    for (const auto& q : queries)
        EXPECT_EQ(Query(QLatin1String(q.query)).toStdString(), q.answer) << q.query;

    const driver::ProgramFolder::Result checked = Run("check");
    ASSERT_EQ(checked.status, QProcess::NormalExit) << checked.out.toStdString();
    EXPECT_EQ(checked.code, 0) << checked.out.toStdString();
    EXPECT_EQ(folder.Lines("check").join(QLatin1Char(';')).toStdString(), "in=1;tabs=Velmora|Mine")
        << checked.out.toStdString();
}

} // namespace
