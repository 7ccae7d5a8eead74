// "InstrumentsSettings.cfg": the default document, loading fixtures, saving and failed saves.
#include "tamveld/dealing/InstrumentsSettingsFile.h"

#include "common_data/settings/XercesInit.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

// Lives for the whole test program: it is constructed before any test runs and destroyed after all
// of them return, so every settings read and write below happens while it exists.
Common::XercesInit xercesInit;

// A file that cannot be opened reads as empty bytes, the same as an empty file, so tests that care
// whether the file exists check QFile::exists separately.
QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// WriteOnly truncates, so each call replaces the previous fixture completely; the result is true
// only when every byte was written.
bool writeAll(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Each test gets its own fresh temporary folder, which is removed with its contents when the
// fixture is destroyed; SetUp only names the settings file and never creates it.
struct SettingsFileFixture : ::testing::Test {
    QTemporaryDir folder;
    QString path;
    void SetUp() override
    {
        // A fatal failure in SetUp keeps the test body from running, so no test goes on with an
        // unusable path.
        ASSERT_TRUE(folder.isValid());
        path = folder.filePath(QStringLiteral("InstrumentsSettings.cfg"));
    }
};

// Lowers this thread's effective capabilities so that even root obeys folder permissions; they
// come back on destruction.
class FolderPermissionsApply {
public:
    FolderPermissionsApply()
    {
        // Version 3 passes the capability sets as two 32-bit data words, hence the two-element
        // arrays; pid 0 means the calling thread.
        m_header.version = _LINUX_CAPABILITY_VERSION_3;
        m_header.pid = 0;
        // When capget fails nothing is changed and m_lowered stays false, so the destructor
        // restores nothing either.
        if (::syscall(SYS_capget, &m_header, m_saved) != 0)
            return;
        // Both words are copied so the permitted and inheritable sets stay as they are; the three
        // bits cleared below are all numbered under 32 and therefore live in word 0.
        __user_cap_data_struct lowered[2] = {m_saved[0], m_saved[1]};
        lowered[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH) | (1u << CAP_FOWNER));
        // Clearing effective bits that stay permitted needs no privilege, and the destructor
        // relies on them still being permitted when it raises them again.
        m_lowered = ::syscall(SYS_capset, &m_header, lowered) == 0;
    }
    ~FolderPermissionsApply()
    {
        if (m_lowered)
            ::syscall(SYS_capset, &m_header, m_saved);
    }

private:
    __user_cap_header_struct m_header {};
    __user_cap_data_struct m_saved[2] {};
    bool m_lowered = false;
};

} // namespace

// The expected text pins the exact form: a standalone declaration, a blank line around each
// element, a two-space indent, attributes in alphabetical order and entries in the listed order.
// Load then hands the same names back sorted, CADJPY first.
TEST_F(SettingsFileFixture, DefaultDocumentHasTheEightEntriesInListedOrderAndLoadsInKeyOrder)
{
    InstrumentsSettingsFile file(path);
    ASSERT_TRUE(file.CreateDefault());
    QByteArray golden = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\" ?>\n<InstrumentsSettings>\n";
    for (const char* name : {"EUR", "GBP", "CHF", "JPY", "XAUUSD", "XAGUSD", "CADJPY", "EURJPY"})
        golden += QByteArray("\n  <InstrumentItem InstrumentEnabled=\"true\" InstrumentName=\"") + name + "\"/>\n";
    golden += "\n</InstrumentsSettings>\n";
    EXPECT_EQ(readAll(path), golden);

    InstrumentsSettingsFile::Switches switches;
    file.Load(switches);
    QStringList names;
    for (const auto& [name, enabled] : switches) {
        names << name;
        EXPECT_TRUE(enabled) << name.toStdString();
    }
    EXPECT_EQ(names, (QStringList {"CADJPY", "CHF", "EUR", "EURJPY", "GBP", "JPY", "XAGUSD", "XAUUSD"}));
}

