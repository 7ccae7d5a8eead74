// Mail of log files through the desktop's mail client.
#pragma once

#include "terminal/core/FxTerminalLog.h"

namespace platform {

// Hands the message to the desktop mail client ("xdg-email", found on PATH) with the files as
// attachments; true when the client accepted it.
class DesktopMailer : public CMailer {
public:
    explicit DesktopMailer(QString program = QStringLiteral("xdg-email"));
    bool Send(const QStringList& recipients, const QString& subject, const QString& body,
              const QStringList& attachments) override;
    const QString& Program() const { return m_program; }

private:
    QString m_program;
};

} // namespace platform
