#include "terminal/platform/CrashHandler.h"

#include <cxxabi.h>
#include <execinfo.h>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <initializer_list>

namespace platform {

namespace {

// The dump's path, set before any crash can happen: the handler only reads it.
char g_dumpPath[4096] = "QuillmarTerminal.exe.dmp";

void writeText(int fd, const char* text)
{
    size_t length = std::strlen(text);
    while (length > 0) {
        ssize_t n = ::write(fd, text, length);
        if (n <= 0)
            return;
        text += n;
        length -= size_t(n);
    }
}

void writeNumber(int fd, long value)
{
    char buffer[32];
    char* p = buffer + sizeof(buffer);
    *--p = 0;
    bool negative = value < 0;
    unsigned long v = negative ? 0ul - static_cast<unsigned long>(value) : static_cast<unsigned long>(value);
    do {
        *--p = char('0' + v % 10);
        v /= 10;
    } while (v);
    if (negative)
        *--p = '-';
    writeText(fd, p);
}

void report(const char* text)
{
    writeText(STDOUT_FILENO, text);
}

void onSignal(int signalNumber)
{
    writeCrashDump(signalNumber);
    // Let the default action end the process with the signal.
    ::signal(signalNumber, SIG_DFL);
    ::raise(signalNumber);
}

void onTerminate()
{
    writeCrashDump(0);
    std::_Exit(134);
}

} // namespace

bool writeCrashDump(int signalNumber)
{
    // Only async-signal-safe calls (backtrace is preloaded at installation).
    int fd = ::open(g_dumpPath, O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0) {
        report(" An unhandled exception occurred. Error on creating dump file: ");
        report(g_dumpPath);
        report("\n");
        return false;
    }
    writeText(fd, "QuillmarTerminal crash dump\n");
    writeText(fd, "process: ");
    writeNumber(fd, long(::getpid()));
    writeText(fd, "\nsignal: ");
    writeNumber(fd, signalNumber);
    if (signalNumber == 0)
        writeText(fd, " (std::terminate: unhandled exception)");
    writeText(fd, "\nbacktrace:\n");
    void* frames[64];
    int count = ::backtrace(frames, 64);
    ::backtrace_symbols_fd(frames, count, fd);
    const bool ok = ::close(fd) == 0;
    if (ok) {
        report(" An unhandled exception occurred. Dump saved to: ");
        report(g_dumpPath);
        report("\n");
    } else {
        report(" An unhandled exception occurred. Error saving dump file: ");
        report(g_dumpPath);
        report("\n");
    }
    return ok;
}

bool setCrashDumpFolder(const char* folder)
{
    if (!folder || !*folder)
        return false;
    const int n = std::snprintf(g_dumpPath, sizeof(g_dumpPath), "%s/%s", folder, CRASH_DUMP_FILE);
    if (n < 0 || size_t(n) >= sizeof(g_dumpPath)) {
        std::snprintf(g_dumpPath, sizeof(g_dumpPath), "%s", CRASH_DUMP_FILE);
        return false;
    }
    return true;
}

const char* crashDumpPath()
{
    return g_dumpPath;
}

void installCrashHandler()
{
    // backtrace() loads its unwinder lazily; do it now, not inside a signal handler.
    void* warmUp[1];
    ::backtrace(warmUp, 1);

    static char alternateStack[64 * 1024];
    stack_t stack {};
    stack.ss_sp = alternateStack;
    stack.ss_size = sizeof(alternateStack);
    ::sigaltstack(&stack, nullptr);

    struct sigaction action {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_ONSTACK | SA_RESETHAND;
    for (int sig : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT})
        ::sigaction(sig, &action, nullptr);
    std::set_terminate(onTerminate);
}

} // namespace platform
