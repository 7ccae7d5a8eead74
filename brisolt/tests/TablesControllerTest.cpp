// The tables frame's view: the quote and trade table hosts against the stand-in components' frame
// responder (its log "<name> <id> <key>" shows what each component received), the trade table
// following the trader level, the turn between the two sides and the hosts over the QML
// placeholders.
#include "FakeBus.h"
#include "MainWindowOf.h"
#include "ModuleStart.h"

#include "brisolt/Brisolt.h"
#include "brisolt/BrisoltMessages.h"
#include "brisolt/camomile/CamomileSplitter.h"
#include "brisolt/camomile/CamomileWidget.h"
#include "brisolt/frames/MainTabPage.h"
#include "brisolt/frames/TablesController.h"
#include "brisolt/module/BrisoltHost.h"
#include "brisolt/window/MainWindow.h"
#include "common_data/CoreMessages.h"
#include "common_data/FrameMessages.h"
#include "common_data/Levels/Levels.h"
#include "common_data/SharedHelpers.h"
#include "common_data/WrapperMessages.h"
#include "stand_ins/frames/FrameResponder.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QCoreApplication>
#include <QFile>
#include <QLineEdit>
#include <QQuickItem>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTranslator>
#include <QVBoxLayout>

#include <cstring>
#include <map>
#include <memory>

