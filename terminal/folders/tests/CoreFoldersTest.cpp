/*
 * Exercises CCoreFolders on real temporary folders. Each test lays out a program folder, a current
 * folder and a documents folder, then starts the folder service in start-up order: folder manager,
 * start folders, InitFolders. The tests then check the files that are copied or left alone, the
 * folder table answered through the service handlers, file modes, and the reports sent through the
 * file-report hook. The last two tests exercise removeWriteLeftovers on its own, including the
 * leftover of an atomic write that a file-size limit kills in a forked child. A global environment
 * initialises Xerces once for the whole run.
 */
#include "terminal/folders/CoreFolders.h"

#include "ExpectedFolders.h"
#include "TestFiles.h"
#include "common_data/AtomicWrite.h"
#include "common_data/settings/XercesInit.h"
#include "common_data/FileReports.h"

#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QTemporaryDir>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstring>
#include <memory>

namespace {

// Holds one XercesInit for the whole run: SetUp creates it before the first test and TearDown
// destroys it after the last.
class XercesEnvironment : public ::testing::Environment {
public:
    void SetUp() override { m_xerces = std::make_unique<Common::XercesInit>(); }
    void TearDown() override { m_xerces.reset(); }

private:
    std::unique_ptr<Common::XercesInit> m_xerces;
};
// Registering during static initialisation makes gtest run the environment without main knowing of
// it. gtest owns the object, and the pointer is kept only to force the call.
const ::testing::Environment* const g_xerces = ::testing::AddGlobalTestEnvironment(new XercesEnvironment);

// A program folder P, a current folder C and a documents folder D inside a temporary folder.
class CoreFoldersTest : public ::testing::Test {
protected:
    // D is not created here; the fresh-start test shows that InitFolders makes the user folder
    // below it.
    void SetUp() override
    {
        ASSERT_TRUE(root.isValid());
        P = root.path() + "/program";
        C = root.path() + "/work";
        D = root.path() + "/documents";
        QDir().mkpath(P);
        QDir().mkpath(C);
    }

    // Each call makes a new folder manager and keeps it in managers, so it lives until the fixture
    // ends. Tests reach the latest manager through managers.back(), for example to change the
    // language and see the folders follow.
    std::unique_ptr<CCoreFolders> Start()
    {
        managers.push_back(CoreModule::createFolderManager());
        auto folders = std::make_unique<CCoreFolders>(*managers.back());
        folders->SetStartFolders(P, C, D);
        folders->InitFolders();
        return folders;
    }

    // The user data folder computed independently: documents + product + SHA-1 of P.
    QString ExpectedUserFolder() const
    {
        // P is hashed as its local 8-bit bytes, and toHex gives 40 lowercase characters, so the
        // same path text always gives the same folder.
        return D + "/Quillmar/QuillmarTerminal/"
            + QString::fromLatin1(QCryptographicHash::hash(P.toLocal8Bit(), QCryptographicHash::Sha1).toHex());
    }

    static QString Ask(CCoreFolders& folders, int id)
    {
        // The request is zero-initialised, so folderId is the only field set before the handler
        // fills path.
        FolderRequest request {};
        request.folderId = id;
        // The handler is found by its message in the list ServiceHandlers returns, the way the
        // core's dispatcher would find it. It must return 0, and the reply is read with utf16Text
        // over the whole path array.
        for (auto& [message, handler] : folders.ServiceHandlers()) {
            if (message == MSG_GET_FOLDER) {
                EXPECT_EQ(handler(reinterpret_cast<intptr_t>(&request), 0), 0);
                return utf16Text(request.path, std::size(request.path));
            }
        }
        ADD_FAILURE() << "no handler of 3128";
        return QString();
    }

    // Records a failure and returns -99 when the message has no handler; no handler in these tests
    // returns -99.
    static int Call(CCoreFolders& folders, int id, intptr_t first, intptr_t second = 0)
    {
        for (auto& [message, handler] : folders.ServiceHandlers())
            if (message == id)
                return handler(first, second);
        ADD_FAILURE() << "no handler of " << id;
        return -99;
    }

    void ExpectTable(CCoreFolders& folders, const FolderLayout& layout)
    {
        // Checks every identifier that expectedFolders lists for the layout and names the
        // identifier on a mismatch.
        for (const auto& [id, path] : expectedFolders(layout))
            EXPECT_EQ(Ask(folders, id), path) << "folder identifier " << id;
    }

