/*
 * Wraps bus messages to the core and to other modules in typed calls. Each wrapper holds a CModule
 * reference and two lazily resolved handles. m_target comes from the subclass's FindTargetHandle:
 * either the core itself or a component looked up by interface, name and provider. m_own is the
 * module's core handle. CallTarget and CallCore resolve these on first use and send through the
 * module's callback, returning -1 before Attach. Most methods fill a packed record, send its
 * address as a parameter and read the reply back from the same record; list queries pass a count
 * step and a fill step to countedFill.
 */
#include "common_data/ModuleWrappers.h"

#include "common_data/DataStoreMessages.h"
#include "common_data/FrameMessages.h"
#include "common_data/Levels/Property.h"
#include "common_data/Module.h"
#include "common_data/SharedHelpers.h"

#include <QApplication>
#include <QWidget>

#include <algorithm>
#include <array>
#include <cstring>
#include <new>

namespace {

// Turns a record's address into a bus parameter. The record must outlive the send, which holds
// here because each record is a local of the calling method.
template <class T>
intptr_t word(T* pointer)
{
    return reinterpret_cast<intptr_t>(pointer);
}

// The last active-instrument name sent by any wrapper of this module.
QString& lastHighlightText()
{
    // Shared by every wrapper in the library, so if two wrappers send the same name one after the
    // other, the event fires once.
    static QString text;
    return text;
}

} // namespace

// Maps a bus window handle back to a widget by comparing it with the address of every live widget.
// Returns null for 0, when the application object is not a QApplication, or when nothing matches.
// The cost grows with the number of widgets.
QWidget* applicationWidgetFromHandle(intptr_t handle)
{
    if (handle == 0 || !qobject_cast<QApplication*>(QCoreApplication::instance()))
        return nullptr;
    for (QWidget* widget : QApplication::allWidgets()) {
        if (reinterpret_cast<intptr_t>(widget) == handle)
            return widget;
    }
    return nullptr;
}

// ---- CAbstractModuleWrapper --------------------------------------------------------------------

void CAbstractModuleWrapper::ResolveHandles()
{
    // A 0 from FindTargetHandle is stored as 0, so the lookup is tried again on every call until
    // it finds the target.
    if (m_target == 0)
        m_target = FindTargetHandle();
    if (m_own == 0)
        m_own = m_module.GetOwnHandle();
}

// Without a callback it gives -1 before resolving, so no lookup runs before Attach.
int CAbstractModuleWrapper::CallTarget(int id, FX_WPARAM first, FX_LPARAM second)
{
    if (!m_module.GetCallback())
        return -1;
    ResolveHandles();
    return m_module.SendBusMessage(m_target, id, first, second);
}

// Like CallTarget, but always sends to the module's own core handle, whatever target this wrapper
// resolves.
int CAbstractModuleWrapper::CallCore(int id, FX_WPARAM first, FX_LPARAM second)
{
    if (!m_module.GetCallback())
        return -1;
    ResolveHandles();
    return m_module.SendBusMessage(m_own, id, first, second);
}

// A reply whose group and id both read -1 means no such property and gives defaultValue, as does a
// value that does not hold a bool. The send result is not checked.
bool CAbstractModuleWrapper::GetBoolProperty(int group, int id, bool defaultValue, int kind)
{
    PropertyRequest request {group, id, kind};
    levels::Property reply(group, id);
    CallTarget(MSG_GET_PROPERTY, word(&request), word(&reply));
    if (reply.GetGroup() == -1 && reply.GetId() == -1)
        return defaultValue;
    if (const bool* value = std::any_cast<bool>(&reply.Value()))
        return *value;
    return defaultValue;
}

// ---- CCoreModuleWrapper ------------------------------------------------------------------------

intptr_t CCoreModuleWrapper::FindTargetHandle()
{
    // The core wrapper's target is the core handle itself.
    return m_module.GetOwnHandle();
}

// result stays 0 when nothing matches or the send fails, because the query's handle array points
// at it.
intptr_t CCoreModuleWrapper::FindModuleByKey(const ComponentId& key)
{
    intptr_t result = 0;
    ComponentQuery query {};
    query.id = key;
    query.count = 1;
    query.handles = &result;
    CallTarget(MSG_FIND_COMPONENTS, word(&query), 0);
    return result;
}

