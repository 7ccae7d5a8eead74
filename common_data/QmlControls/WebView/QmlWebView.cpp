/*
 * A QML item that shows a web page by laying a separately made widget over its own place in the
 * QQuickWidget that draws the scene. Setting url or html emits the change signal, and its slot
 * makes the widget on first need through the shared factory, connects the widget's link and load
 * signals to the item's own, and pushes the stored page settings into it. From then on
 * UpdateGeometry keeps the widget's parent, rectangle and visibility in step with the item, on
 * each geometry, scene or visibility change and after each animation step of the scene window.
 * Page calls (SetUrl, SetHtml, SetPageAttribute) go by name through the meta-object, so any widget
 * with those invokables and signals can serve.
 */
#include "common_data/QmlControls/WebView/QmlWebView.h"

#include "common_data/GuiControls/QmlRegistration.h"
#include "common_data/translate/CommonTexts.h"
#include "common_data/web/WebViewLoader.h"

#include <QApplication>
#include <QLoggingCategory>
#include <QQmlEngine>
#include <QQuickWidget>
#include <QQuickWindow>
#include <QTextDocumentFragment>
#include <QWidget>

// Messages of this category below warning level stay off unless logging rules enable them.
Q_LOGGING_CATEGORY(lcQmlWebView, "quill.qmlwebview", QtWarningMsg)

