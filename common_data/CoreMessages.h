// Identifiers and records of the services the core program answers on the bus.
// Handles and pointers are intptr_t; every record is packed and its layout asserted.
#pragma once

#include "common_data/ModuleInterface.h"

enum CoreMessageId : int {
    MSG_REGISTER_COMPONENT = 3000,
    MSG_FIND_COMPONENTS = 3001,
    MSG_COUNT_COMPONENTS = 3002,
    MSG_GET_COMPONENT_ID = 3012,
    MSG_DEFAULT_TEXTS = 3019,
    MSG_SEND_TO_ALL_MODULES = 3083,
    MSG_GET_LISTENER_COMPONENT = 3094,
    MSG_REGISTER_EVENT_LISTENER = 3110,
    MSG_REMOVE_EVENT_LISTENER = 3111,
    MSG_GET_EVENT_HANDLE = 3112,
    MSG_FIRE_EVENT = 3113,
    MSG_GET_FOLDER = 3128,
    MSG_WRITE_CORE_LOG = 3129,
    MSG_SEND_TO_ALL_COMPONENTS = 3176,
    MSG_GET_DATE_FORMATTER = 3207,
    MSG_GET_EVENT_LISTENER_COUNT = 3212,
    MSG_GET_EVENT_LISTENERS = 3213,
    MSG_GET_SERVER_TIME_OFFSET = 3235,
    MSG_GET_MAIN_WINDOW_HANDLE = 3502,
    MSG_LOGGER_CALL = 10054,
};

#pragma pack(push, 1)

// Component identifier: interface, provider, name; an empty field in a query matches any.
struct ComponentId {
    char interfaceName[255];
    char provider[255];
    char name[255];
};
static_assert(sizeof(ComponentId) == 765);

// 3000: identifier, the module reference from Initialize, the handle (in: the value passed back
// to ReceiveMessage for this component; out: the component handle, 0 when refused).
struct ComponentRegistration {
    ComponentId id;
    intptr_t moduleRef;
    intptr_t handle;
};
static_assert(offsetof(ComponentRegistration, moduleRef) == 765);
static_assert(offsetof(ComponentRegistration, handle) == 773);
static_assert(sizeof(ComponentRegistration) == 781);

// 3001: identifier, capacity in / count out, the caller's array of handles.
struct ComponentQuery {
    ComponentId id;
    int32_t count;
    intptr_t* handles;
};
static_assert(offsetof(ComponentQuery, count) == 765);
static_assert(offsetof(ComponentQuery, handles) == 769);
static_assert(sizeof(ComponentQuery) == 777);

// 3083 and 3176: a module's inner message relayed to every module or every component.
struct RelayRecord {
    intptr_t skipRef; // 3083: module reference to leave out; 3176: not read
    int32_t id;
    intptr_t first;
    intptr_t second;
};
static_assert(offsetof(RelayRecord, id) == 8);
static_assert(sizeof(RelayRecord) == 28);

// 3110: listen to a named event.
struct EventListenerRecord {
    char name[255];
    intptr_t handle;  // out: the event handle
    intptr_t target;  // where the event is delivered
    intptr_t value;   // handed back in the delivered record (the listener's module object)
    int32_t mask;     // -1: every firing
};
static_assert(offsetof(EventListenerRecord, handle) == 255);
static_assert(offsetof(EventListenerRecord, mask) == 279);
static_assert(sizeof(EventListenerRecord) == 283);

// 3112: the handle of a named event (created on first use).
struct EventHandleRecord {
    char name[255];
    intptr_t handle;
};
static_assert(sizeof(EventHandleRecord) == 263);

// 3111: the listener to remove; 3213: one entry of the listener list.
struct EventListenerPair {
    intptr_t target;
    intptr_t value;
};
static_assert(sizeof(EventListenerPair) == 16);

// 3212: number of listeners of a named event.
struct EventCountRecord {
    char name[255];
    int32_t count;
};
static_assert(sizeof(EventCountRecord) == 259);

// 3213: listeners of a named event, copied into the caller's array.
struct EventListRecord {
    char name[255];
    int32_t count; // in: capacity; out: number copied
    EventListenerPair* pairs;
};
static_assert(offsetof(EventListRecord, pairs) == 259);
static_assert(sizeof(EventListRecord) == 267);

