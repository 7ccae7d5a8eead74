// The ribbon toolbar on a stand-in bus and over a host of the test's own: its shapes per trader
// level and per level property of the dealing window component, the deal items and what they send
// and store, the add-component menu and mode, and the user steps that reach the dealing window
// component (3581).
#include "FakeActionsHost.h"
#include "FakeBus.h"
#include "FakeToolBarHost.h"
#include "MainWindowOf.h"
#include "ModuleStart.h"

#include "brisolt/Brisolt.h"
#include "brisolt/actions/ComponentActions.h"
#include "brisolt/actions/EventHandler.h"
#include "brisolt/accounts/Accounts.h"
#include "brisolt/frames/MainTabPage.h"
#include "brisolt/module/BrisoltHost.h"
#include "brisolt/toolbar/MainLevelMenu.h"
#include "brisolt/toolbar/MainToolBar.h"
#include "brisolt/toolbar/MainToolBarButtons.h"
#include "brisolt/toolbar/MainWindowActionHandler.h"
#include "brisolt/window/AddingComponentMode.h"
#include "brisolt/window/MainWindow.h"
#include "common_data/Levels/Levels.h"
#include "common_data/SharedHelpers.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QLabel>
#include <QLayout>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <QWidgetAction>

#include <cstring>
#include <map>
#include <optional>
#include <utility>

namespace {

// Fake component handles. The components map below keys its answers on them. Only kWindow is
// returned for the "DealingModern" lookup and answers property requests.
constexpr intptr_t kWindow = 0x5000; // the dealing window component
constexpr intptr_t kChart = 0x5100;
// Its entry has an empty name, so MSG_COMPONENT_GET_INFO answers -1 for it and the add-component
// menu is expected to leave it out.
constexpr intptr_t kNameless = 0x5200;
constexpr intptr_t kFixed = 0x5300; // answers a name but may not be added

// Flattens actions to their texts, writing "-" for each separator, so a whole menu compares
// against one list such as {"-", "Change Position"}.
QStringList texts(const QList<QAction*>& actions)
{
    QStringList list;
    for (QAction* action : actions)
        list << (action->isSeparator() ? QStringLiteral("-") : action->text());
    return list;
}

// Finds the first action whose data converts to id and is valid. The isValid check keeps
// separators and data-less actions, whose toInt() is 0, from matching id 0. Returns nullptr when
// nothing matches, which the deal-menu case loop uses to skip its checkability check.
QAction* withId(QMenu* menu, int id)
{
    for (QAction* action : menu->actions())
        if (action->data().toInt() == id && action->data().isValid())
            return action;
    return nullptr;
}

// True only when the group has at least one action and every one is visible. An empty group reads
// false, so a group that lost its actions cannot pass as shown.
bool shown(QActionGroup* group)
{
    bool all = true;
    for (QAction* action : group->actions())
        all = all && action->isVisible();
    return all && !group->actions().isEmpty();
}

// A trading request as the dealing module read it: id and the flags (16014, 16015, 16048), or the
// dialog's code (16050).
struct Request {
    // Filled by readRequest: for 16050 only code is set, for the other ids only the two flags, and
    // everything else stays 0.
    int id;
    int32_t closeFlag;
    int32_t openFlag;
    int32_t code;
    // All four fields take part, so EXPECT_EQ on vectors of requests checks exact sequences such
    // as {{16015, 0, 1, 0}}.
    bool operator==(const Request& other) const
    {
        return id == other.id && closeFlag == other.closeFlag && openFlag == other.openFlag && code == other.code;
    }
};

// The record as the dealing module reads it while it lives.
Request readRequest(int id, intptr_t first, intptr_t second)
{
    // Starts zeroed, so fields the id does not carry compare as 0.
    Request request {id, 0, 0, 0};
    // For 16050, second points at an int32_t code. For the other ids, first points at a record
    // whose 4-byte fields at byte offsets 28 and 32 are the close and open flags.
    if (id == 16050) {
        request.code = *reinterpret_cast<const int32_t*>(second);
    } else {
        // memcpy reads the bytes without needing the address plus 28 to be aligned for int32_t. A
        // request read as {16015, 0, 1, 0} had 0 at offset 28 and 1 at offset 32.
        std::memcpy(&request.closeFlag, reinterpret_cast<const char*>(first) + 28, 4);
        std::memcpy(&request.openFlag, reinterpret_cast<const char*>(first) + 32, 4);
    }
    return request;
}

// The toolbar of a whole module's Home page, for what the module adds to it: the deal buttons
// following the account's instruments, the window's adding-component mode and its keys, 3535, and
// the user steps told to the dealing window component.
class ToolbarTest : public ::testing::Test {
protected:
    // Every fake answer is installed before startModule, so whatever the module asks the bus while
    // it starts is already answered.
    void SetUp() override
    {
        ensureApplication();
        ASSERT_TRUE(folder.isValid());
        // The bus answers folder 151 with the temporary directory's path, so files under that
        // folder stay in a directory removed with the fixture.
        bus.folders[151] = folder.path();
        bus.dealingFound = true;
        // Counting: only a query with an empty name and a non-null second gets an answer, the
        // number of entries in components (4 by default). Named queries leave second untouched and
        // still return 0.
        bus.core[MSG_COUNT_COMPONENTS] = [this](intptr_t first, intptr_t second) {
            auto* query = reinterpret_cast<ComponentQuery*>(first);
            if (query->id.name[0] == 0 && second)
                { const int32_t answer = int32_t(components.size()); std::memcpy(reinterpret_cast<void*>(second), &answer, sizeof answer); }
            return 0;
        };
        // Finding: "ModernDealingQuillmar" yields the fake dealing module and "DealingModern"
        // yields kWindow only while windowRegistered. An empty name lists every component handle
        // in ascending key order: kWindow, kChart, kNameless, kFixed. Any other name finds
        // nothing.
        bus.core[MSG_FIND_COMPONENTS] = [this](intptr_t first, intptr_t) {
            auto* query = reinterpret_cast<ComponentQuery*>(first);
            std::vector<intptr_t> found;
            if (std::strcmp(query->id.name, "ModernDealingQuillmar") == 0)
                found = {FakeBus::kDealing};
            else if (std::strcmp(query->id.name, "DealingModern") == 0 && windowRegistered)
                found = {kWindow};
            else if (query->id.name[0] == 0)
                for (const auto& component : components)
                    found.push_back(component.first);
            // The caller's count is its capacity. At most that many handles are written, none when
            // handles is null, and count is overwritten with the number that fit. For example,
            // capacity 2 with 4 found writes 2 handles and sets count to 2.
            const int count = std::min(int(query->count), int(found.size()));
            for (int i = 0; i < count && query->handles; ++i)
                query->handles[i] = found[size_t(i)];
            query->count = count;
            return 0;
        };
        // Every message to a target other than the core and the dealing module goes through
        // Component, which answers for the fake window components.
        bus.others = [this](intptr_t target, int id, intptr_t first, intptr_t second) {
            return Component(target, id, first, second);
        };
        // The trading records as the dealing module reads them, copied while they live.
        for (int id : {16014, 16015, 16048, 16050})
            bus.dealing[id] = [this, id](intptr_t first, intptr_t second) {
                // Requests are appended in arrival order, so Mark and RequestsSince can cut out
                // exactly what one step sent.
                requests.push_back(readRequest(id, first, second));
                return 0;
            };
        // 16004 writes instrumentCount through second. The deal-button test changes
        // instrumentCount between steps, so the module sees 0, then 2, then 0 again.
        bus.dealing[16004] = [this](intptr_t, intptr_t second) {
            { const int32_t answer = instrumentCount; std::memcpy(reinterpret_cast<void*>(second), &answer, sizeof answer); }
            return 0;
        };
        // Started last, after all answers are in place. A null window fails SetUp and ends the
        // test before its body runs.
        window = testsupport::startModule(bus, module);
        ASSERT_NE(window, nullptr);
    }
    // MSG_STOP is sent while all fixture members, the bus among them, still exist; member
    // destruction only starts after TearDown returns.
    void TearDown() override { module.ReceiveMessage(0, MSG_STOP, 0, 0); }

