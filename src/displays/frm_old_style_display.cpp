// The old-style display viewer: the display's lines made into labels and
// bound text boxes on a character grid, then read, edited and written as a
// bound form.
#include "displays/frm_old_style_display.h"

#include <QFile>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLayout>

#include "device/kiv_utility_requests.h"
#include "dictionary/config_source.h"
#include "dictionary/tlp_text.h"
#include "formkit/control_arrays.h"
#include "formkit/write_failure.h"
#include "formkit/form_utils.h"
#include "runtime/error.h"
#include "runtime/text.h"
#include "displays/shared_windows.h"
#include "ui/controls.h"
#include "ui/interaction.h"

namespace {

// The grid's margin, left and top, in twips.
constexpr int kMargin = 120;
const QString kDisplayArea = QStringLiteral("fraDisplay");

QFont gridFont() { return QFontDatabase::systemFont(QFontDatabase::FixedFont); }

}  // namespace

frmOldStyleDisplay::frmOldStyleDisplay() : BoundForm(displayswin::frmOldStyleDisplay().toString(), -1) {
  setCaption(QStringLiteral("Display"));
  borderless(beginFrame(kDisplayArea, 0));
  // The design templates every label and box of a display is made like.
  ui::Label& label = addLabel(controlarray::kLabel, 0);
  label.widget()->setFont(gridFont());
  label.setVisible(false);
  ui::TextBox& box = addTextBox(controlarray::kTextBox, 0);
  box.widget()->setFont(gridFont());
  box.setVisible(false);
  end();
  addPointFormButtons();
  wireStandardEvents();
}

int frmOldStyleDisplay::cellWidth() const {
  return QFontMetrics(gridFont()).horizontalAdvance(QStringLiteral("8")) * ui::kTwipsPerPixel;
}

int frmOldStyleDisplay::cellHeight() const {
  return (QFontMetrics(gridFont()).height() + 1) * ui::kTwipsPerPixel;
}

void frmOldStyleDisplay::ViewDisplayFromKiv(qint16 iDisplayNumber, int mode) {
  displayNumber_ = iDisplayNumber;
  file_.clear();
  setCaption(QStringLiteral("Display # ") + QString::number(iDisplayNumber + 1));
  KivReadWriteSupport::OldStyleDisplayLines grid{};
  if (!mParentView) {
    Unload();
    return;
  }
  // A display the device's reply cannot give is said; a refusal or lost reply is the status line's.
  if (const rt::Outcome read = KivReadWriteSupport::ReadOldStyleDisplayFromKiv(*mParentView, iDisplayNumber, grid);
      !read.ok()) {
    FormFuncs::tellReadFailure(read.failure());
    Unload();
    return;
  }
  // A display whose field lacks its end shows what was built before it.
  BuildDisplay(olddisplay::linesOfBytes(grid));
  showLoaded(mode);
}

void frmOldStyleDisplay::ViewDisplayFromFile(const QString& sFile, int mode) {
  displayNumber_ = -1;
  file_ = sFile;
  setCaption(QStringLiteral("Display - ") + rt::abbreviatePath(sFile));
  olddisplay::Lines lines;
  if (!ReadDisplayFromFile(sFile, lines) || !BuildDisplay(lines)) {
    Unload();
    return;
  }
  showLoaded(mode);
}

void frmOldStyleDisplay::showLoaded(int mode) {
  // The values of every bound box, read once the boxes stand; a read-only
  // user gets them locked after every read.
  ShowBound(0, 0, mode, false);
}

bool frmOldStyleDisplay::ReadDisplayFromFile(const QString& path, olddisplay::Lines& lines) {
  try {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) throw rt::Error(75, QStringLiteral("Path/File access error"));
    // Read whole and measured again: a file that changed since it was chosen is no display.
    const std::optional<olddisplay::Lines> read = olddisplay::linesOfFile(file.readAll());
    if (!read) throw rt::Error(62, QStringLiteral("Input past end of file"));
    lines = *read;
    return true;
  } catch (const rt::Error& e) {
    ui::msgBox(rt::errorReportText(QStringLiteral("frmOldStyleDisplay:ReadDisplayFromFile Error "), e),
               ui::Buttons::OK, ui::Icon::None);
    return false;
  }
}

bool frmOldStyleDisplay::BuildDisplay(const olddisplay::Lines& lines) {
  try {
    for (int r = 0; r < olddisplay::kLines; ++r) {
      const olddisplay::ParsedLine parsed = olddisplay::parseLine(lines[static_cast<size_t>(r)]);
      beginIn(&control(kDisplayArea, 0));
      beginRow();
      QWidget* first = nullptr;
      for (const olddisplay::Piece& piece : parsed.pieces) {
        if (piece.field) addFieldBox(r, piece);
        else addTextLabel(r, piece);
        if (!first) first = piece.field ? control(controlarray::kTextBox, boxes_).widget()
                                        : control(controlarray::kLabel, labels_).widget();
      }
      end();
      end();
      // The pieces of a line stand side by side, each as wide as its characters.
      if (first && first->parentWidget())
        for (QLayout* l : first->parentWidget()->findChildren<QLayout*>())
          if (l->indexOf(first) >= 0) l->setSpacing(0);
      if (parsed.unterminatedAt >= 0)
        throw rt::Error(rt::kInvalidArgument,
                        QStringLiteral("The field at line %1, column %2 has no ending \"*\" or \"#\".")
                            .arg(r + 1)
                            .arg(parsed.unterminatedAt + 1));
    }
    return true;
  } catch (const rt::Error& e) {
    ui::reportError(QStringLiteral("frmOldStyleDisplay:BuildDisplay Error "), e, ui::Icon::Warning);
    return false;
  }
}

void frmOldStyleDisplay::addTextLabel(int line, const olddisplay::Piece& piece) {
  auto& label = static_cast<ui::Label&>(loadControlHere(controlarray::kLabel, ++labels_));
  label.widget()->setFont(gridFont());
  label.setCaption(piece.text);
  label.setWidth(piece.run * cellWidth());
  label.setLeft(piece.column * cellWidth() + kMargin);
  label.setTop(line * cellHeight() + kMargin);
  label.setVisible(true);
}

void frmOldStyleDisplay::addFieldBox(int line, const olddisplay::Piece& piece) {
  auto& box = static_cast<ui::TextBox&>(loadControlHere(controlarray::kTextBox, ++boxes_));
  box.widget()->setFont(gridFont());
  box.setWidth((piece.run + 2) * cellWidth());
  box.setLeft(piece.column * cellWidth() + kMargin);
  box.setTop(line * cellHeight() + kMargin);
  box.setText(QString());
  // A field the TLP parser cannot read shows its text, locked and bound to nothing.
  bool known = false;
  TLPRecord tlp;
  try {
    QString text = piece.text;
    tlp = FormFuncs::ParseTLPOrThrow(parentView(), text);
    known = tlp.PointType > 0;
  } catch (const rt::Error&) {
    known = false;
  }
  if (known) {
    ConfigSource* config = parentView() ? parentView()->Config() : nullptr;
    const qint16 logical = config ? config->LogicalPointNumber(tlp.PointType, tlp.Logical) : tlp.Logical;
    bindControl(box, ControlBinding::parameter(tlp.PointType, tlp.Parameter, logical));
  } else {
    box.setText(piece.text);
  }
  if (piece.readOnly || !known) makeDisplayOnly(box);
  else makeEditable(box);
  box.setVisible(true);
}
