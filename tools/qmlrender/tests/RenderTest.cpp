// The offscreen renderer draws the shared components as they are meant to look.
#include <QColor>
#include <QDir>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Where the PNGs are kept: QUILL_SCREENSHOT_DIR when it is set, else the test's folder.
QString OutputPath(const QTemporaryDir& dir, const QString& name)
{
    // With QUILL_SCREENSHOT_DIR set, the PNG goes there (the folder is created if needed) and
    // outlives the temporary folder. For example, name "BaseForm" gives "<dir>/BaseForm.png".
    const QByteArray kept = qgetenv("QUILL_SCREENSHOT_DIR");
    if (!kept.isEmpty()) {
        QDir().mkpath(QString::fromLocal8Bit(kept));
        return QDir(QString::fromLocal8Bit(kept)).filePath(name + QStringLiteral(".png"));
    }
    return dir.filePath(name + QStringLiteral(".png"));
}

// Renders a file (a fixture name, a "qrc:" URL or a path) with context texts.
QImage RenderWith(const QTemporaryDir& dir, const QString& file, const QString& name, const QStringList& context)
{
    // Each context pair becomes its own "--context NAME=VALUE" pair of arguments, placed before
    // the source and output paths.
    const QString out = OutputPath(dir, name);
    QStringList args;
    for (const QString& pair : context)
        args << QStringLiteral("--context") << pair;
    // A "qrc:" URL or an absolute path is passed through unchanged. A bare name such as
    // "Buttons.qml" becomes QUILL_TEST_DATA_DIR "/Buttons.qml".
    const QString source = file.startsWith(QLatin1String("qrc:")) || file.startsWith(QLatin1Char('/'))
                               ? file
                               : QStringLiteral(QUILL_TEST_DATA_DIR "/") + file;
    args << source << out;
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Both variables are overwritten, so a caller's own platform or backend setting cannot change
    // the pixels being checked.
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("QT_QUICK_BACKEND"), QStringLiteral("software"));
    process.setProcessEnvironment(env);
    process.start(QStringLiteral(QUILL_BIN_DIR "/qmlrender"), args);
    EXPECT_TRUE(process.waitForFinished(30000));
    const QByteArray errors = process.readAllStandardError();
    EXPECT_EQ(process.exitCode(), 0) << errors.toStdString();
    // QML warnings quote the URL of the file they come from, so any "qrc:/" or "file:/" on stderr
    // counts as a warning.
    EXPECT_FALSE(errors.contains("qrc:/") || errors.contains("file:/")) << errors.toStdString();
    // A missing or unreadable PNG gives a null image, which the tests check with
    // ASSERT_FALSE(isNull()).
    return QImage(out);
}

QImage Render(const QTemporaryDir& dir, const char* file)
{
    // Unlike RenderWith, this always writes into the temporary folder and takes only a fixture
    // name, with no context texts.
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
    // Alpha is ignored and each of red, green and blue may differ by up to 8. For example, 0x5a
    // against 0x60 differs by 6 and still counts as near.
    return std::abs(qRed(a) - b.red()) <= 8 && std::abs(qGreen(a) - b.green()) <= 8 && std::abs(qBlue(a) - b.blue()) <= 8;
}

TEST(QmlRender, TableHeaderHasTheHeaderColour)
{
    QTemporaryDir dir;
    const QImage image = Render(dir, "Table.qml");
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.size(), QSize(300, 120));
    // Two points in the header row: one mid-width and one on the left edge, and they are expected
    // to have different colours.
    EXPECT_TRUE(Near(image.pixel(140, 3), QColor(0x5a, 0x73, 0x94))) << std::hex << image.pixel(140, 3);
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
    // Points 40 and 120 pixels past x = 5 on row 9: the first must be the indicator colour, the
    // second the white of the unfilled part.
    EXPECT_TRUE(Near(image.pixel(5 + 40, 9), indicator));
    EXPECT_TRUE(Near(image.pixel(5 + 120, 9), Qt::white));
}

TEST(QmlRender, BrokenFileIsReported)
{
    QTemporaryDir dir;
    QProcess process;
    // The QML file does not exist in the fresh folder. Exit code 2 is the renderer's "did not
    // load" result.
    process.start(QStringLiteral(QUILL_BIN_DIR "/qmlrender"), {dir.filePath(QStringLiteral("none.qml")), dir.filePath(QStringLiteral("x.png"))});
    ASSERT_TRUE(process.waitForFinished(30000));
    EXPECT_EQ(process.exitCode(), 2);
}

bool Same(QRgb a, QRgb b)
{
    return Near(a, QColor::fromRgb(b));
}

// The header strip of a form: #4e637f over rows 0..39, not on row 40, with white title pixels.
void ExpectHeader(const QImage& image)
{
    // Row 40 is read below, so the image needs more than 41 rows. A failing ASSERT here returns
    // only from this helper.
    ASSERT_GT(image.height(), 41);
    const QColor header(0x4e, 0x63, 0x7f);
    // The strip is probed 5 pixels from the right, away from the title. The title is counted as
    // white pixels in rows 5 to 34, columns 17 to 119.
    const int x = image.width() - 5;
    for (int y : {0, 20, 39})
        EXPECT_TRUE(Near(image.pixel(x, y), header)) << y << " " << std::hex << image.pixel(x, y);
    EXPECT_FALSE(Near(image.pixel(x, 40), header)) << std::hex << image.pixel(x, 40);
    int white = 0;
    for (int y = 5; y < 35; ++y)
        for (int x2 = 17; x2 < 120; ++x2)
            white += Near(image.pixel(x2, y), Qt::white) ? 1 : 0;
    EXPECT_GT(white, 10);
}

