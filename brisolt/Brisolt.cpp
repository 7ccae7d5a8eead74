#include "brisolt/Brisolt.h"
#include "brisolt/forms/FormAuthorization.h"

#include "brisolt/frames/GraphFrameWidget.h"
#include "brisolt/accounts/Accounts.h"
#include "brisolt/actions/ComponentActions.h"
#include "brisolt/actions/EventHandler.h"
#include "brisolt/forms/LoginStore.h"
#include "brisolt/hints/HighlightManager.h"
#include "brisolt/hints/TipsManager.h"
#include "brisolt/module/BrokerLinks.h"
#include "brisolt/module/MessageTable.h"
#include "brisolt/properties/MainProperties.h"
#include "brisolt/properties/ProxyCredentials.h"
#include "brisolt/forms/FormDialogs.h"
#include "brisolt/settings/SettingsModel.h"
#include "brisolt/settings/SettingsWindow.h"
#include "brisolt/window/AccountDesktops.h"
#include "brisolt/window/AfterFirstPaint.h"
#include "brisolt/window/MainWindow.h"
#include "common_data/GuiControls/Splitter.h"
#include "common_data/Levels/Levels.h"
#include "common_data/QmlControls/ContextObjects.h"
#include "common_data/SharedHelpers.h"
#include "common_data/fonts/FontManager.h"
#include "common_data/msgstore/BaseTipsManager.h"
#include "common_data/msgstore/MessageStorageClient.h"
#include "common_data/msgstore/TipsWindowClient.h"
#include "common_data/fonts/FontModel.h"
#include "common_data/translate/TranslateManager.h"

#include <QApplication>
#include <QPointer>

#include <cstring>
#include <new>

namespace {

Brisolt* s_instance = nullptr;

} // namespace

Brisolt::Brisolt()
    : m_messageStorage(std::make_unique<Msg::MessageStorageClient>(this)), m_core(*this),
      m_accounts(std::make_unique<dealing::Accounts>(*this)), m_links(std::make_unique<BrokerLinks>()),
      m_proxy(std::make_unique<main::ProxyCredentials>(*this, m_core, [this] { return m_gameMode; })),
      m_desktops(std::make_unique<AccountDesktops>(
          *this, *m_accounts, [this] { return m_mainWindow.get(); }, [this] { ValidateAndApplyProperties(); })),
      m_componentActions(std::make_unique<ComponentActions>(*this)), m_eventHandler(std::make_unique<BrisoltEventHandler>())
{
    s_instance = this;
    // Price moves of the account's instruments show on the first strip of instrument buttons.
    m_accounts->SetDirectionSink([this](const QString& name, int direction) {
        if (!m_mainWindow)
            return;
        if (auto* strip = m_mainWindow->findChild<Gui::GraphFrameWidgetHeadPart*>())
            strip->SetInstrumentDirection(name, direction);
    });
    // The current chart's index is what the dealing window is told the user acted on.
    Gui::GraphFrameWidgetHeadPart::SetIndexSink([this](int index) { m_componentActions->SetCurrentIndex(index); });
}

Brisolt::~Brisolt()
{
    Gui::GraphFrameWidgetHeadPart::SetIndexSink({});
    m_eventHandler->Disconnect();
    m_highlightManager.reset();
    m_tipsManager.reset();
    m_messageWindowClient.reset();
    m_tipsClient.reset();
    m_mainWindow.reset();
    // Frames and splitters a layout change let go wait for the event loop to delete them; they
    // reach their components through this module, so they go now, while it is still here.
    if (QCoreApplication::instance())
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    m_proxy.reset();
    m_loginStore.reset();
    m_messageStorage.reset();
    if (s_instance == this)
        s_instance = nullptr;
}

Brisolt::WaitCursorGuard::WaitCursorGuard()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
}

Brisolt::WaitCursorGuard::~WaitCursorGuard()
{
    QApplication::restoreOverrideCursor();
}

bool Brisolt::OpenDealingDialog(int code)
{
    return m_accounts->OpenDialog(code);
}

