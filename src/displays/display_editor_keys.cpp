// The display editor's keys: the selection moved and resized by the arrow
// keys, cut, copied and pasted as records, deleted after a question, and F5
// to run the display.
#include <QTabWidget>
#include <algorithm>
#include <cmath>

#include "displays/display_editor_mouse.h"
#include "displays/display_property_grid.h"
#include "displays/frm_display_960.h"
#include "displays/user_display_canvas.h"
#include "displays/user_display_document.h"
#include "dictionary/form_ops.h"
#include "runtime/error.h"
#include "ui/control.h"
#include "ui/interaction.h"
#include "ui/twip_canvas.h"

namespace {

constexpr qint16 kModeEditing = 2, kModeAutoScan = 1;
// One arrow-key step in twips, and also the pitch of the grid that SnapToGrid rounds to.
constexpr int kStep = 30;
// Bits of the shift argument. The mouse file's eventFilter builds the same 1, 2 and 4 from Shift,
// Ctrl and Alt.
constexpr int kShift = 1, kCtrl = 2, kAlt = 4;
constexpr int kKeyShift = 16, kKeyCtrl = 17, kKeyEsc = 27, kKeyLeft = 37, kKeyUp = 38, kKeyRight = 39, kKeyDown = 40,
              kKeyDelete = 46, kKeyC = 67, kKeyQ = 81, kKeyV = 86, kKeyX = 88, kKeyF5 = 116;
// What a tab page loses against the tab control's record, in twips: a control of 5000 by 3000
// leaves a page of 4940 by 2640.
constexpr int kTabPageWidthLess = 60, kTabPageHeightLess = 360;

bool isLine(const DisplayObjectRecord& o) { return o.ControlName == QLatin1String("Line"); }
bool isTab(const DisplayObjectRecord& o) { return o.ControlName == QLatin1String("TabControl"); }

}  // namespace

// Rounds both coordinates in place to the nearest multiple of 30, with the halfway point going up:
// 44 has remainder 14 and becomes 30, while 45 has remainder 15 and becomes 60.
void DisplayEditorMouse::SnapToGrid(int& left, int& top) {
  for (int* v : {&left, &top}) {
    int q = static_cast<int>(std::floor(*v / static_cast<double>(kStep)));
    const int r = static_cast<int>(std::nearbyint(static_cast<double>(*v))) % kStep;
    if (r >= kStep / 2) ++q;
    *v = q * kStep;
  }
}

// Gives the room, in twips, that an object may move and grow in. A holder with a record answers
// with that record's size, a tab page is worked out from the tab control's record, and anything
// else falls through to the canvas widget.
QSize DisplayEditorMouse::containerSize(const DisplayObjectRecord& o) const {
  if (const DisplayObjectRecord* frame = record(o.ContainerKey)) return {frame->Width, frame->Height};
  if (o.ContainerKey.startsWith(displayctl::kTabPage + QLatin1Char('|'))) {
    const DisplayObjectRecord* tab = record(ObjectKey(QStringLiteral("TabControl"), 0));
    // A default QSize is -1 by -1, so the fit tests in the move and resize loops fail and an
    // object at non-negative coordinates goes no further right or down.
    if (!tab) return {};
    return {std::max(0, tab->Width - kTabPageWidthLess), std::max(0, tab->Height - kTabPageHeightLess)};
  }
  const QWidget* canvas = window_.canvas().canvas();
  return {ui::pixelsToTwips(canvas->width()), ui::pixelsToTwips(canvas->height())};
}

// Returns true when the key was used up. Shift with an arrow is tested before Ctrl, so
// Ctrl+Shift+arrow resizes rather than moves; a Ctrl combination not listed returns false and does
// not reach the Delete test.
bool DisplayEditorMouse::Form_KeyDown(int key, int shift) {
  if (window_.DisplayMode() != kModeEditing) return false;
  if (key == kKeyF5) {
    window_.TestDisplay();
    return true;
  }
  const bool arrow = key >= kKeyLeft && key <= kKeyDown;
  // Alt trades the 30-twip step for a single pixel's worth of twips.
  const int step = (shift & kAlt) ? ui::kTwipsPerPixel : kStep;
  try {
    if ((shift & kShift) && arrow) {
      resizeSelection(key, step);
      return true;
    }
    if (shift & kCtrl) {
      if (key == kKeyX || key == kKeyC) cutOrCopy(key == kKeyX);
      else if (key == kKeyV) paste();
      else if (key == kKeyQ) quickDisplay();
      else if (arrow) moveSelection(key, step);
      else return false;
      return true;
    }
    if (key == kKeyDelete) {
      deleteSelection();
      return true;
    }
  } catch (const rt::Error& e) {
    ui::reportError(QString::fromLatin1(frmDisplay960::kName) + QStringLiteral(":Form_KeyDown Error "), e);
    // A key whose command failed still counts as handled, so it is not acted on a second time
    // elsewhere.
    return true;
  }
  return false;
}

