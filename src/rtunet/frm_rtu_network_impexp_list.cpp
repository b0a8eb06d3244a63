// frmRtuNetwork: the Import-Export List tab, every import of the saved design
// as one table read from the working network configuration database, by
// source device or by destination device. The list shows the design as last
// saved, not edits still held only in the window's records.
#include "rtunet/frm_rtu_network.h"

#include <QStringList>
#include <algorithm>
#include <optional>
#include <vector>

#include "db/recordset.h"
#include "dictionary/config_source.h"
#include "dictionary/tlp_text.h"
#include "dictionary/view_access.h"
#include "formkit/control_arrays.h"
#include "rtunet/rtu_net_config_file.h"
#include "rtunet/rtu_net_missing_point.h"
#include "runtime/error.h"
#include "runtime/line_break.h"
#include "ui/grid.h"
#include "ui/interaction.h"
#include "ui/list_controls.h"
#include "ui/mouse_pointer.h"

namespace {

constexpr int kListCols = 8;

const QString& listFormat() {
  static const QString format = QStringLiteral(
      "^      |<Source                      |^Export TLP     |<Export Tag          "
      "|<Destination                 |<Forward TLP               |^Fault Enable|>Fault Value      ");
  return format;
}

// A forward TLP that names no point: shown as an empty cell.
bool namesNoPoint(const QString& t) {
  return t.isEmpty() || t == QLatin1String("Undefined") || t == QLatin1String("0,0,0") || t == QLatin1String("0");
}

}  // namespace

