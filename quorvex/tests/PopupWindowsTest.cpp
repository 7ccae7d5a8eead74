// The message pop-ups and the link commands without a bus: the page templates, the link handler
// with a host that records level requests and URL handlers in place of the desktop, and the
// window manager with a host that serves messages from a map. The page is a stand-in widget with
// the web view's invokables and signals, so no web engine is loaded here.
#include "common_data/Module.h"
#include "common_data/platform/Links.h"
#include "common_data/tests/support/Contrast.h"
#include "quorvex/windows/LinkHandler.h"
#include "quorvex/windows/MessageWidget.h"
#include "quorvex/windows/MsgWindowManager.h"
#include "quorvex/windows/PageTemplates.h"
#include "quorvex/windows/TooltipWidget.h"
#include "quorvex/windows/Wrappers.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QDesktopServices>
#include <QMessageBox>
#include <QDialog>
#include <QLabel>
#include <QLayout>
#include <QShortcut>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <vector>

using namespace MsgGui;
using namespace MessageStorageModule;

// A page widget as the web view plug-in makes it, remembering what it was given.
class FakePage : public QWidget {
    Q_OBJECT
public:
    // A web view takes the keyboard (its links are reached with it).
    explicit FakePage(QWidget* parent) : QWidget(parent) { setFocusPolicy(Qt::StrongFocus); }
    Q_INVOKABLE void SetHtml(const QString& html) { loads.push_back(html); }
    Q_INVOKABLE void SetDefaultFont(const QString&, int) {}
    Q_INVOKABLE bool SetPageAttribute(const QString& name, bool on)
    {
        attributes[name] = on;
        return true;
    }
    std::vector<QString> loads;
    std::map<QString, bool> attributes;
signals:
    void LinkClicked(const QUrl& url);
    void ContentHeightChanged(int height);
};

// Records the addresses the desktop would open.
class UrlRecorder : public QObject {
    Q_OBJECT
public:
    std::vector<QUrl> opened;
public slots:
    void open(const QUrl& url) { opened.push_back(url); }
};

