/*
 * Turns SAX events into the tree of Node and NameValue objects that a document holds: xerces-c
 * drives the current-format handler, and Qt's reader drives the old-format one. Both keep a stack
 * of open elements. startElement takes a node from the caller's pool, pushes it and attaches its
 * attributes. endElement pops it and adds it to the node then on top, so m_current ends on the
 * root. The xerces handler reads names with ProtectorV1 until the subst instruction switches it to
 * ProtectorV2, while the Qt handler swaps its decoder when it sees an instruction whose target is
 * xml.
 */
#include "terminal/xml/XercescXmlHandler.h"

#include "terminal/xml/Writer.h"

#include <xercesc/framework/MemBufInputSource.hpp>
#include <xercesc/sax/SAXParseException.hpp>
#include <xercesc/sax2/Attributes.hpp>

namespace xml {

namespace {

// A null pointer gives an empty string; otherwise the text is read as UTF-16 up to its terminating
// zero.
QString toQString(const XMLCh* text)
{
    if (!text)
        return QString();
    return QString::fromUtf16(text);
}

} // namespace

// The decoded name is kept only when the writer would accept it, so a tree that was read can
// always be saved again. The attribute variant applies the attribute rule, which checks the name
// as it stands rather than after encoding.
QString heldElementName(const QString& asRead, const QString& decoded)
{
    return isWritableElementName(decoded) ? decoded : asRead;
}

QString heldAttributeName(const QString& asRead, const QString& decoded)
{
    return isWritableAttributeName(decoded) ? decoded : asRead;
}

// A missing decoder becomes an EmptyEncoder, so Decode can be called on every name without a null
// check.
XercescXmlHandler::XercescXmlHandler(boost::object_pool<Node>& nodes, boost::object_pool<NameValue>& pairs,
                                     std::shared_ptr<Encoder> decoder)
    : m_nodes(nodes),
      m_pairs(pairs),
      m_decoder(decoder ? std::move(decoder) : std::make_shared<EmptyEncoder>()),
      m_protector(std::make_shared<ProtectorV1>())
{
}

xercesc::InputSource* XercescXmlHandler::resolveEntity(const XMLCh*, const XMLCh*)
{
    static const XMLByte nothing[1] = {0};
    // The size is 0, and false means the source does not take ownership of the static buffer.
    return new xercesc::MemBufInputSource(nothing, 0, "empty-entity", false);
}

void XercescXmlHandler::startDocument()
{
    // Pooled nodes from an earlier parse are not freed here; the handler only forgets them.
    m_current = nullptr;
    m_stack.clear();
}

void XercescXmlHandler::startElement(const XMLCh*, const XMLCh* localname, const XMLCh*,
                                     const xercesc::Attributes& attributes)
{
    // The stack holds the open ancestors, so 256 nested elements still read and the 257th throws
    // before anything is allocated.
    if (m_stack.size() >= kMaxElementDepth)
        throw DepthError();
    Node* node = m_nodes.construct();
    if (!node)
        throw XercescXmlHandlerError(QStringLiteral("No memory for an element"));
    // Under V1 a read name such as My_32_Root becomes "My Root". Under V2 the read test finds
    // My_32_Name unchanged.
    node->SetName(heldElementName(toQString(localname), m_decoder->Decode(m_protector->DecodeName(toQString(localname)))));
    m_current = node;
    m_stack.push_back(node);
    const XMLSize_t count = attributes.getLength();
    for (XMLSize_t i = 0; i < count; ++i) {
        NameValue* pair = m_pairs.construct();
        if (!pair)
            throw XercescXmlHandlerError(QStringLiteral("No memory for an attribute"));
        // Attribute names skip the protector; only the decoder is applied. Values are unescaped by
        // the protector first, which is how x&amp;nbsp;y in the file ends up as "x y".
        pair->name = heldAttributeName(toQString(attributes.getLocalName(i)), m_decoder->Decode(toQString(attributes.getLocalName(i))));
        pair->value = m_decoder->Decode(m_protector->UnescapeText(toQString(attributes.getValue(i))));
        node->AddAttribute(pair);
    }
}

void XercescXmlHandler::endElement(const XMLCh*, const XMLCh*, const XMLCh*)
{
    // An end event with nothing open is ignored.
    if (m_stack.empty())
        return;
    m_stack.pop_back();
    // m_current is always the element being closed here, because each child that closed earlier
    // set it back to this element.
    if (m_stack.empty())
        return; // the current node is the root element
    Node* parent = m_stack.back();
    parent->AddChild(m_current);
    m_current = parent;
}

void XercescXmlHandler::processingInstruction(const XMLCh* target, const XMLCh* data)
{
    // The target match is case-sensitive, and data only has to contain subst="1.0" somewhere.
    // Elements read before the instruction keep their V1 names.
    if (toQString(target) == QLatin1String("quillmar") && toQString(data).contains(QLatin1String("subst=\"1.0\"")))
        m_protector = std::make_shared<ProtectorV2>();
}

void XercescXmlHandler::fatalError(const xercesc::SAXParseException& exception)
{
    throw XercescXmlHandlerError(QString::fromLocal8Bit(toQString(exception.getMessage()).toLocal8Bit()));
}

} // namespace xml

