// The form registry, the screen remap table, the placeholder screens and the
// not-implemented window.
#include "shell/screen_forms.h"

#include <QCoreApplication>
#include <QEvent>

#include <QCryptographicHash>
#include <typeinfo>

#include <algorithm>
#include <initializer_list>
#include <vector>

#include "app/program_context.h"
#include "runtime/error.h"
#include "ui/form.h"
#include "ui/interaction.h"
#include "views/views.h"
#include "directory/window_ids.h"
#include "link/window_ids.h"
#include "shell/window_ids.h"

// --- ScreenForm -------------------------------------------------------------------------

void ScreenForm::Setup() { throw rt::Error(rt::kObjectDoesNotSupport); }

// The dispatcher calls Setup on child windows and ShowTheForm on the rest, so a form overrides the
// one that fits its isMdiChild. The dispatcher swallows what this call throws, while an error from
// Setup reaches the message box of mdiVantrel::ShowTheForm.
void ScreenForm::ShowTheForm(qint16, qint16, std::optional<qint16>) {
  throw rt::Error(rt::kObjectDoesNotSupport);
}

// --- PlaceholderScreenForm ------------------------------------------------------------------

PlaceholderScreenForm::PlaceholderScreenForm(QString name, bool mdiChild, unsigned members)
    : name_(std::move(name)), mdiChild_(mdiChild), members_(members) {}

// Turns a form name into words for the user: "frmHistoryDisplay_520" loses "frm", then the digit
// suffix "_520", and is split at its capitals into "History Display".
QString windowCaptionOf(const QString& formName) {
  QString name = formName;
  if (name.startsWith(QLatin1String("frm"))) name = name.mid(3);
  // A series suffix names no part of the window.
  const qsizetype underscore = name.lastIndexOf(QLatin1Char('_'));
  // The suffix goes only when it is made of digits. With nothing after the underscore, digits
  // starts out false and the name is left whole; the loop below turns that underscore into a
  // space, which the trim removes. An underscore at position 0 is not taken for a suffix.
  if (underscore > 0) {
    bool digits = underscore + 1 < name.size();
    for (qsizetype i = underscore + 1; i < name.size(); ++i) digits = digits && name[i].isDigit();
    if (digits) name.truncate(underscore);
  }
  QString words;
  for (qsizetype i = 0; i < name.size(); ++i) {
    const QChar c = name[i];
    // Underscores that remain separate words; a run of them gives a single space.
    if (c == QLatin1Char('_')) {
      if (!words.endsWith(QLatin1Char(' '))) words += QLatin1Char(' ');
      continue;
    }
    // A null QChar stands for the neighbour beyond either end. It is not lower case, so a capital
    // at the very end of a run stays with the run, and the first letter never opens a second word.
    // Digits do not start a word: "Display960" stays in one piece.
    const QChar before = i > 0 ? name[i - 1] : QChar();
    const QChar after = i + 1 < name.size() ? name[i + 1] : QChar();
    // A word starts at a capital after a small letter or a digit, and at the
    // last capital of a run of them that a small letter follows ("LPPComm").
    const bool starts = c.isUpper() && !before.isNull() && before != QLatin1Char('_') &&
                        (before.isLower() || before.isDigit() || (before.isUpper() && after.isLower()));
    if (starts && !words.endsWith(QLatin1Char(' '))) words += QLatin1Char(' ');
    words += c;
  }
  words = words.trimmed();
  // A name with nothing left, such as plain "frm", is shown as it came, so the message does not
  // quote an empty title.
  return words.isEmpty() ? formName : words;
}

QString windowNotBuiltText(const QString& formName) {
  return QStringLiteral("The window \"%1\" is not built yet in this version of the program.")
      .arg(windowCaptionOf(formName));
}

// Passes on to the free function, so that a placeholder and openWindow on a window without an
// opener show the same sentence.
QString PlaceholderScreenForm::notBuiltText(const QString& formName) { return windowNotBuiltText(formName); }

// The dispatcher calls this before setReadOnly and Setup, so a slot declared without view members,
// such as 22, stops here, and the text below is what mdiVantrel::ShowTheForm reports. The view is
// stored only after the test has passed.
void PlaceholderScreenForm::setParentView(std::shared_ptr<clsView> view) {
  if (!(members_ & kViewMembers))
    throw rt::Error(rt::kObjectDoesNotSupport,
                    QStringLiteral("%1 has no parent view: it opens through its own command.").arg(name_));
  ScreenForm::setParentView(std::move(view));
}

