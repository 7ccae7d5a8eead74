// The main window on a stand-in bus: its shape, the exit sequence and the restart.
#include "FakeBus.h"
#include "MainWindowOf.h"
#include "ModuleStart.h"

#include "brisolt/Brisolt.h"
#include "brisolt/module/BrisoltHost.h"
#include "brisolt/window/AddingComponentMode.h"
#include "brisolt/window/DesktopFile.h"
#include "brisolt/window/MainWindow.h"
#include "brisolt/window/TipsOpening.h"
#include "common_data/GuiControls/TabWidget.h"

#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <cstdlib>
#include <cstring>

namespace {

// The exit forms answer yes: these tests look at the exit sequence around them.
class AcceptingExit : public Gui::ExitConfirmation {
public:
    // Answers yes to every exit form and shows nothing, so a close or restart goes on past the
    // user's question and only the bus answers decide it.
    bool ConfirmExit(QWidget*, const QString&, const QString&, const QString&, const QString&) override { return true; }
    // Also answers yes when the exit request is shown, so it never stops a close.
    bool ShowExitRequest(QWidget*) override { return true; }
    // Does nothing with a restart failure, so a failed restart leaves no dialog open to block the
    // test.
    void ReportRestartFailure(QWidget*, const QString&, const QString&) override {}
};

// Each test gets its own bus, module and started main window. The bus is declared before the
// module, so C++ destroys the module first and the bus it talks to is still there while the module
// goes away.
class WindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The application object has to exist before the module builds any widget.
        ensureApplication();
        // Set before the start so that the module sees the bus's dealingFound flag already set
        // while it starts.
        bus.dealingFound = true;
        window = testsupport::startModule(bus, module);
        // A fatal failure here makes gtest skip the test body, so no test runs with a null window.
        ASSERT_NE(window, nullptr);
        // Replaces the confirmation before any test can close the window, so no modal exit form
        // waits for a user.
        window->GetExit().SetConfirmation(std::make_unique<AcceptingExit>());
    }
    // Stops the module while the bus it sends to still exists; tests outside this fixture send the
    // same message themselves.
    void TearDown() override { module.ReceiveMessage(0, MSG_STOP, 0, 0); }

    // Delivers an event with code 16002 as if the accounts client had sent it, so the host takes
    // the account as logged in (HasAccount, name "demo").
    void LogIn()
    {
        // The record is static, so the address put in the event stays valid after LogIn returns.
        // It is zeroed only once, and each call writes the same bytes again.
        static char account[312] = {};
        // The account name starts at byte 8 of the record; the host reads "demo" back from there,
        // as the tests that check GetCurrentAccountName show.
        std::strcpy(account + 8, "demo");
        FXEvent event {};
        event.identity = module.GetIdentity();
        event.code = 16002;
        // The size is the whole 312-byte record, not the length of the name.
        event.dataSize = sizeof(account);
        event.data = reinterpret_cast<intptr_t>(account);
        // The accounts client's delivery: its own object word, not the module's.
        event.module = module.AccountsListenerObject();
        module.ReceiveMessage(0, MSG_EVENT_NOTIFY, reinterpret_cast<intptr_t>(&event), 0);
    }

    // Counts closing messages to any target among everything the bus recorded since the last
    // bus.sent.clear(), so a test that wants only its own messages clears first.
    size_t ClosingsSent() const { return bus.WithId(MSG_MAIN_WINDOW_CLOSING).size(); }

    FakeBus bus;
    Brisolt module;
    Gui::MainWindow* window = nullptr;
};

TEST_F(WindowTest, FreshWindowHasItsTitleOneHomeTabAndMinimumSize)
{
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Velmora"));
    ASSERT_NE(window->GetTabWidget(), nullptr);
    EXPECT_EQ(window->GetTabWidget()->count(), 1);
    EXPECT_EQ(window->GetTabWidget()->tabText(0), QStringLiteral("Home"));
    EXPECT_EQ(window->minimumSize(), QSize(1008, 701));
    // No desktop file could be opened: the window starts at (0, 0) in the normal state.
    EXPECT_EQ(window->windowState(), Qt::WindowNoState);
    // The window colour is checked as its palette's Window role, not as a style sheet.
    EXPECT_EQ(window->palette().color(QPalette::Window), QColor(QStringLiteral("#DADADA")));
    EXPECT_TRUE(window->isVisible());
}

