// The firmware a device reports, the dictionary version the program runs it
// as and the form gates that version opens, device type by device type: each
// firmware on a simulator persona running it, identified as on a connect. A
// firmware the dictionary lists runs as itself; any other as the latest
// version it has reached (on the flagship series of its own first digit), so
// no gate opens above the firmware.
#include "forms_fixture.h"

#include <set>

#include "forms/calibration/frm_mvs_calibration_960.h"
#include "forms/points/frm_meter_setup_452.h"
#include "forms/points/frm_meter_setup_orifice_960.h"
#include "forms/points/frm_meter_setup_turbine_960.h"
#include "forms/points/frm_meter_values_960.h"
#include "forms/points/frm_station_setup_960.h"

using namespace formstest;

namespace {

// A gate of a form by its device type and protocol version.
struct GateOf {
  // Also the key by which the cases refer to the gate, so the spelling must match exactly. A name
  // in `checked` that fits no gate is simply never looked at.
  const char* name;
  // A plain function pointer, which takes static member functions and lambdas without captures.
  bool (*opens)(qint16 kivType, const QString& version);
};
// Every gate check() can test. A gate that takes only the version is wrapped in a lambda that
// drops the device type. A new flagship gate must also be added to kFlagshipGates, or cases with
// an empty `checked` will skip it.
const GateOf kGates[] = {
    {"station: Alarm on Mass/Day", frmStationSetup_960::showsMassAlarming},
    {"station: bar units", frmStationSetup_960::showsBarUnits},
    {"station: AGA3-2013", frmStationSetup_960::showsAga2013},
    {"orifice: Meter Type", frmMeterSetupOrifice_960::showsMeterType},
    {"orifice: more alarming", frmMeterSetupOrifice_960::showsMoreAlarming},
    {"orifice: AGA alarming", frmMeterSetupOrifice_960::showsAgaAlarms},
    {"orifice: more materials", frmMeterSetupOrifice_960::showsMoreMaterials},
    {"linear: Speed of Sound", frmMeterSetupTurbine_960::showsSpeedOfSound},
    {"linear: Variable K Factors", frmMeterSetupTurbine_960::showsVariableKFactors},
    {"linear: Meter Type", frmMeterSetupTurbine_960::showsMeterType},
    {"linear: more alarming", frmMeterSetupTurbine_960::showsMoreAlarming},
    {"linear: meter signal", frmMeterSetupTurbine_960::showsMeterSignal},
    {"meter values: DP Fpwl", [](qint16, const QString& v) { return frmMeterValuesOrifice_960::showsDpFpwl(v); }},
    {"MVS: RTD Bias", frmMVSCalibration_960::showsRtdBias},
    {"MVS: pressure offset", frmMVSCalibration_960::showsPressureOffset},
    {"452 meter: Energy Units", frmMeterSetup_452::showsEnergyUnits},
};

// One firmware on one simulated device and what should follow from it. A gate in `checked` but not
// in `opened` must be closed; a gate outside `checked` is not tested at all.
struct Case {
  const char* persona;
  const char* firmware;
  const char* version;                // the dictionary version chosen
  std::set<std::string> opened;       // of the gates the case checks
  std::set<std::string> checked;      // empty: every gate of the flagship forms
};

// Holds every name in kGates except the gate of the 452 meter form, which has its own test below.
const std::set<std::string> kFlagshipGates{"station: Alarm on Mass/Day", "station: bar units", "station: AGA3-2013",
                                           "orifice: Meter Type",        "orifice: more alarming",
                                           "orifice: AGA alarming",      "orifice: more materials",
                                           "linear: Speed of Sound",     "linear: Variable K Factors",
                                           "linear: Meter Type",         "linear: more alarming",
                                           "linear: meter signal",       "MVS: RTD Bias",
                                           "MVS: pressure offset",       "meter values: DP Fpwl"};

class FirmwareVersions : public FormsTest {
 protected:
  // Connects each case's device in turn, then compares the reported firmware, the version chosen
  // for it and the state of each gate to check. All three tables run through here, so a change
  // affects every device type.
  void check(const std::vector<Case>& cases) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.persona) + " running " + c.firmware);
      // The firmware replaces the one the persona's name suggests: "960-meter-1.51" also stands in
      // for 1.09 and 2.05.
      connectPersona(QString::fromLatin1(c.persona), QString::fromLatin1(c.firmware));
      // A fatal assertion in a helper leaves only that helper. Without this return the lines below
      // would go on with `data` and `view` after a failed connect.
      if (HasFatalFailure()) return;
      // The reported text is kept as it is; only the protocol version on the next line is mapped
      // to a listed one.
      EXPECT_EQ(data->FirmwareVersion, QString::fromLatin1(c.firmware));
      EXPECT_EQ(view->KivProtocolVersion(), QString::fromLatin1(c.version));
      const std::set<std::string>& checked = c.checked.empty() ? kFlagshipGates : c.checked;
      for (const GateOf& g : kGates) {
        if (!checked.count(g.name)) continue;
        // Tests both directions: a listed gate must be open and an unlisted one closed, so a gate
        // that opens too early fails as well.
        EXPECT_EQ(g.opens(view->KivType(), view->KivProtocolVersion()), c.opened.count(g.name) > 0) << g.name;
      }
    }
  }
};