// Load merges into the map it is given: names it finds are added or overwritten, and names it does
// not find stay. The tag of an element is ignored, a missing flag reads as false rather than
// carrying over the previous element's value, and empty or absent names are skipped.
TEST_F(SettingsFileFixture, LoadTakesEveryElementAndKeepsEntriesTheFileDoesNotName)
{
    using Switches = InstrumentsSettingsFile::Switches;
    const struct {
        const char* name;
        QByteArray body;
        Switches expected;
    } cases[] = {
        {"later duplicate wins",
         "<InstrumentItem InstrumentName=\"EUR\" InstrumentEnabled=\"true\"/>"
         "<InstrumentItem InstrumentName=\"EUR\" InstrumentEnabled=\"false\"/>",
         {{"EUR", false}, {"KEPT", true}}},
        {"element of another name",
         "<Other InstrumentName=\"GBP\" InstrumentEnabled=\"true\"/>",
         {{"GBP", true}, {"KEPT", true}}},
        {"false", "<InstrumentItem InstrumentName=\"CHF\" InstrumentEnabled=\"false\"/>", {{"CHF", false}, {"KEPT", true}}},
        {"missing flag after an enabled element",
         "<InstrumentItem InstrumentName=\"JPY\" InstrumentEnabled=\"true\"/><InstrumentItem InstrumentName=\"EUR\"/>",
         {{"JPY", true}, {"EUR", false}, {"KEPT", true}}},
        {"empty or missing name",
         "<InstrumentItem InstrumentName=\"\" InstrumentEnabled=\"true\"/><InstrumentItem InstrumentEnabled=\"true\"/>",
         {{"KEPT", true}}},
        {"overwrites what the map held", "<InstrumentItem InstrumentName=\"KEPT\" InstrumentEnabled=\"false\"/>",
         {{"KEPT", false}}},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(writeAll(path, "<?xml version=\"1.0\" encoding=\"UTF-8\"?><InstrumentsSettings>" + c.body
                                       + "</InstrumentsSettings>"));
        // Seeding KEPT shows which entries Load leaves alone.
        Switches switches {{"KEPT", true}};
        InstrumentsSettingsFile(path).Load(switches);
        EXPECT_EQ(switches, c.expected) << c.name;
    }
}

TEST_F(SettingsFileFixture, SaveWritesNoElementForAnEmptyNameAndReadsBack)
{
    // Three entries go in, but the empty name is dropped, so two elements are written and two
    // entries are read back.
    const InstrumentsSettingsFile::Switches switches {{"", true}, {"EUR", false}, {"XAUUSD", true}};
    InstrumentsSettingsFile file(path);
    ASSERT_TRUE(file.Save(switches));
    const QByteArray text = readAll(path);
    EXPECT_EQ(text.count("<InstrumentItem"), 2);
    EXPECT_FALSE(text.contains("InstrumentName=\"\""));
    EXPECT_LT(text.indexOf("\"EUR\""), text.indexOf("\"XAUUSD\"")); // key order
    InstrumentsSettingsFile::Switches loaded;
    file.Load(loaded);
    EXPECT_EQ(loaded, (InstrumentsSettingsFile::Switches {{"EUR", false}, {"XAUUSD", true}}));
}

TEST_F(SettingsFileFixture, MissingOrUnreadableFileAddsNothingAndIsNeitherCreatedNorChanged)
{
    InstrumentsSettingsFile file(path);
    InstrumentsSettingsFile::Switches switches {{"KEPT", true}};
    file.Load(switches);
    EXPECT_EQ(switches.size(), 1u);
    EXPECT_FALSE(QFile::exists(path));

    // The explicit length 11 keeps the leading NUL byte, without which the array would be empty.
    // The three cases are binary bytes, INI-style text and XML cut off inside an element.
    for (const QByteArray& damaged : {QByteArray("\x00\x01garbage<<", 11), QByteArray("[Instruments]\nEUR=true\n"),
                                      QByteArray("<InstrumentsSettings><InstrumentItem InstrumentName=\"EUR\"")}) {
        ASSERT_TRUE(writeAll(path, damaged));
        file.Load(switches);
        EXPECT_EQ(switches, (InstrumentsSettingsFile::Switches {{"KEPT", true}}));
        EXPECT_EQ(readAll(path), damaged);
        // No backup or temporary file may be left beside the settings file.
        EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files), QStringList {"InstrumentsSettings.cfg"});
    }
}

TEST_F(SettingsFileFixture, FailedSavesReturnFalseAndLeaveTheOldFile)
{
    InstrumentsSettingsFile file(path);
    ASSERT_TRUE(file.CreateDefault());
    const QByteArray before = readAll(path);

    // A name XML cannot hold is refused; nothing is written.
    EXPECT_FALSE(file.Save({{QStringLiteral("E\x01UR"), true}}));
    EXPECT_EQ(readAll(path), before);

    // A read-only folder.
    ASSERT_TRUE(QFile::setPermissions(folder.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    {
        // Only inside this block does the folder mode bind even when the tests run as root; the
        // capabilities come back before the mode is restored.
        FolderPermissionsApply permissions;
        EXPECT_FALSE(file.Save({{QStringLiteral("EUR"), false}}));
        EXPECT_FALSE(file.CreateDefault());
    }
    // Write permission is restored so the temporary folder and its file can be removed when the
    // fixture is destroyed.
    ASSERT_TRUE(QFile::setPermissions(folder.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                                         | QFileDevice::ExeOwner));
    EXPECT_EQ(readAll(path), before);
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files), QStringList {"InstrumentsSettings.cfg"});
}
