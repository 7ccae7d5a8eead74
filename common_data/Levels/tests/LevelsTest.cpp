// Level and module properties: containers, the managers' bus answers, and the conversion of a
// property to an "item" element and back.
#include "common_data/Levels/Levels.h"
#include "common_data/Levels/OwnerOnly.h"
#include "common_data/FileReports.h"
#include "common_data/workdata/XMLWorkData.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

namespace {

// Test factory: each level provider holds a single bool at group 7 with the level as its id, and
// the module provider defines pairs (1,1) to (1,6), one per property type plus one left without a
// value.
class Factory : public levels::BasePropertyProviderFactory {
public:
    levels::BasePropertyProvider* CreateLevelProvider(int level) override
    {
        // Level 4 has no provider, so a LevelsManager switched to it has a null provider and falls
        // back to the invalid-property answers tested in BusAnswers.
        if (level == 4)
            return nullptr;
        auto* provider = new levels::BaseEventPropertyProvider;
        // At level 2 this makes (7,2) true, the pair BusAnswers reads back through
        // MSG_GET_PROPERTY.
        provider->Container().SetBool(7, level, true);
        return provider;
    }
    levels::BasePropertyProvider* CreateModuleProvider() override
    {
        auto* provider = new levels::BaseEventPropertyProvider;
        provider->Container().AddValue<int>(1, 1, 5);
        provider->Container().AddValue<bool>(1, 2, true);
        provider->Container().AddValue<double>(1, 3, 2.5);
        provider->Container().AddValue<QString>(1, 4, QStringLiteral("text"));
        provider->Container().AddValue<std::string>(1, 5, std::string("bytes"));
        // A property with an empty std::any, which the writer test expects to come out with type
        // "void" and no value attribute.
        provider->Container().SetProperty(levels::Property(1, 6)); // never set
        return provider;
    }
};

// A minimal CModule whose name "Unit" gives PropertyManager its section name; it creates no
// services and answers 0 to every message.
class Module : public CModule {
public:
    void FillModuleInfo() override { SetModuleName(QStringLiteral("Unit")); }
    void CreateServices(bool) override {}
    int ProcessMessage(intptr_t, int, FX_WPARAM, FX_LPARAM) override { return 0; }
};

// Builds a detached "item" element; a null type or value leaves that attribute out, which is how
// the readers are tested on items that lack a "type".
CXMLWorkData item(const QString& group, const QString& id, const QString& type, const QString& value)
{
    CXMLWorkData element; // detached: the attributes live in memory only
    element.SetAttribute("group", group);
    element.SetAttribute("id", id);
    if (!type.isNull())
        element.SetAttribute("type", type);
    if (!value.isNull())
        element.SetAttribute("value", value);
    return element;
}

} // namespace

// SetBool inserts a missing pair, and GetBool returns the default when the stored value has
// another type; SetBool then replaces that value.
TEST(PropertyContainer, TypedValuesAndReplacement)
{
    levels::PropertyContainer container;
    container.SetBool(1, 1, true); // missing: inserted
    EXPECT_TRUE(container.GetBool(1, 1, false));
    container.AddValue<int>(1, 2, 9);
    EXPECT_TRUE(container.GetBool(1, 2, true)); // an int is not a bool: the default
    container.SetBool(1, 2, false);             // replaces the int
    EXPECT_FALSE(container.GetBool(1, 2, true));
    const levels::Property missing = container.GetProperty(3, 3);
    EXPECT_EQ(missing.GetGroup(), -1);
    EXPECT_EQ(missing.GetId(), -1);
    EXPECT_EQ(std::any_cast<int>(missing.Value()), -1);
    levels::PropertyContainer copy = container;
    // Self-assignment must keep both entries, so the copy still holds 2.
    copy = copy;
    EXPECT_EQ(copy.Properties().size(), 2u);
}

