// Format-2 display files: golden bytes of the records whose encoding matters,
// write-read round trips compared as models, containers and their ids, the
// TLP table's numbering (also on import), the device check, and files that
// are truncated or corrupt.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QBuffer>
#include <QImage>
#include <QTemporaryDir>

#include "display_fixture.h"
#include "displays/display_support.h"

using namespace displaytest;

namespace {

// Where the TLP and object sections of an image begin (after their headers), and the TLP section's length.
struct Sections {
  // All three are offsets or lengths in bytes, counted from the start of the image. Each section
  // opens with seven bytes: two of id, four of length, one of version. The stored length covers
  // the whole section, those seven included.
  qsizetype tlp = 0, tlpLength = 0, objects = 0;
};
// The second length can only be found through the first, so the sections are walked in order. With
// the 35 byte header that displayImage builds and one five byte entry, h is 35 and t is 12: the
// entries start at 42 and are 5 long, and the records start at 35 + 12 + 7 = 54. The lengths are
// taken as stored, so pass only a whole image.
Sections sections(const QByteArray& image) {
  qint64 pos = 2;
  double h = 0, t = 0;
  DisplaySupport::GetUINT32(image, h, pos);
  pos = static_cast<qint64>(h) + 2;
  DisplaySupport::GetUINT32(image, t, pos);
  return {static_cast<qsizetype>(h) + 7, static_cast<qsizetype>(t) - 7, static_cast<qsizetype>(h + t) + 7};
}
// The object section's records of an image: what follows its section header.
QByteArray objectRecords(const QByteArray& image) { return image.mid(sections(image).objects); }
// Without bound objects the section length is 7, which leaves a length of 0 and so an empty
// result.
QByteArray tlpEntries(const QByteArray& image) {
  const Sections s = sections(image);
  return image.mid(s.tlp, s.tlpLength);
}

// A display image made of the given TLP entries and object records, as a device stores it.
QByteArray displayImage(const QByteArray& entries, const QByteArray& records, int objectVersion = 3, int kivType = 6) {
  // The four zero bytes after the id hold the place of the section length, which is known only
  // once the header is complete. Section version 3, format 2, display number 1 and the name
  // follow.
  QByteArray header = QByteArray::fromHex("03e8000000000302") + QByteArray::fromHex("0001") + "Tank" + '\0';
  header += '\x01';                                   // form type 1
  header += QByteArray::fromHex("031441");            // version 3.20A
  header += static_cast<char>(kivType);
  header += QByteArray::fromHex("04030201");          // stamp
  header += '\0';                                     // update mode
  // The terminators are added as single characters because a string literal is taken only up to
  // its first NUL; zeros written inside the literal would be lost.
  header += QByteArray("R:M1") + '\0' + '\0' + QByteArray("T:1") + '\0';
  qint64 p = 2;
  // The length goes in last, over the placeholder at offset 2, since it counts the whole section
  // with its id and the length field itself. The two sections below are completed the same way.
  DisplaySupport::PutUINT32(header, static_cast<double>(header.size()), p);
  QByteArray tlp = QByteArray::fromHex("03e9") + QByteArray(4, '\0') + '\x03' + entries;
  p = 2;
  DisplaySupport::PutUINT32(tlp, static_cast<double>(tlp.size()), p);
  QByteArray obj = QByteArray::fromHex("03ea") + QByteArray(4, '\0') + static_cast<char>(objectVersion) + records;
  p = 2;
  DisplaySupport::PutUINT32(obj, static_cast<double>(obj.size()), p);
  return header + tlp + obj;
}

// Takes an int so that negative positions can be passed too: -120 is stored as the 16 bit pattern
// ff88, and the reader is expected to give -120 back.
QByteArray u16(int v) {
  QByteArray b;
  qint64 p = 0;
  DisplaySupport::PutUINT16(b, v, p);
  return b;
}
// Height comes before width here, as in the file, while addObject takes width before height. An
// object added with 3000, 2000 is therefore expected as geometry(..., 2000, 3000).
QByteArray geometry(int container, int l, int t, int h, int w) { return u16(container) + u16(l) + u16(t) + u16(h) + u16(w); }
QByteArray cstr(const QByteArray& s) { return s + '\0'; }
// Builds an unbound label at a fixed place. A binding is not part of the record: it comes from a
// TLP entry with the record's number, so a test that wants a bound label adds an entry beside it.
QByteArray labelRecord(int container, const QByteArray& text) {
  return QByteArray(1, '\x02') + geometry(container, 100, 100, 300, 1200) + u16(0) + cstr(text);
}
// One TLP entry is five bytes. The object number counts the records of the object section from 1,
// whatever their kind and whether or not they are bound. The other three values are cut to one
// byte each.
QByteArray entry(int object, int pt, int pn, int prm) { return u16(object) + char(pt) + char(pn) + char(prm); }

// Adds nothing to the base fixture; it gives the tests below a suite name of their own.
class DisplayFile : public DisplayFileTest {};

TEST_F(DisplayFile, CheckBoxMaskValuesAreWrittenAsMaskTimesThousandPlusValue) {
  struct Case {
    const char* tag;
    QByteArray maskFloat;
  };
  for (const Case& c : {Case{"8.3.255.3L1", QByteArray::fromHex("40400000")}, Case{"8.3.4.1L2", QByteArray::fromHex("457a1000")}}) {
    auto doc = newDocument();
    DisplayObjectRecord& box = addObject(*doc, QStringLiteral("CheckBox"), {}, 120, 240, 1500, 195, {{QStringLiteral("Caption"), QStringLiteral("Alarm")}});
    box.Tag = QString::fromLatin1(c.tag);
    const QByteArray records = objectRecords(image(*doc));
    // Only the last five bytes matter here, the byte 04 and the float, so the check does not
    // depend on the caption or geometry before them. Comparing as hex makes a failure readable.
    EXPECT_EQ(records.right(5).toHex(), (QByteArray(1, '\x04') + c.maskFloat).toHex()) << c.tag;
    auto back = readBack(image(*doc));
    // Index 0 is the display's form, so the first added object is at 1. The size is asserted, not
    // merely expected, because the next line indexes the list.
    ASSERT_EQ(back->mObjects.size(), 2u);
    EXPECT_EQ(back->mObjects[1].Tag, box.Tag);
  }
}

TEST_F(DisplayFile, AButtonWithoutActionIsWrittenWithAnEmptyTextAndAWarning) {
  auto doc = newDocument();
  // Caption, Visible and Expression are set to values that would show if they were written. With
  // action 0 none of them reaches the record.
  addObject(*doc, QStringLiteral("CommandButton"), {}, 100, 100, 1200, 375,
            {{QStringLiteral("Caption"), QStringLiteral("Start")}, {QStringLiteral("Action"), QStringLiteral("0")},
             {QStringLiteral("Visible"), QStringLiteral("0")}, {QStringLiteral("Expression"), QStringLiteral("TLP(\"1,2,3\")")}});
  QStringList warnings;
  const QByteArray bytes = image(*doc, 6, &warnings);
  // Type, geometry, tab order 0 and then just the terminator of an empty text.
  EXPECT_EQ(objectRecords(bytes).toHex(), (QByteArray(1, '\x0e') + geometry(0, 100, 100, 375, 1200) + u16(0) + '\0').toHex());
  ASSERT_EQ(warnings.size(), 1);
  EXPECT_TRUE(warnings[0].contains(QStringLiteral("Button(1)"))) << warnings[0].toStdString();
  auto back = readBack(bytes);
  const DisplayObjectRecord& b = back->mObjects[1];
  // The record held no fields, so the reader falls back to its defaults: Visible is 1 again
  // although the button was saved with 0, and the caption is gone.
  EXPECT_EQ(b.Values.value(QStringLiteral("Caption")), QString());
  EXPECT_EQ(b.Values.value(QStringLiteral("Action")), QStringLiteral("0"));
  EXPECT_EQ(b.Values.value(QStringLiteral("Visible")), QStringLiteral("1"));
  EXPECT_EQ(b.Values.value(QStringLiteral("Enabled")), QStringLiteral("1"));
}

// A chart's entries carry no slot: the set ones are written in slot order
// and read back into the first slots.
TEST_F(DisplayFile, ChartEntriesCloseUpOnReading) {
  auto doc = newDocument();
  // TLP2 is left empty on purpose, so that the gap between slots 1 and 3 has to close on reading.
  addObject(*doc, QStringLiteral("Chart"), {}, 100, 100, 4000, 3000,
            {{QStringLiteral("Header"), QStringLiteral("Pressures")}, {QStringLiteral("TLP1"), QStringLiteral("7,0,3")},
             {QStringLiteral("TLP3"), QStringLiteral("7,2,3")}});
  addObject(*doc, QStringLiteral("Chart"), {}, 100, 3200, 4000, 3000,
            {{QStringLiteral("Header"), QStringLiteral("Flows")}, {QStringLiteral("TLP2"), QStringLiteral("7,1,4")}});
  const QByteArray bytes = image(*doc);
  // The file numbers points from 1 as Tags do: device point 2 is entry point 3.
  EXPECT_EQ(tlpEntries(bytes).toHex(), (entry(1, 7, 1, 3) + entry(1, 7, 3, 3) + entry(2, 7, 2, 4)).toHex());
  // Chart records go straight from the geometry to the header text, with no tab order between them
  // as labels and buttons have.
  EXPECT_EQ(objectRecords(bytes).toHex(), (QByteArray(1, '\x0d') + geometry(0, 100, 100, 3000, 4000) + cstr("Pressures") +
                                           QByteArray(1, '\x0d') + geometry(0, 100, 3200, 3000, 4000) + cstr("Flows"))
                                              .toHex());
  auto back = readBack(bytes);
  ASSERT_EQ(back->mObjects.size(), 3u);
  const DisplayObjectRecord& first = back->mObjects[1];
  // TLP3 of the written chart comes back as TLP2, and TLP3 is then empty. Only the order of the
  // set slots survives a round trip, not their numbers.
  EXPECT_EQ(first.Values.value(QStringLiteral("TLP1")), QStringLiteral("7,0,3"));
  EXPECT_EQ(first.Values.value(QStringLiteral("TLP2")), QStringLiteral("7,2,3"));
  EXPECT_EQ(first.Values.value(QStringLiteral("TLP3")), QString());
  EXPECT_EQ(first.Values.value(QStringLiteral("Header")), QStringLiteral("Pressures"));
  EXPECT_EQ(back->mObjects[2].Values.value(QStringLiteral("TLP1")), QStringLiteral("7,1,4"));
  EXPECT_EQ(back->mObjects[2].Values.value(QStringLiteral("TLP2")), QString());
}

// Records as a device or another program wrote them, read field by field.
TEST_F(DisplayFile, RecordsReadAsTheFormatHasThem) {
  // The form feed separates the fields of a text. The literals are split after it because a hex
  // escape takes every hex digit that follows: written in one piece, the 0 would become part of
  // the escape.
  const QByteArray combo = QByteArray(1, '\x07') + geometry(0, 300, 200, 999, 2400) + u16(4) + cstr("A,B\x0c" "0\x0c" "1");
  // This text has no fields after the list, so Visible must come from the default. The record is
  // also unbound and stands before a bound one, which shows whether entries are matched by number.
  const QByteArray bareCombo = QByteArray(1, '\x07') + geometry(0, 300, 700, 300, 2000) + u16(0) + cstr("X,Y");
  const QByteArray chart = QByteArray(1, '\x0d') + geometry(0, 100, 100, 3000, 4000) + cstr("Head\x0c" "0");
  const QByteArray leftOf = QByteArray(1, '\x02') + geometry(0, -120, 100, 300, 1200) + u16(0) + cstr("left of the canvas");
  bool ok = false;
  // The entries name records 1 and 4. Records 2 and 3 lie between them without any; a reader that
  // handed out entries in turn would give the second one to the bare combo box.
  auto doc = readBack(displayImage(entry(1, 7, 0, 3) + entry(4, 7, 2, 9), combo + bareCombo + chart + leftOf), &ok);
  ASSERT_TRUE(ok) << shown().join('|').toStdString();
  ASSERT_EQ(doc->mObjects.size(), 5u);
  const DisplayObjectRecord& c = doc->mObjects[1];
  EXPECT_EQ(c.Tag, QStringLiteral("7.3L1")) << "point 0 counts as point 1";
  EXPECT_EQ(c.Width, 2400);
  EXPECT_EQ(c.Values.value(QStringLiteral("ItemList")), QStringLiteral("A,B"));
  EXPECT_EQ(c.Values.value(QStringLiteral("Visible")), QStringLiteral("0"));
  EXPECT_EQ(c.Values.value(QStringLiteral("TabOrder")), QStringLiteral("4"));
  EXPECT_EQ(c.Values.value(QStringLiteral("DataEntry")), QStringLiteral("1")) << "the record keeps no data entry";
  const DisplayObjectRecord& bare = doc->mObjects[2];
  EXPECT_EQ(bare.Tag, QString()) << "the next object's entry is not taken";
  EXPECT_EQ(bare.Values.value(QStringLiteral("Visible")), QStringLiteral("1"));
  EXPECT_EQ(doc->mObjects[3].Values.value(QStringLiteral("Header")), QStringLiteral("Head")) << "the header ends at character 12";
  EXPECT_EQ(doc->mObjects[4].Left, -120) << "a negative Left survives";
  EXPECT_EQ(doc->mObjects[4].Tag, QStringLiteral("7.9L2"));
}

TEST_F(DisplayFile, AFirstFormatCheckBoxWithoutMaskHasBitValueOne) {
  // The last four bytes are a float of zero, so the file gives neither mask nor value. The reader
  // is expected to turn that into mask 255 and value 1.
  const QByteArray check = QByteArray(1, '\x04') + geometry(0, 100, 100, 195, 1500) + u16(0) + '\0' + cstr("Alarm") +
                           '\x04' + QByteArray::fromHex("00000000");
  // The final argument makes this object section version 1; the other tests use 3 unless they say
  // otherwise.
  auto doc = readBack(displayImage(entry(1, 8, 1, 3), check, 1));
  ASSERT_EQ(doc->mObjects.size(), 2u);
  EXPECT_EQ(doc->mObjects[1].Tag, QStringLiteral("8.3.255.1L1"));
}

// A frame whose container is never written (a frame inside a hidden frame)
// is left out with what it holds; the save ends and keeps the rest.
TEST_F(DisplayFile, AFrameInNoWrittenContainerIsLeftOutWithItsObjects) {
  auto doc = newDocument();
  // No object has the key Nowhere|3, so this frame can never get a container id. A writer that
  // kept waiting for one would not finish.
  addObject(*doc, QStringLiteral("Frame"), QStringLiteral("Nowhere|3"), 100, 100, 2000, 3000);
  addObject(*doc, QStringLiteral("Label"), QStringLiteral("Frame|1"), 100, 100, 300, 1200,
            {{QStringLiteral("Caption"), QStringLiteral("inside")}}).Tag = QStringLiteral("7.3L1");
  addObject(*doc, QStringLiteral("Label"), {}, 100, 100, 300, 1200, {{QStringLiteral("Caption"), QStringLiteral("kept")}});
  const QByteArray bytes = image(*doc);
  // The label inside was bound, yet no entry may remain for it: entries refer to written records
  // by number, and its record does not exist.
  EXPECT_EQ(tlpEntries(bytes).toHex(), QByteArray().toHex());
  auto back = readBack(bytes);
  ASSERT_EQ(back->mObjects.size(), 2u);
  EXPECT_EQ(back->mObjects[1].Values.value(QStringLiteral("Caption")), QStringLiteral("kept"));
}

TEST_F(DisplayFile, ImagePicturesFollowTheObjectSectionVersion) {
  // Version 2: the text names the picture's path, then Visible.
  const QByteArray v2 = QByteArray(1, '\x08') + geometry(0, 100, 100, 900, 900) + cstr("/nowhere/tank.bmp\x0c" "0");
  bool ok = false;
  auto doc = readBack(displayImage({}, v2, 2), &ok);
  ASSERT_TRUE(ok) << shown().join('|').toStdString();
  EXPECT_EQ(doc->mObjects[1].Values.value(QStringLiteral("PictureFile")), QStringLiteral("/nowhere/tank.bmp"));
  EXPECT_EQ(doc->mObjects[1].Values.value(QStringLiteral("Visible")), QStringLiteral("0"));
  // A path alone gives the document no picture file of its own; the list fills only when picture
  // bytes come with the record.
  EXPECT_TRUE(doc->pictureFiles().isEmpty());

  // Version 3: the picture travels inside; the text is Visible alone. A
  // picture twice as wide as high, 3000 twips wide, is 1500 high.
  QImage picture(40, 20, QImage::Format_RGB32);
  picture.fill(Qt::red);
  QByteArray png;
  QBuffer buffer(&png);
  // The buffer writes straight into png, which then holds the exact bytes expected later in the
  // kept file and in the saved image.
  buffer.open(QIODevice::WriteOnly);
  picture.save(&buffer, "PNG");
  // The record says 900 high and 3000 wide. The reader must set the height from the picture
  // instead: 3000 * 20 / 40 = 1500.
  QByteArray v3 = QByteArray(1, '\x08') + geometry(0, 100, 100, 900, 3000) + cstr("1") + '\0';
  // Writing at the current end appends the four byte picture length; the picture bytes must follow
  // it directly.
  qint64 p = v3.size();
  DisplaySupport::PutUINT32(v3, static_cast<double>(png.size()), p);
  v3 += png;
  auto doc3 = readBack(displayImage({}, v3, 3), &ok);
  ASSERT_TRUE(ok) << shown().join('|').toStdString();
  const DisplayObjectRecord& image3 = doc3->mObjects[1];
  ASSERT_EQ(doc3->pictureFiles().size(), 1);
  const QString kept = doc3->pictureFiles().first();
  EXPECT_EQ(image3.Values.value(QStringLiteral("PictureFile")), kept);
  EXPECT_EQ(QFileInfo(kept).fileName().left(4), QStringLiteral("~img"));
  EXPECT_EQ(image3.Height, 1500);
  QFile f(kept);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(f.readAll(), png);
  // The handle is closed before the document goes away, since some platforms do not delete a file
  // that is still open.
  f.close();
  // Saved again, the display carries the same picture bytes.
  EXPECT_TRUE(objectRecords(image(*doc3)).contains(png));
  // The document owns the file it unpacked the picture into and removes it when destroyed. The
  // path was copied to kept beforehand so that it can still be checked.
  doc3.reset();
  EXPECT_FALSE(QFileInfo::exists(kept));
}

TEST_F(DisplayFile, APictureAnOutsidePathNamesIsNotEmbedded) {
  // The directory and what is in it are removed at the end of the test, so the picture needs no
  // cleaning up.
  QTemporaryDir dir;
  const QString outside = dir.filePath(QStringLiteral("secret.bmp"));
  QFile f(outside);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("private bytes");
  f.close();
  auto doc = newDocument();
  addObject(*doc, QStringLiteral("Image"), {}, 100, 100, 900, 900, {{QStringLiteral("PictureFile"), outside}});
  addObject(*doc, QStringLiteral("Image"), {}, 100, 100, 900, 900, {{QStringLiteral("PictureFile"), QStringLiteral("(None)")}});
  const QByteArray records = objectRecords(image(*doc));
  EXPECT_FALSE(records.contains("private bytes"));
  EXPECT_EQ(records.toHex(), (QByteArray(1, '\x08') + geometry(0, 100, 100, 900, 900) + cstr("1") + '\0' + QByteArray(4, '\0')).toHex());
  // The path in the property has not changed. What lets the bytes into the image is that the
  // document has now been told the picture was chosen.
  doc->pictureChosen(outside);
  EXPECT_TRUE(objectRecords(image(*doc)).contains("private bytes"));
}

TEST_F(DisplayFile, AnUnknownKindEndsTheReadingAfterTheObjectsBeforeIt) {
  // Records carry no length of their own, so after a kind it does not know the reader cannot find
  // where the next record starts. D is a valid label and still must not appear.
  const QByteArray records = labelRecord(0, "A") + labelRecord(0, "B") + labelRecord(0, "C") + QByteArray(1, '\x14') + labelRecord(0, "D");
  bool ok = true;
  auto doc = readBack(displayImage({}, records), &ok);
  EXPECT_FALSE(ok);
  // The form and labels A, B and C: what was read before the failure stays in the document.
  ASSERT_EQ(doc->mObjects.size(), 4u);
  EXPECT_EQ(doc->mObjects[3].Values.value(QStringLiteral("Caption")), QStringLiteral("C"));
}

TEST_F(DisplayFile, ATabControlGivesIdsToItselfAndItsVisibleTabs) {
  // Tab control (id 1, tabs 1 and 2 ids 2 and 3), then a frame (id 4) on
  // the second tab, then a label inside the frame.
  const QByteArray records = QByteArray(1, '\x06') + geometry(0, 100, 400, 4000, 6000) + u16(0) + cstr("Flow|Pressure") +
                             QByteArray(1, '\x01') + geometry(3, 120, 120, 2000, 3000) + u16(0) + cstr("Meter") +
                             labelRecord(4, "inside");
  bool ok = false;
  auto doc = readBack(displayImage({}, records), &ok);
  ASSERT_TRUE(ok) << shown().join('|').toStdString();
  ASSERT_EQ(doc->mObjects.size(), 4u);
  const DisplayObjectRecord& tab = doc->mObjects[1];
  EXPECT_EQ(tab.Values.value(QStringLiteral("NumTabs")), QStringLiteral("2"));
  EXPECT_EQ(tab.Values.value(QStringLiteral("Caption2")), QStringLiteral("Pressure"));
  // The text names two captions, so the third keeps its default and its tab stays hidden.
  EXPECT_EQ(tab.Values.value(QStringLiteral("Caption3")), QStringLiteral("Tab 3"));
  EXPECT_TRUE(doc->mTabs.visible[1]);
  EXPECT_FALSE(doc->mTabs.visible[2]);
  EXPECT_EQ(doc->mObjects[2].ContainerKey, QStringLiteral("frTab|1"));
  EXPECT_EQ(doc->mObjects[3].ContainerKey, QStringLiteral("Frame|1"));
}

TEST_F(DisplayFile, ARecordNamingAContainerNotYetGivenEndsTheReading) {
  // No container record comes before the second label, so id 1 does not exist yet. Reading stops
  // there, and the valid third label is not read either.
  const QByteArray records = labelRecord(0, "first") + labelRecord(1, "nowhere") + labelRecord(0, "after");
  bool ok = true;
  auto doc = readBack(displayImage({}, records), &ok);
  EXPECT_FALSE(ok);
  EXPECT_EQ(doc->mObjects.size(), 2u);
  // The failure must be reported once; a second message from a calling level would break this.
  ASSERT_EQ(shown().size(), 1);
  EXPECT_TRUE(shown()[0].startsWith(QStringLiteral("frmDisplay960:addCaptionObject Error "))) << shown()[0].toStdString();
}

TEST_F(DisplayFile, ASecondTabControlEndsTheReadingBeforeItCanShiftTheNumbers) {
  const QByteArray tab = QByteArray(1, '\x06') + geometry(0, 100, 400, 4000, 6000) + u16(0) + cstr("One");
  // The label is the third record and has an entry of its own, yet it must not be read: the
  // document ends up with its form and the first tab control only.
  const QByteArray records = tab + tab + labelRecord(0, "bound");
  bool ok = true;
  auto doc = readBack(displayImage(entry(3, 7, 1, 3), records), &ok);
  EXPECT_FALSE(ok);
  EXPECT_EQ(doc->mObjects.size(), 2u);
  EXPECT_EQ(shown().size(), 1);
}

TEST_F(DisplayFile, ATextBoxInAFrameOnTheSecondTabIsWrittenWithTheIdsTheReaderGives) {
  auto doc = newDocument();
  addObject(*doc, QStringLiteral("TabControl"), {}, 100, 400, 6000, 4000);
  // Only visible tabs get ids. With two shown, the tab control is 1, its tabs 2 and 3, and the
  // frame placed on the second tab is 4, the container the text box record must name.
  doc->mTabs.visible[0] = doc->mTabs.visible[1] = true;
  doc->mTabs.captions[0] = QStringLiteral("Flow");
  doc->mTabs.captions[1] = QStringLiteral("Pressure");
  addObject(*doc, QStringLiteral("Frame"), QStringLiteral("frTab|1"), 120, 120, 3000, 2000, {{QStringLiteral("Caption"), QStringLiteral("Meter")}});
  DisplayObjectRecord& text = addObject(*doc, QStringLiteral("TextBox"), QStringLiteral("Frame|1"), 200, 300, 1200, 285,
                                        {{QStringLiteral("Text"), QStringLiteral("0.0")}});
  text.Tag = QStringLiteral("7.3L2");
  text.DataEntry = true;
  const QByteArray bytes = image(*doc);
  const QByteArray expected = QByteArray(1, '\x06') + geometry(0, 100, 400, 4000, 6000) + u16(0) + cstr("Flow|Pressure\x0c" "1\x0c" "1") +
                              QByteArray(1, '\x01') + geometry(3, 120, 120, 2000, 3000) + u16(0) + cstr("Meter\x0c" "1\x0c" "1") +
                              QByteArray(1, '\x03') + geometry(4, 200, 300, 285, 1200) + u16(0) + '\0' + cstr("0.0\x0c" "1\x0c" "1");
  EXPECT_EQ(objectRecords(bytes).toHex(), expected.toHex());
  // The text box is the third record, counting the unbound tab control and frame, so its entry
  // carries 3. The 2 after L in the tag becomes the point number.
  EXPECT_EQ(tlpEntries(bytes).toHex(), entry(3, 7, 2, 3).toHex());
  auto back = readBack(bytes);
  EXPECT_EQ(back->mObjects[3].ContainerKey, QStringLiteral("Frame|1"));
  EXPECT_EQ(back->mObjects[3].Tag, QStringLiteral("7.3L2"));
}

TEST_F(DisplayFile, AnUnboundLabelBetweenTwoBoundOnesTakesNoEntry) {
  auto doc = newDocument();
  addObject(*doc, QStringLiteral("Label"), {}, 100, 100, 1200, 300).Tag = QStringLiteral("7.3L1");
  addObject(*doc, QStringLiteral("Label"), {}, 100, 500, 1200, 300);
  addObject(*doc, QStringLiteral("Label"), {}, 100, 900, 1200, 300).Tag = QStringLiteral("7.4L1");
  // Counts bindings, not objects: three labels, two of them bound.
  EXPECT_EQ(CountDisplayTLPs(*doc), 2);
  const QByteArray bytes = image(*doc);
  // The second entry says 3 and not 2. The unbound label uses up a number without having an entry,
  // which is how the reader knows to leave it without a tag.
  EXPECT_EQ(tlpEntries(bytes).toHex(), (entry(1, 7, 1, 3) + entry(3, 7, 1, 4)).toHex());
  auto back = readBack(bytes);
  EXPECT_EQ(back->mObjects[2].Tag, QString());
  EXPECT_EQ(back->mObjects[3].Tag, QStringLiteral("7.4L1"));
}

TEST_F(DisplayFile, ExportingASelectedTextBoxWithoutItsFrameLandsItOnTheCanvas) {
  auto doc = newDocument();
  addObject(*doc, QStringLiteral("Frame"), {}, 120, 120, 3000, 2000);
  addObject(*doc, QStringLiteral("TextBox"), QStringLiteral("Frame|1"), 200, 300, 1200, 285);
  // Selection works by object key. The frame is not selected, so the text box is exported without
  // the container it names.
  doc->mSelectedControls.insert(QStringLiteral("TextBox|1"));
  doc->mExportSelectedOnly = true;
  const QByteArray records = objectRecords(image(*doc));
  // The text box must be the first record, with no frame before it, and its container id must be
  // 0, the canvas. Its old container would have no id in this file.
  ASSERT_EQ(records.at(0), '\x03');
  EXPECT_EQ(records.mid(1, 2), u16(0));
}

TEST_F(DisplayFile, EveryKindComesBackAsItWasWritten) {
  auto doc = newDocument();
  // The letter outside ASCII checks that the name's text encoding works in both directions.
  doc->mDisplayName = QStringLiteral("Station Überblick");
  doc->mDisplayNumber = 4;
  doc->mObjects[0].PropertyIds.clear();
  // The lookup answers three property codes and returns nothing for the others. MenuLocation is
  // checked again after the round trip.
  doc->fillProperties(doc->mObjects[0], [](const QString& code) -> std::optional<QString> {
    if (code == QLatin1String("MenuLocation")) return QStringLiteral("R:mnuMeter");
    if (code == QLatin1String("TreeLocation")) return QStringLiteral("N:Meter");
    if (code == QLatin1String("UpdateMode")) return QStringLiteral("1");
    return std::nullopt;
  });
  // Containers are added before what they hold and the writer keeps this order, so objects can be
  // compared index by index further down.
  addObject(*doc, QStringLiteral("TabControl"), {}, 100, 400, 6000, 4000);
  doc->mTabs.visible[0] = doc->mTabs.visible[1] = true;
  addObject(*doc, QStringLiteral("Frame"), QStringLiteral("frTab|0"), 120, 120, 3000, 2000, {{QStringLiteral("Caption"), QStringLiteral("Run")}});
  // Each reference that addObject returns is used up before the next object is added, so nothing
  // here relies on the records staying where they are in memory.
  DisplayObjectRecord& label = addObject(*doc, QStringLiteral("Label"), QStringLiteral("Frame|1"), 100, 100, 1200, 300,
                                         {{QStringLiteral("Caption"), QStringLiteral("Flow rate")}, {QStringLiteral("Alignment"), QStringLiteral("2")}});
  label.Alignment = 2;
  label.Tag = QStringLiteral("7.3L1");
  DisplayObjectRecord& text = addObject(*doc, QStringLiteral("TextBox"), {}, 100, 100, 1200, 285, {{QStringLiteral("Text"), QStringLiteral("12")}});
  text.Tag = QStringLiteral("7.4L2");
  text.DataEntry = true;
  addObject(*doc, QStringLiteral("OptionButton"), {}, 100, 500, 1200, 195, {{QStringLiteral("Caption"), QStringLiteral("On")}}).Tag = QStringLiteral("8.3.2.1L1");
  addObject(*doc, QStringLiteral("imComboBox"), {}, 100, 900, 1200, 315, {{QStringLiteral("ItemList"), QStringLiteral("0;Off|1;On")}}).Tag = QStringLiteral("8.5L1");
  addObject(*doc, QStringLiteral("Rectangle"), {}, 100, 100, 500, 500, {{QStringLiteral("Color"), QStringLiteral("255")}});
  addObject(*doc, QStringLiteral("Oval"), QStringLiteral("frTab|1"), 100, 100, 500, 500);
  DisplayObjectRecord& line = addObject(*doc, QStringLiteral("Line"), {}, 0, 0, 0, 0, {{QStringLiteral("Width"), QStringLiteral("3")}});
  // A line is described by its two end points and not by a box, which is why it was added with
  // zero geometry. The negative X1 checks that the sign survives here too.
  line.X1 = -30, line.Y1 = 100, line.X2 = 900, line.Y2 = 100, line.BorderWidth = 3;
  addObject(*doc, QStringLiteral("Chart"), {}, 100, 100, 4000, 3000, {{QStringLiteral("TLP1"), QStringLiteral("7,1,3")}});
  DisplayObjectRecord& button = addObject(*doc, QStringLiteral("CommandButton"), {}, 100, 100, 1200, 375,
                                          {{QStringLiteral("Caption"), QStringLiteral("&Reset")}, {QStringLiteral("Action"), QStringLiteral("3")}});
  button.Tag = QStringLiteral("7.9L1");

  const QByteArray first = image(*doc);
  bool ok = false;
  auto back = readBack(first, &ok);
  ASSERT_TRUE(ok) << shown().join('|').toStdString();
  EXPECT_EQ(back->mDisplayName, doc->mDisplayName);
  EXPECT_EQ(back->mDisplayNumber, 4);
  EXPECT_EQ(back->mObjects[0].Values.value(QStringLiteral("MenuLocation")), QStringLiteral("R:mnuMeter"));
  ASSERT_EQ(back->mObjects.size(), doc->mObjects.size());
  // Starts at 1 because the form at index 0 has no geometry or container to compare; its values
  // were checked above.
  for (size_t k = 1; k < doc->mObjects.size(); ++k) {
    const DisplayObjectRecord& a = doc->mObjects[k];
    const DisplayObjectRecord& b = back->mObjects[k];
    EXPECT_EQ(b.key(), a.key()) << k;
    EXPECT_EQ(b.ContainerKey, a.ContainerKey) << k;
    EXPECT_EQ(b.Tag, a.Tag) << k;
    // The end points are compared with plain numbers, as the box used for the other kinds is all
    // zero for a line.
    if (a.ControlName == QLatin1String("Line")) {
      EXPECT_EQ(QList<int>({b.X1, b.Y1, b.X2, b.Y2, b.BorderWidth}), QList<int>({-30, 100, 900, 100, 3}));
    } else {
      EXPECT_EQ(QList<int>({b.Left, b.Top, b.Width, b.Height}), QList<int>({a.Left, a.Top, a.Width, a.Height})) << k;
    }
    // Only codes the written object holds are compared, because reading also fills in defaults.
    // Color is passed over here; the rectangle's colour is checked through its Colour field after
    // the loop.
    for (const QString& code : {QStringLiteral("Caption"), QStringLiteral("Text"), QStringLiteral("ItemList"), QStringLiteral("Action"),
                                QStringLiteral("Color"), QStringLiteral("TLP1"), QStringLiteral("Visible"), QStringLiteral("Enabled")})
      if (a.Values.contains(code) && code != QLatin1String("Color")) {
        EXPECT_EQ(b.Values.value(code), a.Values.value(code)) << k << code.toStdString();
      }
  }
  // Index 7 is the rectangle, the seventh object added.
  EXPECT_EQ(back->mObjects[7].Colour, 255);
  // The image read back is written to the same bytes (apart from the time stamp).
  EXPECT_EQ(image(*back).toHex(), first.toHex());
}

TEST_F(DisplayFile, ImportedObjectsAreNumberedAfterThoseOfTheDisplayAndKeepTheirTlps) {
  const QByteArray records = labelRecord(0, "one") + labelRecord(0, "two");
  QTemporaryDir dir;
  QFile f(dir.filePath(QStringLiteral("part.dsp")));
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  // In the file the entries name objects 1 and 2. Behind the five labels added below they become 6
  // and 7, so the tags end up right only if the entry numbers are shifted by 5 as well.
  f.write(displayImage(entry(1, 7, 1, 3) + entry(2, 7, 1, 4), records));
  f.close();
  auto doc = newDocument();
  doc->mDisplayName = QStringLiteral("Mine");
  for (int i = 0; i < 5; ++i) addObject(*doc, QStringLiteral("Label"), {}, 100, 100 + 400 * i, 1200, 300);
  ASSERT_TRUE(ImportDisplayObjects(*doc, f.fileName(), facts())) << shown().join('|').toStdString();
  // The form, five labels of its own and two imported ones. The file's form adds no object.
  ASSERT_EQ(doc->mObjects.size(), 8u);
  EXPECT_EQ(doc->mObjects[6].ObjectNumber, 6);
  EXPECT_EQ(doc->mObjects[6].Tag, QStringLiteral("7.3L1"));
  EXPECT_EQ(doc->mObjects[7].Tag, QStringLiteral("7.4L1"));
  // The file's own name is Tank; an import takes the objects but leaves the display's name alone.
  EXPECT_EQ(doc->mDisplayName, QStringLiteral("Mine"));
  EXPECT_FALSE(doc->mImporting);
}

TEST_F(DisplayFile, ADisplayOfAnotherDeviceTypeIsReadAfterAWarning) {
  struct Case {
    int fileType, viewType;
    bool warned;
  };
  // Different numbers alone do not bring the warning: 6 in 15 and 15 in 11 are accepted silently,
  // while 6 in 3 is not. Reading must succeed in every case.
  for (const Case& c : {Case{6, 15, false}, Case{6, 3, true}, Case{3, 3, false}, Case{15, 11, false}}) {
    // Messages pile up in the fixture, so each case starts with an empty list; otherwise the
    // warning of the second would count against the third.
    messages->messages.clear();
    bool ok = false;
    auto doc = readBack(displayImage({}, labelRecord(0, "x"), 3, c.fileType), &ok, static_cast<qint16>(c.viewType));
    EXPECT_TRUE(ok);
    EXPECT_EQ(doc->mObjects.size(), 2u);
    EXPECT_EQ(!messages->messages.empty(), c.warned) << c.fileType << " into " << c.viewType;
    if (c.warned) {
      EXPECT_TRUE(shown()[0].startsWith(QStringLiteral("The selected Display doesn't appear to be intended for this device.")));
    }
  }
}

TEST_F(DisplayFile, TruncatedImagesFailWithAMessageAtEveryLength) {
  auto doc = newDocument();
  // The label is bound so that the TLP section has an entry, and some of the cuts then fall inside
  // it.
  addObject(*doc, QStringLiteral("Label"), {}, 100, 100, 1200, 300, {{QStringLiteral("Caption"), QStringLiteral("Flow")}}).Tag = QStringLiteral("7.3L1");
  addObject(*doc, QStringLiteral("Image"), {}, 100, 100, 900, 900);
  const QByteArray whole = image(*doc);
  // Stops one short of the whole image, which is valid. A cut between the label and the image
  // leaves only complete records and must fail as well: the stored length of the object section
  // shows that more belongs to it.
  for (qsizetype n = 0; n < whole.size(); ++n) {
    messages->messages.clear();
    bool ok = true;
    readBack(whole.left(n), &ok);
    EXPECT_FALSE(ok) << n;
    EXPECT_FALSE(messages->messages.empty()) << n;
  }
}

TEST_F(DisplayFile, CorruptLengthsAndTextsAreRefused) {
  const QByteArray good = displayImage({}, labelRecord(0, "x"));
  struct Case {
    const char* name;
    QByteArray bytes;
  };
  // A copy, so the change leaves good untouched; wrongId is made from it further down.
  QByteArray hugeHeader = good;
  // The header length becomes greater than the image's whole 64 bytes.
  hugeHeader[2] = '\x7f';
  // The picture claims 7fffffff bytes although the image ends right after the length. The claim
  // has to be compared with what is left before any memory is taken for it.
  QByteArray hugePicture = displayImage({}, QByteArray(1, '\x08') + geometry(0, 1, 1, 1, 1) + cstr("1") + '\0' + QByteArray::fromHex("7fffffff"));
  QByteArray unterminated = displayImage({}, QByteArray(1, '\x02') + geometry(0, 1, 1, 1, 1) + u16(0) + "no end");
  QByteArray wrongId = good;
  // Finds the object section by its id, 03ea, and changes the first byte of it, so the two
  // sections before it are still read correctly.
  wrongId[good.indexOf(QByteArray::fromHex("03ea"))] = '\x05';
  for (const Case& c : {Case{"header_length", hugeHeader}, Case{"picture_length", hugePicture}, Case{"unterminated_text", unterminated},
                        Case{"section_id", wrongId}}) {
    messages->messages.clear();
    bool ok = true;
    auto doc = readBack(c.bytes, &ok);
    EXPECT_FALSE(ok) << c.name;
    EXPECT_EQ(messages->messages.size(), 1u) << c.name;
    // Just the form remains; none of the four may leave a partly read object behind.
    EXPECT_EQ(doc->mObjects.size(), 1u) << c.name;
  }
}

TEST_F(DisplayFile, TextsThatWouldSplitTheirFieldAreRefusedAndTheOldFileStays) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("kept.dsp"));
  auto doc = newDocument();
  addObject(*doc, QStringLiteral("Label"), {}, 100, 100, 1200, 300, {{QStringLiteral("Caption"), QStringLiteral("Flow")}});
  // The first save must succeed, because its bytes are what the failed saves have to leave in
  // place.
  ASSERT_TRUE(SaveDisplayToFile(*doc, path, facts()));
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QByteArray saved = f.readAll();
  f.close();
  // A form feed would start a new field and a NUL would end the text early. Either way the reader
  // would find other fields than the ones written, so the save has to fail.
  for (const QString& bad : {QStringLiteral("a\x0c" "b"), QString(QStringLiteral("a")) + QChar(0) + QStringLiteral("b")}) {
    messages->messages.clear();
    doc->mObjects[1].Values.set(QStringLiteral("Visible"), bad);
    EXPECT_FALSE(SaveDisplayToFile(*doc, path, facts()));
    ASSERT_EQ(messages->messages.size(), 1u);
    EXPECT_TRUE(shown()[0].startsWith(QStringLiteral("frmDisplay960:WriteDisplay2ToFile Error 5"))) << shown()[0].toStdString();
  }
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(f.readAll(), saved);
  // A bar in a tab caption would split the captions.
  auto tabs = newDocument();
  addObject(*tabs, QStringLiteral("TabControl"), {}, 100, 400, 6000, 4000);
  tabs->mTabs.visible[0] = true;
  // Written as it is, this caption would read back as two tabs, In and Out, and every container id
  // after them would move up by one.
  tabs->mTabs.captions[0] = QStringLiteral("In|Out");
  EXPECT_FALSE(SaveDisplayToFile(*tabs, path, facts()));
  // The listing also shows that a failed save leaves no temporary file beside the target.
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList({QStringLiteral("kept.dsp")}));
}

