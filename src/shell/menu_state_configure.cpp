// The Configure menu of the menu-state pass: the menu and its submenus I/O,
// Control, LCD User List, MODBUS and User Data, with the toolbar buttons of
// the I/O points and the PID loop. Most items follow the points the device
// or file has: an item for a kind of point is offered when the view has
// points of its point type.
#include "dictionary/config_data_store.h"
#include "dictionary/device_families.h"
#include "dictionary/user_data_points.h"
#include "runtime/version_text.h"
#include "shell/mdi_vantrel.h"
#include "shell/menu_state_rules.h"
#include "views/views.h"

namespace menustate {
namespace {

// The point type is a template argument so that each instance is a plain function a table row can
// name, as in hasPoints<43>. The view parameter goes unused and is there only so that the
// signature matches tests such as hasBlmList.
template <int PointType>
bool hasPoints(const ViewFacts&) {
  return has(PointType);
}

// Both counts are taken, as either can fail.
bool hasIec62591Module(const ViewFacts&) {
  // Written as one has(176) && has(177) expression, a false first result would skip the second
  // lookup, and a failure there would pass unnoticed.
  const bool interface = has(176);
  const bool devices = has(177);
  return interface && devices;
}

// The BLM and chart lists of the Marlix 237 came after its first firmware.
bool laterThanFirst(const ViewFacts& f) { return rt::compareVersionText(f.version, QStringLiteral("1.00")) > 0; }
// The points are looked up before the version is tested, so the lookup runs on the first firmware
// too. Version 1.00 itself compares equal and gives false; a 1.10 with points of type 88 gives
// true.
bool hasBlmList(const ViewFacts& f) {
  const bool points = has(88);
  return points && laterThanFirst(f);
}
// Keeps the order of hasBlmList for the same reason: the lookup of type 89 must not depend on the
// version test.
bool hasChartList(const ViewFacts& f) {
  const bool points = has(89);
  return points && laterThanFirst(f);
}

// These names must stay the same as the ones menuOfParent returns in the security pass, because
// both passes find a menu by its name.
constexpr const char* kConfigure = "mnuConfigure";
constexpr const char* kIo = "mnuConfigureIO";
constexpr const char* kControl = "mnuConfigureControl";
// menuOfParent has no entry for this submenu, so no tMenu row reaches its items. ApplyMenuSecurity
// checks items 1, 2 and 3 by the read access of the screens they open; an item added here needs
// its own entry in that list.
constexpr const char* kUserList = "mnuConfigureUserList";
constexpr const char* kModbus = "mnuConfigureModbus";
constexpr const char* kUserData = "mnuConfigureUserData";

// The number is the item's index within its own menu, so cfg(1) and io(1) are different items.
constexpr Target cfg(int i) { return {kConfigure, i}; }
constexpr Target io(int i) { return {kIo, i}; }
constexpr Target ctl(int i) { return {kControl, i}; }
constexpr Target list(int i) { return {kUserList, i}; }
constexpr Target modbus(int i) { return {kModbus, i}; }

// Row order matters: the opening rows set a common start and later rows override it for a family.
// For a flagship configuration view, item 7 is first shown, then hidden, while item 6 goes from
// hidden to shown and is enabled by points of type 117. Item 5 has no reset, so within this table
// its state comes from the hasPoints<0> row or the Views::Other row. A Kiv960L below 1.30 shows
// item 14 disabled, as its show row carries no enable. The vector is built once and reused by
// later passes, so a row must not hold anything taken from one view.
const std::vector<Row>& configureRows() {
  static const std::vector<Row> rows = {
      {{}, nullptr, nullptr, {enable(cfg(1)), enable(cfg(2)), show(cfg(7)), enable(cfg(7)), hide(cfg(6)),
                              disable(cfg(6)), show(cfg(11)), enable(cfg(11))}},
      {{Views::Any, singleBoxKiv610OrRegulator}, nullptr, nullptr, {hide(cfg(7))}},
      {{Views::Any, midSeriesFlagshipOrRegulator}, nullptr, nullptr, {hide(cfg(11))}},
      {{}, nullptr, nullptr, {disable(cfg(3)), hide(cfg(3)), disable(cfg(4)), hide(cfg(8)), disable(cfg(8)),
                              hide(cfg(9)), disable(cfg(9)), hide(cfg(10)), disable(cfg(10)), hide(cfg(12)),
                              disable(cfg(12)), hide(cfg(14)), disable(cfg(14))}},
      {{Views::Config}, nullptr, nullptr, {enable(cfg(4))}},
      // The flagship series: history segments, and MODBUS as the single item.
      {{Views::Config, devfamily::isFlagship}, nullptr, nullptr, {show(cfg(3)), enable(cfg(3)), hide(cfg(7)), show(cfg(6))}},
      {{Views::Config, devfamily::isFlagship}, nullptr, hasPoints<117>, {enabledIf(cfg(6))}},
      {{Views::Config, marlix452MidMarlix233OrRegulator}, nullptr, hasPoints<43>, {shownIf(cfg(8)), enabledIf(cfg(8))}},
      // The Marlix 237: the LCD user lists as a submenu, MODBUS as the single item.
      {{Views::Config, devfamily::isMarlix237}, nullptr, nullptr, {show(cfg(10)), enable(cfg(10))}},
      {{Views::Config, devfamily::isMarlix237}, nullptr, hasPoints<43>, {show(list(1)), enabledBy(list(1))}},
      {{Views::Config, devfamily::isMarlix237}, nullptr, hasBlmList, {show(list(2)), enabledBy(list(2))}},
      {{Views::Config, devfamily::isMarlix237}, nullptr, hasChartList, {show(list(3)), enabledBy(list(3))}},
      {{Views::Config, devfamily::isMarlix237}, nullptr, nullptr, {hide(cfg(7)), show(cfg(6))}},
      {{Views::Config, devfamily::isMarlix237}, nullptr, hasPoints<117>, {enabledIf(cfg(6))}},
      {{Views::Config, devfamily::isKiv610}, nullptr, hasPoints<9>, {show(cfg(9)), enabledBy(cfg(9))}},
      // Transaction history: the Kiv960L from its version 1.30.
      {{Views::Config, devfamily::isKiv960L}, nullptr, nullptr, {show(cfg(14))}},
      {{Views::Config, devfamily::isKiv960L, "1.30"}, nullptr, nullptr, {enable(cfg(14))}},
      {{Views::Config}, nullptr, hasPoints<0>, {enabledBy(cfg(5))}},
      {{Views::Config}, nullptr, hasPoints<156>, {shownIf(cfg(12)), enabledIf(cfg(12))}},
      {{Views::Other}, nullptr, nullptr, {disable(cfg(3)), disable(cfg(5)), disable(cfg(11))}},
  };
  return rows;
}

// Items 1 to 5 share a row with their toolbar buttons (17, 21, 18, 22, 19), so one test decides
// both and they cannot disagree. Item 10 is hidden for every configuration view before the Marlix
// 237 row shows it again, so those two rows must keep their order. Item 13 on a Marlix 233 from
// 2.00 is shown disabled first and enabled by the online row after it, which leaves it visible but
// grey for a file. Item 11 is shown by family, yet enabled by points of type 40.
const std::vector<Row>& ioRows() {
  static const std::vector<Row> rows = {
      {{}, nullptr, nullptr, {hide(io(6)),  disable(io(6)),  hide(io(7)),  disable(io(7)),  hide(io(8)),
                              disable(io(8)), hide(io(12)), disable(io(12)), hide(io(14)), disable(io(14)),
                              hide(io(15)), disable(io(15)), hide(io(16)), disable(io(16)), hide(io(17)),
                              disable(io(17)), hide(io(18)), disable(io(18)), hide(io(13))}},
      {{}, nullptr, nullptr, {hide(io(11))}},
      {{Views::Any, singleBoxKiv610FlagshipOrMarlix237}, nullptr, nullptr, {show(io(11))}},
      // The points of the older numbering, mapped for the flagship series.
      {{Views::Config}, nullptr, hasPoints<3>, {enabledBy(io(1)), enabledBy(button(17))}},
      {{Views::Config}, nullptr, hasPoints<4>, {enabledBy(io(2)), enabledBy(button(21))}},
      {{Views::Config}, nullptr, hasPoints<1>, {enabledBy(io(3)), enabledBy(button(18))}},
      {{Views::Config}, nullptr, hasPoints<2>, {enabledBy(io(4)), enabledBy(button(22))}},
      {{Views::Config}, nullptr, hasPoints<5>, {enabledBy(io(5)), enabledBy(button(19))}},
      {{Views::Config, devfamily::isMarlix237}, nullptr, hasPoints<85>, {show(io(12)), enabledBy(io(12))}},
      {{Views::Config, devfamily::isMarlix237}, nullptr, hasIec62591Module, {show(io(17)), enabledBy(io(17))}},
      {{Views::Config, devfamily::isMarlix237}, nullptr, hasPoints<173>, {show(io(18)), enabledBy(io(18))}},
      {{Views::Config, devfamily::isFlagship}, nullptr, hasPoints<107>, {show(io(6)), enabledBy(io(6))}},
      {{Views::Config, devfamily::isFlagship}, nullptr, hasPoints<106>, {show(io(7)), enabledBy(io(7))}},
      {{Views::Config, devfamily::isFlagship}, nullptr, hasPoints<109>, {shownIf(io(8)), enabledIf(io(8))}},
      {{Views::Config, devfamily::isFlagship}, nullptr, hasPoints<85>, {show(io(12)), enabledBy(io(12))}},
      {{Views::Config, devfamily::isFlagship}, nullptr, hasPoints<141>, {show(io(14)), enabledBy(io(14))}},
      {{Views::Config, devfamily::isFlagship}, nullptr, hasPoints<140>, {show(io(15)), enabledBy(io(15))}},
      {{Views::Config, devfamily::isFlagship}, nullptr, hasPoints<82>, {show(io(16)), enabledBy(io(16))}},
      {{Views::Config, devfamily::isFlagship}, nullptr, hasIec62591Module, {show(io(17)), enabledBy(io(17))}},
      {{Views::Config, devfamily::isFlagship}, nullptr, hasPoints<173>, {show(io(18)), enabledBy(io(18))}},
      {{Views::Config}, nullptr, hasPoints<17>, {enabledBy(io(9))}},
      {{Views::Config}, nullptr, nullptr, {hide(io(10))}},
      {{Views::Config, devfamily::isMarlix237}, nullptr, hasPoints<98>, {show(io(10)), enabledBy(io(10))}},
      {{Views::Config}, nullptr, hasPoints<40>, {enabledBy(io(11))}},
      // The Marlix 233's I/O setup from version 2.00, online only.
      {{Views::Config, devfamily::isMarlix233, "2.00"}, nullptr, nullptr, {show(io(13)), disable(io(13))}},
      {{Views::Online, devfamily::isMarlix233, "2.00"}, nullptr, nullptr, {enable(io(13))}},
      // The Marlix 237's I/O setup, of the device or of its file.
      {{Views::Config, devfamily::isMarlix237}, nullptr, nullptr, {show(io(13)), enable(io(13))}},
      {{Views::Other}, nullptr, nullptr, {disable(io(1)), disable(io(2)), disable(io(3)), disable(io(4)),
                                          disable(io(5)), disable(io(9)), disable(io(10)), disable(io(11)),
                                          disable(button(17)), disable(button(21)), disable(button(18)),
                                          disable(button(22)), disable(button(19))}},
  };
  return rows;
}

const std::vector<Row>& controlRows() {
  static const std::vector<Row> rows = {
      {{}, nullptr, nullptr, {show(ctl(2)), disable(ctl(2)), hide(ctl(4)), disable(ctl(4)), hide(ctl(5)),
                              disable(ctl(5))}},
      {{Views::Config}, nullptr, hasPoints<6>, {enabledBy(ctl(2)), enabledBy(button(31))}},
      // The Marlix 237 keeps its PID loops as points of type 48.
      {{Views::Config, devfamily::isMarlix237}, nullptr, hasPoints<48>, {enabledBy(ctl(2)), enabledBy(button(31))}},
      {{Views::Config}, nullptr, hasPoints<16>, {enabledBy(ctl(1))}},
      {{Views::Config, devfamily::isFlagship}, nullptr, hasPoints<111>, {shownIf(ctl(4)), enabledIf(ctl(4))}},
      {{Views::Config, devfamily::isFlagship}, nullptr, hasPoints<122>, {shownIf(ctl(5)), enabledIf(ctl(5))}},
      {{Views::Config, devfamily::isMarlix237, "1.10"}, nullptr, nullptr, {show(ctl(5))}},
      {{Views::Config, devfamily::isMarlix237, "1.10"}, nullptr, hasPoints<122>, {enabledIf(ctl(5))}},
      {{Views::Config}, nullptr, hasPoints<44>, {enabledBy(ctl(3))}},
      {{Views::Other}, nullptr, nullptr, {disable(ctl(2)), disable(button(31)), disable(ctl(1)), disable(ctl(3))}},
  };
  return rows;
}

// No Views::Other row is needed here, since the first row disables all five items for every view.
// Only items 1 and 2 are enabled afterwards, by points of type 53 and 54.
const std::vector<Row>& modbusRows() {
  static const std::vector<Row> rows = {
      {{}, nullptr, nullptr, {disable(modbus(1)), disable(modbus(2)), disable(modbus(3)), disable(modbus(4)),
                              disable(modbus(5))}},
      {{Views::Config, midSeriesOrMarlix233}, nullptr, hasPoints<53>, {enabledIf(modbus(1))}},
      {{Views::Config, midSeriesOrMarlix233}, nullptr, hasPoints<54>, {shownIf(modbus(2)), enabledIf(modbus(2))}},
      {{Views::Config, midSeriesOrMarlix233}, nullptr, nullptr, {hide(modbus(3)), hide(modbus(5)), hide(modbus(4))}},
  };
  return rows;
}

// User Data lists the view's user point types whose point-type byte is 255,
// each at its own position (item i stands for the type at position i), so
// the positions skipped leave hidden gaps; the submenu has 18 items.
void userDataMenu(mdiVantrel& w, const ViewFacts& f, const PassSteps& steps) {
  // Set inside the first step and used by the second; it stays null when the menu cannot be found,
  // and the listing is then skipped.
  ui::Menu* menu = nullptr;
  steps.step([&] {
    menu = &w.menu(QString::fromLatin1(kUserData));
    ui::MenuItem& first = menu->item(1);
    // An earlier pass may have put a point type's description here, so the caption is reset along
    // with the state. Item 1 then serves as a disabled placeholder while the remaining items are
    // hidden.
    first.setCaption(QStringLiteral("UD1"));
    first.setVisible(true);
    first.setEnabled(false);
    for (ui::MenuItem* item : menu->Items())
      if (item->Index() >= 2) item->setVisible(false);
  });
  // Other view types stop here and keep the grey UD1 placeholder.
  if (!menu || (f.viewType != 1 && f.viewType != 3)) return;
  steps.step([&] {
    ConfigDataStore* d = f.data();
    const clsUserDataPoints* points = d ? d->UserDataPoints() : nullptr;
    // Without a data object or without user points the placeholder stays too.
    if (!points) return;
    const int itemCount = menu->Count();
    int listed = 0;
    for (int i = 1; i <= points->Count(); ++i) {
      // Positions beyond the menu are passed over: with 20 point types and 18 items, 19 and 20 are
      // not listed and no missing item is asked for. This relies on the items being numbered from
      // 1 to Count() without a gap.
      if (i > itemCount) continue;
      const std::shared_ptr<clsUserDataPoint> p = points->Item(i);
      if (p->PointTypePointType != 255) continue;
      ui::MenuItem& item = menu->item(i);
      item.setCaption(p->Description);
      item.setVisible(true);
      item.setEnabled(true);
      ++listed;
    }
    ui::MenuItem& first = menu->item(1);
    // Item 1 was disabled by the first step and is enabled only if position 1 was listed, so its
    // enabled state tells the two cases apart. With types listed at 2 and 5, UD1 is hidden; with 1
    // and 5, item 1 stays under its description; with none listed, UD1 remains as the only entry.
    if (listed > 0 && !first.action()->isEnabled()) first.setVisible(false);
  });
}

}  // namespace

// Each table sets its own menus and buttons, so the order of these calls is free, unlike the order
// of rows inside a table. ApplyMenuSecurity has to run after them: it only takes items away, and
// an enable made here later would undo its work. User Data is filled by code because its captions
// and positions come from the view's data.
void configureMenus(mdiVantrel& w, const ViewFacts& f, const PassSteps& steps) {
  applyRows(w, f, steps, configureRows());
  applyRows(w, f, steps, ioRows());
  applyRows(w, f, steps, controlRows());
  applyRows(w, f, steps, modbusRows());
  userDataMenu(w, f, steps);
}

}  // namespace menustate
