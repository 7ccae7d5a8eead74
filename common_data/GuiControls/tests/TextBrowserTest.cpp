// The link text browser: links open in the desktop's handler and are reported; nothing selects.
#include "common_data/GuiControls/TextBrowserNoSelection.h"
#include "common_data/QmlControls/tests/support/GuiTestSupport.h"

#include <QDesktopServices>
#include <QSignalSpy>

namespace {

class UrlRecorder : public QObject {
    Q_OBJECT
public slots:
    void open(const QUrl& url) { opened.append(url); }

public:
    QList<QUrl> opened;
};

class TextBrowserTest : public GuiTest::GuiFixture {
protected:
    void SetUp() override
    {
        GuiFixture::SetUp();
        for (const char* scheme : {"http", "https", "mailto", "file"})
            QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), &recorder, "open");
    }
    void TearDown() override
    {
        for (const char* scheme : {"http", "https", "mailto", "file"})
            QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
        GuiFixture::TearDown();
    }
    UrlRecorder recorder;
};

TEST_F(TextBrowserTest, LinkOpensExternallyAndIsReported)
{
    Gui::TextBrowserNoSelection browser;
    QSignalSpy clicked(&browser, &Gui::TextBrowserNoSelection::LinkClicked);
    emit browser.anchorClicked(QUrl(QStringLiteral("https://example.com/terms")));
    ASSERT_EQ(recorder.opened.size(), 1);
    EXPECT_EQ(recorder.opened.first(), QUrl(QStringLiteral("https://example.com/terms")));
    EXPECT_EQ(clicked.count(), 1);

    browser.SetOpenExternally(false);
    emit browser.anchorClicked(QUrl(QStringLiteral("https://example.com/other")));
    EXPECT_EQ(recorder.opened.size(), 1);
    EXPECT_EQ(clicked.count(), 2);
}

TEST_F(TextBrowserTest, NoSelectionNoScrollBarsNoOwnNavigation)
{
    Gui::TextBrowserNoSelection browser;
    EXPECT_TRUE(browser.isReadOnly());
    EXPECT_FALSE(browser.openLinks());
    EXPECT_EQ(browser.textInteractionFlags(), Qt::LinksAccessibleByMouse);
    EXPECT_EQ(browser.horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    EXPECT_EQ(browser.verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    EXPECT_TRUE(browser.OpensExternally());
}

TEST_F(TextBrowserTest, OnlyWebAndMailLinksAreHandedOn)
{
    EXPECT_TRUE(Common::openLink(QStringLiteral("www.example.com")));
    EXPECT_TRUE(Common::openLink(QStringLiteral("mailto:desk@example.com")));
    EXPECT_FALSE(Common::openLink(QStringLiteral("file:///etc/passwd")));
    EXPECT_FALSE(Common::openLink(QStringLiteral("/etc/passwd")));
    ASSERT_EQ(recorder.opened.size(), 2);
    EXPECT_EQ(recorder.opened[0].scheme(), QStringLiteral("http"));
}

} // namespace

#include "TextBrowserTest.moc"
