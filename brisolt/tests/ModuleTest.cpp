// The module object on a stand-in bus: its information block (raw bytes), the component it
// registers, the default texts it hands to the core, the program name and the customisation links.
#include "FakeBus.h"
#include "MainWindowOf.h"
#include "ModuleStart.h"
#include "brisolt/Brisolt.h"
#include "brisolt/module/BrisoltHost.h"
#include "brisolt/properties/BrokerLinks.h"

#include "common_data/CoreDataMessages.h"
#include "common_data/ModuleWrappers.h"
#include "common_data/SharedHelpers.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <cstring>

namespace {

// Reads a 32-bit integer at any byte offset. Offsets such as 1279 are not multiples of 4, so the
// bytes are copied with memcpy rather than read through a cast pointer. The value keeps the host
// byte order, and the caller keeps offset + 4 within the array.
int32_t intAt(const QByteArray& bytes, int offset)
{
    int32_t value = 0;
    std::memcpy(&value, bytes.constData() + offset, 4);
    return value;
}

// Reads a fixed-size text field: the bytes before the first NUL, or the whole field when it holds
// none. For example, a 4-byte field "ab\0\0" gives "ab", and "abcd" gives "abcd". QByteArray::mid
// returns fewer bytes when the field runs past the end of the array.
QByteArray textAt(const QByteArray& bytes, int offset, int size)
{
    const QByteArray field = bytes.mid(offset, size);
    // indexOf returns -1 when the field has no NUL, and that case keeps all `size` bytes.
    return field.left(field.indexOf('\0') < 0 ? size : field.indexOf('\0'));
}

// The keys in the order the core must receive them.
const char* const kExpectedKeys =
    "ma0001 ma0002 ma0003 ma0004 ma0005 ma0006 ma0007 ma0008 ma0009 ma0010 ma0011 ma0012 ma0013 ma0014 ma0101 "
    "ma0102 ma0103 ma0104 ma0105 ma0106 ma0107 ma0108 ma0109 ma0110 ma0111 ma0112 ma0113 ma0114 ma0115 ma0116 "
    "ma0117 ma0118 ma0119 ma0120 ma0121 ma0122 ma0123 ma0124 ma0125 ma0126 ma0127 ma0128 ma0129 ma0130 "
    "max0131 ma0131 ma0132 ma0133 ma0134 ma0135 ma0136 ma0137 ma0141 ma0142 ma0143 ma0144 ma0145 ma0146 "
    "ma0147 ma0148 ma0149 ma0150 ma0161 ma0162 ma0163 ma0164 ma0165 ma0166 ma0167 ma0168 ma0169 ma0170 ma0171 "
    "ma0201 ma0202 ma0203 ma0204 ma0205 ma0206 ma0207 ma0208 ma0209 ma0210 ma0231 ma0232 ma0233 ma0234 ma0235 "
    "ma0236 ma0237 ma0238 ma0239 ma0271 ma0272 ma0273 ma0274 ma0275 ma0276 ma0277 ma0278 ma0280 ma0281 ma0282 "
    "ma0283 ma0285 ma0286 ma0287 ma0288 ma0289 ma0290 ma0291 ma0331 ma0332 ma0333 ma0334 ma0335 ma0336 ma0337 "
    "ma0338 ma0340 ma0341 ma0342 ma0343 ma0344 ma0345 ma0401 ma0402 ma0403 ma0411 ma0412 ma0413 ma0414 ma0415 "
    "ma0416 ma0417 ma0418 ma0419 ma0451 ma0452 ma0453 ma0454 ma0455 ma0501 ma0502 ma0503 ma0504 ma0505 ma0506 "
    "ma0507 ma0508 ma0512 ma0513 ma0514 ma0515 ma0516 ma0517 ma0518 ma0519 ma0520 ma0521 ma0522 ma0523 ma0535 "
    "ma0536 ma0537 ma0538 ma0539 ma0540 ma0541 ma0542 ma0543 ma0544 ma0545 ma0546 ma0547 ma0548 ma0549 ma0550 "
    "ma0551 ma0552 ma0601 ma0602 ma0603 ma0631 ma0632 ma0633 ma0634 ma0635 ma0636 ma0637 ma0638 ma0639 ma0701 "
    "ma0702 ma0703 ma0704 ma0801 ma0802 ma0803 ma0804 ma0805 ma0806 ma0807 ma0808 ma0851 ma0852 ma0853 ma0854 "
    "ma0855 ma0856 ma0857 ma0858 ma0859 ma0860 ma0871 ma0881 ma0882 ma0883 ma0884 ma0885 ma0886 ma0887 ma0888 "
    "ma0889 ma0900 ma0901 ma0902 ma0951 ma1001 ma1002 ma1003 ma1004 ma1005 ma1006 ma1007 ma1008 ma1009 ma1010 "
    "ma1011 ma1012 ma1013 ma1014 ma1015 ma1016 ma1017 ma1018 ma1019 ma1020 ma1051 ma1052 ma1053 ma1054 ma1055 "
    "ma1056 ma1057 ma1058 ma1059 ma1060 ma1061 ma1062 ma1063 ma1064 ma1065 ma1066 ma1067 ma1068 ma1069 ma1070 "
    "ma1071 ma1072 ma1073 ma1151 ma1152 ma1153 ma1154 ma1155 ma1156 ma1157 ma1158 ma1159 ma1160 ma1161 ma1162 "
    "ma1163 ma1164 ma1165 ma1166 ma1167 ma1168 ma1169 ma1170 ma1201 ma1202 ma1203 ma1204 ma1251 ma1271 ma1272 "
    "ma1301 ma1302 ma1303 ma1304 ma1305 ma1306 ma1307 ma1308 ma1309 ma1310 Main0005 Main0006 Main0042 "
    "Main0001 Main0002 Main0003 Main0004 Main0005 Main0006 Main0007 Main0008 Main0009 Main0010 Main0011 "
    "Main0012 Main0013 Main0014 Main0015 Main0016 Main0017 Main0018 Main0019 Main0020 Main0021 Main0023 "
    "Main0024 Main0025 Main0026 Main0027 Main0028 Main0029 Main0030 Main0031 Main0032 Main0033 Main0034 "
    "Main0035 Main0036 Main0037 Main0038 Main0039 Main0040 Main0041 Main0042 Main0043 Main0044 Main0045 "
    "Main0046 Main0047 Main0048 Main0049 Main0050 Main0051 Main0052 Main0053 Main0054 Main0055 Main0056 "
    "Main0057 Main0058 Main0059 Main0060 Main0061 Main0062 Main0063 Main0064 Main0065 Main0066 Main0067 "
    "Main0068 Main0069 Main0070 Main0071 Main0072 ma1400 ma1401 ma1402 ma1403 ma1404 ma1405 ma1406 ma1407 "
    "ma1500 ma1501";

// Each test gets a new bus and module. `bus` is declared first, so it is built before `module` and
// destroyed after it, which keeps the bus alive while the module is torn down.
class ModuleTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Every test starts from a module already taken to the Attached stage on this bus, so each
        // test only sends the messages that follow that stage.
        testsupport::startModule(bus, module, testsupport::Stage::Attached);
    }
    // Records what the module sends and answers its calls; the tests read `sent`, `configurations`
    // and `core` from it.
    FakeBus bus;
    Brisolt module;
};

