/*
 * Warns over the login form that a login or its password was refused, quoting the trimmed login;
 * the box lives on the heap and deletes itself when closed, so the caller does not wait for it.
 */
#include "LoginRefusedBox.h"

#include "common_data/ModuleWrappers.h"
#include "stand_ins/StandInBox.h"

#include <QApplication>
#include <QMessageBox>

namespace standin {

void showLoginRefused(intptr_t window, const QString& login)
{
    // Only a widget application can show a box; any other application returns here with nothing
    // shown.
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return;
    QWidget* parent = applicationWidgetFromHandle(window);
    auto* box = new QMessageBox(QMessageBox::Warning, QString::fromLatin1(LOGIN_REFUSED_TITLE),
                                QStringLiteral("The login \"%1\" or its password is wrong.").arg(login.trimmed()),
                                QMessageBox::Ok, parent ? parent->window() : nullptr);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setAccessibleName(QString::fromLatin1(LOGIN_REFUSED_TITLE));
    // Window-modal over the form: the form's own event loop goes on.
    box->setWindowModality(parent ? Qt::WindowModal : Qt::ApplicationModal);
    presentBox(box);
}

} // namespace standin