namespace {

class FakePages : public ::testing::Environment {
public:
    void SetUp() override
    {
        MessageWidget::SetWebViewFactory([](QWidget* parent) { return new FakePage(parent); });
    }
};

FakePage* pageOf(MessageWidget* popup)
{
    return popup ? qobject_cast<FakePage*>(popup->WebView()) : nullptr;
}

// ---- Templates ------------------------------------------------------------------------------------

TEST(PageTemplates, ValuesStayTextAndTheBlockGoesIntoTheBody)
{
    // A "%3" or markup in the title is shown as it stands, not substituted or interpreted.
    const QString page = messagePageHtml(QStringLiteral("<html><body class=\"x\">Hello %1</body></html>"),
                                         QStringLiteral("<b>%3"), 0, 12, QStringLiteral("Arial"));
    EXPECT_TRUE(page.contains(QStringLiteral("&lt;b&gt;%3"))) << page.toStdString();
    EXPECT_TRUE(page.contains(QStringLiteral("Hello %1</div>"))) << page.toStdString();
    EXPECT_TRUE(page.contains(QStringLiteral("src=\"qrc:/exclamIcon.png\"")));
    EXPECT_TRUE(page.contains(QStringLiteral("<body style=\"background-color: #F5F5F5;\">")));
    EXPECT_TRUE(page.endsWith(QStringLiteral("</body></html>")));
    EXPECT_TRUE(page.contains(QStringLiteral("font: bold 12px 'Arial'")));

    const QString empty = messagePageHtml(emptyPageHtml(), QStringLiteral("T"), 5, 11, QStringLiteral("F"));
    EXPECT_TRUE(empty.contains(QStringLiteral("src=\"\" />T</div><div style=\"margin-left: 27px; margin-bottom: 0px; padding-bottom: 8px; "
                                              "width: 310px;\"><br /><br /><br /><br /><br /></div>")))
        << empty.toStdString();

    const QString title = titleLineHtml(QStringLiteral("Messages"), 13, QStringLiteral("Tahoma"), 3);
    EXPECT_TRUE(title.contains(QStringLiteral(">Messages</a>&nbsp;<font style=\"font: bold 13px 'Tahoma'; "
                                              "color: #3E6296;\">(3)</font>")));
    EXPECT_EQ(detailsLinkHtml(11, QStringLiteral("Tahoma"), QStringLiteral("Details")),
              QStringLiteral("<a style=\"color: #3E6296; font: 11px 'Tahoma';\" "
                             "href=\"http://open-message-list-window\">Details</a>"));
}

// The web engine follows no address with a blank in its host: the blanks of "command://" links
// go before the page is shown, and nothing else of the page changes.
// The style that keeps a cut page from scrolling sideways goes into its head, or makes one.
TEST(PageTemplates, AVerticalScrollingPageGetsItsStyleInItsHead)
{
    const QString style = QStringLiteral("<style>html { overflow-x: hidden; }</style>");
    struct Case {
        const char* page;
        QString expected;
    };
    for (const Case& c : {Case {"<html><HEAD lang=\"en\"><title>T</title></head><body>x</body></html>",
                                QStringLiteral("<html><HEAD lang=\"en\">") + style + QStringLiteral("<title>T</title></head><body>x</body></html>")},
                          Case {"<!DOCTYPE html><html><body>x</body></html>",
                                QStringLiteral("<!DOCTYPE html><html><head>") + style + QStringLiteral("</head><body>x</body></html>")},
                          Case {"plain text", style + QStringLiteral("plain text")}})
        EXPECT_EQ(verticalScrollingHtml(QString::fromLatin1(c.page)), c.expected) << c.page;
}

TEST(PageTemplates, CommandLinksLoseTheirBlanks)
{
    struct Case {
        const char* page;
        const char* shown;
    };
    const Case cases[] = {
        {"<a href=\"command://SwitchLevel 3\">x</a>", "<a href=\"command://SwitchLevel3\">x</a>"},
        {"<a href='COMMAND://switchlevel  4 '>x</a>", "<a href='COMMAND://switchlevel4'>x</a>"},
        {"<a href = \" command://SwitchLevel\t5\">x</a>", "<a href = \"command://SwitchLevel5\">x</a>"},
        {"<a href=\"http://a.example/b c\">command://SwitchLevel 3</a>",
         "<a href=\"http://a.example/b c\">command://SwitchLevel 3</a>"},
        {"<p title=\"x y\">a</p><a href=\"command://SwitchLevel 1\">1</a><a href=\"command://SwitchLevel 2\">2</a>",
         "<p title=\"x y\">a</p><a href=\"command://SwitchLevel1\">1</a><a href=\"command://SwitchLevel2\">2</a>"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(normaliseCommandLinks(QString::fromUtf8(c.page)), QString::fromUtf8(c.shown)) << c.page;
}

// ---- Link commands ---------------------------------------------------------------------------------

struct LinkHost : ILinkHost {
    int level = 2;
    std::vector<int> requested;
    int closes = 0;
    int opens = 0;
    void CloseMessagePopup() override { ++closes; }
    int32_t OpenMessageListWindow() override { return ++opens; }
    int CurrentLevel() const override { return level; }
    void RequestLevel(int value) override { requested.push_back(value); }
};

class LinkHandlerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (const char* scheme : {"http", "https", "mailto", "file", "javascript", "smb"})
            QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), &recorder, "open");
    }
    void TearDown() override
    {
        for (const char* scheme : {"http", "https", "mailto", "file", "javascript", "smb"})
            QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
    }
    UrlRecorder recorder;
    LinkHost host;
    LinkHandler handler{host};
};

TEST_F(LinkHandlerTest, SwitchLevelCommands)
{
    struct Case {
        const char* link;
        int level;
        std::vector<int> requested;
    } cases[] = {
        {"command://SwitchLevel 3", 2, {3}},
        {"command://SwitchLevel 3", 3, {}},
        {"COMMAND://switchlevel3", 2, {3}},
        {"command://SwitchLevel 3/", 2, {3}},
        {"command://SwitchLevel abc", 2, {}},
        {"command://SwitchLevel 3abc", 2, {}},
        {"command://SwitchLevel", 2, {}},
    };
    for (const Case& c : cases) {
        host.level = c.level;
        host.requested.clear();
        handler.OnLinkClicked(QString::fromLatin1(c.link));
        EXPECT_EQ(host.requested, c.requested) << c.link;
        EXPECT_TRUE(recorder.opened.empty()) << c.link;
    }
    // As a page reports it: the blank encoded.
    host.level = 2;
    host.requested.clear();
    for (const char* link : {"command://SwitchLevel 3", "command://SwitchLevel%203/", "command://switchlevel3"}) {
        host.requested.clear();
        handler.OnLinkClicked(QUrl(QString::fromLatin1(link)));
        EXPECT_EQ(host.requested, std::vector<int>{3}) << link;
    }
    EXPECT_TRUE(recorder.opened.empty());
}