TEST(QmlRender, FormsShowTheHeaderTitleAndFooter)
{
    QTemporaryDir dir;
    struct Case { const char* file; const char* name; QStringList context; int width; };
    const Case cases[] = {
        {"BaseForm.qml", "BaseForm", {}, 380},
        {"FormBaseWarning.qml", "FormBaseWarning", {}, 486},
        {"qrc:/FxCommon/BaseFormDialog.qml", "BaseFormDialog",
         {"titleForm=Warning", "question=Close all positions now?", "textButtonAccept=OK", "textButtonReject=Cancel"},
         400},
        {"qrc:/FxCommon/QmlBaseFormDialog.qml", "QmlBaseFormDialog",
         {"messageTitle=Question", "message=Leave the terminal?", "labelButtonAccept=OK", "labelButtonReject=Cancel"},
         400},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const QImage image = RenderWith(dir, QString::fromLatin1(c.file), QString::fromLatin1(c.name), c.context);
        ASSERT_FALSE(image.isNull());
        EXPECT_EQ(image.width(), c.width);
        ExpectHeader(image);
        // The footer strip: the drawn gradient, not the form's white or grey.
        const QRgb footer = image.pixel(3, image.height() - 25);
        EXPECT_LT(qBlue(footer) - qRed(footer), 40);
        EXPECT_FALSE(Near(footer, Qt::white)) << std::hex << footer;
    }
}

TEST(QmlRender, MessageBoxWithAndWithoutIcon)
{
    QTemporaryDir dir;
    const QString box = QStringLiteral(QUILL_SOURCE_DIR "/tamveld/module/StandartBaseMessageBox.qml");
    const QStringList texts {"titleForm=Error", "messageBody=Port 1059 is occupied.", "buttonText=Ok"};
    // The same file is rendered with the icon flag set and then cleared. The renderer turns "true"
    // and "false" into booleans.
    const QImage withIcon = RenderWith(dir, box, QStringLiteral("MessageBoxIcon"), texts + QStringList {"isShowIconError=true"});
    const QImage without = RenderWith(dir, box, QStringLiteral("MessageBoxNoIcon"), texts + QStringList {"isShowIconError=false"});
    ASSERT_FALSE(withIcon.isNull());
    ASSERT_FALSE(without.isNull());
    ExpectHeader(withIcon);
    ExpectHeader(without);
    // The warning triangle's yellow in the icon cell (20 pixels in, below the header).
    auto yellowIn = [](const QImage& image) {
        int yellow = 0;
        for (int y = 60; y < 110; ++y)
            for (int x = 20; x < 72; ++x) {
                const QRgb p = image.pixel(x, y);
                // Strong yellow: red above 200, green above 150, blue below 100, counted over x 20
                // to 71 and y 60 to 109.
                yellow += qRed(p) > 200 && qGreen(p) > 150 && qBlue(p) < 100 ? 1 : 0;
            }
        return yellow;
    };
    EXPECT_GT(yellowIn(withIcon), 200);
    EXPECT_EQ(yellowIn(without), 0);
}

TEST(QmlRender, ButtonStatesDifferAndDisabledIsHalfOpaque)
{
    QTemporaryDir dir;
    const QImage image = RenderWith(dir, QStringLiteral("Buttons.qml"), QStringLiteral("IconTextButtonStates"), {});
    ASSERT_FALSE(image.isNull());
    // A pixel of the face left of the text: x = 4 + 110 * i + 10, y = 20.
    QList<QRgb> faces;
    for (int i = 0; i < 4; ++i)
        faces << image.pixel(4 + 110 * i + 10, 20);
    EXPECT_FALSE(Same(faces[0], faces[1])) << std::hex << faces[0] << " " << faces[1];
    EXPECT_FALSE(Same(faces[0], faces[2]));
    EXPECT_FALSE(Same(faces[1], faces[2]));
    // Disabled: the normal face at half opacity over white.
    const QRgb normal = faces[0];
    // Each channel is averaged with white using integer division. For example, a red of 64 gives
    // (64 + 255) / 2 = 159.
    const QColor half((qRed(normal) + 255) / 2, (qGreen(normal) + 255) / 2, (qBlue(normal) + 255) / 2);
    EXPECT_TRUE(Near(faces[3], half)) << std::hex << faces[3] << " " << normal;
}

TEST(QmlRender, ControlFacesDraw)
{
    QTemporaryDir dir;
    const QImage image = RenderWith(dir, QStringLiteral("Faces.qml"), QStringLiteral("ControlFaces"), {});
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.size(), QSize(420, 150));
    // The checked box shows its dark mark; the unchecked one is light inside.
    int dark = 0;
    // Pixels darker than grey level 90 in the 15 by 15 square at (10, 10); more than 5 are
    // required.
    for (int y = 10; y < 25; ++y)
        for (int x = 10; x < 25; ++x)
            dark += qGray(image.pixel(x, y)) < 90 ? 1 : 0;
    EXPECT_GT(dark, 5);
}

} // namespace
