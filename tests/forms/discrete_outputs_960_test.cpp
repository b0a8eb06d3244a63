// The discrete output screens of the 960 family against the simulator's
// output personas: the Output frame by device type and firmware, the DOUT
// type of the mode values read, the write that clears the old mode before
// a change into or out of "Momentary" (and a refusal of it), auto scan with
// a Stop Scan and a close during a tick's read, a close refused while busy,
// the point list's clicks during a slow read, and a read-only user.
#include "forms_fixture.h"
#include "common/bound_control.h"

#include "app/timer.h"
#include "forms/points/frm_discrete_output_960.h"
#include "forms/points/point_forms.h"
#include "runtime/version_text.h"
#include "sim_personas.h"
#include "common/press.h"

using namespace formstest;

namespace {

using Variant = frmDiscreteOutput_960::Variant;

constexpr int kPhysical = 102;
constexpr int kVirtual = 82;

class DiscreteOutputs960 : public FormsTest {
 protected:
  // The screen of the registry's slot on a point, as the dispatcher opens it; null when it did not open.
  frmDiscreteOutput_960* openScreen(int slot, qint16 point = 1, bool readOnly = false) {
    for (const PointFormEntry& e : pointFormEntries()) {
      if (e.slot != slot) continue;
      auto* f = dynamic_cast<frmDiscreteOutput_960*>(e.make());
      if (!f) return nullptr;
      f->mParentView = view;
      f->mReadOnly = readOnly;
      forms.emplace_back(f);
      ui::FormRef<frmDiscreteOutput_960> ref(f);
      f->ShowTheForm(point, 0);
      if (!ref || !f->isVisible()) return nullptr;
      sim->clearRequests();
      messages->clear();
      return f;
    }
    return nullptr;
  }
  frmDiscreteOutput_960* openOutputs(Variant v, qint16 point = 1, bool readOnly = false) {
    return openScreen(v == Variant::Physical ? kSlotDiscreteOutput960 : kSlotDiscreteOutputVirtual, point, readOnly);
  }
  static int pointTypeOf(Variant v) { return v == Variant::Physical ? kPhysical : kVirtual; }

  // The DOUT type option selected, -1 for none.
  static int doutShown(frmDiscreteOutput_960& f) {
    for (int o : {frmDiscreteOutput_960::kLatched, frmDiscreteOutput_960::kTdo, frmDiscreteOutput_960::kMomentary,
                  frmDiscreteOutput_960::kTdoToggle, frmDiscreteOutput_960::kToggle})
      if (f.OptionButton(o).Value()) return o;
    return -1;
  }

