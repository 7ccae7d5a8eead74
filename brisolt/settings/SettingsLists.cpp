/*
 * Builds the settings window's page list and three combo-box lists: the interface languages read
 * from the host, the news-language codes stored through SettingsModel, and the sound events whose
 * files live in a property container. Every list adds items with an id equal to their position, so
 * a combo index is also an index into m_records, m_codes or m_defaults. A language choice takes
 * effect only through ApplySelection, while a news or sound choice is written into the settings
 * copies at once. The sound player and file chooser are hooks shared by every SoundModel; when
 * they are empty, QFileDialog and a sound effect made at the first Play are used instead.
 */
#include "brisolt/settings/SettingsLists.h"

#include "brisolt/BrisoltMessages.h"
#include "brisolt/settings/SettingsHost.h"
#include "brisolt/settings/SettingsModel.h"
#include "common_data/CoreMessages.h"
#include "common_data/Levels/Property.h"
#include "common_data/sound/SoundEffectLoader.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QUrl>

#include <cstddef>
#include <cstring>
#include <iterator>

namespace Model {

SettingsItemObject::SettingsItemObject(const QString& name, const QString& title, QObject* parent)
    : QObject(parent), m_name(name), m_title(title)
{
}

void SettingsItemObject::setName(const QString& name)
{
    // An equal name emits nothing, so bound views are not refreshed by a write that changes
    // nothing.
    if (name == m_name)
        return;
    m_name = name;
    emit nameChanged();
}

void SettingsItemObject::setTitle(const QString& title)
{
    if (title == m_title)
        return;
    m_title = title;
    emit titleChanged();
}

// Each item is parented to parent, which deletes them; the returned list holds only raw pointers
// in display order.
QList<QObject*> buildSettingsPages(QObject* parent, bool loggedIn, int traderLevel)
{
    QList<QObject*> pages;
    pages << new SettingsItemObject(QStringLiteral("mainSettings"), QStringLiteral("ma0503"), parent);
    // The news page is dropped only when both hold: logged in at level 4, or logged out at any
    // level, still gives five pages, and logged in at level 5 gives four.
    if (!(loggedIn && traderLevel >= 5))
        pages << new SettingsItemObject(QStringLiteral("newsSettings"), QStringLiteral("ma0512"), parent);
    pages << new SettingsItemObject(QStringLiteral("lookAndSoundSettings"), QStringLiteral("ma0517"), parent);
    pages << new SettingsItemObject(QStringLiteral("proxySettings"), QStringLiteral("ma0537"), parent);
    pages << new SettingsItemObject(QStringLiteral("indicatorSettings"), QStringLiteral("ma0535"), parent);
    return pages;
}

// ---- interface languages -----------------------------------------------------------------------

namespace {

// The core never reports more languages than this; a larger count is taken as no languages.
constexpr int kMaxLanguages = 256;

} // namespace

LanguagesListModel::LanguagesListModel(brisolt::SettingsHost& host, QObject* parent) : FXComboBoxModel(parent)
{
    // Zero-initialised so a host that writes nothing yields zero and an empty model.
    LanguageCountRecord count {0};
    host.CountLanguages(count);
    // An empty or too large count leaves no items, with m_inUse and m_selected both at 0.
    if (count.count <= 0 || count.count > kMaxLanguages)
        return;
    // The buffer of exactly count records is made before ReadLanguages, which fills the caller's
    // memory.
    m_records.assign(size_t(count.count), LanguageRecord {});
    LanguageListRequest request {count.count, m_records.data()};
    host.ReadLanguages(request);
    for (int i = 0; i < int(m_records.size()); ++i) {
        const LanguageRecord& record = m_records[size_t(i)];
        // The name may fill its whole field without a terminator; qstrnlen caps the length at the
        // field size.
        const QByteArray name(record.name, int(qstrnlen(record.name, sizeof(record.name))));
        // The display name sits at an odd offset of the packed record: read unit by unit.
        QString display;
        const char* field = reinterpret_cast<const char*>(&record) + offsetof(LanguageRecord, displayName);
        // At most the field's number of 16-bit units is read, stopping at the first zero; memcpy
        // avoids a misaligned load.
        for (size_t at = 0; at < sizeof(LanguageRecord::displayName) / sizeof(char16_t); ++at) {
            char16_t unit = 0;
            std::memcpy(&unit, field + at * sizeof(unit), sizeof(unit));
            if (unit == 0)
                break;
            display.append(QChar(unit));
        }
        // Item id i matches m_records[i], which ApplySelection relies on.
        AddItem(i, display, FlagOf(name));
        // The last language flagged current wins; the first counts when none is.
        if (record.current == 1 || i == 0)
            m_inUse = m_selected = i;
    }
}

// Exact, case-sensitive match on the 8-bit name.
QString LanguagesListModel::FlagOf(const QByteArray& name)
{
    if (name == "Chinese (Simplified)")
        return QStringLiteral(":/chineseFlag.png");
    if (name == "Spanish")
        return QStringLiteral(":/spanishFlag.png");
    if (name == "Portugues")
        return QStringLiteral(":/portoFlag.png");
    if (name == "Russian")
        return QStringLiteral(":/rusFlag.png");
    if (name == "English")
        return QStringLiteral(":/engFlag.png");
    return QString();
}

bool LanguagesListModel::ApplySelection(brisolt::SettingsHost& host)
{
    // For example, an empty list keeps m_selected at 0, which fails the size check, so no restart
    // is asked.
    if (m_selected == m_inUse || m_selected < 0 || m_selected >= int(m_records.size()))
        return false;
    // The record passed is the one the host itself filled in.
    return host.RestartInLanguage(&m_records[size_t(m_selected)]);
}

// ---- news languages ----------------------------------------------------------------------------

NewsLangModel::NewsLangModel(settings::SettingsModel* settings, const std::function<QString(const char*)>& text,
                             const std::function<void(const QString&)>& report, QObject* parent)
    : FXComboBoxModel(parent), m_settings(settings)
{
    // (text identifier, code) of each entry, in the order shown.
    static const char* const entries[][2] = {{"ma0550", "default"}, {"ma0566", "eng"},     {"ma0567", "rus"},
                                             {"ma0568", "rus_eng"}, {"ma0569", "cn_simp"}, {"ma0570", "cn_trad"},
                                             {"ma0571", "pt"},      {"ma0572", "eng_pt"}};
    // Without text, the identifier itself is shown as the item's label.
    for (const auto& [key, code] : entries)
        AddCode(text ? text(key) : QString::fromLatin1(key), QString::fromLatin1(code));
    // With no settings model the stored code counts as "default", the first entry.
    const QString stored = m_settings ? m_settings->GetNewsLanguage() : QStringLiteral("default");
    m_current = int(m_codes.indexOf(stored));
    if (m_current < 0) {
        if (report)
            report(QStringLiteral("Incorrect code of news language."));
        // The window shows the first entry; the stored code stays until the user picks one.
        m_current = 0;
    }
}

void NewsLangModel::AddCode(const QString& text, const QString& code)
{
    // The id is taken before the append, so item id i pairs with m_codes[i].
    const int id = int(m_codes.size());
    m_codes << code;
    AddItem(id, text, QString());
}

void NewsLangModel::SetDefaultCurrentItem(int index)
{
    // An out-of-range index changes neither the shown item nor the stored code.
    if (index < 0 || index >= int(m_codes.size()))
        return;
    m_current = index;
    // Written into the news copy only; the news module gets it when SettingsModel applies its
    // copies.
    if (m_settings)
        m_settings->SetNewsLanguage(m_codes[index]);
}

} // namespace Model

