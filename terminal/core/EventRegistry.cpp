/*
 * Keeps named events with their listeners and serves the event messages that the core dispatcher
 * routes here. Names are read from fixed-size record fields up to the first zero byte or the end
 * of the field. An event's address serves as its handle, and Contains checks a handle before the
 * core casts it back. A listener is a target and value pair with a mask; firing sends
 * MSG_EVENT_NOTIFY to each matching listener through the caller's deliver callback.
 */
#include "terminal/core/EventRegistry.h"

#include <cstring>

void CNamedEvent::AddListener(int32_t mask, intptr_t target, intptr_t value)
{
    // A duplicate target and value pair is ignored, and the mask of the first registration stays.
    for (const Listener& l : m_listeners)
        if (l.target == target && l.value == value)
            return;
    m_listeners.push_back({mask, target, value});
}

void CNamedEvent::RemoveListener(intptr_t target, intptr_t value)
{
    // Removes at most one entry; an unknown pair does nothing.
    for (auto it = m_listeners.begin(); it != m_listeners.end(); ++it) {
        if (it->target == target && it->value == value) {
            m_listeners.erase(it);
            return;
        }
    }
}

void CNamedEvent::Fire(FXEvent* record, const Deliver& deliver)
{
    record->eventHandle = reinterpret_cast<intptr_t>(this);
    // A listener may add or remove listeners of this event while it is served: walk a copy, so
    // the firing reaches exactly the listeners present when it started.
    const std::vector<Listener> listeners = m_listeners;
    for (const Listener& l : listeners) {
        // A mask of -1 receives every firing. Otherwise all of its bits must be set in the
        // record's mask: a listener with mask 0x6 gets a record with mask 0x7 but not one with
        // mask 0x4.
        if (l.mask != -1 && (l.mask & record->mask) != l.mask)
            continue;
        // The record's fields are rewritten for each listener, so each listener sees its own
        // target and value.
        record->identity = l.target;
        record->module = l.value;
        deliver(l.target, MSG_EVENT_NOTIFY, reinterpret_cast<intptr_t>(record), 0);
    }
}

CEventRegistry::~CEventRegistry() = default;

static QString recordName(const char* name, size_t fieldSize)
{
    // strnlen stops at the end of the field when no zero byte is found.
    return QString::fromLocal8Bit(name, qsizetype(strnlen(name, fieldSize)));
}

CNamedEvent* CEventRegistry::Find(const char* name, size_t fieldSize) const
{
    const QString wanted = recordName(name, fieldSize);
    for (const auto& event : m_events)
        if (event->Name() == wanted)
            return event.get();
    return nullptr;
}

CNamedEvent* CEventRegistry::GetOrCreate(const QString& name)
{
    for (const auto& event : m_events)
        if (event->Name() == name)
            return event.get();
    // Events are held by unique_ptr, so their addresses, which are their handles, stay valid as
    // the vector grows.
    m_events.push_back(std::make_unique<CNamedEvent>(name));
    return m_events.back().get();
}

CNamedEvent* CEventRegistry::GetOrCreate(EventHandleRecord* record)
{
    if (!record)
        return nullptr;
    CNamedEvent* event = nullptr;
    try {
        // If creation throws, the record gets handle 0.
        event = GetOrCreate(recordName(record->name, sizeof(record->name)));
    } catch (...) {
        event = nullptr;
    }
    record->handle = reinterpret_cast<intptr_t>(event);
    return event;
}

void CEventRegistry::AddListener(EventListenerRecord* record)
{
    if (!record)
        return;
    // The registration record begins with the handle record (name, handle).
    EventHandleRecord handleRecord {};
    std::memcpy(handleRecord.name, record->name, sizeof(handleRecord.name));
    CNamedEvent* event = GetOrCreate(&handleRecord);
    record->handle = handleRecord.handle;
    if (event)
        event->AddListener(record->mask, record->target, record->value);
}

void CEventRegistry::ListenerCount(EventCountRecord* record) const
{
    if (!record)
        return;
    // The count is 0 when no event has that name.
    record->count = 0;
    if (const CNamedEvent* event = Find(record->name, sizeof(record->name)))
        record->count = int32_t(event->Listeners().size());
}

void CEventRegistry::GetListeners(EventListRecord* record) const
{
    // On entry, count is the capacity of pairs; on return it is the number copied. With capacity 2
    // and three listeners, the first two are copied and count becomes 2. The early returns leave
    // count unchanged.
    if (!record || record->count <= 0 || !record->pairs)
        return;
    const CNamedEvent* event = Find(record->name, sizeof(record->name));
    if (!event)
        return;
    const int capacity = record->count;
    int copied = 0;
    for (const auto& l : event->Listeners()) {
        if (copied >= capacity)
            break;
        record->pairs[copied++] = {l.target, l.value};
    }
    record->count = copied;
}

bool CEventRegistry::Contains(intptr_t handle) const
{
    for (const auto& event : m_events)
        if (reinterpret_cast<intptr_t>(event.get()) == handle)
            return true;
    return false;
}
