// Crash handling: on a fatal signal, or when std::terminate is reached (an exception nobody
// caught), the process writes "QuillmarTerminal.exe.dmp" in the current folder (our own text
// format: the signal and a backtrace) and reports it on standard output.
#pragma once

namespace platform {

void installCrashHandler();

// Writes the dump for a signal number (0: std::terminate). True when it was written.
bool writeCrashDump(int signalNumber);

constexpr const char* CRASH_DUMP_FILE = "QuillmarTerminal.exe.dmp";

} // namespace platform
