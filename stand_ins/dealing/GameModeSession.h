// Game mode of the dealing stand-in: the demo account that the stand-in holds on the program's own
// game server. It connects over IDS with a generated login, turns the server's login answers into
// an account and an instrument list, and runs the main window's trading requests on the server:
// a trade asks a price (146) and opens 0.1 lot at the offered price (174; a trade of an
// instrument already held adds to its position, as the server keeps one per instrument), a close
// asks a price and closes a position whole (176): the one of the instrument named, else the one
// traded last; the report asks 200. The server answers the prices and the deals of one instrument
// in the order they were asked, so each answer is matched to the oldest request of its
// instrument still waiting. Every answer after the login is handed
// to the log callback as one line "<type> <detail>"; the answers a user waits for (a deal, a
// refusal, a message, the report's end) are also told in words ("Position opened: EUR/USD 0.1 lot
// at 1.3000"), and the report's lines are kept as rows.
//
// The session reads the socket from the GUI thread's event loop (a socket notifier); nothing here
// blocks longer than the connect to the loopback server.
#pragma once

#include "common_data/ids/TextScrambler.h"

#include <QByteArray>
#include <QObject>
#include <QString>

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QSocketNotifier;

namespace IdsClient {
class Client;
struct Message;
} // namespace IdsClient

namespace standin {

// One instrument of the server's list (kind 41 "InstrItem").
struct GameInstrument {
    int id = 0;
    QString baseCurrency;
    QString quoteCurrency;
    QString alias;
    int sortId = 0;
    // Prices travel in points: the price times the divider (10000 for EUR/USD, 100 for USD/JPY).
    int divider = 10000;

    // The name the instrument strip shows: the alias, or "EUR/USD".
    QString Name() const;
    // Digits after the point of the instrument's prices.
    int Decimals() const;
};

// One line of the trading report (packet 203), as the dealing window shows it. What a line does
// to the deposit is its profit less its commission: an opening is charged its commission (a
// positive commission), a payback returns it (a negative one), a close books its profit.
struct ReportRow {
    QString deal;       // what happened ("New trade", "Close position", "Change balance")
    QString instrument; // "EUR/USD"; empty for a balance line
    double lots = 0;    // lots of a deal line; the amount of a balance line
    double price = 0;
    int decimals = 4;
    double profit = 0;  // the line's amount: the realised profit of a close
    bool balance = false;
    double commission = 0;
    double deposit = 0; // the deposit after the line was booked

    bool operator==(const ReportRow&) const = default;
};

// The account of the server's login answers (kind 2 document).
struct GameAccount {
    QString login;
    QString serverLogin; // the login as the server read it ("LoginName")
    double deposit = 0;
    std::vector<GameInstrument> instruments;
};

// The parts of a kind-41 instrument document and a kind-2 account document that the stand-in uses;
// a damaged document gives what could be read (no instrument, deposit 0).
std::vector<GameInstrument> parseInstruments(const QString& xml);
std::optional<double> parseDeposit(const QString& xml);
QString parseLoginName(const QString& xml);

// One line for the request log of a server answer; empty for the answers the log leaves out.
QByteArray describeAnswer(const IdsClient::Message& message);
// The rows of a report-lines packet (203): the request's id, then 85-byte lines each followed by
// its text. Instruments are named from the list when it holds the pair. A line cut short ends the
// rows.
std::vector<ReportRow> parseReportLines(const QByteArray& body, const std::vector<GameInstrument>& instruments);

class GameModeSession : public QObject {
public:
    struct Callbacks {
        // The server accepted the login and sent its account (after 207).
        std::function<void(const GameAccount&)> loggedIn;
        // The connection is up (true) or has closed (false, also when the server closed it).
        std::function<void(bool)> connectionChanged;
        // One line per answer of the server after the login.
        std::function<void(const QByteArray&)> log;
        // An answer the user waits for, in words.
        std::function<void(const QString&)> said;
    };

    GameModeSession(const Packet::ScramblerKey& key, Callbacks callbacks);
    ~GameModeSession() override;

    // Connects and sends the login; false when the server cannot be reached.
    bool Start(const QString& host, int port, const QString& login, const QString& password);
    // Closes the connection (the server ends the session when its peer goes); reports the close.
    void Stop();
    bool IsConnected() const;
    bool IsLoggedIn() const { return m_loggedIn; }
    const GameAccount& Account() const { return m_account; }
    // The open positions: one per instrument, as the server keeps them.
    int OpenPositions() const { return int(m_open.size()); }
    // One open position: the instrument as the list names it ("EUR/USD") and its lots.
    struct OpenPosition {
        QString instrument;
        double lots = 0;

        bool operator==(const OpenPosition&) const = default;
    };
    // The open positions, the one traded last at the end.
    std::vector<OpenPosition> Positions() const;
    // The rows of the last whole report (its end, 199, received), and how many reports came.
    const std::vector<ReportRow>& Report() const { return m_report; }
    int ReportCount() const { return m_reportCount; }
    // The instrument of the list with that id; null when there is none.
    const GameInstrument* Instrument(int id) const;

    // A trade: asks the price of the instrument named ("EUR/USD"; when empty EUR/USD or the
    // first instrument), then opens 0.1 lot at the offered price. False when the server lists no
    // such instrument.
    bool Open(const QString& instrument = QString());
    // Asks the price of the instrument traded last, then closes its whole position; false when
    // there is no open position.
    bool CloseLast();
    // The same for the position of the instrument named ("EUR/USD"); false when it has none.
    bool Close(const QString& instrument);
    // Asks the report of the whole history (198, 203, 199).
    bool AskReport();

    // A generated login for a new game account: "game" and eight random digits.
    static QString GenerateLogin();

private:
    enum class Pending { None, Open, Close };
    struct Position {
        int instrument = 0;
        int64_t lot = 0;
    };
    // A price asked for a deal to follow, or a deal sent (174 or 176) that waits for its answer.
    struct Request {
        Pending kind = Pending::None;
        Position position;
    };

    // The instrument of the list that a name means ("EUR/USD", or the pair of currencies).
    const GameInstrument* Named(const QString& name) const;
    // Asks the price of the instrument for a deal of that kind.
    bool AskPrice(Pending kind, int instrument);
    // The oldest request of the list for the instrument; end() when there is none.
    static std::deque<Request>::iterator Oldest(std::deque<Request>& requests, int instrument);
    // The price answer: the deal asked for it goes out.
    void Priced(int instrument, float points);
    // The server refused a deal of that request type: the positions are as they were before it.
    void Refused(uint8_t requestType);

    void ReadAnswers();
    void Handle(const IdsClient::Message& message);
    // What the answer tells a user; empty for the answers that only the log keeps.
    QString Words(const IdsClient::Message& message) const;
    void Closed();

    Callbacks m_callbacks;
    std::unique_ptr<IdsClient::Client> m_client;
    std::unique_ptr<QSocketNotifier> m_notifier;
    bool m_loggedIn = false;
    GameAccount m_account;
    // The prices asked, and the deals sent, each waiting for its answer, oldest first.
    std::deque<Request> m_asked;
    std::deque<Request> m_sent;
    // As the deals sent leave them; the position traded last at the end.
    std::vector<Position> m_open;
    // The report arriving (between 198 and 199) and the last whole one.
    std::vector<ReportRow> m_reportArriving;
    std::vector<ReportRow> m_report;
    int m_reportCount = 0;
    double m_reportDeposit = 0;
};

} // namespace standin
