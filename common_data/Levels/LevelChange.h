// The trader-level change protocol between the main window and the other modules.
//
// Check poll: the main window sends 3570 to every module (through the core's relay 3083) with a
// LevelChangeRecord whose callback points to a CheckAnswer; a module that objects or wants the
// change to wait answers through it during the delivery (the callable is gone afterwards).
// Delay poll: the named event "DelayChangeLevelEvent" is fired with code 3574 and the same record
// whose callback points to a DelayAnswer; a listener answers with its key (the object word it
// registered, handed back in the event's module field) at once or later through a copy of the
// callable. Then 3571 {new, old} goes to every module.
#pragma once

#include <QString>

#include <cstddef>
#include <cstdint>
#include <functional>

namespace levels {

inline constexpr int MSG_LEVEL_CHANGE_CHECK = 3570;
inline constexpr int EVT_DELAY_CHANGE_LEVEL = 3574;
inline constexpr const char* DELAY_CHANGE_LEVEL_EVENT = "DelayChangeLevelEvent";

// A module's answer to either poll.
enum CallbackStatus : int32_t {
    STATUS_NONE = 0,         // check: no objection; delay: not answered yet
    STATUS_AGREED = 1,       // delay: agreed
    STATUS_REFUSED = 2,      // refusal with a message
    STATUS_IGNORED = 3,
    STATUS_CONFIRM = 4,      // check: ask the user, then the delay poll
    STATUS_DELAY = 5,        // check: the delay poll
    STATUS_RESTRICTED = 6,   // check: refusal while restricted; delay: cancel silently
};

using CheckAnswer = std::function<void(const QString& text, CallbackStatus status)>;
using DelayAnswer = std::function<void(const QString& text, CallbackStatus status, intptr_t key)>;

#pragma pack(push, 1)
// 3570 and the payload of 3574: the callback is a CheckAnswer* or a DelayAnswer*.
struct LevelChangeRecord {
    intptr_t callback;
    int32_t oldLevel;
    int32_t newLevel;
};
static_assert(offsetof(LevelChangeRecord, oldLevel) == 8);
static_assert(offsetof(LevelChangeRecord, newLevel) == 12);
static_assert(sizeof(LevelChangeRecord) == 16);

// 3571.
struct LevelChangedRecord {
    int32_t newLevel;
    int32_t oldLevel;
};
static_assert(sizeof(LevelChangedRecord) == 8);
#pragma pack(pop)

} // namespace levels
