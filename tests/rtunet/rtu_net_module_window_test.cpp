// The RTU network window's Module/Network tab, its auto discovery, a
// device's own imports and exports and the design's removals, as a person
// reaches them: Configure > I/O > "&Network Radio Module" on a simulated
// access point or network device.
#include "rtunet/frm_rtu_network.h"

#include "common/network_window.h"
#include "common/network_window_fixture.h"
#include "common/press.h"
#include "common/program_window_fixture.h"
#include "common/settle.h"
#include "common/sim_session.h"

#include "app/program_session.h"
#include "dictionary/config_data_store.h"
#include "dictionary/databases.h"
#include "formkit/control_arrays.h"
#include "rtunet/rtu_net_canvas.h"
#include "rtunet/rtu_net_config_file.h"
#include "rtunet/rtu_net_node_key.h"
#include "rtunet/rtu_network_state.h"
#include "db/connection.h"
#include "shell/shell_services.h"
#include "link/frame.h"
#include "sim_bytes.h"
#include "sim_personas.h"
#include "sim_points.h"
#include "sim_refusals.h"
#include "sim_rtunet_remotes.h"
#include "sim_rtunet_discovery.h"
#include "ui/grid.h"
#include "ui/list_controls.h"
#include "ui/menu.h"
#include <QAbstractButton>
#include <QSet>
#include <QMenu>
#include <QMouseEvent>
#include "ui/tab_strip.h"
#include "ui/tree_view.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QTreeWidget>

namespace shelltest {
namespace {

// Opens the network window on a simulated device, drives it by presses, keys and mouse events,
// then checks three places against each other: the design held by the window, the controls it
// shows, and the requests the simulator recorded. The fixture goes online through connect and
// opens the window afterwards; a case that changes stored values for the opening read does so
// between the two. The request counters look at the recorded list, so a case clears it just before
// the action it measures. The derived fixtures add parameters for the table-driven cases, or a
// saved network file and the events that remove and identify devices. Messages are part of the
// result: an empty list means that nothing was reported.
class RtuModule : public NetworkWindowFixture {
 protected:
  // The persona running `firmware` (empty: its own), with `discovery` for its module.
  void connect(const char* persona, const QString& firmware = {}, int discovery = 0) {
    // A failed ASSERT inside this helper leaves only the helper. The case that called it goes on,
    // then without a simulated device.
    std::optional<kivsim::Persona> p = kivsim::namedPersona(QString::fromLatin1(persona));
    ASSERT_TRUE(p) << persona;
    if (!firmware.isEmpty()) p = kivsim::withFirmware(*p, firmware);
    // Set on the persona before simulate is given it, since p is local and gone once connect
    // returns.
    p->rtunetDiscovery = discovery;
    simulate(*p, QString::fromLatin1(persona));
    goOnline();
  }

  frmRtuNetwork* openNetwork(int tab = frmRtuNetwork::kModuleTab) { return openNetworkOn(tab); }

  // Serves twice: as the failure text of an assertion and, when empty, as the check that no
  // message was raised.
  QString shown() const { return messages->texts().join(QStringLiteral(" | ")); }

  // The device point (from 0) of the radio module: the module type 43.
  int modulePoint(int pointType = 139) const {
    // The module type sits in parameter 0 of point type 139 and in parameter 1 of the other point
    // type used here, 20. Only its first byte is compared with 43, and the first matching point
    // wins.
    const int typeParameter = pointType == 139 ? 0 : 1;
    for (int p = 0; p < device->numPoints(pointType); ++p)
      if (kivsim::numberOf(store->value(pointType, p, typeParameter).left(1)) == 43) return p;
    // No point matched. This is not a usable point number, so a case that writes to the result
    // should first assert that it is at least 0.
    return -1;
  }

  // A request's data, without its frame.
  static QByteArray dataOf(const QByteArray& frame) {
    // A frame that ends at or before its length byte has no data. Returning empty lets the
    // callers' size checks skip it instead of reading past the end.
    if (frame.size() <= frame::kPosDataLength) return {};
    // The length byte goes through an unsigned type because char may be signed: 200 would
    // otherwise become -56 and no longer cut the data at its end, leaving whatever follows it in
    // the result.
    return frame.mid(frame::kPosData, static_cast<std::uint8_t>(frame[frame::kPosDataLength]));
  }
  // The list reads (opcode 180) whose first row reads `parameter` of `pointType`.
  int listReadsOf(int pointType, int parameter) const {
    int n = 0;
    for (const QByteArray& f : requestsOf(180)) {
      const QByteArray r = dataOf(f);
      // Byte 0 is the row count, byte 1 the first row's point type and byte 3 its parameter, hence
      // the need for four bytes. A parameter that is asked for only in a later row is not counted,
      // and a read split over two requests counts as two.
      if (r.size() >= 4 && static_cast<std::uint8_t>(r[1]) == pointType && static_cast<std::uint8_t>(r[3]) == parameter) ++n;
    }
    return n;
  }
  // The rows those reads carried together.
  int rowsReadOf(int pointType, int parameter) const {
    int n = 0;
    for (const QByteArray& f : requestsOf(180)) {
      const QByteArray r = dataOf(f);
      if (r.size() >= 4 && static_cast<std::uint8_t>(r[1]) == pointType && static_cast<std::uint8_t>(r[3]) == parameter)
        n += static_cast<std::uint8_t>(r[0]);
    }
    return n;
  }
  // The values written to `parameter` of `pointType` by list writes (opcode 181), in order.
  QList<qint64> writesOf(int pointType, int parameter) const {
    QList<qint64> out;
    // Goes through the requests as recorded and through the values inside each, so the order in
    // the result is the order of writing. A case can therefore tell a stop followed by a start,
    // {2, 1}, from the reverse.
    for (const QByteArray& r : requestsOf(181))
      for (const kivsim::WrittenValue& w : kivsim::writtenValues(dataOf(r), *store))
        if (w.pointType == pointType && w.parameter == parameter) out << kivsim::numberOf(w.value);
    return out;
  }

  static QStringList column(const ui::Grid& grid, int col) {
    QStringList out;
    // Row 0 is the heading and is left out. A grid with four rows gives three texts, and one with
    // only its heading gives an empty list.
    for (int r = 1; r < grid.Rows(); ++r) out << grid.TextMatrix(r, col);
    return out;
  }
  static ui::Grid& grid(frmRtuNetwork& f, int index) { return f.control<ui::Grid>(QStringLiteral("FlexGrid"), index); }

