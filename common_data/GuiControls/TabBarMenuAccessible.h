// What assistive tools find of a tab bar's context menu. A pop-up menu is a window of its own, and
// Qt lists no pop-up among the application's windows nor among its parent's children: a screen
// reader or a test that walks the accessibility tree never meets a tab bar's context menu while it
// is open. The wrapper installed here keeps Qt's interface of every tab bar and lists, after its
// tabs, each open menu whose parent widget is that tab bar (the menu names the tab bar as its
// parent already); everything else (name, role, tabs, actions) is Qt's.
//
// The program installs it once, next to the Quick items' wrapper (QuickAccessibleState.h), so that
// the tab bars of every module get it. GUI thread only.
#pragma once

namespace Gui {

// Installs the wrapper's factory; a second call does nothing. Interfaces Qt made before the call
// stay as they are.
void InstallTabBarMenuAccessible();

} // namespace Gui
