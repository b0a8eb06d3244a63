// The analog input forms on simulated devices: the 960-series layout by
// device type, version and series, the EU status text, the scan period's
// key rule and the failsafe value lock; the older form's rules by point
// location, its action on failure and the calibration page's availability.
#include "forms_fixture.h"
#include "common/press.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <set>

using namespace formstest;

namespace {

class AnalogInput : public FormsTest {};

struct Layout960Case {
  qint16 kivType;
  const char* version;
  std::uint8_t series;
  bool readOnly;
  bool calibrationTab;
  bool adjustedEditable;
  bool failsafeFrame;
  bool type15Rows;  // EU status, off scan mode, download value, value display only
  bool milliAmps;
};

TEST_F(AnalogInput, The960FormFollowsDeviceTypeVersionAndSeries) {
  const Layout960Case cases[] = {
      {6, "2.01", 1, false, true, false, true, false, false},
      {6, "2.02", 0, false, true, true, false, false, false},
      {6, "3.09", 0, false, true, true, false, false, false},
      {6, "3.10", 0, false, true, true, false, false, true},
      {6, "10.00", 0, false, true, false, false, false, false},  // below "2.02" and "3.10" as text
      {11, "1.12", 0, false, true, true, false, false, false},
      {11, "2.20", 0, false, true, true, false, false, true},
      {15, "1.20", 1, false, true, true, true, true, true},
      {6, "3.30", 0, true, false, true, false, false, true},
  };
  for (const Layout960Case& c : cases) {
    const std::string name = std::to_string(c.kivType) + " " + c.version + (c.readOnly ? " read-only" : "");
    connect({c.kivType, QString::fromLatin1(c.version), c.series}, {{103, 2}});
    auto* f = open<frmAnalogInput_960>(1, c.readOnly);
    ASSERT_TRUE(f) << name;
    EXPECT_EQ(f->SSTab().TabEnabled(frmAnalogInput_960::kCalibrationTab), c.calibrationTab) << name;
    for (int i : {8, 9}) EXPECT_EQ(f->TextBox(i).Locked(), !c.adjustedEditable) << name << " box " << i;
    EXPECT_EQ(f->Frame(5).Visible(), c.failsafeFrame) << name;
    EXPECT_EQ(f->Frame(5).Caption(), QString::fromLatin1(c.kivType == 15 ? "&Action on Failure" : "Failsafe &Mode"))
        << name;
    for (int i : {23, 24, 26}) EXPECT_EQ(f->TextBox(i).Visible(), c.type15Rows) << name << " box " << i;
    EXPECT_EQ(f->Frame(6).Visible(), c.type15Rows) << name;
    EXPECT_EQ(f->TextBox(0).Locked(), c.type15Rows) << name;
    EXPECT_EQ(f->TextBox(0).Enabled(), !c.readOnly) << name;
    EXPECT_EQ(f->TextBox(25).Visible(), c.milliAmps) << name;
    EXPECT_EQ(f->control(QStringLiteral("lblMilliAmps")).Visible(), c.milliAmps) << name;
    f->Unload();
  }
}

TEST_F(AnalogInput, TheEuStatusTextFollowsTheCode) {
  struct Case {
    const char* code;
    const char* text;
  };
  for (const Case& c : {Case{"0", "Live"}, Case{"1", "Live Failed"}, Case{"2", "Failsafe"}, Case{"3", "Off Scan"},
                        Case{"4", "Off Scan Failsafe"}, Case{"5", "Off Scan Download"}, Case{"4.6", "Off Scan Download"},
                        Case{"7", "7 - Undefined"}, Case{"abc", "Live"}, Case{"", "Live"}}) {
    EXPECT_EQ(frmAnalogInput_960::euStatusText(QString::fromLatin1(c.code)), QString::fromLatin1(c.text)) << c.code;
  }
}

TEST_F(AnalogInput, OnType15TheStatusCodeOfThePointIsShownAsText) {
  connect({15, QStringLiteral("1.20"), 1}, {{103, 2}});
  setValue(103, 1, 41, intBytes(5, 1));
  setValue(103, 2, 41, intBytes(9, 1));
  auto* f = open<frmAnalogInput_960>();
  ASSERT_TRUE(f);
  EXPECT_EQ(f->TextBox(24).Text(), QStringLiteral("Off Scan Download"));
  f->ComboBox(0).setListIndex(1);
  EXPECT_EQ(f->TextBox(24).Text(), QStringLiteral("9 - Undefined"));
  EXPECT_FALSE(f->mDataChanged);
}

TEST_F(AnalogInput, TheScanPeriodTakesDigitsAndOneDecimalSeparatorOfTheLocale) {
  connect({6, QStringLiteral("3.30")}, {{103, 1}});
  auto* f = open<frmAnalogInput_960>();
  ASSERT_TRUE(f);
  struct Case {
    QLocale::Language language;
    const char* text;
    bool allSelected;
    char key;
    bool kept;
  };
  const Case cases[] = {
      {QLocale::C, "12", false, '.', true},      {QLocale::C, "12.", false, '5', true},
      {QLocale::C, "12.5", false, '.', false},   {QLocale::C, "12.5", true, '.', false},
      {QLocale::C, "12", false, ',', false},     {QLocale::C, "12", false, '-', false},
      {QLocale::C, "12", false, 'e', false},     {QLocale::C, "12", false, '\b', true},
      {QLocale::German, "12", false, '.', false}, {QLocale::German, "12", false, ',', true},
      {QLocale::German, "12,5", false, ',', false},
  };
  ui::TextBox& box = f->TextBox(2);
  for (const Case& c : cases) {
    QLocale::setDefault(QLocale(c.language));
    box.setText(QString::fromLatin1(c.text));
    box.setSelStart(0);
    box.setSelLength(c.allSelected ? static_cast<int>(box.Text().size()) : 0);
    int key = c.key;
    box.raiseKeyPress(key);
    EXPECT_EQ(key, c.kept ? int(c.key) : 0) << c.text << " key " << c.key;
  }
  QLocale::setDefault(QLocale::c());
}

// The keys as the window system gives them to the focused box.
void pressKey(QWidget* w, int key, Qt::KeyboardModifiers mods, const QString& text) {
  QKeyEvent press(QEvent::KeyPress, key, mods, text);
  QApplication::sendEvent(w, &press);
  QKeyEvent release(QEvent::KeyRelease, key, mods, text);
  QApplication::sendEvent(w, &release);
}

TEST_F(AnalogInput, CtrlAInANumberBoxSelectsItsTextSoThatTypingReplacesIt) {
  connect({6, QStringLiteral("3.30")}, {{103, 1}});
  auto* f = open<frmAnalogInput_960>();
  ASSERT_TRUE(f);
  // Every editable number box of the form, whatever its key rule.
  std::set<qint16> modes;
  int boxes = 0;
  for (ui::TextBox* box : f->controlArray<ui::TextBox>(QStringLiteral("TextBox"))) {
    const auto index = static_cast<std::size_t>(box->Index());
    if (index >= f->keyFilter.size() || box->Locked() || !box->lineEdit()) continue;
    const qint16 mode = f->keyFilter[index];
    if (mode < kKeyFilterFloat || mode > kKeyFilterSignedInteger) continue;
    modes.insert(mode);
    ++boxes;
    QLineEdit* edit = box->lineEdit();
    box->setText(QStringLiteral("12"));
    edit->setCursorPosition(2);
    pressKey(edit, Qt::Key_A, Qt::ControlModifier, QString(QChar(1)));
    EXPECT_EQ(edit->selectedText(), QStringLiteral("12")) << "box " << index << " mode " << mode;
    // Ctrl+C copies and changes nothing; the selection stays.
    pressKey(edit, Qt::Key_C, Qt::ControlModifier, QString(QChar(3)));
    EXPECT_EQ(box->Text(), QStringLiteral("12")) << "box " << index;
    pressKey(edit, Qt::Key_7, Qt::NoModifier, QStringLiteral("7"));
    EXPECT_EQ(box->Text(), QStringLiteral("7")) << "box " << index << " mode " << mode;
    // The rule still drops what the box does not take.
    pressKey(edit, Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
    EXPECT_EQ(box->Text(), QStringLiteral("7")) << "box " << index << " mode " << mode;
  }
  EXPECT_GT(boxes, 0);
  EXPECT_TRUE(modes.count(kKeyFilterFloat));
  f->mDataChanged = false;
  f->Unload();
}

TEST_F(AnalogInput, TheFailsafeValueIsEditableOnlyWhileTheFailsafeIsUsed) {
  connect({6, QStringLiteral("3.30"), 1}, {{103, 2}});
  setValue(103, 1, 36, intBytes(0, 1));
  setValue(103, 2, 36, intBytes(1, 1));
  auto* f = open<frmAnalogInput_960>();
  ASSERT_TRUE(f);
  ui::TextBox& value = f->TextBox(22);
  EXPECT_TRUE(value.Locked());
  EXPECT_EQ(value.BackColor(), ui::kColorButtonFace);
  f->OptionButton(8).setValue(true);
  EXPECT_FALSE(value.Locked());
  EXPECT_EQ(value.BackColor(), ui::kColorWindow);
  f->OptionButton(9).setValue(true);
  EXPECT_TRUE(value.Locked());
  // The lock follows the point read.
  testui::press(*f, kButtonUpdate);  // asks to save the edit: No
  f->ComboBox(0).setListIndex(1);
  EXPECT_FALSE(value.Locked());
}

// Older series: the rules follow the location of the point (position 64 on is module "E").
struct LocationCase {
  qint16 kivType;
  const char* version;
  int position;
  const char* location;
  bool scanPeriodEditable;
  bool expansion;  // scanning options disabled, averaging and clipping hidden
  bool calibrationTab;
  bool failureAction;
};

TEST_F(AnalogInput, TheOlderFormFollowsThePointsLocation) {
  const LocationCase cases[] = {
      {8, "1.20", 64, "E1", false, true, false, false},  {8, "1.20", 2, "A3", false, false, true, true},
      {8, "1.10", 2, "A3", false, false, true, false},   {4, "2.43", 64, "E1", true, true, false, false},
      {4, "2.43", 0, "A1", false, false, true, true},    {10, "1.30", 0, "A1", false, false, true, true},
      {10, "1.30", 1, "A2", false, false, true, true},   {10, "1.30", 2, "A3", true, false, true, true},
      {10, "1.30", 9, "A10", true, false, true, true},   {10, "1.30", 64, "E1", false, true, false, false},
      {2, "1.20", 64, "E1", true, false, false, false},  {3, "1.20", 0, "A1", true, false, true, false},
  };
  for (const LocationCase& c : cases) {
    const std::string name = std::to_string(c.kivType) + " " + c.version + " " + c.location;
    connect({c.kivType, QString::fromLatin1(c.version)}, {{3, 1}});
    device->setIoPosition(c.position, 3);
    frame::Buffer rx{};
    int rxLen = 0;
    ASSERT_EQ(kiv->ReadPointTypePosition(rx, rxLen), 0) << name;
    auto* f = open<frmAnalogInput>();
    ASSERT_TRUE(f) << name;
    EXPECT_EQ(f->TextBox(19).Text(), QString::fromLatin1(c.location)) << name;
    EXPECT_EQ(!f->TextBox(2).Locked(), c.scanPeriodEditable) << name;
    EXPECT_EQ(f->OptionButton(0).Enabled(), !c.expansion) << name;
    EXPECT_EQ(f->Frame(2).Visible(), !c.expansion) << name;
    EXPECT_EQ(f->Frame(4).Visible(), !c.expansion) << name;
    EXPECT_EQ(f->SSTab().TabEnabled(frmAnalogInput::kCalibrationTab), c.calibrationTab) << name;
    EXPECT_EQ(f->Frame(6).Visible(), c.failureAction) << name;
    EXPECT_EQ(f->Frame(3).Visible(), !(c.kivType == 4 || c.kivType == 8 || c.kivType == 10)) << name;
    f->Unload();
  }
}

TEST_F(AnalogInput, TheScanPeriodLockFollowsThePointChosenInTheList) {
  connect({10, QStringLiteral("1.30")}, {{3, 3}});
  for (int position : {0, 9, 64}) device->setIoPosition(position, 3);  // A1, A10, E1
  frame::Buffer rx{};
  int rxLen = 0;
  ASSERT_EQ(kiv->ReadPointTypePosition(rx, rxLen), 0);
  auto* f = open<frmAnalogInput>();
  ASSERT_TRUE(f);
  struct Step {
    int listIndex;
    const char* location;
    bool editable;
  };
  for (const Step& s : {Step{1, "A10", true}, Step{0, "A1", false}, Step{1, "A10", true}, Step{2, "E1", false}}) {
    f->ComboBox(0).setListIndex(s.listIndex);
    EXPECT_EQ(f->TextBox(19).Text(), QString::fromLatin1(s.location));
    EXPECT_EQ(!f->TextBox(2).Locked(), s.editable) << s.location;
  }
  // The scan period takes an unsigned decimal.
  EXPECT_EQ(f->keyFilter.at(2), kKeyFilterUnsignedDecimal);
}

TEST_F(AnalogInput, TheFaultValueIsFreedBySetToFaultValue) {
  connect({10, QStringLiteral("1.30")}, {{3, 1}});
  device->setIoPosition(0, 3);  // the device numbers the point by its position
  frame::Buffer rx{};
  int rxLen = 0;
  ASSERT_EQ(kiv->ReadPointTypePosition(rx, rxLen), 0);
  setValue(3, 1, 15, intBytes(0, 1));  // hold last value
  auto* f = open<frmAnalogInput>();
  ASSERT_TRUE(f);
  ASSERT_TRUE(f->Frame(6).Visible());
  EXPECT_TRUE(f->OptionButton(14).Value());
  EXPECT_TRUE(f->TextBox(22).Locked());
  f->OptionButton(15).setValue(true);
  EXPECT_FALSE(f->TextBox(22).Locked());
  EXPECT_EQ(f->TextBox(22).BackColor(), ui::kColorWindow);
  f->TextBox(22).setText(QStringLiteral("4.5"));
  testui::press(*f, kButtonApply);
  EXPECT_EQ(messages->texts(), QStringList{});
  EXPECT_EQ(value(3, 1, 15), intBytes(1, 1));
  EXPECT_EQ(floatOf(value(3, 1, 19)), 4.5f);
  EXPECT_FALSE(f->TextBox(22).Locked());
}

TEST_F(AnalogInput, TheValueEditedBesideItsHiddenTwinIsWhatIsWritten) {
  // The value is bound twice: on the General page and as the calibration page's freeze value.
  connect({6, QStringLiteral("3.30")}, {{103, 1}});
  setValue(103, 1, 21, floatBytes(10.0f));
  auto* f = open<frmAnalogInput_960>();
  ASSERT_TRUE(f);
  EXPECT_EQ(f->TextBox(12).Text(), f->TextBox(0).Text());
  f->TextBox(0).setText(QStringLiteral("25.5"));
  testui::press(*f, kButtonApply);
  EXPECT_EQ(floatOf(value(103, 1, 21)), 25.5f);
  EXPECT_EQ(f->TextBox(12).Text(), QStringLiteral("25.5"));
  // The calibration page's boxes are no edits.
  f->TextBox(12).setText(QStringLiteral("1"));
  f->TextBox(27).setText(QStringLiteral("Normal"));
  EXPECT_FALSE(f->mDataChanged);
}

}  // namespace
