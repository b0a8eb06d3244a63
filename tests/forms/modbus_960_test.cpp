// The Modbus configuration screen of the flagship group and the Marlix 237,
// opened through its screen slot against the simulator's Modbus personas
// (sim/sim_modbus_960.h) running the firmware on each side of its gates: the
// pages, frames and lists each device type and version shows, the layout by
// comm port, the register and history tables as read and as written (one
// request a table, of the cells edited), the save questions, the clicks that
// come during a read, read-only, a refused write, a view closed during a
// read, and the same screen on a ".960" file.
#include "modbus_960_fixture.h"
#include "common/bound_control.h"

#include "common/file_view.h"
#include "common/layout_check.h"
#include "common/page_sheet.h"
#include "common/press.h"
#include "common/raw_error_report.h"
#include "transfer/frm_save_config.h"
#include "transfer/save_configuration.h"

#include <map>

namespace {

using namespace modbustest;

// --- gates by device type and firmware --------------------------------------------------

TEST_F(ModbusScreen, TheGatesFollowTheFirmwareOfEachDeviceType) {
  // One row is one connect: a persona at one firmware and what its screen must then show. The rows
  // sit in pairs on both sides of a threshold, such as 1.49 and 1.50 for historyIndexMode, so a
  // version comparison that is off by one step fails at the row that names it.
  struct Case {
    const char* persona;
    const char* firmware;
    bool masterTimeouts, ethernet, historyIndexMode, overrideMode2;
    int conversions;  // codes offered in the register table
    // The three codes are checked beside the count because a count alone does not tell which codes
    // came in: the 237 goes from 24 to 25 at 1.20, and only code30 says that the new one is 30.
    // testConnection is what shows after the network port is chosen, not at opening.
    bool code37, code73, code30, testConnection;
  };
  const Case cases[] = {
      {"modbus-960", "1.23", false, false, false, false, 22, false, false, false, false},
      {"modbus-960", "1.24", true, false, false, false, 22, false, false, false, false},
      {"modbus-960", "1.49", true, false, false, false, 22, false, false, false, false},
      {"modbus-960", "1.50", true, false, true, false, 22, false, false, false, false},
      {"modbus-960", "1.52", true, false, true, false, 22, false, false, false, false},
      {"modbus-960", "1.53", true, false, true, false, 63, true, false, false, false},
      {"modbus-960", "2.01", true, false, true, false, 63, true, false, false, false},
      {"modbus-960", "2.02", true, false, true, true, 63, true, false, false, false},
      {"modbus-960", "3.09", true, false, true, true, 63, true, false, false, false},
      {"modbus-960", "3.10", true, true, true, true, 63, true, false, false, true},
      {"modbus-960-s1", "3.10", true, true, true, true, 76, true, true, false, true},
      {"modbus-960l", "1.09", true, false, true, true, 63, true, false, false, false},
      {"modbus-960l", "1.10", true, true, true, true, 63, true, false, false, true},
      {"modbus-pv4400", "2.19", true, false, true, true, 63, true, false, false, false},
      {"modbus-pv4400", "2.20", true, true, true, true, 63, true, false, false, true},
      {"modbus-237", "1.19", true, false, false, false, 24, false, true, false, false},
      {"modbus-237", "1.20", true, false, false, false, 25, false, true, true, false},
      {"modbus-237", "1.29", true, false, false, false, 25, false, true, true, false},
      {"modbus-237", "1.30", true, false, false, false, 25, false, true, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.persona) + " " + c.firmware);
    // The persona is a plain char pointer, so it is wrapped in a QByteArray first: comparing the
    // two pointers with != would compare addresses, not names.
    const bool flagship = QByteArray(c.persona) != "modbus-237";
    // The 237's module slots come from the view's tree, as a connect builds it.
    connectTo(c.persona, c.firmware, !flagship);
    Screen* f = openScreen();
    // The messages shown so far go into the failure text, so a screen that refuses to open also
    // tells why.
    ASSERT_NE(f, nullptr) << messages->texts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(f->Frame(7).Visible(), c.masterTimeouts);
    EXPECT_EQ(f->mEthernet960, c.ethernet);
    // Both controls are compared for the flagship rows alone. The historyIndexMode and
    // overrideMode2 columns of the 237 rows are therefore fillers, and changing them changes no
    // result.
    if (flagship) {
      EXPECT_EQ(f->Frame(8).Visible(), c.historyIndexMode);
      EXPECT_EQ(f->OptionButton(10).Visible(), c.overrideMode2);
    }
    // The item data of the list is read, not its texts, because the codes are the data. At 1.52
    // the modbus-960 persona has 22 of them without 37; at 1.53 it has 63 with 37.
    const QList<int> codes = dataOf(f->ComboBox(4));
    EXPECT_EQ(codes.size(), c.conversions);
    EXPECT_EQ(codes.contains(37), c.code37);
    EXPECT_EQ(codes.contains(73), c.code73);
    EXPECT_EQ(codes.contains(30), c.code30);
    // The test belongs to the network port: the first port opened hides it, the network port shows it.
    EXPECT_FALSE(f->cmdButton(Screen::kButtonTestConnection).Visible());
    EXPECT_FALSE(f->cmdButton(Screen::kButtonTestConnection).Enabled());
    // The Ethernet master reads the second port's time-out from point type 137; a flagship device keeps
    // no enhanced comm module's, the 237 two.
    EXPECT_TRUE(testui::bindsTo(*f, f->TextBox(136), c.ethernet ? ControlBinding::parameter(137, 171, 1) : flagship ? ControlBinding::none() : ControlBinding::parameter(80, 16, 2)));
    EXPECT_FALSE(f->Frame(41).Visible()) << "the first port has no TCP master";
    EXPECT_EQ(f->Frame(36).Visible(), !flagship);
    // The list index is one less than the port, so the flagship is sent to port 2 and the 237 to
    // port 3. These are the ports whose choice brings up the connection test, where the firmware
    // has one.
    choose(f->ComboBox(0), flagship ? 1 : 2);
    EXPECT_EQ(f->cmdButton(Screen::kButtonTestConnection).Visible(), c.testConnection);
    // The forms are closed and the tree let go at the end of each row, so the next connect starts
    // with no screen of the previous device open.
    closeForms();
    tree.release();
  }
}

// The array index counts from slot 5, so element 0 is slot 5 and element 1 is slot 6. At 1.29 both
// stay 0; at 1.30 slot 6 gives its module type 45, while slot 5 stays 0 in both cases. The
// firmware step is the one at which testConnection turns true in the gates table.
TEST_F(ModbusScreen, The237LooksAtSlotsFiveAndSixFromItsConnectionTestOn) {
  for (const char* firmware : {"1.29", "1.30"}) {
    SCOPED_TRACE(firmware);
    connectTo("modbus-237", firmware, true);
    Screen* f = openScreen();
    ASSERT_NE(f, nullptr);
    const bool looks = QByteArray(firmware) == "1.30";
    EXPECT_EQ(f->mSlotModuleTypes[0], 0) << "an RS-485 module in slot 5 is not kept";
    EXPECT_EQ(f->mSlotModuleTypes[1], looks ? 45 : 0);
    closeForms();
    tree.release();
  }
}

