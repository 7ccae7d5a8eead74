// A host of the dealing accounts client without the module object: it records every message the
// client sends and answers it with the test's callable (none: -1, as for an unknown component),
// gives each text key back marked ("<key>") and records the deal buttons' state.
#pragma once

#include "brisolt/accounts/AccountsHost.h"

#include <functional>
#include <vector>

class FakeAccountsHost : public brisolt::AccountsHost {
public:
    struct Sent {
        intptr_t target;
        int id;
        intptr_t first;
        intptr_t second;
    };
    static constexpr intptr_t kIdentity = 0x3000;

    std::vector<Sent> sent;
    std::function<int(intptr_t target, int id, intptr_t first, intptr_t second)> answer;
    std::vector<bool> dealButtons;

    std::vector<const Sent*> WithId(int id) const
    {
        std::vector<const Sent*> found;
        for (const Sent& message : sent)
            if (message.id == id)
                found.push_back(&message);
        return found;
    }

    QString Text(const char* key) const override { return QStringLiteral("<%1>").arg(QLatin1String(key)); }
    int SendToComponent(intptr_t component, int id, intptr_t first, intptr_t second) override
    {
        sent.push_back({component, id, first, second});
        return answer ? answer(component, id, first, second) : -1;
    }
    intptr_t Identity() const override { return kIdentity; }
    QWidget* MainWindowWidget() override { return nullptr; }
    void SetDealButtonsEnabled(bool enabled) override { dealButtons.push_back(enabled); }
};
