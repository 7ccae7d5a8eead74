// MainGui::MainWindowMenuBar: the main window's one menu, "File", in the top-left corner of the
// window's tab widget, and the support button in the top-right corner. The entries open the
// broker's pages, ask the dealing module for one of its dialogs (16050), open the settings window
// or the About form, close the trading session or exit.
//
// Enabled state (UpdateActions, run when the menu is about to show and after SetLoginBusy):
//   E no login running, A an account, B the dealing module's 16045 answer, G game mode,
//   M adding-component mode, D account type 0 or restricted, P unrestricted.
//   Deposit Funds, Change Deposit (shown with D)     E, !B, A, !M
//   Quotation Mode, Support by Levels,
//   Change Password (shown with P), Instrument Manager (never shown)   E, !B, A, !G, !M
//   Account Info, Versions Information               E, A, !M
//   Settings                                         E, !B, !M
//   About Velmora...                                 !M
//   Close Session                                    E, !B, A
// Exit is always enabled. The other entries and the Information sub-menu follow only SetLoginBusy.
#pragma once

#include <QMenuBar>
#include <QPalette>
#include <QPointer>
#include <QSize>

#include <array>
#include <memory>

namespace brisolt {
class WindowHost;
}
class QAction;
class QMenu;
class QPushButton;
class QStyle;

namespace Gui {
class MainWindow;
}

namespace MainGui {

class MainWindowMenuBar : public QMenuBar {
    Q_OBJECT
public:
    // The entries in menu order (the Information sub-menu's between Change Password and
    // Instrument Manager).
    enum Entry {
        ManageAccount,
        DepositFunds,
        ChangeDeposit,
        QuotationMode,
        SupportByLevels,
        ChangePassword,
        AccountInfo,
        TradingRules,
        VisitSite,
        VersionsInformation,
        Help,
        About,
        InstrumentManager,
        Feedback,
        Settings,
        CloseSession,
        Exit,
        EntryCount
    };

    MainWindowMenuBar(Gui::MainWindow* window, brisolt::WindowHost& module);
    ~MainWindowMenuBar() override;

    void SetLoginBusy(bool busy);
    void UpdateActions();

    QAction* Action(Entry entry) const { return m_actions[entry]; }
    QMenu* FileMenu() const { return m_fileMenu; }
    QMenu* InformationMenu() const { return m_informationMenu; }
    QPushButton* SupportButton() const { return m_supportButton; }
    bool IsEnabled() const { return m_enabled; }
    // F10 and Alt+F: opens the "File" menu for the keyboard (arrows walk it, Escape closes it).
    void OpenFileMenu();

public slots:
    void OnAboutToShowMenu();
    void OnManageAccount();
    void OnChangeDepo();
    void OnChangeDepoSettings();
    void OnShowChangeQuoteMode();
    void OnShowChangeIsStudyMode();
    void OnChangePassword();
    void OnShowInstrumentManager();
    void OnAccountInfo();
    void OnShowRules();
    void OnVisitSite();
    void OnDealingVersion();
    void OnShowHelp();
    void OnAboutPlatform();
    void OnContactMailSupport();
    void OnShowProperties();
    void OnCloseSession();
    void OnExit();
    void OnSupportButtonClicked(bool checked);
    void OnSupportButtonClicked();

private:
    QAction* AddEntry(QMenu* menu, Entry entry, const QString& text, void (MainWindowMenuBar::*slot)());
    void CreateCorners();

    QPointer<Gui::MainWindow> m_window;
    brisolt::WindowHost& m_module;
    QMenu* m_fileMenu = nullptr;
    QMenu* m_informationMenu = nullptr;
    std::array<QAction*, EntryCount> m_actions {};
    bool m_enabled = true;
    QSize m_size {56, 24};
    QFont m_font;
    QPalette m_palette;
    QPushButton* m_supportButton = nullptr;
    std::shared_ptr<QStyle> m_style;
};

} // namespace MainGui
