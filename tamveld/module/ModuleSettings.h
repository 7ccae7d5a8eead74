// The module's settings document: "Tamveld.cfg" in the folder of "instruments.dat" (folder 152),
// root element "Tamveld". It holds the scrambler key of the game-mode protocol as the root's
// "ScramblerKey" value; the key is a secret shared with the terminal's transport and is never
// written to a log.
#pragma once

#include "common_data/ids/TextScrambler.h"

#include <QString>

namespace Tamveld {

inline constexpr const char* MODULE_SETTINGS_FILE = "Tamveld.cfg";
inline constexpr const char* MODULE_SETTINGS_ROOT = "Tamveld";

// The settings document's path in a folder.
QString moduleSettingsPath(const QString& folder);

// The scrambler key of the settings document at path. A missing file or value gives the default
// key. A value that is not 24 printable ASCII characters, or a file that cannot be read, gives the
// default key too and sets *problem to the reason (a text for the log that never holds the value).
// The document is only read: nothing is created or written.
Packet::ScramblerKey readScramblerKey(const QString& settingsPath, QString* problem = nullptr);

} // namespace Tamveld
