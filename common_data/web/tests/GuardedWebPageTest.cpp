// The guarded page in a real WebEngine: its own HTML loads, every navigation the user starts is
// refused and handed on, and the reported height is the content's.
#include "common_data/web/GuardedWebPage.h"
#include "common_data/web/GuardedWebView.h"

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QVBoxLayout>
#include <QWebEngineView>

namespace {

constexpr int kWaitMs = 20000;

// Block links 40 pixels high, one under the other, so a click at (10, 40 * i + 20) hits link i.
QString linkPage(const QStringList& anchors)
{
    QString html = QStringLiteral("<html><head><style>body{margin:0} a{display:block;height:40px}</style></head><body>");
    for (const QString& anchor : anchors)
        html += anchor;
    return html + QStringLiteral("</body></html>");
}

QString blocks(int count, int height)
{
    QString html = QStringLiteral("<html><head><style>body{margin:0} div{height:%1px}</style></head><body>").arg(height);
    for (int i = 0; i < count; ++i)
        html += QStringLiteral("<div>%1</div>").arg(i);
    return html + QStringLiteral("</body></html>");
}

// A web server on 127.0.0.1 that notes each request's path: "/redirect" answers 302 to
// "/landed", "/refresh" is a page that refreshes itself to "/landed", anything else a small page.
class LocalServer {
public:
    LocalServer()
    {
        m_server.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&m_server, &QTcpServer::newConnection, [this] {
            while (QTcpSocket* socket = m_server.nextPendingConnection()) {
                QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
                    QByteArray& buffer = m_buffers[socket];
                    buffer += socket->readAll();
                    if (!buffer.contains("\r\n\r\n"))
                        return;
                    const QByteArray path = buffer.split(' ').value(1);
                    buffer.clear();
                    paths << QString::fromLatin1(path);
                    socket->write(Answer(path));
                    socket->disconnectFromHost();
                });
            }
        });
    }
    QUrl Url(const char* path) const
    {
        return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(m_server.serverPort()).arg(QLatin1String(path)));
    }
    QStringList paths;

private:
    QByteArray Answer(const QByteArray& path) const
    {
        if (path == "/redirect")
            return "HTTP/1.1 302 Found\r\nLocation: " + Url("/landed").toEncoded()
                   + "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
        QByteArray body = "<html><body>page</body></html>";
        if (path == "/refresh")
            body = "<html><head><meta http-equiv=\"refresh\" content=\"0;url=" + Url("/landed").toEncoded()
                   + "\"></head><body>refreshing</body></html>";
        return "HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nContent-Length: " + QByteArray::number(body.size())
               + "\r\nConnection: close\r\n\r\n" + body;
    }

    QTcpServer m_server;
    std::map<QTcpSocket*, QByteArray> m_buffers;
};

class GuardedWebPageTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        view = std::make_unique<QWebEngineView>();
        page = new Common::GuardedWebPage(view.get());
        view->setPage(page);
        view->resize(400, 1);
        view->show();
    }

    // Loads the HTML and waits for its height.
    int Load(const QString& html)
    {
        QSignalSpy heights(page, &Common::GuardedWebPage::ContentHeightChanged);
        page->SetHtml(html);
        const bool arrived = QTest::qWaitFor([&] { return page->ContentHeight() > 0; }, kWaitMs);
        EXPECT_TRUE(arrived) << "no height reported";
        return page->ContentHeight();
    }

    void ClickAt(const QPoint& point)
    {
        // The view paints through a child widget that takes the input.
        QWidget* target = view->focusProxy() ? view->focusProxy() : view.get();
        QTest::mouseClick(target, Qt::LeftButton, Qt::NoModifier, point);
    }

    std::unique_ptr<QWebEngineView> view;
    Common::GuardedWebPage* page = nullptr;
};

