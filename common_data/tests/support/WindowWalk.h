// What the tests that walk the program's windows as a user share: the tools such a walk needs
// (an X server, xdotool, a session bus and AT-SPI with its Python binding), the walk's environment
// and run, and reading the "key=value" lines a walk leaves behind.
//
//   testsupport::ProgramFolder folder;   // prepared with the program and its modules
//   QProcessEnvironment env = testsupport::walkEnvironment(folder);
//   const auto run = testsupport::runWalk(folder, env, QUILL_MY_WALK, {"scenario"}, 300000, "mine_");
//   if (run.displayFailed) GTEST_SKIP() << "the X server did not start";
//   EXPECT_EQ(run.seen.value("form"), "1") << run.context;
#pragma once

#include "common_data/tests/support/ProgramFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

namespace testsupport {

// The first tool of a window walk this machine lacks; empty when it has them all.
inline QString missingWalkTool()
{
    for (const char* tool : {"Xvfb", "xdotool", "dbus-run-session"})
        if (QStandardPaths::findExecutable(QLatin1String(tool)).isEmpty())
            return QLatin1String(tool);
    if (!QFileInfo::exists(QStringLiteral("/usr/libexec/at-spi-bus-launcher")))
        return QStringLiteral("at-spi-bus-launcher (at-spi2-core)");
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), QStringLiteral("import pyatspi")});
    if (!python.waitForFinished(20000) || python.exitStatus() != QProcess::NormalExit || python.exitCode() != 0)
        return QStringLiteral("python3-pyatspi");
    return {};
}

// The base of a walk's test: on a machine that lacks one of the tools the case is skipped and
// names it.
class WalkTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const QString missing = missingWalkTool();
        if (!missing.isEmpty())
            GTEST_SKIP() << "the walk needs " << missing.toStdString() << " (scripts/deps.sh installs it)";
    }

    // Runs the walk (runWalk, below) and answers what it saw; keeps what it printed for the
    // failure messages and whether the X server started. A walk that ends abnormally fails.
    QMap<QString, QString> RunWalk(const ProgramFolder& folder, const QProcessEnvironment& env, const QString& script,
                                   const QStringList& arguments, int milliseconds, const QString& picturePrefix);

    std::string context;
    bool displayFailed = false;
};

// "key=value" lines as a map; a later key wins.
inline QMap<QString, QString> keyValues(const QStringList& lines)
{
    QMap<QString, QString> values;
    for (const QString& line : lines)
        values.insert(line.section(QLatin1Char('='), 0, 0), line.section(QLatin1Char('='), 1));
    return values;
}

// The environment of a walk: the program folder's without a display (the walk starts an X server
// of its own), its pictures into the folder's "shots".
inline QProcessEnvironment walkEnvironment(const ProgramFolder& folder)
{
    QDir().mkpath(folder.Path("shots"));
    QProcessEnvironment env = folder.Environment();
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    env.remove(QStringLiteral("DISPLAY"));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    env.insert(QStringLiteral("QUILL_WALK_SHOTS"), folder.Path("shots"));
    return env;
}

// What a walk saw and left.
struct WalkRun {
    QMap<QString, QString> seen;        // its "key=value" lines
    std::string context;                // what it printed, its lines, the program's output and requests
    bool normalExit = false;
    int exitCode = -1;
    bool displayFailed = false;         // the X server did not start: the case is skipped
};

// Runs a walk script (`python3 script arguments... <root> <root>/walk.txt`) under a session bus of
// its own and waits for it up to `milliseconds`; its pictures are kept in the temporary folder as
// <picturePrefix><name>.png for a look.
inline WalkRun runWalk(const ProgramFolder& folder, const QProcessEnvironment& env, const QString& script,
                       const QStringList& arguments, int milliseconds, const QString& picturePrefix)
{
    QProcess walk;
    walk.setProcessEnvironment(env);
    walk.setWorkingDirectory(folder.Root());
    walk.setProcessChannelMode(QProcess::MergedChannels);
    walk.start(QStringLiteral("dbus-run-session"),
               QStringList {QStringLiteral("--"), QStringLiteral("/usr/bin/python3"), script} + arguments
                   + QStringList {folder.Root(), folder.Path("walk.txt")});
    if (!walk.waitForFinished(milliseconds)) {
        walk.kill();
        walk.waitForFinished();
    }
    WalkRun run;
    run.context = walk.readAll().toStdString() + "\n--- walk:\n" + folder.Lines("walk.txt").join(QLatin1Char('\n')).toStdString()
        + "\n--- program:\n" + folder.Lines("program.out").join(QLatin1Char('\n')).toStdString();
    const QStringList requests = folder.Lines("requests.txt");
    if (!requests.isEmpty())
        run.context += "\n--- requests:\n" + requests.join(QLatin1Char('\n')).toStdString();
    run.seen = keyValues(folder.Lines("walk.txt"));
    run.normalExit = walk.exitStatus() == QProcess::NormalExit;
    run.exitCode = walk.exitCode();
    run.displayFailed = run.exitCode == 2 && run.seen.value(QStringLiteral("display")) == QLatin1String("0");
    for (const QFileInfo& picture : QDir(folder.Path("shots")).entryInfoList({QStringLiteral("*.png")})) {
        const QString to = QDir::temp().filePath(picturePrefix + picture.fileName());
        QFile::remove(to);
        QFile::copy(picture.filePath(), to);
    }
    return run;
}

inline QMap<QString, QString> WalkTest::RunWalk(const ProgramFolder& folder, const QProcessEnvironment& env,
                                                const QString& script, const QStringList& arguments, int milliseconds,
                                                const QString& picturePrefix)
{
    const WalkRun run = runWalk(folder, env, script, arguments, milliseconds, picturePrefix);
    context = run.context;
    displayFailed = run.displayFailed;
    EXPECT_TRUE(run.normalExit) << context;
    return run.seen;
}

} // namespace testsupport
