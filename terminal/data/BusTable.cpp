// The store's bus table: every message id the store answers and the call that answers it.
//
// The item a message's first parameter names is looked up once, before the call; a handle the
// store does not hold reaches the call as null and gets the answer its row gives for it. Most rows
// are one of a few kinds (a record the item fills, an answer the item gives, a word handed on, a
// message passed to the owner), each kind a small template over the item member it calls.
#include "terminal/data/FxCoreData.h"

#include <algorithm>
#include <cstring>
#include <iterator>

namespace {

// One store message as its handler sees it.
struct StoreMessage {
    CFxCoreData& store;
    CFxCoreDataItem* item; // the item the first parameter names; null when the store holds none
    int id;
    intptr_t first;
    intptr_t second;
};

using StoreHandler = int (*)(const StoreMessage&);

template <class T>
T* recordOf(intptr_t value)
{
    return reinterpret_cast<T*>(value);
}

void writeWord(intptr_t address, intptr_t value)
{
    if (address)
        std::memcpy(reinterpret_cast<void*>(address), &value, sizeof value);
}

// ---- kinds of rows ---------------------------------------------------------------------------

// The second parameter is a record the item reads or fills (the member passes over a null one);
// answered 0, also for an unknown item.
template <class Record, void (CFxCoreDataItem::*call)(Record*)>
int itemRecord(const StoreMessage& m)
{
    if (m.item)
        (m.item->*call)(recordOf<Record>(m.second));
    return 0;
}

// The second parameter is a record and the item's member gives the answer; an unknown item is
// answered `unknown`.
template <class Record, int (CFxCoreDataItem::*call)(Record*), int unknown>
int itemRecordAnswer(const StoreMessage& m)
{
    return m.item ? (m.item->*call)(recordOf<Record>(m.second)) : unknown;
}

// The second parameter is a plain word handed to the item; answered 0.
template <void (CFxCoreDataItem::*call)(intptr_t)>
int itemWord(const StoreMessage& m)
{
    if (m.item)
        (m.item->*call)(m.second);
    return 0;
}

// The answer is a value of the item; an unknown item is answered `unknown`.
template <int32_t (CFxCoreDataItem::*query)() const, int unknown>
int itemValue(const StoreMessage& m)
{
    return m.item ? (m.item->*query)() : unknown;
}

// Passed on to the item's owner as it stands; answered 0.
int toOwner(const StoreMessage& m)
{
    if (m.item)
        m.item->sendToOwner(m.id, m.second);
    return 0;
}

// Passed on to the item's owner; an unknown item is answered 1.
int toOwnerOrRefuse(const StoreMessage& m)
{
    return m.item ? m.item->sendToOwner(m.id, m.second) : 1;
}

// ---- messages of their own -------------------------------------------------------------------

int createItem(const StoreMessage& m)
{
    auto* record = recordOf<CreateItemRecord>(m.first);
    if (!record)
        return 1;
    CFxCoreDataItem* made = nullptr;
    try {
        made = m.store.CreateItem(record);
    } catch (...) {
        made = nullptr;
    }
    record->item = made ? made->Handle() : 0;
    if (!made)
        m.store.Host().ReportError(QStringLiteral("Core Error create DPA"), 1, 5);
    return 0;
}

int createCalculatedItem(const StoreMessage& m)
{
    auto* record = recordOf<CalculatedItemRecord>(m.first);
    if (!record)
        return 1;
    CFxCoreDataItem* made = nullptr;
    try {
        made = m.store.CreateCalculatedItem(record);
    } catch (...) {
        made = nullptr;
    }
    record->item = made ? made->Handle() : 0;
    return 0;
}

int newData(const StoreMessage& m)
{
    if (m.item && m.second)
        m.item->propagateNewData(*recordOf<ChangeRecord>(m.second));
    return 0;
}

int notifySubscriberTree(const StoreMessage& m)
{
    if (m.item)
        m.item->notifySubscriberTree(m.id);
    return 0;
}

int unsubscribe(const StoreMessage& m)
{
    if (m.item) {
        m.item->removeSubscriber(recordOf<SubscriberIdentity>(m.second), true);
        m.store.PurgeUnused();
    }
    return 0;
}

int calculate(const StoreMessage& m)
{
    if (m.item)
        m.item->calculate(int32_t(m.second), 1);
    return 0;
}

int calculateDependants(const StoreMessage& m)
{
    if (m.item)
        m.item->calculateDependants(int32_t(m.second));
    return 0;
}

int getInputValue(const StoreMessage& m)
{
    writeWord(m.second, m.item ? *m.item->ownerWordField() : 0);
    return 0;
}

// The first parameter is an input entry, which names its item.
int getInputIndex(const StoreMessage& m)
{
    const auto* entry = recordOf<OwnerInputEntry>(m.first);
    CFxCoreDataItem* owner = entry ? m.store.Find(entry->item) : nullptr;
    return owner ? owner->inputIndex(entry) : -1;
}

int getOwnerModule(const StoreMessage& m)
{
    if (!m.item)
        return 1;
    writeWord(m.second, m.item->ownerModule());
    return 0;
}

int reportState(const StoreMessage& m)
{
    if (m.item)
        m.item->reportStateToRoots();
    return 0;
}

int savingState(const StoreMessage& m)
{
    return m.store.SetMode(recordOf<SavingStateRecord>(m.first));
}

int loadXml(const StoreMessage& m)
{
    auto* record = recordOf<LoadRecord>(m.second);
    if (!m.item || !record)
        return -1;
    return m.item->loadFromXml(&record->node, record->capacity, reinterpret_cast<OwnerInputEntry**>(record->entries));
}

int collectSources(const StoreMessage& m)
{
    if (m.item && m.second)
        m.item->collectSources(recordOf<SourceListRecord>(m.second));
    return -1;
}

int reloadInputs(const StoreMessage& m)
{
    if (m.item) {
        try {
            m.item->reloadInputs(m.second);
        } catch (...) {
        }
    }
    return 0;
}

int collectActiveItems(const StoreMessage& m)
{
    m.store.CollectActiveItems(recordOf<ItemIdentityList>(m.first), m.second);
    return 0;
}

int countSubscribedItems(const StoreMessage& m)
{
    return m.store.FindItemsOfSubscribers(recordOf<ItemIdentityList>(m.first), nullptr);
}

int getSubscribedItems(const StoreMessage& m)
{
    m.store.FindItemsOfSubscribers(recordOf<ItemIdentityList>(m.first), recordOf<ItemCopyRecord>(m.second));
    return 0;
}

int getListenerComponent(const StoreMessage& m)
{
    auto* query = recordOf<ComponentQuery>(m.second);
    if (!m.item || !query)
        return 1;
    DataStoreHost& host = m.store.Host();
    ComponentId names {};
    if (host.Send(host.CoreHandle(), MSG_GET_COMPONENT_ID, m.item->ownerModule(), reinterpret_cast<intptr_t>(&names)) == 0)
        std::memcpy(&query->id, &names, sizeof names);
    const int32_t capacity = query->count;
    intptr_t* handles = query->handles;
    if (capacity < 1 || !handles)
        return 1;
    writeWord(reinterpret_cast<intptr_t>(handles), m.item->ownerModule());
    query->count = 1;
    return 0;
}

int getDescriptor(const StoreMessage& m)
{
    if (!m.item || !m.second)
        return 1;
    std::memcpy(reinterpret_cast<void*>(m.second), &m.item->Descriptor(), sizeof(DataDescriptor));
    return 0;
}

// The first parameter is a pair record naming both items.
int sendPairToOwner(const StoreMessage& m)
{
    const auto* pair = recordOf<ItemPairRecord>(m.first);
    if (!pair)
        return 0;
    CFxCoreDataItem* a = m.store.Find(pair->itemA);
    CFxCoreDataItem* b = m.store.Find(pair->itemB);
    return a && b ? b->sendPairToOwner(a) : 0;
}

// The first parameter is a record that names its item.
int forwardRecordToOwner(const StoreMessage& m)
{
    const auto* record = recordOf<ForwardRecord16>(m.first);
    CFxCoreDataItem* target = record ? m.store.Find(record->item) : nullptr;
    return target ? target->forwardRecordToOwner(m.id, record) : 1;
}

// Failures inside a source change leave the item as far as it got; the purge runs in any case.
void changeSource(const StoreMessage& m)
{
    try {
        m.store.ChangeSource(m.item, recordOf<DataDescriptor>(m.second));
    } catch (...) {
    }
    m.store.PurgeUnused();
}

int setSource(const StoreMessage& m)
{
    if (m.item && m.second)
        changeSource(m);
    return 0;
}

int forwardToDerivedOwnerAndRefresh(const StoreMessage& m)
{
    if (!m.item || m.item->Kind() != ITEM_KIND_DERIVED || !m.second)
        return 1;
    m.item->sendToOwner(MSG_ITEM_DERIVED_CHANGE, m.second);
    if (m.store.Find(m.first) == m.item)
        m.item->propagateNewData(ChangeRecord {2, 0, 0});
    return 0;
}

int recalculateAll(const StoreMessage& m)
{
    return m.store.RecalculateAll(m.second);
}

int ownerRequest(const StoreMessage& m)
{
    return m.item ? m.item->forward4023ToOwner(m.second) : 1;
}

int purgeUnused(const StoreMessage& m)
{
    m.store.PurgeUnused();
    return 0;
}

int findItemByNumber(const StoreMessage& m)
{
    CFxCoreDataItem* found = m.store.FindItemByNumber(int32_t(m.first));
    writeWord(m.second, found ? found->Handle() : 0);
    return 0;
}

// Told to the owner of the first derived item above the base; a record that asks for a change
// (the word after the descriptor) changes the item's source too.
int forwardToBaseDerivedOwner(const StoreMessage& m)
{
    if (!m.item || !m.second)
        return 0;
    m.item->firstDerivedOfBase()->sendToOwner(MSG_ITEM_FORWARD_TO_BASE_DERIVED_OWNER, m.second);
    int32_t change = 0;
    std::memcpy(&change, reinterpret_cast<const char*>(m.second) + sizeof(DataDescriptor), 4);
    if (change != 0 && m.store.Find(m.first) == m.item)
        changeSource(m);
    return 0;
}

int getBaseDerived(const StoreMessage& m)
{
    if (m.item && m.second)
        writeWord(m.second, m.item->firstDerivedOfBase()->Handle());
    return 0;
}

int refreshAll(const StoreMessage& m)
{
    m.store.RefreshAll();
    return 0;
}

// The first parameter is a record that names its item.
int broadcast(const StoreMessage& m)
{
    const auto* record = recordOf<ItemBroadcastRecord>(m.first);
    if (!record)
        return 0;
    if (CFxCoreDataItem* target = m.store.Find(record->item)) {
        target->broadcastToSubscribers(m.first);
        m.store.PurgeUnused();
    }
    return 0;
}

int relayToSubscribers(const StoreMessage& m)
{
    const auto* record = recordOf<ItemBroadcastRecord>(m.first);
    if (!record)
        return 1;
    CFxCoreDataItem* target = m.store.Find(record->item);
    return target ? target->forward3229ToSubscribers(m.first) : 0;
}

// ---- the table -------------------------------------------------------------------------------

struct Row {
    int id;
    StoreHandler handler;
};

using Item = CFxCoreDataItem;

constexpr Row kRows[] = {
    {MSG_ITEM_CREATE, createItem},
    {MSG_ITEM_NEW_DATA, newData},
    {MSG_ITEM_NOTIFY_TREE_A, notifySubscriberTree},
    {MSG_ITEM_NOTIFY_TREE_B, notifySubscriberTree},
    {MSG_ITEM_SUBSCRIBE, itemRecord<const SubscriberIdentity, &Item::addSubscriber>},
    {MSG_ITEM_UNSUBSCRIBE, unsubscribe},
    {MSG_ITEM_CALCULATE, calculate},
    {CORE_LOAD_REQUEST, itemRecordAnswer<const DataNodeRef, &Item::loadDataNode, -1>},
    {MSG_ITEM_SAVE_REQUEST, itemRecordAnswer<const DataNodeRef, &Item::saveDataNode, -1>},
    {MSG_ITEM_GET_NUMBER, itemValue<&Item::number, -1>},
    {MSG_ITEM_GET_INPUTS, itemRecord<InputListRecord, &Item::getInputs>},
    {MSG_ITEM_GET_INPUT_COUNT, itemValue<&Item::inputCount, 0>},
    {MSG_ITEM_GET_INPUT_VALUE, getInputValue},
    {MSG_ITEM_ADD_OWNER_DPA, itemRecord<InputListRecord, &Item::addOwnerDpa>},
    {MSG_ITEM_GET_OWNER_MODULE, getOwnerModule},
    {MSG_ITEM_REPORT_STATE, reportState},
    {MSG_ITEM_TO_OWNER_CHECKED_A, toOwnerOrRefuse},
    {MSG_ITEM_TO_OWNER_CHECKED_B, toOwnerOrRefuse},
    {MSG_ITEM_GET_INPUT_INDEX, getInputIndex},
    {MSG_ITEM_GET_INFO, itemRecordAnswer<ItemInfoRecord, &Item::getInfo, 0>},
    {MSG_ITEM_COLLECTED_TO_OWNER, toOwner},
    {MSG_ITEM_GET_INPUT, itemRecord<InputByNumberRecord, &Item::getInput>},
    {MSG_ITEM_TO_OWNER_A, toOwner},
    {MSG_ITEM_FORWARD_TO_SUBSCRIBER_TREE, itemRecordAnswer<SubscriberTreeRecord, &Item::forwardToSubscriberTree, -1>},
    {MSG_SAVING_STATE, savingState},
    {MSG_ITEM_SAVE_XML, itemRecordAnswer<const DataNodeRef, &Item::saveToXml, -1>},
    {MSG_ITEM_GET_DESCRIPTION, itemRecordAnswer<ItemTextBuffer, &Item::appendChainDescription, -1>},
    {MSG_ITEM_LOAD_XML, loadXml},
    {MSG_ITEM_ADD_LINE_STUDY, itemRecord<const AddLineStudyRecord, &Item::addLineStudy>},
    {MSG_ITEM_GET_LINE_STUDY_COUNT, itemRecord<LineStudyCountRecord, &Item::lineStudyCount>},
    {MSG_ITEM_GET_LINE_STUDIES, itemRecord<LineStudyListRecord, &Item::getLineStudies>},
    {MSG_ITEM_REMOVE_LINE_STUDY, itemWord<&Item::removeLineStudy>},
    {MSG_ITEM_DROP_LINE_STUDY, itemWord<&Item::dropLineStudy>},
    {MSG_ITEM_FORWARD_TO_SUBSCRIBERS, itemWord<&Item::forwardToSubscribers>},
    {MSG_ITEM_SET_PERIOD, itemRecord<const DataItemPeriod, &Item::setPeriod>},
    {MSG_ITEM_RELOAD_INPUTS, reloadInputs},
    {MSG_STORE_COLLECT_ACTIVE_ITEMS, collectActiveItems},
    {MSG_STORE_COUNT_SUBSCRIBED_ITEMS, countSubscribedItems},
    {MSG_STORE_GET_SUBSCRIBED_ITEMS, getSubscribedItems},
    {MSG_ITEM_CALCULATE_DEPENDANTS, calculateDependants},
    {MSG_ITEM_TO_OWNER_B, toOwner},
    {MSG_ITEM_COLLECT_SOURCES, collectSources},
    {MSG_GET_LISTENER_COMPONENT, getListenerComponent},
    {MSG_ITEM_GET_DESCRIPTOR, getDescriptor},
    {MSG_ITEM_SEND_PAIR_TO_OWNER, sendPairToOwner},
    {MSG_ITEM_GET_PERIOD, itemRecord<DataItemPeriod, &Item::getPeriod>},
    {MSG_ITEM_RECORD_TO_OWNER_A, forwardRecordToOwner},
    {MSG_ITEM_RECORD_TO_OWNER_B, forwardRecordToOwner},
    {MSG_ITEM_SET_SOURCE, setSource},
    {MSG_ITEM_DERIVED_CHANGE, forwardToDerivedOwnerAndRefresh},
    {MSG_STORE_RECALCULATE_ALL, recalculateAll},
    {MSG_ITEM_OWNER_REQUEST, ownerRequest},
    {MSG_STORE_PURGE_UNUSED, purgeUnused},
    {MSG_STORE_FIND_ITEM_BY_NUMBER, findItemByNumber},
    {MSG_ITEM_TO_OWNER_C, toOwner},
    {MSG_ITEM_FORWARD_TO_DERIVED_OWNER, itemWord<&Item::forward3153ToDerivedOwner>},
    {MSG_ITEM_FORWARD_TO_BASE_DERIVED_OWNER, forwardToBaseDerivedOwner},
    {MSG_ITEM_GET_BASE_DERIVED, getBaseDerived},
    {MSG_ITEM_TO_OWNER_D, toOwner},
    {MSG_STORE_CREATE_CALCULATED_ITEM, createCalculatedItem},
    {MSG_ITEM_GET_SOURCE_INPUT_INDEX, itemValue<&Item::sourceInputIndex, -1>},
    {MSG_STORE_REFRESH_ALL, refreshAll},
    {MSG_ITEM_TO_OWNER_E, toOwner},
    {MSG_ITEM_GET_TITLE, itemRecordAnswer<ItemTextBuffer, &Item::appendChainTitle, -1>},
    {MSG_ITEM_BROADCAST, broadcast},
    {MSG_ITEM_RELAY_TO_SUBSCRIBERS, relayToSubscribers},
};

constexpr bool idsAreUnique()
{
    for (size_t i = 0; i < std::size(kRows); ++i)
        for (size_t j = i + 1; j < std::size(kRows); ++j)
            if (kRows[i].id == kRows[j].id)
                return false;
    return true;
}
static_assert(idsAreUnique(), "a message id has two rows in the store's bus table");

// The rows by id, for the look-up of every message.
const std::vector<Row>& rowsById()
{
    static const std::vector<Row> rows = [] {
        std::vector<Row> sorted(std::begin(kRows), std::end(kRows));
        std::sort(sorted.begin(), sorted.end(), [](const Row& a, const Row& b) { return a.id < b.id; });
        return sorted;
    }();
    return rows;
}

} // namespace

const std::vector<int>& CFxCoreData::MessageIds()
{
    static const std::vector<int> ids = [] {
        std::vector<int> out;
        out.reserve(std::size(kRows));
        for (const Row& row : kRows)
            out.push_back(row.id);
        return out;
    }();
    return ids;
}

int CFxCoreData::Dispatch(int id, intptr_t first, intptr_t second)
{
    struct Scope {
        CFxCoreData& store;
        explicit Scope(CFxCoreData& s) : store(s) { ++store.m_depth; }
        ~Scope()
        {
            if (--store.m_depth == 0)
                store.RunDeferred();
        }
    } scope(*this);
    return Handle(id, first, second);
}

int CFxCoreData::Handle(int id, intptr_t first, intptr_t second)
{
    const std::vector<Row>& rows = rowsById();
    const auto row = std::lower_bound(rows.begin(), rows.end(), id, [](const Row& r, int wanted) { return r.id < wanted; });
    if (row == rows.end() || row->id != id)
        return 0;
    return row->handler(StoreMessage {*this, Find(first), id, first, second});
}