    // The window components: 5022 (name), 3238 (addable), 3210 (level properties of the dealing
    // window component).
    int Component(intptr_t target, int id, intptr_t first, intptr_t second)
    {
        // An unknown target gets -1 for every message, so a handle outside components reads as an
        // error.
        auto component = components.find(target);
        if (component == components.end())
            return -1;
        if (id == MSG_COMPONENT_GET_INFO) {
            // kNameless takes this path, so a name query for it fails and it cannot be listed by
            // name.
            if (component->second.name.isEmpty())
                return -1;
            auto* record = reinterpret_cast<ComponentInfoRecord*>(first);
            // The name is written into the record's UTF-16 buffer, bounded to COMPONENT_NAME_UNITS
            // units.
            copyQStringToUtf16Bounded(record->name, COMPONENT_NAME_UNITS, component->second.name);
            return 0;
        }
        // The answer is written through first as 1 or 0; of the default components only kFixed
        // answers 0.
        if (id == bus::MSG_IS_COMPONENT_ADDABLE) {
            *reinterpret_cast<int32_t*>(first) = component->second.addable ? 1 : 0;
            return 0;
        }
        // Only kWindow answers properties. Group 0, kind 1 and an id present in windowProperties
        // give a valid property carrying the stored bool. Any other request gets
        // Property::Invalid(), including every id while windowProperties is empty.
        if (id == MSG_GET_PROPERTY && target == kWindow) {
            auto* request = reinterpret_cast<const PropertyRequest*>(first);
            auto* reply = reinterpret_cast<levels::Property*>(second);
            auto known = windowProperties.find(request->id);
            if (request->group != 0 || request->kind != 1 || known == windowProperties.end())
                *reply = levels::Property::Invalid();
            else
                *reply = levels::Property(0, request->id, known->second);
            return 0;
        }
        // Any other message to a known component succeeds with 0 and writes no reply.
        return 0;
    }

    // Delivers a 16002 event on the module's accounts listener. It carries a 312-byte account
    // record: id 7 at offset 4, "demo" at offset 8 and the trader level at offset 300. It then
    // calls OnAccountLoggedIn on the host directly.
    void Login(int level = 1)
    {
        // The buffer is static, so every call reuses the same 312 bytes; the memset clears the
        // name and level a previous Login wrote.
        static char account[312];
        std::memset(account, 0, sizeof(account));
        const int32_t id = 7;
        std::memcpy(account + 4, &id, 4);
        std::strcpy(account + 8, "demo");
        std::memcpy(account + 300, &level, 4);
        FXEvent event {};
        event.identity = module.GetIdentity();
        event.code = 16002;
        event.dataSize = sizeof(account);
        event.data = reinterpret_cast<intptr_t>(account);
        event.module = module.AccountsListenerObject();
        module.ReceiveMessage(0, MSG_EVENT_NOTIFY, reinterpret_cast<intptr_t>(&event), 0);
        module.Host().OnAccountLoggedIn();
    }
    // Delivers a 16003 event with a cleared 312-byte record on the same listener. The user-step
    // test expects the event handler to be disconnected afterwards.
    void Logout()
    {
        static char account[312];
        std::memset(account, 0, sizeof(account));
        FXEvent event {};
        event.identity = module.GetIdentity();
        event.code = 16003;
        event.dataSize = sizeof(account);
        event.data = reinterpret_cast<intptr_t>(account);
        event.module = module.AccountsListenerObject();
        module.ReceiveMessage(0, MSG_EVENT_NOTIFY, reinterpret_cast<intptr_t>(&event), 0);
    }

    // The toolbar comes from the main tab page's EnsureToolBar. A null result is recorded as a
    // failure and still returned.
    MainGui::MainToolBar* Bar()
    {
        MainGui::MainToolBar* bar = window->GetMainTabPage()->EnsureToolBar();
        EXPECT_NE(bar, nullptr);
        return bar;
    }
    // The level is changed through the module's levels manager. The deal-button test shows that a
    // level change makes the module ask the dealing module again.
    void SetLevel(int level) { module.GetLevelsManager()->SetLevel(level); }
    // Where the trading requests stand now, and those sent to the dealing module since the mark.
    size_t Mark() const { return requests.size(); }
    // The mark is clamped to the current size, so a mark past the end gives an empty vector
    // instead of an iterator beyond end().
    std::vector<Request> RequestsSince(size_t mark) const
    {
        return std::vector<Request>(requests.begin() + std::min(mark, requests.size()), requests.end());
    }
    // Scans the bus's sent messages from the mark for id 3581. It checks that each goes to kWindow
    // with second 0 and returns their first arguments in order, for example {4} when the news
    // button is pressed in at level 2.
    std::vector<intptr_t> UserActionsSince(size_t mark) const
    {
        std::vector<intptr_t> codes;
        for (size_t i = mark; i < bus.sent.size(); ++i)
            if (bus.sent[i].id == 3581) {
                EXPECT_EQ(bus.sent[i].target, kWindow);
                EXPECT_EQ(bus.sent[i].second, 0);
                codes.push_back(bus.sent[i].first);
            }
        return codes;
    }

