// frmRtuNetwork: the Import-Export List tab, every import of the saved design
// as one table read from the working network configuration database, by
// source device or by destination device. The list shows the design as last
// saved, not edits still held only in the window's records.
#include "rtunet/frm_rtu_network.h"

#include <QStringList>

#include "db/recordset.h"
#include "dictionary/config_source.h"
#include "dictionary/tlp_text.h"
#include "dictionary/view_access.h"
#include "formkit/control_arrays.h"
#include "rtunet/rtu_net_config_file.h"
#include "runtime/error.h"
#include "ui/grid.h"
#include "ui/interaction.h"
#include "ui/list_controls.h"
#include "ui/mouse_pointer.h"

namespace {

constexpr int kListCols = 8;

const QString& listFormat() {
  static const QString format = QStringLiteral(
      "^      |<Source                                        |^Export TLP     |<Export Tag          "
      "|<Destination                                 |<Forward TLP                  |^Fault Enable|>Fault Value      ");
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
  const auto report = [this](const rt::Error& e) {
    ui::reportError(Name() + QStringLiteral(":BuildImportExportList Error "), e, ui::Icon::Warning);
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
  int count = 0;
  for (qint16 d = 1; netConfig_ && self && d <= state_.deviceCount(); ++d) {
    if (state_.mDevices[static_cast<std::size_t>(d)].Commissioned != 1) continue;
    db::Recordset rs;
    try {
      rs.Open(netConfig_->connection(), sql, {db::Value(static_cast<qint64>(d))});
    } catch (const rt::Error& e) {
      report(e);
      continue;
    }
    for (; self && !rs.Eof(); rs.MoveNext()) {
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
        report(e);
      }
      // The exported point belongs to the source device: its TLP is read
      // through the source's view in either order.
      try {
        const QString ioTlp = rs.Fields(QStringLiteral("IoTlp")).Value().text();
        ViewAccess* view = CRemoteView(static_cast<qint16>(src));
        if (!self) return;
        ConfigSource* config = view ? view->Config() : nullptr;
        if (config) {
          TLPRecord tlp = FormFuncs::ParseTLP(view, ioTlp);
          tlp.Logical = config->IoPointNumber(tlp.PointType, tlp.Logical);
          grid.setTextMatrix(row, 2, QString::number(tlp.PointType) + QLatin1Char(',') +
                                         QString::number(tlp.Logical) + QLatin1Char(',') +
                                         QString::number(tlp.Parameter));
        } else {
          // A device never read has no point numbering: its TLP as stored.
          grid.setTextMatrix(row, 2, ioTlp);
        }
      } catch (const rt::Error& e) {
        report(e);
      }
      try {
        grid.setTextMatrix(row, 3, rs.Fields(QStringLiteral("ImpTag")).Value().text());
      } catch (const rt::Error& e) {
        report(e);
      }
      try {
        QString t = rs.Fields(QStringLiteral("ForwardTlp")).Value().text();
        if (namesNoPoint(t)) {
          t.clear();
        } else if (t.at(0).isDigit()) {
          ViewAccess* view = CRemoteView(static_cast<qint16>(dst));
          if (!self) return;
          // Without a view of the destination nothing names the point: shown as stored.
          if (view && view->Config()) t = FormFuncs::TLPtoString(view, FormFuncs::ParseTLP(view, t));
        }
        grid.setTextMatrix(row, 5, t);
      } catch (const rt::Error& e) {
        report(e);
      }
      try {
        const db::Value enable = rs.Fields(QStringLiteral("FaultEnable")).Value();
        grid.setTextMatrix(row, 6, !enable.isNull() && enable.toDouble() != 0 ? QStringLiteral("Enabled")
                                                                               : QStringLiteral("Disabled"));
        grid.setTextMatrix(row, 7, rs.Fields(QStringLiteral("FaultValue")).Value().text());
      } catch (const rt::Error& e) {
        report(e);
      }
    }
  }
  if (!self) return;
  grid.setRedraw(true);
  control(QStringLiteral("cmdPrint")).setEnabled(count >= 1);
  ui::setMousePointer(*this, ui::MousePointer::Default);
}
