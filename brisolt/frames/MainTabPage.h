// The main tab page ("Home"): tab 0 of the main window. While no account is logged in it holds
// the login form; afterwards it holds the component desktop: a Camomile layout with the quote
// table and the dealing frame side by side above the bottom frame. The desktop is saved into the
// account's desktop document ("ComponentsPage") and its components restore their state from it.
#pragma once

#include <QMenu>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <memory>
#include <utility>
#include <vector>

#include "brisolt/camomile/CamomileNavigator.h"
#include "brisolt/camomile/CamomileSplitter.h"
#include "brisolt/camomile/CamomileWidget.h"
#include "common_data/GuiControls/TabWidget.h"

class CXMLWorkData;

namespace Common {
class CommonInstrument;
}
namespace brisolt {
class HomePageHost;
}

namespace MainGui {
class MainToolBar;
class NativeFrameWidget;
}

namespace Gui {

class ElementGeometry;
class GraphWithNewsFrameWidget;
class IModuleWidget;
class TablesController;

class MainTabPage : public QWidget {
    Q_OBJECT
public:
    explicit MainTabPage(brisolt::HomePageHost& host, QWidget* parent = nullptr);
    ~MainTabPage() override;

    // Takes the login form and fills the page with it (a form already shown is replaced).
    void SetLoginForm(QWidget* form);
    // Removes the login form (deleted once its callbacks have returned); the desktop shows.
    void RemoveLoginForm();
    QWidget* LoginForm() const { return m_loginForm; }

    // Builds the components page when there is none and shows it; in sheet mode shows the
    // sheets (an empty sheet area once every sheet was closed).
    void ShowDesktop();
    // After a logout: the desktop goes (the caller puts the login form back unless it closes).
    void ResetToLoginForm();

    // The chart frame's instrument calls; nothing without a chart frame.
    void SetCurrentInstrument(const QString& name);
    const QString& CurrentInstrument() const { return m_currentInstrument; }
    void AddInstrument(int index, const Common::CommonInstrument& instrument);
    void RemoveInstrument(const Common::CommonInstrument& instrument);
    // Shows or hides the news beside the chart; false without a chart frame or where the level
    // allows no news.
    bool ShowNewsOnGraph(bool show);
    // The chart frame of the bottom frame; null without one.
    GraphWithNewsFrameWidget* ChartFrame() const;
    // Asks the module once per desktop to put its instruments into the chart frame.
    void ShowInstrumentsOnce();
    // The bottom frame's corner widget (as its QWidget*) into out; false without a bottom frame.
    bool GetBottomFrameCornerWinId(intptr_t* out);
    // The object name of the element with that code (0 "addIndicatorElement" to 13
    // "autoScaleElement"); empty for any other code.
    static QString ElementName(int code);
    // Where the element with that code (0 to 13) is, for tips and highlights; false when the
    // code names nothing or the element cannot be found.
    bool GetElementRect(int code, Gui::ElementGeometry& out);
    // The tab widget of the frame named "bottomFrameElement"; null without one.
    MainGui::NativeFrameWidget* BottomFrameWidget() const;

    void SaveDesktop(CXMLWorkData& node);
    void LoadDesktop(CXMLWorkData& node);

    // A frame's maximize button: the frame takes the desktop's place, and back.
    void MaximizeFrame(Camomile::CamomileWidget* frame);
    void RestoreFrame(Camomile::CamomileWidget* frame);

    // The toolbar above the desktop; null until it is made (by the desktop, or for the window's
    // add-component menu) and again after a logout.
    MainGui::MainToolBar* ToolBar() const;
    // Makes the toolbar (hidden until the desktop shows) unless it is there; the toolbar.
    MainGui::MainToolBar* EnsureToolBar();

    Camomile::RootCamomileSplitter* RootSplitter() const { return m_root; }
    // The content of the tables frame ("QuoteModernTable"); null without a components page.
    TablesController* GetTablesController() const;
    Camomile::CamomileWidget* MaximizedFrame() const { return m_maximizedFrame; }

    // Level-5 work sheets: each tab of the sheet tab widget is one Camomile layout.
    SheetTabWidget* GetSheetTabWidget();
    SheetTabWidget* ExistingSheetTabWidget() const { return m_sheetTabs; }
    Camomile::CamomileNavigator* Navigator() const { return m_navigator; }
    QMenu* SheetContextMenu() const { return m_sheetMenu; }
    // The sheet's tab index, or -1 when the widget is full (the sheet then stays hidden).
    int AddSheetTab(Camomile::RootCamomileSplitter* sheet, const QString& name);
    void EnterSheetMode();
    void LeaveSheetMode();
    bool IsSheetMode() const { return m_sheetMode; }
    int SheetIndexAtContextMenu() const;
    // The sheet menu on the current sheet's tab, as the Menu key or Shift+F10 on the tab bar opens it.
    void OpenSheetMenuOnCurrentTab();
    int SheetCounter() const { return m_sheetCounter; }

public slots:
    void GlobalLevelChanged(int oldLevel, int newLevel);
    void OnCreateNewSheet();
    void TabCloseRequested(int index);
    void OnCloseTheSheet();
    void OnRenameSheet();
    void OnNewTabButtonClicked(bool);
    void SheetContextMenuItemSelected(int item);
    void ContextMenuRequested(const QPoint& pos);
    void OnSetAddingComponentMode(bool on);

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void LoadSheets(CXMLWorkData& sheets);
    void SaveSheets(CXMLWorkData& node);
    void UpdateNewSheetAction();
    void DiscardSheets();
    void BuildComponentsPage();
    void EnsureComponentsPage();
    void LoadComponentsPage(CXMLWorkData& node);
    void SetDesktopWidget(QWidget* widget);
    void Discard(QWidget* widget);

    brisolt::HomePageHost& Host() const { return m_host; }

    brisolt::HomePageHost& m_host;
    QString m_currentInstrument;
    QPointer<QWidget> m_loginForm;
    QPointer<QWidget> m_container;
    QPointer<Camomile::RootCamomileSplitter> m_root;
    QPointer<Camomile::CamomileWidget> m_maximizedFrame;
    QPointer<MainGui::MainToolBar> m_toolBar;
    bool m_instrumentsShown = false;
    QPointer<SheetTabWidget> m_sheetTabs;
    QPointer<Camomile::CamomileNavigator> m_navigator;
    QPointer<QMenu> m_sheetMenu;
    QAction* m_newSheetAction = nullptr;
    int m_sheetCounter = 0;
    static constexpr int kMaxSheets = 20;
    static constexpr int kMaxSheetNameLength = 20;
    bool m_sheetMode = false;
};

// Layout-node helpers on elements of a core-kept document. The caller owns the returned nodes.
CXMLWorkData* getOrCreateChildNodeRaw(CXMLWorkData& node, const char* name);
CXMLWorkData* findChildNode(CXMLWorkData& node, const char* name);
bool hasChildNode(CXMLWorkData& node, const char* name);
// Every element of that name below the node in document order, each with its parent; a match is
// not searched further.
std::vector<std::pair<std::shared_ptr<CXMLWorkData>, std::shared_ptr<CXMLWorkData>>>
findDescendantNodes(CXMLWorkData& node, const QString& name);
// The first element of the list naming the widget's component loads the widget (through its
// parent element); a chart host is left alone.
void loadMatchingComponent(
    const std::vector<std::pair<std::shared_ptr<CXMLWorkData>, std::shared_ptr<CXMLWorkData>>>& elements,
    IModuleWidget* widget);

} // namespace Gui
