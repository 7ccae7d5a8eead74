// Files that are refused or changed while they are read (damaged, too large, converted from the
// INI form) are reported here, one text per file. The program sends the reports to its log; until
// it installs its report, they go to the Qt warning output.
#pragma once

#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QString>

#include <functional>

namespace Common {

// Configuration and settings files larger than this are refused as unreadable without being read.
inline constexpr qint64 MaxConfigFileSize = 16 * 1024 * 1024;

using FileReport = std::function<void(const QString& path, const QString& text)>;

inline FileReport& fileReportSlot()
{
    static FileReport report;
    return report;
}

// Replaces the report; an empty one restores the warning output. Returns the previous report.
inline FileReport setFileReport(FileReport report)
{
    FileReport previous = std::move(fileReportSlot());
    fileReportSlot() = std::move(report);
    return previous;
}

inline void reportFile(const QString& path, const QString& text)
{
    if (const FileReport& report = fileReportSlot()) {
        report(path, text);
        return;
    }
    qWarning().noquote() << path + QStringLiteral(": ") + text;
}

// Moves a file that cannot be read aside as "<name>.damaged" (or "<name>.damaged.2", ... when that
// is taken), so that a fresh file can take its place while its bytes are kept. The name it has
// now, or empty when it could not be moved.
inline QString setDamagedFileAside(const QString& path)
{
    const QString first = path + QStringLiteral(".damaged");
    for (int n = 1; n < 1000; ++n) {
        const QString target = n == 1 ? first : first + QLatin1Char('.') + QString::number(n);
        if (QFileInfo::exists(target) || QFileInfo(target).isSymLink())
            continue;
        return QFile::rename(path, target) ? target : QString();
    }
    return QString();
}

// True (and reported) when the file is larger than MaxConfigFileSize.
inline bool refuseOversizedFile(const QString& path)
{
    const QFileInfo info(path);
    if (!info.isFile() || info.size() <= MaxConfigFileSize)
        return false;
    reportFile(path, QStringLiteral("unreadable, left as it is: %1 bytes, more than the limit of %2 bytes")
                         .arg(info.size())
                         .arg(MaxConfigFileSize));
    return true;
}

} // namespace Common
