// The 960-series pulse, thermocouple and system analog input forms over the
// simulated device: what each shows and lets the user edit by device type
// and version, the thermocouple form's module query per slot (its cache,
// the retry after a lost reply) and its units under the type "10", the
// system inputs' units by point, and the skeleton's options these forms use
// (no auto scan, no Copy and Paste, the scan period's key filter, read-only
// mode, failures while a form opens) with the races of the program clock.
#include "forms_fixture.h"

#include "forms/points/frm_pulse_input_960.h"
#include "forms/points/frm_system_analog_input_960.h"
#include "forms/points/frm_thermocouple_960.h"
#include "forms/points/point_forms.h"
#include "shell/screen_forms.h"
#include "sim_discrete.h"
#include "sim_inputs960.h"

#include <QLocale>
#include <QPointer>

using namespace formstest;

namespace {

// Replies to the next request only after this much program time.
constexpr int kSlowReplyMs = 400;

class Inputs960 : public FormsTest {
 protected:
  void TearDown() override {
    QLocale::setDefault(QLocale::c());
    FormsTest::TearDown();
  }

  // A device of the type, version and series with the input site: pulse
  // inputs on slot 1, thermocouples on slots 2 (a thermocouple module) and 3
  // (a pulse module), the system inputs on slot 4.
  void connectInputs(qint16 kivType, const char* version, std::uint8_t series = 1) {
    connect({kivType, QString::fromLatin1(version), series}, {});
    kivsim::fillInputs960(*device, *store);
    kivsim::seatOnSlot(*device, 105, 1, 2);
    setIo(105, 1, 0, textBytes("PI 1"));
    setIo(105, 2, 0, textBytes("PI 2"));
    frame::Buffer rx{};
    int rxLen = 0;
    ASSERT_EQ(kiv->ReadConfig(rx, rxLen, true), 0);
    ASSERT_EQ(kiv->ReadPointTypePosition(rx, rxLen), 0);
    sim->clearRequests();
    messages->clear();
  }

  // Opens a form of kind F modeless on a point, keeping the requests of the opening.
  template <class F>
  F* openKeepingRequests(qint16 point = 1, bool readOnly = false) {
    F* f = new F();
    f->mParentView = view;
    f->mReadOnly = readOnly;
    forms.emplace_back(f);
    f->ShowTheForm(point, 0);
    ui::FormRef<F> ref(f);
    return ref && f->isVisible() ? f : nullptr;
  }

  // The store's point behind logical point `logical` (from 1) of an I/O point type: its place.
  int placeOf(int pointType, int logical) const {
    const std::vector<int> points = kivsim::devicePointsOf(*device, pointType);
    return logical >= 1 && logical <= static_cast<int>(points.size()) ? points[static_cast<size_t>(logical - 1)] : -1;
  }
  void setIo(qint16 pointType, int logical, qint16 parameter, const QByteArray& bytes) {
    ASSERT_TRUE(store->setValue(pointType, placeOf(pointType, logical), parameter, bytes)) << pointType << "." << parameter;
  }
  QByteArray ioValue(qint16 pointType, int logical, qint16 parameter) const {
    return store->value(pointType, placeOf(pointType, logical), parameter);
  }

  QList<int> moduleQueries() const { return kivsim::moduleQuerySlots(sim->requests()); }
  int reads() const {
    int n = 0;
    for (int op : requestOpcodes()) n += op == 167 || op == 180;
    return n;
  }
  void slowNextReply() { sim->injectFault({kivsim::FaultKind::LateReply, 0, kSlowReplyMs}); }
  static void after(qint64 ms, std::function<void()> step) { app::singleShot(ms, std::move(step)); }
  QString shownMessages() const { return messages->texts().join(QStringLiteral(" | ")); }

