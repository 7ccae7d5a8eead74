/*
 * Hosts the loaded modules and routes the message bus between them and the core. A module's call
 * enters through coreModuleCallback, which reaches the live core through a process-wide atomic
 * pointer. SendMessage refuses everything once stopping, and DeliverMessage sends the call either
 * to the core's own dispatcher or to a registered component. ProcessMessage applies per-id result
 * rules around Dispatch. Dispatch serves components, events, batch mode, logging and configuration
 * itself, and hands other ids to service handlers installed by the folders, the game-mode switch
 * and the data store. CreateMainWindow depends on the main window component found by
 * RegisterModuleComponents, and StopModules closes the bus after its stop broadcast.
 */
#include "terminal/core/Core.h"

#include "terminal/core/InstrumentsManager.h"

#include "common_data/SharedHelpers.h"
#include "terminal/data/FxCoreData.h"

#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QApplication>
#include <QWidget>

#include <atomic>
#include <cstring>

namespace {

// Holds the core that coreModuleCallback forwards to. While it is null, module calls answer 0.
std::atomic<CCore*> g_core {nullptr};

// The program folder (folder 1), where the main window module lies.
constexpr int FOLDER_PROGRAM_ID = 1;
// The module file that gives the main window component.
constexpr const char* MAIN_WINDOW_MODULE_FILE = "libBrisolt.so";

// Messages whose bus result is 0 whatever their handler answered.
bool answersZero(int id)
{
    // Consulted only when answersThroughSecond is false for the id.
    switch (id) {
    case 3000: case 3019: case 3023: case 3136: case 3137: case 3138: case 3139: case 3141: case 3142:
    case 3143: case 3144: case 3145: case 3146: case 3149: case 3150: case 3151: case 3163: case 3164:
    case 3165: case 3166: case 3168: case 3171: case 3172: case 3173: case 3177: case 5511:
        return true;
    default:
        return false;
    }
}

// Messages whose handler's value goes into the int the second parameter points to.
bool answersThroughSecond(int id)
{
    // For these ids the bus result is 0 and the handler's value is written to the second parameter
    // instead. For example, a handler returning 7 for 3002 stores 7 in the int at second.
    switch (id) {
    case 3002: case 3022: case 3043: case 3053: case 3078: case 3186: // 3045 writes a whole word itself
        return true;
    default:
        return false;
    }
}

} // namespace

// Without a core, any module call gets 0 and reaches no handler.
int coreModuleCallback(intptr_t target, int id, intptr_t first, intptr_t second)
{
    CCore* core = g_core.load(std::memory_order_acquire);
    if (!core)
        return 0;
    return core->SendMessage(target, id, first, second);
}

