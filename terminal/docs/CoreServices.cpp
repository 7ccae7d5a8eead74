/*
 * Puts the core's document, per-file key, undo, module-information, help and small services on its
 * message bus. The object must be made with make_shared and then given Install, because Install
 * calls shared_from_this and every handler it registers holds that shared pointer. This keeps the
 * store and undo system alive as long as the core keeps the handlers. A map from each core to its
 * services lets documentServicesOf find them. The configuration list reaches the document store
 * only through weak references, so it never keeps the services alive.
 */
#include "terminal/docs/CoreServices.h"

#include "common_data/SharedHelpers.h"
#include "common_data/platform/Links.h"
#include "terminal/core/Core.h"
#include "terminal/data/FxCoreData.h"
#include "terminal/xml/FileKeyList.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibrary>
#include <QStyle>
#include <QStyleFactory>

#include <algorithm>
#include <cstring>
#include <map>
#include <new>

namespace {

// Longest path text read from a module's record.
constexpr int kMaxPathUnits = 32768;

// A function-local static map, so it is built on first use and needs no set-up order with other
// globals.
std::map<const CCore*, CoreDocumentServices*>& servicesByCore()
{
    static std::map<const CCore*, CoreDocumentServices*> map;
    return map;
}

// The address is read as a UTF-16 text of at most kMaxPathUnits units.
QString pathText(intptr_t address)
{
    return docs::boundedUtf16(reinterpret_cast<const char16_t*>(address), kMaxPathUnits);
}

} // namespace

QUrl helpPageFor(const QString& helpFolder, const QString& topic)
{
    const QString index = helpFolder + QStringLiteral("/index.htm");
    if (topic.isEmpty())
        return QUrl::fromLocalFile(index);
    const QUrl asUrl(topic, QUrl::StrictMode);
    // Only a topic that parses strictly and carries a scheme is treated as a link; other schemes
    // are refused rather than opened as files.
    if (asUrl.isValid() && !asUrl.scheme().isEmpty()) {
        const QString scheme = asUrl.scheme().toLower();
        if (scheme == QLatin1String("http") || scheme == QLatin1String("https") || scheme == QLatin1String("mailto"))
            return asUrl;
        return QUrl();
    }
    // Any colon left after the URL test ends the lookup, so nothing like "C:x" or an unparsed
    // scheme reaches the file system.
    if (topic.contains(QLatin1Char(':')))
        return QUrl(); // a scheme Qt would not parse, or a drive letter
    // A leading backslash is refused as well as absolute paths, so only paths under the help
    // folder go on.
    if (QDir::isAbsolutePath(topic) || topic.startsWith(QLatin1Char('\\')))
        return QUrl();
    // Backslashes become slashes before the split, so "..\x" is caught by the ".." test just as
    // "../x" is.
    QString relative = topic;
    relative.replace(QLatin1Char('\\'), QLatin1Char('/'));
    for (const QString& part : relative.split(QLatin1Char('/')))
        if (part == QLatin1String(".."))
            return QUrl();
    const QString page = helpFolder + QLatin1Char('/') + relative;
    if (QFileInfo(page).isFile())
        return QUrl::fromLocalFile(page);
    // A safe topic whose page does not exist falls back to the index rather than opening nothing.
    return QUrl::fromLocalFile(index);
}


// ---- CoreDocumentServices ------------------------------------------------------------------------

CoreDocumentServices::CoreDocumentServices(CCore& core) : m_core(core), m_undo(*this, m_documents)
{
    // A later services object for the same core replaces this entry; the destructor only erases an
    // entry that still points here.
    servicesByCore()[&core] = this;
    // Save failures reported by the store go to the core's error log with the same level as every
    // other LogError here.
    m_documents.SetErrorSink([this](const QString& text) { LogError(text); });
}

CoreDocumentServices::~CoreDocumentServices()
{
    auto& map = servicesByCore();
    // Checking it->second keeps a replaced entry from being erased by the older object's
    // destructor.
    if (auto it = map.find(&m_core); it != map.end() && it->second == this)
        map.erase(it);
}

int CoreDocumentServices::Send(intptr_t target, int id, intptr_t first, intptr_t second)
{
    return m_core.SendMessage(target, id, first, second);
}

intptr_t CoreDocumentServices::MainWindow() const
{
    return m_core.MainWindowComponent();
}

intptr_t CoreDocumentServices::Identity() const
{
    return m_core.Handle();
}

