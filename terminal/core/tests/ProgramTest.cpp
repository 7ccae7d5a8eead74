// The program run as a user runs it: from a fresh folder holding the program and its modules.
#include "common_data/tests/support/ProgramFolder.h"

#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QProcess>

namespace {

// A run's exit status, exit code and output (standard output and error together).
using RunResult = testsupport::ProgramFolder::Result;

class ProgramTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        QString failed;
        ASSERT_TRUE(folder.Prepare({{QStringLiteral(QUILL_STAND_IN_DIR "/libStandInMainWindow.so"), "libStandInMainWindow.so"}}, &failed))
            << failed.toStdString();
    }

    QString Path(const char* name) const { return folder.Path(name); }

    void AddModule(const QString& from, const char* name) { ASSERT_TRUE(QFile::copy(from, Path(name))); }

    // Runs the program with the folder's environment and the test's own variables.
    RunResult Start(const QProcessEnvironment& variables = {})
    {
        QProcessEnvironment env = folder.Environment({{"QUILL_STANDIN_TRACE", "trace.txt"}});
        env.insert(variables);
        return folder.Run(env, 60000);
    }

    // Runs the program with a module that crashes at its start; the run must end in that crash,
    // not at the deadline.
    RunResult StartCrashingOnStart()
    {
        QProcessEnvironment env;
        env.insert(QStringLiteral("QUILL_STANDIN_CRASH_ON_START"), QStringLiteral("1"));
        // The sanitizers would report the fault themselves; let our handler see it.
        env.insert(QStringLiteral("ASAN_OPTIONS"), QStringLiteral("handle_segv=0:detect_leaks=0"));
        env.insert(QStringLiteral("UBSAN_OPTIONS"), QStringLiteral("handle_segv=0"));
        const RunResult run = Start(env);
        EXPECT_FALSE(run.timedOut) << run.out.toStdString();
        EXPECT_EQ(run.status, QProcess::CrashExit);
        return run;
    }

    QStringList Trace() const { return folder.Lines("trace.txt"); }

    testsupport::ProgramFolder folder;
};

TEST_F(ProgramTest, StartsLoadsTheMainWindowAndEndsWithoutEventLoop)
{
    // Broken modules beside it are refused and the others run.
    AddModule(QStringLiteral(QUILL_FIXTURE_DIR "/libFixtureVersion7.so"), "libversion7.so");
    AddModule(QStringLiteral(QUILL_FIXTURE_DIR "/libFixtureNoReceive.so"), "libnoreceive.so");
    QProcessEnvironment env = folder.Environment({{"QUILL_STANDIN_TRACE", "trace.txt"}});
    testsupport::typeEveryMessage(env);
    const RunResult run = folder.Run(env, 60000);
    EXPECT_EQ(run.status, QProcess::NormalExit);
    EXPECT_EQ(run.code, 0);
    EXPECT_EQ(Trace(), (QStringList {QStringLiteral("3007"), QStringLiteral("3115"), QStringLiteral("3004"),
                                     QStringLiteral("3006"), QStringLiteral("3005")}));
    // The modules loaded and refused, the files probed: none of it reaches the user's terminal.
    const QStringList output = run.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    EXPECT_EQ(testsupport::debugMessages(output), QStringList()) << run.out.toStdString();

    QFile log(Path("temp/terminal1.log"));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly | QIODevice::Text));
    const QStringList lines = QString::fromUtf8(log.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 1); // "Start program" and "Finish program" are below the threshold
    const QStringList fields = lines[0].split(QLatin1Char('\t'));
    ASSERT_EQ(fields.size(), 5);
    EXPECT_EQ(fields[0], QStringLiteral("3"));
    EXPECT_EQ(fields[3], QStringLiteral("StandInM"));
    EXPECT_EQ(fields[4], QStringLiteral("Stand-in main window started"));
}

