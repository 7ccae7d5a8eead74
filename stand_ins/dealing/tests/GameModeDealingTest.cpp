// The dealing stand-in's game mode against a real game server on a free loopback port: game mode
// asked for on a login without registration, the generated account logged in with the key of the
// settings document, trades, the report, and the account ended by game mode off. Records that go
// onto the bus are checked byte by byte.
#include "stand_ins/dealing/DealingPanel.h"
#include "stand_ins/dealing/DemoTradingBox.h"
#include "stand_ins/dealing/GameModeDealing.h"
#include "stand_ins/dealing/LoginRefusedBox.h"
#include "stand_ins/dealing/StandInBoxes.h"
#include "stand_ins/StandInMessages.h"

#include "tamveld/net/AnswerPackets.h"
#include "tamveld/server/tests/EngineHarness.h"

#include "common_data/AuthorizationSession.h"
#include "common_data/CoreMessages.h"
#include "common_data/FrameMessages.h"
#include "common_data/Levels/LevelChange.h"
#include "common_data/ModuleInterface.h"
#include "common_data/SharedHelpers.h"
#include "common_data/WrapperMessages.h"
#include "common_data/settings/XercesInit.h"
#include "common_data/tests/support/ModuleCopy.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTableWidget>
#include <QHeaderView>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include <dlfcn.h>

namespace {

// A widget application: the dealing window's panel is a widget. It lives until the process ends
// (never destroyed after the input devices a shown widget registered are gone).
QApplication& application()
{
    static int argc = 1;
    static char name[] = "standin_dealing_tests";
    static char* argv[] = {name, nullptr};
    static QApplication* app = new QApplication(argc, argv);
    return *app;
}

template <class Predicate>
bool spinUntil(Predicate done, int milliseconds = 5000)
{
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < milliseconds)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return done();
}

QByteArray word(int32_t value)
{
    return QByteArray(reinterpret_cast<const char*>(&value), 4);
}

// The 44-byte trading request of the main window with its two flags; the quote table and the
// chart name the instrument in the text at byte 8.
QByteArray tradingRequest(int32_t closeFlag, int32_t openFlag, const QByteArray& instrument = {})
{
    QByteArray request(44, '\0');
    request.replace(8, int(instrument.size()), instrument);
    std::memcpy(request.data() + 28, &closeFlag, 4);
    std::memcpy(request.data() + 32, &openFlag, 4);
    return request;
}

struct Recorder {
    std::vector<int> coreMessages;
    std::vector<QByteArray> stateRecords; // 3578
    std::vector<QByteArray> accountsSet;
    std::vector<QByteArray> accountsReset;
    std::vector<size_t> instrumentCounts;
    QStringList log;
    // The answers in words, each with the number of report rows it came with (-1: none).
    std::vector<std::pair<QString, int>> answers;

    bool Logged(const QString& part) const
    {
        for (const QString& line : log)
            if (line.contains(part))
                return true;
        return false;
    }
    // The key, state and sub-state words of the 3578 records from `from` on.
    std::vector<QByteArray> StateWords(size_t from = 0) const
    {
        std::vector<QByteArray> words;
        for (size_t i = from; i < stateRecords.size(); ++i)
            words.push_back(stateRecords[i].left(12));
        return words;
    }
    QString LineWith(const QString& part) const
    {
        for (const QString& line : log)
            if (line.contains(part))
                return line;
        return {};
    }
};

class GameModeDealingTest : public ::testing::Test {
protected:
    void SetUp() override { application(); }

    // A stand-in whose 3188 fires 1001 with the server's port, as the core does when the game
    // server accepted the game data.
    std::unique_ptr<standin::GameModeDealing> Make(int port, const QString& settingsPath = {})
    {
        standin::GameModeDealing::Host host;
        host.sendToCore = [this, port](int id, intptr_t first, intptr_t) {
            recorder.coreMessages.push_back(id);
            if (id == MSG_START_GAME_MODE) {
                reinterpret_cast<GameModeStartRequest*>(first)->outcome = 0;
                Fire(GAME_MODE_STARTING, nullptr, 0);
                ServerAddressRecord record;
                std::memset(&record, 0, sizeof(record));
                copyCString(record.dealingAddress, sizeof(record.dealingAddress), "127.0.0.1");
                record.dealingPort = port;
                Fire(GAME_MODE_ON, &record, int(sizeof(record)));
            } else if (id == MSG_STOP_GAME_MODE) {
                ServerAddressRecord record;
                std::memset(&record, 0, sizeof(record));
                Fire(GAME_MODE_OFF, &record, int(sizeof(record)));
            }
            return 0;
        };
        host.sendToMainWindow = [this](int id, intptr_t first, intptr_t) {
            if (id != 3578)
                return;
            // The record up to its terminating zero unit.
            const char* bytes = reinterpret_cast<const char*>(first);
            int end = 12;
            while (bytes[end] || bytes[end + 1])
                end += 2;
            recorder.stateRecords.push_back(QByteArray(bytes, end + 2));
        };
        host.accountSet = [this](const QByteArray& record) { recorder.accountsSet.push_back(record); };
        host.accountReset = [this](const QByteArray& record) { recorder.accountsReset.push_back(record); };
        host.setInstruments = [this](const std::vector<DealingRecord>& records) {
            recorder.instrumentCounts.push_back(records.size());
        };
        host.settingsPath = [settingsPath] { return settingsPath; };
        host.log = [this](int id, const QByteArray& detail) {
            recorder.log.append(QString::number(id) + QLatin1Char(' ') + QString::fromUtf8(detail));
        };
        host.changed = [this] {
            if (onChanged)
                onChanged();
        };
        host.answered = [this](const QString& words, const std::vector<standin::ReportRow>* report) {
            recorder.answers.emplace_back(words, report ? int(report->size()) : -1);
        };
        auto dealing = std::make_unique<standin::GameModeDealing>(std::move(host));
        m_dealing = dealing.get();
        return dealing;
    }

    void Fire(int code, const void* payload, int size)
    {
        FXEvent event;
        std::memset(&event, 0, sizeof(event));
        copyCString(event.name, sizeof(event.name), GAME_MODE_EVENT_NAME);
        event.code = code;
        event.dataSize = size;
        event.data = reinterpret_cast<intptr_t>(payload);
        if (m_dealing)
            m_dealing->OnEvent(&event);
    }

    Common::XercesInit xerces;
    Recorder recorder;
    std::function<void()> onChanged;
    standin::GameModeDealing* m_dealing = nullptr;
};

