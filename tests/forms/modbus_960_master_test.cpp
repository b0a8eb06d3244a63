// The master side of the flagship group's Modbus screen against the
// simulator's Modbus personas: the master table list and modem that follow
// the comm port, the table's entries and their texts, the network ports'
// targets and formats, the saves (one request of the cells edited with the
// targets), the address conversions and both connection tests with the
// device's faults.
#include "modbus_960_fixture.h"

#include "common/layout_check.h"
#include "common/page_sheet.h"
#include "formkit/ip_address.h"
#include "sim_modbus_960.h"
#include "ui/controls.h"

namespace {

using namespace modbustest;

constexpr int kButtonApply = 2;
// The "Modbus Format" option buttons ("TCP", "Standard Wrapped") of the frames 31, 33, 34, 35, 37, 38, 39.
constexpr int kFormatOption137Table1 = 88;

class ModbusMaster : public ModbusScreen {
 protected:
  // The screen on comm port `port` (from 1); with `withTree` the view's tree is built first (the 237's module slots).
  Screen* openOn(const char* persona, const char* firmware, qint16 port, bool withTree = false, bool readOnly = false) {
    connectTo(persona, firmware, withTree);
    if (HasFatalFailure()) return nullptr;
    Screen* f = openScreen(port, readOnly);
    EXPECT_NE(f, nullptr) << messages->texts().join(QLatin1Char('|')).toStdString();
    return f;
  }
  // An edit of a master table cell as the cell editors make it.
  static void editMaster(Screen& f, int row, int col, const QString& text) { editCell(f, Screen::kMasterGrid, row, col, text); }
  // Makes a cell of the master table current, as a click does: its editor opens.
  static void goTo(Screen& f, int row, int col) {
    f.MSHFlexGrid(Screen::kMasterGrid).setRow(row);
    f.MSHFlexGrid(Screen::kMasterGrid).setCol(col);
    f.EditCurrentCell(Screen::kMasterGrid);
  }
  static QString cell(const Screen& f, int row, int col) { return f.MSHFlexGrid(Screen::kMasterGrid).TextMatrix(row, col); }
  static QStringList visibleFrames(const Screen& f, std::initializer_list<int> frames) {
    QStringList shown;
    for (int frame : frames)
      if (!f.Frame(frame).widget()->isHidden()) shown << QString::number(frame);
    return shown;
  }
  QString testStatus(const Screen& f) const {
    return f.control<ui::Label>(QStringLiteral("lbTestStatus"), -1).Caption();
  }
  QString testing(const Screen& f) const { return f.control<ui::Label>(QStringLiteral("lbTesting"), -1).Caption(); }
  // The pass-through requests of the module test: opcode 190 frames' data.
  QList<QByteArray> passThroughs() const {
    QList<QByteArray> out;
    for (const QByteArray& frame : requestsOf(190)) out << frame.mid(6, static_cast<std::uint8_t>(frame[5]));
    return out;
  }
};

// --- the lists that follow the comm port ------------------------------------------------------

TEST_F(ModbusMaster, TheMasterModemAndTablesFollowTheCommPort) {
  struct Case {
    const char* persona;
    qint16 port;  // from 1
    int modem;
    QStringList tables;
    const char* commPort;  // "Corresponding Comm Port:"
  };
  const Case cases[] = {
      {"modbus-960", 1, 1, {"1 - Wells   (Ethernet)", "2 - Tanks   (Ethernet)", "3 -    (Ethernet)"}, "Local Port"},
      {"modbus-960", 2, 1, {"1 - Wells   (Ethernet)", "2 - Tanks   (Ethernet)", "3 -    (Ethernet)"}, "Local Port"},
      {"modbus-960", 4, 3, {"7 - Poll 7   (Comm 3)", "8 -    (Comm 3)", "9 -    (Comm 3)"}, "Comm 3"},
      {"modbus-960", 5, 4, {"10 - Poll 10   (Radio)", "11 -    (Radio)", "12 -    (Radio)"}, "Radio"},
      // The 237: the fifth port has master modem 1; the module's port lists two tables.
      {"modbus-237", 5, 1, {"1 - Wells   (Comm 1)", "2 - Tanks   (Comm 1)", "3 -    (Comm 1)"}, "Comm 1"},
      {"modbus-237", 3, 2, {"4 - Poll 4   (ECM Port)", "5 -    (ECM Port)"}, "ECM Port"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.persona) + " port " + std::to_string(c.port));
    const bool marlix = QByteArray(c.persona) == "modbus-237";
    Screen* f = openOn(c.persona, marlix ? "1.30" : "3.10", c.port, marlix);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->mCurrentPoint(120), c.modem);
    EXPECT_EQ(f->ComboBox(19).ListIndex(), c.modem - 1);
    EXPECT_EQ(itemsOf(f->ComboBox(1)), c.tables);
    EXPECT_EQ(f->TextBox(33).Text(), QString::fromLatin1(c.commPort));
    // The modem's own fields are those of its point (the 237 binds none).
    EXPECT_EQ(f->TextBox(46).Text(), marlix ? QString() : QStringLiteral("Modem %1").arg(c.modem));
    EXPECT_EQ(f->TextBox(110).Text(), marlix ? QString() : QString::number(c.modem));
    EXPECT_FALSE(f->mDataChanged) << "the comm port box is no edit";
    closeForms();
    tree.release();
  }
}

