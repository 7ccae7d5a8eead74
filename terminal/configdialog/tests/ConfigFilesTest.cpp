// Configuration files read and written through the core's documents, the catalogue rows and the
// merge of an imported configuration.
#include "ConfigTestSupport.h"

#include "common_data/CoreException.h"

#include <QCryptographicHash>

namespace {

using ConfigFiles = ConfigCoreTest;

// Collects the file names of entries from index first to the end; callers pass the catalogue row
// count, so only the entries read from the document are compared, because every configuration
// built here starts with the same catalogue rows.
QStringList fileNamesFrom(const CListConfigItem& config, int first)
{
    QStringList names;
    for (int i = first; i < config.Count(); ++i)
        names << config.At(i)->FileName();
    return names;
}

TEST_F(ConfigFiles, ReadingTakesTheAttributesWithTheirDefaults)
{
    struct Case {
        const char* label;
        const char* xml;
        const char* name;
        const char* title;
        int type, major, middle, minor;
        QStringList files;
    };
    const Case cases[] = {
        {"no InternalName", "<ConfigDlls><ListDlls Title=\"T\" Type=\"3\" MajorVersion=\"4\" MidleVersion=\"5\" "
                            "MinorVersion=\"6\"/></ConfigDlls>",
         "", "T", 3, 4, 5, 6, {}},
        {"no Title", "<ConfigDlls><ListDlls InternalName=\"N\"/></ConfigDlls>", "N", "Velmora", 1, 0, 0, 0, {}},
        {"entries without suffix or of a language file are dropped",
         "<ConfigDlls><ListDlls InternalName=\"E\">"
         "<ConfigItem NameFile=\"noext\" Path=\"/x\"/>"
         "<ConfigItem NameFile=\"x.LNG\" Path=\"/x\"/>"
         "<ConfigItem NameFile=\"a.so\" Path=\"/x\" Desc=\"Code.A\" MajorVersion=\"3\" MidleVersion=\"2\" "
         "MinorVersion=\"1\"/>"
         "<ConfigItem NameFile=\"b.Lng2\" Path=\"/x\" ModuleType=\"4\"/>"
         "</ListDlls></ConfigDlls>",
         "E", "Velmora", 1, 0, 0, 0, {QStringLiteral("a.so"), QStringLiteral("b.Lng2")}},
    };
    // Read once before the loop; the count is the same for every configuration, so it serves as
    // the start index for fileNamesFrom in each case.
    const int rows = CatalogueRows();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // Every case overwrites the same source path, so each construction sees only its own
        // case's bytes.
        const QString source = Path(QStringLiteral("source.xml"));
        writeBytes(source, c.xml);
        // The second path is the configuration's own file; the third is the document read at
        // construction.
        CListConfigItem config(Env(), ConfigPath(QStringLiteral("target.xml")), source);
        EXPECT_EQ(config.Name(), QString::fromLatin1(c.name));
        EXPECT_EQ(config.Title(), QString::fromLatin1(c.title));
        EXPECT_EQ(config.Type(), c.type);
        EXPECT_EQ(config.Major(), c.major);
        EXPECT_EQ(config.Middle(), c.middle);
        EXPECT_EQ(config.Minor(), c.minor);
        // Only the entries that follow the catalogue rows come from the document, so rows is the
        // first index compared.
        EXPECT_EQ(fileNamesFrom(config, rows), c.files);
    }
    // The attributes map onto the information block as the files name them.
    writeBytes(Path(QStringLiteral("source.xml")), cases[2].xml);
    // Rebuilt from the third case to look inside one entry: Desc lands in m_code, and
    // MajorVersion, MidleVersion and MinorVersion land in m_versionMajor, m_versionMinor and
    // m_versionRevision, so the middle number is stored as the minor field.
    CListConfigItem config(Env(), ConfigPath(QStringLiteral("target.xml")), Path(QStringLiteral("source.xml")));
    const CConfigItem* a = config.Find(QStringLiteral("a.so"));
    ASSERT_TRUE(a);
    EXPECT_STREQ(a->Info().m_code, "Code.A");
    EXPECT_EQ(int(a->Info().m_versionMajor), 3);
    EXPECT_EQ(int(a->Info().m_versionMinor), 2);
    EXPECT_EQ(int(a->Info().m_versionRevision), 1);
    // a.so has no ModuleType and reads as a module, while ModuleType="4" on b.Lng2 reads as a
    // library.
    EXPECT_EQ(a->Type(), CONFIG_ITEM_MODULE);
    EXPECT_EQ(a->Folder(), QStringLiteral("/x"));
    EXPECT_EQ(config.Find(QStringLiteral("b.Lng2"))->Type(), CONFIG_ITEM_LIBRARY);
}

