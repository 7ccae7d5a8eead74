// A host of Brisolt's parts without the module object: it answers the partner handles a test sets,
// gives each text key back marked ("<key>"), and sends what the parts send through the bus
// callback a test attaches (none: the sends answer -1). Everything else answers empty.
#pragma once

#include "brisolt/module/BrokerLinks.h"
#include "brisolt/module/ModuleHost.h"
#include "common_data/Module.h"
#include "common_data/ModuleWrappers.h"

class FakeHost : public CModule, public brisolt::ModuleHost {
public:
    FakeHost() : m_core(*this) {}

    intptr_t dealing = 0, dealingWindow = 0, quoteTable = 0, tradeTable = 0, chart = 0, news = 0, quotes = 0,
             newsViewer = 0;
    QStringList highlighted;
    int dialogsOpened = 0;

    // The module base.
    void FillModuleInfo() override {}
    int ProcessMessage(intptr_t, int, FX_WPARAM, FX_LPARAM) override { return 0; }
    void CreateServices(bool) override {}
    CModule& Bus() override { return *this; }

    QString Text(const char* key) override { return QStringLiteral("<%1>").arg(QLatin1String(key)); }
    CCoreModuleWrapper* GetCoreWrapper() override { return &m_core; }
    const BrokerLinks& Links() const override { return m_links; }
    brisolt::WindowView* Window() const override { return nullptr; }

    intptr_t GetDealingModuleHandle() const override { return dealing; }
    intptr_t GetDealingComponentModuleHandle() const override { return dealingWindow; }
    intptr_t GetQuoteTableModuleHandle() const override { return quoteTable; }
    intptr_t GetTradeTableModuleHandle() const override { return tradeTable; }
    intptr_t GetGraphicsModuleHandle() const override { return chart; }
    intptr_t GetNewsModuleHandle() const override { return news; }
    intptr_t GetQuotesModuleHandle() const override { return quotes; }
    intptr_t GetNewsViewerModuleHandle() const override { return newsViewer; }

    Common::InstrumentPtr FindInstrument(const QString&) const override { return nullptr; }
    void ShowInstrumentsInWindow() override {}
    void EmitHighlightActiveInstrument(const QString& name) override { highlighted << name; }
    std::weak_ptr<MainGui::HighlightManager> GetHighlightManager() const override { return {}; }
    MainGui::ComponentActions* GetComponentActions() const override { return nullptr; }

    QString GetCurrentAccountName() const override { return {}; }
    int SaveAccountDesktop() override { return 0; }
    void LoadAccountDesktopDocument(const QString&) override {}
    void SetDealButtonsEnabled(bool) override {}
    bool OpenDealingDialog(int) override
    {
        ++dialogsOpened;
        return true;
    }

private:
    CCoreModuleWrapper m_core;
    BrokerLinks m_links;
};