// 3129: a module's line for the core log (written at level 3).
struct CoreLogRecord {
    const char* message;
    const char* category;
};
static_assert(sizeof(CoreLogRecord) == 16);

// 3128: a folder of the core by identifier.
struct FolderRequest {
    int32_t folderId;
    char16_t path[1024];
};
static_assert(sizeof(FolderRequest) == 2052);

// 3115 as the core sends it to each module.
struct LanguageChangeRecord {
    int32_t changed; // always 1
    int32_t noFile;  // 1 when the language has no file bound to the receiving module
};
static_assert(sizeof(LanguageChangeRecord) == 8);

// 3006: create the main window; an answer of 1 means "run no event loop".
struct CreateMainWindowRecord {
    int32_t argc;
    char** argv;
    int32_t reserved;
};
static_assert(offsetof(CreateMainWindowRecord, argv) == 4);
static_assert(sizeof(CreateMainWindowRecord) == 16);

// 3207: the core's formatting callbacks.
struct DateFormatterRecord {
    intptr_t formatDateTime;
    intptr_t formatTimeT;
};
static_assert(sizeof(DateFormatterRecord) == 16);

#pragma pack(pop)

// ---- languages, texts, date formatting and broker customisation ---------------------------
// Served by the core's language service (terminal/language). 3115 is in ModuleInterface.h and
// DateFormatterRecord (3207) above.

enum LanguageMessageId : int {
    MSG_ADD_DEFAULT_TEXT = 3019,       // DefaultTextRecord; always answers 0
    MSG_LOAD_TRANSLATION_FILE = 3023,  // zero-terminated 8-bit path; always answers 0
    MSG_GET_LANGUAGE_COUNT = 3116,     // LanguageCountRecord
    MSG_GET_LANGUAGES = 3117,          // LanguageListRequest
    MSG_SET_LANGUAGE = 3118,           // zero-terminated 8-bit language name (Latin-1)
    MSG_GET_CUSTOMIZATION_CONTACTS = 3125, // CustomizationContacts
    MSG_GET_CUSTOMIZATION_LINKS = 3133,    // CustomizationLinks
    MSG_GET_CUSTOMIZATION_INFO = 3134,     // CustomizationInfo
    MSG_GET_CUSTOMIZATION_FLAG = 3157,     // CustomizationFlagRecord
};

#pragma pack(push, 1)

// 3019: one English default text of a module. A field of 1,024 bytes may be unterminated.
struct DefaultTextRecord {
    char context[1024];
    char key[1024];
    char text[1024];
};
static_assert(offsetof(DefaultTextRecord, key) == 1024);
static_assert(offsetof(DefaultTextRecord, text) == 2048);
static_assert(sizeof(DefaultTextRecord) == 3072);

// One language of 3117.
struct LanguageRecord {
    char name[255];             // local 8-bit, at most 254 bytes, zero-padded
    char16_t displayName[255];  // unterminated when it fills the field
    int32_t current;            // 1 for the current language
};
static_assert(offsetof(LanguageRecord, displayName) == 255);
static_assert(offsetof(LanguageRecord, current) == 765);
static_assert(sizeof(LanguageRecord) == 769);

// 3116.
struct LanguageCountRecord {
    int32_t count;
};
static_assert(sizeof(LanguageCountRecord) == 4);

// 3117: count is the capacity of the caller's array in and the number of records filled out.
struct LanguageListRequest {
    int32_t count;
    LanguageRecord* records;
};
static_assert(offsetof(LanguageListRequest, records) == 4);
static_assert(sizeof(LanguageListRequest) == 12);

// 3125: contact data of the broker; UTF-16 fields, unterminated when full.
struct CustomizationContacts {
    int32_t identity[3];         // zero in the core's object, set in the copy 3125 returns
    char16_t contacts[1024];     // HTML, lines ended by "<br>"
    char16_t productTitle[1024];
    char16_t productName[255];
    char16_t brandName[255];
    char16_t legalLine[255];
    char reserved[1538];
};
static_assert(offsetof(CustomizationContacts, contacts) == 12);
static_assert(offsetof(CustomizationContacts, productTitle) == 2060);
static_assert(offsetof(CustomizationContacts, productName) == 4108);
static_assert(offsetof(CustomizationContacts, brandName) == 4618);
static_assert(offsetof(CustomizationContacts, legalLine) == 5128);
static_assert(offsetof(CustomizationContacts, reserved) == 5638);
static_assert(sizeof(CustomizationContacts) == 7176);

