// Pictures of both dialogs with three configurations. Run offscreen by CTest and once more on a real
// X server (Xvfb). The PNGs go to QUILL_SCREENSHOT_DIR when it is set, else to a temporary folder.
#include "ConfigTestSupport.h"

#include "terminal/configdialog/ConfigDialogs.h"

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QTemporaryDir>

namespace {

// The QApplication is built on the first call and never destroyed, so every test in the process
// shares it. argc and argv are static because QApplication keeps referring to them.
QApplication& application()
{
    static int argc = 1;
    static char name[] = "config_screenshot_test";
    static char* argv[] = {name, nullptr};
    static QApplication* app = new QApplication(argc, argv);
    return *app;
}

// Red means a strong red channel with weak green and blue; for example (200, 50, 50) counts and
// (200, 120, 50) does not.
bool isRed(QRgb pixel)
{
    return qRed(pixel) > 180 && qGreen(pixel) < 90 && qBlue(pixel) < 90;
}

bool isYellow(QRgb pixel)
{
    return qRed(pixel) > 200 && qGreen(pixel) > 200 && qBlue(pixel) < 80;
}

// The area is first clipped to the image, so a rectangle partly outside counts only the pixels
// inside; a 10 by 3 area wholly inside can give at most 30.
int countPixels(const QImage& image, const QRect& area, bool (*test)(QRgb))
{
    int count = 0;
    const QRect inside = area.intersected(image.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x)
            count += test(image.pixel(x, y)) ? 1 : 0;
    return count;
}

class ConfigScreenshot : public ConfigCoreTest {
protected:
    // The application must exist before the base SetUp builds any widget. Three configurations get
    // versions 2.5.0 to 2.5.2, the middle one with type 0, and Training is marked as default.
    void SetUp() override
    {
        application();
        ConfigCoreTest::SetUp();
        const char* names[] = {"Daily trading", "QuillmarTerminal", "Training"};
        for (int i = 0; i < 3; ++i) {
            auto config = std::make_unique<CListConfigItem>(
                Env(), ConfigPath(QString::fromLatin1(names[i]) + QStringLiteral(".xml")), QString::fromLatin1(names[i]),
                QStringLiteral("Velmora"), i == 1 ? 0 : 1);
            config->SetVersion(2, 5, i);
            List().AddConfig(std::move(config));
        }
        List().SetDefaultName(QStringLiteral("Training"));
        const QByteArray dir = qgetenv("QUILL_SCREENSHOT_DIR");
        // Images go to QUILL_SCREENSHOT_DIR when it is set and otherwise to a temporary folder
        // removed with the fixture.
        outputDir = dir.isEmpty() ? scratch.path() : QString::fromLocal8Bit(dir);
    }

    QString Save(const QImage& image, const char* name)
    {
        const QString path = outputDir + QLatin1Char('/') + QLatin1String(name);
        EXPECT_TRUE(image.save(path, "PNG")) << path.toStdString();
        return path;
    }

    QTemporaryDir scratch;
    QString outputDir;
};

TEST_F(ConfigScreenshot, TheMarkedConfigurationIsDrawnInRed)
{
    CMyConfigDialog dialog(List());
    dialog.show();
    QTreeWidget* list = dialog.listConfig;
    ASSERT_EQ(list->topLevelItemCount(), 3);
    QTreeWidgetItem* marked = list->findItems(QStringLiteral("Training"), Qt::MatchExactly, 0).value(0);
    QTreeWidgetItem* other = list->findItems(QStringLiteral("Daily trading"), Qt::MatchExactly, 0).value(0);
    ASSERT_TRUE(marked && other);
    // Another row is selected first, so the marked row is drawn unselected in the first picture.
    list->setCurrentItem(other);
    QApplication::processEvents();

    // Maps the row's rectangle from the viewport to dialog coordinates, spanning the viewport's
    // full width, to match the grabbed dialog image.
    auto rowArea = [&](QTreeWidgetItem* item) {
        const QRect rect = list->visualItemRect(item);
        const QPoint origin = list->viewport()->mapTo(&dialog, rect.topLeft());
        return QRect(origin, QSize(list->viewport()->width(), rect.height()));
    };
    const QImage unselected = dialog.grab().toImage();
    Save(unselected, "config_dialog.png");
    // At least 11 red pixels in the marked row and none in the other row.
    EXPECT_GT(countPixels(unselected, rowArea(marked), isRed), 10);
    EXPECT_EQ(countPixels(unselected, rowArea(other), isRed), 0);

    // Selected, the marked row has a yellow highlight and keeps its red text.
    list->setCurrentItem(marked);
    QApplication::processEvents();
    const QImage selected = dialog.grab().toImage();
    Save(selected, "config_dialog_marked_selected.png");
    // Selected, the marked row needs more than 100 yellow pixels and still more than 10 red ones.
    EXPECT_GT(countPixels(selected, rowArea(marked), isYellow), 100);
    EXPECT_GT(countPixels(selected, rowArea(marked), isRed), 10);
    EXPECT_EQ(countPixels(selected, rowArea(other), isRed), 0);

    // A name containing '/' is refused: after OkExit the dialog stays visible and shows a warning.
    CmyNameConfig names(&dialog, &List(), *List().FindConfig(QStringLiteral("Training")));
    names.show();
    names.lineEdit1->setText(QStringLiteral("a/b"));
    names.OkExit();
    QApplication::processEvents();
    const QImage nameImage = names.grab().toImage();
    Save(nameImage, "name_dialog.png");
    EXPECT_TRUE(names.isVisible());
    EXPECT_FALSE(names.labelWarning->text().isEmpty());
}

} // namespace
