/*
 * Reads and writes INI-style settings held entirely in a CProfileBuffer, which Load fills once
 * from the file. A lookup finds the section with FindSection, then walks lines with ReadLine until
 * one starts with '[', comparing keys through matchKey. The typed getters turn their defaults into
 * text and parse the value they find. Each SetString edits the buffer in place and then rewrites
 * the whole file through Save. FirstKey and NextKey keep a read position and an end flag between
 * calls, so NextKey returns entries only after a FirstKey.
 */
#include "terminal/util/ProfileFile.h"

#include "common_data/AtomicWrite.h"
#include "common_data/FileReports.h"
#include "terminal/util/CoreLog.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

constexpr int kLineSize = 2048;   // longer lines are matched on their first 2,047 bytes
// Numeric values longer than 99 bytes are cut before parsing.
constexpr int kNumberSize = 100;

void trimSpaces(std::string& text)
{
    // Only spaces are trimmed; tabs stay part of the text.
    const auto first = text.find_first_not_of(' ');
    if (first == std::string::npos) {
        text.clear();
        return;
    }
    text.erase(0, first);
    text.erase(text.find_last_not_of(' ') + 1);
}

std::string upperAscii(std::string text)
{
    for (char& c : text)
        if (c >= 'a' && c <= 'z')
            c = char(c - 'a' + 'A');
    return text;
}

void copyBounded(char* output, int size, const std::string& text)
{
    if (!output || size <= 0)
        return;
    // Cuts to size - 1 bytes and always terminates, e.g. size 4 and "hello" give "hel".
    const size_t n = std::min(text.size(), size_t(size - 1));
    std::memcpy(output, text.data(), n);
    output[n] = 0;
}

// The value part of a line: after the first "=", cut at a line end, spaces trimmed.
std::string valueOf(const char* afterEquals)
{
    std::string value(afterEquals);
    // Only the rest of the line before the first carriage return or newline is kept.
    const auto cut = value.find_first_of("\r\n");
    if (cut != std::string::npos)
        value.resize(cut);
    trimSpaces(value);
    return value;
}

// Whether the line names the key; the value goes to output when it does.
bool matchKey(const char* line, const char* key, char* output, int size)
{
    std::string text(line);
    // Line-end bytes are dropped first, so neither the name nor the value carries them.
    text.erase(std::remove_if(text.begin(), text.end(), [](char c) { return c == '\r' || c == '\n'; }), text.end());
    const auto eq = text.find('=');
    if (eq == std::string::npos)
        return false;
    std::string name = upperAscii(text.substr(0, eq));
    // Both sides are uppercased and space-trimmed, so " multiusers " matches "MultiUsers"; a null
    // key compares as empty and matches a line starting with "=".
    std::string wanted = upperAscii(key ? key : "");
    trimSpaces(name);
    trimSpaces(wanted);
    if (name != wanted)
        return false;
    if (output)
        copyBounded(output, size, valueOf(text.c_str() + eq + 1));
    return true;
}

std::string formatDouble(double value)
{
    char buffer[400];
    // Fixed notation with six decimals, independent of the locale, e.g. 1.5 becomes "1.500000"; a
    // failed conversion yields "0.000000".
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 6);
    return result.ec == std::errc() ? std::string(buffer, result.ptr) : std::string("0.000000");
}

int parseInt(const char* text)
{
    errno = 0;
    const long v = std::strtol(text, nullptr, 10);
    // Out-of-range values clamp to the int limits instead of wrapping; text that is no number
    // gives 0.
    return int(std::clamp<long>(v, INT_MIN, INT_MAX));
}

// Decimal conversion that does not depend on the process locale.
double parseDouble(const char* text)
{
    // from_chars accepts neither leading blanks nor a plus sign, so both are skipped; text it
    // cannot parse reads as 0.0.
    while (*text == ' ' || *text == '\t')
        ++text;
    if (*text == '+')
        ++text;
    double value = 0;
    const auto result = std::from_chars(text, text + std::strlen(text), value);
    return result.ec == std::errc() ? value : 0.0;
}

} // namespace

CProfileFile::CProfileFile(const char* path, bool writeDefaults)
    : m_writeDefaults(writeDefaults ? 1 : 0), m_path(path ? path : "")
{
    Load();
}

CProfileFile::CProfileFile(const QString& path, bool writeDefaults)
    : m_writeDefaults(writeDefaults ? 1 : 0), m_path(QFile::encodeName(path))
{
    Load();
}

// Why the bytes are no 8-bit text file (empty when they are one): UTF-16 text and binary data
// hold NUL bytes or control characters no text line has.
static QString notTextReason(const QByteArray& bytes)
{
    // The two two-byte prefixes are checked first. After that, 0x7f or any control byte other than
    // tab, newline, carriage return, form feed, vertical tab and 0x1a makes the bytes non-text.
    // The reason names the offset of the first such byte.
    if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF"))
        return QStringLiteral("UTF-16 text, not 8-bit text");
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const uchar c = uchar(bytes.at(i));
        if ((c < 0x20 && c != '\t' && c != '\n' && c != '\r' && c != '\f' && c != '\v' && c != 0x1a) || c == 0x7f)
            return QStringLiteral("byte %1 is the control character 0x%2: binary data, not text")
                .arg(i)
                .arg(c, 2, 16, QLatin1Char('0'));
    }
    return QString();
}

