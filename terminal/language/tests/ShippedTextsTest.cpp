// The guard of the shipped translations: every text identifier with an English default (each
// module's, as the module hands them to the core during 3007; the core's own; the shared
// controls') has a text in every language the settings offer besides English, read from the
// shipped language files as the program reads them, and each text keeps the default's
// placeholders, markup and entities. A new text without its translation fails here, as it would
// show in English to a user of that language.
#include "terminal/language/CoreTexts.h"
#include "terminal/language/Localization.h"

#include "common_data/CoreMessages.h"
#include "common_data/ModuleInterface.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDeadlineTimer>
#include <QMap>
#include <QQmlComponent>
#include <QRegularExpression>
#include <QSet>
#include <QStringList>
#include <QThread>

#include <dlfcn.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <vector>

namespace {

struct Text {
    QByteArray context;
    QByteArray key;
    QString english;
};

QApplication& application()
{
    static int argc = 1;
    static char name[] = "shipped_texts_test";
    static char* argv[] = {name, nullptr};
    static QApplication* app = new QApplication(argc, argv);
    return *app;
}

// A field of the record as the core reads it: up to its size, zero-terminated or not.
QByteArray field(intptr_t record, size_t offset, size_t size)
{
    const char* start = reinterpret_cast<const char*>(record) + offset;
    return QByteArray(start, qsizetype(strnlen(start, size)));
}

// The core's side of the bus while one module registers: a component handle for 3000, every
// 3019 kept; anything else is a failed lookup.
std::vector<Text>* g_registered = nullptr;

int busCallback(intptr_t, int id, intptr_t first, intptr_t)
{
    if (id == MSG_REGISTER_COMPONENT && first) {
        reinterpret_cast<ComponentRegistration*>(first)->handle = 0x5150;
        return 0;
    }
    if (id == MSG_ADD_DEFAULT_TEXT && first && g_registered) {
        // DefaultTextRecord: context, key and text, 1,024 bytes each.
        g_registered->push_back({field(first, 0, 1024), field(first, 1024, 1024),
                                 QString::fromLatin1(field(first, 2048, 1024))});
        return 0;
    }
    return 1;
}

// Loads the module as the program does and answers the texts it hands over during 3007.
std::vector<Text> registeredTexts(const char* path, QString* failure)
{
    std::vector<Text> texts;
    void* library = dlopen(path, RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        *failure = QString::fromLocal8Bit(dlerror());
        return texts;
    }
    auto getInfo = reinterpret_cast<GetModuleInfoFn>(dlsym(library, "GetModuleInfo"));
    auto initialize = reinterpret_cast<InitializeFn>(dlsym(library, "Initialize"));
    auto receive = reinterpret_cast<ReceiveMessageFn>(dlsym(library, "ReceiveMessage"));
    if (!getInfo || !initialize || !receive) {
        *failure = QStringLiteral("missing export");
        return texts;
    }
    ModuleInfo info {};
    getInfo(&info);
    g_registered = &texts;
    initialize(&busCallback, 0x1000, reinterpret_cast<intptr_t>(library));
    receive(0, MSG_REGISTER_COMPONENTS, 0, 0);
    // The main window starts compiling its login form on the QML engine's loader thread while
    // the others register: the test goes on once that is done, as the program's event loop would.
    const auto loading = [] {
        const auto components = QCoreApplication::instance()->findChildren<QQmlComponent*>();
        return std::any_of(components.begin(), components.end(), [](QQmlComponent* c) { return c->isLoading(); });
    };
    QDeadlineTimer deadline(120000);
    while (loading() && !deadline.hasExpired()) {
        QCoreApplication::processEvents();
        QThread::msleep(10);
    }
    receive(0, MSG_STOP, 0, 0);
    g_registered = nullptr;
    // The library stays loaded: the program too keeps its modules until it ends.
    return texts;
}

// What must come through a translation unchanged: %1-style placeholders, markup tags with their
// attributes, entities and line breaks, each as a sorted list.
QStringList markers(const QString& text)
{
    static const QRegularExpression pattern(QStringLiteral(R"(%\d+|<[^>]*>|&[A-Za-z#0-9]+;|\n)"));
    QStringList found;
    for (auto it = pattern.globalMatch(text); it.hasNext();)
        found << it.next().captured();
    found.sort();
    return found;
}

class ShippedTextsTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        application();
        const struct {
            const char* name;
            const char* path;
        } modules[] = {{"Brisolt", QUILL_BRISOLT_LIBRARY},
                       {"Quorvex", QUILL_QUORVEX_LIBRARY},
                       {"Lindbrae", QUILL_LINDBRAE_LIBRARY},
                       {"Tamveld", QUILL_TAMVELD_LIBRARY}};
        s_texts = new std::vector<Text>;
        s_failures = new QStringList;
        for (const auto& module : modules) {
            QString failure;
            const std::vector<Text> texts = registeredTexts(module.path, &failure);
            if (texts.empty())
                *s_failures << QStringLiteral("%1 handed over no texts %2").arg(QLatin1String(module.name), failure);
            s_texts->insert(s_texts->end(), texts.begin(), texts.end());
        }
        for (const auto* table : {&Core::coreTexts(), &Core::coreMessageTexts(), &Core::commonTexts()})
            for (const TranslationEntry& entry : *table)
                s_texts->push_back({entry.context, entry.key, entry.text});
    }
    static void TearDownTestSuite()
    {
        delete s_texts;
        delete s_failures;
    }

    static std::vector<Text>* s_texts;
    static QStringList* s_failures;
};

