// The Lattor application forms against the simulated regulator and
// low-pressure point: the regulator's layout by output type and position
// feedback and its pick lists, the mode bits, the limit-state, link, mode
// and PID texts, the holidays between their pickers and their fixed points,
// the low-pressure point's port bit and ranges, and a read-only user.
#include "forms/forms_fixture.h"

#include "common/layout_check.h"
#include "common/press.h"
#include "common/user_input.h"
#include "devfiles/lattor_forms.h"
#include "devfiles/lattor_texts.h"
#include "formkit/form_services.h"
#include "sim_personas.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCalendarWidget>
#include <QMouseEvent>
#include <QDateTimeEdit>

namespace formstest {
namespace {

class LattorForms : public FormsTest {
 protected:
  void TearDown() override {
    FormServices::setTlpSelector(nullptr);
    FormsTest::TearDown();
  }
  void regulator() { connectPersona(QStringLiteral("lattor-dr"), QString()); }
  void lowPressurePoint() { connectPersona(QStringLiteral("lattor-lpp"), QString()); }
  // A person's click on an option button, on the page it lies on.
  static void clickOption(PointForm& f, int index, int page = -1) {
    if (page >= 0) f.SSTab().setTab(page);
    auto* button = qobject_cast<QAbstractButton*>(f.OptionButton(index).widget());
    ASSERT_TRUE(button && button->isVisibleTo(&f) && button->isEnabled()) << index;
    button->click();
  }
  static std::vector<int> selectedOf(PointForm& f, std::initializer_list<int> options) {
    std::vector<int> on;
    for (int i : options)
      if (f.OptionButton(i).Value()) on.push_back(i);
    return on;
  }
  // The rows of point type `pointType` written.
  QList<WrittenRow> rowsOf(int pointType) const {
    QList<WrittenRow> rows;
    for (const WrittenRow& r : writtenParameterRows())
      if (r.pointType == pointType) rows << r;
    return rows;
  }
};

TEST(LattorTexts, CodesAndTheirTexts) {
  struct Case {
    const char* text;
    int code;
  };
  for (const Case& c : {Case{"3", 3}, {"2.6", 3}, {"", 0}, {"abc", 0}, {"131", 131}, {"1e20", 0}})
    EXPECT_EQ(lattor::codeOfText(QString::fromLatin1(c.text)), c.code) << c.text;
  const QStringList limits{"Within Limits", "At Minimum Limit", "At Maximum Limit", ""};
  const QStringList modes{"Manual", "Inner", "Outer", "Adaptive"};
  for (int code = 0; code < 8; ++code) {
    EXPECT_EQ(lattor::limitStateText(code), limits.at(code & 3)) << code;
    EXPECT_EQ(lattor::controlModeText(code | 128), modes.at(code & 3)) << code;
  }
  EXPECT_EQ(lattor::pidCalcStatusText(131), QStringLiteral("Disabled"));
  EXPECT_EQ(lattor::pidCalcStatusText(0), QStringLiteral("Enabled"));
  EXPECT_TRUE(lattor::commFailed(3));
  EXPECT_FALSE(lattor::commFailed(2));
}

TEST_F(LattorForms, RegulatorLaysOutByOutputTypeAndFeedback) {
  regulator();
  QString askedFor;
  int askedList = -1;
  FormServices::setTlpSelector(testsvc::tlpPrompt([&](ViewAccess*, const QString& current, int list, bool, bool) {
    askedFor = current;
    askedList = list;
    return current;
  }));
  auto* f = open<frmDR_RegulatorControl>();
  ASSERT_TRUE(f) << messages->texts().join(QLatin1Char('|')).toStdString();
  EXPECT_EQ(f->Caption(), QStringLiteral("Regulator Control"));
  // A discrete output with position feedback, as the device holds it.
  EXPECT_TRUE(f->OptionButton(1).Value());
  EXPECT_TRUE(f->Label(13).Visible());
  EXPECT_TRUE(f->Label(15).Visible());
  EXPECT_FALSE(f->Label(14).Visible());
  EXPECT_TRUE(f->TextBox(34).Visible());
  EXPECT_TRUE(f->cmdButton(frmDR_RegulatorControl::kFirstPickerButton + 3).Visible());
  EXPECT_TRUE(f->TextBox(35).Visible());
  EXPECT_FALSE(f->TextBox(37).Visible());
  EXPECT_TRUE(f->cmdButton(frmDR_RegulatorControl::kFirstPickerButton + 4).Enabled());
  // The alarm bit the dictionary names nothing for.
  EXPECT_EQ(f->TextBox(36).Text(), QStringLiteral("Active Alarm"));
  // The I/O points the regulator refers to, each by its place on the device
  // (a reference to a place without such a point would read "AI , VALUE").
  for (const auto& [box, text] : std::vector<std::pair<int, const char*>>{
           {31, "AI A14, VALUE"}, {33, "DO A9, STATE"}, {34, "DO A10, STATE"}, {35, "AI A15, VALUE"}})
    EXPECT_EQ(f->TextBox(box).Text(), QLatin1String(text)) << box;

  // The output's "..." offers the discrete outputs, then the analog ones.
  f->SSTab().setTab(1);
  testui::press(*f, frmDR_RegulatorControl::kFirstPickerButton + 2);
  EXPECT_EQ(askedList, frmDR_RegulatorControl::kDiscreteOutputList);
  EXPECT_EQ(askedFor, f->TextBox(33).Text());
  testui::press(*f, frmDR_RegulatorControl::kFirstPickerButton + 3);
  EXPECT_EQ(askedList, frmDR_RegulatorControl::kDiscreteOutputList);
  testui::press(*f, frmDR_RegulatorControl::kFirstPickerButton);
  EXPECT_EQ(askedList, frmDR_RegulatorControl::kInputList);
  EXPECT_FALSE(f->cmdButton(kButtonApply).Enabled()) << "the picker gave the old point back";

  clickOption(*f, 0, 0);
  EXPECT_TRUE(f->Label(14).Visible());
  EXPECT_FALSE(f->Label(13).Visible());
  EXPECT_FALSE(f->TextBox(34).Visible());
  EXPECT_FALSE(f->cmdButton(frmDR_RegulatorControl::kFirstPickerButton + 3).Visible());
  f->SSTab().setTab(1);
  testui::press(*f, frmDR_RegulatorControl::kFirstPickerButton + 2);
  EXPECT_EQ(askedList, frmDR_RegulatorControl::kAnalogOutputList);

  clickOption(*f, 10, 1);
  EXPECT_FALSE(f->cmdButton(frmDR_RegulatorControl::kFirstPickerButton + 4).Enabled());
  EXPECT_FALSE(f->TextBox(35).Visible());
  EXPECT_TRUE(f->TextBox(37).Visible());
  EXPECT_TRUE(f->TextBox(37).Text().isEmpty());
  EXPECT_TRUE(f->cmdButton(kButtonApply).Enabled());
}

// The mode frame: "Off" is bit 7 alone, a mode shows only while bit 7 is clear.
TEST_F(LattorForms, ModeFollowsBit7AndTheModeBits) {
  regulator();
  struct Case {
    int stored;
    std::vector<int> selected;
  };
  for (const Case& c : {Case{0, {3}}, {1, {4}}, {2, {5}}, {3, {6}}, {128, {2}}, {131, {2}}, {128 | 36 | 1, {2}}}) {
    setValue(35, 1, 1, QByteArray(1, static_cast<char>(c.stored)));
    auto* f = open<frmDR_RegulatorControl>();
    ASSERT_TRUE(f);
    EXPECT_EQ(selectedOf(*f, {2, 3, 4, 5, 6}), c.selected) << c.stored;
    closeForms();
  }
}

TEST_F(LattorForms, ChoosingAModeClearsBit7AndOffKeepsTheMode) {
  regulator();
  auto* f = open<frmDR_RegulatorControl>();
  ASSERT_TRUE(f);
  // Stored: off over the outer loop, discrete output, position feedback.
  clickOption(*f, 3, 0);
  testui::press(*f, kButtonApply);
  ASSERT_EQ(rowsOf(35).size(), 1);
  EXPECT_EQ(rowsOf(35).at(0).parameter, 1);
  EXPECT_EQ(static_cast<std::uint8_t>(rowsOf(35).at(0).bytes.at(0)), 32 | 4);
  sim->clearRequests();
  // From the inner loop, "Off" sets bit 7 over the mode the device keeps.
  clickOption(*f, 4, 0);
  testui::press(*f, kButtonApply);
  sim->clearRequests();
  clickOption(*f, 2, 0);
  EXPECT_EQ(selectedOf(*f, {2, 3, 4, 5, 6}), std::vector<int>{2});
  testui::press(*f, kButtonApply);
  ASSERT_EQ(rowsOf(35).size(), 1);
  EXPECT_EQ(static_cast<std::uint8_t>(rowsOf(35).at(0).bytes.at(0)), 128 | 32 | 4 | 1);
}

TEST_F(LattorForms, TheLinkToTheLppSpellsItsLimitState) {
  regulator();
  for (int code = 0; code < 4; ++code) {
    setValue(34, 1, 1, QByteArray(1, static_cast<char>(8 | code)));
    auto* f = open<frmDR_CommWithLPP>();
    ASSERT_TRUE(f);
    EXPECT_EQ(f->TextBox(7).Text(), lattor::limitStateText(code)) << code;
    EXPECT_TRUE(f->OptionButton(0).Value()) << "bit 3 set: LOI";
    closeForms();
  }
  setValue(34, 1, 2, QByteArray(1, 1));
  auto* f = open<frmDR_CommWithLPP>();
  ASSERT_TRUE(f);
  EXPECT_EQ(f->TextBox(6).Text(), QStringLiteral("Active Alarm"));
}

// A device that refuses the form's read: the form does not open, and says why once.
TEST_F(LattorForms, AFormTheDeviceRefusesToReadSaysSo) {
  regulator();
  // The device's firmware lists one parameter of the holidays' point type.
  ASSERT_TRUE(kivsim::shortenPointType(*store, 37, 1));
  EXPECT_FALSE(open<frmDR_HolidayDates>());
  // One message, the form kit's, naming the point and the device's refusal.
  ASSERT_EQ(messages->texts().size(), 1) << messages->texts().join(QLatin1Char('|')).toStdString();
  EXPECT_TRUE(messages->texts()[0].startsWith(QStringLiteral("Point Type 37 (Holiday Dates), Logical 1 could not be read")));
  EXPECT_TRUE(messages->texts()[0].contains(QStringLiteral("error code 3")));
}

TEST_F(LattorForms, HolidayDatesShowAndWriteTheirOwnPointOnly) {
  regulator();
  auto* f = open<frmDR_HolidayDates>();
  ASSERT_TRUE(f) << messages->texts().join(QLatin1Char('|')).toStdString();
  EXPECT_EQ(f->TextBox(frmDR_HolidayDates::nameBox(1)).Text().trimmed(), QStringLiteral("New Year"));
  EXPECT_EQ(f->DTPicker(frmDR_HolidayDates::pickerOf(1)).Value().date(), QDate(2027, 1, 1));
  EXPECT_EQ(f->DTPicker(frmDR_HolidayDates::pickerOf(16)).Value().date(), QDate(2027, 12, 25));
  // 31 February and an empty holiday (day 0) show blank.
  EXPECT_TRUE(f->pickerBlank(2));
  EXPECT_TRUE(f->pickerBlank(3));
  EXPECT_FALSE(f->cmdButton(kButtonApply).Enabled());

  f->DTPicker(frmDR_HolidayDates::pickerOf(16)).dateTimeEdit()->setDate(QDate(2027, 12, 24));
  EXPECT_TRUE(f->cmdButton(kButtonApply).Enabled());
  testui::press(*f, kButtonApply);
  const QList<WrittenRow> rows = rowsOf(37);
  ASSERT_FALSE(rows.isEmpty());
  for (const WrittenRow& r : rows) {
    EXPECT_EQ(r.point, 2);
    EXPECT_TRUE(r.parameter >= 1 && r.parameter <= 3) << r.parameter;
  }
  EXPECT_EQ(value(37, 2, 1), QByteArray(1, 24));
  // The date no picker shows was kept as the device holds it.
  EXPECT_EQ(value(37, 1, 5), QByteArray(1, 31));
  EXPECT_EQ(value(37, 1, 6), QByteArray(1, 2));
}

// Delete on a picker clears its date: the device gets day, month and year 0,
// and the date reads blank when read again.
TEST_F(LattorForms, AHolidayDateClearedByDeleteWritesNoDate) {
  regulator();
  auto* f = open<frmDR_HolidayDates>();
  ASSERT_TRUE(f) << messages->texts().join(QLatin1Char('|')).toStdString();
  ASSERT_FALSE(f->pickerBlank(1));
  userinput::activate(f);
  QDateTimeEdit* edit = f->DTPicker(frmDR_HolidayDates::pickerOf(1)).dateTimeEdit();
  edit->setFocus();
  userinput::press(edit, Qt::Key_Delete);
  EXPECT_TRUE(f->pickerBlank(1));
  EXPECT_TRUE(f->cmdButton(kButtonApply).Enabled());
  testui::press(*f, kButtonApply);
  for (const WrittenRow& r : rowsOf(37)) {
    EXPECT_EQ(r.point, 1);
    EXPECT_TRUE(r.parameter >= 1 && r.parameter <= 3) << r.parameter;
  }
  for (int parameter : {1, 2, 3}) {
    const QByteArray held = value(37, 1, parameter);
    EXPECT_FALSE(held.isEmpty()) << parameter;
    EXPECT_EQ(held, QByteArray(held.size(), 0)) << parameter;
  }
  EXPECT_EQ(f->TextBox(frmDR_HolidayDates::nameBox(1)).Text().trimmed(), QStringLiteral("New Year"));
  testui::press(*f, kButtonUpdate);
  EXPECT_TRUE(f->pickerBlank(1));
  EXPECT_FALSE(f->cmdButton(kButtonApply).Enabled());
}

// A blank holiday's calendar opens on the PC's month, not on the picker's
// lowest date; closed without a pick, it changes nothing.
TEST_F(LattorForms, ABlankHolidaysCalendarOpensOnTodayAndWritesNothingUnpicked) {
  regulator();
  auto* f = open<frmDR_HolidayDates>();
  ASSERT_TRUE(f);
  ASSERT_TRUE(f->pickerBlank(3));
  userinput::activate(f);
  QDateTimeEdit* edit = f->DTPicker(frmDR_HolidayDates::pickerOf(3)).dateTimeEdit();
  // A click on the picker's drop-down arrow, at its right end.
  const QPointF at(edit->width() - 4, edit->height() / 2.0);
  QMouseEvent down(QEvent::MouseButtonPress, at, edit->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                   Qt::NoModifier);
  QApplication::sendEvent(edit, &down);
  QMouseEvent up(QEvent::MouseButtonRelease, at, edit->mapToGlobal(at), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(edit, &up);
  app::doEvents();
  QCalendarWidget* calendar = edit->calendarWidget();
  ASSERT_TRUE(calendar && calendar->isVisible());
  const QDate today = QDate::currentDate();
  EXPECT_EQ(calendar->yearShown(), today.year());
  EXPECT_EQ(calendar->monthShown(), today.month());
  EXPECT_EQ(calendar->selectedDate(), today) << "today is the calendar's current day";
  EXPECT_TRUE(f->pickerBlank(3)) << "opening the calendar picks nothing";
  userinput::press(calendar, Qt::Key_Escape);
  calendar->window()->hide();
  app::doEvents();
  EXPECT_TRUE(f->pickerBlank(3));
  EXPECT_FALSE(f->cmdButton(kButtonApply).Enabled());
  testui::press(*f, kButtonOK);
  EXPECT_FALSE(wroteSomething());
}

// A blank picker starts from today: a step on it gives today's date, never
// the picker's lowest, and digits typed into it give the typed date in the
// order the picker shows (month, day, year).
TEST_F(LattorForms, ABlankHolidayStartsFromTodayOrTheTypedDate) {
  struct Case {
    const char* what;
    int key;
    QString typed;
    QDate written;
  };
  const QDate today = QDate::currentDate();
  for (const Case& c : {Case{"Up", Qt::Key_Up, {}, today},
                        Case{"Down", Qt::Key_Down, {}, today},
                        Case{"typed 07042026", 0, QStringLiteral("07042026"), QDate(2026, 7, 4)},
                        Case{"typed 12252026", 0, QStringLiteral("12252026"), QDate(2026, 12, 25)}}) {
    SCOPED_TRACE(c.what);
    regulator();
    auto* f = open<frmDR_HolidayDates>();
    ASSERT_TRUE(f);
    // Holiday 3 is empty on the device (day, month and year 0).
    ASSERT_TRUE(f->pickerBlank(3));
    userinput::activate(f);
    QDateTimeEdit* edit = f->DTPicker(frmDR_HolidayDates::pickerOf(3)).dateTimeEdit();
    edit->setFocus();
    if (c.key) userinput::press(edit, c.key);
    else userinput::type(edit, c.typed);
    EXPECT_EQ(f->DTPicker(frmDR_HolidayDates::pickerOf(3)).Value().date(), c.written);
    testui::press(*f, kButtonApply);
    EXPECT_EQ(value(37, 1, 9), QByteArray(1, static_cast<char>(c.written.day())));
    EXPECT_EQ(value(37, 1, 10), QByteArray(1, static_cast<char>(c.written.month())));
    const QByteArray year = value(37, 1, 11);
    ASSERT_EQ(year.size(), 2);
    EXPECT_EQ(static_cast<quint8>(year[0]) | static_cast<quint8>(year[1]) << 8, c.written.year());
    closeForms();
  }
}

// No step or typing takes a holiday outside 1990 to 2099, and a date the
// device holds outside them shows blank.
TEST_F(LattorForms, AHolidayNeverTakesADateOutsideItsYears) {
  regulator();
  auto* f = open<frmDR_HolidayDates>();
  ASSERT_TRUE(f);
  userinput::activate(f);
  QDateTimeEdit* edit = f->DTPicker(frmDR_HolidayDates::pickerOf(3)).dateTimeEdit();
  edit->setFocus();
  userinput::type(edit, QStringLiteral("0101"));
  // The year section is selected: typing 1752 into it is refused.
  userinput::type(edit, QStringLiteral("1752"));
  EXPECT_GE(f->DTPicker(frmDR_HolidayDates::pickerOf(3)).Value().date().year(), 1990);
  edit->setSelectedSection(QDateTimeEdit::YearSection);
  userinput::type(edit, QStringLiteral("1990"));
  EXPECT_EQ(f->DTPicker(frmDR_HolidayDates::pickerOf(3)).Value().date(), QDate(1990, 1, 1));
  edit->setSelectedSection(QDateTimeEdit::DaySection);
  userinput::press(edit, Qt::Key_Down);
  EXPECT_FALSE(f->pickerBlank(3)) << "stepping below the first date leaves it, not the blank";
  EXPECT_EQ(f->DTPicker(frmDR_HolidayDates::pickerOf(3)).Value().date(), QDate(1990, 1, 1));
  testui::press(*f, kButtonApply);
  const QByteArray year = value(37, 1, 11);
  ASSERT_EQ(year.size(), 2);
  EXPECT_EQ(static_cast<quint8>(year[0]) | static_cast<quint8>(year[1]) << 8, 1990);
}

// Units stand right against their boxes, and the point boxes of the I/O
// definition start in one column, whatever their captions.
TEST_F(LattorForms, UnitsHugTheirBoxesAndThePointBoxesLineUp) {
  const auto gap = [](PointForm& f, int box, int label) {
    QWidget* b = f.TextBox(box).widget();
    QWidget* l = f.Label(label).widget();
    return l->mapTo(&f, QPoint(0, 0)).x() - b->mapTo(&f, QPoint(b->width(), 0)).x();
  };
  lowPressurePoint();
  {
    auto* f = open<frmLPP_CommWithDR>();
    ASSERT_TRUE(f);
    f->SSTab().setTab(0);
    app::doEvents();
    EXPECT_LE(gap(*f, 8, 20), 16) << "DR Retry Time's Secs";
    closeForms();
  }
  regulator();
  auto* f = open<frmDR_RegulatorControl>();
  ASSERT_TRUE(f);
  f->SSTab().setTab(1);
  app::doEvents();
  const int left = f->TextBox(31).widget()->mapTo(f, QPoint(0, 0)).x();
  for (int box : {32, 33, 34, 35}) EXPECT_EQ(f->TextBox(box).widget()->mapTo(f, QPoint(0, 0)).x(), left) << box;
}

TEST_F(LattorForms, TheRegulatorLinksShowTheirStatusPointByPoint) {
  lowPressurePoint();
  auto* f = open<frmLPP_CommWithDR>();
  ASSERT_TRUE(f) << messages->texts().join(QLatin1Char('|')).toStdString();
  EXPECT_EQ(f->Caption(), QStringLiteral("Communications with the DR"));
  const auto status = [f] {
    return QStringList{f->TextBox(12).Text(), f->TextBox(16).Text(), f->TextBox(19).Text(), f->TextBox(17).Text()};
  };
  EXPECT_EQ(status(), (QStringList{"OK", "At Minimum Limit", "Outer", "Enabled"}));
  EXPECT_EQ(f->TextBox(12).BackColor(), ui::kColorButtonFace);
  f->ComboBox(0).setListIndex(1);
  EXPECT_EQ(status(), (QStringList{"Fail", "", "Adaptive", "Disabled"}));
  EXPECT_EQ(f->TextBox(12).BackColor(), ui::kColorRed);
  f->ComboBox(0).setListIndex(0);
  EXPECT_EQ(status(), (QStringList{"OK", "At Minimum Limit", "Outer", "Enabled"}));
  EXPECT_EQ(f->TextBox(12).BackColor(), ui::kColorButtonFace);
}

TEST_F(LattorForms, ForceUpdateAloneIsAnEditApplyWrites) {
  lowPressurePoint();
  auto* f = open<frmLPP_CommWithDR>();
  ASSERT_TRUE(f);
  userinput::click(f->CheckBox(0).widget());
  EXPECT_TRUE(f->cmdButton(kButtonApply).Enabled());
  testui::press(*f, kButtonApply);
  ASSERT_EQ(rowsOf(32).size(), 1);
  EXPECT_EQ(rowsOf(32).at(0).parameter, 16);
  EXPECT_EQ(value(32, 1, 16), QByteArray(1, 1));
  EXPECT_FALSE(f->cmdButton(kButtonApply).Enabled());
}

TEST_F(LattorForms, LowPressureControlPortBitAndItsRanges) {
  lowPressurePoint();
  auto* f = open<frmLPP_LowPressureControl>();
  ASSERT_TRUE(f);
  EXPECT_TRUE(f->OptionButton(1).Value()) << "bit 0 set: COM1";
  EXPECT_EQ(f->TextBox(11).Text(), QStringLiteral("Active Alarm"));
  clickOption(*f, 0);
  testui::press(*f, kButtonApply);
  ASSERT_EQ(rowsOf(33).size(), 1);
  EXPECT_EQ(rowsOf(33).at(0).parameter, 6);
  EXPECT_EQ(value(33, 1, 6), QByteArray(1, 0));
  sim->clearRequests();

  // A battery limit beyond its range: the engine's message, the focus kept, nothing written.
  ui::TextBox& battery = f->TextBox(8);
  userinput::activate(f);
  battery.widget()->setFocus();
  battery.setText(QString());
  userinput::type(battery.widget(), QStringLiteral("99"));
  userinput::press(battery.widget(), Qt::Key_Tab);
  EXPECT_FALSE(messages->texts().isEmpty());
  EXPECT_TRUE(battery.widget()->hasFocus());
  EXPECT_FALSE(wroteSomething());
}

// Cancel closes at once while a box holds a value out of its range: the
// click on it checks nothing and writes nothing.
TEST_F(LattorForms, CancelClosesWhileARangeErrorStands) {
  lowPressurePoint();
  auto* f = open<frmLPP_LowPressureControl>();
  ASSERT_TRUE(f);
  ui::FormRef<frmLPP_LowPressureControl> ref(f);
  ui::TextBox& checkIn = f->TextBox(5);
  userinput::activate(f);
  checkIn.widget()->setFocus();
  checkIn.setText(QString());
  userinput::type(checkIn.widget(), QStringLiteral("2000"));
  userinput::press(checkIn.widget(), Qt::Key_Tab);
  ASSERT_EQ(messages->texts().size(), 1) << "the range error";
  ASSERT_TRUE(checkIn.widget()->hasFocus());
  messages->clear();
  userinput::click(f->cmdButton(kButtonCancel).pushButton());
  app::doEvents();
  EXPECT_FALSE(ref) << "Cancel closed the form";
  EXPECT_TRUE(messages->texts().isEmpty()) << messages->texts().join(QLatin1Char('|')).toStdString();
  EXPECT_FALSE(wroteSomething());
}

// A user without the write level: no form writes, whatever is pressed.
TEST_F(LattorForms, AReadOnlyUserWritesNothingOnAnyForm) {
  regulator();
  {
    auto* f = open<frmDR_RegulatorControl>(1, true);
    ASSERT_TRUE(f);
    EXPECT_FALSE(f->OptionButton(3).Enabled());
    EXPECT_FALSE(f->cmdButton(frmDR_RegulatorControl::kFirstPickerButton + 4).Enabled());
    testui::press(*f, kButtonOK);
  }
  {
    auto* f = open<frmDR_CommWithLPP>(1, true);
    ASSERT_TRUE(f);
    EXPECT_FALSE(f->OptionButton(1).Enabled());
    testui::press(*f, kButtonOK);
  }
  {
    auto* f = open<frmDR_HolidayDates>(1, true);
    ASSERT_TRUE(f);
    ui::DatePicker& picker = f->DTPicker(frmDR_HolidayDates::pickerOf(16));
    EXPECT_FALSE(picker.Enabled());
    picker.dateTimeEdit()->setDate(QDate(2027, 12, 24));
    EXPECT_FALSE(f->cmdButton(kButtonApply).Enabled());
    testui::press(*f, kButtonOK);
  }
  EXPECT_FALSE(wroteSomething());
  lowPressurePoint();
  for (int kind = 0; kind < 2; ++kind) {
    PointForm* f = kind == 0 ? static_cast<PointForm*>(open<frmLPP_CommWithDR>(1, true))
                             : static_cast<PointForm*>(open<frmLPP_LowPressureControl>(1, true));
    ASSERT_TRUE(f);
    EXPECT_FALSE(f->OptionButton(0).Enabled()) << kind;
    testui::press(*f, kButtonOK);
  }
  EXPECT_FALSE(wroteSomething());
}

// Every page of the five forms is laid out without cut or overlapping
// controls; pictures of them for a person to look at when asked for.
TEST_F(LattorForms, EveryPageIsLaidOutAndRenders) {
  const auto pagesOf = [](PointForm& f, const QString& file) {
    QList<QPixmap> pages;
    const int tabs = f.hasTabs() ? f.SSTab().Tabs() : 1;
    for (int tab = 0; tab < tabs; ++tab) {
      if (f.hasTabs()) {
        f.SSTab().setTab(tab);
      }
      app::doEvents();
      pages << testui::checkedGrab(f);
    }
    if (!testui::rendersFolder().isEmpty()) {
      EXPECT_FALSE(testui::savePagesSideBySide(pages, file).isEmpty());
    }
  };
  regulator();
  for (int kind = 0; kind < 3; ++kind) {
    PointForm* f = kind == 0   ? static_cast<PointForm*>(open<frmDR_RegulatorControl>())
                   : kind == 1 ? static_cast<PointForm*>(open<frmDR_CommWithLPP>())
                               : static_cast<PointForm*>(open<frmDR_HolidayDates>());
    ASSERT_TRUE(f) << kind;
    pagesOf(*f, QStringLiteral("lattor_%1.png").arg(f->Name()));
    closeForms();
  }
  lowPressurePoint();
  for (int kind = 0; kind < 2; ++kind) {
    PointForm* f = kind == 0 ? static_cast<PointForm*>(open<frmLPP_CommWithDR>())
                             : static_cast<PointForm*>(open<frmLPP_LowPressureControl>());
    ASSERT_TRUE(f) << kind;
    pagesOf(*f, QStringLiteral("lattor_%1.png").arg(f->Name()));
    closeForms();
  }
}

}  // namespace
}  // namespace formstest
