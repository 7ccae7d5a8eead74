// The core's folders: where the program's files are and where the user's data lives.
//
// Two layouts exist. In the single-user layout the user's data lives beside the program (the
// program folder P and the current folder C of the process). In the multi-user layout, the
// default, each user has a data folder U of their own per installation, below the documents
// folder (makeUserDataPath), filled at the first start with copies of the installation's files.
// "users.cfg" (section USERS, MultiUsers = 1) in the current folder, or portable mode
// ("program.cfg": Portable Enabled="true"), select the single-user layout. Independently of the
// layout the data root is P in portable mode and the user data folder otherwise.
//
// Start-up order: InitFolders -> ReadBranchFlag -> ReadDemoFolders -> branch check -> the user
// directory manager -> CreateUserFolders. Folder requests (3128) are answered from then on by
// the table of the layout in force, which reads the branch flag and the language name at the
// time of the request. Everything here runs on the GUI thread.
#pragma once

#include "common_data/CoreMessages.h"
#include "terminal/core/FolderManager.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <utility>
#include <vector>

class CCoreFolders {
public:
    using ServiceHandler = std::function<int(intptr_t first, intptr_t second)>;
    // Copies "localize.cfg" from the installation into the user data folder (the language files'
    // owner sets it); called with the source and the target folder.
    using LocalizeConfigHook = std::function<void(const QString& source, const QString& target)>;

    // The folder manager is told the portable and branch flags, and holds the language name
    // that identifiers 9 and 10 read.
    explicit CCoreFolders(CoreModule::BaseFolderManager& manager);

    // Where the program file and the process start and where the user's documents are. Empty
    // texts (the default) mean the platform's answers; tests set them before InitFolders.
    void SetStartFolders(const QString& programFolder, const QString& currentFolder,
                         const QString& documentsFolder = QString());
    void SetLocalizeConfigHook(LocalizeConfigHook hook) { m_localizeConfig = std::move(hook); }

    // Layout and data root.
    void InitFolders();
    bool SetupMultiUser();
    bool ReadPortableFlag();
    bool IsPortable();
    QString DataRoot();
    QString UserDataFolder() const;
    QString MakeUserDataPath(const QString& base) const;
    QString AppDataUserFolder() const;
    bool IsTransportConfigMissing();
    bool ReadMultiUsersFlag() const;
    bool IsMultiUser() const { return m_multiUser; }

    // Folder identifiers.
    QString GetFolder(int id) const;
    QString GetFolderMultiUser(int id) const;
    QString GetFolderSingleUser(int id) const;
    // 3128: 1 for a null record; else the path (at most 1,023 units, zero-filled) and 0.
    int FolderToRecord(FolderRequest* record) const;
    void CreateUserFolders();
    // Removes what writes cut short left in the folders the program writes (see
    // removeWriteLeftovers): the program and user folders, the temporary and download folders,
    // the desktops, configurations and per-account folders.
    // Returns the paths of the files removed.
    QStringList RemoveWriteLeftovers() const;

    // User directories: "userDirs.cfg" (3194) and the folder record (3195).
    int SaveUserDirs();
    int SetUserDirs(UserDirsRecord* request, UserDirsRecord* current) const;
    // 3085: the user folder as local 8-bit text in a 1,024-byte buffer.
    int GetCurrentDir(char* buffer) const;

    // "kestrin.cfg": branch flag and demo folders.
    void ReadBranchFlag();
    void ReadDemoFolders();
    bool BranchFlag() const { return m_branch; }
    void SetBranchFlag(bool branch);

    // The folder of "transport.cfg" and "kestrin.cfg" (identifier 2).
    QString ServerFilesFolder() const;
    // Version of the game data file named in "gm.cfg" of the program folder; -1 when none.
    int GameDataFileVersion() const;

    // The members.
    const QString& ProgramFolder() const { return m_programFolder; }
    const QString& CurrentFolder() const { return m_currentFolder; }
    const QString& UserFolder() const { return m_userFolder; }
    const QString& DesktopsFolder() const { return m_desktopsFolder; }
    const QString& LanguageFolder() const { return m_languageFolder; }
    const QString& TemplatesFolder() const { return m_templatesFolder; }
    const QString& StrategyFolder() const { return m_strategyFolder; }
    const QString& DataFolder() const { return m_dataFolder; }
    const QString& TempFolder() const { return m_tempFolder; }
    const QString& TempFolder2() const { return m_tempFolder2; }
    const QString& UsersFolder() const { return m_usersFolder; }

    // The handlers of 3085, 3128, 3194, 3195, 3198 and 3220 for the core's dispatcher.
    std::vector<std::pair<int, ServiceHandler>> ServiceHandlers();

    // Where the program file and the process are, as at start-up.
    QString ProgramFileFolder() const;
    QString StartCurrentFolder() const;
    QString DocumentsFolder() const;

private:
    void SetMembers(const QString& program, const QString& current, const QString& user, bool multiUser);
    QString LocalizationBase() const { return m_branch ? m_programFolder : m_currentFolder; }

    CoreModule::BaseFolderManager& m_manager;
    LocalizeConfigHook m_localizeConfig;
    QString m_startProgramFolder;
    QString m_startCurrentFolder;
    QString m_startDocumentsFolder;

    QString m_programFolder;  // P
    QString m_currentFolder;  // C
    QString m_userFolder;     // U
    QString m_desktopsFolder;
    QString m_languageFolder;
    QString m_templatesFolder;
    QString m_strategyFolder;
    QString m_dataFolder;
    QString m_tempFolder;
    QString m_tempFolder2;
    QString m_usersFolder;

    bool m_multiUser = false;
    bool m_portable = false;
    bool m_portableRead = false;
    int32_t m_transportState = 0; // 0 not probed, 1 present, 2 missing
    bool m_branch = false;
};

// A write that was killed between creating its temporary file and renaming it over the file it
// was for leaves that temporary behind. Removes from the folder and, depth levels down, its
// subfolders the regular files named as the atomic writer names its temporaries,
// "<name>.quill-tmp-XXXXXX" (Common::writeTemporaryTarget), and no other file: "<name>.XXXXXX"
// may be a user's copy. Returns the paths of the files removed.
QStringList removeWriteLeftovers(const QString& folder, int depth);
