// The configuration messages at the bus (3086 to 3091, 3209) and the file version of 3187. Records
// are built and read as raw bytes at their offsets, never through the structs the core fills.
#include "ConfigTestSupport.h"

#include <cstring>
#include <vector>

namespace {

// Copies the four bytes at the offset instead of casting, so an int can be read at an unaligned
// offset such as 255, where these records place their numbers.
int32_t intAt(const std::vector<char>& bytes, size_t offset)
{
    int32_t value = 0;
    std::memcpy(&value, bytes.data() + offset, sizeof(value));
    return value;
}

// Writes the four bytes of the value at the offset with memcpy, so the offset need not be aligned.
void putInt(std::vector<char>& bytes, size_t offset, int32_t value)
{
    std::memcpy(bytes.data() + offset, &value, sizeof(value));
}

// Stops at the first NUL or after size bytes, whichever comes first, so a field filled to its full
// width without a terminator still gives at most size characters.
std::string textAt(const std::vector<char>& bytes, size_t offset, size_t size)
{
    return std::string(bytes.data() + offset, strnlen(bytes.data() + offset, size));
}

// Copies the terminator as well, strlen + 1 bytes in all, so the text and its NUL must fit between
// the offset and the end of the vector.
void putText(std::vector<char>& bytes, size_t offset, const char* text)
{
    std::memcpy(bytes.data() + offset, text, std::strlen(text) + 1);
}

class ConfigBus : public ConfigCoreTest {
protected:
    // Three configurations A, B, C; B is active and marked. A and B share "libshared.so".
    void SetUp() override
    {
        // The base set-up comes first because List(), Env() and ConfigPath() used below depend on
        // it.
        ConfigCoreTest::SetUp();
        for (const char* name : {"A", "B", "C"}) {
            auto config = std::make_unique<CListConfigItem>(Env(), ConfigPath(QStringLiteral("%1.xml").arg(QLatin1String(name))),
                                                            QString::fromLatin1(name), QStringLiteral("Title ") + QLatin1String(name), 1);
            // The arguments run major, middle, minor: the record of B reads minor 3 at offset 255
            // and major 1 at offset 263.
            config->SetVersion(1, 2, 3);
            List().AddConfig(std::move(config));
        }
        // Only C gets type 0; its entry record reads 0 at offset 275, where A and B read 1.
        List().At(2)->SetType(0);
        // A and B both hold the shared module, so that an update by code touches exactly those two
        // files and leaves C.
        for (int i : {0, 1})
            List().At(i)->Append(Module("libshared.so", "Shared.Module", 4, 5, 6));
        List().At(1)->Append(Module("libonly.so", "Only.Module", 1, 0, 0));
        // The entries a configuration holds before the appended ones: B's count is rows + 2, and
        // its two appended entries sit at indexes rows and rows + 1.
        rows = CatalogueRows();
    }

    // Builds an entry in the program folder with the given code and version; the code is copied
    // with strcpy, so it must fit m_code.
    std::unique_ptr<CConfigItem> Module(const char* file, const char* code, int major, int middle, int minor, int type = 2)
    {
        auto entry = std::make_unique<CConfigItem>(QString::fromLatin1(file), ProgramFolder(), type);
        ModuleInfo info {};
        std::strcpy(info.m_code, code);
        // The names shift: middle goes to m_versionMinor and minor to m_versionRevision, which the
        // record offsets below follow.
        info.m_versionMajor = major;
        info.m_versionMinor = middle;
        info.m_versionRevision = minor;
        entry->SetInfo(info);
        return entry;
    }

    // Passes the vector's buffer address as the message's integer argument; the core answers by
    // writing into those same bytes.
    int SendBytes(int id, std::vector<char>& bytes) { return Send(id, reinterpret_cast<intptr_t>(bytes.data())); }

