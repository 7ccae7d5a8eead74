// The translator's table and the core's own texts.
#include "TestSupport.h"

#include "terminal/language/CoreTexts.h"
#include "terminal/language/Translator.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

namespace {

// Three kinds of answer: a stored text; a single space for a stored empty text, so it differs from
// an absent one; and a null string for an absent key, an unknown context or a null context.
TEST(TranslatorTest, AnswersTextsBlankForEmptyAndNullForAbsent)
{
    CTranslator translator;
    translator.AddText("Ctx", "k1", QStringLiteral("One"));
    translator.AddText("Ctx", "k2", QString());
    translator.AddText("Ctx", "k1", QStringLiteral("Uno")); // replaces
    EXPECT_EQ(translator.translate("Ctx", "k1"), QStringLiteral("Uno"));
    EXPECT_EQ(translator.translate("Ctx", "k2"), QStringLiteral(" "));
    EXPECT_TRUE(translator.translate("Ctx", "k3").isNull());
    EXPECT_TRUE(translator.translate("Other", "k1").isNull());
    EXPECT_TRUE(translator.translate(nullptr, "k1").isNull());
}

// RemoveText with an unknown context or key changes nothing; removing one of two keys keeps the
// context, and removing the last one drops it, so ContextCount goes from 1 to 0.
TEST(TranslatorTest, RemovingTheLastKeyRemovesTheContext)
{
    CTranslator translator;
    translator.AddText("Ctx", "k1", QStringLiteral("One"));
    translator.AddText("Ctx", "k2", QStringLiteral("Two"));
    translator.RemoveText("Absent", "k1");
    translator.RemoveText("Ctx", "nope");
    EXPECT_EQ(translator.ContextCount(), 1);
    translator.RemoveText("Ctx", "k1");
    EXPECT_EQ(translator.ContextCount(), 1);
    translator.RemoveText("Ctx", "k2");
    EXPECT_EQ(translator.ContextCount(), 0);
}

// The bytes 0xE9 and 0xFC are read as Latin-1, so Lookup with é and ü as QString finds the same
// entry as translate with the raw bytes.
TEST(TranslatorTest, ContextsAndKeysAreLatin1)
{
    CTranslator translator;
    translator.AddText("Ctx\xE9", "k\xFC", QStringLiteral("Wert"));
    EXPECT_EQ(translator.Lookup(QStringLiteral("Ctx\u00E9"), QStringLiteral("k\u00FC")), QStringLiteral("Wert"));
    EXPECT_EQ(translator.translate("Ctx\xE9", "k\xFC"), QStringLiteral("Wert"));
}

// Texts added after installation are still served; a null answer makes Qt return the source text,
// here the key, while the single space for an empty text is passed through.
TEST(TranslatorTest, InstalledTranslatorServesTheApplicationWithTheKeyAsFallback)
{
    testing_support::ensureApplication();
    CTranslator translator;
    QCoreApplication::installTranslator(&translator); // installed even while empty
    translator.AddText("CTranslateMainGui", "ma0001", QStringLiteral("Quotes"));
    translator.AddText("CTranslateMainGui", "ma0002", QString());
    EXPECT_EQ(QCoreApplication::translate("CTranslateMainGui", "ma0001"), QStringLiteral("Quotes"));
    EXPECT_EQ(QCoreApplication::translate("CTranslateMainGui", "ma0002"), QStringLiteral(" "));
    EXPECT_EQ(QCoreApplication::translate("CTranslateMainGui", "ma0003"), QStringLiteral("ma0003"));
    QCoreApplication::removeTranslator(&translator);
}

// Index trace: the numbered keys end with CO0021 at 30, then each month has two keys starting at
// 31, so May takes 39 and 40 and December's second key is at 54, the last of 55.
TEST(CoreTextsTest, FiftyFiveTextsWithMonthsInCalendarOrder)
{
    const auto& texts = Core::coreTexts();
    ASSERT_EQ(texts.size(), 55u);
    EXPECT_EQ(texts.front().key, QByteArray("CO0001"));
    EXPECT_EQ(texts[28].key, QByteArray("CO0019"));
    EXPECT_EQ(texts[30].key, QByteArray("CO0021"));
    EXPECT_EQ(texts[31].key, QByteArray("CO00JAN"));
    EXPECT_EQ(texts[32].key, QByteArray("CO01JAN"));
    EXPECT_EQ(texts[39].text, QStringLiteral("May"));
    EXPECT_EQ(texts[40].text, QStringLiteral("May"));
    EXPECT_EQ(texts.back().key, QByteArray("CO01DEC"));
    EXPECT_EQ(texts.back().text, QStringLiteral("December"));
    for (const auto& entry : texts)
        EXPECT_EQ(entry.context, QByteArray("CoreTranslate"));
}

// Until registerCoreTexts fills the translator set here, lookups fall back to the key; after
// setCoreTranslator(nullptr), the built-in English defaults answer directly.
TEST(CoreTextsTest, CoreLookupFallsBackToTheKey)
{
    CTranslator translator;
    Core::setCoreTranslator(&translator);
    EXPECT_EQ(Core::translateCoreText("CO0001"), QStringLiteral("CO0001"));
    Core::registerCoreTexts(translator);
    EXPECT_EQ(Core::translateCoreText("CO0001"), QStringLiteral("Configurations"));
    EXPECT_EQ(Core::translateCoreText("C0030Propes"), QStringLiteral("C0030Propes"));
    // An empty text added for a key that is already registered replaces the default, and it then
    // answers as a single space, like CTranslator.
    translator.AddText("CoreTranslate", "CO0001", QString());
    EXPECT_EQ(Core::translateCoreText("CO0001"), QStringLiteral(" "));
    Core::setCoreTranslator(nullptr);
    // Without a translator the English defaults answer.
    EXPECT_EQ(Core::translateCoreText("CO01MAR"), QStringLiteral("March"));
}

} // namespace
