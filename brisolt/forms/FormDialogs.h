// Modal forms of the main window: Gui::QmlFormDialog hosts one QML form and follows its size;
// Gui::FormDialog asks a question with two buttons (exec() gives 1 only through ContinueWork);
// Gui::FormMessage shows a message with a title and, when a link is given, a support link.
#pragma once

#include "common_data/QmlControls/BaseQmlForm/BaseQmlForm.h"

#include <functional>

namespace brisolt {
class FormTexts;
}

namespace Gui {

class QmlFormDialog : public ResizableQmlFormDialog {
public:
    QmlFormDialog(QWidget* parent, BaseQmlForm* form) : ResizableQmlFormDialog(parent, form) {}
};

// Runs the dialog modally: 1 when its form accepted, 0 otherwise. When a modal hook is set it is
// called with the dialog once the dialog runs (tests answer forms through it).
int execFormDialog(QmlFormDialog& dialog);
using ModalHook = std::function<void(QmlFormDialog& dialog)>;
void setModalHook(ModalHook hook);

class FormDialog : public BaseForm {
    Q_OBJECT
public:
    FormDialog(const QString& titleForm, const QString& description, const QString& question,
               const QString& textButtonAccept, const QString& textButtonReject);

    static constexpr const char* SOURCE = "qrc:/FxCommon/BaseFormDialog.qml";

public slots:
    void ContinueWork();
    void Close();
};

class FormMessage : public BaseForm {
    Q_OBJECT
public:
    FormMessage(const QString& message, const QString& title, const QString& textSupport, const QString& urlSupport);

    static constexpr const char* SOURCE = "qrc:/MainFormMessage.qml";

public slots:
    void CloseForm();
    void OnClickedUrl(const QString& url);
};

// A FormMessage with a title and a message, without a support link, run modally over the parent's
// window until the user closes it.
void showMessageForm(QWidget* parent, const QString& title, const QString& message);
// The message form that says no dealing component took a request (a dealing dialog, an entry of
// the login form), over the parent's window.
void showNoDealingAnswerForm(QWidget* parent, const brisolt::FormTexts& texts);

} // namespace Gui
