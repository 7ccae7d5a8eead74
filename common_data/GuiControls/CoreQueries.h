// What the GUI controls ask of the core and of the main window over the bus: the current
// interface language and the main window's title.
#pragma once

#include <QString>

class CModule;

namespace Gui {

inline constexpr int MSG_GUI_GET_LANGUAGE_COUNT = 3116;
inline constexpr int MSG_GUI_GET_LANGUAGES = 3117;
inline constexpr int MSG_GUI_GET_CUSTOMIZATION_CONTACTS = 3125;
inline constexpr int MSG_GUI_GET_GAME_MODE_INFO = 3587;

#pragma pack(push, 1)
// One language of 3117.
struct GuiLanguageRecord {
    char name[255];
    char16_t displayName[255];
    int32_t current;
};
static_assert(offsetof(GuiLanguageRecord, current) == 765);
static_assert(sizeof(GuiLanguageRecord) == 769);

struct GuiLanguageListRequest {
    int32_t count;
    GuiLanguageRecord* records;
};
static_assert(offsetof(GuiLanguageListRequest, records) == 4);

// 3587 to the main window: first byte of on is 0 or 1; the title is written only when on.
struct GuiGameModeInfo {
    int16_t on;
    char16_t title[1024];
};
static_assert(sizeof(GuiGameModeInfo) == 2050);
#pragma pack(pop)

// Size of the customisation record of 3125 and the offset of its UTF-16 product name.
inline constexpr size_t GUI_CUSTOMIZATION_CONTACTS_SIZE = 7176;
inline constexpr size_t GUI_PRODUCT_NAME_OFFSET = 4108;
inline constexpr size_t GUI_PRODUCT_NAME_UNITS = 255;

// The name of the current interface language (3116, 3117); "English" when the core names none.
QString QueryCurrentLanguage(CModule* module);
// The product name (3125; "QuillmarTerminal" when refused), with " (" game-mode title ")"
// while the main window reports game mode (3587).
QString QueryWindowTitle(CModule* module);

} // namespace Gui
