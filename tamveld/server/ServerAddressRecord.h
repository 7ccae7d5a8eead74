// The payload of "Quillmar Game Mode" code 1001: the core's server address record of the
// game-mode entry. The game server reads only the listening port.
//
// The core owns this record's full layout; this declaration carries only what the game server
// relies on and must agree with the core's byte for byte.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace Tamveld {

#pragma pack(push, 1)
struct ServerAddressRecord {
    char leading[5913];
    int32_t port;                   // the game-mode listening port
    char middle[6176 - 5917];
    char gameDataPath[8236 - 6176]; // the game data file (layout of the core)
};
#pragma pack(pop)
static_assert(sizeof(ServerAddressRecord) == 8236);
static_assert(offsetof(ServerAddressRecord, port) == 5913);
static_assert(offsetof(ServerAddressRecord, gameDataPath) == 6176);

// The port of a record given as raw bytes (the field is unaligned).
inline int32_t listenPortOf(const void* record)
{
    int32_t port = 0;
    std::memcpy(&port, static_cast<const char*>(record) + offsetof(ServerAddressRecord, port), sizeof(port));
    return port;
}

} // namespace Tamveld