  // Types `key` into the box with the text given, all of it selected or none; true when the key passes.
  static bool keyPasses(ui::TextBox& box, const char* text, bool allSelected, char key) {
    box.setText(QString::fromLatin1(text));
    box.setSelStart(allSelected ? 0 : static_cast<int>(box.Text().size()));
    box.setSelLength(allSelected ? static_cast<int>(box.Text().size()) : 0);
    int k = key;
    box.raiseKeyPress(k);
    return k == key;
  }
  static bool displayOnly(ui::TextBox& b) { return b.Locked() && !b.TabStop() && b.BackColor() == ui::kColorButtonFace; }
};

// --- pulse inputs -----------------------------------------------------------------------

TEST_F(Inputs960, ThePulseFormFollowsTheDeviceTypeAndVersion) {
  struct Case {
    qint16 kivType;
    const char* version;
    bool frequency;          // TextBox 20 with its caption and Label 23
    bool pulsesLocked;       // TextBox 3
    bool todaysTotalOpen;    // TextBox 4
  };
  const Case cases[] = {
      {6, "1.29", false, false, false}, {6, "1.30", true, false, false}, {6, "2.01", true, false, false},
      {6, "2.02", true, false, true},   {6, "3.30", true, false, true},
      // A two-digit major number compares as text: above "1.30", below "2.02".
      {6, "10.00", true, false, false},
      {11, "1.00", true, true, true},   {15, "1.00", true, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.kivType) + " " + c.version);
    connectInputs(c.kivType, c.version);
    auto* f = open<frmPulseInput_960>();
    ASSERT_TRUE(f) << shownMessages().toStdString();
    EXPECT_EQ(f->TextBox(frmPulseInput_960::kFrequencyBox).Visible(), c.frequency);
    EXPECT_EQ(BoundForm::rowCaption(f->TextBox(frmPulseInput_960::kFrequencyBox)), QStringLiteral("Frequency :"));
    EXPECT_EQ(f->Label(23).Visible(), c.frequency);
    EXPECT_EQ(displayOnly(f->TextBox(frmPulseInput_960::kAccumulatedPulsesBox)), c.pulsesLocked);
    EXPECT_EQ(f->TextBox(frmPulseInput_960::kAccumulatedPulsesBox).Locked(), c.pulsesLocked);
    EXPECT_EQ(f->TextBox(frmPulseInput_960::kTodaysTotalBox).Locked(), !c.todaysTotalOpen);
    EXPECT_EQ(displayOnly(f->TextBox(frmPulseInput_960::kTodaysTotalBox)), !c.todaysTotalOpen);
    // Copy, Paste and Auto Scan are the skeleton's own.
    EXPECT_TRUE(f->cmdButton(kButtonCopy).Visible());
    EXPECT_TRUE(f->cmdButton(PointForm::kButtonAutoScan).Visible());
    closeForms();
  }
  // The device types the form does not serve pass no gate.
  for (qint16 other : {2, 8, 10, 12})
    EXPECT_FALSE(frmPulseInput_960::showsFrequency(other, QStringLiteral("3.30")) ||
                 frmPulseInput_960::locksAccumulatedPulses(other) ||
                 frmPulseInput_960::opensTodaysTotal(other, QStringLiteral("3.30")))
        << other;
}

TEST_F(Inputs960, ThePulseFormsOptionsLockTheFrequencyAndTheRolloverValue) {
  connectInputs(6, "3.30");
  setIo(105, 1, 2, intBytes(0, 1));   // scanning disabled
  setIo(105, 1, 11, intBytes(2, 1));  // running total, entered rollover
  auto* f = open<frmPulseInput_960>();
  ASSERT_TRUE(f);
  ui::TextBox& frequency = f->TextBox(frmPulseInput_960::kFrequencyBox);
  ui::TextBox& rollover = f->TextBox(frmPulseInput_960::kRolloverBox);
  EXPECT_FALSE(frequency.Locked());
  EXPECT_FALSE(rollover.Locked());
  EXPECT_FALSE(f->cmdButton(kButtonApply).Enabled());

  // A read follows the device's options, and is no edit.
  setIo(105, 1, 2, intBytes(1, 1));
  setIo(105, 1, 11, intBytes(1, 1));
  f->cmdButton_Click(kButtonUpdate);
  EXPECT_TRUE(displayOnly(frequency));
  EXPECT_TRUE(rollover.Locked());
  EXPECT_EQ(rollover.BackColor(), ui::kColorButtonFace);
  EXPECT_FALSE(f->cmdButton(kButtonApply).Enabled());

  struct Click {
    int option;
    bool frequencyLocked;
    bool rolloverLocked;
  };
  for (const Click& c : {Click{1, false, true}, Click{6, false, false}, Click{4, false, true}, Click{0, true, true},
                         Click{6, true, false}, Click{5, true, true}}) {
    f->OptionButton(c.option).setValue(true);
    EXPECT_EQ(frequency.Locked(), c.frequencyLocked) << c.option;
    EXPECT_EQ(rollover.Locked(), c.rolloverLocked) << c.option;
    EXPECT_FALSE(f->TextBox(17).Locked()) << "the alarm deadband is not touched by option " << c.option;
  }
  EXPECT_TRUE(f->cmdButton(kButtonApply).Enabled());
}

