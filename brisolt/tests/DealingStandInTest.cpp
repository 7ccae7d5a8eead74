// The dealing stand-in as the main window meets it: the login session of 16062, the close
// answers from its accounts file, and the window component it registers.
#include "FakeBus.h"

#include "common_data/tests/support/ModuleCopy.h"

#include "common_data/AuthorizationSession.h"
#include "common_data/CoreMessages.h"
#include "common_data/Levels/LevelChange.h"
#include "common_data/Levels/Property.h"
#include "common_data/WrapperMessages.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QLabel>
#include <QMessageBox>
#include <QWidget>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <cstring>
#include <optional>

#include <dlfcn.h>

namespace {

struct Recorded {
    std::vector<QString> steps;
    std::vector<QByteArray> accountRecords;
    std::vector<QByteArray> registered;
};

Recorded* s_recorded = nullptr;

int standInCore(intptr_t, int id, intptr_t first, intptr_t second)
{
    if (id == MSG_REGISTER_COMPONENT) {
        auto* record = reinterpret_cast<ComponentRegistration*>(first);
        s_recorded->registered.push_back(QByteArray(record->id.interfaceName) + '/' + QByteArray(record->id.name));
        record->handle = 0x77;
    } else if (id == MSG_START_GAME_MODE) {
        // No game-mode server here: the outcome stays 1.
        s_recorded->steps.push_back(QStringLiteral("3188"));
        return 1;
    } else if (id == MSG_FIRE_EVENT && second) {
        auto* event = reinterpret_cast<const FXEvent*>(second);
        s_recorded->steps.push_back(QStringLiteral("event %1").arg(event->code));
        if (event->data)
            s_recorded->accountRecords.push_back(QByteArray(reinterpret_cast<const char*>(event->data), event->dataSize));
    }
    return 0;
}

class Customer : public Ids::AuthorizationCustomer {
public:
    void LoginAccepted() override { s_recorded->steps.push_back(QStringLiteral("accepted")); }
    void Notify() override {}
    void LoginCompleted() override { s_recorded->steps.push_back(QStringLiteral("completed")); }
    void RegistrationCompleted(const QString&, const QString&) override {}
    void StatusChanged(int status) override { s_recorded->steps.push_back(QStringLiteral("status %1").arg(status)); }
    void SessionReleased() override { s_recorded->steps.push_back(QStringLiteral("released")); }
};

class DealingStandInTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ensureApplication();
        s_recorded = &recorded;
        QFile file(dir.filePath(QStringLiteral("accounts.json")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(Json());
        file.close();
        qputenv("QUILL_STANDIN_DEALING_ACCOUNTS", file.fileName().toLocal8Bit());
        // A fresh copy of the library: its module object reads the file when it is made.
        const testsupport::ModuleCopy module
            = testsupport::loadModuleCopy(QStringLiteral(QUILL_STAND_IN_DIR "/libStandInDealing.so"), dir.path(), &standInCore);
        library = module.library;
        receive = module.receive;
        ASSERT_TRUE(receive) << module.error;
    }
    void TearDown() override
    {
        qunsetenv("QUILL_STANDIN_DEALING_ACCOUNTS");
        if (library)
            dlclose(library);
        s_recorded = nullptr;
    }

    virtual QByteArray Json() const
    {
        return R"({"accounts": [{"name": "trader", "password": "pw", "id": 42, "level": 3}], "refuseClose": 1, "levelProperties": {"0": false, "2": true}})";
    }

    QTemporaryDir dir;
    Recorded recorded;
    void* library = nullptr;
    ReceiveMessageFn receive = nullptr;
};

TEST_F(DealingStandInTest, RegistersTheDealingAndItsWindowComponent)
{
    EXPECT_EQ(recorded.registered, (std::vector<QByteArray> {"DEALING/ModernDealingQuillmar", "Windowcomponent/DealingModern"}));
}

TEST_F(DealingStandInTest, SessionChecksTheLoginThenReportsFromTheEventLoop)
{
    Customer customer;
    Ids::SessionRequest request {reinterpret_cast<intptr_t>(static_cast<Ids::AuthorizationCustomer*>(&customer)), 0, 0};
    ASSERT_EQ(receive(0, 16062, reinterpret_cast<intptr_t>(&request), 0), 0);
    auto* session = reinterpret_cast<Ids::AuthorizationSession*>(request.session);
    ASSERT_NE(session, nullptr);
    EXPECT_FALSE(session->Login(QStringLiteral("nobody"), QStringLiteral("pw")));
    EXPECT_FALSE(session->Login(QStringLiteral("trader"), QStringLiteral("wrong")));
    ASSERT_TRUE(session->Login(QStringLiteral("trader"), QStringLiteral("pw")));
    // Nothing before the event loop runs.
    EXPECT_TRUE(recorded.steps.empty());
    QCoreApplication::processEvents();
    EXPECT_EQ(recorded.steps, (std::vector<QString> {QStringLiteral("status 1"), QStringLiteral("event 16002"),
                                                     QStringLiteral("accepted"), QStringLiteral("completed"),
                                                     QStringLiteral("status 2")}));
    ASSERT_EQ(recorded.accountRecords.size(), size_t(1));
    const QByteArray& account = recorded.accountRecords[0];
    ASSERT_EQ(account.size(), 312);
    // The key word at 0, the account id at 4.
    EXPECT_EQ(account.mid(0, 4), QByteArray("\x01\0\0\0", 4));
    EXPECT_EQ(account.mid(4, 4), QByteArray("\x2a\0\0\0", 4));
    EXPECT_EQ(account.mid(8, 7), QByteArray("trader\0", 7));
    EXPECT_EQ(account.mid(300, 4), QByteArray("\x03\0\0\0", 4));
    session->Release();
    EXPECT_EQ(recorded.steps.back(), QStringLiteral("released"));
}

// The title of the stand-in's open message boxes.
QStringList messageBoxTitles()
{
    QStringList titles;
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (qobject_cast<QMessageBox*>(widget) && widget->isVisible())
            titles.append(widget->windowTitle());
    return titles;
}

TEST_F(DealingStandInTest, WrongLoginIsRefusedWithAMessageBoxOverTheForm)
{
    // Boxes that earlier refusals without a form left open.
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* box = qobject_cast<QMessageBox*>(widget))
            box->reject();
    QWidget form;
    form.show();
    Customer customer;
    Ids::SessionRequest request {reinterpret_cast<intptr_t>(static_cast<Ids::AuthorizationCustomer*>(&customer)),
                                 reinterpret_cast<intptr_t>(&form), 0};
    ASSERT_EQ(receive(0, 16062, reinterpret_cast<intptr_t>(&request), 0), 0);
    auto* session = reinterpret_cast<Ids::AuthorizationSession*>(request.session);
    ASSERT_NE(session, nullptr);
    struct Case {
        const char* login;
        const char* password;
    };
    for (const Case& c : {Case {"trader", "wrong"}, Case {"nobody", "pw"}, Case {"", ""}}) {
        EXPECT_FALSE(session->Login(QString::fromLatin1(c.login), QString::fromLatin1(c.password))) << c.login;
        QCoreApplication::processEvents();
        EXPECT_EQ(messageBoxTitles(), QStringList {QStringLiteral("Login refused")}) << c.login;
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (auto* box = qobject_cast<QMessageBox*>(widget); box && box->isVisible()) {
                EXPECT_EQ(box->parentWidget(), &form) << c.login;
                box->reject();
            }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
    // The refusal changes no status and sets no account.
    EXPECT_TRUE(recorded.steps.empty());
    ASSERT_TRUE(session->Login(QStringLiteral("trader"), QStringLiteral("pw")));
    QCoreApplication::processEvents();
    EXPECT_TRUE(messageBoxTitles().isEmpty());
    session->Release();
}

TEST_F(DealingStandInTest, LoginWithoutRegistrationAsksForGameModeAndWaitsAgainWhenRefused)
{
    Customer customer;
    Ids::SessionRequest request {reinterpret_cast<intptr_t>(static_cast<Ids::AuthorizationCustomer*>(&customer)), 0, 0};
    ASSERT_EQ(receive(0, 16062, reinterpret_cast<intptr_t>(&request), 0), 0);
    auto* session = reinterpret_cast<Ids::AuthorizationSession*>(request.session);
    ASSERT_NE(session, nullptr);
    session->LoginWithoutRegistration(5);
    EXPECT_TRUE(recorded.steps.empty());
    QCoreApplication::processEvents();
    // Busy while the core is asked; without a game-mode server the form waits for input again.
    EXPECT_EQ(recorded.steps, (std::vector<QString> {QStringLiteral("status 1"), QStringLiteral("3188"),
                                                     QStringLiteral("status 0")}));
    EXPECT_TRUE(recorded.accountRecords.empty());
    session->Release();
}

TEST_F(DealingStandInTest, RecordsOfTheAccountAndSessionRequestsAtTheirOffsets)
{
    // 16000: {count; reserved}, 8 bytes; nothing behind them is touched.
    QByteArray count(12, '\x5a');
    std::memset(count.data(), 0, 8);
    ASSERT_EQ(receive(0, 16000, reinterpret_cast<intptr_t>(count.data()), 0), 0);
    EXPECT_EQ(count.mid(0, 8), QByteArray("\x01\0\0\0\0\0\0\0", 8));
    EXPECT_EQ(count.mid(8), QByteArray(4, '\x5a'));

    // 16001: {count; pointer at +4} to 312-byte records, the name at +8 within its 255 bytes.
    QByteArray records(2 * 312, '\0');
    QByteArray request(12, '\0');
    const int32_t capacity = 1;
    const intptr_t address = reinterpret_cast<intptr_t>(records.data());
    std::memcpy(request.data(), &capacity, 4);
    std::memcpy(request.data() + 4, &address, 8);
    ASSERT_EQ(receive(0, 16001, reinterpret_cast<intptr_t>(request.data()), 0), 0);
    EXPECT_EQ(records.mid(8, 7), QByteArray("trader\0", 7));
    EXPECT_EQ(records.mid(312), QByteArray(312, '\0'));

    // 16062: {customer; window; session out at +16}, 24 bytes.
    Customer customer;
    QByteArray session(32, '\x5a');
    const intptr_t customerWord = reinterpret_cast<intptr_t>(static_cast<Ids::AuthorizationCustomer*>(&customer));
    const intptr_t zero = 0;
    std::memcpy(session.data(), &customerWord, 8);
    std::memcpy(session.data() + 8, &zero, 8);
    std::memcpy(session.data() + 16, &zero, 8);
    ASSERT_EQ(receive(0, 16062, reinterpret_cast<intptr_t>(session.data()), 0), 0);
    intptr_t out = 0;
    std::memcpy(&out, session.constData() + 16, 8);
    ASSERT_NE(out, 0);
    EXPECT_EQ(session.mid(24), QByteArray(8, '\x5a'));
    reinterpret_cast<Ids::AuthorizationSession*>(out)->Release();
}

TEST_F(DealingStandInTest, CloseIsRefusedAsOftenAsTheFileSays)
{
    for (uint8_t expected : {uint8_t(0), uint8_t(1), uint8_t(1)}) {
        uint8_t answer = 0x5a;
        EXPECT_EQ(receive(0, 16064, 42, reinterpret_cast<intptr_t>(&answer)), 0);
        EXPECT_EQ(answer, expected);
    }
}

TEST_F(DealingStandInTest, DialogRequestsAreLoggedWithTheirCode)
{
    const QString log = dir.filePath(QStringLiteral("requests.txt"));
    qputenv("QUILL_STANDIN_DEALING_REQUESTS", log.toLocal8Bit());
    for (int32_t code : {2, 9, 10}) {
        int32_t value = code;
        EXPECT_EQ(receive(0, 16050, 42, reinterpret_cast<intptr_t>(&value)), 0);
    }
    // A request without its code is noted as such, never read through a null pointer.
    EXPECT_EQ(receive(0, 16050, 42, 0), 0);
    qunsetenv("QUILL_STANDIN_DEALING_REQUESTS");
    QFile file(log);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("16050 2\n16050 9\n16050 10\n16050 none\n"));
}

