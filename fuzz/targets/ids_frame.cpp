// The IDS frame reader on arbitrary bytes. The first byte chooses the size of the reads and the
// body limit; the rest is the stream. Every packet handed out must write back to the bytes it
// came from.
#include "fuzz.h"

#include "common_data/ids/IdsFrameReader.h"
#include "common_data/ids/IdsXml.h"

#include <cstdlib>
#include <stdexcept>

FUZZ_TARGET(ids_frame)
{
    if (!data || size == 0)
        return;
    const size_t step = (data[0] >> 1) + 1;
    Packet::IdsFrameReader reader(data[0] & 1 ? 1024 : CIdsPacket::kMaxBodyLength);
    const char* stream = reinterpret_cast<const char*>(data + 1);
    const size_t length = size - 1;

    QByteArray handedOut;
    for (size_t offset = 0; offset < length; offset += step) {
        reader.append(stream + offset, static_cast<qsizetype>(std::min(step, length - offset)));
        CIdsPacket packet;
        while (reader.next(packet) == Packet::IdsFrameReader::Result::Packet) {
            const QByteArray wire = packet.ToWire();
            if (wire.size() != packet.GetWireSize())
                std::abort();
            handedOut += wire;
            if (packet.GetType() == 216) {
                try {
                    CTerminalXmlReceived::Parse(packet);
                } catch (const std::runtime_error&) {
                }
            }
        }
    }
    // What came out is exactly a prefix of what went in.
    if (QByteArray::fromRawData(stream, static_cast<qsizetype>(length)).left(handedOut.size()) != handedOut)
        std::abort();
}
