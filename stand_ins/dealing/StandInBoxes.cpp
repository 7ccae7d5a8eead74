#include "StandInBoxes.h"

#include "common_data/ModuleWrappers.h"

#include <QApplication>
#include <QMessageBox>

namespace standin {

namespace {

void showBox(QWidget* parent, QMessageBox::Icon icon, const QString& title, const QString& text)
{
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return;
    QWidget* over = parent ? parent->window() : nullptr;
    auto* box = new QMessageBox(icon, title, text, QMessageBox::Ok, over);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setAccessibleName(title);
    // Window-modal over its window: a form's own event loop goes on.
    box->setWindowModality(over ? Qt::WindowModal : Qt::ApplicationModal);
    box->open();
}

struct DialogRow {
    int code;
    const char* title;
    const char* what;
};

// What the real dealing component would show for each code of 16050.
constexpr DialogRow kDialogs[] = {
    {1, "Open practice account", "register a practice account"},
    {2, "Change Password", "change the account's password"},
    {3, "Quotation Mode", "choose how quotes are shown"},
    {4, "Change Deposit", "change the practice account's deposit"},
    {6, "Versions Information", "list the versions of the dealing component and its servers"},
    {7, "Support by Levels", "turn the dealing support by trader levels on or off"},
    {8, "Account Info", "show the account's details"},
    {9, "Deposit Funds", "deposit funds into the account"},
    {10, "Instrument Manager", "choose the instruments the account trades"},
};

} // namespace

void showPracticeAccountOpened(intptr_t window, const QString& login)
{
    showBox(applicationWidgetFromHandle(window), QMessageBox::Information, QStringLiteral("Practice account opened"),
            QStringLiteral("The dealing stand-in opened the practice account \"%1\". Its login and password are in the "
                           "form: press Enter to log in.")
                .arg(login));
}

void showPasswordNotRestored(intptr_t window)
{
    showBox(applicationWidgetFromHandle(window), QMessageBox::Information, QStringLiteral("Restore password"),
            QStringLiteral("The dealing stand-in keeps no passwords it could send. Its accounts are those of the file "
                           "QUILL_STANDIN_DEALING_ACCOUNTS names; without one, \"demo\" logs in with any password."));
}

QString dealingDialogTitle(int code)
{
    for (const DialogRow& row : kDialogs)
        if (row.code == code)
            return QString::fromLatin1(row.title);
    return {};
}

bool showDealingDialog(int code, QWidget* window, const QString& account)
{
    for (const DialogRow& row : kDialogs) {
        if (row.code != code)
            continue;
        QString text = QStringLiteral("The dealing stand-in has no dialog to %1; the dealing component opens it here.")
                           .arg(QLatin1String(row.what));
        if (!account.isEmpty())
            text += QStringLiteral("\n\nAccount: %1").arg(account);
        showBox(window, QMessageBox::Information, QString::fromLatin1(row.title), text);
        return true;
    }
    return false;
}

} // namespace standin
