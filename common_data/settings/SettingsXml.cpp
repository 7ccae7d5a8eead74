/*
 * Implements the element and document interfaces on the Xerces-C DOM. CSettingsXml wraps a
 * DOMElement pointer, null meaning no element, and each navigation call returns a new wrapper;
 * names pass through encodeSettingsName before reaching the tree, and values must be XML text.
 * CSettingsIOXml holds either a document it created itself or one owned by its parser. Parsing
 * runs in steps under a depth limit, an entity-expansion limit and an error recorder, and any
 * reported error discards the document. Serialisation writes an element's owner document into
 * memory through an LS serializer: compact for strings, and pretty with a declaration for files,
 * which are then written atomically.
 */
#include "common_data/settings/SettingsXml.h"
#include "common_data/AtomicWrite.h"

#include <QFile>
#include <QLoggingCategory>

#include <xercesc/dom/DOM.hpp>
#include <xercesc/framework/MemBufFormatTarget.hpp>
#include <xercesc/framework/MemBufInputSource.hpp>
#include <xercesc/framework/XMLPScanToken.hpp>
#include <xercesc/util/XMLString.hpp>
#include <xercesc/util/XMLUni.hpp>

#include <string>

Q_LOGGING_CATEGORY(lcSettingsXml, "quill.settings.xml", QtWarningMsg)

using namespace xercesc;

