// brisolt::ModuleHost: the module as the adapters of the parts' own hosts see it: the bus, texts,
// the partner modules' handles, the main window's view, the instruments, the logged-in account and
// its desktop, the login session, the settings and the dealing module's dialogs. The parts never
// take it: each takes the small interface declared beside it (frames/FrameHost.h, tabs/TabHost.h,
// settings/SettingsHost.h, ...), which an adapter of module/PartHosts.cpp answers from this one;
// the main window takes module/WindowHost.h. brisolt::BrisoltHost (module/BrisoltHost.h) answers
// both; tests/FakeHost.h is a small one of the tests' own.
#pragma once

#include "brisolt/PartnerHandles.h"
#include "common_data/Instruments.h"

#include <QString>

#include <memory>

class BrokerLinks;
class CCoreModuleWrapper;
class CModule;
class CTranslateManager;

namespace brisolt {
class WindowView;
}
namespace dealing {
class Accounts;
}
namespace main {
class MainModuleProperties;
}
namespace MainGui {
class ComponentActions;
class HighlightManager;
class LoginStore;
}

namespace brisolt {

class ModuleHost {
public:
    virtual ~ModuleHost() = default;

    // The bus: the module base through which a part sends, logs, finds the module's services and
    // addresses other modules with the wrappers of common_data.
    virtual CModule& Bus() = 0;
    // The text of a key in the current language; the English default when no translation is
    // known (the core's translator answers the key itself then).
    virtual QString Text(const char* key) = 0;
    virtual CCoreModuleWrapper* GetCoreWrapper() = 0;
    // The broker's links and banner flag (read at start).
    virtual const BrokerLinks& Links() const = 0;
    // The main window as the parts see it (module/WindowView.h); nullptr before 3006 and after
    // 3005.
    virtual WindowView* Window() const = 0;

    virtual const PartnerHandles& Partners() const = 0;

    // Instruments of the storage by descriptor name; empty without a storage or such instrument.
    virtual Common::InstrumentPtr FindInstrument(const QString& name) const = 0;
    // Hands every instrument of the storage to the main window once per desktop.
    virtual void ShowInstrumentsInWindow() = 0;
    // Fires "HighlightActiveInstrumentEvent" for an instrument of the storage (once per name in a
    // row, never while another module's selection is applied).
    virtual void EmitHighlightActiveInstrument(const QString& name) = 0;
    virtual std::weak_ptr<MainGui::HighlightManager> GetHighlightManager() const = 0;
    // The dealing window component's view of user steps.
    virtual MainGui::ComponentActions* GetComponentActions() const = 0;

    virtual QString GetCurrentAccountName() const = 0;
    // Saves the current desktop into the logged-in account's desktop file (3582, exit, Close
    // Session); nothing without a logged-in account. Answers 0.
    virtual int SaveAccountDesktop() = 0;
    // The account's desktop document alone, without its properties (the level-5 sheets' switch).
    virtual void LoadAccountDesktopDocument(const QString& accountName) = 0;
    // Remembered, and passed to the main window's toolbar when there is one.
    virtual void SetDealButtonsEnabled(bool enabled) = 0;
    // Asks the dealing module to open one of its dialogs (16050: 1 create demo account, 2 change
    // password, 3 quotation mode, 4 change deposit, 5 trading report, 6 versions information,
    // 7 support by levels, 8 account information, 9 deposit funds, 10 instrument manager).
    virtual bool OpenDealingDialog(int code) = 0;

    virtual CTranslateManager* GetTranslateManager() const = 0;
    virtual bool IsGameMode() const = 0;
    virtual main::MainModuleProperties* GetMainModuleProperties() const = 0;
    // "<folder 151>/Temp/mainWindow.cfg": the toolbar's chosen deal item.
    virtual QString GetMainWindowConfigPath() = 0;
    // Accounts as the dealing component reports them ("DealingEvent" 16002 / 16003).
    virtual dealing::Accounts* GetAccounts() const = 0;
    virtual bool HasAccount() const = 0;

    // The login form's session reported a completed login.
    virtual void OnAccountLoggedIn() = 0;
    // The login form's session accepted the login (trimmed): remembered in the saved logins.
    virtual void OnLoginAccepted(const QString& login, const QString& password) = 0;
    virtual void SetLoginBusy(bool busy) = 0;
    // The saved logins file and the login passwords in the keyring.
    virtual MainGui::LoginStore* GetLoginStore() const = 0;
    // Every property file the module writes (3585, the settings window's "Save and Close"): the
    // credentials go to their store, then "properties.rdd" and the logged-in account's
    // "properties.xml" are written (the settings window writes the account's file first).
    virtual void SaveAllProperties(bool accountFileFirst = false) = 0;
};

} // namespace brisolt
