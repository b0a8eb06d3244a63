// What a lost line leaves the bound forms open on its devices: every button
// that needs the device stays disabled until the form shows again (a new
// connect makes a new view), whatever the form itself sets meanwhile.
#pragma once

class BoundForm;

namespace formkit {

// The line of the devices was lost. Each open point form stops its scan
// and disables its device buttons (PointForm::lineLost); every other bound
// form of an online view holds its Update, Auto Scan, OK and Apply buttons
// (known by their captions) disabled. Forms of a file's view are left alone.
void disableDeviceActionsOfOpenForms();

// True while the loss holds cmdButton(index) of `form` disabled.
bool heldOnLineLoss(const BoundForm& form, int index);

// The form shows again: the buttons the loss held are the form's again
// (Apply follows the changed flag).
void releaseLineLoss(BoundForm& form);

}  // namespace formkit
