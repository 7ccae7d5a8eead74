/*
 * Builds the QML forms of a trader-level change. Both error dialogs share
 * BaseLevelErrorForm::Load, which joins the checker's refusals into one message. The confirmation
 * forms fill their texts from FormTexts, and their ContinueSwitch and Close slots emit Accept or
 * Reject. askLevelFive runs the level 5 question modally through execFormDialog.
 */
#include "brisolt/forms/LevelForms.h"

#include "brisolt/BrisoltMessages.h"
#include "brisolt/forms/FormDialogs.h"
#include "brisolt/forms/FormTexts.h"
#include "brisolt/window/LevelCheckers.h"
#include "common_data/QmlControls/QmlTypes.h"

#include <QQmlContext>

namespace Gui {

QString BaseLevelErrorForm::JoinMessages(const QStringList& messages)
{
    // For example, "a" and "b" give "a<br><br>b"; an empty list gives an empty string.
    return messages.join(QStringLiteral("<br><br>"));
}

void BaseLevelErrorForm::CloseForm()
{
    emit Reject();
}

// The message is set before SetSource, so the QML reads it on the first load.
void BaseLevelErrorForm::Load(const QStringList& messages)
{
    RootContext()->setContextProperty(QStringLiteral("message"), JoinMessages(messages));
    SetSource(QString::fromLatin1(SOURCE), QStringLiteral("formLevelErrorDialogModel"));
}

FormLevelErrorDialog::FormLevelErrorDialog(std::shared_ptr<Levels::Checker> checker)
    : m_checker(std::move(checker))
{
    Load(m_checker ? m_checker->Refusals() : QStringList());
}

FormLevelLazyErrorDialog::FormLevelLazyErrorDialog(std::shared_ptr<Levels::ProcessChecker> checker)
    : m_checker(std::move(checker))
{
    Load(m_checker ? m_checker->Refusals() : QStringList());
}

FormConfirmToLevelDown::FormConfirmToLevelDown(const brisolt::FormTexts& texts, int level)
{
    // Every "%1" in the two texts becomes the level. For level 3, each "%1" reads "3".
    const QString number = QString::number(level);
    QQmlContext* context = RootContext();
    context->setContextProperty(QStringLiteral("cancelText"), texts.Text("ma0002"));
    // Text returns a copy, so replace changes only that copy.
    context->setContextProperty(QStringLiteral("approveText"), texts.Text("ma0701").replace(QStringLiteral("%1"), number));
    context->setContextProperty(QStringLiteral("message"), texts.Text("ma0702").replace(QStringLiteral("%1"), number));
    context->setContextProperty(QStringLiteral("warning"), texts.Text("ma0004"));
    SetSource(QString::fromLatin1(SOURCE), QStringLiteral("formConfirmToLevelDownModel"));
}

void FormConfirmToLevelDown::ContinueSwitch()
{
    emit Accept();
}

void FormConfirmToLevelDown::Close()
{
    emit Reject();
}

bool askLevelFive(const brisolt::FormTexts& texts, QWidget* parent)
{
    QmlFormDialog dialog(parent, new FormConfirmLevel5Alpha(texts));
    // Only 1, which is reached through ContinueSwitch and Accept, counts as agreement. Closing the
    // form gives false.
    return execFormDialog(dialog) == 1;
}

FormConfirmLevel5Alpha::FormConfirmLevel5Alpha(const brisolt::FormTexts& texts)
{
    QQmlContext* context = RootContext();
    context->setContextProperty(QStringLiteral("cancelText"), texts.Text("ma0002"));
    context->setContextProperty(QStringLiteral("approveText"), texts.Text("ma0704"));
    context->setContextProperty(QStringLiteral("message"), texts.Text("ma0703"));
    context->setContextProperty(QStringLiteral("warning"), texts.Text("ma0004"));
    // The message is a QmlTextEdit.
    RegisterQmlTypes();
    // QML reads a capitalised name as a type: the QML file reaches the form by this one.
    context->setContextProperty(QStringLiteral("formConfirmLevel5AlphaModel"), this);
    SetSource(QString::fromLatin1(SOURCE), QStringLiteral("FormConfirmLevel5Alpha"));
}

void FormConfirmLevel5Alpha::ContinueSwitch()
{
    emit Accept();
}

void FormConfirmLevel5Alpha::Close()
{
    emit Reject();
}

} // namespace Gui
