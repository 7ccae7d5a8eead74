#include "common_data/platform/LatePlugin.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLibrary>
#include <QStringList>

#include <dlfcn.h>

#include <memory>

namespace Common {

namespace {

// The folder of the library (or program) that holds this code.
QString ownFolder()
{
    // A static object's address lies inside this module's image, so dladdr names the file that
    // holds this code rather than the main program.
    static const char anchor = 0;
    Dl_info info {};
    if (dladdr(&anchor, &info) == 0 || !info.dli_fname)
        return QString();
    return QFileInfo(QString::fromLocal8Bit(info.dli_fname)).absolutePath();
}

} // namespace

LatePlugin::LatePlugin(const char* file, const char* symbol, const char* what)
    : m_file(file), m_symbol(symbol), m_what(what)
{
}

QFunctionPointer LatePlugin::Entry(QString* error)
{
    // The flag is set before searching, so a failed search is not repeated: later calls return the
    // stored null entry and error.
    if (!m_tried) {
        m_tried = true;
        const QString relative = QLatin1String("/Plugins/") + QLatin1String(m_file);
        QStringList candidates;
        // ownFolder is empty when dladdr fails; when this code is in the program itself both
        // folders match, and the contains check keeps a single candidate.
        for (const QString& folder : {ownFolder(), QCoreApplication::applicationDirPath()})
            if (!folder.isEmpty() && !candidates.contains(folder + relative))
                candidates << folder + relative;
        for (const QString& path : candidates) {
            if (!QFileInfo::exists(path))
                continue;
            auto library = std::make_unique<QLibrary>(path);
            // The hint keeps the library mapped even if a QLibrary for it is deleted or unloaded.
            library->setLoadHints(QLibrary::PreventUnloadHint);
            m_entry = library->resolve(m_symbol);
            if (m_entry) {
                // Released so the QLibrary outlives this call; for candidates whose symbol did not
                // resolve, unique_ptr deletes the QLibrary object.
                m_library = library.release();
                break;
            }
            // Each failing candidate overwrites the error, so the one reported is the last
            // candidate's.
            m_error = library->errorString();
        }
        if (!m_entry && m_error.isEmpty())
            m_error = QStringLiteral("no %1 plug-in in %2").arg(QLatin1String(m_what), candidates.join(QLatin1String(", ")));
    }
    if (error)
        *error = m_error;
    return m_entry;
}

QFunctionPointer LatePlugin::Resolve(const char* symbol, QString* error)
{
    if (!Entry(error))
        return nullptr;
    // m_library is set whenever Entry returned a non-null entry point.
    const QFunctionPointer function = m_library->resolve(symbol);
    if (!function && error)
        *error = m_library->errorString();
    return function;
}

} // namespace Common
