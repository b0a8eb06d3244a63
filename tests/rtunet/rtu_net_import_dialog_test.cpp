// An import of the RTU network design edited as a person edits it: on a
// simulated access point (device 1) with a Kiv960 (device 2) and a Marlix
// 237 (device 3) behind it, a design kept on the PC with one import into
// each device; a double click on an import's detail line in the Design tab's
// tree opens "Import Point Configuration", whose "..." opens "Select TLP" on
// the importing device (the general selector on the access point). The
// choices come from the remote device; the design keeps the forward TLP as
// numbers with the device's own point number.
#include "rtunet/frm_rtu_network.h"

#include "common/commissioned_entry.h"
#include "common/dialog_shown_wait.h"
#include "common/page_sheet.h"
#include "common/press.h"
#include "common/network_window_fixture.h"
#include "common/program_window_fixture.h"
#include "common/settle.h"
#include "common/sim_session.h"
#include "common/tlp_selector_wait.h"
#include "common/user_input.h"

#include "app/program_options.h"
#include "device/program_user.h"
#include "dictionary/config_data_store.h"
#include "dictionary/config_source.h"
#include "dictionary/databases.h"
#include "dictionary/tlp_text.h"
#include "dictionary/view_access.h"
#include "rtunet/frm_rtu_network_import.h"
#include "rtunet/frm_rtu_network_tlp.h"
#include "rtunet/rtu_net_config_file.h"
#include "rtunet/rtu_net_node_key.h"
#include "rtunet/rtu_net_remote_device.h"
#include "shell/mdi_vantrel.h"
#include "sim_personas.h"
#include "sim_program_site.h"
#include "sim_rtunet_remotes.h"
#include "ui/menu.h"
#include "ui/tab_strip.h"
#include "views/views.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QListWidget>
#include <QMouseEvent>
#include <QTreeWidget>
#include <optional>

namespace shelltest {
namespace {

constexpr int kNetworkRadioItem = 18;
constexpr qint16 kNetwork = 7;
// The imports of the design, one into each device.
constexpr qint16 kIntoAccessPoint = 1;
constexpr qint16 kIntoKiv960 = 2;
constexpr qint16 kIntoMarlix = 3;

using Dialog = frmRtuNetworkImport;
using Picker = frmRtuNetworkTLP;

class RtuNetImportDialog : public NetworkWindowFixture {
 protected:
  void connect(const char* persona) { connectPersona(persona, true); }

  // The design the program keeps once the three devices were read and
  // placed: device 2 exports a value into device 1 and device 3, device 1
  // one into device 2. The import into device 2 has no forward TLP yet.
  void saveDesign() {
    const std::shared_ptr<clsView> ap = gViews().ActiveView();
    rtunet::RtuNetDesign d;
    d.mNetworkId = kNetwork;
    d.mOffline = false;
    d.resetDesign(25, 25);
    rtunet::NetConfigSaveInput input;
    input.pictures.resize(26);
    for (qint16 n = 1; n <= 3; ++n) {
      rtunet::RtuNetDeviceRecord& r = d.mDevices[static_cast<size_t>(n)];
      r.Commissioned = 1;
      r.Tag = QStringLiteral("RTU %1").arg(n);
      // As the access point's list names them (a Kiv960 and a Marlix 237 behind it); device 1 is the access point.
      r.KivType = n == 1 ? ap->KivType() : testnet::commissionedEntry(*ap->Config(), n).KivType;
      rtunet::DeviceReadSource source;
      source.device = n;
      source.parentView = ap.get();
      source.viewType = kViewOnline;
      source.access = rtunet::accessTo(n, kNetwork, ap, nullptr);
      ASSERT_TRUE(rtunet::DoOpcode6(source, r)) << n << ": " << shown();
      input.pictures[static_cast<size_t>(n)] = {true, true, 1200.0f, 1200.0f + 2400.0f * (n - 1)};
    }
    const auto exportOf = [&d](qint16 source, const char* tlp, const char* tag) {
      rtunet::RtuNetExportRecord e;
      e.RtuSrc = source;
      e.ExpLogical = static_cast<qint16>(d.exportCount() + 1);
      e.IoTlp = QString::fromLatin1(tlp);
      e.ImpTag = QString::fromLatin1(tag);
      d.mExports.push_back(e);
      return d.exportCount();
    };
    const auto importOf = [&d](qint16 exportNumber, qint16 destination, const char* forward) {
      rtunet::RtuNetExportRecord& e = d.mExports[static_cast<size_t>(exportNumber)];
      ++e.NumImports;
      rtunet::RtuNetImportRecord m;
      m.ExportId = exportNumber;
      m.RtuSrc = e.RtuSrc;
      m.RtuDst = destination;
      m.ImpLogical = static_cast<qint16>(d.importCount() + 1);
      m.ExpLogical = e.ExpLogical;
      m.IoTlp = e.IoTlp;
      m.ImpTag = e.ImpTag;
      m.ForwardTlp = QString::fromLatin1(forward);
      m.FaultValue = 2.5f;
      m.FaultEnable = 1;
      d.mImports.push_back(m);
    };
    const qint16 fromTwo = exportOf(2, "98,0,43", "RTU2FLOWTOTAL");
    const qint16 fromOne = exportOf(1, "98,0,1", "AP TOTAL");
    importOf(fromTwo, 1, "98,1,43");
    importOf(fromOne, 2, "");
    importOf(fromTwo, 3, "98,0,43");
    networkFile = QDir(QFileInfo(gTemplateDbFile()).absolutePath())
                      .filePath(rtunet::newNetworkFileName(kNetwork, ap->ConfigData()->StationName().trimmed()));
    rtunet::NetConfigFile work(networkFile, gTemplateDbFile());
    rtunet::WriteNetConfig(work.connection(), d, input);
    work.copyToFile();
  }

