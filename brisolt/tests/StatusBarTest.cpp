// The status bar, its connection and progress models, the exit forms and the tips that open by
// themselves once per account and level.
#include "FakeBus.h"
#include "MainWindowOf.h"
#include "ModuleStart.h"

#include "brisolt/Brisolt.h"
#include "brisolt/forms/ExitForms.h"
#include "brisolt/forms/FormDialogs.h"
#include "brisolt/module/BrisoltHost.h"
#include "brisolt/window/MainWindow.h"
#include "brisolt/window/StatusBar.h"
#include "common_data/GuiControls/TabWidget.h"
#include "common_data/Levels/Levels.h"
#include "common_data/StatusBarRecords.h"
#include "stand_ins/transport/TransportLines.h"
#include "common_data/tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QFile>
#include <QProcess>
#include <QQuickItem>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <cstring>

namespace {

// A 3578 record built byte by byte: server key at 0, state at 4, sub-state at 8, UTF-16 text at
// 12. Extra units after the field show whether a reader stops at its end.
QByteArray connectionRecord(int32_t server, int32_t state, int32_t subState, const QString& text,
                            int trailing = 0)
{
    // The buffer holds a 12-byte header, a 1,024-unit UTF-16 field (2,048 bytes) and `trailing`
    // extra units. With trailing 6 it is 12 + 2048 + 12 = 2072 bytes. The zero fill gives any
    // shorter text a zero unit after it.
    QByteArray bytes(12 + 2 * 1024 + 2 * trailing, '\0');
    // The integers are copied in host byte order, the same order in which the model reads them
    // back through the struct.
    std::memcpy(bytes.data(), &server, 4);
    std::memcpy(bytes.data() + 4, &state, 4);
    std::memcpy(bytes.data() + 8, &subState, 4);
    // The copy takes at most 1024 + trailing units, so it never runs past the buffer. For 1,030
    // 'x' with trailing 6, all 1,030 units are written, and six of them lie beyond the field.
    std::memcpy(bytes.data() + 12, text.utf16(), size_t(std::min<qsizetype>(text.size(), 1024 + trailing)) * 2);
    return bytes;
}

// A 3593 record: empty flag at byte 0, UTF-16 label at 2, percent at 2052.
QByteArray progressRecord(uint8_t empty, const QString& label, int32_t percent)
{
    // Layout: flag byte 0, one pad byte, the label from byte 2 up to byte 2052, and a four-byte
    // percent at 2052, for 2,056 bytes in all.
    QByteArray bytes(2056, '\0');
    bytes[0] = char(empty);
    // The label's units follow the flag. The rest of the label area stays zero, which ends the
    // label.
    std::memcpy(bytes.data() + 2, label.utf16(), size_t(label.size()) * 2);
    std::memcpy(bytes.data() + 2052, &percent, 4);
    return bytes;
}

// This is a view of the bytes, not a copy, so the QByteArray must outlive the reference. At its
// call sites the temporary lives until the end of the full expression, so Update must finish with
// the record before returning.
const bus::ConnectionStateRecord& asConnection(const QByteArray& bytes)
{
    return *reinterpret_cast<const bus::ConnectionStateRecord*>(bytes.constData());
}

// This looks the key up in the module's default text table. An unknown key comes back as itself,
// so a missing text shows as its id rather than as an empty line.
QString english(const char* key)
{
    for (const auto& [id, text] : Brisolt::DefaultTexts())
        if (qstrcmp(id, key) == 0)
            return QString::fromLatin1(text);
    return QString::fromLatin1(key);
}

// The title follows the shown servers: all connected gives "Connected", some gives "Partially",
// none gives "Not connected". Hidden servers drop out of both the title and the lines.
TEST(ConnectionStateModelTest, TitleIconAndLinesFollowTheShownServers)
{
    struct Record {
        int32_t server, state, subState;
        const char* text;
    };
    struct Case {
        const char* what;
        // This is whether the News Server line and state count. Property id 0 is passed to the
        // model's visibility callback.
        bool newsShown;   // level property 0
        // This is whether the Dealer Server line and state count. Property id 2 is passed to the
        // visibility callback.
        bool dealerShown; // level property 2
        // Each record is fed to Update in order. Servers without a record stay "Disconnected".
        std::vector<Record> records;
        const char* title;
        const char* icon;
        QStringList lines;
    };
    // Trace of "example, news hidden": key 0 has state 1 and reads "A Connected", key 1 has state
    // 0 and reads "Disconnected", key 2 has state 2 and reads "B Connected". One shown server is
    // down, so the title is "Partially" and the news line is absent. "sub-state 1 is partial"
    // counts the dealer's sub-state as partial even though its line reads Disconnected. With the
    // dealer hidden, state 3 reads "Inactive connected", while -4 and 9 show only their text and
    // still count as connected.
    const Case cases[] = {
        {"initial", true, true, {}, "Not connected to server", ":/no_connect.png",
         {"Dealer Server: Disconnected", "Real Time Server: Disconnected", "History Server: Disconnected",
          "News Server: Disconnected"}},
        {"example, news hidden", false, true, {{0, 1, 0, "A"}, {1, 0, 2, ""}, {2, 2, 0, "B"}},
         "Partially connected to server", ":/ml_connect.png",
         {"Dealer Server: A Connected", "Real Time Server: Disconnected", "History Server: B Connected"}},
        {"level 1: a disconnected news server changes nothing", false, true,
         {{0, 1, 0, "D"}, {1, 2, 0, "R"}, {2, 1, 0, "H"}, {3, 0, 0, "N"}}, "Connected to server", ":/connect.png",
         {"Dealer Server: D Connected", "Real Time Server: R Connected", "History Server: H Connected"}},
        {"unknown key", false, true, {{0, 1, 0, "D"}, {1, 1, 0, "R"}, {2, 1, 0, "H"}, {7, 1, 0, "X"}},
         "Connected to server", ":/connect.png",
         {"Dealer Server: D Connected", "Real Time Server: R Connected", "History Server: H Connected",
          "Unknown component: X Connected"}},
        {"sub-state 1 is partial", true, true, {{0, 0, 1, ""}, {1, 1, 0, "R"}, {2, 1, 0, "H"}, {3, 2, 0, "N"}},
         "Partially connected to server", ":/ml_connect.png",
         {"Dealer Server: Disconnected", "Real Time Server: R Connected", "History Server: H Connected",
          "News Server: N Connected"}},
        {"dealer ignored when its property is off", true, false, {{1, 3, 0, "R"}, {2, -4, 0, "odd"}, {3, 9, 0, "nine"}},
         "Connected to server", ":/connect.png",
         {"Real Time Server: Inactive connected", "History Server: odd", "News Server: nine"}},
    };
    // Each case builds a fresh model, so no record or visibility setting carries over from the
    // previous case.
    for (const Case& c : cases) {
        // The first callback is the translator. The second answers visibility per property id: 0
        // for news, 2 for the dealer, and false for every other id.
        Gui::ConnectionStateModel model([](const char* key) { return english(key); },
                                        [&c](int id) { return id == 0 ? c.newsShown : id == 2 ? c.dealerShown : false; });
        // Update returns true for every record here, including the unknown key 7, which gets an
        // "Unknown component" line instead of being dropped.
        for (const Record& r : c.records)
            EXPECT_TRUE(model.Update(asConnection(connectionRecord(r.server, r.state, r.subState, QString::fromLatin1(r.text)))));
        EXPECT_EQ(model.GetTitle(), QLatin1String(c.title)) << c.what;
        EXPECT_EQ(model.GetIconSource(), QLatin1String(c.icon)) << c.what;
        // The lines are joined by a blank line, CR LF twice, with no separator after the last one.
        EXPECT_EQ(model.GetDescription(), c.lines.join(QStringLiteral("\r\n\r\n"))) << c.what;
    }
}

TEST(ConnectionStateModelTest, ServerTextStopsAtItsZeroOrAtTheFieldsEnd)
{
    // Every property is shown here, so no key is hidden before the SetShown calls below.
    Gui::ConnectionStateModel model([](const char* key) { return english(key); }, [](int) { return true; });
    // A full field with more text behind it: 1,024 units are read, nothing beyond.
    const QString full(1030, QLatin1Char('x'));
    // With trailing 6, 1,030 units sit in memory. A reader that stopped only at a zero would take
    // all 1,030 units, but the field limit keeps it to 1,024.
    model.Update(asConnection(connectionRecord(0, 1, 0, full, 6)));
    EXPECT_EQ(model.Servers().at(0).text, QString(1024, QLatin1Char('x')));
    // The literal holds five units with a zero in the middle, and the text ends at the zero,
    // giving "ab".
    model.Update(asConnection(connectionRecord(1, 1, 0, QStringLiteral("ab\u0000cd"))));
    EXPECT_EQ(model.Servers().at(1).text, QStringLiteral("ab"));
    // Shown and hidden lists keep one entry per key.
    model.SetShown(5, false);
    // The duplicate call must not add a second entry. Otherwise the single SetShown(5, true) below
    // would leave key 5 still hidden.
    model.SetShown(5, false);
    EXPECT_TRUE(model.IsHidden(5));
    model.SetShown(5, true);
    EXPECT_FALSE(model.IsHidden(5));
}

TEST(ProgressModelTest, RecordSetsPercentLabelAndEmptyAndRepeatsAreSilent)
{
    Gui::ProgressModel model;
    QSignalSpy percent(&model, &Gui::ProgressModel::currentPercentChanged);
    QSignalSpy label(&model, &Gui::ProgressModel::labelChanged);
    QSignalSpy empty(&model, &Gui::ProgressModel::emptyChanged);
    QSignalSpy total(&model, &Gui::ProgressModel::totalPercentChanged);
    const QByteArray record = progressRecord(0, QStringLiteral("Loading history"), 40);
    // The record is read straight from the byte buffer through the struct, so the builder's
    // offsets must match the struct layout.
    model.Apply(*reinterpret_cast<const bus::ProgressRecord*>(record.constData()));
    EXPECT_EQ(model.currentPercent(), 40);
    EXPECT_EQ(model.label(), QStringLiteral("Loading history"));
    // The first Apply emits emptyChanged once even though the flag is 0, so the model starts out
    // empty.
    EXPECT_FALSE(model.empty());
    // The total is fixed at 100. It is never signalled, and its spy stays at 0.
    EXPECT_EQ(model.totalPercent(), 100);
    // Applying identical bytes again changes nothing, so each of the three spies stays at exactly
    // one emission.
    model.Apply(*reinterpret_cast<const bus::ProgressRecord*>(record.constData()));
    EXPECT_EQ(percent.count(), 1);
    EXPECT_EQ(label.count(), 1);
    EXPECT_EQ(empty.count(), 1);
    EXPECT_EQ(total.count(), 0);
}

// The exit forms that the window tests do not look at: every exit goes ahead.
class AcceptingExit : public Gui::ExitConfirmation {
public:
    // Every confirmation and request answers yes, so closing goes ahead without showing a form.
    bool ConfirmExit(QWidget*, const QString&, const QString&, const QString&, const QString&) override { return true; }
    bool ShowExitRequest(QWidget*) override { return true; }
};

class StatusBarTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Every folder the bus reports lies under this temporary directory, so tests leave no
        // files behind.
        ASSERT_TRUE(folder.isValid());
        // The QApplication must exist before the module builds any widget or QML view.
        ensureApplication();
        bus.dealingFound = true;
        bus.utcOffset = 19800;
        // The main folder under the temporary directory. The accounts folder below is where the
        // per-account files such as shownHints.xml and userdesktop.xml are written.
        bus.folders[150] = folder.path() + QStringLiteral("/main");
        bus.folders[brisolt::FOLDER_ACCOUNTS] = Accounts();
        // Codes of every named event the module fires.
        bus.core[MSG_FIRE_EVENT] = [this](intptr_t, intptr_t event) {
            // A null event pointer is skipped rather than dereferenced, and the call still answers
            // 0.
            if (event)
                fired.push_back(int(reinterpret_cast<const FXEvent*>(event)->code));
            return 0;
        };
        // The core relays 3083 to every module, the sender included (a logout's 3588 rebuilds the
        // module's per-account services).
        bus.core[MSG_SEND_TO_ALL_MODULES] = [this](intptr_t record, intptr_t) {
            RelayRecord relay {};
            std::memcpy(&relay, reinterpret_cast<const void*>(record), sizeof(relay));
            return module.ReceiveMessage(0, relay.id, relay.first, relay.second);
        };
        // The message store: the open tip windows.
        bus.others = [this](intptr_t, int id, intptr_t, intptr_t answer) {
            if (id == 7521 && answer)
                *reinterpret_cast<int32_t*>(answer) = openTips;
            return 0;
        };
        // The module starts against the fake bus. A null window stops the test here, since every
        // helper below goes through the window.
        window = testsupport::startModule(bus, module);
        ASSERT_NE(window, nullptr);
    }
    void TearDown() override
    {
        // The modal hook is global, so it is cleared here. Otherwise a later test would inherit
        // this test's automatic answers.
        Gui::setModalHook({});
        // MSG_STOP runs before the members are destroyed. The module is declared after the bus and
        // the folder, so it is also destroyed before them.
        module.ReceiveMessage(0, MSG_STOP, 0, 0);
    }

    QString Accounts() const { return folder.path() + QStringLiteral("/accounts"); }

    // The event points into the payload's bytes. This is valid because ReceiveMessage handles the
    // notification before returning. A null payload sends a size of 0 and data 0.
    void Fire(int code, const QByteArray* payload)
    {
        FXEvent event {};
        event.identity = module.GetIdentity();
        event.code = code;
        event.dataSize = payload ? int32_t(payload->size()) : 0;
        event.data = payload ? reinterpret_cast<intptr_t>(payload->constData()) : 0;
        event.module = module.AccountsListenerObject();
        module.ReceiveMessage(0, MSG_EVENT_NOTIFY, reinterpret_cast<intptr_t>(&event), 0);
    }
    // The record is 312 bytes: the name at 8 and the level as an int32 at 300. It is a static
    // buffer, so it outlives the call, and each login overwrites it.
    void LogIn(const char* name, int32_t level)
    {
        static QByteArray record;
        record = QByteArray(312, '\0');
        // At most 254 bytes are copied into a zeroed buffer, so the name ends with a zero byte
        // before the level field.
        std::strncpy(record.data() + 8, name, 254);
        std::memcpy(record.data() + 300, &level, 4);
        Fire(16002, &record);
        // The event alone does not complete the login. OnAccountLoggedIn runs the login path, and
        // processEvents lets queued work such as bar creation and tip checks finish.
        module.Host().OnAccountLoggedIn();
        QCoreApplication::processEvents();
    }
    void LogOut()
    {
        // The logout event carries no payload, and processEvents runs the queued teardown of the
        // per-account bar.
        Fire(16003, nullptr);
        QCoreApplication::processEvents();
    }
    int Send(int id, const QByteArray& record)
    {
        // The record is passed by address. The return value is 0 when the window accepted it and 1
        // when it refused.
        return module.ReceiveMessage(0, id, reinterpret_cast<intptr_t>(record.constData()), 0);
    }
    // This returns null when the window has no status bar, so the helpers below can be called
    // safely at any point.
    Gui::QmlStatusBar* View() const { return window->GetStatusBar() ? window->GetStatusBar()->GetView() : nullptr; }
    QQuickItem* Item(const char* name) const { return View() ? View()->FindItem(QLatin1String(name)) : nullptr; }
    // Counts the 3003 events fired, which the tips tests treat as tips opened.
    int TipsShown() const { return int(std::count(fired.begin(), fired.end(), 3003)); }

    QTemporaryDir folder;
    FakeBus bus;
    Brisolt module;
    Gui::MainWindow* window = nullptr;
    std::vector<int> fired;
    // The answer to store query 7521, which tells the module how many tip windows are open.
    int32_t openTips = 0;
};

