#include "stand_ins/frames/FrameResponder.h"

#include "common_data/DataStoreMessages.h"
#include "common_data/FrameMessages.h"
#include "common_data/Module.h"
#include "common_data/ModuleWrappers.h"
#include "common_data/SharedHelpers.h"
#include "stand_ins/StandInMessages.h"
#include "stand_ins/frames/StandInTexts.h"
#include "common_data/WrapperMessages.h"
#include "common_data/workdata/XMLWorkData.h"

#include <QFile>
#include <QLabel>
#include <QLayout>

#include <algorithm>
#include <utility>

namespace standin {

FrameResponder::~FrameResponder()
{
    // QPointer::data() is null for a label already destroyed elsewhere, for example with its
    // parent frame, so only live labels are deleted here.
    for (auto& [key, window] : m_windows)
        delete window.label.data();
}

void FrameResponder::Add(const QString& name, intptr_t handle)
{
    m_components[handle] = name;
    // std::exchange returns the old flag, so the texts are registered on the first Add only,
    // whether it comes directly or through Register.
    if (!std::exchange(m_textsRegistered, true))
        registerTexts(m_module);
}

bool FrameResponder::Register(const char* name)
{
    CCoreModuleWrapper core(m_module);
    // The counter advances even when the core refuses, so a handle is never handed out twice.
    const intptr_t handle = m_nextHandle++;
    if (!core.RegisterComponent("Windowcomponent", "QUILLMAR", name, m_module.GetModuleRef(), handle))
        return false;
    Add(QString::fromLatin1(name), handle);
    return true;
}

void FrameResponder::Log(const QString& line) const
{
    // The variable is read on each call, and the file is opened and closed for each line; without
    // the variable nothing is written.
    const QString path = qEnvironmentVariable("QUILL_STANDIN_FRAMES_LOG");
    if (path.isEmpty())
        return;
    QFile file(path);
    if (file.open(QIODevice::Append | QIODevice::Text))
        file.write(line.toUtf8() + '\n');
}

bool FrameResponder::Handle(intptr_t handle, int id, intptr_t first, intptr_t second, int& result)
{
    auto component = m_components.find(handle);
    // An unknown handle is left unanswered so the caller can route the message elsewhere.
    if (component == m_components.end())
        return false;
    const QString& name = component->second;
    switch (id) {
    case MSG_COMPONENT_CREATE_WINDOW: {
        auto* record = reinterpret_cast<FrameWindowRecord*>(first);
        // A null record is still treated as handled, with result 1.
        if (!record) {
            result = 1;
            return true;
        }
        // Keys start at 1 and only grow, so a destroyed window's key is never reused. The host
        // gets the key back through the record.
        const intptr_t key = m_nextKey++;
        record->key = key;
        // With no factory, or when it returns null, a centred label with the component's name is
        // used instead.
        QWidget* label = m_contentFactory ? m_contentFactory(name) : nullptr;
        if (!label) {
            auto* text = new QLabel(name);
            text->setAlignment(Qt::AlignCenter);
            label = text;
        }
        label->setObjectName(name);
        // Names the factory already set are kept.
        if (label->accessibleName().isEmpty())
            label->setAccessibleName(name);
        if (label->accessibleDescription().isEmpty())
            label->setAccessibleDescription(QString::fromLatin1(STANDIN_ACCESSIBLE_MARK));
        // Only a widget of this application becomes the label's parent.
        if (QWidget* frame = applicationWidgetFromHandle(record->frame)) {
            label->setParent(frame);
            if (frame->layout())
                frame->layout()->addWidget(label);
            else
                label->setGeometry(frame->rect());
            label->show();
        }
        // The window is stored even when it got no frame; such an unparented label stays hidden,
        // and a later resize answers 1.
        m_windows[key] = {name, label};
        Log(QStringLiteral("%1 %2 %3").arg(name).arg(id).arg(key));
        result = 0;
        return true;
    }
    case MSG_COMPONENT_GET_INFO: {
        auto* record = reinterpret_cast<ComponentInfoRecord*>(first);
        Log(QStringLiteral("%1 %2 0").arg(name).arg(id));
        if (!record) {
            result = 1;
            return true;
        }
        // The title is cut to one unit less than the field, and the zero fill keeps at least the
        // last unit as terminator. For example, "Quotes table" fills 12 units and the rest stay
        // zero.
        const std::u16string text = componentTitle(name).left(COMPONENT_NAME_UNITS - 1).toStdU16String();
        std::fill(std::begin(record->name), std::end(record->name), u'\0');
        std::copy(text.begin(), text.end(), record->name);
        record->icon.flag = 0;
        result = 0;
        return true;
    }
    case bus::MSG_IS_COMPONENT_ADDABLE: {
        // Every stand-in component may be added to a level-5 sheet.
        if (auto* addable = reinterpret_cast<int32_t*>(first))
            *addable = 1;
        Log(QStringLiteral("%1 %2 0").arg(name).arg(id));
        result = 0;
        return true;
    }
    case bus::MSG_ATTACH_FRAME_WINDOW:
    case bus::MSG_DETACH_FRAME_WINDOW: {
        Log(QStringLiteral("%1 %2 %3").arg(name).arg(id).arg(first));
        // The hook receives whatever applicationWidgetFromHandle makes of `first`.
        if (m_frameWindowHook)
            m_frameWindowHook(id, applicationWidgetFromHandle(first));
        result = 0;
        return true;
    }
    case MSG_COMPONENT_DESTROY_WINDOW:
    case MSG_COMPONENT_RESIZE:
    case MSG_COMPONENT_SET_ITEM:
    case MSG_COMPONENT_SET_FLAG:
    case MSG_COMPONENT_FOCUS:
    case MSG_ITEM_SAVE_REQUEST:
    case CORE_LOAD_REQUEST:
        break;
    default:
        // Ids outside the frame protocol are left unanswered.
        return false;
    }
    // The rest name a window by its key.
    const intptr_t key = first;
    // Apart from save and load, an unknown key is still treated as handled, with result 1.
    auto window = m_windows.find(key);
    if ((id == MSG_ITEM_SAVE_REQUEST || id == CORE_LOAD_REQUEST) && window == m_windows.end())
        return false; // not a window of ours: the module's own item request
    QString line = QStringLiteral("%1 %2 %3").arg(name).arg(id).arg(key);
    result = window == m_windows.end() ? 1 : 0;
    if (id == MSG_COMPONENT_DESTROY_WINDOW && window != m_windows.end()) {
        // After erasure the key is unknown, so a repeated destroy answers 1.
        delete window->second.label.data();
        m_windows.erase(window);
    } else if (id == MSG_COMPONENT_RESIZE && window != m_windows.end()) {
        QWidget* label = window->second.label;
        // With a layout, the layout keeps the label fitted and the result stays 0. Without a
        // parent, or once the label is gone, the result is 1.
        if (label && label->parentWidget() && !label->parentWidget()->layout())
            label->setGeometry(label->parentWidget()->rect());
        else if (!label || !label->parentWidget())
            result = 1;
    } else if (id == MSG_COMPONENT_SET_ITEM) {
        // The first item: quotes handle, instrument name, period byte and the two period words.
        const auto* list = reinterpret_cast<const ChartItemList*>(second);
        // A null list or a count of 0 leaves no item, and the result becomes 1. An item for an
        // unknown key is still logged, with the result left at 1.
        const auto* item = list && list->count > 0 ? reinterpret_cast<const ChartItem*>(list->items) : nullptr;
        if (item) {
            // What the window shows may name it (the chart's double click trades it).
            if (window != m_windows.end() && window->second.label)
                window->second.label->setProperty("instrument", boundedUtf16(item->descriptor.name, 255));
            line += QStringLiteral(" %1 %2 %3 %4 %5")
                        .arg(item->quotes)
                        .arg(boundedUtf16(item->descriptor.name, 255))
                        .arg(item->descriptor.period ? QString(QLatin1Char(item->descriptor.period)) : QStringLiteral("0"))
                        .arg(item->descriptor.first)
                        .arg(item->descriptor.second);
        } else {
            result = 1;
        }
    } else if (id == MSG_COMPONENT_SET_FLAG) {
        // The flag value in `second` is logged after the key.
        line += QStringLiteral(" %1").arg(second);
    } else if ((id == MSG_ITEM_SAVE_REQUEST || id == CORE_LOAD_REQUEST) && second) {
        // Save and load act only when `second` names a node. Save writes the component's name as
        // "StandIn", and load logs the value it reads back.
        const auto* ref = reinterpret_cast<const DataNodeRef*>(second);
        CXMLWorkData element(m_module.GetOwnHandle(), ref->node.document, ref->node.node, m_module.GetCallback());
        if (id == MSG_ITEM_SAVE_REQUEST) {
            element.SetAttribute("StandIn", name);
            element.Save();
        } else {
            element.Load();
            line += QLatin1Char(' ') + element.GetAttribute("StandIn");
        }
    }
    // Logging comes last so the line carries each branch's additions.
    Log(line);
    return true;
}

} // namespace standin
