// The real program under load: the load mode of idsclient logs in 1,000 connections, drops some at
// random (also in the middle of a request) and sends 1,000,000 requests with fixed answers; every
// request of a connection that stayed open must be answered in order, and the program's memory and
// descriptors must end near their level after the warm-up.
#include "GameProgramFixture.h"

#include <sys/resource.h>

namespace {

using namespace programtest;

TEST_F(GameTradingProgram, ThousandConnectionsAndAMillionRequests)
{
    // One descriptor per connection on both sides; the program inherits the raised limit.
    rlimit limit {};
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &limit), 0);
    limit.rlim_cur = limit.rlim_max;
    ::setrlimit(RLIMIT_NOFILE, &limit);
    if (limit.rlim_cur < rlim_t(2100))
        GTEST_SKIP() << "the descriptor limit (" << limit.rlim_cur << ") is too low for 1,000 connections";

    Start();
    {
        IdsClient::Client probe(Packet::ScramblerKey::defaultKey());
        ASSERT_TRUE(Connect(probe)) << Output().toStdString();
    }
    Copy(QStringLiteral(QUILL_IDSCLIENT), "idsclient");
    QFile::setPermissions(Path("idsclient"), QFile::ReadOwner | QFile::ExeOwner | QFile::WriteOwner);

    const QString requests = qEnvironmentVariable("QUILL_LOAD_REQUESTS", QStringLiteral("1000000"));
    QProcess tool;
    auto env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), folder.Root());
    tool.setProcessEnvironment(env);
    tool.setWorkingDirectory(folder.Root());
    tool.setProcessChannelMode(QProcess::MergedChannels);
    tool.start(Path("idsclient"), {QStringLiteral("--port"), QString::number(port), QStringLiteral("--load"),
                                   QStringLiteral("1000"), QStringLiteral("--requests"), requests,
                                   QStringLiteral("--drop"), QStringLiteral("5"), QStringLiteral("--server-pid"),
                                   QString::number(process->processId())});
    ASSERT_TRUE(tool.waitForFinished(20 * 60 * 1000));
    const QString report = QString::fromLocal8Bit(tool.readAll());
    std::printf("%s", qPrintable(report));
    EXPECT_EQ(tool.exitCode(), 0) << report.toStdString();
    EXPECT_TRUE(report.contains(QStringLiteral("1000 logged in"))) << report.toStdString();
    EXPECT_TRUE(report.contains(QStringLiteral("PASSED"))) << report.toStdString();

    const auto end = CloseWindow(60000);
    ASSERT_FALSE(end.timedOut) << end.out.toStdString();
    EXPECT_EQ(end.code, 0) << end.out.toStdString();
    EXPECT_EQ(bindLoopback(port), port);
}

} // namespace
