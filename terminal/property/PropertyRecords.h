// Typed property sheets: a head record with groups of typed parameter records, all of fixed
// layout so a sheet can be handed between modules, and the classes that own and convert them.
//
// Layout on x86_64: every address field is an intptr_t in place, later fields move by the added
// bytes. The head's group array, a group's parameter-address array, a parameter's value block, a
// list's item array and a widget parameter's window are such fields.
#pragma once

#include <QColor>
#include <QDateTime>
#include <QFont>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <cstddef>
#include <cstdint>
#include <exception>
#include <string>

// Exception type for property errors; it keeps its own std::string copy of the message, so what()
// stays valid for the exception's whole lifetime, including after it is copied.
class PropertyException : public std::exception {
public:
    explicit PropertyException(std::string text) : m_text(std::move(text)) {}
    PropertyException(const PropertyException&) = default;
    const char* what() const noexcept override { return m_text.c_str(); }

private:
    std::string m_text;
};

// The explicit values and the int32_t base match the int32_t type field of PropertyParamRecord,
// and Init takes the type as int32_t too; renumbering a member would change what an already built
// record means to the other side.
enum PropertyType : int32_t {
    PROPERTY_INT = 0,
    PROPERTY_DOUBLE = 1,
    PROPERTY_STRING = 2,
    PROPERTY_COLOR = 3,
    PROPERTY_FONT = 4,
    PROPERTY_LIST = 5,
    PROPERTY_DATETIME = 6,
    PROPERTY_BOOLEAN = 7,
    PROPERTY_WIDGET = 8,
};

#pragma pack(push, 1)

// Under pack(1) no padding is inserted, so each offset is the sum of the earlier field sizes. For
// example, name is 255 UTF-16 units, which is 510 bytes, and description adds 2048 more, putting
// serial at 2558. The static_asserts pin every offset, so any change to a field breaks the build
// instead of silently shifting the layout.
struct PropertyHeadRecord {
    char16_t name[255];
    char16_t description[1024];
    int32_t serial;
    int32_t ownerWords[2];
    char16_t text[1024];
    int32_t groupCount;
    // On x86_64 this field is 8 bytes, which is why sizeof is 4622 + 8 = 4630.
    intptr_t groups; // PropertyGroupRecord[groupCount], contiguous
};
static_assert(offsetof(PropertyHeadRecord, description) == 510);
static_assert(offsetof(PropertyHeadRecord, serial) == 2558);
static_assert(offsetof(PropertyHeadRecord, ownerWords) == 2562);
static_assert(offsetof(PropertyHeadRecord, text) == 2570);
static_assert(offsetof(PropertyHeadRecord, groupCount) == 4618);
static_assert(offsetof(PropertyHeadRecord, groups) == 4622);
static_assert(sizeof(PropertyHeadRecord) == 4630);

// Groups sit side by side in the array that the head's groups field points to, so sizeof must stay
// 534 for that array to be indexed correctly.
struct PropertyGroupRecord {
    char16_t name[255];
    int32_t zero;
    int32_t index;
    int32_t paramCount;
    // This is an array of addresses rather than of records, so each parameter record lives in its
    // own block.
    intptr_t params; // intptr_t[paramCount], each a PropertyParamRecord*
    int32_t addedByName;
};
static_assert(offsetof(PropertyGroupRecord, index) == 514);
static_assert(offsetof(PropertyGroupRecord, paramCount) == 518);
static_assert(offsetof(PropertyGroupRecord, params) == 522);
static_assert(offsetof(PropertyGroupRecord, addedByName) == 530);
static_assert(sizeof(PropertyGroupRecord) == 534);

// The offsets add up as 4 + 510 + 510 + 1538 = 2562 for value, then 8 more bytes for the address
// reach zero2 at 2570 and group at 2574.
struct PropertyParamRecord {
    int32_t type;
    char16_t label[255];
    char16_t description[255];
    char zero[1538];
    // This points to one of the Property*Value structs below, chosen by type; its size differs per
    // type, from 1 byte for a boolean to 2056 for a font.
    intptr_t value; // the value block, owned by the record
    int32_t zero2;
    int32_t group;
    int32_t index;
    int32_t flag;
};
static_assert(offsetof(PropertyParamRecord, label) == 4);
static_assert(offsetof(PropertyParamRecord, description) == 514);
static_assert(offsetof(PropertyParamRecord, value) == 2562);
static_assert(offsetof(PropertyParamRecord, group) == 2574);
static_assert(offsetof(PropertyParamRecord, index) == 2578);
static_assert(offsetof(PropertyParamRecord, flag) == 2582);
static_assert(sizeof(PropertyParamRecord) == 2586);

