// The report format question and the BLM prompts of a meter calibration, as
// the program's registry holds them: each answer of the question, the 24
// prompts in their group boxes, and the loading of the prompts from BLM
// calibration files that the calibration file writer made.
#include "calibration_fixture.h"
#include "common/layout_check.h"

#include <QCryptographicHash>
#include <QFile>
#include <QGroupBox>
#include <QLabel>

#include "db/connection.h"
#include "forms/calibration/calibration_report.h"
#include "forms/calibration/calibration_report_dialogs.h"
#include "forms/calibration/frm_meter_calibration.h"

using namespace formstest;

namespace {

// The 24 text boxes share this one name and are told apart by their index, 0 to kFields - 1.
const QString kInputs = QStringLiteral("tbInputs");

class CalibrationReportDialogs : public CalibrationFormsTest {
 protected:
  void SetUp() override {
    // The registration below goes into the registry of the base fixture's window, so the base
    // SetUp comes first.
    CalibrationFormsTest::SetUp();
    // The meter calibration forms bring the two dialogs, as in the program.
    registerMeterCalibrationForms(window->registry());
  }

  frmCalibrationReportFormat& format() const { return *calibrationReportFormatOf(window->registry()); }
  frmBLMPrompts& prompts() const { return *blmPromptsOf(window->registry()); }

  // Shows the prompts and, once they are up, acts as the person at them.
  void withPrompts(const std::function<void(ui::Form&)>& act) {
    // Set as the act's last step but one, so a form that never came up, or came up invisible, is
    // reported after ShowTheForm returns instead of passing unnoticed.
    bool acted = false;
    after(10, [&] {
      ui::Form* f = prompts().form();
      ASSERT_TRUE(f && f->isVisible());
      // The act may close the form itself, for instance through Continue. That is why the form is
      // asked for again below instead of using f, which may no longer be valid by then.
      act(*f);
      acted = true;
      // What the person did not close is closed as its close box would.
      if (prompts().form()) prompts().form()->close();
    });
    prompts().ShowTheForm();
    EXPECT_TRUE(acted);
  }

  static QStringList boxes(const ui::Form& f) {
    QStringList out;
    for (int i = 0; i < frmBLMPrompts::kFields; ++i) out << f.control<ui::TextBox>(kInputs, i).Text();
    return out;
  }
  static void type(ui::Form& f, const QStringList& texts) {
    // value(i) gives an empty text beyond the end of the list, so a short list clears the
    // remaining boxes.
    for (int i = 0; i < frmBLMPrompts::kFields; ++i) f.control<ui::TextBox>(kInputs, i).setText(texts.value(i));
  }
  // Numbered texts show by themselves which box or column they came from: the prefix "lease "
  // gives "lease 0" to "lease 23".
  static QStringList numbered(const QString& prefix) {
    QStringList out;
    for (int i = 0; i < frmBLMPrompts::kFields; ++i) out << prefix + QString::number(i);
    return out;
  }
  // answers() of the form gives pointers to its result texts. They are copied here, so a list
  // taken now does not change with a later showing.
  QStringList answers() {
    QStringList out;
    for (QString* a : prompts().answers()) out << *a;
    return out;
  }

