// Every link and entry of the terminal answers the user, walked from outside on a desktop without
// a browser (data/answers_walk.py): an X server of its own with openbox, the controls found by
// their accessible names through AT-SPI and pressed as a screen reader presses them. Each link
// that cannot be opened shows the "Link not opened" box with its address; each entry the dealing
// component serves shows that component's answer (here the dealing stand-in's boxes).
// Without an X server, xdotool or the accessibility bus the cases are skipped and say which tool is
// missing.
#include "driver/ProgramFolder.h"
#include "common_data/tests/support/LoopbackServers.h"
#include "common_data/tests/support/WindowWalk.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <gtest/gtest.h>

#include <unistd.h>

namespace {

using driver::standIn;
using driver::Library;

constexpr const char* kLinkBox = "Link not opened";

class AnswersWalk : public testsupport::WalkTest {
protected:
    QMap<QString, QString> Walk(const char* scenario, const std::vector<Library>& libraries,
                                const QMap<QString, QString>& extraEnvironment = {})
    {
        QString failed;
        std::vector<Library> all = {{QStringLiteral(QUILL_BRISOLT_LIBRARY), "libBrisolt.so"}};
        all.insert(all.end(), libraries.begin(), libraries.end());
        EXPECT_TRUE(folder.Prepare(all, &failed)) << failed.toStdString();
        folder.Write("prices.txt", "EURUSD 1.3000\nGBPUSD 1.5500\n");
        folder.Write("accounts.json", R"({"accounts": [{"name": "demo", "password": "demo", "id": 1, "level": 1,
                                                        "serviceLevel": 2, "nextServiceLevel": 3}]})");
        testsupport::writeGameConfig(folder, driver::bindLoopback(0));

        QProcessEnvironment env = testsupport::walkEnvironment(folder);
        env.insert(QStringLiteral("QUILL_STANDIN_PRICES"), folder.Path("prices.txt"));
        env.insert(QStringLiteral("QUILL_STANDIN_DEALING_ACCOUNTS"), folder.Path("accounts.json"));
        env.insert(QStringLiteral("QUILL_STANDIN_DEALING_REQUESTS"), folder.Path("requests.txt"));
        env.insert(QStringLiteral("QUILL_WALK_SUPPORT_DIR"), QStringLiteral(QUILL_WALK_SUPPORT_DIR));
        for (auto it = extraEnvironment.begin(); it != extraEnvironment.end(); ++it)
            env.insert(it.key(), it.value());
        // Chromium's sandbox refuses root (the Academy page's web views).
        if (::geteuid() == 0)
            env.insert(QStringLiteral("QTWEBENGINE_DISABLE_SANDBOX"), QStringLiteral("1"));

        const QMap<QString, QString> seen = RunWalk(folder, env, QStringLiteral(QUILL_ANSWERS_WALK),
                                                    {QLatin1String(scenario)}, 300000, QStringLiteral("answers_"));
        for (auto it = seen.begin(); it != seen.end(); ++it)
            RecordProperty(it.key().toStdString(), it.value().toStdString());
        return seen;
    }

    // The box that answered a link: "Link not opened" with the address.
    void ExpectLinkBox(const QMap<QString, QString>& seen, const char* key, const QString& address)
    {
        EXPECT_EQ(seen.value(QLatin1String(key)), QLatin1String(kLinkBox) + QStringLiteral("|address=") + address)
            << key << "\n" << context;
    }

    driver::ProgramFolder folder;
};

