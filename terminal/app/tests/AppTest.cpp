// The program's own windows: the splash screen and the application object.
#include "terminal/app/ModernApplication.h"
#include "terminal/app/Startup.h"
#include "terminal/core/Core.h"
#include "terminal/platform/Mailer.h"
#include "common_data/FileReports.h"

#include "terminal/util/CoreLog.h"
#include "common_data/tests/support/ProgramFolder.h"

#include <gtest/gtest.h>

#include "common_data/QmlControls/SharedQmlEngine.h"

#include <QMainWindow>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWidget>
#include <QQuickWindow>
#include <QScreen>
#include <QSGRendererInterface>
#include <QElapsedTimer>
#include <QFile>
#include <QFont>
#include <QImage>
#include <QSet>
#include <QWindow>
#include <QTemporaryDir>
#include <QTest>
#include <QProcess>
#include <QProcessEnvironment>

namespace {

QStringList g_warnings;

void collectWarnings(QtMsgType type, const QMessageLogContext&, const QString& text)
{
    if (type != QtDebugMsg && type != QtInfoMsg)
        g_warnings << text;
}

class AppTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
        static int argc = 1;
        static char name[] = "app_test";
        static char* argv[] = {name, nullptr};
        app = new ModernApplication(argc, argv);
        initAppResources();
    }
    static void TearDownTestSuite()
    {
        delete app;
        app = nullptr;
    }
    static ModernApplication* app;
};

ModernApplication* AppTest::app = nullptr;

TEST_F(AppTest, SplashTakesTheSizeOfItsQmlAndIgnoresClicks)
{
    g_warnings.clear();
    QtMessageHandler previous = qInstallMessageHandler(collectWarnings);
    {
        Gui::SplashScreen splash(QUrl(QStringLiteral("qrc:/Splash.qml")));
        splash.show();
        QCoreApplication::processEvents();
        EXPECT_EQ(splash.size(), QSize(481, 269));
        ASSERT_TRUE(splash.screen());
        EXPECT_EQ(splash.geometry().center(), splash.screen()->geometry().center());
        QTest::mouseClick(&splash, Qt::LeftButton);
        QCoreApplication::processEvents();
        EXPECT_TRUE(splash.isVisible());

        // The splash builds the process's one QML engine, which the forms of the modules take
        // after it; its texts stay in a context of its own.
        auto* view = splash.findChild<QQuickWidget*>();
        ASSERT_TRUE(view);
        EXPECT_EQ(view->engine(), Gui::SharedQmlEngine());
        ASSERT_TRUE(view->rootObject());
        const QQmlContext* context = QQmlEngine::contextForObject(view->rootObject());
        ASSERT_TRUE(context);
        EXPECT_EQ(context->contextProperty(QStringLiteral("programmName")).toString(), QStringLiteral("Velmora"));
        EXPECT_EQ(context->contextProperty(QStringLiteral("programmVersion")).toString(), QStringLiteral("2.5.5"));
        EXPECT_FALSE(Gui::SharedQmlEngine()->rootContext()->contextProperty(QStringLiteral("programmName")).isValid());
    }
    qInstallMessageHandler(previous);
    EXPECT_TRUE(g_warnings.isEmpty()) << g_warnings.join(QLatin1Char('\n')).toStdString();
}

// The start loads the face of the splash's font while the splash's QML compiles: the text must be
// drawn in that font, and the splash made afterwards must take the compilation over whole.
TEST_F(AppTest, SplashPreparedAheadDrawsItsTextInThePreparedFont)
{
    g_warnings.clear();
    QtMessageHandler previous = qInstallMessageHandler(collectWarnings);
    {
        const QUrl qml(QStringLiteral("qrc:/Splash.qml"));
        Gui::SplashScreen::Prepare(qml);
        Gui::SplashScreen splash(qml);
        auto* view = splash.findChild<QQuickWidget*>();
        ASSERT_TRUE(view);
        ASSERT_TRUE(view->rootObject());
        QQuickItem* text = nullptr;
        for (QQuickItem* item : view->rootObject()->childItems()) {
            if (item->inherits("QQuickText"))
                text = item;
        }
        ASSERT_TRUE(text);
        EXPECT_EQ(text->property("text").toString(), QStringLiteral("Velmora 2.5.5"));
        const QFont font = text->property("font").value<QFont>();
        EXPECT_EQ(font.family(), Gui::SplashScreen::TextFont().family());
        EXPECT_EQ(font.pixelSize(), Gui::SplashScreen::TextFont().pixelSize());
        EXPECT_EQ(splash.size(), QSize(481, 269));
    }
    qInstallMessageHandler(previous);
    EXPECT_TRUE(g_warnings.isEmpty()) << g_warnings.join(QLatin1Char('\n')).toStdString();
}

