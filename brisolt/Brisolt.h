// Brisolt: the module object of the main window.
//
// Life cycle (besides the module base's): 3007 registers ("MAINWINDOW", "QUILLMAR",
// "quillmarMainWindow") and hands the 392 default texts to the core; 3004 looks up the partner
// components and named events, listens to "Quillmar Game Mode", "HighlightActiveInstrumentEvent"
// and "DealingEvent", builds the program name and reads the broker's customisation; 3006 reads
// "properties.rdd" and opens the main window; 3005 removes the listeners and destroys the window.
// Every other message goes through ProcessMessage to the message table
// (module/MessageTable.cpp), which hands it to the one part that owns it.
#pragma once

#include "brisolt/BrisoltMessages.h"
#include "brisolt/module/WindowHost.h"
#include "common_data/Instruments.h"
#include "common_data/ModuleWrappers.h"

#include <QByteArray>
#include <QString>

class QWidget;

#include <memory>
#include <utility>
#include <vector>

class AccountDesktops;
class BrisoltEventHandler;
class CTranslateManager;
class BrokerLinks;
namespace main {
class CredentialStore;
class ProxyCredentials;
}
namespace MainGui {
class ComponentActions;
}

namespace Gui {
class MainWindow;
}
namespace dealing {
class Accounts;
}
namespace Msg {
class MessageStorageClient;
class MessageWindowClient;
class TipsWindowClient;
}
namespace MsgGui {
class BaseTipsManager;
}
namespace MainGui {
class HighlightManager;
class LoginStore;
}
namespace main {
class MainModuleProperties;
}

class Brisolt : public brisolt::WindowHost {
public:
    // Shows the wait cursor for its lifetime.
    class WaitCursorGuard {
    public:
        WaitCursorGuard();
        ~WaitCursorGuard();
        WaitCursorGuard(const WaitCursorGuard&) = delete;
        WaitCursorGuard& operator=(const WaitCursorGuard&) = delete;
    };

    // The dealing window component's view of user steps (actions/ComponentActions.h).
    using ComponentActions = MainGui::ComponentActions;

    Brisolt();
    ~Brisolt() override;

    // The module object while one lives; the tests' stand-in for the plug-in's getModuleInstance
    // reaches it here. Parts never do: they are handed their host.
    static Brisolt* Instance();

    void FillModuleInfo() override;
    void CreateServices(bool first) override;
    int OnStart(FX_WPARAM first, FX_LPARAM second) override;
    int ProcessMessage(intptr_t handle, int id, FX_WPARAM first, FX_LPARAM second) override;
    int ApplyProperties(FX_WPARAM first, FX_LPARAM second) override;
    int OnEvent(const FXEvent* event) override;
    intptr_t GetRegistrationId() const override { return GetIdentity(); }

    // Life-cycle handlers (each answers 0).
    int OnRegisterComponents();
    int OnCreateMainWindow();
    int OnStop();
    void RegisterDefaultTexts();
    static const std::vector<std::pair<const char*, const char*>>& DefaultTexts();
    // The text of a key in the current language; the English default when no translation is
    // known (the core's translator answers the key itself then).
    QString Text(const char* key) override;

    Gui::MainWindow* GetMainWindow() const override { return m_mainWindow.get(); }
    CTranslateManager* GetTranslateManager() const override;
    CCoreModuleWrapper* GetCoreWrapper() override { return &m_core; }
    main::MainModuleProperties* GetMainModuleProperties() const override;

    const QString& GetProgramName() const { return m_programName; }
    void InitProgramName();
    bool IsGameMode() const override { return m_gameMode; }
    void OnGameModeEvent(int code);

    intptr_t GetDealingModuleHandle() const override { return m_dealingModule; }
    intptr_t GetDealingComponentModuleHandle() const override { return m_dealingWindow; }
    intptr_t GetQuoteTableModuleHandle() const override { return m_quoteTable; }
    intptr_t GetTradeTableModuleHandle() const override { return m_tradeTable; }
    intptr_t GetGraphicsModuleHandle() const override { return m_chart; }
    intptr_t GetNewsModuleHandle() const override { return m_news; }
    intptr_t GetProxySettingsEventHandle() const { return m_proxyEvent; }
    intptr_t GetQuotesModuleHandle() const override { return m_quotes; }
    intptr_t GetNewsViewerModuleHandle() const override { return m_newsViewer; }

