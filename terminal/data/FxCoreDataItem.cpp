// Data items: their memory, their links to sources and dependants, the owner's inputs and what an
// item tells about itself.
#include "terminal/data/FxCoreData.h"

#include "terminal/data/StoreInternals.h"

#include <sys/mman.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>

using namespace data_store;

namespace {

// Owners report their inputs through a count; more than this is not an input list.
constexpr int32_t kMaxInputs = 1 << 16;

} // namespace

// ---- elements --------------------------------------------------------------------------------

CSubscribeData::CSubscribeData(const SubscriberIdentity& id, intptr_t function)
    : identity(id)
    , callback(function)
{
}

// The link keeps pointers to both the item and the owner's input entry, and the entry's item field
// is rewritten with the linked item's handle only when the entry already names an item.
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
    // Requests larger than one slot bypass the blocks and go to the global operator new. Give
    // later sends such memory back to operator delete because it lies in no block.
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
            // Slots are pushed from the end of the block down to its start, so the free list hands
            // them out in rising address order. When kSlot does not divide kBlock, the leftover
            // bytes at the block's start stay unused.
            for (size_t offset = kBlock; offset >= kSlot; offset -= kSlot) {
                auto* slot = reinterpret_cast<Slot*>(static_cast<char*>(block) + offset - kSlot);
                slot->next = m_free;
                m_free = slot;
            }
        }
        // The free list is intrusive: a free slot's first word points to the next free slot.
        Slot* slot = m_free;
        m_free = slot->next;
        return slot;
    }

    // Give finds the owner of the memory by scanning every block, so its cost grows with the
    // number of blocks ever taken. Block memory never goes back to the system, only to the free
    // list.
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
    // The slot size is the item size rounded up to 64 bytes. For example, an item of 200 bytes
    // gets a 256-byte slot, which gives 8192 slots per 2 MB block.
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

// The handle and group serial are drawn from the store once, at construction. m_groupSerial is the
// group key UpdateEntries falls back on when the group request is -1.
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

// Returns a copy of the dependants in the order they were added, so callers may change the links
// while iterating.
std::vector<CFxCoreDataItem*> CFxCoreDataItem::Dependants() const
{
    return m_dependantsInOrder;
}

std::vector<CFxInData*> CFxCoreDataItem::Sources() const
{
    return elementsOf<CFxInData>(m_sources);
}

// Follows only the first source of each item. The walk stops at an item without sources, at a null
// link or at a link to the item itself.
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

// Returns the last item on the first-source chain that still has sources. For a chain A → B → C,
// where C has no sources, the walk moves from A to B, sees that C has no sources and returns B.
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

// Counts first-source steps to the chain's end. For A → B → C this is 2, and an item without
// sources gives 0.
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

// Depth-first walk over every source, not only the first. The seen list stops it from looping on
// shared or cyclic sources. It returns true when other is this item itself.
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

// Three structures must agree: this item's m_dependants list, its ordered vector, and the
// dependant's m_dependencyOf. The early return keeps a duplicate out of all three, and a nonzero
// return from Append leaves all three unchanged.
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

// The new link is owned by m_sources once appended; when Append refuses it, the link is deleted
// here. Owner input entries are refreshed after each added source because chain depth, period and
// group key may change.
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
    // The next node is taken before RemoveNode so the walk never reads a removed node.
    for (CEListNode* node = m_sources.Head(); node;) {
        CEListNode* next = node->next;
        if (static_cast<CFxInData*>(node->element)->item == item)
            m_sources.RemoveNode(node);
        node = next;
    }
    m_dependencyOf.erase(std::remove(m_dependencyOf.begin(), m_dependencyOf.end(), item), m_dependencyOf.end());
}

// Starts from the item's own period. The first source that has an entry and is not of base kind
// replaces it outright, and later ones replace it only when periodLess ranks them lower. The
// result is the lowest source period, or the item's own when no source qualifies.
DataItemPeriod CFxCoreDataItem::SourcesPeriod() const
{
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
    return value;
}

