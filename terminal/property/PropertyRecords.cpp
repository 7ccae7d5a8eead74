/*
 * Keeps property sheets as plain records linked by intptr_t handles. A head holds a malloc'd array
 * of groups, each group a malloc'd array of handles to parameter records, and each record a handle
 * to a value block whose layout its type picks; a list's block holds one more handle, to its
 * items. CPropertyHead owns one such tree, grows it only by deep copies (Assign, AddGroup and
 * AddParam all go through Clone) and frees it with FreeAll. The nine parameter classes either
 * borrow a record to read or write its value as a QVariant, or own a copy that Detach hands over.
 */
#include "terminal/property/PropertyRecords.h"

#include "terminal/util/ValueHelpers.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <limits>
#include <memory>

namespace {

// Longest texts stored: names and labels in 255-unit fields keep at most 254 units, the head's
// description and text in 1024-unit fields at most 999.
constexpr int kLabelUnits = 254;   // label, description, group and head names, list items
constexpr int kHeadTextUnits = 999; // the head's description and text

// Records hold pointers as intptr_t handles; address turns a handle back into a pointer, handleOf
// a pointer into a handle.
template <class T>
T* address(intptr_t value)
{
    return reinterpret_cast<T*>(value);
}

template <class T>
intptr_t handleOf(T* pointer)
{
    return reinterpret_cast<intptr_t>(pointer);
}

} // namespace

// Clears the whole field, then copies the smallest of the text's length, maxUnits and fieldUnits -
// 1 units, so the field always ends in 0. A 300-unit text into a 255-unit field with maxUnits 254
// keeps units 0 to 253, and unit 254 stays 0. A null field or a size of zero or less writes
// nothing.
void storePropertyText(char16_t* field, int fieldUnits, const QString& text, int maxUnits)
{
    if (!field || fieldUnits <= 0)
        return;
    std::memset(field, 0, size_t(fieldUnits) * sizeof(char16_t));
    const int n = int(std::min<qsizetype>({text.size(), qsizetype(maxUnits), qsizetype(fieldUnits - 1)}));
    if (n > 0)
        std::memcpy(field, text.utf16(), size_t(n) * sizeof(char16_t));
}

// Reads up to the first 0 unit, or fieldUnits units when none comes first, so an unterminated
// field still stops at its size; a null field gives an empty string.
QString propertyText(const char16_t* field, int fieldUnits)
{
    if (!field)
        return QString();
    int n = 0;
    while (n < fieldUnits && field[n] != 0)
        ++n;
    return QString::fromUtf16(field, n);
}

// ---- CPropertyParamItem ---------------------------------------------------------------------

CPropertyParamItem::~CPropertyParamItem()
{
    // Only an owned copy (made by Init with copy and not detached) is freed, in the order
    // FreeParam uses: the list's item array, then the value block, then the record.
    if (m_attached || !m_raw)
        return;
    if (m_raw->type == PROPERTY_LIST && m_raw->value)
        std::free(address<void>(address<PropertyListValue>(m_raw->value)->items));
    std::free(address<void>(m_raw->value));
    std::free(m_raw);
}

// The caller takes the copy and frees it, as CPropertyHead does with FreeParam; this item's
// destructor then leaves it alone.
PropertyParamRecord* CPropertyParamItem::Detach()
{
    m_attached = true;
    return m_raw;
}

