// Identifiers and records of the core data store: data items (data point arrays) that owner
// modules create and feed, subscribers that follow them, line studies drawn on their inputs and
// the layouts that keep their chains. Handles, addresses and functions are intptr_t in place;
// owner and subscriber user words and every other number keep their 32 bits. Every record is
// packed and its layout asserted; the caller owns it for the duration of the call.
#pragma once

#include "common_data/CoreDataMessages.h"
#include "common_data/CoreMessages.h"
#include "common_data/DataDescriptor.h"

#include <cstddef>
#include <cstdint>

enum DataStoreMessageId : int {
    // Modules -> core.
    MSG_ITEM_CREATE = 3008,
    MSG_ITEM_NEW_DATA = 3009, // also core -> each subscriber
    MSG_ITEM_NOTIFY_TREE_A = 3010, // the same id to the subscribers of the item and its dependants
    MSG_ITEM_NOTIFY_TREE_B = 3011, // as A
    MSG_ITEM_SUBSCRIBE = 3013,
    MSG_ITEM_UNSUBSCRIBE = 3014,
    MSG_ITEM_CALCULATE = 3015,
    CORE_LOAD_REQUEST = 3020, // also core -> owner and line-study component
    MSG_ITEM_SAVE_REQUEST = 3021, // also core -> owner and line-study component
    MSG_ITEM_GET_NUMBER = 3022,
    MSG_ITEM_GET_INPUTS = 3042,
    MSG_ITEM_GET_INPUT_COUNT = 3043,
    MSG_ITEM_GET_INPUT_VALUE = 3045,
    MSG_ITEM_ADD_OWNER_DPA = 3046,
    MSG_ITEM_GET_OWNER_MODULE = 3048,
    MSG_ITEM_REPORT_STATE = 3049,
    MSG_ITEM_TO_OWNER_CHECKED_A = 3051, // the record to the item's owner; 1 for an unknown item
    MSG_ITEM_TO_OWNER_CHECKED_B = 3052, // as A
    MSG_ITEM_GET_INPUT_INDEX = 3053,
    MSG_ITEM_GET_INFO = 3055,
    MSG_ITEM_COLLECTED_TO_OWNER = 3056, // the record to the owner; also sent by the store to chain-root owners on 3077
    MSG_ITEM_GET_INPUT = 3057,
    MSG_ITEM_TO_OWNER_A = 3058, // the record to the item's owner, same id; so do B to E
    MSG_ITEM_FORWARD_TO_SUBSCRIBER_TREE = 3059,
    MSG_SAVING_STATE = 3062, // MSG_BATCH_MODE of ModuleInterface.h names the same message
    MSG_ITEM_SAVE_XML = 3063,
    MSG_ITEM_GET_DESCRIPTION = 3064,
    MSG_ITEM_LOAD_XML = 3067,
    MSG_ITEM_ADD_LINE_STUDY = 3068,
    MSG_ITEM_GET_LINE_STUDY_COUNT = 3069,
    MSG_ITEM_GET_LINE_STUDIES = 3070,
    MSG_ITEM_REMOVE_LINE_STUDY = 3071,
    MSG_ITEM_DROP_LINE_STUDY = 3072,
    MSG_ITEM_FORWARD_TO_SUBSCRIBERS = 3073,
    MSG_ITEM_SET_PERIOD = 3074,
    MSG_ITEM_RELOAD_INPUTS = 3076,
    MSG_STORE_COLLECT_ACTIVE_ITEMS = 3077,
    MSG_STORE_COUNT_SUBSCRIBED_ITEMS = 3078,
    MSG_STORE_GET_SUBSCRIBED_ITEMS = 3079,
    MSG_ITEM_CALCULATE_DEPENDANTS = 3084,
    MSG_ITEM_TO_OWNER_B = 3092,
    MSG_ITEM_COLLECT_SOURCES = 3093,
    MSG_ITEM_GET_DESCRIPTOR = 3095,
    MSG_ITEM_SEND_PAIR_TO_OWNER = 3107,
    MSG_ITEM_GET_PERIOD = 3119,
    MSG_ITEM_RECORD_TO_OWNER_A = 3120, // ForwardRecord16 to the owner, its first word the owner's user word
    MSG_ITEM_RECORD_TO_OWNER_B = 3121, // as A
    MSG_ITEM_SET_SOURCE = 3130,
    MSG_ITEM_DERIVED_CHANGE = 3131, // to a derived item's owner, then its dependants recalculate (mode 2)
    MSG_STORE_RECALCULATE_ALL = 3132,
    MSG_ITEM_OWNER_REQUEST = 3135,
    MSG_STORE_PURGE_UNUSED = 3137,
    MSG_STORE_FIND_ITEM_BY_NUMBER = 3151,
    MSG_ITEM_TO_OWNER_C = 3152,
    MSG_ITEM_FORWARD_TO_DERIVED_OWNER = 3153,
    MSG_ITEM_FORWARD_TO_BASE_DERIVED_OWNER = 3154,
    MSG_ITEM_GET_BASE_DERIVED = 3155,
    MSG_ITEM_TO_OWNER_D = 3156,
    MSG_STORE_CREATE_CALCULATED_ITEM = 3158,
    MSG_ITEM_GET_SOURCE_INPUT_INDEX = 3186,
    MSG_STORE_REFRESH_ALL = 3191,
    MSG_ITEM_TO_OWNER_E = 3193,
    MSG_ITEM_GET_TITLE = 3208,
    MSG_ITEM_BROADCAST = 3226,
    MSG_ITEM_RELAY_TO_SUBSCRIBERS = 3228, // item at byte 4; the subscribers get MSG_ITEM_SUBSCRIBER_RELAY

