// Text decoders of the readers. A file written in the local 8-bit code page and read as Latin-1
// gets its texts back through LocaleEncoder; files that declare UTF-8 use EmptyEncoder.
#pragma once

#include <QString>

#include <memory>

class QTextCodec;

namespace xml {

class Encoder {
public:
    virtual ~Encoder() = default;
    virtual QString Decode(const QString& text) const = 0;
};

class EmptyEncoder : public Encoder {
public:
    QString Decode(const QString& text) const override { return text; }
};

class LocaleEncoder : public Encoder {
public:
    LocaleEncoder();
    // Takes each code unit as one byte and decodes the bytes in the local code page. A text that
    // cannot have come from that (a unit above 255, or bytes that are not valid in the code page)
    // is returned unchanged rather than damaged.
    QString Decode(const QString& text) const override;

private:
    QTextCodec* m_codec;
};

// "encoding" followed later by "UTF-8" (both without regard to case) gives EmptyEncoder,
// anything else LocaleEncoder.
std::shared_ptr<Encoder> encoderForDeclaration(const QString& declaration);

// Shared by both families.
QString decodeLocaleBytes(QTextCodec* codec, const QString& text);
bool declarationNamesUtf8(const QString& declaration);

} // namespace xml

// The old-format reader decodes its texts the same way.
namespace old {

using xml::EmptyEncoder;
using xml::Encoder;
using xml::encoderForDeclaration;
using xml::LocaleEncoder;

} // namespace old
