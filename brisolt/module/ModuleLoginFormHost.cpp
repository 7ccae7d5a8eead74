/*
 * Serves the login form from the module host. Texts, bus, core wrapper, properties, translator and
 * saved logins are read through it. The form's login steps (an accepted login, a completed login
 * and the busy state) are reported back to it.
 */
#include "brisolt/module/ModuleLoginFormHost.h"

#include "brisolt/module/WindowHost.h"

namespace brisolt {

QString ModuleLoginFormHost::Text(const char* key) const
{
    return m_module.Text(key);
}

CModule& ModuleLoginFormHost::Bus()
{
    return m_module.Bus();
}

CCoreModuleWrapper* ModuleLoginFormHost::GetCoreWrapper()
{
    return m_module.GetCoreWrapper();
}

main::MainModuleProperties* ModuleLoginFormHost::GetMainModuleProperties() const
{
    return m_module.GetMainModuleProperties();
}

CTranslateManager* ModuleLoginFormHost::GetTranslateManager() const
{
    return m_module.GetTranslateManager();
}

MainGui::LoginStore* ModuleLoginFormHost::GetLoginStore() const
{
    return m_module.GetLoginStore();
}

void ModuleLoginFormHost::OnLoginAccepted(const QString& login, const QString& password)
{
    m_module.OnLoginAccepted(login, password);
}

void ModuleLoginFormHost::OnAccountLoggedIn()
{
    m_module.OnAccountLoggedIn();
}

void ModuleLoginFormHost::SetLoginBusy(bool busy)
{
    m_module.SetLoginBusy(busy);
}

} // namespace brisolt
