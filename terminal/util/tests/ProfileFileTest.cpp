/*
 * Tests for CProfileFile, a sectioned key=value file reader and writer, and for CProfileBuffer,
 * the byte buffer behind it. The ProfileFiles fixture writes each test's file into a fresh
 * QTemporaryDir, so the tests can assert the exact bytes the class reads and leaves on disk.
 * Lookups are checked through a table of cases, writes through the full file text after each
 * setter, and damaged files through the report hook in common_data.
 */
#include "terminal/util/ProfileFile.h"
#include "common_data/FileReports.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <string>

namespace {

class ProfileFiles : public ::testing::Test {
protected:
    // Writes bytes to the named file in the fixture's folder and returns its path. Open errors are
    // not checked.
    QString write(const QByteArray& bytes, const QString& name = QStringLiteral("p.cfg"))
    {
        const QString path = dir.filePath(name);
        QFile f(path);
        f.open(QIODevice::WriteOnly | QIODevice::Truncate);
        f.write(bytes);
        return path;
    }
    QByteArray read(const QString& name = QStringLiteral("p.cfg"))
    {
        QFile f(dir.filePath(name));
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }
    QTemporaryDir dir;
};

std::string getString(CProfileFile& p, const char* section, const char* key, int size = 255)
{
    // The output starts filled with 0x7f and is cut at the first NUL, so an unterminated result
    // would show as trailing 0x7f bytes.
    std::string out(size_t(size), '\x7f');
    const int r = p.GetString(section, key, "<default>", out.data(), size);
    out.resize(std::strlen(out.c_str()));
    // GetString returns 0 when the key was found, and the prefix records which case happened.
    return (r == 0 ? "found:" : "default:") + out;
}

} // namespace

TEST_F(ProfileFiles, LookupRulesForSectionsAndKeys)
{
    // The file mixes CRLF lines, leading spaces, a tab, text after a header, a header-like value
    // and a last line without a line end.
    const QString path = write("[USERS]\r\n  multiusers = 1\r\n"
                               "[Set]\r\nexpr = a=b \r\nLanguage=English\r\n\tTabbed=1\r\n"
                               "[Other] trailing text\r\nKey=x\r\n"
                               "plain=[Hidden]\r\n"
                               "[Last]\r\nLanguage=Deutsch");
    CProfileFile p(path);
    struct Case {
        const char* section;
        const char* key;
        std::string expected;
    };
    // Section names compare case-sensitively, while keys ignore case and surrounding spaces.
    // Values lose trailing spaces but keep an inner "=".
    const Case cases[] = {
        {"USERS", "MultiUsers", "found:1"},
        {"users", "MultiUsers", "default:<default>"},
        {"USERS", " MULTIUSERS ", "found:1"},
        {"Set", "expr", "found:a=b"},
        {"Set", "language", "found:English"},
        {"Set", "Tabbed", "default:<default>"},   // only spaces are trimmed
        {"Other", "key", "found:x"},              // text after "]" does not hide the section
        {"Hidden", "x", "default:<default>"},     // "[Hidden]" inside a value is no header
        {"Last", "Language", "found:Deutsch"},    // last line without a line end
        {"Missing", "Language", "default:<default>"},
        {"USERS", "Language", "default:<default>"}, // lookups stop at the next section
    };
    for (const Case& c : cases)
        EXPECT_EQ(getString(p, c.section, c.key), c.expected) << c.section << "/" << c.key;

    // GetInt uses the same lookup, so the lowercase section falls back to the default.
    EXPECT_EQ(p.GetInt("USERS", "MultiUsers", 0), 1);
    EXPECT_EQ(p.GetInt("users", "MultiUsers", 7), 7);
    EXPECT_TRUE(p.HasKey("Set", "LANGUAGE"));
    EXPECT_FALSE(p.HasKey("Set", "Nope"));
}

