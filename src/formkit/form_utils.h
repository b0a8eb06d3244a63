// FormFuncs, form, grid and unit label utilities: the read-only state of a
// form (the read and write access checks that decide it belong to the program
// security, which knows the screen access table and the user), the enabling of its
// frames, copying and selecting the cells of the active form's grid, the
// point-list item text, the unit captions, two fixed messages of the
// calibration forms and the I/O number of an analog input.
#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>

class BoundForm;
class ViewAccess;
namespace ui {
class ComboBox;
class Control;
class Form;
class TextBox;
}  // namespace ui

namespace FormFuncs {

// On a read-only form, disables the editing controls (text boxes, option
// buttons, check boxes, date pickers, combo boxes other than the point
// selector, and the editing command buttons). Nothing is ever enabled here.
void SetReadOnlyControls(BoundForm& form);

// Whether a frame lies off the page: moved out of view (Left below 0), or
// sitting on a tab of a tab control that is not the tab shown (a hidden tab
// included), where the tab control keeps the frames of its other tabs.
bool FrameOffPage(const ui::Control& frame);
// Frames off the page are disabled, the others enabled.
void EnableFrames(ui::Form& form);

// Copies the selected cells of the active child form's grid "MSHFlexGrid" to
// the clipboard: cells separated by tabs, rows ended by CR LF, line breaks
// and tabs of the header row as commas. With a text box the text is
// collected in it. A failure is reported ("CopySelectedGridCells Error ...").
void CopySelectedGridCells(ui::TextBox* box = nullptr);
// Selects every cell of the active child form's grid, header included.
void SelectAllGridCells();

// Replaces what follows the first "- " of the selected item's text by `tag`.
void UpdatePointListTag(ui::ComboBox& combo, const QString& tag);

// "<name> was OFF SCAN." ... Yes/No: 6 Yes, 7 No.
int AskPutPointOnScan(const QString& name);

// Shows the HART calibration notice when one of the TLP texts names point type 85.
void WarnHartCalibration(ViewAccess* view, const QStringList& tlpTexts);

// The 1-based I/O point number of the L-th analog input (L itself on the
// device types that number analog inputs so).
qint16 GetAnalogInputNumber(ViewAccess& view, qint16 logicalPoint);

// Captions the form's unit labels (Labels bound to a parameter above 900, a
// unit code) in the unit system: 0 English, 1 metric, 2 metric with bar.
void SetUnitsLabels(BoundForm& form, qint16 unitSystem, qint16 alternate, qint32 pressureKind);

// A number to 15 significant digits as the user's locale writes it, without
// group separators (a converted value shown, a limit in a message).
QString LocaleNumberText(double v);

}  // namespace FormFuncs
