// Broker messages in the real program, walked from outside as a user walks them: an X server of
// its own with openbox, the mouse and the keyboard through xdotool, the controls found by their
// accessible names through AT-SPI (data/messages_walk.py). The offers stand-in offers the messages
// at login, or the horizontal-line tool its sample message at its first press; their parts are
// local files. Without an X server, xdotool or the accessibility bus the cases are skipped and say
// which tool is missing.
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

class MessagesWalk : public testsupport::WalkTest {
protected:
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

    // The sample message 151 of the demo, with its paths and its parts.
    void AddSampleMessage()
    {
        for (const char* part : {"header.html", "body.html", "banner.svg"}) {
            const QString target = folder_.Path("Localization/ASM/msg151/") + QLatin1String(part);
            QDir().mkpath(QFileInfo(target).path());
            EXPECT_TRUE(QFile::copy(QStringLiteral(QUILL_SAMPLE_MESSAGES "/ASM/msg151/") + QLatin1String(part), target));
        }
        QFile paths(QStringLiteral(QUILL_SAMPLE_MESSAGES "/messagePaths.xml"));
        ASSERT_TRUE(paths.open(QIODevice::ReadOnly));
        samplePaths = paths.readAll();
    }

    // Prepares the folder, runs the scenario and answers what the walk saw; displayFailed is set
    // when the X server did not start. The stand-ins named are loaded beside the dealing and
    // offers stand-ins.
    QMap<QString, QString> Walk(const char* scenario, const QStringList& standIns = {})
    {
        QString failed;
        std::vector<std::pair<QString, const char*>> libraries {
            {QStringLiteral(QUILL_BRISOLT_LIBRARY), "libBrisolt.so"},
            {QStringLiteral(QUILL_QUORVEX_LIBRARY), "libQuorvex.so"},
            {QStringLiteral(QUILL_STAND_IN_DIR "/libStandInDealing.so"), "libStandInDealing.so"},
            {QStringLiteral(QUILL_STAND_IN_DIR "/libStandInOffers.so"), "libStandInOffers.so"}};
        std::vector<QByteArray> names;
        for (const QString& standIn : standIns)
            names.push_back(standIn.toUtf8());
        for (const QByteArray& name : names)
            libraries.push_back({QStringLiteral(QUILL_STAND_IN_DIR "/") + QString::fromUtf8(name), name.constData()});
        EXPECT_TRUE(folder_.Prepare(libraries, &failed)) << failed.toStdString();
        // The pages need the web view plug-in; the message paths are read in the current language's group.
        QDir().mkpath(folder_.Path("Plugins"));
        EXPECT_TRUE(QFile::copy(QStringLiteral(QUILL_WEB_VIEW_PLUGIN), folder_.Path("Plugins/libQuillWebView.so")));
        QDir().mkpath(folder_.Path("Localization/Language"));
        EXPECT_TRUE(QFile::copy(QStringLiteral(QUILL_LANGUAGE_DIR "/English.lng"), folder_.Path("Localization/Language/English.lng")));
        QDir().mkpath(folder_.Path("etc/keywords"));
        folder_.Write("etc/keywords/messagePaths.xml",
                      samplePaths.isEmpty() ? "<File><group language=\"English\">\n" + items + "</group></File>\n" : samplePaths);
        // "demo" logs in at trader level 2, where the chart's horizontal-line tool is offered.
        folder_.Write("accounts.json", R"({"accounts": [{"name": "demo", "password": "demo", "id": 1, "level": 2}]})");
        QProcessEnvironment env = testsupport::walkEnvironment(folder_);
        if (!samplePaths.isEmpty()) {
            env.insert(QStringLiteral("QUILL_STANDIN_DEALING_ACCOUNTS"), folder_.Path("accounts.json"));
            env.insert(QStringLiteral("QUILL_STANDIN_TRANSPORT"), QStringLiteral(QUILL_TRANSPORT_STATES));
        }
        env.insert(QStringLiteral("QUILL_WALK_SUPPORT_DIR"), QStringLiteral(QUILL_WALK_SUPPORT_DIR));
        // Chromium inside Qt WebEngine frees some objects through a base of another size: not ours,
        // and fatal to the program under AddressSanitizer.
        env.insert(QStringLiteral("ASAN_OPTIONS"),
                   env.value(QStringLiteral("ASAN_OPTIONS")) + QStringLiteral(":new_delete_type_mismatch=0"));
        // Chromium refuses its sandbox to root; the program never turns it off itself.
        if (::geteuid() == 0)
            env.insert(QStringLiteral("QTWEBENGINE_DISABLE_SANDBOX"), QStringLiteral("1"));

        return RunWalk(folder_, env, QStringLiteral(QUILL_MESSAGES_WALK),
                                                              {QLatin1String(scenario)}, 400000, QStringLiteral("messages_"));
    }

