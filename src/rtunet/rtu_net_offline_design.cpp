// An offline network design's rules, free of any window
// (rtu_net_offline_design.h).
#include "rtunet/rtu_net_offline_design.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cmath>
#include <sys/stat.h>

#include "db/catalog.h"
#include "db/connection.h"
#include "db/statement.h"
#include "db/transaction.h"
#include "device/module_types.h"
#include "dictionary/parameter_value.h"
#include "rtunet/rtu_net_commission.h"
#include "views/config_file_960.h"
#include "views/file_data_960.h"
#include "runtime/error.h"
#include "views/config_file_format.h"
#include "formkit/write_failure.h"

#include "dictionary/device_types.h"
#include "runtime/line_break.h"

namespace rtunet {

namespace {

// These counts must match the number of values that exportTable and importTable put into an entry:
// writeDeviceTables writes exactly this many parameters for each point and ignores values beyond
// them.
constexpr int kExportParameters = 5;
constexpr int kImportParameters = 10;

QString notValid(const QString& path) {
  return QStringLiteral("File ") + QDir::toNativeSeparators(path) + QStringLiteral(" is not a valid .960 Configuration File.");
}

QString number(qint64 v) { return QString::number(v); }
// Seven significant digits hide the noise of widening a float: 0.1 is written as "0.1" and not as
// 0.1000000015.
QString single(float v) { return QString::number(static_cast<double>(v), 'g', 7); }

// Works on the text of the path alone, so it also serves a file that does not exist; links are not
// followed.
QString absolute(const QString& path) { return QDir::cleanPath(QFileInfo(path).absoluteFilePath()); }

}  // namespace

bool networkDeviceType(qint16 kivType) { return (devfamily::isKiv960Line(kivType) || devfamily::isMarlix237(kivType)); }

int moduleCodePosition(qint16 kivType) { return devfamily::isMarlix237(kivType) ? 209 : 139; }

bool networkModuleCode(int code) { return code == 13 || code == 25; }

// Each refusal returns with valid still false and a message set. The type and tag are filled in as
// soon as they are read, so a refused file may carry them too.
DeviceFileCheck checkDeviceFile(const QString& path, const QStringList& typeNames) {
  DeviceFileCheck check;
  db::Connection cn;
  try {
    db::ConnectionOptions options;
    options.fromOutside = true;
    cn.open(path, db::OpenMode::ReadOnly, options);
    // The columns are looked up before the query is prepared, so a database of another kind gets
    // the plain refusal and not one with a database error added to it.
    if (!db::columnExists(cn, QStringLiteral("tKivHeader"), QStringLiteral("KivType")) ||
        !db::columnExists(cn, QStringLiteral("tKivHeader"), QStringLiteral("StationName"))) {
      check.message = notValid(path);
      return check;
    }
    // Only the first row by rowid counts; further header rows are ignored.
    db::Statement header(cn, QStringLiteral("SELECT KivType, StationName FROM tKivHeader ORDER BY rowid LIMIT 1"));
    if (!header.step()) {
      check.message = notValid(path);
      return check;
    }
    const db::Value type = header.column(0);
    // A type not stored as an integer becomes -1, which the bounds test of the name lookup below
    // keeps from being used as an index.
    check.kivType = type.type() == db::Value::Type::Integer ? static_cast<qint16>(type.toLongLong()) : qint16(-1);
    check.tag = header.column(1).text().trimmed();
    // A device without a station name is named by its file: an empty tag
    // would leave its rows looking free.
    if (check.tag.isEmpty()) check.tag = QFileInfo(path).completeBaseName();
    if (!networkDeviceType(check.kivType)) {
      // A type beyond the list of names is shown by its number, so the message never depends on
      // the list being complete.
      const QString name = check.kivType >= 0 && check.kivType < typeNames.size() ? typeNames.at(check.kivType)
                                                                                : QString::number(check.kivType);
      check.message = QStringLiteral("Device type ") + name + QStringLiteral(" does not support RTU Network.\r\nFile ") +
                      QDir::toNativeSeparators(path) + QStringLiteral(" is not valid.");
      return check;
    }
    if (!db::columnExists(cn, QStringLiteral("tConfig"), QStringLiteral("Config"))) {
      check.message = notValid(path);
      return check;
    }
    db::Statement config(cn, QStringLiteral("SELECT Config FROM tConfig ORDER BY rowid LIMIT 1"));
    if (!config.step()) {
      check.message = notValid(path);
      return check;
    }
    // The byte is counted from 1; a configuration too short to hold it has no module.
    const QByteArray bytes = ConfigFileFormat::bytesOf(config.column(0));
    const int at = moduleCodePosition(check.kivType);
    // Position 139 is index 138, so 139 bytes are enough and 138 give -1, which is no module code.
    // The cast to quint8 keeps a byte above 127 from turning negative where char is signed.
    const int code = bytes.size() >= at ? static_cast<quint8>(bytes.at(at - 1)) : -1;
    if (!networkModuleCode(code)) {
      check.message = QStringLiteral("Device does not contain a Network Interface Module.\r\nFile ") +
                      QDir::toNativeSeparators(path) + QStringLiteral(" is not valid.");
      return check;
    }
  } catch (const rt::Error& e) {
    // Errors from opening, preparing or stepping all arrive here; the cause follows the refusal on
    // a line of its own.
    check.message = notValid(path) + rt::kCrLf + e.description();
    return check;
  }
  check.valid = true;
  return check;
}

bool sameFile(const QString& a, const QString& b) {
  // Two empty names do not count as one file, so records without a file cannot match each other.
  if (a.isEmpty() || b.isEmpty()) return false;
  // Where both exist the file system says: a link or a second name of one
  // file is that file.
  struct stat sa {};
  struct stat sb {};
  // Device and inode are compared together because an inode number is unique only within its file
  // system. stat follows links, so a link compares as its target.
  if (::stat(QFile::encodeName(a).constData(), &sa) == 0 && ::stat(QFile::encodeName(b).constData(), &sb) == 0)
    return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
  const QString ca = QFileInfo(a).canonicalFilePath();
  const QString cb = QFileInfo(b).canonicalFilePath();
  // Reached when at least one stat failed. A canonical path is empty for a file that does not
  // exist, and two empty ones must not pass for equal.
  if (!ca.isEmpty() && !cb.isEmpty()) return ca == cb;
  // The last resort compares cleaned absolute paths, so "/a/./b.960" and "/a/b.960" still match
  // although neither exists.
  return absolute(a) == absolute(b);
}

QString placeOfFile(const RtuNetDesign& design, const QString& path,
                    const std::function<QString(const QString&)>& resolve) {
  const auto where = [&resolve](const QString& stored) { return resolve ? resolve(stored) : stored; };
  // Entries are counted from 1 and slot 0 is passed over. Devices are searched before the list of
  // added files, so a file found in both is reported as the device.
  for (int n = 1; n <= design.deviceCount(); ++n) {
    const RtuNetDeviceRecord& d = design.mDevices[static_cast<size_t>(n)];
    if (!d.FileName.isEmpty() && sameFile(where(d.FileName), path)) return QStringLiteral("device %1").arg(n);
  }
  for (int k = 1; k <= design.uncomCount(); ++k) {
    const RtuNetUncomRecord& u = design.mUncomList[static_cast<size_t>(k)];
    // Only an entry marked 1 blocks a file; a name left in a freed entry does not.
    if (u.InUse == 1 && !u.FileName.isEmpty() && sameFile(where(u.FileName), path))
      return QStringLiteral("file %1 of the network devices list").arg(k);
  }
  return {};
}

qint16 firstFreeFileEntry(const RtuNetDesign& design) {
  // Any InUse other than 0 counts as taken. Since entries start at 1, the 0 returned below cannot
  // be mistaken for one.
  for (int k = 1; k <= design.uncomCount(); ++k)
    if (design.mUncomList[static_cast<size_t>(k)].InUse == 0) return static_cast<qint16>(k);
  return 0;
}

std::vector<TableEntry> exportTable(const RtuNetDesign& design, qint16 device, qint16 exportEntries,
                                    QStringList& outside) {
  const TableEntry unused{QStringLiteral("No Tag"), QStringLiteral("0,0,0"), QStringLiteral("0"), QStringLiteral("0"),
                          QStringLiteral("0")};
  // A negative count is raised to 0 first, because cast to size_t it would ask for an enormous
  // table.
  std::vector<TableEntry> table(static_cast<size_t>(std::max<qint16>(exportEntries, 0)), unused);
  for (int e = 1; e <= design.exportCount(); ++e) {
    const RtuNetExportRecord& x = design.mExports[static_cast<size_t>(e)];
    // Records of other devices, those with Status -1 and those without an entry number are passed
    // over and not named in the outside list.
    if (x.RtuSrc != device || x.Status == -1 || x.ExpLogical <= 0) continue;
    // With a table of 16 entries, record 3 asking for entry 17 is listed as "export 3 (entry 17 of
    // 16)" and the loop goes on with the next record.
    if (x.ExpLogical > exportEntries) {
      outside << QStringLiteral("export %1 (entry %2 of %3)").arg(e).arg(x.ExpLogical).arg(exportEntries);
      continue;
    }
    // The record replaces the whole default entry, so all five values must be given in parameter
    // order. Where two records claim the same entry, the later one wins.
    table[static_cast<size_t>(x.ExpLogical - 1)] = {x.IoTag, x.IoTlp, number(design.mNetworkId), number(x.DataId),
                                                    QStringLiteral("0")};
  }
  return table;
}

std::vector<TableEntry> importTable(const RtuNetDesign& design, qint16 device, qint16 importEntries,
                                    QStringList& outside) {
  const QString zero = QStringLiteral("0");
  // Ten values in parameter order; the last, the forward TLP, is empty and not "0,0,0".
  const TableEntry unused{QStringLiteral("No Tag"), zero, zero, zero, zero, zero, zero, zero, zero, QString()};
  std::vector<TableEntry> table(static_cast<size_t>(std::max<qint16>(importEntries, 0)), unused);
  for (int m = 1; m <= design.importCount(); ++m) {
    const RtuNetImportRecord& i = design.mImports[static_cast<size_t>(m)];
    if (i.RtuDst != device || i.Status == -1 || i.ImpLogical <= 0) continue;
    if (i.ImpLogical > importEntries) {
      outside << QStringLiteral("import %1 (entry %2 of %3)").arg(m).arg(i.ImpLogical).arg(importEntries);
      continue;
    }
    // Same rules as in exportTable: entry 1 goes to index 0, a later record replaces an earlier
    // one, and the position in this list is the parameter number. The fault value is parameter 5
    // and the source device parameter 8.
    table[static_cast<size_t>(i.ImpLogical - 1)] = {i.ImpTag,        number(design.mNetworkId), number(i.DataId),
                                                    zero,            zero,                      single(i.FaultValue),
                                                    number(i.FaultEnable), zero,                number(i.RtuSrc),
                                                    i.ForwardTlp};
  }
  return table;
}

void writeDeviceTables(db::Connection& cn, const std::vector<TableEntry>& exports,
                       const std::vector<TableEntry>& imports) {
  // A row is found by its address, which the file keeps once whatever its upload.
  db::Statement update(cn, QStringLiteral("UPDATE tConfigData SET Value = ? WHERE PointType = ? AND PointNumber = ? "
                                          "AND Parameter = ?"));
  db::Statement insert(cn, QStringLiteral("INSERT INTO tConfigData (ConfigHeaderID, PointType, PointNumber, "
                                          "Parameter, Value) VALUES (1, ?, ?, ?, ?)"));
  const auto put = [&](qint16 pointType, const std::vector<TableEntry>& table, int parameters) {
    for (size_t i = 0; i < table.size(); ++i) {
      // Points count from 1 and parameters from 0: the third value of the second import entry goes
      // to point type 175, point 2, parameter 2.
      const qint64 point = static_cast<qint64>(i) + 1;
      for (int k = 0; k < parameters; ++k) {
        // An entry with fewer values than the table has parameters gets empty text for the rest,
        // so no older value stays behind in the file.
        const QString value = k < static_cast<int>(table[i].size()) ? table[i][static_cast<size_t>(k)] : QString();
        // Both statements are prepared once and used for every value, so each must be reset before
        // it is bound again.
        update.reset();
        update.bind({db::Value(value), db::Value(static_cast<qint64>(pointType)), db::Value(point),
                     db::Value(static_cast<qint64>(k))});
        while (update.step()) {
        }
        // The count covers the rows the UPDATE matched, even when the value was the same already.
        // So an unchanged row is not inserted a second time, and the INSERT runs only where the
        // address is missing.
        if (cn.changes() > 0) continue;
        insert.reset();
        insert.bind({db::Value(static_cast<qint64>(pointType)), db::Value(point), db::Value(static_cast<qint64>(k)),
                     db::Value(value)});
        while (insert.step()) {
        }
      }
    }
  };
  put(kExportTableType, exports, kExportParameters);
  put(kImportTableType, imports, kImportParameters);
}

ModulePoints modulePoints(qint16 kivType) {
  if (devfamily::isMarlix237(kivType)) return {20, 11, {6, 7}};
  return {139, 12, {1, 2, 3}};
}

namespace {

// A value without a number stays empty, and an empty optional is unequal to every number.
// saveDeviceFile relies on this: its comparisons then count as a mismatch without a test of their
// own.
std::optional<qint64> wholeValue(const ParameterValue& value) {
  const std::optional<double> v = numericValueOf(value);
  if (!v) return std::nullopt;
  return std::llround(*v);
}

}  // namespace

// With 68101 (0x10A05) from the access point and 131847 (0x20307) in the node the result is 133637
// (0x20A05): network ID 5 and channel 10 are taken over, while the node keeps its own encryption
// bits.
qint64 networkWord(qint64 accessPointWord, qint64 nodeWord) {
  return (nodeWord & ~qint64(0xFFFF)) | (accessPointWord & 0xFFFF);
}

bool saveDeviceFile(clsConfigFile_960& file, const RtuNetDesign& design, qint16 device,
                    std::optional<qint64> networkId, QString& failure) {
  clsFileData_960* data = file.fileData();
  if (!data || !data->cnConfigDB) {
    failure = QStringLiteral("the file is not open");
    return false;
  }
  QStringList outside;
  // The lengths come from the file itself, so a design with more entries than this device holds
  // fills the outside list rather than adding rows beyond the table.
  const std::vector<TableEntry> exports = exportTable(design, device, file.NumPoints(kExportTableType), outside);
  const std::vector<TableEntry> imports = importTable(design, device, file.NumPoints(kImportTableType), outside);
  bool written = false;
  try {
    db::Transaction transaction(*data->cnConfigDB);
    writeDeviceTables(*data->cnConfigDB, exports, imports);
    // Done inside the transaction and ahead of the module search, which goes through the reader
    // and not through the connection.
    file.reloadRows();
    // From here the save counts as good until the read-back disagrees. Without a network word, as
    // for the access point, the tables alone are committed.
    written = true;
    if (networkId) {
      const ModulePoints module = modulePoints(data->KivType);
      for (qint16 point : module.candidates) {
        ParameterList type{{{module.pointType, point, 0}, ParameterValue::readFailed()}};
        // Parameter 0 of the point holds the module type. A failed read or another type moves on
        // to the next candidate; when none fits, the loop ends and the tables are still committed.
        if (FormFuncs::tellReadFailure(file.ReadValues(type)) != 0 || wholeValue(type[0].value) != moduletype::kNetwork) continue;
        const ParameterKey key{module.pointType, point, module.networkIdParameter};
        // The access point's network ID and channel (its low 16 bits); the
        // node keeps its own bits from 16 up (the key size among them).
        ParameterList own{{key, ParameterValue::readFailed()}};
        // A node word that cannot be read counts as 0, so the bits from 16 up are then written as
        // zeros.
        const std::optional<qint64> nodeWord = FormFuncs::tellReadFailure(file.ReadValues(own)) == 0 ? wholeValue(own[0].value) : std::nullopt;
        const qint64 word = networkWord(*networkId, nodeWord.value_or(0));
        FormFuncs::tellWriteFailure(file.WriteValues({{key, ParameterValue::text(QString::number(word))}}));
        ParameterList back{{key, ParameterValue::readFailed()}};
        // Success is judged by reading the word back and not by what the write reported. The whole
        // word must agree, the node's own bits included.
        if (FormFuncs::tellReadFailure(file.ReadValues(back)) != 0 || wholeValue(back[0].value) != word) {
          failure = QStringLiteral("the network ID could not be written into its network interface module (point %1)")
                        .arg(point);
          written = false;
        }
        // Only the first network module is written, whether or not the word took.
        break;
      }
    }
    // Without the commit the transaction ends with this scope and the tables are undone along with
    // the network word.
    if (written) transaction.commit();
  } catch (const rt::Error& e) {
    failure = e.description();
    written = false;
  }
  if (!written) {
    // The rows as the file holds them after the rollback.
    try {
      // The reader may still hold the rows of the undone save. An error while reading again is
      // dropped so that the first failure remains the one told.
      file.reloadRows();
    } catch (const rt::Error&) {
    }
    return false;
  }
  // This comes after the commit, so the return value false does not mean here that the file is
  // unchanged.
  if (!outside.isEmpty()) {
    failure = QStringLiteral("entries beyond the file's tables were written nowhere: ") + outside.join(QStringLiteral(", "));
    return false;
  }
  return true;
}

}  // namespace rtunet