TEST_F(GameModeDealingTest, GameAccountTradesOnTheServerAndEndsWithGameMode)
{
    harness::Engine engine {true};
    auto dealing = Make(engine.Port());
    dealing->RequestGameMode(5);
    EXPECT_EQ(recorder.coreMessages, std::vector<int> {MSG_START_GAME_MODE});
    EXPECT_TRUE(recorder.Logged(QStringLiteral("3188 0 outcome 0")));
    ASSERT_TRUE(spinUntil([&] { return !recorder.accountsSet.empty(); }));

    // Before the account comes, every server the status bar counts is connected: keys 0 (dealer)
    // to 3 (news), state 1, sub-state 0, then the server text. A dealer server alone would leave
    // the indicator at "Not connected to server".
    ASSERT_EQ(recorder.stateRecords.size(), size_t(4));
    EXPECT_EQ(recorder.StateWords(), (std::vector<QByteArray> {word(0) + word(1) + word(0), word(1) + word(1) + word(0),
                                                               word(2) + word(1) + word(0), word(3) + word(1) + word(0)}));
    // Each named by the game server's address, as a transport names the servers it reaches.
    for (const QByteArray& record : recorder.stateRecords)
        EXPECT_EQ(QString::fromUtf16(reinterpret_cast<const char16_t*>(record.constData() + 12)),
                  QStringLiteral("127.0.0.1:%1").arg(engine.Port()));

    // The account record: key word 1 at 0, an id at 4, the generated login at 8, the level at 300.
    const QByteArray account = recorder.accountsSet[0];
    ASSERT_EQ(account.size(), 312);
    EXPECT_EQ(account.mid(0, 4), word(1));
    EXPECT_NE(account.mid(4, 4), word(0));
    const QByteArray login(account.constData() + 8);
    EXPECT_TRUE(login.startsWith("game")) << login.toStdString();
    EXPECT_EQ(login.size(), 12);
    EXPECT_EQ(account.mid(300, 4), word(5));
    ASSERT_EQ(recorder.instrumentCounts.size(), size_t(1));
    EXPECT_GT(recorder.instrumentCounts[0], size_t(0));
    EXPECT_TRUE(recorder.Logged(QStringLiteral("deposit 5000")));

    // A trade: the price of EUR/USD (id 1), then 0.1 lot at that price.
    for (int id = 0; id <= 30; ++id)
        if (engine.Item(id))
            engine.SetPrice(id, 1.3);
    const QByteArray open = tradingRequest(0, 1);
    ASSERT_TRUE(dealing->Trade(reinterpret_cast<intptr_t>(open.constData())));
    ASSERT_TRUE(spinUntil([&] { return recorder.Logged(QStringLiteral("191 deal")); }));
    EXPECT_TRUE(recorder.Logged(QStringLiteral("151 price instrument 1 points 13000")));
    EXPECT_TRUE(recorder.Logged(QStringLiteral("191 deal instrument 1 lot 0.1 points 13000")));
    const QString deal = recorder.LineWith(QStringLiteral("191 deal"));
    EXPECT_TRUE(deal.contains(QStringLiteral(" lot 0.1 "))) << deal.toStdString();
    const double commission = deal.section(QStringLiteral(" commission "), 1).section(QLatin1Char(' '), 0, 0).toDouble();
    EXPECT_GT(commission, 0.0);

    // The report: the initial deposit and the deposit less the commission.
    ASSERT_TRUE(dealing->Dialog(5));
    ASSERT_TRUE(spinUntil([&] { return recorder.Logged(QStringLiteral("199 report end")); }));
    const QString header = recorder.LineWith(QStringLiteral("198 report"));
    EXPECT_TRUE(header.contains(QStringLiteral("initial deposit 5000 deposit %1").arg(5000.0 - commission, 0, 'g', 10)))
        << header.toStdString();
    // The report's lot in units (0.1 lot is 1000).
    EXPECT_TRUE(recorder.Logged(QStringLiteral("203 report lines [kind 0 operation 1 lot 1000]")))
        << recorder.log.join(QLatin1Char('\n')).toStdString();

    // The close flag closes the position just opened.
    const QByteArray close = tradingRequest(1, 0);
    ASSERT_TRUE(dealing->Trade(reinterpret_cast<intptr_t>(close.constData())));
    ASSERT_TRUE(spinUntil([&] { return recorder.log.filter(QStringLiteral("191 deal")).size() == 2; }));
    // Nothing left to close.
    recorder.log.clear();
    ASSERT_TRUE(dealing->Trade(reinterpret_cast<intptr_t>(close.constData())));
    EXPECT_TRUE(recorder.Logged(QStringLiteral("16015 close refused")));

    // Game mode off ends the account with its record and the connection.
    Fire(GAME_MODE_OFF, nullptr, 0);
    ASSERT_EQ(recorder.accountsReset.size(), size_t(1));
    EXPECT_EQ(recorder.accountsReset[0], account);
    ASSERT_EQ(recorder.stateRecords.size(), size_t(8));
    EXPECT_EQ(recorder.StateWords(4), (std::vector<QByteArray> {word(0) + word(0) + word(0), word(1) + word(0) + word(0),
                                                                word(2) + word(0) + word(0), word(3) + word(0) + word(0)}));
    EXPECT_EQ(recorder.instrumentCounts.back(), size_t(0));
    EXPECT_FALSE(dealing->IsActive());
    EXPECT_TRUE(harness::waitUntil([&] { return engine.server->ClosedConnectionCount() == 1; }));
    // Later trading requests are the stand-in's own again.
    EXPECT_FALSE(dealing->Trade(reinterpret_cast<intptr_t>(open.constData())));
    EXPECT_FALSE(dealing->Dialog(5));
}

TEST_F(GameModeDealingTest, LogoutEndsTheAccountAndSwitchesGameModeOff)
{
    harness::Engine engine {true};
    auto dealing = Make(engine.Port());
    dealing->RequestGameMode(1);
    ASSERT_TRUE(spinUntil([&] { return !recorder.accountsSet.empty(); }));
    EXPECT_EQ(recorder.accountsSet[0].mid(300, 4), word(1));
    ASSERT_TRUE(dealing->Logout());
    EXPECT_EQ(recorder.coreMessages, (std::vector<int> {MSG_START_GAME_MODE, MSG_STOP_GAME_MODE}));
    // One end of the account, though both the close and game mode off report it.
    ASSERT_EQ(recorder.accountsReset.size(), size_t(1));
    EXPECT_EQ(recorder.accountsReset[0], recorder.accountsSet[0]);
    EXPECT_TRUE(harness::waitUntil([&] { return engine.server->ClosedConnectionCount() == 1; }));
    EXPECT_FALSE(dealing->Logout());
}

TEST_F(GameModeDealingTest, ServerClosingTheConnectionEndsTheAccount)
{
    auto engine = std::make_unique<harness::Engine>(true);
    auto dealing = Make(engine->Port());
    dealing->RequestGameMode(1);
    ASSERT_TRUE(spinUntil([&] { return !recorder.accountsSet.empty(); }));
    engine.reset();
    ASSERT_TRUE(spinUntil([&] { return !recorder.accountsReset.empty(); }));
    ASSERT_EQ(recorder.stateRecords.size(), size_t(8));
    EXPECT_EQ(recorder.StateWords(4), (std::vector<QByteArray> {word(0) + word(0) + word(0), word(1) + word(0) + word(0),
                                                                word(2) + word(0) + word(0), word(3) + word(0) + word(0)}));
    EXPECT_FALSE(dealing->IsActive());
}

TEST_F(GameModeDealingTest, TheKeyOfTheSettingsDocumentCarriesTheLogin)
{
    const QString secret = QStringLiteral("Quillmar-game-key-24char");
    harness::Engine engine {true, *Packet::ScramblerKey::fromText(secret)};
    QTemporaryDir dir;
    const QString settings = dir.filePath(QStringLiteral("Tamveld.cfg"));
    QFile file(settings);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QStringLiteral("<Tamveld ScramblerKey=\"%1\"/>").arg(secret).toUtf8());
    file.close();

    struct Case {
        const char* name;
        QString path;
        bool sameLogin;
    };
    for (const Case& c : {Case {"settings key", settings, true}, Case {"no settings: default key", QString(), false}}) {
        recorder = Recorder {};
        auto dealing = Make(engine.Port(), c.path);
        dealing->RequestGameMode(1);
        ASSERT_TRUE(spinUntil([&] { return !recorder.accountsSet.empty(); })) << c.name;
        const QString login = QString::fromLatin1(recorder.accountsSet[0].constData() + 8);
        const QString seen = recorder.LineWith(QStringLiteral("server login"));
        EXPECT_EQ(seen.endsWith(QStringLiteral("server login ") + login), c.sameLogin) << c.name << ": " << seen.toStdString();
        dealing->Exit();
        // Exit closes without ending the account on the bus.
        EXPECT_TRUE(recorder.accountsReset.empty()) << c.name;
    }
}

