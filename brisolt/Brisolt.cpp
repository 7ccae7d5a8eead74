#include "brisolt/Brisolt.h"

#include "brisolt/BrisoltMessages.h"
#include "brisolt/forms/FormAuthorization.h"
#include "brisolt/forms/FormDialogs.h"
#include "brisolt/frames/GraphFrameWidget.h"
#include "brisolt/hints/TipsManager.h"
#include "brisolt/module/BrisoltState.h"
#include "brisolt/module/MessageTable.h"
#include "brisolt/properties/MainProperties.h"
#include "brisolt/window/AfterFirstPaint.h"
#include "brisolt/window/HomeDesktop.h"
#include "common_data/Levels/Levels.h"
#include "common_data/QmlControls/ContextObjects.h"
#include "common_data/SharedHelpers.h"
#include "common_data/fonts/FontManager.h"
#include "common_data/fonts/FontModel.h"
#include "common_data/translate/TranslateManager.h"

#include <QCoreApplication>
#include <QPointer>
#include <QString>

namespace {

Brisolt* s_instance = nullptr;

} // namespace

// ---- the module's state and parts (module/BrisoltState.h) ---------------------------------------

Brisolt::Impl::Impl(Brisolt& module)
    : self(module), host(*this), messageStorage(std::make_unique<Msg::MessageStorageClient>(&module)), core(module),
      accounts(std::make_unique<dealing::Accounts>(host)),
      links(std::make_unique<BrokerLinks>()),
      proxy(std::make_unique<main::ProxyCredentials>(module, core, [this] { return gameMode; })),
      desktops(std::make_unique<AccountDesktops>(
          module, *accounts, [this] { return mainWindow.get(); }, [this] { ValidateAndApplyProperties(); })),
      componentActions(std::make_unique<ComponentActions>(host)),
      eventHandler(std::make_unique<BrisoltEventHandler>())
{
}

// ---- construction and teardown -----------------------------------------------------------------