// The level and property managers answer bus messages with 0 when handled and 1 when a required
// pointer argument is null.
TEST(PropertyManagers, BusAnswers)
{
    Module module;
    auto factory = std::make_shared<Factory>();
    levels::LevelsManager levelsManager(factory, 2);
    std::vector<std::pair<int, int>> changes;
    QObject::connect(&levelsManager, &levels::LevelsManager::LevelChanged, [&](int a, int b) { changes.emplace_back(a, b); });

    // The request names (7,2), which the level 2 provider built by Factory holds as true.
    PropertyRequest request {7, 2, 1};
    levels::Property reply(7, 2);
    EXPECT_EQ(levelsManager.ReceiveMessage(MSG_GET_PROPERTY, reinterpret_cast<intptr_t>(&request), reinterpret_cast<intptr_t>(&reply)), 0);
    EXPECT_TRUE(std::any_cast<bool>(reply.Value()));
    // A null request pointer is refused with 1, and so is a null property pointer on a set.
    EXPECT_EQ(levelsManager.ReceiveMessage(MSG_GET_PROPERTY, 0, reinterpret_cast<intptr_t>(&reply)), 1);
    EXPECT_EQ(levelsManager.ReceiveMessage(MSG_SET_PROPERTY, 0, 0), 1);

    // Level 3 twice shows that setting the same level still emits LevelChanged; level 4 then
    // leaves the manager without a provider.
    const int32_t levels[] = {3, 3, 4};
    for (const int32_t& level : levels)
        EXPECT_EQ(levelsManager.ReceiveMessage(MSG_LEVEL_CHANGED, reinterpret_cast<intptr_t>(&level), 0), 0);
    // Each change is recorded as (old, new): 2 to 3, 3 to 3, then 3 to 4.
    EXPECT_EQ(changes, (std::vector<std::pair<int, int>> {{2, 3}, {3, 3}, {3, 4}}));
    // Level 4 has no provider: reads answer (-1, -1), writes change nothing.
    EXPECT_EQ(levelsManager.ReceiveMessage(MSG_GET_PROPERTY, reinterpret_cast<intptr_t>(&request), reinterpret_cast<intptr_t>(&reply)), 0);
    EXPECT_EQ(reply.GetGroup(), -1);
    // The set at level 4 is still answered with 0 even though nothing is stored.
    levels::Property value(7, 4, std::any(true));
    EXPECT_EQ(levelsManager.ReceiveMessage(MSG_SET_PROPERTY, 0, reinterpret_cast<intptr_t>(&value)), 0);

    // Built on the same factory, its provider comes from CreateModuleProvider, so (1,1) starts as
    // the int 5.
    levels::PropertyManager properties(module, factory);
    int emitted = 0;
    QObject::connect(&properties, &levels::PropertyManager::PropertyChanged, [&](int, int) { ++emitted; });
    // Changing (1,1) to 11 must emit exactly one PropertyChanged from the manager.
    levels::Property changed(1, 1, std::any(11));
    EXPECT_EQ(properties.ReceiveMessage(MSG_SET_PROPERTY, 0, reinterpret_cast<intptr_t>(&changed)), 0);
    EXPECT_EQ(emitted, 1);
    // MSG_GET_PROPERTY_CONTAINER writes the container address through the pointer given as first.
    intptr_t address = 0;
    EXPECT_EQ(properties.ReceiveMessage(MSG_GET_PROPERTY_CONTAINER, reinterpret_cast<intptr_t>(&address), 0), 0);
    EXPECT_EQ(address, reinterpret_cast<intptr_t>(properties.GetModuleProperties()));
    levels::PropertyContainer replacement;
    replacement.AddValue<int>(9, 9, 1);
    // The replacement is copied into the existing container rather than swapping in a new one.
    EXPECT_EQ(properties.ReceiveMessage(MSG_APPLY_PROPERTIES, reinterpret_cast<intptr_t>(&replacement), 0), 0);
    // Same container, new contents: the address handed out stays valid.
    EXPECT_EQ(address, reinterpret_cast<intptr_t>(properties.GetModuleProperties()));
    // The copied contents are reached through the old address, so (9,9) is found there.
    EXPECT_TRUE(properties.GetModuleProperties()->HasProperty(9, 9));
    EXPECT_EQ(properties.ReceiveMessage(MSG_APPLY_PROPERTIES, 0, 0), 1);
    EXPECT_EQ(properties.ReceiveMessage(MSG_GET_PROPERTY_CONTAINER, 0, 0), 1);
    EXPECT_EQ(properties.ReceiveMessage(MSG_SERIALIZE_PROPERTIES, 0, 0), 1); // no node
}

