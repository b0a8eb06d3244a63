// The chart user list of the Marlix 237 and its history point picker against
// the simulated lists: the scale boxes by Auto and Manual, the history
// points listed by their bound with their archive texts, the picker's
// returns (a choice, Undefined, Cancel, a double click, a stale selection),
// a History Pt # that is no whole number, a live data point through the
// numeric TLP list, the units cut at "/", a failed history read, and the
// picker read once and gone with the form.
#include "forms_fixture.h"

#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPalette>
#include <QPointer>
#include <QRadioButton>

#include "common/dialog_shown_wait.h"
#include "common/press.h"
#include "common/user_input.h"
#include "forms/settings/frm_history_select_chart_230.h"
#include "forms/settings/frm_user_list_chart_230.h"

using namespace formstest;

namespace {

using Chart = frmUserListChart_230;
using Picker = frmHistorySelectChart_230;

// Refuses the whole-point reads of point type `pointType` while `on` holds.
kivsim::Simulator::FaultChooser refusePointReads(int pointType, std::shared_ptr<bool> on) {
  return [=](std::uint8_t opcode, const QByteArray& data) -> std::optional<kivsim::Fault> {
    if (opcode != 167 || data.isEmpty() || static_cast<std::uint8_t>(data[0]) != pointType || !*on) return std::nullopt;
    kivsim::Fault f;
    f.kind = kivsim::FaultKind::ErrorReply;
    f.errorCode = 3;
    return f;
  };
}

class UserListChart237 : public FormsTest {
 protected:
  Chart* openChart(const char* persona = "userlist-237-1.10", bool readOnly = false) {
    connectPersona(QString::fromLatin1(persona), {});
    return open<Chart>(1, readOnly);
  }
  // Presses the "..." of entry i; once the picker shows, `step` runs on it (it ends it).
  // The wait ends with the press: a picker that never showed leaves no step
  // behind for a later case.
  bool pickHistory(Chart& f, int i, std::function<void(Picker&)> step) {
    bool shown = false;
    auto live = std::make_shared<bool>(true);
    testui::whenShown<Picker>(
        [&shown, step](Picker& p) {
          shown = true;
          step(p);
        },
        live);
    testui::press(f, Chart::kFirstPicker + i);
    *live = false;
    return shown;
  }
  static std::vector<int> itemData(const ui::ListBox& list) {
    std::vector<int> data;
    for (int i = 0; i < list.ListCount(); ++i) data.push_back(list.ItemData(i));
    return data;
  }
  static int itemWith(const ui::ListBox& list, int data) {
    for (int i = 0; i < list.ListCount(); ++i)
      if (list.ItemData(i) == data) return i;
    return -1;
  }
  // A double click on the list's selected item, as the mouse makes it.
  static void doubleClickSelected(ui::ListBox& list) {
    QListWidget* w = list.listWidget();
    QWidget* area = w->viewport();
    const QPointF at = QPointF(w->visualItemRect(w->currentItem()).center());
    QMouseEvent e(QEvent::MouseButtonDblClick, at, area->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                  Qt::NoModifier);
    QApplication::sendEvent(area, &e);
    QCoreApplication::processEvents();
  }
  // A click on option button `index`, as the mouse makes it.
  static void clickOption(Chart& f, int index) {
    f.OptionButton(index).radioButton()->click();
    QCoreApplication::processEvents();
  }
  static bool greyed(const ui::TextBox& b) {
    return b.Locked() && b.BackColor() == ui::kColorButtonFace && b.ForeColor() == ui::kColorButtonFace;
  }
  static bool editable(const ui::TextBox& b) {
    return !b.Locked() && b.BackColor() == ui::kColorWindow && b.ForeColor() == ui::kColorWindowText;
  }
  int wholePointReadsOf(int pointType) const {
    int n = 0;
    for (const QByteArray& frame : requestsOf(167))
      n += frame.size() > 6 && static_cast<std::uint8_t>(frame[6]) == pointType;
    return n;
  }
};

}  // namespace

