// The program run as a user runs it, from a fresh folder with HOME inside it: the folder layouts,
// the branch exit, the per-user copies and the game-mode road, seen by the probe module.
#include "ExpectedFolders.h"
#include "ProbedProgram.h"
#include "TestFiles.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <vector>

namespace {

class FolderProgramTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        QString failed;
        ASSERT_TRUE(prepareProbedProgram(folder, &failed)) << failed.toStdString();
        P = folder.Root();
    }

    // An ASSERT failure in this void helper returns only from the helper, and the calling test
    // then carries on.
    void AddGameServer()
    {
        ASSERT_TRUE(QFile::copy(QStringLiteral(QUILL_STAND_IN_DIR "/libStandInGameServer.so"), P + "/libStandInGameServer.so"));
    }

    // The spaces around '=' are written on purpose, so the setting has to be read in that form
    // too.
    void SingleUser() { writeTestFile(P + "/users.cfg", "[USERS]\nMultiUsers = 1\n"); }

    QString UserFolder() const { return userFolderOf(P); }

    // The exit code of a run that ended by itself, else ProgramFolder's time-out or crash value.
    int Run(const QString& folders = QString(), bool game = false)
    {
        // Each run gets its own environment, so QUILL_PROBE_FOLDERS is empty when no identifiers
        // are passed.
        QProcessEnvironment env = probedEnvironment(folder, game);
        env.insert("QUILL_STANDIN_TRACE", P + "/standin.txt");
        env.insert("QUILL_PROBE_FOLDERS", folders);
        // The previous probe file is deleted, so a run that ends before the probe module writes
        // anything yields an empty Trace() instead of the last run's lines.
        QFile::remove(P + "/probe.txt");
        // The limit is 60 s, and Errors::Apart keeps standard error separate, so it can be stored
        // in errors for later checks.
        const auto run = folder.Run(env, 60000, testsupport::ProgramFolder::Errors::Apart);
        errors = run.errors;
        return run.Outcome();
    }

    QStringList Trace(const char* name = "probe.txt") const
    {
        return QString::fromUtf8(readTestFile(P + "/" + name)).split('\n', Qt::SkipEmptyParts);
    }

    void ExpectFolders(const FolderLayout& layout)
    {
        // Every identifier of the table is passed to the probe, including the ones outside the
        // tables, which must resolve to the temporary folder.
        const auto expected = expectedFolders(layout);
        QStringList ids;
        for (const auto& row : expected)
            ids << QString::number(row.first);
        ASSERT_EQ(Run(ids.join(',')), 0);
        std::map<int, QString> answers;
        for (const QString& line : Trace()) {
            if (!line.startsWith("folder "))
                continue;
            // 7 is the length of "folder ", so the line "folder 50 /h/Config" gives id 50 and path
            // "/h/Config"; the path is everything after the second space, so it may contain
            // spaces.
            const qsizetype space = line.indexOf(' ', 7);
            answers[line.mid(7, space - 7).toInt()] = line.mid(space + 1);
        }
        // operator[] inserts an empty string for any identifier the probe did not report, so a
        // missing answer fails as a mismatch against the expected path.
        for (const auto& [id, path] : expected)
            EXPECT_EQ(answers[id], path) << "folder identifier " << id;
    }

    testsupport::ProgramFolder folder;
    QString P;
    QString errors; // standard error of the last run
};

TEST_F(FolderProgramTest, FreshFolderGetsTheMultiUserLayout)
{
    writeTestFile(P + "/Config/start.xml", "<x/>");
    const QString U = UserFolder();
    // The program and current folders are both P, the user folder is U, and the layout is
    // multi-user.
    ExpectFolders({P, P, U, true});
    EXPECT_TRUE(QFileInfo::exists(U + "/Config/start.xml"));
    EXPECT_TRUE(QFileInfo::exists(U + "/userDirs.cfg"));
    EXPECT_TRUE(QFileInfo(U + "/Desktops").isDir());
    EXPECT_TRUE(readTestFile(P + "/program.cfg").contains("Enabled=\"false\""));
    // The probe's lines are compared whole, so this line must match exactly.
    EXPECT_TRUE(Trace().contains("flags 1 0"));
}

TEST_F(FolderProgramTest, MultiUsersOneKeepsEveryFolderUnderTheProgramFolder)
{
    SingleUser();
    ExpectFolders({P, P, P, false});
    EXPECT_FALSE(QFileInfo::exists(P + "/Documents/Quillmar"));
    EXPECT_TRUE(QFileInfo(P + "/Desktops").isDir());
    EXPECT_TRUE(QFileInfo(P + "/Config").isDir());
}

