// brisolt::ModuleAccountsHost: the accounts client's host over the module.
#pragma once

#include "brisolt/accounts/AccountsHost.h"

namespace brisolt {

class ModuleHost;

class ModuleAccountsHost final : public AccountsHost {
public:
    explicit ModuleAccountsHost(ModuleHost& module) : m_module(module) {}

    CModule& Bus() override;
    QString Text(const char* key) override;
    QWidget* DialogParent() override;
    void SetDealButtonsEnabled(bool enabled) override;

private:
    ModuleHost& m_module;
};

} // namespace brisolt
