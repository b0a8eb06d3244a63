// The RTU network window's commands and fields as a person reaches them:
// the Module/Network tab's field rules and Apply on a simulated access
// point, the key boxes' move from word to word, the one dispatch of the
// buttons, and the Commission tab's selection (a table over the pure
// selection) and drags between the two lists.
#include "rtunet/frm_rtu_network.h"

#include "common/network_window.h"
#include "common/network_window_fixture.h"
#include "common/page_sheet.h"
#include "common/press.h"
#include "common/program_window_fixture.h"
#include "common/settle.h"
#include "common/sim_session.h"
#include "common/user_input.h"

#include "app/clock.h"
#include "app/program_session.h"
#include "dictionary/config_data_store.h"
#include "dictionary/databases.h"
#include "formkit/control_arrays.h"
#include "link/frame.h"
#include "rtunet/rtu_net_commission_grids.h"
#include "rtunet/rtu_net_config_file.h"
#include "rtunet/rtu_network_state.h"
#include "shell/shell_services.h"
#include "sim_bytes.h"
#include "sim_personas.h"
#include "sim_refusals.h"
#include "sim_rtunet_commission.h"
#include "sim_rtunet_discovery.h"
#include "ui/grid.h"
#include "ui/list_controls.h"
#include "ui/tab_strip.h"
#include "views/views.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QTableWidget>

namespace shelltest {
namespace {

using rtunet::DeviceList;
using rtunet::GridSelection;

// --- the selection, alone ------------------------------------------------------------------------

// One press: its list, row, keys (1 Shift, 2 Ctrl) and whether its release follows at once.
struct Press {
  DeviceList list;
  int row;
  int shift;
};
struct SelectionCase {
  const char* name;
  std::vector<Press> presses;
  bool offline;
  std::vector<int> rows;  // in the order they were added: the last is the anchor
};

constexpr DeviceList C = DeviceList::Commissioned;
constexpr DeviceList U = DeviceList::Discovered;

// Commissioned rows 2 to 6 hold devices, 7 on are empty; discovered rows 1 to 4
// are devices, row 3 without a tag, 5 on are none.
GridSelection::RowFacts factsOf(DeviceList list) {
  GridSelection::RowFacts f;
  if (list == C) {
    f.device = [](int) { return true; };
    f.tagged = [](int r) { return r >= 1 && r <= 6; };
  } else {
    f.device = [](int r) { return r >= 1 && r <= 4; };
    f.tagged = [](int r) { return r >= 1 && r <= 4 && r != 3; };
  }
  return f;
}

class RtuGridSelection : public ::testing::TestWithParam<SelectionCase> {};

TEST_P(RtuGridSelection, FollowsThePresses) {
  const SelectionCase& c = GetParam();
  GridSelection s;
  for (const Press& p : c.presses) {
    // A release without a drag keeps only the row pressed.
    if (s.press(p.list, p.row, p.shift, c.offline, factsOf(p.list))) s.reselect(p.row);
  }
  EXPECT_EQ(s.rows(), c.rows);
}

INSTANTIATE_TEST_SUITE_P(
    Presses, RtuGridSelection,
    ::testing::Values(
        SelectionCase{"PlainClick", {{C, 3, 0}}, false, {3}},
        SelectionCase{"RowOneClears", {{C, 3, 0}, {C, 1, 0}}, false, {}},
        SelectionCase{"HeadingClears", {{C, 3, 0}, {C, 0, 0}}, false, {}},
        SelectionCase{"EmptyRowKeeps", {{C, 3, 0}, {C, 9, 0}}, false, {3}},
        SelectionCase{"CtrlAddsAndTakesAway", {{C, 3, 0}, {C, 5, 2}, {C, 3, 2}}, false, {5}},
        SelectionCase{"CtrlOnEmptyRowAddsNothing", {{C, 3, 0}, {C, 8, 2}}, false, {3}},
        SelectionCase{"ShiftRangeKeepsTheAnchorLast", {{C, 3, 0}, {C, 6, 1}}, false, {6, 5, 4, 3}},
        SelectionCase{"ShiftAgainFromTheSameAnchor", {{C, 3, 0}, {C, 6, 1}, {C, 2, 1}}, false, {2, 3}},
        SelectionCase{"ShiftSkipsEmptyRows", {{C, 5, 0}, {C, 9, 1}}, false, {6, 5}},
        SelectionCase{"PressInASelectionThenRelease", {{C, 3, 0}, {C, 5, 2}, {C, 3, 0}}, false, {3}},
        SelectionCase{"OtherListStartsAgain", {{C, 3, 0}, {U, 2, 0}}, false, {2}},
        SelectionCase{"DiscoveredRowOne", {{U, 1, 0}}, false, {1}},
        SelectionCase{"DiscoveredHeadingClears", {{U, 1, 0}, {U, 0, 0}}, false, {}},
        SelectionCase{"DiscoveredNoDeviceIgnored", {{U, 1, 0}, {U, 6, 0}}, false, {1}},
        SelectionCase{"DiscoveredUntaggedOnline", {{U, 3, 0}}, false, {3}},
        SelectionCase{"DiscoveredUntaggedOfflineClears", {{U, 1, 0}, {U, 3, 0}}, true, {}},
        SelectionCase{"DiscoveredShiftRange", {{U, 4, 0}, {U, 1, 1}}, false, {1, 2, 3, 4}}),
    [](const auto& info) { return std::string(info.param.name); });

// The drop target never is the access point's row nor beyond the last; the
// list scrolls one row when the target reaches its first or last visible row.
TEST(RtuGridDrag, TargetRowAndScroll) {
  struct Target {
    int mouseRow, rows, want;
  };
  for (const Target& t : {Target{0, 26, 2}, Target{1, 26, 2}, Target{7, 26, 7}, Target{26, 26, 25}, Target{40, 26, 25}}) {
    EXPECT_EQ(rtunet::dropTargetRow(t.mouseRow, t.rows), t.want) << t.mouseRow;
  }
  struct Scroll {
    int top, row, visible, rows, want;
  };
  for (const Scroll& s : {Scroll{1, 5, 10, 26, 1}, Scroll{1, 10, 10, 26, 2}, Scroll{4, 4, 10, 26, 3},
                          Scroll{1, 2, 10, 26, 1}, Scroll{16, 25, 10, 26, 17}}) {
    EXPECT_EQ(rtunet::dragScrollTop(s.top, s.row, s.visible, s.rows), s.want) << s.top << " " << s.row;
  }
}

// --- the window on the simulator -----------------------------------------------------------------

class RtuFields : public NetworkWindowFixture {
 protected:
  // The access point `persona` (its own firmware unless given), the network
  // word's key size bits set to `keySize` when it is 0 to 3.
  void connect(const char* persona, const char* firmware = "", int keySize = -1, int discovery = 0) {
    std::optional<kivsim::Persona> p = kivsim::namedPersona(QString::fromLatin1(persona));
    ASSERT_TRUE(p) << persona;
    if (*firmware) p = kivsim::withFirmware(*p, QString::fromLatin1(firmware));
    p->rtunetDiscovery = discovery;
    simulate(*p, QString::fromLatin1(persona));
    module = networkModulePoint();
    ASSERT_GE(module, 0);
    if (keySize >= 0) setKeySize(module, keySize);
    goOnline();
  }