void Brisolt::ShowSettingsWindow(QWidget* parent)
{
    QPointer<Gui::QmlFormDialog> dialog = Gui::SettingsWindow::CreateDialog(*this, parent);
    dialog->setWindowModality(Qt::WindowModal);
    Gui::execFormDialog(*dialog);
    if (dialog)
        dialog->deleteLater();
}

void Brisolt::SetPartnerHandlesForTest(intptr_t dealing)
{
    m_dealingModule = dealing;
    m_accounts->SetDealingHandleForTest(dealing);
}

bool Brisolt::HasAccount() const
{
    return m_accounts->HasAccount();
}

bool Brisolt::IsAccountTypeOne() const
{
    return m_accounts->IsAccountTypeOne();
}

bool Brisolt::IsTypeZeroOrRestricted()
{
    return m_accounts->IsTypeZeroOrRestricted();
}

bool Brisolt::IsUnrestricted()
{
    return m_accounts->IsUnrestricted();
}

bool Brisolt::CloseSession()
{
    // The desktop of the account that ends goes into its own file first.
    if (m_accounts->HasAccount())
        SaveAccountDesktop();
    return m_accounts->CloseSession();
}

void Brisolt::SetLoginStore(std::unique_ptr<MainGui::LoginStore> store)
{
    m_loginStore = std::move(store);
}

void Brisolt::ApplyPendingSplitterSizes()
{
    if (!m_mainWindow)
        return;
    for (Gui::Splitter* splitter : m_mainWindow->findChildren<Gui::Splitter*>())
        splitter->UpdateSizes();
}

Brisolt* Brisolt::Instance()
{
    return s_instance;
}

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
                        *this, [this](const auto& added) { OnInstrumentsAdded(added); },
                        [this](const auto& removed) { OnInstrumentsRemoved(removed); }));
}

CTranslateManager* Brisolt::GetTranslateManager() const
{
    return dynamic_cast<CTranslateManager*>(FindService(SERVICE_TRANSLATE).get());
}

main::MainModuleProperties* Brisolt::GetMainModuleProperties() const
{
    return main::mainModuleProperties(*this);
}

int Brisolt::OnRegisterComponents()
{
    RegisterComponent(MAIN_WINDOW_INTERFACE, QUILLMAR_PROVIDER, MAIN_WINDOW_NAME);
    RegisterDefaultTexts();
    // The main window opens on the login form: its QML compiles while the other modules register
    // and start.
    MainGui::FormAuthorization::Preload();
    return 0;
}

void Brisolt::RegisterDefaultTexts()
{
    CTranslateManager* translator = GetTranslateManager();
    if (!translator)
        return;
    for (const auto& [key, text] : DefaultTexts())
        translator->AddDefaultText(key, text);
}

