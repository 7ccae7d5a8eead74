/*
 * Keeps a doubly linked list in which every insert and unlink updates head, tail and count
 * together. A node's owned flag decides whether removing or clearing the node also deletes its
 * element. Nodes are allocated with nothrow new, so an insertion reports a failed allocation by
 * returning 1 instead of throwing.
 */
#include "terminal/core/CEList.h"

#include <new>

CEList::~CEList()
{
    Clear();
}

// Resets head, tail and count without freeing any node or element.
void CEList::CreateEmpty()
{
    m_head = m_tail = nullptr;
    m_count = 0;
}

int CEList::Append(baseItemElementForList* element, bool owned)
{
    // When allocation fails, the list is untouched and the element stays with the caller.
    auto* node = new (std::nothrow) CEListNode;
    if (!node)
        return 1;
    node->element = element;
    node->owned = owned;
    node->previous = m_tail;
    if (m_tail)
        m_tail->next = node;
    else
        m_head = node;
    m_tail = node;
    ++m_count;
    return 0;
}

int CEList::InsertAfter(CEListNode* after, baseItemElementForList* element, bool owned)
{
    // On an empty list the position is ignored and the element is appended.
    if (!m_head)
        return Append(element, owned);
    auto* node = new (std::nothrow) CEListNode;
    if (!node)
        return 1;
    node->element = element;
    node->owned = owned;
    // A null position inserts at the front, and the new node becomes the head.
    if (!after) {
        node->next = m_head;
        m_head->previous = node;
        m_head = node;
    } else {
        node->previous = after;
        node->next = after->next;
        // Inserting after the tail moves the tail to the new node.
        if (after->next)
            after->next->previous = node;
        else
            m_tail = node;
        after->next = node;
    }
    ++m_count;
    return 0;
}

baseItemElementForList* CEList::At(int index) const
{
    if (index < 0 || index >= m_count)
        return nullptr;
    CEListNode* node = m_head;
    // Walks from the head, so index 2 follows next twice.
    while (index-- > 0 && node)
        node = node->next;
    return node ? node->element : nullptr;
}

CEListNode* CEList::FindNode(const baseItemElementForList* element) const
{
    // Compares element pointers, and the first match from the head wins.
    for (CEListNode* node = m_head; node; node = node->next)
        if (node->element == element)
            return node;
    return nullptr;
}

// Repairs the neighbours, or head and tail, clears the node's own links and decrements the count.
// It frees nothing.
void CEList::Unlink(CEListNode* node)
{
    if (node->previous)
        node->previous->next = node->next;
    else
        m_head = node->next;
    if (node->next)
        node->next->previous = node->previous;
    else
        m_tail = node->previous;
    node->next = node->previous = nullptr;
    --m_count;
}

void CEList::RemoveNode(CEListNode* node)
{
    if (!node)
        return;
    Unlink(node);
    // Only an owned element is deleted; a referenced one stays with whoever supplied it.
    if (node->owned)
        delete node->element;
    delete node;
}

// Unlinks without deleting: the caller now owns the node and, when owned is set, its element.
CEListNode* CEList::DetachNode(CEListNode* node)
{
    if (!node)
        return nullptr;
    Unlink(node);
    return node;
}

void CEList::RemoveElement(const baseItemElementForList* element)
{
    // When the element is not present, FindNode returns null and RemoveNode does nothing.
    RemoveNode(FindNode(element));
}

void CEList::Clear()
{
    CEListNode* node = m_head;
    while (node) {
        // The next pointer is read before the node is deleted.
        CEListNode* next = node->next;
        if (node->owned)
            delete node->element;
        delete node;
        node = next;
    }
    m_head = m_tail = nullptr;
    m_count = 0;
}
