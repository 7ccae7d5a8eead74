// The component desktop: frame hosts against the stand-in components' frame responder, the
// Camomile tree with its document kept by the core's document service, the frames and the main
// tab page. The stand-in log ("<name> <id> <key>") shows what each component received.
#include "CoreDocuments.h"
#include "FakeBus.h"
#include "WindowComponents.h"

#include "brisolt/camomile/CamomileSplitter.h"
#include "brisolt/camomile/CamomileWidget.h"
#include "brisolt/forms/FormDialogs.h"
#include "brisolt/camomile/CamomileNavigator.h"
#include "brisolt/forms/RenameDlg.h"
#include "brisolt/frames/GraphFrameWidget.h"
#include "common_data/GuiControls/TabWidget.h"
#include "brisolt/frames/GraphWithNewsFrameWidget.h"
#include "brisolt/frames/MainTabPage.h"
#include "brisolt/frames/MainWindowSplitter.h"
#include "brisolt/frames/NativeFrameWidget.h"
#include "brisolt/frames/ModuleWidget.h"
#include "brisolt/window/MainWindow.h"
#include "common_data/CoreDataMessages.h"
#include "common_data/CoreMessages.h"
#include "common_data/FrameMessages.h"
#include "common_data/Instruments.h"
#include "common_data/Levels/Levels.h"
#include "common_data/SharedHelpers.h"
#include "common_data/WrapperMessages.h"
#include "common_data/workdata/XMLWorkData.h"
#include "stand_ins/frames/FrameResponder.h"
#include "terminal/core/Core.h"
#include "terminal/docs/CoreServices.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPushButton>
#include <QSet>
#include <QSignalSpy>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>
#include <QDebug>
#include <QLineEdit>
#include <QTimer>
#include <QToolButton>
#include <QApplication>
#include <QDialogButtonBox>
#include <QLabel>
#include <QTabWidget>
#include <QXmlStreamReader>

#include <cstring>
#include <map>
#include <set>
#include <memory>