  // The exports and imports the window's design holds for device 1, in slot order.
  struct Own {
    // Parallel lists: one index names the same export in the three export lists, and the same
    // import in the four import lists. A record that is left out must be left out of all of them,
    // or the later ones no longer line up.
    QList<qint16> exportLogicals, importLogicals, sources;
    QStringList exportTags, exportTlps, importTags, forwards;
  };
  static Own ownOf(const frmRtuNetwork& f) {
    Own o;
    const rtunet::RtuNetworkState& s = f.state();
    // Slots count from 1 up to and including exportCount, so slot 0 of the vector is not looked
    // at. The imports follow the same rule.
    for (int e = 1; e <= s.exportCount(); ++e) {
      const rtunet::RtuNetExportRecord& x = s.mExports[static_cast<size_t>(e)];
      // Status -1 marks an entry that is removed in the design but may still keep its slot, so it
      // is no longer one of the device's own. Exports belong to device 1 by their source, imports
      // by their destination.
      if (x.RtuSrc != 1 || x.Status == -1) continue;
      o.exportLogicals << x.ExpLogical;
      o.exportTags << x.ImpTag;
      o.exportTlps << x.IoTlp;
    }
    for (int i = 1; i <= s.importCount(); ++i) {
      const rtunet::RtuNetImportRecord& m = s.mImports[static_cast<size_t>(i)];
      if (m.RtuDst != 1 || m.Status == -1) continue;
      o.importLogicals << m.ImpLogical;
      o.sources << m.RtuSrc;
      o.importTags << m.ImpTag;
      o.forwards << m.ForwardTlp;
    }
    return o;
  }
};

// --- a device's own imports and exports ------------------------------------------------------------

TEST_F(RtuModule, ANodeReadsItsOwnTablesInFourReadsAndTheValuesTabShowsThem) {
  connect("rtunet-node-960-3.70");
  // Going online makes requests of its own. Without this the row counts below would include them.
  sim->clearRequests();
  // Checks the precondition for the expected entry 6: store points count from 0 and entries from
  // 1, so point 5 is entry 6, and a data ID other than 0 there means that the entry is in use.
  ASSERT_EQ(kivsim::numberOf(store->value(174, 5, 3)), 3) << store->value(174, 5, 3).toHex().toStdString();
  frmRtuNetwork* f = openNetwork();
  ASSERT_TRUE(f) << shown().toStdString();
  EXPECT_TRUE(shown().isEmpty()) << shown().toStdString();
  // Entries in use here and there: the records keep the device's entry numbers.
  const Own o = ownOf(*f);
  // These are entry numbers, not positions. The third export is 6 because entries 3 to 5 are free;
  // renumbering it to 3 would make a later write go to the wrong entry.
  EXPECT_EQ(o.exportLogicals, (QList<qint16>{1, 2, 6}));
  EXPECT_EQ(o.exportTags, (QStringList{"FLOW", "PRESS", "TEMP"}));
  EXPECT_EQ(o.exportTlps, (QStringList{"103,0,21", "103,1,21", "103,2,21"}));
  EXPECT_EQ(o.importLogicals, (QList<qint16>{1, 4, 5}));
  EXPECT_EQ(o.sources, (QList<qint16>{1, 3, 3}));
  EXPECT_EQ(o.importTags, (QStringList{"LEVEL", "DP", "SP"}));
  EXPECT_EQ(o.forwards, (QStringList{"103,0,21", "0,0,0", "0,0,0"}));
  // Four list reads, split only where a request would pass the device's list
  // limit: every entry's data ID once, then only the entries in use.
  EXPECT_EQ(rowsReadOf(174, 3), 32);
  EXPECT_EQ(rowsReadOf(174, 0), 6) << "tag and TLP of 3 exports";
  EXPECT_EQ(rowsReadOf(175, 2), 128);
  EXPECT_EQ(rowsReadOf(175, 0), 9) << "tag, source and forward TLP of 3 imports";
  // The six rows above fit in one request, as do the nine rows for the imports, so the limit on
  // list length must not split either of them.
  EXPECT_EQ(listReadsOf(174, 0), 1);
  EXPECT_EQ(listReadsOf(175, 0), 1);
  // Every record is what the device already holds: nothing to download.
  for (const auto& e : f->state().mExports) EXPECT_FALSE(e.Modified);
  for (const auto& m : f->state().mImports) EXPECT_FALSE(m.Modified);
  auto& list = f->control<ui::ComboBox>(controlarray::kComboBox, 0);
  ASSERT_EQ(list.ListCount(), 1);
  EXPECT_EQ(list.ItemData(0), 1);

  // The values tab reads the device's values for those rows.
  f->SSTab().setTab(frmRtuNetwork::kValuesTab);
  testwait::settle(30);
  EXPECT_TRUE(shown().isEmpty()) << shown().toStdString();
  // The heading and three exports. The free entries between them take no rows.
  EXPECT_EQ(grid(*f, 0).Rows(), 4);
  EXPECT_EQ(column(grid(*f, 0), 1), (QStringList{"FLOW", "PRESS", "TEMP"}));
  // Each export names its own point: 103,0,21 / 103,1,21 / 103,2,21 are three points.
  const QStringList exportPoints = column(grid(*f, 0), 0);
  ASSERT_EQ(exportPoints.size(), 3);
  // Putting the texts in a set shows that they differ. A lookup that ignored the point number
  // would give one name three times and still pass a check for non-empty texts.
  EXPECT_EQ(QSet<QString>(exportPoints.begin(), exportPoints.end()).size(), 3) << exportPoints.join(QLatin1Char('|')).toStdString();
  for (const QString& p : exportPoints) EXPECT_FALSE(p.startsWith(QStringLiteral("103,"))) << p.toStdString();
  EXPECT_EQ(column(grid(*f, 1), 0), (QStringList{"1", "4", "5"}));
  EXPECT_EQ(column(grid(*f, 1), 2), (QStringList{"LEVEL", "DP", "SP"}));
  const QStringList forwards = column(grid(*f, 1), 3);
  ASSERT_EQ(forwards.size(), 3);
  EXPECT_FALSE(forwards[0].isEmpty());
  EXPECT_TRUE(forwards[1].isEmpty() && forwards[2].isEmpty()) << "0,0,0 shows nothing";
  for (const QString& v : column(grid(*f, 1), 4)) EXPECT_FALSE(v.isEmpty());
  EXPECT_TRUE(testnet::closes(*f));
}

// The values tab shows each value as the dictionary lays out its type, as a
// form's box shows it: a single with at least one and at most 7 decimals, a
// status by its name. Update reads them again, as the device holds them now.
TEST_F(RtuModule, TheValuesTabShowsEachValueAsItsTypeLaysItOut) {
  // The persona is built here instead of through connect, because rtunetValues has to be changed
  // before simulate and connect has no parameter for it.
  std::optional<kivsim::Persona> p = kivsim::namedPersona(QStringLiteral("rtunet-node-960-3.70"));
  ASSERT_TRUE(p);
  p->rtunetValues = false;  // the values stay as the case sets them
  simulate(*p, QStringLiteral("rtunet-node-960-3.70"));
  goOnline();
  // Entries 1 and 2 export; entry 1 imports (store points from 0).
  store->setValue(174, 0, 4, kivsim::floatBytes(1234.5678F));
  store->setValue(174, 1, 4, kivsim::floatBytes(0.000123456F));
  store->setValue(175, 0, 3, kivsim::floatBytes(-98765.4321F));
  store->setValue(175, 0, 4, kivsim::numberBytes(2, 2));
  frmRtuNetwork* f = openNetwork(frmRtuNetwork::kValuesTab);
  ASSERT_TRUE(f) << shown().toStdString();
  testwait::settle(30);
  EXPECT_TRUE(shown().isEmpty()) << shown().toStdString();
  const QStringList exports = column(grid(*f, 0), 2);
  ASSERT_EQ(exports.size(), 3);
  // Seven significant digits are kept: 1234.5678 has four before the point, which leaves three
  // decimals, and the last is rounded up from 7 to 8.
  EXPECT_EQ(exports[0], QStringLiteral("1234.568"));
  // Here the limit of seven decimals decides, not the significant digits: 0.000123456 rounds to
  // 0.0001235, with only four significant digits left.
  EXPECT_EQ(exports[1], QStringLiteral("0.0001235"));
  ASSERT_GE(grid(*f, 1).Rows(), 2);
  // The sign does not count as a digit. Five digits before the point leave two decimals, so .4321
  // becomes .43.
  EXPECT_EQ(grid(*f, 1).TextMatrix(1, 4), QStringLiteral("-98765.43"));
  // The column shows a name for the stored status number 2, which was written as a two-byte value
  // above.
  EXPECT_EQ(grid(*f, 1).TextMatrix(1, 5), QStringLiteral("Point Fail"));

  // Changed behind the window's back after its first read. The new texts can only appear if the
  // press below reads the device again, not if it redraws values it already holds.
  store->setValue(174, 0, 4, kivsim::floatBytes(0.5F));
  store->setValue(175, 0, 3, kivsim::floatBytes(3.0e7F));
  testui::press(*f, 4);
  testwait::settle(30);
  EXPECT_TRUE(shown().isEmpty()) << shown().toStdString();
  EXPECT_EQ(column(grid(*f, 0), 2).value(0), QStringLiteral("0.5"));
  // A value this large is still written out in full, without an exponent, and keeps the one
  // decimal that a whole number must show.
  EXPECT_EQ(grid(*f, 1).TextMatrix(1, 4), QStringLiteral("30000000.0"));
  EXPECT_TRUE(testnet::closes(*f));
}

// Forward TLPs hold the point's own number: three of one type are three points.
TEST_F(RtuModule, ANodesForwardTlpsOfOneTypeNameThreePoints) {
  connect("rtunet-node-960-3.70");
  // The three bytes are point type, point number and parameter: 103, 1 and 21. They go into store
  // point 3, which is entry 4, and the next line gives entry 5 point number 2. Together with entry
  // 1's own 103,0,21 that makes three TLPs that differ only in the middle byte.
  store->setValue(175, 3, 9, QByteArray("\x67\x01\x15", 3));
  store->setValue(175, 4, 9, QByteArray("\x67\x02\x15", 3));
  frmRtuNetwork* f = openNetwork();
  ASSERT_TRUE(f) << shown().toStdString();
  ASSERT_EQ(ownOf(*f).forwards, (QStringList{"103,0,21", "103,1,21", "103,2,21"}));
  f->SSTab().setTab(frmRtuNetwork::kValuesTab);
  testwait::settle(30);
  EXPECT_TRUE(shown().isEmpty()) << shown().toStdString();
  const QStringList forwards = column(grid(*f, 1), 3);
  ASSERT_EQ(forwards.size(), 3);
  // Only the point number tells these three apart, so a set smaller than three would mean that it
  // was lost on the way to the grid.
  EXPECT_EQ(QSet<QString>(forwards.begin(), forwards.end()).size(), 3) << forwards.join(QLatin1Char('|')).toStdString();
  for (const QString& p : forwards) EXPECT_FALSE(p.isEmpty() || p.startsWith(QStringLiteral("103,"))) << p.toStdString();
  EXPECT_TRUE(testnet::closes(*f));
}

struct ReadFault {
  const char* name;
  // Names the read to refuse. The counts and flags after it say what must be left in the design:
  // how many entries were taken over, and whether those entries have their tags.
  int pointType, parameter;
  const char* said;
  int exports, imports;
  bool exportTags, importTags;
};
// Lets the test framework print the case's name in a failure instead of the bytes of the struct.
// It is found through the namespace of ReadFault and has to stay in that namespace.
void PrintTo(const ReadFault& c, std::ostream* os) { *os << c.name; }

class RtuModuleReadFault : public RtuModule, public ::testing::WithParamInterface<ReadFault> {};

TEST_P(RtuModuleReadFault, IsSaidAndKeepsWhatWasReadBefore) {
  const ReadFault& c = GetParam();
  connect("rtunet-node-960-3.70");
  // Placed after going online, so that only the window's reads meet the refusal, and before the
  // opening, because the tables are read then.
  sim->setFaultChooser(kivsim::refuseParameterReads(c.pointType, c.parameter));
  frmRtuNetwork* f = openNetwork();
  ASSERT_TRUE(f);
  EXPECT_TRUE(messages->texts().contains(QString::fromLatin1(c.said))) << shown().toStdString();
  // One failed read gives one message. A second one would mean that a later read failed too, or
  // that the same failure was reported twice.
  EXPECT_EQ(messages->texts().size(), 1) << shown().toStdString();
  const Own o = ownOf(*f);
  EXPECT_EQ(o.exportLogicals.size(), c.exports);
  EXPECT_EQ(o.importLogicals.size(), c.imports);
  // With no exports the loop does not run, so the tag flag only has an effect in rows whose export
  // count is above 0. The import flag below works in the same way.
  for (const QString& t : o.exportTags) EXPECT_EQ(t.isEmpty(), !c.exportTags);
  for (const QString& t : o.importTags) EXPECT_EQ(t.isEmpty(), !c.importTags);
  // An import whose parameters were not read names no source device.
  if (!c.importTags) {
    for (qint16 s : o.sources) EXPECT_EQ(s, 0);
  }
  EXPECT_TRUE(testnet::closes(*f));
}

// The rows follow the order of the four reads. A refusal of the first leaves nothing, 0 and 0. One
// of the second keeps three exports without tags and still brings in the imports whole. One of the
// third keeps the complete exports and no imports. One of the last keeps three imports known only
// by their entry numbers.
INSTANTIATE_TEST_SUITE_P(
    Reads, RtuModuleReadFault,
    ::testing::Values(ReadFault{"ExportDataIds", 174, 3, "Read Export DataIDs from device 1 FAILED.", 0, 0, false, false},
                      ReadFault{"ExportTagsAndTlps", 174, 0, "Read Export TLPs from device 1 FAILED.", 3, 3, false, true},
                      ReadFault{"ImportDataIds", 175, 2, "Read Import DataIDs from device 1 FAILED.", 3, 0, true, false},
                      ReadFault{"ImportParameters", 175, 0, "Read Import parameters from device 1 FAILED.", 3, 3, true,
                                false}),
    [](const ::testing::TestParamInfo<ReadFault>& i) { return std::string(i.param.name); });

TEST_F(RtuModule, ASourceDeviceOutsideTheNetworkIsNamedAndLeftOut) {
  connect("rtunet-node-960-3.70");
  // Entry 4 names device 99 of a network of 25.
  store->setValue(175, 3, 8, kivsim::numberBytes(99, 2));
  frmRtuNetwork* f = openNetwork();
  ASSERT_TRUE(f);
  ASSERT_EQ(messages->texts().size(), 1) << shown().toStdString();
  EXPECT_TRUE(messages->texts()[0].contains(QStringLiteral("import entry 4: source device 99 is not in the network")))
      << shown().toStdString();
  const Own o = ownOf(*f);
  // Only the bad entry goes. Entry 5 comes after it and is still taken, so the reading does not
  // stop at the first bad source.
  EXPECT_EQ(o.importLogicals, (QList<qint16>{1, 5}));
  // The text is the source's number, a dash and its name, which is empty here. Two rows also show
  // that the skipped entry leaves no gap in the grid.
  EXPECT_EQ(column(grid(*f, 1), 1), (QStringList{"1 - ", "3 - "}));
  EXPECT_TRUE(testnet::closes(*f));
}

TEST_F(RtuModule, ANodeWithoutImportsKeepsItsGridsAsTheyWere) {
  connect("rtunet-node-960-3.70");
  // A data ID of 0 makes an entry free. Points 0, 3 and 4 are entries 1, 4 and 5, the ones this
  // persona has in use, so no import is left.
  for (int e : {0, 3, 4}) store->setValue(175, e, 2, kivsim::numberBytes(0, 4));
  sim->clearRequests();
  frmRtuNetwork* f = openNetwork();
  ASSERT_TRUE(f);
  EXPECT_TRUE(shown().isEmpty()) << shown().toStdString();
  EXPECT_EQ(ownOf(*f).exportLogicals.size(), 3);
  EXPECT_EQ(listReadsOf(175, 0), 0) << "no import in use: no parameters to read";
  // The heading and one blank row, although the design holds three exports: with no import in use
  // the grids are not filled while opening.
  EXPECT_EQ(grid(*f, 0).Rows(), 2);
  EXPECT_EQ(grid(*f, 1).Rows(), 2);
  EXPECT_TRUE(testnet::closes(*f));
}

// --- the Module/Network tab ---------------------------------------------------------------------

struct TabCase {
  const char* persona;
  const char* encryption;
  // Switches on the extra checks for power, commissioning text and Frame1. The row with point type
  // 20's persona, where it is false, says nothing about those controls.
  bool flagship;
};
void PrintTo(const TabCase& c, std::ostream* os) { *os << c.persona; }

class RtuModuleTab : public RtuModule, public ::testing::WithParamInterface<TabCase> {};

TEST_P(RtuModuleTab, ShowsTheNetworkWordsTextsAndTheAccessPointsFields) {
  const TabCase& c = GetParam();
  connect(c.persona);
  frmRtuNetwork* f = openNetwork();
  ASSERT_TRUE(f) << shown().toStdString();
  EXPECT_TRUE(shown().isEmpty()) << shown().toStdString();
  // The low byte of the network word; the channel list on the next line comes from the byte above
  // it. The beyond-the-list case further down writes both bytes itself and shows the split.
  EXPECT_EQ(f->TextBox(15).Text(), QStringLiteral("7"));
  EXPECT_EQ(f->control<ui::ComboBox>(QStringLiteral("Combo1")).ListIndex(), 3);
  EXPECT_EQ(f->TextBox(28).Text(), QString::fromLatin1(c.encryption));
  EXPECT_EQ(f->control<ui::CheckBox>(controlarray::kCheckBox, 0).Value(), 1);
  // An access point shows no signal or share of good packets of its own.
  EXPECT_FALSE(f->TextBox(20).Visible());
  EXPECT_FALSE(f->TextBox(22).Visible());
  if (c.flagship) {
    // The stored power is in dBm and the box shows milliwatts: 10 to the power of 20/10 is 100.
    EXPECT_EQ(f->TextBox(18).Text(), QStringLiteral("100")) << "20 dBm";
    EXPECT_EQ(f->TextBox(25).Text(), QStringLiteral("Joined - Commissioned"));
    EXPECT_EQ(f->TextBox(24).Text().trimmed(), QStringLiteral("1"));
    EXPECT_TRUE(f->control(QStringLiteral("Frame1")).Visible());
  }
  // The Encryption tab names the same key size.
  EXPECT_EQ(f->TextBox(29).Text(), QString::fromLatin1(c.encryption));
  // Filling the boxes must not count as an edit. If it did, the button would offer to write back
  // values that nobody changed.
  EXPECT_FALSE(f->cmdButton(2).Enabled()) << "the tab shows the device's values unchanged";
  EXPECT_TRUE(testnet::closes(*f));
}

INSTANTIATE_TEST_SUITE_P(AccessPoints, RtuModuleTab,
                         ::testing::Values(TabCase{"rtunet-ap-960-3.70", "128 Bit", true},
                                           TabCase{"rtunet-ap-960l-1.50", "256 Bit", true},
                                           TabCase{"rtunet-ap-237-1.90", "None", false}),
                         [](const ::testing::TestParamInfo<TabCase>& i) {
                           std::string n = i.param.persona;
                           // A test name cannot hold a dash or a dot, so rtunet-ap-960-3.70
                           // becomes rtunet_ap_960_3_70. Names must stay different after the
                           // change.
                           for (char& ch : n)
                             if (ch == '-' || ch == '.') ch = '_';
                           return n;
                         });

TEST_F(RtuModule, ANetworkDeviceShowsItsSignalAndNoNetworkSize) {
  connect("rtunet-node-960-3.70");
  frmRtuNetwork* f = openNetwork();
  ASSERT_TRUE(f);
  EXPECT_EQ(f->control<ui::CheckBox>(controlarray::kCheckBox, 0).Value(), 0);
  EXPECT_TRUE(f->TextBox(22).Visible());
  EXPECT_EQ(f->TextBox(22).Text().trimmed(), QStringLiteral("-64"));
  EXPECT_EQ(f->TextBox(20).Text().trimmed(), QStringLiteral("97"));
  EXPECT_EQ(f->TextBox(19).Text().trimmed(), QStringLiteral("22"));
  // The frame that the two newer access point personas show stays hidden here, just as the signal
  // boxes are hidden on an access point.
  EXPECT_FALSE(f->control(QStringLiteral("Frame1")).Visible());
  EXPECT_TRUE(testnet::closes(*f));
}

// A channel past the list's last item shows its number, and the rest of the tab still follows.
TEST_F(RtuModule, AChannelBeyondTheListShowsItsNumber) {
  connect("rtunet-ap-960-3.70");
  const int point = modulePoint();
  ASSERT_GE(point, 0);
  // One word carries both settings: 7 + 20 * 256 = 5127, with 7 in the low byte for the network
  // and 20 in the next byte for the channel. It is stored before the window opens, so the first
  // filling of the tab meets it.
  store->setValue(139, point, 12, kivsim::numberBytes(7 + 20 * 256, 4));
  frmRtuNetwork* f = openNetwork();
  ASSERT_TRUE(f);
  EXPECT_TRUE(shown().isEmpty()) << shown().toStdString();
  auto& channel = f->control<ui::ComboBox>(QStringLiteral("Combo1"));
  EXPECT_EQ(channel.Text(), QStringLiteral("20"));
  EXPECT_EQ(f->TextBox(15).Text(), QStringLiteral("7"));
  // This frame is part of the same filling of the tab, so its being visible shows that the
  // unlisted channel did not end the filling early.
  EXPECT_TRUE(f->control(QStringLiteral("Frame1")).Visible());
  EXPECT_FALSE(f->cmdButton(2).Enabled());
  EXPECT_TRUE(testnet::closes(*f));
}

// --- auto discovery ---------------------------------------------------------------------------------

TEST_F(RtuModule, DiscoverHearsDevicesOverPollsUntilTheAccessPointEndsIt) {
  connect("rtunet-ap-960-3.70");
  frmRtuNetwork* f = openNetwork(frmRtuNetwork::kCommissionTab);
  ASSERT_TRUE(f);
  sim->clearRequests();
  // The caption while it runs, seen by a poll of the state.
  QString during;
  bool tabsClosed = false;
  // At 1000x700 the panel lies inside the Commission page, over none of its
  // buttons and neither list (their last rows among them).
  f->resize(1000, 700);
  // The layout must have taken the new size before the callback below compares positions.
  testwait::settle(10);
  QStringList placement;
  bool panelSeen = false;
  sim->setFaultChooser(kivsim::watching([&](std::uint8_t opcode, const QByteArray& data) {
    // Matches a list read that begins with 139.20, the discovery state. The read made before the
    // start matches too, which is harmless: later polls overwrite the caption and the tab flag, so
    // the values checked are those of the last poll.
    if (opcode == 180 && data.size() >= 4 && static_cast<std::uint8_t>(data[1]) == 139 && data[3] == 20) {
      during = f->cmdButton(10).Caption();
      tabsClosed = !f->SSTab().TabEnabled(frmRtuNetwork::kDesignTab);
      QWidget* panel = f->progressPanel();
      QWidget* page = f->SSTab().page(frmRtuNetwork::kCommissionTab);
      if (panel && panel->isVisible() && page) {
        // Without this flag the placement check could pass for the wrong reason: a panel that
        // never appeared would leave the list of faults empty as well.
        panelSeen = true;
        // All the rectangles are brought into the page's coordinates before they are compared.
        // mapTo needs the page to be an ancestor of the widget it is called on.
        const QRect r(panel->mapTo(page, QPoint(0, 0)), panel->size());
        if (!page->rect().contains(r)) placement << QStringLiteral("outside the page");
        for (QAbstractButton* b : page->findChildren<QAbstractButton*>())
          if (b->isVisible() && r.intersects(QRect(b->mapTo(page, QPoint(0, 0)), b->size())))
            placement << QStringLiteral("over ") + b->text();
        for (ui::Grid* list : {&f->UncomList(), &f->ComList()})
          if (r.intersects(QRect(list->widget()->mapTo(page, QPoint(0, 0)), list->widget()->size())))
            placement << QStringLiteral("over ") + list->Name();
      }
    }
  }));
  // The discovery runs inside this press, with the polls passing through the callback meanwhile.
  // The caption, panel and tabs are therefore already back to normal when the checks start.
  testui::press(*f, 10);
  testwait::settle(10);
  EXPECT_TRUE(shown().isEmpty()) << shown().toStdString();
  EXPECT_EQ(during, QStringLiteral("Stop Discovery"));
  EXPECT_TRUE(tabsClosed);
  EXPECT_TRUE(panelSeen);
  EXPECT_TRUE(placement.isEmpty()) << placement.join(QStringLiteral(" | ")).toStdString();
  EXPECT_EQ(writesOf(139, 20), QList<qint64>{1}) << "idle: started, never stopped";
  // Only the first six names and their order are compared; anything the list holds below them is
  // ignored.
  EXPECT_EQ(column(f->UncomList(), 1).mid(0, 6),
            (QStringList{"Well 7", "Tank 3", "Meter 12", "Well 9", "Pump 4", "Tank 8"}));
  EXPECT_EQ(f->cmdButton(10).Caption(), QStringLiteral("Disco&ver"));
  EXPECT_TRUE(f->SSTab().TabEnabled(frmRtuNetwork::kDesignTab));
  EXPECT_FALSE(f->progressPanel() && f->progressPanel()->isVisible());
  EXPECT_FALSE(f->state().mDiscovering);
  EXPECT_TRUE(testnet::closes(*f));
}

TEST_F(RtuModule, DiscoverFirstStopsADiscoveryThatRuns) {
  connect("rtunet-ap-237-1.90");
  const int point = modulePoint(20);
  ASSERT_GE(point, 0);
  frmRtuNetwork* f = openNetwork(frmRtuNetwork::kCommissionTab);
  ASSERT_TRUE(f);
  // State 1 is a running discovery. It is set after the window has opened, so the press on the
  // button is what has to find it.
  store->setValue(20, point, 31, kivsim::numberBytes(1, 4));
  sim->clearRequests();
  testui::press(*f, 10);
  EXPECT_TRUE(shown().isEmpty()) << shown().toStdString();
  EXPECT_EQ(writesOf(20, 31), (QList<qint64>{2, 1})) << "stopped, then started";
  EXPECT_TRUE(testnet::closes(*f));
}

TEST_F(RtuModule, ADiscoveryThatWillNotStopIsSaidAndNoneIsStarted) {
  connect("rtunet-ap-960-3.70", {}, static_cast<int>(kivsim::RtuNetDiscovery::IgnoresStop));
  const int point = modulePoint();
  frmRtuNetwork* f = openNetwork(frmRtuNetwork::kCommissionTab);
  ASSERT_TRUE(f);
  // A running discovery, in a device whose persona is told to ignore a stop. The window must ask
  // for the stop, wait, and give up without writing a 1.
  store->setValue(139, point, 20, kivsim::numberBytes(1, 1));
  sim->clearRequests();
  testui::press(*f, 10);
  EXPECT_EQ(messages->texts(), QStringList{QStringLiteral("Request to Stop Auto Discovery FAILED.")});
  EXPECT_EQ(writesOf(139, 20), QList<qint64>{2});
  // One read finds the discovery running and three more wait for the stop to take effect: 1 + 3 =
  // 4. A higher count would mean a longer wait than the limit tested here.
  EXPECT_EQ(listReadsOf(139, 20), 4) << "the state, then three polls";
  EXPECT_TRUE(testnet::closes(*f));
}

TEST_F(RtuModule, StopDiscoveryEndsItAtTheNextPoll) {
  connect("rtunet-ap-960l-1.50", {}, static_cast<int>(kivsim::RtuNetDiscovery::NeverEnds));
  frmRtuNetwork* f = openNetwork(frmRtuNetwork::kCommissionTab);
  ASSERT_TRUE(f);
  sim->clearRequests();
  int polls = 0;
  sim->setFaultChooser(kivsim::watching([&](std::uint8_t opcode, const QByteArray& data) {
    // The counter is raised last in the condition, so it counts only reads of the state, and the
    // press happens once, at the fifth. It runs inside the handling of that request, while the
    // first press has not yet returned.
    if (opcode == 180 && data.size() >= 4 && static_cast<std::uint8_t>(data[1]) == 139 && data[3] == 20 && ++polls == 5)
      testui::press(*f, 10);  // "Stop Discovery"
  }));
  testui::press(*f, 10);
  EXPECT_TRUE(shown().isEmpty()) << shown().toStdString();
  EXPECT_EQ(writesOf(139, 20), (QList<qint64>{1, 2}));
  // The press comes during read 5, so at most one more read may follow before the discovery is
  // taken as ended. The count includes the read of the state before the start.
  EXPECT_LE(polls, 6);
  EXPECT_EQ(kivsim::numberOf(store->value(139, modulePoint(), 20)), 0);
  EXPECT_EQ(f->cmdButton(10).Caption(), QStringLiteral("Disco&ver"));
  EXPECT_TRUE(testnet::closes(*f));
}

TEST_F(RtuModule, ADiscoveryStillRunningAfter120PollsIsSaidAndLeftRunning) {
  connect("rtunet-ap-960-3.70", {}, static_cast<int>(kivsim::RtuNetDiscovery::NeverEnds));
  frmRtuNetwork* f = openNetwork(frmRtuNetwork::kCommissionTab);
  ASSERT_TRUE(f);
  sim->clearRequests();
  testui::press(*f, 10);
  ASSERT_EQ(messages->texts().size(), 1) << shown().toStdString();
  EXPECT_TRUE(messages->texts()[0].startsWith(QStringLiteral("Auto Discovery is still running"))) << shown().toStdString();
  // One read of the state before the start and then 120 polls: 1 + 120 = 121.
  EXPECT_EQ(listReadsOf(139, 20), 121);
  EXPECT_EQ(writesOf(139, 20), QList<qint64>{1});
  // Giving up only ends the waiting. The device keeps state 1, and the single write above shows
  // that no stop was sent.
  EXPECT_EQ(kivsim::numberOf(store->value(139, modulePoint(), 20)), 1);
  EXPECT_TRUE(testnet::closes(*f));
}

TEST_F(RtuModule, ACloseDuringDiscoveryClosesTheWindowWhenItEndsWithoutAStop) {
  connect("rtunet-ap-960-3.70", {}, static_cast<int>(kivsim::RtuNetDiscovery::NeverEnds));
  frmRtuNetwork* f = openNetwork(frmRtuNetwork::kCommissionTab);
  ASSERT_TRUE(f);
  sim->clearRequests();
  int polls = 0;
  bool refused = false;
  sim->setFaultChooser(kivsim::watching([&](std::uint8_t opcode, const QByteArray& data) {
    if (opcode == 180 && data.size() >= 4 && static_cast<std::uint8_t>(data[1]) == 139 && data[3] == 20 && ++polls == 3) {
      // The window's close box, pressed while the discovery runs.
      if (QWidget* frame = f->parentWidget()) frame->close();
      else f->close();
      // Taken straight after the close attempt, while the discovery still runs. The form must
      // still be loaded then, because the code that is polling belongs to it.
      refused = f->isLoaded();
    }
  }));
  // The window is expected to be deleted during this case, after which f must not be used. The
  // reference is made beforehand and turns empty when the form goes, so it can still be asked.
  ui::FormRef<frmRtuNetwork> held(f);
  testui::press(*f, 10);
  testwait::settle(20);
  // The form may be deleted later than it is closed. The waiting deletions have to run before the
  // reference is checked.
  flushDeletes();
  EXPECT_TRUE(refused) << "the close waits for the discovery";
  EXPECT_FALSE(held) << "the window closed when the discovery ended";
  EXPECT_TRUE(testnet::openNetworkWindows().empty());
  EXPECT_EQ(writesOf(139, 20), QList<qint64>{1}) << "no stop request for a close";
  // The close comes at read 3 and allows one more at most, so the discovery is left early instead
  // of being waited out over all its polls.
  EXPECT_LE(polls, 4);
}

// --- the design's removals -----------------------------------------------------------------------

class RtuModuleDesign : public RtuModule {
 protected:
  // Item `item` of a device picture's pop-up menu, brought up by the right click on it (2 Identify).
  void popupOnPicture(QWidget* pic, int item) {
    // The last value is the set of buttons held after the event: the right one after the press,
    // none after the release. The button that caused the event is the right one both times.
    for (auto [type, buttons] : {std::pair{QEvent::MouseButtonPress, Qt::MouseButtons(Qt::RightButton)},
                                 std::pair{QEvent::MouseButtonRelease, Qt::MouseButtons(Qt::NoButton)}}) {
      QMouseEvent e(type, QPointF(5, 5), QPointF(pic->mapToGlobal(QPoint(5, 5))), Qt::RightButton, buttons,
                    Qt::NoModifier);
      QApplication::sendEvent(pic, &e);
    }
    testwait::settle(20);
    ui::Menu& popup = window->menu(QStringLiteral("mnuPopupMenuRtuNetPic"));
    testui::choose(popup, item);
    // The choice is made from code, not by a click in the menu, so the open menu is hidden by hand
    // before the next step.
    popup.qmenu()->hide();
    testwait::settle(20);
  }

