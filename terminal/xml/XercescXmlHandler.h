// Readers of the two file formats: the xerces-c SAX2 handler of the current format and the Qt
// handler of the old format. Both build the tree from a document's pools.
#pragma once

#include "terminal/xml/Encoder.h"
#include "terminal/xml/Escaping.h"
#include "terminal/xml/Node.h"

#include <QString>
#include <QXmlDefaultHandler>

#include <xercesc/sax/InputSource.hpp>
#include <xercesc/sax2/DefaultHandler.hpp>

#include <boost/pool/object_pool.hpp>

#include <memory>
#include <stdexcept>
#include <vector>

namespace xml {

// Documents nested deeper than this many element levels are not read: both readers stop at the
// first element below it, so neither the parse nor anything that walks the tree later can run out
// of stack.
inline constexpr size_t kMaxElementDepth = 256;

// Raised by the current-format reader for a document nested too deep. Unlike a parse error it is
// not followed by a repair: the file is left exactly as it is.
class DepthError : public std::runtime_error {
public:
    DepthError() : std::runtime_error("The document is nested deeper than 256 element levels") {}
};

// The name a node or attribute keeps in memory: the decoded name, unless decoding produced one the
// writer could not put back into a tag ("_10_" gives a line feed); then the name as read.
QString heldElementName(const QString& asRead, const QString& decoded);
QString heldAttributeName(const QString& asRead, const QString& decoded);

class XercescXmlHandler : public xercesc::DefaultHandler {
public:
    // Raised by fatalError with the parser's message; ends the parse.
    class XercescXmlHandlerError : public std::runtime_error {
    public:
        explicit XercescXmlHandlerError(const QString& message)
            : std::runtime_error(message.toLocal8Bit().toStdString()), m_message(message) {}
        const QString& Message() const { return m_message; }

    private:
        QString m_message;
    };

    XercescXmlHandler(boost::object_pool<Node>& nodes, boost::object_pool<NameValue>& pairs,
                      std::shared_ptr<Encoder> decoder);

    Node* CurrentNode() const { return m_current; }

    // External entities and DTDs are never fetched: every one resolves to empty text.
    xercesc::InputSource* resolveEntity(const XMLCh* publicId, const XMLCh* systemId) override;

    void endElement(const XMLCh* uri, const XMLCh* localname, const XMLCh* qname) override;
    void processingInstruction(const XMLCh* target, const XMLCh* data) override;
    void startDocument() override;
    void startElement(const XMLCh* uri, const XMLCh* localname, const XMLCh* qname,
                      const xercesc::Attributes& attributes) override;
    void fatalError(const xercesc::SAXParseException& exception) override;

private:
    boost::object_pool<Node>& m_nodes;
    boost::object_pool<NameValue>& m_pairs;
    std::vector<Node*> m_stack;
    std::shared_ptr<Encoder> m_decoder;
    std::shared_ptr<Protector> m_protector;
    Node* m_current = nullptr;
};

} // namespace xml

namespace old {

class XmlDefaultHandler : public QXmlDefaultHandler {
public:
    XmlDefaultHandler(boost::object_pool<xml::Node>& nodes, boost::object_pool<xml::NameValue>& pairs);

    xml::Node* CurrentNode() const { return m_current; }
    // True when every element that was opened was closed again and there is a root.
    bool Complete() const { return m_stack.empty() && m_current && !m_failed; }
    // True when the reader was stopped at an element deeper than kMaxElementDepth.
    bool TooDeep() const { return m_tooDeep; }

    bool startDocument() override;
    bool startElement(const QString& namespaceURI, const QString& localName, const QString& qName,
                      const QXmlAttributes& atts) override;
    bool endElement(const QString& namespaceURI, const QString& localName, const QString& qName) override;
    bool processingInstruction(const QString& target, const QString& data) override;

    // Decodes "_NN_" codes, turns "nbsp;" into a space, drops "&amp;" and then every "&".
    static QString CleanText(const QString& text);

private:
    boost::object_pool<xml::Node>& m_nodes;
    boost::object_pool<xml::NameValue>& m_pairs;
    std::vector<xml::Node*> m_stack;
    std::shared_ptr<Encoder> m_decoder;
    xml::Node* m_current = nullptr;
    bool m_failed = false;
    bool m_tooDeep = false;
};

} // namespace old
