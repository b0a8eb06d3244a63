// The shared handlers of the point forms on a form built in code over the
// simulated device: loading (point list, key filters, maximum lengths, Paste
// button), the standard buttons, the point change, copy and paste between
// two points, and the close box while busy.
#include "common/config_source_double.h"
#include "form_engine_fixture.h"

#include "formkit/form_utils.h"

#include <QPushButton>

using namespace formtest;

namespace {

constexpr std::uint8_t kWrite = 181;

// A point form of the tests' point type: a short description of its controls.
class frmTestPoint : public BoundForm {
 public:
  explicit frmTestPoint(qint16 pointType = kType) : BoundForm(QStringLiteral("frmTestPoint")) {
    const qint16 t = pointType;
    addComboBox(QStringLiteral("ComboBox"), 0, ControlBinding::pointList(t), QStringLiteral("Point :"));         // 0
    addTextBox(QStringLiteral("TextBox"), 0, ControlBinding::parameter(t, 0), QStringLiteral("Tag :"));          // 1
    addTextBox(QStringLiteral("TextBox"), 1, ControlBinding::parameter(t, 1), QStringLiteral("Value :"));        // 2
    addTextBox(QStringLiteral("TextBox"), 2, ControlBinding::parameter(t, 2), QStringLiteral("Mode :"));         // 3
    addTextBox(QStringLiteral("TextBox"), 3, ControlBinding::parameter(t, 6), QStringLiteral("Counter :"));      // 4
    addCheckBox(QStringLiteral("CheckBox"), 0, ControlBinding::bits(t, 3, 1, 1), QStringLiteral("Bit 0"));       // 5
    auto& rate = addComboBox(QStringLiteral("ComboBox"), 1, ControlBinding::parameter(t, 12), QStringLiteral("Rate :"));  // 6
    rate.AddItem(QStringLiteral("Fast"));
    rate.setItemData(0, 19200);
    rate.AddItem(QStringLiteral("Slow"));
    rate.setItemData(1, 9600);
    addPointFormButtons(true);
    wireStandardEvents();
  }
  int preSaves = 0;
  void PreSaveFormData() override { ++preSaves; }
};

class PointForm : public FormEngineTest {
 protected:
  frmTestPoint* open(qint16 point = 1, qint16 pointType = kType) {
    frmTestPoint* f = makeForm<frmTestPoint>(pointType);
    if (!f->ShowBound(pointType, point, 0)) return nullptr;
    sim->clearRequests();
    messages->clear();
    return f;
  }
  void setPointValues(qint16 point, float v, int mode, int bits, int rate, const char* tag) {
    setValue(kType, point, 0, text(tag, 10));
    setValue(kType, point, 1, floatBytes(v));
    setValue(kType, point, 2, intBytes(mode, 1));
    setValue(kType, point, 3, intBytes(bits, 1));
    setValue(kType, point, 6, intBytes(1000 + point, 4));
    setValue(kType, point, 12, intBytes(rate, 4));
  }
  static ui::TextBox& box(BoundForm* f, int i) { return f->control<ui::TextBox>(QStringLiteral("TextBox"), i); }
  static ui::ComboBox& combo(BoundForm* f, int i) { return f->control<ui::ComboBox>(QStringLiteral("ComboBox"), i); }
  static ui::Control& button(BoundForm* f, int i) { return f->control(QStringLiteral("cmdButton"), i); }
};

TEST_F(PointForm, LoadFillsValuesPointListKeyFiltersAndLengths) {
  setPointValues(1, 1.5f, 7, 1, 9600, "ALPHA");
  frmTestPoint* f = open();
  ASSERT_TRUE(f);
  EXPECT_EQ(box(f, 0).Text(), QStringLiteral("ALPHA"));
  EXPECT_EQ(box(f, 1).Text(), QStringLiteral("1.5"));
  EXPECT_EQ(box(f, 2).Text(), QStringLiteral("7"));
  EXPECT_EQ(box(f, 3).Text(), QStringLiteral("1001"));
  EXPECT_EQ(combo(f, 1).ListIndex(), 1);

  auto& list = combo(f, 0);
  ASSERT_EQ(list.ListCount(), 3);
  EXPECT_EQ(list.List(0), QStringLiteral("1 - TAG1"));
  EXPECT_EQ(list.List(1), QStringLiteral("2"));
  EXPECT_EQ(list.ItemData(2), 3);
  EXPECT_EQ(list.ListIndex(), 0);
  EXPECT_TRUE(list.Enabled());

  EXPECT_EQ(f->keyFilter, (std::vector<qint16>{kKeyFilterNone, kKeyFilterFloat, kKeyFilterUnsignedInteger,
                                               kKeyFilterUnsignedInteger}));
  EXPECT_EQ(box(f, 0).MaxLength(), 10);
  EXPECT_EQ(box(f, 1).MaxLength(), 13);
  EXPECT_EQ(box(f, 2).MaxLength(), 3);
  EXPECT_EQ(box(f, 3).MaxLength(), 12);
  EXPECT_FALSE(f->mDataChanged);
  EXPECT_FALSE(button(f, kButtonApply).Enabled());
  EXPECT_FALSE(button(f, kButtonPaste).Enabled());
  EXPECT_FALSE(f->busy());
  EXPECT_TRUE(messages->messages.empty());
}

TEST_F(PointForm, TypingMarksTheFormChangedAndTheKeyFilterApplies) {
  frmTestPoint* f = open();
  ASSERT_TRUE(f);
  int key = '-';
  box(f, 2).setSelStart(1);
  box(f, 2).raiseKeyPress(key);
  EXPECT_EQ(key, 0);
  box(f, 2).setText(QStringLiteral("12"));
  EXPECT_TRUE(f->mDataChanged);
  EXPECT_TRUE(button(f, kButtonApply).Enabled());
}

TEST_F(PointForm, ButtonsSaveAskOrDropEdits) {
  struct Case {
    const char* name;
    int index;
    std::vector<ui::Answer> answers;
    bool written;
    bool closed;
    int questions;
  };
  for (const Case& c : {Case{"OK asked Yes", kButtonOK, {ui::Answer::Yes}, true, true, 1},
                        Case{"OK asked No", kButtonOK, {ui::Answer::No}, false, true, 1},
                        Case{"Cancel", kButtonCancel, {}, false, true, 0},
                        Case{"Apply", kButtonApply, {}, true, false, 0},
                        Case{"Update asked No", kButtonUpdate, {ui::Answer::No}, false, false, 1}}) {
    setPointValues(1, 1.5f, 7, 1, 9600, "ALPHA");
    frmTestPoint* f = open();
    ASSERT_TRUE(f) << c.name;
    ui::FormRef<BoundForm> ref(f);
    box(f, 2).setText(QStringLiteral("12"));
    for (ui::Answer a : c.answers) messages->queueAnswer(a);
    f->cmdButtonClick(c.index);
    EXPECT_EQ(value(kType, 1, 2), intBytes(c.written ? 12 : 7, 1)) << c.name;
    EXPECT_EQ(!ref, c.closed) << c.name;
    EXPECT_EQ(static_cast<int>(messages->messages.size()), c.questions) << c.name;
    if (ref) {
      EXPECT_FALSE(f->mDataChanged) << c.name;
      EXPECT_FALSE(button(f, kButtonApply).Enabled()) << c.name;
      // The re-read shows the device's value.
      EXPECT_EQ(box(f, 2).Text(), QString::fromLatin1(c.written ? "12" : "7")) << c.name;
      f->Unload();
    }
  }
}

TEST_F(PointForm, AFailedSaveKeepsTheFormOpenWithItsEdits) {
  frmTestPoint* f = open();
  ASSERT_TRUE(f);
  ui::FormRef<BoundForm> ref(f);
  f->mReadOnly = true;
  box(f, 2).setText(QStringLiteral("12"));
  for (int index : {int(kButtonOK), int(kButtonApply)}) {
    messages->clear();
    messages->queueAnswer(ui::Answer::Yes);
    f->cmdButtonClick(index);
    ASSERT_TRUE(ref) << index;
    EXPECT_TRUE(f->mDataChanged) << index;
    EXPECT_EQ(box(f, 2).Text(), QStringLiteral("12")) << index;
  }
  EXPECT_TRUE(sim->requests().isEmpty());
  // A read-only form's editing controls stay disabled; the point list does not.
  EXPECT_FALSE(box(f, 2).Enabled());
  EXPECT_TRUE(combo(f, 0).Enabled());
  EXPECT_FALSE(combo(f, 1).Enabled());
}

TEST_F(PointForm, PointChangeAsksToSaveTheEditsOfThePointShown) {
  setPointValues(1, 1.5f, 7, 1, 9600, "ALPHA");
  setPointValues(2, 2.5f, 8, 0, 19200, "BETA");
  frmTestPoint* f = open();
  ASSERT_TRUE(f);
  box(f, 2).setText(QStringLiteral("12"));
  messages->queueAnswer(ui::Answer::Yes);
  combo(f, 0).setListIndex(1);
  EXPECT_EQ(f->formDef.PointNumber, 2);
  EXPECT_EQ(value(kType, 1, 2), intBytes(12, 1));
  EXPECT_EQ(box(f, 0).Text(), QStringLiteral("BETA"));
  EXPECT_EQ(box(f, 2).Text(), QStringLiteral("8"));
  EXPECT_FALSE(f->mDataChanged);
  EXPECT_EQ(f->preSaves, 1);
  EXPECT_FALSE(f->busy());
}

TEST_F(PointForm, CopyAndPasteCarryWritableValuesToAnotherPoint) {
  setPointValues(1, 1.5f, 7, 1, 9600, "ALPHA");
  setPointValues(2, 2.5f, 8, 0, 19200, "BETA");
  frmTestPoint* f = open();
  ASSERT_TRUE(f);
  box(f, 1).setText(QStringLiteral("  3.5 "));
  f->cmdButtonClick(kButtonCopy);
  EXPECT_EQ(ui::clipboardGetText(), QStringLiteral("POINT PARAMETERS 200\r\n0023.5\r\n0037\r\n0051\r\n006Slow\r\n"));
  EXPECT_TRUE(button(f, kButtonPaste).Enabled());

  combo(f, 0).setListIndex(1);
  ASSERT_EQ(f->formDef.PointNumber, 2);
  f->cmdButtonClick(kButtonPaste);
  EXPECT_TRUE(f->mDataChanged);
  EXPECT_TRUE(button(f, kButtonApply).Enabled());
  EXPECT_EQ(box(f, 0).Text(), QStringLiteral("BETA"));
  EXPECT_EQ(box(f, 1).Text(), QStringLiteral("3.5"));
  EXPECT_EQ(box(f, 2).Text(), QStringLiteral("7"));
  EXPECT_EQ(combo(f, 1).ListIndex(), 1);

  sim->clearRequests();
  f->cmdButtonClick(kButtonApply);
  EXPECT_EQ(requestOpcodes().first(), kWrite);
  EXPECT_EQ(value(kType, 2, 1), floatBytes(3.5f));
  EXPECT_EQ(value(kType, 2, 2), intBytes(7, 1));
  EXPECT_EQ(value(kType, 2, 3), intBytes(1, 1));
  EXPECT_EQ(value(kType, 2, 12), intBytes(9600, 4));
  EXPECT_EQ(value(kType, 2, 0), text("BETA", 10));
  EXPECT_EQ(value(kType, 2, 6), intBytes(1002, 4));
}

TEST_F(PointForm, PasteTakesOnlyWritableControlsAndMarkedTexts) {
  struct Case {
    const char* name;
    QString clipboard;
    bool changed;
    QString tag;
    QString counter;
    int messages;
  };
  const QString head = QStringLiteral("POINT PARAMETERS 200\r\n");
  for (const Case& c :
       {Case{"read-only control", head + QStringLiteral("004777\r\n001NEW\r\n"), true, QStringLiteral("NEW"), QStringLiteral("1001"), 0},
        Case{"marker in small letters", QStringLiteral("point parameters 200\r\n001NEW\r\n"), false, QStringLiteral("ALPHA"),
             QStringLiteral("1001"), 0},
        Case{"header only", head, true, QStringLiteral("ALPHA"), QStringLiteral("1001"), 0},
        Case{"text after the last line", head + QStringLiteral("001NEW"), true, QStringLiteral("ALPHA"), QStringLiteral("1001"), 0},
        // The value before the line that names no control went in: the form holds an edit.
        Case{"no such position", head + QStringLiteral("001NEW\r\n099X\r\n"), true, QStringLiteral("NEW"), QStringLiteral("1001"), 1},
        Case{"short line", head + QStringLiteral("01\r\n"), false, QStringLiteral("ALPHA"), QStringLiteral("1001"), 1},
        Case{"another program's text", QStringLiteral("hello"), false, QStringLiteral("ALPHA"), QStringLiteral("1001"), 0}}) {
    setPointValues(1, 1.5f, 7, 1, 9600, "ALPHA");
    frmTestPoint* f = open();
    ASSERT_TRUE(f) << c.name;
    ui::clipboardSetText(c.clipboard);
    f->cmdButtonClick(kButtonPaste);
    EXPECT_EQ(f->mDataChanged, c.changed) << c.name;
    EXPECT_EQ(box(f, 0).Text(), c.tag) << c.name;
    EXPECT_EQ(box(f, 3).Text(), c.counter) << c.name;
    EXPECT_EQ(static_cast<int>(messages->messages.size()), c.messages) << c.name;
    f->Unload();
  }
}

TEST_F(PointForm, PasteIsOfferedForTheSamePointTypeWithMorePointsThanOne) {
  struct Case {
    const char* clipboard;
    qint16 pointType;
    bool enabled;
  };
  for (const Case& c : {Case{"POINT PARAMETERS 200\r\n", kType, true}, Case{"POINT PARAMETERS 201\r\n", kType, false},
                        Case{"POINT PARAMETERS 201\r\n", kSingle, false}, Case{"point parameters 200\r\n", kType, false},
                        Case{"", kType, false}}) {
    ui::clipboardSetText(QString::fromLatin1(c.clipboard));
    frmTestPoint* f = open(1, c.pointType);
    ASSERT_TRUE(f) << c.clipboard;
    EXPECT_EQ(button(f, kButtonPaste).Enabled(), c.enabled) << c.clipboard << " " << c.pointType;
    f->Unload();
  }
}

TEST_F(PointForm, CopyOfReadOnlyParametersOnlyLeavesTheClipboard) {
  BoundForm* f = makeForm(QStringLiteral("frmCounters"));
  f->addComboBox(QStringLiteral("ComboBox"), 0, ControlBinding::pointList(200));
  f->addTextBox(QStringLiteral("TextBox"), 0, ControlBinding::parameter(200, 6));
  f->addTextBox(QStringLiteral("TextBox"), 1, ControlBinding::parameter(200, 0));
  f->addPointFormButtons(true);
  f->wireStandardEvents();
  ASSERT_TRUE(f->ShowBound(kType, 1, 0));
  ui::clipboardSetText(QStringLiteral("untouched"));
  f->cmdButtonClick(kButtonCopy);
  EXPECT_EQ(ui::clipboardGetText(), QStringLiteral("untouched"));
}

TEST_F(PointForm, ALoadThatCannotBuildTheDefinitionClosesTheForm) {
  data->rsKivParameters.reset();
  frmTestPoint* f = makeForm<frmTestPoint>();
  ui::FormRef<BoundForm> ref(f);
  EXPECT_FALSE(f->ShowBound(kType, 1, 0));
  EXPECT_FALSE(ref);
}

// A form that adds to every lifecycle step and tries to undo the skeleton's refusal.
class frmWithSteps : public frmTestPoint {
 public:
  std::vector<QString> steps;
  bool allowClose = true;
  bool refuseClose = false;
  void setBusyForTest(bool busy) { busy_ = busy; }
  // The window's close request as the close box or code makes it.
  void askToClose(bool& cancel, int mode) { formQueryUnload(cancel, mode); }

