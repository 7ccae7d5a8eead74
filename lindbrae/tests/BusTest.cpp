// libLindbrae.so and the news stand-in in the real core with its data store, driven over the bus
// as the main window's frames, the chart and the news component would: the frame protocol, the
// indicator table, data-store notifications, clicks in an offscreen viewer and links.
//
// A process loads a module once (its QML types stay registered), so the modules are loaded for
// the whole suite; every test cleans up the viewers and pairs it made.
#include "terminal/docs/tests/TestCore.h"

#include "common_data/DataStoreMessages.h"
#include "common_data/FrameMessages.h"
#include "common_data/Levels/LevelChange.h"
#include "common_data/WrapperMessages.h"
#include "common_data/tests/support/Contrast.h"
#include "lindbrae/LindbraeMessages.h"
#include "stand_ins/StandInMessages.h"

#include <QAbstractItemModel>
#include <QAccessible>
#include <QApplication>
#include <QDesktopServices>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QMessageBox>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWidget>
#include <QTest>
#include <QUrl>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>

namespace {

// Reuses a running QApplication; otherwise it makes one on the offscreen platform with the
// software Quick backend, so viewers render without a display. The environment is set before the
// first QApplication is built, and argc and argv are static because QApplication keeps references
// to them.
QApplication* application()
{
    if (auto* app = qobject_cast<QApplication*>(QCoreApplication::instance()))
        return app;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QT_QUICK_BACKEND", "software");
    static int argc = 1;
    static char name[] = "lindbrae_bus_tests";
    static char* argv[] = {name, nullptr};
    static QApplication* app = new QApplication(argc, argv);
    return app;
}

// Sees the links the desktop would open.
class UrlCatcher : public QObject {
    Q_OBJECT
public:
    // Every URL handed to open, in the order the clicks produced them.
    QList<QUrl> urls;
public slots:
    void open(const QUrl& url) { urls.append(url); }
};

// Reads a T at a byte offset with memcpy, so a test can check a record's layout as the frame sees
// it, without alignment trouble.
template <class T>
T rawAt(const void* base, size_t offset)
{
    T value;
    std::memcpy(&value, static_cast<const char*>(base) + offset, sizeof(T));
    return value;
}

// Three titles for EURUSD. The viewer lists the newest first, so row A is id 13, row B id 12 and
// row C id 11. Row B's title links to a local file and row A's to a web page, for the link tests.
const char* kFeed = R"({"instrument": "EURUSD", "period": "I", "length": 60, "titles": [
  {"time": 1262304000, "id": 11, "text": "Text of eleven", "title": "Eleven: plain title"},
  {"time": 1262304060, "id": 12, "text": "Text of twelve", "title": "<a href=\"file:///etc/passwd\">FILELINKFILELINKFILELINK</a>"},
  {"time": 1262304120, "id": 13, "text": "Text of thirteen", "title": "<a href=\"http://example.com/news\">WEBLINKWEBLINKWEBLINK</a>"}
]})";

// Warnings of the QML documents (a missing import or a failed binding shows only at run time).
QStringList& qmlWarnings()
{
    // Lives for the whole process; TearDown empties it after each test.
    static QStringList warnings;
    return warnings;
}

// Every message is echoed to standard error. Warnings and errors whose text names a qrc path are
// collected, since the module's QML documents load from qrc.
void recordMessage(QtMsgType type, const QMessageLogContext&, const QString& text)
{
    std::fprintf(stderr, "%s\n", qPrintable(text));
    if (type != QtDebugMsg && type != QtInfoMsg && text.contains(QLatin1String("qrc:/")))
        qmlWarnings().append(text);
}

// State shared by all tests. The temporary directory holds the core's folders and lives until the
// suite is deleted in TearDownTestSuite.
struct Suite {
    Common::XercesInit xerces;
    QTemporaryDir tmp;
    std::unique_ptr<CCore> core;
    std::shared_ptr<CoreDocumentServices> services;
    // Module handles from Find; SetUp fails every test while either one is still 0.
    intptr_t lindbrae = 0;
    intptr_t news = 0;
    QByteArray logPath;
};

Suite* suite = nullptr;

class BusTest : public ::testing::Test {
public:
    // Runs once: the application first, then the message handler, then a core whose start folders
    // are the temporary directory with a users.cfg setting MultiUsers to 1. Both libraries must
    // load, and the modules are then initialized, asked to register their components and started,
    // in that order, before Find can see the components. The log path is passed as a pointer into
    // the suite's QByteArray, which lives as long as the suite.
    static void SetUpTestSuite()
    {
        application();
        qInstallMessageHandler(recordMessage);
        suite = new Suite;
        Suite& s = *suite;
        ASSERT_TRUE(s.tmp.isValid());
        s.core = std::make_unique<CCore>();
        QFile users(s.tmp.filePath(QStringLiteral("users.cfg")));
        ASSERT_TRUE(users.open(QIODevice::WriteOnly));
        users.write("[USERS]\nMultiUsers = 1\n");
        users.close();
        s.core->Folders().SetStartFolders(s.tmp.path(), s.tmp.path(), s.tmp.path());
        s.core->InitFolders();
        ASSERT_TRUE(QDir().mkpath(s.core->GetFolder(50)));
        s.services = installDocumentServices(*s.core);
        for (const QString& path : {QStringLiteral(QUILL_LINDBRAE_LIBRARY), QStringLiteral(QUILL_STAND_IN_DIR "/libStandInNews.so")})
            ASSERT_EQ(s.core->Modules().LoadModule(path, nullptr), MODULE_LOADED) << path.toStdString();
        s.core->InitializeModules(coreModuleCallback);
        s.core->RegisterModuleComponents(0, nullptr);
        s.core->StartModules(0, nullptr);
        s.lindbrae = Find("Lindbrae");
        s.news = Find("deDozeZazari");
        s.logPath = s.tmp.filePath(QStringLiteral("news.log")).toUtf8();
        coreModuleCallback(s.news, STANDIN_NEWS_SET_LOG, reinterpret_cast<intptr_t>(s.logPath.constData()), 0);
    }

    // Modules are stopped and unloaded before the services and the core go; nothing happens when
    // no suite was ever made.
    static void TearDownTestSuite()
    {
        if (!suite)
            return;
        suite->core->StopModules();
        suite->core->UnloadModules();
        suite->services.reset();
        suite->core.reset();
        delete suite;
        suite = nullptr;
    }

    // The log file is removed so LogStarting counts only this test's lines, the feed is loaded
    // again, and the news module's answers to MSG_NEWS_SHOW_BODY and to 19001 are set back to 0
    // for tests that change them.
    void SetUp() override
    {
        ASSERT_NE(suite, nullptr);
        ASSERT_NE(suite->lindbrae, 0);
        ASSERT_NE(suite->news, 0);
        QFile::remove(QString::fromUtf8(suite->logPath));
        ASSERT_EQ(News(STANDIN_NEWS_LOAD, reinterpret_cast<intptr_t>(kFeed)), 0);
        News(STANDIN_NEWS_SET_ANSWER, Lindbrae::MSG_NEWS_SHOW_BODY, 0);
        News(STANDIN_NEWS_SET_ANSWER, 19001, 0);
    }

    void TearDown() override
    {
        // Every viewer and pair goes, whatever the test left.
        EXPECT_EQ(To(Lindbrae::MSG_CLEAR_SESSION), 0);
        // Frames are deleted after the clear has already deleted their viewers, so no viewer is
        // deleted by both.
        frames.clear();
        // A QML warning from any test fails that test, and the list is then reset for the next
        // one.
        EXPECT_TRUE(qmlWarnings().isEmpty()) << qmlWarnings().join(QLatin1Char('\n')).toStdString();
        qmlWarnings().clear();
    }

