// A device display in run mode against the simulated flagship device: a
// parameter that no object binds, which an expression asks for, is read from
// the device once per evaluation; and the display reads that go wrong on the
// wire or bring back an image that cannot be a display are told and leave
// no copy kept for the device; two devices keep their own display of the
// same number; the auto scan's tick reads only while a display window is
// active; and the copy the user-program database keeps serves a reconnect
// and, damaged, gives way to a read.
#include <QLineEdit>
#include <algorithm>
#include <optional>
#include <QPushButton>
#include <QMdiArea>
#include <QMdiSubWindow>

#include "app/program_options.h"

#include "app/clock.h"
#include "app/program_session.h"
#include "common/page_sheet.h"
#include "common/program_window_fixture.h"
#include "common/settle.h"
#include "common/sim_session.h"
#include "device/cls_kiv.h"
#include "device/device_link_facts.h"
#include "device/kiv_user_program_db.h"
#include "display_window_fixture.h"
#include "app/settings.h"
#include "app/timer.h"
#include "device/device_opcodes.h"
#include "displays/display_property_grid.h"
#include "displays/frm_display_960.h"
#include "displays/frm_expression_builder.h"
#include "displays/user_display_file.h"
#include "displays/user_display_canvas.h"
#include "link/frame.h"
#include "shell/registry.h"
#include "sim_display_personas.h"
#include "sim_personas.h"
#include "sim_user_data.h"
#include "common/press.h"

