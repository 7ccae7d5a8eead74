// brisolt::HintsHost: where the window's elements the tips and highlight managers point at are:
// the main window itself, its support button, element N, the Home page's tables view and toolbar
// buttons, the status bar's tips switch. The module's host (module/BrisoltHost.h) answers it by
// asking the main window; a test can hand the managers a host of its own. The managers are built
// on the module's shared tips and highlight services, which take the module itself.
#pragma once

class QWidget;

namespace Gui {
class ElementGeometry;
class MainWindowStatusBar;
class TablesController;
}

namespace brisolt {

class HintsHost {
public:
    // The main window: the frame the tips are placed in and the sender of
    // AnalyticsTabChanged(int). Null while there is no window (before 3006, after 3005); the
    // calls below answer nothing then.
    virtual QWidget* MainWindowWidget() = 0;
    // The support button in the corner of the window's tab bar.
    virtual QWidget* SupportButton() = 0;
    // Where interface element N of the window is (11 the Analytics tab of the tab bar).
    virtual bool GetElementRect(int code, Gui::ElementGeometry& out) = 0;
    // Where element N of the Home page's focused frame is.
    virtual bool GetPageElementRect(int code, Gui::ElementGeometry& out) = 0;
    // The Home page's tables view.
    virtual Gui::TablesController* TablesView() = 0;
    // The Home page's toolbar button of a kind, when the toolbar has been made.
    virtual QWidget* ToolBarButton(int kind) = 0;
    // The status bar with the tips switch.
    virtual Gui::MainWindowStatusBar* GetStatusBar() = 0;

protected:
    ~HintsHost() = default;
};

} // namespace brisolt
