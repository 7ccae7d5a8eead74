// settings::SettingsModel: the user's settings as nineteen typed properties for the settings
// window. The values belong to the modules that use them (the dealing, chart and news components
// and this module): the model works on deep copies of their property containers, fetched once when
// it is built (3223 to each component, the main-module container copied directly), and hands them
// back only through ValidateAndApply: every module checks its copy (3224), and only when none
// objects the main-module container is copied back and every module takes its copy (3225).
//
// The proxy user name and password are plain texts of the model, read from the main-module
// properties (the container keeps them empty) and set back through MainModuleProperties::SetString
// when they changed; they never enter a container.
//
// Without a window (parent null) the model serves the login: built right after the account's
// properties file was read, it sends every module its current properties through the same pass.
#pragma once

#include "common_data/Levels/Property.h"

#include <QObject>
#include <QString>

#include <cstdint>
#include <utility>
#include <vector>

namespace brisolt {
class SettingsHost;
}

namespace settings {

class SettingsModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool showDepositSize READ GetShowDepositSize WRITE SetShowDepositSize NOTIFY showDepositChanged)
    Q_PROPERTY(bool showLogin READ GetShowLogin WRITE SetShowLogin NOTIFY showLoginChanged)
    Q_PROPERTY(bool saveLogin READ GetSaveLogin WRITE SetSaveLogin NOTIFY saveLoginChanged)
    Q_PROPERTY(bool savePassword READ GetSavePassword WRITE SetSavePassword NOTIFY savePasswordChanged)
    Q_PROPERTY(QString newsLanguage READ GetNewsLanguage WRITE SetNewsLanguage)
    Q_PROPERTY(bool showAllNews READ GetShowAllNews WRITE SetShowAllNews)
    Q_PROPERTY(bool newsUseMathematics READ GetNewsUseMathematics WRITE SetNewsUseMathematics)
    Q_PROPERTY(bool showBanners READ GetShowBanners WRITE SetShowBanners)
    Q_PROPERTY(bool showHints READ GetShowHints WRITE SetShowHints)
    Q_PROPERTY(bool playSounds READ GetPlaySounds WRITE SetPlaySounds)
    Q_PROPERTY(bool useProxy READ GetUseProxy WRITE SetUseProxy)
    Q_PROPERTY(QString proxyAddress READ GetProxyAddress WRITE SetProxyAddress)
    Q_PROPERTY(QString proxyPort READ GetProxyPort WRITE SetProxyPort)
    Q_PROPERTY(QString proxyUser READ GetProxyUser WRITE SetProxyUser)
    Q_PROPERTY(QString proxyPassword READ GetProxyPassword WRITE SetProxyPassword)
    Q_PROPERTY(QString proxyTestTime READ GetProxyTestTime WRITE SetProxyTestTime)
    Q_PROPERTY(bool showGraphIndicatorsPanel READ GetShowGraphIndicatorsPanel WRITE SetShowGraphIndicatorsPanel)
    Q_PROPERTY(bool showLevelsLimits READ GetShowLevelsLimits WRITE SetShowLevelsLimits)
    Q_PROPERTY(bool showCurrentPriceLine READ GetShowCurrentPriceLine WRITE SetShowCurrentPriceLine)
public:
    // Which copy holds a value.
    enum Holder { OWN = 0, CHART = 1, DEALING = 2, NEWS = 3, MAIN = 4 };

    explicit SettingsModel(brisolt::SettingsHost& host, QObject* parent = nullptr);

    // 3223 to each module of the list; the main-module container copied from the module.
    void FetchContainers();
    // 3224 to every module, then to the own handle with the main-module container. True when a
    // module objected (answered 1); objection then holds the text it left (may be empty).
    bool Validate(QString& objection);
    // Main-module container and credentials back into the module, then 3225 to every module.
    void Apply();
    // Validate, and Apply when nobody objected. True when applied; the objection text goes to
    // objection when one is given.
    bool ValidateAndApply(QString* objection = nullptr);

    levels::PropertyContainer& Container(Holder holder) { return holder == MAIN ? m_main : m_list[size_t(holder)].second; }
    intptr_t Handle(Holder holder) const { return holder == MAIN ? 0 : m_list[size_t(holder)].first; }

    bool GetShowDepositSize() const;
    void SetShowDepositSize(bool value);
    bool GetShowLogin() const;
    void SetShowLogin(bool value);
    bool GetSaveLogin() const;
    void SetSaveLogin(bool value);
    bool GetSavePassword() const;
    void SetSavePassword(bool value);
    QString GetNewsLanguage() const;
    void SetNewsLanguage(const QString& value);
    bool GetShowAllNews() const;
    void SetShowAllNews(bool value);
    bool GetNewsUseMathematics() const;
    void SetNewsUseMathematics(bool value);
    bool GetShowBanners() const;
    void SetShowBanners(bool value);
    bool GetShowHints() const;
    void SetShowHints(bool value);
    bool GetPlaySounds() const;
    void SetPlaySounds(bool value);
    bool GetUseProxy() const;
    void SetUseProxy(bool value);
    QString GetProxyAddress() const;
    void SetProxyAddress(const QString& value);
    QString GetProxyPort() const;
    void SetProxyPort(const QString& value);
    QString GetProxyUser() const { return m_proxyUser; }
    void SetProxyUser(const QString& value) { m_proxyUser = value; }
    QString GetProxyPassword() const { return m_proxyPassword; }
    void SetProxyPassword(const QString& value) { m_proxyPassword = value; }
    QString GetProxyTestTime() const;
    void SetProxyTestTime(const QString& value);
    bool GetShowGraphIndicatorsPanel() const;
    void SetShowGraphIndicatorsPanel(bool value);
    bool GetShowLevelsLimits() const;
    void SetShowLevelsLimits(bool value);
    bool GetShowCurrentPriceLine() const;
    void SetShowCurrentPriceLine(bool value);

    // The decimal value of a text; 0 when it is not a number.
    static int NumberOf(const QString& text);

signals:
    void saveLoginChanged();
    void showDepositChanged();
    void showLoginChanged();
    void savePasswordChanged();

private:
    const levels::PropertyContainer& Copy(Holder holder) const
    {
        return holder == MAIN ? m_main : m_list[size_t(holder)].second;
    }
    bool ReadBool(Holder holder, int group, int id, bool defaultValue) const;
    // Stores only when the value differs from what the getter reads; true when stored.
    bool WriteBoolOnChange(Holder holder, int group, int id, bool defaultValue, bool value);
    void WriteBool(Holder holder, int group, int id, bool value);

    brisolt::SettingsHost& m_host;
    // (bus handle, copy): own registration, chart, dealing, news; 0 for a component not found.
    std::vector<std::pair<intptr_t, levels::PropertyContainer>> m_list;
    levels::PropertyContainer m_main;
    QString m_proxyUser;
    QString m_proxyPassword;
    QString m_fetchedUser;
    QString m_fetchedPassword;
};

} // namespace settings
