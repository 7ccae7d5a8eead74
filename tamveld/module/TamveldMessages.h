// Identifiers and records Tamveld uses on the bus besides the core's common ones.
//
// The game-mode switch (3188/3189 and the event "Quillmar Game Mode") belongs to the core; its
// identifiers are repeated here under the module's namespace until the core's header carries them.
#pragma once

#include <cstddef>
#include <cstdint>

namespace Tamveld {

constexpr int MSG_START_GAME_MODE = 3188;
constexpr int MSG_STOP_GAME_MODE = 3189;
constexpr int MSG_QUOTE_CHANGED = 4022;

inline constexpr const char* GAME_MODE_EVENT = "Quillmar Game Mode";
constexpr int GAME_MODE_ON = 1001;
constexpr int GAME_MODE_OFF = 1002;
constexpr int GAME_MODE_STARTING = 1003;

// The component this module registers.
inline constexpr const char* COMPONENT_INTERFACE = "GAME_DEALING";
inline constexpr const char* COMPONENT_PROVIDER = "QUILLMAR";
inline constexpr const char* COMPONENT_NAME = "GameDealing";

// The quotes component the game server subscribes with.
inline constexpr const char* QUOTES_INTERFACE = "CANDLE";
inline constexpr const char* QUOTES_NAME = "CANDLE_QUILLMAR";

inline constexpr const char* TRANSLATION_CONTEXT = "CTranslateDealingDemo";

// Files of the instrument catalogue.
inline constexpr const char* INSTRUMENTS_FILE = "instruments.dat";
inline constexpr const char* INSTRUMENTS_SETTINGS_FILE = "InstrumentsSettings.cfg";
// Folder of "instruments.dat".
constexpr int FOLDER_INSTRUMENTS = 152;

#pragma pack(push, 1)
// 3019: the English default of a key in a translation context.
struct DefaultTextRecord {
    char context[1024];
    char key[1024];
    char text[1024];
};
#pragma pack(pop)
static_assert(sizeof(DefaultTextRecord) == 3072);
static_assert(offsetof(DefaultTextRecord, text) == 2048);

} // namespace Tamveld
