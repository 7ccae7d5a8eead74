// An element of an XML document kept by the core. Nodes and their name/value pairs come from the
// document's pools and live until the document is destroyed; taking a node out of the tree does
// not release it, so node handles given out on the bus stay valid while the document is open.
#pragma once

#include <QString>

#include <map>
#include <vector>

namespace xml {

struct NameValue {
    NameValue() = default;
    NameValue(QString n, QString v) : name(std::move(n)), value(std::move(v)) {}
    QString name;
    QString value;
};

class Node {
public:
    // Children by name (QString order: numeric UTF-16 code units), each name's children in the
    // order they were added.
    using ChildMap = std::map<QString, std::vector<Node*>>;
    // Unique by name, ordered by name.
    using AttributeList = std::vector<NameValue*>;

    Node() = default;
    explicit Node(QString name) : m_name(std::move(name)) {}
    Node(const Node&) = delete;
    Node& operator=(const Node&) = delete;

    const QString& Name() const { return m_name; }
    void SetName(const QString& name) { m_name = name; }
    // A value the bus can set and read; never read from or written to files.
    const QString& Text() const { return m_text; }
    void SetText(const QString& text) { m_text = text; }

    // Places the search cursor on the first child of that name and returns it; null when none.
    Node* FindChild(const QString& name);
    // The next child with the name of the last FindChild; null at the end.
    Node* FindNext();
    // Appends the child to the children of its name and puts the cursor at the end.
    void AddChild(Node* child);
    // Inserts the pair; an existing attribute of that name stays and the pair is ignored (false).
    bool AddAttribute(NameValue* pair);
    NameValue* FindAttribute(const QString& name) const;
    // Removes all children and attributes (they stay in the pools) and ends the search.
    void Clear();
    int ChildCount() const;
    int AttributeCount() const { return int(m_attributes.size()); }

    const ChildMap& Children() const { return m_children; }
    const AttributeList& Attributes() const { return m_attributes; }

private:
    QString m_name;
    QString m_text;
    ChildMap m_children;
    AttributeList m_attributes;
    ChildMap::iterator m_cursor = m_children.end();
    size_t m_cursorIndex = 0;
};

} // namespace xml
