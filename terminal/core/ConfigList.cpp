/*
 * Manages the module configurations. CListConfigItem holds one configuration's rows (CConfigItem)
 * and reads and writes them as a ConfigDlls XML document through the document callbacks of a
 * shared ConfigEnvironment. CConfigList keeps all configurations, the active one and the default
 * name. moduleFileRefusal examines each module file before it is loaded; CheckModuleFile then
 * loads it and requires the entry points and interface version before a row keeps the library.
 * HandleMessage answers core messages by filling fixed-size records supplied by the caller, and
 * SetDocuments must run before any reading or writing.
 */
#include "terminal/core/ConfigList.h"

#include "common_data/CoreException.h"
#include "common_data/SharedHelpers.h"
#include "common_data/workdata/XMLWorkData.h"
#include "terminal/folders/ServerAddressFile.h"
#include "terminal/util/CoreLog.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLibrary>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

namespace {

// Folder ids passed to ConfigEnvironment::Folder.
constexpr int FOLDER_PROGRAM_ROOT = 0;
constexpr int FOLDER_PROGRAM = 1;
constexpr int FOLDER_CONFIGURATIONS = 50;
constexpr int FOLDER_PROGRAM_FILES = 151;
constexpr int FOLDER_KEYWORDS = 162;

// Message of every CoreException thrown by ReadFromXML.
const char* const kReadError = "Error in <CListConfigItem::ReadFromXML> XML not creating.";

// An 8-bit field that may fill its whole width without a terminator.
QString local8Field(const char* field, size_t size)
{
    // strnlen stops at size, so a 16-byte field filled without a terminator yields 16 characters.
    return QString::fromLocal8Bit(field, qsizetype(strnlen(field, size)));
}

// Text into an 8-bit field: cut to size - 1 bytes, terminated, the rest zero.
void setLocal8Field(char* field, size_t size, const QString& text)
{
    // The zero fill leaves the last byte and everything after the text as terminators. With size 8
    // and a 10-byte text, 7 bytes are kept.
    std::memset(field, 0, size);
    const QByteArray bytes = text.toLocal8Bit();
    std::memcpy(field, bytes.constData(), std::min<size_t>(size - 1, size_t(bytes.size())));
}

QString modeProblem(const struct stat& st, const QString& what)
{
    // Write access for group or others is refused before ownership is checked, and an owner other
    // than the effective user or root is also refused. An empty result means no objection.
    if (st.st_mode & (S_IWGRP | S_IWOTH))
        return what + QStringLiteral(" can be written by group or others");
    if (st.st_uid != geteuid() && st.st_uid != 0)
        return what + QStringLiteral(" is owned by neither the user nor root");
    return {};
}

QString folderProblem(const QString& folder)
{
    struct stat st {};
    // A folder that cannot be examined with stat is refused.
    if (::stat(QFile::encodeName(folder).constData(), &st) != 0)
        return QStringLiteral("its folder cannot be examined");
    return modeProblem(st, QStringLiteral("its folder"));
}

// True when the document is empty or already one of ours; another file at that path is left as
// it was (the document is released without writing).
bool OwnRoot(const ConfigEnvironment& env, intptr_t document, const char* rootName)
{
    // Without a rootName callback, every document counts as empty and is accepted.
    const QString root = env.rootName ? env.rootName(document) : QString();
    if (root.isEmpty() || root == QLatin1String(rootName))
        return true;
    // A foreign document is released when a release callback exists and closed otherwise. After
    // false, the caller must not use it.
    if (env.releaseDocument)
        env.releaseDocument(document);
    else
        env.closeDocument(document);
    return false;
}

} // namespace

// An empty result means the file may be loaded. Otherwise the text names the first failed check,
// in this order: stat, plain file, the file's mode and owner, its folder, and for a link the
// folder of its target.
QString moduleFileRefusal(const QString& path)
{
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return QStringLiteral("the file cannot be examined");
    // stat follows links, so a link is judged by the type, mode and owner of its target.
    if (!S_ISREG(st.st_mode))
        return QStringLiteral("not a plain file");
    QString problem = modeProblem(st, QStringLiteral("the file"));
    if (!problem.isEmpty())
        return problem;
    const QFileInfo info(path);
    problem = folderProblem(info.absolutePath());
    if (!problem.isEmpty())
        return problem;
    // A link: the folder that really holds the file counts too.
    const QString canonical = info.canonicalFilePath();
    // A second folder is checked only when the resolved folder differs from the named one.
    if (!canonical.isEmpty() && QFileInfo(canonical).absolutePath() != info.absolutePath())
        return folderProblem(QFileInfo(canonical).absolutePath());
    return {};
}

// Fills the core's own information block: version 2.5.5, build 103 and the current interface
// version. The other fields keep what the caller put there.
void fillCoreModuleInfo(ModuleInfo* info)
{
    if (!info)
        return;
    copyCString(info->m_code, sizeof(info->m_code), "DiZo.Core");
    copyCString(info->m_description, sizeof(info->m_description), "Core");
    info->m_versionRevision = 5;
    info->m_versionMinor = 5;
    info->m_versionMajor = 2;
    info->m_interfaceVersion = MODULE_INTERFACE_VERSION;
    info->m_build = 103;
}