intptr_t CCoreModuleWrapper::FindModule(const char* interfaceName, const char* provider, const char* name)
{
    ComponentId key {};
    // Each field holds up to 255 bytes; a text of exactly 255 keeps no terminator.
    copyChars(key.interfaceName, sizeof(key.interfaceName), interfaceName ? interfaceName : "");
    copyChars(key.provider, sizeof(key.provider), provider ? provider : "");
    copyChars(key.name, sizeof(key.name), name ? name : "");
    return FindModuleByKey(key);
}

// The core writes the count into query.count, whose address also goes as the second parameter.
bool CCoreModuleWrapper::CountModules(ComponentQuery& query)
{
    return SendToTarget(MSG_COUNT_COMPONENTS, word(&query), word(&query.count));
}

bool CCoreModuleWrapper::FindModules(ComponentQuery& query)
{
    return SendToTarget(MSG_FIND_COMPONENTS, word(&query), 0);
}

// Counts first, then has the core fill a buffer of that size and keeps the count the core wrote
// back into query.count. If a step fails, the result is an empty vector.
std::vector<intptr_t> CCoreModuleWrapper::FindWindowComponentModules()
{
    ComponentQuery query {};
    copyCString(query.id.interfaceName, sizeof(query.id.interfaceName), bus::WINDOW_COMPONENT_INTERFACE);
    auto handles = countedFill<intptr_t>(
        [&](int32_t& count) {
            if (!CountModules(query))
                return false;
            count = query.count;
            return true;
        },
        [&](intptr_t* found, int32_t& filled) {
            query.handles = found;
            if (!FindModules(query))
                return false;
            filled = query.count;
            return true;
        },
        ZeroCount::AskFill);
    return handles.value_or(std::vector<intptr_t> {});
}

// 0 when the send fails.
intptr_t CCoreModuleWrapper::GetEventHandle(const char* name)
{
    EventHandleRecord record {};
    copyCString(record.name, sizeof(record.name), name ? name : "");
    if (!SendToTarget(MSG_GET_EVENT_HANDLE, word(&record), 0))
        return 0;
    return record.handle;
}

// A zero identity or module falls back to this module's identity and module object; mask -1 has
// every bit set.
bool CCoreModuleWrapper::RegisterEventReceiver(const char* name, intptr_t identity, intptr_t module)
{
    EventListenerRecord record {};
    copyChars(record.name, sizeof(record.name), name ? name : "");
    record.handle = 0;
    record.target = identity ? identity : m_module.GetIdentity();
    record.value = module ? module : word(&m_module);
    record.mask = -1;
    return SendToTarget(MSG_REGISTER_EVENT_LISTENER, word(&record), 0);
}

// The handle is looked up by name first; an unknown name sends whatever GetEventHandle gave, 0 on
// failure.
bool CCoreModuleWrapper::UnregisterEventReceiver(const char* name, intptr_t identity, intptr_t module)
{
    const intptr_t handle = GetEventHandle(name);
    EventListenerPair pair {identity ? identity : m_module.GetIdentity(), module ? module : word(&m_module)};
    return SendToTarget(MSG_REMOVE_EVENT_LISTENER, handle, word(&pair));
}

bool CCoreModuleWrapper::FireEvent(intptr_t handle, FXEvent* event)
{
    return SendToTarget(MSG_FIRE_EVENT, handle, word(event));
}

// Zero arguments take the same defaults as RegisterEventReceiver. data is only pointed at, so it
// must stay valid until FireEvent returns; a null name leaves the name field zeroed.
bool CCoreModuleWrapper::RaiseEvent(intptr_t handle, int code, const char* name, const void* data, int size,
                                    intptr_t identity, intptr_t module)
{
    FXEvent event {};
    event.identity = identity ? identity : m_module.GetIdentity();
    event.module = module ? module : word(&m_module);
    event.eventHandle = handle;
    if (name)
        copyChars(event.name, sizeof(event.name), name);
    event.code = code;
    event.dataSize = size;
    event.data = reinterpret_cast<intptr_t>(data);
    return FireEvent(handle, &event);
}

// The send result is ignored, so the count is 0 when the core writes nothing or there is no
// callback.
int CCoreModuleWrapper::GetEventReceiverCount(const char* name)
{
    EventCountRecord record {};
    copyCString(record.name, sizeof(record.name), name ? name : "");
    ResolveHandles();
    m_module.SendBusMessage(m_target, MSG_GET_EVENT_LISTENER_COUNT, word(&record), 0);
    return record.count;
}

