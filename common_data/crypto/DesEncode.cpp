/*
 * Implements DES on 8-byte blocks from the FIPS 46-3 tables and wraps it in CDesEncode. On
 * encoding, CDesEncode appends an 8-byte trailer that records the plain length, encrypts the
 * buffer block by block, and strips the trailer again on decoding. Precomputed tables merge each
 * S-box with the P permutation and split the initial and final permutations into per-byte lookups,
 * so each round costs eight lookups. A process-wide default key and an 8-character key pad sit
 * behind one mutex, and the default constructor copies that key when the object is built. Hex
 * helpers and desDecryptHexText carry text-form keys and cipher text into the same path.
 */
#include "common_data/crypto/DesEncode.h"

#include <QRandomGenerator>
#include <QTextCodec>

#include <array>
#include <cstring>
#include <limits>
#include <mutex>
#include <new>

namespace {

// Standard tables of FIPS 46-3; bit positions count from 1 at the most significant bit.
const uint8_t kInitialPermutation[64] = {
    58, 50, 42, 34, 26, 18, 10, 2, 60, 52, 44, 36, 28, 20, 12, 4,
    62, 54, 46, 38, 30, 22, 14, 6, 64, 56, 48, 40, 32, 24, 16, 8,
    57, 49, 41, 33, 25, 17, 9,  1, 59, 51, 43, 35, 27, 19, 11, 3,
    61, 53, 45, 37, 29, 21, 13, 5, 63, 55, 47, 39, 31, 23, 15, 7};

const uint8_t kPermutation[32] = {16, 7, 20, 21, 29, 12, 28, 17, 1,  15, 23, 26, 5,  18, 31, 10,
                                  2,  8, 24, 14, 32, 27, 3,  9,  19, 13, 30, 6,  22, 11, 4,  25};

const uint8_t kPermutedChoice1[56] = {57, 49, 41, 33, 25, 17, 9,  1,  58, 50, 42, 34, 26, 18,
                                      10, 2,  59, 51, 43, 35, 27, 19, 11, 3,  60, 52, 44, 36,
                                      63, 55, 47, 39, 31, 23, 15, 7,  62, 54, 46, 38, 30, 22,
                                      14, 6,  61, 53, 45, 37, 29, 21, 13, 5,  28, 20, 12, 4};

const uint8_t kPermutedChoice2[48] = {14, 17, 11, 24, 1,  5,  3,  28, 15, 6,  21, 10,
                                      23, 19, 12, 4,  26, 8,  16, 7,  27, 20, 13, 2,
                                      41, 52, 31, 37, 47, 55, 30, 40, 51, 45, 33, 48,
                                      44, 49, 39, 56, 34, 53, 46, 42, 50, 36, 29, 32};

const uint8_t kRotations[16] = {1, 2, 4, 6, 8, 10, 12, 14, 15, 17, 19, 21, 23, 25, 27, 28};

const uint8_t kSBoxes[8][64] = {
    {14, 4, 13, 1, 2, 15, 11, 8, 3, 10, 6, 12, 5, 9, 0, 7, 0, 15, 7, 4, 14, 2, 13, 1, 10, 6, 12, 11, 9, 5, 3, 8,
     4, 1, 14, 8, 13, 6, 2, 11, 15, 12, 9, 7, 3, 10, 5, 0, 15, 12, 8, 2, 4, 9, 1, 7, 5, 11, 3, 14, 10, 0, 6, 13},
    {15, 1, 8, 14, 6, 11, 3, 4, 9, 7, 2, 13, 12, 0, 5, 10, 3, 13, 4, 7, 15, 2, 8, 14, 12, 0, 1, 10, 6, 9, 11, 5,
     0, 14, 7, 11, 10, 4, 13, 1, 5, 8, 12, 6, 9, 3, 2, 15, 13, 8, 10, 1, 3, 15, 4, 2, 11, 6, 7, 12, 0, 5, 14, 9},
    {10, 0, 9, 14, 6, 3, 15, 5, 1, 13, 12, 7, 11, 4, 2, 8, 13, 7, 0, 9, 3, 4, 6, 10, 2, 8, 5, 14, 12, 11, 15, 1,
     13, 6, 4, 9, 8, 15, 3, 0, 11, 1, 2, 12, 5, 10, 14, 7, 1, 10, 13, 0, 6, 9, 8, 7, 4, 15, 14, 3, 11, 5, 2, 12},
    {7, 13, 14, 3, 0, 6, 9, 10, 1, 2, 8, 5, 11, 12, 4, 15, 13, 8, 11, 5, 6, 15, 0, 3, 4, 7, 2, 12, 1, 10, 14, 9,
     10, 6, 9, 0, 12, 11, 7, 13, 15, 1, 3, 14, 5, 2, 8, 4, 3, 15, 0, 6, 10, 1, 13, 8, 9, 4, 5, 11, 12, 7, 2, 14},
    {2, 12, 4, 1, 7, 10, 11, 6, 8, 5, 3, 15, 13, 0, 14, 9, 14, 11, 2, 12, 4, 7, 13, 1, 5, 0, 15, 10, 3, 9, 8, 6,
     4, 2, 1, 11, 10, 13, 7, 8, 15, 9, 12, 5, 6, 3, 0, 14, 11, 8, 12, 7, 1, 14, 2, 13, 6, 15, 0, 9, 10, 4, 5, 3},
    {12, 1, 10, 15, 9, 2, 6, 8, 0, 13, 3, 4, 14, 7, 5, 11, 10, 15, 4, 2, 7, 12, 9, 5, 6, 1, 13, 14, 0, 11, 3, 8,
     9, 14, 15, 5, 2, 8, 12, 3, 7, 0, 4, 10, 1, 13, 11, 6, 4, 3, 2, 12, 9, 5, 15, 10, 11, 14, 1, 7, 6, 0, 8, 13},
    {4, 11, 2, 14, 15, 0, 8, 13, 3, 12, 9, 7, 5, 10, 6, 1, 13, 0, 11, 7, 4, 9, 1, 10, 14, 3, 5, 12, 2, 15, 8, 6,
     1, 4, 11, 13, 12, 3, 7, 14, 10, 15, 6, 8, 0, 5, 9, 2, 6, 11, 13, 8, 1, 4, 10, 7, 9, 5, 0, 15, 14, 2, 3, 12},
    {13, 2, 8, 4, 6, 15, 11, 1, 10, 9, 3, 14, 5, 0, 12, 7, 1, 15, 13, 8, 10, 3, 7, 4, 12, 5, 6, 11, 0, 14, 9, 2,
     7, 11, 4, 1, 9, 12, 14, 2, 0, 6, 10, 13, 15, 3, 5, 8, 2, 1, 14, 7, 4, 10, 8, 13, 15, 12, 9, 0, 3, 5, 6, 11}};

// Combined substitution and permutation per S-box, and byte-wise tables of the initial and final
// permutations, all built once from the standard tables above.
struct Tables {
    // Entry v of box b is that S-box's 4-bit output for the 6-bit input v, already placed in its
    // nibble and passed through P, so OR-ing the eight entries gives the round function's result.
    uint32_t sp[8][64];
    // These are per-byte-position tables. A permutation moves each bit on its own, so OR-ing the
    // entries for all eight bytes of a word equals permuting the whole word.
    uint64_t ip[8][256];
    uint64_t fp[8][256];

