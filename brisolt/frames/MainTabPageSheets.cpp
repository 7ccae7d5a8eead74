// The level-5 work sheets of the main tab page: each tab of the sheet tab widget at the bottom of
// the desktop is one Camomile layout. The sheets are kept in the account's desktop document under
// "Level5Desktop", one "RootCamomile" per tab in tab order, with the current tab as "ActivePage".
#include "brisolt/frames/MainTabPage.h"

#include "brisolt/BrisoltMessages.h"
#include "brisolt/camomile/CamomileNavigator.h"
#include "brisolt/camomile/CamomileSplitter.h"
#include "brisolt/camomile/CamomileWidget.h"
#include "brisolt/frames/HomePageHost.h"
#include "brisolt/frames/ModuleWidget.h"
#include "brisolt/frames/NativeFrameWidget.h"
#include "brisolt/toolbar/MainToolBar.h"
#include "common_data/GuiControls/KeyboardMenus.h"
#include "common_data/GuiControls/TabWidget.h"
#include "common_data/Levels/Levels.h"
#include "common_data/workdata/XMLWorkData.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QLayout>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTabBar>
#include <QToolButton>

namespace Gui {

SheetTabWidget* MainTabPage::GetSheetTabWidget()
{
    if (m_sheetTabs)
        return m_sheetTabs;
    m_sheetTabs = new SheetTabWidget(this);
    m_sheetTabs->setObjectName(QStringLiteral("sheetTabWidget"));
    m_sheetTabs->SetTabWidgetStyle(QPixmap(QStringLiteral(":/backgroundHeaderBottomTabBar.png")), 9, 9);
    m_sheetTabs->setTabPosition(QTabWidget::South);
    m_sheetTabs->setMovable(true);
    m_sheetTabs->setTabsClosable(false);
    m_sheetTabs->hide();

    // The sheet operations: the tab bar's context menu and a new-sheet button beside the tabs.
    m_newSheetAction = new QAction(Host().Text("ma1400"), m_sheetTabs);
    connect(m_newSheetAction, &QAction::triggered, this, &MainTabPage::OnNewTabButtonClicked);
    auto* newButton = new QToolButton(m_sheetTabs);
    newButton->setObjectName(QStringLiteral("newSheetButton"));
    newButton->setDefaultAction(m_newSheetAction);
    newButton->setText(QStringLiteral("+"));
    newButton->setAccessibleName(Host().Text("ma1400"));
    newButton->setAutoRaise(true);
    m_sheetTabs->setCornerWidget(newButton, Qt::BottomRightCorner);
    connect(m_sheetTabs.data(), &SheetTabWidget::NewTabButtonClicked, this, &MainTabPage::OnNewTabButtonClicked);

    // Parented to the tab bar, under which assistive tools find it while it is open.
    m_sheetMenu = new QMenu(m_sheetTabs->GetTabBar());
    m_sheetMenu->setObjectName(QStringLiteral("sheetContextMenu"));
    m_sheetMenu->setAccessibleName(Host().Text("ma0604"));
    const char* const items[] = {"ma1400", "ma1401", "ma1405"};
    for (int i = 0; i < 3; ++i) {
        QAction* action = m_sheetMenu->addAction(Host().Text(items[i]));
        connect(action, &QAction::triggered, this, [this, i] { SheetContextMenuItemSelected(i); });
    }
    m_sheetTabs->GetTabBar()->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_sheetTabs->GetTabBar(), &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
        if (m_sheetTabs)
            ContextMenuRequested(m_sheetTabs->GetTabBar()->mapTo(m_sheetTabs, pos));
    });
    // From the keyboard (the Menu key or Shift+F10) the menu opens on the current tab.
    m_sheetTabs->GetTabBar()->installEventFilter(this);

    QWidget* host = Host().MainWindowWidget() ? Host().MainWindowWidget() : window();
    m_navigator = new Camomile::CamomileNavigator(m_sheetTabs, host, [this](const char* key) { return Host().Text(key); });
    return m_sheetTabs;
}

int MainTabPage::AddSheetTab(Camomile::RootCamomileSplitter* sheet, const QString& name)
{
    if (!sheet)
        return -1;
    sheet->SetTabName(name);
    SheetTabWidget* tabs = GetSheetTabWidget();
    const int index = tabs->AddTab(sheet, sheet->windowTitle());
    if (index < 0) {
        sheet->hide();
        return -1;
    }
    tabs->setTabToolTip(index, name.isEmpty() ? QString() : Host().Text(name.toUtf8().constData()));
    UpdateNewSheetAction();
    return index;
}