void CPropertyParamItem::Init(PropertyParamRecord* record, bool copy, int32_t type, int size, const Texts& texts)
{
    // Without copy the caller's record is used in place: its type must equal the class's, nothing
    // is allocated and nothing is freed later.
    if (!copy) {
        if (!record || record->type != type)
            throw PropertyException(texts.wrongType);
        m_raw = record;
        m_attached = true;
        m_value = address<void>(record->value);
        return;
    }
    if (!record)
        throw PropertyException(texts.wrongType);
    // With copy, the record and its value block are new malloc'd memory; each failure frees what
    // was taken so far before throwing, and the caller's record is never changed.
    auto* buffer = static_cast<PropertyParamRecord*>(std::malloc(sizeof(PropertyParamRecord)));
    if (!buffer)
        throw PropertyException("Error Memo int CPropertyParamItem");
    std::memcpy(buffer, record, sizeof(PropertyParamRecord));
    // Cleared at once so the copy never refers to the caller's value block.
    buffer->value = 0;
    if (buffer->type != type) {
        std::free(buffer);
        throw PropertyException(texts.wrongType);
    }
    // Zero-filled, so a record without a value still gets a block, all zeros, of the class's value
    // size.
    void* block = std::calloc(1, size_t(size));
    if (!block) {
        std::free(buffer);
        throw PropertyException(texts.memo);
    }
    if (record->value)
        std::memcpy(block, address<void>(record->value), size_t(size));
    // A list's block holds a handle to its item array, and copying the block alone would share it,
    // so the items are copied too. A source without items, or with a count of zero or less, gives
    // count 0 and a null handle; the selection is kept as copied.
    if (type == PROPERTY_LIST) {
        auto* list = static_cast<PropertyListValue*>(block);
        const auto* source = record->value ? address<PropertyListValue>(record->value) : nullptr;
        list->items = 0;
        if (!source || !source->items || source->count <= 0) {
            list->count = 0;
        } else {
            const size_t bytes = size_t(source->count) * sizeof(PropertyListItem);
            void* items = std::malloc(bytes);
            if (!items) {
                std::free(block);
                std::free(buffer);
                throw PropertyException(texts.memo);
            }
            std::memcpy(items, address<void>(source->items), bytes);
            list->items = handleOf(items);
        }
    }
    buffer->value = handleOf(block);
    m_raw = buffer;
    m_attached = false;
    m_value = block;
}

// ---- the nine parameter classes -------------------------------------------------------------

CPropertyParamInt::CPropertyParamInt(PropertyParamRecord* record, bool copy)
{
    // Each constructor passes its type, its value size and two error texts to Init: the first for
    // a null or mistyped record, the second for failed allocation.
    Init(record, copy, PROPERTY_INT, sizeof(PropertyIntValue), {"Error in CPropertyParamInt", "Error memo in CPropertyParamInt"});
}
int CPropertyParamInt::GetValueSize() { return sizeof(PropertyIntValue); }
// Without a value block this reads as 0 rather than throwing, unlike the list, date-time and
// boolean classes.
QVariant CPropertyParamInt::GetPropertyItem() { return QVariant(m_value ? int(Value<PropertyIntValue>()->value) : 0); }
void CPropertyParamInt::SetProperty(const QVariant& value)
{
    if (!m_value)
        throw PropertyException("Error memo in CPropertyParamInt");
    // Only a QVariant that holds an int is taken: a convertible one, such as the QString "5" or a
    // double, throws.
    if (value.typeId() != QMetaType::Int)
        throw PropertyException("Error param in CPropertyParamInt");
    Value<PropertyIntValue>()->value = value.toInt();
}

CPropertyParamDouble::CPropertyParamDouble(PropertyParamRecord* record, bool copy)
{
    Init(record, copy, PROPERTY_DOUBLE, sizeof(PropertyDoubleValue),
         {"Error in CPropertyParamDouble", "Error memo in CPropertyParamDouble"});
}
int CPropertyParamDouble::GetValueSize() { return sizeof(PropertyDoubleValue); }
QVariant CPropertyParamDouble::GetPropertyItem()
{
    return QVariant(m_value ? double(Value<PropertyDoubleValue>()->value) : 0.0);
}
void CPropertyParamDouble::SetProperty(const QVariant& value)
{
    if (!m_value)
        throw PropertyException("Error memo in CPropertyParamDouble");
    const int type = value.typeId();
    if (type != QMetaType::Double && type != QMetaType::Float)
        throw PropertyException("Error param in CPropertyParamDouble");
    Value<PropertyDoubleValue>()->value = value.toDouble();
}

CPropertyParamString::CPropertyParamString(PropertyParamRecord* record, bool copy)
{
    Init(record, copy, PROPERTY_STRING, sizeof(PropertyStringValue),
         {"Error in CPropertyParamString", "Error memo in CPropertyParamString"});
}
int CPropertyParamString::GetValueSize() { return sizeof(PropertyStringValue); }
QVariant CPropertyParamString::GetPropertyItem()
{
    return QVariant(m_value ? propertyText(Value<PropertyStringValue>()->text, 1024) : QString());
}
void CPropertyParamString::SetProperty(const QVariant& value)
{
    if (!m_value)
        throw PropertyException("Error memo in CPropertyParamString");
    if (value.typeId() != QMetaType::QString)
        throw PropertyException("Error param in CPropertyParamString");
    CPropertyString text;
    text.SetString(value.toString());
    text.CopyTo(Value<PropertyStringValue>()->text, 1024); // an empty text leaves the field
}

