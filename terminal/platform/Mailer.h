// Mail of log files through the desktop's mail client.
#pragma once

#include "terminal/core/FxTerminalLog.h"

namespace platform {

// Hands the message to "xdg-email" with the files as attachments; true when the client accepted it.
class DesktopMailer : public CMailer {
public:
    bool Send(const QStringList& recipients, const QString& subject, const QString& body,
              const QStringList& attachments) override;
};

} // namespace platform
