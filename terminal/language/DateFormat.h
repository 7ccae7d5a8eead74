// The core's date and time formatting, handed to the modules as two plain functions (3207).
//
// Format tokens, tried in this order at each position; a token matches only when the letter
// after it differs: d dd M MM MMM MMMM yyyy h hh mm ss. Every other character is copied, so
// "yy", a lone "m" or "s" stay as letters and "ddd" gives "d" and the two-digit day. Month names
// are the core texts "CO00JAN".."CO00DEC" (short) and "CO01JAN".."CO01DEC" (long) of the
// language in force.
#pragma once

#include "common_data/CoreMessages.h"

#include <QDateTime>
#include <QString>

#include <functional>

namespace Core {

QString formatDateTime(const QDateTime& value, const QString& format);
// Seconds since 1970-01-01 00:00 UTC; only the low 32 bits count, as an unsigned number.
QString formatTimeT(qint64 seconds, const QString& format, bool toUtc);
QString shortMonthName(int month);
QString longMonthName(int month);

// One token of the format language: a run of one letter of a given length.
struct DateFormatToken {
    char letter;
    int length;
    std::function<QString(const QDateTime&)> output;
    // The text from the position holds the run and the next character is not the letter.
    bool Matches(const QByteArray& format, qsizetype position) const;
};
const std::vector<DateFormatToken>& dateFormatTokens();

// The callbacks of 3207 (the signatures the modules call).
void coreFormatDateTime(const QDateTime& value, const QString& format, QString& out);
void coreFormatTimeT(qint64 seconds, const QString& format, bool toUtc, QString& out);
// 3207 worker: 1 for a null record, else both pointers and 0.
int getDateFormatter(DateFormatterRecord* record);

} // namespace Core