  frmRtuNetwork* openNetwork(int tab = frmRtuNetwork::kModuleTab) { return openNetworkOn(tab); }

  // Types `text` into box `box` in place of what it holds, then moves the focus on to box `next`.
  static void typeInto(frmRtuNetwork& f, int box, const QString& text, int next) {
    QLineEdit* edit = f.TextBox(box).lineEdit();
    edit->setFocus();
    testwait::settle(5);
    edit->selectAll();
    userinput::press(edit, Qt::Key_Delete);
    userinput::type(edit, text);
    if (next >= 0) {
      f.TextBox(next).lineEdit()->setFocus();
      testwait::settle(5);
    }
  }

  // Pastes `text` from the clipboard in place of what box `box` holds, then moves the focus on to box `next`.
  // With `menu`, through the Paste of the box's own context menu rather than Ctrl+V.
  static void pasteInto(frmRtuNetwork& f, int box, const QString& text, int next, bool menu = false) {
    QLineEdit* edit = f.TextBox(box).lineEdit();
    edit->setFocus();
    testwait::settle(5);
    edit->selectAll();
    QApplication::clipboard()->setText(text);
    if (menu) {
      std::unique_ptr<QMenu> popup(edit->createStandardContextMenu());
      QAction* paste = nullptr;
      for (QAction* a : popup->actions())
        if (a->text().remove(QLatin1Char('&')).startsWith(QLatin1String("Paste"))) paste = a;
      ASSERT_TRUE(paste && paste->isEnabled());
      paste->trigger();
    } else {
      userinput::press(edit, Qt::Key_V, Qt::ControlModifier, QString(QChar(22)));
    }
    QApplication::clipboard()->clear();
    if (next >= 0) {
      f.TextBox(next).lineEdit()->setFocus();
      testwait::settle(5);
    }
  }

  qint64 moduleValue(int parameter) const { return kivsim::numberOf(store->value(139, module, parameter)); }
  // The warm start requests the device received (91.26 written).
  int warmStarts() const {
    int n = 0;
    for (const QByteArray& frameBytes : requestsOf(181))
      if (const QByteArray d = frameBytes.mid(frame::kPosData);
          d.size() >= 4 && static_cast<quint8>(d[1]) == 91 && static_cast<quint8>(d[3]) == 26)
        ++n;
    return n;
  }
  QString shown() const { return messages->texts().join(QStringLiteral(" | ")); }
  // Runs `during` as each request of `opcode` (a list read by default)
  // reaches the device, while the program waits for its reply.
  void duringListReads(std::function<void()> during, std::uint8_t opcode = 180) {
    endListReads();
    listOpcode_ = opcode;
    listRead_ = device->handler(opcode);
    kivsim::Device::Handler original = listRead_;
    device->setHandler(opcode, [original, during](const QByteArray& d) {
      if (during) during();
      return original(d);
    });
  }
  void endListReads() {
    if (listRead_) device->setHandler(listOpcode_, listRead_);
    listRead_ = nullptr;
  }
  std::uint8_t listOpcode_ = 180;
  kivsim::Device::Handler listRead_;

  // A network file of the access point's network saved by the program, with
  // an export of device 2 imported by device 3, for the window to open.
  void saveNetworkFileWithAnImport() {
    const std::shared_ptr<clsView> view = gViews().ActiveView();
    ASSERT_TRUE(view && view->ConfigData());
    const QString folder = QFileInfo(gTemplateDbFile()).absolutePath();
    networkFile = QDir(folder).filePath(rtunet::newNetworkFileName(7, view->ConfigData()->StationName().trimmed()));
    rtunet::RtuNetDesign design = testnet::designWithAnImport();
    rtunet::NetConfigFile file(networkFile, gTemplateDbFile());
    rtunet::WriteNetConfig(file.connection(), design, rtunet::NetConfigSaveInput{});
    file.copyToFile();
  }

