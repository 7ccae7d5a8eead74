/*
 * Writes an element tree as XML text into a caller's string. The constructor appends the XML
 * declaration, naming the codec that encodeText must later use for the bytes, followed by the
 * header line. StartElement and EndElement are then called in nested pairs, each growing or
 * shrinking the indent by m_indentUnit. Element names pass through the ProtectorV2 name encoding
 * and must come out as valid colon-free XML names; attribute values are escaped and forbidden
 * characters become spaces. An unwritable name throws WriteError, and no part of that tag is
 * written.
 */
#include "terminal/xml/Writer.h"

#include <QTextCodec>

#include <xercesc/util/XMLChar.hpp>

#include <cstring>

namespace xml {

// The instruction that makes a reader switch to ProtectorV2, matching the protector this writer
// uses.
const char* const kDefaultHeader = "<?quillmar subst=\"1.0\"?>";

namespace {

// Characters XML 1.0 cannot carry, not even as references; written as a space so that the file
// stays readable (a reader repairs such characters the same way).
bool isForbiddenInXml(char16_t u)
{
    // Control characters below 0x20 other than tab, line feed and carriage return, plus U+FFFE and
    // U+FFFF.
    return (u < 0x20 && u != 0x09 && u != 0x0A && u != 0x0D) || u == 0xFFFE || u == 0xFFFF;
}

void appendSanitised(QString& out, const QString& text)
{
    qsizetype clean = 0;
    // The common case of a clean text is appended whole, without a per-character copy.
    while (clean < text.size() && !isForbiddenInXml(text[clean].unicode()))
        ++clean;
    if (clean == text.size()) {
        out.append(text);
        return;
    }
    for (const QChar c : text)
        out.append(isForbiddenInXml(c.unicode()) ? QChar(u' ') : c);
}

// Encodes a name for writing. A name held in encoded form may carry the codes "_-41_" and "_-9_"
// of the multiplication and division signs; their minus sign is not encoded a second time, so
// that the name reads back in the form it is looked up by.
QString encodeNameForWriting(const Protector& protector, const QString& name)
{
    if (!name.contains(QLatin1String("_-")))
        return protector.EncodeName(name);
    QString out;
    qsizetype from = 0;
    // Example: "a b_-41_c" encodes "a b" to "a_32_b", keeps "_-41_" and encodes "c", giving
    // "a_32_b_-41_c".
    while (from < name.size()) {
        qsizetype at = -1, width = 0;
        // Of the two codes, the earliest occurrence at or after `from` wins.
        for (const QLatin1String code : {QLatin1String("_-41_"), QLatin1String("_-9_")}) {
            const qsizetype i = name.indexOf(code, from);
            if (i >= 0 && (at < 0 || i < at)) {
                at = i;
                width = code.size();
            }
        }
        if (at < 0) {
            out += protector.EncodeName(name.mid(from));
            break;
        }
        out += protector.EncodeName(name.mid(from, at - from));
        out += name.mid(at, width);
        from = at + width;
    }
    return out;
}

// An XML 1.0 name without a colon, by the rules of the parser that reads the files back.
bool isNCName(const QString& name)
{
    return !name.isEmpty() &&
           xercesc::XMLChar1_0::isValidNCName(reinterpret_cast<const XMLCh*>(name.utf16()), XMLSize_t(name.size()));
}

} // namespace

QString writtenElementName(const QString& name)
{
    static const ProtectorV2 protector;
    return encodeNameForWriting(protector, name);
}

bool isWritableElementName(const QString& name)
{
    return isNCName(writtenElementName(name));
}

bool isWritableAttributeName(const QString& name)
{
    // isNCName already refuses colons, so prefixed names fail too; "xmlns" is refused separately.
    return isNCName(name) && name != QLatin1String("xmlns");
}

QByteArray textCodecForKind(int kind)
{
    // Kinds 2 and 5 both give UTF-16. Any other unlisted kind uses the locale codec's name, or
    // UTF-8 when there is no locale codec.
    switch (kind) {
    case 1:
        return "ISO-8859-1";
    case 2:
    case 5:
        return "UTF-16";
    case 3:
        return "UTF-16BE";
    case 4:
        return "UTF-16LE";
    case 6:
        return "UTF-8";
    default: {
        QTextCodec* codec = QTextCodec::codecForLocale();
        return codec ? codec->name() : QByteArray("UTF-8");
    }
    }
}

QByteArray encodeText(const QString& text, const QByteArray& codecName)
{
    if (codecName.compare("UTF-8", Qt::CaseInsensitive) == 0 || codecName.compare("utf8", Qt::CaseInsensitive) == 0)
        return text.toUtf8();
    // Raw UTF-16 units in the machine's byte order, with no byte-order mark added.
    if (codecName.compare("UTF-16", Qt::CaseInsensitive) == 0)
        return QByteArray(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
    QTextCodec* codec = QTextCodec::codecForName(codecName);
    // An unknown codec name falls back to UTF-8 bytes.
    if (!codec)
        return text.toUtf8();
    return codec->fromUnicode(text);
}

Writer::Writer(QString& out, int kind, const QByteArray& codecName, const QString& header)
    : m_out(out),
      m_protector(std::make_shared<ProtectorV2>()),
      m_codecName(codecName.isEmpty() ? textCodecForKind(kind) : codecName)
{
    // Normalised so that the declaration says "UTF-8".
    if (m_codecName.compare("utf8", Qt::CaseInsensitive) == 0)
        m_codecName = "UTF-8";
    m_out.append(QLatin1String("<?xml version=\"1.0\" encoding=\""));
    m_out.append(QString::fromLatin1(m_codecName));
    m_out.append(QLatin1String("\"?>\n"));
    m_out.append(header);
    m_out.append(u'\n');
    m_atLineStart = true;
}

QString Writer::FormatTag(const QString& name, const Node::AttributeList* attributes) const
{
    QString tag;
    tag.append(u'<');
    tag.append(name);
    if (attributes) {
        for (const NameValue* pair : *attributes) {
            // The tag is built in a local string, so a throw here leaves no part of it in m_out.
            if (!isWritableAttributeName(pair->name))
                throw WriteError("The attribute name \"" + pair->name.toStdString() + "\" cannot be written");
            // Each attribute goes on its own line, two spaces deeper than the current indent.
            tag.append(u'\n');
            tag.append(QLatin1String("  "));
            tag.append(m_indent);
            tag.append(pair->name);
            tag.append(QLatin1String("=\""));
            appendSanitised(tag, m_protector->EscapeText(pair->value));
            tag.append(u'"');
        }
    }
    tag.append(u'>');
    return tag;
}

void Writer::StartElement(const QString& name, const Node::AttributeList& attributes)
{
    const QString written = encodeNameForWriting(*m_protector, name);
    if (!isNCName(written))
        throw WriteError("The element name \"" + name.toStdString() + "\" cannot be written");
    const QString tag = FormatTag(written, &attributes);
    // Indent is written only at the start of a line.
    if (m_atLineStart) {
        m_out.append(m_indent);
        m_atLineStart = false;
    }
    m_out.append(tag);
    // The indent grows after the tag is formatted, so the element's own attributes use the outer
    // indent plus two spaces.
    m_indent.append(QString(m_indentUnit, u' '));
    if (m_pretty) {
        m_out.append(u'\n');
        m_atLineStart = true;
    }
}

void Writer::EndElement(const QString& name)
{
    // Shrinking first aligns the end tag with its start tag.
    m_indent.remove(0, m_indentUnit);
    if (m_atLineStart) {
        m_out.append(m_indent);
        m_atLineStart = false;
    }
    const QString written = encodeNameForWriting(*m_protector, name);
    if (!isNCName(written))
        throw WriteError("The element name \"" + name.toStdString() + "\" cannot be written");
    // The slash in front of the name makes FormatTag yield "</name>".
    m_out.append(FormatTag(QLatin1Char('/') + written, nullptr));
    if (m_pretty) {
        m_out.append(u'\n');
        m_atLineStart = true;
    }
}

} // namespace xml
