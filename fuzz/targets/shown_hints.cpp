// An account's "shownHints.xml" on outside bytes. The first byte chooses the trader level (its low
// three bits) and whether there is a file at all (bit 7); the rest is the file. The window's steps
// run on it: the level's entry is looked up and read, the level is marked as shown and the document
// saved. A saved file must load again, with the level marked and every other level's entry reading
// as it did before.
#include "fuzz.h"
#include "support.h"

#include "brisolt/window/ShownHints.h"
#include "common_data/settings/XercesInit.h"

#include <QFile>
#include <QLoggingCategory>
#include <QTemporaryDir>

#include <array>
#include <cstdlib>

namespace {

constexpr int LEVELS = 8;

// The XML library, the folder of the file, and no reports of the damaged files the inputs make.
struct Environment {
    Environment() { QLoggingCategory::setFilterRules(QStringLiteral("quill.*=false")); }
    Common::XercesInit xml;
    QTemporaryDir dir {fuzz::memoryFolder()};
};

void check(bool condition)
{
    if (!condition)
        std::abort();
}

// For each level: -1 without an entry, else whether its entry lets the tips open.
std::array<int, LEVELS> readLevels(const Common::CSettingsIO& document)
{
    std::array<int, LEVELS> shows {};
    for (int level = 0; level < LEVELS; ++level) {
        const Common::CSettings entry = Gui::ShownHints::LevelEntry(document, QString::number(level));
        shows[size_t(level)] = entry.IsNull() ? -1 : int(Gui::ShownHints::EntryShows(entry));
    }
    return shows;
}

} // namespace

FUZZ_TARGET(shown_hints)
{
    if (size < 1)
        return;
    static Environment env;
    if (!env.dir.isValid())
        return;
    const QString path = env.dir.filePath(QStringLiteral("shownHints.xml"));
    // What the last input left: the file and the INI original a conversion keeps beside it.
    QFile::remove(path);
    QFile::remove(path + QStringLiteral(".ini"));
    if (!(data[0] & 0x80)) {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly))
            return;
        file.write(reinterpret_cast<const char*>(data + 1), qint64(size - 1));
    }
    const int level = data[0] & 7;
    const QString levelText = QString::number(level);

    std::unique_ptr<Common::CSettingsIO> document = Gui::ShownHints::Open(path);
    check(document != nullptr);
    Common::CSettings entry = Gui::ShownHints::LevelEntry(*document, levelText);
    if (!entry.IsNull())
        Gui::ShownHints::EntryShows(entry);
    if (document->IsNull())
        return; // a damaged file is left as it is and never saved
    std::array<int, LEVELS> expected = readLevels(*document);
    if (!Gui::ShownHints::MarkShown(*document, entry, levelText))
        return;
    expected[size_t(level)] = 0;

    const std::unique_ptr<Common::CSettingsIO> again = Gui::ShownHints::Open(path);
    check(!again->IsNull());
    check(readLevels(*again) == expected);
}