struct PropertyIntValue {
    int32_t value;
    int32_t lower;
    int32_t upper;
};
static_assert(sizeof(PropertyIntValue) == 12);

// Four doubles plus one int32_t give 36 bytes; pack(1) keeps the struct from being padded to 40.
struct PropertyDoubleValue {
    double value;
    double step;
    double lower;
    double upper;
    int32_t extra;
};
static_assert(sizeof(PropertyDoubleValue) == 36);

struct PropertyStringValue {
    char16_t text[1024];
};
static_assert(sizeof(PropertyStringValue) == 2048);

struct PropertyColorValue {
    uint32_t argb;
};
static_assert(sizeof(PropertyColorValue) == 4);

// The four flag bytes follow pointSize directly, at 2052 through 2055.
struct PropertyFontValue {
    char16_t family[1024];
    int32_t pointSize;
    uint8_t bold;
    uint8_t italic;
    uint8_t underline;
    uint8_t strikeOut;
};
static_assert(offsetof(PropertyFontValue, pointSize) == 2048);
static_assert(offsetof(PropertyFontValue, bold) == 2052);
static_assert(offsetof(PropertyFontValue, strikeOut) == 2055);
static_assert(sizeof(PropertyFontValue) == 2056);

struct PropertyListItem {
    char16_t text[255];
};
static_assert(sizeof(PropertyListItem) == 510);

// The items array is separate from this block, so a list parameter owns two allocations.
struct PropertyListValue {
    int32_t count;
    int32_t selected;
    intptr_t items; // PropertyListItem[count], contiguous
};
static_assert(offsetof(PropertyListValue, items) == 8);
static_assert(sizeof(PropertyListValue) == 16);

struct PropertyDateTimeValue {
    int32_t seconds; // since 1970-01-01 00:00 UTC
};
static_assert(sizeof(PropertyDateTimeValue) == 4);

struct PropertyBoolValue {
    uint8_t value;
};
static_assert(sizeof(PropertyBoolValue) == 1);

// height comes before width here, the reverse of the argument order in AddWidgetParam.
struct PropertyWidgetValue {
    intptr_t window; // the viewer's QWidget*, 0 until the viewer made one
    int32_t height;
    int32_t width;
};
static_assert(offsetof(PropertyWidgetValue, height) == 8);
static_assert(sizeof(PropertyWidgetValue) == 16);

#pragma pack(pop)

// Copies text into a UTF-16 field, at most maxUnits units, zero-filling the rest of the field.
void storePropertyText(char16_t* field, int fieldUnits, const QString& text, int maxUnits);
// Reads a UTF-16 field of fieldUnits units, the counterpart of storePropertyText.
QString propertyText(const char16_t* field, int fieldUnits);

// ---- parameter objects --------------------------------------------------------------------

class CPropertyParamItem {
public:
    // The virtual destructor lets the head delete any of the nine typed items through a base
    // pointer.
    virtual ~CPropertyParamItem();
    // These three methods are each implemented once per concrete class, and each class handles one
    // parameter type.
    virtual QVariant GetPropertyItem() = 0;
    virtual void SetProperty(const QVariant& value) = 0;
    virtual int GetValueSize() = 0;

    // The record stays owned by this object unless Detach was called.
    PropertyParamRecord* Record() const { return m_raw; }
    bool IsAttached() const { return m_attached; }
    // Hands the record over: the object no longer frees it.
    PropertyParamRecord* Detach();

protected:
    // Each subclass supplies a set of texts to Init.
    struct Texts {
        const char* wrongType;
        const char* memo;
    };
    // Attached form (copy false) or copying form (copy true); raises on failure and then owns
    // nothing.
    void Init(PropertyParamRecord* record, bool copy, int32_t type, int size, const Texts& texts);
    // This reinterprets the value block without any check, so T must be the value struct that
    // matches the record's type.
    template <class T>
    T* Value() const { return reinterpret_cast<T*>(m_value); }

    PropertyParamRecord* m_raw = nullptr;
    // Defaults to true, so an object that was never initialised counts as attached.
    bool m_attached = true;
    void* m_value = nullptr;
};

// Every generated class has the same shape: a constructor taking a record plus the copy flag, and
// the three overrides. Only the .cpp implementations differ.
#define QUILL_PROPERTY_CLASS(Name)                                                                  \
    class Name : public CPropertyParamItem {                                                       \
    public:                                                                                        \
        Name(PropertyParamRecord* record, bool copy);                                              \
        QVariant GetPropertyItem() override;                                                       \
        void SetProperty(const QVariant& value) override;                                          \
        int GetValueSize() override;                                                               \
    };

