/*
 * Runs the game-mode dealing server inside the host module. Registering the component also
 * registers the default texts. A game-mode "on" event with an address record builds a CGameServer
 * and the CGameEngine it calls into; a game-mode "off" event, the main window closing or MSG_STOP
 * tear them down. Prices are passed to the running server only between main-window creation and
 * closing. Listen failures and server log lines reach the GUI thread as Qt events posted to the
 * eventer object, which writes them to the core log or stops game mode and shows the port message
 * through the replaceable presenter. Every teardown resets the server before the engine, because
 * the server's threads use the engine.
 */
#include "tamveld/module/TamveldModule.h"

#include "common_data/GuiControls/CoreQueries.h"
#include "common_data/QmlControls/BaseQmlForm/BaseQmlForm.h"
#include "common_data/SharedHelpers.h"
#include "common_data/fonts/FontManager.h"
#include "common_data/fonts/FontModel.h"
#include "common_data/translate/TranslateManager.h"
#include "common_data/ModuleWrappers.h"
#include "tamveld/module/ModuleSettings.h"
#include "tamveld/module/QmlMessageBox.h"
#include "tamveld/module/TamveldMessages.h"

#include <QCoreApplication>
#include <QWidget>

#include <cstring>
#include <new>

namespace main_module {

void QmlPortMessagePresenter::Show(QWidget* parent, const QString& title, const QString& text, const QString& button)
{
    // The dialog owns the form and deletes it with itself.
    Gui::ResizableQmlFormDialog dialog(parent, new Gui::QmlMessageBox(2, text, title, button));
    // exec() blocks in a modal loop until the user closes the box, so ShowPortOccupied returns
    // only after that.
    dialog.exec();
}

} // namespace main_module

namespace {
// The one key order used twice: RegisterDefaultTexts sends the keys to the translator in this
// order, and StartServer builds the engine's key-to-text map from the same list.
const std::vector<std::pair<const char*, const char*>> kDefaultTexts = {
    {"DDM001", "New trade"},
    {"DDM002", "Total trade"},
    {"DDM003", "Close position"},
    {"DDM004", "Commission payback"},
    {"DDM005", "Limits change"},
    {"DDM006", "Change balance"},
    {"DDM007", "Increasing position amount"},
    {"DDM008", "Decreasing position amount"},
    {"DDM009", "Reverse position"},
    {"DDM010", "Position change"},
    {"DDM011", "Total losses have exceeded the size of the account"},
    {"DDM012", "Profit limit reached"},
    {"DDM013", "Loss limit reached"},
    {"DDM014", "Price expired. Request new price!"},
    {"DDM015", "Limit is bad"},
    {"DDM016", "The deposit suffices"},
    {"DDM017", "Port %1 is occupied by some other application. Maybe one more instance of trading platform is running in GameMode."},
    {"DDM018", "Error"},
    {"DDM019", "Ok"},
    {"DDM020", "Unable to set deposit size more than 50000"},
    {"DDM021", "Market range settings are not supported in the game mode."},
    {"DDM022", "Invalid deposit size"},
    {"DDM023", "Invalid operation type"},
    // The built-in names of the metals, sent to the client in the instrument list.
    {"DDM024", "Silver"},
    {"DDM025", "Gold"},
};
} // namespace

const std::vector<std::pair<const char*, const char*>>& CTamveldModule::DefaultTexts()
{
    // Returns the static table itself, so callers see it in registration order and must not keep
    // pointers past program end.
    return kDefaultTexts;
}

CTamveldModule::CTamveldModule()
    : m_eventer(std::make_unique<CEventer>(this)),
      m_presenter(std::make_unique<main_module::QmlPortMessagePresenter>())
{
    // The registration id stays 0 until RegisterComponents runs, so QuoteBus reports 0 before
    // MSG_REGISTER_COMPONENTS.
    registerTamveldResources();
    m_info.m_versionRevision = 5;
    m_info.m_versionMinor = 5;
    m_info.m_versionMajor = 2;
    m_info.m_interfaceVersion = MODULE_INTERFACE_VERSION;
    m_info.m_build = 65;
}

CTamveldModule::~CTamveldModule()
{
    // The server's destructor ends its threads; the engine goes after it.
    m_server.reset();
    m_engine.reset();
}

void CTamveldModule::FillModuleInfo()
{
    SetModuleName(QStringLiteral("CTamveldModule"));
    SetInfo("DiZo.GameDealing module", "Imitation Dealing", 2, 5, 5, 65);
}

