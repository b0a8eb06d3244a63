// The flagship station setup form over the simulated device: what it shows by
// device type, version and series, the two computed totals, and the contract
// hour it keeps on the station's history segment.
#include "forms_fixture.h"

#include "app/timer.h"
#include "forms/points/frm_station_setup_960.h"
#include "common/press.h"

using namespace formstest;

namespace {

class StationSetup : public FormsTest {
 protected:
  // A device with two stations and three history segments; the first station logs to `segment` (from 0).
  void connectStations(const DeviceSetup& setup, int segment = 0) {
    connect(setup, {{112, 2}, {124, 3}});
    const char* names[] = {"General", "Meter 1", "Meter 2"};
    for (qint16 i = 1; i <= 3; ++i) {
      setValue(124, i, 0, textBytes(names[i - 1]));
      setValue(124, i, 8, intBytes(i + 4, 1));  // hours 5, 6 and 7
    }
    setValue(112, 1, 0, textBytes("STN 1"));
    setValue(112, 1, 12, intBytes(segment, 2));
    messages->clear();
  }
};

TEST_F(StationSetup, ControlsFollowTheDeviceTypeVersionAndSeries) {
  struct Case {
    qint16 kivType;
    const char* version;
    std::uint8_t series;
    bool massAlarming, iso2003, bar, maintenanceLock, baseDensity, aga2013;
  };
  const Case cases[] = {
      {6, "1.51", 0, false, false, false, false, false, false},
      {6, "1.52", 1, true, true, false, false, false, false},
      {6, "3.10", 2, true, false, true, false, false, false},
      {6, "3.60", 1, true, true, true, false, false, true},
      {15, "1.29", 0, true, false, true, true, true, false},
      {15, "1.30", 0, true, false, true, true, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.kivType) + " " + c.version);
    connectStations({c.kivType, QString::fromLatin1(c.version), c.series});
    auto* f = open<frmStationSetup_960>();
    ASSERT_TRUE(f) << messages->texts().join(QStringLiteral(" | ")).toStdString();
    EXPECT_EQ(f->OptionButton(9).Visible(), c.massAlarming);
    EXPECT_EQ(f->OptionButton(1).Caption(),
              c.massAlarming ? QStringLiteral("Alarm on Volume/Day") : QStringLiteral("Enabled"));
    EXPECT_EQ(f->OptionButton(10).Visible(), c.iso2003);
    EXPECT_EQ(f->OptionButton(25).Visible(), c.bar);
    EXPECT_EQ(f->Frame(15).Visible(), c.maintenanceLock);
    EXPECT_EQ(f->Frame(16).Visible(), c.baseDensity);
    EXPECT_EQ(f->Frame(6).Visible(), !c.baseDensity);
    EXPECT_EQ(f->OptionButton(30).Visible(), c.aga2013);
    EXPECT_EQ(f->OptionButton(31).Visible(), c.aga2013);
    EXPECT_EQ(f->TextBox(0).Text().trimmed(), QStringLiteral("STN 1"));
    closeForms();
  }
}

// The PV4400 counts no station points (its device object answers 0 for
// point types 112 to 116): the form says so instead of showing "#TLP#" boxes.
TEST_F(StationSetup, ADeviceWithoutStationsIsToldNotShown) {
  connect({11, QStringLiteral("2.11"), 0}, {{112, 2}, {124, 3}});
  auto* f = open<frmStationSetup_960>();
  EXPECT_FALSE(f);
  EXPECT_EQ(messages->texts().join(QStringLiteral(" | ")), QStringLiteral("There are no stations on this device."));
}

