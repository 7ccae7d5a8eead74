// The message store's bus protocol as its clients see it: request ids, named events and their
// codes, and the records that travel with them. Records are packed; pointer fields are intptr_t
// in place, so every later field moves by the pointer's extra bytes.
#pragma once

#include <cstddef>
#include <cstdint>

namespace Msg {

// The store's component identifier.
inline constexpr const char* STORE_INTERFACE = "MessageStoreComponent";
inline constexpr const char* STORE_PROVIDER = "QUILLMAR";
inline constexpr const char* STORE_NAME = "MessageStore";

// Named events and their codes.
inline constexpr const char* EVENT_MESSAGE_STATE = "Message state changed";
inline constexpr const char* EVENT_NEW_MESSAGE = "New message event";
inline constexpr const char* EVENT_TIPS_WINDOW = "Tips window event";
inline constexpr const char* EVENT_MESSAGE_WINDOW = "Message window event";

} // namespace Msg

// The store's requests. The clients send the commented ones; the others are the store's own.
enum MessageStoreMessageId : int {
    MSG_STORE_READ_MESSAGE = 7502,  // one MsgStoreMessage; extra: part selector
    MSG_STORE_READ_MESSAGES = 7503, // MessageBatch with ids set; extra: part selector
    MSG_STORE_READ_ALL = 7504,      // MessageBatch to fill; extra: part selector
    MSG_STORE_GET_COUNT = 7505,     // extra: int32* out
    MSG_STORE_CHANGE_STATE = 7506,
    MSG_STORE_DELETE = 7507,
    MSG_TIP_CREATE = 7510,          // TipRequest; extra: int32* out (tip window)
    MSG_TIP_CREATE_MANY = 7511,
    MSG_TIP_CLOSE_ALL = 7512,
    MSG_TIP_MOVE = 7513,
    MSG_MESSAGE_POPUP = 7515,       // MessagePopupRequest; extra: int32* out
    MSG_MESSAGE_POPUP_CLOSE = 7516,
    MSG_MESSAGE_WINDOWS_MOVE = 7517,
    MSG_MESSAGE_LIST_OPEN = 7518,   // intptr_t* main window (its QWidget*); extra: int32* out
    MSG_MESSAGE_WINDOWS_IGNORED_A = 7519, // answered 0, nothing to do
    MSG_MESSAGE_WINDOWS_IGNORED_B = 7520, // answered 0, nothing to do
    MSG_TIP_GET_COUNT = 7521,       // extra: int32* out
    MSG_MESSAGE_OFFER = 7522,       // MessageOffer
    MSG_STATE_OPEN_NODE = 7523,
    MSG_STATE_FIND_NODE = 7524,
    MSG_MESSAGE_BANNER_READY = 7525, // BannerNotice, from the store to the dealing component
    MSG_MESSAGE_PRUNE_LOADED = 7526, // PruneLoadedRequest
};

inline constexpr const char* MESSAGE_STATE_EVENT_NAME = "Message state changed";
inline constexpr const char* NEW_MESSAGE_EVENT_NAME = "New message event";

// Part selector of the read requests.
enum MessagePart : int {
    MESSAGE_PART_HEADER = 0,
    MESSAGE_PART_BODY = 1,
    MESSAGE_PART_BOTH = 2,
};

enum MessageStoreEventCode : int {
    EVT_SHOW_TIPS = 3003,
    EVT_HIDE_TIPS = 3004,
    EVT_MOVE_TIPS = 3005,
    EVT_SHOW_MESSAGE_WINDOW = 3006,
    EVT_HIDE_MESSAGE_WINDOW = 3007,
    EVT_MOVE_MESSAGE_WINDOW = 3008,
    EVT_MESSAGE_STATE_CHANGED = 3013,
    EVT_MESSAGE_STORED = 3014,
    EVT_TIP_CLOSED = 3015,
};

// Kinds of MessageStateNotice.
enum MessageNoticeKind : int {
    MESSAGE_NOTICE_STORED = 0,
    MESSAGE_NOTICE_STATE_CHANGED = 1,
    MESSAGE_NOTICE_DELETED = 2,
    MESSAGE_NOTICE_RESCANNED = 3,
};

// Anchor kinds of the tip and pop-up requests.
enum AnchorKind : int {
    ANCHOR_WIDGET = 0,
    ANCHOR_QML_ITEM = 1,
};

#pragma pack(push, 1)

