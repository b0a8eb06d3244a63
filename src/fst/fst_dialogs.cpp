// The command picker, the FST details and the save choice.
#include "fst/fst_dialogs.h"
#include "formkit/control_arrays.h"

#include "dictionary/view_access.h"
#include "fst/fst_code.h"
#include "fst/fst_commands.h"
#include "fst/fst_editor_model.h"
#include "ui/controls.h"
#include "ui/grid.h"

#include <QTableWidget>
#include "fst/window_ids.h"

#include <QFontMetrics>
#include <QLineEdit>
#include <QGridLayout>
#include <QMargins>
#include <QHBoxLayout>
#include <QPalette>
#include <QPointer>
#include <algorithm>
#include <functional>

namespace {

// Each pointer is set just before its dialog is shown modally and reset right after, so shown()
// finds a dialog only during that time. A QPointer also turns null by itself when its dialog is
// destroyed.
QPointer<frmFstCommands> gPicker;
QPointer<frmFstDetails> gDetails;
QPointer<frmSaveFst> gSave;

constexpr quint32 kWindowBackground = 0xFFFFFF;
constexpr quint32 kButtonFace = 0xC0C0C0;

// OK and Cancel (cmdButton 0 and 1) in a row at the dialog's bottom right.
void addOkCancel(ui::Form& form, const std::function<void(int)>& click) {
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  const char* captions[] = {"OK", "Cancel"};
  for (int i = 0; i < 2; ++i) {
    auto& b = form.add<ui::CommandButton>(controlarray::kCommandButton, i);
    b.setCaption(QString::fromLatin1(captions[i]));
    // The callback is copied into both handlers, so a caller may pass a temporary lambda. The
    // captured index tells OK (0) from Cancel (1).
    b.Click = [click, i] { click(i); };
    buttons->addWidget(b.widget());
  }
  // The buttons go below whatever the layout already holds, so the constructors call this after
  // adding their other controls.
  form.formLayout()->addLayout(buttons, form.formLayout()->rowCount(), 0, 1, form.formLayout()->columnCount());
}

}  // namespace

frmFstCommands::frmFstCommands(const fst::FstCommandTable& commands)
    : ui::Form(win::frmFstCommands.toString()), commands_(commands) {
  setCaption(QStringLiteral("FST Commands"));
  ui::Grid& g = addGrid(QStringLiteral("grdCmd"));
  g.setCols(3);
  g.setFixedCols(0);
  // Grouped by category: the category's text stands once, beside its first command.
  std::vector<const fst::FstCommandRow*> rows;
  // The outer loop over the categories brings each category's commands together, in table order. A
  // command with no category, or with one that is not in the category list, gets no row.
  for (const fst::FstCommandCategory& cat : commands_.categories())
    for (const fst::FstCommandRow& r : commands_.rows())
      if (r.CategoryID && *r.CategoryID == cat.CategoryID) rows.push_back(&r);
  g.setRows(static_cast<int>(rows.size()) + 1);
  g.setFixedRows(1);
  g.setTextMatrix(0, 0, QStringLiteral("Category"));
  g.setTextMatrix(0, 1, QStringLiteral("CMD"));
  g.setTextMatrix(0, 2, QStringLiteral("Description"));
  g.setColWidth(0, 1350);
  g.setColWidth(1, 600);
  g.setColWidth(2, 3700);
  std::optional<qint16> lastCategory;
  for (size_t i = 0; i < rows.size(); ++i) {
    const int row = static_cast<int>(i) + 1;
    // lastCategory starts empty and so differs from the first command's category, which gives row
    // 1 its category text too.
    if (rows[i]->CategoryID != lastCategory) {
      for (const fst::FstCommandCategory& cat : commands_.categories())
        if (cat.CategoryID == *rows[i]->CategoryID) g.setTextMatrix(row, 0, cat.Description);
      lastCategory = rows[i]->CategoryID;
    }
    g.setTextMatrix(row, 1, rows[i]->CMD);
    g.setTextMatrix(row, 2, rows[i]->DESC);
  }
  // Each category's band spans its commands.
  g.setGroupedColumn(0);
  // The headings stay in sight over the commands as they scroll.
  g.showHeader({g.TextMatrix(0, 0), g.TextMatrix(0, 1), g.TextMatrix(0, 2)});
  // The heading row is hidden, not removed: grid row n stays rows[n - 1] and keeps its entry n in
  // available_.
  g.tableWidget()->setRowHidden(0, true);
  // A description stands on one line: its column is as wide as the longest one.
  const QFontMetrics metrics(g.tableWidget()->font());
  int longest = 0;
  for (const fst::FstCommandRow* r : rows) longest = std::max(longest, metrics.horizontalAdvance(r->DESC));
  g.setColWidth(2, std::max(3700, ui::pixelsToTwips(longest + 2 * metrics.averageCharWidth())));
  // One entry for each grid row, the heading included, so that a grid row number is the index.
  // SelectFstCommand sets the real values for the device.
  available_.assign(rows.size() + 1, true);
  // Keeps the current cell in the CMD column wherever the user clicks. The column test also ends
  // the matter if setCol raises EnterCell again.
  g.EnterCell = [this, &g] {
    if (g.Col() != 1 && g.Row() >= 1) g.setCol(1);
  };
  g.Click = [this, &g] { cmdButton(0).setEnabled(rowAvailable(g.Row())); };
  g.DblClick = [this, &g] { grdCmd_DblClick(g.Row()); };
  addOkCancel(*this, [this](int i) { cmdButton_Click(i); });
  // Wide enough for the three columns beside the scroll bar, so that no description wraps.
  const QMargins margins = formLayout()->contentsMargins();
  resize(std::max(ui::twipsToPixels(6200), g.widthForColumns() + margins.left() + margins.right() + 4),
         ui::twipsToPixels(6000));
}

