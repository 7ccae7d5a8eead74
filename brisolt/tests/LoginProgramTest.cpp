// Logging in through the program as a user does: the program, libBrisolt.so, the dealing
// stand-in with its fixture account and the login driver in a fresh folder inside HOME; the
// saved logins file checked with xmllint, the password in the desktop keyring (a session bus and
// gnome-keyring-daemon of the test's own), screenshots under Xvfb.
#include "ProgramInHome.h"
#include "common_data/crypto/DesEncode.h"
#include "common_data/tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QStandardPaths>

namespace {

class LoginProgramTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        QString failed;
        ASSERT_TRUE(program.Prepare({{QStringLiteral(QUILL_BRISOLT_LIBRARY), "libBrisolt.so"},
                                     {QStringLiteral(QUILL_LOGIN_DRIVER_LIBRARY), "libLoginDriver.so"},
                                     {QStringLiteral(QUILL_STAND_IN_DIR "/libStandInDealing.so"), "libStandInDealing.so"}},
                                    &failed))
            << failed.toStdString();
        // Two accounts: the exit saves the desktop of the one logged in only.
        Write(Out("accounts.json"), R"({"accounts": [{"name": "trader", "password": "s3cret", "id": 7, "level": 2},
                                                     {"name": "other", "password": "x", "id": 8, "level": 1}],
                                        "savePassword": true})");
    }

    static void Write(const QString& path, const QByteArray& text)
    {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    }
    QString Home(const char* name) const { return program.Home(name); }
    QString Out(const char* name) const { return program.Out(name); }

    // Runs the script (arguments: program folder, HOME, output folder) under the given starter.
    void RunScript(const QString& starter, const QStringList& before, const QByteArray& script)
    {
        QProcessEnvironment env = ProgramInHome::ScriptEnvironment();
        env.insert(QStringLiteral("QUILL_STANDIN_DEALING_ACCOUNTS"), Out("accounts.json"));
        env.insert(QStringLiteral("QUILL_STANDIN_DEALING_REQUESTS"), Out("dealing.txt"));
        env.insert(QStringLiteral("QUILL_LOGIN_USER"), QStringLiteral("  trader "));
        env.insert(QStringLiteral("QUILL_LOGIN_PASSWORD"), QStringLiteral("s3cret"));
        const std::optional<QString> printed = program.RunScript(starter, before, script, env, 170000);
        ASSERT_TRUE(printed.has_value());
        output = *printed;
    }

    QStringList Lines(const char* name) const { return testsupport::fileLines(Out(name)); }

    QString Xpath(const QString& file, const QString& expression) const { return testsupport::xpath(file, expression); }

    QString LoginsFile() const { return Home("prog/Temp/logins.rdd"); }

    // Files under HOME that hold the password, plain or Base64.
    QStringList FilesHoldingThePassword() const { return program.FilesHolding({"s3cret", QByteArray("s3cret").toBase64()}); }

    static int CountColour(const QImage& image, const QColor& colour)
    {
        int count = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                count += image.pixelColor(x, y) == colour ? 1 : 0;
        return count;
    }

    static bool Have(std::initializer_list<const char*> tools, std::string& missing)
    {
        for (const char* tool : tools)
            if (QStandardPaths::findExecutable(QLatin1String(tool)).isEmpty()) {
                missing = tool;
                return false;
            }
        return true;
    }

    ProgramInHome program;
    QString output;
};

// The program under a fresh X server: the first run logs in, the second shows the saved login
// with its password from the keyring.
const char* const kKeyringRun = R"sh(
P=$1; export HOME=$2; O=$3
export XDG_RUNTIME_DIR=$HOME/run
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
eval "$(printf '\n' | gnome-keyring-daemon --unlock --components=secrets)"
cd "$P"
QUILL_LOGIN_INFO=$O/first.txt QUILL_LOGIN_SHOT_FORM=$O/form.png QUILL_LOGIN_SHOT_DESK=$O/desktop.png ./QuillmarTerminal > "$O/first.out" 2>&1
echo "first=$?"
secret-tool search --all server QuillmarTerminal > "$O/secret.txt" 2>&1
QUILL_LOGIN_EXPECT=1 QUILL_LOGIN_INFO=$O/second.txt ./QuillmarTerminal > "$O/second.out" 2>&1
echo "second=$?"
)sh";

