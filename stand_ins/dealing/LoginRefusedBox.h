// The message box the dealing stand-in shows over the login form when it refuses a login, so that
// a wrong login or password is never silent.
#pragma once

#include <QString>

#include <cstdint>

namespace standin {

// The box's window title, by which a user (and a test) finds it.
inline constexpr const char* LOGIN_REFUSED_TITLE = "Login refused";

// Shows the box without waiting for it, over the widget that the 16062 request named when that is
// one of the application's widgets. Nothing without a widget application.
void showLoginRefused(intptr_t window, const QString& login);

} // namespace standin
