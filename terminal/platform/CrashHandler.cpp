#include "terminal/platform/CrashHandler.h"

#include <cxxabi.h>
#include <execinfo.h>
#include <fcntl.h>
#include <pthread.h>
#include <setjmp.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <ucontext.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <initializer_list>

// The unwinder's own look-up (libgcc_s): the unwind entry of the code at pc, null when no loaded
// object describes that address.
struct UnwindBases {
    void* text;
    void* data;
    void* func;
};
extern "C" const void* _Unwind_Find_FDE(void* pc, UnwindBases* bases);

namespace platform {

namespace {

// The dump's path, set before any crash can happen: the handler only reads it.
char g_dumpPath[4096] = "QuillmarTerminal.exe.dmp";

constexpr int kMaxFrames = 64;
// Words of the interrupted stack searched for a return address when the crash lies in code that
// is gone.
constexpr int kStackWordsSearched = 256;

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

void writeAddress(int fd, const void* address)
{
    static const char digits[] = "0123456789abcdef";
    char buffer[2 + 2 * sizeof(uintptr_t) + 1];
    char* p = buffer + sizeof(buffer);
    *--p = 0;
    uintptr_t v = reinterpret_cast<uintptr_t>(address);
    do {
        *--p = digits[v & 0xF];
        v >>= 4;
    } while (v);
    *--p = 'x';
    *--p = '0';
    writeText(fd, p);
}

void report(const char* text)
{
    writeText(STDOUT_FILENO, text);
}

// A fault while the dump is written (the unwinder reading memory that is gone) jumps back to the
// step that caused it; the dump keeps what it has and goes on.
sigjmp_buf g_nestedFault;

void onNestedFault(int)
{
    siglongjmp(g_nestedFault, 1);
}

// Runs work with SIGSEGV and SIGBUS caught; false when one of them cut it short.
template <typename Work>
bool guarded(Work work)
{
    struct sigaction nested {};
    nested.sa_handler = onNestedFault;
    sigemptyset(&nested.sa_mask);
    nested.sa_flags = SA_ONSTACK | SA_NODEFER;
    struct sigaction oldSegv {};
    struct sigaction oldBus {};
    ::sigaction(SIGSEGV, &nested, &oldSegv);
    ::sigaction(SIGBUS, &nested, &oldBus);
    // The signal being handled is blocked while its handler runs: a second fault would end the
    // process at once.
    sigset_t faults;
    sigset_t previous;
    sigemptyset(&faults);
    sigaddset(&faults, SIGSEGV);
    sigaddset(&faults, SIGBUS);
    ::pthread_sigmask(SIG_UNBLOCK, &faults, &previous);
    volatile bool finished = false;
    if (sigsetjmp(g_nestedFault, 1) == 0) {
        work();
        finished = true;
    }
    ::pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    ::sigaction(SIGSEGV, &oldSegv, nullptr);
    ::sigaction(SIGBUS, &oldBus, nullptr);
    return finished;
}

// The instruction, stack and frame pointers of the interrupted code, read from and written back
// into the signal's context.
struct Registers {
    void* pc = nullptr;
    uintptr_t sp = 0;
    uintptr_t fp = 0;
};

bool readRegisters(const void* context, Registers& out)
{
    if (!context)
        return false;
    const auto* uc = static_cast<const ucontext_t*>(context);
#if defined(__x86_64__)
    out.pc = reinterpret_cast<void*>(uc->uc_mcontext.gregs[REG_RIP]);
    out.sp = static_cast<uintptr_t>(uc->uc_mcontext.gregs[REG_RSP]);
    out.fp = static_cast<uintptr_t>(uc->uc_mcontext.gregs[REG_RBP]);
    return true;
#elif defined(__aarch64__)
    out.pc = reinterpret_cast<void*>(uc->uc_mcontext.pc);
    out.sp = static_cast<uintptr_t>(uc->uc_mcontext.sp);
    out.fp = static_cast<uintptr_t>(uc->uc_mcontext.regs[29]);
    return true;
#else
    (void)uc;
    return false;
#endif
}

void writeRegisters(void* context, const Registers& registers)
{
    auto* uc = static_cast<ucontext_t*>(context);
#if defined(__x86_64__)
    uc->uc_mcontext.gregs[REG_RIP] = static_cast<greg_t>(reinterpret_cast<uintptr_t>(registers.pc));
    uc->uc_mcontext.gregs[REG_RSP] = static_cast<greg_t>(registers.sp);
    uc->uc_mcontext.gregs[REG_RBP] = static_cast<greg_t>(registers.fp);
#elif defined(__aarch64__)
    uc->uc_mcontext.pc = reinterpret_cast<uintptr_t>(registers.pc);
    uc->uc_mcontext.sp = registers.sp;
    uc->uc_mcontext.regs[29] = registers.fp;
#else
    (void)uc;
    (void)registers;
#endif
}

// One word of the interrupted stack; beyond the frames the sanitizer knows of, so not checked by it.
__attribute__((no_sanitize("address"))) void* stackWord(uintptr_t at)
{
    return *reinterpret_cast<void* const*>(at);
}

bool knownCode(void* pc)
{
    UnwindBases bases {};
    return pc && _Unwind_Find_FDE(pc, &bases) != nullptr;
}

// The unwinder walks from this handler through the signal's frame into the interrupted code; it
// needs that code's unwind entry, and reads the code itself when there is none. Code that was
// unmapped (a library unloaded under a caller) has neither, and the walk would stop, or fault, at
// once. So the interrupted frame is replaced, for the walk only, by the first return address on
// its stack that lies in known code: the trace then goes on from there. When the unknown code kept
// a frame pointer, the word below that return address is its caller's, and the caller gets it
// back. Answers the stack word used (-1: none, the registers unchanged).
int skipUnknownFrame(void* context, const Registers& interrupted)
{
    for (int i = 0; i < kStackWordsSearched; ++i) {
        void* volatile word = nullptr;
        const uintptr_t at = interrupted.sp + uintptr_t(i) * sizeof(void*);
        if (!guarded([&] { word = stackWord(at); }))
            return -1;
        volatile bool known = false;
        if (!guarded([&] { known = knownCode(word); }))
            continue;
        if (known) {
            Registers caller {word, at + sizeof(void*), interrupted.fp};
            void* volatile savedFp = nullptr;
            if (i > 0 && interrupted.fp == at - sizeof(void*) && guarded([&] { savedFp = stackWord(interrupted.fp); }))
                caller.fp = reinterpret_cast<uintptr_t>(savedFp);
            writeRegisters(context, caller);
            return i;
        }
    }
    return -1;
}

void writeThread(int fd)
{
    writeText(fd, "\nthread: ");
    writeNumber(fd, long(::syscall(SYS_gettid)));
    char name[17] = {};
    if (::prctl(PR_GET_NAME, name, 0, 0, 0) == 0) {
        writeText(fd, " ");
        writeText(fd, name);
    }
}

void writeBacktrace(int fd)
{
    static void* frames[kMaxFrames];
    for (void*& frame : frames)
        frame = nullptr;
    volatile int count = 0;
    if (!guarded([&] { count = ::backtrace(frames, kMaxFrames); })) {
        // Cut short: the frames stored so far are kept.
        int stored = 0;
        while (stored < kMaxFrames && frames[stored])
            ++stored;
        count = stored;
    }
    ::backtrace_symbols_fd(frames, count, fd);
    if (count == 0)
        writeText(fd, "(no frames)\n");
}

bool writeDump(int signalNumber, const siginfo_t* info, void* context)
{
    // No allocation and no stdio: the crash may lie inside either. The unwinder and its look-up of
    // unwind entries are loaded at installation.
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
    writeThread(fd);
    writeText(fd, "\nsignal: ");
    writeNumber(fd, signalNumber);
    if (signalNumber == 0)
        writeText(fd, " (std::terminate: unhandled exception)");
    if (info && (signalNumber == SIGSEGV || signalNumber == SIGBUS)) {
        writeText(fd, "\nfault address: ");
        writeAddress(fd, info->si_addr);
    }
    Registers interrupted;
    const bool haveRegisters = readRegisters(context, interrupted);
    int skipped = -1;
    if (haveRegisters) {
        writeText(fd, "\ninstruction: ");
        ::backtrace_symbols_fd(&interrupted.pc, 1, fd);
        volatile bool known = true;
        guarded([&] { known = knownCode(interrupted.pc); });
        if (!known) {
            skipped = skipUnknownFrame(context, interrupted);
            writeText(fd, "the instruction lies in no loaded code");
            if (skipped >= 0) {
                writeText(fd, "; the trace goes on from the return address at stack pointer + ");
                writeNumber(fd, long(skipped) * long(sizeof(void*)));
            }
            writeText(fd, "\n");
        }
    } else {
        writeText(fd, "\n");
    }
    writeText(fd, "backtrace:\n");
    writeBacktrace(fd);
    if (skipped >= 0)
        writeRegisters(context, interrupted);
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

void onSignal(int signalNumber, siginfo_t* info, void* context)
{
    writeDump(signalNumber, info, context);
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
    return writeDump(signalNumber, nullptr, nullptr);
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
    // backtrace() loads its unwinder lazily; do it now, not inside a signal handler. The look-up
    // of unwind entries is warmed up with it.
    void* warmUp[1];
    ::backtrace(warmUp, 1);
    knownCode(reinterpret_cast<void*>(&installCrashHandler));

    static char alternateStack[64 * 1024];
    stack_t stack {};
    stack.ss_sp = alternateStack;
    stack.ss_size = sizeof(alternateStack);
    ::sigaltstack(&stack, nullptr);

    struct sigaction action {};
    action.sa_sigaction = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_SIGINFO | SA_ONSTACK | SA_RESETHAND;
    for (int sig : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT})
        ::sigaction(sig, &action, nullptr);
    std::set_terminate(onTerminate);
}

} // namespace platform
