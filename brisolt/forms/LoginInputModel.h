// MainGui::LoginInputModel: the saved logins the login form offers, read once from
// "Temp/logins.rdd", the password of each from the keyring (or, from an older file, the DES
// "Password" that then moves to the keyring), the login typed in the form and the
// "Remember login" choice (main module property 0, 2).
#pragma once

#include <QObject>
#include <QString>

#include <map>
#include <memory>

namespace MainGui {

class LoginStore;

struct SavedLogin {
    QString login;
    QString password;
    bool rememberPassword = false;

    bool operator==(const SavedLogin& other) const
    {
        return login.toUpper() == other.login.toUpper() && password == other.password
               && rememberPassword == other.rememberPassword;
    }
    bool operator!=(const SavedLogin& other) const { return !(*this == other); }
};

// The password of a "Password" attribute: DES cipher text in hex under the key made from the
// login. Empty for damaged text (not whole blocks, shorter than a block, or a length word past
// the decrypted bytes).
QString decryptLegacyPassword(const QString& login, const QString& hexText);

class LoginInputModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool rememberLogin READ rememberLogin WRITE setRememberLogin NOTIFY rememberLoginChanged)
    Q_PROPERTY(QString currentLogin READ GetCurrentLogin WRITE SetCurrentLogin NOTIFY CurrentLoginChanged)
public:
    // Reads the file at once; the remember-login choice comes from the main module property
    // through the two hooks (tests give their own).
    struct Hooks {
        std::function<bool()> readRememberLogin;
        std::function<void(bool)> writeRememberLogin;
    };
    LoginInputModel(LoginStore* store, Hooks hooks, QObject* parent = nullptr);

    void AddLogin(const SavedLogin& record);
    void SetLastSelectedLogin(const QString& login) { m_lastSelected = login; }
    bool GetShowMt4Message() const { return m_showMt4; }
    const std::map<QString, SavedLogin>& Logins() const { return m_logins; }

signals:
    void loginsChanged();
    void CurrentLoginChanged();
    void rememberLoginChanged();
    // A keyring read ended with the password of login.
    void passwordLoaded(const QString& login);

public slots:
    uint GetLoginsCount() const { return uint(m_logins.size()); }
    QString GetLogin(uint index) const;
    QString GetLastLogin() const { return m_lastSelected; }
    bool rememberLogin() const { return m_rememberLogin; }
    void setRememberLogin(bool remember);

public:
    Q_INVOKABLE QString GetCurrentLogin() const { return m_currentLogin; }
    Q_INVOKABLE void SetCurrentLogin(const QString& login);
    Q_INVOKABLE QString GetCurrentPassword() const;

private:
    void Load();
    void ReadKeyringPassword(const QString& key);

    bool m_showMt4 = false;
    bool m_rememberLogin = true;
    std::map<QString, SavedLogin> m_logins;
    QString m_lastSelected;
    QString m_currentLogin;
    LoginStore* m_store = nullptr;
    Hooks m_hooks;
};

} // namespace MainGui
