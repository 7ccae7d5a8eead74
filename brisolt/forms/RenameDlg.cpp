/*
 * A modal dialog asking for a name, with a label, a line edit and OK and Cancel buttons whose
 * captions come from FormTexts. OK is enabled only while the field holds non-blank text. AskName
 * runs the dialog with exec and answers the accepted text. Ok stores the text in m_name, emits
 * okButtonClicked and accepts; Cancel emits cancelButtonClicked and rejects.
 */
#include "brisolt/forms/RenameDlg.h"

#include "brisolt/BrisoltMessages.h"
#include "brisolt/forms/FormTexts.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

RenameDlg::RenameDlg(const brisolt::FormTexts& texts, const QString& prompt, const QString& currentName, int maxLength,
                     QWidget* parent)
    : QDialog(parent)
{
    // Removes the title bar's context help button.
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    setObjectName(QStringLiteral("RenameDlg"));

    auto* mainLayout = new QVBoxLayout(this);
    auto* fields = new QVBoxLayout;
    auto* label = new QLabel(prompt, this);
    m_edit = new QLineEdit(this);
    // The length limit is set before the text, so a longer current name is cut to maxLength.
    m_edit->setMaxLength(maxLength);
    m_edit->setText(currentName);
    m_edit->setAccessibleName(prompt);
    // The label's mnemonic moves focus to the edit.
    label->setBuddy(m_edit);
    fields->addWidget(label);
    fields->addWidget(m_edit);
    mainLayout->addLayout(fields);

    auto* buttonsRow = new QHBoxLayout;
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, Qt::Horizontal, this);
    buttons->button(QDialogButtonBox::Ok)->setText(texts.Text("ma1500"));
    buttons->button(QDialogButtonBox::Cancel)->setText(texts.Text("ma1501"));
    buttonsRow->addWidget(buttons);
    mainLayout->addLayout(buttonsRow);
    // The dialog takes its layout's size and cannot be resized.
    mainLayout->setSizeConstraint(QLayout::SetFixedSize);

    // A sheet needs a name: "Rename" stays off while the field is blank.
    QPushButton* rename = buttons->button(QDialogButtonBox::Ok);
    const auto follow = [rename](const QString& text) { rename->setEnabled(!text.trimmed().isEmpty()); };
    // Set once by hand, because textChanged does not fire for the text already in the field.
    follow(currentName);
    connect(m_edit, &QLineEdit::textChanged, rename, follow);

    connect(buttons, &QDialogButtonBox::accepted, this, &RenameDlg::Ok);
    connect(buttons, &QDialogButtonBox::rejected, this, &RenameDlg::Cancel);
}

QString RenameDlg::AskName(const brisolt::FormTexts& texts, const QString& title, const QString& prompt,
                           const QString& currentName, int maxLength, QWidget* parent)
{
    RenameDlg dialog(texts, prompt, currentName, maxLength, parent);
    dialog.setWindowTitle(title);
    // Since Ok refuses blank text, an empty answer always means the dialog was cancelled or
    // closed.
    if (dialog.exec() != QDialog::Accepted)
        return QString();
    return dialog.GetName();
}

void RenameDlg::Ok()
{
    // Guards direct calls too. "  " is refused, while "  a " is kept with its spaces, because only
    // the test trims.
    if (m_edit->text().trimmed().isEmpty())
        return;
    m_name = m_edit->text();
    emit okButtonClicked(m_name);
    accept();
}

void RenameDlg::Cancel()
{
    emit cancelButtonClicked();
    reject();
}
