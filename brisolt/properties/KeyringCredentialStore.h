// Credentials in the desktop keyring (Secret Service through QtKeychain): one entry of the service
// "QuillmarTerminal" under a key ("proxy" for the proxy credentials; the saved logins use keys of
// their own). Jobs run asynchronously; a missing or
// locked keyring makes Load report nothing found and Store keep nothing, so the credentials last
// for the run only. Nothing of the credentials is logged and no file fallback is allowed.
#pragma once

#include "brisolt/properties/KeyringJobs.h"
#include "brisolt/properties/MainProperties.h"

#include <QObject>
#include <QPointer>

namespace main {

class KeyringCredentialStore : public QObject, public CredentialStore {
    Q_OBJECT
public:
    explicit KeyringCredentialStore(const QString& key = QString::fromLatin1(kProxyKey), QObject* parent = nullptr)
        : QObject(parent), m_key(key) {}
    void Load(std::function<void(bool found, const QString& user, const QString& password)> done) override;
    void Store(const QString& user, const QString& password, std::function<void(bool stored)> done = {}) override;
    // Runs the event loop until every started job has finished, at most for milliseconds; true
    // when none is left.
    bool WaitForPending(int milliseconds) override;

    static constexpr const char* kService = "QuillmarTerminal";
    static constexpr const char* kProxyKey = "proxy";

private:
    QString m_key;
    main::KeyringJobs m_jobs {this};
};

// The credentials as one keyring value and back.
QByteArray packCredentials(const QString& user, const QString& password);
bool unpackCredentials(const QByteArray& data, QString& user, QString& password);

} // namespace main
