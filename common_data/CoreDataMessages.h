// Identifiers and records of the core's document, undo, per-file key, module information and
// small services. Handles and pointers are intptr_t in place; every record is packed and its
// layout asserted. The caller owns every record for the duration of the call.
#pragma once

#include "common_data/CoreMessages.h"

#include <cstddef>
#include <cstdint>

enum CoreDataMessageId : int {
    // Module information.
    MSG_GET_MODULE_INFOS = 3003,
    MSG_GET_MODULE_COUNT = 3075,

    // Small services.
    MSG_OPEN_HELP = 3127,
    MSG_TEXT_TO_NUMBERS = 3187,
    MSG_RESERVED_ACCEPTED = 3199, // answers 0, does nothing
    MSG_RESERVED_REFUSED_A = 3200, // answers 1, does nothing; so do B to E
    MSG_RESERVED_REFUSED_B = 3201,
    MSG_RESERVED_REFUSED_C = 3202,
    MSG_RESERVED_REFUSED_D = 3203,
    MSG_RESERVED_REFUSED_E = 3205,
    MSG_CREATE_XP_STYLE = 3206,

    // Undo.
    MSG_GET_UNDO_LIMIT = 3136,
    MSG_UNDO_CREATE_STEP = 3138,
    MSG_UNDO_COMMIT_STEP = 3139,
    MSG_UNDO_RESTORE = 3140, // core -> owner of the step
    MSG_UNDO_DISCARD_STEP = 3141,
    MSG_UNDO_UPDATE_ALL_STEPS = 3142,
    MSG_UNDO_UPDATE_CURRENT_STEP = 3143,
    MSG_UNDO_GET_COUNT = 3144,
    MSG_UNDO_LIST_STEPS = 3145,
    MSG_UNDO = 3146,
    MSG_UNDO_CLEAR = 3149,
    MSG_UNDO_REMOVE_STEPS_OF = 3150,
    MSG_UNDO_GET_KEY = 5025, // core -> main-window component

    // XML documents.
    MSG_OPEN_XML_DOCUMENT = 3163,
    MSG_CLOSE_XML_DOCUMENT = 3164,
    MSG_XML_CLEAR_NODE = 3165,
    MSG_XML_FIND_CHILD = 3166,
    MSG_XML_GET_ATTRIBUTES = 3167,
    MSG_XML_SET_ATTRIBUTES = 3168,
    MSG_XML_GET_ATTRIBUTE_LENGTHS = 3169,
    MSG_XML_GET_ENTRY_COUNT = 3170,
    MSG_XML_PARSE_MEMORY = 3171,
    MSG_XML_SERIALIZE = 3172,
    MSG_XML_COPY_AND_FREE = 3173,
    MSG_XML_SAVE_PROTECTED = 3177,
    MSG_OPEN_XML_DOCUMENT_PROTECTED = 3178,

    // Per-file keys.
    MSG_FILE_KEY_CREATE = 3179,
    MSG_FILE_KEY_REMOVE = 3180,
    MSG_FILE_KEY_GET = 3181,
    MSG_READ_ENCRYPTED_DOCUMENT = 3183,

    // Core -> main-window component: a user data folder for the per-file key list.
    MSG_GET_USER_DATA_FOLDER = 3503,
    MSG_HAS_USER_DATA_FOLDER = 3506,

    // Module configurations.
    MSG_GET_CONFIG_COUNT = 3086,   // ConfigCountRecord*
    MSG_GET_CONFIGS = 3087,        // ConfigListRequest*
    MSG_GET_CONFIG_ITEMS = 3088,   // ConfigItemsRequest*
    MSG_FIND_CONFIG_INDEX = 3089,  // ConfigItemRecord* in/out
    MSG_IMPORT_CONFIG_FILE = 3090, // zero-terminated 8-bit path (local code page)
    MSG_CONFIG_ADD_MODULE = 3091,  // AddModuleRecord*
    MSG_GET_CONFIG_TEXT = 3209,    // ConfigPathRecord* in/out
    MSG_OPEN_CONFIGURATION_DIALOG = 5511,
};

