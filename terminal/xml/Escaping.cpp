/*
 * Implements the two escaping schemes over one shared table. EscapeTable maps each listed ASCII
 * punctuation character, plus the multiplication and division signs, to an "_NN_" code and back,
 * and both protectors use it for names. ProtectorV2 decodes a name only when it carries one of the
 * numeric references. Text escaping replaces special characters by entity texts in a fixed
 * sequence, and unescaping undoes them in its own fixed sequence, so these replace sequences
 * define the written form.
 */
#include "terminal/xml/Escaping.h"

namespace xml {

namespace {

// Each listed code gets a table entry; 215 and 247 are the only codes above 127.
const char16_t kTableCharacters[] = {32, 33, 34, 35, 36, 37, 38, 39, 40, 41, 42, 43, 44, 45, 47, 58,
                                     59, 60, 61, 62, 63, 64, 92, 94, 96, 124, 126, 215, 247};

bool isDigit(QChar c)
{
    return c.unicode() >= '0' && c.unicode() <= '9';
}

// Replaces every "_D..D_" with `digits` digits by the character of that decimal code. The search
// goes on at the character just produced.
void decodeCodes(QString& s, int digits)
{
    const qsizetype width = digits + 2;
    qsizetype i = 0;
    // Worked example with digits 2: in "a_32_b" the match at index 1 is replaced by a space,
    // giving "a b". Because i is not advanced, the produced character is tested again as the
    // possible start of a next code.
    while (i + width <= s.size()) {
        bool match = s[i] == u'_' && s[i + width - 1] == u'_';
        for (int d = 1; match && d <= digits; ++d)
            match = isDigit(s[i + d]);
        if (!match) {
            ++i;
            continue;
        }
        int code = 0;
        for (int d = 1; d <= digits; ++d)
            code = code * 10 + (s[i + d].unicode() - '0');
        // Three digits reach at most 999, which still fits one UTF-16 unit.
        s.replace(i, width, QChar(char16_t(code)));
    }
}

bool containsAny(const QString& text, const char16_t* chars)
{
    for (const QChar c : text)
        for (const char16_t* p = chars; *p; ++p)
            if (c.unicode() == *p)
                return true;
    return false;
}

const char* const kNameReferences[] = {"&#32;",  "&#38;",  "&#62;",  "&#60;",  "&#34;", "&#39;", "&#33;",  "&#58;",
                                       "&#59;",  "&#37;",  "&#96;",  "&#126;", "&#64;", "&#35;", "&#36;",  "&#94;",
                                       "&#42;",  "&#40;",  "&#41;",  "&#45;",  "&#43;", "&#61;", "&#124;", "&#92;",
                                       "&#247;", "&#215;", "&#44;",  "&#47;",  "&#63;"};

const char* const kTextEntities[] = {"&amp;", "&nbsp", "&gt;", "&lt;", "&quot;", "&apos;", "&#33;"};

} // namespace

const EscapeTable& EscapeTable::instance()
{
    // Built once, on the first call.
    static const EscapeTable table;
    return table;
}

EscapeTable::EscapeTable()
{
    for (const char16_t c : kTableCharacters) {
        EscapeEntry& e = m_entries[c];
        e.present = true;
        // The code is the signed 8-bit value of the character, so 32 gives "_32_", while 215 gives
        // 215 - 256 = -41, that is "_-41_", and 247 gives "_-9_".
        e.code = QStringLiteral("_%1_").arg(int(static_cast<signed char>(c)));
    }
}

QString EscapeTable::EncodeName(const QString& name) const
{
    if (name.isEmpty())
        return name;
    qsizetype first = 0;
    for (; first < name.size(); ++first) {
        const char16_t u = name[first].unicode();
        // The u < 255 bound keeps the index inside the 255 entries.
        if (u < 255 && m_entries[u].present)
            break;
    }
    if (first == name.size())
        return name;
    QString out;
    // Five units per character covers the longest codes, such as "_124_" and "_-41_".
    out.reserve(name.size() * 5);
    out.append(QStringView(name).left(first));
    for (qsizetype i = first; i < name.size(); ++i) {
        const char16_t u = name[i].unicode();
        // Units at or above 255, and characters without an entry, are copied unchanged.
        if (u < 255 && m_entries[u].present)
            out.append(m_entries[u].code);
        else
            out.append(name[i]);
    }
    return out;
}

QString EscapeTable::DecodeName(const QString& name) const
{
    // A name without an underscore cannot hold a code.
    if (name.isEmpty() || !name.contains(u'_'))
        return name;
    QString s = name;
    // The negative codes go first, since decodeCodes accepts only digits and would pass over their
    // minus sign.
    s.replace(QStringLiteral("_-9_"), QString(QChar(char16_t(247))));
    s.replace(QStringLiteral("_-41_"), QString(QChar(char16_t(215))));
    decodeCodes(s, 2);
    decodeCodes(s, 3);
    return s;
}

QString ProtectorV1::EncodeName(const QString& name) const
{
    return EscapeTable::instance().EncodeName(name);
}

QString ProtectorV1::DecodeName(const QString& name) const
{
    return EscapeTable::instance().DecodeName(name);
}

QString ProtectorV1::EscapeText(const QString& text) const
{
    QString s = text;
    s.replace(u' ', QStringLiteral("&nbsp;"));
    s.replace(u'&', QStringLiteral("&amp;"));
    s.replace(u'>', QStringLiteral("&gt;"));
    s.replace(u'<', QStringLiteral("&lt;"));
    s.replace(u'"', QStringLiteral("&quot;"));
    s.replace(u'\'', QStringLiteral("&apos;"));
    // V1 writes "!" as the name code "_33_", not as an entity.
    s.replace(u'!', QStringLiteral("_33_"));
    return s;
}

QString ProtectorV1::UnescapeText(const QString& text) const
{
    QString s = text;
    s.replace(QStringLiteral("&amp;"), QStringLiteral("&"));
    s.replace(QStringLiteral("&nbsp;"), QStringLiteral(" "));
    s.replace(QStringLiteral("&gt;"), QStringLiteral(">"));
    s.replace(QStringLiteral("&lt;"), QStringLiteral("<"));
    s.replace(QStringLiteral("&quot;"), QStringLiteral("\""));
    s.replace(QStringLiteral("&apos;"), QStringLiteral("'"));
    s.replace(QStringLiteral("_33_"), QStringLiteral("!"));
    return s;
}

QString ProtectorV2::EncodeName(const QString& name) const
{
    return EscapeTable::instance().EncodeName(name);
}

QString ProtectorV2::DecodeName(const QString& name) const
{
    // A name without "&#", or without any of the listed references, is returned as it is.
    if (name.isEmpty() || !name.contains(QStringLiteral("&#")))
        return name;
    for (const char* ref : kNameReferences)
        if (name.contains(QLatin1String(ref)))
            return EscapeTable::instance().DecodeName(name);
    return name;
}

QString ProtectorV2::EscapeText(const QString& text) const
{
    // Zero-terminated, as containsAny walks it up to the 0.
    static const char16_t special[] = {u' ', u'&', u'>', u'<', u'"', u'\'', u'!', u'\r', u'\n', u'\t', 0};
    // A text with none of these characters is returned as it is, skipping the ten replace passes.
    if (text.isEmpty() || !containsAny(text, special))
        return text;
    QString s = text;
    s.replace(u' ', QStringLiteral("&nbsp;"));
    s.replace(u'&', QStringLiteral("&amp;"));
    s.replace(u'>', QStringLiteral("&gt;"));
    s.replace(u'<', QStringLiteral("&lt;"));
    s.replace(u'"', QStringLiteral("&quot;"));
    s.replace(u'\'', QStringLiteral("&apos;"));
    s.replace(u'!', QStringLiteral("&#33;"));
    s.replace(u'\r', QStringLiteral("&#13;"));
    s.replace(u'\n', QStringLiteral("&#10;"));
    // A literal tab would come back as a space (attribute-value normalisation of XML).
    s.replace(u'\t', QStringLiteral("&#9;"));
    return s;
}

QString ProtectorV2::UnescapeText(const QString& text) const
{
    if (text.isEmpty() || !text.contains(u'&'))
        return text;
    bool found = false;
    // Decoding runs only when one of the kTextEntities texts occurs in the text.
    for (const char* entity : kTextEntities)
        if (text.contains(QLatin1String(entity))) {
            found = true;
            break;
        }
    if (!found)
        return text;
    QString s = text;
    s.replace(QStringLiteral("&amp;"), QStringLiteral("&"));
    s.replace(QStringLiteral("&nbsp;"), QStringLiteral(" "));
    s.replace(QStringLiteral("&gt;"), QStringLiteral(">"));
    s.replace(QStringLiteral("&lt;"), QStringLiteral("<"));
    s.replace(QStringLiteral("&quot;"), QStringLiteral("\""));
    s.replace(QStringLiteral("&apos;"), QStringLiteral("'"));
    s.replace(QStringLiteral("&#33;"), QStringLiteral("!"));
    s.replace(QStringLiteral("&#13;"), QStringLiteral("\r"));
    s.replace(QStringLiteral("&#10;"), QStringLiteral("\n"));
    return s;
}

} // namespace xml
