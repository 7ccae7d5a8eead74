/*
 * Serves the settings window from the module host. Texts, bus, properties, saved logins and the
 * account and mode checks are forwarded. The chart, dealing and news handles come from the partner
 * handles, and the main window is reached for its widget and for a restart.
 */
#include "brisolt/module/ModuleSettingsHost.h"

#include "brisolt/module/BrokerLinks.h"
#include "brisolt/module/WindowHost.h"
#include "brisolt/module/WindowView.h"

namespace brisolt {

QString ModuleSettingsHost::Text(const char* key) const
{
    return m_module.Text(key);
}

CModule& ModuleSettingsHost::Bus()
{
    return m_module.Bus();
}

CCoreModuleWrapper* ModuleSettingsHost::GetCoreWrapper()
{
    return m_module.GetCoreWrapper();
}

// The raw handle from the partner handles, passed on unchanged.
intptr_t ModuleSettingsHost::ChartComponent() const
{
    return m_module.Partners().chart;
}

intptr_t ModuleSettingsHost::DealingModule() const
{
    return m_module.Partners().dealingModule;
}

intptr_t ModuleSettingsHost::NewsComponent() const
{
    return m_module.Partners().news;
}

main::MainModuleProperties* ModuleSettingsHost::GetMainModuleProperties() const
{
    return m_module.GetMainModuleProperties();
}

// Passes true, so the logged-in account's file goes out before the shared properties file.
void ModuleSettingsHost::SaveAllProperties()
{
    m_module.SaveAllProperties(true);
}

MainGui::LoginStore* ModuleSettingsHost::GetLoginStore() const
{
    return m_module.GetLoginStore();
}

bool ModuleSettingsHost::HasAccount() const
{
    return m_module.HasAccount();
}

bool ModuleSettingsHost::IsGameMode() const
{
    return m_module.IsGameMode();
}

int ModuleSettingsHost::GetCustomizationFlag() const
{
    return m_module.Links().GetCustomizationFlag();
}

QWidget* ModuleSettingsHost::MainWindowWidget()
{
    WindowView* window = m_module.Window();
    return window ? window->Widget() : nullptr;
}

// Answers false only when there is no window; otherwise the window restarts in the given language
// and the answer is true, whatever Restart itself does.
bool ModuleSettingsHost::RestartInLanguage(const LanguageRecord* language)
{
    WindowView* window = m_module.Window();
    if (!window)
        return false;
    window->Restart(language);
    return true;
}

} // namespace brisolt