void CTamveldModule::CreateServices(bool first)
{
    // Services are registered only on the first call; later calls leave the existing ones in
    // place.
    if (!first)
        return;
    RegisterService(SERVICE_TRANSLATE,
                    std::make_shared<CTranslateManager>(QString::fromLatin1(Tamveld::TRANSLATION_CONTEXT), this));
    // The context is set right after the translation service exists, so Translate calls from then
    // on resolve in the module's own context.
    SetTranslationContext(Tamveld::TRANSLATION_CONTEXT);
    // The fonts of the message box: the table for the current interface language and its QML face.
    RegisterService(SERVICE_FONTS, font::CreateManagerForLanguage(Gui::QueryCurrentLanguage(this)));
    RegisterService(SERVICE_FONT_MODEL, std::make_shared<Model::FontModel>());
}

int CTamveldModule::OnStart(FX_WPARAM first, FX_LPARAM second)
{
    CModule::OnStart(first, second);
    CCoreModuleWrapper core(*this);
    core.WriteCoreLog("Tamveld", "======================= Start Tamveld module =====================");
    // Subscribes to the game-mode event with the current registration id; OnEvent later accepts
    // only events whose module field equals this object.
    core.RegisterEventReceiver(Tamveld::GAME_MODE_EVENT, GetRegistrationId());
    return 0;
}

int CTamveldModule::ProcessMessage(intptr_t, int id, FX_WPARAM first, FX_LPARAM second)
{
    switch (id) {
    case MSG_REGISTER_COMPONENTS:
        RegisterComponents();
        break;
    case MSG_MAIN_WINDOW_CREATED:
        // Quotes start blocked (m_quotesBlocked defaults to true) and are let through only once
        // the main window exists.
        m_quotesBlocked = false;
        break;
    case MSG_MAIN_WINDOW_CLOSING:
        // Blocking quotes before stopping means a price arriving during shutdown is not passed to
        // a server being torn down.
        m_quotesBlocked = true;
        StopServer();
        break;
    case MSG_STOP:
        StopServer();
        break;
    case Tamveld::MSG_QUOTE_CHANGED:
        // Both checks are needed: a null m_server means game mode is off or the start failed.
        if (!m_quotesBlocked && m_server)
            m_server->OnQuote(first, reinterpret_cast<const coreCalcDpa*>(second));
        break;
    default:
        break;
    }
    return 0;
}

void CTamveldModule::RegisterComponents()
{
    m_registrationId = RegisterComponent(Tamveld::COMPONENT_INTERFACE, Tamveld::COMPONENT_PROVIDER, Tamveld::COMPONENT_NAME);
    RegisterDefaultTexts();
}

void CTamveldModule::RegisterDefaultTexts()
{
    auto translator = std::dynamic_pointer_cast<CTranslateManager>(FindService(SERVICE_TRANSLATE));
    if (!translator)
        return;
    for (const auto& [key, text] : kDefaultTexts)
        translator->AddDefaultText(key, text);
}

int CTamveldModule::OnEvent(const FXEvent* event)
{
    // Events for other modules, and null events, are ignored with 0 rather than refused.
    if (!event || event->module != reinterpret_cast<intptr_t>(this))
        return 0;
    switch (event->code) {
    case Tamveld::GAME_MODE_ON: {
        // The record must hold at least the port; a shorter one is refused like a missing one.
        constexpr int32_t portEnd = offsetof(Tamveld::ServerAddressRecord, dealingPort) + sizeof(int32_t);
        // A missing or short record returns 1 and leaves any running server untouched.
        if (event->data == 0 || event->dataSize < portEnd)
            return 1;
        Tamveld::ServerAddressRecord record;
        // Zeroing first means a record shorter than the struct but long enough for the port leaves
        // the trailing fields at 0, while a longer record is cut to sizeof(record) by the min
        // below.
        std::memset(&record, 0, sizeof(record));
        std::memcpy(&record, reinterpret_cast<const void*>(event->data),
                    std::min<size_t>(sizeof(record), static_cast<size_t>(event->dataSize)));
        // A second "on" event restarts the server, since StartServer drops the old one first.
        StartServer(record);
        return 0;
    }
    case Tamveld::GAME_MODE_OFF:
        StopServer();
        return 0;
    default:
        return 0;
    }
}