// The login page's entries and, once logged in, the dealing entries of the File menu, the
// Prospects page's button and the Analytics page's link buttons.
TEST_F(AnswersWalk, EveryLinkAndEntryAnswersInEnglish)
{
    QDir().mkpath(folder.Path("Plugins"));
    ASSERT_TRUE(QFile::copy(QStringLiteral(QUILL_WEBVIEW_PLUGIN), folder.Path("Plugins/libQuillWebView.so")));
    const auto seen = Walk("english", {standIn("libStandInDealing.so"), standIn("libStandInQuotes.so"),
                                       standIn("libStandInTables.so"), standIn("libStandInNews.so")});
    if (displayFailed)
        GTEST_SKIP() << "the X server did not start";
    auto value = [&](const char* key) { return seen.value(QLatin1String(key)); };
    ASSERT_EQ(value("form"), QStringLiteral("1")) << context;
    EXPECT_EQ(value("restore"), QStringLiteral("Restore password")) << context;
    EXPECT_EQ(value("practice"), QStringLiteral("Practice account opened")) << context;
    EXPECT_EQ(value("practice_login"), QStringLiteral("demo")) << context;
    ASSERT_EQ(value("logged_in"), QStringLiteral("1")) << context;
    const std::pair<const char*, const char*> dialogs[] = {
        {"deposit", "Deposit Funds"}, {"quotation", "Quotation Mode"}, {"support_levels", "Support by Levels"},
        {"password", "Change Password"}, {"account_info", "Account Info"}, {"versions", "Versions Information"}};
    for (const auto& [key, title] : dialogs)
        EXPECT_EQ(value(key), QLatin1String(title)) << key << "\n" << context;
    ExpectLinkBox(seen, "prospects",
                  QStringLiteral("https://my.quillmar.example/?plugin=create_trade_account&platform=mt4&lang=eng&icid=lnk_opnreal_start_pc"));
    ASSERT_EQ(value("analytics_links"), QStringLiteral("3")) << context;
    for (const char* key : {"analytics0", "analytics1", "analytics2"}) {
        EXPECT_TRUE(value(key).startsWith(QLatin1String(kLinkBox) + QStringLiteral("|address=https://"))) << key << "\n" << context;
    }
    const QStringList requests = folder.Lines("requests.txt");
    for (const char* line : {"16062 ForgotPassword", "16062 NewDemoAccount", "16050 9", "16050 3", "16050 7", "16050 2", "16050 8", "16050 6"})
        EXPECT_TRUE(requests.contains(QLatin1String(line))) << line << "\n" << context;
}

// A desktop whose opener exists but finds no browser (xdg-open says "no method available" and
// exits 3): the menu's "Visit Official Website", F1 and the Prospects page's button each hand the
// address to the opener and then show the "Link not opened" box with it.
TEST_F(AnswersWalk, ALinkWhoseOpenerFailsAnswersWithTheBox)
{
    QDir().mkpath(folder.Path("Plugins"));
    ASSERT_TRUE(QFile::copy(QStringLiteral(QUILL_WEBVIEW_PLUGIN), folder.Path("Plugins/libQuillWebView.so")));
    const auto seen = Walk("failing_opener", {standIn("libStandInDealing.so"), standIn("libStandInQuotes.so"),
                                              standIn("libStandInTables.so"), standIn("libStandInNews.so")});
    if (displayFailed)
        GTEST_SKIP() << "the X server did not start";
    ASSERT_EQ(seen.value(QStringLiteral("logged_in")), QStringLiteral("1")) << context;
    QStringList shown;
    for (const char* key : {"visit_site", "help_key", "prospects"}) {
        const QString value = seen.value(QLatin1String(key));
        const QString prefix = QLatin1String(kLinkBox) + QStringLiteral("|address=");
        EXPECT_TRUE(value.startsWith(prefix + QStringLiteral("https://"))) << key << "\n" << context;
        shown << value.mid(prefix.size());
    }
    ExpectLinkBox(seen, "prospects",
                  QStringLiteral("https://my.quillmar.example/?plugin=create_trade_account&platform=mt4&lang=eng&icid=lnk_opnreal_start_pc"));
    // Each address went to the opener first, and the box shows the one it failed on.
    EXPECT_EQ(folder.Lines("opener.txt"), shown) << context;
}

// The transport stand-in plays the demo's dealing server on the address it is given; when another
// program holds that port it says so at start in a box over the main window, and the terminal is
// used as before.
TEST_F(AnswersWalk, ATakenDealingServerPortIsToldInABox)
{
    int port = 0;
    const int held = loopback::listenLoopback(&port);
    ASSERT_NE(held, -1);
    const QString address = QStringLiteral("127.0.0.1:%1").arg(port);
    const auto seen = Walk("port_taken", {standIn("libStandInDealing.so"), standIn("libStandInTransport.so")},
                           {{QStringLiteral("QUILL_STANDIN_TRANSPORT_LISTEN"), address}});
    ::close(held);
    if (displayFailed)
        GTEST_SKIP() << "the X server did not start";
    EXPECT_EQ(seen.value(QStringLiteral("port_box")), QStringLiteral("Dealing server not started")) << context;
    EXPECT_EQ(seen.value(QStringLiteral("port_box_address")), QStringLiteral("1")) << context;
    EXPECT_EQ(seen.value(QStringLiteral("logged_in")), QStringLiteral("1")) << context;
}

