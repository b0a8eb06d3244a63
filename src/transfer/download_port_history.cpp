// Two points of the download that the generic point write cannot carry:
// a comm port of the flagship series, written with only its writable
// parameters and without the one its comm type has no use for, and a
// history point of the single-box and mid families, written byte by byte
// with opcode 165 and read back until the device holds it.
#include "db/connection.h"
#include "db/statement.h"
#include "device/device_requests.h"
#include "device/history_point_requests.h"
#include "device/device_session.h"
#include "dictionary/config_source.h"
#include "dictionary/databases.h"
#include "dictionary/feature_support.h"
#include "dictionary/form_funcs_values.h"
#include "link/cls_comm.h"
#include "runtime/convert.h"
#include "runtime/error.h"
#include "transfer/download_items.h"
#include "transfer/download_state.h"
#include "transfer/frm_download_config.h"
#include "ui/interaction.h"
#include "transfer/shared_windows.h"
#include "views/config_file_960.h"
#include "views/file_data_960.h"
#include "views/views.h"
#include "formkit/write_failure.h"

namespace {

constexpr qint16 kCommPorts = 95;
constexpr qint16 kCommType = 5;
// The device refuses a port's owner while a user program runs; the rest of
// the port's parameters are still the file's.
constexpr qint16 kErrorUserProgramRunning = 51;
constexpr qint16 kPortOwner = 43;

// The file's rows of one comm port that the program's dictionary marks as
// writable on the device type, each parameter once, in parameter order.
// The dictionary is the program's own (attached to the file's connection),
// never a table of that name in the file.
QString commPortRowsSql() {
  return QStringLiteral(
             "SELECT c.Parameter, c.Value FROM main.tConfigData AS c "
             "WHERE c.PointType = ? AND c.PointNumber = ? AND EXISTS ("
             "SELECT 1 FROM %1.tParameters AS p "
             "JOIN %1.tLinkParameterKivTypeVersion AS l ON l.ParameterID = p.ParameterID "
             "WHERE p.PointType = c.PointType AND p.Parameter = c.Parameter AND p.Access = 'R/W' "
             "AND l.KivTypeID = ?) "
             "ORDER BY CAST(c.Parameter AS INTEGER)")
      .arg(ProgramDatabases::kDictionarySchema);
}

constexpr int kHistoryPointTries = 6;

}  // namespace

bool frmDownloadConfiguration::DownloadCommPortParms_960(qint16 port) {
  State& s = *state_;
  try {
    ConfigSource* config = s.view ? s.view->Config() : nullptr;
    if (!config || !s.file || !s.file->fileData() || !s.file->fileData()->cnConfigDB) return false;
    clsConfigFile_960& file = *s.file;

    TLP_List typeRow{TLP_Row{kCommPorts, port, kCommType, {}}};
    const int commType = FormFuncs::tellReadFailure(file.GetParameterValues(typeRow)) == 0 ? rt::cInt(typeRow[0].Value) : -2;
    const qint16 leftOut = download::commPortParameterLeftOut(commType);

    TLP_List rows;
    {
      db::Statement query(*file.fileData()->cnConfigDB, commPortRowsSql());
      query.bind({kCommPorts, port, s.kivType});
      while (query.step()) {
        const qint16 parameter = static_cast<qint16>(query.column(0).toInt());
        if (parameter == leftOut) continue;
        const db::Value value = query.column(1);
        rows.push_back(TLP_Row{kCommPorts, port, parameter, value.isNull() ? QString() : value.text()});
      }
    }
    if (rows.empty()) return false;

    const qint16 result = FormFuncs::tellWriteFailure(config->SetParameterValues(rows));
    if (result == 0) return true;
    if (result != 255 || gComm().LastOpcodeError() != kErrorUserProgramRunning) return false;
    // The refusal of the owner took its own request with it: the port's
    // other parameters are written again without the owner, so that those
    // of the refused request and of the requests after it reach the device.
    TLP_List rest;
    for (const TLP_Row& row : rows)
      if (row.Parameter != kPortOwner) rest.push_back(row);
    if (rest.empty() || rest.size() == rows.size()) return true;
    const qint16 again = FormFuncs::tellWriteFailure(config->SetParameterValues(rest));
    return again == 0 || (again == 255 && gComm().LastOpcodeError() == kErrorUserProgramRunning);
  } catch (const rt::Error& e) {
    ui::msgBox(rt::errorReportText(transferwin::frmDownloadConfiguration().toString() + QStringLiteral(":DownloadCommPortParms_960 Error "), e),
               ui::Buttons::OK, ui::Icon::None);
    return false;
  }
}

bool frmDownloadConfiguration::DownloadHistoryParameters_452(qint16 point) {
  State& s = *state_;
  try {
    ConfigSource* config = s.view ? s.view->Config() : nullptr;
    if (!config || !s.file) return false;
    DeviceRequests& device = supported(config->as<DeviceRequests>());
    const download::HistoryPointAddress at = download::historyPointAddress(point);

    const std::optional<PointValues> values = FormFuncs::tellReadFailure(s.file->GetPointData(19, point, false));
    if (!values) return false;
    std::array<std::uint8_t, 4> bytes{};
    for (int v = 1; v <= 4; ++v) {
      const QString key = QStringLiteral("19.") + QString::number(v);
      int found = -1;
      for (int k = 0; k < values->size() && found < 0; ++k)
        if (values->at(k).first == key) found = k;
      if (found < 0) throw rt::Error(5, QStringLiteral("The file's history point %1 has no %2.").arg(point).arg(key));
      const qint32 n = rt::cLng(values->at(found).second);
      if (n < 0 || n > 255) throw rt::Error(6, QStringLiteral("Overflow"));
      bytes[static_cast<std::size_t>(v - 1)] = static_cast<std::uint8_t>(n);
    }

    for (int attempt = 0; attempt < kHistoryPointTries; ++attempt) {
      const auto group = static_cast<std::uint8_t>(at.group);
      const auto index = static_cast<std::uint8_t>(at.index);
      if (!historypoint::writeSetup(device, group, index, bytes).answered()) return false;

      FormFuncs::Delay(download::historyPointReadDelayMs(s.kivType));

      const DeviceReply back = historypoint::readSetup(device, group, index);
      if (!back.answered()) return false;
      // The read-back counts when its reply came whole up to the setup bytes.
      bool same = back.received() >= 13;
      for (std::size_t v = 0; v < bytes.size() && same; ++v) same = back.at(static_cast<int>(3 + v)) == bytes[v];
      if (same) return true;
    }
    return false;
  } catch (const rt::Error& e) {
    ui::msgBox(rt::errorReportText(transferwin::frmDownloadConfiguration().toString() + QStringLiteral(":DownloadHistoryParameters_452 Error "), e),
               ui::Buttons::OK, ui::Icon::Warning);
    return false;
  }
}
