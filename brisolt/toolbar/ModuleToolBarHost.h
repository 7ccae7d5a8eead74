// brisolt::ModuleToolBarHost: the toolbar's host over the module and its main window.
#pragma once

#include "brisolt/toolbar/ToolBarHost.h"

namespace brisolt {

// A forward declaration is enough here, because the class only holds a reference; the full type is
// needed only in the source file.
class ModuleHost;

// Each override passes its question on to the module host it was built with.
class ModuleToolBarHost final : public ToolBarHost {
public:
    // Explicit, so a ModuleHost never turns into a toolbar host by implicit conversion.
    explicit ModuleToolBarHost(ModuleHost& module) : m_module(module) {}

    CModule& Bus() override;
    QString Text(const char* key) override;
    CCoreModuleWrapper* GetCoreWrapper() override;
    QWidget* DialogParent() override;
    bool IsGameMode() const override;
    QString SupportLink() const override;
    QString Mt4Link() const override;
    QString GetMainWindowConfigPath() override;
    void ChangeLevel(int level) override;
    bool ConfirmLevelFive() override;
    intptr_t DealingWindow() const override;
    dealing::Accounts* GetAccounts() const override;
    bool OpenDealingDialog(int code) override;
    void StartAddingComponent(intptr_t kind) override;
    void CancelAddingComponent() override;

private:
    // Not owned: the module host must outlive this object and every toolbar part that uses it.
    ModuleHost& m_module;
};

} // namespace brisolt
