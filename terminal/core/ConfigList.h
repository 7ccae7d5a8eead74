// Module configurations: which module files the core loads, with each module's information block.
// Each configuration is one XML file in the configurations folder; "MainCfg.mxm" there names the
// configuration marked for the next start. Every start rebuilds the configuration
// "QuillmarTerminal" from the module files of the program folder that pass the module file check,
// writes it and makes it active; start-up reads no configuration file.
//
// Files are read and written through the core's XML documents: a document is opened by full path
// in the document store and its elements are handled through a CXMLWorkData node bound to the
// core. Everything here runs on the GUI thread.
#pragma once

#include "common_data/CoreDataMessages.h"
#include "common_data/ModuleInterface.h"
#include "terminal/core/ModuleLoader.h"

#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <map>
#include <memory>
#include <vector>

enum ConfigItemType : int {
    CONFIG_ITEM_NONE = 0,
    CONFIG_ITEM_PROGRAM = 1,
    CONFIG_ITEM_MODULE = 2,
    CONFIG_ITEM_GAME_DATA = 3,
    CONFIG_ITEM_LIBRARY = 4,
    CONFIG_ITEM_LANGUAGE = 5,
    CONFIG_ITEM_PLUGIN = 10,
    CONFIG_ITEM_WEB_IMPORT = 11,
    CONFIG_ITEM_NEWS_FILE = 12,
    CONFIG_ITEM_UPDATE_CONFIG = 13,
};

inline constexpr const char* DEFAULT_CONFIGURATION_NAME = "QuillmarTerminal";
inline constexpr const char* DEFAULT_NAME_FILE = "MainCfg.mxm";

// What the configurations need of the core: its folders, its XML documents and its log. A list
// without documents reads and writes no file.
struct ConfigEnvironment {
    std::function<QString(int folderId)> folder;
    // A document for the file at that full path, read when it exists; 0 when none is obtained.
    std::function<intptr_t(const QString& path)> openDocument;
    // The name of the document's root element; empty when it has none.
    std::function<QString(intptr_t document)> rootName;
    // Writes the document back when it was changed, then forgets it.
    std::function<void(intptr_t document)> closeDocument;
    // Forgets the document without writing anything.
    std::function<void(intptr_t document)> releaseDocument;
    // The bus that CXMLWorkData nodes talk to.
    intptr_t busHandle = 0;
    ModuleCallback callback = nullptr;
    // One line of the core log (message, level).
    std::function<void(const QString& message, int level)> log;
    // The version of the game data file named in "gm.cfg" (-1 when there is none).
    std::function<int(const QString& programFolder)> gameDataVersion;

    QString Folder(int id) const;
    bool HasDocuments() const { return bool(openDocument) && bool(closeDocument) && callback; }
    void Log(const QString& message, int level) const;
};
using ConfigEnvironmentPtr = std::shared_ptr<ConfigEnvironment>;

class CConfigItem {
public:
    // Empty texts, information block all zero, no library, type 0.
    CConfigItem();
    // An entry made from values: its digest is computed.
    CConfigItem(const QString& fileName, const QString& folder, int type);
    // A copy takes the digest of the entry it copies, never its library.
    CConfigItem(const CConfigItem& other);
    CConfigItem& operator=(const CConfigItem& other);

    const QString& FileName() const { return m_fileName; }
    void SetFileName(const QString& fileName) { m_fileName = fileName; }
    const QString& Folder() const { return m_folder; }
    void SetFolder(const QString& folder) { m_folder = folder; }
    QString ModulePath() const { return m_folder + QLatin1Char('/') + m_fileName; }
    // MD5 of the module file, lower-case hex; empty when the file cannot be opened.
    const QString& Digest() const;
    // The digest is of the file at the module path as it is now (read on the first Digest()).
    void ComputeDigest();
    const ModuleInfo& Info() const { return m_info; }
    void SetInfo(const ModuleInfo& info) { m_info = info; }
    int Type() const { return m_type; }
    void SetType(int type) { m_type = type; }
    void SetLibrary(std::unique_ptr<ModuleLibrary> library) { m_library = std::move(library); }
    bool HasLibrary() const { return m_library != nullptr; }
    // Hands the library the module file check loaded to the module loader.
    std::unique_ptr<ModuleLibrary> TakeLibrary() { return std::move(m_library); }
    // The entry as record of 3088 and 3089 (the position field is left alone).
    void FillRecord(ConfigItemRecord* record) const;

private:
    QString m_fileName;
    QString m_folder;
    mutable QString m_digest;
    QString m_digestSource;
    mutable bool m_digestPending = false;
    ModuleInfo m_info;
    std::unique_ptr<ModuleLibrary> m_library;
    int m_type = CONFIG_ITEM_MODULE;
};

