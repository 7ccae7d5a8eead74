// Subscriptions and the passes over an item's graph: calculation, new data, merged states,
// periods, and the messages forwarded to subscribers and owners.
#include "terminal/data/FxCoreData.h"

#include "terminal/data/StoreInternals.h"

#include <algorithm>
#include <cstring>
#include <exception>

using namespace data_store;

namespace {

// Copies a descriptor's texts up to their terminators and zeroes the rest: the same description
// without reading the unused tails of the fields.
void fillDescriptor(DataDescriptor& to, const DataDescriptor& from)
{
    // The lambda copies one UTF-16 field of 255 units. It counts up to 254 nonzero units, copies
    // them and zeroes the rest of the 510 bytes, so a name of 6 units copies 12 bytes and clears
    // 498.
    auto* out = reinterpret_cast<char*>(&to);
    const auto* in = reinterpret_cast<const char*>(&from);
    auto utf16 = [&](size_t offset) {
        size_t units = 0;
        while (units < 254) {
            char16_t c;
            std::memcpy(&c, in + offset + 2 * units, 2);
            if (c == 0)
                break;
            ++units;
        }
        std::memcpy(out + offset, in + offset, 2 * units);
        std::memset(out + offset + 2 * units, 0, 510 - 2 * units);
    };
    utf16(offsetof(DataDescriptor, name));
    // The price type is an 8-bit text of 255 bytes handled the same way: at most 254 bytes are
    // copied and the rest are zeroed.
    const size_t typeLength = strnlen(in + offsetof(DataDescriptor, priceType), 254);
    std::memcpy(out + offsetof(DataDescriptor, priceType), in + offsetof(DataDescriptor, priceType), typeLength);
    std::memset(out + offsetof(DataDescriptor, priceType) + typeLength, 0, 255 - typeLength);
    std::memcpy(out + offsetof(DataDescriptor, period), in + offsetof(DataDescriptor, period), sizeof(DataItemPeriod));
    utf16(offsetof(DataDescriptor, description));
}

// By value: the record's 64-bit fields are packed at 4-byte offsets.
int64_t maxOf(int64_t a, int64_t b) { return a > b ? a : b; }
int64_t minOf(int64_t a, int64_t b) { return a < b ? a : b; }

// Merges an owner's answer S into the merged record M.
void mergeState(MergedStateRecord& m, const MergedStateRecord& s)
{
    // known holds for states 0 to 4 other than ITEM_STATE_NOT_ACTIVE; only records in such a state
    // have their first/last range widened by answers 0 and 4.
    const bool known = m.state >= 0 && m.state <= 4 && m.state != ITEM_STATE_NOT_ACTIVE;
    // An answer of 1 upgrades state 0 to 1 or replaces an inactive record whole, keeping a set
    // flag. Once the state is 2, no later answer changes it, because 0 and 4 only widen a known
    // range.
    switch (s.state) {
    case 0:
        if (m.state == ITEM_STATE_NOT_ACTIVE) {
            m.state = 0;
        } else if (known) {
            m.last = maxOf(m.last, s.last);
            m.first = minOf(m.first, s.first);
        }
        break;
    case 1:
        if (m.state == 0) {
            m.state = 1;
            m.first = minOf(m.first, s.first);
        } else if (m.state == 1) {
            m.first = minOf(m.first, s.first);
        } else if (m.state == ITEM_STATE_NOT_ACTIVE) {
            const int32_t flag = m.flag;
            m = s;
            if (flag == 1)
                m.flag = 1;
        }
        break;
    case 2:
        m.state = 2;
        break;
    case 4:
        if (m.state == ITEM_STATE_NOT_ACTIVE) {
            m.state = 4;
            m.flag = 1;
            m.last = maxOf(m.last, s.last);
            // A first of 0 counts as unset. Merging a first of 100 into an inactive record whose
            // first is 0 gives 100, not 0.
            if (m.first > s.first || m.first == 0)
                m.first = s.first;
        } else if (known) {
            m.last = maxOf(m.last, s.last);
            m.first = minOf(m.first, s.first);
        }
        break;
    default: // 3 and unknown states change nothing
        break;
    }
    // A flag of 1 in any answer sticks in the merged record.
    if (s.flag == 1)
        m.flag = 1;
}

} // namespace

