#include "GameModeDealing.h"

#include "stand_ins/StandInInstruments.h"
#include "tools/idsclient/IdsClient.h"

#include "common_data/CoreMessages.h"
#include "common_data/ModuleInterface.h"
#include "common_data/SharedHelpers.h"
#include "common_data/StatusBarRecords.h"
#include "common_data/WrapperMessages.h"

#include <QRandomGenerator>
#include <QTimer>

#include <algorithm>
#include <cstring>

namespace standin {

namespace {

// The trading request and dialog codes under which what game mode did with them is logged; dialog
// 5 (Report) is the only one Dialog takes.
constexpr int kMsgTrade = 16015;
constexpr int kMsgDialog = 16050;
constexpr int kDialogReport = 5;
// In game mode the transport's dealer, real-time, history and news channels all lead to the
// program's own game server; the status bar counts every one it shows, so each is reported.
constexpr int kGameModeServers[] = {0, 1, 2, 3};
// The first start plus nine retries 200 ms apart, about 1.8 s for the game server's port to open
// before the login fails.
constexpr int kConnectAttempts = 10;
constexpr int kConnectRetryMs = 200;

} // namespace

GameModeDealing::GameModeDealing(Host host) : m_host(std::move(host)) {}

GameModeDealing::~GameModeDealing()
{
    // No callbacks into a module that is going away.
    m_host = Host {};
    // The session goes after the host is emptied, so any callback it makes while stopping finds
    // every host function empty.
    m_session.reset();
}

QByteArray GameModeDealing::ConnectionStateRecord(int server, int state, const QString& text)
{
    QByteArray record(12, '\0');
    const int32_t words[3] = {server, state, 0};
    std::memcpy(record.data(), words, sizeof(words));
    record.append(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
    record.append(2, '\0');
    return record;
}

// A zeroed account record with key word 1; the login goes in as Latin-1, cut to the name field.
QByteArray GameModeDealing::GameAccountRecord(int32_t id, const QString& login, int32_t level)
{
    bus::AccountRecord record;
    std::memset(&record, 0, sizeof(record));
    record.keyWord = 1;
    record.id = id;
    copyCString(record.name, sizeof(record.name), login.toLatin1().constData());
    record.traderLevel = level;
    return QByteArray(reinterpret_cast<const char*>(&record), int(sizeof(record)));
}

// Each instrument gets fixed terms: scale 10000, 4 digits, volumes 1000 to 10,000,000 in steps of
// 1000. Its symbol is base plus quote, cut to 6 bytes ("XAG" + "USD" gives "XAGUSD"), and its
// description is its alias or "XAG/USD". The id is cut to 8 bits.
std::vector<DealingRecord> GameModeDealing::InstrumentRecords(const std::vector<GameInstrument>& instruments)
{
    std::vector<DealingRecord> records;
    for (const GameInstrument& instrument : instruments) {
        DealingRecord record {};
        const QString symbol = instrument.baseCurrency + instrument.quoteCurrency;
        copyCString(record.symbol, sizeof(record.symbol), symbol.toLatin1().left(6).constData());
        record.priceScale = 10000;
        record.digits = 4;
        record.id = uint8_t(instrument.id);
        const QString description = instrument.alias.isEmpty()
            ? instrument.baseCurrency + QLatin1Char('/') + instrument.quoteCurrency
            : instrument.alias;
        copyQStringToUtf16Bounded(record.description, 255, description);
        copyQStringToUtf16Bounded(record.baseCurrency, 255, instrument.baseCurrency);
        copyQStringToUtf16Bounded(record.quoteCurrency, 255, instrument.quoteCurrency);
        record.minVolume = 1000;
        record.maxVolume = 10000000;
        record.volumeStep = 1000;
        record.enabled = 1;
        record.type = 1;
        record.sortKey = instrument.sortId;
        records.push_back(record);
    }
    return records;
}

void GameModeDealing::RequestGameMode(int level)
{
    // The level is kept in 1..5 (0 becomes 1, 9 becomes 5). The request flag is set before the
    // send, since OnEvent acts on the "on" event only while it is set.
    m_level = std::clamp(level, 1, 5);
    m_requested = true;
    GameModeStartRequest request {1};
    // Without a core sender the result is 1, so the request fails at once.
    const int result = m_host.sendToCore ? m_host.sendToCore(MSG_START_GAME_MODE, reinterpret_cast<intptr_t>(&request), 0) : 1;
    if (m_host.log)
        m_host.log(MSG_START_GAME_MODE, QByteArray::number(result) + " outcome " + QByteArray::number(request.outcome));
    // Game mode is on only when the game-mode server accepted the game data.
    if (result != 0 || request.outcome != 0) {
        m_requested = false;
        if (m_host.failed)
            m_host.failed();
    }
}

// Answers true for every game-mode event, acted on or not; false for a null event or any other
// name.
bool GameModeDealing::OnEvent(const FXEvent* event)
{
    if (!event || std::strncmp(event->name, GAME_MODE_EVENT_NAME, sizeof(event->name)) != 0)
        return false;
    const int32_t code = event->code;
    const intptr_t data = event->data;
    const int32_t size = event->dataSize;
    // Only a requested start whose data holds at least a whole server address record connects.
    if (code == GAME_MODE_ON && m_requested && data && size >= int32_t(sizeof(ServerAddressRecord))) {
        // The game module opens its port on the same event: connect once every listener has it.
        const QByteArray record(reinterpret_cast<const char*>(data), int(sizeof(ServerAddressRecord)));
        // The timer is tied to m_context, and the lambda carries its own copy of the record's
        // bytes.
        QTimer::singleShot(0, &m_context, [this, record] { Connect(record, kConnectAttempts); });
    }
    else if (code == GAME_MODE_OFF) {
        // Off before the game account was set (the game server could not open its port, say):
        // the login that waits for it has failed.
        const bool waiting = std::exchange(m_requested, false) && m_record.isEmpty();
        if (m_session)
            m_session->Stop();
        EndAccount();
        if (waiting && m_host.failed)
            m_host.failed();
    }
    return true;
}

void GameModeDealing::Connect(const QByteArray& serverRecord, int attempts)
{
    // A request cancelled or ended between retries stops the chain here.
    if (!m_requested)
        return;
    ServerAddressRecord record;
    std::memcpy(&record, serverRecord.constData(), sizeof(record));
    // Forces a terminator, so an address that fills the field is still read as a bounded string.
    record.dealingAddress[sizeof(record.dealingAddress) - 1] = '\0';
    // The game server runs inside the program: an empty address is the loopback one.
    QString host = QString::fromLocal8Bit(record.dealingAddress).trimmed();
    if (host.isEmpty())
        host = QStringLiteral("127.0.0.1");
    const int port = record.dealingPort;

    QString problem;
    const QString settings = m_host.settingsPath ? m_host.settingsPath() : QString();
    // A problem with the key is logged, but the connection goes on with whatever key came back.
    const Packet::ScramblerKey key = IdsClient::keyFromSettingsFile(settings, &problem);
    if (!problem.isEmpty() && m_host.log)
        m_host.log(MSG_START_GAME_MODE, "key: " + problem.toUtf8());

    GameModeSession::Callbacks callbacks;
    callbacks.connectionChanged = [this](bool connected) { ConnectionChanged(connected); };
    callbacks.loggedIn = [this](const GameAccount& account) { LoggedIn(account); };
    // The raw answers go to the log; the panel shows them in words.
    callbacks.log = [this](const QByteArray& line) {
        // A log line is "<code> <text>": "4022 quote" is logged under 4022 with "quote".
        if (m_host.log)
            m_host.log(line.left(line.indexOf(' ')).toInt(), line.mid(line.indexOf(' ') + 1));
        if (m_host.changed)
            m_host.changed();
    };
    callbacks.said = [this](const QString& words) {
        // The end of a report comes with its rows.
        const GameModeSession* session = m_session.get();
        // A said text ends a report only when the session's report count has moved since the last
        // one, so the rows go with that text alone.
        const bool report = session && session->ReportCount() != m_reportsSeen;
        if (session)
            m_reportsSeen = session->ReportCount();
        Say(words, report ? &session->Report() : nullptr);
    };
    // A new connection: the answers of the last one are no longer this account's.
    m_lastAnswer.clear();
    // A new session replaces any earlier one; resetting the count lets its first report be
    // noticed.
    m_session = std::make_unique<GameModeSession>(key, std::move(callbacks));
    m_reportsSeen = 0;
    m_serverText = QStringLiteral("%1:%2").arg(host).arg(port);
    // The password of a generated account is never shown or stored; the server does not check it.
    const QString password = QString::number(QRandomGenerator::system()->generate64(), 36);
    const QString login = GameModeSession::GenerateLogin();
    if (m_host.log)
        m_host.log(MSG_START_GAME_MODE, "connect " + host.toUtf8() + ':' + QByteArray::number(port) + " login " + login.toUtf8());
    // A failed start retries after 200 ms with one attempt fewer; when the last fails, the login
    // fails.
    if (m_session->Start(host, port, login, password))
        return;
    if (attempts > 1) {
        QTimer::singleShot(kConnectRetryMs, &m_context, [this, serverRecord, attempts] { Connect(serverRecord, attempts - 1); });
        return;
    }
    if (m_host.log)
        m_host.log(MSG_START_GAME_MODE, "cannot reach the game server");
    if (m_host.failed)
        m_host.failed();
}

void GameModeDealing::ConnectionChanged(bool connected)
{
    // Every one of the four channels gets the same state and server text.
    for (const int server : kGameModeServers) {
        const QByteArray record = ConnectionStateRecord(server, connected ? 1 : 0, m_serverText);
        if (m_host.sendToMainWindow)
            m_host.sendToMainWindow(bus::MSG_CONNECTION_STATE, reinterpret_cast<intptr_t>(record.constData()), 0);
    }
    if (m_host.log)
        m_host.log(bus::MSG_CONNECTION_STATE, connected ? "1" : "0");
    // A lost connection ends the game account along with it.
    if (!connected)
        EndAccount();
}

void GameModeDealing::LoggedIn(const GameAccount& account)
{
    if (m_host.setInstruments)
        m_host.setInstruments(InstrumentRecords(account.instruments));
    // Ids of game accounts stay apart from the stand-in's own accounts.
    m_record = GameAccountRecord(1000 + int32_t(QRandomGenerator::system()->bounded(1000000)), account.login, m_level);
    if (m_host.log)
        m_host.log(EVT_ACCOUNT_SET, "game account " + account.login.toUtf8() + " level "
                                            + QByteArray::number(m_level) + " deposit "
                                            + QByteArray::number(account.deposit, 'g', 10) + " server login "
                                            + account.serverLogin.toUtf8());
    if (m_host.accountSet)
        m_host.accountSet(m_record);
    if (m_host.changed)
        m_host.changed();
}

void GameModeDealing::EndAccount()
{
    // Does nothing without an account, so a second end (say "off" after a disconnect) reports
    // nothing twice.
    if (m_record.isEmpty())
        return;
    // The record is cleared before the host hears of it, so calls made from those callbacks see no
    // account.
    const QByteArray record = std::exchange(m_record, QByteArray());
    if (m_host.setInstruments)
        m_host.setInstruments({});
    if (m_host.accountReset)
        m_host.accountReset(record);
    if (m_host.changed)
        m_host.changed();
}

void GameModeDealing::Say(const QString& words, const std::vector<ReportRow>* report)
{
    m_lastAnswer = words;
    if (m_host.changed)
        m_host.changed();
    if (m_host.answered)
        m_host.answered(words, report);
}

bool GameModeDealing::Trade(intptr_t request)
{
    // False leaves the request to the caller when game mode holds no account; a null request is
    // taken with nothing sent.
    if (!IsActive() || m_record.isEmpty())
        return false;
    if (!request)
        return true;
    bus::TradingRequest trade;
    std::memcpy(&trade, reinterpret_cast<const void*>(request), sizeof(trade));
    const bool close = trade.closeFlag != 0;
    const bool open = trade.openFlag != 0;
    // The instrument a double click names (the main window sends the text empty).
    const QString instrument = standin::instrumentName(
        QString::fromLatin1(trade.text, qsizetype(qstrnlen(trade.text, sizeof(trade.text)))));
    bool sent = false;
    // A close that names its instrument (the trade table's) closes that position, else the one
    // traded last (the tool bar's "Close Position").
    if (close)
        sent = instrument.isEmpty() ? m_session->CloseLast() : m_session->Close(instrument);
    else if (open)
        sent = m_session->Open(instrument);
    if (m_host.log)
        m_host.log(kMsgTrade, QByteArray(close ? "close" : open ? "open" : "none")
                                  + (instrument.isEmpty() ? QByteArray() : ' ' + instrument.toUtf8()) + (sent ? "" : " refused"));
    // Only refusals are said here; the answer to a sent request comes later through the session's
    // said callback.
    if (!sent && close && !instrument.isEmpty())
        Say(QStringLiteral("Close Position: no open position of %1").arg(instrument));
    else if (!sent && close)
        Say(QStringLiteral("Close Position: no open position to close"));
    else if (!sent && open)
        Say(QStringLiteral("Trade refused: the game server lists no %1").arg(instrument.isEmpty() ? QStringLiteral("instrument") : instrument));
    return true;
}

bool GameModeDealing::Decline(const QString& words)
{
    if (!IsActive() || m_record.isEmpty())
        return false;
    Say(words);
    return true;
}

bool GameModeDealing::Dialog(int code)
{
    // Only the report dialog goes to the game server; every other code is left to the caller.
    if (!IsActive() || m_record.isEmpty() || code != kDialogReport)
        return false;
    const bool sent = m_session->AskReport();
    if (m_host.log)
        m_host.log(kMsgDialog, QByteArray::number(code) + (sent ? " report" : " refused"));
    if (!sent)
        Say(QStringLiteral("Report refused: not logged in to the game server"));
    return true;
}

bool GameModeDealing::Logout()
{
    // Also ends an account whose session is no longer active, and tells the core to stop game
    // mode.
    if (!IsActive() && m_record.isEmpty())
        return false;
    m_requested = false;
    if (m_session)
        m_session->Stop();
    EndAccount();
    if (m_host.sendToCore)
        m_host.sendToCore(MSG_STOP_GAME_MODE, 0, 0);
    return true;
}

std::vector<GameModeSession::OpenPosition> GameModeDealing::Positions() const
{
    if (m_record.isEmpty() || !m_session)
        return {};
    return m_session->Positions();
}

void GameModeDealing::LevelChanged(int level)
{
    // The level is patched into the stored record at its offset; the host is told only that
    // something changed, not given the record again.
    if (m_record.isEmpty() || level < 1 || level > 5)
        return;
    m_level = level;
    const auto value = int32_t(level);
    std::memcpy(m_record.data() + bus::ACCOUNT_LEVEL_OFFSET, &value, sizeof(value));
    if (m_host.changed)
        m_host.changed();
}

std::optional<GameModeDealing::Summary> GameModeDealing::Current() const
{
    // Empty until a game account is set and a session exists.
    if (m_record.isEmpty() || !m_session)
        return std::nullopt;
    const GameAccount& account = m_session->Account();
    return Summary {account.login, m_level, account.deposit, m_session->OpenPositions(), m_lastAnswer, m_session->Report()};
}

QString GameModeDealing::Describe() const
{
    const auto summary = Current();
    if (!summary)
        return {};
    // Four lines: "Game account x at level 2", "Deposit 5000.00", "Open positions 1", "Last
    // answer: none".
    return QStringLiteral("Game account %1 at level %2\nDeposit %3\nOpen positions %4\nLast answer: %5")
        .arg(summary->login)
        .arg(summary->level)
        .arg(summary->deposit, 0, 'f', 2)
        .arg(summary->openPositions)
        .arg(summary->lastAnswer.isEmpty() ? QStringLiteral("none") : summary->lastAnswer);
}

bool GameModeDealing::CancelRequest()
{
    // Cancels only a login still waiting for its account; an account already set is left for
    // Logout.
    if (!m_requested || !m_record.isEmpty())
        return false;
    m_requested = false;
    if (m_session)
        m_session->Stop();
    if (m_host.log)
        m_host.log(MSG_START_GAME_MODE, "cancelled");
    if (m_host.sendToCore)
        m_host.sendToCore(MSG_STOP_GAME_MODE, 0, 0);
    if (m_host.failed)
        m_host.failed();
    return true;
}

void GameModeDealing::Exit()
{
    // Ends everything quietly: no host callback is made and the core is not told.
    m_requested = false;
    m_record.clear();
    if (m_session)
        m_session->Stop();
}

} // namespace standin
