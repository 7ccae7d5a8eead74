// DES codec (FIPS 46, ECB on 8-byte blocks) with the program's cipher-text framing:
// plain bytes, fill up to a multiple of 8, then an 8-byte trailer {int32 1; int32 plain length}
// (little-endian); every block of that buffer, trailer included, is encrypted on its own.
//
// The key schedule numbers the bits of each key byte from the least significant bit, so the
// codec is standard DES whose key bytes each have their bit order reversed. Stored data
// depends on this; do not "fix" it.
#pragma once

#include "common_data/crypto/DesException.h"

#include <QByteArray>
#include <QString>

#include <cstdint>

// Builds the 16 round keys for encryption (decrypt false) or decryption (round keys in reverse
// order) into 32 words: two 24-bit halves per round.
void desMakeKeySchedule(const uint8_t key[8], bool decrypt, uint32_t schedule[32]);
// Transforms one 8-byte block in place with a schedule of desMakeKeySchedule.
void desTransformBlock(const uint32_t schedule[32], uint8_t block[8]);
// Encrypts (or decrypts, given a decryption schedule) count consecutive 8-byte blocks in place.
void desEncryptBlocks(const uint32_t schedule[32], uint8_t* buffer, int64_t count);

// Fills the buffer with bytes from the operating system's random source.
void randomKeyBytes(uint8_t* buffer, int length);

// The default key (the setting "DesDefaultKey"): 8 bytes used for data stored under the default
// key by every deliverable. The settings library may replace it at start-up with
// setDefaultDesKey(); the built-in default keeps the value that existing data was written with.
extern const char* const kDefaultDesKeySetting;
QByteArray defaultDesKey();
void setDefaultDesKey(const QByteArray& key); // must be 8 bytes; others are ignored

class CDesEncode {
public:
    CDesEncode(); // default key
    explicit CDesEncode(const uint8_t key[8]);

    // Sets the 8 key bytes (a null address keeps the previous key) and rebuilds both schedules.
    void SetKey(const uint8_t* key);
    const uint8_t* Key() const { return m_key; }

    // 8 * ceil(n / 8) + 8.
    static int64_t PaddedLength(int64_t n);

    // Encrypts length bytes of data into out; length becomes the cipher length.
    void Encode(const void* data, int32_t& length, QByteArray& out) const;
    // Encode of the text's UTF-16 code units (machine byte order); length = 2 * characters.
    void EncodeText(const QString& text, int32_t& length, QByteArray& out) const;
    // Decrypts a cipher text of Encode; length becomes the plain length and out holds exactly the
    // plain bytes. Throws DesException when the cipher text is not a whole number of blocks, is
    // shorter than one block, or its trailer names a plain length outside the data it has
    // (damaged data or a wrong key); out and length are then unchanged.
    void Decode(const void* data, int32_t& length, QByteArray& out) const;

    QByteArray Encode(const QByteArray& plain) const;
    QByteArray Decode(const QByteArray& cipher) const;

private:
    uint32_t m_encryptSchedule[32] = {};
    uint32_t m_decryptSchedule[32] = {};
    uint8_t m_key[8] = {};
};

// The 8-character key text of a shorter or longer text: the text itself when it has 8
// characters, its first 8 when longer, else the text followed by the pad's characters n to 7.
QString makeDesKeyText(const QString& text);
// The pad of makeDesKeyText (the setting "DesKeyPad"); replaceable like the default key.
extern const char* const kDesKeyPadSetting;
QString desKeyPadText();
void setDesKeyPadText(const QString& pad); // must be 8 characters; others are ignored

// Key bytes = the first 8 bytes of the key text in the local 8-bit encoding (zero-filled when
// shorter); decodes the hex cipher text and returns the plain bytes as local 8-bit text.
// Throws DesException for damaged cipher text.
QString desDecryptHexText(const QString& keyText, const QString& hexText);

namespace crypto {
// Lower-case hex, two digits per byte, high digit first.
QString toHexText(const QByteArray& bytes);
// length / 2 bytes; upper- and lower-case digits; a character that is not a hex digit counts as 0.
QByteArray fromHexText(const QString& hex);
} // namespace crypto
