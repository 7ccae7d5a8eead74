// The versioned record file on outside bytes: the reader of versions 1 to 4, then the records
// written as version 4 must read back with the same shape.
#include "fuzz.h"

#include "tamveld/dealing/VersionedFile.h"

#include <QFile>
#include <QTemporaryDir>

#include <cstdlib>
#include <stdexcept>

namespace {

// What one read returns; the same three parts are filled by the first read and again from the
// written copy.
struct Records {
    FileProcess::VersionHeader header;
    FileProcess::NameSection names;
    FileProcess::SeriesSection series;
};

// Compares counts, not contents: names, labels and series, then per series its bars, entries and
// key, then the header's period letter, period count and header word.
bool sameShape(const Records& a, const Records& b)
{
    if (a.names.names.size() != b.names.names.size() || a.names.labels.size() != b.names.labels.size()
        || a.series.series.size() != b.series.series.size())
        return false;
    for (qsizetype i = 0; i < a.series.series.size(); ++i) {
        const auto& x = a.series.series[i];
        const auto& y = b.series.series[i];
        // Only the low 32 bits of the first read's key are compared, so a wider key must come back
        // as its low half.
        if (x.bars.size() != y.bars.size() || x.entries.size() != y.entries.size() || (x.key & 0xFFFFFFFF) != y.key)
            return false;
    }
    return a.header.periodLetter == b.header.periodLetter && a.header.periodCount == b.header.periodCount
        && a.header.headerWord == b.header.headerWord;
}

} // namespace

FUZZ_TARGET(versioned_file)
{
    // Created once per process; each input overwrites records.bin because of Truncate.
    static QTemporaryDir dir;
    if (!dir.isValid())
        return;
    static const QString path = dir.filePath(QStringLiteral("records.bin"));
    static const QString copyPath = dir.filePath(QStringLiteral("copy.bin"));
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return;
        file.write(reinterpret_cast<const char*>(data), qint64(size));
    }
    Records records;
    // A length_error from the reader counts as rejected input here, but on the written copy it
    // aborts.
    try {
        if (!FileProcess::ReadVersionedFile(path, records.header, records.names, records.series))
            return;
    } catch (const std::length_error&) {
        return;
    }
    // Each bar is taken by value, so advancing its fill state changes a copy and the records
    // written below stay as read.
    for (const auto& series : records.series.series)
        for (auto bar : series.bars) {
            FileProcess::AdvanceFillState(bar);
            (void)FileProcess::CurrentBarValue(bar);
        }

    // A refused write ends the run; once written, the copy must read back and keep the same shape.
    if (!FileProcess::WriteVersionedFile(copyPath, records.header, records.names, records.series))
        return;
    Records back;
    try {
        if (!FileProcess::ReadVersionedFile(copyPath, back.header, back.names, back.series))
            std::abort();
    } catch (const std::length_error&) {
        std::abort();
    }
    if (!sameShape(records, back))
        std::abort();
}
