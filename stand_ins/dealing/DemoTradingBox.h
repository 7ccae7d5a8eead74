// The message box the dealing stand-in shows when the main window asks it to deal for an account
// that deals nowhere (the stand-in's own "demo" outside game mode), so that Trade, a double click
// on a quote or on the chart, Change Limits, Close Position and Report are never silent: it says
// how trading works in the demo.
#pragma once

#include <QString>

class QWidget;

namespace standin {

// The box's window title, by which a user (and a test) finds it.
inline constexpr const char* DEMO_TRADING_TITLE = "Trading in the demo";

// What the box says for the request: "Trade EUR/USD" (an instrument when one is named), "Change
// Limits", "Close Position", "Change Position" or "Report" for the account named.
QString demoTradingText(const QString& request, const QString& account);

// Shows the box over the window without waiting for it; a box still open shows the new text
// instead of a second box. Nothing without a widget application.
void showDemoTradingBox(QWidget* window, const QString& text);

} // namespace standin