TEST_F(LoginProgramTest, ScriptedLoginRemembersTheLoginAndKeepsThePasswordInTheKeyring)
{
    std::string missing;
    if (!Have({"xvfb-run", "dbus-run-session", "gnome-keyring-daemon", "secret-tool", "xmllint"}, missing))
        GTEST_SKIP() << missing << " is not installed";
    RunScript(QStringLiteral("xvfb-run"), {QStringLiteral("-a"), QStringLiteral("-s"), QStringLiteral("-screen 0 1280x1024x24"),
                                           QStringLiteral("dbus-run-session"), QStringLiteral("--")},
              kKeyringRun);
    ASSERT_TRUE(output.contains(QLatin1String("first=0"))) << output.toStdString();
    ASSERT_TRUE(output.contains(QLatin1String("second=0"))) << output.toStdString();

    // The form was there and gave way to the desktop.
    EXPECT_EQ(Lines("first.txt"), (QStringList {QStringLiteral("form=1"), QStringLiteral("gone=1")}));
    // The stand-in was asked for a session for the form and logged the login (trimmed by the
    // stand-in itself, typed with blanks); the new account's services were rebuilt once.
    const QStringList dealing = Lines("dealing.txt");
    EXPECT_TRUE(dealing.contains(QStringLiteral("16062 session"))) << dealing.join('|').toStdString();
    EXPECT_TRUE(dealing.contains(QStringLiteral("16062 Login   trader "))) << dealing.join('|').toStdString();
    const int firstRun = int(dealing.indexOf(QStringLiteral("16062 Release")));
    ASSERT_GE(firstRun, 0) << dealing.join('|').toStdString();
    EXPECT_EQ(dealing.mid(0, firstRun).count(QStringLiteral("3588 services")), 1) << dealing.join('|').toStdString();

    // The screenshots: the form's panel, then the desktop without it.
    const QImage form(Out("form.png"));
    const QImage desktop(Out("desktop.png"));
    ASSERT_FALSE(form.isNull());
    ASSERT_FALSE(desktop.isNull());
    EXPECT_GT(CountColour(form, QColor(QStringLiteral("#eff8fa"))), 5000);
    EXPECT_EQ(CountColour(desktop, QColor(QStringLiteral("#eff8fa"))), 0);
    // The Home page now holds the component desktop: its bottom frame, not the page's own
    // background, lies in the lower left corner.
    EXPECT_NE(desktop.pixelColor(40, desktop.height() - 40), QColor(QStringLiteral("#F2F2F2")));

    // The saved logins: the trimmed login, the flag, no password.
    ASSERT_TRUE(QFile::exists(LoginsFile())) << LoginsFile().toStdString();
    EXPECT_EQ(Xpath(LoginsFile(), QStringLiteral("string(/File/@Version)")), QStringLiteral("1"));
    EXPECT_EQ(Xpath(LoginsFile(), QStringLiteral("string(/File/Logins/@LastSelectedLogin)")), QStringLiteral("trader"));
    EXPECT_EQ(Xpath(LoginsFile(), QStringLiteral("count(/File/Logins/Item)")), QStringLiteral("1"));
    EXPECT_EQ(Xpath(LoginsFile(), QStringLiteral("string(/File/Logins/Item/@Login)")), QStringLiteral("trader"));
    EXPECT_EQ(Xpath(LoginsFile(), QStringLiteral("string(/File/Logins/Item/@IsRememberPassword)")), QStringLiteral("1"));
    EXPECT_EQ(Xpath(LoginsFile(), QStringLiteral("count(//@Password)")), QStringLiteral("0"));
    const QStringList secret = Lines("secret.txt");
    EXPECT_TRUE(secret.contains(QStringLiteral("attribute.user = login:TRADER"))) << secret.join('\n').toStdString();
    // The next start offers the login with its password.
    EXPECT_EQ(Lines("second.txt").mid(0, 3),
              (QStringList {QStringLiteral("form=1"), QStringLiteral("filled=1"), QStringLiteral("login=trader")}));
    EXPECT_EQ(FilesHoldingThePassword(), QStringList());
    // Both exits saved the logged-in account's desktop and left the other account without one.
    QStringList desktops;
    for (QDirIterator it(Home(""), {QStringLiteral("userdesktop.xml")}, QDir::Files, QDirIterator::Subdirectories); it.hasNext();)
        desktops << it.next();
    ASSERT_EQ(desktops.size(), 1) << desktops.join(' ').toStdString();
    EXPECT_TRUE(desktops[0].endsWith(QLatin1String("/trader/userdesktop.xml"))) << desktops[0].toStdString();
}