// The gates of the PV4400 as the form applies them wherever it has stations.
TEST_F(StationSetup, ThePv4400GatesFollowItsVersion) {
  struct Case {
    const char* firmware;
    bool bar;
  };
  for (const Case& c : {Case{"2.09", false}, Case{"2.10", false}, Case{"2.11", true}}) {
    SCOPED_TRACE(c.firmware);
    const clsView& v = identifiedAt("pv4400-meter-2.10", c.firmware);
    EXPECT_EQ(frmStationSetup_960::showsBarUnits(v.KivType(), v.KivProtocolVersion()), c.bar);
    EXPECT_TRUE(frmStationSetup_960::showsMassAlarming(v.KivType(), v.KivProtocolVersion()));
    EXPECT_FALSE(frmStationSetup_960::showsAga2013(v.KivType(), v.KivProtocolVersion()));
  }
}

TEST_F(StationSetup, TotalsShowWhiteOnRedOnlyAboveOneHundred) {
  struct Case {
    float methane;  // the rest of the composition is zero
    float hexanePercent;
    const char* moleTotal;
    bool moleRed;
    const char* heavyTotal;
  };
  const Case cases[] = {
      {100.00004F, 0.0F, "100", false, ".00"},
      {100.0002F, 100.0F, "100.0002", true, "100.00"},
      {0.0F, 101.0F, "0", false, "101.00"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.moleTotal);
    connectStations({6, QStringLiteral("3.60"), 1});
    for (qint16 p = 26; p <= 45; ++p) setValue(112, 1, p, floatBytes(0.0F));
    setValue(112, 1, 62, floatBytes(0.0F));
    setValue(112, 1, 28, floatBytes(c.methane));
    for (qint16 p = 48; p <= 52; ++p) setValue(112, 1, p, floatBytes(0.0F));
    setValue(112, 1, 48, floatBytes(c.hexanePercent));
    auto* f = open<frmStationSetup_960>();
    ASSERT_TRUE(f) << messages->texts().join(QStringLiteral(" | ")).toStdString();
    EXPECT_EQ(f->TextBox(frmStationSetup_960::kTotalMolePercentBox).Text(), QString::fromLatin1(c.moleTotal));
    EXPECT_EQ(f->TextBox(frmStationSetup_960::kTotalMolePercentBox).BackColor(),
              c.moleRed ? ui::kColorRed : ui::kColorButtonFace);
    EXPECT_EQ(f->TextBox(frmStationSetup_960::kHeavyGasTotalBox).Text(), QString::fromLatin1(c.heavyTotal));
    EXPECT_EQ(f->TextBox(frmStationSetup_960::kHeavyGasTotalBox).BackColor(),
              c.hexanePercent > 100.0F ? ui::kColorRed : ui::kColorButtonFace);
    closeForms();
  }
}

TEST_F(StationSetup, TheContractHourIsTheSelectedSegmentsAndIsWrittenAfterTheSave) {
  struct Case {
    int button;
    QByteArray expected;  // the third segment's hour afterwards
  };
  const Case cases[] = {{kButtonApply, intBytes(9, 1)}, {kButtonCancel, intBytes(7, 1)}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button);
    connectStations({6, QStringLiteral("3.60"), 1}, 2);
    auto* f = open<frmStationSetup_960>();
    ASSERT_TRUE(f) << messages->texts().join(QStringLiteral(" | ")).toStdString();
    ui::ComboBox& segments = f->ComboBox(frmStationSetup_960::kSegmentList);
    ui::ComboBox& hours = f->ComboBox(frmStationSetup_960::kContractHourList);
    ASSERT_EQ(segments.ListCount(), 3);
    EXPECT_EQ(segments.ListIndex(), 2);
    EXPECT_EQ(hours.ListIndex(), 7);
    EXPECT_FALSE(f->mDataChanged);

    hours.setListIndex(9);
    EXPECT_TRUE(f->mDataChanged);
    EXPECT_TRUE(messages->texts().join(QStringLiteral(" | ")).contains(QStringLiteral("the same as the Contract Hour for the selected History Segment")));
    messages->queueAnswer(ui::Answer::No);  // Cancel's question, if it asks
    testui::press(*f, c.button);
    EXPECT_EQ(value(124, 3, 8), c.expected);
    EXPECT_EQ(value(124, 1, 8), intBytes(5, 1));
    closeForms();
  }
}

}  // namespace

