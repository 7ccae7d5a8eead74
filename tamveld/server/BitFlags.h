// A set of flag bits kept as the bytes it was built from. Bit values count across the bytes:
// bit 0 of the first byte is 1, bit 7 of the first byte 128, bit 0 of the second byte 256.
#pragma once

#include <cstdint>
#include <map>
#include <vector>

class CBitFlags {
public:
    CBitFlags() = default;
    CBitFlags(const uint8_t* bytes, int length) { SetBytes(bytes, length); }

    // Replaces the set; a length of 0 or less (or no bytes) leaves it empty.
    void SetBytes(const uint8_t* bytes, int length);
    // True when value is one bit of the bytes and that bit is set.
    bool IsSet(uint64_t value) const;
    // Copies min(length, size) bytes; the count copied.
    int GetBytes(uint8_t* out, int length) const;
    void Clear();
    int Size() const { return static_cast<int>(m_bytes.size()); }

private:
    std::vector<uint8_t> m_bytes;
    std::map<uint64_t, bool> m_bits;
};
