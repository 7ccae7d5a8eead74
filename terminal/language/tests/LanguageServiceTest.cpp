// The core's language service on the bus: language list and choice, texts from modules,
// language files and translation files, 3115 to every module, formatting and customisation.
#include "TestSupport.h"
#include "TranslatingModule.h"

#include "common_data/SharedHelpers.h"
#include "terminal/core/ConfigList.h"
#include "terminal/language/LanguageService.h"

#include <gtest/gtest.h>

#include <QFileInfo>
#include <QLibraryInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

namespace {

using testing_support::languageFile;
using testing_support::writeFile;

// Fixture modules are shared libraries in the build's module folder, named lib<name>.so.
QString modulePath(const char* name)
{
    return QStringLiteral(QUILL_LANGUAGE_MODULE_DIR "/lib%1.so").arg(QLatin1String(name));
}

class LanguageServiceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        testing_support::ensureApplication();
        ASSERT_TRUE(dir.isValid());
        previousFolder = QDir::currentPath();
        // The previous folder is saved so TearDown can return to it before the temporary folder
        // goes away.
        QDir::setCurrent(dir.path()); // the core's log goes to ./temp
        // English gets one file, and Russian gets three zones: the main interface, the core and
        // another module's context. That makes four language files in all.
        WriteLanguage("English.lng", languageFile("English", "CTranslateMainGui", "LanguageName=English\r\n"));
        WriteLanguage("Russian.lng", languageFile("Russian", "CTranslateMainGui", "LanguageName=Русский\r\n",
                                                  "fx0001=Русский текст\r\n"));
        WriteLanguage("Russian_Core.lng", languageFile("Russian", "CoreTranslate", {}, "CO0001=Конфигурации\r\nCO01MAR=Март\r\n"));
        WriteLanguage("Russian_Raw.lng", languageFile("Russian", "CTranslateQuorvex", {}, "rw0001=Сырой\r\n"));
        StartCore();
    }

    void TearDown() override
    {
        StopCore();
        QDir::setCurrent(previousFolder);
    }

    void StartCore()
    {
        core = std::make_unique<CCore>();
        // A portable installation: every folder below the temporary program folder.
        QFile program(dir.filePath(QStringLiteral("program.cfg")));
        // The file is written only if it is absent, so a restart within one test keeps it. It
        // marks the installation as portable, which keeps the user folders inside the temporary
        // folder.
        if (!program.exists() && program.open(QIODevice::WriteOnly))
            program.write("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<File Version=\"1\"><Portable Enabled=\"true\"/></File>\n");
        program.close();
        core->Folders().SetStartFolders(dir.path(), dir.path(), dir.path());
        core->InitFolders();
        // The service's translator is installed before any language is scanned or chosen.
        service = &Core::installLanguageService(*core);
        service->InstallTranslator();
    }

    void StopCore()
    {
        // TearDown calls this again after tests that already stopped the core, and the null check
        // makes that second call do nothing.
        if (!core)
            return;
        // Modules are stopped, then unloaded, and only then is the core destroyed.
        core->StopModules();
        core->UnloadModules();
        core.reset();
    }

    // The start-up order of the program, with the given modules.
    void StartUp(std::initializer_list<const char*> modules)
    {
        // The program's start-up order: scan languages, load modules, initialise them, register
        // their components, register the core texts, and apply the language last. Every default is
        // therefore in the table before the language's texts are laid over it.
        service->InitLanguage();
        for (const char* name : modules)
            ASSERT_EQ(core->Modules().LoadModule(modulePath(name), nullptr), MODULE_LOADED) << name;
        core->InitializeModules(coreModuleCallback);
        core->RegisterModuleComponents(0, nullptr);
        service->RegisterCoreTexts();
        core->ApplyLanguage();
    }

    void WriteLanguage(const char* name, const QByteArray& bytes)
    {
        ASSERT_TRUE(writeFile(dir.path() + QStringLiteral("/Localization/Language/") + QLatin1String(name), bytes));
    }

    int Send(int id, intptr_t first, intptr_t second = 0)
    {
        // Messages go through the same callback the modules use, with the core's handle.
        return coreModuleCallback(core->Handle(), id, first, second);
    }

    int SetLanguage(const char* name) { return Send(MSG_SET_LANGUAGE, reinterpret_cast<intptr_t>(name)); }

    int Updates(int module)
    {
        // The value stays -1 if the module does not answer.
        int updates = -1;
        core->Modules().At(module)->ReceiveMessage(0, FIXTURE_LANGUAGE_UPDATES, reinterpret_cast<intptr_t>(&updates), 0);
        return updates;
    }

    QString ModuleText(int module, const char* key)
    {
        QString text;
        core->Modules().At(module)->ReceiveMessage(0, FIXTURE_TRANSLATE, reinterpret_cast<intptr_t>(key),
                                                   reinterpret_cast<intptr_t>(&text));
        return text;
    }

    QString ConfigText() const
    {
        // In the portable layout, localize.cfg lies under Localization in the temporary folder.
        QFile file(dir.path() + QStringLiteral("/Localization/localize.cfg"));
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }

    QTemporaryDir dir;
    QString previousFolder;
    std::unique_ptr<CCore> core;
    Core::LanguageService* service = nullptr;
};

