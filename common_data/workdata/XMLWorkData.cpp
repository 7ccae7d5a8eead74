/*
 * Keeps a local copy of one XML element's attributes and child entries, exchanged with a core
 * through one callback and numbered messages. Attach (or a constructor) stores the bus handle,
 * document, node and callback, then calls Load, which fills an attribute map keyed by name and an
 * ordered list of children. The typed getters and setters work only on that copy until Save sends
 * the whole table back; Clear and GetEntryCount talk to the core directly. Child access builds new
 * CXMLWorkData objects for child nodes, each loading itself on construction, and FindFirstChild
 * and FindNextChild share a cursor and search name that Load and Clear reset.
 */
#include "common_data/workdata/XMLWorkData.h"

#include "common_data/DataStoreMessages.h"
#include "common_data/SharedHelpers.h"
#include "common_data/Utf8Field.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace {

// Names travel as UTF-8, in the caller's texts and in the records alike.
QString nameText(const char* name)
{
    // A null name becomes a null QString, which then matches only an entry stored under a null
    // key.
    return name ? QString::fromUtf8(name) : QString();
}


// Copies at most size - 1 bytes and always ends the buffer with a zero. For example, with size 4
// and "abcdef" the buffer gets "abc". A multibyte character can be cut at the boundary.
void copyLocal8Bit(const QByteArray& bytes, char* buffer, int size)
{
    if (!buffer || size <= 0)
        return;
    const int n = std::min<int>(size - 1, int(bytes.size()));
    std::memcpy(buffer, bytes.constData(), size_t(n));
    buffer[n] = 0;
}

} // namespace

CXMLWorkData::CXMLWorkData() = default;

CXMLWorkData::CXMLWorkData(intptr_t busHandle, intptr_t document, intptr_t node, ModuleCallback callback)
{
    Attach(busHandle, document, node, callback);
}

CXMLWorkData::CXMLWorkData(intptr_t busHandle, intptr_t document, const char* elementName, ModuleCallback callback)
{
    Attach(busHandle, document, elementName, callback);
}

// Every setter here must run before Load, because Load sends its messages with these values.
void CXMLWorkData::Attach(intptr_t busHandle, intptr_t document, intptr_t node, ModuleCallback callback)
{
    m_busHandle = busHandle;
    m_document = document;
    m_node = node;
    m_callback = callback;
    Load();
}

// The callback must be stored before FindRoot, since FindRoot sends its request through it.
void CXMLWorkData::Attach(intptr_t busHandle, intptr_t document, const char* elementName, ModuleCallback callback)
{
    m_busHandle = busHandle;
    m_document = document;
    m_callback = callback;
    m_node = FindRoot(elementName);
    Load();
}

// Searches with parent 0 and addNew 0. The request starts zeroed, so child stays 0 when the core
// finds nothing or there is no callback, and Load then runs on node 0.
intptr_t CXMLWorkData::FindRoot(const char* elementName)
{
    XmlChildRequest request {};
    request.document = m_document;
    request.parent = 0;
    request.addNew = 0;
    Common::copyUtf8Field(request.name, sizeof(request.name), elementName ? QByteArray(elementName) : QByteArray());
    CallCore(m_busHandle, MSG_XML_FIND_CHILD, reinterpret_cast<intptr_t>(&request), 0);
    return request.child;
}

int CXMLWorkData::CallCore(intptr_t handle, int id, intptr_t first, intptr_t second) const
{
    // Without a callback no message is sent and -1 is returned. Out-parameters the caller zeroed
    // keep their zero, and the callers rely on that.
    return m_callback ? m_callback(handle, id, first, second) : -1;
}