TEST_F(ModbusMaster, AModemPastTheListChoosesNoTableAndReadsNone) {
  // The device reports fewer master modems than the comm port's number needs.
  kivsim::Persona p = *kivsim::namedPersona(QStringLiteral("modbus-960"));
  connectPersona(p, {});
  Screen* f = openScreen(3);
  ASSERT_NE(f, nullptr);
  f->ComboBox(19).Clear();
  sim->clearRequests();
  choose(f->ComboBox(0), 3);
  EXPECT_EQ(f->ComboBox(19).ListIndex(), -1);
  EXPECT_EQ(f->ComboBox(1).ListCount(), 0);
  EXPECT_EQ(pointReads(121), 0);
}

// --- the table's entries ---------------------------------------------------------------------------

TEST_F(ModbusMaster, TheGridShowsTheEntriesWithTheirCodeAndStatusTexts) {
  Screen* f = openOn("modbus-960", "3.10", 3);
  ASSERT_NE(f, nullptr);
  // The third comm port's master modem is the second: its first table is point 4.
  EXPECT_EQ(f->mCurrentPoint(121), 4);
  EXPECT_EQ(f->TextBox(25).Text(), QStringLiteral("Poll 4"));
  const QStringList row1{"1", "3 - Read Holding Registers", "400", "7000", "10", "8", "Valid Response"};
  const QStringList row2{"2", "7", "30001", "7010", "120", "6", "CRC/LRC Check"};
  const QStringList row3{"17", "16 - Preset Multiple Registers", "0", "65535", "1", "9", ""};
  const QStringList row4{"0", "0 - Disabled", "0", "0", "0", "0", "Inactive"};
  int r = 1;
  for (const QStringList& expected : {row1, row2, row3, row4}) {
    QStringList shown;
    for (int c = 3; c <= 9; ++c) shown << cell(*f, r, c);
    EXPECT_EQ(shown, expected) << "row " << r;
    ++r;
  }
  // A serial port has no targets: their columns are hidden and the entries start at the RTU address.
  EXPECT_EQ(f->MSHFlexGrid(0).ColWidth(1), 0);
  EXPECT_EQ(f->MSHFlexGrid(0).ColWidth(2), 0);
  EXPECT_EQ(f->MSHFlexGrid(0).Col(), 3);
  EXPECT_EQ(f->MSHFlexGrid(0).TextMatrix(0, 4), QStringLiteral("\r\nFunction Code"));
  EXPECT_FALSE(f->MSHFlexGrid(0).widget()->isHidden());
}

TEST_F(ModbusMaster, CommStatusTexts) {
  const std::pair<const char*, const char*> cases[] = {
      {"0", "Inactive"},        {"1", "Receive Timeout"},     {"6", "CRC/LRC Check"},
      {"7", "CRC/LRC Check"},   {"8", "Valid Response"},      {"9", ""},
      {"127", ""},              {"128", "Write Data Error"},  {"131", "Transmit Timeout"},
      {"144", "Buffer Overflow"}, {"145", "Invalid Function Code"}, {"", "Inactive"},
      {"abc", "Inactive"},
  };
  for (const auto& [code, text] : cases)
    EXPECT_EQ(Screen::GetMasterCommStatusText(QString::fromLatin1(code)), QString::fromLatin1(text)) << code;
}