class CListConfigItem {
public:
    // Every constructor but the copy constructor adds the catalogue rows.
    CListConfigItem(ConfigEnvironmentPtr env, const QString& filePath);
    CListConfigItem(ConfigEnvironmentPtr env, const QString& filePath, const QString& name, const QString& title,
                    int type);
    // Reads the source file into a configuration whose file is the target (reset flag off).
    CListConfigItem(ConfigEnvironmentPtr env, const QString& targetPath, const QString& sourcePath);
    CListConfigItem(const CListConfigItem& other);

    const QString& FilePath() const { return m_filePath; }
    void SetFilePath(const QString& path) { m_filePath = path; }
    const QString& Name() const { return m_name; }
    void SetName(const QString& name) { m_name = name; }
    const QString& Title() const { return m_title; }
    void SetTitle(const QString& title) { m_title = title; }
    int Type() const { return m_type; }
    void SetType(int type) { m_type = type; }
    void SetVersion(int major, int middle, int minor);
    int Major() const { return m_major; }
    int Middle() const { return m_middle; }
    int Minor() const { return m_minor; }
    const ConfigEnvironmentPtr& Environment() const { return m_env; }

    int Count() const { return int(m_entries.size()); }
    CConfigItem* At(int index) const;
    CConfigItem* Find(const QString& fileName) const; // whole name, case-insensitive
    bool Contains(const QString& fileName) const { return Find(fileName) != nullptr; }
    void Remove(const QString& fileName);
    void Append(std::unique_ptr<CConfigItem> entry) { m_entries.push_back(std::move(entry)); }
    void SetFolder(const QString& folder);

    // Reads a configuration file into this configuration, after the entries already there. With
    // the reset flag, an entry whose file is missing reads as version 0.0.0. Throws CoreException
    // when the file gives no configuration document; the file is then left as it was.
    void ReadFromXML(const QString& sourcePath, bool reset);
    // Writes the module entries to the configuration's own file.
    void WriteToXML() const;
    // Merges a newly read configuration of the same name into this one and writes it.
    void Merge(const CListConfigItem& other);
    // The catalogue rows of the files beside the modules.
    void AddComponents();
    // Record of 3087 without position and active flag.
    void FillEntry(ConfigEntryRecord* record) const;

private:
    void AddRow(int type, const QString& fileName, const QString& description, int major, int middle, int minor,
                const QString& folder, bool always);
    void AddFileVersionRow(int type, const QString& fileName, const QString& description, const QString& folder);

    ConfigEnvironmentPtr m_env;
    QString m_filePath;
    QString m_name = QStringLiteral("No name config");
    QString m_title = QStringLiteral("No title config");
    std::vector<std::unique_ptr<CConfigItem>> m_entries;
    int m_type = 1;
    int m_minor = 0;
    int m_middle = 0;
    int m_major = 0;
};

class CConfigList {
public:
    using FolderLookup = std::function<QString(int folderId)>;

    explicit CConfigList(FolderLookup folders = {});
    explicit CConfigList(ConfigEnvironmentPtr env);
    CConfigList(const CConfigList&) = delete;
    CConfigList& operator=(const CConfigList&) = delete;