// ---- sounds ------------------------------------------------------------------------------------

namespace settings {

namespace {

// Group of the dealing container that holds one file path per event, with the event index as id.
constexpr int kSoundGroup = 7;

struct SoundEvent {
    const char* text;
    const char* file;
};

// Array order gives the item ids; each file name starts with a slash because it is appended to the
// sound folder.
constexpr SoundEvent kSoundEvents[] = {
    {"ma0631", "/startModern.wav"}, {"ma0632", "/logout.wav"},  {"ma0633", "/GetPrice.wav"},
    {"ma0634", "/ConfPlus.wav"},    {"ma0635", "/ConfMinus.wav"}, {"ma0636", "/ConfMinus.wav"},
    {"ma0637", "/mail.wav"},        {"ma0638", "/ConfDeal.wav"},  {"ma0639", "/Doing.wav"},
};

// Created at first use and shared by every SoundModel; empty until SetPlayer.
SoundModel::Player& player()
{
    static SoundModel::Player hook;
    return hook;
}

SoundModel::FileChooser& fileChooser()
{
    static SoundModel::FileChooser hook;
    return hook;
}

} // namespace

SoundModel::SoundModel(levels::PropertyContainer* dealing, const QString& soundFolder,
                       const std::function<QString(const char*)>& text, QObject* parent)
    : FXComboBoxModel(parent), m_dealing(dealing), m_text(text)
{
    // For example, a folder "/s" gives "/s/logout.wav" as the default of event 1.
    for (const SoundEvent& event : kSoundEvents) {
        const int id = int(m_defaults.size());
        m_defaults << soundFolder + QLatin1String(event.file);
        AddItem(id, text ? text(event.text) : QString::fromLatin1(event.text), QString());
    }
}

SoundModel::~SoundModel() = default;

void SoundModel::SetPlayer(Player hook)
{
    // An empty function restores the built-in playback for all instances.
    player() = std::move(hook);
}

void SoundModel::SetFileChooser(FileChooser chooser)
{
    fileChooser() = std::move(chooser);
}

void SoundModel::SetDialogParent(QWidget* parent, const QString& caption)
{
    m_dialogParent = parent;
    m_caption = caption;
}

QString SoundModel::GetSoundFileName() const
{
    // An out-of-range event gets an empty fallback.
    const QString fallback = m_current >= 0 && m_current < int(m_defaults.size()) ? m_defaults[m_current] : QString();
    // The stored path wins; without a container only the default is known.
    return m_dealing ? m_dealing->GetValue<QString>(kSoundGroup, m_current, fallback) : fallback;
}

void SoundModel::SetSoundFileName(const QString& file)
{
    // Without a container nothing is stored and no signal is emitted.
    if (!m_dealing)
        return;
    // Compared with an empty default: choosing an event's default file stores it explicitly.
    if (m_dealing->GetValue<QString>(kSoundGroup, m_current, QString()) == file)
        return;
    m_dealing->SetValue<QString>(kSoundGroup, m_current, file);
    emit soundFileNameChanged();
}

void SoundModel::SetDefaultCurrentItem(int index)
{
    if (index < 0 || index >= int(m_defaults.size()))
        return;
    m_current = index;
    // Emitted so the file field reloads for the newly chosen event.
    emit soundFileNameChanged();
}

void SoundModel::OnBrowse()
{
    // The dialog opens in the folder of the current file, stored or default.
    const QString folder = QFileInfo(GetSoundFileName()).absolutePath();
    QString chosen;
    if (fileChooser()) {
        chosen = fileChooser()(m_dialogParent, m_caption, folder);
    } else {
        chosen = QFileDialog::getOpenFileName(m_dialogParent, m_caption, folder);
    }
    // A cancelled dialog returns empty and leaves the stored path as it was.
    if (!chosen.isEmpty())
        SetSoundFileName(chosen);
}

void SoundModel::OnPlay()
{
    const QString file = GetSoundFileName();
    // Cleared first so a Play that works ends with an empty problem.
    SetPlayProblem({});
    // A set hook takes over completely: no file check and no sound effect.
    if (player()) {
        player()(file);
        return;
    }
    // A missing path or a directory is reported with the platform's separators.
    if (!QFileInfo(file).isFile()) {
        SetPlayProblem(Text("ma0562").arg(QDir::toNativeSeparators(file)));
        return;
    }
    // The effect is made once and reused for later Plays.
    if (!m_effect) {
        QString error;
        m_effect.reset(Common::createSoundEffect(nullptr, &error));
        // When no effect is made, the error text from createSoundEffect is shown.
        if (!m_effect) {
            SetPlayProblem(Text("ma0563").arg(error));
            return;
        }
        // Decoding is done on the effect's own time: its status tells when it failed.
        connect(m_effect.get(), SIGNAL(statusChanged()), this, SLOT(OnEffectStatusChanged()));
    }
    // Without an audio output the effect would play nothing and say so only on standard error.
    if (!Common::hasAudioOutput()) {
        SetPlayProblem(Text("ma0590"));
        return;
    }
    // On success the status is checked at once as well, so an effect already in error is reported
    // without waiting for another signal.
    if (!Common::playSoundFile(m_effect.get(), file))
        SetPlayProblem(Text("ma0564"));
    else
        OnEffectStatusChanged();
}

void SoundModel::OnEffectStatusChanged()
{
    // QSoundEffect::Error.
    constexpr int kEffectError = 3;
    // Status is read through the meta-object, so m_effect needs only the QObject type.
    if (m_effect && m_effect->property("status").toInt() == kEffectError)
        SetPlayProblem(Text("ma0565").arg(QFileInfo(GetSoundFileName()).fileName()));
}

QString SoundModel::Text(const char* key) const
{
    // Without a text function the key itself is shown.
    return m_text ? m_text(key) : QString::fromLatin1(key);
}

void SoundModel::SetPlayProblem(const QString& problem)
{
    // An unchanged text emits nothing.
    if (problem == m_playProblem)
        return;
    m_playProblem = problem;
    emit playProblemChanged();
}

} // namespace settings
