// Language files: headers, the language list, texts and the stored choice.
#include "TestSupport.h"

#include "terminal/language/Localization.h"
#include "terminal/util/CoreLog.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <map>

namespace {

using testing_support::languageFile;
using testing_support::writeFile;

// Collects each call of a text sink in arrival order as (key, text, context) tuples, so a test can
// check order and repeated keys as well as content.
struct Texts {
    std::vector<std::tuple<QByteArray, QString, QByteArray>> entries;
    // The returned callable captures this, so the Texts object must outlive every use of the sink;
    // each test keeps it on the stack across the load call.
    Core::TextSink Sink()
    {
        return [this](const QByteArray& key, const QString& text, const QByteArray& context) {
            entries.emplace_back(key, text, context);
        };
    }
};

// Each test gets a fresh temporary folder that is removed with the fixture, so files written by
// one test never reach another test's scan.
class LocalizationTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The application object and the XML library are static inside ensureApplication, so they
        // are built on the first call only and calling it in every SetUp costs nothing.
        testing_support::ensureApplication();
        ASSERT_TRUE(dir.isValid());
    }
    QString Path(const QString& name) const { return dir.path() + QLatin1Char('/') + name; }
    // A failed write records a fatal failure but returns only from Write, so the calling test goes
    // on to its own assertions.
    void Write(const char* name, const QByteArray& bytes) { ASSERT_TRUE(writeFile(Path(QLatin1String(name)), bytes)); }

    QTemporaryDir dir;
};

// All three files name the main zone; the count of one shows that the Spanish and Portugues files
// are dropped rather than added as languages.
TEST_F(LocalizationTest, SpanishAndPortuguesAreNeverListed)
{
    Write("English.lng", languageFile("English", "CTranslateMainGui"));
    Write("Spanish.lng", languageFile("Spanish", "CTranslateMainGui"));
    Write("Portugues.lng", languageFile("Portugues", "CTranslateMainGui"));
    Core::LocalizationManager manager;
    manager.ScanFolder(dir.path());
    ASSERT_EQ(manager.Count(), 1);
    EXPECT_EQ(manager.Languages()[0]->GetName(), QStringLiteral("English"));
}

// Scanning a folder that does not exist still leaves English in the list, with no file behind it
// and its display name equal to its name.
TEST_F(LocalizationTest, AnEmptyFolderLeavesEnglishWithoutFiles)
{
    Core::LocalizationManager manager;
    manager.ScanFolder(dir.path() + QStringLiteral("/missing"));
    ASSERT_EQ(manager.Count(), 1);
    EXPECT_EQ(manager.Languages()[0]->GetName(), QStringLiteral("English"));
    EXPECT_EQ(manager.Languages()[0]->GetDisplayName(), QStringLiteral("English"));
    EXPECT_TRUE(manager.Languages()[0]->Items().empty());
}

// Both German main-zone files compete: "A_main.lng" sorts before "b_main.lng", so its "Erste" is
// kept; the core-zone file adds a second item and the file without ZONE adds none, giving two
// items.
TEST_F(LocalizationTest, TheFirstFileOfAZoneInNameOrderWins)
{
    Write("b_main.lng", languageFile("German", "CTranslateMainGui", {}, "ma0001=Zweite\r\n"));
    Write("A_main.lng", languageFile("German", "CTranslateMainGui", {}, "ma0001=Erste\r\n"));
    Write("c_core.lng", languageFile("German", "CoreTranslate", {}, "CO0001=Konfigurationen\r\n"));
    Write("d_nozone.lng", languageFile("German", QByteArray(), {}, "x=y\r\n"));
    Core::LocalizationManager manager;
    manager.ScanFolder(dir.path());
    ASSERT_EQ(manager.Count(), 1);
    const auto german = manager.Find(QStringLiteral("German"));
    ASSERT_TRUE(german);
    ASSERT_EQ(german->Items().size(), 2u);
    EXPECT_TRUE(german->Items()[0]->GetPath().endsWith(QStringLiteral("A_main.lng")));
    Texts texts;
    // Items load in list order, so the main-zone text arrives first and the core-zone text second,
    // each carrying its zone as context.
    manager.LoadLanguage(QStringLiteral("German"), texts.Sink());
    ASSERT_EQ(texts.entries.size(), 2u);
    EXPECT_EQ(std::get<1>(texts.entries[0]), QStringLiteral("Erste"));
    EXPECT_EQ(std::get<2>(texts.entries[1]), QByteArray("CoreTranslate"));
}

