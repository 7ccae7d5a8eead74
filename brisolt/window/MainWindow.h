// Gui::MainWindow: the terminal's one top-level window. It keeps the tab widget (tab 0 is the
// main tab page, "Home"), stores and restores its geometry in "maindesktop.xml" of the user's
// temporary folder, runs the exit sequence and the restart after a language change.
//
// Exit sequence (any close): a logged-in account whose dealing module does not confirm the close
// (16064) keeps the window open; so does a component that writes 0 into the flag of the 3175 poll
// (3176 to the core), or a declined confirmation. Otherwise: geometry saved, 3081 to the core,
// the window hides and the event loop ends.
#pragma once

#include "brisolt/BrisoltMessages.h"
#include "brisolt/window/ModuleWindow.h"
#include "brisolt/window/WindowExit.h"

#include <QMainWindow>
#include <QPointer>
#include <QProcessEnvironment>
#include <QString>
#include <QTimer>

#include <chrono>
#include <functional>
#include <memory>

namespace brisolt {
class WindowHost;
}
struct LanguageRecord;

namespace MainGui {
class MainToolBar;
class MainWindowMenuBar;
}

namespace Gui {

class AddingComponentMode;
class ElementGeometry;
class HomePageDesktop;
class InfoTabs;
class LevelChange;
class MainTabPage;
class MainWindowStatusBar;
class TabWidget;
class TipsOpening;
class WindowStatus;

class MainWindow : public QMainWindow, public brisolt::ModuleWindow {
    Q_OBJECT
public:
    enum CloseState { OPEN = 1, CLOSING = 2, CLOSED = 3 };

    explicit MainWindow(brisolt::WindowHost& module);
    ~MainWindow() override;

    void InitWidgets();
    void RestoreGeometry();
    void SaveGeometry();
    // "Velmora", followed by " - Game Mode" while the module is in game mode.
    void UpdateTitle() override;

    void OnLoginStateChanged(bool wasLoggedIn, bool isLoggedIn, bool force, int level) override;
    // The Home tab shows the login form (logged out) or the desktop (logged in).
    void ShowLoginForm();
    void ShowDesktop() override;
    // A login is under way: the account actions wait (the "File" menu follows).
    void SetLoginBusy(bool busy) override;
    bool IsLoginBusy() const { return m_loginBusy; }
    // The trader-level change (window/LevelChange.h): the check poll, an optional confirmation,
    // the delay poll, then 3571 to every module. Only a login may force it (OnLoginStateChanged).
    void ChangeLevel(int level) override;
    LevelChange& GetLevelChange() const { return *m_levelChange; }
    // Closing and restarting (window/WindowExit.h).
    WindowExit& GetExit() const { return *m_exit; }
    bool Restart(const LanguageRecord* language) override;
    int GetCloseState() const { return m_closeState; }

    // The Home page's desktop (window/HomePageDesktop.h).
    brisolt::HomeDesktop& Desktop() override;
    // The status bar through the sessions (window/WindowStatus.h): always there, part of the
    // window only while a user is logged in.
    brisolt::StatusBarMessages& Status() override;
    WindowStatus& GetStatus() const { return *m_status; }
    MainWindowStatusBar* GetStatusBar() const override;
    // The tips opening by themselves at a login and a level change (window/TipsOpening.h).
    TipsOpening& GetTipsOpening() const { return *m_tipsOpening; }

    // The information tabs beside "Home" (window/InfoTabs.h); null before InitWidgets.
    InfoTabs* GetInfoTabs() const { return m_infoTabs; }
    // Hands the current account record to the Academy tab, when it exists.
    void UpdateAcademyServiceLevels() override;
    // The dealing component's analytics launch is under way (busy) or over.
    void SetAnalyticsState(bool busy) override;
    void ApplyPendingSplitterSizes() override;
    void CloseAllDialogs() override;
    // Where an interface element is: code 11 is the Analytics tab of the tab bar (false without
    // it), every other code goes to the main tab page.
    bool GetElementRect(int code, ElementGeometry& out) override;
    static constexpr int ANALYTICS_TAB_ELEMENT = 11;
    // The toolbar's button of window components to add (level 5).
    static constexpr int ADD_COMPONENT_BUTTON = 5;

    QWidget* MainWindowWidget() override { return this; }
    // The menu bar's support button; null before InitWidgets.
    QWidget* SupportButton() override;
    // The window's descendant named after the element (MainTabPage::ElementName).
    QWidget* ElementWidget(int code) override;
    MainTabPage* GetMainTabPage() const override { return m_mainTabPage; }
    TabWidget* GetTabWidget() const { return m_tabWidget; }
    MainGui::MainWindowMenuBar* GetMenuBar() const;
    // The menu of the toolbar's add-component button.
    QMenu* AddComponentMenu() override;
    // The toolbar's limit, close and change-position buttons.
    void SetDealButtonsEnabled(bool enabled) override;

    // The adding-component mode (window/AddingComponentMode.h).
    AddingComponentMode& AddingMode() override;

signals:
    // The Analytics tab came in at this index (-1: it went). Main-window highlights register the
    // tab ("AnalyticsGroup", tag the index) from here.
    void AnalyticsTabChanged(int index);

public slots:
    void GlobalLevelChanged(int oldLevel, int newLevel);
    // While a component is being added: the level-5 overlay shows only while "Home" is current.
    void OnCurrentTabChanged(int index);
    // The Academy tab follows the interface language.
    void OnLanguageChanged();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    QString UserTempFolder();

    brisolt::WindowHost& m_module;
    TabWidget* m_tabWidget = nullptr;
    MainTabPage* m_mainTabPage = nullptr;
    QPointer<MainGui::MainWindowMenuBar> m_menuBar;
    bool m_loginBusy = false;
    int m_closeState = OPEN;
    std::unique_ptr<WindowExit> m_exit;
    std::unique_ptr<HomePageDesktop> m_desktop;
    std::unique_ptr<WindowStatus> m_status;
    std::unique_ptr<TipsOpening> m_tipsOpening;
    QPointer<AddingComponentMode> m_addingMode;
    LevelChange* m_levelChange = nullptr;
    InfoTabs* m_infoTabs = nullptr;
};

} // namespace Gui
