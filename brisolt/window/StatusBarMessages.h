// brisolt::StatusBarMessages: what other modules tell the main window's status bar over the bus:
// the servers' connection state (3578) and a progress (3593). The main window hands it out
// (ModuleWindow::Status); the message table decodes the records.
#pragma once

namespace bus {
struct ConnectionStateRecord;
struct ProgressRecord;
}

namespace brisolt {

class StatusBarMessages {
public:
    // False when the state could not be shown.
    virtual bool SetConnectionState(const bus::ConnectionStateRecord& record) = 0;
    virtual void SetProgress(const bus::ProgressRecord& record) = 0;

protected:
    ~StatusBarMessages() = default;
};

} // namespace brisolt
