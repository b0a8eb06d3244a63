// The points of the download that go to the device in an order of their
// own: logon parameters (92), analog inputs (103) and linear meter runs
// (115) as parameter lists where the device's firmware needs them (some
// parameters never, the calibration's ends before its middle, a meter's
// lists twice, its static K factor only while the device's variable K
// factors are off), and the transaction points (145) only while their
// transaction history is unlocked.
#include <QColor>

#include "device/device_session.h"
#include "dictionary/config_source.h"
#include "dictionary/feature_support.h"
#include "runtime/convert.h"
#include "transfer/download_items.h"
#include "transfer/download_state.h"
#include "transfer/frm_download_config.h"
#include "views/config_file_960.h"
#include "views/file_data_960.h"
#include "views/views.h"

namespace {

const QColor kRed(255, 0, 0);
const QString kFailed = QStringLiteral("Download Configuration FAILED.");
const QString kPointFailed = QStringLiteral("Download Configuration FAILED");

// The rows of `parameters` with the file's values of the point.
TLP_List listOf(qint16 pointType, int point, const std::vector<qint16>& parameters, const PointValues& values) {
  TLP_List rows;
  for (qint16 p : parameters) {
    const QString key = QString::number(pointType) + QLatin1Char('.') + QString::number(p);
    for (const auto& [k, v] : values)
      if (k == key) {
        rows.push_back(TLP_Row{pointType, static_cast<qint16>(point), p, v});
        break;
      }
  }
  return rows;
}

// One parameter of the device, read as a number; nothing when the read fails.
std::optional<double> readNumber(ConfigSource& device, qint16 pointType, int point, qint16 parameter) {
  TLP_List row{TLP_Row{pointType, static_cast<qint16>(point), parameter, {}}};
  if (device.GetParameterValues(row) != 0) return std::nullopt;
  return rt::val(row[0].Value);
}

}  // namespace

bool frmDownloadConfiguration::WriteSpecialPoint(qint16 P, int i, const PointValues& values, RunHooks& run) {
  State& s = *state_;
  ConfigSource& device = *s.view->Config();
  const auto send = [&](const std::vector<qint16>& parameters) {
    TLP_List rows = listOf(P, i, parameters, values);
    return rows.empty() || device.SetParameterValues(rows) == 0;
  };
  const auto sendTwice = [&](const std::vector<qint16>& parameters) {
    TLP_List rows = listOf(P, i, parameters, values);
    if (rows.empty()) return true;
    TLP_List first = rows;
    device.SetParameterValues(first);  // the second sending's result counts
    return device.SetParameterValues(rows) == 0;
  };
  // A point whose lists failed: the warning, then the loop yields.
  const auto listsFailed = [&] {
    setStatus(kFailed, kRed);
    const bool goOn = run.goOnAfterRefusal(P, i);
    if (goOn) s.op.yield();
    return goOn;
  };

  const QString fileProtocol = s.file->fileData() ? s.file->fileData()->KivProtocolVersion : QString();
  const int fileSeries = s.file->fileData() ? s.file->fileData()->as<DeviceIdentity>()->KivSeries() : -1;
  const bool listForm = P == 145 || (P == 92 && download::listForm92(s.kivType, fileProtocol, fileSeries)) ||
                        (P == 103 && download::listForm103(s.kivType, s.version)) ||
                        (P == 115 && download::listForm115(s.kivType, s.version));
  if (!listForm) {
    if (supported(device.as<DeviceSession>()).SetPointData(P, static_cast<qint16>(i), values) == 0) {
      run.counted();
      return true;
    }
    setStatus(kPointFailed, kRed);
    if (P == 92) {
      // No warning here: the run goes on and ends failed.
      run.passedOver(P, i);
      return true;
    }
    return run.goOnAfterRefusal(P, i);
  }

  switch (P) {
    case 92: {
      for (const std::vector<qint16>& list : download::lists92())
        if (!send(list)) {
          setStatus(kFailed, kRed);
          s.downloadFailed = true;
          return false;
        }
      run.counted();
      s.op.yield();
      return true;
    }
    case 103: {
      for (const std::vector<qint16>& list : download::lists103(s.kivType))
        if (!send(list)) return listsFailed();
      run.counted();
      s.op.yield();
      return true;
    }
    case 115: {
      for (const std::vector<qint16>& list : download::lists115BeforeKFactor())
        if (!sendTwice(list)) return listsFailed();
      const std::optional<double> variableKFactors = readNumber(device, 115, i, 24);
      if (!variableKFactors) return listsFailed();
      if (*variableKFactors == 0 && !send({11})) return listsFailed();
      if (!sendTwice(download::list115AfterKFactor())) return listsFailed();
      run.counted();
      s.op.yield();
      return true;
    }
    default: {  // 145
      const std::optional<double> lock = readNumber(device, 144, i, 6);
      if (!lock) {
        // An unreadable lock writes nothing: the run goes on and ends failed.
        setStatus(kPointFailed, kRed);
        run.passedOver(144, i);
        return true;
      }
      if (*lock != 0) return true;
      if (!send(download::list145())) return listsFailed();
      run.counted();
      s.op.yield();
      return true;
    }
  }
}
