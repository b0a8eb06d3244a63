// The LCD user lists of the Marlix 237 against its simulated personas: the
// units of the ten meter values by unit system and meter kind, locked; the
// gate on firmware later than 1.00 through identification; the line's text
// from a picked or numeric TLP; a failed opening read; the BLM list's 48
// lines on three tabs with its title and scroll time.
#include "forms_fixture.h"

#include "common/dialog_shown_wait.h"
#include "common/file_view.h"
#include "forms/settings/frm_history_select_chart_230.h"
#include "forms/settings/frm_user_list_chart_230.h"
#include "transfer/frm_save_config.h"
#include "transfer/save_configuration.h"
#include "app/timer.h"

#include <QDir>
#include <QGroupBox>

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
    connectPersona(QStringLiteral("userlist-237-1.10"), {});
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

TEST_F(UserLists237, AProtocolOf100ShowsNoUnitsLabelsAndLooksNothingUp) {
  // The Measurement Canada 1.00m takes the rows of 1.00, as the menu's gate
  // of the BLM and chart lists does.
  for (const char* persona : {"userlist-237-1.00", "userlist-237-1.00m"}) {
    SCOPED_TRACE(persona);
    connectPersona(QString::fromLatin1(persona), {});
    auto* f = open<frmUserList_230>(1);
    ASSERT_TRUE(f);
    EXPECT_FALSE(f->looksUpUnits());
    for (int label : {18, 20, 21, 22}) EXPECT_FALSE(f->Label(label).Visible()) << label;
    // The hidden labels keep their place: the title box stays in its column.
    EXPECT_TRUE(f->Label(20).widget()->sizePolicy().retainSizeWhenHidden());
    EXPECT_EQ(f->unitsBoxOf(0).Text().trimmed(), QStringLiteral("InH2O"));
    for (int line = 0; line < 16; ++line) EXPECT_TRUE(editable(f->unitsBoxOf(line))) << line;
    // A pick names the line but leaves its units to the user.
    answerPicker(QStringLiteral("47, 0, 36"));
    testui::press(*f, frmUserList_230::kFirstPicker + 6);
    EXPECT_TRUE(editable(f->unitsBoxOf(6)));
    EXPECT_TRUE(f->unitsBoxOf(6).Text().trimmed().isEmpty());
    closeForms();
  }

  // Firmware 1.01 is the first past the gate.
  for (const char* persona : {"userlist-237-1.01", "userlist-237-1.10"}) {
    SCOPED_TRACE(persona);
    connectPersona(QString::fromLatin1(persona), {});
    auto* f = open<frmUserList_230>(1);
    ASSERT_TRUE(f);
    EXPECT_TRUE(f->looksUpUnits());
    for (int label : {18, 20, 21, 22}) EXPECT_TRUE(f->Label(label).Visible()) << label;
    closeForms();
  }
}

