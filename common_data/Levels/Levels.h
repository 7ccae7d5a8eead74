// Level and module properties of a module.
//
// Each module keeps two sets of typed properties addressed by (group, id): level properties
// (service 0, rebuilt for every trader level) and module properties (service 1, the user's own
// settings, kept per trading account in "properties.xml"). Brisolt adds its main-module properties
// (service 2, "properties.rdd"). Which properties exist and their defaults come from the module's
// provider factory.
//
// The container address that 3223 answers stays valid until the next 3588, which rebuilds the
// module properties service (3225 copies into the same container).
#pragma once

#include "common_data/Levels/Property.h"
#include "common_data/Module.h"

#include <QObject>

#include <memory>

class CModule;
class CXMLWorkData;

namespace levels {

class BasePropertyProvider {
public:
    virtual ~BasePropertyProvider() = default;

    Property GetProperty(int group, int id) const { return m_container.GetProperty(group, id); }
    void SetProperty(const Property& property)
    {
        m_container.SetProperty(property);
        OnPropertyChanged(property.GetGroup(), property.GetId());
    }
    void SetProperties(const PropertyContainer& container) { m_container = container; }
    PropertyContainer& Container() { return m_container; }
    const PropertyContainer& Container() const { return m_container; }

protected:
    virtual void OnPropertyChanged(int group, int id) {}

private:
    PropertyContainer m_container;
};

// A provider that announces every change with PropertyChanged(group, id).
class BaseEventPropertyProvider : public QObject, public BasePropertyProvider {
    Q_OBJECT
signals:
    void PropertyChanged(int group, int id);

protected:
    void OnPropertyChanged(int group, int id) override { emit PropertyChanged(group, id); }
};

class BasePropertyProviderFactory {
public:
    virtual ~BasePropertyProviderFactory() = default;
    // The level properties of a trader level (1 to 5); the caller owns the provider.
    virtual BasePropertyProvider* CreateLevelProvider(int level) = 0;
    // The module properties with their defaults; the caller owns the provider.
    virtual BasePropertyProvider* CreateModuleProvider() = 0;
};

class BasePropertyManager {
public:
    BasePropertyManager(std::shared_ptr<BasePropertyProviderFactory> factory, int kind)
        : m_factory(std::move(factory)), m_kind(kind) {}
    virtual ~BasePropertyManager() = default;

    // Without a provider every read answers the invalid property and writes do nothing.
    Property GetProperty(int group, int id) const
    {
        return m_provider ? m_provider->GetProperty(group, id) : Property::Invalid();
    }
    void SetProperty(const Property& property)
    {
        if (m_provider)
            m_provider->SetProperty(property);
    }
    BasePropertyProvider* GetProvider() const { return m_provider.get(); }
    int Kind() const { return m_kind; }

    // 3210 to another module: its boolean property of this manager's kind.
    bool GetModuleBoolProperty(CModule& module, intptr_t moduleHandle, int group, int id, bool defaultValue);

protected:
    int HandleGetProperty(FX_WPARAM first, FX_LPARAM second);
    int HandleSetProperty(FX_LPARAM second);
    int HandleGetContainer(FX_WPARAM first);
    int HandleSetContainer(FX_WPARAM first);

    std::shared_ptr<BasePropertyProviderFactory> m_factory;
    std::unique_ptr<BasePropertyProvider> m_provider;
    int m_kind;
};

// Service 0: the trader level and its properties.
class LevelsManager : public QObject, public BaseModuleProvider, public BasePropertyManager {
    Q_OBJECT
public:
    LevelsManager(std::shared_ptr<BasePropertyProviderFactory> factory, int initialLevel = 1);

    // Rebuilds the provider for the level and emits LevelChanged(old, new), also for the same level.
    void SetLevel(int level);
    int GetLevel() const { return m_level; }

    int ReceiveMessage(int id, FX_WPARAM first, FX_LPARAM second) override;

signals:
    void LevelChanged(int oldLevel, int newLevel);

private:
    int m_level = 1;
};

// Service 1 (and, built with the main module's factory, service 2): the module's own properties.
class PropertyManager : public QObject, public BaseModuleProvider, public BasePropertyManager {
    Q_OBJECT
public:
    // The module gives its name to the properties file section.
    PropertyManager(CModule& module, std::shared_ptr<BasePropertyProviderFactory> factory);

    PropertyContainer* GetModuleProperties() const { return m_provider ? &m_provider->Container() : nullptr; }
    int ReceiveMessage(int id, FX_WPARAM first, FX_LPARAM second) override;

    // 3222 / 3589: store the properties into, or read them from, the module's section.
    int SerializeProperties(FX_WPARAM first, FX_LPARAM second);
    // Writes one property into an "item" element; false (nothing written) for an invalid property.
    static bool WritePropertyItem(const Property& property, CXMLWorkData& item);
    // The property an "item" element holds, or the invalid property when the container has no such pair.
    static Property ReadPropertyItem(const PropertyContainer& container, const CXMLWorkData* item);

signals:
    void PropertyChanged(int group, int id);

public slots:
    void OnPropertyChanged(int group, int id) { emit PropertyChanged(group, id); }

private:
    CModule& m_module;
};

// Service 2 of the main module: the same behaviour over the main module's own factory.
class MainPropertyManager : public PropertyManager {
public:
    using PropertyManager::PropertyManager;
};

// The spelling of the property types in "properties.xml".
QString propertyTypeName(const std::any& value);

// The folder name of an account: non-empty, no "/", "\", NUL or control character, not "." or
// "..". Empty when the name is not fit (why is set to the reason).
QString accountFolderName(const QString& account, QString* why = nullptr);
// Folder 161, the root of the per-account folders; empty when the core names none.
QString accountsFolder(CModule& module);
// The folder of an account inside folder 161 (not created); empty when the core names no root or
// the account's name is not a folder name.
QString accountFolderPath(CModule& module, const QString& account);

// Files of account data are their owner's alone (0600): a missing file is created so (as an empty
// "File" document), an existing one loses the group and other bits. False when that failed.
bool keepFileToOwner(const QString& path);

// "properties.rdd" in folder 150 (main only), else "properties.xml" in the folder of the given
// account (the logged-in one) inside folder 161; empty when no account is given or its name is
// not a folder name.
QString getPropertiesFilePath(CModule& module, bool mainOnly, const QString& account = QString());
// Opens the file through the core (3163), lets every module (3083 of 3222) or the main window
// (3589) read or write its section, saves and closes (3164). The per-account file is the given
// account's: without an account no per-account file is opened, read or written. A file written
// for the first time is created readable by its owner only (it holds account data), and an older
// one open to others is closed to them before the save. False when no file was opened.
bool transferModuleProperties(CModule& module, bool mainOnly, bool save, const QString& account = QString());
inline bool loadModuleProperties(CModule& module, bool mainOnly, const QString& account = QString())
{
    return transferModuleProperties(module, mainOnly, false, account);
}
inline bool saveModuleProperties(CModule& module, bool mainOnly, const QString& account = QString())
{
    return transferModuleProperties(module, mainOnly, true, account);
}

} // namespace levels
