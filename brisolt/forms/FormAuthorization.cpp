/*
 * Builds the login form and runs its login session. The constructor fills a LoginInputModel (its
 * remember-login choice read and written through the host's main module properties) and a combo
 * box model of the saved logins, sets the QML context properties and then loads the QML.
 * AuthorizationClient gets the session from the host, and the form's slots forward the user's
 * actions to it. The session's callbacks move the form's status and report to the host; busy lasts
 * while the status is Processed or GeneratingAccount. RestartSession releases the old session
 * before asking for a new one.
 */
#include "brisolt/forms/FormAuthorization.h"

#include "brisolt/BrisoltMessages.h"
#include "brisolt/forms/FormDialogs.h"
#include "brisolt/forms/LoginFormHost.h"
#include "brisolt/forms/LoginInputModel.h"
#include "brisolt/properties/BrokerLinks.h"
#include "brisolt/properties/MainProperties.h"
#include "common_data/GuiControls/ComboBox/ComboBoxModels.h"
#include "common_data/GuiControls/QmlRegistration.h"
#include "common_data/platform/Links.h"
#include "common_data/QmlControls/QmlTypes.h"
#include "common_data/QmlControls/SharedQmlEngine.h"
#include "common_data/translate/TranslateManager.h"

#include <QQmlContext>
#include <QQmlEngine>
#include <QTimer>