// The undo list keeps at most this many steps (the answer of 3136).
inline constexpr int32_t UNDO_STEP_LIMIT = 127;
// The named event of the undo system and its code.
inline constexpr const char* UNDO_EVENT_NAME = "Quillmar Undo system";
inline constexpr int32_t EVT_UNDO_CHANGED = 100;
// Size of the buffer of 3503.
inline constexpr int USER_DATA_FOLDER_BUFFER_BYTES = 12288;

#pragma pack(push, 1)

// ---- module information ----------------------------------------------------------------------

// 3003: the caller's array of ModuleInfo slots, sized with the answer of 3075.
struct ModuleInfoBuffer {
    ModuleInfo* infos;
    int32_t count;
};
static_assert(offsetof(ModuleInfoBuffer, count) == 8);
static_assert(sizeof(ModuleInfoBuffer) == 12);

// ---- XML documents ---------------------------------------------------------------------------

// 3163, 3178: path in, document handle out (0 when none was made).
struct XmlOpenRequest {
    char16_t path[255];
    intptr_t document;
};
static_assert(offsetof(XmlOpenRequest, document) == 510);
static_assert(sizeof(XmlOpenRequest) == 518);

// 3165, 3167 to 3170.
struct XmlNodeRef {
    intptr_t document; // 0: the core ignores the request
    intptr_t node;
};
static_assert(sizeof(XmlNodeRef) == 16);

// 3166: find or create a child element; parent 0 is the top level (the root).
struct XmlChildRequest {
    intptr_t document;
    intptr_t parent;
    int32_t addNew; // 1: always append a new element
    char name[255]; // UTF-8
    intptr_t child; // out
};
static_assert(offsetof(XmlChildRequest, addNew) == 16);
static_assert(offsetof(XmlChildRequest, name) == 20);
static_assert(offsetof(XmlChildRequest, child) == 275);
static_assert(sizeof(XmlChildRequest) == 283);

// 3167, 3168: one entry (attribute or child element) of a node.
inline constexpr int XML_INLINE_VALUE_UNITS = 255;
struct XmlAttributeRecord {
    char name[255]; // UTF-8
    union {
        char16_t text[XML_INLINE_VALUE_UNITS]; // inline flag 1
        char16_t* buffer;                      // inline flag 0: the client's buffer
    } value;
    int32_t capacity;   // units of the value buffer (255 inline); not read by the core
    int32_t inlineFlag; // 1 value in the record, 0 value in the client's buffer
    int32_t kind;       // 0 attribute, 1 child element (any other value counts as 1)
    intptr_t owner;     // the node for an attribute, the child node for a child element
};
static_assert(offsetof(XmlAttributeRecord, value) == 255);
static_assert(offsetof(XmlAttributeRecord, capacity) == 765);
static_assert(offsetof(XmlAttributeRecord, inlineFlag) == 769);
static_assert(offsetof(XmlAttributeRecord, kind) == 773);
static_assert(offsetof(XmlAttributeRecord, owner) == 777);
static_assert(sizeof(XmlAttributeRecord) == 785);

struct XmlAttributeTable {
    int32_t count;
    XmlAttributeRecord* records;
};
static_assert(sizeof(XmlAttributeTable) == 12);

struct XmlLengthTable {
    int32_t count;
    int32_t* lengths;
};
static_assert(sizeof(XmlLengthTable) == 12);

// 3171 to 3173.
struct XmlMemoryRequest {
    int32_t length;    // 3171 in: byte count of the text; 3172 out: serialised byte count
    intptr_t data;     // 3171: the text; 3173: the destination buffer
    intptr_t document; // 3171 out; 3172, 3173 in
};
static_assert(offsetof(XmlMemoryRequest, data) == 4);
static_assert(offsetof(XmlMemoryRequest, document) == 12);
static_assert(sizeof(XmlMemoryRequest) == 20);

