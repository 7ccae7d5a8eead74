// The game server end to end over loopback, with the terminal's side played by the idsclient
// library: login answers, sessions per login and password, deposit and quote-type requests,
// limits changes, short bodies and connections that send garbage.
#include "common_data/ids/IdsPacketTypes.h"

#include "EngineHarness.h"
#include "WireReading.h"
#include "tools/idsclient/IdsClient.h"

#include "common_data/settings/Settings.h"

#include <QRandomGenerator>

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <limits>

namespace {

using harness::typesOf;

using IdsClient::Message;

// The document of an XML answer, read back by the settings document.
struct Document {
    // The io member below is built before this body runs, so the text can be parsed here although
    // io is declared after the constructor; Value then reads an attribute of the root element.
    explicit Document(const QString& text) { io.ParseString(text); }
    QString Value(const QString& name) const { return io.GetAttribute(name); }
    // Rooted at an element named P, the root name of the request documents these tests send.
    Common::CSettingsIO io {Common::CSettings::DoNotCreate, QStringLiteral("P")};
};

// Returns the first 216 message of the given kind, or nullptr when none came; a later message of
// the same kind is never seen, and callers check or ASSERT before dereferencing.
const Message* findXml(const std::vector<Message>& messages, uint32_t kind)
{
    for (const auto& m : messages)
        if (m.type == 216 && m.kind == kind)
            return &m;
    return nullptr;
}

// A refusal body starts with the refused request's type byte and a two-byte code (checked in
// DepositRequests), so the text is read from byte 3 as little-endian UTF-16 units, e.g. bytes
// 'D',0 give "D".
QString errorText(const Message& m)
{
    QString text;
    // i + 1 < size makes sure both bytes of a unit exist: an odd trailing byte is dropped, and the
    // text ends at the first zero unit or the end of the body.
    for (int i = 3; i + 1 < m.body.size(); i += 2) {
        const char16_t unit = uint8_t(m.body[i]) | (uint8_t(m.body[i + 1]) << 8);
        if (unit == 0)
            break;
        text.append(QChar(unit));
    }
    return text;
}

// Each test gets a fresh engine; the xerces member is static, so it lives for the whole test
// program and not just one test.
struct LoginFixture : ::testing::Test {
    static inline Common::XercesInit xerces;
    harness::Engine engine {true};