TEST_F(LanguageServiceTest, ListsLanguagesAndStoresTheChoiceForTheNextStart)
{
    StartUp({});
    // Starting at -1 shows whether the service wrote the count.
    LanguageCountRecord count {-1};
    EXPECT_EQ(Send(MSG_GET_LANGUAGE_COUNT, reinterpret_cast<intptr_t>(&count)), 0);
    EXPECT_EQ(int(count.count), 2);

    LanguageRecord records[2] {};
    // The request carries a capacity of 2 and the array; on return, its count is the number of
    // records filled.
    LanguageListRequest request {2, records};
    EXPECT_EQ(Send(MSG_GET_LANGUAGES, reinterpret_cast<intptr_t>(&request)), 0);
    EXPECT_EQ(int(request.count), 2);
    EXPECT_STREQ(records[0].name, "English");
    EXPECT_EQ(int(records[0].current), 1);
    EXPECT_STREQ(records[1].name, "Russian");
    // The display name comes from the LanguageName entry of the language file, as UTF-16.
    EXPECT_EQ(QString::fromUtf16(records[1].displayName), QStringLiteral("Русский"));
    EXPECT_EQ(int(records[1].current), 0);
    // The first start wrote the system's choice.
    EXPECT_TRUE(ConfigText().contains(QStringLiteral("CurrentLang=")));

    EXPECT_EQ(SetLanguage("Russian"), 0);
    EXPECT_EQ(service->CurrentLanguage(), QStringLiteral("Russian"));
    EXPECT_TRUE(ConfigText().contains(QStringLiteral("CurrentLang=\"Russian\"")));
    // After the change, folder 9 points at the chosen language's help folder.
    EXPECT_EQ(core->GetFolder(9), dir.path() + QStringLiteral("/Localization/Help/Russian"));

    // The next start chooses it again.
    StopCore();
    StartCore();
    StartUp({});
    EXPECT_EQ(service->CurrentLanguage(), QStringLiteral("Russian"));
    // The restart also loads the Russian core file.
    EXPECT_EQ(service->Translate("CO0001"), QStringLiteral("Конфигурации"));
}

TEST_F(LanguageServiceTest, AnUnlistedOrNullLanguageChangesNothing)
{
    StartUp({});
    const QString before = ConfigText();
    const QString current = service->CurrentLanguage();
    // Unlisted names are answered with 0, yet neither the language nor the stored file changes.
    EXPECT_EQ(SetLanguage("Klingon"), 0);
    EXPECT_EQ(SetLanguage("Spanish"), 0);
    EXPECT_EQ(service->CurrentLanguage(), current);
    EXPECT_EQ(ConfigText(), before);
    // A null pointer is answered with 1 by each of these three messages.
    EXPECT_EQ(Send(MSG_SET_LANGUAGE, 0), 1);
    EXPECT_EQ(Send(MSG_GET_LANGUAGE_COUNT, 0), 1);
    EXPECT_EQ(Send(MSG_GET_LANGUAGES, 0), 1);
}

TEST_F(LanguageServiceTest, AStoredNameThatIsNotListedFallsBackToEnglish)
{
    ASSERT_TRUE(writeFile(dir.path() + QStringLiteral("/Localization/localize.cfg"),
                          "<File><LANGUAGE CurrentLang=\"German\"/></File>"));
    StartUp({});
    // A stored name with no language file falls back to English.
    EXPECT_EQ(service->CurrentLanguage(), QStringLiteral("English"));
    // The fallback is not written back to the file.
    EXPECT_TRUE(ConfigText().contains(QStringLiteral("German"))); // the file is left as it was
}

