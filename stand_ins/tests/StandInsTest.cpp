// The pieces of the demo's stand-ins that a user meets: the names they give instruments, the
// market's walk of the prices, the news story box, and the names their windows give the frames.
#include "stand_ins/StandInInstruments.h"
#include "stand_ins/frames/StandInTexts.h"
#include "stand_ins/news/NewsStory.h"
#include "stand_ins/quotes/PriceWalk.h"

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

// One QApplication for the whole test binary, made on the first call and never deleted; widget
// tests call this first so Qt has its application object. The static argc and argv outlive it, as
// QApplication requires of the arguments it is given.
QApplication& application()
{
    static int argc = 1;
    static char name[] = "standins_test";
    static char* argv[] = {name, nullptr};
    static QApplication* app = new QApplication(argc, argv);
    return *app;
}

// Builds a DealingRecord as the instrument list would hand one, with only a symbol and a
// description; the description is cut to 255 UTF-16 units.
DealingRecord record(const char* symbol, const QString& description)
{
    // The empty braces zero every field, so nothing but the symbol and description carries
    // content.
    DealingRecord r {};
    copyCString(r.symbol, sizeof(r.symbol), symbol);
    copyQStringToUtf16Bounded(r.description, 255, description);
    return r;
}

// ---- instrument names ----------------------------------------------------------------------------

TEST(StandInInstruments, QuoteCodesAndSymbolsNameTheirPairAndOtherNamesStay)
{
    // Each quote code, symbol or pair must come back as its slash-separated pair, with surrounding
    // spaces dropped (" GBP " gives "GBP/USD"). A name that is not a code, lower case included,
    // and the empty string come back unchanged.
    const struct {
        const char* code;
        const char* name;
    } cases[] = {
        {"EUR", "EUR/USD"},     {"JPY", "USD/JPY"},   {"XAG", "XAG/USD"},  {"EURJPY", "EUR/JPY"},
        {"XAGUSD", "XAG/USD"},  {" GBP ", "GBP/USD"}, {"EUR/USD", "EUR/USD"},
        // A name the instrument list gives is no code: "Silver" is no "Sil/ver".
        {"Silver", "Silver"},   {"Gold", "Gold"},     {"eurusd", "eurusd"}, {"", ""},
    };
    // The code streamed after the check names the failing case in the test output.
    for (const auto& c : cases)
        EXPECT_EQ(standin::instrumentName(QString::fromLatin1(c.code)), QString::fromLatin1(c.name)) << c.code;
}

TEST(StandInInstruments, TheListsNameIsShownWhereItGivesOne)
{
    // An empty list names a code by its pair, as the first check shows; records added later take
    // over.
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
    // A record with an empty description still gives the pair, and a code with no record at all
    // ("CHF") gives its pair too.
    EXPECT_EQ(names.Name(QStringLiteral("XAUUSD")), QStringLiteral("XAU/USD"));
    EXPECT_EQ(names.Name(QStringLiteral("CHF")), QStringLiteral("USD/CHF"));
    // The game account's list goes at its logout: the pair again.
    names.Remove(record("XAGUSD", QStringLiteral("Silver")));
    // After the removal the listed name is gone and the code falls back to its pair.
    EXPECT_EQ(names.Name(QStringLiteral("XAGUSD")), QStringLiteral("XAG/USD"));
}

// ---- the market's walk ---------------------------------------------------------------------------

std::vector<std::pair<const char*, double>> samplePrices()
{
    // Four anchors at very different scales, down to a price below one pip of most instruments, so
    // pip size, decimals and the rule that prices stay above zero are all exercised.
    return {{"EUR", 1.3000}, {"JPY", 110.00}, {"XAUUSD", 1650.00}, {"TINY", 0.0003}};
}

