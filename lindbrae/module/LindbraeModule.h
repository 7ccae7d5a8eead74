// CLindbraeModule: the module object of the news viewer.
//
// It registers the window component ("Windowcomponent", "QUILLMAR", "Lindbrae"), answers the
// frame protocol (5003 to 5037, common_data/FrameMessages.h) by creating news viewers inside the
// frames' widgets, keeps one pair of chart indicators per instrument in its news indicator table,
// routes the data store's notifications to the pair whose indicator subscribed, and follows the
// named events "Quillmar Select News" and "NewsIndicatorEvent". Everything runs on the GUI thread.
#pragma once

#include "common_data/Levels/Levels.h"
#include "common_data/Module.h"
#include "common_data/ModuleWrappers.h"
#include "lindbrae/indicators/NewsIndicators.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <map>
#include <memory>
#include <vector>

class QWidget;

namespace Common {
class CommonInstrument;
}

namespace Lindbrae {

class LindbraePropertyProviderFactory : public levels::BasePropertyProviderFactory {
public:
    levels::BasePropertyProvider* CreateLevelProvider(int level) override;
    levels::BasePropertyProvider* CreateModuleProvider() override;
};

class LevelOneProperties : public levels::BasePropertyProvider {};
class LevelTwoProperties : public levels::BasePropertyProvider {};
class LevelThreeProperties : public levels::BasePropertyProvider {};
class LevelFourProperties : public levels::BasePropertyProvider {};
class LevelFiveProperties : public levels::BasePropertyProvider {};
namespace Detail {
class DummyPropertyProvider : public levels::BasePropertyProvider {};
}

} // namespace Lindbrae

class CLindbraeModule : public QObject, public CModule {
    Q_OBJECT
public:
    using IndicatorPtr = std::shared_ptr<Components::LindbraeIndicator>;

    CLindbraeModule();
    ~CLindbraeModule() override;

    void FillModuleInfo() override;
    int OnStart(FX_WPARAM first, FX_LPARAM second) override;
    int ProcessMessage(intptr_t handle, int id, FX_WPARAM first, FX_LPARAM second) override;
    void CreateServices(bool first) override;
    int OnEvent(const FXEvent* event) override;

    CCoreModuleWrapper& GetCoreWrapper() { return m_core; }
    CNewsModuleWrapper& GetNewsWrapper() { return m_news; }
    intptr_t GetSelectNewsEvent() const { return m_selectNewsEvent; }
    GraphModuleWrapper& GetGraphModule();
    int GetLevel() const;

    std::shared_ptr<Common::CommonInstrument> FindInstrument(const QString& name) const;
    Components::Lindbrae* FindViewer(intptr_t key) const;
    std::weak_ptr<Components::LindbraeIndicator> FindIndicatorByInstrument(const QString& name) const;
    std::weak_ptr<Components::LindbraeIndicator> FindIndicatorByItem(intptr_t value) const;

    int ViewerCount() const { return int(m_viewers.size()); }
    const std::map<QString, IndicatorPtr>& Indicators() const { return m_indicators; }
    // The text of an id in the current language; the English default when no language has it.
    QString Text(const char* key);
    // The special message: nf0002 below trader level 4, nf0003 from level 4.
    QString SpecialMessage();

    static const std::vector<std::pair<const char*, const char*>>& DefaultTexts();

public slots:
    void OnLevelChanged(int oldLevel, int newLevel);

private:
    struct ViewerEntry {
        intptr_t key;
        QPointer<Components::Lindbrae> viewer;
    };

    void RegisterComponents();
    int OnCreateViewer(intptr_t record);
    int OnDestroyViewer(intptr_t key);
    int OnResizeViewer(intptr_t key);
    int OnFocusViewer(intptr_t key);
    int OnShowViewer(intptr_t key);
    int OnGetComponentInfo(intptr_t record);
    int OnSetViewerInstrument(intptr_t key, intptr_t record);
    int OnNewData(intptr_t record);
    int OnReloadInputs(intptr_t value, intptr_t record);
    int OnSourceChanged(intptr_t value);
    int OnSetIndicatorSource(intptr_t value, intptr_t descriptor);
    void OnClearSession();
    void OnNewsItemsEvent(const FXEvent& event);
    void OnNewsIndicatorEvent(const FXEvent& event);
    void AddNewsIndicator(const Lindbrae::NewsIndicatorInfo& info);
    void RemoveNewsIndicator(const Lindbrae::NewsIndicatorInfo& info);
    void ClearViewers();
    // The viewers of the moment, for loops that call out.
    std::vector<Components::Lindbrae*> LiveViewers() const;

    std::vector<ViewerEntry> m_viewers;
    std::map<QString, IndicatorPtr> m_indicators;
    CCoreModuleWrapper m_core {*this};
    CNewsModuleWrapper m_news {*this};
    intptr_t m_selectNewsEvent = 0;
    std::unique_ptr<GraphModuleWrapper> m_graph;
    intptr_t m_nextKey = 0;
    bool m_levelsConnected = false;
};

namespace Lindbrae {
// The module object of this library.
CLindbraeModule* Instance();
} // namespace Lindbrae
