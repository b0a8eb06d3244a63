// The mid series' Modbus screens against the simulator's Modbus personas:
// the configuration screen's gates by device type and firmware, its
// exception status texts, the mode bits and scale rows it writes and the
// save question of OK; the register map's rows shown from the stored TLPs
// with the indexing bit, the options and the picker that keep that bit,
// the TLP display option left as it was, and the point list's clicks
// during a slow read.
#include "forms_fixture.h"

#include "app/program_options.h"
#include "shell/main_window_services.h"
#include "app/timer.h"
#include "common/tlp_selector_wait.h"
#include "forms/modbus/frm_modbus_configuration_520.h"
#include "forms/modbus/frm_modbus_registers_520.h"
#include "forms/modbus/modbus_forms_520.h"
#include "forms/points/point_forms.h"
#include "formkit/frm_tlp.h"
#include "shell/screen_forms.h"
#include "sim_personas.h"
#include "common/press.h"

using namespace formstest;

namespace {

// Slots are positions in the registry that registerModbusForms520 fills. openScreen fetches by
// them, and a slot that holds no PointScreen gives a null form rather than a crash.
constexpr int kSlotConfiguration = 76;
constexpr int kSlotRegisters = 77;

class Modbus520 : public FormsTest {
 protected:
  // Some tests set the TLP display option to 2, and it belongs to the whole program. It goes back
  // to 1 here, so a test that stops early on an ASSERT does not change what later tests display.
  void TearDown() override {
    app::options().setDisplayTlp(1);
    FormsTest::TearDown();
  }

  // The screen in `slot` of the registry the program fills, opened on a point as the dispatcher opens it.
  template <class F>
  F* openScreen(int slot, qint16 point = 1) {
    // The registry is a member so that the screen opened here outlives this call. A second call
    // replaces it, which is why the loops below unload their form before they open the next.
    registry = std::make_unique<ScreenFormRegistry>();
    registerModbusForms520(*registry);
    auto* screen = dynamic_cast<PointScreen*>(registry->form(slot));
    if (!screen) return nullptr;
    // The view and the read-only flag are set before ShowTheForm, which opens the form on them.
    screen->mParentView = view;
    screen->mReadOnly = false;
    screen->ShowTheForm(point, 0);
    auto* f = dynamic_cast<F*>(screen->openForm());
    if (!f) return nullptr;
    forms.emplace_back(f);
    // The requests and messages of the opening are dropped, so a test counts only what it causes
    // itself. The early returns above skip this, which leaves the messages in place for a failed
    // ASSERT to print.
    sim->clearRequests();
    messages->clear();
    return f;
  }
  frmModbusConfiguration_520* openConfiguration() { return openScreen<frmModbusConfiguration_520>(kSlotConfiguration); }
  frmModbusRegisters_520* openRegisters(qint16 point = 1) { return openScreen<frmModbusRegisters_520>(kSlotRegisters, point); }

