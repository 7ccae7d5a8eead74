/*
 * Puts a hidden QTextEdit behind a Qt Quick painted item. The item owns the edit and deletes it
 * itself. Text, font and colours go into the edit, and paint() renders it. geometryChange keeps
 * the edit at the item's size, and AdjustHeight can make the item as high as the wrapped document.
 * The links' places come from the document's fragments and the edit's cursor rectangles. Hovering
 * and pressing look up the anchor under the mouse.
 */
#include "common_data/QmlControls/TextEdit/QmlTextEdit.h"

#include "common_data/platform/Links.h"
#include "common_data/fonts/FontModel.h"

#include <QAbstractTextDocumentLayout>
#include <QHoverEvent>
#include <QMouseEvent>
#include <QCoreApplication>
#include <QPainter>
#include <QResizeEvent>
#include <QTextBlock>
#include <QTextEdit>

#include <cmath>

namespace Common {

// The colour goes into a copy of the palette, which is set back at the end. The recursive pass
// calls itself with recursive false, because findChildren already returns every descendant.
void SetPaletteColor(QWidget* widget, QPalette::ColorRole role, const QColor& color, QPalette::ColorGroup group,
                     bool recursive)
{
    if (!widget)
        return;
    QPalette palette = widget->palette();
    palette.setColor(group, role, color);
    if (recursive) {
        for (QWidget* child : widget->findChildren<QWidget*>())
            SetPaletteColor(child, role, color, group, false);
    }
    widget->setPalette(palette);
}

QmlTextEdit::QmlTextEdit(QQuickItem* parent) : QQuickPaintedItem(parent), m_edit(new QTextEdit)
{
    m_edit->setCornerWidget(nullptr);
    m_edit->setFrameShape(QFrame::NoFrame);
    m_edit->setFrameShadow(QFrame::Plain);
    m_edit->setAttribute(Qt::WA_DontShowOnScreen);
    // The colour members start set, but no change signal fires for them, so the slots are called
    // here once.
    OnTextBackgroundChanged();
    OnTextForegroundChanged();
    m_edit->setFont(fontForId(Model::FontModel::FontStandartLabel));
    m_edit->setReadOnly(true);
    m_edit->setMouseTracking(true);
    m_edit->setLineWrapMode(QTextEdit::WidgetWidth);
    m_edit->setContentsMargins(0, 0, 0, 0);
    m_edit->setTextInteractionFlags(Qt::LinksAccessibleByMouse);
    m_edit->document()->setDocumentMargin(0);
    m_edit->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setAcceptHoverEvents(true);
    setAcceptedMouseButtons(Qt::LeftButton);
    setPosition(QPointF(0, 0));
    connect(this, &QmlTextEdit::textBackgroundChanged, this, &QmlTextEdit::OnTextBackgroundChanged);
    connect(this, &QmlTextEdit::textForegroundChanged, this, &QmlTextEdit::OnTextForegroundChanged);
    // Any change to the document, whatever its cause, schedules a repaint.
    connect(m_edit->document(), &QTextDocument::contentsChanged, this, [this] { update(); });
}

QmlTextEdit::~QmlTextEdit()
{
    delete m_edit;
}

QString QmlTextEdit::text() const
{
    // Only RichText reads back as HTML. Text set in AutoText or StyledText reads back plain, even
    // when it was taken as rich.
    return m_textFormat == RichText ? m_edit->toHtml() : m_edit->toPlainText();
}

QString QmlTextEdit::plainText() const
{
    return m_edit->toPlainText();
}

QVariantList QmlTextEdit::links() const
{
    QVariantList links;
    // cursorRect is in viewport coordinates. Moving the place by the viewport's position in the
    // edit gives item coordinates, because the edit has the item's size.
    const QPoint origin = m_edit->viewport()->geometry().topLeft();
    const int lineWidth = m_edit->viewport()->width();
    auto add = [&](const QString& href, const QString& text, int start, int end) {
        QTextCursor first(m_edit->document());
        first.setPosition(start);
        QTextCursor last(m_edit->document());
        last.setPosition(end);
        const QRect from = m_edit->cursorRect(first);
        const QRect to = m_edit->cursorRect(last);
        // On one line the place runs from the start cursor's left to the end cursor's left. Across
        // lines it spans the full width: a link from top 0 to a bottom of 35 gets height 36.
        QRect place = from.top() == to.top() ? QRect(QPoint(from.left(), from.top()), QPoint(to.left(), to.bottom()))
                                             : QRect(0, from.top(), lineWidth, to.bottom() - from.top() + 1);
        place.translate(origin);
        links.append(QVariantMap {{QStringLiteral("href"), href}, {QStringLiteral("text"), text},
                                  {QStringLiteral("x"), place.x()}, {QStringLiteral("y"), place.y()},
                                  {QStringLiteral("width"), place.width()}, {QStringLiteral("height"), place.height()}});
    };
    QString href, text;
    int start = 0, end = 0;
    for (QTextBlock block = m_edit->document()->begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const QTextCharFormat format = fragment.charFormat();
            const QString fragmentHref = format.isAnchor() ? format.anchorHref() : QString();
            // A link goes on over the fragments that carry its address one after the other.
            if (!href.isEmpty() && (fragmentHref != href || fragment.position() != end)) {
                add(href, text, start, end);
                href.clear();
            }
            if (fragmentHref.isEmpty())
                continue;
            if (href.isEmpty()) {
                href = fragmentHref;
                text.clear();
                start = fragment.position();
            }
            text += fragment.text();
            // end is one past the link's last character; the next fragment must start exactly
            // there to continue the link.
            end = fragment.position() + fragment.length();
        }
    }
    // Closes a link that runs to the end of the document.
    if (!href.isEmpty())
        add(href, text, start, end);
    return links;
}