    QTemporaryDir root;
    QString P, C, D;
    std::vector<std::shared_ptr<CoreModule::BaseFolderManager>> managers;
};

TEST_F(CoreFoldersTest, FreshStartFillsTheUserDataFolderAndAnswersTheMultiUserTable)
{
    // These files in C are what the first start should copy into U, alongside some it must leave
    // alone: gm.cfg, notes.txt and the Other folder.
    writeTestFile(C + "/Config/layout.xml", "<a/>");
    writeTestFile(C + "/Config/sub/deep.xml", "<b/>");
    writeTestFile(C + "/Data/quotes.dat", "q");
    writeTestFile(C + "/Desktops/main.dsk", "d");
    writeTestFile(C + "/Temp/old.tmp", "t");
    writeTestFile(C + "/Other/other.txt", "o");
    writeTestFile(C + "/kestrin.cfg", "[BRANCH]\n");
    writeTestFile(C + "/gm.cfg", "<File/>");
    writeTestFile(C + "/accounts.dat", "a");
    writeTestFile(C + "/notes.txt", "n");

    auto folders = Start();
    const QString U = ExpectedUserFolder();
    EXPECT_TRUE(folders->IsMultiUser());
    EXPECT_EQ(folders->UserFolder(), U);
    EXPECT_EQ(managers.back()->DataFolder(), U); // where the folder manager of this system puts it
    EXPECT_EQ(managers.back()->PathById(50), U + "/Config");
    // The Config subtree is copied together with its subfolder, while userDirs.cfg is written by
    // the start itself.
    for (const char* copied : {"/Config/layout.xml", "/Config/sub/deep.xml", "/Data/quotes.dat", "/Desktops/main.dsk",
                               "/Temp/old.tmp", "/kestrin.cfg", "/accounts.dat", "/userDirs.cfg"})
        EXPECT_TRUE(QFileInfo::exists(U + copied)) << copied;
    for (const char* skipped : {"/gm.cfg", "/notes.txt", "/Other"})
        EXPECT_FALSE(QFileInfo::exists(U + skipped)) << skipped;
    EXPECT_TRUE(readTestFile(U + "/userDirs.cfg").contains("UserDirs"));

    // "program.cfg" is created in the program folder with portable mode off.
    const QByteArray program = readTestFile(P + "/program.cfg");
    EXPECT_TRUE(program.contains("Portable")) << program.toStdString();
    EXPECT_TRUE(program.contains("Enabled=\"false\"")) << program.toStdString();

    ExpectTable(*folders, {P, C, U, true});
    // The flag starts at -1 so the check shows the handler wrote it. It is 1 because U holds no
    // transport.cfg.
    int32_t missing = -1;
    EXPECT_EQ(Call(*folders, MSG_IS_TRANSPORT_CONFIG_MISSING, reinterpret_cast<intptr_t>(&missing)), 0);
    EXPECT_EQ(missing, 1);
}

TEST_F(CoreFoldersTest, CopyingRepeatsUntilTheUserHasATransportConfigAndNeverOverwrites)
{
    writeTestFile(C + "/Config/a.xml", "shipped");
    Start();
    const QString U = ExpectedUserFolder();
    // A change the user made to a copied file, and a new file shipped in C.
    writeTestFile(U + "/Config/a.xml", "changed by the user");
    writeTestFile(C + "/Config/b.xml", "new");

    Start(); // still no "transport.cfg": copies again, keeping what is there
    EXPECT_EQ(readTestFile(U + "/Config/a.xml"), "changed by the user");
    EXPECT_TRUE(QFileInfo::exists(U + "/Config/b.xml"));

    // Once U holds transport.cfg the copying stops: c.xml is not copied, and the config is
    // reported as present.
    writeTestFile(U + "/transport.cfg", "<File/>");
    writeTestFile(C + "/Config/c.xml", "newer");
    auto folders = Start();
    EXPECT_FALSE(QFileInfo::exists(U + "/Config/c.xml"));
    EXPECT_FALSE(folders->IsTransportConfigMissing());
}

TEST_F(CoreFoldersTest, MultiUsersOneKeepsEverythingBesideTheProgram)
{
    // MultiUsers = 1 in C turns the per-user folder off: nothing is made below D, and the table
    // uses C as the user folder.
    writeTestFile(C + "/users.cfg", "[USERS]\nMultiUsers = 1\n");
    auto folders = Start();
    EXPECT_FALSE(folders->IsMultiUser());
    EXPECT_FALSE(QFileInfo::exists(D + "/Quillmar"));
    EXPECT_FALSE(QFileInfo::exists(C + "/userDirs.cfg"));
    ExpectTable(*folders, {P, C, C, false});
    // The data root is still the user data folder, which holds no "transport.cfg".
    writeTestFile(P + "/transport.cfg", "<File/>");
    EXPECT_TRUE(folders->IsTransportConfigMissing());
}

TEST_F(CoreFoldersTest, PortableModeUsesTheProgramFolderAsDataRoot)
{
    // program.cfg in P turns portable mode on and keeps the data root in P, so transport.cfg there
    // counts as present.
    writeTestFile(P + "/program.cfg", "<File><Portable Enabled=\"true\"/></File>");
    writeTestFile(P + "/transport.cfg", "<File/>");
    auto folders = Start();
    EXPECT_FALSE(folders->IsMultiUser());
    EXPECT_TRUE(folders->IsPortable());
    EXPECT_EQ(folders->DataRoot(), P);
    EXPECT_FALSE(folders->IsTransportConfigMissing());
    EXPECT_FALSE(QFileInfo::exists(D + "/Quillmar"));
    // In portable mode userDirs.cfg is written to C.
    EXPECT_TRUE(QFileInfo::exists(C + "/userDirs.cfg"));
    ExpectTable(*folders, {P, C, C, false});
}

TEST_F(CoreFoldersTest, BranchFlagIsSetOnlyByEnableOne)
{
    writeTestFile(C + "/users.cfg", "[USERS]\nMultiUsers = 1\n");
    // Only Enable=1 in the BRANCH section sets the flag. Another value, another section or no file
    // at all leave it off.
    const struct {
        QByteArray file;
        bool branch;
    } cases[] = {
        {"[BRANCH]\nEnable=1\n", true}, {"[BRANCH]\nEnable=2\n", false}, {"[BRANCH]\nEnable=0\n", false},
        {"[OTHER]\nEnable=1\n", false}, {QByteArray(), false},
    };
    for (const auto& c : cases) {
        // The file is removed before each case, so the case with a null QByteArray runs with no
        // kestrin.cfg at all.
        QFile::remove(P + "/kestrin.cfg");
        if (!c.file.isNull())
            writeTestFile(P + "/kestrin.cfg", c.file);
        auto folders = Start();
        // BranchFlag reflects P's kestrin.cfg only after ReadBranchFlag has read it.
        folders->ReadBranchFlag();
        EXPECT_EQ(folders->BranchFlag(), c.branch) << c.file.toStdString();
        int32_t flag = -1;
        // The handler writes the flag as a 32-bit 1 or 0; the -1 set beforehand shows that it
        // wrote.
        EXPECT_EQ(Call(*folders, MSG_GET_BRANCH_FLAG, reinterpret_cast<intptr_t>(&flag)), 0);
        EXPECT_EQ(flag, c.branch ? 1 : 0);
    }
}

TEST_F(CoreFoldersTest, BranchModeMovesLocalizationToTheProgramFolderAndCreatesOnlyDesktops)
{
    writeTestFile(C + "/users.cfg", "[USERS]\nMultiUsers = 1\n");
    writeTestFile(P + "/kestrin.cfg", "[BRANCH]\nEnable=1\n");
    auto folders = Start();
    folders->ReadBranchFlag();
    // The fifth layout field is the branch flag, and the manager's own path for identifier 6 moves
    // to P as well.
    ExpectTable(*folders, {P, C, C, false, true});
    EXPECT_EQ(managers.back()->PathById(6), P + "/Localization/Language"); // the manager follows
    folders->CreateUserFolders();
    // In branch mode only Desktops is created in P; Config and Localization are not.
    EXPECT_TRUE(QFileInfo(P + "/Desktops").isDir());
    EXPECT_FALSE(QFileInfo::exists(P + "/Config"));
    EXPECT_FALSE(QFileInfo::exists(P + "/Localization"));
}

TEST_F(CoreFoldersTest, CreateUserFoldersWithoutBranch)
{
    auto folders = Start();
    folders->CreateUserFolders();
    const QString U = ExpectedUserFolder();
    // Without branch mode the user's Desktops and Config go below U, and the localization folders
    // go below P.
    for (const QString& folder : {U + "/Desktops", U + "/Config", P + "/Localization", P + "/Localization/Sound",
                                  P + "/Localization/Language"})
        EXPECT_TRUE(QFileInfo(folder).isDir()) << folder.toStdString();
}

TEST_F(CoreFoldersTest, UserDataFoldersAreClosedToOthersAndEveryWrittenFolderLosesItsLeftovers)
{
    auto folders = Start();
    const QString U = ExpectedUserFolder();
    ASSERT_TRUE(folders->IsMultiUser());
    // Keeps only the permission bits and returns -1 when stat fails, so a missing path never
    // matches a mode.
    const auto mode = [](const QString& path) {
        struct stat st {};
        return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 0777) : -1;
    };
    // Folders an older run made open to others, and leftovers of killed writes in each folder the
    // program writes.
    const QString accounts = Ask(*folders, 161);
    const QString userTemp = Ask(*folders, 164);
    // Each folder is first made and opened to 0755, so seeing 0700 afterwards proves the start
    // closed it.
    for (const QString& folder : {accounts + "/demo", userTemp, Ask(*folders, 102), P}) {
        ASSERT_TRUE(QDir().mkpath(folder)) << folder.toStdString();
        ::chmod(QFile::encodeName(folder).constData(), 0755);
    }
    ::chmod(QFile::encodeName(accounts).constData(), 0755);
    ::chmod(QFile::encodeName(U).constData(), 0755);
    // Below them, folders and files an older run (or another program) made open to others.
    const QStringList openFolders {accounts + "/demo/Messages", accounts + "/demo/Messages/new", accounts + "/demo/Charts"};
    const QStringList openFiles {accounts + "/demo/Quorvex.xml", accounts + "/demo/Messages/new/12",
                                 accounts + "/demo/Charts/state.rdd", userTemp + "/logins.rdd"};
    ASSERT_TRUE(QDir().mkpath(accounts + "/demo/Messages/new"));
    ASSERT_TRUE(QDir().mkpath(accounts + "/demo/Charts"));
    for (const QString& file : openFiles)
        ASSERT_TRUE(writeTestFile(file, "x")) << file.toStdString();
    for (const QString& path : openFolders + openFiles)
        ::chmod(QFile::encodeName(path).constData(), openFolders.contains(path) ? 0755 : 0644);
    // Each leftover has ".quill-tmp-" and six characters after a file name, spread over four
    // folders, one of them P.
    const QStringList leftovers {userTemp + "/maindesktop.xml.quill-tmp-AbxdEf", Ask(*folders, 102) + "/terminal.log.quill-tmp-Q7xk2P",
                                 P + "/program.cfg.quill-tmp-ZzyYxw", accounts + "/demo/userdesktop.xml.quill-tmp-Kq2WzR"};
    // Six characters after a file's name are no writer's mark: the user's copies stay.
    const QStringList kept {userTemp + "/maindesktop.xml.AbxdEf", P + "/program.cfg.MyCopy", P + "/program.cfg.ZzyYxw"};
    for (const QString& file : leftovers + kept)
        ASSERT_TRUE(writeTestFile(file, "x")) << file.toStdString();
    // program.cfg itself must survive the clean-up that removes the leftover beside it.
    ASSERT_TRUE(writeTestFile(P + "/program.cfg", "<File/>"));

