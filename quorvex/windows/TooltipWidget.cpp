/*
 * Builds the frameless tip windows that sit inside the main window beside an anchor element. The
 * base class owns the anchor wrapper and the close button, watches the parent's resize, show, hide
 * and layout events, and closes itself when the anchor is destroyed. The tip class adds the text
 * label, a drawer chosen by pointer type, and a mask. Placement runs through UpdatePosition: it
 * sizes the tip by its height at the tip width, asks CalculatePosition for the corner, and then
 * sets visibility, size and position. Each resize then lays the tip out again and recomputes the
 * mask and the pointer region, and presses on that region are forwarded to the widget underneath.
 */
#include "quorvex/windows/TooltipWidget.h"

#include "common_data/msgstore/TipWindowLayout.h"

#include "common_data/fonts/FontModel.h"

#include <QBitmap>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QRegion>
#include <QScreen>
#include <QTextDocumentFragment>
#include <QVBoxLayout>

#include <algorithm>

namespace MsgGui {

QSize BoundedToScreen(const QSize& size, const QWidget* widget)
{
    QScreen* screen = widget ? widget->screen() : nullptr;
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    QSize room = screen ? screen->availableGeometry().size() : QSize();
    // Without any screen the room is an invalid, empty size, so the parent's size is used instead;
    // if there is no parent either, the upper bound of each clamp becomes 0 and the result is 0×0.
    if (room.isEmpty() && widget && widget->parentWidget())
        room = widget->parentWidget()->size();
    // Each side is clamped to 0 and the room separately: a request of 5000×300 in a room of
    // 1920×1040 becomes 1920×300, and a width of -10 becomes 0.
    return QSize(std::clamp(size.width(), 0, std::max(room.width(), 0)),
                 std::clamp(size.height(), 0, std::max(room.height(), 0)));
}

AbstractTooltipWidget::AbstractTooltipWidget(std::unique_ptr<Wrapper> anchor, QWidget* parent)
    : QWidget(parent), m_anchor(std::move(anchor)), m_closeButton(new QPushButton)
{
    // Filtering the parent lets eventFilter place the tip again whenever the main window resizes,
    // shows, hides or lays itself out again; the destructor removes this filter.
    if (parentWidget())
        parentWidget()->installEventFilter(this);
    setAcceptDrops(false);
    setAutoFillBackground(false);
    // A child of the main window placed in its coordinates, never a window of its own.
    setWindowFlags(Qt::FramelessWindowHint);
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_NoSystemBackground);
    // A close, from the button or from a destroyed anchor, deletes the window, so a QPointer held
    // elsewhere becomes null after closeEvent has emitted closed.
    setAttribute(Qt::WA_DeleteOnClose);
    setFocusPolicy(Qt::NoFocus);

    m_closeButton->setParent(this);
    m_closeButton->setAcceptDrops(false);
    m_closeButton->setContentsMargins(0, 0, 0, 0);
    m_closeButton->setFlat(true);
    m_closeButton->setAutoFillBackground(false);
    m_closeButton->setFocusPolicy(Qt::NoFocus);
    m_closeButton->setMouseTracking(false);
    // The click goes through close(), so closeEvent emits closed before the window is deleted.
    connect(m_closeButton, &QPushButton::clicked, this, &QWidget::close);
    // Filtered so that the button's focus changes repaint the window, which draws or drops the
    // focus frame.
    m_closeButton->installEventFilter(this);

    // The layout is owned by this widget; Paint treats item 1 of it as the text cell.
    new QVBoxLayout(this);
    // Connects the anchor given at construction; SetAnchor calls this again for a replacement.
    ConnectAnchor();
}

void AbstractTooltipWidget::LetKeysReachCloseButton()
{
    m_closeButton->setFocusPolicy(Qt::TabFocus);
    m_closeButton->setAutoDefault(true);
}

void AbstractTooltipWidget::PaintCloseButtonFocus(QPainter& painter) const
{
    if (!m_closeButton->hasFocus())
        return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(QPen(FocusFrameColour(), 1));
    painter.setBrush(Qt::NoBrush);
    // The frame reaches two pixels out on the top and left and one on the right and bottom: a
    // 16×16 button at (10,10) gets a 19×19 rectangle from (8,8).
    painter.drawRect(m_closeButton->geometry().adjusted(-2, -2, 1, 1));
    painter.restore();
}

AbstractTooltipWidget::~AbstractTooltipWidget()
{
    if (parentWidget())
        parentWidget()->removeEventFilter(this);
}

void AbstractTooltipWidget::ConnectAnchor()
{
    if (!m_anchor)
        return;
    // A window never outlives its anchor: it closes as the user's close button would.
    connect(m_anchor.get(), &Wrapper::AnchorDestroyed, this, &QWidget::close);
}

void AbstractTooltipWidget::SetAnchor(std::unique_ptr<Wrapper> anchor)
{
    // The assignment destroys the old wrapper, and with it the old wrapper's connections to this
    // window.
    m_anchor = std::move(anchor);
    ConnectAnchor();
    UpdatePosition();
}