QFont QmlTextEdit::font() const
{
    return m_edit->font();
}

void QmlTextEdit::setFont(const QFont& font)
{
    // A new font changes the wrapping, so the height and the links' places are redone.
    m_edit->setFont(font);
    if (m_heightAutoAdjust)
        AdjustHeight();
    update();
    emit linksChanged();
}

void QmlTextEdit::setText(const QString& text)
{
    switch (m_textFormat) {
    case PlainText: m_edit->setPlainText(text); break;
    case RichText: m_edit->setHtml(text); break;
    // AutoText and StyledText go through QTextEdit::setText, which guesses whether the string is
    // rich or plain.
    default: m_edit->setText(text); break;
    }
    if (m_heightAutoAdjust)
        AdjustHeight();
    update();
    emit textChanged();
    emit linksChanged();
}

void QmlTextEdit::setTextFormat(TextFormats format)
{
    // The text shown stays as it is; only how the next one is set and how text reads change.
    if (m_textFormat != format)
        m_textFormat = format;
}

void QmlTextEdit::setIsMouseOverLink(bool value)
{
    if (m_isMouseOverLink == value)
        return;
    m_isMouseOverLink = value;
    emit isMouseOverLinkChanged();
}

void QmlTextEdit::setIsSelectionEnabled(bool value)
{
    if (m_isSelectionEnabled == value)
        return;
    m_isSelectionEnabled = value;
    // Selection stays possible in the edit; when disabled, every new selection is collapsed by
    // OnTextSelectionChanged. UniqueConnection keeps repeated calls to a single connection.
    if (value)
        disconnect(m_edit, &QTextEdit::selectionChanged, this, &QmlTextEdit::OnTextSelectionChanged);
    else
        connect(m_edit, &QTextEdit::selectionChanged, this, &QmlTextEdit::OnTextSelectionChanged, Qt::UniqueConnection);
    emit isSelectionEnabledChanged();
}

void QmlTextEdit::setHeightAutoAdjust(bool value)
{
    if (m_heightAutoAdjust == value)
        return;
    m_heightAutoAdjust = value;
    // An item as high as its text never scrolls it: no bar takes the width of its lines.
    if (value) {
        m_edit->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        // After this, setText, setFont and width changes keep the height up to date.
        AdjustHeight();
    }
    emit heightAutoAdjustChanged();
}

void QmlTextEdit::setTextBackground(const QColor& color)
{
    if (m_textBackground == color)
        return;
    m_textBackground = color;
    emit textBackgroundChanged();
}