// Guarded by the same bit as setParentView: a slot has both the view and the flag, or neither.
void PlaceholderScreenForm::setReadOnly(bool readOnly) {
  if (!(members_ & kViewMembers))
    throw rt::Error(rt::kObjectDoesNotSupport,
                    QStringLiteral("%1 has no read-only flag: it opens through its own command.").arg(name_));
  ScreenForm::setReadOnly(readOnly);
}

// Needs kSetup in addition to the view members. The shell declares slot 88 with the view but
// without kSetup, so its placeholder accepts a view and still refuses here.
void PlaceholderScreenForm::Setup() {
  if (!(members_ & kSetup))
    throw rt::Error(rt::kObjectDoesNotSupport,
                    QStringLiteral("%1 cannot be opened for a view: it opens through its own command.").arg(name_));
  ui::msgBox(notBuiltText(name_), ui::Buttons::OK, ui::Icon::Information);
}

// Has no member test, unlike the three calls above: the message appears whatever the slot was
// declared with, and point, mode and tab are ignored.
void PlaceholderScreenForm::ShowTheForm(qint16, qint16, std::optional<qint16>) {
  ui::msgBox(notBuiltText(name_), ui::Buttons::OK, ui::Icon::Information);
}

// --- NotImplementedYetScreen ------------------------------------------------------------------

void NotImplementedYetScreen::ShowTheForm(qint16, qint16, std::optional<qint16>) {
  // The form is created on the heap and reached through ref once it is shown. Both unloads test
  // ref first, because Cancel may already have ended the form when Show returns.
  auto* form = new ui::Form(formName());
  form->setCaption(QStringLiteral("Not Implemented Yet"));
  form->addLabel(QStringLiteral("Label1"), -1, QStringLiteral("Feature Under Construction"));
  form->beginRow(true);
  ui::CommandButton& cancel = form->addCommandButton(QStringLiteral("cmdCancel"), -1, QStringLiteral("Cancel"));
  form->end();
  cancel.setCancel(true);
  ui::FormRef<> ref(form);
  // The handler holds its own copy of ref, not the raw pointer, so it can tell whether the form
  // still exists when the click arrives.
  cancel.Click = [ref] {
    if (ref) ref->Unload();
  };
  form->Show(true);
  if (ref) ref->Unload();
}

// --- ScreenFormRegistry ---------------------------------------------------------------------

