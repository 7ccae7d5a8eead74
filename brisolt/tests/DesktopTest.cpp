// The component desktop: frame hosts against the stand-in components' frame responder, the
// Camomile tree with its document kept by the core's document service, the frames and the main
// tab page. The stand-in log ("<name> <id> <key>") shows what each component received.
#include "DesktopFixture.h"
#include "MainWindowOf.h"
#include "brisolt/window/AddingComponentMode.h"
#include "common_data/tests/support/Contrast.h"

#include <QRegularExpression>

namespace {

using namespace desktoptest;

// ---- hosts ----------------------------------------------------------------------------------------

TEST_F(DesktopTest, HostAsksForItsWindowNamesItAndGivesItBackBeforeItsChildrenGo)
{
    // Right after construction the host already holds a nonzero window key. The log's first line
    // carries that same key with 5003, so the window is asked for before anything else reaches the
    // component.
    auto* host = new Gui::SimpleModuleWidget(frames, kQuoteTable);
    const intptr_t key = host->WindowKey();
    ASSERT_NE(key, 0);
    // The name the component gives (5022), not its identifier.
    EXPECT_EQ(host->windowTitle(), QStringLiteral("Quotes table"));
    // The component's label sits inside the host until 5004.
    QPointer<QWidget> label = host->findChild<QWidget*>(QStringLiteral("QuoteModernTable"));
    ASSERT_TRUE(label);
    host->resize(300, 200);
    host->show();
    QCoreApplication::processEvents();
    // The 5005 lines are counted once the host has been shown, so the check does not depend on how
    // many lines showing produced. Each of the two later resizes, flushed by processEvents, must
    // add exactly one such line.
    const qsizetype resizesBefore = Log().filter(QStringLiteral(" 5005 ")).size();
    host->resize(320, 210);
    QCoreApplication::processEvents();
    host->resize(330, 220);
    QCoreApplication::processEvents();
    EXPECT_EQ(Log().filter(QStringLiteral(" 5005 ")).size(), resizesBefore + 2);
    // Deleting the host must take the component's label with it, so the QPointer turns null. The
    // host must also send 5004 exactly once, as the very last log line.
    delete host;
    EXPECT_FALSE(label);
    const QStringList log = Log();
    ASSERT_GE(log.size(), 3);
    EXPECT_EQ(log[0], QStringLiteral("QuoteModernTable 5003 %1").arg(key));
    EXPECT_EQ(log[1], QStringLiteral("QuoteModernTable 5022 0"));
    EXPECT_EQ(log.last(), QStringLiteral("QuoteModernTable 5004 %1").arg(key));
    EXPECT_EQ(log.filter(QStringLiteral(" 5004 ")).size(), 1);
    // The responder counts the windows it still hands out. Zero means the key given back with 5004
    // was the only window made here.
    EXPECT_EQ(responder->WindowCount(), 0);
}

TEST_F(DesktopTest, TheHostsHeaderShowsInItsFramesTitleBar)
{
    // Frames have their title bar at level 5.
    SetLevel(5);
    // The root lives on the stack with no parent. The frame added below is deleted by hand before
    // the root goes, so the root never has to own it at its end.
    RootCamomileSplitter window(frames, nullptr);
    window.resize(400, 300);
    auto* host = new Gui::SimpleModuleWidget(frames, kQuoteTable);
    // The host's inner widget is the header that the frame moves into its title bar. The button
    // parented to it moves along with it.
    QWidget* header = host->InnerWidget();
    ASSERT_NE(header, nullptr);
    // Controls a component puts into its header appear in the title bar.
    auto* control = new QPushButton(QStringLiteral("Mine"), header);
    auto* frame = new CamomileWidget(frames, host, &window, QStringLiteral("QuoteModernTable"));
    window.addWidget(frame);
    window.show();
    // Visibility is only meaningful once the window is exposed. Before that, isVisible would
    // report false for the header and the button whatever the frame did with them.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_TRUE(frame->isAncestorOf(header));
    EXPECT_TRUE(header->isVisible());
    EXPECT_TRUE(control->isVisible());
    // Back with its host, hidden, once the frame lets it go.
    QPointer<QWidget> kept = header;
    // flushDeletes runs the deletions the frame deferred. Only after them can the QPointer show
    // that the header went together with its host.
    delete frame;
    flushDeletes();
    EXPECT_FALSE(kept);
}

TEST_F(DesktopTest, HostOfAnAbsentComponentStaysEmptyAndAsksNoName)
{
    // The fake bus records every message. Clearing it first leaves only what this one host sends.
    bus.sent.clear();
    {
        // A handle of 0 names no component. The host gets key 0 and an empty title, and the
        // block's end destroys it to count its bus traffic.
        Gui::SimpleModuleWidget host(frames, 0);
        EXPECT_EQ(host.WindowKey(), 0);
        EXPECT_TRUE(host.windowTitle().isEmpty());
        host.resize(100, 100);
    }
    EXPECT_TRUE(bus.WithId(MSG_COMPONENT_GET_INFO).empty());
    ASSERT_EQ(bus.WithId(MSG_COMPONENT_CREATE_WINDOW).size(), 1u);
    ASSERT_EQ(bus.WithId(MSG_COMPONENT_DESTROY_WINDOW).size(), 1u);
    EXPECT_EQ(bus.WithId(MSG_COMPONENT_DESTROY_WINDOW)[0]->target, 0);
    EXPECT_TRUE(Log().isEmpty());
}

TEST_F(DesktopTest, SavingTwiceReusesTheComponentElementAndLeavesOthersAlone)
{
    // Open sends MSG_OPEN_XML_DOCUMENT to the core with the file's path. The core writes the
    // document's handle back into the request, which starts at -1.
    const intptr_t document = Open(QStringLiteral("save.xml"));
    auto root = Root(document);
    // A trade table's Component element with an extra "Kept" attribute is saved before the host
    // saves. This checks that the host leaves other components' elements alone.
    std::unique_ptr<CXMLWorkData> other(root->GetChild("Component", 1));
    other->SetModuleIdentity(kTradeTable);
    other->SetAttribute("Kept", "yes");
    other->Save();
    Gui::SimpleModuleWidget host(frames, kQuoteTable);
    // Saving twice must reuse the host's own element instead of adding a third one. Each save
    // still reaches the component, which gives the two 3021 lines checked below.
    host.Save(root.get());
    host.Save(root.get());
    // The node is read again so that its child entries reflect what both saves wrote.
    root->Load();
    int components = 0;
    for (const auto& entry : root->ChildEntries())
        components += entry.name == QLatin1String("Component");
    EXPECT_EQ(components, 2);
    // FindFirstChild and FindNextChild walk the Component elements in document order. The trade
    // table's element, written first, must stay first with "Kept" intact.
    std::unique_ptr<CXMLWorkData> first(root->FindFirstChild("Component"));
    EXPECT_EQ(first->GetAttribute("FName"), QStringLiteral("TradeTable"));
    EXPECT_EQ(first->GetAttribute("Kept"), QStringLiteral("yes"));
    std::unique_ptr<CXMLWorkData> second(root->FindNextChild());
    EXPECT_EQ(second->GetAttribute("FName"), QStringLiteral("QuoteModernTable"));
    EXPECT_EQ(second->GetAttribute("StandIn"), QStringLiteral("QuoteModernTable"));
    EXPECT_EQ(Log().filter(QStringLiteral(" 3021 ")).size(), 2);

    // Loading from a node with no element of this component asks nothing.
    ClearLog();
    // The "Elsewhere" element holds no Component, so loading from it must send the component
    // nothing. Loading from the root then sends exactly one 3020, with the window key and the
    // identity.
    std::unique_ptr<CXMLWorkData> empty(root->GetChild("Elsewhere", 1));
    host.Load(empty.get());
    EXPECT_TRUE(Log().filter(QStringLiteral(" 3020 ")).isEmpty());
    host.Load(root.get());
    EXPECT_EQ(Log().filter(QStringLiteral("QuoteModernTable 3020 %1 QuoteModernTable").arg(host.WindowKey())).size(), 1);
    // Closing releases the document in the core. The file's bytes are not needed here.
    CloseAndRead(document, QStringLiteral("save.xml"));
}

// ---- tree -----------------------------------------------------------------------------------------

TEST_F(FramesOverAHostTest, SplittingVerticallyBeforeAFrameHalvesItsPlaceAndKeepsTheOuterSizes)
{
    auto root = ShownRoot();
    CamomileWidget* left = Frame(kQuoteTable, root.get(), QStringLiteral("left"));
    CamomileWidget* right = Frame(kDealingWindow, root.get(), QStringLiteral("right"));
    // AddPair puts both frames into one horizontal splitter, which becomes the root's first child.
    root->AddPair(left, right, Qt::Horizontal);
    auto* row = dynamic_cast<CamomileSplitter*>(root->widget(0));
    ASSERT_NE(row, nullptr);
    // Fixed sizes are applied and laid out first. The row's sizes recorded next must survive the
    // insertion unchanged.
    row->setSizes({300, 500});
    Settle(root.get());
    const QList<int> outer = row->sizes();
    // The right frame's height before the split is the total that the two new halves and their
    // handle must add up to.
    const int height = right->height();

    CamomileWidget* added = Frame(kTradeTable, root.get(), QStringLiteral("added"));
    // A vertical splitter takes the right frame's slot in the row. With 0 as the last argument the
    // added frame goes first and the old frame second, as the checks below confirm.
    Camomile::insertBeside(right, added, Qt::Vertical, 0);
    Settle(root.get());
    EXPECT_EQ(row->sizes(), outer);
    auto* column = dynamic_cast<CamomileSplitter*>(row->widget(1));
    ASSERT_NE(column, nullptr);
    EXPECT_EQ(column->orientation(), Qt::Vertical);
    EXPECT_EQ(column->widget(0), added);
    EXPECT_EQ(column->widget(1), right);
    // Two equal halves of the frame's old height (less the handle between them).
    const QList<int> halves = column->sizes();
    ASSERT_EQ(halves.size(), 2);
    EXPECT_EQ(halves[0], halves[1]);
    // For example, if the frame was 600 high and the handle 4, each half is (600 - 4) / 2 = 298.
    EXPECT_EQ(halves[0] + halves[1] + column->handle(1)->height(), height);
    EXPECT_EQ(root->GetFrameCount(), 3);
    // Not a child of the splitter, or an orientation other than 1 or 2: nothing changes.
    EXPECT_FALSE(row->Split(added, new QWidget, Qt::Horizontal, 1));
    // Orientation 0 is neither Qt::Horizontal (1) nor Qt::Vertical (2), so the new frame is not
    // placed. After the deferred deletions the count is still 3.
    Camomile::insertBeside(left, Frame(kTradeTable, root.get()), 0, 1);
    flushDeletes();
    EXPECT_EQ(root->GetFrameCount(), 3);
}

TEST_F(FramesOverAHostTest, ClosingAFrameCollapsesItsSplitterOrLeavesAnEmptyFrame)
{
    auto root = ShownRoot();
    CamomileWidget* tables = Frame(kQuoteTable, root.get(), QStringLiteral("tables"));
    CamomileWidget* dealing = Frame(kDealingWindow, root.get(), QStringLiteral("dealing"));
    CamomileWidget* trade = Frame(kTradeTable, root.get(), QStringLiteral("trade"));
    // The tables sit above the dealing frame in a vertical column. Trade is then put after dealing
    // in a horizontal pair that fills the column's second slot.
    root->AddPair(tables, dealing, Qt::Vertical);
    Camomile::insertBeside(dealing, trade, Qt::Horizontal, 1);
    auto* column = dynamic_cast<CamomileSplitter*>(root->widget(0));
    ASSERT_NE(column, nullptr);
    Settle(root.get());
    // The column's sizes are recorded so the collapse of the pair can be shown to leave them as
    // they were.
    const QList<int> sizes = column->sizes();
    // Trade gets the focus mark before it is closed. This is what lets the check below see the
    // mark pass to the surviving frame.
    trade->Activate();
    ASSERT_TRUE(trade->IsFocused());

    // The closed frame had the mark: the survivor takes the pair's place and the mark.
    auto* pair = trade->GetParentSplitter();
    // Removing trade leaves its pair with one frame. The pair then collapses, and dealing takes
    // the pair's slot at index 1 of the column.
    pair->RemoveFrame(trade, false);
    flushDeletes();
    EXPECT_EQ(column->widget(1), dealing);
    EXPECT_EQ(column->sizes(), sizes);
    EXPECT_TRUE(dealing->IsFocused());
    EXPECT_FALSE(tables->IsFocused());
    // The closed frame's component got its window back exactly once.
    EXPECT_EQ(Log().filter(QStringLiteral("TradeTable 5004")).size(), 1);

    // With tables gone the column holds only dealing and collapses too. Dealing becomes the root's
    // direct and only child.
    column->RemoveFrame(tables, false);
    flushDeletes();
    ASSERT_EQ(root->count(), 1);
    EXPECT_EQ(root->widget(0), dealing);
    // Removing the root's last frame does not leave the root empty. The root gets an empty frame,
    // found by its object name, and no component window is left.
    root->RemoveFrame(dealing, false);
    flushDeletes();
    ASSERT_EQ(root->count(), 1);
    auto* empty = dynamic_cast<EmptyCamomileWidget*>(root->widget(0));
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->objectName(), QStringLiteral("emptyCamomileWidget"));
    EXPECT_EQ(root->FindWidget(QStringLiteral("emptyCamomileWidget")), empty);
    EXPECT_EQ(responder->WindowCount(), 0);

