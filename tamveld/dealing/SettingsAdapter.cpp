/*
 * Wraps one Common::CSettings element behind ISettingsElement. Each read and write checks the
 * element for null first. Values pass through settingsValueText and settingsValueFromText. Child
 * and sibling navigation returns a fresh adapter over the element found.
 */
#include "tamveld/dealing/SettingsAdapter.h"

namespace Tamveld {

bool SettingsAdapter::HasAttribute(const QString& name) const
{
    return !m_element.IsNull() && m_element.HasAttribute(name);
}

QVariant SettingsAdapter::GetValue(const QString& name, const QVariant& defaultValue) const
{
    if (!HasAttribute(name))
        return defaultValue;
    return settingsValueFromText(m_element.GetAttribute(name), defaultValue);
}

void SettingsAdapter::SetValue(const QString& name, const QVariant& value)
{
    if (m_element.IsNull())
        return;
    m_element.SetAttribute(name, settingsValueText(value));
}

std::unique_ptr<ISettingsElement> SettingsAdapter::AddChild(const QString& name)
{
    // A null element gives back a null adapter, so a chain of AddChild calls on a missing element
    // does nothing instead of failing.
    if (m_element.IsNull())
        return std::make_unique<SettingsAdapter>(Common::CSettings());
    return std::make_unique<SettingsAdapter>(m_element.AddChild(name));
}

std::unique_ptr<ISettingsElement> SettingsAdapter::FirstChild(const QString& name) const
{
    if (m_element.IsNull())
        return std::make_unique<SettingsAdapter>(Common::CSettings());
    // DoNotCreate keeps a lookup from adding the child; a missing child comes back as a null
    // adapter.
    return std::make_unique<SettingsAdapter>(m_element.GetChild(name, false, Common::CSettings::DoNotCreate));
}

std::unique_ptr<ISettingsElement> SettingsAdapter::NextSibling() const
{
    if (m_element.IsNull())
        return std::make_unique<SettingsAdapter>(Common::CSettings());
    return std::make_unique<SettingsAdapter>(m_element.Next());
}

} // namespace Tamveld