    // What Component answers for one handle: the name for MSG_COMPONENT_GET_INFO and the flag for
    // MSG_IS_COMPONENT_ADDABLE.
    struct ComponentAnswers {
        QString name;
        bool addable;
    };
    QTemporaryDir folder;
    FakeBus bus;
    // Of these four, only kWindow and kChart are both named and addable, which is why the
    // add-component menu reads "Dealing", "Chart".
    std::map<intptr_t, ComponentAnswers> components {{kWindow, {QStringLiteral("Dealing"), true}},
                                                    {kChart, {QStringLiteral("Chart"), true}},
                                                    {kNameless, {QString(), true}},
                                                    {kFixed, {QStringLiteral("Tables"), false}}};
    std::vector<Request> requests;
    // Property id to value for kWindow. While it is empty, every property request is answered
    // invalid.
    std::map<int, bool> windowProperties;
    // While false, the "DealingModern" lookup finds nothing.
    bool windowRegistered = true;
    // The answer to 16004; 3 unless a test changes it before the step it matters for.
    int32_t instrumentCount = 3;
    Brisolt module;
    Gui::MainWindow* window = nullptr;
};

TEST_F(ToolbarTest, DealButtonsFollowTheAccountsInstruments)
{
    // Both properties false. With no instruments at login, the limit button and the deal menu's
    // item 2 start disabled.
    windowProperties = {{0, false}, {2, false}};
    instrumentCount = 0;
    Login(2);
    MainGui::MainToolBar* bar = Bar();
    EXPECT_FALSE(bar->LimitButton()->isEnabled());
    EXPECT_FALSE(withId(bar->DealMenu(), 2)->isEnabled());
    instrumentCount = 2;
    // With instrumentCount now 2, enabling the deal buttons turns limit and close on.
    module.Host().SetDealButtonsEnabled(true);
    EXPECT_TRUE(bar->LimitButton()->isEnabled());
    EXPECT_TRUE(bar->CloseButton()->isEnabled());
    // A level change asks the dealing module again.
    instrumentCount = 0;
    SetLevel(3);
    // With 0 instruments answered after the change to level 3, close is disabled again.
    EXPECT_FALSE(bar->CloseButton()->isEnabled());
}

TEST_F(ToolbarTest, AddComponentMenuListsNamedAddableComponentsAndAddingModeLocksTheRest)
{
    Login(5);
    MainGui::MainToolBar* bar = Bar();
    QMenu* menu = bar->AddComponentMenu();
    ASSERT_EQ(bar->AddComponentButton()->menu(), menu);
    // kNameless (empty name) and kFixed (not addable) are left out, and the remaining items keep
    // the components' key order.
    ASSERT_EQ(texts(menu->actions()), QStringList({"Dealing", "Chart"}));
    // Each item carries its component handle as data; picking it starts the adding mode with that
    // handle as its kind.
    EXPECT_EQ(menu->actions().at(1)->data().toLongLong(), qlonglong(kChart));
    EXPECT_FALSE(bar->StopAddingAction()->isVisible());

    // Emitting the button's triggered signal with the Chart item stands for a user's pick from the
    // menu.
    emit bar->AddComponentButton()->triggered(menu->actions().at(1));
    EXPECT_TRUE(window->AddingMode().IsOn());
    EXPECT_EQ(window->AddingMode().Kind(), kChart);
    EXPECT_TRUE(bar->StopAddingAction()->isVisible());
    EXPECT_TRUE(bar->StopAddingAction()->isEnabled());
    EXPECT_EQ(bar->StopAddingButton()->text(), "Quit Add Component mode");
    EXPECT_EQ(bar->StopAddingButton()->toolTip(), "Quit Add Component mode");
    // While the mode is on, each of these controls is disabled; its objectName names the one that
    // is not.
    for (QWidget* locked : std::initializer_list<QWidget*> {bar->LevelButton(), bar->DealButton(), bar->ReportButton(),
                                                            bar->AddComponentButton(), bar->ButtonsGroup()})
        EXPECT_FALSE(locked->isEnabled()) << locked->objectName().toStdString();

    // Clicking the stop button ends the mode, hides the stop action and enables the locked
    // controls again.
    QTest::mouseClick(bar->StopAddingButton(), Qt::LeftButton);
    EXPECT_FALSE(window->AddingMode().IsOn());
    EXPECT_FALSE(bar->StopAddingAction()->isVisible());
    EXPECT_TRUE(bar->DealButton()->isEnabled());
    EXPECT_TRUE(bar->ButtonsGroup()->isEnabled());

    // Escape ends the mode as the stop button does.
    window->AddingMode().Start(kWindow);
    EXPECT_TRUE(bar->StopAddingAction()->isVisible());
    // CancelIfOn hides the stop action just as the click did.
    window->AddingMode().CancelIfOn();
    EXPECT_FALSE(bar->StopAddingAction()->isVisible());
}

// From the keyboard: Return presses "Trade" and "Report" as Space does, and "Quit Add Component
// mode" ends the mode with the keys back on "Add Component"; a screen reader reads the menus of
// "Level", "Trade" and "Add Component" under their buttons, which list them.
TEST_F(ToolbarTest, ReturnPressesTheButtonsAndTheirMenusAreReadUnderThem)
{
    windowProperties = {{0, false}, {2, false}};
    Login(5);
    MainGui::MainToolBar* bar = Bar();
    // The window must be shown and active before key clicks are sent and focus is compared.
    window->resize(1000, 700);
    window->show();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    size_t mark = Mark();
    // Return on the deal button sends one request, {16015, 0, 1, 0}: the open flag set, as Trade
    // with item 1 sends in the host tests.
    QTest::keyClick(bar->DealButton(), Qt::Key_Return);
    EXPECT_EQ(RequestsSince(mark), std::vector<Request>({{16015, 0, 1, 0}}));
    mark = Mark();
    // Enter on Report sends exactly one request, a 16050.
    QTest::keyClick(bar->ReportButton(), Qt::Key_Enter);
    ASSERT_EQ(RequestsSince(mark).size(), 1u);
    EXPECT_EQ(RequestsSince(mark)[0].id, 16050);

    window->AddingMode().Start(kChart);
    // The tool bar lays its buttons out when the events are processed.
    ASSERT_TRUE(QTest::qWaitFor([bar] { return bar->StopAddingButton()->isVisible(); }, 5000));
    // Focus is placed with a tab reason, as keyboard navigation would place it, before Return
    // presses the button.
    bar->StopAddingButton()->setFocus(Qt::TabFocusReason);
    QTest::keyClick(bar->StopAddingButton(), Qt::Key_Return);
    EXPECT_FALSE(window->AddingMode().IsOn());
    // When the stop button goes, focus moves on to the Add Component button.
    EXPECT_EQ(QApplication::focusWidget(), bar->AddComponentButton());

    // Each menu is paired with the button that opens it; SCOPED_TRACE names the button when a
    // check fails.
    const std::pair<QMenu*, QToolButton*> menus[] = {{bar->LevelMenu(), bar->LevelButton()},
                                                     {bar->DealMenu(), bar->DealButton()},
                                                     {bar->AddComponentMenu(), bar->AddComponentButton()}};
    for (const auto& [menu, button] : menus) {
        SCOPED_TRACE(button->text().toStdString());
        // The menu's accessible parent must be its button's interface, not the toolbar or the
        // window.
        QAccessibleInterface* read = QAccessible::queryAccessibleInterface(menu);
        ASSERT_NE(read, nullptr);
        ASSERT_NE(read->parent(), nullptr);
        EXPECT_EQ(read->parent()->object(), button);
        // The button lists it among its children (Qt's tool button does, without giving its
        // index).
        QAccessibleInterface* lister = read->parent();
        bool listed = false;
        // Interfaces are compared by pointer; Qt keeps one accessible interface per object, so
        // equal pointers mean the menu itself is listed.
        for (int i = 0; i < lister->childCount(); ++i)
            listed = listed || lister->child(i) == read;
        EXPECT_TRUE(listed);
    }
}

TEST_F(ToolbarTest, DealSelectionMessageAnswersFromTheRememberedItem)
{
    // Property 2 true gives the wizard pair, so index 1 of the deal menu is "Don't Use Wizard".
    windowProperties = {{0, false}, {2, true}};
    Login(1);
    MainGui::MainToolBar* bar = Bar();
    // Seeded with 7, so reading 0 shows the message wrote the answer.
    int32_t answer = 7;
    EXPECT_EQ(module.ReceiveMessage(0, brisolt::MSG_HAS_DEAL_SELECTION, reinterpret_cast<intptr_t>(&answer), 0), 0);
    EXPECT_EQ(answer, 0);
    // Picking index 1 makes the message answer 1; picking index 0 afterwards brings the answer
    // back to 0.
    bar->OnDealActionTriggered(bar->DealMenu()->actions().at(1));
    EXPECT_EQ(module.ReceiveMessage(0, brisolt::MSG_HAS_DEAL_SELECTION, reinterpret_cast<intptr_t>(&answer), 0), 0);
    EXPECT_EQ(answer, 1);
    bar->OnDealActionTriggered(bar->DealMenu()->actions().at(0));
    EXPECT_EQ(module.ReceiveMessage(0, brisolt::MSG_HAS_DEAL_SELECTION, reinterpret_cast<intptr_t>(&answer), 0), 0);
    EXPECT_EQ(answer, 0);
}

TEST_F(ToolbarTest, UserStepsReachTheDealingWindowOnlyAtTheirLevel)
{
    // The chart's two buttons as the chart frame names them.
    auto* news = new QPushButton(window);
    news->setObjectName("showNewsElement");
    news->setCheckable(true);
    auto* candle = new QPushButton(window);
    candle->setObjectName("showCandleGraphElement");
    candle->setCheckable(true);
    Login(1);
    MainGui::MainToolBar* bar = Bar();
    // Index 4 is what the news step sends as its 3581 argument at level 2; the expected {4} below
    // comes from this value.
    module.Host().GetComponentActions()->SetCurrentIndex(4);
    EXPECT_EQ(module.Host().GetComponentActions()->GetCurrentIndex(), 4);

    QMenu* menu = bar->AddComponentMenu();
    // Picks the first menu item, which is kWindow's "Dealing" by key order.
    auto addComponent = [&] { emit menu->triggered(menu->actions().value(0)); };
    // Per level, the 3581 arguments each step should send: news only at 2 (the index 4), candle
    // only at 3 (12) and the add-component pick only at 5 (22). Levels 1 and 4 send nothing.
    struct Case {
        int level;
        std::vector<intptr_t> news, candle, added;
    };
    const Case cases[] = {
        {1, {}, {}, {}},
        {2, {4}, {}, {}},
        {3, {}, {12}, {}},
        {4, {}, {}, {}},
        {5, {}, {}, {22}},
    };
    for (const Case& c : cases) {
        SetLevel(c.level);
        // The menu must still hold items at each level, or value(0) would hand triggered a null
        // action.
        ASSERT_FALSE(menu->actions().isEmpty());
        size_t mark = bus.sent.size();
        QTest::mouseClick(news, Qt::LeftButton); // pressed in
        EXPECT_EQ(UserActionsSince(mark), c.news) << "news at " << c.level;
        QTest::mouseClick(news, Qt::LeftButton); // released: nothing
        mark = bus.sent.size();
        QTest::mouseClick(candle, Qt::LeftButton);
        EXPECT_EQ(UserActionsSince(mark), c.candle) << "candle at " << c.level;
        QTest::mouseClick(candle, Qt::LeftButton);
        mark = bus.sent.size();
        addComponent();
        EXPECT_EQ(UserActionsSince(mark), c.added) << "add component at " << c.level;
        // Ends the adding mode a pick may have started, so each level begins outside it.
        window->AddingMode().Cancel();
    }
    // Leaving level 5 builds the components page anew: the new chart's strip reports its own
    // current index (its first instrument), as a user's pick on it does later.
    SetLevel(2);
    // After the rebuild the index reads 0, not the 4 set before; it is set to 4 again so the next
    // expectation is {4}.
    EXPECT_EQ(module.Host().GetComponentActions()->GetCurrentIndex(), 0);
    module.Host().GetComponentActions()->SetCurrentIndex(4);
    // The released news button sends nothing, and neither does anything after the logout.
    size_t mark = bus.sent.size();
    // Checking and unchecking in code adds nothing; of the two clicks that follow, only the
    // press-in sends, so the whole stretch gives {4}.
    news->setChecked(true);
    news->setChecked(false);
    QTest::mouseClick(news, Qt::LeftButton);
    QTest::mouseClick(news, Qt::LeftButton);
    EXPECT_EQ(UserActionsSince(mark), std::vector<intptr_t>({4}));
    Logout();
    // After the logout the handler is disconnected, so the clicks below send no 3581 even at level
    // 2.
    EXPECT_FALSE(module.GetEventHandler()->IsConnected());
    SetLevel(2);
    mark = bus.sent.size();
    QTest::mouseClick(news, Qt::LeftButton);
    QTest::mouseClick(news, Qt::LeftButton);
    EXPECT_TRUE(UserActionsSince(mark).empty());
}


// The toolbar over a host of the test's own: the levels service, the dealing window's level
// properties and the configuration file are the test's; the trading requests go to the host's
// accounts client, logged in as account 7.
class ToolBarOverAHostTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ensureApplication();
        ASSERT_TRUE(folder.isValid());
        // The host reports kWindow as the dealing window; each test sets host.windowProperties to
        // the answers for its property reads.
        host.partners.dealingWindow = kWindow;
        host.configPath = ConfigPath();
        // Only the four trading ids are recorded; other ids are answered 0 and dropped.
        host.accountsHost.answer = [this](intptr_t, int id, intptr_t first, intptr_t second) {
            if (id == 16014 || id == 16015 || id == 16048 || id == 16050)
                requests.push_back(readRequest(id, first, second));
            return 0;
        };
        // The accounts client is initialised on the fake dealing handle before any login. Notices
        // are collected by title, so a report box can be checked without being shown.
        host.accounts.Init(FakeBus::kDealing);
        host.accounts.SetNotice([this](const QString& title, const QString&) { notices << title; });
    }

    // Passes the same 312-byte record layout as the module fixture's Login straight to the
    // accounts client as a 16002 dealing event, then sets the level on the host's levels service.
    void Login(int level)
    {
        static char account[312];
        std::memset(account, 0, sizeof(account));
        const int32_t id = 7;
        std::memcpy(account + 4, &id, 4);
        std::strcpy(account + 8, "demo");
        std::memcpy(account + 300, &level, 4);
        host.accounts.OnDealingEvent(16002, reinterpret_cast<intptr_t>(account), int(sizeof(account)));
        host.levels->SetLevel(level);
    }
    void Logout()
    {
        static char account[312];
        std::memset(account, 0, sizeof(account));
        host.accounts.OnDealingEvent(16003, reinterpret_cast<intptr_t>(account), int(sizeof(account)));
    }
    // The toolbar as the Home page makes it.
    std::unique_ptr<MainGui::MainToolBar> Bar()
    {
        // Kept hidden until a test shows it. OnLevelChanged(-1, -1) runs once so the menus and
        // buttons match the level already set; without it, a toolbar would need a call such as the
        // OnLevelChanged(0, 1) in the stored-item test.
        auto bar = std::make_unique<MainGui::MainToolBar>(host, nullptr);
        bar->hide();
        bar->OnLevelChanged(-1, -1);
        return bar;
    }
    void SetLevel(int level) { host.levels->SetLevel(level); }
    size_t Mark() const { return requests.size(); }
    std::vector<Request> RequestsSince(size_t mark) const
    {
        return std::vector<Request>(requests.begin() + std::min(mark, requests.size()), requests.end());
    }
    // The toolbar options are stored in Temp/mainWindow.cfg under the temporary folder, the path
    // the host hands the toolbar in SetUp.
    QString ConfigPath() const { return folder.path() + QStringLiteral("/Temp/mainWindow.cfg"); }
    // Returns an empty array when the file cannot be opened. Otherwise simplified() turns every
    // whitespace run into one space, the declaration is cut, and "> <" is closed up. So a
    // declaration followed by an indented File and ToolbarOptions on separate lines compares equal
    // to the one-line text the tests expect.
    QByteArray ConfigText() const
    {
        QFile file(ConfigPath());
        if (!file.open(QIODevice::ReadOnly))
            return QByteArray();
        QByteArray text = file.readAll().simplified();
        // Without the XML declaration and the blanks between elements.
        if (text.startsWith("<?"))
            text = text.mid(text.indexOf("?>") + 2).trimmed();
        return text.replace("> <", "><");
    }
    // Temp is created first so the open can succeed; a failed open ends the calling test.
    void WriteConfig(const QByteArray& text)
    {
        QDir().mkpath(folder.path() + QStringLiteral("/Temp"));
        QFile file(ConfigPath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    }

    QTemporaryDir folder;
    FakeToolBarHost host;
    std::vector<Request> requests;
    QStringList notices;
};

