/*
 * Runs the mail client named at construction, looked up on PATH, with the subject, the body when
 * not empty, an --attach pair for each file and then the recipients as arguments. It waits for the
 * client to end and answers true only for exit code 0.
 */
#include "terminal/platform/Mailer.h"

#include <QProcess>
#include <QStandardPaths>

namespace platform {

DesktopMailer::DesktopMailer(QString program)
    : m_program(std::move(program))
{
}

bool DesktopMailer::Send(const QStringList& recipients, const QString& subject, const QString& body,
                         const QStringList& attachments)
{
    const QString program = QStandardPaths::findExecutable(m_program);
    if (program.isEmpty())
        return false;
    QStringList arguments {QStringLiteral("--utf8"), QStringLiteral("--subject"), subject};
    if (!body.isEmpty())
        arguments << QStringLiteral("--body") << body;
    for (const QString& file : attachments)
        arguments << QStringLiteral("--attach") << file;
    arguments << recipients;
    // Arguments go to the program as they are: no shell is involved.
    return QProcess::execute(program, arguments) == 0;
}

} // namespace platform
