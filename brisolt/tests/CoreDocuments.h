// A real core's folders and XML document service in a temporary folder, reached through the fake
// bus: the account documents the desktop, tips and highlight tests load and save go through it.
#pragma once

#include "FakeBus.h"
#include "common_data/CoreMessages.h"
#include "terminal/core/Core.h"
#include "terminal/docs/CoreServices.h"

#include <QFile>
#include <QTemporaryDir>

#include <memory>

// One user folder per user ("MultiUsers") below the temporary folder; the bus's document messages
// go to the core. False when the users file cannot be written.
inline bool startCoreDocuments(const QTemporaryDir& tmp, std::unique_ptr<CCore>& core,
                               std::shared_ptr<CoreDocumentServices>& services, FakeBus& bus)
{
    core = std::make_unique<CCore>();
    QFile users(tmp.filePath(QStringLiteral("users.cfg")));
    if (!users.open(QIODevice::WriteOnly) || users.write("[USERS]\nMultiUsers = 1\n") < 0)
        return false;
    users.close();
    core->Folders().SetStartFolders(tmp.path(), tmp.path(), tmp.path());
    core->InitFolders();
    services = installDocumentServices(*core);
    CCore* owner = core.get();
    for (int id = MSG_OPEN_XML_DOCUMENT; id <= MSG_XML_COPY_AND_FREE; ++id)
        bus.core[id] = [owner, id](intptr_t first, intptr_t second) {
            return coreModuleCallback(owner->Handle(), id, first, second);
        };
    return true;
}