// --- the pages by comm port ------------------------------------------------------------------

TEST_F(ModbusScreen, ThePagesFollowTheCommPort) {
  // The expected page state for one port of one device. The port counts from 1, as the screen slot
  // takes it, and the four flags are independent of each other: ports 3 and 5 have all of them,
  // while port 2 has a master but neither ASCII nor a modem.
  struct Case {
    const char* persona;
    const char* firmware;
    qint16 port;
    bool ascii, masterMode, masterTable, masterModem;
  };
  // Port 2 stands in the table at 3.10 and at 3.09 because its master depends on the Ethernet
  // gate: with one firmware step less, the master mode frame and the master table both go away.
  const Case cases[] = {
      {"modbus-960", "3.10", 1, true, false, false, false},
      {"modbus-960", "3.10", 2, false, true, true, false},
      {"modbus-960", "3.09", 2, false, false, false, false},
      {"modbus-960", "3.10", 3, true, true, true, true},
      {"modbus-960", "3.10", 5, true, true, true, true},
      {"modbus-pv4400", "2.20", 2, false, true, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.persona) + " " + c.firmware + " port " + std::to_string(c.port));
    connectTo(c.persona, c.firmware);
    Screen* f = openScreen(c.port);
    ASSERT_NE(f, nullptr);
    // Port numbers start at 1 and list indexes at 0, so port 5 must show as index 4.
    EXPECT_EQ(f->ComboBox(0).ListIndex(), c.port - 1);
    EXPECT_EQ(f->OptionButton(0).Enabled(), c.ascii);
    EXPECT_EQ(f->Frame(4).Visible(), c.masterMode);
    // The second port's TCP time-out shows where its master speaks TCP/IP.
    EXPECT_EQ(f->Frame(41).Visible(), c.port == 2 && c.masterMode);
    // The tab and the frame inside it are checked separately: a disabled tab whose frame still
    // showed, or an enabled tab with a hidden frame, would pass if only one of them were looked
    // at.
    EXPECT_EQ(f->SSTab().TabEnabled(Screen::kTabMasterTable), c.masterTable);
    EXPECT_EQ(f->frTab(Screen::kTabMasterTable).Visible(), c.masterTable);
    EXPECT_EQ(f->SSTab().TabEnabled(Screen::kTabMasterModem), c.masterModem);
    EXPECT_TRUE(f->SSTab().TabVisible(Screen::kTabHistory));
    EXPECT_FALSE(f->SSTab().TabVisible(Screen::kTabHistory237));
    closeForms();
  }
}

TEST_F(ModbusScreen, TheListsOfTheFlagshipAndThe237) {
  connectTo("modbus-960", "3.10");
  Screen* f = openScreen();
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(itemsOf(f->ComboBox(0)), (QStringList{"1 - Local Port", "2 - Ethernet", "3 - RS-232", "4 - Comm 3",
                                                 "5 - Radio"}));
  // The master list leaves out the local port and numbers its texts afresh, so text and data
  // differ by one: "1 - Ethernet" carries 2, which is the real port number. Code that works out
  // the port from the index or the text would land one port too low.
  EXPECT_EQ(itemsOf(f->ComboBox(19)), (QStringList{"1 - Ethernet", "2 - RS-232", "3 - Comm 3", "4 - Radio"}));
  EXPECT_EQ(dataOf(f->ComboBox(19)), (QList<int>{2, 3, 4, 5}));
  EXPECT_EQ(itemsOf(f->ComboBox(6)), (QStringList{"1", "2", "3"}));
  EXPECT_EQ(f->ComboBox(6).ListIndex(), 0);
  EXPECT_EQ(itemsOf(f->ComboBox(5)),
            (QStringList{"Local Port", "Ethernet", "RS-232", "Comm 3", "Radio", "All Comm Ports"}));
  // This list counts ports from 0, unlike the master list above, and keeps 255 for all ports. A
  // value must not be carried from one list to the other without the shift: Radio is 4 here and 5
  // there.
  EXPECT_EQ(dataOf(f->ComboBox(5)), (QList<int>{0, 1, 2, 3, 4, 255}));
  EXPECT_EQ(itemsOf(f->ComboBox(7)), (QStringList{"0", "1", "2"}));
  EXPECT_EQ(f->Caption(), QStringLiteral("Modbus Configuration"));

  connectTo("modbus-237", "1.30");
  f = openScreen(5);
  ASSERT_NE(f, nullptr);
  // A port without a module keeps its place as "4 - Not Installed". If it were dropped, the LCD
  // port would move up to index 3 and the rule that the index is the port less one would no longer
  // hold.
  EXPECT_EQ(itemsOf(f->ComboBox(0)), (QStringList{"1 - Local Port", "2 - Comm 1", "3 - ECM Port", "4 - Not Installed",
                                                 "5 - LCD Port"}));
  // On the 237 only ports 2 and 3 can be chosen as master, so the list holds two entries, again
  // with the port number as data.
  EXPECT_EQ(itemsOf(f->ComboBox(19)), (QStringList{"1 - Comm 1", "2 - ECM Port"}));
  EXPECT_EQ(dataOf(f->ComboBox(19)), (QList<int>{2, 3}));
  // The 237 has no master modem page and no flagship history table; its own history page shows.
  EXPECT_FALSE(f->SSTab().TabVisible(Screen::kTabMasterModem));
  EXPECT_FALSE(f->SSTab().TabVisible(Screen::kTabHistory));
  EXPECT_TRUE(f->SSTab().TabVisible(Screen::kTabHistory237));
  EXPECT_FALSE(f->Frame(4).Visible()) << "the LCD port has no master";
  EXPECT_FALSE(f->SSTab().TabEnabled(Screen::kTabMasterTable));
}

TEST(ModbusExceptionStatus, EachCodeHasItsText) {
  // The code arrives as a double and is rounded to the nearest whole number, a half going to the
  // even one: 3.6 becomes 4, and 2.5 becomes 2, not 3. The pair rules out both truncation, which
  // would turn 3.6 into 3, and rounding halves up. A code without a text of its own, such as 5 or
  // 255, is shown as its number.
  const std::pair<double, const char*> cases[] = {{0, "No Error"},          {1, "Illegal Function"},
                                                  {2, "Illegal Data Address"}, {3, "Illegal Data Value"},
                                                  {4, "Invalid Message"},   {5, "5"},
                                                  {3.6, "Invalid Message"}, {2.5, "Illegal Data Address"},
                                                  {255, "255"}};
  for (const auto& [code, text] : cases) EXPECT_EQ(Screen::exceptionStatusText(code), QString::fromLatin1(text)) << code;
}

