// A widget that owns the style installed on it. Several widgets may share one style; the style
// is deleted with the last of them.
#pragma once

#include <QStyle>
#include <QWidget>

#include <memory>

namespace GuiStyles {

template <class T>
class StyledWidget : public T {
public:
    StyledWidget(std::shared_ptr<QStyle> style, QWidget* parent) : T(parent)
    {
        m_style = std::move(style);
        this->setStyle(m_style.get());
    }

    ~StyledWidget() override
    {
        // Back to the application style before the last reference to ours may go.
        SetStyle(nullptr);
    }

    // Installs the new style; the old one stays alive until the widget has left it.
    void SetStyle(std::shared_ptr<QStyle> style)
    {
        std::shared_ptr<QStyle> previous = m_style;
        m_style = std::move(style);
        this->setStyle(m_style.get());
        previous.reset();
    }

    const std::shared_ptr<QStyle>& Style() const { return m_style; }

private:
    std::shared_ptr<QStyle> m_style;
};

// A new styled widget; the Qt parent owns it, or the caller when the parent is null.
template <class T>
StyledWidget<T>* CreateStyledWidget(std::shared_ptr<QStyle> style, QWidget* parent)
{
    return new StyledWidget<T>(std::move(style), parent);
}

} // namespace GuiStyles
