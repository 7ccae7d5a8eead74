// Language and translation files on outside bytes. The input is the one ".lng" file of a
// language folder: the folder scan (main-window header, display name, the language's files by
// zone), the file's texts into the translator, the language records, and the translation file
// reader of the language service (3023).
#include "fuzz.h"

#include "terminal/core/Core.h"
#include "terminal/language/LanguageService.h"
#include "terminal/language/Localization.h"
#include "terminal/language/Translator.h"
#include "terminal/util/CoreLog.h"

#include <QDir>
#include <QFile>
#include <QLoggingCategory>
#include <QTemporaryDir>

#include <cstdlib>
#include <memory>

namespace {

struct LanguageFuzzEnvironment {
    LanguageFuzzEnvironment()
    {
        QLoggingCategory::setFilterRules(QStringLiteral("quill.*=false"));
        setCoreLogHook([](int, const QString&, const QString&) {});
        folder = dir.filePath(QStringLiteral("Language"));
        QDir().mkpath(folder);
        path = folder + QStringLiteral("/Input.lng");
    }
    QTemporaryDir dir;
    QString folder;
    QString path;
    CCore core;
};

LanguageFuzzEnvironment& environment()
{
    static LanguageFuzzEnvironment env;
    return env;
}

} // namespace

FUZZ_TARGET(language_file)
{
    LanguageFuzzEnvironment& env = environment();
    if (!env.dir.isValid())
        return;
    {
        QFile file(env.path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return;
        file.write(reinterpret_cast<const char*>(data), qint64(size));
    }

    CTranslator translator;
    const Core::TextSink sink = [&translator](const QByteArray& key, const QString& text, const QByteArray& context) {
        translator.AddText(context, key, text);
        if (translator.Lookup(QString::fromLatin1(context), QString::fromLatin1(key)).isNull())
            std::abort(); // a text just added is there
    };

    QString name;
    QString displayName;
    Core::LocalizationManager::ReadLanguageHeader(env.path, name, displayName);

    Core::LocalizationManager manager;
    manager.ScanFolder(env.folder);
    if (manager.Count() < 1)
        std::abort(); // at least English
    for (const auto& language : manager.Languages()) {
        manager.LoadLanguage(language->GetName(), sink);
        for (const auto& item : language->Items()) {
            (void)item->GetPath8Bit();
            (void)item->GetZone8Bit();
        }
    }
    LanguageRecord records[2] {};
    LanguageListRequest request {};
    request.count = 2;
    request.records = records;
    manager.FillLanguageRecords(&request, name);

    // Whatever the header says, the file's entries as one item.
    Core::ItemLocalization item(env.path);
    item.Load(sink);
    (void)item.GetZone8Bit();
    (void)translator.translate(item.GetZone8Bit().constData(), "CO01MAR");

    // The translation file reader of the language service.
    Core::LanguageService service(env.core);
    service.LoadTranslationFile(env.path);
    (void)service.Translate("CO01MAR");
}
