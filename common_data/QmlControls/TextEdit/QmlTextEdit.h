// Read-only rich text for QML ("QmlTextEdit" in "FxComponent" 1.0): a text edit painted by a Qt
// Quick item, with links that open on a press (http, https and mailto only), background and
// text colours, and a height that can follow the text. The text reads as plain text
// (plainText), and its links (links) say where they lie, so that a form can lay a control over each
// one for the keyboard and for screen readers.
#pragma once

#include <QColor>
#include <QPalette>
#include <QQuickPaintedItem>
#include <QVariantList>

class QTextEdit;
class QWidget;

namespace Common {

// Sets the colour of a role in a group of the widget's palette; with recursive, every descendant
// widget gets it too.
void SetPaletteColor(QWidget* widget, QPalette::ColorRole role, const QColor& color, QPalette::ColorGroup group,
                     bool recursive);

class QmlTextEdit : public QQuickPaintedItem {
    Q_OBJECT
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY textChanged)
    Q_PROPERTY(TextFormats textFormat READ textFormat WRITE setTextFormat NOTIFY textFormatChanged)
    Q_PROPERTY(bool isMouseOverLink READ isMouseOverLink WRITE setIsMouseOverLink NOTIFY isMouseOverLinkChanged)
    Q_PROPERTY(bool isSelectionEnabled READ isSelectionEnabled WRITE setIsSelectionEnabled NOTIFY isSelectionEnabledChanged)
    Q_PROPERTY(bool heightAutoAdjust READ heightAutoAdjust WRITE setHeightAutoAdjust NOTIFY heightAutoAdjustChanged)
    Q_PROPERTY(QColor textBackground READ textBackground WRITE setTextBackground NOTIFY textBackgroundChanged)
    Q_PROPERTY(QColor textForeground READ textForeground WRITE setTextForeground NOTIFY textForegroundChanged)
    Q_PROPERTY(QFont font READ font WRITE setFont)
    Q_PROPERTY(QString plainText READ plainText NOTIFY textChanged)
    Q_PROPERTY(QVariantList links READ links NOTIFY linksChanged)
public:
    enum TextFormats { AutoText = 0, PlainText = 1, RichText = 2, StyledText = 3 };
    Q_ENUM(TextFormats)

    explicit QmlTextEdit(QQuickItem* parent = nullptr);
    ~QmlTextEdit() override;

    QString text() const;
    // The text without its markup, a line per line of the text.
    QString plainText() const;
    // The links of the text in their order: each a map of "href", "text" (the words that show) and
    // "x", "y", "width", "height" (where they lie in the item; a link over more lines is given the
    // lines' whole width).
    QVariantList links() const;
    TextFormats textFormat() const { return m_textFormat; }
    bool isMouseOverLink() const { return m_isMouseOverLink; }
    bool isSelectionEnabled() const { return m_isSelectionEnabled; }
    bool heightAutoAdjust() const { return m_heightAutoAdjust; }
    QColor textBackground() const { return m_textBackground; }
    QColor textForeground() const { return m_textForeground; }
    QFont font() const;
    void setFont(const QFont& font);

    QTextEdit* Edit() const { return m_edit; }
    // The href under a point of the item; empty over plain text.
    QString AnchorAt(const QPointF& point) const;

    void paint(QPainter* painter) override;

signals:
    void textChanged();
    void textFormatChanged();
    void isMouseOverLinkChanged();
    void isSelectionEnabledChanged();
    void heightAutoAdjustChanged();
    void textBackgroundChanged();
    void textForegroundChanged();
    // The links or their places changed.
    void linksChanged();

public slots:
    void setText(const QString& text);
    void setTextFormat(TextFormats format);
    void setIsMouseOverLink(bool value);
    void setIsSelectionEnabled(bool value);
    void setHeightAutoAdjust(bool value);
    void setTextBackground(const QColor& color);
    void setTextForeground(const QColor& color);

private slots:
    void OnTextBackgroundChanged();
    void OnTextForegroundChanged();
    void OnTextSelectionChanged();

protected:
    void geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) override;
    void hoverMoveEvent(QHoverEvent* event) override;
    void hoverLeaveEvent(QHoverEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    void AdjustHeight();

    QTextEdit* m_edit;
    TextFormats m_textFormat = AutoText;
    bool m_isMouseOverLink = false;
    bool m_isSelectionEnabled = true;
    bool m_heightAutoAdjust = false;
    QColor m_textBackground = Qt::white;
    QColor m_textForeground = Qt::black;
};

} // namespace Common
