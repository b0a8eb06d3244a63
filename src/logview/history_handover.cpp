// The hand-over between a history selection and its display, and the history
// and archive-type texts.
#include "logview/history_handover.h"
#include "formkit/control_arrays.h"

#include "dictionary/db_support.h"
#include "dictionary/form_funcs_values.h"
#include "dictionary/tlp_text.h"
#include "dictionary/view_access.h"
#include "runtime/convert.h"
#include "runtime/error.h"
#include "ui/controls.h"
#include "ui/form.h"
#include "ui/interaction.h"
#include "ui/mouse_pointer.h"
#include "ui/tree_view.h"
#include "runtime/line_break.h"

#include <QPointer>

// Empties the point lists of a hand-over, turns history and archive type numbers into texts, looks
// up and names point values, and takes a selection window from building to showing. The window
// steps depend on their order: beginSelectionWindow leaves a row open for the caller's own
// controls, endSelectionWindow closes it and adds the OK button, and openSelection disables that
// button before it reads and shows. Keeping a segment number that does not exist, such as -1,
// empties every segment.
void HistoryHandOver::clearAllBut(int keep) {
  for (int s = 0; s < kHistorySegments; ++s) {
    if (s == keep) continue;
    gHistoryPointCount[static_cast<std::size_t>(s)] = 0;
    gHistoryPointSelection[static_cast<std::size_t>(s)].fill(HistoryPointRecord{});
  }
}

namespace historytext {

namespace {

// Codes outside 10 to 13 add nothing, so archive type 129 reads "ACCUM/Hour" with 12 and plain
// "ACCUM" with 0.
QString rateSuffix(int avgRateType) {
  switch (avgRateType) {
    case 10: return QStringLiteral("/Sec");
    case 11: return QStringLiteral("/Min");
    case 12: return QStringLiteral("/Hour");
    case 13: return QStringLiteral("/Day");
    default: return {};
  }
}

}  // namespace

QString archiveTypeName960(int archiveType, int avgRateType) {
  switch (archiveType) {
    case 1: return QStringLiteral("PGM DATA");
    case 2: return QStringLiteral("PGM TIME");
    case 65: return QStringLiteral("FST DATA");
    case 67: return QStringLiteral("FST TIME");
    case 128: return QStringLiteral("AVG");
    case 129: return QStringLiteral("ACCUM") + rateSuffix(avgRateType);
    case 130: return QStringLiteral("CUR VAL");
    case 134: return QStringLiteral("TOTAL");
    default: return QStringLiteral("??");
  }
}

QString historyTypeName(int historyType) {
  static const char* const kNames[] = {"Minute History", "Periodic History", "Daily History", "Min/Max History",
                                       "Extended History"};
  // Has to come before the array access; kNames needs an entry for each number below
  // historytype::kCount.
  if (historyType < 0 || historyType >= historytype::kCount) return QStringLiteral("?");
  return QString::fromLatin1(kNames[historyType]);
}

QString archiveTypeName520(int archiveType, int avgRateType) {
  if (archiveType <= 0) return {};
  switch (archiveType) {
    case 64: return QStringLiteral("FST MINUTE");
    case 65: return QStringLiteral("FST DATA");
    case 66: return QStringLiteral("FST SECOND");
    case 128: return QStringLiteral("AVG");
    case 129: return QStringLiteral("ACCUM") + rateSuffix(avgRateType);
    case 130:
      // An averaging type outside 0 to 2 names no value kind.
      if (avgRateType == 0) return QStringLiteral("CUR VAL");
      if (avgRateType == 1) return QStringLiteral("MIN VAL");
      if (avgRateType == 2) return QStringLiteral("MAX VAL");
      return QStringLiteral("??");
    case 134: return QStringLiteral("TOTAL");
    default: return QStringLiteral("??");
  }
}

}  // namespace historytext

namespace historyvalue {

// The key is both numbers in decimal, so type 41 with parameter 3 looks for "41.3". The first
// match wins; a missing key gives the same empty text as an empty value.
QString valueOf(const PointValues& values, qint16 pointType, int parameter) {
  const QString key = QStringLiteral("%1.%2").arg(pointType).arg(parameter);
  for (const auto& [k, v] : values)
    if (k == key) return v;
  return {};
}

qint16 number16(const QString& text) {
  const double v = FormFuncs::StringToDouble(text);
  // Written so that NaN fails it too. A number outside 16 bits becomes 0 and does not wrap: 40000
  // gives 0, not -25536.
  if (!(v >= -32768.0 && v <= 32767.0)) return 0;
  return rt::cInt(v);
}

// Changes r in place: a PointTag that is already set stays, while ParameterName is overwritten
// even when the lookup fails.
void nameArchivedParameter(ViewAccess& view, HistoryPointRecord& r) {
  PointParameterNameRecord names;
  TLPRecord tlp;
  try {
    tlp = FormFuncs::ParseTLPOrThrow(&view, r.TLP);
    names = DbSupport::PointTypeParameterName(view, tlp.PointType, tlp.Parameter);
  } catch (const rt::Error&) {
    // The names stay empty.
  }
  if (r.PointTag.isEmpty()) r.PointTag = names.PointTypeAbbrev + QLatin1Char(' ') + QString::number(tlp.Logical + 1);
  r.ParameterName = names.ParameterAbbrev;
}

ui::TreeView& beginSelectionWindow(ui::Form& form) {
  form.setCaption(QStringLiteral("Select History to View"));
  ui::TreeView& tree = form.addTreeView(QStringLiteral("TreeView1"));
  tree.setCheckboxes(true);
  form.beginRow();
  return tree;
}

void endSelectionWindow(ui::Form& form) {
  form.end();
  form.beginRow(true);
  form.addCommandButton(controlarray::kCommandButton, 0, QStringLiteral("    OK")).setDefault(true);
  form.addCommandButton(controlarray::kCommandButton, 1, QStringLiteral("    Cancel"));
  form.end();
  form.resize(460, 520);
}

// The form may be destroyed while read or build runs, so self is checked before each later use of
// it. build runs only after read returned true, and its errors pass to the caller.
void openSelection(ui::Form& form, const QString& errorPlace, ui::Icon icon, const std::function<bool()>& read,
                   const std::function<void()>& build) {
  QPointer<ui::Form> self(&form);
  // Nothing in this method enables OK again; that is left to the code it calls or to the window.
  form.control<ui::CommandButton>(controlarray::kCommandButton, 0).setEnabled(false);
  bool done = false;
  {
    // Lives only in this block, so the wait pointer ends before the window is shown.
    ui::WaitPointer wait;
    try {
      done = read();
    } catch (const rt::Error& e) {
      if (self)
        ui::msgBox(form.Name() + errorPlace + QString::number(e.number()) + rt::kCrLf + e.description(),
                   ui::Buttons::OK, icon);
      done = false;
    }
    if (!self) return;
    if (done) build();
  }
  if (!self) return;
  if (done)
    form.Show(true);
  else
    form.Unload();
}

}  // namespace historyvalue