TEST_F(StatusBarTest, BarReadsNoConnectionUntilTheFirstRecordThenTheModel)
{
    Gui::QmlStatusBar* view = View();
    ASSERT_NE(view, nullptr);
    // Hidden until a login, the bar has not made its QML yet; asking for an item makes it.
    EXPECT_FALSE(window->GetStatusBar()->isVisible());
    // Null means the QML has not been loaded yet. The bar delays loading it until something needs
    // it.
    EXPECT_EQ(view->status(), QQuickWidget::Null);
    // Looking up an item forces the QML to load, so the status changes to Ready.
    ASSERT_NE(Item("statusIcon"), nullptr);
    EXPECT_EQ(view->status(), QQuickWidget::Ready);
    // Before any connection record there is no model to ask, so the title and the description both
    // show the same fallback text.
    EXPECT_EQ(view->statusTitle(), QStringLiteral("No connection to server"));
    EXPECT_EQ(view->statusDescription(), QStringLiteral("No connection to server"));
    // "../no_connect.png" resolves against the QML file to a picture that loads.
    QQuickItem* icon = Item("statusIcon");
    ASSERT_NE(icon, nullptr);
    // Image.status 1 is Ready. A wrong relative path would give Error instead, and the source is
    // printed on failure.
    EXPECT_EQ(icon->property("status").toInt(), 1) << icon->property("source").toString().toStdString();

    // Logged in, the bar is part of the window; a record goes through the dispatcher.
    LogIn("demo", 2);
    window->ShowDesktop();
    // The status bar is the window's own statusBar only after login.
    EXPECT_EQ(window->statusBar(), window->GetStatusBar());
    EXPECT_TRUE(window->GetStatusBar()->isVisible());
    // The bar keeps a fixed height of 22.
    EXPECT_EQ(window->GetStatusBar()->height(), 22);
    // A record accepted through the dispatcher answers 0. From this first record on, the title
    // comes from the model instead of the fallback text.
    EXPECT_EQ(Send(3578, connectionRecord(0, 1, 0, QStringLiteral("Srv A"))), 0);
    EXPECT_EQ(View()->statusTitle(), QStringLiteral("Not connected to server"));
    // Keys 1 to 3 with state 2 bring every shown server up, so the title changes to "Connected".
    for (int key : {1, 2, 3})
        Send(3578, connectionRecord(key, 2, 0, QStringLiteral("S")));
    EXPECT_EQ(View()->statusTitle(), QStringLiteral("Connected to server"));
    EXPECT_EQ(View()->statusIconSource(), QStringLiteral(":/connect.png"));
    EXPECT_TRUE(View()->statusDescription().startsWith(QStringLiteral("Dealer Server: Srv A Connected\r\n\r\n")));
    // Lets the QML bindings catch up, so the items read the new icon and title.
    QCoreApplication::processEvents();
    icon = Item("statusIcon");
    EXPECT_EQ(icon->property("status").toInt(), 1) << icon->property("source").toString().toStdString();
    EXPECT_EQ(Item("statusTitle")->property("text").toString(), QStringLiteral("Connected to server"));

    // A logout drops the bar and its model: the next one starts over.
    LogOut();
    // A fresh view already exists after logout. Its model starts without records, so the fallback
    // title returns.
    ASSERT_NE(View(), nullptr);
    EXPECT_EQ(View()->statusTitle(), QStringLiteral("No connection to server"));
    // After logout the bar is no longer installed as the window's statusBar.
    EXPECT_EQ(window->statusBar() == window->GetStatusBar(), false);
}

