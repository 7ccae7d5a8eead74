// The proxy test form on a stand-in bus: the tunnel check through scripted proxies and Debian's
// tinyproxy to the dealing server of "transport.cfg", the components' answers to 3517, closing
// while busy, the record the settings window builds, and the form's look offscreen.
#include "FakeBus.h"
#include "ModuleStart.h"

#include "brisolt/Brisolt.h"
#include "brisolt/BrisoltMessages.h"
#include "brisolt/forms/FormDialogs.h"
#include "brisolt/module/BrisoltHost.h"
#include "brisolt/settings/FormTestProxy.h"
#include "brisolt/settings/SettingsModel.h"
#include "brisolt/settings/SettingsWindow.h"
#include "common_data/CoreMessages.h"
#include "common_data/tests/support/Contrast.h"
#include "common_data/tests/support/LoopbackServers.h"
#include "stand_ins/transport/TransportLines.h"

#include <gtest/gtest.h>

#include <QTest>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QQuickItem>
#include <QTemporaryDir>
#include <QTimer>
#include <QTranslator>

#include <cstring>

namespace {

// Answers the main window's English defaults, as the core does for a language without a file of
// its own: the form's QML reads its texts through the application's translators.
class EnglishDefaults : public QTranslator {
public:
    // Reports itself non-empty because the QTranslator base counts a translator with no loaded
    // data as empty.
    bool isEmpty() const override { return false; }
    QString translate(const char* context, const char* key, const char*, int) const override
    {
        // Any other context gets an empty string, which Qt treats as no translation and so keeps
        // the source text.
        if (qstrcmp(context, "CTranslateMainGui") != 0)
            return QString();
        // Linear search over the module's default texts; the first id equal to the key wins.
        for (const auto& [id, text] : Brisolt::DefaultTexts())
            if (qstrcmp(id, key) == 0)
                return QString::fromLatin1(text);
        return QString();
    }
};

using Gui::FormTestProxy;

// Depth-first, parent before children; returns the first item whose objectName matches, and null
// for a null root or no match.
QQuickItem* findItem(QQuickItem* item, const QString& name)
{
    if (!item)
        return nullptr;
    if (item->objectName() == name)
        return item;
    for (QQuickItem* child : item->childItems())
        if (QQuickItem* found = findItem(child, name))
            return found;
    return nullptr;
}

// The zeroed record supplies each text's terminator, because memcpy copies only the given bytes;
// the tests therefore pass texts shorter than their fields.
ProxySettingsRecord proxyRecord(const QByteArray& host, int port, const QByteArray& user, const QByteArray& password)
{
    ProxySettingsRecord record;
    std::memset(&record, 0, sizeof(record));
    record.useProxy = 1;
    std::memcpy(record.host, host.constData(), size_t(host.size()));
    record.port = port;
    std::memcpy(record.user, user.constData(), size_t(user.size()));
    std::memcpy(record.password, password.constData(), size_t(password.size()));
    return record;
}

// What one component writes into a 3517 request: raw bytes at the documented offsets.
struct Answer {
    QByteArray name;
    QByteArray address;
    int32_t result;
};

// Up to ten entries of 520 bytes start at byte 780: name at 0, address at 255, result at 516. The
// count goes to byte 5980 whatever was written, so a test can claim more entries than it wrote, or
// a negative count. Entry 9 starts at 780 + 9 × 520 = 5460 and ends at 5980, just before the
// count.
void writeAnswers(char* request, const std::vector<Answer>& answers, int32_t count)
{
    for (size_t i = 0; i < answers.size() && i < 10; ++i) {
        char* entry = request + 780 + i * 520;
        // A 255-byte text fills its field with no terminator; the unterminated-name case depends
        // on this.
        std::memcpy(entry, answers[i].name.constData(), size_t(std::min<qsizetype>(answers[i].name.size(), 255)));
        std::memcpy(entry + 255, answers[i].address.constData(),
                    size_t(std::min<qsizetype>(answers[i].address.size(), 255)));
        std::memcpy(entry + 516, &answers[i].result, 4);
    }
    std::memcpy(request + 5980, &count, 4);
}

struct Row {
    QString name, address, result;
    // A defaulted == lets EXPECT_EQ compare whole row vectors.
    bool operator==(const Row&) const = default;
};

// Roles 33, 34 and 35 are read into the name, address and result of each row, in model order.
std::vector<Row> rows(const ProxyConnectModel::ListProxyAnswer* list)
{
    std::vector<Row> result;
    for (int row = 0; row < list->rowCount(); ++row) {
        const QModelIndex index = list->index(row);
        result.push_back({list->data(index, 33).toString(), list->data(index, 34).toString(),
                          list->data(index, 35).toString()});
    }
    return result;
}

// Lets gtest print rows readably when a comparison fails.
void PrintTo(const Row& row, std::ostream* out)
{
    *out << row.name.toStdString() << "|" << row.address.toStdString() << "|" << row.result.toStdString();
}

class ProxyTestFormTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ensureApplication();
        ASSERT_TRUE(home.isValid());
        ASSERT_TRUE(serverFolder.isValid());
        // HOME is moved to a temporary folder so ExpectNoSecretLeft can scan every file the module
        // writes there; TearDown puts the old value back.
        savedHome = qgetenv("HOME");
        qputenv("HOME", home.path().toLocal8Bit());
        // The tests write and read "transport.cfg" in this folder.
        bus.folders[2] = serverFolder.path();
        bus.core[MSG_WRITE_CORE_LOG] = [this](intptr_t first, intptr_t) {
            const auto* record = reinterpret_cast<const CoreLogRecord*>(first);
            // A null category or message is logged as empty text, so the captured line never reads
            // a null pointer.
            logLines << QByteArray(record->category ? record->category : "") + ": "
                    + QByteArray(record->message ? record->message : "");
            return 0;
        };
        bus.core[MSG_COUNT_COMPONENTS] = [this](intptr_t first, intptr_t) {
            reinterpret_cast<ComponentQuery*>(first)->count = int32_t(components.size());
            return 0;
        };
        bus.core[MSG_FIND_COMPONENTS] = [this](intptr_t first, intptr_t) {
            auto* query = reinterpret_cast<ComponentQuery*>(first);
            // Fills no more handles than the caller's capacity or the components known, then
            // reports how many it filled.
            const int count = std::min(int(query->count), int(components.size()));
            for (int i = 0; i < count; ++i)
                query->handles[i] = components[size_t(i)];
            query->count = count;
            return 0;
        };
        bus.others = [this](intptr_t target, int id, intptr_t first, intptr_t) {
            if (id != MSG_PROXY_TEST_REQUEST)
                return -1;
            // All 5984 request bytes are copied before writeAnswers runs, so the test sees what
            // the form sent, not the answers written over it.
            requests.emplace_back(target, QByteArray(reinterpret_cast<const char*>(first), 5984));
            auto answer = answers.find(target);
            // A component with no scripted answer returns -1 and its request is left untouched.
            if (answer == answers.end())
                return -1;
            writeAnswers(reinterpret_cast<char*>(first), answer->second.first, answer->second.second);
            return 0;
        };
        // The module is started before any test body, so the host and its properties are ready.
        testsupport::startModule(bus, module, testsupport::Stage::Started);
    }
    void TearDown() override
    {
        Gui::setModalHook({});
        // The hook and the allocator are static, so they are cleared to keep them from reaching
        // the next test.
        FormTestProxy::SetHandleAllocator({});
        module.ReceiveMessage(0, MSG_STOP, 0, 0);
        qputenv("HOME", savedHome);
    }

    void WriteTransportConfig(int dealingPort)
    {
        QFile file(serverFolder.filePath(QStringLiteral("transport.cfg")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<File>\n  <MFReal>\n    <First Address=\"127.0.0.1\" Port=\""
                   + QByteArray::number(dealingPort) + "\"/>\n  </MFReal>\n</File>\n");
    }
    QByteArray TransportConfig() const
    {
        QFile file(serverFolder.filePath(QStringLiteral("transport.cfg")));
        // "<absent>" tells a missing file apart from an empty one.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<absent>");
    }

    // Runs the form as the settings window does; the hook sees the dialog once it runs.
    struct Run {
        QString state;
        QString status;          // the "Status:" line at the end, as the form shows it
        QString statusWhileBusy; // the same as the test started
        QString keysOn;          // the control that had the keys as the dialog ran
        std::vector<Row> rows;
        std::vector<int> percents; // each change after construction
        int percent = -1;           // at the end
        qint64 elapsedMs = 0;
        QByteArray passwordKept;    // the form's copy of the password once the test ended
        QString noAnswersLine;      // the list's "nobody answered" line as the form closed; empty when hidden
    };
    static QString noAnswersLine(FormTestProxy& form)
    {
        QQuickItem* root = form.rootObject();
        QQuickItem* item = root ? root->findChild<QQuickItem*>(QStringLiteral("noAnswers")) : nullptr;
        return item && item->isVisible() ? item->property("text").toString() : QString();
    }
    Run RunForm(const ProxySettingsRecord& record, int timeout, std::function<void(FormTestProxy&)> whileRunning = {})
    {
        Run run;
        // The record is copied into the form before the dialog starts; the connection below
        // records every percent change after construction.
        auto* form = new FormTestProxy(host, record, timeout);
        QObject::connect(form->Answers(), &ProxyConnectModel::ListProxyAnswer::percentFromModuleChanged, form,
                         [&run, form] { run.percents.push_back(form->Answers()->percentFromModule()); });
        Gui::QmlFormDialog dialog(nullptr, form);
        auto statusShown = [form] {
            QQuickItem* root = form->rootObject();
            QQuickItem* line = root ? root->findChild<QQuickItem*>(QStringLiteral("statusText")) : nullptr;
            return line ? line->property("text").toString() : QStringLiteral("<none>");
        };
        // Read before exec, while the test is still starting.
        run.statusWhileBusy = statusShown();
        // The hook runs once the dialog is shown, inside exec; its captures by reference stay
        // valid because exec returns before RunForm does.
        Gui::setModalHook([&](Gui::QmlFormDialog& shown) {
            QQuickItem* keys = form->quickWindow()->activeFocusItem();
            run.keysOn = keys ? keys->objectName() : QStringLiteral("<none>");
            // Once the test has ended the form closes.
            auto* poll = new QTimer(&shown);
            // The timer belongs to the shown dialog but fires in the form's context, so it stops
            // when either goes away; it closes the form only once the form is no longer busy.
            QObject::connect(poll, &QTimer::timeout, form, [form, &run] {
                if (!form->IsBusy()) {
                    run.noAnswersLine = noAnswersLine(*form);
                    form->CloseForm();
                }
            });
            poll->start(20);
        });
        // Timers started now fire inside the tester's wait.
        if (whileRunning)
            whileRunning(*form);
        QElapsedTimer clock;
        clock.start();
        Gui::execFormDialog(dialog);
        run.elapsedMs = clock.elapsed();
        run.state = form->State();
        run.status = statusShown();
        // The status line in QML must match the form's own Status().
        EXPECT_EQ(run.status, form->Status());
        run.rows = rows(form->Answers());
        run.percent = form->Answers()->percentFromModule();
        // The whole fixed-size array is copied, so any nonzero byte left behind shows up in the
        // comparison.
        run.passwordKept = QByteArray(form->Proxy().password, sizeof(form->Proxy().password));
        return run;
    }

    void ExpectNoSecretLeft(const QByteArray& secret)
    {
        for (const QByteArray& line : logLines)
            EXPECT_FALSE(line.contains(secret)) << line.toStdString();
        // Hidden files and subfolders are included, so nothing written under the temporary home
        // escapes the scan.
        QDirIterator files(home.path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (files.hasNext()) {
            QFile file(files.next());
            ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << file.fileName().toStdString();
            EXPECT_FALSE(file.readAll().contains(secret)) << file.fileName().toStdString();
        }
    }

    QTemporaryDir home;
    QTemporaryDir serverFolder;
    QByteArray savedHome;
    Brisolt module;
    // The forms' host, as the settings window hands it.
    brisolt::SettingsHost& host {module.Host()};
    FakeBus bus;
    QList<QByteArray> logLines;
    std::vector<intptr_t> components;
    // For each handle: the entries to write and the count to report, which may differ.
    std::map<intptr_t, std::pair<std::vector<Answer>, int32_t>> answers;
    std::vector<std::pair<intptr_t, QByteArray>> requests;
};

// The smallest reply a proxy gives to a CONNECT that succeeds.
const QByteArray kAccepted = "HTTP/1.0 200 Connection established\r\n\r\n";

TEST_F(ProxyTestFormTest, ComponentsAnswerNewestFirstWithTheirShareOfProgress)
{
    loopback::ScriptedProxy proxy({kAccepted});
    components = {0x7001, 0x7002, 0x7003};
    answers[0x7001] = {{{"Quotes", "10.0.0.1:2020", 0}, {"History", "10.0.0.2:2020", 7}}, 2};
    // This component reports a count of zero, yet it still takes a share of the progress.
    answers[0x7002] = {{}, 0}; // a component that tried nothing
    answers[0x7003] = {{{"News", "10.0.0.3:2000", 0}, {"Dealing", "10.0.0.4:1048", -1}}, 2};
    const ProxySettingsRecord record = proxyRecord("127.0.0.1", proxy.Port(), "ann", "s3cret");
    const Run run = RunForm(record, 5);

    EXPECT_EQ(run.state, "Ok");
    EXPECT_EQ(run.statusWhileBusy, "Testing the connection...");
    // "Status:" says how the test came out, failed connections counted.
    EXPECT_EQ(run.status, "Test finished: the proxy server works; 2 of 4 connections failed");
    // The keys are on Close from the start.
    EXPECT_EQ(run.keysOn, "buttonClose");
    // One step per component out of three: 1/3 rounds to 33, 2/3 to 67, 3/3 to 100.
    EXPECT_EQ(run.percents, (std::vector<int> {33, 67, 100}));
    // The last component's entries come first, each list reversed; result 0 reads "Ok", and 7 or
    // -1 read "Wrong".
    const std::vector<Row> expected = {
        {"Dealing", "10.0.0.4:1048", "Wrong"},
        {"News", "10.0.0.3:2000", "Ok"},
        {"History", "10.0.0.2:2020", "Wrong"},
        {"Quotes", "10.0.0.1:2020", "Ok"},
    };
    EXPECT_EQ(run.rows, expected);
    // Each component got the record byte for byte and the time-out, in handle order.
    ASSERT_EQ(requests.size(), 3u);
    for (size_t i = 0; i < requests.size(); ++i) {
        EXPECT_EQ(requests[i].first, components[i]);
        // Request layout: the 776-byte record, the int32 time-out at byte 776, then 5204 zero
        // bytes, since the copy is taken before any answer is written.
        EXPECT_EQ(requests[i].second.left(776), QByteArray(reinterpret_cast<const char*>(&record), 776));
        int32_t timeout = 0;
        std::memcpy(&timeout, requests[i].second.constData() + 776, 4);
        EXPECT_EQ(timeout, 5);
        EXPECT_EQ(requests[i].second.mid(780), QByteArray(5984 - 780, '\0'));
    }
    // The tunnel went to the default dealing server: no "transport.cfg" here, and none made.
    EXPECT_TRUE(proxy.Request().startsWith("CONNECT 127.0.0.1:1048 HTTP/1.0\r\n")) << proxy.Request().toStdString();
    EXPECT_EQ(TransportConfig(), "<absent>");
}

TEST_F(ProxyTestFormTest, TheFormKeepsNoPasswordOnceTheTestEnded)
{
    // A zero array the size of the password field; success and refusal alike must leave the form's
    // copy like this.
    const QByteArray none(sizeof(ProxySettingsRecord {}.password), '\0');
    components = {0x7001};
    answers[0x7001] = {{{"Quotes", "10.0.0.1:2020", 0}}, 1};
    {
        SCOPED_TRACE("reached");
        loopback::ScriptedProxy proxy({kAccepted});
        const Run run = RunForm(proxyRecord("127.0.0.1", proxy.Port(), "ann", "s3cret-kept"), 5);
        EXPECT_EQ(run.state, "Ok");
        EXPECT_EQ(run.passwordKept, none);
        // The component got it for its own test; nothing else keeps it.
        ASSERT_EQ(requests.size(), 1u);
        EXPECT_TRUE(requests[0].second.contains("s3cret-kept"));
    }
    {
        SCOPED_TRACE("refused");
        loopback::ScriptedProxy proxy({"HTTP/1.1 407 Proxy Authentication Required\r\n\r\n"}, false);
        const Run run = RunForm(proxyRecord("127.0.0.1", proxy.Port(), "ann", "s3cret-kept"), 5);
        EXPECT_EQ(run.state, "Wrong");
        EXPECT_EQ(run.passwordKept, none);
    }
    ExpectNoSecretLeft("s3cret-kept");
}

TEST_F(ProxyTestFormTest, AnswerCountsAndTextsFromAnotherModuleStayInBounds)
{
    const QByteArray full(255, 'n'); // no terminating zero inside the field
    struct Case {
        const char* what;
        std::vector<Answer> written;
        int32_t count;
        size_t rows;
        QString topName;
    };
    // A count of 50 is capped at ten rows; a negative count gives none; a 255-byte name with no
    // terminator is read as exactly 255 characters.
    const std::vector<Case> cases = {
        {"count above ten", std::vector<Answer>(10, {"S", "A", 0}), 50, 10, "S"},
        {"negative count", {{"S", "A", 0}}, -3, 0, {}},
        {"unterminated name", {{full, full, 0}}, 1, 1, QString::fromLatin1(full)},
    };
    for (const Case& test : cases) {
        loopback::ScriptedProxy proxy({kAccepted});
        components = {0x7001};
        answers[0x7001] = {test.written, test.count};
        const Run run = RunForm(proxyRecord("127.0.0.1", proxy.Port(), "", ""), 5);
        EXPECT_EQ(run.state, "Ok") << test.what;
        ASSERT_EQ(run.rows.size(), test.rows) << test.what;
        if (!run.rows.empty()) {
            EXPECT_EQ(run.rows.front().name, test.topName) << test.what;
            // The address length checks that reading stops at the field's end, 255 for the full
            // text and 1 for "A".
            EXPECT_EQ(run.rows.front().address.size(), test.written.front().address.size()) << test.what;
        }
        // With one component, progress ends at 100 in every case.
        EXPECT_EQ(run.percent, 100) << test.what;
    }
}

TEST_F(ProxyTestFormTest, EndsWithoutComponentsOrHandles)
{
    {
        SCOPED_TRACE("no component: Ok, nothing listed, no progress");
        EnglishDefaults english;
        // The translator supplies the English text of the list's "nobody answered" line.
        QCoreApplication::installTranslator(&english);
        loopback::ScriptedProxy proxy({kAccepted});
        bool noAnswersBefore = true;
        const Run run = RunForm(proxyRecord("127.0.0.1", proxy.Port(), "", ""), 5,
                                [&](FormTestProxy& form) { noAnswersBefore = !noAnswersLine(form).isEmpty(); });
        EXPECT_EQ(run.state, "Ok");
        EXPECT_EQ(run.status, "Test finished: the proxy server works");
        EXPECT_TRUE(run.rows.empty());
        EXPECT_TRUE(run.percents.empty());
        // With no component there is no share to report, so progress stays at 0 and never changes.
        EXPECT_EQ(run.percent, 0);
        // Said in the list, once the test has ended.
        EXPECT_FALSE(noAnswersBefore);
        EXPECT_EQ(run.noAnswersLine, QStringLiteral("No component answered"));
        QCoreApplication::removeTranslator(&english);
    }
    {
        SCOPED_TRACE("the handle array cannot be allocated: Wrong, full bar, nobody asked");
        loopback::ScriptedProxy proxy({kAccepted});
        components = {0x7001, 0x7002};
        // An allocator that returns false makes the handle array fail, so no component is asked.
        FormTestProxy::SetHandleAllocator([](std::vector<intptr_t>&, size_t) { return false; });
        const Run run = RunForm(proxyRecord("127.0.0.1", proxy.Port(), "", ""), 5);
        EXPECT_EQ(run.state, "Wrong");
        EXPECT_EQ(run.status, "Test finished: no connection through the proxy server");
        EXPECT_EQ(run.percent, 100);
        EXPECT_TRUE(requests.empty());
    }
}

TEST_F(ProxyTestFormTest, RefusedOrSilentProxyReadsWrongAndAsksNoComponent)
{
    components = {0x7001};
    answers[0x7001] = {{{"S", "A", 0}}, 1};
    {
        SCOPED_TRACE("refused");
        // A 407 reply means the tunnel fails, so the form asks no component.
        loopback::ScriptedProxy proxy({"HTTP/1.1 407 Proxy Authentication Required\r\n\r\n"}, false);
        const Run run = RunForm(proxyRecord("127.0.0.1", proxy.Port(), "", ""), 5);
        EXPECT_EQ(run.state, "Wrong");
        EXPECT_EQ(run.status, "Test finished: no connection through the proxy server");
        EXPECT_TRUE(run.rows.empty());
        EXPECT_EQ(run.percent, 100);
    }
    {
        // A proxy that takes the connection and never answers: Close, Escape and the dialog's
        // close button do nothing until the time limit ends the test.
        SCOPED_TRACE("silent");
        int port = 0;
        // Returns a listening socket, or -1, and fills in its port; it is closed only after the
        // run.
        const int silent = loopback::listenLoopback(&port);
        ASSERT_NE(silent, -1);
        bool stillOpenWhileBusy = false;
        bool busySeen = false;
        const Run run = RunForm(proxyRecord("127.0.0.1", port, "", ""), 2, [&](FormTestProxy& form) {
            // At 500 ms, while the test is busy, it tries CloseForm, Escape and closing the dialog
            // window, then records whether the window is still visible.
            QTimer::singleShot(500, &form, [&form, &stillOpenWhileBusy, &busySeen] {
                busySeen = form.IsBusy();
                form.CloseForm();
                QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
                QCoreApplication::sendEvent(form.quickWindow(), &escape);
                if (QWidget* dialog = form.window())
                    dialog->close();
                stillOpenWhileBusy = form.window() && form.window()->isVisible();
            });
        });
        ::close(silent);
        EXPECT_TRUE(busySeen);
        EXPECT_TRUE(stillOpenWhileBusy);
        EXPECT_EQ(run.state, "Wrong");
        EXPECT_EQ(run.percent, 100);
        // With a two-second limit the run must last at least about 1.9 s, showing the time limit
        // ended it; the upper bound leaves slack.
        EXPECT_GE(run.elapsedMs, 1900);
        EXPECT_LT(run.elapsedMs, 3000 + 1000);
    }
    EXPECT_TRUE(requests.empty());
}

TEST_F(ProxyTestFormTest, TinyproxyTunnelsToTheDealingServerOnlyWithItsCredentials)
{
    // Skipped, not failed, where the program is absent.
    if (loopback::TinyProxy::Program().isEmpty())
        GTEST_SKIP() << "tinyproxy is not installed (scripts/deps.sh)";
    const QByteArray password = "pw-Zq81-secret";
    loopback::TinyProxy tinyproxy;
    ASSERT_TRUE(tinyproxy.Start("tester", password)) << tinyproxy.Output().toStdString();
    loopback::EchoServer dealing;
    // Points the dealing server at a local echo server, so the tunnel goes there instead of the
    // default.
    WriteTransportConfig(dealing.Port());
    const QByteArray config = TransportConfig();
    constexpr int kLimit = 3;

    struct Case {
        const char* what;
        QByteArray user, password;
        bool stopFirst;
        QString state;
    };
    const std::vector<Case> cases = {
        {"right credentials", "tester", password, false, "Ok"},
        {"wrong password", "tester", "not-" + password, false, "Wrong"},
        {"tinyproxy stopped", "tester", password, true, "Wrong"},
    };
    // The stopped case comes last because nothing starts tinyproxy again.
    for (const Case& test : cases) {
        if (test.stopFirst)
            tinyproxy.Stop();
        const Run run = RunForm(proxyRecord("127.0.0.1", tinyproxy.Port(), test.user, test.password), kLimit);
        EXPECT_EQ(run.state, test.state) << test.what << "\n" << tinyproxy.Log().toStdString();
        // No component is registered, so progress is 0 after a working tunnel and 100 after a
        // failed one.
        EXPECT_EQ(run.percent, test.state == "Wrong" ? 100 : 0) << test.what;
        EXPECT_LT(run.elapsedMs, (kLimit + 1) * 1000) << test.what;
        // The config file must come through byte for byte unchanged.
        EXPECT_EQ(TransportConfig(), config) << test.what;
    }
    ASSERT_FALSE(logLines.isEmpty());
    // The first log line names the proxy's port.
    EXPECT_TRUE(logLines.front().contains(":" + QByteArray::number(tinyproxy.Port()))) << logLines.front().toStdString();
    ExpectNoSecretLeft(password);
}

TEST_F(ProxyTestFormTest, SettingsWindowTestsTheTypedTextsAndStoresNothing)
{
    const QByteArray longText(300, 'x');
    struct Case {
        const char* what;
        QString address, port, user, password;
        QByteArray host, userBytes, passwordBytes;
        int32_t portValue;
    };
    const std::vector<Case> cases = {
        {"plain", "proxy.local", "8080", "ann", "pw", "proxy.local", "ann", "pw", 8080},
        {"port not a number", "h", "8080x", "", "", "h", "", "", 0},
        {"empty port", "h", "", "", "", "h", "", "", 0},
        {"texts cut to 254 bytes", QString::fromLatin1(longText), "1", QString::fromLatin1(longText),
         QString::fromLatin1(longText), longText.left(254), longText.left(254), longText.left(254), 1},
    };
    for (const Case& test : cases) {
        const ProxySettingsRecord record = Gui::SettingsWindow::TestProxyRecord(test.address, test.port, test.user, test.password);
        QByteArray expected(776, '\0');
        expected[0] = 1; // the use flag, whatever the check box shows
        expected.replace(4, int(test.host.size()), test.host);
        std::memcpy(expected.data() + 260, &test.portValue, 4);
        expected.replace(264, int(test.userBytes.size()), test.userBytes);
        expected.replace(519, int(test.passwordBytes.size()), test.passwordBytes);
        EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(&record), 776), expected) << test.what;
    }
    // Only text that is entirely a number counts: "12s" gives 0, as empty and letters do.
    for (const auto& [text, value] : std::vector<std::pair<QString, int>> {{"", 0}, {"abc", 0}, {"7", 7}, {"12s", 0}})
        EXPECT_EQ(Gui::SettingsWindow::NumberOrZero(text), value) << text.toStdString();

    // Through the window, with the proxy box unchecked: the form runs with a zero time-out (no
    // tunnel, "Wrong") and the window's model keeps what it had.
    auto* window = new Gui::SettingsWindow(module.Host(), nullptr);
    settings::SettingsModel* model = window->Settings();
    // With the proxy box unchecked, the form runs with a zero time-out and ends "Wrong" without a
    // tunnel.
    model->setProperty("useProxy", false);
    const QString before = model->property("proxyAddress").toString() + "|" + model->property("proxyPort").toString()
        + "|" + model->property("proxyUser").toString() + "|" + model->property("proxyPassword").toString();
    QString seenState;
    QByteArray seenName;
    Gui::setModalHook([&](Gui::QmlFormDialog& shown) {
        auto* form = qobject_cast<FormTestProxy*>(shown.Form());
        ASSERT_NE(form, nullptr);
        // After 100 ms the form has ended; its state and shown address are captured before it
        // closes.
        QTimer::singleShot(100, form, [form, &seenState, &seenName] {
            seenState = form->State();
            seenName = form->rootObject() ? findItem(form->rootObject(), "proxyName")->property("text").toString().toUtf8()
                                          : QByteArray();
            form->CloseForm();
        });
    });
    // Only messages sent during the test dialog are checked, none of them MSG_FIRE_EVENT.
    const size_t sentBefore = bus.sent.size();
    window->TestProxy("typed.proxy", "3128", "typed-user", "typed-password", "");
    EXPECT_EQ(seenState, "Wrong");
    EXPECT_EQ(seenName, "typed.proxy:3128");
    const QString after = model->property("proxyAddress").toString() + "|" + model->property("proxyPort").toString()
        + "|" + model->property("proxyUser").toString() + "|" + model->property("proxyPassword").toString();
    EXPECT_EQ(after, before);
    // Nothing is written to the keyring for typed credentials.
    EXPECT_EQ(bus.keyring.stores, 0);
    for (size_t i = sentBefore; i < bus.sent.size(); ++i)
        EXPECT_NE(bus.sent[i].id, MSG_FIRE_EVENT);
    delete window;
    ExpectNoSecretLeft("typed-password");
}

