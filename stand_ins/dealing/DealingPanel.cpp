#include "DealingPanel.h"

#include "GameModeDealing.h"
#include "stand_ins/StandInMessages.h"

#include <QFormLayout>
#include <QLabel>

namespace standin {

namespace {

constexpr int kAccountNameOffset = 8;
const QString kNone = QStringLiteral("none");
// A document the server sends can be long: the panel shows its beginning.
constexpr int kLongestAnswer = 240;

QLabel* addLine(QFormLayout* form, const QString& caption)
{
    auto* value = new QLabel;
    // The server's documents are XML: shown as they came, never as markup.
    value->setTextFormat(Qt::PlainText);
    value->setWordWrap(true);
    value->setTextInteractionFlags(Qt::TextSelectableByMouse);
    value->setProperty("caption", caption);
    form->addRow(caption + QLatin1Char(':'), value);
    return value;
}

} // namespace

DealingPanel::Content DealingPanel::From(const GameModeDealing& gameMode, const QByteArray& accountRecord)
{
    if (const auto game = gameMode.Current()) {
        QString answer = game->lastAnswer.isEmpty() ? kNone : QString::fromUtf8(game->lastAnswer);
        if (answer.size() > kLongestAnswer)
            answer = answer.left(kLongestAnswer) + QChar(0x2026);
        return {QStringLiteral("%1 (game mode, level %2)").arg(game->login).arg(game->level),
                QString::number(game->deposit, 'f', 2), QString::number(game->openPositions), answer};
    }
    const QByteArray name = accountRecord.size() > kAccountNameOffset
        ? QByteArray(accountRecord.constData() + kAccountNameOffset,
                     qsizetype(qstrnlen(accountRecord.constData() + kAccountNameOffset, size_t(accountRecord.size() - kAccountNameOffset))))
        : QByteArray();
    if (name.isEmpty())
        return {QStringLiteral("No account"), kNone, kNone, kNone};
    // The stand-in's own accounts deal nowhere: only game mode books deals, on the game server.
    return {QString::fromLatin1(name), QStringLiteral("not known (no deals outside game mode)"), QStringLiteral("0"), kNone};
}

DealingPanel::DealingPanel(QWidget* parent) : QWidget(parent)
{
    setAccessibleName(QStringLiteral("Dealing (stand-in)"));
    setAccessibleDescription(QString::fromLatin1(STANDIN_ACCESSIBLE_MARK));
    setAutoFillBackground(true);
    auto* form = new QFormLayout(this);
    form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    auto* title = new QLabel(QStringLiteral("Dealing stand-in"));
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    form->addRow(title);
    m_account = addLine(form, QStringLiteral("Account"));
    m_deposit = addLine(form, QStringLiteral("Deposit"));
    m_openPositions = addLine(form, QStringLiteral("Open positions"));
    m_lastAnswer = addLine(form, QStringLiteral("Last answer of the game server"));
    Show({QStringLiteral("No account"), kNone, kNone, kNone});
}

void DealingPanel::Show(const Content& content)
{
    m_content = content;
    const std::pair<QLabel*, const QString*> lines[] = {
        {m_account, &content.account}, {m_deposit, &content.deposit},
        {m_openPositions, &content.openPositions}, {m_lastAnswer, &content.lastAnswer}};
    for (const auto& [label, text] : lines) {
        label->setText(*text);
        // A screen reader reads each line with its caption.
        label->setAccessibleName(label->property("caption").toString() + QStringLiteral(": ") + *text);
    }
}

} // namespace standin
