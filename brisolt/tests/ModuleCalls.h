// The module's host calls as the tests make them (testsupport::HostOf(module).GetAccounts()), through
// the one test source that includes the host interfaces: a change of module/ModuleHost.h or
// module/WindowHost.h rebuilds that source, not every test of the module. An adapter of a part's
// host takes module.Host() itself: a reference is all it needs.
#pragma once

#include <QString>

#include <memory>

class Brisolt;
class BrokerLinks;
class CCoreModuleWrapper;
class CTranslateManager;
namespace dealing {
class Accounts;
}
namespace main {
class MainModuleProperties;
}
namespace MainGui {
class ComponentActions;
class HighlightManager;
class LoginStore;
}
namespace Msg {
class MessageWindowClient;
class TipsWindowClient;
}
namespace MsgGui {
class BaseTipsManager;
}

namespace testsupport {

class ModuleCalls {
public:
    explicit ModuleCalls(Brisolt& module) : m_module(module) {}

    // The module's host (module/ModuleHost.h).
    QString Text(const char* key) const;
    CCoreModuleWrapper* GetCoreWrapper() const;
    const BrokerLinks& Links() const;
    CTranslateManager* GetTranslateManager() const;
    bool IsGameMode() const;
    main::MainModuleProperties* GetMainModuleProperties() const;
    dealing::Accounts* GetAccounts() const;
    bool HasAccount() const;
    QString GetCurrentAccountName() const;
    bool OpenDealingDialog(int code) const;
    void SetDealButtonsEnabled(bool enabled) const;
    void OnAccountLoggedIn() const;
    void OnLoginAccepted(const QString& login, const QString& password) const;
    void SetLoginBusy(bool busy) const;
    MainGui::LoginStore* GetLoginStore() const;
    std::weak_ptr<MainGui::HighlightManager> GetHighlightManager() const;
    MainGui::ComponentActions* GetComponentActions() const;
    // The module's window host (module/WindowHost.h).
    std::weak_ptr<Msg::TipsWindowClient> GetTipsWindowClient() const;
    std::weak_ptr<Msg::MessageWindowClient> GetMessageWindowClient() const;
    std::weak_ptr<MsgGui::BaseTipsManager> GetTipsManager() const;

private:
    Brisolt& m_module;
};

inline ModuleCalls HostOf(Brisolt& module)
{
    return ModuleCalls(module);
}

} // namespace testsupport
