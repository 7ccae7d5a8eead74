// What assistive tools read of a Qt Quick item's state. Qt 6.4 builds the state of a Quick
// item's accessible interface from its Accessible attached object alone: an item whose `enabled`
// is false (itself or through a parent) still reads "enabled, sensitive" through AT-SPI, so a
// greyed button or check box is offered to a screen reader as usable. The wrapper installed here
// keeps Qt's interface for every such item and adds the disabled state while the item's effective
// enabled is false. A focus request made through an item (an assistive tool's) also gives the
// keyboard to the widget that shows the item's scene, without which no key reaches the item.
// Everything else (name, role, text, actions, children) is Qt's.
//
// The program installs it once, right after its application object exists and before any Quick
// item is shown, so that the Quick controls of the program and of every module get it. The
// function lives in the program (a module's copy would go with the module when it is unloaded).
// GUI thread only.
#pragma once

namespace Gui {

// Installs the wrapper's factory; a second call does nothing. Interfaces Qt made before the call
// stay as they are.
void InstallQuickAccessibleState();

} // namespace Gui
