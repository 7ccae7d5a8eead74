/*
 * Holds one account's per-level tips file. A caller opens the document, looks up the level's entry
 * and checks whether it still lets the tips open. After opening them it marks the entry and saves.
 * MarkShown may replace a null entry with a newly added child through the reference, so later
 * checks on the same entry see show="0".
 */
#include "brisolt/window/ShownHints.h"

namespace Gui::ShownHints {

std::unique_ptr<Common::CSettingsIO> Open(const QString& path)
{
    auto document = std::make_unique<Common::CSettingsIO>(Common::CSettings::DoNotCreate, QStringLiteral("File"));
    document->Open(path);
    return document;
}

Common::CSettings LevelEntry(const Common::CSettingsIO& document, const QString& level)
{
    return document.GetChildByAttribute(QStringLiteral("showHints"), QStringLiteral("level"), level, false, Common::CSettings::DoNotCreate);
}

bool EntryShows(const Common::CSettings& entry)
{
    // Any value other than "1" counts as not letting the tips open.
    return entry.GetAttribute(QStringLiteral("show")) == QLatin1String("1");
}

bool MarkShown(Common::CSettingsIO& document, Common::CSettings& entry, const QString& level)
{
    if (entry.IsNull())
        entry = document.AddChild(QStringLiteral("showHints"));
    entry.SetAttribute(QStringLiteral("level"), level);
    entry.SetAttribute(QStringLiteral("show"), QStringLiteral("0"));
    return document.Save();
}

} // namespace Gui::ShownHints