// The 44-byte trading request: the text at 8 (the instrument a double click names), the close
// flag at 28, the open flag at 32.
QByteArray tradingRequest(int32_t closeFlag, int32_t openFlag, const QByteArray& text = {})
{
    QByteArray request(44, '\0');
    request.replace(8, int(text.size()), text);
    std::memcpy(request.data() + 28, &closeFlag, 4);
    std::memcpy(request.data() + 32, &openFlag, 4);
    return request;
}

// The visible message boxes: title and text.
QStringList messageBoxes()
{
    QStringList boxes;
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* box = qobject_cast<QMessageBox*>(widget); box && box->isVisible())
            boxes.append(box->windowTitle() + QStringLiteral(" | ") + box->text());
    return boxes;
}

// The stand-in's own accounts deal nowhere: every request the tip "Make your first trade!" and the
// tool bar lead to is answered with a box that says how to trade in the demo (one box, showing the
// last request), and the dealing window's panel keeps the answer.
TEST_F(DealingStandInTest, TradingRequestsForItsOwnAccountSayHowToTradeInTheDemo)
{
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* box = qobject_cast<QMessageBox*>(widget))
            box->reject();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The dealing window's frame, as the main window makes it (5003 to the window component).
    QWidget frame;
    FrameWindowRecord window {reinterpret_cast<intptr_t>(&frame), 0, 0, 0};
    ASSERT_EQ(receive(0x7a00, MSG_COMPONENT_CREATE_WINDOW, reinterpret_cast<intptr_t>(&window), 0), 0);
    auto lastAnswer = [&frame] {
        for (const QLabel* label : frame.findChildren<QLabel*>())
            if (label->accessibleName().startsWith(QStringLiteral("Last answer: ")))
                return label->accessibleName().mid(13);
        return QStringLiteral("(no line)");
    };

    // Without an account: the box says to log in first.
    const QByteArray trade = tradingRequest(0, 1);
    ASSERT_EQ(receive(0, 16015, reinterpret_cast<intptr_t>(trade.constData()), 0), 0);
    ASSERT_EQ(messageBoxes().size(), 1);
    EXPECT_TRUE(messageBoxes()[0].startsWith(QStringLiteral("Trading in the demo | Trade: no account is logged in."))) << messageBoxes()[0].toStdString();

    Customer customer;
    Ids::SessionRequest session {reinterpret_cast<intptr_t>(static_cast<Ids::AuthorizationCustomer*>(&customer)), 0, 0};
    ASSERT_EQ(receive(0, 16062, reinterpret_cast<intptr_t>(&session), 0), 0);
    auto* login = reinterpret_cast<Ids::AuthorizationSession*>(session.session);
    ASSERT_TRUE(login->Login(QStringLiteral("trader"), QStringLiteral("pw")));
    QCoreApplication::processEvents();
    EXPECT_EQ(lastAnswer(), QStringLiteral("none"));

    const QByteArray named = tradingRequest(0, 1, "EUR/USD");
    const QByteArray code = tradingRequest(0, 1, "JPY");
    const QByteArray close = tradingRequest(1, 0);
    int32_t report = 5;
    struct Case {
        int id;
        intptr_t first, second;
        QString request;
    };
    const Case cases[] = {
        {16015, reinterpret_cast<intptr_t>(trade.constData()), 0, QStringLiteral("Trade")},
        {16015, reinterpret_cast<intptr_t>(named.constData()), 0, QStringLiteral("Trade EUR/USD")},
        {16015, reinterpret_cast<intptr_t>(code.constData()), 0, QStringLiteral("Trade USD/JPY")},
        {16015, reinterpret_cast<intptr_t>(close.constData()), 0, QStringLiteral("Close Position")},
        {16014, reinterpret_cast<intptr_t>(trade.constData()), 0, QStringLiteral("Change Limits")},
        {16048, reinterpret_cast<intptr_t>(trade.constData()), 0, QStringLiteral("Change Position")},
        {16050, 42, reinterpret_cast<intptr_t>(&report), QStringLiteral("Report")},
        // A request without its record is still answered, never read through a null pointer.
        {16015, 0, 0, QStringLiteral("Trade")},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(receive(0, c.id, c.first, c.second), 0) << c.request.toStdString();
        QCoreApplication::processEvents();
        const QStringList boxes = messageBoxes();
        ASSERT_EQ(boxes.size(), 1) << c.request.toStdString() << ": " << boxes.join('\n').toStdString();
        EXPECT_EQ(boxes[0], QStringLiteral("Trading in the demo | ") + c.request
                                + QStringLiteral(": the account \"trader\" books no deals. In the demo, trades are made in game "
                                                 "mode.\n\nTo trade: File, Close Session, then \"Enter the platform without "
                                                 "registering\" on the login form."));
        EXPECT_EQ(lastAnswer(), c.request + QStringLiteral(": not booked (trades are made in game mode)"));
    }
    // Another dialog code is no trading request.
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* box = qobject_cast<QMessageBox*>(widget))
            box->reject();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    int32_t password = 2;
    ASSERT_EQ(receive(0, 16050, 42, reinterpret_cast<intptr_t>(&password)), 0);
    EXPECT_TRUE(messageBoxes().isEmpty());
    // A new account starts without an answer.
    ASSERT_EQ(receive(0, 16024, 42, 0), 0);
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_EQ(lastAnswer(), QStringLiteral("none"));
    login->Release();
    receive(0x7a00, MSG_COMPONENT_DESTROY_WINDOW, window.key, 0);
}