 protected:
  void queryUnloadStep(bool& cancel, int) override {
    steps.push_back(QStringLiteral("query"));
    cancel = refuseClose ? true : !allowClose;
  }
  void unloadStep() override {
    steps.push_back(QString::fromLatin1(parentView() ? "unload with view" : "unload without view"));
  }
  void activateStep() override { steps.push_back(QStringLiteral("activate")); }
  void beforeLoad() override { steps.push_back(QStringLiteral("before load")); }
  void afterLoad() override { steps.push_back(QStringLiteral("after load")); }
};

TEST_F(PointForm, AFormsStepsAddToTheSkeletonsWorkWithoutReplacingIt) {
  setPointValues(1, 1.5f, 1, 0, 9600, "ALPHA");
  frmWithSteps* f = makeForm<frmWithSteps>();
  ASSERT_TRUE(f->ShowBound(kType, 1, 0));
  EXPECT_EQ(f->steps, (std::vector<QString>{QStringLiteral("before load"), QStringLiteral("after load")}));
  f->steps.clear();

  // The close box while busy stays refused, whatever the form's step answers.
  bool cancel = false;
  f->setBusyForTest(true);
  f->askToClose(cancel, ui::kFormControlMenu);
  EXPECT_TRUE(cancel);
  f->setBusyForTest(false);
  // The form's own refusal counts.
  f->refuseClose = true;
  ui::FormRef<BoundForm> ref(f);
  EXPECT_FALSE(f->Unload());
  EXPECT_TRUE(ref);
  f->refuseClose = false;

  // Unloading runs the form's step with the view still there, then releases the view.
  f->steps.clear();
  EXPECT_TRUE(f->Unload());
  EXPECT_EQ(f->steps, (std::vector<QString>{QStringLiteral("query"), QStringLiteral("unload with view")}));
  EXPECT_FALSE(f->mParentView);
}

// The window's handlers of a bound form cannot be reached, so nothing can replace the skeleton's close and unload.
template <class F>
constexpr bool windowHandlersOpen =
    requires(F& f) { f.Form_Load; } || requires(F& f) { f.Form_QueryUnload; } ||
    requires(F& f) { f.Form_Unload; } || requires(F& f) { f.Form_Activate; };
static_assert(windowHandlersOpen<ui::Form>);
static_assert(!windowHandlersOpen<BoundForm>);
static_assert(!windowHandlersOpen<frmTestPoint>);

TEST_F(PointForm, HandlersAssignedToTheControlsAddToTheSkeletonsWork) {
  setPointValues(1, 1.5f, 7, 1, 9600, "ALPHA");
  frmTestPoint* f = open();
  ASSERT_TRUE(f);
  QStringList added;
  box(f, 2).KeyPress = [&added](int& key) { added << QStringLiteral("key %1").arg(key); };
  box(f, 2).Change = [&added] { added << QStringLiteral("change"); };
  f->control<ui::CheckBox>(QStringLiteral("CheckBox"), 0).Click = [&added] { added << QStringLiteral("check"); };

  // The key filter still drops a minus sign inside the number; the added handler sees only kept keys.
  struct Key {
    int typed;
    int kept;
  };
  for (const Key& k : {Key{'-', 0}, Key{'x', 0}, Key{'4', '4'}}) {
    box(f, 2).setText(QStringLiteral("12"));
    box(f, 2).setSelStart(1);
    int key = k.typed;
    box(f, 2).raiseKeyPress(key);
    EXPECT_EQ(key, k.kept) << k.typed;
  }
  f->cmdButtonClick(kButtonUpdate);
  added.clear();
  ASSERT_FALSE(f->mDataChanged);

  // Typing still marks the form changed, and the check box still does.
  box(f, 2).setText(QStringLiteral("9"));
  EXPECT_TRUE(f->mDataChanged);
  EXPECT_TRUE(button(f, kButtonApply).Enabled());
  f->control<ui::CheckBox>(QStringLiteral("CheckBox"), 0).setValue(0);
  EXPECT_EQ(added, (QStringList{QStringLiteral("change"), QStringLiteral("check")}));

  // Apply writes through the skeleton although a handler was added to a button too.
  button(f, kButtonApply).Click = [&added] { added << QStringLiteral("apply"); };
  static_cast<ui::CommandButton&>(button(f, kButtonApply)).pushButton()->click();
  EXPECT_EQ(value(kType, 1, 2), intBytes(9, 1));
  EXPECT_FALSE(f->mDataChanged);
  EXPECT_EQ(added.last(), QStringLiteral("apply"));
}

TEST(CancelCloseWhileBusy, RefusesOnlyTheUsersCloseWhileBusy) {
  EXPECT_NE(Common::CancelCloseWhileBusy(ui::kFormControlMenu, true), 0);
  EXPECT_EQ(Common::CancelCloseWhileBusy(ui::kFormControlMenu, false), 0);
  EXPECT_EQ(Common::CancelCloseWhileBusy(ui::kFormCode, true), 0);
}

}  // namespace

