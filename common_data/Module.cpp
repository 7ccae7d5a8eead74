/*
 * Implements the module base. The constructor fills a default information block, and Attach stores
 * the bus callback, core handle and module reference and routes file reports into the core log.
 * ReceiveMessage is the bus entry: it passes each message to HandleCommon, which answers the
 * shared messages itself or forwards them to services kept in m_services under integer keys.
 * Whatever HandleCommon leaves unhandled goes to the derived module's ProcessMessage. Outgoing
 * traffic goes through SendBusMessage, which needs the callback from Attach, and Translate and
 * WriteLog share one mutex.
 */
#include "common_data/Module.h"

#include "common_data/FileReports.h"
#include "common_data/SharedHelpers.h"

#include <QDebug>
#include <QFileInfo>
#include <QSet>

#include <xercesc/util/PlatformUtils.hpp>

#include <cstdlib>
#include <cstring>
#include <ctime>

// A service that does not override this answers every message with 0.
int BaseModuleProvider::ReceiveMessage(int, FX_WPARAM, FX_LPARAM)
{
    return 0;
}

// The Log made here is the one OnStart initialises later; WriteLog works before that, only with an
// empty module name.
CModule::CModule()
    : m_log(std::make_unique<Log>())
{
#ifdef QUILL_MODULE_INITIALIZES_XML
    // The main window module brings its own XML parser initialisation.
    try {
        // Any exception from the parser initialisation ends the process with exit status 1 instead
        // of leaving the constructor.
        xercesc::XMLPlatformUtils::Initialize();
    } catch (...) {
        std::exit(1);
    }
#endif
    // TZ is set for the whole process, not just this module, and tzset makes the C library's
    // local-time functions use it at once.
    setenv("TZ", "GST0", 1);
    tzset();
    // Zeroing the whole packed block first leaves m_reserved and every unset text field
    // zero-filled, so GetModuleInfo never copies stray bytes.
    std::memset(&m_info, 0, sizeof(m_info));
    copyCString(m_info.m_description, sizeof(m_info.m_description), "Noname module");
    // Until SetInfo runs, the block carries interface version 7 and build 20; SetInfo replaces the
    // version with MODULE_INTERFACE_VERSION, which is 2.
    m_info.m_interfaceVersion = MODULE_DEFAULT_INTERFACE_VERSION;
    m_info.m_build = MODULE_DEFAULT_BUILD;
}

// Only the callback is cleared: the target itself stays alive through the copy held by the
// installed hook, which from then on writes to qWarning.
CModule::~CModule()
{
    // The hook may outlive the module (and, in a library being unloaded, the hook's own storage
    // may already be gone): it is only told that the module is gone.
    if (m_fileReportTarget)
        m_fileReportTarget->callback = nullptr;
}

// Copies the full 2315-byte block; a null buffer is ignored, and the result is 0 either way.
int CModule::GetModuleInfo(void* buffer)
{
    if (buffer)
        std::memcpy(buffer, &m_info, sizeof(m_info));
    return 0;
}

// Overwrites all six values, including the interface version, whatever the constructor set.
void CModule::SetInfo(const char* code, const char* description, int major, int minor, int revision, int build)
{
    copyCString(m_info.m_code, sizeof(m_info.m_code), code);
    copyCString(m_info.m_description, sizeof(m_info.m_description), description);
    m_info.m_versionMajor = major;
    m_info.m_versionMinor = minor;
    m_info.m_versionRevision = revision;
    m_info.m_interfaceVersion = MODULE_INTERFACE_VERSION;
    m_info.m_build = build;
}

void CModule::SetTranslationContext(const char* context)
{
    // A name of 20 or more characters keeps its first 20 and no terminator.
    copyChars(m_info.m_translationContext, sizeof(m_info.m_translationContext), context);
}

// Answers 1 when no properties service is registered (see ForwardToService).
int CModule::ApplyProperties(FX_WPARAM first, FX_LPARAM second)
{
    return ForwardToService(SERVICE_PROPERTIES, MSG_APPLY_PROPERTIES, first, second);
}