// Layout checked here: a 255-byte name at 0, a 1024-byte description at 255, four int32 values at
// 1279, 1283, 1287 and 1291, a 20-byte class name at 1295 and an int32 at 1315. The last field
// ends at byte 1319, inside the 2315-byte block.
TEST_F(ModuleTest, InformationBlockHoldsTheMainModuleAtItsOffsets)
{
    // The 0x7f fill makes bytes the module never wrote stand out from the zeros it did write.
    QByteArray block(2315, '\x7f');
    // A return of 0 is the success answer; the fields are only read after it.
    ASSERT_EQ(module.GetModuleInfo(block.data()), 0);
    EXPECT_EQ(textAt(block, 0, 255), QByteArray("DiZo.Main GUI module"));
    // The last byte of the name field must be a written NUL rather than the 0x7f fill, so the name
    // is terminated inside its 255 bytes.
    EXPECT_EQ(block.at(254), '\0');
    EXPECT_EQ(textAt(block, 255, 1024), QByteArray("Main window module"));
    // The description ends at 255 + 1024 = 1279, where the first of the four integers starts; each
    // one takes 4 bytes.
    EXPECT_EQ(intAt(block, 1279), 5);
    EXPECT_EQ(intAt(block, 1283), 5);
    EXPECT_EQ(intAt(block, 1287), 2);
    EXPECT_EQ(intAt(block, 1291), 2);
    // The class-name field starts at 1291 + 4 = 1295 and is 20 bytes long, the same name each text
    // record carries at its own offset 0.
    EXPECT_EQ(textAt(block, 1295, 20), QByteArray("CTranslateMainGui"));
    // The integer after the class name sits at 1295 + 20 = 1315.
    EXPECT_EQ(intAt(block, 1315), 97);
}

