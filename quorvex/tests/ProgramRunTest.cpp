// The program run as a user runs it, from a fresh folder with the stand-in main window and the
// dealing stand-in logging "ACC" in and out: the account's show policies are read at login and
// written back at logout with the account in upper case.
#include "common_data/tests/support/ProgramFolder.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>

namespace {

class QuorvexProgram : public ::testing::Test {
protected:
    void SetUp() override
    {
        QString failed;
        ASSERT_TRUE(folder.Prepare({{QStringLiteral(QUILL_QUORVEX_LIBRARY), "libQuorvex.so"},
                                    {QStringLiteral(QUILL_MAIN_WINDOW_LIBRARY), "libStandInMainWindow.so"},
                                    {QStringLiteral(QUILL_DEALING_LIBRARY), "libStandInDealing.so"}},
                                   &failed))
            << failed.toStdString();
    }

    QString Path(const char* name) const { return folder.Path(name); }

    int Run(const QStringList& extra = {})
    {
        QProcessEnvironment env = folder.Environment();
        for (const QString& pair : extra)
            env.insert(pair.section(QLatin1Char('='), 0, 0), pair.section(QLatin1Char('='), 1));
        env.insert(QStringLiteral("QUILL_STANDIN_MODE"), QStringLiteral("window"));
        env.insert(QStringLiteral("QUILL_STANDIN_CLOSE_MS"), QStringLiteral("300"));
        env.insert(QStringLiteral("QUILL_STANDIN_DEALING_ACCOUNT"), QStringLiteral("ACC"));
        // A run killed at its time-out reads as a time-out (-1), a crash as -2.
        return folder.Run(env, 60000).Outcome();
    }

    QStringList Find(const QString& name) const
    {
        QStringList found;
        QDirIterator it(folder.Root(), {name}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext())
            found << it.next();
        return found;
    }

    static QString XPath(const QString& file, const QString& expression) { return testsupport::xpath(file, expression); }

    testsupport::ProgramFolder folder;
};

} // namespace

TEST_F(QuorvexProgram, AnAccountsPoliciesComeBackInUpperCase)
{
    // The first run makes the account's folder and its settings document.
    ASSERT_EQ(Run(), 0);
    const QStringList documents = Find(QStringLiteral("Quorvex.xml"));
    ASSERT_EQ(documents.size(), 1);
    EXPECT_TRUE(documents[0].endsWith(QLatin1String("/ACC/Quorvex.xml")));

    QFile fixture(documents[0]);
    ASSERT_TRUE(fixture.open(QIODevice::WriteOnly | QIODevice::Truncate));
    fixture.write("<GraphModuleDesktop><CQuorvex><ShowMessagePolicy>"
                  "<Policy Account=\"acc\" Type=\"2\" Ignore=\"1\"/>"
                  "</ShowMessagePolicy></CQuorvex></GraphModuleDesktop>");
    fixture.close();

    ASSERT_EQ(Run(), 0);
    EXPECT_EQ(XPath(documents[0], QStringLiteral("count(//Policy[@Account='ACC' and @Type='2' and @Ignore='1'])")), "1");
    EXPECT_EQ(XPath(documents[0], QStringLiteral("count(//Policy[@Account='acc'])")), "0");
}

// A damaged policy document and a state document cut short are opened empty, named once in the
// log, and kept byte for byte beside the new files their first save writes.
TEST_F(QuorvexProgram, DamagedDocumentsAreKeptAndNamedOnce)
{
    const QStringList withState {QStringLiteral("QUILL_STANDIN_STATE_MODULE=Charts")};
    ASSERT_EQ(Run(withState), 0);
    const QStringList policies = Find(QStringLiteral("Quorvex.xml"));
    const QStringList states = Find(QStringLiteral("state.rdd"));
    ASSERT_EQ(policies.size(), 1);
    ASSERT_EQ(states.size(), 1);
    EXPECT_TRUE(states[0].endsWith(QLatin1String("/Charts/state.rdd"))) << states[0].toStdString();
    // Both are the user's alone, as the other files of the account.
    const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup
                                            | QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
    for (const QString& path : {policies[0], states[0]}) {
        EXPECT_FALSE(QFileInfo(path).permissions() & others) << path.toStdString();
        EXPECT_FALSE(QFileInfo(QFileInfo(path).path()).permissions() & others) << path.toStdString();
    }

    QFile state(states[0]);
    ASSERT_TRUE(state.open(QIODevice::ReadOnly));
    const QByteArray truncated = state.readAll().left(40);
    state.close();
    const QByteArray damaged("<GraphModuleDesktop><CQuorvex><ShowMessagePolicy><Policy Account=\"ACC\" Type=");
    for (const auto& [path, bytes] : {std::pair {policies[0], damaged}, std::pair {states[0], truncated}}) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
    }
    // Message folders an older run made open to others.
    const QString messages = QFileInfo(policies[0]).path() + QStringLiteral("/Messages");
    ASSERT_TRUE(QDir().mkpath(messages + QStringLiteral("/new")));
    for (const QString& folder : {messages, messages + QStringLiteral("/new")})
        ASSERT_TRUE(QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
                                                      | QFileDevice::ReadGroup | QFileDevice::ExeGroup
                                                      | QFileDevice::ReadOther | QFileDevice::ExeOther));

    ASSERT_EQ(Run(withState), 0);
    // The new documents written in place of the damaged ones are the user's alone, and so are
    // the message folders.
    for (const QString& path : {policies[0], states[0], messages, messages + QStringLiteral("/new")})
        EXPECT_FALSE(QFileInfo(path).permissions() & others) << path.toStdString();
    const QString log = [this] {
        QFile file(Path("temp/terminal1.log"));
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }();
    for (const auto& [path, bytes] : {std::pair {policies[0], damaged}, std::pair {states[0], truncated}}) {
        SCOPED_TRACE(path.toStdString());
        QFile kept(path + QStringLiteral(".damaged"));
        ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
        EXPECT_EQ(kept.readAll(), bytes);
        // The new document stands in its place and reads.
        EXPECT_EQ(XPath(path, QStringLiteral("count(/*)")), "1");
        QStringList naming;
        for (const QString& line : log.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
            if (line.section(QLatin1Char('\t'), 4).startsWith(path + QStringLiteral(": ")))
                naming << line;
        ASSERT_EQ(naming.size(), 1) << log.toStdString();
        EXPECT_TRUE(naming[0].startsWith(QLatin1String("5\t")));
        EXPECT_EQ(naming[0].section(QLatin1Char('\t'), 3, 3), "files");
        EXPECT_TRUE(naming[0].contains(QLatin1String(".damaged"))) << naming[0].toStdString();
    }
}
