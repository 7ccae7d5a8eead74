// A host of the toolbar, its level menu and its action handler without the module object: the
// texts are the module's English defaults, the levels service is one of the main module's own
// (level 1 until a test sets another), the dealing window's level properties, the window
// components, the configuration file and the language are what a test sets, and the trading
// requests go to an accounts client over a FakeAccountsHost (recorded there). The level changes,
// the dialogs asked for and the adding mode's starts and ends are recorded.
#pragma once

#include "DefaultText.h"
#include "FakeAccountsHost.h"

#include "brisolt/accounts/Accounts.h"
#include "brisolt/properties/BrokerLinks.h"
#include "brisolt/properties/MainProperties.h"
#include "brisolt/toolbar/ToolBarHost.h"
#include "common_data/Levels/Levels.h"

#include <QStringList>

#include <map>
#include <vector>

class FakeToolBarHost : public brisolt::ToolBarHost {
public:
    struct Component {
        QString name;
        bool addable;
    };

    std::shared_ptr<levels::LevelsManager> levels =
        std::make_shared<levels::LevelsManager>(std::make_shared<main::MainPropertyProviderFactory>(), 1);
    brisolt::PartnerHandles partners;
    // The dealing window's level properties of group 0 by id; an id not here is not answered.
    std::map<int, bool> windowProperties;
    std::map<intptr_t, Component> components;
    QString language;
    QString configPath;
    BrokerLinks links;
    bool gameMode = false;
    bool levelFiveAnswer = true;
    std::vector<int> levelChanges;
    std::vector<int> dialogs;
    intptr_t addingKind = 0;
    int addingEnded = 0;
    QStringList logged;
    FakeAccountsHost accountsHost;
    mutable dealing::Accounts accounts {accountsHost};

    QString Text(const char* key) const override { return defaultText(key); }
    QFont Font(int) const override { return QFont(); }
    QString CurrentLanguage() override { return language; }
    QWidget* MainWindowWidget() override { return nullptr; }
    bool IsGameMode() const override { return gameMode; }
    const BrokerLinks& Links() const override { return links; }
    QString GetMainWindowConfigPath() override { return configPath; }
    void WriteLog(int, const QString& text) override { logged << text; }
    std::shared_ptr<levels::LevelsManager> GetLevelsManager() const override { return levels; }
    void ChangeLevel(int level) override { levelChanges.push_back(level); }
    bool ConfirmLevelFive() override { return levelFiveAnswer; }
    const brisolt::PartnerHandles& Partners() const override { return partners; }
    bool ComponentLevelProperty(intptr_t component, int group, int id, bool fallback) override
    {
        const auto known = windowProperties.find(id);
        if (component != partners.dealingWindow || group != 0 || known == windowProperties.end())
            return fallback;
        return known->second;
    }
    std::vector<intptr_t> WindowComponents() override
    {
        std::vector<intptr_t> handles;
        for (const auto& component : components)
            handles.push_back(component.first);
        return handles;
    }
    QString ComponentName(intptr_t component) override
    {
        const auto known = components.find(component);
        return known == components.end() ? QString() : known->second.name;
    }
    bool IsComponentAddable(intptr_t component) override
    {
        const auto known = components.find(component);
        return known != components.end() && known->second.addable;
    }
    dealing::Accounts* GetAccounts() const override { return &accounts; }
    bool OpenDealingDialog(int code) override
    {
        dialogs.push_back(code);
        return true;
    }
    void StartAddingComponent(intptr_t kind) override { addingKind = kind; }
    void CancelAddingComponent() override
    {
        addingKind = 0;
        ++addingEnded;
    }
};
