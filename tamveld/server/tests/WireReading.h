// Reading answers as they came over the wire: typed values at byte offsets and the packet types.
#pragma once

#include "tools/idsclient/IdsClient.h"

#include <QByteArray>

#include <cstring>
#include <vector>

namespace harness {

// The value at the offset; zero when the bytes end before it.
template <typename T>
T at(const QByteArray& bytes, int offset)
{
    T value {};
    if (offset >= 0 && offset + int(sizeof(T)) <= bytes.size())
        std::memcpy(&value, bytes.constData() + offset, sizeof(T));
    return value;
}

inline std::vector<int> typesOf(const std::vector<IdsClient::Message>& messages)
{
    std::vector<int> types;
    for (const auto& m : messages)
        types.push_back(m.type);
    return types;
}

} // namespace harness
