// The module side of translation: default texts sent to the core, lookups through the
// application's translators and the language announcement.
#include "common_data/translate/CommonTexts.h"
#include "common_data/translate/TranslateManager.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QSet>
#include <QTranslator>

#include <cstring>
#include <string>
#include <vector>

namespace {

// What busCallback read out of one record, copied because the record is gone once the send
// returns; the two flags say whether a zero byte lies within the field's 1024 bytes.
struct SentText {
    intptr_t target;
    std::string context;
    std::string key;
    std::string text;
    bool keyTerminated;
    bool textTerminated;
};
// Global because the callback is a plain function pointer with no user data; SetUp clears it for
// each test.
std::vector<SentText> g_sent;

int busCallback(intptr_t target, int id, intptr_t first, intptr_t)
{
    if (id == MSG_ADD_DEFAULT_TEXT) {
        const auto* record = reinterpret_cast<const DefaultTextRecord*>(first);
        // strnlen stops at 1024, so a field with no terminator is read only up to its end.
        g_sent.push_back({target, std::string(record->context, strnlen(record->context, 1024)),
                          std::string(record->key, strnlen(record->key, 1024)),
                          std::string(record->text, strnlen(record->text, 1024)),
                          std::memchr(record->key, 0, 1024) != nullptr, std::memchr(record->text, 0, 1024) != nullptr});
    }
    return 7; // the answer is not consulted
}

class TestModule : public CModule {
public:
    void FillModuleInfo() override {}
    void CreateServices(bool) override {}
    int ProcessMessage(intptr_t, int, FX_WPARAM, FX_LPARAM) override { return 0; }
};

// Knows exactly two (context, source) pairs; for anything else it returns a null string, which
// counts as having no translation, so the lookup falls through.
class FixedTranslator : public QTranslator {
public:
    QString translate(const char* context, const char* source, const char*, int) const override
    {
        if (std::strcmp(context, "CTranslateMainGui") == 0 && std::strcmp(source, "ma0001") == 0)
            return QStringLiteral("Котировки");
        if (std::strcmp(context, "CTranslateCommon") == 0 && std::strcmp(source, "cm0001") == 0)
            return QStringLiteral("Ссылка не открыта");
        return QString();
    }
    // Reports itself as not empty, since no file is loaded behind it.
    bool isEmpty() const override { return false; }
};

// One application object for the whole test process, made on first call; argc and argv are static
// because the application keeps referring to them for its lifetime.
QCoreApplication& application()
{
    static int argc = 1;
    static char name[] = "translate_test";
    static char* argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
    return app;
}

class TranslateManagerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_sent.clear();
        // The test expects the first number given to Attach, 4242, to come back as the target of
        // each default text.
        module.Attach(&busCallback, 4242, 77);
        // The context matches FixedTranslator's, so "ma0001" has a translation here.
        manager = std::make_shared<CTranslateManager>(QStringLiteral("CTranslateMainGui"), &module);
        module.RegisterService(SERVICE_TRANSLATE, manager);
        // Counts each announcement of a language change.
        QObject::connect(manager.get(), &CTranslateManager::LocalizationLanguageUpdated, [this] { ++updates; });
    }

    TestModule module;
    std::shared_ptr<CTranslateManager> manager;
    int updates = 0;
};

TEST_F(TranslateManagerTest, DefaultTextGoesToTheCoreHandle)
{
    manager->AddDefaultText("ma0001", "Quotes");
    ASSERT_EQ(g_sent.size(), 1u);
    EXPECT_EQ(g_sent[0].target, 4242);
    EXPECT_EQ(g_sent[0].context, "CTranslateMainGui");
    EXPECT_EQ(g_sent[0].key, "ma0001");
    EXPECT_EQ(g_sent[0].text, "Quotes");
}

