/*
 * Entry point: prepares the start-up heap, then hands the whole run to runTerminal.
 */
#include "Startup.h"
#include "terminal/platform/StartupHeap.h"

int main(int argc, char** argv)
{
    platform::prepareStartupHeap();
    return runTerminal(argc, argv);
}
