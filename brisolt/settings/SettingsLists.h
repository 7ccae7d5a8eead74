// The lists of the settings window:
//   Model::SettingsItemObject / buildSettingsPages  the pages of the window (name and title id)
//   Model::LanguagesListModel                       the interface languages of the core (header)
//   Model::NewsLangModel                            the news languages (news page)
//   settings::SoundModel                            the sound events and their files
// The three combo-box lists are FXComboBoxModels whose item ids are their positions. All are built
// with the window and never refreshed while it is open.
#pragma once

#include "common_data/CoreMessages.h"
#include "common_data/GuiControls/ComboBox/ComboBoxModels.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

namespace brisolt {
class SettingsHost;
}
class QWidget;

namespace levels {
class PropertyContainer;
}
namespace settings {
class SettingsModel;
}

namespace Model {

class SettingsItemObject : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString name READ name WRITE setName NOTIFY nameChanged)
    Q_PROPERTY(QString title READ title WRITE setTitle NOTIFY titleChanged)
public:
    SettingsItemObject(const QString& name, const QString& title, QObject* parent);

    QString name() const { return m_name; }
    QString title() const { return m_title; }
    void setName(const QString& name);
    void setTitle(const QString& title);

signals:
    void nameChanged();
    void titleChanged();

private:
    QString m_name;
    QString m_title;
};

// The pages in their order; the news page is left out for a logged-in user at trader level 5 or
// more (level of the module's levels service; shown when there is none).
QList<QObject*> buildSettingsPages(QObject* parent, bool loggedIn, int traderLevel);

class LanguagesListModel : public FXComboBoxModel {
    Q_OBJECT
public:
    // Asks the core for its languages (3116, 3117).
    LanguagesListModel(brisolt::SettingsHost& host, QObject* parent = nullptr);

    const std::vector<LanguageRecord>& Records() const { return m_records; }
    int SelectedIndex() const { return m_selected; }
    // The flag picture of a language's 8-bit name; empty for a language without one.
    static QString FlagOf(const QByteArray& name);

    // Restarts the terminal in the selected language when it is not the one in use (and the
    // window and the record exist). True when a restart was asked for.
    bool ApplySelection(brisolt::SettingsHost& host);

public slots:
    int GetInitialLanguageId() const { return m_inUse; }
    void SetInitialLanguageId(int index) { m_selected = index; }

private:
    std::vector<LanguageRecord> m_records;
    int m_inUse = 0;
    int m_selected = 0;
};

class NewsLangModel : public FXComboBoxModel {
    Q_OBJECT
public:
    // Items: "Default language" (translated by text) and the seven feeds. A stored language that
    // is none of the codes reports "Incorrect code of news language." through report and shows
    // the first entry.
    NewsLangModel(settings::SettingsModel* settings, const std::function<QString(const char*)>& text,
                  const std::function<void(const QString&)>& report, QObject* parent = nullptr);

    const QStringList& Codes() const { return m_codes; }

public slots:
    void SetDefaultCurrentItem(int index);
    int GetDefaultCurrentItem() const { return m_current; }

private:
    void AddCode(const QString& text, const QString& code);

    settings::SettingsModel* m_settings;
    QStringList m_codes;
    int m_current = -1;
};

} // namespace Model

namespace settings {

class SoundModel : public Model::FXComboBoxModel {
    Q_OBJECT
    Q_PROPERTY(QString soundFileName READ GetSoundFileName WRITE SetSoundFileName NOTIFY soundFileNameChanged)
    // Why the last Play played nothing; empty when it played.
    Q_PROPERTY(QString playProblem READ GetPlayProblem NOTIFY playProblemChanged)
public:
    // Plays a sound file; tests replace it.
    using Player = std::function<void(const QString& file)>;
    // Asks for one existing file (parent, caption, start folder); empty when cancelled.
    using FileChooser = std::function<QString(QWidget* parent, const QString& caption, const QString& folder)>;

    // dealing: the dealing copy of the settings model (group 7, id = event, value = file path).
    // soundFolder: the core's sound folder (3128, folder 4).
    SoundModel(levels::PropertyContainer* dealing, const QString& soundFolder,
               const std::function<QString(const char*)>& text, QObject* parent = nullptr);
    ~SoundModel() override;

    static void SetPlayer(Player player);
    static void SetFileChooser(FileChooser chooser);
    // The parent and caption of the file dialog (the main window and its title).
    void SetDialogParent(QWidget* parent, const QString& caption);

    const QStringList& DefaultFiles() const { return m_defaults; }
    QString GetPlayProblem() const { return m_playProblem; }

signals:
    void soundFileNameChanged();
    void playProblemChanged();

public slots:
    virtual void OnBrowse();
    virtual void OnPlay();
    virtual QString GetSoundFileName() const;
    virtual void SetSoundFileName(const QString& file);
    void SetDefaultCurrentItem(int index);
    int GetDefaultCurrentItem() const { return m_current; }

private slots:
    void OnEffectStatusChanged();

private:
    void SetPlayProblem(const QString& problem);
    QString Text(const char* key) const;

    levels::PropertyContainer* m_dealing;
    // The module's texts.
    std::function<QString(const char*)> m_text;
    QStringList m_defaults;
    int m_current = 0;
    QWidget* m_dialogParent = nullptr;
    QString m_caption;
    // A QSoundEffect from the sound plug-in, made at the first Play.
    std::unique_ptr<QObject> m_effect;
    QString m_playProblem;
};

} // namespace settings