TEST_F(TranslateManagerTest, TextOfExactlyTheFieldSizeHasNoTerminator)
{
    // 1024 bytes fill the field exactly, leaving no room for a terminator; the 1500-byte key is
    // cut to its first 1024.
    const std::string text(1024, 'x');
    const std::string longer(1500, 'y');
    manager->AddDefaultText(longer.c_str(), text.c_str());
    ASSERT_EQ(g_sent.size(), 1u);
    EXPECT_FALSE(g_sent[0].textTerminated);
    EXPECT_EQ(g_sent[0].text, text);
    EXPECT_FALSE(g_sent[0].keyTerminated);
    EXPECT_EQ(g_sent[0].key, longer.substr(0, 1024));
}

TEST_F(TranslateManagerTest, WithoutModuleNothingIsSent)
{
    CTranslateManager alone(QStringLiteral("CTranslateLindbrae"));
    alone.AddDefaultText("nf0001", "News");
    EXPECT_TRUE(g_sent.empty());
    EXPECT_EQ(alone.GetContext(), QStringLiteral("CTranslateLindbrae"));
}

TEST_F(TranslateManagerTest, LookupGoesThroughTheApplicationsTranslators)
{
    // The application object must exist before translators are installed.
    application();
    FixedTranslator translator;
    QCoreApplication::installTranslator(&translator);
    EXPECT_EQ(manager->Translate("ma0001"), QStringLiteral("Котировки"));
    // The module's own Translate is expected to give the same text as the service it registered.
    EXPECT_EQ(module.Translate("ma0001"), QStringLiteral("Котировки"));
    // Unknown to every translator: the identifier itself.
    EXPECT_EQ(manager->Translate("ma9999"), QStringLiteral("ma9999"));
    QCoreApplication::removeTranslator(&translator);
    // With the translator removed, the identifier itself comes back.
    EXPECT_EQ(manager->Translate("ma0001"), QStringLiteral("ma0001"));
}

// The shared controls' texts: the current language's, else the English default, so that a
// program without the core's translator still shows words, never identifiers.
TEST(CommonTextsTest, TranslatedOrTheEnglishDefault)
{
    application();
    EXPECT_EQ(Common::commonText("cm0001"), QStringLiteral("Link not opened"));
    FixedTranslator translator;
    QCoreApplication::installTranslator(&translator);
    EXPECT_EQ(Common::commonText("cm0001"), QStringLiteral("Ссылка не открыта"));
    // Untranslated in this language: the default.
    EXPECT_EQ(Common::commonText("cm0004"), QStringLiteral("Message page"));
    QCoreApplication::removeTranslator(&translator);
    // An unknown identifier comes back unchanged, and nullptr gives a null string.
    EXPECT_EQ(Common::commonText("cm9999"), QStringLiteral("cm9999"));
    EXPECT_EQ(Common::commonText(nullptr), QString());
    // Identifiers are unique: one text each.
    QSet<QByteArray> keys;
    for (const auto& entry : Common::commonDefaultTexts())
        keys.insert(entry.first);
    // The set drops duplicates, so equal sizes mean no identifier appears twice.
    EXPECT_EQ(size_t(keys.size()), Common::commonDefaultTexts().size());
}

TEST_F(TranslateManagerTest, OnlyAChangedLanguageIsAnnounced)
{
    // The test expects no announcement for {0, 1}, one for {1, 1}, and 0 back from ReceiveMessage
    // both times.
    LanguageChangeRecord unchanged {0, 1};
    EXPECT_EQ(module.ReceiveMessage(0, MSG_LANGUAGE_CHANGED, reinterpret_cast<intptr_t>(&unchanged), 0), 0);
    EXPECT_EQ(updates, 0);
    LanguageChangeRecord changed {1, 1};
    EXPECT_EQ(module.ReceiveMessage(0, MSG_LANGUAGE_CHANGED, reinterpret_cast<intptr_t>(&changed), 0), 0);
    EXPECT_EQ(updates, 1);
}

TEST_F(TranslateManagerTest, IsTheModulesTranslationService)
{
    // Compared as TranslationService pointers: with two base classes, the QObject and
    // TranslationService parts of the object need not share an address.
    EXPECT_EQ(module.GetTranslateManager().get(), static_cast<TranslationService*>(manager.get()));
    // Q_OBJECT gives the class its own meta-object, so the name is not QObject's.
    EXPECT_STREQ(manager->metaObject()->className(), "CTranslateManager");
}

} // namespace
