/*
 * Tests the DES codec at three levels. Single blocks are checked against published known-answer
 * vectors, with keys converted to the codec's reversed-bit form. The framed Encode/Decode is
 * checked for its padding and {1, length} trailer. The key-text, hex-text, default-key and
 * random-key helpers are checked too. Tests that tamper with cipher text decrypt it block by block
 * with desEncryptBlocks, edit the plain trailer and encrypt it again. One test replaces the
 * process-wide default key and puts it back at its end.
 */
#include "common_data/crypto/DesEncode.h"

#include <gtest/gtest.h>

#include <array>

namespace {

QByteArray hex(const char* text)
{
    return QByteArray::fromHex(text);
}

// Moves bit i to bit 7 - i. For example, 0x13 (00010011) becomes 0xC8 (11001000).
uint8_t reversedBits(uint8_t b)
{
    uint8_t r = 0;
    for (int i = 0; i < 8; ++i)
        r |= uint8_t(((b >> i) & 1u) << (7 - i));
    return r;
}

// The codec numbers key bits from the least significant bit of each byte, so a standard DES key
// is given to it with every byte's bits reversed.
std::array<uint8_t, 8> codecKeyOfStandardKey(const QByteArray& standard)
{
    std::array<uint8_t, 8> key{};
    for (int i = 0; i < 8; ++i)
        key[i] = reversedBits(uint8_t(standard[i]));
    return key;
}

} // namespace

TEST(DesBlock, FipsKnownAnswerEncryptsAndDecrypts)
{
    // The published key goes in with each byte reversed. Decrypting with the reverse-order
    // schedule must give back the plain block.
    const auto key = codecKeyOfStandardKey(hex("133457799BBCDFF1"));
    uint32_t enc[32], dec[32];
    desMakeKeySchedule(key.data(), false, enc);
    desMakeKeySchedule(key.data(), true, dec);

    QByteArray block = hex("0123456789ABCDEF");
    desTransformBlock(enc, reinterpret_cast<uint8_t*>(block.data()));
    EXPECT_EQ(block.toHex().toUpper(), "85E813540F0AB405");
    desTransformBlock(dec, reinterpret_cast<uint8_t*>(block.data()));
    EXPECT_EQ(block.toHex().toUpper(), "0123456789ABCDEF");
}

TEST(DesBlock, MoreStandardVectors)
{
    // Well-known published DES pairs (key, plain, cipher).
    const struct {
        const char *key, *plain, *cipher;
    } cases[] = {
        {"0E329232EA6D0D73", "8787878787878787", "0000000000000000"},
        {"0123456789ABCDEF", "4E6F772069732074", "3FA40E8A984D4815"},
    };
    for (const auto& c : cases) {
        const auto key = codecKeyOfStandardKey(hex(c.key));
        uint32_t enc[32];
        desMakeKeySchedule(key.data(), false, enc);
        QByteArray block = hex(c.plain);
        desTransformBlock(enc, reinterpret_cast<uint8_t*>(block.data()));
        EXPECT_EQ(block.toHex().toUpper(), QByteArray(c.cipher)) << c.key;
    }
}