    // Asks the core for one component by interface, provider and name; the handle stays 0 when
    // nothing matches.
    static intptr_t Find(const char* name)
    {
        intptr_t handle = 0;
        ComponentQuery query {};
        copyCString(query.id.interfaceName, sizeof(query.id.interfaceName), "Windowcomponent");
        copyCString(query.id.provider, sizeof(query.id.provider), "QUILLMAR");
        copyCString(query.id.name, sizeof(query.id.name), name);
        query.count = 1;
        query.handles = &handle;
        coreModuleCallback(suite->core->Handle(), MSG_FIND_COMPONENTS, reinterpret_cast<intptr_t>(&query), 0);
        return handle;
    }

    // To addresses the viewer module and News the news module, both through the callback the core
    // gives modules.
    static int To(int id, intptr_t first = 0, intptr_t second = 0) { return coreModuleCallback(suite->lindbrae, id, first, second); }
    static int News(int id, intptr_t first = 0, intptr_t second = 0) { return coreModuleCallback(suite->news, id, first, second); }

    // A shown top-level frame with a margin-free vertical layout; frames owns it, so TearDown
    // deletes it.
    QWidget* NewFrame()
    {
        auto frame = std::make_unique<QWidget>();
        new QVBoxLayout(frame.get());
        frame->layout()->setContentsMargins(0, 0, 0, 0);
        frame->resize(420, 600);
        frame->show();
        frames.push_back(std::move(frame));
        return frames.back().get();
    }

    // 5003 for a frame; the key the module wrote (0 when refused).
    intptr_t CreateViewer(QWidget* frame)
    {
        // The record starts with the frame's address and zeros; the module writes the key into it.
        FrameWindowRecord record {reinterpret_cast<intptr_t>(frame), 0, 0, 0};
        EXPECT_EQ(To(MSG_COMPONENT_CREATE_WINDOW, reinterpret_cast<intptr_t>(&record)), 0);
        return record.key;
    }

    int SetInstrument(intptr_t key, const QString& name)
    {
        // Made on the heap and zeroed, so every unused unit of the name is 0.
        auto record = std::make_unique<FrameInstrumentRecord>();
        std::memset(record.get(), 0, sizeof(FrameInstrumentRecord));
        copyQStringToUtf16Bounded(record->instrument.name, 255, name);
        return To(MSG_COMPONENT_SET_INSTRUMENT, key, reinterpret_cast<intptr_t>(record.get()));
    }

    static QQuickWidget* ViewerIn(QWidget* frame) { return frame ? frame->findChild<QQuickWidget*>() : nullptr; }

    // What the viewer published to its QML, read from the context its root object was made in
    // (the view's own, under the process's one engine).
    static QVariant Published(QQuickWidget* viewer, const QString& name)
    {
        // A null context, and so an invalid QVariant, when the viewer has no root object yet.
        QQmlContext* context = viewer && viewer->rootObject() ? QQmlEngine::contextForObject(viewer->rootObject()) : nullptr;
        return context ? context->contextProperty(name) : QVariant();
    }

    static QAbstractItemModel* ModelOf(QQuickWidget* viewer)
    {
        if (!viewer)
            return nullptr;
        // The item model the viewer publishes as viewModel; null when the property is missing or
        // is not a model.
        return qobject_cast<QAbstractItemModel*>(Published(viewer, QStringLiteral("viewModel")).value<QObject*>());
    }

    static QString TitleAt(QQuickWidget* viewer, int row)
    {
        QAbstractItemModel* model = ModelOf(viewer);
        // Reads role 33 of column 0; gives an empty string when the viewer has no model.
        return model ? model->data(model->index(row, 0), 33).toString() : QString();
    }

    // Depth-first search over visual children by objectName, checking the root first; the first
    // match is returned.
    static QQuickItem* FindItem(QQuickItem* root, const QString& name)
    {
        if (!root)
            return nullptr;
        if (root->objectName() == name)
            return root;
        for (QQuickItem* child : root->childItems())
            if (QQuickItem* found = FindItem(child, name))
                return found;
        return nullptr;
    }

    // Waits until the row's delegate exists and returns it.
    static QQuickItem* Row(QQuickWidget* viewer, int row)
    {
        // Polls up to 100 times at 20 ms, about 2 seconds, for the delegate named itemDelegateN. A
        // delegate of zero height counts as not laid out yet, and the result is null when none
        // appears in time.
        QQuickItem* item = nullptr;
        for (int i = 0; i < 100 && !item; ++i) {
            QTest::qWait(20);
            item = FindItem(viewer->rootObject(), QStringLiteral("itemDelegate%1").arg(row));
            if (item && item->height() <= 0)
                item = nullptr;
        }
        return item;
    }

    // Maps item coordinates to the scene, which for a QQuickWidget are the widget coordinates the
    // mouse events need.
    static QPoint PointIn(QQuickItem* item, qreal x, qreal y) { return item->mapToScene(QPointF(x, y)).toPoint(); }

    // Gives -2 when the list item is missing, so that case differs from -1, which means no
    // selection.
    static int Current(QQuickWidget* viewer)
    {
        QQuickItem* list = FindItem(viewer->rootObject(), QStringLiteral("newsList"));
        return list ? list->property("current").toInt() : -2;
    }

    // Lines of the news module's log, without empty lines; empty while no line has been written
    // since SetUp removed the file.
    static QStringList Log()
    {
        QFile file(QString::fromUtf8(suite->logPath));
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }
    // The prefix is escaped, so spaces and other characters in it match literally at the start of
    // a line.
    static QStringList LogStarting(const QString& prefix) { return Log().filter(QRegularExpression(QStringLiteral("^") + QRegularExpression::escape(prefix))); }

    // A viewer bound to EURUSD with its pair (the feed's three titles).
    QQuickWidget* BoundViewer(intptr_t* keyOut = nullptr)
    {
        QWidget* frame = NewFrame();
        const intptr_t key = CreateViewer(frame);
        EXPECT_EQ(SetInstrument(key, QStringLiteral("EURUSD")), 0);
        EXPECT_EQ(News(STANDIN_NEWS_FIRE_INDICATOR, Lindbrae::NEWS_INDICATOR_ADD), 0);
        if (keyOut)
            *keyOut = key;
        return ViewerIn(frame);
    }

    // Frames this test made; TearDown clears them after the session clear.
    std::vector<std::unique_ptr<QWidget>> frames;
};

