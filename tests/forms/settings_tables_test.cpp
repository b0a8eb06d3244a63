// The opcode table, radio power control, LCD user list and device memory
// screens against a simulated device: the opcode table's point type by
// device type, its grid with the soft point descriptions and the
// description files each read once, the older radio form's holders and
// shown times in seconds and minutes and its discrete output by device
// type, the memory viewer's address arithmetic, panes, selections, pointer
// pick, comm buffer entries and its short and failed reads.
#include "forms_fixture.h"
#include "common/raw_error_report.h"
#include "common/bound_control.h"

#include "common/config_file_builder.h"
#include "common/file_view.h"
#include "db/connection.h"
#include "dictionary/soft_point_descriptions.h"
#include "forms/settings/frm_kiv_memory.h"
#include "forms/settings/frm_opcode_table_settings_960.h"
#include "forms/settings/frm_radio_power_control.h"
#include "forms/settings/frm_radio_power_control_960.h"
#include "forms/settings/frm_user_list_520.h"
#include "forms/settings/settings_forms.h"
#include "shell/screen_forms.h"
#include "forms/window_ids.h"
#include "sim_memory.h"
#include "views/soft_point_file_access.h"
#include "common/press.h"

using namespace formstest;

namespace {

QByteArray tlpBytes(int type, int point, int parameter) {
  QByteArray b;
  for (int v : {type, point, parameter}) b.append(static_cast<char>(v));
  return b;
}

class SettingsTables : public FormsTest {
 protected:
  // The TLP selector answers with `answer` (the text it was given when empty) and records the list asked for.
  void answerPicker(const QString& answer) {
    FormServices::setTlpSelector(testsvc::tlpPrompt([this, answer](ViewAccess*, const QString& current, int list, bool, bool) {
      pickerLists.push_back(list);
      return answer.isEmpty() ? current : answer;
    }));
  }
  // A Marlix 237 with four soft points and an opcode table whose entries are given (entry, TLP bytes).
  void connect237(const QString& version, const std::vector<std::pair<int, QByteArray>>& entries) {
    connect({10, version}, {{0, 1}, {17, 4}, {2, 2}, {14, 2}});
    for (qint16 p = 1; p <= 4; ++p) setValue(17, p, 0, textBytes(QStringLiteral("SP %1").arg(p).toLatin1().constData()));
    for (int entry = 1; entry <= 44; ++entry) setValue(0, 1, static_cast<qint16>(entry), tlpBytes(0, 0, 0));
    for (const auto& [entry, bytes] : entries) setValue(0, 1, static_cast<qint16>(entry), bytes);
  }
  QStringList gridRow(frmOpcodeTableSettings_960& f, int row) {
    QStringList cells;
    for (int c = 0; c < 4; ++c) cells << f.MSHFlexGrid().TextMatrix(row, c);
    return cells;
  }
  int openRequests() const { return files->openRequests(); }
  // Opens the file written at `path` after giving it the description rows of
  // soft points 1 (without data) and 2 ("Gas,Water").
  static cfgtest::OpenedFile openWithDescriptions(const QString& path) {
    {
      db::Connection cn(path);
      cn.execute(QStringLiteral("INSERT INTO tSoftPointDescriptionFiles (PointID, FileName, Data) VALUES (1, 'd1.sfp', NULL),"
                                " (2, 'd2.sfp', X'4761732C5761746572')"));
    }
    return cfgtest::openFileView(path, true);
  }

  std::vector<int> pickerLists;
};

}  // namespace

TEST_F(SettingsTables, TheOpcodeTableIsPointType99OnTheFlagshipSeriesAnd0Elsewhere) {
  struct Case {
    qint16 kivType;
    const char* version;
    int table;
  };
  for (const Case& c : {Case{6, "3.30", 99}, Case{11, "2.20", 99}, Case{15, "1.62", 99}, Case{10, "1.30", 0},
                        Case{2, "1.20", 0}, Case{8, "1.20", 0}}) {
    SCOPED_TRACE(c.kivType);
    connect({c.kivType, QString::fromLatin1(c.version)}, {{c.table, 2}});
    setValue(static_cast<qint16>(c.table), 2, 0, intBytes(7, 1));
    auto* f = open<frmOpcodeTableSettings_960>(2);
    ASSERT_TRUE(f) << messages->texts().join('|').toStdString();
    EXPECT_TRUE(testui::bindsTo(*f, f->ComboBox(0), ControlBinding::pointList(c.table)));
    EXPECT_TRUE(testui::bindsTo(*f, f->TextBox(44), ControlBinding::parameter(c.table, 44)));
    EXPECT_EQ(f->formDef.PointType, c.table);
    EXPECT_EQ(f->TextBox(0).Text().trimmed(), QStringLiteral("7"));
    EXPECT_EQ(f->ComboBox(0).ListCount(), 2);
    closeForms();
  }
}

