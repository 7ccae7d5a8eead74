/*
 * Builds the scrambler key from text or a settings value, and applies the reversible scramble to
 * raw buffers and byte arrays. fromSetting falls back to the default key when the value is empty
 * or invalid. The byte-array and string helpers all go through scrambleText and descrambleText,
 * which write a terminating zero after the n bytes.
 */
#include "common_data/ids/TextScrambler.h"

#include <cstring>

namespace Packet {

namespace {
// The key of a fresh installation; a module setting replaces it.
constexpr char kDefaultKey[] = "Qv7#Tm2!Rk9$Wd4&Lx8*Hn3%";
// Keeps the length check in fromText from failing on the default text, which defaultKey
// dereferences without checking.
static_assert(sizeof(kDefaultKey) - 1 == ScramblerKey::kLength);
} // namespace

ScramblerKey ScramblerKey::defaultKey()
{
    return *fromText(QByteArray(kDefaultKey));
}

std::optional<ScramblerKey> ScramblerKey::fromText(const QByteArray& text)
{
    if (text.size() != kLength)
        return std::nullopt;
    ScramblerKey key;
    for (int i = 0; i < kLength; ++i) {
        const auto c = static_cast<uint8_t>(text[i]);
        if (c < 0x20 || c > 0x7E)
            return std::nullopt;
        key.m_bytes[static_cast<size_t>(i)] = c;
    }
    return key;
}

std::optional<ScramblerKey> ScramblerKey::fromText(const QString& text)
{
    // Characters above 0x7E are rejected before toLatin1, which would otherwise turn characters
    // above 0xFF into a printable '?' that fromText would accept.
    for (QChar c : text)
        if (c.unicode() > 0x7E)
            return std::nullopt;
    return fromText(text.toLatin1());
}

ScramblerKey ScramblerKey::fromSetting(const QString& value, bool* invalid)
{
    if (invalid)
        *invalid = false;
    if (value.isEmpty())
        return defaultKey();
    if (auto key = fromText(value))
        return *key;
    if (invalid)
        *invalid = true;
    return defaultKey();
}

uint8_t* scrambleText(const ScramblerKey& key, const uint8_t* in, int n, uint8_t* out)
{
    if (!out)
        return out;
    if (!in || n < 0)
        n = 0;
    // Output byte j takes input byte n-1-j, negates it modulo 256 and XORs it with key byte j mod
    // 24. For example, with n = 2 and input 0x41 0x42, out[0] is 0xBE XOR key.at(0).
    for (int j = 0; j < n; ++j)
        out[j] = static_cast<uint8_t>((256 - in[n - 1 - j]) & 0xFF) ^ key.at(j);
    // out must hold n + 1 bytes; a null input or a negative n writes only this terminator.
    out[n] = 0;
    return out;
}

uint8_t* descrambleText(const ScramblerKey& key, const uint8_t* in, int n, uint8_t* out)
{
    if (!out)
        return out;
    if (!in || n < 0)
        n = 0;
    for (int i = 0; i < n; ++i) {
        const int p = n - 1 - i;
        // The key is indexed by position p in the scrambled buffer, matching the j used when
        // scrambling, which makes this the exact inverse.
        out[i] = static_cast<uint8_t>((256 - (in[p] ^ key.at(p))) & 0xFF);
    }
    out[n] = 0;
    return out;
}

uint8_t* scrambleString(const ScramblerKey& key, const char* text, uint8_t* out)
{
    const int n = text ? static_cast<int>(std::strlen(text)) : 0;
    return scrambleText(key, reinterpret_cast<const uint8_t*>(text), n, out);
}

QByteArray scramble(const ScramblerKey& key, const QByteArray& bytes)
{
    // One extra byte holds the terminator, which chop then removes so the result keeps the input's
    // length.
    QByteArray out(bytes.size() + 1, '\0');
    scrambleText(key, reinterpret_cast<const uint8_t*>(bytes.constData()), static_cast<int>(bytes.size()),
                 reinterpret_cast<uint8_t*>(out.data()));
    out.chop(1);
    return out;
}

QByteArray descramble(const ScramblerKey& key, const QByteArray& bytes)
{
    QByteArray out(bytes.size() + 1, '\0');
    descrambleText(key, reinterpret_cast<const uint8_t*>(bytes.constData()), static_cast<int>(bytes.size()),
                   reinterpret_cast<uint8_t*>(out.data()));
    out.chop(1);
    return out;
}

QByteArray descrambleString(const ScramblerKey& key, const QByteArray& text)
{
    const QByteArray plain = descramble(key, text);
    // With no zero byte, the whole descrambled array is returned.
    const qsizetype zero = plain.indexOf('\0');
    return zero < 0 ? plain : plain.left(zero);
}

} // namespace Packet
