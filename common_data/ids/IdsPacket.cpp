/*
 * Implements the IDS packet: a header of type and little-endian length, a body owned through a
 * unique_ptr to CBodyIdsPacket, and the stream reader's state machine. Allocation failures are
 * turned into PacketException with one of the fixed texts. Write and ToWire lay out type, length,
 * body and check byte. addDataInPacket walks m_state from NothingRead through TypeRead, LengthRead
 * and BodyComplete to Complete, calling ReadSizePacket and ReadCheckBytePacket at their steps, and
 * ResetStream must run before the next packet.
 */
#include "common_data/ids/IdsPacket.h"

#include <algorithm>
#include <cstring>
#include <new>

CHeadIdsPacket::CHeadIdsPacket(const uint8_t* bytes, int count)
{
    if (!bytes || count < 3)
        throw PacketException(PacketException::kBadHead);
    type = bytes[0];
    // Low byte first: wire bytes 34 12 give length 0x1234.
    length = static_cast<uint16_t>(bytes[1] | (bytes[2] << 8));
}

void CBodyIdsPacket::copyMemo(const uint8_t* bytes, int length)
{
    try {
        // Without source bytes the body is cleared and only capacity is reserved, so GetLength()
        // reports 0.
        if (!bytes) {
            m_bytes.clear();
            m_bytes.reserve(length > 0 ? static_cast<size_t>(length) : 0);
            return;
        }
        // A negative length copies nothing and leaves the body empty.
        m_bytes.assign(bytes, bytes + std::max(length, 0));
    } catch (const std::bad_alloc&) {
        throw PacketException(PacketException::kMemoCopy);
    }
}

void CBodyIdsPacket::Append(const uint8_t* bytes, int length)
{
    if (!bytes || length <= 0)
        return;
    try {
        m_bytes.insert(m_bytes.end(), bytes, bytes + length);
    } catch (const std::bad_alloc&) {
        throw PacketException(PacketException::kMemoCopy);
    }
}

CIdsPacket::CIdsPacket(uint8_t type, const uint8_t* bytes, int length)
    : m_head(type, static_cast<uint16_t>(std::clamp(length, 0, kMaxBodyLength)))
{
    std::unique_ptr<CBodyIdsPacket> body;
    try {
        body = std::make_unique<CBodyIdsPacket>();
    } catch (const std::bad_alloc&) {
        throw PacketException(PacketException::kMemoPacket);
    }
    // For length 0 or less the body stays allocated but empty, so HasBody() is true.
    if (length > 0)
        body->copyMemo(bytes, length);
    m_body = std::move(body);
}

CIdsPacket::CIdsPacket(uint8_t type, const QByteArray& body)
    : CIdsPacket(type, reinterpret_cast<const uint8_t*>(body.constData()), static_cast<int>(body.size()))
{
}

CIdsPacket::CIdsPacket(uint8_t type, int length)
    : m_head(type, static_cast<uint16_t>(std::clamp(length, 0, kMaxBodyLength)))
{
    try {
        m_body = std::make_unique<CBodyIdsPacket>();
    } catch (const std::bad_alloc&) {
        throw PacketException(PacketException::kMemoPacket);
    }
}

CIdsPacket::CIdsPacket(const CIdsPacket& other) : m_head(other.m_head)
{
    // A packet without a body copies to one without a body; otherwise the copy gets its own bytes.
    if (other.m_body) {
        m_body = std::make_unique<CBodyIdsPacket>();
        m_body->copyMemo(other.m_body->GetData(), other.m_body->GetLength());
    }
}

CIdsPacket& CIdsPacket::operator=(const CIdsPacket& other)
{
    if (this != &other) {
        // The copy is built first, so a throw while copying leaves this packet unchanged.
        CIdsPacket copy(other);
        m_head = copy.m_head;
        m_body = std::move(copy.m_body);
    }
    return *this;
}

void CIdsPacket::Reset()
{
    m_head = CHeadIdsPacket();
    m_body.reset();
}

QByteArray CIdsPacket::BodyBytes() const
{
    return QByteArray(reinterpret_cast<const char*>(GetBody()), GetBodyLength());
}

