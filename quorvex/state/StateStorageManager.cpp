/*
 * Serves requests 7523 and 7524 by turning a module name, a child name and a path into a document
 * handle and a node handle in the request. Node cleans the module name and asks FindDocument for
 * that module's document. FindDocument opens each document once through the bus callback and
 * caches it by name. Node then finds elements, or with create makes them, below the "ModuleState"
 * root, one path piece at a time. The destructor saves every cached root and closes its document.
 */
#include "quorvex/state/StateStorageManager.h"

#include "common_data/CoreDataMessages.h"
#include "common_data/Levels/Levels.h"
#include "common_data/Levels/OwnerOnly.h"
#include "common_data/SharedHelpers.h"
#include "common_data/Utf8Field.h"
#include "common_data/workdata/XMLWorkData.h"

#include <QDir>

namespace MessageStorageModule {

namespace {
constexpr const char* ROOT = "ModuleState";
// The document path travels in a 255-unit field with its terminator.
constexpr qsizetype MAX_PATH_UNITS = 254;
} // namespace

// Only keeps its arguments; no document is opened until the first request names a module.
StateStorageManager::StateStorageManager(std::function<QString()> accountsFolder, ModuleCallback callback,
                                         intptr_t coreHandle)
    : m_accountsFolder(std::move(accountsFolder)), m_callback(callback), m_core(coreHandle)
{
}

StateStorageManager::~StateStorageManager()
{
    // Each root is saved before its document is closed. Without a callback the roots are still
    // saved, but no close message can be sent.
    for (auto& [name, entry] : m_entries) {
        if (entry.root)
            entry.root->Save();
        if (m_callback)
            m_callback(m_core, MSG_CLOSE_XML_DOCUMENT, entry.document, 0);
    }
    m_entries.clear();
}

// Example: " a\\b//c " is trimmed to "a\\b//c", becomes "a/b//c" and splits into "a", "b", "c"; an
// empty or all-blank path gives no pieces, so Node stops at the child.
QStringList StateStorageManager::SplitPath(const QString& path)
{
    QString text = path.trimmed();
    text.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return text.split(QLatin1Char('/'), Qt::SkipEmptyParts);
}

StateStorageManager::Entry* StateStorageManager::FindDocument(const QString& moduleName)
{
    // A cached document is returned as is. The pointer stays good because std::map nodes do not
    // move when other modules are inserted.
    const auto found = m_entries.find(moduleName);
    if (found != m_entries.end())
        return &found->second;
    // With no callback or no folder source nothing can be opened, and nothing is cached, so every
    // request for the module fails.
    if (!m_callback || !m_accountsFolder)
        return nullptr;
    const QString base = m_accountsFolder();
    if (base.isEmpty())
        return nullptr;
    const QString folder = base + QLatin1Char('/') + moduleName;
    // When the owner-only folder cannot be had, the module gets no document.
    if (!levels::keepFolderToOwner(folder))
        return nullptr;
    const QString path = QDir(folder).absolutePath() + QStringLiteral("/state.rdd");
    // 254 UTF-16 units, the size of open.path less its terminator, as copyQStringToUtf16Bounded is
    // given std::size(open.path).
    if (path.size() > MAX_PATH_UNITS)
        return nullptr; // the core would get a cut path
    // What modules keep here is the user's alone: a new document is created 0600, an older one
    // open to others is tightened.
    levels::keepFileToOwner(path, ROOT);
    XmlOpenRequest open {};
    copyQStringToUtf16Bounded(open.path, std::size(open.path), path);
    m_callback(m_core, MSG_OPEN_XML_DOCUMENT, reinterpret_cast<intptr_t>(&open), 0);
    const intptr_t document = open.document; // a packed field: copied before it is passed on
    // A zero handle means the core opened nothing; the module is not cached, so its next request
    // tries again.
    if (!document)
        return nullptr;
    auto root = std::make_shared<CXMLWorkData>(m_core, document, ROOT, m_callback);
    // No root element: the document just opened is closed at once and not cached, so no handle
    // stays open without an entry.
    if (!root->Node()) {
        m_callback(m_core, MSG_CLOSE_XML_DOCUMENT, document, 0);
        return nullptr;
    }
    // Only a document whose root was found reaches the cache.
    Entry& entry = m_entries[moduleName];
    entry = Entry {moduleName, root, document};
    return &entry;
}

int StateStorageManager::Node(Quorvex::StateNodeRequest* request, bool create)
{
    // Returns 0 with both handles filled, 1 for a null request, an empty cleaned name or child, no
    // document, or any element that is missing when create is false.
    if (!request)
        return 1;
    // The module name becomes a folder: only a plain name does.
    const QString moduleName =
        levels::accountFolderName(Common::utf8Field(request->moduleName, sizeof(request->moduleName)));
    // The child field is raw bytes, cut at its first NUL or at the field's size, so a field
    // without a terminator is still read safely.
    const QByteArray child(request->child, qsizetype(strnlen(request->child, sizeof(request->child))));
    const QString path = Common::utf8Field(request->path, sizeof(request->path));
    if (moduleName.isEmpty() || child.isEmpty())
        return 1;
    Entry* entry = FindDocument(moduleName);
    if (!entry)
        return 1;
    // Each step loads the parent's children before looking among them.
    entry->root->Load();
    std::unique_ptr<CXMLWorkData> node(entry->root->FindFirstChild(child.constData()));
    if (!node && create)
        node.reset(entry->root->GetChild(child.constData(), 0));
    if (!node)
        return 1;
    node->Load();
    // Example: child "Main" with path "a/b" walks Main, then a, then b. Each step replaces node,
    // and the unique_ptr frees the wrapper it held. A missing piece returns 1, but with create the
    // elements made before it remain.
    for (const QString& piece : SplitPath(path)) {
        const QByteArray name = piece.toUtf8();
        std::unique_ptr<CXMLWorkData> next(node->FindFirstChild(name.constData()));
        if (!next && create)
            next.reset(node->GetChild(name.constData(), 0));
        if (!next)
            return 1;
        next->Load();
        node = std::move(next);
    }
    // The handles are those of the last element reached: the child itself when the path has no
    // pieces.
    request->document = node->Document();
    request->node = node->Node();
    return 0;
}

} // namespace MessageStorageModule
