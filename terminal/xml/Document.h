// An XML document kept by the core for a module or for the core itself.
//
// Reading: the first 10 lines of a file decide its format. A file carrying the instruction
// <?quillmar ...?> there is read with xerces-c (current format); any other file with Qt's old
// reader, and is then marked modified so that the next save writes the current format. A fatal
// error in the current format is followed by one repair of the file (control characters become
// spaces) and one more parse. A document nested deeper than 256 levels is unreadable (no root)
// and its file is left alone. Writing: always the current format in UTF-8 (Writer.h) through the
// atomic-write helper, so the previous file stays whole until the new one is complete; a backup
// left by an earlier save goes once the new file is in place.
#pragma once

#include "common_data/AtomicWrite.h"
#include "terminal/xml/Encoder.h"
#include "terminal/xml/Escaping.h"
#include "terminal/xml/Node.h"
#include "terminal/xml/Writer.h"
#include "terminal/xml/XercescXmlHandler.h"

#include <QByteArray>
#include <QString>

#include <boost/pool/object_pool.hpp>

#include <cstdint>
#include <memory>
#include <stdexcept>

namespace xml {

#pragma pack(push, 1)
// The caller's key buffer of a protected open or save.
struct XmlKeyRecord {
    intptr_t key;   // address of the key buffer (8 bytes)
    int32_t length; // buffer length; 8
};
#pragma pack(pop)
static_assert(sizeof(XmlKeyRecord) == 12);

// Makes sure the xerces-c platform is initialised (once per process; the core also does it at
// start-up). Every document calls it.
void ensureXmlPlatform();

// The fixed text whose cipher text tells the right key of a protected document from a wrong one.
extern const char16_t* const kKeyCheckText;

class Document {
public:
    // A document for a file. With noLoad 0 the file is read (a missing file gives no root).
    explicit Document(const QString& path, int noLoad = 0);
    // A document parsed from memory (no path). A null data pointer gives no root.
    Document(const char* data, int64_t length);
    // Writes the document back when it still has a root and is modified and has a path.
    ~Document();

    Document(const Document&) = delete;
    Document& operator=(const Document&) = delete;

    // Reading ---------------------------------------------------------------------------------
    void Load();
    // Decides the format from the first 10 lines; returns the text decoder of the declaration.
    static std::shared_ptr<Encoder> DetectFormat(const QString& path, bool& oldFormat);
    // One xerces parse that replaces the root (none on XML errors). Throws
    // XercescXmlHandler::XercescXmlHandlerError when the parser reports a fatal error, and
    // DepthError for a document nested deeper than kMaxElementDepth (never repaired).
    void ParseSource(const xercesc::InputSource& source, const std::shared_ptr<Encoder>& decoder);
    void ParseBytes(const QByteArray& bytes, const std::shared_ptr<Encoder>& decoder, const char* systemId);
    // One parse of the file with the old-format reader. True when it produced a complete tree;
    // a reader that stopped early (a malformed file, or one nested deeper than
    // kMaxElementDepth) leaves no root.
    bool ReadOldFormat();
    // Parses a memory buffer; a NUL character ends the text. Leaves no root on any error.
    void ParseMemory(const char* data, int64_t length);
    // Rewrites the file with every control character other than tab, line feed and carriage
    // return replaced by a space. False (file untouched) when there was nothing to repair or the
    // file could not be read or replaced.
    bool RepairFile();
    // The file's bytes with those control characters replaced; false when there were none or the
    // file could not be read.
    bool RepairedText(QByteArray& bytes) const;

    // A file that exists but gave no document (damaged, cut short, nested too deep) is damaged:
    // its bytes are never written over. The first save renames it to DamagedCopy() (normally
    // "<name>.damaged") before the new file is written; a rename that fails fails the save.
    bool IsDamaged() const { return m_damaged; }
    const QString& DamagedCopy() const { return m_damagedCopy; }
    // A file that is not to be read at all (one too large to hold): the document stays empty and
    // the file is treated as damaged, so that the first save keeps it as DamagedCopy(). The reason
    // becomes LastError(). Nothing happens when no file exists at the path.
    void SetAsideUnread(const QString& reason);

