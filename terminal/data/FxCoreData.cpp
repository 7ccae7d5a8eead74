// The store: creating, finding and deleting items, the saving state, source changes, the passes
// over every item and the deferred work at the end of the outermost message.
#include "terminal/data/FxCoreData.h"

#include "terminal/data/StoreInternals.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>

using namespace data_store;

namespace {

// The core function handed to owners in every item request.
int32_t coreReturnsZero(int32_t, int32_t) { return 0; }

} // namespace

// The store takes ownership of the host, and every message to a module or to the core goes out
// through it.
CFxCoreData::CFxCoreData(std::unique_ptr<DataStoreHost> host)
    : m_host(std::move(host))
{
}

CFxCoreData::~CFxCoreData()
{
    // The core is going away: items are deleted in store order and no module is told.
    m_destroying = true;
    // The table is cleared before the list so that Find returns null for every handle while the
    // items are being destroyed.
    m_table.clear();
    // m_items owns the items, so clearing it destroys them.
    m_items.Clear();
}

// Handle 0 never maps to an item. A handle of an item deleted during a callback also comes back
// null, which is how callers notice that an item went away under them.
CFxCoreDataItem* CFxCoreData::Find(intptr_t handle) const
{
    if (!handle)
        return nullptr;
    const auto it = m_table.find(handle);
    return it == m_table.end() ? nullptr : it->second;
}

std::vector<CFxCoreDataItem*> CFxCoreData::Items() const
{
    return elementsOf<CFxCoreDataItem>(m_items);
}

// Passes iterate this snapshot and look each handle up again with Find, so an item deleted earlier
// in the pass is skipped rather than used after it is freed.
std::vector<intptr_t> CFxCoreData::Handles() const
{
    std::vector<intptr_t> out;
    out.reserve(size_t(m_items.Size()));
    for (CEListNode* node = m_items.Head(); node; node = node->next)
        out.push_back(static_cast<CFxCoreDataItem*>(node->element)->Handle());
    return out;
}

// A nonzero result from Append is turned into std::bad_alloc. The table entry is written only
// after the list accepted the item, so the list and the table hold the same items.
void CFxCoreData::AppendItem(CFxCoreDataItem* item)
{
    if (m_items.Append(item, true) != 0)
        throw std::bad_alloc();
    m_table[item->Handle()] = item;
}

// A linear scan in creation order that returns the first base item of this owner with the same
// descriptor. Creating a derived item reuses that base instead of asking the owner for a second
// one.
CFxCoreDataItem* CFxCoreData::FindBase(intptr_t owner, const DataDescriptor* descriptor) const
{
    for (CEListNode* node = m_items.Head(); node; node = node->next) {
        auto* item = static_cast<CFxCoreDataItem*>(node->element);
        if (item->Kind() == ITEM_KIND_BASE && item->ownerModule() == owner &&
            isSameDescriptor(&item->Descriptor(), descriptor))
            return item;
    }
    return nullptr;
}

CFxCoreDataItem* CFxCoreData::FindItemByNumber(int32_t number) const
{
    for (CEListNode* node = m_items.Head(); node; node = node->next) {
        auto* item = static_cast<CFxCoreDataItem*>(node->element);
        if (item->number() == number)
            return item;
    }
    return nullptr;
}

