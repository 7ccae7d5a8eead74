// The entry of the WebEngine tests: the attribute WebEngine needs before the application exists,
// and, for root, Chromium without its sandbox (which refuses to run as root).
#include <gtest/gtest.h>

#include <QApplication>

#include <cstdlib>
#include <unistd.h>

int main(int argc, char** argv)
{
    if (geteuid() == 0)
        setenv("QTWEBENGINE_DISABLE_SANDBOX", "1", 0);
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