TEST_F(ModbusScreen, ThePortReadShowsItsSettingsAndStatus) {
  connectTo("modbus-960", "3.10");
  Screen* f = openScreen(5);
  ASSERT_NE(f, nullptr);
  // The status box shows the text of the port's exception code, so this also checks that the code
  // is passed through exceptionStatusText. Port 3 has a different status, time-out and mode, which
  // is how a stale value would be noticed after the change.
  EXPECT_EQ(f->TextBox(24).Text(), QStringLiteral("Invalid Message"));
  EXPECT_EQ(f->TextBox(20).Text(), QStringLiteral("50"));
  EXPECT_TRUE(f->OptionButton(5).Value()) << "port 5 sends the most significant byte first";
  // Another port: its own settings, and the tables read again.
  choose(f->ComboBox(0), 2);
  EXPECT_EQ(f->TextBox(24).Text(), QStringLiteral("Illegal Data Address"));
  EXPECT_EQ(f->TextBox(20).Text(), QStringLiteral("30"));
  EXPECT_TRUE(f->OptionButton(0).Value()) << "port 3 runs ASCII";
  // A port change reads the register table's point once. A second read here would mean that the
  // same pass had run twice.
  EXPECT_EQ(pointReads(118), 1);
  // The table pages have no comm port.
  f->SSTab().setTab(Screen::kTabRegisters);
  EXPECT_FALSE(f->ComboBox(0).Visible());
  f->SSTab().setTab(Screen::kTabGeneral);
  EXPECT_TRUE(f->ComboBox(0).Visible());
}

// --- the register and history tables as read ---------------------------------------------

TEST_F(ModbusScreen, TheRegisterTableShowsCodesAsTheirListTexts) {
  // Firmware 1.52 is the last one before the longer conversion list, so table 2 can hold a code
  // that the list does not offer.
  connectTo("modbus-960", "1.52");
  Screen* f = openScreen();
  ASSERT_NE(f, nullptr);
  ui::Grid& g = f->MSHFlexGrid(Screen::kRegistersGrid);
  // One header row and 15 register rows; the seven columns are the row number and six editable
  // cells.
  ASSERT_EQ(g.Rows(), 16);
  ASSERT_EQ(g.Cols(), 7);
  EXPECT_EQ(g.TextMatrix(0, 3), QStringLiteral("Device Parameter(s)"));
  EXPECT_EQ(g.TextMatrix(15, 0), QStringLiteral("15"));
  EXPECT_EQ(f->TextBox(28).Text().trimmed(), QStringLiteral("Host Map"));
  // Column 3 is left out of the row and only checked for being filled, further down, because its
  // text is built from the parameter and not from a list.
  const QStringList row1{g.TextMatrix(1, 1), g.TextMatrix(1, 2), g.TextMatrix(1, 4), g.TextMatrix(1, 5),
                         g.TextMatrix(1, 6)};
  EXPECT_EQ(row1, (QStringList{"100", "109", "Point", "0", "All Comm Ports"}));
  const QStringList row2{g.TextMatrix(2, 1), g.TextMatrix(2, 4), g.TextMatrix(2, 5), g.TextMatrix(2, 6)};
  // The last cell is stored as a number and shown through the port list: 1 appears as Ethernet,
  // and 255 in the row above as All Comm Ports.
  EXPECT_EQ(row2, (QStringList{"7001", "Parameter", "65", "Ethernet"}));
  EXPECT_FALSE(g.TextMatrix(1, 3).isEmpty());
  // Table 2 holds conversion code 37, which a Kiv960 at 1.52 does not offer: the cell stays empty.
  choose(f->ComboBox(6), 1);
  EXPECT_EQ(f->TextBox(28).Text().trimmed(), QStringLiteral("SCADA"));
  EXPECT_EQ(g.TextMatrix(1, 1), QStringLiteral("400"));
  EXPECT_EQ(g.TextMatrix(1, 5), QString());
  EXPECT_EQ(g.TextMatrix(1, 6), QStringLiteral("Local Port"));
  EXPECT_EQ(g.TextMatrix(2, 1), QStringLiteral("0")) << "the row of table 1 is not left in view";
}

TEST_F(ModbusScreen, TheHistoryTableShowsItsGroups) {
  connectTo("modbus-960", "3.10");
  Screen* f = openScreen();
  ASSERT_NE(f, nullptr);
  ui::Grid& g = f->MSHFlexGrid(Screen::kHistoryGrid);
  // One header row and 20 groups, each with six data columns.
  ASSERT_EQ(g.Rows(), 21);
  EXPECT_EQ(g.TextMatrix(0, 1), QStringLiteral("Periodic\r\nHistory\r\nRegister"));
  EXPECT_EQ(g.TextMatrix(0, 3), QStringLiteral("History\r\nSegment"));
  EXPECT_EQ(g.TextMatrix(20, 0), QStringLiteral("20"));
  QStringList group2;
  for (int c = 1; c <= 6; ++c) group2 << g.TextMatrix(2, c);
  // Group 2 is compared cell by cell from column 1 to 6, so two columns that changed places would
  // be noticed even though every value had arrived.
  EXPECT_EQ(group2, (QStringList{"702", "802", "2", "11", "20", "65"}));
  EXPECT_EQ(f->TextBox(31).Text(), QStringLiteral("32"));
  EXPECT_EQ(f->TextBox(29).Text(), QStringLiteral("7000"));
  EXPECT_TRUE(f->OptionButton(9).Value());
}

TEST_F(ModbusScreen, The237HistoryPageIsBoundToItsHistoryAccessPoint) {
  connectTo("modbus-237", "1.30");
  Screen* f = openScreen(2);
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f->TextBox(41).Text(), QStringLiteral("7100"));
  EXPECT_EQ(f->TextBox(45).Text(), QStringLiteral("7001"));
  EXPECT_TRUE(f->OptionButton(11).Value());
  EXPECT_TRUE(f->OptionButton(14).Value());
  EXPECT_EQ(f->TextBox(50).Text(), QStringLiteral("701"));
  EXPECT_TRUE(f->OptionButton(20).Value()) << "row 1 archives hourly";
  // The list must be on code 65 before the edit, so that picking its last entry is a real change
  // and gives Apply something to write.
  EXPECT_EQ(f->ComboBox(9).Text(), QStringLiteral("65"));
  EXPECT_EQ(f->TextBox(80).Text(), QStringLiteral("711")) << "row 11 is parameters 58 to 62";
  EXPECT_TRUE(f->OptionButton(52).Value());
  EXPECT_EQ(f->ComboBox(20).Text(), QStringLiteral("74"));
  // An edit of the page is written with the main point.
  f->ComboBox(9).setListIndex(f->ComboBox(9).ListCount() - 1);
  EXPECT_TRUE(f->mDataChanged);
  f->cmdButtonClick(kButtonApply);
  // The text reads point 1, parameter 9, then the bytes in hex: 0x4a is 74, the code of the last
  // entry. Only the changed parameter is sent, not the rest of the page.
  EXPECT_EQ(writtenTo(55), (QStringList{"1.9=4a"}));
}

