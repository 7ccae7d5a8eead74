// What a clicked link in a message pop-up or in the message list does: "open-message-list-window"
// closes the pop-up and opens the list, "command://SwitchLevel N" asks the main window for trader
// level N, and anything else opens in the desktop's browser when it is an http, https or mailto
// address.
#pragma once

#include <QString>

#include <cstdint>

class QUrl;

namespace MessageStorageModule {

class ILinkHost {
public:
    virtual ~ILinkHost() = default;
    virtual void CloseMessagePopup() = 0;
    // The list window's id (0 when none was opened).
    virtual int32_t OpenMessageListWindow() = 0;
    virtual int CurrentLevel() const = 0;
    // 3573 to the main window.
    virtual void RequestLevel(int level) = 0;
};

class LinkHandler {
public:
    explicit LinkHandler(ILinkHost& host) : m_host(host) {}
    bool OnLinkClicked(const QUrl& url);
    bool OnLinkClicked(const QString& address);

    // The level a switch command names: -1 when the text is no such command or its number is no
    // number.
    static int SwitchLevelOf(const QString& address, bool* isCommand = nullptr);

private:
    ILinkHost& m_host;
};

} // namespace MessageStorageModule
