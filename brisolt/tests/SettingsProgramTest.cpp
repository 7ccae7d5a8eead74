// The settings window in the program as a user runs it: a fresh folder with the program,
// libBrisolt.so, the dealing stand-in and the settings driver, HOME inside it. The driver logs in
// as "demo", switches "Show pop-up windows" off, turns the proxy on with a user and password and
// saves; the files written are then read back. Then the proxy test through Debian's tinyproxy on
// loopback, as the demo runs it: the transport stand-in plays the dealing server of
// "transport.cfg", and with it gone the form names the leg that failed.
#include "driver/ProgramFolder.h"
#include "common_data/tests/support/LoopbackServers.h"
#include "common_data/tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

class SettingsProgramTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        QString failed;
        ASSERT_TRUE(folder.Prepare({
            {QStringLiteral(QUILL_BRISOLT_LIBRARY), "libBrisolt.so"},
            {QStringLiteral(QUILL_SETTINGS_DRIVER_LIBRARY), "libSettingsDriver.so"},
            {QStringLiteral(QUILL_STAND_IN_DIR "/libStandInDealing.so"), "libStandInDealing.so"},
        }, &failed)) << failed.toStdString();
    }

    QString Path(const char* name) const { return folder.Path(name); }
    QStringList Lines(const char* name) const { return folder.Lines(name); }
    QStringList Find(const QString& name) const
    {
        QStringList found;
        for (QDirIterator it(folder.Root(), {name}, QDir::Files, QDirIterator::Subdirectories); it.hasNext();)
            found << it.next();
        return found;
    }
    static QString XPath(const QString& path, const QString& file) { return testsupport::xpath(file, path); }

    driver::ProgramFolder folder;
};

TEST_F(SettingsProgramTest, SavedSettingsReachTheAccountFileAndCredentialsStayOutOfFiles)
{
    QProcessEnvironment env = folder.Environment();
    env.insert(QStringLiteral("QUILL_LOGIN_USER"), QStringLiteral("demo"));
    env.insert(QStringLiteral("QUILL_LOGIN_PASSWORD"), QStringLiteral("any"));
    env.insert(QStringLiteral("QUILL_SETTINGS_INFO"), Path("info.txt"));
    env.insert(QStringLiteral("QUILL_STANDIN_DEALING_REQUESTS"), Path("dealing.txt"));
    const driver::ProgramFolder::Result run = folder.Run(env, 90000);
    const QString& out = run.out;
    ASSERT_EQ(run.status, QProcess::NormalExit) << out.toStdString();
    EXPECT_EQ(run.code, 0) << out.toStdString();
    EXPECT_EQ(Lines("info.txt"),
              (QStringList {"in=1", "opened=1",
                            "pages=mainSettings|newsSettings|lookAndSoundSettings|proxySettings|indicatorSettings",
                            "saved=1"}));

    // The module's own setting went to the account's file.
    const QStringList accountFiles = Find(QStringLiteral("properties.xml"));
    ASSERT_EQ(accountFiles.size(), 1) << accountFiles.join(' ').toStdString();
    EXPECT_TRUE(accountFiles[0].endsWith(QStringLiteral("/demo/properties.xml")));
    EXPECT_EQ(XPath(QStringLiteral("string(/File/Brisolt/item[@group=\"2\"][@id=\"2\"]/@value)"), accountFiles[0]),
              QStringLiteral("false"));
    // The main settings file has the proxy on, and neither credential, plain or Base64.
    const QStringList mainFiles = Find(QStringLiteral("properties.rdd"));
    ASSERT_EQ(mainFiles.size(), 1);
    QFile main(mainFiles[0]);
    ASSERT_TRUE(main.open(QIODevice::ReadOnly));
    const QByteArray text = main.readAll();
    EXPECT_TRUE(text.contains("value=\"true\"")) << text.constData();
    for (const char* secret : {"\"u\"", "\"p\"", "dQ==", "cA=="})
        EXPECT_FALSE(text.contains(secret)) << secret << "\n" << text.constData();
    // The dealing stand-in was asked and then took its copy, after the login's own pass.
    const QStringList dealing = Lines("dealing.txt");
    EXPECT_GE(dealing.filter(QStringLiteral("3224")).size(), 2) << dealing.join('|').toStdString();
    EXPECT_GE(dealing.filter(QStringLiteral("3225")).size(), 2) << dealing.join('|').toStdString();
}