TEST_F(SettingsTables, TheGridShowsEachDefinedEntryWithSoftPointDescriptionsFromOneReadOfEachFile) {
  // Soft point 2's file has three descriptions, soft point 3's two, soft point 4 has none.
  connect237(QStringLiteral("1.30"), {{3, tlpBytes(17, 1, 3)},
                                      {7, tlpBytes(17, 1, 0)},
                                      {9, tlpBytes(17, 2, 3)},
                                      {10, tlpBytes(17, 3, 1)},
                                      {12, tlpBytes(17, 1, 2)},
                                      {14, tlpBytes(17, 3, 2)}});
  files->setFile(QString(), QStringLiteral("d2.sfp"), QByteArray("Gas,Water,Oil"));
  files->setFile(QString(), QStringLiteral("d3.sfp"), QByteArray("Only,Two"));
  setValue(17, 2, 3, floatBytes(12.5f));
  auto* f = open<frmOpcodeTableSettings_960>();
  ASSERT_TRUE(f);
  EXPECT_TRUE(f->mUseSoftPointDescriptions);
  EXPECT_EQ(openRequests(), 0) << "nothing is read until the values are shown";

  f->SSTab().setTab(1);
  QCoreApplication::processEvents();
  EXPECT_EQ(f->MSHFlexGrid().Rows(), 7);
  EXPECT_EQ(gridRow(*f, 1), (QStringList{"3", "SP 2", "Data value 2, Oil", "12.5"}));
  EXPECT_EQ(gridRow(*f, 2)[2], QStringLiteral("Tag")) << "parameter 0 has no description";
  EXPECT_EQ(gridRow(*f, 3)[2], QStringLiteral("Data value 2")) << "a file of two fields has no third";
  EXPECT_EQ(gridRow(*f, 4)[2], QStringLiteral("Integer flag")) << "no file on the device";
  EXPECT_EQ(gridRow(*f, 5)[2], QStringLiteral("Data value 1, Water"));
  EXPECT_EQ(gridRow(*f, 6)[0], QStringLiteral("14"));
  EXPECT_EQ(f->SoftPointDescription(2, 1), QStringLiteral("Gas"));
  // d2 and d3 were opened once each; d4 is not on the device and was listed once.
  EXPECT_EQ(openRequests(), 2);
  const int listings = files->listingRequests();

  // The grid is read again after Update and on each return to the page; the files are not.
  sim->clearRequests();
  f->cmdButtonClick(kButtonUpdate);
  f->SSTab().setTab(0);
  f->SSTab().setTab(1);
  EXPECT_EQ(openRequests(), 2);
  EXPECT_EQ(files->listingRequests(), listings);
  EXPECT_EQ(requestsOf(180).size(), 2) << "one grid read after Update, one on the return to the page";
  EXPECT_EQ(messages->texts(), QStringList());
}

TEST_F(SettingsTables, AnEmptyTableShowsOneUndefinedRowAndAnOlderFirmwareNoDescriptions) {
  connect237(QStringLiteral("1.30"), {});
  auto* f = open<frmOpcodeTableSettings_960>();
  ASSERT_TRUE(f);
  f->SSTab().setTab(1);
  EXPECT_EQ(f->MSHFlexGrid().Rows(), 2);
  EXPECT_EQ(gridRow(*f, 1), (QStringList{"", "Undefined", "", ""}));
  closeForms();

  // Below "1.20" the parameter names stand alone, and no file is asked for.
  connect237(QStringLiteral("1.10"), {{1, tlpBytes(17, 1, 3)}});
  files->setFile(QString(), QStringLiteral("d2.sfp"), QByteArray("Gas,Water,Oil"));
  f = open<frmOpcodeTableSettings_960>();
  ASSERT_TRUE(f);
  EXPECT_FALSE(f->mUseSoftPointDescriptions);
  f->SSTab().setTab(1);
  EXPECT_EQ(gridRow(*f, 1)[2], QStringLiteral("Data value 2"));
  EXPECT_EQ(files->listingRequests(), 0);
}

TEST_F(SettingsTables, AFailedListingIsAskedForOnceAnOpeningAndTriedAgainAtTheNext) {
  connect237(QStringLiteral("1.30"), {{1, tlpBytes(17, 1, 3)}, {2, tlpBytes(17, 2, 1)}});
  files->setFile(QString(), QStringLiteral("d2.sfp"), QByteArray("Gas,Water,Oil"));
  files->failListingFrom(0);
  auto* f = open<frmOpcodeTableSettings_960>();
  ASSERT_TRUE(f);
  f->SSTab().setTab(1);
  f->cmdButtonClick(kButtonUpdate);
  EXPECT_EQ(gridRow(*f, 1)[2], QStringLiteral("Data value 2"));
  EXPECT_EQ(files->listingRequests(), 1) << "one listing for both soft points and both fills";
  EXPECT_EQ(messages->texts().count(QStringLiteral("Read Device Directory Contents FAILED")), 1);
  closeForms();

  // Not kept as a soft point without descriptions: the next opening reads the file.
  files->failListingFrom(-1);
  f = open<frmOpcodeTableSettings_960>();
  ASSERT_TRUE(f);
  f->SSTab().setTab(1);
  EXPECT_EQ(gridRow(*f, 1)[2], QStringLiteral("Data value 2, Oil"));
}