TEST_F(StatusBarTest, LoginShowsTheBarWithItsQmlMade)
{
    ASSERT_NE(View(), nullptr);
    // Before login nothing has asked for the QML, so it is still unloaded.
    EXPECT_EQ(View()->status(), QQuickWidget::Null);
    LogIn("demo", 2);
    window->ShowDesktop();
    ASSERT_TRUE(window->GetStatusBar()->isVisible());
    // Login loads the QML as part of showing the bar, without an item lookup.
    EXPECT_EQ(View()->status(), QQuickWidget::Ready);
    ASSERT_NE(View()->rootObject(), nullptr);
    // The level was applied when the QML was made: level 2 shows the tips switch.
    QQuickItem* hints = View()->rootObject()->findChild<QQuickItem*>(QStringLiteral("showHintsWidget"));
    ASSERT_NE(hints, nullptr);
    // At level 2 the tips switch is visible from the start, with no later relayout needed.
    EXPECT_TRUE(hints->isVisible());
}

TEST_F(StatusBarTest, ProgressReplacesTheLocalTimeAndDrawsItsBar)
{
    LogIn("demo", 2);
    window->ShowDesktop();
    Gui::ProgressModel* progress = View()->GetProgressModel();
    QSignalSpy percent(progress, &Gui::ProgressModel::currentPercentChanged);
    QSignalSpy label(progress, &Gui::ProgressModel::labelChanged);
    QSignalSpy empty(progress, &Gui::ProgressModel::emptyChanged);
    // Without progress, the local time fills this slot.
    EXPECT_TRUE(Item("localTimeSection")->isVisible());
    EXPECT_FALSE(Item("progressSection")->isVisible());

    const QByteArray record = progressRecord(0, QStringLiteral("History"), 40);
    EXPECT_EQ(Send(3593, record), 0);
    // A record with the empty flag 0 swaps the two sections.
    EXPECT_TRUE(Item("progressSection")->isVisible());
    EXPECT_FALSE(Item("localTimeSection")->isVisible());
    EXPECT_EQ(Item("progressLabel")->property("text").toString(), QStringLiteral("History"));
    // Sending the same record again adds no signals. The sum of 3 is one emission each for
    // percent, label and empty, all from the first record.
    EXPECT_EQ(Send(3593, record), 0);
    EXPECT_EQ(percent.count() + label.count() + empty.count(), 3);

    struct Case {
        int32_t percent;
        double fraction;
    };
    // The bar's fraction is percent / 100 clamped to [0, 1]: 150 gives 1.0, -5 gives 0.0 and 40
    // gives 0.4.
    for (const Case& c : {Case {150, 1.0}, Case {-5, 0.0}, Case {40, 0.4}}) {
        Send(3593, progressRecord(0, QStringLiteral("History"), c.percent));
        EXPECT_DOUBLE_EQ(Item("progressBar")->property("_currentPercent").toDouble(), c.fraction) << c.percent;
    }
    // Empty flag 1 hides the progress and brings the local time back, whatever the percent.
    Send(3593, progressRecord(1, QString(), 0));
    EXPECT_TRUE(Item("localTimeSection")->isVisible());
    EXPECT_FALSE(Item("progressSection")->isVisible());
    // No record, or no window: refused.
    EXPECT_EQ(module.ReceiveMessage(0, 3593, 0, 0), 1);
}

