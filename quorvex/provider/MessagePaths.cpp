/*
 * Reads one attribute of a message's entry in the paths file. The file is opened once, on first
 * need, and only the group of the language fixed at construction is searched.
 */
#include "quorvex/provider/MessagePaths.h"

#include <QFileInfo>

namespace MessageStorageModule {

MessagePaths::MessagePaths(const QString& filePath, const QString& language) : m_path(filePath), m_language(language) {}

QString MessagePaths::ReadLanguage(const std::vector<std::pair<QString, bool>>& languages)
{
    QString language;
    if (languages.empty())
        return language;
    language = languages.front().first;
    // The last flagged entry wins: (English, no), (Deutsch, yes) gives Deutsch. With no flag set,
    // the first name stays.
    for (const auto& [name, current] : languages)
        if (current)
            language = name;
    return language;
}

Common::CSettingsIO* MessagePaths::Document()
{
    if (!m_opened) {
        // Set before the checks, so a missing or unreadable file is tried only once and stays
        // null.
        m_opened = true;
        if (m_path.isEmpty() || !QFileInfo(m_path).isFile())
            return nullptr;
        auto document = std::make_unique<Common::CSettingsIO>(Common::CSettings::DoNotCreate, QStringLiteral("File"));
        if (document->Open(m_path))
            m_document = std::move(document);
    }
    return m_document.get();
}

QString MessagePaths::Value(int32_t messageId, const QString& attribute)
{
    if (m_language.isEmpty())
        return QString();
    Common::CSettingsIO* document = Document();
    if (!document)
        return QString();
    for (Common::CSettings group = document->FirstChild(); !group.IsNull(); group = group.Next()) {
        // Elements other than "group", and groups of other languages, are passed over.
        if (group.Name() != QLatin1String("group") || group.GetAttribute(QStringLiteral("language")) != m_language)
            continue;
        for (Common::CSettings item = group.FirstChild(); !item.IsNull(); item = item.Next()) {
            bool ok = false;
            // Ids are compared as trimmed integers, so " 151" matches 151 and a non-number never
            // matches.
            const int id = item.GetAttribute(QStringLiteral("id")).trimmed().toInt(&ok);
            if (item.Name() == QLatin1String("Item") && ok && id == messageId)
                return item.GetAttribute(attribute).trimmed();
        }
        // Only the first group of the language counts.
        return QString();
    }
    return QString();
}

} // namespace MessageStorageModule