    folders->CreateUserFolders();
    // Both lists are sorted so the comparison ignores the order in which files were removed.
    QStringList removed = folders->RemoveWriteLeftovers();
    removed.sort();
    QStringList expected = leftovers;
    expected.sort();
    EXPECT_EQ(removed, expected);
    EXPECT_TRUE(QFileInfo::exists(P + "/program.cfg"));
    for (const QString& file : kept)
        EXPECT_TRUE(QFileInfo::exists(file)) << file.toStdString();
    // U, the accounts and temp folders and every open folder below them end at 0700, and the open
    // files end at 0600.
    for (const QString& folder : QStringList {U, accounts, userTemp} + openFolders)
        EXPECT_EQ(mode(folder), 0700) << folder.toStdString();
    for (const QString& file : openFiles)
        EXPECT_EQ(mode(file), 0600) << file.toStdString();
    // The program folder is not the user's data: it stays as it was.
    EXPECT_EQ(mode(P), 0755);
}

// The user's Temp and Users folders, or what lies in them, may be links to folders and files
// elsewhere (another disk, a shared folder): the start-up closes nothing through them, and says in
// the log what it left.
TEST_F(CoreFoldersTest, LinkedFoldersAndFilesKeepTheModesOfWhatTheyLeadTo)
{
    const auto mode = [](const QString& path) {
        struct stat st {};
        return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 0777) : -1;
    };
    // Collects each report as "path: text" through the file-report hook.
    QStringList reports;
    const Common::FileReport previous =
        Common::setFileReport([&reports](const QString& path, const QString& text) { reports << path + ": " + text; });
    // Puts the previous hook back when the test exits, including an early return from a failed
    // ASSERT.
    struct Restore {
        Common::FileReport previous;
        ~Restore() { Common::setFileReport(std::move(previous)); }
    } restore {previous};

    // Outside the user data folder: folders and files open to others, as their owner wants them.
    const QString outside = root.path() + "/elsewhere";
    // Everything outside U starts open, as its owner left it, so any change to these modes could
    // only come through a link.
    const QStringList outsideFolders {outside + "/temp", outside + "/users", outside + "/users/demo", outside + "/shared"};
    const QStringList outsideFiles {outside + "/temp/logins.rdd", outside + "/temp/notes.txt",
                                    outside + "/users/demo/Quorvex.xml", outside + "/shared.txt"};
    for (const QString& folder : outsideFolders)
        ASSERT_TRUE(QDir().mkpath(folder));
    for (const QString& file : outsideFiles)
        ASSERT_TRUE(writeTestFile(file, "x"));
    for (const QString& path : outsideFolders + outsideFiles)
        ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), outsideFolders.contains(path) ? 0755 : 0644), 0);

    struct Case {
        const char* what;
        QStringList links;  // link, then what it leads to
        QStringList logged; // the links the log names
    };
    auto folders = Start();
    const QString users = Ask(*folders, 161);
    const QString temp = Ask(*folders, 164);
    // Temp and Users are asked for before any link is made. The first case replaces them with
    // links, and the second fills them with links.
    const Case cases[] = {
        {"Temp and Users are links", {temp, outside + "/temp", users, outside + "/users"}, {temp, users}},
        // Inside real folders: a linked account folder, a linked file and a linked folder below an
        // account.
        {"links inside the folders",
         {users + "/demo", outside + "/users/demo", temp + "/logins.rdd", outside + "/temp/logins.rdd",
          users + "/real/Messages", outside + "/shared"},
         {users + "/demo", temp + "/logins.rdd", users + "/real/Messages"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        reports.clear();
        // Before each case, a link left by the previous case is removed as a link, and a real
        // folder is emptied and removed. For a path that was a link, the second step finds
        // nothing.
        for (const QString& folder : {users, temp}) {
            if (QFileInfo(folder).isSymLink()) {
                ASSERT_TRUE(QFile::remove(folder));
            }
            QDir(folder).removeRecursively(); // links inside go, not what they lead to
        }
        // The list holds pairs of link and target. The link's parent is made first, which for
        // users/real/Messages also creates users/real.
        for (qsizetype i = 0; i < c.links.size(); i += 2) {
            QDir().mkpath(QFileInfo(c.links[i]).absolutePath());
            ASSERT_TRUE(QFile::link(c.links[i + 1], c.links[i])) << c.links[i].toStdString();
        }
        // The user's own folders and files beside the links are still closed to others.
        ASSERT_TRUE(QDir().mkpath(temp));
        ASSERT_TRUE(QDir().mkpath(users + "/real"));
        const bool linkedTemp = QFileInfo(temp).isSymLink();
        const bool linkedUsers = QFileInfo(users).isSymLink();
        const QString own = temp + "/maindesktop.xml";
        ASSERT_TRUE(writeTestFile(own, "x"));
        // own starts at 0644 and users/real at 0755, so the checks below can tell a closed path
        // from an untouched one.
        for (const QString& path : {own, users + "/real"})
            ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), path == own ? 0644 : 0755), 0);

        folders->CreateUserFolders();

        // No mode outside U may change, and every link must still be a link.
        for (const QString& path : outsideFolders)
            EXPECT_EQ(mode(path), 0755) << path.toStdString();
        for (const QString& path : outsideFiles)
            EXPECT_EQ(mode(path), 0644) << path.toStdString();
        for (qsizetype i = 0; i < c.links.size(); i += 2)
            EXPECT_TRUE(QFileInfo(c.links[i]).isSymLink()) << c.links[i].toStdString();
        // What lies in a linked folder is the link's business too.
        EXPECT_EQ(mode(own), linkedTemp ? 0644 : 0600);
        EXPECT_EQ(mode(users + "/real"), linkedUsers ? 0755 : 0700);
        // Each logged link must appear in exactly one report that names its target. The total
        // count must equal the logged count, so no other path is reported.
        for (const QString& link : c.logged) {
            const QString line = link + ": a symbolic link to " + QFileInfo(link).symLinkTarget();
            EXPECT_EQ(reports.filter(line).size(), 1) << line.toStdString() << "\n" << reports.join('\n').toStdString();
        }
        EXPECT_EQ(reports.size(), c.logged.size()) << reports.join('\n').toStdString();
    }
}