TEST_F(LanguageServiceTest, EveryModuleHearsTheLanguageAndItsServiceAnnouncesIt)
{
    StartUp({"LanguageFixtureMain", "LanguageFixtureOther"});
    // Both modules must have received the same number of updates, whatever the start-up sent.
    SetLanguage("English");
    const int afterStart = Updates(0);
    EXPECT_GE(afterStart, 1);
    EXPECT_EQ(Updates(1), afterStart);
    EXPECT_EQ(ModuleText(0, "fx0001"), QStringLiteral("Fixture default"));
    // A key with no text anywhere comes back as itself.
    EXPECT_EQ(ModuleText(0, "fx9999"), QStringLiteral("fx9999"));

    EXPECT_EQ(SetLanguage("Russian"), 0);
    // Each change of language brings exactly one more update to every module.
    EXPECT_EQ(Updates(0), afterStart + 1);
    EXPECT_EQ(Updates(1), afterStart + 1);
    EXPECT_EQ(ModuleText(0, "fx0001"), QStringLiteral("Русский текст"));
    EXPECT_EQ(ModuleText(1, "fx0001"), QStringLiteral("Fixture default")); // another context
    // A default sent after the language was applied wins until the language is applied again.
    DefaultTextRecord record {};
    // The texts are short enough to fit the record's fixed arrays.
    std::strcpy(record.context, "CTranslateMainGui");
    std::strcpy(record.key, "fx0001");
    std::strcpy(record.text, "Late default");
    EXPECT_EQ(Send(MSG_ADD_DEFAULT_TEXT, reinterpret_cast<intptr_t>(&record)), 0);
    EXPECT_EQ(ModuleText(0, "fx0001"), QStringLiteral("Late default"));
    core->ApplyLanguage();
    EXPECT_EQ(ModuleText(0, "fx0001"), QStringLiteral("Русский текст"));
    // A null default record is answered with 0, unlike the null language name, which gets 1.
    EXPECT_EQ(Send(MSG_ADD_DEFAULT_TEXT, 0), 0);
}

TEST_F(LanguageServiceTest, TheLanguageRecordSaysWhetherAFileIsBoundToTheModule)
{
    // Modules loaded before the scan get their files bound (at start-up they never are).
    ASSERT_EQ(core->Modules().LoadModule(modulePath("LanguageFixtureRaw"), nullptr), MODULE_LOADED);
    service->InitLanguage();
    SetLanguage("Russian");
    int last[3] {};
    core->Modules().At(0)->ReceiveMessage(0, FIXTURE_LAST_LANGUAGE_RECORD, reinterpret_cast<intptr_t>(last), 0);
    EXPECT_EQ(last[0], 1);
    EXPECT_EQ(last[1], 0);
    SetLanguage("English");
    core->Modules().At(0)->ReceiveMessage(0, FIXTURE_LAST_LANGUAGE_RECORD, reinterpret_cast<intptr_t>(last), 0);
    EXPECT_EQ(last[0], 1);
    EXPECT_EQ(last[1], 1);
    EXPECT_EQ(last[2], 3);
}

TEST_F(LanguageServiceTest, CoreTextsFollowTheLanguage)
{
    StartUp({});
    SetLanguage("English");
    EXPECT_EQ(service->Translate("CO0001"), QStringLiteral("Configurations"));
    // An unknown key comes back as itself.
    EXPECT_EQ(service->Translate("C0030Propes"), QStringLiteral("C0030Propes"));
    SetLanguage("Russian");
    EXPECT_EQ(service->Translate("CO0001"), QStringLiteral("Конфигурации"));
    DateFormatterRecord formatter {};
    // The Russian long March name from the core file reaches the formatter callback.
    ASSERT_EQ(Send(MSG_GET_DATE_FORMATTER, reinterpret_cast<intptr_t>(&formatter)), 0);
    QString out;
    reinterpret_cast<CoreFormatDateTimeFn>(formatter.formatDateTime)(
        QDateTime(QDate(2011, 3, 5), QTime(7, 4, 9), Qt::UTC), QStringLiteral("d MMMM yyyy"), out);
    EXPECT_EQ(out, QStringLiteral("5 Март 2011"));
    // Back to a language without a core file: the English defaults return.
    SetLanguage("English");
    EXPECT_EQ(service->Translate("CO0001"), QStringLiteral("Configurations"));
    // A null formatter record is answered with 1.
    EXPECT_EQ(Send(MSG_GET_DATE_FORMATTER, 0), 1);
}

