// Shared by the QML test modules and the test that loads them: the messages a test sends and the
// recorder a module reports through.
#pragma once

#include <cstdint>

// first: a QmlFixtureRecorder; the module reports every form event through it.
constexpr int QML_FIXTURE_SET_RECORDER = 9101;
// Registers the module's copy of the GUI library's QML types (as a form does before it loads).
constexpr int QML_FIXTURE_REGISTER_TYPES = 9102;
// Creates, loads and shows the module's form; answers 0 when it works, 1 when it does not.
constexpr int QML_FIXTURE_SHOW_FORM = 9103;
// Uses the items of the form shown (hit tests, painting); answers 0 when they behave, 1 when not.
constexpr int QML_FIXTURE_USE_FORM = 9104;
// Deletes the module's form.
constexpr int QML_FIXTURE_CLOSE_FORM = 9105;
// Answers 1 when the form's style item is an object of this module's own copy of the class.
constexpr int QML_FIXTURE_OWNS_ITEM_CLASS = 9106;

// Keeps the module's library loaded past its unload, until the process ends: a thread_local
// object with a destructor, made on the calling thread, as a module's fault would keep it.
constexpr int QML_FIXTURE_KEEP_LOADED_TO_THE_END = 9107;

// event: "warning" (a QML warning or load error), "failure" (a check that did not hold),
// "shown", "used".
using QmlFixtureRecorder = void (*)(const char* module, const char* event, const char* detail);
