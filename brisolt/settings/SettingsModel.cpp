/*
 * Holds copies of the property containers of the own registration, the chart, dealing and news
 * components and the main module, and exposes typed getters and setters that touch only those
 * copies. FetchContainers fills the copies by asking each component for the address of its
 * container; Validate asks each component to check its copy, and all of them write their objection
 * into one shared buffer. Apply writes the main container and any changed proxy credentials back,
 * then sends every component its copy. ValidateAndApply runs Apply only when Validate found no
 * objection.
 */
#include "brisolt/settings/SettingsModel.h"

#include "brisolt/BrisoltMessages.h"
#include "brisolt/settings/SettingsHost.h"
#include "brisolt/properties/MainProperties.h"
#include "common_data/Levels/Levels.h"
#include "common_data/ModuleInterface.h"

#include <QByteArray>

#include <cstring>

namespace settings {

namespace {

// Size of the one buffer that every module writes its objection text into.
constexpr int kObjectionSize = 1024;

} // namespace

SettingsModel::SettingsModel(brisolt::SettingsHost& host, QObject* parent) : QObject(parent), m_host(host)
{
    // The order must match Holder (OWN 0, CHART 1, DEALING 2, NEWS 3), because Container and Copy
    // index m_list by that value.
    m_list = {
        {host.Identity(), {}},
        {host.Partners().chart, {}},
        {host.Partners().dealingModule, {}},
        {host.Partners().news, {}},
    };
    // The copies are taken at construction, so the getters work at once.
    FetchContainers();
}

void SettingsModel::FetchContainers()
{
    for (auto& [handle, copy] : m_list) {
        // Reset first so an absent component or a null reply leaves an empty container instead of
        // an earlier copy.
        copy = levels::PropertyContainer();
        if (!handle)
            continue;
        intptr_t container = 0;
        // The component writes the address of its container into container; that container is then
        // copied by assignment into the model.
        m_host.SendToComponent(handle, MSG_GET_PROPERTY_CONTAINER, reinterpret_cast<intptr_t>(&container), 0);
        if (container)
            copy = *reinterpret_cast<const levels::PropertyContainer*>(container);
    }
    m_main = levels::PropertyContainer();
    if (main::MainModuleProperties* properties = m_host.GetMainModuleProperties()) {
        // Credentials that still sit in the container (an older file) move out first.
        properties->TakeCredentialsFromContainer();
        m_main = properties->Container();
        m_fetchedUser = properties->ProxyUser();
        m_fetchedPassword = properties->ProxyPassword();
    }
    // Edits start from the fetched values, so Apply writes no credentials until the user changes
    // one.
    m_proxyUser = m_fetchedUser;
    m_proxyPassword = m_fetchedPassword;
}

bool SettingsModel::Validate(QString& objection)
{
    // Zeroed so a module that objects without writing any text gives an empty objection.
    char text[kObjectionSize] = {};
    bool objected = false;
    // Every module is asked even after one objects; the text returned is whatever the shared
    // buffer holds after all replies.
    for (auto& [handle, copy] : m_list) {
        if (handle
            && m_host.SendToComponent(handle, MSG_VALIDATE_PROPERTIES, reinterpret_cast<intptr_t>(&copy),
                                      reinterpret_cast<intptr_t>(text)) == 1)
            objected = true;
    }
    // The main-module container is validated through the own registration, after the list.
    if (m_host.SendToComponent(m_host.Identity(), MSG_VALIDATE_PROPERTIES, reinterpret_cast<intptr_t>(&m_main),
                               reinterpret_cast<intptr_t>(text)) == 1)
        objected = true;
    // Any answer other than 1 counts as accepted.
    if (!objected)
        return false;
    // A module may leave its text unterminated: never read past the buffer.
    objection = QString::fromLocal8Bit(text, int(qstrnlen(text, sizeof(text))));
    return true;
}

void SettingsModel::Apply()
{
    if (main::MainModuleProperties* properties = m_host.GetMainModuleProperties()) {
        properties->Container() = m_main;
        // Credentials go by the provider (never into the container), and only when changed, so
        // the keyring is written only for a real change (an emptied field clears them).
        if (m_proxyUser != m_fetchedUser)
            properties->SetString(main::PROXY_GROUP, main::PROXY_USER, m_proxyUser);
        if (m_proxyPassword != m_fetchedPassword)
            properties->SetString(main::PROXY_GROUP, main::PROXY_PASSWORD, m_proxyPassword);
        // Updating the fetched values means a second Apply without edits writes no credentials.
        m_fetchedUser = m_proxyUser;
        m_fetchedPassword = m_proxyPassword;
    }
    // Components get their copies after the main module is updated; Apply itself does no
    // validation.
    for (auto& [handle, copy] : m_list)
        if (handle)
            m_host.SendToComponent(handle, MSG_APPLY_PROPERTIES, reinterpret_cast<intptr_t>(&copy), 0);
}

bool SettingsModel::ValidateAndApply(QString* objection)
{
    QString text;
    // On an objection nothing is applied and the copies stay as edited, so the user can correct
    // them.
    if (Validate(text)) {
        if (objection)
            *objection = text;
        return false;
    }
    Apply();
    return true;
}

int SettingsModel::NumberOf(const QString& text)
{
    bool ok = false;
    // Trimmed and read in base 10: " 8080 " gives 8080, while "80a" or an empty text gives 0.
    const int value = text.trimmed().toInt(&ok, 10);
    return ok ? value : 0;
}

bool SettingsModel::ReadBool(Holder holder, int group, int id, bool defaultValue) const
{
    return Copy(holder).GetValue<bool>(group, id, defaultValue);
}

bool SettingsModel::WriteBoolOnChange(Holder holder, int group, int id, bool defaultValue, bool value)
{
    // Uses the getter's default: with nothing stored and a default of true, setting true stores
    // nothing and returns false.
    if (ReadBool(holder, group, id, defaultValue) == value)
        return false;
    Container(holder).SetValue<bool>(group, id, value);
    return true;
}

void SettingsModel::WriteBool(Holder holder, int group, int id, bool value)
{
    // Stores even when the value equals the current one.
    Container(holder).SetValue<bool>(group, id, value);
}

// ---- the properties ----------------------------------------------------------------------------

bool SettingsModel::GetShowDepositSize() const { return ReadBool(DEALING, 0, 0, true); }
void SettingsModel::SetShowDepositSize(bool value) { WriteBoolOnChange(DEALING, 0, 0, true, value); }

bool SettingsModel::GetShowLogin() const { return ReadBool(DEALING, 0, 1, true); }
void SettingsModel::SetShowLogin(bool value) { WriteBoolOnChange(DEALING, 0, 1, true, value); }

bool SettingsModel::GetSaveLogin() const { return ReadBool(MAIN, 0, 2, true); }
void SettingsModel::SetSaveLogin(bool value)
{
    // The signal is emitted only when a value was actually stored.
    if (WriteBoolOnChange(MAIN, 0, 2, true, value))
        emit saveLoginChanged();
}

bool SettingsModel::GetSavePassword() const { return ReadBool(DEALING, 0, 3, true); }
void SettingsModel::SetSavePassword(bool value) { WriteBoolOnChange(DEALING, 0, 3, true, value); }

QString SettingsModel::GetNewsLanguage() const
{
    // An unset value reads as "default", the first news code.
    return Copy(NEWS).GetValue<QString>(1, 1, QStringLiteral("default"));
}
void SettingsModel::SetNewsLanguage(const QString& value) { Container(NEWS).SetValue<QString>(1, 1, value); }

bool SettingsModel::GetShowAllNews() const { return ReadBool(NEWS, 1, 0, true); }
void SettingsModel::SetShowAllNews(bool value) { WriteBool(NEWS, 1, 0, value); }

bool SettingsModel::GetNewsUseMathematics() const { return ReadBool(NEWS, 1, 2, false); }
void SettingsModel::SetNewsUseMathematics(bool value) { WriteBool(NEWS, 1, 2, value); }

bool SettingsModel::GetShowBanners() const { return ReadBool(DEALING, 2, 1, true); }
void SettingsModel::SetShowBanners(bool value) { WriteBool(DEALING, 2, 1, value); }

// OWN reads the container copied from the own registration.
bool SettingsModel::GetShowHints() const { return ReadBool(OWN, main::HINTS_GROUP, main::SHOW_HINTS, true); }
void SettingsModel::SetShowHints(bool value) { WriteBool(OWN, main::HINTS_GROUP, main::SHOW_HINTS, value); }

bool SettingsModel::GetPlaySounds() const { return ReadBool(DEALING, 2, 3, true); }
void SettingsModel::SetPlaySounds(bool value) { WriteBoolOnChange(DEALING, 2, 3, true, value); }

bool SettingsModel::GetUseProxy() const { return ReadBool(MAIN, main::PROXY_GROUP, main::PROXY_USE, false); }
void SettingsModel::SetUseProxy(bool value) { WriteBool(MAIN, main::PROXY_GROUP, main::PROXY_USE, value); }

QString SettingsModel::GetProxyAddress() const
{
    // Proxy values use m_main directly, the same copy as Holder MAIN.
    return m_main.GetValue<QString>(main::PROXY_GROUP, main::PROXY_ADDRESS, QString());
}
void SettingsModel::SetProxyAddress(const QString& value)
{
    m_main.SetValue<QString>(main::PROXY_GROUP, main::PROXY_ADDRESS, value);
}

QString SettingsModel::GetProxyPort() const
{
    // An unset port reads as 3128, and an unset test time reads as 10.
    return QString::number(m_main.GetValue<int>(main::PROXY_GROUP, main::PROXY_PORT, 3128));
}
void SettingsModel::SetProxyPort(const QString& value)
{
    // A text that is not a number is stored as 0.
    m_main.SetValue<int>(main::PROXY_GROUP, main::PROXY_PORT, NumberOf(value));
}

QString SettingsModel::GetProxyTestTime() const
{
    return QString::number(m_main.GetValue<int>(main::PROXY_GROUP, main::PROXY_TEST_TIME, 10));
}
void SettingsModel::SetProxyTestTime(const QString& value)
{
    m_main.SetValue<int>(main::PROXY_GROUP, main::PROXY_TEST_TIME, NumberOf(value));
}

// The chart values sit in the chart copy and reach the chart component only through Apply.
bool SettingsModel::GetShowGraphIndicatorsPanel() const { return ReadBool(CHART, 6, 0, true); }
void SettingsModel::SetShowGraphIndicatorsPanel(bool value) { WriteBool(CHART, 6, 0, value); }

bool SettingsModel::GetShowLevelsLimits() const { return ReadBool(CHART, 6, 1, true); }
void SettingsModel::SetShowLevelsLimits(bool value) { WriteBool(CHART, 6, 1, value); }

bool SettingsModel::GetShowCurrentPriceLine() const { return ReadBool(CHART, 6, 2, false); }
void SettingsModel::SetShowCurrentPriceLine(bool value) { WriteBool(CHART, 6, 2, value); }

} // namespace settings
