// The tips in the program as a user runs it: a fresh folder with the program, libBrisolt.so,
// libQuorvex.so, the dealing stand-in and the tips driver, HOME inside it. The driver logs in as
// "demo", asks the store for three tips at buttons of the main window (as the main window's tips
// manager will), closes one with its close button and closes the window.
#include "common_data/tests/support/ProgramFolder.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>

namespace {

class TipsProgram : public ::testing::Test {
protected:
    void SetUp() override
    {
        QString failed;
        ASSERT_TRUE(folder.Prepare({
            {QStringLiteral(QUILL_BRISOLT_LIBRARY), "libBrisolt.so"},
            {QStringLiteral(QUILL_QUORVEX_LIBRARY), "libQuorvex.so"},
            {QStringLiteral(QUILL_TIPS_DRIVER_LIBRARY), "libTipsDriver.so"},
            {QStringLiteral(QUILL_DEALING_LIBRARY), "libStandInDealing.so"},
        }, &failed)) << failed.toStdString();
    }

    QString Path(const char* name) const { return folder.Path(name); }

    QStringList Lines(const char* name) const { return folder.Lines(name); }

    testsupport::ProgramFolder folder;
};

TEST_F(TipsProgram, ThreeTipsShowAsChildrenOfTheMainWindowAndAClosedOneIsReported)
{
    QProcessEnvironment env = folder.Environment();
    env.insert(QStringLiteral("QUILL_TIPS_LOGIN"), QStringLiteral("demo"));
    env.insert(QStringLiteral("QUILL_TIPS_CLOSE"), QStringLiteral("1"));
    env.insert(QStringLiteral("QUILL_TIPS_INFO"), Path("info.txt"));
    env.insert(QStringLiteral("QUILL_TIPS_SHOT"), Path("tips.png"));
    const testsupport::ProgramFolder::Result run = folder.Run(env, 90000);
    const QString& out = run.out;
    ASSERT_EQ(run.status, QProcess::NormalExit) << out.toStdString();
    EXPECT_EQ(run.code, 0) << out.toStdString();

    const QStringList lines = Lines("info.txt");
    const QString all = lines.join(QLatin1Char('|'));
    EXPECT_TRUE(lines.contains(QStringLiteral("gone=1"))) << all.toStdString();
    EXPECT_EQ(lines.filter(QRegularExpression(QStringLiteral("^tip=0 id=[1-9]"))).size(), 3) << all.toStdString();
    EXPECT_TRUE(lines.contains(QStringLiteral("count=3"))) << all.toStdString();
    EXPECT_TRUE(lines.contains(QStringLiteral("children=3"))) << all.toStdString();
    EXPECT_TRUE(lines.contains(QStringLiteral("toplevels=1"))) << all.toStdString();
    EXPECT_TRUE(lines.contains(QStringLiteral("closed=2 size=4"))) << all.toStdString();
    EXPECT_TRUE(lines.contains(QStringLiteral("left=2"))) << all.toStdString();

    // The window's picture has the label colour of the tips.
    const QImage shot(Path("tips.png"));
    ASSERT_FALSE(shot.isNull());
    int label = 0;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x)
            label += shot.pixelColor(x, y) == QColor(252, 244, 182);
    EXPECT_GT(label, 3 * 200 * 10);
}

} // namespace
