// The date and time format language of message 3207.
#include "common_data/SharedHelpers.h"
#include "terminal/language/CoreTexts.h"
#include "terminal/language/DateFormat.h"

#include <gtest/gtest.h>

namespace {

// Builds a UTC moment, so the expected texts do not depend on the machine's time zone.
QDateTime at(int year, int month, int day, int hour = 0, int minute = 0, int second = 0)
{
    return QDateTime(QDate(year, month, day), QTime(hour, minute, second), Qt::UTC);
}

struct FormatCase {
    QDateTime value;
    const char* format;
    const char* expected;
};

class DateFormatTest : public ::testing::Test {
protected:
    // Registers the core texts in the fixture's translator and makes it the core's translator, so
    // month names come from it.
    void SetUp() override
    {
        Core::registerCoreTexts(translator);
        Core::setCoreTranslator(&translator);
    }
    // The pointer is cleared in TearDown because the member translator is destroyed after TearDown
    // runs.
    void TearDown() override { Core::setCoreTranslator(nullptr); }
    CTranslator translator;
};

TEST_F(DateFormatTest, FormatsTheTable)
{
    const QDateTime sample = at(2011, 3, 5, 7, 4, 9);
    // The recognised runs are d and dd, M to MMMM, yyyy, h and hh, mm and ss; any other letters
    // are copied as they are. A run longer than its longest form keeps the extra letters in front
    // as literals, so "ddd" gives "d" followed by "05".
    const FormatCase cases[] = {
        {sample, "dd.MM.yyyy hh:mm:ss", "05.03.2011 07:04:09"},
        {sample, "d.M.yyyy h:mm", "5.3.2011 7:04"},
        {sample, "d MMM yyyy", "5 Mar 2011"},
        {sample, "MMMM", "March"},
        {sample, "yy y yyy", "yy y yyy"},   // no two-digit year
        {sample, "h:m s", "7:m s"},         // no single-letter minute or second
        {sample, "ddd", "d05"},             // a longer run starts with copied letters
        {sample, "MMMMM", "MMarch"},
        {sample, "yyyyy", "y2011"},
        {sample, "hhh mmm sss", "h07 m04 s09"},
        {sample, "[dd/MM] at hh", "[05/03] at 07"},
        {at(2011, 5, 1), "MMM MMMM", "May May"},
        {at(2000, 1, 1), "dd.MM.yyyy hh:mm:ss h", "01.01.2000 00:00:00 0"}, // midnight
        {at(2012, 2, 29, 23, 59, 59), "d MMMM yyyy hh:mm:ss", "29 February 2012 23:59:59"}, // leap day
        {at(1969, 12, 31, 23, 0, 0), "dd.MM.yyyy hh", "31.12.1969 23"},                     // before 1970
        {at(987, 7, 14), "yyyy-MM-dd", "0987-07-14"},
        {at(2011, 12, 25), "d MMM", "25 Dec"},
        {sample, "", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Core::formatDateTime(c.value, QString::fromLatin1(c.format)), QString::fromUtf8(c.expected))
            << c.format;
}

TEST_F(DateFormatTest, InvalidMomentGivesEmptyText)
{
    // An invalid moment gives an empty text, even when the format has no fields in it.
    EXPECT_TRUE(Core::formatDateTime(QDateTime(), QStringLiteral("dd.MM.yyyy")).isEmpty());
    EXPECT_TRUE(Core::formatDateTime(QDateTime(), QStringLiteral("text")).isEmpty());
}

TEST_F(DateFormatTest, CharactersOutsideLatin1BecomeQuestionMarks)
{
    // '€' lies outside Latin-1 and becomes '?', while 'é' is in Latin-1 and stays.
    EXPECT_EQ(Core::formatDateTime(at(2011, 3, 5), QStringLiteral("d€é")), QStringLiteral("5?é"));
}

TEST_F(DateFormatTest, MonthNamesFollowTheLanguageInForce)
{
    // The long and short month names are looked up by key in the core translator. Adding the March
    // keys changes only March, so December keeps its default name.
    translator.AddText("CoreTranslate", "CO01MAR", QStringLiteral("Март"));
    translator.AddText("CoreTranslate", "CO00MAR", QStringLiteral("мар"));
    EXPECT_EQ(Core::formatDateTime(at(2011, 3, 5), QStringLiteral("d MMMM yyyy, d MMM")), QStringLiteral("5 Март 2011, 5 мар"));
    EXPECT_EQ(Core::longMonthName(3), QStringLiteral("Март"));
    EXPECT_EQ(Core::shortMonthName(12), QStringLiteral("Dec"));
    // A month number outside 1 to 12 gives an empty name.
    EXPECT_TRUE(Core::longMonthName(13).isEmpty());
}

// The seconds are reduced to their low 32 bits and read as unsigned. So -1 becomes 4294967295, and
// 2^32 + 86400 becomes 86400, which is one day after the epoch.
TEST_F(DateFormatTest, SecondsUseTheirLowThirtyTwoBitsUnsigned)
{
    const struct {
        qint64 seconds;
        const char* expected;
    } cases[] = {
        {0, "01.01.1970 00:00:00"},
        {1330560000, "01.03.2012 00:00:00"},           // the day after a leap day
        {1330559999, "29.02.2012 23:59:59"},            // a leap day
        {-1, "07.02.2106 06:28:15"},                    // 0xFFFFFFFF
        {(qint64(1) << 32) + 86400, "02.01.1970 00:00:00"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Core::formatTimeT(c.seconds, QStringLiteral("dd.MM.yyyy hh:mm:ss"), true), QString::fromLatin1(c.expected))
            << c.seconds;
}

TEST_F(DateFormatTest, TheFormatterRecordHandsOutCallbacksTheModulesCanCall)
{
    // A null record is answered with 1, and a filled record with 0.
    EXPECT_EQ(Core::getDateFormatter(nullptr), 1);
    DateFormatterRecord record {};
    ASSERT_EQ(Core::getDateFormatter(&record), 0);
    // The record holds the callbacks without their types, so each one is cast back to its function
    // type before it is called.
    auto formatDateTime = reinterpret_cast<CoreFormatDateTimeFn>(record.formatDateTime);
    auto formatTimeT = reinterpret_cast<CoreFormatTimeTFn>(record.formatTimeT);
    QString out;
    formatDateTime(at(2011, 3, 5, 7, 4, 9), QStringLiteral("d MMM yyyy h:mm"), out);
    EXPECT_EQ(out, QStringLiteral("5 Mar 2011 7:04"));
    // A zone with zero offset makes local time equal UTC. 86400 * 59 is 59 days after 1 January
    // 1970, which is 31 days of January plus 28 of February, so the result is 1 March.
    qputenv("TZ", "GST0"); // as in the program
    tzset();
    formatTimeT(86400 * 59, QStringLiteral("d MMMM yyyy hh:mm"), false, out);
    EXPECT_EQ(out, QStringLiteral("1 March 1970 00:00"));
}

// The time_t callback takes the caller's toUtc flag: in a zone three hours east of UTC the local
// form shows 03:00 and the UTC form 00:00.
TEST_F(DateFormatTest, TheTimeTCallbackHonoursItsUtcFlag)
{
    DateFormatterRecord record {};
    ASSERT_EQ(Core::getDateFormatter(&record), 0);
    auto formatTimeT = reinterpret_cast<CoreFormatTimeTFn>(record.formatTimeT);
    // The previous TZ is saved and put back before the checks run, so later tests see the original
    // zone. In the POSIX form, "XST-3" lies three hours east of UTC, and tzset makes the C library
    // read it again.
    const QByteArray zone = qgetenv("TZ");
    qputenv("TZ", "XST-3");
    tzset();
    QString local;
    QString utc;
    formatTimeT(86400 * 59, QStringLiteral("dd.MM.yyyy hh:mm"), false, local);
    formatTimeT(86400 * 59, QStringLiteral("dd.MM.yyyy hh:mm"), true, utc);
    qputenv("TZ", zone);
    tzset();
    EXPECT_EQ(local, QStringLiteral("01.03.1970 03:00"));
    EXPECT_EQ(utc, QStringLiteral("01.03.1970 00:00"));
}

} // namespace
