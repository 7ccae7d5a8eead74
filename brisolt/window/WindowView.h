// brisolt::WindowView: the main window as the module's host sees it when it answers the parts: a
// widget to put a dialog over, its support button and interface elements, where element N is on
// screen, the Home page and its toolbar's add-component menu, the status bar, the
// adding-component mode, the level change and the restart. Gui::MainWindow is the one
// implementation; a part never includes the window's own header.
#pragma once

class QMenu;
class QWidget;
struct LanguageRecord;

namespace Gui {
class AddingComponentMode;
class ElementGeometry;
class MainTabPage;
class MainWindowStatusBar;
}

namespace brisolt {

class WindowView {
public:
    // The window itself: the parent of a part's dialogs. Its signal AnalyticsTabChanged(int) is
    // connected by name.
    virtual QWidget* MainWindowWidget() = 0;
    // The support button in the corner of the tab bar; null before the window's widgets.
    virtual QWidget* SupportButton() = 0;
    // The widget of an interface element (codes 0 "addIndicatorElement" to 13 "autoScaleElement",
    // the chart's buttons among them); null when the window holds none.
    virtual QWidget* ElementWidget(int code) = 0;

    // Where an interface element is (11 is the Analytics tab of the tab bar): false when it is not
    // there.
    virtual bool GetElementRect(int code, Gui::ElementGeometry& out) = 0;
    // The Home page (its tables view, its toolbar, its element codes); null before the window's
    // widgets.
    virtual Gui::MainTabPage* GetMainTabPage() const = 0;
    // The menu of the toolbar's add-component button (the Home page's toolbar is made for it);
    // null before the Home page.
    virtual QMenu* AddComponentMenu() = 0;
    // The status bar: always there, part of the window only while a user is logged in.
    virtual Gui::MainWindowStatusBar* GetStatusBar() const = 0;

    // The adding-component mode (window/AddingComponentMode.h).
    virtual Gui::AddingComponentMode& AddingMode() = 0;

    // The trader-level change (the polls, the forms, then 3571 to every module).
    virtual void ChangeLevel(int level) = 0;
    // Applies the language, then restarts the program; false when the restart did not happen.
    virtual bool Restart(const LanguageRecord* language) = 0;

protected:
    ~WindowView() = default;
};

} // namespace brisolt
