// The tip windows without a bus: frame drawers painting into recording devices and images, anchor
// wrappers over widgets and Qt Quick items, placement beside an anchor in a main window at the
// screen origin, and the manager with a host that records what it fires.
#include "common_data/Module.h"
#include "quorvex/windows/Drawers.h"
#include "quorvex/windows/TipsWindowManager.h"
#include "quorvex/windows/TooltipWidget.h"
#include "quorvex/windows/Wrappers.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPaintEngine>
#include <QPainter>
#include <QPushButton>
#include <QQuickItem>
#include <QQuickWidget>
#include <QScreen>
#include <QSignalSpy>
#include <QSplitter>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <vector>

using namespace MsgGui;
using MessageStorageModule::CTipsWindowManager;
using MessageStorageModule::ITipsHost;

namespace {

// ---- A paint device that records where pixmaps land ---------------------------------------------

struct Drawn {
    QRect target;  // for a tiled pixmap: the tiled area
    QSize pixmap;
    bool tiled;
};

class RecordingEngine : public QPaintEngine {
public:
    RecordingEngine() : QPaintEngine(QPaintEngine::AllFeatures) {}
    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    void updateState(const QPaintEngineState&) override {}
    void drawPixmap(const QRectF& r, const QPixmap& pm, const QRectF&) override
    {
        drawn.push_back({r.toRect(), pm.size(), false});
    }
    void drawTiledPixmap(const QRectF& r, const QPixmap& pm, const QPointF&) override
    {
        drawn.push_back({r.toRect(), pm.size(), true});
    }
    void drawTextItem(const QPointF&, const QTextItem& item) override { texts.push_back(item.text()); }
    void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}
    Type type() const override { return QPaintEngine::User; }

    std::vector<Drawn> drawn;
    QStringList texts;
};

class RecordingDevice : public QPaintDevice {
public:
    explicit RecordingDevice(QSize size) : m_size(size) {}
    QPaintEngine* paintEngine() const override { return &engine; }
    int metric(PaintDeviceMetric metric) const override
    {
        switch (metric) {
        case PdmWidth: return m_size.width();
        case PdmHeight: return m_size.height();
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY: return 96;
        case PdmDepth: return 32;
        case PdmDevicePixelRatio: return 1;
        case PdmDevicePixelRatioScaled: return int(QPaintDevice::devicePixelRatioFScale());
        default: return 0;
        }
    }
    mutable RecordingEngine engine;

private:
    QSize m_size;
};

std::vector<Drawn> recordFrame(AbstractDrawer& drawer, QSize size, bool pointer = false)
{
    RecordingDevice device(size);
    {
        QPainter painter(&device);
        if (pointer)
            drawer.DrawPointer(QRect(QPoint(0, 0), size), painter);
        else
            drawer.DrawFrame(QRect(QPoint(0, 0), size), painter);
    }
    return device.engine.drawn;
}

// The rectangle of non-transparent pixels of an image; null when it is all clear.
QRect paintedArea(const QImage& image)
{
    QRect area;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) != 0)
                area |= QRect(x, y, 1, 1);
    return area;
}

TEST(TipDrawers, TipFrameLiesOnTheRectangleMovedRightByThree)
{
    TopLeftTooltipDrawer drawer;
    const std::vector<Drawn> drawn = recordFrame(drawer, QSize(288, 120));
    // Corners, then left, top, right and bottom borders, each with its image at its size.
    const std::vector<Drawn> expected {
        {QRect(3, 0, 50, 49), QSize(50, 49), false},     {QRect(250, 0, 41, 49), QSize(41, 49), false},
        {QRect(249, 96, 42, 24), QSize(42, 24), false},  {QRect(3, 96, 42, 24), QSize(42, 24), false},
        {QRect(3, 49, 15, 47), QSize(15, 1), true},      {QRect(53, 0, 197, 49), QSize(1, 49), true},
        {QRect(276, 49, 15, 47), QSize(15, 1), true},    {QRect(45, 96, 204, 24), QSize(1, 24), true},
    };
    ASSERT_EQ(drawn.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(drawn[i].target, expected[i].target);
        EXPECT_EQ(drawn[i].pixmap, expected[i].pixmap);
        EXPECT_EQ(drawn[i].tiled, expected[i].tiled);
    }
    // The top border ends where the top-right corner starts: x 53 to 249.
    EXPECT_EQ(drawn[5].target.left(), 53);
    EXPECT_EQ(drawn[5].target.right(), 249);
}

