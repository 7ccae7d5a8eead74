/*
 * Tests the date helpers: conversion between Unix seconds and OLE dates (days as a double, with
 * day zero 25569 days before the Unix epoch), leap years and month lengths, reading a period and
 * count from a quote descriptor, TZ handling, and normalizing second and microsecond pairs.
 */
#include "tamveld/dealing/DateFunctions.h"

#include <QDateTime>

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>

using namespace Tamveld;

TEST(DateFunctions, OleDatesAndSecondsConvertBothWays)
{
    struct Case {
        const char* name;
        int64_t seconds;
        double ole;
    } cases[] = {
        {"epoch", 0, 25569.0},
        {"one day later", 86400, 25570.0},
        {"leap day 2012", 1330473600, 40968.0},
        {"last second of a leap day", 1330559999, 40968.99998842592},
        {"noon of the leap day 2000", 951825600, 36585.5},
        {"before 1970", -143465104, 23908.52425925926},
        {"one second before the epoch", -1, 25568.999988425927},
        {"OLE day zero", -2209161600, 0.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_DOUBLE_EQ(c.ole, oleDateFromTime(c.seconds));
        EXPECT_EQ(c.seconds, timeFromOleDate(oleDateFromTime(c.seconds)));
        // The back conversion must land on the exact second even when the day fraction is not
        // exact, as with 40968.99998842592.
        EXPECT_EQ(c.seconds, timeFromOleDate(c.ole));
    }
    EXPECT_EQ(43200, timeFromOleDate(25569.5));
}

TEST(DateFunctions, OleDatesWithoutSecondsFormGiveZero)
{
    // NaN, both infinities, and day counts whose seconds cannot fit in an int64 all give 0.
    for (double bad : {std::nan(""), std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
                       1e300, -1e300})
        EXPECT_EQ(0, timeFromOleDate(bad)) << bad;
}

TEST(DateFunctions, CalendarArithmetic)
{
    // Divisible by 4, except centuries not divisible by 400; negative years follow the same rule.
    const std::pair<int, bool> leap[] = {{2000, true}, {1900, false}, {2012, true}, {2013, false}, {-4, true}, {-100, false}};
    for (auto [year, isLeap] : leap)
        EXPECT_EQ(isLeap, isLeapYear(year)) << year;

    struct Month {
        int year, month, days;
    } months[] = {{2012, 2, 29}, {2013, 2, 28}, {2013, 4, 30}, {2013, 12, 31}, {2013, 0, 0}, {2013, 13, 0}};
    for (const auto& m : months)
        EXPECT_EQ(m.days, daysInMonth(m.year, m.month)) << m.year << "-" << m.month;

    struct First {
        int year, count, days;
    } firsts[] = {{2012, 2, 60}, {2013, 12, 365}, {2012, 12, 366}, {2013, 0, 0}, {2013, -3, 0}, {2013, 20, 365}};
    for (const auto& f : firsts)
        EXPECT_EQ(f.days, daysInFirstMonths(f.year, f.count)) << f.year << "/" << f.count;
}

TEST(DateFunctions, PeriodFromDescriptor)
{
    struct Case {
        char letter;
        int32_t word;
        int countIn;
        int period;
        int countOut;
    } cases[] = {
        {'I', 15, 0, 2, 15}, {'I', 0, 7, 2, 1}, {'D', 99, 0, 3, 1}, {'D', 0, 5, 3, 5},
        {'M', 0, 0, 5, 1},   {'W', 0, 2, 4, 2}, {'Y', 0, 0, 6, 1},  {'X', 15, 0, 0, 1},
    };
    for (const auto& c : cases) {
        std::array<char, 1284> descriptor{};
        descriptor[765] = c.letter;
        // The word follows the letter at offset 766, in the machine's byte order.
        std::memcpy(descriptor.data() + 766, &c.word, 4);
        int count = c.countIn;
        EXPECT_EQ(c.period, periodFromDescriptor(descriptor.data(), count)) << c.letter;
        EXPECT_EQ(c.countOut, count) << c.letter;
    }
    int count = 0;
    // A null descriptor counts as an unknown letter.
    EXPECT_EQ(0, periodFromDescriptor(nullptr, count));
    EXPECT_EQ(1, count);
}

TEST(DateFunctions, TimeZoneAndLocalConversions)
{
    const char* saved = std::getenv("TZ");
    // TZ is saved and restored because setenv and tzset change the whole process, which later
    // tests share.
    const std::string previous = saved ? saved : "";
    setenv("TZ", "GST0", 1);
    tzset();
    EXPECT_TRUE(isTimeZoneGst0());
    EXPECT_EQ(L"GST0", wideGetEnv("TZ"));

    const QDateTime in1965(QDate(1965, 3, 4), QTime(5, 6, 7));
    const QDateTime in1971(QDate(1971, 3, 4), QTime(5, 6, 7));
    EXPECT_EQ(timeFromDateTime(in1971), timeFromDateTime(in1965));
    // 1970 has 365 days and January and February 1971 have 59; with 3 more days that is 427 *
    // 86400 = 36892800, plus 5:06:07 (18367 s) = 36911167.
    EXPECT_EQ(36911167, timeFromDateTime(in1971)); // 1971-03-04 05:06:07 UTC
    EXPECT_EQ(1330473600, timeFromDateTime(QDateTime(QDate(2012, 2, 29), QTime(0, 0))));

    setenv("TZ", "UTC", 1);
    // Only the exact value "GST0" counts; both "UTC" and an unset TZ give false.
    EXPECT_FALSE(isTimeZoneGst0());
    unsetenv("TZ");
    EXPECT_FALSE(isTimeZoneGst0());
    if (saved)
        setenv("TZ", previous.c_str(), 1);
    tzset();
}

TEST(DateFunctions, NormalizeSecondsMicroseconds)
{
    struct Case {
        SecondsMicroseconds in, out;
    } cases[] = {
        {{10, 2500000}, {12, 500000}},
        {{10, -1500000}, {9, -500000}},
        {{0, 999999}, {0, 999999}},
        {{5, -1000000}, {4, 0}},
    };
    // Each case is a copy, so it can be normalized in place.
    for (auto c : cases) {
        normalizeSecondsMicroseconds(c.in);
        EXPECT_EQ(c.out.seconds, c.in.seconds);
        EXPECT_EQ(c.out.microseconds, c.in.microseconds);
    }
}
