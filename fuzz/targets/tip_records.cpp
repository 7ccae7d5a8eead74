// Tip-window records as they come over the bus, on outside bytes: single requests (7510) and
// batches (7511) for the message module's tips manager, and the "Tips window event" payload the
// main window's tips manager reads. Each request is 32 bytes of the input: the anchor (none, a
// live widget, a live Qt Quick item or an address that is neither), its kind, size, style, pointer
// type, offset and a text of the length it states (with or without terminator, or no text at all).
// A refused request creates and writes nothing; an accepted one gives a window id other than 0
// and a tip whose text is at most the cut length and whose size is at most the screen's available
// area, whatever size it asked for; every tip goes with CloseAll. An input takes at most 10 s and
// 512 MB more at its peak (a tip as large as asked took 28 s and 1 GB).
#include "fuzz.h"
#include "support.h"

#include "brisolt/hints/TipsManager.h"
#include "common_data/ModuleInterface.h"
#include "common_data/msgstore/TipsWindowClient.h"
#include "quorvex/windows/TipsWindowManager.h"
#include "quorvex/windows/TooltipWidget.h"

#include <QGuiApplication>
#include <QQuickItem>
#include <QQuickWindow>
#include <QLabel>
#include <QScreen>
#include <QWidget>

#include <cstdlib>
#include <cstring>
#include <deque>
#include <vector>

namespace {

constexpr size_t kRecordBytes = 32;

class Host : public MessageStorageModule::ITipsHost {
public:
    QString GetCurrentAccount() const override { return account; }
    QWidget* GetParentWidget() const override { return parent; }
    void FireTipsEvent(int, int32_t& value) override { lastCount = value; }
    QString TranslateText(const char* key) override { return QString::fromLatin1(key); }
    QString account = QStringLiteral("ACC");
    QWidget* parent = nullptr;
    int32_t lastCount = -1;
};

struct Scene {
    Scene()
    {
        window.resize(800, 600);
        anchor = new QWidget(&window);
        anchor->setGeometry(100, 100, 40, 20);
        window.show();
        quick.resize(200, 100);
        item = new QQuickItem(quick.contentItem());
        item->setSize(QSizeF(30, 10));
    }
    QWidget window;
    QWidget* anchor = nullptr;
    QQuickWindow quick;
    QQuickItem* item = nullptr;
};

template <typename T>
T take(const uint8_t* p)
{
    T value;
    std::memcpy(&value, p, sizeof(T));
    return value;
}

// Fills a request from 32 input bytes; its text goes into texts (kept alive by the caller).
TipRequest makeRequest(const uint8_t* p, Scene& scene, std::deque<std::vector<char16_t>>& texts)
{
    TipRequest request {};
    switch (p[0] & 3) {
    case 0: request.anchor = 0; break;
    case 1: request.anchor = reinterpret_cast<intptr_t>(scene.anchor); break;
    case 2: request.anchor = reinterpret_cast<intptr_t>(scene.item); break;
    default: request.anchor = intptr_t(take<uint32_t>(p + 1)) | 1; break; // no object of ours
    }
    request.anchorKind = int32_t(int8_t(p[5])) % 4;
    request.width = int32_t(take<int16_t>(p + 6));
    request.height = int32_t(take<int16_t>(p + 8));
    request.style = take<int32_t>(p + 10);
    request.pointerType = int32_t(int8_t(p[14])) % 8;
    request.offsetX = take<int16_t>(p + 15);
    request.offsetY = take<int16_t>(p + 17);
    const uint16_t units = take<uint16_t>(p + 19);
    const uint8_t textMode = p[21] % 4;
    if (textMode == 0)
        return request; // no text
    // As many units as the record states; the text's own units repeat bytes 22 to 31.
    std::vector<char16_t>& text = texts.emplace_back(std::max<size_t>(units, 1));
    for (size_t i = 0; i < text.size(); ++i)
        text[i] = char16_t(p[22 + i % 10] | (p[22 + (i + 1) % 10] << 8));
    if (textMode == 1)
        text.back() = 0; // terminated where it says
    request.text = reinterpret_cast<intptr_t>(text.data());
    request.textLength = textMode == 3 ? -int32_t(units) : int32_t(text.size());
    return request;
}

} // namespace