namespace {

using Camomile::CamomileSplitter;
using Camomile::CamomileWidget;
using Camomile::EmptyCamomileWidget;
using Camomile::RootCamomileSplitter;

// The component side of the bus: a module whose frame responder answers the window components.

constexpr intptr_t kChart = 0x7102;
constexpr intptr_t kQuotes = 0x7106;
constexpr intptr_t kNewsViewer = 0x7107;
constexpr intptr_t kQuoteTable = 0x7101;
constexpr intptr_t kDealingWindow = 0x7104;
constexpr intptr_t kTradeTable = 0x7105;

// The attributes of every "Component" element of a saved document in document order, each as
// "name=value" in name order joined by blanks (the writer keeps a blank of a value as "&nbsp;").
QStringList savedComponents(const QByteArray& xml)
{
    QStringList found;
    QXmlStreamReader reader(xml);
    while (!reader.atEnd())
        if (reader.readNext() == QXmlStreamReader::StartElement && reader.name() == u"Component") {
            QStringList attributes;
            for (const QXmlStreamAttribute& attribute : reader.attributes())
                attributes << attribute.name().toString() + QLatin1Char('=')
                                  + attribute.value().toString().replace(QStringLiteral("&nbsp;"), QStringLiteral(" "));
            attributes.sort();
            found << attributes.join(QLatin1Char(' '));
        }
    return found;
}

void flushDeletes()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

class DesktopTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ensureApplication();
        ASSERT_TRUE(tmp.isValid());
        qputenv("QUILL_STANDIN_FRAMES_LOG", LogPath().toLocal8Bit());
        // The documents live in the core's document service.
        ASSERT_TRUE(startCoreDocuments(tmp, core, services, bus));
        bus.core[MSG_FIND_COMPONENTS] = [this](intptr_t first, intptr_t) {
            return wintest::findComponent(first, false, [this](intptr_t handle) { return missing.count(handle) != 0; });
        };
        bus.core[MSG_GET_COMPONENT_ID] = [](intptr_t handle, intptr_t second) { return wintest::componentIdOf(handle, second); };
        bus.others = [this](intptr_t target, int id, intptr_t first, intptr_t second) {
            int answer = -1;
            return responder && responder->Handle(target, id, first, second, answer) ? answer : -1;
        };
        module.FillModuleInfo();
        bus.dealingFound = true;
        bus.Attach(module);
        components.Attach(module.GetCallback(), FakeBus::kCore, 0x2100);
        responder = wintest::windowComponentsResponder(components);
        module.ReceiveMessage(0, MSG_REGISTER_COMPONENTS, 0, 0);
        module.ReceiveMessage(0, MSG_START, 0, 0);
        ASSERT_EQ(module.ReceiveMessage(0, MSG_CREATE_MAIN_WINDOW, 0, 0), 0);
        SetLevel(4);
    }

    void TearDown() override
    {
        Gui::setModalHook({});
        flushDeletes();
        module.ReceiveMessage(0, MSG_STOP, 0, 0);
        flushDeletes();
        responder.reset();
        services.reset();
        core.reset();
    }

    void SetLevel(int level)
    {
        if (auto levels = module.GetLevelsManager())
            levels->SetLevel(level);
    }

    QString LogPath() const { return tmp.filePath(QStringLiteral("frames.log")); }
    QStringList Log() const
    {
        QFile file(LogPath());
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }
    void ClearLog() const { QFile::remove(LogPath()); }

    intptr_t Open(const QString& name)
    {
        XmlOpenRequest request {};
        copyQStringToUtf16Bounded(request.path, 255, tmp.filePath(name));
        request.document = -1;
        EXPECT_EQ(coreModuleCallback(core->Handle(), MSG_OPEN_XML_DOCUMENT, reinterpret_cast<intptr_t>(&request), 0), 0);
        return request.document;
    }
    std::unique_ptr<CXMLWorkData> Root(intptr_t document)
    {
        return std::make_unique<CXMLWorkData>(FakeBus::kCore, document, "MainWindow", module.GetCallback());
    }
    QByteArray CloseAndRead(intptr_t document, const QString& name)
    {
        coreModuleCallback(core->Handle(), MSG_CLOSE_XML_DOCUMENT, document, 0);
        QFile file(tmp.filePath(name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // A frame around a plain host of the component, for the root.
    CamomileWidget* Frame(intptr_t handle, RootCamomileSplitter* root, const QString& name = QString())
    {
        return new CamomileWidget(new Gui::SimpleModuleWidget(handle), root, name);
    }
    std::unique_ptr<RootCamomileSplitter> ShownRoot(int width = 800, int height = 600)
    {
        auto root = std::make_unique<RootCamomileSplitter>(nullptr);
        root->resize(width, height);
        root->show();
        return root;
    }
    static void Settle(QWidget* widget)
    {
        widget->show();
        QCoreApplication::processEvents();
        if (auto* splitter = dynamic_cast<Gui::Splitter*>(widget))
            splitter->UpdateSizes();
        for (auto* child : widget->findChildren<Gui::Splitter*>())
            child->UpdateSizes();
        QCoreApplication::processEvents();
    }

    QTemporaryDir tmp;
    std::unique_ptr<CCore> core;
    std::shared_ptr<CoreDocumentServices> services;
    FakeBus bus;
    Brisolt module;
    wintest::ComponentsModule components;
    std::unique_ptr<standin::FrameResponder> responder;
    std::set<intptr_t> missing;
};

// ---- hosts ----------------------------------------------------------------------------------------

TEST_F(DesktopTest, HostAsksForItsWindowNamesItAndGivesItBackBeforeItsChildrenGo)
{
    auto* host = new Gui::SimpleModuleWidget(kQuoteTable);
    const intptr_t key = host->WindowKey();
    ASSERT_NE(key, 0);
    EXPECT_EQ(host->windowTitle(), QStringLiteral("QuoteModernTable"));
    // The component's label sits inside the host until 5004.
    QPointer<QWidget> label = host->findChild<QWidget*>(QStringLiteral("QuoteModernTable"));
    ASSERT_TRUE(label);
    host->resize(300, 200);
    host->show();
    QCoreApplication::processEvents();
    const qsizetype resizesBefore = Log().filter(QStringLiteral(" 5005 ")).size();
    host->resize(320, 210);
    QCoreApplication::processEvents();
    host->resize(330, 220);
    QCoreApplication::processEvents();
    EXPECT_EQ(Log().filter(QStringLiteral(" 5005 ")).size(), resizesBefore + 2);
    delete host;
    EXPECT_FALSE(label);
    const QStringList log = Log();
    ASSERT_GE(log.size(), 3);
    EXPECT_EQ(log[0], QStringLiteral("QuoteModernTable 5003 %1").arg(key));
    EXPECT_EQ(log[1], QStringLiteral("QuoteModernTable 5022 0"));
    EXPECT_EQ(log.last(), QStringLiteral("QuoteModernTable 5004 %1").arg(key));
    EXPECT_EQ(log.filter(QStringLiteral(" 5004 ")).size(), 1);
    EXPECT_EQ(responder->WindowCount(), 0);
}

TEST_F(DesktopTest, TheHostsHeaderShowsInItsFramesTitleBar)
{
    // Frames have their title bar at level 5.
    SetLevel(5);
    RootCamomileSplitter window(nullptr);
    window.resize(400, 300);
    auto* host = new Gui::SimpleModuleWidget(kQuoteTable);
    QWidget* header = host->InnerWidget();
    ASSERT_NE(header, nullptr);
    // Controls a component puts into its header appear in the title bar.
    auto* control = new QPushButton(QStringLiteral("Mine"), header);
    auto* frame = new CamomileWidget(host, &window, QStringLiteral("QuoteModernTable"));
    window.addWidget(frame);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_TRUE(frame->isAncestorOf(header));
    EXPECT_TRUE(header->isVisible());
    EXPECT_TRUE(control->isVisible());
    // Back with its host, hidden, once the frame lets it go.
    QPointer<QWidget> kept = header;
    delete frame;
    flushDeletes();
    EXPECT_FALSE(kept);
}

TEST_F(DesktopTest, HostOfAnAbsentComponentStaysEmptyAndAsksNoName)
{
    bus.sent.clear();
    {
        Gui::SimpleModuleWidget host(0);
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
    const intptr_t document = Open(QStringLiteral("save.xml"));
    auto root = Root(document);
    std::unique_ptr<CXMLWorkData> other(root->GetChild("Component", 1));
    other->SetModuleIdentity(kTradeTable);
    other->SetAttribute("Kept", "yes");
    other->Save();
    Gui::SimpleModuleWidget host(kQuoteTable);
    host.Save(root.get());
    host.Save(root.get());
    root->Load();
    int components = 0;
    for (const auto& entry : root->ChildEntries())
        components += entry.name == QLatin1String("Component");
    EXPECT_EQ(components, 2);
    std::unique_ptr<CXMLWorkData> first(root->FindFirstChild("Component"));
    EXPECT_EQ(first->GetAttribute("FName"), QStringLiteral("TradeTable"));
    EXPECT_EQ(first->GetAttribute("Kept"), QStringLiteral("yes"));
    std::unique_ptr<CXMLWorkData> second(root->FindNextChild());
    EXPECT_EQ(second->GetAttribute("FName"), QStringLiteral("QuoteModernTable"));
    EXPECT_EQ(second->GetAttribute("StandIn"), QStringLiteral("QuoteModernTable"));
    EXPECT_EQ(Log().filter(QStringLiteral(" 3021 ")).size(), 2);

    // Loading from a node with no element of this component asks nothing.
    ClearLog();
    std::unique_ptr<CXMLWorkData> empty(root->GetChild("Elsewhere", 1));
    host.Load(empty.get());
    EXPECT_TRUE(Log().filter(QStringLiteral(" 3020 ")).isEmpty());
    host.Load(root.get());
    EXPECT_EQ(Log().filter(QStringLiteral("QuoteModernTable 3020 %1 QuoteModernTable").arg(host.WindowKey())).size(), 1);
    CloseAndRead(document, QStringLiteral("save.xml"));
}

// ---- tree -----------------------------------------------------------------------------------------

TEST_F(DesktopTest, SplittingVerticallyBeforeAFrameHalvesItsPlaceAndKeepsTheOuterSizes)
{
    auto root = ShownRoot();
    CamomileWidget* left = Frame(kQuoteTable, root.get(), QStringLiteral("left"));
    CamomileWidget* right = Frame(kDealingWindow, root.get(), QStringLiteral("right"));
    root->AddPair(left, right, Qt::Horizontal);
    auto* row = dynamic_cast<CamomileSplitter*>(root->widget(0));
    ASSERT_NE(row, nullptr);
    row->setSizes({300, 500});
    Settle(root.get());
    const QList<int> outer = row->sizes();
    const int height = right->height();

    CamomileWidget* added = Frame(kTradeTable, root.get(), QStringLiteral("added"));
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
    EXPECT_EQ(halves[0] + halves[1] + column->handle(1)->height(), height);
    EXPECT_EQ(root->GetFrameCount(), 3);
    // Not a child of the splitter, or an orientation other than 1 or 2: nothing changes.
    EXPECT_FALSE(row->Split(added, new QWidget, Qt::Horizontal, 1));
    Camomile::insertBeside(left, Frame(kTradeTable, root.get()), 0, 1);
    flushDeletes();
    EXPECT_EQ(root->GetFrameCount(), 3);
}

TEST_F(DesktopTest, ClosingAFrameCollapsesItsSplitterOrLeavesAnEmptyFrame)
{
    auto root = ShownRoot();
    CamomileWidget* tables = Frame(kQuoteTable, root.get(), QStringLiteral("tables"));
    CamomileWidget* dealing = Frame(kDealingWindow, root.get(), QStringLiteral("dealing"));
    CamomileWidget* trade = Frame(kTradeTable, root.get(), QStringLiteral("trade"));
    root->AddPair(tables, dealing, Qt::Vertical);
    Camomile::insertBeside(dealing, trade, Qt::Horizontal, 1);
    auto* column = dynamic_cast<CamomileSplitter*>(root->widget(0));
    ASSERT_NE(column, nullptr);
    Settle(root.get());
    const QList<int> sizes = column->sizes();
    trade->Activate();
    ASSERT_TRUE(trade->IsFocused());

    // The closed frame had the mark: the survivor takes the pair's place and the mark.
    auto* pair = trade->GetParentSplitter();
    pair->RemoveFrame(trade, false);
    flushDeletes();
    EXPECT_EQ(column->widget(1), dealing);
    EXPECT_EQ(column->sizes(), sizes);
    EXPECT_TRUE(dealing->IsFocused());
    EXPECT_FALSE(tables->IsFocused());
    EXPECT_EQ(Log().filter(QStringLiteral("TradeTable 5004")).size(), 1);

    column->RemoveFrame(tables, false);
    flushDeletes();
    ASSERT_EQ(root->count(), 1);
    EXPECT_EQ(root->widget(0), dealing);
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
    CamomileSplitter* lone = CamomileSplitter::Create(Qt::Vertical, nullptr);
    CamomileWidget* only = Frame(kQuoteTable, other.get(), QStringLiteral("only"));
    lone->addWidget(only);
    other->addWidget(lone);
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
    Camomile::insertBeside(dealing, new EmptyCamomileWidget(first.get()), Qt::Vertical, 1);
    Settle(first.get());

    std::map<int, QByteArray> saved;
    std::unique_ptr<RootCamomileSplitter> current = std::move(first);
    for (int round = 0; round < 3; ++round) {
        const QString name = QStringLiteral("sheet%1.xml").arg(round);
        const intptr_t document = Open(name);
        auto node = Root(document);
        current->Save(node.get());
        saved[round] = CloseAndRead(document, name);
        ASSERT_FALSE(saved[round].isEmpty());

        const intptr_t again = Open(name);
        auto readNode = Root(again);
        std::unique_ptr<CXMLWorkData> sheet(Gui::findChildNode(*readNode, "RootCamomile"));
        ASSERT_TRUE(sheet);
        current = ShownRoot();
        current->Load(sheet.get());
        Settle(current.get());
        CloseAndRead(again, name);
        EXPECT_EQ(current->windowTitle(), QStringLiteral("Desk"));
    }
    EXPECT_EQ(saved[0], saved[1]) << saved[0].constData() << "\n" << saved[1].constData();
    EXPECT_EQ(saved[1], saved[2]);
    EXPECT_TRUE(saved[2].contains("FName=\"DealingModern\"")) << saved[2].constData();
    CamomileWidget* dealingAgain = current->FindWidget(QStringLiteral("DealingModern"));
    ASSERT_NE(dealingAgain, nullptr);
    EXPECT_NE(dynamic_cast<Gui::SimpleModuleWidget*>(dealingAgain->Content()), nullptr);
    // The dealing window restored its state from its element.
    EXPECT_FALSE(Log().filter(QStringLiteral("DealingModern 3020")).isEmpty());
}

TEST_F(DesktopTest, StoredSheetsLoadWithTheirDefaultsAndDropWhatCannotBeHosted)
{
    struct Case {
        const char* how;
        const char* xml;
        QString title;
        int frames;
        Qt::Orientation inner;
    };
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
    int n = 0;
    for (const Case& test : cases) {
        const QString name = QStringLiteral("stored%1.xml").arg(n++);
        QFile file(tmp.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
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
        QFile file(tmp.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("<?xml version=\"1.0\" encoding=\"UTF-8\"?><MainWindow><RootCamomile TabName=\"Trades\">"
                   "<CamomileWidget Index=\"0\"><Component FInterface=\"Windowcomponent\" FProvider=\"QUILLMAR\" "
                   "FName=\"TradeTable\" StandIn=\"TradeTable\"/></CamomileWidget></RootCamomile></MainWindow>");
    }
    for (int login = 0; login < 2; ++login) {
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
        EXPECT_EQ(host->GetModuleHandle(), kTradeTable) << login;
        // The component got its window and restored its state from the stored element.
        const QStringList log = Log();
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
        EXPECT_EQ(saved.count("<CamomileWidget"), 1) << saved.constData();
        EXPECT_EQ(savedComponents(saved),
                  QStringList {QStringLiteral("FInterface=Windowcomponent FName=TradeTable FProvider=QUILLMAR StandIn=TradeTable")})
            << saved.constData();
    }
}

// ---- frames ---------------------------------------------------------------------------------------

TEST_F(DesktopTest, MaximizingAndRestoringKeepsTheSizesAndTheIndex)
{
    Gui::MainTabPage page;
    page.resize(900, 600);
    page.show();
    page.ShowDesktop();
    Settle(&page);
    RootCamomileSplitter* root = page.RootSplitter();
    ASSERT_NE(root, nullptr);
    CamomileWidget* dealing = root->FindWidget(QStringLiteral("DealingModern"));
    ASSERT_NE(dealing, nullptr);
    CamomileSplitter* row = dealing->GetParentSplitter();
    page.resize(page.width() - row->width() + 800 + row->handle(1)->width(), 600);
    Settle(&page);
    row->setSizes({300, 500});
    Settle(&page);
    ASSERT_EQ(row->sizes(), (QList<int> {300, 500}));

    dealing->OnMaximizeWindow();
    Settle(&page);
    EXPECT_TRUE(dealing->IsMaximized());
    EXPECT_EQ(page.MaximizedFrame(), dealing);
    EXPECT_TRUE(root->isHidden());
    EXPECT_EQ(root->FindWidget(QStringLiteral("DealingModern")), dealing); // through its stub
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
    const char* xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><MainWindow><RootCamomile TabName=\"Max\">"
                      "<CamomileSplitter orientation=\"horizontal\" sizes=\"300 500\">"
                      "<CamomileWidget Index=\"0\"><Component FInterface=\"Windowcomponent\" FProvider=\"QUILLMAR\" FName=\"QuoteModernTable\"/></CamomileWidget>"
                      "<CamomileWidget Index=\"1\" Maximized=\"1\"><Component FInterface=\"Windowcomponent\" FProvider=\"QUILLMAR\" FName=\"DealingModern\"/></CamomileWidget>"
                      "</CamomileSplitter></RootCamomile></MainWindow>";
    QFile file(tmp.filePath(QStringLiteral("max.xml")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(xml);
    file.close();
    SetLevel(5);
    Gui::MainTabPage page;
    page.resize(900, 600);
    page.show();
    page.ShowDesktop();
    Settle(&page);
    const intptr_t document = Open(QStringLiteral("max.xml"));
    auto node = Root(document);
    std::unique_ptr<CXMLWorkData> sheet(Gui::findChildNode(*node, "RootCamomile"));
    ASSERT_TRUE(sheet);
    // A sheet loaded but never shown: its stored sizes are the ones to restore.
    auto* root = new RootCamomileSplitter(&page);
    root->hide();
    root->Load(sheet.get());
    CamomileWidget* dealing = root->FindWidget(QStringLiteral("DealingModern"));
    ASSERT_NE(dealing, nullptr);
    root->ApplyMaximized();
    EXPECT_TRUE(dealing->IsMaximized());
    EXPECT_TRUE(dealing->ToolBar()->MaximizeButton()->isChecked());
    CloseAndRead(document, QStringLiteral("max.xml"));

    // Entering the adding-component mode unchecks the button: the frame is back at its index
    // with the stored sizes.
    module.GetMainWindow()->StartAddingComponent(kTradeTable);
    module.GetMainWindow()->CancelAddingComponent();
    EXPECT_FALSE(dealing->IsMaximized());
    CamomileSplitter* row = dealing->GetParentSplitter();
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->indexOf(dealing), 1);
    // Shown again, the sheet's splitter has the stored proportions (still pending or applied).
    Settle(&page);
    const QList<int> sizes = row->GetSizes().isEmpty() ? row->sizes() : row->GetSizes();
    ASSERT_EQ(sizes.size(), 2);
    EXPECT_NEAR(sizes[0] * 500.0 / sizes[1], 300.0, 6.0) << sizes[0] << " " << sizes[1];
    delete root;
}

TEST_F(DesktopTest, EmptyFramesShowTheirHintOnlyWhenLargeEnoughAndNearTheRoot)
{
    struct Case {
        int depth;
        bool large;
        bool hint;
    };
    const Case cases[] = {{0, true, true}, {2, true, true}, {3, true, false}, {0, false, false}};
    for (const Case& test : cases) {
        auto root = ShownRoot(test.large ? 1200 : 150, test.large ? 900 : 120);
        auto* empty = new EmptyCamomileWidget(root.get());
        root->addWidget(empty);
        // The hint rule for an empty frame that many splitter levels below the root.
        Settle(root.get());
        root->UpdateEmptyHints(test.depth);
        EXPECT_EQ(empty->HintVisible(), test.hint)
            << test.depth << " " << test.large << " " << empty->width() << "x" << empty->height() << " of "
            << empty->MinimumHintSize().width() << "x" << empty->MinimumHintSize().height();
        // A shown hint has room for every wrapped line of its text.
        auto* text = empty->findChild<QLabel*>(QStringLiteral("emptyCamomileText"));
        ASSERT_NE(text, nullptr);
        QCoreApplication::processEvents();
        if (test.hint) {
            EXPECT_GE(text->height(), text->heightForWidth(text->width())) << test.depth;
        }
    }
}

TEST_F(DesktopTest, AnsweringNoToTheCloseQuestionChangesNothing)
{
    SetLevel(5);
    auto root = ShownRoot();
    CamomileWidget* left = Frame(kQuoteTable, root.get(), QStringLiteral("left"));
    CamomileWidget* right = Frame(kDealingWindow, root.get(), QStringLiteral("right"));
    root->AddPair(left, right, Qt::Horizontal);
    Settle(root.get());
    int asked = 0;
    for (const char* answer : {"CloseForm", "Apply"}) {
        Gui::setModalHook([&asked, answer](Gui::QmlFormDialog& dialog) {
            ++asked;
            QMetaObject::invokeMethod(dialog.Form(), answer);
        });
        ASSERT_NE(right->ToolBar(), nullptr);
        right->ToolBar()->CloseButton()->click();
        flushDeletes();
        if (QByteArray(answer) == "CloseForm") {
            EXPECT_EQ(root->GetFrameCount(), 2);
            EXPECT_EQ(right->GetParentSplitter()->indexOf(right), 1);
        }
    }
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(root->GetFrameCount(), 1);
    EXPECT_EQ(root->widget(0), left);
}

TEST_F(DesktopTest, AtLevelFiveFramesHaveMarginsAndAFocusBorder)
{
    auto root = ShownRoot(600, 300);
    CamomileWidget* left = Frame(kQuoteTable, root.get(), QStringLiteral("left"));
    CamomileWidget* right = Frame(kDealingWindow, root.get(), QStringLiteral("right"));
    root->AddPair(left, right, Qt::Horizontal);
    Settle(root.get());
    EXPECT_EQ(left->contentsMargins(), QMargins(0, 0, 0, 0));
    EXPECT_TRUE(left->ToolBar()->isHidden());

    SetLevel(5);
    Settle(root.get());
    EXPECT_EQ(left->contentsMargins(), QMargins(2, 2, 1, 1));
    EXPECT_FALSE(left->ToolBar()->isHidden());
    EXPECT_EQ(left->ToolBar()->Title(), QStringLiteral("QuoteModernTable"));
    QTest::mouseClick(left->ToolBar(), Qt::LeftButton);
    ASSERT_TRUE(left->IsFocused());
    ASSERT_FALSE(right->IsFocused());
    const QImage focused = left->grab().toImage();
    const QImage other = right->grab().toImage();
    EXPECT_EQ(QColor(focused.pixel(1, focused.height() / 2)), QColor(QStringLiteral("#f88d0d")));
    EXPECT_EQ(QColor(other.pixel(1, other.height() / 2)), QColor(QStringLiteral("#a5a5a5")));
}

// ---- main tab page --------------------------------------------------------------------------------

TEST_F(DesktopTest, HomePageHoldsTheTablesAndDealingAboveTheBottomFrame)
{
    auto* page = module.GetMainWindow()->GetMainTabPage();
    const intptr_t document = Open(QStringLiteral("level5.xml"));
    auto node = Root(document);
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
    EXPECT_EQ(xml.count("<RootCamomile"), 1);
    EXPECT_EQ(xml.count("FName=\"DealingModern\""), 1);
    ClearLog();
    Gui::MainTabPage second;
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
    Gui::MainWindow* window = module.GetMainWindow();
    // The exit goes ahead without its form.
    class AcceptingExit : public Gui::ExitConfirmation {
    public:
        bool ConfirmExit(QWidget*, const QString&, const QString&, const QString&) override { return true; }
    };
    window->SetExitConfirmation(std::make_unique<AcceptingExit>());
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
    bus.core[MSG_MAIN_WINDOW_CLOSING] = [&](intptr_t, intptr_t) {
        window->OnLoginStateChanged(true, false, false, -1);
        formDuringClose = page->LoginForm() != nullptr;
        return 0;
    };
    EXPECT_TRUE(window->close());
    flushDeletes();
    EXPECT_FALSE(formDuringClose);
    EXPECT_EQ(page->LoginForm(), nullptr);
    EXPECT_EQ(page->RootSplitter(), nullptr);
}


// ---- chart and news frame -------------------------------------------------------------------------

QStringList tabTexts(const QTabWidget& tabs)
{
    QStringList texts;
    for (int i = 0; i < tabs.count(); ++i)
        texts << tabs.tabText(i);
    return texts;
}

intptr_t addressOf(const QWidget* widget)
{
    return reinterpret_cast<intptr_t>(widget);
}

TEST_F(DesktopTest, ChartAndNewsTabsFollowTheTraderLevel)
{
    SetLevel(1);
    MainGui::NativeFrameWidget tabs;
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
    const Step steps[] = {
        {1, {QStringLiteral("Chart")}, 0, 0},
        {2, {QStringLiteral("Chart"), QStringLiteral("News")}, 1, 0},
        // Both pages stay: nothing is made again and the chart stays first.
        {3, {QStringLiteral("Chart"), QStringLiteral("News")}, 0, 0},
        {2, {QStringLiteral("Chart"), QStringLiteral("News")}, 0, 0},
        {1, {QStringLiteral("Chart")}, 0, 1},
    };
    intptr_t newsKey = 0;
    for (const Step& step : steps) {
        ClearLog();
        SetLevel(step.level);
        EXPECT_EQ(tabTexts(tabs), step.tabs) << step.level;
        const QStringList log = Log();
        EXPECT_EQ(log.filter(QStringLiteral("deDozeZazari 5003 ")).size(), step.news5003) << step.level;
        EXPECT_EQ(log.filter(QStringLiteral("deDozeZazari 5004 ")).size(), step.news5004) << step.level;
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
    SetLevel(2);
    Gui::MainWindow* window = module.GetMainWindow();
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
    for (int index : {0, 1, 0, 1, 0}) {
        tabs->setCurrentIndex(index);
        EXPECT_EQ(corner->isVisible(), index == 0) << index;
    }

    CamomileWidget* bottom = root->FindWidget(QStringLiteral("bottomFrameElement"));
    ASSERT_NE(bottom, nullptr);
    CamomileSplitter* column = bottom->GetParentSplitter();
    ASSERT_NE(column, nullptr);
    const QList<int> sizes = column->sizes();
    QTest::mouseClick(button, Qt::LeftButton);
    QCoreApplication::processEvents();
    EXPECT_EQ(page->MaximizedFrame(), bottom);
    EXPECT_FALSE(root->isVisible());
    EXPECT_TRUE(tabs->isVisible());
    EXPECT_EQ(button->accessibleName(), QStringLiteral("Hide"));
    // The frame's element is the maximized frame's content: tips still find the news tab.
    Gui::ElementGeometry where;
    EXPECT_TRUE(page->GetElementRect(10, where));
    QTest::mouseClick(button, Qt::LeftButton);
    Settle(root);
    EXPECT_EQ(page->MaximizedFrame(), nullptr);
    EXPECT_TRUE(root->isVisible());
    EXPECT_EQ(bottom->GetParentSplitter(), column);
    EXPECT_EQ(column->indexOf(bottom), 1);
    EXPECT_EQ(column->sizes(), sizes);

    // Outside a Camomile frame the button does nothing.
    MainGui::NativeFrameWidget loose;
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
    intptr_t corner = 0;
    {
        MainGui::NativeFrameWidget tabs;
        corner = addressOf(tabs.cornerWidget(Qt::TopRightCorner));
        ASSERT_NE(corner, 0);
        const QStringList log = Log();
        EXPECT_EQ(log.filter(QStringLiteral(" 3597 ")), QStringList {QStringLiteral("Graphics Modern 3597 %1").arg(corner)});
        EXPECT_TRUE(log.filter(QStringLiteral(" 3598 ")).isEmpty());
    }
    const QStringList log = Log();
    EXPECT_EQ(log.filter(QStringLiteral(" 3598 ")), QStringList {QStringLiteral("Graphics Modern 3598 %1").arg(corner)});

    // Without a desktop there is no frame to give; with one, kind 1 gets its corner widget.
    auto* page = module.GetMainWindow()->GetMainTabPage();
    struct Case {
        bool desktop;
        int32_t kind;
        int answer;
        int32_t kindAfter;
        bool written;
    };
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
    auto* page = module.GetMainWindow()->GetMainTabPage();
    page->RemoveLoginForm();
    page->ShowDesktop();
    flushDeletes();
    MainGui::NativeFrameWidget* tabs = page->BottomFrameWidget();
    ASSERT_NE(tabs, nullptr);
    tabs->resize(800, 300);
    tabs->show();
    QCoreApplication::processEvents();
    QWidget* corner = tabs->cornerWidget(Qt::TopRightCorner);
    auto* scale = new QPushButton(corner);
    scale->setObjectName(QStringLiteral("autoScaleElement"));
    QWidget* sentinel = new QWidget(tabs);
    struct Case {
        QString name;
        bool found;
        QWidget* owner;
        int index;
    };
    const Case cases[] = {
        {QStringLiteral("newsTabButton"), true, tabs->tabBar(), 1},
        {QStringLiteral("graphTabButton"), true, tabs->tabBar(), 0},
        {QStringLiteral("autoScaleElement"), true, scale, -1},
        {QStringLiteral("maximizeButton"), true, corner->findChild<QPushButton*>(QStringLiteral("maximizeButton")), -1},
        {QStringLiteral("noSuchElement"), false, sentinel, 5},
        {QString(), false, sentinel, 5},
    };
    for (const Case& c : cases) {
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
    EXPECT_FALSE(page->GetElementRect(-1, out));
    EXPECT_EQ(out.Owner(), scale);
}

TEST_F(DesktopTest, BottomFrameSavesTheNewsComponentOnceInItsFrame)
{
    SetLevel(2);
    auto* page = module.GetMainWindow()->GetMainTabPage();
    const intptr_t document = Open(QStringLiteral("bottom.xml"));
    auto node = Root(document);
    page->LoadDesktop(*node);
    page->SaveDesktop(*node);
    page->SaveDesktop(*node);
    const QByteArray xml = CloseAndRead(document, QStringLiteral("bottom.xml"));
    EXPECT_EQ(xml.count("FName=\"deDozeZazari\""), 1) << xml.constData();
    // The news component restores its state from that element.
    ClearLog();
    Gui::MainTabPage second;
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
        std::unique_ptr<CXMLWorkData> leaf(node->GetChild("Leaf", 1));
        leaf->SetAttribute("Mark", m_mark);
        leaf->Save();
    }
    void Load(CXMLWorkData* node) override
    {
        node->Load();
        std::unique_ptr<CXMLWorkData> leaf(node->FindFirstChild("Leaf"));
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
        pair.outer->setSizes({200, 400});
        pair.inner->setSizes({100, 300});
        pair.outer->Save(node.get());
        // Saved twice into the same node: the same elements are used again.
        pair.outer->Save(node.get());
    }
    node->Load();
    EXPECT_EQ(node->GetAttribute("orientation"), QStringLiteral("horizontal"));
    std::unique_ptr<CXMLWorkData> outerElement(node->FindFirstChild("Splitter"));
    ASSERT_NE(outerElement, nullptr);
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
    fresh.inner->setOrientation(Qt::Horizontal);
    fresh.outer->Load(node.get());
    EXPECT_EQ(fresh.left->loaded, QStringLiteral("left"));
    EXPECT_EQ(fresh.innerLeaf->loaded, QStringLiteral("inner"));
    EXPECT_EQ(fresh.inner->orientation(), Qt::Vertical);
    QStringList pending;
    for (int size : fresh.inner->GetSizes())
        pending << QString::number(size);
    EXPECT_EQ(pending.join(QLatin1Char(' ')), innerSizes);
    EXPECT_EQ(fresh.inner->GetSizes().size(), 2);

    // Without its element a splitter loads nothing and keeps its state.
    std::unique_ptr<CXMLWorkData> elsewhere(node->GetChild("Elsewhere", 1));
    SplitterPair untouched = makePair();
    untouched.outer->Load(elsewhere.get());
    EXPECT_TRUE(untouched.left->loaded.isEmpty());
    EXPECT_TRUE(untouched.outer->GetSizes().isEmpty());
    EXPECT_EQ(untouched.outer->orientation(), Qt::Horizontal);
    CloseAndRead(document, QStringLiteral("splitters.xml"));
}


// ---- chart frames ---------------------------------------------------------------------------------

// An instrument as the core's manager hands it to the storage.
struct InstrumentEntry : Common::InstrumentInfo {
    InstrumentEntry(const char* symbol, const QString& shown, int id) : m_id(id)
    {
        std::memset(&record, 0, sizeof(record));
        std::memset(&descriptor, 0, sizeof(descriptor));
        copyCString(record.symbol, sizeof(record.symbol), symbol);
        copyQStringToUtf16Bounded(record.description, 255, shown);
        copyQStringToUtf16Bounded(descriptor.name, 255, QString::fromLatin1(symbol));
        copyCString(descriptor.priceType, sizeof(descriptor.priceType), "Bid");
        descriptor.period = 3;
        descriptor.first = 15;
        descriptor.second = 99;
    }
    int GetId() const override { return m_id; }
    DealingRecord* GetDealingRecord(DealingRecord* buffer) const override
    {
        *buffer = record;
        return buffer;
    }
    DataDescriptor* GetDescriptor(DataDescriptor* buffer) const override
    {
        *buffer = descriptor;
        return buffer;
    }
    DealingRecord record;
    DataDescriptor descriptor;
    int m_id;
};

class ChartFrameTest : public DesktopTest {
protected:
    void SetUp() override
    {
        DesktopTest::SetUp();
        storage = std::dynamic_pointer_cast<Common::InstrumentsStorage>(module.FindService(SERVICE_INSTRUMENTS));
        ASSERT_TRUE(storage);
    }
    void Add(std::initializer_list<const InstrumentEntry*> entries, int position = 0)
    {
        Common::InstrumentPairs pairs;
        for (const InstrumentEntry* entry : entries)
            pairs.emplace_back(position++, entry);
        storage->OnAdded(pairs);
    }
    void Remove(const InstrumentEntry& entry)
    {
        Common::InstrumentPairs pairs {{0, &entry}};
        storage->OnRemoved(pairs);
    }
    Gui::GraphWithNewsFrameWidget* ShowDesktop(int level)
    {
        SetLevel(level);
        auto* page = module.GetMainWindow()->GetMainTabPage();
        page->RemoveLoginForm();
        page->ShowDesktop();
        flushDeletes();
        return page->ChartFrame();
    }
    QStringList Buttons(Gui::QtGraphFrameWidget* frame) const
    {
        QStringList names;
        Model::InstrumentsList* list = frame->HeadPart()->Instruments();
        for (int row = 0; row < list->rowCount(); ++row)
            names << list->data(list->index(row), Model::InstrumentsList::NameRole).toString();
        return names;
    }
    QString CurrentChart(Gui::QtGraphFrameWidget* frame) const
    {
        auto* chart = qobject_cast<Gui::GraphModuleWidget*>(frame->BodyPart()->currentWidget());
        return chart ? chart->InstrumentName() : QString();
    }

    std::shared_ptr<Common::InstrumentsStorage> storage;
    // Records copied while the call that carries them runs.
    std::vector<QByteArray> captured;
    InstrumentEntry eur {"EURUSD", QStringLiteral("EUR/USD"), 1};
    InstrumentEntry gbp {"GBPUSD", QStringLiteral("GBP/USD"), 2};
    InstrumentEntry jpy {"USDJPY", QStringLiteral("USD/JPY"), 3};
    InstrumentEntry chf {"USDCHF", QStringLiteral("USD/CHF"), 4};
};

TEST_F(ChartFrameTest, EachInstrumentGetsAChartThatFollowsItsItem)
{
    // The 5007 item as raw bytes: a layout fault shows here, not only through the struct.
    std::vector<QByteArray>& items = captured;
    auto responderOnly = bus.others;
    // The lambda outlives this body (the windows go in TearDown): it holds nothing of the stack.
    bus.others = [this, responderOnly](intptr_t target, int id, intptr_t first, intptr_t second) {
        if (id == MSG_COMPONENT_SET_ITEM && second) {
            const auto* list = reinterpret_cast<const char*>(second);
            int32_t count = 0;
            intptr_t address = 0;
            std::memcpy(&count, list, 4);
            std::memcpy(&address, list + 4, 8);
            EXPECT_EQ(count, 1);
            captured.emplace_back(reinterpret_cast<const char*>(address), 1810);
        }
        return responderOnly(target, id, first, second);
    };
    Gui::GraphWithNewsFrameWidget* frame = ShowDesktop(1);
    ASSERT_NE(frame, nullptr);
    Gui::QtGraphFrameWidget* charts = frame->ChartFrame();
    QSignalSpy current(charts, &Gui::QtGraphFrameWidget::currentChanged);
    ClearLog();
    Add({&eur, &gbp});
    EXPECT_EQ(Buttons(charts), (QStringList {QStringLiteral("EUR/USD"), QStringLiteral("GBP/USD")}));
    ASSERT_GE(current.size(), 1);
    EXPECT_EQ(current.first().at(0).toInt(), 0);
    EXPECT_EQ(CurrentChart(charts), QStringLiteral("EURUSD"));
    const QStringList log = Log().filter(QStringLiteral("Graphics Modern"));
    // Per chart: its window, its name, its item, then the follow flag.
    for (const char* name : {"EURUSD", "GBPUSD"}) {
        auto* chart = charts->BodyPart()->FindInstrumentWidget(QString::fromLatin1(name));
        ASSERT_NE(chart, nullptr) << name;
        const intptr_t key = chart->WindowKey();
        const qsizetype at = log.indexOf(QStringLiteral("Graphics Modern 5003 %1").arg(key));
        ASSERT_GE(at, 0) << name;
        ASSERT_GT(log.size(), at + 3) << name;
        EXPECT_EQ(log[at + 1], QStringLiteral("Graphics Modern 5022 0"));
        EXPECT_EQ(log[at + 2], QStringLiteral("Graphics Modern 5007 %1 %2 %3 I 0 0").arg(key).arg(kQuotes).arg(QLatin1String(name)));
        EXPECT_EQ(log[at + 3], QStringLiteral("Graphics Modern 5038 %1 1").arg(key));
        EXPECT_EQ(chart->windowTitle(), QString::fromLatin1(name).insert(3, QLatin1Char('/')));
    }
    ASSERT_EQ(items.size(), 2u);
    const QByteArray& item = items[0];
    intptr_t quotes = 0;
    std::memcpy(&quotes, item.constData(), 8);
    EXPECT_EQ(quotes, kQuotes);
    EXPECT_EQ(item.mid(8, 510), QByteArray(510, '\0'));
    EXPECT_EQ(item.mid(518, 12), QByteArray("E\0U\0R\0U\0S\0D\0", 12));
    EXPECT_EQ(item.mid(518 + 510, 3), QByteArray("Bid"));
    EXPECT_EQ(item.at(518 + 765), 'I');
    EXPECT_EQ(item.mid(518 + 766, 8), QByteArray(8, '\0'));
    EXPECT_EQ(item.mid(1802, 8), QByteArray(8, '\0'));
}

TEST_F(ChartFrameTest, RemovingAndAddingKeepsTheCurrentChartAndReusesWindows)
{
    Gui::QtGraphFrameWidget* charts = ShowDesktop(1)->ChartFrame();
    Add({&eur, &gbp, &jpy});
    // An index past the end appends.
    Add({&chf}, 40);
    EXPECT_EQ(Buttons(charts), (QStringList {QStringLiteral("EUR/USD"), QStringLiteral("GBP/USD"), QStringLiteral("USD/JPY"),
                                             QStringLiteral("USD/CHF")}));
    charts->HeadPart()->SetCurrentIndex(2);
    EXPECT_EQ(CurrentChart(charts), QStringLiteral("USDJPY"));

    struct Step {
        const InstrumentEntry* removed;
        QString current;
        int index;
    };
    ClearLog();
    // Before the current chart: the same chart stays current one place up.
    Remove(gbp);
    EXPECT_EQ(CurrentChart(charts), QStringLiteral("USDJPY"));
    EXPECT_EQ(charts->HeadPart()->Instruments()->currentIndex(), 1);
    // The current chart: the first becomes current.
    Remove(jpy);
    EXPECT_EQ(CurrentChart(charts), QStringLiteral("EURUSD"));
    EXPECT_EQ(charts->HeadPart()->Instruments()->currentIndex(), 0);
    EXPECT_EQ(charts->InstrumentCount(), 2);
    // Back again: the kept windows, no new ones and none given back.
    Add({&gbp, &jpy}, 1);
    EXPECT_EQ(Buttons(charts), (QStringList {QStringLiteral("EUR/USD"), QStringLiteral("GBP/USD"), QStringLiteral("USD/JPY"),
                                             QStringLiteral("USD/CHF")}));
    const QStringList log = Log();
    EXPECT_TRUE(log.filter(QStringLiteral(" 5003 ")).isEmpty()) << log.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(log.filter(QStringLiteral(" 5004 ")).isEmpty());
    // An instrument the frame does not show changes nothing.
    InstrumentEntry unknown {"NZDUSD", QStringLiteral("NZD/USD"), 9};
    charts->RemoveInstrument(Common::DealingInstrument(9, nullptr, unknown.record, unknown.descriptor));
    EXPECT_EQ(charts->InstrumentCount(), 4);
}

TEST_F(ChartFrameTest, ArrowsFollowThePriceAndUsdIsSetApart)
{
    Gui::QtGraphFrameWidget* charts = ShowDesktop(1)->ChartFrame();
    Add({&eur, &gbp});
    Model::InstrumentsList* list = charts->HeadPart()->Instruments();
    struct Case {
        int direction;
        QString icon;
    };
    const Case cases[] = {{1, QStringLiteral(":/arrowUp.png")}, {0, QStringLiteral(":/arrowUp.png")},
                          {2, QStringLiteral(":/arrowDown.png")}, {7, QStringLiteral(":/arrowDown.png")},
                          {1, QStringLiteral(":/arrowUp.png")}};
    QSignalSpy changed(list, &QAbstractItemModel::dataChanged);
    for (const Case& c : cases) {
        charts->HeadPart()->SetInstrumentDirection(QStringLiteral("GBPUSD"), c.direction);
        EXPECT_EQ(list->data(list->index(1), Model::InstrumentsList::IconPathRole).toString(), c.icon) << c.direction;
        EXPECT_TRUE(list->data(list->index(0), Model::InstrumentsList::IconPathRole).toString().isEmpty());
    }
    EXPECT_EQ(changed.size(), 3);
    EXPECT_EQ(changed.first().at(0).toModelIndex().row(), 1);
    EXPECT_FALSE(list->data(list->index(5), Model::InstrumentsList::NameRole).isValid());
    EXPECT_FALSE(list->data(list->index(0), Qt::DisplayRole).isValid());
    EXPECT_EQ(list->roleNames().value(33), QByteArray("name"));
    EXPECT_EQ(list->roleNames().value(34), QByteArray("iconPath"));

    const std::pair<QString, QString> texts[] = {
        {QStringLiteral("EUR/USD"), QStringLiteral("EUR/<font color=\"#325683\">USD</font>")},
        {QStringLiteral("usd/USD"), QStringLiteral("usd/<font color=\"#325683\">USD</font>")},
        {QStringLiteral("GBP/JPY"), QStringLiteral("GBP/JPY")},
    };
    for (const auto& [in, out] : texts)
        EXPECT_EQ(list->HightlightUSD(in), out) << in.toStdString();

    // The strip loaded: a QML fault would leave it without a root object.
    EXPECT_NE(charts->HeadPart()->rootObject(), nullptr);
}

TEST_F(ChartFrameTest, NewsBesideTheChartFollowsTheCurrentInstrument)
{
    auto responderOnly = bus.others;
    bus.others = [this, responderOnly](intptr_t target, int id, intptr_t first, intptr_t second) {
        if (id == MSG_COMPONENT_SET_INSTRUMENT && second)
            captured.emplace_back(reinterpret_cast<const char*>(second), 2580);
        return responderOnly(target, id, first, second);
    };
    Gui::GraphWithNewsFrameWidget* frame = ShowDesktop(2);
    ASSERT_NE(frame, nullptr);
    Add({&eur, &gbp});
    frame->ChartFrame()->HeadPart()->SetCurrentIndex(1);
    bus.sent.clear();
    ASSERT_TRUE(frame->ShowNews(true));
    Gui::SimpleModuleWidget* news = frame->NewsPart();
    ASSERT_NE(news, nullptr);
    std::vector<int> order;
    const SentMessage* instrument = nullptr;
    for (const SentMessage& m : bus.sent) {
        if ((m.target == kNewsViewer && (m.id == MSG_COMPONENT_CREATE_WINDOW || m.id == MSG_COMPONENT_GET_INFO || m.id == MSG_COMPONENT_SET_INSTRUMENT))
            || (m.target == kChart && m.id == MSG_COMPONENT_FOCUS) || m.id == MSG_FIRE_EVENT)
            order.push_back(m.id);
        if (m.id == MSG_COMPONENT_SET_INSTRUMENT)
            instrument = &m;
    }
    // GBPUSD was highlighted when it became current: the same name is not fired again.
    EXPECT_EQ(order, (std::vector<int> {MSG_COMPONENT_CREATE_WINDOW, MSG_COMPONENT_GET_INFO, MSG_COMPONENT_SET_INSTRUMENT,
                                         MSG_COMPONENT_FOCUS}));
    ASSERT_NE(instrument, nullptr);
    EXPECT_EQ(instrument->first, news->WindowKey());
    ASSERT_EQ(captured.size(), 1u);
    const QByteArray record = captured.front();
    intptr_t quotes = 0;
    std::memcpy(&quotes, record.constData(), 8);
    EXPECT_EQ(quotes, kQuotes);
    EXPECT_EQ(record.mid(8, 12), QByteArray("G\0B\0P\0U\0S\0D\0", 12));
    EXPECT_EQ(record.mid(1292, 4), QByteArray(4, '\0'));
    EXPECT_EQ(QString::fromUtf16(reinterpret_cast<const char16_t*>(record.constData() + 1296)), QStringLiteral("Dow Jones (English)"));

    // Another chart: the viewer follows it, the chart gets the focus, the highlight goes out.
    bus.sent.clear();
    frame->ChartFrame()->HeadPart()->SetCurrentIndex(0);
    order.clear();
    for (const SentMessage& m : bus.sent)
        if ((m.target == kNewsViewer && m.id == MSG_COMPONENT_SET_INSTRUMENT) || (m.target == kChart && m.id == MSG_COMPONENT_FOCUS)
            || m.id == MSG_FIRE_EVENT)
            order.push_back(m.id);
    EXPECT_EQ(order, (std::vector<int> {MSG_COMPONENT_SET_INSTRUMENT, MSG_COMPONENT_FOCUS, MSG_FIRE_EVENT}));
    ASSERT_EQ(captured.size(), 2u);
    EXPECT_EQ(captured[1].mid(8, 12), QByteArray("E\0U\0R\0U\0S\0D\0", 12));

    // Panes of a 900-pixel frame: the chart at least 600, the news at most 300.
    {
        Gui::GraphWithNewsFrameWidget loose(kChart);
        ASSERT_TRUE(loose.ShowNews(true));
        loose.resize(900, 400);
        loose.show();
        QCoreApplication::processEvents();
        ASSERT_NE(loose.NewsPart(), nullptr);
        EXPECT_EQ(loose.ChartFrame()->minimumWidth(), 600);
        EXPECT_EQ(loose.NewsPart()->maximumWidth(), 300);
    }

    // Level 1 allows no news: the viewer goes (one 5004) and news cannot come back.
    const intptr_t key = news->WindowKey();
    bus.sent.clear();
    SetLevel(1);
    EXPECT_EQ(frame->NewsPart(), nullptr);
    int closes = 0;
    for (const SentMessage& m : bus.sent)
        closes += m.target == kNewsViewer && m.id == MSG_COMPONENT_DESTROY_WINDOW && m.first == key;
    EXPECT_EQ(closes, 1);
    EXPECT_EQ(module.ReceiveMessage(0, brisolt::MSG_SET_MAIN_TAB_FLAG, 0, 1), 1);
    EXPECT_EQ(frame->NewsPart(), nullptr);
}

TEST_F(ChartFrameTest, NarrowFramesGetNoSplitterSizes)
{
    Gui::GraphWithNewsFrameWidget::ResetAutomaticLayoutCount();
    SetLevel(2);
    struct Case {
        int width;
        bool sized;
    };
    for (const Case& c : {Case {640, false}, Case {641, true}, Case {900, true}}) {
        Gui::GraphWithNewsFrameWidget::ResetAutomaticLayoutCount();
        Gui::GraphWithNewsFrameWidget frame(kChart);
        frame.resize(c.width, 300);
        frame.Splitter()->SetSizes({});
        frame.ShowNews(true);
        EXPECT_EQ(Gui::GraphWithNewsFrameWidget::AutomaticLayoutCount(), c.sized ? 1 : 0) << c.width;
    }
}

TEST_F(ChartFrameTest, SavingTwiceKeepsOneElementPerChartAndLeavesOthers)
{
    Gui::GraphWithNewsFrameWidget* frame = ShowDesktop(2);
    Add({&eur, &gbp, &jpy});
    frame->ShowNews(true);
    const intptr_t document = Open(QStringLiteral("charts.xml"));
    auto node = Root(document);
    std::unique_ptr<CXMLWorkData> other(node->GetChild("GraphWithNewsFrameWidget", 1));
    std::unique_ptr<CXMLWorkData> foreign(other->GetChild("Component", 1));
    foreign->SetModuleIdentity(kTradeTable);
    foreign->SetAttribute("Kept", "yes");
    foreign->Save();
    other->Save();
    frame->Save(node.get());
    frame->Save(node.get());
    const QByteArray xml = CloseAndRead(document, QStringLiteral("charts.xml"));
    EXPECT_EQ(xml.count("<GraphWithNewsFrameWidget"), 1) << xml.constData();
    // (The writer keeps blanks of attribute values as "&nbsp;".)
    EXPECT_EQ(xml.count("FName=\"Graphics"), 3);
    EXPECT_EQ(xml.count("FName=\"Lindbrae\""), 1);
    EXPECT_EQ(xml.count("Kept=\"yes\""), 1);
    for (const char* name : {"EURUSD", "GBPUSD", "USDJPY"})
        EXPECT_EQ(xml.count(QByteArray("Instrument=\"") + name + "\""), 1) << name;
}

TEST_F(ChartFrameTest, AnotherModulesInstrumentSelectsItsChartWithoutEchoing)
{
    Gui::QtGraphFrameWidget* charts = ShowDesktop(1)->ChartFrame();
    Add({&eur, &gbp});
    bus.sent.clear();
    // "HighlightActiveInstrumentEvent" from another module: UTF-16 name, then its identity at 510.
    QByteArray payload(518, '\0');
    const std::u16string name = u"GBPUSD";
    std::memcpy(payload.data(), name.data(), name.size() * 2);
    const intptr_t other = 0x55;
    std::memcpy(payload.data() + 510, &other, 8);
    FXEvent event {};
    event.module = reinterpret_cast<intptr_t>(&module);
    event.code = 3230;
    event.dataSize = int32_t(payload.size());
    event.data = reinterpret_cast<intptr_t>(payload.data());
    module.OnEvent(&event);
    EXPECT_EQ(CurrentChart(charts), QStringLiteral("GBPUSD"));
    EXPECT_EQ(charts->HeadPart()->Instruments()->currentIndex(), 1);
    EXPECT_TRUE(bus.WithId(MSG_FIRE_EVENT).empty());
}

TEST_F(ChartFrameTest, InstrumentsKnownBeforeTheDesktopAreShownOncePerDesktop)
{
    SetLevel(1);
    Add({&eur, &gbp, &jpy});
    Gui::MainWindow* window = module.GetMainWindow();
    auto* page = window->GetMainTabPage();
    page->RemoveLoginForm();
    page->ShowDesktop();
    page->ShowDesktop();
    Gui::GraphWithNewsFrameWidget* frame = page->ChartFrame();
    ASSERT_NE(frame, nullptr);
    const QStringList all {QStringLiteral("EUR/USD"), QStringLiteral("GBP/USD"), QStringLiteral("USD/JPY")};
    EXPECT_EQ(Buttons(frame->ChartFrame()), all);
    // The next desktop after a logout gets them again.
    window->OnLoginStateChanged(true, false, false, -1);
    flushDeletes();
    window->OnLoginStateChanged(false, true, false, 1);
    page->RemoveLoginForm();
    page->ShowDesktop();
    flushDeletes();
    ASSERT_NE(page->ChartFrame(), nullptr);
    EXPECT_EQ(Buttons(page->ChartFrame()->ChartFrame()), all);
}

// ---- level-5 work sheets --------------------------------------------------------------------------

TEST_F(ChartFrameTest, AStoredChartOfAKnownInstrumentIsToldItsInstrumentAndSavedWithIt)
{
    // The 5007 item as raw bytes, copied while the call runs.
    auto responderOnly = bus.others;
    bus.others = [this, responderOnly](intptr_t target, int id, intptr_t first, intptr_t second) {
        if (target == kChart && id == MSG_COMPONENT_SET_ITEM && second) {
            intptr_t address = 0;
            std::memcpy(&address, reinterpret_cast<const char*>(second) + 4, 8);
            captured.emplace_back(reinterpret_cast<const char*>(address), 1810);
        }
        return responderOnly(target, id, first, second);
    };
    Add({&eur});
    const QByteArray component = "<Component FInterface=\"Windowcomponent\" FProvider=\"QUILLMAR\" FName=\"Graphics Modern\" "
                                 "Instrument=\"EURUSD\" StandIn=\"Graphics Modern\"/>";
    {
        QFile file(tmp.filePath(QStringLiteral("charts.xml")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("<?xml version=\"1.0\" encoding=\"UTF-8\"?><MainWindow><RootCamomile TabName=\"Charts\">"
                   "<CamomileWidget Index=\"0\">" + component + "</CamomileWidget></RootCamomile></MainWindow>");
    }
    ClearLog();
    const intptr_t document = Open(QStringLiteral("charts.xml"));
    auto node = Root(document);
    std::unique_ptr<CXMLWorkData> sheet(Gui::findChildNode(*node, "RootCamomile"));
    ASSERT_TRUE(sheet);
    auto root = ShownRoot();
    root->Load(sheet.get());
    CloseAndRead(document, QStringLiteral("charts.xml"));

    CamomileWidget* frame = root->FindWidget(QStringLiteral("EURUSD"));
    ASSERT_NE(frame, nullptr);
    auto* chart = qobject_cast<Gui::GraphModuleWidget*>(frame->Content());
    ASSERT_NE(chart, nullptr);
    EXPECT_EQ(chart->InstrumentName(), QStringLiteral("EURUSD"));
    EXPECT_EQ(chart->Descriptor().period, 'I');
    EXPECT_EQ(int(chart->Descriptor().first), 0);
    EXPECT_EQ(int(chart->Descriptor().second), 0);
    EXPECT_EQ(QByteArray(chart->Descriptor().priceType), QByteArray("Bid"));
    EXPECT_EQ(chart->windowTitle(), QStringLiteral("EUR/USD"));
    // Its window, its name, its instrument, the follow flag, then its stored state (the frame's
    // title and the resizes follow).
    const intptr_t key = chart->WindowKey();
    const QStringList log = Log().filter(QStringLiteral("Graphics Modern")).mid(0, 5);
    EXPECT_EQ(log,
              (QStringList {QStringLiteral("Graphics Modern 5003 %1").arg(key), QStringLiteral("Graphics Modern 5022 0"),
                            QStringLiteral("Graphics Modern 5007 %1 %2 EURUSD I 0 0").arg(key).arg(kQuotes),
                            QStringLiteral("Graphics Modern 5038 %1 1").arg(key),
                            QStringLiteral("Graphics Modern 3020 %1 Graphics Modern").arg(key)}))
        << log.join(QLatin1Char('|')).toStdString();
    ASSERT_EQ(captured.size(), 1u);
    const QByteArray& item = captured[0];
    intptr_t quotes = 0;
    std::memcpy(&quotes, item.constData(), 8);
    EXPECT_EQ(quotes, kQuotes);
    EXPECT_EQ(item.mid(518, 12), QByteArray("E\0U\0R\0U\0S\0D\0", 12));
    EXPECT_EQ(item.mid(518 + 510, 3), QByteArray("Bid"));
    EXPECT_EQ(item.at(518 + 765), 'I');
    EXPECT_EQ(item.mid(518 + 766, 8), QByteArray(8, '\0'));

    // Saved, the frame keeps its instrument: the next login finds the chart again.
    const intptr_t saved = Open(QStringLiteral("charts-saved.xml"));
    auto savedNode = Root(saved);
    root->Save(savedNode.get());
    const QByteArray text = CloseAndRead(saved, QStringLiteral("charts-saved.xml"));
    EXPECT_EQ(savedComponents(text), savedComponents("<MainWindow>" + component + "</MainWindow>")) << text.constData();
}

class SheetsTest : public DesktopTest {
protected:
    Gui::MainTabPage* Page()
    {
        auto* page = module.GetMainWindow()->GetMainTabPage();
        page->RemoveLoginForm();
        return page;
    }
    // A document whose "Level5Desktop" holds the sheets; a null name stores no "TabName".
    intptr_t WriteSheets(const QString& file, const QList<const char*>& names, int activePage)
    {
        const intptr_t document = Open(file);
        auto node = Root(document);
        std::unique_ptr<CXMLWorkData> sheets(node->GetChild("Level5Desktop", 1));
        for (const char* name : names) {
            std::unique_ptr<CXMLWorkData> sheet(sheets->GetChild("RootCamomile", 1));
            if (name)
                sheet->SetAttribute("TabName", name);
            sheet->Save();
        }
        if (activePage >= 0)
            sheets->SetIntAttribute("ActivePage", activePage);
        sheets->Save();
        node->Save();
        return document;
    }
    // The main window at level 5 with the default sheet.
    Gui::MainTabPage* DefaultSheet()
    {
        Gui::MainTabPage* page = Page();
        page->ShowDesktop();
        SetLevel(5);
        flushDeletes();
        return page;
    }
    // The "TabName" of every stored sheet in document order, read back through the document.
    QStringList StoredTabNames(const QString& file, int* activePage = nullptr)
    {
        QStringList names;
        const intptr_t document = Open(file);
        auto node = Root(document);
        if (std::unique_ptr<CXMLWorkData> sheets(Gui::findChildNode(*node, "Level5Desktop")); sheets) {
            if (activePage)
                *activePage = sheets->GetIntAttribute("ActivePage", -1);
            for (auto it = sheets->ChildrenBegin(); it != sheets->ChildrenEnd(); ++it) {
                auto [child, childName] = sheets->ChildAt(it);
                if (child && childName == QLatin1String("RootCamomile")) {
                    child->Load();
                    names << child->GetAttribute("TabName");
                }
            }
        }
        CloseAndRead(document, file);
        return names;
    }
    static QStringList TabTexts(Gui::SheetTabWidget* tabs)
    {
        QStringList texts;
        for (int i = 0; tabs && i < tabs->count(); ++i)
            texts << tabs->tabText(i);
        return texts;
    }
};

TEST_F(SheetsTest, StoredSheetsBecomeTabsWithTheStoredCurrentPage)
{
    struct Case {
        const char* what;
        QList<const char*> names;
        int activePage;
        int tabs;
        int current;
    };
    QList<const char*> many;
    for (int i = 0; i < 23; ++i)
        many << "Many";
    const Case cases[] = {
        {"third of three current", {"One", "Two", "Three"}, 2, 3, 2},
        {"past the last tab leaves the first", {"One", "Two", "Three"}, 3, 3, 0},
        {"no page stored", {"One", "Two"}, -1, 2, 0},
        {"more than twenty sheets", many, 21, 20, 0},
        {"no sheet at all", {}, 0, 0, -1},
    };
    SetLevel(5);
    for (const Case& c : cases) {
        Gui::MainTabPage page;
        const QString file = QStringLiteral("sheets.xml");
        QFile::remove(tmp.filePath(file));
        const intptr_t document = WriteSheets(file, c.names, c.activePage);
        auto node = Root(document);
        page.LoadDesktop(*node);
        EXPECT_TRUE(page.IsSheetMode()) << c.what;
        Gui::SheetTabWidget* tabs = page.ExistingSheetTabWidget();
        ASSERT_NE(tabs, nullptr) << c.what;
        EXPECT_EQ(tabs->count(), c.tabs) << c.what;
        EXPECT_EQ(tabs->currentIndex(), c.current) << c.what;
        if (c.tabs > 0) {
            EXPECT_EQ(tabs->tabText(0), QString::fromLatin1(c.names[0])) << c.what;
            EXPECT_EQ(page.RootSplitter(), tabs->widget(0)) << c.what;
        }
        // The extra sheets of a full widget are not kept.
        EXPECT_EQ(page.findChildren<RootCamomileSplitter*>().size(), c.tabs) << c.what;
        CloseAndRead(document, file);
        flushDeletes();
    }
}

TEST_F(SheetsTest, ASheetWithoutNameReadsWorkSheetWithNoToolTip)
{
    SetLevel(5);
    Gui::MainTabPage page;
    const intptr_t document = WriteSheets(QStringLiteral("noname.xml"), {"ma0415", nullptr}, 1);
    auto node = Root(document);
    page.LoadDesktop(*node);
    Gui::SheetTabWidget* tabs = page.ExistingSheetTabWidget();
    ASSERT_NE(tabs, nullptr);
    ASSERT_EQ(tabs->count(), 2);
    EXPECT_EQ(tabs->tabText(1), QStringLiteral("WorkSheet"));
    EXPECT_TRUE(tabs->tabToolTip(1).isEmpty());
    // A stored text id stays as it was stored: the title is what the sheet saved.
    EXPECT_EQ(tabs->tabText(0), QStringLiteral("ma0415"));
    // Every loaded sheet offers an empty frame for a component.
    auto* second = qobject_cast<RootCamomileSplitter*>(tabs->widget(1));
    ASSERT_NE(second, nullptr);
    EXPECT_NE(dynamic_cast<EmptyCamomileWidget*>(second->widget(0)), nullptr);
    CloseAndRead(document, QStringLiteral("noname.xml"));
}

TEST_F(SheetsTest, SavingWritesEverySheetInTabOrderAndTheCurrentPage)
{
    Gui::MainTabPage* page = DefaultSheet();
    ASSERT_TRUE(page->IsSheetMode());
    Gui::SheetTabWidget* tabs = page->ExistingSheetTabWidget();
    ASSERT_NE(tabs, nullptr);
    EXPECT_EQ(TabTexts(tabs), QStringList {QStringLiteral("Velmora")});
    page->OnCreateNewSheet();
    page->OnCreateNewSheet();
    // The user drags the last sheet to the front and picks the middle one.
    tabs->GetTabBar()->moveTab(2, 0);
    tabs->setCurrentIndex(1);
    EXPECT_EQ(TabTexts(tabs), (QStringList {QStringLiteral("Sheet 2"), QStringLiteral("Velmora"), QStringLiteral("Sheet 1")}));

    const intptr_t document = Open(QStringLiteral("saved.xml"));
    auto node = Root(document);
    page->SaveDesktop(*node);
    page->SaveDesktop(*node);
    const QByteArray xml = CloseAndRead(document, QStringLiteral("saved.xml"));
    EXPECT_EQ(xml.count("<Level5Desktop"), 1) << xml.constData();
    EXPECT_EQ(xml.count("<RootCamomile"), 3) << xml.constData();
    // The sheets in tab order with their titles, and the current tab.
    int activePage = -1;
    EXPECT_EQ(StoredTabNames(QStringLiteral("saved.xml"), &activePage),
              (QStringList {QStringLiteral("Sheet 2"), QStringLiteral("Velmora"), QStringLiteral("Sheet 1")}));
    EXPECT_EQ(activePage, 1);
    // The default sheet holds the quote table and an empty frame; the components page is not
    // written over by a sheet.
    EXPECT_EQ(xml.count("<EmptyCamomileWidget"), 3);
    EXPECT_TRUE(xml.contains("FName=\"QuoteModernTable\"")) << xml.constData();
    EXPECT_FALSE(xml.contains("<ComponentsPage")) << xml.constData();
}

TEST_F(SheetsTest, TheDefaultSheetAttachesItsQuoteTableAndLeavingBuildsTheComponentsPage)
{
    Gui::MainTabPage* page = Page();
    page->ShowDesktop();
    ClearLog();
    bus.sent.clear();
    SetLevel(5);
    flushDeletes();
    RootCamomileSplitter* sheet = page->RootSplitter();
    ASSERT_NE(sheet, nullptr);
    CamomileWidget* quotes = sheet->FindWidget(QStringLiteral("QuoteModernTable"));
    ASSERT_NE(quotes, nullptr);
    EXPECT_TRUE(quotes->IsFocused());
    auto* host = dynamic_cast<Gui::SimpleModuleWidget*>(quotes->Content());
    ASSERT_NE(host, nullptr);
    bool attached = false;
    for (const auto* sent : bus.WithId(bus::MSG_ATTACH_TABLE))
        attached = attached || sent->first == host->WindowKey();
    EXPECT_TRUE(attached);
    EXPECT_EQ(page->BottomFrameWidget(), nullptr);
    EXPECT_EQ(page->GetTablesController(), nullptr);

    SetLevel(4);
    flushDeletes();
    EXPECT_FALSE(page->IsSheetMode());
    EXPECT_NE(page->BottomFrameWidget(), nullptr);
    EXPECT_NE(page->GetTablesController(), nullptr);
    EXPECT_FALSE(page->ExistingSheetTabWidget()->isVisibleTo(page));
}

TEST_F(SheetsTest, NewSheetsAreNumberedOnAndTheButtonFollowsTheLimit)
{
    Gui::MainTabPage* page = DefaultSheet();
    Gui::SheetTabWidget* tabs = page->ExistingSheetTabWidget();
    ASSERT_NE(tabs, nullptr);
    page->OnCreateNewSheet();
    page->OnCreateNewSheet();
    page->OnCreateNewSheet();
    // The sheet the user adds is the one shown.
    EXPECT_EQ(tabs->currentIndex(), 3);
    page->TabCloseRequested(2);
    page->SheetContextMenuItemSelected(0);
    EXPECT_EQ(TabTexts(tabs), (QStringList {QStringLiteral("Velmora"), QStringLiteral("Sheet 1"), QStringLiteral("Sheet 3"),
                                            QStringLiteral("Sheet 4")}));
    EXPECT_EQ(tabs->tabToolTip(3), QStringLiteral("Sheet 4"));
    // Unknown menu items do nothing.
    page->SheetContextMenuItemSelected(7);
    page->SheetContextMenuItemSelected(-1);
    EXPECT_EQ(tabs->count(), 4);

    auto* button = tabs->findChild<QToolButton*>(QStringLiteral("newSheetButton"));
    ASSERT_NE(button, nullptr);
    while (tabs->count() < 20)
        button->click();
    EXPECT_FALSE(button->isEnabled());
    page->OnCreateNewSheet();
    EXPECT_EQ(tabs->count(), 20);
    page->TabCloseRequested(5);
    EXPECT_TRUE(button->isEnabled());

    // Closing every sheet leaves sheet mode on with an empty tab widget; a new one can come.
    while (tabs->count() > 0)
        page->TabCloseRequested(0);
    flushDeletes();
    EXPECT_TRUE(page->IsSheetMode());
    button->click();
    EXPECT_EQ(tabs->count(), 1);
}

TEST_F(SheetsTest, WithEverySheetClosedTheListIsSavedEmptyAndThePlusButtonStaysUsable)
{
    Gui::MainTabPage* page = DefaultSheet();
    Gui::SheetTabWidget* tabs = page->ExistingSheetTabWidget();
    ASSERT_NE(tabs, nullptr);
    page->window()->resize(1100, 760);
    page->window()->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(page->window()));
    page->OnCreateNewSheet();
    const intptr_t first = Open(QStringLiteral("closed.xml"));
    page->SaveDesktop(*Root(first));
    CloseAndRead(first, QStringLiteral("closed.xml"));
    ASSERT_EQ(StoredTabNames(QStringLiteral("closed.xml")).size(), 2);

    while (tabs->count() > 0)
        page->TabCloseRequested(0);
    flushDeletes();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    QCoreApplication::processEvents();
    auto* button = tabs->findChild<QToolButton*>(QStringLiteral("newSheetButton"));
    ASSERT_NE(button, nullptr);
    EXPECT_TRUE(button->isVisible());
    EXPECT_GT(button->height(), 10);
    EXPECT_GT(button->width(), 10);
    EXPECT_TRUE(tabs->rect().contains(button->geometry())) << button->geometry().x() << "," << button->geometry().y();

    // Saved now, the old sheets are gone from the file and the next load brings none back.
    const intptr_t second = Open(QStringLiteral("closed.xml"));
    page->SaveDesktop(*Root(second));
    const QByteArray xml = CloseAndRead(second, QStringLiteral("closed.xml"));
    EXPECT_TRUE(xml.contains("<Level5Desktop")) << xml.constData();
    EXPECT_EQ(xml.count("<RootCamomile"), 0) << xml.constData();
    {
        Gui::MainTabPage again;
        const intptr_t document = Open(QStringLiteral("closed.xml"));
        again.LoadDesktop(*Root(document));
        ASSERT_NE(again.ExistingSheetTabWidget(), nullptr);
        EXPECT_EQ(again.ExistingSheetTabWidget()->count(), 0);
        EXPECT_TRUE(again.IsSheetMode());
        CloseAndRead(document, QStringLiteral("closed.xml"));
    }
    flushDeletes();

    // A click on "+" adds a sheet and shows it.
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(tabs->count(), 1);
    EXPECT_EQ(tabs->currentIndex(), 0);
    EXPECT_EQ(page->RootSplitter(), tabs->widget(0));
}

TEST_F(SheetsTest, ABlankNameIsRefused)
{
    Gui::MainTabPage* page = DefaultSheet();
    Gui::SheetTabWidget* tabs = page->ExistingSheetTabWidget();
    ASSERT_NE(tabs, nullptr);
    for (const QString& typed : {QString(), QStringLiteral("   ")}) {
        bool renameEnabled = true;
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<RenameDlg*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            dialog->LineEdit()->clear();
            QTest::keyClicks(dialog->LineEdit(), typed);
            auto* buttons = dialog->findChild<QDialogButtonBox*>();
            renameEnabled = buttons->button(QDialogButtonBox::Ok)->isEnabled();
            // Return and a direct accept both leave the dialog open with nothing taken.
            QTest::keyClick(dialog->LineEdit(), Qt::Key_Return);
            dialog->Ok();
            EXPECT_TRUE(dialog->isVisible());
            dialog->Cancel();
        });
        page->OnRenameSheet();
        EXPECT_FALSE(renameEnabled) << typed.size();
        EXPECT_EQ(tabs->tabText(0), QStringLiteral("Velmora"));
    }
    const intptr_t document = Open(QStringLiteral("blank.xml"));
    page->SaveDesktop(*Root(document));
    CloseAndRead(document, QStringLiteral("blank.xml"));
    EXPECT_EQ(StoredTabNames(QStringLiteral("blank.xml")), QStringList {QStringLiteral("Velmora")});
}

TEST_F(SheetsTest, RenamingKeepsTheNewNameInTheSavedSheet)
{
    Gui::MainTabPage* page = DefaultSheet();
    Gui::SheetTabWidget* tabs = page->ExistingSheetTabWidget();
    ASSERT_NE(tabs, nullptr);
    page->OnCreateNewSheet();
    tabs->setCurrentIndex(1);

    struct Case {
        const char* what;
        QString typed;
        bool accept;
        QString tab;
    };
    const Case cases[] = {
        {"cancelled", QStringLiteral("Ignored"), false, QStringLiteral("Sheet 1")},
        {"accepted", QStringLiteral("Mine"), true, QStringLiteral("Mine")},
        {"longer than twenty characters is cut", QStringLiteral("A name that is far too long"), true,
         QStringLiteral("A name that is far t")},
    };
    for (const Case& c : cases) {
        QString shownName;
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<RenameDlg*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            shownName = dialog->LineEdit()->text();
            dialog->LineEdit()->clear();
            QTest::keyClicks(dialog->LineEdit(), c.typed);
            auto* buttons = dialog->findChild<QDialogButtonBox*>();
            buttons->button(c.accept ? QDialogButtonBox::Ok : QDialogButtonBox::Cancel)->click();
        });
        page->OnRenameSheet();
        EXPECT_EQ(tabs->tabText(1), c.tab) << c.what;
        auto* sheet = qobject_cast<RootCamomileSplitter*>(tabs->widget(1));
        ASSERT_NE(sheet, nullptr);
        EXPECT_EQ(sheet->windowTitle(), c.tab) << c.what;
    }

    const intptr_t document = Open(QStringLiteral("renamed.xml"));
    auto node = Root(document);
    page->SaveDesktop(*node);
    CloseAndRead(document, QStringLiteral("renamed.xml"));
    EXPECT_EQ(StoredTabNames(QStringLiteral("renamed.xml")),
              (QStringList {QStringLiteral("Velmora"), QStringLiteral("A name that is far t")}));
}

TEST_F(SheetsTest, RenameDialogGivesItsNameOnlyWhenAccepted)
{
    RenameDlg dialog(QStringLiteral("Prompt"), QStringLiteral("Old"), 5, nullptr);
    QSignalSpy ok(&dialog, &RenameDlg::okButtonClicked);
    QSignalSpy cancel(&dialog, &RenameDlg::cancelButtonClicked);
    auto* buttons = dialog.findChild<QDialogButtonBox*>();
    ASSERT_NE(buttons, nullptr);
    EXPECT_EQ(buttons->button(QDialogButtonBox::Ok)->text(), QStringLiteral("Rename"));
    EXPECT_EQ(buttons->button(QDialogButtonBox::Cancel)->text(), QStringLiteral("Cancel"));
    EXPECT_EQ(dialog.LineEdit()->maxLength(), 5);
    dialog.LineEdit()->setText(QStringLiteral("New"));
    dialog.Cancel();
    EXPECT_EQ(cancel.count(), 1);
    EXPECT_TRUE(dialog.GetName().isEmpty());
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    dialog.Ok();
    ASSERT_EQ(ok.count(), 1);
    EXPECT_EQ(ok.at(0).at(0).toString(), QStringLiteral("New"));
    EXPECT_EQ(dialog.GetName(), QStringLiteral("New"));
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
}

// ---- navigator --------------------------------------------------------------------------------------

TEST_F(SheetsTest, InnerGroupButtonsStandAtTheMiddlesOfItsSides)
{
    Camomile::CamomileInnerButtonGroup group(nullptr);
    EXPECT_EQ(group.size(), QSize(107, 107));
    struct Case {
        int side;
        QPoint at;
        int orientation;
        int index;
    };
    const Case cases[] = {
        {0, {0, 36}, Qt::Horizontal, 0},
        {1, {36, 0}, Qt::Vertical, 0},
        {2, {72, 36}, Qt::Horizontal, 1},
        {3, {36, 72}, Qt::Vertical, 1},
    };
    for (const Case& c : cases) {
        Camomile::CamomileNavigatorButton* button = group.SideButton(c.side);
        EXPECT_EQ(button->pos(), c.at) << c.side;
        EXPECT_EQ(button->size(), QSize(35, 35)) << c.side;
        EXPECT_EQ(button->Orientation(), c.orientation) << c.side;
        EXPECT_EQ(button->Index(), c.index) << c.side;
        EXPECT_EQ(button->Images().size(), 3) << c.side;
    }
    EXPECT_EQ(group.CentralButton()->pos(), QPoint(36, 36));
    EXPECT_EQ(group.CentralButton()->Orientation(), 0);
    // The buttons show pictures only: each has a name of its own for a screen reader.
    QSet<QString> names {group.CentralButton()->accessibleName()};
    for (int side = 0; side < 4; ++side)
        names.insert(group.SideButton(side)->accessibleName());
    names.remove(QString());
    EXPECT_EQ(names.size(), 5);
    // Every button reaches the group's signal with its orientation and index.
    QSignalSpy clicked(&group, &Camomile::CamomileInnerButtonGroup::InnerButtonClicked);
    group.SideButton(3)->click();
    group.CentralButton()->click();
    ASSERT_EQ(clicked.count(), 2);
    EXPECT_EQ(clicked.at(0).at(0).value<Qt::Orientation>(), Qt::Vertical);
    EXPECT_EQ(clicked.at(0).at(1).toInt(), 1);
    EXPECT_EQ(clicked.at(1).at(0).toInt(), 0);
}

TEST_F(SheetsTest, NavigatorFollowsTheFrameUnderTheCursorAndPlacesTheComponent)
{
    Gui::MainWindow* window = module.GetMainWindow();
    window->resize(1000, 700);
    window->show();
    Gui::MainTabPage* page = DefaultSheet();
    Gui::SheetTabWidget* tabs = page->ExistingSheetTabWidget();
    ASSERT_NE(tabs, nullptr);
    RootCamomileSplitter* sheet = page->RootSplitter();
    Settle(sheet);
    CamomileWidget* quotes = sheet->FindWidget(QStringLiteral("QuoteModernTable"));
    auto* empty = dynamic_cast<EmptyCamomileWidget*>(quotes->GetParentSplitter()->widget(1));
    ASSERT_TRUE(quotes && empty);

    Camomile::CamomileNavigator* navigator = page->Navigator();
    ASSERT_NE(navigator, nullptr);
    window->StartAddingComponent(kTradeTable);
    EXPECT_TRUE(navigator->isVisible());
    EXPECT_EQ(navigator->Root(), sheet);
    EXPECT_EQ(navigator->size(), tabs->GetContentsSize());
    // The outer buttons stand at the middles of the overlay's edges.
    const QSize area = navigator->size();
    EXPECT_EQ(navigator->ExternalButton(2)->pos(), QPoint(area.width() - 35, area.height() / 2 - 17));
    EXPECT_EQ(navigator->ExternalButton(3)->pos(), QPoint(area.width() / 2 - 17, area.height() - 35));

    auto* group = navigator->InnerGroup();
    const QPoint inQuotes = quotes->mapToGlobal(quotes->rect().center());
    navigator->Track(inQuotes);
    EXPECT_EQ(navigator->FrameUnderCursor(), quotes);
    EXPECT_TRUE(group->isVisibleTo(navigator));
    EXPECT_FALSE(group->CentralButton()->isVisibleTo(group));
    const QPoint centre = navigator->mapFromGlobal(quotes->mapToGlobal(QPoint(quotes->width() / 2, quotes->height() / 2)));
    EXPECT_LE((group->geometry().center() - centre).manhattanLength(), 2);

    // Just over the border the group stays on the first frame; farther in it moves.
    navigator->Track(quotes->mapToGlobal(QPoint(quotes->width() + 7, quotes->height() / 2)));
    EXPECT_EQ(navigator->FrameUnderCursor(), quotes);
    navigator->Track(empty->mapToGlobal(QPoint(40, empty->height() / 2)));
    EXPECT_EQ(navigator->FrameUnderCursor(), empty);
    EXPECT_TRUE(group->CentralButton()->isVisibleTo(group));
    // Nowhere near a frame: the group hides.
    navigator->Track(sheet->mapToGlobal(QPoint(-500, -500)));
    EXPECT_FALSE(group->isVisibleTo(navigator));

    // The right outer button: the sheet's content and the new frame side by side, in halves.
    QWidget* content = sheet->widget(0);
    ClearLog();
    navigator->ExternalButton(2)->click();
    EXPECT_FALSE(window->IsAddingComponentMode());
    EXPECT_FALSE(navigator->isVisible());
    ASSERT_EQ(sheet->count(), 1);
    auto* pair = dynamic_cast<CamomileSplitter*>(sheet->widget(0));
    ASSERT_NE(pair, nullptr);
    EXPECT_EQ(pair->orientation(), Qt::Horizontal);
    EXPECT_EQ(pair->widget(0), content);
    auto* added = dynamic_cast<CamomileWidget*>(pair->widget(1));
    ASSERT_NE(added, nullptr);
    EXPECT_FALSE(Log().filter(QStringLiteral("TradeTable 5003")).isEmpty());
    Settle(sheet);
    const QList<int> halves = pair->sizes();
    ASSERT_EQ(halves.size(), 2);
    EXPECT_LE(std::abs(halves[0] - halves[1]), 1);

    // The central button over the empty frame puts the component in its place.
    window->StartAddingComponent(kTradeTable);
    Settle(sheet);
    navigator->Track(empty->mapToGlobal(empty->rect().center()));
    ASSERT_EQ(navigator->FrameUnderCursor(), empty);
    QPointer<EmptyCamomileWidget> gone(empty);
    group->CentralButton()->click();
    flushDeletes();
    EXPECT_FALSE(gone);
    EXPECT_EQ(sheet->GetFrameCount(), 3);
    EXPECT_FALSE(window->IsAddingComponentMode());

    // Another tab of the window hides the overlay while the mode stays on; "Home" shows it again.
    auto* windowTabs = qobject_cast<QTabWidget*>(window->centralWidget());
    ASSERT_NE(windowTabs, nullptr);
    const int other = windowTabs->addTab(new QWidget, QStringLiteral("Other"));
    window->StartAddingComponent(kTradeTable);
    ASSERT_TRUE(navigator->isVisible());
    windowTabs->setCurrentIndex(other);
    EXPECT_FALSE(navigator->isVisible());
    EXPECT_TRUE(window->IsAddingComponentMode());
    windowTabs->setCurrentIndex(windowTabs->indexOf(page));
    EXPECT_TRUE(navigator->isVisible());
    window->CancelAddingComponent();
    EXPECT_FALSE(navigator->isVisible());

    // An inner click with no frame under the cursor does nothing and the mode stays on.
    window->StartAddingComponent(kTradeTable);
    navigator->Track(sheet->mapToGlobal(QPoint(-500, -500)));
    group->SideButton(0)->click();
    EXPECT_TRUE(window->IsAddingComponentMode());
    EXPECT_EQ(sheet->GetFrameCount(), 3);
    window->CancelAddingComponent();
}

TEST_F(SheetsTest, SwitchingTabsRetargetsTheNavigatorButAMaximizedFrameKeepsTheRoot)
{
    Gui::MainWindow* window = module.GetMainWindow();
    window->resize(1000, 700);
    window->show();
    Gui::MainTabPage* page = DefaultSheet();
    Gui::SheetTabWidget* tabs = page->ExistingSheetTabWidget();
    ASSERT_NE(tabs, nullptr);
    page->OnCreateNewSheet();
    auto* first = qobject_cast<RootCamomileSplitter*>(tabs->widget(0));
    auto* second = qobject_cast<RootCamomileSplitter*>(tabs->widget(1));
    ASSERT_TRUE(first && second);
    Camomile::CamomileNavigator* navigator = page->Navigator();
    window->StartAddingComponent(kTradeTable);
    tabs->setCurrentIndex(1);
    EXPECT_EQ(navigator->Root(), second);
    tabs->setCurrentIndex(0);
    EXPECT_EQ(navigator->Root(), first);
    window->CancelAddingComponent();

    // The quote frame maximized takes its sheet's tab; making that tab current keeps the root.
    tabs->setCurrentIndex(1);
    CamomileWidget* quotes = first->FindWidget(QStringLiteral("QuoteModernTable"));
    ASSERT_NE(quotes, nullptr);
    quotes->OnMaximizeWindow();
    EXPECT_EQ(tabs->widget(0), quotes);
    EXPECT_EQ(tabs->tabText(0), QStringLiteral("Velmora"));
    tabs->setCurrentIndex(0);
    EXPECT_EQ(navigator->Root(), second);

    // Saved while maximized, the sheet is written whole; restored, the sheet has its tab again.
    const intptr_t document = Open(QStringLiteral("maximized.xml"));
    auto node = Root(document);
    page->SaveDesktop(*node);
    const QByteArray xml = CloseAndRead(document, QStringLiteral("maximized.xml"));
    EXPECT_EQ(xml.count("<RootCamomile"), 2) << xml.constData();
    EXPECT_TRUE(xml.contains("FName=\"QuoteModernTable\"")) << xml.constData();
    quotes->OnMinimizeWindow();
    EXPECT_EQ(tabs->widget(0), first);
    EXPECT_EQ(tabs->currentIndex(), 0);
    EXPECT_EQ(tabs->tabText(0), QStringLiteral("Velmora"));
}

} // namespace
