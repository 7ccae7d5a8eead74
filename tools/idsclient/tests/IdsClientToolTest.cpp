// The idsclient tool against a game server on a free loopback port: it logs in, runs its commands
// and prints every answer on one line, XML decoded. The tool runs from a copy in a fresh folder
// with HOME inside it.
#include "tamveld/server/tests/EngineHarness.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Outcome of one tool run. exitCode stays -1 only if it is never overwritten; lines holds standard
// output split into non-empty lines, errors the whole of standard error.
struct ToolRun {
    int exitCode = -1;
    QStringList lines;
    QString errors;
};

// Copies the built tool into a new temporary folder and runs it there with HOME and the working
// directory set to that folder. The folder and everything in it are removed when the function
// returns. When settingsText is non-empty it is written to Tamveld.cfg in the folder, and
// "--settings <path>" is put in front of the caller's arguments.
ToolRun runTool(const QStringList& arguments, const QString& settingsText = {})
{
    QTemporaryDir dir;
    EXPECT_TRUE(dir.isValid());
    const QString tool = dir.filePath(QStringLiteral("idsclient"));
    // QFile::copy fails if the target exists, so the folder must be fresh on each call.
    EXPECT_TRUE(QFile::copy(QStringLiteral(QUILL_IDSCLIENT), tool));
    QStringList args = arguments;
    if (!settingsText.isEmpty()) {
        QFile settings(dir.filePath(QStringLiteral("Tamveld.cfg")));
        EXPECT_TRUE(settings.open(QIODevice::WriteOnly));
        settings.write(settingsText.toUtf8());
        settings.close();
        // The two prepends run in reverse order so that the arguments read "--settings", then the
        // path, then the caller's own arguments.
        args.prepend(settings.fileName());
        args.prepend(QStringLiteral("--settings"));
    }
    QProcess process;
    auto environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), dir.path());
    process.setProcessEnvironment(environment);
    process.setWorkingDirectory(dir.path());
    process.start(tool, args);
    // On a timeout after 20 seconds the check fails but the test goes on, reading whatever output
    // was produced so far.
    EXPECT_TRUE(process.waitForFinished(20000));
    ToolRun run;
    run.exitCode = process.exitCode();
    // SkipEmptyParts drops blank lines, including the empty piece after a trailing newline, so
    // every entry is an answer or echo line.
    run.lines = QString::fromLocal8Bit(process.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    run.errors = QString::fromLocal8Bit(process.readAllStandardError());
    return run;
}

// The packet type that starts each answer line; "216/kind" for an XML document.
QStringList typesOf(const QStringList& lines)
{
    QStringList types;
    for (const QString& line : lines) {
        if (line.startsWith(QLatin1Char('>')))
            continue;
        // The first space-separated word with colons removed: "198: 03 00 00 00" gives "198". For
        // "216 xml kind 2 ..." the fourth word is appended, giving "216/2".
        QString type = line.section(QLatin1Char(' '), 0, 0).remove(QLatin1Char(':'));
        if (type == QLatin1String("216"))
            type += QLatin1Char('/') + line.section(QLatin1Char(' '), 3, 3);
        types.append(type);
    }
    return types;
}

// Returns the first line containing part, or an empty string. Several checks rely on that empty
// string to mean "not found".
QString lineWith(const QStringList& lines, const QString& part)
{
    for (const QString& line : lines)
        if (line.contains(part))
            return line;
    return {};
}

TEST(IdsClientTool, LogsInAndPrintsEveryAnswer)
{
    harness::Engine engine {true};
    const ToolRun run = runTool({QStringLiteral("--port"), QString::number(engine.Port()), QStringLiteral("--login"),
                                 QStringLiteral("tool"), QStringLiteral("--password"), QStringLiteral("pw")});
    ASSERT_EQ(run.exitCode, 0) << run.errors.toStdString();
    // The exact sequence and count of answers for a plain login, lines starting with '>' excluded.
    // Any added, missing or reordered packet fails this check.
    EXPECT_EQ(typesOf(run.lines), QStringList({"192", "172", "206", "216/2", "216/3", "216/24", "212", "185", "216/4",
                                               "216/41", "208", "185", "215", "208", "207"}));
    const QString account = lineWith(run.lines, QStringLiteral("216 xml kind 2 "));
    for (const char* value : {"Deposit=\"5000\"", "Margin=\"100\"", "BankId=\"14\"", "Virtuall=\"21\"",
                              "LoginName=\"tool\"", "IsTemporary=\"false\""})
        EXPECT_TRUE(account.contains(QLatin1String(value))) << value << " in " << account.toStdString();
    const QString skill = lineWith(run.lines, QStringLiteral("216 xml kind 4 "));
    for (const char* value : {"OfferSkillLevel=\"2\"", "SkillLevel=\"2\"", "IsStudy=\"0\""})
        EXPECT_TRUE(skill.contains(QLatin1String(value))) << value;
    // The kind 41 document must list exactly 13 InstrItem entries.
    EXPECT_EQ(lineWith(run.lines, QStringLiteral("216 xml kind 41 ")).count(QStringLiteral("<InstrItem")), 13);
    EXPECT_TRUE(lineWith(run.lines, QStringLiteral("215 ")).contains(QStringLiteral("BtnCancelInstant=\"30000\"")));
}

