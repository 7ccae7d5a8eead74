/*
 * Backs the two exit forms' QML buttons: each slot ends the form with Accept, which lets the
 * program close, or Reject, which keeps it running, and only the registration form also runs a
 * callback after rejecting.
 */
#include "brisolt/forms/ExitForms.h"

#include <QQmlContext>

namespace Gui {

FormConfirmExit::FormConfirmExit(const QString& description, const QString& supplementDescription, const QString& question,
                                 const QString& title)
{
    // The four properties are set before SetSource so the QML finds all of them when it loads.
    QQmlContext* context = RootContext();
    context->setContextProperty(QStringLiteral("confirmTitle"), title);
    context->setContextProperty(QStringLiteral("description"), description);
    context->setContextProperty(QStringLiteral("supplementDescription"), supplementDescription);
    context->setContextProperty(QStringLiteral("question"), question);
    SetSource(QString::fromLatin1(SOURCE), QStringLiteral("formConfirmExitModel"));
}

void FormConfirmExit::ContinueWork()
{
    emit Accept();
}

void FormConfirmExit::Close()
{
    emit Reject();
}

// The callback is moved in and may be empty; it is kept until the practice-account button is
// pressed.
ExitRequestRegistration::ExitRequestRegistration(std::function<void()> openPracticeAccount)
    : m_openPracticeAccount(std::move(openPracticeAccount))
{
    SetSource(QString::fromLatin1(SOURCE), QStringLiteral("exitRequestRegistrationModel"));
}

void ExitRequestRegistration::RegisterDemoAccount()
{
    // The form closes first: the dealing component's dialog opens over the running program.
    emit Reject();
    // An empty callback only closes the form.
    if (m_openPracticeAccount)
        m_openPracticeAccount();
}

void ExitRequestRegistration::ContinueWithoutRegistration()
{
    emit Reject();
}

void ExitRequestRegistration::CloseProgram()
{
    emit Accept();
}

} // namespace Gui
