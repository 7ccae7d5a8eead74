// Text writer of the current format: the declaration line, a header line (normally the
// instruction <?quillmar subst="1.0"?>), then one tag per line with every attribute on its own
// line, two spaces of indentation per depth, line feeds only. Element names and attribute values
// always go through ProtectorV2.
#pragma once

#include "terminal/xml/Escaping.h"
#include "terminal/xml/Node.h"

#include <QByteArray>
#include <QString>

#include <memory>
#include <stdexcept>

namespace xml {

// The header written by a save that is given none.
extern const char* const kDefaultHeader; // <?quillmar subst="1.0"?>

// Codec name of a writer kind: 1 "ISO-8859-1"; 2 and 5 "UTF-16"; 3 "UTF-16BE"; 4 "UTF-16LE";
// 6 "UTF-8"; any other kind the local 8-bit code page.
QByteArray textCodecForKind(int kind);

// Encodes text with a named codec. "UTF-16" gives the machine's byte order without a byte-order
// mark; an unknown codec falls back to UTF-8.
QByteArray encodeText(const QString& text, const QByteArray& codecName);

// The element name as a tag carries it: ProtectorV2's encoding, with the codes of a name held in
// encoded form kept as they are.
QString writtenElementName(const QString& name);
// Whether a name can go into a tag that reads back. An element name must be an XML name without a
// colon after its encoding; an attribute name is written unchanged and must be one as it stands,
// and may not be "xmlns" or start with "xmlns" and a colon (a reader takes those for namespace
// declarations). The empty name is neither.
bool isWritableElementName(const QString& name);
bool isWritableAttributeName(const QString& name);

// Thrown by the writer for a name that would make a tag no reader accepts; nothing of the tag
// has been written then.
class WriteError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class Writer {
public:
    // Writes into out: the declaration naming the codec (the kind's codec when codecName is
    // empty), a line feed, the header and a line feed.
    Writer(QString& out, int kind, const QByteArray& codecName, const QString& header);

    void SetPretty(bool pretty) { m_pretty = pretty; }
    const QByteArray& CodecName() const { return m_codecName; }

    // Both throw WriteError for an element name that is not writable.
    void StartElement(const QString& name, const Node::AttributeList& attributes);
    void EndElement(const QString& name);
    // "<" name, then per attribute a line feed, two spaces, the indent, name="escaped value",
    // finally ">". Throws WriteError for an attribute name that is not writable.
    QString FormatTag(const QString& name, const Node::AttributeList* attributes) const;

private:
    QString& m_out;
    QString m_indent;
    int m_indentUnit = 2;
    bool m_pretty = false;
    bool m_atLineStart = true;
    std::shared_ptr<Protector> m_protector;
    QByteArray m_codecName;
};

} // namespace xml
