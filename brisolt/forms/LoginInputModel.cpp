/*
 * Keeps the saved logins for the login form. The constructor reads the logins file once through
 * the LoginStore: records are taken case-insensitively, and a password decrypted from an older
 * file is moved into the keyring. The passwords of the other remembered logins arrive later
 * through asynchronous keyring reads that fill the matching records. The remember-login choice is
 * read through a hook after loading and written back through the other hook whenever it changes.
 */
#include "brisolt/forms/LoginInputModel.h"

#include "brisolt/forms/LoginStore.h"
#include "common_data/crypto/DesEncode.h"
#include "common_data/settings/Settings.h"

#include <QPointer>

namespace MainGui {

using Common::CSettings;
using Common::CSettingsIO;

QString decryptLegacyPassword(const QString& login, const QString& hexText)
{
    // An empty attribute gives an empty result without a decryption attempt. Load treats an empty
    // result as "look in the keyring".
    if (hexText.isEmpty())
        return QString();
    try {
        // The key text is made from the upper-cased login, so "bob" and "BOB" decrypt alike.
        return desDecryptHexText(makeDesKeyText(login.toUpper()), hexText);
    } catch (const DesException&) {
        return QString();
    }
}

LoginInputModel::LoginInputModel(LoginStore* store, Hooks hooks, QObject* parent)
    : QObject(parent), m_store(store), m_hooks(std::move(hooks))
{
    Load();
    // With no read hook the choice is true. m_rememberLogin already starts true, so a stored true
    // causes no write.
    const bool remember = m_hooks.readRememberLogin ? m_hooks.readRememberLogin() : true;
    // A stored false goes through the setter once (written back and announced).
    setRememberLogin(remember);
}

void LoginInputModel::Load()
{
    // With no store, no path or a file that will not open, the model stays empty and m_showMt4
    // stays false.
    if (!m_store || m_store->Path().isEmpty())
        return;
    CSettingsIO document(CSettings::DoNotCreate, QStringLiteral("File"));
    if (!document.Open(m_store->Path()))
        return;
    std::vector<std::pair<QString, QString>> legacy;
    std::vector<QString> fromKeyring;
    CSettings logins = document.GetChild(QStringLiteral("Logins"), false, CSettings::DoNotCreate);
    if (!logins.IsNull()) {
        m_lastSelected = logins.GetValue<QString>(QStringLiteral("LastSelectedLogin"), QString());
        for (CSettings item = logins.GetChild(QStringLiteral("Item"), false, CSettings::DoNotCreate); !item.IsNull();
             item = item.Next()) {
            SavedLogin record;
            record.login = item.GetValue<QString>(QStringLiteral("Login"), QString());
            // Items without a Login are skipped.
            if (record.login.isEmpty())
                continue;
            record.rememberPassword = item.GetValue<bool>(QStringLiteral("IsRememberPassword"), false);
            // Passwords are only looked for when IsRememberPassword is set. A decrypted password
            // is used at once; otherwise the password is asked of the keyring after the loop.
            if (record.rememberPassword) {
                const QString cipher = item.GetValue<QString>(QStringLiteral("Password"), QString());
                record.password = decryptLegacyPassword(record.login, cipher);
                if (!record.password.isEmpty())
                    legacy.emplace_back(record.login, record.password);
                else
                    fromKeyring.push_back(record.login);
            }
            AddLogin(record);
        }
    }
    CSettings mt4 = document.GetChild(QStringLiteral("mt4"), false, CSettings::DoNotCreate);
    if (!mt4.IsNull())
        m_showMt4 = mt4.GetValue<bool>(QStringLiteral("showMT4message"), false);
    // The form starts on the last selected login. That login is empty when the file has no Logins
    // node.
    m_currentLogin = m_lastSelected;

    // Older files held the password itself: it moves to the keyring (without one it serves this
    // run and stays where it was).
    for (const auto& [login, password] : legacy)
        m_store->MoveLegacyPassword(login, password);
    for (const QString& login : fromKeyring)
        ReadKeyringPassword(login);
}

void LoginInputModel::ReadKeyringPassword(const QString& login)
{
    PasswordKeyring* keyring = m_store ? m_store->Keyring() : nullptr;
    if (!keyring)
        return;
    // The read may answer after the model is gone, and the QPointer turns that answer into a
    // no-op.
    QPointer<LoginInputModel> self(this);
    keyring->Read(login, [self, login](bool found, const QString& password) {
        if (!self || !found || password.isEmpty())
            return;
        for (auto& [key, record] : self->m_logins) {
            // A record is filled only if it still remembers its password and has none yet, so the
            // keyring cannot overwrite a newer password. The signal carries the record's stored
            // spelling.
            if (key.toUpper() != login.toUpper() || !record.rememberPassword || !record.password.isEmpty())
                continue;
            record.password = password;
            emit self->passwordLoaded(key);
        }
    });
}

void LoginInputModel::AddLogin(const SavedLogin& record)
{
    const QString upper = record.login.toUpper();
    // Logins match case-insensitively, but the map orders its keys case-sensitively. If "Bob" is
    // stored and "BOB" arrives with a new password, the record is replaced, keeps the key "Bob",
    // and its login is set back to "Bob".
    for (auto& [key, stored] : m_logins) {
        if (key.toUpper() != upper)
            continue;
        if (stored != record) {
            const QString keep = key;
            stored = record;
            stored.login = keep;
            emit loginsChanged();
        }
        return;
    }
    m_logins.emplace(record.login, record);
    emit loginsChanged();
}

QString LoginInputModel::GetLogin(uint index) const
{
    // Indexes follow the map's key order. An index past the end gives an empty string.
    if (index >= m_logins.size())
        return QString();
    auto it = m_logins.begin();
    std::advance(it, index);
    return it->first;
}

void LoginInputModel::setRememberLogin(bool remember)
{
    if (remember == m_rememberLogin)
        return;
    m_rememberLogin = remember;
    if (m_hooks.writeRememberLogin)
        m_hooks.writeRememberLogin(remember);
    emit rememberLoginChanged();
}

void LoginInputModel::SetCurrentLogin(const QString& login)
{
    if (login == m_currentLogin)
        return;
    m_currentLogin = login;
    emit CurrentLoginChanged();
}

QString LoginInputModel::GetCurrentPassword() const
{
    // The lookup uses the exact spelling. The typed "bob" finds no password when the saved key is
    // "Bob".
    auto found = m_logins.find(m_currentLogin);
    return found == m_logins.end() ? QString() : found->second.password;
}

} // namespace MainGui