// 3133: links to the broker's account site.
struct CustomizationLinks {
    char16_t login[1024];
    char16_t registration[1024];
    char16_t tradingRules[1024];
    char16_t loginNoRegistration[1024];
    char16_t tradeAccount[1024];
    char16_t metaTraderAccount[1024];
};
static_assert(offsetof(CustomizationLinks, registration) == 2048);
static_assert(offsetof(CustomizationLinks, metaTraderAccount) == 10240);
static_assert(sizeof(CustomizationLinks) == 12288);

// 3134: web pages, banner addresses and notices.
struct CustomizationInfo {
    char16_t homePage[1024];
    char16_t feedbackPage[1024];
    char16_t bannerView[255];
    char16_t bannerClick[255];
    char16_t helpWizard1[1024];
    char16_t helpWizard2[1024];
    char16_t platformPage[1024];
    char16_t questionsPage[1024];
    char16_t servicePackagesPage[1024];
    char16_t liveChatPage[1024];
    char16_t helpPage[1024];
    char16_t passwordResetPage[1024];
    char16_t academySite[1024];
    char16_t accountConfirmationPage[1024];
    char16_t academyName[1024];
    char16_t autochartistNotice[1024];
    char16_t tradingCentralNotice[1024];
    char16_t helpWizard3[1024];
    char16_t helpWizard4[1024];
    char16_t socialSharingPage[1024];
    char16_t marketInformationPage[1024];
    char16_t economicCalendarPage[1024];
    char16_t traderAnalyticsPage[1024];
};
static_assert(offsetof(CustomizationInfo, bannerView) == 4096);
static_assert(offsetof(CustomizationInfo, bannerClick) == 4606);
static_assert(offsetof(CustomizationInfo, helpWizard1) == 5116);
static_assert(offsetof(CustomizationInfo, questionsPage) == 11260);
static_assert(offsetof(CustomizationInfo, academySite) == 21500);
static_assert(offsetof(CustomizationInfo, academyName) == 25596);
static_assert(offsetof(CustomizationInfo, helpWizard3) == 31740);
static_assert(offsetof(CustomizationInfo, socialSharingPage) == 35836);
static_assert(offsetof(CustomizationInfo, traderAnalyticsPage) == 41980);
static_assert(sizeof(CustomizationInfo) == 44028);

// 3157.
struct CustomizationFlagRecord {
    int32_t noBanner; // 1: the customisation shows no banner
};
static_assert(sizeof(CustomizationFlagRecord) == 4);

#pragma pack(pop)

// The main-window component every start-up looks for.
inline constexpr const char* MAIN_WINDOW_INTERFACE = "MAINWINDOW";
inline constexpr const char* QUILLMAR_PROVIDER = "QUILLMAR";
inline constexpr const char* MAIN_WINDOW_NAME = "quillmarMainWindow";

// ---- Folders, user directories, branch flag, game mode and competition mode ------------------

enum FolderMessageId : int {
    MSG_GET_CURRENT_DIR = 3085,            // 1,024-byte buffer: the user folder in local 8-bit text
    MSG_START_GAME_MODE = 3188,            // GameModeStartRequest* (may be null)
    MSG_STOP_GAME_MODE = 3189,
    MSG_GET_USER_DIRS = 3194,              // always answers 1
    MSG_SET_USER_DIRS = 3195,              // UserDirsRecord* in/out, UserDirsRecord* out
    MSG_START_COMPETITION_MODE = 3196,     // ServerAddressRecord* (the caller's 8,236 bytes)
    MSG_STOP_COMPETITION_MODE = 3197,
    MSG_GET_BRANCH_FLAG = 3198,            // int32*
    MSG_IS_TRANSPORT_CONFIG_MISSING = 3220, // int32*
    MSG_GAME_MODE_SERVER_LOAD = 18003,     // GameModeServerRequest*, sent to the game-mode server
};

