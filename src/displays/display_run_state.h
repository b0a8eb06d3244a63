// The run state of a display's objects: what the controls on the canvas do
// differently while the display runs. A text box takes typing unless its
// Enabled property is "0" or its TLP is picked with its "..." button (then it
// is locked, shown in the button face colour and skipped by Tab); a combo
// box shows its item list, each entry "value,text" showing the text and
// carrying the value; an Enabled value an expression gives leaves an object
// on a read-only parameter disabled (a command button excepted). Going back
// to the edit state needs nothing from here: the canvas builds its controls
// anew from the object records, which were never changed.
#pragma once

#include <QString>

class QComboBox;
class UserDisplayCanvas;
class UserDisplayDocument;
struct DisplayObjectRecord;

namespace DisplayRunState {

// Fills a combo box from an item list ("1,Open|0,Closed"). Throws rt::Error
// on an entry without a comma or with more than one, and on any entry after
// an empty one (the entries filled before stay); an empty last entry adds nothing.
void FillComboBoxItems(QComboBox* combo, const QString& itemList);

// Puts every visible object of the canvas into the run state. A failure of
// one object is reported (":SetRuntimeProperties Error ...") and the next
// object goes on.
void StoreObjectProperties(const UserDisplayDocument& doc, UserDisplayCanvas& canvas, const QString& formName);

// Applies an Enabled value an expression gave to an object's control.
void SetRuntimeProperty(const DisplayObjectRecord& o, UserDisplayCanvas& canvas, bool value);

// Brings the windowless kinds to the front in the order images, rectangles,
// ovals, lines, labels (each in its control order), so labels are drawn over
// lines and lines over shapes. Objects at a negative left, hidden ones and
// those on a tab page not shown are left where they are.
void ArrangeZOrder(const UserDisplayDocument& doc, UserDisplayCanvas& canvas);

// True for an object on a page of the shown tab control other than the
// page shown (inside a frame on it too): an Update reads the page shown.
bool OnHiddenTabPage(const UserDisplayDocument& doc, const UserDisplayCanvas& canvas, const DisplayObjectRecord& o);

// Selects the combo box entry whose value equals `value` (none when no entry does).
void showComboValue(QComboBox* combo, const QString& value);

}  // namespace DisplayRunState