TEST_F(StatusBarTest, BarLooksAsDrawnAndFindsItsElements)
{
    LogIn("demo", 2);
    window->resize(1200, 800);
    window->ShowDesktop();
    QCoreApplication::processEvents();
    Gui::QmlStatusBar* view = View();
    // Grabbing the framebuffer renders a frame, so the pixels are those actually drawn.
    const QImage image = view->grabFramebuffer();
    ASSERT_FALSE(image.isNull());
    // The far right of the messages section holds nothing but the bar's colour.
    EXPECT_EQ(image.pixelColor(image.width() - 4, image.height() / 2), QColor(QStringLiteral("#f1eded")));

    struct Case {
        int code;
        const char* name;
    };
    // Codes 0 and 1 map to the tips switch and the messages. Code 2 and code -1 find nothing.
    for (const Case& c : {Case {0, "showHintsWidget"}, Case {1, "messagesWidget"}, Case {2, nullptr}, Case {-1, nullptr}}) {
        // FindElement returns the item together with the view that holds it, so the holder must be
        // this bar's view.
        const auto [item, holder] = window->GetStatusBar()->FindElement(c.code);
        if (c.name) {
            ASSERT_NE(item, nullptr) << c.code;
            EXPECT_EQ(item->objectName(), QLatin1String(c.name));
            EXPECT_EQ(holder, view);
        } else {
            EXPECT_EQ(item, nullptr) << c.code;
        }
    }

    // Level 5: no tips switch, its separator stays.
    const qreal serverX = Item("serverTimeSection")->x();
    // Level 5 hides the tips switch. A frame must be rendered before positions are read again.
    module.GetLevelsManager()->SetLevel(5);
    // A frame lays the row out again.
    view->grabFramebuffer();
    EXPECT_FALSE(Item("showHintsWidget")->isVisible());
    EXPECT_TRUE(Item("hintsSeparator")->isVisible());
    // The hidden switch gives up its width, so the server time section moves left. The separator
    // stays where it is.
    EXPECT_LT(Item("serverTimeSection")->x(), serverX);
    // Level 4 brings the switch back.
    module.GetLevelsManager()->SetLevel(4);
    EXPECT_TRUE(Item("showHintsWidget")->isVisible());
}

// A screen reader finds the sections that do something by the texts they show, and can press them.
TEST_F(StatusBarTest, SectionsThatActAreNamedForAScreenReader)
{
    // Accessibility must be active before the query, or no accessible interfaces are built for the
    // items.
    QAccessible::setActive(true);
    LogIn("demo", 2);
    window->ShowDesktop();
    struct Case {
        const char* section;
        const char* text;
        QAccessible::Role role;
    };
    for (const Case& c : {Case {"helpSection", "helpText", QAccessible::Link}, Case {"showHintsWidget", "hintsText", QAccessible::Button},
                          Case {"messagesSection", "messageTitle", QAccessible::Link}}) {
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(Item(c.section));
        ASSERT_NE(accessible, nullptr) << c.section;
        EXPECT_EQ(accessible->role(), c.role) << c.section;
        EXPECT_FALSE(accessible->text(QAccessible::Name).isEmpty()) << c.section;
        // The accessible name is the visible text of the section's label item, so a screen reader
        // says what is shown.
        EXPECT_EQ(accessible->text(QAccessible::Name), Item(c.text)->property("text").toString()) << c.section;
    }
    QSignalSpy opened(View(), &Gui::QmlStatusBar::messageLinkActivated);
    // The press action on the messages section emits the same signal as a click.
    QAccessible::queryAccessibleInterface(Item("messagesSection"))->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(opened.count(), 1);
}

