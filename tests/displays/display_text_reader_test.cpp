// The older text display files: their lines read into display objects with
// object keys and property lists, frames holding objects, the lines skipped,
// an error that stops the reading, a second file after a clear, an import
// after the objects held, and a file opened in the display window.
#include <QApplication>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QTemporaryDir>

#include "common/page_sheet.h"
#include "display_fixture.h"
#include "display_window_fixture.h"
#include "displays/user_display_canvas.h"

namespace {

class TextDisplayFile : public displaytest::DisplayFileTest {
 protected:
  QString write(const QString& name, const QByteArray& text) {
    const QString p = folder_.filePath(name);
    QFile f(p);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text);
    return p;
  }
  QTemporaryDir folder_;
};

TEST_F(TextDisplayFile, LinesBecomeObjects) {
  const struct {
    const char* what;
    const char* text;
    const char* key;  // the object looked at
    const char* container;
    const char* caption;  // Caption or Text
    int left, top, mask, match;
    bool dataEntry;
    int objects;  // objects read, the display not counted
  } cases[] = {
      {"a caption with a Tag", "BEGIN Label\r\nLeft 120\r\nTop 240\r\nCaption Flow Rate\r\nTag 91.41L1\r\nEND\r\n",
       "Label|1", "pbCanvas|0", "Flow Rate", 120, 240, 0, 0, false, 1},
      {"a check box without a Tag", "BEGIN CheckBox\nCaption On\nTabStop 1\nEND\n", "CheckBox|1", "pbCanvas|0", "On", 0, 0,
       255, 0, true, 1},
      {"a check box on a parameter without a mask shows bit 0", "BEGIN CheckBox\nTag 113.4L1\nEND\n", "CheckBox|1",
       "pbCanvas|0", "", 0, 0, 1, 1, false, 1},
      {"blanks around and inside a caption", "   BEGIN Label\n   Caption    Gas   Flow  \nEND", "Label|1", "pbCanvas|0",
       "Gas   Flow", 0, 0, 255, 0, false, 1},
      {"a lower-case keyword and blank lines are skipped", "BEGIN Label\n\ncaption Lower\nCaption Upper\nEND\n", "Label|1",
       "pbCanvas|0", "Upper", 0, 0, 255, 0, false, 1},
      {"Frame(3) holds the object after it", "BEGIN Frame\nIndex 3\nCaption Box\nEND\nBEGIN TextBox\nContainer Frame(3)\n"
       "Text 12\nLeft 60\nTabStop 0\nEND\n", "TextBox|1", "Frame|1", "12", 60, 0, 255, 0, false, 2},
      {"a Text line on a caption is not its caption", "BEGIN Label\nText Not\nEND\n", "Label|1", "pbCanvas|0", "", 0, 0,
       255, 0, false, 1},
      {"a kind the format does not know is left out", "BEGIN Shape\nEND2\nBEGIN OptionButton\nCaption B\nEND\n",
       "OptionButton|1", "pbCanvas|0", "B", 0, 0, 255, 0, false, 1},
  };
  for (const auto& c : cases) {
    auto doc = newDocument();
    ASSERT_TRUE(ReadDisplayFromFile(*doc, write(QStringLiteral("old.dsp"), c.text), facts())) << c.what;
    EXPECT_TRUE(shown().isEmpty()) << c.what << shown().join('|').toStdString();
    EXPECT_EQ(doc->mObjectCount, c.objects + 1) << c.what;
    const DisplayObjectRecord* o = doc->objectOfKey(QString::fromLatin1(c.key));
    ASSERT_NE(o, nullptr) << c.what;
    EXPECT_EQ(o->ContainerKey, QString::fromLatin1(c.container)) << c.what;
    EXPECT_EQ(o->ObjectText, QString::fromLatin1(c.caption)) << c.what;
    EXPECT_EQ(o->Left, c.left) << c.what;
    EXPECT_EQ(o->Top, c.top) << c.what;
    EXPECT_EQ(o->MaskValue, c.mask) << c.what;
    EXPECT_EQ(o->MatchValue, c.match) << c.what;
    EXPECT_EQ(o->DataEntry, c.dataEntry) << c.what;
    // The kind's property list, filled from the lines.
    EXPECT_EQ(o->Values.size(), doc->GetObjectPropertyDefs(o->typeId()).size()) << c.what;
    EXPECT_EQ(o->Values.value(QStringLiteral("Left")), QString::number(c.left)) << c.what;
    EXPECT_EQ(doc->mObjectIds.value(o->key()), o->ObjectNumber) << c.what;
  }
}