TEST_F(Inputs960, PickingAContractHourIsAnEditAndAReadOfOneIsNot) {
  connectInputs(6, "3.30");
  setIo(105, 1, 5, intBytes(7, 1));
  auto* f = open<frmPulseInput_960>();
  ASSERT_TRUE(f);
  ui::ComboBox& hours = f->ComboBox(frmPulseInput_960::kContractHourList);
  ASSERT_EQ(hours.ListCount(), 24);
  EXPECT_EQ(hours.List(hours.ListIndex()), QStringLiteral("7"));
  EXPECT_FALSE(f->cmdButton(kButtonApply).Enabled());

  setIo(105, 1, 5, intBytes(3, 1));
  f->cmdButton_Click(kButtonUpdate);
  EXPECT_EQ(hours.List(hours.ListIndex()), QStringLiteral("3"));
  EXPECT_FALSE(f->cmdButton(kButtonApply).Enabled());
  EXPECT_FALSE(f->mDataChanged);

  hours.setListIndex(9);
  EXPECT_TRUE(f->cmdButton(kButtonApply).Enabled());
  EXPECT_TRUE(f->mDataChanged);
  f->cmdButton_Click(kButtonApply);
  EXPECT_EQ(ioValue(105, 1, 5), intBytes(9, 1));
  EXPECT_FALSE(f->cmdButton(kButtonApply).Enabled());
}

// --- thermocouple inputs ----------------------------------------------------------------

TEST_F(Inputs960, TheThermocoupleFormFollowsTheDeviceTypeSeriesAndVersion) {
  struct Case {
    qint16 kivType;
    const char* version;
    std::uint8_t series;
    bool offset;      // Label 19 and TextBox 14
    bool failsafe;    // frame 6
    bool asksModule;  // the module of the point's slot
  };
  const Case cases[] = {
      {6, "2.00", 1, false, false, false}, {6, "2.01", 1, true, false, false}, {6, "3.19", 1, true, false, false},
      {6, "3.20", 1, true, false, true},   {6, "3.20", 2, true, false, false}, {6, "3.49", 1, true, false, true},
      {6, "3.50", 1, true, true, true},    {11, "1.00", 0, true, false, false}, {11, "2.19", 0, true, false, false},
      {11, "2.20", 0, true, false, true},  {11, "2.40", 0, true, true, true},   {15, "1.09", 0, true, false, false},
      {15, "1.10", 0, true, false, true},  {15, "1.29", 0, true, false, true},  {15, "1.30", 0, true, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.kivType) + " " + c.version + " series " + std::to_string(c.series));
    connectInputs(c.kivType, c.version, c.series);
    // Point 4 sits on slot 3, a pulse module: asked, it offers J and K only.
    auto* f = openKeepingRequests<frmThermocouple_960>(4);
    ASSERT_TRUE(f) << shownMessages().toStdString();
    EXPECT_EQ(f->TextBox(frmThermocouple_960::kOffsetBox).Visible(), c.offset);
    EXPECT_EQ(f->Frame(frmThermocouple_960::kFailsafeFrame).Visible(), c.failsafe);
    EXPECT_EQ(moduleQueries(), c.asksModule ? QList<int>{3} : QList<int>{});
    EXPECT_EQ(f->showsAllTypes(), !c.asksModule);
    EXPECT_TRUE(f->OptionButton(5).Visible());  // J
    EXPECT_TRUE(f->OptionButton(4).Visible());  // K
    // No auto scan, Copy and Paste as the skeleton has them.
    EXPECT_EQ(f->findControl(QStringLiteral("cmdButton"), PointForm::kButtonAutoScan), nullptr);
    EXPECT_TRUE(f->cmdButton(kButtonCopy).Visible());
    EXPECT_EQ(shownMessages(), QString());
    closeForms();
  }
  for (qint16 other : {2, 8, 10})
    EXPECT_FALSE(frmThermocouple_960::showsFailsafe(other, QStringLiteral("9.99")) ||
                 frmThermocouple_960::showsOffset(other, QStringLiteral("9.99")) ||
                 frmThermocouple_960::asksModule(other, 1, QStringLiteral("9.99")))
        << other;
}

TEST_F(Inputs960, TheModuleOfASlotIsAskedOnceWhileTheFormIsLoaded) {
  connectInputs(6, "3.30");
  auto* f = openKeepingRequests<frmThermocouple_960>(1);
  ASSERT_TRUE(f);
  // Point 1 sits on slot 2, the thermocouple module: all ten types.
  EXPECT_EQ(moduleQueries(), QList<int>{2});
  EXPECT_TRUE(f->showsAllTypes());
  EXPECT_EQ(f->moduleKind(2), frmThermocouple_960::kModuleThermocouple);

  struct Step {
    int listIndex;  // the point chosen, from 0
    QList<int> asked;
    bool allTypes;
  };
  const Step steps[] = {
      {1, {}, true},    // the same slot: not asked again
      {3, {3}, false},  // slot 3, a pulse module: J and K
      {0, {}, true},    {3, {}, false},
  };
  for (const Step& s : steps) {
    sim->clearRequests();
    f->ComboBox(0).setListIndex(s.listIndex);
    EXPECT_EQ(moduleQueries(), s.asked) << s.listIndex;
    EXPECT_EQ(f->showsAllTypes(), s.allTypes) << s.listIndex;
  }
  sim->clearRequests();
  f->cmdButton_Click(kButtonUpdate);
  f->cmdButton_Click(kButtonApply);
  EXPECT_EQ(moduleQueries(), QList<int>{});

  // A later opening of the same loaded form keeps what it knows.
  sim->clearRequests();
  f->ShowTheForm(2, 0);
  EXPECT_EQ(moduleQueries(), QList<int>{});
  EXPECT_TRUE(f->showsAllTypes());

  // Closed and opened again, the form asks again.
  closeForms();
  sim->clearRequests();
  auto* g = openKeepingRequests<frmThermocouple_960>(1);
  ASSERT_TRUE(g);
  EXPECT_EQ(moduleQueries(), QList<int>{2});
  EXPECT_EQ(shownMessages(), QString());
}

