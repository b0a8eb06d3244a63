// The soft point forms on the simulated device and on ".960" files: what
// each device type and version shows and lets the user edit, the older
// series' descriptions (the description file d<N>.sfp in the device's base
// folder, the row of that name in a configuration file), their round trips,
// the failures of the device's file requests, auto scan ticks that leave the
// device's files alone, and read-only forms that write nothing.
#include "shell/main_window_services.h"
#include "common/bound_control.h"
#include "forms_fixture.h"

#include "common/config_file_builder.h"
#include "common/file_view.h"
#include "common/tlp_selector_wait.h"
#include "app/timer.h"
#include "db/connection.h"
#include "db/statement.h"
#include "forms/points/frm_soft_point.h"
#include "views/file_data_960.h"
#include "common/press.h"

#include <QPushButton>

using namespace formstest;

namespace {

QString str(const char* t) { return QString::fromLatin1(t); }

// Fixture for device tests. A test sets the simulated device's state through sim, device and
// files, drives a form as a user would, then compares the boxes, the stored values and the request
// log. The helpers here give those three sides comparable shapes, such as whole lists of
// descriptions.
class SoftPoint : public FormsTest {
 protected:
  // The default 1.20 is the lowest version in the layout table below that has descriptions, and it
  // has no event logging switch yet. Tests that need the switch pass "1.40".
  void connect237(const char* version = "1.20") { connect({10, str(version)}, {{17, 4}}); }

  // What the device was asked, in order: opcodes, with the function of each file request ("203.6").
  QStringList trail() const {
    // Byte 4 of a request is its opcode and byte 6 the function of a file request. The cast
    // matters where char is signed: byte 203 would otherwise read as -53, match nothing, and no
    // "203." entry would appear.
    QStringList t;
    for (const QByteArray& r : sim->requests()) {
      const int op = static_cast<std::uint8_t>(r.at(4));
      t << (op == 203 ? QStringLiteral("203.%1").arg(static_cast<std::uint8_t>(r.at(6))) : QString::number(op));
    }
    return t;
  }
  int fileRequests() const { return static_cast<int>(requestsOf(203).size()); }

