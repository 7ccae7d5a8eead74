// widgetshot draws every control with the shipped images: one PNG per control and state, in the
// colours the terminal's look has.
#include <QColor>
#include <QDir>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

bool Near(QColor seen, QColor expected)
{
    return std::abs(seen.red() - expected.red()) <= 8 && std::abs(seen.green() - expected.green()) <= 8 &&
           std::abs(seen.blue() - expected.blue()) <= 8;
}

std::string Name(QColor color)
{
    return color.name().toStdString();
}

class WidgetShot : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        dir = new QTemporaryDir;
        ASSERT_TRUE(dir->isValid());
        // The tool runs in the temporary folder with HOME inside it.
        QProcess process;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("HOME"), dir->path());
        process.setProcessEnvironment(env);
        process.setWorkingDirectory(dir->path());
        process.start(QStringLiteral(QUILL_BIN_DIR "/widgetshot"), {dir->filePath(QStringLiteral("shots"))});
        ASSERT_TRUE(process.waitForFinished(60000));
        errors = new QByteArray(process.readAllStandardError());
        exitCode = process.exitCode();
    }

    static void TearDownTestSuite()
    {
        delete dir;
        delete errors;
    }

    static QImage Shot(const char* name)
    {
        return QImage(dir->filePath(QStringLiteral("shots/%1.png").arg(QString::fromLatin1(name))));
    }

    static inline QTemporaryDir* dir = nullptr;
    static inline QByteArray* errors = nullptr;
    static inline int exitCode = -1;
};

TEST_F(WidgetShot, WritesOnePngPerControlAndState)
{
    EXPECT_EQ(exitCode, 0) << errors->toStdString();
    // No warning about the widgets or their images.
    EXPECT_FALSE(errors->contains("QWidget") || errors->contains("QPixmap") || errors->contains("QPainter"))
        << errors->toStdString();
    const char* names[] = {"button_normal", "button_hover", "button_pressed", "button_checked",
                           "button_checked_hover", "button_checked_pressed", "button_disabled", "main_button",
                           "white_panel", "transparent_panel", "context_menu", "tabs_north", "tabs_south",
                           "corner_maximize", "corner_restore", "splitter", "ribbon_toolbar", "ribbon_hover_button",
                           "ribbon_hover_menu", "ribbon_pressed", "combo_normal", "combo_hover", "combo_pressed",
                           "combo_menu"};
    for (const char* name : names)
        EXPECT_FALSE(Shot(name).isNull()) << name;
}

TEST_F(WidgetShot, ButtonStatesDiffer)
{
    const QImage normal = Shot("button_normal");
    ASSERT_FALSE(normal.isNull());
    const QPoint face(6 + 3, 4 + 20); // inside the button, below its icon
    QList<QRgb> seen;
    for (const char* name : {"button_normal", "button_hover", "button_pressed", "button_checked_hover"}) {
        const QRgb pixel = Shot(name).pixel(face);
        EXPECT_FALSE(seen.contains(pixel)) << name;
        seen.append(pixel);
    }
    // Checked and pressed share their image.
    EXPECT_EQ(Shot("button_checked").pixel(face), Shot("button_pressed").pixel(face));
    // Disabled: the normal face at half opacity over the window.
    EXPECT_NE(Shot("button_disabled").pixel(face), normal.pixel(face));
}

TEST_F(WidgetShot, MainButtonInsideItsBorder)
{
    const QImage button = Shot("main_button");
    ASSERT_FALSE(button.isNull());
    EXPECT_EQ(button.height(), 24);
    const int x = button.width() / 2;
    EXPECT_TRUE(Near(button.pixelColor(x, 1), QColor(0xb8, 0x5a, 0x00))) << Name(button.pixelColor(x, 1));
    EXPECT_TRUE(Near(button.pixelColor(x, 22), QColor(0x9a, 0x47, 0x00))) << Name(button.pixelColor(x, 22));
    // White text in the middle.
    bool white = false;
    for (int px = 0; px < button.width(); ++px)
        white = white || Near(button.pixelColor(px, 12), Qt::white);
    EXPECT_TRUE(white);
}

TEST_F(WidgetShot, PanelsInside)
{
    const QImage white = Shot("white_panel");
    ASSERT_EQ(white.size(), QSize(441, 499));
    EXPECT_TRUE(Near(white.pixelColor(220, 16), QColor(0xfd, 0xfd, 0xfd))) << Name(white.pixelColor(220, 16));
    EXPECT_TRUE(Near(white.pixelColor(220, 482), QColor(0xef, 0xef, 0xf0))) << Name(white.pixelColor(220, 482));
    const QImage transparent = Shot("transparent_panel");
    ASSERT_FALSE(transparent.isNull());
    // The inside lets the dark window through; the outline is white.
    EXPECT_TRUE(Near(transparent.pixelColor(220, 250), QColor(0x3b, 0x4a, 0x5c)));
    EXPECT_TRUE(Near(transparent.pixelColor(220, 11), Qt::white)) << Name(transparent.pixelColor(220, 11));
}

