// The proxy settings record layout, the CONNECT request and the reading of the proxy's reply.
#include "common_data/ProxySettingsRecord.h"
#include "common_data/ProxyTunnel.h"

#include <gtest/gtest.h>

#include <cstring>

// The record must be exactly 776 bytes with fixed offsets. It is filled with 0xEE first, so any
// byte that no field write touched still reads 0xEE.
TEST(ProxySettingsRecord, FieldsSitAtTheirByteOffsets)
{
    ProxySettingsRecord record;
    std::memset(&record, 0xEE, sizeof(record));
    record.useProxy = 1;
    std::strcpy(record.host, "proxy.local");
    record.port = 0x0C38; // 3128
    std::strcpy(record.user, "user");
    std::strcpy(record.password, "pass");

    unsigned char raw[776];
    ASSERT_EQ(sizeof(record), sizeof(raw));
    std::memcpy(raw, &record, sizeof(raw));
    // The bytes 1,0,0,0 show useProxy is a 4-byte little-endian integer at offset 0.
    const unsigned char useProxy[] = {1, 0, 0, 0};
    EXPECT_EQ(std::memcmp(raw + 0, useProxy, 4), 0);
    // The host field starts at 4; byte 259 being untouched means it ends at 258, and one padding
    // byte aligns the port at 260.
    EXPECT_EQ(std::memcmp(raw + 4, "proxy.local\0", 12), 0);
    EXPECT_EQ(raw[259], 0xEE); // padding untouched
    // The port is stored as a 4-byte little-endian integer: 3128 is 0x0C38, so its bytes read
    // 0x38, 0x0C, 0, 0.
    const unsigned char port[] = {0x38, 0x0C, 0, 0};
    EXPECT_EQ(std::memcmp(raw + 260, port, 4), 0);
    // The user starts at 264 and the password at 519, which leaves 255 bytes for the user; the
    // last two bytes, 774 and 775, are tail padding.
    EXPECT_EQ(std::memcmp(raw + 264, "user\0", 5), 0);
    EXPECT_EQ(std::memcmp(raw + 519, "pass\0", 5), 0);
    EXPECT_EQ(raw[774], 0xEE);
    EXPECT_EQ(raw[775], 0xEE);
}

TEST(ProxyTunnel, ConnectRequestTable)
{
    struct Case {
        const char* host;
        int port;
        const char* user;
        const char* password;
        const char* expected; // empty: nothing may be sent
    };
    // The header is added only when both the user and the password are non-empty; a colon inside
    // the password is kept as is. An empty target host, or one holding CR, LF or a space, gives an
    // empty request.
    const Case cases[] = {
        {"example.org", 443, "", "", "CONNECT example.org:443 HTTP/1.0\r\n\r\n"},
        {"example.org", 443, "user", "pass",
         "CONNECT example.org:443 HTTP/1.0\r\nProxy-Authorization: Basic dXNlcjpwYXNz\r\n\r\n"},
        // Authorisation needs both a user name and a password.
        {"example.org", 443, "", "pass", "CONNECT example.org:443 HTTP/1.0\r\n\r\n"},
        {"example.org", 443, "user", "", "CONNECT example.org:443 HTTP/1.0\r\n\r\n"},
        {"127.0.0.1", 1059, "a", "b:c", "CONNECT 127.0.0.1:1059 HTTP/1.0\r\nProxy-Authorization: Basic YTpiOmM=\r\n\r\n"},
        // Targets that would change the request are refused.
        {"", 443, "", "", ""},
        {"example.org\r\nX-Injected: 1", 443, "", "", ""},
        {"example.org\n", 443, "", "", ""},
        {"example.org\r", 443, "", "", ""},
        {"example .org", 443, "", "", ""},
    };
    for (const Case& c : cases) {
        ProxyTunnel tunnel;
        // The proxy's own name and port never appear in the request; only the target host and port
        // do.
        tunnel.Configure(QStringLiteral("proxy"), 3128, QString::fromLatin1(c.user), QString::fromLatin1(c.password));
        EXPECT_EQ(tunnel.BuildConnectRequest(QByteArray(c.host), c.port).toLatin1(), QByteArray(c.expected))
            << "host " << c.host << " user " << c.user;
    }
}

// HasProxyHost is false for an empty host, whatever the port; HasAuthorization needs both a user
// and a password, so an empty password turns it off.
TEST(ProxyTunnel, ConfigureSetsItsFlags)
{
    ProxyTunnel tunnel;
    tunnel.Configure(QString(), 0, QStringLiteral("u"), QStringLiteral("p"));
    EXPECT_FALSE(tunnel.HasProxyHost());
    EXPECT_TRUE(tunnel.HasAuthorization());
    tunnel.Configure(QStringLiteral("h"), 1, QStringLiteral("u"), QString());
    EXPECT_TRUE(tunnel.HasProxyHost());
    EXPECT_FALSE(tunnel.HasAuthorization());
}

