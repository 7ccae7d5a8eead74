// Shared fixtures of the GUI tests: a headless application, a module object with the GUI
// services, a stand-in core on the bus and a message handler that fails a test on any warning.
#pragma once

#include "common_data/Module.h"

#include <QHash>
#include <functional>
#include <QObject>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

namespace GuiTest {

// A translation manager stand-in: a table of texts and the language signal.
class StandInTranslator : public QObject, public TranslationService {
    Q_OBJECT
public:
    QString TranslateText(const QString& key, const QString& comment) override;
    void EmitLanguageUpdated() override { emit LocalizationLanguageUpdated(); }
    QHash<QString, QString> texts;
    QStringList comments;

signals:
    void LocalizationLanguageUpdated();
};

// What the stand-in core answers.
struct CoreState {
    QStringList languages;     // 3116/3117
    int currentLanguage = -1;  // index of the current one, -1 for none
    bool answersProduct = true;
    QString productName = QStringLiteral("Quillmar Trader");
    bool hasMainWindow = false;
    bool gameMode = false;
    QString gameModeTitle;
};

class TestModule : public CModule {
public:
    void FillModuleInfo() override;
    int ProcessMessage(intptr_t, int, FX_WPARAM, FX_LPARAM) override { return 0; }
    // With first: translator (3), translate model (4), font manager (5), font model (6).
    void CreateServices(bool first) override;

    CoreState core;
    std::shared_ptr<StandInTranslator> translator;
};

TestModule& Module();
// Attaches the stand-in core and rebuilds the full service set.
void ResetModule();

// The application (created once), headless with the software Quick backend and Fusion style.
void EnsureApplication();

// Warnings and critical messages since the last call.
QStringList TakeWarnings();

// Processes events until done() holds or the time is up; whether it holds. (Qt Test's QTRY_*
// macros report to Qt Test, not to the running GoogleTest case.)
bool WaitUntil(const std::function<bool()>& done, int timeoutMs = 5000);

// Base fixture: application, fresh module services, and no warning allowed.
class GuiFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    // Declares warnings that the test provokes on purpose; returns them.
    QStringList ExpectWarnings();
};

} // namespace GuiTest
