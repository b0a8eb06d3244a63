// The 960-series input forms on a ".960" configuration file, opened by the
// main window's dispatcher as the tree's nodes open them: the thermocouple
// form takes the module of the point's slot from the file's module points
// and writes an edit into the file with OK; a user without write access gets
// a read-only system input form that writes nothing.
#include "dispatched_forms_fixture.h"

#include "common/config_file_builder.h"
#include "forms/points/frm_system_analog_input_960.h"
#include "forms/points/frm_station_setup_960.h"
#include "forms/points/frm_thermocouple_960.h"
#include "forms/points/point_forms.h"
#include "common/press.h"

namespace {

using formstest::DispatchedFormsTest;
using formstest::zeros;

// Screen functions of the tree's nodes: pulse inputs, thermocouples, system analog inputs.
constexpr qint16 kPulseInputs = 19;
constexpr qint16 kThermocouples = 31;
constexpr qint16 kSystemInputs = 32;

class Inputs960File : public DispatchedFormsTest {
 protected:
  void SetUp() override {
    DispatchedFormsTest::SetUp();
    formstest::readPointTagsFromTheView();
  }

  // A Kiv960 file of series 1: two thermocouples on slot 2 (its module point
  // says thermocouple module), five system inputs on slot 4, a pulse input.
  std::shared_ptr<clsView> openFile() {
    cfgtest::ConfigFileBuilder b = cfgtest::flagshipFile(6);
    b.configByte(12, 1);
    b.configByte(cfgtest::flagshipCountIndex(105), 1)
        .configByte(cfgtest::flagshipCountIndex(107), 2)
        .configByte(cfgtest::flagshipCountIndex(109), 5)
        .configByte(cfgtest::flagshipCountIndex(139), 3);
    std::vector<std::uint8_t> places(240, 0);
    places[16] = 105;
    places[32] = places[33] = 107;
    for (int i = 64; i < 69; ++i) places[static_cast<size_t>(i)] = 109;
    b.position(places);
    std::vector<QString> pulse = zeros(28);
    pulse[0] = QStringLiteral("FILE PI");
    b.point(105, 1, pulse);
    for (int p = 1; p <= 2; ++p) {
      std::vector<QString> tc = zeros(23);
      tc[0] = QStringLiteral("FILE TC %1").arg(p);
      tc[4] = p == 2 ? QStringLiteral("8") : QStringLiteral("1");  // type "10" on the second
      tc[3] = p == 2 ? QStringLiteral("3") : QStringLiteral("1");
      b.point(107, p, tc);
    }
    for (int p = 1; p <= 5; ++p) {
      std::vector<QString> sai = zeros(25);
      sai[0] = QStringLiteral("FILE SAI %1").arg(p);
      sai[24] = p == 5 ? QStringLiteral("1") : QStringLiteral("0");
      b.point(109, p, sai);
    }
    for (int slot = 1; slot <= 3; ++slot) b.value(139, slot, 0, slot == 2 ? QStringLiteral("34") : QStringLiteral("0"));
    file = cfgtest::openFileView(b.write(path(QStringLiteral("inputs.960"))), true);
    return file.view;
  }
};

TEST_F(Inputs960File, TheThermocoupleFormTakesTheSlotsModuleFromTheFileAndSavesWithOk) {
  ASSERT_TRUE(openFile());
  bool seen = false;
  whenShown(kSlotThermocouple960, [&](PointForm& form) {
    seen = true;
    auto& f = dynamic_cast<frmThermocouple_960&>(form);
    EXPECT_EQ(f.tagBox().Text(), QStringLiteral("FILE TC 2"));
    EXPECT_EQ(f.Label(2).Caption(), QStringLiteral("2-2"));
    EXPECT_TRUE(f.showsAllTypes());
    EXPECT_EQ(f.moduleKind(2), frmThermocouple_960::kModuleThermocouple);
    EXPECT_TRUE(f.OptionButton(frmThermocouple_960::kPercent).Value());
    EXPECT_FALSE(f.OptionButton(8).Enabled());
    f.OptionButton(13).setValue(true);  // E
    messages->queueAnswer(ui::Answer::Yes);
    testui::press(f, kButtonOK);
  });
  window->ShowTheForm(kThermocouples, 2);
  EXPECT_TRUE(seen);
  EXPECT_FALSE(openForm(kSlotThermocouple960));
  EXPECT_EQ(fileValue(107, 2, 4), QStringLiteral("3"));
  EXPECT_EQ(fileValue(107, 2, 3), QStringLiteral("3"));
  EXPECT_EQ(messages->texts().filter(QStringLiteral("Error")), QStringList());
}

TEST_F(Inputs960File, AUserWithoutWriteAccessGetsAReadOnlySystemInputForm) {
  ASSERT_TRUE(openFile());
  app::session().setScreenAccess(1, kSystemInputs, 5);
  bool seen = false;
  whenShown(kSlotSystemAnalogInput960, [&](PointForm& f) {
    seen = true;
    EXPECT_TRUE(f.mReadOnly);
    EXPECT_EQ(f.tagBox().Text(), QStringLiteral("FILE SAI 5"));
    EXPECT_EQ(f.ComboBox(0).ListIndex(), 4);
    EXPECT_EQ(f.OptionButton(6).Caption(), QStringLiteral("Deg F"));
    EXPECT_TRUE(f.OptionButton(7).Value());
    EXPECT_FALSE(f.TextBox(0).Enabled());
    EXPECT_FALSE(f.OptionButton(6).Enabled());
    f.TextBox(0).setText(QStringLiteral("99"));
    testui::press(f, kButtonApply);
    testui::press(f, kButtonCancel);
  });
  window->ShowTheForm(kSystemInputs, 5);
  EXPECT_TRUE(seen);
  EXPECT_EQ(fileValue(109, 5, 12), QStringLiteral("0"));
}

TEST_F(Inputs960File, ThePulseInputNodeOpensThe960PulseForm) {
  ASSERT_TRUE(openFile());
  bool seen = false;
  whenShown(kSlotPulseInput960, [&](PointForm& f) {
    seen = true;
    EXPECT_EQ(f.Name(), QStringLiteral("frmPulseInput_960"));
    EXPECT_EQ(f.tagBox().Text(), QStringLiteral("FILE PI"));
    EXPECT_EQ(f.Label(23).Caption(), QStringLiteral("Pulses/Second"));
    testui::press(f, kButtonCancel);
  });
  window->ShowTheForm(kPulseInputs, 1);
  EXPECT_TRUE(seen);
}

}  // namespace

