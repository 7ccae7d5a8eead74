/*
 * Tests for the shared helpers in CoreUtils. Each TEST calls the helpers directly with fixed
 * inputs and checks exact results, mostly as tables of cases. The file tests work only inside a
 * QTemporaryDir, through writeFile and readFile. The mail test swaps in a recording opener with
 * setLinkOpener and puts the previous one back before its assertions, so no desktop handler is
 * started.
 */
#include "terminal/util/CoreUtils.h"
#include "common_data/platform/Links.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QUrlQuery>

#include <cfloat>

#include <gtest/gtest.h>

#include <cstring>

namespace {
// Truncates and rewrites the file. The open result is not checked, so a failed write only shows up
// as a wrong readFile result.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    f.write(bytes);
}
// Returns an empty array when the file cannot be opened, as for a missing file.
QByteArray readFile(const QString& path)
{
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}
} // namespace

TEST(Crc32, MatchesTheZipCrcWithoutFinalInversion)
{
    struct Case {
        const char* text;
        int maxLength;
        uint32_t expected;
    };
    // the usual CRC-32 of each text, bit-inverted: abc 0x352441C2, 123456789 0xCBF43926, a 0xE8B7BE43
    const Case cases[] = {
        {"abc", 100, 0xCADBBE3Du},
        {"123456789", 100, 0x340BC6D9u},
        {"a", 100, 0x174841BCu},
        {"", 100, 0xFFFFFFFFu},
        {"abcdef", 3, 0xCADBBE3Du},
        {"abc", 0, 0xFFFFFFFFu},
    };
    // Only the first maxLength bytes count: "abcdef" limited to 3 gives the same value as "abc". A
    // limit of 0 and the empty text both leave the start value 0xFFFFFFFF.
    for (const Case& c : cases) {
        uint32_t value = 0;
        EXPECT_EQ(crc32OfText(&value, c.text, c.maxLength), 0);
        EXPECT_EQ(value, c.expected) << c.text;
    }
    uint32_t value = 0;
    // A null text returns 1, yet the value is still set to the start value, so a caller reading
    // the value alone sees the empty-text CRC.
    EXPECT_EQ(crc32OfText(&value, nullptr, 10), 1);
    EXPECT_EQ(value, 0xFFFFFFFFu);
}

TEST(Checksums, TextAndFileDigests)
{
    // The expected strings are the well-known lowercase hex MD5 and SHA-1 digests of "abc".
    EXPECT_EQ(ChecksumHelper(ChecksumHelper::Md5).TextDigest("abc"), "900150983cd24fb0d6963f7d28e17f72");
    EXPECT_EQ(ChecksumHelper(ChecksumHelper::Sha1).TextDigest("abc"), "a9993e364706816aba3e25717850c26c9cd0d89d");
    QTemporaryDir dir;
    writeFile(dir.filePath("f"), "abc");
    // The constructor also takes a plain integer: 7 yields the same digest as Md5 here. A missing
    // file gives an empty string, not an error.
    EXPECT_EQ(ChecksumHelper(7).FileDigest(dir.filePath("f")), "900150983cd24fb0d6963f7d28e17f72");
    EXPECT_EQ(ChecksumHelper(1).FileDigest(dir.filePath("missing")), "");
}

TEST(Rounding, Table)
{
    // Halves round away from zero: -1.5 at 0 decimals gives -2, and 0.125 at 2 decimals gives
    // 0.13.
    EXPECT_DOUBLE_EQ(roundToDecimals(-1.5, 0), -2.0);
    EXPECT_DOUBLE_EQ(roundToDecimals(0.125, 2), 0.13);
    EXPECT_DOUBLE_EQ(roundToDecimals(2.344, 2), 2.34);
    // A value this large comes back unchanged instead of overflowing while it is scaled by 10^2.
    EXPECT_DOUBLE_EQ(roundToDecimals(1e300, 2), 1e300);
    // 1.1 squared is 1.2100000000000002 in doubles, and rounding to 2 decimals gives exactly 1.21.
    EXPECT_DOUBLE_EQ(powerRounded(1.1, 2, 2), 1.21);
    EXPECT_DOUBLE_EQ(roundToStep(7.4, 0.5), 7.5);
    // roundToStep(7.4, 0.5) moves to the nearest multiple of the step. roundToPowerOfTen(1234, 2)
    // rounds the lowest two digits away.
    EXPECT_DOUBLE_EQ(roundToPowerOfTen(1234, 2), 1200);
    EXPECT_TRUE(approxEqual(1.0, 1.0 + 1e-17, DBL_EPSILON));
    EXPECT_TRUE(isLessOrEqual(1.0, 2.0));
    EXPECT_FALSE(isLessOrEqual(2.0, 1.0));
    EXPECT_TRUE(isGreaterOrEqual(2.0, 1.0));
    // OLE dates count days. 25569.5 is half a day past the day that maps to time 0, so 43200
    // seconds; 86400 seconds maps to 25570.
    EXPECT_EQ(oleDateToTime(25569.5), 43200);
    EXPECT_DOUBLE_EQ(timeToOleDate(86400), 25570.0);
}