TEST_F(ModbusMaster, TheCommStatusColumnIsGreyWhereItCannotBeEdited) {
  struct Case {
    const char* persona;
    const char* firmware;
    bool editable;
  };
  const Case cases[] = {{"modbus-960", "2.01", false}, {"modbus-960", "2.02", true}, {"modbus-960", "3.10", true},
                        {"modbus-pv4400", "2.20", true}, {"modbus-960l", "1.10", true}, {"modbus-237", "1.30", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.persona) + " " + c.firmware);
    Screen* f = openOn(c.persona, c.firmware, 3);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->CanEditCommStatus(), c.editable);
    const quint32 grey = 0x80000016;
    EXPECT_EQ(f->MSHFlexGrid(0).CellBackColorAt(1, 8) == grey, !c.editable);
    EXPECT_EQ(f->MSHFlexGrid(0).CellBackColorAt(25, 8) == grey, !c.editable);
    EXPECT_NE(f->MSHFlexGrid(0).CellBackColorAt(1, 7), grey);
    closeForms();
  }
}

// --- the network ports' targets ------------------------------------------------------------------

TEST_F(ModbusMaster, TheFlagshipNetworkPortShowsTheTargetsOfEachTable) {
  Screen* f = openOn("modbus-960", "3.10", 2);
  ASSERT_NE(f, nullptr);
  EXPECT_TRUE(f->SSTab().TabEnabled(Screen::kTabMasterTable));
  EXPECT_GE(f->MSHFlexGrid(0).ColWidth(1), 1390) << "in whole pixels, and no narrower than its widest address";
  EXPECT_EQ(f->MSHFlexGrid(0).Col(), 1);
  EXPECT_EQ((QStringList{cell(*f, 1, 1), cell(*f, 1, 2), cell(*f, 2, 1), cell(*f, 2, 2), cell(*f, 3, 1)}),
            (QStringList{"10.0.0.5", "502", "192.168.1.20", "40000", ""}));
  EXPECT_EQ(visibleFrames(*f, {31, 33, 34, 35, 37, 38, 39}), QStringList{"37"});
  EXPECT_TRUE(f->OptionButton(kFormatOption137Table1).Value()) << "table 1 speaks Modbus TCP";
  choose(f->ComboBox(1), 1);
  EXPECT_EQ((QStringList{cell(*f, 1, 1), cell(*f, 1, 2), cell(*f, 2, 1)}), (QStringList{"172.16.0.9", "503", ""}));
  EXPECT_EQ(visibleFrames(*f, {37, 38, 39}), QStringList{"38"});
  EXPECT_TRUE(f->OptionButton(kFormatOption137Table1 + 3).Value()) << "table 2 is wrapped";
  choose(f->ComboBox(1), 2);
  EXPECT_EQ(visibleFrames(*f, {37, 38, 39}), QStringList{"39"});
}

TEST_F(ModbusMaster, The237ModulePortShowsItsTargetsAsTyped) {
  Screen* f = openOn("modbus-237", "1.30", 3, true);
  ASSERT_NE(f, nullptr);
  EXPECT_TRUE(f->mEnhancedCommModule) << "the module's port shows its network form from the opening on";
  EXPECT_EQ(f->mEnhancedModuleNumber, 2);
  EXPECT_EQ(f->mMasterTableNumber, 1);
  EXPECT_EQ((QStringList{cell(*f, 1, 1), cell(*f, 1, 2)}), (QStringList{"10.0.0.7", "502"}));
  EXPECT_EQ(visibleFrames(*f, {0, 31, 33, 34, 35, 37, 38, 39}), QStringList{"34"});
  EXPECT_TRUE(f->TextBox(23).Locked()) << "the module keeps the master's time-out";
  choose(f->ComboBox(1), 1);
  EXPECT_EQ(f->mMasterTableNumber, 2);
  EXPECT_EQ((QStringList{cell(*f, 1, 1), cell(*f, 1, 2)}), (QStringList{"10.0.1.8", "1502"}));
  EXPECT_EQ(visibleFrames(*f, {31, 33, 34, 35}), QStringList{"35"});
  // A serial port again: its own time-out, the comm mode, no targets.
  choose(f->ComboBox(0), 1);
  EXPECT_FALSE(f->mEnhancedCommModule);
  EXPECT_FALSE(f->TextBox(23).Locked());
  EXPECT_EQ(visibleFrames(*f, {0, 31, 33, 34, 35}), QStringList{"0"});
  EXPECT_EQ(f->MSHFlexGrid(0).ColWidth(1), 0);
}