  // The rows of each write request, in order: point type, point, parameter, value.
  std::vector<QList<WrittenRow>> writeRequests() const {
    std::vector<QList<WrittenRow>> out;
    QList<WrittenRow> all = writtenParameterRows();
    // One request at a time, by re-reading each frame's rows.
    qsizetype at = 0;
    for (const QByteArray& frame : requestsOf(181)) {
      const int rows = frame.size() > 6 ? static_cast<std::uint8_t>(frame[6]) : 0;
      out.push_back(all.mid(at, rows));
      at += rows;
    }
    return out;
  }
};

// --- the Output frame ------------------------------------------------------------

struct GateCase {
  const char* persona;
  Variant variant;
  int parameter;  // the parameter of the Output frame; 0 hidden
};

TEST_F(DiscreteOutputs960, TheOutputFrameFollowsTheFirmwareAndBindsItsParameter) {
  const GateCase cases[] = {
      {"outputs-960-3.00", Variant::Physical, 0},     {"outputs-960-3.01", Variant::Physical, 26},
      {"outputs-pv4400-1.12", Variant::Physical, 0},  {"outputs-pv4400-1.13", Variant::Physical, 25},
      {"outputs-960l", Variant::Physical, 25},        {"outputs-960-3.00", Variant::Virtual, 26},
      {"outputs-pv4400-1.12", Variant::Virtual, 26},  {"outputs-960l", Variant::Virtual, 26},
  };
  for (const GateCase& c : cases) {
    SCOPED_TRACE(std::string(c.persona) + (c.variant == Variant::Virtual ? " virtual" : ""));
    connectPersona(QString::fromLatin1(c.persona), QString());
    // Point 3 is inverted where the device keeps the output's sense.
    auto* f = openOutputs(c.variant, 3);
    ASSERT_TRUE(f) << messages->texts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(f->Caption(), c.variant == Variant::Physical ? QStringLiteral("Discrete Output")
                                                           : QStringLiteral("Virtual Discrete Output"));
    EXPECT_EQ(f->Frame(frmDiscreteOutput_960::kOutputFrame).Visible(), c.parameter != 0);
    if (c.parameter == 0) continue;
    const int t = pointTypeOf(c.variant);
    EXPECT_TRUE(testui::bindsTo(*f, f->OptionButton(frmDiscreteOutput_960::kOutputInverted), ControlBinding::bits(t, c.parameter, 1, 1)));
    EXPECT_TRUE(f->OptionButton(frmDiscreteOutput_960::kOutputInverted).Value());
    f->OptionButton(frmDiscreteOutput_960::kOutputNormal).setValue(true);
    testui::press(*f, kButtonApply);
    EXPECT_EQ(value(t, 3, c.parameter), intBytes(0, 1));
    EXPECT_TRUE(f->OptionButton(frmDiscreteOutput_960::kOutputNormal).Value());
  }
}

TEST_F(DiscreteOutputs960, ATwoDigitMajorVersionIsBelowTheOutputFramesFirmware) {
  // Versions compare as texts: "10.00" is below "3.01".
  EXPECT_FALSE(rt::versionAtLeast(QStringLiteral("10.00"), QStringLiteral("3.01")));
  EXPECT_EQ(frmDiscreteOutput_960::outputParameter(Variant::Physical, 6, QStringLiteral("10.00")), 0);
  EXPECT_EQ(frmDiscreteOutput_960::outputParameter(Variant::Physical, 10, QStringLiteral("3.50")), 0);
}

TEST_F(DiscreteOutputs960, ThePhysicalOutputsShowTheirPlaceAndTheVirtualOnesNone) {
  connectPersona(QStringLiteral("outputs-960-3.01"), QString());
  auto* f = openOutputs(Variant::Physical, 2);
  ASSERT_TRUE(f);
  EXPECT_FALSE(f->Label(2).Caption().trimmed().isEmpty());
  EXPECT_EQ(f->TextBox(14).Text().trimmed(), QStringLiteral("192"));
  EXPECT_EQ(f->TextBox(2).Text(), QStringLiteral("Point Fail, Scanning Disabled"));
  EXPECT_EQ(f->ComboBox(0).Text(), QStringLiteral("2 - Pump 2"));
  auto* v = openOutputs(Variant::Virtual, 2);
  ASSERT_TRUE(v);
  EXPECT_EQ(v->Label(2).Caption(), QString());
  EXPECT_EQ(v->TextBox(2).Text(), QStringLiteral("Point Fail, Scanning Disabled"));
  EXPECT_EQ(v->Frame(frmDiscreteOutput_960::kOutputFrame).Visible(), true);
}

// --- the DOUT type -------------------------------------------------------------------

struct ReadCase {
  int point;
  int option;         // -1: none
  bool timeOnLocked;
  const char* modes;  // MOM, TOG, TDO as the boxes hold them
};

TEST_F(DiscreteOutputs960, TheDoutTypeFollowsTheModeValuesRead) {
  const ReadCase cases[] = {
      {1, frmDiscreteOutput_960::kLatched, true, "0 0 0"},
      {2, frmDiscreteOutput_960::kTdoToggle, true, "0 1 1"},
      {3, frmDiscreteOutput_960::kMomentary, false, "1 0 0"},
      // Values no type stands for: none chosen, the values as read.
      {4, -1, true, "1 1 0"},
  };
  connectPersona(QStringLiteral("outputs-960-3.01"), QString());
  for (Variant variant : {Variant::Physical, Variant::Virtual}) {
    auto* f = openOutputs(variant, 1);
    ASSERT_TRUE(f);
    for (const ReadCase& c : cases) {
      SCOPED_TRACE(c.point);
      f->ComboBox(0).setListIndex(c.point - 1);
      EXPECT_EQ(doutShown(*f), c.option);
      EXPECT_EQ(f->TextBox(frmDiscreteOutput_960::kTimeOnBox).Locked(), c.timeOnLocked);
      EXPECT_EQ(QStringLiteral("%1 %2 %3")
                    .arg(f->TextBox(frmDiscreteOutput_960::kMomBox).Text().trimmed(),
                         f->TextBox(frmDiscreteOutput_960::kTogBox).Text().trimmed(),
                         f->TextBox(frmDiscreteOutput_960::kTdoBox).Text().trimmed()),
                QString::fromLatin1(c.modes));
      EXPECT_FALSE(f->mDataChanged);
      EXPECT_FALSE(f->cmdButton(kButtonApply).Enabled());
    }
    // Saving a point read with no type writes no mode values.
    sim->clearRequests();
    f->TextBox(3).setText(QStringLiteral("5"));
    testui::press(*f, kButtonApply);
    for (const WrittenRow& r : writtenParameterRows())
      EXPECT_TRUE(r.parameter != 10 && r.parameter != 12 && r.parameter != 13) << r.parameter;
    f->Unload();
  }
}

struct ChangeCase {
  int point;                 // the point read (its type)
  std::vector<int> choices;  // options chosen in turn before Apply
  std::vector<int> cleared;  // the parameters written as 0 in the first request
};

TEST_F(DiscreteOutputs960, AChangeIntoOrOutOfMomentaryFirstClearsTheOldMode) {
  using F = frmDiscreteOutput_960;
  const ChangeCase cases[] = {
      {2, {F::kMomentary}, {13, 12}},   // TDO Toggle to Momentary
      {3, {F::kTdo}, {10}},             // Momentary to TDO
      {3, {F::kToggle}, {10}},          // Momentary to Toggle
      {3, {F::kTdoToggle}, {10}},       // Momentary to TDO Toggle
      {1, {F::kMomentary}, {}},         // Latched to Momentary: nothing of an old mode
      {2, {F::kToggle}, {}},            // TDO Toggle to Toggle
      {2, {F::kLatched, F::kTdoToggle}, {}},  // away and back
  };
  connectPersona(QStringLiteral("outputs-960-3.01"), QString());
  for (Variant variant : {Variant::Physical, Variant::Virtual}) {
    const int t = pointTypeOf(variant);
    for (const ChangeCase& c : cases) {
      SCOPED_TRACE(std::to_string(t) + " point " + std::to_string(c.point) + " to " + std::to_string(c.choices.back()));
      // The persona's modes again for every case.
      connectPersona(QStringLiteral("outputs-960-3.01"), QString());
      auto* f = openOutputs(variant, static_cast<qint16>(c.point));
      ASSERT_TRUE(f);
      for (int o : c.choices) f->OptionButton(o).setValue(true);
      EXPECT_TRUE(f->cmdButton(kButtonApply).Enabled());
      testui::press(*f, kButtonApply);
      const std::vector<QList<WrittenRow>> requests = writeRequests();
      if (c.cleared.empty()) {
        // At most the save itself (none when the modes came back to those read).
        EXPECT_LE(requests.size(), 1u);
      } else {
        ASSERT_EQ(requests.size(), 2u);
        ASSERT_EQ(requests[0].size(), static_cast<qsizetype>(c.cleared.size()));
        for (size_t i = 0; i < c.cleared.size(); ++i) {
          EXPECT_EQ(requests[0][static_cast<qsizetype>(i)].pointType, t);
          EXPECT_EQ(requests[0][static_cast<qsizetype>(i)].point, c.point);
          EXPECT_EQ(requests[0][static_cast<qsizetype>(i)].parameter, c.cleared[i]);
          EXPECT_EQ(requests[0][static_cast<qsizetype>(i)].bytes, intBytes(0, 1));
        }
      }
      // The new type is what the device holds now, and what the screen read back.
      EXPECT_EQ(doutShown(*f), c.choices.back());
      EXPECT_FALSE(f->mDataChanged);
    }
  }
}

TEST_F(DiscreteOutputs960, ARefusedClearingOfTheOldModeStopsTheSaveAndKeepsTheEdits) {
  connectPersona(QStringLiteral("outputs-960-3.01"), QString());
  auto* f = openOutputs(Variant::Physical, 2);
  ASSERT_TRUE(f);
  f->OptionButton(frmDiscreteOutput_960::kMomentary).setValue(true);
  sim->injectFault({kivsim::FaultKind::ErrorReply, 3});
  testui::press(*f, kButtonApply);
  EXPECT_TRUE(messages->texts().contains(QStringLiteral("Save DOUT Type - FAILED. The changes were not saved.")))
      << messages->texts().join(QLatin1Char('|')).toStdString();
  // Only the refused request went out; the device keeps its mode, the screen the edit.
  EXPECT_EQ(requestsOf(181).size(), 1);
  EXPECT_EQ(value(kPhysical, 2, 12), intBytes(1, 1));
  EXPECT_EQ(doutShown(*f), frmDiscreteOutput_960::kMomentary);
  EXPECT_TRUE(f->mDataChanged);
  EXPECT_TRUE(f->cmdButton(kButtonApply).Enabled());
  // The next Apply goes through.
  messages->clear();
  testui::press(*f, kButtonApply);
  EXPECT_EQ(value(kPhysical, 2, 10), intBytes(1, 1));
  EXPECT_EQ(value(kPhysical, 2, 12), intBytes(0, 1));
  EXPECT_EQ(value(kPhysical, 2, 13), intBytes(0, 1));
}

TEST_F(DiscreteOutputs960, CancelDropsTheEditsWithoutAQuestion) {
  connectPersona(QStringLiteral("outputs-pv4400-1.13"), QString());
  auto* f = openOutputs(Variant::Physical, 1);
  ASSERT_TRUE(f);
  ui::FormRef<frmDiscreteOutput_960> ref(f);
  f->OptionButton(frmDiscreteOutput_960::kToggle).setValue(true);
  testui::press(*f, kButtonCancel);
  EXPECT_FALSE(ref);
  EXPECT_TRUE(messages->texts().isEmpty());
  EXPECT_FALSE(wroteSomething());
}

// --- auto scan, closing and the point list -------------------------------------------------

TEST_F(DiscreteOutputs960, AutoScanStopsAndClosesOnlyAfterTheTickThatIsReading) {
  connectPersona(QStringLiteral("outputs-960l"), QString());
  auto* f = openOutputs(Variant::Virtual, 1);
  ASSERT_TRUE(f);
  ui::FormRef<frmDiscreteOutput_960> ref(f);
  testui::press(*f, PointForm::kButtonAutoScan);
  EXPECT_EQ(f->cmdButton(PointForm::kButtonAutoScan).Caption(), QStringLiteral("St&op Scan"));
  EXPECT_FALSE(f->ComboBox(0).Enabled());
  EXPECT_FALSE(f->TextBox(0).Enabled());
  EXPECT_FALSE(f->cmdButton(kButtonOK).Enabled());
  runFor(3500);
  EXPECT_GE(requestsOf(167).size(), 2);
  // Stop Scan during a tick's read: the scan stops at the next tick.
  sim->setReplyDelay(1500);
  bool pressed = false;
  bool stillScanning = false;
  app::singleShot(1300, [&] {
    if (ref && ref->mInScanTick) {
      testui::press(*ref, PointForm::kButtonAutoScan);
      pressed = true;
      stillScanning = ref->mScanMode == 1;
    }
  });
  runFor(6000);
  EXPECT_TRUE(pressed);
  EXPECT_TRUE(stillScanning);
  EXPECT_EQ(f->mScanMode, 0);
  EXPECT_EQ(f->cmdButton(PointForm::kButtonAutoScan).Caption(), QStringLiteral("Aut&o Scan"));
  EXPECT_TRUE(f->ComboBox(0).Enabled());
  EXPECT_FALSE(f->cmdButton(kButtonPaste).Enabled());
  EXPECT_FALSE(f->cmdButton(kButtonApply).Enabled());
  // A close during a tick's read is refused at first and done when the tick ends.
  testui::press(*f, PointForm::kButtonAutoScan);
  bool refused = false;
  app::singleShot(1300, [&] {
    if (ref && ref->mInScanTick) refused = !ref->Unload() && ref;
  });
  runFor(6000);
  EXPECT_TRUE(refused);
  EXPECT_FALSE(ref);
  sim->setReplyDelay(0);
}

// A point form with a button of its own that reads the device: the form is
// busy outside a tick while the read waits.
class frmWithOwnRead : public PointForm {
 public:
  static constexpr int kOwnRead = 13;
  frmWithOwnRead() : PointForm(QStringLiteral("frmWithOwnRead"), QStringLiteral("Own Read"), kPhysical, {.tagBoxIndex = 0}) {
    pointSelector(QStringLiteral("&Outputs :"));
    box(1, 9, "Value :");
    addCommandButton(controlarray::kCommandButton, kOwnRead, QStringLiteral("Read"));
    finish();
  }