TEST_F(WidgetShot, TabWidgetsHaveTheirHeaderOnTheirSide)
{
    const QImage north = Shot("tabs_north");
    const QImage south = Shot("tabs_south");
    ASSERT_FALSE(north.isNull());
    ASSERT_FALSE(south.isNull());
    // Window at 10, 10; the 30-pixel header on top of the north one, at the bottom of the south one.
    EXPECT_TRUE(Near(north.pixelColor(400, 12), QColor(0xe9, 0xed, 0xf2))) << Name(north.pixelColor(400, 12));
    EXPECT_TRUE(Near(north.pixelColor(400, 150), Qt::white));
    EXPECT_TRUE(Near(south.pixelColor(400, 207), QColor(0xc6, 0xd0, 0xdc))) << Name(south.pixelColor(400, 207));
    EXPECT_TRUE(Near(south.pixelColor(400, 60), Qt::white));
    // The active tab (the first) is lighter than the others in both.
    EXPECT_NE(north.pixel(40, 30), north.pixel(150, 30));
}

TEST_F(WidgetShot, CornerButtonBothWays)
{
    const QImage maximize = Shot("corner_maximize");
    const QImage restore = Shot("corner_restore");
    ASSERT_FALSE(maximize.isNull());
    ASSERT_EQ(maximize.size(), restore.size());
    EXPECT_NE(maximize, restore);
}

TEST_F(WidgetShot, RibbonBorderAndToolBarBackground)
{
    const QImage hovered = Shot("ribbon_hover_button_button");
    ASSERT_FALSE(hovered.isNull());
    EXPECT_TRUE(Near(hovered.pixelColor(0, 17), QColor(0xb1, 0x63, 0x22))) << Name(hovered.pixelColor(0, 17));
    // The menu section of the same button: the grey border of the other section.
    EXPECT_TRUE(Near(hovered.pixelColor(0, 44), QColor(0x96, 0x9d, 0xa5))) << Name(hovered.pixelColor(0, 44));
    const QImage menu = Shot("ribbon_hover_menu_button");
    EXPECT_TRUE(Near(menu.pixelColor(0, 44), QColor(0xb1, 0x63, 0x22))) << Name(menu.pixelColor(0, 44));
    EXPECT_TRUE(Near(menu.pixelColor(0, 17), QColor(0x96, 0x9d, 0xa5))) << Name(menu.pixelColor(0, 17));
    const QImage pressed = Shot("ribbon_pressed_button");
    EXPECT_TRUE(Near(pressed.pixelColor(0, 17), QColor(0xb1, 0x65, 0x25))) << Name(pressed.pixelColor(0, 17));

    const QImage bar = Shot("ribbon_toolbar");
    ASSERT_EQ(bar.size(), QSize(300, 61));
    EXPECT_TRUE(Near(bar.pixelColor(290, 0), QColor(0xf7, 0xf8, 0xf8))) << Name(bar.pixelColor(290, 0));
    EXPECT_TRUE(Near(bar.pixelColor(290, 59), QColor(0xba, 0xc2, 0xca))) << Name(bar.pixelColor(290, 59));
    EXPECT_TRUE(Near(bar.pixelColor(290, 60), QColor(0x4a, 0x4e, 0x51))) << Name(bar.pixelColor(290, 60));
}

TEST_F(WidgetShot, ComboBoxStatesDifferAndShowTheTitle)
{
    const QImage normal = Shot("combo_normal");
    const QImage hover = Shot("combo_hover");
    const QImage pressed = Shot("combo_pressed");
    ASSERT_FALSE(normal.isNull() || hover.isNull() || pressed.isNull());
    // A point of the middle piece below the text, in each look.
    const QPoint face(8 + 100, 6 + 20);
    EXPECT_NE(normal.pixel(face), hover.pixel(face));
    EXPECT_NE(normal.pixel(face), pressed.pixel(face));
    // The title text: dark pixels in the left part of the text combo box.
    int dark = 0;
    for (int y = 10; y < 26; ++y)
        for (int x = 18; x < 80; ++x)
            dark += qGray(normal.pixel(x, y)) < 100 ? 1 : 0;
    EXPECT_GT(dark, 20);
    const QImage menu = Shot("combo_menu");
    ASSERT_FALSE(menu.isNull());
    EXPECT_GE(menu.width(), 130);
}

TEST_F(WidgetShot, UsageWithoutFolder)
{
    QProcess process;
    process.start(QStringLiteral(QUILL_BIN_DIR "/widgetshot"), {});
    ASSERT_TRUE(process.waitForFinished(30000));
    EXPECT_EQ(process.exitCode(), 1);
}

} // namespace
