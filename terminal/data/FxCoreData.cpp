#include "terminal/data/FxCoreData.h"

#include "common_data/SharedHelpers.h"
#include "common_data/workdata/XMLWorkData.h"
#include "terminal/util/ValueHelpers.h"

#include <sys/mman.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <exception>
#include <memory>

namespace {

// The core function handed to owners in every item request.
int32_t coreReturnsZero(int32_t, int32_t) { return 0; }

// Owners report their inputs through a count; more than this is not an input list.
constexpr int32_t kMaxInputs = 1 << 16;

DataItemPeriod periodOf(const DataDescriptor& d)
{
    DataItemPeriod p;
    std::memcpy(&p, reinterpret_cast<const char*>(&d) + offsetof(DataDescriptor, period), sizeof p);
    return p;
}

void setPeriodOf(DataDescriptor& d, const DataItemPeriod& p)
{
    std::memcpy(reinterpret_cast<char*>(&d) + offsetof(DataDescriptor, period), &p, sizeof p);
}

PeriodCode codeOf(const DataItemPeriod& p)
{
    PeriodCode c;
    std::memcpy(static_cast<void*>(&c), &p, sizeof c);
    return c;
}

QString nameOf(const DataDescriptor& d)
{
    return boundedUtf16(d.name, 255);
}

QString typeOf(const DataDescriptor& d)
{
    return QString::fromLocal8Bit(d.priceType, qsizetype(strnlen(d.priceType, sizeof d.priceType)));
}

// Copies a descriptor's texts up to their terminators and zeroes the rest: the same description
// without reading the unused tails of the fields.
void fillDescriptor(DataDescriptor& to, const DataDescriptor& from)
{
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
    const bool known = m.state >= 0 && m.state <= 4 && m.state != ITEM_STATE_NOT_ACTIVE;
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
    if (s.flag == 1)
        m.flag = 1;
}

template <class T>
std::vector<T*> elementsOf(const CEList& list)
{
    std::vector<T*> out;
    out.reserve(size_t(list.Size()));
    for (CEListNode* node = list.Head(); node; node = node->next)
        out.push_back(static_cast<T*>(node->element));
    return out;
}

// Appends text to the caller's buffer, never past its capacity less one unit.
class TextAppender {
public:
    explicit TextAppender(ItemTextBuffer* buffer) : m_buffer(buffer)
    {
        int32_t capacity = 0;
        std::memcpy(&capacity, reinterpret_cast<const char*>(buffer) + offsetof(ItemTextBuffer, capacity), 4);
        m_capacity = std::clamp(capacity, 0, ITEM_TEXT_UNITS);
        if (m_capacity < 1)
            return;
        m_length = m_capacity - 1;
        for (int i = 0; i < m_capacity; ++i) {
            char16_t c;
            std::memcpy(&c, Unit(i), 2);
            if (c == 0) {
                m_length = i;
                break;
            }
        }
    }

    void Append(const QString& text)
    {
        if (m_capacity < 1)
            return;
        for (QChar c : text) {
            if (m_length >= m_capacity - 1)
                break;
            const char16_t unit = c.unicode();
            std::memcpy(Unit(m_length++), &unit, 2);
        }
        const char16_t zero = 0;
        std::memcpy(Unit(m_length), &zero, 2);
    }

private:
    char* Unit(int i) { return reinterpret_cast<char*>(m_buffer) + 2 * i; }
    ItemTextBuffer* m_buffer;
    int m_capacity = 0;
    int m_length = 0;
};

} // namespace

// ---- elements --------------------------------------------------------------------------------

CSubscribeData::CSubscribeData(const SubscriberIdentity& id, intptr_t function)
    : identity(id)
    , callback(function)
{
}

CFxInData::CFxInData(CFxCoreDataItem* linked, OwnerInputEntry* input)
    : item(linked)
    , entry(input)
{
    if (entry && linked && entry->item != 0)
        entry->item = linked->Handle();
}

// ---- item ------------------------------------------------------------------------------------

namespace {

// Blocks of item slots. A block is 2 MB and aligned to it, and asked to be backed by one huge
// page where the system allows; freed slots are reused, blocks are kept for the process.
class ItemBlocks {
public:
    void* Take(size_t size)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (size > kSlot)
            return ::operator new(size);
        if (!m_free) {
            void* block = std::aligned_alloc(kBlock, kBlock);
            if (!block)
                throw std::bad_alloc();
#ifdef MADV_HUGEPAGE
            madvise(block, kBlock, MADV_HUGEPAGE);
#endif
            m_blocks.push_back(block);
            for (size_t offset = kBlock; offset >= kSlot; offset -= kSlot) {
                auto* slot = reinterpret_cast<Slot*>(static_cast<char*>(block) + offset - kSlot);
                slot->next = m_free;
                m_free = slot;
            }
        }
        Slot* slot = m_free;
        m_free = slot->next;
        return slot;
    }

    void Give(void* memory) noexcept
    {
        if (!memory)
            return;
        std::lock_guard<std::mutex> lock(m_mutex);
        for (void* block : m_blocks) {
            auto* begin = static_cast<char*>(block);
            if (static_cast<char*>(memory) >= begin && static_cast<char*>(memory) < begin + kBlock) {
                auto* slot = static_cast<Slot*>(memory);
                slot->next = m_free;
                m_free = slot;
                return;
            }
        }
        ::operator delete(memory);
    }

private:
    struct Slot {
        Slot* next;
    };
    static constexpr size_t kBlock = size_t(2) << 20;
    static constexpr size_t kSlot = (sizeof(CFxCoreDataItem) + 63) / 64 * 64;

    std::mutex m_mutex;
    Slot* m_free = nullptr;
    std::vector<void*> m_blocks;
};

[[maybe_unused]] ItemBlocks& itemBlocks()
{
    static ItemBlocks* blocks = new ItemBlocks; // outlives every store, also at exit
    return *blocks;
}

} // namespace

// Under AddressSanitizer every item is its own allocation, so that a use after free shows.
void* CFxCoreDataItem::operator new(size_t size)
{
#ifdef __SANITIZE_ADDRESS__
    return ::operator new(size);
#else
    return itemBlocks().Take(size);
#endif
}

void CFxCoreDataItem::operator delete(void* memory) noexcept
{
#ifdef __SANITIZE_ADDRESS__
    ::operator delete(memory);
#else
    itemBlocks().Give(memory);
#endif
}

CFxCoreDataItem::CFxCoreDataItem(CFxCoreData& store, int32_t kind, int32_t number)
    : m_store(store)
    , m_handle(store.NextHandle())
    , m_kind(kind)
    , m_groupSerial(store.NextGroupSerial())
    , m_number(number)
{
}

CFxCoreDataItem::~CFxCoreDataItem() = default;

intptr_t CFxCoreDataItem::ownerModule() const
{
    return m_ownerSubscription ? m_ownerSubscription->identity.module : 0;
}

int32_t CFxCoreDataItem::ownerUser() const
{
    return m_ownerSubscription ? m_ownerSubscription->identity.user : 0;
}

int CFxCoreDataItem::SendOwner(int id, intptr_t second)
{
    return m_store.Host().Send(ownerModule(), id, intptr_t(ownerUser()), second);
}

std::vector<CFxCoreDataItem*> CFxCoreDataItem::Dependants() const
{
    return m_dependantsInOrder;
}

std::vector<CFxInData*> CFxCoreDataItem::Sources() const
{
    return elementsOf<CFxInData>(m_sources);
}

CFxCoreDataItem* CFxCoreDataItem::chainRoot()
{
    CFxCoreDataItem* item = this;
    while (item->m_sources.Size() > 0) {
        auto* next = static_cast<CFxInData*>(item->m_sources.First())->item;
        if (!next || next == item)
            break;
        item = next;
    }
    return item;
}

