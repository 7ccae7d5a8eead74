// The dealing stand-in in game mode, as the outside dealing component behaves there: a login
// without registration asks the core for game mode (3188); when game mode comes on ("Quillmar Game
// Mode" 1001) it logs a generated account in to the game server named by the event's record, with
// the scrambler key of the game module's settings document, reports the servers the transport
// would reach there (dealer, real time, history, news: all the game server, named by its address)
// as connected (3578) and sets the account (16002) at the level the user chose. The main window's trading requests
// (16015; the instrument named in the request's text, EUR/USD when it is empty) and the report
// (16050 with 5) then run on the server. Logout or exit closes the connection; game mode off
// (1002) ends the game account.
#pragma once

#include "GameModeSession.h"

#include "common_data/Instruments.h"

#include <QByteArray>
#include <QObject>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

struct FXEvent;

namespace standin {

class GameModeDealing {
public:
    // What the game mode needs of the dealing stand-in and of the bus.
    struct Host {
        // Sends a message to the core (3188, 3189) and answers its result.
        std::function<int(int id, intptr_t first, intptr_t second)> sendToCore;
        // Sends a message to the main window (3578); nothing when there is none.
        std::function<void(int id, intptr_t first, intptr_t second)> sendToMainWindow;
        // Fires "DealingEvent" 16002 with the 312-byte account record.
        std::function<void(const QByteArray& record)> accountSet;
        // Fires "DealingEvent" 16003 with the record of the account that ended.
        std::function<void(const QByteArray& record)> accountReset;
        // The instrument list the stand-in answers with (16026/16027); empty restores its own.
        std::function<void(const std::vector<DealingRecord>&)> setInstruments;
        // The path of the game module's settings document ("Tamveld.cfg").
        std::function<QString()> settingsPath;
        // Game mode was refused or its server could not be reached: no game account comes.
        std::function<void()> failed;
        // One line for the request log: id and detail.
        std::function<void(int id, const QByteArray& detail)> log;
        // What Summary() gives has changed: an account came or ended, or the server answered.
        std::function<void()> changed;
        // An answer in words, as the panel's last answer shows it; report: the rows when the
        // answer is a report's end, else null.
        std::function<void(const QString& words, const std::vector<ReportRow>* report)> answered;
    };

    // The game account as the eye sees it.
    struct Summary {
        QString login;
        int level = 1;
        double deposit = 0;
        int openPositions = 0;
        // The last answer in words ("Position opened: EUR/USD 0.1 lot at 1.3000"), empty before
        // the first one after the login.
        QString lastAnswer;
        // The rows of the last report.
        std::vector<ReportRow> report;
    };

    explicit GameModeDealing(Host host);
    ~GameModeDealing();

    // LoginWithoutRegistration (level 1 to 5): asks the core for game mode.
    void RequestGameMode(int level);
    // A "Quillmar Game Mode" event; false for other events.
    bool OnEvent(const FXEvent* event);
    // 16015 with the 44-byte trading request: true when it was run in game mode. A close names
    // the position's instrument in the request's text, or closes the position traded last.
    bool Trade(intptr_t request);
    // A request the stand-in does not carry out in game mode (16014, 16048): told in words.
    bool Decline(const QString& words);
    // 16050 with the dialog code: true when it was run in game mode (code 5, the report).
    bool Dialog(int code);
    // 16024 and exit: the game account logs out and game mode is switched off.
    bool Logout();
    // The login form's cancel while game mode starts: game mode goes off and the waiting login
    // fails. False when no game login waits.
    bool CancelRequest();
    // The main window closes: the connection ends without switching the mode.
    void Exit();
    bool IsActive() const { return m_session && m_session->IsConnected(); }
    // The game account while one is set.
    std::optional<Summary> Current() const;
    // Its open positions (none without a game account), the one traded last at the end.
    std::vector<GameModeSession::OpenPosition> Positions() const;
    // The trader level changed (3571) while the game account is set: its record and summary
    // carry the new level.
    void LevelChanged(int level);
    // What the game account does, for the eye: account, deposit, open positions, last answer.
    QString Describe() const;
    // The record of the game account (16002), empty while there is none.
    const QByteArray& AccountRecord() const { return m_record; }

    // A 3578 record: the server key, state, sub-state 0, the server text.
    static QByteArray ConnectionStateRecord(int server, int state, const QString& text);
    // The account record of a game account: key word 1, id, login at byte 8, level at byte 300.
    static QByteArray GameAccountRecord(int32_t id, const QString& login, int32_t level);
    // The instrument records of the server's list, for the stand-in's answers.
    static std::vector<DealingRecord> InstrumentRecords(const std::vector<GameInstrument>& instruments);

private:
    // Connects from the event loop; a server not listening yet is tried again a few times.
    void Connect(const QByteArray& serverRecord, int attempts);
    void ConnectionChanged(bool connected);
    void LoggedIn(const GameAccount& account);
    void EndAccount();
    void Say(const QString& words, const std::vector<ReportRow>* report = nullptr);

    Host m_host;
    int m_level = 1;
    bool m_requested = false;
    std::unique_ptr<GameModeSession> m_session;
    QByteArray m_record;
    QString m_lastAnswer;
    // What the status bar names the game server by: its address and port.
    QString m_serverText;
    // The reports of the session already told.
    int m_reportsSeen = 0;
    QObject m_context;
};

} // namespace standin