TEST_F(Inputs960, TheThermocoupleFormKeepsTheDeviceValuesItWasLoadedWith) {
  connectInputs(6, "3.30");
  auto* f = open<frmThermocouple_960>(1);
  ASSERT_TRUE(f);
  EXPECT_TRUE(f->TextBox(frmThermocouple_960::kOffsetBox).Visible());
  // The view's version changes while the form stays loaded: a later opening keeps the gates it had.
  data->KivProtocolVersion = QStringLiteral("2.00");
  view->KivProtocolVersion(QStringLiteral("2.00"));
  f->ShowTheForm(2, 0);
  EXPECT_TRUE(f->TextBox(frmThermocouple_960::kOffsetBox).Visible());
  EXPECT_EQ(f->tagBox().Text(), QStringLiteral("Oil Temp"));
  // A form loaded now takes the new values; a form that reads them at each opening does too.
  auto* g = open<frmThermocouple_960>(1);
  ASSERT_TRUE(g);
  EXPECT_FALSE(g->TextBox(frmThermocouple_960::kOffsetBox).Visible());
  auto* pulse = open<frmPulseInput_960>(1);
  ASSERT_TRUE(pulse);
  EXPECT_FALSE(pulse->TextBox(frmPulseInput_960::kTodaysTotalBox).TabStop());
}

TEST_F(Inputs960, AModuleQueryWithoutAReplyShowsJAndKAndIsAskedAgainAtTheNextRead) {
  connectInputs(6, "3.30");
  kivsim::ModuleQueryFaults faults(*sim);
  faults.loseNext(100);
  auto* f = openKeepingRequests<frmThermocouple_960>(1);
  ASSERT_TRUE(f) << shownMessages().toStdString();
  EXPECT_FALSE(moduleQueries().isEmpty());
  EXPECT_FALSE(f->showsAllTypes());
  EXPECT_EQ(f->moduleKind(2), frmThermocouple_960::kModuleUnknown);
  EXPECT_FALSE(f->busy());

  faults.loseNext(0);
  sim->clearRequests();
  messages->clear();
  f->cmdButton_Click(kButtonUpdate);
  EXPECT_EQ(moduleQueries(), QList<int>{2});
  EXPECT_TRUE(f->showsAllTypes());
  EXPECT_EQ(f->moduleKind(2), frmThermocouple_960::kModuleThermocouple);
  sim->clearRequests();
  f->cmdButton_Click(kButtonUpdate);
  EXPECT_EQ(moduleQueries(), QList<int>{});
}

TEST_F(Inputs960, WhileASlowModuleQueryRunsTheFormIsBusy) {
  connectInputs(6, "3.30");
  auto* f = open<frmThermocouple_960>(4);  // slot 3, now known
  ASSERT_TRUE(f);
  ui::FormRef<PointForm> ref(f);
  kivsim::ModuleQueryFaults faults(*sim);
  faults.delayEach(kSlowReplyMs);
  bool closeRefused = false;
  bool busyDuringQuery = false;
  // The point read takes no time; the query of slot 2 waits.
  after(100, [&, f] {
    busyDuringQuery = f->busy();
    f->cmdButton_Click(kButtonCancel);
    closeRefused = !f->Unload();
  });
  f->ComboBox(0).setListIndex(0);
  EXPECT_TRUE(busyDuringQuery);
  EXPECT_TRUE(closeRefused);
  ASSERT_TRUE(ref);
  EXPECT_TRUE(f->showsAllTypes());
  EXPECT_FALSE(f->busy());
  // Idle again: Cancel closes at once.
  f->cmdButton_Click(kButtonCancel);
  EXPECT_FALSE(ref);
}

