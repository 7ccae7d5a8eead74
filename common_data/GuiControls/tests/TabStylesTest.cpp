// Image tabs and the tab widget's header layout.
#include "StyleTestSupport.h"

#include "common_data/GuiControls/Styles/StylesFactory.h"
#include "common_data/GuiControls/Styles/TabStyles.h"
#include "common_data/QmlControls/tests/support/GuiTestSupport.h"

#include <QPainter>
#include <QStyleOptionTab>
#include <QStyleOptionTabWidgetFrame>
#include <QTabBar>

#include <memory>

namespace {

using namespace StyleTest;
using GuiStyles::TabBarStyle;

// Left, middle and right pieces 5 x 25 in three states; each piece has its own colour and a
// marker in its top row, so that a turned piece shows the marker at the bottom.
struct Pieces {
    // Each piece and state pair gets its own colour, because red and blue depend only on the piece
    // and green only on the state. For example, piece 0 in state 0 is (60, 40, 200) and piece 1 in
    // state 2 is (140, 160, 150). A sampled pixel therefore names both the piece and the state
    // that drew it.
    QColor colour(int piece, int state) const { return QColor(60 + 80 * piece, 40 + 60 * state, 200 - 50 * piece); }
    // Black can never equal a piece colour, because every piece colour has green of at least 40.
    QColor marker = QColor(0, 0, 0);
    // Returns the three images in state order 0, 1 and 2, so that position in the list matches the
    // index TabStateIndex gives for a state.
    QList<QPixmap> list(int piece) const
    {
        QList<QPixmap> images;
        for (int state = 0; state < 3; ++state) {
            QImage image(5, 25, QImage::Format_ARGB32);
            image.fill(colour(piece, state));
            // The marker row is row 0, so an image drawn upside down shows black at row 24
            // instead.
            for (int x = 0; x < 5; ++x)
                image.setPixelColor(x, 0, marker);
            images.append(QPixmap::fromImage(image));
        }
        return images;
    }
};

// Every test here draws through one TabBarStyle built from the coloured pieces, so each expected
// pixel can be traced back to a piece and a state.
class TabStyles : public GuiTest::GuiFixture {
protected:
    Pieces pieces;
    // Owns the style for the whole test; style is only a plain pointer to the same object, used by
    // DrawTab.
    std::unique_ptr<TabBarStyle> made;
    TabBarStyle* style = nullptr;

    void SetUp() override
    {
        // The application must exist before the pieces are made, because QPixmap needs it.
        GuiTest::GuiFixture::SetUp(); // the application first: the pieces are pixmaps
        // The arguments are a tab height of 25 and a text opacity of 0.9, the same values
        // FactoryStylesCarryTheStandardSettings expects from the factory's styles.
        made = std::make_unique<TabBarStyle>(25, 0.9, pieces.list(0), pieces.list(1), pieces.list(2));
        style = made.get();
        // A left overlap of 1 and a right overlap of 0 match the factory's settings, and they are
        // what makes later tabs begin one pixel early.
        style->SetOverlaps(1, 0);
    }

