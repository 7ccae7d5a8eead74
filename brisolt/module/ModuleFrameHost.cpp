/*
 * Serves the Home page and its frames from the module host. Plain calls such as texts,
 * instruments, highlighting and account desktops are forwarded as they are. Calls bound to the
 * window go through the host's WindowView and fall back to null, 0 or nothing when there is no
 * window. It also runs the rename dialog that asks for names, and makes toolbar hosts over the
 * same module.
 */
#include "brisolt/module/ModuleFrameHost.h"

#include "brisolt/forms/RenameDlg.h"
#include "brisolt/module/ModuleFormTexts.h"
#include "brisolt/module/WindowHost.h"
#include "brisolt/module/WindowView.h"
#include "brisolt/toolbar/ModuleToolBarHost.h"
#include "brisolt/window/AddingComponentMode.h"

#include <QObject>
#include <QWidget>

#include <utility>

namespace brisolt {

CModule& ModuleFrameHost::Bus()
{
    return m_module.Bus();
}

QString ModuleFrameHost::Text(const char* key)
{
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
    return window ? window->GetMainTabPage() : nullptr;
}

// 0 stands for no component being added, which is also the answer without a window.
intptr_t ModuleFrameHost::AddingComponentKind() const
{
    WindowView* window = m_module.Window();
    return window ? window->AddingMode().Kind() : 0;
}

void ModuleFrameHost::CancelAddingComponent()
{
    if (WindowView* window = m_module.Window())
        window->AddingMode().Cancel();
}

// Without a window nothing is connected and the callback is dropped. With one, the connection
// lasts until either the adding mode or the receiver is destroyed, as Qt's connect with a context
// object gives.
void ModuleFrameHost::ConnectAddingComponentMode(QObject* receiver, std::function<void(bool)> changed)
{
    if (WindowView* window = m_module.Window())
        QObject::connect(&window->AddingMode(), &Gui::AddingComponentMode::Changed, receiver, std::move(changed));
}

QWidget* ModuleFrameHost::DialogParent()
{
    WindowView* window = m_module.Window();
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
    // The texts object is a temporary that lives only through this statement, so the dialog can
    // read texts only while it is being built.
    RenameDlg dialog(ModuleFormTexts(m_module), prompt, current, maxLength, parent);
    dialog.setWindowTitle(title);
    // A dialog closed any way but Accepted answers an empty QString.
    if (dialog.exec() != QDialog::Accepted)
        return QString();
    return dialog.GetName();
}

std::unique_ptr<ToolBarHost> ModuleFrameHost::MakeToolBarHost()
{
    // Each call makes a new toolbar host over the same module, owned by the caller.
    return std::make_unique<ModuleToolBarHost>(m_module);
}

} // namespace brisolt
