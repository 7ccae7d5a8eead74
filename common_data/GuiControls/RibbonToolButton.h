// The tool bar's ribbon buttons: large image buttons with an icon and a text, some with a menu
// section below the button section, painted entirely from images by their own style; and the
// tool bar's background style.
#pragma once

#include <QPoint>
#include <QProxyStyle>
#include <QRect>
#include <QToolButton>

class QStyleOptionToolButton;

namespace Gui {

class RibbonToolButton : public QToolButton {
    Q_OBJECT
public:
    explicit RibbonToolButton(QWidget* parent = nullptr);

    void SetDrawAsOnePart(bool onePart) { m_drawAsOnePart = onePart; }
    bool IsDrawAsOnePart() const { return m_drawAsOnePart; }
    // Qt::Vertical (2) puts the text beside the icon; any other value below it.
    void SetOrientation(int orientation) { m_orientation = orientation; }
    int GetOrientation() const { return m_orientation; }
    QRect GetPressedRect() const { return m_pressedRect; }
    QRect GetHoverRect() const { return m_hoverRect; }

    bool eventFilter(QObject* watched, QEvent* event) override;
    QSize sizeHint() const override;

    // The size the icon is shown at: bounded by the tool bar's and the button's icon size.
    QSize IconSize() const;

protected:
    // From the keyboard a button drawn as one piece opens its menu as a press anywhere on it does:
    // Space, Return or Enter; any button with a menu opens it with the Down arrow, its first item
    // selected. The menu's own keys walk it then (arrows, Return, Escape). Any other button is
    // pressed by Return or Enter as by Space.
    void keyPressEvent(QKeyEvent* event) override;
    // The sections follow the position each mouse event carries.
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    QRect ButtonSection() const;
    QRect MenuSection() const;
    // The section holding the point becomes the target; a point in neither leaves it.
    void PickSection(const QPoint& point, QRect& target) const;

    QPoint m_lastPos;
    QRect m_pressedRect;
    QRect m_hoverRect;
    bool m_drawAsOnePart = false;
    int m_orientation = Qt::Horizontal;
};

} // namespace Gui

namespace GuiStyles {

class RibbonToolButtonProxyStyle : public QProxyStyle {
    Q_OBJECT
public:
    RibbonToolButtonProxyStyle();

    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget = nullptr) const override;
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget = nullptr) const override;
    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                            const QWidget* widget = nullptr) const override;
    QRect subControlRect(ComplexControl control, const QStyleOptionComplex* option, SubControl subControl,
                         const QWidget* widget = nullptr) const override;
    int pixelMetric(PixelMetric metric, const QStyleOption* option = nullptr,
                    const QWidget* widget = nullptr) const override;

    // Geometry of a ribbon button's parts, in screen direction.
    QRect IconArea(const QStyleOptionToolButton& option, const Gui::RibbonToolButton* button) const;
    QRect TextArea(const QStyleOptionToolButton& option, const Gui::RibbonToolButton* button) const;
    QRect TextRect(const QStyleOptionToolButton& option, const Gui::RibbonToolButton* button,
                   const QFontMetrics& metrics) const;
    // The resource name of one image: section word, piece, active-section word, state.
    static QString ImageName(const QString& section, const QString& piece, const QString& active, const QString& state);

private:
    QPixmap IconPixmap(const QStyleOptionToolButton& option) const;
    void DrawImages(QPainter* painter, const QRect& rect, const QString& state, const QString& section,
                    const QString& active) const;
};

class RibbonToolBarProxyStyle : public QProxyStyle {
    Q_OBJECT
public:
    RibbonToolBarProxyStyle();
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget = nullptr) const override;
};

} // namespace GuiStyles
