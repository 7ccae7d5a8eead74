// The contract between the core program and every plug-in module: the three exports, the module
// information block and the named-event record. Records are packed and their layout is asserted:
// they cross library boundaries byte for byte.
#pragma once

#include <cstddef>
#include <cstdint>

using FX_WPARAM = intptr_t;
using FX_LPARAM = intptr_t;

// The bus entry a module receives from Initialize: (target handle, message id, first, second).
// Result 0 means done, -1 no callback or no target; other values are message-specific.
using ModuleCallback = int (*)(intptr_t target, int id, intptr_t first, intptr_t second);

// Signatures of the three exports.
using GetModuleInfoFn = int (*)(void* info);
using InitializeFn = int (*)(ModuleCallback callback, intptr_t coreHandle, intptr_t moduleRef);
using ReceiveMessageFn = int (*)(intptr_t handle, int id, intptr_t first, intptr_t second);

// The bus interface version every module of the system carries; the loader refuses any other.
constexpr int32_t MODULE_INTERFACE_VERSION = 2;
constexpr int32_t MODULE_DEFAULT_INTERFACE_VERSION = 7;
constexpr int32_t MODULE_DEFAULT_BUILD = 20;

// Messages every module answers through its module base.
enum ModuleMessageId : int {
    MSG_START = 3004,
    MSG_STOP = 3005,
    MSG_CREATE_MAIN_WINDOW = 3006,
    MSG_REGISTER_COMPONENTS = 3007,
    MSG_BATCH_MODE = 3062, // MSG_SAVING_STATE with its SavingStateRecord (DataStoreMessages.h)
    MSG_MAIN_WINDOW_CREATED = 3066,
    MSG_MAIN_WINDOW_CLOSING = 3081,
    MSG_EVENT_NOTIFY = 3114,
    MSG_LANGUAGE_CHANGED = 3115,
    MSG_QUERY_CAN_CLOSE = 3175,
    MSG_GET_PROPERTY = 3210,
    MSG_SET_PROPERTY = 3221,
    MSG_SERIALIZE_PROPERTIES = 3222,
    MSG_GET_PROPERTY_CONTAINER = 3223,
    MSG_VALIDATE_PROPERTIES = 3224,
    MSG_APPLY_PROPERTIES = 3225,
    MSG_CLEAR_SESSION = 3233, // relayed by the main module (3083): the account was reset
    MSG_LEVEL_CHANGED = 3571,
    MSG_RECREATE_SERVICES = 3588,
};

#pragma pack(push, 1)

// Module information block, filled by GetModuleInfo (no pointers: exact documented size).
struct ModuleInfo {
    char m_code[255];
    char m_description[1024];
    int32_t m_versionRevision;
    int32_t m_versionMinor;
    int32_t m_versionMajor;
    int32_t m_interfaceVersion;
    char m_translationContext[20]; // not terminated when the name has 20 or more characters
    int32_t m_build;
    char m_reserved[996];
};
static_assert(sizeof(ModuleInfo) == 2315);
static_assert(offsetof(ModuleInfo, m_versionRevision) == 1279);
static_assert(offsetof(ModuleInfo, m_interfaceVersion) == 1291);
static_assert(offsetof(ModuleInfo, m_translationContext) == 1295);
static_assert(offsetof(ModuleInfo, m_build) == 1315);

// Named-event record: fired with 3113, delivered with 3114 to every listener whose mask accepts it.
struct FXEvent {
    intptr_t identity;   // listener target of the current delivery (the sender's identity when fired)
    intptr_t module;     // listener's module object of the current delivery
    intptr_t eventHandle;
    int32_t mask;
    char name[255];
    char reserved[263];
    int32_t code;        // event code, e.g. 1001..1003 of "Quillmar Game Mode"
    int32_t dataSize;
    intptr_t data;       // payload, owned by the sender for the duration of the fire call
};
static_assert(offsetof(FXEvent, mask) == 24);
static_assert(offsetof(FXEvent, name) == 28);
static_assert(offsetof(FXEvent, code) == 546);
static_assert(offsetof(FXEvent, data) == 554);
static_assert(sizeof(FXEvent) == 562);

// Property request of 3210 / 3221.
struct PropertyRequest {
    int32_t group;
    int32_t id;
    int32_t kind; // 0 module properties, 1 level properties
};
static_assert(sizeof(PropertyRequest) == 12);

#pragma pack(pop)
