// The news title item: spaces kept, height from the wrapped text, link hover and clicks that open
// only web and mail links.
#include "TestSupport.h"

#include "common_data/Instruments.h"
#include "common_data/platform/Links.h"
#include "lindbrae/viewer/NewsTitleViewer.h"

#include <QSignalSpy>
#include <QUrl>

#include <gtest/gtest.h>

namespace {

class TitleItemTest : public ::testing::Test {
public:
    // The process-wide link opener is replaced with one that records each URL and reports success;
    // TearDown puts the previous opener back.
    void SetUp() override
    {
        ensureApplication();
        previous = setLinkOpener([this](const QUrl& url) {
            opened.push_back(url);
            return true;
        });
    }
    void TearDown() override { setLinkOpener(previous); }

    LinkOpener previous;
    std::vector<QUrl> opened;
};

// Each space in a run of two or more becomes &nbsp;, while a single space and any existing
// entities stay as they are. For example, "a    b" gives four &nbsp; in a row.
TEST_F(TitleItemTest, RunsOfSpacesBecomeNonBreakingSpaces)
{
    struct Case {
        const char* in;
        const char* out;
    };
    const Case cases[] = {
        {"a&nbsp;&nbsp;&nbsp;b", "a&nbsp;&nbsp;&nbsp;b"},
        {"a   b", "a&nbsp;&nbsp;&nbsp;b"},
        {"a b", "a b"},
        {"a    b", "a&nbsp;&nbsp;&nbsp;&nbsp;b"},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Components::QmlNewsTitleViewer::KeepSpaces(QString::fromLatin1(c.in)), QString::fromLatin1(c.out)) << c.in;
}

// The height comes from the wrapped text. An empty text leaves the height as it was, forty words
// at width 300 measure more than 5, and the same words at width 100 wrap onto more lines and stand
// taller.
TEST_F(TitleItemTest, HeightFollowsTheWrappedText)
{
    Components::QmlNewsTitleViewer item;
    QFont font;
    font.setPixelSize(12);
    item.setFont(font);
    item.setWidth(300);
    const qreal before = item.height();
    item.setText(QString());
    EXPECT_EQ(item.height(), before); // an empty text measures nothing

    item.setText(QStringLiteral("word ").repeated(40));
    const qreal wide = item.height();
    EXPECT_GT(wide, 5);
    item.setWidth(100);
    EXPECT_GT(item.height(), wide);
}

TEST_F(TitleItemTest, FormatAndLinkHover)
{
    Components::QmlNewsTitleViewer item;
    QSignalSpy formats(&item, &Components::QmlNewsTitleViewer::textFormatChanged);
    // No signal is expected here, so AutoText must already be the format; the signal fires only on
    // a change, as the switch to RichText shows.
    item.setTextFormat(Components::QmlNewsTitleViewer::AutoText);
    EXPECT_EQ(formats.count(), 0);
    item.setTextFormat(Components::QmlNewsTitleViewer::RichText);
    EXPECT_EQ(formats.count(), 1);

    item.setWidth(400);
    item.setText(QStringLiteral("<a href=\"http://example.com/a\">LinkLinkLink</a> plain words after it"));
    EXPECT_EQ(item.LinkAt(QPointF(5, 5)), QStringLiteral("http://example.com/a"));
    EXPECT_TRUE(item.LinkAt(QPointF(390, 5)).isEmpty());

    // The pointer onto the link, within it, off it; then onto it again and out of the title.
    QSignalSpy over(&item, &Components::QmlNewsTitleViewer::isMouseOverLinkChanged);
    auto hover = [&item](QEvent::Type type, QPointF at) {
        QHoverEvent event(type, at, at, QPointF(-1, -1));
        QCoreApplication::sendEvent(&item, &event);
    };
    hover(QEvent::HoverMove, QPointF(5, 5));
    EXPECT_TRUE(item.isMouseOverLink());
    hover(QEvent::HoverMove, QPointF(8, 6));
    EXPECT_EQ(over.count(), 1);
    hover(QEvent::HoverMove, QPointF(390, 5));
    EXPECT_FALSE(item.isMouseOverLink());
    EXPECT_EQ(over.count(), 2);
    hover(QEvent::HoverMove, QPointF(5, 5));
    hover(QEvent::HoverLeave, QPointF(-1, -1));
    EXPECT_FALSE(item.isMouseOverLink()); // leaving the title leaves the link
    EXPECT_EQ(over.count(), 4);
}

TEST_F(TitleItemTest, OnlyWebAndMailLinksOpen)
{
    struct Case {
        const char* href;
        bool opens;
    };
    // Only http, https and mailto links reach the opener; a file URL and a bare path do not.
    const Case cases[] = {{"http://example.com/n", true},
                          {"https://example.com/n", true},
                          {"mailto:desk@example.com", true},
                          {"file:///etc/passwd", false},
                          {"/etc/passwd", false}};
    for (const Case& c : cases) {
        opened.clear();
        Components::QmlNewsTitleViewer item;
        item.setTextFormat(Components::QmlNewsTitleViewer::RichText);
        item.setWidth(400);
        item.setText(QStringLiteral("<a href=\"%1\">LinkLinkLink</a>").arg(QString::fromLatin1(c.href)));
        item.onParentMousePress(5, 5); // no parent item: the point is the item's own
        EXPECT_EQ(opened.size(), c.opens ? 1u : 0u) << c.href;
    }
    // A click beside the link opens nothing.
    opened.clear();
    Components::QmlNewsTitleViewer item;
    item.setTextFormat(Components::QmlNewsTitleViewer::RichText);
    item.setWidth(400);
    // The link is a single letter, so x 300 falls beside it.
    item.setText(QStringLiteral("<a href=\"http://example.com\">L</a>"));
    item.onParentMousePress(300, 5);
    EXPECT_TRUE(opened.empty());
}

TEST_F(TitleItemTest, EditCommandsByNumber)
{
    CFxTextEdit edit;
    // Commands are numbered by their index in this list, so 7 and -1 name nothing and leave the
    // text alone, while 5 is "Clear" and empties it.
    EXPECT_EQ(edit.CommandTexts(), (QStringList {"Undo", "Redo", "Cut", "Copy", "Paste", "Clear", "Select all"}));
    edit.setPlainText(QStringLiteral("text"));
    edit.clickMenuItem(7);
    edit.clickMenuItem(-1);
    EXPECT_EQ(edit.toPlainText(), QStringLiteral("text"));
    edit.clickMenuItem(5);
    EXPECT_TRUE(edit.toPlainText().isEmpty());
}

} // namespace
