// The FST register forms on the simulated device: the older form's version
// and description of the FST shown, fetched when it opens and when the
// point changes only, and its status bit; the 960 form's layout by device
// type and version, its run state text and the register tags it shows from
// their own point type.
#include "forms_fixture.h"
#include "common/bound_control.h"

#include "device/kiv_fst_support.h"
#include "forms/points/frm_fst_parameter.h"
#include "sim_fst.h"
#include "common/press.h"

using namespace formstest;

namespace {

class FstForms : public FormsTest {
 protected:
  void SetUp() override {
    FormsTest::SetUp();
    setFstVersionReader(std::make_shared<KivFstSupport::FstVersionInfoReader>());
  }
  void TearDown() override {
    FormsTest::TearDown();
    fsts.reset();
  }
  // The device answers the FSTs' texts and code from `fsts`.
  void answerFsts() {
    fsts = std::make_unique<kivsim::FstStore>();
    kivsim::installFstHandlers(*device, *store, *fsts);
  }
  std::unique_ptr<kivsim::FstStore> fsts;
};

TEST_F(FstForms, TheOlderFormShowsTheVersionAndDescriptionOfTheFstChosen) {
  for (qint16 type : {qint16(2), qint16(10)}) {
    SCOPED_TRACE("device type " + std::to_string(type));
    connect({type, QStringLiteral("1.20")}, {{16, 2}});
    answerFsts();
    fsts->setFst(1, {"V2.15ABC", "Pump control", QByteArray(10, '\x01')});
    fsts->setFst(2, {"", "Tank level", QByteArray(4, '\x01')});
    auto* f = open<frmFSTParameter>();
    ASSERT_TRUE(f);
    EXPECT_EQ(f->Caption(), QStringLiteral("FST Registers"));
    // Eight characters of version: the first four are shown.
    EXPECT_EQ(f->TextBox(26).Text(), QStringLiteral("V2.1"));
    EXPECT_EQ(f->TextBox(27).Text(), QStringLiteral("Pump control"));
    EXPECT_FALSE(f->mDataChanged);
    f->ComboBox(0).setListIndex(1);
    EXPECT_EQ(f->TextBox(26).Text(), QString());
    EXPECT_EQ(f->TextBox(27).Text(), QStringLiteral("Tank level"));
    EXPECT_FALSE(f->mDataChanged);
    // Update reads the registers, not the texts.
    fsts->setFst(2, {"V9.99", "Changed", QByteArray(4, '\x01')});
    testui::press(*f, kButtonUpdate);
    EXPECT_EQ(f->TextBox(27).Text(), QStringLiteral("Tank level"));
    f->ComboBox(0).setListIndex(0);
    f->ComboBox(0).setListIndex(1);
    EXPECT_EQ(f->TextBox(26).Text(), QStringLiteral("V9.9"));
    EXPECT_TRUE(messages->messages.empty());
    f->Unload();
  }
}

TEST_F(FstForms, TheOlderFormsStatusIsBitZeroOfTheRunStatusOnly) {
  connect({2, QStringLiteral("1.20")}, {{16, 1}});
  answerFsts();
  setValue(16, 1, 24, intBytes(0x81, 1));
  auto* f = open<frmFSTParameter>();
  ASSERT_TRUE(f);
  EXPECT_TRUE(f->OptionButton(0).Value());
  f->OptionButton(1).setValue(true);
  testui::press(*f, kButtonApply);
  EXPECT_EQ(value(16, 1, 24), intBytes(0x80, 1));
  EXPECT_TRUE(f->OptionButton(1).Value());
}

struct LayoutCase {
  qint16 kivType;
  const char* version;
  bool cycle;     // Steps/Task Cycle and FST Cycle Time
  bool eventLog;  // EVT Command - Log Events
};

TEST_F(FstForms, The960FormShowsTheCycleAndEventLogFramesByDeviceTypeAndVersion) {
  const LayoutCase cases[] = {
      {6, "2.01", false, false}, {6, "2.02", true, false},  {6, "2.10", true, false}, {6, "3.30", true, false},
      {11, "1.09", false, false}, {11, "1.1", false, false}, {11, "1.10", true, false}, {15, "1.00", true, true},
  };
  for (const LayoutCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.kivType) + " " + c.version);
    connect({c.kivType, QString::fromLatin1(c.version)}, {{96, 1}, {97, 1}});
    setValue(96, 1, 31, floatBytes(25.0f));
    if (c.kivType == 15) setValue(96, 1, 34, intBytes(1, 1));
    auto* f = open<frmFSTParameter_960>();
    ASSERT_TRUE(f);
    EXPECT_EQ(f->Frame(5).Visible(), c.cycle);
    EXPECT_EQ(f->Frame(6).Visible(), c.eventLog);
    // Where a frame stays hidden its parameters are neither read nor written.
    EXPECT_EQ(testui::isBound(*f, f->TextBox(42)), c.cycle);
    EXPECT_EQ(testui::isBound(*f, f->TextBox(43)), c.cycle);
    EXPECT_EQ(f->TextBox(42).Text(), QString::fromLatin1(c.cycle ? "25.0" : ""));
    EXPECT_EQ(testui::isBound(*f, f->OptionButton(2)), c.eventLog);
    EXPECT_EQ(testui::isBound(*f, f->OptionButton(3)), c.eventLog);
    EXPECT_EQ(f->OptionButton(3).Value(), c.eventLog);
    f->Unload();
  }
}