TEST_F(ProxyTestFormTest, RendersOffscreenAtItsSize)
{
    int port = 0;
    const int silent = loopback::listenLoopback(&port);
    ASSERT_NE(silent, -1);
    // A zero time-out: the start event processed next ends the test at once.
    auto form = std::make_unique<FormTestProxy>(host, proxyRecord("127.0.0.1", port, "", ""), 0);
    QCoreApplication::processEvents(); // the start event: a zero time-out ends at once
    ::close(silent);
    ASSERT_NE(form->rootObject(), nullptr) << "FormTestProxy.qml did not load";
    // The form reports 580 × 450, the size it is then shown at.
    EXPECT_EQ(form->GetFormSize(), QSize(580, 450));
    form->resize(580, 450);
    form->show();
    // A form draws its scene once it is on screen.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    QCoreApplication::processEvents();
    const QImage shot = form->grabFramebuffer();
    ASSERT_FALSE(shot.isNull());
    EXPECT_EQ(shot.pixelColor(300, 5), QColor("#4e637f"));
    QQuickItem* table = findItem(form->rootObject(), "answersTable");
    ASSERT_NE(table, nullptr);
    const QVariantList widths = table->property("widthColumnArray").toList();
    ASSERT_EQ(widths.size(), 3);
    EXPECT_EQ(widths[0].toInt(), 165);
    EXPECT_EQ(widths[1].toInt(), 270);
    // The three column widths plus one pixel add up to the table's width.
    EXPECT_EQ(widths[0].toInt() + widths[1].toInt() + widths[2].toInt() + 1, int(table->width()));
    EXPECT_EQ(findItem(form->rootObject(), "proxyState")->property("text").toString(), "Wrong");
    EXPECT_EQ(findItem(form->rootObject(), "proxyName")->property("text").toString(), QString("127.0.0.1:%1").arg(port));
    EXPECT_FALSE(form->GetFormTitle().isEmpty());
    // The QML source is unloaded before the form is destroyed.
    form->setSource(QUrl());
}

