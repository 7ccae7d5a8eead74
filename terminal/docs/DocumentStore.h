// The XML documents the core keeps for modules (and for its own undo steps), addressed on the bus
// by handles. Document and node handles are numbers from one counter, never an address and never
// given out twice: a handle kept after its document was closed stays unknown for good, even when
// a new document takes the old one's memory. A handle that is unknown, stale or from another
// document is ignored instead of being followed.
//
// Names on the bus (XmlChildRequest, XmlAttributeRecord) are UTF-8 both ways.
#pragma once

#include "common_data/SharedHelpers.h"

#include "common_data/CoreDataMessages.h"
#include "terminal/xml/Document.h"

#include <QString>

#include <functional>
#include <memory>
#include <unordered_map>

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
    // 3164: saves a changed document to its file, then deletes it. A failed save is reported to
    // the error sink with the path and the reason.
    void Close(intptr_t document);
    // Deletes the document without writing anything.
    void Release(intptr_t document);
    // 3177: protected save with the caller's key buffer, then delete; a failed save is reported
    // to the error sink.
    void SaveProtectedAndClose(intptr_t document, XmlKeyBuffer* key);
    // 3178 after the open: true when the protected form gave a root.
    bool OpenProtected(intptr_t document, XmlKeyBuffer* key);

    // The document of a handle the store made, else null.
    xml::Document* Find(intptr_t document) const;
    // The node of a handle given out for that document, else null (also for node 0).
    xml::Node* FindNode(intptr_t document, intptr_t node) const;
    // The handle of the document's node, made when the node is given out for the first time;
    // 0 for no node or an unknown document.
    intptr_t Issue(intptr_t document, const xml::Node* node);
    int Count() const { return int(m_documents.size()); }

    // Where failures that the bus answer cannot carry go (the core log); none by default.
    void SetErrorSink(std::function<void(const QString&)> sink) { m_errorSink = std::move(sink); }

    // 3165 to 3170 on a known document; node handles that are 0 or unknown change nothing. 3166
    // and 3168 refuse names the writer could not put into a file (nothing changes then).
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
        std::unordered_map<intptr_t, xml::Node*> nodes;        // handle -> node
        std::unordered_map<const xml::Node*, intptr_t> handles; // node -> handle
    };
    intptr_t Adopt(std::unique_ptr<xml::Document> document);
    std::unique_ptr<xml::Document> Take(intptr_t document);
    intptr_t NextHandle() { return ++m_lastHandle; }

    std::unordered_map<intptr_t, Entry> m_documents;
    intptr_t m_lastHandle = 0;
    std::function<void(const QString&)> m_errorSink;
};

// Node entries in table order: the attributes in name order, then the child elements by name and,
// within a name, in the order they were added.
int entryCount(const xml::Node* node);

using ::boundedUtf16;
// Writes text and a terminator into units code units at most (the text is cut to units - 1).
void writeUtf16(void* destination, int units, const QString& text);

} // namespace docs