namespace {

class ComponentsModule : public CModule {
public:
    void FillModuleInfo() override { SetModuleName(QStringLiteral("TablesTestComponents")); }
    void CreateServices(bool) override {}
    // Answers every message with 0 and ignores its arguments.
    int ProcessMessage(intptr_t, int, FX_WPARAM, FX_LPARAM) override { return 0; }
};

struct Component {
    intptr_t handle;
    const char* name;
};
// The lookup stub in SetUp searches this table by exact name, and the responder is given the same
// pairs. kQuoteTable and kTradeTable repeat the two handles so tests can check message targets
// against them.
constexpr Component kComponents[] = {{0x7101, "QuoteModernTable"}, {0x7105, "TradeTable"}};
constexpr intptr_t kQuoteTable = 0x7101;
constexpr intptr_t kTradeTable = 0x7105;

// Answers the module's texts with the defaults it registered (3019), as the core does without a
// language file.
class DefaultTexts : public QTranslator {
public:
    // Filled in SetUp from the module's MSG_ADD_DEFAULT_TEXT records, keyed by the text's key.
    std::map<QByteArray, QString> texts;
    // Reports empty until SetUp has captured at least one default text.
    bool isEmpty() const override { return texts.empty(); }
    // Looks up by key alone: context, disambiguation and count are ignored. An unknown key yields
    // a null QString, which QCoreApplication::translate treats as "no translation", so the source
    // text is used.
    QString translate(const char*, const char* key, const char*, int) const override
    {
        auto it = texts.find(QByteArray(key));
        return it == texts.end() ? QString() : it->second;
    }
};

class TablesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ensureApplication();
        ASSERT_TRUE(tmp.isValid());
        qputenv("QUILL_STANDIN_FRAMES_LOG", tmp.filePath(QStringLiteral("frames.log")).toLocal8Bit());
        // Fills the query with at most one handle, matched by exact name. An unknown name, or a
        // query without a handles buffer, leaves count at 0.
        bus.core[MSG_FIND_COMPONENTS] = [](intptr_t first, intptr_t) {
            auto* query = reinterpret_cast<ComponentQuery*>(first);
            query->count = 0;
            for (const Component& component : kComponents)
                if (std::strcmp(query->id.name, component.name) == 0 && query->handles) {
                    query->handles[0] = component.handle;
                    query->count = 1;
                }
            return 0;
        };
        // Each message to a target other than the core goes first to the test's spy, if one is
        // set, and then to the responder. The answer is -1 when there is no responder yet or it
        // does not handle the message.
        bus.others = [this](intptr_t target, int id, intptr_t first, intptr_t second) {
            if (onComponent)
                onComponent(target, id, first);
            int answer = -1;
            // During the first startModule call `responder` is still null, because it is made only
            // after that stage, so every such message gets -1.
            return responder && responder->Handle(target, id, first, second, answer) ? answer : -1;
        };
        bus.dealingFound = true;
        testsupport::startModule(bus, module, testsupport::Stage::Attached);
        components.Attach(module.GetCallback(), FakeBus::kCore, 0x2100);
        responder = std::make_unique<standin::FrameResponder>(components);
        for (const Component& component : kComponents)
            responder->Add(QString::fromLatin1(component.name), component.handle);
        testsupport::startModule(bus, module, testsupport::Stage::Registered, testsupport::Stage::Attached);
        // Reads back every default text the module registered during the Registered stage. Key and
        // text are read as C strings, the text as Latin-1.
        for (const SentMessage* message : bus.WithId(MSG_ADD_DEFAULT_TEXT)) {
            const auto* record = reinterpret_cast<const DefaultTextRecord*>(message->record.constData());
            texts.texts[QByteArray(record->key)] = QString::fromLatin1(record->text);
        }
        // Installed before the window opens, so the QML strings resolve to the registered
        // defaults: "Quotes" and the two toggle tips checked below.
        QCoreApplication::installTranslator(&texts);
        // A null result from the WindowOpen stage means the window did not open, and no test can
        // run against it.
        ASSERT_NE(testsupport::startModule(bus, module, testsupport::Stage::WindowOpen, testsupport::Stage::Registered),
                  nullptr);
        SetLevel(1);
        // Removing the log and clearing `bus.sent` here leaves each test only the lines and
        // messages caused after SetUp.
        QFile::remove(tmp.filePath(QStringLiteral("frames.log")));
        bus.sent.clear();
    }

    void TearDown() override
    {
        // Cleared first, so no spy that captures a finished test's locals, such as the view in the
        // level-drop test, runs while the module stops.
        onComponent = {};
        // Deferred deletions are flushed both before and after MSG_STOP. Objects the test released
        // are then gone before the module stops, and those released by the stop are gone before
        // the translator and responder go away.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        module.ReceiveMessage(0, MSG_STOP, 0, 0);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // The translator is a fixture member installed by address. It must be removed before the
        // fixture destroys it.
        QCoreApplication::removeTranslator(&texts);
        responder.reset();
    }

    // The main window's level request, as the toolbar and other modules send it.
    void SetLevel(int level) { module.ReceiveMessage(0, brisolt::MSG_REQUEST_LEVEL, level, 0); }

    // Returns an empty list when the file does not exist, for example when nothing was logged
    // since SetUp removed it. Blank lines are skipped.
    QStringList Log() const
    {
        QFile file(tmp.filePath(QStringLiteral("frames.log")));
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }
    // The keys of the log lines "<name> <id> <key>".
    QStringList Keys(const QString& name, int id) const
    {
        QStringList keys;
        // For name "TradeTable" and some id N, the prefix is "TradeTable N ", so the line
        // "TradeTable N 17" yields the key "17".
        const QString prefix = QStringLiteral("%1 %2 ").arg(name).arg(id);
        for (const QString& line : Log())
            if (line.startsWith(prefix))
                keys << line.mid(prefix.size());
        return keys;
    }

    static QQuickItem* Item(Gui::TablesController& view, const char* name)
    {
        // Null when the scene has no root object or no item carries that objectName.
        return view.rootObject() ? view.rootObject()->findChild<QQuickItem*>(QString::fromLatin1(name)) : nullptr;
    }
    static void Click(Gui::TablesController& view, const char* name)
    {
        QQuickItem* item = Item(view, name);
        // A failed ASSERT here returns only from this helper, not from the calling test. The test
        // then runs on without the click.
        ASSERT_TRUE(item) << name;
        // The item's centre is mapped to scene coordinates, which are the view's own widget
        // coordinates, so the click can be sent to the view itself.
        const QPoint centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint();
        QTest::mouseClick(&view, Qt::LeftButton, Qt::NoModifier, centre);
    }
    std::unique_ptr<Gui::TablesController> Shown(int width = 320, int height = 240)
    {
        auto view = std::make_unique<Gui::TablesController>(frames);
        view->resize(width, height);
        view->show();
        // Processing events once lets the show and resize settle before a test reads the
        // geometries.
        QCoreApplication::processEvents();
        return view;
    }
    // The placeholders' rectangle: the area below the 36-pixel header, inside the 1-pixel border.
    static QRect TableArea(const QWidget& view) { return QRect(1, 37, view.width() - 2, view.height() - 38); }

    // Declared first, so it is destroyed last, after everything that may still write the log.
    QTemporaryDir tmp;
    FakeBus bus;
    Brisolt module;
    // Initialised from `module`, which is declared earlier and so is constructed first.
    brisolt::FrameHost& frames = module.Host();
    ComponentsModule components;
    std::unique_ptr<standin::FrameResponder> responder;
    DefaultTexts texts;
    std::function<void(intptr_t, int, intptr_t)> onComponent;
};