TEST_F(CoreFoldersTest, DemoFoldersApplyOnlyWithMultiUsersOne)
{
    // DemoTemplates is empty, so folder 154 keeps its default C/Templates. Folder 3 has no demo
    // key and stays C/Language.
    const QByteArray kestrin = "[FOLDERS]\nDemoDesk=/demo/desk\nDemoStrategy=/demo/strategy\nDemoTemplates=\n";
    writeTestFile(C + "/users.cfg", "[USERS]\nMultiUsers = 1\n");
    writeTestFile(P + "/kestrin.cfg", kestrin);
    auto single = Start();
    // The demo folders take effect only once ReadDemoFolders has run.
    single->ReadDemoFolders();
    EXPECT_EQ(Ask(*single, 5), "/demo/desk");
    EXPECT_EQ(Ask(*single, 153), "/demo/strategy");
    EXPECT_EQ(Ask(*single, 154), C + "/Templates");
    EXPECT_EQ(Ask(*single, 3), C + "/Language");

    QFile::remove(C + "/users.cfg");
    auto multi = Start();
    // With the per-user folder on, kestrin.cfg is written where folder 2 points, and folder 5
    // still stays U/Desktops.
    writeTestFile(multi->GetFolder(2) + "/kestrin.cfg", kestrin);
    multi->ReadDemoFolders();
    EXPECT_EQ(Ask(*multi, 5), ExpectedUserFolder() + "/Desktops");
}