// capacity goes in as record.count and the core's count comes back in it, so the result is
// capacity itself when the core writes nothing.
int CCoreModuleWrapper::GetEventReceivers(const char* name, int capacity, EventListenerPair* array)
{
    EventListRecord record {};
    copyCString(record.name, sizeof(record.name), name ? name : "");
    record.count = capacity;
    record.pairs = array;
    ResolveHandles();
    m_module.SendBusMessage(m_target, MSG_GET_EVENT_LISTENERS, word(&record), 0);
    return record.count;
}

// Skips when suppressed or when name equals the last name any wrapper sent. A null last never
// matches, so the first call fires. Example: sending A, A, B fires twice. last is updated before
// firing, whatever the fire returns.
void CCoreModuleWrapper::FireHighlightActiveInstrument(intptr_t handle, const QString& name)
{
    QString& last = lastHighlightText();
    if (m_highlightSuppressed || (!last.isNull() && last == name))
        return;
    last = name;
#pragma pack(push, 1)
    // Packed: 255 UTF-16 units (510 bytes) followed by the identity, asserted to total 518, which
    // holds with an 8-byte intptr_t.
    struct Payload {
        char16_t name[255];
        intptr_t identity;
    } payload {};
#pragma pack(pop)
    static_assert(sizeof(Payload) == 518);
    copyQStringToUtf16Bounded(payload.name, std::size(payload.name), name);
    payload.identity = m_module.GetIdentity();
    RaiseEvent(handle, bus::EVT_HIGHLIGHT_ACTIVE_INSTRUMENT, bus::HIGHLIGHT_EVENT_NAME, &payload, int(sizeof(payload)));
}

// True only when the send succeeds and the core writes exactly 1.
bool CCoreModuleWrapper::IsTransportConfigMissing()
{
    int32_t missing = 0;
    return SendToTarget(MSG_IS_TRANSPORT_CONFIG_MISSING, word(&missing), 0) && missing == 1;
}

// Both steps report success whatever the core answers; the fill request gets the count as its
// capacity. The result stays English when the list is empty or no record has current == 1.
QString CCoreModuleWrapper::GetCurrentLanguage()
{
    QString result = QStringLiteral("English");
    const auto records = countedFill<LanguageRecord>(
        [&](int32_t& count) {
            LanguageCountRecord record {0};
            CallTarget(MSG_GET_LANGUAGE_COUNT, word(&record), 0);
            count = record.count;
            return true;
        },
        [&](LanguageRecord* languages, int32_t& filled) {
            LanguageListRequest request {filled, languages};
            CallTarget(MSG_GET_LANGUAGES, word(&request), 0);
            return true;
        });
    if (!records)
        return result;
    for (const LanguageRecord& record : *records) {
        if (record.current == 1)
            return fieldText(record.name, sizeof(record.name));
    }
    return result;
}

// The core is asked to relay id with both parameters, with the sender's identity in skipRef.
bool CCoreModuleWrapper::Broadcast(int id, FX_WPARAM first, FX_LPARAM second)
{
    RelayRecord record {};
    record.skipRef = m_module.GetIdentity();
    record.id = id;
    record.first = first;
    record.second = second;
    return SendToTarget(MSG_SEND_TO_ALL_MODULES, word(&record), 0);
}

// Gives 0 on failure, which cannot be told apart from a zero offset.
int CCoreModuleWrapper::GetServerTimeOffset()
{
    int32_t offset = 0;
    if (!SendToTarget(MSG_GET_SERVER_TIME_OFFSET, word(&offset), 0))
        return 0;
    return offset;
}

bool CCoreModuleWrapper::AddInstrumentsSubscriber(Common::InstrumentsManagerObserver* subscriber)
{
    return SendToTarget(bus::MSG_ADD_INSTRUMENTS_SUBSCRIBER, word(subscriber), 0);
}

bool CCoreModuleWrapper::RemoveInstrumentsSubscriber(Common::InstrumentsManagerObserver* subscriber)
{
    return SendToTarget(bus::MSG_REMOVE_INSTRUMENTS_SUBSCRIBER, word(subscriber), 0);
}

QString CCoreModuleWrapper::GetFolderPath(int folderId)
{
    FolderRequest request {};
    request.folderId = folderId;
    if (!SendToTarget(MSG_GET_FOLDER, word(&request), 0))
        return {};
    return boundedUtf16(request.path, int(std::size(request.path)));
}

// The record only points at the caller's texts, which must stay valid for the send.
bool CCoreModuleWrapper::WriteCoreLog(const char* source, const char* text)
{
    CoreLogRecord record {text, source};
    return SendToTarget(MSG_WRITE_CORE_LOG, word(&record), 0);
}

