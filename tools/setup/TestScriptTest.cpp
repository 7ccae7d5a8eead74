// scripts/test run from a copy whose deps.sh and build.sh are stand-ins that leave a mark: --help
// answers before anything is installed or built, and a real run builds with warnings as errors.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

namespace {

// Writes an executable /bin/sh script, replacing any earlier file; a failed open ends only this
// helper, not the test.
void writeScript(const QString& path, const QByteArray& body)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write("#!/bin/sh\n" + body);
    file.close();
    file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

std::string readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll().toStdString() : std::string();
}

TEST(TestScript, HelpAnswersBeforeAnythingIsInstalledOrBuilt)
{
    struct Case {
        QStringList args;
        int exitCode;
        std::string marks; // what the stand-ins recorded, in order
    };
    // The third case puts --help after other options; it must still exit 0 with nothing recorded,
    // so help wins wherever it appears.
    const Case cases[] = {
        {{QStringLiteral("--help")}, 0, ""},
        {{QStringLiteral("-h")}, 0, ""},
        {{QStringLiteral("--asan"), QStringLiteral("-R"), QStringLiteral("X"), QStringLiteral("--help")}, 0, ""},
        // The build stand-in fails, so ctest is never reached.
        {{}, 3, "deps\nbuild release werror=ON\n"},
        {{QStringLiteral("--asan")}, 3, "deps\nbuild asan werror=ON\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.join(QLatin1Char(' ')).toStdString());
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("scripts")));
        const QString script = dir.filePath(QStringLiteral("scripts/test"));
        ASSERT_TRUE(QFile::copy(QStringLiteral(QUILL_SOURCE_DIR "/scripts/test"), script));
        const QString marks = dir.filePath(QStringLiteral("marks"));
        writeScript(dir.filePath(QStringLiteral("scripts/deps.sh")), "echo deps >> '" + marks.toUtf8() + "'\n");
        writeScript(dir.filePath(QStringLiteral("scripts/build.sh")),
                    "echo \"build $1 werror=$QUILL_WERROR\" >> '" + marks.toUtf8() + "'\nexit 3\n");

        QProcess run;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // With QUILL_WERROR removed from the inherited environment, werror=ON in the marks can
        // only come from scripts/test itself.
        env.remove(QStringLiteral("QUILL_WERROR"));
        run.setProcessEnvironment(env);
        run.setWorkingDirectory(dir.path());
        run.start(QStringLiteral("bash"), QStringList {script} + c.args);
        ASSERT_TRUE(run.waitForFinished(60000));
        const QString out = QString::fromUtf8(run.readAllStandardOutput());
        EXPECT_EQ(run.exitCode(), c.exitCode) << run.readAllStandardError().toStdString();
        EXPECT_EQ(readFile(marks), c.marks);
        if (c.exitCode == 0) {
            // In these cases only help runs exit 0, so their stdout must begin with the usage line
            // and mention --asan.
            EXPECT_TRUE(out.startsWith(QStringLiteral("Usage: ./scripts/test"))) << out.toStdString();
            EXPECT_TRUE(out.contains(QStringLiteral("--asan"))) << out.toStdString();
        }
    }
}

} // namespace
