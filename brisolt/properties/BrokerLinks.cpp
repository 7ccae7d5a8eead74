/*
 * Reads the broker's customisation from the core into two fixed-size byte blocks and one flag,
 * then finds each link as a NUL-terminated UTF-16 text at an offset of its block. Read must run
 * before any getter: until then both blocks are empty, so every link is an empty string.
 */
#include "brisolt/properties/BrokerLinks.h"

#include "brisolt/BrisoltMessages.h"
#include "common_data/CoreMessages.h"
#include "common_data/ModuleWrappers.h"

#include <QUrl>

#include <cstring>

namespace {

constexpr int kCustomizationInfoSize = 44028;
constexpr int kCustomizationLinksSize = 12288;

// A NUL-terminated UTF-16 text at offset of a block, never read beyond the block's end.
QString blockText(const std::vector<char>& block, int offset)
{
    // There must be room for at least one 2-byte unit. For example, in the 12,288-byte links block
    // an offset of 12287 gives 12289 > 12288, so the answer is empty.
    if (offset < 0 || size_t(offset) + 2 > block.size())
        return QString();
    const char* start = block.data() + offset;
    // Integer division drops a trailing odd byte, so the loop stops at the block's end even when
    // no NUL unit comes first.
    const size_t units = (block.size() - size_t(offset)) / 2;
    QString text;
    for (size_t i = 0; i < units; ++i) {
        char16_t unit = 0;
        // memcpy reads each unit without relying on alignment, in the host's byte order.
        std::memcpy(&unit, start + i * 2, 2);
        if (unit == 0)
            break;
        text.append(QChar(unit));
    }
    return text;
}

} // namespace

void BrokerLinks::Read(CCoreModuleWrapper& core)
{
    CustomizationFlagRecord flag {0};
    // The core writes the record through the address passed as an intptr_t.
    core.CallCore(MSG_GET_CUSTOMIZATION_FLAG, reinterpret_cast<intptr_t>(&flag), 0);
    m_flag = flag.noBanner;
    // Each block is sized and zeroed before the core fills it, so a text the core leaves short
    // still meets a zero unit.
    m_links.assign(kCustomizationLinksSize, 0);
    core.CallCore(MSG_GET_CUSTOMIZATION_LINKS, reinterpret_cast<intptr_t>(m_links.data()), 0);
    m_info.assign(kCustomizationInfoSize, 0);
    core.CallCore(MSG_GET_CUSTOMIZATION_INFO, reinterpret_cast<intptr_t>(m_info.data()), 0);
}

QString BrokerLinks::GetMt4RedirectLink() const
{
    // In strict mode, a malformed help link, or one without a host, makes the result empty.
    const QUrl help(GetHelpLink(), QUrl::StrictMode);
    if (!help.isValid() || help.host().isEmpty())
        return QString();
    QUrl link;
    link.setScheme(help.scheme());
    link.setHost(help.host());
    // port() is -1 when the help link has none, and setPort(-1) leaves the port out of the built
    // link.
    link.setPort(help.port());
    link.setPath(QString::fromLatin1(brisolt::MT4_REDIRECT_PATH));
    return link.toString();
}

QString BrokerLinks::InfoText(int offset) const
{
    return blockText(m_info, offset);
}

QString BrokerLinks::LinksText(int offset) const
{
    return blockText(m_links, offset);
}
