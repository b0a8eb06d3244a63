// The points of the download that go to the device in an order of their
// own: logon parameters (92), analog inputs (103) and linear meter runs
// (115) as parameter lists where the device's firmware needs them (some
// parameters never, the calibration's ends before its middle, a meter's
// lists twice, its static K factor only while the device's variable K
// factors are off), and the transaction points (145) only while their
// transaction history is unlocked.
#include <QColor>
#include "formkit/write_failure.h"

#include "device/device_session.h"
#include "dictionary/config_data_store.h"
#include "dictionary/config_source.h"
#include "dictionary/feature_support.h"
#include "dictionary/field.h"
#include "dictionary/parameter_def_cache.h"
#include "ui/interaction.h"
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
  if (FormFuncs::tellReadFailure(device.GetParameterValues(row)) != 0) return std::nullopt;
  return rt::val(row[0].Value);
}

// The sentence of the first value of the point's lists that its parameter's
// type cannot hold; none when every value converts. A point written as lists
// is checked whole before its first list goes out, so a refused value never
// leaves the point half written.
std::optional<QString> refusedValue(ConfigSource& device, ViewAccess* view, qint16 pointType, int point,
                                    const std::vector<std::vector<qint16>>& lists, const PointValues& values) {
  ConfigDataStore* data = device.ConfigData().get();
  if (!data) return std::nullopt;
  for (const std::vector<qint16>& list : lists) {
    for (const TLP_Row& row : listOf(pointType, point, list, values)) {
      const ParameterRequestDef& def = data->parameterDefs().find(*data, row.PointType, row.Parameter);
      if (!def.found) continue;
      try {
        // Named by the point the device's requests carry, counted from 1 (an
        // I/O point in a slot by its position).
        const qint16 devicePoint = static_cast<qint16>(device.IoPointNumber(row.PointType, row.PointNumber) + 1);
        static_cast<void>(valueForWrite(view, {row.PointType, devicePoint, row.Parameter}, def.type,
                                        ParameterValue::text(row.Value)));
      } catch (const rt::Error& e) {
        return e.description();
      }
    }
  }
  return std::nullopt;
}

}  // namespace

bool frmDownloadConfiguration::WriteSpecialPoint(qint16 P, int i, const PointValues& values, RunHooks& run) {
  State& s = *state_;
  ConfigSource& device = *s.view->Config();
  // A list the device or the file did not take says why: a value its type
  // cannot hold names itself.
  // A value of the file that failed its conversion was not sent: the point is
  // then listed apart from what the device refused.
  bool fileValue = false;
  const auto said = [&fileValue](const rt::Outcome& outcome) {
    if (outcome.ok()) return true;
    if (const rt::Failure* failure = outcome.failure(); failure && failure->kind == rt::FailureKind::ValueRefused) {
      ui::msgBox(failure->sentence, ui::Buttons::OK, ui::Icon::Warning);
      fileValue = true;
    }
    return false;
  };
  const auto send = [&](const std::vector<qint16>& parameters) {
    TLP_List rows = listOf(P, i, parameters, values);
    return rows.empty() || said(device.SetParameterValues(rows));
  };
  const auto sendTwice = [&](const std::vector<qint16>& parameters) {
    TLP_List rows = listOf(P, i, parameters, values);
    if (rows.empty()) return true;
    TLP_List first = rows;
    device.SetParameterValues(first);  // the second sending's result counts
    return said(device.SetParameterValues(rows));
  };
  // A point whose lists failed: the warning, then the loop yields.
  const auto listsFailed = [&] {
    setStatus(kFailed, kRed);
    const bool goOn = run.goOnAfterRefusal(P, i, fileValue);
    if (goOn) s.op.yield();
    return goOn;
  };

  const QString fileProtocol = s.file->fileData() ? s.file->fileData()->KivProtocolVersion : QString();
  const int fileSeries = s.file->fileData() ? s.file->fileData()->as<DeviceIdentity>()->KivSeries() : -1;
  const bool listForm = P == 145 || (P == 92 && download::listForm92(s.kivType, fileProtocol, fileSeries)) ||
                        (P == 103 && download::listForm103(s.kivType, s.version)) ||
                        (P == 115 && download::listForm115(s.kivType, s.version));
  if (!listForm) {
    const rt::Outcome written =
        FormFuncs::tellWriteFailure(supported(device.as<DeviceSession>()).SetPointData(P, static_cast<qint16>(i), values));
    if (written == 0) {
      run.counted();
      return true;
    }
    fileValue = written.failure() && written.failure()->kind == rt::FailureKind::ValueRefused;
    setStatus(kPointFailed, kRed);
    if (P == 92) {
      // No warning here: the run goes on and ends failed.
      run.passedOver(P, i);
      return true;
    }
    return run.goOnAfterRefusal(P, i, fileValue);
  }

  // Every list the point sends, checked whole before the first goes out.
  std::vector<std::vector<qint16>> lists;
  switch (P) {
    case 92: lists = download::lists92(); break;
    case 103: lists = download::lists103(s.kivType); break;
    case 115:
      lists = download::lists115BeforeKFactor();
      lists.push_back({11});
      lists.push_back(download::list115AfterKFactor());
      break;
    default: break;  // one list, which the write converts whole
  }
  if (const std::optional<QString> refused = refusedValue(device, s.view.get(), P, i, lists, values)) {
    ui::msgBox(*refused, ui::Buttons::OK, ui::Icon::Warning);
    fileValue = true;
    if (P == 92) {
      setStatus(kFailed, kRed);
      s.downloadFailed = true;
      return false;
    }
    return listsFailed();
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
      // The lists go in their order, in as few requests as their rows fill:
      // the device object packs the rows in order and stops at the first
      // request the device refuses, so no later list goes out after it.
      std::vector<qint16> inOrder;
      for (const std::vector<qint16>& list : download::lists103(s.kivType))
        inOrder.insert(inOrder.end(), list.begin(), list.end());
      if (!send(inOrder)) return listsFailed();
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
