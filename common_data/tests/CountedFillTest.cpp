// The count-and-fill reader: the bounds of a count, a zero count, failures and short fills.
#include "common_data/CountedFill.h"

#include <gtest/gtest.h>

namespace {

// One scenario for countedFill. It sets what the count and fill callbacks answer and report,
// whether a fill should be asked for, and the expected length of the list.
struct Case {
    const char* name;
    bool countAnswered;
    int32_t count;
    ZeroCount zero;
    bool fillAnswered;
    int32_t reported; // what the partner says it filled; -2: says nothing
    bool fillAsked;
    int expected;     // -1: no list at all
};

// A count is accepted only from 0 up to MAX_FILL_COUNT. A refused, negative or oversized count
// fails without asking for a fill. A zero count gives an empty list at once under Done, while
// AskFill still asks and fails if the fill is refused.
TEST(CountedFill, ReadsOnlyWhatABoundedCountAllows)
{
    const Case cases[] = {
        {"count refused", false, 3, ZeroCount::Done, true, -2, false, -1},
        {"negative count", true, -1, ZeroCount::Done, true, -2, false, -1},
        {"count above the bound", true, MAX_FILL_COUNT + 1, ZeroCount::Done, true, -2, false, -1},
        {"count at the bound", true, MAX_FILL_COUNT, ZeroCount::Done, true, -2, true, MAX_FILL_COUNT},
        {"zero, done", true, 0, ZeroCount::Done, true, -2, false, 0},
        {"zero, fill asked", true, 0, ZeroCount::AskFill, true, -2, true, 0},
        {"zero, fill refused", true, 0, ZeroCount::AskFill, false, -2, true, -1},
        {"fill refused", true, 3, ZeroCount::Done, false, -2, true, -1},
        {"whole fill", true, 3, ZeroCount::Done, true, 3, true, 3},
        {"short fill", true, 3, ZeroCount::Done, true, 1, true, 1},
        {"report above the room", true, 3, ZeroCount::Done, true, 7, true, 3},
        {"negative report", true, 3, ZeroCount::Done, true, -5, true, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        bool asked = false;
        int32_t room = -1;
        // The count callback sets the count and says whether it answered. The fill callback gets a
        // zeroed buffer with filled set to its room, writes 1, 2, 3 and so on, and may overwrite
        // filled with its report.
        const auto records = countedFill<int64_t>(
            [&](int32_t& count) {
                count = c.count;
                return c.countAnswered;
            },
            [&](int64_t* into, int32_t& filled) {
                asked = true;
                room = filled;
                for (int32_t i = 0; i < filled; ++i)
                    EXPECT_EQ(into[i], 0); // handed over zeroed
                for (int32_t i = 0; i < filled; ++i)
                    into[i] = i + 1;
                // A value of -2 leaves filled at the room, so the whole buffer counts.
                if (c.reported != -2)
                    filled = c.reported;
                return c.fillAnswered;
            },
            c.zero);
        EXPECT_EQ(asked, c.fillAsked);
        if (asked) {
            // The room offered equals the count: 3 for "whole fill", and 0 when a zero count still
            // asks for a fill.
            EXPECT_EQ(room, c.count);
        }
        // A short report trims the list. With count 3 and report 1, only the value 1 remains.
        // Reports of 7 or -5 are ignored, and all three values stay.
        ASSERT_EQ(records.has_value(), c.expected >= 0);
        if (!records)
            continue;
        ASSERT_EQ(int(records->size()), c.expected);
        for (size_t i = 0; i < records->size(); ++i)
            EXPECT_EQ((*records)[i], int64_t(i + 1));
    }
}

} // namespace
