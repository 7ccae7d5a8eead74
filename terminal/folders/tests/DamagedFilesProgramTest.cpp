// The program started from a fresh folder (HOME inside it) once per damaged file it reads at
// start-up: it ends normally within 10 s, the file is byte for byte as it was (an INI text that a
// settings document may hold is converted, its original kept as "<name>.ini"), and the log names
// the file in exactly one line.
#include "ProbedProgram.h"
#include "TestFiles.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>

namespace {

// Each level adds "<a>" (3 bytes) and later "</a>" (4 bytes), so all openers come before all
// closers and the nesting is depth levels deep; deepXml(20000) is 20000 * 7 = 140000 bytes.
QByteArray deepXml(int depth)
{
    QByteArray text;
    // depth * 7 is the exact final size, and the extra 16 is slack, so the appends below never
    // regrow the buffer.
    text.reserve(depth * 7 + 16);
    for (int i = 0; i < depth; ++i)
        text += "<a>";
    for (int i = 0; i < depth; ++i)
        text += "</a>";
    return text;
}

// Returns the same 8192 bytes on every run, because the linear congruential sequence always starts
// from the fixed seed, so a failing case can be repeated exactly.
QByteArray binaryGarbage()
{
    QByteArray bytes;
    quint32 state = 12345;
    for (int i = 0; i < 8192; ++i) {
        state = state * 1103515245u + 12345u;
        // Only the top 8 bits of the 32-bit state are kept, because in such a generator the high
        // bits vary more than the low ones.
        bytes += char(state >> 24);
    }
    // Forces a zero byte at offset 100, so the content holds an embedded NUL whatever the sequence
    // produced.
    bytes[100] = '\0';
    return bytes;
}

QByteArray utf16(const QString& text)
{
    // Writes the little-endian byte order mark, then the QString's UTF-16 units as raw bytes, two
    // per unit because size() counts units; the units go out in host byte order.
    QByteArray bytes("\xFF\xFE");
    bytes.append(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
    return bytes;
}

// Only Huge and ValidIni change what the test does; the other values just tell the cases apart.
enum class Damage { Deep, Huge, Garbage, BracketGarbage, ValidIni, Utf16, Truncated };

struct Case {
    const char* label;
    const char* file; // "P/..." below the program folder, "U/..." below the user data folder
    Damage damage;
    // The content written before the run; for Huge it is only the head of the file.
    QByteArray bytes;
};

// gtest finds this overload through the argument type, so a case is printed by its label instead
// of as a dump of its bytes.
void PrintTo(const Case& c, std::ostream* os)
{
    *os << c.label;
}

class DamagedFilesProgramTest : public ::testing::TestWithParam<Case> {
protected:
    void SetUp() override
    {
        QString failed;
        ASSERT_TRUE(prepareProbedProgram(folder, &failed)) << failed.toStdString();
        P = folder.Root();
        U = userFolderOf(P);
        // A user data folder filled before, so every file is read where this test puts it.
        ASSERT_TRUE(writeTestFile(U + "/transport.cfg", "<?xml version=\"1.0\"?>\n<File/>\n"));
        // The English file is always present, so language_utf16 damages Russian.lng while the
        // English file stays intact.
        ASSERT_TRUE(writeTestFile(P + "/Localization/Language/English.lng",
                                  "[Set]\nLanguage=English\nLanguageName=English\nZONE=CoreTranslate\nVersion=2.5.5\n"
                                  "CODEC=utf8\n[Translate]\n"));
    }

    QString PathOf(const char* file) const
    {
        const QString name = QString::fromUtf8(file);
        // mid(1) keeps the slash, so "U/kestrin.cfg" becomes U + "/kestrin.cfg" and
        // "P/program.cfg" becomes P + "/program.cfg"; any prefix other than "U/" counts as the
        // program folder.
        return (name.startsWith("U/") ? U : P) + name.mid(1);
    }

    testsupport::ProgramFolder folder;
    QString P;
    QString U;
};

TEST_P(DamagedFilesProgramTest, StartsWithDefaultsLeavesTheFileAndNamesItOnce)
{
    const Case& c = GetParam();
    const QString path = PathOf(c.file);
    ASSERT_TRUE(writeTestFile(path, c.bytes));
    if (c.damage == Damage::Huge) {
        ASSERT_TRUE(QFile::resize(path, 150LL * 1024 * 1024)); // sparse: the limit is 16 MiB
    }
    // The file is read after the resize, so for Huge the comparison covers the full 150 MiB, and
    // the zero bytes after the head are included.
    const QByteArray before = readTestFile(path);

    QElapsedTimer timer;
    timer.start();
    // The second argument is the run's time limit in milliseconds, and true starts the program in
    // game mode.
    const auto run = folder.Run(probedEnvironment(folder, true), 10000); // the game mode reads "gm.cfg"
    ASSERT_FALSE(run.timedOut) << "still running after 10 s";
    EXPECT_EQ(run.status, QProcess::NormalExit) << run.out.toStdString();
    EXPECT_EQ(run.code, 0);
    // This timer also counts process start-up, so the limit holds for the whole run and not only
    // for the program's own work.
    EXPECT_LT(timer.elapsed(), 10000);
    EXPECT_TRUE(readTestFile(P + "/probe.txt").contains("3188 ")) << "the probe module did not run";

    if (c.damage == Damage::ValidIni) {
        // The original text must move unchanged to path + ".ini", while the file itself is
        // rewritten with an XML declaration at its start.
        EXPECT_EQ(readTestFile(path + ".ini"), before);
        EXPECT_TRUE(readTestFile(path).startsWith("<?xml")) << readTestFile(path).left(200).toStdString();
    } else {
        const QByteArray after = readTestFile(path);
        // Comparing sizes first gives a short message on a mismatch, and comparing with == inside
        // EXPECT_TRUE keeps gtest from printing up to 150 MiB of bytes.
        EXPECT_EQ(after.size(), before.size());
        EXPECT_TRUE(after == before) << "the file was changed";
        EXPECT_FALSE(QFileInfo::exists(path + ".ini"));
    }

    // Each log line has tab-separated fields, and section('\t', 4) takes the fifth field through
    // to the end of the line, so tabs inside a message do not break the match.
    const QStringList lines = QString::fromUtf8(readTestFile(P + "/temp/terminal1.log")).split('\n', Qt::SkipEmptyParts);
    QStringList naming;
    for (const QString& line : lines)
        if (line.section('\t', 4).startsWith(path + ": "))
            naming << line;
    ASSERT_EQ(naming.size(), 1) << lines.join('\n').toStdString();
    // Besides naming the file, the line must have "5" as its first field and "files" as its
    // fourth.
    EXPECT_TRUE(naming[0].startsWith("5\t")) << naming[0].toStdString();
    EXPECT_EQ(naming[0].section('\t', 3, 3), "files");
}

// CRLF line ends and a comment line, so the conversion has to cope with both.
const QByteArray kIni = "[Portable]\r\nEnabled=false\r\n; written by an older version\r\n";
const QByteArray kGmIni = "[Address VaZ1]\nMFReal_Address=127.0.0.1\nMFReal_Port=1059\n[GMFile]\nFileName=GMData.rgm\n";

// Each label becomes the test name, so labels must be unique and hold only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(
    EachDamage, DamagedFilesProgramTest,
    ::testing::Values(
        Case {"userDirs_deep", "U/userDirs.cfg", Damage::Deep, deepXml(20000)},
        Case {"program_deep", "P/program.cfg", Damage::Deep, deepXml(20000)},
        Case {"program_huge", "P/program.cfg", Damage::Huge, "<?xml version=\"1.0\"?>\n<File>\n"},
        Case {"users_huge", "P/users.cfg", Damage::Huge, "[USERS]\nMultiUsers=0\n"},
        Case {"users_garbage", "P/users.cfg", Damage::Garbage, binaryGarbage()},
        Case {"kestrin_garbage", "U/kestrin.cfg", Damage::Garbage, binaryGarbage()},
        Case {"localize_garbage", "U/Localization/localize.cfg", Damage::Garbage, binaryGarbage()},
        Case {"program_bracket_garbage", "P/program.cfg", Damage::BracketGarbage, "[" + binaryGarbage()},
        Case {"gm_bracket_garbage", "P/gm.cfg", Damage::BracketGarbage, "[Address VaZ1\n" + binaryGarbage()},
        Case {"program_valid_ini", "P/program.cfg", Damage::ValidIni, kIni},
        Case {"gm_valid_ini", "P/gm.cfg", Damage::ValidIni, kGmIni},
        Case {"kestrin_utf16", "U/kestrin.cfg", Damage::Utf16, utf16("[BRANCH]\r\nEnable=1\r\n")},
        Case {"language_utf16", "P/Localization/Language/Russian.lng", Damage::Utf16,
              utf16("[Set]\r\nLanguage=Russian\r\nZONE=CoreTranslate\r\n")},
        Case {"program_utf16", "P/program.cfg", Damage::Utf16, utf16("[Portable]\r\nEnabled=true\r\n")},
        Case {"userDirs_truncated", "U/userDirs.cfg", Damage::Truncated,
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<?quillmar subst=\"1.0\"?>\n<UserDirs\n  a=\"1"},
        Case {"localize_truncated", "U/Localization/localize.cfg", Damage::Truncated,
              "<?xml version=\"1.0\"?>\n<File>\n <LANGUAGE CurrentLang=\"Eng"},
        Case {"gm_truncated", "P/gm.cfg", Damage::Truncated, "<?xml version=\"1.0\"?>\n<File>\n <GMFile FileNa"}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.label); });

} // namespace
