// The alarm limits dialog of an older-series multivariable sensor, on a
// sensor form's boxes 14 to 25: which four boxes each alarm type edits, its
// caption, and what OK, OK after an edit and Cancel give back.
#include "calibration_fixture.h"
#include "common/layout_check.h"

#include "forms/calibration/frm_mvs_alarm_limits.h"

using namespace formstest;

namespace {

const QString kBox = QStringLiteral("TextBox");

class MvsAlarmLimits : public CalibrationFormsTest {
 protected:
  void TearDown() override {
    if (sensor) sensor->Unload();
    CalibrationFormsTest::TearDown();
  }

  frmMvsAlarmLimits& limits() const { return *mvsAlarmLimitsOf(window->registry()); }

  // A sensor form's alarm boxes as the sensor form holds them: "b14" to "b25".
  void makeSensor() {
    auto* f = new ui::Form(QStringLiteral("frmMultiVariableSensor"));
    for (int i = 0; i < 26; ++i) f->addTextBox(kBox, i).setText(QStringLiteral("b%1").arg(i));
    f->Show();
    sensor = f;
  }
  QStringList sensorAlarms() const {
    QStringList out;
    for (int i = 14; i <= 25; ++i) out << sensor->control<ui::TextBox>(kBox, i).Text();
    return out;
  }
  static QStringList untouched() {
    QStringList out;
    for (int i = 14; i <= 25; ++i) out << QStringLiteral("b%1").arg(i);
    return out;
  }

  ui::FormRef<ui::Form> sensor;
  int changedMarks = 0;
};

TEST_F(MvsAlarmLimits, EachAlarmTypeEditsItsFourBoxesAndOnlyAnEditedOkCopiesBack) {
  enum class Close { Ok, EditThenOk, EditThenCancel, EditThenCloseBox, RetypeSameThenOk };
  struct Case {
    qint16 type;
    Close how;
    const char* caption;
    QStringList shown;     // the dialog's four boxes when it came up
    int firstChanged;      // the sensor box the edit reaches (-1: none)
  };
  const std::vector<Case> cases = {
      {0, Close::Ok, "Diff Pressure Alarms", {"b14", "b15", "b16", "b17"}, -1},
      {1, Close::Ok, "Pressure Alarms", {"b18", "b19", "b20", "b21"}, -1},
      {2, Close::Ok, "Temperature Alarms", {"b22", "b23", "b24", "b25"}, -1},
      {0, Close::EditThenOk, "Diff Pressure Alarms", {"b14", "b15", "b16", "b17"}, 14},
      {1, Close::EditThenOk, "Pressure Alarms", {"b18", "b19", "b20", "b21"}, 18},
      {2, Close::EditThenOk, "Temperature Alarms", {"b22", "b23", "b24", "b25"}, 22},
      {2, Close::EditThenCancel, "Temperature Alarms", {"b22", "b23", "b24", "b25"}, -1},
      {1, Close::EditThenCloseBox, "Pressure Alarms", {"b18", "b19", "b20", "b21"}, -1},
      // An edit that puts the same text back still counts as an edit.
      {0, Close::RetypeSameThenOk, "Diff Pressure Alarms", {"b14", "b15", "b16", "b17"}, 14},
      // A type the sensor form has no boxes for keeps the design caption and copies nothing.
      {3, Close::EditThenOk, "<MVS> Alarms", {"", "", "", ""}, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.type) + " / " + std::to_string(static_cast<int>(c.how)));
    makeSensor();
    changedMarks = 0;
    limits().m_AlarmType = c.type;
    bool seen = false;
    after(10, [&] {
      ui::Form* f = limits().form();
      ASSERT_TRUE(f && f->isVisible());
      seen = true;
      EXPECT_EQ(f->Caption(), QString::fromLatin1(c.caption));
      QStringList shown;
      for (int i = 0; i < 4; ++i) shown << f->control<ui::TextBox>(kBox, i).Text();
      EXPECT_EQ(shown, c.shown);
      auto& ok = f->control<ui::CommandButton>(QStringLiteral("cmdButton"), 0);
      auto& cancel = f->control<ui::CommandButton>(QStringLiteral("cmdButton"), 1);
      // Texts go as typed: the sensor form checks them when it applies.
      auto edit = [&] {
        f->control<ui::TextBox>(kBox, 0).setText(QStringLiteral("-5.5e1"));
        f->control<ui::TextBox>(kBox, 1).setText(QStringLiteral("high?"));
        f->control<ui::TextBox>(kBox, 3).setText(QString());
      };
      switch (c.how) {
        case Close::Ok: ok.pushButton()->click(); break;
        case Close::EditThenOk: edit(); ok.pushButton()->click(); break;
        case Close::EditThenCancel: edit(); cancel.pushButton()->click(); break;
        case Close::EditThenCloseBox: edit(); f->close(); break;
        case Close::RetypeSameThenOk: {
          auto& b = f->control<ui::TextBox>(kBox, 0);
          const QString was = b.Text();
          b.setText(QStringLiteral("x"));
          b.setText(was);
          ok.pushButton()->click();
          break;
        }
      }
    });
    limits().ShowTheForm(*sensor, [&] {
      // Marked before the texts are copied back.
      EXPECT_EQ(sensorAlarms(), untouched());
      ++changedMarks;
    });
    EXPECT_TRUE(seen);
    EXPECT_FALSE(limits().form());
    QStringList expected = untouched();
    if (c.firstChanged >= 0) {
      const int at = c.firstChanged - 14;
      if (c.how == Close::EditThenOk) {
        expected[at] = QStringLiteral("-5.5e1");
        expected[at + 1] = QStringLiteral("high?");
        expected[at + 3] = QString();
      }
    }
    EXPECT_EQ(sensorAlarms(), expected);
    EXPECT_EQ(changedMarks, c.firstChanged >= 0 ? 1 : 0);
    sensor->Unload();
  }
}

TEST_F(MvsAlarmLimits, ASensorFormClosedWhileTheDialogIsUpReceivesNothing) {
  makeSensor();
  limits().m_AlarmType = 2;
  after(10, [&] {
    ui::Form* f = limits().form();
    ASSERT_TRUE(f);
    f->control<ui::TextBox>(kBox, 1).setText(QStringLiteral("120"));
    sensor->Unload();
    f->control<ui::CommandButton>(QStringLiteral("cmdButton"), 0).pushButton()->click();
  });
  limits().ShowTheForm(*sensor, [&] { ++changedMarks; });
  EXPECT_FALSE(limits().form());
  EXPECT_EQ(changedMarks, 0);
}

TEST_F(MvsAlarmLimits, RendersTheDialogOfEachType) {
  makeSensor();
  QList<QPixmap> pages;
  for (qint16 type = 0; type <= 2; ++type) {
    limits().m_AlarmType = type;
    after(10, [&] {
      ASSERT_TRUE(limits().form());
      pages << testui::checkedGrab(*limits().form());
      limits().form()->control<ui::CommandButton>(QStringLiteral("cmdButton"), 1).pushButton()->click();
    });
    limits().ShowTheForm(*sensor, [] {});
  }
  ASSERT_EQ(pages.size(), 3);
  savePagesSideBySide(pages, QStringLiteral("frmMvsAlarmLimits.png"));
}

}  // namespace

