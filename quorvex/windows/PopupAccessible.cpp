/*
 * Gives the message pop-up and its link labels their keyboard and screen-reader behaviour.
 * LinkLabel makes a rich-text label reachable with Tab and presses its first link through Activate
 * on Return, Enter or Space. It also draws a frame around its words while it has the keyboard. A
 * factory, installed once, hands out a notification interface for MessageWidget and a link
 * interface for LinkLabel, whose press action calls the same Activate. RenewAccessible drops an
 * interface created while the widget's base classes were being built, so the factory answers the
 * next question.
 */
#include "quorvex/windows/PopupAccessible.h"

#include "quorvex/windows/MessageWidget.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QKeyEvent>
#include <QPainter>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextDocumentFragment>

#include <algorithm>
#include <cmath>

namespace MsgGui {

LinkLabel::LinkLabel(QWidget* parent) : QLabel(parent)
{
    // The factory is installed before RenewAccessible below, so a renewed query can reach it.
    InstallPopupAccessible();
    setTextFormat(Qt::RichText);
    setTextInteractionFlags(Qt::LinksAccessibleByMouse);
    // One Tab reaches the label's one link; a frame shows that it has the keyboard.
    setFocusPolicy(Qt::TabFocus);
    RenewAccessible(this, QAccessible::Link);
}

QString LinkLabel::LinkAddress() const
{
    // The rich text is parsed again on each call. The first anchor fragment in block order wins.
    QTextDocument document;
    document.setHtml(text());
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
        for (auto it = block.begin(); !it.atEnd(); ++it)
            if (it.fragment().charFormat().isAnchor())
                return it.fragment().charFormat().anchorHref();
    return {};
}

void LinkLabel::Activate()
{
    const QString address = LinkAddress();
    // A label without a link emits nothing.
    if (!address.isEmpty())
        emit linkActivated(address);
}

void LinkLabel::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        // Only bare or keypad keys press the link; Shift+Return and the like go on to QLabel.
        if (event->modifiers() == Qt::NoModifier || event->modifiers() == Qt::KeypadModifier) {
            // An auto-repeat is still accepted but does not press again, so holding the key
            // presses once.
            if (!event->isAutoRepeat())
                Activate();
            event->accept();
            return;
        }
        break;
    default:
        break;
    }
    QLabel::keyPressEvent(event);
}

void LinkLabel::paintEvent(QPaintEvent* event)
{
    QLabel::paintEvent(event);
    if (!hasFocus())
        return;
    // Around the words (a label is left-aligned and centred in height).
    QTextDocument document;
    document.setDefaultFont(font());
    document.setDocumentMargin(0);
    document.setHtml(text());
    const QRect contents = contentsRect();
    const int textWidth = int(std::ceil(document.idealWidth()));
    // The text height is capped at the contents height.
    const int textHeight = std::min(int(std::ceil(document.size().height())), contents.height());
    const int left = contents.left() + std::max(indent(), 0) - 3;
    // For contents at x 0–99, y 0–19, text of 40 × 16 and indent -1, left is -3 and top is 0 + 4/2
    // - 2 = 0. The width is min(46, 102) = 46 and the height 19.
    const QRect frame(left, contents.top() + (contents.height() - textHeight) / 2 - 2,
                      std::min(textWidth + 6, contents.right() - left), textHeight + 3);
    QPainter painter(this);
    painter.setPen(QPen(QColor(0x2a, 0x52, 0x8c), 1));
    painter.drawRect(frame);
}

void LinkLabel::focusInEvent(QFocusEvent* event)
{
    // The repaint draws the frame; the same call on focus out removes it.
    QLabel::focusInEvent(event);
    update();
}

void LinkLabel::focusOutEvent(QFocusEvent* event)
{
    QLabel::focusOutEvent(event);
    update();
}

namespace {

// The pop-up: a notification named by the message's title (the widget's accessible name), its
// text as the description.
class PopupAccessible final : public QAccessibleWidget {
public:
    explicit PopupAccessible(QWidget* popup) : QAccessibleWidget(popup, QAccessible::Notification) {}
};

// A link label: read by its words, pressed as a click presses it.
class LinkLabelAccessible final : public QAccessibleWidget {
public:
    explicit LinkLabelAccessible(LinkLabel* label) : QAccessibleWidget(label, QAccessible::Link) {}

    QString text(QAccessible::Text kind) const override
    {
        // With no accessible name set, the name is the label's words with whitespace collapsed:
        // "<a href=x>Details</a>" reads "Details".
        if (kind == QAccessible::Name && widget()->accessibleName().isEmpty())
            return QTextDocumentFragment::fromHtml(Label()->text()).toPlainText().simplified();
        return QAccessibleWidget::text(kind);
    }
    QStringList actionNames() const override
    {
        return QStringList(pressAction()) + QAccessibleWidget::actionNames();
    }
    void doAction(const QString& name) override
    {
        if (name == pressAction()) {
            // A disabled label ignores the press, and the press is not handed to the base class.
            if (widget()->isEnabled())
                Label()->Activate();
            return;
        }
        QAccessibleWidget::doAction(name);
    }

private:
    LinkLabel* Label() const { return static_cast<LinkLabel*>(widget()); }
};

QAccessibleInterface* popupFactory(const QString& className, QObject* object)
{
    if (className == QLatin1String(MessageWidget::staticMetaObject.className()))
        if (auto* popup = qobject_cast<MessageWidget*>(object))
            return new PopupAccessible(popup);
    if (className == QLatin1String(LinkLabel::staticMetaObject.className()))
        if (auto* label = qobject_cast<LinkLabel*>(object))
            return new LinkLabelAccessible(label);
    // Every other class gets null here, which leaves it to Qt's own interfaces.
    return nullptr;
}

} // namespace

void RenewAccessible(QWidget* widget, QAccessible::Role role)
{
    // With no screen reader active, no interface can have been made early.
    if (!QAccessible::isActive())
        return;
    // The query may itself create the interface. With the factory installed, that one has the
    // right role and is kept.
    QAccessibleInterface* early = QAccessible::queryAccessibleInterface(widget);
    if (early && early->role() != role)
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(early));
}

void InstallPopupAccessible()
{
    // Taken out again when the module is unloaded: the factory's code goes with it.
    static const struct Factory {
        Factory() { QAccessible::installFactory(popupFactory); }
        ~Factory() { QAccessible::removeFactory(popupFactory); }
    } factory;
    Q_UNUSED(factory);
}

} // namespace MsgGui
