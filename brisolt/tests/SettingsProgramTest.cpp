// The settings window in the program as a user runs it: a fresh folder with the program,
// libBrisolt.so, the dealing stand-in and the settings driver, HOME inside it. The driver logs in
// as "demo", switches "Show pop-up windows" off, turns the proxy on with a user and password and
// saves; the files written are then read back.
#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

namespace {

class SettingsProgramTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        const std::pair<QString, const char*> files[] = {
            {QStringLiteral(QUILL_BIN_DIR "/QuillmarTerminal"), "QuillmarTerminal"},
            {QStringLiteral(QUILL_BRISOLT_LIBRARY), "libBrisolt.so"},
            {QStringLiteral(QUILL_SETTINGS_DRIVER_LIBRARY), "libSettingsDriver.so"},
            {QStringLiteral(QUILL_STAND_IN_DIR "/libStandInDealing.so"), "libStandInDealing.so"},
        };
        for (const auto& [from, name] : files)
            ASSERT_TRUE(QFile::copy(from, Path(name))) << name;
        QFile::setPermissions(Path("QuillmarTerminal"), QFile::ReadOwner | QFile::ExeOwner | QFile::WriteOwner);
        QFile users(Path("users.cfg"));
        ASSERT_TRUE(users.open(QIODevice::WriteOnly));
        users.write("[USERS]\nMultiUsers = 1\n");
    }

    QString Path(const char* name) const { return dir.path() + QLatin1Char('/') + QLatin1String(name); }
    QStringList Lines(const char* name) const
    {
        QFile file(Path(name));
        if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
            return {};
        return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }
    QStringList Find(const QString& name) const
    {
        QStringList found;
        for (QDirIterator it(dir.path(), {name}, QDir::Files, QDirIterator::Subdirectories); it.hasNext();)
            found << it.next();
        return found;
    }
    static QString XPath(const QString& path, const QString& file)
    {
        QProcess query;
        query.start(QStringLiteral("xmllint"), {QStringLiteral("--xpath"), path, file});
        query.waitForFinished(10000);
        return QString::fromUtf8(query.readAllStandardOutput()).trimmed();
    }

    QTemporaryDir dir;
};

TEST_F(SettingsProgramTest, SavedSettingsReachTheAccountFileAndCredentialsStayOutOfFiles)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
    env.insert(QStringLiteral("HOME"), dir.path());
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), dir.path());
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("QT_QUICK_BACKEND"), QStringLiteral("software"));
    env.insert(QStringLiteral("QUILL_LOGIN_USER"), QStringLiteral("demo"));
    env.insert(QStringLiteral("QUILL_LOGIN_PASSWORD"), QStringLiteral("any"));
    env.insert(QStringLiteral("QUILL_SETTINGS_INFO"), Path("info.txt"));
    env.insert(QStringLiteral("QUILL_STANDIN_DEALING_REQUESTS"), Path("dealing.txt"));
    QProcess process;
    process.setProcessEnvironment(env);
    process.setWorkingDirectory(dir.path());
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(Path("QuillmarTerminal"), {});
    if (!process.waitForFinished(90000)) {
        process.kill();
        process.waitForFinished();
    }
    const QString out = QString::fromLocal8Bit(process.readAll());
    ASSERT_EQ(process.exitStatus(), QProcess::NormalExit) << out.toStdString();
    EXPECT_EQ(process.exitCode(), 0) << out.toStdString();
    EXPECT_EQ(Lines("info.txt"),
              (QStringList {"in=1", "opened=1",
                            "pages=mainSettings|newsSettings|lookAndSoundSettings|proxySettings|indicatorSettings",
                            "saved=1"}));

    // The module's own setting went to the account's file.
    const QStringList accountFiles = Find(QStringLiteral("properties.xml"));
    ASSERT_EQ(accountFiles.size(), 1) << accountFiles.join(' ').toStdString();
    EXPECT_TRUE(accountFiles[0].endsWith(QStringLiteral("/demo/properties.xml")));
    EXPECT_EQ(XPath(QStringLiteral("string(/File/Brisolt/item[@group=\"2\"][@id=\"2\"]/@value)"), accountFiles[0]),
              QStringLiteral("false"));
    // The main settings file has the proxy on, and neither credential, plain or Base64.
    const QStringList mainFiles = Find(QStringLiteral("properties.rdd"));
    ASSERT_EQ(mainFiles.size(), 1);
    QFile main(mainFiles[0]);
    ASSERT_TRUE(main.open(QIODevice::ReadOnly));
    const QByteArray text = main.readAll();
    EXPECT_TRUE(text.contains("value=\"true\"")) << text.constData();
    for (const char* secret : {"\"u\"", "\"p\"", "dQ==", "cA=="})
        EXPECT_FALSE(text.contains(secret)) << secret << "\n" << text.constData();
    // The dealing stand-in was asked and then took its copy, after the login's own pass.
    const QStringList dealing = Lines("dealing.txt");
    EXPECT_GE(dealing.filter(QStringLiteral("3224")).size(), 2) << dealing.join('|').toStdString();
    EXPECT_GE(dealing.filter(QStringLiteral("3225")).size(), 2) << dealing.join('|').toStdString();
}

} // namespace
