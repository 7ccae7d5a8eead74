/*
 * Turns a tip kind into a TipItem. Create seeds the anchor, its kind and the view with style 0,
 * pointer type 6 and a zero offset, and then the kind's virtual creator overwrites the text,
 * style, pointer type and offset. Every WindowsFactory creator goes through Fill, which looks the
 * text id up in the module. tipDefaultTexts supplies English texts keyed by those same ids.
 */
#include "common_data/msgstore/TipFactory.h"

#include "common_data/Module.h"

namespace MsgGui {

TipItem TipFactory::Create(int tipKind, QObject* anchor, QObject* view, int anchorKind)
{
    TipItem item;
    item.style = 0;
    item.anchor = anchor;
    item.anchorKind = anchorKind;
    item.view = view;
    item.pointerType = 6;
    item.offset = QPoint(0, 0);
    switch (tipKind) {
    case 0: CreateTip0(item); break;
    case 1: CreateTip1(item); break;
    case 2: CreateTip2(item); break;
    case 4: CreateTip4(item); break;
    case 5: CreateTip5(item); break;
    case 6: CreateTip6(item); break;
    case 7: CreateTip7(item); break;
    case 8: CreateTip8(item); break;
    case 9: CreateTip9(item); break;
    case 10: CreateTip10(item); break;
    case 11: CreateTip11(item); break;
    case 12: CreateTip12(item); break;
    case 13: CreateTip13(item); break;
    case 14: CreateTip14(item); break;
    // Kind 3 and any number outside 0 to 14 keep the seeded item: no text, style 0 and pointer
    // type 6, which tipWindowPosition places at (0, 0).
    default: break;
    }
    return item;
}

void WindowsFactory::Fill(TipItem& item, const char* textId, int style, int pointerType, QPoint offset)
{
    // Without a module the id itself becomes the text, so the item never ends up with empty text
    // here.
    item.text = m_module ? m_module->Translate(textId) : QString::fromLatin1(textId);
    item.style = style;
    item.pointerType = pointerType;
    item.offset = offset;
}

// Each line is one kind: text id, style, pointer type, offset. For example, kind 2 gets text id
// ma0342, style 2, pointer type 1 (below the anchor, pointer at the right corner) and offset (-2,
// -5).
void WindowsFactory::CreateTip0(TipItem& item) { Fill(item, "ma0332", 3, 2, {0, 0}); }
void WindowsFactory::CreateTip1(TipItem& item) { Fill(item, "ma0331", 1, 0, {0, 0}); }
void WindowsFactory::CreateTip2(TipItem& item) { Fill(item, "ma0342", 2, 1, {-2, -5}); }
void WindowsFactory::CreateTip4(TipItem& item) { Fill(item, "ma0333", 1, 0, {0, 0}); }
void WindowsFactory::CreateTip5(TipItem& item) { Fill(item, "ma1202", 2, 3, {0, 1}); }
void WindowsFactory::CreateTip6(TipItem& item) { Fill(item, "ma1201", 3, 1, {0, -5}); }
void WindowsFactory::CreateTip7(TipItem& item) { Fill(item, "G0230", 4, 2, {0, 1}); }
void WindowsFactory::CreateTip8(TipItem& item) { Fill(item, "ma0334", 1, 1, {0, -5}); }
void WindowsFactory::CreateTip9(TipItem& item) { Fill(item, "ma1203", 2, 3, {0, 1}); }
void WindowsFactory::CreateTip10(TipItem& item) { Fill(item, "ma0344", 4, 0, {0, 0}); }
void WindowsFactory::CreateTip11(TipItem& item) { Fill(item, "ma1204", 3, 1, {0, -5}); }
void WindowsFactory::CreateTip12(TipItem& item) { Fill(item, "ma0340", 1, 0, {0, 0}); }
void WindowsFactory::CreateTip13(TipItem& item) { Fill(item, "ma0341", 2, 0, {0, 0}); }
void WindowsFactory::CreateTip14(TipItem& item) { Fill(item, "G0231", 3, 2, {0, 1}); }

std::shared_ptr<TipFactory> CreateTipFactory(CModule* module)
{
    // The returned pointer owns the factory, which keeps the raw module pointer, so the module
    // must outlive it.
    return std::make_shared<WindowsFactory>(module);
}

const std::vector<std::pair<const char*, const char*>>& tipDefaultTexts()
{
    // This function-local static is built once on the first call, its initialisation is
    // thread-safe since C++11, and the returned reference stays valid for the program's life.
    // Entries follow the kind order, and G0230 and G0231 have no entry.
    static const std::vector<std::pair<const char*, const char*>> texts {
        {"ma0332", "Activate / deactivate tips"},
        {"ma0331", "<p>Make your first trade!</p><p>You can open a trade by:<ol><li>Clicking on the Trade button;</li>"
                   "<li>Double clicking on the instrument in the Quotes section;</li><li>Double clicking anywhere on "
                   "the chart.</li></ol>Good luck!</p>"},
        {"ma0342", "Should you have any questions, please contact our Client Support Department."},
        {"ma0333", "Use the News tab to find out about the latest economic news."},
        {"ma1202", "The News on the Chart button will help you see how various news influence the quotes for "
                   "trading instruments. "},
        {"ma1201", "The Horizontal Line tool is used to forecast quotes."},
        {"ma0334", "The quote grid is used to close trades quickly."},
        {"ma1203", "Other ways of showing quotes are now available to you."},
        {"ma0344", "Analytical services search for trading opportunities in an automatic mode."},
        {"ma1204", "The Random Line is used to create trend lines, and helps forecast quotes."},
        {"ma0340", "Use the forms for changing the position size to manage your capital quickly and efficiently."},
        {"ma0341", "Technical analysis indicators are used to forecast quotes."},
    };
    return texts;
}

} // namespace MsgGui
