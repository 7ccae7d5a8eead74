// Records and message ids of the quote path between the game server and the quotes component.
// They stay here until the core's bus headers exist; the layouts are the bus's, so they must not
// change.
#pragma once

#include <cstddef>
#include <cstdint>

namespace subs {

// Subscribe an instrument's quotes: first = QuoteSubscriptionRecord*, second = quote descriptor.
constexpr int MSG_SUBSCRIBE_QUOTES = 4006;
// Unsubscribe: first = quote descriptor, second = QuoteSubscriptionRecord* (swapped on purpose).
constexpr int MSG_UNSUBSCRIBE_QUOTES = 4007;
// A new quote: first = the subscriber given in the 4006 record, second = coreCalcDpa*.
constexpr int MSG_QUOTE_CHANGED = 4022;

// Size of the instrument descriptor that names an instrument to the quotes component.
constexpr std::size_t QUOTE_DESCRIPTOR_SIZE = 1284;

#pragma pack(push, 1)
// Record of 4006/4007: the module's registration identity and the subscriber (a pointer on the bus).
struct QuoteSubscriptionRecord {
    int32_t registrationId;
    intptr_t subscriber;
};
#pragma pack(pop)
static_assert(sizeof(QuoteSubscriptionRecord) == 12);
static_assert(offsetof(QuoteSubscriptionRecord, subscriber) == 4);

} // namespace subs

#pragma pack(push, 1)
// The 48-byte quote record of message 4022. The game server uses the double at byte 32 as the
// price and otherwise keeps the record as opaque bytes.
struct coreCalcDpa {
    int32_t firstWord;
    int32_t secondWord;
    double value1;
    double value2;
    double value3;
    double value4; // the price
    double value5;
};
#pragma pack(pop)
static_assert(sizeof(coreCalcDpa) == 48);
static_assert(offsetof(coreCalcDpa, firstWord) == 0);
static_assert(offsetof(coreCalcDpa, secondWord) == 4);
static_assert(offsetof(coreCalcDpa, value1) == 8);
static_assert(offsetof(coreCalcDpa, value2) == 16);
static_assert(offsetof(coreCalcDpa, value3) == 24);
static_assert(offsetof(coreCalcDpa, value4) == 32);
static_assert(offsetof(coreCalcDpa, value5) == 40);
