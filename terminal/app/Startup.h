#pragma once

// The program's whole life: start-up, event loop, shutdown. Returns the exit code.
int runTerminal(int argc, char** argv);

#include <QString>

#include <memory>

class CCore;
class FxTerminalLog;

// Attaches the platform's services to the core: the desktop mail client for mailing the logs.
void attachPlatformServices(CCore& core);

// Every file refused or converted while it is read gets one line in the log (level 5, category
// "files") with its path and the reason; the same line is never written twice.
void attachFileReports(const std::shared_ptr<FxTerminalLog>& log);
// Sends what the core's utility code logs (coreLog) to the core log.
void attachCoreLog(const std::shared_ptr<FxTerminalLog>& log);

// The log and the crash dump stay in "./temp" and the current folder when "./temp" can be created
// and written; otherwise both go to the user data folder's "temp". Returns the log's folder.
QString placeLogAndDump(CCore& core);

// Makes the program's own resources (splash QML and images) available.
void initAppResources();