namespace {

constexpr unsigned kDialog = kSlotViewMembers;
// What a child window's placeholder needs to get through the dispatcher's sequence of
// setParentView, setReadOnly and Setup without an error.
constexpr unsigned kChild = kSlotViewMembers | kSlotSetup;

// The slots of the windows the shell names itself (the menus, the toolbar,
// the open-file command and the command line open them by identity); every
// other slot is declared by the folder that builds its window. Slots 6, 22
// and 120 have neither parent view nor read-only flag, and slot 88 is a child
// window without Setup: these windows open through their own commands.
constexpr ScreenSlot kShellSlots[] = {
    {6, win::frmDiagnostics, true, 0},
    {22, win::frmKivDirectoryCommSetup, false, 0},
    {27, win::frmEvents, true, kChild},
    {57, win::frmFstEditor, true, kChild},
    {83, win::frmDisplay960, true, kChild},
    {88, win::frmIoMonitor, true, kSlotViewMembers},
    {95, win::frmKeypadDisplayEditor, true, kChild},
    {114, win::frmDataLogger, true, kChild},
    {116, win::frmRtuNetwork, true, kChild},
    {120, win::frmTransactionHistory, true, 0},
};

// The slots whose windows open through their own command: the dispatcher
// opens them with their openers, where the request's intent is plain.
constexpr int kSlotCommunicationsMonitor = ScreenFormRegistry::kSlotCommunicationsMonitor;
constexpr int kSlotIoMonitor = ScreenFormRegistry::kSlotIoMonitor;

// The screen functions the dispatcher serves itself: the tree window's module
// view (device type 10) and the RTU network window of the view (the one open
// already is restored and brought to the front).
const ScreenRoute kRoutes[] = {
    {65, 10, win::frmConfigTree, 0, true, true, std::nullopt, QString()},
    {78, 0, win::frmRtuNetwork, 1, false, false, std::nullopt, QString()},
};

// Here device type 0 is an ordinary value, not a wildcard; screenRoute adds that meaning with a
// second search. fill relies on the exact match: a folder's route for one device type must not
// keep out the shell's route for type 0. The result points into the vector and is good until a
// route is added.
const ScreenRoute* screenRouteExactly(const std::vector<ScreenRoute>& routes, qint16 kivType, qint16 screenFunction) {
  for (const ScreenRoute& r : routes)
    if (r.kivType == kivType && r.screenFunction == screenFunction) return &r;
  return nullptr;
}

// The windows the menus, the toolbar and the open-file command reach that
// have no screen slot: the file viewers and monitors are child windows of the
// main window, the rest dialogs of their own commands.
struct OwnWindow {
  ui::WindowId id;
  WindowKind kind;
  // A combination of kOpens flags telling what the window is given when it opens; 0 means that it
  // needs neither view nor point number.
  unsigned opens;
};
constexpr unsigned kViewOnly = kOpensForView;
constexpr OwnWindow kOwnWindows[] = {
    {win::frmAlarms, WindowKind::MdiChild, kViewOnly},
    {win::frmHistoryDisplay_520, WindowKind::MdiChild, kViewOnly},
    {win::frmHistoryDisplay_960, WindowKind::MdiChild, kViewOnly},
    {win::frmOldStyleDisplay, WindowKind::MdiChild, kViewOnly},
    {win::frmFstMonitor, WindowKind::MdiChild, kViewOnly},
    {win::frmEfmReport_960, WindowKind::Modal, 0},
    {win::frmCalibrationReport_960, WindowKind::Modal, 0},
    {win::frmIoMonitorSelect, WindowKind::Modal, kViewOnly},
    {win::frmCollectLattorData, WindowKind::Modal, kViewOnly | kOpensPointNumber},
    {win::frmDownloadTodProfile, WindowKind::Modal, kViewOnly},
    {win::frmNewModule, WindowKind::Modal, kViewOnly | kOpensPointNumber},
    {win::frmPrintConfiguration, WindowKind::Modal, kViewOnly},
    {win::frmAbout, WindowKind::Modal, 0},
    {win::frmVantrelOptions, WindowKind::Modal, 0},
    {win::frmKivDirectory, WindowKind::MdiChild, 0},
};

// The remap table by screen function; the columns are the device types
// 1 | 2,16 | 3,18 | 4,5 | 8 | 10 | 12,13 | 6 | 11 | 15; 0 leaves the cell unset.
struct RemapRow {
  // The first index of kRemap's rows, 0 to 99. A function without a row, such as 10 or 27, keeps
  // slot 0 on every device type and so leads to the "Not Implemented Yet" window, unless a route
  // serves it first.
  int screenFunction;
  // Slot numbers, in the same column order as kColumns; changing one order without the other sends
  // device types to the wrong screens. Each value must be below kSlots (121), which also keeps it
  // within the quint8 it is stored in.
  std::array<int, 10> cells;
};

// Reading example: in row 3 the sixth cell is 59 and the first is 3, so screen function 3 opens
// slot 59 on device type 10 and slot 3 on type 1. Several functions may share a slot: 13 and 29
// both give 36 on type 6. Device types 7, 9, 14 and 17 are in no column and keep 0 throughout.
// Where a route exists, as for function 78, the dispatcher takes it before the slot's form.
constexpr RemapRow kRemap[] = {
    {1, {1, 1, 1, 1, 1, 1, 1, 28, 28, 28}},
    {2, {2, 2, 2, 2, 2, 2, 2, 29, 29, 29}},
    {3, {3, 3, 3, 3, 3, 59, 3, 59, 59, 59}},
    {4, {4, 4, 4, 4, 4, 4, 4, 39, 39, 39}},
    {5, {5, 5, 5, 5, 5, 5, 0, 0, 0, 0}},
    {6, {6, 6, 6, 6, 6, 6, 6, 6, 6, 6}},
    {7, {7, 7, 7, 7, 7, 7, 7, 30, 30, 30}},
    {8, {8, 8, 8, 8, 8, 8, 8, 31, 31, 31}},
    {9, {9, 9, 9, 9, 9, 9, 9, 40, 40, 40}},
    {11, {11, 10, 10, 11, 87, 87, 11, 46, 46, 46}},
    {12, {12, 12, 12, 12, 12, 12, 0, 0, 0, 0}},
    {13, {13, 13, 13, 72, 72, 99, 0, 36, 36, 36}},
    {14, {14, 14, 14, 14, 14, 14, 0, 48, 48, 48}},
    {15, {15, 15, 15, 15, 15, 15, 0, 60, 60, 60}},
    {16, {56, 56, 56, 56, 56, 56, 56, 56, 56, 56}},
    {17, {17, 17, 17, 74, 74, 100, 0, 49, 49, 49}},
    {18, {0, 18, 18, 81, 81, 81, 0, 38, 38, 38}},
    {19, {19, 19, 19, 19, 19, 19, 19, 32, 32, 32}},
    {20, {20, 20, 20, 20, 20, 20, 20, 41, 41, 41}},
    {21, {21, 21, 21, 21, 21, 21, 21, 21, 21, 21}},
    {22, {22, 22, 22, 22, 22, 22, 22, 0, 0, 0}},
    {23, {23, 58, 58, 58, 58, 58, 58, 61, 61, 61}},
    {24, {24, 24, 24, 24, 24, 24, 24, 33, 33, 33}},
    {25, {25, 25, 25, 25, 25, 25, 25, 35, 35, 35}},
    {26, {0, 86, 86, 79, 79, 79, 0, 42, 42, 42}},
    {28, {0, 0, 0, 0, 0, 0, 0, 34, 34, 34}},
    {29, {0, 0, 0, 0, 0, 0, 0, 36, 36, 36}},
    {30, {0, 0, 0, 0, 0, 0, 0, 37, 37, 37}},
    {31, {0, 0, 0, 0, 0, 0, 0, 43, 43, 43}},
    {32, {0, 0, 0, 0, 0, 0, 0, 44, 44, 44}},
    {33, {0, 0, 0, 0, 0, 0, 0, 45, 45, 45}},
    {34, {0, 90, 47, 47, 47, 108, 47, 52, 52, 52}},
    {35, {0, 0, 0, 0, 0, 0, 0, 50, 50, 50}},
    {36, {0, 0, 0, 0, 0, 0, 0, 51, 51, 51}},
    {37, {0, 53, 53, 53, 53, 106, 53, 0, 0, 0}},
    {38, {0, 0, 0, 76, 76, 54, 0, 54, 54, 54}},
    {39, {0, 0, 0, 77, 77, 0, 0, 0, 0, 0}},
    {40, {57, 57, 57, 57, 57, 57, 57, 57, 57, 57}},
    {41, {0, 0, 0, 0, 0, 0, 0, 62, 62, 62}},
    {42, {0, 0, 0, 0, 0, 0, 0, 63, 63, 63}},
    {43, {0, 0, 0, 0, 0, 0, 0, 64, 64, 64}},
    {44, {0, 0, 0, 0, 0, 0, 0, 65, 65, 65}},
    {45, {0, 0, 0, 0, 0, 111, 0, 66, 66, 66}},
    {47, {0, 0, 0, 0, 0, 0, 0, 68, 68, 68}},
    {48, {0, 69, 69, 69, 69, 69, 69, 69, 69, 69}},
    {52, {0, 85, 85, 78, 78, 101, 0, 0, 0, 0}},
    {53, {0, 89, 89, 0, 80, 82, 0, 82, 82, 82}},
    {55, {0, 84, 84, 0, 0, 0, 0, 0, 0, 0}},
    {59, {0, 88, 88, 88, 88, 88, 88, 0, 0, 0}},
    {60, {0, 91, 91, 91, 91, 91, 91, 0, 0, 0}},
    {61, {0, 0, 0, 0, 92, 92, 0, 92, 92, 92}},
    {62, {0, 0, 0, 0, 93, 97, 0, 0, 0, 0}},
    {63, {0, 0, 0, 0, 0, 94, 0, 94, 94, 94}},
    {64, {0, 0, 96, 0, 0, 0, 0, 95, 95, 95}},
    {66, {0, 0, 0, 0, 0, 0, 0, 102, 102, 102}},
    {67, {0, 0, 0, 0, 0, 0, 0, 103, 103, 103}},
    {70, {0, 0, 0, 0, 0, 107, 0, 0, 0, 0}},
    {71, {0, 0, 0, 0, 0, 109, 0, 0, 0, 0}},
    {72, {0, 0, 0, 0, 0, 110, 0, 110, 110, 110}},
    {73, {0, 0, 0, 0, 0, 0, 0, 112, 112, 112}},
    {74, {0, 0, 0, 0, 0, 35, 0, 0, 0, 0}},
    {75, {0, 0, 0, 0, 0, 0, 0, 0, 0, 113}},
    {76, {0, 0, 0, 0, 0, 114, 0, 114, 0, 0}},
    {77, {0, 0, 0, 0, 0, 115, 0, 115, 115, 115}},
    {78, {0, 0, 0, 0, 0, 116, 0, 116, 0, 116}},
    {79, {0, 0, 0, 0, 0, 0, 0, 0, 0, 117}},
    {80, {0, 0, 0, 0, 0, 0, 0, 0, 0, 118}},
    {81, {0, 0, 0, 0, 0, 0, 0, 0, 0, 119}},
    {82, {0, 0, 0, 0, 0, 0, 0, 0, 0, 120}},
};

// The device types of each column of kRemap.
const std::initializer_list<int> kColumns[10] = {{1}, {2, 16}, {3, 18}, {4, 5}, {8}, {10}, {12, 13}, {6}, {11}, {15}};

}  // namespace

