// The narrow view of a settings-document element that the instrument records, the instrument
// list writer, the leverage table writer and the dealing engine's documents need.
// SettingsAdapter puts it over Common::CSettings (the documents the server sends and reads);
// DomSettingsElement is a plain QDomElement implementation. Both write and read values through
// the two text functions at the end, so a document reads the same whichever wrote it.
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

// The attribute text of a value: booleans "true"/"false", doubles in plain decimal notation in
// their shortest form that reads back the same ("5000000", "0.0004"), byte arrays as UTF-8,
// everything else as QVariant's text.
QString settingsValueText(const QVariant& value);
// The attribute text read as the type of defaultValue; the default when it does not convert (an
// invalid default gives the text itself).
QVariant settingsValueFromText(const QString& text, const QVariant& defaultValue);

} // namespace Tamveld