    // Draws a single tab on a transparent canvas, width by 25 pixels, with no widget. Any pixel
    // the style leaves alone keeps alpha 0, which lets a test find the tab's edges.
    QImage DrawTab(const QRect& rect, QStyleOptionTab::TabPosition position, QStyle::State state,
                   QTabBar::Shape shape = QTabBar::RoundedNorth, const QString& text = QString(), int width = 130)
    {
        QImage image = Canvas(width, 25);
        QStyleOptionTab tab;
        tab.rect = rect;
        tab.position = position;
        tab.state = state;
        tab.shape = shape;
        tab.text = text;
        QPainter painter(&image);
        style->drawControl(QStyle::CE_TabBarTab, &tab, &painter, nullptr);
        return image;
    }
};

TEST_F(TabStyles, LaterTabsStartOnePixelLeftOfTheirRectangles)
{
    const QStyle::State normal = QStyle::State_Enabled;
    const QColor left = pieces.colour(0, 0);
    const QColor middle = pieces.colour(1, 0);
    const QColor right = pieces.colour(2, 0);

    // The first tab spans x 0 to 39: the left piece covers 0 to 4, the middle starts at 5, the
    // right piece ends at 39, and x 40 stays empty.
    const QImage first = DrawTab(QRect(0, 0, 40, 25), QStyleOptionTab::Beginning, normal);
    EXPECT_EQ(first.pixelColor(0, 10), left);
    EXPECT_EQ(first.pixelColor(5, 10), middle);
    EXPECT_EQ(first.pixelColor(39, 10), right);
    EXPECT_EQ(qAlpha(first.pixel(40, 10)), 0);

    // A Middle tab at x 40 is drawn from x 39 because of the one-pixel left overlap. Its left
    // piece covers 39 to 43, the middle starts at 44, and x 38 stays empty.
    const QImage second = DrawTab(QRect(40, 0, 40, 25), QStyleOptionTab::Middle, normal);
    EXPECT_EQ(second.pixelColor(39, 10), left);
    EXPECT_EQ(qAlpha(second.pixel(38, 10)), 0);
    EXPECT_EQ(second.pixelColor(44, 10), middle);
    EXPECT_EQ(second.pixelColor(79, 10), right);
    EXPECT_EQ(qAlpha(second.pixel(80, 10)), 0);

    const QImage third = DrawTab(QRect(80, 0, 40, 25), QStyleOptionTab::End, normal);
    EXPECT_EQ(third.pixelColor(79, 10), left);
    EXPECT_EQ(third.pixelColor(119, 10), right);

    // OnlyOneTab gets no overlap: a tab at x 10 begins at 10, and x 9 stays transparent.
    const QImage only = DrawTab(QRect(10, 0, 40, 25), QStyleOptionTab::OnlyOneTab, normal);
    EXPECT_EQ(qAlpha(only.pixel(9, 10)), 0);
    EXPECT_EQ(only.pixelColor(10, 10), left);
}

// Selected tabs use state 2 pieces. At x 0 an unpressed tab is drawn from x -1, so its left piece
// covers -1 to 3 and x 4 is already middle. A pressed tab at x 0 is not shifted, so its left piece
// reaches x 4.
TEST_F(TabStyles, PressedTabAtTheLeftEdgeStays)
{
    const QColor left = pieces.colour(0, 2);
    const QColor middle = pieces.colour(1, 2);
    const QStyle::State selected = QStyle::State_Enabled | QStyle::State_Selected;
    // Not pressed: reaches one pixel left, so its left piece ends at x = 3.
    EXPECT_EQ(DrawTab(QRect(0, 0, 40, 25), QStyleOptionTab::Middle, selected).pixelColor(4, 10), middle);
    // Pressed at x = 0 (a scrolled bar): stays at 0.
    EXPECT_EQ(DrawTab(QRect(0, 0, 40, 25), QStyleOptionTab::Middle, selected | QStyle::State_Sunken).pixelColor(4, 10),
              left);
    // Pressed anywhere else still reaches left.
    EXPECT_EQ(DrawTab(QRect(40, 0, 40, 25), QStyleOptionTab::End, selected | QStyle::State_Sunken).pixelColor(39, 10), left);
}

// Each row pairs a state with the piece index it must give. Index 1 (hover) needs Enabled, so
// MouseOver alone gives 0. Selected gives 2 whether or not the tab is enabled or hovered.
TEST_F(TabStyles, StateIndexPicksThePieces)
{
    using S = QStyle;
    const struct {
        S::State state;
        int index;
    } cases[] = {
        {S::State_Enabled, 0},
        {S::State_Enabled | S::State_MouseOver, 1},
        {S::State_MouseOver, 0},
        {S::State_Enabled | S::State_Selected, 2},
        {S::State_Enabled | S::State_Selected | S::State_MouseOver, 2},
        {S::State_Selected, 2},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(GuiStyles::TabStateIndex(c.state), c.index) << int(c.state);
        // x 20 of a 40-pixel tab lies in the middle piece, so the sampled colour shows which state
        // list was used.
        EXPECT_EQ(DrawTab(QRect(0, 0, 40, 25), QStyleOptionTab::OnlyOneTab, c.state).pixelColor(20, 10),
                  pieces.colour(1, c.index))
            << int(c.state);
    }
}

// The current tab of a bar that has the keyboard shows a frame two pixels in from its rectangle,
// once the keyboard was moved by the user (as the buttons do), whichever way its bar faces; a tab
// without the keyboard, or one a click made current, shows its pieces only.
TEST_F(TabStyles, TheTabWithTheKeyboardShowsAFrame)
{
    using S = QStyle;
    // Selected and enabled, with no focus flags: the state a tab is drawn in without a frame.
    const S::State current = S::State_Enabled | S::State_Selected;
    const struct {
        const char* name;
        S::State state;
        QTabBar::Shape shape;
        // Whether the four frame edges are expected to show the focus frame colour.
        bool framed;
    } cases[] = {
        {"keyboard, north", current | S::State_HasFocus | S::State_KeyboardFocusChange, QTabBar::RoundedNorth, true},
        {"keyboard, south", current | S::State_HasFocus | S::State_KeyboardFocusChange, QTabBar::RoundedSouth, true},
        {"clicked", current | S::State_HasFocus, QTabBar::RoundedNorth, false},
        {"another control has the keyboard", current | S::State_KeyboardFocusChange, QTabBar::RoundedNorth, false},
    };
    const QColor frame = TabBarStyle::FocusFrameColour();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QImage image = DrawTab(QRect(10, 0, 40, 25), QStyleOptionTab::Middle, c.state, c.shape);
        // The same tab drawn without focus flags gives the expected colour at every pixel the
        // frame does not cover.
        const QImage plain = DrawTab(QRect(10, 0, 40, 25), QStyleOptionTab::Middle, current, c.shape);
        // The frame's left, top, right and bottom edges: two pixels in from the tab's rectangle
        // (10, 0) to (49, 24).
        for (const QPoint& at : {QPoint(12, 12), QPoint(30, 2), QPoint(47, 12), QPoint(30, 22)})
            EXPECT_EQ(image.pixelColor(at), c.framed ? frame : plain.pixelColor(at)) << at.x() << "," << at.y();
        // Inside and outside the frame, the pieces.
        for (const QPoint& at : {QPoint(30, 12), QPoint(11, 12), QPoint(30, 1), QPoint(48, 12), QPoint(30, 23)})
            EXPECT_EQ(image.pixelColor(at), plain.pixelColor(at)) << at.x() << "," << at.y();
    }
}