namespace Common {

// Example: "Server Port" becomes "Server_Port"; lookups encode the same way, so both spellings
// find the same element.
QString encodeSettingsName(const QString& name)
{
    QString encoded = name;
    encoded.replace(QLatin1Char(' '), QLatin1Char('_'));
    return encoded;
}

namespace Private {
namespace {

// Text handed to the library: the UTF-16 units up to the first zero unit.
std::u16string toXml(const QString& text)
{
    // The library reads these as zero-terminated strings, so anything after a zero unit would be
    // ignored anyway; cutting it here makes the string match what the library sees.
    std::u16string out(reinterpret_cast<const char16_t*>(text.utf16()), size_t(text.size()));
    const auto zero = out.find(u'\0');
    if (zero != std::u16string::npos)
        out.resize(zero);
    return out;
}

QString fromXml(const XMLCh* text)
{
    // A null pointer from the library, such as a missing value, becomes a null QString.
    if (!text)
        return QString();
    return QString::fromUtf16(text);
}

std::u16string nameToXml(const QString& name) { return toXml(encodeSettingsName(name)); }

bool sameName(const DOMNode* node, const std::u16string& name)
{
    // The comparison is exact and case-sensitive on the already encoded name.
    return XMLString::equals(node->getNodeName(), name.c_str());
}

bool hasValue(const DOMElement* element, const std::u16string& attribute, const std::u16string& value)
{
    // A missing attribute never matches, even when the wanted value is empty.
    const DOMAttr* attr = element->getAttributeNode(attribute.c_str());
    return attr && XMLString::equals(attr->getValue(), value.c_str());
}

DOMElement* firstChildElement(const DOMNode* node)
{
    // Text, comment and other non-element nodes are skipped.
    for (DOMNode* child = node->getFirstChild(); child; child = child->getNextSibling())
        if (child->getNodeType() == DOMNode::ELEMENT_NODE)
            return static_cast<DOMElement*>(child);
    return nullptr;
}

DOMElement* nextElement(const DOMNode* node)
{
    for (DOMNode* sib = node->getNextSibling(); sib; sib = sib->getNextSibling())
        if (sib->getNodeType() == DOMNode::ELEMENT_NODE)
            return static_cast<DOMElement*>(sib);
    return nullptr;
}

DOMElement* prevElement(const DOMNode* node)
{
    for (DOMNode* sib = node->getPreviousSibling(); sib; sib = sib->getPreviousSibling())
        if (sib->getNodeType() == DOMNode::ELEMENT_NODE)
            return static_cast<DOMElement*>(sib);
    return nullptr;
}

// Depth-first search in document order; with an attribute, a match must also carry it. The
// walk keeps no stack of its own, so a document nested however deep cannot exhaust the call stack.
DOMElement* findChild(const DOMElement* parent, const std::u16string& name, const std::u16string* attribute,
                      const std::u16string* value, bool recursive)
{
    // Example: parent P has children A (with child B) and C, and the search is for C. Recursively
    // it visits A, descends to B, finds no sibling, climbs back to A, and moves on to C. Without
    // recursion it goes from A straight to C, and it stops once the last child has no next
    // sibling.
    DOMElement* node = firstChildElement(parent);
    while (node) {
        if (sameName(node, name) && (!attribute || hasValue(node, *attribute, *value)))
            return node;
        if (recursive) {
            if (DOMElement* down = firstChildElement(node)) {
                node = down;
                continue;
            }
        }
        // the next element in document order that is still below the parent
        while (node) {
            if (DOMElement* next = nextElement(node)) {
                node = next;
                break;
            }
            DOMNode* up = node->getParentNode();
            // Climbing stops at the search's own parent, so the walk never leaves its subtree.
            node = up && up != parent && up->getNodeType() == DOMNode::ELEMENT_NODE ? static_cast<DOMElement*>(up)
                                                                                     : nullptr;
        }
    }
    return nullptr;
}

// XML 1.0 cannot carry every character: a value holding one of those would make the
// saved file unreadable, so it is refused.
bool isXmlText(const QString& text)
{
    // Checks UTF-16 units: below 0x20 only tab, line feed and carriage return pass; a high
    // surrogate must be followed by a low one, and the pair is skipped together. Example: "a\x01"
    // and a lone low surrogate are refused, while "a\tb" passes. A zero unit is refused here too.
    const int n = text.size();
    for (int i = 0; i < n; ++i) {
        const char16_t c = text.at(i).unicode();
        if (c < 0x20) {
            if (c != 0x9 && c != 0xA && c != 0xD)
                return false;
        } else if (QChar::isHighSurrogate(c)) {
            if (i + 1 >= n || !QChar::isLowSurrogate(text.at(i + 1).unicode()))
                return false;
            ++i;
        } else if (QChar::isLowSurrogate(c) || c == 0xFFFE || c == 0xFFFF) {
            return false;
        }
    }
    return true;
}

// Settings documents are a handful of levels deep. The library's reader slows down with the
// square of the nesting and its writer recurses, so a document nested deeper than this (a damaged
// or hostile file) is refused like any other unreadable one: reading stops as soon as the limit
// is passed instead of hanging, and nothing deeper is ever saved.
constexpr int MaxDocumentDepth = 256;

// Counts open elements while the scanner runs. The parse loop reads the flag between steps, so
// reading stops soon after the limit is passed.
class DepthLimitedParser final : public XercesDOMParser {
public:
    // No validator, the library's global memory manager, and no grammar pool.
    DepthLimitedParser() : XercesDOMParser(nullptr, XMLPlatformUtils::fgMemoryManager, nullptr) {}

    bool TooDeep() const { return m_tooDeep; }

    void startElement(const XMLElementDecl& elemDecl, const unsigned int urlId, const XMLCh* const elemPrefix,
                      const RefVectorOf<XMLAttr>& attrList, const XMLSize_t attrCount, const bool isEmpty,
                      const bool isRoot) override
    {
        // An empty element is not counted, since no later element can sit inside it. With the
        // limit at 256, the 257th nested open element sets the flag.
        if (!isEmpty && ++m_depth > MaxDocumentDepth)
            m_tooDeep = true;
        XercesDOMParser::startElement(elemDecl, urlId, elemPrefix, attrList, attrCount, isEmpty, isRoot);
    }

