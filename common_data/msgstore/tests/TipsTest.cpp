// Tips: the fourteen tips of the main window's factory, the tip request at its raw offsets,
// anchors checked by kind, the tips manager's listing by level, and the tips window events.
#include "common_data/msgstore/tests/FakeStoreBus.h"

#include "common_data/Levels/Levels.h"
#include "common_data/msgstore/BaseTipsManager.h"
#include "common_data/msgstore/ObjectWindow.h"
#include "common_data/msgstore/TipsWindowClient.h"

#include <gtest/gtest.h>

#include <QPushButton>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWidget>

using namespace fake;

namespace {

// Same fixture as the message tests: this test's bus is made current before the module is attached
// and cleared at teardown, and the bus outlives the module.
class TipsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Bus::Current() = &bus;
        module.Attach(&Bus::Callback, CORE, 0x55);
        module.SetIdentity(IDENTITY);
    }
    void TearDown() override { Bus::Current() = nullptr; }

    Bus bus;
    fake::Module module;
};

// Each kind maps to a text id, a style, a pointer type and an offset. Kinds 3, 15 and -1 fall back
// to the plain tip: empty text, style 0 and pointer type 6.
TEST_F(TipsTest, FactoryTipsTable)
{
    struct Case {
        int kind;
        const char* textId; // null: the plain tip
        int style;
        int pointerType;
        QPoint offset;
    };
    const std::vector<Case> cases {
        {0, "ma0332", 3, 2, {0, 0}},   {1, "ma0331", 1, 0, {0, 0}},   {2, "ma0342", 2, 1, {-2, -5}},
        {4, "ma0333", 1, 0, {0, 0}},   {5, "ma1202", 2, 3, {0, 1}},   {6, "ma1201", 3, 1, {0, -5}},
        {7, "G0230", 4, 2, {0, 1}},    {8, "ma0334", 1, 1, {0, -5}},  {9, "ma1203", 2, 3, {0, 1}},
        {10, "ma0344", 4, 0, {0, 0}},  {11, "ma1204", 3, 1, {0, -5}}, {12, "ma0340", 1, 0, {0, 0}},
        {13, "ma0341", 2, 0, {0, 0}},  {14, "G0231", 3, 2, {0, 1}},   {3, nullptr, 0, 6, {0, 0}},
        {15, nullptr, 0, 6, {0, 0}},   {-1, nullptr, 0, 6, {0, 0}},
    };
    // Without a translation service a text id is its own text, which shows the id used.
    auto factory = MsgGui::CreateTipFactory(&module);
    QObject anchor;
    QObject view;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        // Every tip keeps the anchor, view and anchor kind it was given, whatever its kind.
        const MsgGui::TipItem item = factory->Create(c.kind, &anchor, &view, 1);
        EXPECT_EQ(item.text, c.textId ? QString::fromLatin1(c.textId) : QString());
        EXPECT_EQ(item.style, c.style);
        EXPECT_EQ(item.pointerType, c.pointerType);
        EXPECT_EQ(item.offset, c.offset);
        EXPECT_EQ(item.anchor, &anchor);
        EXPECT_EQ(item.view, &view);
        EXPECT_EQ(item.anchorKind, 1);
    }
    // Every "ma" text has its English default; the "G" texts have none here.
    const auto& defaults = MsgGui::tipDefaultTexts();
    // Exactly 12 defaults exist, one for each of the twelve "ma" ids in the table above.
    EXPECT_EQ(defaults.size(), 12u);
    for (const Case& c : cases) {
        if (!c.textId)
            continue;
        const bool listed = std::any_of(defaults.begin(), defaults.end(),
                                        [&](const auto& entry) { return qstrcmp(entry.first, c.textId) == 0; });
        // An id has a default exactly when it starts with 'm'.
        EXPECT_EQ(listed, c.textId[0] == 'm') << c.textId;
    }
}