CPropertyParamColor::CPropertyParamColor(PropertyParamRecord* record, bool copy)
{
    Init(record, copy, PROPERTY_COLOR, sizeof(PropertyColorValue),
         {"Error in CPropertyParamColor", "Error memo in CPropertyParamColor"});
}
int CPropertyParamColor::GetValueSize() { return sizeof(PropertyColorValue); }
QVariant CPropertyParamColor::GetPropertyItem()
{
    if (!m_value)
        return QVariant(QColor());
    return QVariant(QColor(QRgb(Value<PropertyColorValue>()->argb))); // always alpha 255
}
void CPropertyParamColor::SetProperty(const QVariant& value)
{
    if (!m_value)
        throw PropertyException("Error memo in CPropertyParamColor");
    // An int is stored as raw 32-bit bits; a QColor goes in through rgb(), which sets the alpha
    // byte to 255, so pure red becomes 0xFFFF0000.
    if (value.typeId() == QMetaType::Int)
        Value<PropertyColorValue>()->argb = uint32_t(value.toInt());
    else if (value.typeId() == QMetaType::QColor)
        Value<PropertyColorValue>()->argb = value.value<QColor>().rgb();
    else
        throw PropertyException("Error param in CPropertyParamColor");
}

CPropertyParamFont::CPropertyParamFont(PropertyParamRecord* record, bool copy)
{
    Init(record, copy, PROPERTY_FONT, sizeof(PropertyFontValue), {"Error in CPropertyParamFont", "Error memo in CPropertyParamFont"});
}
int CPropertyParamFont::GetValueSize() { return sizeof(PropertyFontValue); }
QVariant CPropertyParamFont::GetPropertyItem()
{
    if (!m_value)
        return QVariant(); // no font without a value block
    const auto* v = Value<PropertyFontValue>();
    // Weight -1 keeps the default; the four style flags are set afterwards from the stored bytes.
    QFont font(propertyText(v->family, 1024), v->pointSize, -1, false);
    font.setBold(v->bold != 0);
    font.setItalic(v->italic != 0);
    font.setUnderline(v->underline != 0);
    font.setStrikeOut(v->strikeOut != 0);
    return QVariant(font);
}
void CPropertyParamFont::SetProperty(const QVariant& value)
{
    if (!m_value)
        throw PropertyException("Error memo in CPropertyParamFont");
    if (value.typeId() != QMetaType::QFont)
        throw PropertyException("Error param in CPropertyParamFont");
    const QFont font = value.value<QFont>();
    auto* v = Value<PropertyFontValue>();
    CPropertyString family;
    family.SetString(font.family());
    family.CopyTo(v->family, 1024);
    // A font sized in pixels reports -1 here, since only the point size is stored.
    v->pointSize = font.pointSize();
    v->bold = font.bold();
    v->italic = font.italic();
    v->underline = font.underline();
    v->strikeOut = font.strikeOut();
}

CPropertyParamList::CPropertyParamList(PropertyParamRecord* record, bool copy)
{
    Init(record, copy, PROPERTY_LIST, sizeof(PropertyListValue), {"Error in CPropertyParamList", "Error memo in CPropertyParamList"});
}
int CPropertyParamList::GetValueSize() { return sizeof(PropertyListValue); }
QVariant CPropertyParamList::GetPropertyItem()
{
    if (!m_value)
        throw PropertyException("CPropertyParamList error in GetPropertyItem");
    return QVariant(int(Value<PropertyListValue>()->selected));
}
void CPropertyParamList::SetProperty(const QVariant& value)
{
    if (!m_value)
        throw PropertyException("CPropertyParamList error in GetPropertyItem");
    auto* list = Value<PropertyListValue>();
    if (value.typeId() == QMetaType::Int) {
        const int i = value.toInt();
        // An index outside 0 to count - 1 is ignored without error: with 3 items, 3 or -1 keep the
        // selection.
        if (i >= 0 && i < list->count)
            list->selected = i;
    } else if (value.typeId() == QMetaType::QString) {
        const QString text = value.toString();
        const auto* items = address<PropertyListItem>(list->items);
        // A text selects the first item equal to it, compared over at most 255 units; no match
        // keeps the selection.
        for (int i = 0; items && i < list->count; ++i) {
            if (propertyText(items[i].text, 255) == text) {
                list->selected = i;
                break;
            }
        }
    } else {
        throw PropertyException("CPropertyParamList type in GetPropertyItem");
    }
}