TEST_F(TablesTest, LevelOneToThreeToOneMakesAndDropsOneTradeWindow)
{
    // The view is built at level 1, so no trade window exists until the level rises.
    Gui::TablesController view(frames);
    EXPECT_FALSE(view.IsTradeTableExist());
    EXPECT_EQ(view.TradeHost(), nullptr);
    SetLevel(3);
    ASSERT_NE(view.TradeHost(), nullptr);
    EXPECT_EQ(view.TradeHost()->GetModuleHandle(), kTradeTable);
    SetLevel(1);
    EXPECT_EQ(view.TradeHost(), nullptr);
    const QStringList made = Keys(QStringLiteral("TradeTable"), MSG_COMPONENT_CREATE_WINDOW);
    const QStringList dropped = Keys(QStringLiteral("TradeTable"), MSG_COMPONENT_DESTROY_WINDOW);
    ASSERT_EQ(made.size(), 1);
    ASSERT_EQ(dropped.size(), 1);
    // The window given back is the same one that was made: both log lines carry the same key.
    EXPECT_EQ(made[0], dropped[0]);
    // The quote table's window stays for as long as the view lives, whatever the level.
    EXPECT_EQ(responder->WindowCount(), 1); // the quote table's window only
}

TEST_F(TablesTest, TradeTableFollowsLevelPropertyFourAndAnnouncesOnlyChanges)
{
    // Property 4 is false at levels 1 and 2 and true at 3 to 5.
    struct Step {
        int level;
        bool exists;
        bool announced;
    };
    // The signal fires only on a change of existence. Moving from 4 to 5 or 3 stays true, and
    // moving from 2 to 1 stays false. Rises happen at 3 and at the second 4, so two windows are
    // made.
    const Step steps[] = {{2, false, false}, {3, true, true},  {4, true, false}, {5, true, false}, {3, true, false},
                          {2, false, true},  {1, false, false}, {4, true, true},  {1, false, true}};
    Gui::TablesController view(frames);
    QQuickItem* buttons = Item(view, "tableButtons");
    ASSERT_TRUE(buttons);
    int made = 0;
    for (const Step& step : steps) {
        // A fresh spy for each step counts only what that one SetLevel announced.
        QSignalSpy spy(&view, &Gui::TablesController::isTradeTableExistChanged);
        SetLevel(step.level);
        EXPECT_EQ(spy.count(), step.announced ? 1 : 0) << "level " << step.level;
        EXPECT_EQ(view.IsTradeTableExist(), step.exists) << "level " << step.level;
        EXPECT_EQ(view.TradeHost() != nullptr, step.exists) << "level " << step.level;
        // The toggle pair is shown exactly when a trade table exists.
        EXPECT_EQ(buttons->isVisible(), step.exists) << "level " << step.level;
        made += step.exists && step.announced;
    }
    // Each rise made one window and each fall gave that same window back.
    const QStringList created = Keys(QStringLiteral("TradeTable"), MSG_COMPONENT_CREATE_WINDOW);
    EXPECT_EQ(created.size(), made);
    // Also checks the order: the destroy keys come in the same order as the create keys.
    EXPECT_EQ(Keys(QStringLiteral("TradeTable"), MSG_COMPONENT_DESTROY_WINDOW), created);
}