// Three messages in a fixed order: the entry count, then each entry's value length, then the
// records themselves, read into buffers sized from those lengths. The local maps are cleared
// first, so a count of 0, a missing callback or an allocation failure all leave the object empty.
int CXMLWorkData::Load()
{
    m_children.clear();
    m_attributes.clear();
    XmlNodeRef ref {m_document, m_node};
    int32_t count = 0;
    CallCore(m_busHandle, MSG_XML_GET_ENTRY_COUNT, reinterpret_cast<intptr_t>(&ref), reinterpret_cast<intptr_t>(&count));
    if (count > 0) {
        std::vector<XmlAttributeRecord> records;
        std::vector<int32_t> lengths;
        std::vector<std::unique_ptr<char16_t[]>> buffers;
        try {
            records.resize(size_t(count));
            lengths.assign(size_t(count), 0);
            buffers.resize(size_t(count));
        } catch (const std::bad_alloc&) {
            m_cursor = 0;
            m_searchName.clear();
            return 0;
        }
        // Zeroed so that fields the core leaves untouched read as empty names, empty values and
        // kind 0.
        std::memset(static_cast<void*>(records.data()), 0, records.size() * sizeof(XmlAttributeRecord));
        XmlLengthTable lengthTable {count, lengths.data()};
        CallCore(m_busHandle, MSG_XML_GET_ATTRIBUTE_LENGTHS, reinterpret_cast<intptr_t>(&ref),
                 reinterpret_cast<intptr_t>(&lengthTable));
        for (size_t i = 0; i < records.size(); ++i) {
            XmlAttributeRecord& record = records[i];
            // Short values go into the record's own inline space. Longer ones get a zero-filled
            // heap buffer of exactly the reported length, which the core writes through
            // record.value.buffer.
            if (lengths[i] < XML_INLINE_VALUE_UNITS) {
                record.inlineFlag = 1;
                record.capacity = XML_INLINE_VALUE_UNITS;
            } else {
                buffers[i].reset(new (std::nothrow) char16_t[size_t(lengths[i])]());
                if (buffers[i]) {
                    record.inlineFlag = 0;
                    record.capacity = lengths[i];
                    record.value.buffer = buffers[i].get();
                } else {
                    record.inlineFlag = 1; // no room: the value comes cut to the record
                    record.capacity = XML_INLINE_VALUE_UNITS;
                }
            }
        }
        XmlAttributeTable table {count, records.data()};
        CallCore(m_busHandle, MSG_XML_GET_ATTRIBUTES, reinterpret_cast<intptr_t>(&ref), reinterpret_cast<intptr_t>(&table));
        // Entries of kind 1 become children in the core's order, and duplicate names are all kept.
        // Every other kind goes into the attribute map, where a later record with the same name
        // replaces an earlier one.
        for (const XmlAttributeRecord& record : records) {
            Entry entry;
            entry.name = Common::utf8Field(record.name, sizeof(record.name));
            entry.value = record.inlineFlag ? boundedUtf16(record.value.text, XML_INLINE_VALUE_UNITS)
                                            : boundedUtf16(record.value.buffer, record.capacity);
            entry.node = record.owner;
            if (record.kind == 1)
                m_children.push_back(std::move(entry));
            else
                m_attributes[entry.name] = std::move(entry);
        }
    }
    // A reload restarts any FindFirstChild/FindNextChild walk.
    m_cursor = 0;
    m_searchName.clear();
    return 0;
}

// Sends every attribute, in map order, followed by every child, as one table. This replaces what
// the core holds for the node with the local copy.
int CXMLWorkData::Save()
{
    const size_t total = m_attributes.size() + m_children.size();
    XmlNodeRef ref {m_document, m_node};
    // With nothing held, the core gets a null table pointer instead of an empty table.
    if (total == 0) {
        CallCore(m_busHandle, MSG_XML_SET_ATTRIBUTES, reinterpret_cast<intptr_t>(&ref), 0);
        return 0;
    }
    std::vector<XmlAttributeRecord> records;
    // The buffers must live until the MSG_XML_SET_ATTRIBUTES call returns, because each record
    // points into one of them; they are freed only when Save exits.
    std::vector<std::unique_ptr<char16_t[]>> buffers;
    try {
        records.resize(total);
        buffers.resize(total);
        std::memset(static_cast<void*>(records.data()), 0, records.size() * sizeof(XmlAttributeRecord));
        size_t i = 0;
        auto fill = [&](const Entry& entry, int kind) {
            XmlAttributeRecord& record = records[i];
            Common::copyUtf8Field(record.name, sizeof(record.name), entry.name);
            // One extra unit holds a terminating zero, so "abc" gets a 4-unit buffer and capacity
            // 4.
            const qsizetype units = entry.value.size() + 1;
            buffers[i].reset(new char16_t[size_t(units)]());
            std::memcpy(buffers[i].get(), entry.value.utf16(), size_t(entry.value.size()) * sizeof(char16_t));
            record.value.buffer = buffers[i].get();
            record.capacity = int32_t(units);
            record.inlineFlag = 0;
            record.kind = kind;
            record.owner = m_node;
            ++i;
        };
        for (const auto& [name, entry] : m_attributes)
            fill(entry, 0);
        for (const Entry& child : m_children)
            fill(child, 1);
    } catch (const std::bad_alloc&) {
        return 0; // nothing is sent when the table cannot be built
    }
    XmlAttributeTable table {int32_t(total), records.data()};
    CallCore(m_busHandle, MSG_XML_SET_ATTRIBUTES, reinterpret_cast<intptr_t>(&ref), reinterpret_cast<intptr_t>(&table));
    return 0;
}

