// The client side of the socket library: the base of an outgoing connection and the timed control
// jobs that drive it. A concrete connection supplies the subject's event handlers; it takes its
// next address from its server list (NextAddress) and connects its socket, and the socket manager
// reports the outcome through OnConnect, OnConnected, OnError and OnDisconnect.
#pragma once

#include "tamveld/communication/SocketSubject.h"

namespace Communication {

class Client : public SocketSubject {
public:
    // A new non-blocking TCP socket of its own.
    Client(JobManager* jobs, SocketManager* sockets);
    // Takes over a holder (a proxy socket, say).
    Client(JobManager* jobs, SocketManager* sockets, std::unique_ptr<Socket> holder);

    virtual void OnConnectControl() {}
    virtual void OnSwitchServerControl() {}
    virtual void OnDataControl() {}
    virtual void OnHelloControl() {}
    virtual void OnCheckEnableHistory() = 0;
    virtual void OnReservedControl() = 0;
};

class ClientJob : public SocketJob {
public:
    ClientJob(Client* client, bool active) : SocketJob(client, active), m_client(client) {}
    Client* GetClient() const { return m_client; }

protected:
    // True once now is past the due time (and in every cycle after, until it moves).
    bool IsDue() const;

private:
    Client* m_client;
};

class JobConnectControl : public ClientJob {
public:
    using ClientJob::ClientJob;
    bool DoWork() override;
};

class JobSwitchServerControl : public ClientJob {
public:
    using ClientJob::ClientJob;
    bool DoWork() override;
};

class JobDataControl : public ClientJob {
public:
    using ClientJob::ClientJob;
    bool DoWork() override;
};

class JobHelloControl : public ClientJob {
public:
    using ClientJob::ClientJob;
    bool DoWork() override;
};

// Runs in every cycle, without a due time.
class JobCheckEnableHistory : public ClientJob {
public:
    using ClientJob::ClientJob;
    bool DoWork() override;
};

} // namespace Communication