// Qt's own dialogs (the file dialog's "Look in:") speak the interface language while it is one Qt
// has a translation of, and English again once the language goes back.
TEST_F(LanguageServiceTest, QtsOwnTextsFollowTheLanguage)
{
    // QtTranslationLocale maps Russian to "ru" and gives an empty locale for English and for any
    // unknown name.
    EXPECT_EQ(Core::LanguageService::QtTranslationLocale(QStringLiteral("Russian")), QStringLiteral("ru"));
    EXPECT_EQ(Core::LanguageService::QtTranslationLocale(QStringLiteral("English")), QString());
    EXPECT_EQ(Core::LanguageService::QtTranslationLocale(QStringLiteral("Klingon")), QString());
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    // The test is skipped when Qt's Russian catalogue is missing, because the checks below need
    // it.
    if (!QFileInfo::exists(folder + QStringLiteral("/qtbase_ru.qm")))
        GTEST_SKIP() << "Qt's Russian translation is not installed in " << folder.toStdString()
                     << " (qt6-translations-l10n; scripts/deps.sh installs it)";
    const QString english = QStringLiteral("Look in:");
    StartUp({});
    SetLanguage("English");
    EXPECT_EQ(service->QtTranslationInstalled(), QString());
    EXPECT_EQ(QCoreApplication::translate("QFileDialog", "Look in:"), english);
    SetLanguage("Russian");
    EXPECT_EQ(service->QtTranslationInstalled(), QStringLiteral("ru"));
    const QString russian = QCoreApplication::translate("QFileDialog", "Look in:");
    EXPECT_NE(russian, english);
    // Any Cyrillic letter passes, so the check does not depend on Qt's exact wording.
    EXPECT_TRUE(russian.contains(QRegularExpression(QStringLiteral("[\\x{0400}-\\x{04FF}]")))) << russian.toStdString();
    // The core's own texts still come from its translator.
    EXPECT_EQ(service->Translate("CO0001"), QStringLiteral("Конфигурации"));
    SetLanguage("English");
    EXPECT_EQ(service->QtTranslationInstalled(), QString());
    EXPECT_EQ(QCoreApplication::translate("QFileDialog", "Look in:"), english);
    // A core that goes takes its translation with it.
    SetLanguage("Russian");
    // Stopping the core while Russian is in force must remove Qt's translation.
    StopCore();
    EXPECT_EQ(QCoreApplication::translate("QFileDialog", "Look in:"), english);
}

TEST_F(LanguageServiceTest, TranslationFileTable)
{
    StartUp({});
    const QString path = dir.path() + QStringLiteral("/extra.lng");
    // The [Set] section names the file's codec. Keys and texts in [Translate] are trimmed of
    // surrounding spaces, and an empty text is kept.
    ASSERT_TRUE(writeFile(path, "[Set]\r\nCODEC=windows-1251\r\n[Translate]\r\nkEmpty=\r\nkValue=\xCF\xF0\xE8\xE2\xE5\xF2\r\n"
                                "  kSpaced  =  text  \r\n"));
    // The path goes in the local 8-bit file-name encoding.
    const QByteArray path8 = QFile::encodeName(path);
    EXPECT_EQ(Send(MSG_LOAD_TRANSLATION_FILE, reinterpret_cast<intptr_t>(path8.constData())), 0);
    const struct {
        const char* key;
        const char* expected;
    } cases[] = {
        {"kEmpty", " "},          // an empty text shows blank
        {"kValue", "Привет"},     // decoded with the file's codec
        {"kSpaced", "text"},
        {"kMissing", "kMissing"}, // the key itself
    };
    for (const auto& c : cases)
        EXPECT_EQ(QCoreApplication::translate("GlobalZone", c.key), QString::fromUtf8(c.expected)) << c.key;
    // A null path and a missing file are both answered with 0.
    EXPECT_EQ(Send(MSG_LOAD_TRANSLATION_FILE, 0), 0);
    EXPECT_EQ(Send(MSG_LOAD_TRANSLATION_FILE, reinterpret_cast<intptr_t>("/no/such/file.lng")), 0);
}