TEST_F(CoreFoldersTest, LanguageChangeIsSeenAtOnce)
{
    auto folders = Start();
    // The language is set on the manager after the start, and folders 9 and 10 include it at once
    // without a new start.
    managers.back()->SetLanguage(QStringLiteral("Deutsch"));
    EXPECT_EQ(Ask(*folders, 9), C + "/Localization/Help/Deutsch");
    EXPECT_EQ(Ask(*folders, 10), C + "/Localization/Docs/Deutsch");
}

TEST_F(CoreFoldersTest, FolderRequestIsBoundedAndZeroFilled)
{
    auto folders = Start();
    // A null request is refused with 1.
    EXPECT_EQ(Call(*folders, MSG_GET_FOLDER, 0), 1);

    // A 1500-character language makes folder 9 longer than the 1024-unit path. Filling the request
    // with 0xff shows which units were written.
    managers.back()->SetLanguage(QString(1500, QLatin1Char('x')));
    FolderRequest request;
    std::memset(&request, 0xff, sizeof(request));
    request.folderId = 9;
    EXPECT_EQ(folders->FolderToRecord(&request), 0);
    // The last unit holds the terminator, and the text is the first 1023 units of the folder.
    EXPECT_EQ(request.path[1023], 0);
    EXPECT_EQ(utf16Text(request.path, 1024), folders->GetFolder(9).left(1023));

    managers.back()->SetLanguage(QStringLiteral("English"));
    std::memset(&request, 0xff, sizeof(request));
    request.folderId = 0;
    folders->FolderToRecord(&request);
    // With a short path, every unit from P's length to the end is zero, the terminator included.
    for (int i = int(P.size()); i < 1024; ++i)
        ASSERT_EQ(request.path[i], 0) << i;
}

