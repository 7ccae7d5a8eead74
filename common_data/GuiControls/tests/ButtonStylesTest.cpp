// Image button painters and the button, menu and group-box styles.
#include "StyleTestSupport.h"

#include "common_data/GuiControls/Styles/ButtonStyles.h"
#include "common_data/QmlControls/tests/support/GuiTestSupport.h"

#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPushButton>
#include <QStyleOptionButton>
#include <QStyleOptionGroupBox>
#include <QStyleOptionMenuItem>

namespace {

using namespace StyleTest;
using GuiStyles::ButtonStyle;
using GuiStyles::ImageButtonPainter;

// One distinct colour per state index: 0 normal, 1 hover, 2 pressed, 3 checked, 4 checked hover, 5
// checked pressed.
const QList<QColor> kStateColours = {QColor(0xd0, 0x20, 0x20), QColor(0x20, 0xd0, 0x20), QColor(0x20, 0x20, 0xd0),
                                     QColor(0xd0, 0xd0, 0x20), QColor(0x20, 0xd0, 0xd0), QColor(0xd0, 0x20, 0xd0)};

// count must not exceed 6, the number of colours; 2 gives only the normal and hover images.
QList<QPixmap> StateImages(int count)
{
    QList<QPixmap> images;
    for (int i = 0; i < count; ++i)
        images.append(Solid(4, 4, kStateColours[i]));
    return images;
}

// Drawing has no widget, so the result depends only on the option; at the default 40 x 20 the
// centre pixel is (20, 10).
QImage DrawButton(const ButtonStyle& style, QStyle::State state, const QSize& size = QSize(40, 20))
{
    QImage image = Canvas(size.width(), size.height());
    QStyleOptionButton option;
    option.rect = QRect(QPoint(0, 0), size);
    option.state = state;
    QPainter painter(&image);
    style.drawControl(QStyle::CE_PushButton, &option, &painter, nullptr);
    painter.end();
    return image;
}

class ButtonStyles : public GuiTest::GuiFixture {};

TEST_F(ButtonStyles, PushButtonShowsTheImageOfItsState)
{
    using S = QStyle;
    struct Case {
        bool enabled, sunken, mouseOver, on;
        int index;
    };
    // Pressed wins over hover; a disabled button is normal or checked.
    const Case cases[] = {
        {false, false, false, false, 0}, {false, false, false, true, 3}, {false, false, true, false, 0},
        {false, false, true, true, 3},   {false, true, false, false, 0}, {false, true, false, true, 3},
        {false, true, true, false, 0},   {false, true, true, true, 3},   {true, false, false, false, 0},
        {true, false, false, true, 3},   {true, false, true, false, 1},  {true, false, true, true, 4},
        {true, true, false, false, 2},   {true, true, false, true, 5},   {true, true, true, false, 2},
        {true, true, true, true, 5},
    };
    const ButtonStyle style(std::make_shared<ImageButtonPainter>(StateImages(6)));
    for (const Case& c : cases) {
        S::State state = S::State_None;
        if (c.enabled)
            state |= S::State_Enabled;
        if (c.sunken)
            state |= S::State_Sunken;
        if (c.mouseOver)
            state |= S::State_MouseOver;
        if (c.on)
            state |= S::State_On;
        EXPECT_EQ(GuiStyles::ButtonStateIndex(state), c.index);
        const QImage image = DrawButton(style, state);
        const QColor expected = kStateColours[c.index];
        const QColor seen = image.pixelColor(20, 10);
        // Names the failing combination in the test output.
        const std::string where = "enabled " + std::to_string(c.enabled) + " sunken " + std::to_string(c.sunken) +
                                  " over " + std::to_string(c.mouseOver) + " on " + std::to_string(c.on);
        if (c.enabled) {
            EXPECT_EQ(seen, expected) << where << " " << Name(seen);
        } else {
            // Half opacity: the colour at half alpha.
            EXPECT_NEAR(seen.alpha(), 128, 2) << where;
            EXPECT_TRUE(Near(QColor(seen.red(), seen.green(), seen.blue()), expected, 3)) << where << " " << Name(seen);
        }
        // Tiled over the whole button.
        EXPECT_EQ(image.pixelColor(0, 0), seen) << where;
        EXPECT_EQ(image.pixelColor(39, 19), seen) << where;
    }
}

// A button the keyboard moved to shows a frame on its edge, in the style's colour; the focus the
// mouse gave shows none.
TEST_F(ButtonStyles, KeyboardFocusDrawsAFrameOnTheEdge)
{
    using S = QStyle;
    // The expected frame colour is the style's default, and the face beneath it is image 0, the
    // enabled normal state.
    ButtonStyle style(std::make_shared<ImageButtonPainter>(StateImages(6)));
    const QColor blue(0x2a, 0x52, 0x8c);
    struct Case {
        S::State state;
        bool framed;
    };
    // Only focus together with a keyboard focus change frames the button; either flag alone leaves
    // the edges with the image.
    for (const Case& c : {Case {S::State_Enabled | S::State_HasFocus | S::State_KeyboardFocusChange, true},
                          Case {S::State_Enabled | S::State_HasFocus, false},
                          Case {S::State_Enabled | S::State_KeyboardFocusChange, false}}) {
        const QImage image = DrawButton(style, c.state);
        for (const QPoint edge : {QPoint(0, 10), QPoint(39, 10), QPoint(20, 0), QPoint(20, 19)})
            EXPECT_EQ(image.pixelColor(edge), c.framed ? blue : kStateColours[0]) << int(c.state) << " " << Name(image.pixelColor(edge));
        // The face keeps its image.
        EXPECT_EQ(image.pixelColor(20, 10), kStateColours[0]) << int(c.state);
    }
    // A changed frame colour is used by the next drawing.
    style.SetFocusFrameColour(Qt::white);
    EXPECT_EQ(DrawButton(style, S::State_Enabled | S::State_HasFocus | S::State_KeyboardFocusChange).pixelColor(0, 10),
              QColor(Qt::white));
}

TEST_F(ButtonStyles, TwoImagesLeavePressedAndCheckedBlank)
{
    // With two images, indexes 2 to 5 have no image, so pressed and checked states paint nothing.
    // The last case is disabled and checked, index 3, which is blank too.
    const ButtonStyle style(std::make_shared<ImageButtonPainter>(StateImages(2)));
    using S = QStyle;
    EXPECT_EQ(DrawButton(style, S::State_Enabled).pixelColor(5, 5), kStateColours[0]);
    EXPECT_EQ(DrawButton(style, S::State_Enabled | S::State_MouseOver).pixelColor(5, 5), kStateColours[1]);
    for (S::State state : {S::State_Enabled | S::State_Sunken, S::State_Enabled | S::State_On,
                            S::State_Enabled | S::State_On | S::State_MouseOver, S::State_On | S::State_Sunken})
        EXPECT_TRUE(IsBlank(DrawButton(style, state))) << int(state);
}

TEST_F(ButtonStyles, TextMarginGrowsTheTextRectangleAboveAndBelow)
{
    ButtonStyle style(std::make_shared<ImageButtonPainter>(StateImages(6)));
    QPushButton button(QStringLiteral("OK"));
    button.resize(80, 30);
    QStyleOptionButton option;
    option.initFrom(&button);
    option.text = button.text();
    // The text rectangle without a margin must equal the style's contents rectangle.
    const QRect contents = style.subElementRect(QStyle::SE_PushButtonContents, &option, &button);
    EXPECT_EQ(style.TextMargin(), 0);
    EXPECT_EQ(style.TextRect(option, &button), contents);
    for (int margin : {3, 7}) {
        // SetFlag sets the text margin. Example: 3 makes the text rectangle 3 pixels taller above
        // and 3 below, 6 in all, with the same width.
        style.SetFlag(margin);
        EXPECT_EQ(style.TextRect(option, &button), contents.adjusted(0, -margin, 0, margin)) << margin;
    }
}

TEST_F(ButtonStyles, CheckedTextUsesTheHighlightedTextColour)
{
    // An empty image list paints no background, so any strongly red or blue pixel comes from the
    // text.
    const ButtonStyle style(std::make_shared<ImageButtonPainter>(QList<QPixmap>()));
    for (bool on : {false, true}) {
        QImage image = Canvas(60, 30);
        QStyleOptionButton option;
        option.rect = image.rect();
        option.state = QStyle::State_Enabled | (on ? QStyle::State_On : QStyle::State_None);
        option.text = QStringLiteral("MMMM");
        option.palette.setColor(QPalette::Text, QColor(255, 0, 0));
        option.palette.setColor(QPalette::HighlightedText, QColor(0, 0, 255));
        QPainter painter(&image);
        style.drawControl(QStyle::CE_PushButton, &option, &painter, nullptr);
        painter.end();
        int red = 0;
        int blue = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QColor c = image.pixelColor(x, y);
                if (c.alpha() > 200 && c.red() > 200 && c.blue() < 50)
                    ++red;
                if (c.alpha() > 200 && c.blue() > 200 && c.red() < 50)
                    ++blue;
            }
        // Unchecked text uses the palette's Text colour (red); checked text uses HighlightedText
        // (blue).
        EXPECT_EQ(red > 0, !on) << on;
        EXPECT_EQ(blue > 0, on) << on;
    }
}

