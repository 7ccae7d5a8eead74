/*
 * Keeps the saved logins in an XML settings file and their passwords in the system keyring through
 * QtKeychain jobs. KeyringPasswordStore starts one self-deleting job per Read, Write or Remove and
 * registers it with m_jobs so WaitForPending can wait on it. It also tracks pending writes in
 * m_writes until each job's finished signal. LoginStore edits the file first, then asks the
 * keyring to write or remove without waiting for the answer. MoveLegacyPassword chains the two:
 * the file loses "Password" only after the keyring reports the write stored.
 */
#include "brisolt/forms/LoginStore.h"

#include "common_data/Levels/Levels.h"
#include "common_data/Levels/OwnerOnly.h"
#include "common_data/settings/Settings.h"

#include <qt6keychain/keychain.h>

#include <QFile>
#include <QFileInfo>
#include <QStringList>

namespace MainGui {

using Common::CSettings;
using Common::CSettingsIO;

bool KeyringPasswordStore::WaitForPending(int milliseconds)
{
    // The answer is whatever the job tracker reports for the jobs registered through Started in
    // Read, Write and Remove.
    return m_jobs.WaitForAll(milliseconds);
}

void KeyringPasswordStore::Read(const QString& login, std::function<void(bool, const QString&)> done)
{
    // The job is parented to this store and deletes itself after finished. With the insecure
    // fallback off, a missing keyring backend fails the job instead of keeping the password
    // outside the keyring.
    auto* job = new QKeychain::ReadPasswordJob(QString::fromLatin1(kService), this);
    job->setInsecureFallback(false);
    job->setAutoDelete(true);
    job->setKey(KeyOf(login));
    connect(job, &QKeychain::Job::finished, this, [done = std::move(done)](QKeychain::Job* finished) {
        auto* read = static_cast<QKeychain::ReadPasswordJob*>(finished);
        // Any error, including a missing entry, reads as not found with an empty password.
        const bool found = read->error() == QKeychain::NoError;
        if (done)
            done(found, found ? read->textData() : QString());
    });
    // Registered before start() so WaitForPending covers the job from the moment it runs.
    m_jobs.Started(job);
    job->start();
}

void KeyringPasswordStore::Write(const QString& login, const QString& password, std::function<void(bool)> done)
{
    auto* job = new QKeychain::WritePasswordJob(QString::fromLatin1(kService), this);
    job->setInsecureFallback(false);
    job->setAutoDelete(true);
    job->setKey(KeyOf(login));
    job->setTextData(password);
    // Keyed by the job, so two pending writes of one login both stay listed until each finishes.
    m_writes[job] = login;
    connect(job, &QKeychain::Job::finished, this, [this, done = std::move(done)](QKeychain::Job* finished) {
        // Erased before done runs, so done already sees the write as no longer pending.
        m_writes.erase(finished);
        if (done)
            done(finished->error() == QKeychain::NoError);
    });
    m_jobs.Started(job);
    job->start();
}

QStringList KeyringPasswordStore::UnfinishedWrites() const
{
    QStringList logins;
    // A login appears once per pending write of it; RecordUnsavedPasswords removes the repeats.
    for (const auto& [job, login] : m_writes)
        logins << login;
    return logins;
}

void KeyringPasswordStore::Remove(const QString& login, std::function<void(bool)> done)
{
    auto* job = new QKeychain::DeletePasswordJob(QString::fromLatin1(kService), this);
    job->setInsecureFallback(false);
    job->setAutoDelete(true);
    job->setKey(KeyOf(login));
    connect(job, &QKeychain::Job::finished, this, [done = std::move(done)](QKeychain::Job* finished) {
        if (done)
            done(finished->error() == QKeychain::NoError || finished->error() == QKeychain::EntryNotFound);
    });
    m_jobs.Started(job);
    job->start();
}

LoginStore::LoginStore(QString path, std::shared_ptr<PasswordKeyring> keyring)
    : m_path(std::move(path)), m_keyring(std::move(keyring))
{
}

namespace {

// The item of the login in any letter case; a null handle when there is none.
CSettings findItem(const CSettings& logins, const QString& login)
{
    // Walks from the first "Item" through its siblings; the Name test skips siblings of other
    // names. Only the first match is returned, so "bob" finds an item saved as "BOB".
    for (CSettings item = logins.GetChild(QStringLiteral("Item"), false, CSettings::DoNotCreate); !item.IsNull(); item = item.Next()) {
        if (item.Name() == QLatin1String("Item")
            && item.GetValue<QString>(QStringLiteral("Login"), QString()).toUpper() == login.toUpper())
            return item;
    }
    return CSettings();
}

} // namespace

bool LoginStore::Remember(const QString& login, const QString& password)
{
    // Without a login or a file path nothing is written and the answer is false.
    if (login.isEmpty() || m_path.isEmpty())
        return false;
    levels::keepFolderToOwner(QFileInfo(m_path).absolutePath());
    CSettingsIO document(CSettings::DoNotCreate, QStringLiteral("File"));
    // A missing file starts from an empty root that carries Version 1.
    if (!QFile::exists(m_path)) {
        if (!document.ParseString(QStringLiteral("<File Version=\"1\"/>")))
            return false;
    } else if (!document.Open(m_path)) {
        // A damaged file is set aside (kept as ".damaged") and a new one started, rather than
        // blocking every later login.
        if (QFile::exists(m_path)) {
            // An older ".damaged" copy is removed first, because QFile::rename does not overwrite
            // an existing target.
            QFile::remove(m_path + QStringLiteral(".damaged"));
            if (!QFile::rename(m_path, m_path + QStringLiteral(".damaged")))
                return false;
        }
        if (!document.ParseString(QStringLiteral("<File Version=\"1\"/>")))
            return false;
    }
    // A file that opened without a Version attribute gets one.
    if (!document.HasAttribute(QStringLiteral("Version")))
        document.SetAttribute(QStringLiteral("Version"), QStringLiteral("1"));
    // CreateMissing adds the "Logins" element when the file has none.
    CSettings logins = document.GetChild(QStringLiteral("Logins"), false, CSettings::CreateMissing);
    if (logins.IsNull())
        return false;
    logins.SetValue(QStringLiteral("LastSelectedLogin"), login);
    // A matched item keeps its own spelling of the login; only a new item takes this call's
    // spelling.
    CSettings item = findItem(logins, login);
    if (item.IsNull()) {
        item = logins.AddChild(QStringLiteral("Item"));
        item.SetValue(QStringLiteral("Login"), login);
        // The new item starts at "0"; the next step sets the real value for both new and found
        // items.
        item.SetAttribute(QStringLiteral("IsRememberPassword"), QStringLiteral("0"));
    }
    item.SetAttribute(QStringLiteral("IsRememberPassword"), password.isEmpty() ? QStringLiteral("0") : QStringLiteral("1"));
    // Any "Password" attribute is dropped whether or not a password was given.
    item.RemoveAttribute(QStringLiteral("Password"));
    // A password no longer kept leaves every item of the login, in any letter case.
    if (password.isEmpty()) {
        for (CSettings other = logins.GetChild(QStringLiteral("Item"), false, CSettings::DoNotCreate); !other.IsNull();
             other = other.Next()) {
            if (other.Name() == QLatin1String("Item")
                && other.GetValue<QString>(QStringLiteral("Login"), QString()).toUpper() == login.toUpper()) {
                other.SetAttribute(QStringLiteral("IsRememberPassword"), QStringLiteral("0"));
                other.RemoveAttribute(QStringLiteral("Password"));
            }
        }
    }
    // keepFileToOwner must succeed before SaveAs is tried.
    const bool saved = levels::keepFileToOwner(m_path) && document.SaveAs(m_path);
    // The keyring is asked regardless of whether the file was saved, and its result is not
    // observed; the answer reflects the file only.
    if (m_keyring) {
        if (!password.isEmpty())
            m_keyring->Write(login, password, {});
        else
            m_keyring->Remove(login, {});
    }
    return saved;
}

bool LoginStore::ForgetPassword(const QString& login)
{
    // The keyring entry is removed before any file check, so it goes even without a path or a
    // readable file.
    if (login.isEmpty())
        return false;
    if (m_keyring)
        m_keyring->Remove(login, {});
    if (m_path.isEmpty())
        return false;
    CSettingsIO document(CSettings::DoNotCreate, QStringLiteral("File"));
    // A file that cannot be opened counts as success only when it does not exist, since there is
    // then nothing to forget.
    if (!document.Open(m_path))
        return !QFile::exists(m_path);
    CSettings logins = document.GetChild(QStringLiteral("Logins"), false, CSettings::DoNotCreate);
    if (logins.IsNull())
        return true;
    bool changed = false;
    for (CSettings item = logins.GetChild(QStringLiteral("Item"), false, CSettings::DoNotCreate); !item.IsNull(); item = item.Next()) {
        if (item.Name() != QLatin1String("Item")
            || item.GetValue<QString>(QStringLiteral("Login"), QString()).toUpper() != login.toUpper())
            continue;
        // Only items that had the flag or a "Password" count as changed. An unchanged file is not
        // rewritten and the answer is true.
        if (item.GetValue<bool>(QStringLiteral("IsRememberPassword"), false) || item.HasAttribute(QStringLiteral("Password"))) {
            item.SetAttribute(QStringLiteral("IsRememberPassword"), QStringLiteral("0"));
            item.RemoveAttribute(QStringLiteral("Password"));
            changed = true;
        }
    }
    return !changed || (levels::keepFileToOwner(m_path) && document.SaveAs(m_path));
}

void LoginStore::MoveLegacyPassword(const QString& login, const QString& password)
{
    if (!m_keyring || login.isEmpty())
        return;
    // The callback uses this, so the LoginStore must still exist when the keyring write finishes.
    // A failed write leaves the file's password in place.
    m_keyring->Write(login, password, [this, login](bool stored) {
        if (stored)
            DropFilePassword(login);
    });
}

bool LoginStore::DropFilePassword(const QString& login)
{
    CSettingsIO document(CSettings::DoNotCreate, QStringLiteral("File"));
    // A file that cannot be opened, or one without "Logins", answers false.
    if (!document.Open(m_path))
        return false;
    CSettings logins = document.GetChild(QStringLiteral("Logins"), false, CSettings::DoNotCreate);
    if (logins.IsNull())
        return false;
    bool changed = false;
    for (CSettings item = logins.GetChild(QStringLiteral("Item"), false, CSettings::DoNotCreate); !item.IsNull(); item = item.Next()) {
        // Matches in any letter case; "IsRememberPassword" is left as it is.
        if (item.GetValue<QString>(QStringLiteral("Login"), QString()).toUpper() == login.toUpper()
            && item.HasAttribute(QStringLiteral("Password"))) {
            item.RemoveAttribute(QStringLiteral("Password"));
            changed = true;
        }
    }
    return !changed || (levels::keepFileToOwner(m_path) && document.SaveAs(m_path));
}

bool LoginStore::ForgetAll()
{
    // With no file there is nothing to forget, so the answer is true.
    if (m_path.isEmpty() || !QFile::exists(m_path))
        return true;
    CSettingsIO document(CSettings::DoNotCreate, QStringLiteral("File"));
    if (!document.Open(m_path))
        return false;
    CSettings logins = document.GetChild(QStringLiteral("Logins"), false, CSettings::DoNotCreate);
    if (logins.IsNull())
        return true;
    QStringList forgotten;
    // The logins are collected before the items go, so their keyring entries can be removed
    // afterwards.
    for (CSettings item = logins.GetChild(QStringLiteral("Item"), false, CSettings::DoNotCreate); !item.IsNull(); item = item.Next()) {
        if (item.Name() == QLatin1String("Item"))
            forgotten << item.GetValue<QString>(QStringLiteral("Login"), QString());
    }
    // Repeats until RemoveChild answers false, so no "Item" is left.
    while (logins.RemoveChild(QStringLiteral("Item"))) {
    }
    logins.RemoveAttribute(QStringLiteral("LastSelectedLogin"));
    const bool saved = levels::keepFileToOwner(m_path) && document.SaveAs(m_path);
    // Keyring removals follow the save whatever its result; items without a login are skipped.
    if (m_keyring) {
        for (const QString& login : forgotten)
            if (!login.isEmpty())
                m_keyring->Remove(login, {});
    }
    return saved;
}

namespace {

// Opens the saved logins, hands each "Item" to edit and writes the file when edit changed one
// (answered true). False when the file could not be read or written.
bool editItems(const QString& path, const std::function<bool(CSettings& item)>& edit)
{
    CSettingsIO document(CSettings::DoNotCreate, QStringLiteral("File"));
    // An empty path or a missing file answers false without editing anything.
    if (path.isEmpty() || !QFile::exists(path) || !document.Open(path))
        return false;
    CSettings logins = document.GetChild(QStringLiteral("Logins"), false, CSettings::DoNotCreate);
    bool changed = false;
    // Without "Logins" the loop never runs, nothing changes, and the answer is true.
    for (CSettings item = logins.IsNull() ? CSettings() : logins.GetChild(QStringLiteral("Item"), false, CSettings::DoNotCreate);
         !item.IsNull(); item = item.Next())
        if (item.Name() == QLatin1String("Item"))
            changed = edit(item) || changed;
    return !changed || (levels::keepFileToOwner(path) && document.SaveAs(path));
}

} // namespace

QStringList LoginStore::RecordUnsavedPasswords()
{
    QStringList unsaved;
    // Repeats are dropped regardless of letter case: pending writes for "Bob" and "BOB" give one
    // entry, the first seen.
    if (m_keyring)
        for (const QString& login : m_keyring->UnfinishedWrites())
            if (!login.isEmpty() && !unsaved.contains(login, Qt::CaseInsensitive))
                unsaved << login;
    // With no pending writes the file is not opened.
    if (unsaved.isEmpty())
        return unsaved;
    // The list is answered even when the file could not be written.
    editItems(m_path, [&unsaved](CSettings& item) {
        if (!unsaved.contains(item.GetValue<QString>(QStringLiteral("Login"), QString()), Qt::CaseInsensitive))
            return false;
        item.SetAttribute(QStringLiteral("IsRememberPassword"), QStringLiteral("0"));
        item.SetAttribute(QStringLiteral("PasswordNotSaved"), QStringLiteral("1"));
        return true;
    });
    return unsaved;
}

QStringList LoginStore::TakeUnsavedPasswords()
{
    // Said once: a file that cannot be written now says it again at the next start.
    QStringList unsaved;
    editItems(m_path, [&unsaved](CSettings& item) {
        if (!item.HasAttribute(QStringLiteral("PasswordNotSaved")))
            return false;
        const QString login = item.GetValue<QString>(QStringLiteral("Login"), QString());
        // Items of one login in several letter cases give one entry, but the mark is removed from
        // each of them.
        if (!login.isEmpty() && !unsaved.contains(login, Qt::CaseInsensitive))
            unsaved << login;
        item.RemoveAttribute(QStringLiteral("PasswordNotSaved"));
        return true;
    });
    return unsaved;
}

} // namespace MainGui
