/*
 * Computes each platform's folder layout and answers folder identifiers with paths built from it.
 * Initialize fills the folders A to M from the start folders and the portable flag. PathById then
 * joins them with fixed subfolder names, reading the branch flag and the language at each call.
 * Changing the portable or branch flag runs Initialize again, while changed start folders only
 * count at the next initialisation. The free functions below give the platform answers: documents
 * folder, settings folder, environment texts, user name and the hashed per-installation data path.
 */
#include "terminal/core/FolderManager.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QThread>
#include <QStandardPaths>

#include <stdexcept>

#include <pwd.h>
#include <unistd.h>

namespace CoreModule {

void BaseFolderManager::SetPortable(bool portable)
{
    m_portable = portable;
    // Initialize recomputes every folder, so a folder set earlier through its own setter is
    // replaced; the Windows data folder depends on this flag.
    Initialize();
}

void BaseFolderManager::SetBranch(bool branch)
{
    m_branch = branch;
    // The branch flag is read later, by LocalizationBase inside PathById; this rerun just rebuilds
    // the folders from the current start folders.
    Initialize();
}

void BaseFolderManager::SetStartFolders(const QString& programFolder, const QString& currentFolder,
                                        const QString& documentsFolder)
{
    // Only stored: the folders change at the next Initialize, which SetPortable and SetBranch also
    // trigger.
    m_startProgramFolder = programFolder;
    m_startCurrentFolder = currentFolder;
    m_startDocumentsFolder = documentsFolder;
}

QString BaseFolderManager::startDocumentsFolder() const
{
    return m_startDocumentsFolder.isEmpty() ? getDocumentsFolder() : m_startDocumentsFolder;
}

QString BaseFolderManager::startProgramFolder() const
{
    if (!m_startProgramFolder.isEmpty())
        return m_startProgramFolder;
    // applicationDirPath needs a running application object; without one, as in a test with no
    // QCoreApplication, the process's current folder is used instead.
    return QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QDir::currentPath();
}

QString BaseFolderManager::startCurrentFolder() const
{
    return m_startCurrentFolder.isEmpty() ? QDir::currentPath() : m_startCurrentFolder;
}

void WindowsFolderManager::Initialize()
{
    // On this layout the home folder is the start (current) folder, not the user's home, so
    // Desktops, Language, Templates and Strategy sit below wherever the process starts.
    m_programFolder = startProgramFolder();
    m_homeFolder = startCurrentFolder();
    m_resourcesFolder = m_programFolder + QStringLiteral("/Localization");
    // Portable keeps data in the current folder; otherwise it goes to a folder under the documents
    // folder named by a hash of the program folder, so installations in different folders get
    // different data folders.
    m_dataFolder = m_portable ? m_homeFolder : makeUserDataPath(startDocumentsFolder(), m_programFolder);
    m_desktopsFolder = m_homeFolder + QStringLiteral("/Desktops");
    m_languageFolder = m_homeFolder + QStringLiteral("/Language");
    m_templatesFolder = m_homeFolder + QStringLiteral("/Templates");
    m_strategyFolder = m_homeFolder + QStringLiteral("/Strategy");
    m_dataSubFolder.clear();
    m_tempFolder = m_programFolder + QStringLiteral("/Temp");
    m_tempFolder2 = m_programFolder + QStringLiteral("/Temp");
    m_usersFolder = m_dataFolder + QStringLiteral("/Users");
    m_keywordsFolder = m_programFolder + QStringLiteral("/etc/keywords");
}

QString WindowsFolderManager::PathById(int id) const
{
    const QString& A = m_programFolder;
    // LB is the program folder for a branch installation and the start folder otherwise; F2 is the
    // program folder when portable, else the data folder. Portable with program /opt/t and start
    // folder /w: id 100 gives /opt/t/Data but id 50 gives /w/Config, because m_dataFolder is the
    // start folder there.
    const QString LB = LocalizationBase();
    const QString F2 = m_portable ? A : m_dataFolder;
    const QString plugins = A + QLatin1Char('/') + PluginsFolderName();
    switch (id) {
    case 0: return A;
    case 1: return A;
    case 2: return F2;
    case 3: return m_languageFolder;
    case 4: return LB + QStringLiteral("/Localization/Sound");
    case 5: return m_desktopsFolder;
    case 6: return LB + QStringLiteral("/Localization/Language");
    case 7: return LB + QStringLiteral("/Localization/Picture");
    case 8: return LB + QStringLiteral("/Localization/Font");
    // Help and docs end in the language name, English unless SetLanguage changed it, e.g.
    // LB/Localization/Help/English.
    case 9: return LB + QStringLiteral("/Localization/Help/") + m_language;
    case 10: return LB + QStringLiteral("/Localization/Docs/") + m_language;
    case 11: return A + QStringLiteral("/Microsoft.VC80.CRT");
    case 20: return plugins;
    case 21: return plugins + QStringLiteral("/imageformats");
    case 22: return plugins + QStringLiteral("/styles");
    case 23: return A + QStringLiteral("/imports/QtWebKit");
    case 50: return m_dataFolder + QStringLiteral("/Config");
    case 51: return m_desktopsFolder;
    case 52: return m_languageFolder;
    case 100: return F2 + QStringLiteral("/Data");
    case 101: return F2 + QStringLiteral("/Download");
    case 102: return m_dataFolder + QStringLiteral("/Temp");
    // Identifier 103 has no folder on this layout and answers empty, like an unknown identifier.
    case 103: return QString();
    case 104: return A + QStringLiteral("/Skins");
    case 150: return F2 + QStringLiteral("/Temp");
    case 151: return A;
    case 152: return m_dataFolder;
    case 153: return m_strategyFolder;
    case 154: return m_templatesFolder;
    case 155: return m_strategyFolder;
    case 156: return m_templatesFolder;
    case 157: return A + QStringLiteral("/GM");
    case 158: return m_tempFolder;
    case 159: return m_tempFolder2;
    case 160: return LB + QStringLiteral("/Localization/Help");
    case 161: return m_usersFolder;
    case 162: return A + QStringLiteral("/etc/keywords");
    case 163: return LB + QStringLiteral("/Localization/ASM");
    case 164: return m_dataFolder + QStringLiteral("/Temp");
    default: return QString();
    }
}

void MacOsFolderManager::Initialize()
{
    // The program folder is the parent of the start program folder, made absolute; the resources
    // and the folders of ids 0 and 1 hang below it.
    m_programFolder = QFileInfo(startProgramFolder() + QStringLiteral("/..")).absoluteFilePath();
    m_homeFolder = QDir::homePath();
    m_resourcesFolder = m_programFolder + QStringLiteral("/Resources");
    // All user data lives in one hidden folder under the user's home, and neither Initialize nor
    // PathById here reads the portable flag.
    m_dataFolder = m_homeFolder + QStringLiteral("/.Velmora");
    m_desktopsFolder = m_dataFolder + QStringLiteral("/desktops");
    m_languageFolder = m_dataFolder + QStringLiteral("/rulang");
    m_templatesFolder = m_dataFolder + QStringLiteral("/templates");
    m_strategyFolder = m_dataFolder + QStringLiteral("/strategy");
    m_dataSubFolder = m_dataFolder + QStringLiteral("/data");
    m_tempFolder = m_dataFolder + QStringLiteral("/temp");
    m_tempFolder2 = m_dataFolder + QStringLiteral("/temp");
    m_usersFolder = m_dataFolder + QStringLiteral("/users");
    m_keywordsFolder = m_programFolder + QStringLiteral("/etc/keywords");
}

QString MacOsFolderManager::PathById(int id) const
{
    const QString& A = m_programFolder;
    const QString& C = m_resourcesFolder;
    const QString& D = m_dataFolder;
    const QString plugins = A + QLatin1Char('/') + PluginsFolderName();
    switch (id) {
    case 0: return A + QStringLiteral("/MacOS");
    case 1: return A + QStringLiteral("/Frameworks/Velmora.framework");
    case 2: return C + QStringLiteral("/etc");
    case 3: return m_languageFolder;
    case 4: return C + QStringLiteral("/snd");
    case 5: return m_desktopsFolder;
    case 6: return C + QStringLiteral("/l10n");
    case 7: return C + QStringLiteral("/pic");
    case 8: return C + QStringLiteral("/font");
    case 9: return C + QStringLiteral("/help/") + m_language;
    case 10: return C + QStringLiteral("/docs/") + m_language;
    // Identifiers 11, 157 and 162 answer the same folder as 150, the etc folder under the bundle
    // resources.
    case 11: return PathById(150);
    case 20: return plugins;
    case 21: return plugins + QStringLiteral("/imageformats");
    case 22: return plugins + QStringLiteral("/styles");
    case 23: return A + QStringLiteral("/imports");
    case 50: return D + QStringLiteral("/etc");
    case 51: return m_desktopsFolder;
    case 52: return m_languageFolder;
    case 100: return m_dataSubFolder;
    case 101: return D + QStringLiteral("/download");
    case 102: return D + QStringLiteral("/log");
    case 103: return A + QStringLiteral("/Resources/Velmora/data");
    case 104: return A + QStringLiteral("/Resources/skins");
    case 150: return A + QStringLiteral("/Resources/etc");
    case 151: return A;
    case 152: return D;
    case 153: return m_strategyFolder + QStringLiteral("/share/apps/Velmora/strategy");
    case 154: return m_templatesFolder;
    case 155: return m_strategyFolder;
    case 156: return m_templatesFolder;
    case 157: return PathById(150);
    case 158: return m_tempFolder;
    case 159: return m_tempFolder2;
    case 160: return C + QStringLiteral("/help/");
    case 161: return m_usersFolder;
    case 162: return PathById(150);
    case 163: return C + QStringLiteral("/asm");
    case 164: return D + QStringLiteral("/Temp");
    default: return QString();
    }
}

// Chosen at compile time. The manager comes back uninitialised: its folders stay empty until
// Initialize, SetPortable or SetBranch runs.
std::shared_ptr<BaseFolderManager> createFolderManager()
{
#if defined(Q_OS_WIN)
    return std::make_shared<WindowsFolderManager>();
#elif defined(Q_OS_MACOS)
    return std::make_shared<MacOsFolderManager>();
#elif defined(Q_OS_UNIX)
    return std::make_shared<UnixFolderManager>();
#else
    throw std::logic_error("Unknow operation system in BaseFolderManager initialize system!");
#endif
}

} // namespace CoreModule

