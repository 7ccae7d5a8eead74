// The user's own files and folders are closed to others (the group and other bits dropped), but
// never through a symbolic link: a link may lead anywhere, to a folder or a file that is not this
// program's to change, so a link is left as it is and the log says so.
#pragma once

#include <QString>

namespace Common {

enum class OwnerMode {
    Kept,      // closed to others already
    Tightened, // its group and other bits were dropped
    Link,      // a symbolic link: left as it is
    Missing,   // nothing there
    NotOurs,   // another user's, open to others: left as it is
    OtherKind, // neither a regular file nor a folder: left as it is
    Failed     // it could not be changed
};

// Closes the file or folder at path to others. Only the last part of the path is looked at: a
// link there is never followed (it is checked with lstat, opened with O_NOFOLLOW, and the mode is
// changed on the opened descriptor, which must be the very file checked). folder, when given, is
// set to whether path is a folder (not a link to one).
OwnerMode closeToOthers(const QString& path, bool* folder = nullptr);

// As closeToOthers; a link left alone and a change that failed are reported to the log
// (Common::reportFile).
OwnerMode closeToOthersReported(const QString& path, bool* folder = nullptr);

} // namespace Common
