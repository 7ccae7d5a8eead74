// Named events: modules listen to an event name, anyone fires it with an FXEvent record and the
// core hands the record to each listener whose mask accepts it, as message 3114.
#pragma once

#include "common_data/CoreMessages.h"

#include <QString>

#include <functional>
#include <memory>
#include <vector>

class CNamedEvent {
public:
    struct Listener {
        int32_t mask;
        intptr_t target;
        intptr_t value;
    };
    // Delivery of one 3114 to a target (the core's routing step).
    using Deliver = std::function<int(intptr_t target, int id, intptr_t first, intptr_t second)>;

    explicit CNamedEvent(QString name) : m_name(std::move(name)) {}
    const QString& Name() const { return m_name; }
    const std::vector<Listener>& Listeners() const { return m_listeners; }

    // Adds the listener unless one with the same target and value is there already.
    void AddListener(int32_t mask, intptr_t target, intptr_t value);
    void RemoveListener(intptr_t target, intptr_t value);
    void Fire(FXEvent* record, const Deliver& deliver);

private:
    QString m_name;
    std::vector<Listener> m_listeners;
};

class CEventRegistry {
public:
    CEventRegistry() = default;
    ~CEventRegistry();
    CEventRegistry(const CEventRegistry&) = delete;
    CEventRegistry& operator=(const CEventRegistry&) = delete;

    CNamedEvent* Find(const char* name, size_t fieldSize) const;
    // Finds or creates the event of the record's name; writes its handle (0 on failure).
    CNamedEvent* GetOrCreate(EventHandleRecord* record);
    CNamedEvent* GetOrCreate(const QString& name);
    void AddListener(EventListenerRecord* record);
    void ListenerCount(EventCountRecord* record) const;
    void GetListeners(EventListRecord* record) const;
    // True when the handle is an event of this registry.
    bool Contains(intptr_t handle) const;

private:
    std::vector<std::unique_ptr<CNamedEvent>> m_events;
};
