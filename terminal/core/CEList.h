// The core's list of owned or referenced elements, used by the component registry and by the
// lists of the data store: a doubly linked list whose nodes record whether they own their element.
#pragma once

#include <cstdint>

class baseItemElementForList {
public:
    virtual ~baseItemElementForList() = default;
};

struct CEListNode {
    baseItemElementForList* element = nullptr;
    CEListNode* next = nullptr;
    CEListNode* previous = nullptr;
    bool owned = false;
};

class CEList {
public:
    CEList() = default;
    virtual ~CEList();
    CEList(const CEList&) = delete;
    CEList& operator=(const CEList&) = delete;

    void CreateEmpty();
    // 0 when appended, 1 when no node could be allocated (the list is unchanged).
    int Append(baseItemElementForList* element, bool owned);
    int InsertAfter(CEListNode* node, baseItemElementForList* element, bool owned);
    int32_t Size() const { return m_count; }
    baseItemElementForList* At(int index) const;
    CEListNode* FindNode(const baseItemElementForList* element) const;
    void RemoveNode(CEListNode* node);
    CEListNode* DetachNode(CEListNode* node);
    void RemoveElement(const baseItemElementForList* element);
    virtual void Clear();
    baseItemElementForList* First() const { return m_head ? m_head->element : nullptr; }
    baseItemElementForList* Last() const { return m_tail ? m_tail->element : nullptr; }
    CEListNode* Head() const { return m_head; }

    // Operations on the core's component registry: a list of CListInfo (one per interface word,
    // in order of first registration), each holding fxOwnerInfo entries in registration order.
    // Names are kept whole up to their record field (254 characters), so every registered
    // component stays findable by its full name. Comparisons are exact and case-sensitive.
    bool IsUniqueOwner(const char* interfaceName, const char* provider, const char* name) const;
    void AddOwner(const char* interfaceName, const char* provider, const char* name, class CInterfaceModule* listener);
    int CountOwners(const char* interfaceName, const char* provider, const char* name) const;
    int FindOwners(const char* interfaceName, const char* provider, const char* name, intptr_t* handles, int32_t* count) const;
    int GetOwnerNames(char* interfaceName, int interfaceSize, char* provider, int providerSize, char* name,
                      int nameSize, const class CInterfaceModule* listener) const;
    bool GetOwnerRecord(const class CInterfaceModule* listener, struct ComponentId* record) const;
    int SendToAllOwners(const struct RelayRecord* record) const;
    void ClearAndDestroy() { Clear(); }
    CEListNode* Tail() const { return m_tail; }

private:
    void Unlink(CEListNode* node);

    CEListNode* m_head = nullptr;
    CEListNode* m_tail = nullptr;
    int32_t m_count = 0;
};