TEST_F(DealingStandInTest, WindowComponentAnswersLevelPropertiesAddabilityAndLogsUserSteps)
{
    constexpr intptr_t window = 0x7a00; // the first handle the frame responder gives
    const QString log = dir.filePath(QStringLiteral("requests.txt"));
    qputenv("QUILL_STANDIN_DEALING_REQUESTS", log.toLocal8Bit());
    struct Case {
        int32_t group, id, kind;
        std::optional<bool> value; // none: the invalid property
    };
    const Case cases[] = {
        {0, 0, 1, false}, {0, 2, 1, true}, {0, 1, 1, std::nullopt},
        // The module properties answer from the stand-in's own container (deposit shown), and
        // other groups of the level properties are not known.
        {0, 0, 0, true}, {1, 0, 1, std::nullopt},
    };
    for (const Case& c : cases) {
        PropertyRequest request {c.group, c.id, c.kind};
        levels::Property reply(c.group, c.id);
        EXPECT_EQ(receive(window, MSG_GET_PROPERTY, reinterpret_cast<intptr_t>(&request), reinterpret_cast<intptr_t>(&reply)), 0);
        if (!c.value) {
            EXPECT_EQ(reply.GetGroup(), -1) << c.group << "/" << c.id << "/" << c.kind;
            continue;
        }
        const bool* value = std::any_cast<bool>(&reply.Value());
        ASSERT_NE(value, nullptr) << c.id;
        EXPECT_EQ(*value, *c.value) << c.id;
    }
    int32_t addable = 0;
    EXPECT_EQ(receive(window, bus::MSG_IS_COMPONENT_ADDABLE, reinterpret_cast<intptr_t>(&addable), 0), 0);
    EXPECT_EQ(addable, 1);
    EXPECT_EQ(receive(window, bus::MSG_DEALING_WINDOW_USER_ACTION, 22, 0), 0);
    EXPECT_EQ(receive(window, bus::MSG_DEALING_WINDOW_USER_ACTION, 12, 0), 0);
    qunsetenv("QUILL_STANDIN_DEALING_REQUESTS");
    QFile file(log);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray lines = file.readAll();
    EXPECT_TRUE(lines.endsWith("3581 22\n3581 12\n")) << lines.constData();
}

