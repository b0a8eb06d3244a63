// The pulse input form on the simulated device: the EU units by device
// type and version, the slow-pulse filter frame by device type, version and
// (on the Marlix 237) I/O point number, the filter list against the count
// read and the count chosen, the rollover value that is also the alarm
// deadband, and the scan period's key rule.
#include "forms_fixture.h"
#include "common/bound_control.h"

#include "forms/points/frm_pulse_input.h"
#include "common/press.h"

#include <QLocale>

using namespace formstest;

namespace {

class PulseInput : public FormsTest {
 protected:
  // Pulse inputs 1 and 2 at the I/O places given, read again by the device object.
  void placePulseInputs(int first, int second) {
    for (int i = 0; i < device->ioPositionCount(); ++i) device->setIoPosition(i, 0);
    device->setIoPosition(first, 5);
    device->setIoPosition(second, 5);
    places_[0] = first;
    places_[1] = second;
    frame::Buffer rx{};
    int rxLen = 0;
    ASSERT_EQ(kiv->ReadPointTypePosition(rx, rxLen), 0);
  }

  // A value of pulse input `point` (1 or 2), which the device keeps at its I/O place.
  void setPulse(int point, qint16 parameter, const QByteArray& bytes) {
    setValue(5, static_cast<qint16>(places_[point - 1] + 1), parameter, bytes);
  }
  QByteArray pulse(int point, qint16 parameter) const {
    return value(5, static_cast<qint16>(places_[point - 1] + 1), parameter);
  }
  int places_[2] = {0, 1};
};

struct LayoutCase {
  qint16 kivType;
  const char* version;
  bool euUnits;
  bool filter;
  bool frequency;
};

TEST_F(PulseInput, TheLayoutFollowsTheDeviceTypeAndVersion) {
  const LayoutCase cases[] = {
      {2, "1.09", false, false, false}, {2, "1.10", true, false, false}, {2, "1.20", true, false, false},
      {3, "1.20", false, false, false}, {8, "1.99", false, false, false}, {8, "2.00", false, true, false},
      {10, "1.20", false, true, true},
  };
  for (const LayoutCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.kivType) + " " + c.version);
    connect({c.kivType, QString::fromLatin1(c.version)}, {{5, 2}});
    placePulseInputs(8, 9);
    if (c.kivType == 2) setPulse(1, 20, intBytes(3, 1));
    auto* f = new frmPulseInput();
    forms.emplace_back(f);
    f->mParentView = view;
    f->ShowTheForm(1, 0);
    ASSERT_TRUE(f->isVisible());
    EXPECT_EQ(f->Caption(), QStringLiteral("Pulse Input"));
    EXPECT_EQ(f->Frame(6).Visible(), c.euUnits);
    EXPECT_EQ(f->OptionButton(17).Value(), c.euUnits);
    EXPECT_TRUE(testui::bindsTo(*f, f->OptionButton(17), c.euUnits ? ControlBinding::bits(5, 20, 255, 3) : ControlBinding::none()));
    EXPECT_EQ(f->Frame(7).Visible(), c.filter);
    EXPECT_EQ(f->TextBox(20).Visible(), c.frequency);
    EXPECT_EQ(f->Label(22).Visible(), c.frequency);
    EXPECT_EQ(f->Label(23).Visible(), c.frequency);
    // The list stands for counts only where the device has the filter.
    EXPECT_EQ(f->ComboBox(1).ItemData(9), c.filter ? 45 : 0);
    if (c.euUnits) {
      // Parameter 20 is part of the form only with the EU units.
      f->OptionButton(16).setValue(true);
      testui::press(*f, kButtonApply);
      EXPECT_EQ(pulse(1, 20), intBytes(1, 1));
    }
    f->Unload();
  }
}

TEST_F(PulseInput, OnTheMarlix237TheFilterFollowsTheIoPointOfEachPoint) {
  connect({10, QStringLiteral("1.20")}, {{5, 2}});
  placePulseInputs(7, 8);
  auto* f = open<frmPulseInput>();
  ASSERT_TRUE(f);
  EXPECT_TRUE(f->TextBox(20).Visible());
  EXPECT_FALSE(f->Frame(7).Visible());
  f->ComboBox(0).setListIndex(1);
  EXPECT_TRUE(f->Frame(7).Visible());
  EXPECT_TRUE(f->TextBox(20).Visible());
  f->ComboBox(0).setListIndex(0);
  EXPECT_FALSE(f->Frame(7).Visible());
  // The form's own device decides, whichever view is active.
  gViews().ActiveView(nullptr);
  f->ComboBox(0).setListIndex(1);
  EXPECT_TRUE(f->Frame(7).Visible());
}