// Neither entry has a Path attribute, so both take the program folder. Only libhere.so exists
// there, so only it gets a digest and a Path attribute written back.
TEST_F(ConfigFiles, AnEntryWithoutPathGetsTheProgramFolderAndTheFileThenSaysDotSlash)
{
    writeBytes(ProgramFolder() + QStringLiteral("/libhere.so"), "module bytes");
    const QString source = Path(QStringLiteral("nopath.xml"));
    writeBytes(source, "<ConfigDlls><ListDlls InternalName=\"P\">"
                       "<ConfigItem NameFile=\"libhere.so\" MajorVersion=\"2\"/>"
                       "<ConfigItem NameFile=\"libgone.so\" MajorVersion=\"2\"/>"
                       "</ListDlls></ConfigDlls>");
    // The second pass reads the document as the first pass left it, with Path="./" already on
    // libhere.so, and that path must still resolve to the program folder.
    for (bool reset : {false, true}) {
        SCOPED_TRACE(reset ? "reset" : "no reset");
        CListConfigItem config(Env(), ConfigPath(QStringLiteral("p.xml")));
        config.ReadFromXML(source, reset);
        const CConfigItem* here = config.Find(QStringLiteral("libhere.so"));
        const CConfigItem* gone = config.Find(QStringLiteral("libgone.so"));
        ASSERT_TRUE(here && gone);
        EXPECT_EQ(here->Folder(), ProgramFolder());
        EXPECT_EQ(gone->Folder(), ProgramFolder());
        // The expected digest is the hex MD5 of exactly the bytes written to libhere.so above.
        EXPECT_EQ(here->Digest(), QString::fromLatin1(QCryptographicHash::hash("module bytes", QCryptographicHash::Md5).toHex()));
        EXPECT_TRUE(gone->Digest().isEmpty());
        EXPECT_EQ(int(here->Info().m_versionMajor), 2);
        // With the reset flag a missing file reads as version 0.0.0.
        EXPECT_EQ(int(gone->Info().m_versionMajor), reset ? 0 : 2);
    }
    // Only the entry whose file is there gained Path="./" in the file.
    const QByteArray text = readFile(source);
    // One Path="./" but still two ConfigItem elements: the entry whose file is missing stays in
    // the document without a path.
    EXPECT_EQ(occurrences(text, "Path=\"./\""), 1) << text.constData();
    EXPECT_EQ(occurrences(text, "<ConfigItem"), 2);
}

