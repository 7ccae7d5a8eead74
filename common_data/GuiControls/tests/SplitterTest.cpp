// The splitter's saved sizes and orientation, through CXMLWorkData on the core's document
// service, and its handles.
#include "StyleTestSupport.h"

#include "terminal/docs/tests/TestCore.h"

#include "common_data/GuiControls/Splitter.h"
#include "common_data/QmlControls/tests/support/GuiTestSupport.h"
#include "common_data/workdata/XMLWorkData.h"

#include <QLabel>
#include <QTest>

#include <memory>

namespace {

using namespace StyleTest;

// Runs on the core fixture's documents, with the GUI application and module prepared first.
// document keeps the file NodeWith last opened so the test can close it.
class SplitterSizes : public CoreTest {
protected:
    void SetUp() override
    {
        GuiTest::EnsureApplication();
        GuiTest::ResetModule();
        CoreTest::SetUp();
    }

    // Wraps the document's Layout root node, bound to the core handle and the module callback.
    std::unique_ptr<CXMLWorkData> Root(intptr_t document)
    {
        return std::make_unique<CXMLWorkData>(core->Handle(), document, "Layout", &coreModuleCallback);
    }

    // A node of a fresh document with the given attributes.
    std::unique_ptr<CXMLWorkData> NodeWith(const QString& file, const std::vector<std::pair<const char*, QString>>& attributes)
    {
        // Each call opens a new file and overwrites document; the looping tests close each one
        // before the next call.
        document = Open(Path(file));
        auto root = Root(document);
        for (const auto& [name, value] : attributes)
            root->SetAttribute(name, value);
        // Saved so the attributes are part of the document before the node is handed back.
        root->Save();
        return root;
    }

    static std::unique_ptr<Gui::Splitter> MakeSplitter(Qt::Orientation orientation, int panes = 2)
    {
        // Null pixmaps for the handle background and separator, since these tests only look at
        // sizes and orientation.
        auto splitter = std::make_unique<Gui::Splitter>(QPixmap(), QPixmap(), orientation);
        for (int i = 0; i < panes; ++i)
            splitter->addWidget(new QLabel(QStringLiteral("pane %1").arg(i)));
        return splitter;
    }

    intptr_t document = 0;
};

TEST_F(SplitterSizes, VerticalSplitterSavesSizesAndOrientation)
{
    auto splitter = MakeSplitter(Qt::Vertical);
    // 1006 is the two panes of 250 + 750 = 1000 plus the one 6-pixel handle checked below.
    splitter->resize(200, 1006);
    splitter->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(splitter.get()));
    ASSERT_EQ(splitter->handle(1)->height(), 6);
    splitter->setSizes({250, 750});
    ASSERT_EQ(splitter->sizes(), QList<int>({250, 750}));

    const intptr_t doc = Open(Path("layout.xml"));
    {
        auto root = Root(doc);
        // The splitter's node under the root, at index 0.
        std::unique_ptr<CXMLWorkData> node(root->GetChild("CamomileSplitter", 0));
        ASSERT_TRUE(node);
        splitter->SaveSizes(node.get());
        splitter->SaveOrientation(node.get());
    }
    // The document is closed before its file is read.
    Close(doc);
    // On disk, with the blank escaped as the document format writes every blank of a value ...
    const QByteArray file = readFile(Path("layout.xml"));
    EXPECT_TRUE(file.contains("sizes=\"250&amp;nbsp;750\"")) << file.toStdString();
    EXPECT_TRUE(file.contains("orientation=\"vertical\"")) << file.toStdString();

    // Read back into a new splitter: pending until its first show.
    const intptr_t again = Open(Path("layout.xml"));
    auto root = Root(again);
    std::unique_ptr<CXMLWorkData> node(root->FindFirstChild("CamomileSplitter"));
    ASSERT_TRUE(node);
    // ... and read back as the two numbers joined by one blank.
    EXPECT_EQ(node->GetAttribute("sizes"), QStringLiteral("250 750"));
    EXPECT_EQ(node->GetAttribute("orientation"), QStringLiteral("vertical"));
    // Created horizontal so that loading the vertical orientation shows a change.
    auto restored = MakeSplitter(Qt::Horizontal);
    restored->LoadOrientation(node.get());
    restored->LoadSizes(node.get());
    EXPECT_EQ(restored->orientation(), Qt::Vertical);
    // While hidden, the loaded sizes stay pending and GetSizes returns them.
    EXPECT_EQ(restored->GetSizes(), QList<int>({250, 750}));
    restored->UpdateSizes(); // hidden: nothing applied
    EXPECT_EQ(restored->GetSizes(), QList<int>({250, 750}));
    restored->resize(200, 1006);
    restored->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(restored.get()));
    // Shown at the same height, the pending sizes are applied exactly and then cleared.
    EXPECT_EQ(restored->sizes(), QList<int>({250, 750}));
    EXPECT_TRUE(restored->GetSizes().isEmpty());
    Close(again);
}

