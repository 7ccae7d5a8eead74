// brisolt::ModuleFrameHost: the Home page's and its frames' host over the module and its main
// window.
#pragma once

#include "brisolt/frames/HomePageHost.h"

namespace brisolt {

class ModuleHost;

// Holds nothing but the module host reference and computes every answer on demand, so window-based
// answers reflect the window as it is at the call.
class ModuleFrameHost final : public HomePageHost {
public:
    // Keeps the reference only; building one has no other effect.
    explicit ModuleFrameHost(ModuleHost& module) : m_module(module) {}

    CModule& Bus() override;
    QString Text(const char* key) override;
    CCoreModuleWrapper* GetCoreWrapper() override;
    const PartnerHandles& Components() const override;
    Common::InstrumentPtr FindInstrument(const QString& name) const override;
    void EmitHighlightActiveInstrument(const QString& name) override;
    std::weak_ptr<MainGui::HighlightManager> GetHighlightManager() const override;
    Gui::MainTabPage* HomePage() const override;
    intptr_t AddingComponentKind() const override;
    void CancelAddingComponent() override;
    // changed is called with the adding mode's flag on each Changed signal, with receiver as the
    // connection's context.
    void ConnectAddingComponentMode(QObject* receiver, std::function<void(bool)> changed) override;

    QWidget* DialogParent() override;
    void ShowInstrumentsInWindow() override;
    QString GetCurrentAccountName() const override;
    void SaveAccountDesktop() override;
    void LoadAccountDesktopDocument(const QString& accountName) override;
    QString AskName(const QString& title, const QString& prompt, const QString& current, int maxLength,
                    QWidget* parent) override;
    // A fresh host for each call, handed to the caller to own.
    std::unique_ptr<ToolBarHost> MakeToolBarHost() override;

private:
    // Not owned: the module host must outlive this object.
    ModuleHost& m_module;
};

} // namespace brisolt
