// The FST decoder on identified simulated devices and a configuration file:
// commands, arguments by kind and by the option that names point
// references, labels given back from jump targets, the listing's columns,
// the step offsets and caption, and the code it refuses or stops on.
#include "fst_build_fixture.h"

#include "common/config_file_builder.h"
#include "common/file_view.h"

#include <string>

using namespace fsttest;

namespace {

struct Cell {
  int row;
  int col;
  const char* text;
};

struct DecodeCase {
  const char* what;
  const char* persona;
  const char* code;
  qint16 displayTlp;
  bool ok;
  const char* messages;  // joined by "|"
  std::vector<Cell> cells;
};

// Arguments by kind and data type, per device type.
TEST_F(FstBuild, ArgumentsDecodeByKindAndDeviceType) {
  const DecodeCase cases[] = {
      {"point reference as numbers", "452", "17 40 0A 00 17 00 20", 2, true, "", {{1, 3, "10, 0, 23"}}},
      {"legacy flow parameter by name", "452", "17 40 0A 00 17 00 20", 1, true, "", {{1, 3, "FLW 1, ZF"}}},
      {"history point of the older series", "452", "24 22 07 00 00 00 20", 2, true, "", {{1, 3, "7"}}},
      {"time element", "452", "2F 26 03 00 00 00 20", 2, true, "", {{1, 3, "Hour"}}},
      {"time element out of the list", "452", "2F 26 09 00 00 00 20", 2, true, "", {{1, 3, "9"}}},
      {"constant 0x28 reads as one unsigned byte", "452", "17 28 07 00 00 00 20", 2, true, "", {{1, 3, "7"}, {2, 2, "END"}}},
      {"constant 0x29 has no data type", "452", "17 29 07 00 00 00 20", 2, false, "Undefined data type 9", {}},
      {"an undefined class is read again by the next step", "452", "19 05 24 D0 07 00 00 20", 2, true,
       "Undefined CMD INF 0X5|Undefined CMD INF 0X5",
       {{1, 2, "WDB"}, {1, 3, ""}, {1, 4, ""}, {2, 2, "**"}, {2, 3, "2000"}, {3, 2, "END"}}},
      {"an address that no map entry explains", "452", "17 10 00 90 00 00 20", 2, true,
       "Logical reference invalid / Module(s) referenced by this FST not installed in the device now.", {{1, 3, "0, 0, 0"}}},
      {"an address of the map", "452", "17 10 00 70 00 00 20", 2, true, "", {{1, 3, "7, 0, 0"}}},
      {"an undefined command", "452", "06 FF 20", 2, false, "Encountered an undefined FST CMD 255", {{1, 2, "SQR"}}},
      {"a truncated constant names its step", "452", "06 17 24 D0", 2, false,
       "The FST code ends inside argument 1 of step 1: it needs 7 bytes, the code has 4.\r\nThe FST code is incomplete: download the FST again.", {{2, 2, "VAL"}}},
      {"a truncated text names its step", "452", "2D 20 05 48 49", 2, false,
       "The FST code ends inside argument 1 of step 0: it needs 8 bytes, the code has 5.\r\nThe FST code is incomplete: download the FST again.", {}},
      {"a truncated label names its step", "960", "15 34 00", 2, false,
       "The FST code ends inside argument 1 of step 0: it needs 10 bytes, the code has 3.\r\nThe FST code is incomplete: download the FST again.", {}},
      {"history of a flagship segment as numbers", "960", "24 26 00 01 00 03 20", 2, true, "", {{1, 3, "126,3"}}},
      {"month and day", "960", "2E 26 00 0C 00 19 34 00 00 41 20 20 20 20 20 20", 2, true, "",
       {{1, 3, "12/25"}, {1, 4, "A     "}, {1, 1, "A     "}}},
      {"a day below ten", "960", "2E 26 00 03 00 05 34 00 00 41 20 20 20 20 20 20", 2, true, "", {{1, 3, "3/05"}}},
      {"arguments last first on the flagship series", "960l", "22 26 00 00 00 07 26 00 0B 00 02 20", 2, true, "",
       {{1, 3, "142,2"}, {1, 4, "7"}}},
      {"constants in the flagship's byte order", "960", "17 24 07 D0 00 00 17 23 FF FE 00 00 17 27 3F C0 00 00 20", 2,
       true, "", {{1, 3, "2000"}, {2, 3, "-2"}, {3, 3, "1.5"}}},
      {"a single compiled from 2E-1", "960", "17 27 3E 4C CC CD 20", 2, true, "", {{1, 3, "0.2"}}},
  };
  const char* connected = "";
  for (const DecodeCase& c : cases) {
    SCOPED_TRACE(c.what);
    if (std::string(connected) != c.persona) {
      connect(c.persona);
      connected = c.persona;
    }
    app::options().setDisplayTlp(c.displayTlp);
    messages->clear();
    EXPECT_EQ(decode(c.code), c.ok) << listing.text().toStdString();
    EXPECT_EQ(messages->texts().join(QLatin1Char('|')).toStdString(), c.messages);
    for (const Cell& e : c.cells) EXPECT_EQ(cell(e.row, e.col).toStdString(), e.text) << e.row << "," << e.col;
  }
}

// The listing: the step line of 31 characters with its offset in four, and
// each argument's kind byte with its bytes, the second below the first.
TEST_F(FstBuild, TheDecodeListingLinesUpItsColumns) {
  connect("960l", {{142, 3}});
  ASSERT_TRUE(decode("20"));
  EXPECT_EQ(listing.text().toStdString(), "FST from Device \r\n  0:    0  Function: 20 (END)  \r\n");
  EXPECT_EQ(cell(1, fst::kColCmd), QStringLiteral("END"));
  EXPECT_EQ(model().StepOffset(1), 0);
  EXPECT_EQ(model().StepOffset(2), -1);

  ASSERT_TRUE(decode("22 26 00 00 00 07 40 8E 02 05 00 20"));
  EXPECT_EQ(listing.text().toStdString(), "FST from Device \r\n"
                                          "  0:    0  Function: 22 (PHV)  Arg1: 26\r\n"
                                          "                               Arg2: 40   8E 02 05 00\r\n"
                                          "  1:   11  Function: 20 (END)  \r\n");

  // A step beyond byte 9999 shows the first four digits of its offset.
  QByteArray code;
  const QByteArray message = QByteArray(255, 'M');
  for (int i = 0; i < 39; ++i) code += QByteArray("\x2D\x20\xFF", 3) + message;
  code += char(0x20);
  ASSERT_TRUE(decode(code));
  EXPECT_TRUE(listing.text().endsWith(QStringLiteral(" 39: 1006  Function: 20 (END)  \r\n")));
  EXPECT_EQ(model().StepOffset(40), 10062);
  EXPECT_EQ(cell(39, fst::kColArg1), QString(255, QLatin1Char('M')));
}

// Labels come back from the jumps that target a step's offset; a target
// inside a step gives none, and the listing says the code is damaged there.
TEST_F(FstBuild, JumpTargetsGiveTheirStepsTheLabel) {
  connect("960");
  ASSERT_TRUE(decode("06 06 06 06 06 15 34 00 04 46 49 56 45 20 20 17 24 07 D0 00 00 15 34 00 0C 4D 49 44 20 20 20 20"));
  for (int r = 1; r <= 8; ++r) {
    const char* label = r == 5 ? "FIVE  " : "";
    EXPECT_EQ(cell(r, fst::kColLabel).toStdString(), label) << r;
  }
  EXPECT_EQ(cell(8, fst::kColArg1), QStringLiteral("MID   "));
  EXPECT_EQ(model().StepOffset(7), 15);
  EXPECT_EQ(listing.text(fst::ListingColour::Red).toStdString(),
            "    Error: Step 7 jumps to offset 12, where no step begins.\r\n"
            "The FST code is damaged: 1 jump(s) lead to no step. Download the FST again.\r\n");
  EXPECT_TRUE(model().isRed(0, 8, fst::kColArg1));
  EXPECT_FALSE(model().isRed(0, 6, fst::kColArg1));
}

// Damaged code whose jumps lead past the code or before its start: each jump
// is named in red in the listing, never shown as a jump to the first step.
TEST_F(FstBuild, JumpsOutsideTheCodeAreListedAsDamage) {
  connect("960");
  struct Case {
    const char* what;
    const char* code;
    const char* offset;
  };
  const Case cases[] = {
      {"a jump to offset 10000", "15 34 27 10 53 54 41 52 54 20 20", "10000"},
      {"a jump to offset -1", "15 34 FF FF 53 54 41 52 54 20 20", "-1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    model().erase(0, false);
    ASSERT_TRUE(decode(c.code));
    EXPECT_EQ(listing.text(fst::ListingColour::Red).toStdString(),
              std::string("    Error: Step 0 jumps to offset ") + c.offset +
                  ", where no step begins.\r\nThe FST code is damaged: 1 jump(s) lead to no step. Download the FST "
                  "again.\r\n");
    EXPECT_TRUE(cell(1, fst::kColLabel).isEmpty());
    EXPECT_TRUE(model().isRed(0, 1, fst::kColArg1));
  }
}

// Code of size 0 leaves the page as it was; the caption says where the FST came from.
TEST_F(FstBuild, EmptyCodeDecodesToNoSteps) {
  connect("960");
  ASSERT_TRUE(decode(QByteArray()));
  EXPECT_EQ(listing.text().toStdString(), "FST from Device \r\nCode Size = 0");
  for (int r = 1; r <= 3; ++r) EXPECT_EQ(model().StepOffset(r), -1);
  EXPECT_TRUE(cell(1, fst::kColCmd).isEmpty());
  EXPECT_TRUE(model().page(0).caption.endsWith(QStringLiteral("  (from Device)"))) << model().page(0).caption.toStdString();
  EXPECT_TRUE(model().page(0).caption.startsWith(QStringLiteral("Function Sequence Table 1 - ")));
}

// More steps than the device's FSTs hold is a run-time error of the decode.
TEST_F(FstBuild, CodeOfMoreStepsThanAPageHoldsIsRefused) {
  connect("960");
  EXPECT_FALSE(decode(QByteArray(501, char(0x06))));
  ASSERT_EQ(messages->texts().size(), 1);
  EXPECT_TRUE(messages->texts().front().startsWith(QStringLiteral("frmFstEditor:DisplayFst Error 9")));
}

// In a configuration file the memory map is not there: memory addresses are
// shown undefined, with the message once.
TEST_F(FstBuild, AddressesInAConfigurationFileShowUndefined) {
  cfgtest::ConfigFileBuilder b = cfgtest::olderSeriesFile(2, QStringLiteral("W38001X    Ver1.20"));
  const QString path = b.write(QDir(dir.path()).filePath(QStringLiteral("older.960")));
  cfgtest::OpenedFile opened = cfgtest::openFileView(path, true);
  ASSERT_EQ(opened.result, 0);
  openEditor(opened.view);
  app::options().setDisplayTlp(1);
  EXPECT_TRUE(decode("17 10 00 70 00 00 17 10 04 70 00 00 17 10 08 70 00 00 20"));
  EXPECT_EQ(messages->texts().join(QLatin1Char('|')).toStdString(),
            "Unable to convert Memory Address to TLP when OFF-LINE.\nTLP(s) will be displayed as UNDEFINED.");
  for (int r = 1; r <= 3; ++r) EXPECT_EQ(cell(r, fst::kColArg1), QStringLiteral("Undefined")) << r;
  EXPECT_TRUE(listing.text().startsWith(QStringLiteral("FST from Configuration File \r\n")));
  EXPECT_TRUE(model().page(0).caption.endsWith(QStringLiteral("  (from Configuration File)")));
  closeEditor();
  releaseView(opened.view);
}

// Damaged code read from a configuration file is read again from the device:
// a download would send the damage on.
TEST_F(FstBuild, DamagedCodeInAFileIsReadAgainFromTheDevice) {
  cfgtest::ConfigFileBuilder b = cfgtest::flagshipFile(6);
  const QString path = b.write(QDir(dir.path()).filePath(QStringLiteral("damaged.960")));
  cfgtest::OpenedFile opened = cfgtest::openFileView(path, true);
  ASSERT_EQ(opened.result, 0);
  openEditor(opened.view);
  ASSERT_TRUE(decode("15 34 27 10 53 54 41 52 54 20 20"));
  EXPECT_EQ(listing.text(fst::ListingColour::Red).toStdString(),
            "    Error: Step 0 jumps to offset 10000, where no step begins.\r\nThe FST code is damaged: 1 jump(s) lead "
            "to no step. Read the FST from the device again and save the file.\r\n");
  closeEditor();
  releaseView(opened.view);
}

}  // namespace
