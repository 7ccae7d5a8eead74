// brisolt::ModuleWindow: what the module object and its message table tell the main window: its
// opening, the login and account changes, the game mode's title, the level change; the Home page's
// desktop (window/HomeDesktop.h) and the status bar's messages (window/StatusBarMessages.h) are
// handed out on their own. Gui::MainWindow is the one implementation, made by openMainWindow; the
// parts see the window as its narrower WindowView.
#pragma once

#include "brisolt/window/WindowView.h"

#include <memory>

namespace brisolt {

class HomeDesktop;
class StatusBarMessages;
class WindowHost;

class ModuleWindow : public WindowView {
public:
    virtual ~ModuleWindow() = default;

    // "Velmora", followed by " - Game Mode" while the module is in game mode.
    virtual void UpdateTitle() = 0;
    virtual void OnLoginStateChanged(bool wasLoggedIn, bool isLoggedIn, bool force, int level) = 0;
    // The Home tab shows the desktop of the logged-in account.
    virtual void ShowDesktop() = 0;
    // A login is under way: the account actions wait (the "File" menu follows).
    virtual void SetLoginBusy(bool busy) = 0;
    // The toolbar's limit, close and change-position buttons.
    virtual void SetDealButtonsEnabled(bool enabled) = 0;
    // Hands the current account record to the Academy tab, when it exists.
    virtual void UpdateAcademyServiceLevels() = 0;
    // The dealing component's analytics launch is under way (busy) or over.
    virtual void SetAnalyticsState(bool busy) = 0;
    // Every splitter of the window applies the sizes it has pending (after a desktop was loaded).
    virtual void ApplyPendingSplitterSizes() = 0;
    // 3592: every dialog over the window is rejected, then closed.
    virtual void CloseAllDialogs() = 0;

    // The Home page's desktop: its instruments, its chart and news, its file (3526, 3535, 3572,
    // 3575).
    virtual HomeDesktop& Desktop() = 0;
    // The status bar as other modules tell it (3578, 3593).
    virtual StatusBarMessages& Status() = 0;
};

// Makes the main window, its widgets and its stored geometry, and shows it.
std::shared_ptr<ModuleWindow> openMainWindow(WindowHost& module);

} // namespace brisolt