TEST_F(DealingStandInTest, ClosingTheSessionLogsOutWithTheAccountRecordFromTheEventLoop)
{
    Customer customer;
    Ids::SessionRequest request {reinterpret_cast<intptr_t>(static_cast<Ids::AuthorizationCustomer*>(&customer)), 0, 0};
    ASSERT_EQ(receive(0, 16062, reinterpret_cast<intptr_t>(&request), 0), 0);
    auto* session = reinterpret_cast<Ids::AuthorizationSession*>(request.session);
    ASSERT_TRUE(session->Login(QStringLiteral("trader"), QStringLiteral("pw")));
    QCoreApplication::processEvents();
    recorded.steps.clear();
    recorded.accountRecords.clear();

    ASSERT_EQ(receive(0, 16024, 42, 0), 0);
    // As a logout: not within the request.
    EXPECT_TRUE(recorded.steps.empty());
    QCoreApplication::processEvents();
    EXPECT_EQ(recorded.steps, (std::vector<QString> {QStringLiteral("event 16003")}));
    ASSERT_EQ(recorded.accountRecords.size(), size_t(1));
    const QByteArray& account = recorded.accountRecords[0];
    ASSERT_EQ(account.size(), 312);
    EXPECT_EQ(account.mid(4, 4), QByteArray("\x2a\0\0\0", 4));
    EXPECT_EQ(account.mid(8, 7), QByteArray("trader\0", 7));
    session->Release();
}

