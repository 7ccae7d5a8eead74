/*
 * Loads, edits and saves an XML document tree whose nodes and attributes live in the document's
 * pools, taking care never to overwrite a file that could not be read. Load sniffs up to ten lines
 * to choose a decoder and to tell the current format from the old one, then parses with a Xerces
 * SAX reader or, for the old format, Qt's reader. A parse error may be repaired in memory by
 * blanking control bytes. A file that yields no root, or a root of another name than the one asked
 * for, is marked damaged and renamed aside at the first Save, which then writes the tree through
 * writeDocumentFile. The protected form replaces the root with an element holding the
 * DES-encrypted text and an encrypted check text used to test the key.
 */
#include "terminal/xml/Document.h"

#include "common_data/CoreException.h"
#include "common_data/OwnerMode.h"
#include "common_data/crypto/DesEncode.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QXmlInputSource>
#include <QXmlSimpleReader>

#include <xercesc/framework/MemBufInputSource.hpp>
#include <xercesc/sax2/SAX2XMLReader.hpp>
#include <xercesc/sax2/XMLReaderFactory.hpp>
#include <xercesc/util/PlatformUtils.hpp>
#include <xercesc/util/SecurityManager.hpp>
#include <xercesc/util/XMLException.hpp>
#include <xercesc/util/XMLUni.hpp>
#include <xercesc/sax/SAXParseException.hpp>

#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <mutex>