// The owner is asked, through a zeroed ItemRequest, to accept the item and fill in its user, group
// request, calculation function and descriptor. The caller takes ownership of the result and must
// append it itself.
CFxCoreDataItem* CFxCoreData::NewItem(intptr_t owner, DataDescriptor* descriptor, int32_t kind, int32_t number,
                                      CFxCoreDataItem* base, int32_t word1, int32_t word2, const char* block,
                                      int32_t word3)
{
    auto item = std::make_unique<CFxCoreDataItem>(*this, kind, number);
    std::vector<OwnerInputEntry*> baseInputs;
    if (base)
        for (CEListNode* node = base->m_ownerInputs.Head(); node; node = node->next)
            baseInputs.push_back(static_cast<CFxInData*>(node->element)->entry);
    // The record points into baseInputs, so the vector must stay unchanged until Send returns. It
    // is passed to the owner only when a base is given.
    InputListRecord inputs {int32_t(baseInputs.size()), reinterpret_cast<intptr_t>(baseInputs.data())};

    auto request = std::make_unique<ItemRequest>();
    // The request is zeroed first so that every field not set here reads as zero, including user,
    // whose zero means the owner refused.
    std::memset(static_cast<void*>(request.get()), 0, sizeof(ItemRequest));
    request->descriptor = *descriptor;
    request->kind = kind;
    request->inputs = base ? reinterpret_cast<intptr_t>(&inputs) : 0;
    request->coreFunction = reinterpret_cast<intptr_t>(&coreReturnsZero);
    request->item = item->Handle();
    request->creatorWord2 = word2;
    request->creatorWord1 = word1;
    if (block)
        std::memcpy(request->creatorBlock, block, sizeof request->creatorBlock);
    request->creatorWord3 = word3;
    m_host->Send(owner, MSG_ITEM_ASK_BASE_ITEM, reinterpret_cast<intptr_t>(request.get()), 0);
    // On a refusal the unique_ptr frees the unregistered item.
    if (request->user == 0)
        return nullptr;

    item->m_groupRequest = item->m_groupKey = int64_t(request->groupRequest);
    // A numbered item asking for group 1 starts ungrouped at -1, like a new item. For example,
    // number 5 with group request 1 gives -1, while a base item (number 0) keeps 1.
    if (number != 0 && request->groupRequest == 1)
        item->m_groupRequest = item->m_groupKey = -1;
    item->m_ownerSubscription =
        std::make_unique<CSubscribeData>(SubscriberIdentity {owner, request->user}, request->calculate);
    // The owner's description is written back into the caller's descriptor as well as into the
    // item.
    std::memcpy(descriptor->description, request->descriptor.description, sizeof descriptor->description);
    item->m_descriptor = request->descriptor;
    // A derived item takes each owner input of its base as a source, in the base's order.
    if (base)
        for (OwnerInputEntry* entry : baseInputs)
            item->AddSource(base, entry);
    item->ReadOwnerInputs();
    const DataItemPeriod period = periodOf(request->descriptor);
    item->setPeriod(&period);
    return item.release();
}

// Returns an existing item, a new one or null when the owner refuses. Outside saving mode 1 a
// saved number is used only while the undo system is busy.
CFxCoreDataItem* CFxCoreData::CreateItem(CreateItemRecord* record)
{
    if (!record || !record->owner)
        return nullptr;
    const intptr_t owner = record->owner;
    const int32_t tag = m_mode == 1 ? 1 : 0;
    int32_t saved = record->savedNumber;
    if (m_mode != 1 && !UndoBusy())
        saved = 0;
    int32_t number = 0;
    // With no saved number, an item made in mode 1 waits for SetMode to number it. Otherwise it
    // takes the next counter value.
    if (saved <= 0) {
        number = m_mode == 1 ? ITEM_NUMBER_WAITING : ++m_counter;
    } else {
        // Only items tagged in mode 1 carry a nonzero tag, so this reuse happens only in mode 1: a
        // repeated request with the same saved number gets the item made the first time.
        for (CEListNode* node = m_items.Head(); node; node = node->next) {
            auto* item = static_cast<CFxCoreDataItem*>(node->element);
            if (item->m_restoreTag != 0 && item->m_restoreTag == tag && item->m_savedNumber == saved)
                return item;
        }
        // The counter is moved past the saved number. For example, counter 7 and saved 12 give
        // counter 12 and number 13.
        if (m_counter < saved)
            m_counter = saved;
        number = ++m_counter;
    }

    int32_t mode = 0;
    // The owner picks the kind: modes 1 and 2 make a derived item on a shared base, and any other
    // answer makes a stand-alone item.
    m_host->Send(owner, MSG_ITEM_ASK_CREATE_MODE, reinterpret_cast<intptr_t>(&mode), 0);
    CFxCoreDataItem* made = nullptr;
    if (mode == 1 || mode == 2) {
        CFxCoreDataItem* base = FindBase(owner, &record->descriptor);
        if (!base) {
            base = NewItem(owner, &record->descriptor, ITEM_KIND_BASE, 0, nullptr, record->creatorWord1, 0,
                           record->creatorBlock, record->creatorWord3);
            if (!base)
                return nullptr;
            AppendItem(base);
            // The owner may delete the new base from inside this callback, so it is looked up
            // again before use.
            base->SendOwner(MSG_ITEM_ADDED, 0);
            if (!Contains(base->Handle()))
                return nullptr;
        }
        const intptr_t baseHandle = base->Handle();
        made = NewItem(owner, &record->descriptor, ITEM_KIND_DERIVED, number, base, record->creatorWord1,
                       record->creatorWord2, record->creatorBlock, record->creatorWord3);
        if (!made)
            return nullptr;
        if (Find(baseHandle) != base) { // gone while the owner answered
            delete made;
            return nullptr;
        }
        base->AddDependant(made);
        // Outside mode 1, the base reports its merged state now that it has another dependant.
        if (base->Kind() == ITEM_KIND_BASE && m_mode != 1)
            base->reportMergedState(MSG_ITEM_REPORT_STATE);
    } else {
        // Stand-alone items get no creator words 1 and 2.
        made = NewItem(owner, &record->descriptor, ITEM_KIND_STANDALONE, number, nullptr, 0, 0, record->creatorBlock,
                       record->creatorWord3);
        if (!made)
            return nullptr;
    }
    // The item is appended before MSG_ITEM_ADDED, so the owner can already find it by handle.
    AppendItem(made);
    made->m_restoreTag = tag;
    // The saved number is kept only in mode 1, where the reuse scan above can match it.
    if (tag != 0)
        made->m_savedNumber = saved;
    made->SendOwner(MSG_ITEM_ADDED, 0);
    return made;
}

