// What assistive tools read of Qt Quick items and of the widgets that show them.
//
// - State: Qt 6.4 builds the state of a Quick item's accessible interface from its Accessible
//   attached object alone, so an item whose `enabled` is false (itself or through a parent) still
//   reads "enabled, sensitive" through AT-SPI. The wrapper adds the disabled state while the
//   item's effective enabled is false.
// - The tree: every node's parent is the node that lists it as a child, up to its window. Qt names
//   the scene's window as the parent of an item at the top of a scene; for a scene shown by a
//   QQuickWidget that window is drawn off screen and listed by nothing, so the wrapper names the
//   widget, which lists the item. The widget also lists the widgets laid over its scene (a form's
//   web page) after the items.
// - A focus request made through an item (an assistive tool's) also gives the keyboard to the
//   widget that shows the item's scene, without which no key reaches the item.
// - A combo box's open list is read under the box, and names the box as its parent: a menu that a
//   node lists among its children carries that node in its property ACCESSIBLE_LISTED_BY.
// - Focus: a view's scene speaks for the view as the keyboard comes in (SceneFocusAnnouncer.h,
//   installed with the wrappers).
// Everything else (name, role, text, actions, the items' own children) is Qt's.
//
// The program installs it once, right after its application object exists and before any Quick
// item is shown, so that the Quick controls of the program and of every module get it. The
// function lives in the program (a module's copy would go with the module when it is unloaded).
// GUI thread only.
#pragma once

namespace Gui {

// The property of a menu that names the object that lists it among its children (a QObject*).
inline constexpr const char* ACCESSIBLE_LISTED_BY = "accessibleListedBy";

// Installs the wrappers' factory; a second call does nothing. Interfaces Qt made before the call
// stay as they are.
void InstallQuickAccessibleState();

} // namespace Gui