// ReadPropertyItem converts the text of an item into a value of the type its "type" attribute
// names, and only for pairs the container already holds.
TEST(PropertiesFile, ItemsAreReadAsTheirTypeSays)
{
    levels::PropertyContainer container;
    // The container takes the module provider's pairs so that group 1, ids 1 to 6, count as
    // defined.
    std::unique_ptr<levels::BasePropertyProvider> provider(Factory().CreateModuleProvider());
    container = provider->Container();
    // The spelling used for std::string, the same string propertyTypeName gives in the writer
    // test.
    const QString stdString = QStringLiteral("class std::basic_string<char,struct std::char_traits<char>,class std::allocator<char> >");
    struct Row {
        const char* type;
        const char* value;
        std::any expected;
    };
    // Bool text is matched without regard to case and anything else yields no value; unparsable
    // int and double text yields 0; an unknown type yields no value.
    const std::vector<Row> rows = {
        {"bool", "TRUE", true},    {"bool", "tRuE", true},   {"bool", "False", false}, {"bool", "yes", std::any()},
        {"int", "-17", -17},       {"int", "abc", 0},        {"double", "2.25", 2.25}, {"double", "x", 0.0},
        {"class QString", "a b", QStringLiteral("a b")},      {"unknown", "1", std::any()},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.type) + " " + row.value);
        CXMLWorkData element = item(QStringLiteral("1"), QStringLiteral("1"), QString::fromLatin1(row.type), QString::fromLatin1(row.value));
        const levels::Property property = levels::PropertyManager::ReadPropertyItem(container, &element);
        ASSERT_TRUE(property.IsValid());
        EXPECT_EQ(property.Value().has_value(), row.expected.has_value());
        if (row.expected.has_value()) {
            // std::any has no equality operator, so the type is compared through propertyTypeName
            // and the value below with a typed any_cast.
            EXPECT_EQ(levels::propertyTypeName(property.Value()), levels::propertyTypeName(row.expected));
        }
        if (auto* b = std::any_cast<bool>(&row.expected)) {
            EXPECT_EQ(std::any_cast<bool>(property.Value()), *b);
        }
        if (auto* i = std::any_cast<int>(&row.expected)) {
            EXPECT_EQ(std::any_cast<int>(property.Value()), *i);
        }
        if (auto* d = std::any_cast<double>(&row.expected)) {
            EXPECT_EQ(std::any_cast<double>(property.Value()), *d);
        }
    }
    // A std::string item keeps its raw text as bytes, here "raw".
    CXMLWorkData text = item(QStringLiteral("1"), QStringLiteral("5"), stdString, QStringLiteral("raw"));
    EXPECT_EQ(std::any_cast<std::string>(levels::PropertyManager::ReadPropertyItem(container, &text).Value()), "raw");
    // Pairs the provider does not define, and no item at all, are not read.
    CXMLWorkData unknown = item(QStringLiteral("8"), QStringLiteral("8"), QStringLiteral("int"), QStringLiteral("1"));
    // Group 8, id 8 is not among the provider's pairs, so the item is not read; a null item is
    // refused the same way.
    EXPECT_FALSE(levels::PropertyManager::ReadPropertyItem(container, &unknown).IsValid());
    EXPECT_FALSE(levels::PropertyManager::ReadPropertyItem(container, nullptr).IsValid());
    // No type attribute reads as int.
    CXMLWorkData untyped = item(QStringLiteral("1"), QStringLiteral("1"), QString(), QStringLiteral("12"));
    EXPECT_EQ(std::any_cast<int>(levels::PropertyManager::ReadPropertyItem(container, &untyped).Value()), 12);
}

// WritePropertyItem stores group, id, the type's name and the value as text.
TEST(PropertiesFile, ItemsAreWrittenWithTheirTypeName)
{
    struct Row {
        levels::Property property;
        const char* type;
        const char* value; // null: no value attribute
    };
    // A double is written with enough digits to read back unchanged, so 0.1 becomes
    // "0.10000000000000001".
    const std::vector<Row> rows = {
        {levels::Property(1, 2, std::any(-3)), "int", "-3"},
        {levels::Property(1, 2, std::any(0.1)), "double", "0.10000000000000001"},
        {levels::Property(1, 2, std::any(false)), "bool", "false"},
        {levels::Property(1, 2, std::any(QStringLiteral("x y"))), "class QString", "x y"},
        {levels::Property(1, 2, std::any(std::string("s"))),
         "class std::basic_string<char,struct std::char_traits<char>,class std::allocator<char> >", "s"},
        {levels::Property(1, 2), "void", nullptr},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.type);
        CXMLWorkData element;
        ASSERT_TRUE(levels::PropertyManager::WritePropertyItem(row.property, element));
        EXPECT_EQ(element.GetAttribute("group"), QStringLiteral("1"));
        EXPECT_EQ(element.GetAttribute("id"), QStringLiteral("2"));
        EXPECT_EQ(element.GetAttribute("type"), QString::fromLatin1(row.type));
        EXPECT_EQ(element.FindAttribute("value") != nullptr, row.value != nullptr);
        if (row.value) {
            EXPECT_EQ(element.GetAttribute("value"), QString::fromLatin1(row.value));
        }
    }
    CXMLWorkData element;
    // An invalid property answers false and leaves the element without any attribute.
    EXPECT_FALSE(levels::PropertyManager::WritePropertyItem(levels::Property::Invalid(), element));
    EXPECT_TRUE(element.Attributes().empty());
}

