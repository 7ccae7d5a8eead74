// The adapters that answer each part's own host from the module's host (module/ModuleHost.h): a
// part sees only its interface (frames/HomePageHost.h, tabs/TabHost.h, forms/LoginFormHost.h, ...),
// and each call here answers from the module's call of the same meaning. They live in one file so
// that a change of the module's host rebuilds one object, not one per part.
#include "brisolt/module/ModuleAboutFormHost.h"
#include "brisolt/module/ModuleAccountsHost.h"
#include "brisolt/module/ModuleActionsHost.h"
#include "brisolt/module/ModuleFormTexts.h"
#include "brisolt/module/ModuleFrameHost.h"
#include "brisolt/module/ModuleLoginFormHost.h"
#include "brisolt/module/ModuleSettingsHost.h"
#include "brisolt/module/ModuleTabHost.h"

#include "brisolt/forms/RenameDlg.h"
#include "brisolt/module/BrokerLinks.h"
#include "brisolt/module/ModuleHost.h"
#include "brisolt/module/WindowView.h"
#include "brisolt/toolbar/MainToolBar.h"
#include "brisolt/toolbar/ModuleToolBarHost.h"
#include "brisolt/window/AddingComponentMode.h"
#include "common_data/ModuleWrappers.h"

#include <QObject>
#include <QToolButton>
#include <QWidget>

#include <utility>

