// The interface language changed as a user changes it, walked from outside (data/language_walk.py):
// the program with the language files it ships, on an X server of its own with openbox, driven by
// xdotool and read through AT-SPI. Settings switch it to Russian; the restarted program shows the
// login form, the level-2 desktop, the File and level menus, every settings page, Qt's own file
// dialog, the message list, the About form and a game account's desktop without an English word
// besides names; switched back, the English program shows no Russian.
// Without an X server, xdotool or the accessibility bus the case is skipped and says which tool is
// missing.
#include "driver/ProgramFolder.h"
#include "common_data/tests/support/WindowWalk.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <gtest/gtest.h>

namespace {

using driver::standIn;
using driver::Library;

class LanguageWalk : public testsupport::WalkTest {
protected:
    // The language files, the sounds and the rest of the shipped tree, as the build installs them
    // beside the program, and the stand-ins' language files beside them, as ./scripts/run puts them.
    void CopyShippedTree()
    {
        const QString shipped = QStringLiteral(QUILL_BIN_DIR "/Localization");
        QDirIterator files(shipped, QDir::Files, QDirIterator::Subdirectories);
        while (files.hasNext()) {
            const QString from = files.next();
            const QString to = folder.Root() + QStringLiteral("/Localization") + from.mid(shipped.size());
            QDir().mkpath(QFileInfo(to).absolutePath());
            ASSERT_TRUE(QFile::copy(from, to)) << to.toStdString();
        }
        const QDir standIns(QStringLiteral(QUILL_STANDIN_LANGUAGE_DIR));
        for (const QString& name : standIns.entryList({QStringLiteral("*.lng")}, QDir::Files))
            ASSERT_TRUE(QFile::copy(standIns.filePath(name), folder.Root() + QStringLiteral("/Localization/Language/") + name)) << name.toStdString();
    }

    QMap<QString, QString> Walk()
    {
        QString failed;
        const std::vector<Library> libraries = {
            {QStringLiteral(QUILL_BRISOLT_LIBRARY), "libBrisolt.so"},   {QStringLiteral(QUILL_QUORVEX_LIBRARY), "libQuorvex.so"},
            {QStringLiteral(QUILL_LINDBRAE_LIBRARY), "libLindbrae.so"}, standIn("libStandInDealing.so"),
            standIn("libStandInQuotes.so"),                             standIn("libStandInTables.so"),
            standIn("libStandInNews.so"),                               standIn("libStandInTransport.so"),
            {QStringLiteral(QUILL_TAMVELD_LIBRARY), "libTamveld.so"},   standIn("libStandInGameServer.so")};
        EXPECT_TRUE(folder.Prepare(libraries, &failed)) << failed.toStdString();
        CopyShippedTree();
        // Game mode on a free port.
        EXPECT_TRUE(testsupport::writeGameConfig(folder, driver::bindLoopback(0)));
        folder.Write("prices.txt", "EURUSD 1.3000\nGBPUSD 1.5500\n");
        folder.Write("accounts.json", R"({"accounts": [{"name": "demo", "password": "demo", "id": 1, "level": 1}]})");
        // The servers the transport stand-in reports are named by their addresses.
        folder.Write("transport.txt", "state 0 1 0 dealer.quillmar.example\nstate 1 2 0 quotes.quillmar.example\n"
                                      "state 2 2 0 history.quillmar.example\nstate 3 2 0 news.quillmar.example\n");
        QProcessEnvironment env = testsupport::walkEnvironment(folder);
        // A fresh installation on an English desktop.
        env.remove(QStringLiteral("LC_ALL"));
        env.remove(QStringLiteral("LC_MESSAGES"));
        env.insert(QStringLiteral("LANG"), QStringLiteral("C.UTF-8"));
        env.insert(QStringLiteral("QUILL_STANDIN_PRICES"), folder.Path("prices.txt"));
        env.insert(QStringLiteral("QUILL_STANDIN_DEALING_ACCOUNTS"), folder.Path("accounts.json"));
        env.insert(QStringLiteral("QUILL_STANDIN_TRANSPORT"), folder.Path("transport.txt"));
        env.insert(QStringLiteral("QUILL_STANDIN_NEWS_JSON"), QStringLiteral(QUILL_NEWS_FEED));
        env.insert(QStringLiteral("QUILL_STANDIN_NEWS_AUTO"), QStringLiteral("1"));

        return RunWalk(folder, env, QStringLiteral(QUILL_LANGUAGE_WALK), {}, 600000,
                                                              QStringLiteral("language_"));
    }

