/*
 * Serves the accounts client by forwarding the bus, the texts and the deal button state to the
 * module host.
 */
#include "brisolt/module/ModuleAccountsHost.h"

#include "brisolt/module/ModuleHost.h"
#include "brisolt/module/WindowView.h"

namespace brisolt {

CModule& ModuleAccountsHost::Bus()
{
    return m_module.Bus();
}

QString ModuleAccountsHost::Text(const char* key)
{
    return m_module.Text(key);
}

// Dialogs get the main window widget as parent, or no parent while the module has no window.
QWidget* ModuleAccountsHost::DialogParent()
{
    WindowView* window = m_module.Window();
    return window ? window->Widget() : nullptr;
}

void ModuleAccountsHost::SetDealButtonsEnabled(bool enabled)
{
    m_module.SetDealButtonsEnabled(enabled);
}

} // namespace brisolt
