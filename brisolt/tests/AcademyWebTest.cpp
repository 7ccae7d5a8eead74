// The web page group and the Academy page shown in a real Qt WebEngine (under Xvfb): links in
// the HTML reach the desktop's link handler and never navigate the view, the view is as high as
// each text, and the Academy page shows both groups with their pages. A grab of the page is kept
// when QUILL_ACADEMY_SHOT names a file.
#include "FakeBus.h"
#include "ModuleStart.h"
#include "FakeTabHost.h"

#include "brisolt/Brisolt.h"
#include "brisolt/module/BrisoltHost.h"
#include "brisolt/tabs/AcademyTabPage.h"
#include "brisolt/tabs/DuoGroupComponent.h"
#include "common_data/GuiControls/GuiComponentsFactory.h"
#include "common_data/web/WebViewLoader.h"

#include <gtest/gtest.h>

#include <QDesktopServices>
#include <QPushButton>
#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTest>

#include <cstring>

namespace {

constexpr int kWaitMs = 20000;

// Catches what QDesktopServices::openUrl hands to the desktop.
class UrlCatcher : public QObject {
    Q_OBJECT
public:
    QStringList urls;
public slots:
    void Open(const QUrl& url) { urls << url.toString(); }
};

QString blocks(int count, int height)
{
    QString html = QStringLiteral("<html><head><style>body{margin:0} div{height:%1px}</style></head><body>").arg(height);
    for (int i = 0; i < count; ++i)
        html += QStringLiteral("<div>%1</div>").arg(i);
    return html + QStringLiteral("</body></html>");
}

class GroupWebTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        background = Gui::GuiComponentsFactory::Create()->CreateTransparentGroupBox(QSize(437, 496), nullptr);
        group = std::make_unique<Gui::DuoGroupComponent>(tabHost, background, QMargins(), QMargins(1, 4, 30, 0), 0, nullptr);
        for (const char* scheme : {"http", "https", "file", "mailto"})
            QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), &catcher, "Open");
    }
    void TearDown() override
    {
        for (const char* scheme : {"http", "https", "file", "mailto"})
            QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
    }

    // Shows the group with the HTML and waits until the view has the content's height.
    int ShowHtml(const QString& html)
    {
        group->SetHtml(html);
        group->show();
        const bool measured = QTest::qWaitFor([&] { return group->ContentHeight() > 0; }, kWaitMs);
        EXPECT_TRUE(measured);
        return group->TextArea()->height();
    }

    FakeTabHost tabHost;
    QWidget* background = nullptr;
    std::unique_ptr<Gui::DuoGroupComponent> group;
    UrlCatcher catcher;
};

TEST_F(GroupWebTest, TheViewIsMadeWhenShownAndIsAsHighAsEachText)
{
    group->SetHtml(blocks(3, 20));
    EXPECT_EQ(group->WebView(), nullptr);
    EXPECT_FALSE(Common::isWebViewPluginLoaded());
    EXPECT_EQ(ShowHtml(blocks(20, 20)), 400);
    EXPECT_TRUE(Common::isWebViewPluginLoaded());
    ASSERT_NE(group->WebView(), nullptr);
    EXPECT_EQ(group->WebView()->height(), 400);
    // The width is what the group leaves beside the picture and the text margins.
    EXPECT_EQ(group->TextArea()->width(), 437 - (89 + 1 + 30));
    EXPECT_EQ(group->WebView()->width(), group->TextArea()->width());

    group->SetHtml(blocks(2, 30));
    EXPECT_EQ(group->TextArea()->height(), 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return group->ContentHeight() > 0; }, kWaitMs));
    EXPECT_EQ(group->TextArea()->height(), 60);
    EXPECT_EQ(group->WebView()->height(), 60);
}

TEST_F(GroupWebTest, LinksInTheTextReachTheDesktopHandlerButFileLinksNever)
{
    ShowHtml(QStringLiteral("<html><head><style>body{margin:0} a{display:block;height:40px}</style></head><body>"
                            "<a href=\"file:///etc/passwd\">file</a>"
                            "<a href=\"https://academy.example/teachers/\">teachers</a></body></html>"));
    QWidget* input = nullptr;
    QMetaObject::invokeMethod(group->WebView(), "InputWidget", Q_RETURN_ARG(QWidget*, input));
    ASSERT_NE(input, nullptr);
    auto pageUrl = [&] {
        QUrl url;
        QMetaObject::invokeMethod(group->WebView(), "PageUrl", Q_RETURN_ARG(QUrl, url));
        return url;
    };
    const QUrl shown = pageUrl();
    EXPECT_EQ(shown.scheme(), QStringLiteral("data"));
    QSignalSpy links(group->WebView(), SIGNAL(LinkClicked(QUrl)));
    // The renderer may take the first clicks before its page can be hit-tested (a busy machine):
    // click again until the view reports the link.
    auto clickUntil = [&](QPoint at, int count) {
        QElapsedTimer clock;
        clock.start();
        while (links.size() < count && clock.elapsed() < kWaitMs) {
            QTest::mouseClick(input, Qt::LeftButton, Qt::NoModifier, at);
            (void)QTest::qWaitFor([&] { return links.size() >= count; }, 1000);
        }
        return links.size() >= count;
    };
    ASSERT_TRUE(clickUntil(QPoint(10, 20), 1));
    ASSERT_TRUE(clickUntil(QPoint(10, 60), links.size() + 1));
    QTest::qWait(200);
    ASSERT_FALSE(catcher.urls.isEmpty());
    for (const QString& url : catcher.urls)
        EXPECT_EQ(url, QStringLiteral("https://academy.example/teachers/"));
    EXPECT_EQ(pageUrl(), shown);
}

TEST(AcademyWebTest, ShownPageHasBothGroupsWithPicturesAndPages)
{
    FakeBus bus;
    Brisolt module;
    testsupport::startModule(bus, module, testsupport::Stage::Started);
    {
        brisolt::TabHost& tabHost = module.Host();
        Gui::AcademyTabPage page(tabHost, nullptr);
        QByteArray record(312, '\0');
        const int32_t current = 2, next = 3;
        std::memcpy(record.data() + 304, &current, 4);
        std::memcpy(record.data() + 308, &next, 4);
        page.UpdateServiceLevels(record);
        page.resize(1008, 700);
        page.show();
        for (Gui::DuoGroupComponent* group : {page.CurrentGroup(), page.NextGroup()}) {
            ASSERT_TRUE(QTest::qWaitFor([&] { return group->ContentHeight() > 0; }, kWaitMs));
            EXPECT_GT(group->TextArea()->height(), 40);
            EXPECT_FALSE(group->PictureLabel()->pixmap().isNull());
            EXPECT_TRUE(group->isVisible());
        }
        EXPECT_FALSE(page.CurrentGroup()->Button()->isVisible());
        EXPECT_TRUE(page.NextGroup()->Button()->isVisible());
        const QString shot = qEnvironmentVariable("QUILL_ACADEMY_SHOT");
        if (!shot.isEmpty()) {
            QTest::qWait(500);
            page.grab().save(shot);
        }
    }
    module.ReceiveMessage(0, MSG_STOP, 0, 0);
}

} // namespace

#include "AcademyWebTest.moc"