TEST_F(BusTest, FrameProtocolAnswersByKey)
{
    // A zero record is refused before any viewer is made.
    EXPECT_EQ(To(MSG_COMPONENT_CREATE_WINDOW, 0), 1);

    QWidget* frame = NewFrame();
    FrameWindowRecord record {reinterpret_cast<intptr_t>(frame), 0, 0, 0};
    ASSERT_EQ(To(MSG_COMPONENT_CREATE_WINDOW, reinterpret_cast<intptr_t>(&record)), 0);
    intptr_t key = 0;
    // The key is read at byte 16 of the record, so the test checks where the module wrote it, not
    // only the field name.
    std::memcpy(&key, reinterpret_cast<const char*>(&record) + 16, sizeof(key));
    ASSERT_NE(key, 0);
    EXPECT_NE(key, reinterpret_cast<intptr_t>(ViewerIn(frame))); // a counter, not the address
    ASSERT_NE(ViewerIn(frame), nullptr);
    EXPECT_EQ(ViewerIn(frame)->parentWidget(), frame);

    auto instrument = std::make_unique<FrameInstrumentRecord>();
    std::memset(instrument.get(), 0, sizeof(FrameInstrumentRecord));
    const intptr_t unknown = key + 1000;
    struct Case {
        int id;
        intptr_t second;
    };
    // Each message is sent with the live key, which answers 0, and with an unknown key and key 0,
    // which both answer 1.
    const Case cases[] = {{MSG_COMPONENT_RESIZE, 0}, {MSG_COMPONENT_FOCUS, 0}, {MSG_COMPONENT_SHOW, 0},
                          {MSG_COMPONENT_SET_INSTRUMENT, reinterpret_cast<intptr_t>(instrument.get())}};
    for (const Case& c : cases) {
        EXPECT_EQ(To(c.id, key, c.second), 0) << c.id;
        EXPECT_EQ(To(c.id, unknown, c.second), 1) << c.id;
        EXPECT_EQ(To(c.id, 0, c.second), 1) << c.id;
    }
    // A null instrument record is refused even when the key names a live viewer.
    EXPECT_EQ(To(MSG_COMPONENT_SET_INSTRUMENT, key, 0), 1);
    // The resize case above made the viewer take its frame's size.
    EXPECT_EQ(ViewerIn(frame)->size(), frame->size());
    // No instrument of that name is known: the header has no instrument text.
    EXPECT_EQ(Published(ViewerIn(frame), QStringLiteral("newsTranslateHeader")).toString(),
              QStringLiteral("News for "));

    for (int id : {Lindbrae::MSG_COMPONENT_REFUSED_A, Lindbrae::MSG_COMPONENT_REFUSED_B})
        EXPECT_EQ(To(id), 1) << id;
    // These ids, including the unknown 99999, are not refused and answer 0.
    for (int id : {int(MSG_MAIN_WINDOW_CREATED), int(MSG_MAIN_WINDOW_CLOSING), int(MSG_COMPONENT_SET_ITEM), 99999})
        EXPECT_EQ(To(id), 0) << id;

    EXPECT_EQ(To(MSG_COMPONENT_DESTROY_WINDOW, unknown), 1);
    EXPECT_EQ(To(MSG_COMPONENT_DESTROY_WINDOW, key), 0);
    EXPECT_EQ(ViewerIn(frame), nullptr);
    // The first destroy erased the entry, so the same key now answers 1.
    EXPECT_EQ(To(MSG_COMPONENT_DESTROY_WINDOW, key), 1);
}

// After a session clear the old key names nothing, and because the counter goes on, a new viewer
// never gets it back.
TEST_F(BusTest, AKeyFromBeforeAClearedSessionFindsNoLaterViewer)
{
    QWidget* frame = NewFrame();
    const intptr_t stale = CreateViewer(frame);
    ASSERT_NE(stale, 0);
    EXPECT_EQ(To(Lindbrae::MSG_CLEAR_SESSION), 0);
    EXPECT_EQ(ViewerIn(frame), nullptr);
    EXPECT_EQ(To(MSG_COMPONENT_DESTROY_WINDOW, stale), 1);
    const intptr_t fresh = CreateViewer(NewFrame());
    EXPECT_NE(fresh, stale);
    for (int id : {MSG_COMPONENT_DESTROY_WINDOW, MSG_COMPONENT_RESIZE, MSG_COMPONENT_FOCUS, MSG_COMPONENT_SHOW})
        EXPECT_EQ(To(id, stale), 1) << id;
}

TEST_F(BusTest, FrameNamingNoWidgetStillGetsAViewer)
{
    // 0x1234 names no widget the application has, so the viewer is made without a parent. It still
    // gets a key; resize is refused for lack of a parent, while show and destroy work.
    FrameWindowRecord record {intptr_t(0x1234), 0, 0, 0};
    ASSERT_EQ(To(MSG_COMPONENT_CREATE_WINDOW, reinterpret_cast<intptr_t>(&record)), 0);
    ASSERT_NE(record.key, 0);
    QQuickWidget* orphan = nullptr;
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (widget->objectName() == QLatin1String("LindbraeViewer"))
            orphan = qobject_cast<QQuickWidget*>(widget);
    ASSERT_NE(orphan, nullptr);
    EXPECT_EQ(orphan->parentWidget(), nullptr);
    EXPECT_EQ(To(MSG_COMPONENT_RESIZE, record.key), 1); // nothing to take the size from
    EXPECT_EQ(To(MSG_COMPONENT_SHOW, record.key), 0);
    EXPECT_EQ(To(MSG_COMPONENT_DESTROY_WINDOW, record.key), 0);
}

TEST_F(BusTest, AViewerGoneWithItsFrameLeavesTheList)
{
    QWidget* frame = NewFrame();
    const intptr_t key = CreateViewer(frame);
    // The frame deletes its child viewer, and the destroyed connection removes the entry, so later
    // messages with the key are refused.
    frames.clear(); // the frame and the viewer in it go without 5004
    EXPECT_EQ(To(MSG_COMPONENT_DESTROY_WINDOW, key), 1);
    EXPECT_EQ(To(MSG_COMPONENT_FOCUS, key), 1);
}

TEST_F(BusTest, ComponentInfoGivesTheNameAndTheIconWhenItFits)
{
    // With no buffer the name is still written: the flag at byte 1000 is reset from 77 to 0, and
    // the capacity at byte 1012 stays 0.
    ComponentInfoRecord small {};
    small.icon.flag = 77;
    ASSERT_EQ(To(MSG_COMPONENT_GET_INFO, reinterpret_cast<intptr_t>(&small)), 0);
    EXPECT_EQ(boundedUtf16(small.name, COMPONENT_NAME_UNITS), QStringLiteral("Lindbrae"));
    EXPECT_EQ(rawAt<int32_t>(&small, 1000), 0);
    EXPECT_EQ(rawAt<int32_t>(&small, 1012), 0);

    // With a 4096-byte buffer the capacity becomes the PNG size, and the buffer starts with the
    // PNG signature.
    std::vector<char> buffer(4096, 0);
    ComponentInfoRecord large {};
    large.icon.buffer = reinterpret_cast<intptr_t>(buffer.data());
    large.icon.capacity = int32_t(buffer.size());
    ASSERT_EQ(To(MSG_COMPONENT_GET_INFO, reinterpret_cast<intptr_t>(&large)), 0);
    const int32_t size = rawAt<int32_t>(&large, 1012);
    EXPECT_GT(size, 8);
    EXPECT_LT(size, 4096);
    EXPECT_EQ(QByteArray(buffer.data(), 4), QByteArray("\x89PNG", 4));
    EXPECT_EQ(To(MSG_COMPONENT_GET_INFO, 0), 1);
}