TEST_F(TabStyles, SouthTabsShowTheActivePiecesTurnedAndSwapped)
{
    const QStyle::State active = QStyle::State_Enabled | QStyle::State_Selected;
    // A south bar draws the pieces turned by 180 degrees. The right piece lands on the left, with
    // its marker row moved from row 0 to row 24.
    const QImage image = DrawTab(QRect(0, 0, 40, 25), QStyleOptionTab::OnlyOneTab, active, QTabBar::RoundedSouth);
    // The right piece, upside down, on the left; the left piece on the right.
    EXPECT_EQ(image.pixelColor(0, 10), pieces.colour(2, 2));
    // Row 24 is the turned marker. Row 0 has the piece colour, which shows that the piece was
    // turned and not just mirrored.
    EXPECT_EQ(image.pixelColor(0, 24), pieces.marker);
    EXPECT_EQ(image.pixelColor(0, 0), pieces.colour(2, 2));
    EXPECT_EQ(image.pixelColor(39, 10), pieces.colour(0, 2));
    // The middle piece is turned as well: marker at the bottom, its own colour at the top.
    EXPECT_EQ(image.pixelColor(20, 24), pieces.marker);
    EXPECT_EQ(image.pixelColor(20, 0), pieces.colour(1, 2));

    // A triangular south bar is drawn the same way as a rounded one.
    const QImage triangular = DrawTab(QRect(0, 0, 40, 25), QStyleOptionTab::OnlyOneTab, active, QTabBar::TriangularSouth);
    EXPECT_EQ(triangular.pixelColor(0, 10), pieces.colour(2, 2));
}

