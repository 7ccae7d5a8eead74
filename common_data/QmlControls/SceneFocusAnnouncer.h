// What a screen reader hears as the keyboard comes into a Qt Quick view that is one control among
// a window's widgets (the status bar, the tables' header). Qt announces the scene's control as the
// scene takes the keyboard, and then the view's widget: a reader's current object would end on the
// container. From the view's focus-in to its own announcement the control speaks for the view: the
// view's announcement is dropped when the control was announced meanwhile, and becomes the
// control's when it was not (the scene's control kept the keyboard from before). A view whose
// scene holds no control a reader knows (no accessible item has the keyboard) announces itself as
// before.
//
// The program installs the filter of the application's events once, next to the Quick items'
// wrapper (QuickAccessibleState.h), whose handler of accessibility updates hands every update
// through AnnounceSceneFocus. GUI thread only.
#pragma once

#include <QAccessible>

namespace Gui {

// Installs the filter of the application's events that arms the step at a view's focus-in; a
// second call does nothing.
void InstallSceneFocusAnnouncer();

// One step of the program's handler of accessibility updates: hands `event` on to `next`, but for
// the announcement of a view that has just taken the keyboard, which is dropped or told as the
// scene's control's.
void AnnounceSceneFocus(QAccessibleEvent* event, QAccessible::UpdateHandler next);

} // namespace Gui