TEST(PriceWalk, EveryStepMovesAPipAtMostOnThePipsGridAndStaysInTheBand)
{
    // A fixed seed makes the walk, and so any failure, repeat exactly.
    standin::PriceWalk walk(7);
    std::map<QString, double> anchor;
    std::map<QString, double> last;
    // anchor keeps each starting price, because Pip and Decimals are taken from it rather than
    // from the moving price; last holds the price before the current step.
    for (const auto& [code, price] : samplePrices()) {
        walk.Anchor(QLatin1String(code), price);
        anchor[QLatin1String(code)] = price;
        last[QLatin1String(code)] = price;
    }
    std::map<QString, double> lowest = last;
    std::map<QString, double> highest = last;
    // 20000 steps, each returned move checked against the previous price of the same instrument.
    for (int step = 0; step < 20000; ++step) {
        for (const auto& move : walk.Step()) {
            const double pip = standin::PriceWalk::Pip(anchor[move.code]);
            const double pips = (move.price - last[move.code]) / pip;
            // ASSERT stops at the first bad step instead of piling up thousands of failures; a
            // move must be exactly one pip up or down.
            ASSERT_NEAR(std::abs(pips), 1.0, 1e-6) << move.code.toStdString() << " step " << step;
            // The distance from the anchor, counted in pips, may never exceed kBandPips.
            ASSERT_LE(std::abs(move.price - anchor[move.code]) / pip, standin::PriceWalk::kBandPips + 1e-6)
                << move.code.toStdString() << " step " << step;
            ASSERT_GT(move.price, 0.0) << move.code.toStdString();
            // The text the tables show, on the grid of the file's prices.
            ASSERT_EQ(move.text, QString::number(move.price, 'f', standin::PriceWalk::Decimals(anchor[move.code])));
            // Parsing the text back must give the price exactly, so prices stay on the decimal
            // grid and do not drift by rounding error.
            ASSERT_EQ(move.text.toDouble(), move.price) << move.text.toStdString();
            last[move.code] = move.price;
            lowest[move.code] = std::min(lowest[move.code], move.price);
            highest[move.code] = std::max(highest[move.code], move.price);
        }
    }
    // It wanders the band, not one corner of it.
    for (const char* code : {"EUR", "JPY", "XAUUSD"}) {
        // For each of three instruments both extremes must lie more than 20 pips from the anchor,
        // so a walk stuck on one side fails: EUR anchored at 1.3000 with a pip of 0.0001 must fall
        // below 1.2980 and rise above 1.3020.
        const double pip = standin::PriceWalk::Pip(anchor[QLatin1String(code)]);
        EXPECT_LT(lowest[QLatin1String(code)], anchor[QLatin1String(code)] - 20 * pip) << code;
        EXPECT_GT(highest[QLatin1String(code)], anchor[QLatin1String(code)] + 20 * pip) << code;
    }
}

TEST(PriceWalk, AMinuteOfStepsMovesAFewPips)
{
    // A step every 3 seconds: 20 a minute. Over many minutes a price stands a few pips from where
    // it stood a minute before, and that minute mostly moved it.
    standin::PriceWalk walk(2010);
    walk.Anchor(QStringLiteral("EUR"), 1.3000);
    int moved = 0;
    double total = 0.0;
    constexpr int minutes = 500;
    for (int minute = 0; minute < minutes; ++minute) {
        // Price returns an optional; dereferencing it is sound here because EUR was anchored.
        const double before = *walk.Price(QStringLiteral("EUR"));
        for (int step = 0; step < 20; ++step)
            walk.Step();
        const double pips = std::abs(*walk.Price(QStringLiteral("EUR")) - before) / 0.0001;
        // A minute counts as moved when its net change is over half a pip, which with whole-pip
        // steps means at least one pip.
        moved += pips > 0.5 ? 1 : 0;
        total += pips;
    }
    // More than three quarters of the 500 minutes (over 375) must move, and the mean net move per
    // minute must lie between 1.5 and 8 pips.
    EXPECT_GT(moved, minutes * 3 / 4);
    EXPECT_GT(total / minutes, 1.5);
    EXPECT_LT(total / minutes, 8.0);
}

