// The configuration dialog and the name dialog, driven offscreen with QTest. The dialog's questions
// and file choice are answered by the test in place of a person.
#include "ConfigTestSupport.h"
#include "common_data/platform/Links.h"

#include "terminal/configdialog/ConfigDialogs.h"

#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QUrl>

#include <functional>
#include <map>

namespace {

// One application for the whole test process, created on the first call and never destroyed; argc
// and argv are static because QApplication keeps references to them.
QApplication& application()
{
    static int argc = 1;
    static char name[] = "config_test";
    static char* argv[] = {name, nullptr};
    static QApplication* app = new QApplication(argc, argv);
    return *app;
}

// Overrides every hook the dialog uses to ask the user, recording each message in shown with its
// kind as a prefix.
class TestDialog : public CMyConfigDialog {
public:
    using CMyConfigDialog::CMyConfigDialog;

    QStringList shown;
    // The answer AskQuestion gives to every question.
    bool answer = true;
    // Returned instead of a file picker; empty until a test sets it.
    QString chosenFile;
    // Run on the name dialog once it is shown; whatever it clicks decides the result.
    std::function<void(CmyNameConfig&)> nameInput;

protected:
    bool AskQuestion(const QString&, const QString& text) override
    {
        shown << QStringLiteral("question: ") + text;
        return answer;
    }
    void ShowInformation(const QString& title, const QString& text) override
    {
        shown << QStringLiteral("information: ") + title + QStringLiteral(" ") + text;
    }
    void ShowCritical(const QString&, const QString& text) override { shown << QStringLiteral("critical: ") + text; }
    QString ChooseModuleFile() override { return chosenFile; }
    // Shows the dialog without exec, so nothing blocks; the result is only what nameInput did to
    // it.
    int RunNameDialog(CmyNameConfig& dialog) override
    {
        dialog.show();
        if (nameInput)
            nameInput(dialog);
        return dialog.result();
    }
};

class ConfigDialogTest : public ConfigCoreTest {
protected:
    void SetUp() override
    {
        // The application must exist before any widget is made.
        application();
        ConfigCoreTest::SetUp();
        // A (type 1), B (type 1, marked), C (type 0) with a few entries of every kind.
        for (const char* name : {"A", "B", "C"}) {
            auto config = std::make_unique<CListConfigItem>(Env(), ConfigPath(QStringLiteral("%1.xml").arg(QLatin1String(name))),
                                                            QString::fromLatin1(name), QStringLiteral("T"), 1);
            config->SetVersion(1, 0, 0);
            List().AddConfig(std::move(config));
        }
        List().At(2)->SetType(0);
        CListConfigItem* a = List().At(0);
        for (const auto& [file, type] : std::map<const char*, int> {{"zero.so", 0}, {"module.so", 2}, {"lib.so", 4}, {"lang.lng", 5}}) {
            auto entry = std::make_unique<CConfigItem>(QString::fromLatin1(file), ProgramFolder(), type);
            ModuleInfo info {};
            // The code is the file name, which is the text ClickRow finds in column 0 of the entry
            // list.
            std::strcpy(info.m_code, file);
            entry->SetInfo(info);
            a->Append(std::move(entry));
        }
        List().SetDefaultName(QStringLiteral("B"));
        // Writes every file so that before holds the state that Cancel, Escape and closing must
        // leave alone.
        List().Save(true);
        before = Snapshot();
    }

    // Every file of the configurations folder with its bytes.
    std::map<QString, QByteArray> Snapshot() const
    {
        std::map<QString, QByteArray> files;
        for (const QString& name : QDir(ConfigFolder()).entryList(QDir::Files))
            files[name] = readFile(ConfigPath(name));
        return files;
    }

    // Needs exactly one row with that text in column 0. Setting the current item before the click
    // makes both selection and click slots see the row. A failing ASSERT ends only this helper.
    static void ClickRow(QTreeWidget* tree, const QString& text)
    {
        const QList<QTreeWidgetItem*> items = tree->findItems(text, Qt::MatchExactly, 0);
        ASSERT_EQ(items.size(), 1) << text.toStdString();
        tree->setCurrentItem(items[0]);
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(items[0]).center());
    }

    std::map<QString, QByteArray> before;
};

