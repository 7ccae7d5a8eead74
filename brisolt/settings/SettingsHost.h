// brisolt::SettingsHost: what the settings window, its model, its lists and the proxy test form
// need of the module: texts and the QML models, the core (folders, languages, the registered
// components, the core's log), the partner components whose settings the window shows and the messages that fetch, check
// and apply their properties, the main module's properties and the property files, the saved
// logins, the login and game-mode state, the broker's customisation, and the main window (the
// parent of the sound file dialog, the restart in another language). The module's host
// (module/BrisoltHost.h) answers it; a test can hand the window's parts a host of its own.
#pragma once

#include "brisolt/PartnerHandles.h"

#include <QString>

#include <cstdint>
#include <memory>

class BrokerLinks;
class QQmlContext;
class QWidget;
struct ComponentQuery;
struct LanguageCountRecord;
struct LanguageListRequest;
struct LanguageRecord;

namespace levels {
class LevelsManager;
}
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
    // The module's translation and font models as the QML context's "translate" and "fontModel".
    virtual void SetQmlModels(QQmlContext& context) = 0;
    // The levels service (the trader level); null while the module has none.
    virtual std::shared_ptr<levels::LevelsManager> GetLevelsManager() const = 0;

    // ---- the core ----
    // A folder of the core's list (3128; brisolt/BrisoltMessages.h names them); empty when the
    // core names none.
    virtual QString FolderPath(int folder) = 0;
    // 3129: a line of the core's log under the source's name.
    virtual void WriteCoreLog(const char* source, const char* text) = 0;
    // 3116 and 3117: how many interface languages the core has, and their records written into the
    // request's.
    virtual void CountLanguages(LanguageCountRecord& count) = 0;
    virtual void ReadLanguages(LanguageListRequest& request) = 0;
    // 3002 and 3001: how many components match the query's identity (empty fields match all), and
    // their handles written into the query's array (its count lowered to those written).
    virtual void CountComponents(ComponentQuery& query) = 0;
    virtual void FindComponents(ComponentQuery& query) = 0;

    // The module's identity and the partner components' handles: the chart, dealing and news
    // components whose property containers the window edits (0 while one is absent).
    virtual intptr_t Identity() const = 0;
    virtual const PartnerHandles& Partners() const = 0;
    // Sends a message to a component (this module's own identity included) and answers what it
    // answered (-1 for an unknown one).
    virtual int SendToComponent(intptr_t component, int id, intptr_t first, intptr_t second) = 0;
    // 16056 to the dealing module: it forgets its saved logins.
    virtual void RemoveSavedLogins() = 0;

    // Null while the module has no properties.
    virtual main::MainModuleProperties* GetMainModuleProperties() const = 0;
    // Writes every property file, the logged-in account's "properties.xml" first.
    virtual void SaveAllProperties() = 0;
    // The saved logins file and the login passwords in the keyring.
    virtual MainGui::LoginStore* GetLoginStore() const = 0;

    virtual bool HasAccount() const = 0;
    virtual bool IsGameMode() const = 0;
    // The broker's links and customisation flag (0: the banners' setting is offered).
    virtual const BrokerLinks& Links() const = 0;

    // The main window; null while there is none.
    virtual QWidget* MainWindowWidget() = 0;
    // Has the main window apply the language and restart the program; false without a window.
    virtual bool RestartInLanguage(const LanguageRecord* language) = 0;
};

} // namespace brisolt
