#include "brisolt/Brisolt.h"

#include "brisolt/BrisoltMessages.h"
#include "brisolt/accounts/Accounts.h"
#include "brisolt/actions/ComponentActions.h"
#include "brisolt/actions/EventHandler.h"
#include "brisolt/forms/FormAuthorization.h"
#include "brisolt/forms/FormDialogs.h"
#include "brisolt/forms/LoginStore.h"
#include "brisolt/frames/GraphFrameWidget.h"
#include "brisolt/hints/HighlightManager.h"
#include "brisolt/hints/TipsManager.h"
#include "brisolt/module/BrokerLinks.h"
#include "brisolt/module/MessageTable.h"
#include "brisolt/module/ModuleWindow.h"
#include "brisolt/properties/MainProperties.h"
#include "brisolt/properties/ProxyCredentials.h"
#include "brisolt/settings/SettingsModel.h"
#include "brisolt/settings/SettingsWindow.h"
#include "brisolt/window/AccountDesktops.h"
#include "brisolt/window/AfterFirstPaint.h"
#include "common_data/GuiControls/Splitter.h"
#include "common_data/Instruments.h"
#include "common_data/Levels/Levels.h"
#include "common_data/ModuleWrappers.h"
#include "common_data/QmlControls/ContextObjects.h"
#include "common_data/SharedHelpers.h"
#include "common_data/fonts/FontManager.h"
#include "common_data/fonts/FontModel.h"
#include "common_data/msgstore/BaseTipsManager.h"
#include "common_data/msgstore/MessageStorageClient.h"
#include "common_data/msgstore/TipsWindowClient.h"
#include "common_data/platform/Links.h"
#include "common_data/translate/TranslateManager.h"

#include <QApplication>
#include <QPointer>
#include <QString>

#include <cstring>
#include <new>

namespace {

Brisolt* s_instance = nullptr;

// Shows the wait cursor for its lifetime.
class WaitCursorGuard {
public:
    WaitCursorGuard() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursorGuard() { QApplication::restoreOverrideCursor(); }
    WaitCursorGuard(const WaitCursorGuard&) = delete;
    WaitCursorGuard& operator=(const WaitCursorGuard&) = delete;
};

} // namespace

// ---- the module's state and parts ----------------------------------------------------------------

// The members are built in this order and destroyed in the reverse one, after ~Brisolt has let go
// of the window and the clients: keep the order when adding one.
struct Brisolt::Impl {
    explicit Impl(Brisolt& module);

    Brisolt& self;
    std::shared_ptr<brisolt::ModuleWindow> mainWindow;
    // The partner components and named events looked up at 3004.
    intptr_t quoteTable = 0;
    intptr_t tradeTable = 0;
    intptr_t chart = 0;
    intptr_t quotes = 0;
    intptr_t news = 0;
    intptr_t dealingWindow = 0;
    intptr_t dealingModule = 0;
    intptr_t newsViewer = 0;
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
    // Applies the sizes every splitter of the main window has pending.
    void ApplyPendingSplitterSizes();
};

Brisolt::Impl::Impl(Brisolt& module)
    : self(module), messageStorage(std::make_unique<Msg::MessageStorageClient>(&module)), core(module),
      accounts(std::make_unique<dealing::Accounts>(module)), links(std::make_unique<BrokerLinks>()),
      proxy(std::make_unique<main::ProxyCredentials>(module, core, [this] { return gameMode; })),
      desktops(std::make_unique<AccountDesktops>(
          module, *accounts, [this] { return mainWindow.get(); }, [this] { ValidateAndApplyProperties(); })),
      componentActions(std::make_unique<ComponentActions>(module)), eventHandler(std::make_unique<BrisoltEventHandler>())
{
}

// ---- construction and teardown -----------------------------------------------------------------

Brisolt::Brisolt() : d(std::make_unique<Impl>(*this))
{
    s_instance = this;
    // Price moves of the account's instruments show on the first strip of instrument buttons.
    d->accounts->SetDirectionSink([impl = d.get()](const QString& name, int direction) {
        if (!impl->mainWindow)
            return;
        if (auto* strip = impl->mainWindow->Widget()->findChild<Gui::GraphFrameWidgetHeadPart*>())
            strip->SetInstrumentDirection(name, direction);
    });
    // The current chart's index is what the dealing window is told the user acted on.
    Gui::GraphFrameWidgetHeadPart::SetIndexSink([impl = d.get()](int index) { impl->componentActions->SetCurrentIndex(index); });
}