TEST_F(UserListChart237, TheEntriesShowTheirSourcesAndTheScaleBoxesFollowAutoAndManual) {
  Chart* f = openChart();
  ASSERT_TRUE(f) << messages->texts().join(QLatin1Char('|')).toStdString();
  EXPECT_EQ(f->Caption(), QStringLiteral("LCD User List - Chart"));
  // Entry 1 standard history, 2 extended, 3 live: the lists match by item data.
  for (int i = 0; i < 3; ++i) {
    ASSERT_GE(f->sourceList(i).ListIndex(), 0) << i;
    EXPECT_EQ(f->sourceList(i).ItemData(f->sourceList(i).ListIndex()), i) << i;
  }
  EXPECT_EQ(f->historyBox(0).Text().trimmed(), QStringLiteral("2"));
  // Entry 4 keeps a manual scale; the others an automatic one, their values hidden.
  EXPECT_TRUE(f->OptionButton(7).Value());
  EXPECT_TRUE(editable(f->highBox(3)));
  EXPECT_EQ(f->highBox(3).Text().trimmed().toDouble(), 250.0);
  for (int i : {0, 1, 2, 15}) EXPECT_TRUE(greyed(f->highBox(i)) && greyed(f->lowBox(i))) << i;
  EXPECT_FALSE(f->cmdButton(kButtonApply).Enabled());
  // The units stay the user's on every entry.
  for (int i = 0; i < Chart::kEntries; ++i) EXPECT_FALSE(f->unitsBox(i).Locked()) << i;

  clickOption(*f, 1);  // entry 1 Manual
  EXPECT_TRUE(editable(f->highBox(0)) && editable(f->lowBox(0)));
  EXPECT_TRUE(f->cmdButton(kButtonApply).Enabled());
  clickOption(*f, 6);  // entry 4 Auto
  EXPECT_TRUE(greyed(f->highBox(3)));
  // A change of data source only marks the form changed.
  testui::press(*f, kButtonApply);
  f->sourceList(5).setListIndex(2);
  EXPECT_TRUE(f->cmdButton(kButtonApply).Enabled());
  EXPECT_TRUE(f->dataPointBox(5).Text() == f->dataPointBox(6).Text());
  testui::press(*f, kButtonApply);
  EXPECT_EQ(value(89, 1, 5), QByteArray(1, '\x01'));
  EXPECT_EQ(value(89, 4, 5), QByteArray(1, '\x00'));
  EXPECT_EQ(value(89, 6, 0), QByteArray(1, '\x02'));
}

TEST_F(UserListChart237, ThePickerListsTheHistoryPointsByTheirBoundWithTheirArchiveTexts) {
  Chart* f = openChart();
  ASSERT_TRUE(f);
  const QString sales = f->dataPointBox(0).Text();
  // The standard history: bound 35 over three points of 15; history point 3
  // archives nothing (type 0), 36 and up lie past the bound.
  std::vector<int> data;
  QStringList texts;
  int selected = -2;
  ASSERT_TRUE(pickHistory(*f, 0, [&](Picker& p) {
    EXPECT_EQ(p.Caption(), QStringLiteral("Select History Point"));
    EXPECT_TRUE(p.List(0).Visible());
    EXPECT_FALSE(p.List(1).Visible());
    data = itemData(p.List(0));
    for (int i = 0; i < p.List(0).ListCount(); ++i) texts << p.List(0).List(i);
    selected = p.List(0).ListIndex();
    testui::press(p, 1);
  }));
  EXPECT_EQ(data, (std::vector<int>{0, 1, 2, 16, 31, 35}));
  ASSERT_EQ(texts.size(), 6);
  EXPECT_EQ(texts[0], QStringLiteral("Undefined"));
  EXPECT_TRUE(texts[1].endsWith(QStringLiteral(", ACCUM/Hour"))) << texts[1].toStdString();
  EXPECT_TRUE(texts[2].endsWith(QStringLiteral(", CUR VAL"))) << texts[2].toStdString();
  EXPECT_TRUE(texts[3].endsWith(QStringLiteral(", ACCUM"))) << texts[3].toStdString();
  EXPECT_TRUE(texts[4].endsWith(QStringLiteral(", ??"))) << texts[4].toStdString();
  EXPECT_TRUE(texts[5].endsWith(QStringLiteral(", ACCUM/Sec"))) << texts[5].toStdString();
  EXPECT_EQ(texts[2], sales + QStringLiteral(", CUR VAL"));
  EXPECT_EQ(selected, 2);  // the entry's own history point 2
  // Cancel changed nothing.
  EXPECT_EQ(f->historyBox(0).Text().trimmed(), QStringLiteral("2"));
  EXPECT_FALSE(f->cmdButton(kButtonApply).Enabled());

  // The extended history: two points of 25, the second's numbered from 26.
  ASSERT_TRUE(pickHistory(*f, 1, [&](Picker& p) {
    EXPECT_FALSE(p.List(0).Visible());
    data = itemData(p.List(1));
    testui::press(p, 1);
  }));
  EXPECT_EQ(data, (std::vector<int>{0, 1, 26, 27}));
}