TEST_F(Inputs960, TheUnitsAreLockedUnderTheTypeTenAndShownAsPercent) {
  connectInputs(6, "3.30");
  // Point 3: type "10", units 3.
  auto* f = open<frmThermocouple_960>(3);
  ASSERT_TRUE(f);
  const auto unitsEnabled = [f] {
    int n = 0;
    for (int i = 8; i <= 11; ++i) n += f->OptionButton(i).Enabled();
    return n;
  };
  EXPECT_TRUE(f->OptionButton(frmThermocouple_960::kTypeTen).Value());
  EXPECT_EQ(unitsEnabled(), 0);
  EXPECT_TRUE(f->OptionButton(frmThermocouple_960::kPercent).Value());
  EXPECT_FALSE(f->OptionButton(frmThermocouple_960::kDegR).Value());
  EXPECT_FALSE(f->OptionButton(frmThermocouple_960::kPercent).Enabled());

  // Choosing J only marks the form changed; the units follow at the next read.
  f->OptionButton(5).setValue(true);
  EXPECT_TRUE(f->cmdButton(kButtonApply).Enabled());
  EXPECT_EQ(unitsEnabled(), 0);
  f->cmdButton_Click(kButtonApply);
  EXPECT_EQ(ioValue(107, 3, 4), intBytes(0, 1));
  EXPECT_EQ(unitsEnabled(), 4);
  // "%" cleared with units 3 leaves "Deg R" selected, the same units value.
  EXPECT_FALSE(f->OptionButton(frmThermocouple_960::kPercent).Value());
  EXPECT_TRUE(f->OptionButton(frmThermocouple_960::kDegR).Value());
  EXPECT_EQ(ioValue(107, 3, 3), intBytes(3, 1));

  f->OptionButton(frmThermocouple_960::kTypeTen).setValue(true);
  f->cmdButton_Click(kButtonApply);
  EXPECT_EQ(ioValue(107, 3, 4), intBytes(8, 1));
  EXPECT_EQ(unitsEnabled(), 0);
  EXPECT_TRUE(f->OptionButton(frmThermocouple_960::kPercent).Value());
  EXPECT_EQ(ioValue(107, 3, 3), intBytes(3, 1));

  // Another point's units are its own.
  f->ComboBox(0).setListIndex(0);
  EXPECT_EQ(unitsEnabled(), 4);
  EXPECT_TRUE(f->OptionButton(9).Value());  // Deg F
  EXPECT_FALSE(f->OptionButton(frmThermocouple_960::kPercent).Value());
  EXPECT_EQ(shownMessages(), QString());
}

TEST_F(Inputs960, APointWithoutASlotIsReportedAndTheFormStaysUsable) {
  connectInputs(6, "3.30");
  // A fifth thermocouple the I/O table does not place: its location names no slot.
  device->setNumPoints(107, 5);
  frame::Buffer rx{};
  int rxLen = 0;
  ASSERT_EQ(kiv->ReadConfig(rx, rxLen, true), 0);
  messages->clear();
  auto* f = open<frmThermocouple_960>(1);
  ASSERT_TRUE(f);
  f->ComboBox(0).setListIndex(4);
  EXPECT_EQ(shownMessages(),
            QStringLiteral("Error Number 9\n  Generated by Vantrel\n  Description: Subscript out of range"));
  EXPECT_FALSE(f->busy());
  EXPECT_FALSE(f->cmdButton(kButtonApply).Enabled());
  messages->clear();
  // Back on a placed point the form works as before.
  f->ComboBox(0).setListIndex(0);
  EXPECT_EQ(shownMessages(), QString());
  EXPECT_TRUE(f->showsAllTypes());
}

TEST_F(Inputs960, TheThermocoupleFormHasNoAutoScanAndClosesAtOnceWhenIdle) {
  connectInputs(6, "3.30");
  auto* f = open<frmThermocouple_960>(1);
  ASSERT_TRUE(f);
  ui::FormRef<PointForm> ref(f);
  f->cmdButton_Click(PointForm::kButtonAutoScan);
  EXPECT_EQ(f->mScanMode, 0);
  EXPECT_FALSE(f->scanTimer().isActive());
  runFor(5000);
  EXPECT_EQ(reads(), 0);
  EXPECT_TRUE(f->tagBox().Enabled());

  // Closing is refused while busy only.
  slowNextReply();
  bool refused = false;
  after(100, [&, f] { refused = !f->Unload(); });
  f->cmdButton_Click(kButtonUpdate);
  EXPECT_TRUE(refused);
  ASSERT_TRUE(ref);
  // Cancel with an edit pending closes at once, without a question.
  f->TextBox(0).setText(QStringLiteral("99"));
  f->cmdButton_Click(kButtonCancel);
  EXPECT_FALSE(ref);
  EXPECT_TRUE(messages->texts().isEmpty());
  EXPECT_FALSE(wroteSomething());
}