TEST_F(GameModeDealingTest, RequestsOutsideGameModeAreLeftToTheStandIn)
{
    harness::Engine engine {true};
    const QByteArray open = tradingRequest(0, 1);
    struct Case {
        const char* name;
        std::function<void(standin::GameModeDealing&)> act;
    };
    ServerAddressRecord record;
    std::memset(&record, 0, sizeof(record));
    record.dealingPort = engine.Port();
    const Case cases[] = {
        {"nothing asked", [](standin::GameModeDealing&) {}},
        // Game mode that another module asked for is none of the stand-in's business.
        {"1001 unasked", [&](standin::GameModeDealing&) { Fire(GAME_MODE_ON, &record, int(sizeof(record))); }},
        {"1001 with a short record",
         [&](standin::GameModeDealing& d) {
             recorder.coreMessages.clear();
             d.RequestGameMode(1);
         }},
    };
    for (const Case& c : cases) {
        recorder = Recorder {};
        auto dealing = Make(engine.Port());
        if (std::string(c.name) == "1001 with a short record") {
            // A core that fires 1001 with a payload shorter than the address record.
            auto host = standin::GameModeDealing::Host {};
            host.sendToCore = [&](int id, intptr_t, intptr_t) {
                if (id == MSG_START_GAME_MODE) {
                    FXEvent event;
                    std::memset(&event, 0, sizeof(event));
                    copyCString(event.name, sizeof(event.name), GAME_MODE_EVENT_NAME);
                    event.code = GAME_MODE_ON;
                    event.dataSize = 16;
                    event.data = reinterpret_cast<intptr_t>(&record);
                    m_dealing->OnEvent(&event);
                }
                return 0;
            };
            dealing = std::make_unique<standin::GameModeDealing>(std::move(host));
            m_dealing = dealing.get();
        }
        c.act(*dealing);
        QCoreApplication::processEvents();
        EXPECT_FALSE(dealing->IsActive()) << c.name;
        EXPECT_FALSE(dealing->Trade(reinterpret_cast<intptr_t>(open.constData()))) << c.name;
        EXPECT_FALSE(dealing->Dialog(5)) << c.name;
        EXPECT_FALSE(dealing->Logout()) << c.name;
        EXPECT_TRUE(dealing->AccountRecord().isEmpty()) << c.name;
    }
    // Another event name is not game mode.
    auto dealing = Make(engine.Port());
    FXEvent other;
    std::memset(&other, 0, sizeof(other));
    copyCString(other.name, sizeof(other.name), "DealingEvent");
    other.code = GAME_MODE_ON;
    EXPECT_FALSE(dealing->OnEvent(&other));
    EXPECT_FALSE(dealing->OnEvent(nullptr));
}

TEST_F(GameModeDealingTest, UnreachableServerLeavesNoAccount)
{
    // A port nobody listens on.
    int port = 0;
    {
        harness::Engine engine {true};
        port = engine.Port();
    }
    auto dealing = Make(port);
    dealing->RequestGameMode(1);
    // Tried again for a while, then given up.
    EXPECT_TRUE(spinUntil([&] { return recorder.Logged(QStringLiteral("cannot reach the game server")); }));
    EXPECT_EQ(recorder.log.filter(QStringLiteral("3188 connect")).size(), 10);
    EXPECT_TRUE(recorder.accountsSet.empty());
    EXPECT_TRUE(recorder.stateRecords.empty());
    EXPECT_FALSE(dealing->IsActive());
}

// The line of the dealing window's panel with that caption, as a screen reader reads it.
QString panelLine(const QWidget& panel, const QString& caption)
{
    for (const QLabel* label : panel.findChildren<QLabel*>())
        if (label->accessibleName().startsWith(caption + QStringLiteral(": ")))
            return label->accessibleName().mid(caption.size() + 2);
    return QStringLiteral("(no line)");
}

// The rows of the panel's report table, cells joined by "|".
QStringList reportRows(const QWidget& panel)
{
    QStringList rows;
    const auto* table = panel.findChild<QTableWidget*>();
    for (int row = 0; table && row < table->rowCount(); ++row) {
        QStringList cells;
        for (int column = 0; column < table->columnCount(); ++column)
            cells << (table->item(row, column) ? table->item(row, column)->text() : QStringLiteral("(none)"));
        rows << cells.join(QLatin1Char('|'));
    }
    return rows;
}

TEST_F(GameModeDealingTest, DealingWindowPanelFollowsTheGameAccountInWords)
{
    harness::Engine engine {true};
    auto dealing = Make(engine.Port());
    standin::DealingPanel panel;
    // What the stand-in module does: the panel shows the account again whenever it changes.
    onChanged = [&] { panel.Show(standin::DealingPanel::From(*dealing, {})); };
    EXPECT_EQ(panelLine(panel, QStringLiteral("Account")), QStringLiteral("No account"));
    EXPECT_TRUE(reportRows(panel).isEmpty());

    dealing->RequestGameMode(3);
    ASSERT_TRUE(spinUntil([&] { return !recorder.accountsSet.empty(); }));
    const QString login = QString::fromLatin1(recorder.accountsSet[0].constData() + 8);
    EXPECT_EQ(panelLine(panel, QStringLiteral("Account")), login + QStringLiteral(" (game mode, level 3)"));
    EXPECT_EQ(panelLine(panel, QStringLiteral("Deposit")), QStringLiteral("5000.00"));
    EXPECT_EQ(panelLine(panel, QStringLiteral("Open positions")), QStringLiteral("0"));
    EXPECT_EQ(panelLine(panel, QStringLiteral("Last answer")), QStringLiteral("none"));

    // Nothing to close yet: said, nothing sent.
    const QByteArray close = tradingRequest(1, 0);
    ASSERT_TRUE(dealing->Trade(reinterpret_cast<intptr_t>(close.constData())));
    EXPECT_EQ(panelLine(panel, QStringLiteral("Last answer")), QStringLiteral("Close Position: no open position to close"));
    // An instrument the server does not list.
    const QByteArray unknown = tradingRequest(0, 1, "ABC/XYZ");
    ASSERT_TRUE(dealing->Trade(reinterpret_cast<intptr_t>(unknown.constData())));
    EXPECT_EQ(panelLine(panel, QStringLiteral("Last answer")), QStringLiteral("Trade refused: the game server lists no ABC/XYZ"));

    for (int id = 0; id <= 30; ++id)
        if (engine.Item(id))
            engine.SetPrice(id, 1.3);
    // The deal in words, once the server confirmed it; the documents after it change nothing.
    const QByteArray open = tradingRequest(0, 1);
    ASSERT_TRUE(dealing->Trade(reinterpret_cast<intptr_t>(open.constData())));
    ASSERT_TRUE(spinUntil([&] { return panelLine(panel, QStringLiteral("Open positions")) == QStringLiteral("1"); }));
    ASSERT_TRUE(spinUntil([&] { return panelLine(panel, QStringLiteral("Last answer")).startsWith(QStringLiteral("Position opened")); }));
    EXPECT_EQ(panelLine(panel, QStringLiteral("Last answer")), QStringLiteral("Position opened: EUR/USD 0.1 lot at 1.3000"));
    spinUntil([] { return false; }, 300);
    EXPECT_EQ(panelLine(panel, QStringLiteral("Last answer")), QStringLiteral("Position opened: EUR/USD 0.1 lot at 1.3000"));
    // The raw answers stay in the log.
    EXPECT_TRUE(recorder.Logged(QStringLiteral("191 deal instrument 1 lot 0.1 points 13000")));

    // A double click on a quote names its instrument: GBP/USD (id 2) is traded.
    const QByteArray pound = tradingRequest(0, 1, "GBP/USD");
    ASSERT_TRUE(dealing->Trade(reinterpret_cast<intptr_t>(pound.constData())));
    ASSERT_TRUE(spinUntil([&] { return panelLine(panel, QStringLiteral("Open positions")) == QStringLiteral("2"); }));
    ASSERT_TRUE(spinUntil([&] { return panelLine(panel, QStringLiteral("Last answer")).contains(QStringLiteral("GBP/USD")); }));
    EXPECT_EQ(panelLine(panel, QStringLiteral("Last answer")), QStringLiteral("Position opened: GBP/USD 0.1 lot at 1.3000"));
    EXPECT_TRUE(recorder.Logged(QStringLiteral("16015 open GBP/USD")));

    // The report: its lines as rows, and its end in words with the deposit less the commissions.
    const QString deal = recorder.LineWith(QStringLiteral("191 deal"));
    const double commission = deal.section(QStringLiteral(" commission "), 1).section(QLatin1Char(' '), 0, 0).toDouble();
    ASSERT_GT(commission, 0.0);
    ASSERT_TRUE(dealing->Dialog(5));
    ASSERT_TRUE(spinUntil([&] { return panelLine(panel, QStringLiteral("Last answer")).startsWith(QStringLiteral("Report received")); }));
    const QString deposit = QString::number(5000.0 - 2 * commission, 'f', 2);
    EXPECT_EQ(panelLine(panel, QStringLiteral("Last answer")), QStringLiteral("Report received: 2 lines, deposit ") + deposit);
    EXPECT_EQ(panelLine(panel, QStringLiteral("Deposit")), deposit);
    EXPECT_EQ(panelLine(panel, QStringLiteral("Report")), QStringLiteral("2 lines"));
    // The answer in words came with the report's two rows; the deals' answers with none.
    ASSERT_FALSE(recorder.answers.empty());
    EXPECT_EQ(recorder.answers.back(), std::make_pair(QStringLiteral("Report received: 2 lines, deposit ") + deposit, 2));
    EXPECT_EQ(recorder.answers.front().second, -1);
    // The deal's text is the game module's ("New trade" in the program; its id without the module).
    // Newest first, each with the commission it cost, its profit and the deposit after it.
    const QString newTrade = engine.engine->Text("DDM001");
    const QString cost = QString::number(-commission, 'f', 2);
    EXPECT_EQ(reportRows(panel),
              (QStringList {newTrade + QStringLiteral("|GBP/USD|0.1|1.3000|") + cost + QStringLiteral("|0.00|") + deposit,
                            newTrade + QStringLiteral("|EUR/USD|0.1|1.3000|") + cost + QStringLiteral("|0.00|")
                                + QString::number(5000.0 - commission, 'f', 2)}));

    // The close: the last position, in words with its profit.
    ASSERT_TRUE(dealing->Trade(reinterpret_cast<intptr_t>(close.constData())));
    ASSERT_TRUE(spinUntil([&] { return panelLine(panel, QStringLiteral("Open positions")) == QStringLiteral("1"); }));
    ASSERT_TRUE(spinUntil([&] { return panelLine(panel, QStringLiteral("Last answer")).startsWith(QStringLiteral("Position closed")); }));
    EXPECT_TRUE(panelLine(panel, QStringLiteral("Last answer")).startsWith(QStringLiteral("Position closed: GBP/USD 0.1 lot at 1.3000, profit ")))
        << panelLine(panel, QStringLiteral("Last answer")).toStdString();

    // Change Limits is not carried out: said in words.
    ASSERT_TRUE(dealing->Decline(QStringLiteral("Change Limits: not here")));
    EXPECT_EQ(panelLine(panel, QStringLiteral("Last answer")), QStringLiteral("Change Limits: not here"));

    // Game mode off: no account; the stand-in's own account deals nowhere.
    Fire(GAME_MODE_OFF, nullptr, 0);
    EXPECT_EQ(panelLine(panel, QStringLiteral("Account")), QStringLiteral("No account"));
    EXPECT_EQ(panelLine(panel, QStringLiteral("Open positions")), QStringLiteral("none"));
    EXPECT_TRUE(reportRows(panel).isEmpty());
    EXPECT_FALSE(dealing->Decline(QStringLiteral("Change Limits: not here")));
    const QByteArray demo = standin::GameModeDealing::GameAccountRecord(1, QStringLiteral("demo"), 1);
    const auto own = standin::DealingPanel::From(*dealing, demo, QStringLiteral("Trade: not booked"));
    EXPECT_EQ(own.account, QStringLiteral("demo"));
    EXPECT_EQ(own.openPositions, QStringLiteral("0"));
    EXPECT_EQ(own.lastAnswer, QStringLiteral("Trade: not booked"));
    EXPECT_EQ(standin::DealingPanel::From(*dealing, demo).lastAnswer, QStringLiteral("none"));
    // A record too short for a name is no account.
    EXPECT_EQ(standin::DealingPanel::From(*dealing, demo.left(8)).account, QStringLiteral("No account"));
}

