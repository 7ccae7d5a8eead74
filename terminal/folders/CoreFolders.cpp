/*
 * Works out where the program's files and the user's data live, and answers numeric folder
 * identifiers from that. InitFolders picks the layout: SetupMultiUser chooses a per-user data
 * folder and fills it from the installation when "transport.cfg" is missing under it, or refuses
 * so the single-user fallback applies; SetMembers then derives the desktops, language, data and
 * temporary folders from P, C and U. GetFolder maps identifiers through the multi-user table, or
 * through the single-user table, which overrides a few rows and passes the rest on.
 * FolderToRecord, GetCurrentDir and SetUserDirs copy these paths into fixed-size records for the
 * bus callers wired up in ServiceHandlers. The portable flag and the transport probe are each
 * computed once and then cached.
 */
#include "terminal/folders/CoreFolders.h"

#include "common_data/AtomicWrite.h"
#include "common_data/FileReports.h"
#include "common_data/OwnerMode.h"
#include "common_data/settings/Settings.h"
#include "terminal/folders/ServerAddressFile.h"
#include "terminal/util/CoreLog.h"
#include "terminal/util/CoreUtils.h"
#include "terminal/util/ProfileFile.h"
#include "terminal/xml/Document.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSet>

#include <algorithm>
#include <cstring>

namespace {

const QString kUsersFile = QStringLiteral("/users.cfg");
const QString kUserDirsFile = QStringLiteral("/userDirs.cfg");
const QString kUserDirsElement = QStringLiteral("UserDirs");

// Zeroes the whole field first, then copies at most units - 1 code units, so the last unit is
// always a terminator. For example, 1,024 units and a 1,500-character text give 1,023 copied units
// and a zero in unit 1,023. units must be at least 1.
void copyToUtf16Field(char16_t* field, size_t units, const QString& text)
{
    std::memset(field, 0, units * sizeof(char16_t));
    const size_t count = std::min(size_t(text.size()), units - 1);
    std::memcpy(field, text.utf16(), count * sizeof(char16_t));
}

// Stops at the first zero or after units code units, so a field filled to the end without a
// terminator still gives at most units characters.
QString utf16FieldText(const char16_t* field, size_t units)
{
    size_t length = 0;
    while (length < units && field[length] != 0)
        ++length;
    return QString::fromUtf16(field, qsizetype(length));
}

} // namespace

// Only the reference is stored, so the manager must outlive this object. Every folder member stays
// empty until SetMembers runs from InitFolders.
CCoreFolders::CCoreFolders(CoreModule::BaseFolderManager& manager)
    : m_manager(manager)
{
}

// The overrides are kept here for ProgramFileFolder, StartCurrentFolder and DocumentsFolder, and
// are also passed on to the manager. InitFolders reads them, so they must be set before it runs.
void CCoreFolders::SetStartFolders(const QString& programFolder, const QString& currentFolder,
                                   const QString& documentsFolder)
{
    m_startProgramFolder = programFolder;
    m_startCurrentFolder = currentFolder;
    m_startDocumentsFolder = documentsFolder;
    m_manager.SetStartFolders(programFolder, currentFolder, documentsFolder);
}

// applicationDirPath needs an application object; without one, the process's current path is used
// instead.
QString CCoreFolders::ProgramFileFolder() const
{
    if (!m_startProgramFolder.isEmpty())
        return m_startProgramFolder;
    return QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QDir::currentPath();
}

QString CCoreFolders::StartCurrentFolder() const
{
    return m_startCurrentFolder.isEmpty() ? QDir::currentPath() : m_startCurrentFolder;
}

QString CCoreFolders::DocumentsFolder() const
{
    return m_startDocumentsFolder.isEmpty() ? getDocumentsFolder() : m_startDocumentsFolder;
}

// ---- layout -----------------------------------------------------------------------------------