  // A network file saved by the program: device 2 exports to device 3, downloaded; both placed.
  // With `alsoToAccessPoint` the export feeds a second import, on device 1.
  void saveDesign(bool alsoToAccessPoint = false) {
    const std::shared_ptr<clsView> view = gViews().ActiveView();
    ASSERT_TRUE(view && view->ConfigData());
    const QString folder = QFileInfo(gTemplateDbFile()).absolutePath();
    // Network number and station name make up the file name, in the folder of the template
    // database. All three must match what the window works out, or it opens without this design.
    // The 7 is also the number used in the tree keys below.
    networkFile = QDir(folder).filePath(rtunet::newNetworkFileName(7, view->ConfigData()->StationName().trimmed()));
    rtunet::RtuNetDesign design = testnet::designWithAnImport();
    rtunet::RtuNetExportRecord& exp = design.mExports.back();
    const rtunet::RtuNetImportRecord& imp = design.mImports.back();
    if (alsoToAccessPoint) {
      exp.NumImports = 2;
      // A copy, because imp refers into the vector that grows two lines down. After push_back that
      // reference may no longer be valid and must not be used.
      rtunet::RtuNetImportRecord second = imp;
      second.RtuDst = 1;
      second.ImpLogical = 1;
      design.mImports.push_back(second);
    }
    rtunet::NetConfigSaveInput input;
    // The index is the device number, so devices 1 to 3 need four elements and element 0 stays
    // unused.
    input.pictures.resize(4);
    if (alsoToAccessPoint) input.pictures[1] = {true, true, 600, 200};
    input.pictures[2] = {true, true, 600, 900};
    input.pictures[3] = {true, true, 600, 4200};
    rtunet::NetConfigFile file(networkFile, gTemplateDbFile());
    rtunet::WriteNetConfig(file.connection(), design, input);
    // Has to come after the write, so that the copy contains the design's rows.
    file.copyToFile();
  }
  static void pressDelete(frmRtuNetwork& f, const ui::Node& node) {
    f.TreeView().setSelectedItem(node);
    QTreeWidget* tree = f.TreeView().treeWidget();
    tree->setFocus();
    QKeyEvent down(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
    // Goes straight to the tree widget, whichever widget has the focus. It tests what the key
    // does, not where it arrives; the identify case below sends its key to the focused widget for
    // that reason.
    QApplication::sendEvent(tree, &down);
    testwait::settle(10);
  }
};

TEST_F(RtuModuleDesign, TheDeleteKeyOnADeviceKeepsItsNodeAndMarksItsPartner) {
  connect("rtunet-ap-960-3.70");
  saveDesign();
  frmRtuNetwork* f = openNetwork(frmRtuNetwork::kDesignTab);
  ASSERT_TRUE(f) << shown().toStdString();
  rtunet::DesignCanvas& canvas = f->designCanvas();
  ASSERT_TRUE(canvas.picture(2) && canvas.nameBox(3));
  EXPECT_FALSE(canvas.nameBox(3)->text().startsWith(QStringLiteral("* ")));
  const ui::Node node = f->TreeView().Nodes.find(rtunet::RtuNetNodeKey::forDevice(7, 2).encode());
  ASSERT_TRUE(node);
  messages->clear();
  // Queued before the key is sent, because the question is asked and answered while the key is
  // being handled.
  messages->answers.push_back(ui::Answer::Yes);
  pressDelete(*f, node);
  ASSERT_EQ(messages->texts().size(), 1) << shown().toStdString();
  EXPECT_TRUE(messages->texts()[0].endsWith(QStringLiteral(" and ALL of its imports and exports?")));
  // Looked up again instead of reusing the earlier handle, since the removal may have replaced the
  // node.
  const ui::Node kept = f->TreeView().Nodes.find(rtunet::RtuNetNodeKey::forDevice(7, 2).encode());
  ASSERT_TRUE(kept) << "the device stays in the tree";
  EXPECT_EQ(kept.Children(), 0);
  EXPECT_FALSE(canvas.DevicePictureVisible(2));
  // Both downloaded entries wait for the download to delete them in their devices.
  const rtunet::RtuNetworkState& s = f->state();
  EXPECT_EQ(s.mImports[1].Status, -1);
  EXPECT_TRUE(s.mImports[1].Modified && s.mImports[1].Downloaded);
  EXPECT_EQ(s.mExports[1].Status, -1);
  EXPECT_TRUE(s.mExports[1].Modified);
  // The star marks device 3 as changed. Its import came from the removed device, so it has
  // something to delete at the download although nobody touched it directly.
  EXPECT_EQ(canvas.nameBox(3)->text(), QStringLiteral("* 3 - RTU 3"));
  EXPECT_TRUE(f->cmdButton(12).Enabled());
  // The pending slots are not handed out again until a download frees them.
  EXPECT_EQ(f->NextImportIndex(), 2);
  messages->answers.push_back(ui::Answer::No);
  messages->answers.push_back(ui::Answer::No);
  testnet::closeBox(*f);
}

// An export still feeding another device stays; the removed device's own
// import waits for the download, so its hidden picture still counts.
TEST_F(RtuModuleDesign, ADeviceWhoseOnlyChangeIsItsOwnImportStillEnablesTheDownload) {
  connect("rtunet-ap-960-3.70");
  saveDesign(true);
  frmRtuNetwork* f = openNetwork(frmRtuNetwork::kDesignTab);
  ASSERT_TRUE(f) << shown().toStdString();
  rtunet::DesignCanvas& canvas = f->designCanvas();
  ASSERT_TRUE(canvas.DevicePictureVisible(3)) << shown().toStdString();
  // Slot 1 is the import on device 3 and slot 2 the copy on device 1, both fed by the single
  // export of device 2. The checks after the removal rely on these numbers.
  ASSERT_EQ(f->state().importCount(), 2);
  const ui::Node node = f->TreeView().Nodes.find(rtunet::RtuNetNodeKey::forDevice(7, 3).encode());
  ASSERT_TRUE(node);
  messages->clear();
  messages->answers.push_back(ui::Answer::Yes);
  pressDelete(*f, node);
  const rtunet::RtuNetworkState& s = f->state();
  EXPECT_EQ(s.mImports[1].Status, -1);
  EXPECT_TRUE(s.mImports[1].Modified && s.mImports[1].Downloaded);
  EXPECT_NE(s.mImports[2].Status, -1) << "the access point's import stays";
  EXPECT_NE(s.mExports[1].Status, -1) << "the export still feeds device 1";
  EXPECT_TRUE(canvas.DevicePictureLoaded(3)) << "hidden, kept loaded";
  EXPECT_FALSE(canvas.DevicePictureVisible(3));
  // Device 3 is the reason for the download button being enabled: device 2's export and device 1's
  // import have no change. Counting only visible pictures would turn the button off and lose the
  // deletion.
  EXPECT_TRUE(s.DeviceModified(3));
  EXPECT_TRUE(f->cmdButton(12).Enabled());
  // Marks worked out again (as the end of device 2's identify does) still count device 3.
  popupOnPicture(canvas.picture(2), 2);
  ASSERT_TRUE(f->identifyingFromDesign()) << shown().toStdString();
  popupOnPicture(canvas.picture(2), 2);
  ASSERT_FALSE(f->identifyingFromDesign()) << shown().toStdString();
  EXPECT_TRUE(f->cmdButton(12).Enabled());
  messages->answers.push_back(ui::Answer::No);
  messages->answers.push_back(ui::Answer::No);
  testnet::closeBox(*f);
}

// Identifying a device from its picture's popup locks the Design tab and
// unlocks it at the second choice: the download then follows the devices'
// marks (a moved picture needs none, a removed device's partner does), and the tree
// that had the focus has it again, so the Delete key works straight away.
class RtuModuleIdentifyFromDesign : public RtuModuleDesign, public ::testing::WithParamInterface<bool> {};

TEST_P(RtuModuleIdentifyFromDesign, TheDownloadFollowsTheMarksAndTheTreeKeepsItsFocus) {
  const bool removeImport = GetParam();
  connect("rtunet-ap-960-3.70");
  saveDesign();
  frmRtuNetwork* f = openNetwork(frmRtuNetwork::kDesignTab);
  ASSERT_TRUE(f) << shown().toStdString();
  rtunet::DesignCanvas& canvas = f->designCanvas();
  QWidget* pic = canvas.picture(3);
  ASSERT_TRUE(pic && canvas.picture(2));
  if (removeImport) {
    // Device 2 leaves the design: its downloaded export and device 3's import wait for the download.
    const ui::Node removed = f->TreeView().Nodes.find(rtunet::RtuNetNodeKey::forDevice(7, 2).encode());
    ASSERT_TRUE(removed);
    messages->clear();
    messages->answers.push_back(ui::Answer::Yes);
    pressDelete(*f, removed);
    ASSERT_EQ(f->state().mImports[1].Status, -1) << shown().toStdString();
  } else {
    // Only the layout changes: device 3's picture moves on the grid.
    const std::pair<QEvent::Type, QPoint> steps[] = {{QEvent::MouseButtonPress, {10, 10}},
                                                     {QEvent::MouseMove, {13, 10}},
                                                     {QEvent::MouseMove, {10 + 40, 10}},
                                                     {QEvent::MouseButtonRelease, {10 + 40, 10}}};
    // The left button is held through both moves and let go at the end. Positions are relative to
    // the picture, so the global point is worked out anew at each step, as the picture may have
    // moved with the drag.
    for (const auto& [type, at] : steps) {
      const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
      QMouseEvent e(type, QPointF(at), QPointF(pic->mapToGlobal(at)),
                    type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, held, Qt::NoModifier);
      QApplication::sendEvent(pic, &e);
    }
    testwait::settle(20);
    ASSERT_TRUE(f->state().mDesignChanged) << "the picture moved";
  }
  // The person's last click was in the tree.
  const ui::Node node = f->TreeView().Nodes.find(rtunet::RtuNetNodeKey::forDevice(7, 3).encode());
  ASSERT_TRUE(node);
  f->TreeView().setSelectedItem(node);
  f->TreeView().treeWidget()->setFocus(Qt::MouseFocusReason);
  testwait::settle(10);
  // Confirms the starting point: without the focus in the tree beforehand, the check that it
  // returns there would mean nothing.
  ASSERT_EQ(f->ActiveControl(), &f->TreeView());

  popupOnPicture(canvas.picture(3), 2);
  ASSERT_TRUE(f->identifyingFromDesign()) << shown().toStdString();
  // A disabled widget cannot keep the keyboard focus, so ending the identify has to give it back
  // and not only enable the tree again.
  EXPECT_FALSE(f->TreeView().Enabled());
  popupOnPicture(canvas.picture(3), 2);
  ASSERT_FALSE(f->identifyingFromDesign()) << shown().toStdString();
  ASSERT_TRUE(f->TreeView().Enabled());
  // The two variants differ here: the moved picture leaves the button off, the removed device
  // leaves it on.
  EXPECT_EQ(f->cmdButton(12).Enabled(), removeImport);

  f->TreeView().setSelectedItem(node);
  messages->clear();
  messages->answers.push_back(ui::Answer::No);
  // The key goes to whatever has the focus now, with the form as fallback. If the focus had not
  // come back to the tree, no delete question would appear and the next check names the widget
  // that got the key.
  QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : static_cast<QWidget*>(f);
  QKeyEvent down(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
  QApplication::sendEvent(target, &down);
  testwait::settle(10);
  ASSERT_EQ(messages->texts().size(), 1) << "the key went to " << target->metaObject()->className();
  EXPECT_TRUE(messages->texts()[0].startsWith(QStringLiteral("Delete Device ")));
  messages->answers.push_back(ui::Answer::No);
  messages->answers.push_back(ui::Answer::No);
  testnet::closeBox(*f);
}

INSTANTIATE_TEST_SUITE_P(ByChange, RtuModuleIdentifyFromDesign, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& i) {
                           // Follows the order of the values: false is the moved picture, true the
                           // removed device.
                           return std::string(i.param ? "ARemovedDevice" : "AMovedPicture");
                         });

// A device decommissioned while its view is open is asked to initialise its
// own imports and exports (139.22 through the access point).
TEST_F(RtuModuleDesign, DecommissioningADeviceWithAViewInitialisesItsImportsAndExports) {
  connect("rtunet-ap-960-3.70");
  saveDesign();
  frmRtuNetwork* f = openNetwork(frmRtuNetwork::kDesignTab);
  ASSERT_TRUE(f) << shown().toStdString();
  // "Refresh Device Tree" on device 2 reads it and makes its view.
  const ui::Node node = f->TreeView().Nodes.find(rtunet::RtuNetNodeKey::forDevice(7, 2).encode());
  ASSERT_TRUE(node);
  QTreeWidget* tree = f->TreeView().treeWidget();
  // The item must be scrolled into view first, as the rectangle read next is only useful for a
  // visible item. The events then go to the viewport, which is where an item view receives its
  // mouse input.
  tree->scrollToItem(node.item());
  const QPoint at = tree->visualItemRect(node.item()).center();
  for (auto [type, buttons] : {std::pair{QEvent::MouseButtonPress, Qt::MouseButtons(Qt::RightButton)},
                               std::pair{QEvent::MouseButtonRelease, Qt::MouseButtons(Qt::NoButton)}}) {
    QMouseEvent e(type, at, tree->viewport()->mapToGlobal(at), Qt::RightButton, buttons, Qt::NoModifier);
    QApplication::sendEvent(tree->viewport(), &e);
  }
  testwait::settle(20);
  ui::Menu& popup = window->menu(QStringLiteral("mnuPopupMenuRtuNetTree"));
  testui::choose(popup, 5);
  popup.qmenu()->hide();
  testwait::settle(20);
  // The views are indexed by device number, hence a size above 2 for device 2. Without a view the
  // decommissioning below would not be the situation this case is about.
  ASSERT_TRUE(f->state().mRemoteViews.size() > 2 && f->state().mRemoteViews[2]) << shown().toStdString();
  kivsim::RtuNetRemotes* net = kivsim::rtunetRemotes(*device);
  ASSERT_TRUE(net);
  // Drops the traffic of the refresh, so that any write found later comes from the
  // decommissioning.
  net->clearFrames();
  messages->clear();
  f->SSTab().setTab(frmRtuNetwork::kCommissionTab);
  testwait::settle(10);
  testui::clickCell(f->ComList(), 2);
  messages->answers.push_back(ui::Answer::Yes);
  testui::press(*f, 7);
  testwait::settle(10);
  bool initialised = false;
  for (const kivsim::NetworkFrame& frame : net->frames()) {
    // Only list writes sent on to device 2 count. A write to the access point itself would not
    // reach the tables that have to be initialised.
    if (frame.device != 2 || frame.opcode != 181) continue;
    for (const kivsim::WrittenValue& w : kivsim::writtenValues(frame.data, *store))
      if (w.pointType == 139 && w.parameter == 22 && kivsim::numberOf(w.value) == 1) initialised = true;
  }
  EXPECT_TRUE(initialised) << shown().toStdString();
  // Unlike the Delete key, which empties the device's node and keeps it, decommissioning takes the
  // node away.
  EXPECT_FALSE(f->TreeView().Nodes.find(rtunet::RtuNetNodeKey::forDevice(7, 2).encode())) << "it leaves the tree";
  messages->answers.push_back(ui::Answer::No);
  messages->answers.push_back(ui::Answer::No);
  testnet::closeBox(*f);
}

// "Refresh Tags" whose read of the device fails: said, and the tags shown
// and kept in the working copy stay those read before.
TEST_F(RtuModuleDesign, RefreshTagsWhoseReadFailsKeepsTheTagsReadBefore) {
  connect("rtunet-ap-960-3.70");
  saveDesign();
  frmRtuNetwork* f = openNetwork(frmRtuNetwork::kDesignTab);
  ASSERT_TRUE(f) << shown().toStdString();
  ui::Menu& popup = window->menu(QStringLiteral("mnuPopupMenuRtuNetTree"));
  const auto chooseOnDevice2 = [&](int item) {
    const ui::Node node = f->TreeView().Nodes.find(rtunet::RtuNetNodeKey::forDevice(7, 2).encode());
    // A failed ASSERT here returns from the lambda only; the case itself goes on. The node is
    // looked up at each call because a refresh may rebuild the tree in between.
    ASSERT_TRUE(node);
    QTreeWidget* tree = f->TreeView().treeWidget();
    tree->scrollToItem(node.item());
    const QPoint at = tree->visualItemRect(node.item()).center();
    for (auto [type, buttons] : {std::pair{QEvent::MouseButtonPress, Qt::MouseButtons(Qt::RightButton)},
                                 std::pair{QEvent::MouseButtonRelease, Qt::MouseButtons(Qt::NoButton)}}) {
      QMouseEvent e(type, at, tree->viewport()->mapToGlobal(at), Qt::RightButton, buttons, Qt::NoModifier);
      QApplication::sendEvent(tree->viewport(), &e);
    }
    testwait::settle(20);
    testui::choose(popup, item);
    popup.qmenu()->hide();
    testwait::settle(20);
  };
  // The refresh is what gives device 2 its nodes and stored tags. It has to succeed first, so that
  // there is something for the failed read to leave alone.
  chooseOnDevice2(5);
  ui::Node inputs = f->TreeView().Nodes.find(rtunet::RtuNetNodeKey::forPointType(7, 2, 103).encode());
  ASSERT_TRUE(inputs) << shown().toStdString();
  // Opened before the node of point 1 is looked up, so that the points below this type are there
  // to be found.
  inputs.setExpanded(true);
  testwait::settle(20);
  const ui::Node first = f->TreeView().Nodes.find(rtunet::RtuNetNodeKey::forPoint(7, 2, 103, 1).encode());
  ASSERT_TRUE(first);
  const QString shownBefore = first.Text();
  db::Connection& cn = f->netConfigFile()->connection();
  // Joins the stored rows of parameter 0 into one text, such as 1=A;2=B, ordered by point number.
  // Comparing two of these texts covers the tags of all the points at once.
  const QString rows = QStringLiteral("SELECT group_concat(PointNumber || '=' || Value, ';') FROM (SELECT PointNumber, "
                                      "Value FROM tConfigData WHERE ConfigHeaderID = 2 AND PointType = 103 AND "
                                      "Parameter = 0 ORDER BY PointNumber)");
  const QString keptBefore = cn.scalar(rows).toString();
  // Rules out an empty comparison: with no matching rows the query gives no value, and two empty
  // texts would be equal.
  ASSERT_FALSE(keptBefore.isEmpty());
  kivsim::RtuNetRemotes* net = kivsim::rtunetRemotes(*device);
  ASSERT_TRUE(net);
  messages->clear();
  // Set only now, after the first refresh, so that the failure hits the read of the tags. It is
  // cleared again right after the choice, before the window closes.
  net->failRequest = 1;
  chooseOnDevice2(6);
  net->clearFaults();
  EXPECT_TRUE(messages->texts().contains(QStringLiteral("Read I/O point tags FAILED."))) << shown().toStdString();
  EXPECT_EQ(first.Text(), shownBefore);
  EXPECT_EQ(cn.scalar(rows).toString(), keptBefore);
  testnet::closeBox(*f);
}

}  // namespace
}  // namespace shelltest