Brisolt::~Brisolt()
{
    Gui::GraphFrameWidgetHeadPart::SetIndexSink({});
    d->eventHandler->Disconnect();
    d->highlightManager.reset();
    d->tipsManager.reset();
    d->messageWindowClient.reset();
    d->tipsClient.reset();
    d->mainWindow.reset();
    // Frames and splitters a layout change let go wait for the event loop to delete them; they
    // reach their components through this module, so they go now, while it is still here.
    if (QCoreApplication::instance())
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    d->proxy.reset();
    d->loginStore.reset();
    d->messageStorage.reset();
    if (s_instance == this)
        s_instance = nullptr;
    // The rest of the state goes with d, in the reverse of its order above, before the module
    // base's services.
}

Brisolt* Brisolt::Instance()
{
    return s_instance;
}

// ---- life cycle --------------------------------------------------------------------------------

void Brisolt::FillModuleInfo()
{
    SetModuleName(QStringLiteral("Brisolt"));
    SetInfo("DiZo.Main GUI module", "Main window module", 2, 5, 5, 97);
}

void Brisolt::CreateServices(bool first)
{
    // The module properties start again from their defaults at every new account (3588).
    RegisterService(SERVICE_PROPERTIES,
                    std::make_shared<levels::PropertyManager>(*this, std::make_shared<main::MainPropertyProviderFactory>()));
    if (!first)
        return;
    RegisterService(SERVICE_LEVELS, std::make_shared<levels::LevelsManager>(std::make_shared<main::MainPropertyProviderFactory>(), 1));
    RegisterService(SERVICE_MAIN_PROPERTIES,
                    std::make_shared<levels::MainPropertyManager>(*this, std::make_shared<main::MainMainPropertyProviderFactory>()));
    RegisterService(SERVICE_TRANSLATE, std::make_shared<CTranslateManager>(QString::fromLatin1(brisolt::TRANSLATION_CONTEXT), this));
    SetTranslationContext(brisolt::TRANSLATION_CONTEXT);
    RegisterService(SERVICE_TRANSLATE_MODEL, std::make_shared<Model::TranslateModel>());
    RegisterService(SERVICE_FONTS, font::CreateManager());
    RegisterService(SERVICE_FONT_MODEL, std::make_shared<Model::FontModel>());
    RegisterService(SERVICE_INSTRUMENTS,
                    std::make_shared<Common::InstrumentsStorage>(
                        *this, [impl = d.get()](const auto& added) { impl->OnInstrumentsAdded(added); },
                        [impl = d.get()](const auto& removed) { impl->OnInstrumentsRemoved(removed); }));
}

int Brisolt::OnRegisterComponents()
{
    RegisterComponent(MAIN_WINDOW_INTERFACE, QUILLMAR_PROVIDER, MAIN_WINDOW_NAME);
    if (CTranslateManager* translator = GetTranslateManager())
        for (const auto& [key, text] : DefaultTexts())
            translator->AddDefaultText(key, text);
    // The main window opens on the login form: its QML compiles while the other modules register
    // and start.
    MainGui::FormAuthorization::Preload();
    return 0;
}

