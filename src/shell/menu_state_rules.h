// The menu-state pass's own parts, shared by its files: the guarded steps,
// the facts the pass reads of the active view at its start, and the rule
// tables the Configure, Meter and Utilities menus are set by.
//
// A rule table is a list of rows worked top to bottom, so a later row that
// sets the same property wins. A row is for some views (by kind, device type
// and protocol version: facts that cannot fail) and may carry a test of the
// view (a point count, a member of its data object, an open editor) that can
// fail: a failing test is reported and counts as passed, so what it guards
// still happens. Each setting of a row takes the row's test one of a few ways:
// not at all, its result, or only when it passes (else the property keeps
// what it had).
#pragma once

#include <QString>
#include <QtGlobal>
#include <functional>
#include <initializer_list>
#include <memory>
#include <vector>

class clsView;
class ConfigDataStore;
class mdiVantrel;

namespace menustate {

// The steps of one pass. A step that fails is reported (the pass's name in
// the message) and the next one runs; a test that fails is reported and
// counts as passed.
class PassSteps {
 public:
  explicit PassSteps(const char* procedure) : procedure_(procedure) {}
  void step(const std::function<void()>& f) const;
  bool test(const std::function<bool()>& condition) const;

 private:
  const char* procedure_;
};

// What the pass reads of the active view, once, at its start.
struct ViewFacts {
  std::shared_ptr<clsView> view;
  qint16 viewType = 0;  // -1 inside the pass: an online device waiting for firmware
  qint16 kivType = 0;
  QString version;
  bool firmwareUpdate = false;
  // The pass for a remote device of the RTU network: Update Firmware is never offered.
  bool passThrough = false;

  ConfigDataStore* data() const;
  bool online() const { return viewType == 1; }
  // An online device or a configuration file.
  bool configView() const { return viewType == 1 || viewType == 2 || viewType == 3; }
  bool atLeast(const char* threshold) const;
};

bool oneOf(qint16 value, std::initializer_list<int> values);

// The views a row is for.
enum class Views : quint8 {
  Any,
  Config,            // an online device or a configuration file (view types 1, 2, 3)
  Online,            // view type 1
  NotOnline,
  Other,             // neither online nor a configuration file
  OnlineOrUpdating,  // online, or a device waiting for its firmware
};

// A device family of the rows: one of devfamily's tests, or one of the
// unions below that several rows share.
using Family = bool (*)(qint16 kivType);

struct When {
  Views views = Views::Any;
  Family family = nullptr;     // the devices the row is for; null: every one
  const char* from = nullptr;  // the protocol version at least this text
};

// The unions of families that rows are for.
bool midSeriesOrMarlix233(qint16 kivType);
bool midSeriesOrLowPressure(qint16 kivType);
bool midSeriesFlagshipOrRegulator(qint16 kivType);
bool singleBoxKiv610OrRegulator(qint16 kivType);
bool singleBoxKiv610FlagshipOrMarlix237(qint16 kivType);
bool marlix452MidMarlix233OrRegulator(qint16 kivType);
// The older series, their variants included: the single-box series, the
// Kiv610, the mid and the small series and the district regulator.
bool olderSeries(qint16 kivType);
// The older series and the flagship series.
bool olderOrFlagshipSeries(qint16 kivType);

// A test of the active view that can fail; a failure counts as passed.
using Test = bool (*)(const ViewFacts&);

// The properties a row sets.
enum class Prop : quint8 { Visible, Enabled, Caption };

// How a setting takes the row's test.
enum class Set : quint8 {
  On,           // set (a caption: `text`)
  Off,
  IfTest,       // the test's result (a caption: `text` when it passes, else `otherwise` if given)
  UnlessTest,   // the test's negation
  WhenTest,     // on (a caption: `text`) when the test passes, else left as it is
  WhenNotTest,  // on when the test fails, else left as it is
  // Update Firmware: on in the direct pass, off in the pass-through pass.
  Firmware,
  FirmwareWhenTest,  // the same, when the test passes; else left as it is
};

// A menu item (`menu` and its Index), a toolbar button (no menu), or a
// top-level menu of the bar (its name ends in "_", index unused).
struct Target {
  const char* menu;
  int index;
};
constexpr Target button(int index) { return {nullptr, index}; }

struct Effect {
  Target target;
  Prop prop;
  Set set;
  const char* text = nullptr;
  const char* otherwise = nullptr;
};

struct Row {
  When when;
  Test only = nullptr;  // the row applies when this passes
  Test by = nullptr;    // the test the settings take
  std::vector<Effect> effects;
};

// Works a table of rows for the facts.
void applyRows(mdiVantrel& w, const ViewFacts& f, const PassSteps& steps, const std::vector<Row>& rows);

// Short forms of the settings.
inline Effect show(Target t) { return {t, Prop::Visible, Set::On}; }
inline Effect hide(Target t) { return {t, Prop::Visible, Set::Off}; }
inline Effect enable(Target t) { return {t, Prop::Enabled, Set::On}; }
inline Effect disable(Target t) { return {t, Prop::Enabled, Set::Off}; }
inline Effect caption(Target t, const char* text) { return {t, Prop::Caption, Set::On, text}; }
// Enabled exactly when the row's test passes.
inline Effect enabledBy(Target t) { return {t, Prop::Enabled, Set::IfTest}; }
// Shown, enabled, when the row's test passes; else left as it is.
inline Effect shownIf(Target t) { return {t, Prop::Visible, Set::WhenTest}; }
inline Effect enabledIf(Target t) { return {t, Prop::Enabled, Set::WhenTest}; }

// Whether the active view has points of that point type (older numbers mapped
// for the flagship series); a count that fails raises. A view without a
// source object counts as having them, without a report.
bool has(qint16 pointType);

// The phases of the pass that set the Configure menu, and the Meter and
// Utilities menus with the toolbar buttons that follow them.
void configureMenus(mdiVantrel& w, const ViewFacts& f, const PassSteps& steps);
void meterMenus(mdiVantrel& w, const ViewFacts& f, const PassSteps& steps);
void utilitiesMenu(mdiVantrel& w, const ViewFacts& f, const PassSteps& steps);

}  // namespace menustate