// In game mode the tips switch answers with a form that says the function is not available; its
// support link shows the box with the support address.
TEST_F(AnswersWalk, TheFormLinkInGameModeAnswers)
{
    const auto seen = Walk("gamemode", {{QStringLiteral(QUILL_TAMVELD_LIBRARY), "libTamveld.so"}, standIn("libStandInDealing.so"),
                                        standIn("libStandInGameServer.so"), standIn("libStandInQuotes.so")});
    if (displayFailed)
        GTEST_SKIP() << "the X server did not start";
    ASSERT_EQ(seen.value(QStringLiteral("game_login")), QStringLiteral("1")) << context;
    EXPECT_EQ(seen.value(QStringLiteral("form_link")), QStringLiteral("1")) << context;
    EXPECT_TRUE(seen.value(QStringLiteral("support_link")).startsWith(QLatin1String(kLinkBox) + QStringLiteral("|address=")))
        << context;
}

// Under the Russian interface: the login page's MT4 banner, the tool bar's MT4 button and the
// Academy page's group buttons. The language file of the walk has no translations, so the names
// stay the English defaults; the language is Russian all the same.
TEST_F(AnswersWalk, TheRussianInterfacesLinksAnswer)
{
    QDir().mkpath(folder.Path("Localization/Language"));
    QDir().mkpath(folder.Path("Temp"));
    QDir().mkpath(folder.Path("Plugins"));
    folder.Write("Localization/Language/English.lng",
                 "[Set]\nLanguage=English\nLanguageName=English\nZONE=CTranslateMainGui\nVersion=2.5.5\nCODEC=utf8\n[Translate]\n");
    folder.Write("Localization/Language/Russian.lng",
                 "[Set]\nLanguage=Russian\nLanguageName=Russian\nZONE=CTranslateMainGui\nVersion=2.5.5\nCODEC=utf8\n[Translate]\n");
    // The saved logins offer the MT4 banner.
    folder.Write("Temp/logins.rdd", "<File Version=\"1\"><Logins/><mt4 showMT4message=\"1\"/></File>");
    ASSERT_TRUE(QFile::copy(QStringLiteral(QUILL_WEBVIEW_PLUGIN), folder.Path("Plugins/libQuillWebView.so")));
    const auto seen = Walk("russian", {standIn("libStandInDealing.so"), standIn("libStandInQuotes.so"), standIn("libStandInTables.so")});
    if (displayFailed)
        GTEST_SKIP() << "the X server did not start";
    ASSERT_EQ(seen.value(QStringLiteral("form")), QStringLiteral("1")) << context;
    ExpectLinkBox(seen, "banner", QStringLiteral("https://www.quillmar.example/redirect/velmora2mt"));
    ASSERT_EQ(seen.value(QStringLiteral("logged_in")), QStringLiteral("1")) << context;
    ExpectLinkBox(seen, "mt4_button", QStringLiteral("https://www.quillmar.example/redirect/velmora2mt"));
    // Service level 2: both groups have a button; each answers with a box.
    const QStringList buttons = seen.value(QStringLiteral("academy_buttons")).split(QLatin1Char('|'), Qt::SkipEmptyParts);
    ASSERT_GE(buttons.size(), 1) << context;
    for (int i = 0; i < buttons.size(); ++i) {
        const QString key = QStringLiteral("academy%1").arg(i);
        EXPECT_NE(seen.value(key, QStringLiteral("none")), QStringLiteral("none")) << key.toStdString() << "\n" << context;
    }
    // The page's text links, opened from the keyboard.
    for (const char* key : {"academy_intro", "academy_site"}) {
        EXPECT_TRUE(seen.value(QLatin1String(key)).startsWith(QLatin1String(kLinkBox) + QStringLiteral("|address=https://")))
            << key << "\n" << context;
    }
}

} // namespace
