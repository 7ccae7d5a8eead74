// Module-side log. The module's log lines do not reach the log files: modules write into the
// core's log with message 3129. The module-side Log keeps the interface for code shared with the
// core and sends what it is given to the module's developer output only (Qt logging category
// "quillmar.module"), never to a file.
#pragma once

#include "common_data/ModuleInterface.h"

#include <QString>

class BaseLog {
public:
    virtual ~BaseLog() = default;
    virtual void Init(const QString& moduleName, ModuleCallback callback, intptr_t coreHandle) = 0;
    virtual void Write(int level, const QString& category, const QString& text) = 0;
    virtual BaseLog& Append(const QString& text) = 0;
    virtual BaseLog& Append(const char* text) = 0;
    virtual BaseLog& EndEntry(int level) = 0;
    virtual BaseLog& SetEntryLevel(int level) = 0;
    virtual BaseLog& BeginEntry(int kind) = 0;
};

class Log final : public BaseLog {
public:
    void Init(const QString& moduleName, ModuleCallback callback, intptr_t coreHandle) override;
    void Write(int level, const QString& category, const QString& text) override;
    BaseLog& Append(const QString&) override { return *this; }
    BaseLog& Append(const char*) override { return *this; }
    BaseLog& EndEntry(int) override { return *this; }
    BaseLog& SetEntryLevel(int) override { return *this; }
    BaseLog& BeginEntry(int) override { return *this; }

private:
    QString m_moduleName;
};