int Brisolt::OnStart(FX_WPARAM first, FX_LPARAM second)
{
    CModule::OnStart(first, second);
    if (auto storage = std::dynamic_pointer_cast<Common::InstrumentsStorage>(FindService(SERVICE_INSTRUMENTS)))
        storage->Subscribe();

    CCoreModuleWrapper& core = d->core;
    d->quoteTable = core.FindModule(bus::WINDOW_COMPONENT_INTERFACE, QUILLMAR_PROVIDER, bus::QUOTE_TABLE_NAME);
    d->tradeTable = core.FindModule(bus::WINDOW_COMPONENT_INTERFACE, QUILLMAR_PROVIDER, "TradeTable");
    d->chart = core.FindModule(bus::WINDOW_COMPONENT_INTERFACE, QUILLMAR_PROVIDER, bus::GRAPH_NAME);
    d->news = core.FindModule(bus::WINDOW_COMPONENT_INTERFACE, QUILLMAR_PROVIDER, "deDozeZazari");
    d->dealingWindow = core.FindModule(bus::WINDOW_COMPONENT_INTERFACE, QUILLMAR_PROVIDER, "DealingModern");
    d->newsViewer = core.FindModule(bus::WINDOW_COMPONENT_INTERFACE, QUILLMAR_PROVIDER, "Lindbrae");
    d->dealingModule = core.FindModule(bus::DEALING_INTERFACE, QUILLMAR_PROVIDER, bus::DEALING_NAME);
    d->quotes = core.FindModule(bus::QUOTES_INTERFACE, QUILLMAR_PROVIDER, bus::QUOTES_NAME);

    // Made known to the core before any listener asks for it; the level poll looks it up itself.
    core.GetEventHandle(brisolt::LEVEL_DELAY_EVENT_NAME);
    d->proxyEvent = core.GetEventHandle(brisolt::PROXY_EVENT_NAME);
    d->proxy->SetEventHandle(d->proxyEvent);
    core.RegisterEventReceiver(GAME_MODE_EVENT_NAME);
    d->highlightEvent = core.GetEventHandle(bus::HIGHLIGHT_EVENT_NAME);
    // The accounts client listens to "DealingEvent" with an object of its own.
    core.RegisterEventReceiver(brisolt::DEALING_EVENT, 0, AccountsListenerObject());
    d->accounts->Init(d->dealingModule);
    InitProgramName();

    d->links->Read(core);

    core.RegisterEventReceiver(bus::HIGHLIGHT_EVENT_NAME);
    core.RegisterEventReceiver(brisolt::DEALING_EVENT);

    d->tipsClient = std::make_shared<Msg::TipsWindowClient>(this);
    d->messageWindowClient = std::make_shared<Msg::MessageWindowClient>(this);
    d->tipsClient->RegisterEvents();
    d->messageWindowClient->RegisterEvents();
    d->messageStorage->RegisterEvents();
    d->tipsManager = std::make_shared<MainGui::CTipsManager>(this, d->tipsClient);
    d->highlightManager = std::make_shared<MainGui::HighlightManager>(this);
    d->highlightManager->Init();
    return 0;
}

int Brisolt::OnCreateMainWindow()
{
    levels::loadModuleProperties(*this, true);
    d->proxy->MoveLegacy();
    if (!d->loginStore) {
        const QString user = d->core.GetFolderPath(brisolt::FOLDER_USER);
        d->loginStore = std::make_unique<MainGui::LoginStore>(
            user.isEmpty() ? QString() : user + QStringLiteral("/Temp/logins.rdd"),
            std::make_shared<MainGui::KeyringPasswordStore>());
    }
    d->mainWindow = brisolt::openMainWindow(*this);
    // The keyring read (a D-Bus round trip and GIO's modules loaded on first use) is not needed
    // for the window's first picture; the proxy settings follow it before anyone can log in.
    Gui::afterFirstPaint(d->mainWindow->Widget(), [impl = d.get()] { impl->proxy->Load(); });
    return 0;
}

int Brisolt::OnStop()
{
    d->core.UnregisterEventReceiver(bus::HIGHLIGHT_EVENT_NAME);
    d->core.UnregisterEventReceiver(brisolt::DEALING_EVENT);
    d->core.UnregisterEventReceiver(GAME_MODE_EVENT_NAME);
    // The highlight files hold only groups with a control attached: they are written while the
    // window still stands.
    d->highlightManager.reset();
    d->mainWindow.reset();
    // A keyring write still under way ends before the program does.
    if (d->proxy)
        d->proxy->WaitForPending(3000);
    if (d->loginStore && d->loginStore->Keyring())
        d->loginStore->Keyring()->WaitForPending(3000);
    return 0;
}

int Brisolt::ProcessMessage(intptr_t, int id, FX_WPARAM first, FX_LPARAM second)
{
    if (auto storage = std::dynamic_pointer_cast<Common::InstrumentsStorage>(FindService(SERVICE_INSTRUMENTS)))
        storage->HandleMessage(id, first, second);
    const brisolt::MessageHandler handler = brisolt::findMessageHandler(id);
    return handler ? handler(*this, first, second) : 0;
}

int Brisolt::ApplyProperties(FX_WPARAM first, FX_LPARAM second)
{
    CModule::ApplyProperties(first, second);
    d->proxy->FireCurrent();
    return 0;
}