TEST_F(TabStyles, WestAndEastTabsGetTextOnly)
{
    // West and east bars draw no pieces; only the text is drawn.
    for (QTabBar::Shape shape : {QTabBar::RoundedWest, QTabBar::RoundedEast, QTabBar::TriangularWest}) {
        const QImage image = DrawTab(QRect(0, 0, 60, 25), QStyleOptionTab::OnlyOneTab,
                                     QStyle::State_Enabled | QStyle::State_Selected, shape, QStringLiteral("MMMM"));
        bool text = false;
        bool piece = false;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QColor c = image.pixelColor(x, y);
                // Any pixel with alpha above 0 counts as drawn text, and any pixel matching a
                // state 2 piece colour counts as a piece.
                text = text || c.alpha() > 0;
                piece = piece || c == pieces.colour(0, 2) || c == pieces.colour(1, 2) || c == pieces.colour(2, 2);
            }
        EXPECT_TRUE(text) << shape;
        EXPECT_FALSE(piece) << shape;
    }
}

TEST_F(TabStyles, TabsHaveTheFixedHeightAndSheetTabsTheirOwn)
{
    QTabBar bar;
    QStyleOptionTab tab;
    tab.text = QStringLiteral("Tab");
    // Only the height is changed: the width comes from a plain QProxyStyle for the same contents.
    const QSize base = QProxyStyle().sizeFromContents(QStyle::CT_TabBarTab, &tab, QSize(50, 17), &bar);
    EXPECT_EQ(style->sizeFromContents(QStyle::CT_TabBarTab, &tab, QSize(50, 17), &bar), QSize(base.width(), 25));
    // The sheet style keeps the base size for both width and height.
    std::shared_ptr<QStyle> sheet = GuiStyles::StylesFactory::Create()->CreateSheetTabBarStyle();
    EXPECT_EQ(sheet->sizeFromContents(QStyle::CT_TabBarTab, &tab, QSize(50, 17), &bar), base);
    // Another option class goes to the base.
    QStyleOption plain;
    // A plain QStyleOption is not a tab option, so the size comes from the base unchanged.
    EXPECT_EQ(style->sizeFromContents(QStyle::CT_TabBarTab, &plain, QSize(50, 17), &bar),
              QProxyStyle().sizeFromContents(QStyle::CT_TabBarTab, &plain, QSize(50, 17), &bar));
}

TEST_F(TabStyles, FactoryStylesCarryTheStandardSettings)
{
    const auto factory = GuiStyles::StylesFactory::Create();
    // Both factory methods must return a TabBarStyle with the same height, opacity and overlaps.
    for (const std::shared_ptr<QStyle>& made : {factory->CreateTabBarStyle(), factory->CreateSheetTabBarStyle()}) {
        const auto* tabStyle = dynamic_cast<const TabBarStyle*>(made.get());
        ASSERT_TRUE(tabStyle);
        EXPECT_EQ(tabStyle->TabHeight(), 25);
        EXPECT_DOUBLE_EQ(tabStyle->TextOpacity(), 0.9);
        EXPECT_EQ(tabStyle->LeftOverlap(), 1);
        EXPECT_EQ(tabStyle->RightOverlap(), 0);
    }
    EXPECT_TRUE(dynamic_cast<const GuiStyles::SheetTabBarStyle*>(factory->CreateSheetTabBarStyle().get()));
    // Two calls return different objects, so the shared pointers compare unequal.
    EXPECT_NE(factory->CreateTabBarStyle(), factory->CreateTabBarStyle()); // nothing cached
    // The shipped tab images are there at 5 x 25.
    for (const char* name : {"leftNormalTabBarButton.png", "middleHoverTabBarButton.png", "rightActiveTabBarButton.png"})
        EXPECT_EQ(GuiStyles::LoadImage(QString::fromLatin1(name)).size(), QSize(5, 25)) << name;
}

