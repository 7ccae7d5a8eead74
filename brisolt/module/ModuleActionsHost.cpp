/*
 * Gives the component actions the bus, the core wrapper and the component actions of the module
 * host. It reaches into the main window for its widget and for the toolbar's add-component menu.
 */
#include "brisolt/module/ModuleActionsHost.h"

#include "brisolt/module/ModuleHost.h"
#include "brisolt/module/WindowView.h"
#include "brisolt/toolbar/MainToolBar.h"

#include <QToolButton>

namespace brisolt {

namespace {

// The toolbar's button of window components to add (level 5).
constexpr int kAddComponentButton = 5;

} // namespace

CModule& ModuleActionsHost::Bus()
{
    return m_module.Bus();
}

CCoreModuleWrapper* ModuleActionsHost::GetCoreWrapper()
{
    return m_module.GetCoreWrapper();
}

QWidget* ModuleActionsHost::WindowWidget()
{
    WindowView* window = m_module.Window();
    return window ? window->Widget() : nullptr;
}

// Any missing link gives nullptr instead of a menu: no window, no toolbar, no button at that
// index, or a button that is not a QToolButton.
QMenu* ModuleActionsHost::AddComponentMenu()
{
    WindowView* window = m_module.Window();
    MainGui::MainToolBar* toolBar = window ? window->GetToolBar() : nullptr;
    auto* button = toolBar ? qobject_cast<QToolButton*>(toolBar->FindButton(kAddComponentButton)) : nullptr;
    return button ? button->menu() : nullptr;
}

MainGui::ComponentActions* ModuleActionsHost::GetComponentActions()
{
    return m_module.GetComponentActions();
}

} // namespace brisolt
