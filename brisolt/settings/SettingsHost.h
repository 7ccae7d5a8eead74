// brisolt::SettingsHost: what the settings window, its model, its lists and the proxy test form
// need of the module: texts, the bus, the core (folders, modules, the log), the components whose
// settings the window shows, the main module's properties and the property files, the saved
// logins, the login and game-mode state, the broker's customisation, and the main window (the
// parent of the sound file dialog, the restart in another language). brisolt::ModuleSettingsHost
// answers it from the module; a test can hand the window's parts a host of its own.
#pragma once

#include <QString>

#include <cstdint>

class CCoreModuleWrapper;
class CModule;
class QWidget;
struct LanguageRecord;

namespace main {
class MainModuleProperties;
}
namespace MainGui {
class LoginStore;
}

namespace brisolt {

class SettingsHost {
public:
    virtual ~SettingsHost() = default;

    // The text of a key in the current language.
    virtual QString Text(const char* key) const = 0;
    virtual CModule& Bus() = 0;
    virtual CCoreModuleWrapper* GetCoreWrapper() = 0;

    // The bus handles of the components whose property containers the window edits; 0 while one
    // is absent.
    virtual intptr_t ChartComponent() const = 0;
    virtual intptr_t DealingModule() const = 0;
    virtual intptr_t NewsComponent() const = 0;

    // Null while the module has no properties.
    virtual main::MainModuleProperties* GetMainModuleProperties() const = 0;
    // Writes every property file, the logged-in account's "properties.xml" first.
    virtual void SaveAllProperties() = 0;
    // The saved logins file and the login passwords in the keyring.
    virtual MainGui::LoginStore* GetLoginStore() const = 0;

    virtual bool HasAccount() const = 0;
    virtual bool IsGameMode() const = 0;
    // The broker's customisation flag (0: the banners' setting is offered).
    virtual int GetCustomizationFlag() const = 0;

    // The main window; null while there is none.
    virtual QWidget* MainWindowWidget() = 0;
    // Has the main window apply the language and restart the program; false without a window.
    virtual bool RestartInLanguage(const LanguageRecord* language) = 0;
};

} // namespace brisolt