// The start-up steps run without an event loop: the splash must be on screen, drawn, when the call
// that shows it returns, and must not sit out its time limit when the frame is already there.
TEST_F(AppTest, SplashIsDrawnWhenShownWithoutEventLoop)
{
    Gui::SplashScreen splash(QUrl(QStringLiteral("qrc:/Splash.qml")));
    QElapsedTimer clock;
    clock.start();
    splash.ShowAndDraw(4000);
    EXPECT_LT(clock.elapsed(), 2000);
    ASSERT_TRUE(splash.windowHandle());
    EXPECT_TRUE(splash.windowHandle()->isExposed());

    // What the view has drawn so far, without another event: the splash picture, not an empty
    // or single-coloured frame.
    auto* view = splash.findChild<QQuickWidget*>();
    ASSERT_TRUE(view);
    const QImage frame = view->grabFramebuffer();
    ASSERT_EQ(frame.size(), QSize(481, 269));
    QSet<QRgb> colours;
    for (int y = 0; y < frame.height(); y += 7)
        for (int x = 0; x < frame.width(); x += 7)
            colours.insert(frame.pixel(x, y));
    EXPECT_GT(colours.size(), 20);
    // The bottom band under the name, and the logo's yellow.
    const QColor band = frame.pixelColor(300, 260);
    EXPECT_GT(band.alpha(), 200);
    EXPECT_NE(band.rgb(), QColor(Qt::black).rgb());
}

TEST_F(AppTest, CloseEventClosesTheMainWindow)
{
    QMainWindow main;
    main.show();
    QEvent close(QEvent::Close);
    EXPECT_TRUE(QCoreApplication::sendEvent(app, &close));
    EXPECT_FALSE(close.isAccepted());
    EXPECT_FALSE(main.isVisible());
}

// The program attaches the desktop mail client to its log: mailing the logs runs "xdg-email" from
// PATH with the subject, the gzip copies as attachments and the support address; a client that
// refuses, or none on PATH, gives 1.
TEST(LogMailing, TheProgramMailsThroughTheDesktopMailClient)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString bin = dir.filePath(QStringLiteral("bin"));
    const QString logs = dir.filePath(QStringLiteral("Temp"));
    ASSERT_TRUE(QDir().mkpath(bin) && QDir().mkpath(logs));
    const QString argumentsFile = dir.filePath(QStringLiteral("arguments"));
    auto writeClient = [&](int exitCode) {
        QFile client(bin + QStringLiteral("/xdg-email"));
        ASSERT_TRUE(client.open(QIODevice::WriteOnly | QIODevice::Truncate));
        client.write(QStringLiteral("#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '%1'\nexit %2\n")
                         .arg(argumentsFile)
                         .arg(exitCode)
                         .toUtf8());
        client.close();
        client.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    };
    writeClient(0);
    QFile log(logs + QStringLiteral("/kestrin.log"));
    ASSERT_TRUE(log.open(QIODevice::WriteOnly));
    log.write("a line\n");
    log.close();

    const QByteArray path = qgetenv("PATH");
    qputenv("PATH", bin.toLocal8Bit() + ':' + path);
    {
        CCore core;
        attachPlatformServices(core);
        auto mailer = std::dynamic_pointer_cast<platform::DesktopMailer>(core.GetLog()->Mailer());
        ASSERT_TRUE(mailer);
        EXPECT_EQ(mailer->Program(), QStringLiteral("xdg-email"));
        core.GetLog()->SetMailFolder(logs);
        EXPECT_EQ(core.GetLog()->MailLogs(), 0);
        QFile arguments(argumentsFile);
        ASSERT_TRUE(arguments.open(QIODevice::ReadOnly));
        const QStringList lines = QString::fromUtf8(arguments.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        const QStringList expected {QStringLiteral("--utf8"), QStringLiteral("--subject"), QStringLiteral("Kestrin log"),
                                    QStringLiteral("--attach"), logs + QStringLiteral("/kestrin.log.zip"),
                                    QStringLiteral("support@quillmar.example")};
        EXPECT_EQ(lines, expected);

        writeClient(3);
        EXPECT_EQ(core.GetLog()->MailLogs(), 1);
        qputenv("PATH", dir.filePath(QStringLiteral("nothing")).toLocal8Bit());
        EXPECT_EQ(core.GetLog()->MailLogs(), 1);
        core.GetLog()->SetMailer(nullptr);
    }
    qputenv("PATH", path);
}

