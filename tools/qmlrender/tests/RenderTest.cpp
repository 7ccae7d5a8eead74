// The offscreen renderer draws the shared components as they are meant to look.
#include <QColor>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

QImage Render(const QTemporaryDir& dir, const char* file)
{
    const QString out = dir.filePath(QString::fromLatin1(file) + QStringLiteral(".png"));
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("QT_QUICK_BACKEND"), QStringLiteral("software"));
    process.setProcessEnvironment(env);
    process.start(QStringLiteral(QUILL_BIN_DIR "/qmlrender"),
                  {QStringLiteral(QUILL_TEST_DATA_DIR "/") + QString::fromLatin1(file), out});
    EXPECT_TRUE(process.waitForFinished(30000));
    const QByteArray errors = process.readAllStandardError();
    EXPECT_EQ(process.exitCode(), 0) << errors.toStdString();
    // The renderer prints QML warnings on stderr; none is allowed.
    EXPECT_FALSE(errors.contains("qrc:/") || errors.contains("file:/")) << errors.toStdString();
    return QImage(out);
}

bool Near(QRgb a, QColor b)
{
    return std::abs(qRed(a) - b.red()) <= 8 && std::abs(qGreen(a) - b.green()) <= 8 && std::abs(qBlue(a) - b.blue()) <= 8;
}

TEST(QmlRender, TableHeaderHasTheHeaderColour)
{
    QTemporaryDir dir;
    const QImage image = Render(dir, "Table.qml");
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.size(), QSize(300, 120));
    EXPECT_TRUE(Near(image.pixel(140, 3), QColor(0x67, 0x80, 0xA1))) << std::hex << image.pixel(140, 3);
    EXPECT_TRUE(Near(image.pixel(0, 10), QColor(0x4e, 0x63, 0x7f))) << std::hex << image.pixel(0, 10);
    EXPECT_TRUE(Near(image.pixel(140, 100), Qt::white));
}

TEST(QmlRender, ScrollBarOnlyWhenTheContentIsTaller)
{
    QTemporaryDir dir;
    const QImage shortContent = Render(dir, "ScrollShort.qml");
    const QImage tallContent = Render(dir, "ScrollTall.qml");
    ASSERT_FALSE(shortContent.isNull());
    ASSERT_FALSE(tallContent.isNull());
    const QColor content(0x33, 0x66, 0xcc);
    // Near the right edge: the content without a bar, the bar with one.
    EXPECT_TRUE(Near(shortContent.pixel(192, 75), content)) << std::hex << shortContent.pixel(192, 75);
    EXPECT_FALSE(Near(tallContent.pixel(192, 75), content)) << std::hex << tallContent.pixel(192, 75);
    EXPECT_TRUE(Near(tallContent.pixel(100, 75), content));
}

TEST(QmlRender, PartialProgressFillsItsShare)
{
    QTemporaryDir dir;
    const QImage image = Render(dir, "Progress.qml");
    ASSERT_FALSE(image.isNull());
    const QColor indicator(0xba, 0xc6, 0xd5);
    EXPECT_TRUE(Near(image.pixel(5 + 40, 9), indicator));
    EXPECT_TRUE(Near(image.pixel(5 + 120, 9), Qt::white));
}

TEST(QmlRender, BrokenFileIsReported)
{
    QTemporaryDir dir;
    QProcess process;
    process.start(QStringLiteral(QUILL_BIN_DIR "/qmlrender"), {dir.filePath(QStringLiteral("none.qml")), dir.filePath(QStringLiteral("x.png"))});
    ASSERT_TRUE(process.waitForFinished(30000));
    EXPECT_EQ(process.exitCode(), 2);
}

} // namespace
