// What a screen reader hears as the keyboard comes into a Qt Quick view that is one control among
// a window's widgets (the status bar, the tables' header). Qt announces the scene's control as the
// scene takes the keyboard, and then the view's widget: a reader's current object would end on the
// container. From the view's focus-in to its own announcement the control speaks for the view: the
// view's announcement is dropped when the control was announced meanwhile, and becomes the
// control's when it was not (the scene's control kept the keyboard from before). A view whose
// scene holds no control a reader knows (no accessible item has the keyboard) announces itself as
// before.
//
// The program installs it once, next to the Quick items' wrapper (QuickAccessibleState.h): the
// filter of the application's events and the handler of accessibility updates it puts in place
// for that moment are the program's code, which outlives the modules. GUI thread only.
#pragma once

namespace Gui {

// Installs the filter of the application's events; a second call does nothing.
void InstallSceneFocusAnnouncer();

} // namespace Gui