// Slots, windows and routes added before this call win over the shell's own, and forms already set
// are kept, except in slot 0, which gets a new form each time. A slot declared afterwards has no
// placeholder and no window entry until this runs again.
void ScreenFormRegistry::fill() {
  mScreenForms[0] = std::make_shared<NotImplementedYetScreen>();
  // The shell's slots where no folder declared them otherwise, then every
  // declared slot in the order of the slots.
  for (const ScreenSlot& f : kShellSlots)
    if (std::none_of(mSlots.begin(), mSlots.end(), [&f](const ScreenSlot& s) { return s.slot == f.slot; }))
      mSlots.push_back(f);
  // The order has an effect: when one window is declared for two slots, the loop below makes a
  // window entry for the lower slot and skips the higher one, for which windowOfSlot then finds
  // nothing.
  std::stable_sort(mSlots.begin(), mSlots.end(), [](const ScreenSlot& a, const ScreenSlot& b) { return a.slot < b.slot; });
  // Forms put in place with setForm stay; the others get a placeholder. The index needs no test
  // here, as addScreenSlot has refused slots outside the table. A slot that nobody declares keeps
  // a null form, and the dispatcher opens nothing for it.
  for (const ScreenSlot& f : mSlots)
    if (!mScreenForms[static_cast<size_t>(f.slot)])
      mScreenForms[static_cast<size_t>(f.slot)] =
          std::make_shared<PlaceholderScreenForm>(f.window.toString(), f.mdiChild, f.members);
  for (const ScreenSlot& f : mSlots) {
    const bool view = (f.members & kSlotViewMembers) != 0;
    // Examples: slot 27 is a child window and becomes MdiChild; slot 22 is neither a child nor has
    // view members and becomes Modal; a slot that is no child but has view members becomes
    // ScreenForm.
    const WindowKind kind = f.mdiChild ? WindowKind::MdiChild : view ? WindowKind::ScreenForm : WindowKind::Modal;
    unsigned opens = view ? (kOpensForView | kOpensReadOnly) : 0u;
    // A child window is opened by Setup, which takes no point; the dispatcher hands a point number
    // to the other screens.
    if (kind == WindowKind::ScreenForm) opens |= kOpensPointNumber;
    // With this flag the dispatcher calls openWindow instead of the form's setParentView, which
    // the placeholder of slot 6 would answer with an error.
    if (f.slot == kSlotCommunicationsMonitor || f.slot == kSlotIoMonitor) opens |= kOpensFromSlot;
    // Repeats what view members already give, so that the I/O monitor gets its view and read-only
    // flag even if a folder declares slot 88 without them.
    if (f.slot == kSlotIoMonitor) opens |= kOpensForView | kOpensReadOnly;
    // The entry carries no opener, so openWindow answers with the not-built message until a folder
    // adds an entry that has one.
    if (!window(f.window)) addWindow({f.window, kind, opens, f.slot});
  }
  for (const ScreenRoute& r : kRoutes)
    if (!screenRouteExactly(mRoutes, r.kivType, r.screenFunction)) addScreenRoute(r);
  // These come after the slots, so a window that has a slot entry keeps it.
  for (const OwnWindow& w : kOwnWindows)
    if (!window(w.id)) addWindow({w.id, w.kind, w.opens});
  // Clearing first makes 0 the value of each cell that kRemap does not reach, also when fill runs
  // a second time.
  for (auto& row : mScreenFormIndex) row.fill(0);
  // Spreads each cell over the device types of its column: the 96 in the third column of row 64 is
  // written for types 3 and 18. Zeros are written as well, which changes nothing after the
  // clearing.
  for (const RemapRow& r : kRemap)
    for (size_t column = 0; column < r.cells.size(); ++column)
      for (int kivType : kColumns[column])
        mScreenFormIndex[static_cast<size_t>(kivType)][static_cast<size_t>(r.screenFunction)] =
            static_cast<quint8>(r.cells[column]);
}