TEST_F(ModuleTest, RegistersTheMainWindowThenHandsAllTextsInOrder)
{
    // SetUp's start may already have sent messages, so clearing here leaves only what component
    // registration sends.
    bus.sent.clear();
    ASSERT_EQ(module.ProcessMessage(0, MSG_REGISTER_COMPONENTS, 0, 0), 0);
    ASSERT_FALSE(bus.sent.empty());
    // The component registration must be the very first message, ahead of every default text.
    const SentMessage& registration = bus.sent.front();
    ASSERT_EQ(registration.id, MSG_REGISTER_COMPONENT);
    // After registering, the module reports the identity the bus handed out.
    EXPECT_EQ(module.GetIdentity(), FakeBus::kIdentity);

    // The text messages are compared by index below, so their send order is part of what is
    // tested.
    const auto texts = bus.WithId(MSG_ADD_DEFAULT_TEXT);
    // Splitting on single spaces with empty parts skipped turns the key string into 392 keys. The
    // count check on the next line catches an edit that drops or adds a key by mistake.
    const QStringList expected = QString::fromLatin1(kExpectedKeys).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    ASSERT_EQ(expected.size(), 392);
    // The 392 texts, then the module's own additions, each one record.
    ASSERT_EQ(texts.size(), Brisolt::DefaultTexts().size());
    // More than 395 texts means indexes 392 to 394 exist and at least one addition follows them.
    ASSERT_GT(texts.size(), size_t(395));
    // A text record is three 1024-byte fields: the class name at 0, the key at 1024 and the text
    // at 2048. Index 392 is the first text after the listed keys.
    EXPECT_EQ(textAt(texts[392]->record, 1024, 1024), QByteArray("ma0172"));
    EXPECT_EQ(textAt(texts[392]->record, 2048, 1024),
              QByteArray("This software is provided as is, without warranty of any kind."));
    // The frames' close button.
    EXPECT_EQ(textAt(texts[393]->record, 1024, 1024), QByteArray("M0219"));
    EXPECT_EQ(textAt(texts[393]->record, 2048, 1024), QByteArray("Close"));
    // The settings window's refusal.
    EXPECT_EQ(textAt(texts[394]->record, 1024, 1024), QByteArray("ma0553"));
    EXPECT_EQ(textAt(texts[394]->record, 2048, 1024), QByteArray("The settings were not saved: a module refused them."));
    // Among the additions: the proxy test's failed legs, the sound page's missing audio output and a
    // dealing function nobody answers.
    QByteArrayList added;
    // Only the presence of each addition is checked, not its position among the other additions.
    for (size_t i = 395; i < texts.size(); ++i)
        added << textAt(texts[i]->record, 1024, 1024);
    for (const char* key : {"ma0584", "ma0585", "ma0586", "ma0587", "ma0588", "ma0589", "ma0590", "ma0591"})
        EXPECT_TRUE(added.contains(key)) << key;
    // Maps each key to the text last seen for it, to compare keys that are sent twice and to count
    // the distinct keys.
    QMap<QByteArray, QByteArray> byKey;
    for (size_t i = 0; i < size_t(expected.size()); ++i) {
        const QByteArray& record = texts[i]->record;
        // Each record is exactly 3 × 1024 = 3072 bytes.
        ASSERT_EQ(record.size(), 3072);
        // Every text goes to the core, not back to the module.
        EXPECT_EQ(texts[i]->target, FakeBus::kCore);
        EXPECT_EQ(textAt(record, 0, 1024), QByteArray("CTranslateMainGui")) << i;
        const QByteArray key = textAt(record, 1024, 1024);
        const QByteArray text = textAt(record, 2048, 1024);
        // Keys must arrive in exactly the listed order; the row number tells which position
        // failed.
        EXPECT_EQ(key, expected[int(i)].toLatin1()) << "row " << i;
        EXPECT_FALSE(text.isEmpty()) << key.constData();
        // Latin-1 only: no bytes of the Windows-1252 range.
        for (char c : text)
            EXPECT_FALSE(uchar(c) >= 0x80 && uchar(c) <= 0x9f) << key.constData();
        // A key given twice carries the same text both times.
        if (byKey.contains(key)) {
            // A second send of a key must carry byte-for-byte the same text as the first.
            EXPECT_EQ(byKey.value(key), text) << key.constData();
        }
        // insert replaces an existing entry, so the map size counts distinct keys.
        byKey.insert(key, text);
        // Zero padding behind each field.
        EXPECT_EQ(record.mid(2048 + text.size()), QByteArray(1024 - text.size(), '\0')) << key.constData();
    }
    // The list repeats Main0005, Main0006 and Main0042 once each, so 392 keys hold 392 − 3 = 389
    // distinct ones. Main0022 is skipped in the list.
    EXPECT_EQ(byKey.size(), 389);
    // The sample texts are compared as exact bytes. The escaped quotes of ma0013, the %1
    // placeholders, the markup of ma1002 and the trailing space of ma1202 are all part of the
    // expected value.
    const std::pair<const char*, const char*> quoted[] = {
        {"ma0001", "QuillmarTerminal"}, {"ma0007", "Velmora"}, {"ma0008", "Velmora"}, {"ma0012", "Game Mode"},
        {"ma0013", "Close \"%1\"?"}, {"ma0136", "Would you still like to exit %1?"}, {"ma0145", "About %1..."},
        {"ma0150", "About %1"}, {"ma0413", "Home"}, {"Main0005", "use wizard"}, {"Main0006", "don't use wizard"},
        {"Main0042", "Deposit change for contest and prize accounts is forbidden!"},
        {"ma0002", "Cancel"}, {"ma1002", "<html>Autochartist</html>&trade;"},
        {"ma1202", "The News on the Chart button will help you see how various news influence the quotes for trading "
                   "instruments. "},
    };
    // value() returns an empty array for a key that is absent, so a missing key fails as a
    // mismatch.
    for (const auto& [key, text] : quoted)
        EXPECT_EQ(byKey.value(key), QByteArray(text)) << key;
    // The map holds only the 392 listed rows, so this checks that Main0022 is absent among them;
    // the additions are not searched.
    EXPECT_FALSE(byKey.contains("Main0022"));
}