    // Output bit i, counted from the most significant, is input bit table[i] in the 1-based
    // numbering of the standard tables.
    static uint64_t permute64(uint64_t in, const uint8_t* table)
    {
        uint64_t out = 0;
        for (int i = 0; i < 64; ++i)
            out = (out << 1) | ((in >> (64 - table[i])) & 1u);
        return out;
    }

    Tables()
    {
        for (int box = 0; box < 8; ++box) {
            for (int v = 0; v < 64; ++v) {
                // The row comes from the outer bits 5 and 0 of the 6-bit input and the column from
                // bits 4 to 1; for v = 33 (binary 100001) the row is 3 and the column 0.
                const int row = ((v >> 4) & 2) | (v & 1);
                const int col = (v >> 1) & 0xF;
                // Box 0 fills the top nibble and box 7 the bottom one, matching the order in which
                // P numbers its 32 input bits.
                const uint32_t s = uint32_t(kSBoxes[box][row * 16 + col]) << (28 - 4 * box);
                uint32_t p = 0;
                for (int i = 0; i < 32; ++i)
                    p = (p << 1) | ((s >> (32 - kPermutation[i])) & 1u);
                sp[box][v] = p;
            }
        }
        uint8_t finalPermutation[64];
        for (int i = 0; i < 64; ++i)
            finalPermutation[kInitialPermutation[i] - 1] = uint8_t(i + 1);
        for (int byte = 0; byte < 8; ++byte) {
            for (int v = 0; v < 256; ++v) {
                const uint64_t in = uint64_t(v) << (56 - 8 * byte);
                ip[byte][v] = permute64(in, kInitialPermutation);
                fp[byte][v] = permute64(in, finalPermutation);
            }
        }
    }
};

const Tables& tables()
{
    // The tables are built on first use, and a function-local static is initialised only once even
    // when several threads make the first call together.
    static const Tables t;
    return t;
}

uint64_t applyByteTable(const uint64_t table[8][256], uint64_t in)
{
    uint64_t out = 0;
    for (int byte = 0; byte < 8; ++byte)
        out |= table[byte][(in >> (56 - 8 * byte)) & 0xFF];
    return out;
}

// Computes one Feistel round f(R, K): it expands R, XORs in the 48-bit subkey, and looks up the
// combined S-box and P tables.
uint32_t roundFunction(const Tables& t, uint32_t r, uint32_t keyHigh, uint32_t keyLow)
{
    // Expansion: 34 bits holding R's last bit, R, and R's first bit; S-box i reads 6 of them.
    const uint64_t x = (uint64_t(r & 1u) << 33) | (uint64_t(r) << 1) | (r >> 31);
    const uint64_t key = (uint64_t(keyHigh) << 24) | keyLow;
    uint32_t out = 0;
    for (int box = 0; box < 8; ++box) {
        // Consecutive boxes are 4 bits apart but each reads 6, so neighbouring boxes share two
        // bits, as the DES expansion E requires.
        const uint32_t e = uint32_t(x >> (28 - 4 * box)) & 0x3F;
        // The two 24-bit halves of the subkey join into 48 bits, and box 0 takes the top six of
        // them.
        const uint32_t k = uint32_t(key >> (42 - 6 * box)) & 0x3F;
        out |= t.sp[box][e ^ k];
    }
    return out;
}

// The key used until setDefaultDesKey replaces it.
const char kBuiltInDefaultKey[8] = {'W', 'q', ';', 'm', 'v', 'P', 'z', 'c'};

struct KeySettings {
    std::mutex mutex;
    QByteArray defaultKey = QByteArray(kBuiltInDefaultKey, 8);
    QString pad = QStringLiteral("Qm7xL2pK");
};

KeySettings& keySettings()
{
    // A function-local static, so the settings exist on the first call, whenever another file's
    // initialisation makes it.
    static KeySettings s;
    return s;
}

} // namespace