// One broker message. Every byte before the body pointer is also the on-disk form.
struct MsgStoreMessage {
    int32_t id = 0;
    int32_t kind = -1;
    int32_t reserved = 0;
    int32_t iconType = 2;
    int32_t showPopup = 1;
    int32_t state = 0;      // 0 unread, 1 read (archive), 2 any
    char account[20] = {};
    int64_t time = 0;       // seconds since 1970-01-01 UTC
    char title[512] = {};   // UTF-8, terminated when it fits
    char preview[4096] = {};
    int32_t bodyLength = 0; // body bytes including the terminator; 0 without body
    intptr_t body = 0;      // the reader's buffer
};
static_assert(offsetof(MsgStoreMessage, iconType) == 12);
static_assert(offsetof(MsgStoreMessage, showPopup) == 16);
static_assert(offsetof(MsgStoreMessage, state) == 20);
static_assert(offsetof(MsgStoreMessage, account) == 24);
static_assert(offsetof(MsgStoreMessage, time) == 44);
static_assert(offsetof(MsgStoreMessage, title) == 52);
static_assert(offsetof(MsgStoreMessage, preview) == 564);
static_assert(offsetof(MsgStoreMessage, bodyLength) == 4660);
static_assert(offsetof(MsgStoreMessage, body) == 4664);
static_assert(sizeof(MsgStoreMessage) == 4672);

// A reader hands 7503 and 7504 records whose bodyLength is NOT_FILLED: every record the store
// fills gets the message's fields and a body length of 0 or more, so a record still marked was
// not filled (an id of another account, or a slot beyond the messages the account has).
inline constexpr int32_t NOT_FILLED = -1;

// 7503 and 7504: an array of records (or of int32 ids for the state requests) and its length.
struct MessageBatch {
    intptr_t items;
    int32_t count;
};
static_assert(offsetof(MessageBatch, count) == 8);
static_assert(sizeof(MessageBatch) == 12);

// 7522.
struct MessageOffer {
    int32_t kind;
    int32_t id;
    uint8_t skipShowPolicy;
    uint8_t skipLoadedCheck;
    uint8_t padding[2];
};
static_assert(offsetof(MessageOffer, skipShowPolicy) == 8);
static_assert(sizeof(MessageOffer) == 12);

// 7525: the banner of an offered message is ready. The path is UTF-16, zero-padded; a path of
// 1,024 units or more is cut and then has no terminator.
struct BannerNotice {
    int32_t messageId;
    char16_t path[1024];
};
static_assert(offsetof(BannerNotice, path) == 4);
static_assert(sizeof(BannerNotice) == 2052);

// 7526: forget that a message was loaded, so that its next offer fetches it again.
struct PruneLoadedRequest {
    int32_t unused;
    intptr_t messageId; // const int32_t*
};
static_assert(offsetof(PruneLoadedRequest, messageId) == 4);
static_assert(sizeof(PruneLoadedRequest) == 12);

// 7515.
struct MessagePopupRequest {
    intptr_t anchor;    // QWidget* or QQuickItem* of the sender
    int32_t anchorKind; // AnchorKind
    int32_t width;
    int32_t height;
    int32_t zero1;
    int32_t zero2;
    int32_t messageId;
    intptr_t view;      // the QQuickWidget showing a QML anchor, or 0
};
static_assert(offsetof(MessagePopupRequest, anchorKind) == 8);
static_assert(offsetof(MessagePopupRequest, messageId) == 28);
static_assert(offsetof(MessagePopupRequest, view) == 32);
static_assert(sizeof(MessagePopupRequest) == 40);

// 7510.
struct TipRequest {
    intptr_t anchor;
    int32_t anchorKind;
    int32_t width;
    int32_t height;
    int32_t style;
    intptr_t text;       // UTF-16, terminated; 0 for an empty text
    int32_t textLength;  // UTF-16 units including the terminator; 0 for an empty text
    int32_t pointerType;
    intptr_t view;
    int32_t offsetX;
    int32_t offsetY;
};
static_assert(offsetof(TipRequest, style) == 20);
static_assert(offsetof(TipRequest, text) == 24);
static_assert(offsetof(TipRequest, textLength) == 32);
static_assert(offsetof(TipRequest, pointerType) == 36);
static_assert(offsetof(TipRequest, view) == 40);
static_assert(offsetof(TipRequest, offsetX) == 48);
static_assert(offsetof(TipRequest, offsetY) == 52);
static_assert(sizeof(TipRequest) == 56);

// 7511: an array of TipRequest and its length. The extra points to an intptr_t that holds the
// address of an int32 array with room for count window ids.
struct TipBatch {
    intptr_t requests;
    int32_t count;
};
static_assert(offsetof(TipBatch, count) == 8);
static_assert(sizeof(TipBatch) == 12);

// Payload of "Message state changed" (3013, 3014).
struct MessageStateNotice {
    int32_t kind;      // MessageNoticeKind
    intptr_t items;    // kind 0: one MsgStoreMessage; kinds 1, 2: int32 ids; kind 3: 0
    int32_t count;
    int32_t showPopup;
};
static_assert(offsetof(MessageStateNotice, items) == 4);
static_assert(offsetof(MessageStateNotice, count) == 12);
static_assert(offsetof(MessageStateNotice, showPopup) == 16);
static_assert(sizeof(MessageStateNotice) == 20);

#pragma pack(pop)