    // Core -> owners, subscribers and line-study components.
    MSG_ITEM_ASK_BASE_ITEM = 3040,
    MSG_ITEM_ASK_CREATE_MODE = 3041,
    MSG_ITEM_DESTROYED = 3050,
    MSG_ITEM_ASK_OWNER_STATE = 3060,
    MSG_ITEM_ADDED = 3065, // to the owner after its item joined the store
    MSG_ITEM_REPORT_STATE_ON_UNLINK = 3162, // merged state to the chain root's owner after an unsubscription
    MSG_ITEM_BROADCAST_NOTIFY = 3227,
    MSG_ITEM_SUBSCRIBER_RELAY = 3229, // what MSG_ITEM_RELAY_TO_SUBSCRIBERS hands each subscriber
    MSG_CREATE_LINE_STUDY = 4500,
    MSG_LINE_STUDY_DESTROYED = 4501,
    MSG_LINE_STUDY_GET_CALLBACK = 4515, // a study was attached; its component writes the callback
    MSG_LINE_STUDY_GET_NAME = 4516, // the component writes the study's name for saving
    MSG_ITEM_OWNER_REQUEST_FORWARDED = 4023, // MSG_ITEM_OWNER_REQUEST as the owner receives it
};

// Item kinds.
inline constexpr int32_t ITEM_KIND_BASE = 0;
inline constexpr int32_t ITEM_KIND_DERIVED = 1;
inline constexpr int32_t ITEM_KIND_STANDALONE = 2;
// The number of an item made in restore mode until the store leaves it; of a calculated item.
inline constexpr int32_t ITEM_NUMBER_WAITING = -13;
inline constexpr int32_t ITEM_NUMBER_CALCULATED = -1;
// Merged state of an owner that is not active.
inline constexpr int32_t ITEM_STATE_NOT_ACTIVE = 3;
// Units of the text buffer of 3064 and 3208; its capacity is the int32 behind them.
inline constexpr int ITEM_TEXT_UNITS = 1024;

// An owner's calculation function: (owner's user word, argument).
using ItemCalculateFunction = int32_t (*)(int32_t user, int32_t argument);
// A line study's callback: (study handle, argument).
using LineStudyCallback = int32_t (*)(intptr_t study, int32_t argument);

