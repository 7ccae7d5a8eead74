// The level-dependent information tabs of the main window: Analytics (by the level) and
// Terminals (by the account's type), kept behind Home and Academy in that order, and where the
// Analytics tab is for tips and highlights.
#include "brisolt/window/MainWindow.h"

#include "brisolt/BrisoltMessages.h"
#include "brisolt/frames/MainTabPage.h"
#include "brisolt/module/WindowHost.h"
#include "brisolt/tabs/AnalyticsTabPage.h"
#include "brisolt/tabs/TerminalsTabPage.h"
#include "common_data/GuiControls/TabWidget.h"
#include "common_data/Levels/Levels.h"

#include <QTabBar>

namespace Gui {

namespace {

// Level property of group 0 that lets the Analytics tab in.
constexpr int ANALYTICS_TAB_PROPERTY = 5;
constexpr int ANALYTICS_TAB_INDEX = 2;

bool analyticsAllowed(brisolt::WindowHost& module)
{
    auto levels = module.Bus().GetLevelsManager();
    levels::BasePropertyProvider* provider = levels ? levels->GetProvider() : nullptr;
    return provider && provider->Container().GetBool(0, ANALYTICS_TAB_PROPERTY, false);
}

} // namespace

void MainWindow::UpdateAnalyticsTab()
{
    if (!m_tabWidget)
        return;
    // Only a logged-in user has the tab: a level change around the logout adds nothing.
    if (!m_module.HasAccount() || !analyticsAllowed(m_module)) {
        RemoveAnalyticsTab();
        return;
    }
    if (!m_analyticsPage) {
        m_analyticsPage = new AnalyticsTabPage(m_module, this);
        m_tabWidget->insertTab(ANALYTICS_TAB_INDEX, m_analyticsPage, m_module.Text("ma1001"));
    }
    // Inserting again at the end moves Terminals behind Analytics.
    if (m_terminalsPage)
        m_tabWidget->addTab(m_terminalsPage, m_module.Text("ma1301"));
    emit AnalyticsTabChanged(m_tabWidget->indexOf(m_analyticsPage));
}

void MainWindow::RemoveAnalyticsTab()
{
    if (!m_analyticsPage)
        return;
    if (m_tabWidget)
        m_tabWidget->removeTab(m_tabWidget->indexOf(m_analyticsPage));
    delete m_analyticsPage;
    m_analyticsPage = nullptr;
    emit AnalyticsTabChanged(-1);
}

void MainWindow::UpdateTerminalsTab()
{
    if (!m_tabWidget || m_terminalsPage || !m_module.IsAccountTypeOne())
        return;
    m_terminalsPage = new TerminalsTabPage(m_module, this);
    m_tabWidget->addTab(m_terminalsPage, m_module.Text("ma1301"));
}

void MainWindow::SetAnalyticsState(bool busy)
{
    if (m_analyticsPage)
        m_analyticsPage->SetAnalyticsState(busy);
}

bool MainWindow::GetElementRect(int code, ElementGeometry& out)
{
    if (code != ANALYTICS_TAB_ELEMENT)
        return m_mainTabPage && m_mainTabPage->GetElementRect(code, out);
    if (!m_tabWidget || !m_analyticsPage)
        return false;
    const int index = m_tabWidget->indexOf(m_analyticsPage);
    if (index < 0)
        return false;
    out = ElementGeometry(m_tabWidget->tabBar(), index, m_tabWidget->tabBar()->tabRect(index));
    return true;
}

} // namespace Gui