TEST_F(Inputs960, ThreeClicksDuringAPointSwitchMakeOneMoreSwitchToTheLastPoint) {
  connectInputs(6, "3.30");
  auto* f = openKeepingRequests<frmThermocouple_960>(1);
  ASSERT_TRUE(f);
  sim->clearRequests();
  slowNextReply();
  after(50, [f] { f->ComboBox(0).setListIndex(3); });
  after(100, [f] { f->ComboBox(0).setListIndex(0); });
  after(150, [f] { f->ComboBox(0).setListIndex(2); });
  f->ComboBox(0).setListIndex(1);
  EXPECT_EQ(f->formDef.PointNumber, 3);
  EXPECT_EQ(f->tagBox().Text(), QStringLiteral("Heater"));
  EXPECT_EQ(f->ComboBox(0).ListIndex(), 2);
  EXPECT_FALSE(f->busy());
  // Points 2 and 3 were read; point 4's slot was never asked for.
  EXPECT_EQ(reads(), 2);
  EXPECT_EQ(moduleQueries(), QList<int>{});
}

// --- system analog inputs ---------------------------------------------------------------

TEST_F(Inputs960, TheSystemInputsUnitsFrameFollowsTheDeviceTypeAndVersion) {
  struct Case {
    qint16 kivType;
    const char* version;
    bool units;
  };
  const Case cases[] = {{6, "1.09", false}, {6, "1.10", true}, {6, "3.30", true},
                        {11, "1.00", true}, {15, "1.00", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.kivType) + " " + c.version);
    connectInputs(c.kivType, c.version);
    auto* f = open<frmSystemAnalogInput_960>();
    ASSERT_TRUE(f) << shownMessages().toStdString();
    EXPECT_EQ(f->Frame(frmSystemAnalogInput_960::kUnitsFrame).Visible(), c.units);
    for (int b : {int(kButtonCopy), int(kButtonPaste)}) {
      EXPECT_FALSE(f->cmdButton(b).Visible()) << b;
      EXPECT_FALSE(f->cmdButton(b).Enabled()) << b;
    }
    EXPECT_TRUE(f->cmdButton(PointForm::kButtonAutoScan).Visible());
    EXPECT_EQ(f->SSTab().TabCaption(1), QStringLiteral("Advanced "));
    closeForms();
  }
  EXPECT_FALSE(frmSystemAnalogInput_960::showsUnits(10, QStringLiteral("3.30")));
}

TEST_F(Inputs960, TheFifthSystemInputOffersTemperatureUnits) {
  connectInputs(6, "3.30");
  setIo(109, 5, 24, intBytes(2, 1));
  auto* f = open<frmSystemAnalogInput_960>(5);
  ASSERT_TRUE(f);
  for (int listIndex : {4, 3, 4, 0}) {
    f->ComboBox(0).setListIndex(listIndex);
    const bool fifth = listIndex == 4;
    SCOPED_TRACE(listIndex);
    EXPECT_EQ(f->ComboBox(0).ListIndex(), listIndex);
    EXPECT_EQ(f->OptionButton(6).Caption(), fifth ? QStringLiteral("Deg F") : QStringLiteral("Volts"));
    EXPECT_EQ(f->OptionButton(7).Caption(), fifth ? QStringLiteral("Deg C") : QStringLiteral("milliVolts"));
    EXPECT_TRUE(f->OptionButton(6).Visible());
    EXPECT_TRUE(f->OptionButton(7).Visible());
    EXPECT_EQ(f->OptionButton(10).Visible(), fifth);
    EXPECT_EQ(f->OptionButton(11).Visible(), fifth);
  }
  // The fifth point's units 2 are Deg K; the same value on another point selects nothing shown.
  f->ComboBox(0).setListIndex(4);
  EXPECT_TRUE(f->OptionButton(10).Value());
  setIo(109, 1, 24, intBytes(2, 1));
  f->ComboBox(0).setListIndex(0);
  for (int i : {6, 7}) EXPECT_FALSE(f->OptionButton(i).Value()) << i;
  EXPECT_FALSE(f->OptionButton(10).Visible());
  EXPECT_EQ(shownMessages(), QString());
}

TEST_F(Inputs960, TheSystemInputFormOffersNoCopyOrPaste) {
  connectInputs(6, "3.30");
  // Parameters of a system input on the clipboard would enable Paste on another form.
  const QString clip = kPointParametersMarker + QStringLiteral(" 109\r\n001Battery\r\n");
  ui::clipboardSetText(clip);
  auto* f = open<frmSystemAnalogInput_960>();
  ASSERT_TRUE(f);
  const auto copyPasteOff = [f] {
    for (int b : {int(kButtonCopy), int(kButtonPaste)})
      if (f->cmdButton(b).Visible() || f->cmdButton(b).Enabled()) return false;
    return true;
  };
  EXPECT_TRUE(copyPasteOff());
  f->TextBox(0).setText(QStringLiteral("5.5"));
  f->cmdButton_Click(kButtonPaste);
  f->cmdButton_Click(kButtonCopy);
  EXPECT_EQ(ui::clipboardGetText(), clip);
  EXPECT_EQ(f->TextBox(0).Text(), QStringLiteral("5.5"));
  EXPECT_EQ(requestOpcodes(), QList<int>{});

  // Auto scan neither disables nor enables them.
  f->cmdButton_Click(kButtonUpdate);
  f->cmdButton_Click(PointForm::kButtonAutoScan);
  EXPECT_TRUE(copyPasteOff());
  for (int b : {int(kButtonUpdate), int(kButtonOK), int(kButtonApply)}) EXPECT_FALSE(f->cmdButton(b).Enabled()) << b;
  EXPECT_FALSE(f->ComboBox(0).Enabled());
  EXPECT_FALSE(f->tagBox().Enabled());
  f->cmdButton_Click(PointForm::kButtonAutoScan);
  EXPECT_TRUE(copyPasteOff());
  EXPECT_TRUE(f->cmdButton(kButtonUpdate).Enabled());
  EXPECT_TRUE(f->cmdButton(kButtonOK).Enabled());
  EXPECT_FALSE(f->cmdButton(kButtonApply).Enabled());
  EXPECT_TRUE(f->tagBox().Enabled());
}