void AbstractTooltipWidget::SetCloseIcon(const QPixmap& pixmap)
{
    m_closeButton->setIcon(QIcon(pixmap));
    m_closeButton->setIconSize(pixmap.size());
    m_closeButton->setMaximumSize(pixmap.size());
}

void AbstractTooltipWidget::ChangePointerType(int type)
{
    // Emits only on a real change, so setting the same type again notifies no one.
    if (type == m_pointerType)
        return;
    m_pointerType = type;
    emit PointerTypeWasChanged(type);
}

void AbstractTooltipWidget::UpdateVisibility()
{
    setVisible(m_anchor && m_anchor->IsVisible());
}

bool AbstractTooltipWidget::eventFilter(QObject* object, QEvent* event)
{
    // The repaint lets PaintCloseButtonFocus draw or remove the frame round the button.
    if (object == m_closeButton && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut))
        update();
    if (object == parentWidget()) {
        switch (event->type()) {
        case QEvent::Resize:
        case QEvent::Show:
        case QEvent::Hide:
        case QEvent::LayoutRequest:
            UpdatePosition();
            break;
        default:
            break;
        }
    }
    // The event is never swallowed; the button and the parent still handle it as usual.
    return QWidget::eventFilter(object, event);
}

void AbstractTooltipWidget::closeEvent(QCloseEvent* event)
{
    // Emitted while the widget is still whole, before the base handler accepts the close and
    // deletion follows.
    emit closed(this);
    QWidget::closeEvent(event);
}

QPoint AbstractTooltipWidget::CalculatePosition(const QSize& size) const
{
    if (!m_anchor)
        return QPoint(0, 0);
    // The anchor's rectangle in global coordinates goes, together with the pointer type and the
    // tip's size, to the shared placement function.
    const QRect anchor(m_anchor->MapToGlobal(QPoint(0, 0)), m_anchor->Size());
    const QPoint p = MsgGui::tipWindowPosition(anchor, m_pointerType, size);
    // The placement result is global; it is mapped into the parent because the tip is a child
    // widget.
    return parentWidget() ? parentWidget()->mapFromGlobal(p) : p;
}

TooltipWidget::TooltipWidget(std::unique_ptr<Wrapper> anchor, QWidget* parent)
    : AbstractTooltipWidget(std::move(anchor), parent), m_label(new QLabel(this))
{
    // A hidden tip hides its label too; its height is still measured with the text.
    QSizePolicy policy = m_label->sizePolicy();
    policy.setRetainSizeWhenHidden(true);
    m_label->setSizePolicy(policy);

    SetCloseIcon(QPixmap(QStringLiteral(":/close.png")));
    // The layout every module can measure a tip by (TipWindowLayout.h).
    MsgGui::layOutTipWindow(*this, *m_closeButton, *m_label);
    LetKeysReachCloseButton();

    // The anchor's show and hide toggle the tip through UpdateVisibility alone, without placing it
    // again.
    if (m_anchor)
        connect(m_anchor.get(), &Wrapper::VisibleChanged, this, &AbstractTooltipWidget::UpdateVisibility);
}

void TooltipWidget::SetText(const QString& text)
{
    // The text is trimmed once, so the label and both accessible texts match; adjustSize makes the
    // label take the new text's size at once.
    const QString shown = text.trimmed();
    m_label->setText(shown);
    m_label->adjustSize();
    // A screen reader reads the tip's words, not the markup of a rich text.
    const QString words = Qt::mightBeRichText(shown) ? QTextDocumentFragment::fromHtml(shown).toPlainText().trimmed() : shown;
    m_label->setAccessibleName(words);
    setAccessibleDescription(words);
}

void TooltipWidget::SetPointerType(int type)
{
    // The drawer is replaced before the type changes, and the mask is rebuilt afterwards because
    // the pointer's shape changes the drawn region.
    m_drawer = CreateTooltipDrawer(type);
    ChangePointerType(type);
    UpdateMask();
}

void TooltipWidget::UpdatePosition()
{
    QWidget* parent = parentWidget();
    // First try: the full tip width, and the height the tip needs at that width, both bounded to
    // the screen.
    QSize size = BoundedToScreen(QSize(TIP_WIDTH, heightForWidth(TIP_WIDTH)), this);
    QPoint pos = CalculatePosition(size) + m_offset;
    // If the corner lands at x = -40, the width becomes TIP_WIDTH - 40, the height is measured
    // again at that width, and the position is computed again for the narrower size.
    if (parent && pos.x() < 0) {
        // The part that would stick out on the left is cut off.
        const int width = pos.x() + TIP_WIDTH;
        size = BoundedToScreen(QSize(width, heightForWidth(width)), this);
        pos = CalculatePosition(size) + m_offset;
    }
    // A tip cut to nothing has nothing left to show.
    const bool visible = pos.y() >= 0 && size.width() > 0 && m_anchor && m_anchor->IsVisible();
    m_label->setVisible(visible);
    setVisible(visible);
    // A zero size is not applied, so a tip that has been cut away keeps its last size while it is
    // hidden.
    if (size.width() > 0 && size.height() > 0)
        setFixedSize(size);
    move(pos);
    update();
}

