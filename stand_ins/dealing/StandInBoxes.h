// The message boxes by which the dealing stand-in answers the login form's other entries, the
// dealing dialogs (16050) of the "File" menu and the analytics applications (16047), so that none
// of them goes without a visible answer: a practice account opened, a password that cannot be
// restored, a box for each dialog or application the real component would open, and the game
// server's answers while no dealing panel is on screen. Stand-in texts, in English. (A refused
// login: LoginRefusedBox.h.)
#pragma once

#include <QString>

#include <cstdint>

class QWidget;

namespace standin {

// Each box shows without waiting, over the widget the request named when it is one of the
// application's widgets (else over nothing), as the active window with the keyboard on its OK.
// Nothing without a widget application.
// The practice account was opened: its login and password are in the login form now.
void showPracticeAccountOpened(intptr_t window, const QString& login);
// "Restore": the stand-in keeps no passwords it could send.
void showPasswordNotRestored(intptr_t window);

// The title of the box that stands for dealing dialog `code` of 16050 ("Deposit Funds" for 9 and
// so on); empty for a code the stand-in shows nothing for (5, the report, and unknown codes).
QString dealingDialogTitle(int code);
// Shows that box over the window with the account's name; false when the code has none.
bool showDealingDialog(int code, QWidget* window, const QString& account);

// The analytics application of 16047's code (0 "Trading Central", 1 "Autochartist", 2 "Mood
// Indicator"); empty for another code.
QString analyticsApplication(int code);
// The box that stands for launching it: the stand-in has no such application. The box of an
// unknown code says so with the code.
void showAnalyticsLaunch(int code, QWidget* window, const QString& account);

// The title of the box of the game server's answers.
inline constexpr const char* GAME_ANSWER_TITLE = "Game mode";
// The game server's answer in words while no dealing panel shows it: one box, over the main
// window but not modal (trading goes on), whose text follows the latest answer. Each answer raises
// it and makes it the active window with the keyboard on its OK (Return and Escape close it).
void showGameAnswer(QWidget* window, const QString& text);
// Closes that box when it is up: the game account it spoke of has ended.
void closeGameAnswer();

} // namespace standin
