// The analog forms in the main window's form registry: which form each
// device type's analog screen functions open, and the dispatcher opening one
// modally on a ".960" file view with the user's write access deciding
// read-only mode.
#include "dispatched_forms_fixture.h"

#include "common/config_file_builder.h"
#include "db/connection.h"
#include "common/press.h"
#include "forms/settings/settings_forms.h"

namespace {

using formstest::DispatchedFormsTest;

// Checks which form the registry hands out for a device type and screen function, and that the
// main window opens it modally on the active file view. The table tests turn the pair into a slot,
// fetch the form in that slot and compare its name and type. The tests that open a form first open
// a file, then queue a step with whenShown, then call ShowTheForm. The step has to be queued
// first, because the modal call returns only once the form closes, and the step itself closes it.
// Locals captured by reference carry results out, so `seen` proves that the step ran.
class FormDispatch : public DispatchedFormsTest {
 protected:
  // Builds a type 6 file with two analog inputs and returns its view. Callers assert the pointer
  // before using it, as nothing is checked here.
  std::shared_ptr<clsView> openFile() {
    cfgtest::ConfigFileBuilder b = cfgtest::flagshipFile(6);
    // The count has to match the points the loop writes: two of type 103, numbered from 1.
    b.configByte(cfgtest::flagshipCountIndex(103), 2);
    for (int p = 1; p <= 2; ++p) {
      // A value's position is its parameter number: 0 is the tag, 1 the units, and the rest up to
      // 42 are "0", giving 43 values in all.
      std::vector<QString> values{QStringLiteral("AI %1").arg(p), QStringLiteral("PSI")};
      while (values.size() < 43) values.push_back(QStringLiteral("0"));
      b.point(103, p, values);
    }
    // Kept in the fixture's member, not in a local, so the opened file lives on after this method
    // and fileValue can read it.
    file = cfgtest::openFileView(b.write(path(QStringLiteral("dispatch.960"))), true);
    return file.view;
  }
};

// One row of a lookup table: the device type and screen function that make up the key, and the
// name of the form expected for them.
struct SlotCase {
  qint16 kivType;
  qint16 screenFunction;
  const char* form;
};

TEST_F(FormDispatch, EachDeviceTypeGetsItsSeriesForm) {
  // The same screen function leads to different forms by device type: function 2 gives
  // frmAnalogOutput_960 on type 15 but frmAnalogOutput on types 4 and 18.
  for (const SlotCase& c : {SlotCase{6, 1, "frmAnalogInput_960"}, SlotCase{11, 1, "frmAnalogInput_960"},
                            SlotCase{15, 2, "frmAnalogOutput_960"}, SlotCase{2, 1, "frmAnalogInput"},
                            SlotCase{10, 1, "frmAnalogInput"}, SlotCase{4, 2, "frmAnalogOutput"},
                            SlotCase{18, 2, "frmAnalogOutput"}}) {
    // The lookup has two stages: slot() turns the pair into a slot number and form() gives the
    // form registered there.
    ScreenForm* f = window->screenForms().form(window->screenForms().slot(c.kivType, c.screenFunction));
    // Fatal because the next line dereferences f; a missing form therefore ends the test and the
    // rows after it are not tried.
    ASSERT_TRUE(f) << c.kivType << "/" << c.screenFunction;
    EXPECT_EQ(f->formName(), QString::fromLatin1(c.form)) << c.kivType << "/" << c.screenFunction;
    // openForm in the fixture casts to PointScreen as well, so a form of another kind would never
    // be found by whenShown.
    EXPECT_TRUE(dynamic_cast<PointScreen*>(f)) << c.form;
  }
}

TEST_F(FormDispatch, TheDispatcherOpensTheFormModallyOnTheActiveViewsPoint) {
  std::shared_ptr<clsView> view = openFile();
  ASSERT_TRUE(view);
  bool seen = false;
  // Queued on a zero timer, so it does not run here but once events are processed while the modal
  // form is up.
  whenShown(kSlotAnalogInput960, [&](PointForm& f) {
    seen = true;
    EXPECT_EQ(f.Name(), QStringLiteral("frmAnalogInput_960"));
    EXPECT_EQ(f.parentView(), view.get());
    // SetUp sets the required level of every screen to 0 and the user's level to 3, so writing is
    // allowed.
    EXPECT_FALSE(f.mReadOnly);
    EXPECT_EQ(f.formDef.PointNumber, 2);
    EXPECT_EQ(f.tagBox().Text(), QStringLiteral("AI 2"));
    f.TextBox(1).setText(QStringLiteral("BAR"));
    // OK on a changed form asks whether to save, so the answer must be waiting before the button
    // is pressed.
    messages->queueAnswer(ui::Answer::Yes);
    testui::press(f, kButtonOK);
  });
  // The arguments are the screen function and then the point number: analog input, point 2. The
  // device type comes from the open file, which is type 6, hence the _960 form.
  window->ShowTheForm(1, 2);
  EXPECT_TRUE(seen);
  EXPECT_FALSE(openForm(kSlotAnalogInput960));
  // Reads point type 103, point 2, parameter 1 through the view's configuration, so text that
  // stayed in the box would not pass. A result of 0 means the read succeeded.
  TLP_List rows{{103, 2, 1, {}}};
  ASSERT_EQ(view->Config()->GetParameterValues(rows), 0);
  EXPECT_EQ(rows[0].Value.trimmed(), QStringLiteral("BAR"));
}

TEST_F(FormDispatch, AUserWithoutWriteAccessGetsAReadOnlyForm) {
  std::shared_ptr<clsView> view = openFile();
  ASSERT_TRUE(view);
  // Row 1 is the write level and the user has level 3 from SetUp, so 3 is below 5 and writing is
  // refused. Row 0 stays at 0, so the form can still be opened.
  app::session().setScreenAccess(1, 1, 5);  // writing analog inputs needs level 5
  bool seen = false;
  whenShown(kSlotAnalogInput960, [&](PointForm& f) {
    seen = true;
    EXPECT_TRUE(f.mReadOnly);
    EXPECT_FALSE(f.TextBox(1).Enabled());
    // The point list stays usable in read-only mode, so the user can still move between points.
    EXPECT_TRUE(f.ComboBox(0).Enabled());
    testui::press(f, kButtonCancel);
  });
  window->ShowTheForm(1, 1);
  EXPECT_TRUE(seen);
}

TEST_F(FormDispatch, TheDiscretePulseAndFstScreenFunctionsGetTheirSeriesForms) {
  // Types 6, 11 and 15 take the _960 form wherever they appear in this table, and the other types
  // take the plain one. Functions 31 and 32 are checked on those three types only.
  const SlotCase cases[] = {
      {6, 7, "frmDiscreteInput_960"},  {11, 7, "frmDiscreteInput_960"}, {15, 7, "frmDiscreteInput_960"},
      {2, 7, "frmDiscreteInput"},      {8, 7, "frmDiscreteInput"},      {18, 7, "frmDiscreteInput"},
      {2, 8, "frmDiscreteOutput"},     {10, 8, "frmDiscreteOutput"},    {6, 9, "frmFSTParameter_960"},
      {15, 9, "frmFSTParameter_960"},  {3, 9, "frmFSTParameter"},       {10, 9, "frmFSTParameter"},
      {2, 19, "frmPulseInput"},        {8, 19, "frmPulseInput"},        {13, 19, "frmPulseInput"},
      {6, 19, "frmPulseInput_960"},    {11, 19, "frmPulseInput_960"},   {15, 19, "frmPulseInput_960"},
      {6, 31, "frmThermocouple_960"},  {11, 31, "frmThermocouple_960"}, {15, 31, "frmThermocouple_960"},
      {6, 32, "frmSystemAnalogInput_960"}, {11, 32, "frmSystemAnalogInput_960"},
      {15, 32, "frmSystemAnalogInput_960"},
  };
  for (const SlotCase& c : cases) {
    ScreenForm* f = window->screenForms().form(window->screenForms().slot(c.kivType, c.screenFunction));
    ASSERT_TRUE(f) << c.kivType << "/" << c.screenFunction;
    EXPECT_EQ(f->formName(), QString::fromLatin1(c.form)) << c.kivType << "/" << c.screenFunction;
    EXPECT_TRUE(dynamic_cast<PointScreen*>(f)) << c.form;
  }
}

// The soft point screen function opens the series' form, and the extended
// soft points of the Marlix 237 open the flagship form; the dispatcher opens
// the older form on a Marlix 237 file with the point's descriptions.
TEST_F(FormDispatch, TheSoftPointScreenFunctionsGetTheirSeriesForms) {
  // Type 10 is listed twice with different results, so the device type alone does not settle the
  // form: function 25 gives frmSoftPoint and 74 gives frmSoftPoint_960.
  const SlotCase cases[] = {
      {2, 25, "frmSoftPoint"},      {3, 25, "frmSoftPoint"},      {4, 25, "frmSoftPoint"},
      {8, 25, "frmSoftPoint"},      {10, 25, "frmSoftPoint"},     {6, 25, "frmSoftPoint_960"},
      {11, 25, "frmSoftPoint_960"}, {15, 25, "frmSoftPoint_960"}, {10, 74, "frmSoftPoint_960"},
  };
  for (const SlotCase& c : cases) {
    ScreenForm* f = window->screenForms().form(window->screenForms().slot(c.kivType, c.screenFunction));
    ASSERT_TRUE(f) << c.kivType << "/" << c.screenFunction;
    EXPECT_EQ(f->formName(), QString::fromLatin1(c.form)) << c.kivType << "/" << c.screenFunction;
    EXPECT_TRUE(dynamic_cast<PointScreen*>(f)) << c.form;
  }

  cfgtest::ConfigFileBuilder b = cfgtest::olderSeriesFile(10, QStringLiteral("W41001X    Ver 1.40"));
  // Matches the two points of type 17 written by the loop below.
  b.configByte(22, 2);
  for (int p = 1; p <= 2; ++p) {
    // Each point gets 23 values: the tag as parameter 0, then 22 zeros.
    std::vector<QString> values{QStringLiteral("SP %1").arg(p)};
    while (values.size() < 23) values.push_back(QStringLiteral("0"));
    b.point(17, p, values);
  }
  const QString written = b.write(path(QStringLiteral("soft.960")));
  {
    // The file must be written before a row can be inserted into it, and the block closes this
    // connection before the file is opened as a view.
    db::Connection cn(written);
    // Only point 2 gets descriptions, as one comma-separated text, so the form has to be opened on
    // point 2 to show them.
    cn.execute(QStringLiteral("INSERT INTO tSoftPointDescriptionFiles (PointID, FileName, Data) VALUES (2, 'd2.sfp', ?)"),
               {db::Value(QByteArray("Gas,Water"))});
  }
  file = cfgtest::openFileView(written, true);
  ASSERT_TRUE(file.view);
  bool seen = false;
  whenShown(kSlotSoftPoint, [&](PointForm& f) {
    seen = true;
    EXPECT_EQ(f.Name(), QStringLiteral("frmSoftPoint"));
    EXPECT_EQ(f.tagBox().Text().trimmed(), QStringLiteral("SP 2"));
    // "Gas,Water" is split at the comma, and this box shows the second part.
    EXPECT_EQ(f.TextBox(23).Text(), QStringLiteral("Water"));
    testui::press(f, kButtonCancel);
  });
  window->ShowTheForm(25, 2);
  EXPECT_TRUE(seen);
}

}  // namespace