TEST(PriceWalk, TheSameSeedReplaysTheWalkAndAnotherSeedWalksAnother)
{
    // Each move is recorded as "step:code:text", so two runs compare step by step, including which
    // instruments moved at each step.
    auto run = [](quint32 seed) {
        standin::PriceWalk walk(seed);
        for (const auto& [code, price] : samplePrices())
            walk.Anchor(QLatin1String(code), price);
        QStringList steps;
        for (int step = 0; step < 200; ++step)
            for (const auto& move : walk.Step())
                steps << QStringLiteral("%1:%2:%3").arg(step).arg(move.code, move.text);
        return steps;
    };
    EXPECT_EQ(run(42), run(42));
    EXPECT_NE(run(42), run(43));
}

TEST(PriceWalk, ALineOfTheFileAnchorsItsInstrumentAnewAndOnlyPricesAreWalked)
{
    standin::PriceWalk walk(1);
    walk.Anchor(QStringLiteral("EUR"), 1.3000);
    // Zero, negative, NaN and infinite anchors are all refused: BAD ends with no price, just like
    // GBP, which was never anchored.
    for (const double bad : {0.0, -1.0, std::nan(""), double(INFINITY)})
        walk.Anchor(QStringLiteral("BAD"), bad);
    EXPECT_FALSE(walk.Price(QStringLiteral("BAD")).has_value());
    EXPECT_FALSE(walk.Price(QStringLiteral("GBP")).has_value());
    for (int step = 0; step < 50; ++step)
        walk.Step();
    // Anchoring again after 50 steps sets the price to the new value at once, and the later steps
    // stay within 40 pips of 1.4000, not of the old anchor.
    walk.Anchor(QStringLiteral("EUR"), 1.4000);
    EXPECT_EQ(*walk.Price(QStringLiteral("EUR")), 1.4000);
    for (int step = 0; step < 2000; ++step)
        for (const auto& move : walk.Step())
            ASSERT_LE(std::abs(move.price - 1.4000), 40 * 0.0001 + 1e-9);
}

TEST(PriceWalk, TheSeedIsAWholeNumber)
{
    // Surrounding spaces are trimmed; empty, non-numeric, negative, fractional and out-of-range
    // input (99999999999 is above the largest quint32, 4294967295) give no seed.
    EXPECT_EQ(standin::priceWalkSeed(QStringLiteral("1712345678")), std::optional<quint32>(1712345678u));
    EXPECT_EQ(standin::priceWalkSeed(QStringLiteral(" 7 ")), std::optional<quint32>(7u));
    for (const char* bad : {"", "x", "-3", "1.5", "99999999999"})
        EXPECT_FALSE(standin::priceWalkSeed(QLatin1String(bad)).has_value()) << bad;
}

// ---- the news story ------------------------------------------------------------------------------

News::TNewsTitleData title(int64_t time, int32_t id, const QString& text, const QString& html)
{
    // memset zeroes the whole record, so the text fields hold zeros past whatever is copied into
    // them.
    News::TNewsTitleData r;
    std::memset(&r, 0, sizeof(r));
    r.time = time;
    r.id = id;
    // text holds the plain summary and title the marked-up headline, each cut to its own field's
    // units.
    copyQStringToUtf16Bounded(r.text, News::NEWS_TEXT_UNITS, text);
    copyQStringToUtf16Bounded(r.title, News::NEWS_TITLE_UNITS, html);
    return r;
}

TEST(NewsStory, AStoryIsItsTitleWithoutMarkupItsTimeAndItsWholeText)
{
    const auto record = title(1262305200, 3, QStringLiteral("Calendar of the week."),
                              QStringLiteral("Calendar of the week: <a href=\"https://example.com/c\">details</a> &amp; more"));
    // The story's title loses its markup and decodes entities ("&amp;" becomes "&"), and the time
    // is given as day.month.year hours:minutes.
    const standin::NewsStory story = standin::newsStory(record, QStringLiteral("Calendar of the week. PMIs on Monday."));
    EXPECT_EQ(story.title, QStringLiteral("Calendar of the week: details & more"));
    EXPECT_EQ(story.time, QStringLiteral("01.01.2010 00:20"));
    EXPECT_EQ(story.text, QStringLiteral("Calendar of the week. PMIs on Monday."));
    // Without a whole text, the record's.
    EXPECT_EQ(standin::newsStory(record).text, QStringLiteral("Calendar of the week."));
}

