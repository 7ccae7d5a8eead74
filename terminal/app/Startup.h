#pragma once

// The program's whole life: start-up, event loop, shutdown. Returns the exit code.
int runTerminal(int argc, char** argv);

// Makes the program's own resources (splash QML and images) available.
void initAppResources();
