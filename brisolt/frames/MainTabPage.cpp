/*
 * Manages the Home page's single widget: a login form laid over it, or a desktop made of the
 * toolbar above a container. The container holds either the components page, which is a root
 * splitter of quote tables, dealing and the bottom native frame, or the level-5 sheet tabs.
 * Maximizing moves one frame out of the tree and Restore puts it back. Instrument and news
 * requests are passed to the chart frame found inside the bottom frame. Saving writes either the
 * sheets or a "ComponentsPage" element, and loading picks the layout from the level and from the
 * elements found. The helpers at the end find and walk document nodes; the caller owns every raw
 * node they return.
 */
#include "brisolt/frames/MainTabPage.h"

#include "brisolt/BrisoltMessages.h"
#include "brisolt/camomile/CamomileNavigator.h"
#include "brisolt/camomile/CamomileSplitter.h"
#include "brisolt/camomile/CamomileWidget.h"
#include "brisolt/frames/GraphWithNewsFrameWidget.h"
#include "brisolt/frames/HomePageHost.h"
#include "brisolt/frames/ModuleWidget.h"
#include "brisolt/frames/NativeFrameWidget.h"
#include "brisolt/frames/TablesController.h"
#include "brisolt/toolbar/MainToolBar.h"
#include "brisolt/toolbar/ToolBarHost.h"
#include "common_data/GuiControls/TabWidget.h"
#include "common_data/Instruments.h"
#include "common_data/Levels/Levels.h"
#include "common_data/workdata/XMLWorkData.h"

#include <QVBoxLayout>

#include <iterator>