TEST_F(TablesTest, QuoteTableIsAttachedOnceWithTheKeyItWrote)
{
    // The level is already 3 when the view is built. The clear below keeps only messages sent from
    // its construction on.
    SetLevel(3);
    bus.sent.clear();
    QString firstKey;
    {
        Gui::TablesController view(frames);
        SetLevel(1);
        SetLevel(4);
        // Passing through level 1 and back up to 4 must not make the quote window a second time.
        const QStringList keys = Keys(QStringLiteral("QuoteModernTable"), MSG_COMPONENT_CREATE_WINDOW);
        ASSERT_EQ(keys.size(), 1);
        firstKey = keys[0];
        const auto attached = bus.WithId(bus::MSG_ATTACH_TABLE);
        ASSERT_EQ(attached.size(), 1u);
        EXPECT_EQ(attached[0]->target, kQuoteTable);
        EXPECT_EQ(QString::number(attached[0]->first), keys[0]);
        EXPECT_EQ(attached[0]->first, view.QuoteHost()->WindowKey());
        EXPECT_EQ(attached[0]->second, 0);
    }
    // Leaving the scope destroys the view, which gives back the quote window under the key it was
    // made with.
    EXPECT_EQ(Keys(QStringLiteral("QuoteModernTable"), MSG_COMPONENT_DESTROY_WINDOW), QStringList {firstKey});
    // A new view makes and announces a window of its own.
    Gui::TablesController second(frames);
    const auto attached = bus.WithId(bus::MSG_ATTACH_TABLE);
    ASSERT_EQ(attached.size(), 2u);
    EXPECT_EQ(attached[1]->first, second.QuoteHost()->WindowKey());
    // The second view's key differs from the first, so keys are not reused after a window is given
    // back.
    EXPECT_NE(QString::number(attached[1]->first), firstKey);
}

TEST_F(TablesTest, FindTradeButtonGivesTheToggleButtons)
{
    SetLevel(3);
    Gui::TablesController view(frames);
    struct Case {
        int index;
        const char* name;
    };
    // Index 0 is the right button (grid) and index 1 the left one (list). Indexes 2 and -1 give no
    // item but still return the view as controller.
    const Case cases[] = {{0, "buttonTrade"}, {1, "buttonSimpleTrade"}, {2, nullptr}, {-1, nullptr}};
    for (const Case& c : cases) {
        const auto [item, controller] = view.FindTradeButton(c.index);
        EXPECT_EQ(controller, &view) << c.index;
        if (!c.name) {
            EXPECT_EQ(item, nullptr) << c.index;
            continue;
        }
        ASSERT_NE(item, nullptr) << c.index;
        EXPECT_EQ(item->objectName(), QLatin1String(c.name));
    }
    // The right button stands right of the left one.
    EXPECT_GT(view.FindTradeButton(0).first->mapToScene(QPointF()).x(), view.FindTradeButton(1).first->mapToScene(QPointF()).x());
}