TEST_F(SettingsTables, TheEntryPickerOffersListMinus2AndMarksOnlyAChange) {
  connect237(QStringLiteral("1.30"), {{1, tlpBytes(17, 1, 3)}});
  auto* f = open<frmOpcodeTableSettings_960>();
  ASSERT_TRUE(f);
  const QString shown = f->TextBox(1).Text();
  answerPicker({});
  f->cmdButtonClick(frmOpcodeTableSettings_960::kFirstPicker);
  EXPECT_FALSE(f->mDataChanged);
  EXPECT_FALSE(f->cmdButton(kButtonApply).Enabled());
  answerPicker(QStringLiteral("SPT 3, DATVAL1"));
  f->cmdButtonClick(frmOpcodeTableSettings_960::kFirstPicker + 4);
  EXPECT_EQ(f->TextBox(5).Text(), QStringLiteral("SPT 3, DATVAL1"));
  EXPECT_TRUE(f->cmdButton(kButtonApply).Enabled());
  EXPECT_EQ(pickerLists, (std::vector<int>{-2, -2}));
  // Apply with the values shown writes the entry and fills the grid with it.
  f->SSTab().setTab(1);
  f->cmdButtonClick(kButtonApply);
  EXPECT_EQ(value(0, 1, 5), tlpBytes(17, 2, 2));
  EXPECT_EQ(f->MSHFlexGrid().Rows(), 3);
  EXPECT_EQ(gridRow(*f, 2)[0], QStringLiteral("5"));
  EXPECT_EQ(shown, f->TextBox(1).Text());
}

TEST_F(SettingsTables, ARowWithoutDataOfAConfigurationFileGivesNoDescriptions) {
  cfgtest::ConfigFileBuilder b = cfgtest::olderSeriesFile(10, QStringLiteral("W41001X    Ver 1.30"));
  b.configByte(22, 2);
  const QString path = b.write(QDir(dir.path()).filePath(QStringLiteral("tables.960")));
  cfgtest::OpenedFile file = openWithDescriptions(path);
  ASSERT_TRUE(file.view);
  SoftPointDescriptions d(views::softPointFileAccess(), QStringLiteral("test"));
  d.beginSession();
  EXPECT_EQ(d.description(file.view.get(), 1, 1), QString());
  EXPECT_EQ(d.description(file.view.get(), 2, 2), QStringLiteral("Water"));
  EXPECT_EQ(d.description(file.view.get(), 3, 1), QString()) << "no row";
  EXPECT_EQ(d.description(file.view.get(), 2, 1), QStringLiteral("Gas"));
  EXPECT_EQ(d.fileReads(), 2) << "each row read once, a missing one not counted";
  releaseView(file.view);
}

TEST_F(SettingsTables, OnAConfigurationFileTheGridTakesDescriptionsFromTheFilesTableAndSendsNothing) {
  connect237(QStringLiteral("1.30"), {});
  cfgtest::ConfigFileBuilder b = cfgtest::olderSeriesFile(10, QStringLiteral("W41001X    Ver 1.30"));
  b.configByte(25, 1).configByte(22, 2);  // one opcode table, two soft points
  for (int n = 1; n <= 2; ++n) {
    std::vector<QString> values{QStringLiteral("FILE SP %1").arg(n)};
    for (int p = 1; p <= 21; ++p) values.push_back(QStringLiteral("0"));
    b.point(17, n, values);
  }
  std::vector<QString> table{QStringLiteral("1")};
  for (int e = 1; e <= 44; ++e)
    table.push_back(e == 1 ? QStringLiteral("17, 0, 2") : e == 2 ? QStringLiteral("17, 1, 2") : QStringLiteral("0, 0, 0"));
  b.point(0, 1, table);
  const QString path = b.write(QDir(dir.path()).filePath(QStringLiteral("opcodes.960")));
  cfgtest::OpenedFile file = openWithDescriptions(path);
  ASSERT_TRUE(file.view);
  sim->clearRequests();
  auto* f = open<frmOpcodeTableSettings_960>(1, false, file.view);
  ASSERT_TRUE(f) << messages->texts().join('|').toStdString();
  f->SSTab().setTab(1);
  EXPECT_EQ(gridRow(*f, 1)[1], QStringLiteral("FILE SP 1"));
  EXPECT_EQ(gridRow(*f, 1)[2], QStringLiteral("Data value 1")) << "a row without data";
  EXPECT_EQ(gridRow(*f, 2)[2], QStringLiteral("Data value 1, Water"));
  EXPECT_TRUE(sim->requests().isEmpty());
  closeForms();
  releaseView(file.view);
}

// --- radio power control ------------------------------------------------------------------