TEST_F(UserListChart237, AChosenHistoryPointSetsTheEntryAndEveryOtherEndLeavesIt) {
  Chart* f = openChart();
  ASSERT_TRUE(f);
  struct Case {
    const char* name;
    int choose;   // the item data to choose; -1 none
    int end;      // 0 OK, 1 Cancel, 3 a double click
    const char* history;
    bool changes;
  };
  const Case cases[] = {{"cancel", 16, 1, "2", false},
                        {"ok", 16, 0, "16", true},
                        {"undefined", 0, 0, "0", true},
                        {"double click", 35, 3, "35", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    f->historyBox(0).setText(QStringLiteral("2"));
    f->dataPointBox(0).setText(QStringLiteral("46, 0, 51"));
    f->unitsBox(0).setText(QStringLiteral("u"));
    testui::press(*f, kButtonApply);
    ASSERT_TRUE(pickHistory(*f, 0, [&](Picker& p) {
      p.List(0).setListIndex(itemWith(p.List(0), c.choose));
      if (c.end == 0) testui::press(p, 0);
      else if (c.end == 1) testui::press(p, 1);
      else doubleClickSelected(p.List(0));
    }));
    EXPECT_EQ(f->historyBox(0).Text().trimmed(), QString::fromLatin1(c.history));
    EXPECT_EQ(f->cmdButton(kButtonApply).Enabled(), c.changes);
    ASSERT_TRUE(f->historyPicker());
    EXPECT_FALSE(f->historyPicker()->isVisible());
  }
  // Undefined then history point 35, the volume today: its units' volume part, and its name.
  EXPECT_EQ(f->unitsBox(0).Text(), QStringLiteral("kM3"));
  EXPECT_FALSE(f->unitsBox(0).Locked());
  EXPECT_FALSE(f->textBox(0).Text().trimmed().isEmpty());
  testui::press(*f, kButtonApply);
  EXPECT_EQ(value(89, 1, 1), QByteArray(1, '\x23'));
  EXPECT_EQ(value(89, 1, 2), QByteArray("\x2F\x00\x24", 3));
}

TEST_F(UserListChart237, UndefinedSetsNoHistoryPointAndAStaleSelectionIsNeverHandedOn) {
  Chart* f = openChart();
  ASSERT_TRUE(f);
  ASSERT_TRUE(pickHistory(*f, 0, [&](Picker& p) {
    p.List(0).setListIndex(0);
    testui::press(p, 0);
  }));
  EXPECT_EQ(f->historyBox(0).Text().trimmed(), QStringLiteral("0"));
  EXPECT_EQ(f->dataPointBox(0).Text(), QStringLiteral("Undefined"));
  // Entry 1 chooses history point 16; entry 6 holds history point 9, which no
  // list item carries: OK there hands it nothing of entry 1's choice.
  ASSERT_TRUE(pickHistory(*f, 0, [&](Picker& p) {
    p.List(0).setListIndex(itemWith(p.List(0), 16));
    testui::press(p, 0);
  }));
  ASSERT_EQ(f->historyBox(0).Text().trimmed(), QStringLiteral("16"));
  f->historyBox(5).setText(QStringLiteral("9"));
  f->dataPointBox(5).setText(QStringLiteral("3, 6, 14"));
  testui::press(*f, kButtonApply);
  const QString analog = f->dataPointBox(5).Text();
  int selected = -2;
  ASSERT_TRUE(pickHistory(*f, 5, [&](Picker& p) {
    selected = p.List(0).ListIndex();
    testui::press(p, 0);
  }));
  EXPECT_EQ(selected, -1);
  EXPECT_EQ(f->historyBox(5).Text().trimmed(), QStringLiteral("9"));
  EXPECT_EQ(f->dataPointBox(5).Text(), analog);
  EXPECT_FALSE(f->cmdButton(kButtonApply).Enabled());
}

TEST_F(UserListChart237, AHistoryPtThatIsNoWholeNumberIsRefusedBeforeThePickerOpens) {
  Chart* f = openChart();
  ASSERT_TRUE(f);
  for (const char* typed : {"2.5", "abc", ""}) {
    SCOPED_TRACE(typed);
    messages->clear();
    f->historyBox(0).setText(QString::fromLatin1(typed));
    testui::press(*f, Chart::kFirstPicker);
    ASSERT_EQ(messages->texts().size(), 1);
    EXPECT_TRUE(messages->texts()[0].contains(QStringLiteral("not a whole number")));
    EXPECT_FALSE(f->historyPicker());
  }
}

TEST_F(UserListChart237, ALiveDataPointComesFromTheNumericListAndSetsNoHistoryPoint) {
  Chart* f = openChart();
  ASSERT_TRUE(f);
  std::vector<int> lists;
  FormServices::setTlpSelector(testsvc::tlpPrompt([&lists](ViewAccess*, const QString& current, int list, bool, bool) {
    lists.push_back(list);
    return lists.size() == 1 ? current : QStringLiteral("47, 0, 0");
  }));
  f->historyBox(2).setText(QStringLiteral("7"));
  testui::press(*f, kButtonApply);
  testui::press(*f, Chart::kFirstPicker + 2);  // given back unchanged
  EXPECT_FALSE(f->cmdButton(kButtonApply).Enabled());
  testui::press(*f, Chart::kFirstPicker + 2);
  EXPECT_EQ(lists, (std::vector<int>{-5, -5}));
  EXPECT_EQ(f->historyBox(2).Text(), QStringLiteral("0"));
  // The flow rate's units without their "/Day"; the entry named after the parameter.
  EXPECT_EQ(f->unitsBox(2).Text(), QStringLiteral("kM3"));
  EXPECT_FALSE(f->textBox(2).Text().trimmed().isEmpty());
  EXPECT_NE(f->textBox(2).Text().trimmed(), QStringLiteral("0, 0"));
  EXPECT_TRUE(f->cmdButton(kButtonApply).Enabled());
  // An analog input's value has no units of the table: the units box keeps its text.
  FormServices::setTlpSelector(testsvc::tlpPrompt([](ViewAccess*, const QString&, int, bool, bool) {
    return QStringLiteral("3, 6, 14");
  }));
  f->unitsBox(2).setText(QStringLiteral("Feet"));
  testui::press(*f, Chart::kFirstPicker + 2);
  EXPECT_EQ(f->unitsBox(2).Text(), QStringLiteral("Feet"));
}

TEST_F(UserListChart237, AFailedHistoryReadSaysSoAndTheListIsReadAgainAtTheNextUse) {
  Chart* f = openChart();
  ASSERT_TRUE(f);
  auto refusing = std::make_shared<bool>(true);
  sim->setFaultChooser(refusePointReads(8, refusing));
  EXPECT_FALSE(pickHistory(*f, 0, [](Picker& p) { testui::press(p, 1); }));
  EXPECT_EQ(messages->texts(), QStringList{QStringLiteral("Read history point configuration FAILED.")});
  EXPECT_EQ(f->historyBox(0).Text().trimmed(), QStringLiteral("2"));
  EXPECT_FALSE(f->cmdButton(kButtonApply).Enabled());
  // The device answers again: the list is read, once, and kept between uses.
  *refusing = false;
  sim->clearRequests();
  EXPECT_TRUE(pickHistory(*f, 0, [](Picker& p) { testui::press(p, 1); }));
  EXPECT_EQ(wholePointReadsOf(8), 3);
  sim->clearRequests();
  EXPECT_TRUE(pickHistory(*f, 0, [](Picker& p) { testui::press(p, 1); }));
  EXPECT_EQ(wholePointReadsOf(8), 0);
  // The picker goes with the form; the next form reads the lists anew.
  QPointer<Picker> picker = f->historyPicker();
  closeForms();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(picker.isNull());
}

TEST_F(UserListChart237, AReadOnlyChartOffersNoPicker) {
  Chart* f = openChart("userlist-237-1.10", true);
  ASSERT_TRUE(f);
  bool asked = false;
  FormServices::setTlpSelector(testsvc::tlpPrompt([&asked](ViewAccess*, const QString& current, int, bool, bool) {
    asked = true;
    return current;
  }));
  EXPECT_FALSE(pickHistory(*f, 0, [](Picker& p) { testui::press(p, 0); }));
  testui::press(*f, Chart::kFirstPicker + 2);
  EXPECT_FALSE(asked);
  EXPECT_FALSE(f->historyPicker());
  EXPECT_FALSE(wroteSomething());
}

TEST_F(UserListChart237, TheArchiveTypeTexts) {
  struct Case {
    int archive, rate;
    const char* text;
  };
  for (const Case& c : {Case{64, 0, "FST MINUTE"}, Case{65, 0, "FST DATA"}, Case{66, 0, "FST SECOND"},
                        Case{128, 3, "AVG"}, Case{129, 10, "ACCUM/Sec"}, Case{129, 11, "ACCUM/Min"},
                        Case{129, 12, "ACCUM/Hour"}, Case{129, 13, "ACCUM/Day"}, Case{129, 14, "ACCUM"},
                        Case{130, 0, "CUR VAL"}, Case{130, 1, "MIN VAL"}, Case{130, 2, "MAX VAL"},
                        Case{130, 3, ""}, Case{134, 0, "TOTAL"}, Case{131, 10, "??"}, Case{0, 0, "??"}})
    EXPECT_EQ(Picker::GetArchiveTypeText(c.archive, c.rate), QString::fromLatin1(c.text)) << c.archive << " " << c.rate;
}

namespace {

// The window that holds the form: its MDI frame when it has one.
QWidget* frameOf(Chart& f) {
  QWidget* parent = f.parentWidget();
  return parent && parent->inherits("QMdiSubWindow") ? parent : &f;
}

int centreY(QWidget* w, QWidget* in) { return w->mapTo(in, w->rect().center()).y(); }
int leftX(QWidget* w, QWidget* in) { return w->mapTo(in, QPoint(0, 0)).x(); }

}  // namespace

TEST_F(UserListChart237, EveryScalingPairStaysOnItsRowAndTheColumnsShareTheWidth) {
  Chart* f = openChart();
  ASSERT_TRUE(f) << messages->texts().join(QLatin1Char('|')).toStdString();
  int dataPointAt1000 = 0;
  for (const QSize size : {QSize(1000, 700), QSize(1600, 1000)}) {
    QWidget* window = frameOf(*f);
    window->resize(size + (window->size() - f->size()));
    QCoreApplication::processEvents();
    const std::string at = std::to_string(f->width()) + "x" + std::to_string(f->height());
    ASSERT_GE(f->width(), size.width() - 40) << at;
    for (int i = 0; i < Chart::kEntries; ++i) {
      const int row = centreY(f->textBox(i).widget(), f);
      for (int b : {2 * i, 2 * i + 1})
        EXPECT_NEAR(centreY(f->OptionButton(b).widget(), f), row, 2) << at << " entry " << i + 1 << " button " << b;
      // The columns line up under their headings and the row fits the form.
      EXPECT_EQ(leftX(f->textBox(i).widget(), f), leftX(f->Label(19).widget(), f)) << at << " entry " << i + 1;
      EXPECT_EQ(f->textBox(i).widget()->width(), f->Label(19).widget()->width()) << at;
      EXPECT_EQ(leftX(f->unitsBox(i).widget(), f), leftX(f->Label(20).widget(), f)) << at;
      EXPECT_EQ(leftX(f->dataPointBox(i).widget(), f), leftX(f->Label(18).widget(), f)) << at;
      EXPECT_LE(leftX(f->lowBox(i).widget(), f) + f->lowBox(i).widget()->width(), f->width()) << at;
    }
    // "Auto" and "Manual" stand over the buttons' captions.
    EXPECT_EQ(leftX(f->Label(25).widget(), f), leftX(f->OptionButton(0).widget(), f)) << at;
    EXPECT_EQ(leftX(f->Label(26).widget(), f), leftX(f->OptionButton(1).widget(), f)) << at;
    // A ten-character text fits its box.
    QLineEdit* text = f->textBox(0).lineEdit();
    EXPECT_GE(text->width(), text->fontMetrics().horizontalAdvance(QStringLiteral("SOOFEFHI51")) + 8) << at;
    if (size.width() == 1000) dataPointAt1000 = f->dataPointBox(0).widget()->width();
  }
  // The larger window widens the data point, text and units columns.
  EXPECT_GT(f->dataPointBox(0).widget()->width(), dataPointAt1000 + 100);
}

TEST_F(UserListChart237, AnOptionButtonIsLitWhileItHasTheFocus) {
  Chart* f = openChart();
  ASSERT_TRUE(f) << messages->texts().join(QLatin1Char('|')).toStdString();
  userinput::activate(f->window());
  ui::OptionButton& manual = f->OptionButton(1);
  EXPECT_EQ(manual.BackColor(), ui::kColorButtonFace);
  userinput::click(manual.widget());
  ASSERT_TRUE(manual.widget()->hasFocus());
  EXPECT_EQ(manual.BackColor(), ui::kColorHighlight);
  EXPECT_TRUE(manual.widget()->autoFillBackground());
  EXPECT_EQ(manual.widget()->palette().color(QPalette::Window), ui::qtColor(ui::kColorHighlight));
  // Tab moves on: the button returns to the face, the next control has the focus.
  userinput::press(manual.widget(), Qt::Key_Tab);
  QCoreApplication::processEvents();
  EXPECT_FALSE(manual.widget()->hasFocus());
  EXPECT_EQ(manual.BackColor(), ui::kColorButtonFace);
  EXPECT_FALSE(manual.widget()->autoFillBackground());
  // A click elsewhere takes the highlight from the button it leaves.
  ui::OptionButton& automatic = f->OptionButton(4);
  userinput::click(automatic.widget());
  EXPECT_EQ(automatic.BackColor(), ui::kColorHighlight);
  userinput::click(f->textBox(2).widget());
  EXPECT_EQ(automatic.BackColor(), ui::kColorButtonFace);
}

TEST_F(UserListChart237, TheShippedPersonasHaveTheChartAndTheirHistoryPointsReachThePicker) {
  // A 237 with its meter history: its two standard history points are listed.
  Chart* f = openChart("237-history");
  ASSERT_TRUE(f) << messages->texts().join(QLatin1Char('|')).toStdString();
  std::vector<int> data;
  ASSERT_TRUE(pickHistory(*f, 0, [&](Picker& p) {
    data = itemData(p.List(0));
    testui::press(p, 1);
  }));
  EXPECT_EQ(data, (std::vector<int>{0, 1, 2}));
  f->Unload();
  // The plain 237 opens its chart list too.
  Chart* plain = openChart("237");
  ASSERT_TRUE(plain) << messages->texts().join(QLatin1Char('|')).toStdString();
}

TEST_F(UserListChart237, TheListsDataPointsNameInputsThatExist) {
  Chart* f = openChart();
  ASSERT_TRUE(f);
  // Entry 3 is live on analog input 1: its data point names the input.
  const QString live = f->dataPointBox(2).Text().trimmed();
  EXPECT_EQ(live, QStringLiteral("AI A7, CURVAL"));
}
