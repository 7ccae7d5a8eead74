// Settings documents: XML files whose elements are found by name and whose values are
// attributes read and written with a type.
//
//   Common::CSettingsIO doc(Common::CSettings::DoNotCreate, "File");
//   doc.Open(path);
//   int port = doc.GetChild("Server").GetValue<int>("Port", 1059);
//
// Documents created here have a root without attributes; documents converted from the older
// INI form start with <File Version="1">. Spaces in element and attribute names are stored
// as underscores. Values without a text form are stored as lower-case hex of their
// QDataStream serialisation (Qt_6_0).
#pragma once

#include "common_data/settings/SettingsImpl.h"

#include <QByteArray>
#include <QChar>
#include <QDataStream>
#include <QHash>
#include <QList>
#include <QMap>
#include <QIODevice>
#include <QString>
#include <QVariant>

#include <QLocale>

#include <limits>
#include <map>
#include <memory>
#include <type_traits>

namespace Common {

namespace Private {
class CSettingsIOXml;
}

class CSettings {
public:
    enum CreateMode {
        CreateMissing = 0,   // lookups append missing children, GetValueOrCreate writes defaults
        DoNotCreate = 1,     // lookups and reads never change the document
        UseDocumentMode = 2, // the create mode of the handle the call is made on
    };

    class iterator {
    public:
        iterator() = default;
        explicit iterator(const CSettings& handle);
        CSettings& operator*() const { return *m_handle; }
        CSettings* operator->() const { return m_handle.get(); }
        iterator& operator++();
        // Equal to End() only when no handle is held: loops test the handle for null.
        bool operator==(const iterator& other) const { return !m_handle && !other.m_handle; }
        bool operator!=(const iterator& other) const { return !(*this == other); }

    private:
        std::shared_ptr<CSettings> m_handle;
    };

    // The null handle.
    CSettings();
    CSettings(Private::CSettingsImpl* element, int createMode, bool* modified);
    CSettings(const CSettings& other);
    CSettings& operator=(const CSettings& other);
    virtual ~CSettings();

    int ResolveCreateMode(int mode) const { return mode == UseDocumentMode ? m_createMode : mode; }
    int GetCreateMode() const { return m_createMode; }

    CSettings FirstChild() const;
    CSettings GetChild(const QString& name, bool recursive = false, int createMode = UseDocumentMode) const;
    CSettings GetChildByAttribute(const QString& name, const QString& attribute, const QString& value,
                                  bool recursive = false, int createMode = UseDocumentMode) const;
    CSettings Next() const;
    CSettings Parent() const;
    QString Name() const;

    bool HasAttribute(const QString& name) const;
    QString GetAttribute(const QString& name) const;
    bool SetAttribute(const QString& name, const QString& value);
    bool RemoveAttribute(const QString& name);
    int AttributeCount() const;
    QString AttributeValueAt(int index) const;
    CSettings AddChild(const QString& name);
    bool RemoveChild(const QString& name);
    bool IsNull() const;

    iterator Begin() const;
    iterator End() const;

    // Typed read: the attribute converted to T, or the default when the attribute is missing.
    template <typename T>
    T GetValue(const QString& key, const T& defaultValue = T()) const
    {
        if (!HasAttribute(key))
            return defaultValue;
        return FromText<T>(GetAttribute(key));
    }
    QString GetValue(const QString& key, const char* defaultValue) const
    {
        return GetValue<QString>(key, QString::fromUtf8(defaultValue));
    }

    // Typed write; does not mark the document modified.
    template <typename T>
    bool SetValue(const QString& key, const T& value)
    {
        return SetAttribute(key, ToText(value));
    }
    // 8-bit text: each byte is one Latin-1 character.
    bool SetValue(const QString& key, const char* value) { return SetAttribute(key, QString::fromLatin1(value)); }

    // Typed read that writes the default when the attribute is missing and the resolved
    // create mode is CreateMissing (and then marks the document modified).
    template <typename T>
    T GetValueOrCreate(const QString& key, const T& defaultValue, int createMode = UseDocumentMode)
    {
        if (HasAttribute(key))
            return FromText<T>(GetAttribute(key));
        if (ResolveCreateMode(createMode) == CreateMissing && SetValue(key, defaultValue))
            MarkModified();
        return defaultValue;
    }

