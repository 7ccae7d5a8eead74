/*
 * Gathers helpers for property strings, data descriptors, period codes, version text and undo
 * memos. CPropertyString has two stored forms, chosen by m_inline: an inline array of 16-bit
 * units, or a heap array described by PropertyArray. A QString mirror sits beside them, and Data,
 * CopyTo and StoreMirror rebuild the stored form from it on every call. The descriptor and period
 * functions read fields from raw descriptor bytes at descriptor_layout offsets. CUndoMemoXml owns
 * a copied byte block and logs, then rethrows, when copying fails.
 */
#include "terminal/util/ValueHelpers.h"
#include "terminal/util/CoreLog.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

// ---- CPropertyString -------------------------------------------------------------------

namespace {
// One inline unit is kept for the terminator.
constexpr int kInlineChars = CPropertyString::kInlineUnits - 1;
}

CPropertyString::CPropertyString() { Reset(); }

CPropertyString::CPropertyString(const PropertyArray& array) { SetArray(array); }

// Only the mirror is set here; Data, CopyTo or StoreMirror build the stored form from it later.
CPropertyString::CPropertyString(const char* local8Bit) : m_mirror(QString::fromLocal8Bit(local8Bit)) {}

CPropertyString::CPropertyString(const CPropertyString& other) : m_mirror(other.m_mirror) { CopyStorage(other); }

CPropertyString& CPropertyString::operator=(const CPropertyString& other)
{
    if (this != &other) {
        CopyStorage(other);
        m_mirror = other.m_mirror;
    }
    return *this;
}

CPropertyString::~CPropertyString() { FreeData(); }

// The form follows the source: inline text is copied whole and a heap array is duplicated through
// SetRaw, so two objects never share an array.
void CPropertyString::CopyStorage(const CPropertyString& other)
{
    FreeData();
    m_inline = other.m_inline;
    if (m_inline) {
        std::memcpy(m_text, other.m_text, sizeof m_text);
    } else if (other.m_array.data && other.m_array.count && other.m_array.size) {
        SetRaw(other.m_array.count, other.m_array.size, other.m_array.data);
    }
}

void CPropertyString::Reset()
{
    m_inline = 1;
    m_array = PropertyArray{};
    std::memset(m_text, 0, sizeof m_text);
    FreeData();
}

void CPropertyString::FreeData()
{
    // Frees the heap array and zeroes both forms; m_inline and the mirror are left as they are.
    delete[] m_array.data;
    m_array = PropertyArray{};
    std::memset(m_text, 0, sizeof m_text);
}

void CPropertyString::SetText(const char16_t* text)
{
    m_inline = 1;
    FreeData();
    if (!text) {
        m_mirror.clear();
        return;
    }
    const size_t length = std::char_traits<char16_t>::length(text);
    // SetText forces the inline form; the inline copy is cut to kInlineChars units, while the
    // mirror keeps the whole text.
    const size_t n = std::min(length, size_t(kInlineChars));
    std::memcpy(m_text, text, n * sizeof(char16_t));
    m_text[n] = 0;
    m_mirror = QString::fromUtf16(text, qsizetype(length));
}

bool CPropertyString::SetRaw(unsigned int count, unsigned char size, const void* bytes)
{
    FreeData();
    // Any zero or null argument leaves the storage cleared and returns false.
    if (count == 0 || size == 0 || !bytes)
        return false;
    const size_t total = size_t(count) * size;
    // Inline bytes are cut to the inline capacity and count and size are not recorded; the zeroing
    // by FreeData keeps the last unit as terminator.
    if (m_inline) {
        const size_t n = std::min(total, size_t(kInlineChars) * sizeof(char16_t));
        std::memcpy(m_text, bytes, n);
        return true;
    }
    // The heap form owns count × size bytes, e.g. 5 units of size 2 take 10 bytes.
    unsigned char* data = new (std::nothrow) unsigned char[total];
    if (!data)
        return false;
    std::memcpy(data, bytes, total);
    m_array.count = count;
    m_array.size = size;
    m_array.data = data;
    return true;
}