TEST(TipDrawers, EveryPointerTypeHasItsCornersAndSidePointer)
{
    // Which corner carries the pointer (its image differs from the plain variant) per type.
    const QImage leftPlain(QStringLiteral(":/hint_left_corner2.png"));
    const QImage rightPlain(QStringLiteral(":/hint_right_corner2.png"));
    const QImage rightDownPlain(QStringLiteral(":/hint_rightdown_corner2.png"));
    const QImage leftDownPlain(QStringLiteral(":/hint_leftdown_corner2.png"));
    ASSERT_FALSE(leftPlain.isNull());
    struct Case {
        int type;
        int pointerCorner; // 0 top-left, 1 top-right, 2 bottom-right, 3 bottom-left, -1 none
        QRect sidePointer; // for a 288 x 120 window; null: none
    };
    const std::vector<Case> cases {
        {0, 0, {}}, {1, 1, {}}, {2, 3, {}}, {3, 2, {}},
        {4, -1, QRect(0, 49, 10, 21)}, {5, -1, QRect(278, 49, 10, 21)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        std::shared_ptr<TooltipDrawer> drawer = CreateTooltipDrawer(c.type);
        ASSERT_TRUE(drawer);
        // Paint the frame into an image and compare each corner with the plain image.
        QImage image(288, 120, QImage::Format_ARGB32);
        image.fill(Qt::transparent);
        {
            QPainter painter(&image);
            drawer->DrawFrame(image.rect(), painter);
        }
        const QRect corners[] = {QRect(3, 0, 50, 49), QRect(250, 0, 38, 49), QRect(249, 96, 39, 24), QRect(3, 96, 42, 24)};
        const QImage plain[] = {leftPlain, rightPlain.copy(0, 0, 38, 49), rightDownPlain.copy(0, 0, 39, 24), leftDownPlain};
        for (int corner = 0; corner < 4; ++corner) {
            const bool same = image.copy(corners[corner]).convertToFormat(QImage::Format_ARGB32)
                              == plain[corner].convertToFormat(QImage::Format_ARGB32);
            EXPECT_EQ(same, corner != c.pointerCorner) << "corner " << corner;
        }
        const std::vector<Drawn> pointer = recordFrame(*drawer, QSize(288, 120), true);
        if (c.sidePointer.isNull()) {
            EXPECT_TRUE(pointer.empty());
        } else {
            ASSERT_EQ(pointer.size(), 1u);
            EXPECT_EQ(pointer[0].target, c.sidePointer);
        }
    }
    for (int type : {6, -1, 7, 1000})
        EXPECT_FALSE(CreateTooltipDrawer(type)) << type;
}

TEST(TipDrawers, SidePointersPointAwayFromTheTip)
{
    // The pointer image points down; turned clockwise it points left for type 4 and right for 5:
    // the apex column is the one with the fewest painted pixels.
    const auto apexColumn = [](int type) {
        QImage image(288, 120, QImage::Format_ARGB32);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        CreateTooltipDrawer(type)->DrawPointer(image.rect(), painter);
        painter.end();
        const QRect area = paintedArea(image);
        int apex = -1;
        int least = 1000;
        for (int x = area.left(); x <= area.right(); ++x) {
            int n = 0;
            for (int y = area.top(); y <= area.bottom(); ++y)
                n += qAlpha(image.pixel(x, y)) != 0;
            if (n > 0 && n < least) {
                least = n;
                apex = x;
            }
        }
        return std::make_pair(area, apex);
    };
    const auto [left, leftApex] = apexColumn(4);
    EXPECT_EQ(leftApex, left.left());
    const auto [right, rightApex] = apexColumn(5);
    EXPECT_EQ(rightApex, right.right());
    EXPECT_EQ(right.right(), 287);
}

TEST(TipDrawers, NumberIsCentredInTheBadgeAndZeroDrawsNothing)
{
    TopLeftTooltipDrawer drawer;
    QFont font;
    font.setPixelSize(21);
    QImage image(288, 120, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        drawer.DrawNumber(0, font, image.rect(), painter);
    }
    EXPECT_TRUE(paintedArea(image).isNull());
    {
        QPainter painter(&image);
        painter.setPen(Qt::black);
        drawer.DrawNumber(3, font, image.rect(), painter);
    }
    const QRect digit = paintedArea(image);
    ASSERT_FALSE(digit.isNull());
    const QRect box(8, 6, 50, 49); // (8, 6) to (57, 54)
    EXPECT_TRUE(box.contains(digit)) << digit.x() << "," << digit.y() << " " << digit.width() << "x" << digit.height();
    const QPointF centre = QRectF(digit).center();
    EXPECT_NEAR(centre.x(), QRectF(box).center().x(), 2.5);
    EXPECT_NEAR(centre.y(), QRectF(box).center().y(), 3.5);
    // The text itself.
    RecordingDevice device(QSize(288, 120));
    {
        QPainter painter(&device);
        drawer.DrawNumber(12, font, QRect(0, 0, 288, 120), painter);
    }
    EXPECT_EQ(device.engine.texts, QStringList {QStringLiteral("12")});
}

TEST(TipDrawers, MessageFrameIsThreeShortAndItsPointerFollowsTheAnchor)
{
    MessageWidgetDrawer drawer;
    const std::vector<Drawn> frame = recordFrame(drawer, QSize(370, 200));
    ASSERT_EQ(frame.size(), 8u);
    // Bottom corners end on row 196: the frame is 197 high.
    EXPECT_EQ(frame[2].target, QRect(358, 185, 12, 12));
    EXPECT_EQ(frame[3].target, QRect(0, 185, 12, 12));
    EXPECT_EQ(frame[4].target, QRect(0, 12, 12, 173));
    for (const Drawn& d : frame)
        EXPECT_LE(d.target.bottom(), 196);
    drawer.SetPointerPosition(QPoint(40, 3));
    const std::vector<Drawn> pointer = recordFrame(drawer, QSize(370, 200), true);
    ASSERT_EQ(pointer.size(), 1u);
    EXPECT_EQ(pointer[0].target, QRect(41, 187, 9, 17));
}

TEST(TipDrawers, FillKeepsThePaintersState)
{
    TopLeftTooltipDrawer drawer;
    QImage image(20, 20, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setBrush(Qt::red);
    painter.setPen(Qt::blue);
    drawer.FillRect(QRect(2, 2, 5, 5), QColor(252, 244, 182), painter);
    EXPECT_EQ(painter.brush().color(), QColor(Qt::red));
    EXPECT_EQ(painter.pen().color(), QColor(Qt::blue));
    painter.end();
    EXPECT_EQ(image.pixelColor(4, 4), QColor(252, 244, 182));
    EXPECT_EQ(qAlpha(image.pixel(8, 8)), 0);
}

// ---- Wrappers ---------------------------------------------------------------------------------

TEST(AnchorWrappers, KindAndTypeDecideTheWrapper)
{
    QWidget widget;
    QQuickItem item;
    QObject plain;
    struct Case {
        QObject* object;
        int kind;
        bool made;
    };
    for (const Case& c : {Case {&widget, 0, true}, Case {&item, 1, true}, Case {&item, 0, false},
                          Case {&widget, 1, false}, Case {&plain, 0, false}, Case {&plain, 1, false},
                          Case {&widget, 2, false}, Case {&item, 2, false}, Case {nullptr, 0, false},
                          Case {&widget, -1, false}}) {
        SCOPED_TRACE(c.kind);
        EXPECT_EQ(bool(CreateWrapper(c.object, c.kind)), c.made);
    }
}

TEST(AnchorWrappers, OnlyLiveObjectsOfTheApplicationAreFound)
{
    auto* widget = new QWidget;
    const intptr_t address = reinterpret_cast<intptr_t>(widget);
    EXPECT_EQ(FindAnchorObject(address, 0), widget);
    EXPECT_EQ(FindAnchorObject(address, 1), nullptr);
    EXPECT_EQ(FindAnchorObject(address, 2), nullptr);
    delete widget;
    EXPECT_EQ(FindAnchorObject(address, 0), nullptr);
    // An address that is no object at all is compared, never followed.
    int notAnObject = 0;
    EXPECT_EQ(FindAnchorObject(reinterpret_cast<intptr_t>(&notAnObject), 0), nullptr);
    EXPECT_EQ(FindAnchorObject(reinterpret_cast<intptr_t>(&notAnObject), 1), nullptr);
    EXPECT_EQ(FindAnchorObject(0, 0), nullptr);
}

class QmlAnchor : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        const QString file = dir.filePath(QStringLiteral("Anchor.qml"));
        QFile qml(file);
        ASSERT_TRUE(qml.open(QIODevice::WriteOnly));
        qml.write("import QtQuick\nItem { width: 300; height: 200\n"
                  "  Item { x: 10; y: 15\n"
                  "    Rectangle { objectName: \"anchor\"; x: 20; y: 25; width: 80; height: 24 } } }\n");
        qml.close();
        window.setGeometry(0, 0, 600, 500);
        view = new QQuickWidget(&window);
        view->setResizeMode(QQuickWidget::SizeRootObjectToView);
        view->setSource(QUrl::fromLocalFile(file));
        view->setGeometry(100, 200, 300, 200);
        window.show();
        ASSERT_TRUE(view->rootObject());
        anchor = view->rootObject()->findChild<QQuickItem*>(QStringLiteral("anchor"));
        ASSERT_TRUE(anchor);
    }

    QTemporaryDir dir;
    QWidget window;
    QQuickWidget* view = nullptr;
    QQuickItem* anchor = nullptr;
};

