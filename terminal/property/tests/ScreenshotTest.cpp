// Pictures of the horizontal-line table (two levels) and of the line widget (three records),
// grabbed by the program itself. Run offscreen by CTest and once more on a real X server (Xvfb).
// The PNGs go to QUILL_SCREENSHOT_DIR when it is set, else to a temporary folder.
#include "PropertyTestSupport.h"

#include "terminal/property/PropertyTable.h"

#include <QImage>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Each test gets its own temporary folder, which is removed with the fixture. SetUp decides
// whether pictures land there or in QUILL_SCREENSHOT_DIR.
class Screenshot : public ::testing::Test {
protected:
    void SetUp() override
    {
        propertyApplication();
        const QByteArray dir = qgetenv("QUILL_SCREENSHOT_DIR");
        outputDir = dir.isEmpty() ? scratch.path() : QString::fromLocal8Bit(dir);
    }
    QString save(const QImage& image, const char* name)
    {
        const QString path = outputDir + QLatin1Char('/') + QLatin1String(name);
        // A failed write marks the test failed and names the path, but the path is still returned.
        EXPECT_TRUE(image.save(path, "PNG")) << path.toStdString();
        return path;
    }
    QTemporaryDir scratch;
    QString outputDir;
};

// Counts the pixels in area whose red, green and blue each differ from color by less than 12;
// alpha is ignored. For example, (205,25,38) counts against (200,30,30), but (213,30,30) does not.
int countNear(const QImage& image, const QRect& area, QRgb color)
{
    int n = 0;
    // Clipping to the image keeps pixel() inside the grabbed picture when area reaches past its
    // edge.
    const QRect inside = area.intersected(image.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x) {
            const QRgb p = image.pixel(x, y);
            n += std::abs(qRed(p) - qRed(color)) < 12 && std::abs(qGreen(p) - qGreen(color)) < 12 &&
                         std::abs(qBlue(p) - qBlue(color)) < 12
                     ? 1
                     : 0;
        }
    return n;
}

TEST_F(Screenshot, TableWithTwoLevels)
{
    QWidget viewer;
    viewer.resize(205, 70);
    CHorizLineList levels;
    levels.append(30);
    levels.append(70);
    CPropertyTable table(nullptr, &levels, &viewer, "levels");
    table.setFixedSize(200, 70);
    viewer.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&viewer));
    const QImage image = viewer.grab().toImage();
    save(image, "property_table.png");
    // Two levels give three rows, because an empty entry row always follows the values.
    EXPECT_EQ(table.rowCount(), 3);
    // The delete icon's red cross in the first row's icon cell.
    const QRect iconCell = table.visualItemRect(table.item(0, 1)).translated(table.viewport()->mapTo(&viewer, QPoint()));
    // The item rectangle is in viewport coordinates and the picture is of viewer, hence the
    // translation above. More than 4 near-red pixels must fall inside it.
    EXPECT_GT(countNear(image, iconCell, qRgb(200, 30, 30)), 4);
}

TEST_F(Screenshot, LineWidgetWithThreeRecordsShowsTheSelectedColour)
{
    fxDataPointArray a, b, c;
    makeArray(a, u"EURUSD close", 0xFFD02020u, 1, 2, 0);
    makeArray(b, u"Moving average", 0xFF2060E0u, 2, 3, 0);
    makeArray(c, u"Signal", 0xFF20A040u, 3, 1, 0);
    fxDataPointArray* arrays[] = {&a, &b, &c};
    QWidget viewer;
    viewer.resize(205, 142);
    CFxLineProp widget(nullptr, arrays, 3, &viewer, nullptr, Qt::WindowFlags());
    widget.resize(205, 142);
    viewer.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&viewer));

    widget.listView()->clearSelection();
    // The second record is the blue "Moving average" array, so its colour must appear in the
    // swatch.
    widget.listView()->topLevelItem(1)->setSelected(true);
    // Lets the selection change reach the swatch before the grab.
    QCoreApplication::processEvents();
    const QImage image = viewer.grab().toImage();
    save(image, "property_line_widget.png");
    const QRect swatch(widget.swatch()->mapTo(&viewer, QPoint()), widget.swatch()->size());
    const QPoint centre = swatch.center();
    // The alpha byte is masked off, and the centre pixel must be exactly record b's colour.
    EXPECT_EQ(image.pixel(centre) & 0xFFFFFFu, 0x2060E0u);
    // More than half of the swatch area must be near that blue, not just the centre.
    EXPECT_GT(countNear(image, swatch, qRgb(0x20, 0x60, 0xE0)), swatch.width() * swatch.height() / 2);
}

} // namespace
