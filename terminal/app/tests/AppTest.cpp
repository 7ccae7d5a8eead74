// The program's own windows: the splash screen and the application object.
#include "ModernApplication.h"
#include "Startup.h"

#include <gtest/gtest.h>

#include <QMainWindow>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QTest>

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
        EXPECT_EQ(splash.pixmap().size(), QSize(481, 269));
        QTest::mouseClick(&splash, Qt::LeftButton);
        QCoreApplication::processEvents();
        EXPECT_TRUE(splash.isVisible());
    }
    qInstallMessageHandler(previous);
    EXPECT_TRUE(g_warnings.isEmpty()) << g_warnings.join(QLatin1Char('\n')).toStdString();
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

} // namespace