namespace {

TEST_F(StationSetup, UnitCaptionsFollowTheUnitsAndTheAlarming) {
  struct Case {
    int units;     // 112.4
    int alarming;  // 112.5
    const char* energyRate;
    const char* flowToday;
    const char* energyToday;
    const char* baseDensity;
    const char* highAlarm;
  };
  const Case cases[] = {
      {0, 1, "MMBTU/Day", "MCF", "MMBTU", "Lb/Cf", "MCF/Day"},
      {1, 1, "GJ/Day", "kM3", "GJ", "kg/m3", "kM3/Day"},
      {2, 2, "GJ/Day", "kM3", "GJ", "kg/m3", "kg/Day"},
      {0, 2, "MMBTU/Day", "MCF", "MMBTU", "Lb/Cf", "Lb/Day"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.units) + " " + std::to_string(c.alarming));
    connectStations({6, QStringLiteral("3.60"), 1});
    setValue(112, 1, 4, intBytes(c.units, 1));
    setValue(112, 1, 5, intBytes(c.alarming, 1));
    auto* f = open<frmStationSetup_960>();
    ASSERT_TRUE(f) << messages->texts().join(QStringLiteral(" | ")).toStdString();
    EXPECT_EQ(f->Label(14).Caption(), QString::fromLatin1(c.energyRate));
    EXPECT_EQ(f->Label(15).Caption(), QString::fromLatin1(c.flowToday));
    EXPECT_EQ(f->Label(16).Caption(), QString::fromLatin1(c.energyToday));
    EXPECT_EQ(f->Label(17).Caption(), QString::fromLatin1(c.baseDensity));
    for (int label : {67, 65, 21}) EXPECT_EQ(f->Label(label).Caption(), QString::fromLatin1(c.highAlarm)) << label;
    closeForms();
  }
}

// A change of units is saved, then the whole form is read once more: the
// values the device calculated in the old units are stale.
TEST_F(StationSetup, ApplyAfterAChangeOfUnitsReadsTheFormAgain) {
  struct Case {
    bool changeUnits;
    int reads;  // whole-point reads of the station after Apply
  };
  for (const Case& c : {Case{false, 1}, Case{true, 2}}) {
    SCOPED_TRACE(c.changeUnits);
    connectStations({6, QStringLiteral("3.60"), 1});
    setValue(112, 1, 4, intBytes(0, 1));
    auto* f = open<frmStationSetup_960>();
    ASSERT_TRUE(f) << messages->texts().join(QStringLiteral(" | ")).toStdString();
    if (c.changeUnits) f->OptionButton(15).setValue(true);
    else f->TextBox(31).setText(QStringLiteral("14.7"));
    testui::press(*f, kButtonApply);
    EXPECT_EQ(value(112, 1, 4), intBytes(c.changeUnits ? 1 : 0, 1));
    int reads = 0;
    for (const QByteArray& r : requestsOf(167))
      if (r.size() > 6 && static_cast<std::uint8_t>(r[6]) == 112) ++reads;
    EXPECT_EQ(reads, c.reads);
    EXPECT_FALSE(f->mDataChanged);
    closeForms();
  }
}

}  // namespace