    // A frame alone in a splitter below the root (a stored document can hold one): the splitter
    // collapses with it and the sheet keeps an empty frame.
    auto other = ShownRoot();
    // The splitter is made without a parent, filled with one frame and then put under the other
    // root. This builds the one-frame splitter that AddPair never creates.
    CamomileSplitter* lone = CamomileSplitter::Create(frames, Qt::Vertical, nullptr);
    CamomileWidget* only = Frame(kQuoteTable, other.get(), QStringLiteral("only"));
    lone->addWidget(only);
    other->addWidget(lone);
    // The one-frame splitter goes along with its frame, and the root is left holding an empty
    // frame.
    lone->RemoveFrame(only, false);
    flushDeletes();
    ASSERT_EQ(other->count(), 1);
    EXPECT_NE(dynamic_cast<EmptyCamomileWidget*>(other->widget(0)), nullptr);
    EXPECT_EQ(responder->WindowCount(), 0);
}

TEST_F(DesktopTest, SheetSavedLoadedAndSavedAgainGivesTheSameDocument)
{
    auto first = ShownRoot();
    first->setWindowTitle(QStringLiteral("Desk"));
    CamomileWidget* tables = Frame(kQuoteTable, first.get(), QStringLiteral("QuoteModernTable"));
    CamomileWidget* dealing = Frame(kDealingWindow, first.get(), QStringLiteral("DealingModern"));
    first->AddPair(tables, dealing, Qt::Horizontal);
    // An empty frame below dealing means the saved sheet mixes component frames with an empty one.
    Camomile::insertBeside(dealing, new EmptyCamomileWidget(frames, first.get()), Qt::Vertical, 1);
    Settle(first.get());

    // The sheet on screen is saved and loaded back, as at the next login, once into a sheet never
    // shown (one behind another tab: its splitters have laid nothing out yet) and once into a
    // sheet shown again; each saves the document it was loaded from.
    std::map<int, QByteArray> saved;
    // Each round saves the current sheet, then replaces it with a sheet loaded from that save.
    // Every later save therefore starts from what the earlier one wrote.
    std::unique_ptr<RootCamomileSplitter> current = std::move(first);
    // Rounds 0 and 2 load into sheets that are never shown, round 1 into a shown one. The last
    // loaded sheet is saved once more, into sheet3.xml.
    const bool shownAfter[] = {false, true, false};
    for (int round = 0; round < 3; ++round) {
        const QString name = QStringLiteral("sheet%1.xml").arg(round);
        const intptr_t document = Open(name);
        auto node = Root(document);
        // The sheet writes itself under the MainWindow node. Closing the document writes the file,
        // whose bytes are kept for the comparisons below.
        current->Save(node.get());
        saved[round] = CloseAndRead(document, name);
        ASSERT_FALSE(saved[round].isEmpty());

        const intptr_t again = Open(name);
        auto readNode = Root(again);
        // findChildNode locates the RootCamomile element that Save wrote under the MainWindow
        // node.
        std::unique_ptr<CXMLWorkData> sheet(Gui::findChildNode(*readNode, "RootCamomile"));
        ASSERT_TRUE(sheet);
        if (shownAfter[round]) {
            current = ShownRoot();
        } else {
            // This branch sizes the sheet but never shows it. The assertion after Load makes sure
            // loading alone did not show it either.
            current = std::make_unique<RootCamomileSplitter>(frames, nullptr);
            current->resize(800, 600);
        }
        current->Load(sheet.get());
        if (shownAfter[round]) {
            Settle(current.get());
        } else {
            ASSERT_FALSE(current->isVisible());
        }
        CloseAndRead(again, name);
        // The title saved as the tab name must survive every round.
        EXPECT_EQ(current->windowTitle(), QStringLiteral("Desk"));
    }
    {
        const intptr_t document = Open(QStringLiteral("sheet3.xml"));
        // The temporary node returned by Root lives to the end of the full expression, so Save
        // finishes writing before the node is destroyed.
        current->Save(Root(document).get());
        saved[3] = CloseAndRead(document, QStringLiteral("sheet3.xml"));
    }
    // The sizes are those of the sheet on screen, not the zeros of splitters never laid out (the
    // writer keeps the blank between two sizes as "&nbsp;").
    const QRegularExpression sizes(QStringLiteral("sizes=\"([^\"]*)\""));
    QStringList parts;
    // Only the first save is parsed. The file holds "&amp;nbsp;" because the writer's "&nbsp;" is
    // itself escaped as XML text, and the raw bytes are not unescaped here.
    for (auto match = sizes.globalMatch(QString::fromUtf8(saved[0])); match.hasNext();)
        parts << match.next().captured(1).replace(QStringLiteral("&amp;nbsp;"), QStringLiteral(" ")).split(QLatin1Char(' '));
    // Five sizes in all must appear across the saved splitters, each above zero.
    EXPECT_EQ(parts.size(), 5) << saved[0].constData();
    for (const QString& part : parts)
        EXPECT_GT(part.toInt(), 0) << saved[0].constData();
    // Saves 1 to 3 must match save 0 byte for byte, whether the sheet was shown or not.
    for (int round = 1; round < 4; ++round)
        EXPECT_EQ(saved[round], saved[0]) << round << "\n" << saved[0].constData() << "\n" << saved[round].constData();
    EXPECT_TRUE(saved[2].contains("FName=\"DealingModern\"")) << saved[2].constData();
    // After the last load, the dealing frame again holds a host of its component, not an empty
    // frame.
    CamomileWidget* dealingAgain = current->FindWidget(QStringLiteral("DealingModern"));
    ASSERT_NE(dealingAgain, nullptr);
    EXPECT_NE(dynamic_cast<Gui::SimpleModuleWidget*>(dealingAgain->Content()), nullptr);
    // The dealing window restored its state from its element.
    EXPECT_FALSE(Log().filter(QStringLiteral("DealingModern 3020")).isEmpty());
}

