// brisolt::LoginFormHost: what the login form needs of the module: texts, the bus (the dealing
// component's login session, the properties' save request), the core (first run, the language),
// the main module's properties (the "remember login" flag), the saved logins and their
// keyring, the translator (the form follows a language change), and the three things the form
// reports of its session. brisolt::ModuleLoginFormHost answers it from the module.
#pragma once

#include <QString>

class CCoreModuleWrapper;
class CModule;
class CTranslateManager;

namespace main {
class MainModuleProperties;
}
namespace MainGui {
class LoginStore;
}

namespace brisolt {

class LoginFormHost {
public:
    virtual ~LoginFormHost() = default;

    // The text of a key in the current language.
    virtual QString Text(const char* key) const = 0;
    virtual CModule& Bus() = 0;
    virtual CCoreModuleWrapper* GetCoreWrapper() = 0;
    // Null while the properties or the translator are not there.
    virtual main::MainModuleProperties* GetMainModuleProperties() const = 0;
    virtual CTranslateManager* GetTranslateManager() const = 0;
    // The broker's MetaTrader 4 page, opened by the MT4 banner.
    virtual QString Mt4Link() const = 0;
    // The saved logins file and the login passwords in the keyring.
    virtual MainGui::LoginStore* GetLoginStore() const = 0;

    // The session accepted the login (trimmed): remembered in the saved logins.
    virtual void OnLoginAccepted(const QString& login, const QString& password) = 0;
    // The session reported a completed login.
    virtual void OnAccountLoggedIn() = 0;
    // The session is logging in or making an account: the window's menus wait meanwhile.
    virtual void SetLoginBusy(bool busy) = 0;
};

} // namespace brisolt
