// The ribbon tool button: sections, images by state, size hints.
#include "StyleTestSupport.h"

#include "common_data/GuiControls/RibbonToolButton.h"
#include "common_data/GuiControls/Styles/StyledWidget.h"
#include "common_data/QmlControls/tests/support/GuiTestSupport.h"

#include <QCursor>
#include <QEnterEvent>
#include <QFontMetrics>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionToolButton>
#include <QTest>
#include <QTimer>
#include <QToolBar>

#include <memory>

namespace {

using namespace StyleTest;
using Button = GuiStyles::StyledWidget<Gui::RibbonToolButton>;
using GuiStyles::RibbonToolButtonProxyStyle;

// Builds ribbon buttons, each with its own proxy style. The popup menu is kept here because
// QToolButton::setMenu does not take ownership of it; each Make asked for a menu replaces it.
class RibbonButton : public GuiTest::GuiFixture {
protected:
    std::unique_ptr<Button> Make(bool menuPopup, const QString& text = QStringLiteral("Deals"))
    {
        // The style goes in as a shared pointer with a null parent, so the button is a top-level
        // widget owned by the returned pointer.
        auto button = std::make_unique<Button>(std::make_shared<RibbonToolButtonProxyStyle>(), nullptr);
        button->setToolButtonStyle(Qt::ToolButtonFollowStyle);
        button->setText(text);
        if (menuPopup) {
            menu = std::make_unique<QMenu>();
            menu->addAction(QStringLiteral("More"));
            button->setMenu(menu.get());
            // MenuButtonPopup is what makes the style split the button into a button section and a
            // menu section; without it both sections cover the whole button.
            button->setPopupMode(QToolButton::MenuButtonPopup);
        }
        return button;
    }

    // Asks the button's style for one section's rectangle, using an option filled as the button
    // would fill it. The MenuButtonPopup feature is copied from the popup mode because the split
    // depends on it.
    static QRect Section(const Button& button, QStyle::SubControl control)
    {
        QStyleOptionToolButton option;
        option.initFrom(&button);
        option.rect = button.rect();
        option.features = button.popupMode() == QToolButton::MenuButtonPopup ? QStyleOptionToolButton::MenuButtonPopup
                                                                              : QStyleOptionToolButton::None;
        return button.style()->subControlRect(QStyle::CC_ToolButton, &option, control, &button);
    }

    static void Enter(QWidget* widget, QPoint pos)
    {
        // Both the window and the screen position get the global point, which is enough for a
        // top-level button.
        QEnterEvent enter(pos, widget->mapToGlobal(pos), widget->mapToGlobal(pos));
        QCoreApplication::sendEvent(widget, &enter);
    }

