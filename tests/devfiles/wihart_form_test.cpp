// The WirelessHART form as a person reaches it: screen function 77 of the
// connected device's view, on the simulator's personas with the module.
#include "devfiles/frm_wihart.h"
#include "devfiles/wihart_texts.h"

#include "devfiles/wihart_session.h"

#include "common/layout_check.h"
#include "common/page_sheet.h"
#include "common/press.h"
#include "common/program_window_fixture.h"
#include "common/settle.h"
#include "common/shown_monitor_lines.h"
#include "common/sim_session.h"
#include "common/user_input.h"

#include "app/clock.h"
#include "app/link_state.h"
#include "link/link_services.h"
#include "app/timer.h"
#include "shell/mdi_vantrel.h"
#include "sim_bytes.h"
#include "sim_refusals.h"
#include "sim_personas.h"
#include "sim_points.h"
#include "sim_device.h"
#include "ui/controls.h"
#include "ui/grid.h"
#include "ui/list_controls.h"
#include "ui/picture_layer.h"
#include "ui/tab_strip.h"
#include "views/views.h"
#include "shell/tree_window.h"
#include "ui/form_registry.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <array>
#include <cctype>
#include <functional>
#include <string>

namespace shelltest {
namespace {

class WiHartForm : public WiHartSession {
 protected:
  // A press with Ctrl held, which adds the row to the rows selected.
  static void addRow(ui::Grid& grid, int row) {
    QTableWidget* table = grid.tableWidget();
    table->scrollTo(table->model()->index(row, 1));
    const QPoint at = table->visualRect(table->model()->index(row, 1)).center();
    const QPoint global = table->viewport()->mapToGlobal(at);
    QMouseEvent press(QEvent::MouseButtonPress, at, global, Qt::LeftButton, Qt::LeftButton, Qt::ControlModifier);
    QApplication::sendEvent(table->viewport(), &press);
    QMouseEvent release(QEvent::MouseButtonRelease, at, global, Qt::LeftButton, Qt::NoButton, Qt::ControlModifier);
    QApplication::sendEvent(table->viewport(), &release);
    QCoreApplication::processEvents();
  }
  // A person's double click on a cell: press, release, the double click, release.
  static void doubleClickCell(ui::Grid& grid, int row, int col = 1) {
    QTableWidget* table = grid.tableWidget();
    table->scrollTo(table->model()->index(row, col));
    const QPoint at = table->visualRect(table->model()->index(row, col)).center();
    const QPoint global = table->viewport()->mapToGlobal(at);
    grid.setRow(row);
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease, QEvent::MouseButtonDblClick,
                              QEvent::MouseButtonRelease}) {
      const bool down = type != QEvent::MouseButtonRelease;
      QMouseEvent e(type, at, global, Qt::LeftButton, down ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
      QApplication::sendEvent(table->viewport(), &e);
      QCoreApplication::processEvents();
    }
    testwait::settle(10);
  }
  // Types `text` over the whole of a box, as a person who selected it first
  // (an empty text clears it).
  static void typeOver(ui::TextBox& box, const QString& text) {
    QLineEdit* edit = box.lineEdit();
    userinput::click(edit);
    edit->setFocus();
    edit->selectAll();
    if (text.isEmpty()) userinput::press(edit, Qt::Key_Backspace);
    else userinput::type(edit, text);
  }
  // The transmitter picker moved one item by the keyboard, as a person steps through it.
  static void stepPicker(frmWiHart& f, int key) {
    QComboBox* combo = f.ComboBox(0).comboBox();
    combo->setFocus();
    userinput::press(combo, key);
  }
  // A person's click on the tab of that caption.
  static void clickTab(ui::TabStrip& tabs, const QString& caption) {
    QTabBar* bar = tabs.tabWidget()->tabBar();
    int tab = -1;
    for (int i = 0; i < bar->count() && tab < 0; ++i)
      if (bar->tabText(i).remove(QLatin1Char('&')) == caption) tab = i;
    ASSERT_GE(tab, 0) << caption.toStdString();
    const QPoint at = bar->tabRect(tab).center();
    QMouseEvent press(QEvent::MouseButtonPress, at, bar->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(bar, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, at, bar->mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(bar, &release);
    testwait::settle(10);
  }
};

// Persona and gates against tabs and frames.
struct GateCase {
  const char* persona;
  bool moduleTabs;
  bool failsafes;
  bool faultBoxes;
};
const GateCase kGateCases[] = {
    {"wihart-960-3.59", true, false, false}, {"wihart-960-3.60", true, true, false},
    {"wihart-960-3.83", true, true, false},  {"wihart-237-1.70", false, true, true},
    {"wihart-237-1.83", false, true, true},  {"wihart-960l-1.40", true, true, false},
    {"wihart-960l-1.63", true, true, false}, {"wihart-pv4400", true, false, false},
};

class WiHartGates : public WiHartForm, public ::testing::WithParamInterface<GateCase> {};

TEST_P(WiHartGates, TabsFramesAndLists) {
  const GateCase& c = GetParam();
  connect(c.persona);
  open(0, [&](frmWiHart& f) {
    EXPECT_EQ(f.SSTab().TabVisible(frmWiHart::kModuleTab), c.moduleTabs);
    EXPECT_EQ(f.SSTab().TabVisible(frmWiHart::kNetworkTab), c.moduleTabs);
    EXPECT_EQ(f.SSTab().Tab(), c.moduleTabs ? frmWiHart::kModuleTab : frmWiHart::kTransmitterTab);
    EXPECT_EQ(f.failsafeSupported(), c.failsafes);
    EXPECT_EQ(f.Frame(29).Visible(), c.faultBoxes);
    EXPECT_EQ(f.Frame(28).Visible(), c.failsafes);
    if (c.moduleTabs) {
      EXPECT_GT(f.modulePoint(), 0);
      EXPECT_EQ(f.TextBox(29).Text(), QStringLiteral("36 - IEC62591 Module"));
      EXPECT_EQ(f.TextBox(31).Text(), QStringLiteral("Run Mode"));
      EXPECT_EQ(f.TextBox(46).Text(), QStringLiteral("On-line"));
      EXPECT_EQ(f.TextBox(41).Text(), QStringLiteral("1229"));
      EXPECT_EQ(f.TextBox(42).Text(), QStringLiteral("1020304"));
      EXPECT_EQ(f.TextBox(43).Text(), QStringLiteral("FFFFFFFF"));
    }
    // The commissioned slots 2 and 5 and the heard devices.
    EXPECT_EQ(column(f.ComList(), 1).mid(0, 6), (QStringList{"", "FT-7", "", "", "PT-12", ""}));
    EXPECT_EQ(column(f.ComList(), 4).mid(0, 6), (QStringList{"", "Good", "", "", "Good", ""}));
    EXPECT_EQ(column(f.UncomList(), 1), (QStringList{"TT-101", "PT-102", "LT-103", "FT-104"}));
    EXPECT_EQ(f.ComboBox(0).ListCount(), 2);
  });
}

INSTANTIATE_TEST_SUITE_P(Personas, WiHartGates, ::testing::ValuesIn(kGateCases), [](const auto& info) {
  std::string name = info.param.persona;
  for (char& ch : name)
    if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
  return name;
});

// Two devices commissioned together take distinct free slots; the module
// moves them, and the lists read back show them commissioned.
TEST_F(WiHartForm, CommissionTwoDevicesIntoDistinctSlotsAndDecommissionOne) {
  connect("wihart-960-3.60");
  open(2, [&](frmWiHart& f) {
    pressRow(f.UncomList(), 1);
    addRow(f.UncomList(), 3);
    ASSERT_TRUE(f.cmdButton(6).Enabled());
    testui::press(f, 6);
    EXPECT_EQ(column(f.ComList(), 1).mid(0, 6), (QStringList{"TT-101", "FT-7", "LT-103", "", "PT-12", ""}));
    EXPECT_EQ(column(f.UncomList(), 1), (QStringList{"PT-102", "FT-104"}));
    EXPECT_FALSE(f.cmdButton(6).Enabled());
    pressRow(f.ComList(), 2);
    ASSERT_TRUE(f.cmdButton(7).Enabled());
    testui::press(f, 7);
    EXPECT_EQ(column(f.ComList(), 1).mid(0, 3), (QStringList{"TT-101", "", "LT-103"}));
    EXPECT_TRUE(column(f.UncomList(), 1).contains(QStringLiteral("FT-7")));
  });
  EXPECT_TRUE(messages->texts().isEmpty()) << messages->texts().join(QLatin1Char('|')).toStdString();
}

// 25 devices into the 20 free slots of a 237: 20 are commissioned, the walk
// stops at the 21st, and the table-full note follows the refresh.
TEST_F(WiHartForm, TwentyFiveDevicesIntoTwentyFreeSlots) {
  connect("wihart-237-full");
  open(2, [&](frmWiHart& f) {
    pressRow(f.UncomList(), 1);
    for (int r = 2; r <= 25; ++r) addRow(f.UncomList(), r);
    testui::press(f, 6);
    EXPECT_EQ(column(f.UncomList(), 1).size(), 5);
    EXPECT_EQ(f.ComboBox(0).ListCount(), 20);
  });
  EXPECT_EQ(messages->texts(), QStringList{QStringLiteral("Commissioned List is full.")});
}

// A read-only user: the join key masked, Commission and saves refused.
TEST_F(WiHartForm, ReadOnlyUserWritesNothing) {
  connect("wihart-960-3.60");
  app::session().setScreenAccess(1, 77, 99);
  open(2, [&](frmWiHart& f) {
    pressRow(f.UncomList(), 1);
    EXPECT_FALSE(f.cmdButton(6).Enabled());
    EXPECT_EQ(f.TextBox(42).PasswordChar(), QStringLiteral("*"));
  });
}

// The network ID above 36863 and a join key box that is not 1 to 8 hex
// digits are refused before anything is written.
TEST_F(WiHartForm, NetworkIdAndJoinKeyRefusedBeforeAnyWrite) {
  connect("wihart-960-3.60");
  open(1, [&](frmWiHart& f) {
    const struct {
      const char* id;
      const char* key;
      const char* message;
    } cases[] = {
        {"36864", "1", "Network ID value must be between 0-36863."},
        {"100", "", "Join Key: each of the four boxes must hold 1 to 8 hexadecimal digits."},
        {"100", "123456789", "Join Key: each of the four boxes must hold 1 to 8 hexadecimal digits."},
        {"100", "XYZ", "Join Key: each of the four boxes must hold 1 to 8 hexadecimal digits."},
    };
    for (const auto& c : cases) {
      messages->clear();
      sim->clearRequests();
      // Texts a person can only paste: set whole, as a paste leaves them.
      f.TextBox(41).setText(QString::fromLatin1(c.id));
      f.TextBox(45).setText(QString::fromLatin1(c.key));
      ASSERT_TRUE(f.cmdButton(2).Enabled()) << c.id << " " << c.key;
      testui::press(f, 2);
      EXPECT_EQ(messages->texts(), QStringList{QString::fromLatin1(c.message)}) << c.id << " " << c.key;
      EXPECT_TRUE(requestsOf(181).isEmpty()) << c.key;
    }
    // A whole key and an ID in range: written, then the warm start.
    messages->clear();
    typeOver(f.TextBox(41), QStringLiteral("36863"));
    typeOver(f.TextBox(45), QStringLiteral("FFFFFFFF"));
    testui::press(f, 2);
    EXPECT_TRUE(messages->texts().isEmpty()) << messages->texts().join(QLatin1Char('|')).toStdString();
    const int module = f.modulePoint() - 1;
    EXPECT_EQ(kivsim::numberOf(store->value(139, module, 12)), 36863);
    EXPECT_EQ(kivsim::numberOf(store->value(139, module, 16)), 0xFFFFFFFFLL);
    EXPECT_EQ(device->restartCount(), 1);
  });
}

// A network change left on the form when the transmitter picker moves by
// itself (the shown device decommissioned, the list read again moves it to
// the first one) is saved as the buttons' saves take it when the question is
// answered Yes: written with the join key masked in the communications
// monitor, then the warm start and the reconnect; answered No, nothing is
// written and the device runs on.
class WiHartPickerSave : public WiHartForm, public ::testing::WithParamInterface<bool> {};

TEST_P(WiHartPickerSave, ANetworkChangeSavedByThePickerWarmStartsTheDevice) {
  connect("wihart-960-3.60");
  struct Case {
    ui::Answer answer;
    bool written;
  };
  const Case c = GetParam() ? Case{ui::Answer::Yes, true} : Case{ui::Answer::No, false};
  {
    const int restarts = device->restartCount();
    int module = 0;
    qint64 before = 0;
    messages->clear();
    auto monitor = std::make_shared<testmonitor::ShownLines>();
    setCommMonitor(monitor);
    app::linkState().setCommMonitorOpen(true);
    sim->clearRequests();
    open(frmWiHart::kNetworkTab, [&](frmWiHart& f) {
      module = f.modulePoint() - 1;
      before = kivsim::numberOf(store->value(139, module, 12));
      typeOver(f.TextBox(41), QString::number(before + 7));
      typeOver(f.TextBox(42), QStringLiteral("A1B2C3D4"));
      ASSERT_EQ(f.ComboBox(0).Text(), QStringLiteral("2 - FT-7"));
      clickTab(f.SSTab(), QStringLiteral("Commission"));
      ASSERT_EQ(f.SSTab().Tab(), frmWiHart::kCommissionTab);
      messages->queueAnswer(c.answer);
      pressRow(f.ComList(), 2);
      ASSERT_TRUE(f.cmdButton(7).Enabled());
      testui::press(f, 7);
      ASSERT_TRUE(app::waitUntil([&] { return !f.busy(); }, 5000));
      EXPECT_EQ(f.ComboBox(0).Text(), QStringLiteral("5 - PT-12"));
      EXPECT_EQ(f.TextBox(41).Text(), QString::number(c.written ? before + 7 : before));
    });
    setCommMonitor(nullptr);
    app::linkState().setCommMonitorOpen(false);
    EXPECT_EQ(messages->texts(), QStringList{QStringLiteral("Do you want to save changes?")})
        << messages->texts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(kivsim::numberOf(store->value(139, module, 12)), c.written ? before + 7 : before);
    EXPECT_EQ(device->restartCount(), restarts + (c.written ? 1 : 0));
    // The key went to the device, and no byte of it to the monitor.
    const QByteArray key("\xD4\xC3\xB2\xA1", 4);
    bool sent = false;
    for (const QByteArray& r : sim->requests()) sent = sent || r.contains(key);
    EXPECT_EQ(sent, c.written);
    const QString shown = monitor->lines.join(QLatin1Char('\n'));
    EXPECT_FALSE(shown.contains(QStringLiteral("D4 C3 B2 A1"))) << shown.toStdString();
    if (c.written) {
      EXPECT_TRUE(shown.contains(QStringLiteral("**")));
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Answers, WiHartPickerSave, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Yes" : "No"; });

// The fault-detection boxes follow the mask read.
struct MaskCase {
  int mask;
  std::array<int, 4> boxes;
};
const MaskCase kMaskCases[] = {
    {0, {0, 0, 0, 0}}, {5, {1, 0, 1, 0}}, {15, {1, 1, 1, 1}}, {16, {1, 1, 1, 1}}, {255, {1, 1, 1, 1}}};

class WiHartMasks : public WiHartForm, public ::testing::WithParamInterface<MaskCase> {};

TEST_P(WiHartMasks, CheckTheBoxesOfTheMask) {
  const MaskCase& c = GetParam();
  connect("wihart-237-1.83");
  ASSERT_TRUE(store->setValue(177, 1, 68, QByteArray(1, static_cast<char>(c.mask))));
  open(3, [&](frmWiHart& f) {
    ASSERT_EQ(f.transmitterPoint(), 2);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(f.CheckBox(i).Value(), c.boxes[static_cast<size_t>(i)]) << i;
  }, 2);
}

INSTANTIATE_TEST_SUITE_P(Masks, WiHartMasks, ::testing::ValuesIn(kMaskCases),
                         [](const auto& info) { return "mask" + std::to_string(info.param.mask); });

// A click writes the new mask at once (and offers the caution of topic 77);
// a read-only user's click writes nothing.
TEST_F(WiHartForm, FaultDetectionClickWritesTheMask) {
  connect("wihart-237-1.83");
  ASSERT_TRUE(store->setValue(177, 1, 68, QByteArray(1, char(5))));
  std::function<void()> closeNotice;
  closeNotice = [&] {
    if (ui::Form* box = ui::loadedFormAs<ui::Form>(QStringLiteral("frmInformationBox"))) box->Unload();
    if (frmWiHart::shown()) app::singleShot(20, closeNotice);
  };
  open(3, [&](frmWiHart& f) {
    app::singleShot(20, closeNotice);
    f.CheckBox(1).checkBox()->click();
    testwait::settle(10);
  }, 2);
  EXPECT_EQ(kivsim::numberOf(store->value(177, 1, 68)), 7);
}

TEST_F(WiHartForm, FaultDetectionClickOfAReadOnlyUserWritesNothing) {
  connect("wihart-237-1.83");
  app::session().setScreenAccess(1, 77, 99);
  ASSERT_TRUE(store->setValue(177, 1, 68, QByteArray(1, char(5))));
  sim->clearRequests();
  open(3, [&](frmWiHart& f) {
    f.CheckBox(1).checkBox()->click();
    testwait::settle(10);
  }, 2);
  EXPECT_EQ(kivsim::numberOf(store->value(177, 1, 68)), 5);
  EXPECT_TRUE(requestsOf(181).isEmpty());
}

// The close box during a commissioning (its pause lets events run) is refused.
TEST_F(WiHartForm, ClosingWhileCommissioningIsRefused) {
  connect("wihart-960-3.60");
  bool stayed = false;
  open(2, [&](frmWiHart& f) {
    pressRow(f.UncomList(), 1);
    app::singleShot(200, [&] {
      if (frmWiHart* g = frmWiHart::shown()) {
        g->close();
        stayed = frmWiHart::shown() != nullptr;
      }
    });
    testui::press(f, 6);
    EXPECT_EQ(column(f.ComList(), 1).value(0), QStringLiteral("TT-101"));
  });
  EXPECT_TRUE(stayed);
}

// The device status box's tool tip: the set bits, bit 7 first; a status of
// 0 leaves it as it is; another box hides it.
TEST_F(WiHartForm, DeviceStatusToolTip) {
  connect("wihart-960-3.60");
  ASSERT_TRUE(store->setValue(177, 1, 11, QByteArray(1, static_cast<char>(133))));
  open(3, [&](frmWiHart& f) {
    f.textBoxMouseMove(25, 30, 30);
    EXPECT_TRUE(f.toolTip().isVisible());
    EXPECT_EQ(f.toolTip().text(), QStringLiteral("Field Device Malfunction\r\nAnalog Output Saturated\r\n"
                                                 "Primary Variable Out of Limits"));
    EXPECT_EQ(f.TextBox(25).BackColor(), wihart::kRed);
    f.textBoxMouseMove(0, 30, 30);
    EXPECT_FALSE(f.toolTip().isVisible());
  }, 2);
}

// A mask write the device refuses says so, and the boxes' mask is not taken
// as written.
TEST_F(WiHartForm, AFailedMaskWriteSaysSo) {
  connect("wihart-237-1.83");
  ASSERT_TRUE(store->setValue(177, 1, 68, QByteArray(1, char(15))));
  sim->setFaultChooser(kivsim::refuseParameterWrites(177, 68));
  open(3, [&](frmWiHart& f) {
    f.CheckBox(0).checkBox()->click();
    testwait::settle(10);
    EXPECT_EQ(f.TextBox(109).Text(), QStringLiteral("15"));
  }, 2);
  EXPECT_EQ(messages->texts(), QStringList{QStringLiteral("Write Parameters FAILED")});
  EXPECT_EQ(kivsim::numberOf(store->value(177, 1, 68)), 15);
}

// The auto scan reads the form again at the option's interval, locks the
// editing buttons while it runs and stops at the button's second press.
TEST_F(WiHartForm, AutoScanReadsAgainUntilStopped) {
  connect("wihart-960-3.60");
  open(3, [&](frmWiHart& f) {
    testui::press(f, 12);
    EXPECT_TRUE(f.scanning());
    EXPECT_EQ(f.cmdButton(12).Caption(), QStringLiteral("St&op Scan"));
    EXPECT_FALSE(f.cmdButton(0).Enabled());
    sim->clearRequests();
    EXPECT_TRUE(app::waitUntil([&] { return requestsOf(180).size() >= 2; }, 5000));
    testui::press(f, 12);
    testwait::settle(200);
    EXPECT_FALSE(f.scanning());
    EXPECT_EQ(f.cmdButton(12).Caption(), QStringLiteral("Aut&o Scan"));
    EXPECT_TRUE(f.cmdButton(0).Enabled());
  }, 2);
}

// Every tab of the form laid out at two sizes of its window (and of the
// program's), without cut or overlapping controls; pictures of them for a
// person when asked for.
class WiHartRenders : public WiHartForm, public ::testing::WithParamInterface<const char*> {};

TEST_P(WiHartRenders, EveryTabIsLaidOutAndRenders) {
  const std::string persona = GetParam();
  connect(GetParam());
  const bool moduleTabs = persona.find("237") == std::string::npos;
  for (const QSize size : {QSize(1000, 700), QSize(1600, 1000)}) {
    SCOPED_TRACE(std::to_string(size.width()) + "x" + std::to_string(size.height()));
    window->resize(size);
    testwait::settle(10);
    open(2, [&](frmWiHart& f) {
      // The form's window sized as a person drags it.
      f.window()->resize(size);
      testwait::settle(10);
      EXPECT_EQ(f.window()->size(), size);
      QList<QPixmap> pages;
      int shownTabs = 0;
      for (int tab = 0; tab < f.SSTab().Tabs(); ++tab) {
        if (!f.SSTab().TabVisible(tab)) continue;
        ++shownTabs;
        toTab(f, tab);
        ASSERT_TRUE(app::waitUntil([&] { return !f.busy(); }, 5000));
        EXPECT_EQ(f.SSTab().Tab(), tab);
        pages << testui::checkedGrab(f);
      }
      EXPECT_EQ(shownTabs, moduleTabs ? 6 : 4);
      if (!testui::rendersFolder().isEmpty()) {
        EXPECT_FALSE(testui::savePagesSideBySide(pages, QStringLiteral("wihart_%1_%2x%3.png")
                                                            .arg(QString::fromStdString(persona))
                                                            .arg(size.width())
                                                            .arg(size.height()))
                         .isEmpty());
      }
    });
  }
}

INSTANTIATE_TEST_SUITE_P(Personas, WiHartRenders,
                         ::testing::Values("wihart-960-3.83", "wihart-237-1.83", "wihart-960l-1.63"),
                         [](const auto& info) {
                           std::string name = info.param;
                           for (char& ch : name)
                             if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                           return name;
                         });

// The Transmitter tab never scrolls sideways: a window too narrow for its
// three columns side by side stands the ones it cannot hold below the
// others, and a large one keeps all three in one row.
TEST_F(WiHartForm, TheTransmitterTabFitsItsWidthWithoutScrollingSideways) {
  connect("wihart-960-3.83");
  open(frmWiHart::kTransmitterTab, [&](frmWiHart& f) {
    toTab(f, frmWiHart::kTransmitterTab);
    ASSERT_TRUE(app::waitUntil([&] { return !f.busy(); }, 5000));
    QWidget* area = f.control(QStringLiteral("fraTransmitter"), 0).widget();
    auto* scroll = qobject_cast<QScrollArea*>(area->parentWidget()->parentWidget());
    ASSERT_TRUE(scroll);
    const std::vector<QWidget*> columns{f.Frame(1).widget(), f.control(QStringLiteral("fraColumn"), 0).widget(),
                                        f.control(QStringLiteral("fraColumn"), 1).widget()};
    for (const QSize size : {QSize(1000, 700), QSize(1300, 800), QSize(1600, 1000)}) {
      SCOPED_TRACE(size.width());
      window->resize(size);
      f.window()->resize(size);
      testwait::settle(20);
      EXPECT_EQ(scroll->horizontalScrollBar()->maximum(), 0);
      for (QWidget* c : columns) {
        ASSERT_TRUE(c->isVisible());
        EXPECT_LE(c->mapTo(scroll->viewport(), QPoint(c->width(), 0)).x(), scroll->viewport()->width());
      }
      if (size.width() == 1600) {
        for (QWidget* c : columns) EXPECT_EQ(c->y(), columns.front()->y()) << "the columns stand in one row";
      }
      const QPixmap shot = testui::checkedGrab(f);
      if (!testui::rendersFolder().isEmpty()) {
        EXPECT_FALSE(testui::savePagesSideBySide({shot}, QStringLiteral("wihart_transmitter_%1.png").arg(size.width()))
                         .isEmpty());
      }
    }
  });
}

// A double click on a commissioned slot shows it on the Transmitter tab; on
// a free slot (no device to show) the tab stays.
TEST_F(WiHartForm, DoubleClickOnACommissionedSlotShowsItsTransmitter) {
  connect("wihart-960-3.60");
  open(2, [&](frmWiHart& f) {
    doubleClickCell(f.ComList(), 1);
    EXPECT_EQ(f.SSTab().Tab(), frmWiHart::kCommissionTab);
    doubleClickCell(f.ComList(), 5);
    ASSERT_TRUE(app::waitUntil([&] { return !f.busy(); }, 5000));
    EXPECT_EQ(f.SSTab().Tab(), frmWiHart::kTransmitterTab);
    EXPECT_EQ(f.transmitterPoint(), 5);
    EXPECT_EQ(f.ComboBox(0).Text(), QStringLiteral("5 - PT-12"));
    EXPECT_EQ(f.TextBox(0).Text(), QStringLiteral("PT-12"));
    // Back on the list, a double click on the row already highlighted: the
    // first click takes the highlight off, the row under the pointer counts.
    toTab(f, frmWiHart::kCommissionTab);
    pressRow(f.ComList(), 2);
    doubleClickCell(f.ComList(), 2);
    ASSERT_TRUE(app::waitUntil([&] { return !f.busy(); }, 5000));
    EXPECT_EQ(f.SSTab().Tab(), frmWiHart::kTransmitterTab);
    EXPECT_EQ(f.TextBox(0).Text(), QStringLiteral("FT-7"));
  });
}

// Three quick steps through the transmitter picker while the device answers
// slowly: the first device is read, the two steps during it fold into one
// more read of the device the picker ends on.
TEST_F(WiHartForm, QuickTransmitterClicksDuringASlowReadFoldIntoOneReload) {
  connect("wihart-960-3.60");
  open(3, [&](frmWiHart& f) {
    ASSERT_EQ(f.ComboBox(0).ListCount(), 2);
    ASSERT_EQ(f.ComboBox(0).ListIndex(), 0);
    // One step's reads, at the device's usual pace.
    sim->clearRequests();
    stepPicker(f, Qt::Key_Down);
    ASSERT_TRUE(app::waitUntil([&] { return !f.busy(); }, 5000));
    const qsizetype oneStep = sim->requests().size();
    ASSERT_GT(oneStep, 0);
    EXPECT_EQ(f.TextBox(0).Text(), QStringLiteral("PT-12"));
    // Back up, then down again, both while the first read waits for the device.
    sim->setReplyDelay(400);
    sim->clearRequests();
    app::singleShot(100, [&] { stepPicker(f, Qt::Key_Down); });
    app::singleShot(150, [&] { stepPicker(f, Qt::Key_Up); });
    stepPicker(f, Qt::Key_Up);
    ASSERT_TRUE(app::waitUntil([&] { return !f.busy(); }, 20000));
    testwait::settle(50);
    sim->setReplyDelay(0);
    EXPECT_EQ(sim->requests().size(), 2 * oneStep);
    EXPECT_EQ(f.ComboBox(0).ListIndex(), 0);
    EXPECT_EQ(f.transmitterPoint(), 2);
    EXPECT_EQ(f.TextBox(0).Text(), QStringLiteral("FT-7"));
    EXPECT_TRUE(f.cmdButton(3).Enabled());
  });
  EXPECT_TRUE(messages->texts().isEmpty()) << messages->texts().join(QLatin1Char('|')).toStdString();
}

// The device refuses the second device's slot write of a commissioning:
// that device is told nothing more (no commission request of a slot it did
// not take), the message says which request failed, the first device is
// commissioned, and the form goes on working.
TEST_F(WiHartForm, ACommissioningRefusedMidwayWritesNothingHalfAndTheFormGoesOn) {
  connect("wihart-960-3.60");
  int slotWrites = 0;
  sim->setFaultChooser([&](std::uint8_t opcode, const QByteArray& data) -> std::optional<kivsim::Fault> {
    // A list write whose first row is the heard device's slot (176.4).
    if (opcode != 181 || data.size() < 4 || std::uint8_t(data[1]) != 176 || std::uint8_t(data[3]) != 4) return {};
    if (++slotWrites != 2) return {};
    kivsim::Fault refused;
    refused.kind = kivsim::FaultKind::ErrorReply;
    refused.errorCode = 3;
    return refused;
  });
  open(2, [&](frmWiHart& f) {
    pressRow(f.UncomList(), 1);
    addRow(f.UncomList(), 3);
    testui::press(f, 6);
    EXPECT_EQ(messages->texts(), QStringList{QStringLiteral("Send Commission Device Index request - FAILED.")});
    EXPECT_EQ(column(f.ComList(), 1).mid(0, 6), (QStringList{"TT-101", "FT-7", "", "", "PT-12", ""}));
    EXPECT_EQ(column(f.UncomList(), 1), (QStringList{"PT-102", "LT-103", "FT-104"}));
    // LT-103 was never asked to commission.
    EXPECT_EQ(kivsim::numberOf(store->value(176, 2, 5)), 1);
    // The form goes on: the refused device commissions at the next try.
    messages->clear();
    pressRow(f.UncomList(), 2);
    ASSERT_TRUE(f.cmdButton(6).Enabled());
    testui::press(f, 6);
    EXPECT_TRUE(messages->texts().isEmpty()) << messages->texts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(column(f.ComList(), 1).mid(0, 3), (QStringList{"TT-101", "FT-7", "LT-103"}));
  });
}

// The link cut during a refresh of the lists: the failed read says so, the
// lists keep what they showed, and the form still closes at Cancel.
TEST_F(WiHartForm, ALinkCutDuringARefreshKeepsTheListsAndSaysSo) {
  connect("wihart-960-3.60");
  open(2, [&](frmWiHart& f) {
    const QStringList heard = column(f.UncomList(), 1);
    const QStringList slotsShown = column(f.ComList(), 1);
    sim->dropLineAfter(0);
    testui::press(f, 3);
    ASSERT_TRUE(app::waitUntil([&] { return !f.busy(); }, 60000));
    // The link's own notice first, then each list's failed read.
    ASSERT_EQ(messages->texts().size(), 3) << messages->texts().join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(messages->texts()[0].startsWith(QStringLiteral("The connection to the device was lost.")));
    EXPECT_EQ(messages->texts().mid(1), (QStringList{QStringLiteral("Read Uncommissioned Device List - FAILED."),
                                                     QStringLiteral("Read Commissioned Device List - FAILED.")}));
    EXPECT_EQ(column(f.UncomList(), 1), heard);
    EXPECT_EQ(column(f.ComList(), 1), slotsShown);
    EXPECT_TRUE(f.cmdButton(1).Enabled());
  });
  EXPECT_EQ(frmWiHart::shown(), nullptr);
}

// A commissioning onto slot 1 while slot 2 is shown: the picker stays on the
// device shown, the bound boxes agree with it, and Apply writes that slot.
TEST_F(WiHartForm, ThePickerStaysOnTheDeviceShownAfterACommissioning) {
  connect("wihart-960-3.83");
  open(2, [&](frmWiHart& f) {
    ASSERT_EQ(f.ComboBox(0).Text(), QStringLiteral("2 - FT-7"));
    pressRow(f.UncomList(), 1);
    addRow(f.UncomList(), 3);
    testui::press(f, 6);
    ASSERT_EQ(column(f.ComList(), 1).mid(0, 3), (QStringList{"TT-101", "FT-7", "LT-103"}));
    toTab(f, frmWiHart::kTransmitterTab);
    ASSERT_TRUE(app::waitUntil([&] { return !f.busy(); }, 5000));
    EXPECT_EQ(f.ComboBox(0).Text(), QStringLiteral("2 - FT-7"));
    EXPECT_EQ(f.TextBox(0).Text(), QStringLiteral("FT-7"));
    EXPECT_EQ(f.transmitterPoint(), 2);
    f.TextBox(0).setText(QString());
    userinput::type(f.TextBox(0).lineEdit(), QStringLiteral("FT-8"));
    ASSERT_TRUE(f.cmdButton(2).Enabled());
    testui::press(f, 2);
    EXPECT_EQ(store->value(177, 1, 0).left(4), QByteArray("FT-8"));
    EXPECT_EQ(store->value(177, 0, 0).left(6), QByteArray("TT-101"));
  }, 2);
}

// The network ID check and the join key's conversion run on every save,
// whichever button makes it and whatever the question is answered.
TEST_F(WiHartForm, EverySaveChecksTheNetworkIdAndConvertsTheJoinKey) {
  connect("wihart-960-3.60");
  const struct {
    int button;
    bool asks;
  } buttons[] = {{0, true}, {2, false}, {3, true}};
  for (const auto& b : buttons) {
    int module = 0;
    qint64 idBefore = 0;
    // An ID out of range: refused, nothing written.
    messages->clear();
    open(1, [&](frmWiHart& f) {
      module = f.modulePoint() - 1;
      idBefore = kivsim::numberOf(store->value(139, module, 12));
      f.TextBox(41).setText(QStringLiteral("40000"));
      if (b.asks) messages->queueAnswer(ui::Answer::Yes);
      sim->clearRequests();
      testui::press(f, b.button);
      EXPECT_TRUE(requestsOf(181).isEmpty()) << b.button;
    });
    EXPECT_TRUE(messages->texts().contains(QStringLiteral("Network ID value must be between 0-36863.")))
        << b.button << messages->texts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(kivsim::numberOf(store->value(139, module, 12)), idBefore) << b.button;
    // A short join key word: converted and written, then the warm start.
    const int restarts = device->restartCount();
    messages->clear();
    open(1, [&](frmWiHart& f) {
      f.TextBox(45).setText(QStringLiteral("AAA%1").arg(b.button));
      if (b.asks) messages->queueAnswer(ui::Answer::Yes);
      testui::press(f, b.button);
    });
    EXPECT_EQ(kivsim::numberOf(store->value(139, module, 16)), 0xAAA0 + b.button) << b.button;
    EXPECT_EQ(device->restartCount(), restarts + 1) << b.button;
  }
}

// A read-only user: OK closes the form; the join key shows as masks of one
// width whatever its words.
TEST_F(WiHartForm, AReadOnlyUsersOkClosesAndTheKeyMaskHasOneWidth) {
  connect("wihart-960-3.60");
  app::session().setScreenAccess(1, 77, 99);
  open(1, [&](frmWiHart& f) {
    for (int box = 42; box <= 45; ++box) EXPECT_EQ(f.TextBox(box).Text(), QStringLiteral("********")) << box;
    testui::press(f, 0);
    EXPECT_EQ(frmWiHart::shown(), nullptr);
  });
  EXPECT_EQ(frmWiHart::shown(), nullptr);
}

// The device lists carry their captions.
TEST_F(WiHartForm, TheDeviceListsHaveCaptions) {
  connect("wihart-960-3.60");
  open(2, [&](frmWiHart& f) {
    QStringList shown;
    for (QLabel* l : f.SSTab().page(frmWiHart::kCommissionTab)->findChildren<QLabel*>())
      if (l->isVisible()) shown << l->text();
    EXPECT_TRUE(shown.contains(QStringLiteral("Uncommissioned"))) << shown.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(shown.contains(QStringLiteral("Commissioned"))) << shown.join(QLatin1Char('|')).toStdString();
  });
}

// The device status tip goes with a tab change and with the pointer leaving the box.
TEST_F(WiHartForm, TheStatusTipGoesAtATabChangeAndWhenThePointerLeaves) {
  connect("wihart-960-3.60");
  ASSERT_TRUE(store->setValue(177, 1, 11, QByteArray(1, static_cast<char>(133))));
  open(3, [&](frmWiHart& f) {
    f.textBoxMouseMove(25, 30, 30);
    ASSERT_TRUE(f.toolTip().isVisible());
    toTab(f, frmWiHart::kCommissionTab);
    EXPECT_FALSE(f.toolTip().isVisible());
    toTab(f, frmWiHart::kTransmitterTab);
    ASSERT_TRUE(app::waitUntil([&] { return !f.busy(); }, 5000));
    f.textBoxMouseMove(25, 30, 30);
    ASSERT_TRUE(f.toolTip().isVisible());
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(f.TextBox(25).lineEdit(), &leave);
    EXPECT_FALSE(f.toolTip().isVisible());
  }, 2);
}

// The link lost: an edit then enables no Apply, so nothing is sent and the
// edit stays on the form; a commissioning leaves no placeholder and no
// selection behind.
TEST_F(WiHartForm, AfterALinkLossAnEditEnablesNoApplyAndCommissionLeavesNothingBehind) {
  connect("wihart-960-3.60");
  open(2, [&](frmWiHart& f) {
    pressRow(f.UncomList(), 1);
    sim->dropLineAfter(0);
    testui::press(f, 6);
    ASSERT_TRUE(app::waitUntil([&] { return !f.busy(); }, 60000));
    EXPECT_NE(f.ComList().TextMatrix(1, 2), QStringLiteral("."));
    EXPECT_FALSE(f.cmdButton(6).Enabled());
    for (int r = 1; r < f.UncomList().Rows(); ++r)
      EXPECT_NE(f.UncomList().CellBackColorAt(r, 1), ui::kColorHighlight) << r;
    toTab(f, frmWiHart::kTransmitterTab);
    ASSERT_TRUE(app::waitUntil([&] { return !f.busy(); }, 60000));
    messages->clear();
    f.TextBox(0).setText(QString());
    userinput::type(f.TextBox(0).lineEdit(), QStringLiteral("lost"));
    EXPECT_FALSE(f.cmdButton(2).Enabled());
    testui::press(f, 2);
    ASSERT_TRUE(app::waitUntil([&] { return !f.busy(); }, 60000));
    const QStringList texts = messages->texts();
    EXPECT_FALSE(texts.join(QLatin1Char('|')).contains(QStringLiteral("Device List - FAILED")))
        << texts.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(f.TextBox(0).Text(), QStringLiteral("lost"));
  });
}

}  // namespace
}  // namespace shelltest
