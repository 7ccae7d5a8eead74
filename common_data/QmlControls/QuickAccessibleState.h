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
// - Focus events: Qt tells an item's focus from the item that took the keys. An item that stays out
//   of the tree and has a node stand for it there (a password field's input, whose masked twin is
//   what a screen reader reads) names that node in its property ACCESSIBLE_FOCUS_NODE; its focus is
//   then told from that node, which its parent lists.
// - Focus: a view's scene speaks for the view as the keyboard comes in (SceneFocusAnnouncer.h,
//   installed with the wrappers).
// Everything else (name, role, text, actions, the items' own children) is Qt's.
//
// The program installs it once, right after its application object exists and before any Quick
// item is shown, so that the Quick controls of the program and of every module get it. The
// function lives in the program (a module's copy would go with the module when it is unloaded).
// GUI thread only.
#pragma once

#include <QAccessible>

class QObject;

namespace Gui {

// The property of a menu that names the object that lists it among its children (a QObject*).
inline constexpr const char* ACCESSIBLE_LISTED_BY = "accessibleListedBy";

// The property of an item that names the node its focus is told from (a QObject*).
inline constexpr const char* ACCESSIBLE_FOCUS_NODE = "accessibleFocusNode";

// Installs the wrappers' factory and the relay of focus events (below) in front of the platform's
// accessibility; a second call does nothing. Interfaces Qt made before the call stay as they are.
void InstallQuickAccessibleState();

// The object whose node tells a focus of `object`: the node it names in ACCESSIBLE_FOCUS_NODE, or
// the object itself.
QObject* accessibleFocusSource(QObject* object);

// Hands an accessibility event on to `next`; a focus event of an object that names another node is
// handed on as that node's. The installed relay hands on to the platform.
void relayAccessibleEvent(QAccessibleEvent* event, QAccessible::UpdateHandler next);

} // namespace Gui