void TooltipWidget::showEvent(QShowEvent* event)
{
    AbstractTooltipWidget::showEvent(event);
    // Every show runs placement again, which may hide the tip once more if its anchor is invisible
    // or its top lies above the parent.
    UpdatePosition();
}

void TooltipWidget::resizeEvent(QResizeEvent* event)
{
    AbstractTooltipWidget::resizeEvent(event);
    // Invalidating and activating at once gives the label and the button their geometry for the
    // new size before the mask and the pointer region read it.
    layout()->invalidate();
    layout()->activate();
    UpdateMask();
}

void TooltipWidget::Paint(QPainter& painter)
{
    painter.setRenderHint(QPainter::Antialiasing);
    const QRect r = rect();
    m_drawer->DrawFrame(r, painter);
    m_drawer->DrawPointer(r, painter);
    m_drawer->DrawNumber(m_number, Model::FontModel::GetFont(Model::FontModel::FontMSTitleHintLabel), r, painter);
    // The layout's item 1 is the text cell; it is filled with the label colour behind the text.
    if (QLayoutItem* cell = layout()->itemAt(1))
        m_drawer->FillRect(cell->geometry(), LabelColour(), painter);
}

QRegion TooltipWidget::PaintedRegion(const std::function<void(QPainter&)>& paint) const
{
    if (width() <= 0 || height() <= 0)
        return QRegion();
    // The image starts fully transparent, so only the pixels that paint touches get alpha.
    QImage image(size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        paint(painter);
    }
    // Pixels at least half opaque are drawn (the frame's pieces are either clear or opaque).
    return QRegion(QBitmap::fromImage(image.createAlphaMask()));
}

QRegion TooltipWidget::DrawnRegion()
{
    if (!m_drawer)
        return QRegion();
    return PaintedRegion([this](QPainter& painter) { Paint(painter); });
}

void TooltipWidget::UpdateMask()
{
    // The frame leaves clear margins around itself (room for the pointer above and below, and
    // beside it for the side pointers): a click there belongs to what lies under the tip.
    const QRegion drawn = DrawnRegion();
    if (drawn.isEmpty()) {
        clearMask();
        m_pointerRegion = QRegion();
        return;
    }
    setMask(drawn);
    // A panel drawer paints the frame body alone; what is left of the full drawing after removing
    // that body, the close button and the label is kept as the pointer region.
    PanelTooltipDrawer panel;
    const QRegion body = PaintedRegion([&panel, this](QPainter& painter) { panel.DrawFrame(rect(), painter); });
    m_pointerRegion = drawn - body - m_closeButton->geometry() - m_label->geometry();
}

bool TooltipWidget::ForwardFromPointer(QMouseEvent* event)
{
    if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick) {
        // Each new press clears the previous target, so after a press outside the pointer the
        // moves and the release stay with the tip.
        m_pressedUnderPointer = nullptr;
        QWidget* parent = parentWidget();
        if (!parent || !m_pointerRegion.contains(event->position().toPoint()))
            return false;
        // What lies under the pointer, as if the tip were not there.
        setAttribute(Qt::WA_TransparentForMouseEvents, true);
        QWidget* under = parent->childAt(mapTo(parent, event->position().toPoint()));
        // Restored at once so that the tip receives its own next events.
        setAttribute(Qt::WA_TransparentForMouseEvents, false);
        // Falls back to the parent when no child lies under the point.
        m_pressedUnderPointer = under ? under : parent;
    }
    QWidget* target = m_pressedUnderPointer;
    if (!target)
        return false;
    if (event->type() == QEvent::MouseButtonRelease)
        m_pressedUnderPointer = nullptr;
    const QPointF global = event->globalPosition();
    // Rebuilt in the target's coordinates from the global position, since the target's local and
    // window positions differ from the tip's.
    QMouseEvent forwarded(event->type(), target->mapFromGlobal(global), target->window()->mapFromGlobal(global), global,
                          event->button(), event->buttons(), event->modifiers(), event->pointingDevice());
    QCoreApplication::sendEvent(target, &forwarded);
    event->accept();
    return true;
}

void TooltipWidget::mousePressEvent(QMouseEvent* event)
{
    if (!ForwardFromPointer(event))
        AbstractTooltipWidget::mousePressEvent(event);
}

void TooltipWidget::mouseReleaseEvent(QMouseEvent* event)
{
    if (!ForwardFromPointer(event))
        AbstractTooltipWidget::mouseReleaseEvent(event);
}

void TooltipWidget::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (!ForwardFromPointer(event))
        AbstractTooltipWidget::mouseDoubleClickEvent(event);
}

void TooltipWidget::mouseMoveEvent(QMouseEvent* event)
{
    if (!ForwardFromPointer(event))
        AbstractTooltipWidget::mouseMoveEvent(event);
}

void TooltipWidget::paintEvent(QPaintEvent*)
{
    // Nothing is painted without a drawer, which is the case for a pointer type outside 0 to 5.
    if (!m_drawer)
        return;
    QPainter painter(this);
    Paint(painter);
    PaintCloseButtonFocus(painter);
}

} // namespace MsgGui
