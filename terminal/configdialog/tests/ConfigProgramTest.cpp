// The program run from a fresh folder with modules beside it: the configuration it writes at start,
// read back with xmllint, and the log line of a module file others could change.
#include "common_data/tests/support/ProgramFolder.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>

#include <sys/stat.h>

namespace {

class ConfigProgram : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Every file of the folder only the user may change, the folder too.
        QString failed;
        // Prepare fills failed with the reason when a copy does not succeed, and the assertion
        // prints it.
        ASSERT_TRUE(folder.Prepare({{QStringLiteral(QUILL_STAND_IN_DIR "/libStandInMainWindow.so"), "libStandInMainWindow.so"},
                                    {QStringLiteral(QUILL_BIN_DIR "/libTamveld.so"), "libTamveld.so"},
                                    {QStringLiteral(QUILL_FIXTURE_DIR "/libFixtureB.so"), "libBrisolt.so"},
                                    {QStringLiteral(QUILL_FIXTURE_DIR "/libFixtureVersion7.so"), "libversion7.so"}},
                                   &failed))
            << failed.toStdString();
        ::chmod(QFile::encodeName(folder.Root()).constData(), 0700);
        // Mode 0700 on the program binary and every copied module, so none of them is refused for
        // group or other write access.
        for (const char* name : {"QuillmarTerminal", "libStandInMainWindow.so", "libTamveld.so", "libBrisolt.so", "libversion7.so"})
            ::chmod(QFile::encodeName(Path(name)).constData(), 0700);
    }

    QString Path(const char* name) const { return folder.Path(name); }

    // Copied modules also get mode 0700, so they pass the permission check unless a test loosens
    // it.
    void Copy(const QString& from, const char* name)
    {
        ASSERT_TRUE(QFile::copy(from, Path(name))) << from.toStdString();
        ::chmod(QFile::encodeName(Path(name)).constData(), 0700);
    }

    // Runs the program with a 60-second limit and returns its outcome. QUILL_CONFIG_MARKER tells
    // the marker fixture where to write marker.txt if its code ever runs.
    int Start()
    {
        QProcessEnvironment env = folder.Environment();
        env.insert(QStringLiteral("QUILL_CONFIG_MARKER"), Path("marker.txt"));
        return folder.Run(env, 60000).Outcome();
    }

    // The text xmllint prints for an XPath expression on a file of the configurations folder.
    QString XPath(const char* file, const QString& expression) const
    {
        // Delegates to the xmllint helper on a file of the Config subfolder, for example
        // Config/QuillmarTerminal.xml.
        return testsupport::xpath(Path("Config/") + QLatin1String(file), expression);
    }

    testsupport::ProgramFolder folder;
};

