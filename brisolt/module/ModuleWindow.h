// brisolt::ModuleWindow: what the module object and its message table tell the main window: its
// opening, the login and account changes, the accounts' desktops, the instruments of the chart strip, the game mode's
// title, and the main window messages other modules send (3526, 3535, 3572, 3575, 3578, 3593).
// Gui::MainWindow is the one implementation, made by openMainWindow; the parts see the window as
// its narrower WindowView.
#pragma once

#include "brisolt/module/WindowView.h"

#include <QString>

#include <memory>

class CXMLWorkData;

namespace bus {
struct ComponentFrameRecord;
}
namespace Common {
class CommonInstrument;
}

namespace brisolt {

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

    // The desktop on screen into, or from, the root of an account's "userdesktop.xml".
    virtual void SaveDesktop(CXMLWorkData& root) = 0;
    virtual void LoadDesktop(CXMLWorkData& root) = 0;

    // The instrument's chart in the Home page's chart frame (added at the index, or removed), and
    // the chart made current by name.
    virtual void AddInstrument(int index, const Common::CommonInstrument& instrument) = 0;
    virtual void RemoveInstrument(const Common::CommonInstrument& instrument) = 0;
    virtual void SelectInstrument(const QString& name) = 0;

    // The main window messages (answers as the message table gives them back).
    // 3535: true without a toolbar or action handler, or while the remembered deal item is 0.
    virtual bool HasNoDealSelection() const = 0;
    // 3572: the bottom frame's corner holder for a component.
    virtual bool GetBottomFrameCornerWinId(bus::ComponentFrameRecord& record) = 0;
    // 3575: the news beside the chart.
    virtual bool ShowNewsOnGraph(bool show) = 0;
    // 3578 and 3593: the status bar's connection state and progress.
    virtual bool SetConnectionState(intptr_t record) = 0;
    virtual void SetProgress(intptr_t record) = 0;
};

// Makes the main window, its widgets and its stored geometry, and shows it.
std::shared_ptr<ModuleWindow> openMainWindow(WindowHost& module);

} // namespace brisolt
