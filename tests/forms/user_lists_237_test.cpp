// The LCD user lists of the Marlix 237 against its simulated personas: the
// units of the ten meter values by unit system and meter kind, locked; the
// gate on firmware later than 1.00 through identification; the line's text
// from a picked or numeric TLP; a failed opening read; the BLM list's 48
// lines on three tabs with its title and scroll time.
#include "forms_fixture.h"

#include "common/press.h"
#include "common/user_input.h"
#include "formkit/form_services.h"
#include "forms/settings/frm_user_list_230.h"
#include "sim_mvs_sensor.h"

using namespace formstest;

namespace {

QByteArray tlpBytes(int type, int point, int parameter) {
  QByteArray b;
  for (int v : {type, point, parameter}) b.append(static_cast<char>(v));
  return b;
}

class UserLists237 : public FormsTest {
 protected:
  // The TLP selector answers `answer` (the text it was given when empty) and records the lists asked for.
  void answerPicker(const QString& answer) {
    FormServices::setTlpSelector(testsvc::tlpPrompt([this, answer](ViewAccess*, const QString& current, int list, bool, bool) {
      pickerLists.push_back(list);
      return answer.isEmpty() ? current : answer;
    }));
  }
  // Types `text` over the box's text, as a person selecting it all first.
  static void typeInto(PointForm& f, int box, const QString& text) {
    QLineEdit* edit = f.TextBox(box).lineEdit();
    userinput::click(edit);
    edit->selectAll();
    userinput::type(edit, text);
  }
  static bool locked(const ui::TextBox& box) { return box.Locked() && box.BackColor() == ui::kColorButtonFace; }
  static bool editable(const ui::TextBox& box) { return !box.Locked() && box.BackColor() == ui::kColorWindow; }

  std::vector<int> pickerLists;
};

}  // namespace

TEST_F(UserLists237, TheMeterValuesTakeTheirUnitsByUnitSystemAndMeterKindAndLockThem) {
  struct Case {
    int unitsType, meter2Flags;
    const char* dp1;
    const char* dp2;
    const char* flow;
    const char* today;
  };
  // Meter 2's differential pressure is a turbine's flow rate when bit value 2 is set.
  for (const Case& c : {Case{1, 2, "kPa", "kM3/Day", "kM3/Day", "kM3"}, Case{0, 2, "InH2O", "MCF/Day", "MCF/Day", "MCF"},
                        Case{0, 0, "InH2O", "InH2O", "MCF/Day", "MCF"}, Case{1, 0xFD, "kPa", "kPa", "kM3/Day", "kM3"}}) {
    SCOPED_TRACE(testing::Message() << c.unitsType << " " << c.meter2Flags);
    connectPersona(QStringLiteral("userlist-237-1.01"), {});
    setValue(15, 1, 25, QByteArray(1, static_cast<char>(c.unitsType)));
    setValue(46, 2, 2, QByteArray(1, static_cast<char>(c.meter2Flags)));
    auto* f = open<frmUserList_230>(1);
    ASSERT_TRUE(f) << messages->texts().join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(f->looksUpUnits());
    const char* expected[] = {c.dp1, c.dp2, c.flow, c.today};
    for (int line = 0; line < 4; ++line) {
      EXPECT_EQ(f->unitsBoxOf(line).Text(), QString::fromLatin1(expected[line])) << line;
      EXPECT_TRUE(locked(f->unitsBoxOf(line))) << line;
    }
    // An analog input's value: its units are the user's.
    EXPECT_EQ(f->unitsBoxOf(4).Text().trimmed(), QStringLiteral("Feet"));
    EXPECT_TRUE(editable(f->unitsBoxOf(4)));
    EXPECT_TRUE(editable(f->unitsBoxOf(5)));
    EXPECT_FALSE(f->cmdButton(kButtonApply).Enabled());
  }
}

TEST_F(UserLists237, FirmwareOf100ShowsNoUnitsColumnAndLooksNothingUp) {
  connectPersona(QStringLiteral("userlist-237-1.00"), {});
  auto* f = open<frmUserList_230>(1);
  ASSERT_TRUE(f);
  EXPECT_FALSE(f->looksUpUnits());
  for (int label : {18, 20, 21, 22}) EXPECT_FALSE(f->Label(label).Visible()) << label;
  EXPECT_EQ(f->unitsBoxOf(0).Text().trimmed(), QStringLiteral("InH2O"));
  for (int line = 0; line < 16; ++line) EXPECT_TRUE(editable(f->unitsBoxOf(line))) << line;
  // A pick names the line but leaves its units to the user.
  answerPicker(QStringLiteral("47, 0, 36"));
  testui::press(*f, frmUserList_230::kFirstPicker + 6);
  EXPECT_TRUE(editable(f->unitsBoxOf(6)));
  EXPECT_TRUE(f->unitsBoxOf(6).Text().trimmed().isEmpty());
  closeForms();

  connectPersona(QStringLiteral("userlist-237-1.01"), {});
  f = open<frmUserList_230>(1);
  ASSERT_TRUE(f);
  for (int label : {18, 20, 21, 22}) EXPECT_TRUE(f->Label(label).Visible()) << label;
}