    // EXPECT rather than ASSERT because ASSERT cannot be used in a function that returns a value;
    // a failed connect is recorded and the client is still returned.
    std::unique_ptr<IdsClient::Client> Connect()
    {
        auto client = std::make_unique<IdsClient::Client>(Packet::ScramblerKey::defaultKey());
        EXPECT_TRUE(client->Connect(QStringLiteral("127.0.0.1"), engine.Port()));
        return client;
    }
    // Returns the answers read up to the LoginEnd type, which the order test below expects as the
    // last of fifteen.
    std::vector<Message> Login(IdsClient::Client& client, const QString& login, const QString& password)
    {
        client.Authorize(login, password);
        return client.ReadUntil(idsType(IdsPacketType::LoginEnd));
    }
    // Gives an empty string when no Account document came, which the garbage test relies on
    // through isEmpty.
    QString DepositOf(IdsClient::Client& client, const QString& login, const QString& password)
    {
        const auto answers = Login(client, login, password);
        const Message* account = findXml(answers, XmlKind::Account);
        return account ? Document(account->xml).Value(QStringLiteral("Deposit")) : QString();
    }
};

TEST_F(LoginFixture, LoginAnswersComeInOrder)
{
    auto client = Connect();
    const auto answers = Login(*client, QStringLiteral("trader"), QStringLiteral("secret"));
    // The 216 packets sit at indices 3, 4, 5, 8 and 9, which is why the kinds below come out as 2,
    // 3, 24, 4, 41 and why the documents are read from those indices.
    ASSERT_EQ(typesOf(answers),
              (std::vector<int> {192, 172, 206, 216, 216, 216, 212, 185, 216, 216, 208, 185, 215, 208, 207}));
    std::vector<uint32_t> kinds;
    for (const auto& m : answers)
        if (m.type == 216)
            kinds.push_back(m.kind);
    EXPECT_EQ(kinds, (std::vector<uint32_t> {2, 3, 24, 4, 41}));

    // Fixed packets of a new session, on the wire.
    EXPECT_EQ(CIdsPacket(192, answers[0].body).ToWire().toHex(), QByteArray("c008000000000002009e01c0"));
    EXPECT_EQ(CIdsPacket(172, answers[1].body).ToWire().toHex(), QByteArray("ac0a0002000500050041000000ac"));
    EXPECT_EQ(CIdsPacket(206, answers[2].body).ToWire().toHex(), QByteArray("ce0000ce"));
    EXPECT_EQ(CIdsPacket(208, answers[10].body).ToWire().toHex(), QByteArray("d001000ad0"));
    EXPECT_EQ(answers[7].body.toHex(), QByteArray("ffffffff0100ffff00006300"));
    EXPECT_EQ(CIdsPacket(207, answers[14].body).ToWire().toHex(), QByteArray("cf0000cf"));

    // answers[3] is the first 216 (kind 2), answers[8] kind 4, answers[9] kind 41, and answers[12]
    // is the 215 packet, which also carries a document.
    const Document account(answers[3].xml);
    EXPECT_EQ(account.Value(QStringLiteral("Deposit")), QStringLiteral("5000"));
    EXPECT_EQ(account.Value(QStringLiteral("Margin")), QStringLiteral("100"));
    EXPECT_EQ(account.Value(QStringLiteral("BankId")), QStringLiteral("14"));
    EXPECT_EQ(account.Value(QStringLiteral("Virtuall")), QStringLiteral("21"));
    EXPECT_EQ(account.Value(QStringLiteral("LoginName")), QStringLiteral("trader"));
    EXPECT_EQ(account.Value(QStringLiteral("IsTemporary")), QStringLiteral("false"));

    const Document skill(answers[8].xml);
    EXPECT_EQ(skill.Value(QStringLiteral("OfferSkillLevel")), QStringLiteral("2"));
    EXPECT_EQ(skill.Value(QStringLiteral("SkillLevel")), QStringLiteral("2"));
    EXPECT_EQ(skill.Value(QStringLiteral("IsStudy")), QStringLiteral("0"));

    const Document instruments(answers[9].xml);
    EXPECT_EQ(instruments.Value(QStringLiteral("AssetsDataId")), QStringLiteral("1"));
    int count = 0;
    // Counts the InstrList children by walking FirstChild and Next until a null node.
    for (auto item = instruments.io.GetChild(QStringLiteral("InstrList")).FirstChild(); !item.IsNull(); item = item.Next())
        ++count;
    EXPECT_EQ(count, 13);

    const Document settings(answers[12].xml);
    EXPECT_EQ(settings.Value(QStringLiteral("BtnCancelInstant")), QStringLiteral("30000"));
    EXPECT_EQ(settings.Value(QStringLiteral("AnalyticsWebRefreshCode")), QStringLiteral("499"));
}

TEST_F(LoginFixture, SessionsFollowLoginAndPassword)
{
    {
        auto client = Connect();
        ASSERT_EQ(DepositOf(*client, QStringLiteral("pair"), QStringLiteral("one")), QStringLiteral("5000"));
        // The deposit change outlives this client: sessions are kept by login and password, so the
        // next connection of the same pair reads 1234 while the pair "pair"/"two" starts at 5000.
        client->ChangeDeposit(1234);
        EXPECT_EQ(typesOf(client->ReadUntil(idsType(IdsPacketType::Deposit))), (std::vector<int> {163, 214}));
    }
    auto again = Connect();
    EXPECT_EQ(DepositOf(*again, QStringLiteral("pair"), QStringLiteral("one")), QStringLiteral("1234"));
    auto other = Connect();
    EXPECT_EQ(DepositOf(*other, QStringLiteral("pair"), QStringLiteral("two")), QStringLiteral("5000"));

    // A second connection of the pair takes the session; the first one closes.
    {
        // A position opened before a second connection of the pair is there for it.
        CClientSession* session = engine.engine->FindSessionByLogin(QStringLiteral("pair"), QStringLiteral("one"));
        ASSERT_NE(session, nullptr);
        PositionRequest r;
        r.InstrId = 3;
        r.Lot = 1000;
        r.Price = 9000;
        CPositionNlf record = session->CopyPositions().FromRequest(r);
        DealResult result;
        session->OpenPosition(record, result);
    }
    auto second = Connect();
    const auto answers = Login(*second, QStringLiteral("pair"), QStringLiteral("one"));
    ASSERT_NE(findXml(answers, XmlKind::Account), nullptr);
    // 0.4 below the 1234 set earlier, the same figure the price answers below give as the
    // commission for 1000 lots.
    EXPECT_EQ(Document(findXml(answers, XmlKind::Account)->xml).Value(QStringLiteral("Deposit")), QStringLiteral("1233.6"));
    ASSERT_NE(findXml(answers, XmlKind::Positions), nullptr);
    const Document positions(findXml(answers, XmlKind::Positions)->xml);
    const auto item = positions.io.GetChild(QStringLiteral("PositionsList")).GetChild(QStringLiteral("PositionsItem"));
    ASSERT_FALSE(item.IsNull());
    EXPECT_EQ(item.GetAttribute(QStringLiteral("InstrId")), QStringLiteral("3"));
    EXPECT_EQ(item.GetAttribute(QStringLiteral("Lot")), QStringLiteral("1000"));
    EXPECT_EQ(item.GetAttribute(QStringLiteral("Price")), QStringLiteral("9000"));
    EXPECT_EQ(item.GetAttribute(QStringLiteral("ClosedId")), QStringLiteral("0"));
    EXPECT_EQ(item.GetAttribute(QStringLiteral("ClosedDate")), QStringLiteral("1900-01-01"));
    // The second login of the same pair takes the session, so the earlier connection is closed by
    // the server.
    EXPECT_TRUE(again->WaitClosed());
    second->ChangeDeposit(100);
    EXPECT_EQ(typesOf(second->ReadUntil(idsType(IdsPacketType::Deposit))), (std::vector<int> {163, 214}));
    // Two sessions: "pair"/"one" and "pair"/"two"; the reconnections created none.
    EXPECT_EQ(engine.engine->SessionCount(), 2u);
}

TEST_F(LoginFixture, AuthorisationTextGivesLoginAndPassword)
{
    struct Case {
        QByteArray text;
        QString login;
    };
    // The text is split at spaces: the first word is the login and the second the password, so "a
    // b c" gives a/b with c ignored, and "abc" gives an empty password (checked below).
    for (const Case& c : {Case {"a b c", "a"}, Case {"abc", "abc"}, Case {"x y", "x"}}) {
        auto client = Connect();
        client->AuthorizeText(c.text);
        const auto answers = client->ReadUntil(idsType(IdsPacketType::LoginEnd));
        const Message* account = findXml(answers, XmlKind::Account);
        ASSERT_TRUE(account) << c.text.constData();
        EXPECT_EQ(Document(account->xml).Value(QStringLiteral("LoginName")), c.login) << c.text.constData();
    }
    EXPECT_NE(engine.engine->FindSessionByLogin(QStringLiteral("a"), QStringLiteral("b")), nullptr);
    EXPECT_NE(engine.engine->FindSessionByLogin(QStringLiteral("abc"), QString()), nullptr);
}

TEST_F(LoginFixture, DepositRequests)
{
    auto client = Connect();
    Login(*client, QStringLiteral("depo"), QStringLiteral("pw"));
    struct Case {
        float value;
        std::vector<int> types;
        QString text; // of the refusal
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const Case cases[] = {
        {50000.0f, {163, 214}, {}},
        {0.0f, {160}, "DDM022"}, // a deposit must be above 0
        {-0.0f, {160}, "DDM022"},
        {1e-3f, {163, 214}, {}},
        {50000.5f, {160}, "DDM020"},
        {-100.0f, {160}, "DDM022"},
        {nan, {160}, "DDM022"},
        {inf, {160}, "DDM022"},
    };
    for (const Case& c : cases) {
        client->ChangeDeposit(c.value);
        // Reading until the last expected type collects every answer before it, so an unexpected
        // extra packet shows up in the comparison.
        const auto answers = client->ReadUntil(c.types.back());
        ASSERT_EQ(typesOf(answers), c.types) << c.value;
        if (c.types.back() == 214) {
            double deposit = 0;
            // The 214 body starts with the new deposit as an 8-byte double; comparing it with the
            // float widened to double means the value is kept as sent, e.g. 1e-3f is not exactly
            // 0.001 as a double.
            std::memcpy(&deposit, answers.back().body.constData(), 8);
            EXPECT_EQ(deposit, double(c.value));
        } else {
            // The refusal names the refused request's type, 162, in its first byte.
            EXPECT_EQ(uint8_t(answers[0].body[0]), 162) << c.value;
            EXPECT_EQ(answers[0].body.mid(1, 2).toHex(), QByteArray("6600")) << c.value; // code 102
            EXPECT_EQ(errorText(answers[0]), c.text) << c.value;
        }
    }
    // The XML request: a value that is not a number, or none, is refused the same way.
    struct XmlCase {
        QString document;
        std::vector<int> types;
        QString text;
    };
    // As with the binary cases, 50000 is the most accepted: 50000.01 is refused with DDM020 just
    // as 50000.5 was.
    const XmlCase xmlCases[] = {
        {R"(<P DepositValue="1234"/>)", {163, 214}, {}},
        {R"(<P DepositValue="50000.01"/>)", {160}, "DDM020"},
        {R"(<P DepositValue="abc"/>)", {160}, "DDM022"},
        {R"(<P/>)", {160}, "DDM022"},
        {R"(<P DepositValue="-1"/>)", {160}, "DDM022"},
        {R"(<P DepositValue="-0"/>)", {160}, "DDM022"},
        {R"(<P DepositValue="0"/>)", {160}, "DDM022"},
    };
    for (const XmlCase& c : xmlCases) {
        client->SendXml(XmlKind::ChangeDemoDeposit, 9, c.document);
        const auto answers = client->ReadUntil(c.types.back());
        ASSERT_EQ(typesOf(answers), c.types) << c.document.toStdString();
        if (!c.text.isEmpty()) {
            EXPECT_EQ(errorText(answers[0]), c.text) << c.document.toStdString();
        }
    }
}

TEST_F(LoginFixture, QuoteTypeRequests)
{
    auto client = Connect();
    Login(*client, QStringLiteral("quotes"), QStringLiteral("pw"));
    client->ChangeQuoteType(0x01020304, 1, -1);
    auto answers = client->ReadUntil(185);
    ASSERT_EQ(typesOf(answers), (std::vector<int> {185}));
    // The echoed id 0x01020304 is sent little-endian, hence the leading 04030201.
    EXPECT_EQ(answers[0].body.toHex(), QByteArray("040302010100ffff00006300"));

    client->ChangeQuoteType(0x0A0B0C0D, 1, 0);
    answers = client->ReadUntil(194);
    ASSERT_EQ(typesOf(answers), (std::vector<int> {194}));
    const QByteArray& body = answers[0].body;
    // The length byte is computed: 12 + 2 * 6 = 24, written "18" in hex and padded to two digits.
    EXPECT_EQ(body.left(10).toHex(), QByteArray("0d0c0b0a1c0c0000") + QByteArray::number(12 + 2 * 6, 16).rightJustified(2, '0') + "00");
    // Fourteen bytes: the six UTF-16 units of the error text and a zero terminator.
    EXPECT_EQ(body.mid(10), QByteArray("D\0D\0M\0000\0002\0001\0\0\0", 14));
    // The refused change left the block as it was.
    EXPECT_EQ(engine.engine->FindSessionByLogin(QStringLiteral("quotes"), QStringLiteral("pw"))->GetQuoteBlock()[0], 0x04);
}

TEST_F(LoginFixture, LimitsChangesAnswerWithThreeDocumentsOrARefusal)
{
    auto client = Connect();
    Login(*client, QStringLiteral("limits"), QStringLiteral("pw"));
    CClientSession* session = engine.engine->FindSessionByLogin(QStringLiteral("limits"), QStringLiteral("pw"));
    ASSERT_NE(session, nullptr);
    {
        PositionRequest r;
        r.InstrId = 1;
        r.Lot = 1000;
        r.Price = 13000;
        CPositionNlf record = session->CopyPositions().FromRequest(r);
        DealResult result;
        session->OpenPosition(record, result);
    }
    // Only the take-profit limit varies between the requests; SubCode 3 is the one that is
    // answered.
    auto request = [](const char* tp) {
        return IdsClient::requestDocument({{"InstrumentId", "1"}, {"Lot", "1000"}, {"Price", "1.3"}, {"IsSetTP", "true"},
                                           {"LimitTP", tp}, {"IsSetSL", "false"}, {"LimitSL", "0"},
                                           {"Commission", "0"}, {"SubCode", "3"}});
    };
    client->SendXml(XmlKind::DealQuote, 77, request("2.5"));
    std::vector<Message> answers;
    // Collects exactly three messages, stopping early when Next times out after three seconds, so
    // the ASSERT below reports how many came.
    while (answers.size() < 3) {
        auto next = client->Next(3000);
        if (!next)
            break;
        answers.push_back(*next);
    }
    ASSERT_EQ(answers.size(), 3u);
    EXPECT_EQ(answers[0].kind, 27u);
    EXPECT_EQ(answers[0].messageId, 77u);
    EXPECT_EQ(Document(answers[0].xml).Value(QStringLiteral("LimitTP")), QStringLiteral("2.5"));
    EXPECT_EQ(answers[1].kind, 3u);
    EXPECT_EQ(answers[2].kind, 2u);
    // The kind-3 document holds the limit as "250", not as the "2.5" that was sent.
    EXPECT_TRUE(answers[1].xml.contains(QStringLiteral("LimitTP=\"250\"")));

    // A take-profit of 1.19 against the price 1.3 is refused with DDM015 instead of answered with
    // documents.
    client->SendXml(XmlKind::DealQuote, 78, request("1.19"));
    answers = client->ReadUntil(160);
    ASSERT_EQ(typesOf(answers), (std::vector<int> {160}));
    // The refusal names request 177 (b1 in hex) and code 102.
    EXPECT_EQ(answers[0].body.left(3).toHex(), QByteArray("b16600")); // request 177, code 102
    EXPECT_EQ(errorText(answers[0]), QStringLiteral("DDM015"));

    // Other sub-codes are read and dropped.
    client->SendXml(XmlKind::DealQuote, 79, request("2.5").replace(QStringLiteral("SubCode=\"3\""), QStringLiteral("SubCode=\"1\"")));
    EXPECT_TRUE(client->ReadFor(300).empty());
}

TEST_F(LoginFixture, ShortBodiesAndUnknownTypesAreNotAnswered)
{
    auto client = Connect();
    // Before the login: an authorisation one byte short opens nothing.
    client->SendPacket(141, QByteArray(1, 0));
    client->SendPacket(164, QByteArray());
    EXPECT_TRUE(client->ReadFor(300).empty());
    Login(*client, QStringLiteral("short"), QStringLiteral("pw"));

    // Each pair is a type and the body size it needs; sending size - 1 bytes makes every body one
    // byte short.
    const std::pair<int, int> sizes[] = {{18, 4}, {146, 21}, {155, 4}, {162, 4}, {174, 43}, {175, 43}, {176, 43},
                                         {186, 8}, {190, 48}, {193, 5}, {200, 22}, {141, 2}, {164, 2}};
    for (const auto& [type, size] : sizes)
        client->SendPacket(static_cast<uint8_t>(type), QByteArray(size - 1, '\x01'));
    // Type 0 and 177 with 43 bytes appear nowhere in the table; like the short bodies they must go
    // unanswered.
    client->SendPacket(0, QByteArray(8, '\x01'));
    client->SendPacket(177, QByteArray(43, '\x01'));
    // The deposit change proves the connection still works after all the dropped packets, and the
    // session count shows the one-byte-short authorisation before the login opened nothing.
    client->ChangeDeposit(10);
    EXPECT_EQ(typesOf(client->ReadUntil(214)), (std::vector<int> {163, 214}));
    EXPECT_EQ(engine.engine->SessionCount(), 1u);
}

// VmRSS as /proc/self/status reports it, in kB; substr(6) skips "VmRSS:", stol skips the spaces
// and stops before " kB"; 0 when the line is missing.
long residentKilobytes()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0)
            return std::stol(line.substr(6));
    return 0;
}

