/*
 * Answers the toolbar's host questions by passing each one to the module host. Where the answer
 * belongs to the main window, it goes through that window, and it does nothing or returns null
 * while there is no window.
 */
#include "brisolt/toolbar/ModuleToolBarHost.h"

#include "brisolt/forms/FormDialogs.h"
#include "brisolt/forms/LevelForms.h"
#include "brisolt/module/BrokerLinks.h"
#include "brisolt/module/ModuleFormTexts.h"
#include "brisolt/module/ModuleHost.h"
#include "brisolt/module/WindowView.h"
#include "brisolt/window/AddingComponentMode.h"

namespace brisolt {

CModule& ModuleToolBarHost::Bus()
{
    return m_module.Bus();
}

QString ModuleToolBarHost::Text(const char* key)
{
    return m_module.Text(key);
}

CCoreModuleWrapper* ModuleToolBarHost::GetCoreWrapper()
{
    return m_module.GetCoreWrapper();
}

QWidget* ModuleToolBarHost::DialogParent()
{
    // Without a window, the forms get no parent.
    WindowView* window = m_module.Window();
    return window ? window->Widget() : nullptr;
}

bool ModuleToolBarHost::IsGameMode() const
{
    return m_module.IsGameMode();
}

QString ModuleToolBarHost::SupportLink() const
{
    return m_module.Links().GetSupportLink();
}

QString ModuleToolBarHost::Mt4Link() const
{
    return m_module.Links().GetMt4RedirectLink();
}

QString ModuleToolBarHost::GetMainWindowConfigPath()
{
    return m_module.GetMainWindowConfigPath();
}

void ModuleToolBarHost::ChangeLevel(int level)
{
    // Without a window, the level change is dropped. The second argument here is always false.
    if (WindowView* window = m_module.Window())
        window->ChangeLevel(level, false);
}

bool ModuleToolBarHost::ConfirmLevelFive()
{
    Gui::QmlFormDialog dialog(DialogParent(), new Gui::FormConfirmLevel5Alpha(ModuleFormTexts(m_module)));
    // Only a dialog result of 1 counts as agreement; any other result refuses level 5.
    return Gui::execFormDialog(dialog) == 1;
}

intptr_t ModuleToolBarHost::DealingWindow() const
{
    return m_module.Partners().dealingWindow;
}

dealing::Accounts* ModuleToolBarHost::GetAccounts() const
{
    return m_module.GetAccounts();
}

bool ModuleToolBarHost::OpenDealingDialog(int code)
{
    return m_module.OpenDealingDialog(code);
}

void ModuleToolBarHost::StartAddingComponent(intptr_t kind)
{
    // Starting and cancelling the adding-component mode both do nothing while the module has no
    // window.
    if (WindowView* window = m_module.Window())
        window->AddingMode().Start(kind);
}

void ModuleToolBarHost::CancelAddingComponent()
{
    if (WindowView* window = m_module.Window())
        window->AddingMode().Cancel();
}

} // namespace brisolt