// The leftmost column holding text, and the strongest alpha of the text.
std::pair<int, int> TextExtent(const QImage& image)
{
    // Starting at the image width means an image with no text gives (width, 0).
    int left = image.width();
    int alpha = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (const int a = qAlpha(image.pixel(x, y)); a > 0) {
                left = std::min(left, x);
                alpha = std::max(alpha, a);
            }
    return {left, alpha};
}

TEST_F(TabStyles, TabTextIsCentredAtNinetyPercentAndSheetTextStartsLeft)
{
    const QString text = QStringLiteral("Sheet");
    // Empty image lists are enough here, because DrawTabText draws text only.
    const GuiStyles::SheetTabBarStyle sheet(25, 0.9, {}, {}, {});
    const TabBarStyle plain(25, 0.9, {}, {}, {});
    // Draws the text in opaque black over the full 200 by 25 rectangle, so the alpha of the drawn
    // pixels shows the style's text opacity.
    auto draw = [&](const TabBarStyle& style, QTabBar::Shape shape) {
        QImage image = Canvas(200, 25);
        QStyleOptionTab tab;
        tab.rect = QRect(0, 0, 200, 25);
        tab.shape = shape;
        tab.text = text;
        tab.state = QStyle::State_Enabled;
        tab.palette.setColor(QPalette::Text, Qt::black);
        QPainter painter(&image);
        style.DrawTabText(&painter, tab, painter.font());
        return image;
    };
    const auto [centredLeft, centredAlpha] = TextExtent(draw(plain, QTabBar::RoundedNorth));
    EXPECT_GT(centredLeft, 50); // centred in 200 pixels
    // An opacity of 0.9 on black gives at most 0.9 × 255 = 229.5, so the strongest alpha is about
    // 230.
    EXPECT_NEAR(centredAlpha, 230, 2);
    const auto [northLeft, northAlpha] = TextExtent(draw(sheet, QTabBar::RoundedNorth));
    EXPECT_LT(northLeft, 5);
    const auto [southLeft, southAlpha] = TextExtent(draw(sheet, QTabBar::RoundedSouth));
    // South sheet text starts between x 5 and 8, while north sheet text starts before x 5.
    EXPECT_GE(southLeft, 5); // south sheet text loses 5 pixels at the left
    EXPECT_LT(southLeft, 9);
    EXPECT_NEAR(southAlpha, 230, 2);
}

// One row of the header layout table: a bar shape, the sub-element asked for, and the rectangle
// the style must return.
struct HeaderCase {
    QTabBar::Shape shape;
    QStyle::SubElement element;
    QRect expected;
};