TEST_F(DealingStandInTest, AnalyticsLaunchIsBusyFromTheEventLoopThenIdleASecondLater)
{
    // The second counts from the request (showing the box can take a while on a busy machine).
    QElapsedTimer clock;
    clock.start();
    ASSERT_EQ(receive(0, 16047, 1, 0), 0);
    // Nothing within the request.
    EXPECT_TRUE(recorded.steps.empty());
    QCoreApplication::processEvents();
    EXPECT_EQ(recorded.steps, (std::vector<QString> {QStringLiteral("event 16052")}));
    // The state as the four bytes of an int32.
    ASSERT_EQ(recorded.accountRecords.size(), size_t(1));
    EXPECT_EQ(recorded.accountRecords[0], QByteArray("\x03\0\0\0", 4));
    while (recorded.steps.size() < 2 && clock.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    EXPECT_GE(clock.elapsed(), 950);
    ASSERT_EQ(recorded.accountRecords.size(), size_t(2));
    EXPECT_EQ(recorded.accountRecords[1], QByteArray("\0\0\0\0", 4));
}

// "Launch application" on the Analytics page: the stand-in has no analytics application, and a
// box says which one the dealing component would launch.
TEST_F(DealingStandInTest, AnalyticsLaunchSaysWhichApplicationTheComponentWouldLaunch)
{
    const std::pair<int, const char*> cases[] = {
        {0, "Trading Central"}, {1, "Autochartist"}, {2, "Mood Indicator"}, {7, "Analytics"}};
    for (const auto& [code, title] : cases) {
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (auto* box = qobject_cast<QMessageBox*>(widget))
                box->reject();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ASSERT_EQ(receive(0, 16047, code, 0), 0);
        // From the event loop, with the busy state.
        EXPECT_TRUE(messageBoxes().isEmpty()) << title;
        QCoreApplication::processEvents();
        const QStringList boxes = messageBoxes();
        ASSERT_EQ(boxes.size(), 1) << title;
        EXPECT_TRUE(boxes[0].startsWith(QLatin1String(title) + QStringLiteral(" | The dealing stand-in "))) << boxes[0].toStdString();
        if (code != 7) {
            EXPECT_TRUE(boxes[0].contains(QStringLiteral("has no %1 application").arg(QLatin1String(title))))
                << boxes[0].toStdString();
        }
    }
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* box = qobject_cast<QMessageBox*>(widget))
            box->reject();
}