// The server keeps one position per instrument: trades of the same instrument add to it, and
// "Close Position" closes it whole.
TEST_F(GameModeDealingTest, TradesOfOneInstrumentAreOnePositionThatClosesWhole)
{
    harness::Engine engine {true};
    auto dealing = Make(engine.Port());
    standin::DealingPanel panel;
    onChanged = [&] { panel.Show(standin::DealingPanel::From(*dealing, {})); };
    dealing->RequestGameMode(1);
    ASSERT_TRUE(spinUntil([&] { return !recorder.accountsSet.empty(); }));
    for (int id = 0; id <= 30; ++id)
        if (engine.Item(id))
            engine.SetPrice(id, 1.3);
    const QByteArray open = tradingRequest(0, 1);
    for (int trade = 1; trade <= 3; ++trade) {
        ASSERT_TRUE(dealing->Trade(reinterpret_cast<intptr_t>(open.constData())));
        ASSERT_TRUE(spinUntil([&] { return recorder.log.filter(QStringLiteral("191 deal")).size() == trade; })) << trade;
        EXPECT_EQ(panelLine(panel, QStringLiteral("Open positions")), QStringLiteral("1")) << trade;
    }
    const QByteArray close = tradingRequest(1, 0);
    ASSERT_TRUE(dealing->Trade(reinterpret_cast<intptr_t>(close.constData())));
    ASSERT_TRUE(spinUntil([&] { return panelLine(panel, QStringLiteral("Last answer")).startsWith(QStringLiteral("Position closed")); }));
    EXPECT_TRUE(panelLine(panel, QStringLiteral("Last answer")).startsWith(QStringLiteral("Position closed: EUR/USD 0.3 lot at 1.3000")))
        << panelLine(panel, QStringLiteral("Last answer")).toStdString();
    EXPECT_EQ(panelLine(panel, QStringLiteral("Open positions")), QStringLiteral("0"));
    // Nothing is left to close, on the server either.
    ASSERT_TRUE(dealing->Trade(reinterpret_cast<intptr_t>(close.constData())));
    EXPECT_EQ(panelLine(panel, QStringLiteral("Last answer")), QStringLiteral("Close Position: no open position to close"));
}

// The trade table names the position it closes: that one closes whole, whatever was traded last;
// a position already closed, or closed twice before the server answered, is said so in words.
TEST_F(GameModeDealingTest, ACloseThatNamesItsInstrumentClosesThatPosition)
{
    harness::Engine engine {true};
    auto dealing = Make(engine.Port());
    dealing->RequestGameMode(5);
    ASSERT_TRUE(spinUntil([&] { return !recorder.accountsSet.empty(); }));
    for (int id = 0; id <= 30; ++id)
        if (engine.Item(id))
            engine.SetPrice(id, 1.3);
    using Position = standin::GameModeSession::OpenPosition;
    EXPECT_TRUE(dealing->Positions().empty());
    // Two trades asked at once: each answer goes to its own request.
    const QByteArray euro = tradingRequest(0, 1, "EUR/USD");
    const QByteArray pound = tradingRequest(0, 1, "GBP/USD");
    ASSERT_TRUE(dealing->Trade(reinterpret_cast<intptr_t>(euro.constData())));
    ASSERT_TRUE(dealing->Trade(reinterpret_cast<intptr_t>(pound.constData())));
    ASSERT_TRUE(spinUntil([&] { return recorder.log.filter(QStringLiteral("191 deal")).size() == 2; }));
    EXPECT_EQ(dealing->Positions(), (std::vector<Position> {{QStringLiteral("EUR/USD"), 0.1}, {QStringLiteral("GBP/USD"), 0.1}}));
    auto said = [&] {
        QStringList words;
        for (const auto& [text, rows] : recorder.answers)
            words << text;
        return words;
    };
    EXPECT_TRUE(said().contains(QStringLiteral("Position opened: EUR/USD 0.1 lot at 1.3000"))) << said().join('|').toStdString();
    EXPECT_TRUE(said().contains(QStringLiteral("Position opened: GBP/USD 0.1 lot at 1.3000"))) << said().join('|').toStdString();

    // The older position, not the one traded last; asked twice before the server answers.
    const QByteArray closeEuro = tradingRequest(1, 0, "EUR/USD");
    ASSERT_TRUE(dealing->Trade(reinterpret_cast<intptr_t>(closeEuro.constData())));
    ASSERT_TRUE(dealing->Trade(reinterpret_cast<intptr_t>(closeEuro.constData())));
    ASSERT_TRUE(spinUntil([&] { return said().contains(QStringLiteral("Close Position: no open position of EUR/USD")); }));
    ASSERT_TRUE(spinUntil([&] { return recorder.log.filter(QStringLiteral("191 deal")).size() == 3; }));
    EXPECT_TRUE(said().filter(QStringLiteral("Position closed: EUR/USD 0.1 lot at 1.3000, profit ")).size() == 1)
        << said().join('|').toStdString();
    EXPECT_EQ(dealing->Positions(), (std::vector<Position> {{QStringLiteral("GBP/USD"), 0.1}}));
    // Nothing of it is left: said at once, nothing sent.
    recorder.log.clear();
    ASSERT_TRUE(dealing->Trade(reinterpret_cast<intptr_t>(closeEuro.constData())));
    EXPECT_TRUE(recorder.Logged(QStringLiteral("16015 close EUR/USD refused")));
    EXPECT_EQ(said().back(), QStringLiteral("Close Position: no open position of EUR/USD"));

    // A level change reaches the account's record and what the panel shows.
    dealing->LevelChanged(3);
    EXPECT_EQ(dealing->AccountRecord().mid(300, 4), word(3));
    ASSERT_TRUE(dealing->Current());
    EXPECT_EQ(dealing->Current()->level, 3);
    dealing->LevelChanged(9);
    EXPECT_EQ(dealing->AccountRecord().mid(300, 4), word(3));
    Fire(GAME_MODE_OFF, nullptr, 0);
    EXPECT_TRUE(dealing->Positions().empty());
    ASSERT_EQ(recorder.accountsReset.size(), size_t(1));
    EXPECT_EQ(recorder.accountsReset[0].mid(300, 4), word(3));
}

