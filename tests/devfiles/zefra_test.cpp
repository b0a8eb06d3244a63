// The programming-suite resource status against simulated devices on each
// side of their gates: the resources, kernel status and task frames by
// device type and version, the status texts, the clear of the resources
// with its question, a read-only user, and the restart of a 237 after a
// mode change, on a device and not on a flagship device.
#include "forms/forms_fixture.h"

#include "common/layout_check.h"
#include "common/press.h"
#include "devfiles/frm_zefra.h"
#include "devfiles/zefra_status.h"

#include <QAbstractButton>

namespace formstest {
namespace {

TEST(ZefraStatus, CodesAndTheirTexts) {
  struct Case {
    int code;
    const char* resource;
    const char* kernel;
  };
  for (const Case& c : {Case{0, "No Resource Available", "Not Loaded, Not Running"},
                        {1, "Stored Resource Available", "Loaded, Not Enabled"},
                        {2, "Ready to Run", "Undefined"},
                        {3, "Run in Real Time", "Undefined"},
                        {4, "Run in Cycle by Cycle", "Loaded, Running Normal"},
                        {5, "Run with Breakpoint Encountered", "Undefined"},
                        {6, "Undefined", "Undefined"},
                        {-1, "Fatal Error", "Undefined"},
                        {255, "Undefined", "Undefined"}}) {
    EXPECT_EQ(zefra::resourceStatusText(c.code), QString::fromLatin1(c.resource)) << c.code;
    EXPECT_EQ(zefra::kernelStatusText(c.code), QString::fromLatin1(c.kernel)) << c.code;
  }
}

struct GateCase {
  const char* persona;
  const char* firmware;
  int resources;
  bool kernelStatus;
  const char* kernelText = "";
};

class ZefraForm : public FormsTest {
 protected:
  static void clickOption(PointForm& f, int index) {
    f.SSTab().setTab(0);
    auto* button = qobject_cast<QAbstractButton*>(f.OptionButton(index).widget());
    ASSERT_TRUE(button && button->isVisibleTo(&f) && button->isEnabled()) << index;
    button->click();
  }
  static void pressClear(frmZefra& f) {
    f.SSTab().setTab(0);
    testui::press(f, 0, QStringLiteral("cmdClearResources"));
  }
  int restartsWritten() const {
    int n = 0;
    for (const WrittenRow& r : writtenParameterRows())
      if (r.pointType == 13 && r.parameter == 16) ++n;
    return n;
  }
};

class ZefraGates : public ZefraForm, public ::testing::WithParamInterface<GateCase> {};

TEST_P(ZefraGates, ResourcesKernelStatusAndTasksFollowTheDevice) {
  const GateCase& c = GetParam();
  connectPersona(QString::fromLatin1(c.persona), QString::fromLatin1(c.firmware));
  auto* f = open<frmZefra>();
  ASSERT_TRUE(f) << messages->texts().join(QLatin1Char('|')).toStdString();
  EXPECT_EQ(f->resourceCount(), c.resources);
  EXPECT_EQ(f->SSTab().TabVisible(frmZefra::kAdvancedPage), c.resources > 0);
  EXPECT_EQ(f->TextBox(20).Visible(), c.kernelStatus);
  for (int frame : {1, 2, 3}) EXPECT_EQ(f->Frame(frame).Visible(), !c.kernelStatus) << frame;
  EXPECT_EQ(f->Frame(6).Visible(), !c.kernelStatus) << "resources 3 and 4 are the flagship series'";
  if (c.resources > 0 && !c.kernelStatus) {
    EXPECT_EQ(f->TextBox(0).Text().trimmed(), QStringLiteral("Pump Ctl"));
    EXPECT_EQ(f->TextBox(4).Text(), QStringLiteral("Run in Real Time"));
    EXPECT_EQ(f->TextBox(9).Text(), QStringLiteral("Fatal Error"));
  }
  // The 237's kernel status is the one its device reports.
  if (c.kernelStatus) {
    EXPECT_EQ(f->TextBox(20).Text(), QString::fromLatin1(c.kernelText));
  }
  // The form fits a 1000 x 700 screen, whatever it shows.
  EXPECT_LE(f->sizeHint().width(), 1000);
  EXPECT_LE(f->sizeHint().height(), 700);
  if (c.resources == 4) {
    // The units stand right against their boxes.
    f->SSTab().setTab(frmZefra::kAdvancedPage);
    app::doEvents();
    QWidget* box = f->TextBox(2).widget();
    QWidget* unit = f->Label(12).widget();
    EXPECT_LE(unit->mapTo(f, QPoint(0, 0)).x() - box->mapTo(f, QPoint(box->width(), 0)).x(), 16);
  }
  // Every page it offers is laid out whole.
  QList<QPixmap> pages;
  for (int tab = 0; tab < f->SSTab().Tabs(); ++tab) {
    if (!f->SSTab().TabVisible(tab)) continue;
    f->SSTab().setTab(tab);
    app::doEvents();
    pages << testui::checkedGrab(*f);
  }
  if (!testui::rendersFolder().isEmpty()) {
    EXPECT_FALSE(
        testui::savePagesSideBySide(pages, QStringLiteral("zefra_%1.png").arg(QString::fromLatin1(c.persona))).isEmpty());
  }
}

INSTANTIATE_TEST_SUITE_P(Devices, ZefraGates,
                         ::testing::Values(GateCase{"zefra-960-2.05", "", 0, false},
                                           GateCase{"zefra-960-2.10", "", 4, false},
                                           GateCase{"zefra-pv4400-1.90", "", 0, false},
                                           GateCase{"zefra-pv4400-2.00", "", 4, false},
                                           GateCase{"zefra-960l", "", 4, false},
                                           GateCase{"237-download", "1.09", 0, false},
                                           GateCase{"237-download", "1.10", 2, true, "Not Loaded, Not Running"},
                                           GateCase{"zefra-237", "", 2, true, "Loaded, Running Normal"}),
                         [](const ::testing::TestParamInfo<GateCase>& info) {
                           std::string n = std::string(info.param.persona) + "_" + info.param.firmware;
                           for (char& ch : n)
                             if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                           return n;
                         });

TEST_F(ZefraForm, ClearAsksFirstAndAlwaysClearsPointOne) {
  connectPersona(QStringLiteral("zefra-960-2.10"), QString());
  auto* f = open<frmZefra>(2);
  ASSERT_TRUE(f) << messages->texts().join(QLatin1Char('|')).toStdString();
  messages->queueAnswer(ui::Answer::No);
  pressClear(*f);
  EXPECT_EQ(messages->texts(), QStringList{"Clear all Zefra resources?"});
  EXPECT_FALSE(wroteSomething());
  messages->clear();
  messages->queueAnswer(ui::Answer::Yes);
  pressClear(*f);
  const QList<WrittenRow> rows = writtenParameterRows();
  ASSERT_EQ(rows.size(), 1);
  EXPECT_EQ(rows.at(0).pointType, 122);
  EXPECT_EQ(rows.at(0).point, 1);
  EXPECT_EQ(rows.at(0).parameter, 7);
  EXPECT_EQ(rows.at(0).bytes, QByteArray(1, 1));
  EXPECT_EQ(messages->texts(), (QStringList{"Clear all Zefra resources?", "Zefra resources cleared."}));
  // The device carried the clear out: its command reads 0 again and its resources are gone.
  EXPECT_EQ(value(122, 1, 7), QByteArray(1, 0));
  testui::press(*f, kButtonUpdate);
  for (int box : {0, 5, 10, 15}) EXPECT_TRUE(f->TextBox(box).Text().trimmed().isEmpty()) << box;
  for (int box : {4, 9, 14, 19}) EXPECT_EQ(f->TextBox(box).Text(), QStringLiteral("No Resource Available")) << box;
}

// A clear the device refuses says so, and nothing reads as cleared.
TEST_F(ZefraForm, AClearTheDeviceRefusesSaysItFailed) {
  connectPersona(QStringLiteral("zefra-960-2.10"), QString());
  auto* f = open<frmZefra>();
  ASSERT_TRUE(f);
  device->setConfigurationLocked(true);
  messages->queueAnswer(ui::Answer::Yes);
  pressClear(*f);
  EXPECT_EQ(messages->texts(), (QStringList{"Clear all Zefra resources?", "Clear Zefra resources FAILED."}));
  device->setConfigurationLocked(false);
  testui::press(*f, kButtonUpdate);
  EXPECT_EQ(f->TextBox(0).Text().trimmed(), QStringLiteral("Pump Ctl"));
  EXPECT_EQ(f->TextBox(4).Text(), QStringLiteral("Run in Real Time"));
}

// In a large window the spare room goes below the page's rows: the Mode
// frame keeps the height its buttons need.
TEST_F(ZefraForm, TheModeFrameKeepsItsHeightInALargeWindow) {
  connectPersona(QStringLiteral("zefra-960-2.10"), QString());
  auto* f = open<frmZefra>();
  ASSERT_TRUE(f);
  f->SSTab().setTab(0);
  f->resize(1500, 900);
  app::doEvents();
  QWidget* mode = f->Frame(0).widget();
  ASSERT_TRUE(mode->isVisible());
  EXPECT_LE(mode->height(), mode->sizeHint().height() + 8);
}

TEST_F(ZefraForm, AReadOnlyUserCannotClearNorSave) {
  connectPersona(QStringLiteral("zefra-960l"), QString());
  auto* f = open<frmZefra>(1, true);
  ASSERT_TRUE(f);
  EXPECT_FALSE(f->clearButton().Enabled());
  EXPECT_FALSE(f->OptionButton(1).Enabled());
  testui::press(*f, kButtonOK);
  EXPECT_FALSE(wroteSomething());
}

// A mode saved on a flagship device restarts nothing; OK after a mode
// change asks, saves on Yes and closes either way.
TEST_F(ZefraForm, AModeChangeOnAFlagshipDeviceRestartsNothing) {
  connectPersona(QStringLiteral("zefra-960-2.10"), QString());
  auto* f = open<frmZefra>();
  ASSERT_TRUE(f);
  clickOption(*f, 1);
  testui::press(*f, kButtonApply);
  EXPECT_EQ(restartsWritten(), 0);
  EXPECT_EQ(value(122, 1, 0), QByteArray(1, 0));
  EXPECT_TRUE(f->OptionButton(1).Value());
  EXPECT_FALSE(f->cmdButton(kButtonApply).Enabled()) << messages->texts().join(QLatin1Char('|')).toStdString();
}

// A mode saved on an online 237 restarts it once and shows the values read after.
TEST_F(ZefraForm, AModeChangeRestartsAn237Once) {
  connectPersona(QStringLiteral("237-download"), QStringLiteral("1.10"));
  auto* f = open<frmZefra>();
  ASSERT_TRUE(f);
  const int other = f->OptionButton(0).Value() ? 1 : 0;
  clickOption(*f, other);
  testui::press(*f, kButtonApply);
  EXPECT_EQ(restartsWritten(), 1) << messages->texts().join(QLatin1Char('|')).toStdString();
  EXPECT_TRUE(f->OptionButton(other).Value());
  EXPECT_FALSE(f->cmdButton(kButtonApply).Enabled()) << messages->texts().join(QLatin1Char('|')).toStdString();
}

TEST_F(ZefraForm, OkAfterAModeChangeAsksAndSavesOnlyOnYes) {
  for (const ui::Answer answer : {ui::Answer::No, ui::Answer::Yes}) {
    connectPersona(QStringLiteral("zefra-960l"), QString());
    auto* f = open<frmZefra>();
    ASSERT_TRUE(f);
    ui::FormRef<frmZefra> ref(f);
    clickOption(*f, 1);
    messages->queueAnswer(answer);
    testui::press(*f, kButtonOK);
    EXPECT_FALSE(ref) << "OK closes the form either way: " << messages->texts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(wroteSomething(), answer == ui::Answer::Yes);
    EXPECT_EQ(restartsWritten(), 0);
  }
}

}  // namespace
}  // namespace formstest