// There is one class per PropertyType member, listed in enum order.
QUILL_PROPERTY_CLASS(CPropertyParamInt)
QUILL_PROPERTY_CLASS(CPropertyParamDouble)
QUILL_PROPERTY_CLASS(CPropertyParamString)
QUILL_PROPERTY_CLASS(CPropertyParamColor)
QUILL_PROPERTY_CLASS(CPropertyParamFont)
QUILL_PROPERTY_CLASS(CPropertyParamList)
QUILL_PROPERTY_CLASS(CPropertyParamDateTime)
QUILL_PROPERTY_CLASS(CPropertyParamBoolean)
QUILL_PROPERTY_CLASS(CPropertyParamWidget)

#undef QUILL_PROPERTY_CLASS

// ---- the sheet head -------------------------------------------------------------------------

class CPropertyHead {
public:
    CPropertyHead();
    explicit CPropertyHead(const PropertyHeadRecord* record);
    CPropertyHead(const char16_t* name, const char16_t* description, const char16_t* text, int32_t word1,
                  int32_t word2);
    // Copying is deleted because a copy of m_head would duplicate its raw groups address, leaving
    // two heads referring to the same group array.
    CPropertyHead(const CPropertyHead&) = delete;
    CPropertyHead& operator=(const CPropertyHead&) = delete;
    virtual ~CPropertyHead();

    PropertyHeadRecord* Record() { return &m_head; }
    const PropertyHeadRecord* Record() const { return &m_head; }
    int32_t Serial() const { return m_head.serial; }

    // This replaces the current contents with those of another head record.
    int Assign(const PropertyHeadRecord* record);

    int AddGroup(const PropertyGroupRecord& group);
    int AddGroup(const QString& name);
    PropertyGroupRecord* GetGroup(int index) const;
    int GetGroupCount() const { return m_head.groupCount; }
    int GetParamCount(int group) const;
    PropertyParamRecord* GetParam(int group, int index) const;
    // This is the general form behind the typed Add*Param helpers below; it takes a ready-made
    // parameter record.
    int AddParam(int group, const PropertyParamRecord* record);

    int AddIntParam(int group, const QString& label, const QString& description, int value, int lower, int upper,
                    int flag);
    // The char argument is not named as used by the signature itself and is kept here as it
    // stands.
    int AddDoubleParam(int group, const QString& label, const QString& description, double value, char unused,
                       int extra, int flag);
    int AddBoolParam(int group, const QString& label, const QString& description, bool value);
    int AddStringParam(int group, const QString& label, const QString& description, const QString& text);
    int AddColorParam(int group, const QString& label, const QString& description, const QColor& color);
    int AddFontParam(int group, const QString& label, const QString& description, const QFont& font);
    int AddListParam(int group, const QString& label, const QString& description, const QStringList& items,
                     int selected);
    int AddDateTimeParam(int group, const QString& label, const QString& description, const QDateTime& value);
    // Callers pass width before height, but PropertyWidgetValue stores height first.
    int AddWidgetParam(int group, const QString& label, const QString& description, int width, int height);

    int SetListItems(int group, int index, const QStringList& items, int n);
    // Returns the record of the changed parameter.
    PropertyParamRecord* SetParamValue(int group, int index, const QVariant& value);
    QVariant GetParamValue(int group, int index) const;
    // This copies widget values from another head record of the same shape.
    void CopyWidgetValues(const PropertyHeadRecord* other);
    void GetOwnerWords(int32_t& word1, int32_t& word2) const;

    // With copy false the item works on the given record; with copy true it works on its own copy.
    // See CPropertyParamItem::Init.
    static CPropertyParamItem* CreateParamItem(PropertyParamRecord* record, bool copy);
    // The result must be released with FreeParam, which also frees the value block and any list
    // items.
    static PropertyParamRecord* Clone(const PropertyParamRecord* record);
    // Frees a record made by Clone, with its value block and list items.
    static void FreeParam(PropertyParamRecord* record);

protected:
    // This releases the groups and parameters reachable from m_head.
    void FreeAll();

private:
    int AddNewParam(int group, PropertyParamRecord& record);
    static int32_t NextSerial();

    // The head record is held by value, while the groups, parameters and value blocks it points to
    // are separate allocations.
    PropertyHeadRecord m_head;
};
