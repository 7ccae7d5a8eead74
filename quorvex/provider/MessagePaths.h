// Where the parts of offered messages lie: "messagePaths.xml" in folder 162.
//
//   <File>
//     <group language="English">
//       <Item id="151" headerUrl="http://..." bodyUrl="file://msg151/body.html" bannerUrl=""/>
//     </group>
//   </File>
//
// The group of the interface language chosen when the paths are made is the one read. Each value,
// trimmed, is empty (no such part), a local part ("file://" and a path below folder 163) or an
// HTTP address.
#pragma once

#include "common_data/settings/Settings.h"

#include <QString>

#include <memory>
#include <utility>
#include <vector>

namespace MessageStorageModule {

class MessagePaths {
public:
    MessagePaths(const QString& filePath, const QString& language);

    // The language the core names current: the first of the list, replaced by every entry whose
    // flag is set. Empty for an empty list (no item is then ever found).
    static QString ReadLanguage(const std::vector<std::pair<QString, bool>>& languages);

    // The trimmed value of an attribute of the message's "Item"; empty when the file, the group,
    // the item or the attribute is missing.
    QString Value(int32_t messageId, const QString& attribute);

    const QString& FilePath() const { return m_path; }
    const QString& Language() const { return m_language; }

private:
    // Opened on first use and kept; null when the file does not read.
    Common::CSettingsIO* Document();

    QString m_path;
    QString m_language;
    std::unique_ptr<Common::CSettingsIO> m_document;
    bool m_opened = false;
};

} // namespace MessageStorageModule
