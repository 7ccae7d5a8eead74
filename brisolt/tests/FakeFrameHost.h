// A host of the Home page and its frames without the module object: it answers the partner
// handles, the component names and identities and the adding-component kind a test sets, gives
// each text key back marked ("<key>"), keeps a levels service of the main module's own (level 1
// until a test sets another), counts the ends of the adding mode and records the chart's corner
// holder, and hands what the frames send to the test's callable (none: the sends answer -1, as
// for an unknown component). Everything else answers empty; it has no toolbar, so a test that
// shows the page's desktop builds the page over the module instead.
#pragma once

#include "brisolt/frames/HomePageHost.h"
#include "brisolt/properties/MainProperties.h"
#include "common_data/CoreMessages.h"
#include "common_data/Levels/Levels.h"
#include "common_data/ModuleInterface.h"

#include <QStringList>

#include <cstring>
#include <functional>
#include <map>
#include <vector>

class FakeFrameHost : public brisolt::HomePageHost {
public:
    ~FakeFrameHost() override
    {
        if (onGone)
            onGone();
    }

    std::shared_ptr<levels::LevelsManager> levels =
        std::make_shared<levels::LevelsManager>(std::make_shared<main::MainPropertyProviderFactory>(), 1);
    brisolt::PartnerHandles partners;
    // What a component answers to 5022, and the identity the core knows it by.
    std::map<intptr_t, QString> names;
    std::map<intptr_t, ComponentId> identities;
    intptr_t addingKind = 0;
    int addingEnded = 0;
    // The quote table's windows (3599) and the chart's corner holder (3597 attach, 3598 detach).
    std::vector<intptr_t> quoteTables;
    QWidget* chartCorner = nullptr;
    Gui::MainTabPage* homePage = nullptr;
    QStringList highlighted;
    // Takes every message the frames send to a component.
    std::function<int(intptr_t target, int id, intptr_t first, intptr_t second)> send;
    // The sends go through a bus callback, as the module's do (the core's handle and the module's
    // reference are not needed).
    void Attach(ModuleCallback callback, intptr_t, intptr_t) { send = callback; }
    // Called as the host goes.
    std::function<void()> onGone;

    QString Text(const char* key) const override { return QStringLiteral("<%1>").arg(QLatin1String(key)); }
    void SetQmlModels(QQmlContext&) override {}
    std::shared_ptr<levels::LevelsManager> GetLevelsManager() const override { return levels; }
    const brisolt::PartnerHandles& Partners() const override { return partners; }
    int SendToComponent(intptr_t component, int id, intptr_t first, intptr_t second) override
    {
        return send ? send(component, id, first, second) : -1;
    }
    QString ComponentName(intptr_t component) override
    {
        const auto known = names.find(component);
        return known == names.end() ? QString() : known->second;
    }
    intptr_t FindComponent(const ComponentId& identity) override
    {
        for (const auto& [handle, known] : identities)
            if (std::memcmp(&known, &identity, sizeof identity) == 0)
                return handle;
        return 0;
    }
    bool ComponentIdentity(intptr_t component, ComponentId& identity) override
    {
        const auto known = identities.find(component);
        if (known == identities.end())
            return false;
        identity = known->second;
        return true;
    }
    void AttachQuoteTable(intptr_t windowKey) override { quoteTables.push_back(windowKey); }
    void AttachChartCorner(QWidget* corner) override { chartCorner = corner; }
    void DetachChartCorner(QWidget* corner) override
    {
        if (chartCorner == corner)
            chartCorner = nullptr;
    }
    Common::InstrumentPtr FindInstrument(const QString&) const override { return nullptr; }
    void EmitHighlightActiveInstrument(const QString& name) override { highlighted << name; }
    std::weak_ptr<MainGui::HighlightManager> GetHighlightManager() const override { return {}; }
    Gui::MainTabPage* GetMainTabPage() const override { return homePage; }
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
};
