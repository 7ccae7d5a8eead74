// What the GUI controls ask of the core and of the main window over the bus: the current
// interface language and the main window's title.
#pragma once

#include <QString>

class CModule;

namespace Gui {

// 3587, to the main window (the language and customisation messages are the core's, in
// common_data/CoreMessages.h).
inline constexpr int MSG_GUI_GET_GAME_MODE_INFO = 3587;

#pragma pack(push, 1)
// 3587 to the main window: first byte of on is 0 or 1; the title is written only when on.
struct GuiGameModeInfo {
    int16_t on;
    char16_t title[1024];
};
static_assert(sizeof(GuiGameModeInfo) == 2050);
#pragma pack(pop)

// The name of the current interface language (3116, 3117); "English" when the core names none.
QString QueryCurrentLanguage(CModule* module);
// The product name (3125; "QuillmarTerminal" when refused), with " (" game-mode title ")"
// while the main window reports game mode (3587).
QString QueryWindowTitle(CModule* module);

} // namespace Gui
