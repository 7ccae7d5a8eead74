// Message identifiers and records of the main window component ("MAINWINDOW", "QUILLMAR",
// "quillmarMainWindow"). Records are packed; windows cross the bus as QWidget* in an intptr_t.
#pragma once

#include "common_data/CoreMessages.h"
#include "common_data/ProxySettingsRecord.h"
#include "common_data/WrapperMessages.h"

#include <cstddef>
#include <cstdint>

namespace brisolt {

enum MainWindowMessageId : int {
    MSG_GET_MAIN_PROPERTIES = 3516,
    MSG_SELECT_INSTRUMENT_BY_NAME = 3526,
    MSG_IS_MAIN_WINDOW_MODULE = 3530,
    MSG_HAS_DEAL_SELECTION = 3535,
    MSG_GET_COMPONENT_FRAME = 3572,
    MSG_REQUEST_LEVEL = 3573,
    MSG_SET_MAIN_TAB_FLAG = 3575,
    MSG_STATUS_BAR_OP_3578 = 3578,
    MSG_SAVE_ACCOUNT_DESKTOPS = 3582,
    MSG_GET_GAME_MODE_INFO = 3587,
    MSG_SERIALIZE_MAIN_PROPERTIES = 3589,
    MSG_SAVE_ALL_PROPERTIES = 3590,
    MSG_GET_MAIN_PROPERTY_CONTAINER = 3591,
    MSG_CLOSE_ALL_DIALOGS = 3592,
    MSG_STATUS_BAR_OP_3593 = 3593,
    MSG_MAIN_WINDOW_QUERY_16506 = 16506,
};

// Inner message of 3083: every module drops its per-account state.
inline constexpr int MSG_CLEAR_SESSION = 3233;

// Dealing component requests and events the main window uses.
enum DealingId : int {
    MSG_DEALING_GET_ACCOUNT_COUNT = 16000,
    MSG_DEALING_GET_ACCOUNTS = 16001,
    MSG_DEALING_GET_RESTRICTION = 16049,
    MSG_DEALING_CONFIRM_CLOSE = 16064,
    EVT_ACCOUNT_SET = 16002,
    EVT_ACCOUNT_RESET = 16003,
};

// Codes of "Quillmar Game Mode".
enum GameModeCode : int {
    GAME_MODE_STARTED = 1001,
    GAME_MODE_STOPPED = 1002,
    GAME_MODE_STARTING = 1003,
};

inline constexpr const char* TRANSLATION_CONTEXT = "CTranslateMainGui";
// 3516 and the payload of "FxProxySettings".
using ::ProxySettingsRecord;
inline constexpr const char* PROXY_EVENT_NAME = PROXY_SETTINGS_EVENT_NAME;
inline constexpr const char* LEVEL_DELAY_EVENT_NAME = "DelayChangeLevelEvent";
inline constexpr const char* DEALING_EVENT = "DealingEvent";
inline constexpr int32_t EVT_PROXY_SETTINGS = PROXY_SETTINGS_EVENT_CODE;

// Folders of the core (3128).
enum FolderId : int {
    FOLDER_MAIN_SETTINGS = 151,
    FOLDER_USER = 152,
    FOLDER_ACCOUNTS = 161,
    FOLDER_USER_TEMP = 164,
};

#pragma pack(push, 1)

// 3572: request kind in, the frame corner widget (its QWidget*) out.
struct ComponentCornerRecord {
    int32_t kind; // 1: the corner widget of the bottom frame
    intptr_t window;
};
static_assert(offsetof(ComponentCornerRecord, window) == 4);
static_assert(sizeof(ComponentCornerRecord) == 12);

// 3587: byte 0 the game-mode flag, UTF-16 title at +2.
struct GameModeInfo {
    uint8_t on;
    uint8_t reserved;
    char16_t title[1024];
};
static_assert(offsetof(GameModeInfo, title) == 2);
static_assert(sizeof(GameModeInfo) == 2050);

// 16000: account count; 16001: capacity and the array of 312-byte account records.
struct AccountCountRequest {
    int32_t count;
    int32_t reserved;
};
static_assert(sizeof(AccountCountRequest) == 8);

#pragma pack(pop)

inline constexpr std::size_t ACCOUNT_RECORD_SIZE = 312;
inline constexpr std::size_t ACCOUNT_NAME_OFFSET = 8;
inline constexpr std::size_t ACCOUNT_LEVEL_OFFSET = 300;

} // namespace brisolt
