// What the GUI controls ask of the core and of the main window over the bus: the current
// interface language and the main window's title.
#pragma once

#include "common_data/WrapperMessages.h"

#include <QString>

class CModule;

namespace Gui {

// 3587 to the main window: bus::GameModeInfoRecord (common_data/WrapperMessages.h).
inline constexpr int MSG_GUI_GET_GAME_MODE_INFO = bus::MSG_GET_GAME_MODE_INFO;
using GuiGameModeInfo = bus::GameModeInfoRecord;

// The name of the current interface language (3116, 3117); "English" when the core names none.
QString QueryCurrentLanguage(CModule* module);
// The product name (3125; "QuillmarTerminal" when refused), with " (" game-mode title ")"
// while the main window reports game mode (3587).
QString QueryWindowTitle(CModule* module);

} // namespace Gui