// Empty, ".", "..", slash, backslash and control characters (tab, DEL) are refused with a reason
// in why.
TEST(PropertiesFile, AccountFolderNames)
{
    for (const char* bad : {"", ".", "..", "a/b", "a\\b", "tab\tname", "del\x7f"}) {
        QString why;
        EXPECT_TRUE(levels::accountFolderName(QString::fromLatin1(bad), &why).isEmpty()) << bad;
        EXPECT_FALSE(why.isEmpty()) << bad;
    }
    // "..." and "a.b" pass because only exact "." and ".." are refused; non-Latin letters are kept
    // unchanged.
    for (const char* good : {"demo", "...", "a.b", "Иван"})
        EXPECT_EQ(levels::accountFolderName(QString::fromUtf8(good)), QString::fromUtf8(good));
}

// keepFileToOwner leaves only the owner's read and write bits on a file, creating a missing one.
TEST(PropertiesFile, AccountDataFilesAreTheOwnersAlone)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Owner read and write only, the 0600 that every case must end with.
    constexpr QFileDevice::Permissions kOwner = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    const QFileDevice::Permissions kOpen = kOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther;
    struct Case {
        const char* what;
        const char* content; // nullptr: no file before
        QFileDevice::Permissions before;
        bool result;
    };
    const Case cases[] = {
        {"missing file", nullptr, {}, true},
        {"file open to others", "<File><Brisolt/></File>", kOpen, true},
        {"file already private", "<File/>", kOwner, true},
    };
    for (const Case& c : cases) {
        // Each case gets its own file named after its description, with spaces turned into
        // underscores.
        const QString path = dir.filePath(QString::fromLatin1(c.what).replace(QLatin1Char(' '), QLatin1Char('_')));
        if (c.content) {
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(c.content);
            file.close();
            // The mode is set after writing so the "file open to others" case really starts
            // readable by group and others.
            ASSERT_TRUE(QFile::setPermissions(path, c.before));
        }
        EXPECT_EQ(levels::keepFileToOwner(path), c.result) << c.what;
        // Owner, group and other bits (the "user" bits repeat the owner's).
        EXPECT_EQ(QFileInfo(path).permissions() & 0x7077, kOwner) << c.what;
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << c.what;
        const QByteArray bytes = file.readAll();
        // An existing file keeps its content; a new one is an empty "File" document.
        if (c.content)
            EXPECT_EQ(bytes, QByteArray(c.content)) << c.what;
        else
            EXPECT_TRUE(bytes.contains("<File/>")) << c.what;
    }
    // A folder or a link in the file's place is left alone.
    QDir(dir.path()).mkdir(QStringLiteral("folder"));
    // A folder in place of the file answers false.
    EXPECT_FALSE(levels::keepFileToOwner(dir.filePath(QStringLiteral("folder"))));
    // The link points to a path that does not exist.
    ASSERT_TRUE(QFile::link(dir.filePath(QStringLiteral("elsewhere")), dir.filePath(QStringLiteral("link"))));
    EXPECT_FALSE(levels::keepFileToOwner(dir.filePath(QStringLiteral("link"))));
    // Following the link must not create its target.
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("elsewhere"))));
    // An empty path answers false.
    EXPECT_FALSE(levels::keepFileToOwner(QString()));
}