void CCoreFolders::SetMembers(const QString& program, const QString& current, const QString& user, bool multiUser)
{
    // Worked example, multi-user with U = /home/a/X: Desktops is /home/a/X/Desktops and Data is
    // /home/a/X/Data. Single-user with P = /opt/p and C = /work: Desktops is /work/Desktops and
    // Data is /opt/p/Data.
    m_multiUser = multiUser;
    m_programFolder = program;
    m_currentFolder = current;
    m_userFolder = user;
    // The desktops, Language, templates and strategy folders follow the user folder (which is C
    // in the single-user layout); data and temporary files lie below P without a user folder.
    const QString& base = multiUser ? user : current;
    const QString& files = multiUser ? user : program;
    m_desktopsFolder = base + QStringLiteral("/Desktops");
    m_languageFolder = base + QStringLiteral("/Language");
    m_templatesFolder = base + QStringLiteral("/Templates");
    m_strategyFolder = base + QStringLiteral("/Strategy");
    m_dataFolder = files + QStringLiteral("/Data");
    m_tempFolder = files + QStringLiteral("/Temp");
    // Starts out equal to m_tempFolder, but SetUserDirs reports it in a field of its own (temp2)
    // and identifier 159 returns it.
    m_tempFolder2 = files + QStringLiteral("/Temp");
    // Follows base, so identifier 161 and the per-account sweeps in RemoveWriteLeftovers and
    // CreateUserFolders move with the layout.
    m_usersFolder = base + QStringLiteral("/Users");
}

void CCoreFolders::InitFolders()
{
    if (!SetupMultiUser()) {
        const QString current = StartCurrentFolder();
        // The single-user fallback uses C as U as well, so rows that read U or m_userFolder
        // resolve beside the process.
        SetMembers(ProgramFileFolder(), current, current, false);
    }
    // Called for its cached result: the first probe under DataRoot fixes m_transportState, which
    // later 3220 requests reuse. After SetupMultiUser has already probed, this returns at once.
    IsTransportConfigMissing();
    // Reads "users.cfg" in folder 152, which is U in the multi-user layout and C otherwise. When
    // that file selects single-user mode, no "userDirs.cfg" is created.
    if (ReadMultiUsersFlag())
        return;
    // SaveUserDirs only creates the file when it is missing; an existing file is not touched.
    SaveUserDirs();
}

bool CCoreFolders::SetupMultiUser()
{
    // Returning false sends InitFolders to the single-user fallback. That happens when C/users.cfg
    // has MultiUsers = 1, when portable mode is on, or when U cannot be created.
    const QString current = StartCurrentFolder();
    {
        CProfileFile users(current + kUsersFile, false);
        if (users.GetInt("USERS", "MultiUsers", 0) == 1)
            return false;
    }
    // IsPortable also tells the manager the flag the first time it is read, even on this early
    // path.
    if (IsPortable())
        return false;

    // Built from the documents folder and the program folder, so separate installations get
    // separate user folders.
    const QString user = UserDataFolder();
    // Portable mode has already returned, so DataRoot is U here and the probe looks for
    // U/transport.cfg. Because the answer is cached, the fill decision is made at most once per
    // process.
    const bool fill = IsTransportConfigMissing();
    if (fill) {
        // A user data folder that has not been filled yet: copy the installation's files. Files
        // already there are kept.
        if (!QDir().mkpath(user))
            return false;
        // A failed mkpath returns false and so falls back to single-user. Each of the four
        // subfolders is copied with every file in it; then only the top-level "*.cfg" and "*.dat"
        // files of C are copied, leaving out "gm.cfg".
        for (const char* name : {"Config", "Data", "Desktops", "Temp"}) {
            const QString sub = QLatin1Char('/') + QLatin1String(name);
            copyDirectory(current + sub, user + sub, {QStringLiteral("*")}, true, {});
        }
        copyDirectory(current, user, {QStringLiteral("*.cfg"), QStringLiteral("*.dat")}, false, {QStringLiteral("gm.cfg")});
    }
    // Runs on every multi-user start, not only after a fill, and only when a hook has been set.
    if (m_localizeConfig)
        m_localizeConfig(current, user);

    // SetMembers must run before SaveUserDirs, because SaveUserDirs builds its path from
    // m_userFolder.
    SetMembers(ProgramFileFolder(), current, user, true);
    if (fill || !QFileInfo::exists(user + kUserDirsFile))
        SaveUserDirs();
    return true;
}