TEST_F(Inputs960, StopScanDuringASlowUpdateStopsAtTheNextTick) {
  connectInputs(6, "3.30");
  app::options().setAutoUpdateInterval(1000.0f);
  auto* f = open<frmSystemAnalogInput_960>();
  ASSERT_TRUE(f);
  f->cmdButton_Click(PointForm::kButtonAutoScan);
  slowNextReply();
  after(1200, [f] { f->cmdButton_Click(PointForm::kButtonAutoScan); });
  runFor(1800);
  EXPECT_EQ(reads(), 1);
  EXPECT_TRUE(f->mStopScanRequested);
  EXPECT_EQ(f->mScanMode, 1);
  runFor(1000);
  EXPECT_EQ(f->mScanMode, 0);
  runFor(3000);
  EXPECT_EQ(reads(), 1);
  EXPECT_FALSE(f->cmdButton(kButtonCopy).Visible());
}

TEST_F(Inputs960, ClosingDuringATickClosesTheFormWhenTheTickEnds) {
  connectInputs(6, "3.30");
  app::options().setAutoUpdateInterval(1000.0f);
  auto* f = open<frmSystemAnalogInput_960>();
  ASSERT_TRUE(f);
  ui::FormRef<PointForm> ref(f);
  f->cmdButton_Click(PointForm::kButtonAutoScan);
  slowNextReply();
  bool refused = false;
  after(1200, [&, f] { refused = !f->Unload(); });
  // The tick at 1000 reads until 1400; the close at 1200 waits for it.
  runFor(1600);
  EXPECT_TRUE(refused);
  EXPECT_FALSE(ref);
  runFor(2000);
  EXPECT_EQ(reads(), 1);
}

// --- the skeleton's options on these forms ----------------------------------------------

struct KeyCase {
  QLocale::Language language;
  const char* text;
  bool allSelected;
  char key;
  bool passes;
};

TEST_F(Inputs960, TheScanPeriodTakesOneDecimalSeparatorOfTheLocale) {
  connectInputs(6, "3.30");
  auto* pulse = open<frmPulseInput_960>();
  auto* tc = open<frmThermocouple_960>();
  ASSERT_TRUE(pulse && tc);
  const KeyCase cases[] = {
      {QLocale::C, "", false, '.', true},          {QLocale::C, "2", false, '.', true},
      {QLocale::C, "2.5", false, '.', false},      {QLocale::C, "2.5", true, '.', true},
      {QLocale::C, "2", false, ',', false},        {QLocale::C, "2", false, '-', false},
      {QLocale::C, "2", false, 'e', false},        {QLocale::C, "2", false, 'x', false},
      {QLocale::C, "2", false, '\b', true},        {QLocale::C, "2", false, '7', true},
      {QLocale::German, "2", false, '.', false},   {QLocale::German, "2", false, ',', true},
      {QLocale::German, "2,5", false, ',', false}, {QLocale::German, "2,5", true, ',', true},
  };
  for (PointForm* f : {static_cast<PointForm*>(pulse), static_cast<PointForm*>(tc)}) {
    for (const KeyCase& c : cases) {
      QLocale::setDefault(QLocale(c.language));
      EXPECT_EQ(keyPasses(f->TextBox(2), c.text, c.allSelected, c.key), c.passes)
          << f->Name().toStdString() << " \"" << c.text << "\" key " << c.key << (c.allSelected ? " all selected" : "");
    }
  }
  // The system inputs' scan period has its data type's filter: a number with an exponent.
  QLocale::setDefault(QLocale::c());
  auto* system = open<frmSystemAnalogInput_960>();
  ASSERT_TRUE(system);
  EXPECT_TRUE(keyPasses(system->TextBox(2), "2", false, 'e'));
  EXPECT_FALSE(keyPasses(system->TextBox(2), "2", false, 'x'));
}

