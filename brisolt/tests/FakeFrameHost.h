// A host of the Home page and its frames without the module object: it answers the partner
// handles and the adding-component kind a test sets, gives each text key back marked ("<key>"),
// counts the ends of the adding mode, and sends what the frames send through the bus callback a
// test attaches (none: the sends answer -1). Everything else answers empty; it has no toolbar, so
// a test that shows the page's desktop builds the page over the module instead.
#pragma once

#include "brisolt/frames/HomePageHost.h"
#include "brisolt/toolbar/ToolBarHost.h"
#include "common_data/Module.h"
#include "common_data/ModuleWrappers.h"

#include <functional>

class FakeFrameHost : public CModule, public brisolt::HomePageHost {
public:
    FakeFrameHost() : m_core(*this) {}
    ~FakeFrameHost() override
    {
        if (onGone)
            onGone();
    }

    brisolt::PartnerHandles partners;
    intptr_t addingKind = 0;
    int addingEnded = 0;
    Gui::MainTabPage* homePage = nullptr;
    QStringList highlighted;
    // Called as the host goes.
    std::function<void()> onGone;

    // The module base.
    void FillModuleInfo() override {}
    int ProcessMessage(intptr_t, int, FX_WPARAM, FX_LPARAM) override { return 0; }
    void CreateServices(bool) override {}

    // The frames' calls: the messages go over this module base's bus, as the module sends them.
    QString Text(const char* key) const override { return QStringLiteral("<%1>").arg(QLatin1String(key)); }
    void SetQmlModels(QQmlContext&) override {}
    CCoreModuleWrapper* GetCoreWrapper() override { return &m_core; }
    std::shared_ptr<levels::LevelsManager> Levels() const override { return GetLevelsManager(); }
    const brisolt::PartnerHandles& Partners() const override { return partners; }
    int SendToComponent(intptr_t component, int id, intptr_t first, intptr_t second) override
    {
        return SendBusMessage(component, id, first, second);
    }
    QString ComponentName(intptr_t component) override
    {
        return Common::ComponentModuleWrapper(*this, component).GetComponentName();
    }
    void AttachQuoteTable(intptr_t windowKey) override { Common::TableModuleWrapper(*this, windowKey).AttachTable(); }
    void AttachChartCorner(QWidget* corner) override { GraphModuleWrapper(*this).AttachFrameWindow(corner); }
    void DetachChartCorner(QWidget* corner) override { GraphModuleWrapper(*this).DetachFrameWindow(corner); }
    Common::InstrumentPtr FindInstrument(const QString&) const override { return nullptr; }
    void EmitHighlightActiveInstrument(const QString& name) override { highlighted << name; }
    std::weak_ptr<MainGui::HighlightManager> GetHighlightManager() const override { return {}; }
    Gui::MainTabPage* HomePage() const override { return homePage; }
    intptr_t AddingComponentKind() const override { return addingKind; }
    void CancelAddingComponent() override
    {
        addingKind = 0;
        ++addingEnded;
    }
    void ConnectAddingComponentMode(QObject*, std::function<void(bool)>) override {}

    // The Home page's calls.
    QWidget* MainWindowWidget() override { return nullptr; }
    void ShowInstrumentsInWindow() override {}
    QString GetCurrentAccountName() const override { return {}; }
    void SaveAccountDesktop() override {}
    void LoadAccountDesktopDocument(const QString&) override {}
    QString AskName(const QString&, const QString&, const QString&, int, QWidget*) override { return {}; }
    brisolt::ToolBarHost* HostOfToolBar() override { return nullptr; }

private:
    CCoreModuleWrapper m_core;
};