TEST_F(ToolBarOverAHostTest, LevelOneWithWizardChoiceHasOnlyTheTwoWizardItemsAndNoAddComponent)
{
    host.windowProperties = {{0, false}, {2, true}};
    Login(1);
    const std::unique_ptr<MainGui::MainToolBar> bar = Bar();
    // Level 1 with property 2 true: only the wizard pair, and the deal button opens it as a
    // split-button menu.
    EXPECT_EQ(texts(bar->DealMenu()->actions()), QStringList({"Use Wizard", "Don't Use Wizard"}));
    EXPECT_EQ(bar->DealButton()->menu(), bar->DealMenu());
    EXPECT_EQ(bar->DealButton()->popupMode(), QToolButton::MenuButtonPopup);
    // Below level 5 the add-component actions exist but are hidden.
    for (QAction* action : bar->AddComponentActions()->actions())
        EXPECT_FALSE(action->isVisible());
    EXPECT_EQ(bar->ButtonsGroup()->Orientation(), Qt::Horizontal);
    EXPECT_EQ(bar->LimitButton()->parentWidget(), bar->ButtonsGroup());
    bar->show();
    // Height is read after show, once the toolbar has laid itself out.
    EXPECT_EQ(bar->height(), 61);
    EXPECT_EQ(bar->DealButton()->text(), "Trade");
    EXPECT_EQ(bar->LevelButton()->text(), "Level");
    EXPECT_EQ(bar->LevelButton()->accessibleDescription(), "1");
}

