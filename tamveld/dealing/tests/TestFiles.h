// Helpers of the dealing tests: big-endian byte building and small file access.
#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

#include <cstdint>

namespace testfiles {

// Writes v most significant byte first: 0x01020304 gives 01 02 03 04, the loop shifting by 24, 16,
// 8 and 0 bits.
inline QByteArray be32(uint32_t v)
{
    QByteArray b(4, 0);
    for (int i = 0; i < 4; ++i)
        b[i] = static_cast<char>((v >> (8 * (3 - i))) & 0xFF);
    return b;
}

// A 32-bit byte count, twice the UTF-16 length, then each code unit high byte first: "ab" gives
// 00000004 0061 0062.
inline QByteArray text(const QString& s)
{
    QByteArray b = be32(static_cast<uint32_t>(s.size() * 2));
    for (QChar c : s) {
        b.append(static_cast<char>(c.unicode() >> 8));
        b.append(static_cast<char>(c.unicode() & 0xFF));
    }
    return b;
}

// The all-ones length, which the tests read back as a null text.
inline QByteArray nullText()
{
    return be32(0xFFFFFFFFu);
}

inline bool writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

inline QByteArray readBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace testfiles