TEST_F(LinkHandlerTest, OnlyWebAndMailAddressesReachTheDesktop)
{
    struct Case {
        const char* link;
        bool opens;
    } cases[] = {
        {"https://h/x", true},
        {"http://h/x", true},
        {"mailto:a@h", true},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"smb://h/x", false},
    };
    for (const Case& c : cases) {
        recorder.opened.clear();
        handler.OnLinkClicked(QUrl(QString::fromLatin1(c.link)));
        EXPECT_EQ(recorder.opened.size(), c.opens ? 1u : 0u) << c.link;
    }
    EXPECT_EQ(host.closes, 0);
    EXPECT_EQ(host.opens, 0);
    EXPECT_TRUE(host.requested.empty());
}

// A message's web link that no program opens: the store's box shows its address.
TEST_F(LinkHandlerTest, AnAddressNoProgramOpensIsShownInABox)
{
    const LinkOpener previous = setLinkOpener([](const QUrl&) { return false; });
    EXPECT_FALSE(handler.OnLinkClicked(QUrl(QStringLiteral("https://h/offer"))));
    QMessageBox* box = nullptr;
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (widget->objectName() == QLatin1String("linkNotOpenedBox") && widget->isVisible())
            box = qobject_cast<QMessageBox*>(widget);
    setLinkOpener(previous);
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->text().endsWith(QLatin1String("\n\nhttps://h/offer"))) << box->text().toStdString();
    delete box;
}

TEST_F(LinkHandlerTest, OpenListLinkClosesThePopupAndOpensTheList)
{
    EXPECT_TRUE(handler.OnLinkClicked(QUrl(QStringLiteral("http://Open-Message-List-Window"))));
    EXPECT_EQ(host.closes, 1);
    EXPECT_EQ(host.opens, 1);
    EXPECT_TRUE(recorder.opened.empty());
}

// ---- The window manager ------------------------------------------------------------------------------

struct WindowHost : IMsgWindowHost {
    QWidget* parent = nullptr;
    bool store = true;
    std::map<int32_t, MsgStoreMessage> messages;
    int unread = 3;
    int32_t nextId = 100;
    std::vector<QUrl> links;
    std::vector<QPointer<QDialog>> dialogs;

    QWidget* GetParentWidget() const override { return parent; }
    bool HasMessageStore() override { return store; }
    bool ReadStoredMessage(int32_t id, MsgStoreMessage& record) override
    {
        auto it = messages.find(id);
        if (it == messages.end())
            return false;
        record = it->second;
        return true;
    }
    int CountUnreadMessages() override { return unread; }
    QString TranslateText(const char* key) override
    {
        return std::strcmp(key, "ms0001") == 0 ? QStringLiteral("Nachrichten") : QStringLiteral("Mehr");
    }
    int32_t NextWindowId() override { return nextId++; }
    void HandleLink(const QUrl& url) override { links.push_back(url); }
    QDialog* CreateMessageListDialog(QWidget* owner, QObject** list) override
    {
        auto* dialog = new QDialog(owner);
        dialogs.emplace_back(dialog);
        if (list)
            *list = nullptr;
        return dialog;
    }
    void Add(int32_t id, const char* title, const char* preview, int icon = 0)
    {
        MsgStoreMessage m;
        m.id = id;
        m.iconType = icon;
        std::strncpy(m.title, title, sizeof(m.title) - 1);
        std::strncpy(m.preview, preview, sizeof(m.preview) - 1);
        messages[id] = m;
    }
};

class PopupManagerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        window = std::make_unique<QWidget>();
        window->setGeometry(0, 0, 1000, 700);
        anchor = new QWidget(window.get());
        anchor->setGeometry(120, 650, 80, 20);
        window->show();
        host.parent = window.get();
        host.Add(1, "First", "<html><body>one</body></html>");
        host.Add(2, "Second", "two");
        host.Add(3, "<b>%3", "");
    }
    // A field of the main window that has the keyboard, the window being active.
    QLineEdit* FocusedField()
    {
        auto* field = new QLineEdit(window.get());
        field->setGeometry(10, 10, 100, 20);
        field->show();
        window->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(window.get()));
        field->setFocus();
        EXPECT_TRUE(QTest::qWaitFor([field] { return field->hasFocus(); }));
        return field;
    }
    MessagePopupRequest Request(int32_t id) const
    {
        MessagePopupRequest r{};
        r.anchor = reinterpret_cast<intptr_t>(anchor);
        r.anchorKind = 0;
        r.width = 370;
        r.height = 120;
        r.messageId = id;
        return r;
    }
    std::unique_ptr<QWidget> window;
    QWidget* anchor = nullptr;
    WindowHost host;
    std::unique_ptr<CMsgWindowManager> manager = std::make_unique<CMsgWindowManager>(host);
};