TEST(RadioPowerTexts, StatusHoldersAndTheOlderSeriesOutputCoding) {
  EXPECT_EQ(frmRadioPowerControl_960::powerStatusText(QStringLiteral("1")), QStringLiteral("Power Enabled"));
  EXPECT_EQ(frmRadioPowerControl_960::powerStatusText(QString()), QStringLiteral("Power Disabled"));
  EXPECT_EQ(frmRadioPowerControl_960::powerStatusText(QStringLiteral("2")), QStringLiteral("?"));
  EXPECT_EQ(frmRadioPowerControl::statusText(QStringLiteral("2")), QStringLiteral("RBX Power On"));
  EXPECT_EQ(frmRadioPowerControl::statusText(QStringLiteral("7")), QStringLiteral("7"));
  struct Case {
    int logical, inverted;
    std::optional<int> stored;
  };
  for (const Case& c : {Case{4, 128, 131}, Case{1, 0, 0}, Case{128, 0, 127}, Case{100, 0, std::nullopt},
                        Case{129, 0, std::nullopt}, Case{0, 128, std::nullopt}})
    EXPECT_EQ(frmRadioPowerControl::output452(c.logical, c.inverted), c.stored) << c.logical;
  EXPECT_EQ(frmRadioPowerControl::shownOf(QStringLiteral("125"), false), QStringLiteral("12"));
  EXPECT_EQ(frmRadioPowerControl::shownOf(QStringLiteral("125"), true), QStringLiteral("125"));
  EXPECT_EQ(frmRadioPowerControl::rawOf(QStringLiteral("12.5"), false), 125);
  EXPECT_EQ(frmRadioPowerControl::rawOf(QStringLiteral("abc"), false), 0);
}

TEST_F(SettingsTables, TheOlderRadioFormShowsHoldersInTheirUnitAndSwitchesWithoutTouchingThem) {
  connect({2, QStringLiteral("1.20")}, {{44, 1}, {2, 4}});
  setValue(44, 1, 2, intBytes(1, 1));      // enabled, seconds
  setValue(44, 1, 7, intBytes(125, 2));    // zone 1 on time: 12.5 s
  setValue(44, 1, 14, intBytes(600, 2));   // hold time: 60 s
  setValue(44, 1, 16, intBytes(131, 1));   // the fourth output, inverted
  auto* f = open<frmRadioPowerControl>();
  ASSERT_TRUE(f);
  EXPECT_TRUE(f->Frame(1).Visible()) << "a 452 from 1.10 has time units";
  EXPECT_EQ(f->TextBox(4).Text(), QStringLiteral("12"));
  EXPECT_EQ(f->TextBox(12).Text(), QStringLiteral("60"));
  EXPECT_TRUE(f->OptionButton(4).Value()) << "Inverted";
  EXPECT_NE(f->TextBox(18).Text(), QStringLiteral("Undefined"));
  EXPECT_FALSE(f->cmdButton(kButtonApply).Enabled());

  // Typing 12.5 stores 125; a letter is refused by the box's filter.
  f->TextBox(4).setText(QStringLiteral("12.5"));
  EXPECT_EQ(f->TextBox(21).Text(), QStringLiteral("125"));
  int key = 'x';
  f->TextBox(4).raiseKeyPress(key);
  EXPECT_EQ(key, 0);

  // Minutes: the shown 12 reads 120, the holder stays.
  f->TextBox(4).setText(QStringLiteral("12"));
  f->OptionButton(3).setValue(true);
  QCoreApplication::processEvents();
  EXPECT_EQ(f->TextBox(4).Text(), QStringLiteral("120"));
  EXPECT_EQ(f->TextBox(21).Text(), QStringLiteral("120"));
  EXPECT_EQ(f->TextBox(20).Text(), QStringLiteral("2"));
  EXPECT_EQ(f->Label(11).Caption(), QStringLiteral("Minutes"));
  // Disabled: back in seconds, the unit buttons off; Enabled starts in seconds.
  f->OptionButton(1).setValue(true);
  QCoreApplication::processEvents();
  EXPECT_EQ(f->TextBox(4).Text(), QStringLiteral("12"));
  EXPECT_FALSE(f->OptionButton(2).Enabled());
  EXPECT_EQ(f->TextBox(20).Text(), QStringLiteral("0"));
  f->OptionButton(0).setValue(true);
  QCoreApplication::processEvents();
  EXPECT_TRUE(f->OptionButton(2).Value());
  // Normal clears bit 7 and keeps the output.
  f->OptionButton(5).setValue(true);
  QCoreApplication::processEvents();
  EXPECT_EQ(f->TextBox(19).Text(), QStringLiteral("3"));

  f->cmdButtonClick(kButtonApply);
  EXPECT_EQ(value(44, 1, 2), intBytes(1, 1));
  EXPECT_EQ(value(44, 1, 7), intBytes(120, 2));
  EXPECT_EQ(value(44, 1, 16), intBytes(3, 1));
  EXPECT_EQ(f->TextBox(4).Text(), QStringLiteral("12"));
}

