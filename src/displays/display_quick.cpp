// The quick display of a point type (Ctrl+Q in the editor): a right-aligned
// caption and a text box on each parameter of the type, one row per
// parameter in the dictionary's order, added to what the canvas holds.
#include <QFontMetrics>
#include <algorithm>

#include "db/recordset.h"
#include "dictionary/config_data_store.h"
#include "dictionary/tlp_text.h"
#include "displays/display_editor_mouse.h"
#include "displays/display_property_grid.h"
#include "displays/frm_display_960.h"
#include "displays/user_display_document.h"
#include "runtime/convert.h"
#include "runtime/error.h"
#include "ui/interaction.h"
#include "ui/twip_canvas.h"
#include "views/views.h"
#include "runtime/line_break.h"

namespace {

constexpr int kRowHeight = 330, kFirstRow = 850, kTextLeft = 3000, kLabelGap = 60, kLabelLower = 30, kLabelMargin = 60;
// Where the quick display writes its values, by the catalogue's rows.
constexpr int kLabelCaptionRow = 1, kLabelAlignmentRow = 2, kTextTlpRow = 2, kTextDataEntryRow = 3;

void reportStep(const rt::Error& e) {
  ui::msgBox(QStringLiteral("QuickPointTypeDisplay Error ") + QString::number(e.number()) + rt::kCrLf +
                 e.description(),
             ui::Buttons::OK, ui::Icon::Warning);
}

}  // namespace

void frmDisplay960::QuickPointTypeDisplay(int pointType) {
  const std::shared_ptr<clsView> view = parentClsView();
  ConfigDataStore* data = view ? view->ConfigData() : nullptr;
  if (!data || !data->rsKivParameters) {
    ui::msgBox(QStringLiteral("The quick display needs a device or a configuration file to take the point type's "
                              "parameters from."),
               ui::Buttons::OK, ui::Icon::Warning);
    return;
  }
  db::Recordset rows = data->rsKivParameters->Clone();
  rows.Filter(QStringLiteral("[PointType]=") + QString::number(pointType));
  const QString canvasKey = ObjectKey(displayctl::kCanvas, 0);
  const QFontMetrics metrics(font());
  // The boxes stand right of the widest caption, so that every caption ends
  // left of its box on its row.
  int textLeft = kTextLeft;
  for (; !rows.Eof(); rows.MoveNext()) {
    const int width = ui::pixelsToTwips(metrics.horizontalAdvance(rows.Fields(QStringLiteral("Name")).Value().text())) + kLabelGap;
    textLeft = std::max(textLeft, kLabelMargin + width + kLabelGap);
  }
  textLeft = (textLeft + 29) / 30 * 30;
  rows.MoveFirst();
  for (int r = 0; !rows.Eof(); rows.MoveNext(), ++r) {
    const int y = kRowHeight * r + kFirstRow;
    try {
      const QString name = rows.Fields(QStringLiteral("Name")).Value().text();
      const int width = ui::pixelsToTwips(metrics.horizontalAdvance(name)) + kLabelGap;
      // Row after row below the canvas's edge: the canvas grows to hold them.
      const QString label = editor_->MyDragDrop(QStringLiteral("Label|0"), canvasKey, textLeft - width - kLabelGap,
                                                y + kLabelLower, false);
      if (DisplayObjectRecord* o = doc_->objectOfKey(label)) {
        o->Width = width;
        o->Values.set(QStringLiteral("Width"), QString::number(width));
        properties_->SavePropertyValue(label, kLabelCaptionRow, name);
        properties_->SavePropertyValue(label, kLabelAlignmentRow, QStringLiteral("1"));
      }
      // The grid leaves the object done with: no editor of it stays open for the next one.
      editor_->ClearSelection();
      properties_->ShowProperties(QString(), true);
    } catch (const rt::Error& e) {
      reportStep(e);
    }
    try {
      const QString text = editor_->MyDragDrop(QStringLiteral("TextBox|0"), canvasKey, textLeft, y, false);
      if (!text.isEmpty()) {
        const qint16 parameter = static_cast<qint16>(rows.Fields(QStringLiteral("Parameter")).Value().toInt());
        properties_->SavePropertyValue(
            text, kTextTlpRow, FormFuncs::TLPtoStringOrThrow(view.get(), {static_cast<qint16>(pointType), 0, parameter}));
        // Entry only on a writable parameter, whatever a new box started with.
        const bool writable =
            rows.Fields(QStringLiteral("Access")).Value().text().contains(QLatin1Char('w'), Qt::CaseInsensitive);
        properties_->SavePropertyValue(text, kTextDataEntryRow, writable ? QStringLiteral("1") : QStringLiteral("0"));
        if (writable && rows.Fields(QStringLiteral("DataType")).Value().text() == QLatin1String("TLP"))
          ManageCmdTlpButton(text);
      }
      // The grid leaves the object done with: no editor of it stays open for the next one.
      editor_->ClearSelection();
      properties_->ShowProperties(QString(), true);
    } catch (const rt::Error& e) {
      reportStep(e);
    }
  }
  refreshCanvas();
  properties_->ShowProperties(QString(), true);
}