TEST_F(GuardedWebPageTest, OwnLoadIsOnlyTheMainFrameDataLoadThatSetHtmlStarted)
{
    struct Case {
        const char* url;
        QWebEnginePage::NavigationType type;
        bool mainFrame;
        bool pending;
        bool own;
    };
    const Case cases[] = {
        {"data:text/html;charset=UTF-8,x", QWebEnginePage::NavigationTypeTyped, true, true, true},
        {"data:text/html;charset=UTF-8,x", QWebEnginePage::NavigationTypeOther, true, true, true},
        {"data:text/html;charset=UTF-8,x", QWebEnginePage::NavigationTypeTyped, true, false, false},
        {"data:text/html;charset=UTF-8,x", QWebEnginePage::NavigationTypeLinkClicked, true, true, false},
        {"data:text/html;charset=UTF-8,x", QWebEnginePage::NavigationTypeFormSubmitted, true, true, false},
        {"data:text/html;charset=UTF-8,x", QWebEnginePage::NavigationTypeRedirect, true, true, false},
        {"data:text/html;charset=UTF-8,x", QWebEnginePage::NavigationTypeTyped, false, true, false},
        {"https://example.com/", QWebEnginePage::NavigationTypeTyped, true, true, false},
        {"file:///etc/passwd", QWebEnginePage::NavigationTypeTyped, true, true, false},
    };
    for (const Case& c : cases) {
        Common::GuardedWebPage fresh;
        if (c.pending)
            fresh.SetHtml(QString());
        EXPECT_EQ(fresh.IsOwnLoad(QUrl(QString::fromLatin1(c.url)), c.type, c.mainFrame), c.own)
            << c.url << " type " << int(c.type) << " main " << c.mainFrame << " pending " << c.pending;
    }
}

// SetUrl opens only http and https, and only its own typed load of that address is accepted.
TEST_F(GuardedWebPageTest, SetUrlOpensOnlyWebAddressesAsItsOwnLoad)
{
    for (const char* refused : {"file:///etc/passwd", "javascript:alert(1)", "smb://h/x", "mailto:a@b", "data:text/html,x", ""}) {
        Common::GuardedWebPage fresh;
        EXPECT_FALSE(fresh.SetUrl(QUrl(QString::fromLatin1(refused)))) << refused;
        EXPECT_FALSE(fresh.IsOwnLoad(QUrl(QString::fromLatin1(refused)), QWebEnginePage::NavigationTypeTyped, true))
            << refused;
    }
    // A closed port on this machine: the load fails at once and goes nowhere else.
    const QUrl address(QStringLiteral("http://127.0.0.1:9/x"));
    Common::GuardedWebPage fresh;
    ASSERT_TRUE(fresh.SetUrl(address));
    EXPECT_TRUE(fresh.IsOwnLoad(address, QWebEnginePage::NavigationTypeTyped, true));
    EXPECT_FALSE(fresh.IsOwnLoad(address, QWebEnginePage::NavigationTypeLinkClicked, true));
    EXPECT_FALSE(fresh.IsOwnLoad(address, QWebEnginePage::NavigationTypeRedirect, true));
    EXPECT_FALSE(fresh.IsOwnLoad(address, QWebEnginePage::NavigationTypeTyped, false));
    EXPECT_FALSE(fresh.IsOwnLoad(QUrl(QStringLiteral("http://127.0.0.1:9/y")), QWebEnginePage::NavigationTypeTyped, true));
}

TEST_F(GuardedWebPageTest, ClickedLinksAreRefusedAndHandedOnWhateverTheirScheme)
{
    const int height = Load(linkPage({QStringLiteral("<a href=\"https://example.com/one?a=1&amp;b=2\">one</a>"),
                   QStringLiteral("<a href=\"file:///etc/passwd\">file</a>"),
                   QStringLiteral("<a href=\"mailto:desk@example.com\">mail</a>"),
                   QStringLiteral("<a href=\"https://example.com/blank\" target=\"_blank\">blank</a>")}));
    EXPECT_EQ(height, 160);
    view->resize(400, height);
    QTest::qWait(300);
    const QUrl shown = page->url();
    ASSERT_EQ(shown.scheme(), QStringLiteral("data"));
    QSignalSpy links(page, &Common::GuardedWebPage::LinkClicked);
    const QStringList expected = {QStringLiteral("https://example.com/one?a=1&b=2"), QStringLiteral("file:///etc/passwd"),
                                  QStringLiteral("mailto:desk@example.com"), QStringLiteral("https://example.com/blank")};
    for (int i = 0; i < expected.size(); ++i) {
        ClickAt(QPoint(10, 40 * i + 20));
        ASSERT_TRUE(QTest::qWaitFor([&] { return links.size() == i + 1; }, kWaitMs)) << "link " << i;
        EXPECT_EQ(links.at(i).at(0).toUrl().toString(), expected.at(i));
    }
    // Nothing navigated: the page still shows its own HTML.
    QTest::qWait(200);
    EXPECT_EQ(page->url(), shown);
    EXPECT_EQ(links.size(), expected.size());
}