bool CCoreFolders::ReadPortableFlag()
{
    // A missing file is created holding the default; an existing one is only read, never
    // written back (whatever it holds or lacks).
    const QString path = ProgramFileFolder() + QStringLiteral("/program.cfg");
    // Choosing the mode from whether the file exists is what keeps a read of an existing file from
    // ever creating anything in it.
    const int mode = QFileInfo::exists(path) ? Common::CSettings::DoNotCreate : Common::CSettings::CreateMissing;
    Common::CSettingsIO document(mode, QStringLiteral("File"));
    document.Open(path, 2);
    Common::CSettings portable = document.GetChild(QStringLiteral("Portable"), false, Common::CSettings::UseDocumentMode);
    // Enabled is read as false when the element or the value is absent.
    return portable.GetValueOrCreate<bool>(QStringLiteral("Enabled"), false, Common::CSettings::UseDocumentMode);
    // A created file gets its element when the document goes out of scope.
}

bool CCoreFolders::IsPortable()
{
    // Read once: a later change to "program.cfg" is not seen, and the manager is told only on this
    // first call.
    if (!m_portableRead) {
        m_portable = ReadPortableFlag();
        m_manager.SetPortable(m_portable);
        m_portableRead = true;
    }
    return m_portable;
}

QString CCoreFolders::DataRoot()
{
    // This is the root "transport.cfg" is probed under: P in portable mode, U otherwise, whatever
    // the layout.
    return IsPortable() ? ProgramFileFolder() : UserDataFolder();
}

QString CCoreFolders::MakeUserDataPath(const QString& base) const
{
    return makeUserDataPath(base, ProgramFileFolder());
}

QString CCoreFolders::UserDataFolder() const
{
    return MakeUserDataPath(DocumentsFolder());
}

QString CCoreFolders::AppDataUserFolder() const
{
    return MakeUserDataPath(getAppDataFolder());
}

bool CCoreFolders::IsTransportConfigMissing()
{
    // Example: if the file is missing at the first call, the state becomes 2 and every later call
    // returns true, even if the file is created afterwards.
    if (m_transportState == 0) {
        const QString path = DataRoot() + QStringLiteral("/transport.cfg");
        qCDebug(lcCore).noquote() << "transport configuration probed:" << QFileInfo(path).absoluteFilePath();
        m_transportState = QFileInfo::exists(path) ? 1 : 2;
    }
    return m_transportState == 2;
}

bool CCoreFolders::ReadMultiUsersFlag() const
{
    // Identifier 152 depends on the layout in force, so the result changes once SetMembers has
    // switched layouts.
    CProfileFile users(GetFolder(152) + kUsersFile, false);
    return users.GetInt("USERS", "MultiUsers", 0) == 1;
}

// ---- folder identifiers -----------------------------------------------------------------------

QString CCoreFolders::GetFolder(int id) const
{
    // m_multiUser is set only by SetMembers, so before InitFolders the single-user table answers.
    return m_multiUser ? GetFolderMultiUser(id) : GetFolderSingleUser(id);
}

