// The sampler/odorizer and the MVS calibration values on a ".960"
// configuration file, opened by the main window's dispatcher by their
// screen functions as the menus open them: the sampler writes an edit into
// the file with OK; the calibration values show the file's sensor and
// refuse a factory-default reset, which only a device online can carry out.
#include "dispatched_forms_fixture.h"

#include "common/config_file_builder.h"
#include "forms/calibration/frm_mvs_calibration_960.h"
#include "forms/points/frm_sampler_odorizer_960.h"
#include "common/press.h"

namespace {

using formstest::DispatchedFormsTest;
using formstest::zeros;

// Screen functions of Configure > Control > Sampler/Odorizer and Utilities > MVS Calibration Values.
constexpr qint16 kSamplers = 36;
constexpr qint16 kMvsCalibration = 15;

class SamplerMvsFile : public DispatchedFormsTest {
 protected:
  void SetUp() override {
    DispatchedFormsTest::SetUp();
    formstest::readPointTagsFromTheView();
  }

  // A Kiv960 file of protocol 3.20 with two samplers and one sensor.
  std::shared_ptr<clsView> openFile() {
    cfgtest::ConfigFileBuilder b = cfgtest::flagshipFile(6);
    b.configByte(cfgtest::flagshipCountIndex(111), 2).configByte(cfgtest::flagshipCountIndex(108), 1);
    std::vector<std::uint8_t> places(240, 0);
    places[8] = 108;
    b.position(places);
    for (int p = 1; p <= 2; ++p) {
      std::vector<QString> so = zeros(7);
      so[3] = QStringLiteral("2");
      so[5] = QStringLiteral("1.5");
      b.point(111, p, so);
    }
    std::vector<QString> mvs = zeros(69);
    mvs[0] = QStringLiteral("FILE MVS");
    mvs[13] = QStringLiteral("12.5");
    b.point(108, 1, mvs);
    file = cfgtest::openFileView(b.write(path(QStringLiteral("samplers.960"))), true);
    return file.view;
  }
};

TEST_F(SamplerMvsFile, TheSamplerWritesItsEditsIntoTheFileWithOk) {
  ASSERT_TRUE(openFile());
  bool seen = false;
  whenShown(kSlotSamplerOdorizer960, [&](PointForm& form) {
    seen = true;
    auto& f = dynamic_cast<frmSamplerOdorizer_960&>(form);
    ui::ComboBox& basis = f.ComboBox(frmSamplerOdorizer_960::kTimeBasisList);
    EXPECT_EQ(basis.List(basis.ListIndex()), QStringLiteral("Per Hour"));
    EXPECT_FALSE(f.mDataChanged);
    basis.setListIndex(0);
    f.TextBox(frmSamplerOdorizer_960::kDurationBox).setText(QStringLiteral("4.5"));
    messages->queueAnswer(ui::Answer::Yes);
    testui::press(f, kButtonOK);
  });
  window->ShowTheForm(kSamplers, 2);
  EXPECT_TRUE(seen);
  EXPECT_FALSE(openForm(kSlotSamplerOdorizer960));
  EXPECT_EQ(fileValue(111, 2, 3), QStringLiteral("0"));
  EXPECT_EQ(fileValue(111, 2, 5).toDouble(), 4.5);
  EXPECT_EQ(fileValue(111, 1, 5).toDouble(), 1.5);
  EXPECT_EQ(messages->texts().filter(QStringLiteral("Error")), QStringList());
}

TEST_F(SamplerMvsFile, TheCalibrationValuesShowTheFilesSensorAndRefuseAReset) {
  ASSERT_TRUE(openFile());
  bool seen = false;
  whenShown(kSlotMvsCalibration960, [&](PointForm& form) {
    seen = true;
    auto& f = dynamic_cast<frmMVSCalibration_960&>(form);
    EXPECT_EQ(f.tagBox().Text(), QStringLiteral("FILE MVS"));
    EXPECT_EQ(f.TextBox(4).Text(), QStringLiteral("12.5"));
    EXPECT_FALSE(f.cmdButton(frmMVSCalibration_960::kFactoryDefaults).Enabled());
    // Refused by the operation itself, whatever the button shows.
    f.cmdButton(frmMVSCalibration_960::kFactoryDefaults).setEnabled(true);
    testui::press(f, frmMVSCalibration_960::kFactoryDefaults);
    ASSERT_TRUE(f.lastReset());
    EXPECT_EQ(*f.lastReset(), MvsFactoryDefaults::Outcome::Refused);
    testui::press(f, kButtonOK);
  });
  window->ShowTheForm(kMvsCalibration, 1);
  EXPECT_TRUE(seen);
  EXPECT_EQ(fileValue(108, 1, 2), QStringLiteral("0"));
  EXPECT_EQ(fileValue(108, 1, 60), QStringLiteral("0"));
  EXPECT_EQ(messages->texts(), QStringList());
}

}  // namespace