    void endElement(const XMLElementDecl& elemDecl, const unsigned int urlId, const bool isRoot,
                    const XMLCh* const elemPrefix) override
    {
        --m_depth;
        XercesDOMParser::endElement(elemDecl, urlId, isRoot, elemPrefix);
    }

private:
    int m_depth = 0;
    bool m_tooDeep = false;
};

// Keeps the first error the reader reports with its place; fatal errors still end the parse.
class RecordingErrorHandler final : public HandlerBase {
public:
    void error(const SAXParseException& e) override { Record(e); }
    // HandlerBase's default rethrows the exception, so the parse ends and ParseSource's catch
    // receives it after the message has been recorded.
    void fatalError(const SAXParseException& e) override
    {
        Record(e);
        HandlerBase::fatalError(e);
    }
    const QString& First() const { return m_first; }

private:
    void Record(const SAXParseException& e)
    {
        // Only the first error is kept, since later ones usually follow from it.
        if (m_first.isEmpty())
            m_first = QStringLiteral("line %1, column %2: %3")
                          .arg(e.getLineNumber())
                          .arg(e.getColumnNumber())
                          .arg(QString::fromUtf16(e.getMessage()).trimmed());
    }

    QString m_first;
};

DOMImplementation* domImplementation()
{
    // An empty feature list asks the registry for any DOM implementation.
    static const XMLCh noFeatures[] = {0};
    return DOMImplementationRegistry::getDOMImplementation(noFeatures);
}

} // namespace

// ---- elements -------------------------------------------------------------------------

CSettingsImpl* CSettingsXml::Clone() const { return new CSettingsXml(m_element); }

CSettingsImpl* CSettingsXml::Parent() const
{
    // The root element's parent is the document node, not an element, so the root and a null
    // element both give a null wrapper.
    if (!m_element)
        return new CSettingsXml();
    DOMNode* parent = m_element->getParentNode();
    if (parent && parent->getNodeType() == DOMNode::ELEMENT_NODE)
        return new CSettingsXml(static_cast<DOMElement*>(parent));
    return new CSettingsXml();
}

int CSettingsXml::DescendantCount() const
{
    if (!m_element)
        return 0;
    // "*" matches every descendant element at all depths, not counting the element itself.
    static const XMLCh any[] = {u'*', 0};
    DOMNodeList* list = m_element->getElementsByTagName(any);
    return list ? int(list->getLength()) : 0;
}

CSettingsImpl* CSettingsXml::FirstChild() const
{
    return new CSettingsXml(m_element ? firstChildElement(m_element) : nullptr);
}

CSettingsImpl* CSettingsXml::Child(const QString& name, bool recursive) const
{
    if (!m_element)
        return new CSettingsXml();
    return new CSettingsXml(findChild(m_element, nameToXml(name), nullptr, nullptr, recursive));
}

CSettingsImpl* CSettingsXml::ChildByAttribute(const QString& name, const QString& attribute, const QString& value,
                                              bool recursive) const
{
    if (!m_element)
        return new CSettingsXml();
    const auto attr = nameToXml(attribute);
    // Only names are space-encoded; the value is compared as given.
    const auto val = toXml(value);
    return new CSettingsXml(findChild(m_element, nameToXml(name), &attr, &val, recursive));
}

CSettingsImpl* CSettingsXml::NextSiblingByAttribute(const QString& name, const QString& attribute,
                                                    const QString& value) const
{
    if (!m_element)
        return new CSettingsXml();
    const auto n = nameToXml(name), a = nameToXml(attribute), v = toXml(value);
    // The search starts after this element and goes forward among element siblings only.
    for (DOMElement* sib = nextElement(m_element); sib; sib = nextElement(sib))
        if (sameName(sib, n) && hasValue(sib, a, v))
            return new CSettingsXml(sib);
    return new CSettingsXml();
}

CSettingsImpl* CSettingsXml::NextSibling(const QString& name) const
{
    if (!m_element)
        return new CSettingsXml();
    const auto n = nameToXml(name);
    for (DOMElement* sib = nextElement(m_element); sib; sib = nextElement(sib))
        if (sameName(sib, n))
            return new CSettingsXml(sib);
    return new CSettingsXml();
}

CSettingsImpl* CSettingsXml::Next() const
{
    return new CSettingsXml(m_element ? nextElement(m_element) : nullptr);
}

CSettingsImpl* CSettingsXml::PrevSiblingByAttribute(const QString& name, const QString& attribute,
                                                    const QString& value) const
{
    if (!m_element)
        return new CSettingsXml();
    const auto n = nameToXml(name), a = nameToXml(attribute), v = toXml(value);
    // Like the forward search, but walking back from the previous element sibling.
    for (DOMElement* sib = prevElement(m_element); sib; sib = prevElement(sib))
        if (sameName(sib, n) && hasValue(sib, a, v))
            return new CSettingsXml(sib);
    return new CSettingsXml();
}

CSettingsImpl* CSettingsXml::PrevSibling(const QString& name) const
{
    if (!m_element)
        return new CSettingsXml();
    const auto n = nameToXml(name);
    for (DOMElement* sib = prevElement(m_element); sib; sib = prevElement(sib))
        if (sameName(sib, n))
            return new CSettingsXml(sib);
    return new CSettingsXml();
}

CSettingsImpl* CSettingsXml::Prev() const
{
    return new CSettingsXml(m_element ? prevElement(m_element) : nullptr);
}

bool CSettingsXml::HasAttribute(const QString& name) const
{
    return m_element && m_element->hasAttribute(nameToXml(name).c_str());
}

QString CSettingsXml::AttributeValueAt(int index) const
{
    // Indexes follow the library's attribute map order; a negative or too-large index gives a null
    // QString.
    if (!m_element || index < 0)
        return QString();
    DOMNamedNodeMap* attrs = m_element->getAttributes();
    if (!attrs || XMLSize_t(index) >= attrs->getLength())
        return QString();
    DOMNode* attr = attrs->item(XMLSize_t(index));
    return attr ? fromXml(attr->getNodeValue()) : QString();
}

QString CSettingsXml::GetAttribute(const QString& name) const
{
    if (!m_element)
        return QString();
    // The name is encoded here as everywhere, so GetAttribute("Server Port") reads Server_Port.
    const DOMAttr* attr = m_element->getAttributeNode(nameToXml(name).c_str());
    return attr ? fromXml(attr->getValue()) : QString();
}

int CSettingsXml::AttributeCount() const
{
    if (!m_element)
        return 0;
    DOMNamedNodeMap* attrs = m_element->getAttributes();
    return attrs ? int(attrs->getLength()) : 0;
}

bool CSettingsXml::SetAttribute(const QString& name, const QString& value)
{
    if (!m_element)
        return false;
    // Values that cannot be saved are refused before they reach the tree. Because a zero unit is
    // refused here, toXml's cut at zero can only shorten names.
    if (!isXmlText(value)) {
        qCWarning(lcSettingsXml) << "refused a value that XML cannot hold for attribute" << name;
        return false;
    }
    try {
        // A name that is not a legal XML name makes the library throw a DOMException, which gives
        // false.
        m_element->setAttribute(nameToXml(name).c_str(), toXml(value).c_str());
        return true;
    } catch (const DOMException&) {
        return false;
    }
}

bool CSettingsXml::RemoveAttribute(const QString& name)
{
    if (!m_element)
        return false;
    try {
        // Removing an attribute that is not there changes nothing and still returns true.
        m_element->removeAttribute(nameToXml(name).c_str());
        return true;
    } catch (const DOMException&) {
        return false;
    }
}

CSettingsImpl* CSettingsXml::AddChild(const QString& name)
{
    if (!m_element)
        return new CSettingsXml();
    DOMDocument* doc = m_element->getOwnerDocument();
    if (!doc)
        return new CSettingsXml();
    try {
        // The new element is appended after any existing children; a name the library refuses
        // gives a null wrapper.
        DOMElement* child = doc->createElement(nameToXml(name).c_str());
        m_element->appendChild(child);
        return new CSettingsXml(child);
    } catch (const DOMException&) {
        return new CSettingsXml();
    }
}

bool CSettingsXml::RemoveChild(const QString& name)
{
    if (!m_element)
        return false;
    try {
        // Only the first direct child with the name is removed; deeper matches and later
        // duplicates stay.
        DOMElement* child = findChild(m_element, nameToXml(name), nullptr, nullptr, false);
        if (!child)
            return false;
        // release frees the removed subtree, so wrappers still addressing it must not be used
        // afterwards.
        m_element->removeChild(child)->release();
        return true;
    } catch (const DOMException&) {
        return false;
    }
}

QString CSettingsXml::Name() const { return m_element ? fromXml(m_element->getTagName()) : QString(); }

// ---- documents ------------------------------------------------------------------------

CSettingsIOXml::CSettingsIOXml() = default;

CSettingsIOXml::~CSettingsIOXml()
{
    // A created document belongs to this object, while a parsed one belongs to the parser and is
    // released by ReleaseParser.
    if (m_created)
        m_created->release();
    ReleaseParser();
}

void CSettingsIOXml::ReleaseParser()
{
    m_parser.reset(); // releases the document it parsed
    // The error handler and security manager go after the parser, which holds pointers to both.
    m_errorHandler.reset();
    m_securityManager.reset();
}

void CSettingsIOXml::CreateDocument(const QString& rootName)
{
    // Any earlier created document is released first, so repeated calls do not keep several.
    if (m_created) {
        m_created->release();
        m_created = nullptr;
    }
    DOMImplementation* impl = domImplementation();
    if (!impl)
        return;
    try {
        static const XMLCh empty[] = {0};
        // The root gets no namespace and its name as given, without the space encoding; a refused
        // name leaves no document, and Root then yields a null element.
        m_created = impl->createDocument(empty, toXml(rootName).c_str(), nullptr, XMLPlatformUtils::fgMemoryManager);
        m_created->setXmlStandalone(true);
    } catch (const DOMException&) {
        if (m_created)
            m_created->release();
        m_created = nullptr;
    } catch (...) {
        m_created = nullptr;
    }
}

bool CSettingsIOXml::Parse(const QString& path)
{
    // Releasing first means a file that cannot be opened or read also leaves no parsed document.
    ReleaseParser();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        m_lastError = QStringLiteral("cannot be opened: ") + file.errorString();
        return false;
    }
    // The whole file is read into memory and parsed from there, the same path that ParseBytes
    // takes.
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        m_lastError = QStringLiteral("cannot be read: ") + file.errorString();
        return false;
    }
    return ParseSource(bytes, false);
}