void CFxCoreDataItem::addSubscriber(const SubscriberIdentity* id)
{
    if (!id)
        return;
    const SubscriberIdentity wanted = *id;
    for (CEListNode* node = m_subscribers.Head(); node; node = node->next) {
        auto* s = static_cast<CSubscribeData*>(node->element);
        // Subscribers are keyed by module and user. A live duplicate is not added twice, but an
        // entry marked removed does not block a new one.
        if (!s->removed && s->identity.module == wanted.module && s->identity.user == wanted.user)
            return;
    }
    auto* subscriber = new CSubscribeData(wanted, 0);
    if (m_subscribers.Append(subscriber, true) != 0)
        delete subscriber;
}

void CFxCoreDataItem::removeSubscriber(const SubscriberIdentity* id, bool purge)
{
    CFxCoreDataItem* root = chainRoot();
    if (id) {
        const SubscriberIdentity wanted = *id;
        for (CEListNode* node = m_subscribers.Head(); node;) {
            CEListNode* next = node->next;
            auto* s = static_cast<CSubscribeData*>(node->element);
            // Every entry with the key is taken, marked ones included. While a message is handled
            // they are only marked, since passes walk the list by count.
            if (s->identity.module == wanted.module && s->identity.user == wanted.user) {
                if (m_store.Nested()) {
                    s->removed = true;
                    m_store.Defer(this);
                } else {
                    m_subscribers.RemoveNode(node);
                }
            }
            node = next;
        }
    }
    if (!purge)
        return;
    // Purging unlinks the item from its graph. While nested, this is flagged and done later by
    // FinishPending.
    if (m_store.Nested()) {
        m_unlinkPending = true;
        m_store.Defer(this);
    } else {
        unlink(nullptr);
    }
    // The root was taken before the unlink, which can clear this item's sources. It is then asked
    // to report the merged state of its dependants.
    if (root)
        root->reportMergedState(MSG_ITEM_REPORT_STATE_ON_UNLINK);
}

void CFxCoreDataItem::unlink(CFxCoreDataItem* dropDependant)
{
    // When called by a dependant, this first drops that dependant if it still lists this item in
    // its m_dependencyOf.
    if (dropDependant && std::find(dropDependant->m_dependencyOf.begin(), dropDependant->m_dependencyOf.end(), this) !=
                             dropDependant->m_dependencyOf.end())
        RemoveDependant(dropDependant);
    // The unlink stops while the item is still in use. Otherwise it spreads to each item listed in
    // m_dependencyOf, and then the sources are cleared.
    if (!isUnused())
        return;
    // A copy is taken because each nested unlink can remove entries from the vector being walked.
    const std::vector<CFxCoreDataItem*> of = m_dependencyOf;
    for (CFxCoreDataItem* item : of)
        item->unlink(this);
    ClearSources();
}

void CFxCoreDataItem::FinishPending()
{
    m_pending = false;
    for (CEListNode* node = m_subscribers.Head(); node;) {
        CEListNode* next = node->next;
        if (static_cast<CSubscribeData*>(node->element)->removed)
            m_subscribers.RemoveNode(node);
        node = next;
    }
    // Marked studies are gathered first and detached afterwards, each found again with FindNode,
    // so the list is not walked while its nodes are removed.
    std::vector<CFxCoreSahpeItem*> removed;
    for (CEListNode* node = m_lineStudies.Head(); node; node = node->next) {
        auto* study = static_cast<CFxCoreSahpeItem*>(node->element);
        if (study->removed)
            removed.push_back(study);
    }
    for (CFxCoreSahpeItem* study : removed) {
        if (CEListNode* node = m_lineStudies.FindNode(study)) {
            m_lineStudies.DetachNode(node);
            delete node;
            DeleteStudy(study, study->notify);
        }
    }
    // An item left unused by the removals above is unlinked as well, even without the pending
    // flag.
    if (m_unlinkPending || isUnused()) {
        m_unlinkPending = false;
        unlink(nullptr);
    }
}


// ---- passes ----------------------------------------------------------------------------------

void CFxCoreDataItem::SubscriberPass(int id, intptr_t record, bool fillNewData, const ChangeRecord* change,
                                     std::function<void(intptr_t)> beforeSend,
                                     std::function<void(intptr_t)> afterSend)
{
    // Nodes are never unlinked while a message is being handled (removals are marked), so the
    // first count nodes are the subscribers of the moment the pass began.
    int32_t count = m_subscribers.Size();
    for (CEListNode* node = m_subscribers.Head(); node && count > 0; node = node->next, --count) {
        auto* s = static_cast<CSubscribeData*>(node->element);
        // Module 0 marks the placeholder added by broadcastToSubscribers, which never receives a
        // message.
        if (s->removed || s->identity.module == 0)
            continue;
        if (fillNewData) {
            // Filled fresh for every delivery on the stack: the subscriber has it for the call.
            NewDataRecord record;
            fillDescriptor(record.descriptor, m_descriptor);
            record.item = m_handle;
            record.module = s->identity.module;
            record.user = s->identity.user;
            record.change = *change;
            m_store.Host().Send(s->identity.module, id, reinterpret_cast<intptr_t>(&record), 0);
            continue;
        }
        // The hooks run around each send, not once per pass, and each receives the record.
        if (beforeSend)
            beforeSend(record);
        // These messages carry the subscriber's user as the first parameter and the caller's
        // record unchanged as the second.
        m_store.Host().Send(s->identity.module, id, intptr_t(s->identity.user), record);
        if (afterSend)
            afterSend(record);
    }
    // Subscribers marked meanwhile go when the outermost message ends (CFxCoreData::RunDeferred).
}