#pragma pack(push, 1)

// The description of a data item (common_data/DataDescriptor.h): name, price type, period unit,
// its count (first) and start (second), and the owner's text (description). Two descriptors
// describe the same item when name, type and unit are equal and, for the unit 'I', the count and
// start too (isSameDescriptor).
using DataItemDescriptor = DataDescriptor;

// The 9-byte period code at 765 of a descriptor.
struct DataItemPeriod {
    char unit;
    int32_t lenPeriod;
    int32_t startTimePeriod;
};
static_assert(sizeof(DataItemPeriod) == 9);

// An owner or subscriber: the bus target and a word handed back with every message.
struct SubscriberIdentity {
    intptr_t module;
    int32_t user;
};
static_assert(sizeof(SubscriberIdentity) == 12);

// 3008.
struct CreateItemRecord {
    intptr_t owner;            // bus target of the owner
    DataDescriptor descriptor; // its text is overwritten with the owner's answer
    intptr_t item;             // out: the handle, 0 on failure
    int32_t creatorWord1;
    int32_t creatorWord2;
    int32_t savedNumber;       // 0: none
    char creatorBlock[12];
    int32_t creatorWord3;
};
static_assert(offsetof(CreateItemRecord, descriptor) == 8);
static_assert(offsetof(CreateItemRecord, item) == 1292);
static_assert(offsetof(CreateItemRecord, creatorWord1) == 1300);
static_assert(offsetof(CreateItemRecord, creatorWord2) == 1304);
static_assert(offsetof(CreateItemRecord, savedNumber) == 1308);
static_assert(offsetof(CreateItemRecord, creatorBlock) == 1312);
static_assert(offsetof(CreateItemRecord, creatorWord3) == 1324);
static_assert(sizeof(CreateItemRecord) == 1328);

// {count, array of input-entry pointers} (3042, 3046 and the inputs of a base item in 3040).
struct InputListRecord {
    int32_t count;
    intptr_t entries; // struct OwnerInputEntry**
};
static_assert(offsetof(InputListRecord, entries) == 4);
static_assert(sizeof(InputListRecord) == 12);

// 3040 (to the owner) and inside 3158.
struct ItemRequest {
    DataDescriptor descriptor; // the owner may fill the text and change the period code
    int32_t kind;
    intptr_t inputs;           // InputListRecord* of the base for a derived item, else 0
    intptr_t calculate;        // out: ItemCalculateFunction, 0 for none
    intptr_t coreFunction;     // in: a core function that returns 0
    intptr_t item;             // in: the new item's handle
    int32_t creatorWord2;
    int32_t creatorWord1;
    int32_t groupRequest;      // out
    char creatorBlock[12];
    int32_t user;              // out: the owner's user word; 0 refuses the item
    int32_t creatorWord3;
    char reserved[1284];
};
static_assert(offsetof(ItemRequest, kind) == 1284);
static_assert(offsetof(ItemRequest, inputs) == 1288);
static_assert(offsetof(ItemRequest, calculate) == 1296);
static_assert(offsetof(ItemRequest, coreFunction) == 1304);
static_assert(offsetof(ItemRequest, item) == 1312);
static_assert(offsetof(ItemRequest, creatorWord2) == 1320);
static_assert(offsetof(ItemRequest, creatorWord1) == 1324);
static_assert(offsetof(ItemRequest, groupRequest) == 1328);
static_assert(offsetof(ItemRequest, creatorBlock) == 1332);
static_assert(offsetof(ItemRequest, user) == 1344);
static_assert(offsetof(ItemRequest, creatorWord3) == 1348);
static_assert(sizeof(ItemRequest) == 2636);

// 3158.
struct CalculatedItemRecord {
    intptr_t owner;
    ItemRequest request; // descriptor, calculate, groupRequest and user filled by the caller
    intptr_t item;       // out
};
static_assert(offsetof(CalculatedItemRecord, request) == 8);
static_assert(offsetof(CalculatedItemRecord, item) == 2644);
static_assert(sizeof(CalculatedItemRecord) == 2652);