// Drops the local copy and asks the core to clear the node at once, with no Save needed. Any child
// walk in progress ends.
void CXMLWorkData::Clear()
{
    m_children.clear();
    m_attributes.clear();
    m_cursor = 0;
    m_searchName.clear();
    XmlNodeRef ref {m_document, m_node};
    CallCore(m_busHandle, MSG_XML_CLEAR_NODE, reinterpret_cast<intptr_t>(&ref), 0);
}

// Asks the core for the live count rather than counting the local maps, so edits not yet saved are
// not reflected.
int CXMLWorkData::GetEntryCount() const
{
    if (!m_callback)
        return 0;
    XmlNodeRef ref {m_document, m_node};
    int32_t count = 0;
    CallCore(m_busHandle, MSG_XML_GET_ENTRY_COUNT, reinterpret_cast<intptr_t>(&ref), reinterpret_cast<intptr_t>(&count));
    return count;
}

// ---- attributes ----------------------------------------------------------------------------------

CXMLWorkData::Entry* CXMLWorkData::FindAttribute(const char* name)
{
    const auto it = m_attributes.find(nameText(name));
    return it == m_attributes.end() ? nullptr : &it->second;
}

const CXMLWorkData::Entry* CXMLWorkData::FindAttribute(const char* name) const
{
    const auto it = m_attributes.find(nameText(name));
    return it == m_attributes.end() ? nullptr : &it->second;
}

// operator[] inserts a default Entry for a new key, and its null name marks it as new. It gets the
// key and this object's node; an existing entry keeps its loaded node and only its value changes.
void CXMLWorkData::SetValue(const char* name, const QString& value)
{
    const QString key = nameText(name);
    Entry& entry = m_attributes[key];
    if (entry.name.isNull()) {
        entry.name = key;
        entry.node = m_node;
    }
    entry.value = value;
}

// A stored value that is not a number reads as 0, not as the default. The default applies only
// when the attribute is absent.
int CXMLWorkData::GetIntAttribute(const char* name, int defaultValue) const
{
    const Entry* entry = FindAttribute(name);
    return entry ? entry->value.toInt() : defaultValue;
}

bool CXMLWorkData::GetBoolAttribute(const char* name, bool defaultValue) const
{
    const Entry* entry = FindAttribute(name);
    // Any non-zero number is true; "true" or other text parses as 0 and reads as false.
    return entry ? entry->value.toInt() != 0 : defaultValue;
}

void CXMLWorkData::GetAttributeChars(const char* name, const char* defaultValue, char* buffer, int size) const
{
    const Entry* entry = FindAttribute(name);
    // Values go out in the local 8-bit encoding and are cut to size - 1 bytes by copyLocal8Bit.
    copyLocal8Bit(entry ? entry->value.toLocal8Bit() : QByteArray(defaultValue ? defaultValue : ""), buffer, size);
}

QString CXMLWorkData::GetAttribute(const char* name, const QString& defaultValue) const
{
    const Entry* entry = FindAttribute(name);
    return entry ? entry->value : defaultValue;
}

void CXMLWorkData::GetAttribute(const char* name, QString& out, const QString& defaultValue) const
{
    out = GetAttribute(name, defaultValue);
}

