// The program with the main window module, run as a user runs it: a fresh folder holding the
// program, libBrisolt.so and the test driver (which grabs the window at its first paint and closes
// it), HOME inside that folder.
#include "ProgramInHome.h"
#include "common_data/tests/support/ProgramFolder.h"
#include "common_data/tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QColor>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>

namespace {

// A run's exit status, exit code and output (standard output and error together).
using RunResult = testsupport::ProgramFolder::Result;

// Each test gets a new program folder holding the program and two libraries, copied under the
// names the program loads, plus the offscreen screen description.
class BrisoltProgramTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        QString failed;
        // On failure, `failed` names the first library that could not be copied.
        ASSERT_TRUE(folder.Prepare({{QStringLiteral(QUILL_BRISOLT_LIBRARY), "libBrisolt.so"},
                                    {QStringLiteral(QUILL_DRIVER_LIBRARY), "libWindowShotDriver.so"}},
                                   &failed))
            << failed.toStdString();
        // One offscreen screen larger than the window's minimum size.
        Write("screens.json", R"({"screens": [{"name": "main", "x": 0, "y": 0, "width": 1280, "height": 1024,
                                   "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})");
    }

    // Joins a name to the folder root, where the driver's files are also read from.
    QString Path(const QString& name) const { return folder.Root() + QLatin1Char('/') + name; }
    QString Path(const char* name) const { return Path(QString::fromLatin1(name)); }
    // Creates the parent folders first, so names such as "Temp/maindesktop.xml" can be written
    // into a new folder. A failed ASSERT in this helper returns only from the helper; the calling
    // test goes on.
    void Write(const char* name, const QByteArray& text)
    {
        QDir().mkpath(QFileInfo(Path(name)).absolutePath());
        QFile file(Path(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    }

    // Runs the program with the folder's environment and the test's own variables.
    RunResult Start(const QProcessEnvironment& variables = {})
    {
        // The driver's shot, info and trace files are given as relative names and are read back
        // under the folder root.
        QProcessEnvironment env = folder.Environment(
            {{"QUILL_DRIVER_SHOT", "shot.png"}, {"QUILL_DRIVER_INFO", "info.txt"}, {"QUILL_DRIVER_TRACE", "trace.txt"}});
        // The offscreen platform reads its screens from the file written in SetUp: one 1280 × 1024
        // screen at 96 dpi.
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen:configfile=") + Path("screens.json"));
        // A variable that exists in both sets takes the test's value.
        env.insert(variables);
        // The run is limited to 60 000 ms.
        return folder.Run(env, 60000);
    }

    QStringList Lines(const char* name) const { return testsupport::fileLines(Path(name)); }

    QString Xpath(const QString& file, const QString& expression) const { return testsupport::xpath(file, expression); }

    // The file where the program stores the main window's state when it closes.
    QString MainDesktop() const { return Path("Temp/maindesktop.xml"); }

    testsupport::ProgramFolder folder;
};

TEST_F(BrisoltProgramTest, FreshFolderOpensHomeMaximisedAndClosingStoresTheGeometry)
{
    const RunResult run = Start();
    // The program's output is printed when the run does not end normally.
    ASSERT_EQ(run.status, QProcess::NormalExit) << run.out.toStdString();
    EXPECT_EQ(run.code, 0);
    // With no stored state, the window opens maximised (state 2) at 1276 × 1020, with the Home tab
    // as its only tab.
    EXPECT_EQ(Lines("info.txt"), (QStringList {QStringLiteral("title=Velmora"), QStringLiteral("minimumWidth=1008"),
                                               QStringLiteral("minimumHeight=701"), QStringLiteral("state=2"),
                                               QStringLiteral("width=1276"), QStringLiteral("height=1020"),
                                               QStringLiteral("tabs=1"), QStringLiteral("tab=Home")}));
    // The window was painted, polled the components, told the core and closed.
    EXPECT_EQ(Lines("trace.txt"), (QStringList {QStringLiteral("3066"), QStringLiteral("paint"), QStringLiteral("3175"),
                                                QStringLiteral("3081"), QStringLiteral("closed")}));

    const QImage shot(Path("shot.png"));
    ASSERT_FALSE(shot.isNull());
    // Maximised on the 1280 x 1024 screen, above the minimum size.
    EXPECT_EQ(shot.size(), QSize(1276, 1020));
    // The tab bar's blue header, the Home page's light background.
    const QColor header = shot.pixelColor(shot.width() - 10, 15);
    // Blue must exceed red by more than 40 for the pixel to count as the blue header.
    EXPECT_GT(header.blue(), header.red() + 40) << header.name().toStdString();
    // Logged out, the Home page holds the login form: its light grey-blue gradient.
    const QColor form = shot.pixelColor(40, shot.height() - 40);
    // A red of at least 0xD4, with blue at least as high, marks the light grey-blue form rather
    // than the header.
    EXPECT_GE(form.red(), 0xD4) << form.name().toStdString();
    EXPECT_GE(form.blue(), form.red()) << form.name().toStdString();
    // The "File" menu's 74-pixel corner holds the left of the header (blue), the tab "Home" comes
    // right after it: a light tab among the blue.
    const QColor corner = shot.pixelColor(4, 20);
    EXPECT_GT(corner.blue(), corner.red() + 40) << corner.name().toStdString();
    // The x = 78 pixel lies just right of the 74-pixel menu corner, inside the light Home tab.
    const QColor tab = shot.pixelColor(78, 22);
    EXPECT_GT(tab.red(), 200) << tab.name().toStdString();

    // The close must have written the state file.
    ASSERT_TRUE(QFile::exists(MainDesktop()));
    // The state file's root is StateWindow, with no attributes and a single Position child that
    // has six attributes.
    EXPECT_EQ(Xpath(MainDesktop(), QStringLiteral("name(/*)")), QStringLiteral("StateWindow"));
    EXPECT_EQ(Xpath(MainDesktop(), QStringLiteral("count(/StateWindow/*)")), QStringLiteral("1"));
    EXPECT_EQ(Xpath(MainDesktop(), QStringLiteral("count(/StateWindow/@*)")), QStringLiteral("0"));
    EXPECT_EQ(Xpath(MainDesktop(), QStringLiteral("count(/StateWindow/Position/@*)")), QStringLiteral("6"));
    // Each of the six attributes must parse as an integer.
    for (const char* name : {"ScreenCount", "ScreenPositionX", "ScreenPositionY", "Width", "Height", "State"}) {
        const QString value = Xpath(MainDesktop(), QStringLiteral("string(/StateWindow/Position/@%1)").arg(QLatin1String(name)));
        bool number = false;
        value.toInt(&number);
        EXPECT_TRUE(number) << name << " = " << value.toStdString();
    }
    // The stored values repeat the maximised state and the 1276 × 1020 size of the single screen.
    EXPECT_EQ(Xpath(MainDesktop(), QStringLiteral("string(/StateWindow/Position/@State)")), QStringLiteral("2"));
    EXPECT_EQ(Xpath(MainDesktop(), QStringLiteral("string(/StateWindow/Position/@ScreenCount)")), QStringLiteral("1"));
    EXPECT_EQ(Xpath(MainDesktop(), QStringLiteral("string(/StateWindow/Position/@Width)")), QStringLiteral("1276"));
    EXPECT_EQ(Xpath(MainDesktop(), QStringLiteral("string(/StateWindow/Position/@Height)")), QStringLiteral("1020"));
}

TEST_F(BrisoltProgramTest, SavedStatesOpenAsStored)
{
    struct Case {
        const char* what;
        QByteArray position;
        const char* state;
    };
    // Three stored files: a window minimised at −32000, −32000 opens maximised; a normal window
    // stays normal; an extra element beside Position is gone after the next close.
    const Case cases[] = {
        {"minimised off every screen opens maximised",
         "<Position ScreenCount=\"1\" ScreenPositionX=\"-32000\" ScreenPositionY=\"-32000\" Width=\"1100\" "
         "Height=\"750\" State=\"1\"/>",
         "state=2"},
        {"a normal window stays normal", "<Position ScreenCount=\"1\" ScreenPositionX=\"0\" ScreenPositionY=\"0\" "
                                         "Width=\"1100\" Height=\"750\" State=\"0\"/>",
         "state=0"},
        {"other elements are dropped at the next close",
         "<Position State=\"2\"/><Other Value=\"1\"/>", "state=2"},
    };
    for (const Case& c : cases) {
        // Each case overwrites the state file left by the previous run.
        Write("Temp/maindesktop.xml", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<StateWindow>" + c.position + "</StateWindow>\n");
        // Removing the old info file means a run that writes none fails, rather than passing on
        // the previous case's lines.
        QFile::remove(Path("info.txt"));
        const RunResult run = Start();
        EXPECT_EQ(run.code, 0) << c.what;
        EXPECT_TRUE(Lines("info.txt").contains(QLatin1String(c.state))) << c.what << ": " << Lines("info.txt").join(' ').toStdString();
        // After each run the file holds exactly one child again, which is how the third case shows
        // the extra element was dropped.
        EXPECT_EQ(Xpath(MainDesktop(), QStringLiteral("count(/StateWindow/*)")), QStringLiteral("1")) << c.what;
    }
}

TEST_F(BrisoltProgramTest, AStoredGeometryLargerThanTheScreenOpensWithinIt)
{
    // A damaged file once asked for a window of hundreds of megabytes at every start.
    Write("Temp/maindesktop.xml", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<StateWindow><Position ScreenCount=\"1\" "
                                  "ScreenPositionX=\"-90000\" ScreenPositionY=\"5000\" Width=\"200000\" Height=\"400000\" "
                                  "State=\"0\"/></StateWindow>\n");
    // The stored size of 200000 × 400000 at −90000, 5000 must not be used as given.
    const RunResult run = Start();
    EXPECT_EQ(run.code, 0) << run.out.toStdString();
    const QStringList info = Lines("info.txt");
    EXPECT_TRUE(info.contains(QStringLiteral("state=0"))) << info.join(' ').toStdString();
    // The 1280 x 1024 screen bounds the window, and the next close stores what it was.
    EXPECT_TRUE(info.contains(QStringLiteral("width=1280"))) << info.join(' ').toStdString();
    EXPECT_TRUE(info.contains(QStringLiteral("height=1024"))) << info.join(' ').toStdString();
    // The close stores the clamped geometry: 1280 × 1024 at 0, 0, so the next start reads sane
    // values.
    EXPECT_EQ(Xpath(MainDesktop(), QStringLiteral("string(/StateWindow/Position/@Width)")), QStringLiteral("1280"));
    EXPECT_EQ(Xpath(MainDesktop(), QStringLiteral("string(/StateWindow/Position/@Height)")), QStringLiteral("1024"));
    EXPECT_EQ(Xpath(MainDesktop(), QStringLiteral("string(/StateWindow/Position/@ScreenPositionX)")), QStringLiteral("0"));
    EXPECT_EQ(Xpath(MainDesktop(), QStringLiteral("string(/StateWindow/Position/@ScreenPositionY)")), QStringLiteral("0"));
}

TEST_F(BrisoltProgramTest, AComponentVetoKeepsTheWindowUntilTheNextClose)
{
    QProcessEnvironment env;
    env.insert(QStringLiteral("QUILL_DRIVER_VETO"), QStringLiteral("1"));
    // QUILL_DRIVER_VETO asks the driver to refuse the first close.
    const RunResult run = Start(env);
    EXPECT_EQ(run.code, 0);
    // The refusal appears between two 3175 entries, and 3081 follows only the second. Unlike the
    // plain run, no "closed" entry is expected.
    EXPECT_EQ(Lines("trace.txt"), (QStringList {QStringLiteral("3066"), QStringLiteral("paint"), QStringLiteral("3175"),
                                                QStringLiteral("refused"), QStringLiteral("3175"), QStringLiteral("3081")}));
}

TEST_F(BrisoltProgramTest, TheDealingModuleRefusesTheCloseOfALoggedInAccount)
{
    // Copies the dealing library next to the program, so it is loaded with the other modules.
    ASSERT_TRUE(QFile::copy(QStringLiteral(QUILL_STAND_IN_DIR "/libStandInDealing.so"), Path("libStandInDealing.so")));
    // One logged-in account, "demo", and a request that the dealing side refuse the close.
    Write("accounts.json", R"({"accounts": [{"name": "demo", "id": 7, "level": 2}], "refuseClose": 1})");
    QProcessEnvironment env;
    env.insert(QStringLiteral("QUILL_STANDIN_DEALING_LOGIN"), QStringLiteral("1"));
    env.insert(QStringLiteral("QUILL_STANDIN_DEALING_ACCOUNTS"), Path("accounts.json"));
    env.insert(QStringLiteral("QUILL_STANDIN_DEALING_REQUESTS"), Path("dealing.txt"));
    const RunResult run = Start(env);
    EXPECT_EQ(run.code, 0);
    // The refused close asks no component and sends no 3081.
    EXPECT_EQ(Lines("trace.txt"), (QStringList {QStringLiteral("3066"), QStringLiteral("paint"), QStringLiteral("refused"),
                                                QStringLiteral("3175"), QStringLiteral("3081")}));
    const QStringList dealing = Lines("dealing.txt");
    // indexOf returns −1 when the line is absent. If the confirm line is missing, the next check
    // fails as well, since −1 is not greater than the refuse index.
    EXPECT_GE(dealing.indexOf(QStringLiteral("16064 refuse")), 0) << dealing.join(' ').toStdString();
    EXPECT_GT(dealing.indexOf(QStringLiteral("16064 confirm")), dealing.indexOf(QStringLiteral("16064 refuse")));
    EXPECT_TRUE(dealing.contains(QStringLiteral("3175 allow")));
    // The accepted exit saved the account's desktop in its own folder.
    QStringList desktops;
    // Collects every stored account desktop under the folder; only the accepted exit may have
    // written one.
    for (QDirIterator it(folder.Root(), {QStringLiteral("userdesktop.xml")}, QDir::Files, QDirIterator::Subdirectories); it.hasNext();)
        desktops << it.next();
    ASSERT_EQ(desktops.size(), 1);
    // The desktop goes into a folder named after the account.
    EXPECT_TRUE(desktops[0].endsWith(QLatin1String("/demo/userdesktop.xml"))) << desktops[0].toStdString();
    EXPECT_EQ(Xpath(desktops[0], QStringLiteral("name(/*)")), QStringLiteral("MainWindow"));
}

TEST_F(BrisoltProgramTest, UnderXvfbTheWindowIsFoundByItsNameAndShot)
{
    // The test is skipped, not failed, when a tool it needs is not on PATH.
    for (const char* tool : {"xvfb-run", "xdotool", "import"}) {
        if (QStandardPaths::findExecutable(QLatin1String(tool)).isEmpty())
            GTEST_SKIP() << tool << " is not installed";
    }
    // Without the shot driver the program does not close at its first paint; the script kills it
    // after the screen is shot.
    QFile::remove(Path("libWindowShotDriver.so"));
    // The script's only argument is the folder root. It retries the name search every half second
    // for up to 60 seconds, writes the window id, waits one second, shoots the root window and
    // ends the program.
    Write("shot.sh", R"sh(#!/bin/sh
# Starts the program on this display, waits for its window, shoots the screen, ends the program.
cd "$1"
./QuillmarTerminal > program.out 2>&1 &
pid=$!
# A search is asked again until the deadline: one search ends with an X error when a window it
# lists goes away before it reads the name, which the program's short-lived windows do at start.
id=
end=$(($(date +%s) + 60))
while [ -z "$id" ] && [ "$(date +%s)" -lt "$end" ]; do
  id=$(xdotool search --name '^Velmora$' 2>>xdotool.err | head -n 1)
  [ -n "$id" ] || sleep 0.5
done
echo "$id" > window.txt
sleep 1
import -window root screen.png
kill "$pid"
wait "$pid" 2>/dev/null
exit 0
)sh");
    QProcess run;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // HOME and the runtime folder point into the test folder, so the run writes nothing into the
    // user's own.
    env.insert(QStringLiteral("HOME"), folder.Root());
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), folder.Root());
    // The offscreen platform and the user's display are removed, so the program uses the display
    // xvfb-run provides.
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    env.remove(QStringLiteral("DISPLAY"));
    run.setProcessEnvironment(env);
    // Its own display number to start from: the other X tests' xvfb-run -a start at 99 at the
    // same moment, and two of them can take one number.
    const QString firstDisplay = QString::number(200 + QCoreApplication::applicationPid() % 700);
    run.start(QStringLiteral("xvfb-run"), {QStringLiteral("-a"), QStringLiteral("-n"), firstDisplay, QStringLiteral("-s"), QStringLiteral("-screen 0 1280x1024x24"),
                                          QStringLiteral("/bin/sh"), Path("shot.sh"), folder.Root()});
    // 120 seconds covers the script's 60-second search deadline plus the shot and the program's
    // end.
    ASSERT_TRUE(run.waitForFinished(120000));
    // An empty window.txt means no window was found; the xdotool errors and the program's output
    // are printed to show why.
    EXPECT_FALSE(Lines("window.txt").isEmpty()) << "no window named Velmora: " << Lines("xdotool.err").join(' ').toStdString()
                                                << Lines("program.out").join(' ').toStdString();
    const QImage screen(Path("screen.png"));
    ASSERT_FALSE(screen.isNull());
    // The shot covers the whole 1280 × 1024 virtual screen, not only the window.
    EXPECT_EQ(screen.size(), QSize(1280, 1024));
    // Without a window manager the window sits at the origin: header blue at the top right of
    // the window, the Home page light below.
    const QColor header = screen.pixelColor(900, 15);
    EXPECT_GT(header.blue(), header.red() + 40) << header.name().toStdString();
    const QColor form = screen.pixelColor(40, 600);
    EXPECT_GE(form.red(), 0xD4) << form.name().toStdString();
    EXPECT_GE(form.blue(), form.red()) << form.name().toStdString();
}