// The proxy test of the settings window through a real proxy: "Ok" with the servers the transport
// stand-in reports while the dealing server of "transport.cfg" listens; "Wrong" with that server's
// address named, and nobody said to have answered, once nothing listens there; "Wrong" with the
// proxy's refusal and its status when the proxy's rules allow no tunnel to that port.
TEST(SettingsProgramProxyTest, TestThroughTinyproxyReadsOkThenNamesTheServerItCouldNotReach)
{
    if (loopback::TinyProxy::Program().isEmpty())
        GTEST_SKIP() << "tinyproxy is not installed (scripts/deps.sh)";
    const QByteArray password = "pw-Kq27-proxy";
    loopback::TinyProxy tinyproxy;
    ASSERT_TRUE(tinyproxy.Start("tester", password)) << tinyproxy.Output().toStdString();
    // A proxy that tunnels to port 443 alone: it answers 403 to any other.
    loopback::TinyProxy strict;
    ASSERT_TRUE(strict.Start("tester", password, "ConnectPort 443\n")) << strict.Output().toStdString();

    // A port held by a socket that is bound but does not listen: a connection to it is refused, and
    // no other program can take it meanwhile.
    const int held = ::socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_NE(held, -1);
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof(address);
    ASSERT_EQ(::bind(held, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
    ASSERT_EQ(::getsockname(held, reinterpret_cast<sockaddr*>(&address), &length), 0);
    const int closedPort = ntohs(address.sin_port);

    struct Case {
        const char* what;
        int dealingPort;
        bool serverListens;
        QStringList info;
        const loopback::TinyProxy* proxy;
    };
    const int listeningPort = loopback::closedPort();
    const std::vector<Case> cases = {
        {"the dealing server listens", listeningPort, true,
         {"in=1", "opened=1", "tested=1", "state=Ok", "problem=", "rows=Quotes 127.0.0.1:2020 Ok", "noanswers=0"}, &tinyproxy},
        {"nothing listens there", closedPort, false,
         {"in=1", "opened=1", "tested=1", "state=Wrong",
          QStringLiteral("problem=The proxy could not reach 127.0.0.1:%1").arg(closedPort), "rows=", "noanswers=0"},
         &tinyproxy},
        {"the proxy allows no tunnel to the port", listeningPort, true,
         {"in=1", "opened=1", "tested=1", "state=Wrong",
          QStringLiteral("problem=The proxy server 127.0.0.1:%1 refused the connection to 127.0.0.1:%2 (it answered 403)")
              .arg(strict.Port())
              .arg(listeningPort),
          "rows=", "noanswers=0"},
         &strict},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const int dealingPort = c.dealingPort;
        const QString server = QStringLiteral("127.0.0.1:%1").arg(dealingPort);
        driver::ProgramFolder folder;
        QString failed;
        ASSERT_TRUE(folder.Prepare({{QStringLiteral(QUILL_BRISOLT_LIBRARY), "libBrisolt.so"},
                                    {QStringLiteral(QUILL_SETTINGS_DRIVER_LIBRARY), "libSettingsDriver.so"},
                                    {QStringLiteral(QUILL_STAND_IN_DIR "/libStandInDealing.so"), "libStandInDealing.so"},
                                    {QStringLiteral(QUILL_STAND_IN_DIR "/libStandInTransport.so"), "libStandInTransport.so"}},
                                   &failed))
            << failed.toStdString();
        ASSERT_TRUE(folder.Write("transport.cfg", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<File><MFReal><First Address=\"127.0.0.1\" Port=\""
                                                      + QByteArray::number(dealingPort) + "\"/></MFReal></File>\n"));
        ASSERT_TRUE(folder.Write("states.txt", "server 0 Quotes 127.0.0.1:2020\n"));
        QProcessEnvironment env = folder.Environment();
        env.insert(QStringLiteral("QUILL_LOGIN_USER"), QStringLiteral("demo"));
        env.insert(QStringLiteral("QUILL_LOGIN_PASSWORD"), QStringLiteral("any"));
        env.insert(QStringLiteral("QUILL_SETTINGS_INFO"), folder.Path("info.txt"));
        env.insert(QStringLiteral("QUILL_SETTINGS_STEP"), QStringLiteral("proxytest"));
        env.insert(QStringLiteral("QUILL_PROXY"), QStringLiteral("127.0.0.1:%1:tester:").arg(c.proxy->Port()) + QString::fromLatin1(password));
        env.insert(QStringLiteral("QUILL_STANDIN_TRANSPORT"), folder.Path("states.txt"));
        if (c.serverListens)
            env.insert(QStringLiteral("QUILL_STANDIN_TRANSPORT_LISTEN"), server);
        const driver::ProgramFolder::Result run = folder.Run(env, 120000);
        ASSERT_EQ(run.status, QProcess::NormalExit) << run.out.toStdString();
        EXPECT_EQ(run.code, 0) << run.out.toStdString();
        EXPECT_EQ(folder.Lines("info.txt").join(QLatin1Char('\n')).toStdString(), c.info.join(QLatin1Char('\n')).toStdString())
            << run.out.toStdString() << "\n" << c.proxy->Log().toStdString();
        // The password was typed, never written down.
        QDirIterator files(folder.Root(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (files.hasNext()) {
            QFile file(files.next());
            if (file.fileName().endsWith(QLatin1String("info.txt")) || !file.open(QIODevice::ReadOnly))
                continue;
            EXPECT_FALSE(file.readAll().contains(password)) << file.fileName().toStdString();
        }
    }
    ::close(held);
}

} // namespace