CPropertyParamDateTime::CPropertyParamDateTime(PropertyParamRecord* record, bool copy)
{
    Init(record, copy, PROPERTY_DATETIME, sizeof(PropertyDateTimeValue),
         {"Error in CPropertyParamDateTime", "Error memo in CPropertyParamDateTime"});
}
int CPropertyParamDateTime::GetValueSize() { return sizeof(PropertyDateTimeValue); }
QVariant CPropertyParamDateTime::GetPropertyItem()
{
    if (!m_value)
        throw PropertyException("CPropertyParamDouble error in CPropertyParamDateTime");
    // Stored as seconds since 1970 in UTC and read back as a UTC QDateTime.
    return QVariant(QDateTime::fromSecsSinceEpoch(Value<PropertyDateTimeValue>()->seconds, Qt::UTC));
}
void CPropertyParamDateTime::SetProperty(const QVariant& value)
{
    if (!m_value || value.typeId() != QMetaType::QDateTime)
        throw PropertyException("CPropertyParamDouble error in CPropertyParamDateTime");
    // Converted to UTC first, so a time in any zone is stored as the same instant.
    const QDateTime utc = value.toDateTime().toUTC();
    if (!utc.isValid())
        throw PropertyException("CPropertyParamDouble error in CPropertyParamDateTime");
    std::tm fields {};
    fields.tm_sec = utc.time().second();
    fields.tm_min = utc.time().minute();
    fields.tm_hour = utc.time().hour();
    fields.tm_mday = utc.date().day();
    fields.tm_mon = utc.date().month() - 1;
    fields.tm_year = std::max(utc.date().year(), 1971) - 1900; // dates up to 1970 move to 1971
    fields.tm_isdst = 0;
    // timegm reads the fields as UTC. With the year at 1971 or later, a real result is never -1,
    // so -1 means failure; 2147483647 is the largest value kept, and one more throws.
    const time_t seconds = timegm(&fields);
    // Out of the 32-bit range the old value stays.
    if (seconds == time_t(-1) || seconds < std::numeric_limits<int32_t>::min() || seconds > std::numeric_limits<int32_t>::max())
        throw PropertyException("CPropertyParamDouble error in SetProperty");
    Value<PropertyDateTimeValue>()->seconds = int32_t(seconds);
}

CPropertyParamBoolean::CPropertyParamBoolean(PropertyParamRecord* record, bool copy)
{
    Init(record, copy, PROPERTY_BOOLEAN, sizeof(PropertyBoolValue),
         {"Error in CPropertyParamBoolean", "Error memo in CPropertyParamBoolean"});
}
int CPropertyParamBoolean::GetValueSize() { return sizeof(PropertyBoolValue); }
QVariant CPropertyParamBoolean::GetPropertyItem()
{
    if (!m_value)
        throw PropertyException("CPropertyParamBoolean error in GetPropertyItem");
    return QVariant(Value<PropertyBoolValue>()->value != 0);
}
void CPropertyParamBoolean::SetProperty(const QVariant& value)
{
    if (!m_value)
        throw PropertyException("CPropertyParamBoolean error in GetPropertyItem");
    // An int counts as true when nonzero; 1 or 0 is stored either way.
    if (value.typeId() != QMetaType::Bool && value.typeId() != QMetaType::Int)
        throw PropertyException("CPropertyParamBoolean type in GetPropertyItem");
    Value<PropertyBoolValue>()->value = value.toBool() ? 1 : 0;
}

CPropertyParamWidget::CPropertyParamWidget(PropertyParamRecord* record, bool copy)
{
    Init(record, copy, PROPERTY_WIDGET, sizeof(PropertyWidgetValue),
         {"Error in CPropertyParamWidget", "Error memo in CPropertyParamWidget"});
}
int CPropertyParamWidget::GetValueSize() { return sizeof(PropertyWidgetValue); }
// A widget parameter has no value to show or set: reading gives an empty QVariant and setting does
// nothing, without the checks the other classes make.
QVariant CPropertyParamWidget::GetPropertyItem() { return QVariant(); }
void CPropertyParamWidget::SetProperty(const QVariant&) {}