// The column titles read at 4.5:1 or more on the header they are drawn on, measured on the
// form's own picture with each title hidden.
TEST_F(ProxyTestFormTest, ColumnTitlesReadOnTheirHeader)
{
    int port = 0;
    const int silent = loopback::listenLoopback(&port);
    ASSERT_NE(silent, -1);
    auto form = std::make_unique<FormTestProxy>(host, proxyRecord("127.0.0.1", port, "", ""), 0);
    QCoreApplication::processEvents();
    ::close(silent);
    ASSERT_NE(form->rootObject(), nullptr);
    form->resize(580, 450);
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    QCoreApplication::processEvents();
    QQuickItem* header = findItem(form->rootObject(), "headerRow");
    ASSERT_NE(header, nullptr);
    std::vector<QQuickItem*> titles;
    std::function<void(QQuickItem*)> collect = [&](QQuickItem* item) {
        if (item->objectName() == QLatin1String("cellText"))
            titles.push_back(item);
        for (QQuickItem* child : item->childItems())
            collect(child);
    };
    collect(header);
    ASSERT_EQ(titles.size(), size_t(3));
    for (QQuickItem* title : titles) {
        ASSERT_FALSE(title->property("text").toString().isEmpty());
        // The title is hidden so the picture shows the background under it; qWait lets the scene
        // redraw before it is grabbed.
        title->setVisible(false);
        QTest::qWait(50);
        const QImage scene = form->grabFramebuffer();
        title->setVisible(true);
        const QRect area = title->mapRectToScene(QRectF(0, 0, title->width(), title->height())).toAlignedRect();
        // The lowest contrast between the title's color and any background pixel in its area must
        // be at least 4.5.
        EXPECT_GE(testsupport::lowestContrast(title->property("color").value<QColor>(), scene, area), 4.5)
            << title->property("text").toString().toStdString();
    }
    form->setSource(QUrl());
}

} // namespace

