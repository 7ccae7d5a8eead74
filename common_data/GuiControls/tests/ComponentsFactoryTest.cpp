// The styled component factory: main and image buttons, panels and popup menus.
#include "StyleTestSupport.h"

#include "common_data/GuiControls/GuiComponentsFactory.h"
#include "common_data/GuiControls/Styles/StyledWidget.h"
#include "common_data/GuiControls/Styles/StylesFactory.h"
#include "common_data/QmlControls/tests/support/GuiTestSupport.h"
#include "common_data/fonts/FontModel.h"
#include "common_data/tests/support/Contrast.h"

#include <QApplication>
#include <QFontMetrics>
#include <QGroupBox>
#include <QMenu>
#include <QPushButton>

#include <memory>

namespace {

using namespace StyleTest;

// Each test gets its own factory from Create.
class ComponentsFactory : public GuiTest::GuiFixture {
protected:
    std::shared_ptr<Gui::GuiComponentsFactory> factory = Gui::GuiComponentsFactory::Create();
};

// The width is fixed to the text advance plus the margin on both sides, so a margin of 10 adds 20.
// The height is fixed at 24.
TEST_F(ComponentsFactory, MainButtonIsTextWidthPlusMarginsAnd24High)
{
    std::unique_ptr<QWidget> button(factory->CreateMainButton(QStringLiteral("OK"), 10));
    ASSERT_TRUE(button);
    const QFont font = fontForId(Model::FontModel::FontMainButtonLabel);
    EXPECT_EQ(button->font(), font);
    const int expected = QFontMetrics(font).horizontalAdvance(QStringLiteral("OK")) + 20;
    EXPECT_EQ(button->minimumWidth(), expected);
    EXPECT_EQ(button->maximumWidth(), expected);
    EXPECT_EQ(button->minimumHeight(), 24);
    EXPECT_EQ(button->maximumHeight(), 24);
    EXPECT_EQ(button->palette().color(QPalette::Text), QColor(Qt::white));
    EXPECT_EQ(qobject_cast<QPushButton*>(button.get())->text(), QStringLiteral("OK"));
    EXPECT_TRUE(button->style()->inherits("GuiStyles::ButtonStyle"));

    // Its face comes from the main-button images, shown at the button's own size.
    button->adjustSize();
    // grab renders the button at its size, and rows 1 and 22 of the middle column sample the top
    // and bottom of its face image.
    const QImage face = button->grab().toImage();
    ASSERT_EQ(face.size(), QSize(expected, 24));
    EXPECT_TRUE(Near(face.pixelColor(expected / 2, 1), QColor(0xb8, 0x5a, 0x00))) << Name(face.pixelColor(expected / 2, 1));
    EXPECT_TRUE(Near(face.pixelColor(expected / 2, 22), QColor(0x9a, 0x47, 0x00))) << Name(face.pixelColor(expected / 2, 22));
}

// The main button's white text reads at 4.5:1 or more on every row inside its border, in each of
// its states.
TEST_F(ComponentsFactory, MainButtonTextStandsOutInEveryState)
{
    // Each state's middle image is loaded from resources, and the contrast rectangle skips the
    // first and last rows. For a 24-row image, that means rows 1 through 22.
    for (const char* state : {"Normal", "Hover", "Pressed"}) {
        const QImage middle(QStringLiteral(":/FxCommon/images/MainMiddleButton%1Part.png").arg(QLatin1String(state)));
        ASSERT_FALSE(middle.isNull()) << state;
        EXPECT_GE(testsupport::lowestContrast(Qt::white, middle, QRect(0, 1, middle.width(), middle.height() - 2)), 4.5) << state;
    }
}

// The text colour is applied to both the Active and Disabled groups, so a disabled button keeps
// it. A margin of 3 adds 6 to the width.
TEST_F(ComponentsFactory, RowImagesButtonUsesItsTextColourAndMargin)
{
    const QList<QPixmap> pieces(3, Solid(5, 24, Qt::gray));
    std::unique_ptr<QWidget> button(
        factory->CreateRowImagesButton(QStringLiteral("Deposit funds"), pieces, pieces, pieces, QColor(0x12, 0x34, 0x56), 3));
    EXPECT_EQ(button->palette().color(QPalette::Active, QPalette::Text), QColor(0x12, 0x34, 0x56));
    EXPECT_EQ(button->palette().color(QPalette::Disabled, QPalette::Text), QColor(0x12, 0x34, 0x56));
    EXPECT_EQ(button->maximumWidth(), QFontMetrics(button->font()).horizontalAdvance(QStringLiteral("Deposit funds")) + 6);
    EXPECT_EQ(button->parent(), nullptr);
}

// The size comes from the first image, 33 by 21, even after wide text and adjustSize. The style
// object is created per button and parented to it.
TEST_F(ComponentsFactory, ImageButtonHasItsFirstImageSizeWhateverItsText)
{
    QWidget parent;
    const QList<QPixmap> images = {Solid(33, 21, Qt::red), Solid(50, 50, Qt::green), Solid(10, 10, Qt::blue)};
    QPushButton* button = factory->CreateImageButton(images, &parent);
    ASSERT_TRUE(button);
    EXPECT_EQ(button->parent(), &parent);
    button->setText(QStringLiteral("A text much wider than thirty-three pixels"));
    button->adjustSize();
    EXPECT_EQ(button->size(), QSize(33, 21));
    // The style is the button's child: it goes with the button.
    ASSERT_NE(button->style(), QApplication::style());
    EXPECT_EQ(button->style()->parent(), button);
    // Point (16, 10) lies inside the 33 by 21 red first image.
    EXPECT_EQ(button->grab().toImage().pixelColor(16, 10), QColor(Qt::red));
}

// setPalette is application-wide, so the old palette is saved and restored afterwards. The menu
// overrides Window and Button to white even under a dark palette.
TEST_F(ComponentsFactory, ContextMenuIsWhiteUnderADarkPalette)
{
    const QPalette saved = QApplication::palette();
    QPalette dark(QColor(0x20, 0x20, 0x20), QColor(0x30, 0x30, 0x30));
    QApplication::setPalette(dark);
    {
        std::unique_ptr<QMenu> menu(factory->CreateContextMenu(nullptr));
        EXPECT_EQ(menu->palette().brush(QPalette::Window).color(), QColor(Qt::white));
        EXPECT_EQ(menu->palette().brush(QPalette::Button).color(), QColor(Qt::white));
        EXPECT_EQ(menu->font(), fontForId(Model::FontModel::FontSemiboldStandartLabel));
        menu->addAction(QStringLiteral("First"));
        menu->addAction(QStringLiteral("Second"));
        menu->adjustSize();
        const QImage image = menu->grab().toImage();
        ASSERT_FALSE(image.isNull());
        // Dark frame, white inside.
        EXPECT_EQ(image.pixelColor(0, image.height() / 2), menu->palette().color(QPalette::Dark));
        // Sampling 3 pixels in from the right and top stays inside the frame.
        EXPECT_EQ(image.pixelColor(image.width() - 3, 2), QColor(Qt::white)) << Name(image.pixelColor(image.width() - 3, 2));
        EXPECT_EQ(image.pixelColor(image.width() - 3, image.height() - 3), QColor(Qt::white));
    }
    QApplication::setPalette(saved);
}

TEST_F(ComponentsFactory, WhitePanelShowsItsGradientOnceAt441By499)
{
    std::unique_ptr<QWidget> panel(factory->CreateWhiteGroupBox(QSize(441, 499), nullptr));
    EXPECT_EQ(panel->size(), QSize(441, 499));
    EXPECT_EQ(panel->minimumSize(), QSize(441, 499));
    EXPECT_EQ(panel->maximumSize(), QSize(441, 499));
    EXPECT_EQ(panel->contentsMargins(), QMargins(0, 0, 0, 0));
    // The panel is fixed at exactly 441 by 499 with no margins. Row 15 lies 15 pixels below the
    // top, and row 483 lies 15 above the last row, 498.
    const QImage image = panel->grab().toImage();
    // Top of the gradient right under the top edge, its end right above the bottom edge.
    EXPECT_EQ(image.pixelColor(220, 15), QColor(0xfd, 0xfd, 0xfd));
    EXPECT_EQ(image.pixelColor(220, 483), QColor(0xef, 0xef, 0xf0));
    // Across, the 15-pixel middle pieces repeat: one column looks like the next tile's.
    EXPECT_EQ(image.pixelColor(30, 250), image.pixelColor(45, 250));
}

// An invalid size, whether default or with width -1, leaves the panel unconstrained at
// QWIDGETSIZE_MAX. A valid size becomes its maximum.
TEST_F(ComponentsFactory, PanelsAreFixedOnlyToAValidSize)
{
    QWidget parent;
    QWidget* free = factory->CreateTransparentGroupBox(QSize(), &parent);
    EXPECT_EQ(free->parent(), &parent);
    EXPECT_EQ(free->maximumSize(), QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX));
    QWidget* fixed = factory->CreateTransparentGroupBox(QSize(437, 496), &parent);
    EXPECT_EQ(fixed->maximumSize(), QSize(437, 496));
    QWidget* white = factory->CreateWhiteGroupBox(QSize(-1, 10), &parent);
    EXPECT_EQ(white->maximumSize(), QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX));
}

// A StyledWidget holds a shared pointer to its style, which lives while any widget still holds it.
// SetStyle(nullptr) drops that share and the widget falls back to the application style.
TEST_F(ComponentsFactory, StyledWidgetKeepsItsStyleUntilItGoes)
{
    std::weak_ptr<QStyle> watch;
    {
        auto style = GuiStyles::StylesFactory::Create()->CreateButtonStyle({Solid(4, 4, Qt::red)});
        watch = style;
        std::unique_ptr<GuiStyles::StyledWidget<QPushButton>> first(GuiStyles::CreateStyledWidget<QPushButton>(style, nullptr));
        std::unique_ptr<GuiStyles::StyledWidget<QPushButton>> second(GuiStyles::CreateStyledWidget<QPushButton>(style, nullptr));
        style.reset();
        EXPECT_EQ(first->style(), watch.lock().get());
        first.reset();
        EXPECT_FALSE(watch.expired()); // the second still shares it
        second->SetStyle(nullptr);
        EXPECT_TRUE(watch.expired());
        EXPECT_EQ(second->style(), QApplication::style());
    }
}

} // namespace
