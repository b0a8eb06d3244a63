// The calibration notice before a sensor calibration: when it shows by the
// stored choice, what each way of closing it stores, and its help link.
#include "calibration_fixture.h"
#include "common/layout_check.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QMouseEvent>

#include "app/settings.h"
#include "forms/calibration/frm_calibration_information.h"

using namespace formstest;

namespace {

// Where the choice is stored. The cases write this key directly to set their start state and read
// it back to see what a close stored.
const QString kSection = QStringLiteral("CalFormInfo");
const QString kKey = QStringLiteral("ShowState");

// ShowTheForm is expected to return only once the notice has closed or was not shown, so each test
// queues its act at the notice with after() first and checks the outcome afterwards.
class CalibrationInformation : public CalibrationFormsTest {
 protected:
  frmCalibrationInformation& notice() const { return *calibrationInformationOf(window->registry()); }

  // OkUnchecked and OkUntouched both end with an empty check box, but the first gets there by two
  // clicks; the table expects the same stored False from both.
  enum class Close { OkUnchecked, OkChecked, CheckedThenCloseBox, OkUntouched };

  // Shows the notice; when it comes up it is closed as `how` says. Gives
  // whether it came up.
  bool show(Close how) {
    // The queued act writes to this local by reference, so it must fire before show() returns. A
    // suppressed notice lets ShowTheForm return at once; the runFor(20) after it outlasts the
    // delay of 10, and the act then finds no form and leaves false.
    bool shown = false;
    after(10, [&] {
      ui::Form* f = notice().form();
      if (!f || !f->isVisible()) return;
      shown = true;
      auto& check = f->control<ui::CheckBox>(QStringLiteral("chkDoNotShowAgain"));
      auto& ok = f->control<ui::CommandButton>(QStringLiteral("cmdOk"));
      switch (how) {
        case Close::OkUnchecked:
          check.checkBox()->click();
          check.checkBox()->click();
          ok.pushButton()->click();
          break;
        case Close::OkChecked:
          check.checkBox()->click();
          ok.pushButton()->click();
          break;
        case Close::CheckedThenCloseBox:
          check.checkBox()->click();
          f->close();
          break;
        case Close::OkUntouched: ok.pushButton()->click(); break;
      }
    });
    notice().ShowTheForm();
    runFor(20);
    EXPECT_FALSE(notice().form());
    return shown;
  }
  // The fallback text tells a key that was never written from a stored False, which is how a close
  // without OK is recognised.
  static QString stored() { return app::getSetting(kSection, kKey, QStringLiteral("<none>")); }
};

TEST_F(CalibrationInformation, TheStoredChoiceDecidesTheShowingAndEachCloseStoresItsOwn) {
  struct Case {
    const char* stored;  // null: nothing stored
    Close how;
    bool shown;
    const char* after;
  };
  // Only the exact text True suppresses the notice: the rows with true in small letters and with a
  // trailing blank still show it. In the one suppressed row the close is not played, so True stays
  // stored; had OK run with the box untouched, it would read False.
  const Case cases[] = {
      {nullptr, Close::OkUntouched, true, "False"},
      {nullptr, Close::OkChecked, true, "True"},
      {nullptr, Close::OkUnchecked, true, "False"},
      {nullptr, Close::CheckedThenCloseBox, true, "<none>"},
      {"False", Close::OkChecked, true, "True"},
      {"False", Close::CheckedThenCloseBox, true, "False"},
      {"true", Close::OkUntouched, true, "False"},
      {"true", Close::OkChecked, true, "True"},
      {"True", Close::OkUntouched, false, "True"},
      {"True ", Close::OkChecked, true, "True"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.stored ? c.stored : "none") + " / " + std::to_string(static_cast<int>(c.how)));
    // Without this a row with a null stored text would start from what the row before it left
    // behind.
    app::deleteSetting(kSection, kKey);
    if (c.stored) app::saveSetting(kSection, kKey, QString::fromLatin1(c.stored));
    EXPECT_EQ(show(c.how), c.shown);
    EXPECT_EQ(stored(), QString::fromLatin1(c.after));
  }
}

