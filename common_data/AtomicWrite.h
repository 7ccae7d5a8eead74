// The one way this system writes a file: the bytes go to a temporary file in the same folder,
// every write, the flush to disk and the close are checked, and only then is it renamed over the
// target. On any failure the target (and its backup, which callers make before) keeps its old
// content, the temporary file goes, and the caller gets false with the reason.
//
// The temporary file is named "<name>.quill-tmp-XXXXXX" (six random letters and digits). The
// mark is this writer's alone, so that a temporary a kill left behind can be told from a user's
// file at the next start (terminal/folders/CoreFolders.h, removeWriteLeftovers).
#pragma once

#include <QByteArray>
#include <QFile>
#include <QFileDevice>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QString>
#include <QtGlobal>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Common {

enum class FileAccess {
    Default,   // the old file's permissions, or the umask's for a new file
    OwnerOnly  // 0600: files that hold keys or protected content
};

// "<name>" + WriteTemporaryMark + WriteTemporaryRandomLength letters or digits.
inline constexpr char WriteTemporaryMark[] = ".quill-tmp-";
inline constexpr int WriteTemporaryRandomLength = 6;

// The name of the file a temporary of this writer was made for ("a.xml" for
// "a.xml.quill-tmp-Ab3dEf"); empty for any other name.
inline QString writeTemporaryTarget(const QString& fileName)
{
    const QLatin1String mark(WriteTemporaryMark);
    const qsizetype markAt = fileName.size() - WriteTemporaryRandomLength - mark.size();
    if (markAt <= 0 || QStringView(fileName).mid(markAt, mark.size()) != mark)
        return QString();
    for (const QChar c : QStringView(fileName).right(WriteTemporaryRandomLength)) {
        const char16_t u = c.unicode();
        if (!((u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9')))
            return QString();
    }
    return fileName.left(markAt);
}

namespace detail {

inline bool failWrite(QString* error, const QString& text)
{
    if (error)
        *error = text;
    return false;
}

} // namespace detail

inline bool writeFileAtomically(const QString& path, const QByteArray& bytes, QString* error = nullptr,
                                FileAccess access = FileAccess::Default)
{
    if (path.isEmpty())
        return detail::failWrite(error, QStringLiteral("No file name given"));
    // A link is written through: its target gets the new bytes, the link stays.
    QString target = path;
    const QFileInfo info(path);
    if (info.isSymLink() && !info.canonicalFilePath().isEmpty())
        target = info.canonicalFilePath();
    const QByteArray nativeTarget = QFile::encodeName(target);
    struct stat old {};
    const bool exists = ::stat(nativeTarget.constData(), &old) == 0;
    if (exists && S_ISDIR(old.st_mode))
        return detail::failWrite(error, QStringLiteral("%1 is a folder").arg(target));

    static constexpr char kChars[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    QByteArray temporary;
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        temporary = nativeTarget + WriteTemporaryMark;
        for (int i = 0; i < WriteTemporaryRandomLength; ++i)
            temporary += kChars[QRandomGenerator::global()->bounded(int(sizeof(kChars) - 1))];
        // A new file takes the umask's mode; the old file's mode is copied below.
        const mode_t mode = access == FileAccess::OwnerOnly || exists ? 0600 : 0666;
        fd = ::open(temporary.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (fd < 0 && errno != EEXIST)
            return detail::failWrite(error, qt_error_string(errno));
    }
    if (fd < 0)
        return detail::failWrite(error, QStringLiteral("No free name for a temporary file beside %1").arg(target));

    const auto abandon = [&](int code) {
        if (fd >= 0)
            ::close(fd);
        ::unlink(temporary.constData());
        return detail::failWrite(error, qt_error_string(code));
    };
    const mode_t keep = access == FileAccess::OwnerOnly ? mode_t(0600) : (exists ? (old.st_mode & 07777) : mode_t(0));
    if ((access == FileAccess::OwnerOnly || exists) && ::fchmod(fd, keep) != 0)
        return abandon(errno);
    qsizetype written = 0;
    while (written < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + written, size_t(qMin<qsizetype>(bytes.size() - written, 1 << 30)));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return abandon(n < 0 ? errno : ENOSPC);
        written += n;
    }
    // On the disk before it takes the target's name; a file system that cannot sync is no failure.
    if (::fdatasync(fd) != 0 && errno != EINVAL && errno != ENOTSUP)
        return abandon(errno);
    const int closed = ::close(fd);
    fd = -1;
    if (closed != 0 && errno != EINTR)
        return abandon(errno);
    if (::rename(temporary.constData(), nativeTarget.constData()) != 0)
        return abandon(errno);
    return true;
}

} // namespace Common
