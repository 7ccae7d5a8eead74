// Highlights on a fake bus: presses of the kinds of control, the message offered on the first
// press, game mode and account events, and the per-account file in folder 161 checked with
// xmllint after the manager is gone.
#include "common_data/msgstore/tests/FakeStoreBus.h"

#include "common_data/highlight/Highlights.h"
#include "common_data/settings/XercesInit.h"
#include "common_data/tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include <QComboBox>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QPushButton>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QSignalSpy>
#include <QTabBar>
#include <QTemporaryDir>

namespace Gui {
// Stands for the library's widget combo box: only its class name and its signal matter here. It
// is a push button too, so its own rule must win over the push-button rule.
class BaseComboBox : public QPushButton {
    Q_OBJECT
signals:
    // Emitted directly by the tests to pick an entry. For an item with tag 2, only index 2 presses
    // it; a plain push-button click does not.
    void Activated(int index);
};
} // namespace Gui

using namespace fake;

namespace {

// Built at file scope, so it exists before the first test and outlives every manager that loads or
// saves a settings file.
Common::XercesInit xercesInit;

// The base leaves SetLevel abstract. This one only forwards the trader level to the properties, so
// tests can switch levels directly.
class TestHighlightManager : public fx_common::BaseHighlightManager {
public:
    using BaseHighlightManager::BaseHighlightManager;
    // Level N picks the level map N-1, so 1 selects the first map and 8 the last. Levels 0 and 12
    // select none, and every group then reads as off.
    void SetLevel(int level) override { m_properties->SetLevel(level); }
};

// A "DealingEvent" payload: the account name at byte 8.
struct AccountPayload {
    // Zero-filled, so the account-set handler sees only the name.
    char head[8] = {};
    // Zero-filled, so a copied name shorter than the array stays terminated. When no account is
    // given, the name stays empty.
    char name[304] = {};
};

// Each test gets a fresh temporary home with data/161 in it, the fake bus made current, and the
// module attached under a fixed identity.
class HighlightsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(home.isValid());
        // The folder 161 layout that managers write into: one subfolder per account, holding
        // HighlightProperties.rdd.
        accounts = home.path() + QStringLiteral("/data/161");
        ASSERT_TRUE(QDir().mkpath(accounts));
        Bus::Current() = &bus;
        // This is what the fake core answers when asked for folder 161. Clearing it later imitates
        // a core that no longer answers.
        bus.folder161 = accounts;
        module.Attach(&Bus::Callback, CORE, 0x55);
        module.SetIdentity(IDENTITY);
    }
    // The bus is a fixture member destroyed after this, so the global must not keep pointing at it
    // into the next test.
    void TearDown() override { Bus::Current() = nullptr; }

    // Wraps the code and an account payload into an event from this module's identity, then
    // returns OnEvent's answer. That answer is 0 for this identity and 1 for a foreign identity or
    // a null event.
    int Send(fx_common::BaseHighlightManager& manager, int code, const char* account = nullptr)
    {
        AccountPayload payload;
        // Game-mode and reset codes pass no account, leaving the name all zeros.
        if (account)
            qstrncpy(payload.name, account, sizeof payload.name);
        FXEvent event = eventFor(module, code, &payload, sizeof payload);
        return manager.OnEvent(&event);
    }
    // Logs in to the account at trader level 1.
    std::unique_ptr<TestHighlightManager> LoggedIn(const char* account = "ACC1")
    {
        // The manager saves every known account's file when destroyed, so each test's scope end is
        // also a save.
        auto manager = std::make_unique<TestHighlightManager>(&module);
        manager->Init();
        Send(*manager, fx_common::EVT_ACCOUNT_SET, account);
        // Level 1 selects the first level map, stored as level='0' in the file.
        manager->SetLevel(1);
        return manager;
    }
    QString XPath(const QString& file, const QString& expression) { return testsupport::xpath(file, expression); }
    // Gives <home>/data/161/<account>/HighlightProperties.rdd.
    QString FileOf(const QString& account) const
    {
        return accounts + QLatin1Char('/') + account + QStringLiteral("/HighlightProperties.rdd");
    }

    // Declared first, so it is destroyed last, after the bus and module, and the temporary tree
    // outlives them.
    QTemporaryDir home;
    QString accounts;
    Bus bus;
    fake::Module module;
};

