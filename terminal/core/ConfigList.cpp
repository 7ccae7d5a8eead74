#include "terminal/core/ConfigList.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstring>

static constexpr const char* DEFAULT_CONFIGURATION = "QuillmarTerminal";
static constexpr int FOLDER_PROGRAM = 1;
static constexpr int FOLDER_CONFIGURATIONS = 50;

CConfigItem::CConfigItem()
{
    std::memset(&m_info, 0, sizeof(m_info));
}

CConfigItem::CConfigItem(const QString& fileName, const QString& folder, int type)
    : m_fileName(fileName)
    , m_folder(folder)
    , m_type(type)
{
    std::memset(&m_info, 0, sizeof(m_info));
    ComputeDigest();
}

CConfigItem::CConfigItem(const CConfigItem& other)
    : m_fileName(other.m_fileName)
    , m_folder(other.m_folder)
    , m_digest(other.m_digest)
    , m_info(other.m_info)
    , m_type(other.m_type)
{
}

void CConfigItem::ComputeDigest()
{
    QFile file(ModulePath());
    if (!file.open(QIODevice::ReadOnly)) {
        m_digest.clear();
        return;
    }
    QCryptographicHash hash(QCryptographicHash::Md5);
    hash.addData(&file);
    m_digest = QString::fromLatin1(hash.result().toHex());
}

CListConfigItem::CListConfigItem(const QString& filePath, const QString& name, const QString& title, int type)
    : m_filePath(filePath)
    , m_name(name)
    , m_title(title)
    , m_type(type)
{
}

CListConfigItem::CListConfigItem(const CListConfigItem& other)
    : m_filePath(other.m_filePath)
    , m_name(other.m_name)
    , m_title(other.m_title)
    , m_type(other.m_type)
    , m_minor(other.m_minor)
    , m_middle(other.m_middle)
    , m_major(other.m_major)
{
    for (const auto& entry : other.m_entries)
        m_entries.push_back(std::make_unique<CConfigItem>(*entry));
}

void CListConfigItem::SetVersion(int major, int middle, int minor)
{
    m_major = major;
    m_middle = middle;
    m_minor = minor;
}

CConfigItem* CListConfigItem::At(int index) const
{
    if (index < 0 || index >= Count())
        return nullptr;
    return m_entries[size_t(index)].get();
}

CConfigItem* CListConfigItem::Find(const QString& fileName) const
{
    for (const auto& entry : m_entries)
        if (entry->FileName().compare(fileName, Qt::CaseInsensitive) == 0)
            return entry.get();
    return nullptr;
}

void CListConfigItem::Remove(const QString& fileName)
{
    for (auto it = m_entries.begin(); it != m_entries.end(); ++it) {
        if ((*it)->FileName().compare(fileName, Qt::CaseInsensitive) == 0) {
            m_entries.erase(it);
            return;
        }
    }
}

void CListConfigItem::SetFolder(const QString& folder)
{
    for (const auto& entry : m_entries)
        entry->SetFolder(folder);
}

CConfigList::CConfigList(FolderLookup folders)
    : m_folders(std::move(folders))
{
}

QString CConfigList::Folder(int id) const
{
    if (m_folders)
        return m_folders(id);
    return QCoreApplication::applicationDirPath();
}

CListConfigItem* CConfigList::FindConfig(const QString& name) const
{
    for (const auto& config : m_configs)
        if (config->Name() == name)
            return config.get();
    return nullptr;
}

CListConfigItem* CConfigList::AddConfig(std::unique_ptr<CListConfigItem> config)
{
    if (CListConfigItem* existing = FindConfig(config->Name()))
        return existing;
    m_configs.push_back(std::move(config));
    return m_configs.back().get();
}

CListConfigItem* CConfigList::At(int index) const
{
    if (index < 0 || index >= Count())
        return nullptr;
    return m_configs[size_t(index)].get();
}

void CConfigList::Clear()
{
    m_active = nullptr;
    m_configs.clear();
}

CListConfigItem* CConfigList::SelectActive()
{
    m_defaultName = QLatin1String("");
    if (!m_configs.empty()) {
        if (CListConfigItem* unnamed = FindConfig(m_defaultName)) {
            m_active = unnamed;
            return m_active;
        }
    }
    if (CListConfigItem* existing = FindConfig(QString::fromLatin1(DEFAULT_CONFIGURATION))) {
        m_active = existing;
    } else {
        try {
            const QString path = Folder(FOLDER_CONFIGURATIONS) + QLatin1Char('/') + QLatin1String(DEFAULT_CONFIGURATION)
                + QLatin1String(".xml");
            if (auto created = CreateDefaultConfiguration(path, QString::fromLatin1(DEFAULT_CONFIGURATION))) {
                m_active = AddConfig(std::move(created));
                AddMissingModuleFiles(*m_active, Folder(FOLDER_PROGRAM));
                m_active->SetVersion(2, 5, 5);
                m_defaultName = m_active->Name();
            }
        } catch (...) {
        }
    }
    if (m_active)
        m_defaultName = m_active->Name();
    return m_active;
}