TEST_F(PulseInput, TheFilterCountsAreTheTimesInTicksOf22Milliseconds) {
  struct Case {
    const char* text;
    int count;
  };
  for (const Case& c : {Case{"None", 0}, Case{".025", 1}, Case{".100", 5}, Case{".500", 23}, Case{"1.000", 45},
                        Case{"1.500", 68}, Case{"5.000", 227}}) {
    EXPECT_EQ(c.text == QLatin1String("None") ? 0 : frmPulseInput::filterCount(QString::fromLatin1(c.text)), c.count)
        << c.text;
  }
  EXPECT_EQ(frmPulseInput::filterTimes().size(), 18);
}

struct FilterCase {
  int count;          // parameter 4 as the device holds it
  const char* shown;  // the list's item shown; "" none
};

TEST_F(PulseInput, AReadSelectsTheFirstCountNotBelowTheValueAndNeverChangesTheBox) {
  connect({8, QStringLiteral("2.00")}, {{5, 1}});
  placePulseInputs(0, 1);
  const int size = pulse(1, 4).size();
  // Larger values than the device's byte holds are shown by the next test.
  const FilterCase cases[] = {
      {45, "1.000"}, {44, "1.000"}, {227, "5.000"}, {228, ""}, {0, "None"}, {255, ""},
  };
  auto* f = open<frmPulseInput>();
  ASSERT_TRUE(f);
  for (const FilterCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.count));
    setPulse(1, 4, intBytes(c.count, size));
    sim->clearRequests();
    testui::press(*f, kButtonUpdate);
    EXPECT_EQ(f->ComboBox(1).Text(), QString::fromLatin1(c.shown));
    EXPECT_EQ(f->TextBox(19).Text(), QString::number(c.count));
    EXPECT_FALSE(f->mDataChanged);
    EXPECT_FALSE(f->cmdButton(kButtonApply).Enabled());
    // Nothing to write: a later OK or Update leaves the device's count as it is.
    testui::press(*f, kButtonUpdate);
    EXPECT_FALSE(wroteSomething());
  }
  EXPECT_TRUE(messages->messages.empty());
}

TEST_F(PulseInput, AValueAboveEveryCountShowsNoItemHoweverLarge) {
  connect({8, QStringLiteral("2.00")}, {{5, 1}});
  placePulseInputs(0, 1);
  auto* f = open<frmPulseInput>();
  ASSERT_TRUE(f);
  for (const char* text : {"228", "32768", "40000", "1e9"}) {
    f->TextBox(19).setText(QStringLiteral("5"));
    f->UpdateFormControls();
    ASSERT_EQ(f->ComboBox(1).Text(), QStringLiteral(".100"));
    // The controls as a read leaves them, with a value no count reaches.
    f->TextBox(19).setText(QString::fromLatin1(text));
    f->UpdateFormControls();
    EXPECT_EQ(f->ComboBox(1).ListIndex(), -1) << text;
    EXPECT_EQ(f->TextBox(19).Text(), QString::fromLatin1(text));
  }
  EXPECT_TRUE(messages->messages.empty());
}

TEST_F(PulseInput, ChoosingAFilterTimeWritesItsCount) {
  connect({10, QStringLiteral("1.20")}, {{5, 1}});
  placePulseInputs(8, 9);
  setPulse(1, 4, intBytes(5, 1));
  auto* f = open<frmPulseInput>();
  ASSERT_TRUE(f);
  EXPECT_EQ(f->ComboBox(1).Text(), QStringLiteral(".100"));
  f->ComboBox(1).setText(QStringLiteral("1.500"));
  EXPECT_EQ(f->TextBox(19).Text(), QStringLiteral("68"));
  EXPECT_TRUE(f->mDataChanged);
  EXPECT_TRUE(f->cmdButton(kButtonApply).Enabled());
  testui::press(*f, kButtonApply);
  EXPECT_EQ(pulse(1, 4), intBytes(68, 1));
  EXPECT_EQ(f->ComboBox(1).Text(), QStringLiteral("1.500"));
  EXPECT_FALSE(f->mDataChanged);
}

