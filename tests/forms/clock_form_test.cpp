// The device clock form against a simulated device: the date rules from the
// clock point's values to the shown date, time and calendar with their
// fallbacks; the daylight saving tab by device type and protocol version and
// the lists' encodings; setting the clock (Today, a refused set-clock, a
// fallback date that is never sent); the current DST start and end read again
// a second after Apply; auto scan with Stop and Cancel during a tick.
#include "forms_fixture.h"
#include "common/bound_control.h"

#include "app/timer.h"
#include "forms/settings/frm_kiv_clock.h"
#include "forms/settings/month_view.h"
#include "sim_clock.h"
#include "sim_personas.h"
#include "ui/controls.h"
#include "ui/tab_strip.h"
#include "common/press.h"

#include <QLocale>

using namespace formstest;

namespace {

class ClockFormTest : public FormsTest {
 protected:
  frmKIVClock* openClock(const char* persona) {
    connectPersona(*kivsim::namedPersona(QString::fromLatin1(persona)), {});
    clock = std::make_unique<kivsim::DeviceClock>(*device, QDateTime(QDate(2024, 3, 5), QTime(14, 20, 30)));
    clock->keepClockPoint(*store);
    return open<frmKIVClock>();
  }
  void TearDown() override {
    closeForms();
    clock.reset();
    FormsTest::TearDown();
  }
  // The requests of an opcode the device received.
  int requestsOf(int opcode) const { return static_cast<int>(requestOpcodes().count(opcode)); }
  static QString longDate(int y, int m, int d) { return QLocale().toString(QDate(y, m, d), QLocale::LongFormat); }

  std::unique_ptr<kivsim::DeviceClock> clock;
};

}  // namespace

TEST_F(ClockFormTest, OpensOnTheDeviceClockWithItsDaylightSavingRules) {
  frmKIVClock* f = openClock("960l-clock");
  ASSERT_TRUE(f);
  EXPECT_EQ(f->TextBox(0).Text(), longDate(2024, 3, 5));
  EXPECT_EQ(f->TextBox(1).Text(), QStringLiteral("02:20:30 PM"));
  EXPECT_EQ(f->MonthView1().Value(), QDate(2024, 3, 5));
  EXPECT_EQ(f->Label(2).Caption(), QStringLiteral("2024"));
  EXPECT_TRUE(f->Label(7).Caption().isEmpty());
  EXPECT_TRUE(f->SSTab().TabVisible(1));
  // Start at 2 o'clock on the second Sunday of March, end on the first Sunday of November.
  EXPECT_EQ(f->ComboBox(0).ListIndex(), 2);
  EXPECT_EQ(f->ComboBox(2).List(f->ComboBox(2).ListIndex()), QStringLiteral("Sunday"));
  EXPECT_EQ(f->ComboBox(4).List(f->ComboBox(4).ListIndex()), QStringLiteral("2"));
  EXPECT_EQ(f->ComboBox(6).List(f->ComboBox(6).ListIndex()), QStringLiteral("March"));
  EXPECT_EQ(f->ComboBox(7).List(f->ComboBox(7).ListIndex()), QStringLiteral("November"));
  EXPECT_EQ(f->TextBox(2).Text(), QStringLiteral("03/10/2024 02:00:00 AM"));
  EXPECT_EQ(f->TextBox(3).Text(), QStringLiteral("11/03/2024 02:00:00 AM"));
  EXPECT_FALSE(f->cmdButton(kButtonApply).Enabled());
  EXPECT_FALSE(f->mTimeChanged());
}

