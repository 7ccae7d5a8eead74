// Game-mode trading in the real program: the test trades as the terminal's transport would, over
// loopback, and appends a price line that the running program picks up.
#include "GameProgramFixture.h"

namespace {

using namespace programtest;

TEST_F(GameTradingProgram, PriceDealTakeProfitAndReport)
{
    Start();
    IdsClient::Client client(Packet::ScramblerKey::defaultKey());
    ASSERT_TRUE(Connect(client)) << Output().toStdString();
    client.Authorize(QStringLiteral("player"), QStringLiteral("pw"));
    ASSERT_EQ(client.ReadUntil(idsType(IdsPacketType::LoginEnd), 10000).back().type, 207);

    // The price of the file: 1.3000 in points. The quotes reach the server after it started, so
    // the first request may wait for the first quote.
    client.GetPrice(1);
    const auto price = client.ReadUntil(151, 10000);
    ASSERT_EQ(typesOf(price), (std::vector<int> {151}));
    EXPECT_EQ(at<uint16_t>(price[0].body, 5), 13000);

    // 0.1 lot at 13000 with a take-profit of 5.00.
    client.SendPacket(174, IdsClient::positionRequestBody(1, 0.1f, 13000.0f, 5.0, 0));
    const auto deal = client.ReadFor(1000);
    ASSERT_EQ(typesOf(deal), (std::vector<int> {191, 214, 216}));
    EXPECT_EQ(at<int64_t>(deal[0].body, 5), 1000);
    EXPECT_DOUBLE_EQ(at<double>(deal[1].body, 0), 4999.6);
    EXPECT_EQ(deal[2].kind, XmlKind::Positions);

    // A new price line reaches the running program: the take-profit closes the position.
    Write("prices.txt", "EUR 1.3060\n", QIODevice::Append);
    const auto hit = client.ReadUntil(216, 5000);
    ASSERT_EQ(typesOf(hit), (std::vector<int> {216}));
    ASSERT_EQ(hit[0].kind, XmlKind::Positions);
    const Document positions(hit[0].xml);
    EXPECT_EQ(positions.Item(QStringLiteral("ClosedId")), QStringLiteral("1"));
    EXPECT_EQ(positions.Item(QStringLiteral("HitTP")), QStringLiteral("1"));
    EXPECT_EQ(positions.Item(QStringLiteral("ClosedPL")), QStringLiteral("5"));
    const auto account = client.ReadUntil(216, 5000);
    ASSERT_EQ(typesOf(account), (std::vector<int> {216}));
    EXPECT_EQ(account[0].kind, XmlKind::Account);
    EXPECT_EQ(Document(account[0].xml).Value(QStringLiteral("Deposit")), QStringLiteral("5004.6"));

    // The report of everything: header, the two lines, end.
    client.Report(3, 0, 1e6);
    const auto report = client.ReadUntil(199, 5000);
    ASSERT_EQ(typesOf(report), (std::vector<int> {198, 203, 199}));
    EXPECT_DOUBLE_EQ(at<double>(report[0].body, 6), 5000.0);
    EXPECT_DOUBLE_EQ(at<double>(report[0].body, 14), 5004.6);
    const QByteArray& lines = report[1].body;
    const int first = 4;
    EXPECT_EQ(at<int32_t>(lines, first + 9), 1);
    EXPECT_EQ(lineText(lines, first), QStringLiteral("New trade")); // DDM001
    EXPECT_EQ(lineText(lines, first + 85 + at<uint8_t>(lines, first + 84)), QStringLiteral("Profit limit reached")); // DDM012
    const int second = first + 85 + at<uint8_t>(lines, first + 84);
    EXPECT_EQ(at<int32_t>(lines, second + 9), 3);
    EXPECT_DOUBLE_EQ(at<double>(lines, second + 13), -1000.0);
    EXPECT_DOUBLE_EQ(at<double>(lines, second + 27), 1.3060);
    EXPECT_DOUBLE_EQ(at<double>(lines, second + 76), 5.0);
    EXPECT_EQ(at<int32_t>(report[2].body, 0), 3);

    // Closing the window ends the program, and the game server lets the port go.
    client.Close();
    const auto end = CloseWindow(30000);
    ASSERT_FALSE(end.timedOut) << end.out.toStdString();
    EXPECT_EQ(end.status, QProcess::NormalExit);
    EXPECT_EQ(end.code, 0) << end.out.toStdString();
    EXPECT_EQ(bindLoopback(port), port);

    QFile trace(Path("trace.txt"));
    ASSERT_TRUE(trace.open(QIODevice::ReadOnly | QIODevice::Text));
    EXPECT_TRUE(QString::fromLatin1(trace.readAll()).contains(QStringLiteral("3188 0")));
}

} // namespace
