// The tips in the program as a user runs it: a fresh folder with the program, libBrisolt.so,
// libQuorvex.so, the dealing stand-in and the tips driver, HOME inside it. The driver logs in as
// "demo", asks the store for three tips at buttons of the main window (as the main window's tips
// manager will), closes one with its close button and closes the window.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

namespace {

class TipsProgram : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        const std::pair<QString, const char*> files[] = {
            {QStringLiteral(QUILL_BIN_DIR "/QuillmarTerminal"), "QuillmarTerminal"},
            {QStringLiteral(QUILL_BRISOLT_LIBRARY), "libBrisolt.so"},
            {QStringLiteral(QUILL_QUORVEX_LIBRARY), "libQuorvex.so"},
            {QStringLiteral(QUILL_TIPS_DRIVER_LIBRARY), "libTipsDriver.so"},
            {QStringLiteral(QUILL_DEALING_LIBRARY), "libStandInDealing.so"},
        };
        for (const auto& [from, name] : files)
            ASSERT_TRUE(QFile::copy(from, Path(name))) << name;
        QFile::setPermissions(Path("QuillmarTerminal"), QFile::ReadOwner | QFile::ExeOwner | QFile::WriteOwner);
        QFile users(Path("users.cfg"));
        ASSERT_TRUE(users.open(QIODevice::WriteOnly));
        users.write("[USERS]\nMultiUsers = 1\n");
    }

    QString Path(const char* name) const { return dir.path() + QLatin1Char('/') + QLatin1String(name); }

    QStringList Lines(const char* name) const
    {
        QFile file(Path(name));
        if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
            return {};
        return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

    QTemporaryDir dir;
};

TEST_F(TipsProgram, ThreeTipsShowAsChildrenOfTheMainWindowAndAClosedOneIsReported)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
    env.insert(QStringLiteral("HOME"), dir.path());
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), dir.path());
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("QT_QUICK_BACKEND"), QStringLiteral("software"));
    env.insert(QStringLiteral("QUILL_TIPS_LOGIN"), QStringLiteral("demo"));
    env.insert(QStringLiteral("QUILL_TIPS_CLOSE"), QStringLiteral("1"));
    env.insert(QStringLiteral("QUILL_TIPS_INFO"), Path("info.txt"));
    env.insert(QStringLiteral("QUILL_TIPS_SHOT"), Path("tips.png"));
    QProcess process;
    process.setProcessEnvironment(env);
    process.setWorkingDirectory(dir.path());
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(Path("QuillmarTerminal"), {});
    if (!process.waitForFinished(90000)) {
        process.kill();
        process.waitForFinished();
    }
    const QString out = QString::fromLocal8Bit(process.readAll());
    ASSERT_EQ(process.exitStatus(), QProcess::NormalExit) << out.toStdString();
    EXPECT_EQ(process.exitCode(), 0) << out.toStdString();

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