TEST_F(PopupManagerTest, QueuedRequestsShowOneAfterAnother)
{
    int32_t ids[3] = {};
    for (int i = 0; i < 3; ++i) {
        const MessagePopupRequest r = Request(i + 1);
        EXPECT_EQ(manager->ShowPopup(&r, &ids[i]), 0);
    }
    EXPECT_NE(ids[0], 0);
    EXPECT_EQ(ids[1], ids[0]);
    EXPECT_EQ(ids[2], ids[0]);
    ASSERT_TRUE(manager->Popup());
    EXPECT_EQ(manager->Popup()->Title(), QStringLiteral("First"));
    EXPECT_EQ(manager->QueuedCount(), 2u);

    QPointer<MessageWidget> first = manager->Popup();
    manager->ClosePopup(); // as 7516
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(first.isNull());
    ASSERT_TRUE(manager->Popup());
    EXPECT_EQ(manager->Popup()->Title(), QStringLiteral("Second"));
    EXPECT_NE(manager->PopupId(), ids[0]);

    manager->Popup()->close(); // the user's close button
    ASSERT_TRUE(manager->Popup());
    EXPECT_EQ(manager->Popup()->Title(), QStringLiteral("<b>%3"));
    manager->ClosePopup();
    EXPECT_FALSE(manager->Popup());
    EXPECT_EQ(manager->PopupId(), 0);
    EXPECT_EQ(manager->QueuedCount(), 0u);
}

TEST_F(PopupManagerTest, PopupSitsAtTheRightEdgeAboveTheAnchor)
{
    for (const int anchorX : {120, 600}) {
        anchor->move(anchorX, 650);
        const MessagePopupRequest r = Request(1);
        manager->ShowPopup(&r, nullptr);
        MessageWidget* popup = manager->Popup();
        ASSERT_TRUE(popup);
        // The page reports its height later; the place follows.
        emit pageOf(popup)->ContentHeightChanged(57);
        EXPECT_EQ(popup->width(), MessageWidget::POPUP_WIDTH);
        EXPECT_EQ(popup->x(), 629) << anchorX;
        EXPECT_EQ(popup->geometry().bottom(), anchor->geometry().top()) << anchorX;
        EXPECT_GE(popup->height(), 57);
        EXPECT_TRUE(popup->isVisible());
        manager->ClosePopup();
    }
}

TEST_F(PopupManagerTest, PageTitleLineAndDetails)
{
    const MessagePopupRequest title = Request(3);
    manager->ShowPopup(&title, nullptr);
    MessageWidget* popup = manager->Popup();
    ASSERT_TRUE(popup);
    FakePage* page = pageOf(popup);
    ASSERT_TRUE(page);
    // One load, with the block already in it: the escaped title and the empty page's breaks.
    ASSERT_EQ(page->loads.size(), 1u);
    EXPECT_TRUE(page->loads[0].contains(QStringLiteral("&lt;b&gt;%3</div>")));
    EXPECT_TRUE(page->loads[0].contains(QStringLiteral("<br /><br /><br /><br /><br />")));
    EXPECT_TRUE(popup->PlainText().contains(QStringLiteral("<b>%3")));
    EXPECT_TRUE(popup->TitleLabel()->text().contains(QStringLiteral(">Nachrichten</a>")));
    EXPECT_TRUE(popup->TitleLabel()->text().contains(QStringLiteral("(3)</font>")));
    EXPECT_TRUE(popup->FooterLabel()->text().contains(QStringLiteral(">Mehr</a>")));
    manager->ClosePopup();

    // A message the store does not have: empty title and page, no icon, still the count.
    const MessagePopupRequest missing = Request(77);
    manager->ShowPopup(&missing, nullptr);
    ASSERT_TRUE(manager->Popup());
    EXPECT_EQ(manager->Popup()->Title(), QString());
    EXPECT_EQ(manager->Popup()->Icon(), int(IconNone));
    EXPECT_TRUE(manager->Popup()->TitleLabel()->text().contains(QStringLiteral("(3)")));
}

TEST_F(PopupManagerTest, CommandLinksOfAMessageAreClickableAsWritten)
{
    host.Add(9, "Level", "<p><a href=\"command://SwitchLevel 3\">Level 3</a></p>");
    const MessagePopupRequest request = Request(9);
    manager->ShowPopup(&request, nullptr);
    FakePage* page = pageOf(manager->Popup());
    ASSERT_TRUE(page);
    ASSERT_EQ(page->loads.size(), 1u);
    EXPECT_TRUE(page->loads[0].contains(QStringLiteral("href=\"command://SwitchLevel3\">Level 3</a>")))
        << page->loads[0].toStdString();
}

