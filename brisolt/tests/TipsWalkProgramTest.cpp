// The tips and the status bar of the real program, walked from outside as a keyboard user and a
// mouse user meet them: an X server of its own with openbox, keys and clicks through xdotool, the
// controls found by their accessible names through AT-SPI (data/tips_walk.py). Without an X
// server, xdotool or the accessibility bus the cases are skipped and say which tool is missing.
#include "driver/ProgramFolder.h"
#include "common_data/tests/support/WindowWalk.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace {

using driver::standIn;

class TipsWalk : public testsupport::WalkTest {
protected:
    // "demo" at the level, its first login there (so its tips open); the message of the offer
    // ("<kind>:<id>", none when empty) has local parts.
    QMap<QString, QString> Walk(const char* scenario, int level, const QByteArray& offer = QByteArray())
    {
        QString failed;
        EXPECT_TRUE(folder.Prepare({{QStringLiteral(QUILL_BRISOLT_LIBRARY), "libBrisolt.so"},
                                    {QStringLiteral(QUILL_QUORVEX_LIBRARY), "libQuorvex.so"},
                                    standIn("libStandInDealing.so"), standIn("libStandInQuotes.so"),
                                    standIn("libStandInTables.so"), standIn("libStandInOffers.so")},
                                   &failed))
            << failed.toStdString();
        folder.Write("prices.txt", "EURUSD 1.3000\nGBPUSD 1.5500\n");
        folder.Write("accounts.json", R"({"accounts": [{"name": "demo", "password": "demo", "id": 1, "level": )"
                                          + QByteArray::number(level) + "}]}");
        QProcessEnvironment env = testsupport::walkEnvironment(folder);
        if (!offer.isEmpty()) {
            // The message's parts are local files, listed in the current language's group.
            const QByteArray id = offer.mid(offer.indexOf(':') + 1);
            const QByteArray parts = "Localization/ASM/msg" + id;
            EXPECT_TRUE(QDir().mkpath(folder.Path(parts.constData())));
            folder.Write((parts + "/header.html").constData(),
                         "<html><head><title>Horizontal lines</title></head><body>Lines that mark a price</body></html>");
            folder.Write((parts + "/body.html").constData(), "<html><body><p>A horizontal line marks a price.</p></body></html>");
            QDir().mkpath(folder.Path("Localization/Language"));
            EXPECT_TRUE(QFile::copy(QStringLiteral(QUILL_LANGUAGE_DIR "/English.lng"),
                                    folder.Path("Localization/Language/English.lng")));
            QDir().mkpath(folder.Path("etc/keywords"));
            folder.Write("etc/keywords/messagePaths.xml",
                         "<File><group language=\"English\">\n<Item id=\"" + id + "\" headerUrl=\"file://msg" + id
                             + "/header.html\" bodyUrl=\"file://msg" + id + "/body.html\" bannerUrl=\"\"/>\n</group></File>\n");
            env.insert(QStringLiteral("QUILL_STANDIN_OFFER"), QString::fromLatin1(offer));
        }
        env.insert(QStringLiteral("QUILL_STANDIN_PRICES"), folder.Path("prices.txt"));
        env.insert(QStringLiteral("QUILL_STANDIN_DEALING_ACCOUNTS"), folder.Path("accounts.json"));
        env.insert(QStringLiteral("QUILL_STANDIN_DEALING_REQUESTS"), folder.Path("requests.txt"));

        return RunWalk(folder, env, QStringLiteral(QUILL_TIPS_WALK), {QLatin1String(scenario)},
                                                              300000, QStringLiteral("tips_"));
    }

    driver::ProgramFolder folder;
};

// The keyboard alone after the first login: Escape closes the message's pop-up, which took the
// keyboard; Tab reaches each tip's close button (Return presses one, Space another), the status bar's help, tips switch and "Messages (1)" (Return opens the
// message list) and the support button; Escape closes the tip left, and the switch offers the
// tips again.
TEST_F(TipsWalk, TheKeyboardReachesTheTipsTheStatusBarAndTheSupportButton)
{
    const auto seen = Walk("keys", 1, "4:151");
    if (displayFailed)
        GTEST_SKIP() << "the X server did not start";
    auto value = [&](const char* key) { return seen.value(QLatin1String(key)); };
    ASSERT_EQ(value("login"), QStringLiteral("1")) << context;
    ASSERT_EQ(value("tips"), QStringLiteral("3")) << context;
    // A tip reads its text as its description.
    EXPECT_FALSE(value("tip_text").isEmpty()) << context;
    EXPECT_NE(value("tip_text"), QStringLiteral("none")) << context;
    EXPECT_EQ(value("messages_before"), QStringLiteral("Messages (1)")) << context;
    // The message's pop-up took the keyboard; Escape closes it.
    EXPECT_EQ(value("popup_closed"), QStringLiteral("1")) << context;

    EXPECT_NE(value("tabs_to_tip_close"), QStringLiteral("none")) << context;
    EXPECT_EQ(value("tips_after_return"), QStringLiteral("2")) << context;
    EXPECT_NE(value("tabs_to_next_tip_close"), QStringLiteral("none")) << context;
    EXPECT_EQ(value("tips_after_space"), QStringLiteral("1")) << context;
    EXPECT_NE(value("tabs_to_messages"), QStringLiteral("none")) << context;
    EXPECT_EQ(value("message_list"), QStringLiteral("1")) << context;

    const QStringList reached = value("reached").split(QLatin1Char('|'));
    for (const char* control : {"link:Help F1", "push button:Deactivate tips", "link:Messages (1)", "push button:Close",
                                "push button:Contact Client Support", "push button:Level"})
        EXPECT_TRUE(reached.contains(QLatin1String(control))) << control << "\n" << context;

    EXPECT_EQ(value("tips_before_escape"), QStringLiteral("1")) << context;
    EXPECT_EQ(value("tips_after_escape"), QStringLiteral("0")) << context;
    EXPECT_EQ(value("switch_after_escape"), QStringLiteral("Activate tips")) << context;
    EXPECT_EQ(value("exit"), QStringLiteral("0")) << context;
}

// Level 3: the first tip ("Tip", found by its name and text) points at the Quotes header's toggle;
// a click in the middle of "Show Quote Grid", where the tip's window and pointer lie over the
// button, turns the frame to the quote grid, and a screen reader finds the button there. No window
// of the program is unnamed on the accessibility bus, and Tab leaves the toggles for the rest of
// the window.
TEST_F(TipsWalk, AClickUnderTheGridTipReachesShowQuoteGrid)
{
    const auto seen = Walk("grid", 3);
    if (displayFailed)
        GTEST_SKIP() << "the X server did not start";
    auto value = [&](const char* key) { return seen.value(QLatin1String(key)); };
    ASSERT_EQ(value("login"), QStringLiteral("1")) << context;
    ASSERT_EQ(value("grid_tip"), QStringLiteral("1")) << context;
    EXPECT_EQ(value("under_tip"), QStringLiteral("1")) << context;
    EXPECT_EQ(value("unnamed_windows"), QStringLiteral("0")) << context;
    EXPECT_EQ(value("tile_before"), QStringLiteral("0")) << context;
    EXPECT_EQ(value("tile_after"), QStringLiteral("1")) << context;
    EXPECT_EQ(value("at_click"), QStringLiteral("push button:Show Quote Grid")) << context;
    EXPECT_EQ(value("toggle_focused"), QStringLiteral("1")) << context;
    EXPECT_NE(value("tabs_to_help"), QStringLiteral("none")) << context;
    EXPECT_EQ(value("exit"), QStringLiteral("0")) << context;
}

} // namespace