// The owner has already answered the request in the record, so no question is sent and the owner
// is not told the item was added. Only a zero user is refused.
CFxCoreDataItem* CFxCoreData::CreateCalculatedItem(CalculatedItemRecord* record)
{
    if (!record || record->request.user == 0)
        return nullptr;
    auto item = std::make_unique<CFxCoreDataItem>(*this, ITEM_KIND_STANDALONE, ITEM_NUMBER_CALCULATED);
    item->m_groupRequest = item->m_groupKey = int64_t(record->request.groupRequest);
    item->m_ownerSubscription = std::make_unique<CSubscribeData>(
        SubscriberIdentity {record->owner, record->request.user}, record->request.calculate);
    item->m_descriptor = record->request.descriptor;
    item->ReadOwnerInputs();
    const DataItemPeriod period = periodOf(record->request.descriptor);
    item->setPeriod(&period);
    CFxCoreDataItem* made = item.release();
    AppendItem(made);
    return made;
}

// Does nothing if the item is not in the store. The item leaves the list and the table before any
// callback, so re-entrant messages cannot find it.
void CFxCoreData::DeleteItem(CFxCoreDataItem* item, bool tell)
{
    CEListNode* node = m_items.FindNode(item);
    if (!node)
        return;
    m_items.DetachNode(node);
    delete node;
    m_table.erase(item->Handle());
    // Every remaining item drops its links to this one before the owner hears of the deletion.
    for (CEListNode* n = m_items.Head(); n; n = n->next)
        static_cast<CFxCoreDataItem*>(n->element)->DropLinksTo(item);
    // The item is freed when this function returns, after its lists are emptied.
    std::unique_ptr<CFxCoreDataItem> owned(item);
    // The owner is told only when asked for and while the core is not stopping.
    if (tell && !m_host->Stopping())
        item->SendOwner(MSG_ITEM_DESTROYED, 0);
    item->m_ownerSubscription.reset();
    // The head is read again on each turn, and each study is detached before DeleteStudy, so
    // re-entrant calls made by the study do not find it in the list.
    while (CEListNode* study = item->m_lineStudies.Head()) {
        auto* element = static_cast<CFxCoreSahpeItem*>(study->element);
        item->m_lineStudies.DetachNode(study);
        delete study;
        item->DeleteStudy(element, tell && element->notify);
    }
    item->m_subscribers.Clear();
    item->m_sources.Clear();
    item->m_ownerInputs.Clear();
    item->m_dependants.Clear();
    item->m_dependantsInOrder.clear();
}

// Walks a snapshot and deletes items that still exist and have neither dependants nor subscribers,
// telling their owners.
void CFxCoreData::PurgeNow()
{
    for (intptr_t handle : Handles()) {
        CFxCoreDataItem* item = Find(handle);
        if (!item || !item->isUnused())
            continue;
        item->unlink(nullptr);
        DeleteItem(item, true);
    }
}