// ---- CPropertyHead ----------------------------------------------------------------------------

int32_t CPropertyHead::NextSerial()
{
    static int32_t next = 0; // GUI thread only
    // Serials count up from 0 in the order heads are built; a head built from a record takes that
    // record's serial instead.
    return next++;
}

CPropertyHead::CPropertyHead()
{
    std::memset(&m_head, 0, sizeof m_head);
    m_head.serial = NextSerial();
}

// A null record leaves an empty head with serial 0; otherwise Assign copies the serial with all
// other fields.
CPropertyHead::CPropertyHead(const PropertyHeadRecord* record)
{
    std::memset(&m_head, 0, sizeof m_head);
    if (record)
        Assign(record);
}

CPropertyHead::CPropertyHead(const char16_t* name, const char16_t* description, const char16_t* text, int32_t word1,
                             int32_t word2)
{
    std::memset(&m_head, 0, sizeof m_head);
    m_head.serial = NextSerial();
    // The inputs are read up to their 0 unit without a size limit. They are then cut to 254 units
    // for the name and 999 for the description and text.
    storePropertyText(m_head.name, 255, propertyText(name, std::numeric_limits<int>::max()), kLabelUnits);
    storePropertyText(m_head.description, 1024, propertyText(description, std::numeric_limits<int>::max()), kHeadTextUnits);
    storePropertyText(m_head.text, 1024, propertyText(text, std::numeric_limits<int>::max()), kHeadTextUnits);
    m_head.ownerWords[0] = word1;
    m_head.ownerWords[1] = word2;
}

CPropertyHead::~CPropertyHead() { FreeAll(); }

// Frees every parameter record, each group's handle array and the group array, leaving the head
// with no groups; its other fields stay.
void CPropertyHead::FreeAll()
{
    auto* groups = address<PropertyGroupRecord>(m_head.groups);
    for (int g = 0; groups && g < m_head.groupCount; ++g) {
        auto* params = address<intptr_t>(groups[g].params);
        for (int i = 0; params && i < groups[g].paramCount; ++i)
            FreeParam(address<PropertyParamRecord>(params[i]));
        std::free(params);
    }
    std::free(groups);
    m_head.groups = 0;
    m_head.groupCount = 0;
}

void CPropertyHead::FreeParam(PropertyParamRecord* record)
{
    if (!record)
        return;
    if (record->type == PROPERTY_LIST && record->value)
        std::free(address<void>(address<PropertyListValue>(record->value)->items));
    std::free(address<void>(record->value));
    std::free(record);
}

// Replaces this head with a deep copy of record, freeing its own groups first; the two heads then
// share no memory. The answer is 1 only when the group array cannot be allocated, and the head
// keeps the copied fields but no groups. Otherwise it is 0, also for a null record or the head's
// own.
int CPropertyHead::Assign(const PropertyHeadRecord* record)
{
    if (!record || record == &m_head)
        return 0;
    FreeAll();
    // The memcpy brings the source's handles along; they are cleared at once so FreeAll never
    // frees memory of the source.
    std::memcpy(&m_head, record, sizeof m_head);
    m_head.groupCount = 0;
    m_head.groups = 0;
    const auto* source = address<const PropertyGroupRecord>(record->groups);
    const int count = source ? record->groupCount : 0;
    if (count <= 0)
        return 0;
    auto* groups = static_cast<PropertyGroupRecord*>(std::calloc(size_t(count), sizeof(PropertyGroupRecord)));
    if (!groups)
        return 1;
    m_head.groups = handleOf(groups);
    for (int g = 0; g < count; ++g) {
        PropertyGroupRecord& group = groups[g];
        std::memcpy(&group, &source[g], sizeof group);
        group.index = g;
        group.paramCount = 0;
        group.params = 0;
        const auto* sourceParams = address<const intptr_t>(source[g].params);
        const int n = sourceParams ? source[g].paramCount : 0;
        auto* params = n > 0 ? static_cast<intptr_t*>(std::calloc(size_t(n), sizeof(intptr_t))) : nullptr;
        // The group is counted before its parameters go in, so every group built so far belongs to
        // the head. A group whose handle array cannot be allocated stays empty.
        m_head.groupCount = g + 1;
        if (!params)
            continue;
        group.params = handleOf(params);
        for (int i = 0; i < n; ++i) {
            PropertyParamRecord* copy = nullptr;
            // A parameter Clone cannot copy (unknown type or failed allocation) is dropped, and
            // the next ones close up: source types int, unknown, bool give two parameters, with
            // the bool at index 1.
            try {
                copy = Clone(address<const PropertyParamRecord>(sourceParams[i]));
            } catch (const PropertyException&) {
                copy = nullptr;
            }
            if (!copy)
                continue;
            copy->group = g;
            copy->index = group.paramCount;
            params[group.paramCount++] = handleOf(copy);
        }
    }
    return 0;
}