TEST_F(ProfileFiles, TypedReads)
{
    CProfileFile p(write("[S]\nt=true\none=1\ntwo=2\nnum=12abc\nd=2.5\nneg=-3\nbad=x\n"));
    // GetBool reads only "1" as true among these values: "true" and "2" read as false. Only a
    // missing key gives the default.
    EXPECT_FALSE(p.GetBool("S", "t", 1));
    EXPECT_TRUE(p.GetBool("S", "one", 0));
    EXPECT_FALSE(p.GetBool("S", "two", 1));
    EXPECT_TRUE(p.GetBool("S", "missing", 1));
    // GetInt and GetDouble take the leading number ("12abc" gives 12). A value with no number
    // gives 0, not the default.
    EXPECT_EQ(p.GetInt("S", "num", 5), 12);
    EXPECT_EQ(p.GetInt("S", "neg", 5), -3);
    EXPECT_EQ(p.GetInt("S", "bad", 5), 0);
    EXPECT_DOUBLE_EQ(p.GetDouble("S", "d", 1.0), 2.5);
    EXPECT_DOUBLE_EQ(p.GetDouble("S", "bad", 1.0), 0.0);
    EXPECT_DOUBLE_EQ(p.GetDouble("S", "missing", 1.25), 1.25);
    EXPECT_EQ(p.GetText("S", "t"), "true");
    EXPECT_EQ(p.GetText("S", "missing", "dflt"), "dflt");
}

TEST_F(ProfileFiles, OutputIsBoundedAndLongLinesMatchOnTheirStart)
{
    QByteArray longValue(3000, 'v');
    CProfileFile p(write("[S]\r\nk=" + longValue + "\r\n"));
    char small[5];
    // A 5-byte buffer receives 4 characters and a terminator, and the lookup still reports the key
    // as found.
    EXPECT_EQ(p.GetString("S", "k", "", small, sizeof small), 0);
    EXPECT_STREQ(small, "vvvv");
    // A line is kept only up to 2047 bytes, so the key still matches at the start of a 3000-byte
    // line and the value is cut.
    std::string big(4000, 0);
    EXPECT_EQ(p.GetString("S", "k", "", big.data(), int(big.size())), 0);
    EXPECT_EQ(std::strlen(big.c_str()), size_t(2047 - 2)); // "k=" and 2,045 value bytes
}

TEST_F(ProfileFiles, EnumeratesTheEntriesOfASection)
{
    // The blank line is skipped. Keys and values are trimmed of spaces, and the section ends at
    // [B].
    CProfileFile p(write("[A]\r\nx = 1\r\n\r\nno equals here\r\n Y=two words \r\n[B]\r\nz=3\r\n"));
    char key[32] = "", value[32] = "";
    std::vector<std::pair<std::string, std::string>> seen;
    // FirstKey starts at the named section and NextKey continues from where the last call stopped.
    // Both return false once the section ends.
    for (bool ok = p.FirstKey("A", key, sizeof key, value, sizeof value); ok;
         ok = p.NextKey(key, sizeof key, value, sizeof value))
        seen.emplace_back(key, value);
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"x", "1"}, {"x", "1"}, {"Y", "two words"}}; // the line without "=" repeats the buffers
    EXPECT_EQ(seen, expected);
    EXPECT_FALSE(p.NextKey(key, sizeof key, value, sizeof value));
    // A missing section and a section with no entries both return false at once.
    EXPECT_FALSE(p.FirstKey("Missing", key, sizeof key, value, sizeof value));
    EXPECT_FALSE(p.FirstKey("C", key, sizeof key, value, sizeof value));
    CProfileFile empty(write("[E]\r\n[F]\r\n", "e.cfg"));
    EXPECT_FALSE(empty.FirstKey("E", key, sizeof key, value, sizeof value));
}