// The labels as the device's values leave them, to the date, time and calendar shown.
TEST_F(ClockFormTest, DateRulesAndTheirFallbacks) {
  frmKIVClock* f = openClock("960l-clock");
  ASSERT_TRUE(f);
  struct Case {
    const char *month, *day, *year, *hour, *minute, *second;
    QDate date;
    const char* time;
    bool fallback;
  };
  const Case cases[] = {
      {"3", "5", "2024", "14", "20", "30", {2024, 3, 5}, "02:20:30 PM", false},
      {"13", "1", "2023", "0", "0", "0", {2024, 1, 1}, "12:00:00 AM", false},   // month 13: January after
      {"3", "0", "2024", "12", "0", "0", {2024, 2, 29}, "12:00:00 PM", false},  // day 0: the last of February
      {"6", "15", "29", "25", "61", "0", {2029, 6, 15}, "02:01:00 AM", false},  // two-digit year; time of day only
      {"6", "15", "30", "1", "2", "3", {1930, 6, 15}, "01:02:03 AM", false},
      {"2.6", "4.4", "2024", "1.5", "0", "0", {2024, 3, 4}, "02:00:00 AM", false},  // fractions rounded
      {"#TLP#", "5", "2024", "#TLP#", "5", "5", {1970, 1, 1}, "12:00:00 AM", true},
      {"3", "", "2024", "x", "1", "1", {1970, 1, 1}, "12:00:00 AM", true},  // no number: the fallback
      {"3", "5", "10000", "1", "1", "1", {1970, 1, 1}, "01:01:01 AM", true},  // beyond year 9999
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(QStringLiteral("%1/%2/%3 %4:%5:%6").arg(c.month, c.day, c.year, c.hour, c.minute, c.second).toStdString());
    const char* captions[] = {c.month, c.day, c.year, c.hour, c.minute, c.second};
    for (int i = 0; i < 6; ++i) f->Label(i).setCaption(QString::fromLatin1(captions[i]));
    f->SetFormData();
    EXPECT_EQ(f->TextBox(0).Text(), QLocale().toString(c.date, QLocale::LongFormat));
    EXPECT_EQ(f->TextBox(1).Text(), QString::fromLatin1(c.time));
    EXPECT_EQ(f->MonthView1().Value(), c.date);
    EXPECT_EQ(f->dateIsFallback(), c.fallback);
    // The labels hold what a set-clock would send: the date shown, the year with four digits.
    EXPECT_EQ(f->Label(2).Caption(), QString::number(c.date.year()));
    EXPECT_EQ(f->Label(0).Caption(), QString::number(c.date.month()));
  }
}

TEST_F(ClockFormTest, OlderTypesKeepTheCenturyApartAndUsePointType12) {
  frmKIVClock* f = openClock("237-clock");
  ASSERT_TRUE(f);
  EXPECT_EQ(f->formDef.PointType, 12);
  EXPECT_EQ(f->TextBox(0).Text(), longDate(2024, 3, 5));
  EXPECT_EQ(f->Label(2).Caption(), QStringLiteral("2024"));
  // A century "20" and a year "24" make 2024; an unreadable date falls back through "19" and "70".
  f->Label(7).setCaption(QStringLiteral("20"));
  f->Label(2).setCaption(QStringLiteral("24"));
  f->SetFormData();
  EXPECT_EQ(f->MonthView1().Value().year(), 2024);
  f->Label(0).setCaption(QStringLiteral("#TLP#"));
  f->Label(7).setCaption(QStringLiteral("20"));
  f->SetFormData();
  EXPECT_EQ(f->MonthView1().Value(), QDate(1970, 1, 1));
  // The 237 from protocol 1.50 has daylight saving rules in point type 12.
  EXPECT_TRUE(f->SSTab().TabVisible(1));
  EXPECT_TRUE(testui::bindsTo(*f, f->TextBox(4), ControlBinding::parameter(12, 11)));
}

TEST(ClockDaylightSaving, TheTabFollowsDeviceTypeAndVersionAsText) {
  const struct {
    qint16 t;
    const char* v;
    bool shown;
  } cases[] = {{6, "3.39", false}, {6, "3.40", true}, {6, "10.00", false}, {6, "3.5", true}, {10, "1.49", false},
               {10, "1.50", true}, {11, "2.20", false}, {11, "2.30", true}, {15, "1.10", false}, {15, "1.20", true},
               {2, "9.99", false}, {8, "2.00", false}};
  for (const auto& c : cases)
    EXPECT_EQ(frmKIVClock::showsDst(c.t, QString::fromLatin1(c.v)), c.shown) << c.t << " " << c.v;
  EXPECT_EQ(frmKIVClock::dstDateText(QStringLiteral("0")), QStringLiteral("01/01/1970 12:00:00 AM"));
  EXPECT_EQ(frmKIVClock::dstDateText(QStringLiteral("not a number")), QStringLiteral("01/01/1970 12:00:00 AM"));
}

TEST_F(ClockFormTest, AKivWithoutDaylightSavingRulesShowsTheClockTabOnly) {
  frmKIVClock* f = openClock("960-clock");  // protocol 3.30
  ASSERT_TRUE(f);
  EXPECT_FALSE(f->SSTab().TabVisible(1));
  EXPECT_EQ(f->TextBox(1).Text(), QStringLiteral("02:20:30 PM"));
}