bool CSettingsIOXml::ParseBytes(const QByteArray& bytes) { return ParseSource(bytes, false); }

bool CSettingsIOXml::ParseString(const QString& text) { return ParseSource(text.toUtf8(), true); }

// forceUtf8 is set for text that was converted to UTF-8 here, so any encoding named in its
// declaration is overridden. Raw bytes keep their own declaration.
bool CSettingsIOXml::ParseSource(const QByteArray& bytes, bool forceUtf8)
{
    ReleaseParser();
    m_lastError.clear();
    RecordingErrorHandler* errors = nullptr;
    try {
        auto parser = std::make_unique<DepthLimitedParser>();
        DepthLimitedParser* reader = parser.get();
        m_parser = std::move(parser);
        // No validation, no schema and no external DTD; default entity resolution is off and
        // entity expansion is capped, so the parse reads only the given bytes.
        m_parser->setValidationScheme(XercesDOMParser::Val_Never);
        m_parser->setDoNamespaces(true);
        m_parser->setDoSchema(false);
        m_parser->setLoadExternalDTD(false);
        m_parser->setLoadSchema(false);
        m_parser->setDisableDefaultEntityResolution(true);
        m_securityManager = std::make_unique<SecurityManager>();
        m_securityManager->setEntityExpansionLimit(1000);
        m_parser->setSecurityManager(m_securityManager.get());
        auto handler = std::make_unique<RecordingErrorHandler>();
        errors = handler.get();
        m_errorHandler = std::move(handler);
        m_parser->setErrorHandler(m_errorHandler.get());

        static const char sourceId[] = "settings";
        MemBufInputSource source(reinterpret_cast<const XMLByte*>(bytes.constData()), XMLSize_t(bytes.size()),
                                 sourceId, false);
        if (forceUtf8)
            source.setEncoding(XMLUni::fgUTF8EncodingString);
        XMLPScanToken token;
        // Parsing in steps lets the depth flag be checked after each token instead of only after
        // the whole document.
        bool more = m_parser->parseFirst(source, token);
        while (more && !reader->TooDeep())
            more = m_parser->parseNext(token);
        if (reader->TooDeep()) {
            // Resets the scanner after stopping in the middle of the document.
            m_parser->parseReset(token);
            m_lastError = QStringLiteral("nested deeper than %1 levels").arg(MaxDocumentDepth);
        } else if (m_parser->getErrorCount() == 0 && m_parser->getDocument() &&
                   m_parser->getDocument()->getDocumentElement()) {
            // Any error, fatal or not, means the file is not what was written: such a document
            // gets no root, so it is never saved over the file.
            return true;
        }
    } catch (...) {
        // fatal parse errors arrive here as exceptions of the library
    }
    // The depth message, if set, wins; otherwise the first recorded error is used, and a parse
    // with no errors but no root gives "no root element".
    if (m_lastError.isEmpty())
        m_lastError = errors && !errors->First().isEmpty() ? errors->First() : QStringLiteral("no root element");
    // Dropping the parser drops its document, so Root then yields a null element.
    ReleaseParser();
    return false;
}

