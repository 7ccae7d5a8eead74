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

    // Where the program file and the process start; set before the first initialisation (tests).
    void SetStartFolders(const QString& programFolder, const QString& currentFolder);

    const QString& ProgramFolder() const { return m_programFolder; }
    const QString& HomeFolder() const { return m_homeFolder; }
    const QString& ResourcesFolder() const { return m_resourcesFolder; }
    const QString& DataFolder() const { return m_dataFolder; }

protected:
    QString startProgramFolder() const;
    QString startCurrentFolder() const;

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
QString getDocumentsFolder();
QString getEnvironmentText(const QString& name);
QString getUserName();
// Documents folder + "/Quillmar/QuillmarTerminal/" + SHA-1 digits of the program folder.
QString makeUserDataPath(const QString& base, const QString& programFolder);
