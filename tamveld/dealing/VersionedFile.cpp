/*
 * Reads and writes the versioned record file through one QDataStream set up by prepareStream.
 * createVersion picks a CBaseVersion subclass from the leading format number. That subclass
 * supplies the header and bar forms, while the base class walks the name and series lists. Every
 * list count read goes through readCount, which weighs it against the bytes left at the fewest
 * bytes its items take. Writing always uses CVersionFour into memory, then hands the bytes to
 * Common::writeFileAtomically.
 */
#include "tamveld/dealing/VersionedFile.h"

#include "common_data/AtomicWrite.h"

#include <QBuffer>
#include <QFile>

#include <stdexcept>

namespace FileProcess {

namespace {

constexpr int kStreamVersion = 6; // Qt 3.3

// Reader and writer both set this, so bytes written here read back with the same sizes and byte
// order.
void prepareStream(QDataStream& stream)
{
    stream.setVersion(kStreamVersion);
    stream.setByteOrder(QDataStream::BigEndian);
}

// The fewest bytes an item of each list takes in a file (empty texts, empty lists).
constexpr qint64 kNameBytes = 4;
// Four empty texts at 4 bytes each plus the int32 word: 20.
constexpr qint64 kLabelBytes = 4 * 4 + 4;
// The key plus the entry and bar counts of an empty series: 12.
constexpr qint64 kSeriesBytes = 4 + 4 + 4;
// Three empty texts, the int32 stamp and the int32 flag: 20.
constexpr qint64 kEntryBytes = 3 * 4 + 4 + 4;
// The int32 placeholder, five floats, an empty name and the word: 32.
constexpr qint64 kFloatBarBytes = 4 + 5 * 4 + 4 + 4;
// The int64 stamp, five doubles, an empty name and the word: 56.
constexpr qint64 kDoubleBarBytes = 8 + 5 * 8 + 4 + 4;

// A list count, checked before anything is reserved against the bytes left.
qsizetype readCount(QDataStream& stream, qint64 itemBytes)
{
    qint32 count = 0;
    stream >> count;
    if (count < 0)
        throw std::length_error("versioned file: negative list count");
    const qint64 left = stream.device() ? stream.device()->bytesAvailable() : 0;
    // Both limits must be passed to throw. With 100 bytes left and 20-byte items, 5 fit: a count
    // of 500 still reads on because it is not above 1024, while 2000 throws.
    if (count > kCountReadPastEnd && count > left / itemBytes)
        throw std::length_error("versioned file: list count beyond the end of the file");
    return count;
}

// A stamp or key stored as its low 32 bits; the high bits read as 0.
qint64 readLow32(QDataStream& stream)
{
    // Read unsigned, then widened, so the value never comes back negative.
    quint32 value = 0;
    stream >> value;
    return qint64(value);
}

void writeLow32(QDataStream& stream, qint64 value)
{
    // Only the low 32 bits reach the file: 0x100000005 is written as 5.
    stream << quint32(quint64(value) & 0xFFFFFFFFu);
}

float readFloat(QDataStream& stream)
{
    float value = 0.0f;
    stream >> value;
    return value;
}

template <class Item, class ReadItem>
void appendItems(QDataStream& stream, QList<Item>& items, qint64 itemBytes, ReadItem readItem)
{
    const qsizetype count = readCount(stream, itemBytes);
    // The reserve happens only after readCount has accepted the count, and the list is appended
    // to, never cleared.
    items.reserve(items.size() + count);
    for (qsizetype i = 0; i < count; ++i) {
        Item item;
        readItem(item);
        items.append(std::move(item));
    }
}

} // namespace

qint64 CVersionOne::BarBytes() const
{
    return kFloatBarBytes;
}

qint64 CVersionFour::BarBytes() const
{
    return kDoubleBarBytes;
}

QDataStream& operator<<(QDataStream& stream, const LabelRecord& label)
{
    return stream << label.text1 << label.text2 << label.text3 << label.text4 << qint32(label.word);
}

QDataStream& operator>>(QDataStream& stream, LabelRecord& label)
{
    return stream >> label.text1 >> label.text2 >> label.text3 >> label.text4 >> label.word;
}

QDataStream& operator<<(QDataStream& stream, const EntryRecord& entry)
{
    stream << entry.text1 << entry.text2 << entry.text3;
    // The field order here must match the reader below: texts, stamp, flag; extra is not written.
    writeLow32(stream, entry.stamp);
    return stream << qint32(entry.flag ? 1 : 0);
}

QDataStream& operator>>(QDataStream& stream, EntryRecord& entry)
{
    stream >> entry.text1 >> entry.text2 >> entry.text3;
    entry.stamp = readLow32(stream);
    qint32 flag = 0;
    stream >> flag;
    // Any nonzero flag reads true; the writer stores only 1 or 0.
    entry.flag = flag != 0;
    return stream;
}

// ---- sections common to every version ----------------------------------------------------------

void CBaseVersion::ReadNames(NameSection& names)
{
    // Names come before labels, the same order WriteNames uses.
    appendItems(m_stream, names.names, kNameBytes, [this](QString& name) { m_stream >> name; });
    appendItems(m_stream, names.labels, kLabelBytes, [this](LabelRecord& label) { m_stream >> label; });
}

void CBaseVersion::WriteNames(const NameSection& names)
{
    m_stream << qint32(names.names.size());
    for (const QString& name : names.names)
        m_stream << name;
    m_stream << qint32(names.labels.size());
    for (const LabelRecord& label : names.labels)
        m_stream << label;
}

void CBaseVersion::ReadSeries(SeriesSection& section)
{
    appendItems(m_stream, section.series, kSeriesBytes, [this](Series& series) {
        series.key = readLow32(m_stream);
        appendItems(m_stream, series.entries, kEntryBytes, [this](EntryRecord& entry) { m_stream >> entry; });
        // Bars are weighed by the version's BarBytes, so the count check uses 32 bytes per bar for
        // versions 1 to 3 and 56 for version 4.
        appendItems(m_stream, series.bars, BarBytes(), [this](BarRecord& bar) { ReadBar(bar); });
    });
}

void CBaseVersion::WriteSeries(const SeriesSection& section)
{
    m_stream << qint32(section.series.size());
    for (const Series& series : section.series) {
        writeLow32(m_stream, series.key);
        m_stream << qint32(series.entries.size());
        for (const EntryRecord& entry : series.entries)
            m_stream << entry;
        m_stream << qint32(series.bars.size());
        for (const BarRecord& bar : series.bars)
            WriteBar(bar);
    }
}

// ---- version 1 (and 2) -------------------------------------------------------------------------

void CVersionOne::ReadHeader(VersionHeader& header)
{
    header.firstStamp = readLow32(m_stream);
    header.secondStamp = readLow32(m_stream);
    // Versions 1 and 2 hold no period, so every read sets 'I', 10 and word 0.
    header.periodLetter = 'I';
    header.periodCount = 10;
    header.headerWord = 0;
}

void CVersionOne::WriteHeader(const VersionHeader& header)
{
    // The period letter, count and header word are not written in this form.
    writeLow32(m_stream, header.firstStamp);
    writeLow32(m_stream, header.secondStamp);
}

void CVersionOne::ReadBar(BarRecord& bar)
{
    qint32 noStamp = 0;
    // The int32 placeholder is read and dropped; these bars have no stamp.
    m_stream >> noStamp;
    bar.stamp = 0;
    bar.value1 = readFloat(m_stream);
    bar.value2 = readFloat(m_stream);
    bar.value3 = readFloat(m_stream);
    bar.value4 = readFloat(m_stream);
    bar.value5 = readFloat(m_stream);
    m_stream >> bar.name >> bar.word;
    bar.fillState = 0;
}

void CVersionOne::WriteBar(const BarRecord& bar)
{
    // Values narrow to float here, so this form keeps only float precision and drops the stamp.
    m_stream << qint32(0) << float(bar.value1) << float(bar.value2) << float(bar.value3) << float(bar.value4)
             << float(bar.value5) << bar.name << qint32(bar.word);
}

// ---- version 3 ---------------------------------------------------------------------------------

void CVersionThree::ReadHeader(VersionHeader& header)
{
    header.firstStamp = readLow32(m_stream);
    header.secondStamp = readLow32(m_stream);
    qint8 letter = 0;
    // The letter travels as a single signed byte; the count and the word are int32.
    m_stream >> letter >> header.periodCount >> header.headerWord;
    header.periodLetter = char(letter);
}

void CVersionThree::WriteHeader(const VersionHeader& header)
{
    writeLow32(m_stream, header.firstStamp);
    writeLow32(m_stream, header.secondStamp);
    m_stream << qint8(header.periodLetter) << qint32(header.periodCount) << qint32(header.headerWord);
}

// ---- version 4 ---------------------------------------------------------------------------------

void CVersionFour::ReadBar(BarRecord& bar)
{
    // The stamp is read as a full 64-bit value, unlike the header stamps and the series keys.
    m_stream >> bar.stamp >> bar.value1 >> bar.value2 >> bar.value3 >> bar.value4 >> bar.value5 >> bar.name
        >> bar.word;
    bar.fillState = 0;
}

void CVersionFour::WriteBar(const BarRecord& bar)
{
    m_stream << qint64(bar.stamp) << bar.value1 << bar.value2 << bar.value3 << bar.value4 << bar.value5 << bar.name
             << qint32(bar.word);
}

// ---- files -------------------------------------------------------------------------------------

std::shared_ptr<CBaseVersion> createVersion(qint32 formatVersion, QDataStream& stream)
{
    // The returned object holds a reference to stream, so it must not outlive that stream.
    switch (formatVersion) {
    case 1:
    case 2:
        return std::make_shared<CVersionOne>(stream);
    case 3:
        return std::make_shared<CVersionThree>(stream);
    case 4:
        return std::make_shared<CVersionFour>(stream);
    default:
        return nullptr;
    }
}

bool WriteVersionedFile(const QString& path, const VersionHeader& header, const NameSection& names,
                        const SeriesSection& series)
{
    QByteArray bytes;
    {
        // The whole file is built in memory first; the block closes stream and buffer before the
        // bytes are handed on.
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QDataStream stream(&buffer);
        prepareStream(stream);
        stream << kWrittenFormatVersion;
        CVersionFour version(stream);
        version.WriteHeader(header);
        version.WriteNames(names);
        version.WriteSeries(series);
        // Checked after all sections, so a failure in any of them stops the write.
        if (stream.status() != QDataStream::Ok)
            return false;
    }
    return Common::writeFileAtomically(path, bytes);
}

bool ReadVersionedFile(const QString& path, VersionHeader& header, NameSection& names, SeriesSection& series)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    QDataStream stream(&file);
    prepareStream(stream);
    qint32 formatVersion = 0;
    // An unreadable or empty file leaves formatVersion at 0, which createVersion rejects.
    stream >> formatVersion;
    const std::shared_ptr<CBaseVersion> version = createVersion(formatVersion, stream);
    if (!version)
        return false;
    // From here a short file does not stop reading; only readCount's std::length_error leaves
    // early, otherwise the result is true.
    version->ReadHeader(header);
    version->ReadNames(names);
    version->ReadSeries(series);
    return true;
}

// ---- bars and series ---------------------------------------------------------------------------

void AdvanceFillState(BarRecord& bar)
{
    // Each step sets one more low bit: 0, 1, 3, 7, 15; four steps complete a bar.
    switch (bar.fillState) {
    case 0: bar.fillState = 1; break;
    case 1: bar.fillState = 3; break;
    case 3: bar.fillState = 7; break;
    case 7: bar.fillState = 15; break;
    default: break;
    }
}

bool IsBarComplete(const BarRecord& bar)
{
    return bar.fillState == 15;
}

double CurrentBarValue(const BarRecord& bar)
{
    switch (bar.fillState) {
    case 0: return bar.value1;
    case 1: return bar.value2;
    case 3: return bar.value3;
    default: return bar.value4;
    }
}

bool SeriesKeyLess(const Series& a, const Series& b)
{
    return a.key < b.key;
}

bool IsSeriesEmpty(const Series& series)
{
    // A series counts as empty only when it has neither bars nor entries; its key is not
    // considered.
    return series.bars.isEmpty() && series.entries.isEmpty();
}

} // namespace FileProcess