void DisplayEditorMouse::quickDisplay() {
  // For the display's own (first) point type, when the device has points of it.
  const QByteArray& types = window_.document().mPointTypes;
  // 255 stands for no point type. The cast to quint8 keeps high types positive: a byte holding 200
  // could otherwise read as -56 and pass the test below.
  const int pointType = types.isEmpty() ? 255 : static_cast<quint8>(types[0]);
  if (pointType < 255 && FormFuncs::GetNumPoints(static_cast<qint16>(pointType)) > 0)
    window_.QuickPointTypeDisplay(pointType);
}

// Arrow moves and resizes hide the handles and leave them hidden while keys repeat; letting go of
// Ctrl or Shift draws them at the final place. Outside editing, a plain Esc resumes the automatic
// scan.
void DisplayEditorMouse::Form_KeyUp(int key, int shift) {
  if (window_.DisplayMode() == kModeEditing) {
    if (key == kKeyCtrl || key == kKeyShift) RefreshSelectionSizers();
    return;
  }
  if (key == kKeyEsc && shift == 0 && window_.DisplayMode() == kModeAutoScan) window_.resumeAuto();
}

// Resizes by moving the right or bottom edge; Left and Top stay put. Growth that would pass the
// container's edge is not made at all, while shrinking stops at a least size. Lines are passed
// over.
void DisplayEditorMouse::resizeSelection(int key, int step) {
  if (mCurrentObject.isEmpty()) return;
  HideSizers();
  for (const QString& k : mSelectedControls) {
    DisplayObjectRecord* o = record(k);
    if (!o || isLine(*o)) continue;
    // Within the object's own container.
    const QSize room = containerSize(*o);
    const bool combo = o->ControlName == QLatin1String("imComboBox");
    const int least = o->ControlName == QLatin1String("Rectangle") ? 60 : 240;
    if (key == kKeyRight) {
      // With room for 3000, an object at Left 2000 and Width 980 stays as it is, since a step of
      // 30 would end at 3010.
      if (o->Left + o->Width + step <= room.width()) o->Width += step;
    } else if (key == kKeyLeft) {
      o->Width = std::max(least, o->Width - step);
    } else if (key == kKeyDown) {
      // A combo box keeps its height under both vertical keys; ObjectLimits gives it equal least
      // and greatest heights for the same reason.
      if (!combo && o->Top + o->Height + step <= room.height()) o->Height += step;
    } else if (!combo) {
      const int h = o->Height - step;
      if (isTab(*o)) {
        const QTabWidget* tab = window_.canvas().tabControl();
        // The tab control must keep its strip of tabs plus 120 twips. A step below that is
        // refused, not cut short: with a strip of 300 the least is 420, so a height of 440 stays
        // 440.
        const int least = (tab ? ui::pixelsToTwips(tab->tabBar()->sizeHint().height()) : 0) + 120;
        if (h >= least) o->Height = h;
      } else {
        o->Height = std::max(least, h);
      }
    }
    applyGeometry(*o);
  }
  recordAnchor(mCurrentObject);
  if (geometryChanged) geometryChanged();
}