// Inside a nested message the purge is only recorded. RunDeferred carries it out at the end of the
// outermost message.
void CFxCoreData::PurgeUnused()
{
    if (Nested()) {
        m_purgePending = true;
        return;
    }
    PurgeNow();
}

// The m_pending flag keeps an item from being queued twice. Storing handles lets RunDeferred skip
// items deleted before their turn.
void CFxCoreData::Defer(CFxCoreDataItem* item)
{
    if (item->m_pending)
        return;
    item->m_pending = true;
    m_deferred.push_back(item->Handle());
}

// m_running keeps this from re-entering itself. The loop repeats until no purge and no deferred
// item remain, because FinishPending may queue more work.
void CFxCoreData::RunDeferred()
{
    if (m_running || m_destroying)
        return;
    m_running = true;
    ++m_depth;
    try {
        while (m_purgePending || !m_deferred.empty()) {
            if (m_purgePending) {
                m_purgePending = false;
                PurgeNow();
            }
            std::vector<intptr_t> handles;
            // Each round takes the current batch, so items deferred during it land in a fresh
            // vector for the next round.
            handles.swap(m_deferred);
            for (intptr_t handle : handles)
                if (CFxCoreDataItem* item = Find(handle))
                    item->FinishPending();
        }
    } catch (...) {
    }
    --m_depth;
    m_running = false;
}

// A null record gives 1.
int CFxCoreData::SetMode(const SavingStateRecord* record)
{
    if (!record)
        return 1;
    const SavingStateRecord state = *record;
    bool report = false;
    // Leaving mode 1 clears every restore tag and saved number, so later requests no longer match
    // old items. A second field of 0 also makes every item without sources report its merged
    // state.
    if (m_mode == 1 && state.on == 0) {
        for (CFxCoreDataItem* item : Items())
            if (item->m_restoreTag == 1) {
                item->m_restoreTag = 0;
                item->m_savedNumber = 0;
            }
        report = state.second == 0;
    }
    m_mode = state.on;
    if (report)
        for (intptr_t handle : Handles())
            if (CFxCoreDataItem* item = Find(handle); item && !item->HasSources())
                item->reportMergedState(MSG_ITEM_REPORT_STATE);
    // Waiting items are numbered in creation order on every call. For example, counter 4 and two
    // waiting items give numbers 5 and 6.
    for (intptr_t handle : Handles())
        if (CFxCoreDataItem* item = Find(handle); item && item->m_number == ITEM_NUMBER_WAITING)
            item->m_number = ++m_counter;
    return 0;
}

