// Subscriptions to the prices of a dealing account's instruments. The dealing component lists
// the account's instruments (16004 count, 16006 items); each item names the module that serves
// its prices, and a subscriber asks that module with 3231 {key; callback} and ends with 3232
// {key}. The module calls the callback with a SubscriptionEntry whose key part is the
// subscriber's and whose price and direction are the new ones.
#pragma once

#include <any>
#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>

namespace dealing {

inline constexpr int MSG_GET_INSTRUMENT_COUNT = 16004;
inline constexpr int MSG_GET_INSTRUMENT_ITEMS = 16006;
inline constexpr int MSG_SUBSCRIBE = 3231;
inline constexpr int MSG_UNSUBSCRIBE = 3232;

// Instrument item of 16006: the bus handle of the module to subscribe at, the item word, the
// 8-bit name and the price (handles are intptr_t wide, the fields behind move with them).
inline constexpr std::size_t ITEM_HANDLE_OFFSET = 0;
inline constexpr std::size_t ITEM_WORD_OFFSET = sizeof(intptr_t);
inline constexpr std::size_t ITEM_NAME_OFFSET = ITEM_WORD_OFFSET + 4;
inline constexpr std::size_t ITEM_PRICE_OFFSET = ITEM_NAME_OFFSET + 2666;
inline constexpr std::size_t INSTRUMENT_ITEM_SIZE = ITEM_PRICE_OFFSET + 48;
// Names are kept and compared on this many characters.
inline constexpr std::size_t SUBSCRIPTION_NAME_CHARS = 19;

#pragma pack(push, 1)
struct SubscriptionEntry {
    intptr_t itemHandle;
    int32_t itemWord;
    intptr_t identity;
    intptr_t client; // a number per accounts client, never an address
    char name[20];
    double price;
    int32_t reserved;
    int32_t direction; // 1 up, 2 down
};
static_assert(offsetof(SubscriptionEntry, itemWord) == 8);
static_assert(offsetof(SubscriptionEntry, identity) == 12);
static_assert(offsetof(SubscriptionEntry, client) == 20);
static_assert(offsetof(SubscriptionEntry, name) == 28);
static_assert(offsetof(SubscriptionEntry, price) == 48);
static_assert(offsetof(SubscriptionEntry, reserved) == 56);
static_assert(offsetof(SubscriptionEntry, direction) == 60);
static_assert(sizeof(SubscriptionEntry) == 64);

// The key: the entry up to its price.
inline constexpr std::size_t SUBSCRIPTION_KEY_SIZE = offsetof(SubscriptionEntry, price);

// 16006: count and the array of 2,722-byte items.
struct InstrumentItemsRequest {
    int32_t count;
    intptr_t items;
};
static_assert(sizeof(InstrumentItemsRequest) == 4 + sizeof(intptr_t));

#pragma pack(pop)

// The first parameter of 3231 (and of 3232, without a callback): an in-process object.
struct SubscriptionRequest {
    std::any key; // SubscriptionKey
    std::function<int(const std::any&)> callback;
};
using SubscriptionKey = std::array<char, SUBSCRIPTION_KEY_SIZE>;

} // namespace dealing