// 3055.
struct ItemInfoRecord {
    intptr_t owner;
    int32_t user;
    ComponentId component;
    DataDescriptor descriptor;
    int32_t number;
    int32_t notDerived; // 1 when the item is not derived
};
static_assert(offsetof(ItemInfoRecord, user) == 8);
static_assert(offsetof(ItemInfoRecord, component) == 12);
static_assert(offsetof(ItemInfoRecord, descriptor) == 777);
static_assert(offsetof(ItemInfoRecord, number) == 2061);
static_assert(offsetof(ItemInfoRecord, notDerived) == 2065);
static_assert(sizeof(ItemInfoRecord) == 2069);

// 3094 uses ComponentQuery (CoreMessages.h): names, capacity in / count out, handle array.

// 3062.
struct SavingStateRecord {
    int32_t on; // 1 while a desktop or state is saved or restored
    int32_t second;
};
static_assert(sizeof(SavingStateRecord) == 8);

// A change of data: mode (1 full recalculation, 2 after 3131) and two words passed through.
struct ChangeRecord {
    int32_t mode;
    int32_t word1;
    int32_t word2;
};
static_assert(sizeof(ChangeRecord) == 12);

// 3009 to a subscriber, one per subscriber.
struct NewDataRecord {
    DataDescriptor descriptor;
    intptr_t item;
    intptr_t module;
    int32_t user;
    ChangeRecord change;
};
static_assert(offsetof(NewDataRecord, item) == 1284);
static_assert(offsetof(NewDataRecord, module) == 1292);
static_assert(offsetof(NewDataRecord, user) == 1300);
static_assert(offsetof(NewDataRecord, change) == 1304);
static_assert(sizeof(NewDataRecord) == 1316);

// 3060 (filled by an owner), 3049 and 3162 (merged).
struct MergedStateRecord {
    int32_t state; // 0 to 4, 3 not active
    int64_t first; // merged by minimum
    int64_t last;  // merged by maximum
    int32_t flag;  // 1 wins
};
static_assert(offsetof(MergedStateRecord, first) == 4);
static_assert(offsetof(MergedStateRecord, last) == 12);
static_assert(offsetof(MergedStateRecord, flag) == 20);
static_assert(sizeof(MergedStateRecord) == 24);

// 3120, 3121: the item, then 12 bytes passed through to the owner.
struct ForwardRecord16 {
    intptr_t item; // replaced by the owner's user word in the owner's copy
    char data[12];
};
static_assert(sizeof(ForwardRecord16) == 20);

// 3107.
struct ItemPairRecord {
    intptr_t itemA;
    intptr_t itemB;
};
static_assert(sizeof(ItemPairRecord) == 16);

// 3107 to the owner: {B's owner user word, A's owner user word}.
struct OwnerWordPair {
    int32_t userB;
    int32_t userA;
};
static_assert(sizeof(OwnerWordPair) == 8);

// 3226, 3228: a word, then the item.
struct ItemBroadcastRecord {
    int32_t word;
    intptr_t item;
};
static_assert(offsetof(ItemBroadcastRecord, item) == 4);
static_assert(sizeof(ItemBroadcastRecord) == 12);

// 3059: the first word is set to the item being visited.
struct SubscriberTreeRecord {
    intptr_t item;
};
static_assert(sizeof(SubscriberTreeRecord) == 8);

// A record an owner keeps for each of its input arrays; the store keeps pointers to it and
// writes the period code, the item, the first derived item of the base, the depth and the group
// key. The bytes between the item and the base-derived item are the owner's.
struct OwnerInputEntry {
    DataDescriptor descriptor;
    intptr_t item; // written when linking, if not 0
    char ownerData[56];
    intptr_t baseDerived;
    int32_t chainDepth;
    int32_t groupKey; // low 32 bits
};
static_assert(offsetof(OwnerInputEntry, item) == 1284);
static_assert(offsetof(OwnerInputEntry, baseDerived) == 1348);
static_assert(offsetof(OwnerInputEntry, chainDepth) == 1356);
static_assert(offsetof(OwnerInputEntry, groupKey) == 1360);
static_assert(sizeof(OwnerInputEntry) == 1364);