int Brisolt::OnStart(FX_WPARAM first, FX_LPARAM second)
{
    CModule::OnStart(first, second);
    if (auto storage = std::dynamic_pointer_cast<Common::InstrumentsStorage>(FindService(SERVICE_INSTRUMENTS)))
        storage->Subscribe();

    m_quoteTable = m_core.FindModule(bus::WINDOW_COMPONENT_INTERFACE, QUILLMAR_PROVIDER, bus::QUOTE_TABLE_NAME);
    m_tradeTable = m_core.FindModule(bus::WINDOW_COMPONENT_INTERFACE, QUILLMAR_PROVIDER, "TradeTable");
    m_chart = m_core.FindModule(bus::WINDOW_COMPONENT_INTERFACE, QUILLMAR_PROVIDER, bus::GRAPH_NAME);
    m_news = m_core.FindModule(bus::WINDOW_COMPONENT_INTERFACE, QUILLMAR_PROVIDER, "deDozeZazari");
    m_dealingWindow = m_core.FindModule(bus::WINDOW_COMPONENT_INTERFACE, QUILLMAR_PROVIDER, "DealingModern");
    m_newsViewer = m_core.FindModule(bus::WINDOW_COMPONENT_INTERFACE, QUILLMAR_PROVIDER, "Lindbrae");
    m_dealingModule = m_core.FindModule(bus::DEALING_INTERFACE, QUILLMAR_PROVIDER, bus::DEALING_NAME);
    m_quotes = m_core.FindModule(bus::QUOTES_INTERFACE, QUILLMAR_PROVIDER, bus::QUOTES_NAME);

    m_levelDelayEvent = m_core.GetEventHandle(brisolt::LEVEL_DELAY_EVENT_NAME);
    m_proxyEvent = m_core.GetEventHandle(brisolt::PROXY_EVENT_NAME);
    m_proxy->SetEventHandle(m_proxyEvent);
    m_core.RegisterEventReceiver(GAME_MODE_EVENT_NAME);
    m_highlightEvent = m_core.GetEventHandle(bus::HIGHLIGHT_EVENT_NAME);
    // The accounts client listens to "DealingEvent" with an object of its own.
    m_core.RegisterEventReceiver(brisolt::DEALING_EVENT, 0, AccountsListenerObject());
    m_accounts->Init(m_dealingModule);
    InitProgramName();

    m_links->Read(m_core);

    m_core.RegisterEventReceiver(bus::HIGHLIGHT_EVENT_NAME);
    m_core.RegisterEventReceiver(brisolt::DEALING_EVENT);

    m_tipsClient = std::make_shared<Msg::TipsWindowClient>(this);
    m_messageWindowClient = std::make_shared<Msg::MessageWindowClient>(this);
    m_tipsClient->RegisterEvents();
    m_messageWindowClient->RegisterEvents();
    m_messageStorage->RegisterEvents();
    m_tipsManager = std::make_shared<MainGui::CTipsManager>(this, m_tipsClient);
    m_highlightManager = std::make_shared<MainGui::HighlightManager>(this);
    m_highlightManager->Init();
    return 0;
}

void Brisolt::HideTipWindows()
{
    if (m_tipsManager)
        m_tipsManager->HideTips();
}

void Brisolt::InitProgramName()
{
    m_programName = QStringLiteral("Velmora");
    const std::vector<ConfigEntryRecord> entries = m_core.GetConfigurations();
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
    m_programName = QStringLiteral("%1 %2.%3.%4").arg(text).arg(2).arg(5).arg(5);
}

QString Brisolt::GetMainWindowConfigPath()
{
    return m_core.GetFolderPath(brisolt::FOLDER_MAIN_SETTINGS) + QStringLiteral("/Temp/mainWindow.cfg");
}

void Brisolt::SetCredentialStore(std::unique_ptr<main::CredentialStore> store)
{
    m_proxy->SetStore(std::move(store));
}

void Brisolt::SaveAllProperties(bool accountFileFirst)
{
    m_proxy->Store();
    // The per-account file is the logged-in account's; with nobody logged in the module
    // properties hold only defaults and no account's file is touched.
    const bool account = m_accounts->HasAccount();
    if (account && accountFileFirst)
        levels::saveModuleProperties(*this, false, GetCurrentAccountName());
    levels::saveModuleProperties(*this, true);
    if (account && !accountFileFirst)
        levels::saveModuleProperties(*this, false, GetCurrentAccountName());
}

int Brisolt::OnCreateMainWindow()
{
    levels::loadModuleProperties(*this, true);
    m_proxy->MoveLegacy();
    if (!m_loginStore) {
        const QString user = m_core.GetFolderPath(brisolt::FOLDER_USER);
        m_loginStore = std::make_unique<MainGui::LoginStore>(
            user.isEmpty() ? QString() : user + QStringLiteral("/Temp/logins.rdd"),
            std::make_shared<MainGui::KeyringPasswordStore>());
    }
    m_mainWindow = std::make_shared<Gui::MainWindow>(*this);
    m_mainWindow->InitWidgets();
    m_mainWindow->RestoreGeometry();
    m_mainWindow->show();
    // The keyring read (a D-Bus round trip and GIO's modules loaded on first use) is not needed
    // for the window's first picture; the proxy settings follow it before anyone can log in.
    Gui::afterFirstPaint(m_mainWindow.get(), [this] { m_proxy->Load(); });
    return 0;
}