QString CCoreFolders::GetFolderMultiUser(int id) const
{
    // Several identifiers share a row: 0, 1 and 151 all give P, and 152 gives U. The localization
    // rows use L, which is P on a branch and C otherwise.
    const QString& P = m_programFolder;
    const QString& U = m_userFolder;
    const QString L = LocalizationBase();
    const QString plugins = P + QLatin1Char('/') + m_manager.PluginsFolderName();
    // Read on each call, so rows 9 and 10 follow a language change at once.
    const QString& language = m_manager.Language();
    switch (id) {
    case 0: case 1: case 151: return P;
    case 2: return U;
    case 3: case 52: return m_languageFolder;
    case 4: return L + QStringLiteral("/Localization/Sound");
    case 5: case 51: return m_desktopsFolder;
    case 6: return L + QStringLiteral("/Localization/Language");
    case 7: return L + QStringLiteral("/Localization/Picture");
    case 8: return L + QStringLiteral("/Localization/Font");
    case 9: return L + QStringLiteral("/Localization/Help/") + language;
    case 10: return L + QStringLiteral("/Localization/Docs/") + language;
    case 11: return P + QStringLiteral("/Microsoft.VC80.CRT");
    case 20: return plugins;
    case 21: return plugins + QStringLiteral("/imageformats");
    case 22: return plugins + QStringLiteral("/styles");
    case 23: return P + QStringLiteral("/imports/QtWebKit");
    case 50: return U + QStringLiteral("/Config");
    case 100: return m_dataFolder;
    case 101: return U + QStringLiteral("/Download");
    case 102: return U + QStringLiteral("/Temp");
    case 104: return P + QStringLiteral("/Skins");
    case 152: return U;
    case 153: case 155: return m_strategyFolder;
    case 154: case 156: return m_templatesFolder;
    case 157: return P + QStringLiteral("/GM");
    case 158: return m_tempFolder;
    case 159: return m_tempFolder2;
    case 160: return L + QStringLiteral("/Localization/Help");
    case 161: return m_usersFolder;
    case 162: return P + QStringLiteral("/etc/keywords");
    case 163: return L + QStringLiteral("/Localization/ASM");
    case 164: return U + QStringLiteral("/Temp");
    // Every identifier not listed above, including negative ones, is answered with U/Temp rather
    // than an error.
    default: return U + QStringLiteral("/Temp");
    }
}

QString CCoreFolders::GetFolderSingleUser(int id) const
{
    // Only rows 2, 50, 101, 102, 152 and 164 and the default differ from the multi-user table. For
    // example, identifier 2 gives P here but U in the multi-user table, and 101 gives P/Download
    // instead of U/Download.
    const QString& P = m_programFolder;
    const QString& C = m_currentFolder;
    const QString& U = m_userFolder;
    switch (id) {
    case 2: return P;
    case 50: return C + QStringLiteral("/Config");
    case 101: return P + QStringLiteral("/Download");
    case 102: return P + QStringLiteral("/Temp");
    case 152: return C;
    case 164: return U + QStringLiteral("/Temp");
    case 0: case 1: case 3: case 4: case 5: case 6: case 7: case 8: case 9: case 10: case 11:
    case 20: case 21: case 22: case 23: case 51: case 52: case 100: case 104:
    case 151: case 153: case 154: case 155: case 156: case 157: case 158: case 159:
    case 160: case 161: case 162: case 163:
        return GetFolderMultiUser(id); // the same row in both tables
    // An unknown identifier gives P/Temp in this layout, not U/Temp.
    default: return P + QStringLiteral("/Temp");
    }
}

int CCoreFolders::FolderToRecord(FolderRequest* record) const
{
    // A null record returns 1. Any other record returns 0, because every identifier resolves to
    // some path.
    if (!record)
        return 1;
    const int32_t id = record->folderId;
    // The path is cut to the record's length minus one unit and zero-filled.
    copyToUtf16Field(record->path, std::size(record->path), GetFolder(id));
    return 0;
}

namespace {

// Closes to others (drops the group and other bits of) every regular file and folder of this
// user in folder and, depth levels down, its subfolders. Links (and what they lead to), other
// kinds of files and what other users own are left as they are; a link is named in the log.
void keepContentToOwner(const QString& folder, int depth)
{
    const QDir dir(folder);
    for (const QFileInfo& info :
         dir.entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System)) {
        bool isFolder = false;
        // The call reports both the mode and whether the entry is a folder. Recursion happens only
        // into folders whose mode is Kept or Tightened, with one level used up each time, so depth
        // 0 touches only the entries directly inside folder.
        const Common::OwnerMode mode = Common::closeToOthersReported(info.filePath(), &isFolder);
        const bool ours = mode == Common::OwnerMode::Kept || mode == Common::OwnerMode::Tightened;
        if (ours && isFolder && depth > 0)
            keepContentToOwner(info.filePath(), depth - 1);
    }
}

} // namespace

