/*
 * Each method forwards one call to the module's Host(), or for the last three to HostOfWindow(),
 * and returns that result unchanged. No state is held apart from the module reference, so a
 * ModuleCalls value must not outlive the Brisolt it was made from. Nothing is cached: every call
 * reaches the host again, so a test sees the host's current answer each time.
 */
#include "ModuleCalls.h"

#include "brisolt/Brisolt.h"
#include "brisolt/module/ModuleHost.h"
#include "brisolt/module/WindowHost.h"

namespace testsupport {

QString ModuleCalls::Text(const char* key) const
{
    return m_module.Host().Text(key);
}

CCoreModuleWrapper* ModuleCalls::GetCoreWrapper() const
{
    return m_module.Host().GetCoreWrapper();
}

const BrokerLinks& ModuleCalls::Links() const
{
    return m_module.Host().Links();
}

CTranslateManager* ModuleCalls::GetTranslateManager() const
{
    return m_module.Host().GetTranslateManager();
}

bool ModuleCalls::IsGameMode() const
{
    return m_module.Host().IsGameMode();
}

main::MainModuleProperties* ModuleCalls::GetMainModuleProperties() const
{
    return m_module.Host().GetMainModuleProperties();
}

dealing::Accounts* ModuleCalls::GetAccounts() const
{
    return m_module.Host().GetAccounts();
}

bool ModuleCalls::HasAccount() const
{
    return m_module.Host().HasAccount();
}

QString ModuleCalls::GetCurrentAccountName() const
{
    return m_module.Host().GetCurrentAccountName();
}

bool ModuleCalls::OpenDealingDialog(int code) const
{
    return m_module.Host().OpenDealingDialog(code);
}

void ModuleCalls::SetDealButtonsEnabled(bool enabled) const
{
    m_module.Host().SetDealButtonsEnabled(enabled);
}

void ModuleCalls::OnAccountLoggedIn() const
{
    m_module.Host().OnAccountLoggedIn();
}

void ModuleCalls::OnLoginAccepted(const QString& login, const QString& password) const
{
    m_module.Host().OnLoginAccepted(login, password);
}

void ModuleCalls::SetLoginBusy(bool busy) const
{
    m_module.Host().SetLoginBusy(busy);
}

MainGui::LoginStore* ModuleCalls::GetLoginStore() const
{
    return m_module.Host().GetLoginStore();
}

// The result is a weak_ptr, so a caller must lock it and handle the case where the manager is
// already gone.
std::weak_ptr<MainGui::HighlightManager> ModuleCalls::GetHighlightManager() const
{
    return m_module.Host().GetHighlightManager();
}

MainGui::ComponentActions* ModuleCalls::GetComponentActions() const
{
    return m_module.Host().GetComponentActions();
}

// This reaches the window host rather than the module host, so it goes through HostOfWindow().
std::weak_ptr<Msg::TipsWindowClient> ModuleCalls::GetTipsWindowClient() const
{
    return m_module.HostOfWindow().GetTipsWindowClient();
}

std::weak_ptr<Msg::MessageWindowClient> ModuleCalls::GetMessageWindowClient() const
{
    return m_module.HostOfWindow().GetMessageWindowClient();
}

std::weak_ptr<MsgGui::BaseTipsManager> ModuleCalls::GetTipsManager() const
{
    return m_module.HostOfWindow().GetTipsManager();
}

} // namespace testsupport