// Reports of refused files become log lines at level 5 with the absolute path and the reason; a
// file read again with the same fault is not named twice.
TEST(FileReports, EachLineIsWrittenOnce)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    auto log = std::make_shared<FxTerminalLog>(nullptr, dir.filePath(QStringLiteral("temp")));
    log->SetLevel(2);
    attachFileReports(log);
    Common::reportFile(dir.filePath(QStringLiteral("users.cfg")), QStringLiteral("unreadable: binary"));
    Common::reportFile(dir.filePath(QStringLiteral("users.cfg")), QStringLiteral("unreadable: binary"));
    Common::reportFile(dir.filePath(QStringLiteral("a.lng")), QStringLiteral("unreadable: UTF-16"));
    Common::reportFile(dir.filePath(QStringLiteral("users.cfg")), QStringLiteral("unreadable: binary"));
    Common::setFileReport({});
    QFile file(log->CurrentFileName());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines[0].section(QLatin1Char('\t'), 0, 0), QStringLiteral("5"));
    EXPECT_EQ(lines[0].section(QLatin1Char('\t'), 3, 3), QStringLiteral("files"));
    EXPECT_EQ(lines[0].section(QLatin1Char('\t'), 4), dir.filePath(QStringLiteral("users.cfg")) + QStringLiteral(": unreadable: binary"));
    EXPECT_EQ(lines[1].section(QLatin1Char('\t'), 4), dir.filePath(QStringLiteral("a.lng")) + QStringLiteral(": unreadable: UTF-16"));
}

TEST(CoreLog, UtilityLinesReachTheCoreLog)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    auto log = std::make_shared<FxTerminalLog>(nullptr, dir.filePath(QStringLiteral("temp")));
    log->SetLevel(2);
    attachCoreLog(log);
    coreLog(5, QStringLiteral("Codecs"), QStringLiteral("unknown codec x; UTF-8 used"));
    coreLog(1, QStringLiteral("Codecs"), QStringLiteral("below the threshold"));
    setCoreLogHook({});
    QFile file(log->CurrentFileName());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 1);
    EXPECT_EQ(lines[0].section(QLatin1Char('\t'), 0, 0), QStringLiteral("5"));
    EXPECT_EQ(lines[0].section(QLatin1Char('\t'), 3, 3), QStringLiteral("Codecs"));
    EXPECT_EQ(lines[0].section(QLatin1Char('\t'), 4), QStringLiteral("unknown codec x; UTF-8 used"));
}

} // namespace

// Xerces-C's curl: the program finds libcurl-gnutls.so.4 in its own folder, so that the real one,
// with GnuTLS, OpenSSL's libcrypto, SSH2, RTMP and LDAP behind it, is never loaded; a copy of the
// program without it loads the system's as before.
TEST(ProgramLibraries, XercesCurlComesFromTheProgramFolder)
{
    // The libraries the loader finds for the program of the folder, as it lists them.
    const auto loaded = [](const testsupport::ProgramFolder& folder) {
        QProcessEnvironment env = folder.Environment();
        env.insert(QStringLiteral("LD_TRACE_LOADED_OBJECTS"), QStringLiteral("1"));
        const testsupport::ProgramFolder::Result run = folder.Run(env, 60000, testsupport::ProgramFolder::Errors::Apart);
        EXPECT_FALSE(run.timedOut);
        return run.out;
    };
    const QStringList chain {QStringLiteral("libgnutls"), QStringLiteral("libcrypto"), QStringLiteral("libssh2"),
                             QStringLiteral("librtmp"), QStringLiteral("libldap")};
    using UsersFile = testsupport::ProgramFolder::UsersFile;

    testsupport::ProgramFolder withStub;
    QString failed;
    ASSERT_TRUE(withStub.Prepare({{QStringLiteral(QUILL_BIN_DIR "/libcurl-gnutls.so.4"), "libcurl-gnutls.so.4"}}, &failed, UsersFile::Omit))
        << failed.toStdString();
    const QString libraries = loaded(withStub);
    EXPECT_TRUE(libraries.contains(QStringLiteral("libcurl-gnutls.so.4 => ") + withStub.Path("libcurl-gnutls.so.4")))
        << libraries.toStdString();
    for (const QString& name : chain)
        EXPECT_FALSE(libraries.contains(name)) << name.toStdString() << " in\n" << libraries.toStdString();

    testsupport::ProgramFolder alone;
    ASSERT_TRUE(alone.Prepare({}, &failed, UsersFile::Omit)) << failed.toStdString();
    const QString system = loaded(alone);
    EXPECT_TRUE(system.contains(QStringLiteral("libcurl-gnutls.so.4 => /"))) << system.toStdString();
    EXPECT_FALSE(system.contains(alone.Root())) << system.toStdString();
}
