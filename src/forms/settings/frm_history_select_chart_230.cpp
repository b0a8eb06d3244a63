// The history point picker of the Marlix 237's chart user list.
#include "forms/settings/frm_history_select_chart_230.h"
#include "formkit/write_failure.h"

#include "dictionary/config_data_store.h"
#include "dictionary/config_reply_cache.h"
#include "dictionary/config_source.h"
#include "dictionary/device_families.h"
#include "dictionary/view_access.h"
#include "forms/window_ids.h"
#include "app/clock.h"
#include "ui/interaction.h"

#include <QPointer>

namespace {

// Holds the picker only between the start and end of one showing, so shown() gives null at other
// times. A call to SelectChartHistoryPoint fills the list of its kind if it is not loaded yet,
// shows the form and waits. OK, Cancel, a double click and the close box all end in finish(),
// which records the outcome in mCancelled and hides the form. The waiting call then reads
// mCancelled and the list position to build its result.
QPointer<frmHistorySelectChart_230> gShown;

// Serves both as the text of list position 0 and as the value that marks a history point as not
// configured when the device's entries are filtered.
const QString kUndefined = QStringLiteral("Undefined");

// Where each history kind keeps its history points.
struct HistoryKind {
  qint16 pointType;
  int perPoint;     // history points a point
  int firstOffset;  // parameter t of entry i is 4i + firstOffset
  // The byte of the configuration reply that bounds the entry index: the
  // Marlix 237's largest number of history points of the kind.
  int boundByte;
};
// Indexed by kStandardHistory (0) and kExtendedHistory (1), so the order of the rows must match
// those constants.
constexpr HistoryKind kKinds[] = {{8, 15, 0, 92}, {86, 25, 2, 93}};

}  // namespace

frmHistorySelectChart_230::frmHistorySelectChart_230() : ui::Form(win::frmHistorySelectChart_230.toString()) {
  setCaption(QStringLiteral("Select History Point"));
  beginRow();
  for (int kind = 0; kind < 2; ++kind) {
    // The control index equals the history kind; List(kind) and the two member arrays depend on
    // that.
    ui::ListBox& list = addListBox(QStringLiteral("List1"), kind);
    list.widget()->setMinimumSize(ui::twipsToPixels(4400), ui::twipsToPixels(4200));
    list.DblClick = [this] {
      if (!mBusy) finish(false);
    };
  }
  end();
  beginRow(true);
  ui::CommandButton& ok = addCommandButton(controlarray::kCommandButton, 0, QStringLiteral("OK"));
  ok.setDefault(true);
  addCommandButton(controlarray::kCommandButton, 1, QStringLiteral("Cancel")).setCancel(true);
  end();
  for (int i = 0; i < 2; ++i) cmdButton(i).Click = [this, i] { cmdButton_Click(i); };
  Form_Load = [this] {
    for (int kind = 0; kind < 2; ++kind) {
      List(kind).Clear();
      // Clearing the flags here makes the first use after a load read the device again, while
      // hiding and showing the form keeps the lists.
      mHistoryLoaded[static_cast<size_t>(kind)] = false;
      mHistoryTLP[static_cast<size_t>(kind)] = QStringList{kUndefined};
    }
  };
  // The close box only hides the picker, as Cancel does; the chart form unloads it by code.
  Form_QueryUnload = [this](bool& cancel, int mode) {
    // Only the close box, mode 0, is turned into a cancel; other modes go through and really
    // unload the form.
    if (mode != 0) return;
    cancel = true;
    finish(true);
  };
}

frmHistorySelectChart_230* frmHistorySelectChart_230::shown() { return gShown.data(); }

void frmHistorySelectChart_230::cmdButton_Click(int index) {
  if (mBusy) return;
  mBusy = true;
  // The pending events run by doEvents can close the form, so no member may be touched afterwards
  // until self has been checked.
  ui::FormRef<frmHistorySelectChart_230> self(this);
  app::doEvents();
  if (!self) return;
  mBusy = false;
  finish(index != 0);
}

void frmHistorySelectChart_230::finish(bool cancelled) {
  // The outcome must be stored before Hide, because hiding lets the waiting Show in
  // SelectChartHistoryPoint return and read it.
  mCancelled = cancelled;
  gShown = nullptr;
  Hide();
}

QString frmHistorySelectChart_230::SelectChartHistoryPoint(ViewAccess* view, int kind, const QString& tlpText,
                                                         int& historyPoint) {
  // Rejects other kinds before they are used as an index into arrays of two.
  if (kind != kStandardHistory && kind != kExtendedHistory) return tlpText;
  Load();
  // Starting as cancelled means that a showing which ends without finish() leaves the entry
  // unchanged.
  mCancelled = true;
  mBusy = false;
  for (int k = 0; k < 2; ++k) List(k).setVisible(k == kind);
  const auto slot = static_cast<size_t>(kind);
  if (!mHistoryLoaded[slot]) {
    if (!LoadHistoryList(view, kind)) return tlpText;
    mHistoryLoaded[slot] = true;
  }
  // The entry's own history point is selected; a selection another entry
  // left is cleared, so that OK never hands this entry a point it did not have.
  ui::ListBox& list = List(kind);
  // Stays -1 when no item carries the entry's number. A number of 0 selects "Undefined", whose
  // item data is 0.
  int selected = -1;
  for (int i = 0; i < list.ListCount() && selected < 0; ++i)
    if (list.ItemData(i) == historyPoint) selected = i;
  list.setListIndex(selected);
  ui::FormRef<frmHistorySelectChart_230> self(this);
  gShown = this;
  Show(true);
  gShown = nullptr;
  if (!self) return tlpText;
  const int chosen = list.ListIndex();
  // The list and mHistoryTLP run in parallel, so one position serves both. OK with nothing
  // selected gives -1 and counts as no choice.
  if (mCancelled || chosen < 0 || chosen >= mHistoryTLP[slot].size()) return tlpText;
  historyPoint = list.ItemData(chosen);
  return mHistoryTLP[slot].at(chosen);
}

