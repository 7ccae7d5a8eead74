// "instruments.dat" on outside bytes: the file reader, the header reader and the catalogue merge
// with the built-in instruments. What was read is written to a second file and must read back as
// the same records.
#include "fuzz.h"

#include "tamveld/dealing/InstrumentFile.h"
#include "tamveld/dealing/ServersInstrument.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdlib>
#include <memory>

namespace {

// The four lists that ReadFile fills and UpdateFile writes. Each one starts as a fresh empty
// object, so a new Records holds nothing from an earlier input.
struct Records {
    std::shared_ptr<FileProcess::Header> header = std::make_shared<FileProcess::Header>();
    std::shared_ptr<FileProcess::InstrumentList> instruments = std::make_shared<FileProcess::InstrumentList>();
    std::shared_ptr<FileProcess::AssetList> assets = std::make_shared<FileProcess::AssetList>();
    std::shared_ptr<FileProcess::GroupList> groups = std::make_shared<FileProcess::GroupList>();
};

// This returns false only for a version error or an instruments-file exception. Any other
// exception passes through to the fuzzer.
bool read(const QString& path, Records& records)
{
    try {
        FileProcess::ReadFile(path, records.header, records.instruments, records.assets, records.groups);
        return true;
    } catch (const FileProcess::CurrentVersion::VersionError&) {
    } catch (const FileProcess::InstrumetsDatException&) {
    }
    return false;
}

// The lists must have the same count and match entry by entry, in order, on language id and alias.
// The same entries in a different order count as different.
bool sameDescriptions(const FileProcess::DescriptionList& a, const FileProcess::DescriptionList& b)
{
    if (a.Items.size() != b.Items.size())
        return false;
    for (qsizetype i = 0; i < a.Items.size(); ++i)
        if (a.Items[i].LangId != b.Items[i].LangId || a.Items[i].Alias != b.Items[i].Alias)
            return false;
    return true;
}

} // namespace

FUZZ_TARGET(instruments_file)
{
    // These statics are set up once per process and shared by every input. Only the file contents
    // change between runs.
    static QTemporaryDir dir;
    if (!dir.isValid())
        return;
    static const QString folder = dir.path();
    static const QString path = dir.filePath(QLatin1String(FileProcess::InstrumentsFileName));
    // The comma expression runs mkpath first and discards its result. Its value is the path of the
    // copy folder.
    static const QString copyFolder = (QDir(folder).mkpath(QStringLiteral("copy")), dir.filePath(QStringLiteral("copy")));
    static const QString copyPath = copyFolder + QLatin1Char('/') + QLatin1String(FileProcess::InstrumentsFileName);
    {
        // The file closes at the end of this block, so the readers below see every input byte.
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return;
        file.write(reinterpret_cast<const char*>(data), qint64(size));
    }

    // Only a version error is caught here. Any other exception from the header reader ends the
    // run.
    try {
        (void)FileProcess::ReadHeaderNumber(path);
    } catch (const FileProcess::CurrentVersion::VersionError&) {
    }

    Records records;
    const bool readable = read(path, records);

    // The built-in catalogue is built and filled whether or not the input was readable.
    Tamveld::InstrumentVector catalogue = Tamveld::createDefaultInstrumentList(folder);
    for (const Tamveld::InstrumentPtr& instrument : catalogue) {
        char info[Tamveld::INSTRUMENT_INFO_RECORD_SIZE] {};
        instrument->FillInfoRecord(info);
        char descriptor[1284];
        instrument->FillQuoteDescriptor(descriptor);
        QString first, second;
        instrument->GetCurrencyPair(first, second);
        (void)instrument->GetPrecision();
    }
    if (!readable)
        return;

    for (const auto& asset : records.assets->Items)
        (void)FileProcess::DescriptionText(asset.Descriptions, 1, asset.Id);
    for (const auto& group : records.groups->Items)
        (void)FileProcess::DescriptionText(group.Descriptions, 0, group.Id);

    // The records write out and read back as they were.
    QFile::remove(copyPath);
    // Any earlier copy was removed just above, so an unreadable leftover from another input cannot
    // decide the result. If the write fails, the run ends without a finding.
    if (!FileProcess::UpdateFile(copyPath, records.header, records.instruments, records.assets, records.groups))
        return;
    Records back;
    // A file that UpdateFile has just written must read back. Otherwise the run aborts.
    if (!read(copyPath, back))
        std::abort();
    if (back.header->Number != records.header->Number
        || back.instruments->Items.size() != records.instruments->Items.size())
        std::abort();
    // Assets and groups go with a header number other than the stored one (none: -1).
    if (records.header->Number == -1) {
        // With a header number of -1, the copy must come back with no assets and no groups,
        // whatever was read.
        if (!back.assets->Items.isEmpty() || !back.groups->Items.isEmpty())
            std::abort();
        return;
    }
    if (back.assets->Items.size() != records.assets->Items.size()
        || back.groups->Items.size() != records.groups->Items.size())
        std::abort();
    // Both lists have the same size, as checked above. Instruments are compared only by ValCode
    // and GroupId, index by index.
    for (qsizetype i = 0; i < back.instruments->Items.size(); ++i)
        if (back.instruments->Items[i].ValCode != records.instruments->Items[i].ValCode
            || back.instruments->Items[i].GroupId != records.instruments->Items[i].GroupId)
            std::abort();
    // Assets are compared by icon and descriptions. Groups are compared only by their count,
    // above.
    for (qsizetype i = 0; i < back.assets->Items.size(); ++i)
        if (back.assets->Items[i].Icon != records.assets->Items[i].Icon
            || !sameDescriptions(back.assets->Items[i].Descriptions, records.assets->Items[i].Descriptions))
            std::abort();
}
