// The settings window in the program as a user runs it: a fresh folder with the program,
// libBrisolt.so, the dealing stand-in and the settings driver, HOME inside it. The driver logs in
// as "demo", switches "Show pop-up windows" off, turns the proxy on with a user and password and
// saves; the files written are then read back.
#include "driver/ProgramFolder.h"
#include "common_data/tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>

namespace {

class SettingsProgramTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        QString failed;
        ASSERT_TRUE(folder.Prepare({
            {QStringLiteral(QUILL_BRISOLT_LIBRARY), "libBrisolt.so"},
            {QStringLiteral(QUILL_SETTINGS_DRIVER_LIBRARY), "libSettingsDriver.so"},
            {QStringLiteral(QUILL_STAND_IN_DIR "/libStandInDealing.so"), "libStandInDealing.so"},
        }, &failed)) << failed.toStdString();
    }

    QString Path(const char* name) const { return folder.Path(name); }
    QStringList Lines(const char* name) const { return folder.Lines(name); }
    QStringList Find(const QString& name) const
    {
        QStringList found;
        for (QDirIterator it(folder.Root(), {name}, QDir::Files, QDirIterator::Subdirectories); it.hasNext();)
            found << it.next();
        return found;
    }
    static QString XPath(const QString& path, const QString& file) { return testsupport::xpath(file, path); }

    driver::ProgramFolder folder;
};

TEST_F(SettingsProgramTest, SavedSettingsReachTheAccountFileAndCredentialsStayOutOfFiles)
{
    QProcessEnvironment env = folder.Environment();
    env.insert(QStringLiteral("QUILL_LOGIN_USER"), QStringLiteral("demo"));
    env.insert(QStringLiteral("QUILL_LOGIN_PASSWORD"), QStringLiteral("any"));
    env.insert(QStringLiteral("QUILL_SETTINGS_INFO"), Path("info.txt"));
    env.insert(QStringLiteral("QUILL_STANDIN_DEALING_REQUESTS"), Path("dealing.txt"));
    const driver::ProgramFolder::Result run = folder.Run(env, 90000);
    const QString& out = run.out;
    ASSERT_EQ(run.status, QProcess::NormalExit) << out.toStdString();
    EXPECT_EQ(run.code, 0) << out.toStdString();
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
