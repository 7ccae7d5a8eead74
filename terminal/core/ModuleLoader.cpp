/*
 * Loads module libraries and keeps the accepted ones. ModuleLibrary owns one QLibrary.
 * CConnectedModule loads or adopts a library and resolves its three entry points, each by its
 * plain name or else with a leading underscore. It then fills its info record and checks the
 * interface version, and it enters ModuleList only when Load returns MODULE_LOADED. ModuleList
 * keeps the modules in load order and runs initialisation, broadcasts, relays, unloading and
 * lookups over them. A module is referred to by the address of its CConnectedModule object, which
 * Initialize hands to the module and which Contains and SendToOthers compare against.
 */
#include "terminal/core/ModuleLoader.h"

#include "common_data/CoreMessages.h"
#include "terminal/core/ConfigList.h"
#include "terminal/util/CoreLog.h"

#include <QLibrary>

#include <cstring>
#include <exception>

ModuleLibrary::ModuleLibrary()
    : m_library(new QLibrary)
{
}

ModuleLibrary::ModuleLibrary(const QString& fileName)
    : m_library(new QLibrary(fileName))
{
    // Modules keep their symbols to themselves: no RTLD_GLOBAL.
    m_library->setLoadHints({});
}

ModuleLibrary::~ModuleLibrary()
{
    delete m_library; // never unloads: the library stays in the process until Unload
}

bool ModuleLibrary::Load()
{
    // On failure the reason is taken from QLibrary's errorString and logged before false is
    // returned; callers map false to MODULE_LIBRARY_NOT_LOADED.
    if (m_library->load())
        return true;
    qCDebug(lcCore).noquote() << "Error: Loading error '" + m_library->errorString() + "'";
    return false;
}

void* ModuleLibrary::Resolve(const char* symbol)
{
    // QLibrary returns a function pointer, or null when the symbol is absent; the null passes
    // through, so callers test the result.
    return reinterpret_cast<void*>(m_library->resolve(symbol));
}

bool ModuleLibrary::Unload()
{
    return m_library->unload();
}

bool ModuleLibrary::IsLoaded() const
{
    return m_library->isLoaded();
}

QString ModuleLibrary::ErrorString() const
{
    return m_library->errorString();
}

QString ModuleLibrary::FileName() const
{
    return m_library->fileName();
}

void ModuleLibrary::SetFileName(const QString& fileName)
{
    m_library->setFileName(fileName);
}

void* resolveModuleEntry(ModuleLibrary& library, const char* name)
{
    // The plain name wins when both exist; for "Initialize" the underscored lookup "_Initialize"
    // happens only after the plain one returns null.
    if (void* entry = library.Resolve(name))
        return entry;
    const std::string underscored = std::string("_") + name;
    return library.Resolve(underscored.c_str());
}

CConnectedModule::CConnectedModule(QString path)
    : m_path(std::move(path))
{
    // Zero-filling leaves m_translationContext empty until GetModuleInfo writes it, so
    // HasTranslationContext on a module whose load failed compares against an empty string.
    std::memset(&m_info, 0, sizeof(m_info));
}

CConnectedModule::~CConnectedModule() = default;

int CConnectedModule::Load(std::unique_ptr<ModuleLibrary> library)
{
    // An adopted library is used as given, with no Load call; only a library built here from
    // m_path is loaded, and its failure returns before any symbol lookup.
    if (library) {
        m_library = std::move(library);
    } else {
        m_library = std::make_unique<ModuleLibrary>(m_path);
        if (!m_library->Load())
            return MODULE_LIBRARY_NOT_LOADED;
    }
    // All three are resolved before any check, and the order of the checks below fixes the result
    // code: a library missing both Initialize and ReceiveMessage gets MODULE_NO_INITIALIZE (4),
    // not 5.
    m_getModuleInfo = reinterpret_cast<GetModuleInfoFn>(resolveModuleEntry(*m_library, "GetModuleInfo"));
    m_initialize = reinterpret_cast<InitializeFn>(resolveModuleEntry(*m_library, "Initialize"));
    m_receiveMessage = reinterpret_cast<ReceiveMessageFn>(resolveModuleEntry(*m_library, "ReceiveMessage"));
    // Every refusal unloads and drops the library and clears all three entries, so a refused
    // module answers ReceiveMessage with 1 and Initialize with -1.
    auto refuse = [this](int code) {
        m_library->Unload();
        m_library.reset();
        m_getModuleInfo = nullptr;
        m_initialize = nullptr;
        m_receiveMessage = nullptr;
        return code;
    };
    if (!m_getModuleInfo)
        return refuse(MODULE_NO_GET_MODULE_INFO);
    if (!m_initialize)
        return refuse(MODULE_NO_INITIALIZE);
    if (!m_receiveMessage)
        return refuse(MODULE_NO_RECEIVE_MESSAGE);
    // The default code stays in m_code when GetModuleInfo leaves that field untouched, so log
    // lines and lookups still have a name to show.
    std::strcpy(m_info.m_code, "<Unknown module>");
    m_getModuleInfo(&m_info);
    // The version is read only after the module has filled m_info, so the check sees the module's
    // own value.
    if (m_info.m_interfaceVersion != MODULE_INTERFACE_VERSION)
        return refuse(MODULE_BAD_INTERFACE_VERSION);
    return MODULE_LOADED;
}