TEST_F(LoginProgramTest, WithoutAKeyringTheLoginIsRememberedAndThePasswordNot)
{
    std::string missing;
    if (!Have({"xvfb-run", "xmllint"}, missing))
        GTEST_SKIP() << missing << " is not installed";
    RunScript(QStringLiteral("xvfb-run"), {QStringLiteral("-a"), QStringLiteral("-s"), QStringLiteral("-screen 0 1280x1024x24")},
              R"sh(
P=$1; export HOME=$2; O=$3
export XDG_RUNTIME_DIR=$HOME/run
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
cd "$P"
QUILL_LOGIN_INFO=$O/first.txt ./QuillmarTerminal > "$O/first.out" 2>&1
echo "first=$?"
)sh");
    ASSERT_TRUE(output.contains(QLatin1String("first=0"))) << output.toStdString();
    EXPECT_EQ(Lines("first.txt"), (QStringList {QStringLiteral("form=1"), QStringLiteral("gone=1")}));
    EXPECT_EQ(Xpath(LoginsFile(), QStringLiteral("string(/File/Logins/Item/@Login)")), QStringLiteral("trader"));
    EXPECT_EQ(Xpath(LoginsFile(), QStringLiteral("count(//@Password)")), QStringLiteral("0"));
    EXPECT_EQ(FilesHoldingThePassword(), QStringList());
}

TEST_F(LoginProgramTest, LegacyPasswordMovesFromTheFileToTheKeyring)
{
    std::string missing;
    if (!Have({"xvfb-run", "dbus-run-session", "gnome-keyring-daemon", "secret-tool", "xmllint"}, missing))
        GTEST_SKIP() << missing << " is not installed";
    // "s3cret" under the key made from "TRADER" (the file's login is "Trader").
    const QByteArray key = makeDesKeyText(QStringLiteral("TRADER")).toLocal8Bit().leftJustified(8, '\0', true);
    const CDesEncode codec(reinterpret_cast<const uint8_t*>(key.constData()));
    const QByteArray cipher = crypto::toHexText(codec.Encode(QByteArray("s3cret"))).toLatin1();
    Write(Home("prog/Temp/logins.rdd"),
          "<File Version=\"1\"><Logins LastSelectedLogin=\"Trader\">"
          "<Item Login=\"Trader\" IsRememberPassword=\"1\" Password=\"" + cipher + "\"/>"
          "</Logins></File>");
    RunScript(QStringLiteral("xvfb-run"), {QStringLiteral("-a"), QStringLiteral("-s"), QStringLiteral("-screen 0 1280x1024x24"),
                                           QStringLiteral("dbus-run-session"), QStringLiteral("--")},
              R"sh(
P=$1; export HOME=$2; O=$3
export XDG_RUNTIME_DIR=$HOME/run
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
eval "$(printf '\n' | gnome-keyring-daemon --unlock --components=secrets)"
cd "$P"
QUILL_LOGIN_EXPECT=1 QUILL_LOGIN_INFO=$O/first.txt ./QuillmarTerminal > "$O/first.out" 2>&1
echo "first=$?"
secret-tool search --all server QuillmarTerminal > "$O/secret.txt" 2>&1
)sh");
    ASSERT_TRUE(output.contains(QLatin1String("first=0"))) << output.toStdString();
    EXPECT_EQ(Lines("first.txt").mid(0, 3),
              (QStringList {QStringLiteral("form=1"), QStringLiteral("filled=1"), QStringLiteral("login=Trader")}));
    EXPECT_TRUE(Lines("secret.txt").contains(QStringLiteral("attribute.user = login:TRADER"))) << Lines("secret.txt").join('\n').toStdString();
    EXPECT_EQ(Xpath(LoginsFile(), QStringLiteral("count(//@Password)")), QStringLiteral("0"));
}

