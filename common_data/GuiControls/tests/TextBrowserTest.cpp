// The link text browser: links open in the desktop's handler and are reported; nothing selects.
#include "common_data/GuiControls/TextBrowserNoSelection.h"
#include "common_data/QmlControls/tests/support/GuiTestSupport.h"

#include "common_data/platform/Links.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDesktopServices>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTranslator>

#include <cstring>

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

// Only http, https and mailto addresses reach the desktop; a text is read as user input first.
TEST_F(TextBrowserTest, OnlyWebAndMailLinksAreHandedOn)
{
    std::vector<QUrl> opened;
    const LinkOpener previous = setLinkOpener([&](const QUrl& url) {
        opened.push_back(url);
        return true;
    });
    struct Row {
        const char* text;
        const char* url; // null: nothing opened
    };
    for (const Row& row : {Row {"https://example.com/a", "https://example.com/a"}, Row {"example.com", "http://example.com"},
                           Row {"www.example.com", "http://www.example.com"},
                           Row {"mailto:help@example.com", "mailto:help@example.com"}, Row {"file:///etc/passwd", nullptr},
                           Row {"/etc/passwd", nullptr}, Row {"javascript:alert(1)", nullptr}, Row {"", nullptr}}) {
        SCOPED_TRACE(row.text);
        opened.clear();
        EXPECT_EQ(Common::openLink(QString::fromLatin1(row.text)), row.url != nullptr);
        if (row.url) {
            ASSERT_EQ(opened.size(), 1u);
            EXPECT_EQ(opened[0], QUrl(QString::fromLatin1(row.url)));
        } else {
            EXPECT_TRUE(opened.empty());
        }
    }
    setLinkOpener(previous);
}

} // namespace

#include "TextBrowserTest.moc"

// A desktop that cannot open the address (no browser): the user is told in a box that shows
// the address, selectable so that it can be copied; a refused non-web link shows nothing.
TEST_F(TextBrowserTest, AnAddressTheDesktopCannotOpenIsShownInABox)
{
    const LinkOpener previous = setLinkOpener([](const QUrl&) { return false; });
    QWidget window;
    window.show();
    auto boxes = [] {
        QList<QMessageBox*> found;
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (auto* box = qobject_cast<QMessageBox*>(widget); box && box->isVisible())
                found << box;
        return found;
    };
    EXPECT_FALSE(Common::openLink(QStringLiteral("https://example.com/help?page=1"), &window));
    QCoreApplication::processEvents();
    QList<QMessageBox*> shown = boxes();
    for (QWidget* child : window.findChildren<QMessageBox*>())
        if (child->isVisible() && !shown.contains(child))
            shown << static_cast<QMessageBox*>(child);
    ASSERT_EQ(shown.size(), 1);
    QMessageBox* box = shown.first();
    EXPECT_TRUE(box->text().contains(QStringLiteral("https://example.com/help?page=1"))) << box->text().toStdString();
    EXPECT_TRUE(box->textInteractionFlags() & Qt::TextSelectableByMouse);
    EXPECT_TRUE(box->textInteractionFlags() & Qt::TextSelectableByKeyboard);
    box->close();
    QCoreApplication::processEvents();

    EXPECT_FALSE(Common::openLink(QStringLiteral("file:///etc/passwd"), &window));
    EXPECT_TRUE(window.findChildren<QMessageBox*>().isEmpty() || !window.findChildren<QMessageBox*>().first()->isVisible());
    setLinkOpener(previous);
    // The offscreen platform's own note about a dialog's size hints is no fault of the box.
    for (const QString& warning : GuiTest::TakeWarnings())
        EXPECT_TRUE(warning.contains(QLatin1String("propagateSizeHints"))) << warning.toStdString();
}

