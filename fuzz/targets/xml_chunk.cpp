// The XML chunk decoder and the per-connection reassembly on arbitrary packet bodies. The input
// is a sequence of records: one byte connection (high bit: close it first), a 16-bit little-endian
// length and that many body bytes. The input is also sent through the answer encoder and must
// come back as the text it was.
#include "fuzz.h"

#include "common_data/ids/IdsXml.h"

#include <cstdlib>
#include <stdexcept>

FUZZ_TARGET(xml_chunk)
{
    if (!data)
        return;
    const Packet::ScramblerKey key = Packet::ScramblerKey::defaultKey();
    Packet::XmlRequestAssembler assembler(key, 256 * 1024);

    size_t pos = 0;
    while (pos + 3 <= size) {
        const uint8_t connection = data[pos];
        const size_t n = std::min<size_t>(data[pos + 1] | (data[pos + 2] << 8), size - pos - 3);
        pos += 3;
        if (connection & 0x80)
            assembler.ConnectionClosed(connection & 0x7F);
        try {
            const CIdsPacket packet(216, data + pos, static_cast<int>(n));
            const auto result = assembler.Feed(connection & 0x7F, packet);
            if (result.status == Packet::XmlRequestAssembler::Status::Complete && !result.request->IsComplete())
                std::abort();
        } catch (const std::runtime_error&) {
        }
        pos += n;
    }

    // Encode the input as a UTF-16 text and decode it again.
    QString text;
    for (size_t i = 0; i + 1 < size; i += 2)
        text.append(QChar(static_cast<char16_t>(data[i] | (data[i + 1] << 8))));
    Packet::XmlRequestAssembler decoder(key, 1024 * 1024);
    Packet::XmlRequestAssembler::Result result;
    for (const auto& chunk : Packet::EncodeXmlAnswer(text, 1, 2, size & 1, false, key, 1 + size % 97))
        result = decoder.Feed(0, Packet::MakeXmlChunkPacket(chunk));
    if (!text.isEmpty()) {
        if (result.status != Packet::XmlRequestAssembler::Status::Complete)
            std::abort();
        // A scrambled text reads up to its first 0 unit.
        const qsizetype zero = text.indexOf(QChar(0));
        const QString expected = (size & 1) && zero >= 0 ? text.left(zero) : text;
        if (result.request->GetText() != expected)
            std::abort();
    }
}