    static void Move(QWidget* widget, QPoint pos)
    {
        // A move with no button held, the kind the widget only receives with mouse tracking on.
        QMouseEvent move(QEvent::MouseMove, pos, widget->mapToGlobal(pos), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(widget, &move);
    }

    std::unique_ptr<QMenu> menu;
};

TEST_F(RibbonButton, MenuPopupSplitsTwentyPixelsFromTheBottom)
{
    auto split = Make(true);
    split->resize(60, 54);
    // With a 20-pixel menu indicator a 54-pixel button splits at 54 - 20 = 34: rows 0 to 33 belong
    // to the button and rows 34 to 53 to the menu.
    EXPECT_EQ(Section(*split, QStyle::SC_ToolButton), QRect(0, 0, 60, 34));
    EXPECT_EQ(Section(*split, QStyle::SC_ToolButtonMenu), QRect(0, 34, 60, 20));
    EXPECT_EQ(split->style()->pixelMetric(QStyle::PM_MenuButtonIndicator, nullptr, split.get()), 20);

    // Drawn as one part, both sections report the whole button, as a button without a menu does.
    split->SetDrawAsOnePart(true);
    EXPECT_EQ(Section(*split, QStyle::SC_ToolButton), QRect(0, 0, 60, 54));
    EXPECT_EQ(Section(*split, QStyle::SC_ToolButtonMenu), QRect(0, 0, 60, 54));

    auto plain = Make(false);
    plain->resize(60, 54);
    EXPECT_EQ(Section(*plain, QStyle::SC_ToolButton), QRect(0, 0, 60, 54));
    EXPECT_EQ(Section(*plain, QStyle::SC_ToolButtonMenu), QRect(0, 0, 60, 54));
}

TEST_F(RibbonButton, HoverAndPressedSectionsFollowTheCursor)
{
    auto button = Make(true);
    button->resize(60, 54);
    // Mouse tracking lets plain moves change the hovered section; before any enter no section is
    // hovered.
    EXPECT_TRUE(button->hasMouseTracking());
    EXPECT_TRUE(button->GetHoverRect().isNull());

    Enter(button.get(), QPoint(30, 10));
    EXPECT_EQ(button->GetHoverRect(), QRect(0, 0, 60, 34));
    // y = 45 lies below the split at 34, so the hover moves to the menu section.
    Move(button.get(), QPoint(30, 45));
    EXPECT_EQ(button->GetHoverRect(), QRect(0, 34, 60, 20));

    QTest::mousePress(button.get(), Qt::LeftButton, Qt::NoModifier, QPoint(30, 10));
    EXPECT_EQ(button->GetPressedRect(), QRect(0, 0, 60, 34));
    // Releasing the button clears the pressed section.
    QTest::mouseRelease(button.get(), Qt::LeftButton, Qt::NoModifier, QPoint(30, 10));
    EXPECT_TRUE(button->GetPressedRect().isNull());

    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(button.get(), &leave);
    EXPECT_TRUE(button->GetHoverRect().isNull());
    // After leaving, a move does not pick a section until the next enter.
    Move(button.get(), QPoint(30, 10));
    EXPECT_TRUE(button->GetHoverRect().isNull());
}

// The button alone, without a window background.
QImage Render(QWidget* widget)
{
    QImage image = Canvas(widget->width(), widget->height());
    // Empty render flags leave out the window background, so only what the button paints reaches
    // the image.
    widget->render(&image, QPoint(), QRegion(), QWidget::RenderFlags());
    return image;
}

// The colour of the shipped image at a row, and where the ribbon button shows it.
QColor ImagePixel(const QString& section, const QString& active, const QString& state, int y)
{
    // Reads column 0 at row y of the shipped image for the given section, active section and
    // state; the remaining name part is always Left here.
    return QImage(RibbonToolButtonProxyStyle::ImageName(section, QStringLiteral("Left"), active, state)).pixelColor(0, y);
}

TEST_F(RibbonButton, CheckedButtonAwayFromTheMousePaintsTheOtherSectionPressedImages)
{
    auto button = Make(false);
    button->setCheckable(true);
    button->setChecked(true);
    button->resize(60, 54);
    // The cursor is moved well away so that the checked button is painted as not hovered.
    QCursor::setPos(-500, -500);
    const QImage image = Render(button.get());
    // Checked and not hovered, the top section shows the Pressed image chosen for Bottom as the
    // active section, not the one for Top.
    const QColor expected = ImagePixel(QStringLiteral("Top"), QStringLiteral("Bottom"), QStringLiteral("Pressed"), 17);
    const QColor active = ImagePixel(QStringLiteral("Top"), QStringLiteral("Top"), QStringLiteral("Pressed"), 17);
    // The two candidate images must differ at that row, or the next check could not tell which one
    // was painted.
    ASSERT_NE(expected, active);
    // The test expects image row 17 of the top section at row 27 of this undivided button.
    EXPECT_EQ(image.pixelColor(0, 27), expected) << Name(image.pixelColor(0, 27));
    // Also pins the colour itself, so a changed shipped image fails here instead of passing
    // unnoticed.
    EXPECT_TRUE(Near(expected, QColor(0x96, 0x9d, 0xa5)));

    // Not checked, not hovered: no panel at all.
    button->setChecked(false);
    // The pixel is fully transparent there, so no panel was painted.
    EXPECT_EQ(qAlpha(Render(button.get()).pixel(0, 27)), 0);
}

TEST_F(RibbonButton, HoveringTheMenuSectionShowsBottomImagesInBoth)
{
    auto button = Make(true);
    button->resize(60, 54);
    button->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(button.get()));
    // The button stays marked as under the mouse for the whole loop, and the real cursor is moved
    // onto each probed point before the enter event.
    button->setAttribute(Qt::WA_UnderMouse, true);
    for (const bool overMenu : {true, false}) {
        // y = 45 falls in the menu section below 34, and y = 10 falls in the button section.
        const QPoint pos = overMenu ? QPoint(30, 45) : QPoint(30, 10);
        QCursor::setPos(button->mapToGlobal(pos));
        Enter(button.get(), pos);
        const QImage image = Render(button.get());
        const QString active = overMenu ? QStringLiteral("Bottom") : QStringLiteral("Top");
        const QColor top = ImagePixel(QStringLiteral("Top"), active, QStringLiteral("Hover"), 17);
        // Bottom images are sampled at row 10 because the bottom section starts at button row 34,
        // so image row 10 is button row 44.
        const QColor bottom = ImagePixel(QStringLiteral("Bottom"), active, QStringLiteral("Hover"), 10);
        EXPECT_EQ(image.pixelColor(0, 17), top) << overMenu << " " << Name(image.pixelColor(0, 17));
        EXPECT_EQ(image.pixelColor(0, 44), bottom) << overMenu << " " << Name(image.pixelColor(0, 44));
        // Whichever section is hovered, its image nears one colour and the other section's image
        // nears another.
        EXPECT_TRUE(Near(overMenu ? bottom : top, QColor(0xb1, 0x63, 0x22))) << overMenu;
        EXPECT_TRUE(Near(overMenu ? top : bottom, QColor(0x96, 0x9d, 0xa5))) << overMenu;
        // Leaving resets the hover before the next pass.
        QEvent leave(QEvent::Leave);
        QCoreApplication::sendEvent(button.get(), &leave);
    }
}

// One size-hint case. Vertical puts the text beside the icon and Horizontal puts it below; an
// invalid minimum means no minimum is set.
struct HintCase {
    const char* name;
    int orientation;
    bool menuPopup;
    bool icon;
    QSize minimum;
};

TEST_F(RibbonButton, SizeHints)
{
    const HintCase cases[] = {
        {"text beside, no icon", Qt::Vertical, false, false, QSize()},
        {"text below, no icon", Qt::Horizontal, false, false, QSize()},
        {"text below with menu", Qt::Horizontal, true, false, QSize()},
        {"text beside with icon", Qt::Vertical, false, true, QSize()},
        {"text below with icon", Qt::Horizontal, false, true, QSize()},
        {"clamped to the minimum", Qt::Horizontal, false, false, QSize(120, 90)},
    };
    for (const HintCase& c : cases) {
        auto button = Make(c.menuPopup, QStringLiteral("Open chart"));
        // The case holds the orientation as an int carrying a Qt::Orientation value.
        button->SetOrientation(c.orientation);
        if (c.icon) {
            button->setIcon(QIcon(Solid(32, 32, Qt::blue)));
            // The icon size asks for 48, but the expected sizes count 32, the size of the only
            // pixmap in the icon.
            button->setIconSize(QSize(48, 48));
        }
        if (c.minimum.isValid())
            button->setMinimumSize(c.minimum);
        QRect text = QFontMetrics(button->font()).boundingRect(QStringLiteral("Open chart"));
        // The hint counts the text one pixel wider than its bounding box.
        const int tw = text.width() + 1;
        const int th = text.height();
        const int arrow = c.menuPopup ? 11 : 0;
        QSize expected;
        // For example, with tw = 60 and th = 16, text beside an icon gives (60 + 32 + 12 + 6, 32 +
        // 12) = (110, 44), and text below with a menu and no icon gives (60 + 11 + 12, 16 + 4 +
        // 12) = (83, 32).
        if (c.orientation == Qt::Vertical)
            expected = c.icon ? QSize(tw + 32 + 12 + 6, qMax(32, th) + 12) : QSize(tw + 12, th + 12);
        else
            expected = c.icon ? QSize(qMax(32, tw + arrow) + 12, th + 32 + 4 + 12) : QSize(tw + arrow + 12, th + 4 + 12);
        // The minimum only enlarges the hint: with tw = 60, th = 16 the plain below case is (72,
        // 32), which a minimum of (120, 90) raises to (120, 90).
        expected = expected.expandedTo(c.minimum.isValid() ? c.minimum : QSize(0, 0));
        EXPECT_EQ(button->sizeHint(), expected) << c.name;
    }
}

TEST_F(RibbonButton, TextBesideTheIconStartsAfterTheIconArea)
{
    auto button = Make(false, QStringLiteral("Chart"));
    button->SetOrientation(Qt::Vertical);
    button->resize(120, 54);
    // Make installs a RibbonToolButtonProxyStyle, which is what lets TextRect and IconArea be
    // called here.
    const auto* style = static_cast<const RibbonToolButtonProxyStyle*>(button->style());
    QStyleOptionToolButton option;
    option.initFrom(button.get());
    option.rect = button->rect();
    option.text = button->text();
    const QFontMetrics metrics(button->font());
    const QRect text = metrics.boundingRect(button->text());
    // Half of the height the text leaves over, used as the top and bottom margin.
    const int dy = (54 - text.height()) / 2;

    // Without an icon: centred in the whole button.
    const int dx = (120 - (text.width() + 1)) / 2;
    EXPECT_EQ(style->TextRect(option, button.get(), metrics), QRect(0, 0, 120, 54).adjusted(dx, dy, -dx, -dy));

    // With a 32-pixel icon: from x = 32 + 12, centred only vertically.
    option.icon = QIcon(Solid(32, 32, Qt::blue));
    option.iconSize = QSize(32, 32);
    // The icon area is the icon's 32 pixels plus 12, so the text starts at x = 44 and takes the
    // rest of the width.
    EXPECT_EQ(style->TextRect(option, button.get(), metrics), QRect(44, dy, 120 - 44, 54 - 2 * dy));
    EXPECT_EQ(style->IconArea(option, button.get()), QRect(0, 0, 44, 54));

    // Text below the icon: the bottom 20 pixels, one pixel up.
    button->SetOrientation(Qt::Horizontal);
    // With the text below the icon, the icon area is the top 54 - 20 = 34 rows.
    EXPECT_EQ(style->IconArea(option, button.get()), QRect(0, 0, 120, 34));
    // For a text 16 high, below = 2, so the text rect starts at y = 34 + 2 - 1 = 35 and is 16
    // high.
    const int below = (20 - text.height()) / 2;
    EXPECT_EQ(style->TextRect(option, button.get(), metrics),
              QRect(0, 34, 120, 20).adjusted(dx, below, -dx, -below).translated(0, -1));
}

TEST_F(RibbonButton, IconBoundedByTheToolBarAndTheButton)
{
    QToolBar bar;
    // The toolbar's icon size caps the button's icon size.
    bar.setIconSize(QSize(24, 24));
    auto* button = new Button(std::make_shared<RibbonToolButtonProxyStyle>(), &bar);
    QIcon icon(Solid(32, 32, Qt::blue));
    icon.addPixmap(Solid(48, 40, Qt::red));
    button->setIcon(icon);
    button->setIconSize(QSize(64, 64));
    // Asking for 64 x 64 gives the toolbar's 24 x 24.
    EXPECT_EQ(button->IconSize(), QSize(24, 24));
    button->setIconSize(QSize(20, 64));
    // Each side is capped on its own: the width of 20 stays, and the height of 64 becomes 24.
    EXPECT_EQ(button->IconSize(), QSize(20, 24));
    button->setIcon(QIcon());
    // Without an icon the size is zero, whatever was asked for.
    EXPECT_EQ(button->IconSize(), QSize(0, 0));
}

TEST_F(RibbonButton, OtherWidgetsAndOptionsAreLeftAlone)
{
    // The style is applied to a plain QToolButton, not to a ribbon button.
    const RibbonToolButtonProxyStyle style;
    QToolButton plain;
    plain.resize(40, 40);
    QStyleOptionToolButton option;
    option.initFrom(&plain);
    option.features = QStyleOptionToolButton::MenuButtonPopup;
    // The base splits a plain tool button at its side (with this style's 20-pixel indicator).
    EXPECT_EQ(style.subControlRect(QStyle::CC_ToolButton, &option, QStyle::SC_ToolButton, &plain), QRect(0, 0, 20, 40));
    QImage image = Canvas(40, 40);
    QPainter painter(&image);
    style.drawComplexControl(QStyle::CC_ToolButton, &option, &painter, &plain);
    painter.end();
    // Nothing is painted for a widget that is not a ribbon button.
    EXPECT_TRUE(IsBlank(image));
}

// From the keyboard: a button drawn as one piece (the level button) opens its menu with Space,
// Return or Enter as a press anywhere on it does; a split button (the deal button) runs its button
// with Space or Return and opens its menu with the Down arrow; a button without a menu only clicks,
// with Return as with Space.
TEST_F(RibbonButton, KeysOpenTheMenuAsAPressDoes)
{
    // opens and clicks say whether one key press should show the menu once and click the button
    // once; false means not at all.
    struct Case {
        const char* name;
        bool menuPopup;
        bool onePart;
        Qt::Key key;
        bool opens;
        bool clicks;
    };
    const Case cases[] = {
        {"one piece, Space", true, true, Qt::Key_Space, true, false},
        {"one piece, Return", true, true, Qt::Key_Return, true, false},
        {"one piece, Enter", true, true, Qt::Key_Enter, true, false},
        {"one piece, Down", true, true, Qt::Key_Down, true, false},
        {"split, Space", true, false, Qt::Key_Space, false, true},
        {"split, Return", true, false, Qt::Key_Return, false, true},
        {"split, Down", true, false, Qt::Key_Down, true, false},
        {"no menu, Space", false, false, Qt::Key_Space, false, true},
        {"no menu, Return", false, false, Qt::Key_Return, false, true},
        {"no menu, Enter", false, false, Qt::Key_Enter, false, true},
        {"no menu, Down", false, false, Qt::Key_Down, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<Button> button = Make(c.menuPopup);
        // This only matters with a menu; a button without one has a single section anyway.
        button->SetDrawAsOnePart(c.onePart);
        button->resize(80, 54);
        button->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(button.get()));
        int shown = 0;
        int clicked = 0;
        // menu is set only by a Make with a menu popup, and it was reset at the end of the
        // previous case.
        if (menu) {
            // The menu runs its own loop while it is open: it is closed as soon as it shows.
            QObject::connect(menu.get(), &QMenu::aboutToShow, menu.get(), [&shown, this] {
                ++shown;
                // Posted with no delay so that it runs inside the menu's own loop once the menu is
                // up, which lets keyClick return.
                QTimer::singleShot(0, menu.get(), [this] { menu->close(); });
            });
        }
        QObject::connect(button.get(), &QToolButton::clicked, button.get(), [&clicked] { ++clicked; });
        QTest::keyClick(button.get(), c.key);
        EXPECT_EQ(shown, c.opens ? 1 : 0);
        EXPECT_EQ(clicked, c.clicks ? 1 : 0);
        // The button goes before the menu it points to. menu is cleared so that a following case
        // without a menu connects nothing to a stale one.
        button.reset();
        menu.reset();
    }
}

// A menu opened by the keys shows with its first usable item selected (a separator, a greyed and a
// hidden item passed over), so that Return picks it at once; an item the menu marks as it opens
// stays the one selected; a held-down key opens nothing.
TEST_F(RibbonButton, AMenuOpenedByTheKeysSelectsItsFirstItem)
{
    // selected is the text of the item expected to be active once the menu shows, or null when
    // nothing should open.
    struct Case {
        const char* name;
        bool marksItsOwn;
        bool autoRepeat;
        const char* selected;
    };
    const Case cases[] = {
        {"first usable item", false, false, "Chart"},
        {"the menu's own mark", true, false, "News"},
        {"held-down key", false, true, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<Button> button = Make(true);
        // Removes the item Make added, so the list starts with a separator, a hidden item and a
        // greyed item ahead of Chart.
        menu->clear();
        menu->addSeparator();
        menu->addAction(QStringLiteral("Hidden"))->setVisible(false);
        menu->addAction(QStringLiteral("Greyed"))->setEnabled(false);
        menu->addAction(QStringLiteral("Chart"));
        QAction* news = menu->addAction(QStringLiteral("News"));
        if (c.marksItsOwn)
            QObject::connect(menu.get(), &QMenu::aboutToShow, menu.get(), [this, news] { menu->setActiveAction(news); });
        button->SetDrawAsOnePart(true);
        button->resize(80, 54);
        button->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(button.get()));
        QString selected;
        bool shown = false;
        QObject::connect(menu.get(), &QMenu::aboutToShow, menu.get(), [&shown, &selected, this] {
            shown = true;
            // Read once the menu is up, then closed.
            QTimer::singleShot(0, menu.get(), [&selected, this] {
                selected = menu->activeAction() ? menu->activeAction()->text() : QString();
                menu->close();
            });
        });
        // Built by hand instead of with keyClick so that the auto-repeat flag can be set.
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QString(), c.autoRepeat);
        QCoreApplication::sendEvent(button.get(), &press);
        // The menu shows only in the cases that name a selected item.
        EXPECT_EQ(shown, c.selected != nullptr);
        EXPECT_EQ(selected, c.selected ? QString::fromLatin1(c.selected) : QString());
        button.reset();
        menu.reset();
    }
}

TEST_F(RibbonButton, ToolBarBackgroundFillsTheBar)
{
    // The ribbon toolbar style is drawn with no widget into a 100 x 61 canvas that the option rect
    // covers fully.
    const GuiStyles::RibbonToolBarProxyStyle style;
    QImage image = Canvas(100, 61);
    QStyleOptionToolBar option;
    option.rect = image.rect();
    QPainter painter(&image);
    style.drawControl(QStyle::CE_ToolBar, &option, &painter, nullptr);
    painter.end();
    // Samples the top row, the row just above the bottom row and the bottom-right pixel against
    // fixed colours, within Near's tolerance.
    EXPECT_TRUE(Near(image.pixelColor(50, 0), QColor(0xf7, 0xf8, 0xf8)));
    EXPECT_TRUE(Near(image.pixelColor(50, 59), QColor(0xba, 0xc2, 0xca)));
    EXPECT_TRUE(Near(image.pixelColor(99, 60), QColor(0x4a, 0x4e, 0x51)));
}

} // namespace
