// The frame protocol: what the main window's frames send to the window component they host
// (5003 to 5038). A frame asks the component for a window inside itself (5003) and from then on
// names that window by the key the component wrote into the 5003 record. Windows cross the bus
// as QWidget* of this process; a receiver uses one only when it is one of the application's
// widgets. Keys come from a counter of the component, never from an address, so a key kept after
// its window is gone finds no later window.
#pragma once

#include "common_data/DataDescriptor.h"

#include <cstddef>
#include <cstdint>

enum FrameMessageId : int {
    MSG_COMPONENT_CREATE_WINDOW = 5003,  // first: FrameWindowRecord*
    MSG_COMPONENT_DESTROY_WINDOW = 5004, // first: key
    MSG_COMPONENT_RESIZE = 5005,         // first: key
    MSG_COMPONENT_SET_ITEM = 5007,       // first: key; second: ChartItemList*
    MSG_COMPONENT_FOCUS = 5009,          // first: key
    MSG_COMPONENT_SHOW = 5011,           // first: key
    MSG_COMPONENT_GET_INFO = 5022,         // first: ComponentInfoRecord*
    MSG_COMPONENT_SET_INSTRUMENT = 5036, // first: key; second: FrameInstrumentRecord*
    MSG_COMPONENT_SET_INDICATOR_SOURCE = 5037, // first: subscriber value; second: 1,284-byte descriptor
    MSG_COMPONENT_SET_FLAG = 5038,       // first: key; second: the flag (1: the chart follows its item)
};

#pragma pack(push, 1)

// 5003: the frame's widget, the widget it keeps for the component's window (may be 0), and the
// key the component writes back.
struct FrameWindowRecord {
    intptr_t frame;
    intptr_t inner;
    intptr_t key;
    int32_t reserved; // 0
};
static_assert(offsetof(FrameWindowRecord, inner) == 8);
static_assert(offsetof(FrameWindowRecord, key) == 16);
static_assert(offsetof(FrameWindowRecord, reserved) == 24);
static_assert(sizeof(FrameWindowRecord) == 28);

// 5022: the component's name and its icon. The component copies the PNG bytes of its icon into
// the caller's buffer when they fit, and then replaces the capacity by their count.
inline constexpr int COMPONENT_NAME_UNITS = 500;
struct ComponentIconBlock {
    int32_t flag;     // set to 0 by the component
    intptr_t buffer;  // the caller's byte buffer
    int32_t capacity; // in: the buffer's size in bytes; out: the icon's size when copied
};
static_assert(offsetof(ComponentIconBlock, buffer) == 4);
static_assert(offsetof(ComponentIconBlock, capacity) == 12);
static_assert(sizeof(ComponentIconBlock) == 16);

struct ComponentInfoRecord {
    char16_t name[COMPONENT_NAME_UNITS];
    ComponentIconBlock icon;
};
static_assert(offsetof(ComponentInfoRecord, icon) == 1000);
static_assert(sizeof(ComponentInfoRecord) == 1016);

// 5036: the frame's instrument (the name is the descriptor's first field) and its news feed. The
// frame leaves the int32 at 1,292 zero and names its feed "Dow Jones (English)".
struct FrameInstrumentRecord {
    intptr_t handle;
    DataDescriptor instrument;
    int32_t reserved;
    DataDescriptor feed;
};
static_assert(offsetof(FrameInstrumentRecord, instrument) == 8);
static_assert(offsetof(FrameInstrumentRecord, reserved) == 1292);
static_assert(offsetof(FrameInstrumentRecord, feed) == 1296);
static_assert(sizeof(FrameInstrumentRecord) == 2580);

// 5007: the data a chart window shows. An item names the quotes component that serves the prices
// and the instrument's descriptor; the list holds one item.
struct ChartItem {
    intptr_t quotes;
    char reserved[510]; // 0
    DataDescriptor descriptor;
    char tail[8]; // 0
};
static_assert(offsetof(ChartItem, reserved) == 8);
static_assert(offsetof(ChartItem, descriptor) == 518);
static_assert(sizeof(ChartItem) == 1810);

struct ChartItemList {
    int32_t count;  // 1
    intptr_t items; // ChartItem*
};
static_assert(offsetof(ChartItemList, items) == 4);
static_assert(sizeof(ChartItemList) == 12);

#pragma pack(pop)
