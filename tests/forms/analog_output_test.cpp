// The analog output forms on the simulated device: the 960-series form's
// round trip of every kind of control, the older form's Scanning Mode layout
// by device type and version, its mapping onto the scanning bit and the mode
// value, and a control that shares the scanning Tag from a hidden frame.
#include "forms_fixture.h"
#include "common/press.h"

#include <QLabel>

using namespace formstest;

namespace {

class AnalogOutput : public FormsTest {};

TEST_F(AnalogOutput, The960FormWritesEveryKindOfControlAndReadsItBack) {
  connect({6, QStringLiteral("3.30")}, {{104, 2}});
  setValue(104, 1, 0, textBytes("AO ONE"));
  setValue(104, 1, 1, textBytes("PCT"));
  setValue(104, 1, 2, intBytes(1, 1));
  setValue(104, 1, 3, intBytes(1, 1));
  setValue(104, 1, 5, intBytes(1, 1));
  setValue(104, 1, 12, floatBytes(42.5f));
  setValue(104, 2, 0, textBytes("AO TWO"));
  auto* f = open<frmAnalogOutput_960>();
  ASSERT_TRUE(f);
  EXPECT_EQ(f->Caption(), QStringLiteral("Analog Output"));
  EXPECT_EQ(f->tagBox().Text(), QStringLiteral("AO ONE"));
  EXPECT_EQ(f->TextBox(1).Text(), QStringLiteral("42.5"));
  EXPECT_TRUE(f->OptionButton(0).Value());  // Auto
  EXPECT_TRUE(f->OptionButton(2).Value());  // Alarming enabled
  EXPECT_EQ(f->CheckBox(0).Value(), 1);
  EXPECT_EQ(f->CheckBox(1).Value(), 0);
  ASSERT_EQ(f->ComboBox(0).ListCount(), 2);
  EXPECT_EQ(f->ComboBox(0).List(1), QStringLiteral("2 - AO TWO"));
  EXPECT_FALSE(f->cmdButton(kButtonApply).Enabled());

  f->tagBox().setText(QStringLiteral("NEWTAG"));
  f->TextBox(2).setText(QStringLiteral("GPM"));
  f->OptionButton(8).setValue(true);  // Manual
  f->CheckBox(1).setValue(1);         // RBX on alarm clear, independent of the other
  f->OptionButton(4).setValue(true);  // Use Failsafe Value
  f->TextBox(12).setText(QStringLiteral("12.25"));
  EXPECT_TRUE(f->mDataChanged);
  EXPECT_TRUE(f->cmdButton(kButtonApply).Enabled());
  testui::press(*f, kButtonApply);

  EXPECT_EQ(value(104, 1, 0), textBytes("NEWTAG"));
  EXPECT_EQ(value(104, 1, 1), textBytes("GPM"));
  EXPECT_EQ(value(104, 1, 2), intBytes(2, 1));
  EXPECT_EQ(value(104, 1, 4), intBytes(1, 1));
  EXPECT_EQ(value(104, 1, 5), intBytes(1, 1));
  EXPECT_EQ(value(104, 1, 7), intBytes(1, 1));
  EXPECT_EQ(floatOf(value(104, 1, 15)), 12.25f);
  EXPECT_EQ(value(104, 2, 0), textBytes("AO TWO"));
  // Read back: the form shows the device's values and has nothing to apply.
  EXPECT_TRUE(f->OptionButton(8).Value());
  EXPECT_EQ(f->CheckBox(0).Value(), 1);
  EXPECT_EQ(f->CheckBox(1).Value(), 1);
  EXPECT_FALSE(f->mDataChanged);
  EXPECT_FALSE(f->cmdButton(kButtonApply).Enabled());
  EXPECT_EQ(f->ComboBox(0).List(0), QStringLiteral("1 - NEWTAG"));
  EXPECT_TRUE(messages->messages.empty());
}

struct ScanningModeCase {
  qint16 kivType;
  const char* version;
  bool scanningMode;
};

TEST_F(AnalogOutput, TheOlderFormTakesTheScanningModeLayoutOnType10From130AsText) {
  for (const ScanningModeCase& c : {ScanningModeCase{10, "1.30", true}, ScanningModeCase{10, "1.4", true},
                                    ScanningModeCase{10, "2.00", true}, ScanningModeCase{10, "1.29", false},
                                    ScanningModeCase{10, "1.200", false}, ScanningModeCase{2, "1.4", false},
                                    ScanningModeCase{8, "1.30", false}}) {
    const std::string name = std::to_string(c.kivType) + " " + c.version;
    connect({c.kivType, QString::fromLatin1(c.version)}, {{4, 2}});
    auto* f = open<frmAnalogOutput>();
    ASSERT_TRUE(f) << name;
    EXPECT_EQ(f->Frame(0).Visible(), !c.scanningMode) << name;
    EXPECT_EQ(f->Frame(4).Visible(), c.scanningMode) << name;
    EXPECT_EQ(PointForm::rowCaption(f->TextBox(1)), QString::fromLatin1(c.scanningMode ? "Auto &Value :" : "&Value :"))
        << name;
    for (int i : {11, 12}) {
      EXPECT_EQ(f->TextBox(i).Visible(), c.scanningMode) << name << " box " << i;
      EXPECT_EQ(f->TextBox(i).captionLabel()->isVisibleTo(f), c.scanningMode) << name << " caption " << i;
    }
    EXPECT_FALSE(f->TextBox(13).Visible()) << name;
    f->Unload();
  }
}

TEST_F(AnalogOutput, TheScanningModeMapsOntoTheScanningBitAndTheModeValue) {
  connect({10, QStringLiteral("1.30")}, {{4, 2}});
  struct Case {
    const char* name;
    int option;
    int modeByte;   // parameter 7 written
    int modeValue;  // parameter 10 written
  };
  for (const Case& c : {Case{"Manual", 10, 16, 1}, Case{"Auto", 12, 16, 0}, Case{"Disabled", 11, 16 | 128, 2}}) {
    // Alarming enabled, scanning disabled, mode value 2: the mapping changes only what it owns.
    setValue(4, 1, 7, intBytes(16 | 128, 1));
    setValue(4, 1, 10, intBytes(2, 1));
    auto* f = open<frmAnalogOutput>();
    ASSERT_TRUE(f) << c.name;
    if (c.option == 11) {
      // Start from scanning enabled so that Disabled is a change.
      f->OptionButton(12).setValue(true);
      testui::press(*f, kButtonApply);
      setValue(4, 1, 10, intBytes(2, 1));
      testui::press(*f, kButtonUpdate);
    }
    f->OptionButton(c.option).setValue(true);
    EXPECT_TRUE(f->cmdButton(kButtonApply).Enabled()) << c.name;
    testui::press(*f, kButtonApply);
    EXPECT_EQ(value(4, 1, 7), intBytes(c.modeByte, 1)) << c.name;
    EXPECT_EQ(value(4, 1, 10), intBytes(c.modeValue, 1)) << c.name;
    // The re-read shows the choice.
    EXPECT_TRUE(f->OptionButton(c.option).Value()) << c.name;
    f->Unload();
  }
}

TEST_F(AnalogOutput, AModeValueOtherThanAutoOrManualSelectsNeither) {
  connect({10, QStringLiteral("1.30")}, {{4, 1}});
  setValue(4, 1, 7, intBytes(0, 1));
  setValue(4, 1, 10, intBytes(2, 1));
  auto* f = open<frmAnalogOutput>();
  ASSERT_TRUE(f);
  EXPECT_TRUE(f->OptionButton(0).Value());
  EXPECT_FALSE(f->OptionButton(10).Value());
  EXPECT_FALSE(f->OptionButton(11).Value());
  EXPECT_FALSE(f->OptionButton(12).Value());
  EXPECT_FALSE(f->mDataChanged);
}

TEST_F(AnalogOutput, AHiddenControlOnTheSameBitsNeverWritesOverTheUsersChoice) {
  // Outside the Scanning Mode layout the hidden "Disabled" shares the Tag of
  // the visible one and stays selected after the user enables scanning.
  connect({2, QStringLiteral("1.20")}, {{4, 1}});
  setValue(4, 1, 7, intBytes(128 | 64, 1));
  auto* f = open<frmAnalogOutput>();
  ASSERT_TRUE(f);
  EXPECT_TRUE(f->OptionButton(1).Value());
  EXPECT_TRUE(f->OptionButton(11).Value());
  f->OptionButton(0).setValue(true);
  testui::press(*f, kButtonApply);
  EXPECT_EQ(value(4, 1, 7), intBytes(64, 1));
  EXPECT_TRUE(f->OptionButton(0).Value());
}

}  // namespace
