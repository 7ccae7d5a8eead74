// Hosts of other modules' window components. A host is a plain widget that asks the component
// for a window inside itself (5003), keeps the key the component wrote back, and from then on
// drives that window by the key: 5005 after each resize, 3021/3020 to save and restore its state
// into an element of a core-kept document, 5004 before the host's children go.
#pragma once

#include <QString>
#include <QWidget>

#include <cstdint>
#include <memory>

class CXMLWorkData;
struct ComponentId;

namespace brisolt {
class FrameHost;
}

namespace Gui {

// A widget that writes itself into (and reads itself back from) an element of a layout document.
class ISerializableComponent {
public:
    virtual void Save(CXMLWorkData* node) = 0;
    virtual void Load(CXMLWorkData* node) = 0;
    virtual ~ISerializableComponent() = default;
};

// Saves the component into the node and writes the node back; nothing for a null component.
void saveComponent(ISerializableComponent* component, CXMLWorkData* node);

// The name the component gives for itself (5022); empty for handle 0 or when it gives none.
QString componentTitle(brisolt::FrameHost& host, intptr_t handle);

// The component's identity as the "Component" attributes carry it; false (id zeroed) for handle 0
// or when the core does not know the handle.
bool componentIdentity(brisolt::FrameHost& host, intptr_t handle, ComponentId& id);

// Whether the node's "FInterface", "FProvider" and "FName" name that identity.
bool sameComponentIdentity(const CXMLWorkData& node, const ComponentId& id);

// A widget hosting a component of another module. Save and Load keep the component's state in a
// "Component" child that carries the component's identity ("FInterface", "FProvider", "FName").
class IModuleWidget : public ISerializableComponent {
public:
    explicit IModuleWidget(brisolt::FrameHost& host) : m_host(host) {}
    // The host the widget talks to its component through.
    brisolt::FrameHost& Host() const { return m_host; }
    void Save(CXMLWorkData* node) override;
    void Load(CXMLWorkData* node) override;
    virtual intptr_t GetModuleHandle() const = 0;
    virtual bool IsModule(intptr_t handle) const { return handle == GetModuleHandle(); }
    virtual void SendToComponent(CXMLWorkData*, int) {}
    // True when the node's identity attributes name this widget's component.
    bool MatchesNode(const CXMLWorkData& node) const;

private:
    // The first "Component" child naming this component; null when there is none.
    std::unique_ptr<CXMLWorkData> FindComponentNode(CXMLWorkData* node) const;

    brisolt::FrameHost& m_host;
};

class SimpleModuleWidget : public QWidget, public IModuleWidget {
    Q_OBJECT
public:
    SimpleModuleWidget(brisolt::FrameHost& host, intptr_t moduleHandle, QWidget* parent = nullptr,
                       Qt::WindowFlags flags = {});
    ~SimpleModuleWidget() override;

    intptr_t GetModuleHandle() const override { return m_moduleHandle; }
    void SendToComponent(CXMLWorkData* node, int message) override;
    // The widget the component may fill with controls of its own (a frame's title bar shows it).
    QWidget* InnerWidget() const { return m_inner; }
    intptr_t WindowKey() const { return m_windowKey; }
    struct Info {
        intptr_t module;
        intptr_t key;
    };
    Info ComponentInfo() const { return {m_moduleHandle, m_windowKey}; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    intptr_t m_moduleHandle = 0;
    intptr_t m_windowKey = 0;
    QWidget* m_inner = nullptr;
};

} // namespace Gui