// A line the reader cannot take ends the reading with a message naming the
// line, its text and the object (never a bare error number); the objects
// before it stay, the one half read does not.
TEST_F(TextDisplayFile, AnErrorStopsTheReadingAndKeepsWhatWasRead) {
  const struct {
    const char* what;
    const char* text;
    int objects;
    const char* told;  // the message's start, then what it must say too
    const char* says;
  } cases[] = {
      {"a container no frame introduced", "BEGIN Label\nEND\nBEGIN Label\nContainer Frame(4)\nEND\nBEGIN Label\nEND\n", 1,
       "Line 4 of the display file (\"Container Frame(4)\") cannot be read.", "The container Frame(4) is no frame read before."},
      {"two frames of one number", "BEGIN Frame\nIndex 1\nEND\nBEGIN Frame\nIndex 1\nEND\n", 1,
       "Line 5 of the display file (\"Index 1\") cannot be read.", "Two frames have the number 1."},
      {"a position after an unknown kind", "BEGIN Label\nEND\nBEGIN Picture\nLeft 30\nEND\n", 1,
       "Line 4 of the display file (\"Left 30\") cannot be read.", "stands outside an object"},
      {"a position after END", "BEGIN Label\r\nEND\r\nLeft 40000\r\n", 1,
       "Line 3 of the display file (\"Left 40000\") cannot be read.", "stands outside an object"},
      {"a frame's Index past any number", "BEGIN Label\nEND\nBEGIN Frame\nIndex 1e400\nEND\n", 1,
       "Line 4 of the display file (\"Index 1e400\") cannot be read.", "The object Frame(1) has Index 1e400"},
      {"a Tag past any number", "BEGIN Label\nTag 1e400\nEND\n", 0,
       "Line 2 of the display file (\"Tag 1e400\") cannot be read.", "The object Label(1) has Tag 1e400"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    messages->clear();
    auto doc = newDocument();
    EXPECT_FALSE(ReadDisplayFromFile(*doc, write(QStringLiteral("bad.dsp"), c.text), facts()));
    ASSERT_EQ(shown().size(), 1);
    const QString told = shown()[0];
    EXPECT_TRUE(told.startsWith(QString::fromLatin1(c.told))) << told.toStdString();
    EXPECT_TRUE(told.contains(QString::fromLatin1(c.says))) << told.toStdString();
    EXPECT_TRUE(told.contains(QStringLiteral("read up to that line"))) << told.toStdString();
    EXPECT_FALSE(told.contains(QStringLiteral("Error"))) << told.toStdString();
    EXPECT_EQ(doc->mObjectCount, c.objects + 1);
    EXPECT_EQ(doc->mObjects.size(), static_cast<size_t>(c.objects + 1));
  }
}

// Positions and sizes as far as a display file's records keep them: those
// inside read from the text file, saved to a display file and read back
// unchanged; one beyond is refused by its object and its value, never
// wrapped, when the text file is read and when a display holding it is saved.
TEST_F(TextDisplayFile, PositionsAndSizesKeepTheirRangeThroughTextAndSavedFiles) {
  const struct {
    const char* what;
    const char* lines;  // the geometry lines of a text box, the first object
    int left, top, height, width;  // as read and read back
    const char* refusal;  // the message's start, for one beyond the range
  } cases[] = {
      {"the edges of the range", "Left -32768\nTop 32767\nHeight 65535\nWidth 0\n", -32768, 32767, 65535, 0, nullptr},
      {"the other edges", "Left 32767\nTop -32768\nHeight 0\nWidth 65535\n", 32767, -32768, 0, 65535, nullptr},
      {"ordinary values", "Left 120\nTop 240\nHeight 285\nWidth 2400\n", 120, 240, 285, 2400, nullptr},
      {"a Left past the range", "Left 40000\n", 0, 0, 0, 0, "The object TextBox(1) has Left 40000, outside the -32768 to 32767"},
      {"a Top past the range", "Top 70000\n", 0, 0, 0, 0, "The object TextBox(1) has Top 70000, outside the -32768 to 32767"},
      {"a Left below the range", "Left -40000\n", 0, 0, 0, 0, "The object TextBox(1) has Left -40000, outside the -32768 to 32767"},
      {"a negative Width", "Width -1\n", 0, 0, 0, 0, "The object TextBox(1) has Width -1, outside the 0 to 65535"},
      {"a Height past the range", "Height 65536\n", 0, 0, 0, 0, "The object TextBox(1) has Height 65536, outside the 0 to 65535"},
      {"a number too big for any", "Left 99999999999\n", 0, 0, 0, 0, "The object TextBox(1) has Left 99999999999, outside"},
      {"a number past a double's range", "Left 1e400\n", 0, 0, 0, 0, "The object TextBox(1) has Left 1e400, outside"},
      {"a hexadecimal Left read whole, not as 16 bits, named as written", "Left &H9C40\n", 0, 0, 0, 0,
       "The object TextBox(1) has Left &H9C40, outside the -32768 to 32767"},
      {"an octal Top read whole", "Top &O177777\n", 0, 0, 0, 0, "The object TextBox(1) has Top &O177777, outside"},
      {"a hexadecimal value inside the range", "Left &H7FFF\nTop &H10\n", 32767, 16, 285, 2400, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    messages->clear();
    const QByteArray text = QByteArray("BEGIN Label\nCaption Before\nEND\nBEGIN TextBox\nText 1\nHeight 285\nWidth 2400\n") +
                            c.lines + "END\nBEGIN Label\nCaption After\nEND\n";
    auto doc = newDocument();
    const bool read = ReadDisplayFromFile(*doc, write(QStringLiteral("range.dsp"), text), facts());
    if (c.refusal) {
      EXPECT_FALSE(read);
      ASSERT_EQ(shown().size(), 1) << shown().join('|').toStdString();
      EXPECT_TRUE(shown()[0].startsWith(QString::fromLatin1(c.refusal))) << shown()[0].toStdString();
      EXPECT_TRUE(shown()[0].contains(QStringLiteral("read up to that object"))) << shown()[0].toStdString();
      // What was read before stays; the refused object is not left half read.
      ASSERT_NE(doc->objectOfKey(QStringLiteral("Label|1")), nullptr);
      EXPECT_EQ(doc->objectOfKey(QStringLiteral("TextBox|1")), nullptr);
      EXPECT_EQ(doc->objectOfKey(QStringLiteral("Label|2")), nullptr) << "the reading stops at the value";
      EXPECT_EQ(doc->mObjectCount, 2);
      EXPECT_EQ(doc->mObjects.size(), 2u);
      EXPECT_EQ(doc->loadNextControl(QStringLiteral("TextBox")), 1) << "the refused object's index is free again";
      continue;
    }
    ASSERT_TRUE(read) << shown().join('|').toStdString();
    const QString saved = folder_.filePath(QStringLiteral("range-saved.dsp"));
    ASSERT_TRUE(SaveDisplayToFile(*doc, saved, facts())) << shown().join('|').toStdString();
    auto back = newDocument();
    ASSERT_TRUE(ReadDisplayFromFile(*back, saved, facts())) << shown().join('|').toStdString();
    for (const UserDisplayDocument* d : {doc.get(), back.get()}) {
      const DisplayObjectRecord* o = d->objectOfKey(QStringLiteral("TextBox|1"));
      ASSERT_NE(o, nullptr);
      EXPECT_EQ(o->Left, c.left);
      EXPECT_EQ(o->Top, c.top);
      EXPECT_EQ(o->Height, c.height);
      EXPECT_EQ(o->Width, c.width);
    }
    EXPECT_TRUE(shown().isEmpty()) << shown().join('|').toStdString();
  }
}

// A display whose object lies beyond what a record keeps (as a drag or a
// typed value can put it) is not saved: the message names the object and
// the value, and the file saved before stays as it was.
TEST_F(TextDisplayFile, ASaveRefusesAPositionBeyondTheRecordsRange) {
  const struct {
    const char* what;
    void (*set)(DisplayObjectRecord&);
    const char* refusal;
  } cases[] = {
      {"Left", [](DisplayObjectRecord& o) { o.Left = 40000; }, "The object Label(1) has Left 40000, outside the -32768 to 32767"},
      {"Top", [](DisplayObjectRecord& o) { o.Top = -32769; }, "The object Label(1) has Top -32769, outside the -32768 to 32767"},
      {"Width", [](DisplayObjectRecord& o) { o.Width = 70000; }, "The object Label(1) has Width 70000, outside the 0 to 65535"},
  };
  const QString file = write(QStringLiteral("kept.dsp"), "BEGIN Label\nCaption Before\nEND\n");
  auto before = newDocument();
  ASSERT_TRUE(ReadDisplayFromFile(*before, file, facts()));
  ASSERT_TRUE(SaveDisplayToFile(*before, file, facts()));
  QFile f(file);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QByteArray kept = f.readAll();
  f.close();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    messages->clear();
    auto doc = newDocument();
    ASSERT_TRUE(ReadDisplayFromFile(*doc, file, facts()));
    c.set(*doc->objectOfKey(QStringLiteral("Label|1")));
    EXPECT_FALSE(SaveDisplayToFile(*doc, file, facts()));
    ASSERT_EQ(shown().size(), 1) << shown().join('|').toStdString();
    EXPECT_TRUE(shown()[0].startsWith(QString::fromLatin1(c.refusal))) << shown()[0].toStdString();
    EXPECT_TRUE(shown()[0].contains(QStringLiteral("was not saved"))) << shown()[0].toStdString();
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), kept);
    f.close();
  }
}

