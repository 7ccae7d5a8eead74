#include "common_data/web/WebViewLoader.h"

#include "common_data/FileReports.h"
#include "common_data/platform/LatePlugin.h"
#include "common_data/web/PlainTextPage.h"

#include <QCoreApplication>
#include <QVariant>
#include <QWidget>

#include <unistd.h>

namespace Common {

namespace {

using CreateView = QWidget* (*)(QWidget*);

LatePlugin& plugin()
{
    static LatePlugin state("libQuillWebView.so", "QuillCreateGuardedWebView", "web view");
    return state;
}

// Said once per process, whichever module first finds that pages go without the engine.
void reportPlainPages(const QString& reason)
{
    static const char* const kSaid = "quill.plainTextPagesReported";
    QCoreApplication* application = QCoreApplication::instance();
    if (application) {
        if (application->property(kSaid).toBool())
            return;
        application->setProperty(kSaid, true);
    }
    const QString program = application ? QCoreApplication::applicationFilePath() : QStringLiteral("program");
    reportFile(program, QStringLiteral("pages are shown as plain text without Qt WebEngine: %1").arg(reason));
}

// Qt WebEngine on Linux builds its pages' accessibility tree (headings, paragraphs and links as
// nodes a screen reader reads and walks) only when told so before it starts; told so, it follows
// whether an accessibility client is active (at its start or later), and builds nothing while none
// is. A value set from outside is kept.
void enablePageAccessibility()
{
    if (!qEnvironmentVariableIsSet("QTWEBENGINE_ENABLE_LINUX_ACCESSIBILITY"))
        qputenv("QTWEBENGINE_ENABLE_LINUX_ACCESSIBILITY", "1");
}

} // namespace

bool webEngineCanStart(bool root, bool sandboxOffByEnvironment, const QString& chromiumFlags,
                       const QStringList& arguments, QString* reason)
{
    if (!root || sandboxOffByEnvironment)
        return true;
    const QStringList flags = chromiumFlags.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (flags.contains(QLatin1String("--no-sandbox")))
        return true;
    // Qt WebEngine hands Chromium the program's arguments after "--webEngineArgs".
    const qsizetype start = arguments.indexOf(QLatin1String("--webEngineArgs"));
    if (start >= 0 && arguments.indexOf(QLatin1String("--no-sandbox"), start + 1) > start)
        return true;
    if (reason)
        *reason = QStringLiteral("Chromium does not run as root with its sandbox (set QTWEBENGINE_DISABLE_SANDBOX=1 or "
                                 "put --no-sandbox into QTWEBENGINE_CHROMIUM_FLAGS to allow it)");
    return false;
}

bool webEngineCanStart(QString* reason)
{
    const QStringList arguments = QCoreApplication::instance() ? QCoreApplication::arguments() : QStringList();
    return webEngineCanStart(getuid() == 0 || geteuid() == 0, qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX"),
                             qEnvironmentVariable("QTWEBENGINE_CHROMIUM_FLAGS"), arguments, reason);
}

QWidget* createGuardedWebView(QWidget* parent, QString* error)
{
    // Checked before the plug-in is loaded: Chromium that refuses to start ends the process.
    QString reason;
    if (!plugin().IsLoaded() && !webEngineCanStart(&reason)) {
        reportPlainPages(reason);
        if (error)
            *error = reason;
        return new PlainTextPage(parent);
    }
    if (!plugin().IsLoaded())
        enablePageAccessibility();
    auto create = reinterpret_cast<CreateView>(plugin().Entry(error));
    return create ? create(parent) : nullptr;
}

bool isWebViewPluginLoaded()
{
    return plugin().IsLoaded();
}

} // namespace Common