TEST_F(TabStyles, TabWidgetHeaderLayout)
{
    // 400 x 300, header 40, left corner 20 x 18, right corner 30 x 22, tab bar 150 x 25, margins 9 and 4.
    GuiStyles::TabWidgetStyle header(Solid(8, 40, Qt::gray));
    // With a 40-pixel-high background, the tab bar's x on a north bar is 9 (left margin) + 20
    // (left corner width) = 29, and its y is 40 - 25 = 15, so the bar sits at the header's bottom.
    // The contents take the other 300 - 40 = 260 rows, and the right corner starts at 400 - 30 =
    // 370.
    header.SetLeftMargin(9);
    header.SetRightMargin(4);
    EXPECT_EQ(header.HeaderHeight(), 40);
    // On a south bar the header moves to y 300 - 40 = 260, and the tab bar sits at the header's
    // top edge, y 260. The table expects a west bar's pane in the same place as a south bar's.
    const HeaderCase cases[] = {
        {QTabBar::RoundedNorth, QStyle::SE_TabWidgetTabBar, QRect(29, 15, 150, 25)},
        {QTabBar::RoundedNorth, QStyle::SE_TabWidgetTabPane, QRect(0, 0, 400, 40)},
        {QTabBar::RoundedNorth, QStyle::SE_TabWidgetTabContents, QRect(0, 40, 400, 260)},
        {QTabBar::RoundedNorth, QStyle::SE_TabWidgetLeftCorner, QRect(0, 0, 20, 18)},
        {QTabBar::RoundedNorth, QStyle::SE_TabWidgetRightCorner, QRect(370, 0, 30, 22)},
        {QTabBar::TriangularNorth, QStyle::SE_TabWidgetTabBar, QRect(29, 15, 150, 25)},
        {QTabBar::RoundedSouth, QStyle::SE_TabWidgetTabBar, QRect(29, 260, 150, 25)},
        {QTabBar::RoundedSouth, QStyle::SE_TabWidgetTabPane, QRect(0, 260, 400, 40)},
        {QTabBar::RoundedSouth, QStyle::SE_TabWidgetTabContents, QRect(0, 0, 400, 260)},
        {QTabBar::RoundedSouth, QStyle::SE_TabWidgetLeftCorner, QRect(0, 260, 20, 18)},
        {QTabBar::RoundedSouth, QStyle::SE_TabWidgetRightCorner, QRect(370, 260, 30, 22)},
        {QTabBar::RoundedWest, QStyle::SE_TabWidgetTabPane, QRect(0, 260, 400, 40)}, // laid out as south
    };
    for (const HeaderCase& c : cases) {
        QStyleOptionTabWidgetFrame option;
        option.rect = QRect(0, 0, 400, 300);
        option.shape = c.shape;
        option.tabBarSize = QSize(150, 25);
        option.leftCornerWidgetSize = QSize(20, 18);
        option.rightCornerWidgetSize = QSize(30, 22);
        EXPECT_EQ(header.subElementRect(c.element, &option, nullptr), c.expected) << c.shape << " " << c.element;
    }

    // A tab bar wider than the header space is cut to W - left margin - right margin.
    QStyleOptionTabWidgetFrame wide;
    wide.rect = QRect(0, 0, 400, 300);
    wide.tabBarSize = QSize(900, 25);
    wide.leftCornerWidgetSize = QSize(0, 0);
    wide.rightCornerWidgetSize = QSize(0, 0);
    // A 900-pixel bar with no corners is cut to 400 - 9 - 4 = 387 pixels and starts at the left
    // margin.
    EXPECT_EQ(header.subElementRect(QStyle::SE_TabWidgetTabBar, &wide, nullptr), QRect(9, 15, 387, 25));

    // Without a background the header is 30 pixels.
    GuiStyles::TabWidgetStyle plain{QPixmap()};
    // A null pixmap gives a 30-pixel header, so the pane becomes 400 by 30.
    EXPECT_EQ(plain.HeaderHeight(), 30);
    EXPECT_EQ(plain.subElementRect(QStyle::SE_TabWidgetTabPane, &wide, nullptr), QRect(0, 0, 400, 30));
}

TEST_F(TabStyles, HeaderBackgroundIsTiledOnlyWithTheFrameOption)
{
    // The 10-pixel-wide tile has a black first column, so each tile's start shows as black.
    GuiStyles::TabWidgetStyle header(Marked(10, 30, Qt::gray, Qt::black));
    QImage image = Canvas(35, 30);
    QPainter painter(&image);
    QStyleOption plain;
    plain.rect = image.rect();
    // With a plain QStyleOption the frame primitive draws nothing at all.
    header.drawPrimitive(QStyle::PE_FrameTabWidget, &plain, &painter, nullptr);
    EXPECT_TRUE(IsBlank(image));
    QStyleOptionTabWidgetFrame frame;
    frame.rect = image.rect();
    header.drawPrimitive(QStyle::PE_FrameTabWidget, &frame, &painter, nullptr);
    painter.end();
    // Over the 35-pixel width, tiles start at x 0, 10, 20 and 30. The last tile is cut off after 5
    // pixels, so x 34 shows the grey fill.
    for (int x : {0, 10, 20, 30})
        EXPECT_EQ(image.pixelColor(x, 5), QColor(Qt::black)) << x;
    EXPECT_EQ(image.pixelColor(34, 29), QColor(Qt::gray));
}

} // namespace
