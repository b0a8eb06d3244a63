// The mid-series history selection: the history point configuration read
// from the device, the list of one kind of points, and the hand-over.
#include "logview/frm_history_select_520.h"
#include "formkit/failure_sentence.h"
#include "formkit/write_failure.h"
#include "formkit/control_arrays.h"

#include "device/history_requests.h"
#include "dictionary/config_data_store.h"
#include "dictionary/config_reply_cache.h"
#include "dictionary/config_source.h"
#include "dictionary/db_support.h"
#include "dictionary/feature_support.h"
#include "dictionary/form_funcs_values.h"
#include "dictionary/tlp_text.h"
#include "runtime/convert.h"
#include "runtime/error.h"
#include "runtime/version_text.h"
#include "shell/registry.h"
#include "ui/interaction.h"
#include "ui/mouse_pointer.h"
#include "logview/shared_windows.h"
#include "logview/window_ids.h"
#include "views/views.h"
#include "dictionary/device_types.h"

#include <QPointer>

namespace {

constexpr qint16 kStandardPointType = 8;
constexpr qint16 kExtendedPointType = 86;
constexpr int kPointsPerType8 = 15;
constexpr int kTagBatch = 18;

bool defined(const QString& tlp, int archiveType) {
  return tlp != QLatin1String("Undefined") && tlp != QLatin1String("0, 0, 0") && archiveType != 0;
}

bool isFstType(int archiveType) { return archiveType >= 64 && archiveType <= 66; }

void warn(const char* text) { ui::msgBox(QString::fromLatin1(text), ui::Buttons::OK, ui::Icon::Warning); }

const char* const kKinds[] = {"&Minute", "&Hour", "&Day", "Min/Ma&x", "Ex&tended", "&FST"};

}  // namespace

frmHistorySelect_520::frmHistorySelect_520() : ui::Form(win::frmHistorySelect_520.toString()) {
  tree_ = &historyvalue::beginSelectionWindow(*this);
  beginFrame(controlarray::kFrame, 0, QStringLiteral("History Type"));
  for (int i = 0; i < 6; ++i) addOptionButton(QStringLiteral("Option1"), i, {}, QString::fromLatin1(kKinds[i]));
  control<ui::OptionButton>(QStringLiteral("Option1"), 0).setValue(true);
  end();
  beginFrame(controlarray::kFrame, 1, QStringLiteral("History Points"));
  addCommandButton(controlarray::kCommandButton, kSelectAll, QStringLiteral("Select &All"));
  addCommandButton(controlarray::kCommandButton, kDeselectAll, QStringLiteral("D&eselect All"));
  end();
  historyvalue::endSelectionWindow(*this);
  for (int i = 0; i < 6; ++i)
    control<ui::OptionButton>(QStringLiteral("Option1"), i).Click = [this, i] { chooseKind(i); };
  for (int b : {kOK, kCancel, kSelectAll, kDeselectAll})
    control<ui::CommandButton>(controlarray::kCommandButton, b).Click = [this, b] { press(b); };
  tree_->NodeCheck = [this](ui::Node) { updateOK(); };
  Form_Unload = [this](bool&) { mParentView.reset(); };
}

void frmHistorySelect_520::ViewHistoryFromKiv() {
  historyvalue::openSelection(
      *this, QStringLiteral(":GetHistoryCfgFromKiv Error "), ui::Icon::Warning,
      [this] { return GetHistoryCfgFromKiv(); },
      [this] {
        lastKind_ = 0;
        BuildHistoryTree(0);
        const qint16 t = mParentView ? mParentView->KivType() : 0;
        ui::OptionButton& extended = control<ui::OptionButton>(QStringLiteral("Option1"), 4);
        extended.setVisible(true);
        extended.setEnabled(devfamily::isSmallSeries(t));
      });
}

void frmHistorySelect_520::ViewHistoryFromFile(const QString&) {
  control<ui::CommandButton>(controlarray::kCommandButton, kOK).setEnabled(false);
  Unload();
}

bool frmHistorySelect_520::GetHistoryCfgFromKiv() {
  if (!mParentView) return false;
  ConfigSource* config = mParentView->Config();
  ConfigDataStore* data = mParentView->ConfigData();
  if (!config || !data) return false;
  ConfigReplyCache& reply = supported(data->as<ConfigReplyCache>());
  // Every row this form fills starts empty, and no other row keeps an earlier choice.
  handOver_.clearAllBut(-1);
  std::vector<qint16> numbers;
  if (!readStandardPoints(*config, reply, numbers)) return false;
  if (!readStandardTags(*config, numbers)) return false;
  const qint16 t = mParentView->KivType();
  if (devfamily::isSmallSeries(t)) return readExtendedPoints(*config, *data, reply);
  return true;
}

