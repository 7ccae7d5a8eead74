/*
 * Gives the level, module and main-module providers their default properties, and keeps the proxy
 * user and password out of the property container. SetString, OnPropertyChanged and
 * TakeCredentialsFromContainer move any credential into m_user or m_password, mark it pending for
 * the credential store and blank the container's value. FillProxySettings builds the fixed-size
 * proxy record from the container's values and the in-memory credentials. The factory maps levels
 * 1 to 5 to their provider classes.
 */
#include "brisolt/properties/MainProperties.h"

#include <QByteArray>

#include <cstring>

namespace main {

namespace {

// Level property values: rows are ids 0 to 6, columns levels 1 to 5.
constexpr bool kLevelTable[7][5] = {
    {false, true, true, true, true},
    {true, true, true, true, true},
    {true, true, true, true, true},
    {true, true, true, true, true},
    {false, false, true, true, true},
    {false, false, true, true, true},
    {false, false, false, false, true},
};

// A stored credential that is not plain text is taken as the Base64 text of the credential.
QString decodeLegacyCredential(const QString& stored)
{
    // An empty value stays empty.
    if (stored.isEmpty())
        return stored;
    const QByteArray bytes = stored.toLatin1();
    // Any character outside the Base64 alphabet aborts decoding, so such a value, like
    // "user@host", is returned unchanged.
    auto decoded = QByteArray::fromBase64Encoding(bytes, QByteArray::AbortOnBase64DecodingErrors);
    if (decoded && !decoded.decoded.isEmpty())
        return QString::fromLocal8Bit(decoded.decoded);
    return stored;
}

} // namespace

void copyBoundedField(char* field, int size, const QByteArray& text)
{
    // The whole field is zeroed first, so the copied text always ends in a NUL. For example, size
    // 4 and text "abcdef" copy "abc", and field[3] stays 0.
    std::memset(field, 0, size_t(size));
    const int length = std::min<int>(int(text.size()), size - 1);
    if (length > 0)
        std::memcpy(field, text.constData(), size_t(length));
}

bool LevelProperties::TableValue(int level, int id)
{
    // Any level or id outside the table answers false instead of indexing past it.
    if (level < 1 || level > 5 || id < 0 || id > 6)
        return false;
    // Rows are ids and columns are levels. For example, level 1, id 0 gives false; level 2, id 4
    // gives false; level 3, id 4 gives true.
    return kLevelTable[id][level - 1];
}

LevelProperties::LevelProperties(int level)
{
    // Set straight into the container: level values raise no change hook.
    for (int id = 0; id <= 6; ++id)
        Container().AddValue<bool>(0, id, TableValue(level, id));
}

ModuleProperties::ModuleProperties()
{
    Container().AddValue<bool>(6, 0, false);
    Container().AddValue<bool>(HINTS_GROUP, SHOW_HINTS, true);
    for (int id = 1; id <= 4; ++id)
        Container().AddValue<bool>(8, id, true);
}

MainModuleProperties::MainModuleProperties()
{
    Container().AddValue<bool>(PROXY_GROUP, PROXY_USE, false);
    Container().AddValue<QString>(PROXY_GROUP, PROXY_ADDRESS, QString());
    Container().AddValue<int>(PROXY_GROUP, PROXY_PORT, 3128);
    Container().AddValue<QString>(PROXY_GROUP, PROXY_USER, QString());
    Container().AddValue<QString>(PROXY_GROUP, PROXY_PASSWORD, QString());
    Container().AddValue<int>(PROXY_GROUP, PROXY_TEST_TIME, 10);
    Container().AddValue<bool>(PROXY_GROUP, PROXY_PASSWORD_NOT_SAVED, false);
    Container().AddValue<bool>(0, 2, true);
}

void MainModuleProperties::SetLoadedCredentials(const QString& user, const QString& password)
{
    m_user = user;
    m_password = password;
}

void MainModuleProperties::TakeCredentialsFromContainer()
{
    // An empty container value is skipped, so it does not overwrite a credential already held in
    // memory. Unlike OnPropertyChanged, the value is taken as plain text, with no Base64 decode.
    for (int id : {PROXY_USER, PROXY_PASSWORD}) {
        const QString value = Container().GetValue<QString>(PROXY_GROUP, id, QString());
        if (value.isEmpty())
            continue;
        (id == PROXY_USER ? m_user : m_password) = value;
        m_pending = true;
        Container().SetValue<QString>(PROXY_GROUP, id, QString());
    }
}

void MainModuleProperties::SetString(int group, int id, const QString& value)
{
    // SettingsProvider::SetString is not virtual, so this handling applies only to calls made on a
    // MainModuleProperties. The credential never enters the container, and the qualified call
    // raises the base hook directly, skipping this class's override.
    if (group == PROXY_GROUP && (id == PROXY_USER || id == PROXY_PASSWORD)) {
        (id == PROXY_USER ? m_user : m_password) = value;
        m_pending = true;
        SettingsProvider::OnPropertyChanged(group, id);
        return;
    }
    // Every other property goes into the container through the base setter, which raises the hook.
    SettingsProvider::SetString(group, id, value);
}

void MainModuleProperties::OnPropertyChanged(int group, int id)
{
    if (group == PROXY_GROUP && (id == PROXY_USER || id == PROXY_PASSWORD)) {
        // A credential that reached the container came from an older properties file, where it
        // was kept as Base64 text: move it out, so that the next save leaves it out of the file.
        const QString value = Container().GetValue<QString>(group, id, QString());
        // An empty value means there is nothing to move, and the container keeps its empty text.
        if (!value.isEmpty()) {
            (id == PROXY_USER ? m_user : m_password) = decodeLegacyCredential(value);
            m_pending = true;
            Container().SetValue<QString>(group, id, QString());
        }
    }
    // The hook is raised for every change, after any credential has been moved out.
    SettingsProvider::OnPropertyChanged(group, id);
}

void MainModuleProperties::FillProxySettings(brisolt::ProxySettingsRecord& record, bool decode) const
{
    const levels::PropertyContainer& c = Container();
    // The bool becomes the record's 1 or 0.
    record.useProxy = c.GetValue<bool>(PROXY_GROUP, PROXY_USE, false) ? 1 : 0;
    copyBoundedField(record.host, sizeof(record.host),
                     c.GetValue<QString>(PROXY_GROUP, PROXY_ADDRESS, QString()).toLocal8Bit());
    record.port = c.GetValue<int>(PROXY_GROUP, PROXY_PORT, 3128);
    auto field = [decode](const QString& plain) {
        const QByteArray bytes = plain.toLocal8Bit();
        // Without decode each credential becomes the Base64 of its local 8-bit bytes; for example,
        // "ab" becomes "YWI=".
        return decode ? bytes : bytes.toBase64();
    };
    copyBoundedField(record.user, sizeof(record.user), field(m_user));
    copyBoundedField(record.password, sizeof(record.password), field(m_password));
}

levels::BasePropertyProvider* MainPropertyProviderFactory::CreateLevelProvider(int level)
{
    // Any level outside 1 to 5 gives nullptr; otherwise the caller gets a new provider allocated
    // here.
    switch (level) {
    case 1: return new LevelOneProperties();
    case 2: return new LevelTwoProperties();
    case 3: return new LevelThreeProperties();
    case 4: return new LevelFourProperties();
    case 5: return new LevelFiveProperties();
    default: return nullptr;
    }
}

} // namespace main
