// The message pop-up with its real guarded web page (Qt WebEngine under Xvfb): the body is seen on
// the screen after the pop-up opens, also when another page has already started the engine; a page
// taller than the screen scrolls inside a pop-up whose top stays on the screen; a screen reader
// reads the page's heading, paragraphs and links as nodes.
#include "common_data/Module.h"
#include "common_data/web/WebViewLoader.h"
#include "quorvex/windows/MessageWidget.h"
#include "quorvex/windows/MsgWindowManager.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QDebug>
#include <QDir>
#include <QDialog>
#include <QElapsedTimer>
#include <QImage>
#include <QPixmap>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QWidget>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <unistd.h>

using namespace MsgGui;
using namespace MessageStorageModule;

namespace {

// A block no part of the pop-up's frame has: seen on the screen only once the page is drawn.
const char* const kBody = "<html><body><div style=\"background-color: #000000; width: 200px; height: 40px;\"></div>"
                          "</body></html>";

class WindowHost : public IMsgWindowHost {
public:
    QWidget* parent = nullptr;
    std::map<int32_t, MsgStoreMessage> messages;
    int32_t nextId = 1;

    QWidget* GetParentWidget() const override { return parent; }
    bool HasMessageStore() override { return true; }
    bool ReadStoredMessage(int32_t id, MsgStoreMessage& out) override
    {
        const auto it = messages.find(id);
        if (it == messages.end())
            return false;
        out = it->second;
        return true;
    }
    int CountUnreadMessages() override { return 1; }
    QString TranslateText(const char* key) override
    {
        return std::strcmp(key, "ms0001") == 0 ? QStringLiteral("Messages") : QStringLiteral("Details");
    }
    int32_t NextWindowId() override { return nextId++; }
    void HandleLink(const QUrl&) override {}
    QDialog* CreateMessageListDialog(QWidget*, QObject**) override { return nullptr; }
    void Add(int32_t id, const char* title, const char* preview)
    {
        MsgStoreMessage m;
        m.id = id;
        m.iconType = 0;
        std::strncpy(m.title, title, sizeof(m.title) - 1);
        std::strncpy(m.preview, preview, sizeof(m.preview) - 1);
        messages[id] = m;
    }
};

MessagePopupRequest requestFor(QWidget* anchor, int32_t id)
{
    MessagePopupRequest r{};
    r.anchor = reinterpret_cast<intptr_t>(anchor);
    r.width = 370;
    r.height = 120;
    r.messageId = id;
    return r;
}

// Shows the message's pop-up, kept open until it is closed.
QPointer<MessageWidget> showKept(CMsgWindowManager& manager, QWidget* anchor, int32_t id)
{
    const MessagePopupRequest r = requestFor(anchor, id);
    manager.ShowPopup(&r, nullptr);
    QPointer<MessageWidget> popup = manager.Popup();
    if (popup)
        popup->SetDisplayTime(0);
    return popup;
}

// Whether the pop-up's page shows the black block on the screen (read back from the X server).
bool bodyOnScreen(MessageWidget* popup)
{
    QWidget* view = popup ? popup->WebView() : nullptr;
    if (!view || !view->isVisible() || view->height() < 10)
        return false;
    QWidget* top = popup->window();
    const QRect area(view->mapTo(top, QPoint(0, 0)), view->size());
    const QImage image = QGuiApplication::primaryScreen()
                             ->grabWindow(top->winId(), area.x(), area.y(), area.width(), area.height())
                             .toImage();
    for (int y = 0; y < image.height(); y += 2)
        for (int x = 0; x < image.width(); x += 2)
            if (qGray(image.pixel(x, y)) < 16)
                return true;
    return false;
}

// Milliseconds from the request to the body on the screen; -1 when it is not seen within limitMs
// (the window is then saved as "popup_blank_<id>.png" in the temporary folder).
qint64 showAndTime(CMsgWindowManager& manager, QWidget* anchor, int32_t id, qint64 limitMs)
{
    const MessagePopupRequest r = requestFor(anchor, id);
    QElapsedTimer clock;
    clock.start();
    manager.ShowPopup(&r, nullptr);
    // Shown long enough for the slowest machine: a blank body stayed blank until the pop-up closed.
    if (manager.Popup())
        manager.Popup()->SetDisplayTime(int(limitMs) + 30000);
    while (clock.elapsed() < limitMs) {
        QTest::qWait(20);
        if (bodyOnScreen(manager.Popup()))
            return clock.elapsed();
    }
    if (manager.Popup()) {
        QWidget* top = manager.Popup()->window();
        QGuiApplication::primaryScreen()->grabWindow(top->winId()).save(QDir::temp().filePath(QStringLiteral("popup_blank_%1.png").arg(id)));
        qWarning() << "popup" << manager.Popup()->geometry() << "view" << manager.Popup()->WebView()->geometry()
                   << manager.Popup()->WebView()->isVisible() << manager.Popup()->PageHeight();
    }
    return -1;
}

// With the fault, in about one run of five one of the two pop-ups showed its frame, title line
// and "Details" at the page's reported height with an empty grey body until the pop-up closed:
// the page had loaded and answered its height, and its frame was drawn in the view's drawing
// widget, but that widget had first been shown at a height of 0 and its picture never reached the
// screen. Run it repeatedly (--gtest_repeat, or many processes) to see a change to the view.
TEST(PopupWeb, BodyIsDrawnSoonAfterAnotherPageStartedTheEngine)
{
    QWidget window;
    window.setGeometry(0, 0, 1000, 700);
    auto* anchor = new QWidget(&window);
    anchor->setGeometry(120, 650, 80, 20);
    // Another page of the program (an information tab) starts the engine first.
    auto* tab = new QWidget(&window);
    tab->setGeometry(10, 10, 500, 300);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QString error;
    QWidget* other = Common::createGuardedWebView(tab, &error);
    ASSERT_TRUE(other) << error.toStdString();
    other->setGeometry(0, 0, 500, 1);
    other->show();
    QMetaObject::invokeMethod(other, "SetHtml", Q_ARG(QString, QStringLiteral("<p>Prospects</p>")));
    ASSERT_TRUE(QTest::qWaitFor([other] { return other->property("contentHeight").toInt() > 0; }, 30000));

    WindowHost host;
    host.parent = &window;
    host.Add(1, "First", kBody);
    host.Add(2, "Second", kBody);
    CMsgWindowManager manager(host);

    // A blank body stayed blank until the pop-up closed, so a generous time is waited: a loaded
    // machine draws late, never not at all. Up to 4 s were measured with five of these runs at
    // once at a load of 17 on 8 cores, below 1 s on a quiet machine; the figures are printed.
    const qint64 limit = 30000;
    const qint64 first = showAndTime(manager, anchor, 1, limit);
    EXPECT_GE(first, 0) << "the first pop-up's body never appeared";
    manager.ClosePopup();
    const qint64 second = showAndTime(manager, anchor, 2, limit);
    EXPECT_GE(second, 0) << "the second pop-up's body never appeared";
    std::printf("body on the screen after %lld ms (first pop-up), %lld ms (second)\n", (long long)first,
                (long long)second);
    manager.ClosePopup();
}

// A message whose header holds a block 2,000 pixels tall, in a main window as tall as the screen's
// available area: the pop-up stays within it, its title line and close button on the screen, and
// the page (seen cut, with a scroll bar) scrolls inside. The picture is kept as "popup_tall.png" in
// the temporary folder.
TEST(PopupWeb, ATallPageScrollsInsideAPopupWhoseTopStaysOnTheScreen)
{
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    QWidget window;
    window.setGeometry(available);
    auto* anchor = new QWidget(&window);
    anchor->setGeometry(available.width() - 200, available.height() - 30, 80, 20);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    WindowHost host;
    host.parent = &window;
    host.Add(1, "Tall",
             "<html><body><p>Start of the message</p><div style=\"background-color: #000000; width: 200px; "
             "height: 2000px;\"></div><p>End of the message</p></body></html>");
    CMsgWindowManager manager(host);
    QPointer<MessageWidget> popup = showKept(manager, anchor, 1);
    ASSERT_TRUE(popup);
    // The page answers its height once it is laid out; a loaded machine takes its time.
    ASSERT_TRUE(QTest::qWaitFor([popup] { return popup && popup->PageHeight() > 2000; }, 60000));
    QTest::qWait(500);

    EXPECT_TRUE(popup->PageScrolls());
    EXPECT_LE(popup->height(), available.height());
    EXPECT_EQ(popup->geometry().bottom(), anchor->geometry().top());
    for (QWidget* part : {static_cast<QWidget*>(popup), static_cast<QWidget*>(popup->TitleLabel()),
                          static_cast<QWidget*>(popup->CloseButton()), popup->WebView(),
                          static_cast<QWidget*>(popup->FooterLabel())}) {
        const QRect onScreen(part->mapToGlobal(QPoint(0, 0)), part->size());
        EXPECT_TRUE(available.contains(onScreen)) << part->metaObject()->className();
        EXPECT_TRUE(part->isVisible()) << part->metaObject()->className();
    }
    EXPECT_LT(popup->WebView()->height(), popup->PageHeight());
    QGuiApplication::primaryScreen()->grabWindow(window.winId()).save(QDir::temp().filePath(QStringLiteral("popup_tall.png")));
    manager.ClosePopup();
}

// The roles and names of the nodes below an interface, depth first.
void collectNodes(QAccessibleInterface* node, std::vector<std::pair<QAccessible::Role, QString>>& out, int depth = 0)
{
    if (!node || depth > 40)
        return;
    for (int i = 0; i < node->childCount(); ++i) {
        QAccessibleInterface* child = node->child(i);
        if (!child)
            continue;
        out.emplace_back(child->role(), child->text(QAccessible::Name));
        collectNodes(child, out, depth + 1);
    }
}

// With a screen reader active, the page reads its heading, paragraphs and link as nodes of their
// own (Qt WebEngine builds its tree only when asked before it starts), and the widget that takes
// the keyboard for the page is a Tab stop with the page's name, between the close button and
// "Details".
TEST(PopupWeb, AScreenReaderReadsThePageAsNodesAndItsTabStopByName)
{
    QWidget window;
    window.setGeometry(0, 0, 1000, 700);
    auto* anchor = new QWidget(&window);
    anchor->setGeometry(120, 650, 80, 20);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // The engine runs, and then a screen reader starts (a real one active at the engine's start is
    // the walk's case; here the platform's bridge would not call it active).
    QWidget* other = Common::createGuardedWebView(&window);
    ASSERT_TRUE(other);
    other->setGeometry(0, 0, 300, 1);
    QMetaObject::invokeMethod(other, "SetHtml", Q_ARG(QString, QStringLiteral("<p>Prospects</p>")));
    ASSERT_TRUE(QTest::qWaitFor([other] { return other->property("contentHeight").toInt() > 0; }, 30000));
    QAccessible::setActive(true);
    WindowHost host;
    host.parent = &window;
    host.Add(1, "Rates", "<html><body><h3>Rates for the week</h3><p>Spreads may widen.</p>"
                         "<p>See <a href=\"https://example.org/rates\">today's rates</a>.</p></body></html>");
    CMsgWindowManager manager(host);
    QPointer<MessageWidget> popup = showKept(manager, anchor, 1);
    ASSERT_TRUE(popup);
    QWidget* view = popup->WebView();
    ASSERT_TRUE(view);

    std::vector<std::pair<QAccessible::Role, QString>> nodes;
    auto has = [&nodes](QAccessible::Role role, const QString& name) {
        return std::any_of(nodes.begin(), nodes.end(), [&](const auto& node) {
            return node.first == role && (name.isNull() || node.second == name);
        });
    };
    // The engine builds the tree as the page is laid out; a loaded machine takes its time.
    const bool read = QTest::qWaitFor(
        [&] {
            nodes.clear();
            collectNodes(QAccessible::queryAccessibleInterface(view), nodes);
            return has(QAccessible::Heading, QString()) && has(QAccessible::Link, QString());
        },
        60000);
    ASSERT_TRUE(read) << nodes.size() << " nodes";
    EXPECT_TRUE(has(QAccessible::Heading, QStringLiteral("Rates for the week")));
    EXPECT_TRUE(has(QAccessible::Paragraph, QString()));
    EXPECT_TRUE(has(QAccessible::Link, QStringLiteral("today's rates")));

    // Tab from the close button reaches the page, named as the page; out of the page's link it
    // reaches "Details".
    QWidget* input = nullptr;
    QMetaObject::invokeMethod(view, "InputWidget", Q_RETURN_ARG(QWidget*, input));
    ASSERT_TRUE(input);
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    popup->CloseButton()->setFocus(Qt::TabFocusReason);
    QTest::keyClick(popup->CloseButton(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), input);
    EXPECT_EQ(input->accessibleName(), view->accessibleName());
    EXPECT_FALSE(input->accessibleName().isEmpty());
    for (int i = 0; i < 3 && QApplication::focusWidget() == input; ++i) {
        QTest::keyClick(input, Qt::Key_Tab);
        (void)QTest::qWaitFor([popup] { return QApplication::focusWidget() == popup->FooterLabel(); }, 5000);
    }
    EXPECT_EQ(QApplication::focusWidget(), popup->FooterLabel());
    manager.ClosePopup();
}

} // namespace

// No module object here: the fonts come from the default table.
CModule* getModuleInstance()
{
    return nullptr;
}

int main(int argc, char** argv)
{
    if (geteuid() == 0)
        setenv("QTWEBENGINE_DISABLE_SANDBOX", "1", 0);
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
