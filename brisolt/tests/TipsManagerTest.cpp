// The main window's tips and message managers over a full Home desktop: which elements the tips
// of each trader level point at, the tip requests and message pop-ups the store receives (read
// back as raw bytes) and the status bar's message title.
#include "HomeDesktopFixture.h"

#include "brisolt/Brisolt.h"
#include "brisolt/hints/TipsLayout.h"
#include "brisolt/hints/TipsManager.h"
#include "brisolt/frames/MainTabPage.h"
#include "brisolt/frames/NativeFrameWidget.h"
#include "brisolt/frames/TablesController.h"
#include "brisolt/module/BrisoltHost.h"
#include "brisolt/toolbar/MainToolBar.h"
#include "brisolt/window/MainWindow.h"
#include "brisolt/window/MessageManager.h"
#include "brisolt/window/StatusBar.h"
#include "common_data/CoreMessages.h"
#include "common_data/Levels/Levels.h"
#include "common_data/SharedHelpers.h"
#include "brisolt/forms/FormDialogs.h"
#include "common_data/msgstore/MessageStoreMessages.h"
#include "stand_ins/frames/FrameResponder.h"
#include "terminal/core/Core.h"
#include "terminal/docs/CoreServices.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QPushButton>
#include <QQuickItem>
#include <QTabBar>
#include <QTemporaryDir>

#include <cstring>
#include <memory>

namespace {

// The chart's corner elements, as the chart component puts them on.
constexpr std::initializer_list<const char*> kCornerElements = {
    "addIndicatorElement", "showNewsElement", "showModernGraphElement", "createHLineElement", "createLineElement"};

template <typename T>
T readAt(const QByteArray& bytes, int offset)
{
    T value {};
    if (offset + int(sizeof(T)) <= bytes.size())
        std::memcpy(&value, bytes.constData() + offset, sizeof(T));
    return value;
}

intptr_t addressOf(const void* object) { return reinterpret_cast<intptr_t>(object); }

// A request the store received: its raw bytes and, for a tip, its text.
struct StoreRequest {
    int id;
    QByteArray bytes;
    QString text;
};

class TipsManagerTest : public HomeDesktopFixture {
protected:
    TipsManagerTest() : HomeDesktopFixture({}) {}

    // The message store: records what it is asked and answers from the test's unread count.
    int Store(int id, intptr_t first, intptr_t second) override
    {
        StoreRequest request {id, {}, {}};
        switch (id) {
        case MSG_TIP_CREATE:
            request.bytes = QByteArray(reinterpret_cast<const char*>(first), sizeof(TipRequest));
            if (const intptr_t text = readAt<intptr_t>(request.bytes, 24))
                request.text = QString::fromUtf16(reinterpret_cast<const char16_t*>(text),
                                                  readAt<int32_t>(request.bytes, 32) - 1);
            break;
        case MSG_MESSAGE_POPUP:
            request.bytes = QByteArray(reinterpret_cast<const char*>(first), sizeof(MessagePopupRequest));
            // What the status bar reads while the pop-up is being made.
            request.text = View() ? View()->messageTitle() : QString();
            break;
        case MSG_MESSAGE_LIST_OPEN:
            request.bytes = QByteArray(reinterpret_cast<const char*>(first), sizeof(intptr_t));
            break;
        case MSG_STORE_GET_COUNT:
            if (second)
                { const int32_t answer = unread; std::memcpy(reinterpret_cast<void*>(second), &answer, sizeof answer); }
            return 0;
        case MSG_STORE_READ_ALL: {
            auto* batch = reinterpret_cast<MessageBatch*>(first);
            auto* records = reinterpret_cast<MsgStoreMessage*>(batch->items);
            for (int i = 0; i < batch->count; ++i) {
                records[i].id = 100 + i;
                records[i].state = 0;
                records[i].bodyLength = 0;
                records[i].body = 0;
            }
            return 0;
        }
        case MSG_TIP_GET_COUNT:
            if (second)
                { const int32_t answer = 0; std::memcpy(reinterpret_cast<void*>(second), &answer, sizeof answer); }
            return 0;
        default:
            return 0;
        }
        received.push_back(request);
        return 0;
    }
    std::vector<StoreRequest> Received(int id) const
    {
        std::vector<StoreRequest> out;
        for (const StoreRequest& request : received)
            if (request.id == id)
                out.push_back(request);
        return out;
    }

