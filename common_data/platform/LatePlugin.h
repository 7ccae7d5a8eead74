// Common::LatePlugin: a plug-in opened at its first use rather than at start. It is looked for as
// "Plugins/<file>" beside the library that holds this code (the module) and then beside the
// program, once per process, and is never unloaded: what such plug-ins bring (Qt WebEngine, the
// audio system) keeps threads and clean-up routines to the end of the process.
#pragma once

#include <QString>
#include <QtGlobal>

class QLibrary;

namespace Common {

class LatePlugin {
public:
    // file: the plug-in's file name in "Plugins"; symbol: its entry point; what: how errors name it.
    LatePlugin(const char* file, const char* symbol, const char* what);

    // The entry point, or null with error saying why. Only the first call looks for the plug-in.
    QFunctionPointer Entry(QString* error = nullptr);
    // Another function of the plug-in (opened as Entry opens it), or null with error saying why.
    QFunctionPointer Resolve(const char* symbol, QString* error = nullptr);
    bool IsLoaded() const { return m_entry != nullptr; }

private:
    const char* m_file;
    const char* m_symbol;
    const char* m_what;
    QFunctionPointer m_entry = nullptr;
    // The opened plug-in, kept (never deleted) for as long as the process runs.
    QLibrary* m_library = nullptr;
    QString m_error;
    bool m_tried = false;
};

} // namespace Common
