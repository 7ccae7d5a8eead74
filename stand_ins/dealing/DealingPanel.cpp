#include "DealingPanel.h"

#include "GameModeDealing.h"
#include "stand_ins/StandInMessages.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QScrollArea>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace standin {

namespace {

constexpr int kAccountNameOffset = 8;
const QString kNone = QStringLiteral("none");
// A text the server sends can be long: the panel shows its beginning.
constexpr int kLongestAnswer = 240;
constexpr int kReportColumns = 7;
const char* const kReportHeaders[kReportColumns] = {"Deal", "Instrument", "Lots", "Price", "Commission", "Profit", "Deposit"};
// The lines take at most this share of the panel's width beside the report.
constexpr int kLinesShare = 3;
// Room a label's text keeps beyond its advance (rounding, the label's own margins).
constexpr int kTextSlack = 6;
// The columns of figures, right-aligned.
constexpr int kFirstFigureColumn = 2;

QString money(double value)
{
    // No "-0.00" for a payback of nothing.
    return QString::number(value == 0 ? 0.0 : value, 'f', 2);
}

QLabel* addLine(QFormLayout* form, const QString& caption)
{
    auto* value = new QLabel;
    // What the server sends is shown as it came, never as markup.
    value->setTextFormat(Qt::PlainText);
    value->setWordWrap(true);
    value->setTextInteractionFlags(Qt::TextSelectableByMouse);
    value->setProperty("caption", caption);
    form->addRow(caption + QLatin1Char(':'), value);
    return value;
}

} // namespace

DealingPanel::Content DealingPanel::From(const GameModeDealing& gameMode, const QByteArray& accountRecord,
                                         const QString& ownAnswer)
{
    if (const auto game = gameMode.Current()) {
        QString answer = game->lastAnswer.isEmpty() ? kNone : game->lastAnswer;
        if (answer.size() > kLongestAnswer)
            answer = answer.left(kLongestAnswer) + QChar(0x2026);
        return {QStringLiteral("%1 (game mode, level %2)").arg(game->login).arg(game->level),
                QString::number(game->deposit, 'f', 2), QString::number(game->openPositions), answer, game->report};
    }
    const QByteArray name = accountRecord.size() > kAccountNameOffset
        ? QByteArray(accountRecord.constData() + kAccountNameOffset,
                     qsizetype(qstrnlen(accountRecord.constData() + kAccountNameOffset, size_t(accountRecord.size() - kAccountNameOffset))))
        : QByteArray();
    if (name.isEmpty())
        return {QStringLiteral("No account"), kNone, kNone, kNone, {}};
    // The stand-in's own accounts deal nowhere: only game mode books deals, on the game server.
    return {QString::fromLatin1(name), QStringLiteral("not known (no deals outside game mode)"), QStringLiteral("0"),
            ownAnswer.isEmpty() ? kNone : ownAnswer, {}};
}

QStringList DealingPanel::ReportHeaders()
{
    QStringList headers;
    for (const char* header : kReportHeaders)
        headers << QString::fromLatin1(header);
    return headers;
}

QStringList DealingPanel::ReportCells(const ReportRow& row)
{
    if (row.balance)
        return {row.deal, QString(), QString(), QString(), QString(), money(row.lots), money(row.deposit)};
    return {row.deal,
            row.instrument,
            QString::number(row.lots, 'g', 6),
            QString::number(row.price, 'f', row.decimals),
            money(-row.commission),
            money(row.profit),
            money(row.deposit)};
}

QString DealingPanel::ReportText(const std::vector<ReportRow>& rows)
{
    QStringList lines;
    for (auto row = rows.rbegin(); row != rows.rend(); ++row) {
        const QStringList cells = ReportCells(*row);
        QString line = cells[0].isEmpty() ? QStringLiteral("(no text)") : cells[0];
        if (!row->balance)
            line += QStringLiteral(", %1, %2 lot at %3, commission %4").arg(cells[1], cells[2], cells[3], cells[4]);
        line += QStringLiteral(", %1 %2, deposit %3").arg(row->balance ? QStringLiteral("amount") : QStringLiteral("profit"),
                                                         cells[5], cells[6]);
        lines << line;
    }
    return lines.join(QLatin1Char('\n'));
}