TEST_F(TextDisplayFile, ASecondFileAfterAClearStartsAtOneAndAnImportAddsAfter) {
  const QString file = write(QStringLiteral("two.dsp"), "BEGIN Label\nCaption A\nEND\nBEGIN Label\nCaption B\nEND\n");
  auto doc = newDocument();
  ASSERT_TRUE(ReadDisplayFromFile(*doc, file, facts()));
  doc->clear();
  ASSERT_TRUE(ReadDisplayFromFile(*doc, file, facts()));
  ASSERT_NE(doc->objectOfKey(QStringLiteral("Label|2")), nullptr);
  EXPECT_EQ(doc->objectOfKey(QStringLiteral("Label|1"))->ObjectNumber, 1);
  EXPECT_EQ(doc->objectOfKey(QStringLiteral("Label|3")), nullptr);
  ASSERT_TRUE(ImportDisplayObjects(*doc, file, facts()));
  EXPECT_EQ(doc->mObjectCount, 5);
  EXPECT_EQ(doc->objectOfKey(QStringLiteral("Label|1"))->ObjectText, QStringLiteral("A"));
  EXPECT_EQ(doc->objectOfKey(QStringLiteral("Label|4"))->ObjectText, QStringLiteral("B"));
  EXPECT_EQ(doc->objectOfKey(QStringLiteral("Label|4"))->ObjectNumber, 4);
}

