// Tab bars and tab widgets drawn from images: tabs from a left, a middle and a right piece per
// state, and a tab widget whose header strip carries a tiled background, the tab bar and the
// corner widgets.
#pragma once

#include <QColor>
#include <QList>
#include <QPixmap>
#include <QProxyStyle>
#include <QStyleOptionTab>

class QTextOption;

namespace GuiStyles {

// 0 normal, 1 hover, 2 active.
int TabStateIndex(QStyle::State state);

class TabBarStyle : public QProxyStyle {
    Q_OBJECT
public:
    TabBarStyle(int tabHeight, double textOpacity, const QList<QPixmap>& left, const QList<QPixmap>& middle,
                const QList<QPixmap>& right);
    // Pixels by which a tab reaches into its left and right neighbour.
    void SetOverlaps(int left, int right);
    int TabHeight() const { return m_tabHeight; }
    int LeftOverlap() const { return m_leftOverlap; }
    int RightOverlap() const { return m_rightOverlap; }
    double TextOpacity() const { return m_textOpacity; }

    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget = nullptr) const override;
    QSize sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                           const QWidget* widget = nullptr) const override;
    virtual void DrawTabText(QPainter* painter, const QStyleOptionTab& tab, const QFont& font) const;

    // The rectangle a tab's pieces cover: the option rectangle widened by the overlaps.
    QRect TabRect(const QStyleOptionTab& tab) const;
    // The frame drawn inside the current tab while its bar has the keyboard (after a keyboard
    // move): two pixels in from the tab's own rectangle, in the buttons' focus colour.
    static QColor FocusFrameColour() { return QColor(0x2a, 0x52, 0x8c); }
    static QRect FocusFrameRect(const QStyleOptionTab& tab) { return tab.rect.adjusted(2, 2, -3, -3); }

protected:
    void DrawText(QPainter* painter, const QStyleOptionTab& tab, const QFont& font, const QRect& rect,
                  const QTextOption& textOption) const;

private:
    int m_tabHeight;
    int m_leftOverlap = 0;
    int m_rightOverlap = 0;
    double m_textOpacity;
    QList<QPixmap> m_left;
    QList<QPixmap> m_middle;
    QList<QPixmap> m_right;
};

// Work-sheet tabs: natural tab size, text aligned left and never wrapped.
class SheetTabBarStyle : public TabBarStyle {
    Q_OBJECT
public:
    using TabBarStyle::TabBarStyle;
    QSize sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                           const QWidget* widget = nullptr) const override;
    void DrawTabText(QPainter* painter, const QStyleOptionTab& tab, const QFont& font) const override;
};

// Lays a tab widget out as a header strip (the background's height, 30 without one) holding the
// left corner widget, the tab bar and the right corner widget, and the pages below it (north)
// or above it (every other shape).
class TabWidgetStyle : public QProxyStyle {
    Q_OBJECT
public:
    explicit TabWidgetStyle(const QPixmap& background);
    void SetLeftMargin(int margin) { m_leftMargin = margin; }
    void SetRightMargin(int margin) { m_rightMargin = margin; }
    int LeftMargin() const { return m_leftMargin; }
    int RightMargin() const { return m_rightMargin; }
    int HeaderHeight() const { return m_headerHeight; }

    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget = nullptr) const override;
    QRect subElementRect(SubElement element, const QStyleOption* option, const QWidget* widget = nullptr) const override;

private:
    QPixmap m_background;
    int m_headerHeight;
    int m_leftMargin = 0;
    int m_rightMargin = 0;
};

} // namespace GuiStyles
