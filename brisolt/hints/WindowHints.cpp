/*
 * Answers the hints host's lookups through the module host's window. Each answer goes through the
 * window, or through its Home page, and yields null or false while the window, the page or the
 * toolbar doesn't exist.
 */
#include "brisolt/hints/WindowHints.h"

#include "brisolt/frames/MainTabPage.h"
#include "brisolt/module/ModuleHost.h"
#include "brisolt/module/WindowView.h"
#include "brisolt/toolbar/MainToolBar.h"

namespace brisolt {

namespace {

Gui::MainTabPage* homePage(ModuleHost& host)
{
    WindowView* window = host.Window();
    // Null while the module host has no window.
    return window ? window->GetMainTabPage() : nullptr;
}

} // namespace

CModule& WindowHints::Bus()
{
    return m_host.Bus();
}

QWidget* WindowHints::HintsWindow()
{
    WindowView* window = m_host.Window();
    return window ? window->Widget() : nullptr;
}

bool WindowHints::GetElementRect(int code, Gui::ElementGeometry& out)
{
    WindowView* window = m_host.Window();
    return window && window->GetElementRect(code, out);
}

bool WindowHints::GetPageElementRect(int code, Gui::ElementGeometry& out)
{
    Gui::MainTabPage* page = homePage(m_host);
    // These codes come from the Home page, unlike GetElementRect's, which come from the main
    // window.
    return page && page->GetElementRect(code, out);
}

Gui::TablesController* WindowHints::TablesView()
{
    Gui::MainTabPage* page = homePage(m_host);
    return page ? page->GetTablesController() : nullptr;
}

QWidget* WindowHints::ToolBarButton(int kind)
{
    Gui::MainTabPage* page = homePage(m_host);
    // Only a toolbar that already exists is searched, so no button is found before it is made.
    MainGui::MainToolBar* toolBar = page ? page->ExistingToolBar() : nullptr;
    return toolBar ? toolBar->FindButton(kind) : nullptr;
}

Gui::MainWindowStatusBar* WindowHints::StatusBar()
{
    WindowView* window = m_host.Window();
    return window ? window->GetStatusBar() : nullptr;
}

} // namespace brisolt