TEST_F(ClockFormTest, TheListsWriteTheirHoldersAndDisabledLocksThem) {
  frmKIVClock* f = openClock("960l-clock");
  ASSERT_TRUE(f);
  const struct {
    int list;
    const char* item;
    int holder;
    const char* value;
  } cases[] = {{0, "0", 4, "0"}, {3, "Sunday", 11, "1"}, {2, "Saturday", 5, "7"}, {5, "Last Week", 12, "5"},
               {6, "December", 7, "12"}};
  for (const auto& c : cases) {
    ui::ComboBox& list = f->ComboBox(c.list);
    for (int i = 0; i < list.ListCount(); ++i)
      if (list.List(i) == QLatin1String(c.item)) list.setListIndex(i);
    EXPECT_EQ(f->TextBox(c.holder).Text(), QString::fromLatin1(c.value)) << c.item;
  }
  EXPECT_TRUE(f->cmdButton(kButtonApply).Enabled());
  EXPECT_FALSE(f->mTimeChanged());
  f->OptionButton(1).setValue(true);
  for (int i = 0; i < 8; ++i) EXPECT_FALSE(f->ComboBox(i).Enabled()) << i;
  // Apply writes the rules (the enable byte with its low byte 0) and sends no set-clock.
  testui::press(*f, kButtonApply);
  EXPECT_EQ(requestsOf(8), 0);
  EXPECT_EQ(value(136, 1, 8), QByteArray(1, '\0'));
  EXPECT_EQ(value(136, 1, 17), QByteArray(1, '\5'));  // the end's week
  EXPECT_EQ(value(136, 1, 13), QByteArray(1, '\14'));  // the start's month
}

// Today puts the PC's date and time on the form; Apply sends them before the
// rules, and the current start and end are read again a second later.
TEST_F(ClockFormTest, TodayAndApplySetTheClockThenReadTheCurrentRulesASecondLater) {
  frmKIVClock* f = openClock("960l-clock");
  ASSERT_TRUE(f);
  f->cmdToday().Click();
  EXPECT_TRUE(f->mTimeChanged());
  EXPECT_TRUE(f->cmdButton(kButtonApply).Enabled());
  EXPECT_EQ(f->MonthView1().Value(), QDate::currentDate());
  f->ComboBox(1).setListIndex(3);  // the end at 3 o'clock
  const qint64 before = app::msecs();
  testui::press(*f, kButtonApply);
  EXPECT_EQ(clock->sets(), 1);
  EXPECT_EQ(clock->now().date(), QDate::currentDate());
  const QList<int> ops = requestOpcodes();
  ASSERT_GE(ops.size(), 4);
  EXPECT_EQ(ops.first(), 8);  // the clock first, then the rules
  EXPECT_EQ(ops[1], 181);
  EXPECT_EQ(ops.last(), 180);  // the current start and end, read again
  EXPECT_GE(app::msecs() - before, 2000);  // a second after the set-clock, a second before the read
  EXPECT_EQ(value(136, 1, 15), QByteArray(1, '\3'));
  EXPECT_FALSE(f->mTimeChanged());
  EXPECT_FALSE(f->cmdButton(kButtonApply).Enabled());
  EXPECT_EQ(f->TextBox(0).Text(), QLocale().toString(QDate::currentDate(), QLocale::LongFormat));
}

TEST_F(ClockFormTest, ARefusedSetClockFailsTheSaveAndKeepsTheEdits) {
  frmKIVClock* f = openClock("960l-clock");
  ASSERT_TRUE(f);
  f->MonthView1().setValue(QDate(2025, 7, 4));
  f->calendarSelChange();
  sim->setFaultChooser([](std::uint8_t opcode, const QByteArray&) -> std::optional<kivsim::Fault> {
    if (opcode == 8) return kivsim::Fault{kivsim::FaultKind::ErrorReply, 4};
    return std::nullopt;
  });
  testui::press(*f, kButtonApply);
  ASSERT_FALSE(messages->messages.empty());
  EXPECT_EQ(messages->messages.back().text, QStringLiteral("The device clock was not set: the device answered error 4."));
  EXPECT_FALSE(requestOpcodes().contains(181));
  EXPECT_TRUE(f->mTimeChanged());
  EXPECT_TRUE(f->cmdButton(kButtonApply).Enabled());
  EXPECT_EQ(f->Label(2).Caption(), QStringLiteral("2025"));
  sim->setFaultChooser({});
}

