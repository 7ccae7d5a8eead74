// The crash handler under deliberate crashes: each case crashes a child process of its own with
// the handler installed, and the dump it leaves must name the code that crashed and its callers.
// The functions of the chain are exported from this test program, so the backtrace can name them.
#include "terminal/platform/CrashHandler.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>

#include <dlfcn.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <stdexcept>

// Seen from outside the program (its code is built hidden by default), so that the backtrace names
// them.
#define CRASH_CHAIN __attribute__((noinline, visibility("default")))

extern "C" {

// The undefined-behaviour sanitizer would stop the store itself.
CRASH_CHAIN __attribute__((no_sanitize("undefined"))) void quillCrashWritesNull()
{
    // Loaded at run time, so the compiler cannot drop the store as undefined.
    static int* volatile nowhere = nullptr;
    *nowhere = 1;
}

CRASH_CHAIN void quillCrashInUnloadedCode()
{
    void* library = dlopen(QUILL_UNLOADS_ITSELF_LIBRARY, RTLD_NOW | RTLD_LOCAL);
    if (!library)
        _exit(3);
    auto unload = reinterpret_cast<int (*)(void*)>(dlsym(library, "UnloadsItselfAndReturns"));
    if (!unload)
        _exit(3);
    unload(library);
    asm volatile("" ::: "memory");
}

CRASH_CHAIN void quillCrashThrows()
{
    throw std::runtime_error("nobody catches this");
}

// The caller every case crashes under. An exception does not leave it: std::terminate is called
// with the thrower's frames still on the stack.
CRASH_CHAIN void quillCrashCaller(void (*crash)()) noexcept
{
    crash();
    asm volatile("" ::: "memory");
}

} // extern "C"

namespace {

struct CrashCase {
    const char* name;
    void (*crash)();
    int endSignal;      // the signal that ends the child; 0: it exits
    int exitCode;       // when it exits
    const char* signalLine;
    std::vector<const char*> expected; // further texts of the dump
};

void PrintTo(const CrashCase& c, std::ostream* out)
{
    *out << c.name;
}

class CrashHandlerTest : public ::testing::TestWithParam<CrashCase> { };

TEST_P(CrashHandlerTest, TheDumpCarriesTheCrashingFrameAndItsCallers)
{
    const CrashCase& c = GetParam();
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QByteArray dir = QFile::encodeName(folder.path());
    const QByteArray out = dir + "/out.txt";

    const pid_t child = fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
        const int fd = ::open(out.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (fd < 0 || ::dup2(fd, STDOUT_FILENO) < 0)
            _exit(2);
        if (!platform::setCrashDumpFolder(dir.constData()))
            _exit(2);
        platform::installCrashHandler();
        quillCrashCaller(c.crash);
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    if (c.endSignal != 0) {
        ASSERT_TRUE(WIFSIGNALED(status)) << "the child ended with " << status;
        EXPECT_EQ(WTERMSIG(status), c.endSignal);
    } else {
        ASSERT_TRUE(WIFEXITED(status)) << "the child ended with " << status;
        EXPECT_EQ(WEXITSTATUS(status), c.exitCode);
    }

    QFile report(folder.filePath(QStringLiteral("out.txt")));
    ASSERT_TRUE(report.open(QIODevice::ReadOnly));
    EXPECT_TRUE(report.readAll().contains(" An unhandled exception occurred. Dump saved to: " + dir + "/QuillmarTerminal.exe.dmp"));
    QFile file(folder.filePath(QStringLiteral("QuillmarTerminal.exe.dmp")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray dump = file.readAll();
    EXPECT_TRUE(dump.startsWith("QuillmarTerminal crash dump\nprocess: ")) << dump.toStdString();
    EXPECT_TRUE(dump.contains(c.signalLine)) << dump.toStdString();
    ASSERT_TRUE(dump.contains("\nbacktrace:\n")) << dump.toStdString();
    const QByteArray trace = dump.mid(dump.indexOf("\nbacktrace:\n"));
    // The caller's frame is in the trace, below the crashing one.
    EXPECT_TRUE(trace.contains("(quillCrashCaller+")) << dump.toStdString();
    for (const char* text : c.expected)
        EXPECT_TRUE(dump.contains(text)) << text << "\n" << dump.toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Crashes, CrashHandlerTest,
    ::testing::Values(
        CrashCase {"NullWrite", quillCrashWritesNull, SIGSEGV, 0, "\nsignal: 11\n",
                   {"\nfault address: 0x0\n", "\ninstruction: ", "(quillCrashWritesNull+"}},
        // A library unloaded under its caller: the crashing instruction lies in no loaded code,
        // and the trace goes on from the return address into the caller.
        CrashCase {"ReturnIntoUnloadedLibrary", quillCrashInUnloadedCode, SIGSEGV, 0, "\nsignal: 11\n",
                   {"the instruction lies in no loaded code; the trace goes on from the return address",
                    "(quillCrashInUnloadedCode+"}},
        CrashCase {"UncaughtException", quillCrashThrows, 0, 134, "\nsignal: 0 (std::terminate: unhandled exception)\n",
                   {"(quillCrashThrows+"}}),
    [](const ::testing::TestParamInfo<CrashCase>& info) { return std::string(info.param.name); });

} // namespace