    testsupport::ProgramFolder folder_;
    QByteArray items;
    QByteArray samplePaths;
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

// A message page with a heading, paragraphs and a link, as tall as the window, offered at the
// first login: the pop-up stands over the login's tips (seen in its picture), and a screen reader
// finds the page's parts as nodes of their own. Tab walks the pop-up as it reads (the title
// line, the close button, the page's link, "Details"), and every focus event names what the keys
// are on. Left with the keyboard on "Details" for twice its display time, the pop-up is still
// there; Escape closes it.
TEST_F(MessagesWalk, APopupHeldByTheKeyboardStaysUntilEscapeAndReadsItsPageAsNodes)
{
    // A page as tall as the window: the pop-up reaches up over the login's tips.
    QByteArray week;
    for (const char* day : {"Monday", "Tuesday", "Wednesday", "Thursday", "Friday"})
        week += QByteArray(day) + ": the central banks may speak; spreads may widen around the news, and a "
                                  "position held over the news may be closed by its stop at a price far from "
                                  "the one you set. ";
    AddMessage(155, "<html><head><title>Rates for the week</title></head><body><h3>Rates for the week</h3><p>"
                        + week.repeated(4) + "</p><p>See <a href=\"https://example.org/rates\">today's rates</a> before you trade.</p>"
                               "</body></html>",
               "<html><body><p>The week's rates.</p></body></html>");
    const auto seen = Walk("keys");
    if (displayFailed)
        GTEST_SKIP() << "the X server did not start";
    ASSERT_EQ(at(seen, "login"), "1") << context;
    ASSERT_EQ(at(seen, "popup"), "1") << context;
    EXPECT_EQ(at(seen, "page_nodes"), "heading:Rates for the week|paragraph|paragraph|link:today's rates") << context;
    EXPECT_EQ(at(seen, "focus_unnamed"), std::string()) << context;
    EXPECT_EQ(at(seen, "popup_tabs"), "link:Messages (1)|push button:Close|link:today's rates|link:Details") << context;
    EXPECT_EQ(at(seen, "kept"), "1") << context;
    EXPECT_EQ(at(seen, "escaped"), "1") << context;
    EXPECT_EQ(at(seen, "exit"), "0") << context;
}

// Level 2 and the chart's horizontal-line tool, as a screen reader and a keyboard user meet them:
// message 151's pop-up is announced as a notification and read with its title, its text and its
// links; its "Details" opens the list, whose page reads the message's text, whose controls Tab
// reaches in reading order (Space ticks the box it is on) and which Escape closes, also from the
// page. Walking up from
// the status bar's connection text and from the exit question's "Yes", every parent lists the node
// below it, up to the main window and to the question's dialog.
TEST_F(MessagesWalk, TheSampleMessageIsReadAnnouncedAndWalkedByTheKeyboard)
{
    AddSampleMessage();
    const auto seen = Walk("screenreader", {QStringLiteral("libStandInNews.so"), QStringLiteral("libStandInQuotes.so"),
                                            QStringLiteral("libStandInTables.so"), QStringLiteral("libStandInTransport.so")});
    if (displayFailed)
        GTEST_SKIP() << "the X server did not start";
    ASSERT_EQ(at(seen, "login"), "1") << context;
    ASSERT_EQ(at(seen, "tool"), "1") << context;
    ASSERT_EQ(at(seen, "popup"), "1") << context;
    EXPECT_EQ(at(seen, "popup_name"), "Horizontal lines") << context;
    EXPECT_EQ(at(seen, "popup_text"), "Mark a price level on the chart with a horizontal line.") << context;
    EXPECT_EQ(at(seen, "announced"), "1") << context;
    EXPECT_EQ(at(seen, "popup_links"), "Messages (1)|Details") << context;
    EXPECT_EQ(at(seen, "popup_close"), "1") << context;
    EXPECT_EQ(at(seen, "popup_page"), "Mark a price level on the chart with a horizontal line.") << context;
    EXPECT_EQ(at(seen, "popup_tab"), "link:Messages (1)") << context;

    ASSERT_EQ(at(seen, "list"), "1") << context;
    EXPECT_EQ(at(seen, "list_page"), "1") << context;
    // Its page reads its heading and its paragraph as nodes of their own.
    EXPECT_EQ(at(seen, "list_page_nodes"), "heading:Horizontal lines|paragraph") << context;
    // The list opens with the keyboard on its current row; the box under the page is greyed for
    // this kind of message and left out.
    EXPECT_EQ(at(seen, "list_focus"), "list item:Horizontal lines") << context;
    EXPECT_EQ(at(seen, "tab_order"), "check box:Check message|push button:Close|check box:Select all|push button:Remove|"
                                     "list item:Horizontal lines|check box:Check message")
        << context;
    EXPECT_EQ(at(seen, "space_ticked"), "1") << context;
    EXPECT_EQ(at(seen, "closed_by_escape"), "1") << context;

    EXPECT_EQ(at(seen, "status_top"), "frame") << context;
    EXPECT_EQ(at(seen, "status_consistent"), "1") << context;
    EXPECT_EQ(at(seen, "yes_top"), "dialog:Exit the program") << context;
    EXPECT_EQ(at(seen, "yes_consistent"), "1") << context;
    EXPECT_EQ(at(seen, "exit"), "0") << context;
}

} // namespace