TEST_F(WindowTest, ComponentVetoKeepsTheWindowOpenWithoutClosingMessage)
{
    // With canClose at 0 the bus answers the components' poll with a veto; close() returns false
    // and nothing goes to the core.
    bus.canClose = 0;
    EXPECT_FALSE(window->close());
    EXPECT_TRUE(window->isVisible());
    // A vetoed close sends no closing message and leaves the close state OPEN, so the window can
    // be closed again later.
    EXPECT_EQ(ClosingsSent(), size_t(0));
    EXPECT_EQ(window->GetCloseState(), Gui::MainWindow::OPEN);
    // The poll carries the flag in both inner parameters.
    const auto polls = bus.WithId(MSG_SEND_TO_ALL_COMPONENTS);
    ASSERT_EQ(polls.size(), size_t(1));
    // memcpy reads the relayed record out of the QByteArray's bytes without assuming they are
    // aligned for RelayRecord.
    RelayRecord relay {};
    std::memcpy(&relay, polls[0]->record.constData(), sizeof(relay));
    const int32_t inner = relay.id;
    const intptr_t first = relay.first, second = relay.second;
    EXPECT_EQ(inner, MSG_QUERY_CAN_CLOSE);
    EXPECT_NE(first, 0);
    // Both inner parameters carry the same nonzero value.
    EXPECT_EQ(first, second);

    // With the veto lifted the same window closes at once, and the single closing message goes to
    // the core.
    bus.canClose = 1;
    EXPECT_TRUE(window->close());
    EXPECT_EQ(ClosingsSent(), size_t(1));
    EXPECT_EQ(bus.WithId(MSG_MAIN_WINDOW_CLOSING)[0]->target, FakeBus::kCore);
    EXPECT_EQ(window->GetCloseState(), Gui::MainWindow::CLOSED);
}

TEST_F(WindowTest, DealingModuleDecidesTheCloseOfALoggedInAccount)
{
    // result is what the dealing handler returns; answer is the byte it writes through the answer
    // pointer; closes is the outcome the test expects.
    struct Case {
        const char* what;
        int result;
        uint8_t answer;
        bool closes;
    };
    // "not delivered" returns -1 while still writing 1, so the close must be judged on the return
    // value as well as on the answer byte.
    const Case cases[] = {
        {"refused", 0, 0, false},
        {"not delivered", -1, 1, false},
        {"confirmed", 0, 1, true},
    };
    // Only a logged-in account makes the close ask the dealing module; without LogIn none of the
    // cases would reach the handler.
    LogIn();
    ASSERT_TRUE(module.Host().HasAccount());
    EXPECT_EQ(module.Host().GetCurrentAccountName(), QStringLiteral("demo"));
    for (const Case& c : cases) {
        // The case is captured by value, so the handler stays valid after the loop moves on.
        bus.dealing[16064] = [c](intptr_t, intptr_t answer) {
            if (answer)
                *reinterpret_cast<uint8_t*>(answer) = c.answer;
            return c.result;
        };
        // Cleared for each case, so ClosingsSent and the poll check count only this case's
        // messages.
        bus.sent.clear();
        EXPECT_EQ(window->close(), c.closes) << c.what;
        EXPECT_EQ(ClosingsSent(), size_t(c.closes ? 1 : 0)) << c.what;
        if (!c.closes) {
            // When the dealing module does not allow the close, the components are never polled:
            // the dealing module is asked first.
            EXPECT_TRUE(bus.WithId(MSG_SEND_TO_ALL_COMPONENTS).empty()) << c.what;
        }
        // After a close the window is CLOSED, so no further case could be tried on it.
        if (c.closes)
            break;
    }
}

