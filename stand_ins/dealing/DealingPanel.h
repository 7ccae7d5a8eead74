// What the dealing window stand-in ("DealingModern") shows in its frame, as plain Qt widgets: the
// account, its deposit, its open positions, the last answer in words and the rows of the last
// trading report, newest first, each with its commission, its profit and the deposit after it.
// The lines sit left of the report table, which is as tall as its rows; they take the width their
// longest text needs, up to a third of the panel, and wrap beyond it; when the frame is smaller the
// whole panel scrolls. A trial run
// thus shows what the demo partner does when the main window trades, closes a position or asks
// the report, in game mode and outside it.
#pragma once

#include "GameModeSession.h"

#include <QString>
#include <QStringList>
#include <QWidget>

#include <vector>

class QFormLayout;
class QLabel;
class QResizeEvent;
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

    // The headers of the report table, and the cells of one row in their order: the commission
    // as the deposit books it (an opening's is negative, a payback's positive).
    static QStringList ReportHeaders();
    static QStringList ReportCells(const ReportRow& row);
    // The rows as lines of text, newest first ("New trade, EUR/USD, 0.1 lot at 1.3000, commission
    // -0.40, profit 0.00, deposit 4999.60").
    static QString ReportText(const std::vector<ReportRow>& rows);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void FitReportToRows();
    // The lines' column as wide as its longest text, up to a third of the panel.
    void FitLines();

    Content m_content;
    QWidget* m_lines;
    QFormLayout* m_form;
    QLabel* m_title;
    QLabel* m_account;
    QLabel* m_deposit;
    QLabel* m_openPositions;
    QLabel* m_lastAnswer;
    QLabel* m_reportState;
    QTableWidget* m_report;
};

} // namespace standin
