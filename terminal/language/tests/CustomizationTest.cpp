// Broker customisation blocks.
#include "terminal/language/Customization.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Reads a fixed-width UTF-16 field up to its first zero or up to its full width, whichever comes
// first. A field filled to the width with no terminator still reads, as 255 characters for width
// 255.
QString field(const char16_t* text, size_t width)
{
    size_t n = 0;
    while (n < width && text[n])
        ++n;
    return QString::fromUtf16(text, qsizetype(n));
}

// Only exact language names select their own texts, so "russian" gets the same title as English
// and German. The identity triple, the product and brand names and the banner flag are checked to
// be the same for every case.
TEST(CustomizationTest, FactoryPicksTheMosvLanguage)
{
    const struct {
        const char* language;
        const char* title;
    } cases[] = {
        {"Russian", "Торговый терминал Velmora"},
        {"Chinese (Simplified)", "Velmora 交易终端"},
        {"English", "Velmora trading terminal"},
        {"German", "Velmora trading terminal"},
        {"russian", "Velmora trading terminal"}, // exact names only
    };
    for (const auto& c : cases) {
        auto manager = Core::makeCustomization(QString::fromUtf8(c.language));
        CustomizationContacts contacts;
        ASSERT_TRUE(manager->CopyContacts(&contacts));
        EXPECT_EQ(field(contacts.productTitle, 1024), QString::fromUtf8(c.title)) << c.language;
        EXPECT_EQ(field(contacts.productName, 255), QStringLiteral("Velmora"));
        EXPECT_EQ(field(contacts.brandName, 255), QStringLiteral("Quillmar"));
        EXPECT_EQ(int(contacts.identity[0]), 1);
        EXPECT_EQ(int(contacts.identity[1]), 0);
        EXPECT_EQ(int(contacts.identity[2]), 2);
        // Starting at -1 means a call that never writes the flag fails the check for 0.
        CustomizationFlagRecord flag {-1};
        ASSERT_TRUE(manager->GetNoBannerFlag(&flag));
        EXPECT_EQ(int(flag.noBanner), 0);
    }
}

TEST(CustomizationTest, BlocksLieAtTheirOffsets)
{
    auto manager = Core::makeCustomization(QStringLiteral("Russian"));
    // Using a raw byte buffer lets the test check the record's layout by byte offset instead of by
    // field name.
    std::vector<char> contacts(sizeof(CustomizationContacts));
    ASSERT_TRUE(manager->CopyContacts(reinterpret_cast<CustomizationContacts*>(contacts.data())));
    int32_t identity[3];
    // The identity takes the first bytes of the record, as three 32-bit integers.
    std::memcpy(identity, contacts.data(), sizeof identity);
    EXPECT_EQ(identity[2], 2);
    EXPECT_EQ(QString::fromUtf16(reinterpret_cast<const char16_t*>(contacts.data() + 4108), 7), QStringLiteral("Velmora"));
    EXPECT_EQ(QString::fromUtf16(reinterpret_cast<const char16_t*>(contacts.data() + 4618), 8), QStringLiteral("Quillmar"));
    // Every byte from this offset to the end of the record must be zero after the copy.
    for (size_t i = 5638; i < contacts.size(); ++i)
        ASSERT_EQ(contacts[i], 0) << i;

    CustomizationLinks links;
    ASSERT_TRUE(manager->CopyLinks(&links));
    const QString login = field(links.login, 1024);
    EXPECT_TRUE(login.contains(QStringLiteral("plugin=login&lang=rus")));
    EXPECT_TRUE(login.endsWith(QStringLiteral("&icid=lnk_pgvw_start_pc")));
    EXPECT_TRUE(field(links.registration, 1024).endsWith(QStringLiteral("&icid=btn_opnreal_start_pc")));
    EXPECT_TRUE(field(links.loginNoRegistration, 1024).contains(QStringLiteral("login_mode=no_reg")));

    CustomizationInfo info;
    ASSERT_TRUE(manager->CopyInfo(&info));
    EXPECT_TRUE(field(info.helpWizard2, 1024).endsWith(QStringLiteral("?icid=lnk_pgvw_start_pc#2")));
    EXPECT_TRUE(field(info.liveChatPage, 1024).endsWith(QStringLiteral("/chat/?icid=lnk_pgvw_start_pc")));
    // The placeholder must have been replaced.
    EXPECT_FALSE(field(info.liveChatPage, 1024).contains(QStringLiteral("%1")));
    EXPECT_FALSE(field(info.academySite, 1024).isEmpty()); // Russian only
    // The same info record is reused, so the English copy has to overwrite the Russian academy
    // field with an empty one.
    ASSERT_TRUE(Core::makeCustomization(QStringLiteral("English"))->CopyInfo(&info));
    EXPECT_TRUE(field(info.academySite, 1024).isEmpty());
}

