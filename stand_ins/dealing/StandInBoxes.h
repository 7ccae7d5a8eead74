// The message boxes by which the dealing stand-in answers the login form's other entries and the
// dealing dialogs (16050) of the "File" menu, so that none of them goes without a visible answer:
// a practice account opened, a password that cannot be restored, and a box for each dialog the
// real component would open. Stand-in texts, in English. (A refused login: LoginRefusedBox.h.)
#pragma once

#include <QString>

#include <cstdint>

class QWidget;

namespace standin {

// Each box shows without waiting, over the widget the request named when it is one of the
// application's widgets (else over nothing). Nothing without a widget application.
// The practice account was opened: its login and password are in the login form now.
void showPracticeAccountOpened(intptr_t window, const QString& login);
// "Restore": the stand-in keeps no passwords it could send.
void showPasswordNotRestored(intptr_t window);

// The title of the box that stands for dealing dialog `code` of 16050 ("Deposit Funds" for 9 and
// so on); empty for a code the stand-in shows nothing for (5, the report, and unknown codes).
QString dealingDialogTitle(int code);
// Shows that box over the window with the account's name; false when the code has none.
bool showDealingDialog(int code, QWidget* window, const QString& account);

} // namespace standin