int Brisolt::OnStop()
{
    m_core.UnregisterEventReceiver(bus::HIGHLIGHT_EVENT_NAME);
    m_core.UnregisterEventReceiver(brisolt::DEALING_EVENT);
    m_core.UnregisterEventReceiver(GAME_MODE_EVENT_NAME);
    // The highlight files hold only groups with a control attached: they are written while the
    // window still stands.
    m_highlightManager.reset();
    m_mainWindow.reset();
    // A keyring write still under way ends before the program does.
    if (m_proxy)
        m_proxy->WaitForPending(3000);
    if (m_loginStore && m_loginStore->Keyring())
        m_loginStore->Keyring()->WaitForPending(3000);
    return 0;
}

void Brisolt::OnInstrumentsAdded(const std::vector<std::pair<int, Common::InstrumentPtr>>& added)
{
    if (!m_mainWindow || added.empty())
        return;
    WaitCursorGuard wait;
    for (const auto& [index, instrument] : added)
        if (instrument)
            m_mainWindow->AddInstrument(index, *instrument);
}

void Brisolt::OnInstrumentsRemoved(const std::vector<Common::InstrumentPtr>& removed)
{
    if (!m_mainWindow || removed.empty())
        return;
    WaitCursorGuard wait;
    for (const auto& instrument : removed)
        if (instrument)
            m_mainWindow->RemoveInstrument(*instrument);
}

Common::InstrumentPtr Brisolt::FindInstrument(const QString& name) const
{
    auto storage = std::dynamic_pointer_cast<Common::InstrumentsStorage>(FindService(SERVICE_INSTRUMENTS));
    return storage ? storage->FindByName(name) : nullptr;
}

Common::InstrumentPtr Brisolt::FindInstrumentUtf16(const char16_t* name) const
{
    auto storage = std::dynamic_pointer_cast<Common::InstrumentsStorage>(FindService(SERVICE_INSTRUMENTS));
    return storage && name ? storage->FindByNameUtf16(name) : nullptr;
}

void Brisolt::ShowInstrumentsInWindow()
{
    WaitCursorGuard wait;
    auto storage = std::dynamic_pointer_cast<Common::InstrumentsStorage>(FindService(SERVICE_INSTRUMENTS));
    if (storage && m_mainWindow)
        for (const auto& instrument : storage->Instruments())
            if (instrument)
                m_mainWindow->AddInstrument(instrument->GetId(), *instrument);
    m_instrumentsShown = true;
}

// ---- accounts ----------------------------------------------------------------------------------

QString Brisolt::GetCurrentAccountName() const
{
    return m_accounts->AccountName();
}

int Brisolt::GetCurrentTraderLevel() const
{
    return m_accounts->TraderLevel();
}

bool Brisolt::ConfirmClose()
{
    uint8_t answer = 0;
    IdsModuleWrapper dealing(*this);
    return dealing.ConfirmClose(GetCurrentAccountId(), &answer) && answer != 0;
}

int32_t Brisolt::GetCurrentAccountId() const
{
    return m_accounts->AccountId();
}

bool Brisolt::GetRestriction()
{
    return m_accounts->GetRestriction();
}

void Brisolt::SendRelay(int innerId)
{
    RelayRecord record {};
    record.skipRef = 0;
    record.id = innerId;
    SendBusMessage(GetOwnHandle(), MSG_SEND_TO_ALL_MODULES, reinterpret_cast<intptr_t>(&record), 0);
}