bool frmHistorySelect_520::readStandardPoints(ConfigSource& config, ConfigReplyCache& reply,
                                              std::vector<qint16>& numbers) {
  const int m = config.NumPoints(kStandardPointType);
  const int total = m == 1 ? kPointsPerType8 : reply.KivConfig(14);
  auto& standard = handOver_.gHistoryPointSelection[0];
  int i = 0;
  for (int k = 1; k <= m; ++k) {
    const std::optional<PointValues> values = FormFuncs::tellReadFailure(config.GetPointData(kStandardPointType, static_cast<qint16>(k)));
    if (!values || values->isEmpty()) {
      warn("Read history point configuration FAILED.");
      return false;
    }
    for (int j = 0; j < kPointsPerType8; ++j) {
      const int h = (k - 1) * kPointsPerType8 + j;
      if (h >= total) break;
      const QString tlp = historyvalue::valueOf(*values, kStandardPointType, 4 * j + 1);
      const qint16 archive = historyvalue::number16(historyvalue::valueOf(*values, kStandardPointType, 4 * j + 2));
      if (!defined(tlp, archive) || i >= kMaxHistoryPointsPerSegment) continue;
      HistoryPointRecord& r = standard[static_cast<std::size_t>(i)];
      r.PointNumber = static_cast<qint16>(h);
      r.PointTag = historyvalue::valueOf(*values, kStandardPointType, 4 * j);
      r.TLP = tlp;
      r.ArchiveType = archive;
      r.AvgRateType = historyvalue::number16(historyvalue::valueOf(*values, kStandardPointType, 4 * j + 3));
      numbers.push_back(static_cast<qint16>(h));
      ++i;
    }
  }
  handOver_.gHistoryPointCount[0] = static_cast<qint16>(i);
  return true;
}

bool frmHistorySelect_520::readStandardTags(ConfigSource& config, const std::vector<qint16>& numbers) {
  auto& standard = handOver_.gHistoryPointSelection[0];
  HistoryTagSource& tags = supported(config.as<HistoryTagSource>());
  for (std::size_t from = 0; from < numbers.size(); from += kTagBatch) {
    const std::vector<qint16> batch(numbers.begin() + static_cast<std::ptrdiff_t>(from),
                                    numbers.begin() + static_cast<std::ptrdiff_t>(std::min(numbers.size(), from + kTagBatch)));
    // The lists are the caller's, one place per point of the batch.
    QStringList tagList(static_cast<int>(batch.size()));
    std::vector<qint16> periods(batch.size(), 0);
    if (const rt::Outcome read = tags.GetHistoryTagAndLocation(0, batch, tagList, periods); !read.ok()) {
      ui::msgBox(FormFuncs::withReadReason(QStringLiteral("Read history point Tag FAILED."), read.failure()),
                 ui::Buttons::OK, ui::Icon::Warning);
      return false;
    }
    for (std::size_t b = 0; b < batch.size(); ++b) {
      const QString tag = tagList.value(static_cast<int>(b)).trimmed();
      if (tag.isEmpty()) continue;
      HistoryPointRecord& r = standard[from + b];
      r.PointTag = tag;
      if (b < periods.size()) r.HistoryPeriod = periods[b];
    }
  }
  return true;
}

bool frmHistorySelect_520::readExtendedPoints(ConfigSource& config, ConfigDataStore& data, ConfigReplyCache& reply) {
  const std::optional<PointValues> values = FormFuncs::tellReadFailure(config.GetPointData(kExtendedPointType, 1));
  if (!values || values->isEmpty()) {
    warn("Read extended history point configuration FAILED.");
    return false;
  }
  const qint16 t = mParentView->KivType();
  const bool early = devfamily::isMarlix233(t) && rt::compareVersionText(data.KivProtocolVersion, QStringLiteral("1.20")) < 0;
  const int c = early ? historyvalue::number16(historyvalue::valueOf(*values, kExtendedPointType, 0)) : reply.KivConfig(15);
  extendedInterval_ = static_cast<qint32>(FormFuncs::StringToDouble(historyvalue::valueOf(*values, kExtendedPointType, 1)));
  auto& extended = handOver_.gHistoryPointSelection[1];
  int e = 0;
  for (int k = 0; k < c && e < kMaxHistoryPointsPerSegment; ++k) {
    const QString tlp = historyvalue::valueOf(*values, kExtendedPointType, 4 * k + 3);
    const qint16 archive = historyvalue::number16(historyvalue::valueOf(*values, kExtendedPointType, 4 * k + 4));
    if (!defined(tlp, archive)) continue;
    HistoryPointRecord& r = extended[static_cast<std::size_t>(e)];
    r.PointNumber = static_cast<qint16>(k);
    r.PointTag = historyvalue::valueOf(*values, kExtendedPointType, 4 * k + 2);
    r.TLP = tlp;
    r.ArchiveType = archive;
    r.AvgRateType = historyvalue::number16(historyvalue::valueOf(*values, kExtendedPointType, 4 * k + 5));
    ++e;
  }
  handOver_.gHistoryPointCount[1] = static_cast<qint16>(e);
  if (e > 0) nameExtendedPoints(config, data, e);
  return true;
}