    const ConfigEnvironmentPtr& Environment() const { return m_env; }
    // Gives the list (and every configuration it builds from now on) the core's documents.
    void SetDocuments(std::function<intptr_t(const QString&)> open, std::function<QString(intptr_t)> rootName,
                      std::function<void(intptr_t)> close, std::function<void(intptr_t)> release, intptr_t busHandle,
                      ModuleCallback callback);
    void SetLog(std::function<void(const QString&, int)> log) { m_env->log = std::move(log); }

    CListConfigItem* FindConfig(const QString& name) const;
    // The configuration in the list afterwards: an existing one of the same name (the caller's is
    // then destroyed) or the new one.
    CListConfigItem* AddConfig(std::unique_ptr<CListConfigItem> config);
    int Count() const { return int(m_configs.size()); }
    CListConfigItem* At(int index) const;
    int IndexOf(const CListConfigItem* config) const;
    void Clear();
    bool RemoveConfig(const QString& name, bool deleteFile);
    void Assign(const CConfigList& other);
    CListConfigItem* Active() const { return m_active; }
    const QString& DefaultName() const { return m_defaultName; }
    void SetDefaultName(const QString& name);
    void SaveDefaultName() const;
    void Save(bool writeAll) const;
    bool SavingEnabled() const { return m_savingEnabled; }
    void SetSavingEnabled(bool enabled) { m_savingEnabled = enabled; }

    // Picks the active configuration; at start-up builds "QuillmarTerminal" from the program folder.
    CListConfigItem* SelectActive();
    std::unique_ptr<CListConfigItem> CreateDefaultConfiguration(const QString& filePath, const QString& name);
    void AddModuleFiles(const QString& folder, const QStringList& allowlist, CListConfigItem& config);
    void AddMissingModuleFiles(CListConfigItem& config, const QString& folder);
    int ImportConfigFile(const QString& path);
    int AddModuleToConfig(const AddModuleRecord* record);
    // 1 when there is no active configuration (the caller keeps the entry), else 0.
    int AddItemToActive(std::unique_ptr<CConfigItem>& entry);

    // Loads a module file and checks its exports and interface version; the loaded library or
    // null. A refused file is unloaded at once; a file that fails the ownership and permission
    // check is never loaded and gives one line in the log.
    std::unique_ptr<ModuleLibrary> CheckModuleFile(const QString& path, ModuleInfo* info) const;
    // Why the last check of that module file refused it; empty when it passed or was never checked.
    QString RefusalOf(const QString& path) const;
    static QStringList ModuleAllowlist();
    // Module files of a folder, sorted by name without regard to case.
    static QStringList ListModuleFiles(const QString& folder);

    // The configuration messages 3086 to 3091 and 3209.
    int HandleMessage(int id, intptr_t first, intptr_t second);

private:
    QString Folder(int id) const { return m_env->Folder(id); }
    // Checks the file once per scan: a file refused (or taken) before is not checked again.
    void AppendCheckedModule(const QString& folder, const QString& name, CListConfigItem& config);

    ConfigEnvironmentPtr m_env;
    std::vector<std::unique_ptr<CListConfigItem>> m_configs;
    CListConfigItem* m_active = nullptr;
    QString m_defaultName;
    bool m_savingEnabled = true;
    // Module files checked since the scan of the program folder began (full paths).
    QSet<QString> m_checkedModuleFiles;
    mutable std::map<QString, QString> m_refusals; // module file path -> reason of its refusal
};

// Why a module file may not be loaded: a file, or the folder that holds it, that group or others
// can write, or that is owned by neither this user nor root. Empty when it may be loaded.
QString moduleFileRefusal(const QString& path);

// The version of a file as its module information block gives it: the program's own block for
// the program, a loaded module's block, else the block of a module file that passes the file
// check (loaded for the call and unloaded again). False for every other file; then the outputs
// keep their values.
bool readFileVersion(const QString& path, int* major, int* middle, int* minor, int* build,
                     const ModuleList* loaded = nullptr);
// The same without the build; 0.0.0 when the version cannot be read.
void readFileVersionTriple(const QString& path, int* major, int* middle, int* minor,
                           const ModuleList* loaded = nullptr);
// The core's own information block.
void fillCoreModuleInfo(ModuleInfo* info);