TEST_F(ConfigDialogTest, OkWithoutChangesRewritesEveryFileAndTheMark)
{
    // With every file removed, an equal snapshot shows OK wrote each file again with the same
    // bytes.
    for (const auto& [name, bytes] : before)
        QFile::remove(ConfigPath(name));
    TestDialog dialog(List());
    dialog.show();
    QTest::mouseClick(dialog.buttonOk, Qt::LeftButton);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(Snapshot(), before);
    EXPECT_TRUE(List().SavingEnabled());
    EXPECT_EQ(List().Count(), 3);
}

TEST_F(ConfigDialogTest, DeletingRemovesTheFileOnlyOnOk)
{
    const struct {
        const char* label;
        std::function<void(TestDialog&)> close;
        bool removed;
    } cases[] = {
        {"Cancel", [](TestDialog& d) { QTest::mouseClick(d.buttonCancel, Qt::LeftButton); }, false},
        {"Escape", [](TestDialog& d) { QTest::keyClick(&d, Qt::Key_Escape); }, false},
        {"close button", [](TestDialog& d) { d.close(); }, false},
        {"OK", [](TestDialog& d) { QTest::mouseClick(d.buttonOk, Qt::LeftButton); }, true},
    };
    // All cases share the same core list; OK comes last, so the earlier cases still find B and its
    // file.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        TestDialog dialog(List());
        dialog.show();
        ClickRow(dialog.listConfig, QStringLiteral("B"));
        QTest::mouseClick(dialog.m_qbDelConfig, Qt::LeftButton);
        EXPECT_EQ(dialog.shown, (QStringList {QStringLiteral("question: Do you want to delete B ?")}));
        EXPECT_TRUE(dialog.listConfig->findItems(QStringLiteral("B"), Qt::MatchExactly, 0).isEmpty());
        // Deleting in the dialog only removes the row; the file stays while the dialog is open.
        EXPECT_TRUE(QFileInfo::exists(ConfigPath(QStringLiteral("B.xml"))));
        c.close(dialog);
        EXPECT_FALSE(dialog.isVisible());
        if (!c.removed) {
            EXPECT_EQ(dialog.result(), QDialog::Rejected);
            EXPECT_EQ(Snapshot(), before);
            EXPECT_EQ(List().Count(), 3);
        } else {
            EXPECT_FALSE(QFileInfo::exists(ConfigPath(QStringLiteral("B.xml"))));
            EXPECT_EQ(List().Count(), 2);
            EXPECT_FALSE(List().FindConfig(QStringLiteral("B")));
            EXPECT_TRUE(QFileInfo::exists(ConfigPath(QStringLiteral("A.xml"))));
        }
    }
}

TEST_F(ConfigDialogTest, ButtonsFollowTheTypeOfTheClickedRow)
{
    TestDialog dialog(List());
    dialog.show();
    const struct {
        const char* row;
        bool enabled;
    } configs[] = {{"C", false}, {"A", true}, {"C", false}, {"B", true}};
    for (const auto& c : configs) {
        SCOPED_TRACE(c.row);
        ClickRow(dialog.listConfig, QString::fromLatin1(c.row));
        EXPECT_EQ(dialog.m_qbEditConfig->isEnabled(), c.enabled);
        EXPECT_EQ(dialog.m_qbDelConfig->isEnabled(), c.enabled);
    }

    dialog.tabWidget->setCurrentIndex(1);
    dialog.comboBox3->setCurrentText(QStringLiteral("A"));
    // Fills the entry list for A on the second page.
    dialog.changeConfig(QStringLiteral("A"));
    const struct {
        const char* code;
        bool enabled;
    } entries[] = {{"zero.so", false}, {"lib.so", true}, {"module.so", false}, {"lang.lng", true},
                   {"gm.cfg", false}, {"downloadmd.cfg", true}};
    for (const auto& e : entries) {
        SCOPED_TRACE(e.code);
        ClickRow(dialog.listViewItems, QString::fromLatin1(e.code));
        EXPECT_EQ(dialog.m_qbDelItem->isEnabled(), e.enabled);
    }
    // Deleting an entry asks with its code; an entry of type 0 is never deleted.
    ClickRow(dialog.listViewItems, QStringLiteral("lib.so"));
    QTest::mouseClick(dialog.m_qbDelItem, Qt::LeftButton);
    EXPECT_EQ(dialog.shown, (QStringList {QStringLiteral("question: Do you want to delete lib.so ?")}));
    EXPECT_FALSE(dialog.WorkingCopy().FindConfig(QStringLiteral("A"))->Contains(QStringLiteral("lib.so")));
    ClickRow(dialog.listViewItems, QStringLiteral("zero.so"));
    // Called directly because its button is off; the entry stays and no second question is asked.
    dialog.DeleteModule();
    EXPECT_TRUE(dialog.WorkingCopy().FindConfig(QStringLiteral("A"))->Contains(QStringLiteral("zero.so")));
    EXPECT_EQ(dialog.shown.size(), 1);
}

