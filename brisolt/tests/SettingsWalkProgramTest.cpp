// The settings window walked by the keyboard alone (data/settings_walk.py): the program with the
// language files it ships on an X server of its own with openbox, keys typed through xdotool, the
// focus read through AT-SPI. From the login form F10 opens File > Settings...; Tab walks the page
// list, "Enable proxy server" (Space turns it on), the proxy's fields and the buttons round to the
// language box, whose list the keys open and choose "Русский" in. Then either Tab to "Save and
// Close" and Return, which asks the restart's question and keeps what was changed, or Escape,
// which keeps nothing. Without an X server, xdotool or the accessibility bus the cases are skipped
// and say which tool is missing.
#include "driver/ProgramFolder.h"
#include "common_data/tests/support/WindowWalk.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <gtest/gtest.h>

namespace {

class SettingsWalk : public testsupport::WalkTest {
protected:
    // Runs the scenario; displayFailed is set when the X server did not start.
    QMap<QString, QString> Walk(const char* scenario)
    {
        QString failed;
        EXPECT_TRUE(folder.Prepare({{QStringLiteral(QUILL_BRISOLT_LIBRARY), "libBrisolt.so"},
                                    {QStringLiteral(QUILL_STAND_IN_DIR "/libStandInDealing.so"), "libStandInDealing.so"}},
                                   &failed))
            << failed.toStdString();
        // The language files, as the build installs them beside the program.
        const QString shipped = QStringLiteral(QUILL_BIN_DIR "/Localization");
        QDirIterator files(shipped, QDir::Files, QDirIterator::Subdirectories);
        while (files.hasNext()) {
            const QString from = files.next();
            const QString to = folder.Root() + QStringLiteral("/Localization") + from.mid(shipped.size());
            QDir().mkpath(QFileInfo(to).absolutePath());
            EXPECT_TRUE(QFile::copy(from, to)) << to.toStdString();
        }
        folder.Write("accounts.json", R"({"accounts": [{"name": "demo", "password": "demo", "id": 1, "level": 1}]})");
        QProcessEnvironment env = testsupport::walkEnvironment(folder);
        // A fresh installation on an English desktop.
        env.remove(QStringLiteral("LC_ALL"));
        env.remove(QStringLiteral("LC_MESSAGES"));
        env.insert(QStringLiteral("LANG"), QStringLiteral("C.UTF-8"));
        env.insert(QStringLiteral("QUILL_STANDIN_DEALING_ACCOUNTS"), folder.Path("accounts.json"));

        return RunWalk(folder, env, QStringLiteral(QUILL_SETTINGS_WALK),
                                                              {QLatin1String(scenario)}, 300000,
                                                              QStringLiteral("settings_%1_").arg(QLatin1String(scenario)));
    }

    // The first lap, the same in both walks: from the proxy page's entry through the check box,
    // the proxy's fields (once the box is on) and the buttons round to the language box, whose
    // list the keys open and choose in; the keys are on the box again afterwards.
    void ExpectTheFirstLap(const QMap<QString, QString>& seen, const QString& key)
    {
        auto value = [&](const char* name) { return seen.value(key + QLatin1Char('_') + QLatin1String(name)).toStdString(); };
        EXPECT_EQ(value("start"), std::string("list item:Proxy")) << context;
        EXPECT_EQ(value("lap"), std::string("check box:Enable proxy server|text:Address|text:Port|text:Login|"
                                               "password text:Password|text:Testing attempt time|push button:Test|"
                                               "push button:Save and Close|push button:Close without saving|"
                                               "combo box:Choose language"))
            << context;
        // The password field's focus is heard from the listed password field.
        EXPECT_EQ(value("password_heard"), std::string("password text:Password:1")) << context;
        EXPECT_EQ(value("russian_row"), std::string("1")) << context;
        EXPECT_EQ(value("box_after_list"), std::string("combo box:Choose language")) << context;
        EXPECT_EQ(value("box_reads"), std::string("Русский")) << context;
    }

