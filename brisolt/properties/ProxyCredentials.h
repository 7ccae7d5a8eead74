// The proxy settings of the main properties as the other modules meet them: the record of 3516,
// the "FxProxySettings" event, and the user name and password kept in a credential store (the
// desktop keyring) rather than in "properties.rdd". In game mode the record says the proxy is off
// and no event is fired.
#pragma once

#include "brisolt/BrisoltMessages.h"

#include <QString>

#include <functional>
#include <memory>

class CModule;
class CCoreModuleWrapper;

namespace main {

class CredentialStore;
class MainModuleProperties;

// The main properties of the module (service SERVICE_MAIN_PROPERTIES); nullptr before they exist.
MainModuleProperties* mainModuleProperties(const CModule& module);

class ProxyCredentials {
public:
    ProxyCredentials(CModule& module, CCoreModuleWrapper& core, std::function<bool()> gameMode);
    ~ProxyCredentials();
    ProxyCredentials(const ProxyCredentials&) = delete;
    ProxyCredentials& operator=(const ProxyCredentials&) = delete;

    void SetStore(std::unique_ptr<CredentialStore> store);
    // The handle of "FxProxySettings" (looked up at start).
    void SetEventHandle(intptr_t handle) { m_event = handle; }

    bool Fire(const brisolt::ProxySettingsRecord& record);
    // Fires the current proxy settings unless in game mode.
    void FireCurrent();
    // Reads the credentials from their store; the end fires "FxProxySettings".
    void Load();
    // A credential an older "properties.rdd" kept goes to the store; the file loses it once the
    // store holds it.
    void MoveLegacy();
    // Hands changed credentials to their store.
    void Store();
    // 3516: fills the record with the proxy settings (proxy off in game mode); 1 without a record.
    int FillRecord(brisolt::ProxySettingsRecord* record);
    // Lets a store write under way end (the program is about to stop); true when none is left.
    bool WaitForPending(int milliseconds);
    // The program ends while the store has not answered the write of the credentials last handed
    // to it (the keyring may still be asking the user about them): they are not kept. The main
    // settings get PROXY_PASSWORD_NOT_SAVED and are written, for the next start to say so once.
    // True when marked.
    bool RecordUnsavedPassword();
    // Whether an earlier run could not save the proxy credentials (RecordUnsavedPassword), once:
    // the mark leaves the settings file.
    bool TakeUnsavedPassword();

private:
    // Hands the credentials to the store and follows the answer; then runs after it.
    void StoreAndFollow(const QString& user, const QString& password, std::function<void(bool stored)> then = {});

    CModule& m_module;
    CCoreModuleWrapper& m_core;
    std::function<bool()> m_gameMode;
    std::unique_ptr<CredentialStore> m_store;
    intptr_t m_event = 0;
    int m_lastWrite = 0;     // the serial of the last write handed to the store
    bool m_unsaved = false;  // the store has not taken the last credentials written
};

} // namespace main
