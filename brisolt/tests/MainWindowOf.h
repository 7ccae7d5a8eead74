// The main window of a module under test as the window's own class (the module and its parts see
// it through narrower interfaces).
#pragma once

#include "brisolt/Brisolt.h"
#include "brisolt/window/MainWindow.h"

inline Gui::MainWindow* mainWindowOf(const Brisolt& module)
{
    return static_cast<Gui::MainWindow*>(module.MainWindow());
}