TEST_F(CoreFoldersTest, UserDirsRecordComesBackEmptyWhenItMatches)
{
    auto folders = Start();
    auto current = std::make_unique<UserDirsRecord>();
    auto request = std::make_unique<UserDirsRecord>();
    // A null first argument with the record as second fills current with the present folders.
    EXPECT_EQ(Call(*folders, MSG_SET_USER_DIRS, 0, reinterpret_cast<intptr_t>(current.get())), 0);
    EXPECT_EQ(utf16Text(current->desktops, 1024), folders->DesktopsFolder());
    EXPECT_EQ(utf16Text(current->temp2, 1024), folders->TempFolder2());

    // request is a copy of current with strategy changed, and the terminator is copied too. Sent
    // as the first argument, every field equal to the present folder comes back cleared, and only
    // strategy keeps its text.
    std::memcpy(static_cast<void*>(request.get()), current.get(), sizeof(UserDirsRecord));
    const QString other = QStringLiteral("/elsewhere");
    std::memcpy(request->strategy, other.utf16(), size_t(other.size() + 1) * 2);
    EXPECT_EQ(Call(*folders, MSG_SET_USER_DIRS, reinterpret_cast<intptr_t>(request.get()), 0), 0);
    for (const char16_t* field : {request->desktops, request->language, request->templates, request->data,
                                  request->temp, request->temp2})
        EXPECT_EQ(field[0], 0);
    EXPECT_EQ(utf16Text(request->strategy, 1024), other);

    // MSG_GET_USER_DIRS refuses a null argument with 1.
    EXPECT_EQ(Call(*folders, MSG_GET_USER_DIRS, 0), 1);
}

TEST_F(CoreFoldersTest, CurrentDirIsTheUserFolderInEightBitText)
{
    auto folders = Start();
    char buffer[1024];
    // The 'x' filling means fromLocal8Bit would read past the folder unless the handler writes a
    // terminator.
    std::memset(buffer, 'x', sizeof(buffer));
    EXPECT_EQ(Call(*folders, MSG_GET_CURRENT_DIR, reinterpret_cast<intptr_t>(buffer)), 0);
    EXPECT_EQ(QString::fromLocal8Bit(buffer), ExpectedUserFolder());
    // Each of these three handlers refuses a null pointer with 1.
    EXPECT_EQ(Call(*folders, MSG_GET_CURRENT_DIR, 0), 1);
    EXPECT_EQ(Call(*folders, MSG_GET_BRANCH_FLAG, 0), 1);
    EXPECT_EQ(Call(*folders, MSG_IS_TRANSPORT_CONFIG_MISSING, 0), 1);
}