TEST(NewsStory, SamplesAreDatedMinutesBeforeTheFeedIsRead)
{
    const int64_t now = 1700000000;
    // minutesAgo counts back from now and wins over time, even when it is 0; otherwise time is
    // taken as is; with neither the result is 0. For example minutesAgo 12 gives now minus 720
    // seconds.
    auto time = [now](const char* json) { return standin::feedTime(QJsonDocument::fromJson(json).object(), now); };
    EXPECT_EQ(time(R"({"minutesAgo": 12})"), now - 12 * 60);
    EXPECT_EQ(time(R"({"minutesAgo": 0, "time": 5})"), now);
    EXPECT_EQ(time(R"({"time": 1262304000})"), 1262304000);
    EXPECT_EQ(time(R"({})"), 0);

    // The demo's sample feed: every title dated today, within the last two hours, oldest first.
    QFile file(QStringLiteral(QUILL_SOURCE_DIR "/stand_ins/news/sample_feed.json"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The feed's titles array; an unreadable or empty file fails here rather than passing with
    // nothing checked.
    const QJsonArray titles = QJsonDocument::fromJson(file.readAll()).object().value(QStringLiteral("titles")).toArray();
    ASSERT_FALSE(titles.isEmpty());
    // before starts at 0, so the first title only needs a positive time and each later one must be
    // strictly newer.
    int64_t before = 0;
    for (const QJsonValue& value : titles) {
        const int64_t at = standin::feedTime(value.toObject(), now);
        EXPECT_LE(at, now);
        EXPECT_GE(at, now - 2 * 3600);
        EXPECT_GT(at, before);
        before = at;
        // Its whole text fits the record's, which the viewer's own box shows.
        EXPECT_LT(value.toObject().value(QStringLiteral("text")).toString().size(), News::NEWS_TEXT_UNITS);
    }
}

// Each box test gets a shown 400 by 300 parent window and the application object.
class NewsStoryBox : public ::testing::Test {
protected:
    void SetUp() override
    {
        application();
        owned = std::make_unique<QWidget>();
        owned->resize(400, 300);
        owned->show();
    }
    void TearDown() override
    {
        owned.reset(); // and the box over it
        // Boxes marked for later deletion are flushed here, so the next test's Shown does not find
        // them.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // The single visible message box, or null when none or more than one is visible, so a stray
    // second box also fails the check.
    static QMessageBox* Shown()
    {
        QMessageBox* found = nullptr;
        int count = 0;
        for (QWidget* widget : QApplication::allWidgets())
            if (auto* box = qobject_cast<QMessageBox*>(widget); box && box->isVisible()) {
                found = box;
                ++count;
            }
        return count == 1 ? found : nullptr;
    }

    std::unique_ptr<QWidget> owned;
    QWidget& window() { return *owned; }
};

TEST_F(NewsStoryBox, ShowsTheStoryModalOverTheWindowWithTheKeysOnOk)
{
    const standin::NewsStory story {QStringLiteral("EUR/USD steady in early trade"), QStringLiteral("01.01.2010 00:10"),
                                    QStringLiteral("Euro steady against the dollar.")};
    QMessageBox* box = standin::showNewsStory(&window(), story);
    ASSERT_NE(box, nullptr);
    // Processing events lets the box show and take the focus before anything is checked.
    QCoreApplication::processEvents();
    EXPECT_EQ(Shown(), box);
    EXPECT_EQ(box->windowTitle(), QStringLiteral("News"));
    EXPECT_EQ(box->text(), story.title);
    // The informative text is the time, a blank line, then the story's text.
    EXPECT_EQ(box->informativeText(), QStringLiteral("01.01.2010 00:10\n\nEuro steady against the dollar."));
    EXPECT_EQ(box->parentWidget(), &window());
    EXPECT_EQ(box->windowModality(), Qt::WindowModal);
    EXPECT_EQ(box->button(QMessageBox::Ok)->text(), QStringLiteral("OK"));
    // The focus on OK is what lets Return close the box in the next test.
    EXPECT_EQ(QApplication::focusWidget(), box->button(QMessageBox::Ok));
    EXPECT_TRUE(box->accessibleDescription().contains(story.text));

    // Another story while it is up: the same box, its text replaced.
    const standin::NewsStory other {QStringLiteral("Markets open the year quietly"), QStringLiteral("01.01.2010 00:00"),
                                    QStringLiteral("Quiet.")};
    // A second story while the box is up must return the same pointer, not a new box.
    EXPECT_EQ(standin::showNewsStory(&window(), other), box);
    EXPECT_EQ(box->text(), other.title);
    EXPECT_EQ(Shown(), box);
}

TEST_F(NewsStoryBox, ReturnAndEscapeCloseItAndTheNextStoryOpensAnew)
{
    const standin::NewsStory story {QStringLiteral("T"), QStringLiteral("01.01.2010 00:00"), QStringLiteral("X")};
    // Return, Escape and Enter must each close the box.
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Escape, Qt::Key_Enter}) {
        QMessageBox* box = standin::showNewsStory(&window(), story);
        ASSERT_NE(box, nullptr);
        QCoreApplication::processEvents();
        ASSERT_TRUE(box->isVisible());
        // The key goes to the focused widget, the OK button when the focus is where the previous
        // test expects, else to the box itself.
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : box, key);
        EXPECT_FALSE(box->isVisible()) << key;
        // Shown again before the closed box is gone: a box of its own that stays.
        QMessageBox* again = standin::showNewsStory(&window(), story);
        ASSERT_NE(again, nullptr);
        QCoreApplication::processEvents();
        // Deferred deletion runs only after the new box is shown, so the check below sees whether
        // that box survives the closed one's deletion.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(Shown(), again) << key;
        again->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// ---- the names of the stand-ins' windows ------------------------------------------------------------

// The [Translate] texts of a language file.
std::map<QString, QString> languageTexts(const QString& path)
{
    // Lines are trimmed; a line starting with "[" opens a section, and only lines under
    // [Translate] that contain "=" are kept, the key before the first "=" and the value after it,
    // both trimmed. A file that will not open gives an empty map, so every lookup below fails.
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
    // An unknown component keeps its own name as its title.
    EXPECT_EQ(standin::componentTitle(QStringLiteral("SomethingElse")), QStringLiteral("SomethingElse"));

    // Every text has its Russian, and the file holds no other.
    const auto russian = languageTexts(QStringLiteral(QUILL_SOURCE_DIR "/stand_ins/Localization/Language/Russian_StandIns.lng"));
    std::size_t count = 0;
    // texts returns the table of ids and English texts and writes its length into count.
    const standin::StandInText* texts = standin::texts(&count);
    std::set<QString> ids;
    for (std::size_t i = 0; i < count; ++i) {
        const QString id = QLatin1String(texts[i].id);
        ids.insert(id);
        const auto found = russian.find(id);
        ASSERT_NE(found, russian.end()) << texts[i].id;
        EXPECT_FALSE(found->second.isEmpty()) << texts[i].id;
        // A Russian text equal to its English one fails, so an untranslated copy is caught.
        EXPECT_NE(found->second, QLatin1String(texts[i].english)) << texts[i].id;
    }
    // The reverse check: every key in the file must be one of the table's ids, so a leftover entry
    // fails.
    for (const auto& [id, text] : russian)
        EXPECT_TRUE(ids.count(id)) << id.toStdString();
}

} // namespace
