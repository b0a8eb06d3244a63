// The settings forms that act on the device: the flagship device
// information's steps after a save, its resets, option rules, key filters and
// checks; the flags form's restart and memory actions on the test clock; the
// older comm port form on an Enhanced Comm module's port; the older types'
// device information with its counts written again; and the keypad display's
// user point type on the settings persona.
#include "forms_fixture.h"

#include "app/clock.h"
#include "dictionary/user_data_points.h"
#include "forms/settings/frm_comm_port.h"
#include "forms/settings/frm_kiv_flags_960.h"
#include "forms/settings/frm_kiv_information.h"
#include "forms/settings/frm_kiv_information_960.h"
#include "sim_settings_actions.h"

using namespace formstest;

namespace {

class SettingsActions : public FormsTest {
 protected:
  int requests(int opcode) const {
    int n = 0;
    for (int op : requestOpcodes()) n += op == opcode;
    return n;
  }
  // The rows the device was asked to write (point type, parameter), in order.
  QList<QPair<int, int>> writtenRows() const {
    QList<QPair<int, int>> rows;
    for (const QByteArray& frame : requestsOf(181)) {
      // The data after the addresses, the opcode and the data length.
      if (frame.size() < 7) continue;
      const QByteArray r = frame.mid(6, static_cast<std::uint8_t>(frame[5]));
      qsizetype at = 1;
      for (int i = 0; i < static_cast<std::uint8_t>(r[0]) && at + 3 <= r.size(); ++i) {
        const int pointType = static_cast<std::uint8_t>(r[at]);
        const int parameter = static_cast<std::uint8_t>(r[at + 2]);
        rows << qMakePair(pointType, parameter);
        const kivsim::ParameterDef* def = store->parameter(pointType, parameter);
        at += 3 + (def ? def->length : 1);
      }
    }
    return rows;
  }
  bool wrote(int pointType, int parameter) const { return writtenRows().contains(qMakePair(pointType, parameter)); }
  // A reconnect identifies the device again: it reads the configuration.
  bool reconnected() const { return requests(6) > 0; }
};

}  // namespace

// --- the keypad display's user point type ------------------------------------------

TEST_F(SettingsActions, TheSettingsPersonaDefinesTheKeypadDisplaysUserPointType) {
  connectPersona(*kivsim::namedPersona(QStringLiteral("960-settings")), {});
  ASSERT_TRUE(kiv->ReadInitialKivInfo(true));
  EXPECT_EQ(messages->texts(), QStringList());
  clsUserDataPoints* points = data->UserDataPoints();
  ASSERT_TRUE(points);
  bool found = false;
  for (int i = 1; i <= points->Count(); ++i) {
    if (points->Item(i)->PointType != 236) continue;
    found = true;
    EXPECT_EQ(points->Item(i)->Description, QStringLiteral("Keypad Display"));
    EXPECT_EQ(points->Item(i)->NumberOfParameters, 6);
  }
  EXPECT_TRUE(found);
  setValue(236, 1, 3, intBytes(45, 1));  // backlight inactivity time
  auto* f = open<frmKIVInformation_960>();
  ASSERT_TRUE(f);
  EXPECT_TRUE(f->SSTab().TabVisible(5)) << "the keypad display page of the newer firmware";
  EXPECT_EQ(f->TextBox(38).Tag(), QStringLiteral("236.3L1"));
  EXPECT_EQ(f->TextBox(38).Text(), QStringLiteral("45"));
}

// --- the flagship device information after a save -------------------------------------