// Tab reaches the page tabs, and Right turns the page; the pages' container is no stop of its own,
// which a screen reader would read as nothing.
TEST_F(ConfigDialogTest, TheKeyboardReachesThePageTabsNotTheirContainer)
{
    TestDialog dialog(List());
    dialog.show();
    dialog.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    QTabBar* bar = dialog.tabWidget->tabBar();
    // At most 30 presses, so a tab bar that is never reached fails the assert instead of looping.
    for (int i = 0; i < 30 && QApplication::focusWidget() != bar; ++i)
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &dialog, Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), bar);
    QTest::keyClick(bar, Qt::Key_Right);
    EXPECT_EQ(dialog.tabWidget->currentIndex(), 1);
    QAccessibleInterface* container = QAccessible::queryAccessibleInterface(dialog.tabWidget);
    ASSERT_TRUE(container);
    // The tab widget itself must not take focus; only its tab bar does.
    EXPECT_FALSE(container->state().focusable);
}

TEST_F(ConfigDialogTest, AddingAModuleFile)
{
    // A good module, one missing ReceiveMessage, a text file and a group-writable module copy.
    const QString good = copyModule(markerFixture(), Path(QStringLiteral("libgoodmod.so")));
    const QString noReceive = copyModule(fixture("FixtureNoReceive"), Path(QStringLiteral("libnoreceive.so")));
    writeBytes(Path(QStringLiteral("libtext.so")), "not a library");
    ::chmod(QFile::encodeName(Path(QStringLiteral("libtext.so"))).constData(), 0600);
    const QString writable = copyModule(markerFixture(), Path(QStringLiteral("libwritable.so")));
    ::chmod(QFile::encodeName(writable).constData(), 0770);
    // The title ShowInformation records ahead of each warning text.
    const QString title = QStringLiteral("information: Warning! ");
    const struct {
        const char* label;
        QString file;
        QStringList shown;
        bool added;
    } cases[] = {
        {"no ReceiveMessage", noReceive, {title + QStringLiteral("Library libnoreceive.so cannot be loaded")}, false},
        {"not a library",
         Path(QStringLiteral("libtext.so")),
         {QStringLiteral("critical: Library %1 not loading").arg(Path(QStringLiteral("libtext.so"))),
          title + QStringLiteral("Library libtext.so cannot be loaded")},
         false},
        {"writable by the group", writable, {title + QStringLiteral("Library libwritable.so cannot be loaded")}, false},
        {"a module", good, {}, true},
        {"the same name again", good, {title + QStringLiteral("Library libgoodmod.so already exists in config")}, true},
    };
    // One dialog for all cases, so the last case finds the module the previous case added.
    TestDialog dialog(List());
    dialog.show();
    dialog.tabWidget->setCurrentIndex(1);
    dialog.comboBox3->setCurrentText(QStringLiteral("B"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        dialog.shown.clear();
        dialog.chosenFile = c.file;
        QTest::mouseClick(dialog.m_qbAddItem, Qt::LeftButton);
        EXPECT_EQ(dialog.shown, c.shown);
        // Looked up by file name in the working copy of B, not in the core's list.
        const CConfigItem* entry = dialog.WorkingCopy().FindConfig(QStringLiteral("B"))->Find(QFileInfo(c.file).fileName());
        EXPECT_EQ(entry != nullptr, c.added);
    }
    const CConfigItem* entry = dialog.WorkingCopy().FindConfig(QStringLiteral("B"))->Find(QStringLiteral("libgoodmod.so"));
    ASSERT_TRUE(entry);
    EXPECT_STREQ(entry->Info().m_code, "Test.Marker");
    // The entry's folder is the directory of the chosen file.
    EXPECT_EQ(entry->Folder(), tmp.path());
    EXPECT_EQ(dialog.listViewItems->currentItem()->text(0), QStringLiteral("Test.Marker"));
    // Of the refused files, only the group-writable one leaves a log line.
    EXPECT_EQ(logLines.size(), 1); // the refused writable file
    // Nothing is written before OK.
    EXPECT_EQ(Snapshot(), before);
}

TEST_F(ConfigDialogTest, NameDialogKeepsABadNameOpen)
{
    const struct {
        const char* label;
        QString name;
        bool accepted;
    } cases[] = {
        {"empty", QString(), false},
        {"slash", QStringLiteral("a/b"), false},
        {"backslash", QStringLiteral("a\\b"), false},
        {"dot first", QStringLiteral(".hidden"), false},
        {"dots only", QStringLiteral(".."), false},
        {"existing name", QStringLiteral("B"), false},
        {"the file of a renamed configuration", QStringLiteral("Old C"), false},
        {"too long", QString(65, QLatin1Char('x')), false},
        {"longest", QString(64, QLatin1Char('x')), true},
        {"letters, digits, space, _ . -", QStringLiteral("My conf_2.1-b"), true},
    };
    // C keeps its name but gets a file named "Old C", so "Old C" is refused as a new name because
    // its file is taken.
    List().FindConfig(QStringLiteral("C"))->SetFilePath(ConfigPath(QStringLiteral("Old C.xml")));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // The constructor for a new configuration: empty name, version 1.0.0.
        CmyNameConfig dialog(nullptr, &List());
        dialog.show();
        EXPECT_EQ(dialog.spinMajor->value(), 1);
        dialog.lineEdit1->setText(c.name);
        dialog.spinMidle->setValue(4);
        QTest::mouseClick(dialog.buttonOk, Qt::LeftButton);
        // A refused name keeps the dialog open with a warning; an accepted one closes it and
        // clears the warning.
        EXPECT_EQ(dialog.isVisible(), !c.accepted);
        EXPECT_EQ(dialog.labelWarning->text().isEmpty(), c.accepted);
        if (c.accepted) {
            EXPECT_EQ(dialog.result(), QDialog::Accepted);
            EXPECT_EQ(dialog.GetResult().name, c.name);
            EXPECT_EQ(dialog.GetResult().middle, 4);
        }
    }
    // Editing keeps the configuration's own name allowed.
    CmyNameConfig edit(nullptr, &List(), *List().FindConfig(QStringLiteral("B")));
    edit.show();
    EXPECT_EQ(edit.lineEdit1->text(), QStringLiteral("B"));
    QTest::mouseClick(edit.buttonOk, Qt::LeftButton);
    EXPECT_EQ(edit.result(), QDialog::Accepted);
}