TEST_F(ToolBarOverAHostTest, LevelFiveStacksLimitAndCloseAndKeepsThemDisabled)
{
    host.windowProperties = {{0, false}, {2, false}};
    // Starts at 4, so the group is first seen horizontal and the switch to 5 is observed.
    Login(4);
    const std::unique_ptr<MainGui::MainToolBar> bar = Bar();
    bar->show();
    QToolButton* limit = bar->LimitButton();
    QToolButton* close = bar->CloseButton();
    EXPECT_EQ(bar->ButtonsGroup()->Orientation(), Qt::Horizontal);
    SetLevel(5);
    // Fetched again after the level change, since level 5 swaps in a new group and the earlier
    // pointer would be the old one.
    MainGui::MainToolBarButtonsGroup* group = bar->ButtonsGroup();
    ASSERT_EQ(group->Orientation(), Qt::Vertical);
    EXPECT_EQ(limit->parentWidget(), group);
    EXPECT_EQ(close->parentWidget(), group);
    EXPECT_EQ(group->height(), 41);
    // Activating the layout and processing events puts final geometry in place before positions
    // are compared.
    group->layout()->activate();
    QApplication::processEvents();
    EXPECT_LT(close->geometry().top(), limit->geometry().top()) << "Close Position on top";
    // bottom() is inclusive, so one empty row between the buttons gives 1. For example, close
    // ending at row 19 and limit starting at 21 gives 21 - 19 - 1 = 1.
    EXPECT_EQ(limit->geometry().top() - close->geometry().bottom() - 1, 1) << "one pixel between";
    EXPECT_EQ(close->width(), limit->width());
    EXPECT_EQ(limit->iconSize(), QSize(12, 12));
    EXPECT_TRUE(shown(bar->AddComponentActions()));

    // At level 5, enabling the trade buttons still leaves limit, close and item 2 disabled.
    bar->SetTradeButtonsEnabled(true);
    QAction* change = withId(bar->DealMenu(), 2);
    ASSERT_NE(change, nullptr);
    EXPECT_FALSE(limit->isEnabled());
    EXPECT_FALSE(close->isEnabled());
    EXPECT_FALSE(change->isEnabled());

    // Back below level 5 the two sit side by side again and can be enabled.
    SetLevel(3);
    EXPECT_EQ(bar->ButtonsGroup()->Orientation(), Qt::Horizontal);
    EXPECT_EQ(limit->parentWidget(), bar->ButtonsGroup());
    // Back at level 3, the same call does enable them.
    bar->SetTradeButtonsEnabled(true);
    EXPECT_TRUE(limit->isEnabled());
    EXPECT_TRUE(change->isEnabled());
    for (QAction* action : bar->AddComponentActions()->actions())
        EXPECT_FALSE(action->isVisible());
}

