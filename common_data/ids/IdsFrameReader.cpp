/*
 * Buffers socket bytes and feeds them to a CIdsStreamPacket, handing out at most one complete
 * packet per next() call. append() grows m_buffer, and next() offers the bytes from m_pos on, then
 * advances m_pos by what the stream took. m_inPacket counts the bytes the stream holds of an
 * unfinished packet. Every failure goes through fail(), which clears all state and sets the error,
 * so append() and next() do nothing until reset().
 */
#include "common_data/ids/IdsFrameReader.h"

#include <algorithm>
#include <climits>

namespace Packet {

IdsFrameReader::IdsFrameReader(int maxBodyLength)
    : m_maxBodyLength(std::clamp(maxBodyLength, 0, CIdsPacket::kMaxBodyLength))
{
}

void IdsFrameReader::append(const char* bytes, qsizetype count)
{
    if (m_error != FrameError::None || !bytes || count <= 0)
        return;
    // Drop what was handed out already before the buffer grows.
    if (m_pos > 0 && (m_pos == m_buffer.size() || m_pos >= 4096)) {
        m_buffer.remove(0, m_pos);
        m_pos = 0;
    }
    m_buffer.append(bytes, count);
}

void IdsFrameReader::reset()
{
    m_buffer.clear();
    m_pos = 0;
    m_stream.ResetStream();
    m_inPacket = 0;
    m_error = FrameError::None;
    m_errorText.clear();
}

IdsFrameReader::Result IdsFrameReader::fail(FrameError error, std::string text)
{
    m_error = error;
    m_errorText = std::move(text);
    m_buffer.clear();
    m_pos = 0;
    m_stream.ResetStream();
    m_inPacket = 0;
    return Result::Error;
}

IdsFrameReader::Result IdsFrameReader::next(CIdsPacket& packet)
{
    if (m_error != FrameError::None)
        return Result::Error;

    // Example: with 07 05 buffered, the first pass takes the type byte and returns 1 with consumed
    // 1 of 2; the second pass offers 05 alone, the stream takes nothing, and next() returns
    // Incomplete with m_pos on 05.
    for (;;) {
        const qsizetype available = m_buffer.size() - m_pos;
        if (available <= 0)
            return Result::Incomplete;
        // The stream reader counts in int, so a larger backlog is offered in INT_MAX pieces across
        // passes.
        const int offered = static_cast<int>(std::min<qsizetype>(available, INT_MAX));
        int consumed = 0;
        int result = -1;
        try {
            result = m_stream.addDataInPacket(reinterpret_cast<const uint8_t*>(m_buffer.constData() + m_pos),
                                              offered, consumed);
        } catch (const PacketException& e) {
            // Only the check-byte text maps to BadCheckByte; the critical and memory texts become
            // Internal.
            const FrameError kind = e.text() == PacketException::kCheckByte ? FrameError::BadCheckByte
                                                                            : FrameError::Internal;
            return fail(kind, e.text());
        }
        m_pos += consumed;
        m_inPacket += consumed;

        // Checked after each feed once the length is known. Body bytes from the same feed may
        // already be stored, but fail() discards them.
        if (m_stream.GetState() >= CIdsStreamPacket::LengthRead && m_stream.GetHeaderLength() > m_maxBodyLength)
            return fail(FrameError::BodyTooLarge, "IDS packet body of " + std::to_string(m_stream.GetHeaderLength())
                                                      + " bytes is above the limit of "
                                                      + std::to_string(m_maxBodyLength));

        if (result == 0) {
            // Moves out only the CIdsPacket part; ResetStream() then readies the stream, whose
            // body is gone, for the next packet.
            packet = std::move(static_cast<CIdsPacket&>(m_stream));
            m_stream.ResetStream();
            m_inPacket = 0;
            if (m_pos == m_buffer.size()) {
                m_buffer.clear();
                m_pos = 0;
            }
            return Result::Packet;
        }
        // The reader takes the two length bytes only together; it keeps what it could not take.
        if (result == -1 || consumed == 0)
            return Result::Incomplete;
        // result 1 with every offered byte taken: wait for the next read.
        if (consumed == offered)
            return Result::Incomplete;
    }
}

} // namespace Packet