// Device type 0 is refused although the array has a row for it; screen function 0 is accepted and
// gives slot 0. The dispatcher asks for the slot before it looks for a route, so a device type out
// of range is an error even for a function that has a route.
quint8 ScreenFormRegistry::slot(qint16 kivType, qint16 screenFunction) const {
  if (kivType < 1 || kivType > kMaxKivType || screenFunction < 0 || screenFunction > kMaxScreenFunction)
    throw rt::Error(rt::kSubscriptOutOfRange);
  return mScreenFormIndex[static_cast<size_t>(kivType)][static_cast<size_t>(screenFunction)];
}

// Null for a slot within range that holds no form. The registry keeps ownership: the pointer may
// dangle once setForm replaces the form, unless someone else shares it.
ScreenForm* ScreenFormRegistry::form(int slot) const {
  if (slot < 0 || slot >= kSlots) throw rt::Error(rt::kSubscriptOutOfRange);
  return mScreenForms[static_cast<size_t>(slot)].get();
}

// Replaces the form alone; the slot's window entry, with its kind and opener, stays as it is. Null
// empties the slot.
void ScreenFormRegistry::setForm(int slot, std::shared_ptr<ScreenForm> form) {
  if (slot < 0 || slot >= kSlots) throw rt::Error(rt::kSubscriptOutOfRange);
  mScreenForms[static_cast<size_t>(slot)] = std::move(form);
}

