// The plate change of the mid series and of the single-box series against
// the simulated meter runs: the inputs frozen by their off-scan bit and put
// back as they were (one point named twice, undefined inputs, an input off
// scan already), a write refused midway, another run chosen while frozen, a
// read-only user, a file view, a turbine run and the diameter check.
#include "calibration_fixture.h"

#include "common/layout_check.h"
#include "common/press.h"
#include "forms/calibration/frm_plate_change_small.h"
#include "shell/form_screen.h"
#include <QRadioButton>
#include "sim_refusals.h"

using namespace formstest;

namespace {

QByteArray tlp(int type, int logical, int parameter) {
  QByteArray b;
  b.append(static_cast<char>(type)).append(static_cast<char>(logical)).append(static_cast<char>(parameter));
  return b;
}

class SmallPlateChangeTest : public CalibrationFormsTest {
 protected:
  void SetUp() override {
    CalibrationFormsTest::SetUp();
    registerSmallPlateChangeForms(window->registry());
  }
  QString said() const { return messages->texts().join(QStringLiteral(" | ")); }

  template <class F>
  F* openRun(int slot, qint16 run, bool readOnly = false) {
    auto* screen = dynamic_cast<FormScreen<F>*>(window->registry().form(slot));
    if (!screen) return nullptr;
    screen->setParentView(view);
    screen->setReadOnly(readOnly);
    screen->ShowTheForm(run, 0);
    F* f = screen->openForm();
    if (!f || !f->isVisible()) return nullptr;
    forms.emplace_back(f);
    sim->clearRequests();
    messages->clear();
    return f;
  }
  // The scan rows written since the requests were last cleared, as "type.point.parameter=value".
  QStringList scanRowsWritten() const {
    QStringList out;
    for (const WrittenRow& r : writtenParameterRows())
      if (r.parameter == 15 || (r.pointType == 40 && r.parameter == 3))
        out << QStringLiteral("%1.%2.%3=%4").arg(r.pointType).arg(r.point).arg(r.parameter).arg(static_cast<quint8>(r.bytes.at(0)));
    return out;
  }
};

// Run 1 of the persona: inputs 2 to 4 on analog inputs 1 to 3 (device points
// 7 to 9), the third off scan already.
TEST_F(SmallPlateChangeTest, TheFreezeTakesEachPointOnceAndEveryWayOutPutsItBack) {
  struct Case {
    const char* name;
    std::vector<std::pair<int, QByteArray>> inputs;  // meter parameter and TLP set before the form opens
    QStringList frozen;
    int way;  // the button that ends the freeze
    QStringList restored;
  };
  const Case cases[] = {
      {"bit 7 set on the third", {}, {"3.7.15=128", "3.8.15=128"}, kButtonCancel, {"3.7.15=0", "3.8.15=0"}},
      {"one point twice", {{49, tlp(3, 6, 14)}}, {"3.7.15=128"}, kButtonOK, {"3.7.15=0"}},
      {"undefined inputs", {{48, tlp(0, 0, 0)}, {49, tlp(0, 0, 0)}, {50, tlp(0, 0, 0)}}, {}, kButtonCancel, {}},
      // Apply writes the new orifice and keeps the form, unfrozen as it opened.
      {"a new orifice applied", {}, {"3.7.15=128", "3.8.15=128"}, kButtonApply, {"3.7.15=0", "3.8.15=0"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    connectPersona(QStringLiteral("values-523-metric"), QString());
    for (const auto& [parameter, bytes] : c.inputs) setValue(46, 1, static_cast<qint16>(parameter), bytes);
    auto* f = openRun<frmPlateChange_520>(81, 1);
    ASSERT_TRUE(f) << said().toStdString();
    ui::FormRef<frmPlateChange_520> ref(f);
    testui::press(*f, SmallPlateChange::kFreeze);
    EXPECT_TRUE(f->inputsFrozen()) << said().toStdString();
    EXPECT_EQ(scanRowsWritten(), c.frozen);
    EXPECT_TRUE(f->TextBox(SmallPlateChange::kOrifice).Visible());
    const QString unit = f->control<ui::Label>(controlarray::kLabel, 5).Caption();
    if (c.way == kButtonApply) f->TextBox(SmallPlateChange::kOrifice).setText(QStringLiteral("2"));
    sim->clearRequests();
    testui::press(*f, c.way);
    EXPECT_EQ(scanRowsWritten(), c.restored);
    EXPECT_EQ(said(), QString());
    if (c.way != kButtonApply) {
      EXPECT_FALSE(ref);
      continue;
    }
    ASSERT_TRUE(ref);
    EXPECT_FALSE(f->inputsFrozen());
    EXPECT_FALSE(f->TextBox(6).Visible()) << "the input values of the freeze stay shown";
    EXPECT_FALSE(f->TextBox(SmallPlateChange::kOrifice).Visible());
    const auto& freeze = f->control<ui::CommandButton>(controlarray::kCommandButton, SmallPlateChange::kFreeze);
    EXPECT_TRUE(freeze.Visible() && freeze.Enabled());
    auto& no = f->control<ui::OptionButton>(controlarray::kOptionButton, SmallPlateChange::kNo);
    EXPECT_TRUE(f->control<ui::OptionButton>(controlarray::kOptionButton, SmallPlateChange::kYes).Enabled());
    ASSERT_TRUE(no.Enabled());
    no.radioButton()->click();
    EXPECT_EQ(f->TextBox(SmallPlateChange::kOrifice).Text().toDouble(), 2.0);
    for (int l : {3, 5}) {
      EXPECT_TRUE(f->control<ui::Label>(controlarray::kLabel, l).Visible()) << l;
      EXPECT_EQ(f->control<ui::Label>(controlarray::kLabel, l).Caption(), unit) << l;
    }
    EXPECT_FALSE(unit.isEmpty());
    f->Unload();
  }
}

TEST_F(SmallPlateChangeTest, AWriteRefusedMidwayFreezesNothingAndSaysSo) {
  connectPersona(QStringLiteral("values-523-metric"), QString());
  auto* f = openRun<frmPlateChange_520>(81, 1);
  ASSERT_TRUE(f);
  // The device stores the first row, then refuses the write.
  sim->setFaultChooser(kivsim::refuseListWritesAfterFirstRow(*store, 3, 15));
  testui::press(*f, SmallPlateChange::kFreeze);
  sim->setFaultChooser(nullptr);
  EXPECT_FALSE(f->inputsFrozen());
  EXPECT_TRUE(said().contains(QStringLiteral("Freeze meter input points - FAILED."))) << said().toStdString();
  // What the refused write carried out is put back at once.
  EXPECT_EQ(value(3, 7, 15), QByteArray(1, '\0'));
  EXPECT_EQ(value(3, 8, 15), QByteArray(1, '\0'));
}

TEST_F(SmallPlateChangeTest, AnotherRunChosenWhileFrozenPutsTheInputsBackFirst) {
  connectPersona(QStringLiteral("values-523-metric"), QString());
  auto* f = openRun<frmPlateChange_520>(81, 1);
  ASSERT_TRUE(f);
  testui::press(*f, SmallPlateChange::kFreeze);
  ASSERT_TRUE(f->inputsFrozen());
  sim->clearRequests();
  f->control<ui::ComboBox>(controlarray::kComboBox, 0).setListIndex(1);
  EXPECT_EQ(scanRowsWritten(), (QStringList{"3.7.15=0", "3.8.15=0"}));
  EXPECT_FALSE(f->inputsFrozen());
  // Run 2 is a turbine meter: nothing to freeze there.
  EXPECT_FALSE(f->control<ui::CommandButton>(controlarray::kCommandButton, SmallPlateChange::kFreeze).Enabled());
  EXPECT_FALSE(f->control<ui::OptionButton>(controlarray::kOptionButton, SmallPlateChange::kYes).Enabled());
}

TEST_F(SmallPlateChangeTest, AReadOnlyUserFreezesNothing) {
  connectPersona(QStringLiteral("values-452-1.10"), QString());
  auto* f = openRun<frmPlateChange_452>(18, 1, true);
  ASSERT_TRUE(f) << said().toStdString();
  testui::press(*f, SmallPlateChange::kFreeze);
  EXPECT_FALSE(f->inputsFrozen());
  // The button is shut for the read-only user; the press does nothing.
  EXPECT_FALSE(f->control<ui::CommandButton>(controlarray::kCommandButton, SmallPlateChange::kFreeze).Enabled());
  EXPECT_TRUE(writtenParameterRows().isEmpty());
}

TEST_F(SmallPlateChangeTest, AnOrificeNotBelowThePipeIsRefused) {
  connectPersona(QStringLiteral("values-452-1.10"), QString());
  auto* f = openRun<frmPlateChange_452>(18, 1);
  ASSERT_TRUE(f) << said().toStdString();
  f->control<ui::OptionButton>(controlarray::kOptionButton, SmallPlateChange::kNo).radioButton()->click();
  ui::TextBox& orifice = f->TextBox(SmallPlateChange::kOrifice);
  ASSERT_TRUE(orifice.Visible());
  orifice.setText(QStringLiteral("9"));
  testui::press(*f, kButtonApply);
  EXPECT_TRUE(said().contains(QStringLiteral("Orifice Diameter must be less than Pipe Size."))) << said().toStdString();
  EXPECT_TRUE(writtenParameterRows().isEmpty());
}

// The first input of run 1 on a multivariable sensor: its poll mode is
// frozen as 2 unless the sensor is off, and goes back to the value it had.
TEST_F(SmallPlateChangeTest, ASensorInputIsFrozenByItsPollModeAndGetsItBack) {
  struct Case {
    int pollMode;
    QStringList frozen, restored;
  };
  const Case cases[] = {
      {0, {"3.7.15=128", "3.8.15=128"}, {"3.7.15=0", "3.8.15=0"}},
      {1, {"40.1.3=2", "3.7.15=128", "3.8.15=128"}, {"40.1.3=1", "3.7.15=0", "3.8.15=0"}},
      {2, {"40.1.3=2", "3.7.15=128", "3.8.15=128"}, {"40.1.3=2", "3.7.15=0", "3.8.15=0"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pollMode);
    connectPersona(QStringLiteral("plate-523-mvs"), QString());
    setValue(40, 1, 3, QByteArray(1, static_cast<char>(c.pollMode)));
    auto* f = openRun<frmPlateChange_520>(81, 1);
    ASSERT_TRUE(f) << said().toStdString();
    testui::press(*f, SmallPlateChange::kFreeze);
    EXPECT_TRUE(f->inputsFrozen()) << said().toStdString();
    EXPECT_EQ(scanRowsWritten(), c.frozen);
    sim->clearRequests();
    testui::press(*f, kButtonCancel);
    EXPECT_EQ(scanRowsWritten(), c.restored);
    EXPECT_EQ(value(40, 1, 3), QByteArray(1, static_cast<char>(c.pollMode)));
    EXPECT_EQ(said(), QString());
  }
}

// A restore the device refuses when another run is chosen keeps the states
// and says which inputs stay frozen; a Freeze then tries them again first
// and freezes nothing over them; Cancel puts them back once the device takes it.
TEST_F(SmallPlateChangeTest, AFailedRestoreOnARunChangeKeepsTheStatesForTheNextWayOut) {
  connectPersona(QStringLiteral("values-523-metric"), QString());
  auto* f = openRun<frmPlateChange_520>(81, 1);
  ASSERT_TRUE(f);
  ui::FormRef<frmPlateChange_520> ref(f);
  testui::press(*f, SmallPlateChange::kFreeze);
  ASSERT_TRUE(f->inputsFrozen());
  const std::vector<InputPointRecord> held = f->inputs();
  sim->setFaultChooser(kivsim::refuseParameterWrites(3, 15));
  f->control<ui::ComboBox>(controlarray::kComboBox, 0).setListIndex(1);
  EXPECT_TRUE(said().contains(QStringLiteral("Restore scan status of input points - FAILED."))) << said().toStdString();
  EXPECT_TRUE(said().contains(QStringLiteral("These input points stay frozen:"))) << said().toStdString();
  EXPECT_TRUE(f->inputsFrozen());
  // Back on run 1 (the restore fails again) a new Freeze would read the frozen states as the originals.
  messages->clear();
  f->control<ui::ComboBox>(controlarray::kComboBox, 0).setListIndex(0);
  sim->clearRequests();
  testui::press(*f, SmallPlateChange::kFreeze);
  EXPECT_TRUE(said().contains(QStringLiteral("Freeze meter input points - FAILED."))) << said().toStdString();
  EXPECT_TRUE(requestsOf(180).empty()) << "no status read over the frozen states";
  ASSERT_EQ(f->inputs().size(), held.size());
  for (size_t i = 0; i < held.size(); ++i) {
    EXPECT_EQ(f->inputs()[i].ScanStatus, held[i].ScanStatus) << i;
    EXPECT_EQ(f->inputs()[i].InManual, held[i].InManual) << i;
  }
  EXPECT_EQ(value(3, 7, 15), QByteArray(1, '\x80'));
  sim->setFaultChooser(nullptr);
  sim->clearRequests();
  testui::press(*f, kButtonCancel);
  EXPECT_EQ(scanRowsWritten(), (QStringList{"3.7.15=0", "3.8.15=0"}));
  EXPECT_FALSE(ref);
}

// A freeze refused midway whose undo the device refuses too says which
// inputs may stay frozen and keeps them for the ways out.
TEST_F(SmallPlateChangeTest, AFreezeWhoseUndoFailsNamesTheInputsLeftFrozen) {
  connectPersona(QStringLiteral("values-523-metric"), QString());
  auto* f = openRun<frmPlateChange_520>(81, 1);
  ASSERT_TRUE(f);
  ui::FormRef<frmPlateChange_520> ref(f);
  const QString second = f->TextBox(3).Text();
  const QString third = f->TextBox(4).Text();
  auto firstRow = kivsim::refuseListWritesAfterFirstRow(*store, 3, 15);
  auto rest = kivsim::refuseParameterWrites(3, 15);
  sim->setFaultChooser([firstRow, rest](std::uint8_t opcode, const QByteArray& data) {
    if (auto fault = firstRow(opcode, data)) return fault;
    return rest(opcode, data);
  });
  testui::press(*f, SmallPlateChange::kFreeze);
  sim->setFaultChooser(nullptr);
  EXPECT_TRUE(said().contains(QStringLiteral("Freeze meter input points - FAILED."))) << said().toStdString();
  EXPECT_TRUE(said().contains(QStringLiteral("These input points could not be put back and may still be frozen:\r\n%1\r\n%2")
                                  .arg(second, third)))
      << said().toStdString();
  EXPECT_EQ(value(3, 7, 15), QByteArray(1, '\x80'));
  sim->clearRequests();
  testui::press(*f, kButtonCancel);
  EXPECT_EQ(scanRowsWritten(), (QStringList{"3.7.15=0", "3.8.15=0"}));
  EXPECT_EQ(value(3, 7, 15), QByteArray(1, '\0'));
  EXPECT_FALSE(ref);
}

// The close box while a restore fails: the person is asked to try again
// before the form goes, and the retry puts the inputs back.
TEST_F(SmallPlateChangeTest, AFailedRestoreAtCloseIsOfferedAgain) {
  connectPersona(QStringLiteral("values-523-metric"), QString());
  auto* f = openRun<frmPlateChange_520>(81, 1);
  ASSERT_TRUE(f);
  ui::FormRef<frmPlateChange_520> ref(f);
  testui::press(*f, SmallPlateChange::kFreeze);
  ASSERT_TRUE(f->inputsFrozen());
  sim->setFaultChooser(kivsim::refuseParameterWrites(3, 15));
  sim->clearRequests();
  // The device takes the writes again while the failure is shown.
  messages->step = [this] { sim->setFaultChooser(nullptr); };
  messages->queueAnswer(ui::Answer::OK);
  messages->queueAnswer(ui::Answer::Yes);
  f->close();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(said().contains(QStringLiteral("Restore scan status of input points - FAILED."))) << said().toStdString();
  EXPECT_TRUE(said().contains(QStringLiteral("Try to put them back again?"))) << said().toStdString();
  EXPECT_EQ(value(3, 7, 15), QByteArray(1, '\0'));
  EXPECT_EQ(value(3, 8, 15), QByteArray(1, '\0'));
  EXPECT_FALSE(ref);
}

// The window keeps its size through a run change, a freeze and the choice
// of how the plate is changed; the diameters are captioned in the system's units.
TEST_F(SmallPlateChangeTest, TheWindowKeepsItsSizeAndCaptionsTheSystemUnits) {
  struct Case {
    const char* persona;
    const char* units;
  };
  const Case cases[] = {{"values-523-metric", "Inches"}, {"plate-523-metric", "mm"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.persona);
    connectPersona(QString::fromLatin1(c.persona), QString());
    auto* f = openRun<frmPlateChange_520>(81, 1);
    ASSERT_TRUE(f) << said().toStdString();
    QCoreApplication::processEvents();
    const QSize first = f->size();
    EXPECT_EQ(f->control<ui::Label>(controlarray::kLabel, 5).Caption(), QString::fromLatin1(c.units));
    f->control<ui::ComboBox>(controlarray::kComboBox, 0).setListIndex(1);
    QCoreApplication::processEvents();
    EXPECT_EQ(f->size(), first);
    f->control<ui::ComboBox>(controlarray::kComboBox, 0).setListIndex(0);
    QCoreApplication::processEvents();
    EXPECT_EQ(f->size(), first);
    f->control<ui::OptionButton>(controlarray::kOptionButton, SmallPlateChange::kNo).radioButton()->click();
    QCoreApplication::processEvents();
    EXPECT_EQ(f->size(), first);
    f->control<ui::OptionButton>(controlarray::kOptionButton, SmallPlateChange::kYes).radioButton()->click();
    testui::press(*f, SmallPlateChange::kFreeze);
    QCoreApplication::processEvents();
    EXPECT_TRUE(f->inputsFrozen()) << said().toStdString();
    EXPECT_EQ(f->size(), first);
    testui::press(*f, kButtonCancel);
  }
}

// The frozen layout with the inputs' values and the diameters, for review.
TEST_F(SmallPlateChangeTest, TheFrozenLayoutIsDrawnToAPicture) {
  QList<QPixmap> pages;
  connectPersona(QStringLiteral("values-523-metric"), QString());
  auto* mid = openRun<frmPlateChange_520>(81, 1);
  ASSERT_TRUE(mid) << said().toStdString();
  testui::press(*mid, SmallPlateChange::kFreeze);
  ASSERT_TRUE(mid->inputsFrozen()) << said().toStdString();
  QCoreApplication::processEvents();
  pages << testui::checkedGrab(*mid);
  testui::press(*mid, kButtonCancel);
  connectPersona(QStringLiteral("values-452-1.10"), QString());
  auto* single = openRun<frmPlateChange_452>(18, 1);
  ASSERT_TRUE(single) << said().toStdString();
  testui::press(*single, SmallPlateChange::kFreeze);
  QCoreApplication::processEvents();
  pages << testui::checkedGrab(*single);
  testui::press(*single, kButtonCancel);
  for (const QPixmap& p : pages) EXPECT_GT(p.height(), 100);
  savePagesSideBySide(pages, QStringLiteral("frmPlateChange_small_frozen.png"));
}

// A configuration file's inputs are nothing the form can freeze.
TEST_F(SmallPlateChangeTest, AFreezeOnAFileViewIsRefusedWithAMessage) {
  cfgtest::ConfigFileBuilder b = cfgtest::olderSeriesFile(4, QStringLiteral("W40001X    Ver2.41"));
  b.value(46, 1, 0, QStringLiteral("Run 1"));
  b.value(46, 1, 48, QStringLiteral("3, 6, 14"));
  file = cfgtest::openFileView(b.write(QDir(dir.path()).filePath(QStringLiteral("plate.960"))), true, true);
  ASSERT_TRUE(file.view) << said().toStdString();
  auto* screen = dynamic_cast<FormScreen<frmPlateChange_520>*>(window->registry().form(81));
  ASSERT_TRUE(screen);
  screen->setParentView(file.view);
  screen->ShowTheForm(1, 0);
  frmPlateChange_520* f = screen->openForm();
  ASSERT_TRUE(f && f->isVisible()) << said().toStdString();
  forms.emplace_back(f);
  messages->clear();
  testui::press(*f, SmallPlateChange::kFreeze);
  EXPECT_FALSE(f->inputsFrozen());
  EXPECT_TRUE(said().contains(QStringLiteral("The input points of a configuration file cannot be frozen: connect to the device.")))
      << said().toStdString();
}

// A sensor of point type 40 is frozen as 2 unless it is off and goes back to the value it had.
TEST(SmallPlateChangeRules, ASensorGoesBackToTheValueItHad) {
  InputFreeze freeze({{40, 3, ScanRule::Style::SensorKept}});
  for (qint32 before : {1, 2}) {
    std::vector<InputPointRecord> inputs(1);
    inputs[0].Defined = true;
    inputs[0].PointType = 40;
    inputs[0].ScanStatus = before;
    const ParameterList frozen = freeze.manualRows(inputs);
    ASSERT_EQ(frozen.size(), 1u);
    EXPECT_EQ(wholeNumberOf(frozen[0].value), 2);
    const ParameterList back = freeze.restoreRows(inputs, [](const QString&) { return false; });
    ASSERT_EQ(back.size(), 1u);
    EXPECT_EQ(wholeNumberOf(back[0].value), before);
  }
}

}  // namespace