TEST(CustomizationTest, ContactsHtmlFillsOnlyItsPlaces)
{
    auto manager = Core::makeCustomization(QStringLiteral("English"));
    CustomizationContacts contacts;
    manager->CopyContacts(&contacts);
    const QString html = field(contacts.contacts, 1024);
    EXPECT_TRUE(html.contains(QStringLiteral("<br>")));
    EXPECT_FALSE(html.contains(QStringLiteral("%1")));
    EXPECT_TRUE(html.contains(QStringLiteral("/en/?icid=lnk_pgvw_start_pc")));
    // The link suffix must not follow a closing anchor.
    EXPECT_FALSE(html.contains(QStringLiteral("</a>?icid"))); // no suffix behind a mail link
}

TEST(CustomizationTest, TarnFamily)
{
    // This manager comes from a separate factory, and the test calls Fill itself before reading
    // anything from it.
    auto manager = Core::createTARNCustomizationManager(QStringLiteral("Russian"));
    manager->Fill();
    CustomizationContacts contacts;
    manager->CopyContacts(&contacts);
    EXPECT_EQ(int(contacts.identity[2]), 1);
    EXPECT_TRUE(field(contacts.brandName, 255).isEmpty());
    EXPECT_EQ(field(contacts.productName, 255), QStringLiteral("Velmora"));
    CustomizationFlagRecord flag {};
    manager->GetNoBannerFlag(&flag);
    EXPECT_EQ(int(flag.noBanner), 1);
    CustomizationLinks links;
    manager->CopyLinks(&links);
    // A zero first character means the trade account link is empty.
    EXPECT_EQ(links.tradeAccount[0], 0);
    // GetIcons exists only on the subclass, so the manager is cast down to it.
    auto* tarn = dynamic_cast<Core::TARN_CustomizationManager*>(manager.get());
    ASSERT_TRUE(tarn);
    QString small, large;
    tarn->GetIcons(small, large);
    EXPECT_EQ(small, QStringLiteral(":/modern32.png"));
    EXPECT_EQ(large, QStringLiteral(":/modern64.png"));
}

TEST(CustomizationTest, AFieldFilledToItsWidthHasNoTerminator)
{
    // Two adjacent 255-wide fields are prefilled with '#', which shows exactly which slots
    // SetField writes.
    char16_t fields[255 + 255];
    std::fill(std::begin(fields), std::end(fields), u'#');
    // The 300-character text is cut to 255 and gets no terminator. So fields[254] is 'x', and the
    // next field starts at slot 255.
    Core::CustomizationManager::SetField(fields, 255, QString(300, QLatin1Char('x')));
    Core::CustomizationManager::SetField(fields + 255, 255, QStringLiteral("next"));
    EXPECT_EQ(fields[254], u'x');
    EXPECT_EQ(fields[255], u'n');
    // "next" takes slots 255 to 258, and slot 259 is zero. The last slot, 509, is also zero, so
    // the rest of the field is cleared rather than left as '#'.
    EXPECT_EQ(fields[259], 0);
    EXPECT_EQ(fields[509], 0);
}

TEST(CustomizationTest, NullRecordsAreRefused)
{
    auto manager = Core::makeCustomization(QStringLiteral("English"));
    // Null output records are refused with false rather than written.
    EXPECT_FALSE(manager->CopyContacts(nullptr));
    EXPECT_FALSE(manager->CopyLinks(nullptr));
    EXPECT_FALSE(manager->CopyInfo(nullptr));
    EXPECT_FALSE(manager->GetNoBannerFlag(nullptr));
}

} // namespace