    void SetLevel(int level)
    {
        if (auto levels = module.GetLevelsManager())
            levels->SetLevel(level);
    }

    // The Home desktop of a logged-in user, shown, with the status bar and the chart's corner
    // elements; at level 2 and above the bottom frame has its News tab.
    void ShowDesktop(int level) { HomeDesktopFixture::ShowDesktop(level, kCornerElements, true); }

    void Fire(int code, const void* payload, int size, intptr_t object = 0)
    {
        FXEvent event {};
        event.identity = module.GetIdentity();
        event.code = code;
        event.dataSize = size;
        event.data = reinterpret_cast<intptr_t>(payload);
        event.module = object ? object : addressOf(&module);
        module.ReceiveMessage(0, MSG_EVENT_NOTIFY, reinterpret_cast<intptr_t>(&event), 0);
    }
    // "Message state changed" of one kind; kind 0 carries the records of the new messages.
    void Notice(int32_t kind, std::vector<int32_t> ids)
    {
        std::vector<MsgStoreMessage> records(ids.size());
        for (size_t i = 0; i < ids.size(); ++i)
            records[i].id = ids[i];
        std::vector<int32_t> plain = ids;
        QByteArray notice(sizeof(MessageStateNotice), '\0');
        const intptr_t items = ids.empty() ? 0 : kind == 0 ? addressOf(records.data()) : addressOf(plain.data());
        const int32_t count = int32_t(ids.size());
        std::memcpy(notice.data(), &kind, 4);
        std::memcpy(notice.data() + 4, &items, 8);
        std::memcpy(notice.data() + 12, &count, 4);
        Fire(EVT_MESSAGE_STATE_CHANGED, notice.constData(), notice.size());
    }
    void LogIn(const char* name, int32_t level)
    {
        static QByteArray record;
        record = QByteArray(312, '\0');
        std::strncpy(record.data() + 8, name, 254);
        std::memcpy(record.data() + 300, &level, 4);
        Fire(16002, record.constData(), record.size(), module.AccountsListenerObject());
        module.Host().OnAccountLoggedIn();
        QCoreApplication::processEvents();
    }
    void LogOut()
    {
        Fire(16003, nullptr, 0, module.AccountsListenerObject());
        flushDeletes();
    }
    Gui::MainWindowStatusBar* Bar() const { return window->GetStatusBar(); }
    Gui::QmlStatusBar* View() const { return Bar() ? Bar()->GetView() : nullptr; }