TEST_F(StatusBarTest, LocalTimeIsUtcMovedByTheLocalOffset)
{
    Gui::QmlStatusBar* view = View();
    QSignalSpy serverDate(view, &Gui::QmlStatusBar::serverDateChanged);
    QSignalSpy serverTime(view, &Gui::QmlStatusBar::serverTimeChanged);
    // An injected clock makes the output repeatable. The server values are the UTC reading itself.
    view->SetClock([] { return QDateTime(QDate(2026, 3, 9), QTime(20, 45, 10), Qt::UTC); });
    view->UpdateClock();
    EXPECT_EQ(view->serverDate(), QStringLiteral("09.03.2026"));
    EXPECT_EQ(view->serverTime(), QStringLiteral("20:45:10"));
    EXPECT_EQ(view->localDate(), QStringLiteral("10.03.2026"));
    // Local time is 5 h 30 min after the UTC reading. This crosses midnight, so the local date
    // also moves one day forward.
    EXPECT_EQ(view->localTime(), QStringLiteral("02:15:10"));
    // The same second again: nothing changed, nothing said.
    const qsizetype dates = serverDate.count(), times = serverTime.count();
    // Within the same second no value changes, so no change signal is emitted.
    view->UpdateClock();
    EXPECT_EQ(serverDate.count(), dates);
    EXPECT_EQ(serverTime.count(), times);
    view->SetClock([] { return QDateTime(QDate(2026, 3, 9), QTime(20, 45, 11), Qt::UTC); });
    // One second later only the time changes, so the date spy stays where it was.
    view->UpdateClock();
    EXPECT_EQ(serverDate.count(), dates);
    EXPECT_EQ(serverTime.count(), times + 1);
    // The QML reads the local time through the item's "time" property.
    EXPECT_EQ(Item("localTime")->property("time").toString(), QStringLiteral("02:15:11"));
}

TEST_F(StatusBarTest, TipsSwitchHidesOpenTipsAndRefusesInGameMode)
{
    LogIn("demo", 2);
    window->ShowDesktop();
    Gui::QmlStatusBar* view = View();
    fired.clear();
    // The store reports two tip windows open, so the switch acts as "close".
    openTips = 2;
    // With tips open, a click closes them by firing 3004. The switch then offers Show.
    view->OnHintsClicked();
    EXPECT_EQ(view->hintStatus(), Gui::QmlStatusBar::Show);
    EXPECT_EQ(std::count(fired.begin(), fired.end(), 3004), 1);
    openTips = 0;
    // With none open, a click fires 3003 to open them, and the switch changes to Hide.
    view->OnHintsClicked();
    EXPECT_EQ(view->hintStatus(), Gui::QmlStatusBar::Hide);
    EXPECT_EQ(TipsShown(), 1);

    // In game mode the switch explains itself and shows nothing.
    module.OnGameModeEvent(brisolt::GAME_MODE_STARTED);
    view->setHintStatus(Gui::QmlStatusBar::Show);
    QString shown;
    Gui::setModalHook([&shown](Gui::QmlFormDialog& dialog) {
        shown = dialog.objectName();
        dialog.reject();
    });
    view->OnHintsClicked();
    EXPECT_EQ(shown, QStringLiteral("weekendModeDialog"));
    // Refused, so the status stays Show and the tip count stays 1.
    EXPECT_EQ(view->hintStatus(), Gui::QmlStatusBar::Show);
    EXPECT_EQ(TipsShown(), 1);
}

