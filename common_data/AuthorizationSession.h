// The login session of the dealing component (16062) and the callback interface its customer
// implements. Both cross module boundaries as C++ objects: the slot order is part of the contract.
#pragma once

#include "common_data/WrapperMessages.h"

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

// 16062: the customer, the form's window and the session out (common_data/WrapperMessages.h).
using bus::SessionRequest;

// Login statuses the session reports.
enum SessionStatus : int { STATUS_WAIT = 0, STATUS_PROCESSED = 1, STATUS_LOGINED = 2, STATUS_GENERATING = 3 };

} // namespace Ids