TEST_F(CoreFoldersTest, SameProgramFolderGivesTheSameUserFolderAndCaseMatters)
{
    const auto manager = CoreModule::createFolderManager();
    CCoreFolders folders(*manager);
    // UserDataFolder is known from the start folders alone, without InitFolders.
    folders.SetStartFolders(P, C, D);
    EXPECT_EQ(folders.UserDataFolder(), ExpectedUserFolder());
    EXPECT_EQ(folders.UserDataFolder(), folders.MakeUserDataPath(D));
    CCoreFolders upper(*manager);
    // Only the case of P differs, yet the hash and so the folder differ, because the path is not
    // case-folded.
    upper.SetStartFolders(P.toUpper(), C, D);
    EXPECT_NE(upper.UserDataFolder(), folders.UserDataFolder());
}

TEST_F(CoreFoldersTest, UnreadableUserDirsFileIsLeftAsItWas)
{
    auto folders = Start();
    const QString path = folders->UserFolder() + "/userDirs.cfg";
    // A userDirs.cfg whose root is not UserDirs makes SaveUserDirs return 1 and stays byte for
    // byte.
    writeTestFile(path, "<Other><keep/></Other>");
    EXPECT_EQ(folders->SaveUserDirs(), 1);
    EXPECT_EQ(readTestFile(path), "<Other><keep/></Other>");
}

// "program.cfg" is only read when it exists: one without the element, a damaged one and one over
// the size limit all stay byte for byte, portable mode is off, and a damaged one is reported once.
TEST_F(CoreFoldersTest, AnExistingProgramCfgIsOnlyRead)
{
    struct Case {
        const char* label;
        QByteArray bytes;
        qint64 sparseSize;
        int reports;
    };
    // The third case would turn portable mode on if it were read. sparseSize grows the file past
    // MaxConfigFileSize with QFile::resize instead of writing that many bytes.
    const Case cases[] = {
        {"valid without the element", "<?xml version=\"1.0\"?>\n<File><Other a=\"1\"/></File>\n", 0, 0},
        {"truncated", "<?xml version=\"1.0\"?>\n<File><Portable Enab", 0, 1},
        {"over the size limit", "<File><Portable Enabled=\"true\"/></File>", Common::MaxConfigFileSize + 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const QString path = P + "/program.cfg";
        writeTestFile(path, c.bytes);
        if (c.sparseSize) {
            ASSERT_TRUE(QFile::resize(path, c.sparseSize));
        }
        const QByteArray before = readTestFile(path);
        QStringList reports;
        Common::FileReport previous =
            Common::setFileReport([&](const QString& p, const QString& text) { reports << p + ": " + text; });
        auto folders = Start();
        // The hook is restored before the ASSERT below can end the test early.
        Common::setFileReport(previous);
        EXPECT_FALSE(folders->IsPortable());
        EXPECT_EQ(readTestFile(path), before);
        ASSERT_EQ(reports.size(), c.reports) << reports.join("\n").toStdString();
        if (c.reports) {
            EXPECT_TRUE(reports[0].startsWith(path + ": unreadable, left as it is: ")) << reports[0].toStdString();
        }
    }
}

// A damaged "userDirs.cfg" is reported with the reason and left as it was.
TEST_F(CoreFoldersTest, DamagedUserDirsFileIsReported)
{
    auto folders = Start();
    const QString path = folders->UserFolder() + "/userDirs.cfg";
    // The file is cut off inside an element, so the document cannot be parsed.
    const QByteArray damaged("<?xml version=\"1.0\"?>\n<UserDirs>\n<a");
    writeTestFile(path, damaged);
    QStringList reports;
    Common::FileReport previous =
        Common::setFileReport([&](const QString& p, const QString& text) { reports << p + ": " + text; });
    EXPECT_EQ(folders->SaveUserDirs(), 1);
    Common::setFileReport(previous);
    EXPECT_EQ(readTestFile(path), damaged);
    ASSERT_EQ(reports.size(), 1);
    EXPECT_TRUE(reports[0].startsWith(path + ": unreadable, left as it is: ")) << reports[0].toStdString();
}

} // namespace

