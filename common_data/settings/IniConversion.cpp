// Conversion of configuration files in the older INI-like form ("[Section]" lines, then
// key=value lines) into settings documents, in place.
#include "common_data/settings/Settings.h"
#include "common_data/AtomicWrite.h"
#include "common_data/FileReports.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QSet>
#include <QStringList>
#include <QTextCodec>

#include <xercesc/util/XMLChar.hpp>

// Only warnings and above show by default, so the qCInfo in decodeIni stays hidden unless the
// category is enabled.
Q_LOGGING_CATEGORY(lcIniConversion, "quill.settings.ini", QtWarningMsg)

namespace Common {
namespace {

// Holds the name set by SetIniCodecName. An empty name means the locale's codec.
QByteArray& codecName()
{
    static QByteArray name;
    return name;
}

QTextCodec* iniCodec()
{
    const QByteArray& name = codecName();
    if (name.isEmpty())
        return QTextCodec::codecForLocale();
    // An unknown name does not stop the conversion: it falls back, with a warning on each call.
    if (QTextCodec* codec = QTextCodec::codecForName(name))
        return codec;
    qCWarning(lcIniConversion) << "unknown text codec" << name << "- using UTF-8";
    return QTextCodec::codecForMib(106);
}

// The files come from a Windows program writing its ANSI code page; bytes that are not valid
// in the configured codec (UTF-8 on most systems) are read as Windows-1252 instead of being lost.
QString decodeIni(const QByteArray& bytes)
{
    QTextCodec* codec = iniCodec();
    // The state counts input the codec could not map. A single bad byte sends the whole file to
    // Windows-1252, not just that byte.
    QTextCodec::ConverterState state;
    const QString text = codec->toUnicode(bytes.constData(), int(bytes.size()), &state);
    if (state.invalidChars == 0)
        return text;
    if (QTextCodec* ansi = QTextCodec::codecForName("windows-1252")) {
        qCInfo(lcIniConversion) << "text is not valid" << codec->name() << "- read as windows-1252";
        return ansi->toUnicode(bytes);
    }
    // Latin-1 maps each byte to one character, so no byte is lost when windows-1252 is
    // unavailable.
    return QString::fromLatin1(bytes);
}

bool isXmlName(const QString& name)
{
    if (name.isEmpty())
        return false;
    // The NCName rule refuses empty names, names with a colon, and names that start with a digit.
    return xercesc::XMLChar1_0::isValidNCName(reinterpret_cast<const XMLCh*>(name.utf16()), XMLSize_t(name.size()));
}

// Drops the characters XML 1.0 cannot carry, so that the converted file stays readable.
QString xmlSafeText(const QString& text, const QString& where)
{
    QString out;
    out.reserve(text.size());
    bool dropped = false;
    for (int i = 0; i < text.size(); ++i) {
        const char16_t c = text.at(i).unicode();
        // XML 1.0 forbids control characters other than tab, line feed and carriage return, and
        // also forbids U+FFFE and U+FFFF.
        if ((c < 0x20 && c != 0x9 && c != 0xA && c != 0xD) || c == 0xFFFE || c == 0xFFFF) {
            dropped = true;
            continue;
        }
        // A high surrogate followed by a low one is a single character above U+FFFF. Both units
        // are kept, and ++i skips the second.
        if (QChar::isHighSurrogate(c) && i + 1 < text.size() && QChar::isLowSurrogate(text.at(i + 1).unicode())) {
            out += text.at(i);
            out += text.at(++i);
            continue;
        }
        // A surrogate left unpaired, such as a high one at the very end of the text, is dropped.
        if (QChar::isSurrogate(c)) {
            dropped = true;
            continue;
        }
        out += text.at(i);
    }
    // The warning is given once per value, however many characters were dropped.
    if (dropped)
        qCWarning(lcIniConversion) << "dropped characters XML cannot hold from" << where;
    return out;
}

struct IniLine {
    enum Kind { Other, Section, Value } kind = Other;
    QString name;  // section name or key
    QString value;
};

// The line is trimmed first, so "  [Net]  " is the section Net and "[]" is a section with an empty
// name. A line with exactly one "=" is a value. A line with none, or with several (as in "a=b=c"),
// stays Other, and both converters skip it.
IniLine classify(const QString& rawLine)
{
    IniLine line;
    const QString text = rawLine.trimmed();
    if (text.size() >= 2 && text.startsWith(QLatin1Char('[')) && text.endsWith(QLatin1Char(']'))) {
        line.kind = IniLine::Section;
        line.name = text.mid(1, text.size() - 2);
        return line;
    }
    const QStringList parts = text.split(QLatin1Char('='));
    if (parts.size() == 2) {
        line.kind = IniLine::Value;
        line.name = parts.at(0).trimmed();
        line.value = parts.at(1).trimmed();
    }
    return line;
}

// CRLF line ends, to match the lines the converters write after it.
const char kDeclaration[] = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n";

// One element per section, one attribute per key, in file order.
QByteArray convertGeneric(const QStringList& lines, const QString& path)
{
    // Each section becomes one tab-indented empty element. Its attributes are appended to the open
    // start tag, and "/>" is written at the next section or at the end.
    QString out = QString::fromLatin1(kDeclaration) + QStringLiteral("<File Version=\"1\">\r\n");
    bool open = false;       // a section element is being written
    bool skipping = false;   // the current section has a name XML cannot carry
    QSet<QString> keys;      // keys written onto the open section
    for (const QString& raw : lines) {
        const IniLine line = classify(raw);
        if (line.kind == IniLine::Section) {
            // A skipped section leaves open false, so its keys are never attached to the element
            // before it.
            if (open)
                out += QStringLiteral("/>\r\n");
            open = false;
            // Duplicates are tracked per section. A key repeated in another section, or a section
            // name that comes again, gives another attribute or element.
            keys.clear();
            const QString name = encodeSettingsName(line.name);
            skipping = !isXmlName(name);
            if (skipping) {
                qCWarning(lcIniConversion) << path << ": section" << line.name << "cannot be an XML name; dropped with its keys";
                continue;
            }
            out += QStringLiteral("\t<") + name;
            open = true;
        } else if (line.kind == IniLine::Value) {
            if (skipping)
                continue;
            if (!open) {
                qCWarning(lcIniConversion) << path << ": value" << line.name << "before the first section dropped";
                continue;
            }
            const QString key = encodeSettingsName(line.name);
            if (!isXmlName(key)) {
                qCWarning(lcIniConversion) << path << ": key" << line.name << "cannot be an XML name; dropped";
                continue;
            }
            // The check compares encoded names, so two raw keys that encode to the same name also
            // count as repeats.
            if (keys.contains(key)) {
                qCWarning(lcIniConversion) << path << ": key" << line.name << "given again in its section; the first value is kept";
                continue;
            }
            keys.insert(key);
            // Keys need no escaping because they passed the NCName check. Values are filtered
            // first, then escaped.
            out += QLatin1Char(' ') + key + QStringLiteral("=\"") + escapeXmlAttribute(xmlSafeText(line.value, path)) +
                   QLatin1Char('"');
        }
    }
    if (open)
        out += QStringLiteral("/>\r\n");
    out += QStringLiteral("</File>");
    return out.toUtf8();
}

// "transport.cfg" and "gm.cfg": the tree the core reads back as server address records.
QByteArray convertServerAddresses(const QStringList& lines, const QString& path, bool gameMode)
{
    // Values that come before any section go onto the root itself here, whereas convertGeneric
    // drops them.
    auto root = std::make_shared<Node>(QStringLiteral("File"));
    root->SetAttribute(QStringLiteral("Version"), QStringLiteral("1"));
    std::shared_ptr<Node> section = root;
    bool skipping = false;
    for (const QString& raw : lines) {
        const IniLine line = classify(raw);
        if (line.kind == IniLine::Section) {
            const QString name = encodeSettingsName(line.name);
            skipping = !isXmlName(name);
            // While skipping, section still points at the previous valid section, but the check
            // below drops every value anyway.
            if (skipping) {
                qCWarning(lcIniConversion) << path << ": section" << line.name << "cannot be an XML name; dropped with its keys";
                continue;
            }
            section = root->GetChild(name);
            continue;
        }
        if (line.kind != IniLine::Value || skipping)
            continue;
        const QString key = encodeSettingsName(line.name);
        const QString value = xmlSafeText(line.value, path);
        std::shared_ptr<Node> node = section;
        // Address, IP and port keys are routed by substring. _HT_ picks History and _RT_ picks
        // RealTime. "Second" picks Second, and anything else picks First. A key holding _HT_,
        // Second and IP therefore sets Address on History/Second.
        if (key.contains(QLatin1String("Address")) || key.contains(QLatin1String("IP")) ||
            key.contains(QLatin1String("Port"))) {
            if (key.contains(QLatin1String("_HT_")))
                node = node->GetChild(QStringLiteral("History"));
            else if (key.contains(QLatin1String("_RT_")))
                node = node->GetChild(QStringLiteral("RealTime"));
            if (key.contains(QLatin1String("Second"))) {
                // The gm.cfg form keeps only the first server: every key with "Second" is dropped.
                if (gameMode)
                    continue;
                node = node->GetChild(QStringLiteral("Second"));
            } else {
                node = node->GetChild(QStringLiteral("First"));
            }
            // A key holding both "Port" and "IP" counts as an address.
            const bool address = key.contains(QLatin1String("Address")) || key.contains(QLatin1String("IP"));
            node->SetAttribute(address ? QStringLiteral("Address") : QStringLiteral("Port"), value);
        } else {
            // Only plain keys are checked as XML names, because the routed keys above are written
            // under fixed attribute names.
            if (!isXmlName(key)) {
                qCWarning(lcIniConversion) << path << ": key" << line.name << "cannot be an XML name; dropped";
                continue;
            }
            // Each plain key becomes a child element, with its text in a "value" attribute.
            node->GetChild(key)->SetAttribute(QStringLiteral("value"), value);
        }
    }
    // The declaration goes into the buffer first, and the tree is appended after it.
    QByteArray out(kDeclaration);
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly | QIODevice::Append);
    root->Write(&buffer, 0);
    return out;
}

} // namespace