    std::vector<StoreRequest> received;
    int32_t unread = 0;
};

// What the main window's factory makes of a tip kind (texts: the translation of the text id;
// the fake core has no translation service, so the id itself).
struct KindLook {
    int kind;
    const char* textId; // null: no text
    int style;
    int pointerType;
    QPoint offset;
};
constexpr KindLook kLooks[] = {
    {1, "ma0331", 1, 0, {0, 0}},  {0, "ma0332", 3, 2, {0, 0}},   {2, "ma0342", 2, 1, {-2, -5}},
    {3, nullptr, 0, 6, {0, 0}},   {4, "ma0333", 1, 0, {0, 0}},   {5, "ma1202", 2, 3, {0, 1}},
    {6, "ma1201", 3, 1, {0, -5}}, {8, "ma0334", 1, 1, {0, -5}},  {9, "ma1203", 2, 3, {0, 1}},
    {11, "ma1204", 3, 1, {0, -5}}, {12, "ma0340", 1, 0, {0, 0}}, {13, "ma0341", 2, 0, {0, 0}},
};
const KindLook& lookOf(int kind)
{
    for (const KindLook& look : kLooks)
        if (look.kind == kind)
            return look;
    ADD_FAILURE() << "no look for kind " << kind;
    return kLooks[0];
}

struct ExpectedTip {
    int kind;
    QObject* anchor;
    int anchorKind;
    QObject* view;
    int shift;
};

void expectTips(Brisolt& module, const std::vector<MsgGui::TipItem>& tips, const std::vector<ExpectedTip>& expected,
                int level)
{
    ASSERT_EQ(tips.size(), expected.size()) << "level " << level;
    for (size_t i = 0; i < tips.size(); ++i) {
        const ExpectedTip& want = expected[i];
        const KindLook& look = lookOf(want.kind);
        SCOPED_TRACE(testing::Message() << "level " << level << " tip " << i << " kind " << want.kind);
        ASSERT_NE(want.anchor, nullptr);
        EXPECT_EQ(tips[i].anchor, want.anchor);
        EXPECT_EQ(tips[i].anchorKind, want.anchorKind);
        EXPECT_EQ(tips[i].view, want.view);
        EXPECT_EQ(tips[i].text, look.textId ? module.Translate(look.textId) : QString());
        EXPECT_EQ(tips[i].style, look.style);
        EXPECT_EQ(tips[i].pointerType, look.pointerType);
        EXPECT_EQ(tips[i].offset, look.offset + QPoint(want.shift, 0));
    }
}

TEST_F(TipsManagerTest, EachLevelPointsAtItsElementsInOrder)
{
    ShowDesktop(4);
    Gui::MainTabPage* page = window->GetMainTabPage();
    MainGui::MainToolBar* toolBar = page->ToolBar();
    ASSERT_NE(toolBar, nullptr);
    QWidget* deal = toolBar->FindButton(1);
    QWidget* support = window->findChild<QWidget*>(QStringLiteral("supportButton"));
    Gui::TablesController* tables = page->GetTablesController();
    ASSERT_NE(tables, nullptr);
    QQuickItem* trade = tables->FindTradeButton(0).first;
    QQuickItem* hints = Bar()->FindElement(0).first;
    QTabBar* tabBar = page->BottomFrameWidget()->tabBar();
    const int newsIndex = page->BottomFrameWidget()->indexOf(page->BottomFrameWidget()->NewsPage());
    ASSERT_GE(newsIndex, 0);
    const QRect newsRect = tabBar->tabRect(newsIndex);
    const int newsShift = newsRect.x() + newsRect.width() / 2 - tabBar->width() / 2;
    EXPECT_NE(newsShift, 0);

    auto tipsManager = std::dynamic_pointer_cast<MainGui::CTipsManager>(module.Host().GetTipsManager().lock());
    ASSERT_NE(tipsManager, nullptr);
    const std::pair<int, std::vector<ExpectedTip>> levels[] = {
        {1, {{1, deal, 0, nullptr, 0}, {0, hints, 1, View(), 0}, {2, support, 0, nullptr, 0}}},
        {2, {{3, tables->rootObject(), 1, tables, 0}, {4, tabBar, 0, nullptr, newsShift},
             {5, Corner("showNewsElement"), 0, nullptr, 0}, {6, Corner("createHLineElement"), 0, nullptr, 0}}},
        {3, {{8, trade, 1, tables, 0}, {9, Corner("showModernGraphElement"), 0, nullptr, 0},
             {11, Corner("createLineElement"), 0, nullptr, 0}}},
        {4, {{12, deal, 0, nullptr, 0}, {13, Corner("addIndicatorElement"), 0, nullptr, 0}}},
        {5, {}},
        {0, {}},
        {6, {}},
    };
    for (const auto& [level, expected] : levels) {
        Bar()->SetHintStatus(Gui::QmlStatusBar::Show);
        expectTips(module, tipsManager->GetTipsForLevel(level), expected, level);
        // Listing, even an empty list, turns the tips switch to hiding them.
        EXPECT_EQ(View()->hintStatus(), Gui::QmlStatusBar::Hide) << level;
    }
}

TEST_F(TipsManagerTest, LevelTwoWithoutTheNewsTabLeavesItsTipOut)
{
    ShowDesktop(1);
    ASSERT_EQ(window->GetMainTabPage()->BottomFrameWidget()->NewsPage(), nullptr);
    auto tipsManager = std::dynamic_pointer_cast<MainGui::CTipsManager>(module.Host().GetTipsManager().lock());
    ASSERT_NE(tipsManager, nullptr);
    Gui::TablesController* tables = window->GetMainTabPage()->GetTablesController();
    expectTips(module, tipsManager->GetTipsForLevel(2),
               {{3, tables->rootObject(), 1, tables, 0}, {5, Corner("showNewsElement"), 0, nullptr, 0},
                {6, Corner("createHLineElement"), 0, nullptr, 0}},
               2);
}

// The window as the module shows it, with the Home page's element lookup replaced: a News tab at
// x 80, 60 wide, in a tab bar 400 wide, and a corner button of element 2.
class PlacedHints : public brisolt::HintsHost {
public:
    explicit PlacedHints(Brisolt& module) : window(module.Host()) {}
    brisolt::HintsHost& window;
    QWidget tabBar;
    QWidget button;
    QRect buttonRect;