TEST_F(ToolBarOverAHostTest, DealItemsSendTheirRequestsAndOnlyTradeItemsAreRemembered)
{
    host.windowProperties = {{0, false}, {2, false}};
    Login(1);
    const std::unique_ptr<MainGui::MainToolBar> bar = Bar();
    // The account offers instruments: the window enables the deal buttons.
    bar->SetTradeButtonsEnabled(true);
    // Only item 1 ends up stored: picking item 2 below sends its request but leaves both the
    // stored text and the selected item unchanged.
    const QByteArray stored = "<File Version=\"1\"><ToolbarOptions DealButtonSelectedItem=\"1\"/></File>";

    size_t mark = Mark();
    // Index 1 is item 1 here. It sends 16015 with the open flag, is written to the file, is
    // checked in the menu, and the button keeps "Trade".
    bar->OnDealActionTriggered(bar->DealMenu()->actions().at(1));
    EXPECT_EQ(RequestsSince(mark), std::vector<Request>({{16015, 0, 1, 0}}));
    EXPECT_EQ(ConfigText(), stored);
    EXPECT_TRUE(bar->DealMenu()->actions().at(1)->isChecked());
    EXPECT_EQ(bar->DealButton()->text(), "Trade");

    mark = Mark();
    bar->OnDealActionTriggered(withId(bar->DealMenu(), 2));
    EXPECT_EQ(RequestsSince(mark), std::vector<Request>({{16048, 0, 0, 0}}));
    EXPECT_EQ(ConfigText(), stored);
    EXPECT_EQ(bar->GetActionHandler()->GetSelectedItem(), 1);

    // The buttons: trade runs the remembered item; limit and close their requests, report the
    // dealing module's report dialog (5).
    mark = Mark();
    // Expected in order: limit sends 16014, close sends 16015 with the close flag, and trade (the
    // remembered item 1) sends 16015 with the open flag. The report click adds no request; it
    // opens dialog 5 on the host.
    QTest::mouseClick(bar->LimitButton(), Qt::LeftButton);
    QTest::mouseClick(bar->CloseButton(), Qt::LeftButton);
    QTest::mouseClick(bar->ReportButton(), Qt::LeftButton);
    bar->OnTradeButtonClicked();
    EXPECT_EQ(RequestsSince(mark), std::vector<Request>({{16014, 0, 0, 0}, {16015, 1, 0, 0}, {16015, 0, 1, 0}}));
    EXPECT_EQ(host.dialogs, std::vector<int>({5}));
    EXPECT_TRUE(notices.isEmpty());
}

TEST_F(ToolBarOverAHostTest, RequestsWithoutAnAccountShowTheReportBoxAndSendNothing)
{
    host.windowProperties = {{0, false}, {2, false}};
    // No Login, so the accounts client has no account. Each of the four calls shows one report
    // notice and sends nothing.
    const std::unique_ptr<MainGui::MainToolBar> bar = Bar();
    SetLevel(1);
    const size_t mark = Mark();
    bar->OnTradeButtonClicked();
    bar->OnLimitButtonClicked();
    bar->OnCloseButtonClicked();
    bar->OnDealActionTriggered(withId(bar->DealMenu(), 2));
    EXPECT_TRUE(RequestsSince(mark).empty());
    // "Report", in the accounts client's texts.
    EXPECT_EQ(notices, QStringList({"<ma0109>", "<ma0109>", "<ma0109>", "<ma0109>"}));
}

TEST_F(ToolBarOverAHostTest, TradeButtonRunsItemZeroWhileTheDealingWindowKeepsItsWizard)
{
    // Remembered "Don't Use Wizard"; the component answers nothing, then property 0 true. Each
    // login gets a toolbar of its own, as the Home page's desktop does.
    WriteConfig("<File Version=\"1\"><ToolbarOptions DealButtonSelectedItem=\"2\"/></File>");
    // Two passes. The first uses an empty map, which reads both properties as true. The second
    // uses property 0 true and 2 false. In both, the stored item 2 stays selected while the
    // current item is 0, so Trade sends 16015 with the open flag.
    for (const std::map<int, bool>& properties : {std::map<int, bool> {}, std::map<int, bool> {{0, true}, {2, false}}}) {
        host.windowProperties = properties;
        Login(1);
        const std::unique_ptr<MainGui::MainToolBar> bar = Bar();
        EXPECT_EQ(bar->GetActionHandler()->GetSelectedItem(), 2);
        EXPECT_EQ(bar->GetActionHandler()->GetCurrentItem(), 0);
        EXPECT_EQ(bar->DealButton()->text(), "Trade");
        const size_t mark = Mark();
        bar->OnTradeButtonClicked();
        EXPECT_EQ(RequestsSince(mark), std::vector<Request>({{16015, 0, 1, 0}}));
        // Logout at the end of each pass, so the next pass's Login and toolbar start afresh.
        Logout();
    }
}

TEST_F(ToolBarOverAHostTest, DealMenuFollowsBothPropertiesOfTheDealingWindow)
{
    struct Case {
        std::map<int, bool> properties;
        QStringList items;
        bool hasMenu;
    };
    // The cases run in order against one toolbar, so each one's menu is built from the menu the
    // case before left.
    const Case cases[] = {
        {{{0, false}, {2, true}}, {"Use Wizard", "Don't Use Wizard"}, true},
        {{{0, true}, {2, false}}, {"-", "Change Position"}, true},
        // Items that come back are appended: the wizard pair now follows "Change Position".
        {{{0, false}, {2, false}}, {"-", "Change Position", "Use Wizard", "Don't Use Wizard"}, true},
        {{{0, false}, {2, true}}, {"Use Wizard", "Don't Use Wizard"}, true},
        {{{0, true}, {2, true}}, {}, false},
        // A component that does not know its properties: both read as true.
        {{}, {}, false},
    };
    Login(1);
    const std::unique_ptr<MainGui::MainToolBar> bar = Bar();
    int level = 1;
    for (const Case& c : cases) {
        host.windowProperties = c.properties;
        // Flips between 1 and 2, starting from Login's level 1, so every case is a real level
        // change that rebuilds the menu.
        level = level == 1 ? 2 : 1;
        SetLevel(level);
        EXPECT_EQ(bar->LevelButton()->accessibleDescription(), QString::number(level));
        EXPECT_EQ(texts(bar->DealMenu()->actions()), c.items) << c.items.join(',').toStdString();
        EXPECT_EQ(bar->DealButton()->menu() != nullptr, c.hasMenu);
        // An empty menu drops the button's menu and its popup mode goes back to DelayedPopup; any
        // item keeps MenuButtonPopup.
        EXPECT_EQ(bar->DealButton()->popupMode(),
                  c.items.isEmpty() ? QToolButton::DelayedPopup : QToolButton::MenuButtonPopup);
        if (QAction* change = withId(bar->DealMenu(), 2)) {
            // "Change Position" appears only in some cases; when it does, it is not checkable.
            EXPECT_FALSE(change->isCheckable());
        }
    }
}

TEST_F(ToolBarOverAHostTest, FindButtonNamesTheButtonsOfEachKind)
{
    Login(1);
    const std::unique_ptr<MainGui::MainToolBar> bar = Bar();
    // Kinds 0, 4 and 6 name no button. Kinds 1 and 2 both give the deal button, 3 gives limit and
    // 5 gives add component.
    const std::pair<int, QToolButton*> cases[] = {
        {0, nullptr}, {1, bar->DealButton()}, {2, bar->DealButton()}, {3, bar->LimitButton()},
        {4, nullptr}, {5, bar->AddComponentButton()}, {6, nullptr},
    };
    for (const auto& [kind, button] : cases)
        EXPECT_EQ(bar->FindButton(kind), static_cast<QWidget*>(button)) << kind;
    EXPECT_EQ(bar->FindButton(1)->objectName(), "dealButton");
    EXPECT_EQ(bar->FindButton(3)->objectName(), "changeButton");
    EXPECT_EQ(bar->FindButton(5)->objectName(), "addComponentButton");
}

