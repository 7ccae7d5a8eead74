/*
 * Implements a blocking TCP client for the IDS packet protocol and the helpers that build request
 * bodies and render answers as text. Requests leave through SendPacket, which wraps a body in a
 * CIdsPacket, and SendRaw, which loops until every wire byte is sent. Answers come in through
 * Fill, which appends received bytes to m_reader. Next then cuts them into packets, feeds XML
 * chunks to m_documents until a document is complete, and descrambles settings text with m_key.
 * ReadUntil, ReadFor and WaitClosed are built on Next and Fill, and each one spends a single time
 * budget across its repeated calls.
 */
#include "IdsClient.h"

#include "common_data/settings/Settings.h"
#include "common_data/ids/ByteWriter.h"
#include "common_data/ids/IdsPacketTypes.h"

#include <QElapsedTimer>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace IdsClient {

namespace {

// Reads a raw value in host byte order from any offset, with no alignment needed because memcpy is
// used.
template <typename T>
T readAt(const QByteArray& body, int offset)
{
    T value {};
    // When the value would run past the body, the zero-initialised value is returned, so a short
    // body yields 0 rather than reading out of range.
    if (offset + int(sizeof(T)) <= body.size())
        std::memcpy(&value, body.constData() + offset, sizeof(T));
    return value;
}

QString utf16At(const QByteArray& body, int offset)
{
    QString text;
    // Reads 16-bit units until a zero unit or until fewer than two bytes remain. For a 7-byte body
    // at offset 3, the units at 3 and 5 are read and the loop stops at i = 7.
    for (int i = offset; i + 1 < body.size(); i += 2) {
        const char16_t unit = readAt<uint16_t>(body, i);
        if (unit == 0)
            break;
        text.append(QChar(unit));
    }
    return text;
}

// Walks the settings tree depth first and returns the first ScramblerKey attribute it finds. It
// returns a null QString when there is none or when the tree is deeper than 32 levels.
QString findKey(const Common::CSettings& element, int depth)
{
    if (element.IsNull() || depth > 32)
        return {};
    if (element.HasAttribute(QString::fromLatin1(Packet::kScramblerKeySetting)))
        return element.GetAttribute(QString::fromLatin1(Packet::kScramblerKeySetting));
    for (Common::CSettings child = element.FirstChild(); !child.IsNull(); child = child.Next()) {
        const QString found = findKey(child, depth + 1);
        // A null result means nothing was found in that subtree, so the search moves on to the
        // next sibling.
        if (!found.isNull())
            return found;
    }
    return {};
}

} // namespace

QByteArray positionRequestBody(uint8_t instrumentId, float lot, float price, double takeProfit, double stopLoss,
                               double commission, double operationDate, uint8_t lastByte)
{
    // The fields add up to 43 bytes: 1 + 4 + 4 + 8 + 8 + 8 + 1 + 8 + 1. The zero byte sits between
    // the commission and the operation date.
    Packet::ByteWriter w(43);
    w.u8(instrumentId).put(lot).put(price).f64(takeProfit).f64(stopLoss).f64(commission).u8(0).f64(operationDate)
        .u8(lastByte);
    return w.data();
}

QByteArray reportRequestBody(int32_t id, double from, double to, uint8_t option20, uint8_t option21)
{
    // 4 + 8 + 8 + 1 + 1 = 22 bytes.
    Packet::ByteWriter w(22);
    w.i32(id).f64(from).f64(to).u8(option20).u8(option21);
    return w.data();
}

// Only the values are escaped; the names are written as given. For {{"A", "x"}} the result is <P
// A="x"/>.
QString requestDocument(const std::vector<std::pair<QString, QString>>& values)
{
    QString text = QStringLiteral("<P");
    for (const auto& [name, value] : values)
        text += QStringLiteral(" %1=\"%2\"").arg(name, Common::escapeXmlAttribute(value));
    return text + QStringLiteral("/>");
}