int Brisolt::OnAccountEvent(const FXEvent* event)
{
    const bool was = m_accounts->HasAccount() || m_instrumentsShown;
    const int code = event->code;
    const intptr_t payload = event->data;
    const int32_t size = event->dataSize; // a packed field: read by value
    const int result = m_accounts->OnDealingEvent(code, payload, size);
    if (code == brisolt::EVT_ACCOUNT_RESET) {
        SendRelay(brisolt::MSG_CLEAR_SESSION);
        UnregisterService(SERVICE_PROPERTIES);
        m_accountServicesBuilt = false;
    }
    if (code == brisolt::EVT_ACCOUNT_SET || code == brisolt::EVT_ACCOUNT_RESET)
        m_instrumentsShown = false;
    if (!was && m_accounts->HasAccount())
        RecreateAccountServices();
    if (code == brisolt::EVT_ACCOUNT_RESET) {
        int32_t level = 0;
        if (payload && size >= int32_t(bus::ACCOUNT_LEVEL_OFFSET + 4))
            std::memcpy(&level, reinterpret_cast<const char*>(payload) + bus::ACCOUNT_LEVEL_OFFSET, 4);
        SetLoginState(true, false, false, level);
    }
    if (m_mainWindow && m_accounts->HasAccount())
        m_mainWindow->UpdateAcademyServiceLevels();
    SetDealButtonsEnabled(m_accounts->DealButtonsEnabled());
    return result;
}

void Brisolt::RecreateAccountServices()
{
    SendRelay(MSG_RECREATE_SERVICES);
    m_accountServicesBuilt = true;
}

void Brisolt::SetLoginState(bool wasLoggedIn, bool isLoggedIn, bool force, int traderLevel)
{
    if (m_mainWindow)
        m_mainWindow->OnLoginStateChanged(wasLoggedIn, isLoggedIn, force, traderLevel);
    if (wasLoggedIn == isLoggedIn)
        return;
    if (isLoggedIn)
        m_eventHandler->Connect(*this);
    else
        m_eventHandler->Disconnect();
}

void Brisolt::SetDealButtonsEnabled(bool enabled)
{
    m_dealButtonsEnabled = enabled;
    if (m_mainWindow)
        m_mainWindow->SetDealButtonsEnabled(enabled);
}

void Brisolt::OnAccountLoggedIn()
{
    const int level = m_accounts->TraderLevel();
    // The account set (16002) of this login has usually rebuilt them already: once per login.
    if (!m_accountServicesBuilt)
        RecreateAccountServices();
    SetLoginState(false, true, false, level);
    SetLoginState(m_accounts->HasAccount() || m_instrumentsShown, true, false, m_accounts->TraderLevel());
    if (m_mainWindow) {
        m_desktops->RestoreCurrent();
        ApplyPendingSplitterSizes();
        ShowDesktop();
    }
}

void Brisolt::OnLoginAccepted(const QString& login, const QString& password)
{
    if (!m_loginStore)
        return;
    IdsModuleWrapper dealing(*this);
    // The dealing component's "savePassword" (module property 0, 3).
    const bool savePassword = dealing.GetBoolProperty(0, 3, false, 0);
    main::MainModuleProperties* properties = GetMainModuleProperties();
    if (!properties || properties->Container().GetBool(0, 2, true))
        m_loginStore->Remember(login, savePassword ? password : QString());
    else if (!savePassword)
        // Logins are not remembered, but a password kept from earlier is forgotten all the same.
        m_loginStore->ForgetPassword(login);
}

void Brisolt::SetLoginBusy(bool busy)
{
    m_loginBusy = busy;
    if (m_mainWindow)
        m_mainWindow->SetLoginBusy(busy);
}

void Brisolt::ValidateAndApplyProperties()
{
    // The same pass as the settings window's "Save and Close", over the current properties.
    settings::SettingsModel model(*this);
    model.ValidateAndApply();
}

int Brisolt::SaveAccountDesktop()
{
    return m_desktops->SaveCurrent();
}

void Brisolt::LoadAccountDesktopDocument(const QString& accountName)
{
    m_desktops->LoadDocument(accountName);
}

void Brisolt::ShowDesktop()
{
    if (m_mainWindow)
        m_mainWindow->ShowDesktop();
    // The desktop's buttons exist only now: a logged-in session takes them as its sources.
    if (m_eventHandler->IsConnected() || m_accounts->HasAccount())
        m_eventHandler->Connect(*this);
}

// ---- events ------------------------------------------------------------------------------------

