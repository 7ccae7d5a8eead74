// The main module's property providers: the level table, the settings defaults and the proxy
// settings record, compared byte for byte.
#include "FakeBus.h"

#include "brisolt/properties/MainProperties.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

namespace {

// Copies every byte of the record, padding included, so a test can compare the whole layout at
// once; this only gives stable results because each caller zeroes the record with memset before
// filling it.
QByteArray bytesOf(const brisolt::ProxySettingsRecord& record)
{
    return QByteArray(reinterpret_cast<const char*>(&record), sizeof(record));
}

TEST(LevelPropertiesTest, EveryLevelHoldsItsSevenValues)
{
    // Rows: ids 0 to 6; columns: levels 1 to 5.
    const bool table[7][5] = {
        {false, true, true, true, true},   // news
        {true, true, true, true, true},    // chart page
        {true, true, true, true, true},    // dealer server entry
        {true, true, true, true, true},    // served to others
        {false, false, true, true, true},  // trade table
        {false, false, true, true, true},  // Analytics tab
        {false, false, false, false, true} // multi-component frames
    };
    main::MainPropertyProviderFactory factory;
    // Each value is read with the opposite of the expected value as its default, so a property
    // that is missing fails the check instead of passing through the default; for example, level
    // 1, id 0 expects false and is read with default true.
    for (int level = 1; level <= 5; ++level) {
        std::unique_ptr<levels::BasePropertyProvider> provider(factory.CreateLevelProvider(level));
        ASSERT_TRUE(provider) << level;
        EXPECT_EQ(provider->Container().Properties().size(), size_t(7)) << level;
        for (int id = 0; id <= 6; ++id)
            EXPECT_EQ(provider->Container().GetValue<bool>(0, id, !table[id][level - 1]), table[id][level - 1])
                << "level " << level << " id " << id;
    }
    // Levels outside 1 to 5 give no provider; wrapping the result in a unique_ptr still frees a
    // provider returned by mistake.
    for (int level : {0, 6, -1})
        EXPECT_EQ(std::unique_ptr<levels::BasePropertyProvider>(factory.CreateLevelProvider(level)), nullptr) << level;
}

TEST(LevelPropertiesTest, FactoriesDifferOnlyInTheModuleProvider)
{
    main::MainPropertyProviderFactory plain;
    main::MainMainPropertyProviderFactory mainFactory;
    std::unique_ptr<levels::BasePropertyProvider> module(plain.CreateModuleProvider());
    std::unique_ptr<levels::BasePropertyProvider> mainModule(mainFactory.CreateModuleProvider());
    // The dynamic_cast checks the concrete type each factory hands back, not just that a provider
    // exists.
    EXPECT_NE(dynamic_cast<main::ModuleProperties*>(module.get()), nullptr);
    EXPECT_NE(dynamic_cast<main::MainModuleProperties*>(mainModule.get()), nullptr);
    const auto& c = module->Container();
    // Here too each default is the opposite of the expected value, so only a stored entry can
    // pass.
    EXPECT_FALSE(c.GetValue<bool>(6, 0, true));
    EXPECT_TRUE(c.GetValue<bool>(2, 2, false));
    for (int id = 1; id <= 4; ++id)
        EXPECT_TRUE(c.GetValue<bool>(8, id, false)) << id;
    const auto& m = mainModule->Container();
    EXPECT_EQ(m.GetValue<int>(5, 9, 0), 10);
    EXPECT_TRUE(m.GetValue<bool>(0, 2, false));
}

TEST(ProxyRecordTest, FreshProviderGivesTheGoldenRecord)
{
    main::MainModuleProperties properties;
    brisolt::ProxySettingsRecord record;
    std::memset(&record, 0, sizeof(record));
    properties.FillProxySettings(record);
    // The 776-byte record is all zero except the port field at bytes 260 and 261, which holds 3128
    // little-endian, low byte first.
    QByteArray golden(776, '\0');
    golden[260] = char(3128 & 0xff); // 0x38
    golden[261] = char(3128 >> 8);   // 0x0c
    EXPECT_EQ(bytesOf(record), golden);
}

TEST(ProxyRecordTest, FieldsSitAtTheirOffsetsAndLongTextIsCut)
{
    main::MainModuleProperties properties;
    // Group 5, ids 4 to 8, land in the use flag, host, port, user and password fields, as the
    // offsets checked below show.
    properties.SetBool(5, 4, true);
    properties.SetString(5, 5, QString(300, QLatin1Char('a')));
    properties.SetInt(5, 6, 8080);
    properties.SetString(5, 7, QStringLiteral("user"));
    properties.SetString(5, 8, QStringLiteral("secret"));
    brisolt::ProxySettingsRecord record;
    std::memset(&record, 0, sizeof(record));
    properties.FillProxySettings(record);
    const QByteArray bytes = bytesOf(record);
    // The use flag is a four-byte little-endian integer.
    EXPECT_EQ(bytes.mid(0, 4), QByteArray("\x01\0\0\0", 4));
    // The 300-character host is cut to 254 bytes, so the field from byte 4 to byte 259 still ends
    // in two zero bytes.
    EXPECT_EQ(bytes.mid(4, 254), QByteArray(254, 'a'));
    EXPECT_EQ(bytes.at(258), '\0');
    EXPECT_EQ(bytes.at(259), '\0');
    // 8080 is 0x1f90, stored low byte first.
    EXPECT_EQ(bytes.mid(260, 4), QByteArray("\x90\x1f\0\0", 4));
    // Without decoding the credentials travel as Base64 text, zero-filled behind.
    EXPECT_EQ(bytes.mid(264, 9), QByteArray("dXNlcg==\0", 9));
    // The user field runs from byte 264 to byte 518 (255 bytes): 9 checked here and 246 zero bytes
    // after them.
    EXPECT_EQ(bytes.mid(273, 246), QByteArray(246, '\0'));
    EXPECT_EQ(bytes.mid(519, 9), QByteArray("c2VjcmV0", 8) + '\0');
    // Bytes 774 and 775, after the 255-byte password field, stay zero.
    EXPECT_EQ(bytes.mid(774, 2), QByteArray(2, '\0'));

    // With true, the same record is filled again with the decoded texts, which STREQ can read only
    // because each ends in a zero byte.
    properties.FillProxySettings(record, true);
    EXPECT_STREQ(record.user, "user");
    EXPECT_STREQ(record.password, "secret");
}

TEST(ProxyRecordTest, CredentialsNeverStayInTheContainer)
{
    struct Case {
        const char* what;
        bool fromFile; // a legacy properties file: Base64 text through the container
        QString stored;
        QString plain;
    };
    const Case cases[] = {
        {"set by the settings", false, QStringLiteral("alice"), QStringLiteral("alice")},
        {"legacy Base64 from a file", true, QStringLiteral("YWxpY2U="), QStringLiteral("alice")},
    };
    for (const Case& c : cases) {
        main::MainModuleProperties properties;
        if (c.fromFile)
            properties.SetProperty(levels::Property(5, 7, std::any(c.stored)));
        else
            properties.SetString(5, 7, c.stored);
        EXPECT_EQ(properties.ProxyUser(), c.plain) << c.what;
        // The default "x" would be returned for an absent entry, so an empty result means the
        // entry exists and was emptied.
        EXPECT_TRUE(properties.Container().GetValue<QString>(5, 7, QStringLiteral("x")).isEmpty()) << c.what;
        // Both paths, the settings setter and the generic SetProperty used for a file, end the
        // same way: the plain name is readable and the credentials are marked pending.
        EXPECT_TRUE(properties.CredentialsPending()) << c.what;
    }
}

} // namespace