namespace Common {

namespace {

// The factory is a function-local static, built on first use; the default asks
// createGuardedWebView for a widget and logs the reason when it gets none.
QmlWebView::ViewFactory& viewFactory()
{
    static QmlWebView::ViewFactory factory = [](QWidget* parent) {
        QString error;
        QWidget* view = createGuardedWebView(parent, &error);
        if (!view)
            qCWarning(lcQmlWebView) << "no web view:" << error;
        return view;
    };
    return factory;
}

} // namespace

// Only views made after the swap come from the new factory; items that already have a view keep
// it. An empty factory makes every later EnsureView fail.
QmlWebView::ViewFactory QmlWebView::SetViewFactory(ViewFactory factory)
{
    ViewFactory previous = viewFactory();
    viewFactory() = std::move(factory);
    return previous;
}

// The setters only store and emit; loading happens in these slots, so a page set from QML and one
// set from C++ take the same path.
QmlWebView::QmlWebView(QQuickItem* parent) : QQuickItem(parent)
{
    connect(this, &QmlWebView::urlChanged, this, &QmlWebView::OnUrlChanged);
    connect(this, &QmlWebView::htmlChanged, this, &QmlWebView::OnHtmlChanged);
}

// m_view is a QPointer: when the host widget has already destroyed the view, data() is null and
// the delete does nothing.
QmlWebView::~QmlWebView()
{
    // The view belongs to the host widget, which may outlive the item.
    delete m_view.data();
}

void QmlWebView::RegisterQmlType()
{
    if (Gui::IsQmlTypeRegistered("FxComponent", "QmlWebView", staticMetaObject))
        return;
    qmlRegisterType<QmlWebView>("FxComponent", 1, 0, "QmlWebView");
}

// The same address twice loads once: no signal, so OnUrlChanged does not run again.
void QmlWebView::setUrl(const QString& url)
{
    if (url == m_url)
        return;
    m_url = url;
    emit urlChanged();
}

// No equality check, so a binding re-evaluated to the same text reloads the page.
void QmlWebView::setHtml(const QString& html)
{
    m_html = html;
    emit htmlChanged();
}

// The value is stored either way; with no view yet, ApplySettings applies it when EnsureView makes
// one.
void QmlWebView::setAutoLoadImages(bool on)
{
    m_autoLoadImages = on;
    if (m_view)
        QMetaObject::invokeMethod(m_view, "SetPageAttribute", Q_ARG(QString, QStringLiteral("AutoLoadImages")),
                                  Q_ARG(bool, on));
}

void QmlWebView::setLinksIncludedInFocusChain(bool on)
{
    m_linksIncludedInFocusChain = on;
    if (m_view)
        QMetaObject::invokeMethod(m_view, "SetPageAttribute",
                                  Q_ARG(QString, QStringLiteral("LinksIncludedInFocusChain")), Q_ARG(bool, on));
}

void QmlWebView::setIsNeedShowContextMenu(bool on)
{
    m_showContextMenu = on;
    // Without a view only the flag changes; ApplySettings sets the policy on the new view.
    if (m_view)
        m_view->setContextMenuPolicy(on ? Qt::DefaultContextMenu : Qt::NoContextMenu);
}

// With no view at all nothing is emitted; with one, a false result from SetUrl, or a view without
// SetUrl (accepted stays false), is reported as loadFailed.
void QmlWebView::OnUrlChanged()
{
    if (!EnsureView())
        return;
    bool accepted = false;
    QMetaObject::invokeMethod(m_view, "SetUrl", Q_RETURN_ARG(bool, accepted), Q_ARG(QUrl, QUrl(m_url)));
    if (!accepted)
        emit loadFailed();
}

void QmlWebView::OnHtmlChanged()
{
    // An empty page before the first one shows nothing the bare item does not: no view yet.
    if (!m_view && m_html.isEmpty())
        return;
    if (!EnsureView())
        return;
    // Once a view exists an empty text is sent too, clearing the page. The description below is
    // the same HTML reduced to trimmed plain text: "<p> Hi </p>" gives "Hi".
    QMetaObject::invokeMethod(m_view, "SetHtml", Q_ARG(QString, m_html));
    // What a screen reader reads of the page: the web engine's own tree of it may stay empty.
    m_view->setAccessibleDescription(QTextDocumentFragment::fromHtml(m_html).toPlainText().trimmed());
}

void QmlWebView::OnLinkClicked(const QUrl& url)
{
    emit linkClicked(url);
}

// The view reports only the address; title and text content go out empty.
void QmlWebView::OnLinkHovered(const QString& link)
{
    emit linkHovered(link, QString(), QString());
}

void QmlWebView::OnLoadFinished(bool ok)
{
    if (ok)
        emit loadFinished();
    else
        emit loadFailed();
}

void QmlWebView::OnLoadStarted()
{
    emit loadStarted();
}

// After one failed attempt m_viewFailed stops every later call from asking the factory again for
// this item.
bool QmlWebView::EnsureView()
{
    if (m_view)
        return true;
    if (m_viewFailed)
        return false;
    // The parent is null when the item is not yet in a scene shown by a QQuickWidget;
    // UpdateGeometry then keeps the view hidden and re-parents it once a host appears.
    QWidget* view = viewFactory() ? viewFactory()(HostWidget()) : nullptr;
    if (!view) {
        m_viewFailed = true;
        return false;
    }
    m_view = view;
    view->setObjectName(objectName().isEmpty() ? QStringLiteral("QmlWebView") : objectName());
    view->setAccessibleName(Common::commonText("cm0004"));
    // String-based connections, since the view is only known as a QWidget; a signal the view lacks
    // leaves that connection unmade.
    connect(view, SIGNAL(LinkClicked(QUrl)), this, SLOT(OnLinkClicked(QUrl)));
    connect(view, SIGNAL(LinkHovered(QString)), this, SLOT(OnLinkHovered(QString)));
    connect(view, SIGNAL(loadStarted()), this, SLOT(OnLoadStarted()));
    connect(view, SIGNAL(loadFinished(bool)), this, SLOT(OnLoadFinished(bool)));
    // The first page is sent only after EnsureView returns, so these settings are in place before
    // the first SetUrl or SetHtml.
    ApplySettings();
    FollowWindow();
    UpdateGeometry();
    return true;
}

void QmlWebView::ApplySettings()
{
    setAutoLoadImages(m_autoLoadImages);
    setLinksIncludedInFocusChain(m_linksIncludedInFocusChain);
    setIsNeedShowContextMenu(m_showContextMenu);
}

// Scans every widget of the application for the QQuickWidget whose scene window is this item's
// window; a QGuiApplication has no widgets, so null is returned. UpdateGeometry calls this, so
// each animated frame repeats the scan.
QQuickWidget* QmlWebView::HostWidget() const
{
    if (!window() || !qobject_cast<QApplication*>(QCoreApplication::instance()))
        return nullptr;
    for (QWidget* widget : QApplication::allWidgets()) {
        auto* view = qobject_cast<QQuickWidget*>(widget);
        if (view && view->quickWindow() == window())
            return view;
    }
    return nullptr;
}

// Dropping the old connection first means a scene change never leaves two windows calling
// UpdateGeometry; disconnecting an empty Connection does nothing.
void QmlWebView::FollowWindow()
{
    disconnect(m_windowConnection);
    // Items around this one may move it without a change of its own geometry (a scrolled or
    // re-laid-out parent): the place is checked again with every frame.
    if (window())
        m_windowConnection = connect(window(), &QQuickWindow::afterAnimating, this, &QmlWebView::UpdateGeometry);
}

// Runs every frame, so geometry and visibility are written only when they differ.
void QmlWebView::UpdateGeometry()
{
    if (!m_view)
        return;
    QQuickWidget* host = HostWidget();
    // setParent hides a widget, so after a move into another widget's scene isVisibleTo is false
    // and the check below shows it again.
    if (host && m_view->parentWidget() != host)
        m_view->setParent(host);
    if (!host || !m_view->parentWidget()) {
        m_view->hide();
        return;
    }
    // A QQuickWidget shows its scene's coordinates one to one.
    const QRect rect = mapRectToScene(boundingRect()).toAlignedRect();
    if (m_view->geometry() != rect)
        m_view->setGeometry(rect);
    // A zero width or height hides the view even when the item is visible.
    const bool visible = isVisible() && rect.width() > 0 && rect.height() > 0;
    if (visible != m_view->isVisibleTo(host))
        m_view->setVisible(visible);
}

// The base class records the new geometry first, so mapRectToScene in UpdateGeometry sees it.
void QmlWebView::geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry)
{
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    UpdateGeometry();
}

void QmlWebView::itemChange(ItemChange change, const ItemChangeData& value)
{
    QQuickItem::itemChange(change, value);
    // A new scene means a new window: afterAnimating is reconnected and the view re-placed under
    // the new host.
    if (change == ItemSceneChange) {
        FollowWindow();
        UpdateGeometry();
    } else if (change == ItemVisibleHasChanged) {
        UpdateGeometry();
    }
}

} // namespace Common
