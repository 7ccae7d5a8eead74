// The news component's bus vocabulary, shared by the news viewer and whatever plays the news
// component: its component name, the named events about news, the request for a whole news item
// and the records it hands out (news titles, news indicator payloads, news data blocks). Pointers
// are intptr_t in place; every record is packed and its layout asserted.
#pragma once

#include <cstddef>
#include <cstdint>

namespace News {

inline constexpr const char* NEWS_COMPONENT_NAME = "deDozeZazari";

inline constexpr const char* SELECT_NEWS_EVENT = "Quillmar Select News";
inline constexpr const char* NEWS_INDICATOR_EVENT = "NewsIndicatorEvent";

// To the news component: first = news identifier, second = 0.
inline constexpr int MSG_NEWS_SHOW_BODY = 16507;

enum NewsEventCode : int {
    EVT_NEWS_ITEMS = 3001,             // payload: TNewsTitleData[dataSize]
    EVT_SELECT_NEWS = 3002,            // fired by the viewer: one TNewsTitleData
    EVT_NEWS_INDICATOR_CHANGED = 3214, // payload: NewsIndicatorInfo
    EVT_NEWS_INDICATOR_IGNORED = 3215, // ignored
};

// Kinds of a NewsIndicatorInfo.
inline constexpr int32_t NEWS_INDICATOR_ADD = 0;
inline constexpr int32_t NEWS_INDICATOR_REMOVE = 1;

#pragma pack(push, 1)

// One news title of the news component, passed by value. Bytes not named are the news
// component's and are carried unchanged.
inline constexpr int NEWS_TEXT_UNITS = 255;
inline constexpr int NEWS_TITLE_UNITS = 1024;
struct TNewsTitleData {
    int64_t time;  // seconds since 1970
    int32_t id;    // -1: the special-message record
    char16_t text[NEWS_TEXT_UNITS];
    char16_t title[NEWS_TITLE_UNITS]; // rich text
    uint8_t special; // 1 in the special-message record
    uint8_t flag2;
};
static_assert(offsetof(TNewsTitleData, id) == 8);
static_assert(offsetof(TNewsTitleData, text) == 12);
static_assert(offsetof(TNewsTitleData, title) == 522);
static_assert(offsetof(TNewsTitleData, special) == 2570);
static_assert(offsetof(TNewsTitleData, flag2) == 2571);
static_assert(sizeof(TNewsTitleData) == 2572);

// Payload of "NewsIndicatorEvent" 3214.
inline constexpr int INDICATOR_NAME_UNITS = 644;
struct NewsIndicatorInfo {
    int32_t kind; // NEWS_INDICATOR_ADD or NEWS_INDICATOR_REMOVE
    char reserved[1288];
    intptr_t newsItem; // m_sIndicatorHandle.m_object: the news indicator's data item
    char16_t instrument[INDICATOR_NAME_UNITS];
    intptr_t priceItem; // the chart's price data item
};
static_assert(offsetof(NewsIndicatorInfo, newsItem) == 1292);
static_assert(offsetof(NewsIndicatorInfo, instrument) == 1300);
static_assert(offsetof(NewsIndicatorInfo, priceItem) == 2588);
static_assert(sizeof(NewsIndicatorInfo) == 2596);

// One bar of a news data block: its records from byte 8, 2,572 bytes apart, and their number.
// A bar's records may reach into the bytes of the bars after it; a record counts only where it
// lies inside the block's bar array.
inline constexpr std::size_t NEWS_BAR_SIZE = 2592;
inline constexpr std::size_t NEWS_BAR_RECORDS = 8;
inline constexpr std::size_t NEWS_BAR_COUNT = 2580;
struct NewsBar {
    char head[NEWS_BAR_RECORDS];
    TNewsTitleData first;
    int32_t count;
    char tail[8];
};
static_assert(offsetof(NewsBar, first) == NEWS_BAR_RECORDS);
static_assert(offsetof(NewsBar, count) == NEWS_BAR_COUNT);
static_assert(sizeof(NewsBar) == NEWS_BAR_SIZE);

// The news component's record for a news indicator item; read, never written.
struct NewsDataBlock {
    char reserved[765];
    char periodUnit;    // 'D', 'W', 'M', 'Y', 'I' (minutes) or another letter
    int32_t periodLength;
    char reserved2[590];
    intptr_t bars;      // NewsBar array, or 0
    int32_t barCount;
};
static_assert(offsetof(NewsDataBlock, periodUnit) == 765);
static_assert(offsetof(NewsDataBlock, periodLength) == 766);
static_assert(offsetof(NewsDataBlock, bars) == 1360);
static_assert(offsetof(NewsDataBlock, barCount) == 1368);
static_assert(sizeof(NewsDataBlock) == 1372);

#pragma pack(pop)

} // namespace News
