// The two forms of the exit: Gui::FormConfirmExit asks yes or no, with two optional notes about
// open positions ("qrc:/FormConfirmExit.qml", published as "formConfirmExitModel", context
// properties "description", "supplementDescription", "question" and "confirmTitle", empty for the
// exit's own title; the restart after a language change asks with a title of its own); Gui::ExitRequestRegistration
// offers a restricted account a practice account instead of quitting
// ("qrc:/ExitRequestRegistration.qml", published as "exitRequestRegistrationModel").
// In a Gui::QmlFormDialog, exec() = 1 means the program closes, 0 that it stays.
#pragma once

#include "common_data/QmlControls/BaseQmlForm/BaseQmlForm.h"

#include <functional>

namespace Gui {

class FormConfirmExit : public BaseForm {
    Q_OBJECT
public:
    // title: the form's title; empty gives the exit's own, "Exit the program" (ma0131).
    FormConfirmExit(const QString& description, const QString& supplementDescription, const QString& question,
                    const QString& title = QString());

    static constexpr const char* SOURCE = "qrc:/FormConfirmExit.qml";

public slots:
    // Quit.
    void ContinueWork();
    // Stay.
    void Close();
};

class ExitRequestRegistration : public BaseForm {
    Q_OBJECT
public:
    // openPracticeAccount runs after the form rejected (the main window opens the dealing
    // component's demo-account dialog, 16050 with code 1).
    explicit ExitRequestRegistration(std::function<void()> openPracticeAccount);

    static constexpr const char* SOURCE = "qrc:/ExitRequestRegistration.qml";

public slots:
    void RegisterDemoAccount();
    void ContinueWithoutRegistration();
    void CloseProgram();

private:
    std::function<void()> m_openPracticeAccount;
};

} // namespace Gui