// The configuration lambda reads m_folders, which is built after m_configurations in declaration
// order, so it is usable only once construction has finished.
CCore::CCore()
    : m_log(FxTerminalLog::Instance(this))
    , m_configurations([this](int id) { return GetFolder(id); })
    , m_folderManager(CoreModule::createFolderManager())
    , m_folders(std::make_unique<CCoreFolders>(*m_folderManager))
{
    // Published before the bus lambdas and service handlers are set up, so Instance() already
    // returns this object for the rest of the constructor.
    g_core.store(this, std::memory_order_release);
    m_configurations.SetLog([this](const QString& message, int level) {
        m_log->Log(message, QStringLiteral("Config"), 0, level);
    });
    // The game-mode switch reaches the core only through these lambdas, each capturing this and
    // calling the same methods the bus uses.
    GameModeBus bus;
    bus.coreHandle = [this] { return Handle(); };
    bus.eventHandle = [this](const char* name) {
        EventHandleRecord record {};
        // The record is zero-initialised and at most size-1 bytes are copied, so the name stays
        // terminated and longer names are cut.
        std::strncpy(record.name, name, sizeof(record.name) - 1);
        GetEventHandle(&record);
        return record.handle;
    };
    bus.fireEvent = [this](intptr_t handle, FXEvent* record) {
        FireEvent(handle, record);
        return 0;
    };
    bus.findComponent = [this](const ComponentId& id) {
        intptr_t handle = 0;
        // Asks for at most one handle; handle stays 0 when nothing matches.
        ComponentQuery query {id, 1, &handle};
        FindComponents(&query);
        return handle;
    };
    bus.sendMessage = [this](intptr_t target, int id, intptr_t first, intptr_t second) {
        return SendMessage(target, id, first, second);
    };
    bus.folderToRecord = [this](FolderRequest* request) { return m_folders->FolderToRecord(request); };
    m_gameMode = std::make_unique<CGameModeSwitch>(std::move(bus));
    for (auto& [id, handler] : m_folders->ServiceHandlers())
        SetServiceHandler(id, std::move(handler));
    // Installed after the folder handlers, so a game-mode handler for the same id replaces the
    // folder one.
    for (auto& [id, handler] : m_gameMode->ServiceHandlers())
        SetServiceHandler(id, std::move(handler));
    // The instruments manager lives with the core object and sees every message to the core.
    m_instruments = std::make_shared<Core::InstrumentsManager>(*this);
    m_data = createCoreDataStore(*this);
}

CCore::~CCore()
{
    CCore* self = this;
    // Clears the global only if it still names this object, so a core published later is not
    // unpublished.
    g_core.compare_exchange_strong(self, nullptr);
    m_services.clear();
    m_data.reset(); // deletes every item without telling the modules
    m_languageService.reset(); // the translator goes first
    m_configurations.Clear();
    m_liveHandles.Clear();
    // The live-handle table is emptied first, so no handle still resolves to the CInterfaceModule
    // objects deleted here. The modules these components point to are cleared only afterwards.
    m_components.ClearAndDestroy();
    m_modules.Clear();
}

CCore* CCore::Instance()
{
    return g_core.load(std::memory_order_acquire);
}

int CCore::SendMessage(intptr_t target, int id, intptr_t first, intptr_t second)
{
    // Once StopModules has set m_stopping, every bus call answers 0 without reaching a handler.
    if (m_stopping)
        return 0;
    return DeliverMessage(target, id, first, second);
}

int CCore::DeliverMessage(intptr_t target, int id, intptr_t first, intptr_t second)
{
    // -1 tells the sender there is no target, which keeps it apart from a handler's own 0.
    if (target == 0)
        return -1;
    // The core's handle is its own address, so this compares against this.
    if (target == Handle())
        return ProcessMessage(target, id, first, second);
    // Only handles the core issued are delivered to; anything else is no target.
    const CInterfaceModule* component = m_liveHandles.Find(target);
    if (!component)
        return -1;
    return component->SendMessage(id, first, second);
}

void CCore::SetServiceHandler(int id, ServiceHandler handler)
{
    // An empty handler removes the id, so Dispatch then answers 0 for it.
    if (handler)
        m_services[id] = std::move(handler);
    else
        m_services.erase(id);
}

int CCore::ProcessMessage(intptr_t core, int id, intptr_t first, intptr_t second)
{
    // The observer sees every message to the core, including ids whose result is later forced to
    // 0.
    if (m_instruments)
        m_instruments->OnCoreMessage(core, id, first, second);
    const int result = Dispatch(id, first, second);
    if (answersThroughSecond(id)) {
        // The answer slot may be a field of another module's packed record.
        if (second) {
            // Copied with memcpy because the slot may be unaligned; exactly four bytes are
            // written.
            const int32_t answer = result;
            std::memcpy(reinterpret_cast<void*>(second), &answer, sizeof answer);
        }
        return 0;
    }
    if (answersZero(id))
        return 0;
    return result;
}