// The level stays at 1: the header and toggle items are found even while the pair is hidden.
TEST_F(TablesTest, HeaderReadsQuotesAndTheToggleTipsNameTheSides)
{
    Gui::TablesController view(frames);
    QQuickItem* title = Item(view, "tablesTitle");
    ASSERT_TRUE(title);
    EXPECT_EQ(title->property("text").toString(), QStringLiteral("Quotes"));
    QQuickItem* left = Item(view, "buttonSimpleTrade");
    QQuickItem* right = Item(view, "buttonTrade");
    ASSERT_TRUE(left && right);
    EXPECT_EQ(left->property("textToolTip").toString(), QStringLiteral("Show Quote List"));
    EXPECT_EQ(right->property("textToolTip").toString(), QStringLiteral("Show Quote Grid"));
    EXPECT_EQ(Item(view, "tableButtons")->height(), 20);
}

TEST_F(TablesTest, ShownHostCoversItsPlaceholderAndTheSidesTurnOnTheToggles)
{
    SetLevel(3);
    auto view = Shown();
    ASSERT_TRUE(view->QuoteHost() && view->TradeHost());
    // A change of the width alone, of both, and down to the minimum width.
    const QSize sizes[] = {{440, 240}, {440, 600}, {201, 80}};
    for (const QSize& size : sizes) {
        view->resize(size);
        QCoreApplication::processEvents();
        EXPECT_EQ(view->PlaceholderRect(false), TableArea(*view)) << size.width();
        EXPECT_EQ(view->QuoteHost()->geometry(), TableArea(*view)) << size.width();
        EXPECT_TRUE(view->QuoteHost()->isVisible());
        EXPECT_FALSE(view->TradeHost()->isVisible());
    }

    // The right toggle turns the area over; neither window covers the turn, the trade table's
    // shows when it ends.
    Click(*view, "buttonTrade");
    // Right after the click the root is flipped, but the turn is still running, so both hosts stay
    // hidden until IsBackShown becomes true. The wait allows up to 3000 ms.
    EXPECT_TRUE(view->rootObject()->property("flipped").toBool());
    EXPECT_FALSE(view->QuoteHost()->isVisible());
    EXPECT_FALSE(view->TradeHost()->isVisible());
    ASSERT_TRUE(QTest::qWaitFor([&] { return view->IsBackShown(); }, 3000));
    EXPECT_TRUE(view->TradeHost()->isVisible());
    EXPECT_FALSE(view->QuoteHost()->isVisible());
    view->resize(360, 300);
    QCoreApplication::processEvents();
    // After the turn the back placeholder follows resizes as the front one did: 360x300 gives
    // QRect(1, 37, 358, 262).
    EXPECT_EQ(view->PlaceholderRect(true), TableArea(*view));
    EXPECT_EQ(view->TradeHost()->geometry(), TableArea(*view));
    EXPECT_TRUE(Item(*view, "buttonTrade")->property("isPressed").toBool());
    EXPECT_FALSE(Item(*view, "buttonSimpleTrade")->property("isPressed").toBool());

    // A second click on the pressed side changes nothing; the left toggle brings the quotes back.
    Click(*view, "buttonTrade");
    // The trade host stays visible, showing the click did not start a turn.
    EXPECT_TRUE(view->TradeHost()->isVisible());
    Click(*view, "buttonSimpleTrade");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !view->IsBackShown(); }, 3000));
    EXPECT_TRUE(view->QuoteHost()->isVisible());
    EXPECT_FALSE(view->TradeHost()->isVisible());
    EXPECT_EQ(view->QuoteHost()->geometry(), TableArea(*view));
}

TEST_F(TablesTest, HidingTheViewHidesTheSceneAndBothHosts)
{
    SetLevel(3);
    auto view = Shown();
    Click(*view, "buttonTrade");
    ASSERT_TRUE(QTest::qWaitFor([&] { return view->IsBackShown(); }, 3000));
    // Hiding the view also hides the scene root and both hosts. On show, only the side that was
    // last shown comes back.
    view->hide();
    EXPECT_FALSE(view->rootObject()->isVisible());
    EXPECT_FALSE(view->QuoteHost()->isVisible());
    EXPECT_FALSE(view->TradeHost()->isVisible());
    view->show();
    QCoreApplication::processEvents();
    EXPECT_TRUE(view->rootObject()->isVisible());
    EXPECT_TRUE(view->TradeHost()->isVisible());
    EXPECT_FALSE(view->QuoteHost()->isVisible());
}

