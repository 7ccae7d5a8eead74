// Account data kept to its user: files 0600 and folders 0700, older ones tightened when next used.
#pragma once

#include <QString>

namespace levels {

// As keepFileToOwner (Levels.h), a missing file being created as an empty document with the root
// element given. The file's folder is kept to its owner as by keepFolderToOwner.
bool keepFileToOwner(const QString& path, const char* rootName);
// Folders of user data are their owner's alone (0700): a missing folder is created so (with its
// missing parents), an existing one of this user loses the group and other bits; a folder of
// another user is left as it is. False when the folder could not be made.
bool keepFolderToOwner(const QString& folder);

} // namespace levels