 protected:
  void ownButtonClicked(int index) override {
    if (index != kOwnRead) return;
    TLP_List rows{{kPhysical, 1, 9, {}}};
    parentView()->Config()->GetParameterValues(rows);
  }
};

TEST_F(DiscreteOutputs960, ACloseRefusedWhileBusyLeavesTheScanRunning) {
  connectPersona(QStringLiteral("outputs-960-3.01"), QString());
  auto* f = open<frmWithOwnRead>();
  ASSERT_TRUE(f);
  ui::FormRef<frmWithOwnRead> ref(f);
  testui::press(*f, PointForm::kButtonAutoScan);
  sim->setReplyDelay(800);
  bool refused = false;
  app::singleShot(300, [&] {
    if (ref && ref->busy() && !ref->mInScanTick) refused = !ref->Unload();
  });
  testui::press(*f, frmWithOwnRead::kOwnRead);
  EXPECT_TRUE(refused);
  ASSERT_TRUE(ref);
  sim->setReplyDelay(0);
  sim->clearRequests();
  runFor(3500);
  EXPECT_EQ(f->mScanMode, 1);
  EXPECT_TRUE(f->mScanTimerOn);
  EXPECT_GE(requestsOf(167).size(), 2);
}

TEST_F(DiscreteOutputs960, ClicksOnThePointListDuringASlowReadGiveOneMoreRead) {
  connectPersona(QStringLiteral("outputs-960-3.01"), QString());
  auto* f = openOutputs(Variant::Physical, 1);
  ASSERT_TRUE(f);
  sim->setReplyDelay(600);
  app::singleShot(200, [f] { f->ComboBox(0).setListIndex(2); });
  app::singleShot(300, [f] { f->ComboBox(0).setListIndex(0); });
  app::singleShot(400, [f] { f->ComboBox(0).setListIndex(3); });
  f->ComboBox(0).setListIndex(1);
  runFor(3000);
  sim->setReplyDelay(0);
  EXPECT_EQ(requestsOf(167).size(), 2);
  EXPECT_EQ(f->formDef.PointNumber, 4);
  EXPECT_EQ(doutShown(*f), -1);
}

TEST_F(DiscreteOutputs960, AReadOnlyUserScansButWritesNothing) {
  connectPersona(QStringLiteral("outputs-960-3.01"), QString());
  auto* f = openOutputs(Variant::Physical, 2, true);
  ASSERT_TRUE(f);
  EXPECT_FALSE(f->TextBox(0).Enabled());
  EXPECT_FALSE(f->OptionButton(frmDiscreteOutput_960::kMomentary).Enabled());
  EXPECT_FALSE(f->cmdButton(kButtonCopy).Enabled());
  EXPECT_TRUE(f->ComboBox(0).Enabled());
  testui::press(*f, PointForm::kButtonAutoScan);
  runFor(2500);
  EXPECT_GE(requestsOf(167).size(), 1);
  testui::press(*f, PointForm::kButtonAutoScan);
  EXPECT_FALSE(f->TextBox(0).Enabled());
  EXPECT_FALSE(f->TextBox(frmDiscreteOutput_960::kTimeOnBox).Enabled());
  EXPECT_FALSE(f->cmdButton(kButtonCopy).Enabled());
  // Even a change made behind the disabled controls goes nowhere: no clearing, no save.
  f->OptionButton(frmDiscreteOutput_960::kMomentary).setValue(true);
  f->PreSaveFormData();
  f->cmdButton(kButtonApply).setEnabled(true);
  testui::press(*f, kButtonApply);
  EXPECT_FALSE(wroteSomething());
}

}  // namespace
