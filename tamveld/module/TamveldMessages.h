// Identifiers and records Tamveld uses on the bus besides the core's common ones.
//
// The game-mode switch (3188/3189, the event "Quillmar Game Mode" and its codes) and the default
// text record of 3019 are the core's (common_data/CoreMessages.h).
#pragma once

#include "common_data/CoreMessages.h"
#include "common_data/QuoteMessages.h"

#include <cstddef>
#include <cstdint>

namespace Tamveld {

using ::MSG_START_GAME_MODE;
using ::MSG_STOP_GAME_MODE;
using ::MSG_QUOTE_CHANGED;

inline constexpr const char* GAME_MODE_EVENT = GAME_MODE_EVENT_NAME;
using ::GAME_MODE_ON;
using ::GAME_MODE_OFF;
using ::GAME_MODE_STARTING;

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

using DefaultTextRecord = ::DefaultTextRecord;

} // namespace Tamveld