TEST_F(ProgramTest, RunsTheEventLoopUntilTheMainWindowCloses)
{
    QProcessEnvironment env;
    env.insert(QStringLiteral("QUILL_STANDIN_MODE"), QStringLiteral("window"));
    env.insert(QStringLiteral("QUILL_STANDIN_CLOSE_MS"), QStringLiteral("200"));
    const RunResult run = Start(env);
    EXPECT_EQ(run.code, 0);
    EXPECT_EQ(Trace(), (QStringList {QStringLiteral("3007"), QStringLiteral("3115"), QStringLiteral("3004"),
                                     QStringLiteral("3006"), QStringLiteral("3502"), QStringLiteral("3066"),
                                     QStringLiteral("3175"), QStringLiteral("3081"), QStringLiteral("3005")}));
}

TEST_F(ProgramTest, TheInstrumentsManagerReadsTheDealingListAfterALogin)
{
    AddModule(QStringLiteral(QUILL_STAND_IN_DIR "/libStandInDealing.so"), "libStandInDealing.so");
    AddModule(QStringLiteral(QUILL_STAND_IN_DIR "/libStandInQuotes.so"), "libStandInQuotes.so");
    QProcessEnvironment env;
    env.insert(QStringLiteral("QUILL_STANDIN_MODE"), QStringLiteral("window"));
    env.insert(QStringLiteral("QUILL_STANDIN_CLOSE_MS"), QStringLiteral("200"));
    env.insert(QStringLiteral("QUILL_STANDIN_DEALING_LOGIN"), QStringLiteral("1"));
    env.insert(QStringLiteral("QUILL_STANDIN_DEALING_TRACE"), Path("dealing.txt"));
    const RunResult run = Start(env);
    EXPECT_EQ(run.status, QProcess::NormalExit);
    EXPECT_EQ(run.code, 0);
    QFile trace(Path("dealing.txt"));
    ASSERT_TRUE(trace.open(QIODevice::ReadOnly | QIODevice::Text));
    // The core's manager, started after 3004 and listening to "DealingEvent", reads the list and
    // the groups once the account is set.
    EXPECT_EQ(QString::fromLatin1(trace.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts),
              (QStringList {QStringLiteral("16026 3"), QStringLiteral("16027 3"), QStringLiteral("16067 1"),
                            QStringLiteral("16068 1")}));
}

TEST_F(ProgramTest, WithoutAnyModuleTheProgramEndsAtOnce)
{
    QFile::remove(Path("libStandInMainWindow.so"));
    const RunResult run = Start();
    EXPECT_EQ(run.code, 0);
    EXPECT_TRUE(Trace().isEmpty());
}

TEST_F(ProgramTest, AModuleCrashingOnStartLeavesADump)
{
    const RunResult run = StartCrashingOnStart();
    EXPECT_TRUE(run.out.contains(QStringLiteral(" An unhandled exception occurred. Dump saved to: QuillmarTerminal.exe.dmp")))
        << run.out.toStdString();
    QFile dump(Path("QuillmarTerminal.exe.dmp"));
    ASSERT_TRUE(dump.open(QIODevice::ReadOnly));
    const QByteArray text = dump.readAll();
    EXPECT_TRUE(text.contains("signal: 11"));
    EXPECT_TRUE(text.contains("backtrace:"));
}

