#include "common_data/HttpHelper.h"

#include "common_data/AtomicWrite.h"

#include <QFile>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>

#include <limits>

namespace Common {

namespace {

int progressValue(qint64 value)
{
    return int(std::min<qint64>(value, std::numeric_limits<int>::max()));
}

// "bytes START-END/TOTAL": the start, or -1 when the value does not read.
qint64 contentRangeStart(const QByteArray& value)
{
    const QByteArray text = value.trimmed();
    if (!text.startsWith("bytes "))
        return -1;
    const int dash = text.indexOf('-', 6);
    if (dash < 0)
        return -1;
    bool ok = false;
    const qint64 start = text.mid(6, dash - 6).trimmed().toLongLong(&ok);
    return ok ? start : -1;
}

} // namespace

HttpHelper::HttpHelper(QObject* parent, const QString& proxyHost, quint16 proxyPort, const QString& proxyUser,
                       const QString& proxyPassword)
    : QObject(parent),
      m_proxyHost(proxyHost),
      m_proxyPort(proxyPort),
      m_proxyUser(proxyUser),
      m_proxyPassword(proxyPassword)
{
}

HttpHelper::~HttpHelper()
{
    // Nothing more is reported: the replies go with the manager (deleting a reply drops its
    // request and connection), what they brought is dropped.
    for (auto& [reply, transfer] : m_transfers) {
        reply->disconnect(this);
        delete transfer.timer;
    }
    m_transfers.clear();
}

void HttpHelper::SetLimits(qint64 maxBytes, int timeoutMs)
{
    m_maxBytes = std::max<qint64>(maxBytes, 0);
    m_timeoutMs = std::max(timeoutMs, 0);
}

void HttpHelper::Get(const QString& address, const QString& targetFile, bool restart)
{
    m_failed = false;
    m_lastError.clear();
    const QUrl url(address.trimmed(), QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")) || url.host().isEmpty()) {
        FailBeforeStart(targetFile, QStringLiteral("not an HTTP address"));
        return;
    }
    if (targetFile.isEmpty()) {
        FailBeforeStart(targetFile, QStringLiteral("no target file"));
        return;
    }
    if (!m_manager) {
        m_manager = new QNetworkAccessManager(this);
        // The proxy carries no credentials of Qt's own: the header below is the only place the
        // password goes.
        m_manager->setProxy(m_proxyHost.isEmpty() ? QNetworkProxy(QNetworkProxy::NoProxy)
                                                  : QNetworkProxy(QNetworkProxy::HttpProxy, m_proxyHost, m_proxyPort));
    }

    const bool https = scheme == QLatin1String("https");
    const int port = url.port(https ? 443 : 80);
    QByteArray host = url.host(QUrl::FullyEncoded).toUtf8();
    if (host.contains(':'))
        host = '[' + host + ']';
    const QByteArray hostPort = host + ':' + QByteArray::number(port);

    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    request.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
    request.setRawHeader("User-Agent", USER_AGENT);
    request.setRawHeader("Accept", "*/*");
    request.setRawHeader("Referer", hostPort);
    request.setRawHeader("Host", hostPort);
    // Through a tunnel (https) the header would reach the server itself, so it goes only with
    // plain requests to the proxy.
    if (!m_proxyHost.isEmpty() && !https && !(m_proxyUser.isEmpty() && m_proxyPassword.isEmpty()))
        request.setRawHeader("Proxy-Authorization",
                             "Basic " + (m_proxyUser + QLatin1Char(':') + m_proxyPassword).toLocal8Bit().toBase64());

    Transfer transfer;
    transfer.target = targetFile;
    const QFileInfo info(targetFile);
    if (info.exists() && restart) {
        QFile::remove(targetFile);
    } else if (info.exists()) {
        if (!info.isFile() || (m_maxBytes > 0 && info.size() > m_maxBytes)) {
            FailBeforeStart(targetFile, QStringLiteral("the target cannot be continued"));
            return;
        }
        QFile file(targetFile);
        if (file.open(QIODevice::ReadOnly))
            transfer.existing = file.readAll();
        transfer.ranged = true;
        request.setRawHeader("Range", "bytes=" + QByteArray::number(transfer.existing.size()) + '-');
    }

    QNetworkReply* reply = m_manager->get(request);
    if (m_timeoutMs > 0) {
        transfer.timer = new QTimer(this);
        transfer.timer->setSingleShot(true);
        connect(transfer.timer, &QTimer::timeout, this, [this, reply] {
            auto it = m_transfers.find(reply);
            if (it == m_transfers.end())
                return;
            // An answer that was reported already (a refusal still being read, a target found
            // complete) ends here without a second report.
            if (it->second.failed || it->second.complete)
                EndLater(reply);
            else
                Fail(reply, it->second, QStringLiteral("the transfer took too long"));
        });
        transfer.timer->start(m_timeoutMs);
    }
    m_transfers.emplace(reply, std::move(transfer));
    connect(reply, &QNetworkReply::metaDataChanged, this, [this, reply] { OnMetaData(reply); });
    connect(reply, &QIODevice::readyRead, this, [this, reply] { OnReadyRead(reply); });
    connect(reply, &QNetworkReply::finished, this, [this, reply] { OnFinished(reply); });
    connect(reply, &QNetworkReply::errorOccurred, this, [this, reply] { OnError(reply); });
    connect(reply, &QNetworkReply::downloadProgress, this, [this](qint64 read, qint64 total) {
        emit DownloadProgress(progressValue(read), progressValue(total));
    });
}

void HttpHelper::OnMetaData(QNetworkReply* reply)
{
    auto it = m_transfers.find(reply);
    if (it == m_transfers.end() || it->second.checked || it->second.failed)
        return;
    Transfer& transfer = it->second;
    const QVariant statusValue = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (!statusValue.isValid())
        return;
    transfer.checked = true;
    const int status = statusValue.toInt();
    if (transfer.ranged && status == 416) {
        // The target was complete already: the request ends here, whatever the server does with
        // its connection, and its end is not reported again.
        transfer.complete = true;
        if (transfer.timer)
            transfer.timer->stop();
        EndLater(reply);
        emit Done(false, QString());
        return;
    }
    const bool whole = status == 200;
    const bool rest = status == 206 && transfer.ranged
                      && contentRangeStart(reply->rawHeader("Content-Range")) == transfer.existing.size();
    if (!whole && !rest) {
        QString reason = reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString();
        if (reason.isEmpty())
            reason = QStringLiteral("HTTP status %1").arg(status);
        // The short answer that says why is read to its end and dropped.
        Fail(reply, transfer, reason, false);
        return;
    }
    transfer.appending = rest;
    const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
    const qint64 before = rest ? transfer.existing.size() : 0;
    if (m_maxBytes > 0 && length.isValid() && before + length.toLongLong() > m_maxBytes)
        Fail(reply, transfer, QStringLiteral("the answer is larger than allowed"));
}

void HttpHelper::OnReadyRead(QNetworkReply* reply)
{
    auto it = m_transfers.find(reply);
    if (it == m_transfers.end())
        return;
    if (!it->second.checked)
        OnMetaData(reply);
    it = m_transfers.find(reply);
    if (it == m_transfers.end())
        return;
    Transfer& transfer = it->second;
    if (!transfer.checked || transfer.failed || transfer.complete) {
        reply->readAll();
        return;
    }
    transfer.received += reply->readAll();
    const qint64 before = transfer.appending ? transfer.existing.size() : 0;
    if (m_maxBytes > 0 && before + transfer.received.size() > m_maxBytes) {
        transfer.received.clear();
        Fail(reply, transfer, QStringLiteral("the answer is larger than allowed"));
    }
}

void HttpHelper::Fail(QNetworkReply* reply, Transfer& transfer, const QString& text, bool end)
{
    // One end per request: a request reported failed or complete is not failed again.
    if (transfer.failed || transfer.complete)
        return;
    transfer.failed = true;
    transfer.error = text;
    m_failed = true;
    m_lastError = text;
    // A reply left to read to its end stays bounded by the time-out.
    if (end) {
        if (transfer.timer)
            transfer.timer->stop();
        EndLater(reply);
    }
    emit Done(true, text);
}

void HttpHelper::EndLater(QNetworkReply* reply)
{
    // From the event loop, after what the reply has to say now.
    QTimer::singleShot(0, reply, [this, reply] { End(reply); });
}

void HttpHelper::End(QNetworkReply* reply)
{
    // Ended already: its finished signal came first.
    if (m_transfers.find(reply) == m_transfers.end())
        return;
    // The request ends here and its reply is deleted, which drops the request and its connection.
    // It is never aborted: an abort is an error of its own, and the reply's own error (a refused
    // status, a body that does not decompress) may have come already or be on its way from the
    // network thread; a second error only makes Qt complain in the user's terminal.
    OnFinished(reply);
}

void HttpHelper::OnError(QNetworkReply* reply)
{
    auto it = m_transfers.find(reply);
    if (it == m_transfers.end())
        return;
    // The reply's own reason, as it said it.
    if (it->second.networkError.isEmpty())
        it->second.networkError = reply->errorString();
    // Most errors finish the reply at once; one that does not (a body that cannot be decompressed
    // on a connection kept open) is ended here rather than by a time-out, or never.
    EndLater(reply);
}

void HttpHelper::FailBeforeStart(const QString& target, const QString& text)
{
    m_failed = true;
    m_lastError = text;
    Q_UNUSED(target);
    // Reported from the event loop, as a request that failed on the network would be.
    QTimer::singleShot(0, this, [this, text] { emit Done(true, text); });
}

void HttpHelper::OnFinished(QNetworkReply* reply)
{
    auto it = m_transfers.find(reply);
    if (it == m_transfers.end())
        return;
    if (!it->second.failed && !it->second.complete && reply->error() == QNetworkReply::NoError)
        OnReadyRead(reply);
    it = m_transfers.find(reply);
    if (it == m_transfers.end())
        return;
    Transfer transfer = std::move(it->second);
    m_transfers.erase(it);
    reply->disconnect(this);
    reply->deleteLater();
    delete transfer.timer;

    if (transfer.failed) {
        QFile::remove(transfer.target);
    } else if (!transfer.complete) {
        const bool networkFailed = reply->error() != QNetworkReply::NoError || !transfer.checked;
        if (networkFailed) {
            m_failed = true;
            m_lastError = !transfer.networkError.isEmpty()                ? transfer.networkError
                          : reply->error() != QNetworkReply::NoError ? reply->errorString()
                                                                     : QStringLiteral("no HTTP answer");
        }
        // A network failure keeps what had arrived, so that the download can be continued.
        if (!networkFailed || !transfer.received.isEmpty()) {
            const QByteArray bytes = transfer.appending ? transfer.existing + transfer.received : transfer.received;
            QString error;
            if (!writeFileAtomically(transfer.target, bytes, &error) && !networkFailed) {
                m_failed = true;
                m_lastError = error;
            }
        }
    }
    if (m_transfers.empty())
        FinishAll();
}

void HttpHelper::FinishAll()
{
    emit Done(m_failed, m_failed ? m_lastError : QString());
}

} // namespace Common
