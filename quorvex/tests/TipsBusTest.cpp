// The tip windows through the bus of the real core: libQuorvex.so with the stand-in main window
// (its window as the parent of the tips), the dealing stand-in logging "demo" in and out, and
// FixtureA listening to "Tips window event" to hear what the module fires.
#include "QuorvexCoreTest.h"

#include <QApplication>
#include <QMainWindow>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// One "Tips window event" delivery as recordTipsEvent saw it; entries are kept in the order they
// were heard.
struct Heard {
    int code;
    int32_t size;
    int32_t value; // the int32 payload read during the delivery; -1 without one
};

// A function-local static, so the plain-function callback can reach it. It outlives each fixture,
// which is why SetUp clears it once the listener is registered.
std::vector<Heard>& heardTips()
{
    static std::vector<Heard> heard;
    return heard;
}

// Keeps only notifications (MSG_EVENT_NOTIFY with a non-null first argument) whose event name is
// exactly Msg::EVENT_TIPS_WINDOW; anything else returns without recording.
void recordTipsEvent(const char*, intptr_t, int id, intptr_t first, intptr_t)
{
    if (id != MSG_EVENT_NOTIFY || !first)
        return;
    const auto* event = reinterpret_cast<const FXEvent*>(first);
    if (std::strcmp(event->name, Msg::EVENT_TIPS_WINDOW) != 0)
        return;
    int32_t value = -1;
    // The payload is read only when it is exactly four bytes, and memcpy reads it without assuming
    // the pointer is aligned for int32_t. A null or differently sized payload leaves value at -1,
    // while size still records dataSize.
    if (event->data && event->dataSize == int32_t(sizeof(int32_t)))
        std::memcpy(&value, reinterpret_cast<const void*>(event->data), sizeof(value));
    heardTips().push_back({event->code, event->dataSize, value});
}

class TipsOnCore : public QuorvexCoreTest {
public:
    // Loads the main window library next to the core's own modules, so that OpenMainWindow has a
    // window to find.
    TipsOnCore() { extraModules = {QUILL_MAIN_WINDOW_LIBRARY}; }

    void SetUp() override
    {
        // Set before the base SetUp so that the modules it loads already see them.
        qputenv("QUILL_STANDIN_MODE", "window");
        qputenv("QUILL_STANDIN_CLOSE_MS", "0");
        QuorvexCoreTest::SetUp();
        // A skipped or failed base setup leaves core unusable, so nothing below may run.
        if (IsSkipped() || HasFatalFailure())
            return;
        // Every loaded module is sent recordTipsEvent's address with message id 9001.
        for (int i = 0; i < core->Modules().Count(); ++i)
            core->Modules().At(i)->ReceiveMessage(0, 9001, reinterpret_cast<intptr_t>(&recordTipsEvent), 0);
        // Registers the fixture's listener for "Tips window event"; a mask of -1 has every bit
        // set.
        EventListenerRecord record {};
        copyCString(record.name, sizeof(record.name), Msg::EVENT_TIPS_WINDOW);
        record.target = listener;
        record.value = 1;
        record.mask = -1;
        ASSERT_EQ(Send(MSG_REGISTER_EVENT_LISTENER, &record), 0);
        // Cleared last, so anything fired during registration is not counted.
        heardTips().clear();
    }

    void TearDown() override
    {
        QuorvexCoreTest::TearDown();
        // Only one test sets the handle variable; unsetting it here keeps it from reaching later
        // tests.
        qunsetenv("QUILL_STANDIN_HANDLE");
    }

    // 3006, 3502 and the 3066 broadcast, as the program does after start-up.
    QMainWindow* OpenMainWindow()
    {
        // ASSERT macros need a void function, so a failure here is only recorded, and the caller
        // asserts on the returned pointer.
        EXPECT_EQ(core->CreateMainWindow(0, nullptr), 0);
        // Returns the first QMainWindow among the top-level widgets, or null when there is none.
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (auto* window = qobject_cast<QMainWindow*>(widget))
                return window;
        return nullptr;
    }

    // Three anchors in the main window: the deal button, the tips switch and the support button.
    void AddAnchors(QMainWindow* window)
    {
        auto* central = new QWidget;
        auto* layout = new QVBoxLayout(central);
        for (const char* name : {"Deal", "Tips", "Support"}) {
            auto* button = new QPushButton(QString::fromLatin1(name));
            layout->addWidget(button);
            // anchors keeps creation order, so anchors[0] is Deal, [1] is Tips and [2] is Support.
            // The buttons belong to central, which the window takes over.
            anchors.push_back(button);
        }
        layout->addStretch();
        window->setCentralWidget(central);
        window->resize(700, 500);
        window->show();
        // Lets the show and the layout take effect before any tip is placed at the buttons.
        QCoreApplication::processEvents();
    }

