// Settings documents on outside bytes: the memory parsers, and the file opener with its INI-form
// conversion (generic files and the two server-address files, chosen by the first byte). Every
// tree that parses is walked and its values read with each type; what a document saves must
// parse again, and a file the converter rewrote must open.
#include "fuzz.h"

#include "common_data/settings/Settings.h"
#include "common_data/settings/XercesInit.h"

#include <QDateTime>
#include <QFile>
#include <QLoggingCategory>
#include <QSize>
#include <QStringList>
#include <QTemporaryDir>
#include <QVariant>

#include <cstdlib>

namespace {

struct SettingsFuzzEnvironment {
    SettingsFuzzEnvironment() { QLoggingCategory::setFilterRules(QStringLiteral("quill.*=false")); }
    Common::XercesInit xml;
    QTemporaryDir dir;
};

SettingsFuzzEnvironment& environment()
{
    static SettingsFuzzEnvironment env;
    return env;
}

void readTyped(const QString& text)
{
    using Common::CSettings;
    (void)CSettings::FromText<bool>(text);
    (void)CSettings::FromText<int>(text);
    (void)CSettings::FromText<unsigned>(text);
    (void)CSettings::FromText<qint64>(text);
    (void)CSettings::FromText<quint16>(text);
    (void)CSettings::FromText<double>(text);
    (void)CSettings::FromText<float>(text);
    (void)CSettings::FromText<QChar>(text);
    (void)CSettings::FromText<QByteArray>(text);
    // values without a text form: hex of a data stream
    (void)CSettings::FromText<QStringList>(text);
    (void)CSettings::FromText<QDateTime>(text);
    (void)CSettings::FromText<QSize>(text);
    (void)CSettings::FromText<QVariant>(text);
}

void walk(const Common::CSettings& element, int depth, int& budget)
{
    if (depth > 64)
        return;
    for (auto it = element.Begin(); it != element.End() && !it->IsNull() && budget > 0; ++it, --budget) {
        const Common::CSettings& child = *it;
        (void)child.Name();
        const int count = child.AttributeCount();
        for (int i = -1; i <= count; ++i)
            readTyped(child.AttributeValueAt(i));
        (void)child.GetValue<int>(QStringLiteral("Version"), 0);
        (void)child.GetValue<QString>(QStringLiteral("value"));
        (void)child.GetValue<quint16>(QStringLiteral("Port"), 0);
        (void)child.Parent().Name();
        walk(child, depth + 1, budget);
    }
}

void visit(Common::CSettingsIO& document)
{
    if (document.IsNull())
        return;
    int budget = 2000;
    (void)document.AttributeCount();
    readTyped(document.AttributeValueAt(0));
    walk(document, 0, budget);
    // the lookups the program makes, in place and through the whole tree
    for (const char* name : {"LANGUAGE", "First", "Second", "History", "RealTime", "Portable", "a b"}) {
        const Common::CSettings found = document.GetChild(QString::fromLatin1(name));
        (void)found.GetValue<QString>(QStringLiteral("CurrentLang"));
        (void)document.GetChild(QString::fromLatin1(name), true).GetValue<QString>(QStringLiteral("Address"));
        (void)document.GetChildByAttribute(QString::fromLatin1(name), QStringLiteral("Id"), QStringLiteral("1"), true);
    }

    QString saved;
    if (document.SaveToString(saved)) {
        Common::CSettingsIO again(Common::CSettings::DoNotCreate);
        if (!again.ParseString(saved))
            std::abort(); // what a document saves must read again
    }
}

} // namespace

FUZZ_TARGET(settings_document)
{
    SettingsFuzzEnvironment& env = environment();
    if (!env.dir.isValid())
        return;
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));

    {
        Common::CSettingsIO document(Common::CSettings::DoNotCreate);
        document.ParseBytes(bytes);
        visit(document);
    }
    {
        Common::CSettingsIO document(Common::CSettings::DoNotCreate);
        document.ParseString(QString::fromUtf8(bytes));
        visit(document);
    }

    // The file opener: the converter picks its form by the file name.
    static const char* const names[] = {"settings.cfg", "transport.cfg", "gm.cfg"};
    const QString path = env.dir.filePath(QLatin1String(names[size ? data[0] % 3 : 0]));
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return;
        file.write(bytes);
    }
    // A file that starts like the INI form is converted only when it is INI text; anything else
    // stays byte for byte as it was.
    const bool ini = Common::CSettingsIO::IsIniFile(path) && Common::CSettingsIO::IsIniText(bytes);
    const bool iniLike = Common::CSettingsIO::IsIniFile(path);
    Common::CSettingsIO document(Common::CSettings::DoNotCreate);
    const bool opened = document.Open(path);
    if (ini && !opened)
        std::abort(); // the converter writes only what XML can carry
    if (iniLike && !ini) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly) || file.readAll() != bytes)
            std::abort(); // a damaged file was rewritten
    }
    visit(document);
}