  // Configure > I/O > "&Network Radio Module", on the Design tab.
  frmRtuNetwork* openNetwork() {
    testui::choose(window->menu(QStringLiteral("mnuConfigureIO")), kNetworkRadioItem);
    testwait::settle(50);
    for (QWidget* w : QApplication::allWidgets())
      if (auto* f = dynamic_cast<frmRtuNetwork*>(w); f && f->isLoaded()) {
        f->SSTab().setTab(frmRtuNetwork::kDesignTab);
        testwait::settle(50);
        return f;
      }
    return nullptr;
  }

  // The detail line `line` (1 tag, 2 forward TLP, 3 fault enable, 4 fault value) of an import.
  static ui::Node detailLine(frmRtuNetwork& f, qint16 importNumber, qint16 line = 2) {
    const rtunet::RtuNetImportRecord& m = f.state().mImports[static_cast<size_t>(importNumber)];
    rtunet::RtuNetNodeKey key{9, kNetwork, m.RtuDst};
    key.importNumber = importNumber;
    key.detail = line;
    return f.TreeView().Nodes.find(key.encode());
  }

  // A person's double click as the widget gets it: press, release, press,
  // double click, release.
  static constexpr QEvent::Type kDoubleClick[] = {QEvent::MouseButtonPress, QEvent::MouseButtonRelease,
                                                  QEvent::MouseButtonPress, QEvent::MouseButtonDblClick,
                                                  QEvent::MouseButtonRelease};
  static void doubleClick(frmRtuNetwork& f, const ui::Node& node) {
    QTreeWidget* tree = f.TreeView().treeWidget();
    tree->scrollToItem(node.item());
    QWidget* viewport = tree->viewport();
    const QPoint at = tree->visualItemRect(node.item()).center();
    const QPoint global = viewport->mapToGlobal(at);
    for (QEvent::Type type : kDoubleClick) {
      const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
      QMouseEvent e(type, QPointF(at), QPointF(global), Qt::LeftButton, held, Qt::NoModifier);
      QApplication::sendEvent(viewport, &e);
    }
  }

  // Opens import n's dialog with a double click on its forward TLP line and
  // runs `step` on it while it is up (the step ends it).
  void editImport(frmRtuNetwork& f, qint16 importNumber, std::function<void(Dialog&)> step) {
    const ui::Node line = detailLine(f, importNumber);
    ASSERT_TRUE(line) << "import " << importNumber << " has its detail lines: " << shown();
    bool ran = false;
    testui::whenShown<Dialog>([&ran, step](Dialog& d) {
      ran = true;
      step(d);
    }, alive);
    doubleClick(f, line);
    testwait::settle(20);
    EXPECT_TRUE(ran) << "the double click opened the dialog";
  }

  // In the dialog: presses "..." and runs `step` on the network picker while it is up.
  static void pickWith(Dialog& d, std::function<void(Picker&)> step, bool* ran) {
    testui::whenShown<Picker>([step, ran](Picker& p) {
      *ran = true;
      step(p);
    });
    testui::press(*d.form(), Dialog::kPickTlp);
  }