void CPropertyString::SetArray(const PropertyArray& array)
{
    m_inline = 0;
    FreeData();
    m_mirror.clear();
    if (!array.data || array.count == 0 || array.size == 0)
        return;
    if (!SetRaw(array.count, array.size, array.data))
        return;
    // the mirror reads 16-bit units, never past the bytes the array holds
    const size_t units = size_t(array.count) * array.size / 2;
    // Units are capped both by count and by the bytes held, e.g. count 5 with size 1 holds 5 bytes
    // and allows 2 units; a zero unit stops early.
    const size_t limit = std::min(size_t(array.count), units);
    QString mirror;
    for (size_t i = 0; i < limit; ++i) {
        char16_t unit;
        std::memcpy(&unit, m_array.data + 2 * i, 2);
        if (unit == 0)
            break;
        mirror.append(QChar(unit));
    }
    m_mirror = mirror;
}

void CPropertyString::SetChars(const QChar* chars, int count, unsigned char size)
{
    FreeData();
    if (!chars || count <= 0)
        return;
    // The inline form ignores size and stores 16-bit units cut to kInlineChars.
    if (m_inline) {
        const int n = std::min(count, kInlineChars);
        for (int i = 0; i < n; ++i)
            m_text[i] = chars[i].unicode();
        m_text[n] = 0;
        return;
    }
    // Size 0 means 2; each element takes the first min(size, 2) bytes of the unit and zeros after,
    // so size 4 pads each unit with two zero bytes.
    if (size == 0)
        size = 2;
    std::vector<unsigned char> bytes(size_t(count) * size, 0);
    for (int i = 0; i < count; ++i) {
        const char16_t unit = chars[i].unicode();
        std::memcpy(bytes.data() + size_t(i) * size, &unit, std::min<size_t>(size, 2));
    }
    SetRaw(unsigned(count), size, bytes.data());
}

void CPropertyString::SetString(const QString& text)
{
    // Empty text clears the mirror and the storage but keeps the current form.
    if (text.isEmpty()) {
        m_mirror.clear();
        FreeData();
        return;
    }
    m_mirror = text;
    SetChars(text.constData(), int(text.size()), 2);
}

int CPropertyString::CopyTo(char16_t* buffer, int n)
{
    // The buffer is zeroed, then the mirror is copied cut to n - 1 units (a 10-unit mirror into n
    // = 4 copies 3). The return is the full mirror length, and the stored form is rebuilt from the
    // mirror.
    FreeData();
    if (!buffer || n <= 0 || m_mirror.isEmpty())
        return 0;
    const int length = int(m_mirror.size());
    std::memset(buffer, 0, size_t(n) * sizeof(char16_t));
    const int copied = length >= n ? n - 1 : length;
    std::memcpy(buffer, m_mirror.utf16(), size_t(copied) * sizeof(char16_t));
    buffer[copied] = 0;
    SetRaw(unsigned(length), 2, m_mirror.utf16());
    return length;
}

const char16_t* CPropertyString::Data()
{
    // Each call rebuilds the stored form from the mirror, and the pointer points into this object;
    // in the inline form the text is cut to kInlineChars units.
    FreeData();
    if (m_mirror.isEmpty())
        return nullptr;
    SetRaw(unsigned(m_mirror.size()), 2, m_mirror.utf16());
    return m_inline ? m_text : reinterpret_cast<const char16_t*>(m_array.data);
}

const PropertyArray& CPropertyString::StoreMirror()
{
    // In the inline form the returned array stays empty, since SetRaw then fills only the inline
    // text.
    if (m_mirror.isEmpty())
        FreeData();
    else
        SetRaw(unsigned(m_mirror.size()), 2, m_mirror.utf16());
    return m_array;
}

// ---- data descriptors and periods --------------------------------------------------------

namespace {

PeriodCode periodOf(const DataDescriptor* d)
{
    PeriodCode code;
    // Copied rather than cast, so the field's alignment inside the descriptor does not matter.
    std::memcpy(&code, reinterpret_cast<const unsigned char*>(d) + descriptor_layout::kPeriod, sizeof code);
    return code;
}

// Kinds 0 to 4 weigh 4 down to 0; any other kind, 'I' included, weighs 0.
int periodWeight(int8_t kind) { return kind >= 0 && kind <= 4 ? 4 - kind : 0; }

} // namespace