// A window that trades on Return, as the quote table, the trade table, the grid and the chart do:
// it counts the Returns that reach it.
class TradesOnReturn : public QWidget {
public:
    TradesOnReturn() { setFocusPolicy(Qt::StrongFocus); }
    int trades = 0;

protected:
    void keyPressEvent(QKeyEvent* event) override
    {
        if (event->key() == Qt::Key_Return)
            ++trades;
    }
};

// The shown stand-in box of that title, null when there is none.
QMessageBox* shownBox(const QString& title)
{
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* box = qobject_cast<QMessageBox*>(widget); box && box->isVisible() && box->windowTitle() == title)
            return box;
    return nullptr;
}

// A key as a user presses it: to the widget that has the keyboard.
void press(int key)
{
    QWidget* target = QApplication::focusWidget();
    ASSERT_NE(target, nullptr);
    QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &down);
    QKeyEvent up(QEvent::KeyRelease, key, Qt::NoModifier);
    if (QApplication::focusWidget())
        QCoreApplication::sendEvent(QApplication::focusWidget(), &up);
}

// Every box of the stand-in takes the keys when it shows: active, the keyboard on its OK, which
// Return and Escape press; neither key reaches the window under it.
TEST(StandInBoxes, EveryBoxTakesTheKeysAndReturnOrEscapeClosesIt)
{
    application();
    TradesOnReturn window;
    window.resize(400, 300);
    window.show();
    const intptr_t handle = reinterpret_cast<intptr_t>(&window);
    struct Case {
        const char* title;
        std::function<void()> show;
    };
    const Case cases[] = {
        {standin::GAME_ANSWER_TITLE, [&] { standin::showGameAnswer(&window, QStringLiteral("Position opened: GBP/USD 0.1 lot at 1.5500")); }},
        {standin::DEMO_TRADING_TITLE,
         [&] { standin::showDemoTradingBox(&window, standin::demoTradingText(QStringLiteral("Trade GBP/USD"), QStringLiteral("demo"))); }},
        {standin::LOGIN_REFUSED_TITLE, [&] { standin::showLoginRefused(handle, QStringLiteral("nobody")); }},
        {"Deposit Funds", [&] { standin::showDealingDialog(9, &window, QStringLiteral("demo")); }},
        {"Trading Central", [&] { standin::showAnalyticsLaunch(0, &window, QStringLiteral("demo")); }},
        {"Practice account opened", [&] { standin::showPracticeAccountOpened(handle, QStringLiteral("demo")); }},
        {"Restore password", [&] { standin::showPasswordNotRestored(handle); }},
    };
    for (const Case& c : cases) {
        for (const int key : {int(Qt::Key_Return), int(Qt::Key_Escape)}) {
            SCOPED_TRACE(std::string(c.title) + (key == Qt::Key_Return ? " Return" : " Escape"));
            window.activateWindow();
            window.setFocus();
            ASSERT_TRUE(spinUntil([&] { return QApplication::activeWindow() == &window; }));
            c.show();
            QPointer<QMessageBox> box = shownBox(QLatin1String(c.title));
            ASSERT_TRUE(box);
            EXPECT_EQ(box->parentWidget(), &window);
            ASSERT_TRUE(spinUntil([&] { return QApplication::activeWindow() == box; }));
            EXPECT_EQ(QApplication::focusWidget(), box->button(QMessageBox::Ok));
            press(key);
            EXPECT_TRUE(spinUntil([&] { return !box || !box->isVisible(); }));
            EXPECT_EQ(window.trades, 0);
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }
}

// The box of the game server's answers stays up while trading goes on: each answer that fills it
// takes the keys back from the window the user traded in, and it closes when its account ends.
TEST(StandInBoxes, EachGameAnswerTakesTheKeysBackAndTheBoxClosesWithItsAccount)
{
    application();
    TradesOnReturn window;
    window.resize(400, 300);
    window.show();
    standin::showGameAnswer(&window, QStringLiteral("Position opened: GBP/USD 0.1 lot at 1.5500"));
    QPointer<QMessageBox> box = shownBox(QLatin1String(standin::GAME_ANSWER_TITLE));
    ASSERT_TRUE(box);
    ASSERT_TRUE(spinUntil([&] { return QApplication::activeWindow() == box; }));
    // Not modal: a double click in the window trades again, and the window has the keys.
    EXPECT_FALSE(box->isModal());
    window.activateWindow();
    window.setFocus();
    ASSERT_TRUE(spinUntil([&] { return QApplication::activeWindow() == &window; }));
    standin::showGameAnswer(&window, QStringLiteral("Position opened: EUR/USD 0.1 lot at 1.3000"));
    // The same box, with the new answer, the keys on its OK again.
    EXPECT_EQ(shownBox(QLatin1String(standin::GAME_ANSWER_TITLE)), box.data());
    EXPECT_EQ(box->text(), QStringLiteral("Position opened: EUR/USD 0.1 lot at 1.3000"));
    ASSERT_TRUE(spinUntil([&] { return QApplication::activeWindow() == box; }));
    EXPECT_EQ(QApplication::focusWidget(), box->button(QMessageBox::Ok));
    press(Qt::Key_Return);
    EXPECT_TRUE(spinUntil([&] { return !box || !box->isVisible(); }));
    EXPECT_EQ(window.trades, 0);

    // The account ends: the box goes; with none up, nothing happens.
    standin::showGameAnswer(&window, QStringLiteral("Position opened: EUR/USD 0.1 lot at 1.3000"));
    box = shownBox(QLatin1String(standin::GAME_ANSWER_TITLE));
    ASSERT_TRUE(box);
    standin::closeGameAnswer();
    EXPECT_TRUE(spinUntil([&] { return !box || !box->isVisible(); }));
    standin::closeGameAnswer();
    EXPECT_EQ(shownBox(QLatin1String(standin::GAME_ANSWER_TITLE)), nullptr);
}

// The stand-in module as the program loads it (a fresh copy of the library each time), with a core
// that starts game mode on the test's game server when asked (3188: 1001 with the server's port;
// 3189: 1002), fires "DealingEvent" into a list and names a trade table component ("Trade table").
class StandInModuleTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        application();
        s_current = this;
        const testsupport::ModuleCopy module
            = testsupport::loadModuleCopy(QStringLiteral(QUILL_STAND_IN_DIR "/libStandInDealing.so"), dir.path(), &Core);
        library = module.library;
        receive = module.receive;
        ASSERT_TRUE(receive) << module.error;
    }
    void TearDown() override
    {
        standin::closeGameAnswer();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (library)
            dlclose(library);
        s_current = nullptr;
    }

    static int Core(intptr_t target, int id, intptr_t first, intptr_t second)
    {
        return s_current ? s_current->Answer(target, id, first, second) : -1;
    }

    int Answer(intptr_t target, int id, intptr_t first, intptr_t second)
    {
        switch (id) {
        case MSG_REGISTER_COMPONENT: {
            auto* record = reinterpret_cast<ComponentRegistration*>(first);
            record->handle = nextHandle++;
            if (!identity)
                identity = record->handle;
            return 0;
        }
        case MSG_FIND_COMPONENTS: {
            auto* query = reinterpret_cast<ComponentQuery*>(first);
            const bool table = tradeTable && QByteArray(query->id.name) == "TradeTable";
            if (table && query->count >= 1 && query->handles)
                query->handles[0] = kTradeTable;
            query->count = table ? 1 : 0;
            return 0;
        }
        case MSG_COMPONENT_GET_INFO:
            if (target != kTradeTable || !first)
                return -1;
            copyQStringToUtf16Bounded(reinterpret_cast<ComponentInfoRecord*>(first)->name, COMPONENT_NAME_UNITS,
                                      QStringLiteral("Trade table"));
            return 0;
        case MSG_START_GAME_MODE: {
            if (auto* request = reinterpret_cast<GameModeStartRequest*>(first))
                request->outcome = 0;
            ServerAddressRecord record;
            std::memset(&record, 0, sizeof(record));
            copyCString(record.dealingAddress, sizeof(record.dealingAddress), "127.0.0.1");
            record.dealingPort = port;
            Deliver(GAME_MODE_ON, &record, int(sizeof(record)));
            return 0;
        }
        case MSG_STOP_GAME_MODE: {
            stops += 1;
            ServerAddressRecord record;
            std::memset(&record, 0, sizeof(record));
            Deliver(GAME_MODE_OFF, &record, int(sizeof(record)));
            return 0;
        }
        case MSG_ADD_DEFAULT_TEXT:
            if (const auto* text = reinterpret_cast<const DefaultTextRecord*>(first))
                texts.push_back({QByteArray(text->context), QByteArray(text->key), QString::fromLatin1(text->text)});
            return 0;
        case MSG_FIRE_EVENT:
            if (const auto* event = reinterpret_cast<const FXEvent*>(second); event && event->code >= 16000) {
                const int code = event->code; // a packed field: read by value
                events.push_back(code);
                records.push_back(event->data ? QByteArray(reinterpret_cast<const char*>(event->data), event->dataSize) : QByteArray());
            }
            return 0;
        default:
            return 0;
        }
    }

    // A "Quillmar Game Mode" event, delivered as the core delivers it.
    void Deliver(int code, const void* payload, int size)
    {
        FXEvent event;
        std::memset(&event, 0, sizeof(event));
        event.identity = identity;
        copyCString(event.name, sizeof(event.name), GAME_MODE_EVENT_NAME);
        event.code = code;
        event.dataSize = size;
        event.data = reinterpret_cast<intptr_t>(payload);
        receive(0, MSG_EVENT_NOTIFY, reinterpret_cast<intptr_t>(&event), 0);
    }

    // The session of the login form (16062), as the form holds it.
    Ids::AuthorizationSession* Session()
    {
        Ids::SessionRequest request {reinterpret_cast<intptr_t>(static_cast<Ids::AuthorizationCustomer*>(&customer)), 0, 0};
        if (receive(0, 16062, reinterpret_cast<intptr_t>(&request), 0) != 0)
            return nullptr;
        return reinterpret_cast<Ids::AuthorizationSession*>(request.session);
    }

    // "Enter the platform without registering" at that level, on the engine with every price at
    // 1.3: the login form's session once the game account is set, else null.
    Ids::AuthorizationSession* EnterGameMode(harness::Engine& engine, int level)
    {
        port = engine.Port();
        for (int id = 0; id <= 30; ++id)
            if (engine.Item(id))
                engine.SetPrice(id, 1.3);
        Ids::AuthorizationSession* session = Session();
        if (!session)
            return nullptr;
        session->LoginWithoutRegistration(level);
        if (spinUntil([&] { return std::count(events.begin(), events.end(), 16002) == 1; }))
            return session;
        session->Release();
        return nullptr;
    }

    int Trade(const QByteArray& request) { return receive(0, 16015, reinterpret_cast<intptr_t>(request.constData()), 0); }

    // The open positions as the trade table reads them (STANDIN_DEALING_POSITIONS).
    QStringList Positions()
    {
        StandInPosition read[4];
        const int count = receive(0, STANDIN_DEALING_POSITIONS, reinterpret_cast<intptr_t>(read), 4);
        QStringList positions;
        for (int i = 0; i < std::min(count, 4); ++i)
            positions << QStringLiteral("%1 %2").arg(QLatin1String(read[i].instrument)).arg(read[i].lots);
        return positions;
    }

    QString GameBox() const
    {
        const QMessageBox* box = shownBox(QLatin1String(standin::GAME_ANSWER_TITLE));
        return box ? box->text() : QStringLiteral("(no box)");
    }

    class Customer : public Ids::AuthorizationCustomer {
    public:
        void LoginAccepted() override {}
        void Notify() override {}
        void LoginCompleted() override {}
        void RegistrationCompleted(const QString&, const QString&) override {}
        void StatusChanged(int) override {}
        void SessionReleased() override {}
    };

    static constexpr intptr_t kTradeTable = 0x99;
    static inline StandInModuleTest* s_current = nullptr;
    Common::XercesInit xerces;
    QTemporaryDir dir;
    void* library = nullptr;
    ReceiveMessageFn receive = nullptr;
    intptr_t nextHandle = 0x77;
    intptr_t identity = 0;
    int port = 0;
    int stops = 0;
    bool tradeTable = true;
    std::vector<int> events;
    std::vector<QByteArray> records;
    struct Text {
        QByteArray context;
        QByteArray key;
        QString english;
    };
    std::vector<Text> texts;
    Customer customer;
};