  static ui::TextBox& box(Dialog& d, int i) { return d.form()->control<ui::TextBox>(QStringLiteral("TextBox"), i); }
  static ui::ListBox& list(Picker& p, int i) { return p.form()->control<ui::ListBox>(QStringLiteral("ListBox"), i); }
  static QString pickerText(Picker& p, const char* name) {
    return p.form()->control<ui::TextBox>(QString::fromLatin1(name)).Text();
  }
  // Clicks entry `i` of the picker's list as a person does.
  static void clickEntry(Picker& p, int l, int i) {
    QListWidget* w = list(p, l).listWidget();
    QListWidgetItem* item = w->item(i);
    ASSERT_TRUE(item) << "list " << l << " entry " << i;
    w->scrollToItem(item);
    const QPoint at = w->visualItemRect(item).center();
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
      QMouseEvent e(type, QPointF(at), QPointF(w->viewport()->mapToGlobal(at)), Qt::LeftButton,
                    type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
      QApplication::sendEvent(w->viewport(), &e);
    }
  }
  static void doubleClickEntry(Picker& p, int l, int i) {
    QListWidget* w = list(p, l).listWidget();
    const QPoint at = w->visualItemRect(w->item(i)).center();
    for (QEvent::Type type : kDoubleClick) {
      QMouseEvent e(type, QPointF(at), QPointF(w->viewport()->mapToGlobal(at)), Qt::LeftButton,
                    type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
      QApplication::sendEvent(w->viewport(), &e);
    }
  }
  static int entryWith(Picker& p, int l, int data) {
    ui::ListBox& b = list(p, l);
    for (int i = 0; i < b.ListCount(); ++i)
      if (b.ItemData(i) == data) return i;
    return -1;
  }

  std::string shown() const { return messages->texts().join(QStringLiteral(" | ")).toStdString(); }

  std::shared_ptr<bool> alive = std::make_shared<bool>(true);
};

// The forward TLP picked on each remote device: the lists are the device's
// (every point type offered has points, the logicals carry the device's
// numbers), and the design keeps the TLP in numbers with that number, the
// dialog and the tree showing its names.
TEST_F(RtuNetImportDialog, AForwardTlpPickedOnTheRemoteDeviceIsKeptInTheDevicesNumbers) {
  connect("rtunet-ap-960-3.70");
  saveDesign();
  frmRtuNetwork* f = openNetwork();
  ASSERT_TRUE(f) << shown();
  struct Case {
    qint16 importNumber;
    qint16 kivType;
  } const cases[] = {{kIntoKiv960, 6}, {kIntoMarlix, 10}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.importNumber);
    const qint16 dst = f->state().mImports[static_cast<size_t>(c.importNumber)].RtuDst;
    ViewAccess* remote = f->CRemoteView(dst);
    ASSERT_TRUE(remote);
    ASSERT_EQ(remote->KivType(), c.kivType) << "the device's type from its identification";
    ConfigSource& config = *remote->Config();
    kivsim::RtuNetRemotes* net = kivsim::rtunetRemotes(*device);
    ASSERT_TRUE(net);
    net->clearFrames();
    qint16 pointType = 0, logical = 0, parameter = 0;
    QString picked;
    bool picking = false;
    editImport(*f, c.importNumber, [&](Dialog& d) {
      pickWith(d, [&](Picker& p) {
        // The device's point types with points, and an I/O one chosen.
        ui::ListBox& types = list(p, 0);
        int io = -1;
        for (int i = 1; i < types.ListCount(); ++i) {
          const qint16 pt = static_cast<qint16>(types.ItemData(i));
          EXPECT_GT(config.NumPoints(pt), 0) << "point type " << pt;
          EXPECT_NE(pt, 0);
          EXPECT_NE(pt, 99);
          if (io < 0 && FormFuncs::IsIoPointType(pt, c.kivType) && config.NumPoints(pt) >= 2) io = i;
        }
        ASSERT_GE(io, 1) << "the device has an I/O point type of two points";
        clickEntry(p, 0, io);
        pointType = static_cast<qint16>(types.ItemData(io));
        // Its second point: the entry carries the device's number of it.
        ASSERT_GE(list(p, 1).ListCount(), 2);
        EXPECT_EQ(list(p, 1).ItemData(1), config.IoPointNumber(pointType, 2));
        clickEntry(p, 1, 1);
        logical = static_cast<qint16>(list(p, 1).ItemData(1));
        ASSERT_GE(list(p, 2).ListCount(), 1);
        clickEntry(p, 2, list(p, 2).ListCount() - 1);
        parameter = static_cast<qint16>(list(p, 2).ItemData(list(p, 2).ListCount() - 1));
        EXPECT_FALSE(pickerText(p, "TextBoxDataType").isEmpty());
        EXPECT_FALSE(pickerText(p, "TextBoxAccess").isEmpty());
        picked = pickerText(p, "TextBox");
        testui::savePagesSideBySide({p.form()->grab()},
                                    QStringLiteral("frmRtuNetworkTLP_type%1.png").arg(c.kivType));
        testui::press(*p.form(), Picker::kOk);
      }, &picking);
      EXPECT_TRUE(picking) << "\"...\" opened the network picker";
      EXPECT_EQ(box(d, 1).Text(), picked);
      EXPECT_TRUE(d.form()->control<ui::CommandButton>(QStringLiteral("cmdButton"), Dialog::kApply).Enabled());
      testui::savePagesSideBySide({d.form()->grab()},
                                  QStringLiteral("frmRtuNetworkImport_type%1.png").arg(c.kivType));
      testui::press(*d.form(), Dialog::kOk);
    });
    const QString numbers = QStringLiteral("%1,%2,%3").arg(pointType).arg(logical).arg(parameter);
    const rtunet::RtuNetImportRecord& m = f->state().mImports[static_cast<size_t>(c.importNumber)];
    EXPECT_EQ(m.ForwardTlp, numbers);
    EXPECT_EQ(picked, FormFuncs::TLPtoString(remote, {pointType, logical, parameter})) << "names in the dialog";
    EXPECT_TRUE(m.Modified);
    EXPECT_TRUE(f->state().mDesignChanged);
    EXPECT_EQ(detailLine(*f, c.importNumber).Text(), QStringLiteral("Forward TLP: ") + picked);
    // No value was read: only the tags went through the access point.
    for (const kivsim::NetworkFrame& frame : net->frames()) {
      ASSERT_EQ(frame.opcode, 180) << "only list reads of tags";
      const int rows = static_cast<std::uint8_t>(frame.data.at(0));
      for (int r = 0; r < rows; ++r) EXPECT_EQ(static_cast<std::uint8_t>(frame.data.at(1 + 3 * r + 2)), 0) << "tags only";
    }
  }
  EXPECT_TRUE(messages->texts().isEmpty()) << shown();
}

// The dialog's values: an import without forward TLP shows "Undefined" and
// gives it back; typing and Cancel hand back the values of the last Apply;
// the tag takes 10 characters; a fault value that is no number is refused
// with the focus kept; the close box after an earlier OK keeps what that OK
// saved; OK without a change leaves the design alone.
TEST_F(RtuNetImportDialog, TheDialogHandsBackOnlyWhatOkAndApplySaved) {
  connect("rtunet-ap-960-3.70");
  saveDesign();
  frmRtuNetwork* f = openNetwork();
  ASSERT_TRUE(f) << shown();
  const rtunet::RtuNetImportRecord& m = f->state().mImports[kIntoKiv960];

  // "Undefined", and the picker opened on it: its first entry, OK enabled,
  // OK gives "Undefined" back; OK of the dialog changes nothing.
  bool picking = false;
  editImport(*f, kIntoKiv960, [&](Dialog& d) {
    EXPECT_EQ(box(d, 1).Text(), QStringLiteral("Undefined"));
    EXPECT_EQ(box(d, 0).Text(), QStringLiteral("AP TOTAL"));
    EXPECT_EQ(box(d, 2).Text(), QStringLiteral("2.5"));
    EXPECT_FALSE(d.form()->control<ui::CommandButton>(QStringLiteral("cmdButton"), Dialog::kApply).Enabled());
    pickWith(d, [](Picker& p) {
      EXPECT_EQ(list(p, 0).ListIndex(), 0);
      EXPECT_EQ(list(p, 0).List(0), QStringLiteral("Undefined"));
      EXPECT_TRUE(p.form()->control<ui::CommandButton>(QStringLiteral("cmdButton"), Picker::kOk).Enabled());
      EXPECT_EQ(pickerText(p, "TextBox"), QStringLiteral("Undefined"));
      testui::press(*p.form(), Picker::kOk);
    }, &picking);
    EXPECT_TRUE(picking);
    EXPECT_EQ(box(d, 1).Text(), QStringLiteral("Undefined"));
    EXPECT_FALSE(d.form()->control<ui::CommandButton>(QStringLiteral("cmdButton"), Dialog::kApply).Enabled())
        << "the TLP shown again is no change";
    testui::press(*d.form(), Dialog::kOk);
  });
  EXPECT_TRUE(m.ForwardTlp.isEmpty());
  EXPECT_FALSE(m.Modified);
  EXPECT_FALSE(f->state().mDesignChanged);

  // Typing, Apply, more typing, Cancel: the Apply's values. The tag box takes 10 characters.
  editImport(*f, kIntoKiv960, [](Dialog& d) {
    ui::TextBox& tag = box(d, 0);
    tag.SetFocus();
    tag.setText(QString());
    userinput::type(tag.widget(), QStringLiteral("PUMP STATION 4"));
    EXPECT_EQ(tag.Text(), QStringLiteral("PUMP STATI"));
    EXPECT_TRUE(d.mDataChanged);
    testui::press(*d.form(), Dialog::kApply);
    EXPECT_FALSE(d.mDataChanged);
    userinput::type(tag.widget(), QStringLiteral("X"));
    testui::pick(*d.form(), 1);
    testui::press(*d.form(), Dialog::kCancel);
  });
  EXPECT_EQ(m.ImpTag, QStringLiteral("PUMP STATI"));
  EXPECT_EQ(m.FaultEnable, 1) << "the option after the Apply was not saved";
  EXPECT_TRUE(m.Modified);
  EXPECT_TRUE(f->state().mDesignChanged);
  EXPECT_EQ(detailLine(*f, kIntoKiv960, 1).Text(), QStringLiteral("Tag: PUMP STATI"));
  EXPECT_EQ(f->state().mExports[static_cast<size_t>(m.ExportId)].ImpTag, QStringLiteral("PUMP STATI"));

  // A fault value that is no number is refused, the focus kept on its box.
  editImport(*f, kIntoKiv960, [this](Dialog& d) {
    ui::TextBox& fault = box(d, 2);
    fault.SetFocus();
    fault.setText(QString());
    userinput::type(fault.widget(), QStringLiteral("abc"));
    messages->clear();
    testui::press(*d.form(), Dialog::kOk);
    EXPECT_EQ(messages->texts(), QStringList{QStringLiteral("The Fault Value must be a number.")});
    ASSERT_TRUE(d.form()) << "the dialog stays";
    EXPECT_EQ(d.form()->ActiveControl(), &fault);
    testui::press(*d.form(), Dialog::kApply);
    EXPECT_EQ(messages->texts().size(), 2);
    fault.setText(QStringLiteral("-12.75"));
    testui::press(*d.form(), Dialog::kOk);
  });
  EXPECT_EQ(m.FaultValue, -12.75f);
  EXPECT_EQ(detailLine(*f, kIntoKiv960, 4).Text(), QStringLiteral("Fault Value: -12.75"));

  // The close box after the earlier OK (of another import): this import's
  // values as given, neither the other's nor anything typed.
  messages->clear();
  const rtunet::RtuNetImportRecord& other = f->state().mImports[kIntoMarlix];
  editImport(*f, kIntoMarlix, [](Dialog& d) {
    EXPECT_EQ(box(d, 0).Text(), QStringLiteral("RTU2FLOWTOTAL")) << "a longer tag as the design has it";
    EXPECT_EQ(box(d, 2).Text(), QStringLiteral("2.5"));
    box(d, 0).setText(QStringLiteral("GONE"));
    testui::pick(*d.form(), 1);
    d.form()->close();
  });
  EXPECT_EQ(other.ImpTag, QStringLiteral("RTU2FLOWTOTAL"));
  EXPECT_EQ(other.FaultEnable, 1);
  EXPECT_EQ(other.FaultValue, 2.5f);
  EXPECT_FALSE(other.Modified);
  // OK without an edit: the longer tag is no change.
  editImport(*f, kIntoMarlix, [](Dialog& d) { testui::press(*d.form(), Dialog::kOk); });
  EXPECT_EQ(other.ImpTag, QStringLiteral("RTU2FLOWTOTAL"));
  EXPECT_FALSE(other.Modified);
  EXPECT_EQ(m.ImpTag, QStringLiteral("PUMP STATI"));
  EXPECT_TRUE(messages->texts().isEmpty()) << shown();
}

// The import into the access point picks its TLP with the general selector on the access point's view.
TEST_F(RtuNetImportDialog, AnImportOfTheAccessPointUsesTheGeneralSelector) {
  connect("rtunet-ap-960-3.70");
  saveDesign();
  frmRtuNetwork* f = openNetwork();
  ASSERT_TRUE(f) << shown();
  bool general = false;
  editImport(*f, kIntoAccessPoint, [&general, f](Dialog& d) {
    const QString given = box(d, 1).Text();
    EXPECT_EQ(given, FormFuncs::TLPtoString(f->parentClsView().get(), {98, 1, 43}));
    testtlp::whenShown([&general](frmTLP& t) {
      general = true;
      EXPECT_EQ(t.listNumberInForce(), -5);
      t.control<ui::CommandButton>(QStringLiteral("cmdButton"), 1).pushButton()->click();
    });
    testui::press(*d.form(), Dialog::kPickTlp);
    EXPECT_EQ(box(d, 1).Text(), given) << "Cancel gives the TLP back";
    EXPECT_EQ(Picker::shown(), nullptr);
    testui::press(*d.form(), Dialog::kCancel);
  });
  EXPECT_TRUE(general) << "the general selector opened";
  EXPECT_EQ(f->state().mImports[kIntoAccessPoint].ForwardTlp, QStringLiteral("98,1,43"));
}

// The picker's Cancel and close box give back the TLP it was given; a double
// click on a parameter is OK; the value check box is there for level 5 only
// and its box stays empty.
TEST_F(RtuNetImportDialog, ThePickersCancelCloseBoxAndDoubleClick) {
  connect("rtunet-ap-960-3.70");
  saveDesign();
  frmRtuNetwork* f = openNetwork();
  ASSERT_TRUE(f) << shown();
  const QString kept = QStringLiteral("98,0,43");
  editImport(*f, kIntoMarlix, [&](Dialog& d) {
    const QString given = box(d, 1).Text();
    bool ran = false;
    pickWith(d, [](Picker& p) {
      clickEntry(p, 0, list(p, 0).ListCount() - 1);
      testui::press(*p.form(), Picker::kCancel);
    }, &ran);
    EXPECT_TRUE(ran);
    EXPECT_EQ(box(d, 1).Text(), given);
    ran = false;
    pickWith(d, [](Picker& p) {
      clickEntry(p, 0, list(p, 0).ListCount() - 1);
      p.form()->close();
    }, &ran);
    EXPECT_TRUE(ran);
    EXPECT_EQ(box(d, 1).Text(), given) << "the close box is a Cancel";
    ran = false;
    QString doubled;
    pickWith(d, [&doubled](Picker& p) {
      // A double click on a logical does nothing; one on a parameter is OK.
      doubleClickEntry(p, 1, 0);
      ASSERT_TRUE(Picker::shown());
      const bool level5 = gAccessLevel() >= 5;
      auto& value = p.form()->control<ui::CheckBox>(QStringLiteral("CheckBox"), 1);
      EXPECT_EQ(value.widget()->isVisibleTo(p.form()), level5);
      EXPECT_EQ(p.form()->control<ui::TextBox>(QStringLiteral("TextBoxValue")).widget()->isVisibleTo(p.form()), level5);
      if (level5) {
        value.setValue(1);
        clickEntry(p, 2, 0);
        EXPECT_TRUE(pickerText(p, "TextBoxValue").isEmpty()) << "no value is read";
      }
      clickEntry(p, 2, 0);
      doubled = pickerText(p, "TextBox");
      doubleClickEntry(p, 2, 0);
    }, &ran);
    EXPECT_TRUE(ran);
    EXPECT_EQ(box(d, 1).Text(), doubled);
    EXPECT_EQ(Picker::shown(), nullptr);
    testui::press(*d.form(), Dialog::kCancel);
  });
  EXPECT_EQ(f->state().mImports[kIntoMarlix].ForwardTlp, kept) << "Cancel of the dialog keeps the design";
  EXPECT_FALSE(f->state().mImports[kIntoMarlix].Modified);
}

// With the user's option the picker opens on every point type and
// parameter; unticking the box brings the numeric list back with the choice
// kept. A point type whose tags the device refuses shows no logicals: OK
// waits for a point or "Undefined".
TEST_F(RtuNetImportDialog, ShowAllAndAPointTypeWithoutItsTags) {
  connect("rtunet-ap-960-3.70");
  saveDesign();
  app::options().setShowAllOption(true);
  frmRtuNetwork* f = openNetwork();
  ASSERT_TRUE(f) << shown();
  kivsim::RtuNetRemotes* net = kivsim::rtunetRemotes(*device);
  ASSERT_TRUE(net);
  editImport(*f, kIntoMarlix, [&](Dialog& d) {
    bool ran = false;
    pickWith(d, [&](Picker& p) {
      auto& all = p.form()->control<ui::CheckBox>(QStringLiteral("CheckBox"), 0);
      EXPECT_EQ(all.Value(), 1);
      EXPECT_EQ(p.listNumber(), -1);
      const int wide = list(p, 0).ListCount();
      const qint16 chosen = p.pointType();
      EXPECT_EQ(chosen, 98) << "the TLP being edited is chosen";
      all.checkBox()->click();
      EXPECT_EQ(p.listNumber(), -5);
      EXPECT_LT(list(p, 0).ListCount(), wide);
      EXPECT_EQ(p.pointType(), chosen) << "the choice kept";
      EXPECT_EQ(list(p, 0).ItemData(list(p, 0).ListIndex()), chosen);

      // A key pressed in the point-type list while it is handled (its tags
      // read from the device) is dropped.
      const int next = list(p, 0).ListIndex() == 1 ? 2 : 1;
      QWidget* types = list(p, 0).listWidget();
      bool keyed = false;
      app::singleShot(0, [types, &keyed] {
        keyed = true;
        userinput::press(types, Qt::Key_Down);
      });
      clickEntry(p, 0, next);
      testwait::settle(5);
      EXPECT_TRUE(keyed);
      EXPECT_EQ(list(p, 0).ListIndex(), next) << "the key during the handling moved nothing";

      // The device refuses the tags of a point type not read yet.
      net->errorCode = 5;
      int untagged = -1;
      for (int i = 1; i < list(p, 0).ListCount() && untagged < 0; ++i) {
        if (list(p, 0).ItemData(i) == chosen) continue;
        clickEntry(p, 0, i);
        if (list(p, 1).ListCount() == 0) untagged = i;
      }
      net->errorCode = 0;
      ASSERT_GE(untagged, 1) << "a point type whose tags were refused";
      EXPECT_FALSE(p.form()->control<ui::CommandButton>(QStringLiteral("cmdButton"), Picker::kOk).Enabled());
      EXPECT_EQ(pickerText(p, "TextBox"), QStringLiteral("Undefined"));
      clickEntry(p, 0, 0);
      EXPECT_TRUE(p.form()->control<ui::CommandButton>(QStringLiteral("cmdButton"), Picker::kOk).Enabled());
      testui::press(*p.form(), Picker::kCancel);
    }, &ran);
    EXPECT_TRUE(ran);
    testui::press(*d.form(), Dialog::kCancel);
  });
  messages->clear();
}

// A device that stops answering: the first point type whose tags it does not
// give says so once, later ones no more; the logical list stays empty and a
// double click on a parameter then is no OK, so the import keeps its TLP.
TEST_F(RtuNetImportDialog, PointTagsThatCannotBeReadAreSaidOnceAndPickNothing) {
  connect("rtunet-ap-960-3.70");
  saveDesign();
  frmRtuNetwork* f = openNetwork();
  ASSERT_TRUE(f) << shown();
  kivsim::RtuNetRemotes* net = kivsim::rtunetRemotes(*device);
  ASSERT_TRUE(net);
  const QString told = QStringLiteral("The point tags of point type %1 could not be read from device 3: its logical "
                                      "numbers cannot be listed.");
  QString given;
  editImport(*f, kIntoMarlix, [&](Dialog& d) {
    given = box(d, 1).Text();
    bool ran = false;
    pickWith(d, [&](Picker& p) {
      messages->clear();
      net->silent.insert(3);
      QList<qint16> untagged;
      const qint16 edited = p.pointType();
      for (int i = 1; i < list(p, 0).ListCount() && untagged.size() < 2; ++i) {
        if (list(p, 0).ItemData(i) == edited) continue;
        clickEntry(p, 0, i);
        if (list(p, 1).ListCount() == 0) untagged << static_cast<qint16>(list(p, 0).ItemData(i));
      }
      ASSERT_EQ(untagged.size(), 2) << "two point types whose tags the silent device did not give: " << shown();
      EXPECT_EQ(messages->texts().count(told.arg(untagged.first())), 1) << shown();
      EXPECT_EQ(messages->texts().filter(QStringLiteral("could not be read from device")).size(), 1)
          << "said once: " << shown();
      ASSERT_GT(list(p, 2).ListCount(), 0) << "its parameters are listed";
      EXPECT_FALSE(p.form()->control<ui::CommandButton>(QStringLiteral("cmdButton"), Picker::kOk).Enabled());
      doubleClickEntry(p, 2, 0);
      const bool stays = Picker::shown();
      EXPECT_TRUE(stays) << "the double click is no OK while OK cannot be pressed";
      net->clearFaults();
      if (stays) p.form()->close();
    }, &ran);
    EXPECT_TRUE(ran);
    EXPECT_EQ(box(d, 1).Text(), given);
    EXPECT_FALSE(d.form()->control<ui::CommandButton>(QStringLiteral("cmdButton"), Dialog::kApply).Enabled());
    testui::press(*d.form(), Dialog::kOk);
  });
  EXPECT_FALSE(given.isEmpty());
  EXPECT_EQ(f->state().mImports[kIntoMarlix].ForwardTlp, QStringLiteral("98,0,43"));
  EXPECT_FALSE(f->state().mImports[kIntoMarlix].Modified);
  messages->clear();
}

// The fault value reaches the device as the decimal number typed or not at
// all: a comma, a "&H" number, blanks and a number beyond a float are
// refused and the import keeps its value; spaces around a number (a pasted
// one) are no part of it, as in the other number boxes.
TEST_F(RtuNetImportDialog, TheFaultValueIsAPlainDecimalAFloatHolds) {
  connect("rtunet-ap-960-3.70");
  saveDesign();
  frmRtuNetwork* f = openNetwork();
  ASSERT_TRUE(f) << shown();
  struct Case {
    const char* typed;
    std::optional<float> kept;  // none: refused
    const char* said = "The Fault Value must be a number.";
  } const cases[] = {
      {"1,5", std::nullopt},  {"&H10", std::nullopt},  {"", std::nullopt},     {"   ", std::nullopt},
      {" 2.5", 2.5f},         {"2.5 ", 2.5f},          {"1 5", std::nullopt},   {"1.2.3", std::nullopt}, {"1e", std::nullopt},
      {".", std::nullopt},    {"-12.75", -12.75f},     {"2.5", 2.5f},          {"+3", 3.0f},
      {".5", 0.5f},           {"1.5E+3", 1500.0f},     {"-0.25e-1", -0.025f},
      {"1e39", std::nullopt, "The Fault Value is too large: it must lie between -3.402823E+38 and 3.402823E+38."},
      {"+4e38", std::nullopt, "The Fault Value is too large: it must lie between -3.402823E+38 and 3.402823E+38."},
      {"-1e39", std::nullopt, "The Fault Value is too small: it must lie between -3.402823E+38 and 3.402823E+38."},
      {"1e-50", std::nullopt,
       "The Fault Value is too small: a number other than 0 must be at least 1.175494E-38 or at most -1.175494E-38."},
      {"-1e-40", std::nullopt,
       "The Fault Value is too small: a number other than 0 must be at least 1.175494E-38 or at most -1.175494E-38."},
      {"0", 0.0f},            {"-0.0e-60", -0.0f},    {"1.2e-38", 1.2e-38f},
  };
  const rtunet::RtuNetImportRecord& m = f->state().mImports[kIntoKiv960];
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    const float before = m.FaultValue;
    messages->clear();
    bool refused = false;
    editImport(*f, kIntoKiv960, [&](Dialog& d) {
      ui::TextBox& fault = box(d, 2);
      fault.SetFocus();
      fault.setText(QString());
      userinput::type(fault.widget(), QString::fromLatin1(c.typed));
      testui::press(*d.form(), Dialog::kOk);
      if (!d.form()) return;
      refused = true;
      EXPECT_EQ(d.form()->ActiveControl(), &fault) << "the focus stays";
      testui::press(*d.form(), Dialog::kCancel);
    });
    if (!c.kept) {
      EXPECT_TRUE(refused);
      EXPECT_EQ(messages->texts(), QStringList{QString::fromLatin1(c.said)});
      EXPECT_EQ(m.FaultValue, before);
    } else {
      EXPECT_FALSE(refused);
      EXPECT_TRUE(messages->texts().isEmpty()) << shown();
      EXPECT_EQ(m.FaultValue, *c.kept);
    }
  }
}

// A double click opens the import's dialog and nothing else: afterwards,
// past the double-click interval, the tree line is not being renamed, nor
// after a click on the selected line (nothing in this tree is renamed), and
// keys typed in the tree leave its text alone.
TEST_F(RtuNetImportDialog, ADoubleClickLeavesTheTreeLineAsItWas) {
  connect("rtunet-ap-960-3.70");
  saveDesign();
  frmRtuNetwork* f = openNetwork();
  ASSERT_TRUE(f) << shown();
  const auto click = [f](const ui::Node& line) {
    QTreeWidget* tree = f->TreeView().treeWidget();
    QWidget* viewport = tree->viewport();
    const QPoint at = tree->visualItemRect(line.item()).center();
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
      QMouseEvent e(type, QPointF(at), QPointF(viewport->mapToGlobal(at)), Qt::LeftButton,
                    type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
      QApplication::sendEvent(viewport, &e);
    }
  };
  // The line as yet unselected, then selected, then with an edit taken.
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE(round);
    const ui::Node line = detailLine(*f, kIntoMarlix);
    ASSERT_TRUE(line);
    if (round >= 1) {
      ASSERT_EQ(f->TreeView().SelectedItem().Key(), line.Key()) << "the line is the selected one";
    }
    editImport(*f, kIntoMarlix, [round](Dialog& d) {
      if (round == 2) box(d, 0).setText(QStringLiteral("EDITED"));
      testui::press(*d.form(), round == 2 ? Dialog::kOk : Dialog::kCancel);
    });
    // As the line shows once its device's view is there (its TLP in names).
    const QString text = detailLine(*f, kIntoMarlix).Text();
    testwait::settle(QApplication::doubleClickInterval() + 150);
    EXPECT_FALSE(f->TreeView().editingNode());
    click(detailLine(*f, kIntoMarlix));
    testwait::settle(QApplication::doubleClickInterval() + 150);
    EXPECT_FALSE(f->TreeView().editingNode()) << "a click on the selected line renames nothing";
    EXPECT_EQ(f->TreeView().labelEditor(), nullptr);
    userinput::type(f->TreeView().treeWidget(), QStringLiteral("XY"));
    userinput::press(f->TreeView().treeWidget(), Qt::Key_Return);
    testwait::settle(10);
    EXPECT_EQ(detailLine(*f, kIntoMarlix).Text(), text);
  }
  EXPECT_EQ(f->state().mImports[kIntoMarlix].ImpTag, QStringLiteral("EDITED"));
}