TEST_F(UserLists237, APickedParameterNamesTheLineAndSetsItsUnitsAChangeOnly) {
  connectPersona(QStringLiteral("userlist-237-1.10"), {});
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
    f->parameterBoxOf(10).setText(QStringLiteral("3, 6, 14"));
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
    connectPersona(QStringLiteral("userlist-237-1.10"), {});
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
  connectPersona(QStringLiteral("userlist-237-1.10"), {});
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

TEST_F(UserLists237, TheBlmScrollTimeTakesAByteOfSecondsAndTheTitleIsWrittenOnlyThere) {
  connectPersona(QStringLiteral("userlist-237-1.10"), {});
  auto* f = open<frmUserListBLM_230>(1);
  ASSERT_TRUE(f);
  // The tab pages carry no border of their own.
  for (int k = 0; k < 3; ++k) EXPECT_TRUE(f->frTab(k).groupBox()->isFlat()) << k;
  struct Case {
    const char* typed;
    bool refused;
  };
  for (const Case& c : {Case{"256", true}, Case{"4294967295", true}, Case{"255", false}, Case{"0", false}}) {
    SCOPED_TRACE(c.typed);
    messages->clear();
    sim->clearRequests();
    typeInto(*f, frmUserListBLM_230::kScrollTimeBox, QString::fromLatin1(c.typed));
    testui::press(*f, kButtonApply);
    EXPECT_EQ(messages->texts().join(QLatin1Char('|')).contains(QStringLiteral("between 0 and 255")), c.refused);
    if (c.refused) {
      EXPECT_FALSE(wroteSomething());
      f->TextBox(frmUserListBLM_230::kScrollTimeBox).setText(QStringLiteral("6"));
    } else {
      EXPECT_EQ(static_cast<std::uint8_t>(value(20, 4, 12).at(0)), QByteArray(c.typed).toUInt());
    }
  }
  // Elsewhere parameter 26 of the module points is a sensor's serial number:
  // the dictionary keeps it read-only; only the list's title at point 4 is written.
  FormDef def;
  ASSERT_TRUE(FormFuncs::GetFormDef(*f, def));
  for (const ControlDef& d : def.Controls) {
    if (d.PointType == 20 && d.Parameter == 26) {
      EXPECT_FALSE(d.ReadOnly);
    }
  }
  QString access;
  db::Recordset& rs = *view->ConfigData()->rsKivParameters;
  rs.Filter(QStringLiteral("[PointType]=20 AND [Parameter]=26"));
  ASSERT_FALSE(rs.Eof());
  EXPECT_EQ(rs.Fields(QStringLiteral("Access")).Value().text().trimmed(), QStringLiteral("R/O"));
  rs.Filter(QString());
}

TEST_F(UserLists237, ThreeListClicksDuringASlowReadGiveOneMoreRead) {
  connectPersona(QStringLiteral("userlist-237-1.10"), {});
  auto* f = open<frmUserList_230>(1);
  ASSERT_TRUE(f);
  sim->injectFault({kivsim::FaultKind::LateReply, 0, 300});
  app::singleShot(50, [f] { f->ComboBox(0).setListIndex(0); });
  app::singleShot(100, [f] { f->ComboBox(0).setListIndex(1); });
  app::singleShot(150, [f] { f->ComboBox(0).setListIndex(0); });
  f->ComboBox(0).setListIndex(1);
  EXPECT_FALSE(f->busy());
  // The first pass read list 2, the one more pass list 1, where the clicks ended.
  EXPECT_EQ(f->formDef.PointNumber, 1);
  int reads = 0;
  // Each read of a list is its parameters from the first on, in as many requests as they take.
  for (const QByteArray& frame : requestsOf(167))
    reads += frame.size() > 9 && static_cast<std::uint8_t>(frame[6]) == 43 && frame[9] == 0;
  EXPECT_EQ(reads, 2) << [&] {
    std::string all;
    for (const QByteArray& frame : sim->requests()) all += frame.toHex(' ').toStdString() + "\n";
    return all;
  }();
  EXPECT_EQ(f->TextBox(48).Text().trimmed(), QStringLiteral("Meter 1"));
  // The units followed the list shown.
  EXPECT_EQ(f->unitsBoxOf(0).Text(), QStringLiteral("kPa"));
}

TEST_F(UserLists237, TheListsOfASavedFileShowAsOnTheDevice) {
  connectPersona(QStringLiteral("userlist-237-1.10"), {});
  auto* standard = open<frmUserList_230>(1);
  ASSERT_TRUE(standard);
  QStringList onDevice;
  for (int box : {0, 16, 32, 1, 33, 48, 49}) onDevice << standard->TextBox(box).Text();
  closeForms();
  const QString path = QDir(dir.path()).filePath(QStringLiteral("lists.960"));
  ASSERT_EQ(saveConfigurationFile(view, path, SaveCaller::CommandLine), kSaveCompleted)
      << messages->texts().join(QLatin1Char('|')).toStdString();
  cfgtest::OpenedFile file = cfgtest::openFileView(path, true);
  ASSERT_EQ(file.result, 0) << messages->texts().join(QLatin1Char('|')).toStdString();

  standard = open<frmUserList_230>(1, false, file.view);
  ASSERT_TRUE(standard) << messages->texts().join(QLatin1Char('|')).toStdString();
  QStringList inFile;
  for (int box : {0, 16, 32, 1, 33, 48, 49}) inFile << standard->TextBox(box).Text();
  EXPECT_EQ(inFile, onDevice);
  EXPECT_TRUE(locked(standard->unitsBoxOf(0)));
  auto* blm = open<frmUserListBLM_230>(1, false, file.view);
  ASSERT_TRUE(blm) << messages->texts().join(QLatin1Char('|')).toStdString();
  EXPECT_EQ(blm->TextBox(frmUserListBLM_230::kTitleBox).Text().trimmed(), QStringLiteral("BLM List"));
  EXPECT_EQ(blm->unitsBoxOf(frmUserListBLM_230::textBoxOfLine(17)).Text(), QStringLiteral("kPa"));
  auto* chart = open<frmUserListChart_230>(1, false, file.view);
  ASSERT_TRUE(chart) << messages->texts().join(QLatin1Char('|')).toStdString();
  EXPECT_EQ(chart->historyBox(0).Text().trimmed(), QStringLiteral("2"));
  EXPECT_TRUE(chart->OptionButton(7).Value());
  // The file's history points list as the device's.
  std::vector<int> listed;
  auto live = std::make_shared<bool>(true);
  testui::whenShown<frmHistorySelectChart_230>(
      [&listed](frmHistorySelectChart_230& p) {
        for (int i = 0; i < p.List(0).ListCount(); ++i) listed.push_back(p.List(0).ItemData(i));
        testui::press(p, 1);
      },
      live);
  testui::press(*chart, frmUserListChart_230::kFirstPicker);
  *live = false;
  EXPECT_EQ(listed, (std::vector<int>{0, 1, 2, 16, 31, 35})) << messages->texts().join(QLatin1Char('|')).toStdString();
  // An edit of the file is written into the file.
  typeInto(*blm, frmUserListBLM_230::kTitleBox, QStringLiteral("Station"));
  testui::press(*blm, kButtonApply);
  closeForms();
  blm = open<frmUserListBLM_230>(1, false, file.view);
  ASSERT_TRUE(blm);
  EXPECT_EQ(blm->TextBox(frmUserListBLM_230::kTitleBox).Text().trimmed(), QStringLiteral("Station"));
  closeForms();
  releaseView(file.view);
}