    // Instruments of the storage by descriptor name; empty without a storage or such instrument.
    Common::InstrumentPtr FindInstrument(const QString& name) const override;
    Common::InstrumentPtr FindInstrumentUtf16(const char16_t* name) const;
    // Hands every instrument of the storage to the main window once per desktop.
    void ShowInstrumentsInWindow() override;
    bool InstrumentsShown() const { return m_instrumentsShown; }

    // The broker's links and banner flag (read at start).
    const BrokerLinks& Links() const override { return *m_links; }

    QString GetMainWindowConfigPath() override;

    // Accounts as the dealing component reports them ("DealingEvent" 16002 / 16003).
    dealing::Accounts* GetAccounts() const override { return m_accounts.get(); }
    bool HasAccount() const override;
    bool IsAccountTypeOne() const override;
    bool IsTypeZeroOrRestricted();
    bool IsUnrestricted();
    bool CloseSession();
    QString GetCurrentAccountName() const override;
    int GetCurrentTraderLevel() const;
    // The account id at byte 0 of the current account record (0 without one).
    int32_t GetCurrentAccountId() const;
    // 16064: true only when the dealing module answers 0 and writes a non-zero byte.
    bool ConfirmClose() override;
    // 16049: the restriction flag of the current account.
    bool GetRestriction() override;

    // The accounts' desktop files (window/AccountDesktops.h).
    AccountDesktops& Desktops() { return *m_desktops; }
    // Saves the current desktop into the logged-in account's desktop file (3582, exit, Close
    // Session); nothing without a logged-in account.
    int SaveAccountDesktop() override;

    // Login and account changes.
    void SetLoginState(bool wasLoggedIn, bool isLoggedIn, bool force, int traderLevel);
    // The login form's session reported a completed login.
    void OnAccountLoggedIn() override;
    // The login form's session accepted the login (trimmed): remembered in the saved logins.
    void OnLoginAccepted(const QString& login, const QString& password) override;
    void SetLoginBusy(bool busy) override;
    bool IsLoginBusy() const { return m_loginBusy; }
    // The account's desktop document alone, without its properties (the level-5 sheets' switch).
    void LoadAccountDesktopDocument(const QString& accountName) override;
    void ShowDesktop();
    // Every property holder validates (3224); when none objects, every one applies (3225): a
    // settings model without a window (brisolt/settings/SettingsModel.h).
    void ValidateAndApplyProperties();
    // Remembered, and passed to the main window's toolbar when there is one.
    void SetDealButtonsEnabled(bool enabled) override;
    bool DealButtonsEnabled() const { return m_dealButtonsEnabled; }
    // The saved logins file and the login passwords in the keyring.
    MainGui::LoginStore* GetLoginStore() const override { return m_loginStore.get(); }
    void SetLoginStore(std::unique_ptr<MainGui::LoginStore> store);

    // Asks the dealing module to open one of its dialogs (16050: 1 create demo account, 2 change
    // password, 3 quotation mode, 4 change deposit, 5 trading report, 6 versions information,
    // 7 support by levels, 8 account information, 9 deposit funds, 10 instrument manager).
    bool OpenDealingDialog(int code) override;
    // The settings window over the parent, window-modal, run until it closes.
    void ShowSettingsWindow(QWidget* parent) override;
    // Applies the sizes every splitter of the main window has pending.
    void ApplyPendingSplitterSizes();
    // Hides the tip windows through the tips manager (nothing before 3004).
    void HideTipWindows() override;
    std::weak_ptr<Msg::TipsWindowClient> GetTipsWindowClient() const override { return m_tipsClient; }
    std::weak_ptr<Msg::MessageWindowClient> GetMessageWindowClient() const override { return m_messageWindowClient; }
    std::weak_ptr<MsgGui::BaseTipsManager> GetTipsManager() const override { return m_tipsManager; }
    std::weak_ptr<MainGui::HighlightManager> GetHighlightManager() const override { return m_highlightManager; }
    Msg::MessageStorageClient* GetMessageStorageClient() const override { return m_messageStorage.get(); }

