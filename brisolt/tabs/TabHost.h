// brisolt::TabHost: what the information tab pages (the page frame, the web page group, the
// Academy, Analytics and Terminals pages) need of the module: texts and fonts, the interface
// language, the broker's links, the dealing module's dialogs and its analytics applications, and
// the log. The module's host (module/BrisoltHost.h) answers it; the tests' own is
// tests/FakeTabHost.h.
#pragma once

#include <QFont>
#include <QString>

class BrokerLinks;

namespace brisolt {

class TabHost {
public:
    virtual ~TabHost() = default;

    // The text of a key in the current language.
    virtual QString Text(const char* key) const = 0;
    // The module's font of an element code; the default font while the module has no font model.
    virtual QFont Font(int elementCode) const = 0;
    // The interface language's name as the core has it ("Russian", "English", ...); empty when the
    // core names none.
    virtual QString CurrentLanguage() = 0;
    // The broker's links (read at start).
    virtual const BrokerLinks& Links() const = 0;
    // One of the dealing module's dialogs (16050).
    virtual bool OpenDealingDialog(int code) = 0;
    // 16047 to the dealing module: launches one of its analytics applications; its answer (0 when
    // it took the request, -1 without a dealing module).
    virtual int OpenAnalytics(int code) = 0;
    // A line of the module's log at the level (4 warning, 5 error).
    virtual void WriteLog(int level, const QString& text) = 0;
};

} // namespace brisolt
