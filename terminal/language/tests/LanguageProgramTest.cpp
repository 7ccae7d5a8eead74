// The program with the language files it ships: a fresh installation lists a language, applies
// it and keeps the choice in "localize.cfg".
#include "common_data/tests/support/ProgramFolder.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>

namespace {

class LanguageProgramTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        QString failed;
        ASSERT_TRUE(folder.Prepare({}, &failed)) << failed.toStdString();
        // The shipped tree, as the build installs it next to the program.
        const QString shipped = QStringLiteral(QUILL_BIN_DIR "/Localization");
        QDirIterator files(shipped, QDir::Files, QDirIterator::Subdirectories);
        int copied = 0;
        while (files.hasNext()) {
            const QString from = files.next();
            const QString to = Path("Localization") + from.mid(shipped.size());
            QDir().mkpath(to.left(to.lastIndexOf(QLatin1Char('/'))));
            ASSERT_TRUE(QFile::copy(from, to)) << to.toStdString();
            ++copied;
        }
        ASSERT_GT(copied, 0);
        ASSERT_TRUE(QFile::exists(Path("Localization/Language/English.lng")));
    }

    QString Path(const char* name) const { return folder.Path(name); }

    int Start(const char* locale)
    {
        QProcessEnvironment env = folder.Environment();
        env.remove(QStringLiteral("LC_ALL"));
        env.remove(QStringLiteral("LC_MESSAGES"));
        env.insert(QStringLiteral("LANG"), QLatin1String(locale));
        return folder.Run(env, 60000).Outcome();
    }

    // "localize.cfg" lies in the user folder: beside the program or in the user's data folder,
    // depending on the layout.
    QByteArray Choice() const
    {
        QDirIterator files(folder.Root(), {QStringLiteral("localize.cfg")}, QDir::Files | QDir::Hidden,
                           QDirIterator::Subdirectories);
        if (!files.hasNext())
            return QByteArray();
        QFile file(files.next());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    testsupport::ProgramFolder folder;
};

TEST_F(LanguageProgramTest, AFreshInstallationStoresTheDesktopLanguage)
{
    ASSERT_EQ(Start("C.UTF-8"), 0);
    EXPECT_TRUE(Choice().contains("CurrentLang=\"English\"")) << Choice().toStdString();
}

TEST_F(LanguageProgramTest, ARussianDesktopStartsInRussianAndTheChoiceStays)
{
    ASSERT_EQ(Start("ru_RU.UTF-8"), 0);
    EXPECT_TRUE(Choice().contains("CurrentLang=\"Russian\"")) << Choice().toStdString();
    // A later start on another desktop keeps the stored choice.
    ASSERT_EQ(Start("en_GB.UTF-8"), 0);
    EXPECT_TRUE(Choice().contains("CurrentLang=\"Russian\""));
}

} // namespace
