// brisolt::LoginFormHost: what the login form needs of the module: texts, the core (whether this
// is a first run, the language), the main module's properties (the "remember login" flag) and the request to
// save them, the dealing component's login session, the saved logins and their keyring, the
// translator (the form follows a language change), and the three things the form reports of its
// session. The module's host (module/BrisoltHost.h) answers it.
#pragma once

#include <QString>

class BrokerLinks;
class CTranslateManager;

namespace bus {
struct SessionRequest;
}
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
    // 3220 to the core: "transport.cfg" is missing (a first run, which the form greets).
    virtual bool IsTransportConfigMissing() = 0;
    // The interface language's name as the core has it ("Russian", "English", ...).
    virtual QString CurrentLanguage() = 0;
    // Null while the properties or the translator are not there.
    virtual main::MainModuleProperties* GetMainModuleProperties() const = 0;
    virtual CTranslateManager* GetTranslateManager() const = 0;
    // 3590 to the main window component: every property file is written.
    virtual void RequestSaveProperties() = 0;
    // 16062 to the dealing module: it makes the login session of the request's customer and
    // writes it into the request; false when the dealing module did not take it.
    virtual bool CreateLoginSession(bus::SessionRequest& request) = 0;
    // The broker's links: the MetaTrader 4 page the MT4 banner opens.
    virtual const BrokerLinks& Links() const = 0;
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
