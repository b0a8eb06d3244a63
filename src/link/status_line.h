// The status line (panel 2 of the main window's status bar) and the
// connection indicator (panel 3).
#pragma once

#include <QString>

namespace KivReadWriteSupport {

constexpr int kStatusPanel = 2;
constexpr int kIndicatorPanel = 3;

// Puts the text into the status line and redraws the bar at once. A text that
// holds both "OPCODE " and "ERROR " (any case) also goes to the communications monitor.
void UpdateStatusBar(const QString& text);

// The "ON-LINE" or "OFF-LINE" badge of the connection indicator.
void ShowOnLine();
void ShowOffLine();

}  // namespace KivReadWriteSupport
