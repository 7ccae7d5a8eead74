// Module configurations: which module files the core loads, with each module's information block.
// Every start rebuilds the configuration "QuillmarTerminal" from the module files of the program
// folder that pass the export and interface-version check, and makes it active.
#pragma once

#include "common_data/ModuleInterface.h"
#include "terminal/core/ModuleLoader.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

enum ConfigItemType : int {
    CONFIG_ITEM_PROGRAM = 1,
    CONFIG_ITEM_MODULE = 2,
    CONFIG_ITEM_GAME_DATA = 3,
    CONFIG_ITEM_LIBRARY = 4,
    CONFIG_ITEM_LANGUAGE = 5,
};

class CConfigItem {
public:
    CConfigItem();
    CConfigItem(const QString& fileName, const QString& folder, int type);
    CConfigItem(const CConfigItem& other);

    const QString& FileName() const { return m_fileName; }
    const QString& Folder() const { return m_folder; }
    void SetFolder(const QString& folder) { m_folder = folder; }
    QString ModulePath() const { return m_folder + QLatin1Char('/') + m_fileName; }
    const QString& Digest() const { return m_digest; }
    void ComputeDigest();
    const ModuleInfo& Info() const { return m_info; }
    void SetInfo(const ModuleInfo& info) { m_info = info; }
    int Type() const { return m_type; }
    void SetType(int type) { m_type = type; }
    void SetLibrary(std::unique_ptr<ModuleLibrary> library) { m_library = std::move(library); }
    // Hands the library the module file check loaded to the module loader.
    std::unique_ptr<ModuleLibrary> TakeLibrary() { return std::move(m_library); }

private:
    QString m_fileName;
    QString m_folder;
    QString m_digest;
    ModuleInfo m_info;
    std::unique_ptr<ModuleLibrary> m_library;
    int m_type = CONFIG_ITEM_MODULE;
};

class CListConfigItem {
public:
    CListConfigItem(const QString& filePath, const QString& name, const QString& title, int type);
    CListConfigItem(const CListConfigItem& other);

    const QString& FilePath() const { return m_filePath; }
    const QString& Name() const { return m_name; }
    const QString& Title() const { return m_title; }
    int Type() const { return m_type; }
    void SetVersion(int major, int middle, int minor);
    int Major() const { return m_major; }
    int Middle() const { return m_middle; }
    int Minor() const { return m_minor; }

    int Count() const { return int(m_entries.size()); }
    CConfigItem* At(int index) const;
    CConfigItem* Find(const QString& fileName) const; // whole name, case-insensitive
    bool Contains(const QString& fileName) const { return Find(fileName) != nullptr; }
    void Remove(const QString& fileName);
    void Append(std::unique_ptr<CConfigItem> entry) { m_entries.push_back(std::move(entry)); }
    void SetFolder(const QString& folder);

private:
    QString m_filePath;
    QString m_name;
    QString m_title;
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

    CListConfigItem* FindConfig(const QString& name) const;
    CListConfigItem* AddConfig(std::unique_ptr<CListConfigItem> config);
    int Count() const { return int(m_configs.size()); }
    CListConfigItem* At(int index) const;
    void Clear();
    CListConfigItem* Active() const { return m_active; }
    const QString& DefaultName() const { return m_defaultName; }

    // Picks the active configuration; at start-up builds "QuillmarTerminal" from the program folder.
    CListConfigItem* SelectActive();
    std::unique_ptr<CListConfigItem> CreateDefaultConfiguration(const QString& filePath, const QString& name);
    void AddModuleFiles(const QString& folder, const QStringList& allowlist, CListConfigItem& config);
    void AddMissingModuleFiles(CListConfigItem& config, const QString& folder);
    // Loads a module file and checks its exports and interface version; the loaded library or null.
    static std::unique_ptr<ModuleLibrary> CheckModuleFile(const QString& path, ModuleInfo* info);
    static QStringList ModuleAllowlist();
    // Module files of a folder, sorted by name without regard to case.
    static QStringList ListModuleFiles(const QString& folder);

private:
    QString Folder(int id) const;

    FolderLookup m_folders;
    std::vector<std::unique_ptr<CListConfigItem>> m_configs;
    CListConfigItem* m_active = nullptr;
    QString m_defaultName;
};