    driver::ProgramFolder folder;
};

TEST_F(LanguageWalk, RussianThroughTheSettingsAndBackToEnglish)
{
    const auto seen = Walk();
    if (displayFailed)
        GTEST_SKIP() << "the X server did not start";
    auto value = [&](const char* key) { return seen.value(QLatin1String(key)).toStdString(); };
    ASSERT_EQ(value("en_form"), "1") << context;
    // The language box is reached and opened by the keyboard (focus, Space, arrows, Return).
    EXPECT_EQ(value("language_box_focused"), "1") << context;
    EXPECT_EQ(value("language_box_focused_again"), "1") << context;
    // Its open list is read as a menu of the offered languages, each in its own language.
    for (const char* list : {"language_list", "language_list_again"}) {
        EXPECT_NE(value(list).find("English"), std::string::npos) << list << "\n" << context;
        EXPECT_NE(value(list).find("Русский"), std::string::npos) << list << "\n" << context;
    }
    // The change asks whether to restart, and says so.
    EXPECT_EQ(value("ru_question"), "Velmora restarts to apply the new interface language. Would you like to restart it now?")
        << context;
    // The question has the keys on "Yes": Return restarts.
    EXPECT_EQ(value("restart_keys_ru"), "push button:Yes") << context;
    ASSERT_EQ(value("ru_restarted"), "1") << context;
    ASSERT_EQ(value("ru_form"), "1") << context;
    ASSERT_EQ(value("ru_login"), "1") << context;
    EXPECT_EQ(value("ru_level"), "2") << context;
    EXPECT_EQ(value("ru_file_menu"), "1") << context;
    EXPECT_EQ(value("ru_settings_pages"), "5") << context;
    EXPECT_EQ(value("ru_messages"), "1") << context;
    EXPECT_EQ(value("ru_about"), "1") << context;
    EXPECT_EQ(value("ru_file_dialog"), "1") << context;
    EXPECT_EQ(value("ru_game"), "1") << context;
    // Every window looked at, in Russian: no English word other than names.
    for (const char* key : {"foreign_ru_login", "foreign_ru_level_menu", "foreign_ru_desktop", "foreign_ru_file_menu",
                            "foreign_ru_settings_0", "foreign_ru_settings_1", "foreign_ru_settings_2", "foreign_ru_settings_3",
                            "foreign_ru_settings_4", "foreign_ru_messages", "foreign_ru_about", "foreign_ru_file_dialog",
                            "foreign_ru_game"})
        EXPECT_EQ(value(key), "none") << key << "\n" << context;
    // The About form describes the system's modules in Russian.
    EXPECT_NE(value("ru_about_rows").find("DiZo.Main GUI module, 2.5.5, 97, 2, Модуль главного окна"), std::string::npos)
        << context;
    // Tab reaches the About form's links, the feedback page's among them.
    EXPECT_EQ(value("ru_about_links"), "Обратная связь|https://www.quillmar.example/ru") << context;
    // The sound page's field: the file's name; the proxy test's result, in Russian.
    EXPECT_EQ(value("ru_sound_file"), "startModern.wav") << context;
    EXPECT_EQ(value("ru_proxy_status"), "Статус: Проверка завершена: соединение через прокси-сервер не установлено") << context;
    // Qt's own file dialog: its buttons in Russian.
    EXPECT_NE(value("ru_file_dialog_texts").find("Отмена"), std::string::npos) << context;

    // Back to English: the question in Russian, then no Russian word left.
    EXPECT_EQ(value("en_question"), "Velmora перезапустится, чтобы применить новый язык интерфейса. Перезапустить программу сейчас?")
        << context;
    EXPECT_EQ(value("restart_keys_en"), "push button:Да") << context;
    ASSERT_EQ(value("en_restarted"), "1") << context;
    ASSERT_EQ(value("en_form"), "1") << context;
    ASSERT_EQ(value("en_login"), "1") << context;
    for (const char* key : {"foreign_en_login", "foreign_en_desktop", "foreign_en_file_menu"})
        EXPECT_EQ(value(key), "none") << key << "\n" << context;
    EXPECT_EQ(value("exit"), "1") << context;
}

} // namespace
