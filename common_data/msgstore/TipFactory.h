// Tip factories: a tip kind becomes a tip item (style, translated text, pointer type, offset).
// The main window's factory holds its fourteen tips.
#pragma once

#include <QPoint>
#include <QString>

#include <memory>
#include <utility>
#include <vector>

class CModule;
class QObject;

namespace MsgGui {

// A tip as a factory describes it.
struct TipItem {
    int style = 0;
    QString text;
    QObject* anchor = nullptr;
    int anchorKind = 0;
    QObject* view = nullptr;
    int pointerType = 6;
    QPoint offset;
};

// Tip kinds 0 to 14; kind 3 has no tip of its own.
class TipFactory {
public:
    virtual ~TipFactory() = default;
    // The plain tip (style 0, pointer type 6, no text) filled in by the kind's creator.
    TipItem Create(int tipKind, QObject* anchor, QObject* view, int anchorKind);

    virtual void CreateTip0(TipItem& item) = 0;
    virtual void CreateTip1(TipItem& item) = 0;
    virtual void CreateTip2(TipItem& item) = 0;
    virtual void CreateTip4(TipItem& item) = 0;
    virtual void CreateTip5(TipItem& item) = 0;
    virtual void CreateTip6(TipItem& item) = 0;
    virtual void CreateTip7(TipItem& item) = 0;
    virtual void CreateTip8(TipItem& item) = 0;
    virtual void CreateTip9(TipItem& item) = 0;
    virtual void CreateTip10(TipItem& item) = 0;
    virtual void CreateTip11(TipItem& item) = 0;
    virtual void CreateTip12(TipItem& item) = 0;
    virtual void CreateTip13(TipItem& item) = 0;
    virtual void CreateTip14(TipItem& item) = 0;
};

// The main window's tips. Texts are the module's translations of their text ids.
class WindowsFactory : public TipFactory {
public:
    explicit WindowsFactory(CModule* module) : m_module(module) {}

    void CreateTip0(TipItem& item) override;
    void CreateTip1(TipItem& item) override;
    void CreateTip2(TipItem& item) override;
    void CreateTip4(TipItem& item) override;
    void CreateTip5(TipItem& item) override;
    void CreateTip6(TipItem& item) override;
    void CreateTip7(TipItem& item) override;
    void CreateTip8(TipItem& item) override;
    void CreateTip9(TipItem& item) override;
    void CreateTip10(TipItem& item) override;
    void CreateTip11(TipItem& item) override;
    void CreateTip12(TipItem& item) override;
    void CreateTip13(TipItem& item) override;
    void CreateTip14(TipItem& item) override;

private:
    void Fill(TipItem& item, const char* textId, int style, int pointerType, QPoint offset);
    CModule* m_module;
};

std::shared_ptr<TipFactory> CreateTipFactory(CModule* module);

// The English texts of the tips, for the module's default texts (id, text); "G0230" and
// "G0231" have none here.
const std::vector<std::pair<const char*, const char*>>& tipDefaultTexts();

} // namespace MsgGui