namespace {

TEST(TransportStandInProxyTest, ServerLinesAreTheServersItReports)
{
    struct Case {
        const char* line;
        bool server;
        const char* name;
        const char* address;
        int result;
    };
    // A server line reads "server <result> <name> <host:port>"; extra spaces are allowed, while a
    // result that is not a number, a missing address or a space in place of the colon gives
    // NoReport with an error.
    const Case cases[] = {
        {"server 0 Quotes 127.0.0.1:2020", true, "Quotes", "127.0.0.1:2020", 0},
        {"  server   7  News  news.local:2000 ", true, "News", "news.local:2000", 7},
        {"server x Quotes 127.0.0.1:2020", false, "", "", 0},
        {"server 0 Quotes", false, "", "", 0},
        {"server 0 Quotes 127.0.0.1 2020", false, "", "", 0},
    };
    for (const Case& c : cases) {
        const standin::TransportReport report = standin::parseTransportLine(c.line);
        const auto* server = std::get_if<standin::ServerAnswer>(&report);
        ASSERT_EQ(server != nullptr, c.server) << c.line;
        if (server) {
            EXPECT_EQ(server->name, c.name) << c.line;
            EXPECT_EQ(server->address, c.address) << c.line;
            EXPECT_EQ(server->result, c.result) << c.line;
        } else {
            const auto* none = std::get_if<standin::NoReport>(&report);
            ASSERT_NE(none, nullptr) << c.line;
            EXPECT_FALSE(none->error.isEmpty()) << c.line;
        }
    }
}

} // namespace
