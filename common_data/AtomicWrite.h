// The one way this system writes a file: the bytes go to a temporary file in the same folder,
// every write and the flush are checked, and only then is it renamed over the target. On any
// failure the target (and its backup, which callers make before) keeps its old content and the
// caller gets false with the reason.
#pragma once

#include <QByteArray>
#include <QFileDevice>
#include <QSaveFile>
#include <QString>

namespace Common {

enum class FileAccess {
    Default,   // the old file's permissions, or the umask's for a new file
    OwnerOnly  // 0600: files that hold keys or protected content
};

inline bool writeFileAtomically(const QString& path, const QByteArray& bytes, QString* error = nullptr,
                                FileAccess access = FileAccess::Default)
{
    QSaveFile file(path);
    bool ok = file.open(QIODevice::WriteOnly);
    if (ok && access == FileAccess::OwnerOnly)
        ok = file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    // flush() is checked on its own: a failing flush inside commit() is not always reported
    ok = ok && file.write(bytes) == bytes.size() && file.flush();
    if (ok)
        ok = file.commit();
    else
        file.cancelWriting();
    if (!ok && error)
        *error = file.errorString();
    return ok;
}

} // namespace Common
