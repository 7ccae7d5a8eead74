// Where Qt WebEngine cannot start (run as root with Chromium's sandbox on), the loader does not
// open the web view plug-in: pages are plain text in the same place, and the log says why once.
#include "common_data/FileReports.h"
#include "common_data/web/PlainTextPage.h"
#include "common_data/web/WebViewLoader.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QSignalSpy>

#include <unistd.h>

namespace {

// One QApplication serves every test of the process: the static is built on the first call and
// kept. argc and argv are static too, because QApplication needs them valid for its whole
// lifetime.
void ensureApplication()
{
    static int argc = 1;
    static char name[] = "web_loader_tests";
    static char* argv[] = {name, nullptr};
    static QApplication application(argc, argv);
}

// Runs the pure overload, so no real process state is involved. Only the exact token
// "--no-sandbox" counts, and among the program's arguments only after "--webEngineArgs".
TEST(WebEngineStart, AsRootOnlyWhenTheSandboxIsTurnedOffFromOutside)
{
    struct Case {
        bool root;
        bool sandboxOff;
        const char* flags;
        QStringList arguments;
        bool starts;
    };
    const Case cases[] = {
        {false, false, "", {}, true},
        {true, true, "", {}, true},
        {true, false, "", {}, false},
        {true, false, "--disable-gpu --no-sandbox", {}, true},
        {true, false, "--no-sandboxes", {}, false},
        {true, false, "", {QStringLiteral("prog"), QStringLiteral("--webEngineArgs"), QStringLiteral("--no-sandbox")}, true},
        // Before "--webEngineArgs" the argument is the program's, not Chromium's.
        {true, false, "", {QStringLiteral("prog"), QStringLiteral("--no-sandbox")}, false},
        {true, false, "", {QStringLiteral("prog"), QStringLiteral("--no-sandbox"), QStringLiteral("--webEngineArgs")}, false},
    };
    for (const Case& c : cases) {
        QString reason;
        EXPECT_EQ(Common::webEngineCanStart(c.root, c.sandboxOff, QString::fromLatin1(c.flags), c.arguments, &reason),
                  c.starts)
            << c.root << c.sandboxOff << c.flags << c.arguments.join(' ').toStdString();
        // A reason is given exactly when the engine is refused.
        EXPECT_EQ(reason.isEmpty(), c.starts);
    }
}

TEST(PlainTextPages, AsRootWithTheSandboxOnPagesAreTextAndTheEngineStaysUnloaded)
{
    // Skipped unless the real or effective user is root, since only then does the loader refuse
    // the engine.
    if (getuid() != 0 && geteuid() != 0)
        GTEST_SKIP() << "only root meets Chromium's refusal";
    ensureApplication();
    // Both variables are removed so that nothing in the environment lifts the refusal.
    qunsetenv("QTWEBENGINE_DISABLE_SANDBOX");
    qunsetenv("QTWEBENGINE_CHROMIUM_FLAGS");
    QStringList reports;
    // Each log line is captured as "path: text"; the previous report hook is put back before the
    // count is checked.
    const Common::FileReport previous = Common::setFileReport(
        [&](const QString& path, const QString& text) { reports << path + QStringLiteral(": ") + text; });

    QWidget host;
    host.resize(370, 300);
    QString error;
    QWidget* view = Common::createGuardedWebView(&host, &error);
    ASSERT_NE(view, nullptr);
    auto* page = qobject_cast<Common::PlainTextPage*>(view);
    ASSERT_NE(page, nullptr);
    EXPECT_FALSE(Common::isWebViewPluginLoaded());
    // The error names the variable that would allow the engine.
    EXPECT_TRUE(error.contains(QLatin1String("QTWEBENGINE_DISABLE_SANDBOX"))) << error.toStdString();

    view->resize(348, 10);
    // String-based signals, since the view is only a QWidget here and its signals are reached by
    // name.
    QSignalSpy heights(view, SIGNAL(ContentHeightChanged(int)));
    QSignalSpy finished(view, SIGNAL(loadFinished(bool)));
    // The page is set by name through the meta-object, the same way callers reach a real web view.
    QMetaObject::invokeMethod(view, "SetHtml",
                              Q_ARG(QString, QStringLiteral("<html><head><title>Offer</title><meta http-equiv=\"refresh\" "
                                                            "content=\"0;url=https://example.org/x\"></head><body><p>Hello "
                                                            "<b>trader</b></p><a href=\"https://example.org/\">More</a>"
                                                            "</body></html>")));
    // Only the body's text remains: the title and the refresh are dropped, and the paragraph and
    // the link end up on separate lines.
    EXPECT_EQ(page->Text(), QStringLiteral("Hello trader\nMore"));
    // The text page finishes loading within the call, so exactly one loadFinished has arrived
    // already.
    EXPECT_EQ(finished.count(), 1);
    ASSERT_GE(heights.count(), 1);
    EXPECT_GT(view->property("contentHeight").toInt(), 0);
    EXPECT_EQ(heights.last().at(0).toInt(), view->property("contentHeight").toInt());

    // A second page: no second log line.
    QWidget* second = Common::createGuardedWebView(&host);
    EXPECT_NE(qobject_cast<Common::PlainTextPage*>(second), nullptr);
    Common::setFileReport(previous);
    // Two views were created but one line was logged, which shows the reason is reported once per
    // process.
    ASSERT_EQ(reports.size(), 1);
    EXPECT_TRUE(reports[0].contains(QLatin1String("plain text"))) << reports[0].toStdString();
    EXPECT_FALSE(Common::isWebViewPluginLoaded());
}

// Every part of the page that takes the keyboard reads a name; the one Tab lands on (the scroll
// area: arrows scroll the text) reads as the page's text, with the text itself, and follows a new
// page.
TEST(PlainTextPages, WhatTheKeyboardLandsOnReadsThePagesText)
{
    ensureApplication();
    Common::PlainTextPage page;
    page.resize(300, 60);
    page.SetHtml(QStringLiteral("<p>A horizontal line marks a price.</p>"));
    QList<QWidget*> tabStops;
    // Every child that takes focus in any way must read the name "Page text"; those that take Tab
    // focus are collected and must number exactly one.
    for (QWidget* widget : page.findChildren<QWidget*>()) {
        if (widget->focusPolicy() == Qt::NoFocus)
            continue;
        QAccessibleInterface* read = QAccessible::queryAccessibleInterface(widget);
        ASSERT_TRUE(read);
        EXPECT_EQ(read->text(QAccessible::Name), QStringLiteral("Page text")) << widget->metaObject()->className();
        if (widget->focusPolicy() & Qt::TabFocus)
            tabStops << widget;
    }
    ASSERT_EQ(tabStops.size(), 1);
    // Queried anew on each call, so the second check sees the description after SetUrl.
    auto description = [&tabStops] { return QAccessible::queryAccessibleInterface(tabStops[0])->text(QAccessible::Description); };
    EXPECT_EQ(description(), QStringLiteral("A horizontal line marks a price."));
    // For an address, the text page shows the address itself, and the description follows it.
    page.SetUrl(QUrl(QStringLiteral("https://example.org/next")));
    EXPECT_EQ(description(), QStringLiteral("https://example.org/next"));
}

} // namespace