int CCore::Dispatch(int id, intptr_t first, intptr_t second)
{
    switch (id) {
    case MSG_REGISTER_COMPONENT:
        // The outcome goes back in the record's handle field, not in the bus result.
        RegisterComponent(reinterpret_cast<ComponentRegistration*>(first));
        return 0;
    case MSG_FIND_COMPONENTS:
        return FindComponents(reinterpret_cast<ComponentQuery*>(first));
    case MSG_COUNT_COMPONENTS:
        return CountComponents(reinterpret_cast<const ComponentId*>(first));
    case MSG_GET_COMPONENT_ID:
        return GetComponentId(first, reinterpret_cast<ComponentId*>(second));
    case MSG_SEND_TO_ALL_MODULES:
        return m_modules.SendToOthers(reinterpret_cast<const RelayRecord*>(first));
    case MSG_SEND_TO_ALL_COMPONENTS:
        return SendToAllComponents(reinterpret_cast<const RelayRecord*>(first));
    case MSG_REGISTER_EVENT_LISTENER:
        m_events.AddListener(reinterpret_cast<EventListenerRecord*>(first));
        return 0;
    case MSG_REMOVE_EVENT_LISTENER: {
        // The event handle comes in first and the pair in second; only a handle the registry
        // issued is cast back to an event.
        auto* pair = reinterpret_cast<const EventListenerPair*>(second);
        if (first && pair && m_events.Contains(first))
            reinterpret_cast<CNamedEvent*>(first)->RemoveListener(pair->target, pair->value);
        return 0;
    }
    case MSG_GET_EVENT_HANDLE:
        GetEventHandle(reinterpret_cast<EventHandleRecord*>(first));
        return 0;
    case MSG_FIRE_EVENT:
        FireEvent(first, reinterpret_cast<FXEvent*>(second));
        return 0;
    case MSG_GET_EVENT_LISTENER_COUNT:
        m_events.ListenerCount(reinterpret_cast<EventCountRecord*>(first));
        return 0;
    case MSG_GET_EVENT_LISTENERS:
        m_events.GetListeners(reinterpret_cast<EventListRecord*>(first));
        return 0;
    case MSG_BATCH_MODE: {
        // Null answers 1. A value of 1 turns batch mode on and any other value turns it off, so 2
        // means off. Modules hear the change before the data-store handler does.
        auto* value = reinterpret_cast<const int32_t*>(first);
        if (!value)
            return 1;
        m_batch = (*value == 1);
        m_modules.Broadcast(MSG_BATCH_MODE, first, second);
        if (auto it = m_services.find(MSG_BATCH_MODE); it != m_services.end())
            it->second(first, second); // the data store follows the batch mode
        return 0;
    }
    case MSG_LANGUAGE_CHANGED:
        m_modules.Broadcast(MSG_LANGUAGE_CHANGED, first, second);
        return 0;
    case MSG_MAIN_WINDOW_CLOSING:
        OnMainWindowClosing();
        return 0;
    case MSG_WRITE_CORE_LOG: {
        auto* record = reinterpret_cast<const CoreLogRecord*>(first);
        if (!record)
            return 1;
        const QString message = record->message ? QString::fromLocal8Bit(record->message) : QString();
        const QString category = record->category ? QString::fromLocal8Bit(record->category) : QString();
        return m_log->Log(message, category, 1, 3);
    }
    case MSG_LOGGER_CALL:
        return m_log->Reserved(reinterpret_cast<void*>(first));
    case MSG_GET_SERVER_TIME_OFFSET: {
        // Null answers 1; otherwise the offset set by SetLocalUtcOffset is written.
        auto* out = reinterpret_cast<int32_t*>(first);
        if (!out)
            return 1;
        *out = m_localUtcOffset;
        return 0;
    }
    case MSG_GET_CONFIG_COUNT:
    case MSG_GET_CONFIGS:
    case MSG_GET_CONFIG_ITEMS:
    case MSG_FIND_CONFIG_INDEX:
    case MSG_IMPORT_CONFIG_FILE:
    case MSG_CONFIG_ADD_MODULE:
    case MSG_GET_CONFIG_TEXT:
        return m_configurations.HandleMessage(id, first, second);
    case MSG_OPEN_CONFIGURATION_DIALOG:
        OpenConfigurationDialog();
        return 0;
    case MSG_GET_LISTENER_COMPONENT:
        // Listed here so that a missing handler answers 1 instead of the default 0.
        if (auto it = m_services.find(id); it != m_services.end())
            return it->second(first, second);
        return 1; // no data item is live without the data store
    default:
        break;
    }
    // Ids not handled above go to an installed service handler, or answer 0 when there is none.
    if (auto it = m_services.find(id); it != m_services.end())
        return it->second(first, second);
    return 0;
}