TEST(TextHelpers, Table)
{
    // The second argument selects the separator handling. With 0 (".") or 1 (",") a separator
    // followed only by zeros goes too. With 2 it stays, giving "7.".
    EXPECT_EQ(stripTrailingZeros("12.500", 0), "12.5");
    EXPECT_EQ(stripTrailingZeros("7.000", 0), "7");
    EXPECT_EQ(stripTrailingZeros("7,000", 1), "7");
    EXPECT_EQ(stripTrailingZeros("7.000", 2), "7.");
    // The count is taken in characters after the first dot, whatever they are: "1.2.3456" keeps
    // "2.3". A count of 0 leaves the text unchanged.
    EXPECT_EQ(truncateDecimals("1.23456", 2), "1.23");
    EXPECT_EQ(truncateDecimals("1.2.3456", 3), "1.2.3");
    EXPECT_EQ(truncateDecimals("1.23456", 0), "1.23456");
    EXPECT_EQ(countAfterLast("a.b.cd", '.'), 2);
    EXPECT_EQ(countAfterLast("abc", '.'), 0);
    EXPECT_EQ(trimTrailingChar("x---", '-'), "x");
    // Every character becomes a decimal entity, plain ASCII included.
    EXPECT_EQ(toHtmlEntities(QString::fromLatin1("A\xe9")), "&#65;&#233;");
    EXPECT_EQ(bytesToHexText(QByteArray("\x01\xAB\xff", 3)), "01abff");
    // The pair lookup is case-sensitive: the lowercase form is not found and gives -1.
    EXPECT_EQ(currencyPairIndex("XAU/USD"), 4);
    EXPECT_EQ(currencyPairIndex("eur/usd"), -1);
    // The result is the digit count minus one: 9 gives 0 and 10 gives 1. Negative 64-bit values
    // give 0.
    EXPECT_EQ(countDigits64(9), 0);
    EXPECT_EQ(countDigits64(10), 1);
    EXPECT_EQ(countDigits64(-50), 0);
    // The 16-bit value is read as unsigned, so -1 counts as 65535, whose five digits give 4.
    EXPECT_EQ(countDigits16(int16_t(-1)), 4); // 65535
    EXPECT_EQ(controlKeyName(), "CTRL");

    // The text is upper-cased in place and the same pointer is returned, which is why a writable
    // array is used rather than a literal.
    char text[] = "Key_a1";
    EXPECT_STREQ(toUpperCString(text), "KEY_A1");
    EXPECT_EQ(toUpperCString(nullptr), nullptr);
    EXPECT_TRUE(equalsNoCase("MultiUsers", "MULTIUSERS"));
    EXPECT_FALSE(equalsNoCase("a", "ab"));

    char16_t wide[5];
    // At most n - 1 units are copied and the result is always terminated, so 5 units hold "abcd".
    copyWideStringBounded(wide, 5, u"abcdefghi");
    EXPECT_EQ(std::u16string(wide), u"abcd");
    // Full case mapping is used: ß becomes "SS", so the result can be longer than the input.
    EXPECT_EQ(std::u16string(toUpperWide(u"stra\u00dfe").get()), u"STRASSE");
    EXPECT_EQ(toUpperWide(nullptr), nullptr);

    char buffer[4] = "zz";
    // A null QString leaves the buffer untouched. Longer text is cut to size - 1 bytes plus a
    // terminator.
    qstringToLocal8Bit(QString(), buffer, 4);
    EXPECT_STREQ(buffer, "zz");
    qstringToLocal8Bit("abcdef", buffer, 4);
    EXPECT_STREQ(buffer, "abc");
    char small[6] = "ab";
    // The append stops when the 6-byte buffer holds 5 characters and its terminator.
    appendCStringBounded(small, 6, "cdefgh");
    EXPECT_STREQ(small, "abcde");
    EXPECT_EQ(qstringToAsciiBuffer("x", nullptr, 4), nullptr);
    EXPECT_EQ(boundedLength("abcdef", 3), 3u);

    char16_t* array = nullptr;
    int count = -1;
    // The array is allocated so that free releases it, and count receives the length in units. A
    // null QString gives a null array and a count of 0.
    qstringToWideArray("hi", &array, &count);
    ASSERT_NE(array, nullptr);
    EXPECT_EQ(count, 2);
    EXPECT_EQ(array[1], u'i');
    free(array);
    EXPECT_EQ(qstringToWideArray(QString(), &array, &count), nullptr);
    EXPECT_EQ(count, 0);
}