// Writes the non-null outputs and returns true when a version is found. The sources are tried in
// order: the running program (core block), a loaded module with the same canonical path, then
// loading the file. A false result leaves the outputs untouched.
bool readFileVersion(const QString& path, int* major, int* middle, int* minor, int* build, const ModuleList* loaded)
{
    const QFileInfo file(path);
    if (path.isEmpty() || !file.isFile())
        return false;
    const QString canonical = file.canonicalFilePath();
    auto take = [&](const ModuleInfo& info) {
        if (major)
            *major = info.m_versionMajor;
        if (middle)
            *middle = info.m_versionMinor;
        if (minor)
            *minor = info.m_versionRevision;
        if (build)
            *build = info.m_build;
        return true;
    };
    // The running executable reports the core block without being loaded again.
    if (QCoreApplication::instance()
        && canonical == QFileInfo(QCoreApplication::applicationFilePath()).canonicalFilePath()) {
        ModuleInfo info {};
        fillCoreModuleInfo(&info);
        return take(info);
    }
    if (loaded)
        for (int i = 0; i < loaded->Count(); ++i)
            if (QFileInfo(loaded->At(i)->Path()).canonicalFilePath() == canonical)
                return take(*loaded->At(i)->Info());
    // Only module files carry a version; they run code when loaded, so the file check comes first.
    if (!isModuleFileName(canonical) || !moduleFileRefusal(canonical).isEmpty())
        return false;
    QLibrary library(canonical);
    if (!library.load())
        return false;
    auto getInfo = reinterpret_cast<GetModuleInfoFn>(library.resolve("GetModuleInfo"));
    // Falls back to the symbol name with a leading underscore.
    if (!getInfo)
        getInfo = reinterpret_cast<GetModuleInfoFn>(library.resolve("_GetModuleInfo"));
    bool read = false;
    if (getInfo) {
        auto info = std::make_unique<ModuleInfo>();
        // The block is zeroed, so any field the module does not write reads as 0.
        std::memset(info.get(), 0, sizeof(ModuleInfo));
        // An exception thrown from the module's function is swallowed and reported as no version.
        try {
            getInfo(info.get());
            read = take(*info);
        } catch (...) {
        }
    }
    // The library is unloaded on every outcome, after the version has been copied out.
    library.unload();
    return read;
}

// Unlike readFileVersion, this writes every non-null output even on failure, giving 0.0.0 when no
// version is found.
void readFileVersionTriple(const QString& path, int* major, int* middle, int* minor, const ModuleList* loaded)
{
    int a = 0, b = 0, c = 0, build = 0;
    if (!readFileVersion(path, &a, &b, &c, &build, loaded))
        a = b = c = 0;
    if (major)
        *major = a;
    if (middle)
        *middle = b;
    if (minor)
        *minor = c;
}

// ---- ConfigEnvironment ----------------------------------------------------------------------------

QString ConfigEnvironment::Folder(int id) const
{
    // Without a folder lookup, every id resolves to the executable's folder.
    if (folder)
        return folder(id);
    return QCoreApplication::applicationDirPath();
}

void ConfigEnvironment::Log(const QString& message, int level) const
{
    if (log)
        log(message, level);
}

// ---- CConfigItem ------------------------------------------------------------------------------------

CConfigItem::CConfigItem()
    : m_type(CONFIG_ITEM_NONE)
{
    // The information block starts all zero.
    std::memset(&m_info, 0, sizeof(m_info));
}

CConfigItem::CConfigItem(const QString& fileName, const QString& folder, int type)
    : m_fileName(fileName)
    , m_folder(folder)
    , m_type(type)
{
    std::memset(&m_info, 0, sizeof(m_info));
    // Only names the file to hash; Digest reads it later.
    ComputeDigest();
}

// The digest state is copied too, so a copy with a pending digest hashes the file itself on first
// use.
CConfigItem::CConfigItem(const CConfigItem& other)
    : m_fileName(other.m_fileName)
    , m_folder(other.m_folder)
    , m_digest(other.m_digest)
    , m_digestSource(other.m_digestSource)
    , m_digestPending(other.m_digestPending)
    , m_info(other.m_info)
    , m_type(other.m_type)
{
}

CConfigItem& CConfigItem::operator=(const CConfigItem& other)
{
    if (this != &other) {
        m_fileName = other.m_fileName;
        m_folder = other.m_folder;
        m_digest = other.m_digest;
        m_digestSource = other.m_digestSource;
        m_digestPending = other.m_digestPending;
        m_info = other.m_info;
        m_type = other.m_type;
    }
    return *this;
}

void CConfigItem::ComputeDigest()
{
    // Hashing a module file means reading all of it (tens of megabytes with debug information),
    // and only the configuration messages ever show the digest: the file is named now and read
    // when the digest is first asked for.
    m_digest.clear();
    // An item without a file name has no digest source, so Digest returns an empty string.
    m_digestSource = m_fileName.isEmpty() ? QString() : ModulePath();
    m_digestPending = !m_digestSource.isEmpty();
}

const QString& CConfigItem::Digest() const
{
    // The flag is cleared before reading, so a file that cannot be opened is tried only once and
    // leaves the digest empty.
    if (m_digestPending) {
        m_digestPending = false;
        QFile file(m_digestSource);
        if (file.open(QIODevice::ReadOnly)) {
            QCryptographicHash hash(QCryptographicHash::Md5);
            // addData with a device reads the whole file.
            hash.addData(&file);
            m_digest = QString::fromLatin1(hash.result().toHex());
        }
    }
    return m_digest;
}

void CConfigItem::FillRecord(ConfigItemRecord* record) const
{
    // Each text is cut to its record field by setLocal8Field. The digest is 32 lowercase hex
    // characters, or empty.
    setLocal8Field(record->fileName, sizeof(record->fileName), m_fileName);
    setLocal8Field(record->path, sizeof(record->path), ModulePath());
    setLocal8Field(record->digest, sizeof(record->digest), Digest());
    // The information block is copied byte for byte.
    std::memcpy(&record->info, &m_info, sizeof(ModuleInfo));
    record->type = m_type;
}

// ---- CListConfigItem --------------------------------------------------------------------------------