    QWidget* MainWindowWidget() override { return window.MainWindowWidget(); }
    QWidget* SupportButton() override { return window.SupportButton(); }
    bool GetElementRect(int code, Gui::ElementGeometry& out) override { return window.GetElementRect(code, out); }
    bool GetPageElementRect(int code, Gui::ElementGeometry& out) override
    {
        if (code == 10) {
            tabBar.resize(400, 20);
            out = Gui::ElementGeometry(&tabBar, 1, QRect(80, 0, 60, 20));
            return true;
        }
        if (code == 2) {
            button.resize(40, 20);
            out = Gui::ElementGeometry(&button, -1, buttonRect);
            return true;
        }
        return false;
    }
    Gui::TablesController* TablesView() override { return window.TablesView(); }
    QWidget* ToolBarButton(int kind) override { return window.ToolBarButton(kind); }
    Gui::MainWindowStatusBar* GetStatusBar() override { return window.GetStatusBar(); }
};

TEST_F(TipsManagerTest, TabTipPointsAtTheTabsCentreNotTheBars)
{
    ShowDesktop(1);
    PlacedHints placed(module);
    MainGui::CTipsManager tipsManager(&module, &placed, module.Host().GetTipsWindowClient().lock());
    struct Case {
        QRect buttonRect;
        int buttonShift;
    };
    // A corner element has no rectangle of its own; a valid one moves the pointer too.
    const Case cases[] = {{QRect(), 0}, {QRect(0, 0, 10, 20), 5 - 20}};
    for (const Case& c : cases) {
        placed.buttonRect = c.buttonRect;
        const std::vector<MsgGui::TipItem> tips = tipsManager.GetTipsForLevel(2);
        ASSERT_EQ(tips.size(), 3u);
        EXPECT_EQ(tips[1].anchor, &placed.tabBar);
        EXPECT_EQ(tips[1].offset, QPoint(80 + 30 - 200, 0));
        EXPECT_EQ(tips[2].anchor, &placed.button);
        EXPECT_EQ(tips[2].offset, QPoint(0 + c.buttonShift, 1));
    }
}

TEST_F(TipsManagerTest, TipsEventSendsOneRequestPerTipAsRawRecords)
{
    ShowDesktop(1);
    Fire(EVT_SHOW_TIPS, nullptr, 0);
    const std::vector<StoreRequest> tips = Received(MSG_TIP_CREATE);
    ASSERT_EQ(tips.size(), 3u);
    QQuickItem* hints = Bar()->FindElement(0).first;
    ASSERT_NE(hints, nullptr);
    struct Want {
        const char* textId;
        intptr_t anchor;
        int32_t anchorKind;
        int32_t style;
        int32_t pointerType;
        intptr_t view;
        int32_t x, y;
    };
    const Want wants[] = {
        {"ma0331", addressOf(window->GetMainTabPage()->ToolBar()->FindButton(1)), 0, 1, 0, 0, 0, 0},
        {"ma0332", addressOf(hints), 1, 3, 2, addressOf(static_cast<QQuickWidget*>(View())), 0, 0},
        {"ma0342", addressOf(window->findChild<QWidget*>(QStringLiteral("supportButton"))), 0, 2, 1, 0, -2, -5},
    };
    for (size_t i = 0; i < 3; ++i) {
        const QByteArray& bytes = tips[i].bytes;
        const Want& want = wants[i];
        SCOPED_TRACE(i);
        EXPECT_NE(want.anchor, 0);
        EXPECT_EQ(readAt<intptr_t>(bytes, 0), want.anchor);
        EXPECT_EQ(readAt<int32_t>(bytes, 8), want.anchorKind);
        EXPECT_EQ(readAt<int32_t>(bytes, 12), 260);
        EXPECT_EQ(readAt<int32_t>(bytes, 16), 200);
        EXPECT_EQ(readAt<int32_t>(bytes, 20), want.style);
        EXPECT_EQ(tips[i].text, module.Translate(want.textId));
        EXPECT_EQ(readAt<int32_t>(bytes, 32), tips[i].text.size() + 1);
        EXPECT_EQ(readAt<int32_t>(bytes, 36), want.pointerType);
        EXPECT_EQ(readAt<intptr_t>(bytes, 40), want.view);
        EXPECT_EQ(readAt<int32_t>(bytes, 48), want.x);
        EXPECT_EQ(readAt<int32_t>(bytes, 52), want.y);
    }
}

TEST_F(TipsManagerTest, ClosingTheLastTipTurnsTheSwitchBackToShow)
{
    ShowDesktop(1);
    const int32_t none = 0;
    const int32_t two = 2;
    struct Case {
        const void* payload;
        int size;
        Gui::QmlStatusBar::HintStatus after;
    };
    const Case cases[] = {
        {&none, 4, Gui::QmlStatusBar::Show},
        {&two, 4, Gui::QmlStatusBar::Hide},
        {nullptr, 4, Gui::QmlStatusBar::Hide},
        {&none, 2, Gui::QmlStatusBar::Hide},
        {&none, 0, Gui::QmlStatusBar::Hide},
    };
    for (const Case& c : cases) {
        Bar()->SetHintStatus(Gui::QmlStatusBar::Hide);
        Fire(EVT_TIP_CLOSED, c.payload, c.size);
        EXPECT_EQ(View()->hintStatus(), c.after) << c.size << " " << (c.payload == &two);
    }
}

TEST_F(TipsManagerTest, NewMessagePopsUpAboveTheMessagesElementAndTitleCountsUnread)
{
    ShowDesktop(1);
    ASSERT_NE(Bar()->findChild<MainGui::MessageManager*>(), nullptr);
    EXPECT_EQ(View()->messageTitle(), QStringLiteral("No messages"));
    EXPECT_FALSE(View()->isExistNewMessage());

    unread = 1;
    Notice(0, {7});
    const std::vector<StoreRequest> popups = Received(MSG_MESSAGE_POPUP);
    ASSERT_EQ(popups.size(), 1u);
    const QByteArray& bytes = popups[0].bytes;
    QQuickItem* messages = View()->FindItem(QStringLiteral("messagesWidget"));
    ASSERT_NE(messages, nullptr);
    EXPECT_EQ(readAt<intptr_t>(bytes, 0), addressOf(messages));
    EXPECT_EQ(readAt<int32_t>(bytes, 8), 1);
    EXPECT_EQ(readAt<int32_t>(bytes, 12), 200);
    EXPECT_EQ(readAt<int32_t>(bytes, 16), 200);
    EXPECT_EQ(readAt<int32_t>(bytes, 20), 0);
    EXPECT_EQ(readAt<int32_t>(bytes, 24), 0);
    EXPECT_EQ(readAt<int32_t>(bytes, 28), 7);
    EXPECT_EQ(readAt<intptr_t>(bytes, 32), addressOf(static_cast<QQuickWidget*>(View())));
    // The count is up before the pop-up is asked for: the first pop-up loads the web engine.
    EXPECT_EQ(popups[0].text, QStringLiteral("Messages (1)"));
    EXPECT_EQ(View()->messageTitle(), QStringLiteral("Messages (1)"));

    struct Step {
        int32_t kind;
        std::vector<int32_t> ids;
        int32_t unread;
        QString title;
        bool flag;
    };
    const Step steps[] = {
        // A notice without messages updates the title only.
        {0, {}, 3, QStringLiteral("Messages (3)"), true},
        {3, {}, 2, QStringLiteral("Messages (2)"), true},
        {1, {101}, 0, QStringLiteral("No messages"), false},
        // Kinds beyond 3 change nothing, even when the store's count moved.
        {4, {5}, 4, QStringLiteral("No messages"), false},
        {2, {5}, 4, QStringLiteral("Messages (4)"), true},
    };
    for (const Step& step : steps) {
        unread = step.unread;
        Notice(step.kind, step.ids);
        EXPECT_EQ(View()->messageTitle(), step.title) << step.kind;
        EXPECT_EQ(View()->isExistNewMessage(), step.flag) << step.kind;
    }
    EXPECT_EQ(Received(MSG_MESSAGE_POPUP).size(), 1u);

    // A short notice is no notice.
    unread = 0;
    const int32_t kind = 0;
    Fire(EVT_MESSAGE_STATE_CHANGED, &kind, 4);
    EXPECT_EQ(View()->messageTitle(), QStringLiteral("Messages (4)"));

    // The message link opens the list over the main window.
    emit Bar()->OnMessageLinkActivated();
    const std::vector<StoreRequest> opened = Received(MSG_MESSAGE_LIST_OPEN);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(readAt<intptr_t>(opened[0].bytes, 0), addressOf(static_cast<QWidget*>(window)));
}

TEST_F(TipsManagerTest, LogoutTakesTheManagerAlongAndTheNextLoginGetsANewOne)
{
    LogIn("demo", 1);
    ASSERT_NE(Bar(), nullptr);
    QPointer<MainGui::MessageManager> first = Bar()->findChild<MainGui::MessageManager*>();
    ASSERT_TRUE(first);
    LogOut();
    EXPECT_FALSE(first);
    unread = 1;
    Notice(0, {9});
    EXPECT_TRUE(Received(MSG_MESSAGE_POPUP).empty());

    LogIn("demo", 1);
    auto* second = Bar()->findChild<MainGui::MessageManager*>();
    ASSERT_NE(second, nullptr);
    // The new bar reads the store's count at once.
    EXPECT_EQ(View()->messageTitle(), QStringLiteral("Messages (1)"));
    Notice(0, {9});
    EXPECT_EQ(Received(MSG_MESSAGE_POPUP).size(), 1u);
}

} // namespace

