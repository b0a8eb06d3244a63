// What a person is told when the device or the file does not take a form's
// Apply: one message naming the parameter, its TLP, the value and the
// reason, true about what was written; the edits stay, Apply stays
// enabled, and the next Apply writes what the boxes hold.
#include "forms_fixture.h"

#include "common/press.h"
#include "common/raw_error_report.h"
#include "common/file_view.h"
#include "forms/points/point_forms.h"
#include "sim_refusals.h"
#include "transfer/frm_save_config.h"
#include "transfer/save_configuration.h"
#include "views/file_data_960.h"

#include <QDir>
#include <QFile>
#include <functional>

using namespace formstest;

namespace {

class WriteFailures : public FormsTest {};

struct DeviceCase {
  const char* name;
  std::function<kivsim::Simulator::FaultChooser()> fault;
  std::vector<const char*> said;  // parts of the one message
  bool unchanged;                 // the device kept its value
};

TEST_F(WriteFailures, ADeviceThatDoesNotTakeTheValueIsToldInOneMessageAndTheEditsStay) {
  const DeviceCase cases[] = {
      {"refused", [] { return kivsim::refuseParameterWrites(103, 21, 3); },
       {"TLP 103,1,21", "\"25.5\"", "error code 3", "Nothing of the changes was written", "press Apply again"},
       true},
      {"no reply",
       [] {
         return kivsim::Simulator::FaultChooser(
             [](std::uint8_t op, const QByteArray&) -> std::optional<kivsim::Fault> {
               if (op == 181) return kivsim::Fault{kivsim::FaultKind::NoReply};
               return std::nullopt;
             });
       },
       // The device took the value and its answer was lost: the message
       // claims nothing it cannot know.
       {"TLP 103,1,21", "did not answer", "is not known", "press Update"},
       false},
  };
  for (const DeviceCase& c : cases) {
    SCOPED_TRACE(c.name);
    connect({6, QStringLiteral("3.30")}, {{103, 1}});
    setValue(103, 1, 21, floatBytes(10.0f));
    auto* f = open<frmAnalogInput_960>();
    ASSERT_TRUE(f);
    messages->clear();
    f->TextBox(0).setText(QStringLiteral("25.5"));
    sim->setFaultChooser(c.fault());
    testui::press(*f, kButtonApply);
    sim->setFaultChooser({});
    ASSERT_EQ(messages->texts().size(), 1) << messages->texts().join(QLatin1Char('|')).toStdString();
    const QString said = messages->texts().at(0);
    for (const char* part : c.said) EXPECT_TRUE(said.contains(QString::fromLatin1(part))) << said.toStdString();
    EXPECT_FALSE(isRawErrorReport(said)) << said.toStdString();
    EXPECT_EQ(messages->messages[0].icon, ui::Icon::Warning);
    EXPECT_FALSE(said.contains(QStringLiteral("Nothing of the changes was written")) && !c.unchanged);
    // The edit stays and Apply waits for another try.
    if (c.unchanged) {
      EXPECT_EQ(floatOf(value(103, 1, 21)), 10.0f);
    }
    EXPECT_EQ(f->TextBox(0).Text(), QStringLiteral("25.5"));
    EXPECT_TRUE(f->mDataChanged);
    EXPECT_TRUE(f->cmdButton(kButtonApply).Enabled());
    // The next Apply writes what the box holds.
    messages->clear();
    testui::press(*f, kButtonApply);
    EXPECT_TRUE(messages->texts().isEmpty()) << messages->texts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(floatOf(value(103, 1, 21)), 25.5f);
    closeForms();
  }
}

// What the device object's reply policy meets during an Apply (a lost login
// it cannot renew, a full audit log) is said first, in the policy's own
// words; then the form's one message, true about what was written. The edit
// stays and the next Apply writes it.
TEST_F(WriteFailures, TheReplyPolicysNoticeComesBeforeTheFormsMessage) {
  struct Case {
    const char* name;
    std::function<void(kivsim::Device&, kivsim::Simulator&)> arrange;
    QString notice;
    const char* written;  // what the form's message says of the write
  };
  const Case cases[] = {
      {"a lost login the device does not renew",
       [](kivsim::Device& d, kivsim::Simulator&) {
         d.dropLogin();
         d.refuseLogins(21);
       },
       QStringLiteral("Login failed:  Operator ID and/or Password is incorrect. "),
       "Nothing of the changes was written"},
      {"a full audit log",
       [](kivsim::Device&, kivsim::Simulator& s) {
         s.setFaultChooser([](std::uint8_t op, const QByteArray&) -> std::optional<kivsim::Fault> {
           if (op == 181) return kivsim::Fault{kivsim::FaultKind::ErrorReply, 251};
           return std::nullopt;
         });
       },
       QStringLiteral("The Audit Log is full and must be downloaded to disk      \n"
                      "before device configuration changes can be made."),
       "Nothing of the changes was written"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    connect({6, QStringLiteral("3.30")}, {{103, 1}});
    setValue(103, 1, 21, floatBytes(10.0f));
    auto* f = open<frmAnalogInput_960>();
    ASSERT_TRUE(f);
    messages->clear();
    f->TextBox(0).setText(QStringLiteral("25.5"));
    c.arrange(*device, *sim);
    testui::press(*f, kButtonApply);
    sim->setFaultChooser({});
    device->refuseLogins(0);
    ASSERT_EQ(messages->texts().size(), 2) << messages->texts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(messages->texts().at(0), c.notice);
    const QString said = messages->texts().at(1);
    EXPECT_FALSE(isRawErrorReport(said)) << said.toStdString();
    EXPECT_TRUE(said.contains(QStringLiteral("TLP 103,1,21"))) << said.toStdString();
    EXPECT_TRUE(said.contains(QString::fromLatin1(c.written))) << said.toStdString();
    EXPECT_EQ(floatOf(value(103, 1, 21)), 10.0f);
    EXPECT_EQ(f->TextBox(0).Text(), QStringLiteral("25.5"));
    EXPECT_TRUE(f->cmdButton(kButtonApply).Enabled());
    messages->clear();
    testui::press(*f, kButtonApply);
    EXPECT_TRUE(messages->texts().isEmpty()) << messages->texts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(floatOf(value(103, 1, 21)), 25.5f);
    closeForms();
  }
}

// A ".960" file that cannot be changed: said in words with the file's name,
// and the file keeps what it held.
TEST_F(WriteFailures, AReadOnlyConfigurationFileIsSaidInWordsAndKeepsItsValue) {
  connect({6, QStringLiteral("3.30")}, {{103, 1}});
  setValue(103, 1, 21, floatBytes(10.0f));
  const QString path = QDir(dir.path()).filePath(QStringLiteral("readonly.960"));
  ASSERT_EQ(saveConfigurationFile(view, path, SaveCaller::CommandLine), kSaveCompleted)
      << messages->texts().join(QLatin1Char('|')).toStdString();
  cfgtest::OpenedFile file = cfgtest::openFileView(path, true);
  ASSERT_EQ(file.result, 0);
  ASSERT_TRUE(file.view);
  // The file on a medium that takes no writes (the tests run with every
  // right, so the database itself is made to refuse them).
  file.data().cnConfigDB->execute(QStringLiteral("PRAGMA query_only = 1"));
  auto* f = open<frmAnalogInput_960>(1, false, file.view);
  ASSERT_TRUE(f) << messages->texts().join(QLatin1Char('|')).toStdString();
  messages->clear();
  f->TextBox(0).setText(QStringLiteral("25.5"));
  testui::press(*f, kButtonApply);
  ASSERT_EQ(messages->texts().size(), 1) << messages->texts().join(QLatin1Char('|')).toStdString();
  const QString said = messages->texts().at(0);
  EXPECT_FALSE(isRawErrorReport(said)) << said.toStdString();
  EXPECT_TRUE(said.contains(QStringLiteral("readonly.960"))) << said.toStdString();
  EXPECT_TRUE(said.contains(QStringLiteral("read-only"))) << said.toStdString();
  EXPECT_EQ(f->TextBox(0).Text(), QStringLiteral("25.5"));
  TLP_List rows{{103, 1, 21, {}}};
  ASSERT_EQ(file.view->Config()->GetParameterValues(rows), 0);
  EXPECT_EQ(rows[0].Value.toDouble(), 10.0);
  closeForms();
}

}  // namespace