std::vector<Text>* ShippedTextsTest::s_texts = nullptr;
QStringList* ShippedTextsTest::s_failures = nullptr;

TEST_F(ShippedTextsTest, EveryModuleHandsOverItsTextsInItsOwnContext)
{
    ASSERT_TRUE(s_failures->isEmpty()) << s_failures->join(QLatin1Char('\n')).toStdString();
    QSet<QByteArray> contexts;
    for (const Text& text : *s_texts)
        contexts.insert(text.context);
    for (const char* context : {"CTranslateMainGui", "CTranslateMessageStore", "CTranslateLindbrae", "CTranslateDealingDemo",
                                "CoreTranslate", "CTranslateCommon"})
        EXPECT_TRUE(contexts.contains(context)) << context;
}

TEST_F(ShippedTextsTest, EveryOfferedLanguageTranslatesEveryTextKeepingItsMarkers)
{
    Core::LocalizationManager languages;
    languages.ScanFolder(QStringLiteral(QUILL_BIN_DIR "/Localization/Language"));
    QStringList offered;
    for (const auto& language : languages.Languages())
        offered << language->GetName();
    // Russian ships; English is the language of the defaults themselves.
    ASSERT_TRUE(offered.contains(QStringLiteral("Russian"))) << offered.join(QLatin1Char(',')).toStdString();
    ASSERT_FALSE(s_texts->empty());
    for (const QString& name : offered) {
        if (name == QLatin1String("English"))
            continue;
        SCOPED_TRACE(name.toStdString());
        std::map<std::pair<QByteArray, QByteArray>, QString> translated;
        languages.LoadLanguage(name, [&](const QByteArray& key, const QString& text, const QByteArray& context) {
            translated[{context, key}] = text;
        });
        QStringList missing;
        QStringList changed;
        for (const Text& text : *s_texts) {
            const auto it = translated.find({text.context, text.key});
            if (it == translated.end() || it->second.trimmed().isEmpty()) {
                missing << QString::fromLatin1(text.context + ' ' + text.key);
                continue;
            }
            if (markers(it->second) != markers(text.english))
                changed << QStringLiteral("%1 %2: \"%3\" has %4, the default %5")
                               .arg(QLatin1String(text.context), QLatin1String(text.key), it->second,
                                    markers(it->second).join(QLatin1Char(' ')), markers(text.english).join(QLatin1Char(' ')));
        }
        EXPECT_TRUE(missing.isEmpty()) << "no text for:\n" << missing.join(QLatin1Char('\n')).toStdString();
        EXPECT_TRUE(changed.isEmpty()) << changed.join(QLatin1Char('\n')).toStdString();
    }
}

// Texts that speak of other texts say them as they read, in English and in every offered language:
// the login form's "Remember login" is the settings page's, and its password tooltip names the
// way to the setting through the menu and page texts that exist.
TEST_F(ShippedTextsTest, TextsThatNameOtherTextsSayThemAsTheyRead)
{
    Core::LocalizationManager languages;
    languages.ScanFolder(QStringLiteral(QUILL_BIN_DIR "/Localization/Language"));
    std::map<QString, std::map<QByteArray, QString>> byLanguage;
    for (const Text& text : *s_texts)
        if (text.context == "CTranslateMainGui")
            byLanguage[QStringLiteral("English")][text.key] = text.english;
    for (const auto& language : languages.Languages()) {
        if (language->GetName() == QLatin1String("English"))
            continue;
        auto& texts = byLanguage[language->GetName()];
        languages.LoadLanguage(language->GetName(), [&](const QByteArray& key, const QString& text, const QByteArray& context) {
            if (context == "CTranslateMainGui")
                texts[key] = text;
        });
    }
    ASSERT_TRUE(byLanguage.count(QStringLiteral("Russian")));
    for (auto& [name, texts] : byLanguage) {
        SCOPED_TRACE(name.toStdString());
        EXPECT_FALSE(texts["ma1058"].isEmpty());
        EXPECT_EQ(texts["ma1058"], texts["ma0506"]);
        // File, Settings..., the Main page, Remember password.
        for (const char* named : {"ma0209", "ma0201", "ma0503", "ma0548"}) {
            ASSERT_FALSE(texts[named].isEmpty()) << named;
            EXPECT_TRUE(texts["ma1069"].contains(texts[named])) << named << ": " << texts["ma1069"].toStdString();
        }
        // The level menu's row: the number's place and the word of the level button.
        EXPECT_TRUE(texts["ma0652"].contains(QLatin1String("%1"))) << texts["ma0652"].toStdString();
        EXPECT_TRUE(texts["ma0652"].contains(texts["ma0101"])) << texts["ma0652"].toStdString();
    }
}

// The check itself: a text that drops a placeholder, a tag or an entity is caught; one that only
// moves them is not.
TEST(TranslationMarkersTest, ComparesPlaceholdersMarkupAndEntities)
{
    const struct {
        const char* english;
        const char* translation;
        bool same;
    } cases[] = {
        {"Level %1", "Уровень %1", true},
        {"Would you still like to exit %1?", "Выйти?", false},
        {"Port %1 of %2", "%2: порт %1", true},
        {"<p>Make your first trade!</p>", "Совершите первую сделку!", false},
        {"<a href=\"/servicepkg/\">Gold</a>", "<a href=\"/other/\">Gold</a>", false},
        {"<html>Autochartist</html>&trade;", "<html>Autochartist</html>", false},
        {"a\nb", "а б", false},
        {"Close \"%1\"?", "Закрыть «%1»?", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(markers(QString::fromUtf8(c.english)) == markers(QString::fromUtf8(c.translation)), c.same) << c.english;
}

} // namespace
