// User directory managers: prepare a user's private copy of the installation's desktops and
// settings files where the program is installed into a shared, read-only place. The Unix variant
// creates the hidden folder ".Velmora" (with "desktops" and "etc") in the base folder and copies
// the installation's files from prefix + "/share/apps/Velmora/desktops" and ".../etc" once; the
// Windows and macOS variants do nothing. Start-up runs the manager of its system once.
//
// Copies are made once: a file already present in the hidden folder (perhaps changed by the
// user) is never overwritten by a later start.
#pragma once

#include <QString>
#include <QStringList>

#include <memory>

namespace Core {

class CUserDirectoryManager {
public:
    CUserDirectoryManager(const QString& prefixFolder, const QString& baseFolder);
    virtual ~CUserDirectoryManager() = default;
    // Prepares the user's folder; true when files were copied.
    virtual bool Run() = 0;

    const QString& PrefixFolder() const { return m_prefixFolder; }
    const QString& BaseFolder() const { return m_baseFolder; }
    const QString& HiddenFolder() const { return m_hiddenFolder; }
    const QString& HiddenDesktopsFolder() const { return m_hiddenDesktopsFolder; }
    const QString& HiddenSettingsFolder() const { return m_hiddenSettingsFolder; }

private:
    QString m_prefixFolder;
    QString m_baseFolder;
    QString m_hiddenFolder;
    QString m_hiddenDesktopsFolder;
    QString m_hiddenSettingsFolder;
};

class CWindowsUserDirectoryManager : public CUserDirectoryManager {
public:
    using CUserDirectoryManager::CUserDirectoryManager;
    bool Run() override { return false; }
};

class CMacUserDirectoryManager : public CUserDirectoryManager {
public:
    using CUserDirectoryManager::CUserDirectoryManager;
    bool Run() override { return false; }
};

class CUnixUserDirectoryManager : public CUserDirectoryManager {
public:
    using CUserDirectoryManager::CUserDirectoryManager;
    bool Run() override;

    // True when the hidden settings folder holds "transport.cfg".
    bool IsPrepared() const;
    // Creates the relative path below the folder with every missing level; true when it exists.
    static bool MakePath(const QString& folder, const QString& relativePath);
    // Copies each qualifying file of the source folder (no recursion) that the destination does
    // not hold yet. With both lists empty every file qualifies; otherwise a file whose suffix
    // (after its last dot) is in suffixes or whose name is in names (exact, case-sensitive).
    static void CopyFiles(const QString& source, const QString& destination, const QStringList& suffixes,
                          const QStringList& names);
    // Reads the source in chunks of at most 100,000 bytes and writes it with the atomic-write
    // helper; false (destination unchanged) when reading or any write fails.
    static bool CopyFile(const QString& source, const QString& destination);
    // CopyFile unless the destination exists already.
    static bool CopyFileOnce(const QString& source, const QString& destination);
};

// The variant of the system the program is built for.
std::shared_ptr<CUserDirectoryManager> createUserDirectoryManager(const QString& prefixFolder, const QString& baseFolder);

} // namespace Core