// On a Marlix 237 from 1.20 a soft point's parameters are listed again when
// its logical changes (the first one chosen); before 1.20, for another point
// type, and on a Kiv960, the chosen parameter stays.
struct LogicalChange {
  const char* persona;
  qint16 importNumber;
  qint16 pointType;  // -1: the first other point type of two points and two parameters
  bool rebuilds;
};

void PrintTo(const LogicalChange& c, std::ostream* os) {
  *os << c.persona << " import " << c.importNumber << " point type " << c.pointType;
}

class RtuNetImportSoftPoints : public RtuNetImportDialog, public ::testing::WithParamInterface<LogicalChange> {
 protected:
  // Chooses the point type, its second parameter, then its second logical.
  static void changeLogical(Picker& p, const LogicalChange& c) {
    int type = c.pointType > 0 ? entryWith(p, 0, c.pointType) : -1;
    for (int i = 1; type < 0 && i < list(p, 0).ListCount(); ++i) {
      if (list(p, 0).ItemData(i) == 17) continue;
      clickEntry(p, 0, i);
      if (list(p, 1).ListCount() >= 2 && list(p, 2).ListCount() >= 2) type = i;
    }
    ASSERT_GE(type, 1) << "the point type is offered";
    clickEntry(p, 0, type);
    ASSERT_GE(list(p, 1).ListCount(), 2);
    ASSERT_GE(list(p, 2).ListCount(), 2);
    clickEntry(p, 2, 1);
    const int second = list(p, 2).ItemData(1);
    clickEntry(p, 1, 1);
    EXPECT_EQ(list(p, 2).ListIndex(), c.rebuilds ? 0 : 1);
    EXPECT_EQ(p.parameter(), c.rebuilds ? list(p, 2).ItemData(0) : second);
  }
};

