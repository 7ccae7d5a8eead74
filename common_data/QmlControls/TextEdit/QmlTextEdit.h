// Read-only rich text for QML ("QmlTextEdit" in "FxComponent" 1.0): a text edit painted by a Qt
// Quick item, with links that open on a press (http, https and mailto only), background and
// text colours, and a height that can follow the text.
#pragma once

#include <QColor>
#include <QPalette>
#include <QQuickPaintedItem>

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
public:
    enum TextFormats { AutoText = 0, PlainText = 1, RichText = 2, StyledText = 3 };
    Q_ENUM(TextFormats)

    explicit QmlTextEdit(QQuickItem* parent = nullptr);
    ~QmlTextEdit() override;

    QString text() const;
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
