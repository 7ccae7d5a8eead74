// The module's font table: family, pixel size and bold flag per GUI element code.
// Registered as module service 5; QML and widgets reach it through Model::FontModel (service 6).
#pragma once

#include "common_data/Module.h"

#include <QString>

#include <map>
#include <memory>

namespace font {

struct Font {
    Font() = default;
    Font(const QString& family, int size, bool bold) : family(family), size(size), bold(bold) { }
    virtual ~Font() = default;
    Font(const Font&) = default;
    Font& operator=(const Font&) = default;

    QString family;
    int size = 10; // pixels
    bool bold = false;
};

class Manager : public BaseModuleProvider {
public:
    explicit Manager(const Font& defaultFont);
    ~Manager() override = default;

    // Keeps the first entry of a code: a second AddFont for it changes nothing.
    void AddFont(int code, const QString& family, int size, bool bold);
    // The entry of the code, or the default font when the code has none.
    const Font& FindFont(int code) const;
    QString GetFamily(int code) const { return FindFont(code).family; }
    int GetSize(int code) const { return FindFont(code).size; }
    bool IsBold(int code) const { return FindFont(code).bold; }
    const Font& DefaultFont() const { return m_default; }
    // Codes with an entry of their own.
    size_t EntryCount() const { return m_table.size(); }

private:
    Font m_default;
    std::map<int, Font> m_table;
};

namespace Private::Windows {

// Every interface language but Chinese (Simplified): fallback "Segoe UI", 10.
class DefaultManager : public Manager {
public:
    DefaultManager();
    ~DefaultManager() override = default;
};

// "Chinese (Simplified)": fallback "SimSun", 10; the same table otherwise.
class ChinaManager : public Manager {
public:
    ChinaManager();
    ~ChinaManager() override = default;
};

} // namespace Private::Windows

namespace Private::MacOS {

// macOS, every interface language but Chinese (Simplified): fallback "Lucida Grande", 10.
class DefaultManager : public Manager {
public:
    DefaultManager();
    ~DefaultManager() override = default;
};

// macOS, "Chinese (Simplified)": fallback "SimSun", 10; the default table with its own
// FontMSTitleHintLabel and without FontMainButtonLabel.
class ChinaManager : public Manager {
public:
    ChinaManager();
    ~ChinaManager() override = default;
};

} // namespace Private::MacOS

// The language name that selects the Chinese manager (compared exactly).
inline constexpr const char* CHINESE_SIMPLIFIED = "Chinese (Simplified)";

// The manager for an interface language name: the Chinese table for CHINESE_SIMPLIFIED, the default
// one for any other; the macOS pair on macOS builds, the Windows pair elsewhere.
std::shared_ptr<BaseModuleProvider> CreateManagerForLanguage(const QString& language);
// The manager for the core's current interface language; registered by modules under key 5.
std::shared_ptr<BaseModuleProvider> CreateManager();

// Service 5 of a module as a font manager; empty when absent or of another class.
std::shared_ptr<Manager> GetFontManager(const CModule* module);

} // namespace font
