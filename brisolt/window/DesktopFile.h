// DesktopFile: opens one desktop document through the core's XML service, hands out its root
// element and writes it back on Close. Users call Close themselves; it is not called on
// destruction.
//   "maindesktop.xml", root "StateWindow": the main window's geometry ("Position").
//   "userdesktop.xml", root "MainWindow": an account's desktop.
#pragma once

#include <QString>

#include <cstdint>
#include <memory>

class CModule;
class CXMLWorkData;

class DesktopFile {
public:
    explicit DesktopFile(CModule& module);
    ~DesktopFile();
    DesktopFile(const DesktopFile&) = delete;
    DesktopFile& operator=(const DesktopFile&) = delete;

    void OpenUserDesktop(const QString& folder) { Open(folder, "MainWindow", QStringLiteral("userdesktop.xml")); }
    void OpenMainDesktop(const QString& folder) { Open(folder, "StateWindow", QStringLiteral("maindesktop.xml")); }
    // Closes what is open, then opens folder + "/" + fileName. A path the open record cannot
    // hold (over 254 UTF-16 units) is refused: nothing is open afterwards.
    void Open(const QString& folder, const char* rootName, const QString& fileName);
    bool IsOpen() const { return m_document != 0; }
    CXMLWorkData* Root() const { return m_root.get(); }
    // Writes the root back and closes the document (which the core saves).
    void Close();

    static constexpr int kMaxPathUnits = 254;

private:
    CModule& m_module;
    intptr_t m_document = 0;
    std::unique_ptr<CXMLWorkData> m_root;
};