TEST_F(DesktopTest, StoredSheetsLoadWithTheirDefaultsAndDropWhatCannotBeHosted)
{
    // Each case gives a description, a stored RootCamomile element, and the expected title, frame
    // count and inner orientation.
    struct Case {
        const char* how;
        const char* xml;
        QString title;
        int frames;
        Qt::Orientation inner;
    };
    // Frames are dropped on load in three situations: a chart of an unknown instrument, a
    // component the core does not know, or an element that is not a Windowcomponent with its
    // provider. A frame element with no Component counts for nothing. For example, case 4 keeps
    // only the chart and the first trade table, so 2 frames remain.
    const Case cases[] = {
        {"no orientation loads vertical, no TabName is WorkSheet",
         "<RootCamomile><CamomileSplitter>"
         "<CamomileWidget Index=\"0\"><Component FInterface=\"Windowcomponent\" FProvider=\"QUILLMAR\" FName=\"QuoteModernTable\"/></CamomileWidget>"
         "<EmptyCamomileWidget Index=\"1\"/></CamomileSplitter></RootCamomile>",
         QStringLiteral("WorkSheet"), 2, Qt::Vertical},
        {"a chart of an unknown instrument is dropped, its sibling stays",
         "<RootCamomile TabName=\"Charts\"><CamomileSplitter orientation=\"horizontal\">"
         "<CamomileWidget><Component FInterface=\"Windowcomponent\" FProvider=\"QUILLMAR\" FName=\"Graphics Modern\" Instrument=\"NOPE\"/></CamomileWidget>"
         "<CamomileWidget><Component FInterface=\"Windowcomponent\" FProvider=\"QUILLMAR\" FName=\"QuoteModernTable\"/></CamomileWidget>"
         "<CamomileWidget Index=\"0\"/><Unknown/></CamomileSplitter></RootCamomile>",
         QStringLiteral("Charts"), 1, Qt::Horizontal},
        {"a root without children gets an empty frame", "<RootCamomile TabName=\"Empty\"/>", QStringLiteral("Empty"), 1,
         Qt::Horizontal},
        {"a chart placed from the menu has no instrument and stays, and so does any window component the core "
         "knows; a component it does not know, or one that is no window component, is dropped",
         "<RootCamomile TabName=\"Placed\"><CamomileSplitter orientation=\"horizontal\">"
         "<CamomileWidget Index=\"0\"><Component FInterface=\"Windowcomponent\" FProvider=\"QUILLMAR\" FName=\"Graphics Modern\"/></CamomileWidget>"
         "<CamomileWidget Index=\"1\"><Component FInterface=\"Windowcomponent\" FProvider=\"QUILLMAR\" FName=\"TradeTable\"/></CamomileWidget>"
         "<CamomileWidget><Component FInterface=\"Windowcomponent\" FProvider=\"QUILLMAR\" FName=\"Vanished\"/></CamomileWidget>"
         "<CamomileWidget><Component FInterface=\"Datacomponent\" FProvider=\"QUILLMAR\" FName=\"TradeTable\"/></CamomileWidget>"
         "<CamomileWidget><Component FName=\"TradeTable\"/></CamomileWidget>"
         "</CamomileSplitter></RootCamomile>",
         QStringLiteral("Placed"), 2, Qt::Horizontal},
    };
    // The counter gives every case a file of its own, stored0.xml to stored3.xml.
    int n = 0;
    for (const Case& test : cases) {
        const QString name = QStringLiteral("stored%1.xml").arg(n++);
        QFile file(tmp.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // Each stored element is wrapped in an XML declaration and a MainWindow element, because
        // Root opens a MainWindow node.
        file.write(QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?><MainWindow>") + test.xml + "</MainWindow>");
        file.close();
        const intptr_t document = Open(name);
        auto node = Root(document);
        std::unique_ptr<CXMLWorkData> sheet(Gui::findChildNode(*node, "RootCamomile"));
        ASSERT_TRUE(sheet) << test.how;
        auto root = ShownRoot();
        root->Load(sheet.get());
        EXPECT_EQ(root->windowTitle(), test.title) << test.how;
        EXPECT_EQ(root->GetFrameCount(), test.frames) << test.how;
        // The orientation is only checked when the root's first child is a splitter. When what
        // survives sits directly under the root, the check is skipped.
        if (auto* inner = dynamic_cast<CamomileSplitter*>(root->widget(0))) {
            EXPECT_EQ(inner->orientation(), test.inner) << test.how;
        }
        CloseAndRead(document, name);
    }
}

TEST_F(DesktopTest, AComponentPlacedFromTheMenuComesBackByItsIdentityAtEveryLogin)
{
    // The add-component menu offers every addable window component; the trade table has no handle
    // of the module's own, so only its stored identity brings it back.
    QString name = QStringLiteral("placed0.xml");
    {
        // The stored sheet holds one trade table frame, identified by its FName and StandIn
        // attributes.
        QFile file(tmp.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("<?xml version=\"1.0\" encoding=\"UTF-8\"?><MainWindow><RootCamomile TabName=\"Trades\">"
                   "<CamomileWidget Index=\"0\"><Component FInterface=\"Windowcomponent\" FProvider=\"QUILLMAR\" "
                   "FName=\"TradeTable\" StandIn=\"TradeTable\"/></CamomileWidget></RootCamomile></MainWindow>");
    }
    // Each login loads the file the previous one saved. The first reads placed0.xml, the second
    // placed1.xml.
    for (int login = 0; login < 2; ++login) {
        // The log is cleared so the 5003 and 3020 lines below come from this login only.
        ClearLog();
        const intptr_t document = Open(name);
        auto node = Root(document);
        std::unique_ptr<CXMLWorkData> sheet(Gui::findChildNode(*node, "RootCamomile"));
        ASSERT_TRUE(sheet) << login;
        auto root = ShownRoot();
        root->Load(sheet.get());
        ASSERT_EQ(root->count(), 1) << login;
        auto* frame = dynamic_cast<CamomileWidget*>(root->widget(0));
        ASSERT_NE(frame, nullptr) << login;
        auto* host = dynamic_cast<Gui::SimpleModuleWidget*>(frame->Content());
        ASSERT_NE(host, nullptr) << login;
        // The module has no handle of its own for the trade table. The host's handle can only come
        // from the stored identity.
        EXPECT_EQ(host->GetModuleHandle(), kTradeTable) << login;
        // The component got its window and restored its state from the stored element.
        const QStringList log = Log();
        // The component must log its window request with the host's key, then its state load with
        // the key and the identity.
        EXPECT_TRUE(log.contains(QStringLiteral("TradeTable 5003 %1").arg(host->WindowKey()))) << log.join('|').toStdString();
        EXPECT_TRUE(log.contains(QStringLiteral("TradeTable 3020 %1 TradeTable").arg(host->WindowKey())))
            << log.join('|').toStdString();
        CloseAndRead(document, name);
        // Saved again under the same identity; the next login reads that save.
        name = QStringLiteral("placed%1.xml").arg(login + 1);
        const intptr_t next = Open(name);
        auto nextNode = Root(next);
        root->Save(nextNode.get());
        const QByteArray saved = CloseAndRead(next, name);
        // One frame and one Component element carrying exactly the four attributes. Nothing piles
        // up from one login to the next.
        EXPECT_EQ(saved.count("<CamomileWidget"), 1) << saved.constData();
        EXPECT_EQ(savedComponents(saved),
                  QStringList {QStringLiteral("FInterface=Windowcomponent FName=TradeTable FProvider=QUILLMAR StandIn=TradeTable")})
            << saved.constData();
    }
}

// ---- frames ---------------------------------------------------------------------------------------

TEST_F(DesktopTest, MaximizingAndRestoringKeepsTheSizesAndTheIndex)
{
    // ShowDesktop builds the Home page's default desktop, which has a "DealingModern" frame.
    const std::unique_ptr<Gui::MainTabPage> ownedPage = NewHomePage();
    Gui::MainTabPage& page = *ownedPage;
    page.resize(900, 600);
    page.show();
    page.ShowDesktop();
    Settle(&page);
    RootCamomileSplitter* root = page.RootSplitter();
    ASSERT_NE(root, nullptr);
    CamomileWidget* dealing = root->FindWidget(QStringLiteral("DealingModern"));
    ASSERT_NE(dealing, nullptr);
    CamomileSplitter* row = dealing->GetParentSplitter();
    // The row's width is set to 800 plus its handle, so sizes of 300 and 500 fit exactly. For
    // example, with a 900 wide page, an 880 wide row and a 4 pixel handle, the page becomes 900 -
    // 880 + 800 + 4 = 824 wide.
    page.resize(page.width() - row->width() + 800 + row->handle(1)->width(), 600);
    Settle(&page);
    row->setSizes({300, 500});
    Settle(&page);
    ASSERT_EQ(row->sizes(), (QList<int> {300, 500}));

    // Maximizing shows the dealing frame alone on the page and hides the root. The root still
    // finds the frame by name through the stub left in its slot.
    dealing->OnMaximizeWindow();
    Settle(&page);
    EXPECT_TRUE(dealing->IsMaximized());
    EXPECT_EQ(page.MaximizedFrame(), dealing);
    EXPECT_TRUE(root->isHidden());
    EXPECT_EQ(root->FindWidget(QStringLiteral("DealingModern")), dealing); // through its stub
    // Restoring puts the frame back at index 1 in place of the stub, with the row's sizes
    // untouched.
    dealing->OnMinimizeWindow();
    Settle(&page);
    EXPECT_FALSE(dealing->IsMaximized());
    EXPECT_EQ(page.MaximizedFrame(), nullptr);
    EXPECT_FALSE(root->isHidden());
    EXPECT_EQ(row->indexOf(dealing), 1);
    EXPECT_EQ(row->count(), 2);
    EXPECT_EQ(row->sizes(), (QList<int> {300, 500}));
}

TEST_F(DesktopTest, AStoredMaximizedFrameComesBackMaximizedAndAddingAComponentRestoresIt)
{
    // The stored splitter has sizes "300 500", and its second frame is marked Maximized="1".
    const char* xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><MainWindow><RootCamomile TabName=\"Max\">"
                      "<CamomileSplitter orientation=\"horizontal\" sizes=\"300 500\">"
                      "<CamomileWidget Index=\"0\"><Component FInterface=\"Windowcomponent\" FProvider=\"QUILLMAR\" FName=\"QuoteModernTable\"/></CamomileWidget>"
                      "<CamomileWidget Index=\"1\" Maximized=\"1\"><Component FInterface=\"Windowcomponent\" FProvider=\"QUILLMAR\" FName=\"DealingModern\"/></CamomileWidget>"
                      "</CamomileSplitter></RootCamomile></MainWindow>";
    QFile file(tmp.filePath(QStringLiteral("max.xml")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(xml);
    file.close();
    // At level 5 frames have title bars, where the maximize button checked below lives.
    SetLevel(5);
    const std::unique_ptr<Gui::MainTabPage> ownedPage = NewHomePage();
    Gui::MainTabPage& page = *ownedPage;
    page.resize(900, 600);
    page.show();
    page.ShowDesktop();
    Settle(&page);
    const intptr_t document = Open(QStringLiteral("max.xml"));
    auto node = Root(document);
    std::unique_ptr<CXMLWorkData> sheet(Gui::findChildNode(*node, "RootCamomile"));
    ASSERT_TRUE(sheet);
    // A sheet loaded but never shown: its stored sizes are the ones to restore.
    auto* root = new RootCamomileSplitter(frames, &page);
    root->hide();
    root->Load(sheet.get());
    CamomileWidget* dealing = root->FindWidget(QStringLiteral("DealingModern"));
    ASSERT_NE(dealing, nullptr);
    // ApplyMaximized maximizes the frame stored as maximized and checks the maximize button in its
    // title bar.
    root->ApplyMaximized();
    EXPECT_TRUE(dealing->IsMaximized());
    EXPECT_TRUE(dealing->ToolBar()->MaximizeButton()->isChecked());
    CloseAndRead(document, QStringLiteral("max.xml"));

    // Entering the adding-component mode unchecks the button: the frame is back at its index
    // with the stored sizes.
    mainWindowOf(module)->AddingMode().Start(kTradeTable);
    mainWindowOf(module)->AddingMode().Cancel();
    EXPECT_FALSE(dealing->IsMaximized());
    CamomileSplitter* row = dealing->GetParentSplitter();
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->indexOf(dealing), 1);
    // Shown again, the sheet's splitter has the stored proportions (still pending or applied).
    Settle(&page);
    // GetSizes holds sizes not yet applied. When it is empty, the splitter's applied sizes are
    // compared instead.
    const QList<int> sizes = row->GetSizes().isEmpty() ? row->sizes() : row->GetSizes();
    ASSERT_EQ(sizes.size(), 2);
    // Only the proportion is checked, scaled to a second part of 500. For example, sizes 240 and
    // 400 give 240 * 500 / 400 = 300.
    EXPECT_NEAR(sizes[0] * 500.0 / sizes[1], 300.0, 6.0) << sizes[0] << " " << sizes[1];
    // The sheet is deleted by hand, which takes it out of the page's children before the page
    // itself is destroyed.
    delete root;
}

TEST_F(FramesOverAHostTest, EmptyFramesShowTheirHintOnlyWhenLargeEnoughAndNearTheRoot)
{
    // A case gives how many splitter levels below the root the frame counts as, whether the root
    // is large, and whether the hint should show.
    struct Case {
        int depth;
        bool large;
        bool hint;
    };
    // A large root (1200x900) shows the hint at depths 0 and 2 but not at 3. A small root
    // (150x120) hides it even at depth 0.
    const Case cases[] = {{0, true, true}, {2, true, true}, {3, true, false}, {0, false, false}};
    for (const Case& test : cases) {
        auto root = ShownRoot(test.large ? 1200 : 150, test.large ? 900 : 120);
        auto* empty = new EmptyCamomileWidget(frames, root.get());
        root->addWidget(empty);
        // The hint rule for an empty frame that many splitter levels below the root.
        Settle(root.get());
        // UpdateEmptyHints applies the hint rule as if the empty frame sat that many levels down.
        root->UpdateEmptyHints(test.depth);
        EXPECT_EQ(empty->HintVisible(), test.hint)
            << test.depth << " " << test.large << " " << empty->width() << "x" << empty->height() << " of "
            << empty->MinimumHintSize().width() << "x" << empty->MinimumHintSize().height();
        // A shown hint has room for every wrapped line of its text.
        auto* text = empty->findChild<QLabel*>(QStringLiteral("emptyCamomileText"));
        ASSERT_NE(text, nullptr);
        QCoreApplication::processEvents();
        if (test.hint) {
            // A label shorter than heightForWidth would cut off its last wrapped lines.
            EXPECT_GE(text->height(), text->heightForWidth(text->width())) << test.depth;
            // It reads at 4.5:1 or more on the frame's grey.
            text->hide();
            // The frame is grabbed with the text hidden, so only the background is measured within
            // the text's area.
            const QImage frame = empty->grab().toImage();
            text->show();
            const QRect area(text->mapTo(empty, QPoint(0, 0)), text->size());
            EXPECT_GE(testsupport::lowestContrast(text->palette().color(QPalette::WindowText), frame, area), 4.5);
        }
    }
}

TEST_F(FramesOverAHostTest, AnsweringNoToTheCloseQuestionChangesNothing)
{
    // Level 5 gives frames a title bar with a close button.
    SetLevel(5);
    auto root = ShownRoot();
    CamomileWidget* left = Frame(kQuoteTable, root.get(), QStringLiteral("left"));
    CamomileWidget* right = Frame(kDealingWindow, root.get(), QStringLiteral("right"));
    root->AddPair(left, right, Qt::Horizontal);
    Settle(root.get());
    int asked = 0;
    // The first round answers the close question with CloseForm, the second with Apply. Each
    // answer is invoked on the form by the modal hook.
    for (const char* answer : {"CloseForm", "Apply"}) {
        Gui::setModalHook([&asked, answer](Gui::QmlFormDialog& dialog) {
            ++asked;
            QMetaObject::invokeMethod(dialog.Form(), answer);
        });
        ASSERT_NE(right->ToolBar(), nullptr);
        right->ToolBar()->CloseButton()->click();
        flushDeletes();
        // After the CloseForm answer both frames remain, and the right one is still at index 1 of
        // its splitter.
        if (QByteArray(answer) == "CloseForm") {
            EXPECT_EQ(root->GetFrameCount(), 2);
            EXPECT_EQ(right->GetParentSplitter()->indexOf(right), 1);
        }
    }
    // The question was asked on both clicks. Only the Apply round removed the right frame, and the
    // collapsed splitter left the left frame as the root's only child.
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(root->GetFrameCount(), 1);
    EXPECT_EQ(root->widget(0), left);
}

TEST_F(FramesOverAHostTest, AtLevelFiveFramesHaveMarginsAndAFocusBorder)
{
    auto root = ShownRoot(600, 300);
    CamomileWidget* left = Frame(kQuoteTable, root.get(), QStringLiteral("left"));
    CamomileWidget* right = Frame(kDealingWindow, root.get(), QStringLiteral("right"));
    root->AddPair(left, right, Qt::Horizontal);
    Settle(root.get());
    // At level 4, set in SetUp, frames have no margins and their title bar is hidden.
    EXPECT_EQ(left->contentsMargins(), QMargins(0, 0, 0, 0));
    EXPECT_TRUE(left->ToolBar()->isHidden());

    SetLevel(5);
    Settle(root.get());
    // At level 5 the margins and the title bar appear, and the title comes from the name the
    // component gives.
    EXPECT_EQ(left->contentsMargins(), QMargins(2, 2, 1, 1));
    EXPECT_FALSE(left->ToolBar()->isHidden());
    EXPECT_EQ(left->ToolBar()->Title(), QStringLiteral("Quotes table"));
    // Clicking the title bar focuses the left frame, not the right one.
    QTest::mouseClick(left->ToolBar(), Qt::LeftButton);
    ASSERT_TRUE(left->IsFocused());
    ASSERT_FALSE(right->IsFocused());
    const QImage focused = left->grab().toImage();
    const QImage other = right->grab().toImage();
    // The pixel at x = 1 lies inside the 2 pixel left margin. It shows the border color: orange on
    // the focused frame, grey on the other.
    EXPECT_EQ(QColor(focused.pixel(1, focused.height() / 2)), QColor(QStringLiteral("#f88d0d")));
    EXPECT_EQ(QColor(other.pixel(1, other.height() / 2)), QColor(QStringLiteral("#a5a5a5")));
}

// ---- main tab page --------------------------------------------------------------------------------

TEST_F(DesktopTest, HomePageHoldsTheTablesAndDealingAboveTheBottomFrame)
{
    // The page belongs to the module's main window, not to a page built by NewHomePage.
    auto* page = mainWindowOf(module)->GetMainTabPage();
    const intptr_t document = Open(QStringLiteral("level5.xml"));
    auto node = Root(document);
    // An empty "Level5Desktop" element is saved before the desktop loads. The load still builds
    // the default layout and sends no component a state load.
    std::unique_ptr<CXMLWorkData> sheets(node->GetChild("Level5Desktop", 1));
    sheets->Save();
    page->LoadDesktop(*node);
    RootCamomileSplitter* root = page->RootSplitter();
    ASSERT_NE(root, nullptr);
    CamomileWidget* tables = root->FindWidget(QStringLiteral("QuoteModernTable"));
    CamomileWidget* bottom = root->FindWidget(QStringLiteral("bottomFrameElement"));
    CamomileWidget* dealing = root->FindWidget(QStringLiteral("DealingModern"));
    ASSERT_TRUE(tables && bottom && dealing);
    auto* column = dynamic_cast<CamomileSplitter*>(root->widget(0));
    ASSERT_NE(column, nullptr);
    EXPECT_EQ(column->orientation(), Qt::Vertical);
    EXPECT_EQ(column->widget(1), bottom);
    auto* row = tables->GetParentSplitter();
    EXPECT_EQ(row->orientation(), Qt::Horizontal);
    EXPECT_EQ(row->widget(1), dealing);
    // Nothing of "Level5Desktop" reached the components.
    EXPECT_TRUE(Log().filter(QStringLiteral(" 3020 ")).isEmpty());

    // Saved, the page is one "RootCamomile" under "ComponentsPage" with the dealing component's
    // element; loaded into a new page, the dealing window restores its state.
    page->SaveDesktop(*node);
    const QByteArray xml = CloseAndRead(document, QStringLiteral("level5.xml"));
    // One RootCamomile and one dealing element, so nothing from "Level5Desktop" is written twice.
    EXPECT_EQ(xml.count("<RootCamomile"), 1);
    EXPECT_EQ(xml.count("FName=\"DealingModern\""), 1);
    ClearLog();
    // A second page loading that save must restore exactly the dealing and quote table components.
    // The chart gets no 3020.
    const std::unique_ptr<Gui::MainTabPage> ownedSecond = NewHomePage();
    Gui::MainTabPage& second = *ownedSecond;
    const intptr_t again = Open(QStringLiteral("level5.xml"));
    auto read = Root(again);
    second.LoadDesktop(*read);
    const QStringList log = Log();
    EXPECT_EQ(log.filter(QStringLiteral("DealingModern 3020")).size(), 1);
    EXPECT_EQ(log.filter(QStringLiteral("QuoteModernTable 3020")).size(), 1);
    EXPECT_TRUE(log.filter(QStringLiteral("Graphics Modern 3020")).isEmpty());
    CloseAndRead(again, QStringLiteral("level5.xml"));
}

TEST_F(DesktopTest, LogoutWhileTheWindowClosesBuildsNoLoginForm)
{
    Gui::MainWindow* window = mainWindowOf(module);
    // The exit goes ahead without its form.
    class AcceptingExit : public Gui::ExitConfirmation {
    public:
        // The confirmation always accepts, so closing the window needs no form.
        bool ConfirmExit(QWidget*, const QString&, const QString&, const QString&, const QString&) override { return true; }
    };
    window->GetExit().SetConfirmation(std::make_unique<AcceptingExit>());
    auto* page = window->GetMainTabPage();
    // Logged in, then out while the window is open: the desktop goes and the login form returns.
    window->OnLoginStateChanged(false, true, false, 4);
    page->RemoveLoginForm();
    page->ShowDesktop();
    ASSERT_NE(page->RootSplitter(), nullptr);
    window->OnLoginStateChanged(true, false, false, -1);
    flushDeletes();
    EXPECT_EQ(page->RootSplitter(), nullptr);
    EXPECT_NE(page->LoginForm(), nullptr);

    // Logged in again, then out from within the window's closing.
    window->OnLoginStateChanged(false, true, false, 4);
    page->RemoveLoginForm();
    page->ShowDesktop();
    flushDeletes();
    ASSERT_NE(page->RootSplitter(), nullptr);
    ASSERT_EQ(page->LoginForm(), nullptr);
    bool formDuringClose = true;
    // The core's closing handler logs out while the window closes. It records whether a login form
    // exists at that moment.
    bus.core[MSG_MAIN_WINDOW_CLOSING] = [&](intptr_t, intptr_t) {
        window->OnLoginStateChanged(true, false, false, -1);
        formDuringClose = page->LoginForm() != nullptr;
        return 0;
    };
    // The close goes ahead, and no login form is built either during it or after it.
    EXPECT_TRUE(window->close());
    flushDeletes();
    EXPECT_FALSE(formDuringClose);
    EXPECT_EQ(page->LoginForm(), nullptr);
    EXPECT_EQ(page->RootSplitter(), nullptr);
}


// ---- chart and news frame -------------------------------------------------------------------------

QStringList tabTexts(const QTabWidget& tabs)
{
    // The texts of all tabs in tab order, for comparing whole tab lists at once.
    QStringList texts;
    for (int i = 0; i < tabs.count(); ++i)
        texts << tabs.tabText(i);
    return texts;
}

intptr_t addressOf(const QWidget* widget)
{
    return reinterpret_cast<intptr_t>(widget);
}

TEST_F(FramesOverAHostTest, ChartAndNewsTabsFollowTheTraderLevel)
{
    // The tabs are built at level 1. GlobalLevelChanged(-1, -1) brings them to that level.
    SetLevel(1);
    MainGui::NativeFrameWidget tabs(frames);
    tabs.GlobalLevelChanged(-1, -1);
    QPointer<QWidget> chart = tabs.ChartPage();
    ASSERT_TRUE(chart);
    EXPECT_EQ(chart->objectName(), QStringLiteral("graphTabButton"));
    struct Step {
        int level;
        QStringList tabs;
        int news5003;
        int news5004;
    };
    // The news window is made once, on the first rise to level 2. It is kept through level 3 and
    // back at level 2, and given back on the fall to level 1.
    const Step steps[] = {
        {1, {QStringLiteral("Chart")}, 0, 0},
        {2, {QStringLiteral("Chart"), QStringLiteral("News")}, 1, 0},
        // Both pages stay: nothing is made again and the chart stays first.
        {3, {QStringLiteral("Chart"), QStringLiteral("News")}, 0, 0},
        {2, {QStringLiteral("Chart"), QStringLiteral("News")}, 0, 0},
        {1, {QStringLiteral("Chart")}, 0, 1},
    };
    // The key of the news window made at level 2 is kept across steps. The 5004 at level 1 is then
    // checked against it.
    intptr_t newsKey = 0;
    for (const Step& step : steps) {
        ClearLog();
        SetLevel(step.level);
        EXPECT_EQ(tabTexts(tabs), step.tabs) << step.level;
        const QStringList log = Log();
        EXPECT_EQ(log.filter(QStringLiteral("deDozeZazari 5003 ")).size(), step.news5003) << step.level;
        EXPECT_EQ(log.filter(QStringLiteral("deDozeZazari 5004 ")).size(), step.news5004) << step.level;
        // No step sends the chart's component any 500x line, and the chart page object stays the
        // same first tab.
        EXPECT_TRUE(log.filter(QStringLiteral("Graphics Modern 500")).isEmpty()) << step.level;
        EXPECT_EQ(tabs.ChartPage(), chart.data()) << step.level;
        EXPECT_EQ(tabs.ChartPageIndex(), 0) << step.level;
        if (step.news5003) {
            auto* news = dynamic_cast<Gui::SimpleModuleWidget*>(tabs.NewsPage());
            ASSERT_NE(news, nullptr);
            EXPECT_EQ(news->objectName(), QStringLiteral("newsTabButton"));
            newsKey = news->WindowKey();
            EXPECT_EQ(log.filter(QStringLiteral("deDozeZazari 5003 %1").arg(newsKey)).size(), 1);
        }
        if (step.news5004) {
            EXPECT_EQ(log.filter(QStringLiteral("deDozeZazari 5004 %1").arg(newsKey)).size(), 1);
            EXPECT_EQ(tabs.NewsPage(), nullptr);
        }
    }
}

TEST_F(DesktopTest, CornerButtonShowsOnlyOnTheChartTabAndExpandsTheBottomFrame)
{
    // Level 2 shows both the chart and the news tabs, so the bottom frame has two tabs.
    SetLevel(2);
    Gui::MainWindow* window = mainWindowOf(module);
    window->resize(1000, 700);
    window->show();
    auto* page = window->GetMainTabPage();
    page->RemoveLoginForm();
    page->ShowDesktop();
    flushDeletes();
    RootCamomileSplitter* root = page->RootSplitter();
    ASSERT_NE(root, nullptr);
    Settle(root);
    MainGui::NativeFrameWidget* tabs = page->BottomFrameWidget();
    ASSERT_NE(tabs, nullptr);
    ASSERT_EQ(tabs->count(), 2);
    QWidget* corner = tabs->cornerWidget(Qt::TopRightCorner);
    ASSERT_NE(corner, nullptr);
    auto* button = corner->findChild<QPushButton*>(QStringLiteral("maximizeButton"));
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->accessibleName(), QStringLiteral("Expand"));
    // Switching back and forth checks both directions: the corner shows on the chart tab (index 0)
    // only.
    for (int index : {0, 1, 0, 1, 0}) {
        tabs->setCurrentIndex(index);
        EXPECT_EQ(corner->isVisible(), index == 0) << index;
    }

    CamomileWidget* bottom = root->FindWidget(QStringLiteral("bottomFrameElement"));
    ASSERT_NE(bottom, nullptr);
    CamomileSplitter* column = bottom->GetParentSplitter();
    ASSERT_NE(column, nullptr);
    const QList<int> sizes = column->sizes();
    // The button maximizes the bottom frame: the root is hidden, the tabs stay shown, and the
    // button's name becomes "Hide".
    QTest::mouseClick(button, Qt::LeftButton);
    QCoreApplication::processEvents();
    EXPECT_EQ(page->MaximizedFrame(), bottom);
    EXPECT_FALSE(root->isVisible());
    EXPECT_TRUE(tabs->isVisible());
    EXPECT_EQ(button->accessibleName(), QStringLiteral("Hide"));
    // The frame's element is the maximized frame's content: tips still find the news tab.
    Gui::ElementGeometry where;
    // Element 10 is still found while the bottom frame is maximized.
    EXPECT_TRUE(page->GetElementRect(10, where));
    // A second click restores the frame to the same column at index 1, with the sizes recorded
    // before.
    QTest::mouseClick(button, Qt::LeftButton);
    Settle(root);
    EXPECT_EQ(page->MaximizedFrame(), nullptr);
    EXPECT_TRUE(root->isVisible());
    EXPECT_EQ(bottom->GetParentSplitter(), column);
    EXPECT_EQ(column->indexOf(bottom), 1);
    EXPECT_EQ(column->sizes(), sizes);

    // Outside a Camomile frame the button does nothing.
    MainGui::NativeFrameWidget loose(frames);
    loose.GlobalLevelChanged(-1, -1);
    loose.show();
    QCoreApplication::processEvents();
    auto* looseButton = loose.cornerWidget(Qt::TopRightCorner)->findChild<QPushButton*>(QStringLiteral("maximizeButton"));
    ASSERT_NE(looseButton, nullptr);
    QTest::mouseClick(looseButton, Qt::LeftButton);
    QTest::mouseClick(looseButton, Qt::LeftButton);
    EXPECT_EQ(page->MaximizedFrame(), nullptr);
    EXPECT_TRUE(root->isVisible());
    EXPECT_TRUE(loose.isVisible());
    window->hide();
}

TEST_F(DesktopTest, CornerWidgetIsAnnouncedToTheChartAndGivenOutOnRequest)
{
    SetLevel(2);
    ClearLog();
    // The address is kept outside the block so the 3598 sent when the tabs are destroyed can be
    // matched against it.
    intptr_t corner = 0;
    {
        MainGui::NativeFrameWidget tabs(frames);
        corner = addressOf(tabs.cornerWidget(Qt::TopRightCorner));
        ASSERT_NE(corner, 0);
        const QStringList log = Log();
        // Building the tabs sends the chart 3597 with the corner's address, and nothing with 3598
        // yet.
        EXPECT_EQ(log.filter(QStringLiteral(" 3597 ")), QStringList {QStringLiteral("Graphics Modern 3597 %1").arg(corner)});
        EXPECT_TRUE(log.filter(QStringLiteral(" 3598 ")).isEmpty());
    }
    const QStringList log = Log();
    EXPECT_EQ(log.filter(QStringLiteral(" 3598 ")), QStringList {QStringLiteral("Graphics Modern 3598 %1").arg(corner)});

    // Without a desktop there is no frame to give; with one, kind 1 gets its corner widget.
    auto* page = mainWindowOf(module)->GetMainTabPage();
    struct Case {
        bool desktop;
        int32_t kind;
        int answer;
        int32_t kindAfter;
        bool written;
    };
    // Every call leaves the kind at 0. Only a shown desktop with kind 1 answers 0 and writes the
    // corner's address. Any other case answers 1 and leaves the window field as it was.
    const Case cases[] = {
        {false, 1, 1, 0, false},
        {true, 1, 0, 1, true},
        {true, 2, 1, 0, false},
        {true, 0, 1, 0, false},
    };
    for (const Case& c : cases) {
        if (c.desktop && !page->RootSplitter()) {
            page->RemoveLoginForm();
            page->ShowDesktop();
            flushDeletes();
        }
        // {int32 kind; window at +4}, 12 bytes; a sentinel behind them stays.
        QByteArray record(16, '\x5a');
        std::memcpy(record.data(), &c.kind, 4);
        // A window value of 0x77 makes an untouched field recognizable.
        const intptr_t before = 0x77;
        std::memcpy(record.data() + 4, &before, 8);
        EXPECT_EQ(module.ReceiveMessage(0, bus::MSG_GET_COMPONENT_FRAME, reinterpret_cast<intptr_t>(record.data()), 0), c.answer)
            << c.kind;
        int32_t kind = -7;
        intptr_t window = 0;
        std::memcpy(&kind, record.data(), 4);
        std::memcpy(&window, record.data() + 4, 8);
        EXPECT_EQ(kind, c.kindAfter) << c.kind;
        const intptr_t expected = c.written ? addressOf(page->BottomFrameWidget()->cornerWidget(Qt::TopRightCorner)) : before;
        EXPECT_EQ(window, expected) << c.kind;
        EXPECT_EQ(record.mid(12), QByteArray(4, '\x5a')) << c.kind;
    }
}

TEST_F(DesktopTest, TabRectsNameTheTabBarOrTheCornerElement)
{
    SetLevel(2);
    auto* page = mainWindowOf(module)->GetMainTabPage();
    page->RemoveLoginForm();
    page->ShowDesktop();
    flushDeletes();
    MainGui::NativeFrameWidget* tabs = page->BottomFrameWidget();
    ASSERT_NE(tabs, nullptr);
    tabs->resize(800, 300);
    tabs->show();
    QCoreApplication::processEvents();
    QWidget* corner = tabs->cornerWidget(Qt::TopRightCorner);
    // A button named "autoScaleElement" inside the corner stands for a chart element that tips can
    // point at.
    auto* scale = new QPushButton(corner);
    scale->setObjectName(QStringLiteral("autoScaleElement"));
    // The sentinel is the preset owner, so an output left unchanged can be recognized.
    QWidget* sentinel = new QWidget(tabs);
    struct Case {
        QString name;
        bool found;
        QWidget* owner;
        int index;
    };
    // Tab buttons give the tab bar and their index. Corner elements give themselves with index -1
    // and a null rectangle. An unknown or empty name fails and leaves the output as it was.
    const Case cases[] = {
        {QStringLiteral("newsTabButton"), true, tabs->tabBar(), 1},
        {QStringLiteral("graphTabButton"), true, tabs->tabBar(), 0},
        {QStringLiteral("autoScaleElement"), true, scale, -1},
        {QStringLiteral("maximizeButton"), true, corner->findChild<QPushButton*>(QStringLiteral("maximizeButton")), -1},
        {QStringLiteral("noSuchElement"), false, sentinel, 5},
        {QString(), false, sentinel, 5},
    };
    for (const Case& c : cases) {
        // The output is preset with the sentinel, index 5 and the rectangle (1, 2, 3, 4).
        Gui::ElementGeometry out(sentinel, 5, QRect(1, 2, 3, 4));
        EXPECT_EQ(tabs->GetTabRect(c.name, out), c.found) << c.name.toStdString();
        EXPECT_EQ(out.Owner(), c.owner) << c.name.toStdString();
        EXPECT_EQ(out.Index(), c.index) << c.name.toStdString();
        if (!c.found)
            EXPECT_EQ(out.Rect(), QRect(1, 2, 3, 4)) << c.name.toStdString();
        else if (c.index == -1)
            EXPECT_TRUE(out.Rect().isNull()) << c.name.toStdString();
        else
            EXPECT_EQ(out.Rect(), tabs->tabBar()->tabRect(c.index)) << c.name.toStdString();
    }
    // Through the page's element codes: 10 is the news tab, 13 the corner's scale button, 14 nothing.
    Gui::ElementGeometry out;
    ASSERT_TRUE(page->GetElementRect(10, out));
    EXPECT_EQ(out.Owner(), tabs->tabBar());
    EXPECT_EQ(out.Index(), 1);
    EXPECT_FALSE(out.Rect().isEmpty());
    ASSERT_TRUE(page->GetElementRect(13, out));
    EXPECT_EQ(out.Owner(), scale);
    EXPECT_FALSE(page->GetElementRect(14, out));
    // A failing code leaves the output as the previous call filled it, so the owner is still the
    // scale button.
    EXPECT_FALSE(page->GetElementRect(-1, out));
    EXPECT_EQ(out.Owner(), scale);
}

TEST_F(DesktopTest, BottomFrameSavesTheNewsComponentOnceInItsFrame)
{
    SetLevel(2);
    auto* page = mainWindowOf(module)->GetMainTabPage();
    const intptr_t document = Open(QStringLiteral("bottom.xml"));
    auto node = Root(document);
    // The desktop is saved twice into the same node after loading. The news component must still
    // appear only once.
    page->LoadDesktop(*node);
    page->SaveDesktop(*node);
    page->SaveDesktop(*node);
    const QByteArray xml = CloseAndRead(document, QStringLiteral("bottom.xml"));
    EXPECT_EQ(xml.count("FName=\"deDozeZazari\""), 1) << xml.constData();
    // The news component restores its state from that element.
    ClearLog();
    // A second page loading that file gives the news component exactly one state load.
    const std::unique_ptr<Gui::MainTabPage> ownedSecond = NewHomePage();
    Gui::MainTabPage& second = *ownedSecond;
    const intptr_t again = Open(QStringLiteral("bottom.xml"));
    auto read = Root(again);
    second.LoadDesktop(*read);
    EXPECT_EQ(Log().filter(QStringLiteral("deDozeZazari 3020")).size(), 1);
    CloseAndRead(again, QStringLiteral("bottom.xml"));
}

// A splitter that saves like a frame: one attribute "Mark" in a "Leaf" element.
class MarkWidget : public QWidget, public Gui::ISerializableComponent {
public:
    explicit MarkWidget(const QString& mark) : m_mark(mark) {}
    void Save(CXMLWorkData* node) override
    {
        // GetChild with 1 creates the Leaf element or reuses it. Saving twice into one node
        // therefore keeps a single Leaf.
        std::unique_ptr<CXMLWorkData> leaf(node->GetChild("Leaf", 1));
        leaf->SetAttribute("Mark", m_mark);
        leaf->Save();
    }
    void Load(CXMLWorkData* node) override
    {
        // The node is read first, so the Leaf looked up reflects what the file holds.
        node->Load();
        std::unique_ptr<CXMLWorkData> leaf(node->FindFirstChild("Leaf"));
        // Without a Leaf element, loaded stays empty. The later check relies on this to show that
        // nothing was loaded.
        if (leaf) {
            leaf->Load();
            loaded = leaf->GetAttribute("Mark");
        }
    }
    QString loaded;

private:
    QString m_mark;
};

struct SplitterPair {
    std::unique_ptr<Gui::MainWindowSplitter> outer;
    Gui::MainWindowSplitter* inner;
    MarkWidget* left;
    MarkWidget* innerLeaf;
};

SplitterPair makePair()
{
    SplitterPair pair;
    const QPixmap image(4, 4);
    // The outer splitter is horizontal, with a MarkWidget first and a vertical inner splitter
    // second. The inner one holds a MarkWidget and a plain widget that saves nothing.
    pair.outer = std::make_unique<Gui::MainWindowSplitter>(image, image, Qt::Horizontal);
    pair.left = new MarkWidget(QStringLiteral("left"));
    pair.outer->addWidget(pair.left);
    pair.inner = new Gui::MainWindowSplitter(image, image, Qt::Vertical);
    pair.outer->addWidget(pair.inner);
    pair.innerLeaf = new MarkWidget(QStringLiteral("inner"));
    pair.inner->addWidget(pair.innerLeaf);
    pair.inner->addWidget(new QWidget);
    return pair;
}

TEST_F(DesktopTest, NestedMainWindowSplittersFindTheirElementsAgain)
{
    const intptr_t document = Open(QStringLiteral("splitters.xml"));
    auto node = Root(document);
    {
        SplitterPair pair = makePair();
        pair.outer->resize(600, 400);
        pair.outer->show();
        QCoreApplication::processEvents();
        // The sizes are set after the splitters are shown and laid out, so they are applied and
        // saved.
        pair.outer->setSizes({200, 400});
        pair.inner->setSizes({100, 300});
        pair.outer->Save(node.get());
        // Saved twice into the same node: the same elements are used again.
        pair.outer->Save(node.get());
    }
    node->Load();
    // The outer splitter's orientation is written on the node it saves into.
    EXPECT_EQ(node->GetAttribute("orientation"), QStringLiteral("horizontal"));
    std::unique_ptr<CXMLWorkData> outerElement(node->FindFirstChild("Splitter"));
    ASSERT_NE(outerElement, nullptr);
    // A single Splitter child element, even after two saves into the same node.
    EXPECT_EQ(node->FindNextChild(), nullptr);
    outerElement->Load();
    EXPECT_EQ(outerElement->GetIntAttribute("Count", -1), 1);
    EXPECT_EQ(outerElement->GetIntAttribute("Index", -1), 0);
    // The inner splitter's sizes live in the outer one's element.
    EXPECT_EQ(outerElement->GetAttribute("orientation"), QStringLiteral("vertical"));
    const QString innerSizes = outerElement->GetAttribute("sizes");
    EXPECT_FALSE(innerSizes.isEmpty());
    std::unique_ptr<CXMLWorkData> innerElement(outerElement->FindFirstChild("Splitter"));
    ASSERT_NE(innerElement, nullptr);
    innerElement->Load();
    EXPECT_EQ(innerElement->GetIntAttribute("Count", -1), 2);
    EXPECT_EQ(innerElement->GetIntAttribute("Index", -1), 1);

    SplitterPair fresh = makePair();
    // The fresh inner splitter is turned horizontal first, so loading can be seen to bring back
    // the stored vertical orientation.
    fresh.inner->setOrientation(Qt::Horizontal);
    fresh.outer->Load(node.get());
    EXPECT_EQ(fresh.left->loaded, QStringLiteral("left"));
    EXPECT_EQ(fresh.innerLeaf->loaded, QStringLiteral("inner"));
    EXPECT_EQ(fresh.inner->orientation(), Qt::Vertical);
    QStringList pending;
    // The fresh splitters were never shown, so the loaded sizes stay pending. Joined by blanks
    // they must equal the stored attribute.
    for (int size : fresh.inner->GetSizes())
        pending << QString::number(size);
    EXPECT_EQ(pending.join(QLatin1Char(' ')), innerSizes);
    EXPECT_EQ(fresh.inner->GetSizes().size(), 2);

    // Without its element a splitter loads nothing and keeps its state.
    std::unique_ptr<CXMLWorkData> elsewhere(node->GetChild("Elsewhere", 1));
    SplitterPair untouched = makePair();
    // Loading from an element without a Splitter changes nothing: no mark is read, no sizes are
    // pending, and the orientation stays horizontal.
    untouched.outer->Load(elsewhere.get());
    EXPECT_TRUE(untouched.left->loaded.isEmpty());
    EXPECT_TRUE(untouched.outer->GetSizes().isEmpty());
    EXPECT_EQ(untouched.outer->orientation(), Qt::Horizontal);
    CloseAndRead(document, QStringLiteral("splitters.xml"));
}

} // namespace