int CCore::SendToAllComponents(const RelayRecord* record)
{
    return m_components.SendToAllOwners(record);
}

void CCore::OpenConfigurationDialog()
{
    if (m_configurationDialog)
        m_configurationDialog(m_mainWindow);
}

void CCore::OnMainWindowClosing()
{
    if (m_mainWindowComponent)
        m_modules.Broadcast(MSG_MAIN_WINDOW_CLOSING, 0, 0);
}

void CCore::RegisterComponent(ComponentRegistration* record)
{
    if (!record)
        return;
    try {
        // Only modules the list knows may register. Any other moduleRef returns with the record
        // untouched.
        if (!m_modules.Contains(record->moduleRef))
            return;
        const ComponentId& id = record->id;
        // Bound every field: a sender may fill it to the last byte without a terminator.
        char interfaceName[sizeof(id.interfaceName) + 1] {};
        char provider[sizeof(id.provider) + 1] {};
        char name[sizeof(id.name) + 1] {};
        std::memcpy(interfaceName, id.interfaceName, sizeof(id.interfaceName));
        std::memcpy(provider, id.provider, sizeof(id.provider));
        std::memcpy(name, id.name, sizeof(id.name));
        // The same interface, provider and name can be registered only once; handle 0 reports the
        // refusal.
        if (!m_components.IsUniqueOwner(interfaceName, provider, name)) {
            record->handle = 0;
            return;
        }
        // The core owns this object; its address becomes the component's live handle.
        auto* component = new CInterfaceModule(reinterpret_cast<CConnectedModule*>(record->moduleRef), record->handle);
        m_components.AddOwner(interfaceName, provider, name, component);
        m_liveHandles.Insert(reinterpret_cast<intptr_t>(component), component);
        // On return the record carries the core's handle for the component in place of the
        // module's own handle.
        record->moduleRef = 0;
        record->handle = reinterpret_cast<intptr_t>(component);
    } catch (...) {
    }
}

namespace {
// Copies 255 bytes of each field into zeroed 256-byte buffers, so every string is terminated. It
// relies on each source field being at least 255 bytes long.
struct BoundedId {
    char interfaceName[256] {};
    char provider[256] {};
    char name[256] {};
    explicit BoundedId(const ComponentId& id)
    {
        std::memcpy(interfaceName, id.interfaceName, 255);
        std::memcpy(provider, id.provider, 255);
        std::memcpy(name, id.name, 255);
    }
};
} // namespace

int CCore::FindComponents(ComponentQuery* query) const
{
    if (!query)
        return 1;
    const BoundedId id(query->id);
    int32_t count = query->count; // the packed field may be unaligned
    const int result = m_components.FindOwners(id.interfaceName, id.provider, id.name, query->handles, &count);
    // Whatever FindOwners leaves in count is written back into the record.
    query->count = count;
    return result;
}

int CCore::CountComponents(const ComponentId* record) const
{
    // A null record counts as no components.
    if (!record)
        return 0;
    const BoundedId id(*record);
    return m_components.CountOwners(id.interfaceName, id.provider, id.name);
}

