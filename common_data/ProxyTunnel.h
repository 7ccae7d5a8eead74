// The CONNECT part of an HTTP proxy tunnel: the request a socket sends once it reached the proxy,
// and the reading of the proxy's reply.
//
// The reply is read up to the end of its header block ("\r\n\r\n"): status 200 opens the tunnel
// and every byte after the block is data of the tunnelled connection; the header lines never are.
// A status line without a status token, a status other than 200, or a header block longer than
// kMaxReplyHeader bytes refuses the tunnel.
//
// Credentials never appear in a log: the request text holds them (Base64) and is only written to
// the socket.
#pragma once

#include <QByteArray>
#include <QString>

class ProxyTunnel {
public:
    enum ReplyResult { ReplyAccepted = 0, ReplyRefused = 1, ReplyIncomplete = 2 };
    static constexpr int kMaxReplyHeader = 8 * 1024;

    // Stores the proxy; authorisation is used when user and password are both non-empty.
    void Configure(const QString& host, int port, const QString& user, const QString& password);

    // "CONNECT host:port HTTP/1.0\r\n" [Proxy-Authorization line] "\r\n"; empty when the target
    // host is empty or holds a space or a control character (CR, LF, ...): nothing may be sent.
    QString BuildConnectRequest(const QByteArray& targetHost, int targetPort) const;
    // Reads the reply received so far; on ReplyAccepted *used is the length of the header block.
    int CheckConnectReply(const QByteArray& received, int* used = nullptr) const;

    const QString& GetHost() const { return m_host; }
    int GetPort() const { return m_port; }
    bool HasAuthorization() const { return m_authorization; }
    bool HasProxyHost() const { return m_hasHost; }

    // Shared with the game server's proxy socket, whose rule for the authorisation line differs.
    static bool IsValidTargetHost(const QByteArray& host);
    static QByteArray FormatConnectRequest(const QByteArray& targetHost, int targetPort, const QByteArray& user,
                                           const QByteArray& password, bool withAuthorization);
    static int ParseConnectReply(const char* data, int size, int* used);
    // The status code of the reply's status line ("HTTP/1.0 407 ..." gives 407); 0 while the line
    // is not complete or carries no number.
    static int ReplyStatusCode(const QByteArray& received);

private:
    QString m_host;
    QString m_user;
    QString m_password;
    int m_port = 0;
    bool m_authorization = false;
    bool m_hasHost = false;
};
