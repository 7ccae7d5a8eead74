// The frame protocol as the stand-in window components answer it. Each component gets, on 5003,
// a label with its name (or what the content factory makes) inside the host's widget and a key from a counter; 5004 removes that
// label, 5005 fits it to the host, 5022 gives the name it shows (StandInTexts.h: "Quotes table"
// for "QuoteModernTable", which the main window shows as the frame's title and in the Add
// Component menu), 3238 answers that it may be added; 5007
// (logged with the first item's quotes handle, instrument name, period byte and period words; the
// window's widget keeps the name in its property "instrument"),
// 5038 (with its flag) and 5009 are taken; 3021 writes the attribute "StandIn" into the element
// the host names and 3020 reads it back. Every message is logged as "<name> <id> <key>" (3020 adds
// what it read) to the file named by QUILL_STANDIN_FRAMES_LOG.
// The chart's frame window (3597 attach, 3598 detach) is logged as "<name> <id> <widget>" with the
// widget's address and handed to the frame-window hook when one is set.
#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <map>

class CModule;

namespace standin {

class FrameResponder {
public:
    explicit FrameResponder(CModule& module) : m_module(module) {}
    ~FrameResponder();

    // A component whose messages reach the module with this handle. The first one hands the
    // stand-ins' texts to the core (call it while the module registers, 3007).
    void Add(const QString& name, intptr_t handle);
    // Registers a window component of its own ("Windowcomponent", "QUILLMAR", name) through the
    // core, with a handle from a small counter; false when the core refused.
    bool Register(const char* name);

    // Answers a frame-protocol message addressed to one of its components; false for any other.
    bool Handle(intptr_t handle, int id, intptr_t first, intptr_t second, int& result);

    int WindowCount() const { return int(m_windows.size()); }

    // Called with 3597 or 3598 and the frame window (null when it is not one of the
    // application's widgets).
    void SetFrameWindowHook(std::function<void(int, QWidget*)> hook) { m_frameWindowHook = std::move(hook); }

    // Makes what a component shows in its window (5003) in place of the label with its name;
    // a null answer keeps the label.
    void SetContentFactory(std::function<QWidget*(const QString&)> factory) { m_contentFactory = std::move(factory); }

private:
    void Log(const QString& line) const;

    CModule& m_module;
    std::map<intptr_t, QString> m_components;
    struct Window {
        QString name;
        QPointer<QWidget> label;
    };
    std::map<intptr_t, Window> m_windows;
    std::function<void(int, QWidget*)> m_frameWindowHook;
    std::function<QWidget*(const QString&)> m_contentFactory;
    bool m_textsRegistered = false;
    intptr_t m_nextKey = 1;
    intptr_t m_nextHandle = 0x7a00;
};

} // namespace standin
