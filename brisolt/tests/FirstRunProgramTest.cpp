// A new user's first run of the real program, offscreen, from a fresh folder with its own HOME:
// the program, the main window and the game module with the demo partner modules (dealing, game
// data server, quotes). A driver module plays the user (driver/FirstRunDriver.cpp); the test reads
// what it noted, the dealing component's request log and whether the game port is free at the end.
#include <QDir>
#include <QFile>
#include <QProcess>

#include "driver/ProgramFolder.h"

#include <gtest/gtest.h>

namespace {

class FirstRunProgram : public ::testing::Test {
protected:
    QString Path(const char* name) const { return folder.Path(name); }
    void Write(const char* name, const QByteArray& bytes) { ASSERT_TRUE(folder.Write(name, bytes)) << name; }
    QStringList Lines(const char* name) const { return folder.Lines(name); }

    // A new user's folder: no "users.cfg", the user's data under HOME.
    driver::ProgramFolder folder;
};

TEST_F(FirstRunProgram, RefusedLoginGameModeTradeReportCloseAndExit)
{
    QString failed;
    std::vector<std::pair<QString, const char*>> libraries {{QStringLiteral(QUILL_BRISOLT_LIBRARY), "libBrisolt.so"},
                                                            {QStringLiteral(QUILL_TAMVELD_LIBRARY), "libTamveld.so"},
                                                            {QStringLiteral(QUILL_FIRSTRUN_DRIVER_LIBRARY), "libFirstRunDriver.so"}};
    for (const char* name : {"libStandInDealing.so", "libStandInGameServer.so", "libStandInQuotes.so"})
        libraries.emplace_back(QStringLiteral(QUILL_STAND_IN_DIR "/") + QLatin1String(name), name);
    ASSERT_TRUE(folder.Prepare(libraries, &failed, driver::ProgramFolder::UsersFile::Omit)) << failed.toStdString();
    const int port = driver::bindLoopback(0);
    ASSERT_NE(port, 0);
    ASSERT_TRUE(testsupport::writeGameConfig(folder, port));
    Write("prices.txt", "EUR 1.3000\nGBP 1.5500\n");
    Write("accounts.json", R"({"accounts": [{"name": "demo", "password": "demo", "id": 1, "level": 1}]})");
    QDir().mkpath(Path("home"));

    QProcessEnvironment env = folder.Environment(
        {{"QUILL_STANDIN_PRICES", "prices.txt"}, {"QUILL_STANDIN_DEALING_ACCOUNTS", "accounts.json"},
         {"QUILL_STANDIN_DEALING_REQUESTS", "requests.txt"}, {"QUILL_FIRSTRUN_LOG", "requests.txt"}, {"QUILL_FIRSTRUN_INFO", "info.txt"},
         {"QUILL_FIRSTRUN_SHOT2", "game.png"}, {"QUILL_FIRSTRUN_SHOT3", "trade.png"}});
    env.insert(QStringLiteral("HOME"), Path("home"));
    const auto run = folder.Run(env, 120000);
    ASSERT_FALSE(run.timedOut) << run.out.toStdString();
    const std::string output = run.out.toStdString();
    EXPECT_EQ(run.status, QProcess::NormalExit) << output;
    EXPECT_EQ(run.code, 0) << output;

    EXPECT_EQ(Lines("info.txt"),
              QStringList({"form=1", "refused=1", "game=1", "traded=1", "reported=1", "closed=1"}))
        << output;
    const QString log = Lines("requests.txt").join(QLatin1Char('\n'));
    for (const char* expected : {"16062 LoginWithoutRegistration 1", "3578 1", "3188 0 outcome 0", " level 1 deposit 5000",
                                 "16015 open", "151 price instrument 1 points 13000", "191 deal instrument 1 lot 0.1 points 13000",
                                 "16050 5 report", "198 report 3 initial deposit 5000 deposit 4999.6", "16015 close",
                                 "214 deposit 5000", "3578 0"})
        EXPECT_TRUE(log.contains(QLatin1String(expected))) << expected << "\n" << log.toStdString();
    // The game server let its port go.
    EXPECT_EQ(driver::bindLoopback(port, true), port);
    EXPECT_TRUE(QFile::exists(Path("game.png")));
    EXPECT_TRUE(QFile::exists(Path("trade.png")));
    // The pictures are kept for a look.
    QFile::remove(QDir::temp().filePath(QStringLiteral("firstrun_game.png")));
    QFile::remove(QDir::temp().filePath(QStringLiteral("firstrun_trade.png")));
    QFile::copy(Path("game.png"), QDir::temp().filePath(QStringLiteral("firstrun_game.png")));
    QFile::copy(Path("trade.png"), QDir::temp().filePath(QStringLiteral("firstrun_trade.png")));
}

} // namespace
