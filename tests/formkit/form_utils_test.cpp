// Form, grid and unit label utilities: the read-only state,
// frames moved out of view, copying grid cells, point-list texts, the fixed
// messages, analog input numbers and unit captions.
#include "common/config_source_double.h"
#include "form_engine_fixture.h"

#include "formkit/form_utils.h"
#include "ui/form.h"

using namespace formtest;

namespace {

class Utilities : public ::testing::Test {
  // The test's own program context, released after everything the test holds.
  testctx::ScopedTestContext context_;

 protected:
  void SetUp() override {
    messages = ui::installScriptedInteraction();
    status = ui::installRecordingStatusBar();
    form = new BoundForm(QStringLiteral("frmUtil"));
  }
  void TearDown() override {
    form->Unload();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  std::shared_ptr<ui::ScriptedInteraction> messages;
  std::shared_ptr<ui::RecordingStatusBar> status;
  BoundForm* form = nullptr;
};

TEST_F(Utilities, AReadOnlyFormDisablesItsEditingControlsOnly) {
  struct Case {
    const char* caption;
    bool disabled;
  };
  const std::vector<Case> buttons = {{"...", true},   {"V e r i f y", true}, {"&Modify Limits", true}, {"Read", true},
                                     {"&Copy", true}, {"OK", false},         {"Cancel", false},        {"&Apply", false},
                                     {"Update", false}, {"Close", false}};
  for (size_t i = 0; i < buttons.size(); ++i)
    form->addCommandButton(QStringLiteral("cmd"), static_cast<int>(i), QString::fromLatin1(buttons[i].caption));
  auto& selector = form->addComboBox(QStringLiteral("ComboBox"), 0, ControlBinding::pointList(7));
  auto& bound = form->addComboBox(QStringLiteral("ComboBox"), 1, ControlBinding::parameter(7, 3));
  auto& text = form->addTextBox(QStringLiteral("TextBox"), 0);
  auto& label = form->addLabel(QStringLiteral("Label"), 0, QStringLiteral("x"));
  auto& date = form->addDatePicker(QStringLiteral("Date"), 0);

  FormFuncs::SetReadOnlyControls(*form);
  EXPECT_TRUE(text.Enabled());  // not read-only: nothing happens

  form->mReadOnly = true;
  FormFuncs::SetReadOnlyControls(*form);
  for (size_t i = 0; i < buttons.size(); ++i)
    EXPECT_EQ(form->control(QStringLiteral("cmd"), static_cast<int>(i)).Enabled(), !buttons[i].disabled)
        << buttons[i].caption;
  EXPECT_TRUE(selector.Enabled());
  EXPECT_FALSE(bound.Enabled());
  EXPECT_FALSE(text.Enabled());
  EXPECT_FALSE(date.Enabled());
  EXPECT_TRUE(label.Enabled());
}

TEST_F(Utilities, FramesOutOfViewAreDisabled) {
  auto& away = form->beginFrame(QStringLiteral("Frame"), 0);
  form->end();
  auto& here = form->beginFrame(QStringLiteral("Frame"), 1);
  form->end();
  away.setLeft(-5000);
  here.setEnabled(false);
  FormFuncs::EnableFrames(*form);
  EXPECT_FALSE(away.Enabled());
  EXPECT_TRUE(here.Enabled());
}

// A tab control keeps the frames of the tabs it does not show off its page:
// the frame of each tab is enabled exactly while its tab is the one shown,
// also after the tab shown changed or was hidden; a frame inside a tab's
// frame keeps its own state.
TEST_F(Utilities, FramesOfTabsNotShownAreDisabled) {
  auto& tabs = form->beginTabs(QStringLiteral("SSTab"), 0);
  std::vector<ui::Frame*> frTab;
  ui::Frame* inner = nullptr;
  for (int t = 0; t < 3; ++t) {
    form->beginTab(QStringLiteral("Tab %1").arg(t));
    frTab.push_back(&form->beginFrame(QStringLiteral("frTab"), t));
    if (t == 1) {
      inner = &form->beginFrame(QStringLiteral("Frame"), 0, QStringLiteral("Inner"));
      form->end();
    }
    form->end();
    form->end();
  }
  form->end();
  ASSERT_EQ(tabs.Tabs(), 3);
  // Each step, then the tab whose frame alone is enabled.
  struct Step {
    const char* what;
    std::function<void()> act;
  };
  const std::vector<Step> steps = {
      {"first tab shown", [&] { tabs.setTab(0); }},
      {"second tab chosen", [&] { tabs.setTab(1); }},
      {"third tab chosen", [&] { tabs.setTab(2); }},
      // Hiding the tab shown moves the control on to another tab.
      {"third tab hidden", [&] { tabs.setTabVisible(2, false); }},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    s.act();
    FormFuncs::EnableFrames(*form);
    const int shown = tabs.Tab();
    ASSERT_GE(shown, 0);
    for (int t = 0; t < 3; ++t) EXPECT_EQ(frTab[static_cast<size_t>(t)]->Enabled(), t == shown) << t;
  }
  EXPECT_NE(tabs.Tab(), 2);
  EXPECT_TRUE(FormFuncs::FrameOffPage(*frTab[2]));
  ASSERT_NE(inner, nullptr);
  EXPECT_TRUE(inner->Enabled());
  EXPECT_FALSE(FormFuncs::FrameOffPage(*inner));
  // Moved out of view, a frame is off the page whatever tab it is on.
  tabs.setTab(0);
  frTab[0]->setLeft(-75000);
  FormFuncs::EnableFrames(*form);
  EXPECT_FALSE(frTab[0]->Enabled());
}

class GridCopy : public Utilities {
 protected:
  void SetUp() override {
    Utilities::SetUp();
    grid = &form->addGrid(QStringLiteral("MSHFlexGrid"));
    grid->setRows(4);
    grid->setCols(3);
    for (int r = 0; r < 4; ++r)
      for (int c = 0; c < 3; ++c) grid->setTextMatrix(r, c, QStringLiteral("r%1c%2").arg(r).arg(c));
    grid->setTextMatrix(0, 1, QStringLiteral("Flow\r\nRate"));
    grid->setTextMatrix(2, 1, QStringLiteral("a\tb"));
    FormServices::setActiveChildForm(testsvc::activeForm([this] { return static_cast<ui::Form*>(form); }));
  }
  void select(int row, int col, int rowSel, int colSel) {
    grid->setRow(row);
    grid->setCol(col);
    grid->setRowSel(rowSel);
    grid->setColSel(colSel);
  }
  ui::Grid* grid = nullptr;
};

TEST_F(GridCopy, CopiesTheSelectionFromEitherCorner) {
  const QString expected = QStringLiteral("Flow,,Rate\tr0c2\r\nr1c1\tr1c2\r\na\tb\tr2c2\r\n");
  select(0, 1, 2, 2);
  FormFuncs::CopySelectedGridCells();
  EXPECT_EQ(ui::clipboardGetText(), expected);
  select(2, 2, 0, 1);
  ui::clipboardClear();
  FormFuncs::CopySelectedGridCells();
  EXPECT_EQ(ui::clipboardGetText(), expected);
  EXPECT_EQ(messages->texts(), (QStringList{QStringLiteral("Data copied to Clipboard."), QStringLiteral("Data copied to Clipboard.")}));
  EXPECT_EQ(messages->messages[0].icon, ui::Icon::Information);

  auto& box = form->addTextBox(QStringLiteral("txtCollect"));
  box.setText(QStringLiteral("old"));
  select(3, 0, 3, 0);
  FormFuncs::CopySelectedGridCells(&box);
  EXPECT_EQ(box.Text(), QStringLiteral("r3c0\r\n"));
  EXPECT_EQ(ui::clipboardGetText(), QStringLiteral("r3c0\r\n"));
}

TEST_F(GridCopy, SelectAllTakesTheHeaderToo) {
  FormFuncs::SelectAllGridCells();
  FormFuncs::CopySelectedGridCells();
  EXPECT_TRUE(ui::clipboardGetText().startsWith(QStringLiteral("r0c0\tFlow,,Rate\tr0c2\r\n")));
  EXPECT_EQ(ui::clipboardGetText().count(QStringLiteral("\r\n")), 4);
}

TEST_F(GridCopy, WithoutAnActiveFormTheFailureIsReported) {
  FormServices::setActiveChildForm(testsvc::activeForm([] { return static_cast<ui::Form*>(nullptr); }));
  ui::clipboardSetText(QStringLiteral("kept"));
  FormFuncs::CopySelectedGridCells();
  ASSERT_EQ(messages->messages.size(), 1u);
  EXPECT_TRUE(messages->messages[0].text.startsWith(QStringLiteral("CopySelectedGridCells Error 91")));
  EXPECT_EQ(ui::clipboardGetText(), QStringLiteral("kept"));
}

TEST_F(Utilities, PointListTagsAreRewrittenAfterTheFirstDash) {
  struct Case {
    const char* item;
    int selected;
    const char* after;
  };
  int n = 0;
  for (const Case& c : {Case{"3 - OLD", 0, "3 - NEW"}, Case{"3 - A - B", 0, "3 - NEW"}, Case{"3", 0, "3"},
                        Case{"3 - OLD", -1, "3 - OLD"}}) {
    auto& combo = form->addComboBox(QStringLiteral("cboList"), n++);
    combo.AddItem(QString::fromLatin1(c.item));
    combo.setListIndex(c.selected);
    FormFuncs::UpdatePointListTag(combo, QStringLiteral("NEW"));
    EXPECT_EQ(combo.List(0), QString::fromLatin1(c.after)) << c.item;
    EXPECT_EQ(combo.ListIndex(), c.selected);
  }
}

TEST_F(Utilities, FixedQuestionsAndNotices) {
  messages->queueAnswer(ui::Answer::No);
  EXPECT_EQ(FormFuncs::AskPutPointOnScan(QStringLiteral("AIN 1")), 7);
  ASSERT_EQ(messages->messages.size(), 1u);
  EXPECT_EQ(messages->messages[0].text, QStringLiteral("AIN 1 was OFF SCAN.\nDo you want to put the point ON SCAN?"));
  EXPECT_EQ(messages->messages[0].buttons, ui::Buttons::YesNo);

  messages->clear();
  FormFuncs::WarnHartCalibration(nullptr, {QStringLiteral("3, 0, 1"), QStringLiteral("7, 1, 2")});
  EXPECT_TRUE(messages->messages.empty());
  FormFuncs::WarnHartCalibration(nullptr, {QStringLiteral("3, 0, 1"), QStringLiteral("85, 0, 1"), QStringLiteral("85, 1, 1")});
  EXPECT_EQ(messages->texts(),
            QStringList{QStringLiteral("HART calibration can only be done through the HART configuration screen.")});
}

class IoConfig : public testsupport::ConfigSourceDouble {
 public:
  qint16 IoPointNumber(qint16 pointType, qint16 logical) override { return pointType == 3 ? qint16(logical * 2 + 10) : -99; }
};
class IoView : public ViewAccess {
 public:
  explicit IoView(qint16 kivType) : kivType_(kivType) {}
  qint16 ViewType() const override { return kViewOnline; }
  qint16 KivType() const override { return kivType_; }
  QString KivProtocolVersion() const override { return {}; }
  ConfigSource* Config() const override { return &config; }
  ConfigDataStore* ConfigData() const override { return nullptr; }
  mutable IoConfig config;

