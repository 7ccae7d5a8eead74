/*
 * Builds the HTTP CONNECT request sent to a proxy and reads the proxy's reply. Configure stores
 * the proxy and decides whether Basic authorisation is sent. BuildConnectRequest and
 * CheckConnectReply are instance wrappers over the static FormatConnectRequest and
 * ParseConnectReply, which other sockets call directly. ParseConnectReply is meant to be called
 * again on the growing buffer until it returns something other than ReplyIncomplete.
 */
#include "common_data/ProxyTunnel.h"

#include "common_data/crypto/Base64.h"

#include <QList>

#include <cstdlib>
#include <cstring>

void ProxyTunnel::Configure(const QString& host, int port, const QString& user, const QString& password)
{
    m_host = host;
    m_port = port;
    m_user = user;
    m_password = password;
    // A user "a" with an empty password sends no Proxy-Authorization line.
    m_authorization = !user.isEmpty() && !password.isEmpty();
    m_hasHost = !host.isEmpty();
}

QString ProxyTunnel::BuildConnectRequest(const QByteArray& targetHost, int targetPort) const
{
    // An empty QByteArray from a rejected target host becomes an empty QString, which signals that
    // nothing may be sent.
    return QString::fromLatin1(
        FormatConnectRequest(targetHost, targetPort, m_user.toLocal8Bit(), m_password.toLocal8Bit(), m_authorization));
}

int ProxyTunnel::CheckConnectReply(const QByteArray& received, int* used) const
{
    return ParseConnectReply(received.constData(), static_cast<int>(received.size()), used);
}

bool ProxyTunnel::IsValidTargetHost(const QByteArray& host)
{
    if (host.isEmpty())
        return false;
    for (const char c : host) {
        const auto byte = static_cast<unsigned char>(c);
        // Rejects NUL, tab, CR, LF, space and DEL, so the target cannot end the request line and
        // add lines of its own. Bytes from 0x80 up pass.
        if (byte <= 0x20 || byte == 0x7f)
            return false;
    }
    return true;
}

QByteArray ProxyTunnel::FormatConnectRequest(const QByteArray& targetHost, int targetPort, const QByteArray& user,
                                             const QByteArray& password, bool withAuthorization)
{
    if (!IsValidTargetHost(targetHost))
        return {};
    // Target "srv" with port 443 gives "CONNECT srv:443 HTTP/1.0\r\n".
    QByteArray request = "CONNECT " + targetHost + ':' + QByteArray::number(targetPort) + " HTTP/1.0\r\n";
    if (withAuthorization) {
        const QByteArray credentials = user + ':' + password;
        char* encoded = nullptr;
        const int length = base64Encode(reinterpret_cast<const unsigned char*>(credentials.constData()),
                                        static_cast<int>(credentials.size()), &encoded);
        // A negative length means encoding failed; no request is produced at all, rather than one
        // without credentials.
        if (length < 0)
            return {};
        request += "Proxy-Authorization: Basic ";
        request.append(encoded, length);
        request += "\r\n";
        // The encoded buffer is freed here with std::free, and it is zeroed first so the freed
        // memory no longer holds the Base64 credentials.
        std::memset(encoded, 0, static_cast<size_t>(length));
        std::free(encoded);
    }
    // The empty line ends the request header.
    request += "\r\n";
    return request;
}

int ProxyTunnel::ReplyStatusCode(const QByteArray& received)
{
    const qsizetype lineEnd = received.indexOf("\r\n");
    if (lineEnd < 0)
        return 0;
    QList<QByteArray> words;
    // Dropping empty tokens lets runs of spaces between the words count as one.
    for (const QByteArray& token : received.left(lineEnd).split(' '))
        if (!token.isEmpty())
            words.append(token);
    if (words.size() < 2)
        return 0;
    bool ok = false;
    const int status = words.at(1).toInt(&ok);
    // A status outside 1..999, or a token that is not a whole number, gives 0.
    return ok && status > 0 && status < 1000 ? status : 0;
}

int ProxyTunnel::ParseConnectReply(const char* data, int size, int* used)
{
    if (used)
        *used = 0;
    // Null or empty input means nothing has been received yet, so the caller keeps waiting.
    if (!data || size <= 0)
        return ReplyIncomplete;
    const QByteArray received = QByteArray::fromRawData(data, size);
    const int lineEnd = static_cast<int>(received.indexOf("\r\n"));
    // With no CRLF yet, more than 8192 bytes refuses the tunnel; anything shorter waits for more.
    if (lineEnd < 0)
        return size > kMaxReplyHeader ? ReplyRefused : ReplyIncomplete;
    // The status line: version, status code, reason.
    const QList<QByteArray> tokens = received.left(lineEnd).split(' ');
    QList<QByteArray> words;
    for (const QByteArray& token : tokens) {
        if (!token.isEmpty())
            words.append(token);
    }
    if (words.size() < 2)
        return ReplyRefused;
    const QByteArray status = words.at(1);
    // atoi turns a non-numeric token into 0, so it is refused like any status other than 200.
    if (std::atoi(status.constData()) != 200)
        return ReplyRefused;
    // The search starts at the status line's own CRLF, so that pair counts as the first half. For
    // "HTTP/1.0 200 OK\r\n\r\n", lineEnd and headerEnd are both 15 and length is 19.
    const int headerEnd = static_cast<int>(received.indexOf("\r\n\r\n", lineEnd));
    if (headerEnd < 0)
        return size > kMaxReplyHeader ? ReplyRefused : ReplyIncomplete;
    const int length = headerEnd + 4;
    // A complete block is refused if it exceeds the limit, even when it arrived in one read.
    if (length > kMaxReplyHeader)
        return ReplyRefused;
    // *used is set only on acceptance. Bytes from that offset on belong to the tunnelled
    // connection.
    if (used)
        *used = length;
    return ReplyAccepted;
}