TEST_F(SettingsTables, TheOlderRadioOutputIsCodedByDeviceType) {
  // Marlix 452: 99 is no output; the output chosen is its logical number less one, with the polarity kept.
  connect({2, QStringLiteral("1.20")}, {{44, 1}, {2, 4}});
  // The outputs on places 4 to 7 of the device's I/O position table.
  for (int place = 4; place < 8; ++place) device->setIoPosition(place, 2);
  frame::Buffer rx{};
  int rxLen = 0;
  ASSERT_EQ(kiv->ReadPointTypePosition(rx, rxLen), 0);
  setValue(44, 1, 16, intBytes(99 | 128, 1));
  auto* f = open<frmRadioPowerControl>();
  ASSERT_TRUE(f);
  EXPECT_EQ(f->TextBox(18).Text(), QStringLiteral("Undefined"));
  EXPECT_TRUE(f->cmdButton(kButtonTlpSelector).Enabled());
  const qint16 second = kiv->IoPointNumber(2, 2);
  answerPicker(QStringLiteral("2, %1, 3").arg(second));
  f->cmdButtonClick(kButtonTlpSelector);
  EXPECT_EQ(f->TextBox(19).Text(), QStringLiteral("129"));
  // A point the device has no output at cannot be stored: refused, and nothing changes.
  f->cmdButtonClick(kButtonCancel);
  f = open<frmRadioPowerControl>();
  ASSERT_TRUE(f);
  answerPicker(QStringLiteral("2, 3, 3"));
  f->cmdButtonClick(kButtonTlpSelector);
  EXPECT_EQ(f->TextBox(19).Text(), QStringLiteral("227"));
  EXPECT_EQ(messages->texts().size(), 1);
  answerPicker(QStringLiteral("3, 0, 14"));
  f->cmdButtonClick(kButtonTlpSelector);
  EXPECT_EQ(f->TextBox(19).Text(), QStringLiteral("227")) << "another point type is no output";
  EXPECT_EQ(pickerLists, (std::vector<int>{34, 34, 34}));
  closeForms();

  // Marlix 237: the device point number of the output, 0 none.
  connect({10, QStringLiteral("1.30")}, {{44, 1}, {2, 2}});
  setValue(44, 1, 16, intBytes(0, 1));
  f = open<frmRadioPowerControl>();
  ASSERT_TRUE(f);
  EXPECT_EQ(f->TextBox(18).Text(), QStringLiteral("Undefined"));
  EXPECT_FALSE(f->OptionButton(4).Visible());
  answerPicker(QStringLiteral("2, 9, 3"));
  f->cmdButtonClick(kButtonTlpSelector);
  EXPECT_EQ(f->TextBox(19).Text(), QStringLiteral("9"));
  answerPicker(QStringLiteral("1, 9, 3"));
  f->cmdButtonClick(kButtonTlpSelector);
  EXPECT_EQ(f->TextBox(19).Text(), QStringLiteral("0"));
  closeForms();

  // Other types neither show nor choose the output; a 452 below 1.10 has no time units.
  connect({8, QStringLiteral("1.20")}, {{44, 1}});
  f = open<frmRadioPowerControl>();
  ASSERT_TRUE(f);
  EXPECT_FALSE(f->cmdButton(kButtonTlpSelector).Enabled());
  closeForms();
  connect({2, QStringLiteral("1.00")}, {{44, 1}});
  f = open<frmRadioPowerControl>();
  ASSERT_TRUE(f);
  EXPECT_FALSE(f->Frame(1).Visible());
}

TEST_F(SettingsTables, TheFlagshipRadioTimesTakeFloatingPointKeysAndItsOutputComesFromList4) {
  connect({6, QStringLiteral("3.30")}, {{100, 1}, {102, 2}});
  setValue(100, 1, 1, intBytes(2, 1));
  auto* f = open<frmRadioPowerControl_960>();
  ASSERT_TRUE(f);
  EXPECT_EQ(f->TextBox(19).Text(), QStringLiteral("?"));
  for (int box : frmRadioPowerControl_960::kTimeBoxes) {
    f->TextBox(box).setText({});
    int key = '-';
    f->TextBox(box).raiseKeyPress(key);
    EXPECT_EQ(key, '-') << box;
  }
  answerPicker({});
  f->cmdButtonClick(kButtonTlpSelector);
  EXPECT_EQ(pickerLists, std::vector<int>{4});
  EXPECT_EQ(f->TextBox(18).Text(), QStringLiteral("Undefined"));
}

TEST_F(SettingsTables, TheUserListEditsSixteenTextsAndTheirParameters) {
  connect({2, QStringLiteral("1.20")}, {{43, 2}, {3, 2}});
  setValue(43, 2, 0, textBytes("Flow"));
  auto* f = open<frmUserList_520>(2);
  ASSERT_TRUE(f);
  EXPECT_EQ(f->TextBox(0).Text().trimmed(), QStringLiteral("Flow"));
  EXPECT_FALSE(f->cmdButton(kButtonApply).Enabled());
  answerPicker(QStringLiteral("3, 1, 14"));
  f->cmdButtonClick(frmUserList_520::kFirstPicker + 15);
  EXPECT_EQ(pickerLists, std::vector<int>{-1});
  f->TextBox(15).setText(QStringLiteral("Last"));
  f->cmdButtonClick(kButtonApply);
  EXPECT_EQ(value(43, 2, 31), tlpBytes(3, 1, 14));
  EXPECT_EQ(value(43, 2, 15), textBytes("Last"));
  closeForms();
  // Read-only: no picker, the list still chooses.
  f = open<frmUserList_520>(1, true);
  ASSERT_TRUE(f);
  EXPECT_FALSE(f->cmdButton(frmUserList_520::kFirstPicker).Enabled());
  EXPECT_TRUE(f->ComboBox(0).Enabled());
}

