// The start of a whole module on the stand-in bus, as the core starts it: the one start the tests
// that need the module object share. Its information block is filled and it is attached to the
// bus (the core's Initialize), then 3007, 3004 and 3006 follow up to the stage a test asks for. A
// test sets the bus's answers first, can go on from a stage it stopped at, and stops a started
// module itself (3005).
#pragma once

#include "FakeBus.h"
#include "MainWindowOf.h"

#include "brisolt/Brisolt.h"
#include "common_data/ModuleInterface.h"

namespace testsupport {

enum class Stage {
    None,       // nothing sent yet
    Attached,   // the information block filled, the module attached
    Registered, // 3007
    Started,    // 3004
    WindowOpen, // 3006
};

// Takes the module from the stage it is at to the stage asked for; the main window once it is
// open (null before, and when 3006 did not answer 0).
inline Gui::MainWindow* startModule(FakeBus& bus, Brisolt& module, Stage until = Stage::WindowOpen,
                                    Stage from = Stage::None)
{
    ensureApplication();
    if (from < Stage::Attached && until >= Stage::Attached) {
        module.FillModuleInfo();
        bus.Attach(module);
    }
    if (from < Stage::Registered && until >= Stage::Registered)
        module.ReceiveMessage(0, MSG_REGISTER_COMPONENTS, 0, 0);
    if (from < Stage::Started && until >= Stage::Started)
        module.ReceiveMessage(0, MSG_START, 0, 0);
    if (from < Stage::WindowOpen && until >= Stage::WindowOpen)
        return module.ReceiveMessage(0, MSG_CREATE_MAIN_WINDOW, 0, 0) == 0 ? mainWindowOf(module) : nullptr;
    return nullptr;
}

} // namespace testsupport