TEST_F(TablesTest, DroppingBelowLevelThreeWhileTheTradesShowTurnsBackBeforeTheirWindowGoes)
{
    SetLevel(3);
    auto view = Shown();
    Click(*view, "buttonTrade");
    ASSERT_TRUE(QTest::qWaitFor([&] { return view->IsBackShown(); }, 3000));
    bool seen = false, turnedBack = false, quotesShown = false, tradesShown = true;
    // Records the view's state at the moment the trade window's destroy message arrives. This
    // proves the turn back to the quotes happened before the window was given back.
    onComponent = [&](intptr_t target, int id, intptr_t) {
        if (target != kTradeTable || id != MSG_COMPONENT_DESTROY_WINDOW)
            return;
        seen = true;
        turnedBack = !view->rootObject()->property("flipped").toBool();
        quotesShown = view->QuoteHost()->isVisible();
        // The trade host is looked up by its object name here, not through TradeHost().
        tradesShown = view->findChild<QWidget*>(QStringLiteral("tradeTableHost"))->isVisible();
    };
    SetLevel(2);
    ASSERT_TRUE(seen);
    EXPECT_TRUE(turnedBack);
    EXPECT_TRUE(quotesShown);
    EXPECT_FALSE(tradesShown);
    EXPECT_EQ(view->TradeHost(), nullptr);
    // Back at level 3 the pair shows the quotes' side pressed.
    SetLevel(3);
    EXPECT_TRUE(Item(*view, "buttonSimpleTrade")->property("isPressed").toBool());
    EXPECT_FALSE(Item(*view, "buttonTrade")->property("isPressed").toBool());
    // Gives any turn time to run, so the check below shows that none was started when the toggles
    // returned.
    QTest::qWait(600);
    EXPECT_FALSE(view->IsBackShown());
    EXPECT_TRUE(view->QuoteHost()->isVisible());
    EXPECT_FALSE(view->TradeHost()->isVisible());
}

// A screen reader presses a toggle through its accessible action, a keyboard user with Space or
// Return once Tab has put the focus on it: each turns the area as the mouse does.
TEST_F(TablesTest, TogglesTurnTheAreaByTheirAccessibleActionAndByTheKeyboard)
{
    QAccessible::setActive(true);
    // Turns accessibility off again on every way out of the test, including a failed ASSERT.
    struct Inactive {
        ~Inactive() { QAccessible::setActive(false); }
    } inactive;
    SetLevel(3);
    auto view = Shown();
    // "grid" is the right toggle (buttonTrade) and "list" the left one (buttonSimpleTrade). The
    // checked state of each follows its pressed side.
    QAccessibleInterface* grid = QAccessible::queryAccessibleInterface(Item(*view, "buttonTrade"));
    QAccessibleInterface* list = QAccessible::queryAccessibleInterface(Item(*view, "buttonSimpleTrade"));
    ASSERT_TRUE(grid && list);
    ASSERT_TRUE(grid->actionInterface());
    EXPECT_TRUE(grid->actionInterface()->actionNames().contains(QAccessibleActionInterface::pressAction()));
    EXPECT_TRUE(list->state().checked);
    EXPECT_FALSE(grid->state().checked);

    grid->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    ASSERT_TRUE(QTest::qWaitFor([&] { return view->IsBackShown(); }, 3000));
    EXPECT_TRUE(view->TradeHost()->isVisible());
    EXPECT_FALSE(view->QuoteHost()->isVisible());
    EXPECT_TRUE(grid->state().checked);
    EXPECT_FALSE(list->state().checked);
    list->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !view->IsBackShown(); }, 3000));
    EXPECT_TRUE(view->QuoteHost()->isVisible());

    // The keyboard: both buttons take the focus from Tab; Space and Return choose.
    EXPECT_TRUE(Item(*view, "buttonTrade")->activeFocusOnTab());
    EXPECT_TRUE(Item(*view, "buttonSimpleTrade")->activeFocusOnTab());
    view->activateWindow();
    view->setFocus();
    // Focus is given with TabFocusReason, as Tab would give it. The key click then goes to the
    // view, which passes it to the focused toggle.
    Item(*view, "buttonTrade")->forceActiveFocus(Qt::TabFocusReason);
    QTest::keyClick(view.get(), Qt::Key_Space);
    ASSERT_TRUE(QTest::qWaitFor([&] { return view->IsBackShown(); }, 3000));
    Item(*view, "buttonSimpleTrade")->forceActiveFocus(Qt::TabFocusReason);
    QTest::keyClick(view.get(), Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !view->IsBackShown(); }, 3000));
    EXPECT_TRUE(view->QuoteHost()->isVisible());
    EXPECT_FALSE(view->TradeHost()->isVisible());
}

