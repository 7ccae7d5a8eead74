// brisolt::ModuleAboutFormHost: the About form's host over the module.
#pragma once

#include "brisolt/forms/AboutFormHost.h"

namespace brisolt {

class ModuleHost;

class ModuleAboutFormHost final : public AboutFormHost {
public:
    explicit ModuleAboutFormHost(ModuleHost& module) : m_module(module) {}

    QString Text(const char* key) const override;
    CModule& Bus() override;
    CCoreModuleWrapper* GetCoreWrapper() override;

private:
    ModuleHost& m_module;
};

} // namespace brisolt
