// FormFuncs, form, grid and unit label utilities.
#include "formkit/form_utils.h"

#include "app/clock.h"
#include "db/recordset.h"
#include "formkit/bound_form.h"
#include "dictionary/config_source.h"
#include "dictionary/data_environments.h"
#include "formkit/form_services.h"
#include "dictionary/tlp_text.h"
#include "link/status_line.h"
#include "runtime/error.h"
#include "ui/clipboard.h"
#include "ui/form.h"
#include "ui/interaction.h"
#include "runtime/line_break.h"

#include <QLocale>
#include <algorithm>

namespace FormFuncs {

namespace {

const QStringList& editingCommands() {
  static const QStringList keys = {"COPY",  "PASTE", "FREEZE", "VERIFY", "CALIBRATE", "MODIFYLIMITS", "EDIT",
                                   "READ",  "WRITE", "NOW",    "MOVE",   "MERGE",     "SPLIT",        "..."};
  return keys;
}

ui::Grid& activeGrid() {
  ui::Form* form = FormServices::activeChildForm();
  if (!form) throw rt::Error(91);
  return form->control<ui::Grid>(QStringLiteral("MSHFlexGrid"));
}

}  // namespace

void SetReadOnlyControls(BoundForm& form) {
  if (!form.mReadOnly) return;
  for (ui::Control* c : form.controls()) {
    using ui::ControlKind;
    const ControlKind kind = c->Kind();
    bool disable = kind == ControlKind::TextBox || kind == ControlKind::OptionButton ||
                   kind == ControlKind::CheckBox || kind == ControlKind::DatePicker;
    // Every list but the point selector.
    const ControlBinding* bound = form.binding(*c);
    if (kind == ControlKind::ComboBox && !(bound && bound->Tag.Parameter == kParamPointSelector)) disable = true;
    if (kind == ControlKind::CommandButton) {
      QString key = static_cast<ui::CommandButton*>(c)->Caption();
      key.remove(QLatin1Char('&'));
      key.remove(QLatin1Char(' '));
      if (editingCommands().contains(key.toUpper())) disable = true;
    }
    if (disable) c->setEnabled(false);
  }
}

bool FrameOffPage(const ui::Control& frame) {
  if (frame.Left() < 0) return true;
  // A tab control keeps the frames of its other tabs off its page: those of a
  // tab that is not the one shown, or is hidden altogether.
  const ui::Control* holder = frame.Container();
  if (!holder || holder->Kind() != ui::ControlKind::TabStrip || frame.ContainerTab() < 0) return false;
  const auto* tabs = static_cast<const ui::TabStrip*>(holder);
  return tabs->Tab() != frame.ContainerTab() || !tabs->TabVisible(frame.ContainerTab());
}

void EnableFrames(ui::Form& form) {
  const int count = form.ControlCount();
  for (int i = 0; i < count; ++i) {
    ui::Control& c = form.Controls(i);
    if (c.Kind() == ui::ControlKind::Frame) c.setEnabled(!FrameOffPage(c));
  }
}

void CopySelectedGridCells(ui::TextBox* box) {
  KivReadWriteSupport::UpdateStatusBar(QStringLiteral("Copying data to Clipboard.  Please wait . . ."));
  try {
    QString collected;
    auto append = [&](const QString& piece) {
      if (box) {
        box->setSelStart(static_cast<int>(box->Text().size()));
        box->setSelText(piece);
      } else {
        collected += piece;
      }
    };
    if (box) box->setText(QString());
    ui::Grid& grid = activeGrid();
    const int top = std::min(grid.Row(), grid.RowSel());
    const int bottom = std::max(grid.Row(), grid.RowSel());
    const int left = std::min(grid.Col(), grid.ColSel());
    const int right = std::max(grid.Col(), grid.ColSel());
    for (int r = top; r <= bottom; ++r) {
      for (int c = left; c <= right; ++c) {
        QString text = grid.TextMatrix(r, c);
        if (r == 0)
          for (QChar& ch : text)
            if (ch.unicode() < 32) ch = QLatin1Char(',');
        append(text + (c == right ? rt::kCrLf : QStringLiteral("\t")));
        app::doEvents();
      }
    }
    ui::clipboardClear();
    ui::clipboardSetText(box ? box->Text() : collected);
    KivReadWriteSupport::UpdateStatusBar(QString());
    ui::msgBox(QStringLiteral("Data copied to Clipboard."), ui::Buttons::OK, ui::Icon::Information);
  } catch (const rt::Error& e) {
    KivReadWriteSupport::UpdateStatusBar(QString());
    ui::reportError(QStringLiteral("CopySelectedGridCells Error "), e, ui::Icon::Warning);
  }
}

void SelectAllGridCells() {
  ui::Grid& grid = activeGrid();
  grid.setRow(0);
  grid.setCol(0);
  grid.setRowSel(grid.Rows() - 1);
  grid.setColSel(grid.Cols() - 1);
}

void UpdatePointListTag(ui::ComboBox& combo, const QString& tag) {
  const int i = combo.ListIndex();
  if (i < 0) return;
  const QString text = combo.List(i);
  const int at = text.indexOf(QLatin1String("- "));
  if (at < 0) return;
  combo.setList(i, text.left(at + 2) + tag);
}

int AskPutPointOnScan(const QString& name) {
  return static_cast<int>(ui::msgBox(name + QStringLiteral(" was OFF SCAN.\nDo you want to put the point ON SCAN?"),
                                     ui::Buttons::YesNo, ui::Icon::Question));
}

void WarnHartCalibration(ViewAccess* view, const QStringList& tlpTexts) {
  for (const QString& text : tlpTexts) {
    if (ParseTLP(view, text, false).PointType == 85) {
      ui::msgBox(QStringLiteral("HART calibration can only be done through the HART configuration screen."),
                 ui::Buttons::OK, ui::Icon::Information);
      return;
    }
  }
}

qint16 GetAnalogInputNumber(ViewAccess& view, qint16 logicalPoint) {
  switch (view.KivType()) {
    case 4:
    case 5:
    case 8:
    case 12:
    case 13: return logicalPoint;
    default:
      if (!view.Config()) throw rt::Error(91);
      return static_cast<qint16>(view.Config()->IoPointNumber(3, logicalPoint) + 1);
  }
}

void SetUnitsLabels(BoundForm& form, qint16 unitSystem, qint16 alternate, qint32 pressureKind) {
  static const std::pair<int, int> kAlternates[] = {{904, 905}, {911, 924}, {912, 923}, {916, 925},
                                                    {919, 938}, {921, 925}, {941, 942}};
  db::Recordset& units = DataEnv1().rsGasUnits;
  const int count = form.ControlCount();
  for (int i = 0; i < count; ++i) {
    ui::Control& c = form.Controls(i);
    const ControlBinding* binding = c.Kind() == ui::ControlKind::Label ? form.binding(c) : nullptr;
    if (!binding || binding->Fault) continue;
    int u = binding->Tag.Parameter;
    if (u <= 900) continue;
    if (alternate == 1)
      for (const auto& [code, alt] : kAlternates)
        if (code == u) u = alt;

    QString caption = QStringLiteral("??");
    bool found = false;
    units.MoveFirst();
    while (!units.Eof()) {
      const db::Value p = units.Fields(QStringLiteral("Parameter")).Value();
      if (!p.isNull() && p.toDouble() == u) {
        found = true;
        break;
      }
      units.MoveNext();
    }
    if (found) {
      const QString english = units.Fields(QStringLiteral("English")).Value().text();
      const QString metric = units.Fields(QStringLiteral("Metric")).Value().text();
      if (unitSystem == 0) {
        caption = english;
      } else if (unitSystem == 1) {
        caption = metric;
      } else if (unitSystem == 2) {
        caption = metric;
        const int at = caption.indexOf(QLatin1String("kPa"), 0, Qt::CaseInsensitive);
        if (at >= 0) caption = u == 901 ? QStringLiteral("mbar") : caption.replace(at, 3, QStringLiteral("bar"));
      }
      if (u == 902) {
        const QString letter = pressureKind == 0 ? QStringLiteral("g") : pressureKind == 1 ? QStringLiteral("a") : QStringLiteral(" ");
        caption += unitSystem == 0 ? letter.toUpper() : letter;
      }
    }
    static_cast<ui::Label&>(c).setCaption(caption.trimmed());
  }
}

QString LocaleNumberText(double v) {
  QLocale locale;
  locale.setNumberOptions(QLocale::OmitGroupSeparator);
  return locale.toString(v, 'g', 15);
}

}  // namespace FormFuncs
