// The point forms on ".960" configuration files: edits written with OK are
// in the file when it is opened again; a file view never enables the
// analog input calibration page, not even after an auto scan.
#include "forms_fixture.h"

#include "common/config_file_builder.h"
#include "common/file_view.h"
#include "views/config_file_960.h"
#include "views/file_data_960.h"
#include "common/press.h"
#include "common/user_input.h"
#include "forms/points/frm_discrete_input.h"
#include "forms/points/frm_pulse_input_960.h"
#include "forms/points/point_forms.h"
#include "transfer/frm_save_config.h"
#include "transfer/save_configuration.h"

using namespace formstest;

namespace {

// Values of every parameter of a point: the tag, then units, then "0".
std::vector<QString> pointValues(const QString& tag, const QString& units, int count) {
  // The list starts with two entries, so a count below 2 still gives two. With a count of 43 the
  // tag and units are followed by 41 zeros.
  std::vector<QString> values{tag, units};
  while (static_cast<int>(values.size()) < count) values.push_back(QStringLiteral("0"));
  return values;
}

// Runs point forms directly on a file view, without the main window. A test that opens a file ends
// with closeForms and then releaseView, in that order, because a form holds a shared pointer to
// the view in mParentView.
class FileView : public FormsTest {
 protected:
  // Writes a file with two analog inputs and one analog output into the test's directory and
  // returns its path. The two count bytes must agree with the points added after them.
  QString writeFile() {
    cfgtest::ConfigFileBuilder b = cfgtest::flagshipFile(6);
    b.configByte(cfgtest::flagshipCountIndex(103), 2).configByte(cfgtest::flagshipCountIndex(104), 1);
    b.point(103, 1, pointValues(QStringLiteral("FILE AI 1"), QStringLiteral("PSI"), 43));
    b.point(103, 2, pointValues(QStringLiteral("FILE AI 2"), QStringLiteral("DEGF"), 43));
    b.point(104, 1, pointValues(QStringLiteral("FILE AO 1"), QStringLiteral("PCT"), 17));
    return b.write(QDir(dir.path()).filePath(QStringLiteral("station.960")));
  }
  // Uses EXPECT because a fatal assertion cannot be used in a function that returns a value. The
  // callers therefore assert the view themselves before going on.
  cfgtest::OpenedFile openFile(const QString& path) {
    cfgtest::OpenedFile opened = cfgtest::openFileView(path, true);
    EXPECT_EQ(opened.result, 0);
    return opened;
  }
  // An analog input form on the file's view, kept by the fixture.
  frmAnalogInput_960* formOn(const std::shared_ptr<clsView>& view) {
    auto* f = new frmAnalogInput_960();
    // Has to be set before ShowTheForm, as this is the view the form loads its point from.
    f->mParentView = view;
    forms.emplace_back(f);
    return f;
  }
};

TEST_F(FileView, AnEditSavedWithOkIsInTheFileWhenItIsOpenedAgain) {
  const QString path = writeFile();
  {
    cfgtest::OpenedFile file = openFile(path);
    ASSERT_TRUE(file.view);
    auto* f = formOn(file.view);
    // The reference turns false once the form is gone. OK closes the form, so after the press only
    // `ref` may be used, not `f`.
    ui::FormRef<PointForm> ref(f);
    // On the form itself the first argument is the point number, unlike the main window's
    // ShowTheForm, which takes the screen function first.
    f->ShowTheForm(2, 0);
    ASSERT_TRUE(ref);
    EXPECT_EQ(f->tagBox().Text(), QStringLiteral("FILE AI 2"));
    // List entries read "number - tag" and are indexed from 0, so point 1 is entry 0.
    EXPECT_EQ(f->ComboBox(0).List(0), QStringLiteral("1 - FILE AI 1"));
    f->tagBox().setText(QStringLiteral("WELLHEAD"));
    f->TextBox(1).setText(QStringLiteral("KPA"));
    // Ends up in parameter 29, which the file was written with as "0" and which is read back below
    // as "1".
    f->OptionButton(2).setValue(true);  // alarming enabled
    messages->queueAnswer(ui::Answer::Yes);
    testui::press(*f, kButtonOK);
    EXPECT_FALSE(ref);
    EXPECT_EQ(messages->texts(), QStringList{QStringLiteral("Do you want to save changes?")});
    // The form and the view are both let go before the second open, so the values checked below
    // come from the file and not from a view still held in memory.
    closeForms();
    releaseView(file.view);
  }
  cfgtest::OpenedFile again = openFile(path);
  ASSERT_TRUE(again.view);
  // The last row is the tag of point 1, which was not edited; it shows that saving point 2 left
  // its neighbour alone.
  TLP_List rows{{103, 2, 0, {}}, {103, 2, 1, {}}, {103, 2, 29, {}}, {103, 1, 0, {}}};
  ASSERT_EQ(again.view->Config()->GetParameterValues(rows), 0);
  EXPECT_EQ(rows[0].Value.trimmed(), QStringLiteral("WELLHEAD"));
  EXPECT_EQ(rows[1].Value.trimmed(), QStringLiteral("KPA"));
  EXPECT_EQ(rows[2].Value.trimmed(), QStringLiteral("1"));
  EXPECT_EQ(rows[3].Value.trimmed(), QStringLiteral("FILE AI 1"));
  releaseView(again.view);
}

TEST_F(FileView, TheCalibrationPageStaysClosedOnAFile) {
  cfgtest::OpenedFile file = openFile(writeFile());
  ASSERT_TRUE(file.view);
  auto* f = formOn(file.view);
  f->ShowTheForm(1, 0);
  ASSERT_TRUE(f->isVisible());
  EXPECT_FALSE(f->SSTab().TabEnabled(frmAnalogInput_960::kCalibrationTab));
  // The first press starts the scan and the second stops it. Stopping is the moment to watch,
  // since on a device with write access it enables the page again.
  testui::press(*f, PointForm::kButtonAutoScan);
  testui::press(*f, PointForm::kButtonAutoScan);
  EXPECT_FALSE(f->SSTab().TabEnabled(frmAnalogInput_960::kCalibrationTab));
  closeForms();
  releaseView(file.view);
}

// A form on a file never needs the device link: while a device exchange
// waits for its reply, its point change and Update go ahead at once.
TEST_F(FileView, AFormOnAFileGoesOnWhileADeviceExchangeWaits) {
  // The simulated device is needed only for the exchange below; the form works on the file's view.
  connect({6, QStringLiteral("3.30")}, {{103, 1}});
  cfgtest::OpenedFile file = openFile(writeFile());
  ASSERT_TRUE(file.view);
  auto* f = formOn(file.view);
  f->ShowTheForm(1, 0);
  ASSERT_TRUE(f->isVisible());
  QString tagDuringWait, unitsAfterUpdate;
  // Fires while Kiv_SendReceive is still waiting, so the form is used in the middle of the
  // exchange. The results go into strings that are compared after the call has returned.
  app::singleShot(200, [&, f] {
    // Index 1 is point 2, as the list counts from 0.
    f->ComboBox(0).setListIndex(1);
    tagDuringWait = f->tagBox().Text();
    f->TextBox(1).setText(QStringLiteral("edited"));
    // With the changed flag cleared, Update drops the typed text without a question and loads
    // "DEGF" from the file again. The check for no messages below relies on this.
    f->mDataChanged = false;
    testui::press(*f, kButtonUpdate);
    unitsAfterUpdate = f->TextBox(1).Text();
  });
  // The reply is held back for 400, longer than the 200 of the timer, so the step above falls
  // inside the wait.
  sim->injectFault({kivsim::FaultKind::LateReply, 0, 400});
  const QByteArray request = frame::build(kDevice, kDeviceGroup, 3, 1, 6, {});
  frame::Buffer tx{}, rx{};
  std::copy(request.begin(), request.end(), tx.begin());
  int received = 0;
  // The late reply must still arrive: the form's work during the wait may not spoil the exchange.
  EXPECT_EQ(gComm().Kiv_SendReceive(tx, static_cast<int>(request.size()), rx, received), 0);
  // Both strings start out empty, so these checks also fail if the timer step never ran.
  EXPECT_EQ(tagDuringWait, QStringLiteral("FILE AI 2"));
  EXPECT_EQ(unitsAfterUpdate, QStringLiteral("DEGF"));
  EXPECT_EQ(f->formDef.PointNumber, 2);
  EXPECT_TRUE(messages->texts().isEmpty()) << messages->texts().join(QStringLiteral(" | ")).toStdString();
  closeForms();
  releaseView(file.view);
}

// Typing into a box of a point form on a file the program saved enables
// Apply, as on the device, and Apply writes the typed text into the file.
TEST_F(FileView, TypingIntoAPointFormOnASavedFileEnablesApply) {
  // One box to type into and the parameter its text must reach. A box of -1 stands for the tag
  // box, which is reached through tagBox() and not by an index.
  struct Case {
    const char* what;
    int pointType;
    int box;
    int parameter;
    // Each row opens a different form class, so the row carries the call that creates it.
    std::function<PointForm*(const std::shared_ptr<clsView>&)> open;
  };
  // Box and parameter numbers are independent: units are parameter 1 in three rows but sit in box
  // 1, 2 or 8.
  const Case cases[] = {
      {"analog input units", 103, 1, 1,
       [this](const std::shared_ptr<clsView>& on) -> PointForm* { return open<frmAnalogInput_960>(1, false, on); }},
      {"analog output units", 104, 2, 1,
       [this](const std::shared_ptr<clsView>& on) -> PointForm* { return open<frmAnalogOutput_960>(1, false, on); }},
      {"discrete input tag", 101, -1, 0,
       [this](const std::shared_ptr<clsView>& on) -> PointForm* { return open<frmDiscreteInput_960>(1, false, on); }},
      {"pulse input units", 105, 8, 1,
       [this](const std::shared_ptr<clsView>& on) -> PointForm* { return open<frmPulseInput_960>(1, false, on); }},
  };
  // One point of each type in the table, so that the saved file has a point 1 for every form
  // opened below.
  connect({6, QStringLiteral("3.30")}, {{101, 1}, {103, 1}, {104, 1}, {105, 1}});
  const QString path = QDir(dir.path()).filePath(QStringLiteral("saved.960"));
  // The file comes from the program's own save routine, run on the connected device's view, and
  // not from ConfigFileBuilder.
  ASSERT_EQ(saveConfigurationFile(view, path, SaveCaller::CommandLine), kSaveCompleted)
      << messages->texts().join(QStringLiteral(" | ")).toStdString();
  cfgtest::OpenedFile file = openFile(path);
  ASSERT_TRUE(file.view);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PointForm* f = c.open(file.view);
    ASSERT_TRUE(f) << messages->texts().join(QStringLiteral(" | ")).toStdString();
    ui::TextBox& box = c.box < 0 ? f->tagBox() : f->TextBox(c.box);
    // Apply has to be off at first, otherwise finding it on after the typing would prove nothing.
    ASSERT_FALSE(f->cmdButton(kButtonApply).Enabled());
    // Goes through activation, a click and key strokes instead of setText, so the test covers what
    // a user's typing sets off.
    userinput::activate(f);
    QLineEdit* edit = box.lineEdit();
    userinput::click(edit);
    // The typed text replaces the selection; without it the old value would remain around "KPA"
    // and the comparison below would fail.
    edit->selectAll();
    userinput::type(edit, QStringLiteral("KPA"));
    ASSERT_EQ(box.Text(), QStringLiteral("KPA"));
    EXPECT_TRUE(f->cmdButton(kButtonApply).Enabled());
    // Clears what earlier steps or rows left behind, so the empty check below speaks for this
    // Apply alone.
    messages->clear();
    testui::press(*f, kButtonApply);
    EXPECT_TRUE(messages->texts().isEmpty()) << messages->texts().join(QStringLiteral(" | ")).toStdString();
    // The casts are required: an int variable may not be narrowed to qint16 inside braces.
    TLP_List rows{{static_cast<qint16>(c.pointType), 1, static_cast<qint16>(c.parameter), {}}};
    ASSERT_EQ(file.view->Config()->GetParameterValues(rows), 0);
    EXPECT_EQ(rows[0].Value.trimmed(), QStringLiteral("KPA"));
    closeForms();
  }
  releaseView(file.view);
}

// The counterpart of the file case: on a device the page is open at first, closed while the scan
// runs and open again when the second press stops it.
TEST_F(FileView, OnlineWithWriteAccessTheCalibrationPageComesBackAfterStopScan) {
  connect({6, QStringLiteral("3.30")}, {{103, 1}});
  auto* f = open<frmAnalogInput_960>();
  ASSERT_TRUE(f);
  EXPECT_TRUE(f->SSTab().TabEnabled(frmAnalogInput_960::kCalibrationTab));
  testui::press(*f, PointForm::kButtonAutoScan);
  EXPECT_FALSE(f->SSTab().TabEnabled(frmAnalogInput_960::kCalibrationTab));
  testui::press(*f, PointForm::kButtonAutoScan);
  EXPECT_TRUE(f->SSTab().TabEnabled(frmAnalogInput_960::kCalibrationTab));
}

}  // namespace