TEST_F(ConfigDialogTest, AddEditAndMarkReachTheFilesOnOk)
{
    TestDialog dialog(List());
    dialog.show();
    // Types a name and a minor of 7, then presses OK inside the name dialog.
    dialog.nameInput = [](CmyNameConfig& names) {
        names.lineEdit1->setText(QStringLiteral("New one"));
        names.spinMinor->setValue(7);
        QTest::mouseClick(names.buttonOk, Qt::LeftButton);
    };
    QTest::mouseClick(dialog.m_qbAddConfig, Qt::LeftButton);
    ASSERT_TRUE(dialog.WorkingCopy().FindConfig(QStringLiteral("New one")));
    EXPECT_EQ(dialog.WorkingCopy().FindConfig(QStringLiteral("New one"))->Minor(), 7);
    EXPECT_EQ(dialog.listConfig->topLevelItemCount(), 4);
    dialog.nameInput = [](CmyNameConfig& names) {
        names.lineEdit1->setText(QStringLiteral("A2"));
        QTest::mouseClick(names.buttonOk, Qt::LeftButton);
    };
    ClickRow(dialog.listConfig, QStringLiteral("A"));
    QTest::mouseClick(dialog.m_qbEditConfig, Qt::LeftButton);
    EXPECT_EQ(dialog.WorkingCopy().DefaultName(), QStringLiteral("A2")); // editing marks it
    ClickRow(dialog.listConfig, QStringLiteral("C"));
    // Used by this name as it stands.
    QTest::mouseClick(dialog.SetAcvate, Qt::LeftButton);
    EXPECT_EQ(dialog.WorkingCopy().DefaultName(), QStringLiteral("C"));
    // Adding, renaming and marking changed only the working copy.
    EXPECT_EQ(Snapshot(), before); // nothing written yet
    QTest::mouseClick(dialog.buttonOk, Qt::LeftButton);
    const CListConfigItem added(Env(), ConfigPath(QStringLiteral("x.xml")), ConfigPath(QStringLiteral("New one.xml")));
    EXPECT_EQ(added.Name(), QStringLiteral("New one"));
    EXPECT_EQ(added.Minor(), 7);
    // The file keeps A's file name while the name inside it becomes A2.
    EXPECT_TRUE(readFile(ConfigPath(QStringLiteral("A.xml"))).contains("InternalName=\"A2\""));
    EXPECT_TRUE(readFile(ConfigPath(QStringLiteral("MainCfg.mxm"))).contains("NameConfig=\"C\""));
    EXPECT_TRUE(List().FindConfig(QStringLiteral("A2")));
}

