#include "brisolt/properties/ProxyCredentials.h"

#include "brisolt/properties/KeyringCredentialStore.h"
#include "brisolt/properties/MainProperties.h"
#include "common_data/Levels/Levels.h"
#include "common_data/Module.h"
#include "common_data/ModuleWrappers.h"

#include <cstring>

namespace main {

MainModuleProperties* mainModuleProperties(const CModule& module)
{
    auto manager = module.GetMainPropertyManager();
    return manager ? dynamic_cast<MainModuleProperties*>(manager->GetProvider()) : nullptr;
}

ProxyCredentials::ProxyCredentials(CModule& module, CCoreModuleWrapper& core, std::function<bool()> gameMode)
    : m_module(module), m_core(core), m_gameMode(std::move(gameMode)), m_store(std::make_unique<KeyringCredentialStore>())
{
}

ProxyCredentials::~ProxyCredentials() = default;

void ProxyCredentials::SetStore(std::unique_ptr<CredentialStore> store)
{
    m_store = std::move(store);
}

bool ProxyCredentials::Fire(const brisolt::ProxySettingsRecord& record)
{
    return m_core.RaiseEvent(m_event, brisolt::EVT_PROXY_SETTINGS, brisolt::PROXY_EVENT_NAME, &record, int(sizeof(record)));
}

void ProxyCredentials::FireCurrent()
{
    MainModuleProperties* properties = mainModuleProperties(m_module);
    if (!properties || m_gameMode())
        return;
    properties->TakeCredentialsFromContainer();
    brisolt::ProxySettingsRecord record;
    std::memset(&record, 0, sizeof(record));
    properties->FillProxySettings(record);
    Fire(record);
}

void ProxyCredentials::Load()
{
    if (!m_store)
        return;
    m_store->Load([this](bool found, const QString& user, const QString& password) {
        MainModuleProperties* properties = mainModuleProperties(m_module);
        // Credentials changed meanwhile (or moved from an older file) win over the stored ones.
        if (found && properties && !properties->CredentialsPending())
            properties->SetLoadedCredentials(user, password);
        FireCurrent();
    });
}

void ProxyCredentials::Store()
{
    MainModuleProperties* properties = mainModuleProperties(m_module);
    if (!properties)
        return;
    properties->TakeCredentialsFromContainer();
    if (!properties->CredentialsPending() || !m_store)
        return;
    StoreAndFollow(properties->ProxyUser(), properties->ProxyPassword());
    properties->MarkCredentialsStored();
}

void ProxyCredentials::MoveLegacy()
{
    MainModuleProperties* properties = mainModuleProperties(m_module);
    // Reading the file took a credential an older file kept as Base64 text out of the container;
    // it goes to the keyring now, and the file loses it once the keyring holds it.
    if (!properties || !properties->CredentialsPending() || !m_store)
        return;
    const QString user = properties->ProxyUser();
    const QString password = properties->ProxyPassword();
    StoreAndFollow(user, password, [this, user, password](bool stored) {
        if (!stored)
            return;
        MainModuleProperties* current = mainModuleProperties(m_module);
        if (current && current->ProxyUser() == user && current->ProxyPassword() == password)
            current->MarkCredentialsStored();
        levels::saveModuleProperties(m_module, true);
    });
}

int ProxyCredentials::FillRecord(brisolt::ProxySettingsRecord* record)
{
    if (!record)
        return 1;
    if (MainModuleProperties* properties = mainModuleProperties(m_module)) {
        properties->TakeCredentialsFromContainer();
        properties->FillProxySettings(*record);
        if (record->useProxy == 1 && m_gameMode())
            record->useProxy = 0;
    }
    return 0;
}

void ProxyCredentials::StoreAndFollow(const QString& user, const QString& password, std::function<void(bool)> then)
{
    const int serial = ++m_lastWrite;
    // Removing the credentials loses nothing that is not known.
    m_unsaved = !user.isEmpty() || !password.isEmpty();
    m_store->Store(user, password, [this, serial, then = std::move(then)](bool stored) {
        // An answer, even a refusal (no keyring: the credentials serve the run, as the settings
        // show), is not the loss at the end that goes unnoticed.
        if (serial == m_lastWrite) {
            m_unsaved = false;
            MainModuleProperties* properties = mainModuleProperties(m_module);
            if (stored && properties
                && properties->Container().GetValue<bool>(PROXY_GROUP, PROXY_PASSWORD_NOT_SAVED, false)) {
                properties->Container().SetValue<bool>(PROXY_GROUP, PROXY_PASSWORD_NOT_SAVED, false);
                levels::saveModuleProperties(m_module, true);
            }
        }
        if (then)
            then(stored);
    });
}

bool ProxyCredentials::WaitForPending(int milliseconds)
{
    return !m_store || m_store->WaitForPending(milliseconds);
}

bool ProxyCredentials::RecordUnsavedPassword()
{
    MainModuleProperties* properties = mainModuleProperties(m_module);
    if (!m_unsaved || !properties)
        return false;
    // Whatever the container still holds in plain text stays out of the file.
    properties->TakeCredentialsFromContainer();
    properties->Container().SetValue<bool>(PROXY_GROUP, PROXY_PASSWORD_NOT_SAVED, true);
    levels::saveModuleProperties(m_module, true);
    return true;
}

bool ProxyCredentials::TakeUnsavedPassword()
{
    MainModuleProperties* properties = mainModuleProperties(m_module);
    if (!properties || !properties->Container().GetValue<bool>(PROXY_GROUP, PROXY_PASSWORD_NOT_SAVED, false))
        return false;
    // Said once: a file that cannot be written now says it again at the next start.
    properties->Container().SetValue<bool>(PROXY_GROUP, PROXY_PASSWORD_NOT_SAVED, false);
    levels::saveModuleProperties(m_module, true);
    return true;
}

} // namespace main