// Appends a copy of group and answers its position. When the array cannot grow, it answers -1 and
// the head is unchanged. Parameters AddParam refuses are left out without changing the answer.
int CPropertyHead::AddGroup(const PropertyGroupRecord& group)
{
    const int position = m_head.groupCount;
    // realloc may move the array, so pointers GetGroup gave before this call no longer hold after
    // it.
    auto* grown = static_cast<PropertyGroupRecord*>(
        std::realloc(address<void>(m_head.groups), size_t(position + 1) * sizeof(PropertyGroupRecord)));
    if (!grown)
        return -1;
    m_head.groups = handleOf(grown);
    PropertyGroupRecord& added = grown[position];
    std::memcpy(&added, &group, sizeof added);
    added.index = position;
    // The group's parameters are copied, never shared with the caller's record.
    added.paramCount = 0;
    added.params = 0;
    m_head.groupCount = position + 1;
    const auto* sourceParams = address<const intptr_t>(group.params);
    for (int i = 0; sourceParams && i < group.paramCount; ++i)
        AddParam(position, address<const PropertyParamRecord>(sourceParams[i]));
    return position;
}

int CPropertyHead::AddGroup(const QString& name)
{
    PropertyGroupRecord group;
    std::memset(&group, 0, sizeof group);
    storePropertyText(group.name, 255, name, kLabelUnits);
    group.addedByName = 1;
    return AddGroup(group);
}

PropertyGroupRecord* CPropertyHead::GetGroup(int index) const
{
    if (index < 0 || index >= m_head.groupCount || !m_head.groups)
        return nullptr;
    return address<PropertyGroupRecord>(m_head.groups) + index;
}

int CPropertyHead::GetParamCount(int group) const
{
    const PropertyGroupRecord* g = GetGroup(group);
    return g ? g->paramCount : 0;
}

PropertyParamRecord* CPropertyHead::GetParam(int group, int index) const
{
    const PropertyGroupRecord* g = GetGroup(group);
    if (!g || index < 0 || index >= g->paramCount || !g->params)
        return nullptr;
    return address<PropertyParamRecord>(address<intptr_t>(g->params)[index]);
}

// Appends a deep copy of record and answers its position, with the copy's group and index set to
// where it now stands. It answers -1 for an unknown group, a null record, a record Clone cannot
// copy, or an array that cannot grow; in the last case the copy is freed.
int CPropertyHead::AddParam(int group, const PropertyParamRecord* record)
{
    PropertyGroupRecord* g = GetGroup(group);
    if (!g || !record)
        return -1;
    PropertyParamRecord* copy = nullptr;
    try {
        copy = Clone(record);
    } catch (const PropertyException&) {
        return -1;
    }
    if (!copy)
        return -1;
    const int position = g->paramCount;
    auto* grown = static_cast<intptr_t*>(std::realloc(address<void>(g->params), size_t(position + 1) * sizeof(intptr_t)));
    if (!grown) {
        FreeParam(copy);
        return -1;
    }
    g->params = handleOf(grown);
    copy->index = position;
    copy->group = g->index;
    grown[position] = handleOf(copy);
    g->paramCount = position + 1;
    return position;
}

namespace {

// A zeroed record whose value handle points at the caller's value; AddParam clones both, so the
// value may be a local that ends with the Add call.
struct NewParam {
    PropertyParamRecord record;
    NewParam(int32_t type, const QString& label, const QString& description, int32_t flag, void* value)
    {
        std::memset(&record, 0, sizeof record);
        record.type = type;
        storePropertyText(record.label, 255, label, kLabelUnits);
        storePropertyText(record.description, 255, description, kLabelUnits);
        record.flag = flag;
        record.value = handleOf(value);
    }
};

} // namespace