int Brisolt::OnEvent(const FXEvent* event)
{
    if (!event)
        return 0;
    const intptr_t object = event->module; // a packed field: read by value
    if (object == AccountsListenerObject())
        return dealing::Accounts::IsAccountEventCode(event->code) ? d->OnAccountEvent(event) : 0;
    if (object == reinterpret_cast<intptr_t>(this)) {
        switch (event->code) {
        case brisolt::GAME_MODE_STARTED:
        case brisolt::GAME_MODE_STOPPED:
        case brisolt::GAME_MODE_STARTING:
            OnGameModeEvent(event->code);
            break;
        case EVT_SHOW_TIPS: // the tips of the current level, next to the window
            if (d->tipsManager && d->mainWindow)
                d->tipsManager->ShowTips(d->mainWindow->Widget());
            break;
        case EVT_MESSAGE_STATE_CHANGED:
        case EVT_MESSAGE_STORED:
            if (d->messageStorage)
                d->messageStorage->OnMessageEvent(event);
            break;
        case bus::EVT_HIGHLIGHT_ACTIVE_INSTRUMENT:
            d->OnActiveInstrumentEvent(event);
            break;
        case brisolt::EVT_ANALYTICS_STATE:
            d->OnAnalyticsStateEvent(event);
            break;
        default:
            break;
        }
    }
    // Each client acts on its own event names and codes only.
    if (d->tipsClient)
        d->tipsClient->OnEvent(event);
    if (d->messageWindowClient)
        d->messageWindowClient->OnEvent(event);
    if (d->highlightManager)
        d->highlightManager->OnEvent(event);
    return 0;
}

// ---- events and account changes ----------------------------------------------------------------

void Brisolt::Impl::OnInstrumentsAdded(const std::vector<std::pair<int, Common::InstrumentPtr>>& added)
{
    if (!mainWindow || added.empty())
        return;
    WaitCursorGuard wait;
    for (const auto& [index, instrument] : added)
        if (instrument)
            mainWindow->AddInstrument(index, *instrument);
}

void Brisolt::Impl::OnInstrumentsRemoved(const std::vector<Common::InstrumentPtr>& removed)
{
    if (!mainWindow || removed.empty())
        return;
    WaitCursorGuard wait;
    for (const auto& instrument : removed)
        if (instrument)
            mainWindow->RemoveInstrument(*instrument);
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
    self.SetDealButtonsEnabled(accounts->DealButtonsEnabled());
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
        eventHandler->Connect(self);
    else
        eventHandler->Disconnect();
}

void Brisolt::Impl::ShowDesktop()
{
    if (mainWindow)
        mainWindow->ShowDesktop();
    // The desktop's buttons exist only now: a logged-in session takes them as its sources.
    if (eventHandler->IsConnected() || accounts->HasAccount())
        eventHandler->Connect(self);
}

void Brisolt::Impl::ValidateAndApplyProperties()
{
    // The same pass as the settings window's "Save and Close", over the current properties.
    settings::SettingsModel model(self);
    model.ValidateAndApply();
}