// The record is zeroed before the send; on failure a fixed brand name is returned instead of the
// record's text.
QString CCoreModuleWrapper::GetBrandName()
{
    auto record = std::make_unique<CustomizationContacts>();
    std::memset(record.get(), 0, sizeof(CustomizationContacts));
    if (!SendToTarget(MSG_GET_CUSTOMIZATION_CONTACTS, word(record.get()), 0))
        return QStringLiteral("Quillmar");
    return boundedUtf16(record->brandName, int(std::size(record->brandName)));
}

bool CCoreModuleWrapper::GetCustomizationInfo(CustomizationInfo* record)
{
    if (!record)
        return false;
    return SendToTarget(MSG_GET_CUSTOMIZATION_INFO, word(record), 0);
}

// On failure a fixed site address is returned.
QString CCoreModuleWrapper::GetSiteAddress()
{
    auto record = std::make_unique<CustomizationInfo>();
    std::memset(record.get(), 0, sizeof(CustomizationInfo));
    if (!GetCustomizationInfo(record.get()))
        return QStringLiteral("https://www.quillmar.com");
    // The site address is the text at byte 15,356 of the block.
    return boundedUtf16(reinterpret_cast<const char*>(record.get()) + 15356, 1024);
}

// The send result is ignored; the result is 0 unless the target writes a document into the
// request.
intptr_t CCoreModuleWrapper::OpenXmlDocument(const QString& path)
{
    XmlOpenRequest request {};
    copyQStringToUtf16Bounded(request.path, std::size(request.path), path);
    CallTarget(MSG_OPEN_XML_DOCUMENT, word(&request), 0);
    return request.document;
}

// The core overwrites record.handle; if it does not, the caller's own handle comes back.
intptr_t CCoreModuleWrapper::RegisterComponentRecord(ComponentRegistration& record)
{
    CallTarget(MSG_REGISTER_COMPONENT, word(&record), 0);
    return record.handle;
}

intptr_t CCoreModuleWrapper::RegisterComponent(const char* interfaceName, const char* provider, const char* name,
                                               intptr_t moduleRef, intptr_t handle)
{
    ComponentRegistration record {};
    copyChars(record.id.interfaceName, sizeof(record.id.interfaceName), interfaceName ? interfaceName : "");
    copyChars(record.id.provider, sizeof(record.id.provider), provider ? provider : "");
    copyChars(record.id.name, sizeof(record.id.name), name ? name : "");
    record.moduleRef = moduleRef;
    record.handle = handle;
    return RegisterComponentRecord(record);
}

// Zeroed first, so a failed send leaves an all-zero id.
bool CCoreModuleWrapper::GetComponentId(intptr_t component, ComponentId& record)
{
    std::memset(&record, 0, sizeof(record));
    return SendToTarget(MSG_GET_COMPONENT_ID, component, word(&record));
}

// Copies the first sizeof(ItemKey) bytes of descriptor, so the caller must supply at least that
// many.
intptr_t CCoreModuleWrapper::CreateItemForInstrument(intptr_t owner, const char* descriptor)
{
    if (!descriptor)
        return 0;
    bus::ItemKey key {};
    std::memcpy(&key, descriptor, sizeof(key)); // the key is the descriptor up to its text
    return CreateItemForKey(owner, key);
}

// 0 when the create call fails or the core writes no item.
intptr_t CCoreModuleWrapper::CreateItemForKey(intptr_t owner, const bus::ItemKey& key)
{
    auto record = std::make_unique<bus::ItemCreateRecord>();
    std::memset(record.get(), 0, sizeof(bus::ItemCreateRecord));
    record->record.owner = owner;
    std::memcpy(&record->record.descriptor, &key, sizeof(key));
    if (!CreateItem(word(record.get())))
        return 0;
    return record->record.item;
}

// Subscribes this module's identity together with value.
bool CCoreModuleWrapper::SubscribeItem(int32_t value, intptr_t item)
{
    SubscriberIdentity record {m_module.GetIdentity(), value};
    return SendToTarget(bus::MSG_ITEM_SUBSCRIBE, item, word(&record));
}

bool CCoreModuleWrapper::UnsubscribeItem(int32_t value, intptr_t item)
{
    SubscriberIdentity record {m_module.GetIdentity(), value};
    return SendToTarget(bus::MSG_ITEM_UNSUBSCRIBE, item, word(&record));
}