// One item carries message 151 of kind 1; the other carries no message (-1). Only the first press
// of the first item may send an offer.
TEST_F(HighlightsTest, FirstPressOffersTheMessageOnce)
{
    auto manager = LoggedIn();
    QPushButton button;
    manager->GetProperties()->AddItem(QStringLiteral("LSGroup"), QStringLiteral("buttonDirectLine"), 1, &button, 151, 1);
    QPushButton silent;
    manager->GetProperties()->AddItem(QStringLiteral("SupportGroup"), QStringLiteral("supportButton"), 1, &silent);
    // The spy is created after registration, so it counts presses only.
    QSignalSpy pressed(manager->GetProperties(), &fx_common::HighlightProperties::ItemPressed);
    EXPECT_TRUE(manager->IsGroupHighlighted(QStringLiteral("LSGroup")));

    // The first click marks the item pressed and sends the offer. The second click still signals
    // but offers nothing more.
    button.click();
    button.click();
    silent.click();
    const auto offers = bus.SentWith(MSG_MESSAGE_OFFER);
    // Neither the repeated click nor the click on the item without a message adds an offer.
    ASSERT_EQ(offers.size(), 1u);
    EXPECT_EQ(offers[0].target, STORE);
    EXPECT_EQ(offers[0].record, QByteArray("\x01\x00\x00\x00\x97\x00\x00\x00\x00\x00\x00\x00", 12));
    // Three clicks give three signals, because every press signals, pressed or not.
    EXPECT_EQ(pressed.size(), 3);
    // One press of one item turns its group off for good.
    EXPECT_FALSE(manager->IsGroupHighlighted(QStringLiteral("LSGroup")));
    EXPECT_FALSE(manager->IsGroupHighlighted(QStringLiteral("SupportGroup")));
}

