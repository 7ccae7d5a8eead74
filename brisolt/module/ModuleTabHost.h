// brisolt::ModuleTabHost: the information tab pages' host over the module.
#pragma once

#include "brisolt/tabs/TabHost.h"

namespace brisolt {

class ModuleHost;

class ModuleTabHost final : public TabHost {
public:
    explicit ModuleTabHost(ModuleHost& module) : m_module(module) {}

    CModule& Bus() override;
    QString Text(const char* key) override;
    QString CurrentLanguage() override;
    const BrokerLinks& Links() const override;
    intptr_t DealingModule() const override;
    bool OpenDealingDialog(int code) override;

private:
    ModuleHost& m_module;
};

} // namespace brisolt