TEST_F(QmlAnchor, ItemMapsThroughItsViewToTheScreen)
{
    auto wrapper = CreateWrapper(FindAnchorObject(reinterpret_cast<intptr_t>(anchor), 1), 1);
    ASSERT_TRUE(wrapper);
    // Scene position (30, 40) in a view at (100, 200); the offscreen screen keeps the window's
    // contents a frame's width off its origin.
    const QPoint origin = window.mapToGlobal(QPoint(0, 0));
    EXPECT_EQ(wrapper->MapToGlobal(QPoint(0, 0)), origin + QPoint(130, 240));
    EXPECT_EQ(wrapper->MapToGlobal(QPoint(5, 6)), origin + QPoint(135, 246));
    EXPECT_EQ(wrapper->Size(), QSize(80, 24));
    EXPECT_EQ(wrapper->ParentRect(), QRect(0, 0, 0, 0));
    EXPECT_TRUE(wrapper->IsVisible());
    QSignalSpy changed(wrapper.get(), &Wrapper::VisibleChanged);
    anchor->setVisible(false);
    EXPECT_EQ(changed.count(), 1);
    EXPECT_FALSE(wrapper->IsVisible());
    anchor->setVisible(true);
    EXPECT_TRUE(wrapper->IsVisible());
    // A view that hides (a tab in the background) hides its items from the tips.
    view->hide();
    EXPECT_EQ(changed.count(), 3);
    EXPECT_FALSE(wrapper->IsVisible());
    view->show();
    EXPECT_EQ(changed.count(), 4);
    EXPECT_TRUE(wrapper->IsVisible());
    QSignalSpy gone(wrapper.get(), &Wrapper::AnchorDestroyed);
    delete anchor;
    EXPECT_EQ(gone.count(), 1);
    EXPECT_EQ(wrapper->Size(), QSize(0, 0));
    EXPECT_FALSE(wrapper->IsVisible());
}

