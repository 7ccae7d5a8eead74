/*
 * Reads and writes the chunks of the type-216 XML channel, and joins each connection's request
 * chunks into one decoded document. Parse checks a body against its 15-byte header, and ToBody
 * writes the same layout back. XmlRequestAssembler keeps one slot per connection. Each slot holds
 * an IdsXml, which collects chunks with the same message id, flags and kind, then descrambles and
 * decodes the joined payload once the chunk marked last arrives. Answers go the other way:
 * EncodeXmlAnswer encodes the text as UTF-16LE, scrambles it as one sequence and cuts it into
 * even-sized pieces, which MakeXmlChunkPacket wraps into packets.
 */
#include "common_data/ids/IdsXml.h"

#include "common_data/ids/ByteWriter.h"
#include "common_data/ids/IdsPacketTypes.h"

#include "common_data/settings/Settings.h"

#include <algorithm>
#include <stdexcept>

CTerminalXmlReceived CTerminalXmlReceived::Parse(const CIdsPacket& packet)
{
    if (!packet.HasBody())
        throw std::runtime_error(kParseError);
    return Parse(packet.GetBody(), packet.GetBodyLength());
}

CTerminalXmlReceived CTerminalXmlReceived::Parse(const uint8_t* body, int length)
{
    // The length is checked first because the header fields below are read at offsets 0 to 14.
    if (!body || length < kHeaderSize)
        throw std::runtime_error(kParseError);
    CTerminalXmlReceived chunk;
    chunk.messageId = Packet::readLE<uint32_t>(body);
    chunk.flags = Packet::readLE<uint32_t>(body + 4);
    chunk.kind = Packet::readLE<uint32_t>(body + 8);
    // Only the byte value 1 marks the last chunk; any other value, 2 included, reads as not last.
    chunk.last = body[12] == 1;
    const int n = Packet::readLE<uint16_t>(body + 13);
    // The body must match exactly: with n = 100, a 115-byte body passes, while a 114-byte or
    // 116-byte body throws, so trailing bytes are rejected too.
    if (length != n + kHeaderSize)
        throw std::runtime_error(kParseError);
    chunk.payload = QByteArray(reinterpret_cast<const char*>(body + kHeaderSize), n);
    return chunk;
}

QByteArray CTerminalXmlReceived::ToBody() const
{
    Packet::ByteWriter w(kHeaderSize + payload.size());
    // The writes follow the header layout in order: offsets 0, 4, 8, 12, 13, then the payload at
    // 15.
    w.u32(messageId).u32(flags).u32(kind).u8(last ? 1 : 0).u16(static_cast<uint16_t>(payload.size())).bytes(payload);
    return w.data();
}

namespace Packet {

namespace {

// Decodes whole 16-bit little-endian units only, so an odd trailing byte is ignored. Each unit
// becomes one QChar, so a surrogate pair passes through as two units. With stopAtZero the text
// ends at the first zero unit; RebuildText sets it only for scrambled documents.
QString fromUtf16Le(const QByteArray& bytes, bool stopAtZero)
{
    QString text;
    const qsizetype units = bytes.size() / 2;
    text.reserve(units);
    const auto* p = reinterpret_cast<const uint8_t*>(bytes.constData());
    for (qsizetype i = 0; i < units; ++i) {
        const char16_t unit = readLE<uint16_t>(p + 2 * i);
        if (stopAtZero && unit == 0)
            break;
        text.append(QChar(unit));
    }
    return text;
}

} // namespace

// Counts the '=' signs outside quotes in each tag and keeps the largest count. For example, <a
// x="1" y='b=c'> counts 2. Text between tags is skipped up to the next '<', and a tag left open at
// the end of the text still has its count recorded.
int MostAttributesPerElement(const QString& text)
{
    int most = 0;
    const qsizetype n = text.size();
    qsizetype i = 0;
    while (i < n) {
        if (text[i] != QLatin1Char('<')) {
            ++i;
            continue;
        }
        // Comments, declarations, processing instructions and end tags hold no attributes.
        if (i + 1 < n && (text[i + 1] == QLatin1Char('!') || text[i + 1] == QLatin1Char('?')
                          || text[i + 1] == QLatin1Char('/'))) {
            // A comment ends at "-->" rather than at the first '>', because a '>' may occur inside
            // a comment; an unterminated one ends the scan with the count so far.
            const bool comment = text.mid(i, 4) == QLatin1String("<!--");
            const qsizetype end = comment ? text.indexOf(QLatin1String("-->"), i + 4) : text.indexOf(QLatin1Char('>'), i + 1);
            if (end < 0)
                break;
            i = end + 1;
            continue;
        }
        int count = 0;
        QChar quote;
        for (++i; i < n; ++i) {
            const QChar c = text[i];
            if (!quote.isNull()) {
                if (c == quote)
                    quote = QChar();
            } else if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
                quote = c;
            } else if (c == QLatin1Char('=')) {
                ++count;
            } else if (c == QLatin1Char('>')) {
                // Steps past the '>' so the outer loop resumes after this tag.
                ++i;
                break;
            }
        }
        most = std::max(most, count);
    }
    return most;
}

