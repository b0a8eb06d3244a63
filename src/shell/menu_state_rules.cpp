// The menu-state pass's guarded steps and the worker of its rule tables.
#include "shell/menu_state_rules.h"

#include <optional>

#include "dictionary/config_data_store.h"
#include "dictionary/device_families.h"
#include "dictionary/form_ops.h"
#include "runtime/error.h"
#include "runtime/version_text.h"
#include "shell/mdi_vantrel.h"
#include "shell/menu_support.h"
#include "ui/interaction.h"
#include "views/views.h"

namespace menustate {

// Only rt::Error is caught, so an exception of another type leaves the step and ends the pass.
// Whatever f changed before it threw stays changed, which is why callers keep a step small.
void PassSteps::step(const std::function<void()>& f) const {
  try {
    f();
  } catch (const rt::Error& e) {
    ui::msgBox(rt::errorReportText(QString::fromLatin1(mdiVantrel::kName) + QLatin1Char(':') +
                                       QString::fromLatin1(procedure_) + QStringLiteral(" Error "),
                                   e),
               ui::Buttons::OK, ui::Icon::Warning);
  }
}

bool PassSteps::test(const std::function<bool()>& condition) const {
  // It starts as true because a condition that throws never reaches the assignment; step() reports
  // the error and this value is returned.
  bool passed = true;
  step([&] { passed = condition(); });
  return passed;
}

// Null both without a view and for a view that has no data object, so callers check it before use.
ConfigDataStore* ViewFacts::data() const { return view ? view->ConfigData() : nullptr; }

bool ViewFacts::atLeast(const char* threshold) const {
  return rt::versionAtLeast(version, QString::fromLatin1(threshold));
}

bool oneOf(qint16 value, std::initializer_list<int> values) {
  for (int v : values)
    if (value == v) return true;
  return false;
}

bool has(qint16 pointType) {
  // A view without a source object (nothing the program opens, but a view
  // being made or taken down) cannot be counted: as with a count that fails,
  // what the test guards is offered, but there is nothing to report.
  const std::shared_ptr<clsView> active = gViews().Count() > 0 ? gViews().ActiveView() : nullptr;
  // The early return keeps such a view from reaching the count below. With no active view, or a
  // type of 0, the count still runs.
  if (active && active->KivType() > 0 && !active->Config()) return true;
  // An error raised here is not caught, so call this inside PassSteps::test, which reports it and
  // takes it as passed.
  return FormFuncs::GetNumPoints(pointType, true) > 0;
}

namespace {

// A device waiting for its firmware has view type -1 here: it matches NotOnline, Other and
// OnlineOrUpdating, but neither Online nor Config.
bool viewsMatch(Views views, const ViewFacts& f) {
  switch (views) {
    case Views::Any: return true;
    case Views::Config: return f.configView();
    case Views::Online: return f.online();
    case Views::NotOnline: return !f.online();
    case Views::Other: return !f.configView();
    case Views::OnlineOrUpdating: return f.online() || f.firmwareUpdate;
  }
  return false;
}

}  // namespace

bool midSeriesOrMarlix233(qint16 t) { return devfamily::isMidSeries(t) || devfamily::isMarlix233(t); }
bool midSeriesOrLowPressure(qint16 t) { return devfamily::isMidSeries(t) || devfamily::isLattorLowPressure(t); }
bool midSeriesFlagshipOrRegulator(qint16 t) {
  return devfamily::isMidSeries(t) || devfamily::isFlagship(t) || devfamily::isDistrictRegulator(t);
}
bool singleBoxKiv610OrRegulator(qint16 t) { return devfamily::isSingleBoxOrKiv610(t) || devfamily::isDistrictRegulator(t); }
bool singleBoxKiv610FlagshipOrMarlix237(qint16 t) {
  return devfamily::isSingleBoxOrKiv610(t) || devfamily::isFlagshipOrMarlix237(t);
}
// The device menu also uses this union for item 6 of mnuKiv when a file is open, so a family added
// here changes that item as well as the table rows.
bool olderSeries(qint16 t) {
  return devfamily::isSingleBoxOrKiv610(t) || devfamily::isMidOrSmallSeries(t) || devfamily::isDistrictRegulator(t);
}
bool olderOrFlagshipSeries(qint16 t) { return olderSeries(t) || devfamily::isFlagship(t); }
bool marlix452MidMarlix233OrRegulator(qint16 t) {
  return devfamily::isMarlix452(t) || midSeriesOrMarlix233(t) || devfamily::isDistrictRegulator(t);
}

namespace {

// All three conditions must hold, and a null family or version sets no limit. applyRows calls this
// outside a guarded step, so a family test must not throw.
bool applies(const When& when, const ViewFacts& f) {
  if (!viewsMatch(when.views, f)) return false;
  if (when.family && !when.family(f.kivType)) return false;
  return !when.from || f.atLeast(when.from);
}

// The value a setting takes, or none when it leaves the property as it is.
std::optional<bool> valueOf(const Effect& e, bool test, bool passThrough) {
  // False and no value differ: when the test fails, IfTest writes false over what an earlier row
  // set, while WhenTest gives no value and keeps it.
  switch (e.set) {
    case Set::On: return true;
    case Set::Off: return false;
    case Set::IfTest: return test;
    case Set::UnlessTest: return !test;
    case Set::WhenTest: return test ? std::optional<bool>(true) : std::nullopt;
    case Set::WhenNotTest: return test ? std::nullopt : std::optional<bool>(true);
    case Set::Firmware: return !passThrough;
    case Set::FirmwareWhenTest: return test ? std::optional<bool>(!passThrough) : std::nullopt;
  }
  return std::nullopt;
}

// Prop::Enabled has no branch here, so a row that enables or disables a top-level menu changes
// nothing.
void setTop(mdiVantrel& w, const Effect& e, bool on) {
  const QString name = QString::fromLatin1(e.target.menu);
  if (e.prop == Prop::Visible) {
    MenuSupport::setTopMenu(w, name, nullptr, on);
  } else if (e.prop == Prop::Caption) {
    const QString text = QString::fromLatin1(on ? e.text : e.otherwise);
    // setTopMenu takes the visibility along with the caption, so the present one is read and
    // passed back to leave it unchanged.
    MenuSupport::setTopMenu(w, name, &text, MenuSupport::topMenuVisible(w, name));
  }
}

void applyEffect(mdiVantrel& w, const Effect& e, bool test, bool passThrough) {
  const std::optional<bool> value = valueOf(e, test, passThrough);
  if (!value) return;
  const bool on = *value;
  // A caption that is off is the setting's other text, where it has one.
  if (e.prop == Prop::Caption && !on && !e.otherwise) return;
  // The null name marks a toolbar button; this branch must return before the name is read as text
  // below.
  if (!e.target.menu) {
    ui::ToolbarButton& b = w.Toolbar().Buttons(e.target.index);
    if (e.prop == Prop::Visible) b.setVisible(on);
    if (e.prop == Prop::Enabled) b.setEnabled(on);
    if (e.prop == Prop::Caption) b.setToolTipText(QString::fromLatin1(on ? e.text : e.otherwise));
    return;
  }
  const QString name = QString::fromLatin1(e.target.menu);
  if (name.endsWith(QLatin1Char('_'))) {
    setTop(w, e, on);
    return;
  }
  ui::MenuItem& item = w.menu(name).item(e.target.index);
  if (e.prop == Prop::Visible) item.setVisible(on);
  if (e.prop == Prop::Enabled) item.setEnabled(on);
  if (e.prop == Prop::Caption) item.setCaption(QString::fromLatin1(on ? e.text : e.otherwise));
}

}  // namespace

void applyRows(mdiVantrel& w, const ViewFacts& f, const PassSteps& steps, const std::vector<Row>& rows) {
  for (const Row& row : rows) {
    if (!applies(row.when, f)) continue;
    if (row.only && !steps.test([&] { return row.only(f); })) continue;
    // The test runs once per row, so a failure is reported once and all the row's settings see the
    // same result. Without a test the value is true: IfTest then acts as On and UnlessTest as Off.
    const bool passed = row.by ? steps.test([&] { return row.by(f); }) : true;
    // Each setting has its own step, so one that fails, say on a missing item, does not stop the
    // rest of the row.
    for (const Effect& e : row.effects) steps.step([&] { applyEffect(w, e, passed, f.passThrough); });
  }
}

}  // namespace menustate