 private:
  qint16 kivType_;
};

TEST(AnalogInputNumber, IsTheIoNumberPlusOneWhereTheDeviceNumbersSo) {
  for (qint16 kivType : {4, 5, 8, 12, 13}) {
    IoView view(kivType);
    EXPECT_EQ(FormFuncs::GetAnalogInputNumber(view, 3), 3) << kivType;
  }
  for (qint16 kivType : {6, 2, 10}) {
    IoView view(kivType);
    EXPECT_EQ(FormFuncs::GetAnalogInputNumber(view, 3), 17) << kivType;
  }
}

using UnitLabels = FormEngineTest;

TEST_F(UnitLabels, CaptionsFollowTheUnitSystemAndPressureKind) {
  struct Case {
    int parameter;  // of point type 103; -1: not bound
    qint16 units;
    qint16 alternate;
    qint32 pressure;
    const char* caption;
  };
  for (const Case& c : {Case{902, 0, 0, 0, "PSIG"}, Case{902, 1, 0, 1, "kPaa"}, Case{902, 2, 0, 0, "barg"},
                        Case{902, 0, 0, 7, "PSI"}, Case{901, 2, 0, 0, "mbar"}, Case{907, 2, 0, 0, "barA"},
                        Case{903, 2, 0, 0, "Deg C"}, Case{904, 0, 1, 0, "BTU/Lb"}, Case{904, 0, 0, 0, "BTU/Cf"},
                        Case{999, 0, 0, 0, "??"}, Case{903, 5, 0, 0, "??"}, Case{900, 0, 0, 0, "keep"},
                        Case{-1, 0, 0, 0, "keep"}}) {
    BoundForm* f = makeForm(QStringLiteral("frmUnits"));
    auto& label = f->addLabel(QStringLiteral("Label"), 0, QStringLiteral("keep"),
                               c.parameter < 0 ? ControlBinding::none() : ControlBinding::parameter(103, c.parameter));
    FormFuncs::SetUnitsLabels(*f, c.units, c.alternate, c.pressure);
    EXPECT_EQ(label.Caption(), QString::fromLatin1(c.caption)) << c.parameter << " " << c.units << " " << c.pressure;
    f->Unload();
  }
}

}  // namespace