    int rows = 0;
};

TEST_F(ConfigBus, CountAndListOfConfigurations)
{
    List().SelectActive(); // nothing named "" or "QuillmarTerminal": the default is built and active
    ASSERT_EQ(List().Count(), 4);
    // With no record at all the count message still returns 0.
    EXPECT_EQ(Send(MSG_GET_CONFIG_COUNT, 0), 0);
    // Pre-filled with a marker byte, so reading 4 at offset 0 shows the core wrote the count.
    std::vector<char> count(4, '\x7f');
    EXPECT_EQ(SendBytes(MSG_GET_CONFIG_COUNT, count), 0);
    EXPECT_EQ(intAt(count, 0), 4);

    // {int count; ConfigEntryRecord* entries}: 12 bytes, the pointer at offset 4.
    std::vector<char> entries(538 * 4, '\x55');
    // Count at offset 0 and the array pointer at offset 4; with an 8-byte pointer that ends at 12.
    std::vector<char> request(12, 0);
    intptr_t array = reinterpret_cast<intptr_t>(entries.data());
    std::memcpy(request.data() + 4, &array, sizeof(array));
    // The result is the return value; filled is the count read back. Refused requests leave the
    // count as sent (-3 stays -3), and a larger count is cut to the list's length (9 becomes 4).
    const struct {
        const char* label;
        int32_t count;
        bool nullArray;
        int result;
        int filled;
    } cases[] = {
        {"count 0", 0, false, 1, 0},
        {"negative count", -3, false, 1, -3},
        {"null array", 2, true, 1, 2},
        {"fewer than the list", 2, false, 0, 2},
        {"more than the list", 9, false, 0, 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        putInt(request, 0, c.count);
        // The null-array case keeps the count but puts pointer 0 in the record.
        const intptr_t pointer = c.nullArray ? 0 : array;
        std::memcpy(request.data() + 4, &pointer, sizeof(pointer));
        EXPECT_EQ(SendBytes(MSG_GET_CONFIGS, request), c.result);
        EXPECT_EQ(intAt(request, 0), c.filled);
    }
    EXPECT_EQ(Send(MSG_GET_CONFIGS, 0), 1);

    // The second configuration, B, at its offsets.
    const std::vector<char> b(entries.begin() + 538, entries.begin() + 2 * 538);
    EXPECT_EQ(textAt(b, 0, 255), "B");
    EXPECT_EQ(intAt(b, 255), 3); // minor
    EXPECT_EQ(intAt(b, 259), 2); // middle
    EXPECT_EQ(intAt(b, 263), 1); // major
    // The entry count: the rows every configuration holds plus B's two appended modules.
    EXPECT_EQ(intAt(b, 267), rows + 2);
    EXPECT_EQ(intAt(b, 271), 1);
    EXPECT_EQ(intAt(b, 275), 1);
    // B reads 0 here although SetUp calls it active, because SelectActive made the default active;
    // the default reads 1 at this offset.
    EXPECT_EQ(intAt(b, 279), 0);
    EXPECT_EQ(textAt(b, 283, 255), "Title B");
    const std::vector<char> c(entries.begin() + 2 * 538, entries.begin() + 3 * 538);
    EXPECT_EQ(intAt(c, 275), 0);
    // The default configuration built by SelectActive comes last, as the fourth record.
    const std::vector<char> d(entries.begin() + 3 * 538, entries.end());
    EXPECT_EQ(textAt(d, 0, 255), "QuillmarTerminal");
    EXPECT_EQ(intAt(d, 279), 1); // active
}

TEST_F(ConfigBus, EntriesOfAConfigurationAndTheSearchByCodeAndVersion)
{
    // {int position; int count; ConfigItemRecord* items}: 16 bytes.
    std::vector<char> items(3857 * 3, '\x55');
    // Position at 0, count at 4 and the array pointer at 8.
    std::vector<char> request(16, 0);
    const intptr_t array = reinterpret_cast<intptr_t>(items.data());
    std::memcpy(request.data() + 8, &array, sizeof(array));
    // Three configurations give positions 0 to 2: both -1 and 3 return 0 but fill nothing and
    // leave the count at 3.
    for (int position : {-1, 3}) {
        putInt(request, 0, position);
        putInt(request, 4, 3);
        EXPECT_EQ(SendBytes(MSG_GET_CONFIG_ITEMS, request), 0);
        EXPECT_EQ(intAt(request, 4), 3) << position; // nothing filled
    }
    EXPECT_EQ(intAt(items, 0), 0x55555555);
    // Position 1 is B; a count of 0 asks for nothing and reads back 0.
    putInt(request, 0, 1);
    putInt(request, 4, 0);
    EXPECT_EQ(SendBytes(MSG_GET_CONFIG_ITEMS, request), 0);
    EXPECT_EQ(intAt(request, 4), 0);
    // Asking for 100 with a buffer sized for B's entries: the count read back is B's real number,
    // rows + 2.
    putInt(request, 4, 100);
    std::vector<char> all(3857 * (rows + 2), 0);
    const intptr_t allArray = reinterpret_cast<intptr_t>(all.data());
    std::memcpy(request.data() + 8, &allArray, sizeof(allArray));
    EXPECT_EQ(SendBytes(MSG_GET_CONFIG_ITEMS, request), 0);
    ASSERT_EQ(intAt(request, 4), rows + 2);
    // The first appended module sits right after the rows every configuration holds.
    const std::vector<char> shared(all.begin() + 3857 * rows, all.begin() + 3857 * (rows + 1));
    // Item layout: file name at 4 (255 bytes), full path at 259 (1024), digest at 1283 (255), then
    // the module block from 1538 to the type int at 3853, 3853 + 4 = 3857.
    EXPECT_EQ(textAt(shared, 4, 255), "libshared.so");
    EXPECT_EQ(textAt(shared, 259, 1024), (ProgramFolder() + QStringLiteral("/libshared.so")).toStdString());
    EXPECT_EQ(textAt(shared, 1283, 255), ""); // no such file: no digest
    EXPECT_EQ(textAt(shared, 1538, 255), "Shared.Module");
    // Inside the block, minor sits at +1279, middle at +1283 and major at +1287; the shared module
    // is 4.5.6, so minor reads 6 and major reads 4.
    EXPECT_EQ(intAt(shared, 1538 + 1279), 6); // minor of the block
    EXPECT_EQ(intAt(shared, 1538 + 1287), 4); // major of the block
    EXPECT_EQ(intAt(shared, 3853), 2);

    // 3089: first entry of that code and version, in list order.
    std::vector<char> wanted(3857, 0);
    putText(wanted, 1538, "Only.Module");
    putInt(wanted, 1538 + 1287, 1);
    EXPECT_EQ(SendBytes(MSG_FIND_CONFIG_INDEX, wanted), 1);
    EXPECT_EQ(intAt(wanted, 0), 1);
    EXPECT_EQ(textAt(wanted, 4, 255), "libonly.so");
    const struct {
        const char* label;
        size_t offset;
    } differences[] = {{"minor", 1538 + 1279}, {"middle", 1538 + 1283}, {"major", 1538 + 1287}};
    // Shared.Module 4.5.6 is first found in A at position 0. Raising any single one of the three
    // fields by one gives -1, so all three must be equal to match.
    for (const auto& difference : differences) {
        SCOPED_TRACE(difference.label);
        std::vector<char> other(3857, 0);
        putText(other, 1538, "Shared.Module");
        putInt(other, 1538 + 1279, 6);
        putInt(other, 1538 + 1283, 5);
        putInt(other, 1538 + 1287, 4);
        EXPECT_EQ(SendBytes(MSG_FIND_CONFIG_INDEX, other), 0); // found at position 0
        EXPECT_EQ(intAt(other, 0), 0);
        putInt(other, difference.offset, intAt(other, difference.offset) + 1);
        EXPECT_EQ(SendBytes(MSG_FIND_CONFIG_INDEX, other), 0);
        EXPECT_EQ(intAt(other, 0), -1);
    }
    EXPECT_EQ(Send(MSG_FIND_CONFIG_INDEX, 0), 0);
}

TEST_F(ConfigBus, AddingOrUpdatingAModule)
{
    // A 3598-byte record: the configuration name at 0, the module path at 255 (1024 bytes), the
    // update-only flag at 1279, and the block from 1283. 1283 + 2315 is 3598, the same block size
    // as in the item record.
    auto record = [](const char* config, const char* path, int updateOnly, const char* code, int major) {
        std::vector<char> bytes(3598, 0);
        putText(bytes, 0, config);
        putText(bytes, 255, path);
        putInt(bytes, 1279, updateOnly);
        putText(bytes, 1283, code);
        putInt(bytes, 1283 + 1287, major);
        return bytes;
    };
    const QString fileA = ConfigPath(QStringLiteral("A.xml"));
    const QString fileB = ConfigPath(QStringLiteral("B.xml"));
    const QString fileC = ConfigPath(QStringLiteral("C.xml"));
    struct Case {
        const char* label;
        std::vector<char> bytes;
        int result;
        QStringList written;
    };
    std::vector<Case> cases;
    // An unknown configuration returns 0 yet writes nothing; a missing module under update-only,
    // and a path ending in a slash, return 1.
    cases.push_back({"unknown configuration", record("Z", "/m/libnew.so", 0, "New", 1), 0, {}});
    cases.push_back({"update only, module missing", record("C", "/m/libnew.so", 1, "New", 1), 1, {}});
    cases.push_back({"no file name", record("C", "/m/", 0, "New", 1), 1, {}});
    cases.push_back({"added", record("C", "/m/libnew.so", 0, "New", 1), 0, {fileC}});
    // The folder and the case of the file name differ from the stored entry, yet "LIBSHARED.so"
    // matches libshared.so in both A and B, and both files are written.
    cases.push_back({"updated here and in every configuration that has it",
                     record("A", "/elsewhere/LIBSHARED.so", 1, "Shared.Module", 9), 0, {fileA, fileB}});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // Each case starts with no configuration file, so the files that exist afterwards are
        // exactly those that case wrote.
        for (const QString& file : {fileA, fileB, fileC})
            QFile::remove(file);
        std::vector<char> bytes = c.bytes;
        EXPECT_EQ(SendBytes(MSG_CONFIG_ADD_MODULE, bytes), c.result);
        QStringList written;
        for (const QString& file : {fileA, fileB, fileC})
            if (QFileInfo::exists(file))
                written << file;
        EXPECT_EQ(written, c.written);
    }
    EXPECT_EQ(Send(MSG_CONFIG_ADD_MODULE, 0), 1);
    // The added case leaves libnew.so in C, with the folder taken from the path without its file
    // name.
    const CConfigItem* added = List().FindConfig(QStringLiteral("C"))->Find(QStringLiteral("libnew.so"));
    ASSERT_TRUE(added);
    EXPECT_EQ(added->Folder(), QStringLiteral("/m"));
    EXPECT_STREQ(added->Info().m_code, "New");
    for (const char* name : {"A", "B"})
        EXPECT_EQ(int(List().FindConfig(QString::fromLatin1(name))->Find(QStringLiteral("libshared.so"))->Info().m_versionMajor), 9);
    EXPECT_TRUE(readFile(fileB).contains("MajorVersion=\"9\""));
}

TEST_F(ConfigBus, PathOfAConfiguration)
{
    // The name at 0, then 1024 UTF-16 units (2048 bytes) from 255, ending at 2303. The marker fill
    // makes the zero check below meaningful.
    std::vector<char> record(2303, '\x33');
    putText(record, 0, "nobody");
    EXPECT_EQ(SendBytes(MSG_GET_CONFIG_TEXT, record), 1);
    EXPECT_EQ(Send(MSG_GET_CONFIG_TEXT, 0), 1);
    putText(record, 0, "B");
    EXPECT_EQ(SendBytes(MSG_GET_CONFIG_TEXT, record), 0);
    const QString expected = ConfigPath(QStringLiteral("B.xml"));
    std::u16string units(1024, u'\0');
    // fromUtf16 on c_str stops at the first zero unit, so only the written path is compared.
    std::memcpy(units.data(), record.data() + 255, 2048);
    EXPECT_EQ(QString::fromUtf16(units.c_str()), expected);
    // Every byte after the path's units must be zero: the core clears the rest of the field rather
    // than leaving the marker.
    for (size_t i = 255 + 2 * size_t(expected.size()); i < record.size(); ++i)
        ASSERT_EQ(record[i], 0) << i;
}

TEST_F(ConfigBus, ImportMergesIntoTheConfigurationOfTheSameName)
{
    CListConfigItem* a = List().FindConfig(QStringLiteral("A"));
    // Entries of type 0 are the ones the import may drop or retype.
    a->Append(Module("libold.so", "Old", 1, 0, 0, 0));    // type 0, missing from the import: dropped
    a->Append(Module("libkept.so", "Kept", 1, 0, 0, 0));  // type 0, in the import: updated
    const QString source = Path(QStringLiteral("import/A-export.xml"));
    QDir().mkpath(Path(QStringLiteral("import")));
    writeBytes(source, "<ConfigDlls><ListDlls InternalName=\"A\" Title=\"Imported\" MajorVersion=\"7\" "
                       "MidleVersion=\"6\" MinorVersion=\"5\">"
                       "<ConfigItem NameFile=\"libkept.so\" Path=\"/x\" Desc=\"Kept\" MajorVersion=\"2\"/>"
                       "<ConfigItem NameFile=\"libshared.so\" Path=\"/x\" Desc=\"Shared.Module\" MajorVersion=\"8\"/>"
                       "<ConfigItem NameFile=\"libnew.so\" Path=\"/x\" Desc=\"New\" MajorVersion=\"1\"/>"
                       "</ListDlls></ConfigDlls>");
    const QByteArray path = source.toLocal8Bit();
    // The message takes the address of a NUL-terminated path in the local 8-bit encoding.
    EXPECT_EQ(Send(MSG_IMPORT_CONFIG_FILE, reinterpret_cast<intptr_t>(path.constData())), 0);
    ASSERT_EQ(List().Count(), 3);
    EXPECT_EQ(List().FindConfig(QStringLiteral("A")), a); // the same object
    // Only the version is taken from the file: the imported title "Imported" is not applied.
    EXPECT_EQ(a->Title(), QStringLiteral("Title A"));     // name, title and type stay
    EXPECT_EQ(a->Major(), 7);
    EXPECT_EQ(a->Middle(), 6);
    EXPECT_EQ(a->Minor(), 5);
    EXPECT_FALSE(a->Contains(QStringLiteral("libold.so")));
    EXPECT_EQ(int(a->Find(QStringLiteral("libkept.so"))->Info().m_versionMajor), 2);
    EXPECT_EQ(a->Find(QStringLiteral("libkept.so"))->Type(), CONFIG_ITEM_MODULE);
    EXPECT_EQ(int(a->Find(QStringLiteral("libshared.so"))->Info().m_versionMajor), 8);
    // The shared module keeps its folder even though the imported entry names /x.
    EXPECT_EQ(a->Find(QStringLiteral("libshared.so"))->Folder(), ProgramFolder());
    ASSERT_TRUE(a->Contains(QStringLiteral("libnew.so")));
    EXPECT_EQ(a->At(a->Count() - 1)->FileName(), QStringLiteral("libnew.so"));
    // Everything is written: the merged file and the others, and the mark.
    EXPECT_TRUE(readFile(ConfigPath(QStringLiteral("A.xml"))).contains("libnew.so"));
    EXPECT_TRUE(QFileInfo::exists(ConfigPath(QStringLiteral("C.xml"))));
    EXPECT_TRUE(QFileInfo::exists(ConfigPath(QStringLiteral("MainCfg.mxm"))));

    // A configuration of a new name is appended with its file in the configurations folder.
    writeBytes(Path(QStringLiteral("import/Fresh.xml")), "<ConfigDlls><ListDlls InternalName=\"Fresh\"/></ConfigDlls>");
    const QByteArray fresh = Path(QStringLiteral("import/Fresh.xml")).toLocal8Bit();
    EXPECT_EQ(Send(MSG_IMPORT_CONFIG_FILE, reinterpret_cast<intptr_t>(fresh.constData())), 0);
    ASSERT_EQ(List().Count(), 4);
    EXPECT_EQ(List().At(3)->FilePath(), ConfigPath(QStringLiteral("Fresh.xml")));
    EXPECT_TRUE(QFileInfo::exists(ConfigPath(QStringLiteral("Fresh.xml"))));

    // A file that is no configuration: 1, nothing changed, the file untouched.
    const QByteArray damaged("not a configuration \x01");
    writeBytes(Path(QStringLiteral("import/bad.xml")), damaged);
    const QByteArray bad = Path(QStringLiteral("import/bad.xml")).toLocal8Bit();
    EXPECT_EQ(Send(MSG_IMPORT_CONFIG_FILE, reinterpret_cast<intptr_t>(bad.constData())), 1);
    EXPECT_EQ(readFile(Path(QStringLiteral("import/bad.xml"))), damaged);
    EXPECT_EQ(List().Count(), 4);
    EXPECT_EQ(Send(MSG_IMPORT_CONFIG_FILE, 0), 1);
}

TEST_F(ConfigBus, AnImportNeverTakesAnotherConfigurationsFile)
{
    QDir().mkpath(Path(QStringLiteral("import")));
    // Writes C first so its bytes can be compared after each refused import.
    List().At(2)->WriteToXML();
    const QByteArray before = readFile(ConfigPath(QStringLiteral("C.xml")));
    ASSERT_FALSE(before.isEmpty());
    struct Case {
        const char* label;
        const char* file; // below "import", named as a configuration's file
        const char* name; // the configuration it holds
        int result;
    };
    // A file named like C's file is merged only when the name inside is C. Any other name inside,
    // even an existing one such as A, is refused with 1, and C.xml stays byte for byte.
    for (const Case c : {Case {"another name in C's file name", "C.xml", "Z", 1},
                         Case {"A's name in C's file name", "C.xml", "A", 1},
                         Case {"C's own file name and name", "C.xml", "C", 0}}) {
        SCOPED_TRACE(c.label);
        const QString source = Path(QStringLiteral("import/")) + QLatin1String(c.file);
        writeBytes(source, QByteArray("<ConfigDlls><ListDlls InternalName=\"") + c.name
                               + "\"><ConfigItem NameFile=\"libz.so\" Path=\"/x\" Desc=\"Z\"/></ListDlls></ConfigDlls>");
        const QByteArray path = source.toLocal8Bit();
        EXPECT_EQ(Send(MSG_IMPORT_CONFIG_FILE, reinterpret_cast<intptr_t>(path.constData())), c.result);
        EXPECT_EQ(List().FindConfig(QStringLiteral("Z")), nullptr);
        if (c.result == 1) {
            EXPECT_EQ(readFile(ConfigPath(QStringLiteral("C.xml"))), before);
            EXPECT_FALSE(List().FindConfig(QStringLiteral("A"))->Contains(QStringLiteral("libz.so")));
        } else {
            EXPECT_TRUE(List().FindConfig(QStringLiteral("C"))->Contains(QStringLiteral("libz.so")));
        }
        EXPECT_EQ(List().Count(), 3);
    }
}

TEST_F(ConfigBus, FileVersionOfAModuleBlock)
{
    const QString module = copyModule(markerFixture(), Path(QStringLiteral("libversioned.so")));
    writeBytes(Path(QStringLiteral("notes.txt")), "text");
    struct Case {
        const char* label;
        QString path;
        int result;
        int major, middle, minor, build;
    };
    const Case cases[] = {
        {"module file", module, 0, 3, 1, 4, 9},
        {"text file", Path(QStringLiteral("notes.txt")), 1, -1, -1, -1, -1},
        {"missing file", Path(QStringLiteral("none.so")), 1, -1, -1, -1, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // The message gets the address of a word that holds the string pointer, not the pointer
        // itself; the second argument is the numbers buffer.
        std::u16string path(reinterpret_cast<const char16_t*>(c.path.utf16()), size_t(c.path.size()));
        const intptr_t word = reinterpret_cast<intptr_t>(path.c_str());
        // Four int32 fields filled with 0xff, which reads as -1, so a refused file shows -1
        // whether or not the core writes them.
        std::vector<char> numbers(16, '\xff');
        EXPECT_EQ(Send(MSG_TEXT_TO_NUMBERS, reinterpret_cast<intptr_t>(&word), reinterpret_cast<intptr_t>(numbers.data())), c.result);
        EXPECT_EQ(intAt(numbers, 0), c.major);
        EXPECT_EQ(intAt(numbers, 4), c.middle);
        EXPECT_EQ(intAt(numbers, 8), c.minor);
        EXPECT_EQ(intAt(numbers, 12), c.build);
    }
    // The catalogue reads a text file as 0.0.0.
    int major = -1, middle = -1, minor = -1;
    // Unlike the message, this call reports 0.0.0 for a file without a version.
    readFileVersionTriple(Path(QStringLiteral("notes.txt")), &major, &middle, &minor);
    EXPECT_EQ(major + middle + minor, 0);
    EXPECT_EQ(major, 0);
    // A module file that others may change is not loaded to read it.
    ::chmod(QFile::encodeName(module).constData(), 0720);
    EXPECT_FALSE(readFileVersion(module, &major, &middle, &minor, nullptr));
}

} // namespace