struct RunStateCase {
  int state;
  const char* text;
  bool red;
  int option;  // the Status option selected; -1 none
};

TEST_F(FstForms, The960FormShowsTheRunStateAsText) {
  connect({6, QStringLiteral("3.30")}, {{96, 1}, {97, 1}});
  setValue(96, 1, 24, intBytes(0, 1));
  auto* f = open<frmFSTParameter_960>();
  ASSERT_TRUE(f);
  const RunStateCase cases[] = {
      {5, "Halted - Error", true, -1}, {1, "Running", false, 0}, {0, "Not Running", false, 1},
      {8, "Trace Mode", false, -1},    {9, "Processing", false, -1}, {2, "??", false, -1},
      {5, "Halted - Error", true, -1}, {255, "??", false, -1},
  };
  for (const RunStateCase& c : cases) {
    SCOPED_TRACE("state " + std::to_string(c.state));
    setValue(96, 1, 24, intBytes(c.state, 1));
    testui::press(*f, kButtonUpdate);
    EXPECT_EQ(f->TextBox(36).Text(), QString::fromLatin1(c.text));
    EXPECT_EQ(f->TextBox(36).BackColor(), c.red ? ui::kColorRed : ui::kColorButtonFace);
    EXPECT_EQ(f->OptionButton(0).Value(), c.option == 0);
    EXPECT_EQ(f->OptionButton(1).Value(), c.option == 1);
    EXPECT_FALSE(f->mDataChanged);
  }
  EXPECT_EQ(frmFSTParameter_960::runStateText(QStringLiteral("not a number")), QStringLiteral("Not Running"));
}

TEST_F(FstForms, The960FormShowsAndWritesTheRegisterTagsOfTheFst) {
  connect({6, QStringLiteral("3.30")}, {{96, 2}, {97, 2}});
  setValue(96, 2, 0, textBytes("TANK LVL"));
  setValue(97, 2, 0, textBytes("LEVEL"));
  setValue(97, 2, 9, textBytes("SPARE"));
  setValue(96, 2, 2, floatBytes(12.5f));
  setValue(96, 2, 28, textBytes("V3.00", value(96, 2, 28).size()));
  auto* f = open<frmFSTParameter_960>(2);
  ASSERT_TRUE(f);
  EXPECT_EQ(f->TextBox(26).Text(), QStringLiteral("LEVEL"));
  EXPECT_EQ(f->TextBox(35).Text(), QStringLiteral("SPARE"));
  EXPECT_EQ(f->TextBox(1).Text(), QStringLiteral("12.5"));
  EXPECT_EQ(f->TextBox(38).Text(), QStringLiteral("V3.00"));
  f->TextBox(27).setText(QStringLiteral("PRESSURE"));
  testui::press(*f, kButtonApply);
  EXPECT_EQ(value(97, 2, 1), textBytes("PRESSURE"));
  EXPECT_EQ(value(97, 1, 1), value(97, 1, 2));  // the other FST's tags untouched
}

}  // namespace
