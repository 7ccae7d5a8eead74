/*
 * Connects through an HTTP proxy: Connect dials the proxy and remembers the real target,
 * SendConnectRequest writes the CONNECT request, and CheckProxyReply parses the answer and opens
 * the tunnel. The caller drives these steps in that order, using the proxy state. With the proxy
 * disabled, Connect and IsReady act as for a plain socket.
 */
#include "tamveld/communication/ProxySocket.h"

#include "common_data/ProxyTunnel.h"
#include "tamveld/communication/RemoteAddresses.h"

namespace Communication {

CFxClientProxySocket::CFxClientProxySocket(const ProxySettings& settings, int family, int type, int protocol,
                                           bool blocking)
    : CFxSocket(family, type, protocol, blocking), m_settings(settings)
{
    if (!m_settings.proxy.HasIpAddress()) {
        // Advance mode 0, first address of the rotation.
        IpShuffler shuffler(m_settings.proxy, 0);
        m_settings.proxy = shuffler.NextAddress();
    }
}

int CFxClientProxySocket::Connect(const RemoteAddress& address)
{
    if (!m_settings.enabled)
        return CFxSocket::Connect(address);
    m_target = address;
    const int result = CFxSocket::Connect(m_settings.proxy);
    // Set whatever Connect returned; the caller judges the result.
    m_proxyState = ConnectingToProxy;
    return result;
}

bool CFxClientProxySocket::IsReady() const
{
    return !m_settings.enabled || m_proxyState == TunnelOpen;
}

std::string CFxClientProxySocket::BuildConnectRequest() const
{
    const QByteArray request = ProxyTunnel::FormatConnectRequest(
        m_target.GetHost().toLatin1(), m_target.GetPort(), m_settings.user.toLocal8Bit(),
        m_settings.password.toLocal8Bit(), !m_settings.user.isEmpty());
    return request.toStdString();
}

bool CFxClientProxySocket::SendConnectRequest()
{
    // Set even when disabled or when nothing is written.
    m_proxyState = RequestSent;
    if (!m_settings.enabled)
        return true;
    const std::string request = BuildConnectRequest();
    if (request.empty())
        return false; // a target host the request cannot carry: nothing is written
    // The request is small: a fresh connection takes it at once; a short write fails the attempt.
    int written = 0;
    const int length = static_cast<int>(request.size());
    // At most ten Write calls.
    for (int call = 0; call < 10 && written < length; ++call)
        written += Write(request.data() + written, length - written);
    return written == length;
}

ProxyReplyCheck CFxClientProxySocket::CheckProxyReply(const std::string& bytes)
{
    ProxyReplyCheck check;
    int used = 0;
    switch (ProxyTunnel::ParseConnectReply(bytes.data(), static_cast<int>(bytes.size()), &used)) {
    case ProxyTunnel::ReplyAccepted:
        m_proxyState = TunnelOpen;
        check.result = ProxyReplyCheck::Accepted;
        // Only the header block is used; the bytes after it are tunnel data.
        check.used = static_cast<size_t>(used);
        break;
    case ProxyTunnel::ReplyRefused:
        check.result = ProxyReplyCheck::Refused;
        // A refusal consumes everything received.
        check.used = bytes.size();
        break;
    default:
        // used stays at its default, so the caller waits for more bytes.
        check.result = ProxyReplyCheck::Incomplete;
        break;
    }
    return check;
}

void CFxClientProxySocket::Close()
{
    CFxSocket::Close();
    // Reset after closing, so a reconnect starts from NoTunnel.
    m_proxyState = NoTunnel;
}

void CFxClientProxySocket::SetProxy(const ProxySettings& settings)
{
    // Unlike the constructor, a proxy given by name is not resolved here.
    m_settings = settings;
}

} // namespace Communication