int CXMLWorkData::SetIntAttribute(const char* name, int value)
{
    SetValue(name, QString::number(value));
    return 0;
}

int CXMLWorkData::SetBoolAttribute(const char* name, bool value)
{
    SetValue(name, value ? QStringLiteral("1") : QStringLiteral("0"));
    return 0;
}

int CXMLWorkData::SetAttribute(const char* name, const char* local8BitValue)
{
    // A null pointer is stored as an empty but non-null string, so the attribute still exists
    // after the call.
    SetValue(name, local8BitValue ? QString::fromLocal8Bit(local8BitValue) : QString(""));
    return 0;
}

int CXMLWorkData::SetAttribute(const char* name, const QString& value)
{
    SetValue(name, value.isNull() ? QString("") : value);
    return 0;
}

void CXMLWorkData::SetModuleIdentity(intptr_t component)
{
    ComponentId id {};
    CallCore(m_busHandle, MSG_GET_COMPONENT_ID, component, reinterpret_cast<intptr_t>(&id));
    // The identity fields are fixed-size and need not end in a zero, so each is read only up to
    // its size.
    auto field = [](const char* text, size_t size) { return QString::fromLocal8Bit(text, qsizetype(strnlen(text, size))); };
    SetAttribute("FInterface", field(id.interfaceName, sizeof(id.interfaceName)));
    SetAttribute("FProvider", field(id.provider, sizeof(id.provider)));
    SetAttribute("FName", field(id.name, sizeof(id.name)));
}

void CXMLWorkData::GetModuleIdentity(char* interfaceName, char* provider, char* name) const
{
    // Each output buffer must hold at least 255 bytes, because 255 is passed as the size.
    GetAttributeChars("FInterface", "", interfaceName, 255);
    GetAttributeChars("FProvider", "", provider, 255);
    GetAttributeChars("FName", "", name, 255);
}

// ---- typed values ------------------------------------------------------------------------------

int64_t CXMLWorkData::GetInt64Attribute(const char* name, int64_t defaultValue) const
{
    const Entry* entry = FindAttribute(name);
    return entry ? entry->value.toLongLong() : defaultValue;
}

float CXMLWorkData::GetFloatAttribute(const char* name, float defaultValue) const
{
    const Entry* entry = FindAttribute(name);
    return entry ? entry->value.toFloat() : defaultValue;
}

double CXMLWorkData::GetDoubleAttribute(const char* name, double defaultValue) const
{
    const Entry* entry = FindAttribute(name);
    return entry ? entry->value.toDouble() : defaultValue;
}

char16_t* CXMLWorkData::GetWideAttribute(const char* name, const char16_t* defaultValue, char16_t* buffer, int n) const
{
    // With no buffer or no room, nothing is written and the buffer pointer is returned as given.
    if (!buffer || n <= 0)
        return buffer;
    const Entry* entry = FindAttribute(name);
    const QString text = entry ? entry->value : (defaultValue ? QString::fromUtf16(defaultValue) : QString());
    // Keeps at most n - 1 units and then a zero. For example, n 3 and "hello" give "he".
    const int units = std::min<int>(n - 1, int(text.size()));
    std::memcpy(buffer, text.utf16(), size_t(units) * sizeof(char16_t));
    buffer[units] = 0;
    return buffer;
}

QColor CXMLWorkData::GetColorAttribute(const char* name, const QColor& defaultValue) const
{
    // The colour is stored as a signed int built from the QRgb value, and the default's rgb() is
    // used when the attribute is missing.
    const int value = GetIntAttribute(name, int(defaultValue.rgb()));
    return QColor(QRgb(uint32_t(value))); // QColor(QRgb) is always opaque
}

QColor CXMLWorkData::GetRgbColorAttribute(const char* name, const QColor& defaultValue) const
{
    // The text is split on commas, with missing parts reading as 0 and each part clamped to
    // 0..255. For example, "10, 300,-5" gives (10, 255, 0), and "12" gives (12, 0, 0).
    const QString text = GetAttribute(name, QString());
    if (text.isEmpty())
        return defaultValue;
    const QStringList parts = text.split(QLatin1Char(','));
    auto part = [&parts](int i) { return i < parts.size() ? parts[i].trimmed().toInt() : 0; };
    QColor color;
    color.setRgb(std::clamp(part(0), 0, 255), std::clamp(part(1), 0, 255), std::clamp(part(2), 0, 255), 255);
    return color;
}

