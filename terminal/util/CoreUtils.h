// Shared utility code of the core program: directory and file-name helpers, numeric rounding
// and comparison, 8-bit and UTF-16 text helpers, hex text, CRC-32 and digests, mail links and
// a few fixed lists. None of them keeps state or throws.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <utility>

// ---- used by the core --------------------------------------------------------------------

// Copies the entries of source that match the name filters into destination (created with its
// parents when missing). Existing files are never overwritten; folders are copied only when
// recursive (then with the filter "*" and no exclusions); names in excluded are skipped.
void copyDirectory(const QString& source, const QString& destination, const QStringList& filters, bool recursive,
                   const QStringList& excluded);
// Upper-cases ASCII letters in place; returns the text (null for null).
char* toUpperCString(char* text);
// The local 8-bit form, at most size - 1 bytes and a NUL; a null QString leaves the buffer.
char* qstringToLocal8Bit(const QString& text, char* buffer, int size);
QString formatLocaleNumber(double value, int decimals);
QString bytesToHexText(const QByteArray& bytes);
// At most count - 1 units and a terminating 0; nothing when a pointer is null.
char16_t* copyWideStringBounded(char16_t* destination, int count, const char16_t* source);

class ChecksumHelper {
public:
    enum Mode { Md5 = 0, Sha1 = 1 };
    explicit ChecksumHelper(int mode = Md5) : m_mode(mode) {}
    // Lower-case hex digest of the text's local 8-bit bytes.
    QString TextDigest(const QString& text) const;
    // Lower-case hex digest of the file's content; empty when it cannot be read.
    QString FileDigest(const QString& path) const;
    int GetMode() const { return m_mode; }

private:
    int m_mode;
};

// ---- further helpers ----------------------------------------------------------------------

// OLE automation dates (days since 30 December 1899) and seconds since 1970.
qint64 oleDateToTime(double date);
double timeToOleDate(qint64 seconds);

// "mailto:" links handed to the desktop through the shared link helper (which tells the user when
// no mail program takes them). 0 when the desktop took the link, -1 otherwise.
int sendMailTo(const QString& address, const QString& subject);
void openMailLink(const QString& address);

int currencyPairIndex(const QString& pair);
int countDigits64(int64_t value);
int countDigits16(int16_t value);
// CRC-32 (zip polynomial) over the bytes up to the NUL or maxLength, initial value 0xFFFFFFFF
// and no final inversion. A null text leaves 0xFFFFFFFF and returns 1, else 0.
int crc32OfText(uint32_t* value, const char* text, int maxLength);

struct FlaggedRecordBlock {
    static constexpr int kRecordSize = 6968;
    int32_t count = 0;
    const unsigned char* records = nullptr;
};
bool hasFlaggedRecord(const FlaggedRecordBlock* block);

bool isValidFileName(const QString& name);
QString invalidFileNameCharsText();
bool isValidFilePath(const QString& path);
QString makeTempFileName(const QString& folder, const QString& prefix);
QString makeUniqueFileName(const QString& folder, const QString& prefix, const QString& suffix);
// Creates every missing folder; false when a creation fails or the path already existed.
bool makePath(const QString& path);

double roundToDecimals(double x, int decimals);
double powerRounded(double x, double exponent, int decimals);
bool approxEqual(double a, double b, double tolerance);
bool isLessOrEqual(double a, double b);
bool isGreaterOrEqual(double a, double b);
double roundToStep(double a, double step);
double roundToPowerOfTen(double x, int n);

// Upper-case copy (Unicode rules) the caller owns; null for null.
std::unique_ptr<char16_t[]> toUpperWide(const char16_t* text);
char* appendCStringBounded(char* buffer, int size, const char* text);
bool equalsNoCase(const char* a, const char* b);
char* qstringToAsciiBuffer(const QString& text, char* buffer, int size);
size_t boundedLength(const char* text, size_t maximum);
QString formatLocaleInt(int value);
QString trimTrailingChar(const QString& text, QChar c);
// Removes trailing zeros, then a trailing "." (kind 0) or "," (kind 1).
QString stripTrailingZeros(const QString& text, int separatorKind);
int countAfterLast(const QString& text, QChar c);
QString truncateDecimals(const QString& text, int decimals);
// A calloc'd copy of the UTF-16 units without terminator (free() it); null and 0 for an empty text.
char16_t* qstringToWideArray(const QString& text, char16_t** array, int* count);
QString toHtmlEntities(const QString& text);
QString bytesToHex(const unsigned char* bytes, int length);
QString operatingSystemName();
QString controlKeyName();

// A name with an ordered list of key/value pairs.
class NamedStringPairs {
public:
    using Pair = std::pair<QString, QString>;
    using const_iterator = std::deque<Pair>::const_iterator;

    explicit NamedStringPairs(QString name) : m_name(std::move(name)) {}
    void Append(const QString& key, const QString& value) { m_pairs.emplace_back(key, value); }
    const QString& Name() const { return m_name; }
    const_iterator begin() const { return m_pairs.begin(); }
    const_iterator end() const { return m_pairs.end(); }
    size_t size() const { return m_pairs.size(); }

private:
    QString m_name;
    std::deque<Pair> m_pairs;
};
