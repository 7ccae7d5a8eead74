// Parts of the main window built over a small host of the test's own, with no module object: what
// they send goes through the host they were given, and their texts are the host's.
#include "FakeBus.h"
#include "FakeFormTexts.h"
#include "FakeFrameHost.h"

#include "brisolt/camomile/CamomileSplitter.h"
#include "brisolt/camomile/CamomileWidget.h"
#include "brisolt/forms/RenameDlg.h"
#include "brisolt/frames/MainTabPage.h"
#include "brisolt/frames/ModuleWidget.h"
#include "brisolt/window/HomePageDesktop.h"
#include "common_data/FrameMessages.h"
#include "common_data/WrapperMessages.h"
#include "common_data/workdata/XMLWorkData.h"

#include <QDialogButtonBox>
#include <QPushButton>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

// One message as the host delivered it to record; the second argument is dropped, since none of
// the tests check it.
struct Sent {
    intptr_t target;
    int id;
    intptr_t first;
    // Whether the host that sent it had gone already.
    bool hostGone;
};
// Every message sent through a host attached to record, in sending order; SetUp clears it, and so
// does each case of the mode test.
std::vector<Sent> s_sent;
// The last window key handed out: SetUp resets it to 40, so the first created window gets 41, the
// second 42.
intptr_t s_lastKey = 40;
// Set by a host's onGone callback; every message recorded afterwards carries it, which tells
// whether the host had already gone when the message was sent.
bool s_hostGone = false;

// The send function handed to FakeFrameHost::Attach: it logs each message and answers 0 to all of
// them.
int record(intptr_t target, int id, intptr_t first, intptr_t)
{
    // The host's state is captured at the moment of sending, not when the test looks later.
    s_sent.push_back({target, id, first, s_hostGone});
    // The component writes its window's key back into the 5003 record: 41, 42, ...
    if (id == MSG_COMPONENT_CREATE_WINDOW && first)
        reinterpret_cast<FrameWindowRecord*>(first)->key = ++s_lastKey;
    return 0;
}

// Filters the log by message id and keeps the sending order.
std::vector<Sent> sentWithId(int id)
{
    std::vector<Sent> found;
    for (const Sent& sent : s_sent)
        if (sent.id == id)
            found.push_back(sent);
    return found;
}

// Each test starts with an empty log, the key counter at 40 and no host gone, and has one host
// whose messages all go to record.
class PartsOverAHostTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ensureApplication();
        s_sent.clear();
        s_lastKey = 40;
        s_hostGone = false;
        frames.Attach(&record, 0x1000, 0x2000);
    }
    FakeFrameHost frames;
};

// The widget creates its component's window on construction, asks for its info, and ends the
// window when deleted, all addressed to the one component.
TEST_F(PartsOverAHostTest, ComponentHostTalksToItsComponentThroughItsHost)
{
    constexpr intptr_t kComponent = 0x77;
    auto* widget = new Gui::SimpleModuleWidget(frames, kComponent);
    // The first create message in the test, so record wrote back 41.
    EXPECT_EQ(widget->WindowKey(), 41);
    widget->resize(200, 100);
    widget->show();
    QCoreApplication::processEvents();
    // Deleting the widget must send the destroy message before the log is checked below.
    delete widget;

    std::vector<int> ids;
    for (const Sent& sent : s_sent) {
        EXPECT_EQ(sent.target, kComponent) << sent.id;
        ids.push_back(sent.id);
    }
    // At least the create, info and destroy messages; showing may add others between them.
    ASSERT_GE(ids.size(), 3u);
    EXPECT_EQ(ids.front(), MSG_COMPONENT_CREATE_WINDOW);
    EXPECT_EQ(ids[1], MSG_COMPONENT_GET_INFO);
    EXPECT_EQ(ids.back(), MSG_COMPONENT_DESTROY_WINDOW);
    // The destroy message carries the key the component wrote back at creation.
    EXPECT_EQ(s_sent.back().first, 41);
}

TEST_F(PartsOverAHostTest, RenameDialogTakesItsButtonTextsFromItsHost)
{
    RenameDlg dialog(FakeFormTexts(), QStringLiteral("Prompt"), QStringLiteral("Old"), 5);
    auto* buttons = dialog.findChild<QDialogButtonBox*>();
    ASSERT_NE(buttons, nullptr);
    // The expected strings are what FakeFormTexts answers for those keys; the dialog asks its host
    // rather than using Qt's standard button texts.
    EXPECT_EQ(buttons->button(QDialogButtonBox::Ok)->text(), QStringLiteral("<ma1500>"));
    EXPECT_EQ(buttons->button(QDialogButtonBox::Cancel)->text(), QStringLiteral("<ma1501>"));
}