namespace {

// On the Kiv960L, Apply right after choosing "Enter Molecular Weight" writes
// the base density option by itself before the engine's save; OK saves
// through the engine alone.
TEST_F(StationSetup, TheBaseDensityOptionGoesOutFirstOnApplyOnly) {
  struct Case {
    int button;
    bool early;
  };
  for (const Case& c : {Case{kButtonApply, true}, Case{kButtonOK, false}}) {
    SCOPED_TRACE(c.button);
    connectStations({15, QStringLiteral("1.30"), 0});
    setValue(112, 1, 67, intBytes(0, 1));
    auto* f = open<frmStationSetup_960>();
    ASSERT_TRUE(f) << messages->texts().join(QStringLiteral(" | ")).toStdString();
    EXPECT_TRUE(f->TextBox(55).Locked());
    f->OptionButton(29).setValue(true);
    EXPECT_FALSE(f->TextBox(55).Locked());
    EXPECT_TRUE(f->TextBox(56).Locked());
    messages->queueAnswer(ui::Answer::Yes);  // OK's question
    testui::press(*f, c.button);
    const QList<WrittenRow> rows = writtenParameterRows();
    const bool early = !rows.isEmpty() && rows[0].pointType == 112 && rows[0].parameter == 67 &&
                       requestsOf(181).size() + requestsOf(166).size() > 1;
    EXPECT_EQ(early, c.early);
    EXPECT_EQ(value(112, 1, 67), intBytes(1, 1));
    closeForms();
  }
}

// A second Apply that arrives while the first one waits for the device does nothing.
TEST_F(StationSetup, ASecondApplyDuringASlowSaveIsDropped) {
  connectStations({6, QStringLiteral("3.60"), 1});
  auto* f = open<frmStationSetup_960>();
  ASSERT_TRUE(f) << messages->texts().join(QStringLiteral(" | ")).toStdString();
  f->TextBox(31).setText(QStringLiteral("14.73"));
  sim->injectFault({kivsim::FaultKind::LateReply, 0, 400});
  app::singleShot(100, [f] { testui::press(*f, kButtonApply); });
  testui::press(*f, kButtonApply);
  runFor(600);
  EXPECT_EQ(requestsOf(181).size() + requestsOf(166).size(), 1);
  EXPECT_FLOAT_EQ(floatOf(value(112, 1, 13)), 14.73F);
  EXPECT_FALSE(f->mDataChanged);
}

}  // namespace

namespace {

// The device refuses the segment's hour: the station's values are saved, the
// failure is said, and the hour stays pending, written by the next Apply.
TEST_F(StationSetup, ARefusedContractHourIsSaidAndStaysPending) {
  connectStations({6, QStringLiteral("3.60"), 1}, 2);
  const kivsim::Device::Handler write = device->handler(181);
  bool refuse = true;
  device->setHandler(
      181,
      [&, write](const QByteArray& data) {
        // One row of point type 124, parameter 8: the segment's hour alone.
        if (refuse && data.size() >= 4 && static_cast<std::uint8_t>(data[1]) == 124 &&
            static_cast<std::uint8_t>(data[3]) == 8)
          return kivsim::errorReply(21);
        return write(data);
      },
      kivsim::Access::Write);
  auto* f = open<frmStationSetup_960>();
  ASSERT_TRUE(f) << messages->texts().join(QStringLiteral(" | ")).toStdString();
  f->ComboBox(frmStationSetup_960::kContractHourList).setListIndex(9);
  f->TextBox(31).setText(QStringLiteral("14.73"));
  messages->clear();
  testui::press(*f, kButtonApply);
  EXPECT_TRUE(messages->texts().contains(QStringLiteral("Save Contract Hour - FAILED.")))
      << messages->texts().join(QStringLiteral(" | ")).toStdString();
  EXPECT_FLOAT_EQ(floatOf(value(112, 1, 13)), 14.73F);
  EXPECT_EQ(value(124, 3, 8), intBytes(7, 1));
  EXPECT_EQ(f->savedContractHours().at(2), 7);
  EXPECT_EQ(f->ComboBox(frmStationSetup_960::kContractHourList).ListIndex(), 9);
  EXPECT_TRUE(f->mDataChanged);
  refuse = false;
  messages->clear();
  testui::press(*f, kButtonApply);
  EXPECT_EQ(value(124, 3, 8), intBytes(9, 1));
  EXPECT_EQ(f->savedContractHours().at(2), 9);
}

}  // namespace
