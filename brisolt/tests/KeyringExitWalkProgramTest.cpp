// Exit while the desktop keyring asks about a login's password: the walk
// (data/keyring_exit_walk.py) logs in with a password to keep on a keyring of its own that never
// answers, leaves by File, Exit, and starts the program twice more. The program ends each time by
// itself, the password is written nowhere, and the next start says once that it was not saved.
// The same for the proxy's password, saved in Settings by the keys at the login form.
// Without an X server, xdotool, the accessibility bus or Python's D-Bus binding the test is
// skipped and says what is missing.
#include "driver/ProgramFolder.h"
#include "common_data/tests/support/WindowWalk.h"

#include <QDirIterator>
#include <QFile>
#include <QProcess>

#include <gtest/gtest.h>

namespace {

using driver::standIn;

class KeyringExitWalk : public testsupport::WalkTest {
protected:
    void SetUp() override
    {
        testsupport::WalkTest::SetUp();
        if (IsSkipped())
            return;
        QProcess python;
        python.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), QStringLiteral("import dbus, gi")});
        if (!python.waitForFinished(20000) || python.exitStatus() != QProcess::NormalExit || python.exitCode() != 0)
            GTEST_SKIP() << "the walk's keyring needs python3-dbus and python3-gi (scripts/deps.sh installs them)";
    }

    // Files under the folder (the user's data included) that hold the password, but for the
    // dealing stand-in's accounts, which give it.
    static QString FilesHoldingThePassword(const driver::ProgramFolder& folder)
    {
        QStringList found;
        for (QDirIterator it(folder.Root(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories); it.hasNext();) {
            QFile file(it.next());
            if (it.filePath() != folder.Path("accounts.json") && file.open(QIODevice::ReadOnly)
                && file.readAll().contains(kPassword))
                found << it.filePath();
        }
        return found.join(QLatin1Char(' '));
    }

    static constexpr const char* kPassword = "Pw7never9clear";
};

TEST_F(KeyringExitWalk, ExitEndsTheProgramWhileTheKeyringAsksAndTheNextStartSaysTheLoginWasNotSaved)
{
    // "prompt": the keyring's prompt stands and nobody answers it; "silent": the keyring never
    // answers the request to make a new keyring.
    for (const char* mode : {"prompt", "silent"}) {
        SCOPED_TRACE(mode);
        driver::ProgramFolder folder;
        QString failed;
        ASSERT_TRUE(folder.Prepare({{QStringLiteral(QUILL_BRISOLT_LIBRARY), "libBrisolt.so"}, standIn("libStandInDealing.so")},
                                   &failed))
            << failed.toStdString();
        folder.Write("accounts.json", QByteArray(R"({"accounts": [{"name": "trader", "password": ")") + kPassword
                                          + R"(", "id": 7, "level": 2}], "savePassword": true})");
        QProcessEnvironment env = testsupport::walkEnvironment(folder);
        env.insert(QStringLiteral("QUILL_STANDIN_DEALING_ACCOUNTS"), folder.Path("accounts.json"));
        env.insert(QStringLiteral("QUILL_WALK_PASSWORD"), QString::fromLatin1(kPassword));
        const auto seen = RunWalk(folder, env, QStringLiteral(QUILL_KEYRING_EXIT_WALK), {QLatin1String(mode)}, 400000,
                                  QStringLiteral("keyring_exit_%1_").arg(QLatin1String(mode)));
        if (displayFailed)
            GTEST_SKIP() << "the X server did not start";
        auto value = [&](const char* key) { return seen.value(QLatin1String(key)).toStdString(); };
        ASSERT_EQ(value("keyring"), "1") << context;
        ASSERT_EQ(value("form"), "1") << context;
        ASSERT_EQ(value("asking"), "1") << context;
        // Each run asked the exit question and ended by itself, with 0.
        for (const char* run : {"1", "2", "3"}) {
            EXPECT_EQ(value((std::string("question") + run).c_str()), "asked") << run << context;
            EXPECT_EQ(value((std::string("exit") + run).c_str()), "0") << run << context;
        }
        EXPECT_EQ(value("notice2"), "1") << context;
        EXPECT_NE(seen.value(QStringLiteral("notice2_text")).indexOf(QLatin1String("\"trader\" was not saved")), -1) << context;
        EXPECT_EQ(value("notice2_closed"), "1") << context;
        EXPECT_EQ(value("notice3"), "0") << context;
        EXPECT_EQ(FilesHoldingThePassword(folder), QString()) << context;
    }
}

TEST_F(KeyringExitWalk, ExitWhileTheKeyringAsksAboutTheProxyPasswordAndTheNextStartSaysItWasNotSaved)
{
    driver::ProgramFolder folder;
    QString failed;
    ASSERT_TRUE(folder.Prepare({{QStringLiteral(QUILL_BRISOLT_LIBRARY), "libBrisolt.so"}, standIn("libStandInDealing.so")},
                               &failed))
        << failed.toStdString();
    QProcessEnvironment env = testsupport::walkEnvironment(folder);
    env.insert(QStringLiteral("QUILL_WALK_PASSWORD"), QString::fromLatin1(kPassword));
    const auto seen = RunWalk(folder, env, QStringLiteral(QUILL_KEYRING_EXIT_WALK),
                              {QStringLiteral("prompt"), QStringLiteral("proxy")}, 400000, QStringLiteral("keyring_exit_proxy_"));
    if (displayFailed)
        GTEST_SKIP() << "the X server did not start";
    auto value = [&](const char* key) { return seen.value(QLatin1String(key)).toStdString(); };
    ASSERT_EQ(value("keyring"), "1") << context;
    ASSERT_EQ(value("form"), "1") << context;
    ASSERT_EQ(value("proxy_saved"), "1") << context;
    ASSERT_EQ(value("asking"), "1") << context;
    for (const char* run : {"1", "2", "3"}) {
        EXPECT_EQ(value((std::string("question") + run).c_str()), "asked") << run << context;
        EXPECT_EQ(value((std::string("exit") + run).c_str()), "0") << run << context;
    }
    EXPECT_EQ(value("notice2"), "1") << context;
    EXPECT_NE(seen.value(QStringLiteral("notice2_text")).indexOf(QLatin1String("The proxy password was not saved")), -1)
        << context;
    EXPECT_EQ(value("notice2_closed"), "1") << context;
    EXPECT_EQ(value("notice3"), "0") << context;
    EXPECT_EQ(FilesHoldingThePassword(folder), QString()) << context;
}

} // namespace