int CIdsPacket::Write(uint8_t* out, int& size)
{
    if (!out || size <= 0)
        return 1;
    const int bodyLength = GetBodyLength();
    // A body the 16-bit length cannot announce is never written.
    if (bodyLength > kMaxBodyLength || size < bodyLength + kFrameOverhead)
        return 2;
    size = bodyLength + kFrameOverhead;
    // The header is set to the real body length, which is why Write is not const.
    m_head.length = static_cast<uint16_t>(bodyLength);
    out[0] = m_head.type;
    out[1] = static_cast<uint8_t>(bodyLength & 0xFF);
    out[2] = static_cast<uint8_t>(bodyLength >> 8);
    if (bodyLength > 0)
        std::memcpy(out + 3, GetBody(), static_cast<size_t>(bodyLength));
    out[3 + bodyLength] = m_head.type;
    return 0;
}

QByteArray CIdsPacket::ToWire() const
{
    // Writes into a copy because Write changes the header.
    CIdsPacket copy(*this);
    QByteArray out(copy.GetWireSize(), '\0');
    int size = static_cast<int>(out.size());
    if (copy.Write(reinterpret_cast<uint8_t*>(out.data()), size) != 0)
        return {};
    return out;
}

int CIdsPacket::ReadSizePacket(const uint8_t* bytes, int count)
{
    if (count < 2)
        return 0;
    m_head.length = static_cast<uint16_t>(bytes[0] | (bytes[1] << 8));
    // Any earlier body is dropped and replaced by an empty one that LengthRead fills.
    m_body.reset();
    try {
        m_body = std::make_unique<CBodyIdsPacket>();
    } catch (const std::bad_alloc&) {
        throw PacketException(PacketException::kMemoReadSize);
    }
    return 2;
}

int CIdsStreamPacket::ReadCheckBytePacket(const uint8_t* bytes, int count)
{
    (void)count;
    // addDataInPacket calls this only with at least one byte left, so count is not needed.
    if (bytes[0] != m_head.type)
        throw PacketException(PacketException::kCheckByte);
    return 1;
}

void CIdsStreamPacket::ResetStream()
{
    Reset();
    m_state = NothingRead;
}

int CIdsStreamPacket::addDataInPacket(const uint8_t* bytes, int count, int& consumed)
{
    consumed = 0;
    if (!bytes || count <= 0)
        return -1;

    int remaining = count;
    const uint8_t* p = bytes;
    // Example: 07 02 00 AA BB 07 goes type 07, length 2, body AA BB, then check byte 07 matching
    // the type; the state reaches Complete and 0 is returned with consumed 6.
    for (;;) {
        int taken = 0;
        bool needMore = false;
        switch (m_state) {
        case NothingRead:
            m_head.type = p[0];
            taken = 1;
            break;
        case TypeRead:
            taken = ReadSizePacket(p, remaining);
            needMore = (taken == 0);
            break;
        case LengthRead:
            // A zero length takes nothing and moves straight to BodyComplete, so the next byte is
            // the check byte.
            if (m_head.length != 0) {
                if (!m_body)
                    return -1;
                const int held = m_body->GetLength();
                // Takes only what is missing, so bytes of a following packet stay unconsumed:
                // length 5 with 3 held and 10 offered takes 2.
                taken = std::min(static_cast<int>(m_head.length) - held, remaining);
                m_body->Append(p, taken);
                needMore = m_body->GetLength() < m_head.length;
            }
            break;
        case BodyComplete:
            if (!m_body)
                return -1;
            taken = ReadCheckBytePacket(p, remaining);
            break;
        default:
            // Bytes offered after completion: the caller has not reset the reader.
            throw PacketException(PacketException::kCritical);
        }
        consumed += taken;
        p += taken;
        remaining -= taken;

        if (needMore)
            return consumed > 0 ? 1 : -1;
        ++m_state;
        if (m_state == Complete)
            return 0;
        // Out of bytes at a state boundary: the state is kept and the next call continues there.
        if (remaining == 0)
            return 1;
    }
}
