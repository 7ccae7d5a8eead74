// Common::GuardedWebPage: a web page that shows only the HTML the program gives it. JavaScript
// is off and local content may not reach remote addresses. The page accepts its own SetHtml load
// and nothing else: every other navigation is refused. A link the user clicked (in the page or
// asking for a new window) is announced by LinkClicked, which the owner hands to openLink (http,
// https and mailto only); a refresh, a redirect, a form or anything else the page starts itself is
// dropped without a sound. After each load
// the page asks for the height of its content (an application-world script, which runs with
// JavaScript off) and announces it by ContentHeightChanged; until the answer arrives the height
// is 0. An http or https address may be opened by SetUrl in the same way: that load is accepted,
// nothing that follows from it.
#pragma once

#include <QUrl>
#include <QWebEnginePage>

namespace Common {

class GuardedWebPage : public QWebEnginePage {
    Q_OBJECT
public:
    explicit GuardedWebPage(QObject* parent = nullptr);

    // Shows the HTML with an empty base URL; the height is 0 until the new page answers.
    void SetHtml(const QString& html);
    // Opens an http or https address as the page's own load; any other address is refused and
    // false comes back. Redirects and later navigations are refused like every other.
    bool SetUrl(const QUrl& url);
    // The last height the page reported for its current content.
    int ContentHeight() const { return m_contentHeight; }
    // Whether a navigation is the page's own SetHtml load (tests check the rule itself).
    bool IsOwnLoad(const QUrl& url, NavigationType type, bool isMainFrame) const;

signals:
    void LinkClicked(const QUrl& url);
    void ContentHeightChanged(int height);

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override;
    QWebEnginePage* createWindow(WebWindowType type) override;

private:
    void QueryContentHeight();

    int m_pendingLoads = 0;
    QUrl m_pendingUrl;
    int m_contentHeight = 0;
    quint64 m_generation = 0;
};

} // namespace Common
