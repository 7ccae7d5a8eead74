// Small value types and comparisons shared by the language files and the core data services:
// the string value of the typed property model, data descriptor identity and period order,
// dotted version texts and the undo memo buffer.
#pragma once

#include "common_data/CoreException.h"

#include <QString>

#include <cstdint>

// ---- CPropertyString -------------------------------------------------------------------

// A value kept on the heap: count elements of size bytes each.
struct PropertyArray {
    unsigned int count = 0;
    unsigned char size = 0;
    unsigned char* data = nullptr;
};

class CPropertyString {
public:
    static constexpr int kInlineUnits = 1000; // 999 characters and a terminating 0

    CPropertyString();
    explicit CPropertyString(const PropertyArray& array);
    // Fills the mirror only.
    explicit CPropertyString(const char* local8Bit);
    CPropertyString(const CPropertyString& other);
    CPropertyString& operator=(const CPropertyString& other);
    ~CPropertyString();

    void Reset();
    // Frees the heap data and zeroes the inline text; the mirror stays.
    void FreeData();
    void SetText(const char16_t* text);
    // Copies the mirror into buffer (n units, always terminated) and stores it back; returns
    // the mirror's length.
    int CopyTo(char16_t* buffer, int n);
    // Rebuilds the stored form from the mirror; null when the mirror is empty.
    const char16_t* Data();

    void SetArray(const PropertyArray& array);
    bool SetRaw(unsigned int count, unsigned char size, const void* bytes);
    void SetChars(const QChar* chars, int count, unsigned char size);
    void SetString(const QString& text);
    const PropertyArray& StoreMirror();

    bool IsInline() const { return m_inline != 0; }
    const PropertyArray& Array() const { return m_array; }
    const char16_t* InlineText() const { return m_text; }
    const QString& Mirror() const { return m_mirror; }

private:
    void CopyStorage(const CPropertyString& other);

    unsigned char m_inline = 1;
    PropertyArray m_array;
    char16_t m_text[kInlineUnits] = {};
    QString m_mirror;
};

// ---- data descriptors and periods --------------------------------------------------------

struct DataDescriptor; // the core data store's 1,284-byte descriptor record

#pragma pack(push, 1)
struct PeriodCode {
    int8_t kind = 0; // 0 to 4 fixed periods, 'I' a numbered interval
    int32_t first = 0;
    int32_t second = 0;
};
#pragma pack(pop)
static_assert(sizeof(PeriodCode) == 9);

namespace descriptor_layout {
constexpr int kName = 0;       // char16_t[255]
constexpr int kNameUnits = 255;
constexpr int kType = 510;     // char[255]
constexpr int kTypeBytes = 255;
constexpr int kPeriod = 765;   // PeriodCode
constexpr int kSize = 1284;
} // namespace descriptor_layout

bool isSameDescriptor(const DataDescriptor* a, const DataDescriptor* b);
bool periodEquals(const PeriodCode& code, int8_t kind, int32_t number);
bool periodCodeEquals(const PeriodCode& a, const PeriodCode& b);
bool periodLess(const PeriodCode& a, const PeriodCode& b);

// ---- versions ----------------------------------------------------------------------------

struct VersionTriple {
    int first = 0;
    int middle = 0;
    int last = 0;
};

// Fills the parts present in "first.middle.last"; missing parts stay as they were.
void parseVersionText(const char* text, VersionTriple& version);

// ---- undo memo ---------------------------------------------------------------------------

class UndoException : public CoreException {
public:
    using CoreException::CoreException;
};

class CUndoMemoXml {
public:
    CUndoMemoXml() = default;
    CUndoMemoXml(const unsigned char* data, int length);
    CUndoMemoXml(const CUndoMemoXml& other);
    CUndoMemoXml& operator=(const CUndoMemoXml& other);
    ~CUndoMemoXml();

    // Keeps a copy of the bytes; nothing for missing data or a length of 0 or less. Throws
    // UndoException when the copy cannot be allocated.
    void CopyMemo(const unsigned char* data, int length);
    void Clear();

    const unsigned char* Data() const { return m_data; }
    int Length() const { return m_length; }

private:
    unsigned char* m_data = nullptr;
    int m_length = 0;
};