void DisplayEditorMouse::moveSelection(int key, int step) {
  if (mCurrentObject.isEmpty()) return;
  HideSizers();
  // At most one of dx and dy is non-zero, since one key gives one direction.
  const int dx = key == kKeyLeft ? -step : key == kKeyRight ? step : 0;
  const int dy = key == kKeyUp ? -step : key == kKeyDown ? step : 0;
  for (const QString& k : mSelectedControls) {
    DisplayObjectRecord* o = record(k);
    if (!o) continue;
    const QSize room = containerSize(*o);
    if (isLine(*o)) {
      // A line that would leave its container stays; lines are not snapped.
      const int x1 = o->X1 + dx, x2 = o->X2 + dx, y1 = o->Y1 + dy, y2 = o->Y2 + dy;
      // Both end points are tested, because either end of a line may be the leftmost or the
      // topmost.
      if (std::min(x1, x2) < 0 || std::min(y1, y2) < 0 || std::max(x1, x2) > room.width() || std::max(y1, y2) > room.height())
        continue;
      o->X1 = x1, o->X2 = x2, o->Y1 = y1, o->Y2 = y2;
    } else {
      int left = o->Left, top = o->Top;
      // Moves left and up are cut off at 0, whereas moves right and down that do not fit are
      // dropped whole.
      if (dx < 0) left = std::max(0, left + dx);
      else if (dx > 0 && left + dx + o->Width <= room.width()) left += dx;
      if (dy < 0) top = std::max(0, top + dy);
      else if (dy > 0 && top + dy + o->Height <= room.height()) top += dy;
      // Both coordinates are rounded but just the moved one is written back. Left 100 moved right
      // becomes 130 and snaps to 120, while a Top of 47 off the grid stays 47.
      SnapToGrid(left, top);
      if (dx != 0) o->Left = left;
      if (dy != 0) o->Top = top;
    }
    applyGeometry(*o);
  }
  recordAnchor(mCurrentObject);
  if (geometryChanged) geometryChanged();
}

// Fills the clipboard with one family per selected object: its record first, then what it holds.
// The old contents go first, so a selection with the tab control in it leaves the clipboard empty.
void DisplayEditorMouse::cutOrCopy(bool cut) {
  mClipboardObjects.clear();
  if (mSelectedControls.contains(ObjectKey(QStringLiteral("TabControl"), 0))) return;
  const std::vector<DisplayObjectRecord>& table = window_.document().mObjects;
  for (const QString& k : mSelectedControls) {
    const DisplayObjectRecord* o = record(k);
    if (!o) continue;
    // The object and, in table order, every object it holds.
    std::vector<DisplayObjectRecord> family{*o};
    // The list grows during a single pass over the table, so an object inside a nested frame is
    // found when that frame comes earlier in the table. Slot 0 is skipped.
    QStringList holders{o->key()};
    for (size_t n = 1; n < table.size(); ++n)
      if (!table[n].ControlName.isEmpty() && holders.contains(table[n].ContainerKey)) {
        family.push_back(table[n]);
        holders << table[n].key();
      }
    mClipboardObjects.push_back(std::move(family));
  }
  if (cut) {
    // The clipboard has its own copies of the records, so clearing the originals does not touch
    // it. Removing the front record is enough, as removeObject goes on to what it holds.
    for (const auto& family : mClipboardObjects) removeObject(family.front().key());
    window_.mDisplayChanged() = true;
    window_.refreshCanvas();
  }
  ClearSelection();
  mCurrentObject.clear();
  // The object last clicked may just have been cut, so the next paste is aimed at the canvas.
  mDropContainer = ObjectKey(displayctl::kCanvas, 0);
  mLastClickX = mLastClickY = 0;
  if (selectionChanged) selectionChanged();
}

