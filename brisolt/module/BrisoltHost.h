// brisolt::BrisoltHost: the module's host. It answers the interface each part declares beside it
// (the Home page and its frames, the information tabs, the toolbar, the settings window, the
// accounts client, the component actions, the tips and highlights, the login and About forms, the
// small forms' texts) and the main window's own (window/WindowHost.h), over the module's state: a
// call several interfaces declare has one answer here. Where an answer is the main window's, it
// asks the window (window/WindowView.h); the forms it opens are forms/'s. The module object owns
// one (Brisolt::Host()); only the files of the module object and the tests of a whole module
// include this header.
#pragma once

#include "brisolt/Brisolt.h"
#include "brisolt/accounts/AccountsHost.h"
#include "brisolt/actions/ActionsHost.h"
#include "brisolt/forms/AboutFormHost.h"
#include "brisolt/forms/FormTexts.h"
#include "brisolt/forms/LoginFormHost.h"
#include "brisolt/frames/HomePageHost.h"
#include "brisolt/hints/HintsHost.h"
#include "brisolt/settings/SettingsHost.h"
#include "brisolt/tabs/TabHost.h"
#include "brisolt/toolbar/ToolBarHost.h"
#include "brisolt/window/WindowHost.h"

namespace brisolt {

class BrisoltHost final : public WindowHost,
                          public HomePageHost,
                          public TabHost,
                          public ToolBarHost,
                          public SettingsHost,
                          public AccountsHost,
                          public ActionsHost,
                          public HintsHost,
                          public LoginFormHost,
                          public AboutFormHost,
                          public FormTexts {
public:
    explicit BrisoltHost(Brisolt::Impl& state) : d(state) {}

    // ---- texts, the log, the clock and the module's services ----
    QString Text(const char* key) const override;
    QFont Font(int elementCode) const override;
    void SetQmlModels(QQmlContext& context) override;
    CTranslateManager* GetTranslateManager() const override;
    void WriteLog(int level, const QString& text) override;
    void WriteLog(int level, const QString& source, const QString& text) override;
    QString FormatDateTime(const QDateTime& time, const char* formatKey) override;
    int LocalTimeOffset() const override;
    const BrokerLinks& Links() const override;
    bool IsGameMode() const override;
    std::shared_ptr<levels::LevelsManager> GetLevelsManager() const override;
    std::shared_ptr<levels::PropertyManager> GetPropertyManager() const override;

    // ---- the core ----
    intptr_t Identity() const override;
    int SendToCore(int id, intptr_t first, intptr_t second) override;
    QString FolderPath(int folder) override;
    QString CurrentLanguage() override;
    bool IsTransportConfigMissing() override;
    void WriteCoreLog(const char* source, const char* text) override;
    void CountLanguages(LanguageCountRecord& count) override;
    void ReadLanguages(LanguageListRequest& request) override;
    void CountComponents(ComponentQuery& query) override;
    void FindComponents(ComponentQuery& query) override;
    intptr_t FindComponent(const ComponentId& identity) override;
    bool ComponentIdentity(intptr_t component, ComponentId& identity) override;
    bool ReadCustomizationContacts(CustomizationContacts& record) override;
    void CountLoadedModules(int32_t& count) override;
    void ReadModuleInfos(ModuleInfoBuffer& request) override;

    // ---- the helpers of common_data and of the window that take the module object ----
    std::unique_ptr<DesktopFile> MakeDesktopFile() override;
    std::shared_ptr<Levels::Checker> CheckLevelChange(int oldLevel, int newLevel) override;
    std::unique_ptr<Levels::ProcessChecker> MakeDelayPoll(int oldLevel, int newLevel) override;
    QString AccountFolder(const QString& account) override;

    // ---- the partner components ----
    const PartnerHandles& Partners() const override;
    int SendToComponent(intptr_t component, int id, intptr_t first, intptr_t second) override;
    std::vector<intptr_t> WindowComponents() override;
    QString ComponentName(intptr_t component) override;
    bool IsComponentAddable(intptr_t component) override;
    bool ComponentLevelProperty(intptr_t component, int group, int id, bool fallback) override;
    void AttachQuoteTable(intptr_t windowKey) override;
    void AttachChartCorner(QWidget* corner) override;
    void DetachChartCorner(QWidget* corner) override;
    intptr_t FindDealingWindow() override;
    void SendUserAction(intptr_t dealingWindow, int code) override;
    int OpenAnalytics(int code) override;
    void RemoveSavedLogins() override;
    void RequestSaveProperties() override;
    bool CreateLoginSession(bus::SessionRequest& request) override;

    // ---- the account and the dealing component ----
    dealing::Accounts* GetAccounts() const override;
    bool HasAccount() const override;
    bool IsAccountTypeOne() const override;
    bool GetRestriction() override;
    bool ConfirmClose() override;
    QString GetCurrentAccountName() const override;
    bool OpenDealingDialog(int code) override;
    void SetDealButtonsEnabled(bool enabled) override;
    void SaveAccountDesktop() override;
    void LoadAccountDesktopDocument(const QString& accountName) override;
    QString GetMainWindowConfigPath() override;

    // ---- instruments, highlights, tips and messages ----
    Common::InstrumentPtr FindInstrument(const QString& name) const override;
    void ShowInstrumentsInWindow() override;
    void EmitHighlightActiveInstrument(const QString& name) override;
    std::weak_ptr<MainGui::HighlightManager> GetHighlightManager() const override;
    MainGui::ComponentActions* GetComponentActions() override;
    void HideTipWindows() override;
    std::weak_ptr<Msg::TipsWindowClient> GetTipsWindowClient() const override;
    std::weak_ptr<Msg::MessageWindowClient> GetMessageWindowClient() const override;
    std::weak_ptr<MsgGui::BaseTipsManager> GetTipsManager() const override;
    Msg::MessageStorageClient* GetMessageStorageClient() const override;
    void OpenMessageList(QWidget* window) override;

    // ---- the login session and the properties ----
    void OnAccountLoggedIn() override;
    void OnLoginAccepted(const QString& login, const QString& password) override;
    void SetLoginBusy(bool busy) override;
    MainGui::LoginStore* GetLoginStore() const override;
    main::MainModuleProperties* GetMainModuleProperties() const override;
    // The settings window's "Save and Close": the logged-in account's file first.
    void SaveAllProperties() override;
    // Every property file the module writes (3590, the settings window): the credentials go to
    // their store, then "properties.rdd" and the logged-in account's "properties.xml" are written,
    // the account's file first when asked.
    void SavePropertyFiles(bool accountFileFirst);

    // ---- the main window, asked through its own interface ----
    QWidget* MainWindowWidget() override;
    QWidget* SupportButton() override;
    QWidget* ElementWidget(int code) override;
    bool GetElementRect(int code, Gui::ElementGeometry& out) override;
    bool GetPageElementRect(int code, Gui::ElementGeometry& out) override;
    Gui::MainTabPage* GetMainTabPage() const override;
    Gui::TablesController* TablesView() override;
    QWidget* ToolBarButton(int kind) override;
    QMenu* AddComponentMenu() override;
    Gui::MainWindowStatusBar* GetStatusBar() override;
    intptr_t AddingComponentKind() const override;
    void StartAddingComponent(intptr_t kind) override;
    void CancelAddingComponent() override;
    void ConnectAddingComponentMode(QObject* receiver, std::function<void(bool)> changed) override;
    void ChangeLevel(int level) override;
    bool RestartInLanguage(const LanguageRecord* language) override;

    // ---- the forms and the parts the window builds ----
    bool ConfirmLevelFive() override;
    QString AskName(const QString& title, const QString& prompt, const QString& current, int maxLength,
                    QWidget* parent) override;
    void ShowSettingsWindow(QWidget* parent) override;
    Gui::MainTabPage* MakeHomePage(QWidget* parent) override;
    ToolBarHost* HostOfToolBar() override;
    LoginFormHost& HostOfLoginForm() override;
    AboutFormHost& HostOfAboutForm() override;
    TabHost& HostOfTabs() override;
    FormTexts& TextsOfForms() override;

private:
    Brisolt::Impl& d;
};

} // namespace brisolt
