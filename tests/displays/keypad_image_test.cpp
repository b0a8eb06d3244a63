// The keypad display image: the golden vectors of the format, the site
// display the simulated flagship devices hold (made by this writer),
// write-read-write giving the same bytes, format 0 fields, the format texts,
// and every corrupt or truncated image giving the corrupt-file message and an
// empty editor.
#include "keypad_fixture.h"

#include <QFile>
#include "common/raw_error_report.h"

#include "displays/keypad_image.h"
#include "link/crc16.h"
#include "device/user_display_source.h"
#include "sim_displays.h"
#include "sim_keypad_personas.h"

namespace keypadtest {
namespace {

using keypad::DisplayImage;
using keypad::FieldRow;
using keypad::ImageField;
using keypad::ImageRecord;
using keypad::KeypadDisplayModel;
using keypad::NodeKind;
using keypad::ScreenRow;

// A screen node and its row, as the editor's add command makes them.
keypad::Node* addScreen(KeypadDisplayModel& m, NodeKind kind, const QString& path, const QString& access = {}) {
  // The key is drawn first because its number becomes the row's ScreenID, which is what ties the
  // tree node to its database row. On a fresh model an events screen gets E1, so its row has
  // ScreenID 1.
  const QString key = m.nextScreenKey(kind);
  keypad::Node* node = m.AddNodeToTree(key, path);
  ScreenRow row;
  row.ScreenID = KeypadDisplayModel::keyNumber(key);
  row.ObjectType = static_cast<int>(kind);
  // The title comes from the node and not from the path, so it is the last part with its escapes
  // undone: "/Flow\/Temp" gives "Flow/Temp".
  row.title = node->text;
  row.AccessControl = access;
  m.addScreenRow(row);
  return node;
}

// Makes one field row in memory. ScreenID is left for the caller to set before addFieldRow, since
// the row belongs to a screen by that number alone. The first field of a line gets Justify 0 and
// the second 2, the same pair AddLine gives its default fields.
FieldRow field(int line, int number, int type, int length, const QString& text, const QString& tlp) {
  FieldRow f;
  f.LineNumber = line;
  f.FieldNumber = number;
  f.Type = type;
  f.length = length;
  f.Text = text;
  f.TLP = tlp;
  f.Justify = number == 1 ? 0 : 2;
  return f;
}

// The site display: two menus (one named with a "/"), a user screen with a
// manual, a named and two value fields (float and double), a second with an
// abbreviation, and a screen of every other kind, with access lists.
void buildSite(KeypadDisplayModel& m) {
  // The menu has to exist before anything is added below it. AddNodeToTree looks the parent up by
  // path and falls back to the root when it finds none, so a changed order would flatten the tree
  // without an error.
  m.AddNodeToTree(m.nextMenuKey(), QStringLiteral("/Station"));
  keypad::Node* flow = addScreen(m, NodeKind::UserScreen, QStringLiteral("/Station/Flow"), QStringLiteral("G:0:1,G:3:0,U:2:2"));
  // screenRow hands back the stored row, and the changes are made to a copy; nothing reaches the
  // table until updateScreenRow.
  ScreenRow row = *m.screenRow(KeypadDisplayModel::keyNumber(flow->key));
  row.PointTypes = QStringLiteral("103,98");
  row.OnOpenTLP = QStringLiteral("98,0,43");
  row.OnOpenValue = QStringLiteral("1");
  row.LineCount = 2;
  m.updateScreenRow(row);
  const qint32 id = row.ScreenID;
  FieldRow f = field(1, 1, 0, 10, QStringLiteral("Flow rate"), {});
  f.ScreenID = id;
  m.addFieldRow(f);
  f = field(1, 2, 3, 11, QString(), QStringLiteral("103,0,17"));
  f.ScreenID = id;
  f.TrailingText = QStringLiteral(" MCF/d");
  f.DataPrecision = 2;
  f.DataJustify = 2;
  // The caption is worked out from Type, Text and TLP, so it is taken after those are set. For
  // this type 3 field it is the TLP text itself, "103,0,17"; the type 1 field below gets its
  // parameter's name from the view's dictionary.
  f.Text = m.FieldCaption(f);
  m.addFieldRow(f);
  f = field(2, 1, 1, 12, QString(), QStringLiteral("103,0,3"));
  f.ScreenID = id;
  f.Text = m.FieldCaption(f);
  m.addFieldRow(f);
  f = field(2, 2, 3, 9, QString(), QStringLiteral("98,0,43"));
  f.ScreenID = id;
  f.LeadingText = QStringLiteral("=");
  f.DataPrecision = 3;
  f.Text = m.FieldCaption(f);
  m.addFieldRow(f);

  // The backslash keeps the second slash inside the name. The path has two parts, "Station" and
  // "Tanks/Pits", and without the escape it would ask for a menu "Pits" under a missing menu
  // "Tanks".
  m.AddNodeToTree(m.nextMenuKey(), QStringLiteral("/Station/Tanks\\/Pits"));
  keypad::Node* level = addScreen(m, NodeKind::UserScreen, QStringLiteral("/Station/Tanks\\/Pits/Level 1"));
  const qint32 levelId = KeypadDisplayModel::keyNumber(level->key);
  // Field 1 is an abbreviation (type 2) of 10 characters and field 2 a value (type 3) of 11, which
  // together fill a line of 21. Both point at the same parameter and use the default format, so
  // the trailing " s" is the one thing a format text has to carry.
  for (int number : {1, 2}) {
    FieldRow r = field(1, number, number == 1 ? 2 : 3, number == 1 ? 10 : 11, QString(), QStringLiteral("103,1,4"));
    r.ScreenID = levelId;
    r.UseDefaultFormat = 1;
    if (number == 2) r.TrailingText = QStringLiteral(" s");
    r.Text = m.FieldCaption(r);
    m.addFieldRow(r);
  }
  // Adding field rows by hand does not go through AddLine, so the line count is set here to agree
  // with them: one line for two fields.
  ScreenRow levelRow = *m.screenRow(levelId);
  levelRow.LineCount = 1;
  m.updateScreenRow(levelRow);
  addScreen(m, NodeKind::Events, QStringLiteral("/Events"), QStringLiteral("G:1:0"));
  addScreen(m, NodeKind::Alarms, QStringLiteral("/Alarms"));
  keypad::Node* saver = addScreen(m, NodeKind::ScreenSaver, QStringLiteral("/Screen Saver"));
  // AddLine works on the selected node, so the screen saver must be selected first. The selection
  // stays there, which lets a later read show that it moves back to the root.
  m.select(saver);
  m.AddLine();
  addScreen(m, NodeKind::Calibration, QStringLiteral("/IO Calibration"), QStringLiteral("U:0:1"));
  addScreen(m, NodeKind::History, QStringLiteral("/History"));
}

class KeypadImage : public KeypadTest {};

TEST_F(KeypadImage, GoldenVectorsOfTheFormat) {
  struct Case {
    const char* name;
    std::function<void(KeypadDisplayModel&)> build;
    // In the partial cases the expected text stops before the six closing bytes, which are checked
    // on their own.
    const char* hex;  // the whole image, or its records after the 22-byte head
    bool whole;
  } cases[] = {
      {"only the root", [](KeypadDisplayModel&) {},
       "000E444953504C41595F434F4E46494700012D6F0000FFFF00000000", true},
      {"a menu under the root", [](KeypadDisplayModel& m) { m.AddNodeToTree(m.nextMenuKey(), QStringLiteral("/Main")); },
       "0000000000080005" "2F4D61696E" "00", false},
      {"an events screen with a group and a user entry",
       [](KeypadDisplayModel& m) { addScreen(m, NodeKind::Events, QStringLiteral("/Events"), QStringLiteral("G:3:1,U:12:0")); },
       "0002" "00000011" "0007" "2F4576656E7473" "00" "02" "800302" "000C01", false},
      {"a screen saver of no lines",
       [](KeypadDisplayModel& m) { addScreen(m, NodeKind::ScreenSaver, QStringLiteral("/Saver")); },
       "0004" "0000001B" "0006" "2F5361766572" "00" "000000" "000000" "000000" "000000" "00" "00" "00000000", false},
      {"a node of no known kind is left out with its children",
       [](KeypadDisplayModel& m) {
         // X is not the letter of a kind the writer knows. The menu below it has a good key and is
         // still dropped with its parent, so the image is just head and tail, 28 bytes.
         keypad::Node* odd = m.AddNodeToTree(QStringLiteral("X1"), QStringLiteral("/Odd"));
         (void)odd;
         m.AddNodeToTree(m.nextMenuKey(), QStringLiteral("/Odd/Inner"));
       },
       "", false},
      {"a screen without its row writes no record, its children still",
       [](KeypadDisplayModel& m) {
         // Only the tree node is made here, with no addScreenRow, so the writer finds no row to
         // build a record from. The child menu needs no row and is written with its full path.
         m.AddNodeToTree(m.nextScreenKey(NodeKind::UserScreen), QStringLiteral("/Lost"));
         m.AddNodeToTree(m.nextMenuKey(), QStringLiteral("/Lost/Kept"));
       },
       "0000" "0000000D" "000A" "2F4C6F73742F4B657074" "00", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // newModel replaces the model of the previous turn, so references and node pointers taken from
    // that one are dangling from here on.
    KeypadDisplayModel& m = newModel(false);
    c.build(m);
    const QByteArray image = keypad::buildDisplayImage(m);
    const QByteArray want = QByteArray::fromHex(c.hex);
    if (c.whole) {
      EXPECT_EQ(image.toHex().toUpper(), want.toHex().toUpper());
    } else {
      // 28 is the 22-byte head plus the 6-byte tail. The check comes before the cut because a
      // shorter image would hand mid a negative length, and the comparison would then be made on
      // the wrong bytes.
      ASSERT_GE(image.size(), 28);
      EXPECT_EQ(image.mid(22, image.size() - 28).toHex().toUpper(), want.toHex().toUpper());
      EXPECT_EQ(image.right(6), QByteArray::fromHex("FFFF00000000"));
    }
    // The CRC over the image with its own two bytes at 0.
    QByteArray zeroed = image;
    // The writer computes the sum before it can store it, so the test has to blank the same two
    // bytes or it would sum a different image.
    zeroed[18] = zeroed[19] = 0;
    const quint16 crc = KivReadWriteSupport::crc16(zeroed);
    // The sum is stored high byte first. In the root-only vector above, 2D at offset 18 and 6F at
    // offset 19 stand for 0x2D6F.
    EXPECT_EQ(static_cast<quint8>(image[18]), crc >> 8);
    EXPECT_EQ(static_cast<quint8>(image[19]), crc & 0xFF);
  }
}

TEST_F(KeypadImage, TheSimulatedSitesDisplayIsWhatThisWriterMakesAndReadsBackWhole) {
  // The device comes before the model: newModel passes on the view as it is at that moment, and
  // buildSite needs its dictionary for the captions of the name and abbreviation fields.
  connect(QStringLiteral("960"));
  KeypadDisplayModel& m = newModel();
  buildSite(m);
  const QByteArray image = keypad::buildDisplayImage(m);
  // Both sides are compared as hex text so that a failure prints the differing bytes. A change to
  // buildSite or to the writer must be matched by the simulator's stored image.
  EXPECT_EQ(QString::fromLatin1(image.toHex().toUpper()), QString::fromLatin1(kivsim::keypadSiteImage().toHex().toUpper()));

  // The image is read into the model that produced it. The old content is cleared first, which is
  // why the keys below start again at M1 and S1 and do not carry on from the build.
  ASSERT_TRUE(keypad::ReadDisplayImage(m, image, QStringLiteral("site"))) << messages->texts().join(u'|').toStdString();
  // A true result is not enough here, because a check sum that does not match also reads
  // successfully and merely leaves a warning.
  EXPECT_TRUE(messages->texts().isEmpty()) << messages->texts().join(u'|').toStdString();
  EXPECT_EQ(keypad::buildDisplayImage(m), image) << "write, read, write gives the same bytes";
  // New keys in file order, one screen counter for every kind.
  QStringList keys;
  // A std::function is used because the lambda calls itself. It lists a node before its children,
  // which is the order the records have in the image.
  std::function<void(const keypad::Node&)> walk = [&](const keypad::Node& n) {
    keys << n.key + u'=' + n.text;
    for (const auto& c : n.children) walk(*c);
  };
  walk(m.root());
  // Menus count by themselves (M1, M2) while the screens share one run of numbers across their
  // letters, so the events screen after S2 is E3. "Tanks/Pits" shows the escape undone on the way
  // in.
  EXPECT_EQ(keys, (QStringList{"M0=Main Menu", "M1=Station", "S1=Flow", "M2=Tanks/Pits", "S2=Level 1", "E3=Events",
                               "A4=Alarms", "V5=Screen Saver", "C6=IO Calibration", "H7=History"}));
  EXPECT_EQ(m.screenRow(1)->AccessControl, QStringLiteral("G:0:1,G:3:0,U:2:2"));
  EXPECT_EQ(m.screenRow(1)->PointTypes, QStringLiteral("103,98"));
  const std::vector<FieldRow> flow = m.fieldRows(1);
  ASSERT_EQ(flow.size(), 4u);
  EXPECT_EQ(flow[1].Xpos, 10) << "field 2 starts after field 1";
  // DataJustify 2 writes no minus sign after the percent. The fourth field, for which buildSite
  // sets no DataJustify, comes back with one, as "%-.3f".
  EXPECT_EQ(flow[1].Format, QStringLiteral("{format:\"%.2f MCF/d\"}"));
  EXPECT_EQ(flow[1].TrailingText, QStringLiteral(" MCF/d"));
  EXPECT_EQ(flow[1].DataJustify, 2);
  EXPECT_EQ(flow[1].DataPrecision, 2);
  EXPECT_EQ(flow[3].Format, QStringLiteral("{format:\"=%-.3f\"}")) << "a double value has a format too";
  const std::vector<FieldRow> level = m.fieldRows(2);
  ASSERT_EQ(level.size(), 2u);
  EXPECT_EQ(level[0].Format, QString()) << "an abbreviation field has no format";
  // With the default format the conversion is a bare %f, and a format text exists just because
  // there is trailing text to hold.
  EXPECT_EQ(level[1].Format, QStringLiteral("{format:\"%f s\"}"));
  EXPECT_EQ(level[1].UseDefaultFormat, 1);
  EXPECT_EQ(m.mLastMenuNumber, 2);
  // The last screen id runs over every kind, seven screens here, while the user screen number
  // counts just Flow and Level 1.
  EXPECT_EQ(m.mLastScreenID, 7);
  EXPECT_EQ(m.mLastUserScreenNumber, 2);
  EXPECT_EQ(m.mHistoryCount, 1);
  // buildSite left the screen saver selected, so this shows that a read drops the old selection
  // and does not keep a pointer to a node that is gone.
  EXPECT_TRUE(m.IsRootNode(m.selected()));
  EXPECT_TRUE(m.root().expanded);
}

TEST_F(KeypadImage, TheKeypadImageIsThereOnEveryFlagshipDeviceAndTheSaveCarriesIt) {
  connect(QStringLiteral("keypad-960-3.30"));
  // The view is asked for the display interface and may not offer it, so the pointer is checked
  // before the read goes through it.
  auto* displays = view->as<UserDisplaySource>();
  ASSERT_NE(displays, nullptr);
  QByteArray image;
  // The in-process device answers opcode 201 as the simulator program does.
  kivsim::KeypadDisplay keypadDevice;
  keypadDevice.setDefinition(kivsim::keypadSiteImage());
  kivsim::installDisplayHandlers(*device, keypadDevice);
  ASSERT_TRUE(displays->ReadKivKeypadDisplay_960(image));
  EXPECT_EQ(image, kivsim::keypadSiteImage());
  // An empty text from imageProblem means that it found nothing wrong with the image.
  EXPECT_EQ(keypad::imageProblem(image, QStringLiteral("device")), QString());
  KeypadDisplayModel& m = newModel();
  EXPECT_TRUE(keypad::ReadDisplayImage(m, image, QStringLiteral("device")));
  // Six are the direct children of the root: Station, Events, Alarms, Screen Saver, IO Calibration
  // and History. The nested Tanks/Pits menu and the two user screens are not among them.
  EXPECT_EQ(m.root().children.size(), 6u);
}

TEST_F(KeypadImage, FormatZeroFieldsReadTheirTlpAndTakeTheParametersName) {
  connect(QStringLiteral("960"));
  ImageRecord screen;
  screen.objectType = 1;
  screen.path = QStringLiteral("/Old");
  // One line goes with two field entries, here the name field and the empty one.
  screen.lineCount = 1;
  ImageField name;
  name.Type = 1;
  name.length = 10;
  name.tlp = {103, 0, 3};
  ImageField empty;
  empty.Type = 2;
  empty.length = 11;
  screen.fields = {name, empty};
  // The same record is encoded under both format numbers, so a difference in the result can come
  // only from how the reader treats the format.
  for (const quint8 format : {quint8(0), quint8(1)}) {
    SCOPED_TRACE(format);
    DisplayImage old;
    old.format = format;
    old.records = {screen};
    KeypadDisplayModel& m = newModel();
    // encodeDisplayImage works from plain records without a model, which lets the tests make
    // images that the editor itself would not produce.
    ASSERT_TRUE(keypad::ReadDisplayImage(m, keypad::encodeDisplayImage(old), QStringLiteral("old")));
    const std::vector<FieldRow> rows = m.fieldRows(1);
    ASSERT_EQ(rows.size(), 2u);
    // Format 0 names a name field by its parameter; format 1 keeps the text it wrote.
    EXPECT_EQ(rows[0].Text, format == 0 ? QStringLiteral("Scan period") : QString());
    EXPECT_EQ(rows[0].TLP.isEmpty(), false);
    EXPECT_EQ(rows[1].TLP, QString()) << "TLP bytes 0, 0, 0 are no TLP";
    // With no TLP there is no parameter to name, so the caption falls back to this word under both
    // formats.
    EXPECT_EQ(rows[1].Text, QStringLiteral("Undefined"));
  }
}

TEST_F(KeypadImage, ATlpOfAPointTypeTheViewHasNoPointsOfStaysInNumbers) {
  connect(QStringLiteral("960"));
  ImageRecord screen;
  screen.objectType = 1;
  screen.path = QStringLiteral("/S");
  // The TLP is read with a view attached, and a reference the view cannot resolve must still
  // survive the read unchanged, or saving the display again would lose it.
  screen.onOpen = {47, 1, 3};
  DisplayImage image;
  image.records = {screen};
  KeypadDisplayModel& m = newModel();
  ASSERT_TRUE(keypad::ReadDisplayImage(m, keypad::encodeDisplayImage(image), QStringLiteral("x")));
  EXPECT_EQ(m.screenRow(1)->OnOpenTLP, QStringLiteral("47,1,3"));
}

TEST_F(KeypadImage, FormatTextsAreWrittenAndReadBack) {
  struct Case {
    const char *lead, *trail;
    bool useDefault;
    int justify, precision;
    const char* text;
  } cases[] = {
      {"Rate ", " /h", false, 0, 3, "{format:\"Rate %-.3f /h\"}"},
      {"", "", false, 2, 2, "{format:\"%.2f\"}"},
      {"", " kg", true, 0, 0, "{format:\"%f kg\"}"},
      {"", "", true, 0, 0, ""},
      {"a\"b\\c%", "", false, 0, 1, "{format:\"a\\\"b\\\\c%%%-.1f\"}"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // Quotes and backslashes in the surrounding text get a backslash, and a percent sign is
    // doubled. The last case therefore ends in three percent signs: two for the literal one and a
    // third that opens the conversion %-.1f.
    const QString text = keypad::formatText(QString::fromUtf8(c.lead), QString::fromUtf8(c.trail), c.useDefault,
                                            c.justify, c.precision);
    EXPECT_EQ(text, QString::fromUtf8(c.text));
    // The default format with nothing around it is written as no text at all, so there is nothing
    // to parse back.
    if (text.isEmpty()) continue;
    QString lead, conversion, trail;
    keypad::ParseFormatText(text, lead, conversion, trail);
    EXPECT_EQ(lead, QString::fromUtf8(c.lead));
    EXPECT_EQ(trail, QString::fromUtf8(c.trail));
  }
  QString lead, conversion, trail;
  // Percent signs have to be taken in pairs from the left. Of the three here the first two give
  // the literal percent of "50%", and the third starts the conversion.
  keypad::ParseFormatText(QStringLiteral("{format:\"50%%%-.1f\"}"), lead, conversion, trail);
  EXPECT_EQ(lead, QStringLiteral("50%"));
  EXPECT_EQ(conversion, QStringLiteral("%-.1f"));
  EXPECT_EQ(trail, QString());
  // No text stands for the default format, so parsing it yields the %f that a default format with
  // surrounding text would contain.
  keypad::ParseFormatText(QString(), lead, conversion, trail);
  EXPECT_EQ(conversion, QStringLiteral("%f"));
}

TEST_F(KeypadImage, APrecisionReadFromAFormatIsKeptToNineDigits) {
  ImageRecord screen;
  screen.objectType = 1;
  screen.path = QStringLiteral("/P");
  screen.lineCount = 1;
  ImageField value;
  value.Type = 0;
  // The precision is taken out of the conversion when the image is read. 99 comes back as 9 and
  // the read still succeeds: the value is limited, not refused.
  value.Format = QStringLiteral("{format:\"%.99f\"}");
  screen.fields = {value, value};
  DisplayImage image;
  image.records = {screen};
  KeypadDisplayModel& m = newModel(false);
  ASSERT_TRUE(keypad::ReadDisplayImage(m, keypad::encodeDisplayImage(image), QStringLiteral("p")));
  EXPECT_EQ(m.fieldRows(1).at(0).DataPrecision, 9);
}

// Each case spoils a model in a way the editor's tables and tree accept, so the fault surfaces at
// writing. A trailing backslash cannot stand in a path: "/Back\/X" would read as one name,
// "Back/X", and not as X under Back.
TEST_F(KeypadImage, AFailedRecordFailsTheWholeImage) {
  struct Case {
    const char* name;
    std::function<void(KeypadDisplayModel&)> spoil;
  } cases[] = {
      {"an access level outside 0 to 2",
       [](KeypadDisplayModel& m) { addScreen(m, NodeKind::Alarms, QStringLiteral("/A"), QStringLiteral("G:3:3")); }},
      {"a group row past the grid",
       [](KeypadDisplayModel& m) { addScreen(m, NodeKind::Alarms, QStringLiteral("/A"), QStringLiteral("G:20:0")); }},
      {"a point type above 255",
       [](KeypadDisplayModel& m) {
         keypad::Node* n = addScreen(m, NodeKind::UserScreen, QStringLiteral("/S"));
         // The row is made valid and then edited, since addScreen has no argument for point types.
         // 300 does not fit the single byte a point type may take, and updateScreenRow stores it
         // without complaint.
         ScreenRow r = *m.screenRow(KeypadDisplayModel::keyNumber(n->key));
         r.PointTypes = QStringLiteral("103,300");
         m.updateScreenRow(r);
       }},
      {"a name ending in a backslash",
       [](KeypadDisplayModel& m) { m.AddNodeToTree(m.nextMenuKey(), QStringLiteral("/Back\\")); }},
      {"a character outside the code page",
       [](KeypadDisplayModel& m) { m.AddNodeToTree(m.nextMenuKey(), QStringLiteral("/\u4e2d")); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    KeypadDisplayModel& m = newModel(false);
    c.spoil(m);
    // Cleared after the spoiling, so that the one message counted below belongs to the attempt to
    // write.
    messages->clear();
    EXPECT_FALSE(keypad::DisplayImageBytes(m).has_value());
    ASSERT_EQ(messages->messages.size(), 1u);
    // Said in words, as the person's to correct: never the routine's error.
    EXPECT_TRUE(messages->texts().at(0).startsWith(QStringLiteral("The keypad display cannot be written: ")))
        << messages->texts().at(0).toStdString();
    EXPECT_FALSE(isRawErrorReport(messages->texts().at(0))) << messages->texts().at(0).toStdString();
    const QString file = path(QStringLiteral("kept.dcfg"));
    QFile::remove(file);
    QFile old(file);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("old");
    // Closing puts "old" on the disk before the writer runs; while it sat in the buffer, the final
    // comparison would prove nothing.
    old.close();
    // The image must be complete before the target is touched. Opening the file for writing first
    // would have emptied it by the time the failure is known.
    EXPECT_FALSE(keypad::WriteDisplayToFile(m, file));
    QFile kept(file);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), QByteArray("old")) << "a failed Save As keeps the old file";
  }
}

TEST_F(KeypadImage, SaveAsWritesTheFileWholeAndOpenReadsIt) {
  KeypadDisplayModel& m = newModel(false);
  addScreen(m, NodeKind::Events, QStringLiteral("/Events"), QStringLiteral("U:1:2"));
  const QString file = path(QStringLiteral("site.dcfg"));
  ASSERT_TRUE(keypad::WriteDisplayToFile(m, file));
  EXPECT_EQ(messages->texts(), QStringList{QStringLiteral("Write configuration to file ") + file + QStringLiteral(" COMPLETED.")});
  // The filter lists each file whose name contains "site", so a temporary file left beside the
  // target under a similar name would show up here.
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).filter(QStringLiteral("site")), QStringList{"site.dcfg"});
  ASSERT_TRUE(keypad::ReadDisplayFromFile(m, file));
  EXPECT_EQ(m.screenRow(1)->AccessControl, QStringLiteral("U:1:2"));
}

TEST_F(KeypadImage, ReadingKeysTheScreensInFileOrderAndRebuildsAccessTexts) {
  DisplayImage image;
  ImageRecord s;
  s.objectType = 1;
  s.path = QStringLiteral("/One");
  ImageRecord e;
  e.objectType = 2;
  e.path = QStringLiteral("/Events");
  // The high bit 0x8000 marks a group and the rest is its row; the stored level is one more than
  // the level in the text. So {0x8003, 2} becomes G:3:1 and {0x000C, 1} becomes U:12:0.
  e.access = {{0x8003, 2}, {0x000C, 1}};
  ImageRecord s2 = s;
  s2.path = QStringLiteral("/Two");
  ImageRecord menu;
  menu.path = QStringLiteral("/Menu");
  // The same menu record appears twice on purpose: equal paths make two nodes, M1 and M2, and are
  // not merged.
  image.records = {s, e, s2, menu, menu};
  KeypadDisplayModel& m = newModel(false);
  ASSERT_TRUE(keypad::ReadDisplayImage(m, keypad::encodeDisplayImage(image), QStringLiteral("k")));
  QStringList keys;
  for (const auto& c : m.root().children) keys << c->key;
  EXPECT_EQ(keys, (QStringList{"S1", "E2", "S3", "M1", "M2"}));
  EXPECT_EQ(m.screenRow(2)->AccessControl, QStringLiteral("G:3:1,U:12:0"));
  // The records carry a path and no title, so the title is rebuilt from the last part of the path.
  EXPECT_EQ(m.screenRow(3)->title, QStringLiteral("Two"));
}

TEST_F(KeypadImage, ABadImageGivesItsMessageAndAnEmptyEditor) {
  connect(QStringLiteral("960"));
  const QByteArray site = kivsim::keypadSiteImage();
  // Guards the fixed offsets written below and the loop of cuts, which would add no cases for a
  // very short image.
  ASSERT_GT(site.size(), 100);
  const QString corrupt = QStringLiteral("src\r\nis either corrupt or is not a valid Keypad Display file.");
  const QString notValid = QStringLiteral("src\r\nis not a valid Keypad Display file.");
  QByteArray wrongWord = site;
  wrongWord[3] = 'J';
  QByteArray undefined = QByteArray::fromHex("000E444953504C41595F434F4E4649470001000000000009");
  // This record starts at offset 22, behind the head, with a two-byte type, so offset 24 is the
  // high byte of its length. The reader has to compare the length with what is left before using
  // it.
  QByteArray hugeCount = site;
  // The first record's length field claims more than the image holds.
  hugeCount[24] = char(0x7F);
  struct Case {
    const char* name;
    QByteArray bytes;
    QStringList messages;
  } cases[] = {
      {"another word", wrongWord, {notValid}},
      {"no bytes", QByteArray(), {notValid}},
      {"an undefined object type", undefined, {QStringLiteral("Undefined object type 9 read from file."), corrupt}},
      {"a record longer than the image", hugeCount, {corrupt}},
  };
  // The named cases are copied to a vector so that the cuts can be added: 17, 24, 31 bytes and so
  // on. They stop short of the last six bytes, so none of them holds the closing marker.
  std::vector<Case> all(std::begin(cases), std::end(cases));
  // Every cut of the image inside a record.
  for (qsizetype n = 17; n < site.size() - 6; n += 7)
    all.push_back({"cut", site.left(n), {corrupt}});
  for (const Case& c : all) {
    // The size is part of the trace because the cuts share one name.
    SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.bytes.size()));
    KeypadDisplayModel& m = newModel();
    messages->clear();
    EXPECT_FALSE(keypad::ReadDisplayImage(m, c.bytes, QStringLiteral("src")));
    // A cut inside the header leaves a string without its end: not an image.
    if (std::string(c.name) == "cut" && c.bytes.size() < 22) continue;
    // The order counts too: for an undefined type the particular message comes first and the
    // general one after it. The 17-byte cut does not get this far; for it only the false result is
    // checked.
    EXPECT_EQ(messages->texts(), c.messages);
    // A late cut has many good records before the bad place, so this proves that what was already
    // read is thrown away as well.
    EXPECT_TRUE(m.root().children.empty());
    // The tables are checked apart from the tree, because rows left behind without a node would be
    // invisible in the editor and could clash with the ids of the next screens.
    EXPECT_EQ(m.connection().scalar(QStringLiteral("SELECT count(*) FROM tKeypadDisplayScreens")).toInt(), 0);
    EXPECT_EQ(m.connection().scalar(QStringLiteral("SELECT count(*) FROM tKeypadDisplayFields")).toInt(), 0);
  }
}

TEST_F(KeypadImage, ACrcThatDoesNotMatchIsWarnedAboutAndRead) {
  // A root-only image whose bytes 18 and 19, 0x12 and 0x34, are not its CRC. Unlike a broken
  // record this does not stop the read: the result is true and the mismatch is reported as one
  // message.
  QByteArray root = QByteArray::fromHex("000E444953504C41595F434F4E46494700011234ABCDFFFF00000000");
  KeypadDisplayModel& m = newModel(false);
  EXPECT_TRUE(keypad::ReadDisplayImage(m, root, QStringLiteral("r")));
  ASSERT_EQ(messages->messages.size(), 1u);
  EXPECT_TRUE(messages->texts().at(0).contains(QStringLiteral("check sum")));
  EXPECT_TRUE(m.root().children.empty());
  EXPECT_TRUE(m.IsRootNode(m.selected()));
}

}  // namespace
}  // namespace keypadtest
