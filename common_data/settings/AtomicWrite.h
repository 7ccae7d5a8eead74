// Writes a whole file through a temporary file in the same folder, flushed and renamed over
// the target. On any failure the target keeps its old content.
#pragma once

#include <QByteArray>
#include <QSaveFile>
#include <QString>

namespace Common {

inline bool writeFileAtomically(const QString& path, const QByteArray& bytes, QString* error = nullptr)
{
    QSaveFile file(path);
    bool ok = file.open(QIODevice::WriteOnly);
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