const char* const kDefaultDesKeySetting = "DesDefaultKey";
const char* const kDesKeyPadSetting = "DesKeyPad";

QByteArray defaultDesKey()
{
    std::lock_guard lock(keySettings().mutex);
    return keySettings().defaultKey;
}

void setDefaultDesKey(const QByteArray& key)
{
    // Any size other than 8 is ignored, so the key that later default-constructed CDesEncode
    // objects copy is always 8 bytes.
    if (key.size() != 8)
        return;
    std::lock_guard lock(keySettings().mutex);
    keySettings().defaultKey = key;
}

QString desKeyPadText()
{
    std::lock_guard lock(keySettings().mutex);
    return keySettings().pad;
}

void setDesKeyPadText(const QString& pad)
{
    // The pad must be 8 UTF-16 units, which lets makeDesKeyText always fill a shorter text up to 8
    // characters.
    if (pad.size() != 8)
        return;
    std::lock_guard lock(keySettings().mutex);
    keySettings().pad = pad;
}

// Builds the 16 round subkeys, each stored as two 24-bit words. With decrypt set, it stores them
// in reverse order, so desTransformBlock runs the same rounds in both directions.
void desMakeKeySchedule(const uint8_t key[8], bool decrypt, uint32_t schedule[32])
{
    // Key bit i is bit (i mod 8) of byte i / 8 counted from the least significant bit.
    uint64_t k = 0;
    for (int i = 0; i < 64; ++i)
        k = (k << 1) | ((key[i / 8] >> (i % 8)) & 1u);
    uint32_t c = 0, d = 0;
    for (int i = 0; i < 28; ++i) {
        c = (c << 1) | uint32_t((k >> (64 - kPermutedChoice1[i])) & 1u);
        d = (d << 1) | uint32_t((k >> (64 - kPermutedChoice1[i + 28])) & 1u);
    }
    for (int round = 0; round < 16; ++round) {
        // kRotations holds cumulative shifts, so each round rotates the original C and D rather
        // than the previous round's; the last value, 28, is a full turn back to the start.
        const int n = kRotations[round];
        const uint32_t cr = ((c << n) | (c >> (28 - n))) & 0x0FFFFFFF;
        const uint32_t dr = ((d << n) | (d >> (28 - n))) & 0x0FFFFFFF;
        const uint64_t cd = (uint64_t(cr) << 28) | dr;
        uint64_t sub = 0;
        // PC2 picks 48 of the 56 bits of C followed by D, numbered from 1 at the top of C.
        for (int i = 0; i < 48; ++i)
            sub = (sub << 1) | ((cd >> (56 - kPermutedChoice2[i])) & 1u);
        const int slot = decrypt ? 15 - round : round;
        schedule[2 * slot] = uint32_t(sub >> 24) & 0xFFFFFF;
        schedule[2 * slot + 1] = uint32_t(sub) & 0xFFFFFF;
    }
}