void CProfileFile::Load()
{
    const QString path = QFile::decodeName(m_path);
    QFile file(path);
    // An unopenable file leaves the content empty; it is created, by saving that empty content,
    // only when it does not exist and defaults are written.
    if (!file.open(QIODevice::ReadOnly)) {
        if (m_writeDefaults && !file.exists())
            Save();
        return;
    }
    // A damaged file reads as empty and is never written over.
    if (Common::refuseOversizedFile(path)) {
        m_refused = true;
        return;
    }
    const QByteArray bytes = file.readAll();
    if (const QString reason = notTextReason(bytes); !reason.isEmpty()) {
        Common::reportFile(path, QStringLiteral("unreadable, left as it is: ") + reason);
        m_refused = true;
        return;
    }
    // Reserving the full size first means the Append below finds room without growing again.
    if (m_content.Reserve(int(bytes.size())) != 0)
        return;
    if (!bytes.isEmpty())
        m_content.Append(bytes.constData(), int(bytes.size()));
}

int CProfileFile::Save()
{
    if (m_refused)
        return 1;
    // A buffer without an array is written as an empty file.
    const QByteArray bytes(m_content.Data() ? m_content.Data() : "", m_content.Data() ? m_content.Length() : 0);
    QString error;
    // On failure the error is logged and 1 returned, while the buffer keeps the change.
    if (!Common::writeFileAtomically(QFile::decodeName(m_path), bytes, &error)) {
        qCWarning(lcCore) << "cannot write" << m_path << error;
        return 1;
    }
    return 0;
}

int CProfileFile::FindSection(const char* section) const
{
    if (!section)
        return -1;
    const std::string header = std::string("[") + section + "]";
    // A header longer than one read line counts as missing.
    if (header.size() >= size_t(kLineSize))
        return -1;
    int position = 0;
    int end = 0;
    // A match counts only if, after skipping spaces and tabs to its left, it sits at the content
    // start, after a newline, or right after the three leading bytes compared below; e.g. in
    // "x=[Main]" it is rejected. The returned end lies just after ']'.
    while (m_content.FindFrom(position, header.c_str(), end) == 0) {
        // a header starts its line; "[X]" inside a value is no header
        int p = position;
        while (p > 0 && (m_content.ByteAt(p - 1) == ' ' || m_content.ByteAt(p - 1) == '\t'))
            --p;
        const bool afterBom = p == 3 && std::memcmp(m_content.Data(), "\xEF\xBB\xBF", 3) == 0;
        if (p == 0 || m_content.ByteAt(p - 1) == '\n' || afterBom)
            return end;
        // Searching again one byte later finds the next occurrence; FindFrom fails once position
        // reaches the length.
        ++position;
    }
    return -1;
}

int CProfileFile::GetString(const char* section, const char* key, const char* defaultValue, char* output, int size)
{
    const int headerEnd = FindSection(section);
    if (headerEnd >= 0) {
        int position = headerEnd;
        char line[kLineSize];
        // Keys are searched only up to the next line starting with '[', and the first matching
        // line wins.
        while (m_content.ReadLine(position, line, kLineSize) == 0 && line[0] != '[') {
            if (matchKey(line, key, output, size))
                return 0;
        }
    }
    // A miss copies the default and, with writeDefaults, stores it through SetString, so any
    // getter that misses can rewrite the file.
    copyBounded(output, size, defaultValue ? defaultValue : "");
    if (m_writeDefaults)
        SetString(section, key, defaultValue ? defaultValue : "");
    return 1;
}

QString CProfileFile::GetText(const char* section, const char* key, const QString& defaultValue)
{
    char value[kLineSize];
    // The default passes through the local 8-bit encoding so it can be stored as text; on a miss
    // the original QString is returned.
    const QByteArray def = defaultValue.toLocal8Bit();
    if (GetString(section, key, def.constData(), value, kLineSize) != 0)
        return defaultValue;
    return QString::fromLocal8Bit(value);
}

int CProfileFile::GetInt(const char* section, const char* key, int defaultValue)
{
    // The default is passed as decimal text, so writeDefaults stores it in the form SetInt writes.
    const std::string def = std::to_string(defaultValue);
    char value[kNumberSize];
    if (GetString(section, key, def.c_str(), value, kNumberSize) != 0)
        return defaultValue;
    return parseInt(value);
}

double CProfileFile::GetDouble(const char* section, const char* key, double defaultValue)
{
    const std::string def = formatDouble(defaultValue);
    char value[kNumberSize];
    if (GetString(section, key, def.c_str(), value, kNumberSize) != 0)
        return defaultValue;
    return parseDouble(value);
}