CFxCoreDataItem* CFxCoreDataItem::firstDerivedOfBase()
{
    CFxCoreDataItem* item = this;
    while (item->m_sources.Size() > 0) {
        auto* next = static_cast<CFxInData*>(item->m_sources.First())->item;
        if (!next || next == item || next->m_sources.Size() == 0)
            break;
        item = next;
    }
    return item;
}

int32_t CFxCoreDataItem::chainDepth()
{
    int32_t depth = 0;
    for (CFxCoreDataItem* item = this; item->m_sources.Size() > 0; ++depth) {
        auto* next = static_cast<CFxInData*>(item->m_sources.First())->item;
        if (!next || next == item)
            break;
        item = next;
    }
    return depth;
}

bool CFxCoreDataItem::DependsOn(const CFxCoreDataItem* other) const
{
    // Is other this item or reachable through its sources?
    std::vector<const CFxCoreDataItem*> stack {this};
    std::vector<const CFxCoreDataItem*> seen;
    while (!stack.empty()) {
        const CFxCoreDataItem* item = stack.back();
        stack.pop_back();
        if (item == other)
            return true;
        if (std::find(seen.begin(), seen.end(), item) != seen.end())
            continue;
        seen.push_back(item);
        for (CEListNode* node = item->m_sources.Head(); node; node = node->next)
            if (auto* source = static_cast<CFxInData*>(node->element)->item)
                stack.push_back(source);
    }
    return false;
}

void CFxCoreDataItem::AddDependant(CFxCoreDataItem* item)
{
    // The dependant's own list of items it depends on is short: look there.
    if (!item || std::find(item->m_dependencyOf.begin(), item->m_dependencyOf.end(), this) != item->m_dependencyOf.end())
        return;
    if (m_dependants.Append(item, false) != 0)
        return;
    m_dependantsInOrder.push_back(item);
    item->m_dependencyOf.push_back(this);
}

void CFxCoreDataItem::RemoveDependant(CFxCoreDataItem* item)
{
    m_dependants.RemoveElement(item);
    m_dependantsInOrder.erase(std::remove(m_dependantsInOrder.begin(), m_dependantsInOrder.end(), item),
                              m_dependantsInOrder.end());
    auto& of = item->m_dependencyOf;
    of.erase(std::remove(of.begin(), of.end(), this), of.end());
}

void CFxCoreDataItem::AddSource(CFxCoreDataItem* item, OwnerInputEntry* entry)
{
    auto* link = new CFxInData(item, entry);
    if (m_sources.Append(link, true) != 0) {
        delete link;
        return;
    }
    UpdateEntries();
}

void CFxCoreDataItem::ClearSources()
{
    m_sources.Clear();
}

void CFxCoreDataItem::ClearOwnerInputs()
{
    m_ownerInputs.Clear();
}

// Forgets every link to an item that is about to be deleted.
void CFxCoreDataItem::DropLinksTo(CFxCoreDataItem* item)
{
    if (std::find(m_dependantsInOrder.begin(), m_dependantsInOrder.end(), item) != m_dependantsInOrder.end())
        RemoveDependant(item);
    for (CEListNode* node = m_sources.Head(); node;) {
        CEListNode* next = node->next;
        if (static_cast<CFxInData*>(node->element)->item == item)
            m_sources.RemoveNode(node);
        node = next;
    }
    m_dependencyOf.erase(std::remove(m_dependencyOf.begin(), m_dependencyOf.end(), item), m_dependencyOf.end());
}

void CFxCoreDataItem::UpdateEntries()
{
    if (m_ownerInputs.Size() == 0)
        return;
    DataItemPeriod value = periodOf(m_descriptor);
    bool first = true;
    for (CEListNode* node = m_sources.Head(); node; node = node->next) {
        auto* source = static_cast<CFxInData*>(node->element);
        if (!source->item || source->item->m_kind == ITEM_KIND_BASE || !source->entry)
            continue;
        const DataItemPeriod code = periodOf(source->entry->descriptor);
        if (first || periodLess(codeOf(code), codeOf(value)))
            value = code;
        first = false;
    }
    if (m_groupRequest == -1)
        m_groupKey = int64_t(m_groupSerial);
    else if (m_groupRequest == 0 && m_sources.Size() > 0)
        if (auto* source = static_cast<CFxInData*>(m_sources.First())->item)
            m_groupKey = source->m_groupKey;
    const int32_t depth = chainDepth();
    const intptr_t baseDerived = firstDerivedOfBase()->Handle();
    for (CEListNode* node = m_ownerInputs.Head(); node; node = node->next) {
        OwnerInputEntry* entry = static_cast<CFxInData*>(node->element)->entry;
        if (!entry)
            continue;
        entry->chainDepth = depth;
        entry->baseDerived = baseDerived;
        setPeriodOf(entry->descriptor, value);
        entry->groupKey = int32_t(uint32_t(uint64_t(m_groupKey)));
    }
}

void CFxCoreDataItem::ReadOwnerInputs()
{
    int32_t count = 0;
    SendOwner(MSG_ITEM_GET_INPUT_COUNT, reinterpret_cast<intptr_t>(&count));
    if (count > 0) {
        if (count > kMaxInputs)
            throw CoreException("Error memo int CFxCoreDataItem");
        std::vector<OwnerInputEntry*> entries(size_t(count), nullptr);
        InputListRecord list {count, reinterpret_cast<intptr_t>(entries.data())};
        SendOwner(MSG_ITEM_GET_INPUTS, reinterpret_cast<intptr_t>(&list));
        for (OwnerInputEntry* entry : entries) {
            if (!entry)
                continue;
            auto* link = new CFxInData(this, entry);
            if (m_ownerInputs.Append(link, true) != 0) {
                delete link;
                throw CoreException("Error memo int CFxCoreDataItem");
            }
        }
    }
    SendOwner(MSG_ITEM_GET_INPUT_VALUE, reinterpret_cast<intptr_t>(&m_ownerWord));
    UpdateEntries();
}

OwnerInputEntry* CFxCoreDataItem::InputAt(int position) const
{
    auto* link = static_cast<CFxInData*>(m_ownerInputs.At(position));
    return link ? link->entry : nullptr;
}

// ---- subscriptions ---------------------------------------------------------------------------

void CFxCoreDataItem::addSubscriber(const SubscriberIdentity* id)
{
    if (!id)
        return;
    const SubscriberIdentity wanted = *id;
    for (CEListNode* node = m_subscribers.Head(); node; node = node->next) {
        auto* s = static_cast<CSubscribeData*>(node->element);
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
    if (m_store.Nested()) {
        m_unlinkPending = true;
        m_store.Defer(this);
    } else {
        unlink(nullptr);
    }
    if (root)
        root->reportMergedState(MSG_ITEM_NOTIFY_3162);
}

void CFxCoreDataItem::unlink(CFxCoreDataItem* dropDependant)
{
    if (dropDependant && std::find(dropDependant->m_dependencyOf.begin(), dropDependant->m_dependencyOf.end(), this) !=
                             dropDependant->m_dependencyOf.end())
        RemoveDependant(dropDependant);
    if (!isUnused())
        return;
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
        if (beforeSend)
            beforeSend(record);
        m_store.Host().Send(s->identity.module, id, intptr_t(s->identity.user), record);
        if (afterSend)
            afterSend(record);
    }
    // Subscribers marked meanwhile go when the outermost message ends (CFxCoreData::RunDeferred).
}

void CFxCoreDataItem::notifyLineStudies(int32_t argument)
{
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
    if (m_ownerSubscription && m_ownerSubscription->callback) {
        reinterpret_cast<ItemCalculateFunction>(m_ownerSubscription->callback)(ownerUser(), argument);
        if (flag == 1)
            notifyLineStudies(argument);
    }
    const std::vector<CFxCoreDataItem*> dependants = Dependants();
    const int count = int(dependants.size());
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
    notifyLineStudies(argument);
    for (CFxCoreDataItem* dependant : Dependants())
        dependant->calculate(argument, 1);
}

