// MainGui::FormAuthorization: the login form of the Home tab while no account is logged in. It
// asks the dealing component for a login session (16062: {customer; the form's QWidget*; out
// session}), calls the session's operations and follows what the session reports through the
// Ids::AuthorizationCustomer callbacks. The pages are "qrc:/FormAuthorization.qml".
#pragma once

#include "common_data/AuthorizationSession.h"
#include "common_data/QmlControls/BaseQmlForm/BaseQmlForm.h"

#include <QString>

#include <memory>

namespace brisolt {
class LoginFormHost;
}
namespace Model {
class ComboBoxModel;
}

namespace MainGui {

class LoginInputModel;

// Holds the session and forwards to it; nothing happens while there is none.
class AuthorizationClient : public Ids::AuthorizationCustomer {
public:
    ~AuthorizationClient() override = default;
    void SessionReleased() override { m_session = nullptr; }

    // 16062 to the dealing component; the session is kept only when the call succeeded.
    void CreateSession(brisolt::LoginFormHost& host, QWidget* widget);
    void ReleaseSession();
    Ids::AuthorizationSession* Session() const { return m_session; }

protected:
    bool SessionLogin(const QString& login, const QString& password) { return m_session && m_session->Login(login, password); }
    void SessionNewDemoAccount() { if (m_session) m_session->NewDemoAccount(); }
    void SessionLoginWithoutRegistration(int level) { if (m_session) m_session->LoginWithoutRegistration(level); }
    void SessionCancelLogin() { if (m_session) m_session->CancelLogin(); }
    void SessionForgotPassword() { if (m_session) m_session->ForgotPassword(); }

private:
    Ids::AuthorizationSession* m_session = nullptr;
};

class FormAuthorization : public Gui::BaseForm, public AuthorizationClient {
    Q_OBJECT
    Q_PROPERTY(QString userLogin READ userLogin WRITE setUserLogin NOTIFY userLoginChanged)
    Q_PROPERTY(QString userPassword READ userPassword WRITE setUserPassword NOTIFY userPasswordChanged)
    Q_PROPERTY(Status status READ status WRITE setStatus NOTIFY statusChanged)
public:
    enum Status { Wait = 0, Processed = 1, Logined = 2, GeneratingAccount = 3, Unknown = 4 };
    Q_ENUM(Status)

    explicit FormAuthorization(brisolt::LoginFormHost& host, QWidget* parent = nullptr);
    ~FormAuthorization() override;

    // Registers the QML types the form uses and has its QML compiled in the background: the main
    // window opens on this form, so its QML is wanted right after the modules start.
    static void Preload();

    // Ends the current session and asks for a new one for this form.
    void RestartSession();

    LoginInputModel* GetLoginInputModel() const { return m_loginModel; }
    const QString& OperationLogin() const { return m_operationLogin; }

    // Ids::AuthorizationCustomer
    void LoginAccepted() override;
    void Notify() override {}
    void LoginCompleted() override;
    void RegistrationCompleted(const QString& login, const QString& password) override;
    void StatusChanged(int status) override;

signals:
    void userRegistrationCompleted();
    void updatLocalizationLanguage();
    void userLoginChanged();
    void userPasswordChanged();
    void statusChanged();

public slots:
    void LoginClicked(const QString& login, const QString& password);
    void CancelLoginProcess();
    void NewDemoAccountClicked();
    void ForgotPasswordClicked();
    void LoginWithoutRegistration(int skillLevel);
    // A link of the form (the MT4 banner) through the shared link helper.
    void OpenLink(const QString& link);

    QString userLogin() const { return m_userLogin; }
    QString userPassword() const { return m_userPassword; }
    Status status() const { return m_status; }
    void setUserLogin(const QString& login);
    void setUserPassword(const QString& password);
    void setStatus(Status state);

private slots:
    void StartLoginOperation(const QString& login, const QString& password);

protected:
    // The form takes the keyboard whenever it shows, so that typing goes to its login field.
    void showEvent(QShowEvent* event) override;

private:
    // A message form saying that no dealing component answers the form's entries.
    void TellNoDealingComponent();

    brisolt::LoginFormHost* m_host;
    LoginInputModel* m_loginModel = nullptr;
    Model::ComboBoxModel* m_loginMenu = nullptr;
    QString m_operationLogin;
    // The password of the login operation under way: handed to the saved logins once accepted.
    QString m_operationPassword;
    QString m_userLogin;
    QString m_userPassword;
    Status m_status = Unknown;
};

} // namespace MainGui
