/*
 * Runs the main window's modal forms and builds their QML pages. A process-wide hook, when set, is
 * handed each dialog once its modal loop runs. Each form sets its context properties before
 * SetSource, and its slots emit Accept or Reject to end the dialog.
 */
#include "brisolt/forms/FormDialogs.h"

#include "brisolt/forms/FormTexts.h"
#include "common_data/platform/Links.h"

#include <QPointer>

#include <QQmlContext>
#include <QTimer>
#include <QUrl>

namespace Gui {

namespace {
ModalHook& modalHook()
{
    // A function-local static is built on first use and does not depend on static initialisation
    // order.
    static ModalHook hook;
    return hook;
}
} // namespace

void setModalHook(ModalHook hook)
{
    modalHook() = std::move(hook);
}

int execFormDialog(QmlFormDialog& dialog)
{
    if (modalHook()) {
        QPointer<QmlFormDialog> guard(&dialog);
        // A zero-delay timer on the dialog fires inside exec's own event loop, so the hook sees
        // the dialog running. The guard and the second hook check cover a dialog that has gone and
        // a hook cleared meanwhile.
        QTimer::singleShot(0, &dialog, [guard] {
            if (guard && modalHook())
                modalHook()(*guard);
        });
    }
    // Only QDialog::Accepted gives 1; every other result gives 0.
    return dialog.exec() == QDialog::Accepted ? 1 : 0;
}

FormDialog::FormDialog(const QString& titleForm, const QString& description, const QString& question,
                       const QString& textButtonAccept, const QString& textButtonReject)
{
    QQmlContext* context = RootContext();
    context->setContextProperty(QStringLiteral("titleForm"), titleForm);
    context->setContextProperty(QStringLiteral("description"), description);
    context->setContextProperty(QStringLiteral("question"), question);
    context->setContextProperty(QStringLiteral("textButtonAccept"), textButtonAccept);
    context->setContextProperty(QStringLiteral("textButtonReject"), textButtonReject);
    SetSource(QString::fromLatin1(SOURCE), QStringLiteral("formDialogtModel"));
}

void FormDialog::ContinueWork()
{
    emit Accept();
}

void FormDialog::Close()
{
    emit Reject();
}

FormMessage::FormMessage(const QString& message, const QString& title, const QString& textSupport,
                         const QString& urlSupport)
{
    QQmlContext* context = RootContext();
    context->setContextProperty(QStringLiteral("messageTitle"), title);
    context->setContextProperty(QStringLiteral("textSupport"), textSupport);
    context->setContextProperty(QStringLiteral("urlSupport"), urlSupport);
    context->setContextProperty(QStringLiteral("message"), message);
    SetSource(QString::fromLatin1(SOURCE), QStringLiteral("formMessageModel"));
}

void showMessageForm(QWidget* parent, const QString& title, const QString& message)
{
    // The dialog goes over the parent's top-level window, or has no owner when the parent is null.
    // The dialog lives on this stack frame until exec returns.
    QmlFormDialog dialog(parent ? parent->window() : nullptr, new FormMessage(message, title, QString(), QString()));
    dialog.setObjectName(QStringLiteral("messageFormDialog"));
    execFormDialog(dialog);
}

void showNoDealingAnswerForm(QWidget* parent, const brisolt::FormTexts& texts)
{
    showMessageForm(parent, texts.Text("ma0004"), texts.Text("ma0591"));
}

void FormMessage::CloseForm()
{
    emit Reject();
}

void FormMessage::OnClickedUrl(const QString& url)
{
    Common::openLink(url, this);
}

} // namespace Gui
