// Reading a list from a partner over the bus: ask how many records there are, bound the count,
// allocate that many zeroed records, and ask the partner to fill them.
//
// A count below zero or above MAX_FILL_COUNT is not a count but a refusal, and so is a failed
// question or an allocation that fails: the reader gets no list at all, never a partial one
// mistaken for a whole one. A partner that reports filling fewer records than it was given room
// for keeps that many.
#pragma once

#include <cstdint>
#include <new>
#include <optional>
#include <vector>

// Largest count a count-and-fill pair accepts from a partner.
inline constexpr int MAX_FILL_COUNT = 10000;

// Whether a count of zero still asks the partner for its (empty) fill.
enum class ZeroCount { Done, AskFill };

// askCount(int32_t& count) -> bool: asks the count; false when the partner refused.
// askFill(Record* records, int32_t& filled) -> bool: asks the fill into `filled` records (the
// count asked); false when the partner refused. It may lower `filled` to the number the partner
// reports; a report outside 0 to the count keeps every record.
// Answers the records, none for a count of zero, or nothing when any step failed.
template <class Record, class AskCount, class AskFill>
std::optional<std::vector<Record>> countedFill(AskCount&& askCount, AskFill&& askFill, ZeroCount zero = ZeroCount::Done)
{
    int32_t count = 0;
    if (!askCount(count) || count < 0 || count > MAX_FILL_COUNT)
        return std::nullopt;
    std::vector<Record> records;
    if (count == 0 && zero == ZeroCount::Done)
        return records;
    try {
        records.assign(size_t(count), Record {});
    } catch (const std::bad_alloc&) {
        return std::nullopt;
    }
    int32_t filled = count;
    if (!askFill(records.data(), filled))
        return std::nullopt;
    if (filled >= 0 && filled < count)
        records.resize(size_t(filled));
    return records;
}
