// Game mode ended with Alt+F4 after a quote closed a position by its take-profit. The walk
// (data/takeprofit_exit_walk.py) enters game mode from the login form and closes the main window
// as a user does; meanwhile the test trades as a client of the program's game server: a deal with
// a take-profit, then a price line that reaches it. The program must then end as always: exit
// code 0 and no crash dump. Without an X server, xdotool or the accessibility bus the test is
// skipped and says which tool is missing.
#include "driver/ProgramFolder.h"
#include "common_data/tests/support/WindowWalk.h"

#include "common_data/ids/IdsPacketTypes.h"
#include "common_data/settings/Settings.h"
#include "common_data/settings/XercesInit.h"
#include "tools/idsclient/IdsClient.h"

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>

#include <gtest/gtest.h>

#include <cstring>

namespace {

template <typename T>
T at(const QByteArray& bytes, int offset)
{
    T value {};
    if (offset >= 0 && offset + int(sizeof(T)) <= bytes.size())
        std::memcpy(&value, bytes.constData() + offset, sizeof(T));
    return value;
}

std::vector<int> typesOf(const std::vector<IdsClient::Message>& messages)
{
    std::vector<int> types;
    for (const auto& m : messages)
        types.push_back(m.type);
    return types;
}

// The first "PositionsItem" of a positions document.
QString positionValue(const QString& xml, const QString& name)
{
    Common::CSettingsIO document(Common::CSettings::DoNotCreate, QStringLiteral("P"));
    document.ParseString(xml);
    return document.GetChild(QStringLiteral("PositionsList")).FirstChild().GetAttribute(name);
}

QString rootValue(const QString& xml, const QString& name)
{
    Common::CSettingsIO document(Common::CSettings::DoNotCreate, QStringLiteral("P"));
    document.ParseString(xml);
    return document.GetAttribute(name);
}

QByteArray utf16(const char* text)
{
    const QString s = QString::fromLatin1(text);
    return QByteArray(reinterpret_cast<const char*>(s.utf16()), s.size() * 2);
}

// Every crash dump under the folder.
QStringList crashDumps(const QString& root)
{
    QStringList found;
    QDirIterator files(root, {QStringLiteral("QuillmarTerminal.exe.dmp")}, QDir::Files | QDir::Hidden,
                       QDirIterator::Subdirectories);
    while (files.hasNext())
        found << files.next();
    return found;
}

class TakeProfitExitWalk : public testsupport::WalkTest {};

TEST_F(TakeProfitExitWalk, AQuoteClosesAPositionByItsTakeProfitThenAltF4EndsTheProgramCleanly)
{
    Common::XercesInit xerces;

    driver::ProgramFolder folder;
    QString failed;
    ASSERT_TRUE(folder.Prepare({{QStringLiteral(QUILL_BRISOLT_LIBRARY), "libBrisolt.so"},
                                {QStringLiteral(QUILL_TAMVELD_LIBRARY), "libTamveld.so"},
                                {QStringLiteral(QUILL_STAND_IN_DIR "/libStandInDealing.so"), "libStandInDealing.so"},
                                {QStringLiteral(QUILL_STAND_IN_DIR "/libStandInGameServer.so"), "libStandInGameServer.so"},
                                {QStringLiteral(QUILL_STAND_IN_DIR "/libStandInQuotes.so"), "libStandInQuotes.so"}},
                               &failed))
        << failed.toStdString();
    const int port = driver::bindLoopback(0);
    ASSERT_NE(port, 0);
    ASSERT_TRUE(testsupport::writeGameConfig(folder, port));
    ASSERT_TRUE(folder.Write("prices.txt", "EUR 1.3000\nGBP 1.5500\n"));

    QProcessEnvironment env = testsupport::walkEnvironment(folder);
    env.insert(QStringLiteral("QUILL_STANDIN_PRICES"), folder.Path("prices.txt"));

    QProcess walk;
    walk.setProcessEnvironment(env);
    walk.setWorkingDirectory(folder.Root());
    walk.setProcessChannelMode(QProcess::MergedChannels);
    walk.start(QStringLiteral("dbus-run-session"),
               {QStringLiteral("--"), QStringLiteral("/usr/bin/python3"), QStringLiteral(QUILL_TAKEPROFIT_EXIT_WALK),
                folder.Root(), folder.Path("walk.txt"), folder.Path("trade.done")});
    ASSERT_TRUE(walk.waitForStarted());
    auto seen = [&] { return testsupport::keyValues(folder.Lines("walk.txt")); };
    QByteArray walkOutput;
    auto context = [&] {
        return "--- walk:\n" + folder.Lines("walk.txt").join(QLatin1Char('\n')).toStdString() + "\n--- walk output:\n"
            + QString::fromLocal8Bit(walkOutput).toStdString() + "\n--- program:\n"
            + folder.Lines("program.out").join(QLatin1Char('\n')).toStdString();
    };
    // The walk says when game mode is up (or that it got no further).
    QElapsedTimer timer;
    timer.start();
    while (!seen().contains(QStringLiteral("game")) && walk.state() != QProcess::NotRunning && timer.elapsed() < 180000)
        walk.waitForFinished(200);
    if (walk.state() == QProcess::NotRunning && walk.exitCode() == 2 && seen().value(QStringLiteral("display")) == QLatin1String("0"))
        GTEST_SKIP() << "the X server did not start";

    // The trading, as the terminal's transport trades: a login, the price, 0.1 lot at 13000 points
    // with a take-profit of 5.00, then a price line that reaches it.
    bool traded = false;
    if (seen().value(QStringLiteral("game")) == QLatin1String("1")) {
        [&] {
            IdsClient::Client client(Packet::ScramblerKey::defaultKey());
            ASSERT_TRUE(client.Connect(QStringLiteral("127.0.0.1"), port, 5000));
            client.Authorize(QStringLiteral("player"), QStringLiteral("pw"));
            const auto login = client.ReadUntil(idsType(IdsPacketType::LoginEnd), 20000);
            ASSERT_FALSE(login.empty());
            ASSERT_EQ(login.back().type, 207);
            client.GetPrice(1);
            const auto price = client.ReadUntil(151, 20000);
            ASSERT_EQ(typesOf(price), (std::vector<int> {151}));
            EXPECT_EQ(at<uint16_t>(price[0].body, 5), 13000);

            client.SendPacket(174, IdsClient::positionRequestBody(1, 0.1f, 13000.0f, 5.0, 0));
            const auto deal = client.ReadUntil(216, 20000);
            ASSERT_EQ(typesOf(deal), (std::vector<int> {191, 214, 216}));
            EXPECT_EQ(deal[2].kind, XmlKind::Positions);
            EXPECT_EQ(positionValue(deal[2].xml, QStringLiteral("LimitTP")), QStringLiteral("500"));
            EXPECT_EQ(positionValue(deal[2].xml, QStringLiteral("ClosedId")), QStringLiteral("0"));

            QFile prices(folder.Path("prices.txt"));
            ASSERT_TRUE(prices.open(QIODevice::Append));
            prices.write("EUR 1.3060\n");
            prices.close();
            const auto hit = client.ReadUntil(216, 30000);
            ASSERT_EQ(typesOf(hit), (std::vector<int> {216}));
            ASSERT_EQ(hit[0].kind, XmlKind::Positions);
            EXPECT_EQ(positionValue(hit[0].xml, QStringLiteral("ClosedId")), QStringLiteral("1"));
            EXPECT_EQ(positionValue(hit[0].xml, QStringLiteral("HitTP")), QStringLiteral("1"));
            EXPECT_EQ(positionValue(hit[0].xml, QStringLiteral("ClosedPL")), QStringLiteral("5"));
            const auto account = client.ReadUntil(216, 20000);
            ASSERT_EQ(typesOf(account), (std::vector<int> {216}));
            EXPECT_EQ(rootValue(account[0].xml, QStringLiteral("Deposit")), QStringLiteral("5004.6"));

            // The report: from 5000 to 5004.6, the deal and the take-profit's line.
            client.Report(3, 0, 1e6);
            const auto report = client.ReadUntil(199, 20000);
            ASSERT_EQ(typesOf(report), (std::vector<int> {198, 203, 199}));
            EXPECT_DOUBLE_EQ(at<double>(report[0].body, 6), 5000.0);
            EXPECT_DOUBLE_EQ(at<double>(report[0].body, 14), 5004.6);
            EXPECT_TRUE(report[1].body.contains(utf16("New trade")));
            EXPECT_TRUE(report[1].body.contains(utf16("Profit limit reached")));
            client.Close();
            traded = true;
        }();
    }
    // The walk goes on to the exit in any case.
    ASSERT_TRUE(folder.Write("trade.done", "1"));
    if (!walk.waitForFinished(240000)) {
        walk.kill();
        walk.waitForFinished();
    }
    walkOutput = walk.readAll();
    ASSERT_EQ(walk.exitStatus(), QProcess::NormalExit) << context();
    ASSERT_EQ(walk.exitCode(), 0) << context();
    const QMap<QString, QString> result = seen();
    EXPECT_EQ(result.value(QStringLiteral("game")), QStringLiteral("1")) << context();
    EXPECT_EQ(result.value(QStringLiteral("connected")), QStringLiteral("1")) << context();
    EXPECT_TRUE(traded) << context();
    EXPECT_EQ(result.value(QStringLiteral("window")), QStringLiteral("1")) << context();
    EXPECT_EQ(result.value(QStringLiteral("confirm")), QStringLiteral("1")) << context();

    // The program ended by itself with 0, said nothing of a crash and left no dump.
    EXPECT_EQ(result.value(QStringLiteral("exit")), QStringLiteral("0")) << context();
    EXPECT_FALSE(folder.Lines("program.out").join(QLatin1Char('\n')).contains(QLatin1String("An unhandled exception occurred")))
        << context();
    for (const QString& dump : crashDumps(folder.Root())) {
        QFile file(dump);
        file.open(QIODevice::ReadOnly);
        ADD_FAILURE() << "a crash dump: " << dump.toStdString() << "\n" << file.readAll().toStdString();
    }
    // The game server let its port go.
    EXPECT_EQ(driver::bindLoopback(port, true), port);

    for (const char* name : {"takeprofit_closed.png", "takeprofit_confirm.png"}) {
        const QString from = folder.Path("shots") + QLatin1Char('/') + QLatin1String(name);
        EXPECT_TRUE(QFile::exists(from)) << name;
        const QString to = QDir::temp().filePath(QStringLiteral("takeprofit_exit_walk_") + QLatin1String(name));
        QFile::remove(to);
        QFile::copy(from, to);
    }
}

} // namespace