void CFxCoreDataItem::PrefetchMembers() const
{
    // The lines a pass reads first: the members and the descriptor's name, type and period.
    const char* self = reinterpret_cast<const char*>(this);
    const char* d = reinterpret_cast<const char*>(&m_descriptor);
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
    SubscriberPass(MSG_ITEM_NEW_DATA, 0, true, &change);
    const std::vector<CFxCoreDataItem*> dependants = Dependants();
    // Wide graphs live beyond the nearest caches: ask for the next items' lines early.
    constexpr size_t near = 3, middle = 8, far = 16;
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
    if (m_kind == ITEM_KIND_DERIVED) {
        for (CEListNode* node = m_ownerInputs.Head(); node; node = node->next)
            if (OwnerInputEntry* entry = static_cast<CFxInData*>(node->element)->entry)
                setPeriodOf(entry->descriptor, given);
    } else if (m_kind == ITEM_KIND_STANDALONE) {
        DataItemPeriod value = periodOf(m_descriptor);
        bool first = true;
        for (CEListNode* node = m_sources.Head(); node; node = node->next) {
            auto* source = static_cast<CFxInData*>(node->element);
            if (!source->item || source->item->m_kind == ITEM_KIND_BASE || !source->entry)
                continue;
            const DataItemPeriod p = periodOf(source->entry->descriptor);
            if (first || periodLess(codeOf(p), codeOf(value)))
                value = p;
            first = false;
        }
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
        std::memcpy(record, &handle, sizeof handle);
        item->SubscriberPass(MSG_ITEM_FORWARD_TO_SUBSCRIBER_TREE, reinterpret_cast<intptr_t>(record), false, nullptr);
        for (CFxCoreDataItem* dependant : item->Dependants())
            visit(dependant);
    };
    visit(this);
    return 0;
}

void CFxCoreDataItem::forwardToSubscribers(intptr_t record)
{
    SubscriberPass(MSG_ITEM_FORWARD_TO_SUBSCRIBERS, record, false, nullptr);
}

void CFxCoreDataItem::broadcastToSubscribers(intptr_t record)
{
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
    SubscriberPass(MSG_ITEM_NOTIFY_3229, record, false, nullptr);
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
    std::memcpy(&copy, record, sizeof copy);
    copy.item = intptr_t(ownerUser());
    return m_store.Host().Send(ownerModule(), id, reinterpret_cast<intptr_t>(&copy), 0);
}

int CFxCoreDataItem::forward4023ToOwner(intptr_t record)
{
    return m_store.Host().Send(ownerModule(), MSG_ITEM_OWNER_REQUEST_4023, record, 0);
}

int CFxCoreDataItem::sendPairToOwner(CFxCoreDataItem* a)
{
    if (!a || a->ownerModule() != ownerModule())
        return 0;
    OwnerWordPair pair {ownerUser(), a->ownerUser()};
    return m_store.Host().Send(ownerModule(), MSG_ITEM_SEND_PAIR_TO_OWNER, reinterpret_cast<intptr_t>(&pair), 0);
}

// ---- inputs ----------------------------------------------------------------------------------

void CFxCoreDataItem::getInputs(InputListRecord* record)
{
    if (!record)
        return;
    int32_t count = 0;
    intptr_t address = 0;
    std::memcpy(&count, &record->count, 4);
    std::memcpy(&address, &record->entries, sizeof address);
    if (count <= 0 || !address)
        return;
    auto* out = reinterpret_cast<OwnerInputEntry**>(address);
    int i = 0;
    for (CEListNode* node = m_ownerInputs.Head(); node && i < count; node = node->next, ++i)
        out[i] = static_cast<CFxInData*>(node->element)->entry;
}

void CFxCoreDataItem::getInput(InputByNumberRecord* record)
{
    if (!record)
        return;
    int32_t n = record->n;
    OwnerInputEntry* entry = n >= 1 ? InputAt(n - 1) : nullptr;
    if (!entry)
        record->n = 0;
    const intptr_t out = record->out;
    if (out)
        *reinterpret_cast<OwnerInputEntry**>(out) = entry;
}

int32_t CFxCoreDataItem::inputIndex(const OwnerInputEntry* entry) const
{
    int32_t position = 1;
    for (CEListNode* node = m_ownerInputs.Head(); node; node = node->next, ++position)
        if (static_cast<CFxInData*>(node->element)->entry == entry)
            return position;
    return -1;
}

int32_t CFxCoreDataItem::sourceInputIndex() const
{
    if (m_sources.Size() == 0)
        return -1;
    auto* source = static_cast<CFxInData*>(m_sources.First());
    if (!source->item)
        return -1;
    return source->item->inputIndex(source->entry);
}

void CFxCoreDataItem::addOwnerDpa(InputListRecord* record)
{
    if (!record)
        return;
    int32_t count = record->count;
    const intptr_t address = record->entries;
    if (count > 0 && address) {
        auto* entries = reinterpret_cast<OwnerInputEntry**>(address);
        for (int32_t i = 0; i < count; ++i) {
            OwnerInputEntry* entry = entries[i];
            if (!entry)
                continue;
            CFxCoreDataItem* source = m_store.Find(entry->item);
            // An item never becomes a source of itself or of anything it feeds.
            if (!source || source->DependsOn(this))
                continue;
            source->AddDependant(this);
            AddSource(source, entry);
        }
    }
    SendOwner(MSG_ITEM_ADD_OWNER_DPA, reinterpret_cast<intptr_t>(record));
}

void CFxCoreDataItem::reloadInputs(intptr_t record)
{
    ClearOwnerInputs();
    ReadOwnerInputs();
    // The record's second word is 1 while a subscriber hears of the reload for the first time.
    auto setWord = [](intptr_t r, int32_t value) {
        if (r)
            std::memcpy(reinterpret_cast<char*>(r) + 4, &value, 4);
    };
    setWord(record, 1);
    SubscriberPass(MSG_ITEM_RELOAD_INPUTS, record, false, nullptr, nullptr,
                   [setWord](intptr_t r) { setWord(r, 0); });
}

// ---- line studies ----------------------------------------------------------------------------

bool CFxCoreDataItem::IsLiveStudy(const CFxCoreSahpeItem* study) const
{
    return study && !study->removed;
}

void CFxCoreDataItem::addLineStudy(const AddLineStudyRecord* record)
{
    if (!record)
        return;
    auto* entry = reinterpret_cast<OwnerInputEntry*>(record->entry);
    if (!entry || inputIndex(entry) < 0)
        return;
    const LineStudyIdentity identity = record->study;
    for (CEListNode* node = m_lineStudies.Head(); node; node = node->next) {
        auto* study = static_cast<CFxCoreSahpeItem*>(node->element);
        if (IsLiveStudy(study) && study->identity.handle == identity.handle)
            return;
    }
    auto* study = new CFxCoreSahpeItem;
    study->entry = entry;
    study->identity = identity;
    study->notify = true;
    m_store.Host().Send(identity.module, MSG_ITEM_NOTIFY_4515, identity.handle, reinterpret_cast<intptr_t>(&study->callback));
    if (m_lineStudies.Append(study, true) != 0)
        delete study;
}

void CFxCoreDataItem::DeleteStudy(CFxCoreSahpeItem* study, bool tell)
{
    const LineStudyIdentity identity = study->identity;
    delete study;
    if (tell && !m_store.Host().Stopping())
        m_store.Host().Send(identity.module, MSG_LINE_STUDY_DESTROYED, identity.handle, 0);
}

