// The XML documents the core keeps for modules (and for its own undo steps), addressed on the bus
// by handles: a document handle is the address of an xml::Document, a node handle the address of
// one of its nodes. The store remembers every document it made and every node handle it gave
// out, so a handle that is unknown, stale or from another document is ignored instead of being
// followed.
#pragma once

#include "common_data/SharedHelpers.h"

#include "common_data/CoreDataMessages.h"
#include "terminal/xml/Document.h"

#include <QString>

#include <memory>
#include <unordered_map>
#include <unordered_set>

namespace docs {

class DocumentStore {
public:
    DocumentStore() = default;
    ~DocumentStore();
    DocumentStore(const DocumentStore&) = delete;
    DocumentStore& operator=(const DocumentStore&) = delete;

    // 3163: a document for the path (read unless mode is not 0); 0 when building it throws.
    intptr_t Open(const QString& path, int mode);
    // 3171: a document parsed from memory; 0 when building it throws.
    intptr_t Parse(const char* data, int64_t length);
    // 3164: saves a changed document to its file, then deletes it.
    void Close(intptr_t document);
    // Deletes the document without writing anything.
    void Release(intptr_t document);
    // 3177: protected save with the caller's key buffer, then delete.
    void SaveProtectedAndClose(intptr_t document, XmlKeyBuffer* key);
    // 3178 after the open: true when the protected form gave a root.
    bool OpenProtected(intptr_t document, XmlKeyBuffer* key);

    // The document of a handle the store made, else null.
    xml::Document* Find(intptr_t document) const;
    // The node of a handle given out for that document, else null (also for node 0).
    xml::Node* FindNode(intptr_t document, intptr_t node) const;
    // Remembers a node handle given out for the document.
    void Issue(intptr_t document, const xml::Node* node);
    int Count() const { return int(m_documents.size()); }

    // 3165 to 3170 on a known document; node handles that are 0 or unknown change nothing.
    void ClearNode(const XmlNodeRef* ref);
    void FindChild(XmlChildRequest* request);
    void GetAttributes(const XmlNodeRef* ref, const XmlAttributeTable* table);
    void SetAttributes(const XmlNodeRef* ref, const XmlAttributeTable* table);
    int GetAttributeLengths(const XmlNodeRef* ref, const XmlLengthTable* table);
    void GetEntryCount(const XmlNodeRef* ref, int32_t* answer);
    // 3172: byte count of the serialised text (0 for an unknown document).
    int32_t Serialize(intptr_t document);
    // 3173: copies the serialised text, then deletes the document.
    void CopyAndRelease(intptr_t document, void* destination);

private:
    struct Entry {
        std::unique_ptr<xml::Document> document;
        std::unordered_set<const xml::Node*> nodes;
    };
    intptr_t Adopt(std::unique_ptr<xml::Document> document);
    std::unique_ptr<xml::Document> Take(intptr_t document);

    std::unordered_map<intptr_t, Entry> m_documents;
};

// Node entries in table order: the attributes in name order, then the child elements by name and,
// within a name, in the order they were added.
int entryCount(const xml::Node* node);

using ::boundedUtf16;
// Writes text and a terminator into units code units at most (the text is cut to units - 1).
void writeUtf16(void* destination, int units, const QString& text);

} // namespace docs
