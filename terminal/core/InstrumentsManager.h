// The core's list of the tradable instruments, read from the dealing component ("DEALING",
// any provider, "ModernDealingQuillmar") and handed to every module observer (3236/3237).
//
// The core's dispatcher shows it every message addressed to the core (OnCoreMessage); the core
// starts it after the start broadcast and stops it after the shutdown broadcast. It follows the
// dealing component's "DealingEvent" (16002, 16003, 16061 reload; 16065 refreshes the enabled
// flags) and the level change 3571. Everything runs on the GUI thread; observers are called
// synchronously, over a copy of the observer list so that they may add or remove observers.
#pragma once

#include "common_data/Instruments.h"
#include "terminal/core/Core.h"

#include <functional>
#include <memory>
#include <vector>

namespace Core {

// The manager's entry of one instrument: a copy of the dealing record and the data descriptor.
class DealingInstrument : public Common::InstrumentInfo {
public:
    explicit DealingInstrument(const DealingRecord& record);

    int GetId() const override { return m_record.id; }
    DealingRecord* GetDealingRecord(DealingRecord* buffer) const override;
    DataDescriptor* GetDescriptor(DataDescriptor* buffer) const override;

    QString KeyName() const;
    bool MatchesName(const QString& name) const { return KeyName() == name; }
    int SortKey() const { return m_record.sortKey; }
    bool IsEnabled() const { return m_record.enabled != 0; }
    void SetEnabled(bool enabled) { m_record.enabled = enabled ? 1 : 0; }

private:
    DealingRecord m_record;
    DataDescriptor m_descriptor;
};

class InstrumentsManager : public CoreMessageObserver,
                           public Common::InstrumentsContainer<DealingInstrument> {
public:
    explicit InstrumentsManager(CCore& core);

    void Start() override;
    void Stop() override;
    void OnCoreMessage(intptr_t core, int id, intptr_t first, intptr_t second) override;
    // The hook's own result (the core answers the sender 0 whatever it is).
    int HandleCoreMessage(intptr_t core, int id, intptr_t first, intptr_t second);

    bool GetInstruments(std::vector<DealingRecord>& records);
    bool GetGroups(std::vector<fxdGroup>& groups);
    virtual void SetLevel(const int32_t*) {}

    bool IsStopped() const { return m_stopped; }
    bool IsRegistered() const { return m_registered; }
    std::size_t ObserverCount() const { return m_observers.size(); }

private:
    void EnsureRegistered();
    intptr_t FindDealingComponent();
    void Reload();
    void RefreshEnabled();
    int OnEvent(const FXEvent* event);
    void Notify(const std::function<void(Common::InstrumentsManagerObserver*)>& call);

    CCore& m_core;
    std::vector<Common::InstrumentsManagerObserver*> m_observers;
    intptr_t m_dealing = 0;
    bool m_stopped = false;
    bool m_registered = false;
};

} // namespace Core
