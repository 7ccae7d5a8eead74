// brisolt::ModuleSettingsHost: the settings window's host over the module and its main window.
#pragma once

#include "brisolt/settings/SettingsHost.h"

namespace brisolt {

class ModuleHost;

// Forwards everything to the module host; the partner handles come back as the intptr_t values the
// module looked up.
class ModuleSettingsHost final : public SettingsHost {
public:
    explicit ModuleSettingsHost(ModuleHost& module) : m_module(module) {}

    QString Text(const char* key) const override;
    CModule& Bus() override;
    CCoreModuleWrapper* GetCoreWrapper() override;
    intptr_t ChartComponent() const override;
    intptr_t DealingModule() const override;
    intptr_t NewsComponent() const override;
    main::MainModuleProperties* GetMainModuleProperties() const override;
    // Takes no argument: the write order the settings window needs is fixed in the implementation.
    void SaveAllProperties() override;
    MainGui::LoginStore* GetLoginStore() const override;
    bool HasAccount() const override;
    bool IsGameMode() const override;
    int GetCustomizationFlag() const override;
    QWidget* MainWindowWidget() override;
    bool RestartInLanguage(const LanguageRecord* language) override;

private:
    // Not owned: the module host must outlive this object.
    ModuleHost& m_module;
};

} // namespace brisolt
