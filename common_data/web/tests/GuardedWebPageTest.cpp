// The guarded page in a real WebEngine: its own HTML loads, every navigation the user starts is
// refused and handed on, and the reported height is the content's.
#include "common_data/web/GuardedWebPage.h"

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTest>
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

TEST_F(GuardedWebPageTest, HeightFollowsEachContentLongThenShort)
{
    EXPECT_EQ(Load(blocks(20, 30)), 600);
    view->resize(400, 600);
    // Measured in a short viewport again: the smaller page is not stretched to the old height.
    view->resize(400, 1);
    EXPECT_EQ(Load(blocks(2, 25)), 50);
}

} // namespace