TEST_F(BusTest, TheLastViewerKeepsTheTableOnlyWhenTheChartSaysSo)
{
    struct Case {
        int reply; // -1: the call fails
        bool kept;
    };
    // The chart's reply to 19001 is 1 for in use, 0 for not, and -1 for a failed call. Destroying
    // the only viewer asks once, and the pairs survive only for reply 1, which shows in whether a
    // fresh EURUSD viewer gets three rows.
    for (const Case c : {Case {1, true}, Case {0, false}, Case {-1, false}}) {
        QQuickWidget* viewer = nullptr;
        intptr_t key = 0;
        viewer = BoundViewer(&key);
        ASSERT_EQ(ModelOf(viewer)->rowCount(), 3);
        News(STANDIN_NEWS_SET_ANSWER, 19001, c.reply);
        const int queries = LogStarting(QStringLiteral("19001")).size();
        ASSERT_EQ(To(MSG_COMPONENT_DESTROY_WINDOW, key), 0);
        EXPECT_EQ(LogStarting(QStringLiteral("19001")).size(), queries + 1);

        // A new viewer for the instrument finds the pair only when the table was kept.
        QWidget* frame = NewFrame();
        const intptr_t again = CreateViewer(frame);
        ASSERT_EQ(SetInstrument(again, QStringLiteral("EURUSD")), 0);
        EXPECT_EQ(ModelOf(ViewerIn(frame))->rowCount(), c.kept ? 3 : 0) << "reply " << c.reply;
        // Each case clears its own viewers and pairs so the next case starts with an empty table.
        EXPECT_EQ(To(Lindbrae::MSG_CLEAR_SESSION), 0);
        frames.clear();
    }
}

TEST_F(BusTest, LevelChangesSwitchTheSpecialMessageAndLevelOneEmptiesTheTable)
{
    QQuickWidget* viewer = BoundViewer();
    auto special = [viewer] { return Published(viewer, QStringLiteral("newsSpecialMessage")).toString(); };
    const int32_t four = 4, three = 3, one = 1;
    // Level 4 gives the three-hours text and level 3 the one-month text, each read from the
    // viewer's published property.
    ASSERT_EQ(To(MSG_LEVEL_CHANGED, reinterpret_cast<intptr_t>(&four)), 0);
    const QString fromFour = special();
    ASSERT_EQ(To(MSG_LEVEL_CHANGED, reinterpret_cast<intptr_t>(&three)), 0);
    const QString belowFour = special();
    EXPECT_TRUE(fromFour.endsWith(QLatin1String("switch the time horizon to \"3 hours\" or less."))) << fromFour.toStdString();
    EXPECT_TRUE(belowFour.endsWith(QLatin1String("switch the time horizon to \"For one month\" or less."))) << belowFour.toStdString();

    // A change to level 1 empties the table, so a new viewer gets no rows while the first one
    // keeps the pair it already holds.
    ASSERT_EQ(To(MSG_LEVEL_CHANGED, reinterpret_cast<intptr_t>(&one)), 0);
    QWidget* frame = NewFrame();
    const intptr_t key = CreateViewer(frame);
    ASSERT_EQ(SetInstrument(key, QStringLiteral("EURUSD")), 0);
    EXPECT_EQ(ModelOf(ViewerIn(frame))->rowCount(), 0);
    EXPECT_EQ(ModelOf(viewer)->rowCount(), 3); // a viewer keeps the pair it holds
}

// The login broadcasts the account's level even when it is the level already applied (1 to 1):
// that keeps the table, and so do higher levels; only a change to level 1 empties it.
TEST_F(BusTest, ABroadcastThatKeepsTheLevelKeepsTheTable)
{
    BoundViewer();
    struct Step {
        int32_t level;
        int rows; // of a new viewer for the instrument
    };
    // After 2 to 1 empties the table, the second step at level 1 finds it still empty, since no
    // indicator add follows to fill it again.
    for (const Step step : {Step {1, 3}, Step {2, 3}, Step {2, 3}, Step {1, 0}, Step {1, 0}}) {
        const levels::LevelChangedRecord record {step.level, 0};
        ASSERT_EQ(To(MSG_LEVEL_CHANGED, reinterpret_cast<intptr_t>(&record)), 0);
        QWidget* frame = NewFrame();
        const intptr_t key = CreateViewer(frame);
        ASSERT_EQ(SetInstrument(key, QStringLiteral("EURUSD")), 0);
        EXPECT_EQ(ModelOf(ViewerIn(frame))->rowCount(), step.rows) << "level " << step.level;
    }
}

// A viewer without news says so; with news the line goes.
TEST_F(BusTest, AViewerWithoutNewsSaysSo)
{
    QWidget* frame = NewFrame();
    const intptr_t key = CreateViewer(frame);
    ASSERT_EQ(SetInstrument(key, QStringLiteral("EURUSD")), 0);
    QQuickWidget* viewer = ViewerIn(frame);
    const QString empty = Published(viewer, QStringLiteral("newsEmptyMessage")).toString();
    EXPECT_TRUE(empty.startsWith(QLatin1String("No news for "))) << empty.toStdString();
    // "No news for " is 12 characters, so a longer text means the instrument name was filled in
    // after it.
    EXPECT_TRUE(empty.size() > 12) << empty.toStdString();
    auto shown = [viewer] {
        QQuickItem* item = viewer->rootObject() ? viewer->rootObject()->findChild<QQuickItem*>(QStringLiteral("emptyMessage")) : nullptr;
        return item && item->isVisible();
    };
    EXPECT_TRUE(shown());
    ASSERT_EQ(News(STANDIN_NEWS_FIRE_INDICATOR, Lindbrae::NEWS_INDICATOR_ADD), 0);
    ASSERT_EQ(ModelOf(viewer)->rowCount(), 3);
    // The list counts its rows when the scene next settles.
    EXPECT_TRUE(QTest::qWaitFor([&shown] { return !shown(); }, 3000));
}

TEST_F(BusTest, QueryFiveThousandThirtySevenSetsBothSourcesGraphFirst)
{
    BoundViewer();
    // The pair's subscriber values are the module's own: 3130 answers 0 only for them.
    std::vector<intptr_t> owned;
    // Probes subscriber values 1 to 1999 with MSG_ITEM_SET_SOURCE; only values a pair owns answer
    // 0, and the first two found are kept.
    for (intptr_t value = 1; value < 2000 && owned.size() < 2; ++value)
        if (To(MSG_ITEM_SET_SOURCE, value) == 0)
            owned.push_back(value);
    ASSERT_EQ(owned.size(), 2u);
    // A zero descriptor or an unknown value is refused before anything reaches a pair.
    EXPECT_EQ(To(MSG_COMPONENT_SET_INDICATOR_SOURCE, owned[0], 0), 1);
    EXPECT_EQ(To(MSG_COMPONENT_SET_INDICATOR_SOURCE, 999999, 0), 1);

    auto descriptor = std::make_unique<DataDescriptor>();
    std::memset(descriptor.get(), 0, sizeof(DataDescriptor));
    copyQStringToUtf16Bounded(descriptor->name, 255, QStringLiteral("EURUSD"));
    copyCString(descriptor->priceType, sizeof(descriptor->priceType), "Ask");
    descriptor->period = 'I';
    descriptor->first = 30;
    // The owner hears of each source change with its item's user word (its subscribers too).
    auto ownerLines = [] { return Log().filter(QRegularExpression(QStringLiteral("^3130 (Bid|News)$"))); };
    const int before = ownerLines().size();
    EXPECT_EQ(To(MSG_COMPONENT_SET_INDICATOR_SOURCE, 999999, reinterpret_cast<intptr_t>(descriptor.get())), 1);
    // Setting the source on the second value makes the owner log two lines, and the Bid line must
    // come before the News line.
    ASSERT_EQ(To(MSG_COMPONENT_SET_INDICATOR_SOURCE, owned[1], reinterpret_cast<intptr_t>(descriptor.get())), 0);
    const QStringList sources = ownerLines().mid(before);
    ASSERT_EQ(sources.size(), 2) << sources.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(sources[0], QStringLiteral("3130 Bid"));
    EXPECT_EQ(sources[1], QStringLiteral("3130 News"));
}