void CFxCoreDataItem::removeLineStudy(intptr_t handle)
{
    CFxCoreSahpeItem* found = nullptr;
    for (CEListNode* node = m_lineStudies.Head(); node && !found; node = node->next) {
        auto* study = static_cast<CFxCoreSahpeItem*>(node->element);
        if (IsLiveStudy(study) && study->identity.handle == handle)
            found = study;
    }
    if (!found)
        return;
    const LineStudyIdentity identity = found->identity;
    for (CEListNode* node = m_lineStudies.Head(); node; node = node->next) {
        auto* study = static_cast<CFxCoreSahpeItem*>(node->element);
        if (!IsLiveStudy(study) || study->identity.module != identity.module || study->identity.handle != identity.handle)
            continue;
        if (m_store.Nested()) {
            study->removed = true;
            m_store.Defer(this);
        } else {
            m_lineStudies.DetachNode(node);
            delete node;
            DeleteStudy(study, study->notify);
        }
        return;
    }
}

void CFxCoreDataItem::dropLineStudy(intptr_t handle)
{
    for (CEListNode* node = m_lineStudies.Head(); node; node = node->next) {
        auto* study = static_cast<CFxCoreSahpeItem*>(node->element);
        if (!IsLiveStudy(study) || study->identity.handle != handle)
            continue;
        study->notify = false;
        if (m_store.Nested()) {
            study->removed = true;
            m_store.Defer(this);
        } else {
            m_lineStudies.DetachNode(node);
            delete node;
            DeleteStudy(study, false);
        }
        return;
    }
}

void CFxCoreDataItem::lineStudyCount(LineStudyCountRecord* record)
{
    if (!record)
        return;
    const OwnerInputEntry* entry = reinterpret_cast<OwnerInputEntry*>(record->entry);
    if (!entry)
        entry = InputAt(0);
    int32_t count = 0;
    if (entry)
        for (CEListNode* node = m_lineStudies.Head(); node; node = node->next) {
            auto* study = static_cast<CFxCoreSahpeItem*>(node->element);
            if (IsLiveStudy(study) && study->entry == entry)
                ++count;
        }
    record->count = count;
}

void CFxCoreDataItem::getLineStudies(LineStudyListRecord* record)
{
    if (!record)
        return;
    const intptr_t address = record->studies;
    const int32_t capacity = record->count;
    if (!address)
        return;
    const OwnerInputEntry* entry = reinterpret_cast<OwnerInputEntry*>(record->entry);
    if (!entry)
        entry = capacity >= 0 ? InputAt(capacity) : nullptr;
    if (!entry)
        return;
    auto* out = reinterpret_cast<LineStudyIdentity*>(address);
    int32_t written = 0;
    for (CEListNode* node = m_lineStudies.Head(); node; node = node->next) {
        auto* study = static_cast<CFxCoreSahpeItem*>(node->element);
        if (!IsLiveStudy(study) || study->entry != entry)
            continue;
        if (written >= capacity)
            return; // a further study does not fit: the count is left as it was
        std::memcpy(&out[written], &study->identity, sizeof(LineStudyIdentity));
        ++written;
    }
    record->count = written;
}

// ---- information -----------------------------------------------------------------------------

int CFxCoreDataItem::getInfo(ItemInfoRecord* record)
{
    if (!record)
        return 1;
    record->owner = ownerModule();
    record->user = ownerUser();
    ComponentId id {};
    if (m_store.Host().Send(m_store.Host().CoreHandle(), MSG_GET_COMPONENT_ID, ownerModule(), reinterpret_cast<intptr_t>(&id)) == 0)
        std::memcpy(&record->component, &id, sizeof id);
    std::memcpy(&record->descriptor, &m_descriptor, sizeof m_descriptor);
    record->number = m_number;
    record->notDerived = m_kind != ITEM_KIND_DERIVED ? 1 : 0;
    return 0;
}

int CFxCoreDataItem::collectSources(SourceListRecord* record)
{
    if (!record)
        return -1;
    const int32_t capacity = record->count;
    const intptr_t address = record->items;
    int32_t written = 0;
    if (m_kind == ITEM_KIND_STANDALONE && address && capacity > 0) {
        auto* out = reinterpret_cast<intptr_t*>(address);
        std::vector<const CFxCoreDataItem*> path {this};
        std::function<void(const CFxCoreDataItem*)> walk = [&](const CFxCoreDataItem* item) {
            for (CEListNode* node = item->m_sources.Head(); node && written < capacity; node = node->next) {
                CFxCoreDataItem* source = static_cast<CFxInData*>(node->element)->item;
                if (!source)
                    continue;
                std::memcpy(&out[written++], &source->m_handle, sizeof(intptr_t));
                if (source->m_kind == ITEM_KIND_STANDALONE &&
                    std::find(path.begin(), path.end(), source) == path.end()) {
                    path.push_back(source);
                    walk(source);
                    path.pop_back();
                }
            }
        };
        walk(this);
    }
    record->count = written;
    return -1;
}

// ---- texts -----------------------------------------------------------------------------------

void CFxCoreDataItem::AppendText(ItemTextBuffer* buffer, bool title)
{
    TextAppender out(buffer);
    std::vector<const CFxCoreDataItem*> path;
    std::function<void(const CFxCoreDataItem*)> walk = [&](const CFxCoreDataItem* item) {
        if (std::find(path.begin(), path.end(), item) != path.end())
            return;
        path.push_back(item);
        if (item->m_sources.Size() > 0) {
            QString piece;
            if (item->m_kind == ITEM_KIND_STANDALONE) {
                piece = nameOf(item->m_descriptor) + QLatin1Char(',');
            } else {
                const DataDescriptor* from = &item->m_descriptor;
                if (title)
                    if (OwnerInputEntry* entry = item->InputAt(0))
                        from = &entry->descriptor;
                const DataItemPeriod period = periodOf(*from);
                piece = nameOf(*from) + QLatin1Char(' ') + typeOf(item->m_descriptor) + QLatin1Char(' ') +
                        QChar(char16_t(static_cast<unsigned char>(period.unit))) + QLatin1Char(' ');
                if (period.unit == 'I')
                    piece += QString::number(period.lenPeriod);
            }
            out.Append(piece);
            for (CEListNode* node = item->m_sources.Head(); node; node = node->next)
                if (const CFxCoreDataItem* source = static_cast<CFxInData*>(node->element)->item)
                    walk(source);
        }
        path.pop_back();
    };
    walk(this);
}

int CFxCoreDataItem::appendChainDescription(ItemTextBuffer* buffer)
{
    if (!buffer)
        return -1;
    AppendText(buffer, false);
    return 0;
}

int CFxCoreDataItem::appendChainTitle(ItemTextBuffer* buffer)
{
    if (!buffer)
        return -1;
    AppendText(buffer, true);
    return 0;
}

// ---- layouts ---------------------------------------------------------------------------------

namespace {

DataNodeRef refOf(const CXMLWorkData& node)
{
    DataNodeRef ref {};
    ref.node.document = node.Document();
    ref.node.node = node.Node();
    return ref;
}

} // namespace