// Transforms one 8-byte block in place, read as a big-endian 64-bit word; the schedule decides
// whether it encrypts or decrypts.
void desTransformBlock(const uint32_t schedule[32], uint8_t block[8])
{
    const Tables& t = tables();
    uint64_t v = 0;
    for (int i = 0; i < 8; ++i)
        v = (v << 8) | block[i];
    v = applyByteTable(t.ip, v);
    uint32_t l = uint32_t(v >> 32), r = uint32_t(v);
    for (int round = 0; round < 16; ++round) {
        const uint32_t next = l ^ roundFunction(t, r, schedule[2 * round], schedule[2 * round + 1]);
        l = r;
        r = next;
    }
    // After the last round the halves go in swapped, R before L, as DES requires before the final
    // permutation.
    v = applyByteTable(t.fp, (uint64_t(r) << 32) | l);
    for (int i = 7; i >= 0; --i) {
        block[i] = uint8_t(v);
        v >>= 8;
    }
}

// Each block is processed on its own (ECB), so equal plain blocks under the same key give equal
// cipher blocks.
void desEncryptBlocks(const uint32_t schedule[32], uint8_t* buffer, int64_t count)
{
    for (int64_t i = 0; i < count; ++i)
        desTransformBlock(schedule, buffer + 8 * i);
}

void randomKeyBytes(uint8_t* buffer, int length)
{
    if (!buffer || length <= 0)
        return;
    QRandomGenerator* rng = QRandomGenerator::system();
    // Only the low byte of each 32-bit draw from the system generator is used.
    for (int i = 0; i < length; ++i)
        buffer[i] = uint8_t(rng->generate() & 0xFF);
}

CDesEncode::CDesEncode()
{
    // The default key is copied now, so a later setDefaultDesKey leaves this object's key
    // unchanged.
    const QByteArray key = defaultDesKey();
    SetKey(reinterpret_cast<const uint8_t*>(key.constData()));
}

CDesEncode::CDesEncode(const uint8_t key[8])
{
    SetKey(key);
}

void CDesEncode::SetKey(const uint8_t* key)
{
    std::memset(m_encryptSchedule, 0, sizeof m_encryptSchedule);
    std::memset(m_decryptSchedule, 0, sizeof m_decryptSchedule);
    // With a null key, the 8 bytes already held are scheduled again.
    if (key)
        std::memcpy(m_key, key, 8);
    desMakeKeySchedule(m_key, false, m_encryptSchedule);
    desMakeKeySchedule(m_key, true, m_decryptSchedule);
}

int64_t CDesEncode::PaddedLength(int64_t n)
{
    if (n < 0)
        n = 0;
    // Rounds up to whole blocks and adds one trailer block: 5 bytes give 16, 8 give 16, and 0
    // gives 8.
    return 8 * ((n + 7) / 8) + 8;
}

void CDesEncode::Encode(const void* data, int32_t& length, QByteArray& out) const
{
    const int64_t n = length < 0 ? 0 : length;
    const int64_t size = PaddedLength(n);
    // A size beyond int32, and null data with bytes to copy, both raise the same DesException as a
    // failed allocation.
    if (size > std::numeric_limits<int32_t>::max() || (n > 0 && !data))
        throw DesException("Bad memo in CDesEncode::Encode");
    QByteArray buffer;
    try {
        buffer = QByteArray(qsizetype(size), '\0');
    } catch (const std::bad_alloc&) {
        throw DesException("Bad memo in CDesEncode::Encode");
    }
    auto* bytes = reinterpret_cast<uint8_t*>(buffer.data());
    if (n > 0)
        std::memcpy(bytes, data, size_t(n));
    const uint32_t one = 1, plain = uint32_t(n);
    // The trailer holds 1 in its first four bytes and the plain length in its last four, both
    // little-endian. For 5 plain bytes the size is 16: bytes 5 to 7 stay zero, bytes 8 to 11 read
    // 01 00 00 00, and bytes 12 to 15 read 05 00 00 00.
    for (int i = 0; i < 4; ++i) {
        bytes[size - 8 + i] = uint8_t(one >> (8 * i));
        bytes[size - 4 + i] = uint8_t(plain >> (8 * i));
    }
    desEncryptBlocks(m_encryptSchedule, bytes, size / 8);
    out = buffer;
    // length comes back as the cipher size, always a multiple of 8 and at least 8.
    length = int32_t(size);
}

