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
#include "brisolt/module/ModuleWindow.h"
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
class CXMLWorkData;
namespace Common {
class CSettingsIO;
}
struct LanguageRecord;

namespace MainGui {
class MainToolBar;
class MainWindowMenuBar;
}

namespace Common {
class CommonInstrument;
}

namespace Gui {

class ElementGeometry;
class InfoTabs;
class LevelChange;
class MainTabPage;
class MainWindowStatusBar;
class TabWidget;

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
    // the delay poll, then 3571 to every module.
    void ChangeLevel(int level, bool force) override;
    LevelChange& GetLevelChange() const { return *m_levelChange; }
    // Closing and restarting (window/WindowExit.h).
    WindowExit& GetExit() const { return *m_exit; }
    bool Restart(const LanguageRecord* language) override;
    int GetCloseState() const { return m_closeState; }

    // Forwarders to the main tab page (nothing when it is absent).
    void SelectInstrument(const QString& name) override;
    // True without a toolbar or action handler, or while the remembered deal item is 0.
    bool HasNoDealSelection() const override;
    bool ShowNewsOnGraph(bool show) override;
    // The instrument's chart in the Home page's chart frame (added at the index, or removed).
    void AddInstrument(int index, const Common::CommonInstrument& instrument) override;
    void RemoveInstrument(const Common::CommonInstrument& instrument) override;
    bool GetBottomFrameCornerWinId(bus::ComponentFrameRecord& record) override;
    void SaveDesktop(CXMLWorkData& node) override;
    void LoadDesktop(CXMLWorkData& node) override;
    bool SetConnectionState(intptr_t record) override;
    void SetProgress(intptr_t record) override;

    // The status bar: always there, part of the window only while a user is logged in.
    MainWindowStatusBar* GetStatusBar() const override { return m_statusBar; }
    void InstallStatusBar();
    // Opens the tips by themselves once per account and trader level (and again at a login after
    // "showHints" was switched on); "shownHints.xml" in the account's folder keeps the levels.
    void UpdateHints(bool atLogin);
    // Whether the items the tips point at are on screen (the tool bar once it is part of the
    // desktop); by default: the desktop is shown.
    void SetTipsAnchorsCheck(std::function<bool()> check) { m_tipsAnchorsShown = std::move(check); }

    // The information tabs beside "Home" (window/InfoTabs.h); null before InitWidgets.
    InfoTabs* GetInfoTabs() const { return m_infoTabs; }
    // Hands the current account record to the Academy tab, when it exists.
    void UpdateAcademyServiceLevels() override;
    // The dealing component's analytics launch is under way (busy) or over.
    void SetAnalyticsState(bool busy) override;
    // Where an interface element is: code 11 is the Analytics tab of the tab bar (false without
    // it), every other code goes to the main tab page.
    bool GetElementRect(int code, ElementGeometry& out) override;
    static constexpr int ANALYTICS_TAB_ELEMENT = 11;

    QWidget* Widget() override { return this; }
    MainTabPage* GetMainTabPage() const override { return m_mainTabPage; }
    TabWidget* GetTabWidget() const { return m_tabWidget; }
    MainGui::MainWindowMenuBar* GetMenuBar() const;
    // The Home page's toolbar, made on first request (null before the page exists).
    MainGui::MainToolBar* GetToolBar() const override;
    // The toolbar's limit, close and change-position buttons.
    void SetDealButtonsEnabled(bool enabled) override;

    // Adding-component mode: the kind is the bus handle of the module whose component is being
    // placed; 0 ends the mode.
    void StartAddingComponent(intptr_t kind) override { SetAddingComponentKind(kind); }
    void CancelAddingComponent() override { SetAddingComponentKind(0); }
    bool IsAddingComponentMode() const { return m_addingKind != 0; }
    intptr_t GetAddingComponentKind() const override { return m_addingKind; }
    bool GetShowHintsCache() const { return m_showHints; }

signals:
    void AddingComponentMode(bool on);
    // The Analytics tab came in at this index (-1: it went). Main-window highlights register the
    // tab ("AnalyticsGroup", tag the index) from here.
    void AnalyticsTabChanged(int index);

public slots:
    void GlobalLevelChanged(int oldLevel, int newLevel);
    void OnCancelAddComponent();
    // While a component is being added: the level-5 overlay shows only while "Home" is current.
    void OnCurrentTabChanged(int index);
    // The Academy tab follows the interface language.
    void OnLanguageChanged();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    QString UserTempFolder();
    // Logout: the tips close, the bar leaves the window with its models and a new hidden one
    // waits for the next login; the hints document of the account is dropped.
    void DropStatusBar();
    void SetAddingComponentKind(intptr_t kind);

    brisolt::WindowHost& m_module;
    TabWidget* m_tabWidget = nullptr;
    MainTabPage* m_mainTabPage = nullptr;
    QPointer<MainGui::MainWindowMenuBar> m_menuBar;
    bool m_loginBusy = false;
    int m_closeState = OPEN;
    bool m_showHints = true;
    bool m_addingFlag = false;
    intptr_t m_addingKind = 0;
    std::unique_ptr<WindowExit> m_exit;
    LevelChange* m_levelChange = nullptr;
    MainWindowStatusBar* m_statusBar = nullptr;
    std::unique_ptr<Common::CSettingsIO> m_hintsDocument;
    std::function<bool()> m_tipsAnchorsShown;
    InfoTabs* m_infoTabs = nullptr;
};

} // namespace Gui