TEST_F(FirmwareVersions, AKiv960RunsAsTheLatestVersionItHasReached) {
  // Rows rise by firmware, and each set of open gates contains the one before it. 1.29 runs as
  // 1.24 and opens nothing beyond 1.22, while 1.52 is listed itself and adds three gates to those
  // of 1.51, which runs as 1.50. 2.05 runs as 2.02 and adds the pressure offset. By 3.62 all
  // fifteen flagship gates are open.
  check({
      {"960-meter-1.51", "1.09", "1.00", {}, {}},  // "1.00" itself makes it a PV4400
      {"960-meter-1.51", "1.19", "1.10", {}, {}},
      {"960-meter-1.51", "1.20", "1.20", {"linear: Speed of Sound"}, {}},
      {"960-meter-1.51", "1.22", "1.22", {"linear: Speed of Sound", "orifice: Meter Type"}, {}},
      {"960-meter-1.51", "1.29", "1.24", {"linear: Speed of Sound", "orifice: Meter Type"}, {}},
      {"960-meter-1.51", "1.30", "1.30",
       {"linear: Speed of Sound", "orifice: Meter Type", "linear: Variable K Factors"}, {}},
      {"960-meter-1.51", "1.51", "1.50",
       {"linear: Speed of Sound", "orifice: Meter Type", "linear: Variable K Factors", "linear: Meter Type"}, {}},
      {"960-meter-1.51", "1.52", "1.52",
       {"linear: Speed of Sound", "orifice: Meter Type", "linear: Variable K Factors", "linear: Meter Type",
        "linear: more alarming", "orifice: more alarming", "station: Alarm on Mass/Day"},
       {}},
      {"960-meter-1.51", "2.05", "2.02",
       {"linear: Speed of Sound", "orifice: Meter Type", "linear: Variable K Factors", "linear: Meter Type",
        "linear: more alarming", "orifice: more alarming", "station: Alarm on Mass/Day", "MVS: pressure offset"},
       {}},
      {"960-meter-3.10-s1", "3.03", "3.02",
       {"linear: Speed of Sound", "orifice: Meter Type", "linear: Variable K Factors", "linear: Meter Type",
        "linear: more alarming", "orifice: more alarming", "station: Alarm on Mass/Day", "MVS: pressure offset"},
       {}},
      {"960-meter-3.10-s1", "3.10", "3.10",
       {"linear: Speed of Sound", "orifice: Meter Type", "linear: Variable K Factors", "linear: Meter Type",
        "linear: more alarming", "orifice: more alarming", "station: Alarm on Mass/Day", "MVS: pressure offset",
        "orifice: AGA alarming", "station: bar units", "meter values: DP Fpwl"},
       {}},
      // Not the highest 3.x, 3.70: no AGA3-2013, no RTD bias before their versions.
      {"960-meter-3.10-s1", "3.19", "3.10",
       {"linear: Speed of Sound", "orifice: Meter Type", "linear: Variable K Factors", "linear: Meter Type",
        "linear: more alarming", "orifice: more alarming", "station: Alarm on Mass/Day", "MVS: pressure offset",
        "orifice: AGA alarming", "station: bar units", "meter values: DP Fpwl"},
       {}},
      {"960-meter-3.10-s1", "3.20", "3.20",
       {"linear: Speed of Sound", "orifice: Meter Type", "linear: Variable K Factors", "linear: Meter Type",
        "linear: more alarming", "orifice: more alarming", "station: Alarm on Mass/Day", "MVS: pressure offset",
        "orifice: AGA alarming", "station: bar units", "MVS: RTD Bias", "meter values: DP Fpwl"},
       {}},
      {"960-meter-3.60", "3.61", "3.60",
       {"linear: Speed of Sound", "orifice: Meter Type", "linear: Variable K Factors", "linear: Meter Type",
        "linear: more alarming", "orifice: more alarming", "station: Alarm on Mass/Day", "MVS: pressure offset",
        "orifice: AGA alarming", "station: bar units", "MVS: RTD Bias", "station: AGA3-2013",
        "orifice: more materials", "meter values: DP Fpwl"},
       {}},
      {"960-meter-3.60", "3.62", "3.62",
       {"linear: Speed of Sound", "orifice: Meter Type", "linear: Variable K Factors", "linear: Meter Type",
        "linear: more alarming", "orifice: more alarming", "station: Alarm on Mass/Day", "MVS: pressure offset",
        "orifice: AGA alarming", "station: bar units", "MVS: RTD Bias", "station: AGA3-2013",
        "orifice: more materials", "linear: meter signal", "meter values: DP Fpwl"},
       {}},
  });
}

