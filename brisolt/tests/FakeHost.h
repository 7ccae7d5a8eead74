// A host of Brisolt's parts without the module object: it answers the partner handles a test sets,
// gives each text key back marked ("<key>"), and sends what the parts send through the bus
// callback a test attaches (none: the sends answer -1). Everything else answers empty.
#pragma once

#include "brisolt/module/BrokerLinks.h"
#include "brisolt/module/ModuleHost.h"
#include "common_data/Module.h"
#include "common_data/ModuleWrappers.h"

// Stands as both the module base and the host, so a part under test sends on the same object it
// asks for texts, partners and links.
class FakeHost : public CModule, public brisolt::ModuleHost {
public:
    // The core wrapper is built over this object itself, so what a part sends through
    // GetCoreWrapper goes out on this same bus.
    FakeHost() : m_core(*this) {}

    brisolt::PartnerHandles partners;
    QStringList highlighted;
    // Counted by OpenDealingDialog, which always answers true, so a test can check how many
    // dialogs the parts asked for.
    int dialogsOpened = 0;

    // The module base.
    void FillModuleInfo() override {}
    // Every message sent to the module answers 0 and is dropped.
    int ProcessMessage(intptr_t, int, FX_WPARAM, FX_LPARAM) override { return 0; }
    void CreateServices(bool) override {}
    CModule& Bus() override { return *this; }

    // Marks the key instead of translating it: Text("Close") answers "<Close>", so a test can see
    // which key a part asked for.
    QString Text(const char* key) override { return QStringLiteral("<%1>").arg(QLatin1String(key)); }
    CCoreModuleWrapper* GetCoreWrapper() override { return &m_core; }
    // Nothing here sets m_links, so the parts always read default-built broker links.
    const BrokerLinks& Links() const override { return m_links; }
    brisolt::WindowView* Window() const override { return nullptr; }

    const brisolt::PartnerHandles& Partners() const override { return partners; }

    Common::InstrumentPtr FindInstrument(const QString&) const override { return nullptr; }
    void ShowInstrumentsInWindow() override {}
    void EmitHighlightActiveInstrument(const QString& name) override { highlighted << name; }
    std::weak_ptr<MainGui::HighlightManager> GetHighlightManager() const override { return {}; }
    MainGui::ComponentActions* GetComponentActions() const override { return nullptr; }

    QString GetCurrentAccountName() const override { return {}; }
    // Answers 0 without saving anything.
    int SaveAccountDesktop() override { return 0; }
    void LoadAccountDesktopDocument(const QString&) override {}
    void SetDealButtonsEnabled(bool) override {}
    bool OpenDealingDialog(int) override
    {
        ++dialogsOpened;
        return true;
    }
    CTranslateManager* GetTranslateManager() const override { return nullptr; }
    bool IsGameMode() const override { return false; }
    main::MainModuleProperties* GetMainModuleProperties() const override { return nullptr; }
    QString GetMainWindowConfigPath() override { return {}; }
    dealing::Accounts* GetAccounts() const override { return nullptr; }
    bool HasAccount() const override { return false; }
    void OnAccountLoggedIn() override {}
    void OnLoginAccepted(const QString&, const QString&) override {}
    void SetLoginBusy(bool) override {}
    MainGui::LoginStore* GetLoginStore() const override { return nullptr; }
    void SaveAllProperties(bool) override {}

private:
    CCoreModuleWrapper m_core;
    BrokerLinks m_links;
};