namespace Gui {

MainTabPage::MainTabPage(brisolt::HomePageHost& host, QWidget* parent) : QWidget(parent), m_host(host)
{
    setObjectName(QStringLiteral("MainTabPage"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // Connected only when a levels manager exists at construction time.
    if (auto levels = Host().GetLevelsManager())
        connect(levels.get(), &levels::LevelsManager::LevelChanged, this, &MainTabPage::GlobalLevelChanged);
}

MainTabPage::~MainTabPage()
{
    // The frames end their components' windows (5004) as they go, while the page is still whole.
    while (QWidget* child = findChild<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
        delete child;
}

void MainTabPage::SetLoginForm(QWidget* form)
{
    // A new form replaces the old one, and a null form just removes it.
    RemoveLoginForm();
    m_loginForm = form;
    if (!form)
        return;
    form->setParent(this);
    // The form covers the whole page, and resizeEvent keeps it covering.
    form->setGeometry(rect());
    form->show();
}

void MainTabPage::RemoveLoginForm()
{
    if (!m_loginForm)
        return;
    QWidget* form = m_loginForm;
    // Cleared first, so a nested call finds no form and returns.
    m_loginForm = nullptr;
    form->hide();
    // The form may be inside one of its own callbacks: it goes when the event loop returns.
    form->deleteLater();
    update();
}

void MainTabPage::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (m_loginForm)
        m_loginForm->setGeometry(rect());
}

void MainTabPage::ShowDesktop()
{
    // Builds the components page if needed and hands instruments to the window once before
    // anything is shown.
    EnsureComponentsPage();
    if (m_container)
        m_container->show();
    // The sheets are the tab widget's to show: the first one need not be the current one.
    if (m_sheetMode) {
        if (m_sheetTabs)
            m_sheetTabs->show();
    } else if (m_root && !m_maximizedFrame) {
        m_root->show();
    }
}

void MainTabPage::Discard(QWidget* widget)
{
    if (!widget)
        return;
    // Null is ignored. Deletion is deferred, as for the login form.
    layout()->removeWidget(widget);
    widget->hide();
    widget->deleteLater();
}

void MainTabPage::ResetToLoginForm()
{
    // Level 5 with every sheet closed has no root, but a desktop all the same.
    if (m_loginForm && !m_root && !m_container && !m_sheetTabs)
        return;
    Discard(m_container);
    m_container = nullptr;
    if (m_sheetTabs) {
        // The sheets go with their tab widget.
        Discard(m_sheetTabs);
        m_sheetTabs = nullptr;
        // The menu and action belong to the sheet tabs, so their pointers are cleared with them.
        m_sheetMenu = nullptr;
        m_newSheetAction = nullptr;
    }
    Discard(m_root);
    m_root = nullptr;
    Discard(m_toolBar);
    m_toolBar = nullptr;
    Discard(m_maximizedFrame);
    m_maximizedFrame = nullptr;
    Discard(m_navigator);
    m_navigator = nullptr;
    m_sheetMode = false;
    // Lets the next desktop hand the instruments to the window again.
    m_instrumentsShown = false;
}

void MainTabPage::SetDesktopWidget(QWidget* widget)
{
    // The container is made on first use and kept for the widgets added later.
    if (!m_container) {
        m_container = new QWidget;
        m_container->setObjectName(QStringLiteral("desktopContainer"));
        auto* containerLayout = new QVBoxLayout(m_container);
        containerLayout->setContentsMargins(0, 0, 0, 0);
        containerLayout->setSpacing(0);
    }
    m_container->layout()->addWidget(widget);
    // The toolbar stands above the container.
    if (MainGui::MainToolBar* toolBar = EnsureToolBar(); toolBar && layout()->indexOf(toolBar) < 0) {
        layout()->addWidget(toolBar);
        toolBar->show();
    }
    // Taking the container out and adding it again keeps it last in the layout, below the toolbar.
    layout()->removeWidget(m_container);
    layout()->addWidget(m_container);
    m_container->show();
}

MainGui::MainToolBar* MainTabPage::EnsureToolBar()
{
    if (m_toolBar)
        return m_toolBar;
    brisolt::ToolBarHost* host = Host().HostOfToolBar();
    // Without a toolbar host the page gets no toolbar, and every later call asks the host again.
    if (!host)
        return nullptr;
    m_toolBar = new MainGui::MainToolBar(*host, this);
    m_toolBar->hide();
    // A toolbar made after the level was set shows that level at once.
    m_toolBar->OnLevelChanged(-1, -1);
    return m_toolBar;
}

MainGui::MainToolBar* MainTabPage::ToolBar() const
{
    return m_toolBar;
}

void MainTabPage::BuildComponentsPage()
{
    // A rebuild throws away the old tree and every frame in it.
    if (m_root)
        delete m_root.data();
    m_root = new Camomile::RootCamomileSplitter(Host(), this);
    m_root->setObjectName(QStringLiteral("RootCamomile"));

    auto* tablesController = new TablesController(Host());
    tablesController->setMinimumWidth(200);
    auto* tables = new Camomile::CamomileWidget(Host(), tablesController, m_root, QStringLiteral("QuoteModernTable"), true);
    tables->setMaximumWidth(440);

    auto* native = new MainGui::NativeFrameWidget(Host());
    native->SetTabWidgetStyle(QPixmap(QStringLiteral(":/backgroundHeaderTabBar.png")), 9, 0);
    native->setMinimumHeight(200);
    auto* bottom = new Camomile::CamomileWidget(Host(), native, m_root, QStringLiteral("bottomFrameElement"), true);
    native->GlobalLevelChanged(-1, -1);

    m_root->AddPair(tables, bottom, Qt::Vertical);
    // Worked example: the pair's minimum is 258; in a parent 900 high its sizes become {258, 642};
    // if the parent is shorter than 258 the second size is 0.
    if (Camomile::CamomileSplitter* pair = bottom->GetParentSplitter()) {
        pair->setMinimumHeight(258);
        const int top = pair->minimumHeight();
        const int whole = parentWidget() ? parentWidget()->height() : height();
        pair->SetSizes({top, qMax(0, whole - top)});
    }

    auto* dealingHost = new SimpleModuleWidget(Host(), Host().Partners().dealingWindow, this);
    // Kept hidden until its frame wrapper takes it.
    dealingHost->hide();
    auto* dealing = new Camomile::CamomileWidget(Host(), dealingHost, m_root, QStringLiteral("DealingModern"));
    Camomile::insertBeside(tables, dealing, Qt::Horizontal, 1);
    // Asks for 200 for the tables and a far larger amount for the dealing pane beside them.
    if (Camomile::CamomileSplitter* row = tables->GetParentSplitter())
        row->SetSizes({200, 10000});
    SetDesktopWidget(m_root);
}

TablesController* MainTabPage::GetTablesController() const
{
    // Null when there is no root, no frame of that name, or its content is not a TablesController.
    Camomile::CamomileWidget* frame = m_root ? m_root->FindWidget(QStringLiteral("QuoteModernTable")) : nullptr;
    return frame ? qobject_cast<TablesController*>(frame->Content()) : nullptr;
}

void MainTabPage::EnsureComponentsPage()
{
    // In sheet mode the components page of the lower levels never comes back, not even when
    // every sheet was closed and there is no root.
    if (!m_root && !m_sheetMode)
        BuildComponentsPage();
    ShowInstrumentsOnce();
}

void MainTabPage::ShowInstrumentsOnce()
{
    // Reset only by ResetToLoginForm.
    if (m_instrumentsShown)
        return;
    Host().ShowInstrumentsInWindow();
    m_instrumentsShown = true;
}

GraphWithNewsFrameWidget* MainTabPage::ChartFrame() const
{
    MainGui::NativeFrameWidget* native = BottomFrameWidget();
    if (!native)
        return nullptr;
    // Null when there is no bottom frame, no module widget for the chart handle, or that widget is
    // another type.
    return dynamic_cast<GraphWithNewsFrameWidget*>(native->FindModuleWidget(Host().Partners().chart));
}

void MainTabPage::SetCurrentInstrument(const QString& name)
{
    // Remembered even when no chart frame exists yet.
    m_currentInstrument = name;
    if (GraphWithNewsFrameWidget* chart = ChartFrame())
        chart->SetCurrentInstrument(name);
}

void MainTabPage::AddInstrument(int index, const Common::CommonInstrument& instrument)
{
    if (GraphWithNewsFrameWidget* chart = ChartFrame())
        chart->AddInstrument(index, instrument);
}

void MainTabPage::RemoveInstrument(const Common::CommonInstrument& instrument)
{
    if (GraphWithNewsFrameWidget* chart = ChartFrame())
        chart->RemoveInstrument(instrument);
}

bool MainTabPage::ShowNewsOnGraph(bool show)
{
    GraphWithNewsFrameWidget* chart = ChartFrame();
    return chart && chart->ShowNews(show);
}

void MainTabPage::SaveDesktop(CXMLWorkData& node)
{
    // With neither sheets nor a root, only the node itself is written.
    if (m_sheetMode) {
        SaveSheets(node);
    } else if (m_root) {
        std::unique_ptr<CXMLWorkData> page(getOrCreateChildNodeRaw(node, "ComponentsPage"));
        if (page) {
            // Cleared first, so no frame left over from an earlier layout remains in the saved
            // page.
            page->Clear();
            // While a frame is shown maximized it is out of the tree: its stub writes it.
            m_root->Save(page.get());
            page->Save();
        }
    }
    node.Save();
}

void MainTabPage::LoadDesktop(CXMLWorkData& node)
{
    auto levels = Host().GetLevelsManager();
    // At level 5 a saved sheet set wins. Without one, an unbuilt desktop is made from the saved
    // components page and turned into sheets; a desktop that is already built is left as it is.
    if (levels && levels->GetLevel() == 5) {
        if (std::unique_ptr<CXMLWorkData> sheets(findChildNode(node, "Level5Desktop")); sheets) {
            LoadSheets(*sheets);
            return;
        }
        if (!m_root && !(m_sheetTabs && m_sheetTabs->count() > 0)) {
            EnsureComponentsPage();
            LoadComponentsPage(node);
            EnterSheetMode();
        }
        return;
    }
    EnsureComponentsPage();
    LoadComponentsPage(node);
}

void MainTabPage::LoadComponentsPage(CXMLWorkData& node)
{
    std::unique_ptr<CXMLWorkData> page(findChildNode(node, "ComponentsPage"));
    if (!page || !m_root)
        return;
    if (GraphWithNewsFrameWidget* chart = ChartFrame()) {
        // Only the first chart-with-news element found anywhere under the page is used.
        const auto frames = findDescendantNodes(*page, QStringLiteral("GraphWithNewsFrameWidget"));
        if (!frames.empty())
            chart->Load(frames.front().second.get());
    }
    const auto elements = findDescendantNodes(*page, QStringLiteral("Component"));
    // Each module host under the root loads the first "Component" element that matches it.
    const QList<SimpleModuleWidget*> hosts = m_root->findChildren<SimpleModuleWidget*>();
    for (SimpleModuleWidget* host : hosts)
        loadMatchingComponent(elements, host);
}

void MainTabPage::MaximizeFrame(Camomile::CamomileWidget* frame)
{
    if (!frame || !m_container)
        return;
    // In sheet mode the frame takes its root's tab, with the same text, and becomes current. A
    // root that is not a tab makes the call do nothing.
    if (m_sheetMode && m_sheetTabs) {
        // The frame takes its sheet's tab.
        const int index = m_sheetTabs->indexOf(frame->Root());
        if (index < 0)
            return;
        const QString text = m_sheetTabs->tabText(index);
        m_sheetTabs->removeTab(index);
        m_sheetTabs->insertTab(index, frame, text);
        m_sheetTabs->setCurrentIndex(index);
        frame->show();
        return;
    }
    // Below the sheet's root, which the frame hid.
    m_container->layout()->addWidget(frame);
    frame->show();
    m_maximizedFrame = frame;
}

void MainTabPage::RestoreFrame(Camomile::CamomileWidget* frame)
{
    if (!frame)
        return;
    // Puts the root back in the frame's tab, and makes it current only when the frame's tab was
    // current.
    if (m_sheetMode && m_sheetTabs) {
        const int index = m_sheetTabs->indexOf(frame);
        if (index < 0)
            return;
        const QString text = m_sheetTabs->tabText(index);
        const bool current = m_sheetTabs->currentIndex() == index;
        m_sheetTabs->removeTab(index);
        if (Camomile::RootCamomileSplitter* root = frame->Root()) {
            m_sheetTabs->insertTab(index, root, text);
            if (current)
                m_sheetTabs->setCurrentIndex(index);
        }
        return;
    }
    frame->hide();
    if (m_container)
        m_container->layout()->removeWidget(frame);
    if (Camomile::RootCamomileSplitter* root = frame->Root(); root && m_container) {
        // Added only when not already in the container, so the root is never listed twice.
        if (m_container->layout()->indexOf(root) < 0)
            m_container->layout()->addWidget(root);
        root->show();
    }
    m_maximizedFrame = nullptr;
}

MainGui::NativeFrameWidget* MainTabPage::BottomFrameWidget() const
{
    Camomile::CamomileWidget* frame = m_root ? m_root->FindWidget(QStringLiteral("bottomFrameElement")) : nullptr;
    return frame ? qobject_cast<MainGui::NativeFrameWidget*>(frame->Content()) : nullptr;
}

bool MainTabPage::GetBottomFrameCornerWinId(intptr_t* out)
{
    MainGui::NativeFrameWidget* native = BottomFrameWidget();
    // True only when a bottom frame exists and its call returns 0.
    return native && native->GetCornerWidgetWinId(out) == 0;
}

QString MainTabPage::ElementName(int code)
{
    // Codes of the elements tips and highlights point at.
    static const char* const names[] = {
        "addIndicatorElement", "showNewsLabelsElement", "showNewsElement",     "showBloombergGraphElement",
        "showModernGraphElement", "showCandleGraphElement", "createHLineElement", "createLineElement",
        "zoomInElement",       "zoomOutElement",        "newsTabButton",       "analyticsTabButton",
        "supportButton",       "autoScaleElement",
    };
    // 14 names: code 8 gives "zoomInElement", while -1 or 14 give an empty string.
    return code >= 0 && code < int(std::size(names)) ? QLatin1String(names[code]) : QString();
}

bool MainTabPage::GetElementRect(int code, ElementGeometry& out)
{
    MainGui::NativeFrameWidget* native = nullptr;
    // While a frame is maximized its own content is searched, and only if it is a native frame.
    if (m_maximizedFrame) {
        native = qobject_cast<MainGui::NativeFrameWidget*>(m_maximizedFrame->Content());
    } else {
        native = BottomFrameWidget();
    }
    if (!native)
        return false;
    return native->GetTabRect(ElementName(code), out);
}

// The caller owns the node returned. Children are loaded first, and a child is made only when none
// has the name.
CXMLWorkData* getOrCreateChildNodeRaw(CXMLWorkData& node, const char* name)
{
    node.Load();
    if (CXMLWorkData* found = node.FindFirstChild(name))
        return found;
    return node.GetChild(name, 1);
}

CXMLWorkData* findChildNode(CXMLWorkData& node, const char* name)
{
    node.Load();
    return node.FindFirstChild(name);
}

bool hasChildNode(CXMLWorkData& node, const char* name)
{
    // The found node is freed at once; only whether it exists matters.
    return std::unique_ptr<CXMLWorkData>(findChildNode(node, name)) != nullptr;
}

namespace {

void collectDescendants(const std::shared_ptr<CXMLWorkData>& node, const QString& name,
                        std::vector<std::pair<std::shared_ptr<CXMLWorkData>, std::shared_ptr<CXMLWorkData>>>& out,
                        int depth)
{
    // A damaged document cannot take the walk deeper than any layout needs.
    if (depth > 64)
        return;
    node->Load();
    for (auto it = node->ChildrenBegin(); it != node->ChildrenEnd(); ++it) {
        // Depth-first in document order; an element with the name is collected and not searched
        // further, so nested matches inside it are never found.
        auto [child, childName] = node->ChildAt(it);
        if (!child)
            continue;
        child->Load();
        if (childName == name)
            out.emplace_back(child, node);
        else
            collectDescendants(child, name, out, depth + 1);
    }
}

} // namespace

std::vector<std::pair<std::shared_ptr<CXMLWorkData>, std::shared_ptr<CXMLWorkData>>>
findDescendantNodes(CXMLWorkData& node, const QString& name)
{
    std::vector<std::pair<std::shared_ptr<CXMLWorkData>, std::shared_ptr<CXMLWorkData>>> found;
    // A shared node over the same bus, document, node and callback, so the pairs can keep parents
    // alive without owning the caller's node.
    auto start = std::make_shared<CXMLWorkData>(node.BusHandle(), node.Document(), node.Node(), node.Callback());
    collectDescendants(start, name, found, 0);
    return found;
}

void loadMatchingComponent(
    const std::vector<std::pair<std::shared_ptr<CXMLWorkData>, std::shared_ptr<CXMLWorkData>>>& elements,
    IModuleWidget* widget)
{
    if (!widget)
        return;
    // The chart restores its instruments on its own.
    const intptr_t chart = widget->Host().Partners().chart;
    if (chart && widget->IsModule(chart))
        return;
    // The parent of the first matching element is loaded, not the element itself; with no match
    // the widget is left unchanged.
    for (const auto& [element, parent] : elements) {
        if (widget->MatchesNode(*element)) {
            widget->Load(parent.get());
            return;
        }
    }
}

} // namespace Gui