void MainTabPage::UpdateNewSheetAction()
{
    if (m_newSheetAction && m_sheetTabs)
        m_newSheetAction->setEnabled(m_sheetTabs->count() < kMaxSheets);
}

void MainTabPage::EnterSheetMode()
{
    if (m_sheetMode || !m_root)
        return;
    m_sheetMode = true;
    auto* quoteHost = new SimpleModuleWidget(Host(), Host().Partners().quoteTable);
    quoteHost->setMinimumWidth(200);
    Host().AttachQuoteTable(quoteHost->WindowKey());

    if (m_container)
        m_container->layout()->removeWidget(m_root);
    delete m_root.data();
    m_root = nullptr;
    Discard(m_maximizedFrame);
    m_maximizedFrame = nullptr;

    m_root = new Camomile::RootCamomileSplitter(Host(), this);
    auto* quotes = new Camomile::CamomileWidget(Host(), quoteHost, m_root, QStringLiteral("QuoteModernTable"));
    auto* empty = new Camomile::EmptyCamomileWidget(Host(), m_root);
    m_root->AddPair(quotes, empty, Qt::Horizontal);
    m_root->ClearFocus();
    quotes->SetFocused(true);
    AddSheetTab(m_root, QStringLiteral("ma0415"));

    SetDesktopWidget(GetSheetTabWidget());
    m_sheetTabs->show();
}

void MainTabPage::DiscardSheets()
{
    if (!m_sheetTabs)
        return;
    while (m_sheetTabs->count() > 0) {
        QWidget* sheet = m_sheetTabs->widget(0);
        m_sheetTabs->removeTab(0);
        if (sheet) {
            sheet->hide();
            sheet->deleteLater();
        }
    }
    m_sheetTabs->clear();
    m_sheetTabs->hide();
    if (m_container)
        m_container->layout()->removeWidget(m_sheetTabs);
}

void MainTabPage::LeaveSheetMode()
{
    if (!m_sheetMode)
        return;
    m_sheetMode = false;
    m_instrumentsShown = false;
    // A frame shown maximized belongs to its sheet and goes with it.
    if (m_maximizedFrame) {
        m_maximizedFrame->hide();
        if (m_container)
            m_container->layout()->removeWidget(m_maximizedFrame);
        m_maximizedFrame = nullptr;
    }
    DiscardSheets();
    m_root = nullptr;
    BuildComponentsPage();
    if (MainGui::NativeFrameWidget* native = BottomFrameWidget())
        native->GlobalLevelChanged(5, 4);
    ShowInstrumentsOnce();
}

void MainTabPage::GlobalLevelChanged(int, int newLevel)
{
    if (newLevel == 5 && !m_sheetMode) {
        if (!m_root)
            return;
        Host().SaveAccountDesktop();
        EnterSheetMode();
        // Sheets kept from an earlier visit to level 5 replace the default sheet.
        if (!Host().GetCurrentAccountName().isEmpty())
            Host().LoadAccountDesktopDocument(Host().GetCurrentAccountName());
    } else if (newLevel < 5 && m_sheetMode) {
        // The sheets are kept before they go, so level 5 finds them again.
        Host().SaveAccountDesktop();
        LeaveSheetMode();
        if (!Host().GetCurrentAccountName().isEmpty())
            Host().LoadAccountDesktopDocument(Host().GetCurrentAccountName());
    }
}

void MainTabPage::SaveSheets(CXMLWorkData& node)
{
    // With every sheet closed the list is kept empty: the closed sheets must not come back.
    if (!m_sheetMode && (!m_sheetTabs || m_sheetTabs->count() == 0))
        return;
    std::unique_ptr<CXMLWorkData> sheets(getOrCreateChildNodeRaw(node, "Level5Desktop"));
    if (!sheets)
        return;
    sheets->Clear();
    const int count = m_sheetTabs ? m_sheetTabs->count() : 0;
    for (int i = 0; i < count; ++i)
        saveComponent(dynamic_cast<ISerializableComponent*>(m_sheetTabs->widget(i)), sheets.get());
    sheets->SetIntAttribute("ActivePage", count > 0 ? m_sheetTabs->currentIndex() : 0);
    sheets->Save();
}

