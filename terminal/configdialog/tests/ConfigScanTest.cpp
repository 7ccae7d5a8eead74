// The module file scan loads only files that no one else could have changed, and unloads every
// file it refuses.
#include "ConfigTestSupport.h"

#include <QTemporaryDir>

#include <unistd.h>

namespace {

// A temporary folder serves as the program folder. The folder lookup maps id 50 to its Config
// subfolder and every other id to the folder itself. Log messages are collected in logLines.
class ConfigScan : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(program.isValid());
        ::chmod(QFile::encodeName(program.path()).constData(), 0700);
        marker = program.path() + QStringLiteral("/marker.txt");
        // Points the marker fixture at marker.txt in the program folder; TearDown removes the
        // variable.
        qputenv("QUILL_CONFIG_MARKER", QFile::encodeName(marker));
        list.SetLog([this](const QString& message, int) { logLines << message; });
    }
    void TearDown() override { qunsetenv("QUILL_CONFIG_MARKER"); }

    QString File(const QString& name) const { return program.path() + QLatin1Char('/') + name; }

    QTemporaryDir program;
    QString marker;
    CConfigList list {[this](int id) { return id == 50 ? program.path() + QStringLiteral("/Config") : program.path(); }};
    QStringList logLines;
};

// Reads /proc/self/maps and looks for the encoded path; it returns false when that file cannot be
// opened.
bool mappedInProcess(const QString& path)
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    if (!maps.open(QIODevice::ReadOnly))
        return false;
    return maps.readAll().contains(QFile::encodeName(path));
}

TEST_F(ConfigScan, AFileOthersCouldChangeIsNeverLoaded)
{
    struct Case {
        const char* label;
        mode_t fileMode;
        mode_t folderMode;
        uid_t owner; // of the file; -1 keeps it
        const char* reason;
    };
    // Each case breaks exactly one condition and names the phrase the log line must contain.
    const Case cases[] = {
        {"group-writable file", 0720, 0700, uid_t(-1), "can be written by group or others"},
        {"world-writable file", 0702, 0700, uid_t(-1), "can be written by group or others"},
        {"group-writable program folder", 0700, 0770, uid_t(-1), "its folder can be written by group or others"},
        {"file of another user", 0700, 0700, uid_t(65534), "owned by neither the user nor root"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // chown to another user needs an effective uid of 0, so that case is skipped otherwise.
        if (c.owner != uid_t(-1) && geteuid() != 0)
            continue; // only root can give a file away
        // Marker, log and list are reset so each case is judged on its own scan.
        QFile::remove(marker);
        logLines.clear();
        list.Clear();
        const QString path = copyModule(markerFixture(), File(QStringLiteral("libmarker.so")));
        ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), c.fileMode), 0);
        ASSERT_EQ(::chmod(QFile::encodeName(program.path()).constData(), c.folderMode), 0);
        if (c.owner != uid_t(-1)) {
            ASSERT_EQ(::chown(QFile::encodeName(path).constData(), c.owner, gid_t(-1)), 0);
        }
        CListConfigItem* active = list.SelectActive();
        ::chmod(QFile::encodeName(program.path()).constData(), 0700);
        ASSERT_TRUE(active);
        EXPECT_FALSE(active->Contains(QStringLiteral("libmarker.so")));
        EXPECT_FALSE(QFileInfo::exists(marker)); // its constructor never ran
        // One line per refused file, and it must contain both the full path and the reason.
        ASSERT_EQ(logLines.size(), 1);
        EXPECT_TRUE(logLines[0].contains(path)) << logLines[0].toStdString();
        EXPECT_TRUE(logLines[0].contains(QLatin1String(c.reason))) << logLines[0].toStdString();
        QFile::remove(path);
    }
}

// The file under a known module name is refused for its permissions and logged once; the version-7
// fixture is refused without a log line and must not stay mapped.
TEST_F(ConfigScan, ARefusedModuleOfTheKnownNamesIsCheckedOnce)
{
    // Named as one of the modules the default configuration takes first, and refused twice over:
    // by its permissions (logged), and by its interface version (never logged).
    const QString writable = copyModule(markerFixture(), File(QStringLiteral("libTamveld.so")));
    ASSERT_EQ(::chmod(QFile::encodeName(writable).constData(), 0720), 0);
    const QString version7 = copyModule(fixture("FixtureVersion7"), File(QStringLiteral("libLindbrae.so")));
    CListConfigItem* active = list.SelectActive();
    ASSERT_TRUE(active);
    EXPECT_FALSE(active->Contains(QStringLiteral("libTamveld.so")));
    EXPECT_FALSE(active->Contains(QStringLiteral("libLindbrae.so")));
    EXPECT_FALSE(QFileInfo::exists(marker));
    EXPECT_FALSE(mappedInProcess(version7));
    ASSERT_EQ(logLines.size(), 1) << logLines.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(logLines[0].contains(writable));
}

// Fixtures refused for version or for lacking a receive function are unmapped; the accepted one
// stays mapped, has run its code and joins the active configuration.
TEST_F(ConfigScan, RefusedModulesAreUnloadedAndGoodOnesStay)
{
    const QString version7 = copyModule(fixture("FixtureVersion7"), File(QStringLiteral("libscanversion7.so")));
    const QString noReceive = copyModule(fixture("FixtureNoReceive"), File(QStringLiteral("libscannoreceive.so")));
    const QString good = copyModule(markerFixture(), File(QStringLiteral("libscangood.so")));
    CListConfigItem* active = list.SelectActive();
    ASSERT_TRUE(active);
    EXPECT_FALSE(mappedInProcess(version7));
    EXPECT_FALSE(mappedInProcess(noReceive));
    EXPECT_TRUE(mappedInProcess(good)); // held for the module loader
    EXPECT_TRUE(QFileInfo::exists(marker));
    EXPECT_TRUE(active->Contains(QStringLiteral("libscangood.so")));
    EXPECT_FALSE(active->Contains(QStringLiteral("libscanversion7.so")));
    // Refusals by version or missing function write nothing to the log.
    EXPECT_TRUE(logLines.isEmpty()); // only the file check writes to the log
}

} // namespace