// An item without owner inputs has nothing to update. The group key comes from the item's own
// serial when the request is -1, and from the first source when the request is 0. Any other
// request leaves the key as it is.
void CFxCoreDataItem::UpdateEntries()
{
    if (m_ownerInputs.Size() == 0)
        return;
    const DataItemPeriod value = SourcesPeriod();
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
        // Only the low 32 bits of the key reach the entry. For example, a key of 0x100000005 is
        // stored as 5.
        entry->groupKey = int32_t(uint32_t(uint64_t(m_groupKey)));
    }
}

// Talks to the owner in a fixed order: first the count, then the list filled into an array of that
// size, then the input value word. A count of zero or below skips the list but still reads the
// value and updates the entries.
void CFxCoreDataItem::ReadOwnerInputs()
{
    int32_t count = 0;
    SendOwner(MSG_ITEM_GET_INPUT_COUNT, reinterpret_cast<intptr_t>(&count));
    if (count > 0) {
        // Counts above 65536 are refused before any array is sized from them.
        if (count > kMaxInputs)
            throw CoreException("Error memo int CFxCoreDataItem");
        std::vector<OwnerInputEntry*> entries(size_t(count), nullptr);
        InputListRecord list {count, reinterpret_cast<intptr_t>(entries.data())};
        SendOwner(MSG_ITEM_GET_INPUTS, reinterpret_cast<intptr_t>(&list));
        for (OwnerInputEntry* entry : entries) {
            if (!entry)
                continue;
            auto* link = new CFxInData(this, entry);
            // Links appended before a refused one stay in the list when the exception leaves.
            if (m_ownerInputs.Append(link, true) != 0) {
                delete link;
                throw CoreException("Error memo int CFxCoreDataItem");
            }
        }
    }
    SendOwner(MSG_ITEM_GET_INPUT_VALUE, reinterpret_cast<intptr_t>(&m_ownerWord));
    UpdateEntries();
}

// The position is zero-based. A missing link gives null.
OwnerInputEntry* CFxCoreDataItem::InputAt(int position) const
{
    auto* link = static_cast<CFxInData*>(m_ownerInputs.At(position));
    return link ? link->entry : nullptr;
}


// ---- inputs ----------------------------------------------------------------------------------

void CFxCoreDataItem::getInputs(InputListRecord* record)
{
    // The count and address are copied byte by byte out of the record. At most count entries are
    // written, in list order, and slots past the number of owner inputs stay untouched.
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

// The number is one-based, so n = 1 reads InputAt(0). When no entry exists, n is set to 0, and
// out, if given, still receives null.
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

// Returns the one-based position of the entry among the owner inputs, or -1 when it is absent.
int32_t CFxCoreDataItem::inputIndex(const OwnerInputEntry* entry) const
{
    int32_t position = 1;
    for (CEListNode* node = m_ownerInputs.Head(); node; node = node->next, ++position)
        if (static_cast<CFxInData*>(node->element)->entry == entry)
            return position;
    return -1;
}

// Gives the position of the first source's entry among that source item's own owner inputs.
int32_t CFxCoreDataItem::sourceInputIndex() const
{
    if (m_sources.Size() == 0)
        return -1;
    auto* source = static_cast<CFxInData*>(m_sources.First());
    if (!source->item)
        return -1;
    return source->item->inputIndex(source->entry);
}

// Each non-null entry is resolved to an item through the store. A source that already depends on
// this item is skipped, which also covers the item itself. The owner is told of the record even
// when nothing was linked.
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

// Inputs are dropped and read again from the owner before subscribers hear of the reload, so they
// see the new list.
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


// ---- information -----------------------------------------------------------------------------

int CFxCoreDataItem::getInfo(ItemInfoRecord* record)
{
    // A component id is copied only when the core answers with 0; otherwise record->component
    // keeps what the caller put there.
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

// Only standalone items list sources. The walk is depth-first and writes the handle of every
// source. It recurses only into standalone sources not already on the current path. For A with
// sources B and C, where B is standalone with source D, the output is B, D, C. A source reached by
// two paths is written twice, and writing stops at capacity.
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
    // The caller's count is replaced by the number of handles written, 0 when nothing qualified.
    record->count = written;
    return -1;
}