int CConnectedModule::Initialize(ModuleCallback callback, intptr_t coreHandle)
{
    if (!m_initialize)
        return -1;
    // The module gets the address of this object as its reference; ModuleList::Contains and
    // SendToOthers compare against that same value.
    return m_initialize(callback, coreHandle, reinterpret_cast<intptr_t>(this));
}

int CConnectedModule::Unload()
{
    // The entries are cleared before the library goes, so later ReceiveMessage calls answer 1
    // without calling into unloaded code; the module itself stays in its list.
    m_receiveMessage = nullptr;
    m_getModuleInfo = nullptr;
    m_initialize = nullptr;
    if (!m_library)
        return 0;
    // Gives 0 when there is no library or QLibrary unloads it, and 1 when QLibrary refuses.
    return m_library->Unload() ? 0 : 1;
}

bool CConnectedModule::HasTranslationContext(const QString& name) const
{
    // strnlen caps the read at the array size, so a field with no terminator still yields at most
    // sizeof(m_translationContext) bytes; the comparison is exact and case-sensitive.
    const QString context = QString::fromLocal8Bit(m_info.m_translationContext,
                                                   qsizetype(strnlen(m_info.m_translationContext, sizeof(m_info.m_translationContext))));
    return context == name;
}

bool isModuleFileName(const QString& path)
{
    // Only suffix case matters here: "a.so" matches and "A.SO" does not.
    return path.endsWith(QLatin1String(".dll")) || path.endsWith(QLatin1String(".so"))
        || path.endsWith(QLatin1String(".dylib"));
}

int ModuleList::LoadModule(const QString& path, CConfigItem* entry)
{
    auto module = std::make_shared<CConnectedModule>(path);
    qCDebug(lcCore).noquote() << "Loading: " + path;
    // A config entry gives up its library here whether or not the load succeeds; on failure the
    // module object, and the library with it, is dropped.
    const int result = module->Load(entry ? entry->TakeLibrary() : nullptr);
    if (result != MODULE_LOADED) {
        qCWarning(lcCore).noquote() << QStringLiteral("Error: Couldn't load '%1' (result %2)").arg(path).arg(result);
        return result;
    }
    // The entry receives the module's info only after every check has passed.
    if (entry)
        entry->SetInfo(*module->Info());
    m_modules.push_back(std::move(module));
    qCDebug(lcCore).noquote() << "Loaded: " + path;
    return MODULE_LOADED;
}

void ModuleList::InitializeAll(ModuleCallback callback, intptr_t coreHandle)
{
    // A module may load further modules while it initialises: walk by index.
    for (size_t i = 0; i < m_modules.size(); ++i) {
        // One module's failure never stops the start-up of the others.
        try {
            // The return value of each Initialize is ignored; only an exception is logged.
            m_modules[i]->Initialize(callback, coreHandle);
        } catch (const std::exception& e) {
            qCWarning(lcCore).noquote() << "Error: Initialize of '" + m_modules[i]->Path() + "' threw: " + QString::fromLocal8Bit(e.what());
        } catch (...) {
            qCWarning(lcCore).noquote() << "Error: Initialize of '" + m_modules[i]->Path() + "' threw";
        }
    }
}

// Modules are called with handle 0 in load order; their answers are ignored and the result is
// always 0.
int ModuleList::Broadcast(int id, intptr_t first, intptr_t second) const
{
    for (size_t i = 0; i < m_modules.size(); ++i)
        m_modules[i]->ReceiveMessage(0, id, first, second);
    return 0;
}

// A null record gives 1; otherwise the result is 0.
int ModuleList::SendToOthers(const RelayRecord* record) const
{
    if (!record)
        return 1;
    for (size_t i = 0; i < m_modules.size(); ++i) {
        CConnectedModule* module = m_modules[i].get();
        // skipRef is compared with module object addresses, so only a module reference skips
        // anyone; a component handle in skipRef matches no module and everyone is reached.
        if (reinterpret_cast<intptr_t>(module) != record->skipRef)
            module->ReceiveMessage(0, record->id, record->first, record->second);
    }
    return 0;
}

void ModuleList::UnloadAll()
{
    // The modules stay in the list after unloading; Clear removes them.
    for (const auto& module : m_modules)
        module->Unload();
}

bool ModuleList::Contains(intptr_t moduleRef) const
{
    // A linear search by object address; an arbitrary number such as a component handle gives
    // false.
    for (const auto& module : m_modules)
        if (reinterpret_cast<intptr_t>(module.get()) == moduleRef)
            return true;
    return false;
}

CConnectedModule* ModuleList::FindByContext(const QString& name) const
{
    // The first module in load order whose context matches is returned; later modules with the
    // same context are never found.
    for (const auto& module : m_modules)
        if (module->HasTranslationContext(name))
            return module.get();
    return nullptr;
}
