// The web view item without Qt WebEngine: a stand-in view records what the item hands it, so the
// tests see when pages are loaded, where the view sits over its item and which signals come back.
#include "common_data/QmlControls/WebView/QmlWebView.h"
#include "common_data/QmlControls/tests/support/GuiTestSupport.h"
#include "common_data/web/WebViewLoader.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWidget>
#include <QSignalSpy>
#include <QTest>

#include <map>
#include <vector>

namespace {

// The invokables and signals of a guarded web view, remembered.
class StandInView : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;
    // Every call is kept, repeats included, so a test can see the same text loaded twice.
    Q_INVOKABLE void SetHtml(const QString& html) { htmlLoads.push_back(html); }
    Q_INVOKABLE bool SetUrl(const QUrl& url)
    {
        urlLoads.push_back(url);
        return url.scheme() == QLatin1String("https");
    }
    // A map keeps the last value per name, so a later setting replaces an earlier one.
    Q_INVOKABLE bool SetPageAttribute(const QString& name, bool on)
    {
        attributes[name] = on;
        return true;
    }
    std::vector<QString> htmlLoads;
    std::vector<QUrl> urlLoads;
    std::map<QString, bool> attributes;
signals:
    // These signals carry the names the item connects to; the last test emits them and expects the
    // item's own signals in return.
    void LinkClicked(const QUrl& url);
    void LinkHovered(const QString& url);
    void loadStarted();
    void loadFinished(bool ok);
};

class QmlWebViewTest : public GuiTest::GuiFixture {
protected:
    void SetUp() override
    {
        GuiFixture::SetUp();
        // SetViewFactory hands back the factory it replaces, which is kept so TearDown can put it
        // back.
        m_previous = Common::QmlWebView::SetViewFactory([](QWidget* parent) { return new StandInView(parent); });
    }
    void TearDown() override
    {
        Common::QmlWebView::SetViewFactory(m_previous);
        GuiFixture::TearDown();
    }
    static StandInView* viewOf(const Common::QmlWebView& item) { return qobject_cast<StandInView*>(item.View()); }

private:
    Common::QmlWebView::ViewFactory m_previous;
};

TEST_F(QmlWebViewTest, HtmlLoadsEveryTimeAndAnAddressOnlyWhenItChanges)
{
    Common::QmlWebView item;
    // Nothing is made before the first page.
    EXPECT_EQ(item.View(), nullptr);
    QSignalSpy htmlChanged(&item, &Common::QmlWebView::htmlChanged);
    QSignalSpy urlChanged(&item, &Common::QmlWebView::urlChanged);
    // An empty text before the first page shows nothing and loads no web engine.
    item.setHtml(QString());
    // An empty text before any page still signals a change but makes no view.
    EXPECT_EQ(item.View(), nullptr);
    item.setHtml(QStringLiteral("<p>a</p>"));
    item.setHtml(QStringLiteral("<p>a</p>"));
    ASSERT_NE(viewOf(item), nullptr);
    EXPECT_EQ(viewOf(item)->htmlLoads, (std::vector<QString> {QStringLiteral("<p>a</p>"), QStringLiteral("<p>a</p>")}));
    // Three changes: the empty text, then the same text twice, each signalled.
    EXPECT_EQ(htmlChanged.count(), 3);
    // Once there is a page, an empty text replaces it.
    item.setHtml(QString());
    // With a view already made, the empty text is loaded too, making three loads.
    EXPECT_EQ(viewOf(item)->htmlLoads.size(), 3u);
    item.setHtml(QStringLiteral("<p>a</p>"));

    item.setUrl(QStringLiteral("https://h/x"));
    // Unlike html, a repeated address is neither loaded again nor signalled: one load and one
    // urlChanged.
    item.setUrl(QStringLiteral("https://h/x"));
    EXPECT_EQ(viewOf(item)->urlLoads, std::vector<QUrl> {QUrl(QStringLiteral("https://h/x"))});
    EXPECT_EQ(urlChanged.count(), 1);
    EXPECT_EQ(item.url(), QStringLiteral("https://h/x"));
    // Setting an address leaves the html property as it was.
    EXPECT_EQ(item.html(), QStringLiteral("<p>a</p>"));

    // An address the page refuses (not http or https) is a failed load.
    QSignalSpy failed(&item, &Common::QmlWebView::loadFailed);
    item.setUrl(QStringLiteral("file:///etc/passwd"));
    EXPECT_EQ(failed.count(), 1);
}

