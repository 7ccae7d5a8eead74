// Common::QmlWebView: a web page inside a QML scene. The item itself draws nothing: a guarded web
// view (common_data/web) is laid over it as a child of the QQuickWidget that shows the scene and
// follows the item's place, size and visibility. The view is made through the web view loader
// when the first page is loaded, so Qt WebEngine is not loaded before a page is shown. Links are
// never followed: a click is reported by linkClicked. JavaScript stays off and local content
// never reaches remote addresses, whatever localContentCanAccessRemoteUrls says. Certificate
// errors are not ignored: such a load fails (loadFailed). A screen reader reads the view by its
// name and, for a page given as HTML, the page's text as its description.
#pragma once

#include <QPointer>
#include <QQuickItem>
#include <QString>
#include <QUrl>

#include <functional>

class QQuickWidget;
class QWidget;

namespace Common {

class QmlWebView : public QQuickItem {
    Q_OBJECT
    Q_PROPERTY(QString url READ url WRITE setUrl NOTIFY urlChanged)
    Q_PROPERTY(QString html READ html WRITE setHtml NOTIFY htmlChanged)
    Q_PROPERTY(bool autoLoadImages READ autoLoadImages WRITE setAutoLoadImages)
    Q_PROPERTY(bool localContentCanAccessRemoteUrls READ localContentCanAccessRemoteUrls
                   WRITE setLocalContentCanAccessRemoteUrls)
    Q_PROPERTY(bool linksIncludedInFocusChain READ linksIncludedInFocusChain WRITE setLinksIncludedInFocusChain)
    Q_PROPERTY(bool isNeedShowContextMenu READ isNeedShowContextMenu WRITE setIsNeedShowContextMenu)
public:
    // Makes the view widget (a guarded web view, or a widget with the invokables SetHtml(QString),
    // SetUrl(QUrl) and SetPageAttribute(QString,bool) and the signals LinkClicked(QUrl),
    // LinkHovered(QString), loadStarted() and loadFinished(bool)); tests replace it. Returns the
    // previous one.
    using ViewFactory = std::function<QWidget*(QWidget* parent)>;
    static ViewFactory SetViewFactory(ViewFactory factory);

    explicit QmlWebView(QQuickItem* parent = nullptr);
    ~QmlWebView() override;

    // Registers "QmlWebView" in "FxComponent" 1.0 once per process.
    static void RegisterQmlType();

    QString url() const { return m_url; }
    QString html() const { return m_html; }
    bool autoLoadImages() const { return m_autoLoadImages; }
    bool localContentCanAccessRemoteUrls() const { return m_localContentCanAccessRemoteUrls; }
    bool linksIncludedInFocusChain() const { return m_linksIncludedInFocusChain; }
    bool isNeedShowContextMenu() const { return m_showContextMenu; }

    // The view; null until the first page or when the web view plug-in cannot be loaded.
    QWidget* View() const { return m_view; }

signals:
    void linkClicked(const QUrl& url);
    void linkHovered(const QString& link, const QString& title, const QString& textContent);
    void loadFailed();
    void loadFinished();
    void loadStarted();
    void urlChanged();
    void htmlChanged();

public slots:
    // Stores the address and loads it when it differs from the stored one.
    void setUrl(const QString& url);
    // Stores the HTML and loads it, also when it is the same as before. An empty text before the
    // first page makes no view.
    void setHtml(const QString& html);
    void setAutoLoadImages(bool on);
    // Kept for the property; the page's remote access of local content stays off.
    void setLocalContentCanAccessRemoteUrls(bool on) { m_localContentCanAccessRemoteUrls = on; }
    void setLinksIncludedInFocusChain(bool on);
    void setIsNeedShowContextMenu(bool on);

protected:
    void geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) override;
    void itemChange(ItemChange change, const ItemChangeData& value) override;

private slots:
    void OnUrlChanged();
    void OnHtmlChanged();
    void OnLinkClicked(const QUrl& url);
    void OnLinkHovered(const QString& link);
    void OnLoadFinished(bool ok);
    void OnLoadStarted();
    void UpdateGeometry();

private:
    // Makes the view on first use; false when there is none.
    bool EnsureView();
    void ApplySettings();
    QQuickWidget* HostWidget() const;
    void FollowWindow();

    QPointer<QWidget> m_view;
    QString m_url;
    QString m_html;
    bool m_showContextMenu = false;
    bool m_autoLoadImages = true;
    bool m_localContentCanAccessRemoteUrls = false;
    bool m_linksIncludedInFocusChain = true;
    bool m_viewFailed = false;
    QMetaObject::Connection m_windowConnection;
};

} // namespace Common