    QString GetValueOrCreate(const QString& key, const char* defaultValue, int createMode = UseDocumentMode)
    {
        return GetValueOrCreate<QString>(key, QString::fromUtf8(defaultValue), createMode);
    }

    // Text forms of the values (the settings file format).
    template <typename T>
    static QString ToText(const T& value);
    template <typename T>
    static T FromText(const QString& text);

protected:
    void MarkModified() const;
    void Swap(CSettings& other) noexcept;

    std::unique_ptr<Private::CSettingsImpl> m_element;
    int m_createMode = DoNotCreate;
    bool* m_modified = nullptr;
};

// A settings document bound to a file. Not copyable.
class CSettingsIO : public CSettings {
public:
    explicit CSettingsIO(int createMode = DoNotCreate, const QString& rootName = QStringLiteral("File"));
    CSettingsIO(const CSettingsIO&) = delete;
    CSettingsIO& operator=(const CSettingsIO&) = delete;
    // Writes the document to its path when a lookup created something.
    ~CSettingsIO() override;

    // Binds the document to the file and reads it; an INI-form file is converted first. A
    // missing file is created (with its folders) only under CreateMissing. False when the
    // file could not be read or parsed (the document then has no root and never saves).
    bool Open(const QString& path, int unused = 0);
    // Atomic write of the whole document; false when nothing was written.
    bool Save();
    bool SaveAs(const QString& path);

    // In-memory parse and serialisation (compact: no declaration, no indentation).
    bool ParseString(const QString& text);
    bool ParseBytes(const QByteArray& bytes);
    bool SaveToString(QString& output) const;

    QString GetFilePath() const { return m_filePath; }
    bool IsModified() const { return m_isModified; }

    // Whether the file's first non-blank byte is "[" (the INI form, or a damaged file).
    static bool IsIniFile(const QString& path);
    // Whether the text reads as the INI form: nothing but section lines, key=value lines, blank
    // lines and comments (";", "#" or "//"), at least one section; no control characters.
    static bool IsIniText(const QByteArray& bytes, int* badLine = nullptr);
    // Rewrites an INI-form file in place as a settings document, keeping the original beside it
    // as "<name>.ini"; false when it was left as it was (not INI text, too large, not writable).
    // Both outcomes are reported.
    static bool ConvertIniToXml(const QString& path);
    static bool EnsureDirectory(const QString& path);
    // Codec of INI-form files (default: the locale's); an unknown name falls back to UTF-8.
    static void SetIniCodecName(const QByteArray& name);
    static QByteArray IniCodecName();

private:
    void ResetRoot();

    std::unique_ptr<Private::CSettingsIOXml> m_document;
    QString m_filePath;
    bool m_isModified = false;
};

// A node of the in-memory tree that the INI conversion builds for the server-address files.
class Node {
public:
    explicit Node(QString name) : m_name(std::move(name)) {}

    const QString& Name() const { return m_name; }
    std::shared_ptr<Node> GetChild(const QString& name);
    void SetAttribute(const QString& name, const QString& value);
    void Write(QIODevice* device, int depth) const;