IdsXml::IdsXml(const ScramblerKey& key, CTerminalXmlReceived first) : m_key(key)
{
    // m_key is set in the initializer list before Append, because a single chunk marked last is
    // decoded at once and RebuildText needs the key.
    Append(std::move(first));
}

bool IdsXml::Accepts(const CTerminalXmlReceived& chunk) const
{
    // Compares only with the latest chunk; Append itself does not call this, so the assembler
    // checks it before every Append.
    return m_chunks.empty() || m_chunks.back().SameRequest(chunk);
}

bool IdsXml::Append(CTerminalXmlReceived chunk)
{
    // A chunk after the last-marked one is refused, so the decoded text never changes once it is
    // complete.
    if (IsComplete())
        return false;
    // This running total drives the assembler's size limit and the reserve in RebuildText.
    m_payloadSize += chunk.payload.size();
    m_chunks.push_back(std::move(chunk));
    // Returns at once until the last chunk is in, so the text is decoded a single time.
    RebuildText();
    return true;
}

Common::CSettingsIO& IdsXml::GetDocument()
{
    if (!m_document) {
        // Built lazily and only once. A document that is still incomplete has empty text, so it
        // yields a document without values.
        m_document = std::make_shared<Common::CSettingsIO>(Common::CSettings::DoNotCreate, QStringLiteral("File"));
        if (!m_text.isEmpty())
            m_document->ParseString(m_text);
    }
    return *m_document;
}

void IdsXml::RebuildText()
{
    if (!IsComplete())
        return;
    // The flags of the last chunk stand for all chunks, since the assembler only appends chunks
    // whose flags match.
    const uint32_t flags = m_chunks.back().flags;
    const bool utf16 = flags & CTerminalXmlReceived::kFlagUtf16;
    const bool scrambled = flags & CTerminalXmlReceived::kFlagScrambled;

    // Every chunk of a request has the same flags, so the payloads are joined as bytes and decoded
    // once: a UTF-16 unit or a multi-byte character cut between two chunks survives, and so do the
    // scrambled bytes, which only make sense as one sequence.
    QByteArray raw;
    raw.reserve(m_payloadSize);
    for (const auto& c : m_chunks)
        raw.append(c.payload);
    if (utf16)
        raw.truncate(raw.size() & ~qsizetype(1));

    if (utf16) {
        // Descrambling comes first because the scrambler reverses the byte order of the whole
        // sequence; decoding then stops at a zero unit only for scrambled text.
        m_text = fromUtf16Le(scrambled ? descramble(m_key, raw) : raw, scrambled);
        return;
    }
    // 8-bit text is descrambled before it is decoded: the scrambled bytes are not text.
    if (scrambled) {
        raw = descramble(m_key, raw);
        // The 8-bit text is cut at its first zero byte, as descrambleString does.
        const qsizetype zero = raw.indexOf('\0');
        if (zero >= 0)
            raw.truncate(zero);
    }
    // fromLocal8Bit uses the system's local 8-bit encoding.
    m_text = QString::fromLocal8Bit(raw);
}

// A negative limit becomes 0. With a limit of 0, any chunk with a non-empty payload is TooLarge,
// but empty payloads still pass because 0 + 0 is not above 0.
XmlRequestAssembler::XmlRequestAssembler(const ScramblerKey& key, qsizetype maxRequestSize)
    : m_key(key), m_maxRequestSize(std::max<qsizetype>(maxRequestSize, 0))
{
}

XmlRequestAssembler::Result XmlRequestAssembler::Feed(ConnectionKey connection, const CIdsPacket& packet)
{
    return Feed(connection, CTerminalXmlReceived::Parse(packet));
}

