#include "brisolt/window/WindowExit.h"

#include "brisolt/BrisoltMessages.h"
#include "brisolt/forms/ExitForms.h"
#include "brisolt/forms/FormDialogs.h"
#include "brisolt/window/WindowHost.h"
#include "common_data/CoreMessages.h"
#include "common_data/ModuleInterface.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QTimer>
#include <QWidget>

#include <cstdlib>

namespace Gui {

namespace {

// A form whose root grew to its final size before it was first drawn keeps showing its first
// picture stretched over the new size (software rendering): once the dialog shows, a resize
// makes the view draw the scene again.
void redrawOnceShown(QWidget* form)
{
    QTimer::singleShot(0, form, [form] {
        const QSize size = form->size();
        form->resize(size + QSize(0, 1));
        form->resize(size);
    });
}

} // namespace

bool ExitConfirmation::ConfirmExit(QWidget* parent, const QString& title, const QString& firstNote,
                                   const QString& secondNote, const QString& question)
{
    auto* form = new FormConfirmExit(firstNote, secondNote, question, title);
    QmlFormDialog dialog(parent, form);
    dialog.setObjectName(QStringLiteral("confirmExitDialog"));
    redrawOnceShown(form);
    return execFormDialog(dialog) == 1;
}

bool ExitConfirmation::ShowExitRequest(QWidget* parent)
{
    auto* form = new ExitRequestRegistration(m_openPracticeAccount);
    QmlFormDialog dialog(parent, form);
    dialog.setObjectName(QStringLiteral("exitRequestDialog"));
    redrawOnceShown(form);
    return execFormDialog(dialog) == 1;
}

void ExitConfirmation::ReportRestartFailure(QWidget* parent, const QString& title, const QString& text)
{
    // The window's own message form: its button reads in the interface language.
    QmlFormDialog dialog(parent, new FormMessage(text.toHtmlEscaped(), title, QString(), QString()));
    execFormDialog(dialog);
}

WindowExit::WindowExit(brisolt::WindowHost& module, QWidget& window, std::function<void()> close)
    : m_module(module), m_window(window), m_close(std::move(close)), m_confirmation(DefaultConfirmation()),
      m_launcher(DefaultLauncher())
{
}

WindowExit::~WindowExit() = default;

void WindowExit::SetConfirmation(std::unique_ptr<ExitConfirmation> confirmation)
{
    m_confirmation = confirmation ? std::move(confirmation) : DefaultConfirmation();
}

std::unique_ptr<ExitConfirmation> WindowExit::DefaultConfirmation()
{
    return std::make_unique<ExitConfirmation>([this] { m_module.OpenDealingDialog(1); });
}

bool WindowExit::LetClose()
{
    // A restart asked all of this before it started the new program: the close is certain then.
    const bool decided = m_closeDecided;
    m_closeDecided = false;
    if (decided)
        return true;
    if (m_module.HasAccount() && !m_module.ConfirmClose()) {
        m_skipConfirmation = false;
        return false;
    }
    return m_skipConfirmation || ConfirmExit();
}

bool WindowExit::ComponentsLetClose()
{
    // Every component may keep the program open by writing 0 into the flag.
    int32_t canClose = 1;
    RelayRecord poll {};
    poll.skipRef = m_module.Identity();
    poll.id = MSG_QUERY_CAN_CLOSE;
    poll.first = reinterpret_cast<intptr_t>(&canClose);
    poll.second = reinterpret_cast<intptr_t>(&canClose);
    m_module.SendToCore(MSG_SEND_TO_ALL_COMPONENTS, reinterpret_cast<intptr_t>(&poll), 0);
    return canClose != 0;
}

bool WindowExit::ConfirmExit(bool askComponents, bool restart)
{
    if (askComponents && !ComponentsLetClose())
        return false;
    if (m_module.HasAccount() && m_module.GetRestriction()) {
        if (!ShowExitRequest())
            return false;
        // The exit goes ahead: the account's desktop is kept as on any other exit.
        m_module.SaveAccountDesktop();
        return true;
    }
    // The notes about open positions belong to the exit; the restart says only what it does.
    QString firstNote;
    QString secondNote;
    if (!restart && !m_module.IsGameMode() && m_module.HasAccount()) {
        firstNote = m_module.Text("ma0132");
        secondNote = m_module.Text("ma0135");
    }
    // The exit keeps the form's own title; the restart has its own.
    const QString title = restart ? m_module.Text("ma0651") : QString();
    const QString question = m_module.Text(restart ? "ma0554" : "ma0136").arg(QStringLiteral("Velmora"));
    if (!m_confirmation->ConfirmExit(&m_window, title, firstNote, secondNote, question))
        return false;
    m_module.SaveAccountDesktop();
    return true;
}

bool WindowExit::ShowExitRequest()
{
    return m_confirmation->ShowExitRequest(&m_window);
}

QString WindowExit::RestartTimeZone(int offsetSeconds)
{
    if (offsetSeconds == 0)
        return QStringLiteral("GST0");
    const int magnitude = std::abs(offsetSeconds);
    const int hours = magnitude / 3600;
    const int minutes = (magnitude % 3600) / 60;
    // East of UTC is a negative offset in the POSIX zone text.
    QString text = QStringLiteral("GST") + (offsetSeconds > 0 ? QStringLiteral("-") : QString()) + QString::number(hours);
    if (minutes != 0)
        text += QStringLiteral(":%1").arg(minutes, 2, 10, QLatin1Char('0'));
    return text;
}

bool WindowExit::PrepareRestart()
{
    // Only the child gets the zone: this process stays on UTC.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("TZ"), RestartTimeZone(m_module.LocalTimeOffset()));
    return m_launcher && m_launcher(QCoreApplication::applicationFilePath(), RestartFolder(), environment);
}

QString WindowExit::RestartFolder()
{
    // A branch installation is started from its branch's folder, never from the program's (which
    // ends such a start at once): it keeps the current one.
    int32_t branch = 0;
    if (m_module.SendToCore(MSG_GET_BRANCH_FLAG, reinterpret_cast<intptr_t>(&branch), 0) == 0 && branch == 1)
        return QDir::currentPath();
    // Otherwise the program's own folder, as from its menu entry: the folder this one was started
    // from may be gone, and the language files and the language choice are found from it.
    return QCoreApplication::applicationDirPath();
}

DetachedLauncher WindowExit::DefaultLauncher()
{
    return [](const QString& program, const QString& folder, const QProcessEnvironment& environment) {
        QProcess process;
        process.setProgram(program);
        process.setWorkingDirectory(folder);
        process.setProcessEnvironment(environment);
        return process.startDetached();
    };
}

bool WindowExit::Restart(const LanguageRecord* language)
{
    // Whatever can keep this program open is asked before the new one starts: two terminals must
    // never run on the same account folders.
    const auto refused = [this] {
        m_skipConfirmation = false;
        m_confirmation->ReportRestartFailure(
            &m_window, m_module.Text("ma0008"), m_module.Text("ma0555"));
        return false;
    };
    if (m_module.HasAccount() && !m_module.ConfirmClose())
        return refused();
    if (!ComponentsLetClose())
        return refused();
    if (!ConfirmExit(false, true))
        return false;
    if (language)
        m_module.SendToCore(MSG_SET_LANGUAGE, reinterpret_cast<intptr_t>(language), 0);
    if (!PrepareRestart()) {
        // Closing now would leave the user without a program: the window stays.
        m_confirmation->ReportRestartFailure(
            &m_window, m_module.Text("ma0008"), m_module.Text("ma0556"));
        return false;
    }
    m_skipConfirmation = true;
    m_closeDecided = true;
    m_close();
    return true;
}

} // namespace Gui
