/*
 * Shows the positions its source function returns as a table of instrument and lots, and closes
 * one on activation through the close function. Refresh rereads the source and rebuilds the rows
 * only when the list differs from the one shown, keeping the current row on the same instrument.
 * Close hands the row's instrument to the close function and schedules a Refresh after
 * kAfterCloseMs. FitToRows sets the table's height to at most kRowsShown rows.
 */
#include "stand_ins/tables/OpenPositions.h"

#include "stand_ins/StandInMessages.h"

#include <QHeaderView>
#include <QLabel>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace standin {

namespace {

// Rows shown before the list scrolls.
constexpr int kRowsShown = 5;
// The close's answer comes back from the game server: the list is read again soon after.
constexpr int kAfterCloseMs = 400;

} // namespace

OpenPositionsView::OpenPositionsView(std::function<Positions()> source, std::function<void(const QString&)> close,
                                     QWidget* parent)
    : QWidget(parent), m_source(std::move(source)), m_close(std::move(close))
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    m_caption = new QLabel(this);
    m_caption->setWordWrap(true);
    column->addWidget(m_caption);
    m_table = new QTableWidget(0, 2, this);
    m_table->setAccessibleName(QStringLiteral("Open positions"));
    m_table->setAccessibleDescription(QString::fromLatin1(STANDIN_ACCESSIBLE_MARK)
                                      + QStringLiteral(": Double-click a position, or press Return on it, to close it"));
    m_table->setHorizontalHeaderLabels({QStringLiteral("Instrument"), QStringLiteral("Lots")});
    m_table->horizontalHeader()->setStretchLastSection(true);
    m_table->verticalHeader()->hide();
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    m_table->setTabKeyNavigation(false);
    m_table->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    column->addWidget(m_table);
    // A double click, or Return on a row.
    connect(m_table, &QTableWidget::activated, this, [this](const QModelIndex& index) { Close(index.row()); });
    Refresh();
}

void OpenPositionsView::Refresh()
{
    const Positions positions = m_source ? m_source() : Positions();
    // Once a list has been read, an unchanged one leaves the rows, current row and caption
    // untouched.
    if (m_read && positions == m_shown)
        return;
    m_read = true;
    const int current = m_table->currentRow();
    // The current row's instrument is read from the previous list before m_shown is replaced, so
    // the selection can follow it to its new row.
    const QString kept = current >= 0 && current < int(m_shown.size()) ? m_shown[size_t(current)].first : QString();
    m_shown = positions;
    m_caption->setText(positions.empty()
                           ? QStringLiteral("Open positions: none")
                           : QStringLiteral("Open positions: double-click one, or press Return on its row, to close it"));
    m_table->setRowCount(int(positions.size()));
    int keep = -1;
    for (int row = 0; row < int(positions.size()); ++row) {
        const auto& [instrument, lots] = positions[size_t(row)];
        m_table->setItem(row, 0, new QTableWidgetItem(instrument));
        auto* amount = new QTableWidgetItem(QString::number(lots, 'g', 6));
        amount->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        m_table->setItem(row, 1, amount);
        // If an instrument appears more than once, the last matching row becomes current.
        if (instrument == kept)
            keep = row;
    }
    // Without the kept instrument, row 0 becomes current only while the table has focus.
    if (keep >= 0)
        m_table->setCurrentCell(keep, 0);
    else if (!positions.empty() && m_table->hasFocus())
        m_table->setCurrentCell(0, 0);
    FitToRows();
}

void OpenPositionsView::Close(int row)
{
    // A row outside the shown list, or no close function, does nothing.
    if (row < 0 || row >= int(m_shown.size()) || !m_close)
        return;
    m_close(m_shown[size_t(row)].first);
    // The closed position leaves the table only once the source stops returning it.
    QTimer::singleShot(kAfterCloseMs, this, [this] { Refresh(); });
}

void OpenPositionsView::FitToRows()
{
    m_table->resizeRowsToContents();
    const int rows = std::min(m_table->rowCount(), kRowsShown);
    // Row 0's height stands for every row: with 8 positions the height counts 5 rows and the rest
    // scroll.
    int height = m_table->horizontalHeader()->sizeHint().height() + 2 * m_table->frameWidth();
    // An empty list keeps the room of one row, under its headers.
    height += rows > 0 ? rows * m_table->rowHeight(0) : m_table->verticalHeader()->defaultSectionSize();
    m_table->setFixedHeight(height);
}

} // namespace standin