void CTamveldModule::StartServer(const Tamveld::ServerAddressRecord& record)
{
    // Drops any previous server before its engine, in the same order as StopServer and the
    // destructor.
    m_server.reset();
    m_engine.reset();
    const QString folder = CCoreModuleWrapper(*this).GetFolderPath(Tamveld::FOLDER_INSTRUMENTS);
    std::unique_ptr<CGameServer> server;
    try {
        server = std::make_unique<CGameServer>(record, folder);
    } catch (const std::bad_alloc&) {
        // On allocation failure the module is left with no server and no engine, so quotes and
        // stops become no-ops.
        return;
    }
    CGameServer* raw = server.get();
    // The server's key is set first so the engine is built with the key the server will actually
    // use.
    server->SetScramblerKey(ReadScramblerKey());
    auto engine = std::make_unique<CGameEngine>(*server, server->GetScramblerKey());
    std::map<QString, QString> texts;
    for (const auto& [key, text] : kDefaultTexts)
        texts[QString::fromLatin1(key)] = Translate(key);
    engine->SetTexts(std::move(texts));
    // The engine is the server's session and dispatch target; it is moved into m_engine before
    // m_server is set, so both pointers are in place when Start runs.
    server->SetSessions(engine.get());
    server->SetDispatcher(engine.get());
    m_engine = std::move(engine);
    server->SetQuoteBus(&m_quoteBus);
    // The raw pointer lets OnListenFailed stop exactly the server that failed, even though the
    // handler receives only the port.
    server->SetListenFailureHandler([this, raw](int port) { OnListenFailed(raw, port); });
    // The bus is used on the GUI thread only: the server's lines travel there first.
    QObject* eventer = m_eventer.get();
    server->SetNoticeHandler([eventer](const QString& text) {
        QCoreApplication::postEvent(eventer, new main_module::CEventNotice(text));
    });
    m_server = std::move(server);
    // Start runs only after m_server holds the server, so a listen failure reported from its
    // thread finds the module fully wired.
    m_server->Start();
}

Packet::ScramblerKey CTamveldModule::ReadScramblerKey()
{
    CCoreModuleWrapper core(*this);
    const QString folder = core.GetFolderPath(Tamveld::FOLDER_INSTRUMENTS);
    // With no instruments folder the settings document cannot be located, so the default key is
    // used without logging.
    if (folder.isEmpty())
        return Packet::ScramblerKey::defaultKey();
    QString problem;
    const Packet::ScramblerKey key = Tamveld::readScramblerKey(Tamveld::moduleSettingsPath(folder), &problem);
    // The problem text, never the key, goes to the core log; the key returned is used even when a
    // problem was reported.
    if (!problem.isEmpty())
        core.WriteCoreLog("Tamveld", problem.toUtf8().constData());
    return key;
}

void CTamveldModule::StopServer()
{
    if (!m_server)
        return;
    // Stop runs before the reset, then the engine is released only after the server is gone.
    m_server->Stop();
    m_server.reset();
    m_engine.reset();
}


void CTamveldModule::OnListenFailed(CGameServer* server, int port)
{
    // The server is alive here: its destructor waits for the worker thread this runs on.
    if (server)
        server->Stop();
    // The port message must be shown on the GUI thread, so only the port travels in the posted
    // event; Qt delivers it to the eventer's thread and deletes the event after customEvent.
    QCoreApplication::postEvent(m_eventer.get(), new main_module::CEventError(port));
}

void CTamveldModule::CEventer::customEvent(QEvent* event)
{
    // Dispatches on the two custom event types; any other event type is ignored.
    if (event->type() == main_module::CEventError::kType)
        m_module->ShowPortOccupied(static_cast<main_module::CEventError*>(event)->GetPort());
    else if (event->type() == main_module::CEventNotice::kType)
        CCoreModuleWrapper(*m_module).WriteCoreLog(
            "Tamveld", static_cast<main_module::CEventNotice*>(event)->GetText().toUtf8().constData());
}

void CTamveldModule::ShowPortOccupied(int port)
{
    CCoreModuleWrapper core(*this);
    // The stop request comes before the message box, so game mode has already ended while the
    // modal box is shown.
    core.StopGameMode(); // the core fires 1002, which deletes the stopped server
    QWidget* parent = CMainWindowModuleWrapper(*this).GetMainWindowWidget();
    // For port 8443 this gives "Port 8443 is occupied by some other application…", which is
    // written to the log and then shown.
    const QString text = Translate("DDM017").arg(port);
    core.WriteCoreLog("Tamveld", text.toLocal8Bit().constData());
    // With the presenter cleared through SetMessagePresenter, the failure is only logged.
    if (m_presenter)
        m_presenter->Show(parent, Translate("DDM018"), text, Translate("DDM019"));
}

void CTamveldModule::SetMessagePresenter(std::unique_ptr<main_module::PortMessagePresenter> presenter)
{
    m_presenter = std::move(presenter);
}

intptr_t CTamveldModule::QuoteBus::GetRegistrationId() const
{
    // Reads the id at call time, so it is 0 until the component has been registered.
    return m_module->GetRegistrationId();
}

int CTamveldModule::QuoteBus::SendToQuotes(int id, intptr_t first, intptr_t second)
{
    // A missing quotes component leaves the target 0, which the core answers with -1.
    return TransportModuleWrapper(*m_module).CallTarget(id, first, second);
}