int CPropertyHead::AddNewParam(int group, PropertyParamRecord& record) { return AddParam(group, &record); }

int CPropertyHead::AddIntParam(int group, const QString& label, const QString& description, int value, int lower,
                               int upper, int flag)
{
    PropertyIntValue v {value, lower, upper};
    NewParam p(PROPERTY_INT, label, description, flag, &v);
    return AddNewParam(group, p.record);
}

int CPropertyHead::AddDoubleParam(int group, const QString& label, const QString& description, double value, char,
                                  int extra, int flag)
{
    PropertyDoubleValue v {value, 0.0001, -1e11, 1e11, extra};
    NewParam p(PROPERTY_DOUBLE, label, description, flag, &v);
    return AddNewParam(group, p.record);
}

int CPropertyHead::AddBoolParam(int group, const QString& label, const QString& description, bool value)
{
    PropertyBoolValue v {uint8_t(value ? 1 : 0)};
    NewParam p(PROPERTY_BOOLEAN, label, description, 0, &v);
    return AddNewParam(group, p.record);
}

int CPropertyHead::AddStringParam(int group, const QString& label, const QString& description, const QString& text)
{
    auto v = std::make_unique<PropertyStringValue>();
    storePropertyText(v->text, 1024, text, 1023);
    NewParam p(PROPERTY_STRING, label, description, 0, v.get());
    return AddNewParam(group, p.record);
}

int CPropertyHead::AddColorParam(int group, const QString& label, const QString& description, const QColor& color)
{
    PropertyColorValue v {color.rgb()};
    NewParam p(PROPERTY_COLOR, label, description, 0, &v);
    return AddNewParam(group, p.record);
}

int CPropertyHead::AddFontParam(int group, const QString& label, const QString& description, const QFont& font)
{
    auto v = std::make_unique<PropertyFontValue>();
    std::memset(v.get(), 0, sizeof(PropertyFontValue));
    storePropertyText(v->family, 1024, font.family(), kHeadTextUnits);
    v->pointSize = font.pointSize();
    v->bold = font.bold();
    v->italic = font.italic();
    v->underline = font.underline();
    v->strikeOut = font.strikeOut();
    NewParam p(PROPERTY_FONT, label, description, 0, v.get());
    return AddNewParam(group, p.record);
}

int CPropertyHead::AddListParam(int group, const QString& label, const QString& description, const QStringList& items,
                                int selected)
{
    // The item array lives only for this call: AddParam's copy takes its own, so this one is freed
    // whatever the result. An empty list has a null array and count 0. The selection is stored as
    // given.
    const int count = int(items.size());
    auto* array = count > 0 ? static_cast<PropertyListItem*>(std::calloc(size_t(count), sizeof(PropertyListItem))) : nullptr;
    if (count > 0 && !array)
        return -1;
    for (int i = 0; i < count; ++i)
        storePropertyText(array[i].text, 255, items[i], kLabelUnits);
    PropertyListValue v {count, selected, handleOf(array)};
    NewParam p(PROPERTY_LIST, label, description, 0, &v);
    const int result = AddNewParam(group, p.record);
    std::free(array);
    return result;
}

int CPropertyHead::AddDateTimeParam(int group, const QString& label, const QString& description, const QDateTime& value)
{
    PropertyDateTimeValue v {int32_t(value.toSecsSinceEpoch())};
    NewParam p(PROPERTY_DATETIME, label, description, 0, &v);
    return AddNewParam(group, p.record);
}

int CPropertyHead::AddWidgetParam(int group, const QString& label, const QString& description, int width, int height)
{
    PropertyWidgetValue v {0, height, width};
    NewParam p(PROPERTY_WIDGET, label, description, 0, &v);
    return AddNewParam(group, p.record);
}

