// ISettingsElement over a QDomElement.
#pragma once

#include "tamveld/dealing/SettingsElement.h"

#include <QDomElement>

namespace Tamveld {

// A QDomElement is a handle to a shared node, so copies of this wrapper and the wrappers returned
// by navigation all edit the same document tree.
class DomSettingsElement : public ISettingsElement {
public:
    explicit DomSettingsElement(QDomElement element) : m_element(std::move(element)) {}

    bool IsNull() const override { return m_element.isNull(); }
    bool HasAttribute(const QString& name) const override;
    QVariant GetValue(const QString& name, const QVariant& defaultValue) const override;
    void SetValue(const QString& name, const QVariant& value) override;
    std::unique_ptr<ISettingsElement> AddChild(const QString& name) override;
    std::unique_ptr<ISettingsElement> FirstChild(const QString& name) const override;
    std::unique_ptr<ISettingsElement> NextSibling() const override;

    // Exposes the wrapped element for callers that need QDom operations the interface does not
    // offer.
    const QDomElement& Element() const { return m_element; }

private:
    QDomElement m_element;
};

} // namespace Tamveld