TEST_F(SettingsActions, TheFlagshipInformationWarmStartsAndReconnectsByWhatTheSaveChanged) {
  struct Case {
    const char* what;
    int button;
    std::function<void(frmKIVInformation_960&)> edit;
    bool warmStart, reconnect;
  };
  const Case cases[] = {
      {"station name only", kButtonApply, [](frmKIVInformation_960& f) { f.TextBox(0).setText(QStringLiteral("South Yard")); }, false, false},
      {"active PIDs", kButtonApply, [](frmKIVInformation_960& f) { f.TextBox(7).setText(QStringLiteral("3")); }, false, true},
      {"logical mode, Apply", kButtonApply, [](frmKIVInformation_960& f) { f.OptionButton(9).setValue(true); }, true, true},
      {"logical mode, OK", kButtonOK, [](frmKIVInformation_960& f) { f.OptionButton(9).setValue(true); }, true, true},
      {"virtual DO", kButtonApply, [](frmKIVInformation_960& f) { f.TextBox(81).setText(QStringLiteral("4")); }, true, true},
  };
  app::useFastForwardClock();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    connect({6, QStringLiteral("3.30")}, {{91, 1}, {137, 1}});
    kivsim::installSettingsActionHandlers(*device, *store);
    auto* f = open<frmKIVInformation_960>();
    ASSERT_TRUE(f);
    const int restartsBefore = device->restartCount();
    c.edit(*f);
    QCoreApplication::processEvents();
    sim->clearRequests();
    if (c.button == kButtonOK) messages->queueAnswer(ui::Answer::Yes);
    f->cmdButton_Click(c.button);
    EXPECT_EQ(device->restartCount() - restartsBefore, c.warmStart ? 1 : 0);
    EXPECT_EQ(wrote(91, 26), c.warmStart);
    EXPECT_EQ(reconnected(), c.reconnect);
    EXPECT_EQ(messages->texts(), c.button == kButtonOK ? QStringList{QStringLiteral("Do you want to save changes?")} : QStringList());
    if (QString::fromLatin1(c.what) == QLatin1String("station name only")) {
      EXPECT_EQ(data->StationName(), QStringLiteral("South Yard"));
    }
    closeForms();
  }
  app::useRealClock();
}

TEST_F(SettingsActions, TheFlagshipInformationOnAFileNeverRestartsOrReconnects) {
  connect({6, QStringLiteral("3.30")}, {{91, 1}, {137, 1}});
  auto* f = open<frmKIVInformation_960>();
  ASSERT_TRUE(f);
  // A view that is not online: the steps after a save do nothing.
  view->ViewType(2);
  f->TextBox(7).setText(QStringLiteral("3"));
  sim->clearRequests();
  f->ReconnectToKiv();
  EXPECT_FALSE(reconnected());
  EXPECT_FALSE(wrote(91, 26));
  view->ViewType(kViewOnline);
}

