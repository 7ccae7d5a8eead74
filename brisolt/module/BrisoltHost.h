// brisolt::BrisoltHost: the module as the host of its parts (module/ModuleHost.h,
// module/WindowHost.h, where each call is described): mostly the state the module keeps, handed
// out; the few calls that do more than that say so. The module object owns one
// (Brisolt::Host()); only the files of the module object include this header.
#pragma once

#include "brisolt/Brisolt.h"
#include "brisolt/module/WindowHost.h"

namespace brisolt {

class BrisoltHost final : public WindowHost {
public:
    explicit BrisoltHost(Brisolt::Impl& state) : d(state) {}

    // (ModuleHost)
    CModule& Bus() override;
    QString Text(const char* key) override;
    CCoreModuleWrapper* GetCoreWrapper() override;
    const BrokerLinks& Links() const override;
    WindowView* Window() const override;
    const PartnerHandles& Partners() const override;
    Common::InstrumentPtr FindInstrument(const QString& name) const override;
    void ShowInstrumentsInWindow() override;
    void EmitHighlightActiveInstrument(const QString& name) override;
    std::weak_ptr<MainGui::HighlightManager> GetHighlightManager() const override;
    MainGui::ComponentActions* GetComponentActions() const override;
    QString GetCurrentAccountName() const override;
    int SaveAccountDesktop() override;
    void LoadAccountDesktopDocument(const QString& accountName) override;
    void SetDealButtonsEnabled(bool enabled) override;
    bool OpenDealingDialog(int code) override;
    // (WindowHost)
    CTranslateManager* GetTranslateManager() const override;
    bool IsGameMode() const override;
    main::MainModuleProperties* GetMainModuleProperties() const override;
    QString GetMainWindowConfigPath() override;
    dealing::Accounts* GetAccounts() const override;
    bool HasAccount() const override;
    bool IsAccountTypeOne() const override;
    bool GetRestriction() override;
    bool ConfirmClose() override;
    void OnAccountLoggedIn() override;
    void OnLoginAccepted(const QString& login, const QString& password) override;
    void SetLoginBusy(bool busy) override;
    MainGui::LoginStore* GetLoginStore() const override;
    void HideTipWindows() override;
    std::weak_ptr<Msg::TipsWindowClient> GetTipsWindowClient() const override;
    std::weak_ptr<Msg::MessageWindowClient> GetMessageWindowClient() const override;
    std::weak_ptr<MsgGui::BaseTipsManager> GetTipsManager() const override;
    Msg::MessageStorageClient* GetMessageStorageClient() const override;
    void ShowSettingsWindow(QWidget* parent) override;
    void SaveAllProperties(bool accountFileFirst = false) override;

private:
    Brisolt::Impl& d;
};

} // namespace brisolt