Packet::ScramblerKey keyFromSettingsFile(const QString& path, QString* error)
{
    Common::CSettingsIO document(Common::CSettings::DoNotCreate, QStringLiteral("File"));
    // When the file can't be opened, the caller gets the default key, and the error is set if the
    // caller asked for it.
    if (!document.Open(path)) {
        if (error)
            *error = QStringLiteral("cannot read the settings file %1").arg(path);
        return Packet::ScramblerKey::defaultKey();
    }
    bool invalid = false;
    const Packet::ScramblerKey key = Packet::ScramblerKey::fromSetting(findKey(document, 0), &invalid);
    // On an invalid key the caller still gets whatever fromSetting returned; only the error text
    // tells the two cases apart.
    if (invalid && error)
        *error = QStringLiteral("the ScramblerKey setting is not a valid key; using the default");
    return key;
}

QString describe(const Message& m)
{
    // Bytes are shown as hex pairs separated by spaces, for the packet types that have no decoder
    // of their own.
    const QString hex = QString::fromLatin1(m.body.toHex(' '));
    switch (static_cast<IdsPacketType>(m.type)) {
    case IdsPacketType::XmlChunk:
        // The message id is cast to int32_t, so ids at or above 2^31 print as negative numbers.
        return QStringLiteral("216 xml kind %1 id %2: %3").arg(m.kind).arg(int32_t(m.messageId)).arg(m.xml);
    case IdsPacketType::ClientSettings: return QStringLiteral("215 client settings: %1").arg(m.xml);
    case IdsPacketType::ErrorText:
        // Layout: request at byte 0, 16-bit code at bytes 1–2, UTF-16 text from byte 3. Short
        // bodies show zeros through readAt.
        return QStringLiteral("160 error: request %1 code %2 text \"%3\"")
            .arg(readAt<uint8_t>(m.body, 0))
            .arg(readAt<uint16_t>(m.body, 1))
            .arg(utf16At(m.body, 3));
    case IdsPacketType::MessageText:
        // The code takes bytes 0–3 and the second takes bytes 4–7. Bytes 8–9 are skipped and the
        // text starts at byte 10.
        return QStringLiteral("194 message: code %1 second %2 text \"%3\"")
            .arg(readAt<uint32_t>(m.body, 0))
            .arg(readAt<uint32_t>(m.body, 4))
            .arg(utf16At(m.body, 10));
    case IdsPacketType::Deposit: return QStringLiteral("214 deposit %1").arg(readAt<double>(m.body, 0), 0, 'f', 2);
    case IdsPacketType::TextLine:
        return QStringLiteral("212 text line: %1").arg(hex);
    case IdsPacketType::Price:
        // Instrument at byte 0, 16-bit points at byte 5, commission as a double at byte 8. Bytes
        // 1–4 and 7 are not shown.
        return QStringLiteral("151 price: instrument %1 points %2 commission %3")
            .arg(readAt<uint8_t>(m.body, 0))
            .arg(readAt<uint16_t>(m.body, 5))
            .arg(readAt<double>(m.body, 8));
    default: return QStringLiteral("%1: %2").arg(m.type).arg(hex);
    }
}

Client::Client(const Packet::ScramblerKey& key) : m_key(key), m_documents(key, 64 * 1024 * 1024) {}

Client::~Client()
{
    Close();
}

