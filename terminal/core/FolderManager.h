// Folder layouts of an installation, answered by folder identifier. The Unix layout follows the
// Windows one (program folder with "Localization", "Plugins" and "Temp"; user data under the
// documents folder); the macOS layout is the application bundle's.
#pragma once

#include <QString>

#include <memory>

namespace CoreModule {

class BaseFolderManager {
public:
    virtual ~BaseFolderManager() = default;
    virtual QString PluginsFolderName() const { return QStringLiteral("Plugins"); }
    virtual void Initialize() {}
    // Path of a folder identifier; empty for an identifier outside the list.
    virtual QString PathById(int id) const = 0;

    void SetPortable(bool portable);
    void SetBranch(bool branch);
    void SetLanguage(const QString& language) { m_language = language; }
    bool IsPortable() const { return m_portable; }
    bool IsBranch() const { return m_branch; }
    const QString& Language() const { return m_language; }
    QString LocalizationBase() const { return m_branch ? m_programFolder : m_homeFolder; }

    // Where the program file and the process start and where the user's documents are; set
    // before the first initialisation (tests). Empty texts mean the platform's answers.
    void SetStartFolders(const QString& programFolder, const QString& currentFolder,
                         const QString& documentsFolder = QString());

    // The members A to M, for the layouts' own use.
    const QString& ProgramFolder() const { return m_programFolder; }
    const QString& HomeFolder() const { return m_homeFolder; }
    const QString& ResourcesFolder() const { return m_resourcesFolder; }
    const QString& DataFolder() const { return m_dataFolder; }
    const QString& DesktopsFolder() const { return m_desktopsFolder; }
    const QString& LanguageFolder() const { return m_languageFolder; }
    const QString& TemplatesFolder() const { return m_templatesFolder; }
    const QString& StrategyFolder() const { return m_strategyFolder; }
    const QString& DataSubFolder() const { return m_dataSubFolder; }
    const QString& TempFolder() const { return m_tempFolder; }
    const QString& TempFolder2() const { return m_tempFolder2; }
    const QString& UsersFolder() const { return m_usersFolder; }
    const QString& KeywordsFolder() const { return m_keywordsFolder; }
    void SetProgramFolder(const QString& path) { m_programFolder = path; }
    void SetHomeFolder(const QString& path) { m_homeFolder = path; }
    void SetResourcesFolder(const QString& path) { m_resourcesFolder = path; }
    void SetDataFolder(const QString& path) { m_dataFolder = path; }
    void SetDesktopsFolder(const QString& path) { m_desktopsFolder = path; }
    void SetLanguageFolder(const QString& path) { m_languageFolder = path; }
    void SetTemplatesFolder(const QString& path) { m_templatesFolder = path; }
    void SetStrategyFolder(const QString& path) { m_strategyFolder = path; }
    void SetDataSubFolder(const QString& path) { m_dataSubFolder = path; }
    void SetTempFolder(const QString& path) { m_tempFolder = path; }
    void SetTempFolder2(const QString& path) { m_tempFolder2 = path; }
    void SetUsersFolder(const QString& path) { m_usersFolder = path; }
    void SetKeywordsFolder(const QString& path) { m_keywordsFolder = path; }

protected:
    QString startProgramFolder() const;
    QString startCurrentFolder() const;
    QString startDocumentsFolder() const;

    QString m_programFolder;    // A
    QString m_homeFolder;       // B
    QString m_resourcesFolder;  // C
    QString m_dataFolder;       // D
    QString m_desktopsFolder;   // E
    QString m_languageFolder;   // F
    QString m_templatesFolder;  // G
    QString m_strategyFolder;   // H
    QString m_dataSubFolder;    // I
    QString m_tempFolder;       // J
    QString m_tempFolder2;      // K
    QString m_usersFolder;      // L
    QString m_keywordsFolder;   // M
    bool m_portable = false;
    bool m_branch = false;
    QString m_language = QStringLiteral("English");
    QString m_startProgramFolder;
    QString m_startCurrentFolder;
    QString m_startDocumentsFolder;
};

class WindowsFolderManager : public BaseFolderManager {
public:
    void Initialize() override;
    QString PathById(int id) const override;
};

// Linux and other Unix systems: the Windows layout with the user's documents folder of the desktop.
class UnixFolderManager : public WindowsFolderManager {
};

class MacOsFolderManager : public BaseFolderManager {
public:
    QString PluginsFolderName() const override { return QStringLiteral("PlugIns"); }
    void Initialize() override;
    QString PathById(int id) const override;
};

// The layout of the system the program runs on.
std::shared_ptr<BaseFolderManager> createFolderManager();

} // namespace CoreModule

// Platform path helpers.
// The current user's documents folder (the base of the user data folder); the home folder when
// the desktop names none.
QString getDocumentsFolder();
// The folder of the user-scope INI settings file of the organisation "Quillmar"; always true.
bool getSettingsFolder(QString& folder);
// getSettingsFolder, or the environment variable "APPDATA" when that fails.
QString getAppDataFolder();
// A process environment variable; empty when it is not set.
QString getEnvironmentText(const QString& name);
// The logged-on user's name (password database), or the environment variable "USER".
QString getUserName();
// Windows version tests; false on every other system.
bool isWindowsVistaWorkstation();
bool isWindowsVistaOrLater();
void sleepBriefly();
// base + "/Quillmar/QuillmarTerminal/" + the 40 lower-case hex digits of the SHA-1 digest of the
// program folder (in the local 8-bit encoding), made absolute.
QString makeUserDataPath(const QString& base, const QString& programFolder);
