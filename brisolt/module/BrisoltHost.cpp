// The module as the host of its parts and of its main window (module/BrisoltHost.h).
#include "brisolt/module/BrisoltHost.h"

#include "brisolt/module/BrisoltState.h"

#include "brisolt/BrisoltMessages.h"
#include "brisolt/forms/FormDialogs.h"
#include "brisolt/forms/LevelForms.h"
#include "brisolt/forms/RenameDlg.h"
#include "brisolt/frames/MainTabPage.h"
#include "brisolt/properties/MainProperties.h"
#include "brisolt/settings/SettingsWindow.h"
#include "brisolt/toolbar/MainToolBar.h"
#include "brisolt/window/AddingComponentMode.h"
#include "brisolt/window/DesktopFile.h"
#include "brisolt/window/HomeDesktop.h"
#include "brisolt/window/LevelCheckers.h"
#include "common_data/CoreDataMessages.h"
#include "common_data/Levels/Levels.h"
#include "common_data/QmlControls/ContextObjects.h"
#include "common_data/SharedHelpers.h"
#include "common_data/fonts/FontModel.h"
#include "common_data/translate/TranslateManager.h"

#include <QDateTime>
#include <QPointer>
#include <QQmlContext>

namespace brisolt {

// ---- texts, the log, the clock and the module's services ---------------------------------------

QString BrisoltHost::Text(const char* key) const
{
    // Looks the key up in the module's translations. Translate hands back the key itself when it
    // has no translation, so an unchanged result sends the lookup to the built-in default texts.
    const QString translated = d.self.Translate(key);
    if (translated != QLatin1String(key))
        return translated;
    // A linear scan with an exact byte comparison, where the first entry whose id matches wins. A
    // key present neither in the translations nor in the defaults falls through unchanged.
    for (const auto& [id, text] : Brisolt::DefaultTexts()) {
        if (qstrcmp(id, key) == 0)
            return QString::fromLatin1(text);
    }
    // Here translated equals the key, so an unknown key is shown as its own text. For example, an
    // untranslated key "abc" with no default entry returns "abc".
    return translated;
}

QFont BrisoltHost::Font(int elementCode) const
{
    // Without a font model the caller gets a default-constructed QFont rather than the element's
    // font.
    if (!Model::GetFontModel(&d.self))
        return QFont();
    return Model::FontModel::GetFont(static_cast<Model::FontModel::ElementCode>(elementCode), true);
}

void BrisoltHost::SetQmlModels(QQmlContext& context)
{
    // QML reaches these two models under the names "translate" and "fontModel". Only raw pointers
    // are handed over, so the module's models must outlive the context that uses them.
    context.setContextProperty(QStringLiteral("translate"), Model::GetTranslateModel(&d.self).get());
    context.setContextProperty(QStringLiteral("fontModel"), Model::GetFontModel(&d.self).get());
}

std::shared_ptr<levels::LevelsManager> BrisoltHost::GetLevelsManager() const
{
    return d.self.GetLevelsManager();
}

std::shared_ptr<levels::PropertyManager> BrisoltHost::GetPropertyManager() const
{
    return d.self.GetPropertyManager();
}

void BrisoltHost::WriteLog(int level, const QString& text)
{
    // This overload uses the module's own name as the log source.
    d.self.WriteLog(level, d.self.GetModuleName(), text);
}

void BrisoltHost::WriteLog(int level, const QString& source, const QString& text)
{
    d.self.WriteLog(level, source, text);
}

QString BrisoltHost::FormatDateTime(const QDateTime& time, const char* formatKey)
{
    // The pattern itself is a translated text, so each language can carry its own date format
    // under formatKey.
    const QString pattern = d.self.Translate(formatKey);
    QString text;
    // An empty result from the formatter also counts as no answer, and the same translated pattern
    // then goes to QDateTime::toString.
    if (DateTimeFormatter* formatter = d.self.GetDateTimeFormatter())
        text = formatter->FormatDateTime(time, pattern);
    // Without the core's formatter (no core yet) the plain Qt format stands in.
    return text.isEmpty() ? time.toString(pattern) : text;
}

int BrisoltHost::LocalTimeOffset() const
{
    // The offset handed out is the module object's server time offset.
    return d.self.GetServerTimeOffset();
}

CTranslateManager* BrisoltHost::GetTranslateManager() const
{
    // The result is null when the translate service is missing or is of another type. The
    // shared_ptr from FindService is a temporary, so the returned pointer is non-owning and stays
    // valid only while something else keeps the service alive.
    return dynamic_cast<CTranslateManager*>(d.self.FindService(SERVICE_TRANSLATE).get());
}

const BrokerLinks& BrisoltHost::Links() const
{
    // Dereferenced without a check, so links must be set before any part asks for them.
    return *d.links;
}

bool BrisoltHost::IsGameMode() const
{
    return d.gameMode;
}

// ---- the core ----------------------------------------------------------------------------------

intptr_t BrisoltHost::Identity() const
{
    return d.self.GetIdentity();
}

int BrisoltHost::SendToCore(int id, intptr_t first, intptr_t second)
{
    // Messages for the core are addressed to the module's own handle on the bus.
    return d.self.SendBusMessage(d.self.GetOwnHandle(), id, first, second);
}

QString BrisoltHost::FolderPath(int folder)
{
    return d.core.GetFolderPath(folder);
}

QString BrisoltHost::CurrentLanguage()
{
    return d.core.GetCurrentLanguage();
}

bool BrisoltHost::IsTransportConfigMissing()
{
    return d.core.IsTransportConfigMissing();
}

void BrisoltHost::WriteCoreLog(const char* source, const char* text)
{
    d.core.WriteCoreLog(source, text);
}

void BrisoltHost::CountLanguages(LanguageCountRecord& count)
{
    // The core fills the caller's record through the pointer; the call's result is not passed on.
    d.core.CallCore(MSG_GET_LANGUAGE_COUNT, reinterpret_cast<intptr_t>(&count), 0);
}

void BrisoltHost::ReadLanguages(LanguageListRequest& request)
{
    d.core.CallCore(MSG_GET_LANGUAGES, reinterpret_cast<intptr_t>(&request), 0);
}

void BrisoltHost::CountComponents(ComponentQuery& query)
{
    d.core.CountModules(query);
}

void BrisoltHost::FindComponents(ComponentQuery& query)
{
    d.core.FindModules(query);
}

intptr_t BrisoltHost::FindComponent(const ComponentId& identity)
{
    return d.core.FindModuleByKey(identity);
}

bool BrisoltHost::ComponentIdentity(intptr_t component, ComponentId& identity)
{
    return d.core.GetComponentId(component, identity);
}

bool BrisoltHost::ReadCustomizationContacts(CustomizationContacts& record)
{
    // Success means the core returned 0 for the request; any other value leaves the record's
    // contents unconfirmed.
    return d.core.CallCore(MSG_GET_CUSTOMIZATION_CONTACTS, reinterpret_cast<intptr_t>(&record), 0) == 0;
}

void BrisoltHost::CountLoadedModules(int32_t& count)
{
    d.core.CallCore(MSG_GET_MODULE_COUNT, reinterpret_cast<intptr_t>(&count), 0);
}

void BrisoltHost::ReadModuleInfos(ModuleInfoBuffer& request)
{
    d.core.CallCore(MSG_GET_MODULE_INFOS, reinterpret_cast<intptr_t>(&request), 0);
}

// ---- the helpers that take the module object -------------------------------------------------

std::unique_ptr<DesktopFile> BrisoltHost::MakeDesktopFile()
{
    return std::make_unique<DesktopFile>(d.self);
}

std::shared_ptr<Levels::Checker> BrisoltHost::CheckLevelChange(int oldLevel, int newLevel)
{
    // The checker collects what changes between the two levels right away, so the caller receives
    // it already filled.
    auto checker = std::make_shared<Levels::Checker>(d.self);
    checker->Collect(oldLevel, newLevel);
    return checker;
}

std::unique_ptr<Levels::ProcessChecker> BrisoltHost::MakeDelayPoll(int oldLevel, int newLevel)
{
    return std::make_unique<Levels::ProcessChecker>(d.core, oldLevel, newLevel);
}

QString BrisoltHost::AccountFolder(const QString& account)
{
    return levels::accountFolderPath(d.self, account);
}

// ---- the partner components --------------------------------------------------------------------

const PartnerHandles& BrisoltHost::Partners() const
{
    return d.partners;
}

int BrisoltHost::SendToComponent(intptr_t component, int id, intptr_t first, intptr_t second)
{
    return d.self.SendBusMessage(component, id, first, second);
}

std::vector<intptr_t> BrisoltHost::WindowComponents()
{
    return d.core.FindWindowComponentModules();
}

QString BrisoltHost::ComponentName(intptr_t component)
{
    return Common::ComponentModuleWrapper(d.self, component).GetComponentName();
}

bool BrisoltHost::IsComponentAddable(intptr_t component)
{
    return Common::ComponentModuleWrapper(d.self, component).IsAddable();
}

bool BrisoltHost::ComponentLevelProperty(intptr_t component, int group, int id, bool fallback)
{
    auto levels = d.self.GetLevelsManager();
    // Without a levels manager the caller's fallback is the answer, the same as when the property
    // is absent.
    return levels ? levels->GetModuleBoolProperty(d.self, component, group, id, fallback) : fallback;
}

void BrisoltHost::AttachQuoteTable(intptr_t windowKey)
{
    Common::TableModuleWrapper(d.self, windowKey).AttachTable();
}

void BrisoltHost::AttachChartCorner(QWidget* corner)
{
    GraphModuleWrapper(d.self).AttachFrameWindow(corner);
}

void BrisoltHost::DetachChartCorner(QWidget* corner)
{
    GraphModuleWrapper(d.self).DetachFrameWindow(corner);
}

intptr_t BrisoltHost::FindDealingWindow()
{
    // The dealing window is found by its interface, its provider and the component name
    // "DealingModern".
    return d.core.FindModule(bus::WINDOW_COMPONENT_INTERFACE, QUILLMAR_PROVIDER, "DealingModern");
}

void BrisoltHost::SendUserAction(intptr_t dealingWindow, int code)
{
    d.self.SendBusMessage(dealingWindow, bus::MSG_DEALING_WINDOW_USER_ACTION, code, 0);
}

int BrisoltHost::OpenAnalytics(int code)
{
    // Analytics requests go to the partner dealing module's handle rather than to the core.
    return d.self.SendBusMessage(d.partners.dealingModule, MSG_DEALING_OPEN_ANALYTICS, code, 0);
}

void BrisoltHost::RemoveSavedLogins()
{
    IdsModuleWrapper(d.self).RemoveSavedLogins();
}

void BrisoltHost::RequestSaveProperties()
{
    CMainWindowModuleWrapper(d.self).RequestSaveProperties();
}

bool BrisoltHost::CreateLoginSession(bus::SessionRequest& request)
{
    return IdsModuleWrapper(d.self).CreateEmbeddedComponent(&request);
}

// ---- the account and the dealing component -----------------------------------------------------

dealing::Accounts* BrisoltHost::GetAccounts() const
{
    return d.accounts.get();
}

bool BrisoltHost::HasAccount() const
{
    // Unlike GetAccounts, which may return null, this method and the next three dereference
    // accounts directly, so the accounts client must exist whenever they are called.
    return d.accounts->HasAccount();
}

bool BrisoltHost::IsAccountTypeOne() const
{
    return d.accounts->IsAccountTypeOne();
}

bool BrisoltHost::GetRestriction()
{
    return d.accounts->GetRestriction();
}

bool BrisoltHost::ConfirmClose()
{
    // The answer starts at 0, so a call that succeeds but leaves it untouched still counts as "do
    // not close".
    uint8_t answer = 0;
    IdsModuleWrapper dealing(d.self);
    // True only when the dealing component handled the request and answered with a non-zero byte.
    return dealing.ConfirmClose(d.self.GetCurrentAccountId(), &answer) && answer != 0;
}

QString BrisoltHost::GetCurrentAccountName() const
{
    return d.accounts->AccountName();
}

bool BrisoltHost::OpenDealingDialog(int code)
{
    if (d.accounts->OpenDialog(code))
        return true;
    // Nobody took the request: the user learns why nothing opens.
    Gui::showNoDealingAnswerForm(MainWindowWidget(), *this);
    return false;
}

void BrisoltHost::SetDealButtonsEnabled(bool enabled)
{
    // Before the main window exists the call does nothing, and no state is kept for later.
    if (d.mainWindow)
        d.mainWindow->SetDealButtonsEnabled(enabled);
}

void BrisoltHost::SaveAccountDesktop()
{
    d.desktops->SaveCurrent();
}

void BrisoltHost::LoadAccountDesktopDocument(const QString& accountName)
{
    d.desktops->LoadDocument(accountName);
}

QString BrisoltHost::GetMainWindowConfigPath()
{
    // For example, a main settings folder "C:/S" gives "C:/S/Temp/mainWindow.cfg".
    return FolderPath(FOLDER_MAIN_SETTINGS) + QStringLiteral("/Temp/mainWindow.cfg");
}

// ---- instruments, highlights, tips and messages ------------------------------------------------

Common::InstrumentPtr BrisoltHost::FindInstrument(const QString& name) const
{
    // The result is null when the instruments service is absent or is not an InstrumentsStorage,
    // and also when no instrument has that name.
    auto storage = std::dynamic_pointer_cast<Common::InstrumentsStorage>(d.self.FindService(SERVICE_INSTRUMENTS));
    return storage ? storage->FindByName(name) : nullptr;
}

void BrisoltHost::ShowInstrumentsInWindow()
{
    // The wait cursor stays up until every instrument has been added to the desktop.
    WaitCursorGuard wait;
    auto storage = std::dynamic_pointer_cast<Common::InstrumentsStorage>(d.self.FindService(SERVICE_INSTRUMENTS));
    if (storage && d.mainWindow)
        for (const auto& instrument : storage->Instruments())
            if (instrument)
                d.mainWindow->Desktop().AddInstrument(instrument->GetId(), *instrument);
    // Set even when the storage or the window was missing. OnAccountEvent counts this flag as a
    // session already present and clears it on an account set or reset.
    d.instrumentsShown = true;
}

void BrisoltHost::EmitHighlightActiveInstrument(const QString& name)
{
    const auto instrument = FindInstrument(name);
    // Names that the storage does not know fire no highlight.
    if (!instrument)
        return;
    // The stored instrument's own name is fired, not the text the caller passed.
    d.core.FireHighlightActiveInstrument(d.highlightEvent, instrument->GetName());
}

std::weak_ptr<MainGui::HighlightManager> BrisoltHost::GetHighlightManager() const
{
    // Callers lock the weak pointer and must handle a manager that is already gone.
    return d.highlightManager;
}

MainGui::ComponentActions* BrisoltHost::GetComponentActions()
{
    return d.componentActions.get();
}

void BrisoltHost::HideTipWindows()
{
    // The call is a no-op when no tips manager exists.
    if (d.tipsManager)
        d.tipsManager->HideTips();
}

std::weak_ptr<Msg::TipsWindowClient> BrisoltHost::GetTipsWindowClient() const
{
    return d.tipsClient;
}

std::weak_ptr<Msg::MessageWindowClient> BrisoltHost::GetMessageWindowClient() const
{
    return d.messageWindowClient;
}

std::weak_ptr<MsgGui::BaseTipsManager> BrisoltHost::GetTipsManager() const
{
    return d.tipsManager;
}

Msg::MessageStorageClient* BrisoltHost::GetMessageStorageClient() const
{
    return d.messageStorage.get();
}

void BrisoltHost::OpenMessageList(QWidget* window)
{
    // The message window client's road to the store, made at 3004.
    if (d.messageWindowClient)
        d.messageWindowClient->Link().NotifyMessageLinkActivated(reinterpret_cast<intptr_t>(window));
}

// ---- the login session and the properties (the session's reports: module/BrisoltEvents.cpp) ---

MainGui::LoginStore* BrisoltHost::GetLoginStore() const
{
    return d.loginStore.get();
}

main::MainModuleProperties* BrisoltHost::GetMainModuleProperties() const
{
    return main::mainModuleProperties(d.self);
}

void BrisoltHost::SaveAllProperties()
{
    // Same as SavePropertyFiles(true): the logged-in account's file is written before the common
    // one.
    SavePropertyFiles(true);
}

void BrisoltHost::SavePropertyFiles(bool accountFileFirst)
{
    // The credentials go to their store before any property file is written.
    d.proxy->Store();
    // The per-account file is the logged-in account's; with nobody logged in the module
    // properties hold only defaults and no account's file is touched.
    const bool account = d.accounts->HasAccount();
    // With accountFileFirst false, the order is the common file and then the account's. With no
    // account, only the common file is written.
    if (account && accountFileFirst)
        levels::saveModuleProperties(d.self, false, GetCurrentAccountName());
    levels::saveModuleProperties(d.self, true);
    if (account && !accountFileFirst)
        levels::saveModuleProperties(d.self, false, GetCurrentAccountName());
}

// ---- the main window, asked through its own interface ------------------------------------------

QWidget* BrisoltHost::MainWindowWidget()
{
    // Each main window query below answers null, false or 0 while the window does not exist.
    return d.mainWindow ? d.mainWindow->MainWindowWidget() : nullptr;
}

QWidget* BrisoltHost::SupportButton()
{
    return d.mainWindow ? d.mainWindow->SupportButton() : nullptr;
}

QWidget* BrisoltHost::ElementWidget(int code)
{
    return d.mainWindow ? d.mainWindow->ElementWidget(code) : nullptr;
}

bool BrisoltHost::GetElementRect(int code, Gui::ElementGeometry& out)
{
    return d.mainWindow && d.mainWindow->GetElementRect(code, out);
}

bool BrisoltHost::GetPageElementRect(int code, Gui::ElementGeometry& out)
{
    Gui::MainTabPage* page = GetMainTabPage();
    // The page is asked only when the main window has one; otherwise the result is false and out
    // is left alone.
    return page && page->GetElementRect(code, out);
}

Gui::MainTabPage* BrisoltHost::GetMainTabPage() const
{
    return d.mainWindow ? d.mainWindow->GetMainTabPage() : nullptr;
}

Gui::TablesController* BrisoltHost::TablesView()
{
    Gui::MainTabPage* page = GetMainTabPage();
    return page ? page->GetTablesController() : nullptr;
}

QWidget* BrisoltHost::ToolBarButton(int kind)
{
    Gui::MainTabPage* page = GetMainTabPage();
    MainGui::MainToolBar* toolBar = page ? page->ToolBar() : nullptr;
    // A null at any link of the chain, whether window, page or toolbar, gives a null button.
    return toolBar ? toolBar->FindButton(kind) : nullptr;
}

QMenu* BrisoltHost::AddComponentMenu()
{
    return d.mainWindow ? d.mainWindow->AddComponentMenu() : nullptr;
}

Gui::MainWindowStatusBar* BrisoltHost::GetStatusBar()
{
    return d.mainWindow ? d.mainWindow->GetStatusBar() : nullptr;
}

intptr_t BrisoltHost::AddingComponentKind() const
{
    // A value of 0 is reported both when there is no window and, presumably, when no adding mode
    // is running.
    return d.mainWindow ? d.mainWindow->AddingMode().Kind() : 0;
}

void BrisoltHost::StartAddingComponent(intptr_t kind)
{
    if (d.mainWindow)
        d.mainWindow->AddingMode().Start(kind);
}

void BrisoltHost::CancelAddingComponent()
{
    if (d.mainWindow)
        d.mainWindow->AddingMode().Cancel();
}

void BrisoltHost::ConnectAddingComponentMode(QObject* receiver, std::function<void(bool)> changed)
{
    // The connection is made only if the window already exists; a call made earlier is not
    // repeated once the window appears. With receiver as the context object, Qt drops the
    // connection when the receiver is destroyed.
    if (d.mainWindow)
        QObject::connect(&d.mainWindow->AddingMode(), &Gui::AddingComponentMode::Changed, receiver, std::move(changed));
}

void BrisoltHost::ChangeLevel(int level)
{
    if (d.mainWindow)
        d.mainWindow->ChangeLevel(level);
}

bool BrisoltHost::RestartInLanguage(const LanguageRecord* language)
{
    // Returns false only when there is no main window to restart.
    if (!d.mainWindow)
        return false;
    d.mainWindow->Restart(language);
    return true;
}

// ---- the forms and the parts the window builds -------------------------------------------------

bool BrisoltHost::ConfirmLevelFive()
{
    return Gui::askLevelFive(*this, MainWindowWidget());
}

QString BrisoltHost::AskName(const QString& title, const QString& prompt, const QString& current, int maxLength,
                             QWidget* parent)
{
    return RenameDlg::AskName(*this, title, prompt, current, maxLength, parent);
}

void BrisoltHost::ShowSettingsWindow(QWidget* parent)
{
    QPointer<Gui::QmlFormDialog> dialog = Gui::SettingsWindow::CreateDialog(*this, parent);
    // CreateDialog's result is used without a null check.
    dialog->setWindowModality(Qt::WindowModal);
    Gui::execFormDialog(*dialog);
    // The QPointer turns null if the dialog was deleted while it ran, so deleteLater is called
    // only on a dialog that still exists.
    if (dialog)
        dialog->deleteLater();
}

Gui::MainTabPage* BrisoltHost::MakeHomePage(QWidget* parent)
{
    // The page is owned by its Qt parent; the caller does not delete it.
    return new Gui::MainTabPage(*this, parent);
}

ToolBarHost* BrisoltHost::HostOfToolBar()
{
    // Each host accessor returns this same object under another interface, so every part shares
    // one set of answers over the module's state.
    return this;
}

LoginFormHost& BrisoltHost::HostOfLoginForm()
{
    return *this;
}

AboutFormHost& BrisoltHost::HostOfAboutForm()
{
    return *this;
}

TabHost& BrisoltHost::HostOfTabs()
{
    return *this;
}

FormTexts& BrisoltHost::TextsOfForms()
{
    return *this;
}

} // namespace brisolt