int Brisolt::OnEvent(const FXEvent* event)
{
    if (!event)
        return 0;
    const intptr_t object = event->module; // a packed field: read by value
    if (object == AccountsListenerObject())
        return dealing::Accounts::IsAccountEventCode(event->code) ? OnAccountEvent(event) : 0;
    if (object == reinterpret_cast<intptr_t>(this)) {
        switch (event->code) {
        case brisolt::GAME_MODE_STARTED:
        case brisolt::GAME_MODE_STOPPED:
        case brisolt::GAME_MODE_STARTING:
            OnGameModeEvent(event->code);
            break;
        case 3003: // "Tips window event": show the tips of the current level next to the window
            if (m_tipsManager && m_mainWindow)
                m_tipsManager->ShowTips(m_mainWindow.get());
            break;
        case 3013: // "Message state changed"
        case 3014:
            if (m_messageStorage)
                static_cast<Msg::IMessageReceiver*>(m_messageStorage.get())->OnMessageEvent(event);
            break;
        case bus::EVT_HIGHLIGHT_ACTIVE_INSTRUMENT:
            OnActiveInstrumentEvent(event);
            break;
        case brisolt::EVT_ANALYTICS_STATE:
            OnAnalyticsStateEvent(event);
            break;
        default:
            break;
        }
    }
    // Each client acts on its own event names and codes only.
    if (m_tipsClient)
        m_tipsClient->OnEvent(event);
    if (m_messageWindowClient)
        m_messageWindowClient->OnEvent(event);
    if (m_highlightManager)
        m_highlightManager->OnEvent(event);
    return 0;
}

void Brisolt::OnActiveInstrumentEvent(const FXEvent* event)
{
    const intptr_t data = event->data;
    const int32_t size = event->dataSize;
    // {UTF-16 name, 255 units; the sender's identity}
    constexpr int kNameBytes = 510;
    if (!m_mainWindow || !data || size < kNameBytes)
        return;
    intptr_t sender = 0;
    if (size >= kNameBytes + int(sizeof(intptr_t)))
        std::memcpy(&sender, reinterpret_cast<const char*>(data) + kNameBytes, sizeof(sender));
    if (sender == GetIdentity())
        return;
    char16_t name[256] = {};
    std::memcpy(name, reinterpret_cast<const char*>(data), kNameBytes);
    // Selecting because of another module's event fires nothing back.
    m_core.SetHighlightSuppressed(true);
    m_mainWindow->SelectInstrument(QString::fromUtf16(name));
    m_core.SetHighlightSuppressed(false);
}

void Brisolt::OnAnalyticsStateEvent(const FXEvent* event)
{
    const intptr_t data = event->data;
    const int32_t size = event->dataSize;
    if (!m_mainWindow || !data || size < int(sizeof(int32_t)))
        return;
    int32_t state = 0;
    std::memcpy(&state, reinterpret_cast<const void*>(data), sizeof(state));
    m_mainWindow->SetAnalyticsState(state == 3 || state == 6 || state == 7 || state == 11);
}

void Brisolt::EmitHighlightActiveInstrument(const QString& name)
{
    auto storage = std::dynamic_pointer_cast<Common::InstrumentsStorage>(FindService(SERVICE_INSTRUMENTS));
    const auto instrument = storage ? storage->FindByName(name) : nullptr;
    if (!instrument)
        return;
    m_core.FireHighlightActiveInstrument(m_highlightEvent, instrument->GetName());
}

void Brisolt::OnGameModeEvent(int code)
{
    m_gameMode = code != brisolt::GAME_MODE_STOPPED;
    if (m_mainWindow && code != brisolt::GAME_MODE_STARTING)
        m_mainWindow->UpdateTitle();
}

int Brisolt::ApplyProperties(FX_WPARAM first, FX_LPARAM second)
{
    CModule::ApplyProperties(first, second);
    m_proxy->FireCurrent();
    return 0;
}

int Brisolt::ProcessMessage(intptr_t, int id, FX_WPARAM first, FX_LPARAM second)
{
    if (auto storage = std::dynamic_pointer_cast<Common::InstrumentsStorage>(FindService(SERVICE_INSTRUMENTS)))
        storage->HandleMessage(id, first, second);
    const brisolt::MessageHandler handler = brisolt::findMessageHandler(id);
    return handler ? handler(*this, first, second) : 0;
}