void CDesEncode::EncodeText(const QString& text, int32_t& length, QByteArray& out) const
{
    // The text's UTF-16 code units are encrypted in native byte order, two bytes each; length is
    // overwritten before Encode reads it.
    length = int32_t(text.size() * 2);
    Encode(text.utf16(), length, out);
}

void CDesEncode::Decode(const void* data, int32_t& length, QByteArray& out) const
{
    // Only whole blocks can be decrypted; the shortest valid cipher text is the lone trailer block
    // of an empty plain text.
    if (length < 8 || length % 8 != 0 || !data)
        throw DesException("Bad cipher text length in CDesEncode::Decode");
    QByteArray buffer;
    try {
        buffer = QByteArray(static_cast<const char*>(data), length);
    } catch (const std::bad_alloc&) {
        throw DesException("Bad memo in CDesEncode::Decode");
    }
    auto* bytes = reinterpret_cast<uint8_t*>(buffer.data());
    desEncryptBlocks(m_decryptSchedule, bytes, length / 8);
    uint32_t plain = 0;
    for (int i = 0; i < 4; ++i)
        plain |= uint32_t(bytes[length - 4 + i]) << (8 * i);
    // Only the trailing length word is checked, against the bytes that precede the trailer; the
    // marker word and the padding bytes are not read.
    if (plain > uint32_t(length - 8))
        throw DesException("Bad plain length in CDesEncode::Decode");
    buffer.truncate(qsizetype(plain));
    out = buffer;
    length = int32_t(plain);
}

QByteArray CDesEncode::Encode(const QByteArray& plain) const
{
    // Leaves room for up to 16 bytes of padding and trailer, so PaddedLength stays within int32.
    if (plain.size() > std::numeric_limits<int32_t>::max() - 16)
        throw DesException("Bad memo in CDesEncode::Encode");
    int32_t length = int32_t(plain.size());
    QByteArray out;
    Encode(plain.constData(), length, out);
    return out;
}

QByteArray CDesEncode::Decode(const QByteArray& cipher) const
{
    if (cipher.size() > std::numeric_limits<int32_t>::max())
        throw DesException("Bad cipher text length in CDesEncode::Decode");
    int32_t length = int32_t(cipher.size());
    QByteArray out;
    Decode(cipher.constData(), length, out);
    return out;
}

QString makeDesKeyText(const QString& text)
{
    // Longer texts are cut to 8 characters. Shorter ones take the rest from the pad at the same
    // positions, so a 3-character text gets the pad's last five characters.
    if (text.size() >= 8)
        return text.left(8);
    return text + desKeyPadText().mid(text.size());
}

QString desDecryptHexText(const QString& keyText, const QString& hexText)
{
    // The key text becomes bytes through the locale codec, cut to 8 and zero-filled when shorter;
    // the decrypted bytes go back through the same codec.
    QTextCodec* codec = QTextCodec::codecForLocale();
    QByteArray keyBytes = codec ? codec->fromUnicode(keyText) : keyText.toLocal8Bit();
    keyBytes = keyBytes.left(8);
    keyBytes.append(QByteArray(8 - keyBytes.size(), '\0'));
    const CDesEncode des(reinterpret_cast<const uint8_t*>(keyBytes.constData()));
    // Decode throws DesException when the hex text does not yield whole 8-byte blocks, or when the
    // decrypted trailer gives a length larger than the bytes before it.
    const QByteArray plain = des.Decode(crypto::fromHexText(hexText));
    return codec ? codec->toUnicode(plain) : QString::fromLocal8Bit(plain);
}

namespace crypto {

QString toHexText(const QByteArray& bytes)
{
    // QByteArray::toHex writes two lowercase digits per byte.
    return QString::fromLatin1(bytes.toHex());
}

QByteArray fromHexText(const QString& hex)
{
    auto digit = [](QChar c) -> int {
        const char16_t u = c.unicode();
        if (u >= '0' && u <= '9')
            return u - '0';
        if (u >= 'a' && u <= 'f')
            return u - 'a' + 10;
        if (u >= 'A' && u <= 'F')
            return u - 'A' + 10;
        // A character that is not a hex digit counts as 0, so "1G" decodes to 0x10 instead of
        // failing.
        return 0;
    };
    // An odd last character is dropped, because only whole pairs are read.
    QByteArray out(hex.size() / 2, '\0');
    for (qsizetype i = 0; i < out.size(); ++i)
        out[i] = char((digit(hex[2 * i]) << 4) | digit(hex[2 * i + 1]));
    return out;
}

} // namespace crypto