// The name is copied into the fixed field with copyCString, bounded by that field, and the core
// fills in the handle; an unknown name gives whatever handle the core leaves, starting from the
// zeroed record.
intptr_t CoreDocumentServices::EventHandle(const char* name)
{
    EventHandleRecord record {};
    copyCString(record.name, sizeof(record.name), name);
    m_core.GetEventHandle(&record);
    return record.handle;
}

void CoreDocumentServices::Fire(intptr_t eventHandle, FXEvent* record)
{
    m_core.FireEvent(eventHandle, record);
}

void CoreDocumentServices::LogError(const QString& text)
{
    m_core.LogError(text, 1, 5);
}

QString CoreDocumentServices::Folder(int id) const
{
    // The request is zeroed first, so a path the core never writes reads back as an empty text;
    // the answer is read no further than the path array.
    auto request = std::make_unique<FolderRequest>();
    std::memset(request.get(), 0, sizeof(FolderRequest));
    request->folderId = id;
    m_core.DeliverMessage(m_core.Handle(), MSG_GET_FOLDER, reinterpret_cast<intptr_t>(request.get()), 0);
    return docs::boundedUtf16(request->path, int(std::size(request->path)));
}

// The main window is asked only when it exists; it must answer 1, and the folder it gives must be
// non-empty and absolute, or the core's folder 50 is used.
QString CoreDocumentServices::KeyListFolder()
{
    const intptr_t mainWindow = m_core.MainWindowComponent();
    if (mainWindow) {
        UserDataFolderAnswer answer {0};
        m_core.SendMessage(mainWindow, MSG_HAS_USER_DATA_FOLDER, reinterpret_cast<intptr_t>(&answer), 0);
        if (answer.answer == 1) {
            // The buffer is sized in UTF-16 units from USER_DATA_FOLDER_BUFFER_BYTES and zeroed,
            // so an unwritten answer reads as empty.
            std::vector<char16_t> buffer(USER_DATA_FOLDER_BUFFER_BYTES / sizeof(char16_t), 0);
            m_core.SendMessage(mainWindow, MSG_GET_USER_DATA_FOLDER, reinterpret_cast<intptr_t>(buffer.data()), 0);
            const QString folder = docs::boundedUtf16(buffer.data(), int(buffer.size()));
            if (!folder.isEmpty() && QDir::isAbsolutePath(folder))
                return QDir::cleanPath(folder);
        }
    }
    return Folder(50);
}

int CoreDocumentServices::OpenDocument(XmlOpenRequest* request, int mode)
{
    if (!request)
        return 1;
    // The path is read no further than the request's path array, and request->document is always
    // written, with 0 when the store could not open the file.
    const QString path = docs::boundedUtf16(request->path, int(std::size(request->path)));
    request->document = m_documents.Open(path, mode);
    return request->document ? 0 : 1;
}

int CoreDocumentServices::OpenHelp(const char16_t* topic)
{
    // A null topic becomes an empty text, which helpPageFor turns into the index page.
    const QString topicText = topic ? docs::boundedUtf16(topic, kMaxPathUnits) : QString();
    const QUrl page = helpPageFor(Folder(9), topicText);
    // A refused topic opens nothing, and the answer is 0 in every case.
    if (page.isEmpty())
        return 0;
    // Through the shared link helper: a page no program opens is shown to the user in a box.
    Common::openAddress(page);
    return 0;
}

int CoreDocumentServices::ModuleInfos(ModuleInfoBuffer* buffer)
{
    // Returns 1 for a missing buffer or array or a count below 1; otherwise the core fills slot 0
    // and modules fill the slots after it.
    if (!buffer || !buffer->infos || buffer->count <= 0)
        return 1;
    ModuleInfo* infos = buffer->infos;
    const int capacity = buffer->count;
    fillCoreModuleInfo(&infos[0]);
    // Never past the caller's array, even when a module was loaded after it was sized.
    ModuleList& modules = m_core.Modules();
    // Example: with a capacity of 3 and five loaded modules, slot 0 gets the core and slots 1 and
    // 2 get modules 0 and 1; the rest are left out.
    for (int i = 0; i < modules.Count() && i + 1 < capacity; ++i)
        std::memcpy(&infos[i + 1], modules.At(i)->Info(), sizeof(ModuleInfo));
    return 0;
}