TEST(AnchorWrappers, WidgetWrapperFollowsShowAndHideAndLeavesNoFilterBehind)
{
    QWidget window;
    window.setGeometry(0, 0, 400, 300);
    auto* anchor = new QPushButton(QStringLiteral("Deal"), &window);
    anchor->setGeometry(100, 50, 40, 20);
    window.show();
    auto wrapper = CreateWrapper(anchor, 0);
    ASSERT_TRUE(wrapper);
    const QPoint origin = window.mapToGlobal(QPoint(0, 0));
    EXPECT_EQ(wrapper->MapToGlobal(QPoint(0, 0)), origin + QPoint(100, 50));
    EXPECT_EQ(wrapper->Size(), QSize(40, 20));
    EXPECT_EQ(wrapper->ParentRect(), QRect(origin, QSize(400, 300)));
    QSignalSpy changed(wrapper.get(), &Wrapper::VisibleChanged);
    anchor->hide();
    EXPECT_EQ(changed.count(), 1);
    anchor->show();
    EXPECT_EQ(changed.count(), 2);
    const int children = anchor->children().size();
    wrapper.reset();
    EXPECT_EQ(anchor->children().size(), children - 1);
    // A top-level widget has no parent rectangle.
    EXPECT_EQ(CreateWrapper(&window, 0)->ParentRect(), QRect());
}

// ---- Placement and the manager ----------------------------------------------------------------

class RecordingHost : public ITipsHost {
public:
    QString GetCurrentAccount() const override { return account; }
    QWidget* GetParentWidget() const override { return parent; }
    void FireTipsEvent(int code, int32_t& value) override { fired.emplace_back(code, value); }
    QString TranslateText(const char* key) override { return QStringLiteral("<%1>").arg(QLatin1String(key)); }

    QString account = QStringLiteral("demo");
    QWidget* parent = nullptr;
    std::vector<std::pair<int, int32_t>> fired;
};

// Exposes the splitter's handle move, which a user's drag performs.
class DraggableSplitter : public QSplitter {
public:
    using QSplitter::QSplitter;
    void Drag(int position, int index) { moveSplitter(position, index); }
};

class Tips : public ::testing::Test {
protected:
    void SetUp() override
    {
        main.setGeometry(0, 0, 800, 600);
        anchor = new QPushButton(QStringLiteral("Deal"), &main);
        anchor->setGeometry(100, 50, 40, 20);
        main.show();
        host.parent = &main;
    }

    TipRequest Request(QWidget* on, int pointerType, const std::u16string& text = u"Open a deal here")
    {
        m_texts.push_back(std::make_unique<std::u16string>(text));
        TipRequest request {};
        request.anchor = reinterpret_cast<intptr_t>(on);
        request.anchorKind = 0;
        request.width = 260;
        request.height = 200;
        request.style = 1;
        request.text = reinterpret_cast<intptr_t>(m_texts.back()->c_str());
        request.textLength = int32_t(text.size() + 1);
        request.pointerType = pointerType;
        return request;
    }

    TooltipWidget* Last() const
    {
        auto tips = manager.Tips();
        return tips.empty() ? nullptr : static_cast<TooltipWidget*>(tips.back());
    }

    QWidget main;
    QPushButton* anchor = nullptr;
    RecordingHost host;
    CTipsWindowManager manager {host};

private:
    std::vector<std::unique_ptr<std::u16string>> m_texts;
};

TEST_F(Tips, PlacedBesideTheAnchorByPointerType)
{
    struct Case {
        int type;
        QPoint offset;
        QPoint pos;  // -1 for y: not checked (above the anchor, depends on the text's height)
        int width;
        int visible; // -1: not checked (depends on the text's height)
    };
    // Anchor at (100, 50), 40 x 20; the main window at the screen origin.
    const std::vector<Case> cases {
        {0, {0, 0}, {89, 65}, 288, 1},
        {0, {4, -3}, {93, 62}, 288, 1},
        {1, {0, 0}, {0, 65}, 288 - 146, 1}, // 120 - 288 + 22 = -146: cut by 146
        {3, {0, 0}, {0, -1}, 150, 0},       // 120 - 288 + 30 = -138: 150 wide at x 0, above the top
        {2, {0, 0}, {89, -1}, 288, 0},      // above an anchor 50 pixels from the top
        {4, {0, 0}, {146, -1}, 288, -1},    // right of the anchor
        {5, {0, 0}, {0, -1}, 100, -1},      // left of it: 100 - 288 = -188, cut to 100
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        TipRequest request = Request(anchor, c.type);
        request.offsetX = c.offset.x();
        request.offsetY = c.offset.y();
        int32_t id = 0;
        ASSERT_EQ(manager.ShowTip(&request, &id), 0);
        EXPECT_NE(id, 0);
        TooltipWidget* tip = Last();
        ASSERT_TRUE(tip);
        EXPECT_EQ(tip->parentWidget(), &main);
        EXPECT_FALSE(tip->isWindow());
        EXPECT_EQ(tip->x(), c.pos.x());
        if (c.pos.y() != -1) {
            EXPECT_EQ(tip->y(), c.pos.y());
        }
        EXPECT_EQ(tip->width(), c.width);
        EXPECT_EQ(tip->height(), tip->heightForWidth(c.width));
        if (c.visible != -1) {
            EXPECT_EQ(tip->isVisible(), c.visible == 1);
        }
        // Beside the anchor, centred on it vertically.
        if (c.type >= 4) {
            EXPECT_EQ(tip->y(), 50 + 10 - tip->height() / 2);
        }
        manager.CloseAll();
    }
}

