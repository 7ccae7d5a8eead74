/*
 * Answers the property messages for trader levels and for single modules, stores a module's
 * properties as XML items in a section named after the module, and finds the per-account
 * properties files whose folders and files are kept to their owner. BasePropertyManager turns the
 * raw message words into a request and a reply; LevelsManager swaps its provider on every level
 * change, and PropertyManager reads and writes item nodes. transferModuleProperties prepares the
 * file, has the core open it, and then either the main window serializes or a
 * MSG_SERIALIZE_PROPERTIES broadcast lets each module's PropertyManager handle its own section,
 * before the document is closed.
 */
#include "common_data/Levels/Levels.h"
#include "common_data/Levels/OwnerOnly.h"

#include "common_data/AtomicWrite.h"
#include "common_data/ModuleWrappers.h"
#include "common_data/OwnerMode.h"
#include "common_data/workdata/XMLWorkData.h"

#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>
#include <unistd.h>

#include <cxxabi.h>
#include <cstdlib>
#include <memory>
#include <typeinfo>

namespace levels {

namespace {

constexpr int FOLDER_MAIN_PROPERTIES = 150;
constexpr int FOLDER_ACCOUNTS = 161;

// These texts go into the "type" attribute, and ReadPropertyItem matches them exactly, so changing
// one stops saved files of that type from being read back.
const char* const TYPE_INT = "int";
const char* const TYPE_DOUBLE = "double";
const char* const TYPE_BOOL = "bool";
const char* const TYPE_QSTRING = "class QString";
const char* const TYPE_STD_STRING = "class std::basic_string<char,struct std::char_traits<char>,class std::allocator<char> >";
const char* const TYPE_EMPTY = "void";

// On a failed demangle (nonzero status or null buffer) the raw mangled name is returned; the
// buffer comes from malloc, so the unique_ptr releases it with std::free.
QString demangled(const std::type_info& type)
{
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
    return QString::fromLatin1(status == 0 && name ? name.get() : type.name());
}

// Writes the line to the core's log under the module's name, with both texts converted to the
// local 8-bit encoding.
void logLine(CModule& module, const QString& text)
{
    CCoreModuleWrapper(module).WriteCoreLog(module.GetModuleName().toLocal8Bit().constData(), text.toLocal8Bit().constData());
}

} // namespace

// An empty any gives "void" and the five known types give their fixed names; any other type gets
// its demangled name, which ReadPropertyItem recognizes nowhere, so such an item reads back with
// an empty value.
QString propertyTypeName(const std::any& value)
{
    if (!value.has_value())
        return QString::fromLatin1(TYPE_EMPTY);
    const std::type_info& type = value.type();
    if (type == typeid(int))
        return QString::fromLatin1(TYPE_INT);
    if (type == typeid(double))
        return QString::fromLatin1(TYPE_DOUBLE);
    if (type == typeid(bool))
        return QString::fromLatin1(TYPE_BOOL);
    if (type == typeid(QString))
        return QString::fromLatin1(TYPE_QSTRING);
    if (type == typeid(std::string))
        return QString::fromLatin1(TYPE_STD_STRING);
    return demangled(type);
}

// ---- managers ----------------------------------------------------------------------------------

bool BasePropertyManager::GetModuleBoolProperty(CModule& module, intptr_t moduleHandle, int group, int id, bool defaultValue)
{
    return CModuleWrapper(module, moduleHandle).GetBoolProperty(group, id, defaultValue, m_kind);
}

// first is the PropertyRequest and second receives the Property; 1 when either pointer is null,
// otherwise the reply is overwritten with GetProperty's result.
int BasePropertyManager::HandleGetProperty(FX_WPARAM first, FX_LPARAM second)
{
    auto* request = reinterpret_cast<const PropertyRequest*>(first);
    auto* reply = reinterpret_cast<Property*>(second);
    if (!request || !reply)
        return 1;
    *reply = GetProperty(request->group, request->id);
    return 0;
}

int BasePropertyManager::HandleSetProperty(FX_LPARAM second)
{
    auto* property = reinterpret_cast<const Property*>(second);
    if (!property)
        return 1;
    SetProperty(*property);
    return 0;
}

// Hands back the container's address as a word, or 0 when there is no provider; the address
// belongs to the current provider, which SetLevel replaces.
int BasePropertyManager::HandleGetContainer(FX_WPARAM first)
{
    auto* reply = reinterpret_cast<intptr_t*>(first);
    if (!reply)
        return 1;
    *reply = m_provider ? reinterpret_cast<intptr_t>(&m_provider->Container()) : 0;
    return 0;
}

int BasePropertyManager::HandleSetContainer(FX_WPARAM first)
{
    // The container is copied before the provider gets it, so the sender's object is left
    // untouched; with no provider the message still succeeds.
    auto* container = reinterpret_cast<const PropertyContainer*>(first);
    if (!container)
        return 1;
    if (m_provider)
        m_provider->SetProperties(PropertyContainer(*container));
    return 0;
}

// Kind 1 marks the level manager and kind 0 the module manager; GetModuleBoolProperty forwards
// this kind to the module wrapper. The SetLevel call builds the first provider and emits
// LevelChanged(initial, initial), which no slot can hear yet.
LevelsManager::LevelsManager(std::shared_ptr<BasePropertyProviderFactory> factory, int initialLevel)
    : BasePropertyManager(std::move(factory), 1), m_level(initialLevel)
{
    SetLevel(initialLevel);
}

// The provider is swapped before the signal, so slots already read the new level's properties; the
// signal fires even when the level is unchanged, and without a factory the provider becomes null.
void LevelsManager::SetLevel(int level)
{
    const int old = m_level;
    m_level = level;
    m_provider.reset(m_factory ? m_factory->CreateLevelProvider(level) : nullptr);
    emit LevelChanged(old, level);
}

int LevelsManager::ReceiveMessage(int id, FX_WPARAM first, FX_LPARAM second)
{
    switch (id) {
    case MSG_GET_PROPERTY:
        return HandleGetProperty(first, second);
    case MSG_SET_PROPERTY:
        return HandleSetProperty(second);
    case MSG_LEVEL_CHANGED:
        // first points to the new level as an int32; a null pointer is ignored and the message
        // always returns 0.
        if (auto* level = reinterpret_cast<const int32_t*>(first))
            SetLevel(*level);
        return 0;
    default:
        return 0;
    }
}

PropertyManager::PropertyManager(CModule& module, std::shared_ptr<BasePropertyProviderFactory> factory)
    : BasePropertyManager(std::move(factory), 0), m_module(module)
{
    // Only a provider that derives from BaseEventPropertyProvider reports its changes; any other
    // provider is used without the connection.
    m_provider.reset(m_factory ? m_factory->CreateModuleProvider() : nullptr);
    if (auto* events = dynamic_cast<BaseEventPropertyProvider*>(m_provider.get()))
        connect(events, &BaseEventPropertyProvider::PropertyChanged, this, &PropertyManager::OnPropertyChanged);
}

int PropertyManager::ReceiveMessage(int id, FX_WPARAM first, FX_LPARAM second)
{
    switch (id) {
    case MSG_GET_PROPERTY:
    // The main container request has the same request and reply layout, so it takes the
    // single-property path.
    case bus::MSG_GET_MAIN_PROPERTY_CONTAINER:
        return HandleGetProperty(first, second);
    case MSG_SET_PROPERTY:
        return HandleSetProperty(second);
    case MSG_SERIALIZE_PROPERTIES:
    case bus::MSG_SERIALIZE_MAIN_PROPERTIES:
        return SerializeProperties(first, second);
    case MSG_GET_PROPERTY_CONTAINER:
        return HandleGetContainer(first);
    case MSG_APPLY_PROPERTIES:
        return HandleSetContainer(first);
    default:
        return 0;
    }
}

// ---- properties files --------------------------------------------------------------------------

int PropertyManager::SerializeProperties(FX_WPARAM first, FX_LPARAM second)
{
    // first is the XmlNodeRef of the parent node and second the flags. With flags the section
    // comes from GetChild(name, 0); without them only an existing child is looked up, so a section
    // that is missing makes the read return 1.
    auto* node = reinterpret_cast<const XmlNodeRef*>(first);
    auto* flags = reinterpret_cast<const bus::SerializeFlags*>(second);
    if (!node)
        return 1;
    CXMLWorkData parent(m_module.GetOwnHandle(), node->document, node->node, m_module.GetCallback());
    const QByteArray name = m_module.GetModuleName().toLatin1();
    std::unique_ptr<CXMLWorkData> section(flags ? parent.GetChild(name.constData(), 0) : parent.FindFirstChild(name.constData()));
    if (!section)
        return 1;
    // Saving clears the section and writes one item per property, so properties dropped from the
    // container vanish from the file. Flags with save == 0 fall through to reading.
    if (flags && flags->save != 0) {
        section->Clear();
        if (m_provider) {
            for (const auto& [key, property] : m_provider->Container().Properties()) {
                std::unique_ptr<CXMLWorkData> item(section->GetChild("item", 1));
                if (item)
                    WritePropertyItem(property, *item);
            }
        }
        section->Save();
        return 0;
    }
    if (!m_provider)
        return 0;
    // Each item is read against the current container, so items whose group and id it lacks are
    // skipped, and only valid properties are applied through SetProperty.
    for (std::unique_ptr<CXMLWorkData> item(section->FindFirstChild("item")); item; item.reset(section->FindNextChild())) {
        const Property property = ReadPropertyItem(m_provider->Container(), item.get());
        if (property.IsValid())
            SetProperty(property);
    }
    return 0;
}

// An invalid property writes nothing. A double is written with 17 significant digits so it reads
// back bit for bit, for example 0.1 as 0.10000000000000001. Types outside the five get a "type"
// attribute but no "value", and the item is still saved.
bool PropertyManager::WritePropertyItem(const Property& property, CXMLWorkData& item)
{
    if (!property.IsValid())
        return false;
    item.SetAttribute("group", QString::number(property.GetGroup()));
    item.SetAttribute("id", QString::number(property.GetId()));
    const std::any& value = property.Value();
    item.SetAttribute("type", propertyTypeName(value));
    if (const int* v = std::any_cast<int>(&value))
        item.SetAttribute("value", QString::number(*v));
    else if (const double* v = std::any_cast<double>(&value))
        item.SetAttribute("value", QString::number(*v, 'g', 17));
    else if (const bool* v = std::any_cast<bool>(&value))
        item.SetAttribute("value", *v ? QStringLiteral("true") : QStringLiteral("false"));
    else if (const QString* v = std::any_cast<QString>(&value))
        item.SetAttribute("value", *v);
    else if (const std::string* v = std::any_cast<std::string>(&value))
        item.SetAttribute("value", QString::fromLocal8Bit(v->data(), qsizetype(v->size())));
    item.Save();
    return true;
}

// A missing or unparsable group or id becomes -1, which only passes if the container has that key.
// The type defaults to int. A bool accepts only "true" or "false" in any case, otherwise its value
// stays empty, and an int "abc" reads as 0. An unknown type yields a Property with an empty value.
Property PropertyManager::ReadPropertyItem(const PropertyContainer& container, const CXMLWorkData* item)
{
    if (!item)
        return Property::Invalid();
    bool ok = false;
    int group = item->GetAttribute("group").toInt(&ok);
    if (!ok)
        group = -1;
    int id = item->GetAttribute("id").toInt(&ok);
    if (!ok)
        id = -1;
    const QString type = item->GetAttribute("type", QString::fromLatin1(TYPE_INT));
    const QString text = item->GetAttribute("value", QString(""));
    if (!container.HasProperty(group, id))
        return Property::Invalid();
    std::any value;
    if (type == QLatin1String(TYPE_BOOL)) {
        if (text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
            value = true;
        else if (text.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
            value = false;
    } else if (type == QLatin1String(TYPE_INT)) {
        const int number = text.toInt(&ok);
        value = ok ? number : 0;
    } else if (type == QLatin1String(TYPE_DOUBLE)) {
        const double number = text.toDouble(&ok);
        value = ok ? number : 0.0;
    } else if (type == QLatin1String(TYPE_QSTRING)) {
        value = text;
    } else if (type == QLatin1String(TYPE_STD_STRING)) {
        const QByteArray bytes = text.toLocal8Bit();
        value = std::string(bytes.constData(), size_t(bytes.size()));
    }
    return Property(group, id, std::move(value));
}

// Returns the name unchanged when it can name one folder; it refuses an empty name, "." or "..",
// slashes, backslashes, control characters and DEL, as in "a/b". The reason is written only on
// refusal and only when why is given.
QString accountFolderName(const QString& account, QString* why)
{
    auto refuse = [why](const QString& reason) {
        if (why)
            *why = reason;
        return QString();
    };
    if (account.isEmpty())
        return refuse(QStringLiteral("the account name is empty"));
    if (account == QLatin1String(".") || account == QLatin1String(".."))
        return refuse(QStringLiteral("the account name \"%1\" is not a folder name").arg(account));
    for (const QChar c : account) {
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c.unicode() < 0x20 || c.unicode() == 0x7f)
            return refuse(QStringLiteral("the account name holds a character a folder name cannot have"));
    }
    return account;
}

QString accountsFolder(CModule& module)
{
    return CCoreModuleWrapper(module).GetFolderPath(FOLDER_ACCOUNTS);
}

// Empty when the account is refused or the core gives no accounts folder.
QString accountFolderPath(CModule& module, const QString& account)
{
    const QString folderName = accountFolderName(account);
    if (folderName.isEmpty())
        return QString();
    const QString accounts = accountsFolder(module);
    return accounts.isEmpty() ? QString() : accounts + QLatin1Char('/') + folderName;
}

QString getPropertiesFilePath(CModule& module, bool mainOnly, const QString& account)
{
    // The main file ignores the account, and its path is built even when the core returns an empty
    // folder.
    if (mainOnly)
        return CCoreModuleWrapper(module).GetFolderPath(FOLDER_MAIN_PROPERTIES) + QStringLiteral("/properties.rdd");
    const QString folder = accountFolderPath(module, account);
    return folder.isEmpty() ? QString() : folder + QStringLiteral("/properties.xml");
}

bool transferModuleProperties(CModule& module, bool mainOnly, bool save, const QString& account)
{
    QString path;
    if (mainOnly) {
        path = getPropertiesFilePath(module, true);
    } else {
        // This default reason is only reported when the account is empty; any other refusal
        // replaces it through accountFolderName.
        QString why = QStringLiteral("no account is logged in");
        const QString folder = account.isEmpty() ? QString() : accountFolderName(account, &why);
        if (folder.isEmpty()) {
            logLine(module, QStringLiteral("Module properties not %1: %2").arg(save ? QStringLiteral("saved") : QStringLiteral("read"), why));
            return false;
        }
        path = getPropertiesFilePath(module, false, account);
    }
    if (save) {
        // Made for the user alone with its missing folders.
        keepFileToOwner(path);
    }
    CCoreModuleWrapper core(module);
    const intptr_t document = core.OpenXmlDocument(path);
    // A document of 0 means the core could not open the path, and nothing is serialized.
    if (document == 0)
        return false;
    CXMLWorkData root(module.GetOwnHandle(), document, "File", module.GetCallback());
    XmlNodeRef node {document, root.Node()};
    // The first flag stays 0 and the second selects saving (1) or reading (0), matching the save
    // test in SerializeProperties.
    bus::SerializeFlags flags {0, save ? 1 : 0};
    // Main-only properties go to the main window alone; account properties are broadcast so every
    // module fills or reads its own section of the one document. The result is true whatever the
    // handlers return.
    if (mainOnly)
        CMainWindowModuleWrapper(module).SerializeProperties(&node, &flags);
    else
        core.Broadcast(MSG_SERIALIZE_PROPERTIES, reinterpret_cast<intptr_t>(&node), reinterpret_cast<intptr_t>(&flags));
    core.CloseXmlDocument(document);
    return true;
}

bool keepFolderToOwner(const QString& folder)
{
    if (folder.isEmpty())
        return false;
    // A folder of ours that others may enter is closed to them; one of another user is left, and
    // so is a link to a folder elsewhere, which is used as it is.
    bool isFolder = false;
    // Link yields whether the target is a folder; any existing entry that is not Missing yields
    // whether it is a folder; only Missing goes on to creation.
    switch (Common::closeToOthersReported(folder, &isFolder)) {
    case Common::OwnerMode::Link:
        return QFileInfo(folder).isDir();
    case Common::OwnerMode::Missing:
        break;
    default:
        return isFolder;
    }
    // Missing: its missing parents are made first, each for its owner alone.
    const QFileInfo info(folder);
    const QString parent = info.absolutePath();
    // The recursion ends at the filesystem root, whose absolute path is itself, and it fails as
    // soon as one parent cannot be made.
    if (parent != info.absoluteFilePath() && !QFileInfo(parent).isDir() && !keepFolderToOwner(parent))
        return false;
    // A folder that another process creates at the same moment makes mkdir fail, and the isDir
    // check still counts that as success.
    return ::mkdir(QFile::encodeName(folder).constData(), 0700) == 0 || QFileInfo(folder).isDir();
}

bool keepFileToOwner(const QString& path, const char* rootName)
{
    const QFileInfo info(path);
    // A directory or a symbolic link is refused, so the file that gets prepared is always a plain
    // path inside its folder.
    if (path.isEmpty() || info.isDir() || info.isSymLink())
        return false;
    if (!keepFolderToOwner(info.absolutePath()))
        return false;
    // A file of an older run open to others is closed to them: the core's save keeps the mode it
    // finds.
    switch (Common::closeToOthersReported(path)) {
    case Common::OwnerMode::Kept:
    case Common::OwnerMode::Tightened:
        return true;
    case Common::OwnerMode::Missing:
        break;
    default:
        return false;
    }
    // An empty document the core fills in: the file is its owner's from its first byte.
    const QByteArray root = rootName && *rootName ? QByteArray(rootName) : QByteArrayLiteral("File");
    // The empty document is written atomically and owner-only, so the file never exists with wider
    // permissions.
    return Common::writeFileAtomically(path, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<" + root + "/>\n", nullptr,
                                       Common::FileAccess::OwnerOnly);
}

bool keepFileToOwner(const QString& path)
{
    return keepFileToOwner(path, "File");
}

} // namespace levels

// The typed getters of the module base live with the classes they return.
std::shared_ptr<levels::LevelsManager> CModule::GetLevelsManager() const
{
    // The cast yields empty when the service is missing or is of another type; the two getters
    // below work the same way.
    return std::dynamic_pointer_cast<levels::LevelsManager>(FindService(SERVICE_LEVELS));
}

std::shared_ptr<levels::MainPropertyManager> CModule::GetMainPropertyManager() const
{
    return std::dynamic_pointer_cast<levels::MainPropertyManager>(FindService(SERVICE_MAIN_PROPERTIES));
}

std::shared_ptr<levels::PropertyManager> CModule::GetPropertyManager() const
{
    return std::dynamic_pointer_cast<levels::PropertyManager>(FindService(SERVICE_PROPERTIES));
}