    const std::map<QString, std::shared_ptr<Node>>& Children() const { return m_children; }
    const std::map<QString, QString>& Attributes() const { return m_attributes; }

private:
    QString m_name;
    std::map<QString, std::shared_ptr<Node>> m_children;
    std::map<QString, QString> m_attributes;
};

// Escapes a text for a quoted XML attribute value.
QString escapeXmlAttribute(const QString& value);

// ---- text forms ------------------------------------------------------------------------

namespace Private {
QString hexOfStream(const QByteArray& serialised);
QByteArray streamOfHex(const QString& text);
bool textToBool(const QString& text);

// The data-stream readers of Qt's lists reserve room for as many elements as the stream's count
// says before reading any, so a damaged value could ask for gigabytes. A value is read only when
// its stream, walked as the reader would walk it, has no count larger than the bytes after it.
inline constexpr int MaxStreamDepth = 32;

inline bool countFits(QDataStream& stream, quint32 count)
{
    return stream.status() == QDataStream::Ok && stream.device() &&
           qint64(count) <= stream.device()->bytesAvailable();
}

template <typename T>
struct StreamShape {
    static bool Check(QDataStream& stream, int)
    {
        T value{};
        stream >> value;
        return stream.status() == QDataStream::Ok;
    }
};

// A variant: the list, map and pair kinds are walked, the other built-in kinds of fixed or
// length-prefixed form are read; any other kind is refused.
bool checkVariantStream(QDataStream& stream, int depth);

template <>
struct StreamShape<QVariant> {
    static bool Check(QDataStream& stream, int depth) { return checkVariantStream(stream, depth); }
};

template <typename X>
struct StreamShape<QList<X>> {
    static bool Check(QDataStream& stream, int depth)
    {
        quint32 count = 0;
        stream >> count;
        if (depth > MaxStreamDepth || !countFits(stream, count))
            return false;
        for (quint32 i = 0; i < count; ++i)
            if (!StreamShape<X>::Check(stream, depth + 1))
                return false;
        return true;
    }
};

template <typename Map>
struct MapStreamShape {
    static bool Check(QDataStream& stream, int depth)
    {
        quint32 count = 0;
        stream >> count;
        if (depth > MaxStreamDepth || !countFits(stream, count))
            return false;
        for (quint32 i = 0; i < count; ++i)
            if (!StreamShape<typename Map::key_type>::Check(stream, depth + 1) ||
                !StreamShape<typename Map::mapped_type>::Check(stream, depth + 1))
                return false;
        return true;
    }
};

template <typename K, typename V>
struct StreamShape<QMap<K, V>> : MapStreamShape<QMap<K, V>> {};
template <typename K, typename V>
struct StreamShape<QHash<K, V>> : MapStreamShape<QHash<K, V>> {};

template <typename T>
bool plausibleStream(const QByteArray& bytes)
{
    QDataStream stream(bytes);
    stream.setVersion(QDataStream::Qt_6_0);
    return StreamShape<T>::Check(stream, 0);
}
} // namespace Private

template <typename T>
QString CSettings::ToText(const T& value)
{
    if constexpr (std::is_same_v<T, bool>) {
        return value ? QStringLiteral("true") : QStringLiteral("false");
    } else if constexpr (std::is_same_v<T, QString>) {
        return value;
    } else if constexpr (std::is_same_v<T, QByteArray>) {
        return QString::fromLatin1(value);
    } else if constexpr (std::is_same_v<T, QChar>) {
        return QString(value);
    } else if constexpr (std::is_same_v<T, double> || std::is_same_v<T, float>) {
        return QString::number(double(value), 'g', QLocale::FloatingPointShortest);
    } else if constexpr (std::is_integral_v<T>) {
        return QString::number(value);
    } else {
        QByteArray bytes;
        QDataStream stream(&bytes, QIODevice::WriteOnly);
        stream.setVersion(QDataStream::Qt_6_0);
        stream << value;
        return Private::hexOfStream(bytes);
    }
}

template <typename T>
T CSettings::FromText(const QString& text)
{
    if constexpr (std::is_same_v<T, bool>) {
        return Private::textToBool(text);
    } else if constexpr (std::is_same_v<T, QString>) {
        return text;
    } else if constexpr (std::is_same_v<T, QByteArray>) {
        return text.toLatin1();
    } else if constexpr (std::is_same_v<T, QChar>) {
        return text.isEmpty() ? QChar() : text.at(0);
    } else if constexpr (std::is_same_v<T, double> || std::is_same_v<T, float>) {
        bool ok = false;
        const double v = text.trimmed().toDouble(&ok);
        return ok ? T(v) : T(0);
    } else if constexpr (std::is_integral_v<T> && std::is_signed_v<T>) {
        bool ok = false;
        const qlonglong v = text.trimmed().toLongLong(&ok, 10);
        if (!ok || v < qlonglong(std::numeric_limits<T>::min()) || v > qlonglong(std::numeric_limits<T>::max()))
            return T(0);
        return T(v);
    } else if constexpr (std::is_integral_v<T>) {
        bool ok = false;
        const qulonglong v = text.trimmed().toULongLong(&ok, 10);
        if (!ok || v > qulonglong(std::numeric_limits<T>::max()))
            return T(0);
        return T(v);
    } else {
        const QByteArray bytes = Private::streamOfHex(text);
        if (!Private::plausibleStream<T>(bytes))
            return T{};
        QDataStream stream(bytes);
        stream.setVersion(QDataStream::Qt_6_0);
        T value{};
        stream >> value;
        return stream.status() == QDataStream::Ok ? value : T{};
    }
}

} // namespace Common