// Under the Russian interface (its tabs read in Russian) the Academy tab shows both service-level
// groups with their pages in Qt WebEngine, and the program still ends cleanly after WebEngine ran.
TEST_F(LoginProgramTest, RussianLoginShowsTheAcademyTabAndTheProgramEndsCleanly)
{
    std::string missing;
    if (!Have({"xvfb-run"}, missing))
        GTEST_SKIP() << missing << " is not installed";
    Write(Out("accounts.json"), R"({"accounts": [{"name": "trader", "password": "s3cret", "id": 7, "level": 1,
                                                     "serviceLevel": 2, "nextServiceLevel": 3}]})");
    QDir().mkpath(Home("prog/Plugins"));
    ASSERT_TRUE(QFile::copy(QStringLiteral(QUILL_WEBVIEW_PLUGIN), Home("prog/Plugins/libQuillWebView.so")));
    // The shipped language files: Russian is among them.
    for (const char* name : {"English.lng", "Russian.lng", "Russian_Core.lng"}) {
        QDir().mkpath(Home("prog/Localization/Language"));
        ASSERT_TRUE(QFile::copy(QStringLiteral(QUILL_BIN_DIR "/Localization/Language/") + QLatin1String(name),
                                Home("prog/Localization/Language/") + QLatin1String(name))) << name;
    }
    RunScript(QStringLiteral("xvfb-run"), {QStringLiteral("-a"), QStringLiteral("-s"), QStringLiteral("-screen 0 1280x1024x24")},
              R"sh(
P=$1; export HOME=$2; O=$3
export XDG_RUNTIME_DIR=$HOME/run LANG=ru_RU.UTF-8
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
# Chromium's sandbox refuses root.
[ "$(id -u)" -eq 0 ] && export QTWEBENGINE_DISABLE_SANDBOX=1
# Chromium frees some objects through a base of another size: not ours, and fatal under ASan.
export ASAN_OPTIONS="${ASAN_OPTIONS:-}:new_delete_type_mismatch=0"
cd "$P"
QUILL_LOGIN_TAB=Академия QUILL_LOGIN_SHOT_TAB=$O/academy.png QUILL_LOGIN_INFO=$O/first.txt ./QuillmarTerminal > "$O/first.out" 2>&1
echo "first=$?"
)sh");
    EXPECT_TRUE(output.contains(QLatin1String("first=0"))) << output.toStdString();
    // Qt WebEngine is loaded only once the tab shows its pages.
    EXPECT_EQ(Lines("first.txt"), (QStringList {QStringLiteral("form=1"), QStringLiteral("gone=1"),
                                                QStringLiteral("tabs=Главная|Академия|Перспективы развития"), QStringLiteral("webengine=0"),
                                                QStringLiteral("views=2"), QStringLiteral("webengine=1")}));
    EXPECT_FALSE(QImage(Out("academy.png")).isNull());
}

// Three runs with two accounts, a real keyring and the files checked as they lie on disk:
//   1. "alpha" logs in with "savePassword" on and switches its "show hints" off; an older
//      "properties.rdd" with a Base64 proxy password is read at the start.
//   2. Nobody logged in, the remember-login box is clicked off and on; then "beta" logs in and
//      its settings are saved.
//   3. "alpha" logs in again with "savePassword" off.
const char* const kAccountRuns = R"sh(
P=$1; export HOME=$2; O=$3
umask 022
export XDG_RUNTIME_DIR=$HOME/run
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
eval "$(printf '\n' | gnome-keyring-daemon --unlock --components=secrets)"
cd "$P"
export QUILL_LOGIN_HINTS=1
accounts() { printf '{"accounts": [{"name": "alpha", "password": "a-pw", "id": 7, "level": 2}, {"name": "beta", "password": "b-pw", "id": 8, "level": 2}], "savePassword": %s}' "$1" > "$O/accounts.json"; }
accounts true
QUILL_LOGIN_USER=alpha QUILL_LOGIN_PASSWORD=a-pw QUILL_LOGIN_HINTS_OFF=1 QUILL_LOGIN_SAVE=1 \
  QUILL_LOGIN_COPY="$P/Temp/properties.rdd|$O/properties-at-start.rdd" QUILL_LOGIN_INFO=$O/run1.txt ./QuillmarTerminal > "$O/run1.out" 2>&1
echo "run1=$?"
secret-tool search --all server QuillmarTerminal > "$O/secret1.txt" 2>&1
QUILL_LOGIN_USER=beta QUILL_LOGIN_PASSWORD=b-pw QUILL_LOGIN_TOGGLE=1 QUILL_LOGIN_SAVE=1 \
  QUILL_LOGIN_INFO=$O/run2.txt ./QuillmarTerminal > "$O/run2.out" 2>&1
echo "run2=$?"
accounts false
QUILL_LOGIN_USER=alpha QUILL_LOGIN_PASSWORD=a-pw QUILL_LOGIN_INFO=$O/run3.txt ./QuillmarTerminal > "$O/run3.out" 2>&1
echo "run3=$?"
secret-tool search --all server QuillmarTerminal > "$O/secret3.txt" 2>&1
)sh";

