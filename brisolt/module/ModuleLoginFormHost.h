// brisolt::ModuleLoginFormHost: the login form's host over the module.
#pragma once

#include "brisolt/forms/LoginFormHost.h"

namespace brisolt {

class ModuleHost;

// Each override defined for it forwards to the module host, so the login form sees only
// LoginFormHost.
class ModuleLoginFormHost final : public LoginFormHost {
public:
    // Keeps the reference only; building one has no other effect.
    explicit ModuleLoginFormHost(ModuleHost& module) : m_module(module) {}

    QString Text(const char* key) const override;
    CModule& Bus() override;
    CCoreModuleWrapper* GetCoreWrapper() override;
    main::MainModuleProperties* GetMainModuleProperties() const override;
    CTranslateManager* GetTranslateManager() const override;
    QString Mt4Link() const override;
    MainGui::LoginStore* GetLoginStore() const override;
    void OnLoginAccepted(const QString& login, const QString& password) override;
    void OnAccountLoggedIn() override;
    void SetLoginBusy(bool busy) override;

private:
    // Not owned: the module host must outlive this object.
    ModuleHost& m_module;
};

} // namespace brisolt
