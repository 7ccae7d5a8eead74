/*
 * Wraps a GuardedWebPage in a view made to sit inside other widgets. The constructor sets up
 * transparency, hidden scroll bars and no context menu, and it forwards the page's link, hover and
 * height signals under the view's own names. Each non-window child widget the engine polishes gets
 * a 1×1 minimum size and an event filter; from then on, on each focus-in, it copies the view's
 * accessible name and description. The other methods pass straight on to the page or its settings.
 */
#include "common_data/web/GuardedWebView.h"

#include "common_data/web/GuardedWebPage.h"

#include <QChildEvent>
#include <QWebEngineSettings>

namespace Common {

// The page is the view's child, so it is destroyed with the view.
GuardedWebView::GuardedWebView(QWidget* parent) : QWebEngineView(parent), m_page(new GuardedWebPage(this))
{
    // What lies behind the view shows through the page.
    m_page->setBackgroundColor(Qt::transparent);
    // Hidden at first; SetPageAttribute("ShowScrollBars", true) shows them again.
    m_page->settings()->setAttribute(QWebEngineSettings::ShowScrollBars, false);
    setPage(m_page);
    QPalette palette = this->palette();
    palette.setBrush(QPalette::Base, Qt::transparent);
    setPalette(palette);
    // Without opaque painting, the transparent base lets the parent's background show through.
    setAttribute(Qt::WA_OpaquePaintEvent, false);
    setContextMenuPolicy(Qt::NoContextMenu);
    // Forwarded, so callers connect by signal name and never need the page's type.
    connect(m_page, &GuardedWebPage::LinkClicked, this, &GuardedWebView::LinkClicked);
    connect(m_page, &GuardedWebPage::ContentHeightChanged, this, &GuardedWebView::ContentHeightChanged);
    connect(m_page, &QWebEnginePage::linkHovered, this, &GuardedWebView::LinkHovered);
}

bool GuardedWebView::event(QEvent* event)
{
    // The drawing widget is polished as it is first shown, before it gets its show event.
    if (event->type() == QEvent::ChildPolished) {
        QObject* child = static_cast<QChildEvent*>(event)->child();
        if (child && child->isWidgetType()) {
            auto* widget = static_cast<QWidget*>(child);
            if (!widget->isWindow()) {
                // expandedTo keeps any larger minimum: (0, 0) becomes (1, 1), and (10, 0) becomes
                // (10, 1).
                widget->setMinimumSize(widget->minimumSize().expandedTo(QSize(1, 1)));
                NameInputWidget(widget);
                // Named again as it takes the keyboard: the owner may have renamed the view since.
                widget->installEventFilter(this);
            }
        }
    }
    return QWebEngineView::event(event);
}

bool GuardedWebView::eventFilter(QObject* object, QEvent* event)
{
    // Only direct children of the view count, the widgets the filter was installed on in event.
    if (event->type() == QEvent::FocusIn && object->isWidgetType() && object->parent() == this)
        NameInputWidget(static_cast<QWidget*>(object));
    return QWebEngineView::eventFilter(object, event);
}

void GuardedWebView::NameInputWidget(QWidget* widget) const
{
    // Set only when different, so an unchanged name is not set again.
    if (widget->accessibleName() != accessibleName())
        widget->setAccessibleName(accessibleName());
    if (widget->accessibleDescription() != accessibleDescription())
        widget->setAccessibleDescription(accessibleDescription());
}

bool GuardedWebView::SetUrl(const QUrl& url)
{
    return m_page->SetUrl(url);
}

bool GuardedWebView::SetPageAttribute(const QString& name, bool on)
{
    QWebEngineSettings::WebAttribute attribute;
    if (name == QLatin1String("AutoLoadImages"))
        attribute = QWebEngineSettings::AutoLoadImages;
    else if (name == QLatin1String("LinksIncludedInFocusChain"))
        attribute = QWebEngineSettings::LinksIncludedInFocusChain;
    else if (name == QLatin1String("ShowScrollBars"))
        attribute = QWebEngineSettings::ShowScrollBars;
    else
        return false;
    // Reached only for the three listed names; any other name returned false without touching the
    // settings.
    m_page->settings()->setAttribute(attribute, on);
    return true;
}

void GuardedWebView::SetHtml(const QString& html)
{
    m_page->SetHtml(html);
}

void GuardedWebView::SetDefaultFont(const QString& family, int pixelSize)
{
    QWebEngineSettings* settings = m_page->settings();
    // A size of 0 or less, and an empty family, leave the engine's current value in place.
    if (pixelSize > 0)
        settings->setFontSize(QWebEngineSettings::DefaultFontSize, pixelSize);
    if (!family.isEmpty())
        settings->setFontFamily(QWebEngineSettings::StandardFont, family);
}

QUrl GuardedWebView::PageUrl() const
{
    return m_page->url();
}

QWidget* GuardedWebView::InputWidget() const
{
    return focusProxy();
}

int GuardedWebView::ContentHeight() const
{
    return m_page->ContentHeight();
}

} // namespace Common