TEST(RestartTest, ZoneTextKeepsTheMinutes)
{
    // Offsets are in seconds. The zone text has the opposite sign of the offset and shows minutes
    // only when they are not zero: 19800 s is 5 h 30 min, giving "GST-5:30"; 10800 is exactly 3 h,
    // giving "GST-3"; -12600 gives "GST3:30"; 20700 is 5 h 45 min, giving "GST-5:45".
    const std::pair<int, const char*> cases[] = {
        {0, "GST0"}, {19800, "GST-5:30"}, {10800, "GST-3"}, {-12600, "GST3:30"}, {-18000, "GST5"}, {20700, "GST-5:45"},
    };
    for (const auto& [offset, text] : cases)
        EXPECT_EQ(Gui::WindowExit::RestartTimeZone(offset), QString::fromLatin1(text)) << offset;
}

TEST(RestartTest, OnlyTheChildGetsTheZone)
{
    ensureApplication();
    FakeBus bus;
    // This offset should reach the child as "GST-5:30", by the rule the test above checks.
    bus.utcOffset = 19800;
    Brisolt module;
    testsupport::startModule(bus, module);
    QTemporaryDir dir;
    const QString out = dir.filePath(QStringLiteral("tz.txt"));
    // The parent's TZ is saved before the restart so the test can check the restart left it
    // unchanged.
    const QByteArray before = qgetenv("TZ");
    // The launcher starts a shell in place of the program: it writes the zone it was given.
    mainWindowOf(module)->GetExit().SetLauncher([&out](const QString&, const QString&, const QProcessEnvironment& environment) {
        QProcess shell;
        shell.setProcessEnvironment(environment);
        // The output path is put inside single quotes in the shell command; $TZ is the only value
        // the child reads from its environment.
        shell.start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), QStringLiteral("printf %s \"$TZ\" > '%1'").arg(out)});
        // The launcher succeeds only if the shell ends within 10 s and exits with 0; the test
        // expects PrepareRestart to report that success.
        return shell.waitForFinished(10000) && shell.exitCode() == 0;
    });
    EXPECT_TRUE(mainWindowOf(module)->GetExit().PrepareRestart());
    QFile file(out);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("GST-5:30"));
    // The zone went into the environment handed to the launcher, not into this process.
    EXPECT_EQ(qgetenv("TZ"), before);
    // There is no fixture here, so the module is stopped by hand before the local bus goes away.
    module.ReceiveMessage(0, MSG_STOP, 0, 0);
}

} // namespace