struct EuOptionCase {
  int option;
  bool rolloverEditable;
};

TEST_F(PulseInput, TheEuOptionDecidesWhichOfTheTwoBoxesOfParameter12IsEdited) {
  connect({2, QStringLiteral("1.20")}, {{5, 1}});
  placePulseInputs(0, 1);
  setPulse(1, 2, intBytes(2, 1));
  setPulse(1, 12, floatBytes(250.0f));
  auto* f = open<frmPulseInput>();
  ASSERT_TRUE(f);
  EXPECT_EQ(f->TextBox(11).Text(), f->TextBox(17).Text());
  EXPECT_FALSE(f->TextBox(11).Locked());
  EXPECT_TRUE(f->TextBox(17).Locked());
  for (const EuOptionCase& c : {EuOptionCase{4, false}, EuOptionCase{6, true}, EuOptionCase{5, false}}) {
    f->OptionButton(c.option).setValue(true);
    EXPECT_EQ(f->TextBox(11).Locked(), !c.rolloverEditable) << c.option;
    EXPECT_EQ(f->TextBox(17).Locked(), c.rolloverEditable) << c.option;
    EXPECT_EQ(f->TextBox(11).BackColor(), c.rolloverEditable ? ui::kColorWindow : ui::kColorButtonFace) << c.option;
    EXPECT_EQ(f->TextBox(17).BackColor(), c.rolloverEditable ? ui::kColorButtonFace : ui::kColorWindow) << c.option;
  }
  // An edit of one box shows in the other, so the one parameter is written as edited.
  f->TextBox(17).setText(QStringLiteral("12.5"));
  EXPECT_EQ(f->TextBox(11).Text(), QStringLiteral("12.5"));
  testui::press(*f, kButtonApply);
  EXPECT_EQ(floatOf(pulse(1, 12)), 12.5f);
  EXPECT_EQ(pulse(1, 2), intBytes(1, 1));
  EXPECT_EQ(f->TextBox(11).Text(), f->TextBox(17).Text());
}

TEST_F(PulseInput, TheScanPeriodTakesDigitsAndOneSeparatorOfTheLocale) {
  connect({2, QStringLiteral("1.20")}, {{5, 1}});
  placePulseInputs(0, 1);
  auto* f = open<frmPulseInput>();
  ASSERT_TRUE(f);
  struct Case {
    QLocale::Language language;
    char key;
    bool passes;
  };
  ui::TextBox& box = f->TextBox(2);
  for (const Case& c : {Case{QLocale::C, '.', true}, Case{QLocale::C, '-', false}, Case{QLocale::C, 'e', false},
                        Case{QLocale::German, ',', true}, Case{QLocale::German, '.', false}}) {
    QLocale::setDefault(QLocale(c.language));
    box.setText(QStringLiteral("0"));
    box.setSelStart(1);
    box.setSelLength(0);
    int key = c.key;
    box.raiseKeyPress(key);
    EXPECT_EQ(key == c.key, c.passes) << c.key;
  }
  QLocale::setDefault(QLocale::c());
}

TEST_F(PulseInput, ChangingThePointNeverMarksTheFormChanged) {
  connect({8, QStringLiteral("2.00")}, {{5, 2}});
  placePulseInputs(0, 1);
  setPulse(1, 4, intBytes(5, 1));
  setPulse(2, 4, intBytes(227, 1));
  auto* f = open<frmPulseInput>();
  ASSERT_TRUE(f);
  for (int point : {1, 0, 1}) {
    f->ComboBox(0).setListIndex(point);
    EXPECT_EQ(f->ComboBox(1).Text(), QString::fromLatin1(point == 1 ? "5.000" : ".100"));
    EXPECT_FALSE(f->mDataChanged);
    EXPECT_FALSE(f->cmdButton(kButtonApply).Enabled());
  }
  EXPECT_FALSE(wroteSomething());
  EXPECT_EQ(pulse(1, 4), intBytes(5, 1));
}

}  // namespace
