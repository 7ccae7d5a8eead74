/*
 * Implements the Unix user directory manager and the factory that picks the manager of the build
 * platform. Run stops early once IsPrepared finds transport.cfg in the hidden settings folder.
 * Otherwise it makes the hidden folders with MakePath and copies files through CopyFiles and
 * CopyFileOnce. Both skip any destination that already exists, so a second run only adds what is
 * still missing.
 */
#include "terminal/folders/UserDirectoryManager.h"

#include "common_data/AtomicWrite.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace Core {

namespace {
constexpr qint64 kCopyChunk = 100000;
}

// The three hidden paths are fixed from baseFolder here; nothing on disk is touched.
CUserDirectoryManager::CUserDirectoryManager(const QString& prefixFolder, const QString& baseFolder)
    : m_prefixFolder(prefixFolder)
    , m_baseFolder(baseFolder)
    , m_hiddenFolder(baseFolder + QStringLiteral("/.Velmora"))
    , m_hiddenDesktopsFolder(baseFolder + QStringLiteral("/.Velmora/desktops"))
    , m_hiddenSettingsFolder(baseFolder + QStringLiteral("/.Velmora/etc"))
{
}

bool CUnixUserDirectoryManager::IsPrepared() const
{
    return QFileInfo::exists(HiddenSettingsFolder() + QStringLiteral("/transport.cfg"));
}

// The result of mkpath is ignored and success is judged by whether the path is a folder
// afterwards, so a folder that already exists also counts as success.
bool CUnixUserDirectoryManager::MakePath(const QString& folder, const QString& relativePath)
{
    const QString path = folder + QLatin1Char('/') + relativePath;
    QDir().mkpath(path);
    return QFileInfo(path).isDir();
}

void CUnixUserDirectoryManager::CopyFiles(const QString& source, const QString& destination,
                                          const QStringList& suffixes, const QStringList& names)
{
    // Hidden and system entries are listed too. Folders are skipped below, so subfolders are never
    // copied.
    const QFileInfoList entries = QDir(source).entryInfoList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::DirsFirst | QDir::Name);
    for (const QFileInfo& entry : entries) {
        if (entry.isDir())
            continue;
        const QString name = entry.fileName();
        bool qualifies = suffixes.isEmpty() && names.isEmpty();
        if (!qualifies && !suffixes.isEmpty()) {
            const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
            // The match is case-sensitive and uses the text after the last dot: "a.tar.xml"
            // qualifies through "xml" and "Layout.XML" does not. A name without a dot can qualify
            // only through names.
            qualifies = dot >= 0 && suffixes.contains(name.mid(dot + 1));
        }
        if (!qualifies && !names.isEmpty())
            qualifies = names.contains(name);
        if (qualifies)
            CopyFileOnce(source + QLatin1Char('/') + name, destination + QLatin1Char('/') + name);
    }
}

bool CUnixUserDirectoryManager::CopyFile(const QString& source, const QString& destination)
{
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        return false;
    const qint64 size = in.size();
    QByteArray bytes;
    bytes.reserve(size);
    // An empty chunk, from a read error or a file that shrank, returns false before anything is
    // written, so the destination is untouched. At most size bytes are copied, even if the file
    // grew meanwhile.
    while (bytes.size() < size) {
        const QByteArray chunk = in.read(std::min(kCopyChunk, size - bytes.size()));
        if (chunk.isEmpty())
            return false;
        bytes.append(chunk);
    }
    return Common::writeFileAtomically(destination, bytes);
}

bool CUnixUserDirectoryManager::CopyFileOnce(const QString& source, const QString& destination)
{
    if (QFileInfo::exists(destination))
        return false;
    return CopyFile(source, destination);
}

bool CUnixUserDirectoryManager::Run()
{
    // transport.cfg is copied last, and IsPrepared looks for it. A run cut short before that point
    // repeats at the next start, and CopyFileOnce keeps whatever the earlier run had copied.
    if (IsPrepared())
        return false;
    MakePath(BaseFolder(), QStringLiteral(".Velmora"));
    MakePath(HiddenFolder(), QStringLiteral("desktops"));
    CopyFiles(PrefixFolder() + QStringLiteral("/share/apps/Velmora/desktops"), HiddenDesktopsFolder(), {}, {});
    MakePath(HiddenFolder(), QStringLiteral("etc"));
    const QString settings = PrefixFolder() + QStringLiteral("/share/apps/Velmora/etc");
    CopyFiles(settings, HiddenSettingsFolder(),
              {QStringLiteral("rdd"), QStringLiteral("rsd"), QStringLiteral("mxm"), QStringLiteral("xml")},
              {QStringLiteral("localize.cfg")});
    for (const char* name : {"/transport.cfg", "/download.cfg", "/kestrin.cfg"})
        CopyFileOnce(settings + QLatin1String(name), HiddenSettingsFolder() + QLatin1String(name));
    return true;
}

// The variant is chosen at compile time from Qt's platform macros; only the Unix variant does any
// work.
std::shared_ptr<CUserDirectoryManager> createUserDirectoryManager(const QString& prefixFolder, const QString& baseFolder)
{
#if defined(Q_OS_WIN)
    return std::make_shared<CWindowsUserDirectoryManager>(prefixFolder, baseFolder);
#elif defined(Q_OS_MACOS)
    return std::make_shared<CMacUserDirectoryManager>(prefixFolder, baseFolder);
#else
    return std::make_shared<CUnixUserDirectoryManager>(prefixFolder, baseFolder);
#endif
}

} // namespace Core