void frmHistorySelect_520::nameExtendedPoints(ConfigSource& config, ConfigDataStore& data, int count) {
  // A point's current text names it where the archived parameter is its tag.
  auto& extended = handOver_.gHistoryPointSelection[1];
  ParameterList list;
  for (int k = 0; k < count; ++k) {
    const TLPRecord tlp = FormFuncs::ParseTLPOrThrow(mParentView.get(), extended[static_cast<std::size_t>(k)].TLP);
    list.push_back({{tlp.PointType, static_cast<qint16>(config.LogicalPointNumber(tlp.PointType, tlp.Logical) + 1),
                     tlp.Parameter},
                    {}});
  }
  if (FormFuncs::tellReadFailure(config.ReadValues(list)) != 0) return;
  for (int k = 0; k < count; ++k) {
    HistoryPointRecord& r = extended[static_cast<std::size_t>(k)];
    const ParameterKey& read = list[static_cast<std::size_t>(k)].key;
    r.PointTag = config.ValueText(list[static_cast<std::size_t>(k)]).trimmed();
    QString dataType;
    qint16 length = 0;
    if (DbSupport::GetParameterDataDef(&data, read.PointType, read.Parameter, dataType, length) &&
        (dataType != QLatin1String("AC") || read.Parameter != 0))
      r.PointTag.clear();
  }
}

void frmHistorySelect_520::BuildHistoryTree(int row) {
  const bool fst = control<ui::OptionButton>(QStringLiteral("Option1"), 5).Value();
  control<ui::CommandButton>(controlarray::kCommandButton, kOK).setEnabled(false);
  tree_->Nodes.Clear();
  auto& records = handOver_.gHistoryPointSelection[static_cast<std::size_t>(row)];
  const int count = handOver_.gHistoryPointCount[static_cast<std::size_t>(row)];
  for (int p = 0; p < count; ++p) {
    HistoryPointRecord& r = records[static_cast<std::size_t>(p)];
    r.Selected = false;
    if (r.ArchiveType <= 0) continue;
    historyvalue::nameArchivedParameter(*mParentView, r);
    r.ArchiveTypeName = historytext::archiveTypeName520(r.ArchiveType, r.AvgRateType);
    if (isFstType(r.ArchiveType) != fst) continue;
    tree_->Nodes
        .Add(QString(), ui::Relationship::Last, QStringLiteral("P%1").arg(p),
             QStringLiteral("Point #%1, %2, %3").arg(r.PointNumber + 1).arg(r.TLP, r.ArchiveTypeName))
        .setChecked(true);
  }
  updateOK();
}

void frmHistorySelect_520::chooseKind(int kind) {
  const int previous = lastKind_;
  lastKind_ = kind;
  control<ui::OptionButton>(QStringLiteral("Option1"), kind).setValue(true);
  if (kind == 4)
    BuildHistoryTree(1);
  else if (kind == 5)
    BuildHistoryTree(0);
  else if (previous < 0 || previous > 3)
    BuildHistoryTree(0);
}

void frmHistorySelect_520::updateOK() {
  bool any = false;
  for (int i = 1; i <= tree_->Nodes.Count(); ++i) any = any || tree_->Nodes(i).Checked();
  control<ui::CommandButton>(controlarray::kCommandButton, kOK).setEnabled(any);
}

void frmHistorySelect_520::press(int button) {
  switch (button) {
    case kSelectAll:
    case kDeselectAll:
      for (int i = 1; i <= tree_->Nodes.Count(); ++i) tree_->Nodes(i).setChecked(button == kSelectAll);
      updateOK();
      return;
    case kCancel:
      if (mHistoryDisplay)
        Hide();
      else
        Unload();
      return;
    case kOK: break;
    default: return;
  }
  int x = 0;
  for (int i = 0; i <= 5; ++i)
    if (control<ui::OptionButton>(QStringLiteral("Option1"), i).Value()) {
      x = i;
      break;
    }
  if (x == 5) x = 1;  // the FST points go over as hour history
  const int row = x == 4 ? 1 : 0;
  auto& records = handOver_.gHistoryPointSelection[static_cast<std::size_t>(row)];
  for (int i = 1; i <= tree_->Nodes.Count(); ++i) {
    ui::Node node = tree_->Nodes(i);
    bool ok = false;
    const int n = node.Key().mid(1).toInt(&ok);
    if (ok && n >= 0 && n < kMaxHistoryPointsPerSegment) records[static_cast<std::size_t>(n)].Selected = node.Checked();
  }
  handedOver_ = static_cast<qint16>(x);
  WindowOpenRequest request;
  request.view = mParentView;
  request.member = QStringLiteral("DisplayHistoryFromKiv");
  // The viewer keeps this window for its Select New and hides it as it shows itself.
  request.args = {x, QVariant::fromValue<QObject*>(this)};
  programRegistry().openWindow(logviewwin::frmHistoryDisplay_520(), request);
}