// Keeps one declaration per slot, the latest winning, which is what lets fill treat mSlots as
// unique. It touches neither the slot's form nor its window entry.
void ScreenFormRegistry::addScreenSlot(const ScreenSlot& slot) {
  if (slot.slot < 0 || slot.slot >= kSlots) throw rt::Error(rt::kSubscriptOutOfRange);
  for (ScreenSlot& s : mSlots)
    if (s.slot == slot.slot) {
      s = slot;
      return;
    }
  mSlots.push_back(slot);
}

// An entry with the same id is replaced whole, not merged: a folder that supplies an opener for a
// window with a slot must also give the slot and the kOpens flags, or windowOfSlot and the
// dispatcher lose them. A new entry may move the vector and invalidate pointers from window().
void ScreenFormRegistry::addWindow(const WindowEntry& entry) {
  for (WindowEntry& w : mWindows)
    if (w.id == entry.id) {
      w = entry;
      return;
    }
  mWindows.push_back(entry);
}

const WindowEntry* ScreenFormRegistry::window(ui::WindowId id) const {
  for (const WindowEntry& w : mWindows)
    if (w.id == id) return &w;
  return nullptr;
}

// False has two sources: no opener is registered, which the user is told, or the opener itself
// returned false.
bool ScreenFormRegistry::openWindow(ui::WindowId id, const WindowOpenRequest& request) const {
  const WindowEntry* entry = window(id);
  if (!entry || !entry->open) {
    ui::msgBox(PlaceholderScreenForm::notBuiltText(id.toString()), ui::Buttons::OK, ui::Icon::Information);
    return false;
  }
  return entry->open(request);
}

// The silent counterpart of openWindow, for windows that merely accompany another one, such as the
// second window of a route.
bool ScreenFormRegistry::openWindowIfBuilt(ui::WindowId id, const WindowOpenRequest& request) const {
  const WindowEntry* entry = window(id);
  if (!entry || !entry->open) return false;
  // A copy: the window may register others while it opens.
  const WindowOpener open = entry->open;
  return open(request);
}

const WindowEntry* ScreenFormRegistry::windowOfSlot(int slot) const {
  for (const WindowEntry& w : mWindows)
    if (w.slot == slot) return &w;
  return nullptr;
}

// The display number counts from 1: the dispatcher, which finds a menu definition at index 0,
// passes 1. The opener tells this request from openUserDisplayFile's by member, and reads args as
// mode, then display number.
bool ScreenFormRegistry::openUserDisplay(int mode, const std::shared_ptr<clsView>& view, int displayNumber,
                                         qint16 pointNumber) const {
  WindowOpenRequest request;
  request.view = view;
  request.pointNumber = pointNumber;
  request.member = QStringLiteral("OpenUserDisplay");
  request.args = {mode, displayNumber};
  return openWindow(win::frmDisplay960, request);
}

