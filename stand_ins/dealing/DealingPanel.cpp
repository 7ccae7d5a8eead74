#include "DealingPanel.h"

#include "GameModeDealing.h"
#include "stand_ins/StandInMessages.h"

#include <QFormLayout>
#include <QHeaderView>
#include <QLabel>
#include <QTableWidget>
#include <QVBoxLayout>

namespace standin {

namespace {

constexpr int kAccountNameOffset = 8;
const QString kNone = QStringLiteral("none");
// A text the server sends can be long: the panel shows its beginning.
constexpr int kLongestAnswer = 240;
constexpr int kReportColumns = 5;
const char* const kReportHeaders[kReportColumns] = {"Deal", "Instrument", "Lots", "Price", "Profit"};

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

// The cells of one report row, in the order of the headers.
QStringList cells(const ReportRow& row)
{
    if (row.balance)
        return {row.deal, QString(), QString(), QString(), QString::number(row.lots, 'f', 2)};
    return {row.deal, row.instrument, QString::number(row.lots, 'g', 6), QString::number(row.price, 'f', row.decimals),
            QString::number(row.profit, 'f', 2)};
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

DealingPanel::DealingPanel(QWidget* parent) : QWidget(parent)
{
    setAccessibleName(QStringLiteral("Dealing (stand-in)"));
    setAccessibleDescription(QString::fromLatin1(STANDIN_ACCESSIBLE_MARK));
    setAutoFillBackground(true);
    auto* column = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    auto* title = new QLabel(QStringLiteral("Dealing stand-in"));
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

    m_report = new QTableWidget(0, kReportColumns, this);
    m_report->setAccessibleName(QStringLiteral("Trading report"));
    QStringList headers;
    for (const char* header : kReportHeaders)
        headers << QString::fromLatin1(header);
    m_report->setHorizontalHeaderLabels(headers);
    m_report->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    m_report->horizontalHeader()->setStretchLastSection(true);
    m_report->verticalHeader()->hide();
    m_report->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_report->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Tab leaves the table for the next control instead of walking its cells.
    m_report->setTabKeyNavigation(false);
    column->addWidget(m_report, 1);
    Show({QStringLiteral("No account"), kNone, kNone, kNone, {}});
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
    if (!reportChanged)
        return;
    m_report->setRowCount(int(content.report.size()));
    for (int row = 0; row < int(content.report.size()); ++row) {
        const QStringList texts = cells(content.report[size_t(row)]);
        for (int column = 0; column < kReportColumns; ++column) {
            auto* item = new QTableWidgetItem(texts[column]);
            if (column >= 2)
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            m_report->setItem(row, column, item);
        }
    }
}

} // namespace standin
