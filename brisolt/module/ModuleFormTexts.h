// brisolt::ModuleFormTexts: the small forms' texts from the module. It keeps only a reference to
// the module: a form that reads its texts while it is built can take a temporary one.
#pragma once

#include "brisolt/forms/FormTexts.h"

namespace brisolt {

class ModuleHost;

class ModuleFormTexts final : public FormTexts {
public:
    explicit ModuleFormTexts(ModuleHost& module) : m_module(module) {}

    QString Text(const char* key) const override;

private:
    ModuleHost& m_module;
};

} // namespace brisolt
