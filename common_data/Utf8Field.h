// Names in fixed 8-bit fields of bus records are UTF-8, on both sides of the bus.
#pragma once

#include <QByteArray>
#include <QString>

#include <algorithm>
#include <cstring>

namespace Common {

// The name in a field: UTF-8 up to its terminator or the end of the field.
inline QString utf8Field(const char* field, size_t size)
{
    if (!field)
        return QString();
    return QString::fromUtf8(field, qsizetype(strnlen(field, size)));
}

// Writes UTF-8 bytes into a field of size bytes with a terminator. A text longer than size - 1
// bytes is cut before the character that does not fit whole, never inside it.
inline void copyUtf8Field(char* field, size_t size, const QByteArray& utf8)
{
    if (!field || size == 0)
        return;
    size_t n = std::min(size - 1, size_t(utf8.size()));
    if (n < size_t(utf8.size()))
        while (n > 0 && (static_cast<unsigned char>(utf8[qsizetype(n)]) & 0xC0) == 0x80)
            --n; // the byte at n continues a character that would be cut
    std::memcpy(field, utf8.constData(), n);
    field[n] = 0;
}

inline void copyUtf8Field(char* field, size_t size, const QString& name)
{
    copyUtf8Field(field, size, name.toUtf8());
}

} // namespace Common
