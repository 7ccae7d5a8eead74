/*
 * Implements the registry operations of CEList over two levels. The outer list holds one owned
 * CListInfo per interface word, and each of those holds owned fxOwnerInfo entries whose listener
 * is deleted with the entry. Stored names are cut by storedName to REGISTRY_NAME_MAX bytes, and
 * queries are compared with them exactly. An empty or null provider or name acts as a wildcard
 * when counting and finding. FindOwners hands out listener pointers cast to intptr_t, and
 * GetOwnerNames maps such a pointer back to its three names.
 */
#include "terminal/core/ComponentRegistry.h"

#include "common_data/CoreMessages.h"
#include "common_data/SharedHelpers.h"
#include "terminal/core/ModuleLoader.h"

#include <cstring>

// Null becomes an empty string, and longer text keeps only its first 254 bytes.
static std::string storedName(const char* text)
{
    if (!text)
        return std::string();
    return std::string(text, strnlen(text, REGISTRY_NAME_MAX));
}

static bool isEmpty(const char* text)
{
    return !text || !*text;
}

// Exact comparison of a query text with a stored name.
static bool sameName(const char* query, const std::string& stored)
{
    // A null query never matches, not even an empty stored name.
    return query && std::strcmp(query, stored.c_str()) == 0 && std::strlen(query) == stored.size();
}

CListInfo::CListInfo(const char* name)
    : m_name(storedName(name))
{
}

fxOwnerInfo::fxOwnerInfo(const char* owner, const char* component, CInterfaceModule* listener)
    : m_owner(storedName(owner))
    , m_component(storedName(component))
    , m_listener(listener)
{
}

fxOwnerInfo::~fxOwnerInfo()
{
    // An entry owns its listener, so removing the entry from an owning list also deletes the
    // listener.
    delete m_listener;
}

static CListInfo* findList(const CEList& registry, const char* interfaceName)
{
    for (CEListNode* node = registry.Head(); node; node = node->next) {
        auto* list = static_cast<CListInfo*>(node->element);
        if (sameName(interfaceName, list->Name()))
            return list;
    }
    return nullptr;
}

// An empty or null provider or name matches any entry. For example, provider "A" with a null name
// matches every entry from "A".
static bool entryMatches(const fxOwnerInfo* entry, const char* provider, const char* name)
{
    return (isEmpty(provider) || sameName(provider, entry->Owner()))
        && (isEmpty(name) || sameName(name, entry->Component()));
}

// An interface word not yet registered counts as unique. When the word exists, a query without a
// provider or a name is not unique. Otherwise the pair is unique unless an entry has both the same
// provider and the same name.
bool CEList::IsUniqueOwner(const char* interfaceName, const char* provider, const char* name) const
{
    const CListInfo* list = findList(*this, interfaceName);
    if (!list)
        return true;
    if (isEmpty(provider) || isEmpty(name))
        return false;
    for (CEListNode* node = list->Entries().Head(); node; node = node->next) {
        auto* entry = static_cast<fxOwnerInfo*>(node->element);
        if (sameName(provider, entry->Owner()) && sameName(name, entry->Component()))
            return false;
    }
    return true;
}

void CEList::AddOwner(const char* interfaceName, const char* provider, const char* name, CInterfaceModule* listener)
{
    CListInfo* list = findList(*this, interfaceName);
    // The first registration of a word creates its list at the end of the registry. If that node
    // cannot be allocated, the list is deleted and nothing is registered.
    if (!list) {
        list = new CListInfo(interfaceName);
        if (Append(list, true) != 0) {
            delete list;
            return;
        }
    }
    auto* entry = new fxOwnerInfo(provider, name, listener);
    // If the entry cannot be appended, deleting it also deletes the listener.
    if (list->Entries().Append(entry, true) != 0)
        delete entry;
}

