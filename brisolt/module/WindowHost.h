// brisolt::WindowHost: what the main window, its menus and status bar, and the adapters of the
// login form's and the settings window's hosts need of the module beyond ModuleHost: the accounts
// and the login session, the tips and message clients, the settings and the property files.
#pragma once

#include "brisolt/module/ModuleHost.h"

class CTranslateManager;
class QWidget;

namespace dealing {
class Accounts;
}
namespace main {
class MainModuleProperties;
}
namespace MainGui {
class LoginStore;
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

class WindowHost : public ModuleHost {
public:
    virtual CTranslateManager* GetTranslateManager() const = 0;
    virtual bool IsGameMode() const = 0;
    virtual main::MainModuleProperties* GetMainModuleProperties() const = 0;
    // "<folder 151>/Temp/mainWindow.cfg": the toolbar's chosen deal item.
    virtual QString GetMainWindowConfigPath() = 0;

    // Accounts as the dealing component reports them ("DealingEvent" 16002 / 16003).
    virtual dealing::Accounts* GetAccounts() const = 0;
    virtual bool HasAccount() const = 0;
    virtual bool IsAccountTypeOne() const = 0;
    // 16049: the restriction flag of the current account.
    virtual bool GetRestriction() = 0;
    // 16064: true only when the dealing module answers 0 and writes a non-zero byte.
    virtual bool ConfirmClose() = 0;

    // The login form's session reported a completed login.
    virtual void OnAccountLoggedIn() = 0;
    // The login form's session accepted the login (trimmed): remembered in the saved logins.
    virtual void OnLoginAccepted(const QString& login, const QString& password) = 0;
    virtual void SetLoginBusy(bool busy) = 0;
    // The saved logins file and the login passwords in the keyring.
    virtual MainGui::LoginStore* GetLoginStore() const = 0;

    // Hides the tip windows through the tips manager (nothing before 3004).
    virtual void HideTipWindows() = 0;
    virtual std::weak_ptr<Msg::TipsWindowClient> GetTipsWindowClient() const = 0;
    virtual std::weak_ptr<Msg::MessageWindowClient> GetMessageWindowClient() const = 0;
    virtual std::weak_ptr<MsgGui::BaseTipsManager> GetTipsManager() const = 0;
    virtual Msg::MessageStorageClient* GetMessageStorageClient() const = 0;

    // The settings window over the parent, window-modal, run until it closes.
    virtual void ShowSettingsWindow(QWidget* parent) = 0;
    // Every property file the module writes (3585, the settings window's "Save and Close"): the
    // credentials go to their store, then "properties.rdd" and the logged-in account's
    // "properties.xml" are written (the settings window writes the account's file first).
    virtual void SaveAllProperties(bool accountFileFirst = false) = 0;
};

} // namespace brisolt