// Arguments map to the 56-byte record like this: anchor at 0, 1 at 8, 260 and 200 at 12 and 16,
// style 3 at 20, a text pointer at 24 and the text length at 32. Then come 2 at 36, view at 40,
// and the offset's x and y at 48 and 52.
TEST_F(TipsTest, TipRequestAtItsOffsets)
{
    Msg::TipsWindowClient client(&module);
    QObject anchor;
    QObject view;
    bus.storeAnswer = 0x2a;
    EXPECT_EQ(client.ShowTip(QStringLiteral("Hello"), 3, 260, 200, &anchor, 1, &view, 2, QPoint(-2, -5)), 0x2a);
    EXPECT_EQ(client.ShowTip(QString(), 0, 10, 20, &anchor, 0, nullptr, 6, QPoint()), 0x2a);
    const auto tips = bus.SentWith(MSG_TIP_CREATE);
    ASSERT_EQ(tips.size(), 2u);
    const QByteArray& r = tips[0].record;
    ASSERT_EQ(r.size(), 56);
    EXPECT_EQ(tips[0].target, STORE);
    EXPECT_EQ(at<intptr_t>(r, 0), intptr_t(&anchor));
    EXPECT_EQ(at<int32_t>(r, 8), 1);
    EXPECT_EQ(at<int32_t>(r, 12), 260);
    EXPECT_EQ(at<int32_t>(r, 16), 200);
    EXPECT_EQ(at<int32_t>(r, 20), 3);
    EXPECT_NE(at<intptr_t>(r, 24), 0);
    // "Hello" is counted in 16-bit units with its terminator, 5 + 1 = 6, which is also why the
    // text is 12 bytes.
    EXPECT_EQ(at<int32_t>(r, 32), 6);
    EXPECT_EQ(at<int32_t>(r, 36), 2);
    EXPECT_EQ(at<intptr_t>(r, 40), intptr_t(&view));
    EXPECT_EQ(at<int32_t>(r, 48), -2);
    EXPECT_EQ(at<int32_t>(r, 52), -5);
    EXPECT_EQ(tips[0].text, QByteArray("H\0e\0l\0l\0o\0\0\0", 12));

    const QByteArray& empty = tips[1].record;
    // An empty text sends a null pointer and a length of 0, and a null view becomes 0 at offset
    // 40.
    EXPECT_EQ(at<intptr_t>(empty, 24), 0);
    EXPECT_EQ(at<int32_t>(empty, 32), 0);
    EXPECT_EQ(at<int32_t>(empty, 36), 6);
    EXPECT_EQ(at<intptr_t>(empty, 40), 0);

    // Without an account the store refuses and nothing is written into the answer.
    bus.accountOpen = false;
    EXPECT_EQ(client.ShowTip(QStringLiteral("x"), 1, 1, 1, &anchor, 0, nullptr, 0, QPoint()), 0);
    // GetTipsCount also reports 0 when the store refuses.
    EXPECT_EQ(client.GetTipsCount(), 0);
    bus.accountOpen = true;
    bus.storeAnswer = 4;
    EXPECT_EQ(client.GetTipsCount(), 4);
    // The count request carries 0 as its first argument.
    EXPECT_EQ(bus.SentWith(MSG_TIP_GET_COUNT).back().first, 0);
}

// ShowTipWindows and HideTipWindows fire the tips event on the bus rather than sending a request.
// A fire result of -1 turns their return value from 0 into 1.
TEST_F(TipsTest, ShowAndHideFireTheTipsEvent)
{
    Msg::TipsWindowClient client(&module);
    EXPECT_EQ(client.ShowTipWindows(), 0);
    EXPECT_EQ(client.HideTipWindows(), 0);
    bus.fireResult = -1;
    EXPECT_EQ(client.HideTipWindows(), 1);
    ASSERT_EQ(bus.fired.size(), 3u);
    // Packed fields are copied out before comparing: a reference to one may be misaligned.
    EXPECT_EQ(int(bus.fired[0].code), EVT_SHOW_TIPS);
    EXPECT_EQ(int(bus.fired[1].code), EVT_HIDE_TIPS);
    // Every firing carries the same handle, identity, module and name, and no data.
    for (const FXEvent& e : bus.fired) {
        EXPECT_EQ(intptr_t(e.eventHandle), EVENT_HANDLE);
        EXPECT_EQ(intptr_t(e.identity), IDENTITY);
        EXPECT_EQ(intptr_t(e.module), intptr_t(&module));
        EXPECT_EQ(fieldText(e.name, sizeof e.name), QStringLiteral("Tips window event"));
        EXPECT_EQ(intptr_t(e.data), 0);
    }
    // One handle lookup serves every firing.
    EXPECT_EQ(bus.SentWith(MSG_GET_EVENT_HANDLE).size(), 1u);
    EXPECT_EQ(bus.SentWith(MSG_FIRE_EVENT)[0].first, EVENT_HANDLE);
}

