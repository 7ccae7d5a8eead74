/*
 * Closes a user's own regular file or folder to the group and to others without ever acting
 * through a symbolic link. The internal closeToOthers does the work: lstat sorts out what the last
 * path component is, then the file is opened with O_NOFOLLOW, matched by device and inode against
 * the lstat result, and fchmod is applied to that descriptor. The public closeToOthers drops the
 * errno it collects, and closeToOthersReported turns a link or a failure into a log line.
 */
#include "common_data/OwnerMode.h"

#include "common_data/FileReports.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Common {

namespace {

// error is written on every path, so it must be non-null; it stays 0 unless an open, fstat or
// fchmod fails or the inode no longer matches (EAGAIN). folder may be null.
OwnerMode closeToOthers(const QString& path, bool* folder, int* error)
{
    if (folder)
        *folder = false;
    *error = 0;
    const QByteArray native = QFile::encodeName(path);
    struct stat seen {};
    if (path.isEmpty() || ::lstat(native.constData(), &seen) != 0)
        return OwnerMode::Missing;
    if (S_ISLNK(seen.st_mode))
        return OwnerMode::Link;
    const bool isFolder = S_ISDIR(seen.st_mode);
    if (folder)
        *folder = isFolder;
    if (!isFolder && !S_ISREG(seen.st_mode))
        return OwnerMode::OtherKind;
    // Checked before ownership: 0600 & 077 is 0, so the result is Kept, even for another user's
    // file. 0640 gives 040, and the code goes on.
    if ((seen.st_mode & 077) == 0)
        return OwnerMode::Kept;
    if (seen.st_uid != ::geteuid())
        return OwnerMode::NotOurs;
    // What was checked may have been replaced by a link since: the open refuses a link, and the
    // descriptor must name the file checked.
    const int fd = ::open(native.constData(),
                          O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC | (isFolder ? O_DIRECTORY : 0));
    // O_NOFOLLOW makes the open fail on a link. A second lstat tells a link that appeared since
    // the first check (Link) apart from any other failure (Failed).
    if (fd < 0) {
        *error = errno;
        struct stat now {};
        return ::lstat(native.constData(), &now) == 0 && S_ISLNK(now.st_mode) ? OwnerMode::Link : OwnerMode::Failed;
    }
    struct stat opened {};
    // Stays Failed unless fstat, the identity check and fchmod all succeed. The descriptor is
    // closed in every case.
    OwnerMode result = OwnerMode::Failed;
    // Only the owner's bits are kept: 0755 becomes 0700, and 04755 also loses its setuid bit.
    if (::fstat(fd, &opened) != 0)
        *error = errno;
    else if (opened.st_dev != seen.st_dev || opened.st_ino != seen.st_ino)
        *error = EAGAIN; // replaced between the check and the open: left for the next start
    else if (::fchmod(fd, opened.st_mode & 0700) != 0)
        *error = errno;
    else
        result = OwnerMode::Tightened;
    ::close(fd);
    return result;
}

} // namespace

OwnerMode closeToOthers(const QString& path, bool* folder)
{
    int error = 0;
    return closeToOthers(path, folder, &error);
}

// Only Link and Failed are logged. Missing, NotOurs, OtherKind, Kept and Tightened pass silently.
OwnerMode closeToOthersReported(const QString& path, bool* folder)
{
    int error = 0;
    const OwnerMode result = closeToOthers(path, folder, &error);
    if (result == OwnerMode::Link) {
        // When the target cannot be read it is empty, and the message leaves out the " to ..."
        // part.
        const QString target = QFileInfo(path).symLinkTarget();
        reportFile(path, QStringLiteral("a symbolic link%1: its modes are left as they are (never changed through a link)")
                             .arg(target.isEmpty() ? QString() : QStringLiteral(" to ") + target));
    } else if (result == OwnerMode::Failed) {
        reportFile(path, QStringLiteral("not closed to other users: %1").arg(qt_error_string(error)));
    }
    return result;
}

} // namespace Common
