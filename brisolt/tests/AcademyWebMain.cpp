// The entry of the Academy tests that show pages in a real Qt WebEngine (under Xvfb): the
// attribute WebEngine needs before the application exists, Chromium without its sandbox for
// root (which the sandbox refuses), and the XML parser the module's documents use.
#include "common_data/settings/XercesInit.h"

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
    Common::XercesInit xml;
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
