// The level-5 work sheets of the desktop: stored sheets as tabs, new, renamed and closed sheets,
// and the navigator that places a component into a frame.
#include "DesktopFixture.h"
#include "MainWindowOf.h"
#include "brisolt/module/BrisoltHost.h"
#include "brisolt/toolbar/MainToolBar.h"
#include "brisolt/window/AddingComponentMode.h"


#include <QAccessible>
#include <QContextMenuEvent>
#include <QCursor>
#include <QMenu>
#include <QPointer>

#include <functional>
#include <iterator>

namespace {

using namespace desktoptest;

// ---- level-5 work sheets --------------------------------------------------------------------------

class SheetsTest : public DesktopTest {
protected:
    Gui::MainTabPage* Page()
    {
        auto* page = mainWindowOf(module)->GetMainTabPage();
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
        const std::unique_ptr<Gui::MainTabPage> ownedPage = NewHomePage();
        Gui::MainTabPage& page = *ownedPage;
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
    const std::unique_ptr<Gui::MainTabPage> ownedPage = NewHomePage();
    Gui::MainTabPage& page = *ownedPage;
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
    QWidget* window = page->window();
    window->resize(1100, 760);
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    auto* button = tabs->findChild<QToolButton*>(QStringLiteral("newSheetButton"));
    ASSERT_NE(button, nullptr);
    // The user clicks "+" where it stands on screen: nothing covers it there.
    auto clickPlus = [&] {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QCoreApplication::processEvents();
        ASSERT_TRUE(button->isVisible());
        const QPoint centre = button->rect().center();
        ASSERT_EQ(window->childAt(button->mapTo(window, centre)), button);
        QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, centre);
    };
    for (int i = 0; i < 3; ++i)
        clickPlus();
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

    while (tabs->count() < 20 && !HasFailure())
        clickPlus();
    EXPECT_EQ(tabs->tabText(19), QStringLiteral("Sheet 20"));
    EXPECT_FALSE(button->isEnabled());
    QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, button->rect().center());
    page->OnCreateNewSheet();
    EXPECT_EQ(tabs->count(), 20);
    page->TabCloseRequested(5);
    EXPECT_TRUE(button->isEnabled());

    // Closing every sheet leaves sheet mode on with an empty tab widget; a new one can come.
    while (tabs->count() > 0)
        page->TabCloseRequested(0);
    flushDeletes();
    EXPECT_TRUE(page->IsSheetMode());
    clickPlus();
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
        const std::unique_ptr<Gui::MainTabPage> ownedAgain = NewHomePage();
        Gui::MainTabPage& again = *ownedAgain;
        const intptr_t document = Open(QStringLiteral("closed.xml"));
        again.LoadDesktop(*Root(document));
        // As at a login: the desktop is loaded, then shown. The sheet area stays empty and the
        // lower levels' components page does not come back below it.
        again.ShowDesktop();
        flushDeletes();
        ASSERT_NE(again.ExistingSheetTabWidget(), nullptr);
        EXPECT_EQ(again.ExistingSheetTabWidget()->count(), 0);
        EXPECT_TRUE(again.IsSheetMode());
        EXPECT_EQ(again.RootSplitter(), nullptr);
        EXPECT_TRUE(again.findChildren<Camomile::CamomileWidget*>().isEmpty());
        EXPECT_TRUE(again.findChildren<MainGui::NativeFrameWidget*>().isEmpty());
        CloseAndRead(document, QStringLiteral("closed.xml"));
    }
    flushDeletes();

    // A click on "+" adds a sheet and shows it.
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(tabs->count(), 1);
    EXPECT_EQ(tabs->currentIndex(), 0);
    EXPECT_EQ(page->RootSplitter(), tabs->widget(0));
}

