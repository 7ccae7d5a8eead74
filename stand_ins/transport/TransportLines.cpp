#include "stand_ins/transport/TransportLines.h"

#include <QList>

#include <algorithm>
#include <cstring>

namespace standin {

namespace {

// The words after the keyword as integers, then the rest of the line as text.
bool splitLine(const QByteArray& line, int count, QList<int>& numbers, QString& text)
{
    // Everything up to the first blank is skipped as the keyword. With no blank nothing follows,
    // so any count above zero fails on the empty word.
    QByteArray rest = line.trimmed();
    const int keywordEnd = rest.indexOf(' ');
    rest = keywordEnd < 0 ? QByteArray() : rest.mid(keywordEnd + 1).trimmed();
    for (int i = 0; i < count; ++i) {
        const int end = rest.indexOf(' ');
        const QByteArray word = end < 0 ? rest : rest.left(end);
        bool ok = false;
        const int value = word.toInt(&ok);
        if (!ok)
            return false;
        numbers << value;
        // Trimming drops extra blanks between words, so "state 1  2 0 up" gives 1, 2, 0 and text
        // "up". Blanks inside the text stay as written.
        rest = end < 0 ? QByteArray() : rest.mid(end + 1).trimmed();
    }
    text = QString::fromUtf8(rest);
    return true;
}

void copyText(char16_t* field, size_t units, const QString& text)
{
    // At most units - 1 UTF-16 units are copied, so the terminating zero always fits.
    const size_t length = std::min(size_t(text.size()), units - 1);
    std::memcpy(field, text.utf16(), length * sizeof(char16_t));
    field[length] = 0;
}

} // namespace

TransportReport parseTransportLine(const QByteArray& line)
{
    const QByteArray trimmed = line.trimmed();
    if (trimmed.isEmpty() || trimmed.startsWith('#'))
        return NoReport {};
    QList<int> numbers;
    QString text;
    if (trimmed.startsWith("state ")) {
        if (!splitLine(trimmed, 3, numbers, text))
            return NoReport {QStringLiteral("a state line needs a server, a state and a sub-state")};
        bus::ConnectionStateRecord record {};
        record.server = numbers[0];
        record.state = numbers[1];
        record.subState = numbers[2];
        copyText(record.text, bus::CONNECTION_TEXT_UNITS, text);
        return record;
    }
    if (trimmed.startsWith("progress ")) {
        if (!splitLine(trimmed, 2, numbers, text))
            return NoReport {QStringLiteral("a progress line needs the empty flag and a percent")};
        bus::ProgressRecord record {};
        // Any nonzero flag is stored as 1. The percent is passed on unchecked.
        record.empty = numbers[0] != 0 ? 1 : 0;
        record.percent = numbers[1];
        copyText(record.label, sizeof(record.label) / sizeof(char16_t), text);
        return record;
    }
    if (trimmed.startsWith("server ")) {
        const QList<QByteArray> words = trimmed.simplified().split(' ');
        bool ok = false;
        // "server 0 Main host:443" gives result 0, name Main and address host:443. Any other word
        // count leaves ok false.
        const int result = words.size() == 4 ? words[1].toInt(&ok) : 0;
        if (!ok)
            return NoReport {QStringLiteral("a server line needs a result, a name and an address")};
        return ServerAnswer {words[2], words[3], result};
    }
    return NoReport {QStringLiteral("not a state, progress or server line")};
}

} // namespace standin