TEST(FileHelpers, ValidNamesAndPaths)
{
    // Spaces and dots are allowed, and each of the nine listed characters is rejected on its own.
    EXPECT_TRUE(isValidFileName("report 1.txt"));
    for (const char* bad : {"a\\b", "a/b", "a:b", "a*b", "a?b", "a\"b", "a<b", "a>b", "a|b"})
        EXPECT_FALSE(isValidFileName(bad)) << bad;
    EXPECT_EQ(invalidFileNameCharsText(), "\\ / : * ? \" < > |");

    QTemporaryDir dir;
    // A path is valid only when its folder already exists and it names a file. A trailing
    // separator, a colon inside a later part, or the empty path fail.
    EXPECT_TRUE(isValidFilePath(dir.filePath("file.txt")));
    EXPECT_FALSE(isValidFilePath(dir.filePath("missing/file.txt")));
    EXPECT_FALSE(isValidFilePath(dir.path() + "/"));
    EXPECT_FALSE(isValidFilePath("C:/d:ata/file.txt"));
    EXPECT_FALSE(isValidFilePath(""));
}

TEST(FileHelpers, MakePathAndUniqueNames)
{
    QTemporaryDir dir;
    const QString deep = dir.filePath("a/b/c");
    // Missing parents are created as well. The call returns false when the folder already existed.
    EXPECT_TRUE(makePath(deep));
    EXPECT_TRUE(QDir(deep).exists());
    EXPECT_FALSE(makePath(deep));

    // The name is the prefix plus exactly six characters, placed in the given folder.
    const QString temp = makeTempFileName(dir.path(), "pre");
    EXPECT_TRUE(temp.startsWith(dir.filePath("pre")));
    EXPECT_EQ(temp.size(), dir.filePath("pre").size() + 6);
    // The returned name is free but not created.
    const QString unique = makeUniqueFileName(dir.path(), "log", ".txt");
    EXPECT_TRUE(unique.endsWith(".txt"));
    EXPECT_FALSE(QFile::exists(unique));
}

TEST(FileHelpers, CopyDirectoryNeverOverwrites)
{
    QTemporaryDir dir;
    const QString src = dir.filePath("src"), dst = dir.filePath("out/dst");
    QDir().mkpath(src + "/sub");
    writeFile(src + "/a.lng", "new a");
    writeFile(src + "/b.lng", "new b");
    writeFile(src + "/skip.lng", "skip");
    writeFile(src + "/c.txt", "c");
    writeFile(src + "/sub/d.txt", "d");
    QDir().mkpath(dst);
    writeFile(dst + "/a.lng", "old a");

    // An existing destination file is never replaced, names in the exclude list are skipped, and
    // the filter limits copies to matching names. The false argument keeps sub out.
    copyDirectory(src, dst, {"*.lng"}, false, {"skip.lng"});
    EXPECT_EQ(readFile(dst + "/a.lng"), "old a");
    EXPECT_EQ(readFile(dst + "/b.lng"), "new b");
    EXPECT_FALSE(QFile::exists(dst + "/skip.lng"));
    EXPECT_FALSE(QFile::exists(dst + "/c.txt"));

    const QString all = dir.filePath("all");
    // The link back to src creates a cycle. The recursive copy must not follow it, which the last
    // check proves.
    QFile::link(src, src + "/sub/loop");
    copyDirectory(src, all, {"*"}, true, {});
    EXPECT_EQ(readFile(all + "/sub/d.txt"), "d");
    EXPECT_EQ(readFile(all + "/c.txt"), "c");
    EXPECT_FALSE(QFile::exists(all + "/sub/loop/c.txt"));
}

TEST(MailLinks, OnlyMailtoLinksReachTheDesktop)
{
    QList<QUrl> opened;
    // setLinkOpener returns the opener it replaced, so the test can restore it.
    const LinkOpener previous = setLinkOpener([&](const QUrl& url) {
        opened << url;
        return true;
    });
    EXPECT_EQ(sendMailTo("support@example.com", "Logs & more"), 0);
    openMailLink("someone@example.com");
    setLinkOpener(previous);
    ASSERT_EQ(opened.size(), 2);
    EXPECT_EQ(opened[0].scheme(), "mailto");
    EXPECT_EQ(opened[0].path(), "support@example.com");
    // The subject is placed in the query in encoded form, and the "&" survives as text rather than
    // splitting the query.
    EXPECT_EQ(QUrlQuery(opened[0]).queryItemValue("subject", QUrl::FullyDecoded), "Logs & more");
    EXPECT_EQ(opened[1].toString(), "mailto:someone@example.com");
}

TEST(Records, FlaggedRecord)
{
    // A block is a record count and a pointer to records of kRecordSize bytes each. All-zero
    // records count as not flagged.
    std::vector<unsigned char> records(2 * FlaggedRecordBlock::kRecordSize, 0);
    FlaggedRecordBlock block{2, records.data()};
    EXPECT_FALSE(hasFlaggedRecord(&block));
    const int32_t one = 1;
    // Writing 1 into the first 32 bits of the second record is enough to make the block flagged.
    std::memcpy(records.data() + FlaggedRecordBlock::kRecordSize, &one, 4);
    EXPECT_TRUE(hasFlaggedRecord(&block));
    EXPECT_FALSE(hasFlaggedRecord(nullptr));
    NamedStringPairs pairs("set");
    pairs.Append("k", "v");
    EXPECT_EQ(pairs.begin()->second, "v");
}