TEST_F(Tips, ATipAboveTheTopShowsOnceTheAnchorMovesDown)
{
    TipRequest request = Request(anchor, 2);
    ASSERT_EQ(manager.ShowTip(&request, nullptr), 0);
    TooltipWidget* tip = Last();
    ASSERT_TRUE(tip);
    EXPECT_LT(50 + 5 - tip->height(), 0);
    EXPECT_FALSE(tip->isVisible());
    EXPECT_TRUE(anchor->isVisible());
    anchor->move(100, 400);
    main.resize(801, 600); // the main window's resize places its tips again
    EXPECT_TRUE(tip->isVisible());
    EXPECT_EQ(tip->pos(), QPoint(89, 400 + 5 - tip->height()));
}

TEST_F(Tips, ATipCutToNothingStaysHidden)
{
    // Far left of the window, a tip left of its anchor's centre has no width left.
    anchor->move(-300, 50);
    TipRequest request = Request(anchor, 1);
    ASSERT_EQ(manager.ShowTip(&request, nullptr), 0);
    ASSERT_TRUE(Last());
    EXPECT_TRUE(anchor->isVisible());
    EXPECT_FALSE(Last()->isVisible());
}

// Any module may ask for any size: a tip is never larger than the screen's available area, from
// the size it holds until it is placed to the size its text would take, and a text longer than a
// tip could show is cut. A request for a tip of
// 15,648 x 15,361 (found by the fuzz target tip_records) took 28 s and 1 GB when honoured.
TEST_F(Tips, ATipIsNeverLargerThanTheScreen)
{
    const QSize screen = QGuiApplication::primaryScreen()->availableGeometry().size();
    struct Case {
        QSize asked;
        QSize bounded;
    };
    for (const Case& c : {Case {QSize(15648, 15361), screen}, Case {QSize(-5, -5), QSize(0, 0)},
                          Case {QSize(260, 200), QSize(260, 200)}, Case {QSize(100, 1 << 30), QSize(100, screen.height())}}) {
        EXPECT_EQ(BoundedToScreen(c.asked, &main), c.bounded) << c.asked.width() << "x" << c.asked.height();
    }

    TipRequest huge = Request(anchor, 0);
    huge.width = 15648;
    huge.height = 15361;
    ASSERT_EQ(manager.ShowTip(&huge, nullptr), 0);
    ASSERT_TRUE(Last());
    EXPECT_LE(Last()->width(), screen.width());
    EXPECT_LE(Last()->height(), screen.height());
    // A text far taller than the screen at the tip's width.
    std::u16string words;
    for (int i = 0; i < 2000; ++i)
        words += u"trade ";
    TipRequest tall = Request(anchor, 0, words);
    ASSERT_EQ(manager.ShowTip(&tall, nullptr), 0);
    ASSERT_TRUE(Last());
    EXPECT_EQ(Last()->width(), TooltipWidget::TIP_WIDTH);
    EXPECT_LE(Last()->height(), screen.height());
    // Its text is cut where no tip could show more.
    EXPECT_LE(Last()->Label()->text().size(), CTipsWindowManager::MAX_TEXT_UNITS);
    EXPECT_GE(Last()->Label()->text().size(), CTipsWindowManager::MAX_TEXT_UNITS - 1);
}

TEST_F(Tips, TextIsTrimmedAndNumberKept)
{
    TipRequest request = Request(anchor, 0, u"  \t Open a deal\n  ");
    request.style = 3;
    ASSERT_EQ(manager.ShowTip(&request, nullptr), 0);
    ASSERT_TRUE(Last());
    EXPECT_EQ(Last()->Label()->text(), QStringLiteral("Open a deal"));
    EXPECT_EQ(Last()->Number(), 3);
    // A length that overstates the text stops at its terminator; no text at all is empty.
    TipRequest longer = Request(anchor, 0, u"short");
    longer.textLength = 4000;
    ASSERT_EQ(manager.ShowTip(&longer, nullptr), 0);
    EXPECT_EQ(Last()->Label()->text(), QStringLiteral("short"));
    TipRequest none = Request(anchor, 0);
    none.text = 0;
    ASSERT_EQ(manager.ShowTip(&none, nullptr), 0);
    EXPECT_EQ(Last()->Label()->text(), QString());
}

TEST_F(Tips, RequestsThatCannotBePlacedOrPaintedCreateNothing)
{
    QQuickItem item;
    auto* gone = new QWidget(&main);
    const intptr_t goneAddress = reinterpret_cast<intptr_t>(gone);
    delete gone;
    struct Case {
        const char* what;
        intptr_t anchor;
        int kind;
        int pointerType;
    };
    const intptr_t button = reinterpret_cast<intptr_t>(anchor);
    for (const Case& c : {Case {"type 7", button, 0, 7}, Case {"type -1", button, 0, -1},
                          Case {"plain tip", 0, 3, 6}, Case {"kind 3", button, 3, 0},
                          Case {"widget as item", button, 1, 0}, Case {"item as widget", reinterpret_cast<intptr_t>(&item), 0, 0},
                          Case {"item outside any scene", reinterpret_cast<intptr_t>(&item), 1, 0},
                          Case {"destroyed widget", goneAddress, 0, 0}, Case {"no anchor", 0, 0, 0}}) {
        SCOPED_TRACE(c.what);
        TipRequest request = Request(anchor, c.pointerType);
        request.anchor = c.anchor;
        request.anchorKind = c.kind;
        int32_t id = -5;
        EXPECT_EQ(manager.ShowTip(&request, &id), 1);
        EXPECT_EQ(id, -5);
        EXPECT_TRUE(manager.Tips().empty());
        EXPECT_TRUE(main.findChildren<TooltipWidget*>().isEmpty());
    }
    EXPECT_EQ(manager.ShowTip(nullptr, nullptr), 1);
}