TEST_F(FolderProgramTest, BranchFlagInTheProgramFolderEndsBeforeAnyModule)
{
    SingleUser();
    writeTestFile(P + "/kestrin.cfg", "[BRANCH]\nEnable=1\n");
    // The run still ends with code 0, but since the probe file is empty no module ran.
    EXPECT_EQ(Run("0"), 0);
    EXPECT_TRUE(Trace().isEmpty());
    EXPECT_FALSE(QFileInfo::exists(P + "/Desktops"));
}

TEST_F(FolderProgramTest, GameModeRoad)
{
    SingleUser();
    AddGameServer();
    writeTestFile(P + "/gm.cfg", "<File><MFReal><First Address=\"127.0.0.1\" Port=\"4321\"/></MFReal></File>");
    writeTestFile(P + "/GMData.rgm", QByteArray("\x00\x00\x00\x01", 4));
    ASSERT_EQ(Run(QString(), true), 0);
    // The sequence is compared in full, so any extra, missing or reordered probe line fails the
    // test.
    EXPECT_EQ(Trace(), (QStringList {"flags 1 0", "event 1003 0", "event 1001 8236 4321 " + P + "/GMData.rgm", "3188 0 0",
                                     "event 1002 8236 1048 GMData.rgm", "3189 0"}));
    EXPECT_EQ(Trace("standin.txt"), QStringList {"18003 " + P + "/GMData.rgm 1"});
    const QByteArray gm = readTestFile(P + "/gm.cfg");
    for (const char* part : {"Address_VaZ1", "RealTime", "History", "News_Server", "GMFile", "4321"})
        EXPECT_TRUE(gm.contains(part)) << part;
}

TEST_F(FolderProgramTest, GameModeIsRefusedWithoutServerOrGameData)
{
    SingleUser();
    // Both refusals give the same probe lines, and only the trace written to standin.txt tells
    // them apart.
    ASSERT_EQ(Run(QString(), true), 0); // no game-mode server component
    EXPECT_EQ(Trace(), (QStringList {"flags 1 0", "3188 1 1", "event 1002 8236 1048 GMData.rgm", "3189 0"}));

    AddGameServer(); // a server, but no game data file
    ASSERT_EQ(Run(QString(), true), 0);
    EXPECT_EQ(Trace(), (QStringList {"flags 1 0", "3188 1 1", "event 1002 8236 1048 GMData.rgm", "3189 0"}));
    EXPECT_EQ(Trace("standin.txt"), QStringList {"18003 " + P + "/GMData.rgm 0"});
}

TEST_F(FolderProgramTest, UserEditedCopiesSurviveTheNextStart)
{
    writeTestFile(P + "/share/apps/Velmora/etc/layout.xml", "shipped");
    writeTestFile(P + "/share/apps/Velmora/desktops/main.dsk", "shipped");
    writeTestFile(P + "/Config/settings.xml", "shipped");
    // The first run copies the shipped files into P/.Velmora and U/Config; the edits below then
    // overwrite those copies.
    ASSERT_EQ(Run(), 0);
    const QString U = UserFolder();
    ASSERT_EQ(readTestFile(P + "/.Velmora/etc/layout.xml"), "shipped");
    ASSERT_EQ(readTestFile(U + "/Config/settings.xml"), "shipped");
    writeTestFile(P + "/.Velmora/etc/layout.xml", "mine");
    writeTestFile(P + "/.Velmora/desktops/main.dsk", "mine");
    writeTestFile(U + "/Config/settings.xml", "mine");

    // The second start must leave all three edited copies as they are, including main.dsk, whose
    // first copy was never checked.
    ASSERT_EQ(Run(), 0);
    EXPECT_EQ(readTestFile(P + "/.Velmora/etc/layout.xml"), "mine");
    EXPECT_EQ(readTestFile(P + "/.Velmora/desktops/main.dsk"), "mine");
    EXPECT_EQ(readTestFile(U + "/Config/settings.xml"), "mine");
}