QStringList removeWriteLeftovers(const QString& folder, int depth)
{
    // An empty folder or a negative depth returns an empty list without touching the disk.
    if (folder.isEmpty() || depth < 0)
        return {};
    QStringList removed;
    const QDir dir(folder);
    for (const QFileInfo& info : dir.entryInfoList(QDir::Files | QDir::Hidden | QDir::System)) {
        // Links and non-regular files are skipped even when their name matches, so a link's target
        // is never removed.
        if (info.isSymLink() || !info.isFile())
            continue;
        // The atomic writer's own names alone: "<name>.XXXXXX" may be a user's copy
        // ("program.cfg.MyCopy").
        if (!Common::writeTemporaryTarget(info.fileName()).isEmpty() && QFile::remove(info.filePath()))
            removed << info.filePath();
    }
    // Depth 1 means the folder and its direct subfolders. Linked subfolders are not entered.
    if (depth > 0)
        for (const QFileInfo& sub : dir.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden))
            if (!sub.isSymLink())
                removed += removeWriteLeftovers(sub.filePath(), depth - 1);
    return removed;
}

QStringList CCoreFolders::RemoveWriteLeftovers() const
{
    QStringList removed;
    QSet<QString> done;
    // Folder and how many levels below it hold files the program writes: the program and user
    // folders, the temporary and download folders, the desktops and configurations, and
    // {account}/Messages/{state}/{id} below folder 161.
    for (const auto& [id, depth] : {std::pair {1, 0}, std::pair {2, 0}, std::pair {152, 0}, std::pair {5, 1},
                                    std::pair {50, 0}, std::pair {100, 0}, std::pair {101, 0}, std::pair {102, 0},
                                    std::pair {158, 0}, std::pair {159, 0}, std::pair {164, 0}, std::pair {161, 3}}) {
        // cleanPath together with the depth-qualified key merges identifiers that resolve to the
        // same place. For example, with P = /opt/p, identifiers 1 and 2 in the single-user layout
        // both give "/opt/p#0", and only the first is swept. The same folder with different depths
        // is swept once per depth.
        const QString folder = QDir::cleanPath(GetFolder(id));
        const QString key = folder + QLatin1Char('#') + QString::number(depth);
        if (folder.isEmpty() || done.contains(key))
            continue;
        done.insert(key);
        removed += removeWriteLeftovers(folder, depth);
    }
    return removed;
}

void CCoreFolders::CreateUserFolders()
{
    // The per-account data and the user's temporary files (saved logins, the window's desktop)
    // are the user's alone; so is a user data folder of the multi-user layout. Folders made by
    // older runs open to others are closed to them.
    QStringList privateFolders {GetFolder(161), GetFolder(164)};
    // Only the multi-user layout adds U, because in the single-user layout it is the process's
    // current folder.
    if (m_multiUser)
        privateFolders.prepend(m_userFolder);
    // Only existing folders are tightened; none are created in this loop.
    for (const QString& folder : privateFolders)
        if (!folder.isEmpty() && QFileInfo(folder).isDir())
            xml::makeOwnerOnlyFolder(folder);
    // So is what lies in them, however it was made: each account's folder, its files, its
    // "Messages/<state>/<id>" and the modules' state documents; the saved logins and the window's
    // desktop. A folder that is a link to one elsewhere is used, but nothing in it is changed: it
    // may be anybody's.
    for (const auto& [id, depth] : {std::pair {161, 3}, std::pair {164, 0}})
        if (const QString folder = GetFolder(id); !folder.isEmpty() && QFileInfo(folder).isDir()
                                                 && !QFileInfo(folder).isSymLink())
            keepContentToOwner(folder, depth);

    // The folders made here go under U in the multi-user layout and under P otherwise. mkdir makes
    // one level and its result is ignored, so an existing folder is not an error.
    const QString base = m_multiUser ? m_userFolder : m_programFolder;
    QDir().mkdir(base + QStringLiteral("/Desktops"));
    // The branch flag comes from ReadBranchFlag, which must run before this method. On a branch,
    // the Config and Localization folders are not made.
    if (m_branch)
        return;
    QDir().mkdir(base + QStringLiteral("/Config"));
    // The parent comes first in this list, because mkdir creates only the last level.
    for (const char* name : {"/Localization", "/Localization/Sound", "/Localization/Language"})
        QDir().mkdir(m_programFolder + QLatin1String(name));
}