int CFxCoreDataItem::saveDataNode(const DataNodeRef* given)
{
    if (!given)
        return 1;
    DataNodeRef ref = *given;
    SendOwner(MSG_ITEM_SAVE_REQUEST, reinterpret_cast<intptr_t>(&ref));
    int32_t live = 0;
    for (CEListNode* node = m_lineStudies.Head(); node; node = node->next)
        live += IsLiveStudy(static_cast<CFxCoreSahpeItem*>(node->element)) ? 1 : 0;
    if (live == 0)
        return 0;
    DataStoreHost& host = m_store.Host();
    CXMLWorkData node(host.CoreHandle(), ref.node.document, ref.node.node, host.Callback());
    std::unique_ptr<CXMLWorkData> list(node.GetChild("ListLsForDPA", 0));
    if (!list)
        return 1;
    list->Clear();
    std::vector<CFxCoreSahpeItem*> studies;
    for (CEListNode* n = m_lineStudies.Head(); n; n = n->next)
        if (IsLiveStudy(static_cast<CFxCoreSahpeItem*>(n->element)))
            studies.push_back(static_cast<CFxCoreSahpeItem*>(n->element));
    for (CFxCoreSahpeItem* study : studies) {
        const LineStudyIdentity identity = study->identity;
        const int32_t position = inputIndex(study->entry);
        std::vector<char> name(LINE_STUDY_NAME_BUFFER_BYTES, 0);
        host.Send(identity.module, MSG_ITEM_NOTIFY_4516, identity.handle, reinterpret_cast<intptr_t>(name.data()));
        name.back() = 0;
        std::unique_ptr<CXMLWorkData> element(list->GetChild("LsForDataPointArray", 1));
        if (!element)
            return 1;
        element->SetModuleIdentity(identity.module);
        element->SetAttribute("NameLs", name.data());
        element->SetIntAttribute("NumDataForLs", position);
        DataNodeRef studyRef = refOf(*element);
        host.Send(identity.module, MSG_ITEM_SAVE_REQUEST, identity.handle, reinterpret_cast<intptr_t>(&studyRef));
        element->Save();
    }
    list->Save();
    return 0;
}

void CFxCoreDataItem::SaveDpaItem(CXMLWorkData& dpa)
{
    // An item without owner inputs has no reference to keep: only its nested items are saved.
    if (OwnerInputEntry* entry = InputAt(0)) {
        std::unique_ptr<CXMLWorkData> reference(dpa.GetChild("CoreBaseData", 0));
        if (!reference)
            throw CoreException("no CoreBaseData element");
        reference->WriteDataProvider(entry);
        reference->Save();
        const DataNodeRef ref = refOf(dpa);
        if (saveDataNode(&ref) != 0)
            throw CoreException("line studies not saved");
    }
    for (CFxInData* source : Sources()) {
        if (!source->item || !source->item->HasSources())
            continue;
        std::unique_ptr<CXMLWorkData> nested(dpa.GetChild("DPA_ITEM", 1));
        if (!nested)
            throw CoreException("no DPA_ITEM element");
        source->item->SaveDpaItem(*nested);
    }
}

int CFxCoreDataItem::saveToXml(const DataNodeRef* ref)
{
    if (!ref)
        return 1;
    if (m_sources.Size() == 0)
        return 0;
    try {
        DataStoreHost& host = m_store.Host();
        CXMLWorkData node(host.CoreHandle(), ref->node.document, ref->node.node, host.Callback());
        std::unique_ptr<CXMLWorkData> data(node.GetChild("DATA_DPA_ITEM", 0));
        if (!data)
            return 1;
        data->Clear();
        for (CFxInData* source : Sources()) {
            if (!source->item || !source->item->HasSources())
                continue;
            std::unique_ptr<CXMLWorkData> dpa(data->GetChild("DPA_ITEM", 1));
            if (!dpa)
                return 1;
            source->item->SaveDpaItem(*dpa);
        }
        return 0;
    } catch (...) {
        return 1;
    }
}

int CFxCoreDataItem::loadDataNode(const DataNodeRef* given)
{
    if (!given)
        return 1;
    DataNodeRef ref = *given;
    DataStoreHost& host = m_store.Host();
    if (!m_loaded)
        SendOwner(CORE_LOAD_REQUEST, reinterpret_cast<intptr_t>(&ref));
    CXMLWorkData node(host.CoreHandle(), ref.node.document, ref.node.node, host.Callback());
    std::unique_ptr<CXMLWorkData> list(node.FindFirstChild("ListLsForDPA"));
    if (list) {
        for (std::unique_ptr<CXMLWorkData> element(list->FindFirstChild("LsForDataPointArray")); element;
             element.reset(list->FindNextChild())) {
            ComponentQuery query {};
            element->GetModuleIdentity(query.id.interfaceName, query.id.provider, query.id.name);
            intptr_t component = 0;
            query.count = 1;
            query.handles = &component;
            host.Send(host.CoreHandle(), MSG_FIND_COMPONENTS, reinterpret_cast<intptr_t>(&query), 0);
            const int32_t position = element->GetIntAttribute("NumDataForLs", -1);
            OwnerInputEntry* entry = position >= 1 ? InputAt(position - 1) : nullptr;
            if (!component || !entry)
                continue;
            CreateLineStudyRequest request {};
            element->GetAttributeChars("NameLs", "", request.name, 255);
            host.Send(component, MSG_CREATE_LINE_STUDY, reinterpret_cast<intptr_t>(&request), 0);
            const intptr_t handle = request.handle;
            if (!handle)
                continue;
            DataNodeRef studyRef = refOf(*element);
            try {
                host.Send(component, CORE_LOAD_REQUEST, handle, reinterpret_cast<intptr_t>(&studyRef));
            } catch (const std::exception& e) {
                host.ReportError(QString::fromLocal8Bit(e.what()), 1, 5);
            } catch (...) {
                host.ReportError(QStringLiteral("lpDataCore->SendMessage(sObjLs.m_if, CORE_LOAD_REQUEST, "
                                                "(FX_WPARAM)sObjLs.m_object, (FX_LPARAM)&sSzNode) ;"),
                                 1, 5);
            }
            AddLineStudyRecord add {};
            add.entry = reinterpret_cast<intptr_t>(entry);
            add.study = LineStudyIdentity {component, handle};
            addLineStudy(&add);
        }
    }
    m_loaded = true;
    return 0;
}

void CFxCoreDataItem::LoadDpaItems(CXMLWorkData& parent, int32_t capacity, OwnerInputEntry** entries, int32_t& written)
{
    DataStoreHost& host = m_store.Host();
    for (std::unique_ptr<CXMLWorkData> dpa(parent.FindFirstChild("DPA_ITEM")); dpa; dpa.reset(parent.FindNextChild())) {
        std::unique_ptr<CXMLWorkData> reference(dpa->FindFirstChild("CoreBaseData"));
        if (!reference)
            continue;
        CreateItemRecord record {};
        int32_t numberLine = -1;
        if (reference->ReadDataProvider(&record, &numberLine) != 0)
            continue;
        host.Send(host.CoreHandle(), MSG_ITEM_CREATE, reinterpret_cast<intptr_t>(&record), 0);
        CFxCoreDataItem* item = m_store.Find(record.item);
        if (!item || item == this || item->DependsOn(this))
            continue;
        OwnerInputEntry* entry = numberLine >= 1 ? item->InputAt(numberLine - 1) : nullptr;
        item->AddDependant(this);
        AddSource(item, entry);
        if (entry && entries && written < capacity)
            entries[written++] = entry;
        const DataNodeRef ref = refOf(*dpa);
        if (!item->m_loaded)
            item->loadDataNode(&ref);
        int32_t none = 0;
        item->LoadDpaItems(*dpa, 0, nullptr, none);
    }
}

int CFxCoreDataItem::loadFromXml(const DataNodeRef* ref, int32_t capacity, OwnerInputEntry** entries)
{
    if (!ref)
        return 1;
    if (m_layoutLoaded)
        return 0;
    try {
        DataStoreHost& host = m_store.Host();
        CXMLWorkData node(host.CoreHandle(), ref->node.document, ref->node.node, host.Callback());
        std::unique_ptr<CXMLWorkData> data(node.GetChild("DATA_DPA_ITEM", 0));
        if (!data)
            return 1;
        int32_t written = 0;
        LoadDpaItems(*data, capacity, entries, written);
        m_layoutLoaded = true;
        return 0;
    } catch (...) {
        return 1;
    }
}

// ---- store -----------------------------------------------------------------------------------

CFxCoreData::CFxCoreData(std::unique_ptr<DataStoreHost> host)
    : m_host(std::move(host))
{
}

