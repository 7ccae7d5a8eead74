// What the dealing window stand-in ("DealingModern") shows in its frame, as plain Qt widgets: the
// account, its deposit, its open positions, the last answer in words and the rows of the last
// trading report. A trial run thus shows what the demo partner does when the main window trades,
// closes a position or asks the report, in game mode and outside it.
#pragma once

#include "GameModeSession.h"

#include <QString>
#include <QWidget>

#include <vector>

class QLabel;
class QTableWidget;

namespace standin {

class GameModeDealing;

class DealingPanel : public QWidget {
public:
    // The four lines of the panel and the report's rows, as the user reads them.
    struct Content {
        QString account;
        QString deposit;
        QString openPositions;
        QString lastAnswer;
        std::vector<ReportRow> report;

        bool operator==(const Content&) const = default;
    };

    // The content of a game account while game mode holds one; otherwise that of the stand-in's
    // own account (the 312-byte record of the account last set, name at byte 8), which deals
    // nowhere, with the stand-in's own last answer; "No account" when there is none.
    static Content From(const GameModeDealing& gameMode, const QByteArray& accountRecord, const QString& ownAnswer = {});

    explicit DealingPanel(QWidget* parent = nullptr);

    void Show(const Content& content);
    const Content& Shown() const { return m_content; }

private:
    Content m_content;
    QLabel* m_account;
    QLabel* m_deposit;
    QLabel* m_openPositions;
    QLabel* m_lastAnswer;
    QLabel* m_reportState;
    QTableWidget* m_report;
};

} // namespace standin