void CFxCoreDataItem::notifyLineStudies(int32_t argument)
{
    // No study callbacks run while the host's saving flag is set.
    if (m_store.Host().SavingFlag())
        return;
    int32_t count = m_lineStudies.Size();
    for (CEListNode* node = m_lineStudies.Head(); node && count > 0; node = node->next, --count) {
        auto* study = static_cast<CFxCoreSahpeItem*>(node->element);
        if (study->removed || !study->callback)
            continue;
        reinterpret_cast<LineStudyCallback>(study->callback)(study->identity.handle, argument);
    }
}

void CFxCoreDataItem::calculate(int32_t argument, int32_t flag)
{
    // The owner's callback runs first, and the line studies are told only for flag 1. Both need an
    // owner subscription with a callback, but dependants are calculated either way.
    if (m_ownerSubscription && m_ownerSubscription->callback) {
        reinterpret_cast<ItemCalculateFunction>(m_ownerSubscription->callback)(ownerUser(), argument);
        if (flag == 1)
            notifyLineStudies(argument);
    }
    const std::vector<CFxCoreDataItem*> dependants = Dependants();
    const int count = int(dependants.size());
    // Argument 1 uses an OpenMP loop pinned to one thread. An exception may not leave the loop
    // body, so the first one is kept and rethrown after the loop, and any later ones are dropped.
    if (argument == 1 && count > 0) {
        std::exception_ptr failure;
#pragma omp parallel for schedule(static) num_threads(1)
        for (int i = 0; i < count; ++i) {
            try {
                dependants[size_t(i)]->calculate(argument, flag);
            } catch (...) {
                if (!failure)
                    failure = std::current_exception();
            }
        }
        if (failure)
            std::rethrow_exception(failure);
    } else {
        for (CFxCoreDataItem* dependant : dependants)
            dependant->calculate(argument, flag);
    }
}

void CFxCoreDataItem::calculateDependants(int32_t argument)
{
    // Unlike calculate, this skips the item's own callback: its studies are told, then each
    // dependant is calculated with flag 1.
    notifyLineStudies(argument);
    for (CFxCoreDataItem* dependant : Dependants())
        dependant->calculate(argument, 1);
}

void CFxCoreDataItem::PrefetchMembers() const
{
    // The lines a pass reads first: the members and the descriptor's name, type and period.
    const char* self = reinterpret_cast<const char*>(this);
    const char* d = reinterpret_cast<const char*>(&m_descriptor);
    // The loop steps 64 bytes at a time, one cache line each, from the object's start up to the
    // descriptor.
    for (const char* line = self; line < d; line += 64)
        __builtin_prefetch(line);
    __builtin_prefetch(d);
    __builtin_prefetch(d + offsetof(DataDescriptor, priceType));
    __builtin_prefetch(d + offsetof(DataDescriptor, priceType) + 16);
    __builtin_prefetch(d + offsetof(DataDescriptor, period));
}

void CFxCoreDataItem::PrefetchLinked(int stage) const
{
    // Then what the members point to: the owner's subscription and the first subscriber's node,
    // and once that has arrived, the subscriber itself.
    CEListNode* node = m_subscribers.Head();
    // Stage 0 asks for pointers held in the object itself. Stage 1 reads node->element, so it is
    // meant to run after stage 0 has brought the node in.
    if (stage == 0) {
        __builtin_prefetch(m_ownerSubscription.get());
        if (node)
            __builtin_prefetch(node);
    } else if (node) {
        __builtin_prefetch(node->element);
    }
}

