/*
 * Builds and maintains the chart and news tabs of a tab widget and passes the corner's maximize
 * button on to the surrounding Camomile frame. On each level change, GlobalLevelChanged runs
 * UpdatePage for the chart page and then for the news page. Each call deletes its page, moves it
 * to the end or creates it, according to a level property. After that the cached chart index and
 * the corner's visibility are refreshed. No page exists until the first LevelChanged signal
 * arrives. Save and Load hand the same node to every serializable page.
 */
#include "brisolt/frames/NativeFrameWidget.h"

#include "brisolt/BrisoltMessages.h"
#include "brisolt/camomile/CamomileSplitter.h"
#include "brisolt/camomile/CamomileWidget.h"
#include "brisolt/frames/FrameHost.h"
#include "brisolt/frames/GraphWithNewsFrameWidget.h"
#include "common_data/Levels/Levels.h"

#include <QAbstractButton>
#include <QTabBar>
#include <QVBoxLayout>

namespace MainGui {

namespace {

// The main module's level property of group 0 at the current level; false without one.
bool levelAllows(brisolt::FrameHost& module, int id)
{
    // Without a levels manager or provider nothing is allowed, so every existing page is removed.
    auto levels = module.GetLevelsManager();
    levels::BasePropertyProvider* provider = levels ? levels->GetProvider() : nullptr;
    return provider && provider->Container().GetBool(0, id, false);
}

// Property ids within group 0 for the news and chart pages.
constexpr int NEWS_PROPERTY = 0;
constexpr int CHART_PROPERTY = 1;

} // namespace

NativeFrameWidget::NativeFrameWidget(brisolt::FrameHost& module, QWidget* parent)
    : Gui::TabWidget(parent), m_host(module)
{
    // The corner is held in a QPointer, so it reads as null once destroyed. It is attached to the
    // host here and detached in the destructor.
    Gui::CornerWidget* corner = GetCornerWidget();
    m_corner = corner;
    m_host.AttachChartCorner(corner);
    SetTabWidgetStyleValue(9);
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(0);
    connect(this, &QTabWidget::currentChanged, this, &NativeFrameWidget::OnCurrentChanged);
    // Without a levels manager no level change ever arrives, so no page is made.
    if (auto levels = m_host.GetLevelsManager())
        connect(levels.get(), &levels::LevelsManager::LevelChanged, this, &NativeFrameWidget::GlobalLevelChanged);
    if (corner) {
        connect(corner, &Gui::CornerWidget::MaximizeButtonPressed, this, &NativeFrameWidget::OnMaximizePressed);
        if (QAbstractButton* button = corner->Button()) {
            // The button's name follows what a click does next.
            button->setAccessibleName(m_host.Text("ma1272"));
            // With button as the context object, the lambda goes when the button is destroyed.
            // Each press sets the name from the state it carries.
            connect(corner, &Gui::CornerWidget::MaximizeButtonPressed, button,
                    [this, button](bool maximized) {
                        button->setAccessibleName(m_host.Text(maximized ? "ma1271" : "ma1272"));
                    });
        }
    }
}

NativeFrameWidget::~NativeFrameWidget()
{
    m_host.DetachChartCorner(m_corner);
}

QWidget* NativeFrameWidget::CreateChartPage(intptr_t handle)
{
    return new Gui::GraphWithNewsFrameWidget(m_host, handle, this);
}

void NativeFrameWidget::UpdatePage(QPointer<QWidget>& page, int propertyId, const char* objectName,
                                   const char* textKey, bool chart)
{
    if (!levelAllows(m_host, propertyId)) {
        if (page) {
            // removeTab leaves the page alive, so it is deleted here, and its hosted component
            // window goes with it.
            removeTab(indexOf(page));
            delete page.data();
            page = nullptr;
        }
        return;
    }
    if (page) {
        // Added again, it stands behind every other tab.
        removeTab(indexOf(page));
        // The label is looked up again on every re-add.
        addTab(page, m_host.Text(textKey));
        return;
    }
    if (chart) {
        // The chart page comes from CreateChartPage with the chart partner's handle; the news page
        // is a plain host of the news partner.
        page = CreateChartPage(m_host.Partners().chart);
    } else {
        page = new Gui::SimpleModuleWidget(m_host, m_host.Partners().news, this);
    }
    page->setAttribute(Qt::WA_NoSystemBackground);
    // GetTabRect finds the tab by this object name.
    page->setObjectName(QLatin1String(objectName));
    addTab(page, m_host.Text(textKey));
}

void NativeFrameWidget::GlobalLevelChanged(int, int)
{
    // Chart first, then news: tabs [chart, news] become [news, chart] and then [chart, news]
    // again, so news always ends up after chart.
    UpdatePage(m_chartPage, CHART_PROPERTY, "graphTabButton", "ma0411", true);
    UpdatePage(m_newsPage, NEWS_PROPERTY, "newsTabButton", "ma0412", false);
    // Read only after both updates, because re-adding the news page can shift the chart's index.
    m_chartPageIndex = m_chartPage ? indexOf(m_chartPage) : -1;
    UpdateCornerVisibility();
}

void NativeFrameWidget::UpdateCornerVisibility()
{
    // The corner is shown only while the chart page exists and is the current tab.
    if (m_corner)
        m_corner->setVisible(m_chartPageIndex != -1 && currentIndex() == m_chartPageIndex);
}

void NativeFrameWidget::OnCurrentChanged(int)
{
    UpdateCornerVisibility();
}

void NativeFrameWidget::OnMaximizePressed(bool maximize)
{
    // Only a direct Camomile parent is handled; otherwise the press does nothing.
    auto* frame = qobject_cast<Camomile::CamomileWidget*>(parentWidget());
    if (!frame)
        return;
    if (maximize)
        frame->OnMaximizeWindow();
    else
        frame->OnMinimizeWindow();
}

bool NativeFrameWidget::GetTabRect(const QString& name, Gui::ElementGeometry& out)
{
    if (name.isEmpty())
        return false;
    for (int i = 0; i < count(); ++i) {
        // Tabs are searched first, and the first page with that object name wins.
        if (widget(i) && widget(i)->objectName() == name) {
            out = Gui::ElementGeometry(tabBar(), i, tabBar()->tabRect(i));
            return true;
        }
    }
    if (!m_corner)
        return false;
    // findChildren searches recursively by default, so nested corner widgets are found as well;
    // they get index -1 and an empty rect.
    const QList<QWidget*> found = m_corner->findChildren<QWidget*>(name);
    if (found.isEmpty())
        return false;
    out = Gui::ElementGeometry(found.first(), -1, QRect());
    return true;
}

QWidget* NativeFrameWidget::FindModuleWidget(intptr_t handle) const
{
    // IsModule compares with GetModuleHandle unless a subclass overrides it.
    for (int i = 0; i < count(); ++i)
        if (auto* host = dynamic_cast<Gui::IModuleWidget*>(widget(i)); host && host->IsModule(handle))
            return widget(i);
    return nullptr;
}

void NativeFrameWidget::Save(CXMLWorkData* node)
{
    // Every page receives the same node; IModuleWidget pages each find their own "Component" child
    // by identity.
    for (int i = 0; i < count(); ++i)
        Gui::saveComponent(dynamic_cast<Gui::ISerializableComponent*>(widget(i)), node);
}

void NativeFrameWidget::Load(CXMLWorkData* node)
{
    // Pages that are not serializable are skipped.
    for (int i = 0; i < count(); ++i)
        if (auto* component = dynamic_cast<Gui::ISerializableComponent*>(widget(i)))
            component->Load(node);
}

} // namespace MainGui