  // A BLM calibration file as a BLM meter calibration writes it, with the
  // texts "F0" to "F23" (a Null where `nulls` names the column).
  QString blmFile(const QString& name, const QStringList& nulls = {}) {
    // The first file of a test connects the device; later files of the same test reuse that view.
    if (!view) connect({6, QStringLiteral("3.30")}, {});
    CalibrationHeaderColumns header;
    header.columns.emplace_back(QStringLiteral("BLM"), QStringLiteral("True"));
    // Column i of this list belongs to box i. Writing "F" and the index into it lets a load that
    // mixes up two columns show as a wrong number in a box.
    const auto& columns = frmBLMPrompts::headerColumns();
    for (int i = 0; i < frmBLMPrompts::kFields; ++i) {
      const QString& c = columns[static_cast<size_t>(i)];
      header.columns.emplace_back(c, nulls.contains(c) ? db::Value() : db::Value(QStringLiteral("F%1").arg(i)));
    }
    const QString path = QDir(dir.path()).filePath(name);
    std::optional<CalibrationReport> made = createCalibrationReport(*view, path, header, [] { return true; });
    EXPECT_TRUE(made.has_value());
    // The file is closed here because the callers go on to alter it, take its digest and let the
    // form load it.
    if (made) made->connection->close();
    // What the writer may have shown must not be counted among the messages of the load under
    // test.
    messages->clear();
    return path;
  }
  static void change(const QString& path, const QStringList& statements) {
    db::Connection cn(path);
    for (const QString& s : statements) cn.execute(s);
  }
  // A file that cannot be opened gives an empty array, which differs from the 32 bytes of a real
  // digest.
  static QByteArray digest(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
  }
};

// --- the report format ---------------------------------------------------------------------

TEST_F(CalibrationReportDialogs, EachButtonOfTheFormatQuestionAndItsCloseBoxGiveTheirAnswer) {
  struct Case {
    const char* button;  // null: the close box
    int answer;
  };
  // The answers are 0 for the original format, 1 for the BLM format and 2 for no report. The close
  // box counts as no report, which is why the selection is preset to 0 before each showing: a
  // close that stored nothing would leave that 0.
  const Case cases[] = {{"cmdYesOriginal", 0}, {"cmdYesBLM", 1}, {"cmdNo", 2}, {nullptr, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button ? c.button : "close box");
    // The answer of an earlier showing is not what a close gives.
    format().userSelection = 0;
    bool seen = false;
    after(10, [&] {
      ui::Form* f = format().form();
      ASSERT_TRUE(f && f->isVisible());
      seen = true;
      EXPECT_EQ(f->Caption(), QStringLiteral("Calibration Report"));
      EXPECT_EQ(f->control<ui::Label>(QStringLiteral("Label1")).Caption(),
                QStringLiteral("Would you like to create a calibration report ?"));
      if (c.button) f->control<ui::CommandButton>(QString::fromLatin1(c.button)).pushButton()->click();
      else f->close();
    });
    format().ShowTheForm();
    EXPECT_TRUE(seen);
    EXPECT_FALSE(format().form());
    EXPECT_EQ(format().userSelection, c.answer);
  }
}

TEST_F(CalibrationReportDialogs, TheFormatButtonsStandLeftToRightInTheirTabOrder) {
  // The checks run while the question is up, since its buttons exist only as long as the form
  // does.
  after(10, [&] {
    ui::Form* f = format().form();
    ASSERT_TRUE(f);
    const char* names[] = {"cmdYesOriginal", "cmdYesBLM", "cmdNo"};
    const char* captions[] = {"Yes - Original Format", "Yes - BLM Format", "No Report"};
    // Starts below zero so that a first button at the very left edge still counts as further
    // right.
    int lastX = -1;
    for (int i = 0; i < 3; ++i) {
      auto& b = f->control<ui::CommandButton>(QString::fromLatin1(names[i]));
      EXPECT_EQ(b.Caption(), QString::fromLatin1(captions[i]));
      // The position is taken in the form's coordinates, so the comparison holds even if the
      // buttons sit in different parent widgets.
      const int x = b.widget()->mapTo(f, QPoint(0, 0)).x();
      EXPECT_GT(x, lastX) << names[i];
      lastX = x;
      // The focus chain is a ring, so the last button's successor is not one of the three and is
      // not checked.
      if (i < 2) {
        QWidget* next = b.widget()->nextInFocusChain();
        EXPECT_EQ(next, f->control<ui::CommandButton>(QString::fromLatin1(names[i + 1])).widget());
      }
    }
    // Ends the question; without it ShowTheForm below would not return.
    format().choose(2);
  });
  format().ShowTheForm();
}

// --- the prompts ------------------------------------------------------------------------------

TEST_F(CalibrationReportDialogs, ThePromptsStandInTheirGroupBoxesColumnsAndTabOrder) {
  struct Row {
    const char* group;
    const char* prompt;
    int column;
  };
  // The row number is the box index, so this table fixes three things at once: the caption, the
  // group box and the column of each index.
  const Row rows[frmBLMPrompts::kFields] = {
      {"Site Information", "Federal / Indian Lease Number :", 0},
      {"Site Information", "Meter Number :", 0},
      {"Site Information", "Producer :", 0},
      {"Site Information", "Purchaser :", 0},
      {"Site Information", "Meter Last Inspection Date :", 0},
      {"Site Information", "Meter Last Inspection Condition :", 0},
      {"Site Information", "Meter Last Calibration Date :", 0},
      {"Transducers", "DP Transducer Information :", 0},
      {"Transducers", "SP Transducer Information :", 0},
      {"Transducers", "Temp Transmitter Information :", 0},
      {"Transducers", "Upper Limit DP :", 0},
      {"Transducers", "Upper Limit SP :", 0},
      {"Transducers", "Upper Limit Temp :", 0},
      {"Calibration Equipment", "Make :", 1},
      {"Calibration Equipment", "Model :", 1},
      {"Calibration Equipment", "Range :", 1},
      {"Calibration Equipment", "Accuracy :", 1},
      {"Calibration Equipment", "Last Certification Date :", 1},
      {"Tester Information", "Tester's Name :", 1},
      {"Tester Information", "Tester's Affiliation :", 1},
      {"Tester Information", "Tester's Contact Information :", 1},
      {"Witness Information", "Witness' Name :", 1},
      {"Witness Information", "Witness' Affiliation :", 1},
      {"Witness Information", "Witness' Contact Information :", 1},
  };
  withPrompts([&](ui::Form& f) {
    EXPECT_EQ(f.Caption(), QStringLiteral("BLM Report Required Information"));
    // Box 0 marks the left column. A box counts as column 1 when it starts further right than
    // this, so the boxes of column 0 may not be indented past it.
    const int leftColumnX = f.control<ui::TextBox>(kInputs, 0).widget()->mapTo(&f, QPoint(0, 0)).x();
    for (int i = 0; i < frmBLMPrompts::kFields; ++i) {
      SCOPED_TRACE(i);
      auto& box = f.control<ui::TextBox>(kInputs, i);
      ASSERT_TRUE(box.captionLabel());
      EXPECT_EQ(box.captionLabel()->text(), QString::fromLatin1(rows[i].prompt));
      // The cast gives null unless the direct parent is a group box, so a box nested one widget
      // deeper fails here.
      auto* group = qobject_cast<QGroupBox*>(box.widget()->parentWidget());
      ASSERT_TRUE(group);
      EXPECT_EQ(group->title(), QString::fromLatin1(rows[i].group));
      const int x = box.widget()->mapTo(&f, QPoint(0, 0)).x();
      EXPECT_EQ(x > leftColumnX, rows[i].column == 1);
      EXPECT_TRUE(box.Text().isEmpty());
    }
    // The boxes in index order, then Load, then Continue.
    std::vector<QWidget*> order;
    // The expected order has 26 entries, the 24 boxes and the two buttons.
    for (int i = 0; i < frmBLMPrompts::kFields; ++i) order.push_back(f.control<ui::TextBox>(kInputs, i).widget());
    order.push_back(f.control<ui::CommandButton>(QStringLiteral("cmdLoadReport")).widget());
    order.push_back(f.control<ui::CommandButton>(QStringLiteral("Command")).widget());
    std::vector<QWidget*> chain{order.front()};
    // Walks the focus ring from the first box until it comes round or all 26 widgets are found.
    // Other widgets lie in the ring too; they are passed over, but must not accept focus by the
    // Tab key, or the person would stop at them in between.
    for (QWidget* w = order.front()->nextInFocusChain(); w != order.front() && chain.size() < order.size();
         w = w->nextInFocusChain()) {
      if (std::find(order.begin(), order.end(), w) != order.end()) chain.push_back(w);
      else EXPECT_FALSE(w->focusPolicy() & Qt::TabFocus) << w->metaObject()->className();
    }
    EXPECT_EQ(chain, order);
    EXPECT_EQ(f.control<ui::CommandButton>(QStringLiteral("cmdLoadReport")).Caption(),
              QStringLiteral("Load Data From Previous Calibration Report"));
    EXPECT_EQ(f.control<ui::CommandButton>(QStringLiteral("Command")).Caption(),
              QStringLiteral("Continue to Calibration"));
  });
}

TEST_F(CalibrationReportDialogs, ContinueHandsOverTheTextsAndAClosedShowingKeepsTheLastOnes) {
  const QStringList first = numbered(QStringLiteral("lease "));
  withPrompts([&](ui::Form& f) {
    type(f, first);
    f.control<ui::CommandButton>(QStringLiteral("Command")).pushButton()->click();
  });
  EXPECT_TRUE(prompts().continued());
  EXPECT_EQ(answers(), first);
  // Three members picked by index, 0, 16 and 23, tie the named fields to the order of answers(),
  // which a comparison of the list alone would not do.
  EXPECT_EQ(prompts().m_leaseNumber, QStringLiteral("lease 0"));
  EXPECT_EQ(prompts().m_calibrationEquipmentAccuracy, QStringLiteral("lease 16"));
  EXPECT_EQ(prompts().m_witnessContactInformation, QStringLiteral("lease 23"));

  // The second showing starts empty; closing it is a cancel that keeps the first texts.
  withPrompts([&](ui::Form& f) {
    // The texts handed over by the first showing must not come back into the boxes.
    EXPECT_EQ(boxes(f), QStringList(frmBLMPrompts::kFields, QString()));
    type(f, numbered(QStringLiteral("other ")));
    f.close();
  });
  // The flag belongs to the latest showing: it was true after the first one and a close has to
  // turn it back, while the texts stay.
  EXPECT_FALSE(prompts().continued());
  EXPECT_EQ(answers(), first);

  // All boxes empty give 24 empty texts.
  withPrompts([&](ui::Form& f) { f.control<ui::CommandButton>(QStringLiteral("Command")).pushButton()->click(); });
  EXPECT_TRUE(prompts().continued());
  // Continue with empty boxes replaces the earlier texts with empty ones, unlike a close, which
  // leaves them.
  EXPECT_EQ(answers(), QStringList(frmBLMPrompts::kFields, QString()));
}

TEST_F(CalibrationReportDialogs, LoadingFillsTheBoxesFromTheFirstHeaderRowOfABlmFile) {
  const QString typed = QStringLiteral("typed");
  // Gives F0 to F23 with the listed boxes replaced, for example box 16 by "typed" where the file
  // had no column to fill it.
  auto loaded = [](std::initializer_list<std::pair<int, const char*>> kept) {
    QStringList out = numbered(QStringLiteral("F"));
    for (const auto& [i, text] : kept) out[i] = QString::fromLatin1(text);
    return out;
  };
  // Every load starts from boxes that hold "typed". A box left alone then differs from one that
  // was filled with an empty text.
  const QStringList untouched(frmBLMPrompts::kFields, typed);
  struct Case {
    const char* name;
    std::function<QString()> file;  // empty path: the file dialog cancelled
    QStringList boxes;              // after the load, over boxes that held "typed"
    const char* message;            // the one message shown, or none
  };
  // A missing column leaves its box as typed, while a Null in an existing column empties it.
  // Whether the file is accepted depends on a column named exactly BLM, not on its value: setting
  // it to NULL still loads, and renaming it to Blm is refused. Each refusal leaves all boxes
  // untouched.
  const std::vector<Case> cases = {
      {"whole", [&] { return blmFile(QStringLiteral("whole.960")); }, loaded({}), nullptr},
      {"without CEAccuracy",
       [&] {
         const QString p = blmFile(QStringLiteral("no-accuracy.960"));
         // CEAccuracy belongs to box 16, the one box expected to keep its typed text.
         change(p, {QStringLiteral("ALTER TABLE tMeterCalibrationHeader DROP COLUMN CEAccuracy")});
         return p;
       },
       loaded({{16, "typed"}}), nullptr},
      {"with Nulls",
       [&] { return blmFile(QStringLiteral("nulls.960"), {QStringLiteral("Producer"), QStringLiteral("TesterName")}); },
       loaded({{2, ""}, {18, ""}}), nullptr},
      {"two header rows",
       [&] {
         // The second row fills the lease number and the witness contact with "second", the first
         // and last box, so a load from the wrong row shows at either end.
         const QString p = blmFile(QStringLiteral("two-rows.960"));
         change(p, {QStringLiteral("INSERT INTO tMeterCalibrationHeader (BLM, LeaseNo, WitnessContact) "
                                   "VALUES ('True', 'second', 'second')")});
         return p;
       },
       loaded({}), nullptr},
      {"BLM in other letters",
       [&] {
         const QString p = blmFile(QStringLiteral("blm-case.960"));
         // The rename goes through a third name and ends with a column that differs from BLM only
         // in its letter case.
         change(p, {QStringLiteral("ALTER TABLE tMeterCalibrationHeader RENAME COLUMN BLM TO OldBlm"),
                    QStringLiteral("ALTER TABLE tMeterCalibrationHeader RENAME COLUMN OldBlm TO Blm")});
         return p;
       },
       untouched, "Error, the selected file is not a valid BLM Calibration Report"},
      {"an original-format file",
       [&] {
         const QString p = blmFile(QStringLiteral("original.960"));
         change(p, {QStringLiteral("UPDATE tMeterCalibrationHeader SET BLM = NULL")});
         return p;
       },
       loaded({}), nullptr},
      {"no header row",
       [&] {
         // The table and its BLM column remain, only the rows are gone, so the message is the one
         // for a missing header and not the one for an invalid BLM report.
         const QString p = blmFile(QStringLiteral("no-row.960"));
         change(p, {QStringLiteral("DELETE FROM tMeterCalibrationEntry"),
                    QStringLiteral("DELETE FROM tMeterCalibrationHeader")});
         return p;
       },
       untouched, "Error, the selected file holds no calibration header."},
      {"no header table",
       [&] {
         const QString p = QDir(dir.path()).filePath(QStringLiteral("empty.960"));
         // The connection is a temporary and ends with this statement, leaving a readable database
         // that has none of the calibration tables.
         db::Connection(p, db::OpenMode::Create).execute(QStringLiteral("CREATE TABLE t (a)"));
         return p;
       },
       untouched, "Error, the selected file could not be read as a Calibration Report."},
      {"not a database",
       [&] {
         const QString p = QDir(dir.path()).filePath(QStringLiteral("notes.960"));
         // The text reaches the disk at the latest when f goes out of scope at the return, before
         // the caller takes the digest.
         QFile f(p);
         EXPECT_TRUE(f.open(QIODevice::WriteOnly));
         f.write(QByteArray("Lease 42, meter 7: calibrated last spring.\n").repeated(40));
         return p;
       },
       untouched, "Error, the selected file could not be read as a Calibration Report."},
      {"dialog cancelled", [] { return QString(); }, untouched, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The file is made inside the loop, one per case, and its messages and file dialogs are
    // cleared only afterwards.
    const QString path = c.file();
    const QByteArray before = path.isEmpty() ? QByteArray() : digest(path);
    messages->clear();
    messages->fileDialogs.clear();
    // The queued name is what the file dialog will answer; the empty one of the last case plays a
    // cancelled dialog.
    messages->queueFileName(path);
    withPrompts([&](ui::Form& f) {
      type(f, untouched);
      f.control<ui::CommandButton>(QStringLiteral("cmdLoadReport")).pushButton()->click();
      // The dialog stays open for edits before Continue.
      EXPECT_EQ(prompts().form(), &f);
      EXPECT_EQ(boxes(f), c.boxes);
    });
    // Asserted first because the lines below index into the list. The cancelled case has opened
    // its dialog as well.
    ASSERT_EQ(messages->fileDialogs.size(), 1U);
    EXPECT_EQ(messages->fileDialogs[0].title, QStringLiteral("Select Calibration File to Import"));
    EXPECT_TRUE(messages->fileDialogs[0].filter.contains(QStringLiteral("*.960")));
    if (c.message) {
      ASSERT_EQ(messages->messages.size(), 1U) << messages->texts().join(QStringLiteral(" | ")).toStdString();
      // Only the start is compared, so the message may go on with more detail after the expected
      // text.
      EXPECT_TRUE(messages->messages[0].text.startsWith(QString::fromLatin1(c.message)))
          << messages->messages[0].text.toStdString();
      EXPECT_EQ(messages->messages[0].icon, ui::Icon::Warning);
    } else {
      EXPECT_TRUE(messages->messages.empty()) << messages->texts().join(QStringLiteral(" | ")).toStdString();
    }
    // The file is only read.
    if (!path.isEmpty()) {
      EXPECT_EQ(digest(path), before);
    }
  }
}

TEST_F(CalibrationReportDialogs, LoadedTextsReachTheCallerOnlyThroughContinue) {
  const QString file = blmFile(QStringLiteral("earlier.960"));
  messages->queueFileName(file);
  withPrompts([&](ui::Form& f) {
    f.control<ui::CommandButton>(QStringLiteral("cmdLoadReport")).pushButton()->click();
    f.control<ui::TextBox>(kInputs, 0).setText(QStringLiteral("edited"));
    // The file has been loaded and a box edited, yet closing hands over nothing. No showing in
    // this test has been continued so far, so the answers are still the empty ones.
    f.close();
  });
  EXPECT_FALSE(prompts().continued());
  EXPECT_EQ(answers(), QStringList(frmBLMPrompts::kFields, QString()));
  // Each load is given its own queued answer, so the second showing needs the name again.
  messages->queueFileName(file);
  withPrompts([&](ui::Form& f) {
    f.control<ui::CommandButton>(QStringLiteral("cmdLoadReport")).pushButton()->click();
    f.control<ui::TextBox>(kInputs, 0).setText(QStringLiteral("edited"));
    f.control<ui::CommandButton>(QStringLiteral("Command")).pushButton()->click();
  });
  QStringList expected = numbered(QStringLiteral("F"));
  // The edit made after the load wins over the file's F0; the other 23 texts arrive as loaded.
  expected[0] = QStringLiteral("edited");
  EXPECT_EQ(answers(), expected);
}

}  // namespace

namespace {

// The two windows as a person sees them, to a PNG beside the test program.
TEST_F(CalibrationReportDialogs, RendersTheQuestionAndThePromptsLoadedFromAFile) {
  QList<QPixmap> pages;
  after(10, [&] {
    ASSERT_TRUE(format().form());
    pages << testui::checkedGrab(*format().form());
    // The picture is taken before the choice, which closes the question.
    format().choose(frmCalibrationReportFormat::kBLMFormat);
  });
  format().ShowTheForm();
  messages->queueFileName(blmFile(QStringLiteral("shown.960")));
  withPrompts([&](ui::Form& f) {
    f.control<ui::CommandButton>(QStringLiteral("cmdLoadReport")).pushButton()->click();
    // Neither button is pressed after the load, so withPrompts closes the form once the picture is
    // taken.
    pages << testui::checkedGrab(f);
  });
  ASSERT_EQ(pages.size(), 2);
  savePagesSideBySide(pages, QStringLiteral("frmBLMPrompts.png"));
}

}  // namespace
