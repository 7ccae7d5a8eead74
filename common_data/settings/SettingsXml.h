// Settings documents on the Xerces-C DOM.
#pragma once

#include "common_data/settings/SettingsImpl.h"

#include <QByteArray>
#include <QString>

#include <memory>

#include <xercesc/dom/DOMDocument.hpp>
#include <xercesc/dom/DOMElement.hpp>
#include <xercesc/parsers/XercesDOMParser.hpp>
#include <xercesc/sax/HandlerBase.hpp>
#include <xercesc/util/SecurityManager.hpp>

namespace Common {
namespace Private {

class CSettingsXml final : public CSettingsImpl {
public:
    explicit CSettingsXml(xercesc::DOMElement* element = nullptr) : m_element(element) {}

    xercesc::DOMElement* GetElement() const { return m_element; }

    CSettingsImpl* Clone() const override;
    CSettingsImpl* Parent() const override;
    int DescendantCount() const override;
    CSettingsImpl* FirstChild() const override;
    CSettingsImpl* Child(const QString& name, bool recursive) const override;
    CSettingsImpl* ChildByAttribute(const QString& name, const QString& attribute,
                                    const QString& value, bool recursive) const override;
    CSettingsImpl* NextSiblingByAttribute(const QString& name, const QString& attribute,
                                          const QString& value) const override;
    CSettingsImpl* NextSibling(const QString& name) const override;
    CSettingsImpl* Next() const override;
    CSettingsImpl* PrevSiblingByAttribute(const QString& name, const QString& attribute,
                                          const QString& value) const override;
    CSettingsImpl* PrevSibling(const QString& name) const override;
    CSettingsImpl* Prev() const override;
    bool HasAttribute(const QString& name) const override;
    QString AttributeValueAt(int index) const override;
    QString GetAttribute(const QString& name) const override;
    int AttributeCount() const override;
    bool SetAttribute(const QString& name, const QString& value) override;
    bool RemoveAttribute(const QString& name) override;
    CSettingsImpl* AddChild(const QString& name) override;
    bool RemoveChild(const QString& name) override;
    bool IsNull() const override { return m_element == nullptr; }
    CSettingsImpl* CreateNull() const override { return new CSettingsXml(); }
    QString Name() const override;

private:
    xercesc::DOMElement* m_element;
};

class CSettingsIOXml final : public CSettingsIOImpl {
public:
    CSettingsIOXml();
    ~CSettingsIOXml() override;

    // A new document holding an empty root element of that name (the name is not encoded).
    void CreateDocument(const QString& rootName);
    // Parses a file (opened by its Unicode path). A file that cannot be read or parsed
    // leaves no document, so Root() is the null element and nothing is ever saved over it.
    bool Parse(const QString& path);
    // Parses bytes in memory; the encoding comes from the bytes (byte-order mark or declaration).
    bool ParseBytes(const QByteArray& bytes);
    // Parses a text in memory; the declaration's encoding is ignored.
    bool ParseString(const QString& text);

    CSettingsImpl* Root() const override;
    bool SaveToString(QString& output, const CSettingsImpl* element) const override;
    bool SaveToFile(const QString& path, const CSettingsImpl* element) const override;

    // Why the last parse gave no document ("line 3, column 7: ..." for XML errors); empty after
    // a good parse.
    const QString& LastError() const { return m_lastError; }

    // The serialised bytes of the document the element belongs to; false when there is none.
    static bool Serialize(const CSettingsImpl* element, bool pretty, QByteArray& out);

private:
    bool ParseSource(const QByteArray& bytes, bool forceUtf8);
    void ReleaseParser();

    std::unique_ptr<xercesc::XercesDOMParser> m_parser;
    std::unique_ptr<xercesc::HandlerBase> m_errorHandler;
    std::unique_ptr<xercesc::SecurityManager> m_securityManager;
    xercesc::DOMDocument* m_created = nullptr;
    QString m_lastError;
};

} // namespace Private
} // namespace Common