std::unique_ptr<CListConfigItem> CConfigList::CreateDefaultConfiguration(const QString& filePath, const QString& name)
{
    try {
        auto config = std::make_unique<CListConfigItem>(filePath, name, QStringLiteral("Velmora"), 1);
        AddModuleFiles(Folder(FOLDER_PROGRAM), ModuleAllowlist(), *config);
        return config;
    } catch (...) {
        return nullptr;
    }
}

QStringList CConfigList::ListModuleFiles(const QString& folder)
{
    // The name filters ignore letter case: "X.DLL" is listed too.
    QDir dir(folder);
    dir.setNameFilters({QStringLiteral("*.dll"), QStringLiteral("*.so"), QStringLiteral("*.dylib")});
    dir.setFilter(QDir::Files);
    dir.setSorting(QDir::Name | QDir::IgnoreCase);
    QStringList result;
    for (const QString& name : dir.entryList())
        if (name != QLatin1String("TestBrisolt.dll"))
            result << name;
    return result;
}

// Checks one module file and, when it passes, appends its entry with the loaded library.
static void appendCheckedModule(const QString& folder, const QString& name, CListConfigItem& config)
{
    const QString path = folder + QLatin1Char('/') + name;
    ModuleInfo info {};
    auto library = CConfigList::CheckModuleFile(path, &info);
    if (!library)
        return;
    auto entry = std::make_unique<CConfigItem>(name, QFileInfo(path).path(), CONFIG_ITEM_MODULE);
    entry->SetInfo(info);
    entry->SetLibrary(std::move(library));
    config.Append(std::move(entry));
}

void CConfigList::AddModuleFiles(const QString& folder, const QStringList& allowlist, CListConfigItem& config)
{
    for (const QString& name : ListModuleFiles(folder))
        if (allowlist.contains(name))
            appendCheckedModule(folder, name, config);
}

void CConfigList::AddMissingModuleFiles(CListConfigItem& config, const QString& folder)
{
    for (const QString& name : ListModuleFiles(folder))
        if (!config.Contains(name))
            appendCheckedModule(folder, name, config);
}

std::unique_ptr<ModuleLibrary> CConfigList::CheckModuleFile(const QString& path, ModuleInfo* info)
{
    try {
        auto library = std::make_unique<ModuleLibrary>(path);
        if (!library->Load())
            return nullptr;
        auto getInfo = reinterpret_cast<GetModuleInfoFn>(resolveModuleEntry(*library, "GetModuleInfo"));
        if (!getInfo)
            return nullptr;
        ModuleInfo local {};
        ModuleInfo* block = info ? info : &local;
        std::strcpy(block->m_code, "<Unknown module>");
        getInfo(block);
        if (!resolveModuleEntry(*library, "Initialize") || !resolveModuleEntry(*library, "ReceiveMessage"))
            return nullptr;
        if (block->m_interfaceVersion != MODULE_INTERFACE_VERSION)
            return nullptr;
        return library;
    } catch (...) {
        return nullptr;
    }
}

QStringList CConfigList::ModuleAllowlist()
{
    return {
        // Windows
        QStringLiteral("Brisolt.dll"), QStringLiteral("Tamveld.dll"), QStringLiteral("Quorvex.dll"),
        QStringLiteral("Lindbrae.dll"), QStringLiteral("TestBrisolt.dll"), QStringLiteral("Zelporin.dll"),
        QStringLiteral("Myrkale.dll"), QStringLiteral("Brannoch.dll"), QStringLiteral("Vostrel.dll"),
        QStringLiteral("Quenlit.dll"), QStringLiteral("Dovrenta.dll"), QStringLiteral("Framwick.dll"),
        QStringLiteral("Hastmere.dll"), QStringLiteral("Ulbreth.dll"), QStringLiteral("Corvisk.dll"),
        QStringLiteral("Pellowin.dll"), QStringLiteral("Sketril.dll"), QStringLiteral("Morvane.dll"),
        // Unix
        QStringLiteral("libBrisolt.so"), QStringLiteral("libMyrkale.so"), QStringLiteral("libQuenlit.so"),
        QStringLiteral("libDovrenta.so"), QStringLiteral("libFramwick.so"), QStringLiteral("libUlbreth.so"),
        QStringLiteral("libCorvisk.so"), QStringLiteral("libPellowin.so"), QStringLiteral("libMorvane.so"),
        // macOS
        QStringLiteral("libBrisolt.dylib"), QStringLiteral("libMyrkale.dylib"), QStringLiteral("libQuenlit.dylib"),
        QStringLiteral("libDovrenta.dylib"), QStringLiteral("libFramwick.dylib"), QStringLiteral("libUlbreth.dylib"),
        QStringLiteral("libCorvisk.dylib"), QStringLiteral("libPellowin.dylib"), QStringLiteral("libMorvane.dylib"),
        QStringLiteral("libTestBrisolt.dylib"), QStringLiteral("libDovrentaNews.dylib"),
        QStringLiteral("libQuenlitOld.dylib"), QStringLiteral("libVostrel.dylib"), QStringLiteral("libQuorvex.dylib"),
        QStringLiteral("libLindbrae.dylib"), QStringLiteral("libHastmere.dylib"), QStringLiteral("libTamveld.dylib"),
    };
}
