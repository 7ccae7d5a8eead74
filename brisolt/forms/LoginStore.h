// The saved logins of this computer: "Temp/logins.rdd" under the user folder (logins, the login
// selected last and whether a password is remembered) and the passwords in the desktop keyring
// (service "QuillmarTerminal", key "login:" followed by the login). The file never holds a
// password written by this program; a password of an older file ("Password", DES under a key made
// from the login) is moved into the keyring and leaves the file once the keyring took it.
#pragma once

#include "brisolt/properties/KeyringJobs.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <map>
#include <memory>

namespace MainGui {

// Where login passwords are kept. Reads and writes end asynchronously.
class PasswordKeyring {
public:
    virtual ~PasswordKeyring() = default;
    virtual void Read(const QString& login, std::function<void(bool found, const QString& password)> done) = 0;
    // done(true) once the keyring holds the password.
    virtual void Write(const QString& login, const QString& password, std::function<void(bool stored)> done) = 0;
    // Deletes the login's password; done(true) once the keyring holds none.
    virtual void Remove(const QString& login, std::function<void(bool removed)> done) = 0;
    virtual bool WaitForPending(int milliseconds) { return true; }
    // The logins whose password write has not finished (the keyring may still be asking the user
    // about it).
    virtual QStringList UnfinishedWrites() const { return {}; }
};

class KeyringPasswordStore : public QObject, public PasswordKeyring {
    Q_OBJECT
public:
    explicit KeyringPasswordStore(QObject* parent = nullptr) : QObject(parent) {}
    void Read(const QString& login, std::function<void(bool, const QString&)> done) override;
    void Write(const QString& login, const QString& password, std::function<void(bool)> done) override;
    void Remove(const QString& login, std::function<void(bool)> done) override;
    bool WaitForPending(int milliseconds) override;
    QStringList UnfinishedWrites() const override;

    static constexpr const char* kService = "QuillmarTerminal";
    // Logins are one login in any letter case.
    static QString KeyOf(const QString& login) { return QStringLiteral("login:") + login.toUpper(); }

private:
    main::KeyringJobs m_jobs {this};
    std::map<const QObject*, QString> m_writes; // unfinished writes and their logins
};

class LoginStore {
public:
    LoginStore(QString path, std::shared_ptr<PasswordKeyring> keyring);

    const QString& Path() const { return m_path; }
    PasswordKeyring* Keyring() const { return m_keyring.get(); }

    // An accepted login: it becomes the last selected login and gets (or keeps) its "Item"; with a
    // password the item's "IsRememberPassword" is set and the password goes to the keyring;
    // without one (its password is not to be kept) the flag is cleared and the keyring's entry of
    // the login deleted, so no stale password is offered again. False when the file could not be
    // written.
    bool Remember(const QString& login, const QString& password);
    // The login's password is no longer kept: "IsRememberPassword" cleared (and any "Password"
    // removed) on its items, its keyring entry deleted; the logins themselves stay. False when the
    // file could not be written.
    bool ForgetPassword(const QString& login);
    // A password read from an older file: into the keyring; once stored, "Password" leaves the
    // login's item.
    void MoveLegacyPassword(const QString& login, const QString& password);
    // Removes "Password" from every item of the login (any letter case).
    bool DropFilePassword(const QString& login);
    // Forgets every saved login: each "Item" (and the last selected login) leaves the file and
    // each item's keyring entry is deleted. True when nothing was left to write or the file was
    // written.
    bool ForgetAll();

    // The program ends while the keyring has not taken a password (it may still be asking the
    // user about it): the password is not kept. Every item of such a login loses
    // "IsRememberPassword" and gets "PasswordNotSaved", which the next start reads once. Answers
    // those logins.
    QStringList RecordUnsavedPasswords();
    // The logins an earlier run could not save the password of (RecordUnsavedPasswords), each
    // once: their marks leave the file.
    QStringList TakeUnsavedPasswords();

private:
    QString m_path;
    std::shared_ptr<PasswordKeyring> m_keyring;
};

} // namespace MainGui