TEST_F(Tips, ClosingOneOfThreeReportsTwoAndCloseAllReportsNothing)
{
    std::vector<int32_t> ids;
    for (int type : {0, 1, 4}) {
        TipRequest request = Request(anchor, type);
        int32_t id = 0;
        ASSERT_EQ(manager.ShowTip(&request, &id), 0);
        ids.push_back(id);
    }
    EXPECT_NE(ids[0], ids[1]);
    EXPECT_NE(ids[1], ids[2]);
    int32_t count = -1;
    ASSERT_EQ(manager.GetTipWindowCount(&count), 0);
    EXPECT_EQ(count, 3);

    QPointer<AbstractTooltipWidget> second = manager.Tips()[1];
    second->CloseButton()->click();
    ASSERT_EQ(host.fired.size(), 1u);
    EXPECT_EQ(host.fired[0], std::make_pair(int(EVT_TIP_CLOSED), int32_t(2)));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(second.isNull());

    ASSERT_EQ(manager.CloseAll(), 0);
    EXPECT_EQ(host.fired.size(), 1u);
    EXPECT_TRUE(main.findChildren<TooltipWidget*>().isEmpty());
    ASSERT_EQ(manager.GetTipWindowCount(&count), 0);
    EXPECT_EQ(count, 0);
}

TEST_F(Tips, WithoutAccountOrParentNothingIsCreated)
{
    TipRequest requests[] = {Request(anchor, 0), Request(anchor, 1)};
    TipBatch batch {reinterpret_cast<intptr_t>(requests), 2};
    int32_t ids[2] = {-5, -5};
    intptr_t location = reinterpret_cast<intptr_t>(ids);

    host.parent = nullptr; // before the main window is known
    EXPECT_EQ(manager.ShowTips(&batch, &location), 1);
    EXPECT_EQ(manager.ShowTip(&requests[0], &ids[0]), 1);
    EXPECT_EQ(ids[0], -5);
    EXPECT_EQ(ids[1], -5);
    EXPECT_TRUE(manager.Tips().empty());

    host.parent = &main;
    host.account.clear();
    int32_t count = -7;
    EXPECT_EQ(manager.ShowTips(&batch, &location), 1);
    EXPECT_EQ(manager.GetTipWindowCount(&count), 1);
    EXPECT_EQ(count, -7);
    EXPECT_EQ(ids[0], -5);
    EXPECT_TRUE(manager.Tips().empty());

    host.account = QStringLiteral("demo");
    EXPECT_EQ(manager.ShowTips(&batch, &location), 0);
    EXPECT_NE(ids[0], -5);
    EXPECT_NE(ids[1], -5);
    EXPECT_NE(ids[0], ids[1]);
    EXPECT_EQ(manager.Tips().size(), 2u);
}

TEST_F(Tips, ABatchTriesEveryRequestAndReportsAnyFailure)
{
    TipRequest requests[] = {Request(anchor, 0), Request(anchor, 9), Request(anchor, 1)};
    TipBatch batch {reinterpret_cast<intptr_t>(requests), 3};
    int32_t ids[3] = {0, -5, 0};
    intptr_t location = reinterpret_cast<intptr_t>(ids);
    EXPECT_EQ(manager.ShowTips(&batch, &location), 1);
    EXPECT_NE(ids[0], 0);
    EXPECT_EQ(ids[1], -5);
    EXPECT_NE(ids[2], 0);
    EXPECT_EQ(manager.Tips().size(), 2u);
    // Damaged batches answer 1 and create nothing more.
    TipBatch negative {reinterpret_cast<intptr_t>(requests), -1};
    TipBatch missing {0, 2};
    EXPECT_EQ(manager.ShowTips(&negative, &location), 1);
    EXPECT_EQ(manager.ShowTips(&missing, &location), 1);
    EXPECT_EQ(manager.ShowTips(nullptr, &location), 1);
    // Without an id array the tips are still made.
    TipBatch one {reinterpret_cast<intptr_t>(requests), 1};
    EXPECT_EQ(manager.ShowTips(&one, nullptr), 0);
    EXPECT_EQ(manager.Tips().size(), 3u);
}

TEST_F(Tips, AHiddenAnchorHidesItsTipAndShowingItShowsTheTip)
{
    TipRequest request = Request(anchor, 0);
    ASSERT_EQ(manager.ShowTip(&request, nullptr), 0);
    TooltipWidget* tip = Last();
    ASSERT_TRUE(tip && tip->isVisible());
    QSignalSpy changed(tip->Anchor(), &Wrapper::VisibleChanged);
    anchor->hide();
    EXPECT_EQ(changed.count(), 1);
    EXPECT_FALSE(tip->isVisible());
    anchor->show();
    EXPECT_TRUE(tip->isVisible());
    EXPECT_EQ(tip->pos(), QPoint(89, 65));
    EXPECT_TRUE(tip->Label()->isVisible());
}

