// The core's 1,284-byte description of a data item: instrument, price type and period. Carried
// by the data store's records and by the quotes component's subscriptions.
#pragma once

#include <cstddef>
#include <cstdint>

#pragma pack(push, 1)
struct DataDescriptor {
    char16_t name[255];        // instrument symbol
    char priceType[255];       // price type, local 8-bit text ("Middle")
    char period;               // period unit: 0 to 4, or 'I' with a count
    int32_t first;             // lenPeriod: the count of an 'I' unit
    int32_t second;            // startTimePeriod
    char16_t description[255]; // text, filled by the owner when the item is made
};
#pragma pack(pop)
static_assert(offsetof(DataDescriptor, priceType) == 510);
static_assert(offsetof(DataDescriptor, period) == 765);
static_assert(offsetof(DataDescriptor, first) == 766);
static_assert(offsetof(DataDescriptor, second) == 770);
static_assert(offsetof(DataDescriptor, description) == 774);
static_assert(sizeof(DataDescriptor) == 1284);