// What the page starts by itself (a meta refresh, a server's redirect) opens nothing and is
// handed to no one; a link the user clicks on the same page still is.
TEST_F(GuardedWebPageTest, RefreshesAndRedirectsAreDroppedAndOnlyClicksHandedOn)
{
    LocalServer server;
    QSignalSpy links(page, &Common::GuardedWebPage::LinkClicked);
    const QString refreshTargets[] = {QStringLiteral("https://example.org/x"), QStringLiteral("command://SwitchLevel3"),
                                      server.Url("/landed").toString()};
    for (const QString& target : refreshTargets) {
        SCOPED_TRACE(target.toStdString());
        Load(QStringLiteral("<html><head><meta http-equiv=\"refresh\" content=\"0;url=%1\"></head>"
                            "<body style=\"margin:0\"><a style=\"display:block;height:40px\" href=\"https://example.org/"
                            "clicked\">link</a></body></html>")
                 .arg(target));
        const QUrl shown = page->url();
        // Time for the refresh to be tried; a refused one is not tried again.
        QTest::qWait(1500);
        EXPECT_EQ(links.size(), 0);
        EXPECT_EQ(page->url(), shown);
    }
    // The user's click on that page is handed on, once.
    view->resize(400, 40);
    QTest::qWait(300);
    ClickAt(QPoint(10, 20));
    ASSERT_TRUE(QTest::qWaitFor([&] { return links.size() == 1; }, kWaitMs));
    EXPECT_EQ(links.at(0).at(0).toUrl(), QUrl(QStringLiteral("https://example.org/clicked")));

    // A page of the server that redirects, and one that refreshes itself.
    for (const char* path : {"/redirect", "/refresh"}) {
        SCOPED_TRACE(path);
        ASSERT_TRUE(page->SetUrl(server.Url(path)));
        ASSERT_TRUE(QTest::qWaitFor([&] { return server.paths.contains(QLatin1String(path)); }, kWaitMs));
        QTest::qWait(1500);
        EXPECT_EQ(links.size(), 1);
        EXPECT_FALSE(server.paths.contains(QStringLiteral("/landed"))) << server.paths.join(' ').toStdString();
    }
}

TEST_F(GuardedWebPageTest, HeightFollowsEachContentLongThenShort)
{
    EXPECT_EQ(Load(blocks(20, 30)), 600);
    view->resize(400, 600);
    // Measured in a short viewport again: the smaller page is not stretched to the old height.
    view->resize(400, 1);
    EXPECT_EQ(Load(blocks(2, 25)), 50);
}

// The view's drawing widget is never empty, also while its owner gives the view no room (a
// pop-up before the page's height is known, its view with a margin below): one shown at a height
// of 0 and grown later could keep a blank body on the screen.
TEST(GuardedWebViewTest, TheDrawingWidgetIsNeverEmpty)
{
    QWidget holder;
    holder.resize(300, 200);
    auto* column = new QVBoxLayout(&holder);
    column->setContentsMargins(0, 0, 0, 0);
    auto* view = new Common::GuardedWebView(&holder);
    view->setContentsMargins(0, 0, 0, 10);
    view->setFixedHeight(10);
    column->addWidget(view);
    column->addStretch();
    holder.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&holder));
    view->SetHtml(blocks(2, 20));
    ASSERT_TRUE(QTest::qWaitFor([&] { return view->ContentHeight() > 0; }, kWaitMs));
    QWidget* drawn = view->focusProxy();
    ASSERT_TRUE(drawn);
    EXPECT_TRUE(drawn->isVisible());
    EXPECT_EQ(drawn->width(), 300);
    EXPECT_GE(drawn->height(), 1);
    // Grown to the page and back to nothing.
    view->setFixedHeight(view->ContentHeight() + 10);
    EXPECT_TRUE(QTest::qWaitFor([&] { return drawn->height() == view->ContentHeight(); }, kWaitMs)) << drawn->height();
    view->setFixedHeight(0);
    column->activate();
    view->layout()->activate();
    EXPECT_EQ(view->height(), 0);
    EXPECT_GE(drawn->height(), 1);
}

} // namespace