TEST_F(Tips, ADestroyedAnchorClosesItsTipAsTheUserWould)
{
    auto* other = new QPushButton(QStringLiteral("Support"), &main);
    other->setGeometry(300, 50, 60, 20);
    other->show();
    TipRequest first = Request(anchor, 0);
    TipRequest second = Request(other, 0);
    ASSERT_EQ(manager.ShowTip(&first, nullptr), 0);
    ASSERT_EQ(manager.ShowTip(&second, nullptr), 0);
    QPointer<AbstractTooltipWidget> tip = manager.Tips()[1];
    delete other;
    ASSERT_EQ(host.fired.size(), 1u);
    EXPECT_EQ(host.fired[0], std::make_pair(int(EVT_TIP_CLOSED), int32_t(1)));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(tip.isNull());
    EXPECT_EQ(manager.Tips().size(), 1u);
    // The surviving tip is still placed and painted.
    EXPECT_EQ(Last()->pos(), QPoint(89, 65));
    EXPECT_FALSE(Last()->grab().isNull());
}

TEST_F(Tips, TipsFollowTheMainWindowAndItsSplitters)
{
    auto* layout = new QHBoxLayout(&main);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* splitter = new DraggableSplitter(Qt::Horizontal);
    layout->addWidget(splitter);
    splitter->addWidget(new QLabel(QStringLiteral("left")));
    auto* pane = new QWidget;
    splitter->addWidget(pane);
    auto* inPane = new QPushButton(QStringLiteral("Support"), pane);
    inPane->setGeometry(10, 100, 40, 20);
    splitter->setSizes({300, 500});
    QCoreApplication::processEvents();
    ASSERT_TRUE(inPane->isVisible());
    delete anchor; // the fixture's anchor has no place in the layout
    anchor = nullptr;

    TipRequest request = Request(inPane, 0);
    ASSERT_EQ(manager.ShowTip(&request, nullptr), 0);
    TooltipWidget* tip = Last();
    ASSERT_TRUE(tip);
    const auto expected = [&] { return main.mapFromGlobal(inPane->mapToGlobal(QPoint(20 - 31, 20 - 5))); };
    EXPECT_EQ(tip->pos(), expected());
    const int before = tip->x();
    const int paneBefore = pane->x();

    splitter->Drag(400, 1);
    ASSERT_NE(pane->x(), paneBefore);
    EXPECT_EQ(tip->pos(), expected());
    EXPECT_NE(tip->x(), before);

    // The window grows: the layout widens the panes and the tip follows.
    splitter->Drag(200, 1);
    main.resize(1000, 600);
    EXPECT_EQ(tip->pos(), expected());
}

TEST_F(Tips, PaintedFrameAroundTheLabelColour)
{
    TipRequest request = Request(anchor, 0, u"Open a position with the Deal button.");
    request.style = 1;
    ASSERT_EQ(manager.ShowTip(&request, nullptr), 0);
    TooltipWidget* tip = Last();
    ASSERT_TRUE(tip);
    const QImage image = tip->grab().toImage();
    const QRect cell = tip->layout()->itemAt(1)->geometry();
    ASSERT_TRUE(cell.isValid());
    EXPECT_EQ(cell.left(), 18);
    EXPECT_EQ(cell.right(), 288 - 12 - 1);
    // The label's colour beside its text, the clear window outside the frame.
    EXPECT_EQ(image.pixelColor(cell.right() - 1, cell.bottom() - 1), TooltipWidget::LabelColour());
    EXPECT_EQ(image.pixelColor(cell.left() + 1, cell.top() + 1), TooltipWidget::LabelColour());
    EXPECT_EQ(qAlpha(image.pixel(0, tip->height() / 2)), 0);
}