namespace brisolt {

// ---- ModuleFrameHost: the Home page and its frames ----

CModule& ModuleFrameHost::Bus()
{
    // The calls below that need the window first check Window(), which can be nullptr, and give an
    // empty answer of their own when it is.
    return m_module.Bus();
}

QString ModuleFrameHost::Text(const char* key)
{
    // Every host in this file answers Text from this same module call, so a key reads the same in
    // every part.
    return m_module.Text(key);
}

CCoreModuleWrapper* ModuleFrameHost::GetCoreWrapper()
{
    return m_module.GetCoreWrapper();
}

const PartnerHandles& ModuleFrameHost::Components() const
{
    return m_module.Partners();
}

Common::InstrumentPtr ModuleFrameHost::FindInstrument(const QString& name) const
{
    return m_module.FindInstrument(name);
}

void ModuleFrameHost::EmitHighlightActiveInstrument(const QString& name)
{
    m_module.EmitHighlightActiveInstrument(name);
}

std::weak_ptr<MainGui::HighlightManager> ModuleFrameHost::GetHighlightManager() const
{
    return m_module.GetHighlightManager();
}

Gui::MainTabPage* ModuleFrameHost::HomePage() const
{
    WindowView* window = m_module.Window();
    // Without a window the Home page is nullptr, and callers must check for it.
    return window ? window->GetMainTabPage() : nullptr;
}

intptr_t ModuleFrameHost::AddingComponentKind() const
{
    WindowView* window = m_module.Window();
    // Without a window the kind is 0; with one, it is whatever the window's adding mode reports.
    return window ? window->AddingMode().Kind() : 0;
}

void ModuleFrameHost::CancelAddingComponent()
{
    // Without a window there is no adding mode to cancel, and the call does nothing.
    if (WindowView* window = m_module.Window())
        window->AddingMode().Cancel();
}

void ModuleFrameHost::ConnectAddingComponentMode(QObject* receiver, std::function<void(bool)> changed)
{
    // The connection is made only if a window exists at this moment, so a part that connects
    // before the window exists hears no changes. Receiver is the context, so Qt drops the
    // connection when receiver is destroyed.
    if (WindowView* window = m_module.Window())
        QObject::connect(&window->AddingMode(), &Gui::AddingComponentMode::Changed, receiver, std::move(changed));
}

QWidget* ModuleFrameHost::DialogParent()
{
    WindowView* window = m_module.Window();
    // nullptr when there is no window; a dialog given that parent opens as a top-level window.
    return window ? window->Widget() : nullptr;
}

void ModuleFrameHost::ShowInstrumentsInWindow()
{
    m_module.ShowInstrumentsInWindow();
}

QString ModuleFrameHost::GetCurrentAccountName() const
{
    return m_module.GetCurrentAccountName();
}

void ModuleFrameHost::SaveAccountDesktop()
{
    m_module.SaveAccountDesktop();
}

void ModuleFrameHost::LoadAccountDesktopDocument(const QString& accountName)
{
    m_module.LoadAccountDesktopDocument(accountName);
}

QString ModuleFrameHost::AskName(const QString& title, const QString& prompt, const QString& current, int maxLength,
                                 QWidget* parent)
{
    // The dialog takes its texts from the module through ModuleFormTexts, and it lives on the
    // stack for this call only.
    RenameDlg dialog(ModuleFormTexts(m_module), prompt, current, maxLength, parent);
    dialog.setWindowTitle(title);
    // exec() blocks in a local event loop until the dialog closes; any end other than Accepted,
    // such as Cancel or closing the window, answers an empty string.
    if (dialog.exec() != QDialog::Accepted)
        return QString();
    return dialog.GetName();
}

std::unique_ptr<ToolBarHost> ModuleFrameHost::MakeToolBarHost()
{
    // Each call makes a new toolbar host over the same module, and the caller owns it.
    return std::make_unique<ModuleToolBarHost>(m_module);
}

// ---- ModuleTabHost: the information tabs ----

CModule& ModuleTabHost::Bus()
{
    return m_module.Bus();
}

QString ModuleTabHost::Text(const char* key)
{
    return m_module.Text(key);
}

QString ModuleTabHost::CurrentLanguage()
{
    CCoreModuleWrapper* core = m_module.GetCoreWrapper();
    // Without a core wrapper the language is an empty string.
    return core ? core->GetCurrentLanguage() : QString();
}

const BrokerLinks& ModuleTabHost::Links() const
{
    return m_module.Links();
}

intptr_t ModuleTabHost::DealingModule() const
{
    // The dealing module is one of the module's partner handles; the settings host's
    // ChartComponent, DealingModule and NewsComponent read the same record.
    return m_module.Partners().dealingModule;
}

bool ModuleTabHost::OpenDealingDialog(int code)
{
    // The module's answer for code is passed back unchanged.
    return m_module.OpenDealingDialog(code);
}

// ---- ModuleLoginFormHost: the login form ----

QString ModuleLoginFormHost::Text(const char* key) const
{
    return m_module.Text(key);
}

CModule& ModuleLoginFormHost::Bus()
{
    return m_module.Bus();
}

CCoreModuleWrapper* ModuleLoginFormHost::GetCoreWrapper()
{
    return m_module.GetCoreWrapper();
}

main::MainModuleProperties* ModuleLoginFormHost::GetMainModuleProperties() const
{
    return m_module.GetMainModuleProperties();
}

CTranslateManager* ModuleLoginFormHost::GetTranslateManager() const
{
    return m_module.GetTranslateManager();
}

QString ModuleLoginFormHost::Mt4Link() const
{
    // The link is not stored but built each time: BrokerLinks derives it from the host of the help
    // link, and it is empty when that link names no host.
    return m_module.Links().GetMt4RedirectLink();
}

MainGui::LoginStore* ModuleLoginFormHost::GetLoginStore() const
{
    return m_module.GetLoginStore();
}

void ModuleLoginFormHost::OnLoginAccepted(const QString& login, const QString& password)
{
    m_module.OnLoginAccepted(login, password);
}

void ModuleLoginFormHost::OnAccountLoggedIn()
{
    m_module.OnAccountLoggedIn();
}

void ModuleLoginFormHost::SetLoginBusy(bool busy)
{
    m_module.SetLoginBusy(busy);
}

// ---- ModuleAboutFormHost: the About form ----

QString ModuleAboutFormHost::Text(const char* key) const
{
    return m_module.Text(key);
}

CModule& ModuleAboutFormHost::Bus()
{
    return m_module.Bus();
}

CCoreModuleWrapper* ModuleAboutFormHost::GetCoreWrapper()
{
    return m_module.GetCoreWrapper();
}

// ---- ModuleFormTexts: the small forms ----

QString ModuleFormTexts::Text(const char* key) const
{
    return m_module.Text(key);
}

// ---- ModuleSettingsHost: the settings window ----

QString ModuleSettingsHost::Text(const char* key) const
{
    return m_module.Text(key);
}

CModule& ModuleSettingsHost::Bus()
{
    return m_module.Bus();
}

CCoreModuleWrapper* ModuleSettingsHost::GetCoreWrapper()
{
    return m_module.GetCoreWrapper();
}

intptr_t ModuleSettingsHost::ChartComponent() const
{
    return m_module.Partners().chart;
}

intptr_t ModuleSettingsHost::DealingModule() const
{
    return m_module.Partners().dealingModule;
}

intptr_t ModuleSettingsHost::NewsComponent() const
{
    return m_module.Partners().news;
}

main::MainModuleProperties* ModuleSettingsHost::GetMainModuleProperties() const
{
    return m_module.GetMainModuleProperties();
}

void ModuleSettingsHost::SaveAllProperties()
{
    m_module.SaveAllProperties(true);
}

MainGui::LoginStore* ModuleSettingsHost::GetLoginStore() const
{
    return m_module.GetLoginStore();
}

bool ModuleSettingsHost::HasAccount() const
{
    return m_module.HasAccount();
}

bool ModuleSettingsHost::IsGameMode() const
{
    return m_module.IsGameMode();
}

int ModuleSettingsHost::GetCustomizationFlag() const
{
    // This is the banner flag BrokerLinks read from the core at start, not a value kept in the
    // settings.
    return m_module.Links().GetCustomizationFlag();
}

QWidget* ModuleSettingsHost::MainWindowWidget()
{
    WindowView* window = m_module.Window();
    return window ? window->Widget() : nullptr;
}

bool ModuleSettingsHost::RestartInLanguage(const LanguageRecord* language)
{
    WindowView* window = m_module.Window();
    // Without a window there is nothing to restart, and the answer is false.
    if (!window)
        return false;
    window->Restart(language);
    // True says only that Restart was called, not how it ended.
    return true;
}

// ---- ModuleAccountsHost: the accounts client ----

CModule& ModuleAccountsHost::Bus()
{
    return m_module.Bus();
}

QString ModuleAccountsHost::Text(const char* key)
{
    return m_module.Text(key);
}

QWidget* ModuleAccountsHost::DialogParent()
{
    WindowView* window = m_module.Window();
    // The same guard as the frame host's DialogParent: nullptr when there is no window.
    return window ? window->Widget() : nullptr;
}

void ModuleAccountsHost::SetDealButtonsEnabled(bool enabled)
{
    m_module.SetDealButtonsEnabled(enabled);
}

// ---- ModuleActionsHost: the component actions ----

namespace {

// The toolbar's button of window components to add (level 5).
constexpr int kAddComponentButton = 5;

} // namespace

CModule& ModuleActionsHost::Bus()
{
    return m_module.Bus();
}

CCoreModuleWrapper* ModuleActionsHost::GetCoreWrapper()
{
    return m_module.GetCoreWrapper();
}

QWidget* ModuleActionsHost::WindowWidget()
{
    WindowView* window = m_module.Window();
    return window ? window->Widget() : nullptr;
}

QMenu* ModuleActionsHost::AddComponentMenu()
{
    WindowView* window = m_module.Window();
    MainGui::MainToolBar* toolBar = window ? window->GetToolBar() : nullptr;
    // Any step can be missing: no window, no toolbar, no button at kAddComponentButton, or a
    // button that is not a QToolButton. Each of these makes the answer nullptr.
    auto* button = toolBar ? qobject_cast<QToolButton*>(toolBar->FindButton(kAddComponentButton)) : nullptr;
    // A QToolButton without a menu also answers nullptr.
    return button ? button->menu() : nullptr;
}

MainGui::ComponentActions* ModuleActionsHost::GetComponentActions()
{
    return m_module.GetComponentActions();
}

} // namespace brisolt