DealingPanel::DealingPanel(QWidget* parent) : QWidget(parent)
{
    setAccessibleName(QStringLiteral("Dealing (stand-in)"));
    setAccessibleDescription(QString::fromLatin1(STANDIN_ACCESSIBLE_MARK));
    setAutoFillBackground(true);
    // A frame shorter than the panel scrolls it whole: the table keeps the height of its rows.
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    // It takes the keyboard (arrows scroll the panel): a screen reader reads what it is.
    scroll->setAccessibleName(QStringLiteral("Dealing panel"));
    outer->addWidget(scroll);
    auto* content = new QWidget(scroll);
    scroll->setWidget(content);
    // The account's lines on the left, the report on the right: a frame as low as the Home
    // desktop's top row shows a report of several rows without scrolling.
    auto* row = new QHBoxLayout(content);
    auto* lines = new QWidget(content);
    m_lines = lines;
    auto* column = new QVBoxLayout(lines);
    column->setContentsMargins(0, 0, 0, 0);
    auto* form = new QFormLayout;
    m_form = form;
    form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    auto* title = new QLabel(QStringLiteral("Dealing stand-in"));
    m_title = title;
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    form->addRow(title);
    m_account = addLine(form, QStringLiteral("Account"));
    m_deposit = addLine(form, QStringLiteral("Deposit"));
    m_openPositions = addLine(form, QStringLiteral("Open positions"));
    m_lastAnswer = addLine(form, QStringLiteral("Last answer"));
    m_reportState = addLine(form, QStringLiteral("Report"));
    column->addLayout(form);
    column->addStretch(1);
    row->addWidget(lines, 0, Qt::AlignTop);

    auto* reportColumn = new QVBoxLayout;
    row->addLayout(reportColumn, 1);
    m_report = new QTableWidget(0, kReportColumns, content);
    m_report->setAccessibleName(QStringLiteral("Trading report"));
    m_report->setHorizontalHeaderLabels(ReportHeaders());
    // The columns sit side by side at the width of their texts; what is left stays on the right.
    m_report->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    m_report->horizontalHeader()->setStretchLastSection(false);
    m_report->verticalHeader()->hide();
    m_report->verticalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    m_report->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_report->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_report->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_report->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_report->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Tab leaves the table for the next control instead of walking its cells.
    m_report->setTabKeyNavigation(false);
    reportColumn->addWidget(m_report);
    reportColumn->addStretch(1);
    Show({QStringLiteral("No account"), kNone, kNone, kNone, {}});
    FitReportToRows();
}

void DealingPanel::Show(const Content& content)
{
    const bool reportChanged = content.report != m_content.report || m_report->rowCount() != int(content.report.size());
    m_content = content;
    const QString reportState = content.report.empty() ? QStringLiteral("no lines (Report asks the game server)")
        : content.report.size() == 1                       ? QStringLiteral("1 line")
                                                           : QStringLiteral("%1 lines").arg(content.report.size());
    const std::pair<QLabel*, const QString*> lines[] = {
        {m_account, &content.account}, {m_deposit, &content.deposit}, {m_openPositions, &content.openPositions},
        {m_lastAnswer, &content.lastAnswer}, {m_reportState, &reportState}};
    for (const auto& [label, text] : lines) {
        label->setText(*text);
        // A screen reader reads each line with its caption.
        label->setAccessibleName(label->property("caption").toString() + QStringLiteral(": ") + *text);
    }
    FitLines();
    if (!reportChanged)
        return;
    // The newest line first: the deal just made is the top row.
    const int rows = int(content.report.size());
    m_report->setRowCount(rows);
    for (int row = 0; row < rows; ++row) {
        const QStringList texts = ReportCells(content.report[size_t(rows - 1 - row)]);
        for (int column = 0; column < kReportColumns; ++column) {
            auto* item = new QTableWidgetItem(texts[column]);
            if (column >= kFirstFigureColumn)
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            m_report->setItem(row, column, item);
        }
    }
    FitReportToRows();
}

void DealingPanel::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    FitLines();
}

void DealingPanel::FitLines()
{
    // Captions and texts unwrapped: the caption column, the spacing, the longest text.
    int captions = 0;
    int texts = 0;
    for (QLabel* field : {m_account, m_deposit, m_openPositions, m_lastAnswer, m_reportState}) {
        if (QWidget* caption = m_form->labelForField(field))
            captions = std::max(captions, caption->sizeHint().width());
        for (const QString& line : field->text().split(QLatin1Char('\n')))
            texts = std::max(texts, field->fontMetrics().horizontalAdvance(line) + 2 * field->margin() + kTextSlack);
    }
    const int spacing = std::max(0, m_form->horizontalSpacing());
    const int needed = std::max(m_title->sizeHint().width(), captions + spacing + texts);
    // Up to a third of the panel, yet never narrower than the captions with a little text.
    const int floor = captions + spacing + fontMetrics().averageCharWidth() * 12;
    const int width = std::min(needed, std::max(floor, this->width() / kLinesShare));
    if (m_lines->width() != width || m_lines->minimumWidth() != width)
        m_lines->setFixedWidth(width);
    // The rows' heights follow the wrapped texts at the new width.
    m_form->invalidate();
}

void DealingPanel::FitReportToRows()
{
    // The table never scrolls itself: it is as large as its cells, and the panel scrolls.
    m_report->resizeColumnsToContents();
    m_report->resizeRowsToContents();
    int height = m_report->horizontalHeader()->sizeHint().height() + 2 * m_report->frameWidth();
    for (int row = 0; row < m_report->rowCount(); ++row)
        height += m_report->rowHeight(row);
    m_report->setFixedHeight(height);
    m_report->setMinimumWidth(m_report->horizontalHeader()->length() + 2 * m_report->frameWidth());
}

} // namespace standin