// Only derived items change source. Returns 0 when there is nothing to do or the change succeeded,
// and 1 when the base was refused or an item vanished during a callback.
int CFxCoreData::ChangeSource(CFxCoreDataItem* item, const DataDescriptor* given)
{
    if (!item || !given || item->Kind() != ITEM_KIND_DERIVED)
        return 0;
    DataDescriptor wanted;
    std::memcpy(&wanted, given, sizeof wanted);
    const DataDescriptor& old = item->m_descriptor;
    const DataItemPeriod oldPeriod = periodOf(old), newPeriod = periodOf(wanted);
    // Names match byte for byte or through nameOf. Periods match on unit, and the length is
    // compared only for unit 'I': 'I' with 5 against 'I' with 15 differs, but other units ignore
    // the length.
    const bool sameName = std::memcmp(old.name, wanted.name, sizeof old.name) == 0 ||
                          nameOf(old) == nameOf(wanted);
    const bool sameType = strncmp(old.priceType, wanted.priceType, sizeof old.priceType) == 0;
    const bool samePeriod = oldPeriod.unit == newPeriod.unit &&
                            (oldPeriod.unit != 'I' || oldPeriod.lenPeriod == newPeriod.lenPeriod);
    if (sameName && sameType && samePeriod)
        return 0;
    // When the type differs, ignoring case, the item keeps its old period.
    if (typeOf(old).toUpper() != typeOf(wanted).toUpper())
        setPeriodOf(wanted, oldPeriod);
    item->m_descriptor = wanted;

    // The loop walks a copy, so any changes to m_dependencyOf during the removals do not disturb
    // it.
    const std::vector<CFxCoreDataItem*> of = item->m_dependencyOf;
    for (CFxCoreDataItem* source : of)
        source->RemoveDependant(item);
    item->ClearSources();

    const intptr_t owner = item->ownerModule();
    CFxCoreDataItem* base = FindBase(owner, &wanted);
    if (!base) {
        DataDescriptor request = wanted;
        base = NewItem(owner, &request, ITEM_KIND_BASE, 0, nullptr, 0, 0, nullptr, 0);
        if (!base)
            return 1;
        AppendItem(base);
        base->SendOwner(MSG_ITEM_ADDED, 0);
        if (Find(base->Handle()) != base)
            return 1;
    }
    std::vector<OwnerInputEntry*> inputs;
    for (CEListNode* node = base->m_ownerInputs.Head(); node; node = node->next)
        inputs.push_back(static_cast<CFxInData*>(node->element)->entry);
    InputListRecord list {int32_t(inputs.size()), reinterpret_cast<intptr_t>(inputs.data())};
    auto request = std::make_unique<ItemRequest>();
    std::memset(static_cast<void*>(request.get()), 0, sizeof(ItemRequest));
    // The owner receives the descriptor exactly as given, together with the base's owner inputs.
    std::memcpy(&request->descriptor, given, sizeof(DataDescriptor));
    request->inputs = reinterpret_cast<intptr_t>(&list);
    item->SendOwner(MSG_ITEM_SET_SOURCE, reinterpret_cast<intptr_t>(request.get()));
    if (Find(base->Handle()) != base || Find(item->Handle()) != item)
        return 1;

    base->AddDependant(item);
    // Unlike NewItem, only the base's first owner input becomes a source.
    if (!inputs.empty())
        item->AddSource(base, inputs.front());
    base->reportMergedState(MSG_ITEM_REPORT_STATE);

    if (OwnerInputEntry* entry = item->InputAt(0)) {
        const DataItemPeriod period = periodOf(entry->descriptor);
        item->setPeriod(&period);
        std::vector<CFxCoreDataItem*> seen;
        // Every dependant reachable from the item is told once, even where branches of the graph
        // meet; the seen list stops repeats.
        std::function<void(CFxCoreDataItem*)> tell = [&](CFxCoreDataItem* at) {
            for (CFxCoreDataItem* dependant : at->Dependants()) {
                if (std::find(seen.begin(), seen.end(), dependant) != seen.end())
                    continue;
                seen.push_back(dependant);
                dependant->SendOwner(MSG_ITEM_SET_SOURCE, reinterpret_cast<intptr_t>(entry));
                tell(dependant);
            }
        };
        tell(item);
        item->SubscriberPass(MSG_ITEM_SET_SOURCE, item->Handle(), false, nullptr);
    }
    item->calculate(1, 1);
    item->propagateNewData(ChangeRecord {1, 0, 0});
    return 0;
}

// For each base item: tells its direct dependants' owners, reports state, calculates, notifies the
// line studies of every reachable dependant once, then propagates. Always returns 0.
int CFxCoreData::RecalculateAll(intptr_t record)
{
    for (intptr_t handle : Handles()) {
        CFxCoreDataItem* item = Find(handle);
        if (!item || item->Kind() != ITEM_KIND_BASE)
            continue;
        for (CFxCoreDataItem* dependant : item->Dependants())
            dependant->SendOwner(MSG_STORE_RECALCULATE_ALL, record);
        item->reportStateToRoots();
        item->calculate(1, 0);
        std::vector<CFxCoreDataItem*> seen;
        std::function<void(CFxCoreDataItem*)> studies = [&](CFxCoreDataItem* at) {
            for (CFxCoreDataItem* dependant : at->Dependants()) {
                if (std::find(seen.begin(), seen.end(), dependant) != seen.end())
                    continue;
                seen.push_back(dependant);
                dependant->notifyLineStudies(3);
                studies(dependant);
            }
        };
        studies(item);
        item->propagateNewData(ChangeRecord {1, 0, 0});
    }
    return 0;
}

// Each item still present gets the refresh message and then propagates a change.
void CFxCoreData::RefreshAll()
{
    for (intptr_t handle : Handles()) {
        CFxCoreDataItem* item = Find(handle);
        if (!item)
            continue;
        item->SendOwner(MSG_STORE_REFRESH_ALL, 0);
        item->propagateNewData(ChangeRecord {1, 0, 0});
    }
}