// Builds a configuration entry. Zero-initialising the record and copying at most sizeof(title) − 1
// bytes keeps the last title byte a NUL even for long titles.
ConfigEntryRecord entry(const char* title, int active)
{
    ConfigEntryRecord record {};
    std::strncpy(record.title, title, sizeof(record.title) - 1);
    record.active = active;
    return record;
}

// One module is reused for every case, and each case sets the bus's configuration list before
// InitProgramName reads it.
TEST_F(ModuleTest, ProgramNameComesFromTheActiveConfiguration)
{
    struct Case {
        const char* what;
        std::vector<ConfigEntryRecord> entries;
        const char* name;
    };
    // With no active entry, the default name is used. With an active entry, its title is followed
    // by " 2.5.5". When two entries are active, the later one in the list gives the name.
    const Case cases[] = {
        {"no entries", {}, "Velmora"},
        {"none active", {entry("Alpha", 0), entry("Beta", 0)}, "Velmora"},
        {"one active", {entry("Alpha", 0), entry("Beta", 1)}, "Beta 2.5.5"},
        {"the last active wins", {entry("Alpha", 1), entry("Beta", 1)}, "Beta 2.5.5"},
    };
    for (const Case& c : cases) {
        bus.configurations = c.entries;
        module.InitProgramName();
        // The case's label is printed on failure, so the failing row is named.
        EXPECT_EQ(module.GetProgramName(), QString::fromLatin1(c.name)) << c.what;
    }
}