// --- the tables as written ---------------------------------------------------------------------

TEST_F(ModbusScreen, ARegisterTableWritesItsEditedCellsInOneRequest) {
  struct Case {
    const char* name;
    // The edit is a function because some cases change cells through the grid and one puts its
    // change straight into the screen's map.
    std::function<void(Screen&)> edit;
    QStringList rows;
  };
  const std::vector<Case> cases{
      {"a row's start and another's conversion, in the table's order",
       [](Screen& f) {
         // The leading zeros must not make the number octal: 0042 is 42, written as 2a00, where
         // octal would give 34. Row 3 is edited before row 1, yet the expected order is by
         // parameter, 5 and then 13, so the order of the edits does not reach the request.
         editCell(f, 1, 3, 1, QStringLiteral("0042"));
         pickInCell(f, 1, 5, 65);
       },
       {"2.5=41", "2.13=2a00"}},
      {"an empty start register and an undefined parameter",
       [](Screen& f) {
         // An empty register is written as zero in its two bytes. For the device parameter, both
         // the word Undefined and an empty cell become three zero bytes, one each for type, point
         // and parameter.
         editCell(f, 1, 4, 1, QString());
         editCell(f, 1, 4, 3, QStringLiteral("Undefined"));
         editCell(f, 1, 5, 3, QString());
       },
       {"2.19=0000", "2.21=000000", "2.27=000000"}},
      {"every port and one port", [](Screen& f) {
         pickInCell(f, 2, 6, 255);
         pickInCell(f, 3, 6, 2);
       },
       {"2.12=ff", "2.18=02"}},
      {"the tag alone, trimmed", [](Screen& f) {
         // The tag is no grid cell, so it is filed under the key 118.0, parameter 0. It is trimmed
         // and then filled with blanks to ten bytes: "Pumps" takes five, and five times 20 follow.
         f.mChangedCells[1][QStringLiteral("118.0")] = QStringLiteral("  Pumps  ");
         // The map was filled by hand, which tells the screen nothing, so the change has to be
         // announced as well; the loop below expects Apply to be enabled after each edit.
         f.SetDataChanged(-1);
       },
       {"2.0=50756d70732020202020"}},
      {"one cell edited twice", [](Screen& f) {
         // Edits are kept by cell, so the second replaces the first and only 13, or 0d00, is sent.
         // If both were queued, the expected list would have two entries for parameter 32.
         editCell(f, 1, 6, 2, QStringLiteral("12"));
         editCell(f, 1, 6, 2, QStringLiteral("13"));
       },
       {"2.32=0d00"}},
  };
  connectTo("modbus-960", "3.10");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Screen* f = openScreen();
    ASSERT_NE(f, nullptr);
    // Index 1 is table 2, which is why all the expected rows start with 2. A write that went to
    // the table shown at opening would start with 1.
    choose(f->ComboBox(6), 1);
    // The log is emptied after the table change, so what is counted below comes from the edits and
    // from Apply alone.
    sim->clearRequests();
    c.edit(*f);
    EXPECT_TRUE(f->cmdButton(kButtonApply).Enabled());
    f->cmdButtonClick(kButtonApply);
    EXPECT_EQ(writtenTo(118), c.rows);
    // The number of requests is counted apart from the rows, because the same rows could also
    // arrive in several requests. Byte 7 is compared with point type 118, so a write of another
    // type is not counted, and the size test comes first so that a short frame is not read past
    // its end.
    int tableWrites = 0;
    for (const QByteArray& frame : requestsOf(181))
      if (frame.size() > 7 && static_cast<std::uint8_t>(frame[7]) == 118) ++tableWrites;
    EXPECT_EQ(tableWrites, 1);
    // The pending cells are dropped only once the device has taken them; the test of the refused
    // table write covers the other side.
    EXPECT_TRUE(f->mChangedCells[1].empty());
    EXPECT_FALSE(f->mDataChanged);
    EXPECT_GE(pointReads(118), 1) << "Apply reads the table again";
    closeForms();
  }
}

TEST_F(ModbusScreen, OfTwoPortsOfOneTagTheChosenOneIsStored) {
  connectTo("modbus-960", "3.10");
  // The fourth port is given the tag of the third, so two entries of the port list now have the
  // same text.
  setValue(95, 4, 0, textBytes("RS-232"));
  Screen* f = openScreen();
  ASSERT_NE(f, nullptr);
  // If the two texts were different, the rest of the test would prove nothing, so it stops here in
  // that case.
  ASSERT_EQ(f->ComboBox(5).List(2), f->ComboBox(5).List(3));
  // The entry is picked by its data, 3. After that the cell shows a text which fits 2 as well, so
  // the save must go by the code kept with the edit: looking the text up again would find the
  // first match and write 02.
  pickInCell(*f, 1, 6, 3);
  EXPECT_EQ(f->MSHFlexGrid(1).TextMatrix(1, 6), QStringLiteral("RS-232"));
  f->cmdButtonClick(kButtonApply);
  EXPECT_EQ(writtenTo(118), (QStringList{"1.6=03"}));
}

TEST_F(ModbusScreen, AHistoryGroupWritesItsParameters) {
  connectTo("modbus-960", "3.10");
  Screen* f = openScreen();
  ASSERT_NE(f, nullptr);
  // The history point has two more parameters ahead of its groups than the register table, so the
  // number is (group - 1) * 6 + column + 2. Group 1, column 1 is 3, and group 20, column 6 is 122.
  // The blanks around 705 are dropped, and 705 is 0x2c1, sent as c102.
  editCell(*f, 2, 1, 1, QStringLiteral(" 705 "));
  editCell(*f, 2, 20, 6, QStringLiteral("66"));
  f->cmdButtonClick(kButtonApply);
  EXPECT_EQ(writtenTo(119), (QStringList{"1.3=c102", "1.122=42"}));
  EXPECT_EQ(f->MSHFlexGrid(2).TextMatrix(20, 6), QStringLiteral("66"));
}

