// Gui::WindowExit: how the main window closes and restarts. Closing asks the dealing module
// (16064) for a logged-in account, polls every component (3176 with 3175), then shows the exit
// confirmation or, for a restricted account, the exit request, and keeps the account's desktop.
// A restart after a language change asks the same before the new program starts, detached, in
// the program's folder (a branch installation keeps its current one) with the local zone as a
// fixed offset; a refusal or a start that fails leaves the window open and says so.
#pragma once

#include <QProcessEnvironment>
#include <QString>

#include <functional>
#include <memory>

class QWidget;
struct LanguageRecord;

namespace brisolt {
class WindowHost;
}

namespace Gui {

// What the exit asks the user: by default the exit confirmation and the exit request forms, each
// modal in a Gui::QmlFormDialog over the window. Tests replace it.
class ExitConfirmation {
public:
    // openPracticeAccount: what the exit request's "Register" does once the form closed.
    explicit ExitConfirmation(std::function<void()> openPracticeAccount = {})
        : m_openPracticeAccount(std::move(openPracticeAccount))
    {
    }
    virtual ~ExitConfirmation() = default;
    // The confirmation with its title (empty: the exit's own), two notes and question; true when
    // the user accepted.
    virtual bool ConfirmExit(QWidget* parent, const QString& title, const QString& firstNote, const QString& secondNote,
                             const QString& question);
    // The exit request of a restricted account; true when accepted.
    virtual bool ShowExitRequest(QWidget* parent);
    // Tells the user that the program could not be started again (the window stays).
    virtual void ReportRestartFailure(QWidget* parent, const QString& title, const QString& text);

private:
    std::function<void()> m_openPracticeAccount;
};

// Starts a program detached in a working folder with an environment of its own; tests replace it.
using DetachedLauncher =
    std::function<bool(const QString& program, const QString& folder, const QProcessEnvironment& environment)>;

class WindowExit {
public:
    // window: the parent of the forms; close: closes the window once a restart is under way.
    WindowExit(brisolt::WindowHost& module, QWidget& window, std::function<void()> close);
    ~WindowExit();

    // The close of the window: false when the dealing module, a component or the user keeps it
    // open (a restart decided all of it before).
    bool LetClose();
    // The components' veto poll (3176 with 3175), then the exit confirmation or request; the
    // poll is left out when the caller ran it already.
    // restart: the restart's own question ("Restart"), which says only that the program starts
    // again in the new language.
    bool ConfirmExit(bool askComponents = true, bool restart = false);
    // The veto poll alone: false when a component keeps the program open.
    bool ComponentsLetClose();
    bool ShowExitRequest();
    // Applies the language, then restarts the program with the local zone as a fixed offset.
    bool Restart(const LanguageRecord* language);
    bool PrepareRestart();
    // Where the restarted program runs: the program's folder, or the current one for a branch
    // installation.
    QString RestartFolder();

    void SetConfirmation(std::unique_ptr<ExitConfirmation> confirmation);
    void SetLauncher(DetachedLauncher launcher) { m_launcher = std::move(launcher); }
    // Starts the program with QProcess::startDetached.
    static DetachedLauncher DefaultLauncher();
    // "GST0", or "GST-5:30" for a zone five and a half hours east of UTC: the zone a restarted
    // program gets, so that it computes the same local offset.
    static QString RestartTimeZone(int offsetSeconds);

private:
    std::unique_ptr<ExitConfirmation> DefaultConfirmation();

    brisolt::WindowHost& m_module;
    QWidget& m_window;
    std::function<void()> m_close;
    std::unique_ptr<ExitConfirmation> m_confirmation;
    DetachedLauncher m_launcher;
    bool m_skipConfirmation = false;
    // Set by Restart once the dealing module and every component let the program close: the
    // close that follows asks nothing again.
    bool m_closeDecided = false;
};

} // namespace Gui
