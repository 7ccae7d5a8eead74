/*
 * Supplies a text editor whose edit commands are picked by number, and a QML painted item that
 * draws one news title from its own QTextDocument. Setting the text evens out its spaces, loads
 * the document as plain or rich text by the format, fits the item's height to the wrapped text,
 * repaints and notifies QML. A width change rewraps and refits the height. Hovering keeps
 * isMouseOverLink in step with the anchor under the pointer. A press on the item, or one forwarded
 * by the row through onParentMousePress, looks up the anchor at that point and hands any non-empty
 * link to Common::openLink.
 */
#include "lindbrae/viewer/NewsTitleViewer.h"

#include "common_data/GuiControls/QmlRegistration.h"
#include "common_data/platform/Links.h"

#include <QAbstractTextDocumentLayout>
#include <QFontMetrics>
#include <QPainter>
#include <QQmlEngine>

#include <climits>

CFxTextEdit::CFxTextEdit(QWidget* parent, const QString& text)
    : QTextEdit(text, parent),
      m_commands {QStringLiteral("Undo"), QStringLiteral("Redo"), QStringLiteral("Cut"), QStringLiteral("Copy"),
                  QStringLiteral("Paste"), QStringLiteral("Clear"), QStringLiteral("Select all")}
{
}

void CFxTextEdit::clickMenuItem(int command)
{
    // The numbers follow the order of m_commands, so 0 is "Undo" and 6 is "Select all"; any other
    // number does nothing.
    switch (command) {
    case 0: undo(); break;
    case 1: redo(); break;
    case 2: cut(); break;
    case 3: copy(); break;
    case 4: paste(); break;
    case 5: clear(); break;
    case 6: selectAll(); break;
    default: break;
    }
}

namespace Components {

QmlNewsTitleViewer::QmlNewsTitleViewer(QQuickItem* parent) : QQuickPaintedItem(parent)
{
    setAcceptHoverEvents(true);
    setAcceptedMouseButtons(Qt::LeftButton);
    setOpaquePainting(false);
    // With no margin the text is drawn from the item's corner, the same origin AdjustHeight
    // measures from.
    m_document.setDocumentMargin(0);
}

QmlNewsTitleViewer::~QmlNewsTitleViewer() = default;

void QmlNewsTitleViewer::RegisterQmlType()
{
    if (Gui::IsQmlTypeRegistered("FxComponent", "QmlNewsTitleViewer", QmlNewsTitleViewer::staticMetaObject))
        return;
    qmlRegisterType<QmlNewsTitleViewer>("FxComponent", 1, 0, "QmlNewsTitleViewer");
}

// Existing entities first become plain spaces, so they count with the spaces beside them. For
// example, three spaces become "&nbsp;&nbsp; " after the second step and three entities after the
// third, while a lone space stays a space.
QString QmlNewsTitleViewer::KeepSpaces(const QString& text)
{
    QString result = text;
    result.replace(QStringLiteral("&nbsp;"), QStringLiteral(" "));
    result.replace(QStringLiteral("  "), QStringLiteral("&nbsp;&nbsp;"));
    result.replace(QStringLiteral("&nbsp; "), QStringLiteral("&nbsp;&nbsp;"));
    return result;
}

QString QmlNewsTitleViewer::text() const
{
    // Only RichText returns HTML; in AutoText the getter gives plain text even when HTML was set.
    return m_format == RichText ? m_document.toHtml() : m_document.toPlainText();
}

void QmlNewsTitleViewer::setText(const QString& value)
{
    const QString text = KeepSpaces(value);
    switch (m_format) {
    case PlainText:
        m_document.setPlainText(text);
        break;
    case RichText:
        m_document.setHtml(text);
        break;
    // AutoText and StyledText both land here and guess the kind of text from its content.
    default:
        if (Qt::mightBeRichText(text))
            m_document.setHtml(text);
        else
            m_document.setPlainText(text);
        break;
    }
    // The height is fitted before the repaint. The signal fires on every call, even when the text
    // is unchanged.
    AdjustHeight();
    update();
    emit textChanged();
}

void QmlNewsTitleViewer::setTextFormat(TextFormats format)
{
    if (format == m_format)
        return;
    m_format = format;
    emit textFormatChanged();
}

void QmlNewsTitleViewer::setIsMouseOverLink(bool value)
{
    if (value == m_overLink)
        return;
    m_overLink = value;
    emit isMouseOverLinkChanged();
}

void QmlNewsTitleViewer::setFont(const QFont& font)
{
    if (font == m_document.defaultFont())
        return;
    m_document.setDefaultFont(font);
    AdjustHeight();
    update();
    emit fontChanged();
}

void QmlNewsTitleViewer::AdjustHeight()
{
    const int w = int(width());
    // Until the item has a width nothing is measured; geometryChange fits the height once a width
    // arrives.
    if (w <= 0)
        return;
    const QFontMetrics metrics(m_document.defaultFont());
    // The plain text is measured in the default font, wrapped to the item's width, with INT_MAX /
    // 2 standing for unlimited height.
    const QRect measured = metrics.boundingRect(QRect(0, 0, w, INT_MAX / 2), Qt::TextWordWrap, m_document.toPlainText());
    if (measured.height() <= 0 || measured.width() <= 0)
        return;
    // Five pixels are added as room, so a measured 32 gives a height of 37. An empty measurement
    // leaves the height as it was.
    const qreal height = measured.height() + 5;
    setImplicitHeight(height);
    setHeight(height);
}

void QmlNewsTitleViewer::geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry)
{
    QQuickPaintedItem::geometryChange(newGeometry, oldGeometry);
    // Only a change of width rewraps, so the height set by AdjustHeight does not loop back through
    // here.
    if (newGeometry.width() != oldGeometry.width()) {
        m_document.setTextWidth(newGeometry.width());
        AdjustHeight();
    }
}