// --- saves ------------------------------------------------------------------------------------------

TEST_F(ModbusMaster, ASaveWritesTheEditedCellsAndTargetsInOneRequest) {
  struct Case {
    const char* name;
    const char* persona;
    qint16 port;
    int table;  // list index of the master table
    std::vector<std::tuple<int, int, const char*>> cells;  // row, column, text
    const char* tag;                                        // null: the tag is not edited
    QStringList written;                                    // "type:point.parameter=bytes"
  };
  const Case cases[] = {
      {"tag only", "modbus-960", 3, 0, {}, "North", {"121:T.0=4e6f7274682020202020"}},
      {"an entry and a target of table 2", "modbus-960", 2, 1,
       {{1, 1, "10.1.2.3"}, {1, 2, "8080"}, {1, 3, "12"}, {1, 4, "016"}},
       nullptr,
       {"121:T.1=0c00", "121:T.2=10", "137:1.70=0302010a", "137:1.71=901f"}},
      {"an emptied address", "modbus-960", 2, 0, {{2, 1, ""}}, nullptr, {"137:1.21=00000000"}},
      {"the last target of table 3", "modbus-960", 2, 2, {{25, 1, "255.255.255.255"}, {25, 2, "65535"}}, nullptr,
       {"137:1.169=ffffffff", "137:1.170=ffff"}},
      {"the 237's module 2, table 2", "modbus-237", 3, 1, {{25, 2, "40000"}, {25, 1, "10.9.8.7"}}, nullptr,
       {"80:2.120=" + QString::fromLatin1(QByteArray("10.9.8.7").leftJustified(20, ' ').toHex()), "80:2.121=409c"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const bool marlix = QByteArray(c.persona) == "modbus-237";
    Screen* f = openOn(c.persona, marlix ? "1.30" : "3.10", c.port, marlix);
    ASSERT_NE(f, nullptr);
    if (c.table > 0) choose(f->ComboBox(1), c.table);
    const int tablePoint = f->ComboBox(1).ItemData(c.table);
    for (const auto& [row, col, text] : c.cells) editMaster(*f, row, col, QString::fromLatin1(text));
    if (c.tag) f->TextBox(25).setText(QString::fromLatin1(c.tag));
    sim->clearRequests();
    f->cmdButtonClick(kButtonApply);
    EXPECT_EQ(requestsOf(181).size(), 1) << "one request";
    QStringList written;
    for (const WrittenRow& r : writtenParameterRows())
      written << QStringLiteral("%1:%2.%3=%4").arg(r.pointType).arg(r.point).arg(r.parameter).arg(QString::fromLatin1(r.bytes.toHex()));
    QStringList expected = c.written;
    for (QString& e : expected) e.replace(QStringLiteral("121:T."), QStringLiteral("121:%1.").arg(tablePoint));
    EXPECT_EQ(written, expected);
    EXPECT_TRUE(f->mChangedCells[0].empty());
    EXPECT_EQ(messages->texts(), QStringList());
    closeForms();
    tree.release();
  }
}

TEST_F(ModbusMaster, AnAddressThatIsNoneIsRefusedAndNothingIsWritten) {
  Screen* f = openOn("modbus-960", "3.10", 2);
  ASSERT_NE(f, nullptr);
  for (const char* bad : {"10.1", "260.1.1.1", "1.2.3.4.5", "192.168..1", "1a.2.3.4"}) {
    SCOPED_TRACE(bad);
    editMaster(*f, 1, 3, QStringLiteral("5"));
    editMaster(*f, 1, 1, QString::fromLatin1(bad));
    sim->clearRequests();
    messages->clear();
    f->cmdButtonClick(kButtonApply);
    EXPECT_TRUE(requestsOf(181).isEmpty());
    EXPECT_EQ(messages->texts(), QStringList{ipAddressFormatMessage()});
    EXPECT_EQ(f->mChangedCells[0].count(QStringLiteral("1.1")), 1u) << "the edits stay for a correction";
    EXPECT_EQ(f->mChangedCells[0].count(QStringLiteral("1.3")), 1u);
  }
}

TEST_F(ModbusMaster, AddressTextsAndValuesBothWays) {
  const std::pair<const char*, double> both[] = {
      {"", 0}, {"1.0.0.0", 16777216}, {"255.255.255.255", 4294967295.0}, {"192.168.0.1", 3232235521.0},
      {"0.0.0.1", 1}};
  for (const auto& [text, value] : both) {
    EXPECT_EQ(LongIP2Dotted(value), QString::fromLatin1(text)) << value;
    EXPECT_EQ(Dotted2LongIP(QString::fromLatin1(text)), std::optional<quint32>(static_cast<quint32>(value))) << text;
  }
  EXPECT_EQ(Dotted2LongIP(QStringLiteral(" 10.0.0.5 ")), std::optional<quint32>(0x0A000005u));
  EXPECT_EQ(Dotted2LongIP(QStringLiteral("0.0.0.0")), std::optional<quint32>(0u));
  for (const char* bad : {"10.1", "260.1.1.1", "256.0.0.0", "1.2.3.4.5", "192.168..1", "a.b.c.d", "+1.2.3.4",
                          "1.2.3.-4", "1. 2.3.4", "0001.2.3.4", "."})
    EXPECT_EQ(Dotted2LongIP(QString::fromLatin1(bad)), std::nullopt) << bad;
  EXPECT_EQ(LongIP2Dotted(4294967296.0), QString());
  EXPECT_EQ(LongIP2Dotted(-1), QString());
}

// --- the connection tests ----------------------------------------------------------------------------

TEST_F(ModbusMaster, TheModuleTestSendsThePassThroughAndShowsTheStatus) {
  struct Case {
    const char* name;
    const char* persona;
    qint16 port;
    int slot;
    kivsim::ConnectionTests device;
    const char* status;  // empty: the test failed with `message`
    bool green;
    const char* message;
    int statusPolls;
  };
  using kivsim::PassThroughFault;
  const Case cases[] = {
      {"slot 6, success", "modbus-237", 3, 6, {}, "Connect Success", true, nullptr, 3},
      {"slot 5, success", "modbus-237-slot5", 4, 5, {}, "Connect Success", true, nullptr, 3},
      {"in use", "modbus-237", 3, 6, {.statusPolls237 = 0, .status237 = 6}, "Connection in use by MODBUS Master", true,
       nullptr, 1},
      {"never connects", "modbus-237", 3, 6, {.statusPolls237 = -1}, "Connect in Progress", false, nullptr, 10},
      {"unknown code", "modbus-237", 3, 6, {.statusPolls237 = 0, .status237 = 9}, "Unknown error code", false,
       nullptr, 1},
      {"error reply", "modbus-237", 3, 6, {.passThroughFault = PassThroughFault::Error}, "", false,
       "Passthru get response FAILED.", 1},
      {"short reply", "modbus-237", 3, 6, {.passThroughFault = PassThroughFault::Short}, "", false,
       "Passthru get response FAILED.", 1},
      {"no reply", "modbus-237", 3, 6, {.passThroughFault = PassThroughFault::Missing}, "", false,
       "Passthru get response FAILED.", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Screen* f = openOn(c.persona, "1.30", c.port, true);
    ASSERT_NE(f, nullptr);
    kivsim::installConnectionTests(*device, *store, c.device);
    ASSERT_TRUE(f->cmdButton(Screen::kButtonTestConnection).Visible());
    goTo(*f, 1, 4);
    EXPECT_FALSE(f->cmdButton(Screen::kButtonTestConnection).Enabled()) << "only on a target's cell";
    f->MSHFlexGrid(0).setTextMatrix(1, 1, QStringLiteral("10.0.0.5"));
    f->MSHFlexGrid(0).setTextMatrix(1, 2, QStringLiteral("502"));
    goTo(*f, 1, 2);
    ASSERT_TRUE(f->cmdButton(Screen::kButtonTestConnection).Enabled());
    sim->clearRequests();
    messages->clear();
    f->cmdButtonClick(Screen::kButtonTestConnection);
    const QList<QByteArray> sent = passThroughs();
    ASSERT_FALSE(sent.isEmpty());
    QByteArray start = QByteArray::fromHex("02") + char(c.slot) + QByteArray::fromHex("004ef601") +
                       QByteArray("10.0.0.5").leftJustified(20, ' ') + QByteArray(1, '\1');
    EXPECT_EQ(sent.first().toHex(), start.toHex());
    EXPECT_EQ(sent.size() - 1, c.statusPolls);
    for (int i = 1; i < sent.size(); ++i) EXPECT_EQ(sent.at(i).toHex(), (QByteArray::fromHex("02") + char(c.slot) + QByteArray::fromHex("024f")).toHex());
    EXPECT_EQ(testing(*f), QStringLiteral("Test: 10.0.0.5  Port: 502"));
    EXPECT_EQ(testStatus(*f), QString::fromLatin1(c.status));
    if (c.message) {
      EXPECT_EQ(messages->texts(), QStringList{QString::fromLatin1(c.message)});
      EXPECT_EQ(f->testStatusColour(), ui::kColorButtonFace);
    } else {
      EXPECT_EQ(messages->texts(), QStringList());
      EXPECT_EQ(f->testStatusColour(), c.green ? 0x0000FF00u : 0x000000FFu);
    }
    closeForms();
    tree.release();
  }
}

TEST_F(ModbusMaster, TheModuleTestSendsAHighPortLowByteFirst) {
  Screen* f = openOn("modbus-237", "1.30", 3, true);
  ASSERT_NE(f, nullptr);
  f->MSHFlexGrid(0).setTextMatrix(3, 1, QStringLiteral("192.168.100.200"));
  f->MSHFlexGrid(0).setTextMatrix(3, 2, QStringLiteral("40000"));
  goTo(*f, 3, 1);
  sim->clearRequests();
  f->cmdButtonClick(Screen::kButtonTestConnection);
  const QList<QByteArray> sent = passThroughs();
  ASSERT_FALSE(sent.isEmpty());
  EXPECT_EQ(sent.first().mid(4, 2).toHex(), QByteArray("409c"));
  EXPECT_EQ(sent.first().mid(6, 20), QByteArray("192.168.100.200     "));
}

TEST_F(ModbusMaster, TheFlagshipTestRunsThroughItsParameters) {
  struct Case {
    const char* name;
    kivsim::ConnectionTests device;
    const char* status;
    bool green;
    const char* message;
  };
  const Case cases[] = {
      {"success", {}, "Connect Success", true, nullptr},
      {"failed", {.runningReads = 0, .status960 = 2}, "Connect Failed", false, nullptr},
      {"busy", {.runningReads = 5, .status960 = 3}, "Connection Busy", true, nullptr},
      {"undefined", {.status960 = 9}, "Undefined Status 9", true, nullptr},
      {"never ends", {.runningReads = -1}, "", false,
       "The device did not finish the connection test within 60 seconds."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Screen* f = openOn("modbus-960", "3.10", 2);
    ASSERT_NE(f, nullptr);
    kivsim::installConnectionTests(*device, *store, c.device);
    ASSERT_TRUE(f->cmdButton(Screen::kButtonTestConnection).Visible());
    f->MSHFlexGrid(0).setTextMatrix(2, 2, QStringLiteral("40000"));
    goTo(*f, 2, 1);
    ASSERT_TRUE(f->cmdButton(Screen::kButtonTestConnection).Enabled());
    sim->clearRequests();
    messages->clear();
    f->cmdButtonClick(Screen::kButtonTestConnection);
    const QList<WrittenRow> rows = writtenParameterRows();
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows[0].parameter, 172);
    EXPECT_EQ(rows[0].bytes.toHex(), QByteArray("1401a8c0")) << "192.168.1.20, low byte first";
    EXPECT_EQ(rows[1].parameter, 173);
    EXPECT_EQ(rows[1].bytes.toHex(), QByteArray("409c"));
    EXPECT_EQ(rows[2].parameter, 174);
    EXPECT_EQ(testing(*f), QStringLiteral("Test: 192.168.1.20  Port: 40000"));
    EXPECT_EQ(testStatus(*f), QString::fromLatin1(c.status));
    if (c.message) {
      EXPECT_EQ(messages->texts(), QStringList{QString::fromLatin1(c.message)});
    } else {
      EXPECT_EQ(messages->texts(), QStringList());
      EXPECT_EQ(f->testStatusColour(), c.green ? 0x0000FF00u : 0x000000FFu);
    }
    closeForms();
  }
}

TEST_F(ModbusMaster, TheFlagshipTestSaysWhichRequestFailed) {
  struct Case {
    int refusedParameter;
    bool refuseRead;
    const char* message;
  };
  const Case cases[] = {{172, false, "Set IP Address and Port request FAILED."},
                        {174, false, "Start Test request FAILED."},
                        {174, true, "Test Connection request FAILED."},
                        {175, true, "Get Test Status request FAILED."}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    Screen* f = openOn("modbus-960", "3.10", 2);
    ASSERT_NE(f, nullptr);
    goTo(*f, 1, 1);
    const int parameter = c.refusedParameter;
    const std::uint8_t opcode = c.refuseRead ? 180 : 181;
    sim->setFaultChooser([parameter, opcode](std::uint8_t op, const QByteArray& data) -> std::optional<kivsim::Fault> {
      if (op != opcode || data.size() < 4 || static_cast<std::uint8_t>(data[1]) != 137 ||
          static_cast<std::uint8_t>(data[3]) != parameter)
        return std::nullopt;
      return kivsim::Fault{kivsim::FaultKind::ErrorReply, 3};
    });
    messages->clear();
    f->cmdButtonClick(Screen::kButtonTestConnection);
    sim->setFaultChooser({});
    EXPECT_EQ(messages->texts(), QStringList{QString::fromLatin1(c.message)});
    EXPECT_EQ(testStatus(*f), QString());
    EXPECT_EQ(testing(*f), QStringLiteral("Test: 10.0.0.5  Port: 502"));
    closeForms();
  }
}

TEST_F(ModbusMaster, NoTestRunsWhereThePersonMayOnlyLookOrOnAFile) {
  Screen* f = openOn("modbus-960", "3.10", 2, false, true);
  ASSERT_NE(f, nullptr);
  EXPECT_TRUE(f->cmdButton(Screen::kButtonTestConnection).Visible());
  goTo(*f, 1, 1);
  EXPECT_FALSE(f->cmdButton(Screen::kButtonTestConnection).Enabled());
  sim->clearRequests();
  f->cmdButtonClick(Screen::kButtonTestConnection);
  EXPECT_TRUE(requestsOf(181).isEmpty());
  EXPECT_TRUE(requestsOf(180).isEmpty());
}

// --- the pages drawn ------------------------------------------------------------------------------------

TEST_F(ModbusMaster, TheMasterPagesAreLaidOutWhole) {
  struct Case {
    const char* persona;
    const char* firmware;
    qint16 port;
    int tab;
    bool test;  // a finished connection test on the first target
    const char* file;
  };
  const Case cases[] = {{"modbus-960", "3.10", 3, Screen::kTabMasterTable, false, "serial"},
                        {"modbus-960", "3.10", 2, Screen::kTabMasterTable, true, "network"},
                        {"modbus-960", "3.10", 4, Screen::kTabMasterModem, false, "modem"},
                        {"modbus-237", "1.30", 3, Screen::kTabMasterTable, true, "module"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    Screen* f = openOn(c.persona, c.firmware, c.port, QByteArray(c.persona) == "modbus-237");
    ASSERT_NE(f, nullptr);
    f->SSTab().setTab(c.tab);
    if (c.test) {
      goTo(*f, 1, 1);
      f->cmdButtonClick(Screen::kButtonTestConnection);
      EXPECT_EQ(testStatus(*f), QStringLiteral("Connect Success"));
    }
    f->adjustSize();
    QCoreApplication::processEvents();
    const QPixmap page = testui::checkedGrab(*f);
    savePagesSideBySide({page}, QStringLiteral("frmModbusConfiguration_960_master_%1.png").arg(QString::fromLatin1(c.file)));
    closeForms();
    tree.release();
  }
}

}  // namespace
