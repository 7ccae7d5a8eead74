// The trade table's list of open positions: each position of the account the dealing stand-in
// holds, with its instrument and lots, read through the source (the tables stand-in asks the
// dealing stand-in over the bus, STANDIN_DEALING_POSITIONS). A double click on a row, or Return on
// it, closes that position through the close callback (16015 with the close flag and the
// instrument, to the dealing stand-in, which closes it on the game server). At trader level 5,
// where the tool bar's "Close Position" is off, this is where positions are closed.
#pragma once

#include <QString>
#include <QWidget>

#include <functional>
#include <utility>
#include <vector>

class QLabel;
class QTableWidget;

namespace standin {

class OpenPositionsView : public QWidget {
public:
    // Instrument ("EUR/USD") and lots of each open position, the one traded last at the end.
    using Positions = std::vector<std::pair<QString, double>>;

    OpenPositionsView(std::function<Positions()> source, std::function<void(const QString&)> close,
                      QWidget* parent = nullptr);

    // Reads the positions again; the keyboard stays on the row of the same instrument.
    void Refresh();
    const Positions& Shown() const { return m_shown; }

private:
    void Close(int row);
    // The table as tall as its rows, up to a few; more scroll.
    void FitToRows();

    std::function<Positions()> m_source;
    std::function<void(const QString&)> m_close;
    QLabel* m_caption;
    QTableWidget* m_table;
    Positions m_shown;
    bool m_read = false;
};

} // namespace standin
