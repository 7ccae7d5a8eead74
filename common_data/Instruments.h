// Instruments a module mirrors from the core's instruments manager, with their quotes.
//
// The core owns the list (terminal/core/InstrumentsManager); a module keeps an InstrumentsStorage
// (service 7) that registers an observer with the core (3236, removed with 3237), builds one
// DealingInstrument per instrument, subscribes each at the quotes component (4006/4007) and applies
// the quotes of 4022. The observer interface and the records cross deliverables: every deliverable
// builds them from this header.
#pragma once

#include "common_data/DataDescriptor.h"
#include "common_data/Module.h"
#include "common_data/QuoteMessages.h"

#include <QObject>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#pragma pack(push, 1)

// The dealing component's record of one instrument (16027), copied unchanged by the core.
struct DealingRecord {
    char symbol[7];          // key name, ASCII, NUL-terminated
    char symbol2[7];
    uint16_t priceScale;
    uint8_t usdBase;
    uint8_t digits;
    uint8_t id;
    char pairText[20];
    char16_t baseCurrency[255];
    char16_t quoteCurrency[255];
    char16_t text[255];
    char16_t description[255];
    int64_t minVolume;
    int64_t volumeLimit;
    int64_t maxVolume;
    int64_t volumeStep;
    double value;
    int32_t enabled;
    uint8_t type;
    char16_t trailingText[255];
    int32_t sortKey;
    char reserved[12];
};
static_assert(offsetof(DealingRecord, digits) == 17);
static_assert(offsetof(DealingRecord, id) == 18);
static_assert(offsetof(DealingRecord, baseCurrency) == 39);
static_assert(offsetof(DealingRecord, quoteCurrency) == 549);
static_assert(offsetof(DealingRecord, description) == 1569);
static_assert(offsetof(DealingRecord, minVolume) == 2079);
static_assert(offsetof(DealingRecord, volumeLimit) == 2087);
static_assert(offsetof(DealingRecord, maxVolume) == 2095);
static_assert(offsetof(DealingRecord, volumeStep) == 2103);
static_assert(offsetof(DealingRecord, enabled) == 2119);
static_assert(offsetof(DealingRecord, type) == 2123);
static_assert(offsetof(DealingRecord, trailingText) == 2124);
static_assert(offsetof(DealingRecord, sortKey) == 2634);
static_assert(sizeof(DealingRecord) == 2650);

// The core's data descriptor of an instrument (common_data/DataDescriptor.h), as the quotes
// component receives it.
static_assert(sizeof(DataDescriptor) == QUOTE_DESCRIPTOR_SIZE);

// A group of the dealing component (16068), opaque.
struct fxdGroup {
    char bytes[1020];
};
static_assert(sizeof(fxdGroup) == 1020);

#pragma pack(pop)

// Dealing component messages the instruments manager sends, and its events.
enum DealingInstrumentMessageId : int {
    MSG_DEALING_GET_INSTRUMENT_COUNT = 16026, // second: int32* count
    MSG_DEALING_GET_INSTRUMENTS = 16027, // second: DealingRecordsRequest*
    MSG_DEALING_GET_GROUP_COUNT = 16067, // first: int32* count
    MSG_DEALING_GET_GROUPS = 16068, // first: DealingGroupsRequest*
};
enum DealingEventCode : int32_t {
    EVT_ACCOUNT_SET = 16002,
    EVT_ACCOUNT_RESET = 16003,
    EVT_DEALING_INSTRUMENTS_RELOAD = 16061, // registration check, then the lists are read again
    EVT_DEALING_INSTRUMENTS_ENABLED_CHANGED = 16065, // instruments' enabled state is read again
};
inline constexpr const char* DEALING_EVENT_NAME = "DealingEvent";

#pragma pack(push, 1)
struct DealingRecordsRequest {
    DealingRecord* records;
    int32_t count;
};
static_assert(sizeof(DealingRecordsRequest) == 12);
struct DealingGroupsRequest {
    fxdGroup* groups;
    int32_t count;
};
static_assert(sizeof(DealingGroupsRequest) == 12);
#pragma pack(pop)

