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
    m_store->Store(properties->ProxyUser(), properties->ProxyPassword());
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
    m_store->Store(user, password, [this, user, password](bool stored) {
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

void ProxyCredentials::WaitForPending(int milliseconds)
{
    if (m_store)
        m_store->WaitForPending(milliseconds);
}

} // namespace main