TEST_F(ToolBarOverAHostTest, StoredDealItemDecidesTheTradeButton)
{
    struct Case {
        QByteArray stored;
        int item;
        QString text;
        int request;
    };
    // Each case writes its value, builds a fresh handler over the same host and presses Trade
    // once: item 1 sends 16015, item 2 sends 16048, and every fallback to item 0 sends 16015.
    const Case cases[] = {
        {"1", 1, "Trade", 16015},
        {"2", 2, "Change Position", 16048},
        // Outside the three items: the default.
        {"5", 0, "Trade", 16015},
        {"-1", 0, "Trade", 16015},
        {"x", 0, "Trade", 16015},
    };
    host.windowProperties = {{0, false}, {2, false}};
    Login(1);
    for (const Case& c : cases) {
        WriteConfig("<File Version=\"1\"><ToolbarOptions DealButtonSelectedItem=\"" + c.stored + "\"/></File>");
        // Made after the write, so the item it reports comes from the file this case just wrote.
        Gui::MainWindowActionHandler handler(host, nullptr);
        EXPECT_EQ(handler.GetSelectedItem(), c.item) << c.stored.constData();
        const size_t mark = Mark();
        handler.OnTradeButton();
        const auto sent = RequestsSince(mark);
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0].id, c.request);
    }
    // The toolbar reads the same.
    WriteConfig("<File Version=\"1\"><ToolbarOptions DealButtonSelectedItem=\"2\"/></File>");
    // Built without Bar(); OnLevelChanged(0, 1) lays it out, and the button takes the stored
    // item's text and tooltip.
    MainGui::MainToolBar bar(host, nullptr);
    bar.OnLevelChanged(0, 1);
    EXPECT_EQ(bar.DealButton()->text(), "Change Position");
    EXPECT_EQ(bar.DealButton()->toolTip(), "Change Position");
}

// A level menu row puts the number and the word "Level" in the order of the interface language's
// row text; a screen reader reads them in the same order.
TEST_F(ToolBarOverAHostTest, LevelRowsOrderTheNumberAndTheWordAsTheLanguageDoes)
{
    struct Case {
        const char* rowText;
        QStringList labels; // the row's labels left to right, the icons left out
        const char* name;
    };
    // "%1" marks the number's place. Labels follow the row text left to right, and the name
    // replaces %1 with the number: "Niveau %1 !" gives Niveau, 2, ! and "Niveau 2 !".
    const Case cases[] = {
        {"%1 Level", {"levelNumber:2", "levelLabel:Level"}, "2 Level"},
        {"Уровень %1", {QString::fromUtf8("levelLabel:Уровень"), "levelNumber:2"}, "Уровень 2"},
        {"Niveau %1 !", {"levelLabel:Niveau", "levelNumber:2", "levelLabel:!"}, "Niveau 2 !"},
        // A row text without the number's place: the word after the number.
        {"Level", {"levelNumber:2", "levelLabel:Level"}, "2 Level"},
        {"%1", {"levelNumber:2"}, "2"},
    };
    for (const Case& c : cases) {
        QMenu menu;
        // Level 2 with number text "2". The action's data must come back as 2 and its text must
        // equal the row's accessible name.
        QWidgetAction* action = MainGui::AddLevelMenuItem(host, 2, QString(), QStringLiteral("2"), QString::fromUtf8(c.rowText),
                                                          QString(), QStringLiteral("hint"), nullptr, &menu);
        QWidget* row = action->defaultWidget();
        QStringList labels;
        // Collects the row's non-empty labels other than levelHint as objectName:text, so icons
        // and the hint do not count.
        for (int i = 0; i < row->layout()->count(); ++i)
            if (auto* label = qobject_cast<QLabel*>(row->layout()->itemAt(i)->widget());
                label && label->objectName() != QLatin1String("levelHint") && !label->text().isEmpty())
                labels << label->objectName() + QLatin1Char(':') + label->text();
        EXPECT_EQ(labels, c.labels) << c.rowText;
        EXPECT_EQ(row->accessibleName(), QString::fromUtf8(c.name)) << c.rowText;
        EXPECT_EQ(action->text(), QString::fromUtf8(c.name)) << c.rowText;
        EXPECT_EQ(action->data().toInt(), 2);
    }
}

// The component actions over a host of the test's own: the dealing window is what the host's
// lookup finds at the time.
TEST(ComponentActionsTest, DealingWindowIsLookedUpAgainWhileItIsMissing)
{
    FakeActionsHost host;
    // The levels manager starts at level 3, where the candle step sends its code 12.
    host.levels = std::make_shared<levels::LevelsManager>(std::make_shared<main::MainPropertyProviderFactory>(), 3);
    MainGui::ComponentActions actions(host);
    // No dealing window yet: the step still goes out, with target 0.
    actions.OnDrawCandleGraphics();
    ASSERT_EQ(host.actions.size(), 1u);
    EXPECT_EQ(host.actions.back().target, 0);
    // Once the host has a window, each later call looks it up again and targets kWindow.
    host.dealingWindow = kWindow;
    actions.OnDrawCandleGraphics();
    actions.OnDrawCandleGraphics();
    ASSERT_EQ(host.actions.size(), 3u);
    EXPECT_EQ(host.actions[1].target, kWindow);
    EXPECT_EQ(host.actions[2].target, kWindow);
    EXPECT_EQ(host.actions[2].code, 12);
}

// The handler over the same host: while connected, a chart button that is pressed in and a
// choice in the add-component menu reach the component actions; an element the window does not
// hold is left out, and nothing reaches them once the handler is cut.
TEST(ComponentActionsTest, TheHandlerPassesPressedInButtonsAndMenuChoicesOnlyWhileConnected)
{
    ensureApplication();
    FakeActionsHost host;
    // Level 2: the news press sends, and the menu choice sends nothing until the level becomes 5.
    host.levels = std::make_shared<levels::LevelsManager>(std::make_shared<main::MainPropertyProviderFactory>(), 2);
    host.dealingWindow = kWindow;
    MainGui::ComponentActions actions(host);
    host.componentActions = &actions;
    QPushButton news;
    news.setCheckable(true);
    // Only element 2 is held; the candle element 5 is absent and is left out.
    host.elements[2] = &news; // the candle button (5) is not there
    QMenu menu;
    QAction* chart = menu.addAction(QStringLiteral("Chart"));
    host.menu = &menu;

    BrisoltEventHandler handler;
    handler.Connect(host);
    EXPECT_TRUE(handler.IsConnected());
    news.click(); // pressed in
    news.click(); // released: nothing
    emit menu.triggered(chart); // at level 2: nothing
    host.levels->SetLevel(5);
    emit menu.triggered(chart);
    ASSERT_EQ(host.actions.size(), 2u);
    // The news press arrives as 0 here, where no index was set on these actions, and the level-5
    // menu choice arrives as 22.
    EXPECT_EQ(host.actions[0].code, 0);
    EXPECT_EQ(host.actions[1].code, 22);

    // After Disconnect nothing reaches the actions, not even the news press at level 2 that sent
    // before.
    handler.Disconnect();
    host.levels->SetLevel(2);
    news.click();
    emit menu.triggered(chart);
    EXPECT_FALSE(handler.IsConnected());
    EXPECT_EQ(host.actions.size(), 2u);
}

