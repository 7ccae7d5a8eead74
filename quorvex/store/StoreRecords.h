// The message-store records and ids as the store and its clients share them.
#pragma once

#include <cstddef>
#include <cstdint>

// Declares the bus request ids the message store and its clients exchange, packed with no padding
// the records those requests and the store's events carry, compile-time checks that pin each
// record's byte layout, and the names of the two bus events that announce stored and changed
// messages.
enum MessageStoreMessageId : int {
    MSG_STORE_READ_MESSAGE = 7502,
    MSG_STORE_READ_MESSAGES = 7503,
    MSG_STORE_READ_ALL = 7504,
    MSG_STORE_GET_COUNT = 7505,
    MSG_STORE_CHANGE_STATE = 7506,
    MSG_STORE_DELETE = 7507,
    MSG_TIP_CREATE = 7510,
    MSG_TIP_CREATE_MANY = 7511,
    MSG_TIP_CLOSE_ALL = 7512,
    MSG_TIP_MOVE = 7513,
    MSG_MESSAGE_POPUP = 7515,
    MSG_MESSAGE_POPUP_CLOSE = 7516,
    MSG_MESSAGE_WINDOWS_MOVE = 7517,
    MSG_MESSAGE_LIST_OPEN = 7518,
    MSG_MESSAGE_STORE_7519 = 7519,
    MSG_MESSAGE_STORE_7520 = 7520,
    MSG_TIP_GET_COUNT = 7521,
    MSG_MESSAGE_OFFER = 7522,
    MSG_STATE_OPEN_NODE = 7523,
    MSG_STATE_FIND_NODE = 7524,
    MSG_MESSAGE_PRUNE_LOADED = 7526,
};

#pragma pack(push, 1)
// One stored message; a fresh record starts unread (state 0) with kind -1, and reserved holds the
// broker's message number, 0 naming none.
struct MsgStoreMessage {
    int32_t id = 0;
    int32_t kind = -1;
    int32_t reserved = 0;
    int32_t iconType = 2;
    int32_t showPopup = 1;
    int32_t state = 0;
    char account[20] {};
    int64_t time = 0;
    char title[512] {};
    char preview[4096] {};
    // Capacity of the buffer at body; a body read copies at most this many bytes.
    int32_t bodyLength = 0;
    intptr_t body = 0;
};
// items is the address of count entries.
struct MessageBatch {
    intptr_t items;
    int32_t count;
};
struct MessageStateNotice {
    int32_t kind;
    intptr_t items;
    int32_t count;
    int32_t showPopup;
};
#pragma pack(pop)
// With no padding: six int32 fields (24 bytes) plus the 20-byte account give 44; then
// 44+8+512+4096 = 4660.
static_assert(offsetof(MsgStoreMessage, time) == 44);
static_assert(offsetof(MsgStoreMessage, bodyLength) == 4660);
static_assert(offsetof(MsgStoreMessage, body) == 4664);
// 4664 + 8 = 4672, so these checks hold only where intptr_t is 8 bytes.
static_assert(sizeof(MsgStoreMessage) == 4672);
static_assert(sizeof(MessageBatch) == 12);
static_assert(sizeof(MessageStateNotice) == 20);

inline constexpr const char* MESSAGE_STATE_EVENT_NAME = "Message state changed";
inline constexpr const char* NEW_MESSAGE_EVENT_NAME = "New message event";
