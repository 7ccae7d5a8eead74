/*
 * Checks, against fixed expected strings, how names and texts are escaped for XML. The shared
 * EscapeTable codes name characters as "_NN_" and back, and the two Protector versions treat names
 * and attribute texts differently. A Document that is written and read again must return the same
 * values, the XML declaration picks the decoder, and the old reader's CleanText strips the
 * writer's escapes. The table-driven cases check both directions where one exists and print the
 * input on failure.
 */
#include "terminal/xml/Document.h"
#include "terminal/xml/Encoder.h"
#include "terminal/xml/Escaping.h"
#include "terminal/xml/XercescXmlHandler.h"

#include "TestFiles.h"

#include <gtest/gtest.h>

using namespace xml;

// A coded character is "_", then its decimal code, then "_": '/' is 47, so "EUR/USD" gives
// "EUR_47_USD". Cyrillic letters, '_', '.', brackets and braces pass through unchanged. '×' (215)
// and '÷' (247) come out as 215 − 256 = −41 and 247 − 256 = −9.
TEST(EscapeTable, EncodesAndDecodesNames)
{
    const struct {
        QString plain, encoded;
    } cases[] = {
        {"EUR/USD", "EUR_47_USD"},
        {"a b c", "a_32_b_32_c"},
        {"Profit & Loss (%)", "Profit_32__38__32_Loss_32__40__37__41_"},
        {QString::fromUtf8("курс"), QString::fromUtf8("курс")},
        {QString::fromUtf8("2×3÷4"), "2_-41_3_-9_4"},
        {"plain_name.v1[2]{3}", "plain_name.v1[2]{3}"},
        {"", ""},
    };
    const EscapeTable& table = EscapeTable::instance();
    for (const auto& c : cases) {
        EXPECT_EQ(table.EncodeName(c.plain), c.encoded) << c.plain.toStdString();
        EXPECT_EQ(table.DecodeName(c.encoded), c.plain) << c.encoded.toStdString();
    }
}

// DecodeName accepts any decimal code, including ones EncodeName never produces: "_10_" gives a
// newline and "_999_" gives the character 0x3E7.
TEST(EscapeTable, DecodesEveryCodeWhetherTheTableMakesItOrNot)
{
    const EscapeTable& table = EscapeTable::instance();
    EXPECT_EQ(table.DecodeName("abcdef_32__32__32_"), "abcdef   ");
    EXPECT_EQ(table.DecodeName("x_10_y"), "x\ny");
    EXPECT_EQ(table.DecodeName("_999_"), QString(QChar(char16_t(0x3E7))));
    // Encoding twice only codes the minus sign of the two negative codes again.
    EXPECT_EQ(table.EncodeName("EUR_47_USD"), "EUR_47_USD");
    EXPECT_EQ(table.EncodeName("_-9_"), "__45_9_");
}

// Both versions encode names in the table's "_NN_" form. V1 turns "My_32_Name" back into a space,
// while V2 leaves it as it is.
TEST(Protector, NameDecodingDiffersBetweenVersions)
{
    EXPECT_EQ(ProtectorV2().DecodeName("My_32_Name"), "My_32_Name");
    EXPECT_EQ(ProtectorV1().DecodeName("My_32_Name"), "My Name");
    EXPECT_EQ(ProtectorV2().DecodeName("My&#32;Name_32_x"), "My&#32;Name x");
    EXPECT_EQ(ProtectorV2().EncodeName("EUR/USD"), "EUR_47_USD");
}

// Both versions write a space as "&nbsp;" with its ampersand escaped once more, and both use the
// standard entities for &, <, ", ' and >. Only '!' and line ends differ: V1 codes '!' as "_33_"
// and keeps line ends, while V2 writes "&#33;", "&#10;" and "&#13;".
TEST(Protector, EscapesTextsInTheirOrder)
{
    const struct {
        QString text, v1, v2;
    } cases[] = {
        {"a b", "a&amp;nbsp;b", "a&amp;nbsp;b"},
        {"x&y", "x&amp;y", "x&amp;y"},
        {"<\"'>", "&lt;&quot;&apos;&gt;", "&lt;&quot;&apos;&gt;"},
        {"Hi!", "Hi_33_", "Hi&#33;"},
        {"one\ntwo", "one\ntwo", "one&#10;two"},
        {"cr\r", "cr\r", "cr&#13;"},
        {"plain", "plain", "plain"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ProtectorV1().EscapeText(c.text), c.v1) << c.text.toStdString();
        EXPECT_EQ(ProtectorV2().EscapeText(c.text), c.v2) << c.text.toStdString();
    }
    // V1 unescapes "_NN_" codes as well as entities, while V2 reads entities only.
    EXPECT_EQ(ProtectorV1().UnescapeText("a_33_b&nbsp;c&amp;d"), "a!b c&d");
    EXPECT_EQ(ProtectorV2().UnescapeText("a_33_b"), "a_33_b");
    EXPECT_EQ(ProtectorV2().UnescapeText("a&nbsp;b&#33;"), "a b!");
}