// Replaces a list parameter's items with the first n texts and selects item 0. n is clamped to 0
// to items.size(): with 3 texts, n = 5 stores 3 and n = -1 stores none. The answer is -1, with the
// old list kept, for a missing parameter, a non-list, no value block, or a failed allocation.
int CPropertyHead::SetListItems(int group, int index, const QStringList& items, int n)
{
    PropertyParamRecord* record = GetParam(group, index);
    if (!record || record->type != PROPERTY_LIST || !record->value)
        return -1;
    n = std::clamp(n, 0, int(items.size()));
    auto* array = n > 0 ? static_cast<PropertyListItem*>(std::calloc(size_t(n), sizeof(PropertyListItem))) : nullptr;
    if (n > 0 && !array)
        return -1;
    for (int i = 0; i < n; ++i)
        storePropertyText(array[i].text, 255, items[i], kLabelUnits);
    auto* list = address<PropertyListValue>(record->value);
    std::free(address<void>(list->items));
    list->items = handleOf(array);
    list->count = n;
    list->selected = 0;
    return 0;
}

// Writes through a borrowing item (copy false), so the head's value block changes in place and the
// item frees nothing. The answer is null for a missing parameter or an unknown type. A value of
// the wrong kind throws PropertyException from SetProperty.
PropertyParamRecord* CPropertyHead::SetParamValue(int group, int index, const QVariant& value)
{
    PropertyParamRecord* record = GetParam(group, index);
    if (!record)
        return nullptr;
    std::unique_ptr<CPropertyParamItem> item(CreateParamItem(record, false));
    if (!item)
        return nullptr;
    item->SetProperty(value);
    return record;
}

// Reads through a borrowing item too; for the list, date-time and boolean types, a missing value
// block throws rather than giving an empty QVariant.
QVariant CPropertyHead::GetParamValue(int group, int index) const
{
    PropertyParamRecord* record = GetParam(group, index);
    if (!record)
        return QVariant();
    std::unique_ptr<CPropertyParamItem> item(CreateParamItem(record, false));
    return item ? item->GetPropertyItem() : QVariant();
}

// Copies other's widget value blocks into this head's parameters at the same group and index, only
// where both sides are widget parameters with a value block. All other parameters, and positions
// only one head has, stay as they are.
void CPropertyHead::CopyWidgetValues(const PropertyHeadRecord* other)
{
    const auto* groups = other ? address<const PropertyGroupRecord>(other->groups) : nullptr;
    for (int g = 0; groups && g < other->groupCount; ++g) {
        const auto* params = address<const intptr_t>(groups[g].params);
        for (int i = 0; params && i < groups[g].paramCount; ++i) {
            const auto* theirs = address<const PropertyParamRecord>(params[i]);
            if (!theirs || theirs->type != PROPERTY_WIDGET || !theirs->value)
                continue;
            PropertyParamRecord* mine = GetParam(g, i);
            if (mine && mine->type == PROPERTY_WIDGET && mine->value)
                std::memcpy(address<void>(mine->value), address<const void>(theirs->value), sizeof(PropertyWidgetValue));
        }
    }
}

void CPropertyHead::GetOwnerWords(int32_t& word1, int32_t& word2) const
{
    word1 = m_head.ownerWords[0];
    word2 = m_head.ownerWords[1];
}

// The class is picked from the record's own type, so Init's type check passes here, and an unknown
// type gives null. With copy, the item owns a deep copy and may throw PropertyException when
// memory runs out.
CPropertyParamItem* CPropertyHead::CreateParamItem(PropertyParamRecord* record, bool copy)
{
    if (!record)
        return nullptr;
    switch (record->type) {
    case PROPERTY_INT: return new CPropertyParamInt(record, copy);
    case PROPERTY_DOUBLE: return new CPropertyParamDouble(record, copy);
    case PROPERTY_STRING: return new CPropertyParamString(record, copy);
    case PROPERTY_COLOR: return new CPropertyParamColor(record, copy);
    case PROPERTY_FONT: return new CPropertyParamFont(record, copy);
    case PROPERTY_LIST: return new CPropertyParamList(record, copy);
    case PROPERTY_DATETIME: return new CPropertyParamDateTime(record, copy);
    case PROPERTY_BOOLEAN: return new CPropertyParamBoolean(record, copy);
    case PROPERTY_WIDGET: return new CPropertyParamWidget(record, copy);
    default: return nullptr;
    }
}

// A deep copy the caller owns and frees with FreeParam: the owning item is dropped right after
// Detach, which stops it from freeing the copy.
PropertyParamRecord* CPropertyHead::Clone(const PropertyParamRecord* record)
{
    std::unique_ptr<CPropertyParamItem> item(CreateParamItem(const_cast<PropertyParamRecord*>(record), true));
    return item ? item->Detach() : nullptr;
}