namespace xml {

// The check text is encrypted with the document key and stored beside the data, so a key is tested
// before decryption. Changing the text makes every existing protected file fail that test.
const char16_t* const kKeyCheckText = u"Quillmar protected document, key check text.";

namespace {

const char* const kEncryptedData = "EncryptedData";
const char* const kCipherData = "CipherData";
const char* const kCipherValue = "CipherValue";
const char* const kEncryptionMethod = "EncryptionMethod";
const char* const kAlgorithm = "Algorithm";
const char* const kKeyData = "KeyData";
const char* const kKeyValue = "KeyValue";

// The same key always gives the same hex text, which is what FromEncryptedForm compares against
// the stored value.
QString keyCheckCipherHex(const CDesEncode& des)
{
    int32_t length = 0;
    QByteArray cipher;
    des.EncodeText(QString::fromUtf16(kKeyCheckText), length, cipher);
    return crypto::toHexText(cipher);
}

bool containsNoCase(const QByteArray& line, const char* word)
{
    // Latin-1 maps every byte to one character, so any line of any encoding can be searched
    // case-insensitively.
    return QString::fromLatin1(line).contains(QLatin1String(word), Qt::CaseInsensitive);
}

} // namespace

// Xerces needs its platform initialised before any reader exists. call_once does that once per
// process, even when documents are created on several threads.
void ensureXmlPlatform()
{
    static std::once_flag once;
    std::call_once(once, [] { xercesc::XMLPlatformUtils::Initialize(); });
}

Document::Document(const QString& path, int noLoad) : m_path(path), m_protector(std::make_shared<ProtectorV1>())
{
    ensureXmlPlatform();
    // A nonzero noLoad leaves an empty tree for the path, which the first save writes.
    if (noLoad == 0)
        Load();
}

Document::Document(const char* data, int64_t length) : m_protector(std::make_shared<ProtectorV1>())
{
    ensureXmlPlatform();
    // A document from memory has no path, so Save never writes it.
    ParseMemory(data, length);
}

Document::~Document()
{
    // Save itself returns early when nothing changed, so destruction writes only changes. A
    // failure here is not reported to anyone.
    if (m_root)
        Save();
}

// Reading -----------------------------------------------------------------------------------

QString damagedNameFor(const QString& path)
{
    // Tries path.damaged, then .damaged.2 up to .damaged.999, taking the first that does not
    // exist. Empty when all are taken, which KeepDamagedFile treats as failure.
    const QString first = path + QStringLiteral(".damaged");
    if (!QFileInfo::exists(first))
        return first;
    for (int n = 2; n < 1000; ++n) {
        const QString next = first + QLatin1Char('.') + QString::number(n);
        if (!QFileInfo::exists(next))
            return next;
    }
    return QString();
}

void Document::Load()
{
    // All state is reset so that a reload starts clean.
    m_root = nullptr;
    m_lastError.clear();
    m_damagedCopy.clear();
    m_damaged = false;
    const QFileInfo info(m_path);
    // A missing file is not damage: the tree stays empty and the first save creates the file.
    if (m_path.isEmpty() || !info.exists())
        return;
    LoadFile();
    // A file that gave no document is kept: its first save moves it aside.
    if (!m_root && info.isFile()) {
        m_damaged = true;
        // The name is only a proposal. KeepDamagedFile checks it again, since such a file may
        // appear meanwhile.
        m_damagedCopy = damagedNameFor(m_path);
        if (m_lastError.isEmpty())
            m_lastError = QStringLiteral("not readable as an XML document");
    }
}

void Document::SetAsideUnread(const QString& reason)
{
    // Lets a caller reject a file it read. The root goes and the file is moved aside at the next
    // save; this does nothing unless the path is a regular file.
    if (!QFileInfo(m_path).isFile())
        return;
    m_root = nullptr;
    m_damaged = true;
    m_damagedCopy = damagedNameFor(m_path);
    m_lastError = reason;
}

void Document::LoadFile()
{
    bool oldFormat = false;
    const std::shared_ptr<Encoder> decoder = DetectFormat(m_path, oldFormat);
    if (oldFormat) {
        // A file the old reader could not read completely is left as it is on disk.
        if (ReadOldFormat())
            m_modified = true;
        return;
    }
    try {
        ParseFile(decoder);
    } catch (const DepthError& e) {
        // Unreadable as it stands, and not a case for repair: the file stays as it is.
        m_root = nullptr;
        m_lastError = QStringLiteral("%1: %2").arg(m_path, QString::fromLatin1(e.what()));
    } catch (const XercescXmlHandler::XercescXmlHandlerError& e) {
        m_root = nullptr;
        m_lastError = e.Message();
        // The repair is tried in memory: the file is rewritten only when the repaired text reads.
        QByteArray repaired;
        // RepairedText returns false when no byte changed, so a parse error unrelated to control
        // bytes keeps its first message.
        if (!RepairedText(repaired))
            return;
        try {
            ParseBytes(repaired, decoder, m_path.toUtf8().constData());
            if (!m_root)
                return;
            // The repaired tree also counts as changed, so it is saved in the current writer's
            // form later.
            m_modified = true;
            QString error;
            writeDocumentFile(m_path, repaired, false, Common::FileAccess::Default, &error);
        } catch (const DepthError& second) {
            m_root = nullptr;
            m_lastError = QStringLiteral("%1: %2").arg(m_path, QString::fromLatin1(second.what()));
        } catch (const XercescXmlHandler::XercescXmlHandlerError& second) {
            m_root = nullptr;
            m_lastError = second.Message();
        }
    } catch (const std::bad_alloc&) {
        m_root = nullptr;
        throw;
    } catch (...) {
        m_root = nullptr;
    }
}

std::shared_ptr<Encoder> Document::DetectFormat(const QString& path, bool& oldFormat)
{
    // Without a declaration, or when the file cannot be opened, the default decoder is returned.
    // In the second case oldFormat stays false, so ParseFile reports the open error.
    std::shared_ptr<Encoder> decoder = encoderForDeclaration(QString());
    oldFormat = false;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return decoder;
    bool declarationSeen = false;
    bool instructionSeen = false;
    // Only the first ten lines are read. The first line containing "<?xml" picks the decoder from
    // its declaration.
    for (int i = 0; i < 10 && !file.atEnd(); ++i) {
        const QByteArray line = file.readLine();
        if (!declarationSeen && containsNoCase(line, "<?xml")) {
            declarationSeen = true;
            decoder = encoderForDeclaration(QString::fromLatin1(line));
        }
        if (containsNoCase(line, "<?quillmar"))
            instructionSeen = true;
    }
    // A file without the format's own processing instruction in those lines is read as the old
    // format.
    oldFormat = !instructionSeen;
    return decoder;
}

void Document::ParseFile(const std::shared_ptr<Encoder>& decoder)
{
    QFile file(m_path);
    if (!file.open(QIODevice::ReadOnly)) {
        m_root = nullptr;
        m_lastError = QStringLiteral("Cannot open %1: %2").arg(m_path, file.errorString());
        return;
    }
    const QByteArray bytes = file.readAll();
    // The whole file is parsed from memory, with the path as system id so parse messages name it.
    ParseBytes(bytes, decoder, m_path.toUtf8().constData());
}

void Document::ParseBytes(const QByteArray& bytes, const std::shared_ptr<Encoder>& decoder, const char* systemId)
{
    const xercesc::MemBufInputSource source(reinterpret_cast<const XMLByte*>(bytes.constData()), XMLSize_t(bytes.size()),
                                            systemId, false);
    ParseSource(source, decoder);
}

void Document::ParseSource(const xercesc::InputSource& source, const std::shared_ptr<Encoder>& decoder)
{
    ensureXmlPlatform();
    m_root = nullptr;
    // The handler builds nodes in the document's pools. Its errors are thrown as
    // XercescXmlHandlerError or DepthError, which reach the callers of ParseSource.
    XercescXmlHandler handler(m_nodePool, m_attributePool, decoder);
    std::unique_ptr<xercesc::SAX2XMLReader> reader(
        xercesc::XMLReaderFactory::createXMLReader(xercesc::XMLPlatformUtils::fgMemoryManager));
    xercesc::SecurityManager security;
    // The security manager caps entity expansion at 10000. The features below keep parsing to the
    // bytes given: no validation, no schema, no external DTD and no default entity resolution.
    security.setEntityExpansionLimit(10000);
    // Parsing continues after a fatal error, so the handler rather than the reader decides how an
    // error ends the parse.
    reader->setFeature(xercesc::XMLUni::fgXercesContinueAfterFatalError, true);
    reader->setFeature(xercesc::XMLUni::fgSAX2CoreValidation, false);
    reader->setFeature(xercesc::XMLUni::fgXercesSchema, false);
    reader->setFeature(xercesc::XMLUni::fgXercesLoadExternalDTD, false);
    reader->setFeature(xercesc::XMLUni::fgXercesDisableDefaultEntityResolution, true);
    reader->setProperty(xercesc::XMLUni::fgXercesSecurityManager, &security);
    reader->setEntityResolver(&handler);
    reader->setContentHandler(&handler);
    reader->setErrorHandler(&handler);
    try {
        reader->parse(source);
    } catch (const xercesc::XMLException& e) {
        m_lastError = QString::fromUtf16(e.getMessage());
        m_root = nullptr;
        return;
    } catch (const xercesc::SAXParseException& e) {
        m_lastError = QString::fromUtf16(e.getMessage());
        m_root = nullptr;
        return;
    }
    // The root is taken only after parse returns normally, so any thrown error leaves m_root null.
    m_root = handler.CurrentNode();
}

bool Document::ReadOldFormat()
{
    QFile file(m_path);
    if (!file.open(QIODevice::ReadOnly)) {
        m_lastError = QStringLiteral("Cannot open %1: %2").arg(m_path, file.errorString());
        return false;
    }
    old::XmlDefaultHandler handler(m_nodePool, m_attributePool);
    QXmlSimpleReader reader;
    reader.setContentHandler(&handler);
    QXmlInputSource source(&file);
    const bool parsed = reader.parse(&source, false);
    // The parse must succeed and the handler must have seen the document close. Otherwise no
    // partial tree is kept.
    if (!parsed || !handler.Complete()) {
        m_root = nullptr;
        // A tree too deep gets the same message as the current reader's depth error.
        m_lastError = handler.TooDeep()
                          ? QStringLiteral("%1: %2").arg(m_path, QString::fromLatin1(DepthError().what()))
                          : QStringLiteral("The old-format file %1 is incomplete or malformed").arg(m_path);
        return false;
    }
    m_root = handler.CurrentNode();
    return true;
}

void Document::ParseMemory(const char* data, int64_t length)
{
    m_root = nullptr;
    if (!data || length <= 0)
        return;
    // A NUL character ends the text: the memory form ends with two of them. The unit width is
    // that of the text's encoding (UTF-16 starts with "<\0", "\0<" or a byte-order mark).
    const auto* bytes = reinterpret_cast<const unsigned char*>(data);
    int64_t end = length;
    const bool utf16 = length >= 2 && ((bytes[0] == '<' && bytes[1] == 0) || (bytes[0] == 0 && bytes[1] == '<') ||
                                       (bytes[0] == 0xFF && bytes[1] == 0xFE) || (bytes[0] == 0xFE && bytes[1] == 0xFF));
    // Example: "<\0a\0\0\0" of length 6 has its first zero pair at 4, so end is 4.
    if (utf16) {
        for (int64_t i = 0; i + 1 < length; i += 2)
            if (bytes[i] == 0 && bytes[i + 1] == 0) {
                end = i;
                break;
            }
        // With no zero pair and an odd length, such as 7, end drops to 6 so that no half unit is
        // parsed.
        end -= end % 2;
    } else {
        const void* nul = std::memchr(data, 0, size_t(length));
        if (nul)
            end = static_cast<const char*>(nul) - data;
    }
    try {
        const xercesc::MemBufInputSource source(bytes, XMLSize_t(end), "fake_system_id", false);
        // The memory form goes through the empty encoder, so names are used as they are.
        ParseSource(source, std::make_shared<EmptyEncoder>());
    } catch (const XercescXmlHandler::XercescXmlHandlerError& e) {
        m_lastError = e.Message();
        m_root = nullptr;
    } catch (const DepthError& e) {
        m_lastError = QString::fromLatin1(e.what());
        m_root = nullptr;
    } catch (...) {
        m_root = nullptr;
    }
}

bool Document::RepairedText(QByteArray& bytes) const
{
    if (m_path.isEmpty())
        return false;
    QFile file(m_path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    bytes = file.readAll();
    file.close();
    bool changed = false;
    // Each control byte below 32 other than tab, LF and CR becomes a space, e.g. 0x03. The length
    // stays the same, so offsets in parse messages still match.
    for (char& c : bytes) {
        const auto u = static_cast<unsigned char>(c);
        if (u < 32 && u != 9 && u != 10 && u != 13) {
            c = ' ';
            changed = true;
        }
    }
    // False also when the path is empty or unreadable, so a caller needs only one test.
    return changed;
}

bool Document::RepairFile()
{
    QByteArray bytes;
    // The repair is written straight to the file, without a backup and whether it parses or not.
    if (!RepairedText(bytes))
        return false;
    QString error;
    if (!writeDocumentFile(m_path, bytes, false, Common::FileAccess::Default, &error)) {
        m_lastError = error;
        return false;
    }
    return true;
}

// Lookup and change ---------------------------------------------------------------------------

Node* Document::NewNode(const QString& name)
{
    // A null from the pool becomes bad_alloc, so callers never get a null node.
    Node* node = m_nodePool.construct();
    if (!node)
        throw std::bad_alloc();
    node->SetName(name);
    return node;
}

bool Document::SetAttribute(Node* node, const QString& name, const QString& value)
{
    // Names that no saved file could carry are refused, and the result is false.
    if (!node || !isWritableAttributeName(name))
        return false;
    // An existing attribute of that name is updated, so each name appears once per node.
    if (NameValue* pair = node->FindAttribute(name)) {
        pair->value = value;
        return true;
    }
    NameValue* pair = m_attributePool.construct();
    if (!pair)
        throw std::bad_alloc();
    pair->name = name;
    pair->value = value;
    node->AddAttribute(pair);
    return true;
}

Node* Document::FindChild(Node* parent, const QString& name, int addNew)
{
    // Names go through the protector first, so the children found and created carry the encoded
    // name.
    const QString encoded = m_protector->EncodeName(name);
    if (!isWritableElementName(encoded))
        return nullptr; // a name no saved file could carry is refused here, not at the save
    if (parent) {
        // An addNew of 1 always appends a new child, even beside one of the same name. Any other
        // value returns the first existing match.
        if (addNew != 1) {
            if (Node* found = parent->FindChild(encoded))
                return found;
        }
        Node* child = NewNode(encoded);
        parent->AddChild(child);
        return child;
    }
    if (m_root && m_root->Name() == encoded)
        return m_root;
    // A root read from the file under another name: the file is not the document that was asked
    // for. It is kept as DamagedCopy() at the first save rather than written over.
    if (m_root && !m_damaged && !m_path.isEmpty() && QFileInfo(m_path).isFile()) {
        m_damaged = true;
        m_damagedCopy = damagedNameFor(m_path);
        m_lastError = QStringLiteral("its root element is \"%1\", not \"%2\"").arg(m_root->Name(), encoded);
    }
    // The old root and its tree stay in the pools but are no longer written.
    m_root = NewNode(encoded);
    return m_root;
}

Node* Document::FindElement(Node* parent, const QString& name)
{
    if (!m_root)
        return nullptr;
    // The name is compared as given, without the protector's encoding that FindChild applies.
    if (parent)
        return parent->FindChild(name);
    return m_root->Name() == name ? m_root : nullptr;
}

// Writing -----------------------------------------------------------------------------------

void Document::WriteNode(Writer& writer, const Node* node) const
{
    if (!node)
        return;
    // Depth-first without recursion, so that a deeply nested tree cannot exhaust the stack.
    struct Frame {
        // Each frame keeps its node, the current name group of its ChildMap, and the position
        // inside that group. Children are therefore written group by group in the map's order, and
        // in stored order within a group.
        const Node* node;
        Node::ChildMap::const_iterator name;
        size_t index;
    };
    std::vector<Frame> stack;
    writer.StartElement(node->Name(), node->Attributes());
    stack.push_back({node, node->Children().begin(), 0});
    while (!stack.empty()) {
        Frame& top = stack.back();
        // All groups done: the element is closed and its frame leaves the stack.
        if (top.name == top.node->Children().end()) {
            writer.EndElement(top.node->Name());
            stack.pop_back();
            continue;
        }
        if (top.index >= top.name->second.size()) {
            ++top.name;
            top.index = 0;
            continue;
        }
        const Node* child = top.name->second[top.index++];
        writer.StartElement(child->Name(), child->Attributes());
        stack.push_back({child, child->Children().begin(), 0});
    }
}

bool Document::Save(const QString& header)
{
    // Nothing to write counts as success: an unchanged tree, no root, or a document without a
    // path.
    if (!m_modified || !m_root || m_path.isEmpty())
        return true;
    m_lastError.clear();
    Common::FileAccess access = m_fileAccess;
    if (m_damaged) {
        // The new file takes the place of the one set aside and is no more open than that one
        // was: an account's file kept to its owner stays so (a new file would take the umask's).
        struct stat old {};
        // No group or other permission bits (mode & 077 == 0) means the old file was owner-only,
        // and the new one is written the same way.
        if (::stat(QFile::encodeName(m_path).constData(), &old) == 0 && S_ISREG(old.st_mode) && (old.st_mode & 077) == 0)
            access = Common::FileAccess::OwnerOnly;
        // A file that could not be set aside stops the save, so the unreadable file is never
        // written over.
        if (!KeepDamagedFile())
            return false;
    }
    try {
        QString text;
        Writer writer(text, 6, "utf8", header.isEmpty() ? QString::fromLatin1(kDefaultHeader) : header);
        writer.SetPretty(true);
        WriteNode(writer, m_root);
        // The backup flag is set, so a leftover backup is removed once the new file is in place.
        if (!writeDocumentFile(m_path, text.toUtf8(), true, access, &m_lastError))
            return false;
    } catch (const std::exception& e) {
        m_lastError = QString::fromLocal8Bit(e.what());
        return false;
    }
    // The flag is cleared only after a successful write, so a failed save is tried again later,
    // e.g. by the destructor.
    m_modified = false;
    return true;
}

// Writes the tree as UTF-16 ending in two NUL units, the form ParseMemory reads, and returns its
// byte size. The caller allocates that many bytes and calls CopySerialized.
int32_t Document::SerializeToMemory()
{
    QString text;
    if (m_root) {
        try {
            Writer writer(text, 2, QByteArray(), QString());
            writer.SetPretty(true);
            WriteNode(writer, m_root);
        } catch (const WriteError& e) {
            // A tree that cannot be written serialises as a document without a root.
            m_lastError = QString::fromStdString(e.what());
            text.clear();
        }
    }
    text.append(QChar(u'\0'));
    text.append(QChar(u'\0'));
    m_memory = encodeText(text, "UTF-16");
    return int32_t(m_memory.size());
}

void Document::CopySerialized(void* destination) const
{
    // The destination must hold the size returned by the last SerializeToMemory.
    if (destination && !m_memory.isEmpty())
        std::memcpy(destination, m_memory.constData(), size_t(m_memory.size()));
}

QByteArray Document::SerializeForEncryption() const
{
    QString text;
    // Unlike SerializeToMemory, write errors are not caught here. They reach the catch blocks in
    // SaveProtected.
    Writer writer(text, 6, QByteArray(), QString());
    writer.SetPretty(true);
    WriteNode(writer, m_root);
    return text.toUtf8();
}

// Protected form ------------------------------------------------------------------------------

void Document::ToEncryptedForm(XmlKeyRecord* key)
{
    if (!m_root)
        throw CoreException("No document to protect");
    if (!key || !key->key || key->length < 8)
        throw CoreException("The key buffer must hold 8 bytes");
    const QByteArray plain = SerializeForEncryption();

    auto* keyBytes = reinterpret_cast<uint8_t*>(key->key);
    // A fresh random key fills the caller's whole buffer at every call, so that key must be kept
    // to open the file again.
    randomKeyBytes(keyBytes, key->length);
    const CDesEncode des(keyBytes);
    const QString cipherHex = crypto::toHexText(des.Encode(plain));
    const QString checkHex = keyCheckCipherHex(des);

    Node* root = NewNode(QString::fromLatin1(kEncryptedData));
    Node* method = NewNode(QString::fromLatin1(kEncryptionMethod));
    SetAttribute(method, QString::fromLatin1(kAlgorithm), QStringLiteral("1.0"));
    Node* cipher = NewNode(QString::fromLatin1(kCipherData));
    SetAttribute(cipher, QString::fromLatin1(kCipherValue), cipherHex);
    Node* keyData = NewNode(QString::fromLatin1(kKeyData));
    SetAttribute(keyData, QString::fromLatin1(kKeyValue), checkHex);
    // The root becomes an EncryptedData element with method, cipher and key-check children. The
    // plain tree stays in the pools but is no longer saved.
    root->AddChild(method);
    root->AddChild(cipher);
    root->AddChild(keyData);
    m_root = root;
}

void Document::FromEncryptedForm(XmlKeyRecord* key)
{
    Node* old = m_root;
    // The root is cleared first, so every early return leaves the document without a root.
    m_root = nullptr;
    if (!old || !key || !key->key || key->length < 8 || old->Name() != QLatin1String(kEncryptedData))
        return;
    // The method element is optional, but when present its algorithm must be "1.0".
    if (Node* method = old->FindChild(QString::fromLatin1(kEncryptionMethod))) {
        const NameValue* algorithm = method->FindAttribute(QString::fromLatin1(kAlgorithm));
        if (!algorithm || algorithm->value != QLatin1String("1.0"))
            return;
    }
    Node* keyData = old->FindChild(QString::fromLatin1(kKeyData));
    const NameValue* keyValue = keyData ? keyData->FindAttribute(QString::fromLatin1(kKeyValue)) : nullptr;
    if (!keyValue)
        return;
    const CDesEncode des(reinterpret_cast<const uint8_t*>(key->key));
    // A wrong key is caught here by the check text, before any decryption.
    if (keyCheckCipherHex(des) != keyValue->value)
        return;
    Node* cipherData = old->FindChild(QString::fromLatin1(kCipherData));
    const NameValue* cipherValue = cipherData ? cipherData->FindAttribute(QString::fromLatin1(kCipherValue)) : nullptr;
    if (!cipherValue)
        return;
    const QByteArray plain = des.Decode(crypto::fromHexText(cipherValue->value));
    // The decrypted bytes are the UTF-8 text from SerializeForEncryption. ParseMemory stops at the
    // first NUL and builds the new root.
    ParseMemory(plain.constData(), plain.size());
}

bool Document::OpenProtected(XmlKeyRecord* key)
{
    if (!m_root || !key)
        return false;
    // Opening alone marks nothing changed, so no save follows unless the tree is edited.
    m_modified = false;
    try {
        FromEncryptedForm(key);
    } catch (const std::exception& e) {
        m_lastError = QString::fromLocal8Bit(e.what());
        m_root = nullptr;
    } catch (...) {
        m_root = nullptr;
    }
    return m_root != nullptr;
}

bool Document::SaveProtected(XmlKeyRecord* key)
{
    if (!key)
        return false;
    if (!m_modified || !m_root)
        return true;
    try {
        ToEncryptedForm(key);
        // From here on the document is saved with owner-only access, later plain saves included.
        m_fileAccess = Common::FileAccess::OwnerOnly;
        return Save(QString::fromLatin1(kDefaultHeader) + QLatin1Char('\n'));
    } catch (const std::exception& e) {
        m_lastError = QString::fromLocal8Bit(e.what());
    } catch (...) {
        m_lastError = QStringLiteral("Unknown failure of a protected save");
    }
    return false;
}

// Files ---------------------------------------------------------------------------------------

bool Document::KeepDamagedFile()
{
    // The file is renamed, not copied, so the save that follows writes a new file in its place.
    const QFileInfo info(m_path);
    if (!info.isFile()) {
        m_damaged = false; // gone since it was read: nothing to keep
        return true;
    }
    QString target = m_damagedCopy;
    if (target.isEmpty() || QFileInfo::exists(target))
        target = damagedNameFor(m_path);
    if (target.isEmpty() || !QFile::rename(m_path, target)) {
        m_lastError = QStringLiteral("the unreadable file could not be kept as %1; it stays and is not overwritten")
                          .arg(target.isEmpty() ? m_path + QStringLiteral(".damaged") : target);
        return false;
    }
    m_damaged = false;
    m_damagedCopy = target;
    return true;
}

QString backupNameFor(const QString& fileName)
{
    // The last three characters become "bak": "profile.ini" gives "profile.bak", and "ab" gives
    // "abbak". A name already ending in "bak" maps to itself, and writeDocumentFile then uses no
    // backup.
    if (fileName.size() < 3)
        return fileName + QLatin1String("bak");
    return fileName.left(fileName.size() - 3) + QLatin1String("bak");
}

namespace {

// The regular file at path has exactly these bytes, and for owner-only access no more than the
// owner's read and write permissions.
bool holdsBytes(const QString& path, const QByteArray& bytes, Common::FileAccess access)
{
    const QFileInfo info(path);
    // A link never counts as holding the bytes, so writing replaces it with a regular file.
    if (!info.isFile() || info.isSymLink() || info.size() != bytes.size())
        return false;
    const QFileDevice::Permissions ownerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    const QFileDevice::Permissions all = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
                                         | QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup
                                         | QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
    // Of all nine permission bits, exactly owner read and write must be set, i.e. mode 0600.
    if (access == Common::FileAccess::OwnerOnly && (info.permissions() & all) != ownerOnly)
        return false;
    QFile file(path);
    return file.open(QIODevice::ReadOnly) && file.readAll() == bytes;
}

} // namespace

bool writeDocumentFile(const QString& path, const QByteArray& bytes, bool withBackup, Common::FileAccess access,
                       QString* error)
{
    const QFileInfo info(path);
    if (info.exists() && !info.isFile()) {
        if (error)
            *error = QStringLiteral("%1 is not a file").arg(path);
        return false;
    }
    // For owner-only access the folder is created or closed to others first.
    if (access == Common::FileAccess::OwnerOnly && !makeOwnerOnlyFolder(info.absolutePath())) {
        if (error)
            *error = QStringLiteral("Cannot create the folder %1").arg(info.absolutePath());
        return false;
    }
    // The previous file is never moved away, so a backup is only a leftover of an earlier save; it
    // goes once the new file is in place. One that could not go (a folder of that name) stops the
    // save before anything is written.
    QString backupPath;
    if (withBackup && info.exists()) {
        const QString backupName = backupNameFor(info.fileName());
        if (backupName != info.fileName())
            backupPath = QDir(info.absolutePath()).filePath(backupName);
        const QFileInfo backupInfo(backupPath);
        // Only a real folder of that name stops the save. A file or link there is removed after
        // the write.
        if (!backupPath.isEmpty() && backupInfo.isDir() && !backupInfo.isSymLink()) {
            if (error)
                *error = QStringLiteral("Cannot remove the old backup %1").arg(backupPath);
            return false;
        }
    }
    QString reason;
    // A file that already holds these bytes (with the access asked for) is left as it is: the
    // configuration and the desktop are saved at every start with what they held, and each
    // rewrite waits for the disk.
    const bool unchanged = info.exists() && holdsBytes(path, bytes, access);
    if (!unchanged && !Common::writeFileAtomically(path, bytes, &reason, access)) {
        if (error)
            *error = QStringLiteral("Cannot write %1: %2").arg(path, reason);
        return false;
    }
    if (!backupPath.isEmpty())
        QFile::remove(backupPath);
    return true;
}

namespace {

// Creates the folder and its missing parents with mode 0700; folders that exist stay as they are.
bool createOwnerOnlyPath(const QString& folder)
{
    if (QFileInfo(folder).isDir())
        return true;
    const QString parent = QFileInfo(folder).absolutePath();
    // The recursion stops at the root, whose parent is itself.
    if (parent != folder && !createOwnerOnlyPath(parent))
        return false;
    // A failed mkdir still counts as success when the folder exists by then, e.g. when another
    // process created it.
    return ::mkdir(QFile::encodeName(folder).constData(), 0700) == 0 || QFileInfo(folder).isDir();
}

} // namespace

bool makeOwnerOnlyFolder(const QString& folder)
{
    // A folder of ours that others may read is closed to them; one of another user is left, and
    // so is a link to a folder elsewhere, which is used as it is.
    bool isFolder = false;
    // The call reports whether the path is a folder through isFolder. For any other mode the
    // result is just that.
    switch (Common::closeToOthersReported(folder, &isFolder)) {
    case Common::OwnerMode::Link:
        return QFileInfo(folder).isDir();
    case Common::OwnerMode::Missing:
        return createOwnerOnlyPath(folder);
    default:
        return isFolder;
    }
}

} // namespace xml