QString getDocumentsFolder()
{
    QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return documents.isEmpty() ? QDir::homePath() : documents;
}

bool getSettingsFolder(QString& folder)
{
    // An empty application name selects the organisation-wide INI file; only its folder is used.
    const QSettings settings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Quillmar"), QString());
    folder = QFileInfo(settings.fileName()).absolutePath();
    return true;
}

QString getAppDataFolder()
{
    QString folder;
    if (getSettingsFolder(folder))
        return folder;
    return getEnvironmentText(QStringLiteral("APPDATA"));
}

bool isWindowsVistaWorkstation()
{
    return false;
}

bool isWindowsVistaOrLater()
{
    return false;
}

void sleepBriefly()
{
    QThread::msleep(1);
}

QString getEnvironmentText(const QString& name)
{
    return qEnvironmentVariable(name.toLocal8Bit().constData());
}

QString getUserName()
{
    // getpwuid returns shared static storage, so the name is copied into a QString at once; with
    // no entry or no name the USER variable answers.
    if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_name)
        return QString::fromLocal8Bit(pw->pw_name);
    return getEnvironmentText(QStringLiteral("USER"));
}

QString makeUserDataPath(const QString& base, const QString& programFolder)
{
    // absolutePath makes a relative base absolute against the current folder at the time of the
    // call.
    const QByteArray digest = QCryptographicHash::hash(programFolder.toLocal8Bit(), QCryptographicHash::Sha1).toHex();
    return QDir(base + QStringLiteral("/Quillmar/QuillmarTerminal/") + QString::fromLatin1(digest)).absolutePath();
}
