// Level properties and module properties of the main module, their factories and the proxy
// settings record built from them.
//
// The proxy user name and password never sit in the property container (which the property
// manager writes to "properties.rdd"): the provider keeps them in memory and hands them to a
// credential store (the desktop keyring when there is one). The container keeps the two
// properties with empty texts, so the pairs exist for readers of the container.
#pragma once

#include "brisolt/BrisoltMessages.h"
#include "common_data/Levels/Levels.h"

#include <QString>

#include <functional>
#include <memory>

namespace main {

// Group and id of the main settings.
enum MainSetting : int {
    PROXY_GROUP = 5,
    PROXY_USE = 4,
    PROXY_ADDRESS = 5,
    PROXY_PORT = 6,
    PROXY_USER = 7,
    PROXY_PASSWORD = 8,
    PROXY_TEST_TIME = 9,
    // ProxyPasswordNotSaved: the last run ended while the keyring had not taken the proxy
    // credentials; the next start says so once and clears it.
    PROXY_PASSWORD_NOT_SAVED = 10,
};

// One provider per trader level: seven booleans of group 0.
class LevelProperties : public levels::BasePropertyProvider {
public:
    explicit LevelProperties(int level);
    // The value of level property id (0 to 6) at a level (1 to 5); false outside.
    static bool TableValue(int level, int id);
};

class LevelOneProperties : public LevelProperties { public: LevelOneProperties() : LevelProperties(1) {} };
class LevelTwoProperties : public LevelProperties { public: LevelTwoProperties() : LevelProperties(2) {} };
class LevelThreeProperties : public LevelProperties { public: LevelThreeProperties() : LevelProperties(3) {} };
class LevelFourProperties : public LevelProperties { public: LevelFourProperties() : LevelProperties(4) {} };
class LevelFiveProperties : public LevelProperties { public: LevelFiveProperties() : LevelProperties(5) {} };

// Typed setters shared by the two settings providers; each raises the change hook.
class SettingsProvider : public levels::BaseEventPropertyProvider {
public:
    void SetBool(int group, int id, bool value) { SetProperty(levels::Property(group, id, std::any(value))); }
    void SetInt(int group, int id, int value) { SetProperty(levels::Property(group, id, std::any(value))); }
    void SetString(int group, int id, const QString& value) { SetProperty(levels::Property(group, id, std::any(value))); }
};

// Group and id of the module's own settings (service 1): "showHints", the tips open by themselves.
enum ModuleSetting : int {
    HINTS_GROUP = 2,
    SHOW_HINTS = 2,
};

// Service 1: the module's own settings.
class ModuleProperties : public SettingsProvider {
public:
    ModuleProperties();
};

// Where the proxy credentials live between runs. Load answers through the callback (possibly
// later, from the event loop); Store keeps them for the next run when it can.
class CredentialStore {
public:
    virtual ~CredentialStore() = default;
    virtual void Load(std::function<void(bool found, const QString& user, const QString& password)> done) = 0;
    // done(true) once the store holds the credentials (may be called later).
    virtual void Store(const QString& user, const QString& password, std::function<void(bool stored)> done = {}) = 0;
    // Lets started work end (the program is about to stop); true when nothing is left.
    virtual bool WaitForPending(int milliseconds) { return true; }
};

// Service 2: the main module's settings.
class MainModuleProperties : public SettingsProvider {
public:
    MainModuleProperties();

    // Fills the record's fields (the padding bytes stay as given). Without decode the user name
    // and password carry the Base64 text of the credentials, with it the plain text.
    void FillProxySettings(brisolt::ProxySettingsRecord& record, bool decode = false) const;

    QString ProxyUser() const { return m_user; }
    QString ProxyPassword() const { return m_password; }
    // True when the credentials changed since they were last handed to the store.
    bool CredentialsPending() const { return m_pending; }
    void MarkCredentialsStored() { m_pending = false; }
    // The settings write plain credentials here; the other texts go to the container.
    void SetString(int group, int id, const QString& value);
    // Credentials written straight into the container (the settings apply a whole container) are
    // plain text: moved out and marked for the store.
    void TakeCredentialsFromContainer();
    // Sets the credentials without marking them for the store (values read from the store).
    void SetLoadedCredentials(const QString& user, const QString& password);

protected:
    void OnPropertyChanged(int group, int id) override;

private:
    QString m_user;
    QString m_password;
    bool m_pending = false;
};

class MainPropertyProviderFactory : public levels::BasePropertyProviderFactory {
public:
    levels::BasePropertyProvider* CreateLevelProvider(int level) override;
    levels::BasePropertyProvider* CreateModuleProvider() override { return new ModuleProperties(); }
};

class MainMainPropertyProviderFactory : public MainPropertyProviderFactory {
public:
    levels::BasePropertyProvider* CreateModuleProvider() override { return new MainModuleProperties(); }
};

// Copies text into a NUL-terminated 8-bit field of size bytes (at most size - 1 bytes of text),
// zero-filling the rest.
void copyBoundedField(char* field, int size, const QByteArray& text);

} // namespace main