TEST(DesEncode, RoundTripsEveryLengthUpToSeventeen)
{
    const uint8_t key[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    const CDesEncode des(key);
    // n from 0 to 17 covers the empty input, the exact multiples 8 and 16, and one past each.
    // PaddedLength therefore gives 8, 16, 24 and 32 across the range.
    for (int n = 0; n <= 17; ++n) {
        QByteArray plain;
        for (int i = 0; i < n; ++i)
            plain.append(char('a' + i));
        const QByteArray cipher = des.Encode(plain);
        EXPECT_EQ(cipher.size(), CDesEncode::PaddedLength(n)) << n;
        EXPECT_EQ(cipher.size() % 8, 0);
        EXPECT_EQ(des.Decode(cipher), plain) << n;
    }
    EXPECT_EQ(CDesEncode::PaddedLength(0), 8);
    EXPECT_EQ(CDesEncode::PaddedLength(8), 16);
    EXPECT_EQ(CDesEncode::PaddedLength(9), 24);
}

TEST(DesEncode, TrailerCarriesOneAndThePlainLength)
{
    const uint8_t key[8] = {9, 8, 7, 6, 5, 4, 3, 2};
    const CDesEncode des(key);
    // "abc" fills up to one 8-byte block, and the trailer adds a second, giving 16 bytes.
    const QByteArray cipher = des.Encode(QByteArray("abc"));
    ASSERT_EQ(cipher.size(), 16);
    uint32_t dec[32];
    desMakeKeySchedule(key, true, dec);
    QByteArray plain = cipher;
    desEncryptBlocks(dec, reinterpret_cast<uint8_t*>(plain.data()), 2);
    // The trailer holds int32 1 and then int32 3, little-endian.
    EXPECT_EQ(plain.mid(8).toHex(), "0100000003000000");
    EXPECT_EQ(plain.left(3), "abc");
}

TEST(DesEncode, DamagedCipherTextThrows)
{
    const uint8_t key[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    const uint8_t otherKey[8] = {8, 7, 6, 5, 4, 3, 2, 1};
    const CDesEncode des(key);
    const QByteArray cipher = des.Encode(QByteArray("some secret text"));

    // The cases are an empty text, 7 bytes (shorter than a block), and 23 bytes of the 24-byte
    // cipher (not a whole number of blocks).
    EXPECT_THROW(des.Decode(QByteArray()), DesException);
    EXPECT_THROW(des.Decode(cipher.left(7)), DesException);
    EXPECT_THROW(des.Decode(cipher.left(cipher.size() - 1)), DesException);

    // A trailer that claims more plain bytes than there are.
    QByteArray lying = CDesEncode(key).Encode(QByteArray(8, 'x'));
    uint32_t dec[32], enc[32];
    desMakeKeySchedule(key, true, dec);
    desMakeKeySchedule(key, false, enc);
    auto* bytes = reinterpret_cast<uint8_t*>(lying.data());
    desEncryptBlocks(dec, bytes, 2);
    // Byte 12 is the low byte of the length field. The edit pushes the claimed length past the 8
    // data bytes that the 16-byte cipher holds.
    bytes[12] = 0xFF; // plain length 255 + 8 in a 16-byte cipher text
    desEncryptBlocks(enc, bytes, 2);
    // After the throw, length and out must still be 16 and "untouched", as Decode's contract
    // requires.
    int32_t length = int32_t(lying.size());
    QByteArray out("untouched");
    EXPECT_THROW(des.Decode(lying.constData(), length, out), DesException);
    EXPECT_EQ(length, 16);
    EXPECT_EQ(out, "untouched");

    // A wrong key almost always yields an impossible length; it must never read out of bounds.
    const CDesEncode wrong(otherKey);
    // Either outcome is accepted, because it depends on what the wrongly decrypted trailer says. A
    // result may be no longer than the cipher minus its trailer.
    try {
        const QByteArray plain = wrong.Decode(cipher);
        EXPECT_LE(plain.size(), cipher.size() - 8);
    } catch (const DesException&) {
    }
}

TEST(DesEncode, DefaultKeyIsTheSettingAndCanBeReplaced)
{
    // The default key is shared by the process, so this test must end with the built-in key set
    // again.
    EXPECT_EQ(defaultDesKey(), QByteArray("Wq;mvPzc"));
    const CDesEncode defaultDes;
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(defaultDes.Key()), 8), QByteArray("Wq;mvPzc"));
    // "short" has 5 bytes, not 8, so setDefaultDesKey leaves the key as it was.
    setDefaultDesKey("short"); // ignored
    EXPECT_EQ(defaultDesKey(), QByteArray("Wq;mvPzc"));
    setDefaultDesKey("ABCDEFGH");
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(CDesEncode().Key()), 8), QByteArray("ABCDEFGH"));
    // Restores the built-in key so that later tests constructing CDesEncode() see it.
    setDefaultDesKey("Wq;mvPzc");
}

TEST(DesEncode, SetKeyWithNullKeepsTheKey)
{
    const uint8_t key[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    CDesEncode des(key);
    const QByteArray cipher = des.Encode(QByteArray("x"));
    des.SetKey(nullptr);
    EXPECT_EQ(des.Decode(cipher), QByteArray("x"));
}

TEST(DesKeyText, PadsCutsOrKeeps)
{
    const QString pad = desKeyPadText();
    ASSERT_EQ(pad.size(), 8);
    EXPECT_EQ(makeDesKeyText("ABCDEFGH"), "ABCDEFGH");
    EXPECT_EQ(makeDesKeyText("ABCDEFGHIJKL"), "ABCDEFGH");
    EXPECT_EQ(makeDesKeyText(""), pad);
    // A 2-character text is followed by the pad's characters 2 through 7.
    EXPECT_EQ(makeDesKeyText("AB"), "AB" + pad.mid(2));
}

TEST(DesKeyText, DecryptsHexTextUnderAKeyText)
{
    const QString keyText = makeDesKeyText("USER");
    // Builds the key bytes the same way desDecryptHexText does: local 8-bit encoding, first 8
    // bytes.
    const QByteArray keyBytes = keyText.toLocal8Bit().left(8);
    const CDesEncode des(reinterpret_cast<const uint8_t*>(keyBytes.constData()));
    const QString hexText = crypto::toHexText(des.Encode(QByteArray("p4ssw0rd")));
    EXPECT_EQ(desDecryptHexText(keyText, hexText), "p4ssw0rd");
    EXPECT_EQ(desDecryptHexText(keyText, hexText.toUpper()), "p4ssw0rd");
    // Only the first 8 bytes of a longer key text count.
    EXPECT_EQ(desDecryptHexText(keyText + "XYZ", hexText), "p4ssw0rd");
    // "abc" decodes to 3 / 2 = 1 byte. That is less than one block, so Decode throws.
    EXPECT_THROW(desDecryptHexText(keyText, "abc"), DesException);
}

TEST(HexText, ConvertsBothWaysLeniently)
{
    EXPECT_EQ(crypto::toHexText(QByteArray("\x01\xAB\xff", 3)), "01abff");
    EXPECT_EQ(crypto::fromHexText("01ABff"), QByteArray("\x01\xAB\xff", 3));
    // Three characters give one byte, and 'z' counts as 0, so the byte is 0x00.
    EXPECT_EQ(crypto::fromHexText("zz1"), QByteArray(1, '\0'));
}

TEST(RandomKeyBytes, GivesFreshBytes)
{
    uint8_t a[8] = {}, b[8] = {};
    randomKeyBytes(a, 8);
    randomKeyBytes(b, 8);
    // The two 8-byte draws would match only by a 2^-64 chance.
    EXPECT_NE(QByteArray(reinterpret_cast<char*>(a), 8), QByteArray(reinterpret_cast<char*>(b), 8));
}
