// Little-endian writer and reader of packed packet bodies.
#pragma once

#include <QByteArray>
#include <QString>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <type_traits>

namespace Packet {

// Appends values in call order to one QByteArray; each method returns the writer so calls chain,
// e.g. u8(1).u16(5) yields 01 05 00.
class ByteWriter {
public:
    explicit ByteWriter(qsizetype reserve = 0) { m_bytes.reserve(reserve); }

    template <typename T>
    ByteWriter& put(T value)
    {
        static_assert(std::is_arithmetic_v<T>);
        unsigned char raw[sizeof(T)];
        std::memcpy(raw, &value, sizeof(T));
        // Reversing on a big-endian host makes the output little-endian everywhere: u16(0x1234)
        // writes 34 12.
        if constexpr (std::endian::native == std::endian::big)
            std::reverse(raw, raw + sizeof(T));
        m_bytes.append(reinterpret_cast<const char*>(raw), sizeof(T));
        return *this;
    }
    ByteWriter& u8(uint8_t v) { return put(v); }
    ByteWriter& u16(uint16_t v) { return put(v); }
    ByteWriter& u32(uint32_t v) { return put(v); }
    ByteWriter& i32(int32_t v) { return put(v); }
    ByteWriter& i64(int64_t v) { return put(v); }
    ByteWriter& f64(double v) { return put(v); }
    ByteWriter& bytes(const QByteArray& b)
    {
        m_bytes.append(b);
        return *this;
    }
    ByteWriter& bytes(const char* b, qsizetype n)
    {
        m_bytes.append(b, n);
        return *this;
    }
    // The text's UTF-16LE code units, without terminator.
    ByteWriter& utf16(const QString& text)
    {
        // Each QChar is one UTF-16 code unit, so a character outside the BMP is written as its two
        // surrogates, 4 bytes; "ab" gives 61 00 62 00.
        for (QChar c : text)
            u16(c.unicode());
        return *this;
    }

    const QByteArray& data() const { return m_bytes; }
    qsizetype size() const { return m_bytes.size(); }

private:
    QByteArray m_bytes;
};

// p must point at sizeof(T) readable bytes; copying through raw avoids an unaligned read and
// yields the little-endian value on any host.
template <typename T>
T readLE(const uint8_t* p)
{
    static_assert(std::is_arithmetic_v<T>);
    unsigned char raw[sizeof(T)];
    std::memcpy(raw, p, sizeof(T));
    if constexpr (std::endian::native == std::endian::big)
        std::reverse(raw, raw + sizeof(T));
    T value;
    std::memcpy(&value, raw, sizeof(T));
    return value;
}

} // namespace Packet
