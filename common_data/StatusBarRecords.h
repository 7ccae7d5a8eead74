// Records other modules send to the main window's status bar: the state of one of the terminal's
// servers (3578) and the progress of a long task (3593). Texts are UTF-16, each ended by a zero
// unit; the receiver never reads past the end of its field.
#pragma once

#include <cstddef>
#include <cstdint>

namespace bus {

constexpr int MSG_CONNECTION_STATE = 3578;
// 3593 is MSG_SET_PROGRESS of the main window wrapper (common_data/WrapperMessages.h).

// Server keys of 3578; other keys are further servers.
enum ServerKey : int32_t {
    SERVER_DEALER = 0,
    SERVER_REAL_TIME = 1,
    SERVER_HISTORY = 2,
    SERVER_NEWS = 3,
};

// States of 3578: 0 disconnected, 1 and 2 connected, 3 connected but inactive.
constexpr int CONNECTION_TEXT_UNITS = 1024;

#pragma pack(push, 1)
struct ConnectionStateRecord {
    int32_t server;
    int32_t state;
    int32_t subState; // 0 together with state 0: fully disconnected
    char16_t text[CONNECTION_TEXT_UNITS];
};

struct ProgressRecord {
    uint8_t empty; // non-zero: no progress to show
    uint8_t reserved;
    char16_t label[1025];
    int32_t percent;
};
#pragma pack(pop)

static_assert(offsetof(ConnectionStateRecord, state) == 4);
static_assert(offsetof(ConnectionStateRecord, subState) == 8);
static_assert(offsetof(ConnectionStateRecord, text) == 12);
static_assert(sizeof(ConnectionStateRecord) == 12 + 2 * CONNECTION_TEXT_UNITS);
static_assert(offsetof(ProgressRecord, label) == 2);
static_assert(offsetof(ProgressRecord, percent) == 2052);
static_assert(sizeof(ProgressRecord) == 2056);

} // namespace bus