// 3057.
struct InputByNumberRecord {
    int32_t n;    // 1-based; 0 on return when there is none
    intptr_t out; // OwnerInputEntry** receiving the entry
};
static_assert(offsetof(InputByNumberRecord, out) == 4);
static_assert(sizeof(InputByNumberRecord) == 12);

// A line study: the component that draws it and its handle there.
struct LineStudyIdentity {
    intptr_t module;
    intptr_t handle;
};
static_assert(sizeof(LineStudyIdentity) == 16);

// 3068.
struct AddLineStudyRecord {
    intptr_t entry; // OwnerInputEntry*
    LineStudyIdentity study;
};
static_assert(offsetof(AddLineStudyRecord, study) == 8);
static_assert(sizeof(AddLineStudyRecord) == 24);

// 3069.
struct LineStudyCountRecord {
    intptr_t entry; // 0: the item's first owner input
    int32_t unused;
    int32_t count; // out
};
static_assert(offsetof(LineStudyCountRecord, count) == 12);
static_assert(sizeof(LineStudyCountRecord) == 16);

// 3070.
struct LineStudyListRecord {
    intptr_t entry;   // 0: the owner input at the 0-based position in count
    int32_t unused;
    int32_t count;    // capacity in, count out
    intptr_t studies; // LineStudyIdentity*
};
static_assert(offsetof(LineStudyListRecord, count) == 12);
static_assert(offsetof(LineStudyListRecord, studies) == 16);
static_assert(sizeof(LineStudyListRecord) == 24);

// 4500 to a line-study component.
struct CreateLineStudyRequest {
    char name[255];
    int32_t reserved;
    intptr_t handle; // out
    char rest[12];
};
static_assert(offsetof(CreateLineStudyRequest, handle) == 259);
static_assert(sizeof(CreateLineStudyRequest) == 279);

// 4516: the component writes the study's name (local 8-bit) at 0.
inline constexpr int LINE_STUDY_NAME_BUFFER_BYTES = 1773;

// 3020, 3021, 3063: a node of a document the core keeps.
struct DataNodeRef {
    XmlNodeRef node;
    int32_t zero;
};
static_assert(sizeof(DataNodeRef) == 20);

// 3067.
struct LoadRecord {
    DataNodeRef node;
    int32_t capacity;
    intptr_t entries; // OwnerInputEntry** receiving the loaded input entries
};
static_assert(offsetof(LoadRecord, capacity) == 20);
static_assert(offsetof(LoadRecord, entries) == 24);
static_assert(sizeof(LoadRecord) == 32);

// 3077, 3078, 3079.
struct ItemIdentityList {
    intptr_t identities; // SubscriberIdentity*
    int32_t count;
};
static_assert(sizeof(ItemIdentityList) == 12);

// 3079.
struct ItemCopyRecord {
    int32_t capacity;
    intptr_t descriptors; // DataDescriptor*
    intptr_t items;       // intptr_t*
};
static_assert(offsetof(ItemCopyRecord, descriptors) == 4);
static_assert(offsetof(ItemCopyRecord, items) == 12);
static_assert(sizeof(ItemCopyRecord) == 20);

// 3093.
struct SourceListRecord {
    intptr_t items; // intptr_t*
    int32_t count;  // capacity in, count out
};
static_assert(offsetof(SourceListRecord, count) == 8);
static_assert(sizeof(SourceListRecord) == 12);

// 3064, 3208: the caller's text buffer and its capacity in units.
struct ItemTextBuffer {
    char16_t text[ITEM_TEXT_UNITS];
    int32_t capacity;
};
static_assert(offsetof(ItemTextBuffer, capacity) == 2048);
static_assert(sizeof(ItemTextBuffer) == 2052);

#pragma pack(pop)
