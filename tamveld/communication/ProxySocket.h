// A socket that reaches its server through an HTTP proxy with the CONNECT method.
//
// Proxy states: 0 no tunnel, 1 connecting to the proxy, 2 CONNECT request sent, 3 tunnel open.
// With the proxy disabled it behaves as a plain socket (always ready). The reply is judged on its
// whole header block; bytes after the block stay with the owner as tunnel data.
#pragma once

#include "tamveld/communication/FxSocket.h"

namespace Communication {

class CFxClientProxySocket : public CFxSocket {
public:
    enum ProxyState { NoTunnel = 0, ConnectingToProxy = 1, RequestSent = 2, TunnelOpen = 3 };

    // A proxy given by host name is resolved once, here (the first address of its rotation, or
    // the name itself when it does not resolve).
    CFxClientProxySocket(const ProxySettings& settings, int family, int type, int protocol, bool blocking);

    int Connect(const RemoteAddress& address) override;
    bool IsReady() const override;
    bool SendConnectRequest() override;
    ProxyReplyCheck CheckProxyReply(const std::string& bytes) override;
    void Close() override;
    void SetProxy(const ProxySettings& settings) override;

    // The request for the current target and settings; empty when the target host cannot be sent.
    std::string BuildConnectRequest() const;
    int GetProxyState() const { return m_proxyState; }
    const ProxySettings& GetProxySettings() const { return m_settings; }
    const RemoteAddress& GetTargetAddress() const { return m_target; }

private:
    int m_proxyState = NoTunnel;
    ProxySettings m_settings;
    RemoteAddress m_target;
};

} // namespace Communication