// Proxy credentials in the desktop keyring. The program sits inside HOME so that every file it
// writes is searched; what the scripts print goes outside HOME.
class KeyringTest : public ::testing::Test {
protected:
    // The program and the shot driver are copied into the program folder inside HOME, using the
    // same libraries as BrisoltProgramTest.
    void SetUp() override
    {
        QString failed;
        ASSERT_TRUE(program.Prepare({{QStringLiteral(QUILL_BRISOLT_LIBRARY), "libBrisolt.so"},
                                     {QStringLiteral(QUILL_DRIVER_LIBRARY), "libWindowShotDriver.so"}},
                                    &failed))
            << failed.toStdString();
    }

    QString Home(const char* name) const { return program.Home(name); }
    QString Out(const char* name) const { return program.Out(name); }

    // Runs the script (arguments: program folder, HOME, output folder) offscreen under the starter.
    void RunScript(const QString& starter, const QStringList& before, const QByteArray& script)
    {
        // The environment has no session bus or user display, and the offscreen platform is added,
        // so the starter alone decides whether a keyring is reachable.
        QProcessEnvironment env = ProgramInHome::ScriptEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        // Allows 150 seconds. No value means the script could not be written or outlived the limit
        // and was killed, and the ASSERT ends only this helper.
        const std::optional<QString> printed = program.RunScript(starter, before, script, env, 150000);
        ASSERT_TRUE(printed.has_value());
        // Keeps what the script printed, the firstN and secondN exit lines, for the test to check.
        output = *printed;
    }