// Beside the temporaries that killed writes left (the atomic writer's own), the user keeps files of
// their own named alike in the program and account folders, copies with six letters after the
// name among them: at start the leftovers go, each named in the log, and the user's files stay.
TEST_F(FolderProgramTest, LeftoversOfCutShortWritesGoAtStartAndUserFilesStay)
{
    // Identifiers 5, 50 and 161 give the user's Desktops, Config and Users folders, which are
    // where the leftover files are placed below.
    ASSERT_EQ(Run("5,50,161"), 0);
    std::map<int, QString> folders;
    for (const QString& line : Trace())
        if (line.startsWith("folder "))
            folders[line.section(' ', 1, 1).toInt()] = line.section(' ', 2);
    ASSERT_EQ(folders.size(), 3u);
    const QString U = UserFolder();
    const QString account = folders[161] + "/ACC";
    const QStringList leftovers {folders[50] + "/QuillmarTerminal.xml.quill-tmp-x7Yq2Z",
                                 folders[5] + "/main.dsk.quill-tmp-QwErTy",
                                 P + "/program.cfg.quill-tmp-Ab12Cd",
                                 U + "/userDirs.cfg.quill-tmp-AbCdEf",
                                 account + "/export.csv.quill-tmp-0a1B2c",
                                 account + "/Messages/new/12.quill-tmp-ZzYyXx"};
    // The kept files share the other parts of the pattern (six-letter suffixes, the same base
    // names, a bare "12") but never carry the ".quill-tmp-" marker.
    const QStringList kept {P + "/program.cfg.MyCopy",  P + "/program.cfg.PqRsTu",       P + "/report.Q12026",
                            P + "/report.AbCdEf",       P + "/program.cfg.backup",       U + "/userDirs.cfg.AbCdEf",
                            account + "/export.2026Q1", account + "/notes.KpLmNo",       account + "/properties.xml.KpLmNo",
                            account + "/userdesktop.xml.Backup", U + "/notes.backup", account + "/Messages/new/12",
                            account + "/Messages/new/12.ZzYyXx"};
    for (const QString& file : leftovers + kept)
        ASSERT_TRUE(writeTestFile(file, "x")) << file.toStdString();

    ASSERT_EQ(Run(), 0);
    const QString log = QString::fromUtf8(readTestFile(P + "/temp/terminal1.log"));
    for (const QString& file : leftovers) {
        EXPECT_FALSE(QFileInfo::exists(file)) << file.toStdString();
        EXPECT_TRUE(log.contains("Removed \"" + file + "\", the temporary file of an interrupted write"))
            << file.toStdString() << "\n" << log.toStdString();
    }
    for (const QString& file : kept) {
        EXPECT_TRUE(QFileInfo::exists(file)) << file.toStdString();
        // Checking for the quoted path ensures no log line names a kept file, not only the removal
        // message.
        EXPECT_FALSE(log.contains("\"" + file + "\"")) << file.toStdString();
    }
}

// Without its main window module the program names the module file and the reason on standard
// error and in the log before it ends (offscreen there is no screen for the message box).
TEST_F(FolderProgramTest, AMissingOrRefusedMainWindowModuleIsNamedWithItsReason)
{
    const QString module = P + "/libBrisolt.so";
    struct Case {
        const char* label;
        std::function<void()> prepare;
        const char* reason;
    };
    // The lambdas capture module by reference, and an ASSERT inside one returns only from that
    // lambda.
    const std::vector<Case> cases {
        {"missing", [] {}, "the file does not exist"},
        {"writable by the group",
         [&] {
             ASSERT_TRUE(QFile::copy(QStringLiteral(QUILL_PROBE_DIR "/libFolderProbe.so"), module));
             // Group write permission is set, so the module file can be written by the group.
             QFile::setPermissions(module, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::WriteGroup);
         },
         "can be written by group or others"},
        {"not a library", [&] { ASSERT_TRUE(writeTestFile(module, "not a shared object")); }, "libBrisolt.so"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // The module and P/Documents are cleared before each case, so one case's module file or
        // user data never carries into the next.
        QFile::remove(module);
        QDir(P + "/Documents").removeRecursively();
        c.prepare();
        // Even without a usable module the program ends by itself with exit code 0.
        ASSERT_EQ(Run(), 0);
        const QString expected = "The main window module " + module + " cannot be used: ";
        const QString& error = errors;
        const qsizetype at = error.indexOf(expected);
        ASSERT_GE(at, 0) << error.toStdString();
        // The message is cut from where it starts to the end of its line, so the same text can
        // then be checked for the reason and searched for in the log.
        const QString line = error.mid(at).section('\n', 0, 0);
        EXPECT_TRUE(line.contains(QLatin1String(c.reason))) << line.toStdString();
        EXPECT_TRUE(readTestFile(P + "/temp/terminal1.log").contains(line.toUtf8())) << line.toStdString();
    }
}

} // namespace
