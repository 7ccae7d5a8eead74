// Gui::SettingsWindow: the settings window, a QML form ("qrc:/SettingsWindow.qml", published as
// "SettingsWindow") over the settings model and the lists of brisolt/settings/SettingsLists.h.
// Its pages change the model's copies only; "Save and Close" (ApplyChanges) hands them to the
// modules, writes the property files and restarts the terminal for another language.
//
// A module that refuses the settings (3224 answering 1) stops the save: nothing is applied or
// written, the window stays open and tells the user with the module's text (or "ma0553").
#pragma once

#include "common_data/ProxySettingsRecord.h"
#include "common_data/QmlControls/BaseQmlForm/BaseQmlForm.h"

#include <QList>
#include <QString>

#include <memory>

namespace brisolt {
class SettingsHost;
}

namespace Model {
class LanguagesListModel;
class NewsLangModel;
}
namespace settings {
class SettingsModel;
class SoundModel;
}

namespace Gui {

class QmlFormDialog;

class SettingsWindow : public BaseQmlForm {
    Q_OBJECT
public:
    static constexpr const char* SOURCE = "qrc:/SettingsWindow.qml";

    SettingsWindow(brisolt::SettingsHost& host, QWidget* parent);
    ~SettingsWindow() override;

    // A resizable dialog around a new window whose parent is the given widget; deleted on close.
    static QmlFormDialog* CreateDialog(brisolt::SettingsHost& host, QWidget* parent);

    settings::SettingsModel* Settings() const { return m_settings; }
    Model::LanguagesListModel* Languages() const { return m_languages; }
    Model::NewsLangModel* NewsLanguages() const { return m_newsLanguages; }
    settings::SoundModel* Sounds() const { return m_sounds; }
    const QList<QObject*>& Pages() const { return m_pages; }

public slots:
    void ApplyChanges();
    void CloseWindow();
    void RemoveSavedLogins();
    // Runs the proxy test form over the page's texts; nothing is stored.
    void TestProxy(const QString& address, const QString& port, const QString& user, const QString& password,
                   const QString& testTime);

public:
    // The proxy record the test runs with: the use flag set, the texts cut to 254 bytes and
    // terminated, a port that is not a number as 0.
    static ProxySettingsRecord TestProxyRecord(const QString& address, const QString& port, const QString& user,
                                               const QString& password);
    // The decimal value of a text field, 0 when it is not a number.
    static int NumberOrZero(const QString& text);

private:
    void ShowObjection(const QString& text);

    brisolt::SettingsHost* m_host;
    settings::SettingsModel* m_settings = nullptr;
    Model::LanguagesListModel* m_languages = nullptr;
    Model::NewsLangModel* m_newsLanguages = nullptr;
    settings::SoundModel* m_sounds = nullptr;
    QList<QObject*> m_pages;
};

} // namespace Gui