TEST_F(LocalizationTest, HeaderKeysIgnoreCaseButTheDisplayNameKeyDoesNot)
{
    // In a.lng the spaces around "language" and "Russian" are trimmed, but the lower-case
    // "languagename" is not taken, so the display name falls back to the language name.
    Write("a.lng", "[Set]\r\n  language  =  Russian  \r\nzone=CTranslateMainGui\r\nlanguagename=Nope\r\n[Translate]\r\n");
    Write("b.lng", "[Set]\nLanguage=German\nZONE=CTranslateMainGui\n LanguageName = Deutsch \n[Translate]\n");
    QString name;
    QString display;
    ASSERT_TRUE(Core::LocalizationManager::ReadLanguageHeader(Path(QStringLiteral("a.lng")), name, display));
    EXPECT_EQ(name, QStringLiteral("Russian"));
    EXPECT_EQ(display, QStringLiteral("Russian"));
    ASSERT_TRUE(Core::LocalizationManager::ReadLanguageHeader(Path(QStringLiteral("b.lng")), name, display));
    EXPECT_EQ(display, QStringLiteral("Deutsch"));
    // A file that cannot be opened gives false.
    EXPECT_FALSE(Core::LocalizationManager::ReadLanguageHeader(Path(QStringLiteral("missing.lng")), name, display));
}

// Trace of the expected list: "noequals" has no previous entry, so it gives an empty key and text;
// the ma0001 line is trimmed on both sides; "ma0002=" gives an empty text; the blank line adds
// nothing; "broken line" repeats ma0002; "ma0003=a=b" splits at the first '=' only.
TEST_F(LocalizationTest, TranslateLinesAreTrimmedAndALineWithoutEqualsRepeatsThePreviousEntry)
{
    Write("main.lng", languageFile("German", "CTranslateMainGui", "Version=1.2\r\n",
                                   "noequals\r\n  ma0001  =  Kurse  \r\nma0002=\r\n\r\nbroken line\r\nma0003=a=b\r\n"));
    Core::ItemLocalization item(Path(QStringLiteral("main.lng")));
    EXPECT_EQ(item.GetZone(), QStringLiteral("CTranslateMainGui"));
    // "Version=1.2" gives first 1 and middle 2, and the absent third part reads as 0.
    EXPECT_EQ(item.GetVersion().first, 1);
    EXPECT_EQ(item.GetVersion().middle, 2);
    EXPECT_EQ(item.GetVersion().last, 0);
    Texts texts;
    item.Load(texts.Sink());
    const std::vector<std::pair<QByteArray, QString>> expected = {
        {"", ""}, {"ma0001", "Kurse"}, {"ma0002", ""}, {"ma0002", ""}, {"ma0003", "a=b"}};
    ASSERT_EQ(texts.entries.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(std::get<0>(texts.entries[i]), expected[i].first) << i;
        EXPECT_EQ(std::get<1>(texts.entries[i]), expected[i].second) << i;
    }
}

// A main-zone file without a Language key still adds an entry to the list, but no items are
// attached to it.
TEST_F(LocalizationTest, AMainFileWithoutLanguageListsALanguageWithoutFiles)
{
    Write("main.lng", languageFile(QByteArray(), "CTranslateMainGui"));
    Core::LocalizationManager manager;
    manager.ScanFolder(dir.path());
    ASSERT_EQ(manager.Count(), 1);
    EXPECT_EQ(manager.Languages()[0]->GetName(), QStringLiteral("~!~"));
    EXPECT_TRUE(manager.Languages()[0]->Items().empty());
}