// Left alone it closes after its display time. While it holds the keyboard or the mouse is over
// it, it stays (a reader listening to it, a user reading it); the time starts again, whole, when
// they leave.
TEST_F(PopupManagerTest, ClosesAfterItsDisplayTimeUnlessTheKeyboardOrTheMouseIsInIt)
{
    QLineEdit* field = nullptr;
    ASSERT_NO_FATAL_FAILURE(field = FocusedField());

    const MessagePopupRequest r = Request(1);
    manager->ShowPopup(&r, nullptr);
    QPointer<MessageWidget> popup = manager->Popup();
    ASSERT_TRUE(popup);
    EXPECT_EQ(popup->DisplayTime(), 10000);
    // It took the keyboard as it showed.
    EXPECT_TRUE(popup->HoldsUser());
    EXPECT_FALSE(popup->Timer()->isActive());
    popup->SetDisplayTime(30);
    QTest::qWait(300);
    ASSERT_TRUE(popup);
    // Tab walks inside it: still held.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), popup->CloseButton());
    QTest::qWait(300);
    ASSERT_TRUE(popup);
    // The keyboard goes back to the field: the time runs.
    field->setFocus(Qt::MouseFocusReason);
    EXPECT_FALSE(popup->HoldsUser());
    EXPECT_TRUE(popup->Timer()->isActive());
    QTRY_VERIFY_WITH_TIMEOUT(manager->PopupId() == 0, 2000);
    EXPECT_FALSE(manager->Popup());

    // The mouse over it keeps it; it closes once the mouse has left.
    manager->ShowPopup(&r, nullptr);
    popup = manager->Popup();
    ASSERT_TRUE(popup);
    popup->SetDisplayTime(30);
    field->setFocus(Qt::MouseFocusReason);
    QEnterEvent enter(QPointF(20, 20), QPointF(20, 20), popup->mapToGlobal(QPointF(20, 20)));
    QApplication::sendEvent(popup, &enter);
    EXPECT_TRUE(popup->HoldsUser());
    QTest::qWait(300);
    ASSERT_TRUE(popup);
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(popup, &leave);
    EXPECT_TRUE(popup->Timer()->isActive());
    QTRY_VERIFY_WITH_TIMEOUT(popup.isNull(), 2000);
    EXPECT_FALSE(manager->Popup());

    // A display time of 0, set while the pop-up shows, keeps it open.
    manager->ShowPopup(&r, nullptr);
    ASSERT_TRUE(manager->Popup());
    manager->Popup()->SetDisplayTime(0);
    QTest::qWait(100);
    ASSERT_TRUE(manager->Popup());
    EXPECT_FALSE(manager->Popup()->Timer()->isActive());
}

TEST_F(PopupManagerTest, DetailsClosesThePopupAndOpensTheListOnce)
{
    const MessagePopupRequest r1 = Request(1);
    const MessagePopupRequest r2 = Request(2);
    manager->ShowPopup(&r1, nullptr);
    manager->ShowPopup(&r2, nullptr);
    ASSERT_TRUE(manager->Popup());
    emit manager->Popup()->FooterLabel()->linkActivated(QString::fromLatin1(OPEN_LIST_LINK));
    ASSERT_EQ(host.dialogs.size(), 1u);
    QPointer<QDialog> list = host.dialogs[0];
    EXPECT_TRUE(list->isVisible());
    const int32_t listId = manager->ListWindowId();
    EXPECT_NE(listId, 0);
    // The second pop-up came up as the first closed; its "Details" leaves the list alone.
    ASSERT_TRUE(manager->Popup());
    EXPECT_EQ(manager->Popup()->Title(), QStringLiteral("Second"));
    emit manager->Popup()->FooterLabel()->linkActivated(QString::fromLatin1(OPEN_LIST_LINK));
    EXPECT_EQ(host.dialogs.size(), 1u);
    EXPECT_EQ(manager->ListWindowId(), listId);
    EXPECT_FALSE(manager->Popup());
    int32_t id = 0;
    EXPECT_EQ(manager->OpenMessageList(nullptr, &id), 1);

    // A link in the page goes to the link handler first, then closes the pop-up as well.
    const MessagePopupRequest r3 = Request(1);
    manager->ShowPopup(&r3, nullptr);
    ASSERT_TRUE(manager->Popup());
    emit pageOf(manager->Popup())->LinkClicked(QUrl(QStringLiteral("https://h/x")));
    ASSERT_EQ(host.links.size(), 1u);
    EXPECT_EQ(host.links[0], QUrl(QStringLiteral("https://h/x")));
    EXPECT_FALSE(manager->Popup());

    // The user closes the list: a new one may open.
    list->reject();
    EXPECT_EQ(manager->ListWindowId(), 0);
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(list.isNull());
    EXPECT_EQ(manager->OpenMessageList(nullptr, &id), 0);
    EXPECT_EQ(host.dialogs.size(), 2u);
}