int CXMLWorkData::SetInt64Attribute(const char* name, int64_t value)
{
    SetValue(name, QString::number(qlonglong(value)));
    return 0;
}

int CXMLWorkData::SetFloatAttribute(const char* name, float value, int precision)
{
    // QString::number with 'g' keeps precision significant digits; for example, 3.14159 with
    // precision 3 is stored as "3.14".
    SetValue(name, QString::number(double(value), 'g', precision));
    return 0;
}

int CXMLWorkData::SetDoubleAttribute(const char* name, double value, int precision)
{
    SetValue(name, QString::number(value, 'g', precision));
    return 0;
}

int CXMLWorkData::SetWideAttribute(const char* name, const char16_t* value)
{
    SetValue(name, value ? QString::fromUtf16(value) : QString(""));
    return 0;
}

int CXMLWorkData::SetColorAttribute(const char* name, const QColor& value)
{
    return SetIntAttribute(name, int(value.rgb()));
}

// Writes into the named child element, which is found through GetChild and saved on its own; this
// object's maps are untouched. Every setter and Save return 0, so the result is 0 on success and 1
// when the core gives no child.
int CXMLWorkData::WriteFontValues(const char* childName, const QString& family, int pointSize, int pixelSize, bool bold,
                                  bool italic, bool strikeOut, bool underline)
{
    std::unique_ptr<CXMLWorkData> child(GetChild(childName, 0));
    if (!child)
        return 1; // no element to write into (no document or no node)
    int result = 0;
    // The family goes through the local 8-bit encoding and back in SetAttribute.
    result += child->SetAttribute("Family", family.toLocal8Bit().constData());
    result += child->SetIntAttribute("Size", pointSize);
    result += child->SetIntAttribute("PixelSize", pixelSize);
    result += child->SetBoolAttribute("Bold", bold);
    result += child->SetBoolAttribute("Italic", italic);
    result += child->SetBoolAttribute("Strikeout", strikeOut);
    result += child->SetBoolAttribute("Underline", underline);
    result += child->Save();
    return result;
}

int CXMLWorkData::SetFontAttribute(const char* childName, const QFont& font)
{
    return WriteFontValues(childName, font.family(), font.pointSize(), font.pixelSize(), font.bold(), font.italic(),
                           font.strikeOut(), font.underline());
}

int CXMLWorkData::WriteFont(const char* childName, const CFontHolder& font)
{
    return WriteFontValues(childName, font.family(), font.pointSize(), font.pixelSize(), font.bold(), font.italic(),
                           font.strikeOut(), font.underline());
}

// Each value that the child does not hold falls back to the matching default; without the child,
// all defaults are returned.
CXMLWorkData::FontValues CXMLWorkData::ReadFontValues(const char* childName, const FontValues& defaults)
{
    std::unique_ptr<CXMLWorkData> child(GetChild(childName, 0));
    if (!child)
        return defaults;
    FontValues v;
    v.family = child->GetAttribute("Family", defaults.family);
    v.size = child->GetIntAttribute("Size", defaults.size);
    v.pixel = child->GetIntAttribute("PixelSize", defaults.pixel);
    v.bold = child->GetBoolAttribute("Bold", defaults.bold);
    v.italic = child->GetBoolAttribute("Italic", defaults.italic);
    v.strikeOut = child->GetBoolAttribute("Strikeout", defaults.strikeOut);
    v.underline = child->GetBoolAttribute("Underline", defaults.underline);
    return v;
}