// A list of capacity 1 pointing at input, so only the first input is written; 0 on failure or when
// there is none.
intptr_t CCoreModuleWrapper::GetFirstItemInput(intptr_t item)
{
    intptr_t input = 0;
    InputListRecord request {1, word(&input)};
    if (!GetItemInputs(item, word(&request)))
        return 0;
    return input;
}

// 0 when the send fails.
int CCoreModuleWrapper::GetItemInputCount(intptr_t item)
{
    int32_t count = 0;
    if (!SendToTarget(bus::MSG_ITEM_GET_INPUT_COUNT, item, word(&count)))
        return 0;
    return count;
}

intptr_t CCoreModuleWrapper::GetItemInputValue(intptr_t item)
{
    intptr_t value = 0;
    if (!SendToTarget(bus::MSG_ITEM_GET_INPUT_VALUE, item, word(&value)))
        return 0;
    return value;
}

// The count and the address of the caller's entries go to LinkItemSources as one list record.
bool CCoreModuleWrapper::LinkItemSourcePair(intptr_t item, intptr_t entries, int32_t count)
{
    InputListRecord list {count, entries};
    return LinkItemSources(item, word(&list));
}

// capacity is the text array's element count. On failure text is left unchanged and the buffer
// stays zeroed.
bool CCoreModuleWrapper::GetItemDescriptionText(intptr_t item, bus::ItemDescriptionBuffer& buffer, QString& text)
{
    std::memset(&buffer, 0, sizeof(buffer));
    buffer.capacity = int32_t(std::size(buffer.text));
    if (!GetItemDescription(item, word(&buffer)))
        return false;
    text = boundedUtf16(buffer.text, int(std::size(buffer.text)));
    return true;
}

// Copies QUOTE_DESCRIPTOR_SIZE bytes from descriptor into a zeroed record; a null descriptor gives
// false without sending.
bool CCoreModuleWrapper::SetItemSourceDescriptor(intptr_t item, const char* descriptor)
{
    if (!descriptor)
        return false;
    auto record = std::make_unique<bus::ItemSourceRecord>();
    std::memset(record.get(), 0, sizeof(bus::ItemSourceRecord));
    std::memcpy(record->descriptor, descriptor, QUOTE_DESCRIPTOR_SIZE);
    return SetItemSource(item, word(record.get()));
}

bool CCoreModuleWrapper::ItemOwnerRequest(intptr_t item, const QString& text, bus::ItemOwnerRequestBuffer& buffer)
{
    std::memset(&buffer, 0, sizeof(buffer));
    copyQStringToUtf16Bounded(buffer.text, std::size(buffer.text), text);
    return SendToTarget(bus::MSG_ITEM_OWNER_REQUEST, item, word(&buffer));
}

// 0 when the send fails.
int CCoreModuleWrapper::GetConfigurationCount()
{
    ConfigCountRecord count {0};
    if (!SendToTarget(MSG_GET_CONFIG_COUNT, word(&count), 0))
        return 0;
    return count.count;
}

// The fill step clamps a negative count from the core to 0; a failed step gives an empty vector.
std::vector<ConfigEntryRecord> CCoreModuleWrapper::GetConfigurations()
{
    auto entries = countedFill<ConfigEntryRecord>(
        [&](int32_t& count) {
            count = GetConfigurationCount();
            return true;
        },
        [&](ConfigEntryRecord* records, int32_t& filled) {
            ConfigListRequest request {filled, records};
            if (!SendToTarget(MSG_GET_CONFIGS, word(&request), 0))
                return false;
            filled = std::max(request.count, 0);
            return true;
        });
    return entries.value_or(std::vector<ConfigEntryRecord> {});
}

// Only the first entry with active == 1 is read; its entryCount sizes the buffer and its position
// selects it. No active entry gives an empty vector.
std::vector<ConfigItemRecord> CCoreModuleWrapper::GetActiveConfigurationItems()
{
    for (const ConfigEntryRecord& entry : GetConfigurations()) {
        if (entry.active != 1)
            continue;
        auto items = countedFill<ConfigItemRecord>(
            [&](int32_t& count) {
                count = entry.entryCount;
                return true;
            },
            [&](ConfigItemRecord* records, int32_t& filled) {
                ConfigItemsRequest request {entry.position, filled, records};
                if (!SendToTarget(MSG_GET_CONFIG_ITEMS, word(&request), 0))
                    return false;
                filled = std::max(request.count, 0);
                return true;
            });
        return items.value_or(std::vector<ConfigItemRecord> {});
    }
    return {};
}