// The box speaks the current language of the shared controls; a text no language file has reads
// in English rather than empty.
TEST_F(TextBrowserTest, TheBoxSpeaksTheCurrentLanguage)
{
    class CommonZone : public QTranslator {
    public:
        QString translate(const char* context, const char* source, const char*, int) const override
        {
            if (std::strcmp(context, "CTranslateCommon") != 0)
                return QString();
            if (std::strcmp(source, "cm0001") == 0)
                return QStringLiteral("Ссылка не открыта");
            if (std::strcmp(source, "cm0003") == 0)
                return QStringLiteral("ОК");
            return QString();
        }
        bool isEmpty() const override { return false; }
    } russian;
    QCoreApplication::installTranslator(&russian);
    const LinkOpener previous = setLinkOpener([](const QUrl&) { return false; });
    QWidget window;
    window.show();
    EXPECT_FALSE(Common::openLink(QStringLiteral("mailto:desk@example.com"), &window));
    QCoreApplication::processEvents();
    auto* box = window.findChild<QMessageBox*>(QStringLiteral("linkNotOpenedBox"));
    ASSERT_TRUE(box);
    EXPECT_EQ(box->windowTitle(), QStringLiteral("Ссылка не открыта"));
    EXPECT_TRUE(box->text().startsWith(QLatin1String("No program on this computer could open this address."))) << box->text().toStdString();
    EXPECT_TRUE(box->text().endsWith(QLatin1String("\n\nmailto:desk@example.com"))) << box->text().toStdString();
    ASSERT_EQ(box->buttons().size(), 1);
    EXPECT_EQ(box->buttons().first()->text(), QStringLiteral("ОК"));
    box->close();
    QCoreApplication::processEvents();
    QCoreApplication::removeTranslator(&russian);
    setLinkOpener(previous);
    GuiTest::TakeWarnings();
}

// The desktop's opener is started and watched without blocking the window: one that fails
// (xdg-open exits 3, "no method available", where no browser is set up), at once or a moment
// later, or is killed, shows the box with the address over the window the link was pressed in; one
// that opens the address shows nothing. Without an opener on the PATH, Qt's own takes the address
// (here the test's URL handler).
TEST_F(TextBrowserTest, ADesktopOpenerThatFailsIsToldInABox)
{
    QTemporaryDir bin;
    ASSERT_TRUE(bin.isValid());
    // The test's folder alone: no opener of this computer's is found.
    const QByteArray path = qgetenv("PATH");
    qputenv("PATH", QFile::encodeName(bin.path()));
    const LinkOpener previous = setLinkOpener(desktopLinkOpener());
    const QString address = QStringLiteral("https://example.com/help?page=1");
    struct Case {
        const char* what;
        const char* script; // after it has written its argument into "argument"
        bool box;
    };
    const Case cases[] = {
        {"no method available", "echo \"xdg-open: no method available for opening '$1'\" >&2\nexit 3\n", true},
        {"fails a moment later", "sleep 2\nexit 4\n", true},
        {"killed", "kill -9 $$\n", true},
        {"opened", "exit 0\n", false},
        {"no opener", nullptr, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString opener = bin.filePath(QStringLiteral("xdg-open"));
        const QString argument = bin.filePath(QStringLiteral("argument"));
        QFile::remove(opener);
        QFile::remove(argument);
        if (c.script) {
            QFile file(opener);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write("#!/bin/sh\nPATH=/usr/bin:/bin\nprintf '%s' \"$1\" > '" + QFile::encodeName(argument) + "'\n" + c.script);
            file.close();
            ASSERT_TRUE(file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        }
        recorder.opened.clear();
        QWidget window;
        window.show();
        const auto box = [&window] {
            for (QMessageBox* shown : window.findChildren<QMessageBox*>(QStringLiteral("linkNotOpenedBox")))
                if (shown->isVisible())
                    return shown;
            return static_cast<QMessageBox*>(nullptr);
        };
        // Handed to the opener: the window goes on at once.
        EXPECT_TRUE(Common::openLink(address, &window));
        EXPECT_EQ(box(), nullptr);
        if (!c.script) {
            EXPECT_EQ(recorder.opened, QList<QUrl> {QUrl(address)});
            continue;
        }
        ASSERT_TRUE(QTest::qWaitFor([&] { return QFileInfo::exists(argument); }, 20000));
        if (c.box) {
            ASSERT_TRUE(QTest::qWaitFor([&] { return box() != nullptr; }, 20000));
            EXPECT_TRUE(box()->text().endsWith(QStringLiteral("\n\n") + address)) << box()->text().toStdString();
            box()->close();
        } else {
            // Time for the opener to end and for a box that should not come.
            QTest::qWait(1500);
            EXPECT_EQ(box(), nullptr);
        }
        QFile file(argument);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(QString::fromUtf8(file.readAll()), address);
        EXPECT_TRUE(recorder.opened.isEmpty());
    }
    setLinkOpener(previous);
    qputenv("PATH", path);
    GuiTest::TakeWarnings();
}