    // Lookup and change -----------------------------------------------------------------------
    // The child lookup of the bus: the name is encoded with the document's protector first.
    // With a parent: addNew 1 always appends a new child, any other value returns the first
    // child of that name or appends one. Without a parent: the root when it has that name, else
    // a new root of that name (a previous root leaves the tree). A name that is not writable as an
    // element name (isWritableElementName) gives null and leaves the document as it was.
    Node* FindChild(Node* parent, const QString& name, int addNew);
    // The parent's first child of that name; without a parent the root when it has that name.
    Node* FindElement(Node* parent, const QString& name);
    // A new node of the document's pool, not yet in the tree.
    Node* NewNode(const QString& name);
    // Sets the value of the node's attribute of that name or adds one. Does not mark modified.
    // False (nothing changed) without a node or for a name the writer could not write.
    bool SetAttribute(Node* node, const QString& name, const QString& value);
    // Forgets the root (nodes stay in the pool) so that deleting the document writes nothing.
    void DetachRoot() { m_root = nullptr; }
    void SetRoot(Node* root) { m_root = root; }

    Node* Root() const { return m_root; }
    const QString& Path() const { return m_path; }
    bool IsModified() const { return m_modified; }
    void SetModified(bool modified = true) { m_modified = modified; }
    // Files that hold keys or protected content are written owner-only (0600).
    void SetFileAccess(Common::FileAccess access) { m_fileAccess = access; }
    Common::FileAccess FileAccess() const { return m_fileAccess; }
    const std::shared_ptr<Protector>& DocumentProtector() const { return m_protector; }
    // What went wrong in the last save or read, for the log; empty when nothing did.
    const QString& LastError() const { return m_lastError; }

    // Writing ---------------------------------------------------------------------------------
    void WriteNode(Writer& writer, const Node* node) const;
    // Writes the document to its file in UTF-8 (an empty header means the default header) when it
    // is modified and has a root and a path. True when the file holds the document afterwards or
    // there was nothing to write; false when writing failed, and then the previous file is
    // unchanged under its own name. A successful save clears the modified flag.
    bool Save(const QString& header = QString());
    // Serialises into the memory buffer: UTF-16 text in the machine's byte order without a
    // byte-order mark, followed by two NUL characters. Returns the byte count.
    int32_t SerializeToMemory();
    const QByteArray& MemoryBuffer() const { return m_memory; }
    // Copies the whole memory buffer to destination.
    void CopySerialized(void* destination) const;
    // The pretty UTF-8 text with an empty header line, as encrypted by the protected form.
    QByteArray SerializeForEncryption() const;

    // Protected form ------------------------------------------------------------------------
    // Replaces the tree by "EncryptedData" under a fresh random key written to the caller's
    // buffer. Throws CoreException/DesException on failure (no root, key buffer under 8 bytes).
    void ToEncryptedForm(XmlKeyRecord* key);
    // Replaces the protected form by the decrypted tree; any mismatch leaves no root.
    void FromEncryptedForm(XmlKeyRecord* key);
    // True when the document has a root after decryption; clears the modified flag.
    bool OpenProtected(XmlKeyRecord* key);
    // Protected form, then save with the instruction header and a line feed. Nothing happens
    // (true) when the document is not modified or has no root; false for a null key record or
    // any failure.
    bool SaveProtected(XmlKeyRecord* key);

private:
    void ParseFile(const std::shared_ptr<Encoder>& decoder);
    void LoadFile();
    bool KeepDamagedFile();

    Node* m_root = nullptr;
    boost::object_pool<Node> m_nodePool{128};
    boost::object_pool<NameValue> m_attributePool{128};
    QString m_path;
    QByteArray m_memory;
    std::shared_ptr<Protector> m_protector;
    bool m_modified = false;
    Common::FileAccess m_fileAccess = Common::FileAccess::Default;
    QString m_lastError;
    bool m_damaged = false;
    QString m_damagedCopy;
};

// The first of "<path>.damaged", "<path>.damaged.2", ... that does not exist yet; empty when
// none of the first thousand is free.
QString damagedNameFor(const QString& path);

// Backup name of a file: its name with the last 3 characters replaced by "bak" (a shorter name
// gets "bak" appended): MainCfg.mxm -> MainCfg.bak, config -> conbak.
QString backupNameFor(const QString& fileName);

// Writes a document's bytes to path through Common::writeFileAtomically: the previous file stays
// whole until the new one is complete and flushed. With withBackup a backup left beside the file
// by an earlier save ("MainCfg.bak" for "MainCfg.mxm") is removed once the new file is in place;
// on failure the file and its backup are as they were and error says why. An owner-only file's
// folder is made owner-only too (makeOwnerOnlyFolder).
bool writeDocumentFile(const QString& path, const QByteArray& bytes, bool withBackup, Common::FileAccess access,
                       QString* error);

// Makes the folder owner-only (0700): missing levels are created so, and an existing folder of
// this user loses the group and other bits. True when the folder exists afterwards.
bool makeOwnerOnlyFolder(const QString& folder);

} // namespace xml