void MainTabPage::LoadSheets(CXMLWorkData& sheets)
{
    SheetTabWidget* tabs = GetSheetTabWidget();
    tabs->hide();
    // Sheets on screen (the default one, or those of an earlier load) give way to the stored ones.
    if (m_maximizedFrame) {
        m_maximizedFrame->hide();
        if (m_container)
            m_container->layout()->removeWidget(m_maximizedFrame);
        m_maximizedFrame = nullptr;
    }
    if (tabs->count() > 0) {
        DiscardSheets();
    } else if (m_root) {
        if (m_container)
            m_container->layout()->removeWidget(m_root);
        Discard(m_root);
    }
    m_root = nullptr;
    m_sheetCounter = 0;

    sheets.Load();
    for (auto it = sheets.ChildrenBegin(); it != sheets.ChildrenEnd(); ++it) {
        auto [child, childName] = sheets.ChildAt(it);
        if (!child || childName != QLatin1String(Camomile::RootCamomileSplitter::NodeName()))
            continue;
        child->Load();
        auto* sheet = new Camomile::RootCamomileSplitter(Host(), this);
        sheet->Load(child.get());
        sheet->ClearFocus();
        Camomile::CamomileSplitter::FocusFirst(sheet);
        if (AddSheetTab(sheet, QString()) < 0) {
            delete sheet;
            continue;
        }
        sheet->ApplyMaximized();
        if (!m_root)
            m_root = sheet;
    }
    const int active = sheets.GetIntAttribute("ActivePage", 0);
    if (active >= 0 && active < tabs->count())
        tabs->setCurrentIndex(active);
    m_sheetMode = true;
    SetDesktopWidget(tabs);
    tabs->show();
}

void MainTabPage::OnCreateNewSheet()
{
    SheetTabWidget* tabs = GetSheetTabWidget();
    if (tabs->count() >= kMaxSheets)
        return;
    auto* sheet = new Camomile::RootCamomileSplitter(Host(), this);
    sheet->addWidget(new Camomile::EmptyCamomileWidget(Host(), sheet));
    if (m_sheetCounter < tabs->count())
        m_sheetCounter = tabs->count();
    else
        ++m_sheetCounter;
    const QString name = Host().Text("ma1404") + QStringLiteral(" %1").arg(m_sheetCounter);
    const int index = AddSheetTab(sheet, name);
    if (index < 0) {
        delete sheet;
        return;
    }
    // The sheet the user asked for is the one shown.
    tabs->setCurrentIndex(index);
    if (!m_root)
        m_root = sheet;
}

void MainTabPage::TabCloseRequested(int index)
{
    if (!m_sheetTabs || index < 0 || index >= m_sheetTabs->count())
        return;
    QWidget* sheet = m_sheetTabs->widget(index);
    m_sheetTabs->removeTab(index);
    if (sheet) {
        sheet->hide();
        if (sheet == m_root)
            m_root = qobject_cast<Camomile::RootCamomileSplitter*>(m_sheetTabs->widget(0));
        sheet->deleteLater();
    }
    UpdateNewSheetAction();
}

void MainTabPage::OnCloseTheSheet()
{
    const int index = SheetIndexAtContextMenu();
    if (index < 0)
        return;
    QWidget* parent = Host().MainWindowWidget() ? Host().MainWindowWidget() : this;
    QMessageBox box(QMessageBox::Warning, Host().Text("ma1402"), Host().Text("ma1403"), QMessageBox::NoButton, parent);
    QPushButton* yes = box.addButton(Host().Text("ma0010"), QMessageBox::YesRole);
    box.addButton(Host().Text("ma0011"), QMessageBox::NoRole);
    box.setDefaultButton(yes);
    box.exec();
    if (box.clickedButton() == yes)
        TabCloseRequested(index);
}