TEST_F(ButtonStyles, ElementsWithTheWrongOptionClassDrawNothing)
{
    // Each call below gets an option of a class the element does not take: a plain QStyleOption
    // where a button, frame or menu item option belongs, and a bare complex option where a
    // group-box option belongs. The canvas must stay blank.
    const ButtonStyle buttonStyle(std::make_shared<ImageButtonPainter>(StateImages(6)));
    const GuiStyles::ContextMenuStyle menuStyle;
    const GuiStyles::GroupBoxStyle boxStyle(QList<QPixmap>(9, Solid(4, 4, Qt::red)));
    QStyleOption plain;
    plain.rect = QRect(0, 0, 30, 30);
    plain.state = QStyle::State_Enabled;
    QStyleOptionComplex complex;
    complex.rect = plain.rect;

    QImage image = Canvas(30, 30);
    QPainter painter(&image);
    buttonStyle.drawControl(QStyle::CE_PushButton, &plain, &painter, nullptr);
    menuStyle.drawPrimitive(QStyle::PE_FrameMenu, &plain, &painter, nullptr);
    menuStyle.drawControl(QStyle::CE_MenuEmptyArea, &plain, &painter, nullptr);
    boxStyle.drawComplexControl(QStyle::CC_GroupBox, &complex, &painter, nullptr);
    painter.end();
    EXPECT_TRUE(IsBlank(image));
}