int CModule::SerializeProperties(FX_WPARAM first, FX_LPARAM second)
{
    return ForwardToService(SERVICE_PROPERTIES, MSG_SERIALIZE_PROPERTIES, first, second);
}

// The base accepts every property set (0); a derived module overrides this to check.
int CModule::ValidateProperties(FX_WPARAM, FX_LPARAM)
{
    return 0;
}

int CModule::OnEvent(const FXEvent*)
{
    return 0;
}

// Must run after Attach and FillModuleInfo. The formatter takes the core handle, the offset query
// needs the callback, and the log takes the module name. A second call replaces the formatter.
int CModule::OnStart(FX_WPARAM, FX_LPARAM)
{
    m_formatter = std::make_unique<DateTimeFormatter>(this, m_coreHandle);
    int32_t offset = 0;
    // Any answer other than 0, including -1 when there is no callback, leaves the offset at 0 even
    // if the core wrote into it.
    if (SendBusMessage(m_coreHandle, MSG_GET_SERVER_TIME_OFFSET, reinterpret_cast<intptr_t>(&offset), 0) == 0)
        m_utcOffset = offset;
    else
        m_utcOffset = 0;
    m_log->Init(m_name, m_callback, m_coreHandle);
    return 0;
}

// Both the callback and the core handle are stored before ConnectFileReports, because it reads
// them and returns early while either is unset.
void CModule::Attach(ModuleCallback callback, intptr_t coreHandle, intptr_t moduleRef)
{
    m_callback = callback;
    m_coreHandle = coreHandle;
    m_moduleRef = moduleRef;
    ConnectFileReports();
}

void CModule::ConnectFileReports()
{
    // Each deliverable has its own copy of the report hook. A module's copy sends its lines to the
    // core log; one that something else of the process installed first is left alone.
    if (!m_callback || !m_coreHandle)
        return;
    // On a later Attach the module's own target is pointed at the new callback and core; its
    // written set is kept, so lines already sent are not sent again.
    if (m_fileReportTarget) {
        m_fileReportTarget->callback = m_callback;
        m_fileReportTarget->core = m_coreHandle;
        return;
    }
    // The hook of a module that is gone is taken over; any other installed hook stays.
    static std::weak_ptr<FileReportTarget> installed;
    // installed is shared by every module object of this library; the weak pointer shows whether
    // the last target made here is still alive and whether its module has cleared the callback.
    const std::shared_ptr<FileReportTarget> previous = installed.lock();
    // Installs only when the slot is empty, or when the last target made here is alive with a null
    // callback. Example: module A installs and is destroyed, so its callback becomes null; module
    // B then attaches, finds A's target and replaces the hook. If the slot holds some other hook
    // and installed has expired, B returns.
    if (Common::fileReportSlot() && !(previous && !previous->callback))
        return;
    // The target is shared by m_fileReportTarget and the lambda's capture, so it outlives the
    // module for as long as the hook is installed.
    auto target = std::make_shared<FileReportTarget>(FileReportTarget {m_callback, m_coreHandle, {}});
    installed = target;
    Common::setFileReport([target](const QString& path, const QString& text) {
        // The full line is the deduplication key: the same text about the same absolute path is
        // sent once, while a different text about that file is sent again.
        const QString line = QFileInfo(path).absoluteFilePath() + QStringLiteral(": ") + text;
        if (!target->callback) {
            qWarning().noquote() << line; // the module is gone: as without a core
            return;
        }
        if (target->written.contains(line))
            return;
        target->written.insert(line);
        // record points into message, which stays alive until the callback returns because both
        // are locals of this call.
        const QByteArray message = line.toLocal8Bit();
        CoreLogRecord record {message.constData(), "files"};
        target->callback(target->core, MSG_WRITE_CORE_LOG, reinterpret_cast<intptr_t>(&record), 0);
    });
    m_fileReportTarget = std::move(target);
}

// Gives -1 without a callback, matching the bus result for no callback; otherwise it gives the
// callback's own answer.
int CModule::SendBusMessage(intptr_t target, int id, FX_WPARAM first, FX_LPARAM second)
{
    if (!m_callback)
        return -1;
    return m_callback(target, id, first, second);
}