// Codes of the named events "Quillmar Game Mode" and "Quillmar Competition Mode".
enum ModeEventCode : int32_t {
    GAME_MODE_ON = 1001,
    GAME_MODE_OFF = 1002,
    GAME_MODE_STARTING = 1003,
    COMPETITION_MODE_ON = 2001,
    COMPETITION_MODE_OFF = 2002,
};

inline constexpr const char* GAME_MODE_EVENT_NAME = "Quillmar Game Mode";
inline constexpr const char* COMPETITION_MODE_EVENT_NAME = "Quillmar Competition Mode";

// The game-mode server component.
inline constexpr const char* GAME_MODE_SERVER_INTERFACE = "Windowcomponent";
inline constexpr const char* GAME_MODE_SERVER_NAME = "GameModeServer";

#pragma pack(push, 1)

// Server addresses of "transport.cfg" or "gm.cfg"; the payload of the mode events. Every
// address and port is written twice (first and second slot) with the same value.
struct ServerAddressRecord {
    int32_t realTimePort;
    int32_t realTimePort2;
    int32_t historyPort;
    int32_t historyPort2;
    char reserved1[4];
    char realTimeAddress[1024];  // local 8-bit, zero-terminated
    char realTimeAddress2[1024];
    char historyAddress[1024];
    char historyAddress2[1024];
    char reserved2[1024];
    char newsAddress[255];
    int32_t newsPort;
    char newsAddress2[255];
    int32_t newsPort2;
    char dealingAddress[255];    // "MFReal"
    int32_t dealingPort;         // the game-mode server listens on this port
    char dealingAddress2[255];
    int32_t dealingPort2;
    char16_t gameDataFile[1030]; // UTF-16, zero-terminated: file name, or full path in event 1001
};
static_assert(offsetof(ServerAddressRecord, realTimeAddress) == 20);
static_assert(offsetof(ServerAddressRecord, realTimeAddress2) == 1044);
static_assert(offsetof(ServerAddressRecord, historyAddress) == 2068);
static_assert(offsetof(ServerAddressRecord, historyAddress2) == 3092);
static_assert(offsetof(ServerAddressRecord, reserved2) == 4116);
static_assert(offsetof(ServerAddressRecord, newsAddress) == 5140);
static_assert(offsetof(ServerAddressRecord, newsPort) == 5395);
static_assert(offsetof(ServerAddressRecord, newsAddress2) == 5399);
static_assert(offsetof(ServerAddressRecord, newsPort2) == 5654);
static_assert(offsetof(ServerAddressRecord, dealingAddress) == 5658);
static_assert(offsetof(ServerAddressRecord, dealingPort) == 5913);
static_assert(offsetof(ServerAddressRecord, dealingAddress2) == 5917);
static_assert(offsetof(ServerAddressRecord, dealingPort2) == 6172);
static_assert(offsetof(ServerAddressRecord, gameDataFile) == 6176);
static_assert(sizeof(ServerAddressRecord) == 8236);

// 3188: only the outcome is used (1 until the game-mode server has accepted, then 0).
struct GameModeStartRequest {
    int32_t outcome;
};
static_assert(sizeof(GameModeStartRequest) == 4);

// 18003: the game data file for the game-mode server component.
struct GameModeServerRequest {
    uint8_t accepted;      // set non-zero by the component when it can serve the file
    uint8_t reserved;
    char16_t path[255];    // full path, zero-terminated (at most 254 characters)
};
static_assert(offsetof(GameModeServerRequest, path) == 2);
static_assert(sizeof(GameModeServerRequest) == 512);

// 3195: the seven user folders, 1,024 UTF-16 units each.
struct UserDirsRecord {
    char16_t desktops[1024];
    char16_t language[1024];
    char16_t strategy[1024];
    char16_t templates[1024];
    char16_t data[1024];
    char16_t temp[1024];
    char16_t temp2[1024];
};
static_assert(offsetof(UserDirsRecord, language) == 2048);
static_assert(offsetof(UserDirsRecord, temp2) == 12288);
static_assert(sizeof(UserDirsRecord) == 14336);

#pragma pack(pop)
