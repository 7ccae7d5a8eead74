// Gui::AddingComponentMode: the window's adding-component mode. The kind is the bus handle of the
// module whose component is being placed; 0 ends the mode. At each change the Home page's toolbar
// follows and Changed(bool) tells the level-5 sheets and the components' bars: the toolbar first,
// except as the mode comes on, when the sheets' overlay takes the keys before the toolbar greys
// the button that had them.
#pragma once

#include <QObject>

#include <cstdint>
#include <functional>

namespace MainGui {
class MainToolBar;
}

namespace Gui {

class AddingComponentMode : public QObject {
    Q_OBJECT
public:
    // toolBar: the Home page's toolbar when it exists.
    AddingComponentMode(std::function<MainGui::MainToolBar*()> toolBar, QObject* parent);

    void Start(intptr_t kind) { SetKind(kind); }
    void Cancel() { SetKind(0); }
    bool IsOn() const { return m_kind != 0; }
    intptr_t Kind() const { return m_kind; }

signals:
    void Changed(bool on);

public slots:
    // Escape ends the mode, and does nothing outside it.
    void CancelIfOn();

private:
    void SetKind(intptr_t kind);

    std::function<MainGui::MainToolBar*()> m_toolBar;
    intptr_t m_kind = 0;
};

} // namespace Gui