void CFxCoreDataItem::propagateNewData(const ChangeRecord& change)
{
    // Each subscriber gets a freshly filled new-data record. Then each dependant is calculated
    // with the change's mode and propagates further, depth first.
    SubscriberPass(MSG_ITEM_NEW_DATA, 0, true, &change);
    const std::vector<CFxCoreDataItem*> dependants = Dependants();
    // Wide graphs live beyond the nearest caches: ask for the next items' lines early.
    constexpr size_t near = 3, middle = 8, far = 16;
    // Each item is prefetched 16 steps ahead, linked at 8 and subscriber at 3. For example, item
    // 16 has its members fetched at i=0, stage 0 at i=8, stage 1 at i=13, and is calculated at
    // i=16.
    for (size_t i = 0; i < dependants.size(); ++i) {
        if (i + far < dependants.size())
            dependants[i + far]->PrefetchMembers();
        if (i + middle < dependants.size())
            dependants[i + middle]->PrefetchLinked(0);
        if (i + near < dependants.size())
            dependants[i + near]->PrefetchLinked(1);
        dependants[i]->calculate(change.mode, 1);
        dependants[i]->propagateNewData(change);
    }
}

void CFxCoreDataItem::reportMergedState(int id)
{
    // The first answer is taken whole and later ones are merged in with mergeState. With no
    // dependants, nothing is sent to the owner.
    MergedStateRecord merged {};
    bool any = false;
    for (CFxCoreDataItem* dependant : Dependants()) {
        MergedStateRecord answer {};
        dependant->SendOwner(MSG_ITEM_ASK_OWNER_STATE, reinterpret_cast<intptr_t>(&answer));
        if (!any)
            merged = answer;
        else
            mergeState(merged, answer);
        any = true;
    }
    if (any)
        SendOwner(id, reinterpret_cast<intptr_t>(&merged));
}

void CFxCoreDataItem::reportStateToRoots()
{
    std::vector<CFxCoreDataItem*> seen;
    std::vector<CFxCoreDataItem*> roots;
    // The walk goes up through sources, depth first. seen stops cycles and repeats, and items
    // without sources are collected as roots, each reported once.
    std::function<void(CFxCoreDataItem*)> walk = [&](CFxCoreDataItem* item) {
        if (std::find(seen.begin(), seen.end(), item) != seen.end())
            return;
        seen.push_back(item);
        if (item->m_sources.Size() == 0) {
            roots.push_back(item);
            return;
        }
        for (CFxInData* source : item->Sources())
            if (source->item)
                walk(source->item);
    };
    walk(this);
    for (CFxCoreDataItem* root : roots)
        root->reportMergedState(MSG_ITEM_REPORT_STATE);
}

void CFxCoreDataItem::setPeriod(const DataItemPeriod* code)
{
    if (!code)
        return;
    const DataItemPeriod given = *code;
    // Derived items write the given period into each owner input's descriptor, and stand-alone
    // items write the period taken from their sources. Other kinds change no entry, but the given
    // period still goes on to every dependant.
    if (m_kind == ITEM_KIND_DERIVED) {
        for (CEListNode* node = m_ownerInputs.Head(); node; node = node->next)
            if (OwnerInputEntry* entry = static_cast<CFxInData*>(node->element)->entry)
                setPeriodOf(entry->descriptor, given);
    } else if (m_kind == ITEM_KIND_STANDALONE) {
        const DataItemPeriod value = SourcesPeriod();
        for (CEListNode* node = m_ownerInputs.Head(); node; node = node->next)
            if (OwnerInputEntry* entry = static_cast<CFxInData*>(node->element)->entry)
                setPeriodOf(entry->descriptor, value);
    }
    for (CFxCoreDataItem* dependant : Dependants())
        dependant->setPeriod(&given);
}

void CFxCoreDataItem::getPeriod(DataItemPeriod* out)
{
    if (!out)
        return;
    if (m_kind == ITEM_KIND_BASE) {
        *out = periodOf(m_descriptor);
        return;
    }
    // Non-base items take the period from their first source: a derived item reads that source's
    // descriptor, and others ask the source in turn. With no usable source, out is left as it was.
    if (m_sources.Size() == 0)
        return;
    CFxCoreDataItem* source = static_cast<CFxInData*>(m_sources.First())->item;
    if (!source || source == this)
        return;
    if (m_kind == ITEM_KIND_DERIVED)
        *out = periodOf(source->m_descriptor);
    else
        source->getPeriod(out);
}


// ---- forwarding ------------------------------------------------------------------------------

void CFxCoreDataItem::notifySubscriberTree(int id, std::vector<CFxCoreDataItem*>* visited)
{
    // A top-level call uses its own visited list. Nested calls share the caller's list, so each
    // item in the tree is notified once.
    std::vector<CFxCoreDataItem*> own;
    if (!visited)
        visited = &own;
    if (std::find(visited->begin(), visited->end(), this) != visited->end())
        return;
    visited->push_back(this);
    SubscriberPass(id, m_handle, false, nullptr);
    for (CFxCoreDataItem* dependant : Dependants())
        dependant->notifySubscriberTree(id, visited);
}