CFxCoreData::~CFxCoreData()
{
    // The core is going away: items are deleted in store order and no module is told.
    m_destroying = true;
    m_table.clear();
    m_items.Clear();
}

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

std::vector<intptr_t> CFxCoreData::Handles() const
{
    std::vector<intptr_t> out;
    out.reserve(size_t(m_items.Size()));
    for (CEListNode* node = m_items.Head(); node; node = node->next)
        out.push_back(static_cast<CFxCoreDataItem*>(node->element)->Handle());
    return out;
}

void CFxCoreData::AppendItem(CFxCoreDataItem* item)
{
    if (m_items.Append(item, true) != 0)
        throw std::bad_alloc();
    m_table[item->Handle()] = item;
}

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

CFxCoreDataItem* CFxCoreData::NewItem(intptr_t owner, DataDescriptor* descriptor, int32_t kind, int32_t number,
                                      CFxCoreDataItem* base, int32_t word1, int32_t word2, const char* block,
                                      int32_t word3)
{
    auto item = std::make_unique<CFxCoreDataItem>(*this, kind, number);
    std::vector<OwnerInputEntry*> baseInputs;
    if (base)
        for (CEListNode* node = base->m_ownerInputs.Head(); node; node = node->next)
            baseInputs.push_back(static_cast<CFxInData*>(node->element)->entry);
    InputListRecord inputs {int32_t(baseInputs.size()), reinterpret_cast<intptr_t>(baseInputs.data())};

    auto request = std::make_unique<ItemRequest>();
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
    if (request->user == 0)
        return nullptr;

    item->m_groupRequest = item->m_groupKey = int64_t(request->groupRequest);
    if (number != 0 && request->groupRequest == 1)
        item->m_groupRequest = item->m_groupKey = -1;
    item->m_ownerSubscription =
        std::make_unique<CSubscribeData>(SubscriberIdentity {owner, request->user}, request->calculate);
    std::memcpy(descriptor->description, request->descriptor.description, sizeof descriptor->description);
    item->m_descriptor = request->descriptor;
    if (base)
        for (OwnerInputEntry* entry : baseInputs)
            item->AddSource(base, entry);
    item->ReadOwnerInputs();
    const DataItemPeriod period = periodOf(request->descriptor);
    item->setPeriod(&period);
    return item.release();
}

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
    if (saved <= 0) {
        number = m_mode == 1 ? ITEM_NUMBER_WAITING : ++m_counter;
    } else {
        for (CEListNode* node = m_items.Head(); node; node = node->next) {
            auto* item = static_cast<CFxCoreDataItem*>(node->element);
            if (item->m_restoreTag != 0 && item->m_restoreTag == tag && item->m_savedNumber == saved)
                return item;
        }
        if (m_counter < saved)
            m_counter = saved;
        number = ++m_counter;
    }

    int32_t mode = 0;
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
            base->SendOwner(MSG_ITEM_NOTIFY_3065, 0);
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
        if (base->Kind() == ITEM_KIND_BASE && m_mode != 1)
            base->reportMergedState(MSG_ITEM_REPORT_STATE);
    } else {
        made = NewItem(owner, &record->descriptor, ITEM_KIND_STANDALONE, number, nullptr, 0, 0, record->creatorBlock,
                       record->creatorWord3);
        if (!made)
            return nullptr;
    }
    AppendItem(made);
    made->m_restoreTag = tag;
    if (tag != 0)
        made->m_savedNumber = saved;
    made->SendOwner(MSG_ITEM_NOTIFY_3065, 0);
    return made;
}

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

void CFxCoreData::DeleteItem(CFxCoreDataItem* item, bool tell)
{
    CEListNode* node = m_items.FindNode(item);
    if (!node)
        return;
    m_items.DetachNode(node);
    delete node;
    m_table.erase(item->Handle());
    for (CEListNode* n = m_items.Head(); n; n = n->next)
        static_cast<CFxCoreDataItem*>(n->element)->DropLinksTo(item);
    std::unique_ptr<CFxCoreDataItem> owned(item);
    if (tell && !m_host->Stopping())
        item->SendOwner(MSG_ITEM_DESTROYED, 0);
    item->m_ownerSubscription.reset();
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

void CFxCoreData::PurgeUnused()
{
    if (Nested()) {
        m_purgePending = true;
        return;
    }
    PurgeNow();
}

void CFxCoreData::Defer(CFxCoreDataItem* item)
{
    if (item->m_pending)
        return;
    item->m_pending = true;
    m_deferred.push_back(item->Handle());
}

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

int CFxCoreData::SetMode(const SavingStateRecord* record)
{
    if (!record)
        return 1;
    const SavingStateRecord state = *record;
    bool report = false;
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
    for (intptr_t handle : Handles())
        if (CFxCoreDataItem* item = Find(handle); item && item->m_number == ITEM_NUMBER_WAITING)
            item->m_number = ++m_counter;
    return 0;
}

int CFxCoreData::ChangeSource(CFxCoreDataItem* item, const DataDescriptor* given)
{
    if (!item || !given || item->Kind() != ITEM_KIND_DERIVED)
        return 0;
    DataDescriptor wanted;
    std::memcpy(&wanted, given, sizeof wanted);
    const DataDescriptor& old = item->m_descriptor;
    const DataItemPeriod oldPeriod = periodOf(old), newPeriod = periodOf(wanted);
    const bool sameName = std::memcmp(old.name, wanted.name, sizeof old.name) == 0 ||
                          nameOf(old) == nameOf(wanted);
    const bool sameType = strncmp(old.priceType, wanted.priceType, sizeof old.priceType) == 0;
    const bool samePeriod = oldPeriod.unit == newPeriod.unit &&
                            (oldPeriod.unit != 'I' || oldPeriod.lenPeriod == newPeriod.lenPeriod);
    if (sameName && sameType && samePeriod)
        return 0;
    if (typeOf(old).toUpper() != typeOf(wanted).toUpper())
        setPeriodOf(wanted, oldPeriod);
    item->m_descriptor = wanted;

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
        base->SendOwner(MSG_ITEM_NOTIFY_3065, 0);
        if (Find(base->Handle()) != base)
            return 1;
    }
    std::vector<OwnerInputEntry*> inputs;
    for (CEListNode* node = base->m_ownerInputs.Head(); node; node = node->next)
        inputs.push_back(static_cast<CFxInData*>(node->element)->entry);
    InputListRecord list {int32_t(inputs.size()), reinterpret_cast<intptr_t>(inputs.data())};
    auto request = std::make_unique<ItemRequest>();
    std::memset(static_cast<void*>(request.get()), 0, sizeof(ItemRequest));
    std::memcpy(&request->descriptor, given, sizeof(DataDescriptor));
    request->inputs = reinterpret_cast<intptr_t>(&list);
    item->SendOwner(MSG_ITEM_SET_SOURCE, reinterpret_cast<intptr_t>(request.get()));
    if (Find(base->Handle()) != base || Find(item->Handle()) != item)
        return 1;

    base->AddDependant(item);
    if (!inputs.empty())
        item->AddSource(base, inputs.front());
    base->reportMergedState(MSG_ITEM_REPORT_STATE);

    if (OwnerInputEntry* entry = item->InputAt(0)) {
        const DataItemPeriod period = periodOf(entry->descriptor);
        item->setPeriod(&period);
        std::vector<CFxCoreDataItem*> seen;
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

std::vector<SubscriberIdentity> identitiesOf(const ItemIdentityList* list)
{
    std::vector<SubscriberIdentity> out;
    if (!list || !list->identities || list->count <= 0)
        return out;
    const auto* ids = reinterpret_cast<const SubscriberIdentity*>(list->identities);
    out.assign(ids, ids + list->count);
    return out;
}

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
        std::memcpy(reinterpret_cast<void*>(record), &root->m_descriptor, sizeof(DataDescriptor));
        for (CFxCoreDataItem* end : ends)
            end->SendOwner(MSG_ITEM_FORWARD_3056, record);
    }
}