TEST_F(QmlWebViewTest, SettingsGoToTheViewWhenItIsMadeAndAfter)
{
    Common::QmlWebView item;
    // All three are set before a view exists and have to reach it when the first page makes it.
    item.setAutoLoadImages(false);
    item.setLinksIncludedInFocusChain(false);
    item.setLocalContentCanAccessRemoteUrls(true);
    item.setHtml(QStringLiteral("x"));
    StandInView* view = viewOf(item);
    ASSERT_NE(view, nullptr);
    // Only the two page attributes reach the view; remote access for local content is not among
    // them.
    EXPECT_EQ(view->attributes, (std::map<QString, bool> {{QStringLiteral("AutoLoadImages"), false},
                                                           {QStringLiteral("LinksIncludedInFocusChain"), false}}));
    // Remote access of local content is never handed on; the property keeps what was set.
    EXPECT_TRUE(item.localContentCanAccessRemoteUrls());
    // A new view starts with its context menu off, and the property switches it on afterwards.
    EXPECT_EQ(view->contextMenuPolicy(), Qt::NoContextMenu);
    item.setIsNeedShowContextMenu(true);
    EXPECT_EQ(view->contextMenuPolicy(), Qt::DefaultContextMenu);
    // Once the view exists, a setting goes straight to it.
    item.setAutoLoadImages(true);
    EXPECT_TRUE(view->attributes[QStringLiteral("AutoLoadImages")]);
}

TEST_F(QmlWebViewTest, ViewSignalsComeBackAsTheItemsOwn)
{
    Common::QmlWebView item;
    item.setHtml(QStringLiteral("x"));
    StandInView* view = viewOf(item);
    ASSERT_NE(view, nullptr);
    QSignalSpy clicked(&item, &Common::QmlWebView::linkClicked);
    QSignalSpy hovered(&item, &Common::QmlWebView::linkHovered);
    QSignalSpy started(&item, &Common::QmlWebView::loadStarted);
    QSignalSpy finished(&item, &Common::QmlWebView::loadFinished);
    QSignalSpy failed(&item, &Common::QmlWebView::loadFailed);
    emit view->LinkClicked(QUrl(QStringLiteral("https://h/x")));
    emit view->LinkHovered(QStringLiteral("https://h/y"));
    emit view->loadStarted();
    emit view->loadFinished(true);
    // loadFinished(false) comes back as loadFailed, not as loadFinished, so each of those two is
    // counted once.
    emit view->loadFinished(false);
    ASSERT_EQ(clicked.count(), 1);
    EXPECT_EQ(clicked.at(0).at(0).toUrl(), QUrl(QStringLiteral("https://h/x")));
    ASSERT_EQ(hovered.count(), 1);
    EXPECT_EQ(hovered.at(0).at(0).toString(), QStringLiteral("https://h/y"));
    EXPECT_EQ(started.count(), 1);
    EXPECT_EQ(finished.count(), 1);
    EXPECT_EQ(failed.count(), 1);
}

// In a QML form the view is a child of the form's widget over the item, and follows it.
TEST_F(QmlWebViewTest, ViewLiesOverItsItemInTheForm)
{
    // Makes the "FxComponent 1.0" import in the inline QML resolve.
    Common::QmlWebView::RegisterQmlType();
    QQuickWidget form;
    form.setResizeMode(QQuickWidget::SizeViewToRootObject);
    form.setContent(QUrl(), nullptr, nullptr);
    QQmlComponent component(form.engine());
    component.setData("import QtQuick\nimport FxComponent 1.0\n"
                      "Item { width: 300; height: 200\n"
                      "  Item { x: 10; y: 20; width: 200; height: 100\n"
                      "    QmlWebView { objectName: 'web'; x: 5; y: 6; width: 120; height: 50 } } }",
                      QUrl(QStringLiteral("qrc:/web_form.qml")));
    QObject* root = component.create(form.rootContext());
    ASSERT_NE(root, nullptr) << component.errorString().toStdString();
    form.setContent(component.url(), &component, root);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    auto* item = root->findChild<Common::QmlWebView*>(QStringLiteral("web"));
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->View(), nullptr);
    item->setHtml(QStringLiteral("<p>page</p>"));
    QWidget* view = item->View();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->parentWidget(), &form);
    // The item's (5, 6) plus its parent's (10, 20) puts the view at (15, 26) in form coordinates,
    // at the item's size of 120 by 50.
    EXPECT_EQ(view->geometry(), QRect(15, 26, 120, 50));
    EXPECT_TRUE(view->isVisible());

    item->setWidth(80);
    // A width change reaches the view immediately.
    EXPECT_EQ(view->geometry(), QRect(15, 26, 80, 50));
    item->parentItem()->setX(30);
    // Moving the parent to x 30 gives 30 + 5 = 35. The test polls for it rather than checking it
    // at once.
    EXPECT_TRUE(GuiTest::WaitUntil([view] { return view->geometry() == QRect(35, 26, 80, 50); }));
    item->setVisible(false);
    // The view is shown and hidden with its item.
    EXPECT_FALSE(view->isVisible());
    item->setVisible(true);
    EXPECT_TRUE(view->isVisible());
}

} // namespace

#include "QmlWebViewTest.moc"