TEST_F(SettingsActions, TheFlagshipInformationChecksItsBoxes) {
  connect({6, QStringLiteral("3.30")}, {{91, 1}, {137, 1}});
  auto* f = open<frmKIVInformation_960>();
  ASSERT_TRUE(f);
  f->TextBox(19).setText(QStringLiteral("12"));  // maximum stations and meter runs
  struct Case {
    int box;
    const char* text;
    const char* orifice;  // the other boxes the rule reads
    const char* linear;
    const char* stations;
    bool refused;
    const char* message;
  };
  const Case cases[] = {
      {38, "300", "0", "0", "0", true, "Value must be between 0 and 255."},
      {38, "255", "0", "0", "0", false, nullptr},
      {81, "25", "0", "0", "0", true, "Value must be between 0 and 24."},
      {20, "8", "8", "5", "1", true, "Total number of active Meter Runs can not exceed 12."},
      {20, "1", "1", "0", "0", false, nullptr},
      {9, "0", "1", "0", "0", true, "Value must be between 1 and 12."},
      {9, "0", "0", "0", "0", false, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(QStringLiteral("box %1 text %2").arg(c.box).arg(QLatin1String(c.text)).toStdString());
    f->TextBox(20).setText(QString::fromLatin1(c.orifice));
    f->TextBox(21).setText(QString::fromLatin1(c.linear));
    f->TextBox(9).setText(QString::fromLatin1(c.stations));
    f->TextBox(c.box).setText(QString::fromLatin1(c.text));
    messages->clear();
    EXPECT_EQ(f->TextBox_Validate(c.box), c.refused);
    EXPECT_EQ(messages->texts(), c.message ? QStringList{QString::fromLatin1(c.message)} : QStringList());
  }
  // With no active stations, a first orifice run sets one.
  f->TextBox(9).setText(QStringLiteral("0"));
  f->TextBox(21).setText(QStringLiteral("0"));
  f->TextBox(20).setText(QStringLiteral("1"));
  f->TextBox_Validate(20);
  EXPECT_EQ(f->TextBox(9).Text(), QStringLiteral("1"));

  // A lower rollover value is questioned once until the next read.
  f->mOldRollover = QStringLiteral("1000000");
  f->mRolloverWarned = false;
  f->TextBox(83).setText(QStringLiteral("500"));
  messages->clear();
  messages->queueAnswer(ui::Answer::Cancel);
  EXPECT_TRUE(f->TextBox_Validate(83));
  EXPECT_EQ(f->TextBox(83).Text(), QStringLiteral("1000000"));
  f->TextBox(83).setText(QStringLiteral("500"));
  messages->queueAnswer(ui::Answer::OK);
  EXPECT_FALSE(f->TextBox_Validate(83));
  f->TextBox(83).setText(QStringLiteral("400"));
  messages->clear();
  EXPECT_FALSE(f->TextBox_Validate(83));
  EXPECT_TRUE(messages->texts().isEmpty()) << "asked once until the next read";
}

TEST_F(SettingsActions, TheStationNameAndTheCountsRefuseTheirKeysTypedOrPasted) {
  connect({6, QStringLiteral("3.30")}, {{91, 1}, {137, 1}});
  auto* f = open<frmKIVInformation_960>();
  ASSERT_TRUE(f);
  auto key = [f](int box, char c) {
    int k = c;
    f->TextBox(box).raiseKeyPress(k);
    return k;
  };
  EXPECT_EQ(key(0, 'a'), 'a');
  for (char c : QByteArray("\\/:*?\"<>|")) EXPECT_EQ(key(0, c), 0) << c;
  EXPECT_EQ(key(7, 'a'), 0);
  EXPECT_EQ(key(7, '5'), '5');
  EXPECT_EQ(key(7, 8), 8);
  // A paste is an edit of the user's: the refused characters stay out.
  QLineEdit* line = f->TextBox(0).lineEdit();
  line->setFocus();
  line->clear();
  line->insert(QStringLiteral("North?Yard|2"));
  EXPECT_EQ(f->TextBox(0).Text(), QStringLiteral("NorthYard2"));
}

TEST_F(SettingsActions, TheFlagshipInformationsResetsWriteTheirRowsAndAReadOnlyUserHasNone) {
  connect({6, QStringLiteral("3.82")}, {{91, 1}, {137, 1}});
  app::useFastForwardClock();
  auto* f = open<frmKIVInformation_960>();
  ASSERT_TRUE(f);
  sim->clearRequests();
  f->resetButtonClick(4);
  f->resetButtonClick(7);
  f->cmdButton_Click(9);
  EXPECT_EQ(writtenRows(), (QList<QPair<int, int>>{{91, 72}, {91, 80}, {137, 178}}));
  EXPECT_EQ(value(91, 1, 80), intBytes(2, 1));
  sim->clearRequests();
  messages->queueAnswer(ui::Answer::Cancel);
  f->cmdButton_Click(101);
  EXPECT_TRUE(writtenRows().isEmpty());
  messages->clear();
  messages->queueAnswer(ui::Answer::OK);
  f->cmdButton_Click(102);
  EXPECT_EQ(writtenRows(), (QList<QPair<int, int>>{{137, 12}}));
  EXPECT_EQ(messages->texts().last(), QStringLiteral("Reset TCP/IP connections SUCCESS."));
  closeForms();

  f = open<frmKIVInformation_960>(1, true);
  ASSERT_TRUE(f);
  sim->clearRequests();
  for (int b : {9, 101, 102}) EXPECT_FALSE(f->cmdButton(b).Enabled()) << b;
  f->resetButtonClick(4);
  messages->queueAnswer(ui::Answer::OK);
  f->cmdButton_Click(101);
  EXPECT_TRUE(writtenRows().isEmpty());
  app::useRealClock();
}

TEST_F(SettingsActions, TheLogicalModeWarningFollowsTheChoiceAgainstTheModeRead) {
  connect({6, QStringLiteral("3.30")}, {{91, 1}, {137, 1}});
  setValue(91, 1, 50, intBytes(0, 1));  // 16 points per module
  auto* f = open<frmKIVInformation_960>();
  ASSERT_TRUE(f);
  f->OptionButton(9).setValue(true);
  QCoreApplication::processEvents();
  EXPECT_EQ(f->statusText(), QStringLiteral("WARNING: Some configuration parameters might be lost."));
  f->OptionButton(10).setValue(true);
  QCoreApplication::processEvents();
  EXPECT_EQ(f->statusText(), QString());
}