TEST_F(ButtonStyles, MenuFrameIsDarkAroundTheWindowColour)
{
    const GuiStyles::ContextMenuStyle style;
    QImage image = Canvas(20, 20);
    QStyleOptionFrame frame;
    frame.rect = image.rect();
    frame.palette.setColor(QPalette::Window, Qt::white);
    frame.palette.setColor(QPalette::Dark, QColor(0x40, 0x40, 0x40));
    QPainter painter(&image);
    style.drawPrimitive(QStyle::PE_FrameMenu, &frame, &painter, nullptr);
    painter.end();
    // The four sampled edge pixels take the Dark colour; the centre keeps the Window colour.
    for (QPoint edge : {QPoint(0, 0), QPoint(19, 10), QPoint(10, 19), QPoint(0, 19)})
        EXPECT_EQ(image.pixelColor(edge), QColor(0x40, 0x40, 0x40)) << edge.x() << "," << edge.y();
    EXPECT_EQ(image.pixelColor(10, 10), QColor(Qt::white));
}

// Corners 4 x 4, top and bottom edges 6 x 4, side edges 4 x 6, centre 6 x 6. Edges and centre
// carry a marker in their first column (and the centre and sides in their first row).
class GroupBoxPieces : public GuiTest::GuiFixture {
protected:
    const QColor corner[4] = {QColor(0xff, 0, 0), QColor(0, 0xff, 0), QColor(0, 0, 0xff), QColor(0xff, 0xff, 0)};
    const QColor edge = QColor(0x80, 0x80, 0x80);
    const QColor centre = QColor(0xff, 0xff, 0xff);
    const QColor marker = QColor(0, 0, 0);

