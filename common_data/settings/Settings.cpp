/*
 * Implements the settings handles and the file-bound document on top of the abstract element
 * interface. It also holds the shape check that guards typed reads of serialised values, and the
 * tree used to write converted INI files. Every CSettings owns one element object and carries a
 * create mode and a pointer to a shared modified flag; each navigation call wraps the returned
 * element in a new handle that inherits both. CSettingsIO points that flag at its own member, so a
 * lookup that appends a child on any derived handle marks the document, and the destructor then
 * saves it. Open, ParseString and ParseBytes each replace the whole document, dropping the old
 * root handle before the old document.
 */
#include "common_data/settings/Settings.h"
#include "common_data/settings/SettingsXml.h"
#include "common_data/FileReports.h"

#include <QByteArrayList>
#include <QDir>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QMetaType>
#include <QStringList>
#include <QVariant>

// Messages below warning level are off unless the logging rules enable them.
Q_LOGGING_CATEGORY(lcSettings, "quill.settings", QtWarningMsg)

namespace Common {

namespace Private {

// QByteArray::toHex gives lower-case digits, two per byte, so the text is pure Latin-1.
QString hexOfStream(const QByteArray& serialised) { return QString::fromLatin1(serialised.toHex()); }

QByteArray streamOfHex(const QString& text) { return QByteArray::fromHex(text.toLatin1()); }

// Only empty text, "0" and any casing of "false" read as false; "FALSE" gives false, while "no" or
// "off" give true.
bool textToBool(const QString& text)
{
    return !(text.isEmpty() || text == QLatin1String("0") || text.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0);
}

// Walks one serialised QVariant as Qt's reader would, without building it, so a damaged count is
// caught before a reader reserves memory for it. The depth is checked first, so nesting deeper
// than MaxStreamDepth fails before anything more is read.
bool checkVariantStream(QDataStream& stream, int depth)
{
    if (depth > MaxStreamDepth)
        return false;
    quint32 typeId = 0;
    qint8 isNull = 0;
    // Each variant starts with its type id and a one-byte null flag; a short stream leaves the
    // status not Ok and the value is refused.
    stream >> typeId >> isNull;
    if (stream.status() != QDataStream::Ok)
        return false;
    switch (typeId) {
    case QMetaType::UnknownType: // an invalid variant: nothing follows
        return true;
    case QMetaType::QVariantList:
        return StreamShape<QVariantList>::Check(stream, depth + 1);
    case QMetaType::QStringList:
        return StreamShape<QStringList>::Check(stream, depth + 1);
    case QMetaType::QByteArrayList:
        return StreamShape<QByteArrayList>::Check(stream, depth + 1);
    case QMetaType::QVariantMap:
        return StreamShape<QVariantMap>::Check(stream, depth + 1);
    case QMetaType::QVariantHash:
        return StreamShape<QVariantHash>::Check(stream, depth + 1);
    case QMetaType::QVariantPair:
        // A pair is two variants in turn, each walked at the next depth.
        return checkVariantStream(stream, depth + 1) && checkVariantStream(stream, depth + 1);
    case QMetaType::Bool: case QMetaType::Int: case QMetaType::UInt: case QMetaType::LongLong:
    case QMetaType::ULongLong: case QMetaType::Double: case QMetaType::Float: case QMetaType::Long:
    case QMetaType::ULong: case QMetaType::Short: case QMetaType::UShort: case QMetaType::Char:
    case QMetaType::SChar: case QMetaType::UChar: case QMetaType::QChar: case QMetaType::QString:
    case QMetaType::QByteArray: case QMetaType::QDate: case QMetaType::QTime: case QMetaType::QDateTime:
    case QMetaType::QUrl: case QMetaType::QUuid: case QMetaType::QRect: case QMetaType::QRectF:
    case QMetaType::QSize: case QMetaType::QSizeF: case QMetaType::QLine: case QMetaType::QLineF:
    case QMetaType::QPoint: case QMetaType::QPointF: case QMetaType::QColor: case QMetaType::Nullptr: {
        // Each kind listed here is read for real: loading a default-made value moves the stream
        // past it, so the walk continues at the next value.
        const QMetaType type{int(typeId)};
        if (!type.isValid())
            return false;
        void* value = type.create();
        if (!value)
            return false;
        const bool loaded = type.load(stream, value);
        type.destroy(value);
        return loaded && stream.status() == QDataStream::Ok;
    }
    // User types and any other id are refused, so FromText gives T{} for them.
    default:
        return false;
    }
}

} // namespace Private

// ---- handles --------------------------------------------------------------------------

CSettings::CSettings() : m_element(std::make_unique<Private::CSettingsXml>()) {}

// A null element pointer becomes a null element, so m_element is never empty and the forwarding
// members can dereference it without a check.
CSettings::CSettings(Private::CSettingsImpl* element, int createMode, bool* modified)
    : m_element(element ? element : new Private::CSettingsXml()), m_createMode(createMode), m_modified(modified)
{
}

// Each copy clones the element but keeps the same modified-flag pointer, so changes made through a
// copy mark the same document.
CSettings::CSettings(const CSettings& other)
    : m_element(other.m_element->Clone()), m_createMode(other.m_createMode), m_modified(other.m_modified)
{
}

// Copy and swap: if cloning throws, this handle is left as it was.
CSettings& CSettings::operator=(const CSettings& other)
{
    if (this != &other) {
        CSettings copy(other);
        Swap(copy);
    }
    return *this;
}

CSettings::~CSettings() = default;

void CSettings::Swap(CSettings& other) noexcept
{
    std::swap(m_element, other.m_element);
    std::swap(m_createMode, other.m_createMode);
    std::swap(m_modified, other.m_modified);
}

void CSettings::MarkModified() const
{
    if (m_modified)
        *m_modified = true;
}

CSettings::iterator::iterator(const CSettings& handle) : m_handle(std::make_shared<CSettings>(handle)) {}

CSettings::iterator CSettings::Begin() const { return iterator(FirstChild()); }

CSettings::iterator CSettings::End() const { return iterator(); }

CSettings::iterator& CSettings::iterator::operator++()
{
    if (m_handle && !m_handle->IsNull())
        *m_handle = m_handle->Next();
    return *this;
}

CSettings CSettings::FirstChild() const { return CSettings(m_element->FirstChild(), m_createMode, m_modified); }

// A recursive lookup never creates, and neither does a lookup on a null handle. Example: on a root
// without Server, GetChild("Server") gives a null handle under DoNotCreate, but under
// CreateMissing it appends an empty Server element and sets the document's modified flag.
CSettings CSettings::GetChild(const QString& name, bool recursive, int createMode) const
{
    CSettings found(m_element->Child(name, recursive), m_createMode, m_modified);
    if (found.IsNull() && !recursive && !IsNull() && ResolveCreateMode(createMode) == CreateMissing) {
        found = CSettings(m_element->AddChild(name), m_createMode, m_modified);
        if (!found.IsNull())
            MarkModified();
    }
    return found;
}

CSettings CSettings::GetChildByAttribute(const QString& name, const QString& attribute, const QString& value,
                                         bool recursive, int createMode) const
{
    CSettings found(m_element->ChildByAttribute(name, attribute, value, recursive), m_createMode, m_modified);
    // The created child gets the searched attribute at once, so the same call with the same
    // arguments finds it next time. found becomes the created handle even when appending failed,
    // so the caller then sees a null handle.
    if (found.IsNull() && !recursive && !IsNull() && ResolveCreateMode(createMode) == CreateMissing) {
        CSettings created(m_element->AddChild(name), m_createMode, m_modified);
        if (!created.IsNull()) {
            created.SetAttribute(attribute, value);
            MarkModified();
        }
        found = created;
    }
    return found;
}

CSettings CSettings::Next() const { return CSettings(m_element->Next(), m_createMode, m_modified); }

CSettings CSettings::Parent() const { return CSettings(m_element->Parent(), m_createMode, m_modified); }

QString CSettings::Name() const { return m_element->Name(); }

bool CSettings::HasAttribute(const QString& name) const { return m_element->HasAttribute(name); }

QString CSettings::GetAttribute(const QString& name) const { return m_element->GetAttribute(name); }

bool CSettings::SetAttribute(const QString& name, const QString& value) { return m_element->SetAttribute(name, value); }

bool CSettings::RemoveAttribute(const QString& name) { return m_element->RemoveAttribute(name); }

int CSettings::AttributeCount() const { return m_element->AttributeCount(); }

QString CSettings::AttributeValueAt(int index) const { return m_element->AttributeValueAt(index); }

CSettings CSettings::AddChild(const QString& name) { return CSettings(m_element->AddChild(name), m_createMode, m_modified); }

bool CSettings::RemoveChild(const QString& name) { return m_element->RemoveChild(name); }

bool CSettings::IsNull() const { return m_element->IsNull(); }

// ---- documents ------------------------------------------------------------------------

CSettingsIO::CSettingsIO(int createMode, const QString& rootName)
    : m_document(std::make_unique<Private::CSettingsIOXml>())
{
    // Every handle derived from this root shares this flag, since each navigation passes
    // m_modified on.
    m_createMode = createMode;
    m_modified = &m_isModified;
    m_document->CreateDocument(rootName);
    // The default base constructor left a null element; this replaces it with the new document's
    // root.
    ResetRoot();
}

CSettingsIO::~CSettingsIO()
{
    // With no file path, Save refuses, so a document that was never bound to a file writes nothing
    // here.
    if (m_isModified)
        SaveAs(m_filePath);
    // handles of the base part go before the document they point into
    m_element.reset();
}

void CSettingsIO::ResetRoot()
{
    // With no document this yields a null element, keeping m_element non-empty.
    m_element.reset(m_document ? m_document->Root() : new Private::CSettingsXml());
}

bool CSettingsIO::Open(const QString& path, int)
{
    // The path is bound before any check, so a later Save or the destructor writes to it even when
    // this call fails.
    m_filePath = path;
    if (!QFileInfo::exists(path)) {
        // A missing file is not an error: the current document stays as it is, bound to the path.
        if (ResolveCreateMode(UseDocumentMode) != CreateMissing)
            return true;
        // Writes the current document, folders included, so the parse below reads it back as the
        // file's content.
        if (!SaveAs(path))
            return false;
    }
    auto document = std::make_unique<Private::CSettingsIOXml>();
    bool parsed = false;
    // A file too large to be a settings document, or one that starts like the INI form without
    // being INI text, is left as it is; the document then has no root and never saves.
    if (!refuseOversizedFile(path) && (!IsIniFile(path) || ConvertIniToXml(path))) {
        parsed = document->Parse(path);
        if (!parsed)
            reportFile(path, QStringLiteral("unreadable, left as it is: ") + document->LastError());
    }
    // The old root handle goes before the document it points into is replaced.
    m_element.reset();
    m_document = std::move(document);
    ResetRoot();
    // On a failed parse the new document has no root, ResetRoot gives a null element, and
    // Serialize then refuses to write, so the file is never overwritten.
    return parsed;
}

bool CSettingsIO::ParseString(const QString& text)
{
    // The old document is replaced even when the text does not parse, leaving a document with no
    // root.
    auto document = std::make_unique<Private::CSettingsIOXml>();
    const bool parsed = document->ParseString(text);
    m_element.reset();
    m_document = std::move(document);
    ResetRoot();
    return parsed;
}

bool CSettingsIO::ParseBytes(const QByteArray& bytes)
{
    auto document = std::make_unique<Private::CSettingsIOXml>();
    const bool parsed = document->ParseBytes(bytes);
    m_element.reset();
    m_document = std::move(document);
    ResetRoot();
    return parsed;
}

bool CSettingsIO::SaveToString(QString& output) const
{
    // Serialize writes the owner document of the root, so this is the whole document in compact
    // form.
    return m_document && m_document->SaveToString(output, m_element.get());
}

bool CSettingsIO::EnsureDirectory(const QString& path)
{
    // The folder is that of the file: for "cfg/a/b.xml" it is the absolute form of "cfg/a", and
    // mkpath creates it with any missing parents.
    const QString folder = QFileInfo(path).absolutePath();
    QDir dir(folder);
    if (dir.exists())
        return true;
    return dir.mkpath(QStringLiteral("."));
}

bool CSettingsIO::Save()
{
    // Nothing is written without a bound path or a document.
    if (m_filePath.isEmpty() || !m_document)
        return false;
    if (!EnsureDirectory(m_filePath)) {
        qCWarning(lcSettings) << "cannot create the folder of" << m_filePath;
        return false;
    }
    return m_document->SaveToFile(m_filePath, m_element.get());
}

bool CSettingsIO::SaveAs(const QString& path)
{
    m_filePath = path;
    return Save();
}

// ---- the INI conversion's tree --------------------------------------------------------

std::shared_ptr<Node> Node::GetChild(const QString& name)
{
    // operator[] inserts an empty pointer for a new name, filled here; asking for the same name
    // again gives the same node, so repeated sections merge into one.
    auto& child = m_children[name];
    if (!child)
        child = std::make_shared<Node>(name);
    return child;
}

void Node::SetAttribute(const QString& name, const QString& value) { m_attributes[name] = value; }

// Writes one tab per depth and CRLF line ends. Attributes and children come out in std::map order
// (sorted by QString comparison), not in the order they were set. Example: at depth 1, a childless
// Server with Port=1059 writes a tab followed by <Server Port="1059"/> and CRLF. Element and
// attribute names are written as they are; only values are escaped.
void Node::Write(QIODevice* device, int depth) const
{
    if (!device)
        return;
    QString text(depth, QLatin1Char('\t'));
    text += QLatin1Char('<') + m_name;
    for (const auto& [name, value] : m_attributes)
        text += QLatin1Char(' ') + name + QStringLiteral("=\"") + escapeXmlAttribute(value) + QLatin1Char('"');
    if (m_children.empty()) {
        text += QStringLiteral("/>\r\n");
        device->write(text.toUtf8());
        return;
    }
    text += QStringLiteral(">\r\n");
    device->write(text.toUtf8());
    for (const auto& [name, child] : m_children)
        child->Write(device, depth + 1);
    QString close(depth, QLatin1Char('\t'));
    close += QStringLiteral("</") + m_name + QStringLiteral(">\r\n");
    device->write(close.toUtf8());
}

// Tab, newline and carriage return become character references because XML attribute-value
// normalisation would read them back as spaces. Example: a"b<c gives a&quot;b&lt;c.
QString escapeXmlAttribute(const QString& value)
{
    QString out;
    out.reserve(value.size());
    for (const QChar c : value) {
        switch (c.unicode()) {
        case '&': out += QLatin1String("&amp;"); break;
        case '<': out += QLatin1String("&lt;"); break;
        case '>': out += QLatin1String("&gt;"); break;
        case '"': out += QLatin1String("&quot;"); break;
        case '\t': out += QLatin1String("&#9;"); break;
        case '\n': out += QLatin1String("&#10;"); break;
        case '\r': out += QLatin1String("&#13;"); break;
        default: out += c;
        }
    }
    return out;
}

} // namespace Common
