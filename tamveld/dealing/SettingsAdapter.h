// ISettingsElement over an element of a Common::CSettings document: the documents the game server
// sends (account, positions, skill, leverage table, instruments, limits answer) are built through
// it and written by the settings document's own text writer.
#pragma once

#include "common_data/settings/Settings.h"
#include "tamveld/dealing/SettingsElement.h"

namespace Tamveld {

class SettingsAdapter : public ISettingsElement {
public:
    explicit SettingsAdapter(Common::CSettings element) : m_element(std::move(element)) {}

    bool IsNull() const override { return m_element.IsNull(); }
    bool HasAttribute(const QString& name) const override;
    QVariant GetValue(const QString& name, const QVariant& defaultValue) const override;
    void SetValue(const QString& name, const QVariant& value) override;
    std::unique_ptr<ISettingsElement> AddChild(const QString& name) override;
    std::unique_ptr<ISettingsElement> FirstChild(const QString& name) const override;
    std::unique_ptr<ISettingsElement> NextSibling() const override;

    const Common::CSettings& Element() const { return m_element; }

private:
    Common::CSettings m_element;
};

} // namespace Tamveld
