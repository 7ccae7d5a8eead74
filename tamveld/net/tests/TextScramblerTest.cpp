/*
 * Tests the byte scrambler and its key. scramble reverses the input, negates each byte and XORs it
 * with the 24-byte key, repeating from the first output byte. descramble undoes it; both keep the
 * length and hold no state between calls. The raw pointer forms also write a terminating zero.
 * ScramblerKey accepts only 24 printable ASCII characters, and fromSetting falls back to the
 * default key.
 */
#include "common_data/ids/TextScrambler.h"

#include "TestHex.h"

#include <gtest/gtest.h>

#include <random>

using namespace Packet;

namespace {

// Built once from the 24 capital letters; fromText returns nothing for a rejected text, so this
// text must be valid.
const ScramblerKey& alphabetKey()
{
    static const ScramblerKey key = *ScramblerKey::fromText(QByteArray("ABCDEFGHIJKLMNOPQRSTUVWX"));
    return key;
}

TEST(TextScrambler, KnownPairs)
{
    struct Pair {
        const char* plain;
        const char* scrambled;
    };
    // Reversed, negated, then XOR with the key from the first output byte on.
    const Pair pairs[] = {
        {"", ""},
        {"00", "41"},
        {"01", "BE"},
        {"61 62", "DF DD"},
        {"80 FF 10", "B1 43 C3"},
        // 25 zero bytes: the key itself, then its first character again.
        {"00000000000000000000000000000000000000000000000000",
         "4142434445464748494A4B4C4D4E4F505152535455565758 41"},
    };
    // Example 61 62: reversed 62 61, negated 9E 9F, XOR with key bytes 41 42 gives DF DD.
    for (const auto& p : pairs) {
        const QByteArray plain = hexBytes(p.plain);
        const QByteArray scrambled = hexBytes(p.scrambled);
        EXPECT_EQ(hexOf(scramble(alphabetKey(), plain)), hexOf(scrambled)) << p.plain;
        EXPECT_EQ(hexOf(descramble(alphabetKey(), scrambled)), hexOf(plain)) << p.scrambled;
    }
}

TEST(TextScrambler, RoundTripEveryLengthUpTo200)
{
    // Fixed seed, so a failing length repeats on every run.
    std::mt19937 rng(9);
    std::uniform_int_distribution<int> byte(0, 255);
    for (const ScramblerKey& key : {alphabetKey(), ScramblerKey::defaultKey()}) {
        for (int n = 0; n <= 200; ++n) {
            QByteArray plain(n, '\0');
            for (auto& c : plain)
                c = static_cast<char>(byte(rng));
            const QByteArray s = scramble(key, plain);
            ASSERT_EQ(s.size(), n);
            ASSERT_EQ(descramble(key, s), plain) << "length " << n;
            EXPECT_EQ(scramble(key, plain), s) << "no state between calls";
        }
    }
}

TEST(TextScrambler, RawFormsTerminate)
{
    uint8_t out[4] = {0xEE, 0xEE, 0xEE, 0xEE};
    // A null input of length 0 returns out and writes only the terminating zero.
    EXPECT_EQ(scrambleText(alphabetKey(), nullptr, 0, out), out);
    EXPECT_EQ(out[0], 0);

    const uint8_t in[] = {0x61, 0x62};
    // The raw forms write a zero after the n output bytes, so out needs n + 1 bytes.
    scrambleText(alphabetKey(), in, 2, out);
    EXPECT_EQ(out[0], 0xDF);
    EXPECT_EQ(out[1], 0xDD);
    EXPECT_EQ(out[2], 0);
    uint8_t back[3];
    descrambleText(alphabetKey(), out, 2, back);
    EXPECT_EQ(back[0], 0x61);
    EXPECT_EQ(back[1], 0x62);
    EXPECT_EQ(back[2], 0);

    uint8_t s[8];
    // Takes a zero-terminated string and scrambles it without its terminator.
    scrambleString(alphabetKey(), "ab", s);
    EXPECT_EQ(s[0], 0xDF);
    EXPECT_EQ(s[2], 0);
}

TEST(TextScrambler, DescrambleStringStopsAtTheFirstZero)
{
    // Nine text bytes, three zeros, then "tail"; descrambleString keeps only what comes before the
    // first zero.
    const QByteArray login = scramble(alphabetKey(), QByteArray("user pass", 9) + QByteArray(3, '\0') + "tail");
    EXPECT_EQ(descrambleString(alphabetKey(), login), QByteArray("user pass"));
}

TEST(TextScrambler, Utf16TextRoundTripsUnitForUnit)
{
    // Includes a character outside the basic plane, which takes two UTF-16 units; every unit is
    // two bytes.
    const QString text = QStringLiteral("<P Deposit=\"5000\"/> \u00e9\u4e2d\U0001F600");
    QByteArray le;
    for (QChar c : text) {
        le.append(static_cast<char>(c.unicode() & 0xFF));
        le.append(static_cast<char>(c.unicode() >> 8));
    }
    const QByteArray s = scramble(ScramblerKey::defaultKey(), le);
    ASSERT_EQ(s.size(), 2 * text.size());
    const QByteArray back = descramble(ScramblerKey::defaultKey(), s);
    QString decoded;
    for (qsizetype i = 0; i < back.size(); i += 2)
        decoded.append(QChar(static_cast<char16_t>(static_cast<uint8_t>(back[i]) | (static_cast<uint8_t>(back[i + 1]) << 8))));
    EXPECT_EQ(decoded, text);
}

TEST(ScramblerKey, AcceptsOnly24PrintableAsciiCharacters)
{
    // Exactly 24 characters from space to tilde; one more or one fewer, a tab or a non-ASCII
    // character is refused.
    EXPECT_TRUE(ScramblerKey::fromText(QByteArray("ABCDEFGHIJKLMNOPQRSTUVWX")));
    EXPECT_TRUE(ScramblerKey::fromText(QByteArray(" ~!\"#$%&'()*+,-./0123456")));
    EXPECT_FALSE(ScramblerKey::fromText(QByteArray("ABCDEFGHIJKLMNOPQRSTUVW")));
    EXPECT_FALSE(ScramblerKey::fromText(QByteArray("ABCDEFGHIJKLMNOPQRSTUVWXY")));
    EXPECT_FALSE(ScramblerKey::fromText(QByteArray("ABCDEFGHIJKLMNOPQRSTUVW\t")));
    EXPECT_FALSE(ScramblerKey::fromText(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVW\u00e9")));

    bool invalid = true;
    // An empty setting gives the default key without marking it invalid; a bad setting gives the
    // default key and marks it invalid.
    EXPECT_EQ(ScramblerKey::fromSetting(QString(), &invalid), ScramblerKey::defaultKey());
    EXPECT_FALSE(invalid);
    EXPECT_EQ(ScramblerKey::fromSetting(QStringLiteral("too short"), &invalid), ScramblerKey::defaultKey());
    EXPECT_TRUE(invalid);
    EXPECT_EQ(ScramblerKey::fromSetting(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWX"), &invalid), alphabetKey());
    EXPECT_FALSE(invalid);
}

} // namespace