// The stand-in's own texts reach the core with their English defaults, and its Russian language
// file (which ./scripts/run installs) has each of them in the same context, with the same markers.
// The frame texts the window stand-ins share come in their own context, checked with them.
TEST_F(StandInModuleTest, ItsTextsHaveTheirRussianInItsLanguageFile)
{
    std::erase_if(texts, [](const Text& text) { return text.context == "CTranslateStandIns"; });
    ASSERT_FALSE(texts.empty());
    QFile file(QStringLiteral(QUILL_SOURCE_DIR "/stand_ins/Localization/Language/Russian_StandInDealing.lng"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly | QIODevice::Text));
    std::map<QByteArray, QString> russian;
    QByteArray zone;
    bool translations = false;
    for (const QByteArray& line : file.readAll().split('\n')) {
        if (line.startsWith("ZONE="))
            zone = line.mid(5).trimmed();
        else if (line.trimmed() == "[Translate]")
            translations = true;
        else if (translations && line.contains('='))
            russian[line.left(line.indexOf('='))] = QString::fromUtf8(line.mid(line.indexOf('=') + 1));
    }
    const QRegularExpression marker(QStringLiteral("%\\d"));
    auto markers = [&marker](const QString& text) {
        QStringList found;
        for (auto match = marker.globalMatch(text); match.hasNext();)
            found << match.next().captured();
        found.sort();
        return found;
    };
    for (const Text& text : texts) {
        SCOPED_TRACE(text.key.toStdString());
        EXPECT_EQ(text.context, zone);
        ASSERT_TRUE(russian.count(text.key));
        EXPECT_FALSE(russian[text.key].trimmed().isEmpty());
        EXPECT_EQ(markers(russian[text.key]), markers(text.english));
    }
}

