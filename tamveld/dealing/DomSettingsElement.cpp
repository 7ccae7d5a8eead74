/*
 * Adapts a QDomElement to ISettingsElement: values are stored as attribute text through
 * settingsValueText and read back through settingsValueFromText, and each navigation call returns
 * a new owned wrapper. Every method accepts a null element: reads fall back to the default, writes
 * do nothing, and navigation returns another null wrapper. A chain of calls on a missing node
 * therefore needs no check at each step.
 */
#include "tamveld/dealing/DomSettingsElement.h"

#include <QDomDocument>

namespace Tamveld {

bool DomSettingsElement::HasAttribute(const QString& name) const
{
    return !m_element.isNull() && m_element.hasAttribute(name);
}

QVariant DomSettingsElement::GetValue(const QString& name, const QVariant& defaultValue) const
{
    if (!HasAttribute(name))
        return defaultValue;
    return settingsValueFromText(m_element.attribute(name), defaultValue);
}

void DomSettingsElement::SetValue(const QString& name, const QVariant& value)
{
    if (m_element.isNull())
        return;
    m_element.setAttribute(name, settingsValueText(value));
}

std::unique_ptr<ISettingsElement> DomSettingsElement::AddChild(const QString& name)
{
    if (m_element.isNull())
        return std::make_unique<DomSettingsElement>(QDomElement());
    // The child is created by the element's own document, since QDom nodes are appended within the
    // document that made them; the wrapper returned shares that node, so values set through it
    // land in the tree.
    QDomElement child = m_element.ownerDocument().createElement(name);
    m_element.appendChild(child);
    return std::make_unique<DomSettingsElement>(child);
}

std::unique_ptr<ISettingsElement> DomSettingsElement::FirstChild(const QString& name) const
{
    if (m_element.isNull())
        return std::make_unique<DomSettingsElement>(QDomElement());
    // firstChildElement gives a null element when no child of that name exists, which the new
    // wrapper reports through IsNull.
    return std::make_unique<DomSettingsElement>(m_element.firstChildElement(name));
}

std::unique_ptr<ISettingsElement> DomSettingsElement::NextSibling() const
{
    if (m_element.isNull())
        return std::make_unique<DomSettingsElement>(QDomElement());
    // Any element name is accepted here, so siblings of other names are visited too.
    return std::make_unique<DomSettingsElement>(m_element.nextSiblingElement());
}

} // namespace Tamveld
