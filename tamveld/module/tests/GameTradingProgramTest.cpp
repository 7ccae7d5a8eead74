// Game-mode trading in the real program: the terminal runs from a fresh folder with the Tamveld
// module and the stand-ins of the main window, the game-mode server and the quotes component. The
// main window asks for game mode, the quotes stand-in serves the prices of a file, and the test
// trades as the terminal's transport would, over loopback.
#include "tamveld/net/IdsPacketTypes.h"
#include "tools/idsclient/IdsClient.h"

#include "common_data/settings/Settings.h"
#include "common_data/settings/XercesInit.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>

namespace {

using IdsClient::Message;

template <typename T>
T at(const QByteArray& bytes, int offset)
{
    T value {};
    if (offset + int(sizeof(T)) <= bytes.size())
        std::memcpy(&value, bytes.constData() + offset, sizeof(T));
    return value;
}

std::vector<int> typesOf(const std::vector<Message>& messages)
{
    std::vector<int> types;
    for (const auto& m : messages)
        types.push_back(m.type);
    return types;
}

// Binds a loopback TCP port: the port bound (0 when refused). With port 0 a free one is chosen.
int bindLoopback(int port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0)
        return 0;
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(uint16_t(port));
    int bound = 0;
    socklen_t length = sizeof(address);
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0 && ::listen(fd, 1) == 0
        && ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0)
        bound = ntohs(address.sin_port);
    ::close(fd);
    return bound;
}

struct Document {
    explicit Document(const QString& text) { io.ParseString(text); }
    QString Value(const QString& name) const { return io.GetAttribute(name); }
    QString Item(const QString& name) const
    {
        return io.GetChild(QStringLiteral("PositionsList")).FirstChild().GetAttribute(name);
    }
    Common::CSettingsIO io {Common::CSettings::DoNotCreate, QStringLiteral("P")};
};

QString lineText(const QByteArray& lines, int offset)
{
    QString text;
    const int length = at<uint8_t>(lines, offset + 84);
    for (int i = 0; i + 1 < length; i += 2) {
        const char16_t unit = at<uint16_t>(lines, offset + 85 + i);
        if (unit == 0)
            break;
        text.append(QChar(unit));
    }
    return text;
}

class GameTradingProgram : public ::testing::Test {
protected:
    static inline Common::XercesInit xerces;

    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        Copy(QStringLiteral(QUILL_BIN_DIR "/QuillmarTerminal"), "QuillmarTerminal");
        QFile::setPermissions(Path("QuillmarTerminal"), QFile::ReadOwner | QFile::ExeOwner | QFile::WriteOwner);
        Copy(QStringLiteral(QUILL_TAMVELD_LIBRARY), "libTamveld.so");
        Copy(QStringLiteral(QUILL_STAND_IN_DIR "/libStandInMainWindow.so"), "libStandInMainWindow.so");
        Copy(QStringLiteral(QUILL_STAND_IN_DIR "/libStandInGameServer.so"), "libStandInGameServer.so");
        Copy(QStringLiteral(QUILL_STAND_IN_DIR "/libStandInQuotes.so"), "libStandInQuotes.so");
        Write("users.cfg", "[USERS]\nMultiUsers = 1\n");
        port = bindLoopback(0);
        ASSERT_NE(port, 0);
        Write("gm.cfg", QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<File><MFReal><First Address=\"127.0.0.1\" Port=\"")
                            + QByteArray::number(port) + "\"/></MFReal><GMFile FileName=\"GMData.rgm\"/></File>\n");
        Write("GMData.rgm", QByteArray("\0\0\0\1", 4));
        Write("prices.txt", "EUR 1.3000\n");
    }

    void TearDown() override
    {
        if (process.state() != QProcess::NotRunning) {
            process.kill();
            process.waitForFinished();
        }
    }

    QString Path(const char* name) const { return dir.path() + QLatin1Char('/') + QLatin1String(name); }
    void Copy(const QString& from, const char* name) { ASSERT_TRUE(QFile::copy(from, Path(name))) << name; }
    void Write(const char* name, const QByteArray& bytes, QIODevice::OpenMode mode = QIODevice::WriteOnly)
    {
        QFile file(Path(name));
        ASSERT_TRUE(file.open(mode));
        file.write(bytes);
    }

    void Start()
    {
        auto env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("HOME"), dir.path());
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("QT_QUICK_BACKEND"), QStringLiteral("software"));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), dir.path());
        env.insert(QStringLiteral("QUILL_STANDIN_TRACE"), Path("trace.txt"));
        env.insert(QStringLiteral("QUILL_STANDIN_MODE"), QStringLiteral("window"));
        env.insert(QStringLiteral("QUILL_STANDIN_CLOSE_MS"), QStringLiteral("0"));
        env.insert(QStringLiteral("QUILL_STANDIN_CLOSE_FILE"), Path("close.now"));
        env.insert(QStringLiteral("QUILL_STANDIN_GAME_MODE"), QStringLiteral("1"));
        env.insert(QStringLiteral("QUILL_STANDIN_PRICES"), Path("prices.txt"));
        process.setProcessEnvironment(env);
        process.setWorkingDirectory(dir.path());
        process.setProcessChannelMode(QProcess::MergedChannels);
        process.start(Path("QuillmarTerminal"), {});
        ASSERT_TRUE(process.waitForStarted());
    }

    // Connects once the game server listens (it opens the port after game mode started).
    bool Connect(IdsClient::Client& client)
    {
        QElapsedTimer timer;
        timer.start();
        while (timer.elapsed() < 30000 && process.state() == QProcess::Running) {
            if (client.Connect(QStringLiteral("127.0.0.1"), port, 500))
                return true;
            QThread::msleep(100);
        }
        return false;
    }

    QTemporaryDir dir;
    QProcess process;
    int port = 0;
};

TEST_F(GameTradingProgram, PriceDealTakeProfitAndReport)
{
    Start();
    IdsClient::Client client(Packet::ScramblerKey::defaultKey());
    ASSERT_TRUE(Connect(client)) << process.readAll().toStdString();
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
    Write("close.now", "");
    ASSERT_TRUE(process.waitForFinished(30000));
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(process.exitCode(), 0) << process.readAll().toStdString();
    EXPECT_EQ(bindLoopback(port), port);

    QFile trace(Path("trace.txt"));
    ASSERT_TRUE(trace.open(QIODevice::ReadOnly | QIODevice::Text));
    EXPECT_TRUE(QString::fromLatin1(trace.readAll()).contains(QStringLiteral("3188 0")));
}

} // namespace