TEST_F(ConfigDialogTest, MessageOpensTheDialogAndHelpOpensItsPage)
{
    // Message 5511 now opens the dialog over the core's main window.
    installConfigurationDialog(*core);
    ASSERT_TRUE(QDir().mkpath(core->GetFolder(9)));
    writeBytes(core->GetFolder(9) + QStringLiteral("/conf_new.htm"), "<html/>");
    QList<QUrl> opened;
    // Records each URL instead of opening it; the previous opener is put back after the message
    // returns.
    const LinkOpener previous = setLinkOpener([&opened](const QUrl& url) {
        opened << url;
        return true;
    });
    bool seen = false;
    // Runs once the modal dialog's own event loop starts, since Send does not return until the
    // dialog closes. A failing ASSERT in it ends only this lambda.
    QTimer::singleShot(0, [&seen] {
        auto* dialog = qobject_cast<CMyConfigDialog*>(QApplication::activeModalWidget());
        ASSERT_TRUE(dialog);
        seen = dialog->listConfig->topLevelItemCount() == 3;
        QTest::mouseClick(dialog->buttonHelp, Qt::LeftButton);
        QTest::mouseClick(dialog->buttonCancel, Qt::LeftButton);
    });
    EXPECT_EQ(Send(MSG_OPEN_CONFIGURATION_DIALOG), 0);
    setLinkOpener(previous);
    EXPECT_TRUE(seen);
    ASSERT_EQ(opened.size(), 1);
    // Help opens conf_new.htm from that folder as a local file URL.
    EXPECT_EQ(opened[0], QUrl::fromLocalFile(core->GetFolder(9) + QStringLiteral("/conf_new.htm")));
    EXPECT_EQ(Snapshot(), before);
}

TEST_F(ConfigDialogTest, AConfigurationAddedInTheDialogHoldsNoLibrary)
{
    // A marker module in the program folder, which a configuration added in the dialog picks up
    // with its code.
    const QString module = copyModule(markerFixture(), ProgramFolder() + QStringLiteral("/libMorvane.so"));
    TestDialog dialog(List());
    dialog.show();
    dialog.nameInput = [](CmyNameConfig& names) {
        names.lineEdit1->setText(QStringLiteral("Store"));
        QTest::mouseClick(names.buttonOk, Qt::LeftButton);
    };
    QTest::mouseClick(dialog.m_qbAddConfig, Qt::LeftButton);
    const CListConfigItem* added = dialog.WorkingCopy().FindConfig(QStringLiteral("Store"));
    ASSERT_TRUE(added);
    ASSERT_TRUE(added->Find(QStringLiteral("libMorvane.so")));
    EXPECT_STREQ(added->Find(QStringLiteral("libMorvane.so"))->Info().m_code, "Test.Marker");
    // The library must not appear in the process's memory map: reading its block did not load it.
    QFile maps(QStringLiteral("/proc/self/maps"));
    ASSERT_TRUE(maps.open(QIODevice::ReadOnly));
    EXPECT_FALSE(maps.readAll().contains(QFile::encodeName(module)));
    // Cancel discards the added configuration and writes nothing.
    QTest::mouseClick(dialog.buttonCancel, Qt::LeftButton);
    EXPECT_EQ(Snapshot(), before);
    EXPECT_FALSE(List().FindConfig(QStringLiteral("Store")));
}

} // namespace
