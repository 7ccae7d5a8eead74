// Quorvex's own names and records on the bus: its component, the named events it listens to and
// fires, their codes, and the request of the state nodes (7523, 7524). The message-store ids and
// records shared with every client are in store/StoreRecords.h.
#pragma once

#include <cstddef>
#include <cstdint>

namespace Quorvex {

inline constexpr const char* COMPONENT_INTERFACE = "MessageStoreComponent";
inline constexpr const char* COMPONENT_PROVIDER = "QUILLMAR";
inline constexpr const char* COMPONENT_NAME = "MessageStore";
inline constexpr const char* TRANSLATION_CONTEXT = "CTranslateMessageStore";

inline constexpr const char* TIPS_WINDOW_EVENT = "Tips window event";
inline constexpr const char* MESSAGE_WINDOW_EVENT = "Message window event";

// Per-account data root of the core.
inline constexpr int FOLDER_ACCOUNTS = 161;

enum EventCode : int {
    EVT_HIDE_TIPS = 3004,
    EVT_MOVE_TIPS = 3005,
    EVT_HIDE_MESSAGE_WINDOW = 3007,
    EVT_MOVE_MESSAGE_WINDOW = 3008,
    EVT_MESSAGE_3010 = 3010,
    EVT_MESSAGE_3011 = 3011,
    EVT_NEW_MESSAGE = 3012,
    EVT_MESSAGE_STATE_CHANGED = 3013,
    EVT_MESSAGE_STORED = 3014,
};

enum : int {
    MSG_CLEAR_SESSION = 3233,
};

#pragma pack(push, 1)
// 7523 / 7524: a module's element in its state document. On success the document and node handles
// are written into the last two fields.
struct StateNodeRequest {
    char moduleName[255];
    char child[255];
    char path[255];
    intptr_t document;
    intptr_t node;
};
#pragma pack(pop)
static_assert(offsetof(StateNodeRequest, child) == 255);
static_assert(offsetof(StateNodeRequest, path) == 510);
static_assert(offsetof(StateNodeRequest, document) == 765);
static_assert(offsetof(StateNodeRequest, node) == 773);
static_assert(sizeof(StateNodeRequest) == 781);

} // namespace Quorvex