namespace {

TEST_F(WindowTest, DesktopPathsTooLongForTheOpenRecordAreRefused)
{
    // Cleared so an open message sent during the start cannot be counted here.
    bus.sent.clear();
    DesktopFile file(module);
    // "/" plus 240 characters (241 in all) is too long for the open record, so the file is not
    // opened and no open message is sent.
    file.OpenMainDesktop(QStringLiteral("/") + QString(240, QLatin1Char('d')));
    EXPECT_FALSE(file.IsOpen());
    EXPECT_TRUE(bus.WithId(MSG_OPEN_XML_DOCUMENT).empty());
    // "/" plus 200 characters (201 in all) fits, and exactly one open message is sent.
    file.OpenMainDesktop(QStringLiteral("/") + QString(200, QLatin1Char('d')));
    EXPECT_EQ(bus.WithId(MSG_OPEN_XML_DOCUMENT).size(), size_t(1));
    file.Close();
}

TEST_F(WindowTest, DesktopFilesAreTheUsersAloneOldOnesIncluded)
{
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    // The mask keeps Qt's owner, group and other permission bits, so the result can be compared
    // with owner-only flags whoever runs the test.
    const auto mode = [](const QString& path) { return int(QFileInfo(path).permissions() & 0x7077); };
    const int ownerOnly = int(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    // A new account folder and its desktop.
    const QString account = tmp.filePath(QStringLiteral("Users/demo"));
    {
        // The braces end the DesktopFile before the checks, so whatever it does to the file is
        // done by the time its permissions are read.
        DesktopFile file(module);
        file.OpenUserDesktop(account);
    }
    EXPECT_EQ(mode(account + QStringLiteral("/userdesktop.xml")), ownerOnly);
    // The new account folder gets owner read, write and execute only; execute is needed to enter
    // it.
    EXPECT_EQ(int(QFileInfo(account).permissions() & 0x7077), int(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
    // An older main desktop open to others is closed to them at its next use.
    const QString temp = tmp.filePath(QStringLiteral("Temp"));
    QDir().mkpath(temp);
    QFile old(temp + QStringLiteral("/maindesktop.xml"));
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("<?xml version=\"1.0\"?>\n<StateWindow><Position Width=\"1100\"/></StateWindow>\n");
    old.close();
    // Opens the older file to group and others on purpose, so the next use has to take those bits
    // away.
    ASSERT_TRUE(QFile::setPermissions(old.fileName(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup
                                                          | QFileDevice::ReadOther));
    {
        DesktopFile file(module);
        file.OpenMainDesktop(temp);
    }
    EXPECT_EQ(mode(old.fileName()), ownerOnly);
    ASSERT_TRUE(old.open(QIODevice::ReadOnly));
    // The older file's permissions are narrowed without losing its contents.
    EXPECT_TRUE(old.readAll().contains("Width=\"1100\""));
}

TEST_F(WindowTest, CloseAllDialogsRejectsEveryDialogOfTheWindow)
{
    // Parented to the window, so Qt deletes them along with it.
    auto* first = new QDialog(window);
    auto* second = new QDialog(window);
    first->show();
    second->show();
    int rejected = 0;
    QObject::connect(first, &QDialog::rejected, [&rejected] { ++rejected; });
    QObject::connect(second, &QDialog::rejected, [&rejected] { ++rejected; });
    // The message returns 0 and rejects each shown dialog once; a rejected dialog is hidden, not
    // deleted.
    EXPECT_EQ(module.ReceiveMessage(0, brisolt::MSG_CLOSE_ALL_DIALOGS, 0, 0), 0);
    EXPECT_EQ(rejected, 2);
    EXPECT_FALSE(first->isVisible());
    EXPECT_FALSE(second->isVisible());
}

// Keeps the questions the exit forms asked (with their titles and notes), and answers yes.
class QuestionsExit : public AcceptingExit {
public:
    // The two notes are joined with '|', so a form without notes is recorded as "|" and the two
    // notes can still be told apart.
    bool ConfirmExit(QWidget*, const QString& title, const QString& firstNote, const QString& secondNote,
                     const QString& question) override
    {
        titles << title;
        notes << (firstNote + QLatin1Char('|') + secondNote);
        questions << question;
        // Answers yes like its base, so each question is followed through.
        return true;
    }
    QStringList titles;
    QStringList notes;
    QStringList questions;
};

// The restart after a language change asks under its own title and says only what it does; the
// exit of the same logged-in account keeps its title and its two notes about open positions.
TEST_F(WindowTest, TheRestartAsksUnderItsOwnTitleWithoutTheExitsNotes)
{
    LogIn();
    ASSERT_TRUE(module.Host().HasAccount());
    // The dealing module allows both the restart and the later exit, so only the forms decide.
    bus.dealing[16064] = [](intptr_t, intptr_t answer) {
        if (answer)
            *reinterpret_cast<uint8_t*>(answer) = 1;
        return 0;
    };
    auto confirmation = std::make_unique<QuestionsExit>();
    QuestionsExit* asked = confirmation.get();
    window->GetExit().SetConfirmation(std::move(confirmation));
    // The new program does not start: the window stays, and the exit can be asked next.
    window->GetExit().SetLauncher([](const QString&, const QString&, const QProcessEnvironment&) { return false; });
    LanguageRecord language {};
    std::strcpy(language.name, "Russian");
    EXPECT_FALSE(window->Restart(&language));
    EXPECT_TRUE(window->close());
    // Two questions: the restart's, then the exit's.
    ASSERT_EQ(asked->titles.size(), 2);
    // The exit's form shows its own title ("Exit the program").
    EXPECT_EQ(asked->titles, (QStringList {QStringLiteral("Restart"), QString()}));
    // The restart's form has no notes, only its question.
    EXPECT_EQ(asked->notes[0], QStringLiteral("|"));
    EXPECT_EQ(asked->notes[1], QStringLiteral("All open positions and outstanding orders remain active even after you exit the "
                                              "platform.|The system will automatically execute all active orders if the "
                                              "market reaches pre-set price levels."));
    EXPECT_EQ(asked->questions, (QStringList {QStringLiteral("Velmora restarts to apply the new interface language. Would "
                                                             "you like to restart it now?"),
                                              QStringLiteral("Would you still like to exit Velmora?")}));
}

// No account is logged in here, so the dealing module is not involved.
TEST_F(WindowTest, RestartAppliesTheLanguageStartsTheProgramAndCloses)
{
    auto confirmation = std::make_unique<QuestionsExit>();
    QuestionsExit* asked = confirmation.get();
    window->GetExit().SetConfirmation(std::move(confirmation));
    QStringList started;
    window->GetExit().SetLauncher([&started](const QString& program, const QString& folder, const QProcessEnvironment& environment) {
        // Records the program, the folder it runs in and the TZ handed to it.
        started << program << folder << environment.value(QStringLiteral("TZ"));
        return true;
    });
    LanguageRecord language {};
    std::strcpy(language.name, "Russian");
    bus.sent.clear();
    // Set-language, confirmation, launch and close all happen inside this one call.
    EXPECT_TRUE(window->Restart(&language));
    const auto set = bus.WithId(MSG_SET_LANGUAGE);
    ASSERT_EQ(set.size(), size_t(1));
    // The language record goes to the bus by its address, not as a copy.
    EXPECT_EQ(set[0]->first, reinterpret_cast<intptr_t>(&language));
    // The program starts again from its own folder, whatever folder this one was started from.
    EXPECT_EQ(started, (QStringList {QCoreApplication::applicationFilePath(), QCoreApplication::applicationDirPath(),
                                     QStringLiteral("GST0")}));
    // The question says what the restart is for; the exit's question says nothing of it.
    ASSERT_EQ(asked->questions.size(), 1);
    EXPECT_EQ(asked->questions[0],
              QStringLiteral("Velmora restarts to apply the new interface language. Would you like to restart it now?"));
    // The restart ends with the window closed and exactly one closing message.
    EXPECT_EQ(window->GetCloseState(), Gui::MainWindow::CLOSED);
    EXPECT_EQ(ClosingsSent(), size_t(1));
    // The close the restart caused asked the components once (its own confirmation), not twice.
    EXPECT_EQ(bus.WithId(MSG_SEND_TO_ALL_COMPONENTS).size(), size_t(1));
}

// The restarted program runs in the program's folder, whatever folder this one runs in; a branch
// installation keeps its current folder, since a branch start from the program's folder ends at
// once.
TEST_F(WindowTest, TheRestartRunsInTheProgramsFolderButABranchKeepsItsOwn)
{
    QTemporaryDir elsewhere;
    ASSERT_TRUE(elsewhere.isValid());
    const QString before = QDir::currentPath();
    // Moves the test into a folder that is not the program's, so the two possible answers differ.
    ASSERT_TRUE(QDir::setCurrent(elsewhere.path()));
    // Compared with the path as QDir reports it after the change.
    const QString current = QDir::currentPath();
    ASSERT_NE(current, QCoreApplication::applicationDirPath());
    for (const int32_t branch : {0, 1}) {
        // The bus's answer to the branch query writes the flag through the first parameter.
        bus.core[MSG_GET_BRANCH_FLAG] = [branch](intptr_t first, intptr_t) {
            *reinterpret_cast<int32_t*>(first) = branch;
            return 0;
        };
        EXPECT_EQ(window->GetExit().RestartFolder(), branch ? current : QCoreApplication::applicationDirPath()) << branch;
    }
    // Puts the current folder back so later tests run where they started.
    QDir::setCurrent(before);
}

TEST_F(WindowTest, AnExitAsksTheExitQuestion)
{
    auto confirmation = std::make_unique<QuestionsExit>();
    QuestionsExit* asked = confirmation.get();
    window->GetExit().SetConfirmation(std::move(confirmation));
    EXPECT_TRUE(window->close());
    // An ordinary close asks only the exit question, with none of the restart's wording.
    EXPECT_EQ(asked->questions, QStringList {QStringLiteral("Would you still like to exit Velmora?")});
}

// The program's own launcher: the new program runs in the folder it is given, not in the one the
// test runs in.
TEST(RestartTest, TheLauncherStartsTheProgramInTheGivenFolder)
{
    ensureApplication();
    QTemporaryDir programs;
    QTemporaryDir folder;
    ASSERT_TRUE(programs.isValid() && folder.isValid());
    const QString out = programs.filePath(QStringLiteral("pwd.txt"));
    const QString script = programs.filePath(QStringLiteral("program.sh"));
    QFile file(script);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The path is written to a ".part" file and then moved, so the file appears only once it is
    // complete and the poll below cannot read half of it.
    file.write(QStringLiteral("#!/bin/sh\npwd -P > '%1.part' && mv '%1.part' '%1'\n").arg(out).toLocal8Bit());
    file.close();
    // The script has to be executable for the launcher to run it directly.
    ASSERT_TRUE(QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    // The test's own folder must differ from the given one, or the check could pass by accident.
    ASSERT_NE(QDir::currentPath(), QFileInfo(folder.path()).canonicalFilePath());
    ASSERT_TRUE(Gui::WindowExit::DefaultLauncher()(script, folder.path(), QProcessEnvironment::systemEnvironment()));
    // Detached: the file is there once the program ran.
    QDeadlineTimer deadline(30000);
    // Polls every 50 ms, for at most 30 s, for the detached program to finish.
    while (!QFileInfo::exists(out) && !deadline.hasExpired())
        QTest::qWait(50);
    QFile written(out);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    // Compared with the canonical path because "pwd -P" resolves symbolic links.
    EXPECT_EQ(QString::fromLocal8Bit(written.readAll()).trimmed(), QFileInfo(folder.path()).canonicalFilePath());
}

TEST_F(WindowTest, ARefusedConfirmationRestartsNothing)
{
    bool started = false;
    // The assignment's value is returned, so the launcher would report success and mark that it
    // ran.
    window->GetExit().SetLauncher([&started](const QString&, const QString&, const QProcessEnvironment&) { return started = true; });
    bus.canClose = 0;
    // A component veto stops a restart with no language record as well: nothing starts and no
    // language is set.
    EXPECT_FALSE(window->Restart(nullptr));
    EXPECT_FALSE(started);
    EXPECT_TRUE(bus.WithId(MSG_SET_LANGUAGE).empty());
    EXPECT_TRUE(window->isVisible());
}

// Counts what the exit asks and tells the user.
class CountingExit : public Gui::ExitConfirmation {
public:
    bool ConfirmExit(QWidget*, const QString&, const QString&, const QString&, const QString&) override
    {
        ++confirmations;
        return true;
    }
    bool ShowExitRequest(QWidget*) override { return true; }
    // Keeps the text of each restart failure reported to the user.
    void ReportRestartFailure(QWidget*, const QString&, const QString& text) override { reports << text; }
    int confirmations = 0;
    QStringList reports;
};

TEST_F(WindowTest, ARestartAsksEverythingBeforeTheNewProgramStarts)
{
    struct Case {
        const char* what;
        uint8_t dealingAnswer;
        int32_t componentsLet;
    };
    // Each case lets all but one party allow the restart, so each refusal is tried alone.
    const Case cases[] = {
        {"the dealing module refuses", 0, 1},
        {"a component keeps the program open", 1, 0},
    };
    // The logged-in account makes the restart ask the dealing module.
    LogIn();
    ASSERT_TRUE(module.Host().HasAccount());
    for (const Case& c : cases) {
        auto confirmation = std::make_unique<CountingExit>();
        CountingExit* seen = confirmation.get();
        // A fresh counter for each case, so each case's counts start at zero.
        window->GetExit().SetConfirmation(std::move(confirmation));
        int started = 0;
        window->GetExit().SetLauncher([&started](const QString&, const QString&, const QProcessEnvironment&) {
            ++started;
            return true;
        });
        bus.dealing[16064] = [c](intptr_t, intptr_t answer) {
            if (answer)
                *reinterpret_cast<uint8_t*>(answer) = c.dealingAnswer;
            return 0;
        };
        bus.canClose = c.componentsLet;
        bus.sent.clear();
        LanguageRecord language {};
        std::strcpy(language.name, "Russian");
        EXPECT_FALSE(window->Restart(&language)) << c.what;
        EXPECT_EQ(started, 0) << c.what;
        EXPECT_TRUE(bus.WithId(MSG_SET_LANGUAGE).empty()) << c.what;
        EXPECT_TRUE(window->isVisible()) << c.what;
        EXPECT_EQ(ClosingsSent(), size_t(0)) << c.what;
        // A refusal is reported to the user once and the exit form is never shown: the dealing
        // module and the components are asked before the user.
        EXPECT_EQ(seen->reports.size(), 1) << c.what;
        EXPECT_EQ(seen->confirmations, 0) << c.what;

        // The next close is an ordinary one: it asks again and shows the exit form.
        bus.dealing[16064] = [](intptr_t, intptr_t answer) {
            if (answer)
                *reinterpret_cast<uint8_t*>(answer) = 1;
            return 0;
        };
        // The restart's refusal leaves no pending state: the next close polls the components again
        // and stops on their veto.
        bus.canClose = 0;
        EXPECT_FALSE(window->close()) << c.what;
        // Lets the components allow it again for the next case and for the allowed restart.
        bus.canClose = 1;
    }

    // Allowed: the program starts once, after the dealing module and the components were asked,
    // and the close asks nothing again.
    auto confirmation = std::make_unique<CountingExit>();
    CountingExit* seen = confirmation.get();
    window->GetExit().SetConfirmation(std::move(confirmation));
    int asksBeforeStart = -1;
    // Captures how many component polls the bus had recorded at the moment the launcher runs.
    window->GetExit().SetLauncher([this, &asksBeforeStart](const QString&, const QString&, const QProcessEnvironment&) {
        asksBeforeStart = int(bus.WithId(MSG_SEND_TO_ALL_COMPONENTS).size());
        return true;
    });
    int dealingAsks = 0;
    bus.dealing[16064] = [&dealingAsks](intptr_t, intptr_t answer) {
        ++dealingAsks;
        if (answer)
            *reinterpret_cast<uint8_t*>(answer) = 1;
        return 0;
    };
    bus.sent.clear();
    EXPECT_TRUE(window->Restart(nullptr));
    // One poll before the start and none after it: the close that follows reuses the restart's
    // answers.
    EXPECT_EQ(asksBeforeStart, 1);
    EXPECT_EQ(dealingAsks, 1);
    // The user is asked once, after the dealing module and the components allowed it.
    EXPECT_EQ(seen->confirmations, 1);
    EXPECT_TRUE(seen->reports.isEmpty());
    EXPECT_EQ(window->GetCloseState(), Gui::MainWindow::CLOSED);
    EXPECT_EQ(ClosingsSent(), size_t(1));
}

TEST_F(WindowTest, EscapeEndsOnlyTheAddingComponentMode)
{
    // The key as the user presses it, into the active main window.
    window->show();
    // The key events must go to the active main window, so the test waits until it is active.
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    std::vector<bool> signalled;
    QObject::connect(&window->AddingMode(), &Gui::AddingComponentMode::Changed, [&signalled](bool on) { signalled.push_back(on); });
    QTest::keyClick(window, Qt::Key_Escape);
    // Escape with the mode off sends no signal.
    EXPECT_TRUE(signalled.empty());
    // The kind is kept as given and read back by Kind().
    window->AddingMode().Start(0x4242);
    EXPECT_TRUE(window->AddingMode().IsOn());
    EXPECT_EQ(window->AddingMode().Kind(), 0x4242);
    QTest::keyClick(window, Qt::Key_Escape);
    EXPECT_FALSE(window->AddingMode().IsOn());
    // Changed fires once when the mode starts and once when Escape ends it.
    EXPECT_EQ(signalled, (std::vector<bool> {true, false}));
    // After the mode ends, the tips opening's last show-hints flag is true.
    EXPECT_TRUE(window->GetTipsOpening().LastShowHints());
    // Nothing else ends: the window stays open and no close was started.
    EXPECT_TRUE(window->isVisible());
    // Escape does not start a close of the window.
    EXPECT_EQ(ClosingsSent(), size_t(0));
}

} // namespace