void Brisolt::Impl::ApplyPendingSplitterSizes()
{
    if (!mainWindow)
        return;
    for (Gui::Splitter* splitter : mainWindow->Widget()->findChildren<Gui::Splitter*>())
        splitter->UpdateSizes();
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
    mainWindow->SelectInstrument(QString::fromUtf16(name));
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

// ---- wiring ------------------------------------------------------------------------------------

const QString& Brisolt::GetProgramName() const
{
    return d->programName;
}

void Brisolt::InitProgramName()
{
    d->programName = QStringLiteral("Velmora");
    const std::vector<ConfigEntryRecord> entries = d->core.GetConfigurations();
    bool active = false;
    QString text;
    for (const ConfigEntryRecord& entry : entries) {
        if (entry.active != 1)
            continue;
        active = true;
        text = QString::fromLocal8Bit(entry.title, int(qstrnlen(entry.title, sizeof(entry.title))));
    }
    // Without an active configuration the product keeps its own name.
    if (!active)
        return;
    d->programName = QStringLiteral("%1 %2.%3.%4").arg(text).arg(2).arg(5).arg(5);
}

void Brisolt::OnGameModeEvent(int code)
{
    d->gameMode = code != brisolt::GAME_MODE_STOPPED;
    if (d->mainWindow && code != brisolt::GAME_MODE_STARTING)
        d->mainWindow->UpdateTitle();
}

AccountDesktops& Brisolt::Desktops()
{
    return *d->desktops;
}

main::ProxyCredentials& Brisolt::Proxy()
{
    return *d->proxy;
}

void Brisolt::SetCredentialStore(std::unique_ptr<main::CredentialStore> store)
{
    d->proxy->SetStore(std::move(store));
}

void Brisolt::SetLoginStore(std::unique_ptr<MainGui::LoginStore> store)
{
    d->loginStore = std::move(store);
}

bool Brisolt::IsLoginBusy() const
{
    return d->loginBusy;
}

bool Brisolt::IsTypeZeroOrRestricted()
{
    return d->accounts->IsTypeZeroOrRestricted();
}

int32_t Brisolt::GetCurrentAccountId() const
{
    return d->accounts->AccountId();
}

intptr_t Brisolt::AccountsListenerObject() const
{
    return reinterpret_cast<intptr_t>(d->accounts.get());
}

BrisoltEventHandler* Brisolt::GetEventHandler() const
{
    return d->eventHandler.get();
}

void Brisolt::SetPartnerHandlesForTest(intptr_t dealing)
{
    d->dealingModule = dealing;
    d->accounts->SetDealingHandleForTest(dealing);
}

// ---- host implementation (ModuleHost) ----------------------------------------------------------

CModule& Brisolt::Bus()
{
    return *this;
}

CCoreModuleWrapper* Brisolt::GetCoreWrapper()
{
    return &d->core;
}

const BrokerLinks& Brisolt::Links() const
{
    return *d->links;
}

brisolt::WindowView* Brisolt::Window() const
{
    return d->mainWindow.get();
}

brisolt::ModuleWindow* Brisolt::MainWindow() const
{
    return d->mainWindow.get();
}

intptr_t Brisolt::GetDealingModuleHandle() const
{
    return d->dealingModule;
}

intptr_t Brisolt::GetDealingComponentModuleHandle() const
{
    return d->dealingWindow;
}

intptr_t Brisolt::GetQuoteTableModuleHandle() const
{
    return d->quoteTable;
}

intptr_t Brisolt::GetTradeTableModuleHandle() const
{
    return d->tradeTable;
}

intptr_t Brisolt::GetGraphicsModuleHandle() const
{
    return d->chart;
}

intptr_t Brisolt::GetNewsModuleHandle() const
{
    return d->news;
}

intptr_t Brisolt::GetQuotesModuleHandle() const
{
    return d->quotes;
}

intptr_t Brisolt::GetNewsViewerModuleHandle() const
{
    return d->newsViewer;
}

Common::InstrumentPtr Brisolt::FindInstrument(const QString& name) const
{
    auto storage = std::dynamic_pointer_cast<Common::InstrumentsStorage>(FindService(SERVICE_INSTRUMENTS));
    return storage ? storage->FindByName(name) : nullptr;
}

void Brisolt::ShowInstrumentsInWindow()
{
    WaitCursorGuard wait;
    auto storage = std::dynamic_pointer_cast<Common::InstrumentsStorage>(FindService(SERVICE_INSTRUMENTS));
    if (storage && d->mainWindow)
        for (const auto& instrument : storage->Instruments())
            if (instrument)
                d->mainWindow->AddInstrument(instrument->GetId(), *instrument);
    d->instrumentsShown = true;
}

void Brisolt::EmitHighlightActiveInstrument(const QString& name)
{
    auto storage = std::dynamic_pointer_cast<Common::InstrumentsStorage>(FindService(SERVICE_INSTRUMENTS));
    const auto instrument = storage ? storage->FindByName(name) : nullptr;
    if (!instrument)
        return;
    d->core.FireHighlightActiveInstrument(d->highlightEvent, instrument->GetName());
}

std::weak_ptr<MainGui::HighlightManager> Brisolt::GetHighlightManager() const
{
    return d->highlightManager;
}

Brisolt::ComponentActions* Brisolt::GetComponentActions() const
{
    return d->componentActions.get();
}

QString Brisolt::GetCurrentAccountName() const
{
    return d->accounts->AccountName();
}

int Brisolt::SaveAccountDesktop()
{
    return d->desktops->SaveCurrent();
}

void Brisolt::LoadAccountDesktopDocument(const QString& accountName)
{
    d->desktops->LoadDocument(accountName);
}

void Brisolt::SetDealButtonsEnabled(bool enabled)
{
    if (d->mainWindow)
        d->mainWindow->SetDealButtonsEnabled(enabled);
}

bool Brisolt::OpenDealingDialog(int code)
{
    if (d->accounts->OpenDialog(code))
        return true;
    // Nobody took the request: the user learns why nothing opens.
    Gui::showMessageForm(d->mainWindow ? d->mainWindow->Widget() : nullptr, Text("ma0004"), Text("ma0591"));
    return false;
}

// ---- host implementation (WindowHost) ----------------------------------------------------------

CTranslateManager* Brisolt::GetTranslateManager() const
{
    return dynamic_cast<CTranslateManager*>(FindService(SERVICE_TRANSLATE).get());
}

bool Brisolt::IsGameMode() const
{
    return d->gameMode;
}

main::MainModuleProperties* Brisolt::GetMainModuleProperties() const
{
    return main::mainModuleProperties(*this);
}

QString Brisolt::GetMainWindowConfigPath()
{
    return d->core.GetFolderPath(brisolt::FOLDER_MAIN_SETTINGS) + QStringLiteral("/Temp/mainWindow.cfg");
}

dealing::Accounts* Brisolt::GetAccounts() const
{
    return d->accounts.get();
}

bool Brisolt::HasAccount() const
{
    return d->accounts->HasAccount();
}

bool Brisolt::IsAccountTypeOne() const
{
    return d->accounts->IsAccountTypeOne();
}

bool Brisolt::GetRestriction()
{
    return d->accounts->GetRestriction();
}

bool Brisolt::ConfirmClose()
{
    uint8_t answer = 0;
    IdsModuleWrapper dealing(*this);
    return dealing.ConfirmClose(GetCurrentAccountId(), &answer) && answer != 0;
}

void Brisolt::OnAccountLoggedIn()
{
    const int level = d->accounts->TraderLevel();
    // The account set (16002) of this login has usually rebuilt them already: once per login.
    if (!d->accountServicesBuilt)
        d->RecreateAccountServices();
    d->SetLoginState(false, true, false, level);
    d->SetLoginState(d->accounts->HasAccount() || d->instrumentsShown, true, false, d->accounts->TraderLevel());
    if (d->mainWindow) {
        d->desktops->RestoreCurrent();
        d->ApplyPendingSplitterSizes();
        d->ShowDesktop();
    }
}

void Brisolt::OnLoginAccepted(const QString& login, const QString& password)
{
    if (!d->loginStore)
        return;
    IdsModuleWrapper dealing(*this);
    // The dealing component's "savePassword" (module property 0, 3).
    const bool savePassword = dealing.GetBoolProperty(0, 3, false, 0);
    main::MainModuleProperties* properties = GetMainModuleProperties();
    if (!properties || properties->Container().GetBool(0, 2, true))
        d->loginStore->Remember(login, savePassword ? password : QString());
    else if (!savePassword)
        // Logins are not remembered, but a password kept from earlier is forgotten all the same.
        d->loginStore->ForgetPassword(login);
}

void Brisolt::SetLoginBusy(bool busy)
{
    d->loginBusy = busy;
    if (d->mainWindow)
        d->mainWindow->SetLoginBusy(busy);
}

MainGui::LoginStore* Brisolt::GetLoginStore() const
{
    return d->loginStore.get();
}

void Brisolt::HideTipWindows()
{
    if (d->tipsManager)
        d->tipsManager->HideTips();
}

std::weak_ptr<Msg::TipsWindowClient> Brisolt::GetTipsWindowClient() const
{
    return d->tipsClient;
}

std::weak_ptr<Msg::MessageWindowClient> Brisolt::GetMessageWindowClient() const
{
    return d->messageWindowClient;
}

std::weak_ptr<MsgGui::BaseTipsManager> Brisolt::GetTipsManager() const
{
    return d->tipsManager;
}

Msg::MessageStorageClient* Brisolt::GetMessageStorageClient() const
{
    return d->messageStorage.get();
}

void Brisolt::ShowSettingsWindow(QWidget* parent)
{
    QPointer<Gui::QmlFormDialog> dialog = Gui::SettingsWindow::CreateDialog(*this, parent);
    dialog->setWindowModality(Qt::WindowModal);
    Gui::execFormDialog(*dialog);
    if (dialog)
        dialog->deleteLater();
}

void Brisolt::SaveAllProperties(bool accountFileFirst)
{
    d->proxy->Store();
    // The per-account file is the logged-in account's; with nobody logged in the module
    // properties hold only defaults and no account's file is touched.
    const bool account = d->accounts->HasAccount();
    if (account && accountFileFirst)
        levels::saveModuleProperties(*this, false, GetCurrentAccountName());
    levels::saveModuleProperties(*this, true);
    if (account && !accountFileFirst)
        levels::saveModuleProperties(*this, false, GetCurrentAccountName());
}
