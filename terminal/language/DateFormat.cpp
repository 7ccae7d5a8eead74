/*
 * Formats dates with a small token language shared by the core and the modules. formatDateTime
 * reads the format as Latin-1 bytes and, at each position, tries the shared token table in order.
 * The first token that matches emits its output; otherwise the character is copied as it is. Month
 * tokens fetch translated names through the core texts, so the output follows the language in
 * force. formatTimeT first turns a 32-bit epoch count into a QDateTime, and getDateFormatter gives
 * modules both wrappers as integer-cast function addresses.
 */
#include "terminal/language/DateFormat.h"

#include "common_data/SharedHelpers.h"
#include "terminal/language/CoreTexts.h"

#include <type_traits>
#include <vector>

namespace Core {

// These checks pin both wrappers to the callback types the modules call through, so the casts in
// getDateFormatter hand out addresses of the expected signature.
static_assert(std::is_same_v<decltype(&coreFormatDateTime), CoreFormatDateTimeFn>);
static_assert(std::is_same_v<decltype(&coreFormatTimeT), CoreFormatTimeTFn>);

namespace {

const char* const kMonthKeys[] = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN", "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};

QString twoDigits(int value)
{
    return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0'));
}

// Month 3 with prefix "CO00" gives key "CO00MAR". A month outside 1..12 returns an empty string
// without any lookup.
QString monthName(const char* prefix, int month)
{
    if (month < 1 || month > 12)
        return QString();
    const QByteArray key = QByteArray(prefix) + kMonthKeys[month - 1];
    return translateCoreText(key.constData());
}

std::vector<DateFormatToken> buildTokens()
{
    using DT = const QDateTime&;
    return {
        {'d', 1, [](DT v) { return QString::number(v.date().day()); }},
        {'d', 2, [](DT v) { return twoDigits(v.date().day()); }},
        {'M', 1, [](DT v) { return QString::number(v.date().month()); }},
        {'M', 2, [](DT v) { return twoDigits(v.date().month()); }},
        {'M', 3, [](DT v) { return shortMonthName(v.date().month()); }},
        {'M', 4, [](DT v) { return longMonthName(v.date().month()); }},
        {'y', 4, [](DT v) { return QStringLiteral("%1").arg(v.date().year(), 4, 10, QLatin1Char('0')); }},
        {'h', 1, [](DT v) { return QString::number(v.time().hour()); }},
        {'h', 2, [](DT v) { return twoDigits(v.time().hour()); }},
        {'m', 2, [](DT v) { return twoDigits(v.time().minute()); }},
        {'s', 2, [](DT v) { return twoDigits(v.time().second()); }},
    };
}

} // namespace

// For "dd.MM", the token ('d', 2) at position 0 sees two 'd's followed by '.', so it matches. The
// token ('d', 1) fails there because the next character is also 'd'.
bool DateFormatToken::Matches(const QByteArray& format, qsizetype position) const
{
    // Fails when fewer than length characters remain, so the reads below stay inside the format.
    if (format.size() - position < length)
        return false;
    for (int i = 0; i < length; ++i)
        if (format.at(position + i) != letter)
            return false;
    return position + length >= format.size() || format.at(position + length) != letter;
}

const std::vector<DateFormatToken>& dateFormatTokens()
{
    // Built once on first use, with thread-safe static initialisation, and shared by every later
    // call.
    static const std::vector<DateFormatToken> tokens = buildTokens();
    return tokens;
}

QString shortMonthName(int month)
{
    return monthName("CO00", month);
}

QString longMonthName(int month)
{
    return monthName("CO01", month);
}

QString formatDateTime(const QDateTime& value, const QString& format)
{
    // An invalid QDateTime yields an empty string whatever the format.
    if (!value.isValid())
        return QString();
    const QByteArray text = format.toLatin1(); // characters outside Latin-1 become "?"
    QString result;
    qsizetype position = 0;
    while (position < text.size()) {
        bool matched = false;
        for (const DateFormatToken& token : dateFormatTokens()) {
            if (token.Matches(text, position)) {
                result += token.output(value);
                position += token.length;
                matched = true;
                break;
            }
        }
        if (!matched) {
            // The byte is widened as unsigned, so Latin-1 characters above 127 come back
            // unchanged.
            result += QChar(uchar(text.at(position)));
            ++position;
        }
    }
    return result;
}

QString formatTimeT(qint64 seconds, const QString& format, bool toUtc)
{
    // Only the low 32 bits are kept, as an unsigned number. -1 becomes 4294967295 seconds, and
    // 2^32 + 5 becomes 5.
    const quint32 low = quint32(quint64(seconds) & 0xFFFFFFFFu);
    // The count is read as local time; toUtc converts the result to UTC before formatting.
    QDateTime value = QDateTime::fromSecsSinceEpoch(qint64(low), Qt::LocalTime);
    if (toUtc)
        value = value.toUTC();
    return formatDateTime(value, format);
}

void coreFormatDateTime(const QDateTime& value, const QString& format, QString& out)
{
    out = formatDateTime(value, format);
}

void coreFormatTimeT(qint64 seconds, const QString& format, bool toUtc, QString& out)
{
    out = formatTimeT(seconds, format, toUtc);
}

int getDateFormatter(DateFormatterRecord* record)
{
    if (!record)
        return 1;
    record->formatDateTime = reinterpret_cast<intptr_t>(&coreFormatDateTime);
    record->formatTimeT = reinterpret_cast<intptr_t>(&coreFormatTimeT);
    return 0;
}

} // namespace Core