TEST_F(LocalizationTest, Windows1251DecodesCyrillicAndAnUnknownCodecReadsUtf8)
{
    // "Русский" and "Котировки" in windows-1251.
    Write("ru.lng", languageFile("Russian", "CTranslateMainGui", "CODEC=windows-1251\r\nLanguageName=\xD0\xF3\xF1\xF1\xEA\xE8\xE9\r\n",
                                 "ma0001=\xCA\xEE\xF2\xE8\xF0\xEE\xE2\xEA\xE8\r\n"));
    // These bytes are the source file's own encoding, so with an unknown codec name the reader
    // falls back to UTF-8 and logs that name, which the hook below catches.
    Write("xx.lng", languageFile("Klingon", "CTranslateMainGui", "CODEC=klingon-8\r\nLanguageName=Кл\r\n",
                                 "ma0001=тлхИнган\r\n"));
    QStringList logged;
    // The hook is set only around the scan and the previous one is put back right after, so later
    // log output is not captured and other tests keep their hook.
    const CoreLogHook previous = setCoreLogHook([&](int, const QString&, const QString& text) { logged << text; });
    Core::LocalizationManager manager;
    manager.ScanFolder(dir.path());
    setCoreLogHook(previous);
    EXPECT_TRUE(logged.join(QLatin1Char('\n')).contains(QStringLiteral("klingon-8"))) << logged.join(QLatin1Char('\n')).toStdString();
    ASSERT_EQ(manager.Count(), 2);
    EXPECT_EQ(manager.Find(QStringLiteral("Russian"))->GetDisplayName(), QStringLiteral("Русский"));
    EXPECT_EQ(manager.Find(QStringLiteral("Klingon"))->GetDisplayName(), QStringLiteral("Кл"));
    Texts russian;
    manager.LoadLanguage(QStringLiteral("Russian"), russian.Sink());
    ASSERT_EQ(russian.entries.size(), 1u);
    EXPECT_EQ(std::get<1>(russian.entries[0]), QStringLiteral("Котировки"));
    Texts klingon;
    manager.LoadLanguage(QStringLiteral("Klingon"), klingon.Sink());
    ASSERT_EQ(klingon.entries.size(), 1u);
    EXPECT_EQ(std::get<1>(klingon.entries[0]), QStringLiteral("тлхИнган"));
}

TEST_F(LocalizationTest, RecordsAreFilledUpToTheCapacityAndMarkTheCurrentLanguage)
{
    Write("1.lng", languageFile("English", "CTranslateMainGui"));
    Write("2.lng", languageFile("Russian", "CTranslateMainGui", "LanguageName=Русский\r\n"));
    Write("3.lng", languageFile("German", "CTranslateMainGui", "LanguageName=" + QByteArray(300, 'D') + "\r\n"));
    Core::LocalizationManager manager;
    manager.ScanFolder(dir.path());
    ASSERT_EQ(manager.Count(), 3);

    LanguageRecord records[3];
    // Filling every byte with 0x5A makes untouched fields read as 0x5A5A5A5A, showing exactly
    // which records FillLanguageRecords wrote.
    std::memset(records, 0x5A, sizeof(records));
    // With a capacity of one and three languages, only records[0] is written and count is set to
    // 1; the result is still 0 although the list was cut short.
    LanguageListRequest one {1, records};
    EXPECT_EQ(manager.FillLanguageRecords(&one, QStringLiteral("English")), 0);
    EXPECT_EQ(int(one.count), 1);
    EXPECT_STREQ(records[0].name, "English");
    EXPECT_EQ(int(records[0].current), 1);
    EXPECT_EQ(int(records[1].current), 0x5A5A5A5A); // untouched

    LanguageListRequest all {3, records};
    // The records come as English, Russian, German, as the files 1.lng to 3.lng sort; current is 1
    // only on the record whose name equals the argument.
    EXPECT_EQ(manager.FillLanguageRecords(&all, QStringLiteral("Russian")), 0);
    EXPECT_EQ(int(all.count), 3);
    EXPECT_EQ(int(records[0].current), 0);
    EXPECT_EQ(int(records[1].current), 1);
    EXPECT_EQ(QString::fromUtf16(records[1].displayName), QStringLiteral("Русский"));
    // "Russian" has seven characters, so index 7 holds the terminator and every later byte up to
    // 254 is zero instead of the 0x5A fill.
    EXPECT_EQ(records[1].name[7], 0); // zero-padded
    EXPECT_EQ(records[1].name[254], 0);
    // A display name that fills the field has no terminator.
    EXPECT_EQ(QString::fromUtf16(records[2].displayName, 255), QString(255, QLatin1Char('D')));
    EXPECT_EQ(int(records[2].current), 0);

    // With capacity zero, count comes back 0 and no record is written.
    LanguageListRequest none {0, records};
    manager.FillLanguageRecords(&none, QStringLiteral("English"));
    EXPECT_EQ(int(none.count), 0);
}