    TipRequest Request(QWidget* anchor, int pointerType = 0)
    {
        TipRequest request {};
        request.anchor = reinterpret_cast<intptr_t>(anchor);
        request.anchorKind = ANCHOR_WIDGET;
        request.width = 260;
        request.height = 200;
        request.style = 1;
        // The text points into the fixture's member, so the request is valid only while the
        // fixture lives. textLength counts the terminating null: 22 for the 21-character default
        // text.
        request.text = reinterpret_cast<intptr_t>(text.c_str());
        request.textLength = int32_t(text.size() + 1);
        request.pointerType = pointerType;
        return request;
    }

    // id may be null; the store's answer is returned as it is.
    int ShowTip(QWidget* anchor, int32_t* id = nullptr, int pointerType = 0)
    {
        TipRequest request = Request(anchor, pointerType);
        return To(store, MSG_TIP_CREATE, reinterpret_cast<intptr_t>(&request), reinterpret_cast<intptr_t>(id));
    }

    int TipCount()
    {
        // -7 marks a count the store never wrote. A non-zero answer is folded below -100: answer 1
        // gives -101, which the session test expects once no account is set.
        int32_t count = -7;
        const int answer = To(store, MSG_TIP_GET_COUNT, 0, reinterpret_cast<intptr_t>(&count));
        return answer == 0 ? count : -100 - answer;
    }