// When "./temp" cannot be created (a file of that name is in the way, as an installation folder
// the user cannot write would refuse it), the log and the crash dump go to the user data
// folder's "temp"; the file in the way is left alone.
TEST_F(ProgramTest, LogAndDumpMoveToTheUserDataFolderWhenTempCannotBeWritten)
{
    const QString program = QFileInfo(folder.Root()).canonicalFilePath();
    const QString userTemp = folder.Root() + QStringLiteral("/Documents/Quillmar/QuillmarTerminal/")
        + QString::fromLatin1(QCryptographicHash::hash(program.toLocal8Bit(), QCryptographicHash::Sha1).toHex())
        + QStringLiteral("/temp");
    {
        QFile blocker(Path("temp"));
        ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
        blocker.write("not a folder");
    }
    const RunResult run = Start();
    EXPECT_EQ(run.code, 0);
    QFile log(userTemp + QStringLiteral("/terminal1.log"));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_TRUE(log.readAll().contains("Stand-in main window started"));

    const RunResult crash = StartCrashingOnStart();
    EXPECT_TRUE(crash.out.contains(QStringLiteral("Dump saved to: ") + userTemp + QStringLiteral("/QuillmarTerminal.exe.dmp")))
        << crash.out.toStdString();
    QFile dump(userTemp + QStringLiteral("/QuillmarTerminal.exe.dmp"));
    ASSERT_TRUE(dump.open(QIODevice::ReadOnly));
    EXPECT_TRUE(dump.readAll().contains("signal: 11"));
    EXPECT_FALSE(QFileInfo::exists(Path("QuillmarTerminal.exe.dmp")));
    QFile blocker(Path("temp"));
    ASSERT_TRUE(blocker.open(QIODevice::ReadOnly));
    EXPECT_EQ(blocker.readAll(), QByteArray("not a folder"));
}

// Every module the build made: the program's own and the stand-ins.
QStringList moduleLibraries()
{
    QStringList libraries;
    for (const QString& folder : {QStringLiteral(QUILL_BIN_DIR), QStringLiteral(QUILL_STAND_IN_DIR)}) {
        for (const QString& name : QDir(folder).entryList({QStringLiteral("lib*.so")}, QDir::Files))
            libraries << folder + QLatin1Char('/') + name;
    }
    return libraries;
}

// What `nm -D` lists of the library with the option (--defined-only, --undefined-only); empty
// when nm did not answer in time.
QString dynamicSymbols(const QString& library, const QString& option)
{
    QProcess nm;
    nm.start(QStringLiteral("nm"), {QStringLiteral("-D"), option, library});
    if (!nm.waitForFinished(30000))
        return {};
    return QString::fromLatin1(nm.readAllStandardOutput());
}

TEST(ModuleExports, EachModuleExportsExactlyItsThreeFunctions)
{
    const QStringList libraries = moduleLibraries();
    ASSERT_FALSE(libraries.isEmpty());
    for (const QString& library : libraries) {
        const QString symbols = dynamicSymbols(library, QStringLiteral("--defined-only"));
        ASSERT_FALSE(symbols.isEmpty()) << library.toStdString();
        QStringList exported;
        for (const QString& line : symbols.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
            const QStringList parts = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
            // Global code and data symbols count; the sanitizer runtime adds none of its own to a
            // module. A local symbol the linker leaves in the dynamic table (lower-case type) binds
            // nothing outside the library.
            if (parts.size() == 3 && QStringLiteral("TDBRVWiu").contains(parts[1]))
                exported << parts[2];
        }
        exported.sort();
        EXPECT_EQ(exported, (QStringList {QStringLiteral("GetModuleInfo"), QStringLiteral("Initialize"), QStringLiteral("ReceiveMessage")}))
            << library.toStdString();
    }
}

// A thread_local object with a destructor registers it with the C library for the thread's end,
// and the library that holds the destructor is then kept loaded until that thread ends: the GUI
// thread's at the process's end, long after the core unloaded the module and deleted itself.
// What such a module still does then (its module object and statics destroyed, its clean-up
// unloading libraries) runs without the core and may unmap the module's own code under it. No
// module, nor any library compiled into one, has such an object.
TEST(ModuleExports, NoModuleRegistersADestructorForTheEndOfAThread)
{
    const QStringList libraries = moduleLibraries();
    ASSERT_FALSE(libraries.isEmpty());
    for (const QString& library : libraries) {
        const QString imported = dynamicSymbols(library, QStringLiteral("--undefined-only"));
        ASSERT_FALSE(imported.isEmpty()) << library.toStdString();
        EXPECT_FALSE(imported.contains(QLatin1String("__cxa_thread_atexit"))) << library.toStdString();
    }
}

} // namespace