TEST_F(LoginFixture, GarbageOnManyConnectionsLeavesMemoryFlat)
{
    auto* random = QRandomGenerator::global();
    const uint8_t types[] = {0, 18, 146, 155, 162, 174, 175, 176, 177, 186, 190, 193, 200, 216, 255};
    auto round = [&](int connections) {
        for (int c = 0; c < connections; ++c) {
            IdsClient::Client client(Packet::ScramblerKey::defaultKey());
            if (!client.Connect(QStringLiteral("127.0.0.1"), engine.Port()))
                continue;
            // Half the connections authorise, all as "garbage", so all of them share a single
            // session, as the final count checks.
            if (c % 2 == 0)
                client.Authorize(QStringLiteral("garbage"), QStringLiteral("pw"));
            for (int p = 0; p < 20; ++p) {
                // Bodies of 0 to 79 random bytes, with a type drawn from the list above, including
                // known types with bodies of the wrong size.
                QByteArray body(int(random->bounded(80)), 0);
                for (auto& b : body)
                    b = static_cast<char>(random->bounded(256));
                client.SendPacket(types[random->bounded(int(sizeof(types)))], body);
            }
            // A valid first chunk of a document that never completes.
            CTerminalXmlReceived chunk;
            chunk.messageId = 1;
            chunk.kind = XmlKind::ChangeDemoDeposit;
            chunk.flags = 1;
            chunk.payload = QByteArray(4000, 'x');
            // An unfinished first chunk is left behind as the client is destroyed at the end of
            // the iteration; the server has to drop what it buffered for it.
            client.SendRaw(Packet::MakeXmlChunkPacket(chunk).ToWire());
            client.ReadFor(5);
        }
        // Lets the server empty its query queue and settle the closed connections before memory is
        // read.
        harness::waitUntil([&] { return engine.server->Queries().Size() == 0; });
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
    };
    // The warm-up round keeps one-time allocations out of the before figure.
    round(100); // warm up
    const long before = residentKilobytes();
    round(400);
    const long after = residentKilobytes();
#if !defined(__SANITIZE_ADDRESS__)
    // (AddressSanitizer keeps freed memory in quarantine: the figure says nothing there.)
    EXPECT_LT(after - before, 4096) << before << " kB before, " << after << " kB after";
#else
    (void)before;
    (void)after;
#endif
    // The server still answers.
    auto client = Connect();
    EXPECT_EQ(DepositOf(*client, QStringLiteral("garbage"), QStringLiteral("pw")).isEmpty(), false);
    EXPECT_EQ(engine.engine->SessionCount(), 1u);
}

