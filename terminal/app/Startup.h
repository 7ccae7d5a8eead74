#pragma once

// The program's whole life: start-up, event loop, shutdown. Returns the exit code.
int runTerminal(int argc, char** argv);