void CSettingsIO::SetIniCodecName(const QByteArray& name) { codecName() = name; }

QByteArray CSettingsIO::IniCodecName() { return codecName(); }

// Only the first non-whitespace byte is examined. An unreadable, empty or all-whitespace file
// gives false, and IsIniText makes the full check.
bool CSettingsIO::IsIniFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    char c = 0;
    while (file.getChar(&c)) {
        if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f')
            continue;
        return c == '[';
    }
    return false;
}

bool CSettingsIO::IsIniText(const QByteArray& bytes, int* badLine)
{
    // badLine follows the current line, so a false return leaves the 1-based number of the line
    // that failed. A true return sets it to 0.
    int number = 0;
    bool sectionSeen = false;
    for (const QByteArray& raw : bytes.split('\n')) {
        ++number;
        if (badLine)
            *badLine = number;
        // Control bytes other than tab, CR, FF and VT, plus DEL, mark non-text content. Bytes of
        // 0x80 and above pass, since the text may be in an ANSI code page.
        for (const char c : raw)
            if ((uchar(c) < 0x20 && c != '\t' && c != '\r' && c != '\f' && c != '\v') || c == 0x7f)
                return false;
        const QByteArray line = raw.trimmed();
        // Blank lines and lines starting with ";", "#" or "//" are accepted and skipped.
        if (line.isEmpty() || line.startsWith(';') || line.startsWith('#') || line.startsWith("//"))
            continue;
        if (line.size() >= 2 && line.startsWith('[') && line.endsWith(']')) {
            sectionSeen = true;
            continue;
        }
        // A value line; one with an empty key or a second "=" is INI text the conversion skips.
        if (!line.contains('='))
            return false;
    }
    if (badLine)
        *badLine = 0;
    // Text made only of blank or comment lines has no section and is refused.
    return sectionSeen;
}

