// The pieces of the demo's stand-ins that a user meets: the names they give instruments and the
// names their windows give the frames.
#include "stand_ins/StandInInstruments.h"
#include "stand_ins/frames/StandInTexts.h"

#include "common_data/SharedHelpers.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTextStream>

#include <cmath>
#include <cstring>
#include <map>
#include <memory>
#include <set>

namespace {

QApplication& application()
{
    static int argc = 1;
    static char name[] = "standins_test";
    static char* argv[] = {name, nullptr};
    static QApplication* app = new QApplication(argc, argv);
    return *app;
}

DealingRecord record(const char* symbol, const QString& description)
{
    DealingRecord r {};
    copyCString(r.symbol, sizeof(r.symbol), symbol);
    copyQStringToUtf16Bounded(r.description, 255, description);
    return r;
}

// ---- instrument names ----------------------------------------------------------------------------

TEST(StandInInstruments, QuoteCodesAndSymbolsNameTheirPairAndOtherNamesStay)
{
    const struct {
        const char* code;
        const char* name;
    } cases[] = {
        {"EUR", "EUR/USD"},     {"JPY", "USD/JPY"},   {"XAG", "XAG/USD"},  {"EURJPY", "EUR/JPY"},
        {"XAGUSD", "XAG/USD"},  {" GBP ", "GBP/USD"}, {"EUR/USD", "EUR/USD"},
        // A name the instrument list gives is no code: "Silver" is no "Sil/ver".
        {"Silver", "Silver"},   {"Gold", "Gold"},     {"eurusd", "eurusd"}, {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(standin::instrumentName(QString::fromLatin1(c.code)), QString::fromLatin1(c.name)) << c.code;
}

TEST(StandInInstruments, TheListsNameIsShownWhereItGivesOne)
{
    standin::ListedNames names;
    EXPECT_EQ(names.Name(QStringLiteral("XAGUSD")), QStringLiteral("XAG/USD"));
    names.Add(record("XAGUSD", QStringLiteral("Silver")));
    names.Add(record("EURUSD", QStringLiteral("EUR/USD")));
    names.Add(record("XAUUSD", QString())); // no name of its own: its pair
    // The price file's codes, the symbols and the pairs all find the listed name.
    EXPECT_EQ(names.Name(QStringLiteral("XAGUSD")), QStringLiteral("Silver"));
    EXPECT_EQ(names.Name(QStringLiteral("XAG")), QStringLiteral("Silver"));
    EXPECT_EQ(names.Name(QStringLiteral("XAG/USD")), QStringLiteral("Silver"));
    EXPECT_EQ(names.Name(QStringLiteral("EUR")), QStringLiteral("EUR/USD"));
    EXPECT_EQ(names.Name(QStringLiteral("XAUUSD")), QStringLiteral("XAU/USD"));
    EXPECT_EQ(names.Name(QStringLiteral("CHF")), QStringLiteral("USD/CHF"));
    // The game account's list goes at its logout: the pair again.
    names.Remove(record("XAGUSD", QStringLiteral("Silver")));
    EXPECT_EQ(names.Name(QStringLiteral("XAGUSD")), QStringLiteral("XAG/USD"));
}

// ---- the names of the stand-ins' windows ------------------------------------------------------------

// The [Translate] texts of a language file.
std::map<QString, QString> languageTexts(const QString& path)
{
    std::map<QString, QString> texts;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return texts;
    QTextStream in(&file);
    in.setEncoding(QStringConverter::Utf8);
    bool translate = false;
    while (!in.atEnd()) {
        const QString line = in.readLine().trimmed();
        if (line.startsWith(QLatin1Char('[')))
            translate = line == QLatin1String("[Translate]");
        else if (translate && line.contains(QLatin1Char('=')))
            texts[line.section(QLatin1Char('='), 0, 0).trimmed()] = line.section(QLatin1Char('='), 1).trimmed();
    }
    return texts;
}

TEST(StandInTexts, WindowsGiveReadableNamesWithTheirRussian)
{
    application();
    // Without the core's texts, the English defaults.
    const struct {
        const char* component;
        const char* title;
    } titles[] = {{"QuoteModernTable", "Quotes table"}, {"TradeTable", "Trade table"}, {"deDozeZazari", "News"},
                  {"Graphics Modern", "Chart"},         {"DealingModern", "Trading panel"}};
    for (const auto& t : titles)
        EXPECT_EQ(standin::componentTitle(QLatin1String(t.component)), QLatin1String(t.title)) << t.component;
    EXPECT_EQ(standin::componentTitle(QStringLiteral("SomethingElse")), QStringLiteral("SomethingElse"));

    // Every text has its Russian, and the file holds no other.
    const auto russian = languageTexts(QStringLiteral(QUILL_SOURCE_DIR "/stand_ins/Localization/Language/Russian_StandIns.lng"));
    std::size_t count = 0;
    const standin::StandInText* texts = standin::texts(&count);
    std::set<QString> ids;
    for (std::size_t i = 0; i < count; ++i) {
        const QString id = QLatin1String(texts[i].id);
        ids.insert(id);
        const auto found = russian.find(id);
        ASSERT_NE(found, russian.end()) << texts[i].id;
        EXPECT_FALSE(found->second.isEmpty()) << texts[i].id;
        EXPECT_NE(found->second, QLatin1String(texts[i].english)) << texts[i].id;
    }
    for (const auto& [id, text] : russian)
        EXPECT_TRUE(ids.count(id)) << id.toStdString();
}

} // namespace
