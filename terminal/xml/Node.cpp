/*
 * Keeps a node's children grouped by name in a map and its attributes in a vector sorted by name.
 * One cursor per node drives FindChild and FindNext. AddChild and Clear reset that cursor, so a
 * walk over children ends when a child is added or when another search starts on that node.
 */
#include "terminal/xml/Node.h"

#include <algorithm>

namespace xml {

namespace {
bool nameLess(const NameValue* pair, const QString& name)
{
    return pair->name < name;
}
} // namespace

Node* Node::FindChild(const QString& name)
{
    m_cursor = m_children.find(name);
    m_cursorIndex = 0;
    // A name entry with an empty list counts as not found.
    if (m_cursor == m_children.end() || m_cursor->second.empty()) {
        m_cursor = m_children.end();
        return nullptr;
    }
    return m_cursor->second.front();
}

Node* Node::FindNext()
{
    if (m_cursor == m_children.end())
        return nullptr;
    // Past the last child the cursor goes to the end, so later FindNext calls keep returning null.
    if (m_cursorIndex + 1 >= m_cursor->second.size()) {
        m_cursor = m_children.end();
        return nullptr;
    }
    return m_cursor->second[++m_cursorIndex];
}

void Node::AddChild(Node* child)
{
    if (!child)
        return;
    auto it = m_children.find(child->Name());
    if (it == m_children.end()) {
        it = m_children.emplace(child->Name(), std::vector<Node*>()).first;
        it->second.reserve(16);
    }
    it->second.push_back(child);
    m_cursor = m_children.end();
}

bool Node::AddAttribute(NameValue* pair)
{
    if (!pair)
        return false;
    // Files list attributes in name order, so the common case appends.
    if (m_attributes.empty() || m_attributes.back()->name < pair->name) {
        m_attributes.push_back(pair);
        return true;
    }
    // The binary search relies on the vector staying sorted, which each insert keeps.
    const auto at = std::lower_bound(m_attributes.begin(), m_attributes.end(), pair->name, nameLess);
    if (at != m_attributes.end() && (*at)->name == pair->name)
        return false;
    m_attributes.insert(at, pair);
    return true;
}

NameValue* Node::FindAttribute(const QString& name) const
{
    const auto at = std::lower_bound(m_attributes.begin(), m_attributes.end(), name, nameLess);
    if (at != m_attributes.end() && (*at)->name == name)
        return *at;
    return nullptr;
}

void Node::Clear()
{
    // Only pointers are dropped; the nodes and pairs are not freed here.
    m_children.clear();
    m_attributes.clear();
    m_cursor = m_children.end();
    m_cursorIndex = 0;
}

int Node::ChildCount() const
{
    size_t n = 0;
    for (const auto& [name, list] : m_children)
        n += list.size();
    return int(n);
}

} // namespace xml