TEST_F(PartsOverAHostTest, HomeDesktopBeforeTheHomePageDoesNothingAndAnswersNo)
{
    // The window exists, its widgets not yet: what other modules ask of the desktop gets a "no"
    // and touches nothing, and a chosen instrument still reaches the highlights.
    Gui::HomePageDesktop desktop([this](const QString& name) { frames.EmitHighlightActiveInstrument(name); },
                                 [] { return nullptr; });
    EXPECT_TRUE(desktop.HasNoDealSelection());
    EXPECT_FALSE(desktop.ShowNewsOnGraph(true));
    EXPECT_FALSE(desktop.ShowNewsOnGraph(false));
    // Each kind must answer false and leave the record's window field as it was (0x77).
    for (const int32_t kind : {1, 0, 2}) {
        bus::ComponentFrameRecord frame {kind, 0x77};
        EXPECT_FALSE(desktop.GetBottomFrameCornerWinId(frame)) << kind;
        const intptr_t window = frame.window; // packed record: read the field by value
        EXPECT_EQ(window, 0x77) << kind;
    }
    // An empty root stays without attributes after saving, and loading it back changes nothing.
    CXMLWorkData root;
    desktop.SaveDesktop(root);
    desktop.LoadDesktop(root);
    EXPECT_TRUE(root.Attributes().empty());
    desktop.SelectInstrument(QStringLiteral("EURUSD"));
    // The instrument goes out through the first callback even though the page callback returns
    // null.
    EXPECT_EQ(frames.highlighted, QStringList {QStringLiteral("EURUSD")});
}

TEST_F(PartsOverAHostTest, HomePageFramesLeaveTheirComponentsBeforeThePageHostGoes)
{
    // The page's host outlives it; the frames of its desktop end their components' windows (5004)
    // through it as the page goes.
    auto owned = std::make_unique<FakeFrameHost>();
    // Held by reference so the page's parts can use the host while `owned` still keeps it alive.
    FakeFrameHost& pageHost = *owned;
    pageHost.Attach(&record, 0x1000, 0x2000);
    pageHost.onGone = [] { s_hostGone = true; };
    auto* page = new Gui::MainTabPage(pageHost);
    auto* root = new Camomile::RootCamomileSplitter(pageHost, page);
    // Frames for components 0x71 and 0x72; their windows get keys 41 and 42 in creation order.
    auto* quotes = new Camomile::CamomileWidget(pageHost, new Gui::SimpleModuleWidget(pageHost, 0x71), root,
                                                QStringLiteral("quotes"));
    auto* dealing = new Camomile::CamomileWidget(pageHost, new Gui::SimpleModuleWidget(pageHost, 0x72), root,
                                                 QStringLiteral("dealing"));
    root->AddPair(quotes, dealing, Qt::Horizontal);
    page->resize(400, 300);
    page->show();
    QCoreApplication::processEvents();
    ASSERT_EQ(sentWithId(MSG_COMPONENT_CREATE_WINDOW).size(), 2u);

    // The page goes first while its host lives; only then is the host destroyed, which fires
    // onGone.
    delete page;
    owned.reset();
    EXPECT_TRUE(s_hostGone);
    const std::vector<Sent> ended = sentWithId(MSG_COMPONENT_DESTROY_WINDOW);
    ASSERT_EQ(ended.size(), 2u);
    std::vector<intptr_t> keys;
    for (const Sent& sent : ended) {
        EXPECT_FALSE(sent.hostGone) << sent.target;
        keys.push_back(sent.first);
    }
    // Sorted because the test doesn't fix the order in which the two frames are destroyed.
    std::sort(keys.begin(), keys.end());
    EXPECT_EQ(keys, (std::vector<intptr_t> {41, 42}));
}

TEST_F(PartsOverAHostTest, AddingAComponentPlacesTheModesComponentAndEndsTheMode)
{
    constexpr intptr_t kShown = 0x77;
    constexpr intptr_t kAdded = 0x88;
    // kind is the component the host reports as being added (0 for none); atEdge picks the edge
    // insertion over the one beside a frame.
    struct Case {
        const char* how;
        intptr_t kind;
        bool atEdge;
    };
    const Case cases[] = {
        {"along the sheet's edge", kAdded, true},
        {"beside a frame", kAdded, false},
        {"along the edge with no component being added", 0, true},
        {"beside a frame with no component being added", 0, false},
    };
    for (const Case& c : cases) {
        // Per case: a fresh log and counter, and the root is a stack object destroyed at the end
        // of each iteration along with its frames.
        s_sent.clear();
        frames.addingEnded = 0;
        Camomile::RootCamomileSplitter root(frames, nullptr);
        auto* shown = new Camomile::CamomileWidget(frames, new Gui::SimpleModuleWidget(frames, kShown), &root,
                                                   QStringLiteral("shown"));
        root.addWidget(shown);
        root.resize(600, 400);
        root.show();
        QCoreApplication::processEvents();

        // addingKind marks the mode as under way for the insertion; the host is expected to reset
        // it to 0 when the mode ends.
        frames.addingKind = c.kind;
        if (c.atEdge)
            root.InsertAtEdge(Qt::Horizontal, 1);
        else
            root.InsertAtFrame(Qt::Vertical, 0, shown);

        // The mode ends either way; a component being added gets a frame and a window of its own.
        EXPECT_EQ(frames.addingEnded, 1) << c.how;
        EXPECT_EQ(frames.addingKind, 0) << c.how;
        // With component 0x88 being added there are two frames, the shown one and the new one;
        // with 0 the sheet keeps its single frame.
        EXPECT_EQ(root.GetFrameCount(), c.kind ? 2 : 1) << c.how;
        int added = 0;
        for (auto* host : root.findChildren<Gui::SimpleModuleWidget*>())
            added += host->GetModuleHandle() == kAdded;
        EXPECT_EQ(added, c.kind ? 1 : 0) << c.how;
        int created = 0;
        // Only a create message addressed to the added component counts, not the shown frame's
        // own.
        for (const Sent& sent : sentWithId(MSG_COMPONENT_CREATE_WINDOW))
            created += sent.target == kAdded;
        EXPECT_EQ(created, c.kind ? 1 : 0) << c.how;
    }
}

} // namespace
