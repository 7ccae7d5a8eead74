// The versioned record file: a format version (1 to 4), a header with two stamps and a period, a
// name section and a section of series made of entries and bars of five values.
//
// Encoding: one QDataStream at stream version 6 (Qt 3.3), big-endian. int32 4 bytes, int64 8,
// float 4 and double 8 (IEEE 754), a byte as is; a text is a 4-byte byte count (0xFFFFFFFF for a
// null text) and UTF-16BE units; a list is a 4-byte count and its items.
//
//   format version                int32
//   header    v1/v2               first stamp, second stamp as int32 (low 32 bits)
//             v3/v4               the same, then period letter (byte), period count, header word
//   names                         count, texts
//   labels                        count, then four texts and an int32 each
//   series                        count, then per series:
//     key                         int32 (low 32 bits)
//     entries                     count, then three texts, stamp int32 (low 32 bits), flag int32
//     bars                        count, then per bar:
//       v1/v3                     int32 0 (no stamp), five floats, name, word
//       v4                        stamp int64, five doubles, name, word
//
// Version 2 reads like version 1. The writer always writes version 4. Stamps and keys stored as
// int32 read back with the high 32 bits 0 (a stamp of -1 reads 4294967295).
//
// A list count is checked before anything is reserved or appended: a negative count, or one that
// the bytes left cannot hold (at the fewest bytes an item of that list takes, at least 4) and that
// is larger than kCountReadPastEnd, raises std::length_error out of the reader; the records keep
// what was read before. A file merely shorter than a small count reads on: the values past its
// end are 0, empty texts and 0.0.
#pragma once

#include <QDataStream>
#include <QList>
#include <QString>

#include <cstdint>
#include <memory>

namespace FileProcess {

struct VersionHeader {
    qint64 firstStamp = 0;
    qint64 secondStamp = 0;
    char periodLetter = 0;
    qint32 periodCount = 0;
    qint32 headerWord = 0;
    bool operator==(const VersionHeader&) const = default;
};

struct LabelRecord {
    QString text1;
    QString text2;
    QString text3;
    QString text4;
    qint32 word = 0;
    bool operator==(const LabelRecord&) const = default;
};

struct NameSection {
    QList<LabelRecord> labels;
    QList<QString> names;
};

struct EntryRecord {
    QString text1;
    QString text2;
    QString text3;
    qint64 stamp = 0;
    bool flag = false;
    char extra = 0; // no file holds it
    bool operator==(const EntryRecord&) const = default;
};

struct BarRecord {
    QString name;
    qint32 word = 0;
    qint64 stamp = 0;
    double value1 = 0.0;
    double value2 = 0.0;
    double value3 = 0.0;
    double value4 = 0.0;
    double value5 = 0.0;
    qint32 fillState = 0; // never stored; 0 after reading
    bool operator==(const BarRecord&) const = default;
};

struct Series {
    QList<BarRecord> bars;
    QList<EntryRecord> entries;
    qint64 key = 0;
};

struct SeriesSection {
    QList<Series> series;
};

// Largest count read on past the end of a short file.
inline constexpr qint64 kCountReadPastEnd = 1024;
// The version the writer writes.
inline constexpr qint32 kWrittenFormatVersion = 4;

// The records of one format version on a stream.
class CBaseVersion {
public:
    explicit CBaseVersion(QDataStream& stream) : m_stream(stream) {}
    virtual ~CBaseVersion() = default;
    virtual void ReadHeader(VersionHeader& header) = 0;
    virtual void ReadNames(NameSection& names);
    virtual void ReadSeries(SeriesSection& series);
    virtual void WriteHeader(const VersionHeader& header) = 0;
    virtual void WriteNames(const NameSection& names);
    virtual void WriteSeries(const SeriesSection& series);

protected:
    virtual void ReadBar(BarRecord& bar) = 0;
    virtual void WriteBar(const BarRecord& bar) = 0;
    // The fewest bytes a bar takes in this version's form.
    virtual qint64 BarBytes() const = 0;
    QDataStream& m_stream;
};

// Versions 1 and 2: stamps only in the header, float bars without a stamp.
class CVersionOne : public CBaseVersion {
public:
    using CBaseVersion::CBaseVersion;
    void ReadHeader(VersionHeader& header) override;
    void WriteHeader(const VersionHeader& header) override;

protected:
    void ReadBar(BarRecord& bar) override;
    void WriteBar(const BarRecord& bar) override;
    qint64 BarBytes() const override;
};

// Version 3: the full header, float bars without a stamp.
class CVersionThree : public CVersionOne {
public:
    using CVersionOne::CVersionOne;
    void ReadHeader(VersionHeader& header) override;
    void WriteHeader(const VersionHeader& header) override;
};

// Version 4: the full header, double bars with their 64-bit stamp.
class CVersionFour : public CVersionThree {
public:
    using CVersionThree::CVersionThree;

protected:
    void ReadBar(BarRecord& bar) override;
    void WriteBar(const BarRecord& bar) override;
    qint64 BarBytes() const override;
};

// The version object of a format version; null for an unknown one.
std::shared_ptr<CBaseVersion> createVersion(qint32 formatVersion, QDataStream& stream);

// Writes version 4 to path, replacing the file atomically. False when nothing was written (the
// old file stays as it was).
bool WriteVersionedFile(const QString& path, const VersionHeader& header, const NameSection& names,
                        const SeriesSection& series);

// Reads a file of version 1 to 4 into the records: the header is overwritten, names, labels and
// series are appended. False when the file cannot be opened or its version is unknown (nothing
// changed). Raises std::length_error on a count the file cannot hold.
bool ReadVersionedFile(const QString& path, VersionHeader& header, NameSection& names, SeriesSection& series);

// Fill state of a bar: 0 -> 1 -> 3 -> 7 -> 15; any other value stays.
void AdvanceFillState(BarRecord& bar);
bool IsBarComplete(const BarRecord& bar);
// value1 for state 0, value2 for 1, value3 for 3, value4 for any other state.
double CurrentBarValue(const BarRecord& bar);

bool SeriesKeyLess(const Series& a, const Series& b);
bool IsSeriesEmpty(const Series& series);

// The version-independent records.
QDataStream& operator<<(QDataStream& stream, const LabelRecord& label);
QDataStream& operator>>(QDataStream& stream, LabelRecord& label);
QDataStream& operator<<(QDataStream& stream, const EntryRecord& entry);
QDataStream& operator>>(QDataStream& stream, EntryRecord& entry);

} // namespace FileProcess