// ---- dispatcher ------------------------------------------------------------------------------

const std::vector<int>& CFxCoreData::MessageIds()
{
    static const std::vector<int> ids {
        MSG_ITEM_CREATE, MSG_ITEM_NEW_DATA, MSG_ITEM_FORWARD_3010, MSG_ITEM_FORWARD_3011, MSG_ITEM_SUBSCRIBE,
        MSG_ITEM_UNSUBSCRIBE, MSG_ITEM_CALCULATE, CORE_LOAD_REQUEST, MSG_ITEM_SAVE_REQUEST, MSG_ITEM_GET_NUMBER,
        MSG_ITEM_GET_INPUTS, MSG_ITEM_GET_INPUT_COUNT, MSG_ITEM_GET_INPUT_VALUE, MSG_ITEM_ADD_OWNER_DPA,
        MSG_ITEM_GET_OWNER_MODULE, MSG_ITEM_REPORT_STATE, MSG_ITEM_FORWARD_3051, MSG_ITEM_FORWARD_3052,
        MSG_ITEM_GET_INPUT_INDEX, MSG_ITEM_GET_INFO, MSG_ITEM_FORWARD_3056, MSG_ITEM_GET_INPUT, MSG_ITEM_FORWARD_3058,
        MSG_ITEM_FORWARD_TO_SUBSCRIBER_TREE, MSG_SAVING_STATE, MSG_ITEM_SAVE_XML, MSG_ITEM_GET_DESCRIPTION,
        MSG_ITEM_LOAD_XML, MSG_ITEM_ADD_LINE_STUDY, MSG_ITEM_GET_LINE_STUDY_COUNT, MSG_ITEM_GET_LINE_STUDIES,
        MSG_ITEM_REMOVE_LINE_STUDY, MSG_ITEM_DROP_LINE_STUDY, MSG_ITEM_FORWARD_TO_SUBSCRIBERS, MSG_ITEM_SET_PERIOD,
        MSG_ITEM_RELOAD_INPUTS, MSG_STORE_COLLECT_ACTIVE_ITEMS, MSG_STORE_COUNT_SUBSCRIBED_ITEMS,
        MSG_STORE_GET_SUBSCRIBED_ITEMS, MSG_ITEM_CALCULATE_DEPENDANTS, MSG_ITEM_FORWARD_3092, MSG_ITEM_COLLECT_SOURCES,
        MSG_GET_LISTENER_COMPONENT, MSG_ITEM_GET_DESCRIPTOR, MSG_ITEM_SEND_PAIR_TO_OWNER, MSG_ITEM_GET_PERIOD,
        MSG_ITEM_FORWARD_3120, MSG_ITEM_FORWARD_3121, MSG_ITEM_SET_SOURCE, MSG_ITEM_FORWARD_3131,
        MSG_STORE_RECALCULATE_ALL, MSG_ITEM_OWNER_REQUEST, MSG_STORE_PURGE_UNUSED, MSG_STORE_FIND_ITEM_BY_NUMBER,
        MSG_ITEM_FORWARD_3152, MSG_ITEM_FORWARD_TO_DERIVED_OWNER, MSG_ITEM_FORWARD_TO_BASE_DERIVED_OWNER,
        MSG_ITEM_GET_BASE_DERIVED, MSG_ITEM_FORWARD_3156, MSG_STORE_CREATE_CALCULATED_ITEM,
        MSG_ITEM_GET_SOURCE_INPUT_INDEX, MSG_STORE_REFRESH_ALL, MSG_ITEM_OP_3193, MSG_ITEM_GET_TITLE,
        MSG_ITEM_BROADCAST, MSG_ITEM_FORWARD_3229,
    };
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

namespace {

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

} // namespace

int CFxCoreData::Handle(int id, intptr_t first, intptr_t second)
{
    CFxCoreDataItem* item = Find(first);
    switch (id) {
    case MSG_ITEM_CREATE: {
        auto* record = recordOf<CreateItemRecord>(first);
        if (!record)
            return 1;
        CFxCoreDataItem* made = nullptr;
        try {
            made = CreateItem(record);
        } catch (...) {
            made = nullptr;
        }
        record->item = made ? made->Handle() : 0;
        if (!made)
            m_host->ReportError(QStringLiteral("Core Error create DPA"), 1, 5);
        return 0;
    }
    case MSG_STORE_CREATE_CALCULATED_ITEM: {
        auto* record = recordOf<CalculatedItemRecord>(first);
        if (!record)
            return 1;
        CFxCoreDataItem* made = nullptr;
        try {
            made = CreateCalculatedItem(record);
        } catch (...) {
            made = nullptr;
        }
        record->item = made ? made->Handle() : 0;
        return 0;
    }
    case MSG_ITEM_NEW_DATA:
        if (item && second)
            item->propagateNewData(*recordOf<ChangeRecord>(second));
        return 0;
    case MSG_ITEM_FORWARD_3010:
    case MSG_ITEM_FORWARD_3011:
        if (item)
            item->notifySubscriberTree(id);
        return 0;
    case MSG_ITEM_SUBSCRIBE:
        if (item)
            item->addSubscriber(recordOf<SubscriberIdentity>(second));
        return 0;
    case MSG_ITEM_UNSUBSCRIBE:
        if (item) {
            item->removeSubscriber(recordOf<SubscriberIdentity>(second), true);
            PurgeUnused();
        }
        return 0;
    case MSG_ITEM_CALCULATE:
        if (item)
            item->calculate(int32_t(second), 1);
        return 0;
    case MSG_ITEM_CALCULATE_DEPENDANTS:
        if (item)
            item->calculateDependants(int32_t(second));
        return 0;
    case CORE_LOAD_REQUEST:
        return item ? item->loadDataNode(recordOf<DataNodeRef>(second)) : -1;
    case MSG_ITEM_SAVE_REQUEST:
        return item ? item->saveDataNode(recordOf<DataNodeRef>(second)) : -1;
    case MSG_ITEM_GET_NUMBER:
        return item ? item->number() : -1;
    case MSG_ITEM_GET_INPUTS:
        if (item && second)
            item->getInputs(recordOf<InputListRecord>(second));
        return 0;
    case MSG_ITEM_GET_INPUT_COUNT:
        return item ? item->inputCount() : 0;
    case MSG_ITEM_GET_INPUT_VALUE:
        writeWord(second, item ? *item->ownerWordField() : 0);
        return 0;
    case MSG_ITEM_GET_INPUT:
        if (item && second)
            item->getInput(recordOf<InputByNumberRecord>(second));
        return 0;
    case MSG_ITEM_GET_INPUT_INDEX: {
        const auto* entry = recordOf<OwnerInputEntry>(first);
        CFxCoreDataItem* owner = entry ? Find(entry->item) : nullptr;
        return owner ? owner->inputIndex(entry) : -1;
    }
    case MSG_ITEM_GET_SOURCE_INPUT_INDEX:
        return item ? item->sourceInputIndex() : -1;
    case MSG_ITEM_ADD_OWNER_DPA:
        if (item)
            item->addOwnerDpa(recordOf<InputListRecord>(second));
        return 0;
    case MSG_ITEM_GET_OWNER_MODULE:
        if (!item)
            return 1;
        writeWord(second, item->ownerModule());
        return 0;
    case MSG_ITEM_REPORT_STATE:
        if (item)
            item->reportStateToRoots();
        return 0;
    case MSG_ITEM_FORWARD_3051:
    case MSG_ITEM_FORWARD_3052:
        if (!item)
            return 1;
        return item->sendToOwner(id, second);
    case MSG_ITEM_GET_INFO:
        return item ? item->getInfo(recordOf<ItemInfoRecord>(second)) : 0;
    case MSG_ITEM_FORWARD_3056:
    case MSG_ITEM_FORWARD_3058:
    case MSG_ITEM_FORWARD_3092:
    case MSG_ITEM_FORWARD_3152:
    case MSG_ITEM_FORWARD_3156:
    case MSG_ITEM_OP_3193:
        if (item)
            item->sendToOwner(id, second);
        return 0;
    case MSG_ITEM_FORWARD_TO_SUBSCRIBER_TREE:
        return item ? item->forwardToSubscriberTree(recordOf<SubscriberTreeRecord>(second)) : -1;
    case MSG_SAVING_STATE:
        return SetMode(recordOf<SavingStateRecord>(first));
    case MSG_ITEM_SAVE_XML:
        return item ? item->saveToXml(recordOf<DataNodeRef>(second)) : -1;
    case MSG_ITEM_LOAD_XML: {
        auto* record = recordOf<LoadRecord>(second);
        if (!item || !record)
            return -1;
        return item->loadFromXml(&record->node, record->capacity, reinterpret_cast<OwnerInputEntry**>(record->entries));
    }
    case MSG_ITEM_GET_DESCRIPTION:
        return item && second ? item->appendChainDescription(recordOf<ItemTextBuffer>(second)) : -1;
    case MSG_ITEM_GET_TITLE:
        return item && second ? item->appendChainTitle(recordOf<ItemTextBuffer>(second)) : -1;
    case MSG_ITEM_COLLECT_SOURCES:
        if (item && second)
            item->collectSources(recordOf<SourceListRecord>(second));
        return -1;
    case MSG_ITEM_ADD_LINE_STUDY:
        if (item)
            item->addLineStudy(recordOf<AddLineStudyRecord>(second));
        return 0;
    case MSG_ITEM_GET_LINE_STUDY_COUNT:
        if (item)
            item->lineStudyCount(recordOf<LineStudyCountRecord>(second));
        return 0;
    case MSG_ITEM_GET_LINE_STUDIES:
        if (item)
            item->getLineStudies(recordOf<LineStudyListRecord>(second));
        return 0;
    case MSG_ITEM_REMOVE_LINE_STUDY:
        if (item)
            item->removeLineStudy(second);
        return 0;
    case MSG_ITEM_DROP_LINE_STUDY:
        if (item)
            item->dropLineStudy(second);
        return 0;
    case MSG_ITEM_FORWARD_TO_SUBSCRIBERS:
        if (item)
            item->forwardToSubscribers(second);
        return 0;
    case MSG_ITEM_SET_PERIOD:
        if (item)
            item->setPeriod(recordOf<DataItemPeriod>(second));
        return 0;
    case MSG_ITEM_RELOAD_INPUTS:
        if (item) {
            try {
                item->reloadInputs(second);
            } catch (...) {
            }
        }
        return 0;
    case MSG_STORE_COLLECT_ACTIVE_ITEMS:
        CollectActiveItems(recordOf<ItemIdentityList>(first), second);
        return 0;
    case MSG_STORE_COUNT_SUBSCRIBED_ITEMS:
        return FindItemsOfSubscribers(recordOf<ItemIdentityList>(first), nullptr);
    case MSG_STORE_GET_SUBSCRIBED_ITEMS:
        FindItemsOfSubscribers(recordOf<ItemIdentityList>(first), recordOf<ItemCopyRecord>(second));
        return 0;
    case MSG_GET_LISTENER_COMPONENT: {
        auto* query = recordOf<ComponentQuery>(second);
        if (!item || !query)
            return 1;
        ComponentId names {};
        if (m_host->Send(m_host->CoreHandle(), MSG_GET_COMPONENT_ID, item->ownerModule(), reinterpret_cast<intptr_t>(&names)) == 0)
            std::memcpy(&query->id, &names, sizeof names);
        const int32_t capacity = query->count;
        intptr_t* handles = query->handles;
        if (capacity < 1 || !handles)
            return 1;
        writeWord(reinterpret_cast<intptr_t>(handles), item->ownerModule());
        query->count = 1;
        return 0;
    }
    case MSG_ITEM_GET_DESCRIPTOR:
        if (!item || !second)
            return 1;
        std::memcpy(reinterpret_cast<void*>(second), &item->Descriptor(), sizeof(DataDescriptor));
        return 0;
    case MSG_ITEM_SEND_PAIR_TO_OWNER: {
        const auto* pair = recordOf<ItemPairRecord>(first);
        if (!pair)
            return 0;
        CFxCoreDataItem* a = Find(pair->itemA);
        CFxCoreDataItem* b = Find(pair->itemB);
        return a && b ? b->sendPairToOwner(a) : 0;
    }
    case MSG_ITEM_GET_PERIOD:
        if (item && second)
            item->getPeriod(recordOf<DataItemPeriod>(second));
        return 0;
    case MSG_ITEM_FORWARD_3120:
    case MSG_ITEM_FORWARD_3121: {
        const auto* record = recordOf<ForwardRecord16>(first);
        CFxCoreDataItem* target = record ? Find(record->item) : nullptr;
        return target ? target->forwardRecordToOwner(id, record) : 1;
    }
    case MSG_ITEM_SET_SOURCE:
        if (item && second) {
            try {
                ChangeSource(item, recordOf<DataDescriptor>(second));
            } catch (...) {
            }
            PurgeUnused();
        }
        return 0;
    case MSG_ITEM_FORWARD_3131:
        if (!item || item->Kind() != ITEM_KIND_DERIVED || !second)
            return 1;
        item->sendToOwner(MSG_ITEM_FORWARD_3131, second);
        if (Find(first) == item)
            item->propagateNewData(ChangeRecord {2, 0, 0});
        return 0;
    case MSG_STORE_RECALCULATE_ALL:
        return RecalculateAll(second);
    case MSG_ITEM_OWNER_REQUEST:
        return item ? item->forward4023ToOwner(second) : 1;
    case MSG_STORE_PURGE_UNUSED:
        PurgeUnused();
        return 0;
    case MSG_STORE_FIND_ITEM_BY_NUMBER: {
        CFxCoreDataItem* found = FindItemByNumber(int32_t(first));
        writeWord(second, found ? found->Handle() : 0);
        return 0;
    }
    case MSG_ITEM_FORWARD_TO_DERIVED_OWNER:
        if (item)
            item->forward3153ToDerivedOwner(second);
        return 0;
    case MSG_ITEM_FORWARD_TO_BASE_DERIVED_OWNER:
        if (item && second) {
            item->firstDerivedOfBase()->SendOwner(MSG_ITEM_FORWARD_TO_BASE_DERIVED_OWNER, second);
            int32_t change = 0;
            std::memcpy(&change, reinterpret_cast<const char*>(second) + sizeof(DataDescriptor), 4);
            if (change != 0 && Find(first) == item) {
                try {
                    ChangeSource(item, recordOf<DataDescriptor>(second));
                } catch (...) {
                }
                PurgeUnused();
            }
        }
        return 0;
    case MSG_ITEM_GET_BASE_DERIVED:
        if (item && second)
            writeWord(second, item->firstDerivedOfBase()->Handle());
        return 0;
    case MSG_STORE_REFRESH_ALL:
        RefreshAll();
        return 0;
    case MSG_ITEM_BROADCAST:
    case MSG_ITEM_FORWARD_3229: {
        const auto* record = recordOf<ItemBroadcastRecord>(first);
        if (!record)
            return id == MSG_ITEM_FORWARD_3229 ? 1 : 0;
        CFxCoreDataItem* target = Find(record->item);
        if (!target)
            return 0;
        if (id == MSG_ITEM_FORWARD_3229)
            return target->forward3229ToSubscribers(first);
        target->broadcastToSubscribers(first);
        PurgeUnused();
        return 0;
    }
    default:
        return 0;
    }
}
