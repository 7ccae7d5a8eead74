// Small state documents kept for other modules: {folder 161}/{module name}/state.rdd, top element
// "ModuleState", below it the child a request names and the path elements below that. 7523 opens
// (and creates) an element, 7524 only finds it; documents stay open until the module stops.
#pragma once

#include "common_data/ModuleInterface.h"
#include "quorvex/QuorvexMessages.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <map>
#include <memory>

class CXMLWorkData;

namespace MessageStorageModule {

class StateStorageManager {
public:
    // accountsFolder gives the path of folder 161 (read at each opening); the documents are
    // opened through the core's bus callback.
    StateStorageManager(std::function<QString()> accountsFolder, ModuleCallback callback, intptr_t coreHandle);
    // Saves every "ModuleState" element and closes its document.
    ~StateStorageManager();

    int OpenNode(Quorvex::StateNodeRequest* request) { return Node(request, true); }
    int FindNode(Quorvex::StateNodeRequest* request) { return Node(request, false); }

    // Trimmed, backslashes as "/", split at "/", empty pieces dropped.
    static QStringList SplitPath(const QString& path);

    size_t OpenDocuments() const { return m_entries.size(); }

private:
    struct Entry {
        QString moduleName;
        std::shared_ptr<CXMLWorkData> root;
        intptr_t document = 0;
    };

    int Node(Quorvex::StateNodeRequest* request, bool create);
    Entry* FindDocument(const QString& moduleName);

    std::function<QString()> m_accountsFolder;
    ModuleCallback m_callback;
    intptr_t m_core;
    std::map<QString, Entry> m_entries;
};

} // namespace MessageStorageModule