TEST_F(BusTest, NotificationsOfNoPairAnswerOne)
{
    // A zero record is refused before any lookup; with no pair owning 987654, every data-store
    // notification answers 1.
    EXPECT_EQ(To(MSG_ITEM_NEW_DATA, 0), 1);
    NewDataRecord record {};
    record.user = 987654;
    EXPECT_EQ(To(MSG_ITEM_NEW_DATA, reinterpret_cast<intptr_t>(&record)), 1);
    EXPECT_EQ(To(MSG_ITEM_RELOAD_INPUTS, 987654, reinterpret_cast<intptr_t>(&record)), 1);
    EXPECT_EQ(To(MSG_ITEM_SET_SOURCE, 987654), 1);
}

TEST_F(BusTest, ATitleAddedThroughTheStoreBecomesRowA)
{
    QQuickWidget* viewer = BoundViewer();
    ASSERT_EQ(TitleAt(viewer, 0), QStringLiteral("<a href=\"http://example.com/news\">WEBLINKWEBLINKWEBLINK</a>"));
    const char* fresh = R"({"time": 1262304300, "id": 40, "text": "fresh text", "title": "Fresh title"})";
    // The added title is newer than the feed's three, so it lands on row 0 and the rows grow from
    // 3 to 4.
    ASSERT_EQ(News(STANDIN_NEWS_ADD_TITLE, reinterpret_cast<intptr_t>(fresh)), 0);
    EXPECT_EQ(ModelOf(viewer)->rowCount(), 4) << Log().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(TitleAt(viewer, 0), QStringLiteral("Fresh title"));
    QQuickItem* rowA = Row(viewer, 0);
    ASSERT_NE(rowA, nullptr);
}

TEST_F(BusTest, AReloadForABigTimeframeShowsTheSpecialMessage)
{
    QQuickWidget* viewer = BoundViewer();
    QQuickItem* special = FindItem(viewer->rootObject(), QStringLiteral("specialMessage"));
    QQuickItem* area = FindItem(viewer->rootObject(), QStringLiteral("newsArea"));
    ASSERT_NE(special, nullptr);
    ASSERT_NE(area, nullptr);
    EXPECT_FALSE(special->isVisible());
    ASSERT_EQ(News(STANDIN_NEWS_SET_PERIOD, 'D', 1), 0);
    QAbstractItemModel* model = ModelOf(viewer);
    EXPECT_EQ(model->rowCount(), 1);
    EXPECT_TRUE(model->property("isBigTimeframe").toBool());
    EXPECT_TRUE(special->isVisible());
    EXPECT_FALSE(area->isVisible());
    ASSERT_EQ(News(STANDIN_NEWS_SET_PERIOD, 'I', 60), 0);
    EXPECT_FALSE(model->property("isBigTimeframe").toBool());
    EXPECT_EQ(model->rowCount(), 3);
    EXPECT_FALSE(special->isVisible());
    EXPECT_TRUE(area->isVisible());
}

TEST_F(BusTest, ThePriceIndicatorHandsItsSourceTextToTheItemsOwner)
{
    BoundViewer();
    // Binding the pair makes the news module log 4023 followed by the instrument name.
    EXPECT_TRUE(Log().contains(QStringLiteral("4023 EURUSD"))) << Log().join(QLatin1Char('|')).toStdString();
}

TEST_F(BusTest, TheTwentySixthRowCarriesZAndBindingAgainKeepsTheList)
{
    intptr_t key = 0;
    QQuickWidget* viewer = BoundViewer(&key);
    // Thirty added titles on top of the feed's three leave 26 rows, and the letter on row 25, the
    // 26th, is Z.
    for (int i = 0; i < 30; ++i)
        ASSERT_EQ(News(STANDIN_NEWS_ADD_TITLE, 0), 0);
    ASSERT_EQ(ModelOf(viewer)->rowCount(), 26);
    QQuickItem* rowZ = Row(viewer, 25);
    ASSERT_NE(rowZ, nullptr);
    QQuickItem* letter = FindItem(rowZ, QStringLiteral("newsLetter"));
    ASSERT_NE(letter, nullptr);
    EXPECT_EQ(letter->property("text").toString(), QStringLiteral("Z"));

    QQuickItem* rowB = Row(viewer, 1);
    ASSERT_NE(rowB, nullptr);
    QTest::mouseClick(viewer, Qt::LeftButton, {}, PointIn(rowB, 10, 5));
    ASSERT_EQ(Current(viewer), 1);
    // Setting the same instrument hands the viewer the same pair, so both the rows and the
    // selection on row B stay.
    ASSERT_EQ(SetInstrument(key, QStringLiteral("EURUSD")), 0); // the same pair again
    EXPECT_EQ(ModelOf(viewer)->rowCount(), 26);
    EXPECT_EQ(Current(viewer), 1);
}

TEST_F(BusTest, ADoubleClickOpensTheStoryAndARefusalShowsTheViewersBox)
{
    QQuickWidget* viewer = BoundViewer();
    QQuickItem* rowC = Row(viewer, 2); // id 11
    ASSERT_NE(rowC, nullptr);
    // With answer 0 the double click logs 16507 with id 11, and no News box appears.
    QTest::mouseDClick(viewer, Qt::LeftButton, {}, PointIn(rowC, 40, 5));
    QTest::qWait(20);
    EXPECT_EQ(LogStarting(QStringLiteral("16507")), QStringList {QStringLiteral("16507 11")});
    auto newsBox = [] {
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (auto* box = qobject_cast<QMessageBox*>(widget); box && box->isVisible() && box->windowTitle() == QLatin1String("News"))
                return box;
        return static_cast<QMessageBox*>(nullptr);
    };
    EXPECT_EQ(newsBox(), nullptr);

    // With answer 1 the viewer shows its own box titled News with the item's text.
    News(STANDIN_NEWS_SET_ANSWER, Lindbrae::MSG_NEWS_SHOW_BODY, 1);
    QTest::mouseDClick(viewer, Qt::LeftButton, {}, PointIn(rowC, 40, 5));
    QTest::qWait(20);
    QMessageBox* box = newsBox();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->text(), QStringLiteral("Text of eleven"));
    box->close();
    // Deferred deletes run now, so the closed box is gone before the next search of the top-level
    // widgets.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    // Left to itself the news stand-in shows the story in its own box: the title, its time and
    // its text; Return closes it. An item it does not know it refuses, for the viewer's box.
    News(STANDIN_NEWS_SET_ANSWER, Lindbrae::MSG_NEWS_SHOW_BODY, -1);
    auto storyBox = [] {
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (auto* box = qobject_cast<QMessageBox*>(widget); box && box->isVisible() && box->objectName() == QLatin1String("newsStoryBox"))
                return box;
        return static_cast<QMessageBox*>(nullptr);
    };
    QTest::mouseDClick(viewer, Qt::LeftButton, {}, PointIn(rowC, 40, 5));
    QTest::qWait(20);
    QMessageBox* story = storyBox();
    ASSERT_NE(story, nullptr);
    EXPECT_EQ(story->text(), QStringLiteral("Eleven: plain title"));
    EXPECT_EQ(story->informativeText(), QStringLiteral("01.01.2010 00:00\n\nText of eleven"));
    EXPECT_EQ(LogStarting(QStringLiteral("story")), QStringList {QStringLiteral("story 11 shown")});
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : story, Qt::Key_Return);
    EXPECT_EQ(storyBox(), nullptr);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    // An id the news module does not know is refused with 1 and opens no box.
    EXPECT_EQ(News(Lindbrae::MSG_NEWS_SHOW_BODY, 999), 1);
    EXPECT_EQ(storyBox(), nullptr);
}

