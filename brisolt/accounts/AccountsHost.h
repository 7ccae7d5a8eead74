// brisolt::AccountsHost: what the dealing accounts client needs of the module: texts, the
// messages it sends to the dealing module and to the instruments' quotes modules, the module's
// identity (its subscriptions carry it), the main window as the parent of its notice and the
// toolbar's deal buttons. The module's host (module/BrisoltHost.h) answers it; the tests' own is
// tests/FakeAccountsHost.h.
#pragma once

#include <QString>

#include <cstdint>

class QWidget;

namespace brisolt {

class AccountsHost {
public:
    virtual ~AccountsHost() = default;

    // The text of a key in the current language.
    virtual QString Text(const char* key) const = 0;
    // Sends a message to another component and answers what it answered (-1 for an unknown one).
    virtual int SendToComponent(intptr_t component, int id, intptr_t first, intptr_t second) = 0;
    // The module's identity as the core knows it.
    virtual intptr_t Identity() const = 0;
    // The main window, the parent of the "log in first" notice; null while there is none.
    virtual QWidget* MainWindowWidget() = 0;
    // Enables the toolbar's deal buttons exactly when the account offers instruments.
    virtual void SetDealButtonsEnabled(bool enabled) = 0;
};

} // namespace brisolt