bool CProfileFile::GetBool(const char* section, const char* key, unsigned char defaultValue)
{
    // Only an exact 1 is true: "2" or "yes" read false, and a missing key is true only when the
    // default is 1.
    return GetInt(section, key, int(defaultValue)) == 1;
}

int CProfileFile::SetString(const char* section, const char* key, const char* value)
{
    if (!section || !key)
        return 1;
    const std::string header = std::string("[") + section + "]";
    if (header.size() >= size_t(kLineSize))
        return 1;
    // Every written line ends in CRLF; the key is written as given, not uppercased.
    const std::string keyLine = std::string(key) + "=" + (value ? value : "") + "\r\n";
    const int length = m_content.Length();
    // Measured before any insert, it decides whether a CRLF must come first so that the new line
    // starts a line of its own.
    const bool endsWithCrLf = length >= 2 && m_content.ByteAt(length - 2) == '\r' && m_content.ByteAt(length - 1) == '\n';

    const int headerEnd = FindSection(section);
    if (headerEnd < 0) {
        // A missing section is appended at the end, header line first, then the key line.
        const std::string headerLine = (length == 0 || endsWithCrLf ? "" : "\r\n") + header + "\r\n";
        if (m_content.Insert(m_content.Length(), headerLine.c_str()) != 0)
            return 1;
        if (m_content.Insert(m_content.Length(), keyLine.c_str()) != 0)
            return 1;
        return Save();
    }

    int position = headerEnd;
    int lineStart = position;
    char line[kLineSize];
    while (m_content.ReadLine(position, line, kLineSize) == 0) {
        if (line[0] == '[')
            break;
        if (matchKey(line, key, nullptr, 0)) {
            // The whole matched line, line end included, is replaced; lineStart trails one line
            // behind position and marks where that line began.
            if (m_content.Replace(lineStart, position, keyLine.c_str()) != 0)
                return 1;
            return Save();
        }
        lineStart = position;
    }
    // lineStart is now the next section's header or the end of the content
    const std::string inserted = (endsWithCrLf ? "" : "\r\n") + keyLine;
    // The new key goes after the section's last line, right before the next header or at the end.
    if (m_content.Insert(lineStart, inserted.c_str()) != 0)
        return 1;
    return Save();
}

int CProfileFile::SetInt(const char* section, const char* key, int value)
{
    return SetString(section, key, std::to_string(value).c_str());
}

int CProfileFile::SetDouble(const char* section, const char* key, double value)
{
    return SetString(section, key, formatDouble(value).c_str());
}

int CProfileFile::SetBool(const char* section, const char* key, unsigned char value)
{
    // Booleans are stored as their number, so GetBool reads them back as true only for 1.
    return SetString(section, key, std::to_string(int(value)).c_str());
}

bool CProfileFile::HasKey(const char* section, const char* key)
{
    // The scratch buffer only takes the value; with writeDefaults set, a missing key is also
    // written with an empty value.
    char scratch[255];
    return GetString(section, key, "", scratch, sizeof scratch) == 0;
}

bool CProfileFile::ReadEntry(char* key, int keySize, char* value, int valueSize)
{
    char line[kLineSize];
    // Continues from m_readPosition, which ReadLine advances, so each call yields the next entry;
    // empty lines are skipped and a header ends the enumeration.
    while (m_content.ReadLine(m_readPosition, line, kLineSize) == 0) {
        if (line[0] == '[')
            break;
        if (line[0] == '\r' || line[0] == '\n')
            continue;
        const char* eq = std::strchr(line, '=');
        if (eq) {
            std::string name(line, size_t(eq - line));
            // The name is only space-trimmed, not uppercased, so keys come back in the file's own
            // case.
            trimSpaces(name);
            copyBounded(key, keySize, name);
            copyBounded(value, valueSize, valueOf(eq + 1));
        }
        return true;
    }
    // Once set, the flag makes NextKey return false until FirstKey starts again.
    m_endFlag = 1;
    return false;
}

bool CProfileFile::FirstKey(const char* section, char* key, int keySize, char* value, int valueSize)
{
    // The state is reset first, so a missing section leaves NextKey returning false.
    m_sectionCursor = 0;
    m_readPosition = 0;
    m_endFlag = 1;
    const int headerEnd = FindSection(section);
    if (headerEnd < 0)
        return false;
    // Start of the "[section]" text, found by taking the name and its two brackets off the header
    // end, e.g. "[Main]" ending at 16 starts at 10.
    m_sectionCursor = headerEnd - int(std::strlen(section)) - 2;
    m_readPosition = headerEnd;
    m_endFlag = 0;
    return ReadEntry(key, keySize, value, valueSize);
}

bool CProfileFile::NextKey(char* key, int keySize, char* value, int valueSize)
{
    if (m_endFlag)
        return false;
    return ReadEntry(key, keySize, value, valueSize);
}