ui::Grid& frmFstCommands::grdCmd() const { return control<ui::Grid>(QStringLiteral("grdCmd")); }
ui::CommandButton& frmFstCommands::cmdButton(int index) const {
  return control<ui::CommandButton>(controlarray::kCommandButton, index);
}
frmFstCommands* frmFstCommands::shown() { return gPicker && gPicker->isVisible() ? gPicker.data() : nullptr; }

// The heading row is refused although available_ has an entry for it. OK and the double-click both
// ask here before they take a command.
bool frmFstCommands::rowAvailable(int row) const {
  return row >= 1 && row < static_cast<int>(available_.size()) && available_[static_cast<size_t>(row)];
}

void frmFstCommands::selectRow(int row) {
  ui::Grid& g = grdCmd();
  g.setRow(row);
  g.setCol(1);
  g.setRowSel(row);
  g.setColSel(1);
}

QString frmFstCommands::SelectFstCommand(const ViewAccess* view, const QString& sCmd) {
  // Cancelled is the state from the start, so closing the window without a choice hands back sCmd.
  // Availability is worked out anew on each call, since the view may be another one.
  choice_ = sCmd;
  cancelled_ = true;
  ui::Grid& g = grdCmd();
  // Without a view the history commands are greyed, as on a device that cannot run them.
  const bool unavailable =
      view ? fst::HistoryCommandsUnavailable(view->KivType(), view->KivProtocolVersion()) : true;
  for (int row = 1; row < g.Rows(); ++row) {
    const bool history = fst::IsHistoryCommand(g.TextMatrix(row, 1));
    available_[static_cast<size_t>(row)] = !(history && unavailable);
    // The colour goes to the current cell, so the loop moves that cell down the CMD column. This
    // disturbs the selection, which is why the starting row is selected only afterwards.
    g.setRow(row);
    g.setCol(1);
    g.setCellBackColor(available_[static_cast<size_t>(row)] ? kWindowBackground : kButtonFace);
  }
  // Row 1 is the fallback when no mnemonic matches. The comparison is exact, case included.
  int found = 1;
  for (int row = 1; row < g.Rows(); ++row)
    if (g.TextMatrix(row, 1) == sCmd) {
      found = row;
      break;
    }
  if (g.Rows() > 1) selectRow(found);
  // The command passed in comes to the top unless it is in sight already.
  if (found > 1) {
    QTableWidget* t = g.tableWidget();
    // The whole cell must lie inside the viewport: a row cut off at the edge is scrolled to the
    // top as well.
    if (!t->viewport()->rect().contains(t->visualItemRect(t->item(found, 1)))) g.setTopRow(found);
  }
  cmdButton(0).setEnabled(true);
  gPicker = this;
  Show(true);
  gPicker = nullptr;
  return cancelled_ ? sCmd : choice_;
}

void frmFstCommands::grdCmd_DblClick(int row) {
  if (row < 1) return;
  selectRow(row);
  // A double-click on a greyed row still selects it, but the dialog stays open.
  if (!rowAvailable(row)) return;
  choice_ = grdCmd().TextMatrix(row, 1);
  cancelled_ = false;
  Hide();
}

void frmFstCommands::cmdButton_Click(int index) {
  if (index == 0) {
    const int row = grdCmd().Row();
    // SelectFstCommand enables OK whatever row it starts on, so the row is tested again here.
    if (!rowAvailable(row)) return;
    choice_ = grdCmd().TextMatrix(row, 1);
    cancelled_ = false;
  } else {
    cancelled_ = true;
  }
  Hide();
}