// ---- IdsModuleWrapper --------------------------------------------------------------------------

intptr_t IdsModuleWrapper::FindTargetHandle()
{
    // The target is looked up with FindModule's argument order: interface, name, provider.
    return m_module.FindModule(QString::fromLatin1(bus::DEALING_INTERFACE), QString::fromLatin1(bus::DEALING_NAME),
                               QString::fromLatin1(QUILLMAR_PROVIDER));
}

// Each account is a fixed-size byte record, and its name is read at a fixed offset. The fill step
// does not update filled, so the count from the count step is kept.
QStringList IdsModuleWrapper::GetAccountNames()
{
    using AccountBytes = std::array<char, bus::ACCOUNT_RECORD_SIZE>;
    static_assert(sizeof(AccountBytes) == bus::ACCOUNT_RECORD_SIZE);
    const auto records = countedFill<AccountBytes>(
        [&](int32_t& count) {
            bus::AccountCountRecord record {0, 0};
            if (!SendToTarget(bus::MSG_DEALING_GET_ACCOUNT_COUNT, word(&record), 0))
                return false;
            count = record.count;
            return true;
        },
        [&](AccountBytes* accounts, int32_t& filled) {
            bus::AccountListRequest request {filled, word(accounts)};
            return SendToTarget(bus::MSG_DEALING_GET_ACCOUNTS, word(&request), 0);
        },
        ZeroCount::AskFill);
    QStringList names;
    for (const AccountBytes& record : records.value_or(std::vector<AccountBytes> {}))
        names << fieldText(record.data() + bus::ACCOUNT_NAME_OFFSET, bus::ACCOUNT_NAME_SIZE);
    return names;
}

bool IdsModuleWrapper::SendDealingCommand(intptr_t value, int code)
{
    bus::DealingCommandRecord record {code};
    return SendToTarget(bus::MSG_DEALING_COMMAND, value, word(&record));
}

bool IdsModuleWrapper::CreateEmbeddedComponent(bus::SessionRequest* record)
{
    return SendToTarget(bus::MSG_DEALING_CREATE_EMBEDDED_COMPONENT, word(record), 0);
}

// *answer is set to 0 first, so a target that does not write leaves 0.
bool IdsModuleWrapper::ConfirmClose(intptr_t value, uint8_t* answer)
{
    if (answer)
        *answer = 0;
    return SendToTarget(bus::MSG_DEALING_CONFIRM_CLOSE, value, word(answer));
}

// ---- CMainWindowModuleWrapper ------------------------------------------------------------------

intptr_t CMainWindowModuleWrapper::FindTargetHandle()
{
    return m_module.FindModule(QString::fromLatin1(MAIN_WINDOW_INTERFACE), QString::fromLatin1(MAIN_WINDOW_NAME),
                               QString::fromLatin1(QUILLMAR_PROVIDER));
}

// Gives 1 only for a null record and 0 otherwise, whatever the target answers; a target that
// writes nothing leaves the record as the caller set it.
int CMainWindowModuleWrapper::GetGameModeInfo(bus::GameModeInfoRecord* record)
{
    if (!record)
        return 1;
    CallTarget(bus::MSG_GET_GAME_MODE_INFO, word(record), 0);
    return 0;
}

bool CMainWindowModuleWrapper::SerializeProperties(const XmlNodeRef* node, const bus::SerializeFlags* flags)
{
    return SendToTarget(bus::MSG_SERIALIZE_MAIN_PROPERTIES, word(node), word(flags));
}

// Keeps the fixed title when the core's contacts query fails. Otherwise the product name becomes
// the title, and when the game mode info has on != 0 its title is added in parentheses, e.g.
// Terminal (Demo). The contacts query goes to the core through CallCore, not to the main window.
QString CMainWindowModuleWrapper::GetWindowTitle()
{
    QString title = QStringLiteral("QuillmarTerminal");
    auto contacts = std::make_unique<CustomizationContacts>();
    std::memset(contacts.get(), 0, sizeof(CustomizationContacts));
    if (CallCore(MSG_GET_CUSTOMIZATION_CONTACTS, word(contacts.get()), 0) != 0)
        return title;
    title = boundedUtf16(contacts->productName, int(std::size(contacts->productName)));
    auto info = std::make_unique<bus::GameModeInfoRecord>();
    std::memset(info.get(), 0, sizeof(bus::GameModeInfoRecord));
    GetGameModeInfo(info.get());
    if (info->on != 0)
        title += QStringLiteral(" (") + boundedUtf16(info->title, int(std::size(info->title))) + QLatin1Char(')');
    return title;
}

