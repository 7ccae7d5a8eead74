#include "brisolt/actions/EventHandler.h"

#include "brisolt/BrisoltMessages.h"
#include "brisolt/actions/ComponentActions.h"
#include "brisolt/module/ModuleHost.h"
#include "brisolt/module/WindowView.h"
#include "brisolt/toolbar/MainToolBar.h"

#include <QAction>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>

namespace {

constexpr int kNewsElement = 2;
constexpr int kCandleElement = 5;
constexpr int kAddComponentButton = 5;

QString elementName(int code)
{
    switch (code) {
    case kNewsElement: return QStringLiteral("showNewsElement");
    case kCandleElement: return QStringLiteral("showCandleGraphElement");
    default: return QString();
    }
}

} // namespace

QWidget* BrisoltEventHandler::FindElement(brisolt::ModuleHost& module, int code) const
{
    if (m_finder)
        return m_finder(code);
    brisolt::WindowView* window = module.Window();
    const QString name = elementName(code);
    return window && !name.isEmpty() ? window->Widget()->findChild<QWidget*>(name) : nullptr;
}

void BrisoltEventHandler::Connect(brisolt::ModuleHost& module)
{
    Disconnect();
    m_module = &module;
    if (auto* candle = qobject_cast<QPushButton*>(FindElement(module, kCandleElement)))
        m_connections << connect(candle, &QPushButton::clicked, this, &BrisoltEventHandler::SlotOnDrawCandleGraphics);
    if (auto* news = qobject_cast<QPushButton*>(FindElement(module, kNewsElement)))
        m_connections << connect(news, &QPushButton::clicked, this, &BrisoltEventHandler::SlotOnShowNewsOnGraphics);
    brisolt::WindowView* window = module.Window();
    MainGui::MainToolBar* toolBar = window ? window->GetToolBar() : nullptr;
    if (auto* button = toolBar ? qobject_cast<QToolButton*>(toolBar->FindButton(kAddComponentButton)) : nullptr)
        if (QMenu* menu = button->menu())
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
    if (!m_module)
        return false;
    auto* button = qobject_cast<QPushButton*>(FindElement(*m_module, code));
    return button && button->isChecked();
}

void BrisoltEventHandler::SlotOnDrawCandleGraphics(bool)
{
    if (IsCheckedButton(kCandleElement))
        m_module->GetComponentActions()->OnDrawCandleGraphics();
}

void BrisoltEventHandler::SlotOnShowNewsOnGraphics(bool)
{
    if (IsCheckedButton(kNewsElement))
        m_module->GetComponentActions()->OnShowNewsOnGraphics();
}

void BrisoltEventHandler::SlotOnAddComponent(QAction*)
{
    if (m_module)
        m_module->GetComponentActions()->OnAddComponent();
}