// pathWord points to a word that holds the address of a UTF-16 path; a null pointer, a zero word
// or no output gives 1.
int CoreDocumentServices::FileVersion(const intptr_t* pathWord, FileVersionNumbers* numbers)
{
    if (!pathWord || !*pathWord || !numbers)
        return 1;
    int major = 0, middle = 0, minor = 0, build = 0;
    // On failure the numbers are left as they were; they are written only after readFileVersion
    // succeeds.
    if (!readFileVersion(pathText(*pathWord), &major, &middle, &minor, &build, &m_core.Modules()))
        return 1;
    numbers->major = major;
    numbers->middle = middle;
    numbers->minor = minor;
    numbers->build = build;
    return 0;
}


void CoreDocumentServices::Install()
{
    CCore& core = m_core;
    // Every handler keeps the services alive; the core drops them when it is destroyed.
    std::shared_ptr<CoreDocumentServices> self = shared_from_this();
    // Each registered handler is wrapped in a closure that also holds self, so the this, store and
    // undo references captured below stay valid for as long as the core keeps any handler.
    auto on = [&core, self](int id, CCore::ServiceHandler handler) {
        core.SetServiceHandler(id, [self, handler = std::move(handler)](intptr_t first, intptr_t second) {
            return handler(first, second);
        });
    };
    docs::DocumentStore& store = m_documents;
    CUndoSystem& undo = m_undo;

    // The configuration files are documents of this store, opened by full path.
    std::weak_ptr<CoreDocumentServices> weak = self;
    // The four callbacks open, name, close and release configuration documents in this store; once
    // the services are gone, open gives 0, the name is empty, and close and release do nothing.
    core.Configurations().SetDocuments(
        [weak](const QString& path) -> intptr_t {
            auto services = weak.lock();
            return services ? services->m_documents.Open(path, 0) : 0;
        },
        [weak](intptr_t document) {
            auto services = weak.lock();
            const xml::Document* doc = services ? services->m_documents.Find(document) : nullptr;
            // The name is that of the root element; a document with no root gives an empty name.
            return doc && doc->Root() ? doc->Root()->Name() : QString();
        },
        [weak](intptr_t document) {
            if (auto services = weak.lock())
                services->m_documents.Close(document);
        },
        [weak](intptr_t document) {
            if (auto services = weak.lock())
                services->m_documents.Release(document);
        },
        core.Handle(), &coreModuleCallback);

    // Module information.
    on(MSG_GET_MODULE_COUNT, [&core](intptr_t first, intptr_t) {
        // The count includes the core itself, matching slot 0 of the module information list.
        auto* out = reinterpret_cast<int32_t*>(first);
        if (!out)
            return 1;
        *out = core.Modules().Count() + 1;
        return 0;
    });
    on(MSG_GET_MODULE_INFOS, [this](intptr_t first, intptr_t) { return ModuleInfos(reinterpret_cast<ModuleInfoBuffer*>(first)); });

    // XML documents.
    on(MSG_OPEN_XML_DOCUMENT, [this](intptr_t first, intptr_t second) {
        // Any nonzero second word opens in mode 1. The handler answers 0 even on failure; the
        // caller sees failure as a zero request->document.
        OpenDocument(reinterpret_cast<XmlOpenRequest*>(first), second ? 1 : 0);
        return 0;
    });
    on(MSG_CLOSE_XML_DOCUMENT, [&store](intptr_t first, intptr_t) {
        store.Close(first);
        return 0;
    });
    on(MSG_XML_CLEAR_NODE, [&store](intptr_t first, intptr_t) {
        store.ClearNode(reinterpret_cast<const XmlNodeRef*>(first));
        return 0;
    });
    on(MSG_XML_FIND_CHILD, [&store](intptr_t first, intptr_t) {
        store.FindChild(reinterpret_cast<XmlChildRequest*>(first));
        return 0;
    });
    on(MSG_XML_GET_ATTRIBUTES, [&store](intptr_t first, intptr_t second) {
        store.GetAttributes(reinterpret_cast<const XmlNodeRef*>(first), reinterpret_cast<const XmlAttributeTable*>(second));
        return 0;
    });
    on(MSG_XML_SET_ATTRIBUTES, [&store](intptr_t first, intptr_t second) {
        store.SetAttributes(reinterpret_cast<const XmlNodeRef*>(first), reinterpret_cast<const XmlAttributeTable*>(second));
        return 0;
    });
    on(MSG_XML_GET_ATTRIBUTE_LENGTHS, [&store](intptr_t first, intptr_t second) {
        // This is the only XML handler that passes on the store's answer: 1 when the table does
        // not match the node.
        return store.GetAttributeLengths(reinterpret_cast<const XmlNodeRef*>(first), reinterpret_cast<const XmlLengthTable*>(second));
    });
    on(MSG_XML_GET_ENTRY_COUNT, [&store](intptr_t first, intptr_t second) {
        store.GetEntryCount(reinterpret_cast<const XmlNodeRef*>(first), reinterpret_cast<int32_t*>(second));
        return 0;
    });
    on(MSG_XML_PARSE_MEMORY, [&store](intptr_t first, intptr_t) {
        if (auto* request = reinterpret_cast<XmlMemoryRequest*>(first))
            request->document = store.Parse(reinterpret_cast<const char*>(request->data), request->length);
        return 0;
    });
    on(MSG_XML_SERIALIZE, [&store](intptr_t first, intptr_t) {
        auto* request = reinterpret_cast<XmlMemoryRequest*>(first);
        // The length is written only for a known document; otherwise request->length keeps the
        // caller's value.
        if (request && store.Find(request->document))
            request->length = store.Serialize(request->document);
        return 0;
    });
    on(MSG_XML_COPY_AND_FREE, [&store](intptr_t first, intptr_t) {
        if (auto* request = reinterpret_cast<XmlMemoryRequest*>(first))
            store.CopyAndRelease(request->document, reinterpret_cast<void*>(request->data));
        return 0;
    });
    on(MSG_XML_SAVE_PROTECTED, [&store](intptr_t first, intptr_t second) {
        store.SaveProtectedAndClose(first, reinterpret_cast<XmlKeyBuffer*>(second));
        return 0;
    });
    on(MSG_OPEN_XML_DOCUMENT_PROTECTED, [this, &store](intptr_t first, intptr_t second) {
        auto* request = reinterpret_cast<XmlOpenRequest*>(first);
        // The document is opened in mode 0 first; the protected contents are then read with the
        // caller's key into that document.
        if (OpenDocument(request, 0) != 0)
            return 1;
        return store.OpenProtected(request->document, reinterpret_cast<XmlKeyBuffer*>(second)) ? 0 : 1;
    });

    // Per-file keys.
    on(MSG_FILE_KEY_CREATE, [this](intptr_t first, intptr_t second) {
        auto* request = reinterpret_cast<const FileKeyRequest*>(first);
        auto* key = reinterpret_cast<XmlKeyBuffer*>(second);
        // The key record must say length 8 and carry a key pointer, and a target path must be
        // given; anything else answers 1 before any file is touched.
        if (!request || !key || key->length != 8 || !key->key || !request->target)
            return 1;
        // Each key message builds a fresh FileKeyList over KeyListFolder, so the main window is
        // asked for its folder again every time.
        xml::FileKeyList list(KeyListFolder());
        return list.CreateKey(pathText(request->source), pathText(request->target), reinterpret_cast<const xml::XmlKeyRecord*>(key));
    });
    on(MSG_FILE_KEY_REMOVE, [this](intptr_t first, intptr_t) {
        auto* request = reinterpret_cast<const FilePathRequest*>(first);
        if (!request || !request->path)
            return 1;
        xml::FileKeyList list(KeyListFolder());
        return list.RemoveKey(pathText(request->path));
    });
    on(MSG_FILE_KEY_GET, [this](intptr_t first, intptr_t second) {
        auto* request = reinterpret_cast<const FilePathRequest*>(first);
        auto* key = reinterpret_cast<XmlKeyBuffer*>(second);
        if (!request || !request->path || !key)
            return 1;
        xml::FileKeyList list(KeyListFolder());
        return list.GetKey(pathText(request->path), reinterpret_cast<xml::XmlKeyRecord*>(key));
    });
    on(MSG_READ_ENCRYPTED_DOCUMENT, [](intptr_t first, intptr_t second) {
        auto* request = reinterpret_cast<const FilePathRequest*>(first);
        auto* answer = reinterpret_cast<int32_t*>(second);
        if (!request || !request->path || !answer)
            return 1;
        // The path as an open request would carry it: at most 254 units.
        const QString path = docs::boundedUtf16(reinterpret_cast<const char16_t*>(request->path), 254);
        return xml::FileKeyList::ProbeProtected(path, answer);
    });

    // Undo.
    on(MSG_GET_UNDO_LIMIT, [](intptr_t first, intptr_t) {
        // Writes nothing if no output pointer is given, but still answers 0.
        if (auto* out = reinterpret_cast<int32_t*>(first))
            *out = UNDO_STEP_LIMIT;
        return 0;
    });
    on(MSG_UNDO_CREATE_STEP, [&undo](intptr_t first, intptr_t second) {
        undo.CreateStep(reinterpret_cast<UndoStepRequest*>(first), int(second));
        return 0;
    });
    on(MSG_UNDO_COMMIT_STEP, [&undo](intptr_t first, intptr_t) {
        undo.CommitStep(first);
        return 0;
    });
    on(MSG_UNDO_DISCARD_STEP, [&undo](intptr_t first, intptr_t) {
        undo.DiscardStep(first);
        return 0;
    });
    on(MSG_UNDO_UPDATE_ALL_STEPS, [&undo](intptr_t first, intptr_t) {
        undo.UpdateAllSteps(reinterpret_cast<const UndoIdentityChange*>(first));
        return 0;
    });
    on(MSG_UNDO_UPDATE_CURRENT_STEP, [&undo](intptr_t first, intptr_t) {
        undo.UpdateCurrentStep(reinterpret_cast<UndoStepInfo*>(first));
        return 0;
    });
    on(MSG_UNDO_GET_COUNT, [&undo](intptr_t first, intptr_t) {
        if (auto* out = reinterpret_cast<int32_t*>(first))
            *out = undo.Count();
        return 0;
    });
    on(MSG_UNDO_LIST_STEPS, [&undo](intptr_t first, intptr_t) {
        undo.ListSteps(reinterpret_cast<UndoStepList*>(first));
        return 0;
    });
    on(MSG_UNDO, [this, &undo](intptr_t, intptr_t) {
        try {
            // Only Undo is guarded; an exception from it is logged as two lines and the message
            // still answers 0.
            undo.Undo();
        } catch (const std::exception& e) {
            LogError(QStringLiteral("Error in <CUndoSystem::Undo>"));
            LogError(QString::fromLocal8Bit(e.what()));
        }
        return 0;
    });
    on(MSG_UNDO_CLEAR, [&undo](intptr_t, intptr_t) {
        undo.Clear();
        return 0;
    });
    on(MSG_UNDO_REMOVE_STEPS_OF, [&undo](intptr_t first, intptr_t) {
        // A zero pointer is ignored, so RemoveStepsOf never sees null.
        if (first)
            undo.RemoveStepsOf(reinterpret_cast<const uint8_t*>(first));
        return 0;
    });

    // Small services (the folder and flag messages are the folder service's).
    on(MSG_OPEN_HELP, [this](intptr_t first, intptr_t) { return OpenHelp(reinterpret_cast<const char16_t*>(first)); });
    on(MSG_TEXT_TO_NUMBERS, [this](intptr_t first, intptr_t second) {
        return FileVersion(reinterpret_cast<const intptr_t*>(first), reinterpret_cast<FileVersionNumbers*>(second));
    });
    // Reserved messages get fixed answers: this one 0, the five below 1.
    on(MSG_RESERVED_ACCEPTED, [](intptr_t, intptr_t) { return 0; });
    for (int id : {MSG_RESERVED_REFUSED_A, MSG_RESERVED_REFUSED_B, MSG_RESERVED_REFUSED_C, MSG_RESERVED_REFUSED_D, MSG_RESERVED_REFUSED_E})
        on(id, [](intptr_t, intptr_t) { return 1; });
    on(MSG_CREATE_XP_STYLE, [](intptr_t first, intptr_t) {
        auto* out = reinterpret_cast<intptr_t*>(first);
        if (!out)
            return 1;
        // The closest style on this platform to the old Windows look.
        QStyle* style = QStyleFactory::create(QStringLiteral("Windows"));
        if (!style)
            style = QStyleFactory::create(QStringLiteral("Fusion"));
        if (!style)
            return 1;
        *out = reinterpret_cast<intptr_t>(style);
        return 0;
    });
}

std::shared_ptr<CoreDocumentServices> installDocumentServices(CCore& core)
{
    // make_shared comes before Install, which depends on the object already being owned by a
    // shared pointer.
    auto services = std::make_shared<CoreDocumentServices>(core);
    services->Install();
    // Saved item numbers count while the undo system creates or restores a step.
    core.DataStore().SetUndoBusyQuery([weak = std::weak_ptr<CoreDocumentServices>(services)] {
        const auto held = weak.lock();
        return held && held->Undo().IsBusy();
    });
    return services;
}

CoreDocumentServices* documentServicesOf(const CCore* core)
{
    // Returns null for a core that never installed services, or whose services have been
    // destroyed.
    auto& map = servicesByCore();
    const auto it = map.find(core);
    return it == map.end() ? nullptr : it->second;
}