intptr_t CMainWindowModuleWrapper::GetMainWindowHandle()
{
    intptr_t handle = 0;
    if (!SendToTarget(MSG_GET_MAIN_WINDOW_HANDLE, word(&handle), 0))
        return 0;
    return handle;
}

// Null when the handle is 0 or matches no live widget.
QWidget* CMainWindowModuleWrapper::GetMainWindowWidget()
{
    return applicationWidgetFromHandle(GetMainWindowHandle());
}

int CMainWindowModuleWrapper::QueryMainWindowIntForValue(intptr_t value)
{
    int32_t answer = 0;
    if (!SendToTarget(bus::MSG_MAIN_WINDOW_QUERY_INT_FOR_VALUE, value, word(&answer)))
        return 0;
    return answer;
}

// The send result is ignored; 0 when nothing is written.
int CMainWindowModuleWrapper::QueryMainWindowInt()
{
    int32_t answer = 0;
    CallTarget(bus::MSG_MAIN_WINDOW_QUERY_INT, word(&answer), 0);
    return answer;
}

// Gives 1 for a null record, otherwise 0 whatever the target answers.
int CMainWindowModuleWrapper::SendStatusBarRequest(intptr_t record)
{
    if (!record)
        return 1;
    CallTarget(bus::MSG_SET_PROGRESS, record, 0);
    return 0;
}

intptr_t CMainWindowModuleWrapper::GetMainPropertyContainer()
{
    intptr_t container = 0;
    if (!SendToTarget(bus::MSG_GET_MAIN_PROPERTY_CONTAINER, word(&container), 0))
        return 0;
    return container;
}

intptr_t CMainWindowModuleWrapper::GetPropertyContainer()
{
    intptr_t container = 0;
    if (!SendToTarget(MSG_GET_PROPERTY_CONTAINER, word(&container), 0))
        return 0;
    return container;
}

// The window handle in the reply is turned into a widget only if it matches a live widget.
QWidget* CMainWindowModuleWrapper::GetComponentFrameWidget(int32_t kind)
{
    bus::ComponentFrameRecord record {kind, 0};
    if (!SendToTarget(bus::MSG_GET_COMPONENT_FRAME, word(&record), 0))
        return nullptr;
    return applicationWidgetFromHandle(record.window);
}

// ---- window components, charts, quote table ----------------------------------------------------

namespace Common {

QString ComponentModuleWrapper::GetComponentName()
{
    // The whole record: the component writes the icon block behind the name (no buffer here).
    ComponentInfoRecord record {};
    // A failed send or an empty first unit both give a null string.
    if (!SendToTarget(bus::MSG_COMPONENT_GET_INFO, word(&record), 0) || record.name[0] == 0)
        return QString();
    return boundedUtf16(record.name, COMPONENT_NAME_UNITS);
}

// True only when the send succeeds and the component writes a nonzero value.
bool ComponentModuleWrapper::IsAddable()
{
    int32_t addable = 0;
    return SendToTarget(bus::MSG_IS_COMPONENT_ADDABLE, word(&addable), 0) && addable != 0;
}

intptr_t TableModuleWrapper::FindTargetHandle()
{
    return m_module.FindModule(QString::fromLatin1(bus::WINDOW_COMPONENT_INTERFACE),
                               QString::fromLatin1(bus::QUOTE_TABLE_NAME), QString::fromLatin1(QUILLMAR_PROVIDER));
}

} // namespace Common

intptr_t GraphModuleWrapper::FindTargetHandle()
{
    return m_module.FindModule(QString::fromLatin1(bus::WINDOW_COMPONENT_INTERFACE), QString::fromLatin1(bus::GRAPH_NAME),
                               QString::fromLatin1(QUILLMAR_PROVIDER));
}

// A null widget gives false without sending.
bool GraphModuleWrapper::AttachFrameWindow(QWidget* widget)
{
    if (!widget)
        return false;
    return SendToTarget(bus::MSG_ATTACH_FRAME_WINDOW, word(widget), 0);
}

bool GraphModuleWrapper::DetachFrameWindow(QWidget* widget)
{
    if (!widget)
        return false;
    return SendToTarget(bus::MSG_DETACH_FRAME_WINDOW, word(widget), 0);
}