// After unreadable date labels only a date the person picks goes to the device.
TEST_F(ClockFormTest, AFallbackDateIsNeverSent) {
  frmKIVClock* f = openClock("960l-clock");
  ASSERT_TRUE(f);
  f->Label(0).setCaption(QStringLiteral("#TLP#"));
  f->SetFormData();
  ASSERT_TRUE(f->dateIsFallback());
  f->DTPicker1().setValue(QDateTime(QDate(2000, 1, 1), QTime(9, 30)));
  f->pickerChange();
  testui::press(*f, kButtonApply);
  EXPECT_EQ(requestsOf(8), 0);
  ASSERT_FALSE(messages->messages.empty());
  EXPECT_TRUE(messages->messages.back().text.startsWith(QStringLiteral("The device's date could not be read.")));
  // A picked date lifts it.
  f->MonthView1().setValue(QDate(2024, 6, 1));
  f->calendarSelChange();
  testui::press(*f, kButtonApply);
  EXPECT_EQ(clock->sets(), 1);
  EXPECT_EQ(clock->now().date(), QDate(2024, 6, 1));
  EXPECT_EQ(clock->now().time().hour(), 9);
}

// Auto scan reads the clock (opcode 7) at the interval and follows the device's
// clock on the test clock; a tick that comes during a read starts no second
// exchange; Stop Scan during a tick stops it; Cancel during a tick closes the
// form when the tick's read has ended.
TEST_F(ClockFormTest, AutoScanFollowsTheDeviceClockAndDefersStopAndCancelInATick) {
  frmKIVClock* f = openClock("960l-clock");
  ASSERT_TRUE(f);
  app::options().setAutoUpdateInterval(1000.0f);
  testui::press(*f, PointForm::kButtonAutoScan);
  EXPECT_EQ(f->cmdButton(PointForm::kButtonAutoScan).Caption(), QStringLiteral("St&op Scan"));
  EXPECT_FALSE(f->cmdButton(kButtonOK).Enabled());
  EXPECT_FALSE(f->MonthView1().Enabled());
  EXPECT_FALSE(f->ComboBox(3).Enabled());
  runFor(5500);
  EXPECT_GE(requestsOf(7), 4);
  EXPECT_EQ(requestsOf(180), 0);  // the scan reads the clock, not the point
  EXPECT_EQ(f->TextBox(1).Text(), frmKIVClock::timeText(clock->now().time().addSecs(-clock->now().time().second() % 1)).left(6) +
                                      f->TextBox(1).Text().mid(6));
  EXPECT_FALSE(f->mTimeChanged());
  // Replies slower than the interval: ticks during a read start nothing.
  sim->clearRequests();
  sim->setReplyDelay(2500);
  runFor(6000);
  EXPECT_LE(requestsOf(7), 3);
  // Stop during a tick's read.
  ui::FormRef<frmKIVClock> ref(f);
  bool stopped = false;
  app::singleShot(1200, [&] {
    if (ref && ref->mInScanTick) {
      testui::press(*ref, PointForm::kButtonAutoScan);
      stopped = true;
    }
  });
  runFor(5000);
  EXPECT_TRUE(stopped);
  EXPECT_EQ(f->cmdButton(PointForm::kButtonAutoScan).Caption(), QStringLiteral("Aut&o Scan"));
  EXPECT_TRUE(f->cmdButton(kButtonOK).Enabled());
  EXPECT_TRUE(f->MonthView1().Enabled());
  EXPECT_FALSE(f->cmdButton(kButtonApply).Enabled());
  // Cancel during a tick's read: the form stays until the read has ended.
  testui::press(*f, PointForm::kButtonAutoScan);
  bool cancelled = false;
  bool openAfterCancel = false;
  app::singleShot(1200, [&] {
    if (ref && ref->mInScanTick) {
      testui::press(*ref, kButtonCancel);
      cancelled = true;
      openAfterCancel = static_cast<bool>(ref);
    }
  });
  runFor(6000);
  EXPECT_TRUE(cancelled);
  EXPECT_TRUE(openAfterCancel);
  EXPECT_FALSE(ref);
  sim->setReplyDelay(0);
}