int CFxCoreDataItem::forwardToSubscriberTree(SubscriberTreeRecord* record)
{
    if (!record)
        return 1;
    std::vector<CFxCoreDataItem*> visited;
    std::function<void(CFxCoreDataItem*)> visit = [&](CFxCoreDataItem* item) {
        if (std::find(visited.begin(), visited.end(), item) != visited.end())
            return;
        visited.push_back(item);
        const intptr_t handle = item->m_handle;
        // The item's handle is written over the record's first word before that item's pass, so
        // each subscriber receives the handle of the item it subscribed to.
        std::memcpy(record, &handle, sizeof handle);
        item->SubscriberPass(MSG_ITEM_FORWARD_TO_SUBSCRIBER_TREE, reinterpret_cast<intptr_t>(record), false, nullptr);
        for (CFxCoreDataItem* dependant : item->Dependants())
            visit(dependant);
    };
    visit(this);
    // Only a null record returns 1; otherwise the result is 0, whatever the subscribers do.
    return 0;
}

void CFxCoreDataItem::forwardToSubscribers(intptr_t record)
{
    SubscriberPass(MSG_ITEM_FORWARD_TO_SUBSCRIBERS, record, false, nullptr);
}

void CFxCoreDataItem::broadcastToSubscribers(intptr_t record)
{
    // The placeholder has module 0, so the pass skips it. Removing it afterwards with purge also
    // removes any other entries keyed {0,0}, runs the unlink path and reports merged state to the
    // chain root.
    const SubscriberIdentity placeholder {0, 0};
    auto* keep = new CSubscribeData(placeholder, 0);
    if (m_subscribers.Append(keep, true) != 0) {
        delete keep;
        return;
    }
    SubscriberPass(MSG_ITEM_BROADCAST_NOTIFY, record, false, nullptr);
    removeSubscriber(&placeholder, true);
}

int CFxCoreDataItem::forward3229ToSubscribers(intptr_t record)
{
    if (!record)
        return 1;
    SubscriberPass(MSG_ITEM_SUBSCRIBER_RELAY, record, false, nullptr);
    return 0;
}

int CFxCoreDataItem::sendToOwner(int id, intptr_t record)
{
    SendOwner(id, record);
    return 0;
}

void CFxCoreDataItem::forward3153ToDerivedOwner(intptr_t record)
{
    std::vector<CFxCoreDataItem*> seen;
    // The walk follows each item's first non-null source until it reaches a derived item, which
    // sends the record to its owner. A repeated item or one without sources ends the walk with
    // nothing sent.
    for (CFxCoreDataItem* item = this; item;) {
        if (std::find(seen.begin(), seen.end(), item) != seen.end())
            return;
        seen.push_back(item);
        if (item->m_kind == ITEM_KIND_DERIVED) {
            item->SendOwner(MSG_ITEM_FORWARD_TO_DERIVED_OWNER, record);
            return;
        }
        CFxCoreDataItem* next = nullptr;
        for (CEListNode* node = item->m_sources.Head(); node && !next; node = node->next)
            next = static_cast<CFxInData*>(node->element)->item;
        item = next;
    }
}

int CFxCoreDataItem::forwardRecordToOwner(int id, const ForwardRecord16* record)
{
    ForwardRecord16 copy;
    // The record is copied so the caller's stays unchanged; only the copy's item field is replaced
    // with the owner's user word.
    std::memcpy(&copy, record, sizeof copy);
    copy.item = intptr_t(ownerUser());
    return m_store.Host().Send(ownerModule(), id, reinterpret_cast<intptr_t>(&copy), 0);
}

int CFxCoreDataItem::forward4023ToOwner(intptr_t record)
{
    return m_store.Host().Send(ownerModule(), MSG_ITEM_OWNER_REQUEST_FORWARDED, record, 0);
}

int CFxCoreDataItem::sendPairToOwner(CFxCoreDataItem* a)
{
    // Both items must share an owner module; otherwise 0 is returned and nothing is sent.
    if (!a || a->ownerModule() != ownerModule())
        return 0;
    OwnerWordPair pair {ownerUser(), a->ownerUser()};
    return m_store.Host().Send(ownerModule(), MSG_ITEM_SEND_PAIR_TO_OWNER, reinterpret_cast<intptr_t>(&pair), 0);
}