class TextDisplayWindow : public displaytest::DisplayWindowFixture {};

TEST_F(TextDisplayWindow, AnOldDisplayOpensFromItsFileAndShowsItsValues) {
  const QString p = path(QStringLiteral("old.dsp"));
  QFile f(p);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("BEGIN Frame\r\nIndex 1\r\nCaption Runs\r\nLeft 300\r\nTop 300\r\nHeight 1500\r\nWidth 4000\r\nEND\r\n"
          "BEGIN Label\r\nContainer Frame(1)\r\nLeft 120\r\nTop 360\r\nHeight 285\r\nWidth 3000\r\nTag 113.0L2\r\nEND\r\n");
  f.close();
  ASSERT_TRUE(openFile(p)) << messages->texts().join('|').toStdString();
  frmDisplay960* w = shown();
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->DisplayMode(), 0);
  auto* frame = qobject_cast<QGroupBox*>(w->canvas().control(QStringLiteral("Frame|1")));
  ASSERT_NE(frame, nullptr);
  EXPECT_EQ(frame->title(), QStringLiteral("Runs"));
  auto* label = qobject_cast<QLabel*>(w->canvas().control(QStringLiteral("Label|1")));
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->parentWidget(), frame);
  EXPECT_EQ(label->text().trimmed(), QStringLiteral("Run Two"));
}

// An older display of every kind the format knows, in run mode with its
// values, for a person to look at.
TEST_F(TextDisplayWindow, RendersAnOldDisplayInRunMode) {
  if (testui::rendersFolder().isEmpty()) GTEST_SKIP() << "no renders asked for";
  const QString p = path(QStringLiteral("old-all.dsp"));
  QFile f(p);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("BEGIN Frame\r\nIndex 1\r\nCaption Meter Run\r\nLeft 240\r\nTop 240\r\nHeight 2400\r\nWidth 5400\r\nEND\r\n"
          "BEGIN Label\r\nContainer Frame(1)\r\nLeft 240\r\nTop 360\r\nHeight 285\r\nWidth 1800\r\nCaption Run name\r\nEND\r\n"
          "BEGIN TextBox\r\nContainer Frame(1)\r\nLeft 2160\r\nTop 360\r\nHeight 285\r\nWidth 3000\r\nTag 113.0L2\r\n"
          "TabStop 1\r\nEND\r\n"
          "BEGIN CheckBox\r\nContainer Frame(1)\r\nLeft 240\r\nTop 960\r\nHeight 285\r\nWidth 3000\r\nCaption Included\r\n"
          "END\r\n"
          "BEGIN OptionButton\r\nContainer Frame(1)\r\nLeft 240\r\nTop 1440\r\nHeight 285\r\nWidth 3000\r\n"
          "Caption Gauge pressure\r\nEND\r\n"
          "BEGIN Label\r\nLeft 240\r\nTop 2880\r\nHeight 285\r\nWidth 5400\r\nCaption Older display, read from its text file\r\n"
          "END\r\n");
  f.close();
  ASSERT_TRUE(openFile(p)) << messages->texts().join('|').toStdString();
  frmDisplay960* w = shown();
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->DisplayMode(), 0);
  QWidget* frame = w->parentWidget() ? w->parentWidget() : w;
  if (QWidget* area = frame->parentWidget()) area->window()->resize(1000, 700);
  frame->resize(900, 600);
  QApplication::processEvents();
  EXPECT_FALSE(testui::savePagesSideBySide({w->grab()}, QStringLiteral("display_text_file_run.png")).isEmpty());
}

}  // namespace