TEST_F(CalibrationInformation, ACheckedBoxClosedByTheCloseBoxSuppressesNothingLater) {
  EXPECT_TRUE(show(Close::CheckedThenCloseBox));
  EXPECT_EQ(stored(), QStringLiteral("<none>"));
  // The next showing starts unchecked, and OK without touching the box keeps the notice.
  EXPECT_TRUE(show(Close::OkUntouched));
  EXPECT_EQ(stored(), QStringLiteral("False"));
  EXPECT_TRUE(show(Close::OkChecked));
  // The OkChecked close just before stored True, so nothing comes up here and the close asked for
  // is not played.
  EXPECT_FALSE(show(Close::OkUntouched));
  // The options dialog's restore of hidden messages brings it back.
  app::saveSetting(kSection, kKey, QStringLiteral("False"));
  EXPECT_TRUE(show(Close::OkUntouched));
}

TEST_F(CalibrationInformation, TheNoticeShowsItsTextsAndTheLinkOpensTheGuideOfTheHelp) {
  QStringList topics;
  window->registry().setHelpViewer([&](const QString& topic) { topics << topic; });
  after(10, [&] {
    ui::Form* f = notice().form();
    ASSERT_TRUE(f);
    EXPECT_EQ(f->Caption(), QStringLiteral("Calibration Information"));
    EXPECT_EQ(f->control<ui::TextBox>(QStringLiteral("Text1")).Text(),
              QStringLiteral("Calibration for each sensor is different.\r\n"
                             "Please see our calibration manual on Kesmaryn or click the link below \r\n"
                             "for information and help."));
    EXPECT_TRUE(f->control<ui::TextBox>(QStringLiteral("Text1")).Locked());
    EXPECT_EQ(f->control<ui::CheckBox>(QStringLiteral("chkDoNotShowAgain")).Caption(), QStringLiteral("Do not show again"));
    auto& link = f->control<ui::Label>(QStringLiteral("lbInternetLink"));
    EXPECT_EQ(link.Caption(), QStringLiteral("Calibration Guide on Online Help"));
    // A click of the mouse on the link, as the person makes it.
    const QPointF at = QPointF(link.label()->rect().center());
    // The press carries the left button among the held buttons, the release below has none held.
    // sendEvent delivers at once, so the link's handler has run before the checks that follow.
    QMouseEvent press(QEvent::MouseButtonPress, at, link.label()->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, {});
    QApplication::sendEvent(link.label(), &press);
    QMouseEvent release(QEvent::MouseButtonRelease, at, link.label()->mapToGlobal(at), Qt::LeftButton, Qt::NoButton, {});
    QApplication::sendEvent(link.label(), &release);
    // The notice stays up after the link.
    EXPECT_EQ(notice().form(), f);
    f->control<ui::CommandButton>(QStringLiteral("cmdOk")).pushButton()->click();
  });
  notice().ShowTheForm();
  // Comparing the whole list also proves that press and release together opened the topic once,
  // not twice.
  EXPECT_EQ(topics, QStringList{QStringLiteral("The_Configure_Menu/IO/MVS/MVS_Sensor_960_452.htm")});
  EXPECT_EQ(stored(), QStringLiteral("False"));
}

TEST_F(CalibrationInformation, RendersTheNotice) {
  QList<QPixmap> pages;
  after(10, [&] {
    ASSERT_TRUE(notice().form());
    pages << testui::checkedGrab(*notice().form());
    // The picture has to be taken before this call, which ends the notice and lets ShowTheForm
    // return.
    notice().cmdOk_Click();
  });
  notice().ShowTheForm();
  ASSERT_EQ(pages.size(), 1);
  savePagesSideBySide(pages, QStringLiteral("frmCalibrationInformation.png"));
}

}  // namespace