// Second parameter of 3177, 3178, 3179 and 3181: the caller's 8-byte key buffer.
struct XmlKeyBuffer {
    intptr_t key;
    int32_t length;
};
static_assert(sizeof(XmlKeyBuffer) == 12);

// ---- per-file keys ---------------------------------------------------------------------------

// 3179: copy source into target and keep a key for target.
struct FileKeyRequest {
    intptr_t source;  // zero-terminated UTF-16 path
    int32_t reserved; // not read
    intptr_t target;  // zero-terminated UTF-16 path
};
static_assert(offsetof(FileKeyRequest, target) == 12);
static_assert(sizeof(FileKeyRequest) == 20);

// 3180, 3181, 3183.
struct FilePathRequest {
    intptr_t path; // zero-terminated UTF-16 path
};
static_assert(sizeof(FilePathRequest) == 8);

// 3506: the main window's answer (1: it has a user data folder for the key list).
struct UserDataFolderAnswer {
    int32_t answer;
};
static_assert(sizeof(UserDataFolderAnswer) == 4);

// ---- undo ------------------------------------------------------------------------------------

// An owner of undo steps: the bus handle of the owner (target of 3140) and its own tag.
struct UndoOwnerId {
    intptr_t owner;
    int32_t tag;
};
static_assert(sizeof(UndoOwnerId) == 12);

// 3138, first parameter; the second is the number of extra documents.
struct UndoStepRequest {
    uint8_t reserved[8];  // not read
    char16_t name[255];   // at most 254 units are kept
    UndoOwnerId owner;
    intptr_t step;        // out; 0 when the step could not be created
    intptr_t mainDocument; // out
    int32_t extraCount;   // out, only when extra documents were asked for
    intptr_t table;       // out, only when extra documents were asked for: UndoDocEntry[extraCount]
};
static_assert(offsetof(UndoStepRequest, name) == 8);
static_assert(offsetof(UndoStepRequest, owner) == 518);
static_assert(offsetof(UndoStepRequest, step) == 530);
static_assert(offsetof(UndoStepRequest, mainDocument) == 538);
static_assert(offsetof(UndoStepRequest, extraCount) == 546);
static_assert(offsetof(UndoStepRequest, table) == 550);
static_assert(sizeof(UndoStepRequest) == 558);

// One entry of a step's document table.
struct UndoDocEntry {
    UndoOwnerId label;
    intptr_t document;
};
static_assert(offsetof(UndoDocEntry, document) == 12);
static_assert(sizeof(UndoDocEntry) == 20);

// 3140, first parameter; lives for the duration of the call.
struct UndoRestoreRecord {
    intptr_t step;
    intptr_t mainDocument;
    UndoOwnerId owner;
    int32_t extraCount; // 0 when the step has no extra documents
    intptr_t table;     // 0 when the step has no extra documents
};
static_assert(offsetof(UndoRestoreRecord, owner) == 16);
static_assert(offsetof(UndoRestoreRecord, extraCount) == 28);
static_assert(offsetof(UndoRestoreRecord, table) == 32);
static_assert(sizeof(UndoRestoreRecord) == 40);

// 3142: rename an owner identity in every step.
struct UndoIdentityChange {
    int32_t reserved; // not read
    UndoOwnerId oldId;
    UndoOwnerId newId;
};
static_assert(offsetof(UndoIdentityChange, oldId) == 4);
static_assert(offsetof(UndoIdentityChange, newId) == 16);
static_assert(sizeof(UndoIdentityChange) == 28);

// 3143 and the entries of 3145.
struct UndoStepInfo {
    char16_t name[255];
    intptr_t step;
    UndoOwnerId owner;
};
static_assert(offsetof(UndoStepInfo, step) == 510);
static_assert(offsetof(UndoStepInfo, owner) == 518);
static_assert(sizeof(UndoStepInfo) == 530);

// 3145.
struct UndoStepList {
    int32_t count; // in: capacity; out: number written
    UndoStepInfo* steps;
};
static_assert(sizeof(UndoStepList) == 12);

