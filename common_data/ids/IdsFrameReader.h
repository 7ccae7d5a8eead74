// Buffered IDS packet reader for one connection: append what the socket read, then call next()
// until it stops returning packets.
//
//   reader.append(bytes);
//   CIdsPacket packet;
//   while (reader.next(packet) == IdsFrameReader::Result::Packet) dispatch(packet);
//   if (reader.error() != FrameError::None) close the connection;
//
// It never guesses: a packet is handed out only when its check byte has arrived and matches.
// The stream has no marker to resynchronise on, so an error is final: the reader keeps returning
// it, drops everything appended afterwards, and only reset() makes it usable again.
#pragma once

#include "common_data/ids/IdsPacket.h"

#include <QByteArray>

#include <cstdint>

namespace Packet {

enum class FrameError {
    None,
    BadCheckByte,  // the byte after the body differs from the type byte
    BodyTooLarge,  // the announced length is above the reader's limit
    Internal,      // the stream reader was misused or could not allocate
};

class IdsFrameReader {
public:
    enum class Result { Incomplete, Packet, Error };

    // maxBodyLength: announced lengths above it are refused (the default accepts every length a
    // header can carry).
    explicit IdsFrameReader(int maxBodyLength = CIdsPacket::kMaxBodyLength);

    void append(const char* bytes, qsizetype count);
    void append(const QByteArray& bytes) { append(bytes.constData(), bytes.size()); }

    // Incomplete: more bytes are needed. Packet: packet holds the next complete packet. Error:
    // see error(); the packet is left unchanged.
    Result next(CIdsPacket& packet);

    FrameError error() const { return m_error; }
    // The text of the error, for the log ("" without error).
    const std::string& errorText() const { return m_errorText; }
    // Bytes received but not yet handed out as packets.
    qsizetype buffered() const { return m_buffer.size() - m_pos + m_inPacket; }
    // Drops everything, including an error.
    void reset();

private:
    Result fail(FrameError error, std::string text);

    int m_maxBodyLength;
    QByteArray m_buffer;
    qsizetype m_pos = 0;
    CIdsStreamPacket m_stream;
    qsizetype m_inPacket = 0;  // bytes the stream reader holds of the packet under way
    FrameError m_error = FrameError::None;
    std::string m_errorText;
};

} // namespace Packet