TEST_F(LoginProgramTest, EachAccountKeepsItsOwnSettingsAndAForgottenPasswordIsGone)
{
    std::string missing;
    if (!Have({"xvfb-run", "dbus-run-session", "gnome-keyring-daemon", "secret-tool", "xmllint"}, missing))
        GTEST_SKIP() << missing << " is not installed";
    // An older main properties file: the proxy credentials as Base64 text.
    Write(Home("prog/Temp/properties.rdd"),
          "<File><Brisolt><item group=\"5\" id=\"7\" type=\"class QString\" value=\"" + QByteArray("proxy-user").toBase64()
              + "\"/><item group=\"5\" id=\"8\" type=\"class QString\" value=\"" + QByteArray("pr0xy-pw").toBase64()
              + "\"/></Brisolt></File>");
    RunScript(QStringLiteral("xvfb-run"), {QStringLiteral("-a"), QStringLiteral("-s"), QStringLiteral("-screen 0 1280x1024x24"),
                                           QStringLiteral("dbus-run-session"), QStringLiteral("--")},
              kAccountRuns);
    for (const char* run : {"run1=0", "run2=0", "run3=0"})
        ASSERT_TRUE(output.contains(QLatin1String(run))) << run << output.toStdString();
    for (const char* run : {"run1.txt", "run2.txt", "run3.txt"})
        ASSERT_TRUE(Lines(run).contains(QStringLiteral("gone=1"))) << run << Lines(run).join('|').toStdString();

    // Each login read its own account's settings: beta got the defaults, alpha its own.
    EXPECT_TRUE(Lines("run1.txt").contains(QStringLiteral("hints=1")));
    EXPECT_TRUE(Lines("run2.txt").contains(QStringLiteral("hints=1"))) << Lines("run2.txt").join('|').toStdString();
    EXPECT_TRUE(Lines("run3.txt").contains(QStringLiteral("hints=0"))) << Lines("run3.txt").join('|').toStdString();
    QStringList alpha, beta;
    for (QDirIterator it(Home(""), {QStringLiteral("properties.xml")}, QDir::Files, QDirIterator::Subdirectories); it.hasNext();) {
        const QString path = it.next();
        (path.endsWith(QLatin1String("/alpha/properties.xml")) ? alpha : beta) << path;
    }
    ASSERT_EQ(alpha.size(), 1) << alpha.join(' ').toStdString();
    ASSERT_EQ(beta.size(), 1) << beta.join(' ').toStdString();
    ASSERT_TRUE(beta[0].endsWith(QLatin1String("/beta/properties.xml"))) << beta[0].toStdString();
    const QString hints = QStringLiteral("string(/File/Brisolt/item[@group='2' and @id='2']/@value)");
    // The clicks on the remember-login box with nobody logged in left alpha's file alone.
    EXPECT_EQ(Xpath(alpha[0], hints), QStringLiteral("false"));
    EXPECT_EQ(Xpath(beta[0], hints), QStringLiteral("true"));
    EXPECT_EQ(Xpath(Home("prog/Temp/properties.rdd"), QStringLiteral("string(/File/Brisolt/item[@group='0' and @id='2']/@value)")),
              QStringLiteral("true"));

    // Files of account data are the owner's alone, under umask 022.
    for (const QString& path : {LoginsFile(), Home("prog/Temp/properties.rdd"), alpha[0], beta[0]})
        EXPECT_EQ(QFileInfo(path).permissions() & 0x7077, QFileDevice::ReadOwner | QFileDevice::WriteOwner) << path.toStdString();

    // The first run kept alpha's password in the keyring; the third, without "savePassword",
    // cleared the flag and deleted the entry.
    const QStringList first = Lines("secret1.txt");
    EXPECT_TRUE(first.contains(QStringLiteral("attribute.user = login:ALPHA"))) << first.join('\n').toStdString();
    const QStringList third = Lines("secret3.txt");
    EXPECT_FALSE(third.contains(QStringLiteral("attribute.user = login:ALPHA"))) << third.join('\n').toStdString();
    EXPECT_EQ(Xpath(LoginsFile(), QStringLiteral("string(/File/Logins/Item[@Login='alpha']/@IsRememberPassword)")), QStringLiteral("0"));
    EXPECT_EQ(Xpath(LoginsFile(), QStringLiteral("string(/File/Logins/@LastSelectedLogin)")), QStringLiteral("alpha"));

    // The legacy proxy password moved to the keyring when the file was read: two seconds after the
    // start, before any save was asked for, the file no longer held it.
    EXPECT_TRUE(first.contains(QStringLiteral("attribute.user = proxy"))) << first.join('\n').toStdString();
    const QString atStart = Out("properties-at-start.rdd");
    ASSERT_TRUE(QFile::exists(atStart));
    EXPECT_EQ(Xpath(atStart, QStringLiteral("string(/File/Brisolt/item[@group='5' and @id='8']/@value)")), QString());
    for (const QString& path : {atStart, Home("prog/Temp/properties.rdd")}) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray content = file.readAll();
        EXPECT_FALSE(content.contains(QByteArray("pr0xy-pw").toBase64())) << path.toStdString();
        EXPECT_FALSE(content.contains("pr0xy-pw")) << path.toStdString();
    }
}

} // namespace