bool Client::Connect(const QString& host, int port, int timeoutMs)
{
    // Any earlier socket is closed first, so a Client holds at most one connection.
    Close();
    addrinfo hints {};
    // Only IPv4 addresses are looked up, and only the first result is tried.
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (::getaddrinfo(host.toLocal8Bit().constData(), QByteArray::number(port).constData(), &hints, &found) != 0
        || !found)
        return false;
    m_fd = ::socket(found->ai_family, found->ai_socktype | SOCK_CLOEXEC, found->ai_protocol);
    bool ok = false;
    if (m_fd != -1) {
        // Splits the milliseconds into seconds and microseconds: 1500 becomes {1, 500000}.
        // SO_SNDTIMEO bounds blocking sends, and on Linux it also bounds connect.
        timeval timeout {timeoutMs / 1000, (timeoutMs % 1000) * 1000};
        ::setsockopt(m_fd, SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof(timeout));
        ok = ::connect(m_fd, found->ai_addr, found->ai_addrlen) == 0;
    }
    ::freeaddrinfo(found);
    if (!ok)
        Close();
    // This reset also runs after a failed connect, so stale state from an earlier connection never
    // survives a Connect call.
    m_peerClosed = false;
    // Drops any partial frame left over from the earlier connection.
    m_reader.reset();
    m_documents.ConnectionClosed(0); // nothing of an earlier connection's documents is kept
    return ok;
}

void Client::Close()
{
    if (m_fd != -1)
        ::close(m_fd);
    m_fd = -1;
}

bool Client::SendRaw(const QByteArray& bytes)
{
    if (m_fd == -1)
        return false;
    qsizetype sent = 0;
    while (sent < bytes.size()) {
        // MSG_NOSIGNAL makes a send on a closed peer return an error instead of raising SIGPIPE.
        const ssize_t n = ::send(m_fd, bytes.constData() + sent, static_cast<size_t>(bytes.size() - sent), MSG_NOSIGNAL);
        // On failure, part of the bytes may already be out; m_bytesOut counts only what was really
        // sent.
        if (n <= 0)
            return false;
        sent += n;
        m_bytesOut += static_cast<uint64_t>(n);
    }
    return true;
}

bool Client::SendPacket(uint8_t type, const QByteArray& body)
{
    return SendRaw(CIdsPacket(type, body).ToWire());
}

bool Client::Authorize(const QString& login, const QString& password, uint8_t type)
{
    return AuthorizeText((login + QLatin1Char(' ') + password).toLocal8Bit(), type);
}

bool Client::AuthorizeText(const QByteArray& text, uint8_t type)
{
    // The scrambled text is preceded by two zero bytes.
    QByteArray body(2, 0);
    body.append(Packet::scramble(m_key, text));
    return SendPacket(type, body);
}

bool Client::GetPrice(uint8_t instrumentId)
{
    // The instrument goes in byte 0; the other 20 bytes stay zero.
    QByteArray body(21, 0);
    body[0] = static_cast<char>(instrumentId);
    return SendPacket(idsType(IdsPacketType::GetPrice), body);
}

bool Client::ChangeDeposit(float value)
{
    Packet::ByteWriter w(4);
    w.put(value);
    return SendPacket(idsType(IdsPacketType::ChangeDepo), w.data());
}

bool Client::ChangeQuoteType(int32_t word, int16_t quoteType, int16_t marketRange)
{
    // 4 + 2 + 2 = 8 bytes: the word, then the two 16-bit values.
    Packet::ByteWriter w(8);
    w.i32(word).put(quoteType).put(marketRange);
    return SendPacket(idsType(IdsPacketType::ChangeQuoteType), w.data());
}

bool Client::Report(int32_t id, double from, double to, uint8_t option20, uint8_t option21)
{
    return SendPacket(idsType(IdsPacketType::GetReportEx), reportRequestBody(id, from, to, option20, option21));
}

bool Client::SendXml(uint32_t kind, uint32_t messageId, const QString& text, bool scramble)
{
    // Chunks are sent in order, and sending stops at the first one that fails, with the earlier
    // chunks already gone.
    for (const auto& chunk : Packet::EncodeXmlAnswer(text, messageId, kind, scramble, false, m_key))
        if (!SendRaw(Packet::MakeXmlChunkPacket(chunk).ToWire()))
            return false;
    return true;
}