// keepFolderToOwner makes or tightens folders to 0700 and leaves a linked folder's target alone.
TEST(PropertiesFile, AccountDataFoldersAreTheOwnersAlone)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Reads the raw permission bits through stat, or -1 when stat fails, to check exact octal
    // modes such as 0700.
    const auto mode = [](const QString& path) {
        struct stat st {};
        return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 0777) : -1;
    };
    // A missing folder and its missing parents are made for the owner alone.
    const QString fresh = dir.filePath(QStringLiteral("Users/alpha/Messages"));
    // Users, alpha and Messages are all missing and are all made.
    ASSERT_TRUE(levels::keepFolderToOwner(fresh));
    EXPECT_EQ(mode(fresh), 0700);
    EXPECT_EQ(mode(dir.filePath(QStringLiteral("Users/alpha"))), 0700);
    EXPECT_EQ(mode(dir.filePath(QStringLiteral("Users"))), 0700);
    // An older folder open to others is closed; the file made in it is private from its first byte
    // and carries the root element asked for.
    const QString older = dir.filePath(QStringLiteral("older"));
    ASSERT_TRUE(QDir().mkdir(older));
    // The folder starts as 0755 so the test can see keepFileToOwner tighten it.
    ASSERT_EQ(::chmod(QFile::encodeName(older).constData(), 0755), 0);
    const QString desktop = older + QStringLiteral("/userdesktop.xml");
    // The file is created with the root element "MainWindow", and its folder is tightened too.
    ASSERT_TRUE(levels::keepFileToOwner(desktop, "MainWindow"));
    EXPECT_EQ(mode(older), 0700);
    EXPECT_EQ(mode(desktop), 0600);
    QFile file(desktop);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.readAll().contains("<MainWindow/>"));
    // A file in its place is no folder.
    EXPECT_FALSE(levels::keepFolderToOwner(desktop));
    EXPECT_FALSE(levels::keepFolderToOwner(QString()));

    // A folder that is a link to one elsewhere is used as it is: what it leads to keeps its mode,
    // and the log says why.
    QStringList reports;
    // setFileReport returns the reporter it replaces, which is put back before the assertions on
    // the collected reports.
    const Common::FileReport previous =
        Common::setFileReport([&reports](const QString& path, const QString& text) { reports << path + ": " + text; });
    const QString shared = dir.filePath(QStringLiteral("shared"));
    ASSERT_TRUE(QDir().mkdir(shared));
    ASSERT_EQ(::chmod(QFile::encodeName(shared).constData(), 0755), 0);
    const QString linked = dir.filePath(QStringLiteral("Users/beta"));
    // Users/beta becomes a link to a 0755 folder outside the tree.
    ASSERT_TRUE(QFile::link(shared, linked));
    // The linked folder is accepted (true), yet its target keeps 0755 and exactly one report names
    // the link and its target.
    EXPECT_TRUE(levels::keepFolderToOwner(linked));
    EXPECT_EQ(mode(shared), 0755);
    Common::setFileReport(previous);
    ASSERT_EQ(reports.size(), 1);
    EXPECT_TRUE(reports[0].startsWith(linked + QStringLiteral(": a symbolic link to ") + shared)) << reports[0].toStdString();
}

// RegisterService replaces the service under an id, and the typed getters answer only when the
// registered object has the expected class.
TEST(ModuleGetters, TypedGettersCheckTheClass)
{
    Module module;
    auto factory = std::make_shared<Factory>();
    EXPECT_FALSE(module.GetLevelsManager());
    module.RegisterService(SERVICE_LEVELS, std::make_shared<levels::LevelsManager>(factory));
    module.RegisterService(SERVICE_MAIN_PROPERTIES, std::make_shared<levels::PropertyManager>(module, factory));
    EXPECT_TRUE(module.GetLevelsManager());
    // A plain PropertyManager under SERVICE_MAIN_PROPERTIES is not a MainPropertyManager, so this
    // getter answers nothing.
    EXPECT_FALSE(module.GetMainPropertyManager()); // a plain property manager is not the main one
    module.RegisterService(SERVICE_MAIN_PROPERTIES, std::make_shared<levels::MainPropertyManager>(module, factory));
    EXPECT_TRUE(module.GetMainPropertyManager());
    // A bare BaseModuleProvider under SERVICE_LEVELS makes GetLevelsManager answer nothing again.
    module.RegisterService(SERVICE_LEVELS, std::make_shared<BaseModuleProvider>());
    EXPECT_FALSE(module.GetLevelsManager());
}