// ---- the groups and pieces ----------------------------------------------------------------------

class FixedHintButton : public QAbstractButton {
public:
    // Gives a test-chosen size hint and paints nothing, so group sizes can be checked with known
    // numbers.
    FixedHintButton(const QSize& hint, QWidget* parent = nullptr) : QAbstractButton(parent), m_hint(hint) {}
    QSize sizeHint() const override { return m_hint; }

protected:
    // QAbstractButton's paintEvent is pure virtual, so an empty override is needed to instantiate
    // the class.
    void paintEvent(QPaintEvent*) override {}

private:
    QSize m_hint;
};

TEST(ToolbarGroupsTest, HorizontalHintIsTheSumOfTheButtonsWithoutSpacing)
{
    ensureApplication();
    QToolBar bar;
    bar.setIconSize(QSize(32, 32));
    MainGui::MainToolBarButtonsGroup* group = MainGui::MainToolBarButtonsGroup::Create(Qt::Horizontal, &bar);
    // The layout has spacing 6, yet the hint is 80 + 95 = 175 wide, so the group's hint leaves the
    // spacing out. The height 54 goes with icon size 32.
    EXPECT_EQ(group->ButtonSpacing(), 6);
    EXPECT_EQ(group->height(), 54);
    group->AddButton(new FixedHintButton(QSize(80, 54)));
    group->AddButton(new FixedHintButton(QSize(95, 54)));
    EXPECT_EQ(group->sizeHint(), QSize(175, 54));
    EXPECT_EQ(group->layout()->spacing(), 6);
}

TEST(ToolbarGroupsTest, RecreateMovesTheRibbonButtonsInOrder)
{
    ensureApplication();
    QToolBar bar;
    bar.setIconSize(QSize(32, 32));
    // Orientation 0 makes a horizontal group, as the first button's GetOrientation shows.
    MainGui::MainToolBarButtonsGroup* horizontal = MainGui::MainToolBarButtonsGroup::Create(0, &bar);
    auto* first = new Gui::RibbonToolButton;
    first->setText("Change Limits");
    auto* second = new Gui::RibbonToolButton;
    second->setText("Close Position");
    horizontal->AddButton(first);
    horizontal->AddButton(second);
    EXPECT_EQ(first->iconSize(), QSize(32, 32));
    EXPECT_EQ(first->GetOrientation(), Qt::Horizontal);

    // Recreate moves the buttons into a new group in order. The caller deletes the old group
    // afterwards, and the buttons outlive it because they were moved.
    MainGui::MainToolBarButtonsGroup* vertical = MainGui::MainToolBarButtonsGroup::Recreate(horizontal, Qt::Vertical, &bar);
    delete horizontal;
    EXPECT_EQ(vertical->Orientation(), Qt::Vertical);
    EXPECT_EQ(vertical->height(), 41);
    EXPECT_EQ(vertical->layout()->spacing(), 1);
    ASSERT_EQ(vertical->layout()->count(), 2);
    EXPECT_EQ(vertical->layout()->itemAt(0)->widget(), first);
    EXPECT_EQ(vertical->layout()->itemAt(1)->widget(), second);
    // In the vertical group, icons shrink to 12x12 and each button's width equals the group's hint
    // width.
    for (Gui::RibbonToolButton* button : {first, second}) {
        EXPECT_EQ(button->iconSize(), QSize(12, 12));
        EXPECT_EQ(button->GetOrientation(), Qt::Vertical);
        EXPECT_EQ(button->width(), vertical->sizeHint().width());
    }
    // And back: the fixed width goes, the height is the group's.
    MainGui::MainToolBarButtonsGroup* again = MainGui::MainToolBarButtonsGroup::Recreate(vertical, Qt::Horizontal, &bar);
    delete vertical;
    // Back in a horizontal group, the width limit goes back to QWIDGETSIZE_MAX and the height to
    // the group's 54.
    EXPECT_EQ(first->maximumWidth(), QWIDGETSIZE_MAX);
    EXPECT_EQ(first->height(), 54);
    EXPECT_EQ(again->layout()->itemAt(1)->widget(), second);
}

TEST(ToolbarGroupsTest, SeparatorIsThirteenWideAndPaintsItsImageCentred)
{
    ensureApplication();
    MainGui::MainToolBarSeparator separator;
    // Asked for 40 wide, the separator stays 13.
    separator.resize(40, 80);
    EXPECT_EQ(separator.width(), 13);
    const QPixmap image(QStringLiteral(":/ToolBarSeparator.png"));
    ASSERT_FALSE(image.isNull());
    QImage shot = separator.grab().toImage();
    // Nothing above the centred image, something in its middle row.
    const int top = (80 - image.height()) / 2;
    const int left = (13 - image.width()) / 2;
    EXPECT_GT(top, 0);
    bool paintedAbove = false;
    for (int x = 0; x < 13; ++x)
        paintedAbove = paintedAbove || shot.pixelColor(x, top - 1) != separator.palette().color(QPalette::Window);
    EXPECT_FALSE(paintedAbove);
    EXPECT_EQ(shot.pixelColor(left, 40).rgb(), QColor(image.toImage().pixel(0, image.height() / 2)).rgb());
}

TEST(ToolbarGroupsTest, StyledRibbonButtonHandsItsStyleBackBeforeItGoes)
{
    ensureApplication();
    // A QPointer reads null once its object is deleted, so the check after deleting the button
    // shows the style went with it.
    QPointer<QStyle> style = new GuiStyles::RibbonToolButtonProxyStyle;
    MainGui::StyledRibbonButton* button = MainGui::CreateStyledRibbonButton(style, nullptr);
    EXPECT_EQ(button->style(), style.data());
    delete button;
    EXPECT_TRUE(style.isNull());
}

} // namespace

namespace {

// Every link of the main module goes through the one link helper, which opens only web and mail
// addresses; a direct call to the desktop would skip it.
TEST(LinksTest, NoCodeOfTheModuleOpensAnAddressPastTheLinkHelper)
{
    // Scans every .cpp and .h under the brisolt sources, skipping paths containing /tests/, for
    // the literal text QDesktopServices::openUrl. The match is textual, so a mention in a comment
    // counts too. Each matching file is listed in the failure message.
    QStringList direct;
    QDirIterator it(QStringLiteral(QUILL_SOURCE_DIR "/brisolt"), {QStringLiteral("*.cpp"), QStringLiteral("*.h")},
                    QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        if (path.contains(QLatin1String("/tests/")))
            continue;
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
        if (file.readAll().contains("QDesktopServices::openUrl"))
            direct << path;
    }
    EXPECT_TRUE(direct.isEmpty()) << direct.join(QLatin1Char('\n')).toStdString();
}

} // namespace