int CEList::CountOwners(const char* interfaceName, const char* provider, const char* name) const
{
    // An empty interface word gives the total of all entries in all lists, ignoring provider and
    // name.
    if (isEmpty(interfaceName)) {
        int total = 0;
        for (CEListNode* node = Head(); node; node = node->next)
            total += static_cast<CListInfo*>(node->element)->Entries().Size();
        return total;
    }
    // A null provider counts nothing, while an empty provider is a wildcard.
    if (!provider)
        return 0;
    const CListInfo* list = findList(*this, interfaceName);
    if (!list)
        return 0;
    int count = 0;
    for (CEListNode* node = list->Entries().Head(); node; node = node->next)
        if (entryMatches(static_cast<fxOwnerInfo*>(node->element), provider, name))
            ++count;
    return count;
}

int CEList::FindOwners(const char* interfaceName, const char* provider, const char* name, intptr_t* handles,
                       int32_t* count) const
{
    // On entry *count is the capacity of handles. The result is 0 when at least one handle was
    // written and 1 otherwise.
    if (!count)
        return 1;
    // An empty interface word fills handles with listeners in registry order up to the capacity,
    // ignoring provider and name. *count is left as given.
    if (isEmpty(interfaceName)) {
        int written = 0;
        int capacity = *count;
        if (handles) {
            for (CEListNode* ln = Head(); ln && written < capacity; ln = ln->next) {
                auto* list = static_cast<CListInfo*>(ln->element);
                for (CEListNode* en = list->Entries().Head(); en && written < capacity; en = en->next)
                    handles[written++] = reinterpret_cast<intptr_t>(static_cast<fxOwnerInfo*>(en->element)->Listener());
            }
        }
        return written > 0 ? 0 : 1;
    }
    const CListInfo* list = findList(*this, interfaceName);
    if (!list) {
        *count = 0;
        return 1;
    }
    // No room for a handle: nothing found, as for a list without a match.
    if (!handles || *count < 1) {
        *count = 0;
        return 1;
    }
    // Stops once the capacity is reached. With 5 matches and *count 2, only the first two handles
    // are written and *count becomes 2.
    int capacity = *count;
    int written = 0;
    for (CEListNode* node = list->Entries().Head(); node && written < capacity; node = node->next) {
        auto* entry = static_cast<fxOwnerInfo*>(node->element);
        if (entryMatches(entry, provider, name))
            handles[written++] = reinterpret_cast<intptr_t>(entry->Listener());
    }
    *count = written;
    return written > 0 ? 0 : 1;
}

int CEList::GetOwnerNames(char* interfaceName, int interfaceSize, char* provider, int providerSize, char* name,
                          int nameSize, const CInterfaceModule* listener) const
{
    // The first entry whose listener is the given pointer wins, and each name is copied by
    // copyCString within its buffer size. The result is 1 when the listener is not registered.
    for (CEListNode* ln = Head(); ln; ln = ln->next) {
        auto* list = static_cast<CListInfo*>(ln->element);
        for (CEListNode* en = list->Entries().Head(); en; en = en->next) {
            auto* entry = static_cast<fxOwnerInfo*>(en->element);
            if (entry->Listener() == listener) {
                copyCString(interfaceName, size_t(interfaceSize), list->Name().c_str());
                copyCString(provider, size_t(providerSize), entry->Owner().c_str());
                copyCString(name, size_t(nameSize), entry->Component().c_str());
                return 0;
            }
        }
    }
    return 1;
}

bool CEList::GetOwnerRecord(const CInterfaceModule* listener, ComponentId* record) const
{
    if (!listener || !record)
        return false;
    // The record's own field sizes bound the three copies.
    return GetOwnerNames(record->interfaceName, sizeof(record->interfaceName), record->provider,
                         sizeof(record->provider), record->name, sizeof(record->name), listener) == 0;
}

int CEList::SendToAllOwners(const RelayRecord* record) const
{
    if (!record)
        return 0;
    for (CEListNode* ln = Head(); ln; ln = ln->next) {
        auto* list = static_cast<CListInfo*>(ln->element);
        for (CEListNode* en = list->Entries().Head(); en; en = en->next) {
            auto* entry = static_cast<fxOwnerInfo*>(en->element);
            // Entries with a null listener are skipped, and the result is 0 on every path.
            if (entry->Listener())
                entry->Listener()->SendMessage(record->id, record->first, record->second);
        }
    }
    return 0;
}