int CCore::GetComponentId(intptr_t component, ComponentId* id) const
{
    if (!id)
        return 1;
    // Only handles issued by RegisterComponent resolve; anything else answers 1.
    const CInterfaceModule* listener = m_liveHandles.Find(component);
    if (!listener)
        return 1;
    return m_components.GetOwnerRecord(listener, id) ? 0 : 1;
}

void CCore::GetEventHandle(EventHandleRecord* record)
{
    m_events.GetOrCreate(record);
}

void CCore::FireEvent(intptr_t eventHandle, FXEvent* record)
{
    // The Contains check makes sure the handle is one of the registry's events before it is cast.
    if (!eventHandle || !record || m_stopping || !m_events.Contains(eventHandle))
        return;
    // Delivered through DeliverMessage directly; the stop flag has already been checked above.
    reinterpret_cast<CNamedEvent*>(eventHandle)->Fire(record, [this](intptr_t target, int id, intptr_t first, intptr_t second) {
        return DeliverMessage(target, id, first, second);
    });
}

void CCore::LoadModules()
{
    CListConfigItem* active = m_configurations.Active();
    if (!active)
        return;
    // Entries are loaded in configuration order, and null entries are skipped.
    for (int i = 0; i < active->Count(); ++i) {
        CConfigItem* entry = active->At(i);
        if (!entry)
            continue;
        LoadModuleFile(entry->ModulePath(), entry);
    }
}

int CCore::LoadModuleFile(const QString& path, CConfigItem* entry)
{
    // Names failing the file-name check are refused without a log line or a failure record.
    if (!isModuleFileName(path))
        return 1;
    // An entry that did not come through the module file check is checked before it is loaded.
    if (!entry || !entry->HasLibrary()) {
        const QString refusal = moduleFileRefusal(path);
        if (!refusal.isEmpty()) {
            m_log->Log(QStringLiteral("Module file %1 not loaded: %2").arg(path, refusal), QStringLiteral("Config"), 0, 3);
            // Recorded so that MainWindowProblem can report why the main window module is missing.
            m_loadFailures[path] = refusal;
            return 1;
        }
    }
    const int result = m_modules.LoadModule(path, entry);
    if (result != MODULE_LOADED)
        m_loadFailures[path] = QStringLiteral("it could not be loaded as a module (result %1)").arg(result);
    return 0;
}

CCore::ModuleProblem CCore::MainWindowProblem() const
{
    if (m_mainWindowComponent)
        return {};
    const QString name = QString::fromLatin1(MAIN_WINDOW_MODULE_FILE);
    // Defaults to the program folder; an entry of that name in the active configuration overrides
    // the path.
    QString path = GetFolder(FOLDER_PROGRAM_ID) + QLatin1Char('/') + name;
    if (CListConfigItem* active = m_configurations.Active())
        if (CConfigItem* entry = active->Find(name))
            path = entry->ModulePath();
    // Checked in order: missing file, recorded load failure, configuration refusal, loaded without
    // a main window component, and finally not in the configuration. For example, an existing file
    // that was loaded reports that it registered no main window.
    if (!QFileInfo::exists(path))
        return {path, QStringLiteral("the file does not exist")};
    if (const auto failed = m_loadFailures.find(path); failed != m_loadFailures.end())
        return {path, failed->second};
    const QString refusal = m_configurations.RefusalOf(path);
    if (!refusal.isEmpty())
        return {path, refusal};
    for (int i = 0; i < m_modules.Count(); ++i)
        if (m_modules.At(i)->Path() == path)
            return {path, QStringLiteral("it registered no main window")};
    return {path, QStringLiteral("it is not a module of the active configuration")};
}

void CCore::InitializeModules(ModuleCallback callback)
{
    // Each module gets the callback and the core handle as its bus target.
    m_modules.InitializeAll(callback, Handle());
}

