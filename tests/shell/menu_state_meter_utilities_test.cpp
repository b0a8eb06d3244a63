// The Meter and Utilities menus and the closing steps of the menu-state
// pass, as tables of fake views against the Meter menu (its three forms and
// the meter buttons), the Utilities menu, the common buttons, Save
// Configuration and the firmware-update lock-down; the pass-through pass
// against the direct one over every row; a point count that fails; and what
// one pass leaves for the next.
#include "menu_state_table.h"

namespace {

using namespace menutest;

const char* const M = "mnuMeter";
// The trailing underscore matters: this is the entry in the menu bar, whose caption and visibility
// change with the device, while "mnuMeter" holds the items below it.
const char* const TOP = "mnuMeter_";
const char* const SETUP = "mnuMeterSetup960";
const char* const CAL = "mnuMeterCalibration960";
const char* const VAL = "mnuMeterValues960";
const char* const U = "mnuUtilities";
const char* const F = "mnuFile";
const char* const V = "mnuView";

// The rows cover three forms of the menu. The 960 rows show items 0, 3 and 5 with their submenus,
// the 452 rows show the single items 1, 4 and 6 in their place, and the Lattor rows show items
// from 9 to 13 and hide the rest. Within the 960 form, point type 113 enables the orifice entries
// and 115 the linear ones. Being online matters too: with 113 present, Calibration item 1 is
// enabled online and disabled for a file. In firmware update the 960 falls back to the single
// items, disabled.
const Case kMeter[] = {
    {"NoView",
     {},
     {{TOP, 0, 1, X, "&Meter"}, {M, 1, 1, 0}, {M, 0, 0, X}, {M, 3, 0, X}, {M, 4, 1, 0}, {M, 5, 0, X}, {M, 6, 1, 0},
      {M, 7, 1, 0}, {M, 8, 1, 0}, {M, 9, 0, X}, {M, 10, 0, X}, {M, 11, 0, X}, {M, 12, 0, X}, {M, 13, 0, X}},
     {{27, X, 0}, {28, X, 0}, {29, X, 0}}},
    {"File960OrificeRunsWithoutLinearRuns",
     {3, 6, "3.30", {112, 113}},
     {{TOP, 0, 1, X, "&Meter"}, {M, 0, 1, 1}, {M, 3, 1, 1}, {M, 5, 1, 1}, {M, 1, 0, X}, {M, 4, 0, X}, {M, 6, 0, X},
      {M, 7, 1, 0}, {M, 8, 0, X}, {M, 9, 0, X}, {SETUP, 0, 1, 1}, {SETUP, 1, 1, 1}, {VAL, 1, 1, 1}, {CAL, 1, 1, 0},
      {SETUP, 2, 1, 0}, {CAL, 2, 1, 0}, {VAL, 2, 1, 0}},
     {{27, 1, 0}, {28, 1, 1}, {29, 1, 0}}},
    {"Online960OrificeRuns",
     {1, 6, "3.30", {113}},
     {{CAL, 1, 1, 1}, {M, 7, 1, 1}, {SETUP, 0, 1, 0}, {SETUP, 2, 1, 0}},
     {{28, 1, 1}, {29, 1, 1}, {27, 1, 0}}},
    {"Online960LinearRuns",
     {1, 6, "3.30", {115}},
     {{SETUP, 2, 1, 1}, {CAL, 2, 1, 1}, {VAL, 2, 1, 1}, {SETUP, 1, 1, 0}, {M, 7, 1, 0}},
     {{27, 1, 1}, {28, 1, 0}, {29, 1, 0}}},
    {"Online960LNamesGasMeters", {1, 15, "1.20", {113}}, {{TOP, 0, 1, X, "Gas &Meters"}, {M, 0, 1, 1}}, {}},
    {"OnlinePv4400HasNoMeterMenu",
     {1, 11, "1.10", {113}},
     {{TOP, 0, 0, X}},
     {{27, 0, X}, {28, 0, X}, {29, 0, X}}},
    {"FileLattorRegulator",
     {3, 12, "1.00", {7}},
     {{TOP, 0, 1, X, "&Lattor"}, {M, 9, 1, 1}, {M, 10, 1, 1}, {M, 11, 1, 1}, {M, 12, 0, X}, {M, 13, 0, X},
      {M, 0, 0, X}, {M, 1, 0, X}, {M, 2, 0, X}, {M, 3, 0, X}, {M, 4, 0, X}, {M, 5, 0, X}, {M, 6, 0, X},
      {M, 7, 0, X}, {M, 8, 0, X}, {U, 6, 1, 0, "&Download TOD Profiles"}},
     {{27, X, 0}, {28, X, 0}, {29, X, 0}}},
    {"OnlineLattorRegulator", {1, 12, "1.00"}, {{U, 6, 1, 1, "&Download TOD Profiles"}}, {}},
    {"FileLattorLowPressurePoint",
     {3, 13, "1.00"},
     {{TOP, 0, 1, X, "&Lattor"}, {M, 12, 1, 1}, {M, 13, 1, 1}, {M, 9, 0, X}, {M, 10, 0, X}, {M, 11, 0, X},
      {M, 2, 0, X}, {U, 6, 0, X, "&User Program Administrator"}},
     {}},
    {"Online452RunsAndHistory",
     {1, 2, "1.20", {7, 41}},
     {{TOP, 0, 1, X, "&Meter"}, {M, 1, 1, 1}, {M, 4, 1, 1}, {M, 6, 1, 1}, {M, 7, 1, 1}, {M, 8, 1, 1}, {M, 0, 0, X},
      {M, 3, 0, X}, {M, 5, 0, X}, {M, 2, 1, X}},
     {{27, 0, X}, {28, 1, 1}, {29, 1, 1}}},
    {"File452Runs",
     {3, 2, "1.20", {7}},
     {{M, 1, 1, 1}, {M, 4, 1, 0}, {M, 6, 1, 1}, {M, 7, 1, 0}, {M, 8, 1, 0}},
     {{28, 1, 1}, {29, 1, 0}}},
    {"Online233WithoutRuns", {1, 8, "1.20"}, {{M, 1, 1, 0}, {M, 6, 1, 0}, {M, 8, 0, X}}, {{28, 1, 0}, {29, 1, 0}}},
    {"Online960InFirmwareUpdate",
     {1, 6, "3.30", {112, 113, 115}, 0, false, true},
     {{M, 1, 1, 0}, {M, 0, 0, X}, {M, 3, 0, X}, {M, 4, 1, 0}, {U, 0, 1, 1}, {U, 5, 1, 0}, {U, 7, 1, 0},
      {F, 1, X, 0}, {F, 2, X, 0}, {F, 6, X, 0}, {V, 2, 1, 0}, {V, 3, 1, 0}},
     {{1, X, 0}, {2, X, 0}, {3, X, 0}, {27, X, 0}, {28, X, 0}, {29, X, 0}}},
    // The device's own view type counts: in firmware-update mode it is online.
    {"Online960LInFirmwareUpdate", {1, 15, "1.20", {}, 0, false, true}, {{TOP, 0, X, X, "Gas &Meters"}}, {}},
};

// The text comparison can be followed in the row with "10.00". Against "1.50" the first characters
// match and "0" sorts after ".", so it counts as later and item 12 is enabled. Against "2.02" the
// "1" sorts before "2", so it counts as earlier and item 15 stays hidden. The 233 and 234 rows
// share device type 8 and differ in the fifth fact: online at version 2.00, item 2 is shown for
// 234 and hidden for 233.
const Case kUtilities[] = {
    {"NoView",
     {},
     {{U, 5, 1, 1}, {U, 7, 1, 1}, {U, 17, 1, 1}, {U, 13, 1, 0}, {U, 14, 1, 0}, {U, 11, 1, 0}, {U, 0, 1, 0},
      {U, 6, 1, 0, "&User Program Administrator"}, {U, 8, 1, 0}, {U, 10, 0, X}, {U, 9, 0, X}, {U, 12, 0, X},
      {U, 15, 0, X}, {U, 16, 0, X}, {U, 1, 0, X}, {U, 2, 0, X}, {F, 6, X, 0}},
     {{32, X, 0}, {3, X, 0}, {1, X, 1}, {2, X, 1}, {34, X, 1}, {35, X, 1}, {11, X, 1}, {9, X, 0}, {5, X, 0},
      {6, X, 0}, {7, X, 0}}},
    {"OnlinePv4400",
     {1, 11, "1.10"},
     {{U, 5, 0, X}, {U, 14, 0, X}, {U, 0, 1, 1}, {U, 6, 1, 1}, {U, 15, 1, 1}, {U, 12, 1, 0}, {U, 10, 1, 0}},
     {}},
    {"Online960Version149",
     {1, 6, "1.49"},
     {{U, 12, 1, 0, "&Keypad Display Editor"}, {U, 15, 0, X}, {U, 6, 1, 1}, {U, 0, 1, 1}},
     {}},
    {"Online960Version150", {1, 6, "1.50"}, {{U, 12, 1, 1, "&Keypad Display Editor"}, {U, 15, 0, X}}, {}},
    {"Online960Version202", {1, 6, "2.02"}, {{U, 15, 1, 1}, {U, 12, 1, 1}}, {}},
    {"Online960Version119", {1, 6, "1.19"}, {{U, 6, 1, 0}, {U, 0, 1, 1}}, {}},
    // Versions compare as texts: "10.00" passes "1.50" and fails "2.02".
    {"Online960Version1000", {1, 6, "10.00"}, {{U, 12, 1, 1}, {U, 15, 0, X}}, {}},
    {"Online960KeypadEditorRunning",
     {1, 6, "3.30", {}, 0, false, false, {"frmKeypadDisplayEditor"}},
     {{U, 12, 1, 0, "&Keypad Display Editor (Running)"}},
     {}},
    {"File960LKeypadEditor", {3, 15, "1.20"}, {{U, 12, 1, 1, "&Keypad Display Editor"}, {U, 0, 1, 0}}, {}},
    {"Online234Version200",
     {1, 8, "2.00", {}, 234},
     {{U, 2, 1, 1}, {U, 1, 1, 1}, {U, 0, 1, 1}, {U, 6, 1, 1}, {U, 10, 0, X}},
     {}},
    {"Online233Version200", {1, 8, "2.00", {}, 233}, {{U, 2, 0, X}, {U, 1, 1, 1}}, {}},
    {"Online234Version120", {1, 8, "1.20", {}, 234}, {{U, 2, 0, X}, {U, 1, 1, 1}, {U, 6, 1, 1}}, {}},
    {"Online233Version100", {1, 8, "1.00"}, {{U, 6, 1, 0}, {U, 0, 1, 1}}, {}},
    {"File234", {3, 8, "2.00", {}, 234}, {{U, 2, 0, X}, {U, 1, 0, X}, {U, 0, 1, 0}}, {}},
    {"Online610MeasurementCanada", {1, 18, "1.10", {}, 0, true}, {{U, 0, 1, 0}, {U, 6, 1, 1}, {U, 10, 1, 0}}, {}},
    {"Online610", {1, 3, "1.20"}, {{U, 0, 1, 1}, {U, 6, 1, 1}}, {}},
    {"Online610ReportingMeasurementCanada", {1, 3, "1.20", {}, 0, true}, {{U, 0, 1, 0}, {U, 6, 1, 1}}, {}},
    {"File610", {3, 3, "1.20"}, {{U, 0, 1, 0}, {U, 6, 1, 0}}, {}},
    {"Online523", {1, 4, "1.10"}, {{U, 0, 1, 1}, {U, 6, 0, X}, {U, 10, 0, X}}, {}},
    {"Online237", {1, 10, "1.20"}, {{U, 0, 1, 1}, {U, 6, 1, 1}, {U, 15, 1, 1}, {U, 10, 1, 0}}, {}},
    {"Online237Version110", {1, 10, "1.10"}, {{U, 15, 0, X}}, {}},
    {"File237", {3, 10, "1.20"}, {{U, 0, 1, 0}, {U, 6, 1, 0}, {U, 15, 1, 0}}, {}},
    {"Online237InFirmwareUpdate", {1, 10, "1.20", {}, 0, false, true}, {{U, 0, 1, 1}, {U, 15, 1, 0}}, {}},
    {"Online960LWeightsAndMeasuresLock", {1, 15, "1.20"}, {{U, 16, 1, 1}, {U, 15, 1, 1}, {U, 6, 1, 1}}, {}},
    {"File960LHasNoLock", {3, 15, "1.20"}, {{U, 16, 0, X}, {U, 15, 0, X}}, {}},
    {"File960WithEditorsAndCalibrationPoints",
     {3, 6, "3.30", {16, 3, 40, 106}},
     {{U, 11, 1, 1, "FST &Editor"}, {U, 8, 1, 1}, {U, 10, 1, 1}, {U, 9, 1, 1}, {U, 14, 1, 1}, {U, 13, 1, 1},
      {U, 0, 1, 0}, {U, 6, 1, 0}},
     {{32, X, 1}}},
    {"File960WithoutCalibrationPoints", {3, 6, "3.30"}, {{U, 8, 1, 0}, {U, 10, 1, 0}, {U, 9, 0, X}}, {}},
    {"Online960FstEditorRunning",
     {1, 6, "3.30", {16}, 0, false, false, {"frmFstEditor"}},
     {{U, 11, 1, X, "FST &Editor (Running)"}},
     {}},
    {"ReportView", {9, 6, "3.30", {16, 3}}, {{U, 11, 1, 0}, {U, 8, 1, 0}, {U, 13, 1, 0}, {U, 14, 1, 0}}, {{32, X, 0}}},
    // Save Configuration follows an online view, whatever the tree's caption says.
    {"OnlineSaves", {1, 6, "3.30"}, {{F, 6, X, 1}}, {{3, X, 1}}},
    {"ConfigurationFileDoesNotSave", {3, 6, "3.30"}, {{F, 6, X, 0}}, {{3, X, 0}}},
};

// The two fixtures are alike, but GoogleTest runs each parameterized suite over the tables
// instantiated for it. Separate classes keep the Meter rows from running under the Utilities test
// and the other way round.
class MeterMenu : public MenuStateTable, public ::testing::WithParamInterface<Case> {};
class UtilitiesMenu : public MenuStateTable, public ::testing::WithParamInterface<Case> {};

TEST_P(MeterMenu, FollowsTheView) {
  const Case& c = GetParam();
  startWith(c.facts);
  // Cleared after the setup so that the final check counts only what the pass reports.
  messages->clear();
  window->EnableMenuItems();
  expectStates(c.items, c.buttons);
  EXPECT_TRUE(messages->texts().isEmpty()) << messageTexts();
}

TEST_P(UtilitiesMenu, FollowsTheDeviceFamily) {
  const Case& c = GetParam();
  startWith(c.facts);
  // As in the Meter test, the setup may have left messages that do not belong to the pass.
  messages->clear();
  window->EnableMenuItems();
  expectStates(c.items, c.buttons);
  // A step that fails inside the pass is reported and the pass goes on, so matching states without
  // this check could hide an error.
  EXPECT_TRUE(messages->texts().isEmpty()) << messageTexts();
}

INSTANTIATE_TEST_SUITE_P(ByView, MeterMenu, ::testing::ValuesIn(kMeter),
                         [](const auto& info) { return std::string(info.param.name); });
INSTANTIATE_TEST_SUITE_P(ByView, UtilitiesMenu, ::testing::ValuesIn(kUtilities),
                         [](const auto& info) { return std::string(info.param.name); });

// --- the pass-through pass ---------------------------------------------------------------

class PassThrough : public MenuStateTable, public ::testing::WithParamInterface<Case> {};

TEST_P(PassThrough, DiffersFromTheDirectPassOnlyInUpdateFirmware) {
  expectPassThroughDiffersOnlyInUpdateFirmware(GetParam().facts);
}

// Joins both tables, Meter rows first, so that a row added to either one is also run through the
// pass-through comparison.
std::vector<Case> everyRow() {
  std::vector<Case> all(std::begin(kMeter), std::end(kMeter));
  all.insert(all.end(), std::begin(kUtilities), std::end(kUtilities));
  return all;
}

// The index is needed in the name because both tables have a row called "NoView", and GoogleTest
// does not accept duplicate names in one suite. With 14 Meter rows in front, the two become
// "NoView_0" and "NoView_14".
INSTANTIATE_TEST_SUITE_P(EveryRow, PassThrough, ::testing::ValuesIn(everyRow()),
                         [](const auto& info) { return std::string(info.param.name) + "_" + std::to_string(info.index); });

// A failure while the pass-through pass runs names that pass.
TEST_F(MenuStateTable, APassThroughFailureNamesItsPass) {
  startWith({1, 6, "3.30", {113}});
  // The view that startWith made is given up, because its data object can answer the firmware
  // question and the test needs one that cannot.
  releaseView(view);
  // Without link facts the data object cannot say whether the device waits for its firmware, which
  // raises the error this test is about.
  data = std::make_shared<DeviceData>(DeviceData::Facts::Missing);
  // The new data object starts without a version, so it is set by hand to the one used above.
  data->KivProtocolVersion = QStringLiteral("3.30");
  // The source is reused and keeps its point counts; activeView points it at the new data object.
  view = activeView(1, 6, data, source);
  messages->clear();
  window->EnablePassThroughMenuItems();
  // An assertion and not an expectation, because the next check reads the first message and must
  // not run on an empty list.
  ASSERT_EQ(messages->texts().size(), 1) << messageTexts();
  EXPECT_TRUE(messages->texts()[0].startsWith(QStringLiteral("mdiVantrel:EnablePassThroughMenuItems Error 438")))
      << messageTexts();
  // Taken for a device waiting for its firmware: still no firmware update through the access point.
  EXPECT_FALSE(menu("mnuUtilities").item(0).Enabled());
  // File item 1 is disabled here just as in the firmware-update row of the Meter table, which
  // shows that the failed question was taken as a yes.
  EXPECT_FALSE(menu("mnuFile").item(1).Enabled());
}

// --- a point count that fails ---------------------------------------------------------

class FailingCount : public CountingSource {
 public:
  // The point type whose count throws. The default of -1 matches none of the point types used in
  // the tables, so nothing fails until a test sets it.
  qint16 failing = -1;
  // Only the chosen point type fails. Other types get the normal answer from the base class, which
  // is 0 for a type without an entry.
  qint16 NumPoints(qint16 iPointType, bool convert) override {
    if (iPointType == failing) throw rt::Error(5, QStringLiteral("Invalid procedure call or argument"));
    return CountingSource::NumPoints(iPointType, convert);
  }
};

TEST_F(MenuStateTable, AFailingCountIsReportedOnceAndTheOrificeEntriesAreOffered) {
  // The setup is written out step by step because the view has to be built on the failing source.
  ASSERT_TRUE(startUp());
  app::session().setAccessLevel(5);
  data = std::make_shared<DeviceData>();
  data->KivProtocolVersion = QStringLiteral("3.30");
  auto failing = std::make_shared<FailingCount>();
  // 113 is the point type behind the orifice entries of a 960, so the failure hits exactly the
  // count that decides them.
  failing->failing = 113;
  view = activeView(1, 6, data, failing);
  messages->clear();
  window->EnableMenuItems();
  // One message is expected even though the orifice count decides several items and buttons: the
  // failure must not be reported once for each of them.
  ASSERT_EQ(messages->texts().size(), 1) << messageTexts();
  // The line break after the 5 is part of the check. Without it, "Error 52" would match as well.
  EXPECT_TRUE(messages->texts()[0].startsWith(QStringLiteral("mdiVantrel:EnableMenuItems Error 5\n"))) << messageTexts();
  // The failed count leaves the orifice entries and buttons 28 and 29 enabled, as if runs had been
  // found. The linear entry and button 27 depend on a count that succeeds with 0, so they are
  // disabled; the failure does not spread to them.
  expectStates({{SETUP, 1, 1, 1}, {M, 7, 1, 1}, {CAL, 1, 1, 1}, {VAL, 1, 1, 1}, {SETUP, 2, 1, 0}},
               {{28, 1, 1}, {29, 1, 1}, {27, 1, 0}});
  // The pass went on to its end.
  EXPECT_EQ(menu("mnuUtilities").item(11).Caption(), QStringLiteral("FST &Editor"));
  // Button 3 goes with Save Configuration, which an online view enables, so the pass must have got
  // past the failed count to reach it.
  EXPECT_TRUE(window->Toolbar().Buttons(3).Enabled());
}

// --- what one pass leaves for the next ----------------------------------------------------

TEST_F(MenuStateTable, TheMeterMenuKeepsWhatTheLastViewSetWhereNoViewSetsIt) {
  // The steps of this test build on one another: each pass starts from the menu the pass before it
  // left, so neither their order nor the passes between them can be changed freely.
  startWith({3, 12, "1.00"});
  window->EnableMenuItems();
  // Fixes the starting point. The checks that follow look for a caption that does not change, and
  // they would mean little if it had never become "&Lattor".
  ASSERT_EQ(MenuSupport::topMenuCaption(*window, QStringLiteral("mnuMeter_")), QStringLiteral("&Lattor"));
  // A report view and no view leave the caption as it was.
  view->ViewType(9);
  window->EnableMenuItems();
  EXPECT_EQ(MenuSupport::topMenuCaption(*window, QStringLiteral("mnuMeter_")), QStringLiteral("&Lattor"));
  releaseView(view);
  // The fixture's own pointer is dropped too, so that the next pass runs with no view at all.
  view.reset();
  window->EnableMenuItems();
  EXPECT_EQ(MenuSupport::topMenuCaption(*window, QStringLiteral("mnuMeter_")), QStringLiteral("&Lattor"));

  // After a PV4400 the menu and its buttons stay hidden until a device shows them again.
  makeView({1, 11, "1.10"});
  window->EnableMenuItems();
  releaseView(view);
  view.reset();
  window->EnableMenuItems();
  // Without a view the menu stays hidden here, although the "NoView" row of the Meter table
  // expects it visible. That row starts from a fresh window, this step from one that a PV4400 has
  // changed.
  EXPECT_FALSE(MenuSupport::topMenuVisible(*window, QStringLiteral("mnuMeter_")));
  for (int b : {27, 28, 29}) EXPECT_FALSE(window->Toolbar().Buttons(b).Visible()) << b;
  // A file view is enough to bring the menu back. The device need not be online.
  makeView({3, 6, "3.30", {113}});
  window->EnableMenuItems();
  EXPECT_TRUE(MenuSupport::topMenuVisible(*window, QStringLiteral("mnuMeter_")));
  EXPECT_EQ(MenuSupport::topMenuCaption(*window, QStringLiteral("mnuMeter_")), QStringLiteral("&Meter"));
  for (int b : {27, 28, 29}) EXPECT_TRUE(window->Toolbar().Buttons(b).Visible()) << b;
  releaseView(view);

  // A Kiv960L report view keeps the caption of the view before it.
  makeView({9, 15, "1.20"});
  window->EnableMenuItems();
  EXPECT_EQ(MenuSupport::topMenuCaption(*window, QStringLiteral("mnuMeter_")), QStringLiteral("&Meter"));
  // Only the view type changes, so the new caption can come from nothing else.
  view->ViewType(3);
  window->EnableMenuItems();
  EXPECT_EQ(MenuSupport::topMenuCaption(*window, QStringLiteral("mnuMeter_")), QStringLiteral("Gas &Meters"));
}

TEST_F(MenuStateTable, TheLattorButtonsKeepTheirVisibility) {
  // The PV4400 comes first because it hides the three buttons, which gives the Lattor view a
  // hidden state to leave alone.
  startWith({1, 11, "1.10"});
  window->EnableMenuItems();
  releaseView(view);
  makeView({3, 12, "1.00"});
  window->EnableMenuItems();
  for (int b : {27, 28, 29}) {
    EXPECT_FALSE(window->Toolbar().Buttons(b).Visible()) << b;
  }
  // Buttons 28 and 29 shown by the single-item form stay shown on the Lattor view.
  releaseView(view);
  // A 452 with runs hides button 27 and shows 28 and 29, so the Lattor view that follows meets a
  // mixed state. If it set visibility itself, one of the two halves of this test would fail.
  makeView({1, 2, "1.20", {7}});
  window->EnableMenuItems();
  releaseView(view);
  makeView({3, 12, "1.00"});
  window->EnableMenuItems();
  EXPECT_FALSE(window->Toolbar().Buttons(27).Visible());
  EXPECT_TRUE(window->Toolbar().Buttons(28).Visible());
  // Visibility is carried over, but the enabled state is not: the Lattor view disables the button
  // that the 452 had enabled.
  EXPECT_FALSE(window->Toolbar().Buttons(28).Enabled());
}

TEST_F(MenuStateTable, TheEditorCaptionsFollowTheEditorsFromPassToPass) {
  startWith({1, 6, "3.30", {16}});
  window->EnableMenuItems();
  // Item 11 must be enabled before the editor is marked as loaded, since the later check expects a
  // running editor to leave it that way.
  ASSERT_TRUE(menu("mnuUtilities").item(11).Enabled());
  // Plain widgets take the place of the editors, because the pass looks only at whether a form of
  // that name is loaded. They are owned here so that the test can close them by destroying them.
  auto fst = std::make_unique<QWidget>();
  auto keypad = std::make_unique<QWidget>();
  ui::markFormLoaded(QStringLiteral("frmFstEditor"), fst.get());
  ui::markFormLoaded(QStringLiteral("frmKeypadDisplayEditor"), keypad.get());
  window->EnableMenuItems();
  EXPECT_EQ(menu("mnuUtilities").item(11).Caption(), QStringLiteral("FST &Editor (Running)"));
  EXPECT_EQ(menu("mnuUtilities").item(12).Caption(), QStringLiteral("&Keypad Display Editor (Running)"));
  // The running FST editor leaves its item and button as they were.
  EXPECT_TRUE(menu("mnuUtilities").item(11).Enabled());
  // The two editors are treated differently: a running keypad editor disables its item, while a
  // running FST editor changes only the caption.
  EXPECT_FALSE(menu("mnuUtilities").item(12).Enabled());

  // A view without FST points keeps the caption the last pass wrote.
  menu("mnuUtilities").item(11).setEnabled(false);
  window->Toolbar().Buttons(32).setEnabled(false);
  // The counting source answers 0 for a type that has no entry, so erasing it makes a view without
  // FST points.
  source->numPoints.erase(16);
  window->EnableMenuItems();
  EXPECT_EQ(menu("mnuUtilities").item(11).Caption(), QStringLiteral("FST &Editor (Running)"));
  EXPECT_FALSE(menu("mnuUtilities").item(11).Enabled());

  // The first pass after the editors closed offers them again.
  fst.reset();
  keypad.reset();
  // The FST points have to come back as well, because without them the pass leaves the old
  // "(Running)" caption in place, as just shown.
  source->numPoints[16] = 1;
  window->EnableMenuItems();
  EXPECT_EQ(menu("mnuUtilities").item(11).Caption(), QStringLiteral("FST &Editor"));
  EXPECT_TRUE(menu("mnuUtilities").item(11).Enabled());
  EXPECT_TRUE(window->Toolbar().Buttons(32).Enabled());
  EXPECT_EQ(menu("mnuUtilities").item(12).Caption(), QStringLiteral("&Keypad Display Editor"));
  EXPECT_TRUE(menu("mnuUtilities").item(12).Enabled());
}

TEST_F(MenuStateTable, TheLattorCaptionOfUserProgramsStaysUntilAPassWritesItAgain) {
  startWith({3, 12, "1.00"});
  window->EnableMenuItems();
  ASSERT_EQ(menu("mnuUtilities").item(6).Caption(), QStringLiteral("&Download TOD Profiles"));
  releaseView(view);
  view.reset();
  // Item 6 of Utilities gets its usual caption back even without a view. The caption of the Meter
  // menu behaves differently and would still read "&Lattor" after the same steps.
  window->EnableMenuItems();
  EXPECT_EQ(menu("mnuUtilities").item(6).Caption(), QStringLiteral("&User Program Administrator"));
}

}  // namespace