namespace {
// The five bytes after the blank line belong to the tunnel, which is why the accepted row expects
// used to be the size minus 5.
const QByteArray kAccepted = "HTTP/1.0 200 Connection established\r\nServer: t\r\n\r\nHELLO";
const QByteArray kRefused407 = "HTTP/1.1 407 Proxy Authentication Required\r\n\r\n";
} // namespace

TEST(ProxyTunnel, ReplyTable)
{
    struct Case {
        QByteArray reply;
        int result;
        int used;
        int status; // what the status line says, for the proxy test's words
    };
    // Used counts the bytes up to and including the blank line, and only for an accepted reply:
    // "HTTP/1.1 200\r\n\r\n" gives 16, and in the 19-byte row the extra CRLF is left for the
    // tunnel. A status that is not three digits, or any status but 200, is refused, as is a reply
    // that passes 9000 bytes without a blank line. ReplyStatusCode reads the status line alone, so
    // an incomplete 200 reply still gives 200.
    const Case cases[] = {
        {kAccepted, ProxyTunnel::ReplyAccepted, static_cast<int>(kAccepted.size()) - 5, 200},
        {"HTTP/1.1 200\r\n\r\n", ProxyTunnel::ReplyAccepted, 16, 200},
        {"HTTP/1.1 200 OK\r\n\r\n\r\n", ProxyTunnel::ReplyAccepted, 19, 200},
        {kRefused407, ProxyTunnel::ReplyRefused, 0, 407},
        {"HTTP/1.0 2000 Odd\r\n\r\n", ProxyTunnel::ReplyRefused, 0, 0},
        {"HTTP/1.0 403 Forbidden\r\n", ProxyTunnel::ReplyRefused, 0, 403}, // refused before its headers end
        {"HTTP/1.0\r\n\r\n", ProxyTunnel::ReplyRefused, 0, 0},           // no status token
        {"HTTP/1.0 5xx Broken\r\n\r\n", ProxyTunnel::ReplyRefused, 0, 0},
        {"\r\n\r\n", ProxyTunnel::ReplyRefused, 0, 0},
        {"", ProxyTunnel::ReplyIncomplete, 0, 0},
        {"HTTP/1.0", ProxyTunnel::ReplyIncomplete, 0, 0},
        {"HTTP/1.0 200 OK\r\nServer: t\r\n", ProxyTunnel::ReplyIncomplete, 0, 200},
        {"HTTP/1.0 200 OK\r\n" + QByteArray(9000, 'x'), ProxyTunnel::ReplyRefused, 0, 200},
        {"HTTP/1.0 200 OK\r\nX: " + QByteArray(9000, 'x') + "\r\n\r\n", ProxyTunnel::ReplyRefused, 0, 200},
        {QByteArray(9000, 'H'), ProxyTunnel::ReplyRefused, 0, 0},
    };
    for (const Case& c : cases) {
        // Starting at -1 shows that ParseConnectReply writes used in every row, refusals and
        // incomplete replies included.
        int used = -1;
        EXPECT_EQ(ProxyTunnel::ParseConnectReply(c.reply.constData(), static_cast<int>(c.reply.size()), &used), c.result)
            << c.reply.left(60).toStdString();
        EXPECT_EQ(used, c.used) << c.reply.left(60).toStdString();
        EXPECT_EQ(ProxyTunnel::ReplyStatusCode(c.reply), c.status) << c.reply.left(60).toStdString();
    }
}

// Any prefix of a reply is either still incomplete or already decides the same way as the whole.
TEST(ProxyTunnel, EveryPrefixOfAReplyWaitsOrDecidesAlike)
{
    // For each reply, the parse of the whole sets the reference, and every shorter prefix must
    // either wait or match it, both in result and in used.
    for (const QByteArray& reply : {kAccepted, kRefused407}) {
        int fullUsed = 0;
        const int full = ProxyTunnel::ParseConnectReply(reply.constData(), static_cast<int>(reply.size()), &fullUsed);
        for (int cut = 0; cut < reply.size(); ++cut) {
            int used = 0;
            const int partial = ProxyTunnel::ParseConnectReply(reply.constData(), cut, &used);
            if (partial != ProxyTunnel::ReplyIncomplete) {
                EXPECT_EQ(partial, full) << "cut " << cut;
                EXPECT_EQ(used, fullUsed) << "cut " << cut;
            }
        }
    }
}