// A page far taller than the screen: the pop-up keeps to the room between the top of what can be
// seen of the main window and its anchor (never more than the screen's available height), its
// title line and close button on the screen and inside the window; the page scrolls, with scroll
// bars, and a page that fits again is shown whole.
TEST_F(PopupManagerTest, ATallPageScrollsInsideAPopupThatKeepsItsTopOnTheScreen)
{
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    struct Case {
        const char* what;
        int windowY;
    };
    for (const Case& c : {Case {"window at the screen's top", available.top()},
                          Case {"window reaching above the screen", available.top() - 300}}) {
        window->move(available.left(), c.windowY);
        const MessagePopupRequest r = Request(1);
        manager->ShowPopup(&r, nullptr);
        MessageWidget* popup = manager->Popup();
        ASSERT_TRUE(popup) << c.what;
        FakePage* page = pageOf(popup);
        ASSERT_TRUE(page) << c.what;
        emit page->ContentHeightChanged(2901);
        EXPECT_TRUE(popup->PageScrolls()) << c.what;
        EXPECT_TRUE(page->attributes[QStringLiteral("ShowScrollBars")]) << c.what;
        EXPECT_LE(popup->height(), available.height()) << c.what;
        EXPECT_LT(page->height(), 2901) << c.what;
        // Still against the right edge with its last row on the anchor's top row.
        EXPECT_EQ(popup->x(), 629) << c.what;
        EXPECT_EQ(popup->geometry().bottom(), anchor->geometry().top()) << c.what;
        for (QWidget* part : {static_cast<QWidget*>(popup), static_cast<QWidget*>(popup->TitleLabel()),
                              static_cast<QWidget*>(popup->CloseButton())}) {
            // The window is wider than the screen here: only the height is looked at.
            const int top = part->mapToGlobal(QPoint(0, 0)).y();
            EXPECT_GE(top, available.top()) << c.what << " " << part->metaObject()->className();
            EXPECT_LE(top + part->height() - 1, available.bottom()) << c.what << " " << part->metaObject()->className();
            EXPECT_GE(part->mapTo(window.get(), QPoint(0, 0)).y(), 0) << c.what << " " << part->metaObject()->className();
        }

        // The page is loaded once more for its scroll bars (they are taken at a load); its height
        // stays meanwhile.
        QApplication::processEvents();
        ASSERT_EQ(page->loads.size(), 2u) << c.what;
        EXPECT_EQ(page->loads[1], verticalScrollingHtml(page->loads[0])) << c.what;
        emit page->ContentHeightChanged(0);
        EXPECT_TRUE(popup->PageScrolls()) << c.what;
        EXPECT_EQ(popup->PageHeight(), 2901) << c.what;

        emit page->ContentHeightChanged(57);
        EXPECT_FALSE(popup->PageScrolls()) << c.what;
        EXPECT_GE(page->height(), 57) << c.what;
        EXPECT_EQ(popup->geometry().bottom(), anchor->geometry().top()) << c.what;
        manager->ClosePopup();
    }
}

