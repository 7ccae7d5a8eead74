// The terminal's side of the game-mode protocol, for tests and the idsclient tool: a blocking TCP
// client that sends IDS requests and reads the server's answers, with XML documents reassembled
// and decoded.
#pragma once

#include "common_data/ids/IdsFrameReader.h"
#include "common_data/ids/IdsPacket.h"
#include "common_data/ids/IdsXml.h"
#include "common_data/ids/TextScrambler.h"

#include <QByteArray>
#include <QString>

#include <optional>
#include <vector>

namespace IdsClient {

// One answer: a packet, or for type 216 a whole XML document.
struct Message {
    uint8_t type = 0;
    QByteArray body;       // the packet body (the last chunk's for a document)
    uint32_t kind = 0;     // 216: the document's kind
    uint32_t messageId = 0;
    QString xml;           // 216: the decoded document text; 215: the descrambled settings text
};

// The 43-byte deal request of packets 174, 175 and 176.
QByteArray positionRequestBody(uint8_t instrumentId, float lot, float price, double takeProfit, double stopLoss,
                               double commission = 0, double operationDate = 0, uint8_t lastByte = 0);
// The 22-byte report request of packet 200.
QByteArray reportRequestBody(int32_t id, double from, double to, uint8_t option20 = 0, uint8_t option21 = 0);
// A request document as the terminal writes it: root "P" with the values as attributes.
QString requestDocument(const std::vector<std::pair<QString, QString>>& values);

// The key of a module settings document: the first "ScramblerKey" value anywhere in it; the
// default key when there is none. *error is set for a file that cannot be read or an invalid key.
Packet::ScramblerKey keyFromSettingsFile(const QString& path, QString* error = nullptr);

// One line that names the message and shows its fields.
QString describe(const Message& message);

class Client {
public:
    explicit Client(const Packet::ScramblerKey& key);
    ~Client();
    Client(const Client&) = delete;
    Client& operator=(const Client&) = delete;

    bool Connect(const QString& host, int port, int timeoutMs = 3000);
    void Close();
    bool IsConnected() const { return m_fd != -1; }

    bool SendRaw(const QByteArray& bytes);
    bool SendPacket(uint8_t type, const QByteArray& body);
    // Requests.
    bool Authorize(const QString& login, const QString& password, uint8_t type = 141);
    // The authorisation with its whole text as given ("login password").
    bool AuthorizeText(const QByteArray& text, uint8_t type = 141);
    bool GetPrice(uint8_t instrumentId);
    bool ChangeDeposit(float value);
    bool ChangeQuoteType(int32_t word, int16_t quoteType, int16_t marketRange);
    bool Report(int32_t id, double from, double to, uint8_t option20 = 0, uint8_t option21 = 0);
    // An XML request in chunks: UTF-16LE, scrambled unless told otherwise.
    bool SendXml(uint32_t kind, uint32_t messageId, const QString& text, bool scramble = true);

    // The next answer within the time; nothing on time-out or when the server closed.
    std::optional<Message> Next(int timeoutMs = 2000);
    // Answers until one of the type arrives (included), the time passes or the server closes.
    std::vector<Message> ReadUntil(uint8_t type, int timeoutMs = 3000);
    // Every answer that arrives within the time.
    std::vector<Message> ReadFor(int timeoutMs);
    // Reads what has arrived, without waiting; false when nothing was read (or the peer closed).
    bool ReadAvailable() { return Fill(0); }
    // Bytes sent and received on the connection so far.
    uint64_t BytesOut() const { return m_bytesOut; }
    uint64_t BytesIn() const { return m_bytesIn; }
    // The socket, for callers that wait on several clients at once (-1 when not connected).
    int Descriptor() const { return m_fd; }
    // True once the server closed the connection.
    bool PeerClosed() const { return m_peerClosed; }
    // Waits for the server to close the connection.
    bool WaitClosed(int timeoutMs = 3000);

private:
    bool Fill(int timeoutMs);

    Packet::ScramblerKey m_key;
    int m_fd = -1;
    bool m_peerClosed = false;
    uint64_t m_bytesOut = 0;
    uint64_t m_bytesIn = 0;
    Packet::IdsFrameReader m_reader;
    Packet::XmlRequestAssembler m_documents;
};

} // namespace IdsClient