// From the keyboard, Shift+F10 and the Menu key on the sheets' tab bar open the sheet menu on the
// current sheet, whichever tab the bar's middle lies over, with the keys on its first entry; a
// screen reader reads the menu's name.
TEST_F(SheetsTest, TheKeyboardOpensTheSheetMenuOnTheCurrentSheet)
{
    Gui::MainTabPage* page = DefaultSheet();
    Gui::SheetTabWidget* tabs = page->ExistingSheetTabWidget();
    ASSERT_NE(tabs, nullptr);
    page->window()->resize(1100, 760);
    page->window()->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(page->window()));
    page->OnCreateNewSheet();
    page->OnCreateNewSheet();
    ASSERT_EQ(tabs->count(), 3);
    QMenu* menu = page->SheetContextMenu();
    ASSERT_NE(menu, nullptr);
    QAccessibleInterface* readMenu = QAccessible::queryAccessibleInterface(menu);
    ASSERT_NE(readMenu, nullptr);
    EXPECT_EQ(readMenu->text(QAccessible::Name), QStringLiteral("Sheet menu"));

    QTabBar* bar = tabs->GetTabBar();
    const std::function<void()> openers[] = {
        [bar] { QTest::keyClick(bar, Qt::Key_F10, Qt::ShiftModifier); },
        [bar] {
            const QPoint middle(bar->width() / 2, bar->height() / 2);
            QContextMenuEvent menuKey(QContextMenuEvent::Keyboard, middle, bar->mapToGlobal(middle));
            QCoreApplication::sendEvent(bar, &menuKey);
        }};
    for (int current : {0, 2}) {
        for (size_t opener = 0; opener < std::size(openers); ++opener) {
            tabs->setCurrentIndex(current);
            bar->setFocus();
            openers[opener]();
            QCoreApplication::processEvents();
            ASSERT_TRUE(menu->isVisible()) << current << " " << opener;
            EXPECT_EQ(tabs->currentIndex(), current) << opener;
            EXPECT_EQ(page->SheetIndexAtContextMenu(), current) << opener;
            ASSERT_NE(menu->activeAction(), nullptr) << opener;
            EXPECT_EQ(menu->activeAction()->text(), QStringLiteral("Create new sheet")) << opener;
            menu->hide();
        }
    }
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
    RenameDlg dialog(module.Host(), QStringLiteral("Prompt"), QStringLiteral("Old"), 5, nullptr);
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
    Camomile::CamomileInnerButtonGroup group(nullptr, [this](const char* key) { return module.Host().Text(key); });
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
    EXPECT_TRUE(names.contains(QStringLiteral("Place at the left of the frame")));
    EXPECT_TRUE(names.contains(QStringLiteral("Place in the frame")));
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
    Gui::MainWindow* window = mainWindowOf(module);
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
    window->AddingMode().Start(kTradeTable);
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
    EXPECT_FALSE(window->AddingMode().IsOn());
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
    window->AddingMode().Start(kTradeTable);
    Settle(sheet);
    navigator->Track(empty->mapToGlobal(empty->rect().center()));
    ASSERT_EQ(navigator->FrameUnderCursor(), empty);
    QPointer<EmptyCamomileWidget> gone(empty);
    group->CentralButton()->click();
    flushDeletes();
    EXPECT_FALSE(gone);
    EXPECT_EQ(sheet->GetFrameCount(), 3);
    EXPECT_FALSE(window->AddingMode().IsOn());

    // Another tab of the window hides the overlay while the mode stays on; "Home" shows it again.
    auto* windowTabs = qobject_cast<QTabWidget*>(window->centralWidget());
    ASSERT_NE(windowTabs, nullptr);
    const int other = windowTabs->addTab(new QWidget, QStringLiteral("Other"));
    window->AddingMode().Start(kTradeTable);
    ASSERT_TRUE(navigator->isVisible());
    windowTabs->setCurrentIndex(other);
    EXPECT_FALSE(navigator->isVisible());
    EXPECT_TRUE(window->AddingMode().IsOn());
    windowTabs->setCurrentIndex(windowTabs->indexOf(page));
    EXPECT_TRUE(navigator->isVisible());
    window->AddingMode().Cancel();
    EXPECT_FALSE(navigator->isVisible());

    // An inner click with no frame under the cursor does nothing and the mode stays on.
    window->AddingMode().Start(kTradeTable);
    navigator->Track(sheet->mapToGlobal(QPoint(-500, -500)));
    group->SideButton(0)->click();
    EXPECT_TRUE(window->AddingMode().IsOn());
    EXPECT_EQ(sheet->GetFrameCount(), 3);
    window->AddingMode().Cancel();
}