bool frmHistorySelectChart_230::LoadHistoryList(ViewAccess* view, int kind) {
  if (!view || !devfamily::isMarlix237(view->KivType())) return false;
  return ReadHistoryPoints(view, kind);
}

// Fills the list control and mHistoryTLP in lockstep, starting with "Undefined" at position 0. The
// caller sets the loaded flag only when this returns true.
bool frmHistorySelectChart_230::ReadHistoryPoints(ViewAccess* view, int kind) {
  const auto slot = static_cast<size_t>(kind);
  ui::ListBox& list = List(kind);
  list.Clear();
  mHistoryTLP[slot] = QStringList{kUndefined};
  list.AddItem(kUndefined);
  list.setItemData(list.NewIndex(), 0);
  ConfigSource* config = view->Config();
  ConfigDataStore* data = view->ConfigData();
  const ConfigReplyCache* reply = data ? data->as<ConfigReplyCache>() : nullptr;
  if (!config) return false;
  const HistoryKind& k = kKinds[slot];
  const int bound = reply ? reply->KivConfig(k.boundByte) : 0;
  const qint16 points = config->NumPoints(k.pointType);
  for (int g = 0; g < points; ++g) {
    // Points are numbered from 1 on the device, while g stays zero-based for the index arithmetic
    // below.
    const std::optional<ParameterList> values = FormFuncs::tellReadFailure(config->ReadPoint(k.pointType, static_cast<qint16>(g + 1), false));
    if (!values) {
      ui::msgBox(QStringLiteral("Read history point configuration FAILED."), ui::Buttons::OK, ui::Icon::Warning);
      // A list that failed is read again at the next use.
      list.Clear();
      mHistoryTLP[slot] = QStringList{kUndefined};
      return false;
    }
    const auto find = [&values](int parameter) -> const ParameterEntry* {
      for (const ParameterEntry& e : *values)
        if (e.key.Parameter == parameter) return &e;
      return nullptr;
    };
    for (int i = 0; i < k.perPoint; ++i) {
      // Runs on across points: in the standard history, entry 3 of the third point (g = 2) has
      // index 2 * 15 + 3 = 33.
      const int index = g * k.perPoint + i;
      if (index >= bound) break;
      // For entry 3 of an extended point t is 4 * 3 + 2 = 14, so the TLP is parameter 15, the
      // archive type 16 and the rate type 17.
      const int t = 4 * i + k.firstOffset;
      const ParameterEntry* tlp = find(t + 1);
      const ParameterEntry* archive = find(t + 2);
      const ParameterEntry* rate = find(t + 3);
      if (!tlp || !archive || !rate) continue;
      const QString tlpText = config->ValueText(*tlp).trimmed();
      const int archiveType = static_cast<int>(leadingNumberOf(archive->value));
      const int rateType = static_cast<int>(leadingNumberOf(rate->value));
      // Unconfigured entries are left out of the list but still use up their index, so the numbers
      // offered can have gaps.
      if (tlpText.isEmpty() || tlpText == kUndefined || tlpText == QLatin1String("0, 0, 0") || archiveType == 0)
        continue;
      mHistoryTLP[slot].push_back(tlpText);
      list.AddItem(tlpText + QStringLiteral(", ") + GetArchiveTypeText(archiveType, rateType));
      // The stored number counts from 1, which keeps 0 free for "Undefined"; index 33 is stored as
      // 34. It is not the list position, as skipped entries shift that.
      list.setItemData(list.NewIndex(), index + 1);
    }
  }
  return true;
}

QString frmHistorySelectChart_230::GetArchiveTypeText(int archiveType, int rateType) {
  switch (archiveType) {
    case 64: return QStringLiteral("FST MINUTE");
    case 65: return QStringLiteral("FST DATA");
    case 66: return QStringLiteral("FST SECOND");
    case 128: return QStringLiteral("AVG");
    case 129: {
      static const char* const kRates[] = {"/Sec", "/Min", "/Hour", "/Day"};
      // Rate type 12 picks kRates[2], giving "ACCUM/Hour". Outside 10 to 13 the text is plain
      // "ACCUM" and the table is not touched.
      const bool known = rateType >= 10 && rateType <= 13;
      return QStringLiteral("ACCUM") + (known ? QString::fromLatin1(kRates[rateType - 10]) : QString());
    }
    case 130: {
      static const char* const kValues[] = {"CUR VAL", "MIN VAL", "MAX VAL"};
      return rateType >= 0 && rateType <= 2 ? QString::fromLatin1(kValues[rateType]) : QString();
    }
    case 134: return QStringLiteral("TOTAL");
    default: return QStringLiteral("??");
  }
}