namespace Common {

// The core's entry of one instrument, valid for the duration of a notification.
class InstrumentInfo {
public:
    virtual int GetId() const = 0;
    virtual DealingRecord* GetDealingRecord(DealingRecord* buffer) const = 0;
    virtual DataDescriptor* GetDescriptor(DataDescriptor* buffer) const = 0;
    virtual ~InstrumentInfo() = default;
};

using InstrumentPairs = std::vector<std::pair<int, const InstrumentInfo*>>;
using Groups = std::vector<fxdGroup>;

// What the core's instruments manager calls on a module's observer (registered with 3236).
class InstrumentsManagerObserver {
public:
    virtual void OnInstrumentsAdded(InstrumentPairs& pairs) = 0;
    virtual void OnInstrumentsRemoved(InstrumentPairs& pairs) = 0;
    virtual void OnInstrumentsChanged(InstrumentPairs& pairs) = 0;
    virtual void OnGroupsChanged(Groups& groups) = 0;
    virtual ~InstrumentsManagerObserver() = default;
};

class CommonInstrument : public QObject {
    Q_OBJECT
public:
    enum QuoteDirection { Unchanged = 0, Up = 1, Down = 2 };

    // The module sends the quote subscriptions; null sends nothing.
    CommonInstrument(int id, CModule* module);
    ~CommonInstrument() override;

    int GetId() const { return m_id; }
    virtual int GetDigits() const = 0;
    virtual QString GetPriceType() const = 0;
    virtual QString GetName() const = 0;
    virtual QString GetDescription() const = 0;
    virtual QString GetTrailingText() const = 0;
    virtual QString GetQuoteCurrency() const = 0;
    virtual QString GetBaseCurrency() const = 0;
    virtual bool IsEnabled() const = 0;
    virtual int GetSortKey() const = 0;
    virtual int64_t GetMinVolume() const = 0;
    virtual int64_t GetVolumeLimit() const = 0;
    virtual int64_t GetMaxVolume() const = 0;
    virtual int GetInstrumentType() const;
    virtual DataDescriptor* GetDescriptor(DataDescriptor* buffer) const = 0;
    virtual std::vector<int64_t> GetVolumeList() const = 0;
    virtual void Refresh() = 0;
    virtual void SetEnabled(bool enabled) = 0;

    void SetQuote(const coreCalcDpa& quote);
    const coreCalcDpa& GetQuote() const { return m_quote; }
    bool HasQuote() const { return m_hasQuote; }

    // 4006 on every call; 4007 when the count falls below 1.
    void AddQuoteSubscriber();
    void RemoveQuoteSubscriber();
    int QuoteSubscriptionCount() const { return m_subscriptions; }
    // The word this instrument gives the quotes component and expects back in 4022: a number of
    // its own, never an address.
    intptr_t SubscriberWord() const { return m_subscriberWord; }

    bool MatchesName(const QString& name) const { return GetName() == name; }
    bool MatchesName(const char16_t* name) const;

signals:
    void QuoteChanged(coreCalcDpa quote, Common::CommonInstrument::QuoteDirection direction);

private:
    int m_id;
    CModule* m_module;
    coreCalcDpa m_quote {};
    coreCalcDpa m_previous {};
    int m_subscriptions = 0;
    bool m_hasQuote = false;
    intptr_t m_subscriberWord;
};

using InstrumentPtr = std::shared_ptr<CommonInstrument>;

class DealingInstrument : public CommonInstrument {
    Q_OBJECT
public:
    DealingInstrument(int id, CModule* module, const DealingRecord& record, const DataDescriptor& descriptor);

    int GetDigits() const override { return m_record.digits; }
    QString GetPriceType() const override;
    QString GetName() const override;
    QString GetDescription() const override;
    QString GetTrailingText() const override;
    QString GetQuoteCurrency() const override;
    QString GetBaseCurrency() const override;
    bool IsEnabled() const override { return m_record.enabled != 0; }
    int GetSortKey() const override { return m_record.sortKey; }
    int64_t GetMinVolume() const override { return m_record.minVolume; }
    int64_t GetVolumeLimit() const override { return m_record.volumeLimit; }
    int64_t GetMaxVolume() const override { return m_record.maxVolume; }
    int GetInstrumentType() const override { return m_record.type; }
    DataDescriptor* GetDescriptor(DataDescriptor* buffer) const override;
    std::vector<int64_t> GetVolumeList() const override;
    void Refresh() override {}
    void SetEnabled(bool enabled) override { m_record.enabled = enabled ? 1 : 0; }

private:
    DealingRecord m_record;
    DataDescriptor m_descriptor;
};

template <class Instrument>
class InstrumentsContainer {
public:
    std::shared_ptr<Instrument> FindByName(const QString& name) const
    {
        for (const auto& instrument : m_instruments)
            if (instrument && instrument->MatchesName(name))
                return instrument;
        return {};
    }
    std::shared_ptr<Instrument> FindByNameUtf16(const char16_t* name) const
    {
        for (const auto& instrument : m_instruments)
            if (instrument && instrument->MatchesName(name))
                return instrument;
        return {};
    }
    const std::vector<std::shared_ptr<Instrument>>& Instruments() const { return m_instruments; }

protected:
    std::vector<std::shared_ptr<Instrument>> m_instruments;
};

// Forwards the manager's four notifications to callbacks; registers itself with the core (3236)
// when made and removes itself (3237) when it goes.
class InstrumentsManagerSubscriber : public InstrumentsManagerObserver {
public:
    using PairsCallback = std::function<void(InstrumentPairs&)>;
    using GroupsCallback = std::function<void(Groups&)>;

