// Calendar arithmetic and conversions between time_t seconds (UTC), OLE automation dates (days
// since 1899-12-30, the fraction the time of day) and QDateTime. The process runs with TZ=GST0.
#pragma once

#include <QDateTime>

#include <cstdint>
#include <ctime>
#include <string>

namespace Tamveld {

// OLE date of 1970-01-01 00:00:00.
constexpr double OleDateOfEpoch = 25569.0;

double oleDateFromTime(int64_t seconds);
// The nearest whole second of the OLE date, before 1970 as after; 0 for a value that is not a
// finite date within the range of 64-bit seconds.
int64_t timeFromOleDate(double oleDate);

bool isLeapYear(int year);
// Days of a month 1 to 12; 0 for any other month.
int daysInMonth(int year, int month);
// Days of the first count months of the year; 0 for a count of 0 or less, counts above 12 as 12.
int daysInFirstMonths(int year, int count);

// Period kind from the letter at byte 765 of a 1284-byte instrument descriptor: D 3, I 2 (count
// from the int32 at byte 766), M 5, W 4, Y 6, any other 0. A count of 0 becomes 1. A null
// descriptor gives 0.
int periodFromDescriptor(const char* descriptor, int& count);

// True when the environment variable TZ is "GST0".
bool isTimeZoneGst0();

// Seconds of the QDateTime's fields read as local time; years up to 1970 are taken as 1971, and an
// hour is added while the current local time is in daylight saving time.
int64_t timeFromDateTime(const QDateTime& dateTime);

struct SecondsMicroseconds {
    int32_t seconds;
    int32_t microseconds;
};
// Moves whole millions of microseconds into the seconds (the remainder keeps its sign).
void normalizeSecondsMicroseconds(SecondsMicroseconds& value);

// Thin wrappers over the C library with 64-bit times.
int64_t currentTime();
bool localTime(int64_t seconds, std::tm& out);
int64_t makeTime(std::tm& calendar);
// The environment variable as a wide text; empty when it is not set.
std::wstring wideGetEnv(const char* name);

} // namespace Tamveld