bool Client::Fill(int timeoutMs)
{
    if (m_fd == -1 || m_peerClosed)
        return false;
    pollfd fd {m_fd, POLLIN, 0};
    // A negative time becomes 0, so poll returns at once. A time-out or poll error reports that
    // nothing was read.
    const int ready = ::poll(&fd, 1, timeoutMs < 0 ? 0 : timeoutMs);
    if (ready <= 0)
        return false;
    char buffer[65536];
    // At most 64 KiB is read per call; further data stays in the socket for the next Fill.
    const ssize_t n = ::recv(m_fd, buffer, sizeof(buffer), 0);
    // Both an orderly close (0) and a receive error count as the peer closing, and after that Fill
    // does nothing.
    if (n <= 0) {
        m_peerClosed = true;
        return false;
    }
    m_reader.append(buffer, n);
    m_bytesIn += static_cast<uint64_t>(n);
    return true;
}

std::optional<Message> Client::Next(int timeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    for (;;) {
        CIdsPacket packet;
        // Whole packets already buffered are returned before the socket is read again.
        const auto result = m_reader.next(packet);
        if (result == Packet::IdsFrameReader::Result::Error)
            return std::nullopt;
        if (result == Packet::IdsFrameReader::Result::Packet) {
            Message message;
            message.type = packet.GetType();
            message.body = packet.BodyBytes();
            if (message.type == idsType(IdsPacketType::XmlChunk)) {
                // XML chunks all go to assembler channel 0. An unfinished document doesn't end the
                // call; the loop keeps reading until the document completes or the time runs out.
                auto fed = m_documents.Feed(0, packet);
                if (fed.status != Packet::XmlRequestAssembler::Status::Complete || !fed.request)
                    continue;
                message.kind = fed.request->GetKind();
                message.messageId = fed.request->GetMessageId();
                message.xml = fed.request->GetText();
            } else if (message.type == idsType(IdsPacketType::ClientSettings) && message.body.size() >= 3) {
                // The 16-bit length sits at bytes 1–2 and the scrambled text starts at byte 3. mid
                // clamps a length that runs past the body.
                const int n = readAt<uint16_t>(message.body, 1);
                message.xml = QString::fromLocal8Bit(Packet::descramble(m_key, message.body.mid(3, n)));
            }
            return message;
        }
        const qint64 left = timeoutMs - timer.elapsed();
        // A Fill that fails while time remains and the peer is still open just loops, so the time
        // is checked again before giving up.
        if (left <= 0 || !Fill(static_cast<int>(left)))
            if (left <= 0 || m_peerClosed)
                return std::nullopt;
    }
}

std::vector<Message> Client::ReadUntil(uint8_t type, int timeoutMs)
{
    std::vector<Message> messages;
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < timeoutMs) {
        // Each Next gets only the time still left, so the whole call stays within timeoutMs.
        auto message = Next(static_cast<int>(timeoutMs - timer.elapsed()));
        if (!message)
            break;
        messages.push_back(*message);
        // The message of the wanted type is kept in the result before stopping.
        if (message->type == type)
            break;
    }
    return messages;
}

std::vector<Message> Client::ReadFor(int timeoutMs)
{
    std::vector<Message> messages;
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < timeoutMs) {
        // Only a time-out or a closed peer ends the reading early.
        auto message = Next(static_cast<int>(timeoutMs - timer.elapsed()));
        if (!message)
            break;
        messages.push_back(*message);
    }
    return messages;
}

bool Client::WaitClosed(int timeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    while (!m_peerClosed && timer.elapsed() < timeoutMs) {
        // When nothing was read and the peer is still open, the loop goes back to check the time.
        if (!Fill(static_cast<int>(timeoutMs - timer.elapsed())) && !m_peerClosed)
            continue;
        // Answers that still arrive before the close are read and dropped.
        CIdsPacket packet;
        // The frames are parsed only to empty the reader; Reset clears the packet before the next
        // one is read into it.
        while (m_reader.next(packet) == Packet::IdsFrameReader::Result::Packet)
            packet.Reset();
    }
    return m_peerClosed;
}

} // namespace IdsClient