// Among a window's controls the view walks its toggles once: Tab comes in at the left one, goes
// to the right one and then on to the window's next control; Shift+Tab comes back in at the right
// one. The scene alone would keep the keyboard between the two toggles.
TEST_F(TablesTest, TabWalksTheTogglesOnceAndLeavesTheView)
{
    SetLevel(3);
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* before = new QLineEdit(&window);
    layout->addWidget(before);
    auto* view = new Gui::TablesController(frames, &window);
    layout->addWidget(view);
    auto* after = new QLineEdit(&window);
    layout->addWidget(after);
    window.resize(320, 400);
    window.show();
    window.activateWindow();
    QApplication::setActiveWindow(&window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    QQuickItem* list = Item(*view, "buttonSimpleTrade");
    QQuickItem* grid = Item(*view, "buttonTrade");
    ASSERT_TRUE(list && grid);

    before->setFocus();
    // Each key goes to whatever widget has focus at that moment, as a user's keyboard would.
    const auto press = [](Qt::Key key) { QTest::keyClick(QApplication::focusWidget(), key); };
    press(Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), view);
    EXPECT_TRUE(list->hasActiveFocus());
    press(Qt::Key_Tab);
    EXPECT_TRUE(grid->hasActiveFocus());
    press(Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), after);
    press(Qt::Key_Backtab);
    EXPECT_EQ(QApplication::focusWidget(), view);
    EXPECT_TRUE(grid->hasActiveFocus());
    press(Qt::Key_Backtab);
    EXPECT_TRUE(list->hasActiveFocus());
    press(Qt::Key_Backtab);
    EXPECT_EQ(QApplication::focusWidget(), before);

    // Below level 3 there are no toggles: the view is no Tab stop, Tab goes past it both ways.
    SetLevel(2);
    QCoreApplication::processEvents();
    // Below level 3 the view drops its focus policy entirely, so the layout's Tab chain skips it.
    EXPECT_EQ(view->focusPolicy(), Qt::NoFocus);
    before->setFocus();
    press(Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), after);
    press(Qt::Key_Backtab);
    EXPECT_EQ(QApplication::focusWidget(), before);
    // Back at level 3 the toggles are on the road again.
    SetLevel(3);
    QCoreApplication::processEvents();
    press(Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), view);
    EXPECT_TRUE(list->hasActiveFocus());
}

// Every accessible name below the interface.
QStringList accessibleNames(QAccessibleInterface* node, int depth = 0)
{
    QStringList names;
    // A null node gives no names. The depth cap of 30 bounds the walk on deep or looping trees.
    if (!node || depth > 30)
        return names;
    if (!node->text(QAccessible::Name).isEmpty())
        names << node->text(QAccessible::Name);
    for (int i = 0; i < node->childCount(); ++i)
        names << accessibleNames(node->child(i), depth + 1);
    return names;
}