// --- the memory viewer --------------------------------------------------------------------------

TEST(KivMemoryPieces, AddressesWrapAndPanesAndSelectionsLineUp) {
  EXPECT_EQ(frmKivMemory::nextBlock(0x2000FFF0u), 0x200100E0u) << "the offset carries into the segment";
  EXPECT_EQ(frmKivMemory::nextBlock(0xFFFFFF80u), 0x00000070u);
  EXPECT_EQ(frmKivMemory::previousBlock(0u), 0xFFFFFF10u);
  EXPECT_EQ(frmKivMemory::addressPane(0x2000FFF0u, true).left(13), QStringLiteral("2000 FFF0:  \r"));
  EXPECT_TRUE(frmKivMemory::addressPane(0xFFFFFFF0u, false).contains(QStringLiteral("\r\n00000000:  ")));
  QByteArray bytes;
  for (int i = 0; i < 240; ++i) bytes.append(static_cast<char>(i));
  const QString hex = frmKivMemory::hexPane(bytes, 240);
  const QString chars = frmKivMemory::charPane(bytes, 240);
  EXPECT_EQ(hex.size(), 15 * frmKivMemory::kHexRow);
  EXPECT_EQ(chars.size(), 15 * frmKivMemory::kCharRow);
  EXPECT_EQ(hex.left(9), QStringLiteral("00 01 02 "));
  EXPECT_EQ(chars.mid(2 * frmKivMemory::kCharRow, 3), QStringLiteral(" !\""));
  EXPECT_EQ(chars.mid(7 * frmKivMemory::kCharRow + 15, 1), QString(QChar(0x7F)));
  EXPECT_EQ(chars.left(1), QStringLiteral("."));
  // A short reply: the bytes not read show blank, not 00.
  const QString shortHex = frmKivMemory::hexPane(bytes, 17);
  EXPECT_EQ(shortHex.mid(frmKivMemory::kHexRow, 6), QStringLiteral("10    "));
  EXPECT_EQ(frmKivMemory::charPane(bytes, 0).left(3), QStringLiteral("   "));
  // Selections: a byte of the hex pane is a character of the other, both ways.
  EXPECT_EQ(frmKivMemory::charSelectionOf(50 + 3 * 4, 11), std::make_pair(18 + 4, 4));
  EXPECT_EQ(frmKivMemory::hexSelectionOf(18 * 2 + 5, 3), std::make_pair(100 + 15, 9));
  struct Offered {
    qint16 type;
    const char* version;
    bool offered;
  };
  for (const Offered& o : {Offered{4, "2.4", true}, Offered{4, "2.120", false}, Offered{16, "1.07", false},
                           Offered{16, "1.08a", true}, Offered{2, "1.05", true}, Offered{2, "1.04", false},
                           Offered{12, "9.99", false}, Offered{18, "2.12", true}})
    EXPECT_EQ(frmKivMemory::buffersOffered(o.type, QString::fromLatin1(o.version)), o.offered)
        << o.type << " " << o.version;
}

