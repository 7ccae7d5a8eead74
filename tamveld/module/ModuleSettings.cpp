/*
 * Builds the settings document's path and reads the scrambler key from its root element. Every
 * failure falls back to the default key. A missing path, file or attribute does so silently. An
 * unreadable document, a wrong root or a refused value also set *problem to a reason that names
 * the path and attribute but never the value.
 */
#include "tamveld/module/ModuleSettings.h"

#include "common_data/settings/Settings.h"

#include <QFileInfo>

namespace Tamveld {

QString moduleSettingsPath(const QString& folder)
{
    return folder + QLatin1Char('/') + QLatin1String(MODULE_SETTINGS_FILE);
}

Packet::ScramblerKey readScramblerKey(const QString& settingsPath, QString* problem)
{
    if (problem)
        problem->clear();
    // An absent file is not a problem, so problem stays cleared.
    if (settingsPath.isEmpty() || !QFileInfo::exists(settingsPath))
        return Packet::ScramblerKey::defaultKey();
    Common::CSettingsIO document(Common::CSettings::DoNotCreate, QLatin1String(MODULE_SETTINGS_ROOT));
    if (!document.Open(settingsPath) || document.IsNull()) {
        if (problem)
            *problem = QStringLiteral("%1 cannot be read; the default scrambler key is used").arg(settingsPath);
        return Packet::ScramblerKey::defaultKey();
    }
    // The key lives on the root element "Tamveld"; a file with another root holds no key of ours.
    if (document.Name() != QLatin1String(MODULE_SETTINGS_ROOT)) {
        if (problem)
            *problem = QStringLiteral("the root element of %1 is \"%2\", not \"%3\"; the default scrambler key is used")
                           .arg(settingsPath, document.Name(), QLatin1String(MODULE_SETTINGS_ROOT));
        return Packet::ScramblerKey::defaultKey();
    }
    const QString name = QLatin1String(Packet::kScramblerKeySetting);
    if (!document.HasAttribute(name))
        return Packet::ScramblerKey::defaultKey();
    // A refused value gives an empty result, which falls through to the problem text below.
    if (auto key = Packet::ScramblerKey::fromText(document.GetAttribute(name)))
        return *key;
    if (problem)
        *problem = QStringLiteral("the %1 value in %2 is not %3 printable ASCII characters and was refused; "
                                  "the default scrambler key is used")
                       .arg(name, settingsPath)
                       .arg(Packet::ScramblerKey::kLength);
    return Packet::ScramblerKey::defaultKey();
}

} // namespace Tamveld