  int module = -1;
};

// Each field's rule as the focus leaves it: a refused value says the range
// and keeps the focus; an accepted one packs the network word or shows the power in mW.
struct FieldCase {
  const char* name;
  int box;
  const char* text;
  int channel;          // chosen before typing; -1 leaves it
  const char* message;  // empty when accepted
  int derivedBox;       // the box that shows what was derived (-1 none)
  qint64 word;          // the network word expected in TextBox 16 (-1: not checked)
  const char* mW;       // the mW box's text (nullptr: not checked)
  int pasted = 0;  // 1 pasted with Ctrl+V, 2 through the box's context menu; 0 typed
  const char* kept = nullptr;  // the box's text after the edit when it is not the text given
};
class RtuFieldRules : public RtuFields, public ::testing::WithParamInterface<FieldCase> {};

TEST_P(RtuFieldRules, RefuseOrDerive) {
  const FieldCase& c = GetParam();
  // Key size 2 in bits 16 and 17 of the word: a new ID or channel keeps them.
  connect("rtunet-ap-960-3.70", "", 2);
  frmRtuNetwork* f = openNetwork();
  ASSERT_TRUE(f);
  messages->clear();
  if (c.channel >= 0) f->control<ui::ComboBox>(QStringLiteral("Combo1")).setListIndex(c.channel);
  const int next = c.box == 27 ? 17 : 27;
  const QString wordBefore = f->TextBox(16).Text();
  const QString boxBefore = f->TextBox(c.box).Text();
  if (c.pasted) pasteInto(*f, c.box, QString::fromUtf8(c.text), next, c.pasted == 2);
  else typeInto(*f, c.box, QString::fromLatin1(c.text), next);
  if (c.kept) {
    EXPECT_EQ(f->TextBox(c.box).Text(), *c.kept ? QString::fromLatin1(c.kept) : boxBefore);
  } else if (c.pasted) {
    EXPECT_EQ(f->TextBox(c.box).Text(), QString::fromUtf8(c.text)) << "the paste reached the box";
  }
  if (*c.message) {
    EXPECT_EQ(shown(), QString::fromLatin1(c.message));
    EXPECT_TRUE(f->TextBox(c.box).lineEdit()->hasFocus());
    // A refused value packs nothing into the network word.
    EXPECT_EQ(f->TextBox(16).Text(), wordBefore);
  } else {
    EXPECT_EQ(shown(), QString());
    EXPECT_TRUE(f->TextBox(next).lineEdit()->hasFocus());
  }
  if (c.word >= 0) {
    EXPECT_EQ(f->TextBox(16).Text(), QString::number(c.word));
  }
  if (c.mW) {
    EXPECT_EQ(f->TextBox(18).Text(), QString::fromLatin1(c.mW));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Fields, RtuFieldRules,
    ::testing::Values(
        FieldCase{"Id255", 15, "255", -1, "Value must be between 0 and 254", -1, -1, nullptr},
        FieldCase{"IdEmpty", 15, "", -1, "Value must be between 0 and 254", -1, -1, nullptr},
        FieldCase{"Id254Channel14", 15, "254", 14, "", 16, 0x20000 + 254 + 256 * 14, nullptr},
        FieldCase{"IdLettersDropped", 15, "7x", 3, "", 16, 0x20000 + 7 + 256 * 3, nullptr},
        FieldCase{"Stale9", 27, "9", -1, "Value must be between 10 and 3600", -1, -1, nullptr},
        FieldCase{"Stale10", 27, "10", -1, "", -1, -1, nullptr},
        FieldCase{"Stale3600", 27, "3600", -1, "", -1, -1, nullptr},
        FieldCase{"Stale3601", 27, "3601", -1, "Value must be between 10 and 3600", -1, -1, nullptr},
        FieldCase{"Power0", 17, "0", -1, "", 18, -1, "1"},
        FieldCase{"Power20", 17, "20", -1, "", 18, -1, "100"},
        FieldCase{"Power27", 17, "27", -1, "", 18, -1, "500"},
        FieldCase{"Power28", 17, "28", -1, "Value must be between 0 and 27", -1, -1, nullptr},
        // Pasted, the key filter is passed by: the focus leaving still reads only a plain whole number.
        FieldCase{"IdPastedDecimal", 15, "2.5", 3, "Value must be between 0 and 254", -1, -1, nullptr, 1},
        FieldCase{"IdPastedLongDecimal", 15, "12.5", 3, "", -1, -1, nullptr, 1, ""},
        FieldCase{"IdPastedExponent", 15, "1e2", 3, "Value must be between 0 and 254", -1, -1, nullptr, 1},
        FieldCase{"IdMenuPastedExponent", 15, "1e2", 3, "Value must be between 0 and 254", -1, -1, nullptr, 2},
        FieldCase{"IdPastedArabicIndicDigits", 15, "\u0661\u0662", 3, "Value must be between 0 and 254", -1, -1,
                  nullptr, 1},
        FieldCase{"IdPastedSigned", 15, "+12", 3, "Value must be between 0 and 254", -1, -1, nullptr, 1},
        FieldCase{"IdPasted12", 15, "12", 3, "", 16, 0x20000 + 12 + 256 * 3, nullptr, 1},
        // Longer than the box's three characters: refused whole, never cut to "123".
        FieldCase{"IdPastedFourDigits", 15, "1234", 3, "", -1, -1, nullptr, 1, ""},
        FieldCase{"IdTypedFourDigits", 15, "1234", 3, "", 16, 0x20000 + 123 + 256 * 3, nullptr, 0, "123"},
        FieldCase{"StalePastedDecimal", 27, "10.5", -1, "Value must be between 10 and 3600", -1, -1, nullptr, 2},
        FieldCase{"PowerPastedExponent", 17, "2e1", -1, "Value must be between 0 and 27", -1, -1, nullptr, 1}),
    [](const auto& info) { return std::string(info.param.name); });

// Apply writes the packed word once and reads it back once; the live access
// point is asked the warm-start warning first, then restarted and reconnected.
TEST_F(RtuFields, ApplyOfANewNetworkIdWarmStartsAfterTheWarning) {
  connect("rtunet-ap-960-3.70", "", 1);
  frmRtuNetwork* f = openNetwork();
  ASSERT_TRUE(f);
  const qint64 before = moduleValue(12);
  typeInto(*f, 15, QStringLiteral("42"), 27);
  messages->clear();
  // No to the warning writes nothing and keeps the edit.
  messages->answers.push_back(ui::Answer::No);
  sim->clearRequests();
  testui::press(*f, 2);
  testwait::settle(10);
  EXPECT_EQ(moduleValue(12), before);
  EXPECT_EQ(warmStarts(), 0);
  EXPECT_EQ(f->TextBox(15).Text(), QStringLiteral("42"));
  messages->answers.push_back(ui::Answer::Yes);
  testui::press(*f, 2);
  testwait::settle(10);
  EXPECT_EQ(moduleValue(12), (before & ~0xFFFFLL) + 42 + 256 * (before >> 8 & 0xFF)) << shown().toStdString();
  EXPECT_EQ(moduleValue(12) & 0x30000, 0x10000);
  EXPECT_EQ(warmStarts(), 1);
  // One write of the module point.
  int moduleWrites = 0;
  for (const QByteArray& r : requestsOf(181))
    if (const QByteArray d = r.mid(frame::kPosData); d.size() >= 2 && static_cast<quint8>(d[1]) == 139) ++moduleWrites;
  EXPECT_EQ(moduleWrites, 1);
}

// Update or Apply of a new Network ID on the live access point: whatever the
// button, the warm-start warning comes before anything is written, and No to
// it (or to saving the edits at all) writes and restarts nothing.
struct ModuleWriteCase {
  const char* name;
  int button;                        // 2 Apply, 3 Update
  std::vector<ui::Answer> answers;   // to the questions, in the order asked
  std::vector<const char*> asked;    // the start of each question asked
  bool written;
  bool editKept;
};
class RtuModuleWrite : public RtuFields, public ::testing::WithParamInterface<ModuleWriteCase> {};

TEST_P(RtuModuleWrite, WarnsBeforeTheWarmStart) {
  const ModuleWriteCase& c = GetParam();
  connect("rtunet-ap-960-3.70");
  frmRtuNetwork* f = openNetwork();
  ASSERT_TRUE(f);
  const qint64 before = moduleValue(12);
  ASSERT_NE(before & 0xFF, 42);
  typeInto(*f, 15, QStringLiteral("42"), 27);
  messages->clear();
  for (ui::Answer a : c.answers) messages->answers.push_back(a);
  sim->clearRequests();
  testui::press(*f, c.button);
  testwait::settle(10);
  const QStringList said = messages->texts();
  ASSERT_EQ(said.size(), static_cast<qsizetype>(c.asked.size())) << shown().toStdString();
  for (size_t i = 0; i < c.asked.size(); ++i)
    EXPECT_TRUE(said[static_cast<qsizetype>(i)].startsWith(QString::fromLatin1(c.asked[i]))) << said[static_cast<qsizetype>(i)].toStdString();
  EXPECT_EQ((moduleValue(12) & 0xFF) == 42, c.written);
  EXPECT_EQ(warmStarts(), c.written ? 1 : 0);
  if (!c.written) {
    int moduleWrites = 0;
    for (const QByteArray& r : requestsOf(181))
      if (const QByteArray d = r.mid(frame::kPosData); d.size() >= 2 && static_cast<quint8>(d[1]) == 139) ++moduleWrites;
    EXPECT_EQ(moduleWrites, 0);
  }
  EXPECT_EQ(f->TextBox(15).Text() == QStringLiteral("42"), c.editKept || c.written);
}

constexpr const char* kSaveQuestion = "Do you want to save changes?";
constexpr const char* kWarmStartWarning = "Output values may change due to a Warm Start";

INSTANTIATE_TEST_SUITE_P(
    Buttons, RtuModuleWrite,
    ::testing::Values(
        ModuleWriteCase{"ApplyNoToTheWarning", 2, {ui::Answer::No}, {kWarmStartWarning}, false, true},
        ModuleWriteCase{"ApplyYes", 2, {ui::Answer::Yes}, {kWarmStartWarning}, true, false},
        ModuleWriteCase{"UpdateNoToSaving", 3, {ui::Answer::No}, {kSaveQuestion}, false, false},
        ModuleWriteCase{"UpdateSavedNoToTheWarning", 3, {ui::Answer::Yes, ui::Answer::No},
                        {kSaveQuestion, kWarmStartWarning}, false, true},
        ModuleWriteCase{"UpdateSavedYes", 3, {ui::Answer::Yes, ui::Answer::Yes}, {kSaveQuestion, kWarmStartWarning},
                        true, false}),
    [](const auto& info) { return std::string(info.param.name); });

// A change of the access point setting reopens the window through the main window's timer.
TEST_F(RtuFields, AnAccessPointChangeReopensTheWindow) {
  connect("rtunet-ap-960-3.70");
  frmRtuNetwork* f = openNetwork();
  ASSERT_TRUE(f);
  ui::FormRef<frmRtuNetwork> first(f);
  f->show();
  testwait::settle(10);
  EXPECT_TRUE(f->control(QStringLiteral("Frame1")).widget()->isVisibleTo(f));
  EXPECT_FALSE(f->TextBox(22).widget()->isVisibleTo(f));
  // The tab's layout stays put whichever fields show.
  const auto places = [f] {
    return std::vector<QRect>{f->control(QStringLiteral("frNetwork")).widget()->geometry(),
                              f->cmdButton(2).widget()->geometry(), f->cmdButton(3).widget()->geometry()};
  };
  const std::vector<QRect> placesBefore = places();
  f->control<ui::CheckBox>(controlarray::kCheckBox, 0).checkBox()->click();
  testwait::settle(5);
  EXPECT_EQ(places(), placesBefore);
  // A network device: its signal and share of good packets, no network size.
  EXPECT_FALSE(f->control(QStringLiteral("Frame1")).widget()->isVisibleTo(f));
  EXPECT_TRUE(f->TextBox(22).widget()->isVisibleTo(f));
  EXPECT_TRUE(f->TextBox(20).widget()->isVisibleTo(f));
  EXPECT_TRUE(f->cmdButton(2).Enabled());
  messages->answers.push_back(ui::Answer::Yes);
  testui::press(*f, 2);
  testwait::settle(10);
  EXPECT_EQ(moduleValue(13) & 0xFF, 0);
  EXPECT_EQ(warmStarts(), 1);
  EXPECT_FALSE(first) << "the window closes to open again";
  flushDeletes();
  app::delay(1500);
  testwait::settle(20);
  EXPECT_EQ(testnet::openNetworkWindows().size(), 1u) << shown().toStdString();
}

// A click on another button while Update runs does nothing; Stop Scan
// during a scan's tick ends the scan after it.
TEST_F(RtuFields, ClicksDuringAnOperationOnlyStop) {
  connect("rtunet-ap-960-3.70");
  frmRtuNetwork* f = openNetwork(frmRtuNetwork::kCommissionTab);
  ASSERT_TRUE(f);
  int during = 0;
  duringListReads([&] {
    if (during++ != 0) return;
    // Pressed while the list is read, the press arriving through the message loop.
    testui::press(*f, 6);
    testui::press(*f, 10);
  });
  sim->clearRequests();
  testui::press(*f, 8);
  testwait::settle(10);
  endListReads();
  ASSERT_GT(during, 0);
  EXPECT_EQ(requestsOf(181).size(), 0u) << "nothing was commissioned";
  EXPECT_EQ(f->cmdButton(10).Caption(), QStringLiteral("Disco&ver"));
  // The scan: a click on Stop Scan during a tick stops it after that tick.
  testui::press(*f, 9);
  EXPECT_EQ(f->cmdButton(9).Caption(), QStringLiteral("Stop Scan"));
  during = 0;
  duringListReads([&] {
    if (during++ == 0) {
      EXPECT_TRUE(f->cmdButton(9).Enabled()) << "Stop Scan takes a press during the tick";
      testui::press(*f, 9);
    }
  });
  app::delay(1200);
  testwait::settle(10);
  endListReads();
  ASSERT_GT(during, 0);
  EXPECT_EQ(f->cmdButton(9).Caption(), QStringLiteral("Aut&o Scan"));
}

// Typed into a key box: a whole word moves on to the next box, except out
// of the fourth box of a 128-bit key and out of the last box.
struct AdvanceCase {
  const char* name;
  int keySize;
  int box;
  int focusAfter;
};
class RtuKeyAdvance : public RtuFields, public ::testing::WithParamInterface<AdvanceCase> {};

TEST_P(RtuKeyAdvance, MovesByKeySize) {
  const AdvanceCase& c = GetParam();
  connect("rtunet-ap-960-3.70", "", c.keySize);
  frmRtuNetwork* f = openNetwork(frmRtuNetwork::kEncryptionTab);
  ASSERT_TRUE(f);
  ASSERT_TRUE(f->TextBox(c.box).Enabled());
  typeInto(*f, c.box, QStringLiteral("a1b2c3d4"), -1);
  EXPECT_EQ(f->TextBox(c.box).Text(), QStringLiteral("A1B2C3D4"));
  EXPECT_TRUE(f->TextBox(c.focusAfter).lineEdit()->hasFocus());
  EXPECT_TRUE(f->encryptionKeyEdited());
}

INSTANTIATE_TEST_SUITE_P(Boxes, RtuKeyAdvance,
                         ::testing::Values(AdvanceCase{"First128", 1, 30, 31}, AdvanceCase{"Fourth128", 1, 33, 33},
                                           AdvanceCase{"Fourth256", 2, 33, 34}, AdvanceCase{"Last256", 2, 37, 37}),
                         [](const auto& info) { return std::string(info.param.name); });

// --- the lists under the mouse ---------------------------------------------------------------------

// The mouse on a list's cell: pressed, moved by (dx, dy) pixels and released over `to`.
void mouseAt(QWidget* w, QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons buttons,
             Qt::KeyboardModifiers keys = Qt::NoModifier) {
  QMouseEvent e(type, at, w->mapToGlobal(at), button, buttons, keys);
  QApplication::sendEvent(w, &e);
}

QPoint cellCentre(ui::Grid& grid, int row, int col = 1) {
  QTableWidget* t = grid.tableWidget();
  t->scrollTo(t->model()->index(row, col));
  return t->visualRect(t->model()->index(row, col)).center();
}

// Drags row `row` of `from` (its selection as it stands) onto row `toRow` of `to`.
void dragRow(ui::Grid& from, int row, ui::Grid& to, int toRow) {
  QWidget* src = from.tableWidget()->viewport();
  const QPoint at = cellCentre(from, row);
  mouseAt(src, QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
  QWidget* dst = to.tableWidget()->viewport();
  const QPoint there = src->mapFromGlobal(dst->mapToGlobal(cellCentre(to, toRow)));
  mouseAt(src, QEvent::MouseMove, at + QPoint(30, 30), Qt::NoButton, Qt::LeftButton);
  mouseAt(src, QEvent::MouseMove, there, Qt::NoButton, Qt::LeftButton);
  mouseAt(src, QEvent::MouseMove, there + QPoint(1, 0), Qt::NoButton, Qt::LeftButton);
  mouseAt(src, QEvent::MouseButtonRelease, there + QPoint(1, 0), Qt::LeftButton, Qt::NoButton);
  QCoreApplication::processEvents();
}

TEST_F(RtuFields, ADiscoveredDeviceDraggedOnAnEmptyRowIsCommissionedThere) {
  connect("rtunet-ap-960-3.70", "", -1, 0);
  frmRtuNetwork* f = openNetwork(frmRtuNetwork::kCommissionTab);
  ASSERT_TRUE(f);
  f->show();
  f->resize(1400, 900);
  testwait::settle(20);
  ui::Grid& uncom = f->UncomList();
  ui::Grid& com = f->ComList();
  ASSERT_GE(uncom.Rows(), 2) << "the persona hears a device";
  int empty = 0;
  for (int r = 2; r < com.Rows() && !empty; ++r)
    if (com.TextMatrix(r, 1).trimmed().isEmpty()) empty = r;
  ASSERT_GT(empty, 0);
  testui::clickCell(uncom, 1);
  EXPECT_EQ(f->commissionGrids().selection().rows(), std::vector<int>{1});
  sim->clearRequests();
  dragRow(uncom, 1, com, empty);
  testwait::settle(10);
  // The commission index request names the row's entry (row - 1).
  bool named = false;
  for (const QByteArray& r : requestsOf(181)) {
    const QByteArray d = r.mid(frame::kPosData);
    if (d.size() >= 5 && static_cast<quint8>(d[1]) == 172 && static_cast<quint8>(d[3]) == 2)
      named = named || static_cast<quint8>(d[4]) == empty - 1;
  }
  EXPECT_TRUE(named) << shown().toStdString();
}

// A drop back on the list the drag came from does nothing.
TEST_F(RtuFields, ADropOnItsOwnListSendsNothing) {
  connect("rtunet-ap-960-3.70");
  frmRtuNetwork* f = openNetwork(frmRtuNetwork::kCommissionTab);
  ASSERT_TRUE(f);
  f->show();
  f->resize(1400, 900);
  testwait::settle(20);
  ui::Grid& com = f->ComList();
  ASSERT_FALSE(com.TextMatrix(2, 1).trimmed().isEmpty());
  testui::clickCell(com, 2);
  sim->clearRequests();
  dragRow(com, 2, com, 3);
  testwait::settle(10);
  EXPECT_EQ(requestsOf(181).size(), 0u);
}


// One discovered device dropped on a commissioned row asks to replace that
// row's device: No sends nothing; Yes decommissions it, waits, and
// commissions the new one into its entry; an access point that does not
// release the entry keeps the new device heard and says so.
struct ReplaceCase {
  const char* name;
  ui::Answer answer;
  bool stall;
  bool replaced;
  const char* said;  // the message after, empty for none
};
class RtuReplace : public RtuFields, public ::testing::WithParamInterface<ReplaceCase> {};

TEST_P(RtuReplace, ByAnswerAndByTheAccessPoint) {
  const ReplaceCase& c = GetParam();
  connect("rtunet-ap-960-3.70");
  if (c.stall) kivsim::stallRtuNetDecommissions(*device);
  frmRtuNetwork* f = openNetwork(frmRtuNetwork::kCommissionTab);
  ASSERT_TRUE(f);
  f->show();
  f->resize(1400, 900);
  testwait::settle(20);
  ui::Grid& uncom = f->UncomList();
  ui::Grid& com = f->ComList();
  const QString oldTag = com.TextMatrix(2, 1).trimmed();
  const QString newTag = uncom.TextMatrix(1, 1).trimmed();
  ASSERT_FALSE(oldTag.isEmpty());
  ASSERT_FALSE(newTag.isEmpty());
  testui::clickCell(uncom, 1);
  messages->clear();
  messages->answers.push_back(c.answer);
  sim->clearRequests();
  dragRow(uncom, 1, com, 2);
  testwait::settle(10);
  ASSERT_GE(messages->texts().size(), 1);
  EXPECT_EQ(messages->texts().front(),
            QStringLiteral("Do you want to replace ") + oldTag + QStringLiteral("\r\nwith ") + newTag + QStringLiteral(" ?"));
  if (c.answer == ui::Answer::No) {
    EXPECT_EQ(requestsOf(181).size(), 0u);
    EXPECT_EQ(com.TextMatrix(2, 1).trimmed(), oldTag);
    return;
  }
  const QString member = QString::fromLatin1(store->value(173, 1, 0)).trimmed();
  EXPECT_EQ(member.startsWith(newTag), c.replaced) << member.toStdString();
  const QString after = messages->texts().size() > 1 ? messages->texts().back() : QString();
  if (*c.said) {
    EXPECT_TRUE(after.startsWith(QString::fromLatin1(c.said))) << after.toStdString();
  } else {
    EXPECT_EQ(after, QString());
  }
}

INSTANTIATE_TEST_SUITE_P(
    Answers, RtuReplace,
    ::testing::Values(ReplaceCase{"No", ui::Answer::No, false, false, ""},
                      ReplaceCase{"Yes", ui::Answer::Yes, false, true, ""},
                      ReplaceCase{"EntryNotReleased", ui::Answer::Yes, true, false,
                                  "The access point has not released entry 1 of "}),
    [](const auto& info) { return std::string(info.param.name); });

// A read-only user: every command that writes refuses in the operation
// itself, whatever state its button was left in.
TEST_F(RtuFields, AReadOnlyUserWritesNothingByAnyCommand) {
  connect("rtunet-ap-960-3.70");
  app::session().setScreenAccess(1, 78, 99);
  frmRtuNetwork* f = openNetwork(frmRtuNetwork::kModuleTab);
  ASSERT_TRUE(f);
  sim->clearRequests();
  const std::pair<int, int> commands[] = {{frmRtuNetwork::kModuleTab, 2},       {frmRtuNetwork::kModuleTab, 20},
                                          {frmRtuNetwork::kCommissionTab, 6},   {frmRtuNetwork::kCommissionTab, 7},
                                          {frmRtuNetwork::kCommissionTab, 19},  {frmRtuNetwork::kDesignTab, 12},
                                          {frmRtuNetwork::kDesignTab, 21},      {frmRtuNetwork::kEncryptionTab, 63}};
  for (const auto& [tab, index] : commands) {
    if (!f->SSTab().TabEnabled(tab)) continue;
    f->SSTab().setTab(tab);
    testwait::settle(5);
    if (tab == frmRtuNetwork::kCommissionTab) {
      testui::clickCell(index == 6 ? f->UncomList() : f->ComList(), index == 6 ? 1 : 2);
    }
    messages->answers.push_back(ui::Answer::Yes);
    f->cmdButton(index).setEnabled(true);
    f->cmdButton(index).setVisible(true);
    testui::press(*f, index);
    testwait::settle(5);
    EXPECT_EQ(requestsOf(181).size(), 0u) << "button " << index << ": " << shown().toStdString();
  }
}

// Devices chosen in the values tab's "Device :" list while its read runs
// give one more read, of the device chosen last, not one read each.
TEST_F(RtuFields, QuickDeviceChoicesGiveOneMoreReadOfTheLast) {
  connect("rtunet-ap-960-3.70");
  saveNetworkFileWithAnImport();
  frmRtuNetwork* f = openNetwork(frmRtuNetwork::kValuesTab);
  ASSERT_TRUE(f);
  auto& list = f->control<ui::ComboBox>(controlarray::kComboBox, 0);
  ASSERT_GE(list.ListCount(), 3);
  // What one read of each device asks of the access point through the pass-through (opcode 205).
  const auto requestsOfChoice = [&](int item) {
    sim->clearRequests();
    list.setListIndex(item);
    testwait::settle(5);
    return requestsOf(205);
  };
  list.setListIndex(0);
  testwait::settle(5);
  const QList<QByteArray> first = requestsOfChoice(1);
  const QList<QByteArray> last = requestsOfChoice(2);
  list.setListIndex(0);
  testwait::settle(5);
  ASSERT_FALSE(first.isEmpty());
  ASSERT_NE(first, last);
  int choices = 0;
  duringListReads([&] {
    if (choices++ != 0) return;
    for (int item : {2, 0, 2}) list.setListIndex(item);
  }, 205);
  sim->clearRequests();
  list.setListIndex(1);
  testwait::settle(10);
  endListReads();
  ASSERT_GT(choices, 0);
  EXPECT_EQ(requestsOf(205), first + last);
  EXPECT_EQ(list.ListIndex(), 2);
  EXPECT_EQ(f->valuesReadsPending(), 0);
}

// Apply on a device that refuses or is slow: a refused write warm-starts
// nothing and keeps the edit; a device silent after its warm start is said
// and not reconnected; one slow to answer again is reconnected.
struct ApplyFault {
  const char* name;
  bool refuseWrite;
  int silence;  // requests the restarting device leaves unanswered
  int warmStarts;
  bool editKept;
  const char* said;
};
class RtuApplyFault : public RtuFields, public ::testing::WithParamInterface<ApplyFault> {};

TEST_P(RtuApplyFault, IsSaidAndWarmStartsOnlyAfterAWrite) {
  const ApplyFault& c = GetParam();
  connect("rtunet-ap-960-3.70");
  frmRtuNetwork* f = openNetwork();
  ASSERT_TRUE(f);
  typeInto(*f, 15, QStringLiteral("42"), 27);
  if (c.refuseWrite) sim->setFaultChooser(kivsim::refuseParameterWrites(139, 12));
  device->setRestartSilence(c.silence);
  messages->clear();
  messages->answers.push_back(ui::Answer::Yes);
  sim->clearRequests();
  testui::press(*f, 2);
  testwait::settle(10);
  sim->setFaultChooser({});
  EXPECT_EQ(warmStarts(), c.warmStarts);
  EXPECT_EQ((moduleValue(12) & 0xFF) == 42, !c.refuseWrite);
  EXPECT_EQ(f->TextBox(15).Text() == QStringLiteral("42"), c.editKept || !c.refuseWrite);
  EXPECT_EQ(f->cmdButton(2).Enabled(), c.editKept);
  if (*c.said) {
    EXPECT_TRUE(messages->texts().contains(QString::fromLatin1(c.said))) << shown().toStdString();
  } else {
    EXPECT_EQ(messages->texts().size(), 1) << shown().toStdString();  // the warning alone
  }
}

INSTANTIATE_TEST_SUITE_P(
    Faults, RtuApplyFault,
    ::testing::Values(ApplyFault{"WriteRefused", true, 0, 0, true, "Write Network Radio Module configuration FAILED."},
                      ApplyFault{"SilentAfterRestart", false, 100000, 1, false, "Warm Start request FAILED."},
                      ApplyFault{"SlowAfterRestart", false, 3, 1, false, ""}),
    [](const auto& info) { return std::string(info.param.name); });

// A plain click on a member's PassThru cell opens its editor and marks the
// row, as a click on any other of its cells does.
TEST_F(RtuFields, APassThruClickMarksItsRow) {
  connect("rtunet-ap-960-3.70");
  frmRtuNetwork* f = openNetwork(frmRtuNetwork::kCommissionTab);
  ASSERT_TRUE(f);
  f->show();
  f->resize(1400, 900);
  testwait::settle(20);
  ui::Grid& com = f->ComList();
  ASSERT_FALSE(com.TextMatrix(2, 9).isEmpty());
  testui::clickCell(f->UncomList(), 1);
  ASSERT_EQ(f->commissionGrids().selection().list(), rtunet::DeviceList::Discovered);
  testui::clickCell(com, 2, 9);
  EXPECT_TRUE(f->control<ui::ComboBox>(QStringLiteral("Combo2")).Visible());
  EXPECT_EQ(f->commissionGrids().selection().list(), rtunet::DeviceList::Commissioned);
  EXPECT_EQ(f->commissionGrids().selection().rows(), std::vector<int>{2});
  EXPECT_TRUE(f->cmdButton(7).Enabled()) << "Decommission takes the marked member";
}

// Several discovered devices dropped on the commissioned list are
// commissioned without a question, each into a free entry.
TEST_F(RtuFields, SeveralDiscoveredDevicesDroppedAreCommissionedWithoutAQuestion) {
  connect("rtunet-ap-960-3.70");
  frmRtuNetwork* f = openNetwork(frmRtuNetwork::kCommissionTab);
  ASSERT_TRUE(f);
  f->show();
  f->resize(1400, 900);
  testwait::settle(20);
  ui::Grid& uncom = f->UncomList();
  ui::Grid& com = f->ComList();
  ASSERT_GE(uncom.Rows(), 3);
  testui::clickCell(uncom, 1);
  QWidget* vp = uncom.tableWidget()->viewport();
  mouseAt(vp, QEvent::MouseButtonPress, cellCentre(uncom, 2), Qt::LeftButton, Qt::LeftButton, Qt::ControlModifier);
  mouseAt(vp, QEvent::MouseButtonRelease, cellCentre(uncom, 2), Qt::LeftButton, Qt::NoButton, Qt::ControlModifier);
  ASSERT_EQ(f->commissionGrids().selection().rows(), (std::vector<int>{1, 2}));
  messages->clear();
  sim->clearRequests();
  // Over a member's row: with two devices no row is their target and nothing is replaced.
  dragRow(uncom, 1, com, 2);
  testwait::settle(10);
  int asks = 0;
  for (const QByteArray& r : requestsOf(181)) {
    const QByteArray d = r.mid(frame::kPosData);
    if (d.size() >= 5 && static_cast<quint8>(d[1]) == 172 && static_cast<quint8>(d[3]) == 3 && static_cast<quint8>(d[4]) == 255)
      ++asks;
  }
  EXPECT_EQ(asks, 2);
  for (const QString& t : messages->texts()) EXPECT_FALSE(t.startsWith(QStringLiteral("Do you want to replace"))) << t.toStdString();
  EXPECT_EQ(kivsim::numberOf(store->value(173, 1, 14)), 1) << "the member stays";
}

// Pictures for review (written only when asked for): the Module/Network tab
// with an edit waiting for Apply, the Commission tab with a discovered
// device dragged over a member's row, and the Encryption tab's 256-bit key masked.
TEST_F(RtuFields, RenderOfTheModuleCommissionAndEncryptionTabs) {
  if (testui::rendersFolder().isEmpty()) GTEST_SKIP() << "no renders asked for";
  connect("rtunet-ap-960-3.70", "", 2);
  frmRtuNetwork* f = openNetwork();
  ASSERT_TRUE(f);
  f->show();
  if (QWidget* sub = f->parentWidget()) sub->resize(1420, 940);
  f->resize(1400, 900);
  testwait::settle(20);
  typeInto(*f, 15, QStringLiteral("42"), 27);
  QList<QPixmap> pages{f->grab()};
  f->SSTab().setTab(frmRtuNetwork::kCommissionTab);
  testwait::settle(20);
  ui::Grid& uncom = f->UncomList();
  ui::Grid& com = f->ComList();
  testui::clickCell(uncom, 1);
  QWidget* src = uncom.tableWidget()->viewport();
  const QPoint at = cellCentre(uncom, 1);
  mouseAt(src, QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
  const QPoint there = src->mapFromGlobal(com.tableWidget()->viewport()->mapToGlobal(cellCentre(com, 3)));
  mouseAt(src, QEvent::MouseMove, at + QPoint(30, 30), Qt::NoButton, Qt::LeftButton);
  mouseAt(src, QEvent::MouseMove, there, Qt::NoButton, Qt::LeftButton);
  testwait::settle(10);
  pages << f->grab();
  // Released outside both lists: nothing is sent.
  mouseAt(src, QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
  f->SSTab().setTab(frmRtuNetwork::kEncryptionTab);
  testwait::settle(20);
  pages << f->grab();
  testui::savePagesSideBySide(pages, QStringLiteral("rtu-network-fields-commission-encryption.png"));
}

}  // namespace
}  // namespace shelltest
