/*
 * Implements the stateless helpers declared in CoreUtils.h: folder copying and file naming, number
 * rounding and comparison, bounded C-string and UTF-16 copies, hex, digest and CRC-32 text, and
 * mail links. File problems in copyDirectory are reported through coreLog, not returned, and
 * copied files are written through Common::writeFileAtomically. Fixed data such as the CRC table
 * and the character lists sit in function-local statics built on first use. Several helpers build
 * on each other: makeUniqueFileName starts from makeTempFileName, the ordering tests from
 * approxEqual, and powerRounded and roundToPowerOfTen from the rounding helpers.
 */
#include "terminal/util/CoreUtils.h"
#include "terminal/util/CoreLog.h"

#include "common_data/AtomicWrite.h"
#include "common_data/platform/Links.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QRandomGenerator>
#include <QUrlQuery>

#include <array>
#include <cctype>
#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace {

// Copies at most size - 1 bytes and always terminates, so source needs no NUL within reach: size 4
// with "abcdef" gives "abc", and size 1 gives an empty string. Null pointers or a non-positive
// size leave destination untouched.
char* copyBounded(char* destination, int size, const char* source)
{
    if (!destination || !source || size <= 0)
        return destination;
    const size_t n = strnlen(source, size_t(size - 1));
    std::memcpy(destination, source, n);
    destination[n] = 0;
    return destination;
}

const std::array<uint32_t, 256>& crcTable()
{
    // Built once on first call (C++ static initialisation) for the reflected CRC-32 polynomial:
    // each entry is its index shifted right eight times, xoring the polynomial whenever the
    // dropped bit was set.
    static const std::array<uint32_t, 256> table = [] {
        std::array<uint32_t, 256> t{};
        for (uint32_t i = 0; i < 256; ++i) {
            uint32_t c = i;
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[i] = c;
        }
        return t;
    }();
    return table;
}

} // namespace

// ---- used by the core --------------------------------------------------------------------

void copyDirectory(const QString& source, const QString& destination, const QStringList& filters, bool recursive,
                   const QStringList& excluded)
{
    QDir target(destination);
    // A missing destination is created with all its parents; if that fails, nothing is copied.
    if (!target.exists() && !QDir().mkpath(destination)) {
        coreLog(3, QStringLiteral("Files"), QStringLiteral("cannot create ") + destination);
        return;
    }
    const QDir from(source);
    const QFileInfoList entries =
        from.entryInfoList(filters, QDir::Files | QDir::Dirs | QDir::Drives | QDir::NoDotAndDotDot);
    for (const QFileInfo& entry : entries) {
        const QString name = entry.fileName();
        // Exclusions match the bare name and apply only at this level, because recursive calls
        // pass an empty list.
        if (excluded.contains(name))
            continue;
        const QString to = destination + QLatin1Char('/') + name;
        if (entry.isDir()) {
            // a linked folder may lead back into itself: only real folders are descended
            if (recursive && !entry.isSymLink())
                copyDirectory(entry.filePath(), to, QStringList{QStringLiteral("*")}, true, QStringList());
            continue;
        }
        // An existing target is left as it is, so repeating a copy only fills in missing files.
        if (QFileInfo::exists(to))
            continue;
        QFile in(entry.filePath());
        QString error;
        // Failures are logged at level 3, which coreLog sends to debug output when no hook is set;
        // the loop continues with the next entry.
        if (!in.open(QIODevice::ReadOnly))
            coreLog(3, QStringLiteral("Files"), QStringLiteral("cannot read ") + entry.filePath());
        else if (!Common::writeFileAtomically(to, in.readAll(), &error))
            coreLog(3, QStringLiteral("Files"), QStringLiteral("cannot copy to %1: %2").arg(to, error));
    }
}

char* toUpperCString(char* text)
{
    if (!text)
        return nullptr;
    // Only ASCII a to z change; all other bytes pass through.
    for (char* p = text; *p; ++p)
        if (*p >= 'a' && *p <= 'z')
            *p = char(*p - 'a' + 'A');
    return text;
}

char* qstringToLocal8Bit(const QString& text, char* buffer, int size)
{
    // A null QString leaves the buffer as it was, while an empty non-null one writes an empty
    // string.
    if (text.isNull())
        return buffer;
    return copyBounded(buffer, size, text.toLocal8Bit().constData());
}

QString formatLocaleNumber(double value, int decimals) { return QLocale().toString(value, 'f', decimals); }

QString bytesToHexText(const QByteArray& bytes)
{
    return bytesToHex(reinterpret_cast<const unsigned char*>(bytes.constData()), int(bytes.size()));
}

char16_t* copyWideStringBounded(char16_t* destination, int count, const char16_t* source)
{
    if (!destination || !source || count <= 0)
        return destination;
    int i = 0;
    for (; i < count - 1 && source[i]; ++i)
        destination[i] = source[i];
    destination[i] = 0;
    return destination;
}