// The frame leaves clear margins (room for a pointer above and below it): there a click goes to
// what lies under the tip. The pointer lies over the element it points at and hands its clicks on
// to it.
TEST_F(Tips, ATipTakesTheMouseOnlyWhereItIsDrawn)
{
    anchor->setGeometry(400, 250, 60, 24);
    struct Case {
        int type;
        QPoint pointer; // a point of the drawn pointer (negative: from the right or bottom edge)
    };
    const Case cases[] = {{0, {31, 4}}, {1, {-22, 4}}, {2, {31, -4}}, {3, {-30, -4}}, {4, {2, 0}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        TipRequest request = Request(anchor, c.type);
        ASSERT_EQ(manager.ShowTip(&request, nullptr), 0);
        TooltipWidget* tip = Last();
        ASSERT_TRUE(tip && tip->isVisible());
        const QRegion mask = tip->mask();
        ASSERT_FALSE(mask.isEmpty());
        const int w = tip->width();
        const int h = tip->height();
        // The clear bands above and below the frame take nothing.
        for (const QPoint clear : {QPoint(150, 3), QPoint(150, h - 3), QPoint(w / 2, 0), QPoint(w / 2, h - 1)}) {
            EXPECT_FALSE(mask.contains(clear)) << clear.x() << "," << clear.y();
            EXPECT_NE(main.childAt(tip->mapTo(&main, clear)), tip) << clear.x() << "," << clear.y();
        }
        // The text's cell and the close button take the mouse themselves.
        const QRect cell = tip->layout()->itemAt(1)->geometry();
        EXPECT_TRUE(mask.contains(cell.center()));
        EXPECT_EQ(main.childAt(tip->mapTo(&main, cell.center())), tip->Label());
        EXPECT_EQ(main.childAt(tip->mapTo(&main, tip->CloseButton()->geometry().center())), tip->CloseButton());
        EXPECT_FALSE(tip->PointerRegion().intersects(cell));
        // The pointer is drawn and is the pointer's region.
        const QPoint pointer(c.type == 4 ? 2 : (c.pointer.x() < 0 ? w : 0) + c.pointer.x(),
                             c.type == 4 ? h / 2 : (c.pointer.y() < 0 ? h : 0) + c.pointer.y());
        EXPECT_TRUE(mask.contains(pointer)) << pointer.x() << "," << pointer.y();
        EXPECT_TRUE(tip->PointerRegion().contains(pointer)) << pointer.x() << "," << pointer.y();
        manager.CloseAll();
    }

    // A tip below the anchor, moved 5 pixels up as the quote grid's tip is: its clear band lies
    // over the anchor's lower half and its pointer reaches the anchor's middle. A click on either
    // presses the anchor; a click on the frame does not.
    anchor->setGeometry(400, 250, 23, 20);
    QSignalSpy pressed(anchor, &QPushButton::clicked);
    TipRequest request = Request(anchor, 1);
    request.offsetY = -5;
    ASSERT_EQ(manager.ShowTip(&request, nullptr), 0);
    TooltipWidget* tip = Last();
    ASSERT_TRUE(tip);
    const QPoint middle = anchor->geometry().center();
    const QPoint low(anchor->geometry().left() + 1, anchor->geometry().bottom() - 1);
    ASSERT_TRUE(tip->geometry().contains(middle + QPoint(0, 2)));
    ASSERT_TRUE(tip->geometry().contains(low));
    EXPECT_EQ(main.childAt(low), anchor);
    const QPoint onPointer = tip->mapFrom(&main, middle + QPoint(0, 2));
    ASSERT_TRUE(tip->PointerRegion().contains(onPointer));
    QTest::mouseClick(tip, Qt::LeftButton, {}, onPointer);
    EXPECT_EQ(pressed.count(), 1);
    QTest::mouseClick(tip, Qt::LeftButton, {}, QPoint(tip->width() / 2, tip->height() - 20));
    EXPECT_EQ(pressed.count(), 1);
    EXPECT_EQ(manager.Tips().size(), 1u);
}

// A keyboard user reaches a tip's close button with Tab, sees a frame round it and presses it
// with Return or Space; a screen reader reads the tip by its name and text.
TEST_F(Tips, TheKeyboardReachesTheCloseButtonSeesItAndPressesIt)
{
    auto* field = new QLineEdit(&main);
    field->setGeometry(10, 400, 100, 20);
    field->show();
    main.activateWindow();
    QApplication::setActiveWindow(&main);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&main));
    struct Case {
        Qt::Key key;
        const char* what;
    };
    for (const Case& c : {Case {Qt::Key_Return, "Return"}, Case {Qt::Key_Space, "Space"}}) {
        SCOPED_TRACE(c.what);
        host.fired.clear();
        TipRequest request = Request(anchor, 0, u"  Open a deal here ");
        ASSERT_EQ(manager.ShowTip(&request, nullptr), 0);
        QPointer<TooltipWidget> tip = Last();
        ASSERT_TRUE(tip);
        EXPECT_EQ(tip->accessibleName(), QStringLiteral("<ms0015>"));
        EXPECT_EQ(tip->accessibleDescription(), QStringLiteral("Open a deal here"));
        EXPECT_EQ(tip->CloseButton()->accessibleName(), QStringLiteral("<ms0003>"));

        // A click leaves the keyboard where it was; Tab from the field goes to the close button.
        EXPECT_EQ(tip->CloseButton()->focusPolicy(), Qt::TabFocus);
        field->setFocus(Qt::MouseFocusReason);
        QTest::keyClick(field, Qt::Key_Tab);
        ASSERT_EQ(QApplication::focusWidget(), tip->CloseButton());
        const QRect button = tip->CloseButton()->geometry();
        QImage image = tip->grab().toImage();
        EXPECT_EQ(image.pixelColor(button.left() - 2, button.center().y()), TooltipWidget::FocusFrameColour());
        EXPECT_EQ(image.pixelColor(button.center().x(), button.bottom() + 2), TooltipWidget::FocusFrameColour());

        QTest::keyClick(tip->CloseButton(), c.key);
        ASSERT_EQ(host.fired.size(), 1u);
        EXPECT_EQ(host.fired[0], std::make_pair(int(EVT_TIP_CLOSED), int32_t(0)));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(tip.isNull());
    }

    // Without the keyboard the button shows no frame. A rich text reads as its words.
    TipRequest request = Request(anchor, 0, u"<p>Make your first trade!</p><ol><li>Click Trade;</li></ol>");
    ASSERT_EQ(manager.ShowTip(&request, nullptr), 0);
    field->setFocus(Qt::MouseFocusReason);
    const QRect button = Last()->CloseButton()->geometry();
    EXPECT_EQ(Last()->grab().toImage().pixelColor(button.left() - 2, button.center().y()), TooltipWidget::LabelColour());
    const QString words = Last()->accessibleDescription();
    EXPECT_TRUE(words.startsWith(QStringLiteral("Make your first trade!"))) << words.toStdString();
    EXPECT_TRUE(words.contains(QStringLiteral("Click Trade;"))) << words.toStdString();
    EXPECT_FALSE(words.contains(QLatin1Char('<'))) << words.toStdString();
    EXPECT_EQ(Last()->Label()->accessibleName(), words);
}

} // namespace

// No module object here: the fonts come from the default table.
CModule* getModuleInstance()
{
    return nullptr;
}

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
