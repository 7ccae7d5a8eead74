// Broker messages in the real program, walked from outside as a user walks them: an X server of
// its own with openbox, the mouse through xdotool, the controls found by their accessible names
// through AT-SPI (data/messages_walk.py). The offers stand-in offers the messages at login; their
// parts are local files. Without an X server, xdotool or the accessibility bus the cases are
// skipped and say which tool is missing.
#include "common_data/tests/support/ProgramFolder.h"
#include "common_data/tests/support/WindowWalk.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#include <unistd.h>

#include <gtest/gtest.h>

namespace {

// What the walk noted under the key, as text for the failure messages.
std::string at(const QMap<QString, QString>& seen, const char* key)
{
    return seen.value(QLatin1String(key)).toStdString();
}

class MessagesWalk : public ::testing::Test {
protected:
    void SetUp() override
    {
        const QString missing = testsupport::missingWalkTool();
        if (!missing.isEmpty())
            GTEST_SKIP() << "the walk needs " << missing.toStdString() << " (scripts/deps.sh installs it)";
    }

    // A message with local parts below "Localization/ASM/msg<id>".
    void AddMessage(int id, const QByteArray& header, const QByteArray& body)
    {
        const QByteArray folder = "Localization/ASM/msg" + QByteArray::number(id);
        ASSERT_TRUE(QDir().mkpath(folder_.Path(folder.constData())));
        ASSERT_TRUE(folder_.Write((folder + "/header.html").constData(), header));
        ASSERT_TRUE(folder_.Write((folder + "/body.html").constData(), body));
        items += "<Item id=\"" + QByteArray::number(id) + "\" headerUrl=\"file://msg" + QByteArray::number(id)
                 + "/header.html\" bodyUrl=\"file://msg" + QByteArray::number(id) + "/body.html\" bannerUrl=\"\"/>\n";
    }

    // Prepares the folder, runs the scenario and answers what the walk saw; displayFailed is set
    // when the X server did not start.
    QMap<QString, QString> Walk(const char* scenario)
    {
        QString failed;
        EXPECT_TRUE(folder_.Prepare({{QStringLiteral(QUILL_BRISOLT_LIBRARY), "libBrisolt.so"},
                                     {QStringLiteral(QUILL_QUORVEX_LIBRARY), "libQuorvex.so"},
                                     {QStringLiteral(QUILL_STAND_IN_DIR "/libStandInDealing.so"), "libStandInDealing.so"},
                                     {QStringLiteral(QUILL_STAND_IN_DIR "/libStandInOffers.so"), "libStandInOffers.so"}},
                                    &failed))
            << failed.toStdString();
        // The pages need the web view plug-in; the message paths are read in the current language's group.
        QDir().mkpath(folder_.Path("Plugins"));
        EXPECT_TRUE(QFile::copy(QStringLiteral(QUILL_WEB_VIEW_PLUGIN), folder_.Path("Plugins/libQuillWebView.so")));
        QDir().mkpath(folder_.Path("Localization/Language"));
        EXPECT_TRUE(QFile::copy(QStringLiteral(QUILL_LANGUAGE_DIR "/English.lng"), folder_.Path("Localization/Language/English.lng")));
        QDir().mkpath(folder_.Path("etc/keywords"));
        folder_.Write("etc/keywords/messagePaths.xml", "<File><group language=\"English\">\n" + items + "</group></File>\n");
        QProcessEnvironment env = testsupport::walkEnvironment(folder_);
        env.insert(QStringLiteral("QUILL_WALK_SUPPORT_DIR"), QStringLiteral(QUILL_WALK_SUPPORT_DIR));
        // Chromium inside Qt WebEngine frees some objects through a base of another size: not ours,
        // and fatal to the program under AddressSanitizer.
        env.insert(QStringLiteral("ASAN_OPTIONS"),
                   env.value(QStringLiteral("ASAN_OPTIONS")) + QStringLiteral(":new_delete_type_mismatch=0"));
        // Chromium refuses its sandbox to root; the program never turns it off itself.
        if (::geteuid() == 0)
            env.insert(QStringLiteral("QTWEBENGINE_DISABLE_SANDBOX"), QStringLiteral("1"));

        const testsupport::WalkRun run = testsupport::runWalk(folder_, env, QStringLiteral(QUILL_MESSAGES_WALK),
                                                              {QLatin1String(scenario)}, 400000, QStringLiteral("messages_"));
        context = run.context;
        displayFailed = run.displayFailed;
        EXPECT_TRUE(run.normalExit) << context;
        return run.seen;
    }

    testsupport::ProgramFolder folder_;
    QByteArray items;
    std::string context;
    bool displayFailed = false;
};

// A message whose header and body refresh themselves, to a web address and to a command address:
// nothing opens, the level stays, the list stays closed and the message unread until the user
// opens it; the body shown in the list acts no more than the pop-up.
TEST_F(MessagesWalk, AMessageThatRefreshesItselfOpensNothingAndMarksNothingRead)
{
    AddMessage(152,
               "<html><head><title>Refreshing offer</title><meta http-equiv=\"refresh\" content=\"1;url=https://example.org/x\">"
               "</head><body>An offer that refreshes itself</body></html>",
               "<html><head><meta http-equiv=\"refresh\" content=\"1;url=command://SwitchLevel 3\"></head>"
               "<body><p>A body that refreshes itself to a command.</p></body></html>");
    const auto seen = Walk("refresh");
    if (displayFailed)
        GTEST_SKIP() << "the X server did not start";
    ASSERT_EQ(at(seen, "login"), "1") << context;
    ASSERT_EQ(at(seen, "popup"), "1") << context;
    EXPECT_EQ(at(seen, "opened_by_popup"), std::string()) << context;
    EXPECT_EQ(at(seen, "list_by_popup"), "0") << context;
    EXPECT_EQ(at(seen, "unread_after_popup"), "Messages (1)") << context;
    EXPECT_EQ(at(seen, "list"), "1") << context;
    EXPECT_EQ(at(seen, "row"), "1") << context;
    EXPECT_EQ(at(seen, "opened_by_list"), std::string()) << context;
    EXPECT_EQ(at(seen, "level_after"), at(seen, "level_before")) << context;
    EXPECT_EQ(at(seen, "exit"), "0") << context;
}

// "Do not receive advertizing messages" ticked in the list and then File > Exit: at the next start
// the next advertizing message is refused and the box is still ticked.
TEST_F(MessagesWalk, ARefusalTickedBeforeExitHoldsAtTheNextStart)
{
    AddMessage(153, "<html><head><title>Advert</title></head><body>An advert</body></html>",
               "<html><body><p>The advert's body.</p></body></html>");
    AddMessage(154, "<html><head><title>Refused advert</title></head><body>Another advert</body></html>",
               "<html><body><p>Another advert's body.</p></body></html>");
    const auto seen = Walk("refusal");
    if (displayFailed)
        GTEST_SKIP() << "the X server did not start";
    ASSERT_EQ(at(seen, "login"), "1") << context;
    ASSERT_EQ(at(seen, "box"), "1") << context;
    EXPECT_EQ(at(seen, "ticked"), "1") << context;
    EXPECT_EQ(at(seen, "exit"), "0") << context;
    ASSERT_EQ(at(seen, "login_next"), "1") << context;
    EXPECT_EQ(at(seen, "popup_next"), "0") << context;
    EXPECT_EQ(at(seen, "rows_refused"), "0") << context;
    EXPECT_EQ(at(seen, "box_next"), "1") << context;
    EXPECT_EQ(at(seen, "ticked_next"), "1") << context;
}

} // namespace