bool GraphModuleWrapper::IsChartInUse()
{
    int32_t reply = 0;
    return SendToTarget(bus::MSG_GRAPH_IS_IN_USE, word(&reply), 0) && reply != 0;
}

// ---- TransportModuleWrapper --------------------------------------------------------------------

intptr_t TransportModuleWrapper::FindTargetHandle()
{
    return m_module.FindModule(QString::fromLatin1(bus::QUOTES_INTERFACE), QString::fromLatin1(bus::QUOTES_NAME),
                               QString::fromLatin1(QUILLMAR_PROVIDER));
}

// This overload uses the module's registration id as the identity.
int TransportModuleWrapper::SubscribeQuotes(intptr_t subscriber, const char* descriptor)
{
    return SubscribeQuotes(m_module.GetRegistrationId(), subscriber, descriptor);
}

int TransportModuleWrapper::SubscribeQuotes(intptr_t identity, intptr_t subscriber, const char* descriptor)
{
    QuoteSubscriptionRecord record {identity, subscriber};
    return CallTarget(MSG_SUBSCRIBE_QUOTES, word(&record), word(descriptor));
}

int TransportModuleWrapper::UnsubscribeQuotes(intptr_t subscriber, const char* descriptor)
{
    return UnsubscribeQuotes(m_module.GetRegistrationId(), subscriber, descriptor);
}

// The parameters are in the reverse order from subscribing: descriptor first, record second.
int TransportModuleWrapper::UnsubscribeQuotes(intptr_t identity, intptr_t subscriber, const char* descriptor)
{
    QuoteSubscriptionRecord record {identity, subscriber};
    return CallTarget(MSG_UNSUBSCRIBE_QUOTES, word(descriptor), word(&record));
}

bool TransportModuleWrapper::SendQuotesPair(intptr_t first, intptr_t second)
{
    bus::QuotesPairRecord record {first, second};
    return SendToTarget(bus::MSG_QUOTES_SEND_PAIR, word(&record), 0);
}

// Each instrument's fixed-size block is copied into a QByteArray so that callers can read fields
// at byte offsets.
std::vector<QByteArray> TransportModuleWrapper::ReadInstrumentRecords()
{
    using InstrumentBytes = std::array<char, bus::QUOTES_INSTRUMENT_SIZE>;
    static_assert(sizeof(InstrumentBytes) == bus::QUOTES_INSTRUMENT_SIZE);
    const auto filled = countedFill<InstrumentBytes>(
        [&](int32_t& count) { return GetInstrumentCount(&count); },
        [&](InstrumentBytes* instruments, int32_t& count) {
            bus::QuotesInstrumentsRequest request {count, word(instruments)};
            return GetInstruments(&request);
        });
    std::vector<QByteArray> records;
    for (const InstrumentBytes& record : filled.value_or(std::vector<InstrumentBytes> {}))
        records.emplace_back(record.data(), qsizetype(record.size()));
    return records;
}

// Each name is the UTF-16 text of up to 255 units at the start of a record.
QStringList TransportModuleWrapper::GetInstrumentNames()
{
    QStringList names;
    for (const QByteArray& record : ReadInstrumentRecords())
        names << boundedUtf16(record.constData(), 255);
    return names;
}

// Joins two UTF-16 fields, read at fixed byte offsets, with a slash: fields A and B give A/B.
QStringList TransportModuleWrapper::GetInstrumentPairs()
{
    QStringList pairs;
    for (const QByteArray& record : ReadInstrumentRecords())
        pairs << boundedUtf16(record.constData() + 1284, 255) + QLatin1Char('/') + boundedUtf16(record.constData() + 1794, 255);
    return pairs;
}

// ---- BatchUpdateGuard --------------------------------------------------------------------------

BatchUpdateGuard::BatchUpdateGuard(CModule& module) : m_module(module)
{
    // Construction sends saving state 1 to the core and destruction sends 0, so a scope holding
    // the guard brackets a batch; the 0 is sent even when the scope ends by an exception.
    SavingStateRecord record {1, 0};
    m_module.SendBusMessage(m_module.GetOwnHandle(), MSG_SAVING_STATE, word(&record), 0);
}

BatchUpdateGuard::~BatchUpdateGuard()
{
    SavingStateRecord record {0, 0};
    m_module.SendBusMessage(m_module.GetOwnHandle(), MSG_SAVING_STATE, word(&record), 0);
}