// Uses the same window as openUserDisplay, but names the display by file and leaves args unset.
bool ScreenFormRegistry::openUserDisplayFile(const std::shared_ptr<clsView>& view, const QString& file,
                                             qint16 pointNumber) const {
  WindowOpenRequest request;
  request.view = view;
  request.pointNumber = pointNumber;
  request.file = file;
  request.member = QStringLiteral("OpenUserDisplayFile");
  return openWindow(win::frmDisplay960, request);
}

// The list of checks belongs to ScreenFormRegistry; with another kind of registry the check is
// dropped without a message.
void addConnectCheck(WindowRegistry& registry, ConnectCheck check) {
  if (auto* own = dynamic_cast<ScreenFormRegistry*>(&registry)) own->addConnectCheck(std::move(check));
}

void ScreenFormRegistry::runConnectChecks(const std::shared_ptr<clsView>& view) const {
  if (!view) return;
  // A check that fails says nothing more: the connect itself has succeeded.
  for (const ConnectCheck& check : mConnectChecks) {
    // The try stands inside the loop so that one failing check does not keep the later ones from
    // running. Errors of other types than rt::Error still reach the caller. The list is walked in
    // place, so a check must not add checks.
    try {
      check(view);
    } catch (const rt::Error&) {
    }
  }
}

// Device type and screen function together are the key: a route for type 0 and one for type 10 can
// stand side by side for the same function, and a second route with the same key replaces the
// first.
void ScreenFormRegistry::addScreenRoute(const ScreenRoute& route) {
  for (ScreenRoute& r : mRoutes)
    if (r.kivType == route.kivType && r.screenFunction == route.screenFunction) {
      r = route;
      return;
    }
  mRoutes.push_back(route);
}

const ScreenRoute* ScreenFormRegistry::screenRoute(qint16 kivType, qint16 screenFunction) const {
  // The order gives a device type's own route precedence. With the shell's routes, function 65
  // finds the tree window on type 10 and function 78 finds the type 0 route on each type.
  if (const ScreenRoute* r = screenRouteExactly(mRoutes, kivType, screenFunction)) return r;
  return screenRouteExactly(mRoutes, 0, screenFunction);
}

void ScreenFormRegistry::showScreen(qint16 screenFunction, qint16 pointNumber, qint16 tabIndex, bool fromPopup) const {
  // A copy: the screen may replace the dispatcher while it opens.
  const ScreenDispatcher dispatcher = mDispatcher;
  // Without a dispatcher the request is dropped quietly.
  if (dispatcher) dispatcher(screenFunction, pointNumber, tabIndex, fromPopup);
}

QString ScreenFormRegistry::selectSaveAsFile(const QString& sType, qint16& kind, const QString& sFileName) const {
  if (!mSaveAsChooser) {
    // A kind of -1 with an empty name is the answer when no chooser is installed; kind is written
    // here, so the caller's value does not survive.
    kind = -1;
    return QString();
  }
  return mSaveAsChooser(sType, kind, sFileName);
}

QString ScreenFormRegistry::selectFileToOpen(const QString& sDialogTitle, const QString& sFileType) const {
  return mOpenChooser ? mOpenChooser(sDialogTitle, sFileType) : QString();
}

void ScreenFormRegistry::showHelp(const QString& topic) const {
  // A copy: the viewer may be replaced while it runs.
  const HelpViewer viewer = mHelpViewer;
  if (viewer) viewer(topic);
}

void ScreenFormRegistry::endProgram() const {
  // The copy keeps the function alive while it runs, even if ending the program replaces or clears
  // the installed one.
  const std::function<void()> ender = mProgramEnder;
  if (ender) ender();
}

MenuStates& ScreenFormRegistry::menuStates() const {
  class Unchanged final : public MenuStates {
   public:
    void setCommandVisible(const CommandId&, bool) override {}
    void setCommandEnabled(const CommandId&, bool) override {}
    void EnableMenuItems() override {}
  };
  static Unchanged unchanged;
  return mMenuStates ? *mMenuStates : unchanged;
}

// Can be const, like the forwarders after it: the change happens in the menu states, not in the
// registry.
void ScreenFormRegistry::setCommandVisible(const CommandId& id, bool visible) const {
  menuStates().setCommandVisible(id, visible);
}

void ScreenFormRegistry::setCommandEnabled(const CommandId& id, bool enabled) const {
  menuStates().setCommandEnabled(id, enabled);
}

void ScreenFormRegistry::EnableMenuItems() const { menuStates().EnableMenuItems(); }

void ScreenFormRegistry::showPopupMenu(const QString& menuName, const std::vector<PopupItemState>& states) const {
  menuStates().showPopupMenu(menuName, states);
}

