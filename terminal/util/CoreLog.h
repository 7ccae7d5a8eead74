// How the core's utility code reaches the core log. The host installs a hook that writes to
// its log; until then entries go to the Qt logging category "quill.core".
#pragma once

#include <QLoggingCategory>
#include <QString>

#include <functional>

using CoreLogHook = std::function<void(int level, const QString& category, const QString& text)>;

// Replaces the hook; an empty hook restores the default. Returns the previous hook.
CoreLogHook setCoreLogHook(CoreLogHook hook);
void coreLog(int level, const QString& category, const QString& text);

// The core's developer output. Warnings and errors reach the terminal; debug lines (the modules
// loaded, the files probed) only when asked for: QT_LOGGING_RULES="quill.core.debug=true".
Q_DECLARE_LOGGING_CATEGORY(lcCore)
