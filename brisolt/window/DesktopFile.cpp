/*
 * Opens one desktop document through the core module's XML service, wraps its root element in a
 * CXMLWorkData and, on Close, saves that root before the core closes the document. A document
 * handle of 0 means nothing is open, and Open always closes the previous document first.
 */
#include "brisolt/window/DesktopFile.h"

#include "common_data/Levels/Levels.h"
#include "common_data/Levels/OwnerOnly.h"
#include "common_data/Module.h"
#include "common_data/ModuleWrappers.h"
#include "common_data/workdata/XMLWorkData.h"

#include <exception>

DesktopFile::DesktopFile(CModule& module)
    : m_module(module)
{
}

DesktopFile::~DesktopFile() = default;

void DesktopFile::Open(const QString& folder, const char* rootName, const QString& fileName)
{
    Close();
    const QString path = folder + QLatin1Char('/') + fileName;
    // An empty folder would give a path at the filesystem root. A path that is too long leaves the
    // file closed, since Close has already run.
    if (folder.isEmpty() || path.size() > kMaxPathUnits)
        return;
    // Desktops are account data: the file and its folder are the user's alone, older ones too.
    levels::keepFileToOwner(path, rootName);
    try {
        m_document = CCoreModuleWrapper(m_module).OpenXmlDocument(path);
        if (m_document != 0)
            m_root = std::make_unique<CXMLWorkData>(m_module.GetOwnHandle(), m_document, rootName, m_module.GetCallback());
    } catch (const std::exception&) {
        // A throw from the open or the root's construction drops whatever was made, through Close.
        Close();
    }
}

void DesktopFile::Close()
{
    if (m_document != 0) {
        if (m_root)
            m_root->Save();
        CCoreModuleWrapper(m_module).CloseXmlDocument(m_document);
    }
    m_root.reset();
    m_document = 0;
}