// ---- user directories -------------------------------------------------------------------------

int CCoreFolders::SaveUserDirs()
{
    // The file keeps its element "UserDirs" with whatever it holds; no folder paths are stored.
    const QString path = m_userFolder + kUserDirsFile;
    // Every path through this method returns 1, including a successful write, so the bus caller of
    // 3194 always sees 1.
    if (m_userFolder.isEmpty())
        return 1;
    if (Common::refuseOversizedFile(path))
        return 1;
    try {
        xml::Document document(path);
        if (document.Root()) {
            // An existing document is left as it is: with its element it needs nothing, and a
            // document of another kind is not replaced.
            if (document.Root()->Name() != kUserDirsElement)
                Common::reportFile(path, QStringLiteral("left as it is: its root is \"%1\", not \"%2\"")
                                             .arg(document.Root()->Name(), kUserDirsElement));
            document.DetachRoot();
            return 1;
        }
        // A file that exists but gave no root element is reported and left in place, so it is
        // never overwritten with an empty document.
        if (QFileInfo::exists(path)) {
            const QString reason = document.LastError().isEmpty() ? QStringLiteral("no document") : document.LastError();
            Common::reportFile(path, QStringLiteral("unreadable, left as it is: ") + reason);
            return 1;
        }
        // Only a missing file reaches this point. Marking the document modified makes Save write
        // it even though nothing else changed.
        document.FindChild(nullptr, kUserDirsElement, 0);
        document.SetModified(true);
        if (!document.Save())
            Common::reportFile(path, QStringLiteral("not written: ") + document.LastError());
    } catch (const std::exception& e) {
        Common::reportFile(path, QStringLiteral("unreadable, left as it is: ") + QString::fromLocal8Bit(e.what()));
    }
    return 1;
}

int CCoreFolders::SetUserDirs(UserDirsRecord* request, UserDirsRecord* current) const
{
    // A snapshot of the current members, each copied into a 1,024-unit field. This method changes
    // no member.
    UserDirsRecord now {};
    const std::pair<char16_t*, const QString*> fields[] = {
        {now.desktops, &m_desktopsFolder}, {now.language, &m_languageFolder}, {now.strategy, &m_strategyFolder},
        {now.templates, &m_templatesFolder}, {now.data, &m_dataFolder}, {now.temp, &m_tempFolder},
        {now.temp2, &m_tempFolder2}};
    // Each field is cut to 1,023 units, the same as in FolderToRecord.
    for (const auto& [field, path] : fields)
        copyToUtf16Field(field, 1024, *path);
    // The caller receives the whole snapshot.
    if (current)
        std::memcpy(static_cast<void*>(current), &now, sizeof(now));
    // The order of requested must match the order of fields, because entries are compared by
    // index.
    if (request) {
        char16_t* requested[] = {request->desktops, request->language, request->strategy, request->templates,
                                 request->data, request->temp, request->temp2};
        for (size_t i = 0; i < std::size(requested); ++i) {
            // Each requested path that equals the current one is blanked, so only real changes
            // remain. Example: request->data "/u/Data" with m_dataFolder "/u/Data" becomes empty,
            // while "/other" stays.
            if (utf16FieldText(requested[i], 1024) == utf16FieldText(fields[i].first, 1024))
                requested[i][0] = 0;
        }
    }
    return 0;
}

int CCoreFolders::GetCurrentDir(char* buffer) const
{
    if (!buffer)
        return 1;
    // The buffer must hold at least 1,024 bytes.
    std::memset(buffer, 0, 1024);
    QString text = m_userFolder;
    QByteArray bytes = text.toLocal8Bit();
    // Example: an encoding of 1,030 bytes loses trailing characters one at a time until it is
    // 1,023 bytes or less. A multi-byte character is never split, and byte 1,023 stays zero.
    while (bytes.size() > 1023) { // cut whole characters only
        text.chop(1);
        bytes = text.toLocal8Bit();
    }
    std::memcpy(buffer, bytes.constData(), size_t(bytes.size()));
    return 0;
}

// ---- kestrin.cfg ------------------------------------------------------------------------------