TEST_F(ModuleTest, CustomisationLinksAreReadUpToTheirEnd)
{
    // Components are registered before the start, the same order the other tests use.
    module.ProcessMessage(0, MSG_REGISTER_COMPONENTS, 0, 0);
    module.ReceiveMessage(0, MSG_START, 0, 0);
    // The fake core fills no block: every link is empty.
    EXPECT_TRUE(module.Host().Links().GetVisitSiteLink().isEmpty());
    EXPECT_TRUE(module.Host().Links().GetMarketPulseLink().isEmpty());
    EXPECT_TRUE(module.Host().Links().GetOpenTrelvoxAccountLink().isEmpty());
    // SetUp leaves the bus with no configurations, so the program name stays the default.
    EXPECT_EQ(module.GetProgramName(), QStringLiteral("Velmora"));
}

// The MT4 button and banner lead to the redirect page on the host of the broker's help page, as
// the customisation of the language names it; no help host, no MT4 link.
TEST_F(ModuleTest, TheMt4LinkTakesTheHostOfTheBrokersHelpPage)
{
    const std::pair<const char*, const char*> cases[] = {
        {"https://www.quillmar.example/ru/help/?icid=lnk_pgvw_start_pc", "https://www.quillmar.example/redirect/velmora2mt"},
        {"http://help.broker.example:8080/en/help/#top", "http://help.broker.example:8080/redirect/velmora2mt"},
        {"", ""},
        {"help/", ""},
    };
    for (const auto& [help, mt4] : cases) {
        const QString helpLink = QString::fromLatin1(help);
        // The lambda captures the help link by value, so the handler outlives this loop pass; each
        // case replaces the previous handler.
        bus.core[MSG_GET_CUSTOMIZATION_INFO] = [helpLink](intptr_t first, intptr_t) {
            // Writes the help link as UTF-16, at most 1024 units, at byte offset 17404 of the
            // block whose address comes in `first`. GetHelpLink must then read back exactly this
            // text.
            copyQStringToUtf16Bounded(reinterpret_cast<char16_t*>(reinterpret_cast<char*>(first) + 17404), 1024, helpLink);
            return 0;
        };
        // A new wrapper and BrokerLinks in each case, so no link from an earlier case is left
        // over.
        CCoreModuleWrapper core(module);
        BrokerLinks links;
        links.Read(core);
        EXPECT_EQ(links.GetHelpLink(), helpLink);
        EXPECT_EQ(links.GetMt4RedirectLink(), QString::fromLatin1(mt4)) << help;
    }
}

TEST_F(ModuleTest, NewAccountServiceRebuildReplacesOnlyTheModuleProperties)
{
    // The service pointers are taken before the rebuild, to compare them with the ones after it.
    const auto levels = module.FindService(SERVICE_LEVELS);
    const auto properties = module.FindService(SERVICE_PROPERTIES);
    const auto translate = module.FindService(SERVICE_TRANSLATE);
    const auto instruments = module.FindService(SERVICE_INSTRUMENTS);
    module.ReceiveMessage(0, MSG_RECREATE_SERVICES, 0, 0);
    // Only the properties service must come back as a different object.
    EXPECT_NE(module.FindService(SERVICE_PROPERTIES), properties);
    EXPECT_EQ(module.FindService(SERVICE_LEVELS), levels);
    EXPECT_EQ(module.FindService(SERVICE_TRANSLATE), translate);
    EXPECT_EQ(module.FindService(SERVICE_INSTRUMENTS), instruments);
    // After the rebuild, every key from 0 to 7 still finds a service.
    for (int key = 0; key <= 7; ++key)
        EXPECT_TRUE(module.FindService(key)) << key;
}