namespace MainGui {

namespace {

const char* const kFormQml = "qrc:/FormAuthorization.qml";

// Called from both Preload and the constructor, so registration is skipped when the type already
// exists. The type is uncreatable: QML can read its Status enum but cannot instantiate the form.
void RegisterFormType()
{
    if (!Gui::IsQmlTypeRegistered("FxComponent", "FormAuthorization", FormAuthorization::staticMetaObject))
        qmlRegisterUncreatableType<FormAuthorization>("FxComponent", 1, 0, "FormAuthorization",
                                                      QStringLiteral("Object of class 'FormAuthorization' can not be created."));
}

} // namespace

// The types are registered before the preload so that compiling the QML finds them.
void FormAuthorization::Preload()
{
    Gui::RegisterQmlTypes();
    RegisterFormType();
    Gui::PreloadQml(QString::fromLatin1(kFormQml));
}

void AuthorizationClient::CreateSession(brisolt::LoginFormHost& host, QWidget* widget)
{
    // The customer pointer is taken after a cast to the Ids::AuthorizationCustomer base, so the
    // session calls back through that subobject's address, which differs from this under multiple
    // inheritance. The third field is the session the host writes back.
    Ids::SessionRequest request {reinterpret_cast<intptr_t>(static_cast<Ids::AuthorizationCustomer*>(this)),
                                 reinterpret_cast<intptr_t>(widget), 0};
    // On failure m_session keeps whatever it held, because this method never releases a previous
    // session; RestartSession does that first.
    if (!host.CreateLoginSession(request))
        return;
    const intptr_t session = request.session; // a packed field: read by value
    m_session = reinterpret_cast<Ids::AuthorizationSession*>(session);
}

void AuthorizationClient::ReleaseSession()
{
    // The member is cleared before Release, so a SessionReleased callback made during Release
    // finds it already null and the session is not released twice.
    Ids::AuthorizationSession* session = m_session;
    m_session = nullptr;
    if (session)
        session->Release();
}

FormAuthorization::FormAuthorization(brisolt::LoginFormHost& host, QWidget* parent) : Gui::BaseForm(parent), m_host(&host)
{
    // The lambdas capture the host pointer itself, not this.
    brisolt::LoginFormHost* const module = m_host;
    setObjectName(QStringLiteral("FormAuthorization"));
    LoginInputModel::Hooks hooks;
    // A missing properties object reads as true, the same default GetBool is given.
    hooks.readRememberLogin = [module] {
        main::MainModuleProperties* properties = module->GetMainModuleProperties();
        return properties ? properties->Container().GetBool(0, 2, true) : true;
    };
    hooks.writeRememberLogin = [module](bool remember) {
        if (main::MainModuleProperties* properties = module->GetMainModuleProperties())
            properties->Container().SetBool(0, 2, remember);
        // The save is requested even when there are no properties to write into.
        module->RequestSaveProperties();
    };
    m_loginModel = new LoginInputModel(module->GetLoginStore(), std::move(hooks), this);
    m_loginMenu = new Model::ComboBoxModel(this);
    // The combo box gets the logins once, in the map's key order, at construction.
    for (uint i = 0; i < m_loginModel->GetLoginsCount(); ++i)
        m_loginMenu->AddItem(m_loginModel->GetLogin(i), QString(), true, {}, QStringLiteral("NoName"));

    RegisterFormType();
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
    setResizeMode(QQuickWidget::SizeRootObjectToView);

    // Every context property is set before SetSource, so the QML's bindings find them on the first
    // load.
    QQmlContext* context = RootContext();
    context->setContextProperty(QStringLiteral("programmVersion"), QStringLiteral("%1.%2.%3").arg(2).arg(5).arg(5));
    context->setContextProperty(QStringLiteral("isProgramFirstRun"), module->IsTransportConfigMissing());
    context->setContextProperty(QStringLiteral("loginInputModel"), m_loginModel);
    context->setContextProperty(QStringLiteral("loginComboBoxMenuModel"), m_loginMenu);
    const bool russian = module->CurrentLanguage() == QLatin1String("Russian");
    // The banner needs both the core's language name to equal "Russian" exactly and the saved
    // logins file's flag.
    context->setContextProperty(QStringLiteral("needShowMt4Banner"), russian && m_loginModel->GetShowMt4Message());
    context->setContextProperty(QStringLiteral("mt4BannerLink"), module->Links().GetMt4RedirectLink());
    if (CTranslateManager* translator = module->GetTranslateManager())
        connect(translator, &CTranslateManager::LocalizationLanguageUpdated, this, &FormAuthorization::updatLocalizationLanguage);
    SetSource(QString::fromLatin1(kFormQml), QStringLiteral("AuthorizationModel"));
    setFocus();
}

FormAuthorization::~FormAuthorization()
{
    // The session was given this object as its customer, so it is released while the object still
    // exists.
    ReleaseSession();
}

void FormAuthorization::showEvent(QShowEvent* event)
{
    Gui::BaseForm::showEvent(event);
    // After the window's own focus handling of the show: the page's focused field gets the keys.
    QTimer::singleShot(0, this, [this] {
        if (isVisible())
            setFocus(Qt::ActiveWindowFocusReason);
    });
}

void FormAuthorization::RestartSession()
{
    ReleaseSession();
    CreateSession(*m_host, this);
}

void FormAuthorization::LoginAccepted()
{
    // m_operationLogin holds the trimmed login that StartLoginOperation stored. The password is
    // cleared after the host has it, so the form keeps none.
    m_loginModel->SetLastSelectedLogin(m_operationLogin);
    m_host->OnLoginAccepted(m_operationLogin, m_operationPassword);
    m_operationPassword.clear();
}

void FormAuthorization::LoginCompleted()
{
    m_host->OnAccountLoggedIn();
}

void FormAuthorization::RegistrationCompleted(const QString& login, const QString& password)
{
    setUserLogin(login);
    setUserPassword(password);
    emit userRegistrationCompleted();
}

void FormAuthorization::StatusChanged(int status)
{
    // The int from the session is cast straight to Status. The menus are busy only for Processed
    // (1) and GeneratingAccount (3). A report of Logined (2), for example, releases them.
    setStatus(Status(status));
    m_host->SetLoginBusy(status == Processed || status == GeneratingAccount);
}

void FormAuthorization::LoginClicked(const QString& login, const QString& password)
{
    // One button both starts and cancels. While a login is Processed, a second click cancels it.
    if (m_status == Processed)
        CancelLoginProcess();
    else
        StartLoginOperation(login, password);
}

void FormAuthorization::StartLoginOperation(const QString& login, const QString& password)
{
    if (!Session()) {
        TellNoDealingComponent();
        return;
    }
    // Login and password are kept only when the session took the call. The login is trimmed and
    // the password is not.
    if (!SessionLogin(login, password))
        return;
    m_operationLogin = login.trimmed();
    m_operationPassword = password;
}

void FormAuthorization::CancelLoginProcess()
{
    // When the session has already changed the status during the cancel, StatusChanged is not
    // called again.
    if (m_status != Processed)
        return;
    SessionCancelLogin();
    // The dealing component may not answer a cancel (a game server that never replies): the
    // wait ends here all the same, so the form and the menu are usable again.
    if (m_status == Processed)
        StatusChanged(Wait);
}

void FormAuthorization::NewDemoAccountClicked()
{
    if (!Session()) {
        TellNoDealingComponent();
        return;
    }
    SessionNewDemoAccount();
}

void FormAuthorization::ForgotPasswordClicked()
{
    if (!Session()) {
        TellNoDealingComponent();
        return;
    }
    SessionForgotPassword();
}

void FormAuthorization::OpenLink(const QString& link)
{
    Common::openLink(link, this);
}

void FormAuthorization::TellNoDealingComponent()
{
    // Every entry of the form is served by the dealing component: without it nothing would happen.
    Gui::showMessageForm(this, m_host->Text("ma0004"), m_host->Text("ma0591"));
}

void FormAuthorization::LoginWithoutRegistration(int skillLevel)
{
    // While Logined, CancelLoginProcess returns at once because the status is not Processed, so
    // the call does nothing.
    if (m_status == Processed || m_status == Logined)
        CancelLoginProcess();
    else if (!Session())
        TellNoDealingComponent();
    else
        SessionLoginWithoutRegistration(skillLevel);
}

void FormAuthorization::setUserLogin(const QString& login)
{
    // The equality checks stop a QML two-way binding from re-emitting the same value.
    if (login == m_userLogin)
        return;
    m_userLogin = login;
    emit userLoginChanged();
}

void FormAuthorization::setUserPassword(const QString& password)
{
    if (password == m_userPassword)
        return;
    m_userPassword = password;
    emit userPasswordChanged();
}

void FormAuthorization::setStatus(Status state)
{
    // m_status starts as Unknown, so the first real status always emits.
    if (state == m_status)
        return;
    m_status = state;
    emit statusChanged();
}

} // namespace MainGui