// "For experienced": the first box of the session says how level 5 closes a position, naming the
// trade table as its component answers; the trade table lists the positions over the bus and
// closes the one it names; Close Session takes the box with the account.
TEST_F(StandInModuleTest, LevelFiveTradesAreClosedFromTheTradeTableAndTheBoxEndsWithTheSession)
{
    harness::Engine engine {true};
    Ids::AuthorizationSession* session = EnterGameMode(engine, 5);
    ASSERT_NE(session, nullptr);
    const QByteArray account = records[size_t(std::find(events.begin(), events.end(), 16002) - events.begin())];
    EXPECT_EQ(account.mid(300, 4), word(5));
    EXPECT_TRUE(Positions().isEmpty());

    ASSERT_EQ(Trade(tradingRequest(0, 1, "GBP/USD")), 0);
    ASSERT_TRUE(spinUntil([&] { return GameBox().startsWith(QStringLiteral("Position opened")); }));
    EXPECT_EQ(GameBox(),
              QStringLiteral("Position opened: GBP/USD 0.1 lot at 1.3000\n\nAt this level Close Position is off: positions are "
                             "closed in the trade table. Choose Add Component, then \"Trade table\", and click where it goes on "
                             "the sheet. The table lists the open positions: double-click one, or press Return on its row, to "
                             "close it."));
    // Said once a session.
    ASSERT_EQ(Trade(tradingRequest(0, 1, "EUR/USD")), 0);
    ASSERT_TRUE(spinUntil([&] { return GameBox().contains(QStringLiteral("EUR/USD")); }));
    EXPECT_EQ(GameBox(), QStringLiteral("Position opened: EUR/USD 0.1 lot at 1.3000"));
    EXPECT_EQ(Positions(), (QStringList {QStringLiteral("GBP/USD 0.1"), QStringLiteral("EUR/USD 0.1")}));
    // Too small a list gets the count all the same.
    EXPECT_EQ(receive(0, STANDIN_DEALING_POSITIONS, 0, 0), 2);

    // The trade table's double click: the close names its position.
    ASSERT_EQ(Trade(tradingRequest(1, 0, "GBP/USD")), 0);
    ASSERT_TRUE(spinUntil([&] { return GameBox().startsWith(QStringLiteral("Position closed")); }));
    EXPECT_TRUE(GameBox().startsWith(QStringLiteral("Position closed: GBP/USD 0.1 lot at 1.3000, profit "))) << GameBox().toStdString();
    EXPECT_EQ(Positions(), QStringList {QStringLiteral("EUR/USD 0.1")});

    // A level change is the account's from now on; Close Session ends it with its box.
    const levels::LevelChangedRecord change {3, 5};
    receive(0, MSG_LEVEL_CHANGED, reinterpret_cast<intptr_t>(&change), 0);
    ASSERT_NE(shownBox(QLatin1String(standin::GAME_ANSWER_TITLE)), nullptr);
    events.clear();
    records.clear();
    ASSERT_EQ(receive(0, 16024, 1, 0), 0);
    ASSERT_TRUE(spinUntil([&] { return !events.empty(); }));
    EXPECT_EQ(events, std::vector<int> {16003});
    EXPECT_EQ(records[0].mid(8, 12), account.mid(8, 12));
    EXPECT_EQ(records[0].mid(300, 4), word(3));
    EXPECT_EQ(stops, 1);
    EXPECT_EQ(shownBox(QLatin1String(standin::GAME_ANSWER_TITLE)), nullptr);
    EXPECT_TRUE(Positions().isEmpty());
    session->Release();
}

// Without a trade table to close positions in, the boxes do not send the user looking for one.
TEST_F(StandInModuleTest, NoTradeTableNoWordOfIt)
{
    tradeTable = false;
    harness::Engine engine {true};
    Ids::AuthorizationSession* session = EnterGameMode(engine, 5);
    ASSERT_NE(session, nullptr);
    ASSERT_EQ(Trade(tradingRequest(0, 1, "GBP/USD")), 0);
    ASSERT_TRUE(spinUntil([&] { return GameBox().startsWith(QStringLiteral("Position opened")); }));
    EXPECT_EQ(GameBox(), QStringLiteral("Position opened: GBP/USD 0.1 lot at 1.3000"));
    session->Release();
}

// The report table as tall as its rows, newest first, its columns side by side at the width of
// their texts; a frame shorter than the panel scrolls the whole panel.
TEST(DealingPanelReport, TheTableGrowsToItsRowsAndThePanelScrolls)
{
    application();
    std::vector<standin::ReportRow> rows;
    for (int i = 0; i < 6; ++i)
        rows.push_back({QStringLiteral("Deal %1").arg(i), QStringLiteral("EUR/USD"), 0.1, 1.3, 4, i == 5 ? 1.5 : 0, false,
                        i == 4 ? -0.4 : 0.4, 5000.0 - i});
    for (const QSize& frame : {QSize(900, 700), QSize(420, 160)}) {
        SCOPED_TRACE(frame.height());
        standin::DealingPanel panel;
        panel.resize(frame);
        panel.show();
        panel.Show({QStringLiteral("game1 (game mode, level 1)"), QStringLiteral("4999.20"), QStringLiteral("2"),
                    QStringLiteral("Report received: 6 lines"), rows});
        QCoreApplication::processEvents();
        const auto* table = panel.findChild<QTableWidget*>();
        ASSERT_NE(table, nullptr);
        ASSERT_EQ(table->rowCount(), 6);
        // Newest first.
        EXPECT_EQ(table->item(0, 0)->text(), QStringLiteral("Deal 5"));
        EXPECT_EQ(table->item(0, 5)->text(), QStringLiteral("1.50"));
        EXPECT_EQ(table->item(1, 4)->text(), QStringLiteral("0.40"));
        // Every row inside the table's own view: nothing to scroll there.
        for (int row = 0; row < 6; ++row) {
            const QRect place = table->visualRect(table->model()->index(row, 0));
            EXPECT_GE(place.top(), 0) << row;
            EXPECT_LE(place.bottom(), table->viewport()->height()) << row;
        }
        // The columns side by side at their texts' width: the last does not take the rest.
        EXPECT_FALSE(table->horizontalHeader()->stretchLastSection());
        int widest = table->fontMetrics().horizontalAdvance(table->horizontalHeaderItem(6)->text());
        for (int row = 0; row < 6; ++row)
            widest = std::max(widest, table->fontMetrics().horizontalAdvance(table->item(row, 6)->text()));
        EXPECT_LE(table->horizontalHeader()->sectionSize(6), widest + 40);
        const auto* scroll = panel.findChild<QScrollArea*>();
        ASSERT_NE(scroll, nullptr);
        if (frame.height() < 300) {
            EXPECT_GT(scroll->verticalScrollBar()->maximum(), 0);
        } else {
            EXPECT_EQ(scroll->verticalScrollBar()->maximum(), 0);
            EXPECT_LT(table->horizontalHeader()->length(), table->viewport()->width());
        }
    }
}

