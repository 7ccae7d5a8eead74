#include "common_data/Log.h"

#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcModule, "quillmar.module", QtWarningMsg)

void Log::Init(const QString& moduleName, ModuleCallback, intptr_t)
{
    m_moduleName = moduleName;
}

void Log::Write(int level, const QString& category, const QString& text)
{
    // Level 5 marks failures; they are worth a line on the developer output.
    if (level >= 5)
        qCWarning(lcModule).noquote() << m_moduleName << category << text;
    else
        qCDebug(lcModule).noquote() << m_moduleName << category << text;
}