QString ChecksumHelper::TextDigest(const QString& text) const
{
    // Any mode other than Sha1 hashes with MD5.
    const auto algorithm = m_mode == Sha1 ? QCryptographicHash::Sha1 : QCryptographicHash::Md5;
    return QString::fromLatin1(QCryptographicHash::hash(text.toLocal8Bit(), algorithm).toHex());
}

QString ChecksumHelper::FileDigest(const QString& path) const
{
    QFile file(path);
    // A missing file, an open failure and a read failure in addData all give the same empty
    // string.
    if (!file.exists() || !file.open(QIODevice::ReadOnly))
        return QString();
    QCryptographicHash hash(m_mode == Sha1 ? QCryptographicHash::Sha1 : QCryptographicHash::Md5);
    if (!hash.addData(&file))
        return QString();
    return QString::fromLatin1(hash.result().toHex());
}

// ---- further helpers ----------------------------------------------------------------------

qint64 oleDateToTime(double date) { return qint64((date - 25569.0) * 86400.0 + 0.5); }

// Inverse of oleDateToTime: seconds over 86400 per day plus the 25569-day epoch offset, so 0
// seconds gives 25569.0.
double timeToOleDate(qint64 seconds) { return double(seconds) / 86400.0 + 25569.0; }

int sendMailTo(const QString& address, const QString& subject)
{
    QUrl url(QStringLiteral("mailto:") + address);
    QUrlQuery query;
    // QUrlQuery encodes the subject, so characters such as & in it do not split the query.
    query.addQueryItem(QStringLiteral("subject"), subject);
    url.setQuery(query);
    return Common::openAddress(url) ? 0 : -1;
}

void openMailLink(const QString& address)
{
    Common::openLink(QStringLiteral("mailto:") + address);
}

int currencyPairIndex(const QString& pair)
{
    // Matching is exact and case-sensitive, and the returned index is the position in this list,
    // so reordering it changes results.
    static const char* const pairs[] = {"EUR/USD", "GBP/USD", "USD/JPY", "USD/CHF", "XAU/USD",
                                        "XAUUSD/USD", "XAG/USD", "XAGUSD/USD", "AUD/USD", "NZD/USD",
                                        "USD/CAD", "CAD/JPY", "CHF/JPY", "EUR/CHF", "EUR/JPY"};
    for (int i = 0; i < int(std::size(pairs)); ++i)
        if (pair == QLatin1String(pairs[i]))
            return i;
    return -1;
}

int countDigits64(int64_t value)
{
    int digits = 0;
    // Counts divisions by 10 while the value is at least 10, so 7 gives 0, 123 gives 2 and any
    // negative value gives 0.
    while (value >= 10) {
        value /= 10;
        ++digits;
    }
    return digits;
}

// Read as unsigned 16-bit first, so -1 becomes 65535 and gives 4.
int countDigits16(int16_t value) { return countDigits64(int64_t(uint16_t(value))); }

int crc32OfText(uint32_t* value, const char* text, int maxLength)
{
    uint32_t crc = 0xFFFFFFFFu;
    if (!text) {
        if (value)
            *value = crc;
        return 1;
    }
    const auto& table = crcTable();
    // Stops at the first NUL or after maxLength bytes; a maxLength of 0 or less leaves the initial
    // value and still returns 0.
    for (int i = 0; i < maxLength && text[i]; ++i)
        crc = table[(crc ^ uint8_t(text[i])) & 0xFF] ^ (crc >> 8);
    if (value)
        *value = crc;
    return 0;
}

bool hasFlaggedRecord(const FlaggedRecordBlock* block)
{
    if (!block || !block->records || block->count <= 0)
        return false;
    for (int i = 0; i < block->count; ++i) {
        int32_t flag;
        // Each record starts with a 32-bit flag at a multiple of kRecordSize bytes; memcpy reads
        // it in native byte order without needing alignment.
        std::memcpy(&flag, block->records + size_t(i) * FlaggedRecordBlock::kRecordSize, sizeof flag);
        if (flag == 1)
            return true;
    }
    return false;
}

bool isValidFileName(const QString& name)
{
    static const QString forbidden = QStringLiteral("\\/:*?\"<>|");
    // Any of the nine characters anywhere rejects the name; an empty name passes.
    for (const QChar c : name)
        if (forbidden.contains(c))
            return false;
    return true;
}

QString invalidFileNameCharsText() { return QStringLiteral("\\ / : * ? \" < > |"); }