// Tips shown together: a later tip that would lie over an earlier one moves along its anchor (to
// the pointer's other corner), else to the anchor's other side, else to the other corner there;
// places that leave the window are passed over; a tip that fits nowhere keeps its place.
TEST(TipsLayout, ALaterTipMovesOffTheTipsBeforeIt)
{
    const QRect window(0, 0, 1000, 700);
    const QSize size(288, 100);
    struct Case {
        const char* name;
        MainGui::TipSpot first;
        MainGui::TipSpot later;
        int type;     // the later tip's pointer type afterwards
        QPoint offset; // its offset afterwards
    };
    const Case cases[] = {
        // Apart already: nothing moves.
        {"apart", {QRect(100, 300, 40, 20), 0, {}, size}, {QRect(700, 300, 40, 20), 1, {0, -5}, size}, 1, {0, -5}},
        // The later tip hangs left from its anchor over the first: it turns to hang right.
        {"other corner", {QRect(60, 300, 40, 20), 0, {}, size}, {QRect(400, 300, 40, 20), 1, {0, -5}, size}, 0, {0, -5}},
        // Both corners below are taken: above the anchor, the y offset turned with the side.
        {"other side", {QRect(200, 300, 300, 20), 0, {}, QSize(600, 100)}, {QRect(400, 300, 40, 20), 1, {3, -5}, size}, 3, {3, 5}},
        // Above the anchor near the window's top: the other corner above would leave the window,
        // the same corner below is taken: below, the other corner.
        {"window edge", {QRect(700, 0, 40, 20), 1, {}, size}, {QRect(400, 40, 40, 20), 2, {0, 1}, size}, 1, {0, -1}},
        // Left and right of the anchor.
        {"beside", {QRect(500, 300, 20, 40), 4, {}, size}, {QRect(500, 320, 20, 40), 4, {2, 0}, size}, 5, {-2, 0}},
        // Nowhere free: kept.
        {"no room", {QRect(0, 0, 1000, 700), 0, {}, QSize(1000, 700)}, {QRect(400, 300, 40, 20), 1, {}, size}, 1, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<MainGui::TipSpot> tips {c.first, c.later};
        MainGui::separateTips(tips, window);
        EXPECT_EQ(tips[0].pointerType, c.first.pointerType);
        EXPECT_EQ(tips[0].offset, c.first.offset);
        EXPECT_EQ(tips[1].pointerType, c.type);
        EXPECT_EQ(tips[1].offset, c.offset);
        if (std::string(c.name) != "no room") {
            EXPECT_FALSE(MainGui::tipRect(tips[0]).intersects(MainGui::tipRect(tips[1])));
        }
    }
}