TEST_F(FirmwareVersions, AKiv960LAndAPv4400RunAsTheLatestVersionTheyHaveReached) {
  // Limits the 960L rows to these five gates. "MVS: RTD Bias" is in no row's open set, so it is
  // checked to stay closed throughout.
  const std::set<std::string> l{"station: AGA3-2013", "orifice: more materials", "linear: meter signal",
                                "MVS: pressure offset", "MVS: RTD Bias"};
  // For the PV4400 only the pressure offset and, from 2.11, the bar units open; the other three
  // gates are listed to check that they stay closed.
  const std::set<std::string> pv{"orifice: AGA alarming", "station: bar units", "orifice: more materials",
                                 "MVS: pressure offset", "MVS: RTD Bias"};
  // The same version number means different things by device type, which is why gates take both:
  // 1.30 opens AGA3-2013 on a 960L, while on a 960 that gate is still closed at 1.30. Within the
  // 960L, 1.49 falls back to 1.40 and only 1.50 adds the meter signal.
  check({
      {"960l-meter-1.29", "1.09", "1.02", {"MVS: pressure offset"}, l},
      {"960l-meter-1.29", "1.29", "1.20", {"MVS: pressure offset"}, l},
      {"960l-meter-1.29", "1.30", "1.30", {"MVS: pressure offset", "station: AGA3-2013", "orifice: more materials"}, l},
      {"960l-meter-1.29", "1.49", "1.40", {"MVS: pressure offset", "station: AGA3-2013", "orifice: more materials"}, l},
      {"960l-meter-1.29", "1.50", "1.50",
       {"MVS: pressure offset", "station: AGA3-2013", "orifice: more materials", "linear: meter signal"}, l},
      {"pv4400-meter-2.10", "1.11", "1.10", {"MVS: pressure offset"}, pv},
      {"pv4400-meter-2.10", "2.10", "2.10", {"MVS: pressure offset"}, pv},
      {"pv4400-meter-2.10", "2.11", "2.11", {"MVS: pressure offset", "station: bar units"}, pv},
      // Not the highest 2.x, 2.60.
      {"pv4400-meter-2.10", "2.19", "2.11", {"MVS: pressure offset", "station: bar units"}, pv},
      {"pv4400-meter-2.10", "2.20", "2.20", {"MVS: pressure offset", "station: bar units"}, pv},
  });
}

TEST_F(FirmwareVersions, AMarlix452RunsAsTheLatestVersionItHasReached) {
  // Passed as `checked` in every row; an empty set there would test the flagship gates instead.
  const std::set<std::string> units{"452 meter: Energy Units"};
  // The gate opens at 1.10. 1.09 is listed and runs as itself, just below that step, while 1.05
  // falls back to 1.00. 1.11 and 1.30 fall back to 1.10 and 1.20, both past the step.
  check({
      {"452-meter-1.10", "1.05", "1.00", {}, units},  // not the highest, 1.20
      {"452-meter-1.10", "1.09", "1.09", {}, units},  // the security screens' gate below 1.10
      {"452-meter-1.10", "1.10", "1.10", {"452 meter: Energy Units"}, units},
      {"452-meter-1.10", "1.11", "1.10", {"452 meter: Energy Units"}, units},
      {"452-meter-1.10", "1.30", "1.20", {"452 meter: Energy Units"}, units},
  });
}

// A firmware text with a letter that the dictionary does not list keeps its
// warning, and runs as the version it has reached.
TEST_F(FirmwareVersions, AnUnlistedFirmwareWithALetterIsWarnedAbout) {
  // Takes the 3.10 persona and changes only its firmware text. The result of namedPersona is
  // dereferenced at once, so the name must be a known one.
  startPersona(kivsim::withFirmware(*kivsim::namedPersona(QStringLiteral("960-meter-3.10-s1")), QStringLiteral("3.19B")),
               QDir(dir.path()).filePath(QStringLiteral("kiv.mdb")));
  // Identifying the device is what brings up the warning, so this comes before the messages are
  // looked at. It must succeed, as the warning does not stop the view from being attached.
  ASSERT_TRUE(attachIdentifiedView({}));
  // The letter does not change the outcome: 3.19B lands on 3.10, just as plain 3.19 does in the
  // table for the 960.
  EXPECT_EQ(view->KivProtocolVersion(), QStringLiteral("3.10"));
  // Looks for the exact text, line break included, among all messages, so other messages may be
  // present too.
  EXPECT_TRUE(messages->texts().contains(QStringLiteral("Firmware version 3.19B is not officially supported\r\n"
                                                        "by this version of VANTREL 960.")))
      << messages->texts().join(QLatin1Char('|')).toStdString();
}

}  // namespace