    // Fires "HighlightActiveInstrumentEvent" for an instrument of the storage (once per name in a
    // row, never while another module's selection is applied).
    void EmitHighlightActiveInstrument(const QString& name) override;

    // The proxy settings and their credentials (properties/ProxyCredentials.h).
    main::ProxyCredentials& Proxy() { return *m_proxy; }
    void SetCredentialStore(std::unique_ptr<main::CredentialStore> store);
    // Every property file the module writes (3585, the settings window's "Save and Close"): the
    // credentials go to their store, then "properties.rdd" and the logged-in account's
    // "properties.xml" are written (the settings window writes the account's file first).
    void SaveAllProperties(bool accountFileFirst = false) override;
    // The message table forwards the main property messages to their service.
    using CModule::ForwardToService;

    // The object word of the accounts client's "DealingEvent" deliveries.
    intptr_t AccountsListenerObject() const { return reinterpret_cast<intptr_t>(m_accounts.get()); }

    ComponentActions* GetComponentActions() const override { return m_componentActions.get(); }
    BrisoltEventHandler* GetEventHandler() const { return m_eventHandler.get(); }

    // Fixes the handle the core gave the component (tests drive the module without a core).
    void SetPartnerHandlesForTest(intptr_t dealing);

private:
    void OnInstrumentsAdded(const std::vector<std::pair<int, Common::InstrumentPtr>>& added);
    void OnInstrumentsRemoved(const std::vector<Common::InstrumentPtr>& removed);
    int OnAccountEvent(const FXEvent* event);
    void OnActiveInstrumentEvent(const FXEvent* event);
    // 16052 of "DealingEvent": the state of an analytics launch (int32); a short payload is ignored.
    void OnAnalyticsStateEvent(const FXEvent* event);
    // 3083 of 3588: every module rebuilds its per-account services.
    void RecreateAccountServices();
    void SendRelay(int innerId);

    std::shared_ptr<Gui::MainWindow> m_mainWindow;
    intptr_t m_quoteTable = 0;
    intptr_t m_tradeTable = 0;
    intptr_t m_chart = 0;
    intptr_t m_quotes = 0;
    intptr_t m_news = 0;
    intptr_t m_dealingWindow = 0;
    intptr_t m_dealingModule = 0;
    intptr_t m_newsViewer = 0;
    intptr_t m_levelDelayEvent = 0;
    intptr_t m_proxyEvent = 0;
    intptr_t m_highlightEvent = 0;
    std::unique_ptr<Msg::MessageStorageClient> m_messageStorage;
    std::shared_ptr<Msg::TipsWindowClient> m_tipsClient;
    std::shared_ptr<Msg::MessageWindowClient> m_messageWindowClient;
    std::shared_ptr<MsgGui::BaseTipsManager> m_tipsManager;
    std::shared_ptr<MainGui::HighlightManager> m_highlightManager;
    bool m_gameMode = false;
    CCoreModuleWrapper m_core;
    // The accounts client; its address is the object word of its "DealingEvent" deliveries.
    std::unique_ptr<dealing::Accounts> m_accounts;
    bool m_instrumentsShown = false;
    bool m_loginBusy = false;
    // 3588 went out for the current account.
    bool m_accountServicesBuilt = false;
    bool m_dealButtonsEnabled = false;
    std::unique_ptr<MainGui::LoginStore> m_loginStore;
    QString m_programName;
    std::unique_ptr<BrokerLinks> m_links;
    std::unique_ptr<main::ProxyCredentials> m_proxy;
    std::unique_ptr<AccountDesktops> m_desktops;
    std::unique_ptr<ComponentActions> m_componentActions;
    std::unique_ptr<BrisoltEventHandler> m_eventHandler;
};
