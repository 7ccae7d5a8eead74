// A host of the Home page and its frames without the module object: it answers the partner
// handles, the component identities and the adding-component kind a test sets, answers the
// module's English texts, keeps a levels service of the main module's own (level 1 until a test
// sets another), counts the ends of the adding mode and records the quote table's and the chart's
// holders. What the frames send to a component (a component's name, 5022, among it) goes to the
// test's callable or bus callback (none: the sends answer -1, as for an unknown component).
// Everything else answers empty; it has no toolbar, so a test that shows the page's desktop builds
// the page over the module instead.
#pragma once

#include "DefaultText.h"

#include "brisolt/frames/HomePageHost.h"
#include "brisolt/properties/MainProperties.h"
#include "common_data/CoreMessages.h"
#include "common_data/FrameMessages.h"
#include "common_data/Levels/Levels.h"
#include "common_data/ModuleInterface.h"
#include "common_data/SharedHelpers.h"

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
    // The identity the core knows a component by.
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

    QString Text(const char* key) const override { return defaultText(key); }
    void SetQmlModels(QQmlContext&) override {}
    std::shared_ptr<levels::LevelsManager> GetLevelsManager() const override { return levels; }
    const brisolt::PartnerHandles& Partners() const override { return partners; }
    int SendToComponent(intptr_t component, int id, intptr_t first, intptr_t second) override
    {
        return send ? send(component, id, first, second) : -1;
    }
    QString ComponentName(intptr_t component) override
    {
        ComponentInfoRecord record {};
        if (SendToComponent(component, MSG_COMPONENT_GET_INFO, reinterpret_cast<intptr_t>(&record), 0) != 0)
            return QString();
        return boundedUtf16(record.name, COMPONENT_NAME_UNITS);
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