void DisplayEditorMouse::paste() {
  const bool container = mDropContainer.isEmpty() || mDropContainer.startsWith(displayctl::kCanvas + QLatin1Char('|')) ||
                         mDropContainer.startsWith(displayctl::kTabPage + QLatin1Char('|')) ||
                         mDropContainer.startsWith(QLatin1String("Frame|"));
  // The frame last clicked may have been deleted since; its key then has no record and the paste
  // is refused.
  const bool goneFrame = mDropContainer.startsWith(QLatin1String("Frame|")) && !record(mDropContainer);
  if (mSelectedControls.size() > 1 || mClipboardObjects.empty() || !container || goneFrame) return;
  const QString target = mDropContainer.isEmpty() ? ObjectKey(displayctl::kCanvas, 0) : mDropContainer;
  // The group keeps its layout, its top-left corner at the container's origin.
  int dx = INT_MAX, dy = INT_MAX;
  // Finds the group's top-left corner from the front records alone, since held objects are placed
  // relative to their holder.
  for (const auto& family : mClipboardObjects) {
    const DisplayObjectRecord& c = family.front();
    dx = std::min(dx, isLine(c) ? std::min(c.X1, c.X2) : c.Left);
    dy = std::min(dy, isLine(c) ? std::min(c.Y1, c.Y2) : c.Top);
  }
  // On a scrolled canvas the origin is the corner of the part in view, so
  // that the copy lands where it is seen.
  int originX = 0, originY = 0;
  if (target.startsWith(displayctl::kCanvas + QLatin1Char('|'))) {
    QWidget* canvas = window_.canvas().canvas();
    if (QWidget* view = canvas->parentWidget()) {
      // The view's corner in canvas coordinates: how far the canvas is scrolled. A canvas that
      // starts inside the view gives a negative value, cut to 0 below.
      const QPoint seen = canvas->mapFrom(view, QPoint(0, 0));
      originX = ui::pixelsToTwips(std::max(0, seen.x()));
      originY = ui::pixelsToTwips(std::max(0, seen.y()));
      SnapToGrid(originX, originY);
    }
  }
  // Turns the corner into the amount to subtract. With the group's corner at 600 and the view
  // starting at 300, dx is 300, so an object at 900 lands at 600 and keeps its 300 from the
  // corner.
  dx -= originX;
  dy -= originY;
  ClearSelection();
  QStringList pasted;
  for (const auto& family : mClipboardObjects) {
    // Maps each copied key to the key of its copy, so that held objects go into the pasted frame
    // and not the original. It relies on a holder coming before its contents in the family.
    QHash<QString, QString> newKeys;
    for (size_t i = 0; i < family.size(); ++i) {
      const DisplayObjectRecord& c = family[i];
      const QString holder = i == 0 ? target : newKeys.value(c.ContainerKey);
      const QString key = CreateNewObject(c.ControlName, holder);
      if (key.isEmpty()) continue;
      newKeys.insert(c.key(), key);
      // Looked up again after CreateNewObject, because a table that grows moves its records in
      // memory.
      DisplayObjectRecord& o = *record(key);
      // The copy takes the record whole but its own number, index and place.
      const DisplayObjectRecord own = o;
      o = c;
      o.ObjectNumber = own.ObjectNumber;
      o.ControlIndex = own.ControlIndex;
      o.ContainerKey = holder;
      if (i == 0) {
        if (isLine(o)) o.X1 -= dx, o.X2 -= dx, o.Y1 -= dy, o.Y2 -= dy;
        else o.Left -= dx, o.Top -= dy;
      }
      applyGeometry(o);
      if (i == 0) pasted << key;
    }
  }
  window_.mDisplayChanged() = true;
  window_.refreshCanvas();
  // Selecting waits until the canvas is refreshed, because handles are built from the objects'
  // widgets.
  for (const QString& key : pasted) AddToSelectedControls(key, 0, 0);
}

// Empties the record's name instead of erasing the slot, so the indexes of the other records stay
// valid, then calls itself for whatever the object held.
void DisplayEditorMouse::removeObject(const QString& key) {
  UserDisplayDocument& doc = window_.document();
  DisplayObjectRecord* o = record(key);
  if (!o) return;
  QStringList held{key};
  // Objects on a tab page name the page, not the tab control, as their container, so the keys of
  // the pages join the list.
  if (isTab(*o)) {
    for (int i = 0; i < kTabPages; ++i) held << ObjectKey(displayctl::kTabPage, i);
    doc.mTabControlObject = -1;
    doc.mTabs = TabControlState{};
  }
  // Gone from the table: the writer and the canvas pass over it.
  o->ControlName.clear();
  o->Tag.clear();
  doc.mObjectIds.remove(key);
  for (size_t n = 1; n < doc.mObjects.size(); ++n)
    if (!doc.mObjects[n].ControlName.isEmpty() && held.contains(doc.mObjects[n].ContainerKey))
      removeObject(doc.mObjects[n].key());
}

void DisplayEditorMouse::deleteSelection() {
  if (mSelectedControls.isEmpty()) return;
  // Events run while the question is open and the window may go away; self is tested before any
  // member is touched again.
  ui::FormRef<frmDisplay960> self(&window_);
  const ui::Answer answer = ui::askBeforeDestroying(QStringLiteral("Delete selected object(s)?"), ui::Buttons::YesNo, ui::Icon::Question);
  if (!self || answer != ui::Answer::Yes) return;
  const QStringList selected = mSelectedControls;
  for (const QString& k : selected) removeObject(k);
  ClearSelection();
  mCurrentObject.clear();
  window_.mDisplayChanged() = true;
  window_.refreshCanvas();
  enableTools();
  if (selectionChanged) selectionChanged();
}
