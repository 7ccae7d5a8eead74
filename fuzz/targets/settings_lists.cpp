// The lists of the settings window on outside values. The input's first byte chooses the trader
// level and the login; then come the core's language count (4 bytes) and as many 769-byte language
// records as the input holds (the rest of the records the core is asked for stays zero), and, after
// the records the count does not take, the dealing component's stored sound files and the chosen
// file, parted by 0 bytes. The language list keeps at most 256 languages with names inside their
// fields and a selection among them; the sound list reads each stored file or the event's default
// and stores what the user chooses.
#include "fuzz.h"
#include "support.h"

#include "brisolt/Brisolt.h"
#include "brisolt/module/BrisoltHost.h"
#include "brisolt/settings/SettingsLists.h"
#include "common_data/CoreMessages.h"
#include "common_data/Levels/Property.h"

#include <QObject>

#include <cstdlib>
#include <cstring>

namespace {

constexpr size_t kRecord = sizeof(LanguageRecord);

QByteArray g_languages; // the records the core answers with
int32_t g_count = 0;

int coreCallback(intptr_t, int id, intptr_t first, intptr_t)
{
    if (id == MSG_GET_LANGUAGE_COUNT && first) {
        reinterpret_cast<LanguageCountRecord*>(first)->count = g_count;
        return 0;
    }
    if (id == MSG_GET_LANGUAGES && first) {
        auto* request = reinterpret_cast<LanguageListRequest*>(first);
        for (int32_t i = 0; i < request->count; ++i) {
            LanguageRecord& record = request->records[i];
            std::memset(&record, 0, kRecord);
            if (qsizetype((i + 1) * kRecord) <= g_languages.size())
                std::memcpy(&record, g_languages.constData() + i * kRecord, kRecord);
        }
        return 0;
    }
    return -1;
}

void check(bool condition)
{
    if (!condition)
        std::abort();
}

} // namespace

FUZZ_TARGET(settings_lists)
{
    if (size < 5)
        return;
    fuzz::widgetApp();
    static Brisolt* module = [] {
        auto* m = new Brisolt;
        m->Attach(&coreCallback, 0x1000, 0x2000);
        return m;
    }();

    std::memcpy(&g_count, data + 1, 4);
    const size_t whole = (size - 5) / kRecord;
    const size_t taken = std::min<size_t>(whole, size_t(std::max(g_count, 0)));
    g_languages = QByteArray(reinterpret_cast<const char*>(data + 5), qsizetype(taken * kRecord));
    const QByteArray rest(reinterpret_cast<const char*>(data + 5 + taken * kRecord),
                          qsizetype(size - 5 - taken * kRecord));

    QObject owner;
    const QList<QObject*> pages = Model::buildSettingsPages(&owner, data[0] & 1, int(int8_t(data[0])) >> 1);
    check(!pages.isEmpty());

    brisolt::SettingsHost& host = module->Host();
    Model::LanguagesListModel languages(host);
    check(languages.rowCount() == int(languages.Records().size()) && languages.rowCount() <= 256);
    check(g_count > 0 && g_count <= 256 ? languages.rowCount() == g_count : languages.rowCount() == 0);
    for (int i = 0; i < languages.rowCount(); ++i)
        check(languages.GetItem(i).size() <= 255);
    if (languages.rowCount() > 0)
        check(languages.SelectedIndex() >= 0 && languages.SelectedIndex() < languages.rowCount());
    languages.SetInitialLanguageId(int(int8_t(data[0])));
    check(!languages.ApplySelection(host));

    // The stored sound files (ids 0 to 8 of group 7), then the file the user chooses.
    const QList<QByteArray> parts = rest.split('\0');
    levels::PropertyContainer dealing;
    for (int id = 0; id < 9 && id < parts.size() - 1; ++id) {
        if (parts[id] == "#")
            dealing.SetValue<int>(7, id, id); // a value of another type
        else
            dealing.SetValue<QString>(7, id, QString::fromUtf8(parts[id]));
    }
    const QString chosen = QString::fromUtf8(parts.back());
    QStringList played;
    settings::SoundModel::SetPlayer([&played](const QString& file) { played << file; });
    settings::SoundModel::SetFileChooser([&chosen](QWidget*, const QString&, const QString&) { return chosen; });
    settings::SoundModel sounds(&dealing, QStringLiteral("/sounds"), [](const char* id) { return QString::fromLatin1(id); });
    check(sounds.rowCount() == 9 && sounds.DefaultFiles().size() == 9);
    for (int i = -1; i <= 9; ++i) {
        sounds.SetDefaultCurrentItem(i);
        const int current = sounds.GetDefaultCurrentItem();
        check(current >= 0 && current < 9);
        const QString file = sounds.GetSoundFileName();
        const bool text = dealing.HasProperty(7, current)
                          && dealing.GetProperty(7, current).Value().type() == typeid(QString);
        check(file == (text ? std::any_cast<QString>(dealing.GetProperty(7, current).Value()) : sounds.DefaultFiles()[current]));
        sounds.OnPlay();
        check(played.back() == file);
    }
    sounds.SetDefaultCurrentItem(data[0] % 9);
    sounds.OnBrowse();
    if (!chosen.isEmpty())
        check(sounds.GetSoundFileName() == chosen);
    settings::SoundModel::SetPlayer({});
    settings::SoundModel::SetFileChooser({});

    // The news languages: the default entry's text comes from the translations.
    QStringList reports;
    Model::NewsLangModel news(nullptr, [&chosen](const char*) { return chosen; },
                              [&reports](const QString& text) { reports << text; });
    check(news.rowCount() == 8 && news.GetDefaultCurrentItem() == 0 && reports.isEmpty());
    news.SetDefaultCurrentItem(int(int8_t(data[0])));
    check(news.GetDefaultCurrentItem() >= 0 && news.GetDefaultCurrentItem() < 8);
}