// 5025: the main window's key of a new step.
struct UndoKeyRequest {
    UndoOwnerId owner; // in
    uint8_t key[8];    // out; stays zero when the main window writes nothing
};
static_assert(offsetof(UndoKeyRequest, key) == 12);
static_assert(sizeof(UndoKeyRequest) == 20);

// ---- small services --------------------------------------------------------------------------


// 3187: the four numbers of a file version.
struct FileVersionNumbers {
    int32_t major;
    int32_t middle;
    int32_t minor;
    int32_t build;
};
static_assert(sizeof(FileVersionNumbers) == 16);

// ---- module configurations ---------------------------------------------------------------------
// 8-bit texts are in the local code page, cut to the field's size minus one and terminated.

// 3086.
struct ConfigCountRecord {
    int32_t count; // out
};
static_assert(sizeof(ConfigCountRecord) == 4);

// One configuration (3087).
struct ConfigEntryRecord {
    char name[255];
    int32_t minor;
    int32_t middle;
    int32_t major;
    int32_t entryCount; // catalogue rows included
    int32_t position;   // in the list, from 0
    int32_t type;
    int32_t active;     // 1 for the active configuration
    char title[255];
};
static_assert(offsetof(ConfigEntryRecord, minor) == 255);
static_assert(offsetof(ConfigEntryRecord, middle) == 259);
static_assert(offsetof(ConfigEntryRecord, major) == 263);
static_assert(offsetof(ConfigEntryRecord, entryCount) == 267);
static_assert(offsetof(ConfigEntryRecord, position) == 271);
static_assert(offsetof(ConfigEntryRecord, type) == 275);
static_assert(offsetof(ConfigEntryRecord, active) == 279);
static_assert(offsetof(ConfigEntryRecord, title) == 283);
static_assert(sizeof(ConfigEntryRecord) == 538);

// 3087: the caller's array and its capacity.
struct ConfigListRequest {
    int32_t count; // in: capacity; out: number filled
    ConfigEntryRecord* entries;
};
static_assert(offsetof(ConfigListRequest, entries) == 4);
static_assert(sizeof(ConfigListRequest) == 12);

// One entry of a configuration (3088, 3089).
struct ConfigItemRecord {
    int32_t position; // of the configuration (3089 only)
    char fileName[255];
    char path[1024];  // folder + "/" + file name
    char digest[255];
    ModuleInfo info;
    int32_t type;
};
static_assert(offsetof(ConfigItemRecord, fileName) == 4);
static_assert(offsetof(ConfigItemRecord, path) == 259);
static_assert(offsetof(ConfigItemRecord, digest) == 1283);
static_assert(offsetof(ConfigItemRecord, info) == 1538);
static_assert(offsetof(ConfigItemRecord, type) == 3853);
static_assert(sizeof(ConfigItemRecord) == 3857);

// 3088.
struct ConfigItemsRequest {
    int32_t position; // of the configuration
    int32_t count;    // in: capacity; out: number filled
    ConfigItemRecord* items;
};
static_assert(offsetof(ConfigItemsRequest, items) == 8);
static_assert(sizeof(ConfigItemsRequest) == 16);

// 3091.
struct AddModuleRecord {
    char configName[255];
    char path[1024];     // full path of the module file
    int32_t updateOnly;  // not 0: a module the configuration lacks is not added
    ModuleInfo info;
};
static_assert(offsetof(AddModuleRecord, path) == 255);
static_assert(offsetof(AddModuleRecord, updateOnly) == 1279);
static_assert(offsetof(AddModuleRecord, info) == 1283);
static_assert(sizeof(AddModuleRecord) == 3598);

// 3209.
struct ConfigPathRecord {
    char name[255];
    char16_t path[1024]; // out: the configuration's file path, the rest of the field zero
};
static_assert(offsetof(ConfigPathRecord, path) == 255);
static_assert(sizeof(ConfigPathRecord) == 2303);

#pragma pack(pop)