    // Reads a file from the output folder, which lies outside HOME and so outside the credentials
    // search.
    QStringList Info(const char* name) const { return testsupport::fileLines(Out(name)); }

    // Files under HOME holding the password or the user name, plain or Base64.
    QStringList FilesHoldingTheCredentials() const
    {
        // Three byte strings are searched for: the password as given, the password in Base64 and
        // the user name in Base64.
        return program.FilesHolding({"s3cret", QByteArray("s3cret").toBase64(), QByteArray("alice").toBase64()});
    }

    ProgramInHome program;
    QString output;
};

// The two lines the driver's info file must hold when a run receives the proxy user and password.
const char* const kProxyLines[] = {"proxyUser=YWxpY2U=", "proxyPassword=czNjcmV0"};

TEST_F(KeyringTest, CredentialsLiveInTheKeyringAndComeBackAtTheNextStart)
{
    // Skips the test when the session bus runner, the keyring daemon or secret-tool is missing.
    for (const char* tool : {"dbus-run-session", "gnome-keyring-daemon", "secret-tool"}) {
        if (QStandardPaths::findExecutable(QLatin1String(tool)).isEmpty())
            GTEST_SKIP() << tool << " is not installed";
    }
    // Under its own session bus, the script unlocks a keyring (the printf feeds the daemon one
    // newline) and exports the daemon's variables. It then runs the program once with the
    // credentials, lists the stored secrets, and runs it again asking only for the proxy settings.
    RunScript(QStringLiteral("dbus-run-session"), {QStringLiteral("--")}, R"sh(
P=$1; export HOME=$2; O=$3
export XDG_RUNTIME_DIR=$HOME/run
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
eval "$(printf '\n' | gnome-keyring-daemon --unlock --components=secrets)"
cd "$P"
QUILL_DRIVER_PROXY=alice:s3cret QUILL_DRIVER_INFO=$O/first.txt ./QuillmarTerminal > "$O/first.out" 2>&1
echo "first=$?"
secret-tool search --all server QuillmarTerminal > "$O/secret.txt" 2>&1
QUILL_DRIVER_PROXY_QUERY=1 QUILL_DRIVER_INFO=$O/second.txt ./QuillmarTerminal > "$O/second.out" 2>&1
echo "second=$?"
)sh");
    // The script echoes each run's exit status, so a failing run shows up here with the whole
    // output.
    EXPECT_TRUE(output.contains(QLatin1String("first=0"))) << output.toStdString();
    EXPECT_TRUE(output.contains(QLatin1String("second=0"))) << output.toStdString();
    const QStringList secret = Info("secret.txt");
    // The secret must carry the server attribute with the program's name and the user attribute
    // "proxy".
    EXPECT_TRUE(secret.contains(QStringLiteral("attribute.server = QuillmarTerminal"))) << secret.join('\n').toStdString();
    EXPECT_TRUE(secret.contains(QStringLiteral("attribute.user = proxy")));
    // A restart's 3516 carries them (as Base64 text, the form the transport modules read).
    const QStringList second = Info("second.txt");
    // The second run was given no credentials, so these lines can only come from the keyring.
    for (const char* line : kProxyLines)
        EXPECT_TRUE(second.contains(QLatin1String(line))) << line << ": " << second.join(' ').toStdString();
    // The save wrote the properties file, without the credentials.
    QStringList files;
    // Exactly one properties file must have been written under HOME.
    for (QDirIterator it(Home(""), {QStringLiteral("properties.rdd")}, QDir::Files, QDirIterator::Subdirectories); it.hasNext();)
        files << it.next();
    ASSERT_EQ(files.size(), 1);
    // An empty list means no file under HOME holds the password or the user name in the searched
    // forms.
    EXPECT_EQ(FilesHoldingTheCredentials(), QStringList());
}

