/*
 * Adds and removes the information tabs on the window's tab widget. Each page pointer stays null
 * while its tab is absent, so every update can be repeated. Update runs the Analytics check first,
 * then the language, the Terminals tab and the Academy tab's service levels. Remove deletes all
 * three pages. Each page is made with the window as its parent and the module's tab host, and it
 * is deleted along with its tab.
 */
#include "brisolt/window/InfoTabs.h"

#include "brisolt/accounts/Accounts.h"
#include "brisolt/tabs/AcademyTabPage.h"
#include "brisolt/tabs/AnalyticsTabPage.h"
#include "brisolt/tabs/TabHost.h"
#include "brisolt/tabs/TerminalsTabPage.h"
#include "brisolt/window/WindowHost.h"
#include "common_data/GuiControls/TabWidget.h"
#include "common_data/Levels/Levels.h"

#include <QTabBar>

namespace Gui {

namespace {

// Level property of group 0 that lets the Analytics tab in.
constexpr int ANALYTICS_TAB_PROPERTY = 5;
constexpr int ANALYTICS_TAB_INDEX = 2;
constexpr int ACADEMY_TAB_INDEX = 1;

bool analyticsAllowed(brisolt::WindowHost& module)
{
    auto levels = module.GetLevelsManager();
    levels::BasePropertyProvider* provider = levels ? levels->GetProvider() : nullptr;
    // Without a levels manager or a provider the tab stays out, and an unset property counts as
    // false.
    return provider && provider->Container().GetBool(0, ANALYTICS_TAB_PROPERTY, false);
}

} // namespace

// The object is the window's QObject child. The tab host is looked up once, here.
InfoTabs::InfoTabs(brisolt::WindowHost& module, QWidget& window, TabWidget& tabs)
    : QObject(&window), m_module(module), m_pageHost(&module.HostOfTabs()), m_window(window),
      m_tabs(tabs)
{
    setObjectName(QStringLiteral("Gui::InfoTabs"));
}

InfoTabs::~InfoTabs() = default;

void InfoTabs::Update()
{
    UpdateAnalyticsTab();
    FollowLanguage();
    UpdateTerminalsTab();
    UpdateAcademyServiceLevels();
}

void InfoTabs::Remove()
{
    RemoveAnalyticsTab();
    RemoveAcademyTab();
    if (m_terminalsPage) {
        // removeTab only takes the tab off the bar, so the page is deleted separately. The pointer
        // is cleared so that a later update can make the page again.
        m_tabs.removeTab(m_tabs.indexOf(m_terminalsPage));
        delete m_terminalsPage;
        m_terminalsPage = nullptr;
    }
}

void InfoTabs::RemoveAcademyTab()
{
    if (m_academyPage) {
        m_tabs.removeTab(m_tabs.indexOf(m_academyPage));
        delete m_academyPage;
        m_academyPage = nullptr;
    }
}

void InfoTabs::FollowLanguage()
{
    // Only a logged-in user has the tab: a language change at the login form adds nothing.
    if (m_module.HasAccount() && m_module.CurrentLanguage() == QLatin1String("Russian")) {
        if (!m_academyPage) {
            m_academyPage = new AcademyTabPage(*m_pageHost, &m_window);
            // Index 1 puts Academy right after Home, and an existing Analytics tab shifts one
            // place to the right.
            m_tabs.insertTab(ACADEMY_TAB_INDEX, m_academyPage, m_module.Text("ma0414"));
        }
    } else {
        RemoveAcademyTab();
    }
    // The Academy tab stands before Analytics: the highlights follow the Analytics tab's index.
    if (m_analyticsPage)
        emit AnalyticsTabChanged(m_tabs.indexOf(m_analyticsPage));
    // A newly made Academy page gets the account record at once.
    UpdateAcademyServiceLevels();
}

void InfoTabs::UpdateAcademyServiceLevels()
{
    if (m_academyPage)
        m_academyPage->UpdateServiceLevels(m_module.GetAccounts()->Record());
}

void InfoTabs::UpdateAnalyticsTab()
{
    // Only a logged-in user has the tab: a level change around the logout adds nothing.
    if (!m_module.HasAccount() || !analyticsAllowed(m_module)) {
        RemoveAnalyticsTab();
        return;
    }
    if (!m_analyticsPage) {
        m_analyticsPage = new AnalyticsTabPage(*m_pageHost, &m_window);
        // With Home, Academy and Terminals at 0, 1 and 2, inserting at 2 puts Analytics before
        // Terminals. The signal below reports the index the tab actually took.
        m_tabs.insertTab(ANALYTICS_TAB_INDEX, m_analyticsPage, m_module.Text("ma1001"));
    }
    // Inserting again at the end moves Terminals behind Analytics.
    if (m_terminalsPage)
        m_tabs.addTab(m_terminalsPage, m_module.Text("ma1301"));
    // This is emitted even when the tab already existed, because its index may have moved.
    emit AnalyticsTabChanged(m_tabs.indexOf(m_analyticsPage));
}

void InfoTabs::RemoveAnalyticsTab()
{
    if (!m_analyticsPage)
        return;
    m_tabs.removeTab(m_tabs.indexOf(m_analyticsPage));
    delete m_analyticsPage;
    m_analyticsPage = nullptr;
    emit AnalyticsTabChanged(-1);
}

void InfoTabs::UpdateTerminalsTab()
{
    // The tab is added once per login for an account of type 1. Only Remove takes it away.
    if (m_terminalsPage || !m_module.IsAccountTypeOne())
        return;
    m_terminalsPage = new TerminalsTabPage(*m_pageHost, &m_window);
    m_tabs.addTab(m_terminalsPage, m_module.Text("ma1301"));
}

void InfoTabs::SetAnalyticsState(bool busy)
{
    if (m_analyticsPage)
        m_analyticsPage->SetAnalyticsState(busy);
}

bool InfoTabs::AnalyticsTabRect(ElementGeometry& out) const
{
    if (!m_analyticsPage)
        return false;
    const int index = m_tabs.indexOf(m_analyticsPage);
    // indexOf answers -1 when the page is not in the tab widget.
    if (index < 0)
        return false;
    out = ElementGeometry(m_tabs.tabBar(), index, m_tabs.tabBar()->tabRect(index));
    return true;
}

} // namespace Gui