TEST_P(RtuNetImportSoftPoints, ALogicalChangeOfASoftPointRebuildsItsParametersFrom120) {
  const LogicalChange c = GetParam();
  connect(c.persona);
  saveDesign();
  frmRtuNetwork* f = openNetwork();
  ASSERT_TRUE(f) << shown();
  editImport(*f, c.importNumber, [&c](Dialog& d) {
    bool ran = false;
    pickWith(d, [&c](Picker& p) {
      changeLogical(p, c);
      testui::press(*p.form(), Picker::kCancel);
    }, &ran);
    EXPECT_TRUE(ran);
    testui::press(*d.form(), Dialog::kCancel);
  });
}

INSTANTIATE_TEST_SUITE_P(Devices, RtuNetImportSoftPoints,
                         ::testing::Values(LogicalChange{"rtunet-ap-960-3.70", kIntoMarlix, 17, true},
                                           LogicalChange{"rtunet-ap-960-3.70-237-1.19", kIntoMarlix, 17, false},
                                           LogicalChange{"rtunet-ap-960-3.70", kIntoMarlix, -1, false},
                                           LogicalChange{"rtunet-ap-960-3.70", kIntoKiv960, -1, false}),
                         [](const auto& info) {
                           QString name = QString::fromLatin1(info.param.persona) +
                                          QStringLiteral("_device%1_type%2")
                                              .arg(info.param.importNumber)
                                              .arg(info.param.pointType < 0 ? QStringLiteral("other")
                                                                            : QString::number(info.param.pointType));
                           name.replace(QLatin1Char('-'), QLatin1Char('_')).replace(QLatin1Char('.'), QLatin1Char('_'));
                           return name.toStdString();
                         });

// A window opened read-only shows the dialog but keeps the design as it was.
TEST_F(RtuNetImportDialog, AReadOnlyWindowRefusesTheEdits) {
  connect("rtunet-ap-960-3.70");
  saveDesign();
  // The user may read the network window, not write in it.
  app::session().setScreenAccess(1, 78, 6);
  frmRtuNetwork* f = openNetwork();
  ASSERT_TRUE(f) << shown();
  ASSERT_TRUE(f->mReadOnly);
  messages->clear();
  editImport(*f, kIntoMarlix, [](Dialog& d) {
    box(d, 0).setText(QStringLiteral("CHANGED"));
    testui::press(*d.form(), Dialog::kOk);
  });
  EXPECT_EQ(f->state().mImports[kIntoMarlix].ImpTag, QStringLiteral("RTU2FLOWTOTAL"));
  EXPECT_FALSE(f->state().mImports[kIntoMarlix].Modified);
  EXPECT_FALSE(f->state().mDesignChanged);
  EXPECT_EQ(messages->texts(),
            QStringList{QStringLiteral("The network window is open read-only: the changes to import 3 were not kept.")});
}

}  // namespace
}  // namespace shelltest
