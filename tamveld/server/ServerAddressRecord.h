// The payload of "Quillmar Game Mode" code 1001 is the core's server address record; the game
// server reads only the listening port of the game-mode entry.
#pragma once

#include "common_data/CoreMessages.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace Tamveld {

using ServerAddressRecord = ::ServerAddressRecord;

// The port of a record given as raw bytes (the field is unaligned).
inline int32_t listenPortOf(const void* record)
{
    int32_t port = 0;
    std::memcpy(&port, static_cast<const char*>(record) + offsetof(ServerAddressRecord, dealingPort), sizeof(port));
    return port;
}

} // namespace Tamveld
