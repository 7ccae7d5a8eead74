// Tamveld's message box: a QML form with a title, an optional warning icon, a rich-text message
// and one button that closes it ("qrc:/StandartBaseMessageBox.qml"). Callers create it without a
// parent and show it modally in a Gui::ResizableQmlFormDialog over their window.
#pragma once

#include "common_data/QmlControls/BaseQmlForm/BaseQmlForm.h"

namespace Gui {

class QmlMessageBox : public BaseQmlForm {
    Q_OBJECT
public:
    // Kinds 2 and 3 show the warning icon.
    QmlMessageBox(int kind, const QString& message, const QString& title, const QString& buttonText,
                  QWidget* parent = nullptr);
    ~QmlMessageBox() override;

    bool ShowsIcon() const { return m_showIcon; }

    static constexpr const char* SOURCE = "qrc:/StandartBaseMessageBox.qml";
    static constexpr const char* CONTEXT_NAME = "formMessageBoxModel";

    // A link of the message: only http, https and mailto open, in the system's handler. The box
    // stays open.
    Q_INVOKABLE void OpenLink(const QString& link);

public slots:
    // The button and the frame's accept and reject: the hosting dialog rejects and closes.
    void CloseForm();

private:
    bool m_showIcon;
};

} // namespace Gui

// Registers the module's resources (the message box form); safe to call more than once.
void registerTamveldResources();
