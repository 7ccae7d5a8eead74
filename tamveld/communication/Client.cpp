/*
 * Passes both constructors through to SocketSubject and makes each control job call one handler on
 * its client. The timed jobs call it only once IsDue holds, while JobCheckEnableHistory calls it
 * on every run.
 */
#include "tamveld/communication/Client.h"

namespace Communication {

Client::Client(JobManager* jobs, SocketManager* sockets)
    : SocketSubject(jobs, sockets)
{
}

Client::Client(JobManager* jobs, SocketManager* sockets, std::unique_ptr<Socket> holder)
    : SocketSubject(jobs, sockets, std::move(holder))
{
}

bool ClientJob::IsDue() const
{
    // The comparison is strict, so a time equal to the due time is not yet due.
    return currentTime64() > GetDueTime();
}

bool JobConnectControl::DoWork()
{
    if (IsDue() && GetClient())
        GetClient()->OnConnectControl();
    // Returns false whether or not the handler ran.
    return false;
}

bool JobSwitchServerControl::DoWork()
{
    if (IsDue() && GetClient())
        GetClient()->OnSwitchServerControl();
    return false;
}

bool JobDataControl::DoWork()
{
    if (IsDue() && GetClient())
        GetClient()->OnDataControl();
    return false;
}

bool JobHelloControl::DoWork()
{
    if (IsDue() && GetClient())
        GetClient()->OnHelloControl();
    return false;
}

bool JobCheckEnableHistory::DoWork()
{
    if (GetClient())
        GetClient()->OnCheckEnableHistory();
    return false;
}

} // namespace Communication
