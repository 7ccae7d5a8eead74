// One news title in the news list: read-only rich text whose height follows the wrapped text,
// which tells whether the pointer is over a link and opens a clicked link in the browser (http,
// https and mailto only). Registered as "FxComponent" 1.0 "QmlNewsTitleViewer".
#pragma once

#include <QFont>
#include <QQuickPaintedItem>
#include <QString>
#include <QTextDocument>
#include <QTextEdit>

#include <memory>

// A text editor whose edit commands are reachable by number (0 undo to 6 select all).
class CFxTextEdit : public QTextEdit {
    Q_OBJECT
public:
    explicit CFxTextEdit(QWidget* parent = nullptr, const QString& text = QString());
    const QStringList& CommandTexts() const { return m_commands; }

public slots:
    void clickMenuItem(int command);

private:
    QStringList m_commands;
};

namespace Components {

class QmlNewsTitleViewer : public QQuickPaintedItem {
    Q_OBJECT
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY textChanged)
    Q_PROPERTY(TextFormats textFormat READ textFormat WRITE setTextFormat NOTIFY textFormatChanged)
    Q_PROPERTY(bool isMouseOverLink READ isMouseOverLink WRITE setIsMouseOverLink NOTIFY isMouseOverLinkChanged)
    Q_PROPERTY(QFont font READ font WRITE setFont NOTIFY fontChanged)
public:
    enum TextFormats { AutoText = 0, PlainText = 1, RichText = 2, StyledText = 3 };
    Q_ENUM(TextFormats)

    explicit QmlNewsTitleViewer(QQuickItem* parent = nullptr);
    ~QmlNewsTitleViewer() override;

    // Registers the type once per process (the first copy of the library keeps it).
    static void RegisterQmlType();
    // Runs of two or more spaces become as many non-breaking spaces.
    static QString KeepSpaces(const QString& text);

    QString text() const;
    TextFormats textFormat() const { return m_format; }
    bool isMouseOverLink() const { return m_overLink; }
    QFont font() const { return m_document.defaultFont(); }

    // The link under a point of the item, empty when none.
    QString LinkAt(const QPointF& point) const;
    void paint(QPainter* painter) override;

public slots:
    void setText(const QString& text);
    void setTextFormat(TextFormats format);
    void setIsMouseOverLink(bool value);
    void setFont(const QFont& font);

public:
    // A press at x, y in the coordinates of the enclosing row delegate.
    Q_INVOKABLE void onParentMousePress(double x, double y);

signals:
    void textChanged();
    void textFormatChanged();
    void isMouseOverLinkChanged();
    void fontChanged();

protected:
    void geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) override;
    void hoverMoveEvent(QHoverEvent* event) override;
    void hoverLeaveEvent(QHoverEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    void AdjustHeight();
    void OpenLinkAt(const QPointF& point);

    TextFormats m_format = AutoText;
    bool m_overLink = false;
    QTextDocument m_document;
};

} // namespace Components
