// Quorvex's own names and records on the bus: the event codes its clients do not send, and the
// request of the state nodes (7523, 7524). The component, the request ids, the named events and
// the records shared with every client are in common_data/msgstore/MessageStoreMessages.h.
#pragma once

#include <cstddef>
#include <cstdint>

namespace Quorvex {

inline constexpr const char* TRANSLATION_CONTEXT = "CTranslateMessageStore";

// Per-account data root of the core.
inline constexpr int FOLDER_ACCOUNTS = 161;

// Codes of "Message window event" and "New message event" beside those of the clients' header.
enum EventCode : int {
    EVT_MESSAGE_WINDOW_IGNORED_A = 3010, // ignored
    EVT_MESSAGE_WINDOW_IGNORED_B = 3011, // ignored
    EVT_NEW_MESSAGE = 3012,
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
