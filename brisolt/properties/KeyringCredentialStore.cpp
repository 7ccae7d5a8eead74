/*
 * Reads, writes and deletes one keyring entry, under the service name and m_key, that holds the
 * user and password packed as one compact JSON object. Load and Store each build a QtKeychain job
 * that deletes itself after finishing and cannot fall back to an insecure store. The job is
 * counted in m_jobs before it starts, so WaitForPending can wait for it. Each result reaches done
 * from the event loop through the job's finished signal, with this store as the connection's
 * context.
 */
#include "brisolt/properties/KeyringCredentialStore.h"

#include <qt6keychain/keychain.h>

#include <QJsonDocument>
#include <QJsonObject>

namespace main {

QByteArray packCredentials(const QString& user, const QString& password)
{
    QJsonObject object;
    object.insert(QStringLiteral("user"), user);
    object.insert(QStringLiteral("password"), password);
    // For example, user "a" and password "b" become {"user":"a","password":"b"}.
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

bool unpackCredentials(const QByteArray& data, QString& user, QString& password)
{
    const QJsonDocument document = QJsonDocument::fromJson(data);
    // Only data that is not a JSON object fails; a missing key gives an empty string and still
    // answers true.
    if (!document.isObject())
        return false;
    user = document.object().value(QStringLiteral("user")).toString();
    password = document.object().value(QStringLiteral("password")).toString();
    return true;
}

bool KeyringCredentialStore::WaitForPending(int milliseconds)
{
    return m_jobs.WaitForAll(milliseconds);
}

void KeyringCredentialStore::Load(std::function<void(bool, const QString&, const QString&)> done)
{
    auto* job = new QKeychain::ReadPasswordJob(QString::fromLatin1(kService), this);
    job->setInsecureFallback(false);
    job->setAutoDelete(true);
    job->setKey(m_key);
    connect(job, &QKeychain::Job::finished, this, [done = std::move(done)](QKeychain::Job* finished) {
        auto* read = static_cast<QKeychain::ReadPasswordJob*>(finished);
        QString user;
        QString password;
        // A keyring error, a missing entry or unreadable data all report not found, with empty
        // user and password.
        const bool found = read->error() == QKeychain::NoError && unpackCredentials(read->binaryData(), user, password);
        if (done)
            done(found, user, password);
    });
    m_jobs.Started(job);
    job->start();
}

void KeyringCredentialStore::Store(const QString& user, const QString& password, std::function<void(bool)> done)
{
    QKeychain::Job* job = nullptr;
    // When both are empty the entry is deleted rather than written as an empty pair.
    if (user.isEmpty() && password.isEmpty()) {
        job = new QKeychain::DeletePasswordJob(QString::fromLatin1(kService), this);
    } else {
        auto* write = new QKeychain::WritePasswordJob(QString::fromLatin1(kService), this);
        write->setBinaryData(packCredentials(user, password));
        job = write;
    }
    job->setInsecureFallback(false);
    job->setAutoDelete(true);
    job->setKey(m_key);
    connect(job, &QKeychain::Job::finished, this, [done = std::move(done)](QKeychain::Job* finished) {
        if (done)
            done(finished->error() == QKeychain::NoError || finished->error() == QKeychain::EntryNotFound);
    });
    m_jobs.Started(job);
    job->start();
}

} // namespace main