TEST_F(DisplayFile, ASaveThatCannotReplaceItsTargetFails) {
  QTemporaryDir dir;
  const QString target = dir.filePath(QStringLiteral("folder.dsp"));
  // A directory in the target's place cannot be replaced by a file, whatever the user's
  // permissions, so the failure is reliable.
  ASSERT_TRUE(QDir().mkdir(target));
  auto doc = newDocument();
  addObject(*doc, QStringLiteral("Label"), {}, 100, 100, 1200, 300);
  EXPECT_FALSE(SaveDisplayToFile(*doc, target, facts()));
  ASSERT_EQ(shown().size(), 1);
  EXPECT_EQ(shown()[0], QStringLiteral("The file is either read-only, or is not accessable.\r\nThe file was not saved."));
  // The filter lists files only, so the directory itself does not appear, and an empty list means
  // that nothing was left behind.
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList());
}

TEST_F(DisplayFile, TheHeaderCarriesTheProgramVersionTheDeviceTypeAndTheStampLowByteFirst) {
  auto doc = newDocument();
  // A name of one letter keeps the fields after it at fixed offsets, so the comparison below can
  // cover them in one stretch.
  doc->mDisplayName = QStringLiteral("D");
  const QByteArray bytes = image(*doc, 6);
  // id, length, version, format, number, "D\0", form type 1, 3.20A, device 6, stamp.
  EXPECT_EQ(bytes.mid(6, 15).toHex(), QByteArray("0302000044000103144106" "04030201"));
}

TEST_F(DisplayFile, AFileOfTheOlderTextFormatOrOfNoFormatIsNotTakenForADisplay) {
  QTemporaryDir dir;
  QFile f(dir.filePath(QStringLiteral("text.dsp")));
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  // The file begins with blanks where a display has its section id 03e8, so it must be refused at
  // the start, with this one message and no other.
  f.write(QByteArray(256, ' ') + "BEGIN");
  f.close();
  auto doc = newDocument();
  EXPECT_FALSE(ReadDisplayFromFile(*doc, f.fileName(), facts()));
  EXPECT_EQ(shown(), QStringList({QStringLiteral("The File is either corrupt, of the incorrect format, or the file is of a newer version.")}));
}

}  // namespace
