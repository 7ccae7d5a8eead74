// A new user's first run of the real program, offscreen, from a fresh folder with its own HOME:
// the program, the main window and the game module with the demo partner modules (dealing, game
// data server, quotes). A driver module plays the user (driver/FirstRunDriver.cpp); the test reads
// what it noted, the dealing component's request log and whether the game port is free at the end.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include "driver/ProgramFolder.h"
#include "common_data/tests/support/TestFiles.h"

#include <gtest/gtest.h>

namespace {

class FirstRunProgram : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }
    QString Path(const QString& name) const { return dir.filePath(name); }
    void Copy(const QString& from, const QString& name) { ASSERT_TRUE(QFile::copy(from, Path(name))) << name.toStdString(); }
    void Write(const QString& name, const QByteArray& bytes)
    {
        QFile file(Path(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    QStringList Lines(const QString& name) const { return testsupport::fileLines(Path(name)); }

    QTemporaryDir dir;
};

TEST_F(FirstRunProgram, RefusedLoginGameModeTradeReportCloseAndExit)
{
    Copy(QStringLiteral(QUILL_BIN_DIR "/QuillmarTerminal"), QStringLiteral("QuillmarTerminal"));
    QFile::setPermissions(Path(QStringLiteral("QuillmarTerminal")), QFile::ReadOwner | QFile::ExeOwner | QFile::WriteOwner);
    Copy(QStringLiteral(QUILL_BRISOLT_LIBRARY), QStringLiteral("libBrisolt.so"));
    Copy(QStringLiteral(QUILL_TAMVELD_LIBRARY), QStringLiteral("libTamveld.so"));
    Copy(QStringLiteral(QUILL_FIRSTRUN_DRIVER_LIBRARY), QStringLiteral("libFirstRunDriver.so"));
    for (const char* name : {"libStandInDealing.so", "libStandInGameServer.so", "libStandInQuotes.so"})
        Copy(QStringLiteral(QUILL_STAND_IN_DIR "/") + QLatin1String(name), QLatin1String(name));
    const int port = driver::bindLoopback(0);
    ASSERT_NE(port, 0);
    Write(QStringLiteral("gm.cfg"), "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<File><MFReal><First Address=\"127.0.0.1\" Port=\""
                                        + QByteArray::number(port) + "\"/></MFReal><GMFile FileName=\"GMData.rgm\"/></File>\n");
    Write(QStringLiteral("GMData.rgm"), QByteArray("\0\0\0\1", 4));
    Write(QStringLiteral("prices.txt"), "EUR 1.3000\nGBP 1.5500\n");
    Write(QStringLiteral("accounts.json"), R"({"accounts": [{"name": "demo", "password": "demo", "id": 1, "level": 1}]})");
    QDir().mkpath(Path(QStringLiteral("home")));

    QProcess process;
    auto env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), Path(QStringLiteral("home")));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("QT_QUICK_BACKEND"), QStringLiteral("software"));
    env.insert(QStringLiteral("QUILL_STANDIN_PRICES"), Path(QStringLiteral("prices.txt")));
    env.insert(QStringLiteral("QUILL_STANDIN_DEALING_ACCOUNTS"), Path(QStringLiteral("accounts.json")));
    env.insert(QStringLiteral("QUILL_STANDIN_DEALING_REQUESTS"), Path(QStringLiteral("requests.txt")));
    env.insert(QStringLiteral("QUILL_FIRSTRUN_LOG"), Path(QStringLiteral("requests.txt")));
    env.insert(QStringLiteral("QUILL_FIRSTRUN_INFO"), Path(QStringLiteral("info.txt")));
    env.insert(QStringLiteral("QUILL_FIRSTRUN_SHOT2"), Path(QStringLiteral("game.png")));
    env.insert(QStringLiteral("QUILL_FIRSTRUN_SHOT3"), Path(QStringLiteral("trade.png")));
    process.setProcessEnvironment(env);
    process.setWorkingDirectory(dir.path());
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(Path(QStringLiteral("QuillmarTerminal")), {});
    ASSERT_TRUE(process.waitForFinished(120000)) << process.readAll().toStdString();
    const std::string output = process.readAll().toStdString();
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit) << output;
    EXPECT_EQ(process.exitCode(), 0) << output;

    EXPECT_EQ(Lines(QStringLiteral("info.txt")),
              QStringList({"form=1", "refused=1", "game=1", "traded=1", "reported=1", "closed=1"}))
        << output;
    const QString log = Lines(QStringLiteral("requests.txt")).join(QLatin1Char('\n'));
    for (const char* expected : {"16062 LoginWithoutRegistration 1", "3578 1", "3188 0 outcome 0", " level 1 deposit 5000",
                                 "16015 open", "151 price instrument 1 points 13000", "191 deal instrument 1 lot 0.1 points 13000",
                                 "16050 5 report", "198 report 3 initial deposit 5000 deposit 4999.6", "16015 close",
                                 "214 deposit 5000", "3578 0"})
        EXPECT_TRUE(log.contains(QLatin1String(expected))) << expected << "\n" << log.toStdString();
    // The game server let its port go.
    EXPECT_EQ(driver::bindLoopback(port, true), port);
    EXPECT_TRUE(QFile::exists(Path(QStringLiteral("game.png"))));
    EXPECT_TRUE(QFile::exists(Path(QStringLiteral("trade.png"))));
    // The pictures are kept for a look.
    QFile::remove(QDir::temp().filePath(QStringLiteral("firstrun_game.png")));
    QFile::remove(QDir::temp().filePath(QStringLiteral("firstrun_trade.png")));
    QFile::copy(Path(QStringLiteral("game.png")), QDir::temp().filePath(QStringLiteral("firstrun_game.png")));
    QFile::copy(Path(QStringLiteral("trade.png")), QDir::temp().filePath(QStringLiteral("firstrun_trade.png")));
}

} // namespace