void ScreenFormRegistry::EnablePassThroughMenuItems() const { menuStates().EnablePassThroughMenuItems(); }

void ScreenFormRegistry::addCommand(CommandId id, std::function<void()> action, std::optional<ui::WindowId> window) {
  // The id is copied into the entry before it is moved into the key on the next line; the entry
  // needs its own. Registering an id again replaces the action and the window.
  CommandEntry entry{id, std::move(action), window};
  mCommands.insert_or_assign(std::move(id), std::move(entry));
}

// The map's nodes do not move, so the pointer outlives the adding of other commands; registering
// the same id again changes what it points to.
const CommandEntry* ScreenFormRegistry::command(const CommandId& id) const {
  auto it = mCommands.find(id);
  return it == mCommands.end() ? nullptr : &it->second;
}

bool ScreenFormRegistry::resolves(const CommandId& id) const {
  const CommandEntry* c = command(id);
  if (!c || !c->action) return false;
  // The window has to be registered, not built: an entry without an opener counts, and running the
  // command then leads to the not-built message.
  return !c->window || window(*c->window) != nullptr;
}

// True means that the action ran, not that a window opened. Errors thrown by the action pass
// through to the caller.
bool ScreenFormRegistry::runCommand(const CommandId& id) const {
  const CommandEntry* c = command(id);
  if (!c || !c->action) return false;
  // A copy: the command may register others while it runs.
  const std::function<void()> action = c->action;
  action();
  return true;
}

QString ScreenFormRegistry::unknownBindingsMessage(db::Connection& kiv) const {
  QStringList problems;
  std::vector<const ScreenForm*> checked;
  // Every widget asks to be polished by an event it posts, and each widget
  // deleted looks through all the events pending: the forms built for the
  // check, never shown, would pay the square of their widgets. The widgets
  // made before the check are polished now, as the event loop's first turn
  // would polish them, so that what the check leaves pending is its own.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::PolishRequest);
  for (const std::shared_ptr<ScreenForm>& form : mScreenForms) {
    // One form may sit in several slots; comparing pointers checks it once, so its problems are
    // listed once.
    if (!form || std::find(checked.begin(), checked.end(), form.get()) != checked.end()) continue;
    checked.push_back(form.get());
    problems << form->unknownBindings(kiv);
    // The form built for the check goes at once, its widgets' requests first.
    QCoreApplication::removePostedEvents(nullptr, QEvent::PolishRequest);
    // deleteLater only posts an event, so without this the widgets of each checked form would pile
    // up until the event loop runs. The null receiver covers the whole thread: other objects
    // waiting for deletion go now too.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  if (problems.isEmpty()) return {};
  return QStringLiteral("These windows are bound to parameters that the dictionary does not have; "
                        "their controls stay hidden:\n") +
         problems.join(QLatin1Char('\n'));
}

// Hashes slot number and dynamic type, so moving a form to another slot or replacing a placeholder
// by a real form changes the result. Placeholders share one type, so their window names do not
// count. Type names depend on the compiler, so the value is meant for comparison between runs of
// the same program.
QString ScreenFormRegistry::formsFingerprint() const {
  QCryptographicHash hash(QCryptographicHash::Sha256);
  for (std::size_t slot = 0; slot < mScreenForms.size(); ++slot) {
    const ScreenForm* form = mScreenForms[slot].get();
    if (!form) continue;
    hash.addData(QByteArray::number(static_cast<qulonglong>(slot)));
    hash.addData(QByteArray(typeid(*form).name()));
    hash.addData(QByteArray(1, '\0'));
  }
  return QString::fromLatin1(hash.result().toHex());
}

namespace {

// Returns a reference to the stored pointer, so setProgramRegistry can assign through the same
// function that programRegistry reads from.
WindowRegistry*& installedRegistry() {
  // Held by the program context.
  struct Slot {
    using Value = WindowRegistry*;
    static const char* service() { return "WindowRegistry"; }
  };
  return app::slot<Slot>();
}

}  // namespace

WindowRegistry& programRegistry() {
  // Stands in while no registry is installed, so callers get a usable reference. It is never
  // filled here: form() gives null and openWindow reports windows as not built. What is added to
  // it stays there and is not carried over to a registry installed later.
  static ScreenFormRegistry empty;
  WindowRegistry* r = installedRegistry();
  return r ? *r : empty;
}

// Takes no ownership: the registry must stay alive until it is replaced or null is set.
void setProgramRegistry(WindowRegistry* registry) { installedRegistry() = registry; }
