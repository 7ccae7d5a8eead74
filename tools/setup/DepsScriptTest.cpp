// scripts/deps.sh with apt and sudo replaced by stand-ins that fail and leave a mark: a machine
// that has every package never reaches apt, and a machine that lacks one reports the failure.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

namespace {

// Writes an executable /bin/sh script with the given body, replacing any earlier file there;
// ExeOwner lets a PATH lookup run it as a command. A failed open is a fatal gtest failure, but it
// returns only from this helper, not from the test.
void writeScript(const QString& path, const QByteArray& body)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write("#!/bin/sh\n" + body);
    file.close();
    file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

TEST(DepsScript, AptIsTouchedOnlyForMissingPackagesAndItsFailureIsReported)
{
    struct Case {
        const char* name;
        bool everythingInstalled; // else dpkg-query answers "not installed" for every package
        int exitCode;
        bool aptCalled;
    };
    const Case cases[] = {
        {"ready machine", true, 0, false},
        {"package missing, apt fails", false, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        const QString mark = dir.filePath(QStringLiteral("apt-called"));
        const QByteArray fail = "echo \"$0 $*\" >> '" + mark.toUtf8() + "'\nexit 1\n";
        writeScript(dir.filePath(QStringLiteral("apt-get")), fail);
        writeScript(dir.filePath(QStringLiteral("apt")), fail);
        writeScript(dir.filePath(QStringLiteral("sudo")), fail);
        // Only the missing case shadows dpkg-query; its single output line is what deps.sh sees
        // for every package it queries.
        if (!c.everythingInstalled)
            writeScript(dir.filePath(QStringLiteral("dpkg-query")), "echo 'unknown ok not-installed'\n");
        // The ready case trusts the real dpkg-query; a machine where cmake is not installed skips
        // rather than fails.
        if (c.everythingInstalled && QProcess::execute(QStringLiteral("dpkg-query"), {QStringLiteral("-W"), QStringLiteral("cmake")}) != 0)
            GTEST_SKIP() << "not a Debian machine with the build packages";

        QProcess script;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("PATH"), dir.path() + QLatin1Char(':') + env.value(QStringLiteral("PATH")));
        script.setProcessEnvironment(env);
        script.setWorkingDirectory(dir.path());
        script.start(QStringLiteral("bash"), {QStringLiteral(QUILL_SOURCE_DIR "/scripts/deps.sh")});
        ASSERT_TRUE(script.waitForFinished(60000));
        const QString errors = QString::fromUtf8(script.readAllStandardError());
        EXPECT_EQ(script.exitCode(), c.exitCode) << errors.toStdString();
        EXPECT_EQ(QFile::exists(mark), c.aptCalled);
        if (c.aptCalled) {
            // The expected message names build-essential, so deps.sh must report it among the
            // missing packages when dpkg-query says nothing is installed.
            EXPECT_TRUE(errors.contains(QStringLiteral("failed; missing packages: build-essential"))) << errors.toStdString();
        }
    }
}

} // namespace