void QmlNewsTitleViewer::paint(QPainter* painter)
{
    // The width is set again on every paint, so the drawing wraps at the current width.
    m_document.setTextWidth(width());
    m_document.drawContents(painter, QRectF(0, 0, width(), height()));
}

QString QmlNewsTitleViewer::LinkAt(const QPointF& point) const
{
    if (auto* layout = m_document.documentLayout())
        return layout->anchorAt(point);
    return {};
}

void QmlNewsTitleViewer::hoverMoveEvent(QHoverEvent* event)
{
    QQuickPaintedItem::hoverMoveEvent(event);
    // The setter signals only when the pointer crosses the edge of a link.
    setIsMouseOverLink(!LinkAt(event->position()).isEmpty());
}

void QmlNewsTitleViewer::hoverLeaveEvent(QHoverEvent* event)
{
    QQuickPaintedItem::hoverLeaveEvent(event);
    // Leaving the title leaves any link in it.
    setIsMouseOverLink(false);
}

void QmlNewsTitleViewer::mousePressEvent(QMouseEvent* event)
{
    OpenLinkAt(event->position());
    // The row's own mouse handling (selection) goes on.
    event->ignore();
}

// The row's coordinates belong to the grandparent object of parentItem when that is an item,
// otherwise to its parent object, otherwise to parentItem itself. The point is mapped into this
// item and rounded to whole pixels. Without a parentItem the point is used as it stands.
void QmlNewsTitleViewer::onParentMousePress(double x, double y)
{
    QPointF point(x, y);
    if (QQuickItem* parent = parentItem()) {
        QQuickItem* from = parent;
        QObject* first = parent->parent();
        QObject* second = first ? first->parent() : nullptr;
        if (auto* item = qobject_cast<QQuickItem*>(second))
            from = item;
        else if (auto* item = qobject_cast<QQuickItem*>(first))
            from = item;
        point = mapFromItem(from, point);
    }
    OpenLinkAt(QPointF(qRound(point.x()), qRound(point.y())));
}

void QmlNewsTitleViewer::OpenLinkAt(const QPointF& point)
{
    const QString link = LinkAt(point);
    if (!link.isEmpty())
        Common::openLink(link);
}

} // namespace Components
