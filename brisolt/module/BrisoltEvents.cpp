// Brisolt's events, login and account changes: the accounts client's "DealingEvent" deliveries,
// the other modules' active instrument, the analytics state, the game mode and the login form's
// session. The module object routes them here from Brisolt::OnEvent (Brisolt.cpp).
#include "brisolt/module/BrisoltState.h"

#include "brisolt/BrisoltMessages.h"
#include "brisolt/window/HomeDesktop.h"
#include "brisolt/properties/MainProperties.h"
#include "brisolt/settings/SettingsModel.h"
#include "common_data/Levels/Levels.h"
#include "common_data/SharedHelpers.h"

#include <cstring>

using brisolt::WaitCursorGuard;

void Brisolt::Impl::OnInstrumentsAdded(const std::vector<std::pair<int, Common::InstrumentPtr>>& added)
{
    if (!mainWindow || added.empty())
        return;
    WaitCursorGuard wait;
    for (const auto& [index, instrument] : added)
        if (instrument)
            mainWindow->Desktop().AddInstrument(index, *instrument);
}

void Brisolt::Impl::OnInstrumentsRemoved(const std::vector<Common::InstrumentPtr>& removed)
{
    if (!mainWindow || removed.empty())
        return;
    WaitCursorGuard wait;
    for (const auto& instrument : removed)
        if (instrument)
            mainWindow->Desktop().RemoveInstrument(*instrument);
}

void Brisolt::Impl::SendRelay(int innerId)
{
    RelayRecord record {};
    record.skipRef = 0;
    record.id = innerId;
    self.SendBusMessage(self.GetOwnHandle(), MSG_SEND_TO_ALL_MODULES, reinterpret_cast<intptr_t>(&record), 0);
}

int Brisolt::Impl::OnAccountEvent(const FXEvent* event)
{
    const bool was = accounts->HasAccount() || instrumentsShown;
    const int code = event->code;
    const intptr_t payload = event->data;
    const int32_t size = event->dataSize; // a packed field: read by value
    const int result = accounts->OnDealingEvent(code, payload, size);
    if (code == brisolt::EVT_ACCOUNT_RESET) {
        SendRelay(brisolt::MSG_CLEAR_SESSION);
        self.UnregisterService(SERVICE_PROPERTIES);
        accountServicesBuilt = false;
    }
    if (code == brisolt::EVT_ACCOUNT_SET || code == brisolt::EVT_ACCOUNT_RESET)
        instrumentsShown = false;
    if (!was && accounts->HasAccount())
        RecreateAccountServices();
    if (code == brisolt::EVT_ACCOUNT_RESET) {
        int32_t level = 0;
        if (payload && size >= int32_t(bus::ACCOUNT_LEVEL_OFFSET + 4))
            std::memcpy(&level, reinterpret_cast<const char*>(payload) + bus::ACCOUNT_LEVEL_OFFSET, 4);
        SetLoginState(true, false, false, level);
    }
    if (mainWindow && accounts->HasAccount())
        mainWindow->UpdateAcademyServiceLevels();
    host.SetDealButtonsEnabled(accounts->DealButtonsEnabled());
    return result;
}

void Brisolt::Impl::RecreateAccountServices()
{
    SendRelay(MSG_RECREATE_SERVICES);
    accountServicesBuilt = true;
}

void Brisolt::Impl::SetLoginState(bool wasLoggedIn, bool isLoggedIn, bool force, int traderLevel)
{
    if (mainWindow)
        mainWindow->OnLoginStateChanged(wasLoggedIn, isLoggedIn, force, traderLevel);
    if (wasLoggedIn == isLoggedIn)
        return;
    if (isLoggedIn)
        eventHandler->Connect(host);
    else
        eventHandler->Disconnect();
}

void Brisolt::Impl::ShowDesktop()
{
    if (mainWindow)
        mainWindow->ShowDesktop();
    // The desktop's buttons exist only now: a logged-in session takes them as its sources.
    if (eventHandler->IsConnected() || accounts->HasAccount())
        eventHandler->Connect(host);
}

void Brisolt::Impl::ValidateAndApplyProperties()
{
    // The same pass as the settings window's "Save and Close", over the current properties.
    settings::SettingsModel model(host);
    model.ValidateAndApply();
}

void Brisolt::Impl::OnActiveInstrumentEvent(const FXEvent* event)
{
    const intptr_t data = event->data;
    const int32_t size = event->dataSize;
    // {UTF-16 name, 255 units; the sender's identity}
    constexpr int kNameBytes = 510;
    if (!mainWindow || !data || size < kNameBytes)
        return;
    intptr_t sender = 0;
    if (size >= kNameBytes + int(sizeof(intptr_t)))
        std::memcpy(&sender, reinterpret_cast<const char*>(data) + kNameBytes, sizeof(sender));
    if (sender == self.GetIdentity())
        return;
    char16_t name[256] = {};
    std::memcpy(name, reinterpret_cast<const char*>(data), kNameBytes);
    // Selecting because of another module's event fires nothing back.
    core.SetHighlightSuppressed(true);
    mainWindow->Desktop().SelectInstrument(QString::fromUtf16(name));
    core.SetHighlightSuppressed(false);
}

void Brisolt::Impl::OnAnalyticsStateEvent(const FXEvent* event)
{
    const intptr_t data = event->data;
    const int32_t size = event->dataSize;
    if (!mainWindow || !data || size < int(sizeof(int32_t)))
        return;
    int32_t state = 0;
    std::memcpy(&state, reinterpret_cast<const void*>(data), sizeof(state));
    mainWindow->SetAnalyticsState(state == 3 || state == 6 || state == 7 || state == 11);
}


void Brisolt::OnGameModeEvent(int code)
{
    d->gameMode = code != brisolt::GAME_MODE_STOPPED;
    if (d->mainWindow && code != brisolt::GAME_MODE_STARTING)
        d->mainWindow->UpdateTitle();
}


void brisolt::BrisoltHost::OnAccountLoggedIn()
{
    const int level = d.accounts->TraderLevel();
    // The account set (16002) of this login has usually rebuilt them already: once per login.
    if (!d.accountServicesBuilt)
        d.RecreateAccountServices();
    d.SetLoginState(false, true, false, level);
    d.SetLoginState(d.accounts->HasAccount() || d.instrumentsShown, true, false, d.accounts->TraderLevel());
    if (d.mainWindow) {
        d.desktops->RestoreCurrent();
        d.mainWindow->ApplyPendingSplitterSizes();
        d.ShowDesktop();
    }
}


void brisolt::BrisoltHost::OnLoginAccepted(const QString& login, const QString& password)
{
    if (!d.loginStore)
        return;
    IdsModuleWrapper dealing(d.self);
    // The dealing component's "savePassword" (module property 0, 3).
    const bool savePassword = dealing.GetBoolProperty(0, 3, false, 0);
    main::MainModuleProperties* properties = GetMainModuleProperties();
    if (!properties || properties->Container().GetBool(0, 2, true))
        d.loginStore->Remember(login, savePassword ? password : QString());
    else if (!savePassword)
        // Logins are not remembered, but a password kept from earlier is forgotten all the same.
        d.loginStore->ForgetPassword(login);
}


void brisolt::BrisoltHost::SetLoginBusy(bool busy)
{
    d.loginBusy = busy;
    if (d.mainWindow)
        d.mainWindow->SetLoginBusy(busy);
}
