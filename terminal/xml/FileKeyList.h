// The per-file key list ".xfiles": one key per protected file, each stored DES-encoded under a key
// bound to this machine and user. Files are named by their absolute path as the file system
// spells it, so two files whose names differ only in case never share a key.
#pragma once

#include "terminal/xml/Document.h"

#include <QString>

#include <cstdint>

namespace xml {

extern const char* const kKeyListName; // ".xfiles"

// Fills the buffer with the key of this machine and user: stable bytes derived from the
// machine's identity and the user's name and id. Never stored.
void buildMachineKey(uint8_t* buffer, int length);

// The form in which the list names a file: absolute and cleaned, case kept.
QString keyListFileName(const QString& path);

class FileKeyList {
public:
    // The list lives in folder + "/.xfiles".
    explicit FileKeyList(const QString& folder);

    QString ListPath() const { return m_listPath; }

    // Stores the key for target (replacing an entry of the same file) and, when the source
    // opens, copies source to target first. 0 done; 1 when the key length is not 8, source and
    // target are the same file, the copy or the list cannot be written.
    int CreateKey(const QString& source, const QString& target, const XmlKeyRecord* key);
    // Drops the entry of the file and deletes the file: 0 when the file was deleted, 1 when not
    // or when the list could not be written.
    int RemoveKey(const QString& path);
    // Writes the file's key into the caller's buffer: 0 written; 1 no entry, empty key, length
    // not 8 or the stored key cannot be decoded.
    int GetKey(const QString& path, XmlKeyRecord* key);

    // The probe for the protected form: result 1 when no document could be made, else 0 with
    // *answer 1 when the file holds "EncryptedData" with "CipherData", "EncryptionMethod" and
    // "KeyData", 0 otherwise. Writes nothing to the file.
    static int ProbeProtected(const QString& path, int32_t* answer);

private:
    QString m_listPath;
};

} // namespace xml