TEST_F(ModbusScreen, TheTlpPickerFillsTheDeviceParameterCell) {
  connectTo("modbus-960", "3.10");
  QList<int> lists;
  // The picker is replaced by a function that notes which list it was asked for and answers at
  // once, so no dialog waits for a person.
  FormServices::setTlpSelector(testsvc::tlpPrompt([&lists](ViewAccess*, const QString&, int list, bool, bool) {
    lists << list;
    return QStringLiteral("103,2,21");
  }));
  Screen* f = openScreen();
  ASSERT_NE(f, nullptr);
  ui::Grid& g = f->MSHFlexGrid(Screen::kRegistersGrid);
  // The button works on the grid's current cell, so row and column must be set before the click.
  g.setRow(3);
  g.setCol(3);
  f->cmdButtonClick(Screen::kButtonTlpPicker);
  EXPECT_EQ(lists, (QList<int>{-3}));
  EXPECT_EQ(g.TextMatrix(3, 3), QStringLiteral("103,2,21"));
  EXPECT_TRUE(f->mDataChanged);
  f->cmdButtonClick(kButtonApply);
  // Row 3, column 3 is parameter 2 * 6 + 3 = 15. The three numbers 103, 2 and 21 become one byte
  // each: 67, 02 and 15.
  EXPECT_EQ(writtenTo(118), (QStringList{"1.15=670215"}));
  // The selector is shared by the whole program and the function holds a reference to a local
  // list, so it must not outlive this test.
  FormServices::setTlpSelector(nullptr);
}

// --- buttons, questions and clicks during reads -------------------------------------------------

TEST_F(ModbusScreen, TheSaveQuestionsAnsweredNo) {
  connectTo("modbus-960", "3.10");
  {
    SCOPED_TRACE("Update, No: the edits go and everything is read again");
    Screen* f = openScreen();
    ASSERT_NE(f, nullptr);
    editCell(*f, 1, 1, 1, QStringLiteral("5"));
    // The answer is queued before the click, because the question is asked and answered inside it.
    messages->queueAnswer(ui::Answer::No);
    f->cmdButtonClick(kButtonUpdate);
    EXPECT_EQ(messages->texts(), QStringList{QStringLiteral("Do you want to save changes?")});
    EXPECT_FALSE(wroteSomething());
    // 100 is the device's own value, so the typed 5 is gone from the grid and not only from the
    // list of pending edits.
    EXPECT_EQ(f->MSHFlexGrid(1).TextMatrix(1, 1), QStringLiteral("100"));
    EXPECT_EQ(pointReads(118), 1);
    EXPECT_FALSE(f->cmdButton(kButtonApply).Enabled());
    closeForms();
  }
  {
    SCOPED_TRACE("OK, No: the screen closes without writing");
    Screen* f = openScreen();
    ASSERT_NE(f, nullptr);
    // The reference turns null when the form is destroyed. The plain pointer would not show that,
    // and using it after the OK click could touch freed memory.
    ui::FormRef<Screen> ref(f);
    editCell(*f, 1, 1, 1, QStringLiteral("5"));
    messages->queueAnswer(ui::Answer::No);
    f->cmdButtonClick(kButtonOK);
    EXPECT_FALSE(ref);
    EXPECT_FALSE(wroteSomething());
  }
  {
    SCOPED_TRACE("Apply with nothing pending writes nothing and reads everything");
    Screen* f = openScreen();
    ASSERT_NE(f, nullptr);
    f->cmdButtonClick(kButtonApply);
    EXPECT_FALSE(wroteSomething());
    EXPECT_EQ(pointReads(118), 1);
    // Each group counts six reads, one for each data column of the grid, so the whole history
    // table is read again and not just the groups in view.
    EXPECT_EQ(historyGroupReads(), Screen::kHistoryGroups * 6);
    closeForms();
  }
  {
    SCOPED_TRACE("another register table, No: the edits go");
    Screen* f = openScreen();
    ASSERT_NE(f, nullptr);
    editCell(*f, 1, 1, 1, QStringLiteral("5"));
    messages->queueAnswer(ui::Answer::No);
    choose(f->ComboBox(6), 1);
    EXPECT_FALSE(wroteSomething());
    EXPECT_TRUE(f->mChangedCells[1].empty());
    // After No the chosen table is still shown: 400 is row 1 of table 2, so the answer throws away
    // the edit but not the choice.
    EXPECT_EQ(f->MSHFlexGrid(1).TextMatrix(1, 1), QStringLiteral("400"));
  }
}

TEST_F(ModbusScreen, ClicksDuringAReadFoldIntoOneMorePass) {
  connectTo("modbus-960", "3.10");
  Screen* f = openScreen();
  ASSERT_NE(f, nullptr);
  ui::FormRef<Screen> ref(f);
  // While the first port change reads its register table, the person clicks two more ports and a table.
  const kivsim::Device::Handler read = device->handler(167);
  // The clicks must come once only. Each further pass reads type 118 again, and without this flag
  // each of those reads would click again.
  bool clicked = false;
  device->setHandler(167, [&, read](const QByteArray& data) {
    if (!clicked && !data.isEmpty() && static_cast<std::uint8_t>(data[0]) == 118) {
      clicked = true;
      // These changes arrive from inside the device's answer, while the screen is still in its
      // read. Index 3 is replaced by index 4 before the screen gets to it, so port 4 is never read
      // for itself.
      ref->ComboBox(0).setListIndex(3);
      ref->ComboBox(0).setListIndex(4);
      ref->ComboBox(6).setListIndex(2);
    }
    return read(data);
  });
  choose(f->ComboBox(0), 2);
  ASSERT_TRUE(ref);
  EXPECT_TRUE(clicked);
  // The first pass, one more of the port list on its last pick, one of the table list.
  EXPECT_EQ(pointReads(118), 3);
  // The last picks win: index 4 is port 5, and index 2 is register table 3. The status text below
  // belongs to port 5 too, so the boxes agree with the current point.
  EXPECT_EQ(f->mCurrentPoint(117), 5);
  EXPECT_EQ(f->mCurrentPoint(118), 3);
  EXPECT_EQ(f->TextBox(24).Text(), QStringLiteral("Invalid Message"));
  device->setHandler(167, read);
}

