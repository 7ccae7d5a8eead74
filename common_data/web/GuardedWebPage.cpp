#include "common_data/web/GuardedWebPage.h"

#include <QPointer>
#include <QWebEngineScript>
#include <QWebEngineSettings>

#include <dlfcn.h>

namespace Common {

namespace {

// Once started, Qt WebEngine keeps threads and clean-up routines of the application that run
// after the modules are unloaded: the libraries stay in memory for the rest of the process even
// when the module that linked them goes. Only libraries already loaded are touched.
void keepWebEngineLoaded()
{
    static bool kept = false;
    if (kept)
        return;
    kept = true;
    for (const char* library : {"libQt6WebEngineWidgets.so.6", "libQt6WebEngineCore.so.6"})
        dlopen(library, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
}

} // namespace

GuardedWebPage::GuardedWebPage(QObject* parent) : QWebEnginePage(parent)
{
    keepWebEngineLoaded();
    settings()->setAttribute(QWebEngineSettings::JavascriptEnabled, false);
    settings()->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
    settings()->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, false);
    settings()->setAttribute(QWebEngineSettings::PluginsEnabled, false);
    settings()->setAttribute(QWebEngineSettings::NavigateOnDropEnabled, false);
    connect(this, &QWebEnginePage::loadFinished, this, [this](bool) { QueryContentHeight(); });
}

void GuardedWebPage::SetHtml(const QString& html)
{
    ++m_generation;
    ++m_pendingLoads;
    if (m_contentHeight != 0) {
        m_contentHeight = 0;
        emit ContentHeightChanged(0);
    }
    setHtml(html, QUrl());
}

bool GuardedWebPage::SetUrl(const QUrl& url)
{
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")))
        return false;
    ++m_generation;
    m_pendingUrl = url;
    if (m_contentHeight != 0) {
        m_contentHeight = 0;
        emit ContentHeightChanged(0);
    }
    load(url);
    return true;
}

bool GuardedWebPage::IsOwnLoad(const QUrl& url, NavigationType type, bool isMainFrame) const
{
    // SetUrl's address, typed in by the program, in the main frame.
    if (!m_pendingUrl.isEmpty() && isMainFrame && type == NavigationTypeTyped && url == m_pendingUrl)
        return true;
    // SetHtml loads its text as a data: URL in the main frame; a clicked link or a form that
    // points at a data: URL is still the user's navigation.
    return m_pendingLoads > 0 && isMainFrame && url.scheme() == QLatin1String("data") &&
           type != NavigationTypeLinkClicked && type != NavigationTypeFormSubmitted &&
           type != NavigationTypeRedirect && type != NavigationTypeBackForward;
}

bool GuardedWebPage::acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame)
{
    if (IsOwnLoad(url, type, isMainFrame)) {
        if (!m_pendingUrl.isEmpty() && url == m_pendingUrl && type == NavigationTypeTyped)
            m_pendingUrl.clear();
        else
            --m_pendingLoads;
        return true;
    }
    // Frames inside the page load nothing. Only a link the user clicked goes to the owner: a
    // refresh, a redirect or any other navigation the page starts itself is dropped without a
    // sound, so the content cannot open anything on its own.
    if (isMainFrame && type == NavigationTypeLinkClicked)
        emit LinkClicked(url);
    return false;
}

QWebEnginePage* GuardedWebPage::createWindow(WebWindowType)
{
    // A link that asks for a new window: a page of its own takes the navigation, refuses it and
    // hands it on like any other link, then goes away.
    auto* sink = new GuardedWebPage(this);
    connect(sink, &GuardedWebPage::LinkClicked, this, [this, sink](const QUrl& url) {
        emit LinkClicked(url);
        sink->deleteLater();
    });
    return sink;
}

void GuardedWebPage::QueryContentHeight()
{
    const quint64 generation = m_generation;
    QPointer<GuardedWebPage> self(this);
    runJavaScript(QStringLiteral("document.documentElement.scrollHeight"), QWebEngineScript::ApplicationWorld,
                  [self, generation](const QVariant& value) {
                      // An answer for a page that was replaced meanwhile is dropped.
                      if (!self || generation != self->m_generation)
                          return;
                      bool ok = false;
                      const int height = value.toInt(&ok);
                      self->m_contentHeight = ok && height > 0 ? height : 0;
                      emit self->ContentHeightChanged(self->m_contentHeight);
                  });
}

} // namespace Common
