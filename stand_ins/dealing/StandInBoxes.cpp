#include "StandInBoxes.h"

#include "common_data/ModuleWrappers.h"
#include "stand_ins/StandInBox.h"
#include "stand_ins/StandInMessages.h"

#include <QApplication>
#include <QMessageBox>
#include <QPointer>

namespace standin {

namespace {

void showBox(QWidget* parent, QMessageBox::Icon icon, const QString& title, const QString& text)
{
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return;
    // Taking window() puts the box over the whole top-level window rather than over a child widget
    // such as a form field.
    QWidget* over = parent ? parent->window() : nullptr;
    auto* box = new QMessageBox(icon, title, text, QMessageBox::Ok, over);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setAccessibleName(title);
    // Window-modal over its window: a form's own event loop goes on.
    box->setWindowModality(over ? Qt::WindowModal : Qt::ApplicationModal);
    presentBox(box);
}

// One row per dialog code. Codes 5 (the report) and 0 have no row, so dealingDialogTitle returns
// an empty title for them and showDealingDialog shows nothing.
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

// A linear search of the table: 9 returns "Deposit Funds"; for 5 the loop finds no row and falls
// through to an empty string.
QString dealingDialogTitle(int code)
{
    for (const DialogRow& row : kDialogs)
        if (row.code == code)
            return QString::fromLatin1(row.title);
    return {};
}

// The same search as dealingDialogTitle. The first matching row builds the text; for example, code
// 2 reads "...has no dialog to change the account's password..." and the function returns true.
bool showDealingDialog(int code, QWidget* window, const QString& account)
{
    for (const DialogRow& row : kDialogs) {
        if (row.code != code)
            continue;
        QString text = QStringLiteral("The dealing stand-in has no dialog to %1; the dealing component opens it here.")
                           .arg(QLatin1String(row.what));
        // An empty account name adds no account line.
        if (!account.isEmpty())
            text += QStringLiteral("\n\nAccount: %1").arg(account);
        showBox(window, QMessageBox::Information, QString::fromLatin1(row.title), text);
        return true;
    }
    return false;
}

QString analyticsApplication(int code)
{
    switch (code) {
    case 0:
        return QStringLiteral("Trading Central");
    case 1:
        return QStringLiteral("Autochartist");
    case 2:
        return QStringLiteral("Mood Indicator");
    default:
        return {};
    }
}

void showAnalyticsLaunch(int code, QWidget* window, const QString& account)
{
    const QString application = analyticsApplication(code);
    // An unknown code such as 7 still gets a box, titled "Analytics" and naming the code.
    QString text = application.isEmpty()
        ? QStringLiteral("The dealing stand-in knows no analytics application of code %1.").arg(code)
        : QStringLiteral("The dealing stand-in has no %1 application; the dealing component launches it here.").arg(application);
    if (!account.isEmpty())
        text += QStringLiteral("\n\nAccount: %1").arg(account);
    showBox(window, QMessageBox::Information, application.isEmpty() ? QStringLiteral("Analytics") : application, text);
}

namespace {

// The box of the game server's answers while it is up.
QPointer<QMessageBox>& gameAnswerBox()
{
    // A function-local static, so there is one box for the whole run; the QPointer turns null by
    // itself once the box is deleted.
    static QPointer<QMessageBox> shown;
    return shown;
}

} // namespace

void showGameAnswer(QWidget* window, const QString& text)
{
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return;
    QPointer<QMessageBox>& shown = gameAnswerBox();
    // A closed box is on its way out (deleted on close): a new one takes its place.
    if (shown && !shown->isVisible())
        shown = nullptr;
    if (!shown) {
        shown = new QMessageBox(QMessageBox::Information, QString::fromLatin1(GAME_ANSWER_TITLE), text, QMessageBox::Ok,
                                window ? window->window() : nullptr);
        shown->setAttribute(Qt::WA_DeleteOnClose);
        shown->setAccessibleName(QString::fromLatin1(GAME_ANSWER_TITLE));
        shown->setWindowModality(Qt::NonModal);
    }
    // The text is set on both paths, so a box that is already up shows the latest answer in place
    // of the previous one.
    shown->setText(text);
    // A screen reader reads the answer; the mark tells it from the program's own texts.
    shown->setAccessibleDescription(QString::fromLatin1(STANDIN_ACCESSIBLE_MARK) + QStringLiteral(": ") + text);
    // Every answer takes the keys: the Return that dismisses it never reaches a table under it.
    presentBox(shown);
}

void closeGameAnswer()
{
    // Closing triggers WA_DeleteOnClose; the guarded pointer then clears, so the next answer
    // builds a fresh box.
    if (QMessageBox* shown = gameAnswerBox())
        shown->close();
}

} // namespace standin