// Which activations press an item registered with a tag, per kind of control.
TEST_F(HighlightsTest, TaggedControlsReactOnlyToTheirEntry)
{
    auto manager = LoggedIn();
    auto* properties = manager->GetProperties();
    Gui::BaseComboBox widgetCombo;
    QComboBox combo;
    combo.addItems({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")});
    QTabBar tabs;
    tabs.addTab(QStringLiteral("one"));
    tabs.addTab(QStringLiteral("two"));
    // Both combo kinds listen for entry 2. The tab bar uses tag -1, which no tab index equals.
    properties->AddItem(QStringLiteral("WidgetCombo"), QStringLiteral("w"), 1, fx_common::HighlightTarget {&widgetCombo, 2});
    properties->AddItem(QStringLiteral("Combo"), QStringLiteral("c"), 1, fx_common::HighlightTarget {&combo, 2});
    properties->AddItem(QStringLiteral("Tabs"), QStringLiteral("t"), 1, fx_common::HighlightTarget {&tabs, -1});

    struct Step {
        const char* name;
        std::function<void()> act;
        const char* group;
        bool highlightedAfter;
    };
    // The steps run in order and share state. Each group stays on until the step naming its tagged
    // entry, and is off from then on.
    const std::vector<Step> steps {
        {"push-button press of the widget combo", [&] { widgetCombo.click(); }, "WidgetCombo", true},
        {"widget combo entry 1", [&] { emit widgetCombo.Activated(1); }, "WidgetCombo", true},
        {"widget combo entry 2", [&] { emit widgetCombo.Activated(2); }, "WidgetCombo", false},
        {"combo entry 0", [&] { emit combo.activated(0); }, "Combo", true},
        {"combo entry 2", [&] { emit combo.activated(2); }, "Combo", false},
        {"tab change with tag -1", [&] { tabs.setCurrentIndex(1); tabs.setCurrentIndex(0); }, "Tabs", true},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        step.act();
        EXPECT_EQ(manager->IsGroupHighlighted(QString::fromLatin1(step.group)), step.highlightedAfter);
    }
    // Nothing was registered with a message, so no press offers one.
    EXPECT_TRUE(bus.SentWith(MSG_MESSAGE_OFFER).empty());
}

// QML items are matched by their type's class name; each listed signal presses the item.
TEST_F(HighlightsTest, QmlItemsAttachByTypeName)
{
    QTemporaryDir qml;
    ASSERT_TRUE(qml.isValid());
    // Each type is written as a .qml file in one folder. A component loaded from main.qml in that
    // folder resolves these names as types.
    const std::vector<std::pair<const char*, const char*>> types {
        {"ImageButton", "Item { signal clicked() }"},
        {"ButtonTab", "Item { signal clicked() }"},
        {"SelectIndicatorButton", "Item { signal showMenu(int x, int y); signal clicked() }"},
        {"IconTextComboButton", "Item { signal clicked(); signal rightPartClicked(); signal pressed() }"},
        {"Plain", "Rectangle { signal clicked(bool on) }"},
    };
    for (const auto& [name, body] : types) {
        QFile file(qml.filePath(QString::fromLatin1(name) + QStringLiteral(".qml")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray("import QtQuick\n") + body + "\n");
    }
    struct Case {
        const char* source;    // the QML text of the item
        const char* signal;    // the signal to emit
        bool presses;
    };
    // The outcome per type and signal. SelectIndicatorButton presses on showMenu but not on
    // clicked. The inline Item with clicked() presses; the inline Rectangle with clicked() does
    // not.
    const std::vector<Case> cases {
        {"ImageButton {}", "clicked()", true},
        {"ButtonTab {}", "clicked()", true},
        {"SelectIndicatorButton {}", "showMenu(int,int)", true},
        {"SelectIndicatorButton {}", "clicked()", false},
        {"IconTextComboButton {}", "clicked()", true},
        {"IconTextComboButton {}", "rightPartClicked()", true},
        {"IconTextComboButton {}", "pressed()", true},
        {"Item { signal clicked() }", "clicked()", true},
        {"Plain {}", "clicked(bool)", true},
        {"Rectangle { signal clicked() }", "clicked()", false},
    };
    QQmlEngine engine;
    // Each case gets its own group name. Every manager saves ACC1 on destruction and the next one
    // loads it, so a reused name would start with the earlier case's pressed state.
    int group = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.source);
        // A fresh manager per case. It is declared before the item, so the item is destroyed first
        // and the guarded pointer simply goes null.
        auto manager = LoggedIn();
        QQmlComponent component(&engine);
        // The base URL sits in the folder holding the written types, which is how ImageButton and
        // the others resolve.
        component.setData(QByteArray("import QtQuick\n") + c.source, QUrl::fromLocalFile(qml.filePath("main.qml")));
        std::unique_ptr<QObject> item(component.create());
        ASSERT_TRUE(item) << component.errorString().toStdString();
        const QString name = QStringLiteral("G%1").arg(++group);
        manager->GetProperties()->AddItem(name, QStringLiteral("item"), 1, item.get());
        // Registering alone must not clear the highlight; only the emitted signal may.
        ASSERT_TRUE(manager->IsGroupHighlighted(name));
        const QMetaObject* meta = item->metaObject();
        // Takes the normalised signature, such as "showMenu(int,int)" without spaces.
        const int index = meta->indexOfSignal(c.signal);
        ASSERT_GE(index, 0);
        QMetaMethod signal = meta->method(index);
        const int x = 1;
        const int y = 2;
        const bool on = true;
        // Slot 0 is the return value, left null. The rest point to the arguments, x and y for
        // showMenu. Signals without arguments ignore the extra entries.
        void* args[] = {nullptr, const_cast<int*>(&x), const_cast<int*>(&y)};
        void* boolArgs[] = {nullptr, const_cast<bool*>(&on)};
        // A one-parameter signal here is only clicked(bool), so it gets the bool array.
        QMetaObject::activate(item.get(), signal.methodIndex(), signal.parameterCount() == 1 ? boolArgs : args);
        // The group stays on exactly when the case says the signal does not press.
        EXPECT_EQ(manager->IsGroupHighlighted(name), !c.presses);
    }
}

TEST_F(HighlightsTest, GameModeAndAccountEvents)
{
    auto manager = LoggedIn();
    QPushButton a;
    QPushButton b;
    manager->GetProperties()->AddItem(QStringLiteral("TableGroup"), QStringLiteral("a"), 1, &a);
    manager->GetProperties()->AddItem(QStringLiteral("NewsGroup"), QStringLiteral("b"), 1, &b);
    // The same button also serves a group at level 2. That group lives in another level map and is
    // not seen at level 1.
    manager->GetProperties()->AddItem(QStringLiteral("GraphGroup"), QStringLiteral("b"), 2, &b);
    const QStringList groups {QStringLiteral("TableGroup"), QStringLiteral("NewsGroup")};
    auto highlighted = [&] {
        QStringList on;
        for (const QString& g : groups)
            if (manager->IsGroupHighlighted(g))
                on << g;
        return on;
    };
    EXPECT_EQ(highlighted(), groups);
    EXPECT_FALSE(manager->IsGroupHighlighted(QStringLiteral("GraphGroup"))); // level 2 only

    // Game mode on hides every group of the current level. Off brings back exactly the groups that
    // were on.
    EXPECT_EQ(Send(*manager, fx_common::EVT_GAME_MODE_ON), 0);
    EXPECT_EQ(highlighted(), QStringList());
    EXPECT_EQ(Send(*manager, fx_common::EVT_GAME_MODE_OFF), 0);
    EXPECT_EQ(highlighted(), groups);

    // Events for another identity or another module change nothing.
    FXEvent foreign = eventFor(module, fx_common::EVT_GAME_MODE_ON);
    // A foreign identity is refused with 1 and changes nothing.
    foreign.identity = OTHER_IDENTITY;
    EXPECT_EQ(manager->OnEvent(&foreign), 1);
    foreign = eventFor(module, fx_common::EVT_GAME_MODE_ON);
    // A different module value is answered with 0, yet the group state below shows it changed
    // nothing.
    foreign.module = 0x1234;
    EXPECT_EQ(manager->OnEvent(&foreign), 0);
    // A null event is refused the same way as a foreign identity.
    EXPECT_EQ(manager->OnEvent(nullptr), 1);
    EXPECT_EQ(highlighted(), groups);

    // Moving to level 2 shows the level-2 group. Moving back to level 1 restores the first set.
    manager->SetLevel(2);
    EXPECT_TRUE(manager->IsGroupHighlighted(QStringLiteral("GraphGroup")));
    manager->SetLevel(1);

    // Reset leaves no current account, so no group reads as on.
    EXPECT_EQ(Send(*manager, fx_common::EVT_ACCOUNT_RESET), 0);
    EXPECT_EQ(highlighted(), QStringList());
    QPushButton c;
    manager->GetProperties()->AddItem(QStringLiteral("TableGroup"), QStringLiteral("c"), 1, &c); // no account: nothing
    // ACC2 is new, so all eight of its level maps start empty.
    Send(*manager, fx_common::EVT_ACCOUNT_SWITCHED, "ACC2");
    manager->SetLevel(1);
    EXPECT_EQ(highlighted(), QStringList()); // ACC2 has no groups
    // Switching back finds ACC1's groups as they were, and the level from before the switch still
    // applies.
    Send(*manager, fx_common::EVT_ACCOUNT_SWITCHED, "ACC1");
    EXPECT_EQ(highlighted(), groups);
}

TEST_F(HighlightsTest, LevelsOutsideTheEightMapsTouchNothing)
{
    auto manager = LoggedIn();
    QPushButton button;
    // Levels 0, 9 and -3 fall outside 1 to 8, so no group is created anywhere.
    for (int level : {0, 9, -3})
        manager->GetProperties()->AddItem(QStringLiteral("Odd"), QStringLiteral("x"), level, &button);
    // ACC1 exists from the login, so at() finds it. All eight level maps must still be empty.
    const auto& levels = manager->GetProperties()->Accounts().at(QStringLiteral("ACC1"));
    for (const auto& groups : levels)
        EXPECT_TRUE(groups.empty());
    // Level 8 is the highest accepted and lands in the last map, shown only at level 8.
    manager->GetProperties()->AddItem(QStringLiteral("Eight"), QStringLiteral("x"), 8, &button);
    manager->SetLevel(8);
    EXPECT_TRUE(manager->IsGroupHighlighted(QStringLiteral("Eight")));
    // Levels 0 and 12 select no map, so even the level-8 group reads as off.
    manager->SetLevel(0);
    EXPECT_FALSE(manager->IsGroupHighlighted(QStringLiteral("Eight")));
    manager->SetLevel(12);
    EXPECT_FALSE(manager->IsGroupHighlighted(QStringLiteral("Eight")));
}

TEST_F(HighlightsTest, DestroyedTargetIsNotAttached)
{
    auto manager = LoggedIn();
    auto button = std::make_unique<QPushButton>();
    manager->GetProperties()->AddItem(QStringLiteral("Gone"), QStringLiteral("x"), 1, button.get());
    EXPECT_TRUE(manager->IsGroupHighlighted(QStringLiteral("Gone")));
    // The guarded pointer goes null with the button. A group whose every item is unattached is not
    // highlighted.
    button.reset();
    EXPECT_FALSE(manager->IsGroupHighlighted(QStringLiteral("Gone")));
}

TEST_F(HighlightsTest, SavedFileReadBackWithXmllint)
{
    {
        auto manager = LoggedIn();
        QPushButton pressed;
        QPushButton waiting;
        manager->GetProperties()->AddItem(QStringLiteral("LSGroup"), QStringLiteral("buttonDirectLine"), 1, &pressed, 151, 1);
        manager->GetProperties()->AddItem(QStringLiteral("SupportGroup"), QStringLiteral("supportButton"), 1, &waiting);
        manager->GetProperties()->AddItem(QStringLiteral("NewsGroup"), QStringLiteral("news"), 3, &waiting);
        // The object is deleted before the save. A group left with no attached item is not
        // written, as the count of its groups below shows.
        auto* gone = new QObject;
        manager->GetProperties()->AddItem(QStringLiteral("Unattached"), QStringLiteral("gone"), 1, gone);
        delete gone;
        pressed.click();
        // Destroying the manager writes the file. The checks below read it only after that.
        manager.reset();
    }
    const QString file = FileOf(QStringLiteral("ACC1"));
    ASSERT_TRUE(QFile::exists(file));
    EXPECT_EQ(XPath(file, QStringLiteral("name(/*)")), QStringLiteral("File"));
    EXPECT_EQ(XPath(file, QStringLiteral("count(/File/@*)")), QStringLiteral("0"));
    // All eight levels are written, numbered 0 to 7, even the empty ones.
    EXPECT_EQ(XPath(file, QStringLiteral("count(/File/level)")), QStringLiteral("8"));
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(XPath(file, QStringLiteral("count(/File/level[@level='%1'])").arg(i)), QStringLiteral("1")) << i;
    // Three groups remain: the pressed one, the waiting one, and the level-3 one.
    EXPECT_EQ(XPath(file, QStringLiteral("count(//group)")), QStringLiteral("3"));
    EXPECT_EQ(XPath(file, QStringLiteral("count(//group[@name='Unattached'])")), QStringLiteral("0"));
    EXPECT_EQ(XPath(file, QStringLiteral("string(/File/level[@level='0']/group[@name='LSGroup']/@IsHighlight)")),
              QStringLiteral("false"));
    EXPECT_EQ(XPath(file, QStringLiteral("string(/File/level[@level='0']/group[@name='LSGroup']/item[@name='buttonDirectLine']/@pressed)")),
              QStringLiteral("true"));
    EXPECT_EQ(XPath(file, QStringLiteral("string(/File/level[@level='0']/group[@name='SupportGroup']/@IsHighlight)")),
              QStringLiteral("true"));
    // The group registered at level 3 is stored under level='2'.
    EXPECT_EQ(XPath(file, QStringLiteral("string(/File/level[@level='2']/group/item/@pressed)")), QStringLiteral("false"));

    // Read back: the pressed group stays off even when its control is registered again.
    auto manager = LoggedIn();
    QPushButton again;
    manager->GetProperties()->AddItem(QStringLiteral("LSGroup"), QStringLiteral("buttonDirectLine"), 1, &again, 151, 1);
    manager->GetProperties()->AddItem(QStringLiteral("SupportGroup"), QStringLiteral("supportButton"), 1, &again);
    EXPECT_FALSE(manager->IsGroupHighlighted(QStringLiteral("LSGroup")));
    EXPECT_TRUE(manager->IsGroupHighlighted(QStringLiteral("SupportGroup")));
    // The button now belongs to both groups. The loaded item is already pressed, so it offers
    // nothing, and the other item has no message. The bus's list still holds the first manager's
    // offer.
    again.click();
    EXPECT_TRUE(bus.SentWith(MSG_MESSAGE_OFFER).size() == 1u); // the earlier press only
}

// At shutdown the bus stops answering before the manager is destroyed: the folder it gave at
// start still takes the file; a folder never given writes nothing.
TEST_F(HighlightsTest, SavedAfterTheBusStopsAnswering)
{
    {
        auto manager = LoggedIn();
        QPushButton button;
        manager->GetProperties()->AddItem(QStringLiteral("SupportGroup"), QStringLiteral("s"), 1, &button);
        // The core stops answering before destruction. The save must use the folder given earlier.
        bus.folder161.clear();
        manager.reset();
    }
    EXPECT_TRUE(QFile::exists(FileOf(QStringLiteral("ACC1"))));
    {
        // Without Init the folder was never asked for. The save then has no folder and writes
        // nothing.
        auto manager = std::make_unique<TestHighlightManager>(&module);
        Send(*manager, fx_common::EVT_ACCOUNT_SET, "ACC3");
        QPushButton button;
        manager->GetProperties()->AddItem(QStringLiteral("SupportGroup"), QStringLiteral("s"), 1, &button);
    }
    EXPECT_FALSE(QFile::exists(FileOf(QStringLiteral("ACC3"))));
    // An empty folder must not turn into a path relative to the program's own directory either.
    EXPECT_FALSE(QFile::exists(QCoreApplication::applicationDirPath() + QStringLiteral("/ACC3")));
}

TEST_F(HighlightsTest, OddFilesLoadWithoutHarm)
{
    struct Case {
        const char* account;
        const char* content;
        bool supportHighlighted; // SupportGroup at level 1 after registering its control
        bool fileUnchanged;      // the save leaves the file as it was
        bool keptAside = false;  // the save keeps it as "HighlightProperties.rdd.damaged"
    };
    // Every case ends with the file rewritten by the save. Out-of-range levels leave SupportGroup
    // on. Only the case without level elements reads it as off.
    const std::vector<Case> cases {
        {"A9", "<File><level level=\"9\"><group name=\"SupportGroup\" IsHighlight=\"false\"/></level></File>", true, false},
        {"ANOLEVEL", "<File><other><group name=\"SupportGroup\" IsHighlight=\"false\"/></other></File>", false, false},
        {"ANEG", "<File><level level=\"-1\"><group name=\"SupportGroup\"/></level></File>", true, false},
        // Unreadable: kept beside a fresh file, written again from then on.
        {"ABROKEN", "<File><level level=\"0\"><group", true, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.account);
        // The file exists before login, so Init loads it.
        const QString folder = accounts + QLatin1Char('/') + QLatin1String(c.account);
        ASSERT_TRUE(QDir().mkpath(folder));
        QFile file(FileOf(QLatin1String(c.account)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(c.content);
        file.close();
        {
            auto manager = LoggedIn(c.account);
            QPushButton button;
            manager->GetProperties()->AddItem(QStringLiteral("SupportGroup"), QStringLiteral("supportButton"), 1, &button);
            EXPECT_EQ(manager->IsGroupHighlighted(QStringLiteral("SupportGroup")), c.supportHighlighted);
        }
        QFile after(FileOf(QLatin1String(c.account)));
        ASSERT_TRUE(after.open(QIODevice::ReadOnly));
        EXPECT_EQ(after.readAll() == QByteArray(c.content), c.fileUnchanged);
        // Only the unreadable file is kept aside. Its copy must match the original bytes, while
        // the fresh file has all eight levels.
        QFile aside(FileOf(QLatin1String(c.account)) + QStringLiteral(".damaged"));
        EXPECT_EQ(aside.exists(), c.keptAside);
        if (c.keptAside) {
            ASSERT_TRUE(aside.open(QIODevice::ReadOnly));
            EXPECT_EQ(aside.readAll(), QByteArray(c.content));
            EXPECT_EQ(XPath(FileOf(QLatin1String(c.account)), QStringLiteral("count(/File/level)")), QStringLiteral("8"));
        }
    }
}

TEST_F(HighlightsTest, AccountPayloadThatEndsBeforeTheNameIsNotReadPast)
{
    auto manager = LoggedIn();
    QPushButton button;
    manager->GetProperties()->AddItem(QStringLiteral("TableGroup"), QStringLiteral("a"), 1, &button);
    ASSERT_TRUE(manager->IsGroupHighlighted(QStringLiteral("TableGroup")));
    // A number alone, on the heap so that a read past it is caught under AddressSanitizer.
    for (int size : {4, 8}) {
        SCOPED_TRACE(size);
        auto payload = std::make_unique<char[]>(size_t(size));
        std::memset(payload.get(), 'x', size_t(size));
        FXEvent event = eventFor(module, fx_common::EVT_ACCOUNT_SET, payload.get(), size);
        EXPECT_EQ(manager->OnEvent(&event), 0);
        EXPECT_TRUE(manager->IsGroupHighlighted(QStringLiteral("TableGroup"))); // still ACC1
    }
}

TEST_F(HighlightsTest, AccountNamesThatAreNotPlainWriteNothing)
{
    const QString outside = home.path() + QStringLiteral("/data");
    // Each name holds a separator or is "..". The manager still works in memory but writes no
    // folder or file anywhere under home.
    for (const char* account : {"../x", "a/b", ".."}) {
        SCOPED_TRACE(account);
        {
            auto manager = LoggedIn(account);
            QPushButton button;
            manager->GetProperties()->AddItem(QStringLiteral("SupportGroup"), QStringLiteral("s"), 1, &button);
            EXPECT_TRUE(manager->IsGroupHighlighted(QStringLiteral("SupportGroup")));
        }
        QStringList files;
        // Walks the whole home tree, folders included. Only data and data/161 may remain.
        QDirIterator it(home.path(), QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
        while (it.hasNext())
            files << QDir(home.path()).relativeFilePath(it.next());
        files.sort();
        EXPECT_EQ(files, QStringList({QStringLiteral("data"), QStringLiteral("data/161")}));
    }
}

TEST_F(HighlightsTest, RegistrationStopsAtTheFirstRefusalAndStillLoads)
{
    // A saved file for ACC1 is placed before Init, to show that loading still happens after a
    // refused registration.
    QDir().mkpath(accounts + QStringLiteral("/ACC1"));
    QFile file(FileOf(QStringLiteral("ACC1")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("<File><level level=\"0\"><group name=\"G\" IsHighlight=\"true\"><item name=\"i\" pressed=\"false\"/></group></level></File>");
    file.close();
    // The fake bus now refuses registration, so Init stops after the first event name.
    bus.registerResult = 1;
    TestHighlightManager manager(&module);
    manager.Init();
    const auto registered = bus.SentWith(MSG_REGISTER_EVENT_LISTENER);
    ASSERT_EQ(registered.size(), 1u);
    // The refused record still carries the event name, this module's identity and the module
    // pointer, each read at a fixed byte offset.
    EXPECT_EQ(fieldText(registered[0].record.constData(), 255), QStringLiteral("DealingEvent"));
    EXPECT_EQ(at<intptr_t>(registered[0].record, 255), 0);
    EXPECT_EQ(at<intptr_t>(registered[0].record, 263), IDENTITY);
    EXPECT_EQ(at<intptr_t>(registered[0].record, 271), intptr_t(&module));
    EXPECT_EQ(at<int32_t>(registered[0].record, 279), -1);
    // ACC1 is known without any account event, because loading covers every account folder
    // present.
    EXPECT_EQ(manager.GetProperties()->Accounts().count(QStringLiteral("ACC1")), 1u);

    bus.sent.clear();
    // With every registration accepted, Init registers all three names: the dealing event, then
    // game mode, then competition mode.
    bus.registerResult = 0;
    TestHighlightManager second(&module);
    second.Init();
    const auto all = bus.SentWith(MSG_REGISTER_EVENT_LISTENER);
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(fieldText(all[1].record.constData(), 255), QStringLiteral("Quillmar Game Mode"));
    EXPECT_EQ(fieldText(all[2].record.constData(), 255), QStringLiteral("Quillmar Competition Mode"));
}

} // namespace

// Runs every test through the fake support's own runner instead of gtest's default main.
int main(int argc, char** argv)
{
    return fake::runTests(argc, argv);
}

#include "HighlightsTest.moc"
