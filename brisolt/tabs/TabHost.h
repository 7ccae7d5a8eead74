// brisolt::TabHost: what the information tab pages (the page frame, the web page group, the
// Academy, Analytics and Terminals pages) need of the module: the bus (the module's fonts, its log,
// the analytics requests to the dealing module), texts, the interface language, the broker's
// links and the dealing module's dialogs. brisolt::ModuleTabHost answers it from the module; a
// test can hand the pages a host of its own.
#pragma once

#include <QString>

#include <cstdint>

class BrokerLinks;
class CModule;

namespace brisolt {

class TabHost {
public:
    virtual ~TabHost() = default;

    virtual CModule& Bus() = 0;
    // The text of a key in the current language.
    virtual QString Text(const char* key) = 0;
    // The interface language's name as the core has it ("Russian", "English", ...); empty when the
    // core names none.
    virtual QString CurrentLanguage() = 0;
    // The broker's links (read at start).
    virtual const BrokerLinks& Links() const = 0;
    // The dealing module's bus handle; 0 while it is absent.
    virtual intptr_t DealingModule() const = 0;
    // One of the dealing module's dialogs (16050).
    virtual bool OpenDealingDialog(int code) = 0;
};

} // namespace brisolt