namespace {

// Copies count identities from the list. The result is empty when the list, its pointer or a
// positive count is missing.
std::vector<SubscriberIdentity> identitiesOf(const ItemIdentityList* list)
{
    std::vector<SubscriberIdentity> out;
    if (!list || !list->identities || list->count <= 0)
        return out;
    const auto* ids = reinterpret_cast<const SubscriberIdentity*>(list->identities);
    out.assign(ids, ids + list->count);
    return out;
}

// Subscribers marked as removed but not yet freed do not count.
bool hasSubscriber(const CEList& subscribers, const SubscriberIdentity& id)
{
    for (CEListNode* node = subscribers.Head(); node; node = node->next) {
        auto* s = static_cast<CSubscribeData*>(node->element);
        if (!s->removed && s->identity.module == id.module && s->identity.user == id.user)
            return true;
    }
    return false;
}

} // namespace

// Collects the distinct chain roots of items any listed identity subscribes to. At most capacity
// roots are copied, into either buffer when present, but the full count is returned: 5 roots with
// capacity 3 write 3 and return 5.
int32_t CFxCoreData::FindItemsOfSubscribers(const ItemIdentityList* list, ItemCopyRecord* copy)
{
    std::vector<CFxCoreDataItem*> roots;
    for (const SubscriberIdentity& id : identitiesOf(list))
        for (CFxCoreDataItem* item : Items())
            if (hasSubscriber(item->m_subscribers, id)) {
                CFxCoreDataItem* root = item->chainRoot();
                if (std::find(roots.begin(), roots.end(), root) == roots.end())
                    roots.push_back(root);
            }
    if (copy) {
        const int32_t capacity = copy->capacity;
        auto* descriptors = reinterpret_cast<DataDescriptor*>(copy->descriptors);
        auto* handles = reinterpret_cast<intptr_t*>(copy->items);
        for (int32_t i = 0; i < capacity && size_t(i) < roots.size(); ++i) {
            if (descriptors)
                std::memcpy(&descriptors[i], &roots[size_t(i)]->m_descriptor, sizeof(DataDescriptor));
            if (handles) {
                const intptr_t handle = roots[size_t(i)]->Handle();
                std::memcpy(&handles[i], &handle, sizeof handle);
            }
        }
    }
    return int32_t(roots.size());
}

// Keeps only items whose owner, asked through the first derived item of the base, does not answer
// "not active" and that survived the question.
void CFxCoreData::CollectActiveItems(const ItemIdentityList* list, intptr_t record)
{
    if (!record)
        return;
    std::vector<intptr_t> roots;
    for (const SubscriberIdentity& id : identitiesOf(list))
        for (intptr_t handle : Handles()) {
            CFxCoreDataItem* item = Find(handle);
            if (!item || !hasSubscriber(item->m_subscribers, id))
                continue;
            MergedStateRecord state {};
            item->firstDerivedOfBase()->SendOwner(MSG_ITEM_ASK_OWNER_STATE, reinterpret_cast<intptr_t>(&state));
            if (state.state == ITEM_STATE_NOT_ACTIVE || Find(handle) != item)
                continue;
            const intptr_t root = item->chainRoot()->Handle();
            if (std::find(roots.begin(), roots.end(), root) == roots.end())
                roots.push_back(root);
        }
    for (intptr_t handle : roots) {
        CFxCoreDataItem* root = Find(handle);
        if (!root)
            continue;
        std::vector<CFxCoreDataItem*> ends, seen;
        // Walks sources depth first from the root to the items that have no sources, visiting each
        // item once.
        std::function<void(CFxCoreDataItem*)> walk = [&](CFxCoreDataItem* at) {
            if (std::find(seen.begin(), seen.end(), at) != seen.end())
                return;
            seen.push_back(at);
            if (!at->HasSources()) {
                ends.push_back(at);
                return;
            }
            for (CFxInData* source : at->Sources())
                if (source->item)
                    walk(source->item);
        };
        walk(root);
        // The record is overwritten with each root's descriptor before that root's end items'
        // owners receive it.
        std::memcpy(reinterpret_cast<void*>(record), &root->m_descriptor, sizeof(DataDescriptor));
        for (CFxCoreDataItem* end : ends)
            end->SendOwner(MSG_ITEM_COLLECTED_TO_OWNER, record);
    }
}