void CCore::RegisterModuleComponents(int argc, char** argv)
{
    m_modules.Broadcast(MSG_REGISTER_COMPONENTS, argc, reinterpret_cast<intptr_t>(argv));
    // The empty name matches components registered for this interface and provider with an empty
    // name.
    const int count = m_components.CountOwners(MAIN_WINDOW_INTERFACE, QUILLMAR_PROVIDER, "");
    if (count < 1)
        return;
    std::vector<intptr_t> handles(size_t(count), 0);
    int32_t capacity = count;
    if (m_components.FindOwners(MAIN_WINDOW_INTERFACE, QUILLMAR_PROVIDER, "", handles.data(), &capacity) == 0) {
        // The first component found becomes the main window component, and the undo event is
        // created only then.
        m_mainWindowComponent = handles[0];
        m_events.GetOrCreate(QStringLiteral("Quillmar Undo system"));
    }
}

void CCore::ApplyLanguage()
{
    // An installed language service takes over entirely, and the folder manager and modules are
    // left alone.
    if (m_languageService) {
        m_languageService->ApplyLanguage();
        return;
    }
    m_folderManager->SetLanguage(m_languageName);
    // Each module in load order with its own record: no language file is bound to a module yet.
    for (int i = 0; i < m_modules.Count(); ++i) {
        // A fresh record for each module, so a change one module makes to it does not reach the
        // next.
        LanguageChangeRecord record {1, 1};
        m_modules.At(i)->ReceiveMessage(0, MSG_LANGUAGE_CHANGED, reinterpret_cast<intptr_t>(&record), 0);
    }
}

void CCore::StartModules(int argc, char** argv)
{
    m_modules.Broadcast(MSG_START, argc, reinterpret_cast<intptr_t>(argv));
    // Instruments start after every module has received MSG_START.
    if (m_instruments)
        m_instruments->Start();
}

int CCore::CreateMainWindow(int argc, char** argv)
{
    // Without a main window component it answers 1 and sends nothing.
    if (!m_mainWindowComponent)
        return 1;
    CreateMainWindowRecord record {argc, argv, 0};
    const int answer = SendMessage(m_mainWindowComponent, MSG_CREATE_MAIN_WINDOW, reinterpret_cast<intptr_t>(&record), 0);
    // An answer of 1 counts as not created; any other answer counts as created.
    if (answer != 1) {
        // On this platform the component hands over its main window widget itself.
        intptr_t window = 0;
        SendMessage(m_mainWindowComponent, MSG_GET_MAIN_WINDOW_HANDLE, reinterpret_cast<intptr_t>(&window), 0);
        // Taken only when it names one of the application's windows, never as a raw pointer.
        m_mainWindow = nullptr;
        // The pointer is matched against the live top-level widgets. When none matches,
        // m_mainWindow stays null.
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (reinterpret_cast<intptr_t>(widget) == window)
                m_mainWindow = widget;
        // Broadcast whether or not a widget matched.
        m_modules.Broadcast(MSG_MAIN_WINDOW_CREATED, 0, 0);
    }
    return answer;
}

void CCore::StopModules()
{
    // The stop broadcast goes out before m_stopping is set, so modules can still use the bus while
    // they handle MSG_STOP.
    m_modules.Broadcast(MSG_STOP, 0, 0);
    m_stopping = true;
    if (m_instruments)
        m_instruments->Stop();
}

void CCore::UnloadModules()
{
    m_modules.UnloadAll();
}

QString CCore::GetFolder(int id) const
{
    return m_folders->GetFolder(id);
}

void CCore::InitFolders()
{
    m_folders->InitFolders();
}

void CCore::CreateUserFolders()
{
    m_folders->CreateUserFolders();
    // Temporary files of writes that a kill cut short, from earlier runs.
    for (const QString& path : m_folders->RemoveWriteLeftovers())
        m_log->Log(QStringLiteral("Removed \"%1\", the temporary file of an interrupted write").arg(path),
                   QStringLiteral("files"), 0, 3);
}