TEST_F(ModuleTest, StopBeforeTheWindowStillRemovesTheListeners)
{
    module.ReceiveMessage(0, MSG_REGISTER_COMPONENTS, 0, 0);
    module.ReceiveMessage(0, MSG_START, 0, 0);
    // Clearing after the start leaves only the messages the stop sends.
    bus.sent.clear();
    // Stopping a module that never opened its window still returns 0.
    EXPECT_EQ(module.ReceiveMessage(0, MSG_STOP, 0, 0), 0);
    EXPECT_EQ(mainWindowOf(module), nullptr);
    // "HighlightActiveInstrumentEvent", "DealingEvent", "Quillmar Game Mode": each looked up, then left.
    EXPECT_EQ(bus.WithId(MSG_REMOVE_EVENT_LISTENER).size(), size_t(3));
}

TEST_F(ModuleTest, StartListensToItsEventsInOrder)
{
    module.ReceiveMessage(0, MSG_REGISTER_COMPONENTS, 0, 0);
    // Clearing after registration leaves only the listeners the start adds.
    bus.sent.clear();
    module.ReceiveMessage(0, MSG_START, 0, 0);
    QStringList listened;
    for (const SentMessage* message : bus.WithId(MSG_REGISTER_EVENT_LISTENER)) {
        EventListenerRecord record {};
        // The listener record is copied out of the raw message bytes into a zeroed struct before
        // its fields are read.
        std::memcpy(&record, message->record.constData(), sizeof(record));
        const intptr_t target = record.target, value = record.value;
        EXPECT_EQ(target, FakeBus::kIdentity);
        // Listeners are registered for one of two objects: the accounts listener or the module
        // itself. The " (accounts)" suffix tells apart the DealingEvent registrations that are
        // otherwise alike.
        const bool accounts = value == module.AccountsListenerObject();
        EXPECT_TRUE(accounts || value == reinterpret_cast<intptr_t>(&module)) << record.name;
        listened << QString::fromLatin1(record.name) + (accounts ? QStringLiteral(" (accounts)") : QString());
    }
    // Exact order of ten registrations: DealingEvent three times (once for accounts) and the game
    // mode event twice.
    EXPECT_EQ(listened, (QStringList {QStringLiteral("Quillmar Game Mode"), QStringLiteral("DealingEvent (accounts)"),
                                      QStringLiteral("HighlightActiveInstrumentEvent"), QStringLiteral("DealingEvent"),
                                      QStringLiteral("Tips window event"), QStringLiteral("Message window event"),
                                      QStringLiteral("Message state changed"), QStringLiteral("DealingEvent"),
                                      QStringLiteral("Quillmar Game Mode"), QStringLiteral("Quillmar Competition Mode")}))
        << listened.join(QLatin1String(", ")).toStdString();
    // Each of these weak pointers must still point to a live object after the start.
    EXPECT_FALSE(module.Host().GetTipsWindowClient().expired());
    EXPECT_FALSE(module.Host().GetMessageWindowClient().expired());
    EXPECT_FALSE(module.Host().GetTipsManager().expired());
    EXPECT_FALSE(module.Host().GetHighlightManager().expired());
    // After the stop, only the highlight manager must have expired.
    module.ReceiveMessage(0, MSG_STOP, 0, 0);
    // The highlight manager goes at 3005; the tips objects live on with the module.
    EXPECT_TRUE(module.Host().GetHighlightManager().expired());
    EXPECT_FALSE(module.Host().GetTipsManager().expired());
}

} // namespace