namespace {

// The device object behind a view, with a hook that runs while a whole point
// is being read (as clicks arrive while a real read waits for the device).
class HookedConfig : public testsupport::ConfigSourceDouble {
 public:
  explicit HookedConfig(ConfigSource& inner) : inner_(inner) {}
  rt::Result<PointValues> GetPointData(qint16 t, qint16 n, bool saving) override {
    reads << n;
    if (duringRead) {
      auto hook = std::move(duringRead);
      duringRead = nullptr;
      hook();
    }
    return inner_.GetPointData(t, n, saving);
  }
  rt::Outcome ReadValues(ParameterList& list) override { return inner_.ReadValues(list); }
  rt::Outcome WriteValues(const ParameterList& list) override { return inner_.WriteValues(list); }
  qint16 NumPoints(qint16 t, bool convert) override { return inner_.NumPoints(t, convert); }
  qint16 IoPointNumber(qint16 t, qint16 l) override { return inner_.IoPointNumber(t, l); }
  std::function<void()> duringRead;
  QList<int> reads;

 private:
  ConfigSource& inner_;
};

class PointChangeReentry : public PointForm {};

TEST_F(PointChangeReentry, ClicksDuringAPointChangeCauseExactlyOneMorePass) {
  HookedConfig hooked(*kiv);
  auto hookedView = std::make_shared<TestView>(&hooked, data.get());
  setPointValues(3, 3.5f, 3, 0, 9600, "GAMMA");
  frmTestPoint* f = makeForm<frmTestPoint>();
  f->mParentView = hookedView;
  ASSERT_TRUE(f->ShowBound(kType, 1, 0));
  hooked.reads.clear();
  auto& list = combo(f, 0);
  hooked.duringRead = [&] {
    list.setListIndex(2);
    list.setListIndex(0);
    list.setListIndex(2);
  };
  list.setListIndex(1);
  EXPECT_EQ(hooked.reads, (QList<int>{2, 3}));
  EXPECT_EQ(f->formDef.PointNumber, 3);
  EXPECT_EQ(box(f, 0).Text(), QStringLiteral("GAMMA"));
  EXPECT_FALSE(f->busy());
  f->Unload();
}

}  // namespace