// Each tips code raises its own signal. A closed-tip event from another identity, or a
// message-window code, raises nothing, and a null event raises nothing either.
TEST_F(TipsTest, TipsEventsTable)
{
    struct Case {
        int code;
        bool ours;
        const char* expected;
    };
    const std::vector<Case> cases {
        {EVT_SHOW_TIPS, true, "show"}, {EVT_HIDE_TIPS, true, "hide"}, {EVT_MOVE_TIPS, true, "move"},
        {EVT_TIP_CLOSED, true, "closed"}, {EVT_TIP_CLOSED, false, ""}, {EVT_SHOW_MESSAGE_WINDOW, true, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        Msg::TipsWindowClient client(&module);
        std::string got;
        auto note = [&](const char* what) { return [&, what](const FXEvent*) { got += what; }; };
        QObject::connect(&client, &Msg::TipsWindowClient::ShowTipsWindowsSignal, note("show"));
        QObject::connect(&client, &Msg::TipsWindowClient::HideTipWindowsSignal, note("hide"));
        QObject::connect(&client, &Msg::TipsWindowClient::MoveTipWindowsSignal, note("move"));
        QObject::connect(&client, &Msg::TipsWindowClient::OnHideTipsWindowSignal, note("closed"));
        FXEvent event = eventFor(module, c.code);
        if (!c.ours)
            event.identity = OTHER_IDENTITY;
        client.OnEvent(&event);
        client.OnEvent(nullptr);
        EXPECT_EQ(got, c.expected);
    }
}

// Hands out default property providers, so a LevelsManager can be built without any real
// properties.
class NoProperties : public levels::BasePropertyProviderFactory {
public:
    levels::BasePropertyProvider* CreateLevelProvider(int) override { return new levels::BasePropertyProvider; }
    levels::BasePropertyProvider* CreateModuleProvider() override { return new levels::BasePropertyProvider; }
};

// Returns a preset tip list for any level and records each level it is asked for, so the test
// controls what the base manager gets.
class ListedTips : public MsgGui::BaseTipsManager {
public:
    using BaseTipsManager::BaseTipsManager;
    std::vector<MsgGui::TipItem> GetTipsForLevel(int level) override
    {
        levelsAsked.push_back(level);
        return tips;
    }
    std::vector<MsgGui::TipItem> tips;
    std::vector<int> levelsAsked;
};

TEST_F(TipsTest, ManagerSendsOneRequestPerTipWithAFittingAnchor)
{
    // The 3 passed here is the only level the manager then asks for.
    auto levels = std::make_shared<levels::LevelsManager>(std::make_shared<NoProperties>(), 3);
    module.RegisterService(SERVICE_LEVELS, levels);
    auto client = std::make_shared<Msg::TipsWindowClient>(&module);
    ListedTips manager(&module, client);

    // An empty tip list sends no tip request.
    manager.ShowTips(nullptr);
    EXPECT_EQ(manager.levelsAsked, std::vector<int>({3}));
    EXPECT_TRUE(bus.SentWith(MSG_TIP_CREATE).empty()); // empty list: nothing sent

    QPushButton button;
    QQmlEngine engine;
    QQmlComponent component(&engine);
    component.setData("import QtQuick\nItem { width: 40; height: 20 }", QUrl());
    std::unique_ptr<QObject> item(component.create());
    ASSERT_TRUE(qobject_cast<QQuickItem*>(item.get()));
    auto factory = MsgGui::CreateTipFactory(&module);
    manager.tips = {
        factory->Create(0, &button, nullptr, 0),    // widget as widget: sent
        factory->Create(1, &button, nullptr, 1),    // widget declared as QML item: skipped
        factory->Create(2, item.get(), nullptr, 1), // QML item: sent
        factory->Create(4, item.get(), nullptr, 0), // QML item declared as widget: skipped
        factory->Create(5, nullptr, nullptr, 0),    // no anchor: skipped
    };
    manager.ShowTips(nullptr);
    const auto tips = bus.SentWith(MSG_TIP_CREATE);
    ASSERT_EQ(tips.size(), 2u);
    EXPECT_EQ(at<intptr_t>(tips[0].record, 0), intptr_t(&button));
    EXPECT_EQ(at<int32_t>(tips[0].record, 8), 0);
    // The first tip goes out with 260 and 200 at offsets 12 and 16, and with style 3, the style
    // kind 0 had in the factory table.
    EXPECT_EQ(at<int32_t>(tips[0].record, 12), 260);
    EXPECT_EQ(at<int32_t>(tips[0].record, 16), 200);
    EXPECT_EQ(at<int32_t>(tips[0].record, 20), 3);
    EXPECT_EQ(at<intptr_t>(tips[1].record, 0), intptr_t(item.get()));
    EXPECT_EQ(at<int32_t>(tips[1].record, 8), 1);
    // The QML tip carries kind 2's x offset of -2.
    EXPECT_EQ(at<int32_t>(tips[1].record, 48), -2);
}

TEST_F(TipsTest, AnchorsMapToTheScreen)
{
    QWidget window;
    window.setGeometry(100, 50, 300, 200);
    QPushButton* button = new QPushButton(&window);
    button->setGeometry(10, 20, 30, 40);
    auto widget = MsgGui::CreateObjectWindow(button, 0, nullptr, nullptr);
    ASSERT_TRUE(widget);
    // A widget anchor reports its geometry relative to its parent, exactly as it was set.
    EXPECT_EQ(QRect(widget->X(), widget->Y(), widget->Width(), widget->Height()), QRect(10, 20, 30, 40));
    EXPECT_EQ(widget->MapToGlobal(QPoint(1, 2)), button->mapToGlobal(QPoint(1, 2)));

    QQuickWidget* view = new QQuickWidget(&window);
    view->setGeometry(5, 6, 200, 100);
    view->setSource(QUrl());
    QQmlComponent component(view->engine());
    component.setData("import QtQuick\nItem { x: 7.6; y: 8; width: 20.9; height: 10 }", QUrl());
    QQuickItem* item = qobject_cast<QQuickItem*>(component.create());
    ASSERT_TRUE(item);
    item->setParentItem(view->quickWindow()->contentItem());
    auto qml = MsgGui::CreateObjectWindow(item, 1, &window, view);
    ASSERT_TRUE(qml);
    // The QML item's fractional geometry is cut down to integers: 7.6 gives an x of 7 and 20.9 a
    // width of 20.
    EXPECT_EQ(QRect(qml->X(), qml->Y(), qml->Width(), qml->Height()), QRect(7, 8, 20, 10));
    // Mapping (1, 1) lands on view point (9, 9), which means x 7.6 + 1 is rounded up, whereas X()
    // dropped the fraction.
    EXPECT_EQ(qml->MapToGlobal(QPoint(1, 1)), view->mapToGlobal(QPoint(9, 9)));
    // Anchor kind 2 produces no window.
    EXPECT_FALSE(MsgGui::CreateObjectWindow(&window, 2, nullptr, nullptr));
    // setParentItem sets only the visual parent, not a QObject owner, so the created item is
    // deleted here by hand.
    delete item;
}

} // namespace