TEST_F(ModbusScreen, AViewClosedDuringAReadEndsTheReadNotTheScreen) {
  connectTo("modbus-960", "3.10");
  Screen* f = openScreen();
  ASSERT_NE(f, nullptr);
  ui::FormRef<Screen> ref(f);
  const kivsim::Device::Handler read = device->handler(167);
  // The view closes while the port change reads its register table, as its tree's closing closes it.
  bool closed = false;
  // The handler runs in the middle of the screen's own call, so when it returns the screen goes on
  // with a view that has been released. The flag keeps the closing to the first read.
  device->setHandler(167, [&, read](const QByteArray& data) {
    if (!closed) {
      closed = true;
      for (const std::shared_ptr<ViewWindow>& w : loadedViewWindows())
        if (w->parentView() == view) w->unload();
      releaseView(view);
    }
    return read(data);
  });
  // The history groups come after the register table in a full read, so an unchanged count shows
  // that the read stopped there.
  const int readsBefore = historyGroupReads();
  choose(f->ComboBox(0), 2);
  EXPECT_TRUE(closed);
  // The screen at work refused the close and is still whole; its read ended there.
  ASSERT_TRUE(ref);
  EXPECT_EQ(historyGroupReads(), readsBefore) << "nothing more is read for a view that has closed";
  // A read that ends early has to leave the busy state as a finished one does. Cancel then closes
  // the form, which the empty reference confirms.
  EXPECT_FALSE(f->busy());
  f->cmdButtonClick(kButtonCancel);
  EXPECT_FALSE(ref);
  device->setHandler(167, read);
}

TEST_F(ModbusScreen, ReadOnlyWritesNothingButLetsThePersonChoose) {
  connectTo("modbus-960", "3.10");
  Screen* f = openScreen(3, true);
  ASSERT_NE(f, nullptr);
  EXPECT_FALSE(f->TextBox(19).Enabled());
  EXPECT_FALSE(f->OptionButton(1).Enabled());
  // These lists choose what is shown, such as the port or the register table, and change nothing
  // in the device, so they stay enabled while the value boxes do not.
  for (int list : {0, 1, 6, 19}) EXPECT_TRUE(f->ComboBox(list).Enabled()) << list;
  editCell(*f, 1, 1, 1, QStringLiteral("5"));
  // The edit was put into the cell by the test, past the disabled controls, so this shows that the
  // save itself refuses as well.
  EXPECT_FALSE(f->SaveFormData_All());
  // Nothing can be saved, so nothing is asked: Update reads again.
  f->cmdButtonClick(kButtonUpdate);
  EXPECT_TRUE(messages->texts().isEmpty()) << messages->texts().join(QLatin1Char('|')).toStdString();
  EXPECT_FALSE(wroteSomething());
  EXPECT_EQ(f->MSHFlexGrid(1).TextMatrix(1, 1), QStringLiteral("100"));
  // The cell is edited once more because Update has dropped the first edit; the port change must
  // now go through with an edit pending, without a question and without a write.
  editCell(*f, 1, 1, 1, QStringLiteral("5"));
  choose(f->ComboBox(0), 1);
  EXPECT_EQ(f->mCurrentPoint(117), 2);
  EXPECT_FALSE(wroteSomething());
}

TEST_F(ModbusScreen, ARefusedTableWriteSaysSoAndKeepsTheEdits) {
  connectTo("modbus-960", "3.10");
  Screen* f = openScreen();
  ASSERT_NE(f, nullptr);
  const kivsim::Device::Handler write = device->handler(181);
  // Each write request is answered with an error instead of being stored, while the reads go on as
  // before.
  device->setHandler(181, [](const QByteArray&) -> QByteArray { throw kivsim::ErrorAnswer{1}; }, kivsim::Access::Write);
  editCell(*f, 1, 2, 2, QStringLiteral("120"));
  f->cmdButtonClick(kButtonApply);
  EXPECT_TRUE(messages->texts().join(QLatin1Char('|')).contains(QLatin1String("register table could not be written")))
      << messages->texts().join(QLatin1Char('|')).toStdString();
  // Both the pending cell and the changed flag stay after the refusal, so the next Apply has
  // something to send, and the grid still shows the typed 120.
  EXPECT_EQ(f->mChangedCells[1].size(), 1u);
  EXPECT_TRUE(f->mDataChanged);
  EXPECT_EQ(f->MSHFlexGrid(1).TextMatrix(2, 2), QStringLiteral("120"));
  // The device takes it the next time.
  device->setHandler(181, write, kivsim::Access::Write);
  messages->clear();
  f->cmdButtonClick(kButtonApply);
  // The log was not emptied after the refusal, so the last entry is the one that counts. Row 2,
  // column 2 is parameter 6 + 2 = 8, and 120 is 0x78.
  EXPECT_EQ(writtenTo(118).last(), QStringLiteral("1.8=7800"));
  EXPECT_TRUE(f->mChangedCells[1].empty());
}

// A value of the screen's own boxes the device refuses: the message names
// it, the edit stays, and the very next Apply writes it.
TEST_F(ModbusScreen, TheFirstApplyAfterARefusedValueWritesIt) {
  connectTo("modbus-960", "3.10");
  Screen* f = openScreen();
  ASSERT_NE(f, nullptr);
  const kivsim::Device::Handler write = device->handler(181);
  device->setHandler(181, [](const QByteArray&) -> QByteArray { throw kivsim::ErrorAnswer{7}; }, kivsim::Access::Write);
  f->TextBox(23).setText(QStringLiteral("25"));
  testui::press(*f, kButtonApply);
  // Exactly one message is expected: a second one for the same value would mean that the refusal
  // was reported twice.
  ASSERT_EQ(messages->texts().size(), 1) << messages->texts().join(QLatin1Char('|')).toStdString();
  EXPECT_TRUE(messages->texts().at(0).contains(QStringLiteral("error code 7"))) << messages->texts().at(0).toStdString();
  EXPECT_TRUE(messages->texts().at(0).contains(QStringLiteral("\"25\""))) << messages->texts().at(0).toStdString();
  EXPECT_EQ(f->TextBox(23).Text(), QStringLiteral("25"));
  EXPECT_TRUE(f->cmdButton(kButtonApply).Enabled());
  device->setHandler(181, write, kivsim::Access::Write);
  messages->clear();
  // Without this, the refused request could still be in the log and would satisfy the last check
  // even if the second Apply sent nothing.
  sim->clearRequests();
  testui::press(*f, kButtonApply);
  EXPECT_TRUE(messages->texts().isEmpty()) << messages->texts().join(QLatin1Char('|')).toStdString();
  EXPECT_FALSE(writtenTo(117).isEmpty());
}

