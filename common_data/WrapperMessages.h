// Identifiers and records of the messages the module wrappers send to partners other than the
// core's own services already described in CoreMessages.h and CoreDataMessages.h: the dealing
// component, the main window, window components, charts, quote tables, and the core's item and
// instrument services. The configuration messages (3086 to 3088) are in CoreDataMessages.h. Handles and pointers are intptr_t in place; every record is packed and its
// layout asserted.
#pragma once

#include "common_data/CoreDataMessages.h"
#include "common_data/CoreMessages.h"
#include "common_data/DataDescriptor.h"
#include "common_data/DataStoreMessages.h"
#include "common_data/FrameMessages.h"
#include "common_data/QuoteMessages.h"

#include <cstddef>
#include <cstdint>

namespace bus {

enum WrapperMessageId : int {
    // Core: data store items (answered by the data store service; DataStoreMessages.h).
    MSG_ITEM_CREATE = ::MSG_ITEM_CREATE,
    MSG_ITEM_NEW_DATA = ::MSG_ITEM_NEW_DATA,
    MSG_ITEM_SUBSCRIBE = ::MSG_ITEM_SUBSCRIBE,
    MSG_ITEM_UNSUBSCRIBE = ::MSG_ITEM_UNSUBSCRIBE,
    CORE_LOAD_REQUEST = ::CORE_LOAD_REQUEST,
    MSG_ITEM_SAVE_REQUEST = ::MSG_ITEM_SAVE_REQUEST,
    MSG_ITEM_GET_NUMBER = ::MSG_ITEM_GET_NUMBER,
    MSG_ITEM_GET_INPUTS = ::MSG_ITEM_GET_INPUTS,
    MSG_ITEM_GET_INPUT_COUNT = ::MSG_ITEM_GET_INPUT_COUNT,
    MSG_ITEM_GET_INPUT_VALUE = ::MSG_ITEM_GET_INPUT_VALUE,
    MSG_ITEM_ADD_OWNER_DPA = ::MSG_ITEM_ADD_OWNER_DPA,
    MSG_ITEM_GET_INPUT_INDEX = ::MSG_ITEM_GET_INPUT_INDEX,
    MSG_ITEM_GET_INFO = ::MSG_ITEM_GET_INFO,
    MSG_ITEM_GET_INPUT = ::MSG_ITEM_GET_INPUT,
    MSG_ITEM_SAVE_XML = ::MSG_ITEM_SAVE_XML,
    MSG_ITEM_GET_DESCRIPTION = ::MSG_ITEM_GET_DESCRIPTION,
    MSG_ITEM_LOAD_XML = ::MSG_ITEM_LOAD_XML,
    MSG_ITEM_SET_SOURCE = ::MSG_ITEM_SET_SOURCE,
    MSG_ITEM_OWNER_REQUEST = ::MSG_ITEM_OWNER_REQUEST,
    MSG_ITEM_BROADCAST = ::MSG_ITEM_BROADCAST,
    // Core: instruments manager.
    MSG_ADD_INSTRUMENTS_SUBSCRIBER = 3236,
    MSG_REMOVE_INSTRUMENTS_SUBSCRIBER = 3237,
    // Window components.
    MSG_IS_COMPONENT_ADDABLE = 3238,
    MSG_COMPONENT_GET_INFO = ::MSG_COMPONENT_GET_INFO, // FrameMessages.h
    MSG_COMPONENT_SEND_VALUE = 5008, // value, no answer fixed
    // Dealing window component: a user step on the chart or the toolbar (first parameter: 12
    // candle chart, 22 component added, any other value the chart's instrument index).
    MSG_DEALING_WINDOW_USER_ACTION = 3581,
    // Main window.
    MSG_GET_COMPONENT_FRAME = 3572,
    MSG_REQUEST_LEVEL = 3573,
    MSG_MAIN_WINDOW_QUERY_INT_FOR_VALUE = 3579, // value; out int
    MSG_MAIN_WINDOW_SEND_VALUE = 3583, // value, no answer fixed
    MSG_MAIN_WINDOW_QUERY_INT = 3586, // out int
    MSG_GET_GAME_MODE_INFO = 3587,
    MSG_SERIALIZE_MAIN_PROPERTIES = 3589,
    MSG_SAVE_ALL_PROPERTIES = 3590,
    MSG_GET_MAIN_PROPERTY_CONTAINER = 3591,
    MSG_CLOSE_ALL_DIALOGS = 3592,
    MSG_SET_PROGRESS = 3593, // ProgressRecord for the status bar
    MSG_ATTACH_FRAME_WINDOW = 3597,
    MSG_DETACH_FRAME_WINDOW = 3598,
    MSG_ATTACH_TABLE = 3599,
    // Quotes component.
    MSG_GET_INSTRUMENT_COUNT = 4000,
    MSG_QUOTES_SEND_PAIR = 4004, // {first, second} record
    MSG_QUOTES_SEND_VALUE_RECORD_A = 4008, // value, record
    MSG_GET_INSTRUMENTS = 4024,
    MSG_QUOTES_SEND_VALUE_RECORD_B = 4027, // value, record
    // Dealing component.
    MSG_DEALING_GET_ACCOUNT_COUNT = 16000,
    MSG_DEALING_GET_ACCOUNTS = 16001,
    MSG_DEALING_GET_RESTRICTION = 16049,
    MSG_DEALING_COMMAND = 16050,
    MSG_DEALING_REMOVE_SAVED_LOGINS = 16056,
    MSG_DEALING_CREATE_EMBEDDED_COMPONENT = 16062,
    MSG_DEALING_CONFIRM_CLOSE = 16064,
    // Chart component.
    MSG_GRAPH_IS_IN_USE = 19001, // reply word; non-zero keeps the news indicators
};

// Code and payload size of the active-instrument highlight event.
inline constexpr const char* HIGHLIGHT_EVENT_NAME = "HighlightActiveInstrumentEvent";
inline constexpr int32_t EVT_HIGHLIGHT_ACTIVE_INSTRUMENT = 3230;

// Partners the wrappers address.
inline constexpr const char* DEALING_INTERFACE = "DEALING";
inline constexpr const char* DEALING_NAME = "ModernDealingQuillmar";
inline constexpr const char* WINDOW_COMPONENT_INTERFACE = "Windowcomponent";
inline constexpr const char* GRAPH_NAME = "Graphics Modern";
inline constexpr const char* QUOTE_TABLE_NAME = "QuoteModernTable";
inline constexpr const char* QUOTES_INTERFACE = "CANDLE";
inline constexpr const char* QUOTES_NAME = "CANDLE_QUILLMAR";

#pragma pack(push, 1)

// 16000: the number of accounts, written by the dealing component; the second word stays 0.
struct AccountCountRecord {
    int32_t count;
    int32_t reserved;
};
static_assert(offsetof(AccountCountRecord, reserved) == 4);
static_assert(sizeof(AccountCountRecord) == 8);

// The account record of the dealing component: one entry of 16001 and the payload of the
// "DealingEvent" codes 16002, 16003, 16053 and 16063. Fields the terminal does not read are
// reserved.
struct AccountRecord {
    int32_t keyWord;
    int32_t id;          // non-zero while the dealing component has a connected account
    char name[255];      // 8-bit, NUL-terminated
    int32_t kind;
    char reserved[33];
    int32_t traderLevel; // 1 to 5
    int32_t serviceLevel;
    int32_t nextServiceLevel;
};
static_assert(offsetof(AccountRecord, id) == 4);
static_assert(offsetof(AccountRecord, name) == 8);
static_assert(offsetof(AccountRecord, kind) == 263);
static_assert(offsetof(AccountRecord, traderLevel) == 300);
static_assert(offsetof(AccountRecord, serviceLevel) == 304);
static_assert(offsetof(AccountRecord, nextServiceLevel) == 308);
static_assert(sizeof(AccountRecord) == 312);

inline constexpr std::size_t ACCOUNT_RECORD_SIZE = sizeof(AccountRecord);
inline constexpr std::size_t ACCOUNT_ID_OFFSET = offsetof(AccountRecord, id);
inline constexpr std::size_t ACCOUNT_NAME_OFFSET = offsetof(AccountRecord, name);
inline constexpr std::size_t ACCOUNT_NAME_SIZE = sizeof(AccountRecord::name);
inline constexpr std::size_t ACCOUNT_KIND_OFFSET = offsetof(AccountRecord, kind);
inline constexpr std::size_t ACCOUNT_LEVEL_OFFSET = offsetof(AccountRecord, traderLevel);

// 16001: count records of 312 bytes, zero-filled by the caller.
struct AccountListRequest {
    int32_t count;
    intptr_t records;
};
static_assert(offsetof(AccountListRequest, records) == 4);
static_assert(sizeof(AccountListRequest) == 12);

// 16014 (change limits), 16015 (trade, or close a position by the flags) and 16048 (change
// position): the trading request the main window sends to the dealing component. The main window
// sends the text empty; the demo's stand-ins name the instrument there ("EUR/USD").
struct TradingRequest {
    int32_t keyWord;
    int32_t accountId;
    char text[20];
    int32_t closeFlag;
    int32_t openFlag;
    double value;
};
static_assert(offsetof(TradingRequest, accountId) == 4);
static_assert(offsetof(TradingRequest, text) == 8);
static_assert(offsetof(TradingRequest, closeFlag) == 28);
static_assert(offsetof(TradingRequest, openFlag) == 32);
static_assert(offsetof(TradingRequest, value) == 36);
static_assert(sizeof(TradingRequest) == 44);

inline constexpr int MSG_DEALING_CHANGE_LIMITS = 16014;
inline constexpr int MSG_DEALING_TRADE = 16015;
inline constexpr int MSG_DEALING_CHANGE_POSITION = 16048;

// 16050: the command code.
struct DealingCommandRecord {
    int32_t code;
};
static_assert(sizeof(DealingCommandRecord) == 4);

// 16062: the customer (an Ids::AuthorizationCustomer*), the form's window (a QWidget* of this
// process, 0 allowed) and, out, the session the dealing component hands back (an
// Ids::AuthorizationSession*, 0 on entry).
struct SessionRequest {
    intptr_t customer;
    intptr_t window;
    intptr_t session;
};
static_assert(offsetof(SessionRequest, window) == 8);
static_assert(offsetof(SessionRequest, session) == 16);
static_assert(sizeof(SessionRequest) == 24);

// 3587: game-mode state and title.
struct GameModeInfoRecord {
    uint8_t on;            // 0 or 1
    uint8_t reserved;      // left as the caller filled it
    char16_t title[1024];  // written only when on
};
static_assert(offsetof(GameModeInfoRecord, title) == 2);
static_assert(sizeof(GameModeInfoRecord) == 2050);

// 3222 and 3589: read (save 0) or write (save 1) the properties under the node of XmlNodeRef.
struct SerializeFlags {
    int32_t reserved;
    int32_t save;
};
static_assert(sizeof(SerializeFlags) == 8);

// 3572: the request kind (1: the corner widget of the bottom frame) in, the frame window (a
// QWidget* of this process, or 0) out.
struct ComponentFrameRecord {
    int32_t kind;
    intptr_t window;
};
static_assert(offsetof(ComponentFrameRecord, window) == 4);
static_assert(sizeof(ComponentFrameRecord) == 12);

// 3062 uses SavingStateRecord (DataStoreMessages.h).

// 3013 and 3014 use SubscriberIdentity, 3042 and 3046 InputListRecord, 3064 ItemTextBuffer
// (DataStoreMessages.h).
using ItemDescriptionBuffer = ::ItemTextBuffer;

// 3135: the owner request text.
struct ItemOwnerRequestBuffer {
    char16_t text[1023];
};
static_assert(sizeof(ItemOwnerRequestBuffer) == 2046);

// 3130 with a source descriptor: the 1,284-byte descriptor first, then the core's own fields.
struct ItemSourceRecord {
    char descriptor[QUOTE_DESCRIPTOR_SIZE];
    char reserved[2620 - QUOTE_DESCRIPTOR_SIZE];
};
static_assert(sizeof(ItemSourceRecord) == 2620);

// The 774-byte key of a data item (3008 for a key): the fields of the data store's descriptor
// (DataDescriptor) up to its description text.
struct ItemKey {
    char16_t name[255];
    char code[255];
    uint8_t flag; // the period unit
    int32_t first;
    int32_t second;
};
static_assert(offsetof(ItemKey, code) == offsetof(DataDescriptor, priceType));
static_assert(offsetof(ItemKey, flag) == offsetof(DataDescriptor, period));
static_assert(offsetof(ItemKey, first) == offsetof(DataDescriptor, first));
static_assert(offsetof(ItemKey, second) == offsetof(DataDescriptor, second));
static_assert(sizeof(ItemKey) == offsetof(DataDescriptor, description));

// 3008 as the wrappers send it: the data store's creation record (DataStoreMessages.h) in a
// zero-filled block of 2,612 bytes; the core writes the new item's handle into record.item.
struct ItemCreateRecord {
    ::CreateItemRecord record;
    char reserved[2612 - sizeof(::CreateItemRecord)];
};
static_assert(offsetof(ItemCreateRecord, record) == 0);
static_assert(sizeof(ItemCreateRecord) == 2612);

// 4024: count instrument records of 2,824 bytes.
inline constexpr std::size_t QUOTES_INSTRUMENT_SIZE = 2824;
struct QuotesInstrumentsRequest {
    int32_t count;
    intptr_t records;
};
static_assert(sizeof(QuotesInstrumentsRequest) == 12);

// 4004: two values.
struct QuotesPairRecord {
    intptr_t first;
    intptr_t second;
};
static_assert(sizeof(QuotesPairRecord) == 16);

// 3212/3213 use EventCountRecord/EventListRecord; 3111 EventListenerPair (CoreMessages.h).

#pragma pack(pop)

} // namespace bus