// A screen reader meets the pop-up as a notification named by the message's title with its text as
// the description (a message without a title by the module's word for a message), its title line
// and "Details" as links it can press, and its close button and page by their names.
TEST_F(PopupManagerTest, AScreenReaderReadsANotificationWithItsTitleTextAndLinks)
{
    QAccessible::setActive(true);
    host.Add(5, "", "<p>No title here</p>");
    struct Case {
        int32_t id;
        const char* name;
        const char* description;
    };
    for (const Case& c : {Case {1, "First", "one"}, Case {5, "Mehr", "No title here"}}) {
        const MessagePopupRequest r = Request(c.id);
        manager->ShowPopup(&r, nullptr);
        MessageWidget* popup = manager->Popup();
        ASSERT_TRUE(popup);
        QAccessibleInterface* notice = QAccessible::queryAccessibleInterface(popup);
        ASSERT_NE(notice, nullptr);
        EXPECT_EQ(notice->role(), QAccessible::Notification);
        EXPECT_EQ(notice->text(QAccessible::Name), QString::fromUtf8(c.name));
        EXPECT_EQ(notice->text(QAccessible::Description), QString::fromUtf8(c.description));
        std::map<QString, QAccessible::Role> children;
        for (int i = 0; i < notice->childCount(); ++i) {
            QAccessibleInterface* child = notice->child(i);
            ASSERT_NE(child, nullptr);
            EXPECT_EQ(child->parent(), notice);
            children[child->text(QAccessible::Name)] = child->role();
        }
        EXPECT_EQ(children[QStringLiteral("Nachrichten (3)")], QAccessible::Link);
        EXPECT_EQ(children[QStringLiteral("Message page")], QAccessible::queryAccessibleInterface(popup->WebView())->role());
        EXPECT_EQ(QAccessible::queryAccessibleInterface(popup->WebView())->text(QAccessible::Description),
                  QString::fromUtf8(c.description));
        EXPECT_EQ(QAccessible::queryAccessibleInterface(popup->CloseButton())->role(), QAccessible::Button);
        manager->ClosePopup();
    }

    // "Details", pressed as a screen reader presses it, closes the pop-up and opens the list.
    const MessagePopupRequest r = Request(1);
    manager->ShowPopup(&r, nullptr);
    ASSERT_TRUE(manager->Popup());
    QAccessibleInterface* details = QAccessible::queryAccessibleInterface(manager->Popup()->FooterLabel());
    ASSERT_NE(details, nullptr);
    EXPECT_EQ(details->role(), QAccessible::Link);
    EXPECT_EQ(details->text(QAccessible::Name), QStringLiteral("Mehr"));
    ASSERT_NE(details->actionInterface(), nullptr);
    ASSERT_TRUE(details->actionInterface()->actionNames().contains(QAccessibleActionInterface::pressAction()));
    details->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_FALSE(manager->Popup());
    EXPECT_EQ(host.dialogs.size(), 1u);
}

// The pop-up takes the keyboard as it shows: Tab goes through its title line, close button, page
// and "Details" in that order, Space presses the link it is on, and Escape closes it and gives the
// keyboard back to the field that had it, before a shortcut of the main window on Escape.
TEST_F(PopupManagerTest, TheKeyboardWalksThePopupAndEscapeGivesTheKeyboardBack)
{
    QLineEdit* field = nullptr;
    ASSERT_NO_FATAL_FAILURE(field = FocusedField());
    int windowEscapes = 0;
    auto* shortcut = new QShortcut(QKeySequence(Qt::Key_Escape), window.get());
    QObject::connect(shortcut, &QShortcut::activated, [&windowEscapes] { ++windowEscapes; });

    const MessagePopupRequest r = Request(1);
    manager->ShowPopup(&r, nullptr);
    QPointer<MessageWidget> popup = manager->Popup();
    ASSERT_TRUE(popup);
    EXPECT_TRUE(popup->hasFocus());
    std::vector<QWidget*> order;
    for (int i = 0; i < 4; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        order.push_back(QApplication::focusWidget());
    }
    EXPECT_EQ(order, (std::vector<QWidget*> {popup->TitleLabel(), popup->CloseButton(), popup->WebView(),
                                             popup->FooterLabel()}));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(popup.isNull());
    EXPECT_TRUE(field->hasFocus());
    EXPECT_EQ(windowEscapes, 0);

    // Space on "Details" opens the list.
    manager->ShowPopup(&r, nullptr);
    ASSERT_TRUE(manager->Popup());
    manager->Popup()->FooterLabel()->setFocus();
    QTest::keyClick(manager->Popup()->FooterLabel(), Qt::Key_Space);
    EXPECT_FALSE(manager->Popup());
    EXPECT_EQ(host.dialogs.size(), 1u);
}