// Gives 1 when no service has the key; otherwise the service's answer.
int CModule::ForwardToService(int key, int id, FX_WPARAM first, FX_LPARAM second)
{
    auto service = FindService(key);
    if (!service)
        return 1;
    return service->ReceiveMessage(id, first, second);
}

// first carries a PropertyRequest. Kind 1 goes to the levels service and kind 0 to the properties
// service; any other kind answers 0 without forwarding, and a null request answers 1.
int CModule::OnGetProperty(FX_WPARAM first, FX_LPARAM second)
{
    auto* request = reinterpret_cast<const PropertyRequest*>(first);
    if (!request)
        return 1;
    switch (request->kind) {
    case 1: return ForwardToService(SERVICE_LEVELS, MSG_GET_PROPERTY, first, second);
    case 0: return ForwardToService(SERVICE_PROPERTIES, MSG_GET_PROPERTY, first, second);
    default: return 0;
    }
}

int CModule::OnSetProperty(FX_WPARAM first, FX_LPARAM second)
{
    auto* request = reinterpret_cast<const PropertyRequest*>(first);
    if (!request)
        return 1;
    switch (request->kind) {
    case 1: return ForwardToService(SERVICE_LEVELS, MSG_SET_PROPERTY, first, second);
    case 0: return ForwardToService(SERVICE_PROPERTIES, MSG_SET_PROPERTY, first, second);
    default: return 0;
    }
}

// Only events whose identity equals this module's registration id reach OnEvent; other events and
// a null pointer answer 1.
int CModule::DispatchEvent(FX_WPARAM first)
{
    auto* event = reinterpret_cast<const FXEvent*>(first);
    if (event && event->identity == GetRegistrationId())
        return OnEvent(event);
    return 1;
}

// Only changed == 1 reaches the translation service; without one the change is skipped and the
// answer is still 0.
int CModule::OnLanguageChanged(FX_WPARAM first)
{
    auto* record = reinterpret_cast<const LanguageChangeRecord*>(first);
    if (!record)
        return 1;
    if (record->changed == 1) {
        if (auto translator = GetTranslateManager())
            translator->EmitLanguageUpdated();
    }
    return 0;
}

// handled is set first so every returning case reports handled. Cases that break fall through to
// handled = false, so 3571, 3066 and 3081 are noted here and still passed to ProcessMessage.
int CModule::HandleCommon(intptr_t, int id, FX_WPARAM first, FX_LPARAM second, bool& handled)
{
    handled = true;
    switch (id) {
    case MSG_START: return OnStart(first, second);
    case MSG_EVENT_NOTIFY: return DispatchEvent(first);
    case MSG_LANGUAGE_CHANGED: return OnLanguageChanged(first);
    case MSG_GET_PROPERTY: return OnGetProperty(first, second);
    case MSG_SET_PROPERTY: return OnSetProperty(first, second);
    case MSG_SERIALIZE_PROPERTIES: return SerializeProperties(first, second);
    case MSG_GET_PROPERTY_CONTAINER: return ForwardToService(SERVICE_PROPERTIES, id, first, second);
    case MSG_VALIDATE_PROPERTIES: return ValidateProperties(first, second);
    case MSG_APPLY_PROPERTIES: return ApplyProperties(first, second);
    // Rebuilds the services with first = false, unlike the true passed from Initialize.
    case MSG_RECREATE_SERVICES:
        CreateServices(false);
        return 0;
    case MSG_LEVEL_CHANGED:
        if (auto levels = FindService(SERVICE_LEVELS))
            levels->ReceiveMessage(id, first, second);
        break;
    case MSG_MAIN_WINDOW_CREATED:
        m_mainWindowExists = true;
        break;
    case MSG_MAIN_WINDOW_CLOSING:
        m_mainWindowExists = false;
        break;
    default:
        break;
    }
    handled = false;
    return 0;
}

