// The XML channel: documents travel in both directions as type-216 packets whose body is one
// chunk, a 15-byte header and a piece of the document's text:
//
//   0  uint32 message id (kNoMessageId in answers that answer no request)
//   4  uint32 flags: 1 UTF-16LE payload (else 8-bit local text), 2 unused by the server,
//                    4 the document text is scrambled
//   8  uint32 kind (XmlKind)
//   12 uint8  1 on the last chunk of a document, else 0
//   13 uint16 payload length n
//   15 n      payload
//
// Requests are reassembled per connection by XmlRequestAssembler (one connection never blocks
// another); answers are cut into chunks by EncodeXmlAnswer. Nothing here locks: the assembler
// belongs to the socket thread, the encoder is a pure function.
#pragma once

#include "common_data/ids/IdsPacket.h"
#include "common_data/ids/TextScrambler.h"

#include <QByteArray>
#include <QString>

namespace Common {
class CSettingsIO;
}

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

// One chunk as read from a packet body, or built for an answer.
struct CTerminalXmlReceived {
    static constexpr int kHeaderSize = 15;
    static constexpr uint32_t kFlagUtf16 = 1;
    static constexpr uint32_t kFlagSecond = 2;
    static constexpr uint32_t kFlagScrambled = 4;
    static constexpr const char* kParseError = "Error parsing CTerminalXmlReceived.";

    uint32_t messageId = 0;
    uint32_t flags = 0;
    uint32_t kind = 0;
    bool last = false;
    QByteArray payload;

    // Reads a chunk from a packet body. A missing body, or a body that is not exactly the
    // stated payload length + 15 bytes, raises std::runtime_error with kParseError.
    static CTerminalXmlReceived Parse(const CIdsPacket& packet);
    static CTerminalXmlReceived Parse(const uint8_t* body, int length);

    // The header and payload as a packet body.
    QByteArray ToBody() const;
    bool SameRequest(const CTerminalXmlReceived& other) const
    {
        return messageId == other.messageId && flags == other.flags && kind == other.kind;
    }
};

namespace Packet {

inline constexpr uint32_t kNoMessageId = 0xFFFFFFFFu;
// Largest payload of one chunk: 65,000 bytes of send buffer less 4 of framing and 15 of header.
inline constexpr int kXmlMaxPiecePayload = 64981;
// The piece size of answers: the largest even size within the limit, so that no UTF-16 unit is
// cut between two chunks (a reader may decode each chunk on its own).
inline constexpr int kXmlPieceSize = kXmlMaxPiecePayload & ~1;

// The most attributes any one element of an XML text carries, counted without parsing it (a
// linear scan: quoted values, comments, processing instructions and declarations are skipped).
int MostAttributesPerElement(const QString& text);

// A document being reassembled from its chunks.
class IdsXml {
public:
    explicit IdsXml(const ScramblerKey& key) : m_key(key) {}
    IdsXml(const ScramblerKey& key, CTerminalXmlReceived first);

    // True when no chunk is held, or the chunk has the message id, flags and kind of the last one.
    bool Accepts(const CTerminalXmlReceived& chunk) const;
    // False when the document is complete already; otherwise keeps the chunk (and decodes the
    // text once the last chunk is in).
    bool Append(CTerminalXmlReceived chunk);
    bool IsComplete() const { return !m_chunks.empty() && m_chunks.back().last; }

    uint32_t GetKind() const { return m_chunks.empty() ? 0 : m_chunks.back().kind; }
    uint32_t GetMessageId() const { return m_chunks.empty() ? 0 : m_chunks.back().messageId; }
    uint32_t GetFlags() const { return m_chunks.empty() ? 0 : m_chunks.back().flags; }
    // The decoded (and descrambled) document text; empty until complete.
    const QString& GetText() const { return m_text; }
    int GetChunkCount() const { return static_cast<int>(m_chunks.size()); }
    qsizetype GetPayloadSize() const { return m_payloadSize; }
    // The settings document of the decoded text, made on first use (root "File", creating
    // nothing); a text that does not parse leaves a document without values. Not thread-safe: one
    // thread builds the request's query from it.
    Common::CSettingsIO& GetDocument();

private:
    void RebuildText();
    std::shared_ptr<Common::CSettingsIO> m_document;

    ScramblerKey m_key;
    std::vector<CTerminalXmlReceived> m_chunks;
    qsizetype m_payloadSize = 0;
    QString m_text;
};

// Reassembles the XML requests of every connection, each on its own. Not thread-safe: the socket
// thread owns it.
class XmlRequestAssembler {
public:
    using ConnectionKey = quintptr;
    static constexpr qsizetype kDefaultMaxRequestSize = 1024 * 1024;

    enum class Status {
        Pending,   // the chunk was kept; the request waits for more
        Complete,  // request holds the finished document, taken out of the connection's slot
        Dropped,   // the chunk belongs to no request the connection is assembling
        TooLarge,  // the request passed the size limit and was dropped with its later chunks
    };
    struct Result {
        Status status = Status::Pending;
        std::shared_ptr<IdsXml> request;
    };

    explicit XmlRequestAssembler(const ScramblerKey& key, qsizetype maxRequestSize = kDefaultMaxRequestSize);

    // Parses a type-216 packet and feeds its chunk; an invalid chunk raises std::runtime_error
    // (CTerminalXmlReceived::kParseError) and changes nothing.
    Result Feed(ConnectionKey connection, const CIdsPacket& packet);
    Result Feed(ConnectionKey connection, CTerminalXmlReceived chunk);
    // Drops the connection's partial request.
    void ConnectionClosed(ConnectionKey connection);

    bool HasPartial(ConnectionKey connection) const { return m_slots.count(connection) != 0; }
    // Payload bytes kept of the connection's unfinished request.
    qsizetype HeldBytes(ConnectionKey connection) const
    {
        const auto it = m_slots.find(connection);
        return it != m_slots.end() && it->second.request ? it->second.request->GetPayloadSize() : 0;
    }
    size_t PartialCount() const { return m_slots.size(); }
    qsizetype MaxRequestSize() const { return m_maxRequestSize; }

private:
    struct Slot {
        std::shared_ptr<IdsXml> request;  // null while the rest of a too large request is skipped
        CTerminalXmlReceived skipped;     // header of the request being skipped
    };

    ScramblerKey m_key;
    qsizetype m_maxRequestSize;
    std::map<ConnectionKey, Slot> m_slots;
};

// Cuts a document's text into answer chunks: UTF-16LE, scrambled when asked, pieces of pieceSize
// bytes (made even, at most kXmlPieceSize), the last-chunk mark on the last only. An empty text
// gives no chunk.
std::vector<CTerminalXmlReceived> EncodeXmlAnswer(const QString& text, uint32_t messageId, uint32_t kind,
                                                  bool scramble, bool secondFlag, const ScramblerKey& key,
                                                  int pieceSize = kXmlPieceSize);
// The type-216 packet of one chunk.
CIdsPacket MakeXmlChunkPacket(const CTerminalXmlReceived& chunk);
// The packets of an answer as the server sends them: scrambled, second flag off.
std::vector<CIdsPacket> MakeXmlAnswerPackets(const QString& text, uint32_t messageId, uint32_t kind,
                                             const ScramblerKey& key);

} // namespace Packet
