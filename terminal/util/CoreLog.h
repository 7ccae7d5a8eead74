// How the core's utility code reaches the core log. The host installs a hook that writes to
// its log; until then entries go to the Qt logging category "quill.core".
#pragma once

#include <QString>

#include <functional>

using CoreLogHook = std::function<void(int level, const QString& category, const QString& text)>;

// Replaces the hook; an empty hook restores the default. Returns the previous hook.
CoreLogHook setCoreLogHook(CoreLogHook hook);
void coreLog(int level, const QString& category, const QString& text);