CSettingsImpl* CSettingsIOXml::Root() const
{
    // A created document takes precedence over a parsed one; with neither, the wrapper addresses
    // no element.
    DOMDocument* doc = m_created;
    if (!doc && m_parser)
        doc = m_parser->getDocument();
    return new CSettingsXml(doc ? doc->getDocumentElement() : nullptr);
}

bool CSettingsIOXml::Serialize(const CSettingsImpl* element, bool pretty, QByteArray& out)
{
    // Only elements of this implementation with a real element can be written; a null root gives
    // false.
    const auto* xml = dynamic_cast<const CSettingsXml*>(element);
    if (!xml || !xml->GetElement())
        return false;
    // The whole owner document is written, not just the subtree under the element.
    DOMDocument* doc = xml->GetElement()->getOwnerDocument();
    if (!doc)
        return false;
    DOMImplementation* impl = domImplementation();
    if (!impl)
        return false;

    DOMLSOutput* output = nullptr;
    DOMLSSerializer* serializer = nullptr;
    bool ok = false;
    try {
        // The memory target starts at this capacity and grows as the serializer writes.
        MemBufFormatTarget target(1023);
        output = static_cast<DOMImplementationLS*>(impl)->createLSOutput();
        serializer = static_cast<DOMImplementationLS*>(impl)->createLSSerializer();
        if (output && serializer) {
            output->setByteStream(&target);
            output->setEncoding(XMLUni::fgUTF8EncodingString);
            DOMConfiguration* config = serializer->getDomConfig();
            // Pretty printing and the XML declaration follow the pretty flag, where the serializer
            // allows them.
            if (config->canSetParameter(XMLUni::fgDOMWRTFormatPrettyPrint, pretty))
                config->setParameter(XMLUni::fgDOMWRTFormatPrettyPrint, pretty);
            if (config->canSetParameter(XMLUni::fgDOMXMLDeclaration, pretty))
                config->setParameter(XMLUni::fgDOMXMLDeclaration, pretty);
            static const XMLCh lf[] = {u'\n', 0};
            // Line ends are always a single line feed.
            serializer->setNewLine(lf);
            if (serializer->write(doc, output)) {
                out = QByteArray(reinterpret_cast<const char*>(target.getRawBuffer()), qsizetype(target.getLen()));
                ok = true;
            }
        }
    } catch (...) {
        ok = false;
    }
    // Both library objects are released on every path, including after an exception.
    if (serializer)
        serializer->release();
    if (output)
        output->release();
    return ok;
}

bool CSettingsIOXml::SaveToString(QString& output, const CSettingsImpl* element) const
{
    QByteArray bytes;
    if (!Serialize(element, false, bytes))
        return false;
    // The serializer was told to write UTF-8, so decoding it as UTF-8 gives the document text.
    output = QString::fromUtf8(bytes);
    return true;
}

bool CSettingsIOXml::SaveToFile(const QString& path, const CSettingsImpl* element) const
{
    QByteArray bytes;
    if (!Serialize(element, true, bytes))
        return false;
    QString error;
    // A failed write is logged with the error text and gives false.
    if (!writeFileAtomically(path, bytes, &error)) {
        qCWarning(lcSettingsXml) << "cannot write" << path << error;
        return false;
    }
    return true;
}

} // namespace Private
} // namespace Common