// A timeout the byte it is kept in cannot hold is refused at Apply, with the
// range, and nothing is sent: never written as 0.
TEST_F(ModbusScreen, ATimeoutBeyondItsByteIsRefusedAndNothingIsWritten) {
  connectTo("modbus-960", "3.10");
  Screen* f = openScreen();
  ASSERT_NE(f, nullptr);
  // The earlier text is kept to show at the end that 25 was a real change; if the box had held 25
  // already, the second Apply might have had nothing to write.
  const QString before = f->TextBox(23).Text();
  messages->clear();
  f->TextBox(23).setText(QStringLiteral("999"));
  f->control<ui::CommandButton>(QStringLiteral("cmdButton"), kButtonApply).pushButton()->click();
  ASSERT_EQ(messages->messages.size(), 1u) << messages->texts().join(QLatin1Char('|')).toStdString();
  // 999 needs more than eight bits, so the check has to come before the value is turned into a
  // byte. The empty write list that follows shows that no cut-off value was sent.
  EXPECT_TRUE(messages->messages[0].text.contains(QStringLiteral("between 0 and 255")))
      << messages->messages[0].text.toStdString();
  EXPECT_TRUE(writtenTo(117).isEmpty()) << writtenTo(117).join(QLatin1Char('|')).toStdString();
  EXPECT_TRUE(f->mDataChanged);
  f->TextBox(23).setText(QStringLiteral("25"));
  messages->clear();
  f->control<ui::CommandButton>(QStringLiteral("cmdButton"), kButtonApply).pushButton()->click();
  EXPECT_TRUE(messages->messages.empty()) << messages->texts().join(QLatin1Char('|')).toStdString();
  EXPECT_FALSE(writtenTo(117).isEmpty());
  EXPECT_NE(before, QStringLiteral("25"));
}

// --- the same screen on a configuration file ----------------------------------------------------

TEST_F(ModbusScreen, OnASavedConfigurationFileTheScreenShowsAndWritesTheFile) {
  // The device saved into a ".960" file by the program's own save.
  connectTo("modbus-960", "3.10");
  const QString path = QDir(dir.path()).filePath(QStringLiteral("modbus.960"));
  // The file is made from the simulated device, so the values expected below are the same as those
  // the other tests read over the link.
  ASSERT_EQ(saveConfigurationFile(view, path, SaveCaller::CommandLine), kSaveCompleted)
      << messages->texts().join(QLatin1Char('|')).toStdString();
  cfgtest::OpenedFile file = cfgtest::openFileView(path, true);
  ASSERT_EQ(file.result, 0);
  ASSERT_TRUE(file.view);
  Screen* f = openScreen(3, false, file.view);
  ASSERT_NE(f, nullptr) << messages->texts().join(QLatin1Char('|')).toStdString();
  EXPECT_EQ(f->TextBox(24).Text(), QStringLiteral("Illegal Data Address"));
  EXPECT_EQ(f->TextBox(28).Text(), QStringLiteral("Host Map"));
  EXPECT_EQ(f->MSHFlexGrid(1).TextMatrix(1, 1), QStringLiteral("100"));
  EXPECT_EQ(f->MSHFlexGrid(1).TextMatrix(1, 6), QStringLiteral("All Comm Ports"));
  choose(f->ComboBox(6), 1);
  EXPECT_EQ(f->TextBox(28).Text(), QStringLiteral("SCADA"));
  // 400 belongs to table 2 and 100 to table 1, so a grid that was not filled again from the file
  // would be noticed here.
  EXPECT_EQ(f->MSHFlexGrid(1).TextMatrix(1, 1), QStringLiteral("400")) << "table 1's cells are not left in view";
  EXPECT_EQ(f->MSHFlexGrid(1).TextMatrix(3, 1), QStringLiteral("0"));
  choose(f->ComboBox(6), 0);
  // Row 1, column 2 is parameter 2. The text 0309 must be taken as decimal: it has a leading zero
  // but a 9 in it, so it is no octal number at all.
  editCell(*f, 1, 1, 2, QStringLiteral("0309"));
  f->cmdButtonClick(kButtonApply);
  TLP_List rows{{118, 1, 2, {}}};
  // The value is asked of the file's own configuration and not of the grid, which would show 309
  // even if nothing had been stored.
  ASSERT_EQ(file.view->Config()->GetParameterValues(rows), 0);
  EXPECT_EQ(rows[0].Value, QStringLiteral("309"));
  // The network port's targets come from the file; a file runs no connection test.
  choose(f->ComboBox(0), 1);
  EXPECT_EQ(f->MSHFlexGrid(0).TextMatrix(1, 1), QStringLiteral("10.0.0.5"));
  EXPECT_EQ(f->MSHFlexGrid(0).TextMatrix(1, 2), QStringLiteral("502"));
  EXPECT_FALSE(f->cmdButton(Screen::kButtonTestConnection).Visible());
  // The screen is closed before the view it was opened on is released.
  closeForms();
  releaseView(file.view);
}

// --- the program's registry and the pages drawn --------------------------------------------------

TEST_F(ModbusScreen, TheSlotHoldsTheScreenAndItsBindingsAreKnown) {
  auto* screen = dynamic_cast<PointScreen*>(registry.form(kSlotModbusConfiguration960));
  ASSERT_NE(screen, nullptr);
  EXPECT_EQ(screen->formName(), QStringLiteral("frmModbusConfiguration_960"));
  // An empty list means that the parameter database knows the target of each binding. A wrong type
  // or parameter number in the screen would be listed here without a device being connected.
  EXPECT_EQ(screen->unknownBindings(gcnKivDB()), QStringList());
}

TEST_F(ModbusScreen, EveryPageIsLaidOutWhole) {
  // Two personas are needed because the visible pages differ: the flagship shows its history table
  // and modem page, the 237 its own history page.
  for (const auto& [persona, firmware, port] :
       {std::tuple{"modbus-960", "3.10", 3}, std::tuple{"modbus-237", "1.30", 2}}) {
    SCOPED_TRACE(persona);
    connectTo(persona, firmware);
    Screen* f = openScreen(static_cast<qint16>(port));
    ASSERT_NE(f, nullptr);
    f->adjustSize();
    for (int tab = 0; tab < f->SSTab().Tabs(); ++tab) {
      if (!f->SSTab().TabVisible(tab)) continue;
      SCOPED_TRACE(tab);
      f->SSTab().setTab(tab);
      // Pending layout and paint events have to run after the tab change, or the picture could
      // still show the page before it.
      QCoreApplication::processEvents();
      const QPixmap page = testui::checkedGrab(*f);
      // The persona and the tab number are both in the file name, so no page overwrites another.
      savePagesSideBySide({page}, QStringLiteral("frmModbusConfiguration_960_%1_tab%2.png").arg(QString::fromLatin1(persona)).arg(tab));
    }
    closeForms();
  }
}

}  // namespace

