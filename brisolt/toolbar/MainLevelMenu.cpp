#include "brisolt/toolbar/MainLevelMenu.h"

#include "brisolt/BrisoltMessages.h"
#include "brisolt/toolbar/ToolBarHost.h"
#include "common_data/fonts/FontModel.h"

#include <QActionGroup>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QStringList>
#include <QStyleOptionMenuItem>
#include <QWidgetAction>

namespace MainGui {

namespace {

constexpr int kFontNumber = 53;
constexpr int kFontLabel = 54;

// Labels only show: the mouse belongs to the menu.
QLabel* passiveLabel(QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setMouseTracking(true);
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    return label;
}

} // namespace

void MainLevelMenu::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QRect frame(0, 0, width() - 1, height() - 1);
    painter.fillRect(frame, Qt::white);
    painter.setPen(palette().color(QPalette::Dark));
    painter.drawRect(frame);
    for (QAction* action : actions()) {
        QStyleOptionMenuItem option;
        initStyleOption(&option, action);
        option.rect = actionGeometry(action);
        // The row's widget shows the texts: only the highlight is the style's.
        option.text.clear();
        option.icon = QIcon();
        style()->drawControl(QStyle::CE_MenuItem, &option, &painter, this);
    }
}

LevelRowWords levelRowWords(const QString& rowText)
{
    const qsizetype at = rowText.indexOf(QLatin1String("%1"));
    if (at < 0)
        return {QString(), rowText.trimmed()};
    return {rowText.left(at).trimmed(), rowText.mid(at + 2).trimmed()};
}

QString levelRowName(const QString& rowText, const QString& number)
{
    const LevelRowWords words = levelRowWords(rowText);
    return QStringList {words.before, number, words.after}.join(QLatin1Char(' ')).simplified();
}

MainLevelMenuItem::MainLevelMenuItem(brisolt::ToolBarHost& host, const QString& iconPath, const QString& number,
                                     const QString& rowText, const QString& hintIconPath, const QString& description,
                                     QWidgetAction* action, QMenu* menu)
    : QWidget(nullptr), m_action(action), m_menu(menu)
{
    setMouseTracking(true);
    setFixedHeight(37);
    setAccessibleName(levelRowName(rowText, number));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(3, 0, 5, 0);

    QLabel* icon = passiveLabel(this);
    icon->setPixmap(QPixmap(iconPath));
    layout->addWidget(icon);
    layout->addSpacing(8);

    // The word "Level" stands where the language puts it: after the number ("1 Level") or before
    // it ("Уровень 1").
    const LevelRowWords words = levelRowWords(rowText);
    auto addWord = [&](const QString& text) {
        if (text.isEmpty())
            return;
        QLabel* textLabel = passiveLabel(this);
        textLabel->setObjectName(QStringLiteral("levelLabel"));
        textLabel->setText(text);
        textLabel->setFont(host.Font(kFontLabel));
        textLabel->setAlignment(Qt::AlignTop);
        textLabel->setContentsMargins(0, 10, 0, 0);
        layout->addWidget(textLabel);
    };
    addWord(words.before);

    QLabel* numberLabel = passiveLabel(this);
    numberLabel->setObjectName(QStringLiteral("levelNumber"));
    numberLabel->setText(number);
    numberLabel->setFont(host.Font(kFontNumber));
    numberLabel->setAlignment(Qt::AlignTop);
    numberLabel->setContentsMargins(0, 1, 0, 0);
    layout->addWidget(numberLabel);

    addWord(words.after);

    // The hint keeps its tooltip: only it takes the mouse's hover, clicks still pass to the menu.
    auto* hint = new QLabel(this);
    hint->setObjectName(QStringLiteral("levelHint"));
    hint->setMouseTracking(true);
    hint->setPixmap(QPixmap(hintIconPath));
    hint->setToolTip(description);
    layout->addWidget(hint);

    QPalette palette = this->palette();
    palette.setBrush(QPalette::Window, Qt::transparent);
    setPalette(palette);
}

void MainLevelMenuItem::paintEvent(QPaintEvent*)
{
}

QWidgetAction* AddLevelMenuItem(brisolt::ToolBarHost& host, int level, const QString& iconPath, const QString& number,
                                const QString& rowText, const QString& hintIconPath, const QString& description,
                                QActionGroup* group, QMenu* menu)
{
    auto* action = new QWidgetAction(menu);
    action->setDefaultWidget(new MainLevelMenuItem(host, iconPath, number, rowText, hintIconPath, description, action, menu));
    action->setData(level);
    action->setText(levelRowName(rowText, number));
    if (group)
        group->addAction(action);
    menu->addAction(action);
    return action;
}

} // namespace MainGui
