// Crash handling: on a fatal signal, or when std::terminate is reached (an exception nobody
// caught), the process writes "QuillmarTerminal.exe.dmp" in the current folder, or in the folder
// set with setCrashDumpFolder (our own text format: the signal and a backtrace), and reports it on
// standard output.
#pragma once

namespace platform {

void installCrashHandler();

// Writes the dump for a signal number (0: std::terminate). True when it was written.
bool writeCrashDump(int signalNumber);

constexpr const char* CRASH_DUMP_FILE = "QuillmarTerminal.exe.dmp";

// Later dumps go to folder + "/QuillmarTerminal.exe.dmp"; false (the current folder kept) for an
// empty or too long path. Call it before anything can crash, never from a handler.
bool setCrashDumpFolder(const char* folder);
const char* crashDumpPath();

} // namespace platform