namespace {

constexpr int kDeviceDisplayFunction = 68;
constexpr std::uint8_t kUserDataOpcode = 100;
constexpr std::uint8_t kDisplayReadKind = 6;

class DeviceDisplayRun : public shelltest::ShellFixture, public testsim::SimSession {
 protected:
  void SetUp() override {
    ShellFixture::SetUp();
    std::optional<kivsim::Persona> p = kivsim::namedPersona(QStringLiteral("960-user-displays"));
    ASSERT_TRUE(p);
    startPersona(*p, path(QStringLiteral("kiv.mdb")));
    const quint16 port = sim->listenTcp();
    ASSERT_NE(port, 0);
    startOnlineAt(port);
    app::session().setScreenAccess(0, kDeviceDisplayFunction, 0);
    app::session().setScreenAccess(1, kDeviceDisplayFunction, 0);
  }
  void TearDown() override {
    sim->setFaultChooser(nullptr);
    if (frmDisplay960* f = shown()) f->Unload();
    for (const auto& v : gViews().NewEnum()) shellServices().closeTreeWindow(v);
    shelltest::flushDeletes();
    ShellFixture::TearDown();
    endSession();
  }
  static frmDisplay960* shown() { return displaytest::shownDisplayWindow(); }
  bool openDeviceDisplay(int number) {
    return programRegistry().openUserDisplay(2, gViews().ActiveView(), number, 1);
  }
  qsizetype requestCount() const { return sim->requests().size(); }
  bool cached(int number) const {
    return gViews().ActiveView()->ConfigData()->as<CachedDisplays>()->IsCachedDisplay(static_cast<qint16>(number));
  }
};

// The display binds the first input's tag and units alone. An expression
// asking twice for the system's version text, which no object binds, makes
// one read; the next evaluation (an Update's) reads it again, as the value
// may have changed.
TEST_F(DeviceDisplayRun, AParameterNoObjectBindsIsReadOncePerEvaluation) {
  ASSERT_TRUE(openDeviceDisplay(1)) << messages->texts().join('|').toStdString();
  frmDisplay960* f = shown();
  ASSERT_NE(f, nullptr);
  const auto rows = [f] { return f->scriptFunctions().parameterData(); };
  ASSERT_NE(rows(), nullptr);
  ASSERT_NE(rows()->find(QStringLiteral("103.1.0")), nullptr) << "the tag is bound";
  QStringList bound;
  for (const ParameterDataCache::Row& r : rows()->rows()) bound << r.TLP;
  ASSERT_EQ(rows()->find(QStringLiteral("91.1.3")), nullptr) << bound.join(' ').toStdString();

  const struct {
    const char* expression;
    qsizetype reads;
  } cases[] = {
      {"TLP(91, 0, 3) & \"|\" & TLP(91, 0, 3)", 1},  // unbound, twice in one evaluation
      {"TLP(91, 0, 3)", 0},                         // still this evaluation: kept
  };
  for (const auto& c : cases) {
    const qsizetype before = requestCount();
    f->ScriptControl().Eval(QString::fromLatin1(c.expression));
    EXPECT_EQ(requestCount() - before, c.reads) << c.expression;
  }
  const QString version = f->ScriptControl().Eval(QStringLiteral("TLP(91, 0, 3)")).toString();
  EXPECT_TRUE(version.contains(QStringLiteral("Ver"))) << "the device's own text: " << version.toStdString();
  // An Update reads the bound values and evaluates again: the unbound
  // parameter is no longer among the rows, and is read anew when asked.
  testui::press(*f, 3);
  testwait::settle(200);
  EXPECT_EQ(rows()->find(QStringLiteral("91.1.3")), nullptr) << "the evaluation's own read is not kept";
  const qsizetype before = requestCount();
  EXPECT_EQ(f->ScriptControl().Eval(QStringLiteral("TLP(91, 0, 3)")).toString(), version);
  EXPECT_EQ(requestCount() - before, 1) << "read once more in the new evaluation";
}

// Each way a display read can fail: told, nothing kept, and the window
// opened for the read closed. Once the device answers again the display opens.
TEST_F(DeviceDisplayRun, AFailedDisplayReadIsToldAndKeepsNoCopy) {
  const QByteArray image = *userData->displayHead(0);
  ASSERT_GT(image.size(), 100);
  const struct {
    const char* name;
    bool noReplyOnSecondPiece;
    QByteArray served;  // the image the device holds (empty: its own)
    const char* told;
  } cases[] = {
      {"no reply mid-image", true, QByteArray(), "Display 1 could not be read from the device.\n\nThe device did not answer."},
      {"an image of one byte", false, QByteArray(1, '\x01'), "Display 1 could not be read from the device."},
      {"an image of garbage", false, QByteArray(400, '\xA5'),
       "The File is either corrupt, of the incorrect format, or the file is of a newer version."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    messages->clear();
    userData->setChunkSize(60);
    userData->setDisplayHead(0, c.served.isEmpty() ? image : c.served);
    int pieces = 0;
    if (c.noReplyOnSecondPiece)
      sim->setFaultChooser([&pieces](std::uint8_t opcode, const QByteArray& data) -> std::optional<kivsim::Fault> {
        if (opcode != kUserDataOpcode || data.isEmpty() || static_cast<std::uint8_t>(data[0]) != kDisplayReadKind)
          return std::nullopt;
        if (++pieces < 2) return std::nullopt;
        return kivsim::Fault{};
      });
    EXPECT_FALSE(openDeviceDisplay(1));
    // Told once; a read that failed says why after it.
    ASSERT_EQ(messages->texts().size(), 1) << messages->texts().join('|').toStdString();
    EXPECT_TRUE(messages->texts()[0].startsWith(QString::fromLatin1(c.told))) << messages->texts()[0].toStdString();
    shelltest::flushDeletes();
    EXPECT_EQ(shown(), nullptr) << "the window opened for the read closed";
    EXPECT_FALSE(cached(1));
    sim->setFaultChooser(nullptr);
    testwait::settle(200);
  }
  // The device's own image, in small pieces, opens.
  messages->clear();
  userData->setDisplayHead(0, image);
  ASSERT_TRUE(openDeviceDisplay(1)) << messages->texts().join('|').toStdString();
  EXPECT_NE(shown(), nullptr);
  EXPECT_TRUE(cached(1));
}

// Two devices whose display 1 differ, each in a view of its own: each view's
// display 1 is read from its own device and kept for that view alone; the
// first view's display opens again from its own copy, asking no device.
TEST_F(DeviceDisplayRun, TwoDevicesKeepTheirOwnDisplayOfTheSameNumber) {
  const std::shared_ptr<clsView> first = gViews().ActiveView();
  ASSERT_TRUE(openDeviceDisplay(1)) << messages->texts().join('|').toStdString();
  ASSERT_NE(shown(), nullptr);
  EXPECT_EQ(shown()->windowTitle(), displaytest::deviceDisplayCaption(QStringLiteral("Inputs"))) << shown()->windowTitle().toStdString();
  ASSERT_TRUE(shown()->Unload());
  shelltest::flushDeletes();

  // The second device holds another display in slot 1; the link now reaches it.
  std::optional<kivsim::Persona> p = kivsim::namedPersona(QStringLiteral("960-user-displays"));
  ASSERT_TRUE(p);
  p->displays[0].name = QStringLiteral("Input point");
  p->displays[0].image = kivsim::inputPointDisplayImage();
  testsim::OnlineSession other;
  other.startPersona(*p, path(QStringLiteral("kiv.mdb")));
  ASSERT_TRUE(other.attachIdentifiedView({}));
  const std::shared_ptr<clsView> second = other.view;
  ASSERT_NE(second, first);
  messages->clear();
  ASSERT_TRUE(programRegistry().openUserDisplay(2, second, 1, 1)) << messages->texts().join('|').toStdString();
  ASSERT_NE(shown(), nullptr);
  EXPECT_EQ(shown()->windowTitle(), displaytest::deviceDisplayCaption(QStringLiteral("Input point"))) << shown()->windowTitle().toStdString();
  EXPECT_FALSE(other.requestsOf(kUserDataOpcode).isEmpty()) << "the second device was read";
  EXPECT_TRUE(second->ConfigData()->as<CachedDisplays>()->IsCachedDisplay(1));
  ASSERT_TRUE(shown()->Unload());
  shelltest::flushDeletes();

  // The first view's display 1 comes from its own copy: no device is asked.
  other.sim->clearRequests();
  ASSERT_TRUE(programRegistry().openUserDisplay(2, first, 1, 1)) << messages->texts().join('|').toStdString();
  ASSERT_NE(shown(), nullptr);
  EXPECT_EQ(shown()->windowTitle(), displaytest::deviceDisplayCaption(QStringLiteral("Inputs"))) << shown()->windowTitle().toStdString();
  for (const QByteArray& r : other.requestsOf(kUserDataOpcode))
    EXPECT_NE(static_cast<std::uint8_t>(r[frame::kHeaderSize]), kDisplayReadKind) << "a display read for a kept display";
  ASSERT_TRUE(shown()->Unload());
  shelltest::flushDeletes();
  other.detachOnlineView();
}

// For a person to look at: VANTREL_RENDERS names the folder the device's
// display 1, read from the simulator and shown with its values, is drawn into.
TEST_F(DeviceDisplayRun, RendersADeviceDisplay) {
  if (testui::rendersFolder().isEmpty()) GTEST_SKIP() << "no renders asked for";
  ASSERT_TRUE(openDeviceDisplay(1)) << messages->texts().join('|').toStdString();
  frmDisplay960* f = shown();
  ASSERT_NE(f, nullptr);
  QWidget* frame = f->parentWidget() ? f->parentWidget() : f;
  if (QWidget* area = frame->parentWidget()) area->window()->resize(1000, 700);
  frame->resize(900, 600);
  app::doEvents();
  EXPECT_FALSE(testui::savePagesSideBySide({f->grab()}, QStringLiteral("display_device_run.png")).isEmpty());
}

// The auto scan ticks at the option's interval, rounded to whole
// milliseconds; a tick reads the display's values only while a display
// window is the main window's active child.
TEST_F(DeviceDisplayRun, AnAutoScanTickReadsOnlyWhileTheDisplayIsActive) {
  const float interval = app::options().autoUpdateInterval();
  app::options().setAutoUpdateInterval(1500.4f);
  ASSERT_TRUE(openDeviceDisplay(1)) << messages->texts().join('|').toStdString();
  frmDisplay960* f = shown();
  ASSERT_NE(f, nullptr);
  testui::press(*f, 12);
  EXPECT_EQ(f->DisplayMode(), 1);
  EXPECT_EQ(f->Timer1().interval(), 1500);
  const auto tickReads = [&] {
    sim->clearRequests();
    f->Timer1_Timer();
    testwait::settle(300);
    return sim->requests().size();
  };
  EXPECT_GT(tickReads(), 0) << "the display is the active window";
  // Another child window made active: the tick leaves the device alone.
  QMdiArea* area = window->mdiArea();
  QMdiSubWindow* other = area->addSubWindow(new QWidget);
  other->show();
  area->setActiveSubWindow(other);
  app::doEvents();
  EXPECT_EQ(tickReads(), 0) << "another window is active";
  area->removeSubWindow(other);
  delete other;
  if (auto* sub = qobject_cast<QMdiSubWindow*>(f->parentWidget())) area->setActiveSubWindow(sub);
  app::doEvents();
  EXPECT_GT(tickReads(), 0) << "the display is active again";
  testui::press(*f, 12);
  EXPECT_EQ(f->DisplayMode(), 0) << "the second click stops the scan";
  app::options().setAutoUpdateInterval(interval);
}


// Scripts that read parameters no object binds, on a live device: each such
// read is a request the line waits for, so one evaluation makes at most as
// many as the "DeviceReads" setting allows (lowered to 40 here), then ends
// with its error at the person's call, naming the setting; the device sees
// no more, and the next evaluation has its own reads.
struct DeviceReadScript {
  const char* what;
  const char* code;
  int line, column;  // where the error stands, as the person wrote it
  int reads;         // the parameter reads the device sees
};
void PrintTo(const DeviceReadScript& c, std::ostream* os) { *os << c.what; }

constexpr int kLoweredReads = 40;

const DeviceReadScript kDeviceReadScripts[] = {
    // 8 analog inputs (I/O points 12 to 19) of 43 parameters each: 344 distinct parameters.
    {"DistinctParametersInADoLoop",
     "Function F()\r\n  Do\r\n    i = i + 1\r\n    F = TLP(103, 12 + i \\ 43, i Mod 43)\r\n  Loop\r\nEnd Function", 4, 9,
     kLoweredReads},
    {"DistinctParametersUnderOnErrorResumeNext",
     "Function F()\r\n  On Error Resume Next\r\n  For i = 0 To 343\r\n    F = F & TLP(103, 12 + i \\ 43, i Mod 43)\r\n"
     "  Next\r\nEnd Function",
     4, 13, kLoweredReads},
    // One parameter read again and again is read once: the loop ends by its work.
    {"OneParameterEndlessly", "Function F()\r\n  Do\r\n    F = TLP(103, 12, 5)\r\n  Loop\r\nEnd Function", 0, 0, 1},
};

class DeviceReadBound : public DeviceDisplayRun, public ::testing::WithParamInterface<DeviceReadScript> {
 protected:
  void SetUp() override {
    DeviceDisplayRun::SetUp();
    app::session().setScreenAccess(0, kDisplayFileFunction, 0);
    app::session().setScreenAccess(1, kDisplayFileFunction, 0);
    app::saveSetting(kSection, kSetting, QString::number(kLoweredReads));
  }
  void TearDown() override {
    app::deleteSetting(kSection, kSetting);
    DeviceDisplayRun::TearDown();
  }
  // A display file of a caption and a label whose expression is `code`.
  QString displayFile(const QString& code) {
    UserDisplayDocument doc(displaytest::catalogue());
    doc.mDisplayName = QStringLiteral("Reader");
    displaytest::addObject(doc, QStringLiteral("Label"), {}, 300, 300, 2400, 285,
                           {{QStringLiteral("Caption"), QStringLiteral("Kept")}});
    displaytest::addObject(doc, QStringLiteral("Label"), {}, 300, 700, 2400, 285, {{QStringLiteral("Expression"), code}});
    DisplayDeviceFacts facts;
    facts.kivType = 6;
    const QString file = path(QStringLiteral("reader.dsp"));
    QFile out(file);
    EXPECT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(WriteDisplay2(doc, doc.mFormType, facts, QStringLiteral("3.30"), 0));
    return file;
  }
  // The parameter lists the device was asked to read since the last clear.
  qsizetype parameterReads() const {
    qsizetype n = 0;
    for (const QByteArray& r : sim->requests())
      if (r.size() > frame::kPosOpcode && static_cast<std::uint8_t>(r[frame::kPosOpcode]) == opcode::kReadList) ++n;
    return n;
  }
  // What a limit of reads reached tells, past its setting lowered.
  static void expectReadLimitTold(const QString& told, const DeviceReadScript& c) {
    EXPECT_TRUE(told.contains(QStringLiteral("VBScript Error Number: 1700"))) << told.toStdString();
    EXPECT_TRUE(told.contains(QStringLiteral("The script made 40 reads of the device, the most one evaluation may make, "
                                             "and was stopped at line %1, column %2")
                                  .arg(c.line)
                                  .arg(c.column)))
        << told.toStdString();
    EXPECT_TRUE(told.contains(QStringLiteral("It reached the limit of the setting \"DeviceReads\" of the \"Display Scripts\" "
                                             "settings, now 40, below its default of 1000: raise the setting")))
        << told.toStdString();
  }

  static constexpr int kDisplayFileFunction = 56;
  const QString kSection = QStringLiteral("Display Scripts");
  const QString kSetting = QStringLiteral("DeviceReads");
};

// File > Open: the display opens with its other objects and the error told
// once; an Update evaluates again, with reads of its own, and says it again.
TEST_P(DeviceReadBound, FileOpenEndsTheEvaluationAtItsReads) {
  const DeviceReadScript& c = GetParam();
  const QString file = displayFile(QString::fromLatin1(c.code));
  sim->clearRequests();
  ASSERT_TRUE(programRegistry().openUserDisplayFile(gViews().ActiveView(), file, 1))
      << messages->texts().join('|').toStdString();
  frmDisplay960* f = shown();
  ASSERT_NE(f, nullptr);
  ASSERT_EQ(messages->texts().size(), 1) << messages->texts().join('|').toStdString();
  EXPECT_EQ(parameterReads(), c.reads);
  if (c.line > 0) expectReadLimitTold(messages->texts().first(), c);
  else EXPECT_TRUE(messages->texts().first().contains(QStringLiteral("VBScript Error Number: 1700")));
  auto* kept = f->canvas().control(QStringLiteral("Label|1"));
  ASSERT_NE(kept, nullptr);
  EXPECT_TRUE(kept->isVisibleTo(f));

  messages->clear();
  sim->clearRequests();
  testui::press(*f, 3);
  testwait::settle(50);
  ASSERT_EQ(shown(), f);
  EXPECT_EQ(messages->texts().size(), 1) << messages->texts().join('|').toStdString();
  EXPECT_EQ(parameterReads(), c.reads) << "the Update's evaluation reads as many again";
}

INSTANTIATE_TEST_SUITE_P(DeviceDisplayRun, DeviceReadBound, ::testing::ValuesIn(kDeviceReadScripts),
                         [](const auto& info) { return std::string(info.param.what); });

// The Expression Builder's Evaluate of the same loop meets the same bound,
// and names the object, the display and the setting.
TEST_F(DeviceReadBound, TheExpressionBuildersEvaluateEndsAtItsReads) {
  const DeviceReadScript& c = kDeviceReadScripts[0];
  app::session().setAccessLevel(5);
  ASSERT_TRUE(programRegistry().openUserDisplayFile(gViews().ActiveView(), displayFile(QStringLiteral("1")), 1))
      << messages->texts().join('|').toStdString();
  frmDisplay960* f = shown();
  ASSERT_NE(f, nullptr);
  testui::press(*f, 11);
  ASSERT_EQ(f->DisplayMode(), 2);
  displaytest::clickAt(f->canvas().control(QStringLiteral("Label|2")), Qt::LeftButton, 30, 30);
  DisplayPropertyGrid& grid = f->propertyGrid();
  int row = 0;
  for (int r = 1; r < grid.MSHFlexGrid().Rows(); ++r)
    if (grid.MSHFlexGrid().TextMatrix(r, 0) == QLatin1String("Expression")) row = r;
  ASSERT_GT(row, 0);
  grid.MSHFlexGrid().setRow(row);
  QStringList told;
  qsizetype reads = -1;
  bool ran = false;
  app::singleShot(100, [&] {
    frmExpressionBuilder* b = grid.expressionBuilder();
    if (!b || !b->isVisible()) return;
    ran = true;
    b->txtExpression().setText(QString::fromLatin1(c.code));
    messages->clear();
    sim->clearRequests();
    for (QPushButton* button : b->findChildren<QPushButton*>())
      if (button->text() == QLatin1String("&Evaluate")) button->click();
    told = messages->texts();
    reads = parameterReads();
    for (QPushButton* button : b->findChildren<QPushButton*>())
      if (button->text() == QLatin1String("Cancel") || button->text() == QLatin1String("&Cancel")) button->click();
  });
  grid.cmdCommon().pushButton()->click();
  ASSERT_TRUE(ran);
  ASSERT_EQ(told.size(), 1) << told.join('|').toStdString();
  expectReadLimitTold(told.first(), c);
  EXPECT_TRUE(told.first().contains(QStringLiteral("Label(2) Expression property."))) << told.first().toStdString();
  EXPECT_TRUE(told.first().contains(QStringLiteral(" of display \"Reader\" (reader.dsp)."))) << told.first().toStdString();
  EXPECT_EQ(reads, kLoweredReads);
}

// A line that goes silent ends the evaluation at the first read it leaves
// unanswered (after that read's own tries), instead of waiting out every read
// the loop has left; the error says which read and what to check.
TEST_F(DeviceReadBound, ASilentLineEndsTheEvaluationAtItsFirstUnansweredRead) {
  const DeviceReadScript& c = kDeviceReadScripts[1];  // under On Error Resume Next, which does not pass over it
  const QString file = displayFile(QString::fromLatin1(c.code));
  sim->setFaultChooser([](std::uint8_t op, const QByteArray&) -> std::optional<kivsim::Fault> {
    if (op == opcode::kReadList) return kivsim::Fault{kivsim::FaultKind::NoReply};
    return std::nullopt;
  });
  sim->clearRequests();
  programRegistry().openUserDisplayFile(gViews().ActiveView(), file, 1);
  const QStringList told = messages->texts();
  const auto said = std::find_if(told.begin(), told.end(), [](const QString& t) {
    return t.contains(QStringLiteral("The device did not answer the read of TLP 103,")) && t.contains(QStringLiteral("and the script was stopped"));
  });
  ASSERT_NE(said, told.end()) << told.join('|').toStdString();
  EXPECT_TRUE(said->contains(QStringLiteral("at line 4, column 13"))) << said->toStdString();
  EXPECT_TRUE(said->contains(QStringLiteral("Check the connection to the device, then try again."))) << said->toStdString();
  // One read and its retries, not one for each of the 344 parameters.
  EXPECT_GE(parameterReads(), 1);
  EXPECT_LE(parameterReads(), 5);
}

}  // namespace

namespace {

// A Kiv960L whose liquid application (program slot 0) owns its display 1:
// the display's copy is kept in the user-program database for that program.
class ProgramDisplayRun : public shelltest::ShellFixture, public testsim::SimSession {
 protected:
  void SetUp() override {
    ShellFixture::SetUp();
    std::optional<kivsim::Persona> p = kivsim::namedPersona(QStringLiteral("960l-liquid"));
    ASSERT_TRUE(p);
    kivsim::Persona::UserDisplay inputs;
    inputs.type = 0;
    inputs.name = QStringLiteral("Inputs");
    inputs.image = kivsim::inputsDisplayImage();
    p->displays[0] = inputs;
    startPersona(*p, path(QStringLiteral("kiv.mdb")));
    const quint16 port = sim->listenTcp();
    ASSERT_NE(port, 0);
    startOnlineAt(port);
    app::session().setScreenAccess(0, kDeviceDisplayFunction, 0);
    app::session().setScreenAccess(1, kDeviceDisplayFunction, 0);
  }
  void TearDown() override {
    if (frmDisplay960* f = displaytest::shownDisplayWindow()) f->Unload();
    for (const auto& v : gViews().NewEnum()) shellServices().closeTreeWindow(v);
    shelltest::flushDeletes();
    ShellFixture::TearDown();
    endSession();
  }
};

// After a reconnect the display comes from the database copy with no
// display read; a copy that does not open is forgotten, the display read
// from the device again and its copy put back whole.
TEST_F(ProgramDisplayRun, AReconnectShowsTheDatabaseCopyAndReadsADamagedOneAgain) {
  const std::shared_ptr<clsView> view = gViews().ActiveView();
  auto* kiv = dynamic_cast<clsKiv*>(view->Config());
  ASSERT_TRUE(kiv);
  const auto displayReads = [&] {
    int reads = 0;
    for (const QByteArray& r : requestsOf(kUserDataOpcode))
      if (static_cast<std::uint8_t>(r[frame::kHeaderSize]) == kDisplayReadKind) ++reads;
    return reads;
  };
  // Opens display 1 after a reconnect; the display reads it took (-1: not
  // shown). The probe of a damaged copy says the file is corrupt.
  const auto openAfterReconnect = [&](const QStringList& told) -> int {
    if (!kiv->Reconnect(*view)) return -1;
    messages->clear();
    sim->clearRequests();
    frmDisplay960* f = nullptr;
    if (!programRegistry().openUserDisplay(2, view, 1, 1) || !(f = displaytest::shownDisplayWindow())) return -1;
    EXPECT_EQ(f->windowTitle(), displaytest::deviceDisplayCaption(QStringLiteral("Inputs"))) << f->windowTitle().toStdString();
    EXPECT_EQ(messages->texts(), told);
    const int reads = displayReads();
    EXPECT_TRUE(f->Unload());
    shelltest::flushDeletes();
    return reads;
  };
  sim->clearRequests();
  ASSERT_TRUE(programRegistry().openUserDisplay(2, view, 1, 1)) << messages->texts().join('|').toStdString();
  EXPECT_GT(displayReads(), 0);
  ASSERT_TRUE(displaytest::shownDisplayWindow()->Unload());
  shelltest::flushDeletes();
  QByteArray copy;
  ASSERT_TRUE(UserProgramDbSupport::UserProgramDbDisplayGet(*view, 1, copy)) << "the display read was kept";
  EXPECT_EQ(copy, *userData->displayHead(0));

  EXPECT_EQ(openAfterReconnect({}), 0) << "shown from the database copy";
  ASSERT_TRUE(UserProgramDbSupport::UserProgramDbDisplayDelete(*view, 1));
  ASSERT_TRUE(UserProgramDbSupport::UserProgramDbDisplayPut(*view, 1, QByteArray(300, '\x5A')));
  EXPECT_GT(openAfterReconnect({QStringLiteral(
                "The File is either corrupt, of the incorrect format, or the file is of a newer version.")}),
            0)
      << "the damaged copy gave way to a read";
  ASSERT_TRUE(UserProgramDbSupport::UserProgramDbDisplayGet(*view, 1, copy));
  EXPECT_EQ(copy, *userData->displayHead(0)) << "the copy read again replaced the damaged one";
}

}  // namespace

namespace {

// Each family whose user programs own displays, identified from its persona:
// display 1 belongs to the program in slot 0, so the display read from the
// device is kept in the user-program database for that program, and after a
// reconnect the display opens from that copy without a display read.
class ProgramDisplayFamilies : public shelltest::ShellFixture,
                               public testsim::SimSession,
                               public ::testing::WithParamInterface<const char*> {
 protected:
  void SetUp() override {
    ShellFixture::SetUp();
    std::optional<kivsim::Persona> p = kivsim::namedPersona(QString::fromLatin1(GetParam()));
    ASSERT_TRUE(p);
    startPersona(*p, path(QStringLiteral("kiv.mdb")));
    const quint16 port = sim->listenTcp();
    ASSERT_NE(port, 0);
    startOnlineAt(port);
    app::session().setScreenAccess(0, kDeviceDisplayFunction, 0);
    app::session().setScreenAccess(1, kDeviceDisplayFunction, 0);
  }
  void TearDown() override {
    if (frmDisplay960* f = displaytest::shownDisplayWindow()) f->Unload();
    for (const auto& v : gViews().NewEnum()) shellServices().closeTreeWindow(v);
    shelltest::flushDeletes();
    ShellFixture::TearDown();
    endSession();
  }
  int displayReads() {
    int reads = 0;
    for (const QByteArray& r : requestsOf(kUserDataOpcode))
      if (static_cast<std::uint8_t>(r[frame::kHeaderSize]) == kDisplayReadKind) ++reads;
    return reads;
  }
};

TEST_P(ProgramDisplayFamilies, TheProgramsDisplayIsKeptInTheUserProgramDatabase) {
  const std::shared_ptr<clsView> view = gViews().ActiveView();
  ASSERT_TRUE(view);
  auto* kiv = dynamic_cast<clsKiv*>(view->Config());
  ASSERT_TRUE(kiv);
  // The program's display node in the tree, double-clicked as a person does.
  auto openFromTree = [] {
    if (!displaytest::doubleClickNode(QStringLiteral("UserDisplay1"))) return false;
    return app::waitUntil([] { return displaytest::shownDisplayWindow() != nullptr; }, 5000);
  };
  sim->clearRequests();
  ASSERT_TRUE(openFromTree()) << messages->texts().join('|').toStdString();
  frmDisplay960* f = displaytest::shownDisplayWindow();
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f->windowTitle(), displaytest::deviceDisplayCaption(QStringLiteral("Pump Status")))
      << f->windowTitle().toStdString();
  EXPECT_TRUE(messages->texts().isEmpty()) << messages->texts().join('|').toStdString();
  EXPECT_GT(displayReads(), 0);
  // The program's own point, read through the definition the device gave.
  auto* tag = qobject_cast<QLineEdit*>(f->canvas().control(QStringLiteral("TextBox|1")));
  ASSERT_NE(tag, nullptr);
  EXPECT_EQ(tag->text().trimmed(), QStringLiteral("Pump 1"));
  ASSERT_TRUE(f->Unload());
  shelltest::flushDeletes();
  QByteArray copy;
  ASSERT_TRUE(UserProgramDbSupport::UserProgramDbDisplayGet(*view, 1, copy)) << "the program's display was kept";
  EXPECT_EQ(copy, *userData->displayHead(0));

  ASSERT_TRUE(kiv->Reconnect(*view));
  sim->clearRequests();
  messages->clear();
  ASSERT_TRUE(openFromTree()) << messages->texts().join('|').toStdString();
  ASSERT_NE(displaytest::shownDisplayWindow(), nullptr);
  EXPECT_EQ(displayReads(), 0) << "shown from the database copy";
  EXPECT_TRUE(messages->texts().isEmpty()) << messages->texts().join('|').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Families, ProgramDisplayFamilies,
                         ::testing::Values("960-program-displays", "pv4400-program-displays", "960l-program-displays",
                                           "237-program-displays"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                           QString name = QString::fromLatin1(info.param);
                           name.remove(QLatin1Char('-'));
                           return name.toStdString();
                         });

}  // namespace