// An exception from HandleCommon is logged and then rethrown to the caller, so the bus still sees
// it.
int CModule::ReceiveMessage(intptr_t handle, int id, FX_WPARAM first, FX_LPARAM second)
{
    bool handled = false;
    int result = 0;
    try {
        result = HandleCommon(handle, id, first, second, handled);
    } catch (...) {
        // Level 5 sends the line to the warning channel of the module log.
        WriteLog(5, QStringLiteral("Module"),
                 QStringLiteral("Unknown throw in <%1> %2:%3").arg(m_name, QString::fromLatin1(__FILE__)).arg(__LINE__));
        throw;
    }
    if (handled)
        return result;
    // The module's own dispatcher runs outside the catch-all: its exceptions pass unlogged.
    return ProcessMessage(handle, id, first, second);
}

// The core rewrites reg.handle. A failed send gives 0; an unchanged handle (still this object)
// means refusal and gives 0; otherwise the handle is returned, and the first nonzero one becomes
// the identity that GetRegistrationId reports.
intptr_t CModule::RegisterComponent(const char* interfaceName, const char* provider, const char* name)
{
    ComponentRegistration reg {};
    copyCString(reg.id.interfaceName, sizeof(reg.id.interfaceName), interfaceName);
    copyCString(reg.id.provider, sizeof(reg.id.provider), provider);
    copyCString(reg.id.name, sizeof(reg.id.name), name);
    reg.moduleRef = m_moduleRef;
    // The handle is preset to the module object's address so that an unchanged value after the
    // call can be detected.
    reg.handle = reinterpret_cast<intptr_t>(this);
    if (SendBusMessage(m_coreHandle, MSG_REGISTER_COMPONENT, reinterpret_cast<intptr_t>(&reg), 0) != 0)
        return 0;
    if (reg.handle == reinterpret_cast<intptr_t>(this))
        return 0; // refused: the core did not know our module reference
    if (reg.handle != 0 && m_identity == 0)
        m_identity = reg.handle;
    return reg.handle;
}

// Asks for at most one handle. result stays 0 unless the core answers 0 and reports at least one
// match. The texts go through toLatin1.
intptr_t CModule::FindModule(const QString& interfaceName, const QString& name, const QString& provider)
{
    intptr_t result = 0;
    ComponentQuery query {};
    copyCString(query.id.interfaceName, sizeof(query.id.interfaceName), interfaceName.toLatin1().constData());
    copyCString(query.id.provider, sizeof(query.id.provider), provider.toLatin1().constData());
    copyCString(query.id.name, sizeof(query.id.name), name.toLatin1().constData());
    query.count = 1;
    query.handles = &result;
    if (SendBusMessage(m_coreHandle, MSG_FIND_COMPONENTS, reinterpret_cast<intptr_t>(&query), 0) == 0 && query.count >= 1)
        return result;
    return 0;
}

// Replaces any service already under the key; the old one lives on while others still hold it.
void CModule::RegisterService(int key, std::shared_ptr<BaseModuleProvider> service)
{
    m_services[key] = std::move(service);
}

void CModule::UnregisterService(int key)
{
    m_services.erase(key);
}

std::shared_ptr<BaseModuleProvider> CModule::FindService(int key) const
{
    auto it = m_services.find(key);
    return it == m_services.end() ? nullptr : it->second;
}

// Empty when key 3 is unset or holds a service that does not derive from TranslationService.
std::shared_ptr<TranslationService> CModule::GetTranslateManager() const
{
    return std::dynamic_pointer_cast<TranslationService>(FindService(SERVICE_TRANSLATE));
}

QString CModule::Translate(const char* key, const char* comment)
{
    return Translate(QString::fromLocal8Bit(key), QString::fromLocal8Bit(comment));
}

// The translator runs while m_mutex is held, and std::mutex is not recursive, so it must not call
// Translate or WriteLog on this module.
QString CModule::Translate(const QString& key, const QString& comment)
{
    std::lock_guard lock(m_mutex);
    if (auto translator = GetTranslateManager())
        return translator->TranslateText(key, comment);
    // Without a translation service the key is its own text.
    return key;
}

void CModule::WriteLog(int level, const QString& category, const QString& text)
{
    std::lock_guard lock(m_mutex);
    m_log->Write(level, category, text);
}