// Over a main window of a colour no part of the pop-up has: nothing of it shows through the
// pop-up's body, the band between the page and "Details" among it. A tip made after the pop-up
// (the login's tips) stays under it while it shows.
TEST_F(PopupManagerTest, TheBodyIsOpaqueAndStaysAboveTipsMadeAfterIt)
{
    QPalette palette = window->palette();
    palette.setColor(QPalette::Window, QColor(255, 0, 255));
    window->setPalette(palette);
    window->setAutoFillBackground(true);
    const MessagePopupRequest r = Request(1);
    manager->ShowPopup(&r, nullptr);
    QPointer<MessageWidget> popup = manager->Popup();
    ASSERT_TRUE(popup);
    emit pageOf(popup)->ContentHeightChanged(80);
    const QRect body = popup->rect().marginsRemoved(popup->layout()->contentsMargins());
    const QImage image = window->grab(popup->geometry()).toImage();
    int through = 0;
    for (int y = body.top(); y <= body.bottom(); ++y)
        for (int x = body.left(); x <= body.right(); ++x)
            through += image.pixelColor(x, y) == QColor(255, 0, 255) ? 1 : 0;
    EXPECT_EQ(through, 0);
    // The band between the page and "Details" has the page's colour.
    const int band = (pageOf(popup)->geometry().bottom() + popup->FooterLabel()->geometry().top()) / 2;
    EXPECT_EQ(image.pixelColor(body.center().x(), band), MessageWidget::BodyColour());

    // A tip above an element under the pop-up's right part.
    auto* tipAnchor = new QWidget(window.get());
    tipAnchor->setGeometry(700, 640, 40, 20);
    tipAnchor->show();
    auto* tip = new TooltipWidget(CreateWrapper(tipAnchor, 0), window.get());
    tip->SetText(QStringLiteral("A tip of the login"));
    tip->SetPointerType(PointerBottomLeft);
    tip->UpdatePosition();
    ASSERT_TRUE(tip->isVisible());
    const QRegion both = tip->mask().translated(tip->pos()) & popup->geometry();
    ASSERT_FALSE(both.isEmpty());
    const QPoint shared = both.begin()->center();
    QWidget* top = window->childAt(shared);
    ASSERT_TRUE(top);
    EXPECT_TRUE(top == popup || popup->isAncestorOf(top)) << top->metaObject()->className();
    manager->ClosePopup();
    // Without the pop-up the tip is seen again.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    top = window->childAt(shared);
    EXPECT_TRUE(top == tip || tip->isAncestorOf(top));
}

// The close button's cross reads as a control against the title line (3:1 at least), Tab reaches
// the button and a frame shows that it has the keyboard; Return closes the pop-up.
TEST_F(PopupManagerTest, TheCloseButtonIsSeenAndShowsTheKeyboard)
{
    const QImage cross = QImage(QStringLiteral(":/closeLighter.png")).convertToFormat(QImage::Format_ARGB32);
    ASSERT_FALSE(cross.isNull());
    double lowest = 21;
    for (int y = 0; y < cross.height(); ++y)
        for (int x = 0; x < cross.width(); ++x)
            if (qAlpha(cross.pixel(x, y)) == 255)
                lowest = std::min(lowest, testsupport::contrastRatio(cross.pixelColor(x, y), MessageWidget::HeaderColour()));
    EXPECT_GE(lowest, 3.0);

    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    const MessagePopupRequest r = Request(1);
    manager->ShowPopup(&r, nullptr);
    QPointer<MessageWidget> popup = manager->Popup();
    ASSERT_TRUE(popup);
    const QRect button = popup->CloseButton()->geometry();
    EXPECT_EQ(popup->grab().toImage().pixelColor(button.left() - 2, button.center().y()), MessageWidget::HeaderColour());
    popup->CloseButton()->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(popup->CloseButton()->hasFocus());
    const QImage focused = popup->grab().toImage();
    EXPECT_EQ(focused.pixelColor(button.left() - 2, button.center().y()), MessageWidget::FocusFrameColour());
    EXPECT_EQ(focused.pixelColor(button.center().x(), button.bottom() + 2), MessageWidget::FocusFrameColour());
    QTest::keyClick(popup->CloseButton(), Qt::Key_Return);
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(popup.isNull());
}

TEST_F(PopupManagerTest, ClearedSessionLeavesNoPopup)
{
    for (int id : {1, 2, 3}) {
        const MessagePopupRequest r = Request(id);
        manager->ShowPopup(&r, nullptr);
    }
    // As at 3233: the account goes first, then the pop-up is closed and the queue emptied.
    host.store = false;
    manager->ClosePopup();
    manager->ClearQueue();
    EXPECT_FALSE(manager->Popup());
    EXPECT_EQ(manager->PopupId(), 0);
    EXPECT_EQ(manager->QueuedCount(), 0u);

    // Without a store a request only waits; it shows when the account is back.
    const MessagePopupRequest r = Request(1);
    int32_t id = -1;
    manager->ShowPopup(&r, &id);
    EXPECT_EQ(id, 0);
    EXPECT_FALSE(manager->Popup());
    host.store = true;
    manager->ShowPopup(nullptr, &id);
    const MessagePopupRequest again = Request(2);
    manager->ShowPopup(&again, &id);
    ASSERT_TRUE(manager->Popup());
    EXPECT_EQ(manager->Popup()->Title(), QStringLiteral("First"));
}

} // namespace

// No module object here: the fonts come from the default table.
CModule* getModuleInstance()
{
    return nullptr;
}

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::AddGlobalTestEnvironment(new FakePages);
    QApplication app(argc, argv);
    return RUN_ALL_TESTS();
}

#include "PopupWindowsTest.moc"