namespace {

// Meter > Setup on the single-box series, the older controllers and their
// Measurement Canada variants, the mid series and the 237; the samplers and the MVS calibration values
// on the flagship series.
TEST_F(FormDispatch, TheMeterSetupSamplerAndMvsScreensGetTheirForms) {
  // Function 13 has three outcomes: types 1, 2, 3, 16 and 18 share one form, 4, 5 and 8 share
  // another, and 10 has its own.
  const SlotCase cases[] = {
      {1, 13, "frmMeterSetup_452"},         {2, 13, "frmMeterSetup_452"},        {3, 13, "frmMeterSetup_452"},
      {16, 13, "frmMeterSetup_452"},        {18, 13, "frmMeterSetup_452"},       {6, 36, "frmSamplerOdorizer_960"},
      {11, 36, "frmSamplerOdorizer_960"},   {15, 36, "frmSamplerOdorizer_960"},  {6, 15, "frmMVSCalibration_960"},
      {11, 15, "frmMVSCalibration_960"},    {15, 15, "frmMVSCalibration_960"},
      // The mid series and the 237.
      {4, 13, "frmMeterSetup_520"},         {5, 13, "frmMeterSetup_520"},        {8, 13, "frmMeterSetup_520"},
      {10, 13, "frmMeterSetup_230"},
  };
  for (const SlotCase& c : cases) {
    ScreenForm* f = window->screenForms().form(window->screenForms().slot(c.kivType, c.screenFunction));
    ASSERT_TRUE(f) << c.kivType << "/" << c.screenFunction;
    EXPECT_EQ(f->formName(), QString::fromLatin1(c.form)) << c.kivType << "/" << c.screenFunction;
    EXPECT_TRUE(dynamic_cast<PointScreen*>(f)) << c.form;
  }
}

}  // namespace