namespace {

class KivMemory : public SettingsTables {
 protected:
  frmKivMemory* openMemory() {
    kivsim::installMemoryHandlers(*device, memory);
    auto* f = new frmKivMemory();
    f->mParentView = view;
    memoryForms.emplace_back(f);
    f->ShowTheForm(1, 0);
    sim->clearRequests();
    return f->isVisible() ? f : nullptr;
  }
  static QString text(frmKivMemory& f, const char* pane) { return f.pane(pane).Text(); }
  void closeMemory() {
    for (auto& f : memoryForms)
      if (f && !f->Unload()) delete f.get();
    memoryForms.clear();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  void TearDown() override {
    closeMemory();
    SettingsTables::TearDown();
  }
  kivsim::MemoryImage memory;
  std::vector<ui::FormRef<frmKivMemory>> memoryForms;
};

}  // namespace

TEST_F(KivMemory, ASegmentedDeviceReadsBlocksAndStepsRoundTheAddressSpace) {
  connect({2, QStringLiteral("1.20")}, {});
  memory.write(0x2000FFF0u, QByteArrayLiteral("ABCD"));
  frmKivMemory* f = openMemory();
  ASSERT_TRUE(f);
  EXPECT_TRUE(f->txtTextBox(0).Visible());
  EXPECT_FALSE(f->cmdButton(frmKivMemory::kNextBlock).Enabled());
  f->txtTextBox(0).setText(QStringLiteral("2000"));
  f->txtTextBox(1).setText(QStringLiteral("FFF0"));
  int enter = 13;
  f->txtTextBox(1).raiseKeyPress(enter);
  EXPECT_EQ(enter, 0);
  ASSERT_EQ(requestsOf(148).size(), 1);
  EXPECT_EQ(requestsOf(148)[0].mid(6, 4), QByteArray::fromHex("f0ff0020")) << "offset, then segment, low bytes first";
  EXPECT_EQ(text(*f, "txtHexData").left(12), QStringLiteral("41 42 43 44 "));
  EXPECT_EQ(text(*f, "txtAsciiData").left(4), QStringLiteral("ABCD"));
  EXPECT_TRUE(text(*f, "txtAddresses").startsWith(QStringLiteral("2000 FFF0:  ")));

  testui::press(*f, frmKivMemory::kNextBlock);
  EXPECT_EQ(f->txtTextBox(0).Text(), QStringLiteral("2001"));
  EXPECT_EQ(f->txtTextBox(1).Text(), QStringLiteral("00E0"));

  // Four selected bytes become the next address, unread: offset 3412, segment 7856.
  memory.write(0x200100E0u, QByteArray::fromHex("12345678"));
  testui::press(*f, frmKivMemory::kUpdate);
  sim->clearRequests();
  f->pane("txtHexData").setSelStart(0);
  f->pane("txtHexData").setSelLength(11);
  f->txtHexData_Click();
  EXPECT_EQ(f->txtTextBox(0).Text(), QStringLiteral("7856"));
  EXPECT_EQ(f->txtTextBox(1).Text(), QStringLiteral("3412"));
  EXPECT_EQ(f->pane("txtAsciiData").SelStart(), 0);
  EXPECT_EQ(f->pane("txtAsciiData").SelLength(), 4);
  EXPECT_TRUE(requestsOf(148).isEmpty());
  // The character pane's selection marks the same bytes in the hex pane.
  f->pane("txtAsciiData").setSelStart(18 + 2);
  f->pane("txtAsciiData").setSelLength(2);
  f->txtAsciiData_Click();
  EXPECT_EQ(f->pane("txtHexData").SelStart(), 50 + 6);
  EXPECT_EQ(f->pane("txtHexData").SelLength(), 6);
}

TEST_F(KivMemory, ALinearDeviceTakesTheAddressUnsignedAndWrapsBothWays) {
  connect({4, QStringLiteral("1.10")}, {});
  frmKivMemory* f = openMemory();
  ASSERT_TRUE(f);
  EXPECT_FALSE(f->txtTextBox(0).Visible());
  f->txtTextBox(1).setText(QStringLiteral("F000"));
  testui::press(*f, frmKivMemory::kUpdate);
  EXPECT_EQ(requestsOf(148).last().mid(6, 4), QByteArray::fromHex("00f00000"));
  // The menu's Previous Block works before any Update of a fresh form: from 0 it wraps.
  closeMemory();
  f = openMemory();
  ASSERT_TRUE(f);
  f->readMemoryMenu().raiseClick(frmKivMemory::kPreviousBlock);
  EXPECT_EQ(f->txtTextBox(1).Text(), QStringLiteral("FFFFFF10"));
  EXPECT_EQ(requestsOf(148).last().mid(6, 4), QByteArray::fromHex("10ffffff"));
  f->txtTextBox(1).setText(QStringLiteral("FFFFFF80"));
  testui::press(*f, frmKivMemory::kUpdate);
  testui::press(*f, frmKivMemory::kNextBlock);
  EXPECT_EQ(f->txtTextBox(1).Text(), QStringLiteral("00000070"));
  // A selected pointer of a linear device reads as shown.
  memory.write(0x70u, QByteArray::fromHex("12345678"));
  testui::press(*f, frmKivMemory::kUpdate);
  f->pane("txtHexData").setSelStart(0);
  f->pane("txtHexData").setSelLength(11);
  f->txtHexData_Click();
  EXPECT_EQ(f->txtTextBox(1).Text(), QStringLiteral("12345678"));
}

TEST_F(KivMemory, ShortAndFailedReadsAndAFormThatCanAlwaysClose) {
  connect({8, QStringLiteral("1.20")}, {});
  memory.write(0x100u, QByteArray(240, 'x'));
  memory.setBlockSize(20);
  frmKivMemory* f = openMemory();
  ASSERT_TRUE(f);
  f->txtTextBox(1).setText(QStringLiteral("100"));
  testui::press(*f, frmKivMemory::kUpdate);
  const QString hex = text(*f, "txtHexData");
  EXPECT_EQ(hex.mid(frmKivMemory::kHexRow, 15), QStringLiteral("78 78 78 78    ")) << "bytes past the reply are blank";
  EXPECT_EQ(text(*f, "txtAsciiData").mid(frmKivMemory::kCharRow, 5), QStringLiteral("xxxx "));

  // A refused read leaves every pane empty, and the form is free again.
  sim->injectFault({kivsim::FaultKind::ErrorReply, 3});
  testui::press(*f, frmKivMemory::kUpdate);
  EXPECT_EQ(text(*f, "txtHexData"), QString());
  EXPECT_EQ(text(*f, "txtAddresses"), QString());
  EXPECT_FALSE(f->mBusy);
  // A reply naming more bytes than it holds stops the read, said once in words: no block shows.
  messages->clear();
  sim->injectFault({kivsim::FaultKind::ShortReply});
  testui::press(*f, frmKivMemory::kUpdate);
  EXPECT_EQ(text(*f, "txtHexData"), QString());
  EXPECT_FALSE(f->mBusy);
  EXPECT_LE(messages->texts().size(), 1) << messages->texts().join('|').toStdString();
  EXPECT_FALSE(isRawErrorReport(messages->texts().join('|'))) << messages->texts().join('|').toStdString();
  testui::press(*f, frmKivMemory::kClose);
  EXPECT_FALSE(f->isVisible());
}

TEST_F(KivMemory, BufferEntriesFollowTheDeviceTypeFirmwareAndTheDictionaryRow) {
  // A 452 whose firmware offers the buffers, without a row in tCommBuff: the entries show, disabled.
  connect({2, QStringLiteral("1.20")}, {});
  data->FirmwareVersion = QStringLiteral("1.20");
  frmKivMemory* f = openMemory();
  ASSERT_TRUE(f);
  EXPECT_TRUE(f->readMemoryMenu().item(12).Visible());
  EXPECT_FALSE(f->transmitBuffer().item(0).Enabled());
  closeMemory();

  // With the row: the local port and COM1 and COM2 jump to its addresses; COM3 stays off.
  gcnKivDB().execute(QStringLiteral("INSERT INTO tCommBuff (KivId, KivFirmwareVersion, Comm0TxSegment, Comm0TxOffset,"
                                    " Comm0RxSegment, Comm0RxOffset) VALUES (2, '1.20', '3000', '0100', '3000', '0200')"));
  f = openMemory();
  ASSERT_TRUE(f);
  EXPECT_TRUE(f->receiveBuffer().item(0).Enabled());
  EXPECT_TRUE(f->receiveBuffer().item(2).Enabled());
  EXPECT_FALSE(f->receiveBuffer().item(3).Enabled());
  f->receiveBuffer().raiseClick(0);
  EXPECT_EQ(requestsOf(148).last().mid(6, 4), QByteArray::fromHex("00020030"));
  EXPECT_TRUE(f->cmdButton(frmKivMemory::kNextBlock).Enabled());
  closeMemory();

  // A firmware that offers none hides them.
  data->FirmwareVersion = QStringLiteral("1.04");
  f = openMemory();
  ASSERT_TRUE(f);
  EXPECT_FALSE(f->readMemoryMenu().item(12).Visible());
}

TEST_F(KivMemory, TheMarlix237TakesItsBuffersFromItsCommPorts) {
  struct Case {
    int ports;
    bool com3;
  };
  for (const Case& c : {Case{3, false}, Case{4, true}}) {
    SCOPED_TRACE(c.ports);
    connect({10, QStringLiteral("1.30")}, {{14, c.ports}});
    for (qint16 p = 1; p <= c.ports; ++p) {
      setValue(14, p, 38, intBytes(0x401000 + 0x1000 * p, 4));
      setValue(14, p, 39, intBytes(0x401400 + 0x1000 * p, 4));
    }
    frmKivMemory* f = openMemory();
    ASSERT_TRUE(f);
    EXPECT_TRUE(f->readMemoryMenu().item(12).Visible());
    EXPECT_EQ(f->transmitBuffer().item(3).Enabled(), c.com3);
    EXPECT_EQ(f->commBuffAddr(1, frmKivMemory::kReceive, true), QStringLiteral("403000"));
    f->transmitBuffer().raiseClick(1);
    EXPECT_EQ(f->txtTextBox(1).Text(), QStringLiteral("403400"));
    EXPECT_EQ(requestsOf(148).last().mid(6, 4), QByteArray::fromHex("00344000"));
    closeMemory();
  }
}

TEST_F(KivMemory, TheMenuOpensItOnTheDeviceOfItsView) {
  connect({10, QStringLiteral("1.30")}, {{14, 2}});
  ScreenFormRegistry registry;
  registerSettingsForms(registry);
  auto* screen = dynamic_cast<KivMemoryScreen*>(registry.form(kSlotKivMemory));
  ASSERT_TRUE(screen);
  EXPECT_EQ(registry.window(win::frmKivMemory)->slot, kSlotKivMemory);
  kivsim::installMemoryHandlers(*device, memory);
  screen->mParentView = view;
  screen->ShowTheForm(1, 0);
  frmKivMemory* f = screen->openForm();
  ASSERT_TRUE(f);
  memoryForms.emplace_back(f);
  EXPECT_EQ(f->Caption(), QStringLiteral("Device Memory"));
  // Another view active: the form still reads its own device.
  gViews().ActiveView(nullptr);
  testui::press(*f, frmKivMemory::kUpdate);
  EXPECT_FALSE(text(*f, "txtHexData").isEmpty());
}
