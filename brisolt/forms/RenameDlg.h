// Asks for a new name of a work sheet: a prompt, a line edit with the current name and the
// "Rename" and "Cancel" buttons.
#pragma once

#include <QDialog>
#include <QString>

class QLineEdit;

namespace brisolt {
class FormTexts;
}

class RenameDlg : public QDialog {
    Q_OBJECT
public:
    RenameDlg(const brisolt::FormTexts& texts, const QString& prompt, const QString& currentName, int maxLength,
              QWidget* parent = nullptr);

    // Runs the dialog with the title over the parent: the name taken, empty when it was cancelled.
    static QString AskName(const brisolt::FormTexts& texts, const QString& title, const QString& prompt,
                           const QString& currentName, int maxLength, QWidget* parent);

    // The name taken when the dialog was accepted; empty before.
    const QString& GetName() const { return m_name; }
    QLineEdit* LineEdit() const { return m_edit; }

signals:
    void okButtonClicked(QString name);
    void cancelButtonClicked();

public slots:
    void Ok();
    void Cancel();

private:
    QLineEdit* m_edit = nullptr;
    QString m_name;
};