TEST_F(SplitterSizes, ASplitterNeverShownSavesTheSizesItLoaded)
{
    // A work sheet loaded but never shown: saving it again must not lose its split.
    auto node = NodeWith("unshown.xml", {{"sizes", QStringLiteral("300 700")}});
    auto splitter = MakeSplitter(Qt::Horizontal);
    splitter->LoadSizes(node.get());
    // Never shown, the splitter itself reports zero sizes, so saving must write the pending ones
    // instead.
    ASSERT_EQ(splitter->sizes(), QList<int>({0, 0}));
    splitter->SaveSizes(node.get());
    // Saved twice: the second save must still write the pending sizes rather than the zeros.
    splitter->SaveSizes(node.get());
    EXPECT_EQ(node->GetAttribute("sizes"), QStringLiteral("300 700"));
    // Once shown, the sizes on screen are saved.
    splitter->resize(1006, 200);
    splitter->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(splitter.get()));
    splitter->setSizes({100, 900});
    splitter->SaveSizes(node.get());
    EXPECT_EQ(node->GetAttribute("sizes"), QStringLiteral("100 900"));
    Close(document);
}

TEST_F(SplitterSizes, HorizontalSplitterSavesHorizontal)
{
    auto splitter = MakeSplitter(Qt::Horizontal, 3);
    auto root = NodeWith("h.xml", {});
    splitter->SaveOrientation(root.get());
    EXPECT_EQ(root->GetAttribute("orientation"), QStringLiteral("horizontal"));
    // After Close the attribute is in the file on disk as well.
    Close(document);
    EXPECT_TRUE(readFile(Path("h.xml")).contains("orientation=\"horizontal\""));
}

struct SizesCase {
    const char* name;
    bool present;
    QString text;
    QList<int> expected;
};

TEST_F(SplitterSizes, LoadSizesReadsTheNumbers)
{
    // Pending sizes set before each load, to show which inputs leave them in place.
    const QList<int> before = {7, 8};
    // Sizes are read as blank-separated integers. Empty parts are dropped, a part that is not a
    // number reads 0, and empty or absent text keeps what was pending.
    const SizesCase cases[] = {
        {"two sizes", true, "250 750", {250, 750}},
        {"empty part skipped", true, "100  200", {100, 200}},
        {"leading and trailing blanks", true, " 100 200 ", {100, 200}},
        {"not a number reads 0", true, "100 x 200", {100, 0, 200}},
        {"empty text keeps the pending sizes", true, "", before},
        {"absent attribute keeps them", false, "", before},
    };
    int n = 0;
    for (const SizesCase& c : cases) {
        std::vector<std::pair<const char*, QString>> attributes;
        if (c.present)
            attributes.emplace_back("sizes", c.text);
        // Each case gets a new file, since NodeWith opens a fresh document every time.
        auto node = NodeWith(QStringLiteral("sizes%1.xml").arg(n++), attributes);
        auto splitter = MakeSplitter(Qt::Horizontal);
        splitter->SetSizes(before);
        splitter->LoadSizes(node.get());
        EXPECT_EQ(splitter->GetSizes(), c.expected) << c.name;
        // Closed at the end of each case, before NodeWith opens the next.
        Close(document);
    }
}

struct OrientationCase {
    const char* name;
    bool present;
    QString text;
    Qt::Orientation from;
    Qt::Orientation expected;
};

TEST_F(SplitterSizes, LoadOrientationTakesOnlyTheExactWords)
{
    // Only the exact lower-case words change the orientation; anything else, including a missing
    // attribute, leaves it as it was.
    const OrientationCase cases[] = {
        {"vertical", true, "vertical", Qt::Horizontal, Qt::Vertical},
        {"horizontal", true, "horizontal", Qt::Vertical, Qt::Horizontal},
        {"capital V changes nothing", true, "Vertical", Qt::Horizontal, Qt::Horizontal},
        {"other text", true, "upright", Qt::Vertical, Qt::Vertical},
        {"absent", false, "", Qt::Vertical, Qt::Vertical},
    };
    int n = 0;
    for (const OrientationCase& c : cases) {
        std::vector<std::pair<const char*, QString>> attributes;
        if (c.present)
            attributes.emplace_back("orientation", c.text);
        auto node = NodeWith(QStringLiteral("orientation%1.xml").arg(n++), attributes);
        auto splitter = MakeSplitter(c.from);
        splitter->LoadOrientation(node.get());
        EXPECT_EQ(splitter->orientation(), c.expected) << c.name;
        Close(document);
    }
}