  std::unique_ptr<ScreenFormRegistry> registry;
};

// --- the screen functions ----------------------------------------------------------------

struct SlotCase {
  qint16 kivType;
  qint16 screenFunction;
  const char* form;
};

TEST_F(Modbus520, TheScreenFunctionsOpenTheScreensOfTheirDeviceTypes) {
  // This local registry hides the fixture's list of forms of the same name. Both groups are
  // registered in it, so the lookup is tried with their slots side by side.
  ScreenFormRegistry forms;
  registerPointForms(forms);
  registerModbusForms520(forms);
  forms.fill();
  const SlotCase cases[] = {
      {4, 38, "frmModbusConfiguration_520"}, {5, 38, "frmModbusConfiguration_520"}, {8, 38, "frmModbusConfiguration_520"},
      {4, 39, "frmModbusRegisters_520"},     {5, 39, "frmModbusRegisters_520"},     {8, 39, "frmModbusRegisters_520"},
      {6, 8, "frmDiscreteOutput_960"},       {11, 8, "frmDiscreteOutput_960"},      {15, 8, "frmDiscreteOutput_960"},
      {6, 73, "frmDiscreteOutputVirtual"},   {11, 73, "frmDiscreteOutputVirtual"},  {15, 73, "frmDiscreteOutputVirtual"},
  };
  for (const SlotCase& c : cases) {
    // The lookup takes two steps: slot() turns device type and screen function into a slot, and
    // form() gives the screen there. Types 4, 5 and 8 share the two Modbus screens, while 6, 11
    // and 15 share the two discrete output screens.
    ScreenForm* f = forms.form(forms.slot(c.kivType, c.screenFunction));
    ASSERT_TRUE(f) << c.kivType << "/" << c.screenFunction;
    EXPECT_EQ(f->formName(), QString::fromLatin1(c.form)) << c.kivType << "/" << c.screenFunction;
    EXPECT_TRUE(dynamic_cast<PointScreen*>(f)) << c.form;
  }
}

// --- the configuration screen ----------------------------------------------------------

struct GateCase {
  const char* persona;
  bool dateTime, extended;
};

TEST_F(Modbus520, TheConfigurationScreenShowsWhatTheFirmwareKeeps) {
  // The versions stand on either side of each gate. The date and time frame appears at 2.44 on the
  // 523 and 524 but at 2.12 on the 233; the extended index appears only on the 233, from 2.00, so
  // 1.99 shows neither.
  const GateCase cases[] = {
      {"modbus-523-2.43", false, false}, {"modbus-523-2.44", true, false}, {"modbus-524-2.43", false, false},
      {"modbus-524-2.44", true, false},  {"modbus-233-1.99", false, false}, {"modbus-233-2.00", false, true},
      {"modbus-233-2.11", false, true},  {"modbus-233-2.12", true, true},
  };
  for (const GateCase& c : cases) {
    SCOPED_TRACE(c.persona);
    connectPersona(QString::fromLatin1(c.persona), QString());
    auto* f = openConfiguration();
    ASSERT_TRUE(f) << messages->texts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(f->Caption(), QStringLiteral("Modbus Configuration"));
    EXPECT_EQ(f->Frame(frmModbusConfiguration_520::kDateTimeFrame).Visible(), c.dateTime);
    EXPECT_EQ(f->TextBox(frmModbusConfiguration_520::kExtendedIndexBox).Visible(), c.extended);
    EXPECT_EQ(f->Label(frmModbusConfiguration_520::kExtendedIndexLabel).Visible(), c.extended);
    // One option button, nine past the first of its run, stands here for the whole run.
    EXPECT_EQ(f->OptionButton(frmModbusConfiguration_520::kFirstExtendedOption + 9).Visible(), c.extended);
    if (c.dateTime) {
      EXPECT_EQ(f->TextBox(64).Text().trimmed(), QStringLiteral("7000"));
    }
    if (c.extended) {
      EXPECT_EQ(f->TextBox(frmModbusConfiguration_520::kExtendedIndexBox).Text().trimmed(), QStringLiteral("35"));
    }
    // The history access rows and the mode read.
    EXPECT_EQ(f->TextBox(31).Text().trimmed(), QStringLiteral("701"));
    EXPECT_TRUE(f->OptionButton(frmModbusConfiguration_520::kFirstDailyOption + 1).Value());  // row 2: daily
    EXPECT_TRUE(f->OptionButton(0).Value());       // ASCII
    EXPECT_TRUE(f->OptionButton(9).Value());       // events not logged
    EXPECT_TRUE(f->OptionButton(3).Value());       // EFM Modbus
    EXPECT_TRUE(f->OptionButton(4).Value());       // least significant byte first
    // This is the text of code 3, which the status box takes from parameter 1 of point type 53.
    EXPECT_EQ(f->TextBox(frmModbusConfiguration_520::kStatusBox).Text(), QStringLiteral("Invalid Data Value"));
    // Filling the boxes from the device must not count as an edit, or Apply would be lit on a form
    // nobody touched.
    EXPECT_FALSE(f->cmdButton(kButtonApply).Enabled());
    f->Unload();
  }
}

TEST_F(Modbus520, TheExceptionStatusIsSpelledOut) {
  // Codes 0 to 3 have their own texts. Other numbers, a negative one included, fall through to
  // "Unknown Error" with the number as it came.
  const std::pair<int, const char*> texts[] = {{0, "OK"},
                                               {1, "Invalid Function Code"},
                                               {2, "Invalid Data Address"},
                                               {3, "Invalid Data Value"},
                                               {7, "Unknown Error: 7"},
                                               {-1, "Unknown Error: -1"}};
  for (const auto& [code, text] : texts) EXPECT_EQ(frmModbusConfiguration_520::exceptionStatusText(code), QString::fromLatin1(text));
  // The text follows each read.
  connectPersona(QStringLiteral("modbus-523-2.44"), QString());
  auto* f = openConfiguration();
  ASSERT_TRUE(f);
  // The value changes in the simulator behind the open form, so the box can follow only through
  // the read that Update makes.
  setValue(53, 1, 1, intBytes(7, 1));
  testui::press(*f, kButtonUpdate);
  EXPECT_EQ(f->TextBox(frmModbusConfiguration_520::kStatusBox).Text(), QStringLiteral("Unknown Error: 7"));
  setValue(53, 1, 1, intBytes(0, 1));
  testui::press(*f, kButtonUpdate);
  EXPECT_EQ(f->TextBox(frmModbusConfiguration_520::kStatusBox).Text(), QStringLiteral("OK"));
}

TEST_F(Modbus520, TheModeBitsAndTheScaleRowsGoToTheirParameters) {
  connectPersona(QStringLiteral("modbus-233-2.12"), QString());
  auto* f = openConfiguration();
  ASSERT_TRUE(f);
  // Event logging on clears bit 1 alone; the other bits stay as read (0x0B).
  f->OptionButton(8).setValue(true);
  // 12.5 and 250 have exact float forms, so the bytes written can be compared without a tolerance.
  f->TextBox(5).setText(QStringLiteral("12.5"));   // Float Scale #2, low
  f->TextBox(6).setText(QStringLiteral("250"));    // Float Scale #2, high
  f->TextBox(1).setText(QStringLiteral("-100"));   // Integer Scale, low
  EXPECT_TRUE(f->cmdButton(kButtonApply).Enabled());
  testui::press(*f, kButtonApply);
  // 0x0B is binary 1011. With bit 1 cleared it is 1001, which is 0x09; any other result means the
  // form rebuilt the byte instead of changing one bit of it.
  EXPECT_EQ(value(53, 1, 0), intBytes(0x09, 1));
  // The low value goes to parameter 7 and the high one to 6, against the order of their boxes.
  // Different numbers in the two boxes make a swap show.
  EXPECT_EQ(value(53, 1, 7), floatBytes(12.5f));
  EXPECT_EQ(value(53, 1, 6), floatBytes(250.0f));
  EXPECT_EQ(value(53, 1, 3), intBytes(-100, 2));
  EXPECT_FALSE(f->cmdButton(kButtonApply).Enabled());
  // Logging off again sets it.
  f->OptionButton(9).setValue(true);
  testui::press(*f, kButtonApply);
  EXPECT_EQ(value(53, 1, 0), intBytes(0x0B, 1));
}

TEST_F(Modbus520, OkWithChangesAnsweredNoClosesWithoutWriting) {
  connectPersona(QStringLiteral("modbus-524-2.44"), QString());
  auto* f = openConfiguration();
  ASSERT_TRUE(f);
  // The reference turns false once the form is gone, so the closing can be checked without
  // touching f, which may no longer be valid.
  ui::FormRef<frmModbusConfiguration_520> ref(f);
  f->TextBox(63).setText(QStringLiteral("40"));
  // The answer must be queued before OK is pressed, because the question is asked and answered
  // inside that press.
  messages->queueAnswer(ui::Answer::No);
  testui::press(*f, kButtonOK);
  EXPECT_EQ(messages->texts(), QStringList{QStringLiteral("Do you want to save changes?")});
  EXPECT_FALSE(ref);
  EXPECT_FALSE(wroteSomething());
}

// --- the register map ---------------------------------------------------------------------

TEST_F(Modbus520, TheRowsShowTheirDeviceParameterWithoutTheIndexingBit) {
  connectPersona(QStringLiteral("modbus-523-2.44"), QString());
  for (qint16 option : {qint16(2), qint16(1)}) {
    SCOPED_TRACE(option);
    // The option is set before the form opens, since the rows' display texts are made while it
    // opens.
    app::options().setDisplayTlp(option);
    auto* f = openRegisters(1);
    ASSERT_TRUE(f) << messages->texts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(f->Caption(), QStringLiteral("Modbus Registers"));
    // The option is the user's: the screen leaves it as it was.
    EXPECT_EQ(app::options().displayTlp(), option);
    using F = frmModbusRegisters_520;
    // Row 1 holds 3, 129, 8: by parameter; row 2 17, 0, 2: by point.
    EXPECT_EQ(f->TextBox(F::tlpBox(1)).Text(), QStringLiteral("3, 129, 8"));
    EXPECT_TRUE(f->OptionButton(F::paramOption(1)).Value());
    EXPECT_TRUE(f->OptionButton(F::pointOption(2)).Value());
    EXPECT_EQ(f->TextBox(F::tlpBox(2)).Text(), QStringLiteral("17, 0, 2"));
    if (option == 2) {
      EXPECT_EQ(f->TextBox(F::displayBox(1)).Text(), QStringLiteral("3, 1, 8"));
      EXPECT_EQ(f->TextBox(F::displayBox(2)).Text(), QStringLiteral("17, 0, 2"));
    } else {
      EXPECT_EQ(f->TextBox(F::displayBox(1)).Text(), FormFuncs::TLPtoString(view.get(), {3, 1, 8}));
      EXPECT_EQ(f->TextBox(F::displayBox(2)).Text(), FormFuncs::TLPtoString(view.get(), {17, 0, 2}));
      // Without this the two checks above would also pass if TLPtoString gave plain numbers, and
      // the two options would not be told apart.
      EXPECT_NE(f->TextBox(F::displayBox(2)).Text(), QStringLiteral("17, 0, 2"));
    }
    // Row 15 stands for an unused row: its TLP is all zeros, and with option 1 it reads
    // "Undefined".
    EXPECT_EQ(f->TextBox(F::displayBox(15)).Text(), option == 2 ? QStringLiteral("0, 0, 0") : QStringLiteral("Undefined"));
    EXPECT_EQ(f->TextBox(F::startBox(1)).Text().trimmed(), QStringLiteral("1001"));
    EXPECT_EQ(f->TextBox(F::conversionBox(1)).Text().trimmed(), QStringLiteral("1"));
    EXPECT_FALSE(f->mDataChanged);
    f->Unload();
  }
}

TEST_F(Modbus520, TheIndexingChoiceIsBitSevenOfTheRowsLogicalNumber) {
  connectPersona(QStringLiteral("modbus-233-2.12"), QString());
  auto* f = openRegisters(2);
  ASSERT_TRUE(f);
  using F = frmModbusRegisters_520;
  f->OptionButton(F::paramOption(2)).setValue(true);
  // Choosing "by parameter" adds 128 to the logical number, 1 + 128 = 129, and choosing "by point"
  // takes it off again. Type and parameter stay as they were.
  EXPECT_EQ(f->TextBox(F::tlpBox(2)).Text(), QStringLiteral("17, 129, 2"));
  EXPECT_TRUE(f->cmdButton(kButtonApply).Enabled());
  f->OptionButton(F::pointOption(2)).setValue(true);
  EXPECT_EQ(f->TextBox(F::tlpBox(2)).Text(), QStringLiteral("17, 1, 2"));
  f->OptionButton(F::paramOption(2)).setValue(true);
  testui::press(*f, kButtonApply);
  // The three bytes are 17, 129 and 2. Row 2 keeps its TLP in parameter 7, as row 1 does in
  // parameter 3.
  EXPECT_EQ(value(54, 2, 7), QByteArray("\x11\x81\x02", 3));
  // Read back: the row shows by parameter, the display without the bit.
  EXPECT_TRUE(f->OptionButton(F::paramOption(2)).Value());
  EXPECT_FALSE(f->mDataChanged);
}

TEST_F(Modbus520, APickedDeviceParameterKeepsTheRowsIndexing) {
  // The program's TLP selector, as the composition installs it.
  FormServices::setTlpSelector(tlpSelectorDialog(programTlpSelectorHost()));
  // With option 2 the display box shows numbers, so the picked TLP can be compared without the
  // names of its parameters.
  app::options().setDisplayTlp(2);
  connectPersona(QStringLiteral("modbus-523-2.44"), QString());
  auto* f = openRegisters(1);
  ASSERT_TRUE(f);
  using F = frmModbusRegisters_520;
  // The Modbus configuration's integer scale high value, picked from the selector's lists.
  testtlp::whenShown([](frmTLP& t) {
    // An entry is chosen by its item data, not its position, so the order of the selector's lists
    // does not matter.
    auto pick = [&t](int list, int data) {
      auto& l = t.control<ui::ListBox>(QStringLiteral("ListBox"), list);
      for (int i = 0; i < l.ListCount(); ++i)
        if (l.ItemData(i) == data) l.setListIndex(i);
    };
    pick(0, 53);
    pick(1, 0);
    pick(2, 2);
    t.control<ui::CommandButton>(QStringLiteral("cmdButton"), 0).pushButton()->click();
  });
  // The selector opens inside this press, so the picking above has to be arranged beforehand.
  testui::press(*f, F::pickerButton(1));
  EXPECT_EQ(f->TextBox(F::displayBox(1)).Text(), QStringLiteral("53, 0, 2"));
  // The selector knows nothing of the indexing bit and gives logical number 0. The row was by
  // parameter, so the form puts the bit back: 0 + 128 = 128.
  EXPECT_EQ(f->TextBox(F::tlpBox(1)).Text(), QStringLiteral("53, 128, 2"));
  EXPECT_TRUE(f->OptionButton(F::paramOption(1)).Value());
  EXPECT_TRUE(f->mDataChanged);
  testui::press(*f, kButtonApply);
  EXPECT_EQ(value(54, 1, 3), QByteArray("\x35\x80\x02", 3));
  // The selector is set for the whole program, so it is taken out again before other tests run.
  FormServices::setTlpSelector(nullptr);
}

TEST_F(Modbus520, ClicksOnTheFunctionListDuringASlowReadGiveOneMoreRead) {
  connectPersona(QStringLiteral("modbus-524-2.43"), QString());
  auto* f = openRegisters(1);
  ASSERT_TRUE(f);
  // Replies take 600 ms, so the picks at 200 and 300 ms arrive while the first read still waits.
  sim->setReplyDelay(600);
  app::singleShot(200, [f] { f->ComboBox(0).setListIndex(2); });
  app::singleShot(300, [f] { f->ComboBox(0).setListIndex(1); });
  f->ComboBox(0).setListIndex(2);
  runFor(3000);
  sim->setReplyDelay(0);
  // Three picks give two reads: the first pick's own, and one for the last pick made meanwhile.
  // Three would mean each click was queued; one would mean the last was lost.
  EXPECT_EQ(requestsOf(167).size(), 2);
  // List index 1 is point 2, the last pick. Its first row holds 130 = 128 + 2, by parameter with
  // logical number 2.
  EXPECT_EQ(f->formDef.PointNumber, 2);
  EXPECT_EQ(f->TextBox(0).Text().trimmed(), QStringLiteral("Meter Vals"));
  EXPECT_EQ(f->TextBox(frmModbusRegisters_520::tlpBox(1)).Text(), QStringLiteral("3, 130, 8"));
}

}  // namespace
