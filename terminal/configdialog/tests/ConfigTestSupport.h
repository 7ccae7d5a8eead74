// A core with its document services, its folders in a temporary program folder, and helpers for
// configuration files and fixture modules.
#pragma once

#include "terminal/core/ConfigList.h"
#include "terminal/docs/tests/TestCore.h"

#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <sys/stat.h>

inline void writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    file.write(bytes);
}

// Copies a fixture module owner-only (rwx------), the way an installer leaves a module.
inline QString copyModule(const QString& from, const QString& to)
{
    QFile::remove(to);
    EXPECT_TRUE(QFile::copy(from, to)) << from.toStdString();
    ::chmod(QFile::encodeName(to).constData(), 0700);
    return to;
}

inline QString fixture(const char* name)
{
    return QStringLiteral(QUILL_FIXTURE_DIR "/lib%1.so").arg(QLatin1String(name));
}

inline QString markerFixture()
{
    return QStringLiteral(QUILL_CONFIG_FIXTURE_DIR "/libConfigFixtureMarker.so");
}

inline int occurrences(const QByteArray& text, const QByteArray& part)
{
    return int(text.count(part));
}

class ConfigCoreTest : public CoreTest {
protected:
    void SetUp() override
    {
        CoreTest::SetUp();
        ::chmod(QFile::encodeName(tmp.path()).constData(), 0700);
        List().SetLog([this](const QString& message, int) { logLines << message; });
    }
    CConfigList& List() { return core->Configurations(); }
    const ConfigEnvironmentPtr& Env() { return List().Environment(); }
    QString ConfigFolder() const { return core->GetFolder(50); }
    QString ProgramFolder() const { return core->GetFolder(1); }
    QString ConfigPath(const QString& name) const { return ConfigFolder() + QLatin1Char('/') + name; }
    // The number of catalogue rows a new configuration starts with.
    int CatalogueRows() { return CListConfigItem(Env(), ConfigPath(QStringLiteral("rows.xml"))).Count(); }

    QStringList logLines;
};
