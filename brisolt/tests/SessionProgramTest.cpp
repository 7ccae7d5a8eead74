// A session driven through the "File" menu in the program as a user runs it: a fresh folder with
// the program, libBrisolt.so, the dealing stand-in and the session driver, HOME inside it. The
// driver logs in, closes the session, logs in again and exits.
#include "driver/ProgramFolder.h"

#include "common_data/tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>

namespace {

class SessionProgramTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        QString failed;
        ASSERT_TRUE(folder.Prepare({
            {QStringLiteral(QUILL_BRISOLT_LIBRARY), "libBrisolt.so"},
            {QStringLiteral(QUILL_SESSION_DRIVER_LIBRARY), "libSessionDriver.so"},
            {QStringLiteral(QUILL_STAND_IN_DIR "/libStandInDealing.so"), "libStandInDealing.so"},
            {QStringLiteral(QUILL_STAND_IN_DIR "/libStandInTables.so"), "libStandInTables.so"},
        }, &failed)) << failed.toStdString();
    }

    QString Path(const char* name) const { return folder.Path(name); }

    QStringList Lines(const char* name) const { return folder.Lines(name); }

    driver::ProgramFolder folder;
};

TEST_F(SessionProgramTest, CloseSessionBringsTheLoginBackAndExitEndsTheProgram)
{
    QProcessEnvironment env = folder.Environment();
    env.insert(QStringLiteral("QUILL_LOGIN_USER"), QStringLiteral("demo"));
    env.insert(QStringLiteral("QUILL_LOGIN_PASSWORD"), QStringLiteral("any"));
    env.insert(QStringLiteral("QUILL_SESSION_INFO"), Path("info.txt"));
    env.insert(QStringLiteral("QUILL_STANDIN_DEALING_REQUESTS"), Path("dealing.txt"));
    env.insert(QStringLiteral("QUILL_STANDIN_FRAMES_LOG"), Path("frames.txt"));
    const driver::ProgramFolder::Result run = folder.Run(env, 90000);
    const QString& out = run.out;
    ASSERT_EQ(run.status, QProcess::NormalExit) << out.toStdString();
    EXPECT_EQ(run.code, 0) << out.toStdString();

    // Logged out, the menu shows neither Change Deposit nor Change Password nor the Instrument
    // Manager.
    EXPECT_EQ(Lines("info.txt"),
              (QStringList {"entries=Manage Trading Account|Deposit Funds|Quotation Mode...|Support by Levels...|"
                            "Information|Feedback|Settings...|Close Session|Exit",
                            "in=1", "closeEnabled=1", "back=1", "again=1"}));
    // The session ended at the dealing module, once, for the account's id.
    EXPECT_EQ(Lines("dealing.txt").filter(QStringLiteral("16024")), QStringList {QStringLiteral("16024 1")});

    QStringList desktops;
    for (QDirIterator it(folder.Root(), {QStringLiteral("userdesktop.xml")}, QDir::Files, QDirIterator::Subdirectories); it.hasNext();)
        desktops << it.next();
    ASSERT_EQ(desktops.size(), 1) << desktops.join(QLatin1Char(' ')).toStdString();
    EXPECT_TRUE(desktops[0].endsWith(QStringLiteral("/demo/userdesktop.xml"))) << desktops[0].toStdString();
    EXPECT_EQ(testsupport::xpath(desktops[0], QStringLiteral("name(/*)")), QStringLiteral("MainWindow"));

    // The Home desktop was saved with the session and restored at the next login: one sheet with
    // the dealing window's own element, which the dealing window read back.
    const auto count = [&](const QString& path) { return testsupport::xpath(desktops[0], path); };
    EXPECT_EQ(count(QStringLiteral("count(/MainWindow/ComponentsPage/RootCamomile)")), QStringLiteral("1"));
    EXPECT_EQ(count(QStringLiteral("count(//Component[@FName='DealingModern'])")), QStringLiteral("1"));
    EXPECT_EQ(count(QStringLiteral("count(//Component[@FName='QuoteModernTable'])")), QStringLiteral("1"));
    const QStringList frames = Lines("frames.txt");
    const qsizetype saved = frames.indexOf(QRegularExpression(QStringLiteral("DealingModern 3021 .*")));
    const qsizetype restored = frames.indexOf(QRegularExpression(QStringLiteral("DealingModern 3020 .* DealingModern")));
    EXPECT_GE(saved, 0) << frames.join('|').toStdString();
    EXPECT_GT(restored, saved) << frames.join('|').toStdString();
    // Each desktop's tables view announced its quote window to the quote table once, by the key
    // the table wrote back.
    const QStringList quoteWindows = frames.filter(QRegularExpression(QStringLiteral("^QuoteModernTable 5003 ")));
    const QStringList attached = frames.filter(QRegularExpression(QStringLiteral("^QuoteModernTable 3599 ")));
    EXPECT_EQ(quoteWindows.size(), 2) << frames.join('|').toStdString();
    ASSERT_EQ(attached.size(), quoteWindows.size()) << frames.join('|').toStdString();
    for (qsizetype i = 0; i < attached.size(); ++i)
        EXPECT_EQ(attached[i].section(QLatin1Char(' '), 2), quoteWindows[i].section(QLatin1Char(' '), 2));
    // Every window the frames asked for was given back.
    EXPECT_EQ(frames.filter(QRegularExpression(QStringLiteral(" 5003 "))).size(),
              frames.filter(QRegularExpression(QStringLiteral(" 5004 "))).size()) << frames.join('|').toStdString();
}

} // namespace