TEST_F(BusTest, ReturnOnTheSelectedTitleOpensItAsADoubleClickDoes)
{
    QQuickWidget* viewer = BoundViewer();
    News(STANDIN_NEWS_SET_ANSWER, Lindbrae::MSG_NEWS_SHOW_BODY, -1);
    QQuickItem* rowC = Row(viewer, 2); // id 11
    ASSERT_NE(rowC, nullptr);
    // Return with no row selected sends nothing, so no 16507 line is logged.
    QTest::keyClick(viewer, Qt::Key_Return); // nothing selected yet
    QTest::qWait(20);
    EXPECT_TRUE(LogStarting(QStringLiteral("16507")).isEmpty());
    QTest::mouseClick(viewer, Qt::LeftButton, {}, PointIn(rowC, 10, 5)); // on the letter box
    QTest::qWait(20);
    ASSERT_EQ(Current(viewer), 2);
    // After the click on row C, Return opens id 11 just as a double click would.
    QTest::keyClick(viewer, Qt::Key_Return);
    QTest::qWait(20);
    EXPECT_EQ(LogStarting(QStringLiteral("16507")), QStringList {QStringLiteral("16507 11")});
    QMessageBox* story = nullptr;
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* box = qobject_cast<QMessageBox*>(widget); box && box->isVisible() && box->objectName() == QLatin1String("newsStoryBox"))
            story = box;
    ASSERT_NE(story, nullptr);
    EXPECT_EQ(story->text(), QStringLiteral("Eleven: plain title"));
    story->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The keyboard in the viewer: the frame's window active and the keys given to the viewer as Tab