TEST_F(LoginFixture, AFullRegistryMakesRoomWithTheLongestIdleSession)
{
    // 10,000 sessions without a connection, "0" the oldest.
    for (size_t i = engine.engine->SessionCount(); i < CGameEngine::kMaxSessions; ++i)
        ASSERT_NE(engine.engine->FindOrCreateSession(QString::number(i), QStringLiteral("pw")), nullptr);
    auto client = Connect();
    // A new pair at the cap evicts the longest idle session, "0", and the count stays at
    // kMaxSessions.
    EXPECT_EQ(DepositOf(*client, QStringLiteral("one"), QStringLiteral("more")), QStringLiteral("5000"));
    EXPECT_EQ(engine.engine->SessionCount(), CGameEngine::kMaxSessions);
    EXPECT_EQ(engine.engine->FindSessionByLogin(QStringLiteral("0"), QStringLiteral("pw")), nullptr);
    // A known pair still logs in, without taking anyone's place.
    auto known = Connect();
    // "7" already has a session, so nothing is evicted and "1" is still there.
    EXPECT_EQ(DepositOf(*known, QStringLiteral("7"), QStringLiteral("pw")), QStringLiteral("5000"));
    EXPECT_NE(engine.engine->FindSessionByLogin(QStringLiteral("1"), QStringLiteral("pw")), nullptr);
}

} // namespace