Brisolt::Brisolt() : d(std::make_unique<Impl>(*this))
{
    s_instance = this;
    // Price moves of the account's instruments show on the first strip of instrument buttons.
    d->accounts->SetDirectionSink([impl = d.get()](const QString& name, int direction) {
        if (impl->mainWindow)
            impl->mainWindow->Desktop().SetInstrumentDirection(name, direction);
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
    if (CTranslateManager* translator = d->host.GetTranslateManager())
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
    d->partners.quoteTable = core.FindModule(bus::WINDOW_COMPONENT_INTERFACE, QUILLMAR_PROVIDER, bus::QUOTE_TABLE_NAME);
    d->partners.tradeTable = core.FindModule(bus::WINDOW_COMPONENT_INTERFACE, QUILLMAR_PROVIDER, "TradeTable");
    d->partners.chart = core.FindModule(bus::WINDOW_COMPONENT_INTERFACE, QUILLMAR_PROVIDER, bus::GRAPH_NAME);
    d->partners.news = core.FindModule(bus::WINDOW_COMPONENT_INTERFACE, QUILLMAR_PROVIDER, "deDozeZazari");
    d->partners.dealingWindow = core.FindModule(bus::WINDOW_COMPONENT_INTERFACE, QUILLMAR_PROVIDER, "DealingModern");
    d->partners.newsViewer = core.FindModule(bus::WINDOW_COMPONENT_INTERFACE, QUILLMAR_PROVIDER, "Lindbrae");
    d->partners.dealingModule = core.FindModule(bus::DEALING_INTERFACE, QUILLMAR_PROVIDER, bus::DEALING_NAME);
    d->partners.quotes = core.FindModule(bus::QUOTES_INTERFACE, QUILLMAR_PROVIDER, bus::QUOTES_NAME);

    // Made known to the core before any listener asks for it; the level poll looks it up itself.
    core.GetEventHandle(brisolt::LEVEL_DELAY_EVENT_NAME);
    d->proxyEvent = core.GetEventHandle(brisolt::PROXY_EVENT_NAME);
    d->proxy->SetEventHandle(d->proxyEvent);
    core.RegisterEventReceiver(GAME_MODE_EVENT_NAME);
    d->highlightEvent = core.GetEventHandle(bus::HIGHLIGHT_EVENT_NAME);
    // The accounts client listens to "DealingEvent" with an object of its own.
    core.RegisterEventReceiver(brisolt::DEALING_EVENT, 0, AccountsListenerObject());
    d->accounts->Init(d->partners.dealingModule);
    InitProgramName();

    d->links->Read(core);

    core.RegisterEventReceiver(bus::HIGHLIGHT_EVENT_NAME);
    core.RegisterEventReceiver(brisolt::DEALING_EVENT);

    d->tipsClient = std::make_shared<Msg::TipsWindowClient>(this);
    d->messageWindowClient = std::make_shared<Msg::MessageWindowClient>(this);
    d->tipsClient->RegisterEvents();
    d->messageWindowClient->RegisterEvents();
    d->messageStorage->RegisterEvents();
    d->tipsManager = std::make_shared<MainGui::CTipsManager>(this, &d->host, d->tipsClient);
    d->highlightManager = std::make_shared<MainGui::HighlightManager>(this, &d->host);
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
    // Passwords the last run could not save (it ended while the keyring asked) are named once.
    const QStringList unsaved = d->loginStore->TakeUnsavedPasswords();
    const bool proxyUnsaved = d->proxy->TakeUnsavedPassword();
    d->mainWindow = brisolt::openMainWindow(d->host);
    // The keyring read (a D-Bus round trip and GIO's modules loaded on first use) is not needed
    // for the window's first picture; the proxy settings follow it before anyone can log in.
    QWidget* window = d->mainWindow->MainWindowWidget();
    Gui::afterFirstPaint(window, [impl = d.get()] { impl->proxy->Load(); });
    QStringList notices;
    if (!unsaved.isEmpty()) {
        QStringList quoted;
        for (const QString& login : unsaved)
            quoted << QStringLiteral("\"%1\"").arg(login.toHtmlEscaped()); // the message is rich text
        notices << d->host.Text("ma0690").arg(quoted.join(QStringLiteral(", ")));
    }
    if (proxyUnsaved)
        notices << d->host.Text("ma0691");
    // One box after the other, while the window stands.
    if (!notices.isEmpty())
        Gui::afterFirstPaint(window, [window = QPointer<QWidget>(window), title = d->host.Text("ma0004"), notices] {
            for (const QString& notice : notices)
                if (window)
                    Gui::showMessageForm(window, title, notice);
        });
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
    // A keyring write still under way ends before the program does, or is given up: the program
    // ends whatever the keyring is doing (it may be asking the user, for as long as the user lets
    // it). A password given up is not kept, and the next start says so.
    if (d->proxy)
        d->proxy->WaitForPending(3000);
    if (d->loginStore && d->loginStore->Keyring()) {
        d->loginStore->Keyring()->WaitForPending(3000);
        d->loginStore->RecordUnsavedPasswords();
    }
    // After both waits: the proxy write may have ended during the second.
    if (d->proxy)
        d->proxy->RecordUnsavedPassword();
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
                d->tipsManager->ShowTips(d->mainWindow->MainWindowWidget());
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

// ---- wiring ------------------------------------------------------------------------------------

brisolt::BrisoltHost& Brisolt::Host()
{
    return d->host;
}

brisolt::ModuleWindow* Brisolt::MainWindow() const
{
    return d->mainWindow.get();
}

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

bool Brisolt::IsHighlightSuppressed() const
{
    return d->core.IsHighlightSuppressed();
}

BrisoltEventHandler* Brisolt::GetEventHandler() const
{
    return d->eventHandler.get();
}

void Brisolt::SetPartnerHandlesForTest(intptr_t dealing)
{
    d->partners.dealingModule = dealing;
    d->accounts->SetDealingHandleForTest(dealing);
}
