// The core's reader of its own INI-like files ("users.cfg", "kestrin.cfg", language and
// translation files). Sections are "[Name]" lines matched case-sensitively; keys are matched
// without regard to ASCII letter case and surrounding spaces; a value is everything after the
// first "=" of its line, spaces trimmed. The file is never converted to XML.
//
//   CProfileFile users("users.cfg", false);
//   bool multi = users.GetInt("USERS", "MultiUsers", 0) == 1;
#pragma once

#include "terminal/util/ProfileBuffer.h"

#include <QByteArray>
#include <QString>

class CProfileFile {
public:
    // Loads the file (path in the local 8-bit encoding). When it is missing and writeDefaults is
    // set, an empty file is created. A file larger than Common::MaxConfigFileSize, or one that is
    // not 8-bit text (binary data, UTF-16), is reported, reads as empty and is never written.
    CProfileFile(const char* path, bool writeDefaults = false);
    CProfileFile(const QString& path, bool writeDefaults = false);
    CProfileFile(const CProfileFile&) = delete;
    CProfileFile& operator=(const CProfileFile&) = delete;

    // 0 when the key was found (value copied), 1 when the default was copied.
    int GetString(const char* section, const char* key, const char* defaultValue, char* output, int size);
    int GetInt(const char* section, const char* key, int defaultValue);
    double GetDouble(const char* section, const char* key, double defaultValue);
    // True exactly when the value reads as the integer 1.
    bool GetBool(const char* section, const char* key, unsigned char defaultValue);
    // The value decoded from the local 8-bit encoding (up to 2,047 bytes), or the default.
    QString GetText(const char* section, const char* key, const QString& defaultValue = QString());

    // Change the content and write the whole file at once: 0, or 1 when the file could not be
    // written (the change then stays in memory only).
    int SetString(const char* section, const char* key, const char* value);
    int SetInt(const char* section, const char* key, int value);
    int SetDouble(const char* section, const char* key, double value);
    int SetBool(const char* section, const char* key, unsigned char value);

    bool HasKey(const char* section, const char* key);

    // Enumerates the entries of a section; a line without "=" counts as an entry and leaves
    // both buffers as they were.
    bool FirstKey(const char* section, char* key, int keySize, char* value, int valueSize);
    bool NextKey(char* key, int keySize, char* value, int valueSize);

    const CProfileBuffer& Content() const { return m_content; }
    const QByteArray& Path() const { return m_path; }

private:
    void Load();
    int Save();
    // End of the section's header, or -1 when the section is missing.
    int FindSection(const char* section) const;
    bool ReadEntry(char* key, int keySize, char* value, int valueSize);

    int m_sectionCursor = 0;
    int m_readPosition = 0;
    unsigned char m_endFlag = 1;
    unsigned char m_writeDefaults = 0;
    // The file was refused (too large, or not text): it reads as empty and is never written.
    bool m_refused = false;
    CProfileBuffer m_content{512};
    QByteArray m_path;
};
