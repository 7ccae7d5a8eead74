// brisolt::WindowHost: what the main window, its menus, status bar and level change need of the
// module: the bus and texts, the account and its restrictions, the tips and message clients, the
// settings window, the Home page, and the hosts of the other parts the window builds (the login
// and About forms, the information tabs, the small forms' texts). brisolt::BrisoltHost answers it
// and those hosts; a call it shares with them means the same and has one answer.
#pragma once

#include <QString>

#include <memory>

class BrokerLinks;
class CCoreModuleWrapper;
class CModule;
class CTranslateManager;
class QWidget;

namespace brisolt {
class AboutFormHost;
class FormTexts;
class LoginFormHost;
class TabHost;
class WindowView;
}
namespace dealing {
class Accounts;
}
namespace Gui {
class MainTabPage;
}
namespace Msg {
class MessageStorageClient;
class MessageWindowClient;
class TipsWindowClient;
}
namespace MsgGui {
class BaseTipsManager;
}

namespace brisolt {

class WindowHost {
public:
    virtual ~WindowHost() = default;

    // The bus: the module base through which the window sends, logs and finds the module's
    // services.
    virtual CModule& Bus() = 0;
    // The text of a key in the current language; the English default when no translation is
    // known.
    virtual QString Text(const char* key) const = 0;
    virtual CCoreModuleWrapper* GetCoreWrapper() = 0;
    // The broker's links and banner flag (read at start).
    virtual const BrokerLinks& Links() const = 0;
    // The main window as the module's host sees it; nullptr before 3006 and after 3005.
    virtual WindowView* Window() const = 0;
    virtual CTranslateManager* GetTranslateManager() const = 0;
    virtual bool IsGameMode() const = 0;
    // Accounts as the dealing component reports them ("DealingEvent" 16002 / 16003).
    virtual dealing::Accounts* GetAccounts() const = 0;
    virtual bool HasAccount() const = 0;
    virtual QString GetCurrentAccountName() const = 0;
    // Saves the current desktop into the logged-in account's desktop file (3582, exit, Close
    // Session); nothing without a logged-in account.
    virtual void SaveAccountDesktop() = 0;
    // Fires "HighlightActiveInstrumentEvent" for an instrument of the storage (once per name in a
    // row, never while another module's selection is applied).
    virtual void EmitHighlightActiveInstrument(const QString& name) = 0;
    // Asks the dealing module to open one of its dialogs (16050: 1 create demo account, 2 change
    // password, 3 quotation mode, 4 change deposit, 5 trading report, 6 versions information,
    // 7 support by levels, 8 account information, 9 deposit funds, 10 instrument manager); a
    // request nobody takes is said in a message form.
    virtual bool OpenDealingDialog(int code) = 0;

    virtual bool IsAccountTypeOne() const = 0;
    // 16049: the restriction flag of the current account.
    virtual bool GetRestriction() = 0;
    // 16064: true only when the dealing module answers 0 and writes a non-zero byte.
    virtual bool ConfirmClose() = 0;

    // Hides the tip windows through the tips manager (nothing before 3004).
    virtual void HideTipWindows() = 0;
    virtual std::weak_ptr<Msg::TipsWindowClient> GetTipsWindowClient() const = 0;
    virtual std::weak_ptr<Msg::MessageWindowClient> GetMessageWindowClient() const = 0;
    virtual std::weak_ptr<MsgGui::BaseTipsManager> GetTipsManager() const = 0;
    virtual Msg::MessageStorageClient* GetMessageStorageClient() const = 0;

    // The settings window over the parent, window-modal, run until it closes.
    virtual void ShowSettingsWindow(QWidget* parent) = 0;

    // The Home page over the module's host, and the hosts of the other parts the window builds:
    // the module's host answers each of them.
    virtual Gui::MainTabPage* MakeHomePage(QWidget* parent) = 0;
    virtual LoginFormHost& HostOfLoginForm() = 0;
    virtual AboutFormHost& HostOfAboutForm() = 0;
    virtual TabHost& HostOfTabs() = 0;
    virtual FormTexts& TextsOfForms() = 0;
};

} // namespace brisolt