// gives them.
void KeysToViewer(QQuickWidget* viewer)
{
    QWidget* window = viewer->window();
    // The window is made active before focus moves to the viewer, and qWaitForWindowActive asserts
    // that the activation took.
    window->activateWindow();
    QApplication::setActiveWindow(window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    viewer->setFocus(Qt::TabFocusReason);
    QTest::qWait(20);
}

// Active focus, not just focus: the item itself receives the keys.
bool HasKeys(QQuickItem* item) { return item && item->hasActiveFocus(); }

// The item's accessibility state; an empty state when no interface exists for it.
QAccessible::State StateOf(QQuickItem* item)
{
    QAccessibleInterface* node = item ? QAccessible::queryAccessibleInterface(item) : nullptr;
    return node ? node->state() : QAccessible::State();
}

// The keys move the selection from a row (-1: none) as a click on the row they reach would: the
// terminal hears each move once, the row they reach is the selected one and holds the keys, and a
// key that moves nothing tells nothing.
TEST_F(BusTest, KeysMoveTheSelectionAsAClickDoes)
{
    QQuickWidget* viewer = BoundViewer();
    ASSERT_NE(Row(viewer, 2), nullptr);
    QQuickItem* list = FindItem(viewer->rootObject(), QStringLiteral("newsList"));
    ASSERT_NE(list, nullptr);
    KeysToViewer(viewer);
    ASSERT_TRUE(list->hasActiveFocus());
    // Row 0 is id 13, so Down from -1 reaches row 0 and must log id=13.
    const int ids[] = {13, 12, 11}; // rows A, B, C
    struct Case {
        int from;
        Qt::Key key;
        int to;
    };
    const Case cases[] = {
        {-1, Qt::Key_Down, 0},     {-1, Qt::Key_Up, 0},       {-1, Qt::Key_Home, 0},   {-1, Qt::Key_End, 2},
        {-1, Qt::Key_PageDown, 0}, {-1, Qt::Key_PageUp, 0},   {-1, Qt::Key_A, -1},     {0, Qt::Key_Down, 1},
        {1, Qt::Key_Down, 2},      {2, Qt::Key_Down, 2},      {1, Qt::Key_Up, 0},      {0, Qt::Key_Up, 0},
        {0, Qt::Key_End, 2},       {2, Qt::Key_Home, 0},      {0, Qt::Key_Home, 0},    {0, Qt::Key_PageDown, 2},
        {2, Qt::Key_PageUp, 0},    {1, Qt::Key_Space, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "from " << c.from << " key " << QTest::toString(c.key));
        // Each case forces current to from, sends one key and counts only the Select News lines
        // logged after that point.
        list->setProperty("current", c.from);
        const qsizetype heard = LogStarting(QStringLiteral("event Quillmar Select News 3002")).size();
        QTest::keyClick(viewer, c.key);
        QTest::qWait(10);
        ASSERT_EQ(Current(viewer), c.to);
        const QStringList selected = LogStarting(QStringLiteral("event Quillmar Select News 3002")).mid(heard);
        if (c.to == c.from) {
            EXPECT_TRUE(selected.isEmpty()) << selected.join(QLatin1Char('|')).toStdString();
        } else {
            ASSERT_EQ(selected.size(), 1);
            EXPECT_TRUE(selected[0].contains(QStringLiteral("count=1 id=%1 ").arg(ids[c.to]))) << selected[0].toStdString();
        }
        // Only the row reached holds the keys and reports selected; the other rows do neither.
        for (int row = 0; row < 3; ++row) {
            QQuickItem* item = Row(viewer, row);
            EXPECT_EQ(HasKeys(item), row == c.to) << "row " << row;
            EXPECT_EQ(bool(StateOf(item).selected), row == c.to) << "row " << row;
        }
        EXPECT_TRUE(list->hasActiveFocus());
    }
    // Moving the selection never opens a story, so no 16507 line is logged in any case.
    EXPECT_TRUE(LogStarting(QStringLiteral("16507")).isEmpty());
}

// An empty list takes the keys all the same and moves nothing: no selection, nothing opened.
TEST_F(BusTest, AnEmptyListTakesTheKeysAndMovesNothing)
{
    QWidget* frame = NewFrame();
    QQuickWidget* viewer = ViewerIn(frame);
    ASSERT_EQ(viewer, nullptr);
    // The viewer gets no instrument, so its list stays empty for the keys below.
    CreateViewer(frame);
    viewer = ViewerIn(frame);
    ASSERT_NE(viewer, nullptr);
    QQuickItem* list = FindItem(viewer->rootObject(), QStringLiteral("newsList"));
    ASSERT_NE(list, nullptr);
    KeysToViewer(viewer);
    EXPECT_TRUE(list->hasActiveFocus());
    for (Qt::Key key : {Qt::Key_Down, Qt::Key_Up, Qt::Key_Home, Qt::Key_End, Qt::Key_PageDown, Qt::Key_PageUp, Qt::Key_Return})
        QTest::keyClick(viewer, key);
    QTest::qWait(20);
    EXPECT_EQ(Current(viewer), -1);
    EXPECT_TRUE(list->hasActiveFocus());
    EXPECT_TRUE(LogStarting(QStringLiteral("event Quillmar Select News")).isEmpty());
    EXPECT_TRUE(LogStarting(QStringLiteral("16507")).isEmpty());
}

// Tab comes into the list with nothing selected (Return opens nothing), the first Down selects row
// A, Return opens it; Tab goes on to the window's next control and Shift+Tab back to the row. Rows
// that come on top move the selected row, and its keys, down with it.
TEST_F(BusTest, TabComesIntoTheListAndGoesOn)
{
    QWidget* frame = NewFrame();
    auto* before = new QLineEdit(frame);
    before->setObjectName(QStringLiteral("before"));
    frame->layout()->addWidget(before);
    const intptr_t key = CreateViewer(frame);
    ASSERT_EQ(SetInstrument(key, QStringLiteral("EURUSD")), 0);
    ASSERT_EQ(News(STANDIN_NEWS_FIRE_INDICATOR, Lindbrae::NEWS_INDICATOR_ADD), 0);
    QQuickWidget* viewer = ViewerIn(frame);
    ASSERT_NE(viewer, nullptr);
    ASSERT_NE(Row(viewer, 2), nullptr);
    QQuickItem* list = FindItem(viewer->rootObject(), QStringLiteral("newsList"));
    ASSERT_NE(list, nullptr);
    frame->activateWindow();
    QApplication::setActiveWindow(frame);
    ASSERT_TRUE(QTest::qWaitForWindowActive(frame));
    before->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(before, Qt::Key_Tab);
    QTest::qWait(20);
    ASSERT_EQ(QApplication::focusWidget(), viewer);
    EXPECT_TRUE(list->hasActiveFocus());
    EXPECT_EQ(Current(viewer), -1);
    // The frame that shows where the keys are: round the list, then round the selected row's letter.
    QQuickItem* listFrame = FindItem(viewer->rootObject(), QStringLiteral("listFocusFrame"));
    ASSERT_NE(listFrame, nullptr);
    EXPECT_TRUE(listFrame->isVisible());
    // Colours are compared as name strings read from pixels of the grabbed framebuffer.
    const QString frameColour = QStringLiteral("#2a528c");
    auto drawnAt = [&](QQuickItem* item, qreal x, qreal y) {
        const QImage picture = viewer->grabFramebuffer().convertToFormat(QImage::Format_RGB32);
        return QColor(picture.pixel(PointIn(item, x, y))).name();
    };
    // One pixel in from the list's left edge, at mid-height, lies on the list's focus frame.
    EXPECT_EQ(drawnAt(list, 1, list->height() / 2), frameColour);
    QTest::keyClick(viewer, Qt::Key_Return);
    QTest::keyClick(viewer, Qt::Key_Down);
    QTest::qWait(20);
    EXPECT_TRUE(LogStarting(QStringLiteral("16507")).isEmpty());
    ASSERT_EQ(Current(viewer), 0);
    EXPECT_TRUE(HasKeys(Row(viewer, 0)));
    EXPECT_FALSE(listFrame->isVisible());
    EXPECT_TRUE(FindItem(Row(viewer, 0), QStringLiteral("rowFocusFrame"))->isVisible());
    EXPECT_FALSE(FindItem(Row(viewer, 1), QStringLiteral("rowFocusFrame"))->isVisible());
    QQuickItem* letterBox = FindItem(Row(viewer, 0), QStringLiteral("newsIcon"));
    ASSERT_NE(letterBox, nullptr);
    // Three pixels left of the letter box lies the row's focus frame.
    EXPECT_EQ(drawnAt(letterBox, -3, letterBox->height() / 2), frameColour);
    EXPECT_NE(drawnAt(list, 1, list->height() / 2), frameColour);
    QTest::keyClick(viewer, Qt::Key_Return);
    QTest::qWait(20);
    EXPECT_EQ(LogStarting(QStringLiteral("16507")), QStringList {QStringLiteral("16507 13")});

    // Tab leaves the viewer for the next control, the line edit, and the row frame goes with the
    // focus.
    QTest::keyClick(viewer, Qt::Key_Tab);
    QTest::qWait(20);
    EXPECT_EQ(QApplication::focusWidget(), before);
    EXPECT_FALSE(FindItem(Row(viewer, 0), QStringLiteral("rowFocusFrame"))->isVisible());
    QTest::keyClick(before, Qt::Key_Backtab, Qt::ShiftModifier);
    QTest::qWait(20);
    ASSERT_EQ(QApplication::focusWidget(), viewer);
    EXPECT_TRUE(HasKeys(Row(viewer, 0)));

    // A title added on top moves the selected row from 0 to 1, and its focus and selected state go
    // with it.
    ASSERT_EQ(News(STANDIN_NEWS_ADD_TITLE, 0), 0);
    QTest::qWait(20);
    ASSERT_EQ(Current(viewer), 1);
    QQuickItem* moved = Row(viewer, 1);
    ASSERT_NE(moved, nullptr);
    EXPECT_TRUE(HasKeys(moved));
    EXPECT_TRUE(StateOf(moved).selected);
    EXPECT_FALSE(HasKeys(Row(viewer, 0)));
}

// Page Down and Page Up move by the rows that show, End and Home to the ends, and the selected row
// is scrolled into view whole.
TEST_F(BusTest, PageKeysMoveByWhatShowsAndTheSelectedRowShows)
{
    QQuickWidget* viewer = BoundViewer();
    // At 200 pixels high the 26 rows overflow the view, so a page moves by fewer rows than the
    // list holds.
    viewer->parentWidget()->resize(420, 200);
    for (int i = 0; i < 23; ++i)
        ASSERT_EQ(News(STANDIN_NEWS_ADD_TITLE, 0), 0);
    ASSERT_EQ(ModelOf(viewer)->rowCount(), 26);
    ASSERT_NE(Row(viewer, 25), nullptr);
    QQuickItem* area = FindItem(viewer->rootObject(), QStringLiteral("newsArea"));
    ASSERT_NE(area, nullptr);
    KeysToViewer(viewer);
    // True only when the row lies wholly between 0 and the area's viewportHeight.
    auto shows = [&](int row) {
        QQuickItem* item = Row(viewer, row);
        if (!item)
            return false;
        const QRectF place = item->mapRectToItem(area, QRectF(0, 0, item->width(), item->height()));
        return place.top() >= 0 && place.bottom() <= area->property("viewportHeight").toReal();
    };
    QTest::keyClick(viewer, Qt::Key_Home);
    QTest::keyClick(viewer, Qt::Key_PageDown);
    QTest::qWait(20);
    const int page = Current(viewer);
    EXPECT_GT(page, 1);
    EXPECT_LT(page, 25);
    EXPECT_TRUE(shows(page));
    QTest::keyClick(viewer, Qt::Key_PageDown);
    QTest::qWait(20);
    EXPECT_GT(Current(viewer), page);
    EXPECT_TRUE(shows(Current(viewer)));
    QTest::keyClick(viewer, Qt::Key_End);
    QTest::qWait(20);
    ASSERT_EQ(Current(viewer), 25);
    EXPECT_TRUE(shows(25));
    EXPECT_FALSE(shows(0));
    QTest::keyClick(viewer, Qt::Key_PageUp);
    QTest::qWait(20);
    EXPECT_LT(Current(viewer), 24);
    EXPECT_GT(Current(viewer), 0);
    EXPECT_TRUE(shows(Current(viewer)));
    QTest::keyClick(viewer, Qt::Key_Home);
    QTest::qWait(20);
    EXPECT_EQ(Current(viewer), 0);
    EXPECT_TRUE(shows(0));
}

TEST_F(BusTest, AClickSelectsForTheTerminalAndAModuleSelectionMovesOnlyTheHighlight)
{
    QQuickWidget* viewer = BoundViewer();
    QQuickItem* rowB = Row(viewer, 1); // id 12
    ASSERT_NE(rowB, nullptr);
    // A click logs one Select News line with the row's count, id and time: id 12 at 1262304060 for
    // row B.
    QTest::mouseClick(viewer, Qt::LeftButton, {}, PointIn(rowB, 10, 5)); // on the letter box
    QTest::qWait(20);
    const QStringList selected = LogStarting(QStringLiteral("event Quillmar Select News 3002"));
    ASSERT_EQ(selected.size(), 1);
    EXPECT_TRUE(selected[0].contains(QLatin1String("count=1 id=12 time=1262304060"))) << selected[0].toStdString();
    EXPECT_EQ(Current(viewer), 1);

    // A selection from the news module moves the current row to C but logs no new select.
    ASSERT_EQ(News(STANDIN_NEWS_FIRE_SELECT, 0), 0); // id 11, row C
    QTest::qWait(20);
    EXPECT_EQ(Current(viewer), 2);
    // The highlight is drawn on row C now, not on row B.
    QQuickItem* rowC = Row(viewer, 2);
    ASSERT_NE(rowC, nullptr);
    const QImage picture = viewer->grabFramebuffer().convertToFormat(QImage::Format_RGB32);
    const QPoint inC = PointIn(rowC, rowC->width() - 10, rowC->height() / 2);
    const QPoint inB = PointIn(rowB, rowB->width() - 10, rowB->height() / 2);
    // The highlight colour must now be read on row C and the plain row colour on row B, both a few
    // pixels in from the right edge.
    EXPECT_EQ(picture.pixel(inC) & 0xFFFFFF, 0xe3e8edu);
    EXPECT_EQ(picture.pixel(inB) & 0xFFFFFF, 0xfbfcfcu);
    EXPECT_EQ(LogStarting(QStringLiteral("event Quillmar Select News 3002")).size(), 1);
    // A select with no records leaves row C current.
    ASSERT_EQ(News(STANDIN_NEWS_FIRE_SELECT, -1), 0); // no records: nothing happens
    EXPECT_EQ(Current(viewer), 2);
}

TEST_F(BusTest, AClickedTitleLinkReachesTheDesktopOnlyForTheWeb)
{
    UrlCatcher web, files;
    // URL handlers catch what the desktop would open; only the web link from row A must arrive,
    // while the file link from row B is dropped.
    QDesktopServices::setUrlHandler(QStringLiteral("http"), &web, "open");
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &files, "open");
    QQuickWidget* viewer = BoundViewer();
    QQuickItem* rowA = Row(viewer, 0); // http link
    QQuickItem* rowB = Row(viewer, 1); // file:///etc/passwd
    ASSERT_NE(rowA, nullptr);
    ASSERT_NE(rowB, nullptr);
    QTest::mouseClick(viewer, Qt::LeftButton, {}, PointIn(rowB, 40, 6));
    QTest::mouseClick(viewer, Qt::LeftButton, {}, PointIn(rowA, 40, 6));
    QTest::qWait(20);
    QDesktopServices::unsetUrlHandler(QStringLiteral("http"));
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
    EXPECT_EQ(web.urls, QList<QUrl> {QUrl(QStringLiteral("http://example.com/news"))});
    EXPECT_TRUE(files.urls.isEmpty());
}