// The keyboard alone: the mode puts the keys on the sheet's left edge, Tab goes round the edges and
// then round the frame that carries the sheet's mark (the mouse far away) and the sheet's other
// frames, each target framed while it has the keys; Return places the component and the new frame
// takes the keys. Its "Expand" and
// "Close" take Tab and Return: the frame fills the sheet and comes back with the keys on the same
// button, and closed it hands the keys to the frame that takes its place. Escape in the overlay
// gives them back to "Add Component".
TEST_F(SheetsTest, TheKeysPlaceAComponentAndExpandAndCloseItsFrame)
{
    Gui::MainWindow* window = mainWindowOf(module);
    window->resize(1000, 700);
    window->show();
    Gui::MainTabPage* page = DefaultSheet();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    RootCamomileSplitter* sheet = page->RootSplitter();
    Settle(sheet);
    CamomileWidget* quotes = sheet->FindWidget(QStringLiteral("QuoteModernTable"));
    ASSERT_NE(quotes, nullptr);
    ASSERT_TRUE(quotes->IsFocused());
    QCursor::setPos(window->mapToGlobal(QPoint(-500, -500)));
    Camomile::CamomileNavigator* navigator = page->Navigator();
    ASSERT_NE(navigator, nullptr);
    const auto keys = [] { return QApplication::focusWidget(); };
    const auto press = [keys](Qt::Key key) { QTest::keyClick(keys(), key); };

    window->AddingMode().Start(kTradeTable);
    ASSERT_TRUE(navigator->isVisible());
    EXPECT_EQ(navigator->FrameUnderCursor(), quotes);
    EXPECT_EQ(keys(), navigator->ExternalButton(0));
    Camomile::CamomileInnerButtonGroup* group = navigator->InnerGroup();
    const QWidget* round[] = {navigator->ExternalButton(1), navigator->ExternalButton(2), navigator->ExternalButton(3),
                              group->SideButton(0), group->SideButton(1), group->SideButton(2), group->SideButton(3)};
    for (const QWidget* next : round) {
        press(Qt::Key_Tab);
        ASSERT_EQ(keys(), next) << next->accessibleName().toStdString();
        // The target with the keys shows the focus frame on its edge.
        const QImage image = keys()->grab().toImage();
        EXPECT_EQ(QColor(image.pixel(0, image.height() / 2)), QColor(0x2a, 0x52, 0x8c)) << next->accessibleName().toStdString();
    }
    // The inner buttons say which frame they place beside.
    EXPECT_EQ(group->SideButton(2)->accessibleDescription(), quotes->accessibleName());
    // Past the frame's targets (no centre over a component's frame) the group goes on to the
    // sheet's next frame, the empty one, centre last; Shift+Tab goes back; past the last frame the
    // keys leave the overlay.
    auto* empty = dynamic_cast<EmptyCamomileWidget*>(quotes->GetParentSplitter()->widget(1));
    ASSERT_NE(empty, nullptr);
    press(Qt::Key_Tab);
    EXPECT_EQ(keys(), group->SideButton(0));
    EXPECT_EQ(navigator->FrameUnderCursor(), empty);
    press(Qt::Key_Backtab);
    EXPECT_EQ(keys(), group->SideButton(3));
    EXPECT_EQ(navigator->FrameUnderCursor(), quotes);
    const QWidget* emptyRound[] = {group->SideButton(0), group->SideButton(1), group->SideButton(2), group->SideButton(3),
                                   group->CentralButton()};
    for (const QWidget* next : emptyRound) {
        press(Qt::Key_Tab);
        ASSERT_EQ(keys(), next) << next->accessibleName().toStdString();
        EXPECT_EQ(navigator->FrameUnderCursor(), empty);
    }
    press(Qt::Key_Tab);
    EXPECT_FALSE(navigator->isAncestorOf(keys()));

    // Return on the right edge: the sheet and the new frame side by side, the keys in the frame.
    QWidget* content = sheet->widget(0);
    navigator->ExternalButton(2)->setFocus(Qt::TabFocusReason);
    press(Qt::Key_Return);
    EXPECT_FALSE(window->AddingMode().IsOn());
    auto* pair = dynamic_cast<CamomileSplitter*>(sheet->widget(0));
    ASSERT_NE(pair, nullptr);
    EXPECT_EQ(pair->widget(0), content);
    auto* added = dynamic_cast<CamomileWidget*>(pair->widget(1));
    ASSERT_NE(added, nullptr);
    ASSERT_NE(added->ToolBar(), nullptr);
    QPushButton* expand = added->ToolBar()->MaximizeButton();
    EXPECT_EQ(keys(), added->FirstKeyControl());
    EXPECT_EQ(keys(), expand);
    EXPECT_TRUE(added->IsFocused());
    EXPECT_FALSE(quotes->IsFocused());
    // Hardly larger than its picture, "Expand" shows a ring around it while it has the keys.
    Settle(sheet);
    const QRect ring = added->ToolBar()->FocusRingRect();
    EXPECT_EQ(QColor(added->ToolBar()->grab().toImage().pixel(ring.left(), ring.center().y())),
              Camomile::CamomileToolBar::FocusRingColour());

    // "Expand" by Return, and back by Return, the keys staying on it.
    press(Qt::Key_Return);
    EXPECT_TRUE(added->IsMaximized());
    EXPECT_EQ(keys(), expand);
    EXPECT_EQ(expand->accessibleName(), QStringLiteral("Hide"));
    press(Qt::Key_Space);
    EXPECT_FALSE(added->IsMaximized());
    EXPECT_EQ(keys(), expand);

    // Tab to its "Close", Return, "Yes": the frame goes and the quote frame has the keys.
    press(Qt::Key_Tab);
    ASSERT_EQ(keys(), added->ToolBar()->CloseButton());
    int asked = 0;
    Gui::setModalHook([&asked](Gui::QmlFormDialog& dialog) {
        ++asked;
        QMetaObject::invokeMethod(dialog.Form(), "Apply");
    });
    QPointer<CamomileWidget> gone(added);
    press(Qt::Key_Return);
    Gui::setModalHook(nullptr);
    flushDeletes();
    EXPECT_EQ(asked, 1);
    EXPECT_FALSE(gone);
    EXPECT_EQ(sheet->widget(0), content);
    // The question's window took the keys for a while: the main window's are where they go back.
    ASSERT_NE(window->focusWidget(), nullptr);
    EXPECT_TRUE(quotes->isAncestorOf(window->focusWidget()));
    EXPECT_TRUE(quotes->IsFocused());

    // Escape with the keys in the overlay: "Add Component" has them back.
    window->activateWindow();
    QApplication::setActiveWindow(window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    window->AddingMode().Start(kTradeTable);
    ASSERT_TRUE(navigator->isAncestorOf(keys()));
    press(Qt::Key_Escape);
    EXPECT_FALSE(window->AddingMode().IsOn());
    EXPECT_EQ(keys(), page->ToolBar()->AddComponentButton());
}

TEST_F(SheetsTest, SwitchingTabsRetargetsTheNavigatorButAMaximizedFrameKeepsTheRoot)
{
    Gui::MainWindow* window = mainWindowOf(module);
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
    window->AddingMode().Start(kTradeTable);
    tabs->setCurrentIndex(1);
    EXPECT_EQ(navigator->Root(), second);
    tabs->setCurrentIndex(0);
    EXPECT_EQ(navigator->Root(), first);
    window->AddingMode().Cancel();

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
