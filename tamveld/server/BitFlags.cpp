/*
 * Keeps the flag bytes together with a map from each bit's value to whether that bit is set, so
 * IsSet is a single lookup.
 */
#include "tamveld/server/BitFlags.h"

#include <algorithm>
#include <cstring>

void CBitFlags::SetBytes(const uint8_t* bytes, int length)
{
    Clear();
    // 8 bytes give 64 bit values; more would not fit a value.
    if (!bytes || length <= 0 || length > 8)
        return;
    m_bytes.assign(bytes, bytes + length);
    // Example: byte 0x05 at index 0 maps 1 and 4 to true and 2 to false; bits of index 1 start at
    // 256.
    for (int i = 0; i < length; ++i)
        for (int bit = 0; bit < 8; ++bit)
            m_bits[uint64_t(1) << (8 * i + bit)] = (bytes[i] >> bit) & 1;
}

bool CBitFlags::IsSet(uint64_t value) const
{
    // Values that are not a single bit of the stored bytes, such as 0 or 3, are not in the map and
    // read as unset.
    const auto it = m_bits.find(value);
    return it != m_bits.end() && it->second;
}

int CBitFlags::GetBytes(uint8_t* out, int length) const
{
    if (!out || length <= 0)
        return 0;
    const int count = std::min(length, Size());
    if (count > 0)
        std::memcpy(out, m_bytes.data(), static_cast<size_t>(count));
    return count;
}

void CBitFlags::Clear()
{
    m_bytes.clear();
    m_bits.clear();
}
