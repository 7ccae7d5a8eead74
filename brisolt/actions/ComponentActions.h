// ComponentActions: tells the dealing window component ("Windowcomponent", "QUILLMAR",
// "DealingModern") about user steps with 3581, each only at its trader level: the chart's news
// button at level 2 (the chart's current instrument index), its candle button at level 3 (12) and
// a component chosen in the add-component menu at level 5 (22). The component is looked up on
// first use and again while the lookup answers nothing.
#pragma once

#include <cstdint>

namespace brisolt {
class ActionsHost;
}

namespace MainGui {

class ComponentActions {
public:
    explicit ComponentActions(brisolt::ActionsHost& host) : m_host(host) {}

    void OnShowNewsOnGraphics();
    void OnDrawCandleGraphics();
    void OnAddComponent();

    // The chart's head part keeps its current instrument index here.
    void SetCurrentIndex(int index) { m_value = index; }
    int GetCurrentIndex() const { return m_value; }

private:
    void SendAtLevel(int level, int code);
    void Send(int code);

    brisolt::ActionsHost& m_host;
    intptr_t m_handle = 0;
    int m_value = 0;
};

} // namespace MainGui
