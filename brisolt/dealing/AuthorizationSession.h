// The login session of the dealing component (16062) and the callback interface its customer
// implements. Both cross module boundaries as C++ objects: the slot order is part of the contract.
#pragma once

#include <QString>

#include <cstdint>

namespace Ids {

// Called by the session, on the GUI thread.
class AuthorizationCustomer {
public:
    virtual ~AuthorizationCustomer() = default;
    virtual void LoginAccepted() = 0;
    virtual void Notify() = 0;
    virtual void LoginCompleted() = 0;
    virtual void RegistrationCompleted(const QString& login, const QString& password) = 0;
    virtual void StatusChanged(int status) = 0;
    virtual void SessionReleased() = 0;
};

// Returned by the dealing component; Release ends it (the object deletes itself).
class AuthorizationSession {
public:
    virtual ~AuthorizationSession() = default;
    virtual bool Login(const QString& login, const QString& password) = 0;
    virtual void NewDemoAccount() = 0;
    virtual void LoginWithoutRegistration(int skillLevel) = 0;
    virtual void CancelLogin() = 0;
    virtual void ForgotPassword() = 0;
    virtual void Release() = 0;
};

#pragma pack(push, 1)
// 16062: the customer, the form's window (a QWidget* of this process) and the session out.
struct SessionRequest {
    intptr_t customer; // AuthorizationCustomer*
    intptr_t window;
    intptr_t session; // out: AuthorizationSession*
};
static_assert(sizeof(SessionRequest) == 24);
#pragma pack(pop)

// Login statuses the session reports.
enum SessionStatus : int { STATUS_WAIT = 0, STATUS_PROCESSED = 1, STATUS_LOGINED = 2, STATUS_GENERATING = 3 };

} // namespace Ids