QFont CXMLWorkData::GetFontAttribute(const char* childName, const QFont& defaultValue)
{
    const FontValues v = ReadFontValues(childName, {defaultValue.family(), defaultValue.pointSize(), defaultValue.pixelSize(),
                                                    defaultValue.bold(), defaultValue.italic(), defaultValue.strikeOut(),
                                                    defaultValue.underline()});
    QFont font(v.family, v.size);
    font.setFamily(v.family);
    font.setBold(v.bold);
    font.setItalic(v.italic);
    font.setStrikeOut(v.strikeOut);
    font.setUnderline(v.underline);
    // The stored pixel size is applied only when the point size is -1 and the pixel size is
    // positive; otherwise the point size from the constructor stands.
    if (v.size == -1 && v.pixel != -1 && v.pixel > 0)
        font.setPixelSize(v.pixel);
    return font;
}

void CXMLWorkData::ReadFont(const char* childName, CFontHolder& target, const CFontHolder& defaultValue)
{
    const FontValues v = ReadFontValues(childName, {defaultValue.family(), defaultValue.pointSize(), defaultValue.pixelSize(),
                                                    defaultValue.bold(), defaultValue.italic(), defaultValue.strikeOut(),
                                                    defaultValue.underline()});
    target.setPointSize(v.size);
    target.setFamily(v.family);
    target.setBold(v.bold);
    target.setItalic(v.italic);
    target.setStrikeOut(v.strikeOut);
    target.setUnderline(v.underline);
    // As in GetFontAttribute, a pixel size is applied only when the point size read is -1.
    if (v.size == -1 && v.pixel != -1)
        target.setPixelSize(v.pixel);
}

// ---- children ----------------------------------------------------------------------------------

CXMLWorkData* CXMLWorkData::GetChild(const char* name, int addNew)
{
    // The caller owns the returned object, which loads its node's entries on construction. If the
    // core finds no child (or there is no callback), null is returned.
    XmlChildRequest request {};
    request.document = m_document;
    request.parent = m_node;
    request.addNew = addNew;
    Common::copyUtf8Field(request.name, sizeof(request.name), name ? QByteArray(name) : QByteArray());
    CallCore(m_busHandle, MSG_XML_FIND_CHILD, reinterpret_cast<intptr_t>(&request), 0);
    if (!request.child)
        return nullptr;
    return new CXMLWorkData(m_busHandle, m_document, request.child, m_callback);
}

// Scans from the cursor for a child named like the search and leaves the cursor on that match, so
// FindNextChild starts by stepping past it. The caller owns the result.
CXMLWorkData* CXMLWorkData::NextMatch()
{
    while (m_cursor < m_children.size() && m_children[m_cursor].name != m_searchName)
        ++m_cursor;
    if (m_cursor >= m_children.size())
        return nullptr;
    return new CXMLWorkData(m_busHandle, m_document, m_children[m_cursor].node, m_callback);
}

CXMLWorkData* CXMLWorkData::FindFirstChild(const char* name)
{
    m_searchName = nameText(name);
    m_cursor = 0;
    return NextMatch();
}

CXMLWorkData* CXMLWorkData::FindNextChild()
{
    // Stops at the end instead of moving the cursor further past it.
    if (m_cursor >= m_children.size())
        return nullptr;
    ++m_cursor;
    return NextMatch();
}

// Shared ownership here, unlike GetChild and the Find methods. The end position gives a null
// object and a null name.
std::pair<std::shared_ptr<CXMLWorkData>, QString> CXMLWorkData::ChildAt(Children::const_iterator position) const
{
    if (position == m_children.end())
        return {nullptr, QString()};
    return {std::make_shared<CXMLWorkData>(m_busHandle, m_document, position->node, m_callback), position->name};
}

// ---- data-item reference ---------------------------------------------------------------------

