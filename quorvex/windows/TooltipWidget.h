// The frameless windows that point at an element of the main window: the base places a window of
// a given size beside its anchor by a pointer type and carries the close button; the tip window
// shows a short text with an optional step number, paints its frame through a drawer and follows
// its anchor and the main window by itself.
#pragma once

#include "common_data/msgstore/TipWindowLayout.h"
#include "quorvex/windows/Drawers.h"
#include "quorvex/windows/Wrappers.h"

#include <QPoint>
#include <QPointer>
#include <QRegion>
#include <QWidget>

#include <functional>
#include <memory>

class QLabel;
class QMouseEvent;
class QPainter;
class QPushButton;

namespace MsgGui {

// The size bounded to the available area of the widget's screen (the primary screen when the
// widget has none yet; the widget's own parent's size without any screen), never negative: a
// window of the module is never made larger than the screen it stands on, whatever was asked.
QSize BoundedToScreen(const QSize& size, const QWidget* widget);

// Where the pointer sits, and so on which side of the anchor the window goes.
enum WindowPointerType : int {
    PointerTopLeft = 0,     // below the anchor
    PointerTopRight = 1,    // below the anchor
    PointerBottomLeft = 2,  // above the anchor
    PointerBottomRight = 3, // above the anchor
    PointerLeft = 4,        // right of the anchor
    PointerRight = 5,       // left of the anchor
};

class AbstractTooltipWidget : public QWidget {
    Q_OBJECT
public:
    AbstractTooltipWidget(std::unique_ptr<Wrapper> anchor, QWidget* parent);
    ~AbstractTooltipWidget() override;

    virtual void SetText(const QString& text) = 0;
    // Replaces the anchor and places the window beside the new one.
    void SetAnchor(std::unique_ptr<Wrapper> anchor);
    void SetCloseIcon(const QPixmap& pixmap);
    void ChangePointerType(int type);
    int PointerType() const { return m_pointerType; }
    Wrapper* Anchor() const { return m_anchor.get(); }
    // Its name is the module's text, given by whoever shows the window.
    QPushButton* CloseButton() const { return m_closeButton; }

    // The top-left corner a window of the size takes beside the anchor, in the parent's
    // coordinates (on the screen without a parent); (0, 0) without an anchor.
    QPoint CalculatePosition(const QSize& size) const;

    // The frame round the close button while it has the keyboard.
    static QColor FocusFrameColour() { return QColor(0x2a, 0x52, 0x8c); }

    bool eventFilter(QObject* object, QEvent* event) override;

signals:
    void closed(QWidget* window = nullptr);
    void PointerTypeWasChanged(int type);

public slots:
    virtual void UpdatePosition() = 0;
    // Shown while the anchor is visible, hidden otherwise.
    void UpdateVisibility();

protected:
    void closeEvent(QCloseEvent* event) override;
    void ConnectAnchor();
    // Tab reaches the close button, Return or Space presses it (a click leaves the keyboard where
    // it was); the window paints its frame with PaintCloseButtonFocus.
    void LetKeysReachCloseButton();
    // The frame round the close button when it has the keyboard; nothing otherwise.
    void PaintCloseButtonFocus(QPainter& painter) const;

    std::unique_ptr<Wrapper> m_anchor;
    QPushButton* m_closeButton = nullptr;
    int m_pointerType = PointerBottomLeft;
};

class TooltipWidget : public AbstractTooltipWidget {
    Q_OBJECT
public:
    // Width of a placed tip.
    static constexpr int TIP_WIDTH = TIP_WINDOW_WIDTH;
    // The colour behind the text.
    static QColor LabelColour() { return QColor(252, 244, 182); }

    TooltipWidget(std::unique_ptr<Wrapper> anchor, QWidget* parent);

    // Shown without the white space around it; a rich text is read by a screen reader as its
    // words (the tip's description and the label's name).
    void SetText(const QString& text) override;
    void SetNumber(int number) { m_number = number; }
    void SetOffset(const QPoint& offset) { m_offset = offset; }
    // The drawer of the type (none outside 0 to 5), then the type.
    void SetPointerType(int type);
    QLabel* Label() const { return m_label; }
    int Number() const { return m_number; }
    TooltipDrawer* Drawer() const { return m_drawer.get(); }
    // What the tip draws (its frame, pointer, number and text cell) as a region of the window,
    // its mask: a click beside the frame reaches what lies under the window. Empty without a
    // drawer.
    QRegion DrawnRegion();
    // The part of the drawn region that is the pointer: it lies over the element the tip points
    // at, and hands the clicks it gets on to that element.
    QRegion PointerRegion() const { return m_pointerRegion; }

public slots:
    // Sized to the text at the tip width (narrower where it would leave the parent on the left,
    // never taller than the screen), placed beside the anchor and shown only while the anchor is
    // visible and the tip's top is inside the parent.
    void UpdatePosition() override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    void Paint(QPainter& painter);
    // The region of what the painter draws on a clear window of the tip's size.
    QRegion PaintedRegion(const std::function<void(QPainter&)>& paint) const;
    void UpdateMask();
    // A press on the pointer goes to what lies under it, and so do the moves, the release and a
    // double click of that press; false when the event is the tip's own.
    bool ForwardFromPointer(QMouseEvent* event);

    QLabel* m_label = nullptr;
    int m_number = 0;
    QPoint m_offset;
    std::shared_ptr<TooltipDrawer> m_drawer;
    QRegion m_pointerRegion;
    QPointer<QWidget> m_pressedUnderPointer;
};

} // namespace MsgGui