TEST_F(UserLists237, APickedParameterNamesTheLineAndSetsItsUnitsAChangeOnly) {
  connectPersona(QStringLiteral("userlist-237-1.01"), {});
  auto* f = open<frmUserList_230>(1);
  ASSERT_TRUE(f);
  const QString named = FormFuncs::TLPtoString(view.get(), TLPRecord{46, 0, 52});
  const QString expectedText = named.mid(named.indexOf(QLatin1Char(',')) + 1).trimmed();
  ASSERT_FALSE(expectedText.isEmpty());
  struct Case {
    const char* name;
    QString answer;  // empty: the picker gives back what it was given (unchanged, or cancelled)
    bool changes;
  };
  for (const Case& c : {Case{"unchanged", QString(), false}, Case{"numeric", QStringLiteral("46, 0, 52"), true},
                        Case{"named", named, true}}) {
    SCOPED_TRACE(c.name);
    f->TextBox(10).setText(QStringLiteral("Old"));
    f->unitsBoxOf(10).setText(QStringLiteral("u"));
    f->parameterBoxOf(10).setText(QStringLiteral("3, 0, 14"));
    testui::press(*f, kButtonApply);
    ASSERT_FALSE(f->cmdButton(kButtonApply).Enabled());
    answerPicker(c.answer);
    testui::press(*f, frmUserList_230::kFirstPicker + 10);
    EXPECT_EQ(f->cmdButton(kButtonApply).Enabled(), c.changes);
    if (!c.changes) {
      EXPECT_EQ(f->TextBox(10).Text(), QStringLiteral("Old"));
      EXPECT_EQ(f->unitsBoxOf(10).Text(), QStringLiteral("u"));
      continue;
    }
    // The parameter's name, however the picker wrote the TLP, never "0, 52".
    EXPECT_EQ(f->TextBox(10).Text(), expectedText);
    EXPECT_EQ(f->unitsBoxOf(10).Text(), QStringLiteral("kPa"));
    EXPECT_TRUE(locked(f->unitsBoxOf(10)));
  }
  EXPECT_EQ(pickerLists, (std::vector<int>{-1, -1, -1}));
  testui::press(*f, kButtonApply);
  EXPECT_EQ(value(43, 1, 26), tlpBytes(46, 0, 52));
  EXPECT_EQ(value(43, 1, 42), textBytes("kPa"));
  closeForms();

  // Read-only: the pickers offer nothing.
  f = open<frmUserList_230>(1, true);
  ASSERT_TRUE(f);
  pickerLists.clear();
  testui::press(*f, frmUserList_230::kFirstPicker);
  EXPECT_TRUE(pickerLists.empty());
  EXPECT_FALSE(wroteSomething());
}

TEST_F(UserLists237, AFailedReadOfTheUnitsOrMeterKindsKeepsTheFormClosed) {
  for (int parameterCase = 0; parameterCase < 2; ++parameterCase) {
    connectPersona(QStringLiteral("userlist-237-1.01"), {});
    if (parameterCase == 0)
      sim->setFaultChooser(kivsim::refuseParameterReadsAfter(15, 25, 0));
    else
      sim->setFaultChooser(kivsim::refuseParameterReadsAfter(46, 2, 0));
    EXPECT_EQ(open<frmUserList_230>(1), nullptr) << parameterCase;
    EXPECT_TRUE(messages->texts().join(QLatin1Char('|')).contains(QStringLiteral("FAILED"))) << parameterCase;
    EXPECT_EQ(open<frmUserListBLM_230>(1), nullptr) << parameterCase;
  }
}

TEST_F(UserLists237, TheBlmListShowsItsFortyEightLinesOnThreeTabsWithTitleAndScrollTime) {
  connectPersona(QStringLiteral("userlist-237-1.01"), {});
  auto* f = open<frmUserListBLM_230>(1);
  ASSERT_TRUE(f) << messages->texts().join(QLatin1Char('|')).toStdString();
  EXPECT_EQ(f->Caption(), QStringLiteral("LCD User List - BLM"));
  ASSERT_EQ(f->SSTab().Tabs(), 3);
  EXPECT_EQ(f->TextBox(144).Text().trimmed(), QStringLiteral("BLM List"));
  EXPECT_EQ(f->TextBox(145).Text().trimmed(), QStringLiteral("6"));
  // Lines 1, 17 and 33, one on each tab: a flow rate, a static pressure, a turbine's temperature (metric).
  EXPECT_EQ(f->unitsBoxOf(frmUserListBLM_230::textBoxOfLine(1)).Text(), QStringLiteral("kM3/Day"));
  EXPECT_EQ(f->unitsBoxOf(frmUserListBLM_230::textBoxOfLine(17)).Text(), QStringLiteral("kPa"));
  EXPECT_EQ(f->unitsBoxOf(frmUserListBLM_230::textBoxOfLine(33)).Text(), QStringLiteral("Deg C"));
  for (int n : {1, 17, 33}) EXPECT_TRUE(locked(f->unitsBoxOf(frmUserListBLM_230::textBoxOfLine(n)))) << n;
  EXPECT_EQ(f->TextBox(frmUserListBLM_230::textBoxOfLine(2)).Text().trimmed(), QStringLiteral("Level"));
  EXPECT_TRUE(editable(f->unitsBoxOf(frmUserListBLM_230::textBoxOfLine(2))));
  // A pick on the third tab and an edited title and scroll time reach their points.
  answerPicker(QStringLiteral("47, 1, 61"));
  f->SSTab().setTab(2);
  testui::press(*f, frmUserListBLM_230::kFirstPicker + 47);
  EXPECT_EQ(f->unitsBoxOf(frmUserListBLM_230::textBoxOfLine(48)).Text(), QStringLiteral("kg/Day"));
  typeInto(*f, 144, QStringLiteral("Station"));
  typeInto(*f, 145, QStringLiteral("9"));
  testui::press(*f, kButtonApply);
  EXPECT_EQ(value(88, 48, 2), tlpBytes(47, 1, 61));
  EXPECT_EQ(value(88, 48, 1), textBytes("kg/Day"));
  EXPECT_EQ(value(20, 4, 26).left(7), QByteArray("Station"));
  EXPECT_EQ(value(20, 4, 12).left(1), QByteArray(1, '\x09'));
}
