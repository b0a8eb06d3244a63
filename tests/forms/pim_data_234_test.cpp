// The pulse interface module diagnostic of the Marlix 234 against the
// simulated module: the reply's bytes as the form shows them, the polls and
// their five-second end, failure statuses and short replies that leave the
// form as it was, the switch table on a double click, the refused file
// view, the fixed one-second scan, and a close during a read carried out
// when the read ends.
#include "forms_fixture.h"

#include "common/config_file_builder.h"
#include "common/file_view.h"
#include "common/press.h"
#include "device/kiv_log_support.h"
#include "forms/modules/frm_pim_data_234.h"
#include "runtime/date_time.h"
#include "sim_pulse_interface_module.h"
#include "ui/rotation_picture.h"

#include <QMouseEvent>

using namespace formstest;
using testui::press;

namespace {

// Passed to requestsOf, which under this number yields the opening request as well as the polls: a
// read with 4 polls gives 5 frames.
constexpr int kPolls = 190;

// Each test sets up the simulated module first, then opens the form, whose first read runs inside
// openForm. The form is checked afterwards through its boxes, and the module through its request
// and poll counters. What a test sets on the module therefore takes effect on the next read, not
// on a form already filled.
class PimData234 : public FormsTest {
 protected:
  void SetUp() override {
    FormsTest::SetUp();
    connectPersona(QStringLiteral("pim-234-2.00"), {});
    module = kivsim::pulseInterfaceModuleOf(*device);
    // A fatal failure in SetUp makes GoogleTest skip the test body, so the tests use module
    // without checking it again.
    ASSERT_TRUE(module);
  }
  // The form opened modeless on the view, its first read done.
  frmPIMdata_234* openForm() {
    auto* f = new frmPIMdata_234();
    f->mParentView = view;
    // The reference is kept before the form is shown, so TearDown unloads the form even when it
    // stayed hidden or a failed assertion ended the test early.
    pim_.emplace_back(f);
    f->ShowTheForm(1, 0);
    return f->isVisible() ? f : nullptr;
  }
  void TearDown() override {
    for (auto& f : pim_)
      if (f) f->Unload();
    pim_.clear();
    // Qt holds deferred deletions back until an event loop gets to them. Sending them here
    // destroys the forms before the base fixture is taken down.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    FormsTest::TearDown();
  }
  std::shared_ptr<kivsim::PulseInterfaceModule> module;
  std::vector<ui::FormRef<frmPIMdata_234>> pim_;
};

// --- the decode ---------------------------------------------------------------------------

TEST_F(PimData234, TheModulesBytesShowAsTheFormSaysThem) {
  namespace d = kivsim::pimdata;
  struct Case {
    const char* name;
    std::vector<std::pair<int, int>> bytes;  // offset in the module's data, value
    int box;
    const char* shown;
  };
  // Multi-byte values come low byte first: B8 0B 00 00 is 0x0BB8 = 3000, shown in hundredths as
  // 30.00, and 34 12 is 0x1234 = 4660. The second revision byte is padded to two digits, so 1 and
  // 5 give 1.05. A deviation of 255 shows as an empty box, while 0 is a real value and shows as 0.
  // Flags 160 is bits 5 and 7; bits 2 and 3 are the A/D errors of P2 and P1.
  const Case cases[] = {
      {"flags 160: counterclockwise", {{d::kFlags, 160}}, 5, "Counterclockwise"},
      {"flags 160: P1 not installed", {{d::kFlags, 160}}, 6, "No"},
      {"flags 160: P2 installed", {{d::kFlags, 160}}, 7, "Yes"},
      {"flags 160: P2's A/D", {{d::kFlags, 160}}, 9, "A/D OK"},
      {"flags 0: clockwise", {{d::kFlags, 0}}, 5, "Clockwise"},
      {"flags 4: P2's A/D error", {{d::kFlags, 4}}, 9, "A/D Error"},
      {"flags 8: P1's A/D error", {{d::kFlags, 8}}, 8, "A/D Error"},
      {"revision 2 0", {{d::kRevision, 2}, {d::kRevision + 1, 0}}, 0, "2.00"},
      {"revision 1 5", {{d::kRevision, 1}, {d::kRevision + 1, 5}}, 0, "1.05"},
      {"rotation B8 0B 00 00",
       {{d::kRotationTime, 0xB8}, {d::kRotationTime + 1, 0x0B}, {d::kRotationTime + 2, 0}, {d::kRotationTime + 3, 0}},
       2, "30.00"},
      {"deviation 255", {{d::kDeviation, 255}}, 3, ""},
      {"deviation 0", {{d::kDeviation, 0}}, 3, "0"},
      {"unexpected counts 34 12", {{d::kUnexpectedCounts, 0x34}, {d::kUnexpectedCounts + 1, 0x12}}, 4, "4660"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Back to the simulator's default bytes, as setByte changes would otherwise carry over from
    // one case into the next.
    module->data = kivsim::PulseInterfaceModule().data;
    for (const auto& [offset, value] : c.bytes) module->setByte(offset, value);
    frmPIMdata_234* f = openForm();
    ASSERT_TRUE(f);
    EXPECT_EQ(f->TextBox(c.box).Text(), QString::fromLatin1(c.shown));
    // The case name selects the extra checks here and below: a case renamed so that it no longer
    // starts with "flags 160" or ends with "A/D error" loses them without any failure.
    if (std::string(c.name).starts_with("flags 160")) {
      EXPECT_FALSE(f->TextBox(8).Visible()) << "P1's A/D box goes with P1";
      EXPECT_TRUE(f->TextBox(9).Visible());
      EXPECT_EQ(f->TextBox(9).BackColor(), ui::kColorWindow);
    }
    if (std::string(c.name).ends_with("A/D error")) {
      EXPECT_EQ(f->TextBox(c.box).BackColor(), ui::kColorRed);
    }
    f->Unload();
  }
}

TEST_F(PimData234, TheBuildDateReadsTheTwoDigitYearAndCarriesFieldsOutOfRange) {
  namespace d = kivsim::pimdata;
  struct Case {
    int day, month, year, hour, minute, second;
    QDateTime shown;
  };
  // The century turns between 29 and 30: 29 is 2029, 30 is 1930. Fields out of range carry into
  // the next larger one: 32 January becomes 1 February, and 28 February 2024 at 24:00:60 becomes
  // 00:01:00 on the 29th, as 2024 is a leap year.
  const Case cases[] = {
      {14, 3, 19, 10, 30, 15, rt::naiveDateTime(QDate(2019, 3, 14), QTime(10, 30, 15))},
      {1, 1, 29, 0, 0, 0, rt::naiveDateTime(QDate(2029, 1, 1))},
      {31, 12, 30, 23, 59, 59, rt::naiveDateTime(QDate(1930, 12, 31), QTime(23, 59, 59))},
      {32, 1, 99, 0, 0, 0, rt::naiveDateTime(QDate(1999, 2, 1))},
      {28, 2, 24, 24, 0, 60, rt::naiveDateTime(QDate(2024, 2, 29), QTime(0, 1, 0))},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shown.toString().toStdString());
    int at = d::kBuildDate;
    // Six consecutive bytes in the order day, month, year, hour, minute, second. Each case writes
    // them all, so no reset is needed between cases.
    for (int v : {c.day, c.month, c.year, c.hour, c.minute, c.second}) module->setByte(at++, v);
    frmPIMdata_234* f = openForm();
    ASSERT_TRUE(f);
    // The expected text goes through the user's date format too, so the check is on the decoded
    // moment and doesn't depend on how dates are written.
    EXPECT_EQ(f->TextBox(1).Text(), KivReadWriteSupport::userDateTimeText(c.shown));
    f->Unload();
  }
}

TEST_F(PimData234, TheNeedlePointsAtThePositionAndAPositionBeyondTheTurnAtItsLast) {
  // 45 is held at the last position, 39; wrapping round the 40 positions would have given 5.
  for (const auto& [position, drawn] : {std::pair{0, 0}, std::pair{10, 10}, std::pair{39, 39}, std::pair{45, 39}}) {
    SCOPED_TRACE(position);
    module->setByte(kivsim::pimdata::kPosition, position);
    frmPIMdata_234* f = openForm();
    ASSERT_TRUE(f);
    EXPECT_EQ(f->Picture1().position(), drawn);
    EXPECT_EQ(f->Picture1().needle(), ui::rotationNeedle(drawn, QSizeF(f->Picture1().size()), 10));
    f->Unload();
  }
  // Position 39 lies one step to the left of straight up.
  const QLineF l = ui::rotationNeedle(39, QSizeF(100, 100), 10);
  // Qt's y grows downwards, so an end point with a y below 15 lies near the top edge of the 100 by
  // 100 square.
  EXPECT_LT(l.p2().x(), 50);
  EXPECT_LT(l.p2().y(), 15);
}

// --- the polls ----------------------------------------------------------------------------

TEST_F(PimData234, TheRequestThenPollsHalfASecondApartUntilTheDataIsReady) {
  // Three polls are answered as still working and the fourth brings the data, hence 4 polls below.
  module->workingPolls = 3;
  const qint64 start = app::msecs();
  frmPIMdata_234* f = openForm();
  ASSERT_TRUE(f);
  const qint64 took = app::msecs() - start;
  EXPECT_EQ(module->requests, 1);
  EXPECT_EQ(module->polls, 4);
  // One second for the request and four half-second waits make 3000 ms; a fifth wait would reach
  // 3500.
  EXPECT_GE(took, 1000 + 4 * 500);
  EXPECT_LT(took, 1000 + 5 * 500);
  const QList<QByteArray> frames = requestsOf(kPolls);
  ASSERT_EQ(frames.size(), 5);
  EXPECT_EQ(frames[0].size(), 73 + 2) << "the request: 73 bytes and the check value";
  EXPECT_EQ(static_cast<std::uint8_t>(frames[0][5]), 67);
  // BE is 190, the number in kPolls, so a poll carries the same number as the request before it.
  EXPECT_EQ(frames[1].mid(4, 5), QByteArray::fromHex("BE03010000"));
  EXPECT_EQ(f->TextBox(0).Text(), QStringLiteral("2.05"));
}

TEST_F(PimData234, AModuleStillWorkingAfterFiveSecondsLeavesTheFormAsItWas) {
  module->behaviour = kivsim::PulseInterfaceModule::Behaviour::WorksForEver;
  const qint64 start = app::msecs();
  frmPIMdata_234* f = openForm();
  ASSERT_TRUE(f) << "the form opens whatever the read's outcome";
  // Five seconds of half-second polls make about 10; one either way is allowed for timing.
  EXPECT_GE(module->polls, 9);
  EXPECT_LE(module->polls, 11);
  EXPECT_LT(app::msecs() - start, 7000);
  for (int i = 0; i <= 7; ++i) EXPECT_EQ(f->TextBox(i).Text(), QString()) << i;
  EXPECT_EQ(messages->texts().join(QLatin1Char('|')), QString());
}

TEST_F(PimData234, AFailureStatusOrAShortReplyLeavesTheFormAsItWas) {
  struct Case {
    const char* name;
    int status;
    int replyLength;
  };
  // A status of -1 selects a module that is ready, and the reply length then spoils the answer.
  // With a status of 0 or more the module fails with that status. A whole reply is 60 bytes, so 59
  // is the longest that must be rejected.
  for (const Case& c : {Case{"status 2", 2, -1}, Case{"status 0", 0, -1}, Case{"no status", -1, 0},
                        Case{"ready but cut short", -1, 40}, Case{"one byte short", -1, 59}}) {
    SCOPED_TRACE(c.name);
    module->workingPolls = 0;
    module->behaviour = c.status >= 0 ? kivsim::PulseInterfaceModule::Behaviour::Fails
                                      : kivsim::PulseInterfaceModule::Behaviour::Ready;
    module->failureStatus = c.status;
    module->replyLength = c.replyLength;
    // The counter runs on across forms, and each case expects exactly one poll of its own.
    module->polls = 0;
    frmPIMdata_234* f = openForm();
    ASSERT_TRUE(f);
    EXPECT_EQ(module->polls, 1) << "the first answer ends the read";
    for (int i = 0; i <= 7; ++i) EXPECT_EQ(f->TextBox(i).Text(), QString()) << i;
    EXPECT_EQ(f->Picture1().position(), 0);
    EXPECT_EQ(messages->texts().join(QLatin1Char('|')), QString());
    f->Unload();
  }
  // A whole reply after them shows.
  module->behaviour = kivsim::PulseInterfaceModule::Behaviour::Ready;
  // The last case left the length at 59, which would cut this reply short as well.
  module->replyLength = 60;
  frmPIMdata_234* f = openForm();
  ASSERT_TRUE(f);
  EXPECT_EQ(f->TextBox(0).Text(), QStringLiteral("2.05"));
  EXPECT_EQ(f->Picture1().position(), 7);
}

// --- the switch table -----------------------------------------------------------------------

TEST_F(PimData234, ADoubleClickOnTheDialListsTheSwitchTable) {
  module->behaviour = kivsim::PulseInterfaceModule::Behaviour::Fails;
  frmPIMdata_234* f = openForm();
  ASSERT_TRUE(f);
  const auto doubleClick = [f] {
    QWidget* dial = &f->Picture1();
    const QPointF at = QPointF(dial->rect().center());
    QMouseEvent e(QEvent::MouseButtonDblClick, at, dial->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                  Qt::NoModifier);
    QApplication::sendEvent(dial, &e);
  };
  doubleClick();
  // The table is 40 entries in four lines of ten, each entry two spaces and at least two digits.
  // Every line ends in a line break, so splitting the full text later gives a fifth, empty string.
  const QString zeros = QStringLiteral("  00").repeated(10) + QStringLiteral("\r\n");
  ASSERT_EQ(messages->texts().size(), 1);
  EXPECT_EQ(messages->texts()[0], zeros.repeated(4)) << "before any good read";

  module->behaviour = kivsim::PulseInterfaceModule::Behaviour::Ready;
  // Only the first and last entries are changed; the 07 and 14 expected after the 05 are the
  // simulator's own values. 123 shows that a three-digit entry is not cut.
  module->setByte(kivsim::pimdata::kSwitchTable, 5);
  module->setByte(kivsim::pimdata::kSwitchTable + 39, 123);
  press(*f, frmPIMdata_234::kButtonUpdate);
  messages->clear();
  doubleClick();
  ASSERT_EQ(messages->texts().size(), 1);
  const QStringList lines = messages->texts()[0].split(QStringLiteral("\r\n"));
  ASSERT_EQ(lines.size(), 5);
  EXPECT_TRUE(lines[0].startsWith(QStringLiteral("  05  07  14"))) << lines[0].toStdString();
  EXPECT_TRUE(lines[3].endsWith(QStringLiteral("  123"))) << lines[3].toStdString();
  EXPECT_EQ(lines[4], QString());
}

// --- the views, the scan and the close ------------------------------------------------------

TEST_F(PimData234, AConfigurationFileIsRefusedBeforeAnyRequest) {
  const QString path = cfgtest::olderSeriesFile(8, QStringLiteral("W40004X    Ver2.00"))
                           .write(QDir(dir.path()).filePath(QStringLiteral("site234.960")));
  cfgtest::OpenedFile file = cfgtest::openFileView(path, true, false);
  ASSERT_TRUE(file.view);
  // Cleared after the file is opened, so that the counts below cover the form alone.
  sim->clearRequests();
  messages->clear();
  auto* f = new frmPIMdata_234();
  ui::FormRef<frmPIMdata_234> ref(f);
  f->mParentView = file.view;
  f->ShowTheForm(1, 1);
  // The refused form goes by deferred deletion, so ref is empty only once these events have been
  // sent.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_FALSE(ref) << "the form does not open";
  ASSERT_EQ(messages->texts().size(), 1);
  EXPECT_EQ(messages->texts()[0], QStringLiteral("The pulse interface module can only be read from a connected device."));
  EXPECT_EQ(requestsOf(kPolls).size(), 0);
  releaseView(file.view);
}

TEST_F(PimData234, TheScanReadsOnceASecondAfterEachRead) {
  frmPIMdata_234* f = openForm();
  ASSERT_TRUE(f);
  // Drops the request made by the first read in openForm.
  module->requests = 0;
  press(*f, frmPIMdata_234::kButtonAutoScan);
  EXPECT_EQ(f->cmdButton(frmPIMdata_234::kButtonAutoScan).Caption(), QStringLiteral("St&op Scan"));
  EXPECT_FALSE(f->cmdButton(frmPIMdata_234::kButtonUpdate).Enabled());
  // Each read takes the request's second and two polls; the next starts a second after it ended.
  runFor(1000 + 2000 + 1000 + 2000 + 100);
  // The scan waits before its first read: reads run from 1000 to 3000 ms and from 4000 to 6000,
  // and the third would start at 7000. At 6100 there are two requests.
  EXPECT_EQ(module->requests, 2);
  module->setByte(kivsim::pimdata::kPosition, 20);
  // Reaches 9100 ms, just after the third read, from 7000 to 9000, has fetched the new position.
  // The scan is then stopped before the read due at 10000.
  runFor(3000);
  EXPECT_EQ(f->Picture1().position(), 20);
  press(*f, frmPIMdata_234::kButtonAutoScan);
  EXPECT_TRUE(f->cmdButton(frmPIMdata_234::kButtonUpdate).Enabled());
  const int requests = module->requests;
  runFor(5000);
  EXPECT_EQ(module->requests, requests);
}

TEST_F(PimData234, AWindowClosedDuringAReadClosesWhenTheReadEnds) {
  for (bool scan : {true, false}) {
    SCOPED_TRACE(scan ? "a scan tick" : "Update");
    // Two working answers mean three polls, so a read lasts 1000 + 3 * 500 = 2500 ms, long enough
    // for the close to fall inside it.
    module->workingPolls = 2;
    frmPIMdata_234* f = openForm();
    ASSERT_TRUE(f);
    ui::FormRef<frmPIMdata_234> ref(f);
    bool refused = false;
    if (scan) {
      press(*f, frmPIMdata_234::kButtonAutoScan);
      // The scan's first read runs from 1000 to 3500 ms, so a close at 1500 meets it under way,
      // and the 5000 ms run below outlasts it.
      app::singleShot(1500, [f, &refused] { refused = !f->close(); });
      runFor(5000);
    } else {
      // Set before the press, because the Update press returns only when its read has ended; set
      // afterwards, the close would come too late to meet the read.
      app::singleShot(500, [f, &refused] { refused = !f->close(); });
      press(*f, frmPIMdata_234::kButtonUpdate);
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(refused) << "the close waits for the read";
    EXPECT_FALSE(ref) << "and is carried out when it has ended";
  }
}

}  // namespace