// Neither the file nor its "Localization" folder exists yet: reading creates both, picks Russian
// from LC_ALL, and stores the choice as a quoted CurrentLang attribute.
TEST_F(LocalizationTest, TheChoiceIsCreatedWithTheSystemLanguageAndWrittenBack)
{
    const QString path = Path(QStringLiteral("Localization/localize.cfg"));
    const QByteArray saved = qgetenv("LC_ALL");
    qputenv("LC_ALL", "ru_RU.UTF-8");
    EXPECT_EQ(Core::LocalizationManager::ReadCurrentLanguage(path), QStringLiteral("Russian"));
    qputenv("LC_ALL", saved);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.readAll().contains("CurrentLang=\"Russian\""));
    file.close();

    // A write followed by a read gives back the new name.
    EXPECT_TRUE(Core::LocalizationManager::WriteCurrentLanguage(path, QStringLiteral("English")));
    EXPECT_EQ(Core::LocalizationManager::ReadCurrentLanguage(path), QStringLiteral("English"));
}

TEST_F(LocalizationTest, AnOlderIniChoiceIsReadAndADamagedOneIsReplacedOnWrite)
{
    const QString path = Path(QStringLiteral("localize.cfg"));
    // An INI-style file with a [LANGUAGE] section is still read.
    Write("localize.cfg", "[LANGUAGE]\r\nCurrentLang=Russian\r\n");
    EXPECT_EQ(Core::LocalizationManager::ReadCurrentLanguage(path), QStringLiteral("Russian"));

    // A truncated XML file reads as the system language, and the next write replaces the whole
    // file, so the read after it gives German.
    Write("localize.cfg", "<File><LANGUAGE CurrentLang=");
    const QString fallback = Core::systemLanguage().second;
    EXPECT_EQ(Core::LocalizationManager::ReadCurrentLanguage(path), fallback);
    EXPECT_TRUE(Core::LocalizationManager::WriteCurrentLanguage(path, QStringLiteral("German")));
    EXPECT_EQ(Core::LocalizationManager::ReadCurrentLanguage(path), QStringLiteral("German"));
}

// With LC_ALL unset, LC_MESSAGES set to a Russian locale wins over LANG set to a German one; once
// LC_MESSAGES is removed, the German LANG gives "en".
TEST(SystemLanguageTest, RussianLocaleOrEnglish)
{
    const QByteArray all = qgetenv("LC_ALL");
    const QByteArray messages = qgetenv("LC_MESSAGES");
    const QByteArray lang = qgetenv("LANG");
    qunsetenv("LC_ALL");
    qputenv("LC_MESSAGES", "ru_RU.KOI8-R");
    qputenv("LANG", "de_DE.UTF-8");
    EXPECT_EQ(Core::systemLanguage(), std::make_pair(QStringLiteral("ru"), QStringLiteral("Russian")));
    qunsetenv("LC_MESSAGES");
    EXPECT_EQ(Core::systemLanguageCode(), QStringLiteral("en"));
    qputenv("LC_ALL", all);
    qputenv("LC_MESSAGES", messages);
    qputenv("LANG", lang);
    // qputenv cannot leave a variable absent, so variables that were unset before the test are
    // unset again here.
    if (all.isNull())
        qunsetenv("LC_ALL");
    if (messages.isNull())
        qunsetenv("LC_MESSAGES");
}

} // namespace