namespace old {

XmlDefaultHandler::XmlDefaultHandler(boost::object_pool<xml::Node>& nodes, boost::object_pool<xml::NameValue>& pairs)
    : m_nodes(nodes), m_pairs(pairs), m_decoder(std::make_shared<LocaleEncoder>())
{
}

bool XmlDefaultHandler::startDocument()
{
    m_current = nullptr;
    m_stack.clear();
    return true;
}

bool XmlDefaultHandler::startElement(const QString&, const QString&, const QString& qName, const QXmlAttributes& atts)
{
    // Returning false stops Qt's reader. m_failed makes Complete() false, and m_tooDeep lets the
    // caller tell this case from a parse error.
    if (m_stack.size() >= xml::kMaxElementDepth) {
        m_failed = true;
        m_tooDeep = true;
        return false; // stops the reader before it goes any deeper
    }
    xml::Node* node = m_nodes.construct();
    if (!node) {
        m_failed = true;
        return false;
    }
    // The qualified name is used as written, with no namespace split.
    node->SetName(xml::heldElementName(qName, m_decoder->Decode(CleanText(qName))));
    m_current = node;
    m_stack.push_back(node);
    for (int i = 0; i < atts.count(); ++i) {
        xml::NameValue* pair = m_pairs.construct();
        if (!pair) {
            m_failed = true;
            return false;
        }
        pair->name = xml::heldAttributeName(atts.qName(i), m_decoder->Decode(CleanText(atts.qName(i))));
        pair->value = m_decoder->Decode(CleanText(atts.value(i)));
        node->AddAttribute(pair);
    }
    return true;
}

bool XmlDefaultHandler::endElement(const QString&, const QString&, const QString&)
{
    if (m_stack.empty())
        return true;
    m_stack.pop_back();
    if (m_stack.empty())
        return true;
    xml::Node* parent = m_stack.back();
    parent->AddChild(m_current);
    m_current = parent;
    return true;
}

bool XmlDefaultHandler::processingInstruction(const QString& target, const QString& data)
{
    if (target == QLatin1String("xml"))
        m_decoder = encoderForDeclaration(data);
    return true;
}

// Example: the file text a&amp;nbsp;b reaches this function as a&nbsp;b. Replacing "nbsp;" gives
// "a& b", and dropping every remaining "&" gives "a b".
QString XmlDefaultHandler::CleanText(const QString& text)
{
    if (text.isEmpty())
        return text;
    QString s = xml::EscapeTable::instance().DecodeName(text);
    // Text with neither an ampersand nor "nbsp;" is returned as decoded.
    if (!s.contains(u'&') && !s.contains(QLatin1String("nbsp;")))
        return s;
    s.replace(QLatin1String("nbsp;"), QLatin1String(" "));
    s.remove(QLatin1String("&amp;"));
    s.remove(u'&');
    return s;
}

} // namespace old