TEST_F(LanguageServiceTest, CustomizationFollowsTheLanguage)
{
    StartUp({});
    SetLanguage("English");
    CustomizationFlagRecord flag {-1};
    EXPECT_EQ(Send(MSG_GET_CUSTOMIZATION_FLAG, reinterpret_cast<intptr_t>(&flag)), 0);
    EXPECT_EQ(int(flag.noBanner), 0);
    CustomizationInfo englishInfo;
    // The English info is kept to compare with the Russian one.
    EXPECT_EQ(Send(MSG_GET_CUSTOMIZATION_INFO, reinterpret_cast<intptr_t>(&englishInfo)), 0);

    SetLanguage("Russian");
    auto contacts = std::make_unique<CustomizationContacts>();
    EXPECT_EQ(Send(MSG_GET_CUSTOMIZATION_CONTACTS, reinterpret_cast<intptr_t>(contacts.get())), 0);
    EXPECT_EQ(int(contacts->identity[0]), 1);
    EXPECT_EQ(int(contacts->identity[1]), 0);
    EXPECT_EQ(int(contacts->identity[2]), 2);
    EXPECT_EQ(QString::fromUtf16(contacts->productName), QStringLiteral("Velmora"));
    EXPECT_EQ(QString::fromUtf16(contacts->brandName), QStringLiteral("Quillmar"));
    EXPECT_EQ(QString::fromUtf16(contacts->productTitle), QStringLiteral("Торговый терминал Velmora"));
    auto info = std::make_unique<CustomizationInfo>();
    EXPECT_EQ(Send(MSG_GET_CUSTOMIZATION_INFO, reinterpret_cast<intptr_t>(info.get())), 0);
    // The byte comparison shows that switching language changes the info record.
    EXPECT_NE(std::memcmp(info.get(), &englishInfo, sizeof(englishInfo)), 0);
    CustomizationLinks links;
    EXPECT_EQ(Send(MSG_GET_CUSTOMIZATION_LINKS, reinterpret_cast<intptr_t>(&links)), 0);
    EXPECT_TRUE(QString::fromUtf16(links.login).contains(QStringLiteral("lang=rus")));
    // Each of the four customisation messages answers a null record with 1.
    for (int id : {MSG_GET_CUSTOMIZATION_CONTACTS, MSG_GET_CUSTOMIZATION_LINKS, MSG_GET_CUSTOMIZATION_INFO,
                   MSG_GET_CUSTOMIZATION_FLAG})
        EXPECT_EQ(Send(id, 0), 1) << id;
}

TEST_F(LanguageServiceTest, LanguageFilesEnterTheActiveConfiguration)
{
    CListConfigItem* active = core->SelectConfiguration();
    ASSERT_TRUE(active);
    const int before = active->Count();
    // InitLanguage adds one configuration item for each language file it finds.
    service->InitLanguage();
    // English: one file; Russian: three zones.
    ASSERT_EQ(active->Count(), before + 4);
    const CConfigItem* item = active->Find(QStringLiteral("Russian_Core.lng"));
    ASSERT_TRUE(item);
    EXPECT_EQ(item->Type(), CONFIG_ITEM_LANGUAGE);
    EXPECT_EQ(item->Folder(), dir.path() + QStringLiteral("/Localization/Language"));
    // The item's code joins the language and the zone with a hyphen.
    EXPECT_STREQ(item->Info().m_code, "Russian-CoreTranslate");
    EXPECT_STREQ(item->Info().m_description, "Language item");
    EXPECT_EQ(int(item->Info().m_interfaceVersion), 2);
}

TEST_F(LanguageServiceTest, NoLanguageFolderLeavesEnglishWithTheCoreDefaults)
{
    // Without the language folder, only English remains, with the core's built-in texts.
    QDir(dir.path() + QStringLiteral("/Localization/Language")).removeRecursively();
    StartUp({});
    EXPECT_EQ(service->CurrentLanguage(), QStringLiteral("English"));
    EXPECT_EQ(service->Localization().Count(), 1);
    // The core's built-in default month name is still found.
    EXPECT_EQ(service->Translate("CO01MAY"), QStringLiteral("May"));
}

TEST_F(LanguageServiceTest, ANewUserGetsTheInstallationsLocalizationSettings)
{
    const QString source = dir.path() + QStringLiteral("/install");
    const QString target = dir.path() + QStringLiteral("/user");
    ASSERT_TRUE(writeFile(source + QStringLiteral("/Localization/localize.cfg"), "<File><LANGUAGE CurrentLang=\"Russian\"/></File>"));
    ASSERT_TRUE(writeFile(source + QStringLiteral("/Localization/other.cfg"), "x"));
    ASSERT_TRUE(writeFile(source + QStringLiteral("/Localization/skip.txt"), "x"));
    // Only .cfg files are copied from the installation's Localization folder, and only while the
    // user has no localize.cfg yet. The call returns true in both cases.
    EXPECT_TRUE(Core::LanguageService::EnsureLocalizeConfig(source, target));
    EXPECT_TRUE(QFile::exists(target + QStringLiteral("/Localization/localize.cfg")));
    EXPECT_TRUE(QFile::exists(target + QStringLiteral("/Localization/other.cfg")));
    EXPECT_FALSE(QFile::exists(target + QStringLiteral("/Localization/skip.txt")));
    // Once the user has a choice nothing is copied again.
    ASSERT_TRUE(writeFile(source + QStringLiteral("/Localization/third.cfg"), "x"));
    EXPECT_TRUE(Core::LanguageService::EnsureLocalizeConfig(source, target));
    EXPECT_FALSE(QFile::exists(target + QStringLiteral("/Localization/third.cfg")));
}

} // namespace