    InstrumentsManagerSubscriber(CModule& module, PairsCallback added, PairsCallback removed, PairsCallback changed,
                                 GroupsCallback groups);
    ~InstrumentsManagerSubscriber() override;
    InstrumentsManagerSubscriber(const InstrumentsManagerSubscriber&) = delete;
    InstrumentsManagerSubscriber& operator=(const InstrumentsManagerSubscriber&) = delete;

    void OnInstrumentsAdded(InstrumentPairs& pairs) override;
    void OnInstrumentsRemoved(InstrumentPairs& pairs) override;
    void OnInstrumentsChanged(InstrumentPairs& pairs) override;
    void OnGroupsChanged(Groups& groups) override;

private:
    CModule& m_module;
    PairsCallback m_added, m_removed, m_changed;
    GroupsCallback m_groups;
};

// Service 7: the module's mirror of the core's instruments.
class InstrumentsStorage : public BaseModuleProvider, public InstrumentsContainer<CommonInstrument> {
public:
    using AddedCallback = std::function<void(const std::vector<std::pair<int, InstrumentPtr>>&)>;
    using RemovedCallback = std::function<void(const std::vector<InstrumentPtr>&)>;
    using ChangedCallback = std::function<void(const InstrumentPtr&)>;
    using AddedOneCallback = std::function<void(int, const InstrumentPtr&)>;
    using RemovedOneCallback = std::function<void(const InstrumentPtr&)>;

    InstrumentsStorage(CModule& module, AddedCallback added = {}, RemovedCallback removed = {}, ChangedCallback changed = {});
    ~InstrumentsStorage() override;

    // Registers with the core's manager, which answers at once with its current list.
    void Subscribe();
    // Sees every message the module receives before its own dispatch: 3081 empties the list, 4022
    // applies a quote (1 when the quote is null or the word is none of ours). The result is
    // informative only.
    int HandleMessage(int id, FX_WPARAM first, FX_LPARAM second);

    void SetAddedOneCallback(AddedOneCallback callback) { m_addedOne = std::move(callback); }
    void SetRemovedOneCallback(RemovedOneCallback callback) { m_removedOne = std::move(callback); }
    const Groups& GetGroups() const { return m_groups; }

    void OnAdded(InstrumentPairs& pairs);
    void OnRemoved(InstrumentPairs& pairs);
    void OnChanged(InstrumentPairs& pairs);
    void OnGroups(Groups& groups) { m_groups = groups; }

private:
    CModule& m_module;
    std::shared_ptr<InstrumentsManagerSubscriber> m_subscriber;
    AddedOneCallback m_addedOne;
    RemovedOneCallback m_removedOne;
    AddedCallback m_added;
    RemovedCallback m_removed;
    ChangedCallback m_changed;
    Groups m_groups;
};

// The module's storage (service 7), or empty.
std::shared_ptr<InstrumentsStorage> getInstrumentsStorageProvider(const CModule& module);

} // namespace Common

Q_DECLARE_METATYPE(coreCalcDpa)

// The tradable volumes from minimum to maximum, the step growing tenfold at every power of ten of
// the minimum. Empty for a minimum or step of 0 or below, or a maximum below the minimum; the
// maximum is listed once. The list holds at most MAX_VOLUME_ENTRIES volumes: when the steps would
// give more, the first MAX_VOLUME_ENTRIES - 1 of them are followed by the maximum.
inline constexpr size_t MAX_VOLUME_ENTRIES = 1000;
std::vector<int64_t> makeVolumeList(int64_t minimum, int64_t maximum, int64_t step);

