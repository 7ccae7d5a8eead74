/*
 * Keeps a settings document that maps instrument names to an on/off flag. Load parses the file's
 * bytes in memory and copies each element's name and flag into the caller's map. Save and
 * CreateDefault both pass name/flag pairs to the private Write template, which builds a new
 * document and saves it over the path.
 */
#include "tamveld/dealing/InstrumentsSettingsFile.h"

#include "common_data/settings/Settings.h"

#include <QFile>

#include <utility>
#include <vector>

const QStringList& InstrumentsSettingsFile::DefaultNames()
{
    // The list is built once on the first call and returned by reference afterwards.
    static const QStringList names = {
        QStringLiteral("EUR"),    QStringLiteral("GBP"),    QStringLiteral("CHF"),    QStringLiteral("JPY"),
        QStringLiteral("XAUUSD"), QStringLiteral("XAGUSD"), QStringLiteral("CADJPY"), QStringLiteral("EURJPY"),
    };
    return names;
}

void InstrumentsSettingsFile::Load(Switches& switches) const
{
    // Read from memory: opening the path would convert a file that looks like the older INI form
    // in place, and this reader changes no file.
    QFile file(m_path);
    // The size is checked before readAll, so an oversized file is never loaded.
    if (!file.open(QIODevice::ReadOnly) || file.size() > kMaxFileSize)
        return;
    const QByteArray bytes = file.readAll();
    file.close();
    Common::CSettingsIO document(Common::CSettings::DoNotCreate, QLatin1String(kRootName));
    // A document that fails to parse leaves switches unchanged.
    if (!document.ParseBytes(bytes) || document.IsNull())
        return;
    const QString nameAttribute = QLatin1String(kNameAttribute);
    const QString enabledAttribute = QLatin1String(kEnabledAttribute);
    for (Common::CSettings item = document.FirstChild(); !item.IsNull(); item = item.Next()) {
        const QString name = item.HasAttribute(nameAttribute) ? item.GetAttribute(nameAttribute) : QString();
        if (name.isEmpty())
            continue;
        switches[name] = item.HasAttribute(enabledAttribute) && item.GetValue<bool>(enabledAttribute, false);
    }
}

template <class Entries>
bool InstrumentsSettingsFile::Write(const Entries& entries) const
{
    Common::CSettingsIO document(Common::CSettings::CreateMissing, QLatin1String(kRootName));
    // The structured binding accepts both the map's entries and the vector of pairs that
    // CreateDefault passes.
    for (const auto& [name, enabled] : entries) {
        if (name.isEmpty())
            continue;
        Common::CSettings item = document.AddChild(QLatin1String(kItemName));
        // A name the file cannot hold is refused: nothing is written rather than a file that
        // loses it.
        if (item.IsNull() || !item.SetAttribute(QLatin1String(kNameAttribute), name)
            || !item.SetValue(QLatin1String(kEnabledAttribute), bool(enabled)))
            return false;
    }
    // This is reached only when every entry was added.
    return document.SaveAs(m_path);
}

bool InstrumentsSettingsFile::Save(const Switches& switches) const
{
    return Write(switches);
}

bool InstrumentsSettingsFile::CreateDefault() const
{
    std::vector<std::pair<QString, bool>> entries;
    for (const QString& name : DefaultNames())
        entries.emplace_back(name, true);
    return Write(entries);
}