    // Pieces run clockwise: top-left corner, top edge, top-right corner, right edge, bottom-right
    // corner, bottom edge, bottom-left corner, left edge, then the centre.
    QImage Draw(int width, int height)
    {
        // Clockwise from the top-left corner, the centre last.
        const QList<QPixmap> pieces = {Solid(4, 4, corner[0]),           Marked(6, 4, edge, marker),
                                       Solid(4, 4, corner[1]),           Marked(4, 6, edge, marker, true),
                                       Solid(4, 4, corner[2]),           Marked(6, 4, edge, marker),
                                       Solid(4, 4, corner[3]),           Marked(4, 6, edge, marker, true),
                                       Marked(6, 6, centre, marker, true)};
        const GuiStyles::GroupBoxStyle style(pieces);
        QImage image = Canvas(width, height);
        QStyleOptionGroupBox option;
        option.rect = image.rect();
        QPainter painter(&image);
        style.drawComplexControl(QStyle::CC_GroupBox, &option, &painter, nullptr);
        return image;
    }
};

TEST_F(GroupBoxPieces, CornersSitInTheirCorners)
{
    // At 24 x 20 the right corners start at x 20 and the bottom corners at y 16.
    const QImage image = Draw(24, 20);
    EXPECT_EQ(image.pixelColor(0, 0), corner[0]);
    EXPECT_EQ(image.pixelColor(3, 3), corner[0]);
    EXPECT_EQ(image.pixelColor(20, 0), corner[1]);
    EXPECT_EQ(image.pixelColor(23, 3), corner[1]);
    EXPECT_EQ(image.pixelColor(20, 16), corner[2]);
    EXPECT_EQ(image.pixelColor(23, 19), corner[2]);
    EXPECT_EQ(image.pixelColor(0, 16), corner[3]);
    EXPECT_EQ(image.pixelColor(3, 19), corner[3]);
}

TEST_F(GroupBoxPieces, EdgesAndCentreTileFromTheirCellsTopLeft)
{
    // Exactly one image per cell: 4 + 6 + 4 across and down.
    const QImage exact = Draw(14, 14);
    EXPECT_EQ(exact.pixelColor(4, 1), marker);   // top edge starts at 4
    EXPECT_EQ(exact.pixelColor(9, 1), edge);
    EXPECT_EQ(exact.pixelColor(4, 12), marker);  // bottom edge
    EXPECT_EQ(exact.pixelColor(1, 4), marker);   // left edge starts at row 4
    EXPECT_EQ(exact.pixelColor(10, 4), marker);  // right edge
    EXPECT_EQ(exact.pixelColor(4, 4), marker);   // centre
    EXPECT_EQ(exact.pixelColor(9, 9), centre);

    // Larger: the pieces repeat every 6 pixels from their cell's top-left corner and the last
    // tile is cut at the right and at the bottom.
    const QImage large = Draw(24, 24);
    for (int x : {4, 10, 16})
        EXPECT_EQ(large.pixelColor(x, 1), marker) << x;
    EXPECT_EQ(large.pixelColor(19, 1), edge);
    EXPECT_EQ(large.pixelColor(20, 1), corner[1]);
    for (int y : {4, 10, 16})
        EXPECT_EQ(large.pixelColor(1, y), marker) << y;
    EXPECT_EQ(large.pixelColor(1, 19), edge);
    EXPECT_EQ(large.pixelColor(16, 16), marker);
    EXPECT_EQ(large.pixelColor(19, 19), centre);

    // Smaller: only the start of each tile shows.
    const QImage small = Draw(11, 11);
    EXPECT_EQ(small.pixelColor(4, 1), marker);
    EXPECT_EQ(small.pixelColor(6, 1), edge);
    EXPECT_EQ(small.pixelColor(7, 1), corner[1]);
    EXPECT_EQ(small.pixelColor(4, 4), marker);
    EXPECT_EQ(small.pixelColor(6, 6), centre);
}

