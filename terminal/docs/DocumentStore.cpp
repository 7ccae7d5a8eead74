#include "terminal/docs/DocumentStore.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace docs {

namespace {

// An 8-bit name field that may fill its whole width without a terminator.
QString latin1Field(const char* field, size_t size)
{
    return QString::fromLatin1(field, qsizetype(strnlen(field, size)));
}

// The value of a record as the client left it: inline, or in the client's buffer (bounded by the
// capacity the client gives; without one, up to the terminator).
QString recordValue(const XmlAttributeRecord& record)
{
    if (record.inlineFlag)
        return boundedUtf16(record.value.text, XML_INLINE_VALUE_UNITS);
    const char16_t* buffer = record.value.buffer;
    if (!buffer)
        return QString();
    if (record.capacity > 0)
        return boundedUtf16(buffer, record.capacity);
    return boundedUtf16(buffer, std::numeric_limits<int>::max());
}

} // namespace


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
    return node ? node->AttributeCount() + node->ChildCount() : 0;
}

DocumentStore::~DocumentStore()
{
    // Deleting a document writes it when it is changed and has a root and a path.
    m_documents.clear();
}

intptr_t DocumentStore::Adopt(std::unique_ptr<xml::Document> document)
{
    const intptr_t handle = reinterpret_cast<intptr_t>(document.get());
    Entry entry;
    entry.document = std::move(document);
    m_documents[handle] = std::move(entry);
    return handle;
}

std::unique_ptr<xml::Document> DocumentStore::Take(intptr_t document)
{
    const auto it = m_documents.find(document);
    if (it == m_documents.end())
        return nullptr;
    std::unique_ptr<xml::Document> taken = std::move(it->second.document);
    m_documents.erase(it);
    return taken;
}

intptr_t DocumentStore::Open(const QString& path, int mode)
{
    try {
        return Adopt(std::make_unique<xml::Document>(path, mode));
    } catch (...) {
        return 0;
    }
}

intptr_t DocumentStore::Parse(const char* data, int64_t length)
{
    try {
        return Adopt(std::make_unique<xml::Document>(data, std::max<int64_t>(length, 0)));
    } catch (...) {
        return 0;
    }
}

void DocumentStore::Close(intptr_t document)
{
    std::unique_ptr<xml::Document> doc = Take(document);
    if (!doc)
        return;
    try {
        doc->Save();
    } catch (...) {
    }
    doc->DetachRoot();
}

void DocumentStore::Release(intptr_t document)
{
    if (std::unique_ptr<xml::Document> doc = Take(document))
        doc->DetachRoot();
}

void DocumentStore::SaveProtectedAndClose(intptr_t document, XmlKeyBuffer* key)
{
    static_assert(sizeof(XmlKeyBuffer) == sizeof(xml::XmlKeyRecord));
    std::unique_ptr<xml::Document> doc = Take(document);
    if (!doc)
        return;
    try {
        doc->SaveProtected(reinterpret_cast<xml::XmlKeyRecord*>(key));
    } catch (...) {
    }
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
    const auto* candidate = reinterpret_cast<const xml::Node*>(node);
    if (!it->second.nodes.count(candidate))
        return nullptr;
    return const_cast<xml::Node*>(candidate);
}

void DocumentStore::Issue(intptr_t document, const xml::Node* node)
{
    if (!node)
        return;
    const auto it = m_documents.find(document);
    if (it != m_documents.end())
        it->second.nodes.insert(node);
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
    if (request->parent) {
        parent = FindNode(request->document, request->parent);
        if (!parent)
            return; // a parent the store never gave out: nothing is written
    }
    const QString name = latin1Field(request->name, sizeof(request->name));
    xml::Node* child = doc->FindChild(parent, name, request->addNew);
    Issue(request->document, child);
    request->child = reinterpret_cast<intptr_t>(child);
}

void DocumentStore::GetEntryCount(const XmlNodeRef* ref, int32_t* answer)
{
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
    auto fill = [&](const QString& name, const QString& value, int kind, const xml::Node* owner) {
        XmlAttributeRecord& record = table->records[i++];
        const QByteArray local = name.toLocal8Bit();
        const size_t n = std::min<size_t>(sizeof(record.name) - 1, size_t(local.size()));
        std::memcpy(record.name, local.constData(), n);
        record.name[n] = 0;
        // Every copy stays inside the field the record designates.
        if (record.inlineFlag)
            writeUtf16(record.value.text, XML_INLINE_VALUE_UNITS, value);
        else
            writeUtf16(record.value.buffer, record.capacity, value);
        record.kind = kind;
        record.owner = reinterpret_cast<intptr_t>(owner);
    };
    for (const xml::NameValue* pair : node->Attributes()) {
        if (i >= table->count)
            return;
        fill(pair->name, pair->value, 0, node);
    }
    for (const auto& [name, children] : node->Children())
        for (const xml::Node* child : children) {
            if (i >= table->count)
                return;
            Issue(ref->document, child);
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
    doc->SetModified();
    xml::Node* node = FindNode(ref->document, ref->node);
    if (!node || !table || !table->records || table->count <= 0)
        return;
    QString childName;
    bool haveChild = false;
    bool appending = false;
    size_t index = 0;
    for (int32_t r = 0; r < table->count; ++r) {
        const XmlAttributeRecord& record = table->records[r];
        const QString name = latin1Field(record.name, sizeof(record.name));
        const QString value = recordValue(record);
        if (record.kind == 0) {
            doc->SetAttribute(node, name, value);
            continue;
        }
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
        child = doc->NewNode(name);
        child->SetText(value);
        node->AddChild(child);
    }
}

int32_t DocumentStore::Serialize(intptr_t document)
{
    xml::Document* doc = Find(document);
    return doc ? doc->SerializeToMemory() : 0;
}

void DocumentStore::CopyAndRelease(intptr_t document, void* destination)
{
    xml::Document* doc = Find(document);
    if (!doc)
        return;
    doc->CopySerialized(destination);
    Release(document);
}

} // namespace docs