// Skipped when xmllint is absent, since every check reads the written files through XPath.
TEST_F(ConfigProgram, EveryStartWritesTheDefaultConfigurationAndItsMark)
{
    if (QStandardPaths::findExecutable(QStringLiteral("xmllint")).isEmpty())
        GTEST_SKIP() << "xmllint (libxml2-utils) is not installed";
    ASSERT_EQ(Start(), 0);
    const QString list = QStringLiteral("/ConfigDlls/ListDlls");
    // The count is 1 only when one ListDlls element carries all six attributes with exactly these
    // values.
    EXPECT_EQ(XPath("QuillmarTerminal.xml",
                    QStringLiteral("count(%1[@InternalName='QuillmarTerminal' and @Title='Velmora' and @Type='1' and "
                                   "@MajorVersion='2' and @MidleVersion='5' and @MinorVersion='5'])").arg(list)),
              QStringLiteral("1"));
    // One element per accepted module, allowed names first, then the others by name.
    EXPECT_EQ(XPath("QuillmarTerminal.xml", QStringLiteral("count(%1/ConfigItem)").arg(list)), QStringLiteral("3"));
    // Expected entries by position; a null code means the Desc value is only required to be
    // non-empty.
    const struct {
        const char* file;
        const char* code;
        const char* major;
    } modules[] = {
        {"libBrisolt.so", "Test.FixtureB", "2"},
        {"libTamveld.so", nullptr, "2"}, // its code has blanks, which the document escapes
        {"libStandInMainWindow.so", nullptr, "2"},
    };
    // XPath positions start at 1, so entry i is ConfigItem[i + 1].
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(modules[i].file);
        const QString item = QStringLiteral("%1/ConfigItem[%2]").arg(list).arg(i + 1);
        EXPECT_EQ(XPath("QuillmarTerminal.xml", QStringLiteral("string(%1/@NameFile)").arg(item)), QLatin1String(modules[i].file));
        EXPECT_EQ(XPath("QuillmarTerminal.xml", QStringLiteral("string(%1/@Path)").arg(item)), QStringLiteral("./"));
        EXPECT_EQ(XPath("QuillmarTerminal.xml", QStringLiteral("string(%1/@ModuleType)").arg(item)), QStringLiteral("2"));
        const QString desc = XPath("QuillmarTerminal.xml", QStringLiteral("string(%1/@Desc)").arg(item));
        if (modules[i].code)
            EXPECT_EQ(desc, QLatin1String(modules[i].code));
        else
            EXPECT_FALSE(desc.isEmpty());
        EXPECT_EQ(XPath("QuillmarTerminal.xml", QStringLiteral("string(%1/@MajorVersion)").arg(item)), QLatin1String(modules[i].major));
        EXPECT_FALSE(XPath("QuillmarTerminal.xml", QStringLiteral("string(%1/@MidleVersion)").arg(item)).isEmpty());
        EXPECT_FALSE(XPath("QuillmarTerminal.xml", QStringLiteral("string(%1/@MinorVersion)").arg(item)).isEmpty());
    }
    // No catalogue row and no refused module reach the file.
    for (const char* absent : {"gm.cfg", "GMData.rgm", "QuillmarTerminal", "libversion7.so"})
        EXPECT_EQ(XPath("QuillmarTerminal.xml", QStringLiteral("count(//ConfigItem[@NameFile='%1'])").arg(QLatin1String(absent))),
                  QStringLiteral("0")) << absent;
    // The mark file's root attribute records the default configuration's name.
    EXPECT_EQ(XPath("MainCfg.mxm", QStringLiteral("string(/ConfigDefaults/@NameConfig)")), QStringLiteral("QuillmarTerminal"));
}

// A group-writable module must not run and must be logged once, with the reason, in the program's
// log file.
TEST_F(ConfigProgram, AModuleFileOthersCanWriteIsNotLoadedAndLogged)
{
    Copy(QStringLiteral(QUILL_CONFIG_FIXTURE_DIR "/libConfigFixtureMarker.so"), "libmarker.so");
    ::chmod(QFile::encodeName(Path("libmarker.so")).constData(), 0720);
    ASSERT_EQ(Start(), 0);
    // No marker.txt means the module's code never ran.
    EXPECT_FALSE(QFile::exists(Path("marker.txt")));
    QFile log(Path("temp/terminal1.log"));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly | QIODevice::Text));
    // Empty lines are skipped, so only lines with text are searched for the module name.
    const QStringList lines = QString::fromUtf8(log.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QStringList refusals;
    for (const QString& line : lines)
        if (line.contains(QStringLiteral("libmarker.so")))
            refusals << line;
    // Exactly one line may name the module; on failure the whole log is printed.
    ASSERT_EQ(refusals.size(), 1) << lines.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(refusals[0].contains(QStringLiteral("can be written by group or others")));
    QFile config(Path("Config/QuillmarTerminal.xml"));
    ASSERT_TRUE(config.open(QIODevice::ReadOnly));
    EXPECT_FALSE(config.readAll().contains("libmarker.so"));
}

} // namespace
