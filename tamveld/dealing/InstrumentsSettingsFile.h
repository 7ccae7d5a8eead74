// "InstrumentsSettings.cfg": a settings document that records, per instrument name, whether the
// instrument is switched on.
//
//   <InstrumentsSettings>
//       <InstrumentItem InstrumentName="EUR" InstrumentEnabled="true"/>
//       ...
//   </InstrumentsSettings>
//
// The folder is the caller's; each operation opens the document anew. The file is only ever
// replaced whole and atomically: a failed write leaves the old file as it was.
#pragma once

#include <QString>
#include <QStringList>

#include <map>

class InstrumentsSettingsFile {
public:
    // Instrument name -> enabled, ordered by the names' UTF-16 code units.
    using Switches = std::map<QString, bool>;

    static constexpr const char* kRootName = "InstrumentsSettings";
    static constexpr const char* kItemName = "InstrumentItem";
    static constexpr const char* kNameAttribute = "InstrumentName";
    static constexpr const char* kEnabledAttribute = "InstrumentEnabled";
    // A file larger than this is not a settings file of this kind: it is left unread.
    static constexpr qint64 kMaxFileSize = 16 * 1024 * 1024;

    explicit InstrumentsSettingsFile(const QString& path) : m_path(path) {}

    // Adds or overwrites one entry per element of the file, whatever the element's name; a later
    // element of the same name wins; an element without a name adds nothing; one without
    // "InstrumentEnabled" counts as disabled. A missing or unreadable file adds nothing and is
    // neither created nor changed.
    void Load(Switches& switches) const;
    // Replaces the file with one "InstrumentItem" per entry in key order (empty names are left
    // out). False when the file could not be written, or when a name holds characters XML cannot
    // hold; the old file then stays as it was.
    bool Save(const Switches& switches) const;
    // Replaces the file with the default entries, all enabled, in DefaultNames() order.
    bool CreateDefault() const;

    // "EUR", "GBP", "CHF", "JPY", "XAUUSD", "XAGUSD", "CADJPY", "EURJPY".
    static const QStringList& DefaultNames();
    const QString& GetPath() const { return m_path; }

private:
    template <class Entries>
    bool Write(const Entries& entries) const;

    QString m_path;
};