TEST_F(ProfileFiles, ChangesRewriteTheFile)
{
    const QString path = write("[A]\r\nx=1\r\n[B]\r\ny=2");
    CProfileFile p(path);
    // SetString rewrites the existing line in place, and the key takes the case used in the call
    // ("X").
    EXPECT_EQ(p.SetString("A", "X", "10"), 0);
    EXPECT_EQ(read(), "[A]\r\nX=10\r\n[B]\r\ny=2");
    EXPECT_EQ(p.SetInt("A", "n", 5), 0);
    // Each setter saves at once. The expected bytes place a new key at the end of its section,
    // after an empty line here.
    EXPECT_EQ(read(), "[A]\r\nX=10\r\n\r\nn=5\r\n[B]\r\ny=2");
    EXPECT_EQ(p.SetDouble("C", "d", 1.5), 0);
    // A new section goes at the end of the file, after the line end the last line lacked. Doubles
    // are written with six decimals.
    EXPECT_EQ(read(), "[A]\r\nX=10\r\n\r\nn=5\r\n[B]\r\ny=2\r\n[C]\r\nd=1.500000\r\n");
    EXPECT_EQ(p.SetBool("B", "b", 1), 0);
    EXPECT_EQ(read(), "[A]\r\nX=10\r\n\r\nn=5\r\n[B]\r\ny=2\r\nb=1\r\n[C]\r\nd=1.500000\r\n");
    EXPECT_EQ(p.GetInt("B", "b", 0), 1);
    EXPECT_DOUBLE_EQ(p.GetDouble("C", "d", 0), 1.5);
}

TEST_F(ProfileFiles, MissingFileAndWriteDefaults)
{
    // Reading a missing file gives defaults and does not create the file.
    CProfileFile missing(dir.filePath("none.cfg"));
    EXPECT_EQ(missing.GetInt("S", "k", 4), 4);
    EXPECT_FALSE(QFile::exists(dir.filePath("none.cfg")));

    // With the second argument true the file is created at construction, and a read that falls
    // back to a default also writes that default.
    CProfileFile created(dir.filePath("made.cfg"), true);
    EXPECT_TRUE(QFile::exists(dir.filePath("made.cfg")));
    EXPECT_EQ(created.GetInt("S", "k", 4), 4);
    EXPECT_EQ(read("made.cfg"), "[S]\r\nk=4\r\n");
}

TEST_F(ProfileFiles, FailedWriteKeepsTheChangeInMemoryOnly)
{
    // A plain file named "blocker" stands where the folder would have to be, so the file path
    // cannot be written.
    write("blocker", "blocker");
    CProfileFile p(dir.filePath("blocker/p.cfg"));
    // The write fails with 1, yet the new value is kept in memory and read back, and the blocking
    // file keeps its bytes.
    EXPECT_EQ(p.SetString("S", "k", "v"), 1);
    EXPECT_EQ(p.GetText("S", "k"), "v");
    EXPECT_EQ(read("blocker"), "blocker");
}

TEST(ProfileBuffer, EditingOperations)
{
    // Append grows the capacity to the needed length plus 512 spare bytes: 5 + 512 here.
    CProfileBuffer b(4);
    EXPECT_TRUE(b.IsEmpty());
    EXPECT_EQ(b.Append("hello", 5), 0);
    EXPECT_EQ(b.Capacity(), 5 + 0 + 512);
    EXPECT_EQ(b.Insert(0, ">> "), 0);
    // The range runs from 3 to 8, end excluded, which is exactly "hello" after the ">> " prefix.
    EXPECT_EQ(b.Replace(3, 8, "bye"), 0);
    EXPECT_EQ(std::string(b.Data(), size_t(b.Length())), ">> bye");
    // Positions outside the data read as 0, and appending from a null pointer fails with 1.
    EXPECT_EQ(b.ByteAt(-1), 0);
    EXPECT_EQ(b.ByteAt(6), 0);
    EXPECT_EQ(b.Append(nullptr, 3), 1);

    int pos = -1, end = -5;
    // A negative start searches from the beginning. On success pos is the match start (3) and end
    // is one past it (5).
    EXPECT_EQ(b.FindFrom(pos, "by", end), 0);
    EXPECT_EQ(pos, 3);
    EXPECT_EQ(end, 5);
    pos = 4;
    // With no match from 4 on, the result is 1 and end is set to the data length, 6.
    EXPECT_EQ(b.FindFrom(pos, "by", end), 1);
    EXPECT_EQ(end, 6);
    // In ">> bye", 3 is the index just after the space.
    EXPECT_EQ(b.FindSpace(end), 3);

    b.SetMark(4);
    // Dropping bytes from the front moves the mark back by the same count (4 to 1). Dropping past
    // it sets -1.
    b.DropFront(3);
    EXPECT_EQ(b.Mark(), 1);
    b.DropFront(1);
    EXPECT_EQ(b.Mark(), -1);
    EXPECT_EQ(std::string(b.Data(), size_t(b.Length())), "ye");
    // Dropping more than the length empties the buffer.
    b.DropFront(10);
    EXPECT_EQ(b.Length(), 0);
    b.Clear(true);
    EXPECT_TRUE(b.IsEmpty());
    EXPECT_EQ(b.Append("x", 1), 0);
}