    std::vector<QWidget*> TipWidgets(QWidget* window)
    {
        std::vector<QWidget*> tips;
        // Only direct children of the window whose class inherits MsgGui::TooltipWidget count; a
        // tip made as a top-level window or nested deeper would not be found.
        for (QWidget* child : window->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            if (child->inherits("MsgGui::TooltipWidget"))
                tips.push_back(child);
        return tips;
    }

    void FireTipsEvent(int code)
    {
        EventHandleRecord handle {};
        copyCString(handle.name, sizeof(handle.name), Msg::EVENT_TIPS_WINDOW);
        // The handle is looked up by name. Neither send's result is checked, so a failed lookup
        // shows only as an unchanged tip count.
        Send(MSG_GET_EVENT_HANDLE, &handle);
        FXEvent event {};
        event.eventHandle = handle.handle;
        copyCString(event.name, sizeof(event.name), Msg::EVENT_TIPS_WINDOW);
        event.code = code;
        Send(MSG_FIRE_EVENT, handle.handle, reinterpret_cast<intptr_t>(&event));
    }

    std::u16string text = u"Open a position here.";
    std::vector<QPushButton*> anchors;
};

TEST_F(TipsOnCore, TipsAreChildrenOfTheMainWindowAndReportTheirClosing)
{
    QMainWindow* window = OpenMainWindow();
    ASSERT_TRUE(window);
    AddAnchors(window);
    ASSERT_EQ(LogIn("demo"), 0);

    std::vector<int32_t> ids;
    for (QPushButton* anchor : anchors) {
        int32_t id = 0;
        ASSERT_EQ(ShowTip(anchor, &id), 0);
        ids.push_back(id);
    }
    // Each id is non-zero and differs from the one before it.
    EXPECT_NE(ids[0], 0);
    EXPECT_NE(ids[0], ids[1]);
    EXPECT_NE(ids[1], ids[2]);
    EXPECT_EQ(TipCount(), 3);
    const std::vector<QWidget*> tips = TipWidgets(window);
    ASSERT_EQ(tips.size(), 3u);
    for (QWidget* tip : tips) {
        EXPECT_FALSE(tip->isWindow());
        EXPECT_FALSE(tip->testAttribute(Qt::WA_NativeWindow));
        EXPECT_TRUE(tip->isVisible());
    }
    // No window of its own: only the main window is a top-level widget that shows.
    int shown = 0;
    for (QWidget* widget : QApplication::topLevelWidgets())
        shown += widget->isVisible();
    EXPECT_EQ(shown, 1);

    // The user closes the second tip with its close button: two remain, said with a 4-byte count.
    QPushButton* close = tips[1]->findChild<QPushButton*>();
    ASSERT_TRUE(close);
    close->click();
    // Exactly one event is heard right after the click. Its value 2 is the number of tips left,
    // which TipCount confirms just below.
    ASSERT_EQ(heardTips().size(), 1u);
    EXPECT_EQ(heardTips()[0].code, EVT_TIP_CLOSED);
    EXPECT_EQ(heardTips()[0].size, 4);
    EXPECT_EQ(heardTips()[0].value, 2);
    EXPECT_EQ(TipCount(), 2);

    // 7512 closes the rest without a word; 7513 moves nothing.
    EXPECT_EQ(To(store, MSG_TIP_MOVE), 0);
    EXPECT_EQ(To(store, MSG_TIP_CLOSE_ALL), 0);
    // Still one entry: moving and closing all add no reports.
    EXPECT_EQ(heardTips().size(), 1u);
    EXPECT_EQ(TipCount(), 0);
    // The tip widgets disappear only once the posted deferred deletions run, so the count already
    // reads 0 while the widget check needs this flush first.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(TipWidgets(window).empty());
}

TEST_F(TipsOnCore, BatchEventsAndResetSessionCloseTheTips)
{
    QMainWindow* window = OpenMainWindow();
    ASSERT_TRUE(window);
    AddAnchors(window);
    ASSERT_EQ(LogIn("demo"), 0);

    // The second request points from the top-right corner (pointer type 1).
    TipRequest requests[] = {Request(anchors[0]), Request(anchors[2], 1)};
    TipBatch batch {reinterpret_cast<intptr_t>(requests), 2};
    int32_t ids[2] = {0, 0};
    // The store is given the address of a pointer to the ids array and writes one id per request
    // through it.
    intptr_t location = reinterpret_cast<intptr_t>(ids);
    ASSERT_EQ(To(store, MSG_TIP_CREATE_MANY, reinterpret_cast<intptr_t>(&batch), reinterpret_cast<intptr_t>(&location)), 0);
    EXPECT_NE(ids[0], 0);
    EXPECT_NE(ids[1], 0);
    EXPECT_EQ(TipCount(), 2);

    // "Tips window event" 3005 moves nothing, 3004 closes every tip.
    FireTipsEvent(EVT_MOVE_TIPS);
    EXPECT_EQ(TipCount(), 2);
    FireTipsEvent(EVT_HIDE_TIPS);
    EXPECT_EQ(TipCount(), 0);

    ASSERT_EQ(ShowTip(anchors[1]), 0);
    EXPECT_EQ(TipCount(), 1);
    // The account is reset: the tips go, and without an account no tip is counted or made.
    EXPECT_EQ(To(store, Quorvex::MSG_CLEAR_SESSION), 0);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(TipWidgets(window).empty());
    // -101 means the count message answered 1, and a new tip is refused with 1 as well.
    EXPECT_EQ(TipCount(), -101);
    EXPECT_EQ(ShowTip(anchors[1]), 1);
    // Only the user's closes were ever reported.
    for (const Heard& h : heardTips())
        EXPECT_NE(h.code, EVT_TIP_CLOSED);
}

TEST_F(TipsOnCore, BeforeTheMainWindowIsKnownNoTipIsMade)
{
    // The user is logged in, but no main window was ever created.
    ASSERT_EQ(LogIn("demo"), 0);
    QWidget loose;
    auto* anchor = new QPushButton(QStringLiteral("Deal"), &loose);
    loose.show();
    TipRequest requests[] = {Request(anchor), Request(anchor)};
    TipBatch batch {reinterpret_cast<intptr_t>(requests), 2};
    // -5 shows whether the store wrote the ids; both stay -5 because the batch is refused with 1.
    int32_t ids[2] = {-5, -5};
    intptr_t location = reinterpret_cast<intptr_t>(ids);
    EXPECT_EQ(To(store, MSG_TIP_CREATE_MANY, reinterpret_cast<intptr_t>(&batch), reinterpret_cast<intptr_t>(&location)), 1);
    EXPECT_EQ(ids[0], -5);
    EXPECT_EQ(ids[1], -5);
    EXPECT_EQ(ShowTip(anchor), 1);
    EXPECT_EQ(TipCount(), 0);
}

TEST_F(TipsOnCore, AMainWindowThatHandsOverAChildWidgetGetsNoTips)
{
    // Set before the window is created; TearDown removes it again.
    qputenv("QUILL_STANDIN_HANDLE", "child");
    QMainWindow* window = OpenMainWindow();
    ASSERT_TRUE(window);
    AddAnchors(window);
    ASSERT_EQ(LogIn("demo"), 0);
    int32_t id = -5;
    EXPECT_EQ(ShowTip(anchors[0], &id), 1);
    EXPECT_EQ(id, -5);
    EXPECT_EQ(TipCount(), 0);
    EXPECT_TRUE(TipWidgets(window).empty());
    // The only three descendant widgets are the buttons, so no tip was placed inside the central
    // widget either.
    EXPECT_TRUE(window->centralWidget()->findChildren<QWidget*>().size() == 3);
}

} // namespace

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