void frmRtuNetwork::BuildImportExportList() {
  ui::FormRef<frmRtuNetwork> self(this);
  auto& grid = control<ui::Grid>(QStringLiteral("ImportExportGrid"));
  // A damaged file may fail on many rows: the first failure is said once,
  // with how many cells it left empty.
  std::optional<rt::Error> firstFailure;
  int failedCells = 0;
  const auto failed = [&](const rt::Error& e) {
    if (!firstFailure) firstFailure = e;
    ++failedCells;
  };
  ui::setMousePointer(*this, ui::MousePointer::Hourglass);
  // Drawn once, when the whole list is in.
  grid.setRedraw(false);
  grid.setFormatString(listFormat());
  grid.setRows(2);
  grid.setCols(kListCols);
  for (int c = 0; c < kListCols; ++c) grid.setTextMatrix(1, c, QString());
  const bool bySource = control<ui::OptionButton>(controlarray::kOptionButton, 2).Value();
  const QString sql = bySource
                          ? QStringLiteral("SELECT * FROM tRtuNetImport WHERE RtuSrc = ? ORDER BY RtuSrc, RtuDst, IoTlp")
                          : QStringLiteral("SELECT * FROM tRtuNetImport WHERE RtuDst = ? ORDER BY RtuDst, RtuSrc, IoTlp");
  const auto deviceText = [this](qint64 n) {
    const QString number = QString::number(n);
    if (!state_.hasDevice(static_cast<int>(n))) return number + QStringLiteral(" - ");
    return number + QStringLiteral(" - ") + state_.mDevices[static_cast<std::size_t>(n)].Tag;
  };
  // The TLP cells wait for the device whose view numbers or names them.
  struct PointCell {
    int row;
    int col;
    qint64 device;
    QString stored;
  };
  std::vector<PointCell> pointCells;
  // The TLPs that name a point their device does not hold, as the message names them.
  QStringList missing;
  int count = 0;
  for (qint16 d = 1; netConfig_ && d <= state_.deviceCount(); ++d) {
    if (state_.mDevices[static_cast<std::size_t>(d)].Commissioned != 1) continue;
    db::Recordset rs;
    try {
      rs.Open(netConfig_->connection(), sql, {db::Value(static_cast<qint64>(d))});
    } catch (const rt::Error& e) {
      failed(e);
      continue;
    }
    for (; !rs.Eof(); rs.MoveNext()) {
      ++count;
      grid.setRows(count + 1);
      const int row = count;
      grid.setTextMatrix(row, 0, QString::number(count));
      qint64 src = 0;
      qint64 dst = 0;
      try {
        src = rs.Fields(QStringLiteral("RtuSrc")).Value().toInt();
        dst = rs.Fields(QStringLiteral("RtuDst")).Value().toInt();
        grid.setTextMatrix(row, 1, deviceText(src));
        grid.setTextMatrix(row, 4, deviceText(dst));
      } catch (const rt::Error& e) {
        failed(e);
      }
      // The exported point belongs to the source device: its TLP is read
      // through the source's view in either order.
      try {
        const QString ioTlp = rs.Fields(QStringLiteral("IoTlp")).Value().text().trimmed();
        if (!namesNoPoint(ioTlp)) pointCells.push_back({row, 2, src, ioTlp});
      } catch (const rt::Error& e) {
        failed(e);
      }
      try {
        grid.setTextMatrix(row, 3, rs.Fields(QStringLiteral("ImpTag")).Value().text());
      } catch (const rt::Error& e) {
        failed(e);
      }
      try {
        const QString t = rs.Fields(QStringLiteral("ForwardTlp")).Value().text();
        // Numbers are named through the destination's view; a name, or any
        // text not starting with a plain digit, is shown as stored.
        if (namesNoPoint(t)) grid.setTextMatrix(row, 5, QString());
        else if (t.at(0) >= QLatin1Char('0') && t.at(0) <= QLatin1Char('9')) pointCells.push_back({row, 5, dst, t});
        else grid.setTextMatrix(row, 5, t);
      } catch (const rt::Error& e) {
        failed(e);
      }
      try {
        const db::Value enable = rs.Fields(QStringLiteral("FaultEnable")).Value();
        grid.setTextMatrix(row, 6, !enable.isNull() && enable.toDouble() != 0 ? QStringLiteral("Enabled")
                                                                               : QStringLiteral("Disabled"));
        grid.setTextMatrix(row, 7, rs.Fields(QStringLiteral("FaultValue")).Value().text());
      } catch (const rt::Error& e) {
        failed(e);
      }
    }
  }
  // One device's view at a time: offline each switch opens a file, online
  // each loads the device's dictionary.
  std::stable_sort(pointCells.begin(), pointCells.end(),
                   [](const PointCell& a, const PointCell& b) { return a.device < b.device; });
  for (std::size_t i = 0; self && i < pointCells.size();) {
    const qint64 device = pointCells[i].device;
    ViewAccess* view = nullptr;
    try {
      if (state_.hasDevice(static_cast<int>(device))) view = CRemoteView(static_cast<qint16>(device));
    } catch (const rt::Error& e) {
      failed(e);
    }
    if (!self) return;
    ConfigSource* config = view ? view->Config() : nullptr;
    for (; i < pointCells.size() && pointCells[i].device == device; ++i) {
      const PointCell& cell = pointCells[i];
      // A device never read has no point numbering: its TLP as stored.
      if (!config) {
        grid.setTextMatrix(cell.row, cell.col, cell.stored);
        continue;
      }
      try {
        QString text = cell.stored;
        TLPRecord tlp = FormFuncs::ParseTLPOrThrow(view, text);
        // A point beyond those the device has is no point of it either.
        const qint16 points = tlp.PointType > 0 ? config->NumPoints(tlp.PointType) : qint16(0);
        if (tlp.PointType < 0 || tlp.Logical < 0 || tlp.Parameter < 0 || (points > 0 && tlp.Logical >= points))
          throw rt::Error(rt::kInvalidArgument);
        if (cell.col == 2) {
          tlp.Logical = config->IoPointNumber(tlp.PointType, tlp.Logical);
          grid.setTextMatrix(cell.row, 2, QString::number(tlp.PointType) + QLatin1Char(',') +
                                              QString::number(tlp.Logical) + QLatin1Char(',') +
                                              QString::number(tlp.Parameter));
        } else {
          grid.setTextMatrix(cell.row, 5, FormFuncs::TLPtoStringOrThrow(view, tlp));
        }
      } catch (const rt::Error&) {
        // Shown as stored and marked, never as a point that is not there:
        // the row stays, and the list goes on.
        grid.setTextMatrix(cell.row, cell.col, rtunet::missingPointText(cell.stored));
        missing << (cell.col == 2 ? QStringLiteral("Export TLP \"") : QStringLiteral("Forward TLP \"")) + cell.stored +
                       QStringLiteral("\" of device ") + deviceText(device).trimmed() + QStringLiteral(" (line ") +
                       QString::number(cell.row) + QLatin1Char(')');
      }
    }
  }
  if (!self) return;
  grid.setRedraw(true);
  control(QStringLiteral("cmdPrint")).setEnabled(count >= 1);
  ui::setMousePointer(*this, ui::MousePointer::Default);
  // Each set of missing points is named once, not at every visit of the tab.
  if (missing.isEmpty()) {
    missingPointsSaid_.clear();
  } else if (missing != missingPointsSaid_) {
    missingPointsSaid_ = missing;
    ui::msgBox(QStringLiteral("The design names points that their devices do not hold:") + rt::kCrLf +
                   missing.join(rt::kCrLf) + rt::kCrLf +
                   QStringLiteral("The list shows them marked \"(no such point)\"; correct or delete those imports "
                                  "and exports on the Design tab."),
               ui::Buttons::OK, ui::Icon::Warning);
  }
  if (firstFailure) {
    QString text = QStringLiteral("The Import-Export List could not read all of the network configuration file: ") +
                   firstFailure->description();
    if (failedCells > 1)
      text += rt::kCrLf + QString::number(failedCells) + QStringLiteral(" cells of the list are left empty.");
    ui::msgBox(text, ui::Buttons::OK, ui::Icon::Warning);
  }
}