TEST(ProfileBuffer, ReadLine)
{
    CProfileBuffer b(64);
    // The data holds "a\r\n", an empty "\n" line and "last" without a line end.
    b.AssignBytes("a\r\n\nlast", 8);
    char line[3];
    int pos = 0;
    std::vector<std::string> lines;
    // Each line keeps its line end when it fits. A longer line is cut to size - 1 bytes and its
    // rest is skipped, so pos still reaches 8.
    while (b.ReadLine(pos, line, sizeof line) == 0)
        lines.emplace_back(line);
    EXPECT_EQ(lines, (std::vector<std::string>{"a\r", "\n", "la"}));
    EXPECT_EQ(pos, 8);
}

namespace {

// A file that is not 8-bit text, or is over the size limit, reads as empty, is reported once with
// the reason and is never written over, also when defaults are written.
TEST_F(ProfileFiles, DamagedFilesReadAsEmptyAndAreNeverWritten)
{
    // The header text is 21 bytes ("[USERS]\n" 8 and "MultiUsers=1\n" 13). i = 0 gives (0 * 97 +
    // 3) % 256 = 3, so byte 21 is 0x03, as the expected reason says.
    QByteArray binary("[USERS]\nMultiUsers=1\n");
    for (int i = 0; i < 512; ++i)
        binary += char((i * 97 + 3) % 256);
    const QString utf16Text = QStringLiteral("[USERS]\r\nMultiUsers=1\r\n");
    QByteArray utf16("\xFF\xFE");
    // A byte-order mark followed by the raw 16-bit units of the text.
    utf16.append(reinterpret_cast<const char*>(utf16Text.utf16()), utf16Text.size() * 2);
    struct Case {
        const char* label;
        QByteArray bytes;
        qint64 sparseSize; // grown to this size without data when not 0
        const char* reason;
    };
    const Case cases[] = {
        {"binary garbage", binary, 0, "byte 21 is the control character 0x03: binary data"},
        {"UTF-16 text", utf16, 0, "UTF-16 text"},
        {"over the size limit", "[USERS]\nMultiUsers=1\n", Common::MaxConfigFileSize + 1, "more than the limit"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const QString path = write(c.bytes);
        if (c.sparseSize) {
            QFile f(path);
            // resize extends the file without writing data, so the size limit is passed cheaply.
            ASSERT_TRUE(f.resize(c.sparseSize));
        }
        const qint64 size = QFileInfo(path).size();
        // Only the first 4096 bytes are compared, so the large file need not be read in full.
        const QByteArray head = read().left(4096);
        QStringList reports;
        // Reports are collected instead of shown, and the previous hook is restored before the
        // assertions.
        Common::FileReport previous =
            Common::setFileReport([&](const QString& p, const QString& text) { reports << p + ": " + text; });
        {
            // The inner scope destroys the file object, and whatever it does on destruction,
            // before the reports and the file are checked.
            CProfileFile file(path, true);
            EXPECT_EQ(file.GetInt("USERS", "MultiUsers", 0), 0);
            EXPECT_EQ(file.SetString("USERS", "MultiUsers", "2"), 1);
        }
        Common::setFileReport(previous);
        // A read and a failed write together still give exactly one report.
        ASSERT_EQ(reports.size(), 1);
        EXPECT_TRUE(reports[0].startsWith(path + ": unreadable, left as it is: ")) << reports[0].toStdString();
        EXPECT_TRUE(reports[0].contains(QLatin1String(c.reason))) << reports[0].toStdString();
        EXPECT_EQ(QFileInfo(path).size(), size);
        EXPECT_EQ(read().left(4096), head);
    }
}

} // namespace