TEST_F(Inputs960, AReadOnlyFormStaysReadOnlyAndWritesNothing) {
  connectInputs(6, "3.30");
  app::options().setAutoUpdateInterval(1000.0f);
  for (int kind = 0; kind < 3; ++kind) {
    SCOPED_TRACE(kind);
    PointForm* f = kind == 0 ? static_cast<PointForm*>(open<frmPulseInput_960>(1, true))
                   : kind == 1 ? static_cast<PointForm*>(open<frmThermocouple_960>(1, true))
                               : static_cast<PointForm*>(open<frmSystemAnalogInput_960>(1, true));
    ASSERT_TRUE(f);
    const auto editsLocked = [f] {
      return !f->TextBox(0).Enabled() && !f->TextBox(2).Enabled() && !f->OptionButton(0).Enabled() &&
             !f->CheckBox(0).Enabled() && !f->tagBox().Enabled() && !f->cmdButton(kButtonCopy).Enabled() &&
             !f->cmdButton(kButtonPaste).Enabled();
    };
    EXPECT_TRUE(editsLocked());
    if (f->hasAutoScan()) {
      f->cmdButton_Click(PointForm::kButtonAutoScan);
      runFor(1100);
      f->cmdButton_Click(PointForm::kButtonAutoScan);
      EXPECT_EQ(f->mScanMode, 0);
      // Stop Scan gives back what the scan locked, and read-only mode takes it again.
      EXPECT_TRUE(editsLocked());
      EXPECT_TRUE(f->ComboBox(0).Enabled());
    }
    // Whatever reaches the controls, Apply and OK write nothing.
    f->TextBox(0).setText(QStringLiteral("42"));
    f->cmdButton_Click(kButtonApply);
    messages->queueAnswer(ui::Answer::Yes);
    f->cmdButton_Click(kButtonOK);
    EXPECT_FALSE(wroteSomething());
    EXPECT_TRUE(editsLocked());
    closeForms();
    sim->clearRequests();
    messages->clear();
  }
}

TEST_F(Inputs960, AnOpeningThatFailsIsReportedAndLeavesNoWindowAndNoFlagSet) {
  connectInputs(6, "3.30");
  for (int kind = 0; kind < 3; ++kind) {
    SCOPED_TRACE(kind);
    PointForm* made = kind == 0 ? static_cast<PointForm*>(new frmPulseInput_960())
                      : kind == 1 ? static_cast<PointForm*>(new frmThermocouple_960())
                                  : static_cast<PointForm*>(new frmSystemAnalogInput_960());
    QPointer<PointForm> f(made);
    forms.emplace_back(made);
    // A view that went away before the form could read from it.
    made->mParentView = nullptr;
    made->ShowTheForm(1, 0);
    EXPECT_FALSE(messages->texts().isEmpty());
    ui::FormRef<PointForm> ref(made);
    EXPECT_FALSE(ref);
    if (f) {
      EXPECT_FALSE(f->isVisible());
      EXPECT_FALSE(f->busy());
      EXPECT_FALSE(f->filling());
      EXPECT_FALSE(f->mInScanTick);
      EXPECT_FALSE(f->scanTimer().isActive());
    }
    messages->clear();
    // The next opening works.
    PointForm* again = kind == 0 ? static_cast<PointForm*>(open<frmPulseInput_960>())
                       : kind == 1 ? static_cast<PointForm*>(open<frmThermocouple_960>())
                                   : static_cast<PointForm*>(open<frmSystemAnalogInput_960>());
    ASSERT_TRUE(again) << shownMessages().toStdString();
    EXPECT_FALSE(again->busy());
    closeForms();
  }
}

// --- reaching the forms ------------------------------------------------------------------

TEST_F(Inputs960, TheRegistryOpensEachFormInItsSlotOnTheViewsPoint) {
  connectInputs(6, "3.30");
  ScreenFormRegistry registry;
  registerPointForms(registry);
  struct Case {
    int slot;
    const char* name;
    qint16 point;
    const char* tag;
  };
  for (const Case& c : {Case{32, "frmPulseInput_960", 2, "PI 2"}, Case{43, "frmThermocouple_960", 3, "Heater"},
                        Case{44, "frmSystemAnalogInput_960", 5, "OnBoardTmp"}}) {
    auto* screen = dynamic_cast<PointScreen*>(registry.form(c.slot));
    ASSERT_TRUE(screen) << c.slot;
    EXPECT_EQ(screen->formName(), QString::fromLatin1(c.name));
    const WindowEntry* entry = registry.windowOfSlot(c.slot);
    ASSERT_TRUE(entry) << c.slot;
    screen->mParentView = view;
    screen->mReadOnly = false;
    screen->ShowTheForm(c.point, 0);
    PointForm* f = screen->openForm();
    ASSERT_TRUE(f) << c.name;
    forms.emplace_back(f);
    EXPECT_EQ(f->tagBox().Text(), QString::fromLatin1(c.tag));
    closeForms();
  }
}

}  // namespace
