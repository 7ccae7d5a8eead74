// The main window's message manager: a new broker message pops up above the status bar's
// messages element, the bar's message title counts the unread messages of the store's current
// account, and the bar's message link opens the store's message list over the main window.
// It lives with the status bar it was given (as its child), so a logout's new bar gets a new one.
#pragma once

#include <QObject>
#include <QPointer>

#include <memory>

namespace brisolt {
class WindowHost;
}
struct FXEvent;

namespace Msg {
class MessageWindowClient;
}

namespace Gui {
class MainWindowStatusBar;
}

namespace MainGui {

class MessageManager : public QObject {
    Q_OBJECT
public:
    MessageManager(brisolt::WindowHost* module, Gui::MainWindowStatusBar* statusBar);
    ~MessageManager() override;

    // The unread count of the store's current account into the bar's title and new-message flag.
    void UpdateMessageTitle();

    static constexpr int POPUP_WIDTH = 200;
    static constexpr int POPUP_HEIGHT = 200;

public slots:
    // "Message state changed": kind 0 with messages shows the first one's pop-up; kinds 0 to 3
    // update the title; other kinds and short payloads change nothing.
    void onMessageReceived(const FXEvent* event);
    void OnMessageLinkActivated();

private:
    QPointer<Gui::MainWindowStatusBar> m_statusBar;
    brisolt::WindowHost* m_module;
    std::weak_ptr<Msg::MessageWindowClient> m_client;
};

} // namespace MainGui
