/*
 * Shows HTML as word-wrapped plain text in a QLabel inside a QScrollArea, with the same invokable
 * methods and signals as the guarded web view. SetHtml and SetUrl each emit loadStarted, pass
 * their text to Show, then emit loadFinished(true), all within the call. Show and each resize or
 * font change go through UpdateHeight. UpdateHeight measures the label at the current width and
 * emits ContentHeightChanged only when the result changes.
 */
#include "common_data/web/PlainTextPage.h"

#include "common_data/translate/CommonTexts.h"

#include <QLabel>
#include <QScrollArea>
#include <QTextDocumentFragment>
#include <QVBoxLayout>

#include <algorithm>

namespace Common {

namespace {
constexpr int MARGIN = 8;
}

// The label has no parent yet; it gets one once it is laid out inside the scroll area's content
// widget.
PlainTextPage::PlainTextPage(QWidget* parent)
    : QWidget(parent), m_label(new QLabel), m_scroll(new QScrollArea(this))
{
    // Plain text, so no markup left in the text is interpreted.
    m_label->setTextFormat(Qt::PlainText);
    m_label->setWordWrap(true);
    m_label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_label->setAccessibleName(commonText("cm0005"));
    // The text scrolls where an owner gives the page less than its height.
    auto* content = new QWidget;
    auto* inner = new QVBoxLayout(content);
    inner->setContentsMargins(MARGIN, MARGIN, MARGIN, MARGIN);
    inner->addWidget(m_label);
    // The stretch keeps the label at the top when the page is taller than its text.
    inner->addStretch(1);
    m_scroll->setWidget(content);
    // A resizable widget follows the viewport's width, so the label wraps to it.
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->viewport()->setAutoFillBackground(false);
    // The keyboard lands on the scroll area (arrows scroll the text): a screen reader reads it
    // as the page's text, with the text as its description.
    m_scroll->setAccessibleName(commonText("cm0005"));
    content->setAutoFillBackground(false);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_scroll);
}

void PlainTextPage::SetHtml(const QString& html)
{
    emit loadStarted();
    m_url = QUrl();
    // The markup is dropped and the ends are trimmed: "<p> Hi </p>" shows "Hi".
    Show(QTextDocumentFragment::fromHtml(html).toPlainText().trimmed());
    emit loadFinished(true);
}

bool PlainTextPage::SetUrl(const QUrl& url)
{
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")))
        return false;
    emit loadStarted();
    m_url = url;
    // Only the address is shown; PageUrl returns it, while SetHtml reset it to empty.
    Show(url.toDisplayString());
    emit loadFinished(true);
    return true;
}

bool PlainTextPage::SetPageAttribute(const QString& name, bool on)
{
    if (name == QLatin1String("ShowScrollBars")) {
        // Only the vertical bar can come back; the horizontal one stays off because the text
        // wraps.
        m_scroll->setVerticalScrollBarPolicy(on ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
        return true;
    }
    // These two are accepted, so a caller sees the same answer as from the web view, but they
    // change nothing here.
    return name == QLatin1String("AutoLoadImages") || name == QLatin1String("LinksIncludedInFocusChain");
}

void PlainTextPage::SetDefaultFont(const QString& family, int pixelSize)
{
    QFont font = m_label->font();
    if (!family.isEmpty())
        font.setFamily(family);
    if (pixelSize > 0)
        font.setPixelSize(pixelSize);
    m_label->setFont(font);
    UpdateHeight();
}

QWidget* PlainTextPage::InputWidget() const
{
    return m_label;
}

QString PlainTextPage::Text() const
{
    return m_label->text();
}

void PlainTextPage::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // Wrapping depends on the width, so every resize measures the text again.
    UpdateHeight();
}

void PlainTextPage::Show(const QString& text)
{
    m_label->setText(text);
    m_scroll->setAccessibleDescription(text);
    UpdateHeight();
}

void PlainTextPage::UpdateHeight()
{
    // Before the first layout the width is not known yet: the text is measured at a page's width.
    const int pageWidth = std::max(width() > 1 ? width() : 300, 2 * MARGIN + 1);
    // The label is measured without the margins: 300 pixels of page leave 284 for text.
    const int textHeight = m_label->text().isEmpty() ? 0 : m_label->heightForWidth(pageWidth - 2 * MARGIN);
    // Empty text gives 0; otherwise the top and bottom margins add 16.
    const int height = textHeight > 0 ? textHeight + 2 * MARGIN : 0;
    // Unchanged heights are not announced again.
    if (height == m_contentHeight)
        return;
    m_contentHeight = height;
    emit ContentHeightChanged(height);
}

} // namespace Common