bool CSettingsIO::ConvertIniToXml(const QString& path)
{
    if (refuseOversizedFile(path))
        return false;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        reportFile(path, QStringLiteral("unreadable, left as it is: ") + file.errorString());
        return false;
    }
    const QByteArray bytes = file.readAll();
    // readAll can stop early on a read error, so the error is checked before the bytes are used.
    if (file.error() != QFileDevice::NoError) {
        reportFile(path, QStringLiteral("unreadable, left as it is: ") + file.errorString());
        return false;
    }
    file.close();
    int badLine = 0;
    // A refused file is reported and left untouched.
    if (!IsIniText(bytes, &badLine)) {
        reportFile(path, QStringLiteral("unreadable, left as it is: it begins with \"[\" but line %1 is no INI text")
                             .arg(badLine));
        return false;
    }

    const QStringList lines = decodeIni(bytes).split(QLatin1Char('\n'));
    const QString fileName = QFileInfo(path).fileName();
    QByteArray converted;
    // The converter is chosen by the exact, case-sensitive file name alone.
    if (fileName == QLatin1String("transport.cfg"))
        converted = convertServerAddresses(lines, path, false);
    else if (fileName == QLatin1String("gm.cfg"))
        converted = convertServerAddresses(lines, path, true);
    else
        converted = convertGeneric(lines, path);
    // The original stays beside the converted document, written before it is replaced.
    const QString original = path + QStringLiteral(".ini");
    // This is recorded before writing, so a failed conversion removes the .ini copy only if this
    // call created it. An existing copy is overwritten by the write below either way.
    const bool hadOriginal = QFileInfo::exists(original);
    QString error;
    // The copy is written first: if that fails, nothing has changed and the file stays in INI
    // form.
    if (!writeFileAtomically(original, bytes, &error)) {
        reportFile(path, QStringLiteral("left in the INI form: its original cannot be kept as %1: %2")
                             .arg(QFileInfo(original).fileName(), error));
        return false;
    }
    if (!writeFileAtomically(path, converted, &error)) {
        if (!hadOriginal)
            QFile::remove(original); // the file itself is still the original
        reportFile(path, QStringLiteral("left in the INI form: ") + error);
        return false;
    }
    reportFile(path, QStringLiteral("converted from the INI form; the original is kept as %1")
                         .arg(QFileInfo(original).fileName()));
    // The converted file now starts with "<", so IsIniFile no longer treats it as INI and it is
    // not converted again.
    return true;
}

} // namespace Common
