// A host of the component actions and their event handler without the module object: the levels
// service, the dealing window's handle the lookup finds, the window's elements and the
// add-component menu are what a test sets; the lookups and the user steps sent are recorded.
#pragma once

#include "brisolt/actions/ActionsHost.h"
#include "common_data/Levels/Levels.h"

#include <map>
#include <vector>

class FakeActionsHost : public brisolt::ActionsHost {
public:
    struct Action {
        intptr_t target;
        int code;
    };
    std::shared_ptr<levels::LevelsManager> levels;
    intptr_t dealingWindow = 0;
    std::vector<Action> actions;
    std::map<int, QWidget*> elements;
    QMenu* menu = nullptr;
    MainGui::ComponentActions* componentActions = nullptr;

    std::shared_ptr<levels::LevelsManager> GetLevelsManager() const override { return levels; }
    intptr_t FindDealingWindow() override { return dealingWindow; }
    void SendUserAction(intptr_t target, int code) override { actions.push_back({target, code}); }
    QWidget* ElementWidget(int code) override
    {
        const auto found = elements.find(code);
        return found == elements.end() ? nullptr : found->second;
    }
    QMenu* AddComponentMenu() override { return menu; }
    MainGui::ComponentActions* GetComponentActions() override { return componentActions; }
};