TEST_F(ButtonStyles, MenuBarItemStateAndFixedSize)
{
    const QList<QColor> colours = {QColor(0x10, 0x10, 0x10), QColor(0x80, 0x80, 0x80), QColor(0xf0, 0xf0, 0xf0)};
    QList<QPixmap> pieces;
    for (const QColor& c : colours)
        pieces.append(Solid(3, 3, c));
    // The same three images (normal, hover, pressed) are used for every image group, so only the
    // state index decides the colour.
    const GuiStyles::MenuBarStyle style(std::make_shared<GuiStyles::MenuBarPainter>(pieces, pieces, pieces),
                                        QSize(70, 22));
    using S = QStyle;
    // Pressed wins even without Enabled, hover counts only while enabled, and checked shows the
    // pressed image.
    const struct {
        S::State state;
        int index;
    } cases[] = {
        {S::State_Enabled, 0},
        {S::State_Enabled | S::State_MouseOver, 1},
        {S::State_Enabled | S::State_MouseOver | S::State_Sunken, 2},
        {S::State_Sunken, 2}, // disabled but sunken still shows pressed
        {S::State_MouseOver, 0},
        {S::State_Enabled | S::State_On, 2},
    };
    for (const auto& c : cases) {
        QImage image = Canvas(20, 10);
        QStyleOptionMenuItem item;
        item.rect = image.rect();
        item.state = c.state;
        QPainter painter(&image);
        style.drawControl(S::CE_MenuBarItem, &item, &painter, nullptr);
        painter.end();
        EXPECT_EQ(image.pixelColor(10, 5), colours[c.index]) << int(c.state);
    }
    QStyleOptionMenuItem item;
    item.text = QStringLiteral("A much longer menu text than the item holds");
    // The item size is fixed whatever the text and the proposed size.
    EXPECT_EQ(style.sizeFromContents(S::CT_MenuBarItem, &item, QSize(500, 30), nullptr), QSize(70, 22));
}

TEST_F(ButtonStyles, MenuBarOfTheItemsSizeHoldsTheItemWhole)
{
    const QList<QPixmap> pieces = {Solid(3, 3, Qt::red), Solid(3, 3, Qt::green), Solid(3, 3, Qt::blue)};
    GuiStyles::MenuBarStyle style(std::make_shared<GuiStyles::MenuBarPainter>(pieces, pieces, pieces), QSize(56, 24));
    QMenuBar bar;
    bar.setStyle(&style);
    // The bar is exactly one item wide, so the item either fits whole or is replaced by the
    // extension button.
    bar.setFixedSize(56, 24);
    QMenu* menu = bar.addMenu(QStringLiteral("File"));
    bar.show();
    // Lets the bar lay out its items before their geometry is read.
    QApplication::processEvents();
    // The whole item, not the extension button the platform style would put in its place.
    EXPECT_EQ(bar.actionGeometry(menu->menuAction()), QRect(0, 0, 56, 24));
    // A point near the item's right end still hits the menu's action.
    EXPECT_EQ(bar.actionAt(QPoint(50, 12)), menu->menuAction());
    bar.hide();
    bar.setStyle(nullptr);
}

} // namespace