// /usr/bin/env runs the script with no session bus, because ScriptEnvironment removed the bus
// address, so no keyring can be reached.
TEST_F(KeyringTest, WithoutAKeyringTheCredentialsServeTheRunOnly)
{
    RunScript(QStringLiteral("/usr/bin/env"), {}, R"sh(
P=$1; export HOME=$2; O=$3
export XDG_RUNTIME_DIR=$HOME/run
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
cd "$P"
QUILL_DRIVER_PROXY=alice:s3cret QUILL_DRIVER_PROXY_QUERY=1 QUILL_DRIVER_INFO=$O/first.txt ./QuillmarTerminal > "$O/first.out" 2>&1
echo "first=$?"
QUILL_DRIVER_PROXY_QUERY=1 QUILL_DRIVER_INFO=$O/second.txt ./QuillmarTerminal > "$O/second.out" 2>&1
echo "second=$?"
)sh");
    EXPECT_TRUE(output.contains(QLatin1String("first=0"))) << output.toStdString();
    EXPECT_TRUE(output.contains(QLatin1String("second=0"))) << output.toStdString();
    // The first run was handed the credentials directly and reports both lines.
    const QStringList first = Info("first.txt");
    for (const char* line : kProxyLines)
        EXPECT_TRUE(first.contains(QLatin1String(line))) << line << ": " << first.join(' ').toStdString();
    const QStringList second = Info("second.txt");
    // The second run reports both settings empty, since nothing kept the credentials between runs.
    EXPECT_TRUE(second.contains(QStringLiteral("proxyUser="))) << second.join(' ').toStdString();
    EXPECT_TRUE(second.contains(QStringLiteral("proxyPassword=")));
    // Even without a keyring, no file under HOME may hold the credentials.
    EXPECT_EQ(FilesHoldingTheCredentials(), QStringList());
}

} // namespace