// The level a user switches to (3571) stays the account's for the program's run: the next login
// of that account sets it again, the other accounts keep theirs.
class DealingStandInLevelsTest : public DealingStandInTest {
protected:
    QByteArray Json() const override
    {
        return R"({"accounts": [{"name": "trader", "id": 42, "level": 1}, {"name": "other", "id": 43, "level": 2}]})";
    }

    // Logs the account in through a login session and answers the level of the record set.
    int32_t LogIn(const char* name)
    {
        Customer customer;
        Ids::SessionRequest request {reinterpret_cast<intptr_t>(static_cast<Ids::AuthorizationCustomer*>(&customer)), 0, 0};
        EXPECT_EQ(receive(0, 16062, reinterpret_cast<intptr_t>(&request), 0), 0);
        auto* session = reinterpret_cast<Ids::AuthorizationSession*>(request.session);
        recorded.accountRecords.clear();
        EXPECT_TRUE(session && session->Login(QString::fromLatin1(name), QString()));
        QCoreApplication::processEvents();
        if (session)
            session->Release();
        if (recorded.accountRecords.size() != 1 || recorded.accountRecords[0].size() != 312)
            return -1;
        int32_t level = 0;
        std::memcpy(&level, recorded.accountRecords[0].constData() + 300, sizeof(level));
        return level;
    }
    // Close Session: answers the level of the record the logout carries.
    int32_t CloseSession()
    {
        recorded.accountRecords.clear();
        EXPECT_EQ(receive(0, 16024, 42, 0), 0);
        QCoreApplication::processEvents();
        if (recorded.accountRecords.size() != 1 || recorded.accountRecords[0].size() != 312)
            return -1;
        int32_t level = 0;
        std::memcpy(&level, recorded.accountRecords[0].constData() + 300, sizeof(level));
        return level;
    }
    void SwitchLevel(int32_t to, int32_t from)
    {
        const levels::LevelChangedRecord change {to, from};
        receive(0, MSG_LEVEL_CHANGED, reinterpret_cast<intptr_t>(&change), 0);
    }
};