// The keyboard's road through the bar: Tab enters at help, walks the tips switch and the
// messages and leaves for the window's next control; Shift+Tab enters at the messages and walks
// back. The section that has the keyboard shows its frame; at level 5 the hidden switch is
// skipped.
TEST_F(StatusBarTest, TabWalksTheSectionsThatActAndLeavesTheBar)
{
    LogIn("demo", 2);
    window->ShowDesktop();
    window->activateWindow();
    QApplication::setActiveWindow(window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    Gui::QmlStatusBar* view = View();
    ASSERT_NE(view, nullptr);
    // TabFocus: the bar is reached only by the keyboard's Tab road, not by a mouse click.
    EXPECT_EQ(view->focusPolicy(), Qt::TabFocus);
    // The bar that takes the keyboard reads its name.
    EXPECT_EQ(view->accessibleName(), QStringLiteral("Status bar"));
    const char* sections[] = {"helpSection", "showHintsWidget", "messagesSection"};
    const char* frames[] = {"helpFocusFrame", "hintsFocusFrame", "messagesFocusFrame"};
    // The section with the keyboard ("outside" once it left the bar), and only its frame shown.
    const auto where = [&]() -> std::string {
        std::string found = QApplication::focusWidget() == view ? "bar" : "outside";
        for (size_t i = 0; i < 3; ++i) {
            if (Item(sections[i])->hasActiveFocus())
                found = sections[i];
            EXPECT_EQ(Item(frames[i])->isVisible(), Item(sections[i])->hasActiveFocus()) << frames[i];
        }
        return found;
    };
    struct Step {
        Qt::Key key; // Key_unknown: the keyboard enters by Tab (or by Shift+Tab with Key_Backtab)
        bool enter;
        const char* expected;
    };
    // Forward road: entering with Tab lands on help. Each further Tab moves one section, and the
    // last one leaves the bar.
    const std::vector<Step> forward = {{Qt::Key_Tab, true, "helpSection"},
                                       {Qt::Key_Tab, false, "showHintsWidget"},
                                       {Qt::Key_Tab, false, "messagesSection"},
                                       {Qt::Key_Tab, false, "outside"}};
    const std::vector<Step> backward = {{Qt::Key_Backtab, true, "messagesSection"},
                                        {Qt::Key_Backtab, false, "showHintsWidget"},
                                        {Qt::Key_Backtab, false, "helpSection"},
                                        {Qt::Key_Backtab, false, "outside"}};
    // Focus starts on the tab widget, outside the bar, so entering is a true focus change with a
    // reason.
    window->GetTabWidget()->setFocus();
    for (const auto* road : {&forward, &backward}) {
        for (const Step& step : *road) {
            if (step.enter)
                view->setFocus(step.key == Qt::Key_Tab ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            else
                QTest::keyClick(view, step.key);
            EXPECT_EQ(where(), step.expected) << step.key;
        }
    }
    // Level 5 hides the switch: the road skips it.
    module.GetLevelsManager()->SetLevel(5);
    view->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(where(), "helpSection");
    QTest::keyClick(view, Qt::Key_Tab);
    EXPECT_EQ(where(), "messagesSection");
}

// Return, Enter and Space press the section that has the keyboard.
TEST_F(StatusBarTest, KeysPressTheSectionThatHasTheKeyboard)
{
    LogIn("demo", 2);
    window->ShowDesktop();
    window->activateWindow();
    QApplication::setActiveWindow(window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    Gui::QmlStatusBar* view = View();
    QSignalSpy opened(view, &Gui::QmlStatusBar::messageLinkActivated);
    for (Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Space}) {
        window->GetTabWidget()->setFocus();
        // A Backtab entry always lands on the messages section, so every key is tried from the
        // same starting point.
        view->setFocus(Qt::BacktabFocusReason);
        ASSERT_TRUE(Item("messagesSection")->hasActiveFocus()) << key;
        const qsizetype before = opened.count();
        QTest::keyClick(view, key);
        // Each of Return, Enter and Space presses the section exactly once.
        EXPECT_EQ(opened.count(), before + 1) << key;
    }
    // The tips switch: open tips close.
    for (Qt::Key key : {Qt::Key_Return, Qt::Key_Space}) {
        fired.clear();
        openTips = 2;
        // Hide with two tips open: pressing must close them and set Show.
        view->setHintStatus(Gui::QmlStatusBar::Hide);
        window->GetTabWidget()->setFocus();
        view->setFocus(Qt::TabFocusReason);
        // One Tab after entry moves from help to the tips switch.
        QTest::keyClick(view, Qt::Key_Tab);
        ASSERT_TRUE(Item("showHintsWidget")->hasActiveFocus());
        QTest::keyClick(view, key);
        EXPECT_EQ(std::count(fired.begin(), fired.end(), 3004), 1) << key;
        EXPECT_EQ(view->hintStatus(), Gui::QmlStatusBar::Show) << key;
    }
}

// Escape closes the open tips as the switch does; with none open, or while nobody is logged in,
// it closes nothing.
TEST_F(StatusBarTest, EscapeClosesTheOpenTips)
{
    // Level 1 is used here. Escape works the same way as the switch and does not depend on the
    // level.
    LogIn("demo", 1);
    window->ShowDesktop();
    window->activateWindow();
    QApplication::setActiveWindow(window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    // The key goes to whatever has focus, or to the window. The lambda returns how many 3004
    // events have been fired so far.
    const auto escape = [&] {
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : window, Qt::Key_Escape);
        return std::count(fired.begin(), fired.end(), 3004);
    };
    fired.clear();
    openTips = 0;
    View()->setHintStatus(Gui::QmlStatusBar::Hide);
    // With no tips open, Escape fires nothing.
    EXPECT_EQ(escape(), 0);
    openTips = 3;
    // With three open, one Escape closes them with a single 3004, and the switch offers Show.
    EXPECT_EQ(escape(), 1);
    EXPECT_EQ(View()->hintStatus(), Gui::QmlStatusBar::Show);
    // Wherever the keyboard is in the window: in the status bar too.
    fired.clear();
    View()->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(escape(), 1);
    // Escape closes only the tips. It never closes the window.
    EXPECT_TRUE(window->isVisible());

    LogOut();
    fired.clear();
    // After logout there is no account, so Escape closes nothing even if tips are reported open.
    EXPECT_EQ(escape(), 0);
}

TEST_F(StatusBarTest, TipsOpenOncePerAccountAndLevel)
{
    // The record is kept per account under the accounts folder.
    const QString hints = Accounts() + QStringLiteral("/demo/shownHints.xml");
    LogIn("demo", 1);
    window->ShowDesktop();
    // The first login at level 1 opens the tips once.
    EXPECT_EQ(TipsShown(), 1);
    ASSERT_TRUE(QFile::exists(hints));
    if (!QStandardPaths::findExecutable(QStringLiteral("xmllint")).isEmpty()) {
        // The file marks level 1 with show="0". This is checked only when xmllint is installed.
        EXPECT_EQ(testsupport::xpath(hints, QStringLiteral("string(/File/showHints[@level=\"1\"]/@show)")), QStringLiteral("0"));
    }
    // No tip window reported open: the switch offers to show them.
    EXPECT_EQ(View()->hintStatus(), Gui::QmlStatusBar::Show);

    // The next login at that level opens none; a new level opens them once.
    LogOut();
    LogIn("demo", 1);
    // Three tips reported open make the switch read Hide once the desktop shows.
    openTips = 3;
    window->ShowDesktop();
    // Level 1 is already recorded for this account, so no new 3003 event fires.
    EXPECT_EQ(TipsShown(), 1);
    EXPECT_EQ(View()->hintStatus(), Gui::QmlStatusBar::Hide);
    window->ChangeLevel(2);
    // A level not yet recorded opens the tips once. Repeating the same level adds nothing.
    EXPECT_EQ(TipsShown(), 2);
    window->ChangeLevel(2);
    EXPECT_EQ(TipsShown(), 2);

    // Another account has its own file.
    LogOut();
    LogIn("other", 1);
    window->ShowDesktop();
    // A new account has no record, so its tips open and its own file is written.
    EXPECT_EQ(TipsShown(), 3);
    EXPECT_TRUE(QFile::exists(Accounts() + QStringLiteral("/other/shownHints.xml")));
}

TEST_F(StatusBarTest, NoTipsInGameModeOrWithTheSettingOff)
{
    struct Case {
        const char* what;
        bool gameMode;
        bool showHints;
    };
    const Case cases[] = {{"game mode", true, true}, {"setting off", false, false}};
    int round = 0;
    for (const Case& c : cases) {
        const std::string account = "acct" + std::to_string(round++);
        // Game mode is set before the account event, so it is already in force when the login
        // runs.
        module.OnGameModeEvent(c.gameMode ? brisolt::GAME_MODE_STARTED : brisolt::GAME_MODE_STOPPED);
        fired.clear();
        // The account's module properties exist from its account event on; the login then shows
        // the desktop.
        static QByteArray record;
        // Only the name is filled. The level stays 0.
        record = QByteArray(312, '\0');
        std::strncpy(record.data() + 8, account.c_str(), 254);
        Fire(16002, &record);
        // The property provider exists only after the account event, which is why the account is
        // set up by hand here.
        ASSERT_TRUE(module.GetPropertyManager() && module.GetPropertyManager()->GetProvider()) << c.what;
        // Stores the case's showHints flag in the account's properties before the login runs.
        module.GetPropertyManager()->GetProvider()->Container().SetValue<bool>(2, 2, c.showHints);
        module.Host().OnAccountLoggedIn();
        QCoreApplication::processEvents();
        // Either condition stops the tips. The module fires 3004 instead, and no shownHints.xml is
        // written for the account.
        EXPECT_EQ(TipsShown(), 0) << c.what;
        // The tips are closed instead.
        EXPECT_GE(std::count(fired.begin(), fired.end(), 3004), 1) << c.what;
        EXPECT_FALSE(QFile::exists(Accounts() + QLatin1Char('/') + QString::fromStdString(account) + QStringLiteral("/shownHints.xml")))
            << c.what;
        // Logging out between rounds lets the next account start from a clean state.
        LogOut();
    }
}

TEST(ExitFormsTest, ConfirmationWidthFollowsItsNotesAndKeysAnswerAsDesigned)
{
    ensureApplication();
    struct Case {
        const char* first;
        const char* second;
        int width;
        const char* question;
    };
    const char* const exit = "Would you still like to exit Velmora?";
    // A question that wraps over several lines without notes (a longer language, a longer question).
    const char* const restart = "Velmora restarts to apply the new interface language: the open windows close and the program "
                                "starts again in the new language. Would you like to restart it now?";
    // Without notes the form is 370 wide. Either note widens it to 540. The long restart question
    // without notes keeps 370 and wraps onto more lines.
    for (const Case& c : {Case {"", "", 370, exit}, Case {"Positions stay open.", "", 540, exit}, Case {"", "Orders run.", 540, exit},
                          Case {"", "", 370, restart}}) {
        auto* form = new Gui::FormConfirmExit(QLatin1String(c.first), QLatin1String(c.second), QLatin1String(c.question));
        Gui::QmlFormDialog dialog(nullptr, form);
        // The form's QML is loaded as soon as it is constructed.
        EXPECT_EQ(form->status(), QQuickWidget::Ready);
        EXPECT_EQ(form->GetFormSize().width(), c.width) << c.first << c.second;
        dialog.show();
        QCoreApplication::processEvents();
        // The dialog takes its width from the form's size.
        EXPECT_EQ(dialog.width(), c.width);
        // The whole form shows: both buttons lie inside the dialog.
        for (const char* name : {"buttonYes", "buttonNo", "question"}) {
            QQuickItem* item = form->rootObject()->findChild<QQuickItem*>(QLatin1String(name));
            ASSERT_NE(item, nullptr) << name;
            // Scene coordinates map to the dialog's area, so any part beyond its width or height
            // would be cut off.
            const QRectF box = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
            EXPECT_LE(box.bottom(), dialog.height()) << name << " " << c.first << c.second;
            EXPECT_LE(box.right(), dialog.width()) << name;
        }
        // The question ends above the buttons' row: none of its lines hides behind it.
        auto sceneRect = [form](const char* name) {
            QQuickItem* item = form->rootObject()->findChild<QQuickItem*>(QLatin1String(name));
            return item ? item->mapRectToScene(QRectF(0, 0, item->width(), item->height())) : QRectF();
        };
        // A question that wraps must push the buttons down rather than run behind them.
        EXPECT_LE(sceneRect("question").bottom(), sceneRect("buttonYes").top()) << c.question;
        dialog.hide();
    }
    // The title: the exit's own (ma0131 through the translator) unless one is given (the restart's).
    for (const QString& given : {QString(), QStringLiteral("Restart")}) {
        auto* titled = new Gui::FormConfirmExit(QString(), QString(), QLatin1String(restart), given);
        Gui::QmlFormDialog dialog(nullptr, titled);
        ASSERT_NE(titled->rootObject(), nullptr);
        const QString title = titled->rootObject()->property("formTitle").toString();
        // With no title given, the form uses its own translated title, so only a given title reads
        // "Restart".
        EXPECT_EQ(title == QLatin1String("Restart"), !given.isEmpty()) << title.toStdString();
    }

    // The keys are on "Yes" as the question opens: Return (or Enter) answers at once; Tab moves
    // them to "No", where Return stays; Escape stays from anywhere. The exit's question and the
    // restart's alike.
    struct Keys {
        std::vector<Qt::Key> keys;
        int accepted;
        int rejected;
    };
    for (const QString& title : {QString(), QStringLiteral("Restart")}) {
        // Focus starts on Yes. Tab then Return rejects. Two Tabs wrap back to Yes, so Return
        // accepts. Escape rejects from either button.
        for (const Keys& c : {Keys {{Qt::Key_Return}, 1, 0}, Keys {{Qt::Key_Enter}, 1, 0}, Keys {{Qt::Key_Tab, Qt::Key_Return}, 0, 1},
                              Keys {{Qt::Key_Tab, Qt::Key_Tab, Qt::Key_Return}, 1, 0}, Keys {{Qt::Key_Escape}, 0, 1},
                              Keys {{Qt::Key_Tab, Qt::Key_Escape}, 0, 1}}) {
            auto* form = new Gui::FormConfirmExit(QString(), QString(), QStringLiteral("Would you still like to exit Velmora?"), title);
            Gui::QmlFormDialog dialog(nullptr, form);
            QSignalSpy accepted(form, &Gui::BaseQmlForm::Accept);
            QSignalSpy rejected(form, &Gui::BaseQmlForm::Reject);
            dialog.show();
            form->setFocus();
            QCoreApplication::processEvents();
            // The focus must start on Yes for each title.
            QQuickItem* focused = form->quickWindow()->activeFocusItem();
            EXPECT_EQ(focused ? focused->objectName() : QString(), QStringLiteral("buttonYes"));
            for (Qt::Key key : c.keys)
                QTest::keyClick(form, key);
            EXPECT_EQ(accepted.count(), c.accepted) << c.keys.size() << " keys, title " << title.toStdString();
            EXPECT_EQ(rejected.count(), c.rejected) << c.keys.size() << " keys, title " << title.toStdString();
        }
    }
}

TEST(ExitFormsTest, ExitRequestStaysOnEscapeAndOpensThePracticeAccountAfterClosing)
{
    ensureApplication();
    bool visibleWhenOpened = true;
    int opened = 0;
    Gui::QmlFormDialog* dialogPtr = nullptr;
    // Records each opening of the practice account and whether the dialog was still visible at
    // that moment.
    auto* form = new Gui::ExitRequestRegistration([&] {
        ++opened;
        visibleWhenOpened = dialogPtr->isVisible();
    });
    Gui::QmlFormDialog dialog(nullptr, form);
    // The lambda captures dialogPtr by reference, so setting it after construction is enough
    // before any click.
    dialogPtr = &dialog;
    EXPECT_EQ(form->status(), QQuickWidget::Ready);
    // This form is a fixed 387 wide.
    EXPECT_EQ(form->GetFormSize().width(), 387);
    QSignalSpy accepted(form, &Gui::BaseQmlForm::Accept);
    QSignalSpy rejected(form, &Gui::BaseQmlForm::Reject);
    dialog.show();
    form->setFocus();
    QCoreApplication::processEvents();
    // Return and Enter both reject here as well. No key accepts this form or opens the practice
    // account. The dialog is shown again before each key.
    for (Qt::Key key : {Qt::Key_Escape, Qt::Key_Return, Qt::Key_Enter}) {
        dialog.show();
        form->setFocus();
        QTest::keyClick(form, key);
    }
    EXPECT_EQ(rejected.count(), 3);
    EXPECT_EQ(accepted.count(), 0);
    EXPECT_EQ(opened, 0);

    dialog.show();
    QQuickItem* link = form->rootObject()->findChild<QQuickItem*>(QStringLiteral("practiceLink"));
    ASSERT_NE(link, nullptr);
    // The practice link rejects the form, and it opens the practice account only after the dialog
    // has hidden.
    QMetaObject::invokeMethod(link, "clicked");
    EXPECT_EQ(rejected.count(), 4);
    EXPECT_EQ(opened, 1);
    EXPECT_FALSE(visibleWhenOpened);
}

TEST_F(StatusBarTest, DefaultExitFormsAnswerForTheWindow)
{
    // The exit confirmation: titled, with both notes for a logged-in account; Yes closes.
    LogIn("demo", 2);
    bus.dealing[16064] = [](intptr_t, intptr_t answer) {
        *reinterpret_cast<uint8_t*>(answer) = 1;
        return 0;
    };
    QString title;
    QStringList notes;
    // Reads the title and both notes, checks that the buttons fit inside the dialog, then presses
    // No.
    Gui::setModalHook([&](Gui::QmlFormDialog& dialog) {
        title = dialog.windowTitle();
        QQuickItem* root = static_cast<QQuickWidget*>(dialog.Form())->rootObject();
        for (const char* name : {"description", "supplementDescription"})
            notes << root->findChild<QQuickItem*>(QLatin1String(name))->property("text").toString();
        // The whole form shows: the buttons lie inside the dialog.
        for (const char* name : {"buttonYes", "buttonNo"}) {
            QQuickItem* item = root->findChild<QQuickItem*>(QLatin1String(name));
            const QRectF box = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
            EXPECT_LE(box.bottom(), dialog.height()) << name;
        }
        QMetaObject::invokeMethod(root->findChild<QQuickItem*>(QStringLiteral("buttonNo")), "clicked", Q_ARG(bool, true));
    });
    // No keeps the window open, so close() returns false and the state stays OPEN.
    EXPECT_FALSE(window->close());
    EXPECT_EQ(window->GetCloseState(), Gui::MainWindow::OPEN);
    // The title is the translation of ma0131, or the key itself when no translation exists.
    EXPECT_EQ(title, module.Translate("ma0131") == QLatin1String("ma0131") ? QStringLiteral("ma0131") : module.Translate("ma0131"));
    // The notes are the module's default English texts.
    EXPECT_EQ(notes, QStringList({english("ma0132"), english("ma0135")}));

    // A restricted account gets the exit request: the practice link keeps the program and then
    // asks the dealing module for its demo-account dialog.
    bus.dealing[16049] = [](intptr_t, intptr_t answer) {
        *reinterpret_cast<uint8_t*>(answer) = 1;
        return 0;
    };
    int32_t dialogCode = 0;
    bool closedBefore = false;
    QPointer<Gui::QmlFormDialog> shown;
    // Records the code sent and whether the exit dialog had already hidden before the dealing
    // module was asked.
    bus.dealing[16050] = [&](intptr_t, intptr_t code) {
        dialogCode = code ? *reinterpret_cast<const int32_t*>(code) : -1;
        closedBefore = shown && !shown->isVisible();
        return 0;
    };
    // With dealing query 16049 answering 1, the exit request is shown, and the hook clicks its
    // practice link.
    Gui::setModalHook([&](Gui::QmlFormDialog& dialog) {
        shown = &dialog;
        QQuickItem* root = static_cast<QQuickWidget*>(dialog.Form())->rootObject();
        QMetaObject::invokeMethod(root->findChild<QQuickItem*>(QStringLiteral("practiceLink")), "clicked");
    });
    // The practice link keeps the program open and sends code 1 only after the dialog has hidden.
    EXPECT_FALSE(window->close());
    EXPECT_EQ(dialogCode, 1);
    EXPECT_TRUE(closedBefore);

    // "Close Velmora" ends the program and keeps the account's desktop.
    bus.openedDocuments.clear();
    // buttonClose ends the program through the same request form.
    Gui::setModalHook([&](Gui::QmlFormDialog& dialog) {
        QQuickItem* root = static_cast<QQuickWidget*>(dialog.Form())->rootObject();
        QMetaObject::invokeMethod(root->findChild<QQuickItem*>(QStringLiteral("buttonClose")), "clicked", Q_ARG(bool, true));
    });
    // close() succeeds and the state moves to CLOSED.
    EXPECT_TRUE(window->close());
    EXPECT_EQ(window->GetCloseState(), Gui::MainWindow::CLOSED);
    int desktops = 0;
    // The account's desktop file must be written exactly once as the program closes.
    for (const QString& path : bus.openedDocuments)
        desktops += path == Accounts() + QStringLiteral("/demo/userdesktop.xml") ? 1 : 0;
    EXPECT_EQ(desktops, 1);
}

TEST(TransportStandInTest, LinesBecomeTheRecordsTheWindowReads)
{
    struct Case {
        const char* line;
        QByteArray bytes; // the record as the window reads it; empty: no record
        bool error;
    };
    // The text is the rest of the line with its inner spaces kept. Leading spaces are skipped.
    // Blank lines and '#' lines give no record and no error. A non-number, a missing field or an
    // unknown word gives an error.
    const Case cases[] = {
        {"state 0 1 0 Srv A", connectionRecord(0, 1, 0, QStringLiteral("Srv A")), false},
        {"  state 2 0 2", connectionRecord(2, 0, 2, QString()), false},
        {"state 7 -1 0 x y  z", connectionRecord(7, -1, 0, QStringLiteral("x y  z")), false},
        {"progress 0 40 Loading history", progressRecord(0, QStringLiteral("Loading history"), 40), false},
        {"progress 1 0", progressRecord(1, QString(), 0), false},
        {"", {}, false},
        {"# comment", {}, false},
        {"state 1 two 0", {}, true},
        {"progress", {}, true},
        {"status 1 1 1", {}, true},
    };
    for (const Case& c : cases) {
        // Each result holds a connection record, a progress record, or NoReport with an error text
        // that may be empty.
        const standin::TransportReport report = standin::parseTransportLine(c.line);
        QByteArray bytes;
        if (auto* state = std::get_if<bus::ConnectionStateRecord>(&report))
            bytes = QByteArray(reinterpret_cast<const char*>(state), sizeof(*state));
        if (auto* progress = std::get_if<bus::ProgressRecord>(&report))
            bytes = QByteArray(reinterpret_cast<const char*>(progress), sizeof(*progress));
        // Hex comparison shows the first differing byte on failure. The two match only if the
        // struct sizes equal the builders': 2060 and 2056 bytes.
        EXPECT_EQ(bytes.toHex(), c.bytes.toHex()) << c.line;
        auto* none = std::get_if<standin::NoReport>(&report);
        // Only malformed lines carry an error. Skipped lines come back as NoReport with an empty
        // error.
        EXPECT_EQ(none && !none->error.isEmpty(), c.error) << c.line;
    }
    // A text longer than its field is cut and still ends with a zero unit.
    const auto cut = standin::parseTransportLine("state 0 1 0 " + QByteArray(3000, 'q'));
    const auto& record = std::get<bus::ConnectionStateRecord>(cut);
    // The field keeps 1,023 units of text and sets its last unit to zero, so a reader that stops
    // at a zero stays inside the field.
    EXPECT_EQ(record.text[1022], u'q');
    EXPECT_EQ(record.text[1023], 0);
}

} // namespace