CListConfigItem::CListConfigItem(ConfigEnvironmentPtr env, const QString& filePath)
    : m_env(env ? std::move(env) : std::make_shared<ConfigEnvironment>())
    , m_filePath(filePath)
{
    // A null environment is replaced by an empty one. Every new list starts with the catalogue
    // rows from AddComponents before any file is read.
    AddComponents();
}

CListConfigItem::CListConfigItem(ConfigEnvironmentPtr env, const QString& filePath, const QString& name,
                                 const QString& title, int type)
    : m_env(env ? std::move(env) : std::make_shared<ConfigEnvironment>())
    , m_filePath(filePath)
    , m_name(name)
    , m_title(title)
    , m_type(type)
{
    AddComponents();
}

CListConfigItem::CListConfigItem(ConfigEnvironmentPtr env, const QString& targetPath, const QString& sourcePath)
    : CListConfigItem(std::move(env), targetPath)
{
    // Reads sourcePath into a list that will be written to targetPath, after the catalogue rows.
    // An exception from ReadFromXML leaves the constructor.
    ReadFromXML(sourcePath, false);
}

CListConfigItem::CListConfigItem(const CListConfigItem& other)
    : m_env(other.m_env)
    , m_filePath(other.m_filePath)
    , m_name(other.m_name)
    , m_title(other.m_title)
    , m_type(other.m_type)
    , m_minor(other.m_minor)
    , m_middle(other.m_middle)
    , m_major(other.m_major)
{
    // Deep copy: each row is copied into a new CConfigItem.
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

// File names are compared without letter case, and the first match wins.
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
            // Only the first match is removed.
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

void CListConfigItem::FillEntry(ConfigEntryRecord* record) const
{
    setLocal8Field(record->name, sizeof(record->name), m_name);
    record->minor = m_minor;
    record->middle = m_middle;
    record->major = m_major;
    // entryCount includes the catalogue rows.
    record->entryCount = Count();
    record->type = m_type;
    setLocal8Field(record->title, sizeof(record->title), m_title);
}

// Appends the rows of a ConfigDlls document to this list. It throws CoreException when no
// documents are available, when the file cannot be opened, or when the root is a different one.
void CListConfigItem::ReadFromXML(const QString& sourcePath, bool reset)
{
    const ConfigEnvironment& env = *m_env;
    if (!env.HasDocuments())
        throw CoreException(kReadError);
    const intptr_t document = env.openDocument(sourcePath);
    if (!document)
        throw CoreException(kReadError);
    // Only a configuration document is read; any other file (damaged, not XML, another root) is
    // left exactly as it was.
    if (!env.rootName || env.rootName(document) != QLatin1String("ConfigDlls")) {
        if (env.releaseDocument)
            env.releaseDocument(document);
        throw CoreException(kReadError);
    }
    try {
        // Any exception while reading closes the document and is rethrown. A CoreException from a
        // single element only skips that element.
        CXMLWorkData root(env.busHandle, document, "ConfigDlls", env.callback);
        std::unique_ptr<CXMLWorkData> list(root.GetChild("ListDlls", 0));
        if (list) {
            m_name = list->GetAttribute("InternalName", QString());
            // Missing attributes take these defaults. The attribute names, MidleVersion included,
            // must match the ones WriteToXML uses.
            m_title = list->GetAttribute("Title", QStringLiteral("Velmora"));
            m_type = list->GetIntAttribute("Type", 1);
            m_minor = list->GetIntAttribute("MinorVersion", 0);
            m_middle = list->GetIntAttribute("MidleVersion", 0);
            m_major = list->GetIntAttribute("MajorVersion", 0);
            const QString programFolder = env.Folder(FOLDER_PROGRAM);
            for (std::unique_ptr<CXMLWorkData> element(list->FindFirstChild("ConfigItem")); element;
                 element.reset(list->FindNextChild())) {
                try {
                    auto entry = std::make_unique<CConfigItem>();
                    ModuleInfo info {};
                    entry->SetFileName(element->GetAttribute("NameFile", QString()));
                    element->GetAttributeChars("Desc", "", info.m_code, int(sizeof(info.m_code)));
                    // MinorVersion goes to m_versionRevision and MidleVersion to m_versionMinor.
                    // Major 1, Midle 2, Minor 3 is read as version 1.2.3.
                    info.m_versionRevision = element->GetIntAttribute("MinorVersion", 0);
                    info.m_versionMinor = element->GetIntAttribute("MidleVersion", 0);
                    info.m_versionMajor = element->GetIntAttribute("MajorVersion", 0);
                    entry->SetType(element->GetIntAttribute("ModuleType", CONFIG_ITEM_MODULE));
                    QString folder = element->GetAttribute("Path", QString());
                    // A row without a path belongs to the program folder. When its file is there,
                    // the element is given Path "./" and saved back into the document.
                    if (folder.isEmpty()) {
                        folder = programFolder;
                        if (QFileInfo::exists(folder + QLatin1Char('/') + entry->FileName())) {
                            element->SetAttribute("Path", QStringLiteral("./"));
                            element->Save();
                        }
                    } else if (QDir::isRelativePath(folder)) {
                        // The files say "./" for the program folder, never for the current folder.
                        folder = QDir::cleanPath(programFolder + QLatin1Char('/') + folder);
                    }
                    entry->SetFolder(folder);
                    entry->SetInfo(info);
                    entry->ComputeDigest();
                    // Rows for files with no ending or with ".lng" are dropped after their
                    // attributes are read.
                    const QString suffix = QFileInfo(entry->FileName()).suffix().toLower();
                    if (suffix.isEmpty() || suffix == QLatin1String("lng"))
                        continue;
                    // With reset, a row whose file is missing keeps its name and code but reports
                    // version 0.0.0.
                    if (reset && !QFileInfo::exists(entry->ModulePath())) {
                        ModuleInfo zeroed = entry->Info();
                        zeroed.m_versionRevision = zeroed.m_versionMinor = zeroed.m_versionMajor = 0;
                        entry->SetInfo(zeroed);
                    }
                    m_entries.push_back(std::move(entry));
                } catch (const CoreException&) {
                    // The element is skipped.
                }
            }
        }
    } catch (...) {
        env.closeDocument(document);
        throw;
    }
    env.closeDocument(document);
}

// Rewrites the ListDlls element from this list. It does nothing when documents are unavailable, no
// file path is set, the file cannot be opened, or the root belongs to another kind of file.
void CListConfigItem::WriteToXML() const
{
    const ConfigEnvironment& env = *m_env;
    if (!env.HasDocuments() || m_filePath.isEmpty())
        return;
    const intptr_t document = env.openDocument(m_filePath);
    if (!document)
        return;
    if (!OwnRoot(env, document, "ConfigDlls"))
        return;
    {
        CXMLWorkData root(env.busHandle, document, "ConfigDlls", env.callback);
        std::unique_ptr<CXMLWorkData> list(root.GetChild("ListDlls", 0));
        if (list) {
            // Clearing first drops the old rows, so the written list matches this one.
            list->Clear();
            list->SetAttribute("InternalName", m_name);
            list->SetAttribute("Title", m_title);
            list->SetIntAttribute("Type", m_type);
            list->SetIntAttribute("MinorVersion", m_minor);
            list->SetIntAttribute("MidleVersion", m_middle);
            list->SetIntAttribute("MajorVersion", m_major);
            list->Save();
            for (const auto& entry : m_entries) {
                // Only module rows are written; AddComponents rebuilds the catalogue rows each
                // time a list is built.
                if (entry->Type() != CONFIG_ITEM_MODULE)
                    continue;
                std::unique_ptr<CXMLWorkData> element(list->GetChild("ConfigItem", 1));
                if (!element)
                    continue;
                const ModuleInfo& info = entry->Info();
                element->SetAttribute("NameFile", entry->FileName());
                // Every row is written with Path "./" whatever folder it had, so reading it back
                // places it in the program folder.
                element->SetAttribute("Path", QStringLiteral("./"));
                element->SetAttribute("Desc", local8Field(info.m_code, sizeof(info.m_code)));
                element->SetIntAttribute("MinorVersion", info.m_versionRevision);
                element->SetIntAttribute("MidleVersion", info.m_versionMinor);
                element->SetIntAttribute("MajorVersion", info.m_versionMajor);
                element->SetIntAttribute("ModuleType", entry->Type());
                element->Save();
            }
        }
        // Ending the block ends root's lifetime before the document is closed.
        root.Save();
    }
    env.closeDocument(document);
}

// Drops rows of type NONE that other lacks, and gives rows present in both the values from other.
// Rows only in other are appended in other's order. The version becomes other's, and the file is
// rewritten.
void CListConfigItem::Merge(const CListConfigItem& other)
{
    m_entries.erase(std::remove_if(m_entries.begin(), m_entries.end(),
                                   [&](const std::unique_ptr<CConfigItem>& entry) {
                                       return entry->Type() == CONFIG_ITEM_NONE && !other.Contains(entry->FileName());
                                   }),
                    m_entries.end());
    // Copies are collected first and appended afterwards, so Find inside the loop sees only this
    // list's earlier rows.
    std::vector<const CConfigItem*> noted;
    for (const auto& theirs : other.m_entries) {
        if (CConfigItem* mine = Find(theirs->FileName()))
            *mine = *theirs;
        else
            noted.push_back(theirs.get());
    }
    for (const CConfigItem* entry : noted)
        m_entries.push_back(std::make_unique<CConfigItem>(*entry));
    SetVersion(other.m_major, other.m_middle, other.m_minor);
    WriteToXML();
}

// With always set, a row is added even when one with that file name exists. The file name also
// serves as the row's code.
void CListConfigItem::AddRow(int type, const QString& fileName, const QString& description, int major, int middle,
                             int minor, const QString& folder, bool always)
{
    if (!always && Contains(fileName))
        return;
    ModuleInfo info {};
    setLocal8Field(info.m_code, sizeof(info.m_code), fileName);
    // The fixed size 255 cuts the description to 254 bytes.
    setLocal8Field(info.m_description, 255, description);
    info.m_versionMajor = major;
    info.m_versionMinor = middle;
    info.m_versionRevision = minor;
    info.m_interfaceVersion = MODULE_INTERFACE_VERSION;
    // The constructor names the digest file from fileName and folder.
    auto entry = std::make_unique<CConfigItem>(fileName, folder, type);
    entry->SetInfo(info);
    m_entries.push_back(std::move(entry));
}

void CListConfigItem::AddFileVersionRow(int type, const QString& fileName, const QString& description,
                                        const QString& folder)
{
    if (Contains(fileName))
        return;
    int major = 0, middle = 0, minor = 0;
    // readFileVersionTriple leaves 0.0.0 when the file carries no version.
    readFileVersionTriple(folder + QLatin1Char('/') + fileName, &major, &middle, &minor);
    AddRow(type, fileName, description, major, middle, minor, folder, false);
}

void CListConfigItem::AddComponents()
{
    // The rows of the files this platform installs beside the modules: the program, the game
    // data and settings files, the news and message lists and the update settings.
    const QString program = m_env->Folder(FOLDER_PROGRAM_ROOT);
    // A row already present by name is not repeated; only the two data rows below are added even
    // when present.
    if (!Contains(QStringLiteral("QuillmarTerminal"))) {
        ModuleInfo core {};
        fillCoreModuleInfo(&core);
        auto entry = std::make_unique<CConfigItem>(QStringLiteral("QuillmarTerminal"), program, CONFIG_ITEM_PROGRAM);
        entry->SetInfo(core);
        m_entries.push_back(std::move(entry));
    }

    const QString gameFolder = program + QStringLiteral("/GM");
    // GameDataFileVersion is consulted only when the data file exists; otherwise the version is 0.
    const int gameVersion =
        QFileInfo::exists(gameFolder + QStringLiteral("/GMData.rgm")) ? GameDataFileVersion(program) : 0;
    AddRow(CONFIG_ITEM_GAME_DATA, QStringLiteral("GMData.rgm"), QStringLiteral("GMData.rgm"), gameVersion, 0, 0,
           gameFolder, true);
    // The settings file counts as version 1 when present and 0 otherwise.
    const int settingsVersion = QFileInfo::exists(program + QStringLiteral("/gm.cfg")) ? 1 : 0;
    AddRow(CONFIG_ITEM_GAME_DATA, QStringLiteral("gm.cfg"), QStringLiteral("gm.cfg"), settingsVersion, 0, 0, program,
           true);

    const QString keywords = m_env->Folder(FOLDER_KEYWORDS);
    AddFileVersionRow(CONFIG_ITEM_NEWS_FILE, QStringLiteral("messagePaths.xml"), QStringLiteral("messagePaths.xml"),
                      keywords);
    AddFileVersionRow(CONFIG_ITEM_NEWS_FILE, QStringLiteral("NewsKeyWords.xml"), QStringLiteral("NewsKeyWords xml"),
                      keywords);
    AddFileVersionRow(CONFIG_ITEM_NEWS_FILE, QStringLiteral("NewsLinkPhrases.xml"),
                      QStringLiteral("NewsLinkPhrases xml"), keywords);
    AddFileVersionRow(CONFIG_ITEM_UPDATE_CONFIG, QStringLiteral("downloadmd.cfg"), QStringLiteral("Update config"),
                      m_env->Folder(FOLDER_PROGRAM_FILES));
}

// ---- CConfigList ------------------------------------------------------------------------------------

CConfigList::CConfigList(FolderLookup folders)
    : m_env(std::make_shared<ConfigEnvironment>())
{
    // Only the folder lookup is set here; the document callbacks come later from SetDocuments.
    m_env->folder = std::move(folders);
}

CConfigList::CConfigList(ConfigEnvironmentPtr env)
    : m_env(env ? std::move(env) : std::make_shared<ConfigEnvironment>())
{
}

// Fills the shared environment in place, so every configuration built on it sees the new
// callbacks.
void CConfigList::SetDocuments(std::function<intptr_t(const QString&)> open, std::function<QString(intptr_t)> rootName,
                               std::function<void(intptr_t)> close, std::function<void(intptr_t)> release,
                               intptr_t busHandle, ModuleCallback callback)
{
    m_env->openDocument = std::move(open);
    m_env->rootName = std::move(rootName);
    m_env->closeDocument = std::move(close);
    m_env->releaseDocument = std::move(release);
    m_env->busHandle = busHandle;
    m_env->callback = callback;
}

CListConfigItem* CConfigList::FindConfig(const QString& name) const
{
    // Names are compared exactly, unlike file names inside a configuration.
    for (const auto& config : m_configs)
        if (config->Name() == name)
            return config.get();
    return nullptr;
}

CListConfigItem* CConfigList::AddConfig(std::unique_ptr<CListConfigItem> config)
{
    if (!config)
        return nullptr;
    // When a configuration with that name exists, the existing one is returned and config is
    // destroyed.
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

int CConfigList::IndexOf(const CListConfigItem* config) const
{
    for (int i = 0; i < Count(); ++i)
        if (m_configs[size_t(i)].get() == config)
            return i;
    return -1;
}

void CConfigList::Clear()
{
    // The active pointer is reset before the configurations it points into are destroyed.
    m_active = nullptr;
    m_configs.clear();
}

bool CConfigList::RemoveConfig(const QString& name, bool deleteFile)
{
    for (auto it = m_configs.begin(); it != m_configs.end(); ++it) {
        if ((*it)->Name() != name)
            continue;
        // With deleteFile the file is removed too; a failed removal is ignored.
        if (deleteFile && !(*it)->FilePath().isEmpty())
            QFile::remove((*it)->FilePath());
        if (m_active == it->get())
            m_active = nullptr;
        m_configs.erase(it);
        return true;
    }
    return false;
}

// Replaces the configurations with copies of other's, keeping the first of any repeated name. The
// active one is kept by name: the new active is the copy with the old active's name, or none.
void CConfigList::Assign(const CConfigList& other)
{
    if (&other == this)
        return;
    const bool hadActive = m_active != nullptr;
    // The name is read before Clear destroys the active configuration.
    const QString activeName = hadActive ? m_active->Name() : QString();
    Clear();
    m_defaultName = other.m_defaultName;
    m_savingEnabled = other.m_savingEnabled;
    for (const auto& config : other.m_configs)
        if (!FindConfig(config->Name()))
            m_configs.push_back(std::make_unique<CListConfigItem>(*config));
    m_active = hadActive ? FindConfig(activeName) : nullptr;
}

void CConfigList::SetDefaultName(const QString& name)
{
    m_defaultName = name;
    SaveDefaultName();
}

// Writes the default name into the mark file in the configurations folder. This happens only when
// saving is enabled, documents are available, and that file is empty or already a ConfigDefaults
// document.
void CConfigList::SaveDefaultName() const
{
    const ConfigEnvironment& env = *m_env;
    if (!m_savingEnabled || !env.HasDocuments())
        return;
    const intptr_t document =
        env.openDocument(Folder(FOLDER_CONFIGURATIONS) + QLatin1Char('/') + QLatin1String(DEFAULT_NAME_FILE));
    if (!document)
        return;
    if (!OwnRoot(env, document, "ConfigDefaults"))
        return;
    {
        CXMLWorkData root(env.busHandle, document, "ConfigDefaults", env.callback);
        root.Clear();
        root.SetAttribute("NameConfig", m_defaultName);
        root.Save();
    }
    env.closeDocument(document);
}

// With writeAll false, only the default name is saved. The active configuration is written once
// more after the loop.
void CConfigList::Save(bool writeAll) const
{
    if (!m_savingEnabled)
        return;
    SaveDefaultName();
    if (!writeAll)
        return;
    for (const auto& config : m_configs)
        config->WriteToXML();
    if (m_active)
        m_active->WriteToXML();
}

// Sets the default name to empty and takes a configuration with an empty name when one exists.
// Otherwise it takes the configuration named DEFAULT_CONFIGURATION_NAME, creating it when missing
// with the allowlisted modules, the other module files and version 2.5.5. The chosen one has its
// name saved as the default and its file written.
CListConfigItem* CConfigList::SelectActive()
{
    m_defaultName = QLatin1String("");
    if (!m_configs.empty()) {
        if (CListConfigItem* unnamed = FindConfig(m_defaultName)) {
            m_active = unnamed;
            return m_active;
        }
    }
    const QString defaultName = QString::fromLatin1(DEFAULT_CONFIGURATION_NAME);
    if (CListConfigItem* existing = FindConfig(defaultName)) {
        m_active = existing;
    } else {
        try {
            const QString path = Folder(FOLDER_CONFIGURATIONS) + QLatin1Char('/') + defaultName + QLatin1String(".xml");
            if (auto created = CreateDefaultConfiguration(path, defaultName)) {
                // FindConfig has just failed, so AddConfig keeps the new configuration.
                m_active = AddConfig(std::move(created));
                AddMissingModuleFiles(*m_active, Folder(FOLDER_PROGRAM));
                // The same 2.5.5 that fillCoreModuleInfo reports.
                m_active->SetVersion(2, 5, 5);
                m_defaultName = m_active->Name();
            }
        } catch (...) {
            // The list stays without an active configuration: no module is loaded.
        }
    }
    if (m_active) {
        m_defaultName = m_active->Name();
        SaveDefaultName();
        m_active->WriteToXML();
    }
    return m_active;
}

std::unique_ptr<CListConfigItem> CConfigList::CreateDefaultConfiguration(const QString& filePath, const QString& name)
{
    try {
        auto config = std::make_unique<CListConfigItem>(m_env, filePath, name, QStringLiteral("Velmora"), 1);
        // Clearing the checked paths makes every file in the folder be checked again for this
        // configuration.
        m_checkedModuleFiles.clear();
        AddModuleFiles(Folder(FOLDER_PROGRAM), ModuleAllowlist(), *config);
        return config;
    } catch (...) {
        // Any failure, including a CoreException from the list constructor, yields null.
        return nullptr;
    }
}

QStringList CConfigList::ListModuleFiles(const QString& folder)
{
    // The endings ignore letter case: "X.DLL" is listed too. (Compared here rather than through
    // the folder's name filters, which build a regular expression for each listing.)
    QDir dir(folder);
    dir.setFilter(QDir::Files);
    // Sorting by name without case fixes the order in which rows are appended.
    dir.setSorting(QDir::Name | QDir::IgnoreCase);
    QStringList result;
    for (const QString& name : dir.entryList()) {
        const bool module = name.endsWith(QLatin1String(".dll"), Qt::CaseInsensitive)
                            || name.endsWith(QLatin1String(".so"), Qt::CaseInsensitive)
                            || name.endsWith(QLatin1String(".dylib"), Qt::CaseInsensitive);
        // This one file is excluded even though the allowlist names it.
        if (module && name != QLatin1String("TestBrisolt.dll"))
            result << name;
    }
    return result;
}

// Checks one module file and, when it passes, appends its entry with the loaded library.
void CConfigList::AppendCheckedModule(const QString& folder, const QString& name, CListConfigItem& config)
{
    const QString path = folder + QLatin1Char('/') + name;
    // Each path is tried once after CreateDefaultConfiguration, so AddMissingModuleFiles skips
    // files already tried, refused ones included.
    if (m_checkedModuleFiles.contains(path))
        return;
    m_checkedModuleFiles.insert(path);
    ModuleInfo info {};
    auto library = CheckModuleFile(path, &info);
    if (!library)
        return;
    // The row's folder is taken from the path, and the loaded library moves into the row.
    auto entry = std::make_unique<CConfigItem>(name, QFileInfo(path).path(), CONFIG_ITEM_MODULE);
    entry->SetInfo(info);
    entry->SetLibrary(std::move(library));
    config.Append(std::move(entry));
}

// Only files named in the allowlist are taken; QStringList::contains compares case-sensitively
// here.
void CConfigList::AddModuleFiles(const QString& folder, const QStringList& allowlist, CListConfigItem& config)
{
    for (const QString& name : ListModuleFiles(folder))
        if (allowlist.contains(name))
            AppendCheckedModule(folder, name, config);
}

void CConfigList::AddMissingModuleFiles(CListConfigItem& config, const QString& folder)
{
    // The catalogue rows were added when the configuration was built; they are not repeated.
    for (const QString& name : ListModuleFiles(folder))
        if (!config.Contains(name))
            AppendCheckedModule(folder, name, config);
}

// Returns the loaded library when the file passes every check. Otherwise it returns null and keeps
// the reason in m_refusals for RefusalOf; a pass erases any older reason.
std::unique_ptr<ModuleLibrary> CConfigList::CheckModuleFile(const QString& path, ModuleInfo* info) const
{
    // A file that others could have changed is never loaded: loading runs its code.
    const QString refusal = moduleFileRefusal(path);
    if (!refusal.isEmpty()) {
        // The message is passed to the environment's log at level 3.
        m_env->Log(QStringLiteral("Module file %1 not loaded: %2").arg(path, refusal), 3);
        m_refusals[path] = refusal;
        return nullptr;
    }
    try {
        auto library = std::make_unique<ModuleLibrary>(path);
        if (!library->Load()) {
            m_refusals[path] = library->ErrorString();
            return nullptr;
        }
        auto refuse = [this, &library, &path](const char* reason) -> std::unique_ptr<ModuleLibrary> {
            // Below the log threshold by default: refused modules are expected in a program folder.
            qCDebug(lcCore).noquote() << QStringLiteral("Module file %1 refused: %2").arg(library->FileName(),
                                                                                      QLatin1String(reason));
            m_refusals[path] = QLatin1String(reason);
            library->Unload();
            return nullptr;
        };
        auto getInfo = reinterpret_cast<GetModuleInfoFn>(resolveModuleEntry(*library, "GetModuleInfo"));
        if (!getInfo)
            return refuse("no GetModuleInfo");
        ModuleInfo local {};
        ModuleInfo* block = info ? info : &local;
        // The placeholder code stays when the module's function writes none.
        std::strcpy(block->m_code, "<Unknown module>");
        // GetModuleInfo runs before the entry points and interface version are checked. A given
        // info block therefore receives what the module wrote even when the module is then
        // refused.
        getInfo(block);
        if (!resolveModuleEntry(*library, "Initialize") || !resolveModuleEntry(*library, "ReceiveMessage"))
            return refuse("no Initialize or ReceiveMessage");
        // The block's interface version must equal MODULE_INTERFACE_VERSION.
        if (block->m_interfaceVersion != MODULE_INTERFACE_VERSION)
            return refuse("interface version not 2");
        m_refusals.erase(path);
        return library;
    } catch (...) {
        m_refusals[path] = QStringLiteral("the check failed");
        return nullptr;
    }
}

// Empty when the path was never refused or its last check passed.
QString CConfigList::RefusalOf(const QString& path) const
{
    const auto found = m_refusals.find(path);
    return found == m_refusals.end() ? QString() : found->second;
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
        // Unix, with the three other modules of this terminal
        QStringLiteral("libBrisolt.so"), QStringLiteral("libMyrkale.so"), QStringLiteral("libQuenlit.so"),
        QStringLiteral("libDovrenta.so"), QStringLiteral("libFramwick.so"), QStringLiteral("libUlbreth.so"),
        QStringLiteral("libCorvisk.so"), QStringLiteral("libPellowin.so"), QStringLiteral("libMorvane.so"),
        QStringLiteral("libTamveld.so"), QStringLiteral("libQuorvex.so"), QStringLiteral("libLindbrae.so"),
        // macOS
        QStringLiteral("libBrisolt.dylib"), QStringLiteral("libMyrkale.dylib"), QStringLiteral("libQuenlit.dylib"),
        QStringLiteral("libDovrenta.dylib"), QStringLiteral("libFramwick.dylib"), QStringLiteral("libUlbreth.dylib"),
        QStringLiteral("libCorvisk.dylib"), QStringLiteral("libPellowin.dylib"), QStringLiteral("libMorvane.dylib"),
        QStringLiteral("libTestBrisolt.dylib"), QStringLiteral("libDovrentaNews.dylib"),
        QStringLiteral("libQuenlitOld.dylib"), QStringLiteral("libVostrel.dylib"), QStringLiteral("libQuorvex.dylib"),
        QStringLiteral("libLindbrae.dylib"), QStringLiteral("libHastmere.dylib"), QStringLiteral("libTamveld.dylib"),
    };
}

// Copies a configuration file into the configurations folder under its own file name. It merges
// into a configuration with the same name or adds a new one, then saves everything. It returns 1
// when the name is empty or is the mark file, when the file cannot be read, or when another
// configuration uses that file name.
int CConfigList::ImportConfigFile(const QString& path)
{
    const QString fileName = QFileInfo(path).fileName();
    // The mark file keeps its own name: an import never lands on it.
    if (fileName.isEmpty() || fileName == QLatin1String(DEFAULT_NAME_FILE))
        return 1;
    const QString target = Folder(FOLDER_CONFIGURATIONS) + QLatin1Char('/') + fileName;
    std::unique_ptr<CListConfigItem> config;
    try {
        // target becomes the new list's file path, so later writes go into the configurations
        // folder.
        config = std::make_unique<CListConfigItem>(m_env, target, path);
    } catch (const CoreException&) {
        return 1;
    }
    // The file of another configuration is never taken over: that one would lose its file.
    for (const auto& other : m_configs)
        if (other->Name() != config->Name() && QFileInfo(other->FilePath()).fileName() == fileName)
            return 1;
    // Every row is moved to the program folder before merging.
    config->SetFolder(Folder(FOLDER_PROGRAM));
    if (CListConfigItem* existing = FindConfig(config->Name()))
        existing->Merge(*config);
    else
        m_configs.push_back(std::move(config));
    Save(true);
    return 0;
}

int CConfigList::AddModuleToConfig(const AddModuleRecord* record)
{
    if (!record)
        return 1;
    // An unknown configuration name returns 0, not an error.
    CListConfigItem* config = FindConfig(local8Field(record->configName, sizeof(record->configName)));
    if (!config)
        return 0;
    const QFileInfo file(local8Field(record->path, sizeof(record->path)));
    const QString fileName = file.fileName();
    if (fileName.isEmpty())
        return 1;
    ModuleInfo info;
    std::memcpy(&info, &record->info, sizeof(ModuleInfo));
    // An existing row, matched without letter case, gets the new information. updateOnly refuses
    // to add a row that is not there.
    if (CConfigItem* entry = config->Find(fileName)) {
        entry->SetInfo(info);
    } else {
        if (record->updateOnly)
            return 1;
        auto added = std::make_unique<CConfigItem>(fileName, file.path(), CONFIG_ITEM_MODULE);
        added->SetInfo(info);
        config->Append(std::move(added));
    }
    config->WriteToXML();
    // Rows with that file name in other configurations get the same information, and only those
    // configurations are rewritten.
    for (const auto& other : m_configs) {
        if (other.get() == config)
            continue;
        if (CConfigItem* entry = other->Find(fileName)) {
            entry->SetInfo(info);
            other->WriteToXML();
        }
    }
    return 0;
}

// On success entry is moved out and left null; on failure the caller keeps it.
int CConfigList::AddItemToActive(std::unique_ptr<CConfigItem>& entry)
{
    if (!m_active || !entry)
        return 1;
    m_active->Append(std::move(entry));
    return 0;
}

int CConfigList::HandleMessage(int id, intptr_t first, intptr_t second)
{
    // Each case reads its record from first; second is not used.
    switch (id) {
    case MSG_GET_CONFIG_COUNT:
        // The count is written only when a record is given, and the result is 0 either way.
        if (auto* record = reinterpret_cast<ConfigCountRecord*>(first))
            record->count = Count();
        return 0;
    case MSG_GET_CONFIGS: {
        auto* request = reinterpret_cast<ConfigListRequest*>(first);
        if (!request || !request->entries || request->count <= 0)
            return 1;
        const int capacity = request->count;
        // At most capacity records are filled, and request->count becomes the number filled. With
        // capacity 10 and 3 configurations, it becomes 3.
        const int n = std::min(capacity, Count());
        for (int i = 0; i < n; ++i) {
            ConfigEntryRecord* record = &request->entries[i];
            std::memset(record, 0, sizeof(ConfigEntryRecord));
            At(i)->FillEntry(record);
            record->position = i;
            // active marks the record of the active configuration.
            record->active = At(i) == m_active ? 1 : 0;
        }
        request->count = n;
        return 0;
    }
    case MSG_GET_CONFIG_ITEMS: {
        auto* request = reinterpret_cast<ConfigItemsRequest*>(first);
        if (!request)
            return 0;
        const CListConfigItem* config = At(request->position);
        // A missing request, a bad position, no buffer or a zero count returns 0 with nothing
        // filled. A negative count fills nothing and sets count to 0.
        if (!config || !request->items || request->count == 0)
            return 0;
        const int capacity = request->count;
        const int n = std::min(std::max(capacity, 0), config->Count());
        for (int i = 0; i < n; ++i) {
            ConfigItemRecord* record = &request->items[i];
            std::memset(record, 0, sizeof(ConfigItemRecord));
            config->At(i)->FillRecord(record);
        }
        request->count = n;
        return 0;
    }
    case MSG_FIND_CONFIG_INDEX: {
        auto* record = reinterpret_cast<ConfigItemRecord*>(first);
        if (!record)
            return 0;
        const ModuleInfo& wanted = record->info;
        // A row matches when its code, up to the first zero or the field size, and its three
        // version numbers equal the wanted ones. The first match in configuration and row order
        // fills the record.
        const size_t codeLength = strnlen(wanted.m_code, sizeof(wanted.m_code));
        for (int i = 0; i < Count(); ++i) {
            const CListConfigItem* config = At(i);
            for (int j = 0; j < config->Count(); ++j) {
                const CConfigItem* entry = config->At(j);
                const ModuleInfo& info = entry->Info();
                if (strnlen(info.m_code, sizeof(info.m_code)) != codeLength
                    || std::memcmp(info.m_code, wanted.m_code, codeLength) != 0
                    || info.m_versionMajor != wanted.m_versionMajor || info.m_versionMinor != wanted.m_versionMinor
                    || info.m_versionRevision != wanted.m_versionRevision)
                    continue;
                entry->FillRecord(record);
                record->position = i;
                // Returns the configuration's position, which is also 0 for the first
                // configuration, as for a miss; only position -1 marks a miss.
                return i;
            }
        }
        record->position = -1;
        return 0;
    }
    case MSG_IMPORT_CONFIG_FILE: {
        const char* path = reinterpret_cast<const char*>(first);
        if (!path)
            return 1;
        // The path is read as local 8-bit text.
        return ImportConfigFile(QString::fromLocal8Bit(path));
    }
    case MSG_CONFIG_ADD_MODULE:
        return AddModuleToConfig(reinterpret_cast<const AddModuleRecord*>(first));
    case MSG_GET_CONFIG_TEXT: {
        auto* record = reinterpret_cast<ConfigPathRecord*>(first);
        if (!record)
            return 1;
        const CListConfigItem* config = FindConfig(local8Field(record->name, sizeof(record->name)));
        if (!config)
            return 1;
        // The path is copied as UTF-16 units cut to the field, so a path that fills the whole
        // field has no terminator.
        std::memset(record->path, 0, sizeof(record->path));
        const QString path = config->FilePath();
        const qsizetype units = std::min<qsizetype>(path.size(), qsizetype(sizeof(record->path) / sizeof(char16_t)));
        std::memcpy(record->path, path.utf16(), size_t(units) * sizeof(char16_t));
        return 0;
    }
    default:
        // Unknown messages return 0.
        return 0;
    }
}
