// Ctrl+Q in the display editor: a quick display of the display's point type,
// a caption and a text box per parameter of the view's dictionary rows.
#include <map>

#include "db/recordset.h"
#include "dictionary/config_data_store.h"
#include "display_window_fixture.h"
#include "displays/display_editor_mouse.h"
#include "displays/frm_display_960.h"
#include "report/render.h"
#include "report/report_preview.h"
#include "reports/preview_wait.h"
#include "views/views.h"

namespace {

class DisplayQuick : public displaytest::DisplayWindowFixture {
 protected:
  frmDisplay960* openInEditor(int pointType) {
    UserDisplayDocument doc(displaytest::catalogue());
    doc.mDisplayName = QStringLiteral("Quick");
    doc.mFormType = 2;
    doc.mPointTypes = QByteArray(1, static_cast<char>(pointType));
    if (!openFile(displayFile(QStringLiteral("quick.dsp"), doc))) return nullptr;
    frmDisplay960* f = shown();
    if (f) f->EnterEditMode();
    return f;
  }
  struct Row {
    QString name, access, dataType;
  };
  // The dictionary rows of a point type, as the view holds them.
  static std::vector<Row> rowsOf(int pointType) {
    db::Recordset rows = gViews().ActiveView()->ConfigData()->rsKivParameters->Clone();
    rows.Filter(QStringLiteral("[PointType]=%1").arg(pointType));
    std::vector<Row> out;
    for (; !rows.Eof(); rows.MoveNext())
      out.push_back({rows.Fields(QStringLiteral("Name")).Value().text(), rows.Fields(QStringLiteral("Access")).Value().text(),
                     rows.Fields(QStringLiteral("DataType")).Value().text()});
    return out;
  }
  static std::vector<const DisplayObjectRecord*> objectsOf(const frmDisplay960& f, const QString& kind) {
    std::vector<const DisplayObjectRecord*> out;
    for (size_t k = 1; k < f.document().mObjects.size(); ++k)
      if (f.document().mObjects[k].ControlName == kind) out.push_back(&f.document().mObjects[k]);
    return out;
  }
};

// A file whose point type has points, made the active view.
class DisplayQuickRows : public DisplayQuick, public ::testing::WithParamInterface<int> {
 protected:
  void SetUp() override {
    DisplayQuick::SetUp();
    cfgtest::ConfigFileBuilder b = cfgtest::flagshipFile(6);
    b.configByte(cfgtest::flagshipCountIndex(GetParam()), 2);
    window->ShowSelectedFile(b.write(path(QStringLiteral("quick.960"))), QString());
    ASSERT_TRUE(gViews().ActiveView());
    messages->clear();
  }
};

// Every caption on its box's row, however many parameters the type has (the
// analog input's rows run far below the first canvas's edge).
TEST_P(DisplayQuickRows, CtrlQLaysOutARowPerParameterOfThePointType) {
  const int pointType = GetParam();
  const std::vector<Row> rows = rowsOf(pointType);
  ASSERT_GE(rows.size(), 4u);
  frmDisplay960* f = openInEditor(pointType);
  ASSERT_NE(f, nullptr);
  f->mDisplayChanged() = false;
  ASSERT_EQ(f->document().mPointTypes, QByteArray(1, static_cast<char>(pointType)));
  ASSERT_TRUE(f->editorMouse().Form_KeyDown(81, 2));
  EXPECT_TRUE(messages->texts().isEmpty()) << messages->texts().join(QStringLiteral(" | ")).toStdString();
  const auto labels = objectsOf(*f, QStringLiteral("Label"));
  const auto texts = objectsOf(*f, QStringLiteral("TextBox"));
  ASSERT_EQ(labels.size(), rows.size());
  ASSERT_EQ(texts.size(), rows.size());
  for (size_t r = 0; r < rows.size(); ++r) {
    const int y = 330 * static_cast<int>(r) + 850;
    // Within the editor's 30-twip grid of the points dropped at; the boxes
    // in one column right of the widest caption (at 3000 twips at least).
    EXPECT_GE(texts[r]->Left, 3000) << r;
    EXPECT_EQ(texts[r]->Left, texts[0]->Left) << r;
    EXPECT_NEAR(texts[r]->Top, y, 15) << r;
    EXPECT_NEAR(labels[r]->Top, y + 30, 15) << r;
    EXPECT_GE(labels[r]->Left, 0) << r;
    EXPECT_NEAR(labels[r]->Left + labels[r]->Width, texts[r]->Left - 60, 30) << r << ": the caption ends left of its box";
    EXPECT_EQ(labels[r]->ObjectText, rows[r].name) << r;
    EXPECT_EQ(labels[r]->Alignment, 1) << r << ": right-aligned";
    EXPECT_TRUE(texts[r]->Tag.startsWith(QString::number(pointType) + QLatin1Char('.'))) << r << ": " << texts[r]->Tag.toStdString();
  }
  for (size_t r = 0; r < rows.size(); ++r) {
    const bool writable = rows[r].access.contains(QLatin1Char('w'), Qt::CaseInsensitive);
    EXPECT_EQ(texts[r]->DataEntry, writable) << rows[r].name.toStdString();
    EXPECT_EQ(texts[r]->HasTlpButton, writable && rows[r].dataType == QLatin1String("TLP")) << rows[r].name.toStdString();
  }
  EXPECT_TRUE(f->mDisplayChanged());
  closeWithoutSaving(f);
}

// The quick display printed from its test run (F5, then Print): each
// caption is on the printed line of its box, on the same page, however many
// rows the point type has.
TEST_P(DisplayQuickRows, ThePrintedQuickDisplayKeepsEveryCaptionOnItsBoxsLine) {
  const int pointType = GetParam();
  frmDisplay960* f = openInEditor(pointType);
  ASSERT_NE(f, nullptr);
  onScreen(f);
  ASSERT_TRUE(f->editorMouse().Form_KeyDown(81, 2));
  const auto labels = objectsOf(*f, QStringLiteral("Label"));
  const auto texts = objectsOf(*f, QStringLiteral("TextBox"));
  ASSERT_EQ(labels.size(), rowsOf(pointType).size());
  ASSERT_EQ(labels.size(), texts.size());
  // F5: the display tried out, in the mode a display from a file is shown in.
  ASSERT_TRUE(f->editorMouse().Form_KeyDown(116, 0));
  ASSERT_EQ(f->DisplayMode(), 0);
  messages->clear();
  // Where each printed item is: its page and its line of the text.
  std::map<QString, std::pair<int, int>> placed;
  QStringList offPaper;
  QString text;
  reporttest::whilePreviewShows(
      [&](report::ReportPreview& p) {
        const report::Document& doc = p.pages();
        text = QString::fromUtf8(report::toText(doc));
        int line = 0;
        for (int page = 0; page < doc.pageCount(); ++page)
          for (const report::Band& band : doc.pages[page].bands)
            for (const report::Line& l : report::bandLines(band)) {
              for (const report::Printed* item : l.items) {
                placed[item->name] = {page, line};
                // On the paper, above its bottom margin.
                if (item->box.bottom() >= doc.paper.height() - doc.margin) offPaper << item->name;
              }
              ++line;
            }
      },
      [&] { f->cmdButton(13).pushButton()->click(); });
  EXPECT_TRUE(messages->texts().isEmpty()) << messages->texts().join(QStringLiteral(" | ")).toStdString();
  EXPECT_TRUE(offPaper.isEmpty()) << offPaper.join(QStringLiteral(", ")).toStdString();
  for (size_t r = 0; r < labels.size(); ++r) {
    const QString label = labels[r]->key(), box = texts[r]->key();
    ASSERT_TRUE(placed.count(label)) << r << ": " << labels[r]->ObjectText.toStdString() << " printed\n" << text.toStdString();
    ASSERT_TRUE(placed.count(box)) << r << ": its box printed";
    EXPECT_EQ(placed[label], placed[box]) << r << ": " << labels[r]->ObjectText.toStdString() << "\n" << text.toStdString();
    if (r > 0) {
      EXPECT_NE(placed[label], placed[labels[r - 1]->key()]) << r << ": a line of its own";
    }
  }
  closeWithoutSaving(f);
}

// A meter run's few parameters, and the flagship analog input's many.
INSTANTIATE_TEST_SUITE_P(DisplayQuick, DisplayQuickRows, ::testing::Values(113, 103));

TEST_F(DisplayQuick, CtrlQOnADisplayWithoutAPointTypeAddsNothing) {
  frmDisplay960* f = openInEditor(255);
  ASSERT_NE(f, nullptr);
  EXPECT_TRUE(f->editorMouse().Form_KeyDown(81, 2));
  EXPECT_EQ(f->document().mObjectCount, 1);
  EXPECT_TRUE(objectsOf(*f, QStringLiteral("Label")).empty());
  closeWithoutSaving(f);
}

}  // namespace
