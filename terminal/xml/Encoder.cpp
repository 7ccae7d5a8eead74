/*
 * Recovers texts written in the local 8-bit code page but read as Latin-1, and picks a decoder
 * from a document's declaration: one naming UTF-8 gets the pass-through EmptyEncoder, any other
 * gets a LocaleEncoder holding the locale codec taken at construction.
 */
#include "terminal/xml/Encoder.h"

#include <QTextCodec>

namespace xml {

QString decodeLocaleBytes(QTextCodec* codec, const QString& text)
{
    if (!codec || text.isEmpty())
        return text;
    QByteArray bytes;
    bytes.reserve(text.size());
    bool ascii = true;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u > 255)
            return text; // not Latin-1 read bytes: nothing to recover
        ascii = ascii && u < 128;
        bytes.append(char(u));
    }
    if (ascii)
        return text;
    QTextCodec::ConverterState state;
    const QString decoded = codec->toUnicode(bytes.constData(), int(bytes.size()), &state);
    // Invalid bytes, or an unfinished multi-byte sequence at the end, keep the input as it was.
    if (state.invalidChars > 0 || state.remainingChars > 0)
        return text;
    return decoded;
}

bool declarationNamesUtf8(const QString& declaration)
{
    const qsizetype at = declaration.indexOf(QLatin1String("encoding"), 0, Qt::CaseInsensitive);
    if (at < 0)
        return false;
    // The search starts after the eight letters of "encoding", so encoding="utf-8" gives true.
    return declaration.indexOf(QLatin1String("UTF-8"), at + 8, Qt::CaseInsensitive) >= 0;
}

LocaleEncoder::LocaleEncoder() : m_codec(QTextCodec::codecForLocale()) {}

QString LocaleEncoder::Decode(const QString& text) const
{
    return decodeLocaleBytes(m_codec, text);
}

std::shared_ptr<Encoder> encoderForDeclaration(const QString& declaration)
{
    if (declarationNamesUtf8(declaration))
        return std::make_shared<EmptyEncoder>();
    return std::make_shared<LocaleEncoder>();
}

} // namespace xml
