// The module object's state and the parts it owns (Brisolt::Impl), shared by the files of the
// module object: Brisolt.cpp (life cycle and wiring), module/BrisoltEvents.cpp (events, login and
// account changes) and module/BrisoltHost.cpp (the host). Nothing else includes it.
#pragma once

#include "brisolt/Brisolt.h"
#include "brisolt/accounts/Accounts.h"
#include "brisolt/actions/ComponentActions.h"
#include "brisolt/actions/EventHandler.h"
#include "brisolt/forms/LoginStore.h"
#include "brisolt/hints/HighlightManager.h"
#include "brisolt/module/BrisoltHost.h"
#include "brisolt/properties/BrokerLinks.h"
#include "brisolt/properties/ProxyCredentials.h"
#include "brisolt/window/AccountDesktops.h"
#include "brisolt/window/ModuleWindow.h"
#include "common_data/Instruments.h"
#include "common_data/ModuleWrappers.h"
#include "common_data/msgstore/BaseTipsManager.h"
#include "common_data/msgstore/MessageStorageClient.h"
#include "common_data/msgstore/TipsWindowClient.h"

#include <QApplication>
#include <QString>

#include <memory>
#include <utility>
#include <vector>

namespace brisolt {

// Shows the wait cursor for its lifetime.
class WaitCursorGuard {
public:
    WaitCursorGuard() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursorGuard() { QApplication::restoreOverrideCursor(); }
    WaitCursorGuard(const WaitCursorGuard&) = delete;
    WaitCursorGuard& operator=(const WaitCursorGuard&) = delete;
};


} // namespace brisolt

// The members are built in this order and destroyed in the reverse one, after ~Brisolt has let go
// of the window and the clients: keep the order when adding one.
struct Brisolt::Impl {
    explicit Impl(Brisolt& module);

    Brisolt& self;
    // The module as its parts' and its window's host; made before the parts that take it.
    brisolt::BrisoltHost host;
    std::shared_ptr<brisolt::ModuleWindow> mainWindow;
    // The partner components and named events looked up at 3004.
    brisolt::PartnerHandles partners;
    intptr_t proxyEvent = 0;
    intptr_t highlightEvent = 0;
    std::unique_ptr<Msg::MessageStorageClient> messageStorage;
    std::shared_ptr<Msg::TipsWindowClient> tipsClient;
    std::shared_ptr<Msg::MessageWindowClient> messageWindowClient;
    std::shared_ptr<MsgGui::BaseTipsManager> tipsManager;
    std::shared_ptr<MainGui::HighlightManager> highlightManager;
    bool gameMode = false;
    CCoreModuleWrapper core;
    // The accounts client; its address is the object word of its "DealingEvent" deliveries.
    std::unique_ptr<dealing::Accounts> accounts;
    bool instrumentsShown = false;
    bool loginBusy = false;
    // 3588 went out for the current account.
    bool accountServicesBuilt = false;
    std::unique_ptr<MainGui::LoginStore> loginStore;
    QString programName;
    std::unique_ptr<BrokerLinks> links;
    std::unique_ptr<main::ProxyCredentials> proxy;
    std::unique_ptr<AccountDesktops> desktops;
    std::unique_ptr<ComponentActions> componentActions;
    std::unique_ptr<BrisoltEventHandler> eventHandler;

    void OnInstrumentsAdded(const std::vector<std::pair<int, Common::InstrumentPtr>>& added);
    void OnInstrumentsRemoved(const std::vector<Common::InstrumentPtr>& removed);
    int OnAccountEvent(const FXEvent* event);
    void OnActiveInstrumentEvent(const FXEvent* event);
    // 16052 of "DealingEvent": the state of an analytics launch (int32); a short payload is ignored.
    void OnAnalyticsStateEvent(const FXEvent* event);
    // 3083 of 3588: every module rebuilds its per-account services.
    void RecreateAccountServices();
    void SendRelay(int innerId);
    // Login and account changes.
    void SetLoginState(bool wasLoggedIn, bool isLoggedIn, bool force, int traderLevel);
    void ShowDesktop();
    // Every property holder validates (3224); when none objects, every one applies (3225): a
    // settings model without a window (brisolt/settings/SettingsModel.h).
    void ValidateAndApplyProperties();
};