void MainTabPage::OnRenameSheet()
{
    const int index = SheetIndexAtContextMenu();
    if (index < 0 || !m_sheetTabs)
        return;
    const QString prompt = Host().Text("ma1406");
    const QString name = Host().AskName(Host().Text("ma1407"), prompt, m_sheetTabs->tabText(index), kMaxSheetNameLength,
                                        m_sheetTabs);
    // A blank name is refused (the dialog does not offer it): the tab and the file keep the old one.
    if (name.trimmed().isEmpty() || index >= m_sheetTabs->count())
        return;
    // The sheet keeps the new name, so the saved desktop brings it back.
    if (auto* sheet = qobject_cast<Camomile::RootCamomileSplitter*>(m_sheetTabs->widget(index))) {
        sheet->SetTabName(name);
        m_sheetTabs->setTabToolTip(index, Host().Text(name.toUtf8().constData()));
    }
    m_sheetTabs->setTabText(index, name);
}

void MainTabPage::OnNewTabButtonClicked(bool)
{
    OnCreateNewSheet();
}

void MainTabPage::SheetContextMenuItemSelected(int item)
{
    switch (item) {
    case 0:
        OnCreateNewSheet();
        break;
    case 1:
        OnCloseTheSheet();
        break;
    case 2:
        OnRenameSheet();
        break;
    default:
        break;
    }
}

int MainTabPage::SheetIndexAtContextMenu() const
{
    if (!m_sheetMenu || !m_sheetTabs)
        return -1;
    const QRect menu = m_sheetMenu->geometry();
    int index = m_sheetTabs->TabAt(menu.topLeft());
    if (index < 0)
        index = m_sheetTabs->TabAt(QPoint(menu.left(), menu.top() + menu.height()));
    // The menu is not open (a keyboard shortcut, a test): the current sheet.
    if (index < 0 && !m_sheetMenu->isVisible())
        index = m_sheetTabs->currentIndex();
    return index;
}

void MainTabPage::ContextMenuRequested(const QPoint& pos)
{
    if (!m_sheetTabs || !m_sheetMenu)
        return;
    const QPoint global = m_sheetTabs->mapToGlobal(pos);
    const int index = m_sheetTabs->TabAt(global);
    if (index < 0)
        return;
    m_sheetTabs->setCurrentIndex(index);
    m_sheetMenu->popup(global);
}

void MainTabPage::OpenSheetMenuOnCurrentTab()
{
    if (!m_sheetTabs || !m_sheetMenu)
        return;
    QTabBar* bar = m_sheetTabs->GetTabBar();
    const int index = bar->currentIndex();
    if (index < 0)
        return;
    // Inside the tab, where the menu's corner tells the sheet operations which sheet is meant,
    // whether the menu opens downwards or, at the bottom of the screen, upwards.
    const QRect tab = bar->tabRect(index);
    ContextMenuRequested(bar->mapTo(m_sheetTabs, QPoint(tab.left() + tab.width() / 3, tab.center().y())));
    // Opened by the keys, the menu has the keys on its first entry.
    if (m_sheetMenu && m_sheetMenu->isVisible())
        selectFirstMenuItem(*m_sheetMenu);
}

bool MainTabPage::eventFilter(QObject* watched, QEvent* event)
{
    // Only the keyboard's menu requests are looked at: the bar's other events arrive while the
    // sheet tabs are torn down too (its style changes in its destructor), when they are no longer
    // a SheetTabWidget to ask.
    bool fromKeyboard = false;
    if (event->type() == QEvent::ContextMenu)
        fromKeyboard = static_cast<QContextMenuEvent*>(event)->reason() == QContextMenuEvent::Keyboard;
    else if (event->type() == QEvent::KeyPress)
        fromKeyboard = static_cast<QKeyEvent*>(event)->keyCombination() == QKeyCombination(Qt::ShiftModifier, Qt::Key_F10);
    if (fromKeyboard && m_sheetTabs && watched == m_sheetTabs->GetTabBar()) {
        OpenSheetMenuOnCurrentTab();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void MainTabPage::OnSetAddingComponentMode(bool on)
{
    if (!m_navigator)
        return;
    // The mode ended with the keys on the overlay (Escape): they go back to the button that
    // started it, before the overlay hides and would pass them to whatever follows it in the
    // window.
    QWidget* keys = QApplication::focusWidget();
    QToolButton* start = m_toolBar ? m_toolBar->AddComponentButton() : nullptr;
    if (!on && keys && m_navigator->isAncestorOf(keys) && start && start->isEnabled() && start->isVisible())
        start->setFocus(Qt::OtherFocusReason);
    m_navigator->SetAddingComponentMode(on && m_sheetMode);
}

} // namespace Gui