  static QStringList descriptions(const frmSoftPoint& f) {
    QStringList d;
    // Takes the boxes in index order, both ends included, so the result lines up with the padded
    // list from expected().
    for (int i = frmSoftPoint::kFirstDescriptionBox; i <= frmSoftPoint::kLastDescriptionBox; ++i) d << f.TextBox(i).Text();
    return d;
  }
  // The 21 descriptions: the ones given, then empty ones.
  static QStringList expected(std::initializer_list<const char*> given) {
    QStringList d;
    // Padding up to kFields makes a comparison cover the whole row of boxes. Text left over from
    // another point in a later box then fails the test, even when the first boxes are right.
    for (const char* g : given) d << str(g);
    while (d.size() < SoftPointDescriptionFile::kFields) d << QString();
    return d;
  }
  // Writes each description box, including those with no given text, which become empty. What
  // stood there before is therefore gone, and a following Apply stores exactly the given texts.
  static void typeDescriptions(frmSoftPoint& f, std::initializer_list<const char*> given) {
    const QStringList d = expected(given);
    for (int i = 0; i < d.size(); ++i) f.TextBox(frmSoftPoint::kFirstDescriptionBox + i).setText(d.at(i));
  }
  // Takes the bytes from the simulated file store and not from the form, so a test can tell what
  // was stored from what is shown.
  QByteArray deviceFile(const char* name) const { return files->contents(QString(), str(name)); }
};

// --- what each device shows -----------------------------------------------------

struct SoftLayoutCase {
  qint16 kivType;
  const char* version;
  // Decides two expectations: that the labels and boxes show, and that Update sends file requests.
  bool descriptions;
  bool eventLogging;
};

TEST_F(SoftPoint, TheDescriptionsAndTheEventLoggingFollowTheDeviceTypeAndVersion) {
  const SoftLayoutCase cases[] = {
      {10, "1.10", false, false}, {10, "1.19", false, false}, {10, "1.20", true, false}, {10, "1.39", true, false},
      {10, "1.40", true, true},   {10, "2.00", true, true},   {8, "2.00", false, false}, {2, "1.20", false, false},
      {4, "2.50", false, false},
  };
  for (const SoftLayoutCase& c : cases) {
    for (bool readOnly : {false, true}) {
      // The checks below share their lines between eighteen runs, nine cases in two modes, so a
      // failure needs the type, version and mode to be traceable.
      SCOPED_TRACE(std::to_string(c.kivType) + " " + c.version + (readOnly ? " read-only" : ""));
      connect({c.kivType, str(c.version)}, {{17, 4}});
      setValue(17, 1, 0, textBytes("CALC 1"));
      auto* f = open<frmSoftPoint>(1, readOnly);
      ASSERT_TRUE(f) << messages->texts().join(QStringLiteral(" | ")).toStdString();
      EXPECT_EQ(f->Caption(), QStringLiteral("Soft Point"));
      EXPECT_EQ(f->tagBox().Text().trimmed(), QStringLiteral("CALC 1"));
      EXPECT_EQ(f->mShowDescriptions, c.descriptions);
      for (int i = 23; i <= 26; ++i) EXPECT_EQ(f->Label(i).Visible(), c.descriptions) << "Label " << i;
      for (int i = frmSoftPoint::kFirstDescriptionBox; i <= frmSoftPoint::kLastDescriptionBox; ++i) {
        EXPECT_EQ(f->TextBox(i).Visible(), c.descriptions) << i;
        // Enabled follows the read-only mode alone, even for hidden boxes: on type 10 version 1.10
        // the description boxes are invisible yet enabled in an editable form.
        EXPECT_EQ(f->TextBox(i).Enabled(), !readOnly) << i;
      }
      for (int i = 0; i <= 21; ++i) EXPECT_EQ(f->TextBox(i).Enabled(), !readOnly) << i;
      EXPECT_EQ(f->Frame(frmSoftPoint::kEventLoggingFrame).Visible(), c.eventLogging);
      // A hidden switch is no part of the point the form reads and writes.
      EXPECT_TRUE(testui::bindsTo(*f, f->OptionButton(0), c.eventLogging ? ControlBinding::bits(17, 22, 255, 1) : ControlBinding::none()));
      // Both buttons bind to the same parameter 22 and differ in the value they stand for: 1 for
      // button 0, 0 for button 1.
      EXPECT_TRUE(testui::bindsTo(*f, f->OptionButton(1), c.eventLogging ? ControlBinding::bits(17, 22, 255, 0) : ControlBinding::none()));
      for (int i : {0, 1}) EXPECT_EQ(f->OptionButton(i).Enabled(), !readOnly) << i;
      // Only a device with descriptions is asked for its files.
      testui::press(*f, kButtonUpdate);
      EXPECT_EQ(fileRequests() > 0, c.descriptions);
      closeForms();
    }
  }
}

// Covers both directions of the binding. The stored 1 must switch button 0 on, and choosing button
// 1 must store 0 in one byte. The last check looks at the form once more, so the choice has to
// outlast the Apply.
TEST_F(SoftPoint, TheEventLoggingSwitchIsParameter22) {
  connect237("1.40");
  setValue(17, 2, 22, intBytes(1, 1));
  auto* f = open<frmSoftPoint>(2);
  ASSERT_TRUE(f);
  EXPECT_TRUE(f->OptionButton(0).Value());
  f->OptionButton(1).setValue(true);
  EXPECT_TRUE(f->mDataChanged);
  testui::press(*f, kButtonApply);
  EXPECT_EQ(value(17, 2, 22), intBytes(0, 1));
  EXPECT_TRUE(f->OptionButton(1).Value());
}

struct Layout960Case {
  qint16 kivType;
  const char* version;
  const char* caption;
  // Governs two things at once: the frame of double values and the long values 3 to 10.
  bool extended;
  int eventParameter;  // 0: no switch
};

TEST_F(SoftPoint, TheFlagshipFormsExtendedSetFollowsTheDeviceTypeAndVersion) {
  const Layout960Case cases[] = {
      {6, "3.00", "Soft Point", false, 0},           {6, "3.09", "Soft Point", false, 0},
      {6, "3.10", "Soft Point", true, 61},           {6, "3.30", "Soft Point", true, 61},
      {15, "1.00", "Soft Point", true, 61},          {15, "1.20", "Soft Point", true, 61},
      {11, "2.19", "Soft Point", false, 0},          {11, "2.20", "Soft Point", true, 61},
      {10, "1.39", "Extended Soft Point", false, 0}, {10, "1.40", "Extended Soft Point", false, 43},
      {10, "2.00", "Extended Soft Point", false, 43},
  };
  for (const Layout960Case& c : cases) {
    for (bool readOnly : {false, true}) {
      SCOPED_TRACE(std::to_string(c.kivType) + " " + c.version + (readOnly ? " read-only" : ""));
      connect({c.kivType, str(c.version)}, {{98, 2}});
      setValue(98, 1, 0, textBytes("EXT 1"));
      auto* f = open<frmSoftPoint_960>(1, readOnly);
      ASSERT_TRUE(f) << messages->texts().join(QStringLiteral(" | ")).toStdString();
      EXPECT_EQ(f->Caption(), str(c.caption));
      EXPECT_EQ(f->tagBox().Text().trimmed(), QStringLiteral("EXT 1"));
      EXPECT_EQ(f->Frame1(frmSoftPoint_960::kDoubleFrame).Visible(), c.extended);
      for (int n = 1; n <= 10; ++n) {
        // valueBox maps a frame and a position to a box index. Frame 1 holds the floats, 2 the
        // longs, 3 the shorts, 4 the bytes and 5 the doubles.
        ui::TextBox& dbl = f->TextBox(frmSoftPoint_960::valueBox(5, n));
        EXPECT_EQ(testui::isBound(*f, dbl), c.extended) << "double " << n;
        ui::TextBox& lng = f->TextBox(frmSoftPoint_960::valueBox(2, n));
        EXPECT_EQ(lng.Visible(), n <= 2 || c.extended) << "long " << n;
        // The same condition as for visibility, written the other way round: a long box is bound
        // exactly when it is shown. On a device without the extended set, longs 3 to 10 are thus
        // neither read nor written.
        EXPECT_EQ(testui::isBound(*f, lng), !(n > 2 && !c.extended)) << "long " << n;
      }
      // Floats, shorts and bytes everywhere, editable unless read-only.
      for (int frame : {1, 3, 4})
        for (int n = 1; n <= 10; ++n) {
          ui::TextBox& b = f->TextBox(frmSoftPoint_960::valueBox(frame, n));
          EXPECT_TRUE(b.Visible()) << frame << "/" << n;
          EXPECT_EQ(b.Enabled(), !readOnly) << frame << "/" << n;
        }
      EXPECT_EQ(f->Frame1(frmSoftPoint_960::kEventLoggingFrame).Visible(), c.eventParameter > 0);
      // Parameter 0 means that the device has no switch, and then both buttons must have no
      // binding at all, besides sitting in a hidden frame.
      const auto bits = [&c](int value) {
        return c.eventParameter ? ControlBinding::bits(98, c.eventParameter, 255, value) : ControlBinding::none();
      };
      EXPECT_TRUE(testui::bindsTo(*f, f->OptionButton(0), bits(1)));
      EXPECT_TRUE(testui::bindsTo(*f, f->OptionButton(1), bits(0)));
      closeForms();
    }
  }
}

// Parameter 43 has two meanings. On devices with the extended set it is the first double value,
// eight bytes long; on type 10 it is the one-byte switch. If the hidden double box stayed bound,
// it would compete with the buttons for the same parameter.
TEST_F(SoftPoint, OnTheMarlix237TheSwitchWritesParameter43AndNoDoubleValue) {
  connect({10, str("1.40")}, {{98, 2}});
  setValue(98, 2, 43, intBytes(1, 1));
  auto* f = open<frmSoftPoint_960>(2);
  ASSERT_TRUE(f);
  EXPECT_TRUE(f->OptionButton(0).Value());
  EXPECT_FALSE(testui::isBound(*f, f->TextBox(43))) << "the hidden double box stays off parameter 43";
  f->OptionButton(1).setValue(true);
  f->TextBox(2).setText(QStringLiteral("4.5"));
  testui::press(*f, kButtonApply);
  EXPECT_EQ(messages->texts(), QStringList());
  EXPECT_EQ(value(98, 2, 43), intBytes(0, 1));
  // Box 2 holds parameter 1, so a box index is not a parameter number on this form.
  EXPECT_FLOAT_EQ(floatOf(value(98, 2, 1)), 4.5f);
  // Parameter 43 went out once, with the switch's value.
  int written43 = 0;
  // Looks for the byte triple 98, 1, 43, which is type, point and parameter. Points count from 0
  // on the wire, so point 2 appears as 1. The search moves byte by byte because the values between
  // the triples differ in length, which rules out a fixed step.
  for (const QByteArray& r : requestsOf(181))
    for (int i = 7; i + 2 < r.size(); ++i)
      if (static_cast<std::uint8_t>(r.at(i)) == 98 && static_cast<std::uint8_t>(r.at(i + 1)) == 1 &&
          static_cast<std::uint8_t>(r.at(i + 2)) == 43)
        ++written43;
  EXPECT_EQ(written43, 1);
}

// Each number format has its own width on the device: four bytes for a long, two for a short, one
// for a byte and eight for a double. A value written at the wrong width fails the byte comparison
// even if the number itself would be right.
TEST_F(SoftPoint, TheFlagshipFormWritesEachNumberFormat) {
  connect({6, str("3.30")}, {{98, 2}});
  auto* f = open<frmSoftPoint_960>(1);
  ASSERT_TRUE(f);
  // Both -70000 and 123456 lie outside the 16-bit range, so a two-byte write could not hold them.
  // In 32 bits, -70000 has the same pattern as 4294897296, which is what the mask below yields.
  f->TextBox(frmSoftPoint_960::valueBox(2, 1)).setText(QStringLiteral("-70000"));
  f->TextBox(frmSoftPoint_960::valueBox(2, 10)).setText(QStringLiteral("123456"));
  f->TextBox(frmSoftPoint_960::valueBox(3, 1)).setText(QStringLiteral("1200"));
  // 200 fits into one byte only when the byte is taken as unsigned.
  f->TextBox(frmSoftPoint_960::valueBox(4, 10)).setText(QStringLiteral("200"));
  f->TextBox(frmSoftPoint_960::valueBox(5, 1)).setText(QStringLiteral("2.5"));
  f->OptionButton(0).setValue(true);
  testui::press(*f, kButtonApply);
  EXPECT_EQ(messages->texts(), QStringList());
  // The long values are whole numbers of 32 bits.
  EXPECT_EQ(value(98, 1, 21), intBytes(-70000 & 0xFFFFFFFF, 4));
  // The longs are not numbered in one run. The first is parameter 21, but 23 is already the first
  // short, and the tenth long sits at 60, behind the doubles.
  EXPECT_EQ(value(98, 1, 60), intBytes(123456, 4));
  EXPECT_EQ(value(98, 1, 23), intBytes(1200, 2));
  EXPECT_EQ(value(98, 1, 42), intBytes(200, 1));
  double d = 0;
  const QByteArray dbl = value(98, 1, 43);
  // The size has to be settled before the copy below, which reads eight bytes whatever the array
  // holds. An assertion stops the test here, where an expectation would let it run on.
  ASSERT_EQ(dbl.size(), 8);
  std::memcpy(&d, dbl.constData(), 8);
  EXPECT_DOUBLE_EQ(d, 2.5);
  EXPECT_EQ(value(98, 1, 61), intBytes(1, 1));
}

// --- auto scan ---------------------------------------------------------------------

TEST_F(SoftPoint, AutoScanLocksTheValuesOfTheFlagshipFormAndTheSwitchOfTheOlderForm) {
  for (bool readOnly : {false, true}) {
    SCOPED_TRACE(readOnly ? "read-only" : "editable");
    connect({6, str("3.30")}, {{98, 2}});
    auto* f960 = open<frmSoftPoint_960>(1, readOnly);
    ASSERT_TRUE(f960);
    // The button is a toggle: this press starts the scan, and the second one further down ends it.
    testui::press(*f960, PointForm::kButtonAutoScan);
    EXPECT_FALSE(f960->TextBox(2).Enabled());
    EXPECT_FALSE(f960->TextBox(43).Enabled());
    EXPECT_FALSE(f960->ComboBox(0).Enabled());
    EXPECT_FALSE(f960->tagBox().Enabled());
    EXPECT_TRUE(f960->Frame1(frmSoftPoint_960::kEventLoggingFrame).Enabled());
    // Says something about the editable pass only; in the read-only pass the condition holds
    // whatever the button's state is.
    EXPECT_TRUE(f960->OptionButton(0).Enabled() || readOnly);
    // Activating the window again keeps the values locked.
    QEvent activate(QEvent::WindowActivate);
    // sendEvent delivers the event before it returns, so the next line already sees what the
    // form's activation handling did.
    QCoreApplication::sendEvent(f960, &activate);
    EXPECT_FALSE(f960->TextBox(2).Enabled());
    testui::press(*f960, PointForm::kButtonAutoScan);
    EXPECT_TRUE(f960->Frame1(frmSoftPoint_960::kParametersFrame).Enabled());
    EXPECT_EQ(f960->TextBox(2).Enabled(), !readOnly);
    EXPECT_EQ(f960->TextBox(43).Enabled(), !readOnly);
    closeForms();

    connect237("1.40");
    auto* f = open<frmSoftPoint>(1, readOnly);
    ASSERT_TRUE(f);
    testui::press(*f, PointForm::kButtonAutoScan);
    EXPECT_FALSE(f->OptionButton(0).Enabled());
    EXPECT_FALSE(f->OptionButton(1).Enabled());
    EXPECT_TRUE(f->Frame(0).Enabled());
    EXPECT_EQ(f->TextBox(2).Enabled(), !readOnly);
    EXPECT_EQ(f->TextBox(23).Enabled(), !readOnly);
    testui::press(*f, PointForm::kButtonAutoScan);
    EXPECT_TRUE(f->Frame(frmSoftPoint::kEventLoggingFrame).Enabled());
    EXPECT_EQ(f->OptionButton(0).Enabled(), !readOnly);
    closeForms();
  }
}

// The file changes from "Gas,Water" to "Oil" while the scan runs. The ticks must keep showing the
// old texts, and the first Update after the scan must bring the new one. This shows that the boxes
// stayed the same because no file was read, not because the change was lost.
TEST_F(SoftPoint, AutoScanTicksOnADeviceMakeNoFileRequests) {
  connect237();
  files->setFile(QString(), QStringLiteral("d1.sfp"), "Gas,Water");
  auto* f = open<frmSoftPoint>(1);
  ASSERT_TRUE(f);
  EXPECT_EQ(descriptions(*f), expected({"Gas", "Water"}));
  testui::press(*f, PointForm::kButtonAutoScan);
  files->setFile(QString(), QStringLiteral("d1.sfp"), "Oil");
  // Drops the requests logged so far, so the counts below belong to the ticks alone.
  sim->clearRequests();
  runFor(3500);
  // Proves that ticks really took place. Without it, zero file requests would also be the result
  // of a scan that never ran.
  EXPECT_GE(requestsOf(167).size(), 2) << trail().join(QLatin1Char(' ')).toStdString();
  EXPECT_EQ(fileRequests(), 0) << trail().join(QLatin1Char(' ')).toStdString();
  EXPECT_EQ(descriptions(*f), expected({"Gas", "Water"}));
  testui::press(*f, PointForm::kButtonAutoScan);
  testui::press(*f, kButtonUpdate);
  EXPECT_EQ(descriptions(*f), expected({"Oil"}));
}

// --- descriptions on the device ---------------------------------------------------

TEST_F(SoftPoint, PointChangesDuringASlowSwitchEndOnTheLastChoiceWithItsDescriptions) {
  // Checks that choices made during a running switch are neither nested nor worked off one by one.
  // After point 2, the form goes straight to the last choice, point 4. Points 3 and 1, chosen in
  // between, are skipped, so their files are not opened.
  connect237();
  for (int n = 1; n <= 4; ++n)
    files->setFile(QString(), QStringLiteral("d%1.sfp").arg(n), QStringLiteral("Point %1").arg(n).toLatin1());
  auto* f = open<frmSoftPoint>(1);
  ASSERT_TRUE(f);
  // The read of point 2 is slow; three more choices arrive meanwhile.
  sim->injectFault({kivsim::FaultKind::LateReply, 0, 400});
  // The timers must be set before the choice below, because they fire while that call waits for
  // the late reply. At 50, 100 and 150 they all fall within the delay of 400. List indexes count
  // from 0, so index 2 is point 3.
  app::singleShot(50, [f] { f->ComboBox(0).setListIndex(2); });
  app::singleShot(100, [f] { f->ComboBox(0).setListIndex(0); });
  app::singleShot(150, [f] { f->ComboBox(0).setListIndex(3); });
  f->ComboBox(0).setListIndex(1);
  // Checked directly after the call, with no further waiting: setListIndex returns only when the
  // form has settled on the last choice.
  EXPECT_EQ(f->formDef.PointNumber, 4);
  EXPECT_EQ(descriptions(*f), expected({"Point 4"}));
  QStringList opened;
  // Function 1 opens a file, and the name starts at byte 108 of the request. Six characters are
  // enough for "d2.sfp" but would cut a name with a two-digit point number.
  for (const QByteArray& r : requestsOf(203))
    if (static_cast<std::uint8_t>(r.at(6)) == 1) opened << QString::fromLatin1(r.mid(108, 6));
  EXPECT_EQ(opened, QStringList({"d2.sfp", "d4.sfp"}));
  EXPECT_FALSE(f->mDataChanged);
  EXPECT_FALSE(f->busy());
}

// Fixes the order of an Apply. The file is opened, written and closed; then the parameters go out;
// then the listing is fetched and the file opened, read and closed. The write needs no listing
// first, so a file that does not exist yet can be created.
TEST_F(SoftPoint, ApplyWritesTheDescriptionFileBeforeTheParametersAndReadsItBackAfter) {
  connect237();
  auto* f = open<frmSoftPoint>(1);
  ASSERT_TRUE(f);
  EXPECT_EQ(f->descriptionFileName(), QStringLiteral("d1.sfp"));
  EXPECT_EQ(descriptions(*f), expected({}));
  // A description of six characters with a blank on each side, the others empty.
  f->TextBox(frmSoftPoint::kFirstDescriptionBox).setText(QStringLiteral(" Meter1 "));
  EXPECT_TRUE(f->mDataChanged);
  f->TextBox(2).setText(QStringLiteral("2.5"));
  testui::press(*f, kButtonApply);
  EXPECT_EQ(messages->texts(), QStringList());
  // The file holds 21 fields, so it needs 20 commas however many fields are empty; that way each
  // text keeps its position. The blanks around the text are trimmed: 6 characters and 20 commas
  // make 26 bytes.
  EXPECT_EQ(deviceFile("d1.sfp"), QByteArray("Meter1") + QByteArray(20, ','));
  EXPECT_EQ(deviceFile("d1.sfp").size(), 26);
  const QStringList t = trail();
  // The split point between file work and parameter work. Opcode 166 is taken as the start of the
  // parameters when no 181 was sent.
  auto first181 = t.indexOf(QStringLiteral("181"));
  if (first181 < 0) first181 = t.indexOf(QStringLiteral("166"));
  ASSERT_GE(first181, 0) << t.join(QLatin1Char(' ')).toStdString();
  EXPECT_EQ(t.mid(0, first181).filter(QStringLiteral("203.")), QStringList({"203.1", "203.3", "203.4"}));
  EXPECT_EQ(t.mid(first181 + 1).filter(QStringLiteral("203.")),
            QStringList({"203.6", "203.1", "203.2", "203.4"}));
  // The box was given blanks around the text and now shows none, because it was filled again from
  // the trimmed file.
  EXPECT_EQ(descriptions(*f), expected({"Meter1"}));
  EXPECT_FALSE(f->mDataChanged);
  EXPECT_EQ(files->openFiles(), 0);
}

TEST_F(SoftPoint, EachPointHasItsOwnFileAndAPointWithoutOneShowsNone) {
  connect237();
  files->setFile(QString(), QStringLiteral("d1.sfp"), "Gas total,Water total,Run hours");
  files->setFile(QString(), QStringLiteral("d12.sfp"), "Twelve");
  // A name of another case is another file.
  files->setFile(QString(), QStringLiteral("D2.SFP"), "Not for point 2");
  // The test needs point 12, and connect237 sets up four points. The configuration is read again
  // before the form opens, so that the program knows the new count and index 11 exists in the
  // list.
  device->setNumPoints(17, 12);
  frame::Buffer rx{};
  int rxLen = 0;
  ASSERT_EQ(kiv->ReadConfig(rx, rxLen, true), 0);
  auto* f = open<frmSoftPoint>(1);
  ASSERT_TRUE(f);
  EXPECT_EQ(descriptions(*f), expected({"Gas total", "Water total", "Run hours"}));
  f->ComboBox(0).setListIndex(1);
  // The name is built from the point number whether or not such a file exists.
  EXPECT_EQ(f->descriptionFileName(), QStringLiteral("d2.sfp"));
  EXPECT_EQ(descriptions(*f), expected({})) << "nothing of point 1 stays";
  // Only a name the listing holds is opened.
  for (const QByteArray& r : requestsOf(203)) {
    if (static_cast<std::uint8_t>(r.at(6)) != 1) continue;
    EXPECT_NE(r.mid(108, 6), QByteArray("D2.SFP"));
  }
  // Point 12 shares the start of its name with point 1, so this also shows that "d12.sfp" is not
  // mixed up with "d1.sfp".
  f->ComboBox(0).setListIndex(11);
  EXPECT_EQ(descriptions(*f), expected({"Twelve"}));
  EXPECT_FALSE(f->mDataChanged);
}

// By the time the answer is given, the user has already chosen point 4. The edits must still go to
// d3.sfp, and d4.sfp must not come into being.
TEST_F(SoftPoint, LeavingAPointWithEditedDescriptionsWritesTheFileOfThePointLeft) {
  connect237();
  auto* f = open<frmSoftPoint>(3);
  ASSERT_TRUE(f);
  typeDescriptions(*f, {"Three"});
  // The answer has to be queued first, because the question is asked inside the setListIndex call
  // below.
  messages->queueAnswer(ui::Answer::Yes);
  f->ComboBox(0).setListIndex(3);
  EXPECT_EQ(messages->texts(), QStringList({"Do you want to save changes?"}));
  EXPECT_EQ(deviceFile("d3.sfp"), QByteArray("Three") + QByteArray(20, ','));
  EXPECT_FALSE(files->hasFile(QString(), QStringLiteral("d4.sfp")));
  EXPECT_EQ(f->descriptionFileName(), QStringLiteral("d4.sfp"));
  EXPECT_EQ(descriptions(*f), expected({}));
}

TEST_F(SoftPoint, SavingDescriptionsLetsTheTlpSelectorReadThemAfresh) {
  connect237();
  files->setFile(QString(), QStringLiteral("d1.sfp"), "Before");
  // The program's selector.
  FormServices::setTlpSelector(tlpSelectorDialog(programTlpSelectorHost()));
  // The selector, once used, stays loaded (hidden) with what it read.
  testtlp::whenShown([](frmTLP& t) { t.control<ui::CommandButton>(QStringLiteral("cmdButton"), 1).pushButton()->click(); });
  // The click registered above closes the dialog; it has to be registered beforehand, since it
  // acts while this call shows the selector.
  FormServices::PromptForTLP(view.get(), QStringLiteral("17, 1, 1"), -1, false, false);
  // Makes the check after the Apply meaningful: without a loaded selector at this point, finding
  // none later would prove nothing.
  ASSERT_TRUE(tlpSelectorInstance());
  auto* f = open<frmSoftPoint>(1);
  ASSERT_TRUE(f);
  typeDescriptions(*f, {"After"});
  testui::press(*f, kButtonApply);
  EXPECT_FALSE(tlpSelectorInstance()) << "unloaded with its descriptions";
  EXPECT_EQ(deviceFile("d1.sfp"), QByteArray("After") + QByteArray(20, ','));
}

// The comma separates the fields in the file. A stored "a,b" would come back as two descriptions
// and push the ones after it one box further.
TEST_F(SoftPoint, ACommaIsRefusedInADescription) {
  connect237();
  auto* f = open<frmSoftPoint>(1);
  ASSERT_TRUE(f);
  ui::TextBox& d = f->TextBox(frmSoftPoint::kFirstDescriptionBox + 3);
  for (const auto& [key, passes] : {std::pair{int(','), false}, {int('a'), true}, {int('.'), true}, {int(' '), true}}) {
    int k = key;
    // The key is passed by reference, and the handler changes it when it refuses the key. An
    // unchanged k therefore means that the key was accepted.
    d.raiseKeyPress(k);
    EXPECT_EQ(k == key, passes) << char(key);
  }
  // A value box takes its own keys (a comma is no digit there either way).
  d.setText(QStringLiteral("a,b"));
  // Text that arrives without key presses is filtered as well: the comma is taken out and the rest
  // stays.
  EXPECT_EQ(d.Text(), QStringLiteral("ab"));
  d.setText(QStringLiteral("abcdefghijklmnop"));
  EXPECT_EQ(d.MaxLength(), SoftPointDescriptionFile::kTypedLength);
}

struct ReadFaultCase {
  const char* what;
  // Applied after point 1 has been read, so that it strikes the reading of point 2.
  std::function<void(kivsim::DeviceFiles&)> fault;
  QByteArray content;
  bool reported;  // a report of the reader's own
};

// Point 1 is shown first, so the boxes hold "One" and "Two" when the reading of point 2 fails.
// Empty boxes afterwards mean that they were cleared, not that they were never filled.
TEST_F(SoftPoint, AFileThatCannotBeReadWholeShowsNoDescriptionsAndIsClosed) {
  // With blocks of 4 bytes, "Gas,Water" takes three reads, and failReadAt(1) hits the second one.
  // "Gas," has arrived by then and must not be shown as a partial result. The last case has 21
  // commas, which make 22 fields, one more than there are boxes.
  const std::vector<ReadFaultCase> cases = {
      {"the copy fails", [](kivsim::DeviceFiles& d) { d.failReadAt(0); }, "Gas,Water", false},
      {"the second block fails", [](kivsim::DeviceFiles& d) { d.setBlockSize(4); d.failReadAt(1); }, "Gas,Water", false},
      {"the device names a huge file", [](kivsim::DeviceFiles& d) { d.reportSize(5'000'000); }, "Gas,Water", false},
      {"the device refuses to open it", [](kivsim::DeviceFiles& d) { d.failOpenOf(QStringLiteral("d2.sfp")); }, "Gas",
       false},
      {"22 fields", [](kivsim::DeviceFiles&) {}, QByteArray(21, ','), true},
  };
  for (const ReadFaultCase& c : cases) {
    SCOPED_TRACE(c.what);
    connect237();
    files->setFile(QString(), QStringLiteral("d1.sfp"), "One,Two");
    files->setFile(QString(), QStringLiteral("d2.sfp"), c.content);
    auto* f = open<frmSoftPoint>(1);
    ASSERT_TRUE(f);
    EXPECT_EQ(descriptions(*f), expected({"One", "Two"}));
    c.fault(*files);
    f->ComboBox(0).setListIndex(1);
    EXPECT_EQ(descriptions(*f), expected({})) << "nothing of point 1 stays";
    EXPECT_EQ(files->openFiles(), 0) << "the device file is closed";
    EXPECT_EQ(messages->texts().size(), c.reported ? 1 : 0) << messages->texts().join(QLatin1Char('|')).toStdString();
    if (c.reported) {
      EXPECT_TRUE(messages->texts().value(0).startsWith(QStringLiteral("frmSoftPoint:SoftPointFileRead_dev Error ")));
    }
    // A huge file is not read for: one block request, not thousands.
    EXPECT_LE(files->readRequests(), 3);
    closeForms();
  }
}

// Unlike the failed copy in the test above, a failed listing has a message of its own. The boxes
// are emptied in both cases.
TEST_F(SoftPoint, AFailedListingIsReportedAndEmptiesTheBoxes) {
  connect237();
  files->setFile(QString(), QStringLiteral("d1.sfp"), "One");
  auto* f = open<frmSoftPoint>(1);
  ASSERT_TRUE(f);
  files->failListingFrom(0);
  testui::press(*f, kButtonUpdate);
  EXPECT_EQ(messages->texts(), QStringList({"Read Device Directory Contents FAILED"}));
  EXPECT_EQ(descriptions(*f), expected({}));
}

struct WriteFaultCase {
  const char* what;
  std::function<void(kivsim::DeviceFiles&, kivsim::Simulator&)> fault;
  const char* message;
  bool handleKnown;  // the program got the handle, and closes it
};

// The description file is written before the parameters, so its failure comes first. It must be
// reported under the file's name and must not keep the value 12.5 from reaching the device.
TEST_F(SoftPoint, AFailedDescriptionWriteIsReportedAndTheParametersAreWrittenAllTheSame) {
  const std::vector<WriteFaultCase> cases = {
      {"open refused", [](kivsim::DeviceFiles& d, kivsim::Simulator&) { d.failOpenOf(QStringLiteral("d1.sfp")); },
       "Open device file d1.sfp FAILED.", true},
      {"write refused", [](kivsim::DeviceFiles& d, kivsim::Simulator&) { d.failWriteAt(0); },
       "Write to device file d1.sfp FAILED.", true},
      {"open lost", [](kivsim::DeviceFiles&, kivsim::Simulator& s) { s.injectFault({kivsim::FaultKind::NoReply}); },
       "Open device file d1.sfp FAILED.", false},
  };
  for (const WriteFaultCase& c : cases) {
    SCOPED_TRACE(c.what);
    connect237();
    // With retries, the open whose reply is lost would be sent again and could succeed, and the
    // third case would show no failure.
    gComm().NumRetries(0);
    files->setFile(QString(), QStringLiteral("d1.sfp"), "Old");
    auto* f = open<frmSoftPoint>(1);
    ASSERT_TRUE(f);
    typeDescriptions(*f, {"New"});
    f->TextBox(2).setText(QStringLiteral("12.5"));
    // Set only now, when the form has done its opening reads. The lost reply strikes the next
    // request, and that has to be the open that begins the description write.
    c.fault(*files, *sim);
    testui::press(*f, kButtonApply);
    EXPECT_EQ(messages->texts().value(0), str(c.message));
    EXPECT_FLOAT_EQ(floatOf(value(17, 1, 2)), 12.5f);
    // A handle whose reply was lost is the device's alone; every other one is closed.
    EXPECT_EQ(files->openFiles(), c.handleKnown ? 0 : 1);
    // Claims no more than that the new text was not stored in full; what a failed write leaves in
    // the file is not fixed here.
    EXPECT_NE(deviceFile("d1.sfp"), QByteArray("New") + QByteArray(20, ','));
    closeForms();
  }
}

// A late reply is not a failed one. The form must wait for it and show the texts without a
// message, in contrast to the lost reply in the test above.
TEST_F(SoftPoint, ASlowDeviceStillGivesTheDescriptions) {
  connect237();
  files->setFile(QString(), QStringLiteral("d1.sfp"), "Slow,Reply");
  auto* f = open<frmSoftPoint>(1);
  ASSERT_TRUE(f);
  sim->injectFault({kivsim::FaultKind::LateReply, 0, 400}, 8);
  testui::press(*f, kButtonUpdate);
  EXPECT_EQ(messages->texts(), QStringList());
  EXPECT_EQ(descriptions(*f), expected({"Slow", "Reply"}));
}

TEST_F(SoftPoint, AReadOnlyFormWritesNoDescriptions) {
  connect237();
  files->setFile(QString(), QStringLiteral("d1.sfp"), "Kept");
  auto* f = open<frmSoftPoint>(1, true);
  ASSERT_TRUE(f);
  EXPECT_EQ(descriptions(*f), expected({"Kept"}));
  // Setting the text from code gets past the disabled box. The edit is then really there, and the
  // saving steps below must refuse it themselves.
  f->TextBox(frmSoftPoint::kFirstDescriptionBox).setText(QStringLiteral("Changed"));
  f->PreSaveFormData();
  testui::press(*f, kButtonApply);
  testui::press(*f, kButtonOK);
  for (const QByteArray& r : requestsOf(203)) {
    EXPECT_NE(static_cast<std::uint8_t>(r.at(6)), 3) << "no block written";
    // Byte 7 of an open request is its mode, and 0 stands for reading.
    if (static_cast<std::uint8_t>(r.at(6)) == 1) { EXPECT_EQ(static_cast<std::uint8_t>(r.at(7)), 0) << "opened to read only"; }
  }
  // Even a rewrite of the same text would show here, since an Apply pads the row to "Kept" and 20
  // commas. The bare text means that the file was left alone.
  EXPECT_EQ(deviceFile("d1.sfp"), QByteArray("Kept"));
  EXPECT_FALSE(wroteSomething());
}

// --- descriptions in a configuration file ---------------------------------------------

class SoftPointFile : public SoftPoint {
 protected:
  // A Marlix 237 file with four soft points and the description rows given (file name, Data; Null when absent).
  QString writeFile(const QString& version, const std::vector<std::pair<const char*, std::optional<QByteArray>>>& rows) {
    cfgtest::ConfigFileBuilder b = cfgtest::olderSeriesFile(10, QStringLiteral("W41001X    Ver ") + version);
    // The count announced here and the number of points added by the loop below belong together;
    // change both or neither.
    b.configByte(22, 4);
    for (int n = 1; n <= 4; ++n) {
      std::vector<QString> values{QStringLiteral("FILE SP %1").arg(n), QStringLiteral("0")};
      // The tag and one zero come before this loop, so positions 2 to 22 complete the parameters 0
      // to 22, the last being the event logging switch.
      for (int p = 2; p <= 22; ++p) values.push_back(QStringLiteral("0"));
      b.point(17, n, values);
    }
    // The counter gives each file of a test its own name, so a second one does not overwrite the
    // first.
    const QString path = QDir(dir.path()).filePath(QStringLiteral("sp%1.960").arg(++fileCount_));
    const QString written = b.write(path);
    db::Connection cn(written);
    // PointID merely numbers the rows and need not match the point in the file name: a second row
    // for d1.sfp in fourth place gets 4. Lookups that went by PointID would therefore find the
    // wrong row.
    int id = 0;
    for (const auto& [name, data] : rows) {
      // Missing data is stored as Null and not as an empty array, so that the reader meets a row
      // that has no Data.
      cn.execute(QStringLiteral("INSERT INTO tSoftPointDescriptionFiles (PointID, FileName, Data) VALUES (?, ?, ?)"),
                 {db::Value(++id), db::Value(str(name)), data ? db::Value(*data) : db::Value()});
    }
    return written;
  }
  // The rows of the file as (PointID, FileName, Data), in stored order.
  static QStringList rowsOf(const QString& path) {
    db::Connection cn(path);
    // With this order, a row updated in place keeps its position and an added row comes last, so
    // the lists compared by the tests also show which of the two happened.
    db::Statement st(cn, QStringLiteral("SELECT PointID, FileName, Data FROM tSoftPointDescriptionFiles ORDER BY rowid"));
    QStringList rows;
    while (st.step())
      rows << QStringLiteral("%1|%2|%3").arg(st.column(0).text(), st.column(1).text(),
                                             st.column(2).isNull() ? QStringLiteral("<null>")
                                                                   : QString::fromLatin1(st.column(2).toByteArray()));
    return rows;
  }
  frmSoftPoint* formOn(const cfgtest::OpenedFile& file, qint16 point, bool readOnly = false) {
    // The view and the mode are set before ShowTheForm, which needs them to read the point. A form
    // that does not become visible is returned as null, so the callers' ASSERT_TRUE covers a
    // failed start.
    auto* f = new frmSoftPoint();
    f->mParentView = file.view;
    f->mReadOnly = readOnly;
    forms.emplace_back(f);
    f->ShowTheForm(point, 0);
    return f->isVisible() ? f : nullptr;
  }
  int fileCount_ = 0;
};

// Rows are found by the exact file name, case included, and the first of several wins.
TEST_F(SoftPointFile, TheDescriptionsAreTheRowOfTheFileName) {
  const QString path = writeFile(QStringLiteral("1.40"),
                                 {{"d1.sfp", QByteArray("Gas,Water")},
                                  {"D2.SFP", QByteArray("Other case")},
                                  {"d3.sfp", std::nullopt},
                                  {"d1.sfp", QByteArray("Second row")}});
  cfgtest::OpenedFile file = cfgtest::openFileView(path, true);
  ASSERT_TRUE(file.view);
  ASSERT_EQ(file.view->KivType(), 10);
  auto* f = formOn(file, 1);
  ASSERT_TRUE(f) << messages->texts().join(QLatin1Char('|')).toStdString();
  EXPECT_TRUE(f->mShowDescriptions);
  EXPECT_EQ(descriptions(*f), expected({"Gas", "Water"})) << "the first row of the name";
  f->ComboBox(0).setListIndex(1);
  EXPECT_EQ(descriptions(*f), expected({})) << "D2.SFP is not d2.sfp";
  // Going back to point 1 fills the boxes again. Coming straight from point 2, whose boxes are
  // empty, the check on point 3 could not tell cleared boxes from untouched ones.
  f->ComboBox(0).setListIndex(0);
  f->ComboBox(0).setListIndex(2);
  EXPECT_EQ(descriptions(*f), expected({})) << "a row without Data shows nothing of point 1";
  EXPECT_EQ(messages->texts(), QStringList());
}

TEST_F(SoftPointFile, ApplyUpdatesTheRowOrAddsOne) {
  const QString path = writeFile(QStringLiteral("1.40"), {{"d1.sfp", QByteArray("Gas")}, {"d1.sfp", QByteArray("Dup")}});
  {
    cfgtest::OpenedFile file = cfgtest::openFileView(path, true);
    ASSERT_TRUE(file.view);
    auto* f = formOn(file, 1);
    ASSERT_TRUE(f);
    typeDescriptions(*f, {"Oil", " Meter1 "});
    testui::press(*f, kButtonApply);
    EXPECT_EQ(messages->texts(), QStringList());
    // Point 3 has no row: the first Apply adds one; leaving it with edits writes its row, not the next point's.
    f->ComboBox(0).setListIndex(2);
    EXPECT_EQ(descriptions(*f), expected({}));
    typeDescriptions(*f, {"Three"});
    messages->queueAnswer(ui::Answer::Yes);
    f->ComboBox(0).setListIndex(3);
    closeForms();
    // The view is released before rowsOf and the second opening below go to the same file through
    // connections of their own.
    releaseView(file.view);
  }
  // Two fields already have one comma between them, and 21 fields need 20, so 19 are left to add.
  // The same holds for "Three,", which brings its own first comma. The second d1.sfp row stays
  // "Dup", as only the first row of the name is updated.
  const QString commas19(19, QLatin1Char(','));
  EXPECT_EQ(rowsOf(path), QStringList({QStringLiteral("1|d1.sfp|Oil,Meter1") + commas19, QStringLiteral("2|d1.sfp|Dup"),
                                       QStringLiteral("3|d3.sfp|Three,") + commas19}));
  {
    // A fresh opening shows that the row added for point 3 is also found again by the form.
    cfgtest::OpenedFile file = cfgtest::openFileView(path, true);
    ASSERT_TRUE(file.view);
    auto* f = formOn(file, 3);
    ASSERT_TRUE(f);
    EXPECT_EQ(descriptions(*f), expected({"Three"}));
    closeForms();
    releaseView(file.view);
  }
}

TEST_F(SoftPointFile, AFileWithoutTheTableReadsNothingAndStoresNothing) {
  const QString path = writeFile(QStringLiteral("1.40"), {});
  cfgtest::OpenedFile file = cfgtest::openFileView(path, true);
  ASSERT_TRUE(file.view);
  // The program adds the table when it opens an older file; one that loses it afterwards.
  file.data().cnConfigDB->execute(QStringLiteral("DROP TABLE tSoftPointDescriptionFiles"));
  auto* f = formOn(file, 1);
  ASSERT_TRUE(f);
  EXPECT_EQ(descriptions(*f), expected({}));
  typeDescriptions(*f, {"Lost"});
  // Edits a parameter along with the description. The missing table must cost the descriptions
  // alone: the tag is stored, no message appears, and the boxes are empty after the Apply because
  // there is no row to fill them from.
  f->TextBox(0).setText(QStringLiteral("NEW TAG"));
  testui::press(*f, kButtonApply);
  EXPECT_EQ(messages->texts(), QStringList());
  EXPECT_EQ(f->tagBox().Text().trimmed(), QStringLiteral("NEW TAG"));
  EXPECT_EQ(descriptions(*f), expected({}));
}

TEST_F(SoftPointFile, TheRowIsReadOnEveryTickAndARowOfTooManyFieldsIsReported) {
  const QString path = writeFile(QStringLiteral("1.20"), {{"d1.sfp", QByteArray("First")}});
  cfgtest::OpenedFile file = cfgtest::openFileView(path, true);
  ASSERT_TRUE(file.view);
  auto* f = formOn(file, 1);
  ASSERT_TRUE(f);
  EXPECT_FALSE(f->Frame(frmSoftPoint::kEventLoggingFrame).Visible());
  testui::press(*f, PointForm::kButtonAutoScan);
  // Changes the row behind the form's back, so only a tick that reads the table again can show
  // "Second". On a device the ticks leave the description files alone; in a file they do read the
  // row.
  file.data().cnConfigDB->execute(QStringLiteral("UPDATE tSoftPointDescriptionFiles SET Data = ?"),
                                  {db::Value(QByteArray("Second"))});
  runFor(1500);
  EXPECT_EQ(descriptions(*f), expected({"Second"}));
  file.data().cnConfigDB->execute(QStringLiteral("UPDATE tSoftPointDescriptionFiles SET Data = ?"),
                                  {db::Value(QByteArray(21, ','))});
  // The scan is ended before Update, so that no further ticks read the oversized row and add to
  // the single message expected below.
  testui::press(*f, PointForm::kButtonAutoScan);
  testui::press(*f, kButtonUpdate);
  EXPECT_EQ(descriptions(*f), expected({}));
  ASSERT_EQ(messages->texts().size(), 1);
  EXPECT_TRUE(messages->texts().at(0).startsWith(QStringLiteral("frmSoftPoint:SoftPointFileRead_file Error 9")));
}

// The file starts without description rows, so a single stray save would show as a row. As on the
// device, the text is set from code to get past the disabled box.
TEST_F(SoftPointFile, AReadOnlyFormAddsNoRow) {
  const QString path = writeFile(QStringLiteral("1.40"), {});
  {
    cfgtest::OpenedFile file = cfgtest::openFileView(path, true);
    ASSERT_TRUE(file.view);
    auto* f = formOn(file, 2, true);
    ASSERT_TRUE(f);
    EXPECT_FALSE(f->TextBox(frmSoftPoint::kFirstDescriptionBox).Enabled());
    f->TextBox(frmSoftPoint::kFirstDescriptionBox).setText(QStringLiteral("No"));
    f->PreSaveFormData();
    testui::press(*f, kButtonApply);
    closeForms();
    releaseView(file.view);
  }
  EXPECT_EQ(rowsOf(path), QStringList());
}

TEST_F(SoftPointFile, TheFlagshipFormWritesAFlagshipFile) {
  cfgtest::ConfigFileBuilder b = cfgtest::flagshipFile(6);
  // Must equal the number of points the loop below adds.
  b.configByte(cfgtest::flagshipCountIndex(98), 2);
  for (int n = 1; n <= 2; ++n) {
    // The tag and 61 zeros give the 62 values of parameters 0 to 61; the last one is the switch.
    std::vector<QString> values{QStringLiteral("FILE EXT %1").arg(n)};
    while (values.size() < 62) values.push_back(QStringLiteral("0"));
    b.point(98, n, values);
  }
  const QString path = b.write(QDir(dir.path()).filePath(QStringLiteral("flagship.960")));
  {
    cfgtest::OpenedFile file = cfgtest::openFileView(path, true);
    ASSERT_TRUE(file.view);
    // Done by hand because formOn creates the older form only. The order is the same: view first,
    // then ShowTheForm.
    auto* f = new frmSoftPoint_960();
    f->mParentView = file.view;
    forms.emplace_back(f);
    f->ShowTheForm(2, 0);
    ASSERT_TRUE(f->isVisible()) << messages->texts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(f->tagBox().Text().trimmed(), QStringLiteral("FILE EXT 2"));
    EXPECT_TRUE(f->Frame1(frmSoftPoint_960::kDoubleFrame).Visible());
    f->TextBox(frmSoftPoint_960::valueBox(1, 20)).setText(QStringLiteral("7.5"));
    f->TextBox(frmSoftPoint_960::valueBox(5, 10)).setText(QStringLiteral("0.125"));
    f->OptionButton(0).setValue(true);
    testui::press(*f, kButtonApply);
    EXPECT_EQ(messages->texts(), QStringList());
    closeForms();
    releaseView(file.view);
  }
  // Opened anew, so the values below come from what was stored and not from the state of the
  // closed form.
  cfgtest::OpenedFile again = cfgtest::openFileView(path, true);
  ASSERT_TRUE(again.view);
  // Float 20 is parameter 20, double 10 is parameter 52 and the switch is parameter 61. The values
  // start empty and are filled in by GetParameterValues, which returns 0 on success.
  TLP_List rows{{98, 2, 20, {}}, {98, 2, 52, {}}, {98, 2, 61, {}}};
  ASSERT_EQ(again.view->Config()->GetParameterValues(rows), 0);
  // 7.5 and 0.125 are exact in binary, so the comparison holds even for the value kept in single
  // precision.
  EXPECT_DOUBLE_EQ(rows[0].Value.trimmed().toDouble(), 7.5);
  EXPECT_DOUBLE_EQ(rows[1].Value.trimmed().toDouble(), 0.125);
  EXPECT_EQ(rows[2].Value.trimmed(), QStringLiteral("1"));
  releaseView(again.view);
}

}  // namespace