namespace {

// How often each parameter ("type.point.parameter", the point counted from
// 0) was asked for since the requests were cleared: the parameter lists and
// the whole-point reads.
std::map<QString, int> parameterReads(const QList<QByteArray>& lists, const QList<QByteArray>& points) {
  std::map<QString, int> reads;
  for (const QByteArray& frame : lists) {
    if (frame.size() < 7) continue;
    // Byte 5 holds the length of the data, which starts at byte 6. The bytes are cast to unsigned
    // because a plain char may be signed, and a type such as 137 would then come out negative.
    const QByteArray d = frame.mid(6, static_cast<std::uint8_t>(frame[5]));
    // The first data byte is the number of parameters, followed by three bytes for each: type,
    // point and parameter. The second condition stops at the last whole triple when the count
    // promises more than the frame holds: with two triples the data is 7 bytes long, and the loop
    // reads at 1 and at 4.
    for (int i = 0, at = 1; i < static_cast<std::uint8_t>(d[0]) && at + 3 <= d.size(); ++i, at += 3)
      ++reads[QStringLiteral("%1.%2.%3")
                  .arg(static_cast<std::uint8_t>(d[at]))
                  .arg(static_cast<std::uint8_t>(d[at + 1]))
                  .arg(static_cast<std::uint8_t>(d[at + 2]))];
  }
  for (const QByteArray& frame : points) {
    // Bytes 6 to 9 are type, point, count and first parameter, so a frame must have at least ten
    // bytes to be counted.
    if (frame.size() < 10) continue;
    const int type = static_cast<std::uint8_t>(frame[6]);
    const int point = static_cast<std::uint8_t>(frame[7]);
    const int count = static_cast<std::uint8_t>(frame[8]);
    const int first = static_cast<std::uint8_t>(frame[9]);
    // A read of a run is spread over its parameters, so it can be compared with the single ones:
    // type 119, point 0, count 3 from 0 adds one each to 119.0.0, 119.0.1 and 119.0.2. A parameter
    // asked for in both ways then counts two.
    for (int p = first; p < first + count; ++p) ++reads[QStringLiteral("%1.%2.%3").arg(type).arg(point).arg(p)];
  }
  return reads;
}

}  // namespace

TEST_F(ModbusScreen, AReadOfTheScreenAsksForEachParameterOnce) {
  for (const qint16 port : {qint16(1), qint16(2)}) {
    SCOPED_TRACE(port);
    connectTo("modbus-960", "3.10");
    Screen* f = openScreen(port);
    ASSERT_NE(f, nullptr);
    // Update with no edit pending asks nothing and reads the whole screen, so this is one complete
    // pass.
    f->cmdButtonClick(kButtonUpdate);
    const std::map<QString, int> reads = parameterReads(requestsOf(180), requestsOf(167));
    // An empty map would let the loop below pass without comparing anything.
    ASSERT_FALSE(reads.empty());
    for (const auto& [parameter, times] : reads) EXPECT_EQ(times, 1) << parameter.toStdString();
    // The history table's groups and its boxes are all read.
    for (const char* p : {"119.0.0", "119.0.2", "119.0.3", "119.0.122", "119.0.123"})
      EXPECT_EQ(reads.count(QString::fromLatin1(p)), 1u) << p;
    // The second port adds its Ethernet master's parameters, among them 171, the time-out of the
    // TCP frame. They must be read once as well, not once for each control that shows them.
    if (port == 2) {
      for (const char* p : {"137.0.18", "137.0.19", "137.0.68", "137.0.171"})
        EXPECT_EQ(reads.count(QString::fromLatin1(p)), 1u) << p;
    }
    closeForms();
  }
}

namespace {

using namespace modbustest;

// What a person may type into any box of the screen, Apply pressed: a box
// that says what to do, never a run-time error's report.
TEST_F(ModbusScreen, WhatAPersonTypesInItsBoxesBringsNoRunTimeErrorReport) {
  connectTo("modbus-960", "3.10");
  // Each text breaks a number box in its own way: nothing, no number, below zero, far beyond any
  // integer, one more than 16 bits can hold, and a fraction.
  for (const char* typed : {"", "abc", "-5", "1e99", "65536", "2.5"}) {
    SCOPED_TRACE(typed);
    Screen* f = openScreen(3);
    ASSERT_NE(f, nullptr);
    for (int tab = 0; tab < f->SSTab().Tabs(); ++tab) {
      if (!f->SSTab().TabVisible(tab)) continue;
      f->SSTab().setTab(tab);
      for (ui::Control* c : f->controls()) {
        auto* box = dynamic_cast<ui::TextBox*>(c);
        // Only boxes a person could type into are filled. Whether a widget is visible depends on
        // the page in front, so the tab must be set before this loop runs.
        if (!box || !box->widget()->isVisible() || !box->Enabled() || box->Locked()) continue;
        box->setText(QString::fromLatin1(typed));
      }
      f->control<ui::CommandButton>(QStringLiteral("cmdButton"), kButtonApply).pushButton()->click();
      for (const QString& shown : messages->texts())
        EXPECT_FALSE(isRawErrorReport(shown)) << "tab " << tab << ": " << shown.toStdString();
      // The messages are dropped after each page, so a failure names the tab that caused it.
      messages->clear();
    }
    closeForms();
  }
}

// The link cut while the screen reads, and while Apply writes: what the
// person sees says what happened, never a run-time error's report.
TEST_F(ModbusScreen, ALinkCutWhileItReadsOrWritesBringsNoRunTimeErrorReport) {
  // The first two opcodes are those of the parameter lists and whole-point reads, so they cut the
  // opening of the screen; 181 is the write and cuts Apply.
  for (const int opcode : {180, 167, 181}) {
    SCOPED_TRACE(opcode);
    connectTo("modbus-960", "3.10");
    Screen* f = nullptr;
    // For the write case the screen must be open and hold an edit before the fault is set, so that
    // Apply has something to send when the line drops.
    if (opcode == 181) {
      f = openScreen(3);
      ASSERT_NE(f, nullptr);
      f->TextBox(23).setText(QStringLiteral("25"));
    }
    sim->setFaultChooser([opcode](std::uint8_t op, const QByteArray&) -> std::optional<kivsim::Fault> {
      // The line drops only for the opcode under test; other requests are answered, so each case
      // reaches the step it is meant to break.
      if (op == opcode) return kivsim::Fault{kivsim::FaultKind::LineDrop};
      return std::nullopt;
    });
    if (f) {
      f->control<ui::CommandButton>(QStringLiteral("cmdButton"), kButtonApply).pushButton()->click();
    } else {
      // Opened as openScreen opens it, its messages kept.
      auto* screen = dynamic_cast<PointScreen*>(registry.form(kSlotModbusConfiguration960));
      ASSERT_NE(screen, nullptr);
      screen->mParentView = view;
      screen->mReadOnly = false;
      screen->ShowTheForm(3, 0);
      // The form may or may not have opened after the cut. If it did, it is put with the other
      // forms so that closeForms ends it too.
      if (PointForm* opened = screen->openForm()) forms.emplace_back(opened);
    }
    for (const QString& shown : messages->texts()) EXPECT_FALSE(isRawErrorReport(shown)) << shown.toStdString();
    // The fault is taken away before the next round, whose connect has to reach the device again.
    sim->setFaultChooser({});
    messages->clear();
    closeForms();
  }
}

}  // namespace
