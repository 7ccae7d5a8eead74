/*
 * Keeps the XML documents that modules open and hands them out as integer handles. Each entry owns
 * its xml::Document and two maps that turn a node into a handle and back. Issue therefore gives a
 * node the same handle each time, and FindNode accepts only handles issued for that same document.
 * Requests arrive as raw client records: names are UTF-8 fields and values are UTF-16 texts,
 * written back with a terminator and never past the room the record gives. Close saves before
 * dropping a document, Release drops it without saving, and both first remove the handle through
 * Take.
 */
#include "terminal/docs/DocumentStore.h"

#include "common_data/FileReports.h"
#include "common_data/Utf8Field.h"

#include <QFileInfo>

#include <algorithm>
#include <cstring>
#include <limits>

namespace docs {

namespace {

// The value of a record as the client left it: inline, or in the client's buffer (bounded by the
// capacity the client gives; without one, up to the terminator).
QString recordValue(const XmlAttributeRecord& record)
{
    // An inline value is read from the record itself, up to XML_INLINE_VALUE_UNITS units.
    if (record.inlineFlag)
        return boundedUtf16(record.value.text, XML_INLINE_VALUE_UNITS);
    const char16_t* buffer = record.value.buffer;
    if (!buffer)
        return QString();
    if (record.capacity > 0)
        return boundedUtf16(buffer, record.capacity);
    // With no capacity the read is bounded only by the terminator, up to the largest int.
    return boundedUtf16(buffer, std::numeric_limits<int>::max());
}

} // namespace


// Copies at most units - 1 units and always writes a terminator after them. Example: units 4 and
// "hello" leave "hel" plus a zero; units 1 leaves only the zero; zero or negative units, or no
// destination, write nothing.
void writeUtf16(void* destination, int units, const QString& text)
{
    if (!destination || units <= 0)
        return;
    const int n = std::min<int>(units - 1, int(text.size()));
    auto* bytes = static_cast<unsigned char*>(destination);
    std::memcpy(bytes, text.utf16(), size_t(n) * sizeof(char16_t));
    const char16_t terminator = 0;
    std::memcpy(bytes + size_t(n) * sizeof(char16_t), &terminator, sizeof(terminator));
}

int entryCount(const xml::Node* node)
{
    // Attributes and child elements both count, as the length and attribute tables list them; a
    // null node counts as 0.
    return node ? node->AttributeCount() + node->ChildCount() : 0;
}

DocumentStore::~DocumentStore()
{
    // Deleting a document writes it when it is changed and has a root and a path.
    m_documents.clear();
}

intptr_t DocumentStore::Adopt(std::unique_ptr<xml::Document> document)
{
    // Every adopted document gets a fresh handle from NextHandle, even when the same path is
    // already open.
    const intptr_t handle = NextHandle();
    Entry entry;
    entry.document = std::move(document);
    m_documents.emplace(handle, std::move(entry));
    return handle;
}

std::unique_ptr<xml::Document> DocumentStore::Take(intptr_t document)
{
    const auto it = m_documents.find(document);
    if (it == m_documents.end())
        return nullptr;
    // Erasing the entry also drops its node maps, so every node handle of the document stops
    // resolving.
    std::unique_ptr<xml::Document> taken = std::move(it->second.document);
    m_documents.erase(it);
    return taken;
}

intptr_t DocumentStore::Open(const QString& path, int mode)
{
    // A file too large for any module document is not read at all (it would take the memory of
    // many times its size): it is set aside as a damaged one is, so that the module's next save
    // writes a new file and keeps this one beside it.
    const QFileInfo info(path);
    // Only mode 0 checks the size; an oversized file is built with mode 1 in place of 0 and then
    // marked as set aside, unread.
    const bool oversized = mode == 0 && info.isFile() && info.size() > Common::MaxConfigFileSize;
    std::unique_ptr<xml::Document> document;
    try {
        document = std::make_unique<xml::Document>(path, oversized ? 1 : mode);
    } catch (...) {
        // A document whose constructor throws yields handle 0 and nothing is stored.
        return 0;
    }
    if (oversized)
        document->SetAsideUnread(QStringLiteral("%1 bytes, more than the limit of %2 bytes")
                                     .arg(info.size())
                                     .arg(Common::MaxConfigFileSize));
    // The module gets an empty document; the file itself is kept when that is first saved.
    if (document->IsDamaged())
        Common::reportFile(path, QStringLiteral("unreadable, opened as an empty document; the file is kept as \"%1\" "
                                                "when the document is first saved: %2")
                                     .arg(QFileInfo(document->DamagedCopy()).fileName(), document->LastError()));
    return Adopt(std::move(document));
}

intptr_t DocumentStore::Parse(const char* data, int64_t length)
{
    try {
        // A negative length is treated as zero bytes.
        return Adopt(std::make_unique<xml::Document>(data, std::max<int64_t>(length, 0)));
    } catch (...) {
        return 0;
    }
}

void DocumentStore::Close(intptr_t document)
{
    // The handle is taken out first, so it is gone even when saving fails or throws.
    std::unique_ptr<xml::Document> doc = Take(document);
    if (!doc)
        return;
    bool saved = false;
    QString reason;
    try {
        saved = doc->Save();
        reason = doc->LastError();
    } catch (const std::exception& e) {
        reason = QString::fromLocal8Bit(e.what());
    } catch (...) {
        reason = QStringLiteral("unknown failure");
    }
    // Any failure, with the reason from LastError or the exception, goes to the error sink if one
    // is set; the document is dropped anyway.
    if (!saved && m_errorSink)
        m_errorSink(QStringLiteral("Cannot save the document %1 when closing it: %2").arg(doc->Path(), reason));
    // With the root detached, destroying doc at the end of this function does not write it a
    // second time, as the destructor would for a changed document.
    doc->DetachRoot();
}

void DocumentStore::Release(intptr_t document)
{
    // Detaching the root means a changed document is not written when it is destroyed here.
    if (std::unique_ptr<xml::Document> doc = Take(document))
        doc->DetachRoot();
}

void DocumentStore::SaveProtectedAndClose(intptr_t document, XmlKeyBuffer* key)
{
    // The client's key buffer is passed on as an xml::XmlKeyRecord, so the two layouts must be the
    // same size.
    static_assert(sizeof(XmlKeyBuffer) == sizeof(xml::XmlKeyRecord));
    std::unique_ptr<xml::Document> doc = Take(document);
    if (!doc)
        return;
    bool saved = false;
    try {
        saved = doc->SaveProtected(reinterpret_cast<xml::XmlKeyRecord*>(key));
    } catch (...) {
    }
    if (!saved && m_errorSink)
        m_errorSink(QStringLiteral("Cannot save the protected document %1 when closing it: %2")
                        .arg(doc->Path(), doc->LastError().isEmpty() ? QStringLiteral("no key buffer") : doc->LastError()));
    doc->DetachRoot();
}

bool DocumentStore::OpenProtected(intptr_t document, XmlKeyBuffer* key)
{
    xml::Document* doc = Find(document);
    if (!doc)
        return false;
    return doc->OpenProtected(reinterpret_cast<xml::XmlKeyRecord*>(key));
}

xml::Document* DocumentStore::Find(intptr_t document) const
{
    // Handle 0 is never issued, so it is answered at once.
    if (!document)
        return nullptr;
    const auto it = m_documents.find(document);
    return it == m_documents.end() ? nullptr : it->second.document.get();
}

xml::Node* DocumentStore::FindNode(intptr_t document, intptr_t node) const
{
    if (!document || !node)
        return nullptr;
    const auto it = m_documents.find(document);
    if (it == m_documents.end())
        return nullptr;
    const auto found = it->second.nodes.find(node);
    return found == it->second.nodes.end() ? nullptr : found->second;
}

// Returns 0 for a null node or an unknown document. A node already seen keeps its handle, so
// handles stay stable across repeated lookups.
intptr_t DocumentStore::Issue(intptr_t document, const xml::Node* node)
{
    if (!node)
        return 0;
    const auto it = m_documents.find(document);
    if (it == m_documents.end())
        return 0;
    Entry& entry = it->second;
    const auto known = entry.handles.find(node);
    if (known != entry.handles.end())
        return known->second;
    const intptr_t handle = NextHandle();
    entry.handles.emplace(node, handle);
    entry.nodes.emplace(handle, const_cast<xml::Node*>(node));
    return handle;
}

void DocumentStore::ClearNode(const XmlNodeRef* ref)
{
    if (!ref)
        return;
    if (xml::Node* node = FindNode(ref->document, ref->node))
        node->Clear();
}

void DocumentStore::FindChild(XmlChildRequest* request)
{
    if (!request)
        return;
    xml::Document* doc = Find(request->document);
    if (!doc)
        return;
    xml::Node* parent = nullptr;
    // A zero parent is passed on as null to the document's FindChild, while a nonzero one must
    // resolve.
    if (request->parent) {
        parent = FindNode(request->document, request->parent);
        if (!parent)
            return; // a parent the store never gave out: nothing is written
    }
    const QString name = Common::utf8Field(request->name, sizeof(request->name));
    // Damage is sampled before the lookup, so only a document that becomes damaged by this lookup
    // is reported, once.
    const bool wasDamaged = doc->IsDamaged();
    xml::Node* child = doc->FindChild(parent, name, request->addNew);
    // A file whose root is not the one the module asks for is some other document: the module
    // starts afresh and the file is kept.
    if (!wasDamaged && doc->IsDamaged())
        Common::reportFile(doc->Path(), QStringLiteral("not the document asked for, opened as an empty document; the "
                                                       "file is kept as \"%1\" when the document is first saved: %2")
                                            .arg(QFileInfo(doc->DamagedCopy()).fileName(), doc->LastError()));
    if (!child)
        return; // a name no file could carry: nothing is written
    request->child = Issue(request->document, child);
}

void DocumentStore::GetEntryCount(const XmlNodeRef* ref, int32_t* answer)
{
    // On an unknown document or node the answer is left as the caller set it.
    if (!ref || !answer || !Find(ref->document))
        return;
    xml::Node* node = FindNode(ref->document, ref->node);
    if (node)
        *answer = entryCount(node);
}

int DocumentStore::GetAttributeLengths(const XmlNodeRef* ref, const XmlLengthTable* table)
{
    if (!ref || !table || !Find(ref->document))
        return 1;
    const xml::Node* node = FindNode(ref->document, ref->node);
    // The table must have exactly one slot per entry. Example: a node with two attributes and one
    // child needs count 3, and any other count answers 1 with nothing written.
    if (!node || table->count != entryCount(node) || (table->count > 0 && !table->lengths))
        return 1;
    int i = 0;
    for (const xml::NameValue* pair : node->Attributes())
        table->lengths[i++] = int32_t(pair->value.size() + 1);
    for (const auto& [name, children] : node->Children())
        for (const xml::Node* child : children)
            table->lengths[i++] = int32_t(child->Text().size() + 1);
    return 0;
}

void DocumentStore::GetAttributes(const XmlNodeRef* ref, const XmlAttributeTable* table)
{
    if (!ref || !table || !table->records || table->count <= 0 || !Find(ref->document))
        return;
    const xml::Node* node = FindNode(ref->document, ref->node);
    if (!node)
        return;
    int i = 0;
    // Each record gets its name as UTF-8, its value bounded by the room it names, kind 0 for an
    // attribute or 1 for a child, and an owner handle: the node itself for attributes, the child
    // for children.
    auto fill = [&](const QString& name, const QString& value, int kind, const xml::Node* owner) {
        XmlAttributeRecord& record = table->records[i++];
        Common::copyUtf8Field(record.name, sizeof(record.name), name);
        // Every copy stays inside the field the record designates.
        if (record.inlineFlag)
            writeUtf16(record.value.text, XML_INLINE_VALUE_UNITS, value);
        else
            writeUtf16(record.value.buffer, record.capacity, value);
        record.kind = kind;
        record.owner = Issue(ref->document, owner);
    };
    for (const xml::NameValue* pair : node->Attributes()) {
        // A short table is filled up to its count and the remaining entries are skipped.
        if (i >= table->count)
            return;
        fill(pair->name, pair->value, 0, node);
    }
    for (const auto& [name, children] : node->Children())
        for (const xml::Node* child : children) {
            if (i >= table->count)
                return;
            fill(child->Name(), child->Text(), 1, child);
        }
}

void DocumentStore::SetAttributes(const XmlNodeRef* ref, const XmlAttributeTable* table)
{
    if (!ref)
        return;
    xml::Document* doc = Find(ref->document);
    if (!doc)
        return;
    const bool haveRecords = table && table->records && table->count > 0;
    // A table that names anything the writer could not put into a file changes nothing at all.
    if (haveRecords)
        for (int32_t r = 0; r < table->count; ++r) {
            const XmlAttributeRecord& record = table->records[r];
            const QString name = Common::utf8Field(record.name, sizeof(record.name));
            if (record.kind == 0 ? !xml::isWritableAttributeName(name) : !xml::isWritableElementName(name))
                return;
        }
    // The document is marked modified even when the node is unknown or the table is empty.
    doc->SetModified();
    xml::Node* node = FindNode(ref->document, ref->node);
    if (!node || !haveRecords)
        return;
    QString childName;
    bool haveChild = false;
    bool appending = false;
    size_t index = 0;
    for (int32_t r = 0; r < table->count; ++r) {
        const XmlAttributeRecord& record = table->records[r];
        const QString name = Common::utf8Field(record.name, sizeof(record.name));
        const QString value = recordValue(record);
        if (record.kind == 0) {
            doc->SetAttribute(node, name, value);
            continue;
        }
        // Children are matched by position within a run of records with the same name. Example:
        // with two existing "a" children, records a, a, a set both and append a third; records a,
        // b, a set the first "a", then "b", then the first "a" again, since a new run starts at
        // index 0.
        if (!haveChild || name != childName) {
            haveChild = true;
            childName = name;
            appending = false;
            index = 0;
        } else {
            ++index;
        }
        xml::Node* child = nullptr;
        if (!appending) {
            const auto it = node->Children().find(name);
            if (it != node->Children().end() && index < it->second.size())
                child = it->second[index];
        }
        if (child) {
            child->SetText(value);
            continue;
        }
        // Once a child had to be appended, every further record of that name appends too.
        appending = true;
        // New children are created by the document and added at the end of the node's children of
        // that name.
        child = doc->NewNode(name);
        child->SetText(value);
        node->AddChild(child);
    }
}

int32_t DocumentStore::Serialize(intptr_t document)
{
    xml::Document* doc = Find(document);
    // An unknown handle gives length 0.
    return doc ? doc->SerializeToMemory() : 0;
}

void DocumentStore::CopyAndRelease(intptr_t document, void* destination)
{
    xml::Document* doc = Find(document);
    if (!doc)
        return;
    doc->CopySerialized(destination);
    // The handle is released without saving once the copy is made, so it must not be used
    // afterwards.
    Release(document);
}

} // namespace docs
