// Common::HttpHelper downloads files over HTTP with GET and writes each answer's body into its
// target file. It can go through an HTTP proxy with Basic authorisation and can continue an
// interrupted download with a byte range.
//
// Every request sends "User-Agent: DownloadHttp1.0.0 (1.0.0)", "Accept: */*", "Host" and
// "Referer" as host ":" port (80 for http, 443 for https when the address names none), and with a
// proxy "Proxy-Authorization: Basic ..." (the password goes nowhere else). The query of the
// address is kept. Compression is left to the network manager, which decodes what it asks for.
// Redirects are not followed.
//
// Answers: 200 writes the target from its start (also for a continued download, whose server may
// ignore the range); 206 to a continued download appends; 416 to a continued download reports
// success at once, ends the request (a server may keep its connection open after it) and leaves
// the target as it is (it was complete); any other status reports
// failure with the reason phrase and deletes the target. A body larger than the size limit, or a
// transfer that outlasts the time-out, fails and deletes the target. A network failure keeps what
// had arrived, so a later continued download can resume. Targets are written through the
// atomic-write helper when their request ends, so a body is held in memory until then: users set
// a size limit.
//
// Done (failed, text) comes when a request fails or answers 416 (at once) and once more when the
// last running request has ended: a user reacting to the first Done must detach before the second.
// A request reports its own end once: one found complete or failed is never failed again (by its
// time-out, its size limit or its end). A request reported failed, or whose reply met an error of
// its own (a body that does not decompress), is ended whatever error it has, so that every request
// ends, within its time-out when it has one, with the final Done: the helper ends it itself and
// deletes its reply, which drops its connection. A reply is never aborted: Qt takes one error per
// reply, and the reply's own may still be on its way from the network thread.
#pragma once

#include <QByteArray>
#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>

#include <map>
#include <memory>

class QNetworkAccessManager;
class QNetworkReply;
class QTimer;

namespace Common {

class HttpHelper : public QObject {
    Q_OBJECT
public:
    // An empty proxy host means a direct connection.
    HttpHelper(QObject* parent, const QString& proxyHost = QString(), quint16 proxyPort = 0,
               const QString& proxyUser = QString(), const QString& proxyPassword = QString());
    ~HttpHelper() override;

    // Starts one GET of the address into the target file. restart deletes an existing target
    // first; otherwise an existing target is continued with "Range: bytes=<its size>-".
    void Get(const QString& address, const QString& targetFile, bool restart);

    // Largest body a request may bring (0: no limit) and the longest a request may take from its
    // start to its end in milliseconds (0: none).
    void SetLimits(qint64 maxBytes, int timeoutMs);

    // Whether a request has not ended yet (its final Done is still to come).
    bool IsRunning() const { return !m_transfers.empty(); }

    static constexpr const char* USER_AGENT = "DownloadHttp1.0.0 (1.0.0)";

signals:
    void Done(bool failed, const QString& errorText);
    void DownloadProgress(int bytesRead, int bytesExpected);

private:
    struct Transfer {
        QString target;
        QByteArray existing; // the target's bytes before a continued request
        QByteArray received;
        bool ranged = false;
        bool checked = false;  // the status was looked at
        bool appending = false; // a 206 to a ranged request
        bool failed = false;
        bool complete = false; // a 416 to a ranged request
        QString error;
        QString networkError; // the reply's first error, as it said it
        QTimer* timer = nullptr;
    };

    void OnMetaData(QNetworkReply* reply);
    void OnReadyRead(QNetworkReply* reply);
    void OnFinished(QNetworkReply* reply);
    void OnError(QNetworkReply* reply);
    void Fail(QNetworkReply* reply, Transfer& transfer, const QString& text, bool end = true);
    // Ends the request from the event loop (End).
    void EndLater(QNetworkReply* reply);
    // Ends a request that has not ended yet, as its finished signal would, and deletes its reply.
    void End(QNetworkReply* reply);
    // Ends a request that never reached the network (bad address): reported like the others.
    void FailBeforeStart(const QString& target, const QString& text);
    void FinishAll();

    QNetworkAccessManager* m_manager = nullptr;
    QString m_proxyHost;
    quint16 m_proxyPort = 0;
    QString m_proxyUser;
    QString m_proxyPassword;
    bool m_failed = false;
    QString m_lastError;
    qint64 m_maxBytes = 0;
    int m_timeoutMs = 0;
    std::map<QNetworkReply*, Transfer> m_transfers;
};

} // namespace Common
