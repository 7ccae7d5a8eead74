/*
 * Sends each core log entry to one process-wide hook when one is set, otherwise to lcCore: as a
 * warning for level 4 and above, as debug output below that.
 */
#include "terminal/util/CoreLog.h"

Q_LOGGING_CATEGORY(lcCore, "quill.core", QtWarningMsg)

namespace {
CoreLogHook& hookSlot()
{
    static CoreLogHook hook;
    return hook;
}
} // namespace

CoreLogHook setCoreLogHook(CoreLogHook hook)
{
    // Moving out of the slot empties it before the new hook is stored.
    CoreLogHook previous = std::move(hookSlot());
    hookSlot() = std::move(hook);
    return previous;
}

void coreLog(int level, const QString& category, const QString& text)
{
    if (const CoreLogHook& hook = hookSlot()) {
        hook(level, category, text);
        return;
    }
    if (level >= 4)
        qCWarning(lcCore).noquote() << category << text;
    else
        qCDebug(lcCore).noquote() << category << text;
}
