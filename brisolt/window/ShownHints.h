// "shownHints.xml" of an account: per trader level, whether the tips still open at the next login.
//
//   <File><showHints level="1" show="0"/><showHints level="2" show="1"/></File>
//
// The window opens the tips once per account and level and then marks the level with show="0".
#pragma once

#include "common_data/settings/Settings.h"

#include <QString>

#include <memory>

namespace Gui::ShownHints {

// The document of the file at path. A missing file is not created (it appears with the first
// save); a file that cannot be read or parsed gives a document with no root that never saves.
std::unique_ptr<Common::CSettingsIO> Open(const QString& path);

// The first entry of the level; null when the document holds none.
Common::CSettings LevelEntry(const Common::CSettingsIO& document, const QString& level);

// Whether an entry lets the tips open: its "show" is "1".
bool EntryShows(const Common::CSettings& entry);

// Marks the level's tips as opened (show="0") in entry, adding the entry when it is null, and
// saves the document; false when nothing could be written.
bool MarkShown(Common::CSettingsIO& document, Common::CSettings& entry, const QString& level);

} // namespace Gui::ShownHints
