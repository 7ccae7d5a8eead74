#pragma once

// The program's whole life: start-up, event loop, shutdown. Returns the exit code.
int runTerminal(int argc, char** argv);

class CCore;

// Attaches the platform's services to the core: the desktop mail client for mailing the logs.
void attachPlatformServices(CCore& core);

// Makes the program's own resources (splash QML and images) available.
void initAppResources();