// The account's lines beside a wide report: each on one line at the width its text needs, the
// column no wider than a third of the panel; a text longer than that wraps within the third.
TEST(DealingPanelReport, TheLinesTakeTheWidthTheirTextNeedsUpToAThird)
{
    application();
    std::vector<standin::ReportRow> rows;
    for (int i = 0; i < 4; ++i)
        rows.push_back({QStringLiteral("Commission payback"), QStringLiteral("EUR/USD"), 0.1, 1.3, 4, 0, false, -0.4, 5000.0 - i});
    const QString longAnswer = QStringLiteral("Message of the game server: ") + QString(30, QLatin1Char('x')).replace(
                                   QLatin1Char('x'), QStringLiteral("word "));
    struct Case {
        const char* what;
        int width;
        QString answer;
        bool oneLine;
    };
    const Case cases[] = {
        {"wide panel", 1500, QStringLiteral("Report received: 4 lines, deposit 4996.00"), true},
        {"long answer", 1500, longAnswer, false},
        {"narrow panel", 700, QStringLiteral("Report received: 4 lines, deposit 4996.00"), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        standin::DealingPanel panel;
        panel.resize(c.width, 400);
        panel.show();
        panel.Show({QStringLiteral("game12345678 (game mode, level 1)"), QStringLiteral("4996.00"), QStringLiteral("1"), c.answer, rows});
        spinUntil([] { return false; }, 200);
        QLabel* answer = nullptr;
        QLabel* account = nullptr;
        for (QLabel* label : panel.findChildren<QLabel*>()) {
            if (label->accessibleName().startsWith(QStringLiteral("Last answer: ")))
                answer = label;
            if (label->accessibleName().startsWith(QStringLiteral("Account: ")))
                account = label;
        }
        ASSERT_TRUE(answer && account);
        const int line = answer->fontMetrics().lineSpacing();
        // The lines' column: from the captions' left to the texts' right.
        QWidget* column = answer->parentWidget();
        EXPECT_LE(column->width(), c.width / 3);
        // The account reads on one line beside a wide report; the answer where the third holds it.
        if (c.width >= 1500) {
            EXPECT_LT(account->height(), 2 * line);
        }
        EXPECT_EQ(answer->height() < 2 * line, c.oneLine) << answer->height() << " for lines of " << line;
        EXPECT_GE(answer->width(), answer->fontMetrics().horizontalAdvance(c.oneLine ? c.answer : QStringLiteral("Message")));
        // The report keeps the rest, beside the lines.
        const auto* table = panel.findChild<QTableWidget*>();
        ASSERT_NE(table, nullptr);
        EXPECT_GE(table->mapTo(&panel, QPoint(0, 0)).x(), column->mapTo(&panel, QPoint(column->width(), 0)).x());
    }
}

// The report lines as the game server writes them (its own encoder), read back into rows: the
// offsets of the 85-byte line are checked against the server's writer, not against this reader.
TEST(GameModeDocuments, ReportLinesOfTheServerReadAsRows)
{
    const std::vector<standin::GameInstrument> instruments = {{1, QStringLiteral("EUR"), QStringLiteral("USD"), QStringLiteral("EUR/USD"), 1, 10000},
                                                              {27, QStringLiteral("XAU"), QStringLiteral("USD"), QStringLiteral("Gold"), 9, 100}};
    // The columns as the server's writers fill them: an opening charges its commission, a
    // payback returns it (a negative commission), a close books its profit as the amount.
    auto line = [](uint8_t kind, int code, double lot, const char* base, const char* quote, double price, int decimals,
                   double commission, double amount, double deposit, const QString& text) {
        Packet::ReportLine l;
        l.kind = kind;
        l.code = code;
        l.lot = lot;
        std::memcpy(l.baseCurrency.data(), base, 3);
        std::memcpy(l.quoteCurrency.data(), quote, 3);
        l.price = price;
        l.decimalsPlus2 = uint8_t(decimals + 2);
        l.commission = commission;
        l.amount = amount;
        l.deposit = deposit;
        l.value = 99; // the deal's own profit, not shown
        l.text = text;
        return Packet::EncodeReportLine(l);
    };
    const QByteArray open = line(0, 1, 1000, "EUR", "USD", 1.3, 4, 0.4, 0, 4999.6, QStringLiteral("New trade"));
    const QByteArray closed = line(0, 2, 1000, "XAU", "USD", 1650.25, 2, 0, -12.5, 4987.1, QStringLiteral("Close position"));
    const QByteArray payback = line(0, 26, 1000, "XAU", "USD", 1650.25, 2, -0.4, 0, 4987.5, QStringLiteral("Commission payback"));
    const QByteArray balance = line(1, 8, 250, "\0\0\0", "\0\0\0", 0, 0, 0, 0, 5237.5, QStringLiteral("Change balance"));
    const QByteArray unknownPair = line(0, 1, 20000, "CHF", "JPY", 120.9, 2, 8, 0, 5229.5, QString());
    const QByteArray id("\x07\0\0\0", 4);

    struct Case {
        const char* what;
        QByteArray body;
        std::vector<standin::ReportRow> rows;
    };
    const standin::ReportRow openRow {QStringLiteral("New trade"), QStringLiteral("EUR/USD"), 0.1, 1.3, 4, 0, false, 0.4, 4999.6};
    const standin::ReportRow closedRow {QStringLiteral("Close position"), QStringLiteral("Gold"), 0.1, 1650.25, 2, -12.5, false, 0, 4987.1};
    const standin::ReportRow paybackRow {QStringLiteral("Commission payback"), QStringLiteral("Gold"), 0.1, 1650.25, 2, 0, false, -0.4, 4987.5};
    const standin::ReportRow balanceRow {QStringLiteral("Change balance"), QString(), 250, 0, 4, 0, true, 0, 5237.5};
    const standin::ReportRow unknownRow {QString(), QStringLiteral("CHF/JPY"), 2, 120.9, 2, 0, false, 8, 5229.5};
    const Case cases[] = {
        {"one line", id + open, {openRow}},
        {"lines of every kind", id + open + closed + payback + balance + unknownPair,
         {openRow, closedRow, paybackRow, balanceRow, unknownRow}},
        {"no lines", id, {}},
        {"shorter than its id", QByteArray("\x07\0", 2), {}},
        {"the last line cut short", id + open + closed.left(60), {openRow}},
        {"a text longer than the packet", id + open.left(84) + QByteArray(1, char(200)) + QByteArray(10, 'x'), {}},
    };
    for (const Case& c : cases) {
        const auto rows = standin::parseReportLines(c.body, instruments);
        ASSERT_EQ(rows.size(), c.rows.size()) << c.what;
        for (size_t i = 0; i < rows.size(); ++i)
            EXPECT_TRUE(rows[i] == c.rows[i]) << c.what << " row " << i << ": " << rows[i].deal.toStdString() << "|"
                                             << rows[i].instrument.toStdString() << "|" << rows[i].lots << "|" << rows[i].price
                                             << "|" << rows[i].decimals << "|" << rows[i].profit << "|" << rows[i].commission
                                             << "|" << rows[i].deposit;
    }

    // As the panel and the box show them: what each line did to the deposit, newest first.
    const auto rows = standin::parseReportLines(id + open + closed + payback + balance, instruments);
    EXPECT_EQ(standin::DealingPanel::ReportCells(rows[0]),
              (QStringList {"New trade", "EUR/USD", "0.1", "1.3000", "-0.40", "0.00", "4999.60"}));
    EXPECT_EQ(standin::DealingPanel::ReportCells(rows[2]),
              (QStringList {"Commission payback", "Gold", "0.1", "1650.25", "0.40", "0.00", "4987.50"}));
    EXPECT_EQ(standin::DealingPanel::ReportCells(rows[3]), (QStringList {"Change balance", "", "", "", "", "250.00", "5237.50"}));
    EXPECT_EQ(standin::DealingPanel::ReportText(rows).split(QLatin1Char('\n')),
              (QStringList {"Change balance, amount 250.00, deposit 5237.50",
                            "Commission payback, Gold, 0.1 lot at 1650.25, commission 0.40, profit 0.00, deposit 4987.50",
                            "Close position, Gold, 0.1 lot at 1650.25, commission 0.00, profit -12.50, deposit 4987.10",
                            "New trade, EUR/USD, 0.1 lot at 1.3000, commission -0.40, profit 0.00, deposit 4999.60"}));
}

TEST(GameModeDocuments, InstrumentsAndDepositFromDamagedDocuments)
{
    struct Case {
        const char* name;
        QString xml;
        size_t instruments;
        std::optional<double> deposit;
    };
    const Case cases[] = {
        {"three items", QStringLiteral("<R><InstrList><InstrItem Id=\"0\" BaseVal=\"USD\" QuoteVal=\"CHF\"/>"
                                       "<InstrItem Id=\"1\" BaseVal=\"EUR\" QuoteVal=\"USD\"/>"
                                       "<InstrItem Id=\"7\" BaseVal=\"XAU\" QuoteVal=\"USD\"/></InstrList></R>"),
         3, std::nullopt},
        {"ids out of range or missing", QStringLiteral("<R><InstrItem Id=\"-1\"/><InstrItem Id=\"256\"/><InstrItem/>"
                                                       "<InstrItem Id=\"x\"/></R>"),
         0, std::nullopt},
        {"cut short", QStringLiteral("<R><InstrItem Id=\"2\" BaseVal=\"GBP\"/><InstrItem Id="), 1, std::nullopt},
        {"deposit", QStringLiteral("<P Deposit=\"4999.6\" LoginName=\"a\"/>"), 0, 4999.6},
        {"deposit not a number", QStringLiteral("<P Deposit=\"lots\"/>"), 0, std::nullopt},
        {"not XML", QStringLiteral("\x01\x02 garbage <<<"), 0, std::nullopt},
        {"empty", QString(), 0, std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(standin::parseInstruments(c.xml).size(), c.instruments) << c.name;
        EXPECT_EQ(standin::parseDeposit(c.xml), c.deposit) << c.name;
    }
    const auto records = standin::GameModeDealing::InstrumentRecords(
        standin::parseInstruments(QStringLiteral("<InstrItem Id=\"7\" BaseVal=\"XAUX\" QuoteVal=\"USD\" SortId=\"4\"/>")));
    ASSERT_EQ(records.size(), size_t(1));
    const auto* bytes = reinterpret_cast<const char*>(&records[0]);
    EXPECT_EQ(QByteArray(bytes, 7), QByteArray("XAUUSD\0", 7));
    EXPECT_EQ(uint8_t(bytes[18]), 7);
    EXPECT_EQ(QByteArray(bytes + 2634, 4), word(4));
}

} // namespace
