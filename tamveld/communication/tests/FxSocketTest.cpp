/*
 * Tests RemoteAddress and CFxSocket against real sockets on the loopback interface. It checks how
 * an address is parsed into a network-order sockaddr, and the connect, listen and accept paths of
 * the socket, with their error texts and states. Each socket test builds non-blocking TCP sockets
 * (false as the last constructor argument). It listens on port 0 so the kernel picks a free port,
 * then reads that port back with GetLocalPort before connecting. LoopbackPeer supplies a blocking
 * client wherever a real remote end is needed.
 */
#include "tamveld/communication/FxSocket.h"

#include "LoopbackPeer.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <sys/socket.h>

using namespace Communication;

TEST(RemoteAddressTest, DottedHostKeepsHostAndPortInNetworkOrder)
{
    const RemoteAddress address(QStringLiteral("127.0.0.1"), 1059);
    EXPECT_EQ(address.GetHost(), QStringLiteral("127.0.0.1"));
    EXPECT_EQ(address.GetPort(), 1059);
    // Comparing against htons and htonl makes the check hold on either byte order: 1059 must be
    // stored swapped on a little-endian host.
    EXPECT_EQ(address.GetSockAddr().sin_port, htons(1059));
    EXPECT_EQ(address.GetSockAddr().sin_addr.s_addr, htonl(INADDR_LOOPBACK));
    EXPECT_TRUE(address.HasIpAddress());
    EXPECT_TRUE(address.IsValid());
}

TEST(RemoteAddressTest, HostNameHoldsNoAddressAndEmptyIsInvalid)
{
    const RemoteAddress named(QStringLiteral("dealer.example"), 80);
    EXPECT_FALSE(named.HasIpAddress());
    EXPECT_FALSE(RemoteAddress().IsValid());
    // Port 0 makes an address invalid even when the host is a dotted address.
    EXPECT_FALSE(RemoteAddress(QStringLiteral("1.2.3.4"), 0).IsValid());
    // Equality looks at host text and port only.
    EXPECT_TRUE(RemoteAddress(QStringLiteral("1.2.3.4"), 5) == RemoteAddress(QStringLiteral("1.2.3.4"), 5));
    EXPECT_FALSE(RemoteAddress(QStringLiteral("1.2.3.4"), 5) == RemoteAddress(QStringLiteral("1.2.3.4"), 6));
}

TEST(CFxSocketTest, ConnectToHostNameThrowsWithoutOpening)
{
    CFxSocket socket(AF_INET, SOCK_STREAM, IPPROTO_TCP, false);
    try {
        // A host name carries no IP address, so Connect is expected to throw before any descriptor
        // is created, which is why IsOpen stays false afterwards.
        socket.Connect(RemoteAddress(QStringLiteral("dealer.example"), 80));
        FAIL() << "no exception";
    } catch (const FxSocketException& error) {
        // The exact message text is part of what is tested, so changing it in CFxSocket breaks
        // this expectation.
        EXPECT_STREQ(error.what(), "Connect@2()");
    }
    EXPECT_FALSE(socket.IsOpen());
}

TEST(CFxSocketTest, ConnectWhileOpenReturnsMinusOne)
{
    CFxSocket listener(AF_INET, SOCK_STREAM, IPPROTO_TCP, false);
    listener.Listen(0, 5);
    CFxSocket socket(AF_INET, SOCK_STREAM, IPPROTO_TCP, false);
    const RemoteAddress target(QStringLiteral("127.0.0.1"), listener.GetLocalPort());
    // On a non-blocking socket the connect to the listener is not expected to have completed yet,
    // so the state checked below is Connecting.
    socket.Connect(target);
    const int handle = socket.GetHandle();
    // A second Connect on an already open socket must return -1 and keep the same handle rather
    // than open a new one.
    EXPECT_EQ(socket.Connect(target), -1);
    EXPECT_EQ(socket.GetHandle(), handle);
    EXPECT_EQ(socket.GetState(), CFxSocket::Connecting);
}

TEST(CFxSocketTest, ListenBindsLoopbackOnly)
{
    CFxSocket socket(AF_INET, SOCK_STREAM, IPPROTO_TCP, false);
    socket.Listen(0, 5);
    EXPECT_EQ(socket.GetState(), CFxSocket::Listening);
    sockaddr_in bound {};
    socklen_t length = sizeof(bound);
    // getsockname reads what the kernel really bound, so the bind address is checked independently
    // of CFxSocket's own accessors.
    ASSERT_EQ(::getsockname(socket.GetHandle(), reinterpret_cast<sockaddr*>(&bound), &length), 0);
    EXPECT_EQ(bound.sin_addr.s_addr, htonl(INADDR_LOOPBACK));
    EXPECT_GT(socket.GetLocalPort(), 0);
}

TEST(CFxSocketTest, ListenOnPortInUseThrowsBindAndLeavesSocketClosed)
{
    CFxSocket first(AF_INET, SOCK_STREAM, IPPROTO_TCP, false);
    first.Listen(0, 5);
    CFxSocket second(AF_INET, SOCK_STREAM, IPPROTO_TCP, false);
    try {
        // Binding the port that first already listens on must fail, and the socket must be closed
        // again afterwards so that the failed Listen leaves no descriptor open.
        second.Listen(first.GetLocalPort(), 5);
        FAIL() << "no exception";
    } catch (const FxSocketException& error) {
        EXPECT_STREQ(error.what(), "Error in <bind>");
    }
    EXPECT_FALSE(second.IsOpen());
    EXPECT_EQ(second.GetState(), CFxSocket::Closed);
    second.Listen(0, 5); // a later try may succeed
    EXPECT_EQ(second.GetState(), CFxSocket::Listening);
}

TEST(CFxSocketTest, AcceptedSocketFollowsTheListenerBlockingFlagAndZeroCountsDoNothing)
{
    CFxSocket listener(AF_INET, SOCK_STREAM, IPPROTO_TCP, false);
    listener.Listen(0, 5);
    // Because the listener is non-blocking, Accept with no pending connection returns nullptr at
    // once instead of waiting.
    EXPECT_EQ(listener.Accept(), nullptr); // nothing waiting: no block
    LoopbackPeer peer;
    ASSERT_TRUE(peer.Connect(listener.GetLocalPort()));
    std::unique_ptr<CFxSocket> accepted;
    // Gives the queued connection up to about one second (200 tries of 5 ms) to become acceptable.
    for (int i = 0; i < 200 && !accepted; ++i) {
        accepted = listener.Accept();
        if (!accepted)
            usleep(5000);
    }
    ASSERT_TRUE(accepted);
    EXPECT_EQ(accepted->GetState(), CFxSocket::Connected);
    EXPECT_FALSE(accepted->IsBlocking());
    EXPECT_EQ(accepted->GetPeerAddress().GetHost(), QStringLiteral("127.0.0.1"));
    char buffer[4];
    // A zero length and a null buffer are both expected to return 0.
    EXPECT_EQ(accepted->Read(buffer, 0), 0);
    EXPECT_EQ(accepted->Write(buffer, 0), 0);
    EXPECT_EQ(accepted->Write(nullptr, 4), 0);
    // The peer has sent nothing, so the non-blocking read returns -1.
    EXPECT_EQ(accepted->Read(buffer, 4), -1); // nothing waiting: would block
}
