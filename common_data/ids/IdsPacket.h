// The IDS packet: a one-byte type, a 16-bit little-endian body length, the body and a check byte
// equal to the type. A packet occupies body length + 4 bytes on the wire.
//
// CIdsPacket is the packet object every answer builder fills; CIdsStreamPacket rebuilds packets
// from a TCP byte stream one read at a time (Packet::IdsFrameReader wraps it with a buffer).
#pragma once

#include <QByteArray>

#include <cstdint>
#include <exception>
#include <memory>
#include <string>
#include <vector>

// Raised by the packet code; carries one of the fixed texts below.
class PacketException : public std::exception {
public:
    explicit PacketException(std::string text) : m_text(std::move(text)) {}
    const char* what() const noexcept override { return m_text.c_str(); }
    const std::string& text() const noexcept { return m_text; }

    static constexpr const char* kCheckByte = "Error check byte in <ReadCheckBytePacket()>";
    static constexpr const char* kCritical = "Critical Error in <CIdsStreamPacket::addDataInPacket>";
    static constexpr const char* kMemoCopy = "Error memo in <CBodyIdsPacket::copyMemo>";
    static constexpr const char* kMemoPacket = "Error memo in <CIdsPacket::CIdsPacket>";
    static constexpr const char* kMemoReadSize = "Error memo in <CIdsPacket::ReadSizePacket>";
    static constexpr const char* kBadHead = "Struct head packet - bad.<CHeadIdsPacket::CHeadIdsPacket>";

private:
    std::string m_text;
};

#pragma pack(push, 1)
// The first three bytes of a packet.
struct CHeadIdsPacket {
    uint8_t type = 0;
    uint16_t length = 0;

    CHeadIdsPacket() = default;
    CHeadIdsPacket(uint8_t t, uint16_t len) : type(t), length(len) {}
    // Reads type and length from wire bytes; fewer than 3 bytes raise PacketException.
    CHeadIdsPacket(const uint8_t* bytes, int count);
};
#pragma pack(pop)
static_assert(sizeof(CHeadIdsPacket) == 3);

// The bytes of a packet body; owns them.
class CBodyIdsPacket {
public:
    CBodyIdsPacket() = default;

    // Replaces the held bytes by a copy. Without source bytes reserves length zeroed bytes
    // and holds none.
    void copyMemo(const uint8_t* bytes, int length);
    // Adds bytes at the end (nothing for a length of 0 or less).
    void Append(const uint8_t* bytes, int length);

    int GetLength() const { return static_cast<int>(m_bytes.size()); }
    const uint8_t* GetData() const { return m_bytes.empty() ? nullptr : m_bytes.data(); }

private:
    std::vector<uint8_t> m_bytes;
};

class CIdsPacket {
public:
    // The most a body can announce.
    static constexpr int kMaxBodyLength = 0xFFFF;
    // Framing bytes around a body: type, length and check byte.
    static constexpr int kFrameOverhead = 4;

    CIdsPacket() = default;
    // A packet with a copy of length body bytes (no body bytes when length is 0 or less).
    CIdsPacket(uint8_t type, const uint8_t* bytes, int length);
    CIdsPacket(uint8_t type, const QByteArray& body);
    // A packet with the given type and an empty body.
    CIdsPacket(uint8_t type, int length);
    CIdsPacket(const CIdsPacket& other);
    CIdsPacket& operator=(const CIdsPacket& other);
    CIdsPacket(CIdsPacket&& other) noexcept = default;
    CIdsPacket& operator=(CIdsPacket&& other) noexcept = default;
    virtual ~CIdsPacket() = default;

    // Type 0, length 0, body freed.
    void Reset();

    uint8_t GetType() const { return m_head.type; }
    // The length announced in the header (for a read packet: the length on the wire).
    uint16_t GetHeaderLength() const { return m_head.length; }
    const uint8_t* GetBody() const { return m_body ? m_body->GetData() : nullptr; }
    int GetBodyLength() const { return m_body ? m_body->GetLength() : 0; }
    bool HasBody() const { return m_body != nullptr; }
    int GetWireSize() const { return GetBodyLength() + kFrameOverhead; }
    QByteArray BodyBytes() const;

    // Writes the wire form into out; size is the capacity on entry and the bytes written on
    // success. Returns 0 written, 1 no buffer, 2 the buffer is too small (nothing written).
    int Write(uint8_t* out, int& size);
    // The wire form as bytes; empty when the body is longer than a header can announce.
    QByteArray ToWire() const;

protected:
    CHeadIdsPacket m_head;
    std::unique_ptr<CBodyIdsPacket> m_body;

    // State 1 of the stream reader: reads the two length bytes and attaches an empty body.
    // Returns the bytes taken (0 when fewer than two are offered).
    int ReadSizePacket(const uint8_t* bytes, int count);
};

// Rebuilds one packet from received bytes, fed in reads of any size.
class CIdsStreamPacket : public CIdsPacket {
public:
    enum State { NothingRead = 0, TypeRead = 1, LengthRead = 2, BodyComplete = 3, Complete = 4 };

    // Feeds bytes. Returns 0 the packet is complete (consumed tells how many of the bytes belong
    // to it), 1 every byte was taken and the packet is not complete yet, -1 nothing could be
    // taken. A wrong check byte raises PacketException; so do bytes offered after completion.
    int addDataInPacket(const uint8_t* bytes, int count, int& consumed);

    int GetState() const { return m_state; }
    // Back to an empty reader for the next packet.
    void ResetStream();

private:
    int ReadCheckBytePacket(const uint8_t* bytes, int count);

    int m_state = NothingRead;
};