// Values and names survive the writer and the reader: the file keeps spaces as "&amp;nbsp;",
// and names with punctuation as "_NN_" codes.
TEST(Protector, ValuesAndNamesRoundTripThroughAFile)
{
    const struct {
        QString value;
        QString expected; // what reading the file gives back
    } cases[] = {
        {"a b", "a b"},
        {"R&D <x> \"q\" 'a' !", "R&D <x> \"q\" 'a' !"},
        {"line1\nline2\r\n", "line1\nline2\r\n"},
        {"tab\there", "tab\there"},
        {QString::fromUtf8("цена €"), QString::fromUtf8("цена €")},
        // Entity text inside a value is decoded once more when read back.
        {"&nbsp;", " "},
        {"&amp;", "&"},
    };
    QTemporaryDir dir;
    const QString path = dir.filePath("values.xml");
    {
        Document doc(path, 1);
        Node* root = doc.FindChild(nullptr, "Root", 0);
        for (size_t i = 0; i < std::size(cases); ++i) {
            Node* item = doc.FindChild(root, "EUR/USD", 1);
            doc.SetAttribute(item, "v", cases[i].value);
            doc.SetAttribute(item, "i", QString::number(i));
        }
        doc.SetModified();
        ASSERT_TRUE(doc.Save());
    }
    EXPECT_TRUE(readBytes(path).contains("<EUR_47_USD"));
    EXPECT_TRUE(readBytes(path).contains("v=\"a&amp;nbsp;b\""));

    Document doc(path);
    ASSERT_NE(doc.Root(), nullptr);
    // The names stay encoded in memory; the lookup encodes the requested name the same way.
    Node* item = doc.FindChild(doc.Root(), "EUR/USD", 0);
    for (size_t i = 0; i < std::size(cases); ++i) {
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->FindAttribute("v")->value, cases[i].expected) << i;
        // The next item is reached through the root's FindNext, so the loop relies on the items
        // coming back in the order they were written.
        item = doc.Root()->FindNext();
    }
    EXPECT_FALSE(doc.IsModified());
}

// Only an encoding attribute that says UTF-8, in any letter case and with either quote, yields the
// EmptyEncoder. Other charsets, "UTF-8" outside the attribute and an empty declaration do not, and
// the old factory must agree in every case.
TEST(Encoder, DeclarationChoosesTheDecoder)
{
    const struct {
        const char* declaration;
        bool empty;
    } cases[] = {
        {"<?xml version=\"1.0\" encoding=\"utf-8\"?>", true},
        {"<?xml version=\"1.0\" ENCODING='UTF-8'?>", true},
        {"<?xml version=\"1.0\" encoding=\"windows-1251\"?>", false},
        {"<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>", false},
        {"<?xml version=\"1.0\"?> UTF-8 encoding", false},
        {"", false},
    };
    for (const auto& c : cases) {
        const auto xmlDecoder = encoderForDeclaration(c.declaration);
        const auto oldDecoder = old::encoderForDeclaration(c.declaration);
        EXPECT_EQ(dynamic_cast<EmptyEncoder*>(xmlDecoder.get()) != nullptr, c.empty) << c.declaration;
        EXPECT_EQ(dynamic_cast<old::EmptyEncoder*>(oldDecoder.get()) != nullptr, c.empty) << c.declaration;
    }
}

TEST(Encoder, LocaleDecoderRecoversBytesAndLeavesUnicodeAlone)
{
    const LocaleEncoder decoder; // the tests run with a UTF-8 locale
    // The UTF-8 bytes of 'é', read as Latin-1, become two characters, which Decode joins back into
    // one. Text that already holds characters beyond Latin-1 is returned unchanged.
    const QString latin1Read = QString::fromLatin1(QString::fromUtf8("é").toUtf8());
    EXPECT_EQ(decoder.Decode(latin1Read), QString::fromUtf8("é"));
    EXPECT_EQ(decoder.Decode(QString::fromUtf8("курс")), QString::fromUtf8("курс"));
    EXPECT_EQ(decoder.Decode("plain"), "plain");
}

TEST(OldReader, CleanTextDecodesCodesAndDropsAmpersands)
{
    EXPECT_EQ(old::XmlDefaultHandler::CleanText("EUR_47_USD"), "EUR/USD");
    EXPECT_EQ(old::XmlDefaultHandler::CleanText("a&nbsp;b"), "a b");
    // "&amp;" disappears whole and a lone '&' is dropped, which keeps both spaces that surrounded
    // it.
    EXPECT_EQ(old::XmlDefaultHandler::CleanText("R&amp;D & Co"), "RD  Co");
    EXPECT_EQ(old::XmlDefaultHandler::CleanText(""), "");
}