    driver::ProgramFolder folder;
};

// Tab on to "Save and Close" and Return: the restart's question asks; declined with Escape, the
// window has closed and Settings opened again keep the proxy and its address.
TEST_F(SettingsWalk, TabToSaveAndCloseAndReturnSavesAndAsksToRestart)
{
    const auto seen = Walk("save");
    if (displayFailed)
        GTEST_SKIP() << "the X server did not start";
    auto value = [&](const char* key) { return seen.value(QLatin1String(key)).toStdString(); };
    ASSERT_EQ(value("form"), std::string("1")) << context;
    ASSERT_EQ(value("settings"), std::string("1")) << context;
    ExpectTheFirstLap(seen, QStringLiteral("save"));
    EXPECT_EQ(value("save_second_lap"), std::string("list item:Proxy|check box:Enable proxy server|text:Address|text:Port|"
                                                       "text:Login|password text:Password|text:Testing attempt time|"
                                                       "push button:Test|push button:Save and Close"))
        << context;
    EXPECT_EQ(value("save_question"),
              std::string("Velmora restarts to apply the new interface language. Would you like to restart it now?"))
        << context;
    // The question opens with the keys on "Yes"; Tab moves them to "No", whose Return declines.
    EXPECT_EQ(value("save_question_keys"), std::string("push button:Yes")) << context;
    EXPECT_EQ(value("save_question_tab"), std::string("push button:No")) << context;
    EXPECT_EQ(value("save_window_closed"), std::string("1")) << context;
    EXPECT_EQ(value("save_reopened"), std::string("1")) << context;
    EXPECT_EQ(value("save_proxy_on"), std::string("1")) << context;
    EXPECT_EQ(value("save_address"), std::string("proxy.example")) << context;
    EXPECT_EQ(value("save_reopened_closed"), std::string("1")) << context;
    EXPECT_EQ(value("exit"), std::string("0")) << context;
}

// Escape after the same changes: the window closes at once, nothing asks, and Settings opened
// again show the proxy off, no address and the language in use.
TEST_F(SettingsWalk, EscapeClosesWithoutSavingAnything)
{
    const auto seen = Walk("escape");
    if (displayFailed)
        GTEST_SKIP() << "the X server did not start";
    auto value = [&](const char* key) { return seen.value(QLatin1String(key)).toStdString(); };
    ASSERT_EQ(value("form"), std::string("1")) << context;
    ASSERT_EQ(value("settings"), std::string("1")) << context;
    ExpectTheFirstLap(seen, QStringLiteral("escape"));
    EXPECT_EQ(value("escape_window_closed"), std::string("1")) << context;
    EXPECT_EQ(value("escape_question"), std::string("0")) << context;
    EXPECT_EQ(value("escape_reopened"), std::string("1")) << context;
    EXPECT_EQ(value("escape_proxy_on"), std::string("0")) << context;
    EXPECT_EQ(value("escape_address"), std::string()) << context;
    EXPECT_EQ(value("escape_language"), std::string("English")) << context;
    EXPECT_EQ(value("escape_reopened_closed"), std::string("1")) << context;
    EXPECT_EQ(value("exit"), std::string("0")) << context;
}

// The proxy test by the keys alone: Tab to the proxy's fields and "Test", Return. The test window
// has the keys on Close, where Tab stays; "Status:" says that no connection went through the
// proxy (nothing listens on its port); Return closes the window, Escape the settings.
TEST_F(SettingsWalk, TheProxyTestIsWalkedByTheKeysAndSaysItsResult)
{
    const auto seen = Walk("proxytest");
    if (displayFailed)
        GTEST_SKIP() << "the X server did not start";
    auto value = [&](const char* key) { return seen.value(QLatin1String(key)).toStdString(); };
    ASSERT_EQ(value("settings"), std::string("1")) << context;
    EXPECT_EQ(value("proxytest_lap"), std::string("check box:Enable proxy server|text:Address|text:Port|text:Login|"
                                                   "password text:Password|text:Testing attempt time|push button:Test"))
        << context;
    EXPECT_EQ(value("proxytest_password_heard"), std::string("password text:Password:1")) << context;
    ASSERT_EQ(value("proxytest_window"), std::string("1")) << context;
    EXPECT_EQ(value("proxytest_keys"), std::string("push button:Close")) << context;
    EXPECT_EQ(value("proxytest_tab"), std::string("push button:Close")) << context;
    EXPECT_EQ(value("proxytest_status"), std::string("Status: Test finished: no connection through the proxy server")) << context;
    EXPECT_EQ(value("proxytest_closed"), std::string("1")) << context;
    EXPECT_EQ(value("proxytest_settings_closed"), std::string("1")) << context;
    EXPECT_EQ(value("exit"), std::string("0")) << context;
}

} // namespace
