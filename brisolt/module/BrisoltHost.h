// brisolt::BrisoltHost: the module as the host of its parts' adapters and of its main window
// (module/ModuleHost.h, module/WindowHost.h, where each call is described): mostly the state the module keeps, handed
// out; the few calls that do more than that say so. The module object owns one
// (Brisolt::Host()); only the files of the module object include this header.
#pragma once

#include "brisolt/Brisolt.h"
#include "brisolt/module/ModuleHost.h"
#include "brisolt/module/WindowHost.h"

namespace brisolt {

class BrisoltHost final : public ModuleHost, public WindowHost {
public:
    explicit BrisoltHost(Brisolt::Impl& state) : d(state) {}

    // (both)
    CModule& Bus() override;
    QString Text(const char* key) override;
    CCoreModuleWrapper* GetCoreWrapper() override;
    const BrokerLinks& Links() const override;
    WindowView* Window() const override;
    CTranslateManager* GetTranslateManager() const override;
    bool IsGameMode() const override;
    dealing::Accounts* GetAccounts() const override;
    bool HasAccount() const override;
    QString GetCurrentAccountName() const override;
    int SaveAccountDesktop() override;
    void EmitHighlightActiveInstrument(const QString& name) override;
    bool OpenDealingDialog(int code) override;
    // (ModuleHost)
    const PartnerHandles& Partners() const override;
    Common::InstrumentPtr FindInstrument(const QString& name) const override;
    void ShowInstrumentsInWindow() override;
    std::weak_ptr<MainGui::HighlightManager> GetHighlightManager() const override;
    MainGui::ComponentActions* GetComponentActions() const override;
    void LoadAccountDesktopDocument(const QString& accountName) override;
    void SetDealButtonsEnabled(bool enabled) override;
    main::MainModuleProperties* GetMainModuleProperties() const override;
    QString GetMainWindowConfigPath() override;
    void OnAccountLoggedIn() override;
    void OnLoginAccepted(const QString& login, const QString& password) override;
    void SetLoginBusy(bool busy) override;
    MainGui::LoginStore* GetLoginStore() const override;
    void SaveAllProperties(bool accountFileFirst = false) override;
    // (WindowHost)
    bool IsAccountTypeOne() const override;
    bool GetRestriction() override;
    bool ConfirmClose() override;
    void HideTipWindows() override;
    std::weak_ptr<Msg::TipsWindowClient> GetTipsWindowClient() const override;
    std::weak_ptr<Msg::MessageWindowClient> GetMessageWindowClient() const override;
    std::weak_ptr<MsgGui::BaseTipsManager> GetTipsManager() const override;
    Msg::MessageStorageClient* GetMessageStorageClient() const override;
    void ShowSettingsWindow(QWidget* parent) override;
    Gui::MainTabPage* MakeHomePage(QWidget* parent) override;
    std::unique_ptr<LoginFormHost> MakeLoginFormHost() override;
    std::unique_ptr<AboutFormHost> MakeAboutFormHost() override;
    std::unique_ptr<TabHost> MakeTabHost() override;
    std::unique_ptr<FormTexts> MakeFormTexts() override;

private:
    Brisolt::Impl& d;
};

} // namespace brisolt