// Temporary files of cut-short writes go: the atomic writer's own wherever they are. Files that
// only look alike (a user's copy with six characters after the name among them), folders, links
// and anything deeper than asked stay.
TEST(WriteLeftovers, OnlyTheTemporaryFilesOfCutShortWritesAreRemoved)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString base = dir.path();
    struct Case {
        const char* file;
        bool removed;
    };
    // Only a non-empty name, then ".quill-tmp-", then exactly six characters counts. Five
    // characters do not count, nor does '_' as the sixth, nor do six characters after a plain dot.
    const Case cases[] = {
        {"properties.xml", false},
        {"properties.xml.quill-tmp-aB3dE9", true}, // the write of properties.xml, killed before its rename
        {"report.quill-tmp-Q12026", true},         // the writer's mark: whatever file it was for
        {"report.quill-tmp-Q1202", false},         // five characters after the mark
        {"report.quill-tmp-Q1202_", false},
        {".quill-tmp-AbCdEf", false},              // no name before the mark
        {"program.cfg.MyCopy", false},             // a user's copy, six letters of both cases
        {"properties.xml.aBcDeF", false},          // the same beside a file the program writes
        {"report.AbCdEf", false},
        {"report.Q12026", false},
        {"export.2026Q1", false},
        {"properties.xml.backup", false},
        {"properties.xml.Backup", false},
        {"properties.xml.BACKUP", false},
        {"properties.xml.Q7xk2P", false},
        {"state.rdd.damaged", false},              // a kept damaged file
        {"state.rdd.XYZab", false},
        {"ACC/Messages/new/12", false},
        {"ACC/Messages/new/12.KqWzRt", false},
        {"ACC/Messages/new/notes.KqWzRt", false},
        {"ACC/Messages/new/12.quill-tmp-KqWzRt", true},
        {"ACC/Messages/deep/3.AbCdEf", false},
        {"ACC/Messages/new/deep/3.quill-tmp-AbCdEf", false}, // below the depth asked for
    };
    for (const Case& c : cases)
        ASSERT_TRUE(writeTestFile(base + "/" + c.file, "x")) << c.file;
    // A folder and a symbolic link that carry the mark must stay.
    ASSERT_TRUE(QDir().mkpath(base + "/Desktops.quill-tmp-AbCdEf"));
    ASSERT_TRUE(QFile::link(base + "/properties.xml", base + "/link.xml.quill-tmp-AbCdEf"));

    // Depth 3 reaches files in ACC/Messages/new but not those in its subfolder deep.
    QStringList removed = removeWriteLeftovers(base, 3);
    QStringList expected;
    for (const Case& c : cases) {
        EXPECT_EQ(QFileInfo::exists(base + "/" + c.file), !c.removed) << c.file;
        if (c.removed)
            expected << base + "/" + c.file;
    }
    removed.sort();
    expected.sort();
    EXPECT_EQ(removed, expected);
    EXPECT_TRUE(QFileInfo(base + "/Desktops.quill-tmp-AbCdEf").isDir());
    EXPECT_TRUE(QFileInfo(base + "/link.xml.quill-tmp-AbCdEf").isSymLink());
    // A second run finds nothing, and a missing folder gives an empty list.
    EXPECT_EQ(removeWriteLeftovers(base, 3), QStringList());
    EXPECT_EQ(removeWriteLeftovers(base + "/missing", 3), QStringList());
}

// A write killed between its first bytes and its rename (here by the file size limit's signal)
// leaves its temporary under the atomic writer's own name: the start-up clean-up takes it, and the
// old file is as it was.
TEST(WriteLeftovers, AKilledAtomicWriteLeavesATemporaryTheCleanUpTakes)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString target = dir.filePath("state.rdd");
    ASSERT_TRUE(writeTestFile(target, "old"));
    const pid_t pid = ::fork();
    if (pid == 0) {
        // With the default action, SIGXFSZ ends the child once a write passes the soft file-size
        // limit. 100 bytes is well below the 4096 this write needs.
        std::signal(SIGXFSZ, SIG_DFL);
        rlimit limit {};
        ::getrlimit(RLIMIT_FSIZE, &limit);
        limit.rlim_cur = 100;
        ::setrlimit(RLIMIT_FSIZE, &limit);
        // _exit is reached only if the write returns, which the parent's check treats as failure.
        // _exit also skips the exit handlers the child copied from the test runner.
        Common::writeFileAtomically(target, QByteArray(4096, 'n'));
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGXFSZ) << status;

    // Hidden files are listed as well, and exactly the old file and one temporary remain.
    const QStringList files = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden);
    ASSERT_EQ(files.size(), 2) << files.join(' ').toStdString();
    const QString leftover = files[0] == "state.rdd" ? files[1] : files[0];
    // writeTemporaryTarget maps the temporary's name back to the file it was written for.
    EXPECT_EQ(Common::writeTemporaryTarget(leftover), "state.rdd") << leftover.toStdString();
    // Depth 0 searches only the folder itself, which is enough here.
    EXPECT_EQ(removeWriteLeftovers(dir.path(), 0), QStringList {dir.filePath(leftover)});
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList {"state.rdd"});
    EXPECT_EQ(readTestFile(target), "old");
}