QString CCoreFolders::ServerFilesFolder() const
{
    // Going through the record limits the result to 1,023 units, just as bus callers of 3128 see
    // it.
    FolderRequest request {};
    request.folderId = 2;
    FolderToRecord(&request);
    return utf16FieldText(request.path, std::size(request.path));
}

int CCoreFolders::GameDataFileVersion() const
{
    FolderRequest request {};
    request.folderId = 0;
    FolderToRecord(&request);
    return ::GameDataFileVersion(utf16FieldText(request.path, std::size(request.path)));
}

void CCoreFolders::SetBranchFlag(bool branch)
{
    // Also switches LocalizationBase, so the localization rows change with the next request.
    m_branch = branch;
    m_manager.SetBranch(branch);
}

void CCoreFolders::ReadBranchFlag()
{
    // Folder 2 is U in the multi-user layout and P in the single-user one. A missing key or file
    // reads as false.
    CProfileFile kestrin(GetFolder(2) + QStringLiteral("/kestrin.cfg"), false);
    SetBranchFlag(kestrin.GetBool("BRANCH", "Enable", 0));
}

void CCoreFolders::ReadDemoFolders()
{
    // Only when folder 152's "users.cfg" has MultiUsers = 1; otherwise the members SetMembers
    // derived are kept.
    if (!ReadMultiUsersFlag())
        return;
    CProfileFile kestrin(GetFolder(2) + QStringLiteral("/kestrin.cfg"), false);
    const struct {
        const char* key;
        int id;
        QString* member;
    } rows[] = {
        {"DemoDesk", 51, &m_desktopsFolder},
        {"DemoIndicators", 52, &m_languageFolder},
        {"DemoTemplates", 154, &m_templatesFolder},
        {"DemoStrategy", 153, &m_strategyFolder},
    };
    // An empty key falls back to GetFolder(row.id). For these four identifiers that returns the
    // same member (51 gives the desktops folder, 52 the language folder, 153 the strategy folder,
    // 154 the templates folder), so a missing key leaves the member unchanged.
    for (const auto& row : rows) {
        char value[1024] {};
        kestrin.GetString("FOLDERS", row.key, "", value, int(sizeof(value)));
        // Forces a terminator even if GetString filled the whole buffer.
        value[sizeof(value) - 1] = 0;
        const QString text = QString::fromLocal8Bit(value);
        *row.member = text.isEmpty() ? GetFolder(row.id) : text;
    }
}

// ---- bus --------------------------------------------------------------------------------------

std::vector<std::pair<int, CCoreFolders::ServiceHandler>> CCoreFolders::ServiceHandlers()
{
    // The handlers capture this, so the object must outlive the dispatcher's use of them. The
    // first argument is cast back to the pointer type each message carries. The branch and
    // transport handlers return 1 for a null pointer and 0 after writing 0 or 1.
    return {
        {MSG_GET_FOLDER, [this](intptr_t first, intptr_t) {
             return FolderToRecord(reinterpret_cast<FolderRequest*>(first));
         }},
        {MSG_GET_CURRENT_DIR, [this](intptr_t first, intptr_t) {
             return GetCurrentDir(reinterpret_cast<char*>(first));
         }},
        {MSG_GET_USER_DIRS, [this](intptr_t, intptr_t) { return SaveUserDirs(); }},
        {MSG_SET_USER_DIRS, [this](intptr_t first, intptr_t second) {
             return SetUserDirs(reinterpret_cast<UserDirsRecord*>(first), reinterpret_cast<UserDirsRecord*>(second));
         }},
        {MSG_GET_BRANCH_FLAG, [this](intptr_t first, intptr_t) {
             auto* out = reinterpret_cast<int32_t*>(first);
             if (!out)
                 return 1;
             *out = m_branch ? 1 : 0;
             return 0;
         }},
        {MSG_IS_TRANSPORT_CONFIG_MISSING, [this](intptr_t first, intptr_t) {
             auto* out = reinterpret_cast<int32_t*>(first);
             if (!out)
                 return 1;
             *out = IsTransportConfigMissing() ? 1 : 0;
             return 0;
         }},
    };
}
