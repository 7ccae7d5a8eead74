// Gui::WindowStatus: the main window's status bar through the sessions. The bar exists from the
// window's construction, hidden; a login installs it into the window (with its message manager),
// a logout drops it with its view and models and leaves a new hidden one for the next login.
// Other modules' connection state (3578) and progress (3593) reach the bar of the moment.
#pragma once

#include "brisolt/window/StatusBarMessages.h"

class QMainWindow;

namespace brisolt {
class WindowHost;
}

namespace Gui {

class MainWindowStatusBar;

class WindowStatus final : public brisolt::StatusBarMessages {
public:
    WindowStatus(brisolt::WindowHost& module, QMainWindow& window);

    // The bar of the moment: never null.
    MainWindowStatusBar* Bar() const { return m_bar; }
    // The window takes the bar into its layout (once per login).
    void Install();
    // The window deletes the bar it holds; a new hidden one waits for the next login.
    void Drop();

    bool SetConnectionState(const bus::ConnectionStateRecord& record) override;
    void SetProgress(const bus::ProgressRecord& record) override;

private:
    MainWindowStatusBar* MakeHiddenBar();

    brisolt::WindowHost& m_module;
    QMainWindow& m_window;
    MainWindowStatusBar* m_bar = nullptr;
};

} // namespace Gui