XmlRequestAssembler::Result XmlRequestAssembler::Feed(ConnectionKey connection, CTerminalXmlReceived chunk)
{
    auto it = m_slots.find(connection);

    // The rest of a request that passed the limit is skipped up to its last chunk.
    if (it != m_slots.end() && !it->second.request) {
        if (it->second.skipped.SameRequest(chunk) && chunk.last)
            m_slots.erase(it);
        return {Status::Dropped, nullptr};
    }
    // A chunk of another request is dropped, and the partial request stays held.
    if (it != m_slots.end() && !it->second.request->Accepts(chunk))
        return {Status::Dropped, nullptr};

    const qsizetype held = it != m_slots.end() ? it->second.request->GetPayloadSize() : 0;
    // The check covers the whole request, and reaching the limit exactly is allowed. With the
    // default limit of 1,048,576, held 1,000,000 plus a 60,000-byte chunk gives 1,060,000, which
    // is TooLarge.
    if (held + chunk.payload.size() > m_maxRequestSize) {
        // An oversize last chunk ends the request here; otherwise the slot switches to skipping.
        if (chunk.last) {
            if (it != m_slots.end())
                m_slots.erase(it);
        } else {
            // operator[] creates the slot when the first chunk alone is too large. Only the
            // chunk's header is kept, with its payload cleared.
            Slot& slot = m_slots[connection];
            slot.request.reset();
            chunk.payload.clear();
            slot.skipped = std::move(chunk);
        }
        return {Status::TooLarge, nullptr};
    }

    if (it == m_slots.end())
        it = m_slots.emplace(connection, Slot {std::make_shared<IdsXml>(m_key), {}}).first;
    if (!it->second.request->Append(std::move(chunk)))
        return {Status::Dropped, nullptr};
    if (!it->second.request->IsComplete())
        return {Status::Pending, nullptr};

    // The request is moved out before the slot is erased, so HasPartial is false afterwards and
    // the caller gets the document.
    Result done {Status::Complete, std::move(it->second.request)};
    m_slots.erase(it);
    return done;
}

void XmlRequestAssembler::ConnectionClosed(ConnectionKey connection)
{
    // Erasing an unknown connection does nothing.
    m_slots.erase(connection);
}

std::vector<CTerminalXmlReceived> EncodeXmlAnswer(const QString& text, uint32_t messageId, uint32_t kind,
                                                  bool scrambleOn, bool secondFlag, const ScramblerKey& key,
                                                  int pieceSize)
{
    // Forces an even piece size between 2 and kXmlPieceSize: 7 becomes 6, 0 becomes 2, and 100000
    // becomes 64980.
    pieceSize = std::clamp(pieceSize & ~1, 2, kXmlPieceSize);
    ByteWriter w(text.size() * 2);
    w.utf16(text);
    // The text is scrambled as one sequence, so a receiver must join all pieces before
    // descrambling, as RebuildText does.
    const QByteArray payload = scrambleOn ? scramble(key, w.data()) : w.data();

    const uint32_t flags = CTerminalXmlReceived::kFlagUtf16 | (secondFlag ? CTerminalXmlReceived::kFlagSecond : 0)
        | (scrambleOn ? CTerminalXmlReceived::kFlagScrambled : 0);
    std::vector<CTerminalXmlReceived> chunks;
    chunks.reserve(static_cast<size_t>(payload.size() / pieceSize + 1));
    // An empty text never enters this loop and gives no chunk.
    for (qsizetype offset = 0; offset < payload.size(); offset += pieceSize) {
        CTerminalXmlReceived chunk;
        chunk.messageId = messageId;
        chunk.flags = flags;
        chunk.kind = kind;
        chunk.payload = payload.mid(offset, pieceSize);
        // For example, a 10-byte payload with piece size 4 gives chunks at offsets 0, 4 and 8 with
        // sizes 4, 4 and 2; only the chunk at 8 is last, since 8 + 4 >= 10.
        chunk.last = offset + pieceSize >= payload.size();
        chunks.push_back(std::move(chunk));
    }
    return chunks;
}

CIdsPacket MakeXmlChunkPacket(const CTerminalXmlReceived& chunk)
{
    return CIdsPacket(idsType(IdsPacketType::XmlChunk), chunk.ToBody());
}

std::vector<CIdsPacket> MakeXmlAnswerPackets(const QString& text, uint32_t messageId, uint32_t kind,
                                             const ScramblerKey& key)
{
    std::vector<CIdsPacket> packets;
    // Answers are scrambled, with the second flag off and the default piece size.
    for (const auto& chunk : EncodeXmlAnswer(text, messageId, kind, true, false, key))
        packets.push_back(MakeXmlChunkPacket(chunk));
    return packets;
}

} // namespace Packet