bool isSameDescriptor(const DataDescriptor* a, const DataDescriptor* b)
{
    if (!a || !b)
        return false;
    // Kinds must match, and for 'I' both numbers; then the name is compared, and the type as bytes
    // bounded by a NUL or kTypeBytes.
    const PeriodCode pa = periodOf(a), pb = periodOf(b);
    if (pa.kind != pb.kind)
        return false;
    if (pa.kind == 'I' && (pa.first != pb.first || pa.second != pb.second))
        return false;
    const auto* ra = reinterpret_cast<const unsigned char*>(a);
    const auto* rb = reinterpret_cast<const unsigned char*>(b);
    // the texts are compared up to their terminators, never past their fields
    for (int i = 0; i < descriptor_layout::kNameUnits; ++i) {
        char16_t ca, cb;
        std::memcpy(&ca, ra + descriptor_layout::kName + 2 * i, 2);
        std::memcpy(&cb, rb + descriptor_layout::kName + 2 * i, 2);
        if (ca != cb)
            return false;
        if (ca == 0)
            break;
    }
    return std::strncmp(reinterpret_cast<const char*>(ra + descriptor_layout::kType),
                        reinterpret_cast<const char*>(rb + descriptor_layout::kType), descriptor_layout::kTypeBytes) == 0;
}

bool periodEquals(const PeriodCode& code, int8_t kind, int32_t number)
{
    // Only 'I' codes compare a number, and only the first; other kinds are equal by kind alone.
    return code.kind == kind && (kind != 'I' || code.first == number);
}

bool periodCodeEquals(const PeriodCode& a, const PeriodCode& b) { return periodEquals(a, b.kind, b.first); }

// Two 'I' codes order by their first number; otherwise weights decide, so kind 3 (weight 1) sorts
// before kind 1 (weight 3), and equal weights are neither less.
bool periodLess(const PeriodCode& a, const PeriodCode& b)
{
    if (periodCodeEquals(a, b))
        return false;
    if (a.kind == 'I' && b.kind == 'I')
        return a.first < b.first;
    return periodWeight(a.kind) < periodWeight(b.kind);
}

// ---- versions ----------------------------------------------------------------------------

void parseVersionText(const char* text, VersionTriple& version)
{
    if (!text)
        return;
    // The text is cut to 1,023 bytes and split with strtok_r, which skips empty pieces: "1..3"
    // sets first 1 and middle 3. Fields without a piece keep their values, and atoi turns a
    // non-numeric piece into 0.
    char buffer[1024];
    std::strncpy(buffer, text, sizeof buffer - 1);
    buffer[sizeof buffer - 1] = 0;
    int* parts[3] = {&version.first, &version.middle, &version.last};
    char* state = nullptr;
    char* piece = strtok_r(buffer, ".", &state);
    for (int i = 0; i < 3 && piece; ++i) {
        *parts[i] = std::atoi(piece);
        piece = strtok_r(nullptr, ".", &state);
    }
}

// ---- undo memo ---------------------------------------------------------------------------

CUndoMemoXml::CUndoMemoXml(const unsigned char* data, int length) { CopyMemo(data, length); }

CUndoMemoXml::CUndoMemoXml(const CUndoMemoXml& other) { CopyMemo(other.m_data, other.m_length); }

CUndoMemoXml& CUndoMemoXml::operator=(const CUndoMemoXml& other)
{
    if (this != &other) {
        // An empty source clears this memo; any other replaces it through CopyMemo.
        if (!other.m_data || other.m_length <= 0)
            Clear();
        else
            CopyMemo(other.m_data, other.m_length);
    }
    return *this;
}

CUndoMemoXml::~CUndoMemoXml() { Clear(); }

void CUndoMemoXml::CopyMemo(const unsigned char* data, int length)
{
    // Null or empty input leaves the current memo unchanged.
    if (!data || length <= 0)
        return;
    try {
        // The new block is filled before the old one is freed, so a failed allocation keeps the
        // old memo; that failure is logged and becomes UndoException.
        unsigned char* copy = new unsigned char[size_t(length)];
        std::memcpy(copy, data, size_t(length));
        delete[] m_data;
        m_data = copy;
        m_length = length;
    } catch (const std::bad_alloc&) {
        coreLog(5, "Undo", QStringLiteral("Undo error <CUndoMemoXml::CopyMemo>"));
        throw UndoException("Undo error <CUndoMemoXml::CopyMemo>");
    } catch (const std::exception& e) {
        coreLog(5, "Undo", QStringLiteral("Unknown error in <CUndoMemoXml::CopyMemo> ") + QString::fromLocal8Bit(e.what()));
        // Other standard exceptions are logged with their message and rethrown unchanged.
        throw;
    }
}

void CUndoMemoXml::Clear()
{
    delete[] m_data;
    m_data = nullptr;
    m_length = 0;
}