TEST_F(DealingStandInLevelsTest, TheLevelLastSwitchedToIsTheAccountsForTheRun)
{
    // Before any account: nothing is kept, and a missing record is no level.
    SwitchLevel(4, 1);
    receive(0, MSG_LEVEL_CHANGED, 0, 0);
    EXPECT_EQ(LogIn("trader"), 1);
    SwitchLevel(3, 1);
    // The logout already carries it; the next login sets it.
    EXPECT_EQ(CloseSession(), 3);
    EXPECT_EQ(LogIn("trader"), 3);
    // Levels outside 1 to 5 change nothing.
    SwitchLevel(0, 3);
    SwitchLevel(6, 3);
    EXPECT_EQ(CloseSession(), 3);
    // Another account keeps its own, and its change is its own.
    EXPECT_EQ(LogIn("other"), 2);
    SwitchLevel(5, 2);
    EXPECT_EQ(CloseSession(), 5);
    // A change heard after the logout belongs to no account.
    SwitchLevel(1, 5);
    EXPECT_EQ(LogIn("trader"), 3);
    EXPECT_EQ(CloseSession(), 3);
    EXPECT_EQ(LogIn("other"), 5);
}

// The settings window's partner: a real container of groups 0, 2 and 7, and a refusal on request.
class DealingStandInSettingsTest : public DealingStandInTest {
protected:
    QByteArray Json() const override
    {
        return R"({"accounts": [{"name": "trader"}], "savePassword": true, "objection": "Account busy"})";
    }
};

TEST_F(DealingStandInSettingsTest, HandsOutItsContainerTakesACopyAndObjectsWithItsText)
{
    intptr_t address = 0;
    ASSERT_EQ(receive(0, MSG_GET_PROPERTY_CONTAINER, reinterpret_cast<intptr_t>(&address), 0), 0);
    ASSERT_NE(address, 0);
    const auto* container = reinterpret_cast<const levels::PropertyContainer*>(address);
    struct Value {
        int group, id;
        bool value;
    };
    for (const Value& v : {Value {0, 0, true}, Value {0, 1, true}, Value {0, 3, true}, Value {2, 1, true}, Value {2, 3, true}})
        EXPECT_EQ(container->GetValue<bool>(v.group, v.id, !v.value), v.value) << v.group << "," << v.id;
    // A refusal writes its text into the caller's buffer.
    char text[1024];
    std::memset(text, 'x', sizeof(text));
    levels::PropertyContainer copy = *container;
    EXPECT_EQ(receive(0, MSG_VALIDATE_PROPERTIES, reinterpret_cast<intptr_t>(&copy), reinterpret_cast<intptr_t>(text)), 1);
    EXPECT_EQ(QByteArray(text), QByteArray("Account busy"));
    // An applied copy replaces the container: 3210 then answers from it.
    copy.SetValue<bool>(0, 3, false);
    copy.SetValue<QString>(7, 2, QStringLiteral("/sounds/price.wav"));
    EXPECT_EQ(receive(0, MSG_APPLY_PROPERTIES, reinterpret_cast<intptr_t>(&copy), 0), 0);
    EXPECT_FALSE(container->GetValue<bool>(0, 3, true));
    EXPECT_EQ(container->GetValue<QString>(7, 2, QString()), QStringLiteral("/sounds/price.wav"));
    PropertyRequest request {0, 3, 0};
    levels::Property reply(0, 3);
    ASSERT_EQ(receive(0, MSG_GET_PROPERTY, reinterpret_cast<intptr_t>(&request), reinterpret_cast<intptr_t>(&reply)), 0);
    ASSERT_NE(std::any_cast<bool>(&reply.Value()), nullptr);
    EXPECT_FALSE(*std::any_cast<bool>(&reply.Value()));
    // A null container leaves it as it is.
    EXPECT_EQ(receive(0, MSG_APPLY_PROPERTIES, 0, 0), 0);
    EXPECT_EQ(container->GetValue<QString>(7, 2, QString()), QStringLiteral("/sounds/price.wav"));
}

} // namespace