namespace {

// A Kiv960 file whose second history segment lacks its rows (the reader
// answers "#TLP#" for them): the station on that segment shows an empty,
// disabled contract hour and writes none; another segment's hour is edited
// and saved into the file with the station.
class StationFile : public Inputs960File {
 protected:
  std::shared_ptr<clsView> openStationFile() {
    cfgtest::ConfigFileBuilder b = cfgtest::flagshipFile(6);
    b.configByte(12, 1);
    b.configByte(cfgtest::flagshipCountIndex(112), 1).configByte(cfgtest::flagshipCountIndex(124), 3);
    std::vector<QString> station = zeros(66);
    station[0] = QStringLiteral("FILE STN");
    station[12] = QStringLiteral("1");
    b.point(112, 1, station);
    for (int s : {1, 3}) {
      b.value(124, s, 0, QStringLiteral("Segment %1").arg(s));
      b.value(124, s, 8, QString::number(s + 4));
    }
    file = cfgtest::openFileView(b.write(path(QStringLiteral("station.960"))), true);
    return file.view;
  }
};

TEST_F(StationFile, ASegmentWithoutRowsHasNoContractHourToEditOrWrite) {
  ASSERT_TRUE(openStationFile());
  bool seen = false;
  whenShown(kSlotStationSetup960, [&](PointForm& form) {
    seen = true;
    auto& f = dynamic_cast<frmStationSetup_960&>(form);
    ui::ComboBox& segments = f.ComboBox(frmStationSetup_960::kSegmentList);
    ui::ComboBox& hours = f.ComboBox(frmStationSetup_960::kContractHourList);
    EXPECT_EQ(f.tagBox().Text(), QStringLiteral("FILE STN"));
    ASSERT_EQ(segments.ListIndex(), 1);
    EXPECT_EQ(hours.ListIndex(), -1);
    EXPECT_FALSE(hours.Enabled());
    // The third segment has its hour; the program's own setting of it counts as an edit.
    segments.setListIndex(2);
    EXPECT_TRUE(hours.Enabled());
    EXPECT_EQ(hours.ListIndex(), 7);
    hours.setListIndex(9);
    testui::press(f, kButtonOK);
  });
  window->ShowTheForm(28, 1);
  EXPECT_TRUE(seen);
  EXPECT_EQ(fileValue(112, 1, 12), QStringLiteral("2"));
  EXPECT_EQ(fileValue(124, 3, 8), QStringLiteral("9"));
  EXPECT_EQ(fileValue(124, 1, 8), QStringLiteral("5"));
  EXPECT_EQ(messages->texts().filter(QStringLiteral("Error")), QStringList());
}

}  // namespace
