// Message identifiers and records of the main window component ("MAINWINDOW", "QUILLMAR",
// "quillmarMainWindow"). Records are packed; windows cross the bus as QWidget* in an intptr_t.
#pragma once

#include "common_data/CoreMessages.h"
#include "common_data/ModuleInterface.h"
#include "common_data/ProxySettingsRecord.h"
#include "common_data/StatusBarRecords.h"
#include "common_data/WrapperMessages.h"

#include <cstddef>
#include <cstdint>

namespace brisolt {

enum MainWindowMessageId : int {
    MSG_GET_MAIN_PROPERTIES = 3516,
    MSG_SELECT_INSTRUMENT_BY_NAME = 3526,
    MSG_IS_MAIN_WINDOW_MODULE = 3530,
    MSG_HAS_DEAL_SELECTION = 3535,
    MSG_GET_COMPONENT_FRAME = bus::MSG_GET_COMPONENT_FRAME,
    MSG_REQUEST_LEVEL = bus::MSG_REQUEST_LEVEL,
    MSG_SET_MAIN_TAB_FLAG = 3575,
    MSG_CONNECTION_STATE = bus::MSG_CONNECTION_STATE, // 3578: ConnectionStateRecord for the status bar
    MSG_SAVE_ACCOUNT_DESKTOPS = 3582,
    MSG_GET_GAME_MODE_INFO = bus::MSG_GET_GAME_MODE_INFO,
    MSG_SERIALIZE_MAIN_PROPERTIES = bus::MSG_SERIALIZE_MAIN_PROPERTIES,
    MSG_SAVE_ALL_PROPERTIES = bus::MSG_SAVE_ALL_PROPERTIES,
    MSG_GET_MAIN_PROPERTY_CONTAINER = bus::MSG_GET_MAIN_PROPERTY_CONTAINER,
    MSG_CLOSE_ALL_DIALOGS = bus::MSG_CLOSE_ALL_DIALOGS,
    MSG_SET_PROGRESS = bus::MSG_SET_PROGRESS, // 3593: ProgressRecord for the status bar
    MSG_MAIN_WINDOW_ACKNOWLEDGE = 16506, // answered 1, nothing else
};

// Inner message of 3083: every module drops its per-account state.
inline constexpr int MSG_CLEAR_SESSION = ::MSG_CLEAR_SESSION;

// Dealing component requests and events the main window uses.
enum DealingId : int {
    MSG_DEALING_GET_ACCOUNT_COUNT = bus::MSG_DEALING_GET_ACCOUNT_COUNT,
    MSG_DEALING_GET_ACCOUNTS = bus::MSG_DEALING_GET_ACCOUNTS,
    MSG_DEALING_GET_RESTRICTION = bus::MSG_DEALING_GET_RESTRICTION,
    MSG_DEALING_CONFIRM_CLOSE = bus::MSG_DEALING_CONFIRM_CLOSE,
    EVT_ACCOUNT_SET = 16002,
    EVT_ACCOUNT_RESET = 16003,
    // first: which analytics application to launch (0 Trading Central, 1 Autochartist, 2 the
    // Mood Indicator); 0 when the request was taken.
    MSG_DEALING_OPEN_ANALYTICS = 16047,
    // "DealingEvent" payload: int32 state of an analytics launch; 3, 6, 7 and 11 mean busy.
    EVT_ANALYTICS_STATE = 16052,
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
// The path of the broker's MetaTrader 4 page on the broker's help host (BrokerLinks): the login
// form's banner and the toolbar's MT4 button.
inline constexpr const char* MT4_REDIRECT_PATH = "/redirect/velmora2mt";
inline constexpr int32_t EVT_PROXY_SETTINGS = PROXY_SETTINGS_EVENT_CODE;

// 3517: the proxy test request a component answers by trying its own servers through the proxy
// (5,984 bytes: the proxy record, the time-out in seconds, 10 answer entries of 520 bytes, the
// count the component filled).
inline constexpr int MSG_TEST_PROXY = ::MSG_PROXY_TEST_REQUEST;
using ::PROXY_ANSWER_CAPACITY;
using ::ProxyAnswerEntry;
using ::ProxyTestRequest;
static_assert(sizeof(ProxyAnswerEntry) == 520);
static_assert(offsetof(ProxyAnswerEntry, result) == 516);
static_assert(sizeof(ProxyTestRequest) == 5984);
static_assert(offsetof(ProxyTestRequest, answerCount) == 5980);

// Folders of the core (3128).
enum FolderId : int {
    FOLDER_SERVER_FILES = 2, // "transport.cfg" and the other server address files
    FOLDER_SOUNDS = 4,
    FOLDER_MAIN_SETTINGS = 151,
    FOLDER_USER = 152,
    FOLDER_ACCOUNTS = 161,
    FOLDER_USER_TEMP = 164,
};

// 3572 and 3587 use bus::ComponentFrameRecord and bus::GameModeInfoRecord, 16000 and 16001
// bus::AccountCountRecord and bus::AccountListRequest, the account record bus::AccountRecord
// (common_data/WrapperMessages.h).

} // namespace brisolt