TEST(IdsClientTool, RunsCommandsWithTheKeyOfTheSettings)
{
    const QString secret = QStringLiteral("Quillmar-game-key-24char");
    // The server and the tool get the same key text, the server directly and the tool through the
    // settings file written by runTool.
    harness::Engine engine {true, *Packet::ScramblerKey::fromText(secret)};
    const QString port = QString::number(engine.Port());
    const ToolRun run = runTool({QStringLiteral("--port"), port, QStringLiteral("--wait"), QStringLiteral("1500"),
                                 QStringLiteral("deposit"), QStringLiteral("1234"),
                                 QStringLiteral("deposit"), QStringLiteral("60000"), QStringLiteral("quotetype"),
                                 QStringLiteral("5"), QStringLiteral("1"), QStringLiteral("0"),
                                 QStringLiteral("report"), QStringLiteral("3"), QStringLiteral("0"),
                                 QStringLiteral("100000")},
                                QStringLiteral("<Tamveld ScramblerKey=\"%1\"/>").arg(secret));
    ASSERT_EQ(run.exitCode, 0) << run.errors.toStdString();
    // No --login was given, yet the account document shows the name demo.
    EXPECT_TRUE(lineWith(run.lines, QStringLiteral("216 xml kind 2 ")).contains(QStringLiteral("LoginName=\"demo\"")));
    // The amount 1234 comes back formatted with two decimals.
    EXPECT_TRUE(run.lines.contains(QStringLiteral("214 deposit 1234.00")));
    EXPECT_FALSE(lineWith(run.lines, QStringLiteral("160 error: request 162 code 102 text \"DDM020\"")).isEmpty());
    EXPECT_FALSE(lineWith(run.lines, QStringLiteral("194 message: code 5 second 3100 text \"DDM021\"")).isEmpty());
    EXPECT_FALSE(lineWith(run.lines, QStringLiteral("198: 03 00 00 00")).isEmpty());
    EXPECT_FALSE(lineWith(run.lines, QStringLiteral("203: 03 00 00 00 01")).isEmpty()); // the balance line
    EXPECT_TRUE(run.lines.contains(QStringLiteral("199: 03 00 00 00")));

    // With the default key (no settings) the login name and the documents do not come through.
    const ToolRun wrongKey = runTool({QStringLiteral("--port"), port, QStringLiteral("--wait"), QStringLiteral("100")});
    EXPECT_EQ(wrongKey.exitCode, 0);
    EXPECT_FALSE(lineWith(wrongKey.lines, QStringLiteral("216 xml kind 2 ")).contains(QStringLiteral("LoginName")));
    // Counts the sessions so far: one from the first run and one from the wrongKey run.
    EXPECT_EQ(engine.engine->SessionCount(), 2u);
    // An invalid key is reported (without its value) and the default one used.
    const ToolRun invalid = runTool({QStringLiteral("--port"), port, QStringLiteral("--wait"), QStringLiteral("100")},
                                    QStringLiteral("<Tamveld ScramblerKey=\"SECRETshort\"/>"));
    EXPECT_TRUE(invalid.errors.contains(QStringLiteral("not a valid key")));
    EXPECT_FALSE(invalid.errors.contains(QStringLiteral("SECRETshort")));

    // Argument counts are checked per command: open with one argument ends with exit code 2.
    const ToolRun bad = runTool({QStringLiteral("--port"), port, QStringLiteral("open"), QStringLiteral("1")});
    EXPECT_EQ(bad.exitCode, 2);
    EXPECT_TRUE(bad.errors.contains(QStringLiteral("open needs 3 arguments")));
}

TEST(IdsClientTool, RefusesArgumentsThatAreNotNumbers)
{
    harness::Engine engine(true);
    const QString port = QString::number(engine.Port());
    struct Case {
        QStringList arguments;
        const char* complaint;
    };
    // Each case pairs bad arguments with a fragment of the expected complaint. "12x" shows that a
    // trailing non-digit is enough to be refused. "1.5" gets the separate "not a whole number"
    // message.
    const Case cases[] = {
        {{"deposit", "abc"}, "deposit: argument 1 (\"abc\") is not a number"},
        {{"deposit", "12x"}, "is not a number"},
        {{"price", "1.5"}, "price: argument 1 (\"1.5\") is not a whole number"},
        {{"open", "1", "lots", "13000"}, "open: argument 2"},
        {{"report", "1", "0", "tomorrow"}, "report: argument 3"},
        {{"quotetype", "1", "x", "0"}, "quotetype: argument 2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments.join(QLatin1Char(' ')).toStdString());
        const ToolRun run = runTool(QStringList {QStringLiteral("--port"), port} + c.arguments);
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_TRUE(run.errors.contains(QLatin1String(c.complaint))) << run.errors.toStdString();
    }
    // Nothing was sent: not even a login.
    EXPECT_EQ(engine.engine->SessionCount(), 0u);
    // An option that takes a number is checked the same way.
    const ToolRun wait = runTool({QStringLiteral("--port"), port, QStringLiteral("--wait"), QStringLiteral("soon")});
    EXPECT_EQ(wait.exitCode, 2);
    EXPECT_TRUE(wait.errors.contains(QStringLiteral("--wait needs a whole number")));
    // deposit-xml sends its value as written, a bad one included: the server refuses it.
    const ToolRun xml = runTool({QStringLiteral("--port"), port, QStringLiteral("deposit-xml"), QStringLiteral("abc")});
    EXPECT_EQ(xml.exitCode, 0) << xml.errors.toStdString();
    // The tool exits 0 here; the refusal shows up only as a 160 error line from the server.
    EXPECT_TRUE(lineWith(xml.lines, QStringLiteral("160 error")).contains(QStringLiteral("DDM022"))) << xml.lines.join(QLatin1Char('\n')).toStdString();
}

} // namespace