namespace {

TEST_F(PointForm, KeyFiltersFollowTheDataTypeAndTheRangeTable) {
  ASSERT_TRUE(device->setNumPoints(117, 1));
  frame::Buffer rx{};
  int rxLen = 0;
  ASSERT_EQ(kiv->ReadConfig(rx, rxLen, true), 0);
  BoundForm* f = makeForm(QStringLiteral("frmFilters"));
  f->addComboBox(QStringLiteral("ComboBox"), 0, ControlBinding::pointList(200));
  f->addTextBox(QStringLiteral("TextBox"), 0, ControlBinding::parameter(117, 8, 1));  // FL, range row from 0.05
  f->addTextBox(QStringLiteral("TextBox"), 1, ControlBinding::parameter(200, 1));    // FL, no range row
  f->addTextBox(QStringLiteral("TextBox"), 2, ControlBinding::parameter(200, 5));    // INT16
  f->addTextBox(QStringLiteral("TextBox"), 3, ControlBinding::parameter(200, 10));   // AC of one character
  f->addPointFormButtons();
  f->wireStandardEvents();
  ASSERT_TRUE(f->ShowBound(kType, 1, 0));
  EXPECT_EQ(f->keyFilter, (std::vector<qint16>{kKeyFilterUnsignedDecimal, kKeyFilterFloat, kKeyFilterSignedInteger,
                                               kKeyFilterNone}));
  EXPECT_EQ(box(f, 2).MaxLength(), 6);
  EXPECT_EQ(box(f, 3).MaxLength(), 1);
}

TEST_F(PointForm, AFormWithoutTextBoxesLoadsAndAFailedLoadLeavesTheRestAlone) {
  BoundForm* f = makeForm(QStringLiteral("frmNoBoxes"));
  f->addComboBox(QStringLiteral("ComboBox"), 0, ControlBinding::pointList(200));
  f->addCheckBox(QStringLiteral("CheckBox"), 0, ControlBinding::bits(200, 3, 1, 1));
  f->addPointFormButtons();
  f->wireStandardEvents();
  ASSERT_TRUE(f->ShowBound(kType, 2, 0));
  EXPECT_TRUE(f->keyFilter.empty());
  EXPECT_EQ(combo(f, 0).ListIndex(), 1);

  // A definition that cannot be built: the list and the changed state stay as they were.
  BoundForm* g = makeForm(QStringLiteral("frmFails"));
  g->addComboBox(QStringLiteral("ComboBox"), 0, ControlBinding::pointList(200));
  g->addTextBox(QStringLiteral("TextBox"), 0, ControlBinding::parameter(200, 1));
  data->rsKivParameters.reset();
  g->mDataChanged = true;
  EXPECT_FALSE(Common::Common_Form_Load(*g, g->formDef, g->keyFilter, true));
  EXPECT_EQ(combo(g, 0).ListCount(), 0);
  EXPECT_TRUE(g->mDataChanged);
  EXPECT_EQ(g->keyFilter, std::vector<qint16>{0});
}

}  // namespace