void QmlTextEdit::setTextForeground(const QColor& color)
{
    if (m_textForeground == color)
        return;
    m_textForeground = color;
    emit textForegroundChanged();
}

void QmlTextEdit::OnTextBackgroundChanged()
{
    if (!m_edit)
        return;
    SetPaletteColor(m_edit, QPalette::Base, m_textBackground, QPalette::All, false);
    update();
}

void QmlTextEdit::OnTextForegroundChanged()
{
    if (!m_edit)
        return;
    SetPaletteColor(m_edit, QPalette::Text, m_textForeground, QPalette::All, false);
    update();
}

void QmlTextEdit::OnTextSelectionChanged()
{
    if (m_isSelectionEnabled || !m_edit)
        return;
    QTextCursor cursor = m_edit->textCursor();
    if (!cursor.hasSelection())
        return;
    // setTextCursor emits selectionChanged again, but the cursor then has no selection, so the
    // early return ends the loop.
    cursor.clearSelection();
    m_edit->setTextCursor(cursor);
}

void QmlTextEdit::AdjustHeight()
{
    QTextDocument* document = m_edit ? m_edit->document() : nullptr;
    if (!document)
        return;
    // The document wraps at the edit's width, so only the height follows the text.
    const int frame = m_edit->frameShape() == QFrame::NoFrame ? 0 : 2 * m_edit->frameWidth();
    // With a width of 200 and no frame, the text width is 200; a document height of 47.6 gives an
    // item height of 48.
    document->setTextWidth(qMax(0.0, width() - frame));
    const QSizeF size = document->size();
    // setSize calls geometryChange, but the width is unchanged, so AdjustHeight does not run
    // again.
    setSize(QSizeF(width(), std::round(size.height()) + frame));
}

void QmlTextEdit::geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry)
{
    QQuickPaintedItem::geometryChange(newGeometry, oldGeometry);
    // The edit is never shown, so it gets its resize event here: the viewport and the
    // document's layout follow at once.
    const QSize oldSize = m_edit->size();
    const QSize newSize(qRound(newGeometry.width()), qRound(newGeometry.height()));
    m_edit->resize(newSize);
    QResizeEvent resize(newSize, oldSize);
    // The resize event is sent by hand to the hidden edit so its viewport and layout take the new
    // size at once.
    QCoreApplication::sendEvent(m_edit, &resize);
    // Only a width change re-wraps the text; a height change alone, including one from
    // AdjustHeight, does not.
    if (!qFuzzyCompare(newGeometry.width(), oldGeometry.width()) && m_heightAutoAdjust)
        AdjustHeight();
    update();
    if (newGeometry.size() != oldGeometry.size())
        emit linksChanged();
}

QString QmlTextEdit::AnchorAt(const QPointF& point) const
{
    // The item's point is handed to the edit as a point of its viewport.
    return m_edit->anchorAt(point.toPoint());
}

void QmlTextEdit::hoverMoveEvent(QHoverEvent* event)
{
    QQuickPaintedItem::hoverMoveEvent(event);
    // The setter emits only when the value flips, so moving over one link emits once.
    setIsMouseOverLink(!AnchorAt(event->position()).isEmpty());
}

void QmlTextEdit::hoverLeaveEvent(QHoverEvent* event)
{
    QQuickPaintedItem::hoverLeaveEvent(event);
    setIsMouseOverLink(false);
}

void QmlTextEdit::mousePressEvent(QMouseEvent* event)
{
    const QString anchor = AnchorAt(event->position());
    if (anchor.isEmpty()) {
        // An ignored press off a link lets the press go to items below. Only the left button
        // reaches here.
        event->ignore();
        return;
    }
    event->accept();
    // Only http, https and mailto reach the desktop's handler.
    Common::openLink(anchor);
}

void QmlTextEdit::paint(QPainter* painter)
{
    // Draws the edit and its child widgets, including the viewport that holds the text, at the
    // item's origin. Only DrawChildren is passed, so the edit's own window background is not
    // drawn.
    m_edit->render(painter, QPoint(), QRegion(), QWidget::DrawChildren);
}

} // namespace Common
