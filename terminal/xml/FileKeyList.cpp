/*
 * Keeps the per-file key list as an XML document whose FileList root holds FileEntry elements with
 * Name and Key attributes. CreateKey, RemoveKey and GetKey each open the list afresh and walk the
 * entries with the root's FindChild/FindNext cursor. They match Name against keyListFileName of
 * the path, then save the list or read the entry back. Keys are DES-encoded with a codec keyed by
 * buildMachineKey and stored as hex text, so decoding needs the same machine and user.
 */
#include "terminal/xml/FileKeyList.h"

#include "common_data/crypto/DesEncode.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSysInfo>

#include <pwd.h>
#include <unistd.h>

#include <cstring>

namespace xml {

const char* const kKeyListName = ".xfiles";

namespace {

const char* const kFileList = "FileList";
const char* const kFileEntry = "FileEntry";
const char* const kName = "Name";
const char* const kKey = "Key";

// Empty when the node has no such attribute.
QString attributeOf(const Node* node, const char* name)
{
    const NameValue* pair = node->FindAttribute(QString::fromLatin1(name));
    return pair ? pair->value : QString();
}

CDesEncode machineCodec()
{
    // DES takes an 8-byte key, which is filled from the machine key.
    uint8_t key[8];
    buildMachineKey(key, 8);
    return CDesEncode(key);
}

} // namespace

void buildMachineKey(uint8_t* buffer, int length)
{
    if (!buffer || length <= 0)
        return;
    QByteArray user;
    const uid_t uid = ::getuid();
    // The user part stays empty when the account lookup fails.
    if (const passwd* pw = ::getpwuid(uid))
        user = QByteArray(pw->pw_name);
    QByteArray machine = QSysInfo::machineUniqueId();
    // Without a machine id, the host name is used instead.
    if (machine.isEmpty())
        machine = QSysInfo::machineHostName().toUtf8();
    QByteArray material = "QuillmarTerminal machine key\n" + machine + '\n' + user + '\n' + QByteArray::number(uint(uid));
    QByteArray digest;
    // Each round appends a 32-byte SHA-256 of the material plus the round number. Length 8 needs
    // one round; length 40 needs two rounds (64 bytes), of which the first 40 are copied.
    for (int round = 0; digest.size() < length; ++round)
        digest += QCryptographicHash::hash(material + QByteArray::number(round), QCryptographicHash::Sha256);
    std::memcpy(buffer, digest.constData(), size_t(length));
}

QString keyListFileName(const QString& path)
{
    // Makes the path absolute and drops "." and ".." parts without resolving links, so "/a/b/../c"
    // becomes "/a/c"; case is kept.
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

FileKeyList::FileKeyList(const QString& folder) : m_listPath(QDir(folder).filePath(QString::fromLatin1(kKeyListName))) {}

int FileKeyList::CreateKey(const QString& source, const QString& target, const XmlKeyRecord* key)
{
    if (!key || !key->key || key->length != 8)
        return 1;
    const QString name = keyListFileName(target);
    QString keyText;
    try {
        // The key is encoded before anything is written, so a failure here leaves the files and
        // the list unchanged.
        keyText = crypto::toHexText(machineCodec().Encode(QByteArray(reinterpret_cast<const char*>(key->key), 8)));
    } catch (const std::exception&) {
        return 1;
    }

    // Copy first, so that a failed copy leaves the list as it was.
    QFile in(source);
    // When the source cannot be opened, no copy is made and only the key is stored.
    if (in.open(QIODevice::ReadOnly)) {
        const QFileInfo sourceInfo(source), targetInfo(target);
        // Checked only when the target exists. Canonical paths resolve links, so two names of one
        // file are caught.
        if (targetInfo.exists() && sourceInfo.canonicalFilePath() == targetInfo.canonicalFilePath())
            return 1; // a file copied onto itself would be emptied
        const QByteArray bytes = in.readAll();
        in.close();
        if (!writeDocumentFile(target, bytes, false, Common::FileAccess::OwnerOnly, nullptr))
            return 1;
    }

    try {
        Document list(m_listPath);
        list.SetFileAccess(Common::FileAccess::OwnerOnly);
        if (!list.Root() && QFileInfo::exists(m_listPath))
            return 1; // an unreadable list is never replaced by a new one
        Node* root = list.FindChild(nullptr, QString::fromLatin1(kFileList), 0);
        Node* entry = nullptr;
        // The first entry with this Name is reused, so a repeated CreateKey replaces the key
        // instead of adding a second entry.
        for (Node* e = root->FindChild(QString::fromLatin1(kFileEntry)); e; e = root->FindNext())
            if (attributeOf(e, kName) == name) {
                entry = e;
                break;
            }
        if (!entry) {
            entry = list.NewNode(QString::fromLatin1(kFileEntry));
            root->AddChild(entry);
        }
        list.SetAttribute(entry, QString::fromLatin1(kName), name);
        list.SetAttribute(entry, QString::fromLatin1(kKey), keyText);
        list.SetModified();
        const bool saved = list.Save();
        list.DetachRoot();
        return saved ? 0 : 1;
    } catch (const std::exception&) {
        return 1;
    }
}

int FileKeyList::RemoveKey(const QString& path)
{
    const QString name = keyListFileName(path);
    bool saved = false;
    try {
        Document list(m_listPath);
        list.SetFileAccess(Common::FileAccess::OwnerOnly);
        if (!list.Root() && QFileInfo::exists(m_listPath))
            return 1;
        Node* root = list.FindChild(nullptr, QString::fromLatin1(kFileList), 0);
        // Every entry of this file is left out, duplicates included.
        std::vector<Node*> kept;
        for (Node* e = root->FindChild(QString::fromLatin1(kFileEntry)); e; e = root->FindNext())
            if (attributeOf(e, kName) != name)
                kept.push_back(e);
        // Keep everything else of the list; only the entries of this file go.
        std::vector<std::pair<QString, std::vector<Node*>>> others;
        // Children of other names are copied out first, because Clear empties the map they live
        // in; the nodes themselves stay in the document.
        for (const auto& [childName, children] : root->Children())
            if (childName != QLatin1String(kFileEntry))
                others.emplace_back(childName, children);
        root->Clear();
        for (const auto& [childName, children] : others)
            for (Node* child : children)
                root->AddChild(child);
        // Kept entries are added back after the other children, in their old order.
        for (Node* e : kept)
            root->AddChild(e);
        list.SetModified();
        saved = list.Save();
        list.DetachRoot();
    } catch (const std::exception&) {
        return 1;
    }
    // The file is deleted even when saving failed; the result is 0 only when both steps succeeded.
    const bool removed = QFile::remove(path);
    return removed && saved ? 0 : 1;
}

int FileKeyList::GetKey(const QString& path, XmlKeyRecord* key)
{
    if (!key || !key->key || key->length != 8)
        return 1;
    const QString name = keyListFileName(path);
    try {
        Document list(m_listPath);
        // When FindElement finds no FileList root, the answer is no key.
        Node* root = list.FindElement(nullptr, QString::fromLatin1(kFileList));
        if (!root) {
            list.DetachRoot();
            return 1;
        }
        QString keyText;
        bool found = false;
        for (Node* e = root->FindChild(QString::fromLatin1(kFileEntry)); e; e = root->FindNext())
            if (attributeOf(e, kName) == name) {
                keyText = attributeOf(e, kKey);
                found = true;
                break;
            }
        list.DetachRoot();
        if (!found || keyText.isEmpty())
            return 1;
        // The hex text is turned back into bytes and then DES-decoded; only the first 8 bytes are
        // copied out.
        const QByteArray plain = machineCodec().Decode(crypto::fromHexText(keyText));
        if (plain.size() < 8)
            return 1;
        std::memcpy(reinterpret_cast<void*>(key->key), plain.constData(), 8);
        return 0;
    } catch (const std::exception&) {
        return 1;
    }
}

int FileKeyList::ProbeProtected(const QString& path, int32_t* answer)
{
    if (!answer)
        return 1;
    try {
        Document document(path);
        int32_t result = 0;
        // A document without a root answers 0 with result 0; only an exception gives 1.
        if (Node* root = document.Root()) {
            result = root->Name() == QLatin1String("EncryptedData") && root->FindChild(QStringLiteral("CipherData")) &&
                             root->FindChild(QStringLiteral("EncryptionMethod")) && root->FindChild(QStringLiteral("KeyData"))
                         ? 1
                         : 0;
        }
        document.DetachRoot();
        *answer = result;
        return 0;
    } catch (const std::exception&) {
        return 1;
    }
}

} // namespace xml