FUZZ_TARGET(tip_records)
{
    if (size < 1)
        return;
    fuzz::widgetApp();
    static Scene scene;
    static Host host;
    static MessageStorageModule::CTipsWindowManager manager(host);
    static MainGui::CTipsManager mainTips(nullptr, nullptr, std::make_shared<Msg::TipsWindowClient>(nullptr));
    const fuzz::InputBudget budget(10, 512);
    host.parent = data[0] & 0x80 ? nullptr : &scene.window;
    host.account = data[0] & 0x40 ? QString() : QStringLiteral("ACC");

    std::deque<std::vector<char16_t>> texts;
    std::vector<TipRequest> requests;
    for (size_t pos = 1; pos + kRecordBytes <= size; pos += kRecordBytes)
        requests.push_back(makeRequest(data + pos, scene, texts));

    if (data[0] & 0x20) {
        // One batch of them all, with or without an id array.
        std::vector<int32_t> ids(requests.size(), 0);
        intptr_t idArray = reinterpret_cast<intptr_t>(ids.data());
        TipBatch batch {reinterpret_cast<intptr_t>(requests.data()), int32_t(requests.size())};
        if (data[0] & 0x10)
            batch.requests = 0; // a damaged batch: no requests for its count
        const int answer = manager.ShowTips(data[0] & 0x08 ? nullptr : &batch, data[0] & 0x04 ? nullptr : &idArray);
        if (answer == 0 && !(data[0] & 0x04))
            for (int32_t id : ids)
                if (id == 0)
                    std::abort(); // an accepted tip without its id
    } else {
        for (const TipRequest& request : requests) {
            int32_t id = 0;
            const size_t count = manager.Tips().size();
            const int answer = manager.ShowTip(&request, &id);
            if ((answer == 0) != (id != 0) || manager.Tips().size() != count + (answer == 0 ? 1 : 0))
                std::abort(); // an id and a tip exactly for an accepted request
        }
        int32_t unused = 0;
        if (manager.ShowTip(nullptr, &unused) != 1 || unused != 0)
            std::abort();
    }
    const QSize screen = QGuiApplication::primaryScreen()->availableGeometry().size();
    for (MsgGui::AbstractTooltipWidget* tip : manager.Tips()) {
        if (auto* tooltip = qobject_cast<MsgGui::TooltipWidget*>(tip))
            if (tooltip->Label()->text().size() > MessageStorageModule::CTipsWindowManager::MAX_TEXT_UNITS)
                std::abort();
        if (tip->width() > screen.width() || tip->height() > screen.height())
            std::abort(); // a tip larger than the screen
    }
    int32_t count = -1;
    if (manager.GetTipWindowCount(&count) == 0 && size_t(count) != manager.Tips().size())
        std::abort();
    // A user closes the first tip: the event reports the ones left.
    const std::vector<MsgGui::AbstractTooltipWidget*> tips = manager.Tips();
    if (!tips.empty()) {
        manager.OnClose(tips.front());
        if (host.lastCount != int32_t(tips.size() - 1))
            std::abort();
        delete tips.front();
    }
    manager.CloseAll();
    if (!manager.Tips().empty())
        std::abort();

    // The closing event's payload, as the main window's tips manager reads it: the size it states
    // is the room it has, or a null payload.
    FXEvent event {};
    event.code = 3015;
    std::vector<uint8_t> payload(data + 1, data + size);
    event.dataSize = int32_t(payload.size());
    event.data = data[0] & 0x02 ? 0 : reinterpret_cast<intptr_t>(payload.data());
    mainTips.OnHideTipsWindow(&event);
    mainTips.OnHideTipsWindow(nullptr);
    (void)mainTips.GetTipsForLevel(int(int8_t(data[0])));
    budget.Check("tip_records");
}
