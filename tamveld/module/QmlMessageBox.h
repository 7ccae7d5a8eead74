// Tamveld's message box: a QML form with a title, an optional warning icon, a rich-text message
// and one button that closes it ("qrc:/StandartBaseMessageBox.qml"). Callers show it modally in a
// MessageBoxDialog over their window.
#pragma once

#include <QDialog>
#include <QQuickWidget>

namespace Gui {

class QmlMessageBox : public QQuickWidget {
    Q_OBJECT
public:
    // Kinds 2 and 3 show the warning icon.
    QmlMessageBox(int kind, const QString& message, const QString& title, const QString& buttonText,
                  QWidget* parent = nullptr);

    bool ShowsIcon() const { return m_showIcon; }
    QString Title() const { return m_title; }

public slots:
    // The button, Escape and Enter: the hosting dialog rejects and closes.
    void CloseForm();
    // A link of the message: http, https and mailto open in the system's handler.
    void OpenLink(const QString& link);

signals:
    void Reject();
    void Accept();

private:
    bool m_showIcon;
    QString m_title;
};

// A dialog that hosts one message box at the box's size.
class MessageBoxDialog : public QDialog {
    Q_OBJECT
public:
    MessageBoxDialog(QWidget* parent, QmlMessageBox* form);
    QmlMessageBox* Form() const { return m_form; }

private:
    QmlMessageBox* m_form;
};

} // namespace Gui

// Registers the module's resources (the message box form); safe to call more than once.
void registerTamveldResources();
