// brisolt::HintsHost: what the tips and highlight managers need: the bus, and where the window's
// elements they point at are (the window itself, element N, the Home page's tables view and
// toolbar buttons, the status bar's tips switch). brisolt::WindowHints answers it from the main
// window; a test can hand the managers a host of its own.
#pragma once

class CModule;
class QObject;
class QWidget;

namespace Gui {
class ElementGeometry;
class MainWindowStatusBar;
class TablesController;
}

namespace brisolt {

class HintsHost {
public:
    // The bus the managers register, send and find the levels manager through.
    virtual CModule& Bus() = 0;

    // The main window: the frame the tips are placed in, the parent of "supportButton" and the
    // sender of AnalyticsTabChanged(int). Null while there is no window (before 3006, after 3005);
    // the calls below answer nothing then.
    virtual QWidget* HintsWindow() = 0;
    // Where interface element N of the window is (11 the Analytics tab of the tab bar).
    virtual bool GetElementRect(int code, Gui::ElementGeometry& out) = 0;
    // Where element N of the Home page's focused frame is.
    virtual bool GetPageElementRect(int code, Gui::ElementGeometry& out) = 0;
    // The Home page's tables view.
    virtual Gui::TablesController* TablesView() = 0;
    // The Home page's toolbar button of a kind, when the toolbar has been made.
    virtual QWidget* ToolBarButton(int kind) = 0;
    // The status bar with the tips switch.
    virtual Gui::MainWindowStatusBar* StatusBar() = 0;

protected:
    ~HintsHost() = default;
};

} // namespace brisolt
