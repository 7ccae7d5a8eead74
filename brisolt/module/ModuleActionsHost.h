// brisolt::ModuleActionsHost: the component actions' host over the module and its main window.
#pragma once

#include "brisolt/actions/ActionsHost.h"

namespace brisolt {

class ModuleHost;

class ModuleActionsHost final : public ActionsHost {
public:
    explicit ModuleActionsHost(ModuleHost& module) : m_module(module) {}

    CModule& Bus() override;
    CCoreModuleWrapper* GetCoreWrapper() override;
    QWidget* WindowWidget() override;
    QMenu* AddComponentMenu() override;
    MainGui::ComponentActions* GetComponentActions() override;

private:
    ModuleHost& m_module;
};

} // namespace brisolt