int CXMLWorkData::WriteDataProvider(const OwnerInputEntry* entry)
{
    // Reads the entry's input position and its item's information from the core, then writes the
    // item's component identity, descriptor and numbers as FDPA attributes of this element. A null
    // entry writes nothing.
    if (!entry)
        return 0;
    int32_t position = 0;
    CallCore(m_busHandle, MSG_ITEM_GET_INPUT_INDEX, reinterpret_cast<intptr_t>(entry), reinterpret_cast<intptr_t>(&position));
    auto info = std::make_unique<ItemInfoRecord>();
    std::memset(static_cast<void*>(info.get()), 0, sizeof(ItemInfoRecord));
    intptr_t item = 0;
    std::memcpy(&item, reinterpret_cast<const char*>(entry) + offsetof(OwnerInputEntry, item), sizeof item);
    CallCore(m_busHandle, MSG_ITEM_GET_INFO, item, reinterpret_cast<intptr_t>(info.get()));
    auto field = [](const char* text, size_t size) { return QString::fromLocal8Bit(text, qsizetype(strnlen(text, size))); };
    const DataDescriptor& d = info->descriptor;
    SetAttribute("FDPAinterface", field(info->component.interfaceName, sizeof info->component.interfaceName));
    SetAttribute("FDPAprovider", field(info->component.provider, sizeof info->component.provider));
    SetAttribute("FDPAobject", field(info->component.name, sizeof info->component.name));
    SetAttribute("FDPAName", boundedUtf16(d.name, 255));
    SetAttribute("FDPAType", field(d.priceType, sizeof d.priceType));
    // The numeric units 1 to 4 are written as their digits: an XML file cannot hold them as
    // characters (the writer would turn them into spaces).
    QString unit;
    // Period 0 is written as an empty string, and any other value as the character with that
    // byte's code. For example, period 3 is written as "3", and ReadDataProvider reads it back as
    // 3.
    if (d.period >= 1 && d.period <= 4)
        unit = QChar(char16_t(u'0' + d.period));
    else if (d.period != 0)
        unit = QChar(char16_t(static_cast<unsigned char>(d.period)));
    SetAttribute("FDPAperiod", unit);
    SetIntAttribute("FDPAlenPeriod", d.first);
    SetIntAttribute("FDPAstartTimePeriod", d.second);
    SetIntAttribute("FDPAuniqueNumber", info->number);
    SetIntAttribute("FDPAnumberLine", position);
    return 0;
}

// Returns 0 only when the component is found and every numeric FDPA attribute is present. Any
// missing one returns 1 and leaves the record partly filled; the period stays 0 if it stops before
// the period is set.
int CXMLWorkData::ReadDataProvider(CreateItemRecord* record, int32_t* numberLine)
{
    if (!record)
        return 1;
    // Only the creation record itself is cleared, never the memory behind it.
    std::memset(static_cast<void*>(record), 0, sizeof(CreateItemRecord));
    ComponentQuery query {};
    GetAttributeChars("FDPAinterface", "", query.id.interfaceName, int(sizeof query.id.interfaceName));
    GetAttributeChars("FDPAprovider", "", query.id.provider, int(sizeof query.id.provider));
    GetAttributeChars("FDPAobject", "", query.id.name, int(sizeof query.id.name));
    intptr_t owner = 0;
    query.count = 1;
    query.handles = &owner;
    // The query asks for one handle; owner stays 0 when no component matches or there is no
    // callback.
    CallCore(m_busHandle, MSG_FIND_COMPONENTS, reinterpret_cast<intptr_t>(&query), 0);
    record->owner = owner;
    if (!owner)
        return 1;
    DataDescriptor& d = record->descriptor;
    copyQStringToUtf16Bounded(d.name, 255, GetAttribute("FDPAName"));
    GetAttributeChars("FDPAType", "", d.priceType, int(sizeof d.priceType));
    char unitText[255] {};
    GetAttributeChars("FDPAperiod", "", unitText, int(sizeof unitText));
    d.first = GetIntAttribute("FDPAlenPeriod", -1);
    if (d.first == -1)
        return 1;
    d.second = GetIntAttribute("FDPAstartTimePeriod", -1);
    if (d.second == -1)
        return 1;
    // Reverses WriteDataProvider: "1" to "4" become 1 to 4, an empty attribute gives 0, and other
    // characters keep their code.
    d.period = unitText[0] >= '1' && unitText[0] <= '4' ? char(unitText[0] - '0') : unitText[0];
    record->savedNumber = GetIntAttribute("FDPAuniqueNumber", -1);
    if (record->savedNumber == -1)
        return 1;
    const int32_t line = GetIntAttribute("FDPAnumberLine", -1);
    // The line number is handed out even when it is -1, and the -1 also makes the result 1.
    if (numberLine)
        *numberLine = line;
    return line == -1 ? 1 : 0;
}