bool isValidFilePath(const QString& path)
{
    if (path.isEmpty())
        return false;
    for (int i = 0; i < path.size(); ++i)
        if (path.at(i) == QLatin1Char(':') && i != 1)
            return false;
    // A trailing separator would leave no file name.
    if (path.endsWith(QLatin1Char('/')) || path.endsWith(QLatin1Char('\\')))
        return false;
    const QFileInfo info(path);
    const QString name = info.fileName();
    // The parent folder must already exist; the file itself need not.
    return QDir(info.absolutePath()).exists() && !name.isEmpty() && isValidFileName(name);
}

QString makeTempFileName(const QString& folder, const QString& prefix)
{
    static const char letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    QString candidate;
    // Tries up to 100 random six-character tails; if all are taken, the last candidate is returned
    // although it exists.
    for (int attempt = 0; attempt < 100; ++attempt) {
        QString tail;
        for (int i = 0; i < 6; ++i)
            tail += QLatin1Char(letters[QRandomGenerator::global()->bounded(int(sizeof letters) - 1)]);
        candidate = folder + QLatin1Char('/') + prefix + tail;
        if (!QFileInfo::exists(candidate))
            break;
    }
    return candidate;
}

QString makeUniqueFileName(const QString& folder, const QString& prefix, const QString& suffix)
{
    const QString base = makeTempFileName(folder, prefix);
    if (!QFileInfo::exists(base + suffix))
        return base + suffix;
    // Collects names like base(2) plus suffix that share the base name. Example: with (2) and (5)
    // present, largest becomes 5 and the result ends in (6); unparseable numbers count as 0.
    const QString filter = QFileInfo(base + suffix).completeBaseName() + QStringLiteral("*(*)") + suffix;
    const QStringList entries =
        QDir(folder).entryList(QStringList{filter}, QDir::Files | QDir::Dirs | QDir::Drives, QDir::Name);
    int largest = 0;
    for (const QString& entry : entries) {
        const int suffixAt = suffix.isEmpty() ? int(entry.size()) : int(entry.lastIndexOf(suffix));
        if (suffixAt < 0)
            continue;
        const QString head = entry.left(suffixAt);
        const int open = int(head.lastIndexOf(QLatin1Char('(')));
        const int close = int(head.lastIndexOf(QLatin1Char(')')));
        if (open < 0 || close <= open)
            continue;
        largest = std::max(largest, head.mid(open + 1, close - open - 1).toInt());
    }
    return base + QLatin1Char('(') + QString::number(largest + 1) + QLatin1Char(')') + suffix;
}

bool makePath(const QString& path)
{
    QDir dir;
    // Creates each prefix ending in a slash, skipping a leading root slash and a trailing one. For
    // "/a/b/c" it makes "/a/" and "/a/b/", then mkdir makes "/a/b/c" and returns false if that
    // already existed.
    for (int i = int(path.indexOf(QLatin1Char('/'), 1)); i >= 0 && i < path.size() - 1;
         i = int(path.indexOf(QLatin1Char('/'), i + 1))) {
        const QString part = path.left(i + 1);
        if (!dir.exists(part) && !dir.mkdir(part))
            return false;
    }
    return dir.mkdir(path);
}

double roundToDecimals(double x, int decimals)
{
    const double scale = std::pow(10.0, decimals);
    const double half = 0.5 * std::pow(10.0, -decimals);
    // Adds half a unit of the last kept decimal away from zero, then the int64 cast truncates
    // toward zero. So 2.5 with 0 decimals gives 3, -2.5 gives -3, and 1.2345 with 2 decimals gives
    // 1.23.
    const double scaled = (x < 0 ? x - half : x + half) * scale;
    // beyond 64 bits there is nothing left to round
    if (!std::isfinite(scaled) || std::fabs(scaled) >= 9.2e18)
        return x;
    return double(int64_t(scaled)) / scale;
}

double powerRounded(double x, double exponent, int decimals) { return roundToDecimals(std::pow(x, exponent), decimals); }

bool approxEqual(double a, double b, double tolerance)
{
    // A relative test: the difference may reach tolerance times the larger magnitude. With
    // tolerance 0.01, 100 and 100.9 are equal, but 0 equals only an exact 0.
    return a == b || tolerance * std::max(std::fabs(a), std::fabs(b)) >= std::fabs(a - b);
}

bool isLessOrEqual(double a, double b) { return approxEqual(a, b, DBL_EPSILON) || b > a; }

bool isGreaterOrEqual(double a, double b) { return approxEqual(a, b, DBL_EPSILON) || b < a; }

// Halves round upward: with step 5, 7 gives 5, 7.5 gives 10 and -7.5 gives -5.
double roundToStep(double a, double step) { return step * std::floor(a / step + 0.5); }

// n may be negative: -2 rounds to hundredths, 2 to hundreds.
double roundToPowerOfTen(double x, int n) { return roundToStep(x, std::pow(10.0, n)); }