frmFstDetails::frmFstDetails() : ui::Form(win::frmFstDetails.toString()) {
  setCaption(QStringLiteral("FST Details"));
  addTextBox(controlarray::kTextBox, 0, {}, QStringLiteral("Version :"));
  addTextBox(controlarray::kTextBox, 1, {}, QStringLiteral("Description :"));
  TextBox(1).setMaxLength(40);
  // Room for the whole description.
  if (QLineEdit* edit = TextBox(1).lineEdit()) TextBox(1).setMinimumTextWidth(edit->fontMetrics().averageCharWidth() * 40);
  addOkCancel(*this, [this](int i) { cmdButton_Click(i); });
}

ui::TextBox& frmFstDetails::TextBox(int index) const { return control<ui::TextBox>(controlarray::kTextBox, index); }
frmFstDetails* frmFstDetails::shown() { return gDetails && gDetails->isVisible() ? gDetails.data() : nullptr; }

int frmFstDetails::ShowTheForm(QString& sVersion, QString& sDescription, int versionLength) {
  frmFstDetails f;
  // Only OK changes this to 1, so the close box counts as a cancel.
  f.result_ = 2;
  // The version takes as many characters as the device's field holds.
  f.TextBox(0).setMaxLength(versionLength);
  // The cut is made in the caller's own string and so outlasts a cancel: with length 4, "12345"
  // comes back as "1234". The description is cut in a copy, and the caller's text changes only on
  // OK.
  sVersion = sVersion.left(versionLength);
  f.TextBox(0).setText(sVersion);
  f.TextBox(1).setText(sDescription.left(40));
  gDetails = &f;
  f.Show(true);
  gDetails = nullptr;
  if (f.result_ == 1) {
    sVersion = f.TextBox(0).Text();
    sDescription = f.TextBox(1).Text();
  }
  const int result = f.result_;
  f.Unload();
  return result;
}

void frmFstDetails::cmdButton_Click(int index) {
  result_ = index == 0 ? 1 : 2;
  Hide();
}

frmSaveFst::frmSaveFst() : ui::Form(win::frmSaveFst.toString()) {
  const char* captions[] = {"Save to .FST File", "Save to .960 Configuration File", "Save to both .FST and .960 Files"};
  for (int i = 0; i < 3; ++i) {
    auto& o = addOptionButton(QStringLiteral("opSaveFST"), i, {}, QString::fromLatin1(captions[i]));
    // The option's index plus one is the save choice. The first option is checked below, in step
    // with the initial choice_ of 1.
    o.Click = [this, i] { choice_ = i + 1; };
  }
  opSaveFST(0).setValue(true);
  addOkCancel(*this, [this](int i) { cmdButton_Click(i); });
}

ui::OptionButton& frmSaveFst::opSaveFST(int index) const {
  return control<ui::OptionButton>(QStringLiteral("opSaveFST"), index);
}
frmSaveFst* frmSaveFst::shown() { return gSave && gSave->isVisible() ? gSave.data() : nullptr; }

int frmSaveFst::ShowTheForm(int iFstNum, bool bFstErrors) {
  (void)bFstErrors;
  frmSaveFst f;
  f.setCaption(QStringLiteral("Save FST ") + QString::number(iFstNum));
  // The close box cancels, as Cancel does: no save is made unasked.
  f.choice_ = 1;
  bool decided = false;
  // Once a button has set `decided`, an unload no longer turns the choice into 99.
  f.Form_QueryUnload = [&](bool&, int) {
    if (!decided) f.choice_ = 99;
  };
  // These handlers replace the ones the constructor gave the buttons. They refer to locals of this
  // function, which is sound because the form is a local too and goes no further than this call.
  f.control<ui::CommandButton>(controlarray::kCommandButton, 0).Click = [&] {
    decided = true;
    f.Hide();
  };
  f.control<ui::CommandButton>(controlarray::kCommandButton, 1).Click = [&] {
    decided = true;
    f.choice_ = 99;
    f.Hide();
  };
  gSave = &f;
  f.Show(true);
  gSave = nullptr;
  // Covers a Show that returns with neither button pressed nor QueryUnload raised.
  if (!decided) f.choice_ = 99;
  const int choice = f.choice_;
  f.Unload();
  return choice;
}

// Runs the button's current handler, so that while ShowTheForm is up a call from code acts like a
// press of the button.
void frmSaveFst::cmdButton_Click(int index) {
  if (ui::CommandButton& b = control<ui::CommandButton>(controlarray::kCommandButton, index); b.Click) b.Click();
}