// Each damaged document must raise CoreException, keep its bytes, and leave no document open in
// the core's list.
TEST_F(ConfigFiles, AFileThatGivesNoConfigurationIsLeftAsItWas)
{
    const struct {
        const char* label;
        QByteArray bytes;
    } cases[] = {
        {"not XML", QByteArray("this is not <xml\x01\x02 at all", 26)},
        {"another root", "<Other InternalName=\"X\"><ListDlls/></Other>"},
        {"truncated", "<ConfigDlls><ListDlls InternalName=\"T\">"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        const QString source = Path(QStringLiteral("damaged.xml"));
        writeBytes(source, c.bytes);
        CListConfigItem config(Env(), ConfigPath(QStringLiteral("d.xml")));
        EXPECT_THROW(config.ReadFromXML(source, false), CoreException);
        EXPECT_EQ(readFile(source), c.bytes);
        // Checked after each throw, so a failed read must close whatever it opened before the next
        // case.
        EXPECT_EQ(services->Documents().Count(), 0); // nothing left open
    }
    // A source that does not exist also throws, and the read does not create it.
    CListConfigItem config(Env(), ConfigPath(QStringLiteral("d.xml")));
    EXPECT_THROW(config.ReadFromXML(Path(QStringLiteral("missing.xml")), false), CoreException);
    EXPECT_FALSE(QFileInfo::exists(Path(QStringLiteral("missing.xml"))));
}

// Writes twice a configuration that holds catalogue rows, two modules placed elsewhere and one
// language entry, then reads it back into another configuration.
TEST_F(ConfigFiles, WritingKeepsOnlyModulesEachWithDotSlashPath)
{
    CListConfigItem config(Env(), ConfigPath(QStringLiteral("w.xml")), QStringLiteral("W"), QStringLiteral("Title W"), 1);
    config.SetVersion(7, 8, 9);
    const int rows = config.Count();
    // A configuration built with a name already holds the catalogue rows, and the write must leave
    // them out.
    ASSERT_GT(rows, 0);
    for (const char* name : {"libone.so", "libtwo.so"}) {
        // The folder given here is not kept: the written Path is "./", and reading back yields the
        // program folder.
        auto entry = std::make_unique<CConfigItem>(QString::fromLatin1(name), QStringLiteral("/somewhere/else"), CONFIG_ITEM_MODULE);
        ModuleInfo info {};
        std::strcpy(info.m_code, name);
        info.m_versionMajor = 1;
        info.m_versionMinor = 2;
        info.m_versionRevision = 3;
        entry->SetInfo(info);
        config.Append(std::move(entry));
    }
    // The language entry shows that only module entries reach the file.
    config.Append(std::make_unique<CConfigItem>(QStringLiteral("Lang.lng"), ProgramFolder(), CONFIG_ITEM_LANGUAGE));
    config.WriteToXML();
    // After the second write there are still two ConfigItem elements and a single ListDlls.
    config.WriteToXML(); // a second write replaces, never adds
    const QByteArray text = readFile(config.FilePath());
    EXPECT_EQ(occurrences(text, "<ConfigItem"), 2) << text.constData();
    EXPECT_EQ(occurrences(text, "Path=\"./\""), 2);
    EXPECT_EQ(occurrences(text, "<ListDlls"), 1);
    // gm.cfg is one of the catalogue rows, so its absence shows that no catalogue row was written.
    EXPECT_FALSE(text.contains("gm.cfg"));
    EXPECT_FALSE(text.contains("Lang.lng"));

    // Read into a configuration with a different own path, so everything checked must come from
    // the written file.
    CListConfigItem back(Env(), ConfigPath(QStringLiteral("other.xml")), config.FilePath());
    EXPECT_EQ(back.Name(), QStringLiteral("W"));
    EXPECT_EQ(back.Title(), QStringLiteral("Title W"));
    EXPECT_EQ(back.Major(), 7);
    EXPECT_EQ(back.Middle(), 8);
    EXPECT_EQ(back.Minor(), 9);
    EXPECT_EQ(fileNamesFrom(back, rows), (QStringList {QStringLiteral("libone.so"), QStringLiteral("libtwo.so")}));
    EXPECT_EQ(int(back.Find(QStringLiteral("libtwo.so"))->Info().m_versionMinor), 2);
    EXPECT_EQ(back.Find(QStringLiteral("libtwo.so"))->Folder(), ProgramFolder()); // "./" is the program folder
}

// The catalogue takes each accompanying file once, with its type, version, interface version and
// folder.
TEST_F(ConfigFiles, CatalogueRowsNameTheFilesBesideTheModulesOnce)
{
    // GMData.rgm exists both in the GM subfolder and at the top level; the expected row names the
    // GM subfolder while both copies are there.
    QDir().mkpath(ProgramFolder() + QStringLiteral("/GM"));
    writeBytes(ProgramFolder() + QStringLiteral("/GM/GMData.rgm"), QByteArray("\0\0\0\x07rest", 8));
    writeBytes(ProgramFolder() + QStringLiteral("/GMData.rgm"), QByteArray("\0\0\0\x07rest", 8));
    writeBytes(ProgramFolder() + QStringLiteral("/gm.cfg"),
               "<?xml version=\"1.0\"?><File><GMFile FileName=\"GMData.rgm\"/></File>");
    // Folder 162 holds only messagePaths.xml, yet the rows for the two news files also expect that
    // folder.
    QDir().mkpath(core->GetFolder(162));
    writeBytes(core->GetFolder(162) + QStringLiteral("/messagePaths.xml"), "<Paths/>");

    CListConfigItem config(Env(), ConfigPath(QStringLiteral("c.xml")), QStringLiteral("C"), QStringLiteral("T"), 1);
    struct Row {
        const char* file;
        int type;
        int major, middle, minor;
        QString folder;
    };
    // Expected rows in catalogue order; types and versions are compared as plain numbers.
    const Row rows[] = {
        {"QuillmarTerminal", 1, 2, 5, 5, core->GetFolder(0)},
        {"GMData.rgm", 3, 7, 0, 0, ProgramFolder() + QStringLiteral("/GM")},
        {"gm.cfg", 3, 1, 0, 0, ProgramFolder()},
        {"messagePaths.xml", 12, 0, 0, 0, core->GetFolder(162)},
        {"NewsKeyWords.xml", 12, 0, 0, 0, core->GetFolder(162)},
        {"NewsLinkPhrases.xml", 12, 0, 0, 0, core->GetFolder(162)},
        {"downloadmd.cfg", 13, 0, 0, 0, core->GetFolder(151)},
    };
    // A configuration built with only a name, title and type holds exactly these rows and nothing
    // else.
    ASSERT_EQ(config.Count(), int(std::size(rows)));
    for (int i = 0; i < config.Count(); ++i) {
        SCOPED_TRACE(rows[i].file);
        const CConfigItem* entry = config.At(i);
        EXPECT_EQ(entry->FileName(), QString::fromLatin1(rows[i].file));
        EXPECT_EQ(entry->Type(), rows[i].type);
        EXPECT_EQ(int(entry->Info().m_versionMajor), rows[i].major);
        EXPECT_EQ(int(entry->Info().m_versionMinor), rows[i].middle);
        EXPECT_EQ(int(entry->Info().m_versionRevision), rows[i].minor);
        // Every catalogue row reports interface version 2.
        EXPECT_EQ(int(entry->Info().m_interfaceVersion), 2);
        EXPECT_EQ(entry->Folder(), rows[i].folder);
    }
    EXPECT_STREQ(config.At(0)->Info().m_code, "DiZo.Core");
    EXPECT_STREQ(config.At(1)->Info().m_code, "GMData.rgm");
    EXPECT_STREQ(config.At(4)->Info().m_description, "NewsKeyWords xml");

    // Without the game files the versions fall back.
    QFile::remove(ProgramFolder() + QStringLiteral("/GM/GMData.rgm"));
    // The top-level copy of GMData.rgm is left in place, yet with the GM copy and gm.cfg gone both
    // rows read major version 0.
    QFile::remove(ProgramFolder() + QStringLiteral("/gm.cfg"));
    // Built from its own path alone, the configuration still holds the catalogue rows, so Find
    // succeeds.
    CListConfigItem bare(Env(), ConfigPath(QStringLiteral("b.xml")));
    EXPECT_EQ(int(bare.Find(QStringLiteral("GMData.rgm"))->Info().m_versionMajor), 0);
    EXPECT_EQ(int(bare.Find(QStringLiteral("gm.cfg"))->Info().m_versionMajor), 0);
}

// SelectActive with no configuration yet writes the default configuration and the mark file, and
// takes each copied module once, after the catalogue rows.
TEST_F(ConfigFiles, StartUpWritesTheDefaultConfigurationAndTheMark)
{
    copyModule(markerFixture(), ProgramFolder() + QStringLiteral("/libmarker.so"));
    copyModule(fixture("FixtureB"), ProgramFolder() + QStringLiteral("/libBrisolt.so"));
    CListConfigItem* active = List().SelectActive();
    ASSERT_TRUE(active);
    const int rows = CatalogueRows();
    EXPECT_EQ(active->Count(), rows + 2); // the catalogue rows are not repeated
    // The two modules follow the catalogue rows in name order, not in the order they were copied.
    EXPECT_EQ(fileNamesFrom(*active, rows), (QStringList {QStringLiteral("libBrisolt.so"), QStringLiteral("libmarker.so")}));
    const QByteArray text = readFile(ConfigPath(QStringLiteral("QuillmarTerminal.xml")));
    EXPECT_EQ(occurrences(text, "<ConfigItem"), 2) << text.constData();
    EXPECT_TRUE(text.contains("InternalName=\"QuillmarTerminal\""));
    EXPECT_TRUE(text.contains("MajorVersion=\"2\""));
    // The mark file names the default configuration.
    EXPECT_TRUE(readFile(ConfigPath(QStringLiteral("MainCfg.mxm"))).contains("NameConfig=\"QuillmarTerminal\""));
    // An empty log means neither copied module was refused by the file checks.
    EXPECT_TRUE(logLines.isEmpty()) << logLines.join(QLatin1Char('\n')).toStdString();
}

// Documents with another root element are kept byte for byte through WriteToXML and
// SetDefaultName, and no document stays open afterwards.
TEST_F(ConfigFiles, AFileOfAnotherKindIsNeverOverwritten)
{
    const QByteArray other("<Settings Keep=\"1\"/>");
    writeBytes(ConfigPath(QStringLiteral("Mine.xml")), other);
    writeBytes(ConfigPath(QStringLiteral("MainCfg.mxm")), other);
    CListConfigItem config(Env(), ConfigPath(QStringLiteral("Mine.xml")), QStringLiteral("Mine"), QStringLiteral("T"), 1);
    config.WriteToXML();
    List().SetDefaultName(QStringLiteral("Mine"));
    EXPECT_EQ(readFile(ConfigPath(QStringLiteral("Mine.xml"))), other);
    EXPECT_EQ(readFile(ConfigPath(QStringLiteral("MainCfg.mxm"))), other);
    EXPECT_EQ(services->Documents().Count(), 0);
    // An import never takes the name of the mark file.
    QDir().mkpath(Path(QStringLiteral("in")));
    writeBytes(Path(QStringLiteral("in/MainCfg.mxm")), "<ConfigDlls><ListDlls InternalName=\"M\"/></ConfigDlls>");
    // Importing a file named like the mark file returns 1 here and adds no configuration.
    EXPECT_EQ(List().ImportConfigFile(Path(QStringLiteral("in/MainCfg.mxm"))), 1);
    EXPECT_EQ(List().Count(), 0);
}

// Builds a folder path of at least 400 characters to show that write and read both use the whole
// path.
TEST_F(ConfigFiles, LongPathsAreNotCut)
{
    QString folder = Path(QStringLiteral("deep"));
    // Each pass adds a separator and 40 'd' characters; a 60-character start, for example, reaches
    // 429 after nine passes.
    while (folder.size() < 400)
        folder += QLatin1Char('/') + QString(40, QLatin1Char('d'));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString path = folder + QStringLiteral("/Long.xml");
    CListConfigItem config(Env(), path, QStringLiteral("Long"), QStringLiteral("T"), 1);
    config.Append(std::make_unique<CConfigItem>(QStringLiteral("libx.so"), folder, CONFIG_ITEM_MODULE));
    config.WriteToXML();
    ASSERT_TRUE(QFileInfo::exists(path));
    // Reading back from the long path proves the file was written where the full path points.
    CListConfigItem back(Env(), ConfigPath(QStringLiteral("back.xml")), path);
    EXPECT_EQ(back.Name(), QStringLiteral("Long"));
    EXPECT_TRUE(back.Contains(QStringLiteral("libx.so")));
}

// Before any configuration is active, AddItemToActive returns 1 and leaves the entry with the
// caller. Once one is selected it returns 0, takes ownership and appends the entry last.
TEST_F(ConfigFiles, ItemsJoinTheActiveConfigurationOnly)
{
    auto entry = std::make_unique<CConfigItem>(QStringLiteral("English.lng"), ProgramFolder(), CONFIG_ITEM_LANGUAGE);
    EXPECT_EQ(List().AddItemToActive(entry), 1);
    ASSERT_TRUE(entry); // the caller keeps it
    CListConfigItem* active = List().SelectActive();
    ASSERT_TRUE(active);
    EXPECT_EQ(List().AddItemToActive(entry), 0);
    EXPECT_FALSE(entry);
    EXPECT_EQ(active->At(active->Count() - 1)->FileName(), QStringLiteral("English.lng"));
}

} // namespace
