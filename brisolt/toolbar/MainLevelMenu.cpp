/*
 * Builds the level menu's rows, each a QWidgetAction whose widget lays out a level icon, the words
 * of a translated row text around the level number, and a hint icon that carries the level's
 * description as its tool tip. MainLevelMenu paints the frame and the style's highlight behind
 * each row, and the row widgets paint nothing of their own, so their labels sit on that highlight.
 * AddLevelMenuItem ties the parts together. It creates the widget and stores the level as the
 * action's data. It gives the action the same name the widget reads, and registers a
 * LevelRowAccessible so a screen reader meets a menu item with a plain-text description.
 */
#include "brisolt/toolbar/MainLevelMenu.h"

#include "brisolt/BrisoltMessages.h"
#include "brisolt/toolbar/ToolBarHost.h"
#include "common_data/fonts/FontModel.h"

#include <QAccessible>
#include <QAccessibleInterface>
#include <QActionGroup>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QStringList>
#include <QStyleOptionMenuItem>
#include <QTextDocumentFragment>
#include <QWidgetAction>

namespace MainGui {

namespace {

constexpr int kFontNumber = 53;
constexpr int kFontLabel = 54;

// Without a font model on the host's bus the rows still build with a default QFont; otherwise the
// element code is cast to FontModel's enum and looked up.
QFont menuFont(brisolt::ToolBarHost& host, int code)
{
    if (!Model::GetFontModel(&host.Bus()))
        return QFont();
    return Model::FontModel::GetFont(static_cast<Model::FontModel::ElementCode>(code), true);
}

// Labels only show: the mouse belongs to the menu.
QLabel* passiveLabel(QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setMouseTracking(true);
    // The label never receives presses or moves; they fall through to the row widget, which tracks
    // the mouse itself.
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    return label;
}

// A level row as a screen reader meets it: the menu item Qt offers for a menu's action (its name,
// state, place and press), with the level's description, which the row otherwise shows only as
// the hint icon's tool tip. Registered for the row's action, so that the menu's children are
// these; the accessibility cache deletes it with the action.
class LevelRowAccessible final : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    LevelRowAccessible(QMenu* menu, QAction* action, const QString& description)
        : m_menu(menu), m_action(action), m_description(description)
    {
    }

    // Both pointers are QPointers, so this turns false once the menu or the action is destroyed;
    // every method below that dereferences them checks it or a pointer first.
    bool isValid() const override { return m_menu && m_action; }
    QObject* object() const override { return m_action; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    // The menu's own interface, so the row sits under the menu in the accessibility tree.
    QAccessibleInterface* parent() const override { return QAccessible::queryAccessibleInterface(m_menu); }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QString text(QAccessible::Text kind) const override
    {
        if (!m_action)
            return QString();
        if (kind == QAccessible::Name)
            return m_action->text();
        if (kind == QAccessible::Description)
            return m_description;
        return QString();
    }
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override
    {
        if (!isValid())
            return QRect();
        // actionGeometry is in menu coordinates; shifting by the menu's global origin gives screen
        // coordinates, e.g. a row at (0, 37) in a menu at screen (400, 120) reports (400, 157).
        return m_menu->actionGeometry(m_action).translated(m_menu->mapToGlobal(QPoint(0, 0)));
    }
    QAccessible::Role role() const override { return QAccessible::MenuItem; }
    QAccessible::State state() const override
    {
        QAccessible::State state;
        if (!isValid())
            return state;
        // The row counts as invisible when either the menu or the action is hidden; focus follows
        // the menu's active action, which OnShowLevelMenu sets to the current level's row.
        state.invisible = !m_menu->isVisible() || !m_action->isVisible();
        state.focusable = true;
        state.focused = m_menu->activeAction() == m_action;
        state.disabled = !m_action->isEnabled();
        state.checkable = m_action->isCheckable();
        state.checked = m_action->isChecked();
        return state;
    }
    void* interface_cast(QAccessible::InterfaceType type) override
    {
        // Only the action interface is offered; any other interface type yields null.
        return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this) : nullptr;
    }

