// The log viewing windows: registerLogViewWindows puts into the program's
// window registry the alarm and event log windows (frmAlarms, frmEvents) that
// the View menu, the opening of a log file and the audit-log download open,
// the single-box and mid-series history selections of View > History > From
// Device with their viewer (frmHistorySelect_452, frmHistorySelect_520,
// frmHistoryDisplay_520), the flagship history selection and display
// (frmHistorySelect_960, frmHistoryDisplay_960), and the chart of either
// viewer (frmHistoryChart).
#pragma once

#include "shell/menu_items.h"
#include "shell/registry.h"

void registerLogViewWindows(WindowRegistry& registry);
// View > History > From Device and View > Transaction History > From Device.
void registerLogViewMenuItems(menus::MenuItems& menus);
