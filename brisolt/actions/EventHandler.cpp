/*
 * Wires the chart's candle and news buttons and the add-component menu to the component actions.
 * Connect replaces earlier connections; each button slot acts only while its button is checked,
 * and the menu slot acts on any choice.
 */
#include "brisolt/actions/EventHandler.h"

#include "brisolt/actions/ActionsHost.h"
#include "brisolt/actions/ComponentActions.h"

#include <QAction>
#include <QMenu>
#include <QPushButton>

namespace {

constexpr int kNewsElement = 2;
constexpr int kCandleElement = 5;

} // namespace

void BrisoltEventHandler::Connect(brisolt::ActionsHost& host)
{
    // Dropping the old connections first keeps a repeated Connect from firing each slot twice per
    // click.
    Disconnect();
    m_host = &host;
    if (auto* candle = qobject_cast<QPushButton*>(host.ElementWidget(kCandleElement)))
        m_connections << connect(candle, &QPushButton::clicked, this, &BrisoltEventHandler::SlotOnDrawCandleGraphics);
    if (auto* news = qobject_cast<QPushButton*>(host.ElementWidget(kNewsElement)))
        m_connections << connect(news, &QPushButton::clicked, this, &BrisoltEventHandler::SlotOnShowNewsOnGraphics);
    if (QMenu* menu = host.AddComponentMenu())
        m_connections << connect(menu, &QMenu::triggered, this, &BrisoltEventHandler::SlotOnAddComponent);
}

void BrisoltEventHandler::Disconnect()
{
    for (const QMetaObject::Connection& connection : m_connections)
        disconnect(connection);
    m_connections.clear();
}

bool BrisoltEventHandler::IsCheckedButton(int code) const
{
    if (!m_host)
        return false;
    // The element is asked of the host on every click rather than kept from Connect; a null or
    // non-button element gives false.
    auto* button = qobject_cast<QPushButton*>(m_host->ElementWidget(code));
    return button && button->isChecked();
}

void BrisoltEventHandler::SlotOnDrawCandleGraphics(bool)
{
    if (IsCheckedButton(kCandleElement))
        m_host->GetComponentActions()->OnDrawCandleGraphics();
}

void BrisoltEventHandler::SlotOnShowNewsOnGraphics(bool)
{
    if (IsCheckedButton(kNewsElement))
        m_host->GetComponentActions()->OnShowNewsOnGraphics();
}

void BrisoltEventHandler::SlotOnAddComponent(QAction*)
{
    // A null host means Connect never ran; which action was chosen does not matter here.
    if (m_host)
        m_host->GetComponentActions()->OnAddComponent();
}
