// Identifiers and records of the quote path between the modules and the quotes component
// ("CANDLE", "QUILLMAR", "CANDLE_QUILLMAR"). Handles and pointers are intptr_t; every record is
// packed and its layout asserted.
#pragma once

#include <cstddef>
#include <cstdint>

enum QuoteMessageId : int {
    // Subscribe an instrument's quotes: first = QuoteSubscriptionRecord*, second = quote descriptor.
    MSG_SUBSCRIBE_QUOTES = 4006,
    // Unsubscribe: first = quote descriptor, second = QuoteSubscriptionRecord* (swapped on purpose).
    MSG_UNSUBSCRIBE_QUOTES = 4007,
    // A new quote: first = the subscriber given in the 4006 record, second = coreCalcDpa*.
    MSG_QUOTE_CHANGED = 4022,
};

// Size of the instrument descriptor that names an instrument to the quotes component.
constexpr std::size_t QUOTE_DESCRIPTOR_SIZE = 1284;

#pragma pack(push, 1)

// Record of 4006/4007: the subscribing module's registration identity (a core handle) and the
// subscriber word the quotes component hands back as the first parameter of 4022.
struct QuoteSubscriptionRecord {
    intptr_t identity;
    intptr_t subscriber;
};
static_assert(sizeof(QuoteSubscriptionRecord) == 16);
static_assert(offsetof(QuoteSubscriptionRecord, identity) == 0);
static_assert(offsetof(QuoteSubscriptionRecord, subscriber) == 8);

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
static_assert(sizeof(coreCalcDpa) == 48);
static_assert(offsetof(coreCalcDpa, firstWord) == 0);
static_assert(offsetof(coreCalcDpa, secondWord) == 4);
static_assert(offsetof(coreCalcDpa, value1) == 8);
static_assert(offsetof(coreCalcDpa, value2) == 16);
static_assert(offsetof(coreCalcDpa, value3) == 24);
static_assert(offsetof(coreCalcDpa, value4) == 32);
static_assert(offsetof(coreCalcDpa, value5) == 40);

#pragma pack(pop)