TEST_F(TablesTest, AssistiveToolsFindTheHeaderTheTogglesAndTheShownWindowByName)
{
    // As with a screen reader running: the interfaces are made while the views are built.
    QAccessible::setActive(true);
    struct Inactive {
        ~Inactive() { QAccessible::setActive(false); }
    } inactive;
    // At level 1 only the quote window is in the view's accessible tree.
    Gui::TablesController levelOne(frames);
    QStringList names = accessibleNames(QAccessible::queryAccessibleInterface(&levelOne));
    EXPECT_TRUE(names.contains(QStringLiteral("QuoteModernTable"))) << names.join('|').toStdString();
    EXPECT_FALSE(names.contains(QStringLiteral("TradeTable")));

    SetLevel(3);
    auto view = Shown();
    QAccessibleInterface* tables = QAccessible::queryAccessibleInterface(view.get());
    ASSERT_TRUE(tables);
    names = accessibleNames(tables);
    for (const char* name : {"Quotes", "Show Quote List", "Show Quote Grid", "QuoteModernTable", "TradeTable"})
        EXPECT_TRUE(names.contains(QLatin1String(name))) << name << " in " << names.join('|').toStdString();
    // TableArea is in view coordinates, so it is mapped to global coordinates, which is what
    // childAt expects.
    const QPoint inside = view->mapToGlobal(TableArea(*view).center());
    QAccessibleInterface* quotes = QAccessible::queryAccessibleInterface(view->QuoteHost());
    QAccessibleInterface* trades = QAccessible::queryAccessibleInterface(view->TradeHost());
    ASSERT_TRUE(quotes && trades);
    // The hosts are the view's children at 1 and 2, in that order, and take their parent from the
    // view.
    EXPECT_EQ(tables->indexOfChild(quotes), 1);
    EXPECT_EQ(tables->indexOfChild(trades), 2);
    EXPECT_EQ(quotes->parent(), tables);
    EXPECT_FALSE(quotes->state().invisible);
    EXPECT_TRUE(trades->state().invisible);
    // The visible host is the child found at the table area's centre. After the turn, the trade
    // host is found there instead.
    EXPECT_EQ(tables->childAt(inside.x(), inside.y()), quotes);

    Click(*view, "buttonTrade");
    ASSERT_TRUE(QTest::qWaitFor([&] { return view->IsBackShown(); }, 3000));
    EXPECT_TRUE(quotes->state().invisible);
    EXPECT_FALSE(trades->state().invisible);
    EXPECT_EQ(tables->childAt(inside.x(), inside.y()), trades);
}

TEST_F(TablesTest, HomePageTablesFrameHoldsTheController)
{
    Gui::MainTabPage* page = mainWindowOf(module)->GetMainTabPage();
    // The page makes no controller until the desktop is shown.
    EXPECT_EQ(page->GetTablesController(), nullptr);
    page->ShowDesktop();
    Gui::TablesController* controller = page->GetTablesController();
    ASSERT_NE(controller, nullptr);
    Camomile::CamomileWidget* frame = page->RootSplitter()->FindWidget(QStringLiteral("QuoteModernTable"));
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->Content(), controller);
    // The controller asks for at least 200 pixels, while the frame holding it is capped at 440.
    EXPECT_GE(controller->minimumWidth(), 200);
    EXPECT_EQ(frame->maximumWidth(), 440);
    // One quote window for the page, announced once.
    EXPECT_EQ(Keys(QStringLiteral("QuoteModernTable"), MSG_COMPONENT_CREATE_WINDOW).size(), 1);
    // Showing the desktop made one quote window and sent one ATTACH_TABLE, since SetUp cleared the
    // earlier messages.
    EXPECT_EQ(bus.WithId(bus::MSG_ATTACH_TABLE).size(), 1u);
}

} // namespace