std::unique_ptr<char16_t[]> toUpperWide(const char16_t* text)
{
    if (!text)
        return nullptr;
    const QString upper = QString::fromUtf16(text).toUpper();
    // Upper-casing may change the length, so the buffer is sized from the result, not from the
    // input.
    auto out = std::make_unique<char16_t[]>(size_t(upper.size()) + 1);
    std::memcpy(out.get(), upper.utf16(), size_t(upper.size()) * sizeof(char16_t));
    out[size_t(upper.size())] = 0;
    return out;
}

char* appendCStringBounded(char* buffer, int size, const char* text)
{
    if (!buffer || !text || size <= 0)
        return buffer;
    // strnlen is bounded by size, so an unterminated buffer is not read past its end.
    const size_t length = strnlen(buffer, size_t(size));
    // A full buffer is returned unchanged. Example: size 8 holding "abc" leaves room for 4 more,
    // so appending "defgh" gives "abcdefg".
    if (length + 1 >= size_t(size))
        return buffer;
    std::strncat(buffer, text, size_t(size) - length - 1);
    return buffer;
}

bool equalsNoCase(const char* a, const char* b)
{
    if (!a || !b)
        return a == b;
    // Compares at most 254 characters, so strings alike that far count as equal. Two null pointers
    // are equal; a single null is not.
    for (int i = 0; i < 254; ++i) {
        const int ca = std::toupper(static_cast<unsigned char>(a[i]));
        const int cb = std::toupper(static_cast<unsigned char>(b[i]));
        if (ca != cb)
            return false;
        if (ca == 0)
            return true;
    }
    return true;
}

char* qstringToAsciiBuffer(const QString& text, char* buffer, int size)
{
    if (!buffer || size <= 0)
        return nullptr;
    // The buffer always starts empty, so an empty text yields an empty string.
    buffer[0] = 0;
    if (!text.isEmpty())
        copyBounded(buffer, size, text.toLatin1().constData());
    return buffer;
}

size_t boundedLength(const char* text, size_t maximum) { return text ? strnlen(text, maximum) : 0; }

QString formatLocaleInt(int value) { return QLocale().toString(value); }

QString trimTrailingChar(const QString& text, QChar c)
{
    qsizetype end = text.size();
    // Removes every trailing copy of c, not just one.
    while (end > 0 && text.at(end - 1) == c)
        --end;
    return text.left(end);
}

QString stripTrailingZeros(const QString& text, int separatorKind)
{
    QString out = trimTrailingChar(text, QLatin1Char('0'));
    // Example: "12.500" with kind 0 gives "12.5", and "12.000" gives "12"; other kinds drop only
    // the zeros.
    if (separatorKind == 0 && out.endsWith(QLatin1Char('.')))
        out.chop(1);
    else if (separatorKind == 1 && out.endsWith(QLatin1Char(',')))
        out.chop(1);
    return out;
}

int countAfterLast(const QString& text, QChar c)
{
    const qsizetype at = text.lastIndexOf(c);
    // "1.2345" with '.' gives 4; text without c gives 0.
    return at < 0 ? 0 : int(text.size() - at - 1);
}

QString truncateDecimals(const QString& text, int decimals)
{
    if (decimals <= 0)
        return text;
    // Only '.' counts as the point, so "3,14159" comes back unchanged, while "3.14159" with 2
    // gives "3.14".
    const qsizetype point = text.indexOf(QLatin1Char('.'));
    if (point < 0)
        return text;
    return text.left(point + 1 + decimals);
}

char16_t* qstringToWideArray(const QString& text, char16_t** array, int* count)
{
    char16_t* out = nullptr;
    int n = 0;
    if (!text.isEmpty()) {
        // Allocates no room for a terminator, so the count carries the length. An empty text or a
        // failed allocation gives null and 0.
        out = static_cast<char16_t*>(std::calloc(size_t(text.size()), sizeof(char16_t)));
        if (out) {
            std::memcpy(out, text.utf16(), size_t(text.size()) * sizeof(char16_t));
            n = int(text.size());
        }
    }
    if (array)
        *array = out;
    if (count)
        *count = n;
    return out;
}

QString toHtmlEntities(const QString& text)
{
    QString out;
    for (const QChar c : text)
        out += QStringLiteral("&#%1;").arg(unsigned(c.unicode()));
    return out;
}

QString bytesToHex(const unsigned char* bytes, int length)
{
    if (!bytes || length <= 0)
        return QString();
    // Lower-case hex, two digits per byte, so 3 bytes give 6 characters.
    return QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(bytes), length).toHex());
}

QString operatingSystemName()
{
#ifdef Q_OS_WIN
    return QStringLiteral("Windows");
#else
    return QStringLiteral("Unknown");
#endif
}

QString controlKeyName() { return QStringLiteral("CTRL"); }