TEST_F(BusTest, RemovingAnIndicatorClearsItsViewersAndAReAddRebindsThem)
{
    QQuickWidget* viewer = BoundViewer();
    ASSERT_EQ(ModelOf(viewer)->rowCount(), 3);
    // A second add for the instrument changes nothing: the list and its selection stay.
    QQuickItem* rowB = Row(viewer, 1);
    ASSERT_NE(rowB, nullptr);
    QTest::mouseClick(viewer, Qt::LeftButton, {}, PointIn(rowB, 10, 5));
    ASSERT_EQ(Current(viewer), 1);
    // A second add for the same instrument finds the pair already in the table and changes
    // nothing.
    ASSERT_EQ(News(STANDIN_NEWS_FIRE_INDICATOR, Lindbrae::NEWS_INDICATOR_ADD), 0);
    EXPECT_EQ(Current(viewer), 1);
    EXPECT_EQ(ModelOf(viewer)->rowCount(), 3);
    EXPECT_EQ(LogStarting(QStringLiteral("event Quillmar Select News 3002")).size(), 1);

    // Removing the pair empties the viewer's list, and a new add binds the viewer again to three
    // rows.
    ASSERT_EQ(News(STANDIN_NEWS_FIRE_INDICATOR, Lindbrae::NEWS_INDICATOR_REMOVE), 0);
    EXPECT_EQ(ModelOf(viewer)->rowCount(), 0);
    ASSERT_EQ(News(STANDIN_NEWS_FIRE_INDICATOR, Lindbrae::NEWS_INDICATOR_ADD), 0);
    EXPECT_EQ(ModelOf(viewer)->rowCount(), 3);
}

} // namespace

#include "BusTest.moc"

namespace {

// The lowest contrast of a text item's colour against what lies under it, the text hidden.
double TextContrast(QQuickWidget* viewer, QQuickItem* text)
{
    // The text is hidden, a repaint is awaited and the scene grabbed before the text is shown
    // again, so the contrast is measured against the background alone over the text's rectangle.
    text->setVisible(false);
    QTest::qWait(50);
    const QImage scene = viewer->grabFramebuffer();
    text->setVisible(true);
    const QRect area = text->mapRectToScene(QRectF(0, 0, text->width(), text->height())).toAlignedRect();
    return testsupport::lowestContrast(text->property("color").value<QColor>(), scene, area);
}

} // namespace

// A title's time reads at 4.5:1 or more on a row and on the current row.
TEST_F(BusTest, NewsTimesReadOnEveryRow)
{
    QQuickWidget* viewer = BoundViewer();
    viewer->resize(400, 300);
    QQuickItem* row = Row(viewer, 0);
    ASSERT_NE(row, nullptr);
    auto* time = row->findChild<QQuickItem*>(QStringLiteral("newsTime"));
    ASSERT_NE(time, nullptr);
    QQuickItem* list = FindItem(viewer->rootObject(), QStringLiteral("newsList"));
    ASSERT_NE(list, nullptr);
    // Checked with no current row and with row 0 current, so both the plain row and the current
    // row are measured.
    for (int current : {-1, 0}) {
        list->setProperty("current", current);
        EXPECT_GE(TextContrast(viewer, time), 4.5) << "current " << current;
    }
}

// A title's web link that no program on the computer opens shows the news viewer's box with the
// address, rather than nothing but a line on standard error.
TEST_F(BusTest, ATitleLinkNoProgramOpensShowsItsAddress)
{
    const QByteArray path = qgetenv("PATH");
    const QByteArray browser = qgetenv("BROWSER");
    // PATH and BROWSER are emptied so no program can open the link; both are restored before the
    // asserts, and BROWSER only when it had a value.
    qputenv("PATH", "/nonexistent");
    qunsetenv("BROWSER");
    QQuickWidget* viewer = BoundViewer();
    QQuickItem* rowA = Row(viewer, 0); // http link
    ASSERT_NE(rowA, nullptr);
    QTest::mouseClick(viewer, Qt::LeftButton, {}, PointIn(rowA, 40, 6));
    QMessageBox* box = nullptr;
    // Polls for about 2 seconds for the visible box named linkNotOpenedBox.
    for (int i = 0; i < 100 && !box; ++i) {
        QTest::qWait(20);
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (widget->objectName() == QLatin1String("linkNotOpenedBox") && widget->isVisible())
                box = qobject_cast<QMessageBox*>(widget);
    }
    qputenv("PATH", path);
    if (!browser.isEmpty())
        qputenv("BROWSER", browser);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->windowTitle(), QStringLiteral("Link not opened"));
    EXPECT_TRUE(box->text().endsWith(QLatin1String("\n\nhttp://example.com/news"))) << box->text().toStdString();
    box->close();
    QTest::qWait(20);
}
