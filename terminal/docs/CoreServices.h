// The core's document services on the bus: XML documents (3163 to 3173, 3177, 3178), per-file
// keys (3179 to 3183), undo (3136 to 3150), module information (3003, 3075) and the small
// services (3085, 3127, 3187, 3195, 3198 to 3206, 3220). installDocumentServices registers every
// handler with the core; the services live as long as the core's handlers.
#pragma once

#include "terminal/core/ConfigList.h"
#include "terminal/docs/DocumentStore.h"
#include "terminal/docs/UndoSystem.h"

#include <QString>
#include <QUrl>

#include <functional>
#include <memory>

class CCore;

// The page 3127 opens for a topic under the help folder; an empty URL opens nothing. A topic
// with a scheme opens only as an http, https or mailto link; a topic that is absolute or climbs
// out of the folder ("..") opens nothing.
QUrl helpPageFor(const QString& helpFolder, const QString& topic);

// The core's own information block (slot 0 of 3003) is fillCoreModuleInfo of ConfigList.h.

class CoreDocumentServices : private UndoHost, public std::enable_shared_from_this<CoreDocumentServices> {
public:
    explicit CoreDocumentServices(CCore& core);
    ~CoreDocumentServices() override;

    docs::DocumentStore& Documents() { return m_documents; }
    CUndoSystem& Undo() { return m_undo; }

    // The folder of an identifier as the core answers 3128.
    QString Folder(int id) const;
    // The folder of the per-file key list: the main window's user data folder when it has one,
    // else the configurations folder.
    QString KeyListFolder();

    // Registers every handler with the core (the object must be held by a shared pointer).
    void Install();

    // 3127: opens the help page of a topic (a zero-terminated UTF-16 text; null: the index).
    int OpenHelp(const char16_t* topic);

private:
    int Send(intptr_t target, int id, intptr_t first, intptr_t second) override;
    intptr_t MainWindow() const override;
    intptr_t Identity() const override;
    intptr_t EventHandle(const char* name) override;
    void Fire(intptr_t eventHandle, FXEvent* record) override;
    void LogError(const QString& text) override;

    int OpenDocument(XmlOpenRequest* request, int mode);
    int ModuleInfos(ModuleInfoBuffer* buffer);
    int FileVersion(const intptr_t* pathWord, FileVersionNumbers* numbers);

    CCore& m_core;
    docs::DocumentStore m_documents;
    CUndoSystem m_undo;
};

// Registers the document services with the core and returns them (the core's handlers keep them
// alive until the core is destroyed).
std::shared_ptr<CoreDocumentServices> installDocumentServices(CCore& core);
// The services installed on that core, or null.
CoreDocumentServices* documentServicesOf(const CCore* core);