// A null node makes all four calls do nothing, so the sizes and orientation stay as set.
TEST_F(SplitterSizes, NullNodeChangesNothing)
{
    auto splitter = MakeSplitter(Qt::Vertical);
    splitter->SetSizes({1, 2});
    splitter->LoadSizes(nullptr);
    splitter->LoadOrientation(nullptr);
    splitter->SaveSizes(nullptr);
    splitter->SaveOrientation(nullptr);
    EXPECT_EQ(splitter->GetSizes(), QList<int>({1, 2}));
    EXPECT_EQ(splitter->orientation(), Qt::Vertical);
}

class SplitterHandles : public GuiTest::GuiFixture {};

TEST_F(SplitterHandles, SixPixelHandleDrawsItsSeparatorCentredPlusOne)
{
    // Distinct colours, so each sampled pixel shows whether it is background or separator.
    const QColor background(0x20, 0x40, 0xc0);
    const QColor separator(0xe0, 0x30, 0x30);
    // Horizontal: 6 x 1 background, 3 x 13 separator at x = (6 - 3) / 2 + 1 = 2.
    // Inside plain windows: a top-level splitter passes its size limits to the window system.
    QWidget window;
    window.resize(300, 300);
    auto& horizontal = *new Gui::Splitter(Solid(6, 1, background), Solid(3, 13, separator), Qt::Horizontal, &window);
    horizontal.addWidget(new QLabel(QStringLiteral("left")));
    horizontal.addWidget(new QLabel(QStringLiteral("right")));
    horizontal.setGeometry(0, 0, 300, 101);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QSplitterHandle* handle = horizontal.handle(1);
    ASSERT_TRUE(dynamic_cast<Gui::SplitterHandle*>(handle));
    ASSERT_EQ(handle->width(), 6);
    const QImage image = handle->grab().toImage();
    // Top row of the vertically centred separator. For an image 101 high this is (101 - 13) / 2 =
    // 44, so rows 44 to 56 are separator.
    const int y = (image.height() - 13) / 2;
    // On the separator's middle row y + 6, columns 2 to 4 are separator and columns 1 and 5 are
    // background.
    EXPECT_EQ(image.pixelColor(1, y + 6), background);
    EXPECT_EQ(image.pixelColor(2, y + 6), separator);
    EXPECT_EQ(image.pixelColor(4, y + 6), separator);
    EXPECT_EQ(image.pixelColor(5, y + 6), background);
    // Rows y - 1 and y + 13 lie just outside the 13-row separator.
    EXPECT_EQ(image.pixelColor(2, y - 1), background);
    EXPECT_EQ(image.pixelColor(2, y), separator);
    EXPECT_EQ(image.pixelColor(2, y + 12), separator);
    EXPECT_EQ(image.pixelColor(2, y + 13), background);

    // Vertical: 13 x 3 separator one pixel below the centre.
    auto& vertical = *new Gui::Splitter(Solid(1, 6, background), Solid(13, 3, separator), Qt::Vertical, &window);
    vertical.addWidget(new QLabel(QStringLiteral("top")));
    vertical.addWidget(new QLabel(QStringLiteral("bottom")));
    vertical.setGeometry(0, 110, 101, 180);
    // Shown on its own because it was added after the window was already visible.
    vertical.show();
    QSplitterHandle* across = vertical.handle(1);
    ASSERT_EQ(across->height(), 6);
    const QImage turned = across->grab().toImage();
    // Horizontal start of the 13-wide separator; x + 6 is its middle column.
    const int x = (turned.width() - 13) / 2;
    EXPECT_EQ(turned.pixelColor(x + 6, 1), background);
    EXPECT_EQ(turned.pixelColor(x + 6, 2), separator);
    EXPECT_EQ(turned.pixelColor(x + 6, 4), separator);
    EXPECT_EQ(turned.pixelColor(x + 6, 5), background);

    // A handle made after an orientation change follows the splitter.
    horizontal.setOrientation(Qt::Vertical);
    horizontal.addWidget(new QLabel(QStringLiteral("third")));
    EXPECT_EQ(horizontal.handle(2)->orientation(), Qt::Vertical);
}

} // namespace
