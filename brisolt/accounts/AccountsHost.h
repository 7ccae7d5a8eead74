// brisolt::AccountsHost: what the dealing accounts client needs of the module: the bus (the
// dealing module's requests, the instruments' subscriptions and the module's identity in them),
// texts, a parent for its notice and the toolbar's deal buttons. brisolt::ModuleAccountsHost
// answers it from the module; a test can hand the client a host of its own.
#pragma once

#include <QString>

class CModule;
class QWidget;

namespace brisolt {

class AccountsHost {
public:
    virtual ~AccountsHost() = default;

    virtual CModule& Bus() = 0;
    // The text of a key in the current language.
    virtual QString Text(const char* key) = 0;
    // The main window, the parent of the "log in first" notice; null while there is none.
    virtual QWidget* DialogParent() = 0;
    // Enables the toolbar's deal buttons exactly when the account offers instruments.
    virtual void SetDealButtonsEnabled(bool enabled) = 0;
};

} // namespace brisolt
