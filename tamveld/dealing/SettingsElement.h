// The narrow view of a settings-document element that the instrument records, the instrument
// list writer and the leverage table writer need. The module adapts Common::CSettings to it;
// DomSettingsElement is a plain QDomElement implementation.
#pragma once

#include <QString>
#include <QVariant>

#include <memory>

namespace Tamveld {

class ISettingsElement {
public:
    virtual ~ISettingsElement() = default;

    // True on a handle without element; writers do nothing on it.
    virtual bool IsNull() const = 0;
    virtual bool HasAttribute(const QString& name) const = 0;
    // Typed read: the attribute converted to the type of defaultValue; the default when the
    // attribute is absent or cannot be converted.
    virtual QVariant GetValue(const QString& name, const QVariant& defaultValue) const = 0;
    // Writes the value's text form (integers in decimal, booleans "true"/"false").
    virtual void SetValue(const QString& name, const QVariant& value) = 0;
    // Appends a child element; a null element when this one is null.
    virtual std::unique_ptr<ISettingsElement> AddChild(const QString& name) = 0;
    // The first direct child element of that name, creating nothing; null when none.
    virtual std::unique_ptr<ISettingsElement> FirstChild(const QString& name) const = 0;
    // The next sibling element of any name; null when none.
    virtual std::unique_ptr<ISettingsElement> NextSibling() const = 0;
};

} // namespace Tamveld
