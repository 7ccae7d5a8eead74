// Crash handling: on a fatal signal, or when std::terminate is reached (an exception nobody
// caught), the process writes "QuillmarTerminal.exe.dmp" in the current folder, or in the folder
// set with setCrashDumpFolder, and reports it on standard output. The dump is our own text: the
// process, the thread, the signal, the fault address and the instruction, then a backtrace. A
// crash in code that is no longer mapped (a library unloaded under its caller) still gets one:
// it starts at the first return address on the stack that lies in loaded code.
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
