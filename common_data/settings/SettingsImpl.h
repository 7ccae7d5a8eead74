// The abstract element and document interfaces behind Common::CSettings and
// Common::CSettingsIO. The front end never sees the XML library; the only implementation
// lives in SettingsXml.h.
#pragma once

#include <QString>

namespace Common {

// Every element or attribute name handed to a settings document has its spaces replaced by
// underscores before it reaches the XML tree; nothing else in the name changes.
QString encodeSettingsName(const QString& name);

namespace Private {

// One element of a document, or no element. Every operation that yields an element yields a
// newly allocated object owned by the caller; "nothing found" is an object addressing no element.
class CSettingsImpl {
public:
    CSettingsImpl() = default;
    CSettingsImpl(const CSettingsImpl&) = delete;
    CSettingsImpl& operator=(const CSettingsImpl&) = delete;
    virtual ~CSettingsImpl() = default;

    virtual CSettingsImpl* Clone() const = 0;
    virtual CSettingsImpl* Parent() const = 0;
    virtual int DescendantCount() const = 0;
    virtual CSettingsImpl* FirstChild() const = 0;
    virtual CSettingsImpl* Child(const QString& name, bool recursive) const = 0;
    virtual CSettingsImpl* ChildByAttribute(const QString& name, const QString& attribute,
                                            const QString& value, bool recursive) const = 0;
    virtual CSettingsImpl* NextSiblingByAttribute(const QString& name, const QString& attribute,
                                                  const QString& value) const = 0;
    virtual CSettingsImpl* NextSibling(const QString& name) const = 0;
    virtual CSettingsImpl* Next() const = 0;
    virtual CSettingsImpl* PrevSiblingByAttribute(const QString& name, const QString& attribute,
                                                  const QString& value) const = 0;
    virtual CSettingsImpl* PrevSibling(const QString& name) const = 0;
    virtual CSettingsImpl* Prev() const = 0;
    virtual bool HasAttribute(const QString& name) const = 0;
    virtual QString AttributeValueAt(int index) const = 0;
    virtual QString GetAttribute(const QString& name) const = 0;
    virtual int AttributeCount() const = 0;
    virtual bool SetAttribute(const QString& name, const QString& value) = 0;
    virtual bool RemoveAttribute(const QString& name) = 0;
    virtual CSettingsImpl* AddChild(const QString& name) = 0;
    virtual bool RemoveChild(const QString& name) = 0;
    virtual bool IsNull() const = 0;
    virtual CSettingsImpl* CreateNull() const = 0;
    // The element's tag name (empty for no element).
    virtual QString Name() const = 0;
};

// A whole document with its parse and save. Not copyable.
class CSettingsIOImpl {
public:
    CSettingsIOImpl() = default;
    CSettingsIOImpl(const CSettingsIOImpl&) = delete;
    CSettingsIOImpl& operator=(const CSettingsIOImpl&) = delete;
    virtual ~CSettingsIOImpl() = default;

    virtual CSettingsImpl* Root() const = 0;
    // Compact form: no declaration, no indentation.
    virtual bool SaveToString(QString& output, const CSettingsImpl* element) const = 0;
    // Pretty-printed UTF-8 with an XML declaration, written atomically.
    virtual bool SaveToFile(const QString& path, const CSettingsImpl* element) const = 0;
};

} // namespace Private
} // namespace Common