    QStringList actionNames() const override { return {pressAction()}; }
    void doAction(const QString& name) override
    {
        // Only the standard press action is accepted, and only on an enabled action; trigger()
        // then fires the action as a click on the row would.
        if (name == pressAction() && m_action && m_action->isEnabled())
            m_action->trigger();
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

private:
    QPointer<QMenu> m_menu;
    QPointer<QAction> m_action;
    const QString m_description;
};

} // namespace

void MainLevelMenu::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // One pixel less than the size, so drawRect's outline stays inside the widget.
    const QRect frame(0, 0, width() - 1, height() - 1);
    painter.fillRect(frame, Qt::white);
    painter.setPen(palette().color(QPalette::Dark));
    painter.drawRect(frame);
    for (QAction* action : actions()) {
        QStyleOptionMenuItem option;
        // Each row gets its own CE_MenuItem, so the style draws the selected row's highlight at
        // that action's geometry.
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
    // Only the first "%1" splits the text. "Уровень %1" gives before "Уровень" and after empty;
    // "%1 Level" gives before empty and after "Level".
    const qsizetype at = rowText.indexOf(QLatin1String("%1"));
    if (at < 0)
        return {QString(), rowText.trimmed()};
    // mid(at + 2) skips the two characters of "%1".
    return {rowText.left(at).trimmed(), rowText.mid(at + 2).trimmed()};
}

QString levelRowName(const QString& rowText, const QString& number)
{
    const LevelRowWords words = levelRowWords(rowText);
    // simplified() removes the extra space an empty part leaves: {"", "1", "Level"} joins to " 1
    // Level" and becomes "1 Level".
    return QStringList {words.before, number, words.after}.join(QLatin1Char(' ')).simplified();
}

MainLevelMenuItem::MainLevelMenuItem(brisolt::ToolBarHost& host, const QString& iconPath, const QString& number,
                                     const QString& rowText, const QString& hintIconPath, const QString& description,
                                     QWidgetAction* action, QMenu* menu)
    : QWidget(nullptr), m_action(action), m_menu(menu)
{
    setMouseTracking(true);
    // A fixed height gives every row the same height in the menu.
    setFixedHeight(37);
    // The same text AddLevelMenuItem gives the action, so the widget and the registered menu item
    // read alike.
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
        textLabel->setFont(menuFont(host, kFontLabel));
        textLabel->setAlignment(Qt::AlignTop);
        // The words get a 10 px top margin against the number's 1 px, setting them lower in the
        // row than the number.
        textLabel->setContentsMargins(0, 10, 0, 0);
        layout->addWidget(textLabel);
    };
    addWord(words.before);

    QLabel* numberLabel = passiveLabel(this);
    numberLabel->setObjectName(QStringLiteral("levelNumber"));
    numberLabel->setText(number);
    numberLabel->setFont(menuFont(host, kFontNumber));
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

    // A transparent window brush, together with the empty paintEvent below, leaves the menu's
    // highlight visible under the labels.
    QPalette palette = this->palette();
    palette.setBrush(QPalette::Window, Qt::transparent);
    setPalette(palette);
}

// Paints nothing, so only the child labels draw over what MainLevelMenu::paintEvent put beneath
// the row.
void MainLevelMenuItem::paintEvent(QPaintEvent*)
{
}

QWidgetAction* AddLevelMenuItem(brisolt::ToolBarHost& host, int level, const QString& iconPath, const QString& number,
                                const QString& rowText, const QString& hintIconPath, const QString& description,
                                QActionGroup* group, QMenu* menu)
{
    // The menu is the action's parent and deletes it; the action owns the widget given to
    // setDefaultWidget.
    auto* action = new QWidgetAction(menu);
    action->setDefaultWidget(new MainLevelMenuItem(host, iconPath, number, rowText, hintIconPath, description, action, menu));
    action->setData(level);
    action->setText(levelRowName(rowText, number));
    // A description that may be HTML is reduced to its text, e.g. "<b>Charts</b>" becomes
    // "Charts", so a screen reader reads no tags.
    const QString plain = Qt::mightBeRichText(description) ? QTextDocumentFragment::fromHtml(description).toPlainText()
                                                           : description;
    QAccessible::registerAccessibleInterface(new LevelRowAccessible(menu, action, plain.trimmed()));
    // With a null group the row is not exclusive with the others.
    if (group)
        group->addAction(action);
    menu->addAction(action);
    return action;
}

} // namespace MainGui
