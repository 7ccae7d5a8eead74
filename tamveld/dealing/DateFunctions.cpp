/*
 * Converts between 64-bit Unix seconds, OLE dates and QDateTime, does month and leap-year
 * arithmetic, and reads a period kind from a raw descriptor buffer. The local-time conversions go
 * through currentTime, localTime and makeTime, which wrap time, localtime_r and mktime so callers
 * work with 64-bit values. isTimeZoneGst0 reads TZ, falling back to the wide form from wideGetEnv.
 * The functions keep no state of their own, but the local-time ones depend on the process TZ
 * setting.
 */
#include "tamveld/dealing/DateFunctions.h"

#include <QDate>
#include <QString>
#include <QTime>

#include <cmath>
#include <cstdlib>
#include <cstring>

namespace Tamveld {

namespace {
constexpr double SecondsPerDay = 86400.0;
}

double oleDateFromTime(int64_t seconds)
{
    return static_cast<double>(seconds) / SecondsPerDay + OleDateOfEpoch;
}

int64_t timeFromOleDate(double oleDate)
{
    // Adding 0.5 before floor rounds to the nearest second, with halves going up, on both sides of
    // 1970: OLE 25569.5 gives 43200, and 25568.99999 gives -1 rather than 0.
    const double seconds = std::floor((oleDate - OleDateOfEpoch) * SecondsPerDay + 0.5);
    // 2^63 is exactly representable; anything outside [-2^63, 2^63) has no int64 form.
    constexpr double Limit = 9223372036854775808.0;
    // Casting NaN, an infinity or an out-of-range double to int64_t is undefined behaviour, so
    // those values return 0 before the cast.
    if (!std::isfinite(seconds) || seconds >= Limit || seconds < -Limit)
        return 0;
    return static_cast<int64_t>(seconds);
}

bool isLeapYear(int year)
{
    return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
}

int daysInMonth(int year, int month)
{
    static constexpr int Days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12)
        return 0;
    // February gains one day in leap years: daysInMonth(2024, 2) is 29, while daysInMonth(1900, 2)
    // is 28 because 1900 is divisible by 100 but not by 400.
    return Days[month - 1] + (month == 2 && isLeapYear(year) ? 1 : 0);
}

int daysInFirstMonths(int year, int count)
{
    int days = 0;
    // The bound of 12 keeps larger counts from running past the month table;
    // daysInFirstMonths(2023, 3) is 31 + 28 + 31 = 90.
    for (int month = 1; month <= count && month <= 12; ++month)
        days += daysInMonth(year, month);
    return days;
}

int periodFromDescriptor(const char* descriptor, int& count)
{
    int period = 0;
    if (descriptor) {
        switch (descriptor[765]) {
        case 'D': period = 3; break;
        case 'I': {
            int32_t value = 0;
            // memcpy reads the int32 at an unaligned offset in the host's byte order without
            // casting to a misaligned pointer.
            std::memcpy(&value, descriptor + 766, sizeof value);
            count = value;
            period = 2;
            break;
        }
        case 'M': period = 5; break;
        case 'W': period = 4; break;
        case 'Y': period = 6; break;
        default: period = 0;
        }
    }
    if (count == 0)
        count = 1;
    return period;
}

bool isTimeZoneGst0()
{
    // When the narrow TZ is set, it alone decides the answer.
    if (const char* tz = std::getenv("TZ"))
        return std::strcmp(tz, "GST0") == 0;
    const std::wstring wide = wideGetEnv("TZ");
    return wide == L"GST0";
}

int64_t timeFromDateTime(const QDateTime& dateTime)
{
    const QDate date = dateTime.date();
    const QTime time = dateTime.time();
    std::tm calendar{};
    calendar.tm_sec = time.second();
    calendar.tm_min = time.minute();
    calendar.tm_hour = time.hour();
    calendar.tm_mday = date.day();
    calendar.tm_mon = date.month() - 1;
    calendar.tm_year = (date.year() <= 1970 ? 1971 : date.year()) - 1900;
    calendar.tm_isdst = 0;
    int64_t seconds = makeTime(calendar);
    std::tm now{};
    if (localTime(currentTime(), now) && now.tm_isdst > 0)
        seconds += 3600;
    return seconds;
}

void normalizeSecondsMicroseconds(SecondsMicroseconds& value)
{
    // The % operator keeps the dividend's sign, so 2,500,000 microseconds become 2 seconds plus
    // 500,000, and -1,500,000 become -1 second plus -500,000.
    const int32_t remainder = value.microseconds % 1000000;
    value.seconds += (value.microseconds - remainder) / 1000000;
    value.microseconds = remainder;
}

int64_t currentTime()
{
    return static_cast<int64_t>(std::time(nullptr));
}

bool localTime(int64_t seconds, std::tm& out)
{
    const std::time_t t = static_cast<std::time_t>(seconds);
    // localtime_r writes into the caller's tm instead of a shared static buffer; a null result
    // gives false.
    return localtime_r(&t, &out) != nullptr;
}

int64_t makeTime(std::tm& calendar)
{
    return static_cast<int64_t>(std::mktime(&calendar));
}

std::wstring wideGetEnv(const char* name)
{
    // POSIX has one environment; its wide form is the narrow value decoded from the locale's UTF-8.
    const char* value = name ? std::getenv(name) : nullptr;
    if (!value)
        return std::wstring();
    // fromLocal8Bit decodes the bytes with the locale's encoding before widening, so a multi-byte
    // character becomes one character, not one wide unit per byte.
    return QString::fromLocal8Bit(value).toStdWString();
}

} // namespace Tamveld