namespace {

TEST_F(LoginFixture, PriceAnswerBytes)
{
    auto client = Connect();
    Login(*client, QStringLiteral("prices"), QStringLiteral("pw"));
    CClientSession* session = engine.engine->FindSessionByLogin(QStringLiteral("prices"), QStringLiteral("pw"));
    engine.SetPrice(1, 1.3);
    engine.SetPrice(3, 1234.56);
    struct Case {
        uint8_t instrument;
        QByteArray hex; // the 17-byte body
    };
    const Case cases[] = {
        // id, handle 7, points c832 (13000), lifetime 5, commission 0.4 (1000 x 0.0004), 0
        {1, "0107000000c832059a9999999999d93f00"},
        // 123456 points keep their lower 16 bits (e240)
        {3, "030700000040e2059a9999999999d93f00"},
        // no price yet: 0 points
        {2, "02070000000000059a9999999999d93f00"},
        // unknown instrument: 0 points and the default commission 0.4
        {99, "63070000000000059a9999999999d93f00"},
    };
    for (const Case& c : cases) {
        // The first byte names the instrument; the other 20 bytes are zero.
        uint8_t request[21] = {c.instrument};
        // 7 is the handle that appears in the second byte of each expected body.
        engine.engine->SendPrice(request, session->Owner(), 7);
        const auto answers = client->ReadUntil(151);
        ASSERT_EQ(typesOf(answers), (std::vector<int> {151})) << int(c.instrument);
        EXPECT_EQ(answers[0].body.toHex(), c.hex) << int(c.instrument);
    }
    // The open-position lookup of the limit checks.
    CPositionNlf open;
    // Before any position is opened, instrument 1 has none.
    EXPECT_FALSE(engine.engine->FindOpenPosition(session, 1, open));
    PositionRequest r;
    r.InstrId = 1;
    r.Lot = 1000;
    r.Price = 13000;
    CPositionNlf record = session->CopyPositions().FromRequest(r);
    DealResult result;
    session->OpenPosition(record, result);
    ASSERT_TRUE(engine.engine->FindOpenPosition(session, 1, open));
    EXPECT_EQ(open.Lot, 1000);
    EXPECT_FALSE(engine.engine->FindOpenPosition(reinterpret_cast<CClientSession*>(0x10), 1, open));
}

} // namespace