// SetUp registers the point forms; the settings forms are added here, after fill(), and before the
// first slot is looked up.
TEST_F(FormDispatch, TheFlagsAndIoSetupScreenFunctionsGetTheirForms) {
  // Flags (23) on every family but the flagship; Configure > I/O > Setup (62) on the 233 and the 237.
  registerSettingsForms(window->screenForms());
  // Type 6 has a Flags form of its own, frmKivFlags_960, while the seven other types tried with
  // function 23 share frmKivFlags_520. Function 62 gives types 8 and 10 a form each.
  for (const SlotCase& c : {SlotCase{2, 23, "frmKivFlags_520"}, SlotCase{3, 23, "frmKivFlags_520"},
                            SlotCase{4, 23, "frmKivFlags_520"}, SlotCase{8, 23, "frmKivFlags_520"},
                            SlotCase{10, 23, "frmKivFlags_520"}, SlotCase{12, 23, "frmKivFlags_520"},
                            SlotCase{18, 23, "frmKivFlags_520"}, SlotCase{6, 23, "frmKivFlags_960"},
                            SlotCase{8, 62, "frmIoSetup_233"}, SlotCase{10, 62, "frmIoSetup_230"}}) {
    ScreenForm* f = window->screenForms().form(window->screenForms().slot(c.kivType, c.screenFunction));
    ASSERT_TRUE(f) << c.kivType << "/" << c.screenFunction;
    EXPECT_EQ(f->formName(), QString::fromLatin1(c.form)) << c.kivType << "/" << c.screenFunction;
    // The settings forms are PointScreens too, so they can be opened and found in their slots like
    // the point forms.
    EXPECT_TRUE(dynamic_cast<PointScreen*>(f)) << c.form;
  }
}
